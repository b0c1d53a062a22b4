// Message boxes, the open-file dialog and the dialogs' life in the program: they keep the
// program's timers running, and closing one never ends the program.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "LinuxTestSupport.h"
#include "QtDialogSupport.h"
#include "backends/linux/QtUi.h"
#include "backends/sim/SimDesktop.h"
#include "res/DialogTemplates.h"
#include "support/TempDir.h"
#include "ui/AboutDlg.h"
#include "ui/Texts.h"

namespace mascot {
namespace {

// Each test gets its own simulated clock and desktop and a QtUi to show dialogs and boxes through;
// the constructor makes sure the shared test application exists.
class QtUiTest : public testing::Test {
protected:
    QtUiTest() { test::TestApp(); }

    SimClock clock;
    SimDesktop desktop{clock};
    QtUi ui;
};

// Each case answers the box with one key. The texts go in as Shift-JIS and must come out as the
// box's Unicode text and title, with the message kept as plain text.
TEST_F(QtUiTest, MessageBoxesShowTheirShiftJisTextsAndAnswer) {
    struct Case {
        const char* name;
        MessageBoxButtons buttons;
        MessageBoxIcon icon;
        Qt::Key key;
        MessageBoxResult answer;
        // The QMessageBox icon that the case's MessageBoxIcon must be shown as: Exclamation as
        // Warning, None as NoIcon.
        QMessageBox::Icon shownIcon;
    };
    // Esc on a box with only OK still answers Ok. Enter on a Yes/No box answers Yes, and N answers
    // No.
    const Case cases[] = {
        {"OK", MessageBoxButtons::Ok, MessageBoxIcon::Exclamation, Qt::Key_Return, MessageBoxResult::Ok,
         QMessageBox::Warning},
        {"OK by Esc", MessageBoxButtons::Ok, MessageBoxIcon::Information, Qt::Key_Escape,
         MessageBoxResult::Ok, QMessageBox::Information},
        {"Yes by Enter", MessageBoxButtons::YesNo, MessageBoxIcon::Exclamation, Qt::Key_Return,
         MessageBoxResult::Yes, QMessageBox::Warning},
        {"No", MessageBoxButtons::YesNo, MessageBoxIcon::None, Qt::Key_N, MessageBoxResult::No,
         QMessageBox::NoIcon},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // The zero-delay timer fires once the box's modal loop runs, so it reads the box while it
        // is open.
        QTimer::singleShot(0, [&] {
            if (auto* box = test::OpenModal<QMessageBox>()) {
                title = box->windowTitle();
                icon = box->icon();
                // Plain text format is what keeps the trailing "<b>" as two visible characters
                // rather than markup.
                EXPECT_EQ(box->textFormat(), Qt::PlainText);
            }
        });
        // Set up before MessageBox, which blocks until the box is answered; it also records the
        // text the box showed.
        test::AnswerNextMessageBox(c.key, &text);
        // "データが破損している可能性があります。\n続けますか？" with a "<b>" that must stay text.
        const MessageBoxResult answer = ui.MessageBox(std::string(texts::kMsgMayBeCorrupted) + "<b>",
                                                      "\x83}\x83X\x83R\x83\x62\x83g", c.buttons, c.icon);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(text, "データが破損している可能性があります。\n続けますか？<b>");
        EXPECT_EQ(title.toStdString(), "マスコット");
        EXPECT_EQ(icon, c.shownIcon);
    }
}

TEST_F(QtUiTest, TheOpenFileDialogOffersTheRequestedFilesAndReturnsThePath) {
    test::TempDir dir;
    dir.Write("kuro.kq", "data");
    OpenFileRequest request;
    request.title = "\x83\x66\x81[\x83^\x82\xF0\x8AJ\x82\xAD";  // "データを開く"
    // Pairs of description and patterns separated by "|", ended by "||". Qt's "*.*" needs a dot in
    // the name, so it must reach the dialog as "*", as the check after the call expects.
    request.filter = "Mascot data (*.kq)|*.kq|All files (*.*)|*.*||";
    request.initialName = "*.kq";
    request.defaultExt = "kq";
    for (const bool choose : {true, false}) {
        SCOPED_TRACE(choose ? "chosen" : "cancelled");
        QStringList filters;
        QString title;
        // Runs inside the dialog's modal loop. It records the filters and title, then either
        // rejects or accepts with a file.
        QTimer::singleShot(0, [&] {
            auto* dialog = test::OpenModal<QFileDialog>();
            ASSERT_NE(dialog, nullptr);
            filters = dialog->nameFilters();
            title = dialog->windowTitle();
            EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
            if (!choose) {
                dialog->reject();
                return;
            }
            // Pointing the dialog at the temporary folder before selecting the bare name makes the
            // accepted result that folder's full path.
            dialog->setDirectory(QString::fromStdString(dir.Path().string()));
            dialog->selectFile(QStringLiteral("kuro.kq"));
            QMetaObject::invokeMethod(dialog, "accept");  // as the Open button does
        });
        const auto chosen = ui.ChooseOpenFile(request);
        EXPECT_EQ(filters, QStringList({"Mascot data (*.kq)", "All files (*)"}));
        EXPECT_EQ(title.toStdString(), "データを開く");
        if (choose)
            EXPECT_EQ(chosen, dir.File("kuro.kq"));
        else
            EXPECT_EQ(chosen, std::nullopt);
    }
}

// "Data|*.kq;*.dat|" becomes "Data (*.kq *.dat)": semicolons turn into spaces. A description with
// no patterns gives nothing. "||" ends the list, so a leading "||" gives an empty list. A pair
// whose patterns are only blanks is dropped, but the pair after it is kept. A description that
// already ends in a parenthesised list is not given a second one.
TEST_F(QtUiTest, FiltersKeepEachDescriptionWithItsPatterns) {
    EXPECT_EQ(QtUi::NameFilters("Data|*.kq;*.dat|"), QStringList({"Data (*.kq *.dat)"}));
    EXPECT_EQ(QtUi::NameFilters("\x83\x66\x81[\x83^ (*.*)|*.*"), QStringList({"データ (*)"}));
    EXPECT_EQ(QtUi::NameFilters("only a description"), QStringList());
    EXPECT_EQ(QtUi::NameFilters("Text|*.txt||Ignored|*.o"), QStringList({"Text (*.txt)"}));
    EXPECT_EQ(QtUi::NameFilters("||Text|*.txt"), QStringList());
    EXPECT_EQ(QtUi::NameFilters("Blanks| ; |Text|*.txt"), QStringList({"Text (*.txt)"}));
}

// A program timer counts on while a dialog and a message box over it are open.
TEST_F(QtUiTest, TimersKeepFiringWhileDialogsRun) {
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    // At 20 ms a 300 ms wait gives about 15 ticks. Asking for at least 8 leaves room for a slow
    // machine.
    timer.start(20);
    int inDialog = 0, inBox = 0;
    CAboutDlg about(ui, desktop);
    test::RunDialogWith(ui, about, [&](QtDialog&) {
        const int before = ticks;
        QTest::qWait(300);
        inDialog = ticks - before;
        // Queued before MessageBox, which blocks. The 300 ms delay keeps the box open long enough
        // for the timer to tick under it.
        QTimer::singleShot(300, [&] { test::AnswerNextMessageBox(Qt::Key_Return); });
        const int beforeBox = ticks;
        ui.MessageBox("OK?", "Caption", MessageBoxButtons::Ok, MessageBoxIcon::None);
        inBox = ticks - beforeBox;
    });
    EXPECT_GE(inDialog, 8);
    EXPECT_GE(inBox, 8);
}

// With the application's default of quitting when its last window closes, a dialog or message
// box closing while the mascot's window is hidden (so no other window is shown) would end the
// program as soon as its main loop runs again. It must not.
TEST_F(QtUiTest, ClosingADialogWhileNothingElseIsShownLeavesTheProgramRunning) {
    QApplication& app = test::TestApp();
    // Turned on so that a last-window quit would really happen here.
    app.setQuitOnLastWindowClosed(true);
    int aboutResult = 0;
    MessageBoxResult boxResult = MessageBoxResult::Cancel;
    // Runs after the About dialog has closed. It shows a box, then ends the loop with 42 after 300
    // ms. A quit caused by the last window closing would make exec return 0 instead.
    const auto messageBox = [&] {
        test::AnswerNextMessageBox(Qt::Key_Return);
        boxResult = ui.MessageBox("done", "Caption", MessageBoxButtons::Ok, MessageBoxIcon::None);
        QTimer::singleShot(300, [] { QCoreApplication::exit(42); });
    };
    // The dialog is run from inside app.exec, so its closing is seen by the running main loop.
    QTimer::singleShot(0, [&] {
        CAboutDlg about(ui, desktop);
        aboutResult =
            test::RunDialogWith(ui, about, [](QtDialog& d) { test::ClickControl(d.Control(kIdOk)); });
        // The 100 ms gap lets the main loop run again after the dialog closed, which is when a
        // last-window quit would end it.
        QTimer::singleShot(100, messageBox);
    });
    EXPECT_EQ(app.exec(), 42) << "the program ended when a dialog closed";
    EXPECT_EQ(aboutResult, kIdOk);
    EXPECT_EQ(boxResult, MessageBoxResult::Ok);
}

}  // namespace
}  // namespace mascot
