// The application's settings as the mascot's parts see them: what the settings dialog shows and
// changes, and the position and pattern the mascot starts with and hands back at its close. The
// application holds them for the whole run (see SavedSettings); the parts read and change them
// through this interface only, so none of them knows when or where they are stored.
#pragma once

#include <cstdint>
#include <optional>

namespace mascot {

// The five settings the settings dialog edits, as the settings file holds them: 0 or 1 for the
// switches, a TrackMode value for "Fixed". A value written by hand that is neither is kept as it
// is until a confirmed dialog replaces it.
struct UserSettings {
    // "AutoAnimation": off makes IfAutoOff jump; changed for the current run only.
    int32_t m_bAutoAnimation = 1;
    // "TopMost": every tracking pass re-asserts the topmost placement.
    int32_t m_bTopMost = 0;
    // "Fixed": which windows carry the mascot (see TrackModeOf).
    int32_t m_nFixed = 0;
    // "UseSound": 0 mutes the sound player.
    int32_t m_bUseSound = 0;
    // "Scale": 1 to 4 draw the mascot that many times as large; 0 follows the screen's own
    // scale factor (see ChooseScale). Taken at start-up.
    int32_t m_nScale = 0;

    bool operator==(const UserSettings&) const = default;
};

class AppSettings {
public:
    virtual ~AppSettings() = default;

    virtual UserSettings User() const = 0;
    // The settings dialog was confirmed: `settings` hold from now on.
    virtual void SetUser(const UserSettings& settings) = 0;

    // "Position" and "Pattern" as the settings file held them at start-up; nothing when absent,
    // and the window then starts from the pattern table's defaults.
    virtual std::optional<int32_t> StoredPosition() const = 0;
    virtual std::optional<int32_t> StoredPattern() const = 0;
    // The window's position percentage and pattern selection, handed back as it closes: they are
    // what the exit saves.
    virtual void HandBack(int32_t position, int32_t pattern) = 0;
};

}  // namespace mascot
