/*
 * Carries the Ui port's requests to the Win32 message box, the program's model-driven dialogs and
 * the open-file dialog, each owned by the desktop's main window. Text from the core passes through
 * win32::SjisToWide on the way in, and a chosen path comes back through win32::WideToUtf8.
 */
#include "backends/win32/Win32Ui.h"

#include <vector>

#include "backends/win32/WideText.h"
#include "backends/win32/Win32Api.h"
#include "backends/win32/Win32Desktop.h"
#include "backends/win32/Win32Dialog.h"

namespace mascot {
namespace {

// None, and any value the switch does not list, give 0, which adds no icon style to the box type.
UINT IconFlag(MessageBoxIcon icon) {
    switch (icon) {
        case MessageBoxIcon::Exclamation:
            return MB_ICONEXCLAMATION;
        case MessageBoxIcon::Information:
            return MB_ICONINFORMATION;
        case MessageBoxIcon::None:
            break;
    }
    return 0;
}

// "description|pattern|...|" as the system wants it: each part ends with a zero, the list with
// one more.
std::wstring FilterList(const std::string& filter) {
    // "Text|*.txt" becomes "Text\0*.txt\0\0", so the list ends with an empty part even when the
    // input has no trailing bar.
    std::wstring list = win32::SjisToWide(filter);
    for (wchar_t& c : list)
        if (c == L'|')
            c = L'\0';
    list.push_back(L'\0');
    list.push_back(L'\0');
    return list;
}

}  // namespace

MessageBoxResult Win32Ui::MessageBox(const std::string& text, const std::string& caption,
                                     MessageBoxButtons buttons, MessageBoxIcon icon) {
    const UINT type = (buttons == MessageBoxButtons::YesNo ? MB_YESNO : MB_OK) | IconFlag(icon);
    switch (::MessageBoxW(m_desktop.MainWindow(), win32::SjisToWide(text).c_str(),
                          win32::SjisToWide(caption).c_str(), type)) {
        case IDOK:
            return MessageBoxResult::Ok;
        case IDYES:
            return MessageBoxResult::Yes;
        case IDNO:
            return MessageBoxResult::No;
        // Any other result is reported as Cancel, including 0, which MessageBoxW returns when the
        // box could not be shown.
        default:
            return MessageBoxResult::Cancel;
    }
}

int Win32Ui::RunDialog(DialogModel& model) {
    return win32::RunModelDialog(m_instance, m_desktop.MainWindow(), model);
}

std::optional<std::string> Win32Ui::ChooseOpenFile(const OpenFileRequest& request) {
    const std::wstring filter = FilterList(request.filter);
    const std::wstring title = win32::SjisToWide(request.title);
    const std::wstring defaultExt = win32::SjisToWide(request.defaultExt);
    // The same buffer carries the initial name in and the chosen path out; nMaxFile tells the
    // dialog its size.
    std::vector<wchar_t> file(32768, L'\0');
    // Cut to one less than the buffer, so the last element stays zero and the name stays
    // terminated.
    const std::wstring initial = win32::SjisToWide(request.initialName).substr(0, file.size() - 1);
    std::copy(initial.begin(), initial.end(), file.begin());

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = m_desktop.MainWindow();
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    ofn.lpstrDefExt = defaultExt.empty() ? nullptr : defaultExt.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | (request.fileMustExist ? OFN_FILEMUSTEXIST : 0) |
                (request.hideReadOnly ? OFN_HIDEREADONLY : 0);
    // A cancelled dialog and a failed one both give no path.
    if (!::GetOpenFileNameW(&ofn))
        return std::nullopt;
    // Paths are UTF-8 in this backend.
    return win32::WideToUtf8(file.data());
}

}  // namespace mascot
