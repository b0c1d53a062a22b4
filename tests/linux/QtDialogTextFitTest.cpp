// Every text of the two dialogs fits its control in the font the dialogs really use (the
// template's face mapped to an installed Japanese font, the IPA fonts here): a static's text,
// wrapped as the static wraps it, inside its rectangle; a check box's or radio button's label in
// the room the style leaves beside the box; a button's caption; a group box's title. The About
// box is measured with the about text of every character the build packs, and written to a PNG
// per character beside the test output, so that a person can look at it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "LinuxTestSupport.h"
#include "QtDialogSupport.h"
#include "data/MascotData.h"
#include "backends/sim/SimDesktop.h"
#include "ui/AboutDlg.h"
#include "ui/SettingsDlg.h"

namespace mascot {
namespace {

// A text, what it needs drawn in the control's font, and the room the control gives it.
struct Fit {
    QString text;
    QSize need;
    QRect room;
};

std::optional<Fit> MeasureLabel(const QLabel& label) {
    if (label.text().isEmpty())
        return std::nullopt;  // the icon, or an empty static
    const QRect room = label.contentsRect();
    const int flags = int(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
    const QRect need = label.fontMetrics().boundingRect(QRect(room.left(), room.top(), room.width(), 100000),
                                                        flags, label.text());
    return Fit{label.text(), need.size(), room};
}

std::optional<Fit> MeasureButton(const QAbstractButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    const bool box = qobject_cast<const QCheckBox*>(&button) || qobject_cast<const QRadioButton*>(&button);
    const QStyle::SubElement contents = qobject_cast<const QRadioButton*>(&button)
                                            ? QStyle::SE_RadioButtonContents
                                        : box ? QStyle::SE_CheckBoxContents
                                              : QStyle::SE_PushButtonContents;
    const QRect room = button.style()->subElementRect(contents, &option, &button);
    return Fit{button.text(), button.fontMetrics().size(Qt::TextShowMnemonic, button.text()), room};
}

std::optional<Fit> MeasureGroupBox(const QGroupBox& box) {
    if (box.title().isEmpty())
        return std::nullopt;
    // The title is drawn one average letter in from the frame's left end.
    const QFontMetrics metrics = box.fontMetrics();
    const int indent = metrics.averageCharWidth();
    const QRect room(indent, 0, box.width() - 2 * indent, metrics.height());
    return Fit{box.title(), metrics.size(Qt::TextShowMnemonic, box.title()), room};
}

std::optional<Fit> Measure(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget))
        return MeasureLabel(*label);
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return MeasureButton(*button);
    if (auto* box = qobject_cast<QGroupBox*>(widget))
        return MeasureGroupBox(*box);
    return std::nullopt;  // the edit holds a number the user types, the trackbar no text
}

// Checks every shown control of the open dialog; returns how many texts were measured.
int ExpectEveryTextFits(QtDialog& dialog) {
    int measured = 0;
    const std::vector<QWidget*>& widgets = dialog.Widgets();
    for (size_t i = 0; i < widgets.size(); ++i) {
        if (widgets[i]->isHidden())
            continue;
        const std::optional<Fit> fit = Measure(widgets[i]);
        if (!fit)
            continue;
        ++measured;
        EXPECT_TRUE(fit->need.width() <= fit->room.width() && fit->need.height() <= fit->room.height())
            << "control " << i << " \"" << fit->text.toStdString() << "\" needs " << fit->need.width() << "x"
            << fit->need.height() << " px, its control gives it " << fit->room.width() << "x"
            << fit->room.height();
    }
    return measured;
}

std::string AboutTextOf(const std::string& tag) {
    std::ifstream in(std::string(MASCOT_CHARACTERS_DIR) + "/" + tag + ".kq", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const std::optional<std::string_view> text = MascotData(bytes).AboutText();
    return text ? std::string(*text) : std::string();
}

class QtDialogTextFitTest : public testing::Test {
protected:
    QtDialogTextFitTest() { test::TestApp(); }

    SimClock clock;
    SimDesktop desktop{clock};
    QtUi ui;
};

TEST_F(QtDialogTextFitTest, EveryTextOfTheSettingsDialogFits) {
    CSettingsDlg dlg(ui, desktop, "Desktop Mascot");
    int measured = 0;
    test::RunDialogWith(ui, dlg, [&](QtDialog& d) {
        measured = ExpectEveryTextFits(d);
        EXPECT_TRUE(d.grab().save("linux-dialog-settings-fit.png"));
    });
    // OK, Cancel, two group boxes, three radio buttons, five statics and the two check boxes.
    EXPECT_EQ(measured, 14);
}

TEST_F(QtDialogTextFitTest, EveryTextOfTheAboutBoxFitsWithEachCharactersText) {
    for (const char* tag : {"neko", "suzume", "demo"}) {
        SCOPED_TRACE(tag);
        CAboutDlg dlg(ui, desktop);
        dlg.m_strText = AboutTextOf(tag);
        ASSERT_FALSE(dlg.m_strText.empty()) << "no about text in the " << tag << " container";
        int measured = 0;
        test::RunDialogWith(ui, dlg, [&](QtDialog& d) {
            measured = ExpectEveryTextFits(d);
            EXPECT_TRUE(d.grab().save(QString("linux-dialog-about-%1.png").arg(tag)));
        });
        // The title line, the rights notice, the OK button and the about text.
        EXPECT_EQ(measured, 4);
    }
}

}  // namespace
}  // namespace mascot
