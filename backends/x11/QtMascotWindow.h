// The mascot's own window on X11, a frameless Qt window that the window manager leaves alone.
//
// The window is override-redirect. A window manager constrains the windows it manages near the
// screen's edges (openbox keeps part of each on the screen), which would put the mascot a few
// pixels off the place its formula gives over a target at the top or left edge; and it reworks
// a managed window's frame for every shape change and restack of an animation. Unmanaged, the
// window sits exactly where it is put, and stays above, off the taskbar and unfocused by itself.
//
// Checklist of how the window port is carried out here:
//  [X] Identity: title, WM_CLASS ("zupo-mascot", the shared class) written once after the native
//      window exists; an unmanaged window shows on every desktop
//  [X] No focus: override-redirect (the window manager never focuses it), Qt told it takes none,
//      WM_PROTOCOLS without WM_TAKE_FOCUS
//  [X] No taskbar or pager entry: an override-redirect window is in no client list
//  [X] Above others: raised at every show, and again whenever a window the window manager
//      handles is found above it; that is looked at when the root's children are restacked or
//      mapped (their events), and at every tracking pass without the cache of events
//  [X] Shape: the region's rectangles through the shape extension, also for an empty region
//  [X] Timers per id (precise), firing inside nested loops; re-arming replaces
//  [X] Painting: the back buffer copied once per paint, never an erase; straight into the window
//      with PutImage where the server takes its pixels as they are (XcbImageWriter.h), else
//      through Qt's backing store
//  [X] Move loop of its own: a pointer grab and a nested event loop
//  [~] Popup menu: Qt has no column break; a break item becomes a separator line. An item's
//      shortcut text (Alt+F4 on Exit) chooses it while the menu is open (QtPopupMenu.h)
#pragma once

#include <xcb/xcb.h>

#include <QBasicTimer>
#include <QImage>
#include <QWidget>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "backends/linux/QtProgramLoop.h"
#include "ports/Window.h"
#include "render/Region.h"

class QEventLoop;
class QPainter;

namespace mascot {

class QtEventLoop;
class QtPopupMenu;
class WindowHandler;
class XcbClient;
class XcbImageWriter;
struct WindowParams;

class QtMascotWindow final : public QWidget, public Window, public HandlerDelivery {
public:
    // Creates the native window hidden and makes it known to the loop, which routes messages
    // from other processes to it and ends when the main window is destroyed.
    QtMascotWindow(const WindowParams& params, WindowHandler& handler, XcbClient& xcb, QtEventLoop& loop);
    ~QtMascotWindow() override;

    // --- Window ---
    WindowId Id() const override;
    void SetTimer(uint32_t id, uint32_t ms) override;
    void KillTimer(uint32_t id) override;
    bool IsVisible() const override;
    void Hide() override;
    void PlaceTopMost(Point pos, bool show) override;
    void RaiseTopMost() override;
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

    // Paints an exposure of this window at once, where frames go straight into it and Qt already
    // counts it as shown; returns false to leave the exposure to Qt.
    bool PaintExposure(const xcb_expose_event_t& event);

    // Another top-level window was restacked or mapped: whether one covers the mascot now is
    // looked at once the events of this turn of the loop are through.
    void OthersRestacked();

protected:
    QPaintEngine* paintEngine() const override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void WriteIdentity(const WindowParams& params);
    // Puts the window above every sibling, without asking anything.
    void Raise();
    // Runs the handler's paint, which presents rows [top, bottom) of the back buffer.
    void PaintRows(int32_t top, int32_t bottom);

    XcbClient& m_xcb;
    QtEventLoop& m_loop;
    bool m_mainWindow = true;
    QPainter* m_painter = nullptr;  // while a paint event runs through Qt's backing store
    // Set when the back buffer goes straight into the window; then the rows a paint presents.
    std::unique_ptr<XcbImageWriter> m_writer;
    int32_t m_paintTop = 0;
    int32_t m_paintBottom = std::numeric_limits<int32_t>::max();
    // The shape last sent to the server, which the same shape again does not resend.
    std::vector<xcb_rectangle_t> m_shape;
    bool m_shapeSent = false;
    // Whether a window of the window manager's may have come above the mascot since it last
    // looked; always so without the event cache, which is what reports restacks.
    bool m_stackingDue = true;
    bool m_stackingCheckPosted = false;
    // The move loop.
    QEventLoop* m_moveLoop = nullptr;
    QPoint m_moveGrabGlobal;        // the press point in the window, kept under the cursor
    QtPopupMenu* m_menu = nullptr;  // while a popup menu runs
};

}  // namespace mascot
