/*
 * Opens the mascot's own Wayland connection, binds the globals it needs as the registry announces
 * them, and keeps a list of outputs whose layout place and name come from xdg_output events.
 * Connect builds the object and runs Setup, which does two roundtrips so that both the globals and
 * the events sent in answer to binding them have arrived before the required globals are checked.
 * After that, a QSocketNotifier feeds incoming events to OnReadable, and the dispatcher's
 * aboutToBlock signal flushes queued requests. Pointer events go to the PointerSink registered for
 * the surface the pointer last entered. When a read, dispatch or flush leaves an error on the
 * display, the connection is marked broken and the lost handler runs.
 */
#include "backends/wayland/WaylandConnection.h"

#include <wayland-client.h>

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "backends/wayland/protocols/LayerShell.h"
#include "xdg-output-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace mascot {
namespace {

// Area shared by two rectangles, or 0 when they only touch or lie apart; the product is taken in
// 64 bits. Example: {0,0,100,100} and {50,50,200,200} give 50 × 50 = 2500.
int64_t OverlapArea(const Rect& a, const Rect& b) {
    const int64_t w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const int64_t h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

// Squared gap between two rectangles, with 0 on an axis where they overlap; it breaks ties between
// outputs that share the same area with a rectangle. Example: a={0,0,10,10} and b={13,14,20,20}
// give dx=3, dy=4, result 25.
int64_t DistanceSquared(const Rect& a, const Rect& b) {
    const int64_t dx = std::max<int64_t>({0, int64_t{b.left} - a.right, int64_t{a.left} - b.right});
    const int64_t dy = std::max<int64_t>({0, int64_t{b.top} - a.bottom, int64_t{a.top} - b.bottom});
    return dx * dx + dy * dy;
}

// xdg_wm_base requires each ping to be answered with a pong of the same serial.
void Ping(void*, xdg_wm_base* base, uint32_t serial) {
    xdg_wm_base_pong(base, serial);
}
const xdg_wm_base_listener kWmBaseListener = {&Ping};

// The xdg_output's place and name; wl_output's own events carry nothing needed here.
void XdgPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
    // Moves the rectangle to (x, y) but keeps the width and height it already had, so position and
    // size can arrive in either order.
    auto* output = static_cast<WaylandConnection::Output*>(data);
    const int32_t w = output->logical.Width();
    const int32_t h = output->logical.Height();
    output->logical = Rect{x, y, x + w, y + h};
}
void XdgSize(void* data, zxdg_output_v1*, int32_t width, int32_t height) {
    auto* output = static_cast<WaylandConnection::Output*>(data);
    // Keeps the left-top corner and sets only the extent.
    output->logical.right = output->logical.left + width;
    output->logical.bottom = output->logical.top + height;
}
// Nothing to do on done: position, size and name are written into the Output as they arrive.
void XdgDone(void*, zxdg_output_v1*) {}
void XdgName(void* data, zxdg_output_v1*, const char* name) {
    // A null name is stored as an empty string.
    static_cast<WaylandConnection::Output*>(data)->name = name ? name : "";
}
void XdgDescription(void*, zxdg_output_v1*, const char*) {}
const zxdg_output_v1_listener kXdgOutputListener = {&XdgPosition, &XdgSize, &XdgDone, &XdgName, &XdgDescription};

// The seat's name is not used, but the listener needs a function for every event.
void SeatName(void*, wl_seat*, const char*) {}

// Frame and axis (scroll) events are ignored; the pointer listener still needs a function for each
// of them.
void PointerFrame(void*, wl_pointer*) {}
void PointerAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void PointerAxisSource(void*, wl_pointer*, uint32_t) {}
void PointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void PointerAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
void PointerAxisValue120(void*, wl_pointer*, uint32_t, int32_t) {}

}  // namespace

// The constructor is private, so Connect is the only way to build one. When Setup fails, the
// half-built object is destroyed here, and its destructor releases whatever had already been
// bound.
std::unique_ptr<WaylandConnection> WaylandConnection::Connect(std::string& error) {
    std::unique_ptr<WaylandConnection> connection(new WaylandConnection());
    if (!connection->Setup(error))
        return nullptr;
    return connection;
}

bool WaylandConnection::Setup(std::string& error) {
    // Null asks libwayland for the display named by WAYLAND_DISPLAY, or its default socket.
    m_display = wl_display_connect(nullptr);
    if (!m_display) {
        error = "cannot connect to the Wayland compositor";
        return false;
    }
    m_registry = wl_display_get_registry(m_display);
    // The listener is static because libwayland keeps the pointer for as long as the registry
    // lives; `this` is the data each callback receives.
    static const wl_registry_listener listener = {&OnGlobal, &OnGlobalRemove};
    wl_registry_add_listener(m_registry, &listener, this);
    // The globals, then what binding them sent (the outputs' names and places).
    if (wl_display_roundtrip(m_display) < 0 || wl_display_roundtrip(m_display) < 0) {
        error = "the Wayland compositor broke the connection";
        return false;
    }
    // The compositor and shm are needed to make and fill any surface. The seat, xdg_wm_base and
    // the output manager are optional and stay null when they are absent.
    if (!m_compositor || !m_shm) {
        error = "the Wayland compositor offers no surfaces or no shared memory";
        return false;
    }
    if (!m_layerShell) {
        error = "the Wayland compositor has no layer shell (zwlr_layer_shell_v1)";
        return false;
    }
    // From here on, events are read when the display's descriptor becomes readable, rather than by
    // blocking inside libwayland.
    m_notifier = std::make_unique<QSocketNotifier>(wl_display_get_fd(m_display), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { OnReadable(); });
    // Requests made by the handlers of one pass of the loop leave together, before it waits.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { Flush(); });
    return true;
}

// The notifier is reset first so no read runs on a display that is being torn down. The outputs'
// proxies and the bound globals are destroyed before the registry, and the destroy requests are
// flushed before disconnecting. With no display, Setup failed at its first step and nothing was
// bound.
WaylandConnection::~WaylandConnection() {
    m_notifier.reset();
    if (!m_display)
        return;
    for (auto& output : m_outputs) {
        if (output->xdgOutput)
            zxdg_output_v1_destroy(output->xdgOutput);
        wl_output_destroy(output->output);
    }
    if (m_pointer)
        wl_pointer_destroy(m_pointer);
    if (m_seat)
        wl_seat_destroy(m_seat);
    if (m_layerShell)
        layer_shell::DestroyShell(m_layerShell);
    if (m_outputManager)
        zxdg_output_manager_v1_destroy(m_outputManager);
    if (m_wmBase)
        xdg_wm_base_destroy(m_wmBase);
    if (m_shm)
        wl_shm_destroy(m_shm);
    if (m_compositor)
        wl_compositor_destroy(m_compositor);
    if (m_registry)
        wl_registry_destroy(m_registry);
    wl_display_flush(m_display);
    wl_display_disconnect(m_display);
}

// Registry callback for each global. It binds the interfaces the mascot uses, each at the lower of
// the advertised version and the highest one it supports.
void WaylandConnection::OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                                 uint32_t version) {
    auto* self = static_cast<WaylandConnection*>(data);
    // Example: a compositor advertising wl_compositor version 6 is bound at 4; one advertising 3
    // is bound at 3.
    const auto bind = [&](const wl_interface* what, uint32_t highest) {
        return wl_registry_bind(registry, name, what, std::min(version, highest));
    };
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        self->m_compositor = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        self->m_shm = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
        self->m_layerShell = static_cast<zwlr_layer_shell_v1*>(bind(&zwlr_layer_shell_v1_interface, layer_shell::kVersion));
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        self->m_wmBase = static_cast<xdg_wm_base*>(bind(&xdg_wm_base_interface, 2));
        xdg_wm_base_add_listener(self->m_wmBase, &kWmBaseListener, self);
    } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
        self->m_outputManager = static_cast<zxdg_output_manager_v1*>(bind(&zxdg_output_manager_v1_interface, 2));
        // Outputs announced before the output manager get their xdg_output now; WatchOutput skips
        // those that already have one.
        for (auto& output : self->m_outputs)
            self->WatchOutput(*output);
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        // Each wl_output global gets its own entry, so several outputs can be tracked.
        self->AddOutput(name, version);
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->m_seat) {
        self->m_seat = static_cast<wl_seat*>(bind(&wl_seat_interface, 5));
        static const wl_seat_listener listener = {&WaylandConnection::OnSeatCapabilities, &SeatName};
        wl_seat_add_listener(self->m_seat, &listener, self);
    }
}

// Each Output lives on the heap, so the pointer given as listener data stays valid while the
// vector grows or erases other entries.
void WaylandConnection::AddOutput(uint32_t name, uint32_t version) {
    auto output = std::make_unique<Output>();
    output->globalName = name;
    // Bound at version 2 at most.
    output->output = static_cast<wl_output*>(wl_registry_bind(m_registry, name, &wl_output_interface, std::min(version, 2u)));
    WatchOutput(*output);
    m_outputs.push_back(std::move(output));
}

void WaylandConnection::WatchOutput(Output& output) {
    // Without the output manager, an output keeps an empty name and rectangle until the manager
    // arrives. The guard means an output is never given two xdg_outputs.
    if (!m_outputManager || output.xdgOutput)
        return;
    output.xdgOutput = zxdg_output_manager_v1_get_xdg_output(m_outputManager, output.output);
    zxdg_output_v1_add_listener(output.xdgOutput, &kXdgOutputListener, &output);
}

// Only outputs are tracked for removal, so a vanished global of any other kind finds no entry and
// is ignored. The xdg_output is destroyed before the wl_output it describes, and erasing the entry
// frees the Output its listener data pointed to.
void WaylandConnection::OnGlobalRemove(void* data, wl_registry*, uint32_t name) {
    auto* self = static_cast<WaylandConnection*>(data);
    auto& outputs = self->m_outputs;
    const auto it = std::find_if(outputs.begin(), outputs.end(), [&](const auto& o) { return o->globalName == name; });
    if (it == outputs.end())
        return;
    if ((*it)->xdgOutput)
        zxdg_output_v1_destroy((*it)->xdgOutput);
    wl_output_destroy((*it)->output);
    outputs.erase(it);
}

// Takes the pointer when the seat gains the capability and releases it when the seat loses it.
// m_pointerSurface is cleared as well, so the events of a later pointer go nowhere until it enters
// a surface.
void WaylandConnection::OnSeatCapabilities(void* data, wl_seat* seat, uint32_t capabilities) {
    auto* self = static_cast<WaylandConnection*>(data);
    const bool hasPointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    if (hasPointer && !self->m_pointer) {
        self->m_pointer = wl_seat_get_pointer(seat);
        // Frame and axis events go to the empty handlers; only enter, leave, motion and button
        // reach a sink.
        static const wl_pointer_listener listener = {
            &OnPointerEnter,     &OnPointerLeave,   &OnPointerMotion,     &OnPointerButton,
            &PointerAxis,        &PointerFrame,     &PointerAxisSource,   &PointerAxisStop,
            &PointerAxisDiscrete, &PointerAxisValue120,
        };
        wl_pointer_add_listener(self->m_pointer, &listener, self);
    } else if (!hasPointer && self->m_pointer) {
        wl_pointer_release(self->m_pointer);
        self->m_pointer = nullptr;
        self->m_pointerSurface = nullptr;
    }
}

void WaylandConnection::SetPointerSink(wl_surface* surface, PointerSink* sink) {
    // Each surface has at most one sink, because the old entry is removed before a new one is
    // added.
    std::erase_if(m_sinks, [&](const auto& entry) { return entry.first == surface; });
    if (sink)
        m_sinks.emplace_back(surface, sink);
    // Unregistering the surface the pointer is over means its later motion and button events go
    // nowhere until the next enter.
    if (!sink && m_pointerSurface == surface)
        m_pointerSurface = nullptr;
}

// A null surface matches nothing, so events that arrive while the pointer is over no known surface
// are dropped.
PointerSink* WaylandConnection::SinkOf(wl_surface* surface) const {
    for (const auto& [s, sink] : m_sinks)
        if (s == surface && surface)
            return sink;
    return nullptr;
}

void WaylandConnection::OnPointerEnter(void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x,
                                       wl_fixed_t y) {
    auto* self = static_cast<WaylandConnection*>(data);
    // The entered surface is remembered even when it has no sink. Otherwise motion over that
    // surface would still reach the sink of the surface entered before it.
    self->m_pointerSurface = surface;
    if (PointerSink* sink = self->SinkOf(surface))
        sink->PointerEnter(serial, wl_fixed_to_double(x), wl_fixed_to_double(y));
}

void WaylandConnection::OnPointerLeave(void* data, wl_pointer*, uint32_t, wl_surface* surface) {
    auto* self = static_cast<WaylandConnection*>(data);
    // Clears the current surface only if it is the one being left, so a late leave for an older
    // surface does not cancel a newer enter.
    if (self->m_pointerSurface == surface)
        self->m_pointerSurface = nullptr;
    if (PointerSink* sink = self->SinkOf(surface))
        sink->PointerLeave();
}

void WaylandConnection::OnPointerMotion(void* data, wl_pointer*, uint32_t time, wl_fixed_t x, wl_fixed_t y) {
    auto* self = static_cast<WaylandConnection*>(data);
    // Motion and button events carry no surface, so they go to the sink of the last surface
    // entered.
    if (PointerSink* sink = self->SinkOf(self->m_pointerSurface))
        sink->PointerMotion(time, wl_fixed_to_double(x), wl_fixed_to_double(y));
}

void WaylandConnection::OnPointerButton(void* data, wl_pointer*, uint32_t serial, uint32_t time, uint32_t button,
                                        uint32_t state) {
    auto* self = static_cast<WaylandConnection*>(data);
    if (PointerSink* sink = self->SinkOf(self->m_pointerSurface))
        sink->PointerButton(serial, time, button, state == WL_POINTER_BUTTON_STATE_PRESSED);
}

// Skips outputs whose size is not known yet. The first sized output is the starting choice; a
// later one replaces it when it holds more of rect, or the same amount but lies nearer. Example:
// rect {1900,0,2000,100} with outputs {0,0,1920,1080} and {1920,0,3840,1080} overlaps them by
// 20×100=2000 and 80×100=8000, so the second output wins. With no sized output, the result is
// null.
const WaylandConnection::Output* WaylandConnection::OutputFor(const Rect& rect) const {
    const Output* best = nullptr;
    for (const auto& output : m_outputs) {
        if (output->logical.Width() <= 0 || output->logical.Height() <= 0)
            continue;
        if (!best) {
            best = output.get();
            continue;
        }
        const int64_t oa = OverlapArea(rect, output->logical);
        const int64_t ob = OverlapArea(rect, best->logical);
        if (oa > ob || (oa == ob && DistanceSquared(rect, output->logical) < DistanceSquared(rect, best->logical)))
            best = output.get();
    }
    return best;
}

void WaylandConnection::OnReadable() {
    if (m_broken)
        return;
    // The descriptor is readable, so reading does not block.
    if (wl_display_prepare_read(m_display) == 0) {
        if (wl_display_read_events(m_display) < 0) {
            CheckError();
            return;
        }
    }
    if (wl_display_dispatch_pending(m_display) < 0)
        CheckError();
}

void WaylandConnection::Flush() {
    if (m_broken)
        return;
    // Events already read are dispatched before the flush, because their handlers may queue
    // requests. A flush that would block (EAGAIN) keeps the rest in the buffer for the next call
    // and does not count as a break.
    if (wl_display_dispatch_pending(m_display) < 0 || (wl_display_flush(m_display) < 0 && errno != EAGAIN))
        CheckError();
}

// The connection is marked broken only when the display has recorded an error; a failure without
// one is left alone. The notifier is disabled so no further reads are tried, and the lost handler
// runs at most once because m_broken stays set.
void WaylandConnection::CheckError() {
    if (m_broken || wl_display_get_error(m_display) == 0)
        return;
    m_broken = true;
    m_notifier->setEnabled(false);
    if (m_lost)
        m_lost();
}

}  // namespace mascot
