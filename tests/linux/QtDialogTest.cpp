// The dialogs built from the templates, driven through real widget input: each user action
// reaches the core's model as the same notices, in the same order and with the controls in the
// same state, as the sim's dialogs send for that action.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include "LinuxTestSupport.h"
#include "QtDialogSupport.h"
#include "backends/sim/SimDesktop.h"
#include "backends/sim/SimUi.h"
#include "res/DialogTemplates.h"
#include "ui/SettingsDlg.h"

namespace mascot {
namespace {

using A = DialogAction;
using test::RecordingModel;

// dynamic_cast to a reference throws if the slider control is not a QtTrackbar, so a wrong control
// fails the test instead of being misused.
QtTrackbar& Slider(QtDialog& dialog) {
    return dynamic_cast<QtTrackbar&>(*dialog.Control(kIdcPositionSlider));
}

// The control gets focus first so the key arrives as it would from a user who had tabbed there.
void PressKey(QtDialog& dialog, int id, Qt::Key key) {
    QWidget* control = dialog.Control(id);
    control->setFocus();
    QTest::keyClick(control, key);
}

// selectAll makes the typed text replace the shown number: with 37 shown, typing 5 leaves 5, not
// 375.
void TypeText(QtDialog& dialog, int id, const char* text) {
    auto* edit = dynamic_cast<QLineEdit*>(dialog.Control(id));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// One user action, given once as a script for SimUi and once as real input to the Qt dialog; the
// name labels failures.
struct Action {
    const char* name;
    std::vector<DialogAction> sim;
    std::function<void(QtDialog&)> qt;
};

std::vector<Action> Actions() {
    // Factories for per-key and per-control actions; the inner lambdas copy k and id because they
    // run long after these calls return.
    auto key = [](Qt::Key k) { return [k](QtDialog& d) { PressKey(d, kIdcPositionSlider, k); }; };
    auto click = [](int id) { return [id](QtDialog& d) { test::ClickControl(d.Control(id)); }; };
    return {
        {"Left", {A::Key(1001, kTbLineUp)}, key(Qt::Key_Left)},
        {"Up moves toward the minimum", {A::Key(1001, kTbLineUp)}, key(Qt::Key_Up)},
        {"Right", {A::Key(1001, kTbLineDown)}, key(Qt::Key_Right)},
        {"Down moves toward the maximum", {A::Key(1001, kTbLineDown)}, key(Qt::Key_Down)},
        {"Page Up moves toward the minimum", {A::Key(1001, kTbPageUp)}, key(Qt::Key_PageUp)},
        {"Page Down moves toward the maximum", {A::Key(1001, kTbPageDown)}, key(Qt::Key_PageDown)},
        {"Home", {A::Key(1001, kTbTop)}, key(Qt::Key_Home)},
        {"End", {A::Key(1001, kTbBottom)}, key(Qt::Key_End)},
        {"Page Up at the minimum",
         {A::Key(1001, kTbTop), A::Key(1001, kTbPageUp)},
         [](QtDialog& d) {
             // Home puts the thumb at the minimum first, so the Page Up that follows cannot move
             // it, and the notices must match the sim's even so.
             PressKey(d, kIdcPositionSlider, Qt::Key_Home);
             PressKey(d, kIdcPositionSlider, Qt::Key_PageUp);
         }},
        {"a click in the channel right of the thumb",
         {A::Key(1001, kTbPageDown)},
         [](QtDialog& d) {
             QtTrackbar& slider = Slider(d);
             // Thirty pixels right of the thumb and level with it lies in the channel; from 37 in
             // 0 to 100 there is room, and the sim is scripted with a page down.
             const QPoint at(slider.ThumbRect().right() + 30, slider.ThumbRect().center().y());
             test::SendMouse(&slider, QEvent::MouseButtonPress, at, Qt::LeftButton);
             test::SendMouse(&slider, QEvent::MouseButtonRelease, at, Qt::NoButton);
         }},
        {"a drag of the thumb", {A::Drag(1001, 70)}, [](QtDialog& d) { test::DragThumb(Slider(d), 70); }},
        {"a check box",
         {A::Click(1006), A::Click(1006), A::Click(1006)},
         [click](QtDialog& d) {
             // Three clicks toggle the box three times, and each notice carries the state seen
             // after its click.
             for (int i = 0; i < 3; ++i)
                 click(1006)(d);
         }},
        {"radio buttons",
         {A::Click(1008), A::Click(1009), A::Click(1009), A::Click(1007)},
         [click](QtDialog& d) {
             // 1009 is clicked twice, so both backends must agree on a click on the already ticked
             // button.
             for (int id : {1008, 1009, 1009, 1007})
                 click(id)(d);
         }},
        {"typing", {A::Type(1002, "5")}, [](QtDialog& d) { TypeText(d, kIdcPositionEdit, "5"); }},
        {"OK", {A::Click(kIdOk)}, click(kIdOk)},
        {"Enter presses the default button",
         {A::Click(kIdOk)},
         [](QtDialog& d) { QTest::keyClick(&d, Qt::Key_Return); }},
        {"the Cancel button", {A::Click(kIdCancel)}, click(kIdCancel)},
        {"Esc", {A::Escape()}, [](QtDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"the close box", {A::Escape()}, [](QtDialog& d) { d.close(); }},
    };
}

// TestApp makes the QApplication before QtUi is built; members are built in declaration order, so
// desktop gets clock and simUi gets desktop.
class QtDialogTest : public testing::Test {
protected:
    QtDialogTest() { test::TestApp(); }

    SimClock clock;
    SimDesktop desktop{clock};
    SimUi simUi{desktop};
    QtUi qtUi;
};

TEST_F(QtDialogTest, EachUserActionSendsWhatTheSimSends) {
    for (const Action& action : Actions()) {
        SCOPED_TRACE(action.name);
        // Both runs start from a fresh model with the thumb at 37, so their notes can be compared
        // whole.
        RecordingModel onSim(SettingsDialogTemplate(), 37);
        simUi.ScriptDialog(action.sim);
        const int simResult = simUi.RunDialog(onSim);

        RecordingModel onQt(SettingsDialogTemplate(), 37);
        const int qtResult = test::RunDialogWith(qtUi, onQt, action.qt);
        EXPECT_EQ(qtResult, simResult);
        // The whole notes list is compared, so order, codes and the control states inside each
        // note must all agree.
        EXPECT_EQ(onQt.notes, onSim.notes);
    }
}

TEST_F(QtDialogTest, KeysRepeatedByHoldingThemEndTheScrollOnce) {
    RecordingModel model(SettingsDialogTemplate(), 50);
    test::RunDialogWith(qtUi, model, [](QtDialog& d) {
        QWidget* slider = d.Control(kIdcPositionSlider);
        slider->setFocus();
        // Three presses without a release stand for a held key, each one a line step.
        for (int i = 0; i < 3; ++i)
            QTest::sendKeyEvent(QTest::KeyAction::Press, slider, Qt::Key_Right, QString(), Qt::NoModifier);
        // This release is marked as auto-repeat and must not end the scroll; only the real release
        // that follows does.
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, QString(), true);  // auto-repeat
        QApplication::sendEvent(slider, &up);
        QTest::sendKeyEvent(QTest::KeyAction::Release, slider, Qt::Key_Right, QString(), Qt::NoModifier);
    });
    // Three steps from 50 to 53, one end at code 8, and one more note from the Esc that
    // RunDialogWith sends afterwards.
    ASSERT_EQ(model.notes.size(), 5u);
    EXPECT_NE(model.notes[2].find("@53"), std::string::npos) << model.notes[2];
    EXPECT_NE(model.notes[3].find("code 8"), std::string::npos) << model.notes[3];
}

// The settings model itself, run through both backends by the same user: same result, same
// fields; a number that is no integer is refused in the same words.
TEST_F(QtDialogTest, TheSettingsModelEndsAlikeOnBothBackends) {
    struct Case {
        const char* name;
        std::vector<DialogAction> sim;
        std::function<void(QtDialog&)> qt;
    };
    // Only agreement between the backends is checked, not fixed values, so a number such as 250
    // followed by Page Up must come out the same on both.
    const Case cases[] = {
        {"typed number then OK",
         {A::Type(1002, "42"), A::Click(kIdOk)},
         [](QtDialog& d) {
             TypeText(d, kIdcPositionEdit, "42");
             test::ClickControl(d.Control(kIdOk));
         }},
        {"typed 250, Page Up, OK",
         {A::Type(1002, "250"), A::Key(1001, kTbPageUp), A::Click(kIdOk)},
         [](QtDialog& d) {
             TypeText(d, kIdcPositionEdit, "250");
             PressKey(d, kIdcPositionSlider, Qt::Key_PageUp);
             test::ClickControl(d.Control(kIdOk));
         }},
        {"mode and front, then Cancel",
         {A::Click(1009), A::Click(1006), A::Click(kIdCancel)},
         [](QtDialog& d) {
             test::ClickControl(d.Control(1009));
             test::ClickControl(d.Control(1006));
             test::ClickControl(d.Control(kIdCancel));
         }},
        {"mode and front, then OK",
         {A::Click(1009), A::Click(1006), A::Click(kIdOk)},
         [](QtDialog& d) {
             test::ClickControl(d.Control(1009));
             test::ClickControl(d.Control(1006));
             test::ClickControl(d.Control(kIdOk));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two dialogs over one desktop, given the same starting fields, so that only the backend
        // differs.
        CSettingsDlg onSim(simUi, desktop, "Desktop Mascot");
        CSettingsDlg onQt(qtUi, desktop, "Desktop Mascot");
        for (CSettingsDlg* dlg : {&onSim, &onQt}) {
            dlg->m_nPos = 30;
            dlg->m_nFollow = 0;
            dlg->m_bSound = 1;
        }
        simUi.ScriptDialog(c.sim);
        // The sim dialog plays its script inside DoModal; the Qt one is run through RunDialogWith
        // on its own model.
        const int simResult = onSim.DoModal();
        const int qtResult = test::RunDialogWith(qtUi, onQt, c.qt);
        EXPECT_EQ(qtResult, simResult);
        EXPECT_EQ(onQt.m_nPos, onSim.m_nPos);
        EXPECT_EQ(onQt.m_nFollow, onSim.m_nFollow);
        EXPECT_EQ(onQt.m_bFront, onSim.m_bFront);
        EXPECT_EQ(onQt.m_bSound, onSim.m_bSound);
    }
}

// The edit is read as the user types: a number that is no integer is refused at once in the
// dialog framework's words, and the refused text is selected for typing over.
TEST_F(QtDialogTest, ANumberThatIsNoIntegerIsRefusedAndSelected) {
    CSettingsDlg dlg(qtUi, desktop, "Desktop Mascot");
    dlg.m_nPos = 30;
    std::string shown;
    const int result = test::RunDialogWith(qtUi, dlg, [&](QtDialog& d) {
        // Armed before typing: the box opens as soon as the x is typed, while keyClicks is still
        // running, so the answer has to come from a timer that is already going.
        test::AnswerNextMessageBox(Qt::Key_Return, &shown);
        TypeText(d, kIdcPositionEdit, "4x");
        auto* edit = dynamic_cast<QLineEdit*>(d.Control(kIdcPositionEdit));
        EXPECT_EQ(edit->selectedText().toStdString(), "4x");
        EXPECT_EQ(d.focusWidget(), edit);
        // 4 is the last text that parsed as an integer before the x.
        EXPECT_EQ(Slider(d).value(), 4) << "the slider follows the last good number";
    });
    // Cancel, because the dialog is left open and then closed by the Esc that RunDialogWith sends.
    EXPECT_EQ(result, kIdCancel);
    EXPECT_EQ(shown, "整数を入力してください。");
    // The field keeps 4 even though the dialog ended in Cancel.
    EXPECT_EQ(dlg.m_nPos, 4);
}

TEST_F(QtDialogTest, HiddenAndDisabledControlsKeepTheirValuesAndTakeNoFocus) {
    CSettingsDlg dlg(qtUi, desktop, "Desktop Mascot");
    dlg.m_bAutoAnim = 1;
    dlg.m_bRandomStart = 0;
    test::RunDialogWith(qtUi, dlg, [](QtDialog& d) {
        // Both switches are hidden and disabled, and the values set above must come back unchanged
        // after OK.
        for (int id : {kIdcAutoAnimation, kIdcRandomStart}) {
            EXPECT_TRUE(d.Control(id)->isHidden()) << id;
            EXPECT_FALSE(d.Control(id)->isEnabled()) << id;
        }
        // Tab walks the visible tab stops in template order, from OK.
        std::vector<std::string> order;
        // Seven focus readings starting from OK; objectName is the control's id in decimal, and
        // the hidden controls must not appear.
        for (int i = 0; i < 7; ++i) {
            order.push_back(
                QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        EXPECT_EQ(order, (std::vector<std::string>{"1", "2", "1001", "1002", "1006", "1007", "1011"}));
        test::ClickControl(d.Control(kIdOk));
    });
    EXPECT_EQ(dlg.m_bAutoAnim, 1);
    EXPECT_EQ(dlg.m_bRandomStart, 0);
}

// The sound switch is shown, enabled and the user's to tick, by mouse or by its access key.
TEST_F(QtDialogTest, TheSoundBoxIsShownAndTicksTheSoundSwitch) {
    struct Case {
        const char* name;
        int32_t given;
        std::function<void(QtDialog&)> act;
        int32_t back;
    };
    // Both directions by mouse, the access key, and no action at all, which must return the given
    // value.
    const Case cases[] = {
        {"clicked", 0, [](QtDialog& d) { test::ClickControl(d.Control(kIdcSound)); }, 1},
        {"clicked off", 1, [](QtDialog& d) { test::ClickControl(d.Control(kIdcSound)); }, 0},
        {"Alt+S", 0,
         [](QtDialog& d) {
             // Sent to the focused widget, as a real key press would be, so the dialog's shortcut
             // handling finds the S.
             QTest::keyClick(d.focusWidget(), Qt::Key_S, Qt::AltModifier);
             // An access key clicks the button the way a mouse does, pressed for a moment.
             auto* box = qobject_cast<QCheckBox*>(d.Control(kIdcSound));
             // Keeps the event loop turning for up to 2000 ms, so the delayed tick lands before OK
             // is clicked.
             EXPECT_TRUE(test::WaitUntil([box] { return box->isChecked(); }, 2000));
         },
         1},
        {"left alone", 1, [](QtDialog&) {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSettingsDlg dlg(qtUi, desktop, "Desktop Mascot");
        dlg.m_bSound = c.given;
        const int result = test::RunDialogWith(qtUi, dlg, [&](QtDialog& d) {
            QWidget* box = d.Control(kIdcSound);
            EXPECT_TRUE(box->isVisible());
            EXPECT_TRUE(box->isEnabled());
            // StrongFocus lets the box take focus both by Tab and by click.
            EXPECT_EQ(box->focusPolicy(), Qt::StrongFocus);
            c.act(d);
            test::ClickControl(d.Control(kIdOk));
        });
        EXPECT_EQ(result, kIdOk);
        EXPECT_EQ(dlg.m_bSound, c.back);
    }
}

// A group box's mnemonic leads to the first tab stop after the box; into a radio group, to the
// ticked button.
TEST_F(QtDialogTest, AGroupBoxMnemonicFocusesWhatFollowsIt) {
    CSettingsDlg dlg(qtUi, desktop, "Desktop Mascot");
    // With 1 set, the ticked radio button is the one Alt+T must reach: 1008.
    dlg.m_nFollow = 1;
    std::vector<std::string> focused;
    test::RunDialogWith(qtUi, dlg, [&](QtDialog& d) {
        for (Qt::Key key : {Qt::Key_P, Qt::Key_T}) {
            QTest::keyClick(d.focusWidget(), key, Qt::AltModifier);
            // objectName holds the control's id, so the list reads where Alt+P and then Alt+T
            // landed: 1001 and 1008.
            focused.push_back(d.focusWidget() ? d.focusWidget()->objectName().toStdString() : "");
        }
    });
    EXPECT_EQ(focused, (std::vector<std::string>{"1001", "1008"}));
}

}  // namespace
}  // namespace mascot
