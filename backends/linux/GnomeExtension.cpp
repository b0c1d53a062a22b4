/*
 * Switches the GNOME Shell extension on or off, first through the running shell's D-Bus interface.
 * When that fails, it edits the enabled-extensions and disabled-extensions settings with
 * gsettings. RunTool spawns that tool with a deadline and captures its output, and ReadSetting and
 * WriteSetting convert that text through ParseStringList and FormatStringList. SwitchOn checks the
 * install folder before anything else, and confirms a start done by the shell by calling the
 * extension itself.
 */
#include "backends/linux/GnomeExtension.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <variant>

#include "backends/linux/dbus/SessionBus.h"

extern char** environ;

namespace mascot {
namespace {

constexpr char kShellName[] = "org.gnome.Shell";
constexpr char kSchema[] = "org.gnome.shell";
// gsettings answers at once; a dconf service that hangs must not hang the program.
constexpr int kToolTimeoutMs = 10000;
// A setting longer than this is not a list of extensions.
constexpr size_t kMaxOutput = 1 << 20;

// Runs `argv` (found on PATH) with its output captured: the output, or nothing when it could not
// run, did not end in time or failed.
std::optional<std::string> RunTool(const std::vector<std::string>& argv) {
    // O_CLOEXEC keeps both pipe ends out of the child; the dup2 below gives the child a stdout
    // copy of the write end, and dup2 clears the close-on-exec flag on that copy.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp searches PATH for args[0]; the pointers in args point into argv, which outlives
    // the call.
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must close, or the read below would never see end of file
    // after the child exits.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return std::nullopt;
    }
    std::string output;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kToolTimeoutMs);
    bool timedOut = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd pfd{fds[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&pfd, 1, static_cast<int>(left.count())) == 0) {
            timedOut = true;
            break;
        }
        char buffer[4096];
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        // A read interrupted by a signal is retried; zero means the child closed its output, and a
        // negative value means any other error.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        // Past the cap, reading goes on but the data is dropped, so the child never blocks on a
        // full pipe; the output can still pass the cap by up to one buffer.
        if (output.size() < kMaxOutput)
            output.append(buffer, static_cast<size_t>(got));
    }
    close(fds[0]);
    // A tool still running at the deadline is killed, then reaped like one that ended, so no
    // zombie is left behind.
    if (timedOut)
        kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A timeout, a death by signal or a non-zero exit all count as failure, whatever output was
    // read.
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return output;
}

std::optional<std::vector<std::string>> ReadSetting(const char* key) {
    const auto text = RunTool({"gsettings", "get", kSchema, key});
    return text ? ParseStringList(*text) : std::nullopt;
}

bool WriteSetting(const char* key, const std::vector<std::string>& items) {
    return RunTool({"gsettings", "set", kSchema, key, FormatStringList(items)}).has_value();
}

// Adds (true) or removes (false) the extension in a setting's list; false when it could not.
bool Change(const char* key, bool add) {
    auto items = ReadSetting(key);
    if (!items)
        return false;
    const bool has = std::find(items->begin(), items->end(), kGnomeExtensionUuid) != items->end();
    // Already in the wanted state: nothing is written, so no gsettings set runs.
    if (has == add)
        return true;
    if (add)
        items->push_back(kGnomeExtensionUuid);
    else
        std::erase(*items, std::string(kGnomeExtensionUuid));
    return WriteSetting(key, *items);
}

// Whether the extension answers on the bus, waiting up to two seconds for a shell that has just
// been told to start it.
bool ExtensionAnswers(SessionBus& bus) {
    // Twenty tries 100 ms apart; each call can itself wait up to a second, so a shell that never
    // answers can take longer than two seconds in all.
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::string error;
        if (bus.Call(kShellName, "/zupo/Mascot/Windows", "zupo.Mascot.Windows", "Current", {}, 1000, error))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Asks the running shell to switch the extension: true when the shell knows it.
bool AskShell(SessionBus& bus, bool on) {
    std::string error;
    const auto reply = bus.Call(kShellName, "/org/gnome/Shell", "org.gnome.Shell.Extensions",
                                on ? "EnableExtension" : "DisableExtension",
                                {std::string(kGnomeExtensionUuid)}, 5000, error);
    // Only a reply whose first value is the boolean true counts; no reply, an empty one or another
    // type means the shell does not know the extension.
    const bool* known = reply && !reply->empty() ? std::get_if<bool>(&reply->front()) : nullptr;
    return known && *known;
}

const std::string kSettingsError =
    "GNOME's settings cannot be changed: the tool gsettings (package libglib2.0-bin) did not run";

ExtensionSwitch SwitchOn(SessionBus* bus) {
    const std::string folder = GnomeExtensionFolder();
    if (folder.empty())
        return {1, std::string("the GNOME Shell extension ") + kGnomeExtensionUuid +
                       " is not installed (GNOME Shell looks for it in "
                       "/usr/share/gnome-shell/extensions/ and ~/.local/share/gnome-shell/extensions/): install "
                       "the package, or this build with cmake --install"};
    // bus is null when no shell owns its name; the shell's yes is then confirmed by calling the
    // extension's own interface.
    if (bus && AskShell(*bus, true)) {
        if (ExtensionAnswers(*bus))
            return {0, std::string("the GNOME Shell extension ") + kGnomeExtensionUuid +
                           " is on: the mascots follow every window"};
        return {1, std::string("the GNOME Shell extension ") + kGnomeExtensionUuid +
                       " is enabled, but GNOME Shell did not start it (`gnome-extensions info " +
                       kGnomeExtensionUuid + "` says why)"};
    }
    // The extension is added to enabled-extensions, then removed from disabled-extensions; the
    // second runs only when the first succeeded.
    if (!Change("enabled-extensions", true) || !Change("disabled-extensions", false))
        return {1, kSettingsError};
    return {0, std::string("the GNOME Shell extension ") + kGnomeExtensionUuid +
                   " is enabled; GNOME Shell starts a newly installed extension only at log-in: log out "
                   "and in again (until then the mascots follow only X11 windows)"};
}

}  // namespace

std::optional<std::vector<std::string>> ParseStringList(std::string_view text) {
    const auto skipBlanks = [&] {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\n' || text.front() == '\t'))
            text.remove_prefix(1);
    };
    skipBlanks();
    // The type prefix gsettings prints before an empty list is skipped, so "@as []" parses as an
    // empty list.
    if (text.starts_with("@as"))
        text.remove_prefix(3);
    skipBlanks();
    if (text.empty() || text.front() != '[')
        return std::nullopt;
    text.remove_prefix(1);
    std::vector<std::string> items;
    for (;;) {
        skipBlanks();
        // A closing bracket right after the opening one is the empty list; after a comma it is
        // refused, so "['a',]" gives nothing.
        if (!text.empty() && text.front() == ']' && items.empty())
            break;
        if (text.empty() || (text.front() != '\'' && text.front() != '"'))
            return std::nullopt;
        const char quote = text.front();
        text.remove_prefix(1);
        std::string item;
        while (!text.empty() && text.front() != quote) {
            if (text.front() == '\\') {
                text.remove_prefix(1);
                // Only the escapes a list of extension names can hold; anything else is refused.
                if (text.empty() || (text.front() != '\\' && text.front() != '\'' && text.front() != '"'))
                    return std::nullopt;
            }
            item += text.front();
            text.remove_prefix(1);
        }
        if (text.empty())
            return std::nullopt;
        text.remove_prefix(1);
        items.push_back(std::move(item));
        skipBlanks();
        if (!text.empty() && text.front() == ',') {
            text.remove_prefix(1);
            continue;
        }
        if (!text.empty() && text.front() == ']')
            break;
        return std::nullopt;
    }
    text.remove_prefix(1);
    skipBlanks();
    return text.empty() ? std::optional(std::move(items)) : std::nullopt;
}

std::string FormatStringList(const std::vector<std::string>& items) {
    // An empty list is written with its type, as gsettings prints it, because a bare "[]" names no
    // element type.
    if (items.empty())
        return "@as []";
    std::string text = "[";
    for (const std::string& item : items) {
        // A separator goes before every item but the first: while the first item is being written,
        // text holds only the opening bracket.
        if (text.size() > 1)
            text += ", ";
        text += '\'';
        for (char c : item) {
            // Items are always single-quoted, so only backslash and single quote need escaping:
            // {"a'b"} becomes "['a\'b']".
            if (c == '\\' || c == '\'')
                text += '\\';
            text += c;
        }
        text += '\'';
    }
    return text + "]";
}

std::string GnomeExtensionFolder() {
    std::vector<std::string> dirs;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // Only an absolute XDG_DATA_HOME counts; otherwise the default under HOME is used, and with
    // neither no per-user folder is searched.
    if (dataHome && *dataHome == '/')
        dirs.push_back(dataHome);
    else if (home && *home == '/')
        dirs.push_back(std::string(home) + "/.local/share");
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    // An unset or empty XDG_DATA_DIRS falls back to the standard pair, searched in that order;
    // relative or empty entries are skipped below.
    std::string_view rest = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        if (dir.starts_with('/'))
            dirs.emplace_back(dir);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    for (const std::string& dir : dirs) {
        const std::string folder = dir + "/gnome-shell/extensions/" + kGnomeExtensionUuid;
        struct stat info {};
        // The first folder holding a regular metadata.json wins, so a per-user install hides a
        // system one.
        if (stat((folder + "/metadata.json").c_str(), &info) == 0 && S_ISREG(info.st_mode))
            return folder;
    }
    return {};
}

std::optional<bool> GnomeExtensionEnabled() {
    const auto enabled = ReadSetting("enabled-extensions");
    const auto disabled = ReadSetting("disabled-extensions");
    if (!enabled || !disabled)
        return std::nullopt;
    const auto has = [](const std::vector<std::string>& list) {
        return std::find(list.begin(), list.end(), kGnomeExtensionUuid) != list.end();
    };
    return has(*enabled) && !has(*disabled);
}

ExtensionSwitch SwitchGnomeExtension(bool on) {
    std::string error;
    std::unique_ptr<SessionBus> bus = SessionBus::Connect(error);
    // A connection failure, or a shell that does not own its name, leaves shell null, and the
    // settings path is taken.
    SessionBus* shell = bus && bus->NameHasOwner(kShellName) ? bus.get() : nullptr;
    if (on)
        return SwitchOn(shell);
    if (shell && AskShell(*shell, false))
        return {0, std::string("the GNOME Shell extension ") + kGnomeExtensionUuid + " is off"};
    // Switching off without the shell only removes the extension from enabled-extensions;
    // disabled-extensions is left as it is.
    if (!Change("enabled-extensions", false))
        return {1, kSettingsError};
    return {0, std::string("the GNOME Shell extension ") + kGnomeExtensionUuid + " is off"};
}

}  // namespace mascot
