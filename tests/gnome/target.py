# A native Wayland window for the GNOME tests: GTK 3 on Wayland, with the application id $1 (its
# class in the shell's window list), the title $2 and the size $3 x $4. Prints "ready" once shown.
import sys

import gi

gi.require_version('Gtk', '3.0')
from gi.repository import GLib, Gtk  # noqa: E402

app_id, title, width, height = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
GLib.set_prgname(app_id)
window = Gtk.Window(title=title)
window.set_default_size(width, height)
window.connect('destroy', Gtk.main_quit)
window.show_all()
print('ready', flush=True)
Gtk.main()
