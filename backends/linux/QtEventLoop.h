// The program's event loop on X11: Qt's own, plus what reaches a mascot from outside it.
//
//  [X] Runs until the main window is destroyed; ends with exit(0), which closes no window and
//      never gives up (quit() would send close events and stop when one is ignored)
//  [X] Messages from other processes: client messages with the mascot atoms, picked out by a
//      native event filter before Qt sees them; any other client message to a mascot window
//      except WM_PROTOCOLS is dropped quietly, and so is one about another window of the
//      program that Qt does not take (see IsStrayMessage)
//  [X] WM_DELETE_WINDOW reaches the core's close handling (QtMascotWindow::closeEvent)
//  [X] X errors of the program's own unchecked requests go to the xcb client's report
//      (XcbClient.h), never to Qt's warning; Qt's own errors stay Qt's
//  [X] Every event also reaches the xcb client's cache of other windows (unless
//      MASCOT_NO_X_CACHE=1), so a tracking pass needs no round trip when nothing changed
//  [X] SIGTERM and SIGINT close the main window through a self-pipe, so the settings are saved
//  [X] The end of the session: SIGHUP, or the session manager's commit request, asks the core
//      and, for SIGHUP, tells it the session ends
//  [X] The X server going away: Qt's xcb layer ends the process with exit(1) from inside the
//      loop; an exit handler takes the end-of-session path first, so the settings are saved
#pragma once

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <memory>
#include <vector>

#include "ports/EventLoop.h"

class QSocketNotifier;

namespace mascot {

class QtMascotWindow;
class XcbClient;

class QtEventLoop final : public QObject, public EventLoop, public QAbstractNativeEventFilter {
public:
    // Needs the QApplication to exist.
    explicit QtEventLoop(XcbClient& xcb);
    ~QtEventLoop() override;

    int Run() override;

    // The windows register themselves while they live.
    void AddWindow(QtMascotWindow* window);
    void RemoveWindow(QtMascotWindow* window);
    void MainWindowDestroyed();
    // The first living window, or null.
    QtMascotWindow* MainWindow() const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void InstallSignalPipe();
    static void OnExitInsideLoop();
    void OnSignal();
    QtMascotWindow* FindWindow(uint32_t xid) const;
    // A client message about one of the program's other windows that is not for Qt.
    bool IsStrayMessage(const xcb_client_message_event_t& event);
    static bool IsQtWindow(uint32_t xid);

    XcbClient& m_xcb;
    std::vector<QtMascotWindow*> m_windows;
    bool m_mainGone = false;
    std::unique_ptr<QSocketNotifier> m_signalNotifier;
};

}  // namespace mascot
