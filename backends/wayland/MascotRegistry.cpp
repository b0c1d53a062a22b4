#include "backends/wayland/MascotRegistry.h"

#include <errno.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>
#include <cstring>

#include "backends/wayland/WaylandMascotWindow.h"
#include "backends/ipc/RegistryClient.h"

namespace mascot {
namespace {

constexpr size_t kMaxLine = 64;
constexpr int kLineTimeoutMs = 1000;

// The answer to a question ("list", "shape"); empty for anything else.
std::string Answer(const WaylandMascotWindow& window, const std::string& line) {
    if (line == "list") {
        const Rect r = window.ScreenRect();
        return std::string(window.IsVisible() ? "shown " : "hidden ") + std::to_string(r.left) + " " +
               std::to_string(r.top) + " " + std::to_string(r.Width()) + " " + std::to_string(r.Height()) + "\n";
    }
    if (line == "shape") {
        std::string out;
        for (const Rect& r : window.ShapeRects())
            out += std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.Width()) + " " +
                   std::to_string(r.Height()) + "\n";
        return out;
    }
    return {};
}

// Carries out a message ("track", "command ID", "close"). Its handler may run a nested loop (a
// command that opens a dialog), so the connection must be finished before this is called.
void Deliver(WaylandMascotWindow& window, const std::string& line) {
    if (line == "track") {
        window.DeliverMascotTrack();
    } else if (line.rfind("command ", 0) == 0) {
        char* end = nullptr;
        const unsigned long id = std::strtoul(line.c_str() + 8, &end, 10);
        if (end != line.c_str() + 8 && *end == '\0' && id <= 0xFFFFFFFFul)
            window.DeliverCommand(static_cast<uint32_t>(id));
    } else if (line == "close") {
        window.DeliverClose();
    }
    // Anything else is dropped, as on X11.
}

}  // namespace

MascotRegistry::~MascotRegistry() {
    for (auto& [window, listener] : m_listeners) {
        listener.notifier.reset();
        ::close(listener.fd);
        ::unlink(listener.path.c_str());
    }
}

bool MascotRegistry::Publish(WaylandMascotWindow& window, uint32_t index) {
    const std::string folder = RegistryFolder();
    if (folder.empty())
        return false;
    ::mkdir(folder.c_str(), 0700);
    struct stat info {};
    // A folder someone else made, or one others may enter, is not ours to listen in.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & 0077) != 0)
        return false;
    const std::string path = folder + "/" + std::to_string(::getpid()) + "-" + std::to_string(index) + ".sock";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // A socket left by a process of the same pid that died without cleaning up.
    ::unlink(path.c_str());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return false;
    }
    Listener& listener = m_listeners[&window];
    listener.fd = fd;
    listener.path = path;
    listener.notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    WaylandMascotWindow* target = &window;
    QObject::connect(listener.notifier.get(), &QSocketNotifier::activated, this,
                     [this, target, fd] { Accept(target, fd); });
    return true;
}

void MascotRegistry::Withdraw(WaylandMascotWindow& window) {
    const auto it = m_listeners.find(&window);
    if (it == m_listeners.end())
        return;
    it->second.notifier.reset();
    ::close(it->second.fd);
    ::unlink(it->second.path.c_str());
    m_listeners.erase(it);
}

void MascotRegistry::Accept(WaylandMascotWindow* window, int listenFd) {
    for (;;) {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        Serve(window, fd);
    }
}

void MascotRegistry::Serve(WaylandMascotWindow* window, int fd) {
    // Each connection brings one line; it is read as it comes, never waited for, and the
    // connection ends with the answer or after a second, whichever comes first, once.
    struct Connection {
        int fd = -1;
        bool done = false;
        std::string line;
    };
    auto connection = std::make_shared<Connection>();
    connection->fd = fd;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    auto* timer = new QTimer(notifier);
    const auto finish = [notifier, connection] {
        if (connection->done)
            return;
        connection->done = true;
        notifier->setEnabled(false);
        notifier->deleteLater();
        ::close(connection->fd);
    };
    QObject::connect(timer, &QTimer::timeout, notifier, finish);
    timer->setSingleShot(true);
    timer->start(kLineTimeoutMs);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this, window, connection, finish] {
        if (connection->done)
            return;
        char buffer[kMaxLine];
        const ssize_t n = ::recv(connection->fd, buffer, sizeof(buffer), 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (n > 0)
            connection->line.append(buffer, static_cast<size_t>(n));
        const size_t end = connection->line.find('\n');
        if (end == std::string::npos && n > 0 && connection->line.size() < kMaxLine)
            return;
        // The window may have gone meanwhile: only a published one gets the message. The
        // connection is done with before the message is carried out: a command may open a dialog,
        // whose loop would otherwise read this connection again and carry the command out again.
        const bool whole = end != std::string::npos && end < kMaxLine && m_listeners.count(window);
        const std::string line = whole ? connection->line.substr(0, end) : std::string();
        if (whole) {
            const std::string reply = Answer(*window, line);
            if (!reply.empty()) {
                [[maybe_unused]] ssize_t sent = ::send(connection->fd, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
        }
        finish();
        if (whole && m_listeners.count(window))
            Deliver(*window, line);
    });
}

}  // namespace mascot
