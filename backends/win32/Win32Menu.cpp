#include "backends/win32/Win32Menu.h"

#include <vector>

#include "backends/win32/WideText.h"

namespace mascot::win32 {
namespace {

// Nested submenus beyond this depth are left out: a menu the core builds has one level.
constexpr int kMaxDepth = 8;

UINT ItemFlags(const MenuItem& item) {
    UINT flags = MF_STRING;
    if (item.grayed)
        flags |= MF_GRAYED;
    if (item.disabled)
        flags |= MF_DISABLED;
    if (item.checked)
        flags |= MF_CHECKED;
    if (item.menuBarBreak)
        flags |= MF_MENUBARBREAK;
    return flags;
}

bool AppendItems(HMENU menu, const std::vector<MenuItem>& items, int depth) {
    for (const MenuItem& item : items) {
        const std::wstring text = SjisToWide(item.text);
        switch (item.kind) {
            case MenuItem::Kind::Separator:
                ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
                break;
            case MenuItem::Kind::Command:
                ::AppendMenuW(menu, ItemFlags(item), item.id, text.c_str());
                break;
            case MenuItem::Kind::Submenu: {
                if (depth >= kMaxDepth)
                    break;
                HMENU sub = ::CreatePopupMenu();
                if (!sub)
                    return false;
                AppendItems(sub, item.submenu, depth + 1);
                // The parent owns the submenu once it is appended.
                if (!::AppendMenuW(menu, ItemFlags(item) | MF_POPUP, reinterpret_cast<UINT_PTR>(sub),
                                   text.c_str()))
                    ::DestroyMenu(sub);
                break;
            }
        }
    }
    return true;
}

}  // namespace

MenuHandle BuildMenu(const Menu& menu) {
    MenuHandle popup(::CreatePopupMenu());
    if (popup)
        AppendItems(popup.get(), menu.items, 0);
    return popup;
}

}  // namespace mascot::win32
