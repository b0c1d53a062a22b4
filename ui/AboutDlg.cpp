/*
 * Runs the About box as a dialog model. DoModal hands the object to the Ui, which calls back
 * OnInitDialog to write m_strText into the box's static and OnCommand for button clicks. OK raises
 * the visible window below the box, reads the text back and ends with kIdOk. Cancel ends with
 * kIdCancel without raising anything, and horizontal scrolls are ignored.
 */
#include "ui/AboutDlg.h"

#include "ports/Ui.h"
#include "res/DialogTemplates.h"
#include "ui/DialogFramework.h"

namespace mascot {

CAboutDlg::CAboutDlg(Ui& ui, Desktop& desktop) : m_ui(ui), m_desktop(desktop) {}

int CAboutDlg::DoModal() {
    return m_ui.RunDialog(*this);
}

const DialogTemplate& CAboutDlg::Template() const {
    return AboutDialogTemplate();
}

void CAboutDlg::DoDataExchange(DialogControls& controls, bool save) {
    // A text exchange cannot fail, so the message box's caption is never used.
    DataExchange dx(controls, Template(), save, m_ui, {});
    dx.Text(kIdcAboutText, m_strText);
}

bool CAboutDlg::OnInitDialog(DialogControls& controls) {
    DoDataExchange(controls, false);
    return true;
}

void CAboutDlg::OnCommand(DialogControls& controls, int id, int notifyCode) {
    if (notifyCode != kBnClicked)
        return;
    if (id == kIdOk)
        OnOK(controls);
    else if (id == kIdCancel)
        controls.EndDialog(kIdCancel);
}

void CAboutDlg::OnHScroll(DialogControls&, int, int, int) {}

void CAboutDlg::OnOK(DialogControls& controls) {
    // The window below is found from the dialog's own window, so this step runs before EndDialog.
    RaiseNextVisibleWindow(m_desktop, controls.DialogWindow());
    DoDataExchange(controls, true);
    controls.EndDialog(kIdOk);
}

}  // namespace mascot
