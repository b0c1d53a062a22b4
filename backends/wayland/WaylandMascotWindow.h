// The mascot's own window on Wayland: a layer-shell surface on the overlay layer, anchored to its
// output's top-left corner, whose margins are its position.
//
// Checklist of how the window port is carried out here:
//  [X] Never takes the focus: no keyboard interactivity; no title bar, no taskbar entry (layer
//      surfaces have neither); exclusive zone -1, so it pushes no other window aside
//  [X] Position: the margins from the top-left corner of the output that holds most of it; a move
//      to another output makes the surface again on that one
//  [X] Hidden: no buffer attached (the surface is unmapped); shown again, it maps where it was
//  [X] Shape: pixels outside the region are transparent, and the input region is the region's
//      rectangles, so clicks outside the character reach the window below; an empty shape takes
//      no input
//  [X] Painting: shared-memory buffers (two, reused as the compositor releases them), only the
//      rectangle that changed is damaged, a frame that changed nothing is not sent, and nothing
//      is drawn while hidden
//  [X] Timers per id (precise), firing inside nested loops; re-arming replaces
//  [X] Mouse: press, double click (the second press within 500 ms and 4 pixels), move, release,
//      right press, in the surface's pixels
//  [X] Move loop of its own: the compositor cannot move a layer surface, so motion while the
//      button is held moves it, keeping the press point under the pointer; the release ends it
//  [~] Top of the topmost band: the overlay layer is above every window already; among other
//      overlay surfaces the compositor keeps its own order
//  [~] Popup menu: Qt's menu, which Qt 6.4 can show only as a window of its own (a popup needs a
//      parent surface of Qt's connection): the compositor floats it and moves it to the pointer
//      once it is listed, and gives it the focus, so its keys work as on X11
#pragma once

#include <QBasicTimer>
#include <QObject>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backends/linux/QtProgramLoop.h"
#include "backends/wayland/WaylandConnection.h"
#include "ports/Window.h"

class QEventLoop;
struct wl_callback;
struct wl_surface;
struct zwlr_layer_surface_v1;

namespace mascot {

class QtPopupMenu;
class ShmBuffers;
class WaylandEventLoop;
class WindowHandler;
struct WindowParams;

class WaylandMascotWindow final : public QObject, public Window, public PointerSink, public HandlerDelivery {
public:
    WaylandMascotWindow(const WindowParams& params, WindowId id, WindowHandler& handler, WaylandConnection& connection,
                        WaylandEventLoop& loop);
    ~WaylandMascotWindow() override;

    // --- Window ---
    WindowId Id() const override { return m_id; }
    void SetTimer(uint32_t id, uint32_t ms) override;
    void KillTimer(uint32_t id) override;
    bool IsVisible() const override { return !m_destroyed && m_visible; }
    void Hide() override;
    void PlaceTopMost(Point pos, bool show) override;
    void RaiseTopMost() override {}
    Rect ScreenRect() const override;
    Point ScreenToClient(Point screen) const override;
    void Resize(int32_t width, int32_t height) override;
    void SetShape(const Region& shape) override;
    void RepaintNow() override;
    void Present(const Surface& backBuffer, const Palette* palette) override;
    void RunMoveLoop(Point start) override;
    void TrackPopupMenu(const Menu& menu, Point screen) override;
    void PostClose() override;
    void Destroy() override;
    bool IsDestroyed() const override { return m_destroyed; }

    // Where the pointer was last seen, in layout pixels: a Wayland client learns the pointer's
    // position only while it is over one of its surfaces.
    Point LastPointer() const { return m_pointer; }
    const std::string& Title() const { return m_title; }
    const std::string& ClassName() const { return m_className; }
    // How the program's own windows are placed (the menu at the pointer): by the desktop, which
    // asks the compositor.
    void SetOwnWindowPlacer(std::function<bool(const std::string&, Point)> placer) { m_placeOwn = std::move(placer); }
    // Called once when the window is destroyed (it leaves the registry of running mascots then).
    void SetOnDestroyed(std::function<void()> gone) { m_onDestroyed = std::move(gone); }
    const std::vector<Rect>& ShapeRects() const { return m_shapeRects; }

    // Messages from other processes and the loop, turned into handler calls.

    // --- PointerSink ---
    void PointerEnter(uint32_t serial, double x, double y) override;
    void PointerLeave() override;
    void PointerMotion(uint32_t time, double x, double y) override;
    void PointerButton(uint32_t serial, uint32_t time, uint32_t button, bool pressed) override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    static void OnConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width, uint32_t height);
    static void OnClosed(void* data, zwlr_layer_surface_v1* layer);
    static void OnSyncDone(void* data, wl_callback* callback, uint32_t time);

    // The surface on the output that should hold the window now; made again when that changed.
    void EnsureSurface();
    void DropSurface();
    void Map();
    void Unmap();
    void SendMargins();
    // The layer surface's size, anchors, exclusive zone and keyboard rule.
    void SendLayerState();
    // After a commit that moved the surface: the pointer's positions count from the new place once
    // the compositor has taken the commit (a sync's answer says so).
    void FollowOrigin();
    void UpdatePointer(double x, double y);
    // Whether mouse input belongs to a menu or dialog of the program now.
    bool InputBlocked() const;
    // Where a menu menuWidth wide opens for a right click at the pointer: to the right of the
    // shown mascot, or to its left where the output has no room on the right.
    Point MenuBeside(Point pointer, int32_t menuWidth) const;

    WaylandConnection& m_connection;
    WaylandEventLoop& m_loop;
    WindowId m_id;
    std::string m_title;
    std::string m_className;
    bool m_mainWindow = true;
    int32_t m_width = 1;
    int32_t m_height = 1;

    // Placement, as the core sees it.
    Point m_pos;
    bool m_visible = false;

    // The surface, and what the compositor has of it.
    wl_surface* m_surface = nullptr;
    zwlr_layer_surface_v1* m_layer = nullptr;
    uint32_t m_outputGlobal = 0;  // the output it was made on
    Point m_outputOrigin;
    bool m_awaitingConfigure = false;
    bool m_configured = false;
    bool m_attached = false;
    std::unique_ptr<ShmBuffers> m_buffers;
    std::vector<uint32_t> m_frame;  // what the compositor shows now (ARGB), when attached
    std::vector<uint32_t> m_next;   // the frame being composed
    std::vector<uint8_t> m_mask;    // 1 inside the shape
    std::vector<Rect> m_shapeRects;
    bool m_inputRegionSent = false;

    // The pointer.
    Point m_pointer;                 // layout pixels, last seen
    Point m_origin;                  // where the compositor has the surface, as far as known
    std::deque<std::pair<wl_callback*, Point>> m_originsInFlight;
    double m_localX = 0;
    double m_localY = 0;
    bool m_leftDown = false;
    Point m_pressPointer;  // where a held press was made, in layout and in surface pixels
    Point m_pressLocal;
    uint32_t m_lastPressTime = 0;
    Point m_lastPress{-1000, -1000};
    bool m_pressCanDouble = false;

    QEventLoop* m_moveLoop = nullptr;
    Point m_moveGrab;  // the press point in the window, kept under the pointer
    QtPopupMenu* m_menu = nullptr;
    std::function<bool(const std::string&, Point)> m_placeOwn;
    std::function<void()> m_onDestroyed;
};

}  // namespace mascot
