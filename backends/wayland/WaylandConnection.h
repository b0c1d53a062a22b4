// The mascot's own connection to the Wayland compositor: the globals it needs (compositor, shared
// memory, seat, layer shell, outputs with their names and places in the layout), the pointer,
// and the connection's place in Qt's event loop.
//
// Qt draws the menus, the dialogs and the script's text on a connection of its own. Qt 6.4 cannot
// make a layer surface, and it keeps its connection to itself, so the mascot's surface speaks the
// layer-shell protocol here, on a second connection of the same process (the protocol allows any
// number). Nothing is shared between the two but the event loop that serves both.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ports/Types.h"

struct wl_compositor;
struct wl_display;
struct wl_output;
struct wl_pointer;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct wl_surface;
struct xdg_wm_base;
struct zwlr_layer_shell_v1;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;

class QSocketNotifier;

namespace mascot {

// What a surface hears of the pointer while it is over it (or holds its buttons). Positions are
// in the surface's pixels; `time` is the compositor's millisecond clock.
class PointerSink {
public:
    virtual ~PointerSink() = default;
    virtual void PointerEnter(uint32_t serial, double x, double y) = 0;
    virtual void PointerLeave() = 0;
    virtual void PointerMotion(uint32_t time, double x, double y) = 0;
    virtual void PointerButton(uint32_t serial, uint32_t time, uint32_t button, bool pressed) = 0;
};

class WaylandConnection final : public QObject {
public:
    struct Output {
        uint32_t globalName = 0;
        wl_output* output = nullptr;
        zxdg_output_v1* xdgOutput = nullptr;
        std::string name;  // the compositor's name (HEADLESS-1), as its window list uses it
        Rect logical;      // its place in the layout
    };

    // Connects to $WAYLAND_DISPLAY and learns the globals and outputs. Null, with `error` set,
    // when there is no compositor or it lacks the layer shell.
    static std::unique_ptr<WaylandConnection> Connect(std::string& error);
    ~WaylandConnection() override;

    wl_display* Display() const { return m_display; }
    wl_compositor* Compositor() const { return m_compositor; }
    wl_shm* Shm() const { return m_shm; }
    zwlr_layer_shell_v1* LayerShell() const { return m_layerShell; }
    xdg_wm_base* WmBase() const { return m_wmBase; }
    wl_seat* Seat() const { return m_seat; }
    const std::vector<std::unique_ptr<Output>>& Outputs() const { return m_outputs; }
    // The output that holds the largest part of `rect`, else the nearest; null when there is none.
    const Output* OutputFor(const Rect& rect) const;

    // The pointer's events for `surface` go to `sink` (null: nobody listens).
    void SetPointerSink(wl_surface* surface, PointerSink* sink);

    // Sends what is queued. Called before the loop waits, and after anything that must reach the
    // compositor at once.
    void Flush();
    // Called once when the connection broke (the compositor went away).
    void SetLostHandler(std::function<void()> lost) { m_lost = std::move(lost); }
    bool Broken() const { return m_broken; }

private:
    WaylandConnection() = default;
    bool Setup(std::string& error);
    void OnReadable();
    void CheckError();

    PointerSink* SinkOf(wl_surface* surface) const;
    static void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    static void OnGlobalRemove(void* data, wl_registry* registry, uint32_t name);
    static void OnSeatCapabilities(void* data, wl_seat* seat, uint32_t capabilities);
    void AddOutput(uint32_t name, uint32_t version);
    void WatchOutput(Output& output);

    // The pointer's events, routed by surface.
    static void OnPointerEnter(void* data, wl_pointer*, uint32_t serial, wl_surface* surface, int32_t x, int32_t y);
    static void OnPointerLeave(void* data, wl_pointer*, uint32_t serial, wl_surface* surface);
    static void OnPointerMotion(void* data, wl_pointer*, uint32_t time, int32_t x, int32_t y);
    static void OnPointerButton(void* data, wl_pointer*, uint32_t serial, uint32_t time, uint32_t button,
                                uint32_t state);

    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    wl_compositor* m_compositor = nullptr;
    wl_shm* m_shm = nullptr;
    wl_seat* m_seat = nullptr;
    wl_pointer* m_pointer = nullptr;
    zwlr_layer_shell_v1* m_layerShell = nullptr;
    zxdg_output_manager_v1* m_outputManager = nullptr;
    xdg_wm_base* m_wmBase = nullptr;
    std::vector<std::unique_ptr<Output>> m_outputs;
    std::vector<std::pair<wl_surface*, PointerSink*>> m_sinks;
    wl_surface* m_pointerSurface = nullptr;  // the surface the pointer is over
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::function<void()> m_lost;
    bool m_broken = false;
};

}  // namespace mascot
