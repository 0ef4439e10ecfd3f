"""A small GTK 4 window that starts a real drag (XDND on X11) when pressed and dragged, as a file manager does.

Usage: file-drag-source.py [--text TEXT | --link URL] [PATH_OR_URI ...]
Paths are offered as file URIs in text/uri-list; arguments holding "://" are offered as they are.
With --text, plain text is offered instead; with --link, a link as a web browser offers it.
Prints "ready" once shown, then "drag-end" or "drag-cancel <reason>".
"""
import sys

import gi

gi.require_version('Gtk', '4.0')
gi.require_version('Gdk', '4.0')
from gi.repository import Gdk, Gio, GLib, Gtk  # noqa: E402

args = sys.argv[1:]
text = link = None
if args[:1] == ['--text']:
    text, args = args[1], args[2:]
elif args[:1] == ['--link']:
    link, args = args[1], args[2:]


def uri_of(item):
    return item if '://' in item else Gio.File.new_for_path(item).get_uri()


def prepare(_source, _x, _y):
    if text is not None:
        return Gdk.ContentProvider.new_for_bytes('text/plain;charset=utf-8', GLib.Bytes.new(text.encode()))
    if link is not None:
        offers = [('text/uri-list', link + '\r\n'), ('_NETSCAPE_URL', link + '\nlink'), ('text/plain;charset=utf-8', link)]
        return Gdk.ContentProvider.new_union(
            [Gdk.ContentProvider.new_for_bytes(t, GLib.Bytes.new(v.encode())) for t, v in offers])
    uris = ''.join(uri_of(a) + '\r\n' for a in args)
    return Gdk.ContentProvider.new_for_bytes('text/uri-list', GLib.Bytes.new(uris.encode()))


def activate(app):
    win = Gtk.ApplicationWindow(application=app, title='file-drag-source')
    win.set_default_size(160, 160)
    label = Gtk.Label(label='drag')
    source = Gtk.DragSource(actions=Gdk.DragAction.COPY)
    source.connect('prepare', prepare)
    source.connect('drag-end', lambda *_: print('drag-end', flush=True))
    source.connect('drag-cancel', lambda _s, _d, reason: print('drag-cancel', int(reason), flush=True) or False)
    label.add_controller(source)
    win.set_child(label)
    win.present()
    print('ready', flush=True)


app = Gtk.Application(flags=Gio.ApplicationFlags.NON_UNIQUE)
app.connect('activate', activate)
app.run([])
