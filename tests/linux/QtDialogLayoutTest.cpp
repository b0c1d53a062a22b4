// The dialogs' layout: each control where its template puts it, in a font that has every
// character the dialog shows. The dialogs are also written to PNG files beside the test output,
// so that a person can look at them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>

#include "LinuxTestSupport.h"
#include "QtDialogSupport.h"
#include "backends/sim/SimDesktop.h"
#include "res/DialogTemplates.h"
#include "ui/AboutDlg.h"
#include "ui/SettingsDlg.h"

namespace mascot {
namespace {

class QtDialogLayoutTest : public testing::Test {
protected:
    QtDialogLayoutTest() { test::TestApp(); }

    // Runs the model's dialog, checks its layout and saves a picture of it.
    void CheckAndSave(DialogModel& model, const char* png) {
        const DialogTemplate& dialog = model.Template();
        test::RunDialogWith(ui, model, [&](QtDialog& d) {
            const DialogUnits& units = d.Units();
            EXPECT_EQ(d.font().family().toStdString(), "IPAPGothic") << "the template's face is not mapped";
            EXPECT_GT(units.baseX, 3);
            EXPECT_GT(units.baseY, 10);
            EXPECT_EQ(d.size(), QSize(units.X(dialog.width), units.Y(dialog.height)));
            // Centred on the work area, give or take the window's frame, whose size is not known
            // before the window manager has framed the window.
            const QRect area = d.screen()->availableGeometry();
            const QPoint off = d.geometry().center() - area.center();
            EXPECT_LE(std::abs(off.x()), d.frameGeometry().width() - d.width() + 1) << "not centred across";
            EXPECT_LE(std::abs(off.y()), d.frameGeometry().height() - d.height() + 1) << "not centred down";
            for (const ControlTemplate& control : dialog.controls) {
                if (control.id == kIdStatic || control.kind == ControlKind::Icon)
                    continue;
                SCOPED_TRACE(control.id);
                EXPECT_EQ(d.Control(control.id)->geometry(), units.ToPixels(control.rect));
            }
            for (QWidget* widget : d.findChildren<QWidget*>())
                ExpectAllGlyphs(d, widget);
            EXPECT_TRUE(d.grab().save(png));
        });
    }

    // Every character of a control's text is in the dialog's own font: none would show as a box.
    static void ExpectAllGlyphs(QtDialog& dialog, QWidget* widget) {
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget))
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            text = button->text();
        else if (auto* box = qobject_cast<QGroupBox*>(widget))
            text = box->title();
        const QFontMetrics metrics(dialog.font());
        for (const uint character : text.toUcs4()) {
            if (character != '\n' && character != '&') {
                EXPECT_TRUE(metrics.inFontUcs4(character))
                    << "U+" << std::hex << character << " in " << text.toStdString();
            }
        }
    }

    SimClock clock;
    SimDesktop desktop{clock};
    QtUi ui;
};

TEST_F(QtDialogLayoutTest, TheSettingsDialog) {
    CSettingsDlg dlg(ui, desktop, "Desktop Mascot");
    dlg.m_nPos = 40;
    dlg.m_nFollow = 1;
    dlg.m_bFront = 1;
    CheckAndSave(dlg, "linux-dialog-settings.png");
}

TEST_F(QtDialogLayoutTest, TheAboutBox) {
    CAboutDlg dlg(ui, desktop);
    // "くろ ver.1.0" and "デスクトップの友達" on two lines.
    dlg.m_strText =
        "\x82\xAD\x82\xEB ver.1.0\r\n\x83\x66\x83X\x83N\x83g\x83\x62\x83v\x82\xCC\x97\x46\x92\x42";
    CheckAndSave(dlg, "linux-dialog-about.png");
}

}  // namespace
}  // namespace mascot
