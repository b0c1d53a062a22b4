// Driving the Qt dialogs as a user would, and a model that writes down every notice it gets
// together with what the dialog's controls showed at that moment.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ports/Dialog.h"
#include "backends/linux/QtDialog.h"
#include "backends/linux/QtTrackbar.h"
#include "backends/linux/QtUi.h"

namespace mascot::test {

// The dialog (or message box) on top of the modal stack, once it is shown.
template <typename T>
T* OpenModal() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = dynamic_cast<T*>(widget);
            found && found->isVisible() && widget == QApplication::activeModalWidget())
            return found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = dynamic_cast<T*>(widget); found && found->isVisible())
            return found;
    return nullptr;
}

// Runs the dialog of `model` through `ui`, doing `act` on it once it is shown; a dialog still
// open afterwards gets Esc, and if it stays open the test fails and it is ended from outside.
inline int RunDialogWith(Ui& ui, DialogModel& model, const std::function<void(QtDialog&)>& act) {
    QTimer::singleShot(0, [&] {
        QtDialog* dialog = OpenModal<QtDialog>();
        if (!dialog) {
            ADD_FAILURE() << "no dialog opened";
            return;
        }
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog, 2000))
            ADD_FAILURE() << "the dialog did not become the active window";
        act(*dialog);
        if (dialog->isVisible())
            QTest::keyClick(dialog, Qt::Key_Escape);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "Esc did not close the dialog";
            dialog->EndDialog(kIdCancel);
        }
    });
    return ui.RunDialog(model);
}

// Answers the next message box with `key` as soon as it shows (it is looked for every 10 ms for
// five seconds); the box's text is kept.
inline void AnswerNextMessageBox(Qt::Key key, std::string* text = nullptr) {
    auto* poll = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, key, text] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->inherits("QMessageBox") || !box->isVisible()) {
            if (++*tries > 500) {
                ADD_FAILURE() << "no message box opened";
                poll->deleteLater();
                poll->stop();
            }
            return;
        }
        poll->stop();
        poll->deleteLater();
        if (text)
            *text = box->property("text").toString().toStdString();
        QTest::keyClick(box, key);
    });
    poll->start(10);
}

inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Drags the thumb of a trackbar to where `pos` puts it, in one move.
inline void DragThumb(QtTrackbar& trackbar, int pos) {
    const QPoint from = trackbar.ThumbRect().center();
    const int was = trackbar.value();
    trackbar.blockSignals(true);
    trackbar.setValue(pos);
    const QPoint to = trackbar.ThumbRect().center();
    trackbar.setValue(was);
    trackbar.blockSignals(false);
    SendMouse(&trackbar, QEvent::MouseButtonPress, from, Qt::LeftButton);
    SendMouse(&trackbar, QEvent::MouseMove, to, Qt::LeftButton);
    SendMouse(&trackbar, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// A click where a user aims: the middle of a button, the box of a check box or radio button.
inline void ClickControl(QWidget* widget) {
    const bool box = widget->inherits("QCheckBox") || widget->inherits("QRadioButton");
    QTest::mouseClick(widget, Qt::LeftButton, {},
                      box ? QPoint(6, widget->height() / 2) : widget->rect().center());
}

// Every notice a dialog sends, with the state of the controls the template names when it came.
class RecordingModel final : public DialogModel {
public:
    RecordingModel(const DialogTemplate& dialog, int thumb) : m_template(dialog), m_thumb(thumb) {}

    std::vector<std::string> notes;

    const DialogTemplate& Template() const override { return m_template; }
    bool OnInitDialog(DialogControls& controls) override {
        controls.SetText(1002, std::to_string(m_thumb));
        controls.TrackbarSetRange(1001, 0, 100, false);
        controls.TrackbarSetPageSize(1001, 10);
        controls.TrackbarSetLineSize(1001, 1);
        controls.TrackbarSetPos(1001, m_thumb, true);
        return true;
    }
    void OnCommand(DialogControls& controls, int id, int notifyCode) override {
        notes.push_back("command " + std::to_string(id) + " " + std::to_string(notifyCode) + State(controls));
        if (notifyCode == kBnClicked && (id == kIdOk || id == kIdCancel))
            controls.EndDialog(id);
    }
    void OnHScroll(DialogControls& controls, int code, int thumbPos, int controlId) override {
        notes.push_back("scroll " + std::to_string(controlId) + " code " + std::to_string(code) + " thumb " +
                        std::to_string(thumbPos) + State(controls));
    }

private:
    std::string State(DialogControls& controls) const {
        std::ostringstream out;
        for (const ControlTemplate& control : m_template.controls) {
            if (control.kind == ControlKind::AutoCheckBox || control.kind == ControlKind::AutoRadioButton)
                out << " " << control.id << "=" << controls.GetCheck(control.id);
            if (control.kind == ControlKind::Edit)
                out << " " << control.id << "='" << controls.GetText(control.id) << "'";
            if (control.kind == ControlKind::Trackbar)
                out << " " << control.id << "@" << controls.TrackbarGetPos(control.id);
        }
        return out.str();
    }

    const DialogTemplate& m_template;
    int m_thumb;
};

}  // namespace mascot::test
