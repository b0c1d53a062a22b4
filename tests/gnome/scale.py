# Sets the scale of the headless shell's only monitor to $1 (and, with "logical" as $2, turns on
# the layout in logical pixels first), through mutter's display configuration interface.
import sys

from gi.repository import Gio, GLib

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
if len(sys.argv) > 2 and sys.argv[2] == 'logical':
    Gio.Settings.new('org.gnome.mutter').set_strv('experimental-features', ['scale-monitor-framebuffer'])
    Gio.Settings.sync()
call = lambda method, args, out: bus.call_sync(
    'org.gnome.Mutter.DisplayConfig', '/org/gnome/Mutter/DisplayConfig', 'org.gnome.Mutter.DisplayConfig',
    method, args, GLib.VariantType(out) if out else None, 0, 10000, None)
serial, monitors, logical, props = call('GetCurrentState', None, '(ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv})').unpack()
(connector, _, _, _), modes, _ = monitors[0]
mode = next(m for m in modes if m[6].get('is-current'))
scale = float(sys.argv[1])
if not any(abs(s - scale) < 0.01 for s in mode[5]):
    print(f'scale {scale} not supported: {mode[5]}')
    sys.exit(1)
config = [(0, 0, scale, 0, True, [(connector, mode[0], {})])]
call('ApplyMonitorsConfig', GLib.Variant('(uua(iiduba(ssa{sv}))a{sv})', (serial, 1, config, {})), None)
print('layout mode', props.get('layout-mode'))
