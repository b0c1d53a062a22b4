// The program's persistent settings: integers in "savedata.dat" in the program directory, one
// section per character build ("Mascot-" and the build's character tag), so that several
// characters installed in one directory share the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/ProfileText.h"
#include "data/Result.h"

namespace mascot {

class FileSystem;

inline constexpr const char* kSettingsFileName = "savedata.dat";
inline constexpr const char* kSettingsSectionPrefix = "Mascot-";

// Why the store could not keep a setting.
enum class SettingsFault : uint8_t {
    NoFile,       // no program directory, so no file to keep settings in
    WriteFailed,  // the file could not be locked, read or replaced
};

class SettingsStore {
public:
    // `characterTag` is the build's upper-case ASCII word (at most 8 characters).
    SettingsStore(FileSystem& files, std::string characterTag);

    // Forms the file's path from the program directory; with an empty (or no) directory no path
    // is formed (NoFile). From then on reads give their defaults and writes do nothing, rather
    // than touching a file in whatever the current directory happens to be.
    Result<Done, SettingsFault> OpenSettingsStore(const std::optional<std::string>& programDir);

    // The key's value in the build's section, or `defaultValue` when the file, the section or
    // the key is missing, the file cannot be read, or the key is present with an empty value.
    // Other texts are parsed as the platform's profile reader does (see ProfileParseInt).
    int32_t ReadSettingInt(const std::string& key, int32_t defaultValue) {
        return ReadSetting(key).value_or(defaultValue);
    }
    // The same, with nothing where ReadSettingInt gives its default.
    std::optional<int32_t> ReadSetting(const std::string& key);

    // Stores `value` as "%d" under the key, creating the file, the section or the key as
    // needed and leaving every other section, key, comment and blank line as it was. Several
    // running mascots share the file, so the write is a locked read-modify-write that replaces
    // the file atomically: no writer loses another's keys and no reader sees half a file.
    Result<Done, SettingsFault> WriteSettingInt(const std::string& key, int32_t value);

    const std::string& Section() const { return m_section; }
    const std::optional<std::string>& Path() const { return m_path; }

    // While one lives, the file is read at most once and every read answers from that copy. A
    // script run holds one: a pattern that reads settings in a loop would otherwise read and
    // parse the whole file on every pass, and the instruction budget bounds the passes, not
    // the time they take. Writes of this store end the copy.
    class ReadScope {
    public:
        explicit ReadScope(SettingsStore& store) : m_store(store) { m_store.m_holding = true; }
        ~ReadScope() {
            m_store.m_holding = false;
            m_store.m_held.reset();
        }
        ReadScope(const ReadScope&) = delete;
        ReadScope& operator=(const ReadScope&) = delete;

    private:
        SettingsStore& m_store;
    };

private:
    // The build's section of the file, read now unless a ReadScope holds a copy; null when the
    // file cannot be read.
    const ProfileSection* Section();

    FileSystem& m_files;
    std::string m_section;
    std::optional<std::string> m_path;
    bool m_holding = false;
    std::optional<std::optional<ProfileSection>> m_held;  // the copy a ReadScope keeps, once read
};

}  // namespace mascot
