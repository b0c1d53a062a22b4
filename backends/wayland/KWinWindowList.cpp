#include "backends/wayland/KWinWindowList.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <utility>

#include "backends/linux/dbus/SessionBus.h"

namespace mascot {
namespace {

constexpr char kKWinName[] = "org.kde.KWin";
constexpr char kScriptingPath[] = "/Scripting";
constexpr char kScriptingInterface[] = "org.kde.kwin.Scripting";
constexpr int kCallMs = 2000;
// At exit KWin gets less time: a hung KWin must not hold the mascot up for long.
constexpr int kUnloadMs = 500;
// Request copies that never said they were done (their window was gone, KWin was busy) are
// unloaded once this many are loaded.
constexpr size_t kMaxLoaded = 16;
constexpr char kPrefix[] = "mascot-kwin-";

// ":1.42" as a part of a script's name: "1_42".
std::string NamePart(const std::string& busName) {
    std::string part;
    for (char c : busName.substr(1))
        part += c == '.' ? '_' : c;
    return part;
}

bool WriteFile(const std::string& path, const std::string& text) {
    // A leftover of an earlier process with the same number goes first; a link is never followed.
    ::unlink(path.c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            ::close(fd);
            ::unlink(path.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return ::close(fd) == 0;
}

const std::string* StringArg(const DBusIncoming& message) {
    return message.args.size() == 1 ? std::get_if<std::string>(&message.args[0]) : nullptr;
}

// Unloads the reporting scripts of mascots that were killed before they could (their bus names
// are gone), found by the copies they left in `folder`.
void UnloadLeftovers(SessionBus& bus, const std::string& folder) {
    static const std::regex reporter("mascot-kwin-[0-9]+-([0-9]+)_([0-9]+)\\.js");
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        std::cmatch match;
        if (!std::regex_match(entry->d_name, match, reporter))
            continue;
        if (bus.NameHasOwner(":" + match[1].str() + "." + match[2].str()))
            continue;
        const std::string name(entry->d_name, std::strlen(entry->d_name) - 3);
        std::string error;
        bus.Call(kKWinName, kScriptingPath, kScriptingInterface, "unloadScript", {name}, kUnloadMs, error);
        ::unlink((folder + "/" + entry->d_name).c_str());
    }
    ::closedir(dir);
}

}  // namespace

std::unique_ptr<KWinWindowList> KWinWindowList::Start(std::chrono::milliseconds firstReport, std::string& error) {
    std::unique_ptr<SessionBus> bus = SessionBus::Connect(error);
    if (!bus)
        return nullptr;
    const auto owner = bus->Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                 "GetNameOwner", {std::string(kKWinName)}, kCallMs, error);
    const std::string* ownerName = owner && owner->size() == 1 ? std::get_if<std::string>(&(*owner)[0]) : nullptr;
    if (!ownerName) {
        error = "KWin is not on the session bus (" + (error.empty() ? "no owner of " + std::string(kKWinName) : error) + ")";
        return nullptr;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/') {
        error = "XDG_RUNTIME_DIR is not set: there is no private folder for KWin's script";
        return nullptr;
    }
    UnloadLeftovers(*bus, runtime);
    std::unique_ptr<KWinWindowList> list(new KWinWindowList(std::move(bus), *ownerName, runtime));
    if (!list->LoadScript(list->m_reporter, std::nullopt, error))
        return nullptr;
    // The first report follows at once; the mascot's first pass should see it.
    const auto end = std::chrono::steady_clock::now() + firstReport;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (!list->Drain() || list->m_inbox.Heard() || left.count() <= 0)
            break;
        if (list->m_more)
            continue;
        pollfd fd{list->ChangeFd(), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(left.count()));
    }
    if (!list->m_inbox.Heard()) {
        error = "KWin ran the script but it reported nothing";
        return nullptr;
    }
    return list;
}

bool KWinWindowList::KWinAnswers() {
    // Only a bus the session names or the user's own bus: asking for "the session bus" without
    // either could start one.
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if ((!address || !*address) && (!runtime || ::access((std::string(runtime) + "/bus").c_str(), F_OK) != 0))
        return false;
    std::string error;
    const std::unique_ptr<SessionBus> bus = SessionBus::Connect(error);
    return bus && bus->NameHasOwner(kKWinName);
}

KWinWindowList::KWinWindowList(std::unique_ptr<SessionBus> bus, std::string kwinOwner, std::string folder)
    : m_bus(std::move(bus)), m_kwinOwner(std::move(kwinOwner)), m_folder(std::move(folder)) {
    m_reporter = kPrefix + std::to_string(::getpid()) + "-" + NamePart(m_bus->UniqueName());
}

KWinWindowList::~KWinWindowList() {
    while (!m_scripts.empty())
        UnloadScript(m_scripts.begin()->first);
}

bool KWinWindowList::LoadScript(const std::string& name, const std::optional<KWinRequest>& request,
                                std::string& error) {
    const std::optional<std::string> text = KWinScriptCopy(m_bus->UniqueName(), name, request);
    if (!text) {
        error = "no script can name the bus name " + m_bus->UniqueName();
        return false;
    }
    const std::string path = m_folder + "/" + name + ".js";
    if (!WriteFile(path, *text)) {
        error = "the script could not be written to " + path;
        return false;
    }
    m_scripts[name] = LoadedScript{path, std::chrono::steady_clock::now()};
    const auto id = m_bus->Call(kKWinName, kScriptingPath, kScriptingInterface, "loadScript", {path, name}, kCallMs,
                                error);
    const int64_t* number = id && id->size() == 1 ? std::get_if<int64_t>(&(*id)[0]) : nullptr;
    if (!number || *number < 0) {
        error = "KWin did not load the script" + (error.empty() ? std::string() : " (" + error + ")");
        UnloadScript(name);
        return false;
    }
    // KWin runs the scripts loaded but not yet running when asked to start. Asking the loaded
    // script itself to run is not safe: KWin 5.27 numbers scripts by how many are loaded, so
    // after an unloading a new script may get the number, and the bus path, of one still there,
    // and that one would be asked instead. (Plasma 6 moved the paths; start is in both.)
    if (!m_bus->Call(kKWinName, kScriptingPath, kScriptingInterface, "start", {}, kCallMs, error)) {
        error = "KWin did not run the script (" + error + ")";
        UnloadScript(name);
        return false;
    }
    return true;
}

void KWinWindowList::UnloadScript(const std::string& name) {
    const auto it = m_scripts.find(name);
    if (it == m_scripts.end())
        return;
    if (!m_lost) {
        std::string error;
        m_bus->Call(kKWinName, kScriptingPath, kScriptingInterface, "unloadScript", {name}, kUnloadMs, error);
    }
    ::unlink(it->second.path.c_str());
    m_scripts.erase(it);
}

bool KWinWindowList::Drain() {
    if (m_lost)
        return false;
    m_more = false;
    if (!m_bus->Dispatch([this](const DBusIncoming& message) { return Handle(message); }, &m_more))
        m_lost = true;
    // Unloaded here, not inside the dispatch: the unloading is a call of its own.
    for (const std::string& name : std::exchange(m_finished, {}))
        UnloadScript(name);
    return !m_lost;
}

bool KWinWindowList::Handle(const DBusIncoming& message) {
    if (message.kind != DBusIncoming::Kind::MethodCall || message.path != kKWinCallbackPath ||
        message.interface != kKWinCallbackInterface)
        return false;
    if (message.sender != m_kwinOwner) {
        Say("calls that do not come from KWin are refused (" + message.sender + " sent " + message.member + ")");
        return false;
    }
    const std::string* text = StringArg(message);
    if (!text) {
        Say("KWin's script called " + message.member + " without the one text it takes; such calls are ignored");
        return false;
    }
    if (message.member == "Report") {
        m_inbox.Receive(*text);
        return true;
    }
    if (message.member == "Done") {
        // Only a request copy says it is done; the reporting script stays.
        if (*text != m_reporter && m_scripts.count(*text) != 0)
            m_finished.push_back(*text);
        return true;
    }
    return false;
}

int KWinWindowList::ChangeFd() const {
    return m_lost ? -1 : m_bus->Fd();
}

bool KWinWindowList::ReadChanges() {
    Drain();
    SayFaults();
    return !m_lost;
}

const DesktopSnapshot* KWinWindowList::Current() {
    const DesktopSnapshot* snapshot = m_inbox.Current();
    SayFaults();
    return snapshot;
}

void KWinWindowList::Request(const KWinRequest& request) {
    if (m_lost)
        return;
    // Copies that never said they were done, oldest first.
    while (m_scripts.size() >= kMaxLoaded) {
        auto oldest = m_scripts.end();
        for (auto it = m_scripts.begin(); it != m_scripts.end(); ++it)
            if (it->first != m_reporter && (oldest == m_scripts.end() || it->second.loaded < oldest->second.loaded))
                oldest = it;
        if (oldest == m_scripts.end())
            break;
        UnloadScript(oldest->first);
    }
    const std::string name = m_reporter + "-r" + std::to_string(++m_requests);
    std::string error;
    if (!LoadScript(name, request, error))
        Say("a request to KWin failed: " + error);
    // What arrived during the calls waits in the connection's queue, not on its descriptor.
    Drain();
}

void KWinWindowList::Focus(uint64_t id) {
    Request(KWinRequest{KWinRequest::Action::Focus, id, 0, 0});
}

void KWinWindowList::Close(uint64_t id) {
    Request(KWinRequest{KWinRequest::Action::Close, id, 0, 0});
}

void KWinWindowList::MoveWindow(uint64_t id, int32_t x, int32_t y) {
    Request(KWinRequest{KWinRequest::Action::Move, id, x, y});
}

void KWinWindowList::Say(const std::string& what) {
    // Once per kind of trouble: another process must not be able to fill the log.
    if (m_said.size() < 32 && m_said.insert(what.substr(0, what.find('('))).second)
        std::fprintf(stderr, "mascot: %s\n", what.c_str());
}

void KWinWindowList::SayFaults() {
    for (const std::string& line : m_inbox.TakeFaults())
        std::fprintf(stderr, "mascot: %s\n", line.c_str());
}

}  // namespace mascot
