# A screenshot of the whole headless GNOME Shell into $1, through the shell's own screenshot
# interface. The shell serves only the screenshot tools it knows, by their bus names: this
# helper takes the name of GNOME's screenshot tool on the test's private session bus first.
import sys

from gi.repository import Gio, GLib

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
bus.call_sync('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus', 'RequestName',
              GLib.Variant('(su)', ('org.gnome.Screenshot', 4)), GLib.VariantType('(u)'), 0, 5000, None)
done, path = bus.call_sync('org.gnome.Shell.Screenshot', '/org/gnome/Shell/Screenshot',
                           'org.gnome.Shell.Screenshot', 'Screenshot',
                           GLib.Variant('(bbs)', (False, False, sys.argv[1])), GLib.VariantType('(bs)'),
                           0, 20000, None).unpack()
sys.exit(0 if done else 1)
