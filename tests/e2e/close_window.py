#!/usr/bin/python3
"""Asks an X window to close, as a window manager or any other client may:
a WM_PROTOCOLS client message with WM_DELETE_WINDOW, sent to the window
itself, mapped or not.

usage: close_window.py WINDOW   (its id, decimal or 0x hexadecimal)
"""
import ctypes
import struct
import sys

XCB_CLIENT_MESSAGE = 33
XCB_EVENT_MASK_NO_EVENT = 0


class AtomReply(ctypes.Structure):
    _fields_ = [('response_type', ctypes.c_uint8), ('pad0', ctypes.c_uint8),
                ('sequence', ctypes.c_uint16), ('length', ctypes.c_uint32),
                ('atom', ctypes.c_uint32)]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    window = int(sys.argv[1], 0)
    xcb = ctypes.CDLL('libxcb.so.1')
    libc = ctypes.CDLL(None)
    xcb.xcb_connect.restype = ctypes.c_void_p
    xcb.xcb_connect.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
    xcb.xcb_connection_has_error.argtypes = [ctypes.c_void_p]
    xcb.xcb_intern_atom.restype = ctypes.c_uint
    xcb.xcb_intern_atom.argtypes = [ctypes.c_void_p, ctypes.c_uint8, ctypes.c_uint16, ctypes.c_char_p]
    xcb.xcb_intern_atom_reply.restype = ctypes.POINTER(AtomReply)
    xcb.xcb_intern_atom_reply.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_void_p]
    xcb.xcb_send_event_checked.restype = ctypes.c_uint
    xcb.xcb_send_event_checked.argtypes = [ctypes.c_void_p, ctypes.c_uint8, ctypes.c_uint32,
                                           ctypes.c_uint32, ctypes.c_char_p]
    xcb.xcb_request_check.restype = ctypes.c_void_p
    xcb.xcb_request_check.argtypes = [ctypes.c_void_p, ctypes.c_uint]
    xcb.xcb_disconnect.argtypes = [ctypes.c_void_p]
    libc.free.argtypes = [ctypes.c_void_p]

    connection = xcb.xcb_connect(None, None)
    if xcb.xcb_connection_has_error(connection):
        sys.exit('close_window.py: cannot connect to the X server')

    def atom(name):
        reply = xcb.xcb_intern_atom_reply(
            connection, xcb.xcb_intern_atom(connection, 0, len(name), name), None)
        if not reply:
            sys.exit(f'close_window.py: no atom {name.decode()}')
        value = reply.contents.atom
        libc.free(reply)
        return value

    protocols, delete = atom(b'WM_PROTOCOLS'), atom(b'WM_DELETE_WINDOW')
    # xcb_client_message_event_t: type, format 32, sequence, window, message
    # type, then five 32-bit data words: the protocol and the time (CurrentTime).
    event = struct.pack('=BBHII5I', XCB_CLIENT_MESSAGE, 32, 0, window, protocols,
                        delete, 0, 0, 0, 0)
    error = xcb.xcb_request_check(connection, xcb.xcb_send_event_checked(
        connection, 0, window, XCB_EVENT_MASK_NO_EVENT, event))
    xcb.xcb_disconnect(connection)
    if error:
        libc.free(error)
        sys.exit(f'close_window.py: the X server refused the message to window {window:#x}')


if __name__ == '__main__':
    main()
