"""The X server of a desktop session, asked directly through Xlib (ctypes):
the windows a window manager has taken on, their properties, geometry and
pictures. A poll calls these every few milliseconds, so none of them starts
a process.
"""

import ctypes
import struct
import zlib

Window = ctypes.c_ulong
Atom = ctypes.c_ulong

ANY_PROPERTY_TYPE = 0
IS_VIEWABLE = 2
Z_PIXMAP = 2
ALL_PLANES = ctypes.c_ulong(0xFFFFFFFF)


class WindowAttributes(ctypes.Structure):
    _fields_ = [('x', ctypes.c_int), ('y', ctypes.c_int), ('width', ctypes.c_int),
                ('height', ctypes.c_int), ('border_width', ctypes.c_int),
                ('depth', ctypes.c_int), ('visual', ctypes.c_void_p), ('root', Window),
                ('class_', ctypes.c_int), ('bit_gravity', ctypes.c_int),
                ('win_gravity', ctypes.c_int), ('backing_store', ctypes.c_int),
                ('backing_planes', ctypes.c_ulong), ('backing_pixel', ctypes.c_ulong),
                ('save_under', ctypes.c_int), ('colormap', ctypes.c_ulong),
                ('map_installed', ctypes.c_int), ('map_state', ctypes.c_int),
                ('all_event_masks', ctypes.c_long), ('your_event_mask', ctypes.c_long),
                ('do_not_propagate_mask', ctypes.c_long), ('override_redirect', ctypes.c_int),
                ('screen', ctypes.c_void_p)]


class Image(ctypes.Structure):
    # The head of XImage, up to the fields read here.
    _fields_ = [('width', ctypes.c_int), ('height', ctypes.c_int), ('xoffset', ctypes.c_int),
                ('format', ctypes.c_int), ('data', ctypes.POINTER(ctypes.c_char)),
                ('byte_order', ctypes.c_int), ('bitmap_unit', ctypes.c_int),
                ('bitmap_bit_order', ctypes.c_int), ('bitmap_pad', ctypes.c_int),
                ('depth', ctypes.c_int), ('bytes_per_line', ctypes.c_int),
                ('bits_per_pixel', ctypes.c_int)]


class ClientMessage(ctypes.Structure):
    # XClientMessageEvent with 32-bit data, padded to the size of an XEvent.
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                ('display', ctypes.c_void_p), ('window', Window), ('message_type', Atom),
                ('format', ctypes.c_int), ('data', ctypes.c_long * 5),
                ('pad', ctypes.c_long * 24)]


CLIENT_MESSAGE = 33
NO_EVENT_MASK = 0

ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


def _load():
    x = ctypes.CDLL('libX11.so.6')
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x.XDefaultRootWindow.restype = Window
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XInternAtom.restype = Atom
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XGetWindowProperty.argtypes = [
        ctypes.c_void_p, Window, Atom, ctypes.c_long, ctypes.c_long, ctypes.c_int, Atom,
        ctypes.POINTER(Atom), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
        ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
    x.XGetAtomName.restype = ctypes.c_void_p
    x.XGetAtomName.argtypes = [ctypes.c_void_p, Atom]
    x.XFree.argtypes = [ctypes.c_void_p]
    x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, Window,
                                       ctypes.POINTER(WindowAttributes)]
    x.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.POINTER(Window),
                                 ctypes.POINTER(ctypes.c_int)]
    x.XQueryTree.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window),
                             ctypes.POINTER(Window), ctypes.POINTER(ctypes.POINTER(Window)),
                             ctypes.POINTER(ctypes.c_uint)]
    x.XTranslateCoordinates.argtypes = [
        ctypes.c_void_p, Window, Window, ctypes.c_int, ctypes.c_int,
        ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(Window)]
    x.XGetImage.restype = ctypes.POINTER(Image)
    x.XGetImage.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                            ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x.XDestroyImage.argtypes = [ctypes.POINTER(Image)]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XStringToKeysym.restype = ctypes.c_ulong
    x.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x.XKeysymToKeycode.restype = ctypes.c_ubyte
    x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XQueryPointer.argtypes = [
        ctypes.c_void_p, Window, ctypes.POINTER(Window), ctypes.POINTER(Window),
        ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
        ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_uint)]
    x.XSendEvent.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_long,
                             ctypes.POINTER(ClientMessage)]
    x.XSetErrorHandler.restype = ctypes.c_void_p
    x.XSetErrorHandler.argtypes = [ERROR_HANDLER]
    return x


class Display:
    """One connection to the session's X server, for as long as the test runs."""

    def __init__(self):
        self.x = _load()
        self.display = self.x.XOpenDisplay(None)
        if not self.display:
            raise OSError('cannot open the X display')
        # A window may go between two requests about it: its BadWindow is an
        # answer, not the end of the test.
        self.errors = 0

        def ignore(display, event):
            self.errors += 1
            return 0
        self.handler = ERROR_HANDLER(ignore)
        self.x.XSetErrorHandler(self.handler)
        self.root = self.x.XDefaultRootWindow(self.display)
        self.atoms = {}

    def close(self):
        if self.display:
            self.x.XCloseDisplay(self.display)
            self.display = None

    def send_close(self, window):
        """Asks the window to close as a window manager or any client may:
        WM_PROTOCOLS with WM_DELETE_WINDOW, sent to the window itself, mapped
        or not. Returns whether the server took the request."""
        message = ClientMessage(type=CLIENT_MESSAGE, window=window,
                                message_type=self.atom('WM_PROTOCOLS'), format=32)
        message.data[0] = self.atom('WM_DELETE_WINDOW')
        errors = self.errors
        sent = self.x.XSendEvent(self.display, window, 0, NO_EVENT_MASK, ctypes.byref(message))
        self.x.XSync(self.display, 0)
        return sent != 0 and self.errors == errors

    def atom(self, name):
        if name not in self.atoms:
            self.atoms[name] = self.x.XInternAtom(self.display, name.encode(), 0)
        return self.atoms[name]

    def _property(self, window, name):
        """(format, items as bytes) of the property, or None."""
        kind, format_, count, after = Atom(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.c_void_p()
        status = self.x.XGetWindowProperty(
            self.display, window, self.atom(name), 0, 1 << 20, 0, ANY_PROPERTY_TYPE,
            ctypes.byref(kind), ctypes.byref(format_), ctypes.byref(count), ctypes.byref(after),
            ctypes.byref(data))
        if status != 0 or not data.value:
            return None
        try:
            # Xlib hands 32-bit items as longs.
            size = {8: 1, 16: ctypes.sizeof(ctypes.c_short),
                    32: ctypes.sizeof(ctypes.c_long)}[format_.value]
            return format_.value, ctypes.string_at(data.value, size * count.value)
        finally:
            self.x.XFree(data)

    def cardinals(self, window, name):
        found = self._property(window, name)
        if not found or found[0] != 32:
            return []
        size = ctypes.sizeof(ctypes.c_long)
        return [int.from_bytes(found[1][i:i + size], 'little')
                for i in range(0, len(found[1]), size)]

    def atom_name(self, value):
        for name, known in self.atoms.items():
            if known == value:
                return name
        text = self.x.XGetAtomName(self.display, value)
        if not text:
            return str(value)
        try:
            name = ctypes.string_at(text).decode()
        finally:
            self.x.XFree(text)
        self.atoms[name] = value
        return name

    def atoms_of(self, window, name):
        """The names of the atoms the property lists."""
        return [self.atom_name(value) for value in self.cardinals(window, name)]

    def text(self, window, name='_NET_WM_NAME'):
        found = self._property(window, name)
        return found[1].decode(errors='replace') if found and found[0] == 8 else None

    # ------------------------------------------------------------ windows

    def clients(self):
        """The windows the window manager has taken on: mapped top-level windows."""
        return self.cardinals(self.root, '_NET_CLIENT_LIST')

    def active(self):
        values = self.cardinals(self.root, '_NET_ACTIVE_WINDOW')
        return values[0] if values else None

    def focus(self):
        window, revert = Window(), ctypes.c_int()
        self.x.XGetInputFocus(self.display, ctypes.byref(window), ctypes.byref(revert))
        return window.value

    def pid(self, window):
        values = self.cardinals(window, '_NET_WM_PID')
        return values[0] if values else None

    def caption(self, window):
        return self.text(window)

    def transient_for(self, window):
        values = self.cardinals(window, 'WM_TRANSIENT_FOR')
        return values[0] if values else None

    def has_atom(self, window, name, value):
        return self.atom(value) in self.cardinals(window, name)

    def frame_extents(self, window):
        """Left, right, top and bottom of the window manager's frame, or None."""
        values = self.cardinals(window, '_NET_FRAME_EXTENTS')
        return tuple(values) if len(values) == 4 else None

    def attributes(self, window):
        attributes = WindowAttributes()
        if not self.x.XGetWindowAttributes(self.display, window, ctypes.byref(attributes)):
            return None
        return attributes

    def viewable(self, window):
        attributes = self.attributes(window)
        return attributes is not None and attributes.map_state == IS_VIEWABLE

    def size(self, window):
        attributes = self.attributes(window)
        return (attributes.width, attributes.height) if attributes else None

    def origin(self, window):
        """The window's top left corner on the screen."""
        x, y, child = ctypes.c_int(), ctypes.c_int(), Window()
        if not self.x.XTranslateCoordinates(self.display, window, self.root, 0, 0,
                                            ctypes.byref(x), ctypes.byref(y),
                                            ctypes.byref(child)):
            return None
        return x.value, y.value

    def tree(self, window):
        """(parent, children) of the window, or None once it is gone."""
        root, parent = Window(), Window()
        children, count = ctypes.POINTER(Window)(), ctypes.c_uint()
        if not self.x.XQueryTree(self.display, window, ctypes.byref(root), ctypes.byref(parent),
                                 ctypes.byref(children), ctypes.byref(count)):
            return None
        found = [children[i] for i in range(count.value)]
        if children:
            self.x.XFree(children)
        return parent.value, found

    def frame_of(self, window):
        """The window manager's frame: the ancestor just below the root window."""
        while True:
            tree = self.tree(window)
            if tree is None:
                return None
            if tree[0] == self.root:
                return window
            window = tree[0]

    def windows_of(self, pid, viewable=True):
        """Every window, mapped or (with viewable=False) not, that the process owns."""
        found = []
        pending = [self.root]
        while pending:
            window = pending.pop()
            tree = self.tree(window)
            if tree is None:
                continue
            for child in tree[1]:
                if self.pid(child) == pid and (not viewable or self.viewable(child)):
                    found.append(child)
                pending.append(child)
        return found

    def pointer(self):
        """Where the pointer is on the screen."""
        root, child = Window(), Window()
        x, y, wx, wy, mask = (ctypes.c_int(), ctypes.c_int(), ctypes.c_int(), ctypes.c_int(),
                              ctypes.c_uint())
        self.x.XQueryPointer(self.display, self.root, ctypes.byref(root), ctypes.byref(child),
                             ctypes.byref(x), ctypes.byref(y), ctypes.byref(wx), ctypes.byref(wy),
                             ctypes.byref(mask))
        return x.value, y.value

    def has_keysym(self, name):
        keysym = self.x.XStringToKeysym(name.encode())
        return keysym != 0 and self.x.XKeysymToKeycode(self.display, keysym) != 0

    def screen_size(self):
        return self.size(self.root)

    # ------------------------------------------------------------ pictures

    def capture(self, window):
        """(width, height, RGB bytes) of what the window shows, its children
        included, or None."""
        size = self.size(window)
        if not size:
            return None
        image = self.x.XGetImage(self.display, window, 0, 0, size[0], size[1], ALL_PLANES,
                                 Z_PIXMAP)
        if not image:
            return None
        try:
            head = image.contents
            if head.bits_per_pixel != 32:
                raise OSError(f'a picture of {head.bits_per_pixel} bits a pixel')
            raw = ctypes.string_at(head.data, head.bytes_per_line * head.height)
            width, height, stride = head.width, head.height, head.bytes_per_line
        finally:
            self.x.XDestroyImage(image)
        rows = []
        for row in range(height):
            line = raw[row * stride:row * stride + width * 4]
            # Little-endian BGRX to RGB.
            rgb = bytearray(width * 3)
            rgb[0::3] = line[2::4]
            rgb[1::3] = line[1::4]
            rgb[2::3] = line[0::4]
            rows.append(bytes(rgb))
        return width, height, b''.join(rows)


def write_png(path, picture):
    """Saves a picture (width, height, RGB bytes) as an 8-bit RGB PNG."""
    width, height, rgb = picture
    stride = width * 3
    raw = b''.join(b'\0' + rgb[row * stride:(row + 1) * stride] for row in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body))
    with open(path, 'wb') as file:
        file.write(b'\x89PNG\r\n\x1a\n'
                   + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
                   + chunk(b'IDAT', zlib.compress(raw, 6)) + chunk(b'IEND', b''))
