/*
 * Builds Win32 popup menus from the core's Menu items and runs them with keyboard shortcuts
 * active. BuildMenu turns the item tree into menus through AppendItems, and ShortcutsOf walks the
 * same tree, parsing the text after each enabled command's tab with ParseShortcut.
 * TrackWithShortcuts publishes a Tracking record through a thread-local pointer and installs a
 * WH_MSGFILTER hook while the menu loop runs. The hook's TakeKey matches key presses against the
 * shortcuts, records the chosen id and ends the menu. The previous pointer is restored afterwards,
 * so nested tracking on one thread stacks.
 */
#include "backends/win32/Win32Menu.h"

#include <algorithm>
#include <string>
#include <vector>

#include "backends/win32/WideText.h"

namespace mascot::win32 {
namespace {

// Nested submenus beyond this depth are left out: a menu the core builds has one level.
constexpr int kMaxDepth = 8;
// Set in a key message's lParam while Alt is held.
constexpr LPARAM kAltDown = LPARAM{1} << 29;

// Grayed and disabled map to separate flags, so an item may be both; a grayed, checked item gives
// MF_STRING | MF_GRAYED | MF_CHECKED.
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

// Returns false only when a popup for a submenu cannot be created.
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
                // A submenu met at depth 8 is dropped together with its label, so at most nine
                // levels of items are built.
                if (depth >= kMaxDepth)
                    break;
                HMENU sub = ::CreatePopupMenu();
                if (!sub)
                    return false;
                // The submenu is filled before it is appended, so a failed append destroys it
                // along with its children.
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

// Folds only ASCII A to Z, so "CTRL" matches "Ctrl"; texts of different lengths never match.
bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
           });
}

// "F12" gives number 12 and VK_F1 + 11; "F25", "F0" and "F1x" give nothing.
std::optional<UINT> KeyNamed(std::string_view name) {
    if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9')))
        return static_cast<UINT>(name[0]);  // the virtual keys of letters and digits are their codes
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
        return static_cast<UINT>(name[0] - 32);
    // A lone "F" was already taken above as the letter key; two or three bytes allow F1 to F99 to
    // be read, and only 1 to 24 are accepted.
    if (name.size() >= 2 && name.size() <= 3 && (name[0] == 'F' || name[0] == 'f')) {
        int number = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9')
                return std::nullopt;
            number = number * 10 + (c - '0');
        }
        if (number >= 1 && number <= 24)
            return static_cast<UINT>(VK_F1 + number - 1);
    }
    return std::nullopt;
}

void CollectShortcuts(const std::vector<MenuItem>& items, int depth, std::vector<MenuShortcut>& out) {
    for (const MenuItem& item : items) {
        // A grayed or disabled submenu hides every shortcut inside it, because the check comes
        // before the recursion.
        if (item.grayed || item.disabled)
            continue;
        if (item.kind == MenuItem::Kind::Submenu && depth < kMaxDepth)
            CollectShortcuts(item.submenu, depth + 1, out);
        if (item.kind != MenuItem::Kind::Command)
            continue;
        // A tab is never part of a double-byte character: its byte ends the label.
        const size_t tab = item.text.find('\t');
        if (tab == std::string::npos)
            continue;
        // "Exit\tAlt+F4" yields VK_F4 with alt set, tagged with the item's id.
        if (std::optional<MenuShortcut> shortcut =
                ParseShortcut(std::string_view(item.text).substr(tab + 1))) {
            shortcut->id = item.id;
            out.push_back(*shortcut);
        }
    }
}

// The menu being tracked on this thread, for the message filter.
struct Tracking {
    const std::vector<MenuShortcut>& shortcuts;
    // Set when any shortcut needs Alt; both the press and the release of a lone Alt are then
    // swallowed.
    bool altIgnored = false;
    // Set by the first match only; later keys then pass to the menu loop.
    std::optional<uint32_t> chosen;
};
// The hook procedure receives no context of its own, so the record is reached through this
// per-thread pointer.
thread_local Tracking* t_tracking = nullptr;

// Whether the menu loop must not see this message.
bool TakeKey(Tracking& tracking, const MSG& msg) {
    const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    const bool up = msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
    if (!down && !up)
        return false;
    if (msg.wParam == VK_MENU)
        return tracking.altIgnored;
    if (!down || tracking.chosen)
        return false;
    // Alt counts if either the message's context bit or the current key state shows it held.
    const bool alt = (msg.lParam & kAltDown) != 0 || ::GetKeyState(VK_MENU) < 0;
    const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
    const bool shift = ::GetKeyState(VK_SHIFT) < 0;
    // The first match in collection order wins when two items share a key.
    for (const MenuShortcut& shortcut : tracking.shortcuts) {
        if (shortcut.key == msg.wParam && shortcut.alt == alt && shortcut.ctrl == ctrl &&
            shortcut.shift == shift) {
            tracking.chosen = shortcut.id;
            ::EndMenu();
            return true;
        }
    }
    return false;
}

LRESULT CALLBACK MenuMessageFilter(int code, WPARAM wParam, LPARAM lParam) {
    // A nonzero return stops the system from processing the message further.
    if (code == MSGF_MENU && t_tracking && TakeKey(*t_tracking, *reinterpret_cast<const MSG*>(lParam)))
        return TRUE;
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

MenuHandle BuildMenu(const Menu& menu) {
    MenuHandle popup(::CreatePopupMenu());
    if (popup)
        AppendItems(popup.get(), menu.items, 0);
    return popup;
}

// "Ctrl+Shift+S" sets ctrl, then shift, leaving "S" for KeyNamed; an unknown modifier such as
// "Win+R" gives nothing. The id stays 0 for the caller to fill.
std::optional<MenuShortcut> ParseShortcut(std::string_view text) {
    MenuShortcut shortcut;
    while (true) {
        const size_t plus = text.find('+');
        // "Ctrl++" is not a shortcut this parser knows; a trailing "+" leaves an empty key name.
        if (plus == std::string_view::npos || plus + 1 >= text.size())
            break;
        const std::string_view modifier = text.substr(0, plus);
        if (SameLetters(modifier, "Ctrl"))
            shortcut.ctrl = true;
        else if (SameLetters(modifier, "Alt"))
            shortcut.alt = true;
        else if (SameLetters(modifier, "Shift"))
            shortcut.shift = true;
        else
            return std::nullopt;
        text.remove_prefix(plus + 1);
    }
    const std::optional<UINT> key = KeyNamed(text);
    if (!key)
        return std::nullopt;
    shortcut.key = *key;
    return shortcut;
}

std::vector<MenuShortcut> ShortcutsOf(const Menu& menu) {
    std::vector<MenuShortcut> shortcuts;
    CollectShortcuts(menu.items, 0, shortcuts);
    return shortcuts;
}

std::optional<uint32_t> TrackWithShortcuts(HMENU popup, HWND owner, POINT at,
                                           const std::vector<MenuShortcut>& shortcuts) {
    Tracking tracking{shortcuts, false, std::nullopt};
    tracking.altIgnored = std::any_of(shortcuts.begin(), shortcuts.end(),
                                      [](const MenuShortcut& shortcut) { return shortcut.alt; });
    // Saved so that a menu tracked from inside another menu on this thread restores the outer
    // record.
    Tracking* const outer = t_tracking;
    t_tracking = &tracking;
    // Without shortcuts no hook is installed and the record is never read.
    HHOOK hook = shortcuts.empty()
                     ? nullptr
                     : ::SetWindowsHookExW(WH_MSGFILTER, &MenuMessageFilter, nullptr, ::GetCurrentThreadId());
    ::TrackPopupMenu(popup, TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y, 0, owner, nullptr);
    if (hook)
        ::UnhookWindowsHookEx(hook);
    t_tracking = outer;
    return tracking.chosen;
}

}  // namespace mascot::win32
