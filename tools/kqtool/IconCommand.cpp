// kqtool icon: the program's icon, made from what the character shows after a moment's run.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/MascotApp.h"
#include "backends/sim/SimPlatform.h"
#include "backends/sim/SimWindow.h"
#include "tools/common/BinaryFile.h"
#include "tools/common/IconWriter.h"
#include "tools/common/Png.h"
#include "tools/kqtool/Command.h"

namespace mascot::kqtool {
namespace {

int Run(std::span<const std::string> args);

const Command kIcon{
    "icon",
    "make an icon (.ico or .png) of a character as it first shows itself",
    "usage: kqtool icon CONTAINER OUT.ico\n"
    "       kqtool icon CONTAINER OUT.png [--size N]\n"
    "\n"
    "Runs the character for one second on the simulated desktop, takes the frame it shows\n"
    "and its shape, and writes them as a Windows icon of 16, 32 and 48 pixels, or as a PNG\n"
    "picture N pixels square (48 unless given, 1 to 256) for a desktop's icon theme;\n"
    "transparent outside the shape either way.\n"
    "\n"
    "Options:\n"
    "  --size N    the PNG picture's size in pixels\n"
    "  -h, --help  show this help\n",
    Run,
};
KQTOOL_COMMAND(icon, kIcon);

constexpr uint64_t kSettleMs = 1000;
constexpr int32_t kSizes[] = {16, 32, 48};

struct Request {
    bool png = false;
    int32_t size = 48;
};

// CONTAINER OUT.ico, or CONTAINER OUT.png with an optional --size N.
std::optional<Request> ParseRequest(std::span<const std::string> args) {
    if (args.size() < 2 || args[0].starts_with('-') || args[1].starts_with('-'))
        return std::nullopt;
    Request request;
    request.png = args[1].ends_with(".png");
    if (args.size() == 2)
        return request;
    if (!request.png || args.size() != 4 || args[2] != "--size")
        return std::nullopt;
    const std::string& size = args[3];
    if (size.empty() || size.size() > 3 || size.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    request.size = std::stoi(size);
    if (request.size < 1 || request.size > 256)
        return std::nullopt;
    return request;
}

// A program directory of its own, so that the run's settings land nowhere that matters.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kqtool-icon-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern + "/";
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

int Run(std::span<const std::string> args) {
    if (WantsHelp(kIcon, args))
        return kExitOk;
    const auto request = ParseRequest(args);
    if (!request)
        return UsageError(kIcon, "expected CONTAINER and OUT.ico, or CONTAINER OUT.png [--size N]");
    auto container = ReadBinaryFile(args[0]);
    if (!container) {
        std::fprintf(stderr, "kqtool icon: %s\n", container.Error().c_str());
        return kExitFailure;
    }
    ScratchDir dir;
    if (dir.Path().empty()) {
        std::fprintf(stderr, "kqtool icon: cannot make a temporary directory\n");
        return kExitFailure;
    }
    SimPlatform sim(dir.Path());
    sim.resources.Add("KQ32", 130, std::move(*container));
    CMascotApp app(sim.ports, AppConfig{});
    CMainFrame* frame = app.InitInstance() ? app.MainWindow() : nullptr;
    if (!frame || !frame->BackBuffer()) {
        std::fprintf(stderr, "kqtool icon: %s: the character does not start\n", args[0].c_str());
        app.ExitInstance();
        return kExitFailure;
    }
    sim.desktop.RunFor(kSettleMs);
    const auto* window = static_cast<const SimWindow*>(frame->GetWindow());
    const Surface picture = *frame->BackBuffer();
    const Region shape = window && window->Shape()
                             ? *window->Shape()
                             : Region::FromRect(Rect{0, 0, picture.Width(), picture.Height()});
    app.DeleteMainWindow();
    app.ExitInstance();
    const auto written = request->png ? WritePng(args[1], IconPicture(picture, shape, request->size))
                                      : WriteBinaryFile(args[1], WriteIcon(picture, shape, kSizes));
    if (!written) {
        std::fprintf(stderr, "kqtool icon: %s\n", written.Error().c_str());
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace
}  // namespace mascot::kqtool
