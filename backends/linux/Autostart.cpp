/*
 * Builds the text and path of a freedesktop autostart .desktop entry, then writes or removes it.
 * SetAutostart gets the path from AutostartPath under the XDG config folder. To turn autostart off
 * it deletes the file. To turn it on it builds the text with AutostartEntry, whose Exec line is
 * quoted by ExecArgument, makes the folder, and writes the file through the FileSystem port. It
 * returns nothing on success and a message on failure.
 */
#include "backends/linux/Autostart.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ports/FileSystem.h"
#include "backends/linux/XdgFolders.h"

namespace mascot {
namespace {

// The Exec key's quoting: the path as one quoted argument with '"', '`', '$' and '\' escaped by
// a backslash, then the string value's own escape of every backslash, and '%' doubled so that it
// is no field code.
std::string ExecArgument(const std::string& path) {
    // For example, /opt/a"b%c becomes "/opt/a\"b%c" in the first pass, then "/opt/a\\"b%%c" once
    // the second pass doubles the backslash and the percent sign.
    std::string quoted = "\"";
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string value;
    for (char c : quoted) {
        if (c == '\\')
            value += "\\\\";
        else if (c == '%')
            value += "%%";
        else
            value += c;
    }
    return value;
}

bool HasControlCharacter(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}

}  // namespace

std::optional<std::string> AutostartEntry(const std::string& name, const std::string& executablePath) {
    if (name.empty() || executablePath.empty() || HasControlCharacter(name) ||
        HasControlCharacter(executablePath))
        return std::nullopt;
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           name +
           "\n"
           "Comment=A desktop mascot that perches on your windows\n"
           "Exec=" +
           ExecArgument(executablePath) +
           "\n"
           "Icon=" +
           name +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

std::string AutostartPath(const std::string& name) {
    const std::string config = XdgBaseFolder("XDG_CONFIG_HOME", ".config");
    // A name containing '/' would point outside the autostart folder, so it gets no path; the
    // empty result becomes SetAutostart's message.
    if (config.empty() || name.empty() || name.find('/') != std::string::npos)
        return {};
    return config + "/autostart/" + name + ".desktop";
}

std::optional<std::string> SetAutostart(FileSystem& files, bool on, const std::string& name,
                                        const std::string& executablePath) {
    const std::string path = AutostartPath(name);
    if (path.empty())
        return "no home folder to keep the autostart entry in";
    if (!on) {
        // A missing file already means autostart is off, so ENOENT is not treated as an error.
        if (std::remove(path.c_str()) != 0 && errno != ENOENT)
            return path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    const auto entry = AutostartEntry(name, executablePath);
    if (!entry)
        return "the program's path cannot be written in an autostart entry";
    // The parent folder is everything up to the last '/', and it may not exist yet.
    if (!MakeDirectories(path.substr(0, path.rfind('/'))))
        return "cannot make the folder of " + path;
    // The callback ignores any existing content and returns the new entry in full.
    if (!files.UpdateFile(path, [&](const std::optional<std::string>&) { return entry; }))
        return "cannot write " + path;
    return std::nullopt;
}

}  // namespace mascot
