/*
 * Records each launch and profile write in the shared event log at the clock's elapsed time, and
 * keeps profile values under case-folded keys.
 */
#include "backends/sim/SimServices.h"

#include <algorithm>

#include "backends/sim/SimClock.h"
#include "backends/sim/SimLog.h"

namespace mascot {
namespace {

// Lowers only the ASCII letters A to Z; every other byte passes unchanged.
std::string Folded(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

}  // namespace

bool SimLauncher::Launch(const std::string& commandLine) {
    m_launched.push_back(commandLine);
    m_log.Add({m_clock.Elapsed(), SimEvent::Kind::Launch, WindowId(), 0, 0, commandLine});
    return true;
}

bool SimProfileFile::WriteInt(const std::string& section, const std::string& key, int32_t value) {
    // Only the map key is folded, while the log keeps section and key as given: WriteInt("Cfg",
    // "X", 5) then Value("cfg", "x") gives 5.
    m_values[{Folded(section), Folded(key)}] = value;
    m_log.Add({m_clock.Elapsed(), SimEvent::Kind::Profile, WindowId(), value, 0, section + "\n" + key});
    return true;
}

std::optional<int32_t> SimProfileFile::Value(const std::string& section, const std::string& key) const {
    const auto it = m_values.find({Folded(section), Folded(key)});
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

}  // namespace mascot
