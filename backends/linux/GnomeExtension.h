// The GNOME Shell extension of ours, switched on and off for the user (`mascot --gnome-extension
// on|off`), and what a starting mascot tells a user whose shell does not run it.
//
// GNOME Shell keeps the extensions it runs in the setting org.gnome.shell enabled-extensions
// (and the ones switched off in disabled-extensions). While the shell runs, it is asked through
// its org.gnome.Shell.Extensions interface, which changes the setting and starts the extension
// at once; but a shell only knows the extensions that were installed when the user logged in, so
// for one installed later (and when no shell runs) the setting is written with GNOME's
// `gsettings` tool and the extension starts at the next log-in, which the program says.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mascot {

inline constexpr char kGnomeExtensionUuid[] = "zupo-mascot";

// The strings of a GVariant text of type "as", as gsettings prints it ("['a', 'b']", "@as []");
// nothing for any other text.
std::optional<std::vector<std::string>> ParseStringList(std::string_view text);
// The GVariant text of `items`, which ParseStringList reads back.
std::string FormatStringList(const std::vector<std::string>& items);

struct ExtensionSwitch {
    int status = 0;       // 0 done, 1 failed
    std::string message;  // one or two lines for the user, without the program's name
};

// Switches the extension on or off for the user.
ExtensionSwitch SwitchGnomeExtension(bool on);

// Whether the setting lists the extension as enabled (and not disabled); nothing when the
// setting cannot be read.
std::optional<bool> GnomeExtensionEnabled();

// The folder the extension is installed in, searched where GNOME Shell looks ($XDG_DATA_HOME,
// then $XDG_DATA_DIRS); empty when it is not installed.
std::string GnomeExtensionFolder();

}  // namespace mascot
