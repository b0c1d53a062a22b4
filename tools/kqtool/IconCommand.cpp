// kqtool icon: the program's icon, made from what the character shows after a moment's run.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/MascotApp.h"
#include "platform/sim/SimPlatform.h"
#include "platform/sim/SimWindow.h"
#include "tools/common/BinaryFile.h"
#include "tools/common/IconWriter.h"
#include "tools/kqtool/Command.h"

namespace mascot::kqtool {
namespace {

int Run(std::span<const std::string> args);

const Command kIcon{
    "icon",
    "make a Windows icon (.ico) of a character as it first shows itself",
    "usage: kqtool icon CONTAINER OUT.ico\n"
    "\n"
    "Runs the character for one second on the simulated desktop, takes the frame it shows\n"
    "and its shape, and writes them as a 16, 32 and 48 pixel icon, transparent outside the\n"
    "shape.\n"
    "\n"
    "Options:\n"
    "  -h, --help  show this help\n",
    Run,
};
KQTOOL_COMMAND(icon, kIcon);

constexpr uint64_t kSettleMs = 1000;
constexpr int32_t kSizes[] = {16, 32, 48};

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
    if (args.size() != 2 || args[0].starts_with('-') || args[1].starts_with('-'))
        return UsageError(kIcon, "expected CONTAINER and OUT.ico");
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
    if (const auto written = WriteBinaryFile(args[1], WriteIcon(picture, shape, kSizes)); !written) {
        std::fprintf(stderr, "kqtool icon: %s\n", written.Error().c_str());
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace
}  // namespace mascot::kqtool
