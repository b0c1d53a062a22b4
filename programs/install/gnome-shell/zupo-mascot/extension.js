// The desktop mascots' window list on GNOME Shell.
//
// A Wayland client cannot see where the other windows are, and the mascot runs through XWayland,
// which only knows the X11 windows. This extension tells the mascots what the shell knows: the
// focused window, every normal window top of the stacking order first (frame rectangle, title,
// WM class or application id, process id, maximised and fullscreen state), the monitors with
// their work areas, and the top bar. It sends one JSON text as the D-Bus signal
// zupo.Mascot.Windows.Report on the shell's own connection (reached at the name org.gnome.Shell,
// object /zupo/Mascot/Windows) whenever any of that changes, and answers the method Current with
// the same text for a mascot that has just started. Nothing here polls: every report is the
// answer to a signal of the shell, and the mascots only listen.
//
// The extension never calls a mascot, so a mascot that crashed, or none running at all, leaves
// nothing to fail: a signal without listeners is simply dropped by the bus.
//
// The report (version 1), in the stage's coordinates, which are those the X11 windows of
// XWayland have on GNOME Shell 43 and 44 (see the mascot's README about scaled monitors):
//   {"version": 1,
//    "outputs": [{"name": "monitor-0", "rect": [x, y, w, h], "usable": [x, y, w, h]}],
//    "panels": [[x, y, w, h]],
//    "windows": [{"id": 17, "title": "...", "class": "...", "frame": [x, y, w, h], "pid": 1234,
//                 "visible": true, "fullscreen": false, "maximized": false}],
//    "focused": 17}
// The mascots' own windows (WM class ZupoMascot) are left out.
//
// This file uses the module system of GNOME Shell 43 and 44 (imports.*, init()). GNOME Shell 45
// and later load extensions as ES modules: a port replaces the imports with
//   import Gio from 'gi://Gio'; import GLib from 'gi://GLib'; import Meta from 'gi://Meta';
//   import * as Main from 'resource:///org/gnome/shell/ui/main.js';
//   import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';
// turns MascotWindowList into `export default class extends Extension` (drops init()), and lists
// "45" and later in metadata.json under a new version; the body needs no other change.

'use strict';

const {Gio, GLib, Meta} = imports.gi;
const Main = imports.ui.main;

const OBJECT_PATH = '/zupo/Mascot/Windows';
const INTERFACE = `
<node>
  <interface name="zupo.Mascot.Windows">
    <method name="Current">
      <arg type="s" direction="out" name="report"/>
    </method>
    <signal name="Report">
      <arg type="s" name="report"/>
    </signal>
  </interface>
</node>`;

// The class every mascot window carries (WM_CLASS "zupo-mascot", "ZupoMascot").
const MASCOT_CLASS = 'ZupoMascot';
// Changes that come in a burst (a window dragged across the screen moves many times a second)
// are sent as one report at most this often.
const REPORT_DELAY_MS = 50;
// The windows a mascot may perch on: the ordinary ones and dialogs; menus, tooltips and the
// shell's own surfaces are never a target.
const LISTED_TYPES = [Meta.WindowType.NORMAL, Meta.WindowType.DIALOG, Meta.WindowType.MODAL_DIALOG];
// What a window reports when any of it changes.
const WINDOW_SIGNALS = ['position-changed', 'size-changed', 'workspace-changed', 'notify::title',
    'notify::wm-class', 'notify::maximized-horizontally', 'notify::maximized-vertically',
    'notify::fullscreen', 'notify::minimized'];

function rectOf(r) {
    return [Math.round(r.x), Math.round(r.y), Math.round(r.width), Math.round(r.height)];
}

class MascotWindowList {
    enable() {
        this._signals = [];
        this._windowSignals = new Map();
        this._pending = 0;
        this._lastText = '';
        this._failed = false;

        this._watch(global.display, 'notify::focus-window');
        this._watch(global.display, 'restacked');
        this._watch(global.display, 'workareas-changed');
        this._watch(global.display, 'in-fullscreen-changed');
        this._watch(global.workspace_manager, 'active-workspace-changed');
        this._watch(Main.layoutManager, 'monitors-changed');
        this._watch(Main.layoutManager.panelBox, 'notify::allocation');
        this._watch(Main.layoutManager.panelBox, 'notify::visible');
        this._signals.push([global.display,
            global.display.connect('window-created', (display, window) => this._watchWindow(window))]);
        for (const window of global.display.list_all_windows())
            this._watchWindow(window);

        this._dbus = Gio.DBusExportedObject.wrapJSObject(INTERFACE, this);
        this._dbus.export(Gio.DBus.session, OBJECT_PATH);
        this._queue();
    }

    disable() {
        if (this._pending)
            GLib.source_remove(this._pending);
        this._pending = 0;
        for (const [object, id] of this._signals)
            object.disconnect(id);
        this._signals = [];
        for (const [window, ids] of this._windowSignals)
            ids.forEach(id => window.disconnect(id));
        this._windowSignals.clear();
        this._dbus.unexport();
        this._dbus = null;
    }

    // The D-Bus method: the report as it stands now.
    Current() {
        return this._text();
    }

    _watch(object, signal) {
        this._signals.push([object, object.connect(signal, () => this._queue())]);
    }

    _watchWindow(window) {
        if (this._windowSignals.has(window))
            return;
        const ids = WINDOW_SIGNALS.map(signal => window.connect(signal, () => this._queue()));
        ids.push(window.connect('unmanaged', () => {
            ids.forEach(id => window.disconnect(id));
            this._windowSignals.delete(window);
            this._queue();
        }));
        this._windowSignals.set(window, ids);
        this._queue();
    }

    // Sends one report for every burst of changes, and none when nothing a mascot sees changed.
    _queue() {
        if (this._pending)
            return;
        this._pending = GLib.timeout_add(GLib.PRIORITY_DEFAULT, REPORT_DELAY_MS, () => {
            this._pending = 0;
            try {
                const text = this._text();
                if (text !== this._lastText && this._dbus) {
                    this._lastText = text;
                    this._dbus.emit_signal('Report', new GLib.Variant('(s)', [text]));
                }
            } catch (e) {
                // A report that could not be made is skipped (the next change makes another);
                // the shell's log hears of it once, not at every change.
                if (!this._failed)
                    logError(e, 'zupo-mascot: a window report could not be made');
                this._failed = true;
            }
            return GLib.SOURCE_REMOVE;
        });
    }

    _listed(window) {
        return !window.is_override_redirect() && LISTED_TYPES.includes(window.get_window_type()) &&
            window.get_wm_class() !== MASCOT_CLASS;
    }

    _text() {
        const workspace = global.workspace_manager.get_active_workspace();
        const outputs = Main.layoutManager.monitors.map(monitor => ({
            name: `monitor-${monitor.index}`,
            rect: rectOf(monitor),
            usable: rectOf(workspace.get_work_area_for_monitor(monitor.index)),
        }));

        // The top bar, where it shows: a mascot told to sit on the panel sits on it.
        const panels = [];
        const box = Main.layoutManager.panelBox;
        if (box.visible && box.height > 0) {
            const [x, y] = box.get_transformed_position();
            const [width, height] = box.get_transformed_size();
            panels.push(rectOf({x, y, width, height}));
        }

        // Stacking order, bottom first from the shell; the report wants the top first.
        const listed = global.display.list_all_windows().filter(window => this._listed(window));
        const windows = global.display.sort_windows_by_stacking(listed).reverse().map(window => {
            const pid = window.get_pid();
            return {
                id: window.get_id(),
                title: window.get_title() ?? '',
                class: window.get_wm_class() ?? '',
                frame: rectOf(window.get_frame_rect()),
                pid: pid > 0 ? pid : 0,
                visible: !window.minimized && window.located_on_workspace(workspace),
                fullscreen: window.is_fullscreen(),
                maximized: window.get_maximized() === Meta.MaximizeFlags.BOTH,
            };
        });

        const focus = global.display.focus_window;
        const focused = focus && this._listed(focus) ? focus.get_id() : null;
        return JSON.stringify({version: 1, outputs, panels, windows, focused});
    }
}

function init() {
    return new MascotWindowList();
}
