/*
 * Holds the user's settings for one run on top of a SettingsStore. Load reads every key once into
 * members, the program reads and changes them through the AppSettings methods, and Save writes
 * them back. Position and pattern are held twice: the optionals keep what the store had, and the
 * saved pair starts from them and is replaced by HandBack.
 */
#include "app/SavedSettings.h"

#include <utility>

#include "app/SettingsStore.h"

namespace mascot {

void SavedSettings::Load() {
    m_user.m_bAutoAnimation = m_store.ReadSettingInt("AutoAnimation", 1);
    m_user.m_bTopMost = m_store.ReadSettingInt("TopMost", 0);
    m_user.m_bUseSound = m_store.ReadSettingInt("UseSound", 0);
    m_storedPosition = m_store.ReadSetting("Position");
    m_storedPattern = m_store.ReadSetting("Pattern");
    // A missing "Position" gives 90 and a missing "Pattern" gives 0, while StoredPosition and
    // StoredPattern still report that they were absent.
    m_nSavedPosition = m_storedPosition.value_or(90);
    m_nSavedPattern = m_storedPattern.value_or(0);
    m_user.m_nFixed = m_store.ReadSettingInt("Fixed", 0);
    m_user.m_nScale = m_store.ReadSettingInt("Scale", 0);
}

Result<Done, SettingsFault> SavedSettings::Save() {
    const std::pair<const char*, int32_t> settings[] = {{"TopMost", m_user.m_bTopMost},
                                                        {"Position", m_nSavedPosition},
                                                        {"Pattern", m_nSavedPattern},
                                                        {"Fixed", m_user.m_nFixed},
                                                        {"UseSound", m_user.m_bUseSound},
                                                        {"Scale", m_user.m_nScale}};
    Result<Done, SettingsFault> saved = Done{};
    for (const auto& [key, value] : settings) {
        auto written = m_store.WriteSettingInt(key, value);
        // Only the first failure is kept: once saved holds an error it is not replaced, and the
        // later writes still run.
        if (saved && !written)
            saved = std::move(written);
    }
    return saved;
}

void SavedSettings::HandBack(int32_t position, int32_t pattern) {
    m_nSavedPosition = position;
    m_nSavedPattern = pattern;
}

}  // namespace mascot
