# A native Wayland window for the KWin tests to put the mascot on: a GTK 3 window titled argv[1]
# that shows a plain white page and stays until it is closed or stopped.
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402

window = Gtk.Window(title=sys.argv[1])
window.set_default_size(300, 200)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
