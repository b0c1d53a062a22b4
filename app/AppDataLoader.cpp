/*
 * Wraps DataLoader with the steps the user sees. A file load stops the script timer through its
 * hook, reads the file, and turns the loader's verdict into a message box or a Yes/No question.
 * Only then does it accept the data, mark the name as known and call the dataLoaded hook.
 * ChooseDataFile sends a dialog path down that same route and records the path and title only once
 * the load succeeds. LoadForCreation picks which source to try.
 */
#include "app/AppDataLoader.h"

#include <utility>

#include "ports/Ui.h"
#include "ui/Texts.h"

namespace mascot {

AppDataLoader::AppDataLoader(Ui& ui, FileSystem& files, Resources& resources, DataFileState& state,
                             std::string caption, DataLoaderHooks hooks)
    : m_ui(ui),
      m_state(state),
      m_caption(std::move(caption)),
      m_hooks(std::move(hooks)),
      m_loader(files, resources) {}

bool AppDataLoader::LoadEmbeddedData() {
    if (!m_loader.LoadEmbeddedData())
        return false;
    if (m_hooks.dataLoaded)
        m_hooks.dataLoaded(DataSourceKind::Embedded);
    return true;
}

// Always returns false, so callers can return its result directly as a failed load.
bool AppDataLoader::Reject(std::string_view message) {
    m_ui.MessageBox(std::string(message), m_caption, MessageBoxButtons::Ok, MessageBoxIcon::Exclamation);
    return false;
}

// The message for each verdict; a doubtful file is taken when the user says Yes.
bool AppDataLoader::Accepts(FileVerdict verdict) {
    switch (verdict) {
        case FileVerdict::Empty:
        case FileVerdict::Unusable:
            return Reject(texts::kMsgCorrupted);
        case FileVerdict::NotContainer:
            return Reject(texts::kMsgOldVersion);
        case FileVerdict::TooNew:
            return Reject(texts::kMsgProgramTooOld);
        case FileVerdict::Doubtful:
            return m_ui.MessageBox(std::string(texts::kMsgMayBeCorrupted), m_caption,
                                   MessageBoxButtons::YesNo,
                                   MessageBoxIcon::Exclamation) == MessageBoxResult::Yes;
        case FileVerdict::Ok:
            break;
    }
    return true;
}

bool AppDataLoader::LoadDataFile(const std::string& path) {
    // The timer is stopped before the read, so it stays stopped even when the read or the checks
    // fail.
    if (m_hooks.stopScriptTimer)
        m_hooks.stopScriptTimer();
    const auto verdict = m_loader.ReadDataFile(path);
    // An empty result means the file could not be read at all, which is a different case from a
    // read file that fails its checks.
    if (!verdict)
        return Reject(texts::kMsgCannotRead);
    if (!Accepts(*verdict))
        return false;
    // Reached only for an Ok verdict or a Doubtful one the user answered Yes, so AcceptDataFile is
    // never called for a refused file.
    m_loader.AcceptDataFile();
    m_state.m_bDataNamed = 1;
    if (m_hooks.dataLoaded)
        m_hooks.dataLoaded(DataSourceKind::File);
    return true;
}

bool AppDataLoader::ChooseDataFile() {
    OpenFileRequest request;
    request.title = std::string(texts::kFileDialogTitle);
    request.filter = std::string(texts::kFileDialogFilter);
    request.initialName = std::string(texts::kFileDialogInitialName);
    request.defaultExt = std::string(texts::kFileDialogDefaultExt);
    request.fileMustExist = true;
    request.hideReadOnly = true;
    const std::optional<std::string> path = m_ui.ChooseOpenFile(request);
    if (!path || !LoadDataFile(*path))
        return false;
    // The path is stored only after a successful load, so a cancelled or failed choice keeps the
    // earlier file name.
    m_state.m_strDataFile = *path;
    TakeTitle();
    return true;
}

void AppDataLoader::TakeTitle() {
    // A title without its NUL is not read; the copy keeps what it held.
    if (const auto title = Data().Title())
        m_state.m_strTitle = std::string(*title);
}

bool AppDataLoader::LoadForCreation(DataSourceKind kind) {
    bool loaded = false;
    // With no known name the dialog is the only route. With a name, a failed load of that file
    // falls back to the dialog once.
    if (!m_state.m_bDataNamed)
        loaded = ChooseDataFile();
    else if (kind == DataSourceKind::Embedded)
        loaded = LoadEmbeddedData();
    else
        loaded = LoadDataFile(m_state.m_strDataFile) || ChooseDataFile();
    if (loaded)
        TakeTitle();
    return loaded;
}

}  // namespace mascot
