// Message boxes, the program's dialogs and the open-file dialog, owned by the mascot window so
// that it gets no mouse input while they are open and takes them with it when it is destroyed.
#pragma once

#include "ports/Ui.h"
#include "backends/win32/Win32Api.h"

namespace mascot {

class Win32Desktop;

class Win32Ui final : public Ui {
public:
    Win32Ui(HINSTANCE instance, Win32Desktop& desktop) : m_instance(instance), m_desktop(desktop) {}

    MessageBoxResult MessageBox(const std::string& text, const std::string& caption,
                                MessageBoxButtons buttons, MessageBoxIcon icon) override;
    int RunDialog(DialogModel& model) override;
    std::optional<std::string> ChooseOpenFile(const OpenFileRequest& request) override;

private:
    HINSTANCE m_instance;
    Win32Desktop& m_desktop;
};

}  // namespace mascot
