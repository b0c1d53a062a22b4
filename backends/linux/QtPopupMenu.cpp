/*
 * Builds a Qt popup from the core's menu tree and runs it, returning the id of the chosen command.
 * AddItems walks the model depth-first, registering every menu with Watch and every enabled
 * command's one-key shortcut. The event filter on each menu turns a matching key press into a
 * choice and closes the popups. Exec then prefers that key choice over whatever QMenu::exec
 * returned.
 */
#include "backends/linux/QtPopupMenu.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <algorithm>

#include "backends/linux/QtText.h"

namespace mascot {
namespace {

// Only these modifiers take part in matching, so extra state such as the keypad flag cannot stop a
// press from equalling a parsed shortcut.
constexpr Qt::KeyboardModifiers kShortcutModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// The key of an item's shortcut text (after the "\t"), when it names exactly one key.
std::optional<QKeyCombination> ShortcutKey(const QString& text) {
    // For "Close\tAlt+F4" the tab sits at index 5 and "Alt+F4" parses to one combination; text
    // without a tab gives nothing.
    const qsizetype tab = text.indexOf(QChar('\t'));
    if (tab < 0)
        return std::nullopt;
    const QKeySequence sequence =
        QKeySequence::fromString(text.mid(tab + 1).trimmed(), QKeySequence::PortableText);
    // A sequence of two or more keys, or a key name Qt cannot read, has no single key to match.
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown)
        return std::nullopt;
    return sequence[0];
}

}  // namespace

QtPopupMenu::QtPopupMenu(const Menu& menu, QWidget* parent) : m_root(std::make_unique<QMenu>(parent)) {
    // The root is watched before its items are added, so m_menus lists it first and then the
    // submenus in depth-first order.
    Watch(*m_root);
    AddItems(*m_root, menu.items);
}

QtPopupMenu::~QtPopupMenu() = default;

void QtPopupMenu::Watch(QMenu& menu) {
    m_menus.push_back(&menu);
    menu.installEventFilter(this);
}

void QtPopupMenu::AddItems(QMenu& target, const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
        // A column break becomes a separator, and its own text and kind are ignored.
        if (item.menuBarBreak) {
            target.addSeparator();
            continue;
        }
        switch (item.kind) {
            case MenuItem::Kind::Separator:
                target.addSeparator();
                break;
            case MenuItem::Kind::Submenu: {
                QMenu* sub = target.addMenu(SjisToQt(item.text));
                sub->setEnabled(!item.grayed && !item.disabled);
                Watch(*sub);
                AddItems(*sub, item.submenu);
                break;
            }
            case MenuItem::Kind::Command: {
                const QString text = SjisToQt(item.text);
                QAction* action = target.addAction(text);
                action->setData(QVariant::fromValue<uint>(item.id));
                const bool enabled = !item.grayed && !item.disabled;
                action->setEnabled(enabled);
                action->setCheckable(item.checked);
                action->setChecked(item.checked);
                // A disabled command's key is not recorded, so pressing it reaches the menu's
                // normal handling.
                if (const auto key = ShortcutKey(text); key && enabled) {
                    m_shortcuts.emplace_back(*key, item.id);
                    m_shortcutNeedsAlt = m_shortcutNeedsAlt || (key->keyboardModifiers() & Qt::AltModifier);
                }
                break;
            }
        }
    }
}

bool QtPopupMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !qobject_cast<QMenu*>(watched))
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Once any shortcut needs Alt, a lone Alt press is swallowed so the menu stays open.
    if ((key->key() == Qt::Key_Alt || key->key() == Qt::Key_AltGr) && m_shortcutNeedsAlt)
        return true;
    const QKeyCombination pressed(key->modifiers() & kShortcutModifiers, Qt::Key(key->key()));
    const auto match = std::find_if(m_shortcuts.begin(), m_shortcuts.end(),
                                    [&](const auto& shortcut) { return shortcut.first == pressed; });
    if (match == m_shortcuts.end())
        return false;
    // QMenu::exec returns no action after Close(), so the id is kept here for Exec to return.
    m_chosenByKey = match->second;
    Close();
    return true;
}

std::optional<uint32_t> QtPopupMenu::Exec(QPoint screen) {
    // Cleared so that a key choice from an earlier run is never returned again.
    m_chosenByKey.reset();
    QAction* chosen = m_root->exec(screen);
    if (m_chosenByKey)
        return m_chosenByKey;
    // A submenu's own action carries no data, so it yields no id.
    if (chosen && chosen->data().isValid())
        return chosen->data().toUInt();
    return std::nullopt;
}

void QtPopupMenu::Close() {
    // Submenus first: each is a popup of its own, which closing the top menu leaves open.
    for (auto it = m_menus.rbegin(); it != m_menus.rend(); ++it)
        if ((*it)->isVisible())
            (*it)->close();
}

}  // namespace mascot
