#include "backends/wayland/WaylandMascotWindow.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QMenu>
#include <QTimer>
#include <QTimerEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "backends/wayland/ShmBuffers.h"
#include "backends/wayland/WaylandEventLoop.h"
#include "backends/wayland/protocols/LayerShell.h"
#include "ports/Desktop.h"
#include "ports/WindowHandler.h"
#include "backends/linux/QtPopupMenu.h"
#include "render/Region.h"
#include "render/Surface.h"

namespace mascot {
namespace {

// What counts as the second press of a double click: the platforms' usual defaults.
constexpr uint32_t kDoubleClickMs = 500;
constexpr int32_t kDoubleClickDistance = 4;
// The layer surfaces' namespace: the same for every build, so a compositor's rules can name it.
constexpr char kNamespace[] = "zupo-mascot";
// The menu's window title, by which it is found in the compositor's list; and how often, how long
// apart, it is looked for.
constexpr char kMenuTitle[] = "zupo-mascot-menu";
constexpr int kMenuPlaceMs = 15;
constexpr int kMenuPlaceTries = 100;
// A frame that finds every buffer held by the compositor is tried again after this.
constexpr int kBusyRetryMs = 8;

}  // namespace

WaylandMascotWindow::WaylandMascotWindow(const WindowParams& params, WindowId id, WindowHandler& handler,
                                         WaylandConnection& connection, WaylandEventLoop& loop)
    : HandlerDelivery(handler),
      m_connection(connection),
      m_loop(loop),
      m_id(id),
      m_title(params.title),
      m_className(params.className),
      m_mainWindow(params.mainWindow),
      m_width(std::max(1, params.rect.Width())),
      m_height(std::max(1, params.rect.Height())),
      m_pos{params.rect.left, params.rect.top} {
    m_buffers = std::make_unique<ShmBuffers>(connection.Shm(), m_width, m_height);
    m_mask.assign(size_t(m_width) * size_t(m_height), 1);
    m_shapeRects = {Rect{0, 0, m_width, m_height}};
    m_loop.AddWindow(this);
}

WaylandMascotWindow::~WaylandMascotWindow() {
    if (auto gone = std::exchange(m_onDestroyed, nullptr))
        gone();
    m_loop.RemoveWindow(this);
    StopTimers();
    for (auto& [callback, origin] : m_originsInFlight)
        wl_callback_destroy(callback);
    DropSurface();
    m_buffers.reset();
    m_connection.Flush();
}

// --- Timers ------------------------------------------------------------------------------------

void WaylandMascotWindow::SetTimer(uint32_t id, uint32_t ms) {
    if (!m_destroyed)
        StartTimer(id, ms, *this);
}

void WaylandMascotWindow::KillTimer(uint32_t id) {
    StopTimer(id);
}

void WaylandMascotWindow::timerEvent(QTimerEvent* event) {
    if (!DeliverTimer(event->timerId()))
        QObject::timerEvent(event);
}

// --- The surface -------------------------------------------------------------------------------

void WaylandMascotWindow::EnsureSurface() {
    const WaylandConnection::Output* output = m_connection.OutputFor(ScreenRect());
    if (!output)
        return;
    if (m_layer && output->globalName == m_outputGlobal)
        return;
    // A layer surface stays on the output it was made for: another output needs a new one.
    DropSurface();
    m_surface = wl_compositor_create_surface(m_connection.Compositor());
    m_connection.SetPointerSink(m_surface, this);
    m_layer = layer_shell::GetLayerSurface(m_connection.LayerShell(), m_surface, output->output,
                                           layer_shell::kOverlay, kNamespace);
    static const layer_shell::SurfaceListener listener = {&OnConfigure, &OnClosed};
    layer_shell::AddListener(m_layer, &listener, this);
    SendLayerState();
    m_outputGlobal = output->globalName;
    m_outputOrigin = Point{output->logical.left, output->logical.top};
    m_origin = m_pos;
    m_inputRegionSent = false;
}

void WaylandMascotWindow::SendLayerState() {
    // The layer was given when the surface was made; a surface mapped again says it again (see
    // Map).
    layer_shell::SetLayer(m_layer, layer_shell::kOverlay);
    layer_shell::SetSize(m_layer, static_cast<uint32_t>(m_width), static_cast<uint32_t>(m_height));
    layer_shell::SetAnchor(m_layer, layer_shell::kAnchorTop | layer_shell::kAnchorLeft);
    // -1: the surface neither reserves room nor is moved out of the room others reserve (panels).
    layer_shell::SetExclusiveZone(m_layer, -1);
    layer_shell::SetKeyboardInteractivity(m_layer, layer_shell::kKeyboardNone);
}

void WaylandMascotWindow::DropSurface() {
    if (m_layer)
        layer_shell::Destroy(m_layer);
    if (m_surface) {
        m_connection.SetPointerSink(m_surface, nullptr);
        wl_surface_destroy(m_surface);
    }
    m_layer = nullptr;
    m_surface = nullptr;
    m_awaitingConfigure = false;
    m_configured = false;
    m_attached = false;
    m_frame.clear();
}

void WaylandMascotWindow::SendMargins() {
    layer_shell::SetMargin(m_layer, m_pos.y - m_outputOrigin.y, 0, 0, m_pos.x - m_outputOrigin.x);
}

void WaylandMascotWindow::Map() {
    EnsureSurface();
    if (!m_layer)
        return;
    SendMargins();
    if (m_configured) {
        // Configured while hidden: the frame goes up as soon as the handler that showed it returns.
        QMetaObject::invokeMethod(this, [this] { RepaintNow(); }, Qt::QueuedConnection);
        return;
    }
    if (!m_awaitingConfigure) {
        // The first commit carries no buffer; the compositor answers with a configure, and the
        // frame is attached then. A surface mapped again after it was hidden says its layer, size
        // and anchors again: KWin forgets them with the unmapping (sway keeps them), refuses a
        // surface without a size, and puts one without a layer below the windows.
        SendLayerState();
        wl_surface_commit(m_surface);
        m_awaitingConfigure = true;
    }
    m_connection.Flush();
}

void WaylandMascotWindow::Unmap() {
    if (!m_surface || !m_attached)
        return;
    // Unmapped, a layer surface is as new: it needs a configure again before the next buffer.
    wl_surface_attach(m_surface, nullptr, 0, 0);
    wl_surface_commit(m_surface);
    m_attached = false;
    m_configured = false;
    m_frame.clear();
    m_connection.Flush();
}

void WaylandMascotWindow::OnConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t,
                                      uint32_t) {
    auto* self = static_cast<WaylandMascotWindow*>(data);
    layer_shell::AckConfigure(layer, serial);
    self->m_awaitingConfigure = false;
    self->m_configured = true;
    if (self->Alive() && self->m_visible && !self->m_attached)
        self->m_handler.OnPaint();
}

void WaylandMascotWindow::OnClosed(void* data, zwlr_layer_surface_v1*) {
    // The compositor dropped the surface (its output went away): the next show makes a new one.
    auto* self = static_cast<WaylandMascotWindow*>(data);
    self->DropSurface();
    if (self->m_visible)
        QMetaObject::invokeMethod(self, [self] { if (self->m_visible && !self->m_layer) self->Map(); },
                                  Qt::QueuedConnection);
}

// --- Showing and placing -----------------------------------------------------------------------

void WaylandMascotWindow::Hide() {
    if (m_destroyed || !m_visible)
        return;
    m_visible = false;
    Unmap();
}

void WaylandMascotWindow::PlaceTopMost(Point pos, bool show) {
    if (m_destroyed)
        return;
    const bool moved = !(pos == m_pos);
    m_pos = pos;
    if (show && !m_visible) {
        m_visible = true;
        Map();
        return;
    }
    if (!m_visible || !moved)
        return;
    const uint32_t before = m_outputGlobal;
    EnsureSurface();
    if (m_outputGlobal != before || !m_layer) {
        Map();
        return;
    }
    SendMargins();
    if (m_attached) {
        wl_surface_commit(m_surface);
        FollowOrigin();
        m_connection.Flush();
    }
}

void WaylandMascotWindow::FollowOrigin() {
    wl_callback* callback = wl_display_sync(m_connection.Display());
    static const wl_callback_listener listener = {&OnSyncDone};
    wl_callback_add_listener(callback, &listener, this);
    m_originsInFlight.emplace_back(callback, m_pos);
}

void WaylandMascotWindow::OnSyncDone(void* data, wl_callback* callback, uint32_t) {
    auto* self = static_cast<WaylandMascotWindow*>(data);
    auto& flight = self->m_originsInFlight;
    while (!flight.empty()) {
        const auto [done, origin] = flight.front();
        flight.pop_front();
        wl_callback_destroy(done);
        self->m_origin = origin;
        if (done == callback)
            break;
    }
}

Rect WaylandMascotWindow::ScreenRect() const {
    if (m_destroyed)
        return Rect{};
    return Rect{m_pos.x, m_pos.y, m_pos.x + m_width, m_pos.y + m_height};
}

Point WaylandMascotWindow::ScreenToClient(Point screen) const {
    return Point{screen.x - m_pos.x, screen.y - m_pos.y};
}

// --- Shape and painting ------------------------------------------------------------------------

void WaylandMascotWindow::Resize(int32_t width, int32_t height) {
    if (m_destroyed)
        return;
    m_width = std::max(1, width);
    m_height = std::max(1, height);
    // Buffers, the mask and the frame on screen are all of the old size: made again, and the whole
    // surface is drawn with the next frame.
    m_buffers = std::make_unique<ShmBuffers>(m_connection.Shm(), m_width, m_height);
    m_mask.assign(size_t(m_width) * size_t(m_height), 1);
    m_shapeRects = {Rect{0, 0, m_width, m_height}};
    m_inputRegionSent = false;
    m_frame.clear();
    if (m_layer) {
        layer_shell::SetSize(m_layer, static_cast<uint32_t>(m_width), static_cast<uint32_t>(m_height));
        wl_surface_commit(m_surface);
        m_connection.Flush();
    }
}

void WaylandMascotWindow::SetShape(const Region& shape) {
    if (m_destroyed)
        return;
    std::vector<Rect> rects;
    for (const Rect& r : shape.Rects()) {
        const Rect clipped{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, m_width),
                           std::min(r.bottom, m_height)};
        if (clipped.left < clipped.right && clipped.top < clipped.bottom)
            rects.push_back(clipped);
    }
    if (rects == m_shapeRects)
        return;
    m_shapeRects = std::move(rects);
    std::fill(m_mask.begin(), m_mask.end(), 0);
    for (const Rect& r : m_shapeRects)
        for (int32_t y = r.top; y < r.bottom; ++y)
            std::fill_n(m_mask.begin() + size_t(y) * size_t(m_width) + size_t(r.left), size_t(r.Width()), 1);
    // The pixels outside the new shape turn transparent, and the input region follows, with the
    // next frame.
    m_inputRegionSent = false;
}

void WaylandMascotWindow::RepaintNow() {
    if (m_destroyed || !m_visible || !m_configured)
        return;
    m_handler.OnPaint();
}

void WaylandMascotWindow::Present(const Surface& backBuffer, const Palette*) {
    if (m_destroyed || !m_visible || !m_configured || !m_surface || !m_buffers || !m_buffers->Ready())
        return;
    if (backBuffer.Width() != m_width || backBuffer.Height() != m_height ||
        backBuffer.Pixels().size() != size_t(m_width) * size_t(m_height))
        return;
    // Opaque inside the shape, transparent outside it: Wayland has no window shapes.
    const std::vector<uint32_t>& source = backBuffer.Pixels();
    m_next.resize(source.size());
    for (size_t i = 0; i < source.size(); ++i)
        m_next[i] = m_mask[i] ? (0xFF000000u | source[i]) : 0u;
    // Only what changed since the frame the compositor shows is damaged; nothing changed, nothing
    // is sent.
    int32_t left = m_width, top = m_height, right = 0, bottom = 0;
    if (m_attached && m_frame.size() == m_next.size()) {
        for (int32_t y = 0; y < m_height; ++y) {
            const uint32_t* a = m_frame.data() + size_t(y) * size_t(m_width);
            const uint32_t* b = m_next.data() + size_t(y) * size_t(m_width);
            if (std::memcmp(a, b, size_t(m_width) * 4) == 0)
                continue;
            int32_t x0 = 0;
            while (a[x0] == b[x0])
                ++x0;
            int32_t x1 = m_width;
            while (a[x1 - 1] == b[x1 - 1])
                --x1;
            left = std::min(left, x0);
            right = std::max(right, x1);
            top = std::min(top, y);
            bottom = y + 1;
        }
        if (right <= left && m_inputRegionSent)
            return;
    } else {
        left = 0;
        top = 0;
        right = m_width;
        bottom = m_height;
    }
    ShmBuffers::Buffer* buffer = m_buffers->Acquire();
    if (!buffer) {
        // The compositor holds every buffer: try again shortly, with the frame as it is then.
        QTimer::singleShot(kBusyRetryMs, this, [this] { RepaintNow(); });
        return;
    }
    std::memcpy(buffer->pixels, m_next.data(), m_next.size() * 4);
    if (!m_inputRegionSent) {
        wl_region* region = wl_compositor_create_region(m_connection.Compositor());
        for (const Rect& r : m_shapeRects)
            wl_region_add(region, r.left, r.top, r.Width(), r.Height());
        wl_surface_set_input_region(m_surface, region);
        wl_region_destroy(region);
        m_inputRegionSent = true;
    }
    wl_surface_attach(m_surface, buffer->buffer, 0, 0);
    if (right > left) {
        if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(m_surface)) >= 4)
            wl_surface_damage_buffer(m_surface, left, top, right - left, bottom - top);
        else
            wl_surface_damage(m_surface, left, top, right - left, bottom - top);
    }
    wl_surface_commit(m_surface);
    if (!m_attached)
        FollowOrigin();
    m_attached = true;
    m_frame.swap(m_next);
    m_connection.Flush();
}

// --- Mouse ------------------------------------------------------------------------------------

bool WaylandMascotWindow::InputBlocked() const {
    // The menu, the move loop and the modal dialogs own the mouse while they run.
    return m_menu || QApplication::activeModalWidget() || QApplication::activePopupWidget();
}

void WaylandMascotWindow::UpdatePointer(double x, double y) {
    m_localX = x;
    m_localY = y;
    const Point local{static_cast<int32_t>(std::floor(x)), static_cast<int32_t>(std::floor(y))};
    if (m_leftDown) {
        // While a press on the surface is held, sway goes on giving the pointer's positions
        // relative to where the surface was at the press, however the surface moved since (the
        // drag moves it): the press is the reference then.
        m_pointer = Point{m_pressPointer.x + local.x - m_pressLocal.x, m_pressPointer.y + local.y - m_pressLocal.y};
        return;
    }
    m_pointer = Point{m_origin.x + local.x, m_origin.y + local.y};
}

void WaylandMascotWindow::PointerEnter(uint32_t, double x, double y) {
    UpdatePointer(x, y);
}

void WaylandMascotWindow::PointerLeave() {
    // Without a leave's release the move loop would wait for a release that goes elsewhere.
    if (m_moveLoop) {
        m_leftDown = false;
        m_moveLoop->exit(0);
    }
}

void WaylandMascotWindow::PointerMotion(uint32_t, double x, double y) {
    UpdatePointer(x, y);
    if (m_moveLoop) {
        PlaceTopMost(Point{m_pointer.x - m_moveGrab.x, m_pointer.y - m_moveGrab.y}, false);
        return;
    }
    if (Alive() && !InputBlocked())
        m_handler.OnMouseMove(ScreenToClient(m_pointer));
}

void WaylandMascotWindow::PointerButton(uint32_t, uint32_t time, uint32_t button, bool pressed) {
    if (button == BTN_LEFT && !pressed) {
        m_leftDown = false;
        if (m_moveLoop) {
            // The move loop ends with the release and keeps it, as a system move loop does.
            m_moveLoop->exit(0);
            return;
        }
        if (Alive() && !InputBlocked())
            m_handler.OnLButtonUp(ScreenToClient(m_pointer));
        return;
    }
    if (!pressed || !Alive() || m_moveLoop || InputBlocked())
        return;
    const Point client = ScreenToClient(m_pointer);
    if (button == BTN_LEFT) {
        m_leftDown = true;
        m_pressPointer = m_pointer;
        m_pressLocal = Point{static_cast<int32_t>(std::floor(m_localX)), static_cast<int32_t>(std::floor(m_localY))};
        // The platforms deliver the second press of a quick double press as a double click.
        const bool isDouble = m_pressCanDouble && time - m_lastPressTime <= kDoubleClickMs &&
                              std::abs(m_pointer.x - m_lastPress.x) <= kDoubleClickDistance &&
                              std::abs(m_pointer.y - m_lastPress.y) <= kDoubleClickDistance;
        m_pressCanDouble = !isDouble;
        m_lastPressTime = time;
        m_lastPress = m_pointer;
        if (isDouble)
            m_handler.OnLButtonDblClk(client);
        else
            m_handler.OnLButtonDown(client);
    } else if (button == BTN_RIGHT) {
        m_handler.OnRButtonDown(client);
    }
}

void WaylandMascotWindow::RunMoveLoop(Point start) {
    if (m_destroyed || m_moveLoop || !m_leftDown)
        return;
    QEventLoop loop;
    m_moveLoop = &loop;
    m_moveGrab = start;
    loop.exec();
    m_moveLoop = nullptr;
}

// --- Menu, close, destruction ------------------------------------------------------------------

void WaylandMascotWindow::TrackPopupMenu(const Menu& menu, Point screen) {
    if (m_destroyed || m_menu)
        return;
    QtPopupMenu popup(menu, nullptr);
    m_menu = &popup;
    // The mascot lies on the overlay layer, above every window and so above its own menu too: a
    // menu opened at the pointer, which is on the character, would be partly hidden under it.
    // It opens beside the mascot instead, at the pointer's height.
    const Point at = MenuBeside(screen, popup.Root().sizeHint().width());
    // Found in the compositor's list by this title, and moved to its place as soon as it is
    // there (it shows first where the compositor puts new floating windows).
    popup.Root().setWindowTitle(QString::fromUtf8(kMenuTitle));
    QTimer placer;
    int tries = 0;
    QObject::connect(&placer, &QTimer::timeout, this, [&] {
        if (!m_placeOwn || m_placeOwn(kMenuTitle, at) || ++tries >= kMenuPlaceTries)
            placer.stop();
    });
    placer.start(kMenuPlaceMs);
    const std::optional<uint32_t> id = popup.Exec(QPoint(at.x, at.y));
    placer.stop();
    m_menu = nullptr;
    if (id && Alive())
        QMetaObject::invokeMethod(
            this, [this, command = *id] { DeliverCommand(command); }, Qt::QueuedConnection);
}

Point WaylandMascotWindow::MenuBeside(Point pointer, int32_t menuWidth) const {
    if (!m_visible)
        return pointer;
    const int32_t right = m_pos.x + m_width;
    const QScreen* screen = QGuiApplication::screenAt(QPoint(pointer.x, pointer.y));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const int32_t outputRight = screen ? screen->geometry().x() + screen->geometry().width() : right + menuWidth;
    if (right + menuWidth <= outputRight || m_pos.x - menuWidth < 0)
        return {right, pointer.y};
    return {m_pos.x - menuWidth, pointer.y};
}

void WaylandMascotWindow::PostClose() {
    if (m_destroyed)
        return;
    QMetaObject::invokeMethod(
        this, [this] { DeliverClose(); }, Qt::QueuedConnection);
}

void WaylandMascotWindow::Destroy() {
    if (m_destroyed)
        return;
    m_destroyed = true;
    StopTimers();
    if (m_menu)
        m_menu->Close();
    if (m_moveLoop)
        m_moveLoop->exit(0);
    m_visible = false;
    Unmap();
    if (auto gone = std::exchange(m_onDestroyed, nullptr))
        gone();
    if (m_mainWindow)
        m_loop.MainWindowDestroyed();
}

}  // namespace mascot
