// The core's Menu as a Win32 popup menu.
#pragma once

#include <memory>
#include <type_traits>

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

}  // namespace mascot::win32
