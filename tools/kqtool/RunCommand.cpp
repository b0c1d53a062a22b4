// kqtool run: a character on the simulated desktop, headless, over virtual time; what happens is
// printed as JSON lines.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/SettingsStore.h"
#include "tools/common/BinaryFile.h"
#include "tools/kqtool/Command.h"
#include "tools/kqtool/RunOptions.h"
#include "tools/kqtool/RunSession.h"

namespace mascot::kqtool {
namespace {

// The exit statuses listed here correspond in RunRun to kExitFindings when the program does not
// start and kExitFailure for read or write errors; a bad command line goes through UsageError.
const char kUsage[] =
    "usage: kqtool run [OPTIONS] FILE.kq\n"
    "\n"
    "Runs the program on the container FILE.kq (embedded as its data) on a simulated desktop over\n"
    "virtual time, closes the mascot at the end as a user would and runs the exit processing.\n"
    "The desktop has a taskbar and, unless --no-foreground, a foreground window titled \"Editor\".\n"
    "\n"
    "  --seconds N           virtual time to run (default 10; up to three decimals)\n"
    "  --seed N              seeds the random generator in place of the tick count (default 1)\n"
    "  --foreground L,T,R,B  the foreground window's rectangle (default 200,300,900,800)\n"
    "  --no-foreground       no window in the foreground\n"
    "  --taskbar L,T,R,B     the taskbar's rectangle (default 0,760,1280,800)\n"
    "  --tag TAG             the character tag: settings section \"Mascot-TAG\" (default TEST)\n"
    "  --fixed N, --position N, --pattern N, --scale N\n"
    "                        written into the settings file of the program directory before the\n"
    "                        start, so the program reads them as a user's settings (--scale 2\n"
    "                        draws the mascot twice as large; 0 follows the screen, which is 1)\n"
    "  --click MS            a left press and release at the mascot's centre (repeatable)\n"
    "  --command MS:ID       a command sent to the mascot window, e.g. 32781 for pattern 1\n"
    "                        (repeatable)\n"
    "  --drag MS:DX          a press at the mascot's centre, a one-pixel move that starts the drag,\n"
    "                        then the move loop carries it DX pixels in 200 ms (repeatable)\n"
    "  --settings MS:pos=TEXT,fixed=N,topmost=N,ok|cancel\n"
    "                        a right press on the mascot, \"settings\" chosen from its menu, and the\n"
    "                        dialog answered: TEXT typed into the position edit, tracking mode N\n"
    "                        (0 to 2) picked, the front check box set to N (0 or 1), then OK or\n"
    "                        Cancel (default OK); each part may be left out (repeatable)\n"
    "  --frames DIR          writes a PNG of the window, shape applied (transparent outside it),\n"
    "                        after every paint: DIR/frame-TTTTTT-NNNN.png, T the virtual time in\n"
    "                        ms, N the paint's number from 1\n"
    "  --dir DIR             the program directory, where savedata.dat and content files are\n"
    "                        looked up and the settings are written at exit (default: a fresh\n"
    "                        temporary directory, removed afterwards)\n"
    "\n"
    "Presses need the mascot on the screen and the mouse free; one at a time when the mascot is\n"
    "hidden, or its menu, drag or dialog is open, does nothing and is reported on stderr, as are\n"
    "the program's message boxes. Inputs after the end are dropped.\n"
    "\n"
    "Output: one JSON object a line on stdout, in the order things happen. Every line starts with\n"
    "\"t\" (virtual ms since the start) and \"ev\"; the keys follow in the order given here. Texts\n"
    "are UTF-8, converted from Shift-JIS; a byte that is not valid Shift-JIS is written as the\n"
    "escape \\u00XX of its value. Lines may gain keys in later versions, never lose them.\n"
    "  pattern  index choice     a pattern became current (index from 0, -1 for none; choice 0 =\n"
    "                            random, n = pattern n): the initial choice and every selection\n"
    "  draw     frame            Draw\n"
    "  wait     ms               the script timer armed (Wait, WaitRandom, 10 ms on a selection)\n"
    "  slot     kind image slot  MakeShape and the slot it filled (65535: none free)\n"
    "  shape    slot             SetShape\n"
    "  height   value            SetHeight, also when the height is unchanged\n"
    "  position value            SetPosition, after clamping to 100\n"
    "  halt     reason           a run ended without arming the timer: setposition, budget (ran\n"
    "                            too long without waiting) or invalid (byte code that is not valid)\n"
    "  click    target           a press ran the click handler at this offset\n"
    "  text     x y text         Text\n"
    "  font     height face      Font\n"
    "  launch   command          Launch (the simulated desktop starts nothing)\n"
    "  setting  key value        ReadSetting, with the value stored in the variable\n"
    "  profile  section key value  WriteProfile\n"
    "  palette  kind image entries  Palette; entries of the palette in use after it, 0 for none\n"
    "  sound    name played index  PlaySound: the file name (empty past the table), played 1 when\n"
    "                            heard, 0 when not (no file, sound off)\n"
    "  playfile name played      PlayFile\n"
    "  move     x y              the window moved without being shown\n"
    "  show     x y              the window was placed and shown\n"
    "  hide                      the window was hidden\n"
    "  menu     items            the context menu opened: items are objects with \"kind\"\n"
    "                            (command, separator, submenu); commands have \"id\", \"text\" and\n"
    "                            \"flags\" (checked, grayed, disabled, break); a submenu has \"text\"\n"
    "                            and \"items\"\n"
    "  dialog   name result id   a dialog closed: name settings or about, result ok or cancel,\n"
    "                            id the dialog template\n"
    "\n"
    "Exit status: 0 when the run went through; 1 when the program could not start on the data;\n"
    "2 when FILE cannot be read or a directory or file cannot be written; 64 for a bad command\n"
    "line.\n";

// Declared ahead so kRun can name RunRun, which passes kRun back to WantsHelp and UsageError.
int RunRun(std::span<const std::string> args);

const Command kRun{"run", "run a character headless on a simulated desktop, printing JSON lines", kUsage,
                   RunRun};

// A directory that exists afterwards, made if needed.
ToolResult<Done> EnsureDirectory(const std::string& path) {
    // The error from create_directories is ignored. Success is judged only by is_directory
    // afterwards, so an existing directory passes and a path that is a regular file fails.
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (std::filesystem::is_directory(path, error))
        return Done{};
    return "cannot make the directory " + path;
}

// The program directory of this run; a temporary one is removed when the run ends.
class ProgramDir {
public:
    // A given directory is made absolute against the current directory and created if needed, and
    // it is never removed. Otherwise mkdtemp makes a fresh one, flagged so the destructor deletes
    // it.
    ToolResult<Done> Make(const std::optional<std::string>& given) {
        if (given) {
            m_path = std::filesystem::absolute(*given).string();
            return EnsureDirectory(m_path);
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "kqtool-run-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return std::string("cannot make a temporary directory");
        m_path = pattern;
        m_temporary = true;
        return Done{};
    }
    // Only a temporary directory is removed, so the settings written at exit into a --dir
    // directory are kept.
    ~ProgramDir() {
        std::error_code ignored;
        if (m_temporary)
            std::filesystem::remove_all(m_path, ignored);
    }
    // Adds the trailing '/' the session and the error message need, since they put file names such
    // as kSettingsFileName straight after it.
    std::string WithSeparator() const { return m_path.ends_with('/') ? m_path : m_path + "/"; }

private:
    std::string m_path;
    bool m_temporary = false;
};

// Order: help, options, reading the container, the directories, settings written before the start,
// the run, then the exit checks.
int RunRun(std::span<const std::string> args) {
    if (WantsHelp(kRun, args))
        return kExitOk;
    const auto options = ParseRunOptions(args);
    if (!options)
        return UsageError(kRun, options.Error());
    auto container = ReadBinaryFile(options->file);
    if (!container) {
        std::fprintf(stderr, "kqtool run: %s\n", container.Error().c_str());
        return kExitFailure;
    }
    ProgramDir dir;
    auto made = dir.Make(options->dir);
    // The frames directory is tried only when the program directory worked; either failure ends
    // the command with kExitFailure before anything runs.
    if (made && options->framesDir)
        made = EnsureDirectory(*options->framesDir);
    if (!made) {
        std::fprintf(stderr, "kqtool run: %s\n", made.Error().c_str());
        return kExitFailure;
    }
    // The session writes its JSON lines to stdout, keeping stderr for diagnostics.
    RunSession session(*options, dir.WithSeparator(), stdout);
    // The settings file is written before Run so the program reads --fixed, --position, --pattern
    // and --scale as a user's stored settings at start.
    if (const auto written = session.WriteSettings(); !written) {
        std::fprintf(stderr, "kqtool run: %s\n", written.Error().c_str());
        return kExitFailure;
    }
    // The container bytes are moved into the run; container is not used after this.
    const auto started = session.Run(std::move(*container));
    // Checked before the start result, so when the settings were not saved the status is
    // kExitFailure, even if the start also failed.
    if (!session.SettingsSaved()) {
        std::fprintf(stderr, "kqtool run: the settings could not be written to %s%s at exit\n",
                     dir.WithSeparator().c_str(), kSettingsFileName);
        return kExitFailure;
    }
    // A program that does not start on the data gets kExitFindings, apart from the failures of I/O
    // above.
    if (!started) {
        std::fprintf(stderr, "kqtool run: %s\n", started.Error().c_str());
        return kExitFindings;
    }
    // A run that went through still fails when writing any frame PNG failed.
    return session.FramesFailed() ? kExitFailure : kExitOk;
}

}  // namespace

// Registers kRun under the name run.
KQTOOL_COMMAND(run, kRun);

}  // namespace mascot::kqtool
