// The application's side of loading the mascot data, as the mascot window does while it is
// created: the order of the sources, the system's messages for a data file the loader turns
// down, the question for a doubtful one, and the open-file dialog.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "data/DataLoader.h"

namespace mascot {

class FileSystem;
class Resources;
class Ui;

// The data file name the program starts with.
inline constexpr std::string_view kInitialDataFileName = "xxx.xx";

// The build-time choice of where the data comes from; every character build embeds it.
enum class DataSourceKind { Embedded, File };

// The application object's part of loading; the application owns it, the loader updates it.
struct DataFileState {
    std::string m_strDataFile{kInitialDataFileName};
    // Whether a data file name is known: set at start-up because the initial name is not empty.
    int32_t m_bDataNamed = 1;
    // The title copy: the build's display name until data is loaded, then the table's title.
    std::string m_strTitle;
};

// What the mascot window does around a load.
struct DataLoaderHooks {
    // At the start of every file load: kill the script timer when it is armed, clear the flag.
    std::function<void()> stopScriptTimer;
    // After every successful load: start pattern 0 from its first byte; after a file load also
    // forget the click handler (-1).
    std::function<void(DataSourceKind)> dataLoaded;
};

class AppDataLoader {
public:
    // `caption` is the application title, the caption of every message box.
    AppDataLoader(Ui& ui, FileSystem& files, Resources& resources, DataFileState& state, std::string caption,
                  DataLoaderHooks hooks = {});

    // The embedded resource; false without a message when the loader turns it down.
    bool LoadEmbeddedData();
    // Reads and checks a data file; shows its message and returns false when it is not taken.
    bool LoadDataFile(const std::string& path);
    // The open-file dialog, then LoadDataFile on the chosen path. False when cancelled (without
    // a message) or when the load fails (the dialog is not shown again).
    bool ChooseDataFile();
    // The order the window's creation follows; on success the title copy is the table's title.
    bool LoadForCreation(DataSourceKind kind);

    const DataSource& Source() const { return m_loader.Source(); }
    const MascotData& Data() const { return m_loader.Data(); }

private:
    bool Reject(std::string_view message);
    bool Accepts(FileVerdict verdict);
    void TakeTitle();

    Ui& m_ui;
    DataFileState& m_state;
    std::string m_caption;
    DataLoaderHooks m_hooks;
    DataLoader m_loader;
};

}  // namespace mascot
