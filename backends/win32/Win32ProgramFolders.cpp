#include "backends/win32/Win32ProgramFolders.h"

#include "backends/win32/Win32Api.h"
#include "backends/win32/WideText.h"

#include <shlobj.h>

namespace mascot {
namespace {

bool IsFile(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Whether a file can be made in the folder, found by making one: a folder's read-only attribute
// means nothing for the files in it, and its access list is what decides (Program Files denies
// a user who is not elevated), so only trying tells.
bool CanCreateFileIn(const std::wstring& folder) {
    const std::wstring probe = folder + L"mascot-write-test-" + std::to_wstring(::GetCurrentProcessId()) + L".tmp";
    const HANDLE file = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(file);
    return true;
}

std::string UserFolder() {
    wchar_t appData[MAX_PATH] = {};
    if (::SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, appData) != S_OK)
        return "";
    const std::wstring folder = std::wstring(appData) + L"\\mascot";
    if (!::CreateDirectoryW(folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        return "";
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return "";
    return win32::WideToUtf8(folder) + "\\";
}

}  // namespace

ProgramFolders ResolveWin32ProgramFolders(const std::string& executablePath) {
    FolderQuestions ask;
    ask.installedData = [](const std::string& exeDir) -> std::string {
        return IsFile(win32::Utf8ToWide(exeDir + kWin32Uninstaller)) ? exeDir : "";
    };
    ask.writable = [](const std::string& exeDir) { return CanCreateFileIn(win32::Utf8ToWide(exeDir)); };
    ask.userFolder = UserFolder;
    return ChooseProgramFolders(executablePath, "\\:", ask);
}

}  // namespace mascot
