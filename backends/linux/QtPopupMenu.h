// The core's menu model shown as a Qt popup menu.
#pragma once

#include <QMenu>
#include <memory>

#include "ports/Menu.h"

namespace mascot {

// Builds the popup for `menu`: texts converted from Shift-JIS ("&" access keys and "\t" shortcut
// texts work as they do in the model), check marks, grayed or disabled items (both disabled in
// Qt), separators and submenus. Each command's id is the action's data.
//
// Qt menus have no column break. An item that starts a new column becomes a separator line and
// its own text (a row of dashes that only marks the column's start) is dropped: the pattern
// list has at most seventeen items, which one column with dividing lines keeps easy to use.
std::unique_ptr<QMenu> BuildPopupMenu(const Menu& menu, QWidget* parent);

}  // namespace mascot
