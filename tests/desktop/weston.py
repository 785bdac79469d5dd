"""The windows as a Wayland compositor knows them, read from weston's log of
the protocol (session.py --wayland gives its path in NUMSYS_WESTON_LOG)."""

import re


class Toplevels:
    """The windows as the Wayland compositor knows them, read from its log of
    the protocol: for each live toplevel its title and window geometry, the
    outer bounds of the window, decorations drawn by the client included."""

    # Weston 14 names the client's process after its address; weston 10 does not.
    REQUEST = re.compile(
        r'\]\[proto\] client (\S+)(?: \(PID \d+\))? rq (\w+)@(\d+)\.(\w+)\((.*)\)$')
    NEW_TOPLEVEL = re.compile(r'new id xdg_toplevel@(\d+)')
    GEOMETRY = re.compile(r'(-?\d+), (-?\d+), (\d+), (\d+)')
    TITLE = re.compile(r'"(.*)"')

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.created = 0
        self.live = {}  # (client, toplevel id): [creation order, surface id, title, size]
        self.of_surface = {}  # (client, xdg_surface id): (client, toplevel id)

    def read(self):
        with open(self.path, 'rb') as log:
            log.seek(self.offset)
            data = log.read()
        # A line still being written waits for the next read.
        end = data.rfind(b'\n') + 1
        self.offset += end
        for line in data[:end].decode(errors='replace').splitlines():
            match = self.REQUEST.search(line)
            if match:
                self.request(*match.groups())

    def request(self, client, interface, number, name, arguments):
        key = (client, number)
        if interface == 'xdg_surface' and name == 'get_toplevel':
            toplevel = (client, self.NEW_TOPLEVEL.search(arguments).group(1))
            self.created += 1
            self.live[toplevel] = [self.created, number, None, None]
            self.of_surface[key] = toplevel
        elif interface == 'xdg_surface' and name == 'set_window_geometry':
            if key in self.of_surface and self.of_surface[key] in self.live:
                width, height = self.GEOMETRY.fullmatch(arguments).groups()[2:]
                self.live[self.of_surface[key]][3] = (int(width), int(height))
        elif interface == 'xdg_surface' and name == 'destroy':
            self.of_surface.pop(key, None)
        elif interface == 'xdg_toplevel' and name == 'set_title':
            if key in self.live:
                self.live[key][2] = self.TITLE.fullmatch(arguments).group(1)
        elif interface == 'xdg_toplevel' and name == 'destroy':
            self.live.pop(key, None)

    def outer_size(self, title):
        """The window geometry of the newest live toplevel with the title."""
        self.read()
        titled = sorted(entry for entry in self.live.values() if entry[2] == title)
        return titled[-1][3] if titled else None
