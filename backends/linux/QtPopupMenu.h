// The core's menu model shown as a Qt popup menu.
#pragma once

#include <QKeyCombination>
#include <QObject>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ports/Menu.h"

class QMenu;
class QPoint;
class QWidget;

namespace mascot {

// The popup for `menu`: texts converted from Shift-JIS ("&" access keys and "\t" shortcut texts
// work as they do in the model), check marks, grayed or disabled items (both disabled in Qt),
// separators and submenus. Each command's id is its action's data.
//
// Qt menus have no column break. An item that starts a new column becomes a separator line and
// its own text (a row of dashes that only marks the column's start) is dropped: the pattern
// list has at most seventeen items, which one column with dividing lines keeps easy to use.
//
// An item's shortcut text is a promise: while the menu is open, that key chooses the item, from
// the menu or any of its submenus. The open menu holds the keyboard grab, so the key reaches
// nothing else. A lone Alt (or AltGr) press leaves the menu open when a shortcut needs Alt: a Qt
// menu closes on it, which gives the grab up, and the F4 of an Alt+F4 would then reach the
// window manager, which closes the user's window under the mascot.
class QtPopupMenu final : public QObject {
public:
    QtPopupMenu(const Menu& menu, QWidget* parent);
    ~QtPopupMenu() override;

    // Shows the menu with its top left corner at a screen point and runs it until it closes.
    // The id of the command chosen, by mouse, access key or shortcut; nothing for none.
    std::optional<uint32_t> Exec(QPoint screen);
    // Closes the menu and its open submenus without a choice.
    void Close();
    // The top menu, and every menu in it (the top one first).
    QMenu& Root() const { return *m_root; }
    const std::vector<QMenu*>& Menus() const { return m_menus; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddItems(QMenu& target, const std::vector<MenuItem>& items);
    void Watch(QMenu& menu);

    std::unique_ptr<QMenu> m_root;
    std::vector<QMenu*> m_menus;
    std::vector<std::pair<QKeyCombination, uint32_t>> m_shortcuts;
    bool m_shortcutNeedsAlt = false;
    std::optional<uint32_t> m_chosenByKey;
};

}  // namespace mascot
