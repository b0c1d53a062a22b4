# A picture of an area of a KWin session through KWin's screenshot interface
# (org.kde.KWin.ScreenShot2 CaptureArea): the pixels come through a pipe as rows of 32-bit
# BGRA words; written out as a PAM file (ImageMagick reads it). Usage: X Y WIDTH HEIGHT OUT.pam
import os
import sys
import threading

from gi.repository import Gio, GLib

x, y, width, height = (int(v) for v in sys.argv[1:5])
out = sys.argv[5]
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
read_end, write_end = os.pipe()
fds = Gio.UnixFDList.new()
index = fds.append(write_end)
os.close(write_end)
data = bytearray()


def drain():
    while True:
        chunk = os.read(read_end, 1 << 16)
        if not chunk:
            return
        data.extend(chunk)


reader = threading.Thread(target=drain)
reader.start()
try:
    reply, _ = bus.call_with_unix_fd_list_sync(
        "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureArea",
        GLib.Variant("(iiuua{sv}h)", (x, y, width, height, {"native-resolution": GLib.Variant("b", True)}, index)),
        GLib.VariantType("(a{sv})"), Gio.DBusCallFlags.NONE, 20000, fds, None)
except GLib.Error as error:
    print("screenshot refused:", error.message, file=sys.stderr)
    os._exit(2)
# KWin keeps the pipe's write end open only as long as it writes; drop ours so the reader ends.
del fds
reader.join()
info = reply.unpack()[0]
w, h, stride = info["width"], info["height"], info["stride"]
if len(data) < stride * h:
    print("screenshot short: %d of %d bytes" % (len(data), stride * h), file=sys.stderr)
    sys.exit(2)
with open(out, "wb") as f:
    f.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" % (w, h))
    for row in range(h):
        line = data[row * stride:row * stride + w * 4]
        pixels = bytearray(len(line))
        pixels[0::4] = line[2::4]
        pixels[1::4] = line[1::4]
        pixels[2::4] = line[0::4]
        pixels[3::4] = line[3::4]
        f.write(pixels)
