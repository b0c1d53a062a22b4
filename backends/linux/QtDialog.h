// A modal dialog built at run time from a dialog template (res/DialogTemplates.h): the controls
// where the template puts them, in the template's dialog font, reporting to the core's model
// what the user does, as the sim's dialogs report it.
#pragma once

#include <QDialog>
#include <QFont>
#include <QPoint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ports/Dialog.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;

namespace mascot {

// Dialog units to pixels: a horizontal unit is a quarter of the font's average character width,
// a vertical one an eighth of its height, each coordinate rounded on its own.
struct DialogUnits {
    int baseX = 0;  // average character width, in pixels
    int baseY = 0;  // character height, in pixels

    static DialogUnits ForFont(const QFont& font);
    int X(int units) const;
    int Y(int units) const;
    QRect ToPixels(const Rect& units) const;
};

// The font of a template: its face (Shift-JIS) mapped to an installed Japanese font, at its
// size in points on the primary screen.
QFont DialogFont(const DialogTemplate& dialog);

class QtDialog final : public QDialog, public DialogControls {
public:
    explicit QtDialog(DialogModel& model);
    ~QtDialog() override;

    // Lets the model fill the controls, shows the dialog centred on the work area of the screen
    // that holds `anchor` (the mouse when there is none), and runs it until the model ends it.
    // The result the model gave, or kIdCancel when the dialog was ended from outside (the program
    // leaving its event loops).
    int Run(std::optional<QPoint> anchor = std::nullopt);

    // The widget of a control, found by its id; null for none.
    QWidget* Control(int id) const;
    // Every control's widget, in template order.
    const std::vector<QWidget*>& Widgets() const { return m_widgets; }
    const DialogUnits& Units() const { return m_units; }

    // DialogControls
    std::string GetText(int id) override;
    void SetText(int id, const std::string& text) override;
    int GetCheck(int id) override;
    void SetCheck(int id, int state) override;
    void SelectText(int id) override;
    void TrackbarSetRange(int id, int min, int max, bool redraw) override;
    void TrackbarSetTicFreq(int id, int frequency) override;
    void TrackbarSetPageSize(int id, int size) override;
    void TrackbarSetLineSize(int id, int size) override;
    void TrackbarSetPos(int id, int pos, bool redraw) override;
    int TrackbarGetPos(int id) override;
    WindowId DialogWindow() override;
    void EndDialog(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void accept() override;

private:
    void Build();
    QWidget* MakeControl(const ControlTemplate& control, QButtonGroup*& radioGroup);
    QWidget* MakeStatic(const ControlTemplate& control);
    QWidget* MakeGroupBox(const ControlTemplate& control, size_t index);
    QWidget* MakeIcon(const ControlTemplate& control);
    void SetTabOrder();
    void FocusFirstTabStop();
    void FocusNextTabStopAfter(size_t index);
    void CenterOnWorkArea(std::optional<QPoint> anchor);
    void Command(int id, int notifyCode);
    void Scroll(int id, int code, int thumbPos);

    DialogModel& m_model;
    const DialogTemplate& m_template;
    DialogUnits m_units;
    std::map<int, QWidget*> m_controls;
    std::map<int, std::string> m_staticTexts;  // statics and group boxes keep their bytes
    std::map<int, QButtonGroup*> m_radioGroups;
    std::vector<QWidget*> m_widgets;  // in template order
    bool m_ended = false;
    int m_result = kIdCancel;
};

}  // namespace mascot
