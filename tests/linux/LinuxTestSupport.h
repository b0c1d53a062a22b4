// What the Linux backend's tests share: one Qt application on the offscreen platform, created on
// first use, and a wait that keeps the event loop turning.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace mascot::test {

// The application every Qt test runs in: offscreen, so no test needs an X server, with a private
// runtime folder as Qt expects one. It lives until the process ends.
inline QApplication& TestApp() {
    static QApplication* app = [] {
        // Offscreen unless a person asks to watch on a display (MASCOT_TEST_QPA=xcb).
        const char* chosen = std::getenv("MASCOT_TEST_QPA");
        ::setenv("QT_QPA_PLATFORM", chosen && chosen[0] ? chosen : "offscreen", 1);
        static std::string runtime = (std::filesystem::temp_directory_path() / "mascot-qt-XXXXXX").string();
        if (::mkdtemp(runtime.data())) {
            ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            std::atexit([] { std::filesystem::remove_all(runtime); });
        }
        static int argc = 1;
        static char name[] = "mascot_linux_tests";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *app;
}

// Turns the event loop until `done` holds or `ms` have passed; whether it held.
template <typename Done>
bool WaitUntil(Done done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

// Sets or clears an environment variable for one test and puts it back afterwards.
class EnvScope {
public:
    EnvScope(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~EnvScope() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

}  // namespace mascot::test
