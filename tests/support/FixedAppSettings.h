// Application settings a test sets by hand: what the mascot's parts read through AppSettings,
// with nothing stored behind them.
#pragma once

#include <optional>

#include "app/AppSettings.h"

namespace mascot::test {

class FixedAppSettings final : public AppSettings {
public:
    UserSettings user;

    UserSettings User() const override { return user; }
    void SetUser(const UserSettings& settings) override { user = settings; }
    std::optional<int32_t> StoredPosition() const override { return std::nullopt; }
    std::optional<int32_t> StoredPattern() const override { return std::nullopt; }
    void HandBack(int32_t, int32_t) override {}
};

}  // namespace mascot::test
