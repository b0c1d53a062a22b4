/*
 * Keeps integer settings in one section of a profile file in the program directory, read and
 * written through the file system port. OpenSettingsStore has to run first: until it forms a path,
 * ReadSetting gives nothing and WriteSettingInt fails with NoFile. Reads parse the section through
 * Section, which shares its held copy with a ReadScope, and a write drops that copy before it
 * updates the file.
 */
#include "app/SettingsStore.h"

#include "data/ProfileText.h"
#include "ports/FileSystem.h"

namespace mascot {

SettingsStore::SettingsStore(FileSystem& files, std::string characterTag)
    : m_files(files), m_section(kSettingsSectionPrefix + std::move(characterTag)) {}

Result<Done, SettingsFault> SettingsStore::OpenSettingsStore(const std::optional<std::string>& programDir) {
    if (!programDir || programDir->empty()) {
        m_path.reset();
        return SettingsFault::NoFile;
    }
    m_path = *programDir + kSettingsFileName;
    return Done{};
}

// The outer optional says whether a read was made, the inner one whether the file gave bytes.
// Outside a ReadScope the file is read again on every call; inside one an unreadable file still
// fills the outer optional, so it is not retried.
const ProfileSection* SettingsStore::Section() {
    if (!m_holding || !m_held) {
        const auto bytes = m_files.ReadFile(*m_path);
        m_held.emplace();
        if (bytes)
            m_held->emplace(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                            m_section);
    }
    return *m_held ? &**m_held : nullptr;
}

std::optional<int32_t> SettingsStore::ReadSetting(const std::string& key) {
    if (!m_path)
        return std::nullopt;
    const ProfileSection* section = Section();
    if (!section)
        return std::nullopt;
    const auto value = section->Lookup(key);
    // A key present with an empty value counts as missing, so ReadSettingInt gives its default.
    if (!value || value->empty())
        return std::nullopt;
    return ProfileParseInt(*value);
}

Result<Done, SettingsFault> SettingsStore::WriteSettingInt(const std::string& key, int32_t value) {
    if (!m_path)
        return SettingsFault::NoFile;
    // Dropping the copy first lets a later read in the same ReadScope see the new value rather
    // than the section as it was.
    m_held.reset();
    const std::string text = std::to_string(value);
    // The edit is handed the file's current text, or nothing when there is no file, and returns
    // the whole new text.
    const bool written = m_files.UpdateFile(*m_path, [&](const std::optional<std::string>& current) {
        return std::optional<std::string>(ProfileWrite(current, m_section, key, text));
    });
    if (!written)
        return SettingsFault::WriteFailed;
    return Done{};
}

}  // namespace mascot
