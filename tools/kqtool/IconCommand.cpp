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
#include "tools/kqtool/Options.h"

namespace mascot::kqtool {
namespace {

// Declared ahead because kIcon names Run, and Run passes kIcon back to WantsHelp and UsageError.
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
// Registers kIcon under the name icon.
KQTOOL_COMMAND(icon, kIcon);

// Virtual milliseconds the simulated desktop runs before the frame is taken.
constexpr uint64_t kSettleMs = 1000;
// Pixel sizes of the images put into the .ico output.
constexpr int32_t kSizes[] = {16, 32, 48};

// Filled by ParseOptions. files counts the positionals taken so far. Png() tests the extension
// case-sensitively, so "out.PNG" or a name with no extension is written as an .ico.
struct Request {
    std::string container;
    std::string output;
    std::optional<int32_t> size;
    int files = 0;
    bool Png() const { return output.ends_with(".png"); }
};

using Text = std::string_view;

// The length check rejects "0256" or "0048" even though their value is in range; "256" passes.
const Option<Request> kOptions[] = {
    // At most three digits, as the usage has always taken it.
    {"--size", "a number from 1 to 256",
     [](Request& r, Text v) { return v.size() <= 3 && Store(ParseInt(v, 1, 256), r.size); }},
};

// "-" names no file here: the container is read from a file and the icon written to one.
bool TakeFile(Request& request, const std::string& value) {
    // A third positional, or "-", returns false, which ParseOptions turns into an error that
    // ParseRequest then replaces with its own message.
    if (request.files == 2 || value == "-")
        return false;
    (request.files++ == 0 ? request.container : request.output) = value;
    return true;
}

// CONTAINER OUT.ico, or CONTAINER OUT.png with an optional --size N. Every mistake gets the one
// message that shows both forms.
ToolResult<Request> ParseRequest(std::span<const std::string> args) {
    // Every failure gets the same message, including ParseOptions' own, such as an unknown option.
    // --size is refused unless the output ends in ".png".
    const auto parsed = ParseOptions<Request>(args, kOptions, TakeFile);
    if (!parsed || parsed->files != 2 || (parsed->size && !parsed->Png()))
        return std::string("expected CONTAINER and OUT.ico, or CONTAINER OUT.png [--size N]");
    return parsed;
}

// A program directory of its own, so that the run's settings land nowhere that matters.
class ScratchDir {
public:
    // mkdtemp fills in the XXXXXX in place. On failure m_path stays empty, which Run tests; on
    // success a trailing '/' is added.
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kqtool-icon-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern + "/";
    }
    // Removes the directory only if it was made, and ignores errors.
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
        return UsageError(kIcon, request.Error());
    auto container = ReadBinaryFile(request->container);
    if (!container) {
        std::fprintf(stderr, "kqtool icon: %s\n", container.Error().c_str());
        return kExitFailure;
    }
    // Declared before sim and app, so it is destroyed after them and its files are removed only
    // once the run's objects are gone.
    ScratchDir dir;
    if (dir.Path().empty()) {
        std::fprintf(stderr, "kqtool icon: cannot make a temporary directory\n");
        return kExitFailure;
    }
    SimPlatform sim(dir.Path());
    // The container bytes are handed to the simulated resources as type "KQ32", id 130; container
    // is not used after the move.
    sim.resources.Add("KQ32", 130, std::move(*container));
    CMascotApp app(sim.ports, AppConfig{});
    // A failed InitInstance, or a frame without a back buffer, counts as not starting;
    // ExitInstance is still called before returning.
    CMainFrame* frame = app.InitInstance() ? app.MainWindow() : nullptr;
    if (!frame || !frame->BackBuffer()) {
        std::fprintf(stderr, "kqtool icon: %s: the character does not start\n", request->container.c_str());
        app.ExitInstance();
        return kExitFailure;
    }
    // Advances the simulated desktop's virtual time by kSettleMs before anything is captured.
    sim.desktop.RunFor(kSettleMs);
    const auto* window = static_cast<const SimWindow*>(frame->GetWindow());
    // A copy of the back buffer, made so it can still be used after DeleteMainWindow below.
    const Surface picture = *frame->BackBuffer();
    // Without a window shape, the whole frame rectangle is used, so the icon is opaque everywhere.
    const Region shape = window && window->Shape()
                             ? *window->Shape()
                             : Region::FromRect(Rect{0, 0, picture.Width(), picture.Height()});
    app.DeleteMainWindow();
    app.ExitInstance();
    // A PNG is one picture, request->size or 48 pixels square; an .ico holds all the kSizes
    // images.
    const auto written =
        request->Png() ? WritePng(request->output, IconPicture(picture, shape, request->size.value_or(48)))
                       : WriteBinaryFile(request->output, WriteIcon(picture, shape, kSizes));
    if (!written) {
        std::fprintf(stderr, "kqtool icon: %s\n", written.Error().c_str());
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace
}  // namespace mascot::kqtool
