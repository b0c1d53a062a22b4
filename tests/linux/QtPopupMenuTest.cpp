// The popup menu keeps the promise of its shortcut texts: while it is open, from the menu or a
// submenu, the key an item's text names after its tab chooses that item, and a lone Alt leaves
// the menu open (a Qt menu closes on it, and gives up the keyboard with it).
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

#include "LinuxTestSupport.h"
#include "backends/linux/QtPopupMenu.h"

namespace mascot {
namespace {

constexpr uint32_t kSettings = 32800;
constexpr uint32_t kPattern = 32781;
constexpr uint32_t kQuiet = 40001;
constexpr uint32_t kDisabled = 40002;
constexpr uint32_t kExit = 57665;

MenuItem Command(uint32_t id, const char* text, bool disabled = false) {
    MenuItem item;
    item.id = id;
    item.text = text;
    item.disabled = disabled;
    return item;
}

// The shape of the mascot's menu: an item, a submenu, a separator and Exit with its shortcut;
// and two more shortcuts, one of them on a disabled item.
Menu TestMenu() {
    MenuItem sub;
    sub.kind = MenuItem::Kind::Submenu;
    sub.text = "Patterns";
    sub.submenu = {Command(kPattern, "First"), Command(kQuiet, "Quiet\tCtrl+Q")};
    MenuItem separator;
    separator.kind = MenuItem::Kind::Separator;
    return Menu{{Command(kSettings, "&Settings..."), sub, Command(kDisabled, "Off\tF2", true), separator,
                 Command(kExit, "E&xit\tAlt+F4")}};
}

QWidget* OpenPopup() {
    QWidget* popup = nullptr;
    test::WaitUntil([&] { return (popup = QApplication::activePopupWidget()) && popup->isVisible(); }, 2000);
    return popup;
}

struct Press {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// Opens the menu, presses the keys on whichever of its menus is open, one after another; Esc
// for anything still open after them. The command chosen, and whether the menu was still open
// before the last key.
std::optional<uint32_t> PressOnMenu(const std::vector<Press>& presses, bool* openBeforeLast = nullptr) {
    test::TestApp();
    QtPopupMenu popup(TestMenu(), nullptr);
    QTimer::singleShot(0, [&] {
        for (size_t i = 0; i < presses.size(); ++i) {
            QWidget* open = OpenPopup();
            if (i + 1 == presses.size() && openBeforeLast)
                *openBeforeLast = open != nullptr;
            if (!open)
                return;
            QTest::keyClick(open, presses[i].key, presses[i].modifiers);
            QCoreApplication::processEvents();
        }
        while (QWidget* open = QApplication::activePopupWidget())
            QTest::keyClick(open, Qt::Key_Escape);
    });
    return popup.Exec(QPoint(100, 100));
}

TEST(QtPopupMenuTest, AShortcutChoosesItsItemFromTheMenuOrASubmenu) {
    struct Case {
        const char* name;
        std::vector<Press> presses;
        std::optional<uint32_t> chosen;
    };
    const Case cases[] = {
        {"Alt+F4", {{Qt::Key_F4, Qt::AltModifier}}, kExit},
        {"Alt+F4 in the submenu",
         {{Qt::Key_Down, {}}, {Qt::Key_Down, {}}, {Qt::Key_Right, {}}, {Qt::Key_F4, Qt::AltModifier}},
         kExit},
        {"Ctrl+Q, an item of the submenu, from the menu", {{Qt::Key_Q, Qt::ControlModifier}}, kQuiet},
        {"F4 alone is no shortcut", {{Qt::Key_F4, {}}}, std::nullopt},
        {"Ctrl+F4 is none either", {{Qt::Key_F4, Qt::ControlModifier}}, std::nullopt},
        {"a disabled item's shortcut", {{Qt::Key_F2, {}}}, std::nullopt},
        {"the access key still works", {{Qt::Key_X, {}}}, kExit},
        {"Esc", {{Qt::Key_Escape, {}}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PressOnMenu(c.presses), c.chosen);
    }
}

TEST(QtPopupMenuTest, ALoneAltLeavesTheMenuOpen) {
    bool openAfterAlt = false;
    EXPECT_EQ(PressOnMenu({{Qt::Key_Alt, Qt::AltModifier}, {Qt::Key_F4, Qt::AltModifier}}, &openAfterAlt),
              kExit);
    EXPECT_TRUE(openAfterAlt) << "Alt closed the menu";
}

TEST(QtPopupMenuTest, CloseEndsTheMenuAndItsSubmenuWithoutAChoice) {
    test::TestApp();
    QtPopupMenu popup(TestMenu(), nullptr);
    bool subOpen = false;
    QTimer::singleShot(0, [&] {
        QWidget* open = OpenPopup();
        if (!open)
            return;
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right})
            QTest::keyClick(open, key);
        subOpen = test::WaitUntil([&] { return popup.Menus()[1]->isVisible(); }, 2000);
        popup.Close();
    });
    EXPECT_EQ(popup.Exec(QPoint(100, 100)), std::nullopt);
    EXPECT_TRUE(subOpen);
    for (QMenu* menu : popup.Menus())
        EXPECT_FALSE(menu->isVisible());
}

}  // namespace
}  // namespace mascot
