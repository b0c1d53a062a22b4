#include "backends/linux/QtPopupMenu.h"

#include "backends/linux/QtText.h"

namespace mascot {
namespace {

QString Text(const std::string& sjis) {
    return SjisToQt(sjis);
}

void AddItems(QMenu& target, const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
        if (item.menuBarBreak) {
            target.addSeparator();
            continue;
        }
        switch (item.kind) {
            case MenuItem::Kind::Separator:
                target.addSeparator();
                break;
            case MenuItem::Kind::Submenu: {
                QMenu* sub = target.addMenu(Text(item.text));
                sub->setEnabled(!item.grayed && !item.disabled);
                AddItems(*sub, item.submenu);
                break;
            }
            case MenuItem::Kind::Command: {
                QAction* action = target.addAction(Text(item.text));
                action->setData(QVariant::fromValue<uint>(item.id));
                action->setEnabled(!item.grayed && !item.disabled);
                action->setCheckable(item.checked);
                action->setChecked(item.checked);
                break;
            }
        }
    }
}

}  // namespace

std::unique_ptr<QMenu> BuildPopupMenu(const Menu& menu, QWidget* parent) {
    auto popup = std::make_unique<QMenu>(parent);
    AddItems(*popup, menu.items);
    return popup;
}

}  // namespace mascot
