// The application's settings for one run: read from the settings store at start-up, held while
// the mascot runs, written back at exit.
#pragma once

#include <cstdint>
#include <optional>

#include "app/AppSettings.h"
#include "app/SettingsStore.h"

namespace mascot {

class SavedSettings final : public AppSettings {
public:
    // The store must outlive this object; nothing is read before Load.
    explicit SavedSettings(SettingsStore& store) : m_store(store) {}

    // Reads "AutoAnimation", "TopMost", "UseSound", "Position", "Pattern", "Fixed" and "Scale", in
    // that order, each with its start-up default (1, 0, 0, 90, 0, 0, 0).
    void Load();
    // Writes "TopMost", "Position", "Pattern", "Fixed", "UseSound" and "Scale", in that order, and never
    // "AutoAnimation", whose change lasts for the run only. Position and pattern are those handed
    // back, or the ones read when the window never handed any back. A failed write does not
    // stop the others; the result is the first failure.
    Result<Done, SettingsFault> Save();

    UserSettings User() const override { return m_user; }
    void SetUser(const UserSettings& settings) override { m_user = settings; }
    std::optional<int32_t> StoredPosition() const override { return m_storedPosition; }
    std::optional<int32_t> StoredPattern() const override { return m_storedPattern; }
    void HandBack(int32_t position, int32_t pattern) override;

    // What Save writes as "Position" and "Pattern".
    int32_t SavedPosition() const { return m_nSavedPosition; }
    int32_t SavedPattern() const { return m_nSavedPattern; }

private:
    SettingsStore& m_store;
    UserSettings m_user;
    std::optional<int32_t> m_storedPosition;
    std::optional<int32_t> m_storedPattern;
    int32_t m_nSavedPosition = 90;
    int32_t m_nSavedPattern = 0;
};

}  // namespace mascot
