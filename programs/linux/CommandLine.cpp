/*
 * Decides what the command line asks for before the mascot starts, going only by argv[1] and the
 * argument count. No arguments means a run, so nothing is returned. The help, version, autostart
 * and GNOME extension options do their job and give the exit status. The last two take their value
 * either as the next argument or after '='. Every other command line prints a message and the full
 * usage on stderr and ends with status 64.
 */
#include "programs/linux/CommandLine.h"

#include <cstdio>
#include <string_view>

#include "backends/linux/Autostart.h"
#include "backends/linux/GnomeExtension.h"

namespace mascot {
namespace {

// The status sysexits.h calls EX_USAGE, which scripts and service managers understand.
constexpr int kUsageError = 64;

// The last three %s print "Backend here: <backend>.\n" only when a backend is known. The autostart
// path falls back to the words "an autostart entry" when AutostartPath gives an empty string.
void PrintUsage(std::FILE* out, const ProgramIdentity& program) {
    std::fprintf(
        out,
        "Usage: %s [--backend x11|wayland] [--autostart on|off | --gnome-extension on|off | -h | --help |\n"
        "       --version]\n"
        "\n"
        "A desktop mascot (character %s) that perches on the window you work in.\n"
        "Without options it runs on the X11 display named by DISPLAY or, on a sway or Plasma (KWin)\n"
        "Wayland session, as a Wayland client. On GNOME on Wayland it runs through XWayland and learns\n"
        "where the other windows are from its GNOME Shell extension.\n"
        "\n"
        "  --backend x11|wayland  run on this desktop backend instead of the one chosen\n"
        "  --autostart on   start it with the desktop session (writes %s)\n"
        "  --autostart off  stop starting it with the session\n"
        "  --gnome-extension on|off  switch on (or off) the GNOME Shell extension that shows the\n"
        "                   mascots the Wayland windows on GNOME; GNOME Shell starts a newly\n"
        "                   installed extension only at the next log-in\n"
        "  -h, --help       show this help and exit\n"
        "  --version        show the version and exit\n"
        "\n"
        "Settings are kept in %ssavedata.dat.\n"
        "%s%s%s",
        program.name.c_str(), program.characterTag.c_str(),
        AutostartPath(program.name).empty() ? "an autostart entry" : AutostartPath(program.name).c_str(),
        program.programDir.c_str(), program.backend.empty() ? "" : "Backend here: ", program.backend.c_str(),
        program.backend.empty() ? "" : ".\n");
}

// The message goes first, then the whole usage, both on stderr; the result is what
// HandleCommandLine returns.
int UsageError(const ProgramIdentity& program, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program.name.c_str(), message.c_str());
    PrintUsage(stderr, program);
    return kUsageError;
}

// Only the exact words on and off are taken. A failure reported by SetAutostart ends with status
// 1, not the usage status, because the command line itself was right.
int Autostart(const ProgramIdentity& program, std::string_view value, FileSystem& files) {
    if (value != "on" && value != "off")
        return UsageError(program, "--autostart takes on or off");
    const bool on = value == "on";
    if (auto error = SetAutostart(files, on, program.name, program.executablePath)) {
        std::fprintf(stderr, "%s: %s\n", program.name.c_str(), error->c_str());
        return 1;
    }
    std::printf("%s: %s\n", program.name.c_str(),
                on ? ("starts with the session (" + AutostartPath(program.name) + ")").c_str()
                   : "no longer starts with the session");
    return 0;
}

// SwitchGnomeExtension's status is the exit status as it is. Its message goes to stdout on 0 and
// to stderr otherwise.
int GnomeExtension(const ProgramIdentity& program, std::string_view value) {
    if (value != "on" && value != "off")
        return UsageError(program, "--gnome-extension takes on or off");
    const ExtensionSwitch result = SwitchGnomeExtension(value == "on");
    std::fprintf(result.status == 0 ? stdout : stderr, "%s: %s\n", program.name.c_str(), result.message.c_str());
    return result.status;
}

}  // namespace

// Each option is tried with the exact argument count it needs. A count that fits no option falls
// through to the checks at the end.
std::optional<int> HandleCommandLine(int argc, char** argv, const ProgramIdentity& program,
                                     FileSystem& files) {
    if (argc <= 1)
        return std::nullopt;
    const std::string_view option = argv[1];
    const bool help = option == "--help" || option == "-h";
    if (help && argc == 2) {
        PrintUsage(stdout, program);
        return 0;
    }
    if (option == "--version" && argc == 2) {
        std::printf("%s %s\n", program.name.c_str(), program.version.c_str());
        return 0;
    }
    if (option == "--autostart" && argc == 3)
        return Autostart(program, argv[2], files);
    // "--autostart=" with nothing after it passes an empty value, which Autostart rejects as a
    // usage error.
    if (option.starts_with("--autostart=") && argc == 2)
        return Autostart(program, option.substr(std::string_view("--autostart=").size()), files);
    if (option == "--autostart" && argc == 2)
        return UsageError(program, "--autostart takes on or off");
    if (option == "--gnome-extension" && argc == 3)
        return GnomeExtension(program, argv[2]);
    if (option.starts_with("--gnome-extension=") && argc == 2)
        return GnomeExtension(program, option.substr(std::string_view("--gnome-extension=").size()));
    if (option == "--gnome-extension" && argc == 2)
        return UsageError(program, "--gnome-extension takes on or off");
    // For example "--autostart on extra" has argc 4, so the check above does not match, and the
    // last argument, "extra", is named as unexpected.
    if (argc > 2 && (help || option == "--version" || option == "--autostart" || option == "--gnome-extension"))
        return UsageError(program, "unexpected argument '" + std::string(argv[argc - 1]) + "'");
    // This also catches "--autostart=on x". Its option text is not "--autostart" and argc is 3, so
    // it is reported as the unknown argument '--autostart=on'.
    return UsageError(program, "unknown argument '" + std::string(option) + "'");
}

}  // namespace mascot
