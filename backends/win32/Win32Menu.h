// The core's Menu as a Win32 popup menu.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "ports/Menu.h"
#include "backends/win32/Win32Api.h"

namespace mascot::win32 {

struct MenuDeleter {
    void operator()(HMENU menu) const { ::DestroyMenu(menu); }
};
// Destroying a popup destroys its submenus with it.
using MenuHandle = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDeleter>;

// Item texts go through code page 932; a column break is a real MF_MENUBARBREAK, grayed and
// disabled as the item says.
MenuHandle BuildMenu(const Menu& menu);

// A key that chooses an item while its menu is open.
struct MenuShortcut {
    UINT key = 0;  // virtual key
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
    uint32_t id = 0;

    friend bool operator==(const MenuShortcut&, const MenuShortcut&) = default;
};

// The key an item's shortcut text names (the text after its "\t"): Ctrl+, Alt+ and Shift+ before
// a function key (F1 to F24), a letter or a digit, as "Alt+F4"; nothing for anything else.
std::optional<MenuShortcut> ParseShortcut(std::string_view text);
// The shortcuts of the enabled commands of a menu and its submenus.
std::vector<MenuShortcut> ShortcutsOf(const Menu& menu);

// Runs the popup for `owner` at a screen point, as TrackPopupMenu does (a command chosen with
// the mouse or an access key is posted to the owner), with the shortcuts working while it is
// open: a shortcut key ends the menu and its command is returned, for the caller to post. The
// menu loop gives a lone Alt press the meaning "close the menu", after which the F4 of an Alt+F4
// would go to whichever window is active then; while a shortcut needs Alt, a lone Alt is ignored.
std::optional<uint32_t> TrackWithShortcuts(HMENU popup, HWND owner, POINT at,
                                           const std::vector<MenuShortcut>& shortcuts);

}  // namespace mascot::win32
