// The program's event loop on X11: Qt's own, plus what reaches a mascot from outside it.
//
//  [X] Runs until the main window is destroyed, as every Qt program's loop (QtProgramLoop.h)
//  [X] Messages from other processes: client messages with the mascot atoms, picked out by a
//      native event filter before Qt sees them; any other client message to a mascot window
//      except WM_PROTOCOLS is dropped quietly, and so is one about another window of the
//      program that Qt does not take (see IsStrayMessage)
//  [X] WM_DELETE_WINDOW reaches the core's close handling (QtMascotWindow::closeEvent)
//  [X] X errors of the program's own unchecked requests go to the xcb client's report
//      (XcbClient.h), never to Qt's warning; Qt's own errors stay Qt's
//  [X] Restacks and maps of the root's children (from the cache's watch of the root) make the
//      mascot windows look whether a managed window covers them; a move that leaves a window's
//      place in the stacking order alone does not
//  [X] Every event also reaches the xcb client's cache of other windows (unless
//      MASCOT_NO_X_CACHE=1), so a tracking pass needs no round trip when nothing changed
//  [X] SIGTERM, SIGINT and SIGHUP as in every Qt program's loop; the session manager's commit
//      request also asks the core
//  [X] The X server going away: Qt's xcb layer ends the process with exit(1) from inside the
//      loop, where the settings are saved as in every Qt program's loop
#pragma once

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <map>
#include <vector>

#include "backends/linux/QtProgramLoop.h"

namespace mascot {

class QtMascotWindow;
class XcbClient;

class QtEventLoop final : public QtProgramLoop, public QAbstractNativeEventFilter {
public:
    // Needs the QApplication to exist.
    explicit QtEventLoop(XcbClient& xcb);
    ~QtEventLoop() override;

    // The windows register themselves while they live.
    void AddWindow(QtMascotWindow* window);
    void RemoveWindow(QtMascotWindow* window);
    // The first living window, or null.
    QtMascotWindow* MainWindow() const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    HandlerDelivery* MainDelivery() const override;

private:
    QtMascotWindow* FindWindow(uint32_t xid) const;
    // A client message about one of the program's other windows that is not for Qt.
    bool IsStrayMessage(const xcb_client_message_event_t& event);
    static bool IsQtWindow(uint32_t xid);
    // Whether a structure event of a child of the root may have changed which windows are
    // above a mascot.
    bool Restacks(const xcb_generic_event_t& event);

    // The sibling each child of the root was last reported above, from its ConfigureNotify.
    std::map<xcb_window_t, xcb_window_t> m_aboveSibling;

    XcbClient& m_xcb;
    std::vector<QtMascotWindow*> m_windows;
};

}  // namespace mascot
