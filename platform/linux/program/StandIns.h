// TEMPORARY stand-ins for the services another branch builds (audio, text, dialogs, clock,
// profile file, program path). They keep the program running until the real ones land and are
// not part of the finished program: no sound, no script text, dialogs answered with Cancel.
#pragma once

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <memory>

#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/ProfileFile.h"
#include "platform/ProgramInfo.h"
#include "platform/TextRenderer.h"
#include "platform/Ui.h"

namespace mascot::standin {

// Each play call reports failure and nothing sounds; Stop has nothing to stop.
class Audio final : public mascot::Audio {
public:
    bool PlayMemory(std::span<const uint8_t>, bool) override { return false; }
    bool PlayFileNoStop(const std::string&) override { return false; }
    void Stop() override {}
};

class Text final : public TextRenderer {
public:
    // A plain Font object is returned, so the result is never null as TextRenderer requires, and
    // DrawText leaves the surface untouched.
    std::unique_ptr<Font> CreateFont(const FontSpec&) override { return std::make_unique<Font>(); }
    void DrawText(Surface&, const Font*, Point, const std::string&) override {}
};

class Dialogs final : public Ui {
public:
    // Answers Ok whatever buttons were asked for, so a yes/no question gets neither Yes nor No.
    MessageBoxResult MessageBox(const std::string&, const std::string&, MessageBoxButtons,
                                MessageBoxIcon) override {
        return MessageBoxResult::Ok;
    }
    // Returns 2, the value of kIdCancel, without calling the model, so every dialog ends as if the
    // user cancelled it.
    int RunDialog(DialogModel&) override { return 2; }
    // Nothing is returned, as when the user cancels the open-file dialog.
    std::optional<std::string> ChooseOpenFile(const OpenFileRequest&) override { return std::nullopt; }
};

class SteadyClock final : public Clock {
public:
    uint32_t TickCount() override {
        // The steady clock's milliseconds are cut to 32 bits, so the count wraps as Clock allows.
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
        return static_cast<uint32_t>(ms.count());
    }
    LocalTime Now() override {
        const std::time_t t = std::time(nullptr);
        std::tm tm{};
        // tm_year counts from 1900 and tm_mon from 0, hence the additions; tm_mon 0 gives month 1.
        // Milliseconds stay 0 because time() gives whole seconds.
        localtime_r(&t, &tm);
        return LocalTime{static_cast<uint16_t>(tm.tm_year + 1900), static_cast<uint16_t>(tm.tm_mon + 1),
                         static_cast<uint16_t>(tm.tm_wday),        static_cast<uint16_t>(tm.tm_mday),
                         static_cast<uint16_t>(tm.tm_hour),        static_cast<uint16_t>(tm.tm_min),
                         static_cast<uint16_t>(tm.tm_sec),         0};
    }
};

class Profile final : public ProfileFile {
public:
    // Nothing is written and false is returned.
    bool WriteInt(const std::string&, const std::string&, int32_t) override { return false; }
};

class Program final : public ProgramInfo {
public:
    std::string ExecutablePath() override {
        char buf[4096];
        // readlink does not add a terminator, so one byte is kept spare and n serves as the
        // length. A failed call yields an empty path.
        const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
        return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
    }
    std::string PathSeparators() override { return "/"; }
};

}  // namespace mascot::standin
