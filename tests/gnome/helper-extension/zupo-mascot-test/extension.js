// The GNOME tests' hands inside the shell, installed only in a test's own home: a Wayland client
// cannot move another window, read its place or press a button on it, and the headless shell
// has no input devices. Methods on the shell's connection (org.gnome.Shell, /zupo/MascotTest):
//   Frame(title) -> "x y w h" of the window's frame (stage pixels), "" when there is none
//   Place(title, x, y, w, h)        moves and resizes the window's frame
//   Maximize(title, on)             maximises or restores it
//   Activate(title)                 gives it the focus and raises it
//   Focused() -> title              of the window with the focus, "" for none
//   Stacking() -> "class\n..."      every window's class (or application id), top first
//   Click(x, y, button)             a click of a virtual pointer there (1 left, 3 right)
//   Pick(x, y) -> class            of the window the shell's pointer would reach there
//   Emit(signature, text, count)    sends `count` reports as the mascots' extension does, with
//                                   the arguments `signature` names ("s", "i", "ss", "")
'use strict';

const {Clutter, Gio, GLib} = imports.gi;
const Meta = imports.gi.Meta;

const INTERFACE = `
<node>
  <interface name="zupo.MascotTest">
    <method name="Frame"><arg type="s" direction="in"/><arg type="s" direction="out"/></method>
    <method name="Place"><arg type="s" direction="in"/><arg type="i" direction="in"/>
      <arg type="i" direction="in"/><arg type="i" direction="in"/><arg type="i" direction="in"/></method>
    <method name="Maximize"><arg type="s" direction="in"/><arg type="b" direction="in"/></method>
    <method name="Activate"><arg type="s" direction="in"/></method>
    <method name="Focused"><arg type="s" direction="out"/></method>
    <method name="Stacking"><arg type="s" direction="out"/></method>
    <method name="Click"><arg type="i" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="in"/></method>
    <method name="Pick"><arg type="i" direction="in"/><arg type="i" direction="in"/><arg type="s" direction="out"/></method>
    <method name="Emit"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="u" direction="in"/></method>
  </interface>
</node>`;

function windowTitled(title) {
    return global.display.list_all_windows().find(w => w.get_title() === title) ?? null;
}

class TestHands {
    enable() {
        this._pointer = Clutter.get_default_backend().get_default_seat()
            .create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
        this._dbus = Gio.DBusExportedObject.wrapJSObject(INTERFACE, this);
        this._dbus.export(Gio.DBus.session, '/zupo/MascotTest');
    }

    disable() {
        this._dbus.unexport();
        this._dbus = null;
        this._pointer = null;
    }

    Frame(title) {
        const window = windowTitled(title);
        if (!window)
            return '';
        const r = window.get_frame_rect();
        return `${r.x} ${r.y} ${r.width} ${r.height}`;
    }

    Place(title, x, y, width, height) {
        windowTitled(title)?.move_resize_frame(false, x, y, width, height);
    }

    Maximize(title, on) {
        const window = windowTitled(title);
        if (on)
            window?.maximize(Meta.MaximizeFlags.BOTH);
        else
            window?.unmaximize(Meta.MaximizeFlags.BOTH);
    }

    Activate(title) {
        windowTitled(title)?.activate(global.get_current_time());
    }

    Focused() {
        return global.display.focus_window?.get_title() ?? '';
    }

    Stacking() {
        const windows = global.display.sort_windows_by_stacking(global.display.list_all_windows());
        return windows.reverse().map(w => w.get_wm_class() ?? '').join('\n');
    }

    // Motion first, then the press and the release a moment apart, as a hand would.
    Click(x, y, button) {
        this._pointer.notify_absolute_motion(Clutter.CURRENT_TIME, x, y);
        GLib.timeout_add(GLib.PRIORITY_DEFAULT, 80, () => {
            this._pointer?.notify_button(Clutter.CURRENT_TIME, button, Clutter.ButtonState.PRESSED);
            GLib.timeout_add(GLib.PRIORITY_DEFAULT, 80, () => {
                this._pointer?.notify_button(Clutter.CURRENT_TIME, button, Clutter.ButtonState.RELEASED);
                return GLib.SOURCE_REMOVE;
            });
            return GLib.SOURCE_REMOVE;
        });
    }

    Pick(x, y) {
        let actor = global.stage.get_actor_at_pos(Clutter.PickMode.REACTIVE, x, y);
        while (actor && !(actor instanceof Meta.WindowActor))
            actor = actor.get_parent();
        return actor ? actor.get_meta_window().get_wm_class() ?? '' : '';
    }

    Emit(signature, text, count) {
        const args = {
            's': new GLib.Variant('(s)', [text]),
            'i': new GLib.Variant('(i)', [42]),
            'ss': new GLib.Variant('(ss)', [text, text]),
            '': null,
        }[signature];
        for (let i = 0; i < count; i++) {
            Gio.DBus.session.emit_signal(null, '/zupo/Mascot/Windows', 'zupo.Mascot.Windows', 'Report',
                args === undefined ? null : args);
        }
    }
}

function init() {
    return new TestHands();
}
