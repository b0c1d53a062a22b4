// The mascot windows' side of the registry of running mascots (ipc/RegistryClient.h): each window
// listens on its socket while it lives and turns what other processes send into its handler's
// calls, as the X11 backend turns client messages into them. A line is at most 64 bytes and must
// come within a second; anything else closes the connection.
#pragma once

#include <QObject>
#include <map>
#include <memory>
#include <string>

class QSocketNotifier;

namespace mascot {

class WaylandMascotWindow;

class MascotRegistry final : public QObject {
public:
    MascotRegistry() = default;
    ~MascotRegistry() override;

    // Publishes `window` as "<pid>-<index>.sock"; false when the socket cannot be made.
    bool Publish(WaylandMascotWindow& window, uint32_t index);
    void Withdraw(WaylandMascotWindow& window);

private:
    struct Listener {
        int fd = -1;
        std::string path;
        std::unique_ptr<QSocketNotifier> notifier;
    };
    void Accept(WaylandMascotWindow* window, int listenFd);
    void Serve(WaylandMascotWindow* window, int fd);

    std::map<WaylandMascotWindow*, Listener> m_listeners;
};

}  // namespace mascot
