// The mascot's own window on X11, a frameless Qt tool window that never takes the focus.
//
// Checklist of how the window port is carried out here:
//  [X] Identity: title, WM_CLASS ("zupo-mascot", the shared class) written once after the native
//      window exists (it survives hide and show), on every desktop
//  [X] No focus: WM_PROTOCOLS without WM_TAKE_FOCUS, input hint off, shown without activation
//  [X] No taskbar or pager entry, above others: the states are written on the unmapped window
//      before every show, because the window manager drops them when the window is withdrawn
//  [X] Shape: the region's rectangles through the shape extension, also for an empty region
//  [X] Timers per id (precise), firing inside nested loops; re-arming replaces
//  [X] Painting: the back buffer copied once per paint, never an erase; straight into the window
//      with PutImage where the server takes its pixels as they are (XcbImageWriter.h), else
//      through Qt's backing store
//  [X] Move loop of its own: a pointer grab and a nested event loop (the window manager's move
//      swallows the release)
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

    // Messages from other processes, turned into handler calls (see QtEventLoop).
    // The close path of signals and of the end of the session.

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
    void WriteStatesBeforeShow();
    void RequestStatesAfterShow();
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
    // The move loop.
    QEventLoop* m_moveLoop = nullptr;
    QPoint m_moveGrabGlobal;        // the press point in the window, kept under the cursor
    QtPopupMenu* m_menu = nullptr;  // while a popup menu runs
};

}  // namespace mascot
