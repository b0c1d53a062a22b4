// The desktop as a mascot needs to see it, told by KWin to that one mascot over the session bus.
//
// KWin lets no ordinary client see where the other windows are; a script of its own can. The
// mascot writes a copy of this file with three lines in front of it and loads the copy through
// KWin's scripting interface (org.kde.KWin /Scripting):
//
//   var mascotBus = ":1.42";           the mascot's unique name on the session bus
//   var mascotScript = "mascot-...";   the name the copy was loaded under
//   var mascotRequest = null;          null: report the desktop now and after every change;
//                                      otherwise one thing to do, e.g. {"action": "focus", "id": 7}
//
// A report is one JSON text, sent with callDBus to the mascot's method Report. Nothing here
// polls: reports follow KWin's own signals. Plasma 5 and 6 name some things differently; both
// names are tried where they differ, and each such place says "Plasma 6".

var kPath = "/org/mascotproject/mascot";
var kInterface = "org.mascotproject.mascot.KWin";
// A mascot killed before it could unload this script is found gone by asking the bus about its
// name now and then (only while reports are sent), after which the script stays silent.
var kAliveCheckMs = 10000;

var lastReport = "";
var lastAliveCheck = Date.now();
var mascotGone = false;

function allWindows() {
    // Plasma 6: windowList(); Plasma 5: clientList().
    return workspace.windowList ? workspace.windowList() : workspace.clientList();
}

function activeWindow() {
    // Plasma 6: activeWindow; Plasma 5: activeClient.
    return workspace.activeWindow !== undefined ? workspace.activeWindow : workspace.activeClient;
}

// A window's number in the reports: taken from its UUID, so that a request script (another
// copy, another engine) finds the same window under the same number. 52 bits, never 0.
function idOf(w) {
    var hex = String(w.internalId).replace(/[^0-9a-fA-F]/g, "");
    var id = parseInt(hex.substr(0, 13), 16);
    return id > 0 ? id : 1;
}

function rectOf(r) {
    return [Math.round(r.x), Math.round(r.y), Math.round(r.width), Math.round(r.height)];
}

function sameRect(a, b) {
    var x = rectOf(a), y = rectOf(b);
    return x[0] === y[0] && x[1] === y[1] && x[2] === y[2] && x[3] === y[3];
}

function onCurrentDesktop(w) {
    if (w.onAllDesktops)
        return true;
    var current = workspace.currentDesktop;
    // Plasma 5: desktops are numbers. Plasma 6: objects, and a window lists the ones it is on.
    if (typeof current === "number")
        return w.desktop === current || w.desktop === -1;
    var on = w.desktops || [];
    for (var i = 0; i < on.length; ++i)
        if (on[i] === current || (on[i] && current && on[i].id === current.id))
            return true;
    return false;
}

// The windows a mascot can sit on or must know about: ordinary windows and dialogs, its own
// menus and dialogs among them. Not panels (reported apart), popups, notifications, the
// desktop, and no layer-shell surface: the mascots themselves are such surfaces, and KWin
// counts a surface of an unknown namespace as a normal window that cannot be moved.
function isTarget(w) {
    if (!w || w.deleted || !w.managed || w.desktopWindow || w.dock || w.popupWindow)
        return false;
    if (!(w.normalWindow || w.dialog || w.utility))
        return false;
    return w.moveable || w.fullScreen;
}

function outputs() {
    var result = [];
    var desktop = workspace.currentDesktop;
    if (workspace.screens) {
        // Plasma 6: output objects, and clientArea takes one.
        var screens = workspace.screens;
        for (var i = 0; i < screens.length; ++i)
            result.push({name: String(screens[i].name), rect: rectOf(screens[i].geometry),
                         usable: rectOf(workspace.clientArea(KWin.MaximizeArea, screens[i], desktop))});
        return result;
    }
    // Plasma 5: screens by number.
    for (var n = 0; n < workspace.numScreens; ++n)
        result.push({name: "screen-" + n, rect: rectOf(workspace.clientArea(KWin.ScreenArea, n, desktop)),
                     usable: rectOf(workspace.clientArea(KWin.MaximizeArea, n, desktop))});
    return result;
}

function describe(w) {
    var frame = w.frameGeometry;
    return {
        id: idOf(w),
        title: String(w.caption || ""),
        "class": String(w.resourceClass || ""),
        frame: rectOf(frame),
        pid: w.pid > 0 ? w.pid : 0,
        visible: !w.minimized && !w.hidden && onCurrentDesktop(w),
        fullscreen: !!w.fullScreen,
        // KWin has no maximise state to read; a maximised window fills its maximise area.
        maximized: sameRect(frame, workspace.clientArea(KWin.MaximizeArea, w))
    };
}

function desktopReport(leaving) {
    var list = allWindows();
    var windows = [], panels = [];
    for (var i = 0; i < list.length; ++i) {
        var w = list[i];
        if (w === leaving)
            continue;
        if (w.dock && !w.deleted && !w.minimized)
            panels.push(rectOf(w.frameGeometry));
        else if (isTarget(w))
            windows.push({order: w.stackingOrder || 0, window: describe(w)});
    }
    // The top of the stacking order first.
    windows.sort(function (a, b) { return b.order - a.order; });
    var active = activeWindow();
    var focused = active && active !== leaving && isTarget(active) ? idOf(active) : null;
    return {version: 1, outputs: outputs(), panels: panels,
            windows: windows.map(function (e) { return e.window; }), focused: focused};
}

function checkMascot() {
    var now = Date.now();
    if (now - lastAliveCheck < kAliveCheckMs)
        return;
    lastAliveCheck = now;
    callDBus("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner", mascotBus,
             function (owned) {
                 // Unique names are never given out again: once gone, the mascot is gone for good.
                 if (owned === false)
                     mascotGone = true;
             });
}

function report(leaving) {
    if (mascotGone)
        return;
    // A signal's own argument is not a window that is leaving, except for the removal.
    var text = JSON.stringify(desktopReport(leaving && leaving.leaving ? leaving.window : null));
    if (text === lastReport)
        return;
    lastReport = text;
    // No reply is asked for: a mascot that is gone costs KWin nothing but this message.
    callDBus(mascotBus, kPath, kInterface, "Report", text);
    checkMascot();
}

function changed() {
    report(null);
}

function connect(object, signalNames, handler) {
    for (var i = 0; i < signalNames.length; ++i) {
        var signal = object[signalNames[i]];
        if (signal && typeof signal.connect === "function")
            signal.connect(handler);
    }
}

function watch(w) {
    // Plasma 5 and 6 names side by side; a name the running KWin lacks is skipped.
    connect(w, ["frameGeometryChanged", "captionChanged", "fullScreenChanged", "minimizedChanged",
                "clientMinimized", "clientUnminimized", "clientMaximizedStateChanged", "maximizedChanged",
                "desktopChanged", "desktopsChanged", "hiddenChanged", "windowClassChanged"], changed);
}

function start() {
    var list = allWindows();
    for (var i = 0; i < list.length; ++i)
        watch(list[i]);
    // Plasma 6: window...; Plasma 5: client...
    connect(workspace, ["windowAdded", "clientAdded"], function (w) {
        watch(w);
        changed();
    });
    connect(workspace, ["windowRemoved", "clientRemoved"], function (w) {
        report({leaving: true, window: w});
    });
    connect(workspace, ["windowActivated", "clientActivated", "currentDesktopChanged", "screensChanged",
                        "numberScreensChanged", "screenResized", "virtualScreenGeometryChanged"], changed);
    changed();
}

// One request of the mascot, on the window it named: give it the focus, close it, or move it
// (the mascot's own menus and dialogs, which it places itself). Then the mascot is told that this
// copy is done, and unloads it.
function carryOut(request) {
    var list = allWindows();
    for (var i = 0; i < list.length; ++i) {
        var w = list[i];
        if (!isTarget(w) || idOf(w) !== request.id)
            continue;
        if (request.action === "focus") {
            // Plasma 6: activeWindow; Plasma 5: activeClient.
            if (workspace.activeWindow !== undefined)
                workspace.activeWindow = w;
            else
                workspace.activeClient = w;
        } else if (request.action === "close") {
            w.closeWindow();
        } else if (request.action === "move") {
            var frame = w.frameGeometry;
            w.frameGeometry = {x: request.x, y: request.y, width: frame.width, height: frame.height};
        }
        break;
    }
    callDBus(mascotBus, kPath, kInterface, "Done", mascotScript);
}

if (mascotRequest)
    carryOut(mascotRequest);
else
    start();
