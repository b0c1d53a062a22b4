#include "backends/x11/QtMascotWindow.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>
#include <QWindow>
#include <algorithm>
#include <limits>
#include <vector>

#include "ports/Desktop.h"
#include "ports/WindowHandler.h"
#include "backends/x11/QtEventLoop.h"
#include "backends/linux/QtPopupMenu.h"
#include "backends/linux/QtText.h"
#include "backends/linux/xcb/XcbClient.h"
#include "backends/linux/xcb/XcbImageWriter.h"
#include "render/Surface.h"

namespace mascot {
namespace {

// The instance half of WM_CLASS: one name for every build, so that mascots of different
// characters look alike to each other and to the window manager.
constexpr char kWmInstance[] = "zupo-mascot";

Point ToPoint(const QPoint& p) {
    return Point{p.x(), p.y()};
}

int16_t ToInt16(int32_t v) {
    return static_cast<int16_t>(
        std::clamp<int32_t>(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

uint16_t ToUint16(int32_t v) {
    return static_cast<uint16_t>(std::clamp<int32_t>(v, 0, std::numeric_limits<uint16_t>::max()));
}

}  // namespace

QtMascotWindow::QtMascotWindow(const WindowParams& params, WindowHandler& handler, XcbClient& xcb,
                               QtEventLoop& loop)
    : QWidget(nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus),
      HandlerDelivery(handler),
      m_xcb(xcb),
      m_loop(loop),
      m_mainWindow(params.mainWindow) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    // The back buffer covers every pixel: nothing is erased before a paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // Moves without a button reach the handler too, as they do on other platforms.
    setMouseTracking(true);
    setWindowTitle(SjisToQt(params.title));
    const Rect& r = params.rect;
    setGeometry(r.left, r.top, std::max(1, r.Width()), std::max(1, r.Height()));
    setFixedSize(std::max(1, r.Width()), std::max(1, r.Height()));
    winId();  // the native window, hidden
    // Where the server takes the back buffer's pixels as they are, frames go straight into the
    // window: Qt paints nothing of its own into it then.
    m_writer = std::make_unique<XcbImageWriter>(xcb, static_cast<xcb_window_t>(winId()));
    if (m_writer->Ready())
        setAttribute(Qt::WA_PaintOnScreen);
    else
        m_writer.reset();
    WriteIdentity(params);
    m_loop.AddWindow(this);
}

QtMascotWindow::~QtMascotWindow() {
    m_loop.RemoveWindow(this);
    StopTimers();
}

WindowId QtMascotWindow::Id() const {
    return WindowId(static_cast<uint64_t>(winId()));
}

void QtMascotWindow::WriteIdentity(const WindowParams& params) {
    xcb_connection_t* conn = m_xcb.Connection();
    const auto window = static_cast<xcb_window_t>(winId());
    // Qt names the class after argv[0], which differs between builds: write the shared one.
    std::string wmClass = std::string(kWmInstance) + '\0' + params.className + '\0';
    m_xcb.ReportError(
        xcb_change_property(conn, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            static_cast<uint32_t>(wmClass.size()), wmClass.data()),
        "set the mascot window's class");
    // Qt lists WM_TAKE_FOCUS even for a window that takes no focus, and a window manager then
    // hands it the focus on a click, away from the window the mascot sits on. Keep the rest.
    const xcb_atom_t protocolsAtom = m_xcb.Atom("WM_PROTOCOLS");
    const xcb_atom_t takeFocus = m_xcb.Atom("WM_TAKE_FOCUS");
    std::vector<uint32_t> protocols =
        m_xcb.GetWords(window, protocolsAtom, XCB_ATOM_ATOM, 16).value_or(std::vector<uint32_t>{});
    std::erase(protocols, takeFocus);
    const xcb_atom_t deleteWindow = m_xcb.Atom("WM_DELETE_WINDOW");
    if (std::find(protocols.begin(), protocols.end(), deleteWindow) == protocols.end())
        protocols.push_back(deleteWindow);
    m_xcb.ReportError(xcb_change_property(conn, XCB_PROP_MODE_REPLACE, window, protocolsAtom, XCB_ATOM_ATOM,
                                          32, static_cast<uint32_t>(protocols.size()), protocols.data()),
                      "set the mascot window's protocols");
}

// --- Timers ------------------------------------------------------------------------------------

void QtMascotWindow::SetTimer(uint32_t id, uint32_t ms) {
    if (!m_destroyed)
        StartTimer(id, ms, *this);
}

void QtMascotWindow::KillTimer(uint32_t id) {
    StopTimer(id);
}

void QtMascotWindow::timerEvent(QTimerEvent* event) {
    if (!DeliverTimer(event->timerId()))
        QWidget::timerEvent(event);
}

// --- Showing and placing -----------------------------------------------------------------------

bool QtMascotWindow::IsVisible() const {
    return !m_destroyed && isVisible();
}

void QtMascotWindow::Hide() {
    if (!m_destroyed)
        hide();
}

void QtMascotWindow::PlaceTopMost(Point pos, bool show) {
    if (m_destroyed)
        return;
    move(pos.x, pos.y);
    if (show && !isVisible()) {
        // An unmanaged window keeps its place in the stacking order while hidden, and others
        // may have come above it meanwhile: raised with the show, it is above all of them.
        QWidget::show();
        m_stackingDue = !m_xcb.Caching();
        Raise();
        return;
    }
    RaiseTopMost();
}

void QtMascotWindow::RaiseTopMost() {
    // The tracking pass asks ten times a second. Nobody else keeps the unmanaged window above
    // the managed ones, but a raise of a window already on top still costs the server a
    // restack: it is raised when a managed window is found above it, and that is looked for
    // only when the root's children were restacked since the last look.
    if (m_destroyed)
        return;
    if (!isVisible()) {
        Raise();
        return;
    }
    if (!m_stackingDue)
        return;
    m_stackingDue = !m_xcb.Caching();
    if (m_xcb.ManagedWindowAbove(static_cast<xcb_window_t>(winId())))
        Raise();
}

void QtMascotWindow::Raise() {
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    m_xcb.ReportError(xcb_configure_window(m_xcb.Connection(), static_cast<xcb_window_t>(winId()),
                                           XCB_CONFIG_WINDOW_STACK_MODE, &above),
                      "raise the mascot window");
    xcb_flush(m_xcb.Connection());
}

void QtMascotWindow::OthersRestacked() {
    m_stackingDue = true;
    if (m_destroyed || m_stackingCheckPosted)
        return;
    // A window manager restacks in bursts (a frame and its siblings): one look after them.
    m_stackingCheckPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_stackingCheckPosted = false;
            if (isVisible())
                RaiseTopMost();
        },
        Qt::QueuedConnection);
}

Rect QtMascotWindow::ScreenRect() const {
    if (m_destroyed)
        return Rect{};
    const QRect g = geometry();
    return Rect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

Point QtMascotWindow::ScreenToClient(Point screen) const {
    const QPoint origin = geometry().topLeft();
    return Point{screen.x - origin.x(), screen.y - origin.y()};
}

// --- Shape and painting ------------------------------------------------------------------------

void QtMascotWindow::Resize(int32_t width, int32_t height) {
    if (!m_destroyed)
        setFixedSize(std::max(1, width), std::max(1, height));
}

void QtMascotWindow::SetShape(const Region& shape) {
    if (m_destroyed)
        return;
    // Qt's setMask treats an empty region as "no shape" (a rectangular window); an empty shape
    // needs zero rectangles, so every shape goes straight to the shape extension.
    std::vector<xcb_rectangle_t> rects;
    for (const Rect& r : shape.Rects())
        rects.push_back(
            xcb_rectangle_t{ToInt16(r.left), ToInt16(r.top), ToUint16(r.Width()), ToUint16(r.Height())});
    // Patterns set the same shape again with every pose: the server has it already, and a
    // shape request costs the server a recomputation of the window's clip.
    const auto same = [](const xcb_rectangle_t& a, const xcb_rectangle_t& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    };
    if (m_shapeSent && std::equal(rects.begin(), rects.end(), m_shape.begin(), m_shape.end(), same))
        return;
    m_shape = rects;
    m_shapeSent = true;
    m_xcb.ReportError(xcb_shape_rectangles(m_xcb.Connection(), XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                                           XCB_CLIP_ORDERING_UNSORTED, static_cast<xcb_window_t>(winId()), 0,
                                           0, static_cast<uint32_t>(rects.size()), rects.data()),
                      "shape the mascot window");
    // Qt flushes the connection only after it has read events, not after a timer.
    xcb_flush(m_xcb.Connection());
    // The server exposes what the new shape uncovers, and that exposure paints it; a backing
    // store is repainted whole instead.
    if (!m_writer)
        update();
}

void QtMascotWindow::RepaintNow() {
    if (m_destroyed || !isVisible())
        return;
    if (m_writer)
        PaintRows(0, height());
    else
        repaint();
}

QPaintEngine* QtMascotWindow::paintEngine() const {
    return m_writer ? nullptr : QWidget::paintEngine();
}

void QtMascotWindow::PaintRows(int32_t top, int32_t bottom) {
    m_paintTop = top;
    m_paintBottom = bottom;
    m_handler.OnPaint();
    // A stray present outside a paint copies everything.
    m_paintTop = 0;
    m_paintBottom = std::numeric_limits<int32_t>::max();
    xcb_flush(m_xcb.Connection());
}

bool QtMascotWindow::PaintExposure(const xcb_expose_event_t& event) {
    // Every shape change of an animation exposes what it uncovers. Through Qt that costs a
    // posted update and another pass of the event loop per frame; it needs only its rows put.
    if (!m_writer || m_destroyed || !isVisible() || !windowHandle() || !windowHandle()->isExposed())
        return false;
    PaintRows(event.y, event.y + event.height);
    return true;
}

void QtMascotWindow::paintEvent(QPaintEvent* event) {
    if (!Alive())
        return;
    if (m_writer) {
        // An exposure: the rows it covers, whole (they lie one after the other in the buffer).
        const QRect exposed = event->rect();
        PaintRows(exposed.top(), exposed.bottom() + 1);
        return;
    }
    QPainter painter(this);
    m_painter = &painter;
    m_handler.OnPaint();
    m_painter = nullptr;
}

void QtMascotWindow::Present(const Surface& backBuffer, const Palette*) {
    if (backBuffer.Width() <= 0 ||
        backBuffer.Pixels().size() != size_t(backBuffer.Width()) * size_t(backBuffer.Height()))
        return;
    if (m_writer) {
        m_writer->PutRows(backBuffer.Pixels().data(), backBuffer.Width(), backBuffer.Height(), m_paintTop,
                          m_paintBottom);
        return;
    }
    // Outside a paint, only ask for one: the paint that follows presents the back buffer as it
    // is then, so each frame is drawn and uploaded once.
    if (!m_painter) {
        update();
        return;
    }
    // True colour only: the palette has already been applied to the pixels. The back buffer
    // keeps 0 in the top byte where RGB32 has 0xFF; drawn onto the opaque window's RGB32
    // backing store the top byte is copied as it is and the X server's depth-24 visual ignores
    // it, so the buffer is drawn where it lies, without a converted copy.
    const QImage frame(reinterpret_cast<const uchar*>(backBuffer.Pixels().data()), backBuffer.Width(),
                       backBuffer.Height(), backBuffer.Width() * 4, QImage::Format_RGB32);
    m_painter->drawImage(0, 0, frame);
}

// --- Mouse ------------------------------------------------------------------------------------

void QtMascotWindow::mousePressEvent(QMouseEvent* event) {
    if (!Alive() || m_moveLoop)
        return;
    const Point point = ToPoint(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        m_handler.OnLButtonDown(point);
    else if (event->button() == Qt::RightButton)
        m_handler.OnRButtonDown(point);
}

void QtMascotWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt delivers press, release, double click, release: the second press of a double click is
    // this event. A right double click opens no second menu.
    if (Alive() && !m_moveLoop && event->button() == Qt::LeftButton)
        m_handler.OnLButtonDblClk(ToPoint(event->position().toPoint()));
}

void QtMascotWindow::mouseMoveEvent(QMouseEvent* event) {
    if (m_moveLoop) {
        move(event->globalPosition().toPoint() - m_moveGrabGlobal);
        return;
    }
    if (Alive())
        m_handler.OnMouseMove(ToPoint(event->position().toPoint()));
}

void QtMascotWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (m_moveLoop) {
        // The move loop ends with the release and keeps it, as a system move loop does.
        if (event->button() == Qt::LeftButton)
            m_moveLoop->exit(0);
        return;
    }
    if (Alive() && event->button() == Qt::LeftButton)
        m_handler.OnLButtonUp(ToPoint(event->position().toPoint()));
}

void QtMascotWindow::RunMoveLoop(Point start) {
    // The window manager's own move (startSystemMove) returns at once and swallows the release,
    // so the loop is ours: grab the pointer, follow it until the button goes up.
    if (m_destroyed || m_moveLoop || !(QGuiApplication::mouseButtons() & Qt::LeftButton))
        return;
    QEventLoop loop;
    m_moveLoop = &loop;
    // The press point stays under the cursor.
    m_moveGrabGlobal = QPoint(start.x, start.y);
    grabMouse();
    move(QCursor::pos() - m_moveGrabGlobal);
    loop.exec();
    releaseMouse();
    m_moveLoop = nullptr;
}

// --- Menu, close, destruction ------------------------------------------------------------------

void QtMascotWindow::TrackPopupMenu(const Menu& menu, Point screen) {
    if (m_destroyed || m_menu)
        return;
    QtPopupMenu popup(menu, this);
    m_menu = &popup;
    const std::optional<uint32_t> id = popup.Exec(QPoint(screen.x, screen.y));
    m_menu = nullptr;
    // The choice arrives after the menu has closed, as a posted command; a window destroyed
    // meanwhile (or deleted: the context object) gets nothing.
    if (id && Alive())
        QMetaObject::invokeMethod(
            this, [this, command = *id] { DeliverCommand(command); }, Qt::QueuedConnection);
}

void QtMascotWindow::PostClose() {
    if (m_destroyed)
        return;
    QMetaObject::invokeMethod(
        this, [this] { DeliverClose(); }, Qt::QueuedConnection);
}

void QtMascotWindow::closeEvent(QCloseEvent* event) {
    // WM_DELETE_WINDOW from another process (or the session's end): the core's close handling
    // decides, and destroys the window itself.
    event->ignore();
    DeliverClose();
}

void QtMascotWindow::Destroy() {
    if (m_destroyed)
        return;
    m_destroyed = true;
    StopTimers();
    if (m_menu)
        m_menu->Close();
    if (m_moveLoop)
        m_moveLoop->exit(0);
    hide();
    if (m_mainWindow)
        m_loop.MainWindowDestroyed();
}

}  // namespace mascot
