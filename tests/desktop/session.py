#!/usr/bin/python3
"""A private desktop session that runs one command.

Starts an X server of its own (Xvfb, with a cookie of its own) and a window
manager, or a Wayland compositor (weston's headless backend); on request a
session bus and the accessibility bus with its registry. Runs the command
with their addresses in its environment, then stops everything in reverse
order. Nothing of the caller's own desktop reaches the command: each run has
scratch XDG folders, and a command that types keys types them here.

usage: session.py [options] -- COMMAND [ARG...]

  --wayland          weston instead of X and a window manager
  --wm openbox|none  the window manager under X (openbox)
  --screen WxH       the screen's size (1280x1024)
  --layout LAYOUT    an XKB keyboard layout for the X server (its default: us)
  --bus              a session bus (dbus-daemon)
  --atspi            the accessibility bus and its registry on the session bus
                     (implies --bus), accessibility off as on a desktop where
                     no screen reader runs
  --atspi-enabled    the same with accessibility switched on
  --timeout SECONDS  for each server to come up (30)

The command gets DISPLAY and XAUTHORITY, or WAYLAND_DISPLAY and
NUMSYS_WESTON_LOG (weston's log with the protocol traffic); XDG_SESSION_TYPE,
DBUS_SESSION_BUS_ADDRESS and AT_SPI_BUS_ADDRESS as asked for; XDG_RUNTIME_DIR,
XDG_CONFIG_HOME, XDG_CACHE_HOME and XDG_DATA_HOME in NUMSYS_SESSION_DIR, which
goes with the session. The exit status is the command's, or 1 when the
session could not be set up; either failure prints the servers' logs.

Needs Debian's xvfb, xauth, xdotool and x11-utils for X, x11-xkb-utils for
--layout, openbox, weston for --wayland, dbus for --bus, at-spi2-core and
python3-gi for --atspi.
"""

import argparse
import ctypes
import os
import re
import secrets
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SPI_LIBEXEC = '/usr/libexec'

# What the session sets itself: none of it may come from the caller's desktop.
SESSION_VARIABLES = (
    'DISPLAY', 'XAUTHORITY', 'WAYLAND_DISPLAY', 'WAYLAND_SOCKET', 'XDG_SESSION_TYPE',
    'DBUS_SESSION_BUS_ADDRESS', 'AT_SPI_BUS_ADDRESS', 'SESSION_MANAGER',
    'XDG_RUNTIME_DIR', 'XDG_CONFIG_HOME', 'XDG_CACHE_HOME', 'XDG_DATA_HOME',
    'NUMSYS_SESSION_DIR', 'NUMSYS_WESTON_LOG')

PACKAGES = {'Xvfb': 'xvfb', 'xauth': 'xauth', 'xdotool': 'xdotool', 'xprop': 'x11-utils',
            'setxkbmap': 'x11-xkb-utils', 'xkbcomp': 'x11-xkb-utils', 'openbox': 'openbox',
            'weston': 'weston', 'dbus-daemon': 'dbus'}


class SetupError(Exception):
    """The session could not be set up."""


def prctl(option, value):
    try:
        ctypes.CDLL(None, use_errno=True).prctl(option, value, 0, 0, 0)
    except (OSError, AttributeError):
        pass


def die_with_parent():
    prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG: nothing outlives a killed session


def end(process, grace=10):
    """Ends a program a test started: asked first, killed after the grace."""
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def show_log_tail(path, who, lines=30):
    """The last lines a program wrote to its log, for a failure's report."""
    try:
        with open(path, errors='replace') as log:
            tail = log.read().splitlines()[-lines:]
    except FileNotFoundError:
        return
    if tail:
        print(f'--- {who} said:\n' + '\n'.join(tail), flush=True)


def read_line(fd, timeout, what):
    """One line from a pipe, within the timeout."""
    data = b''
    deadline = time.monotonic() + timeout
    while not data.endswith(b'\n'):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise SetupError(f'no {what} within {timeout:.0f}s')
        chunk = os.read(fd, 256)
        if not chunk:
            raise SetupError(f'no {what}: the pipe closed after {data!r}')
        data += chunk
    return data.decode().strip()


def poll(what, probe, timeout, failure=SetupError, interval=0.05):
    """Calls probe until it returns something true, and gives that back; raises
    failure after the timeout, or at once when probe raises it."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = probe()
            if value:
                return value
        except failure:
            raise
        except Exception as error:  # the server or the object is not there yet
            last_error = error
        if time.monotonic() > deadline:
            detail = f' (last error: {last_error})' if last_error else ''
            raise failure(f'timed out after {timeout:.0f}s waiting for {what}{detail}')
        time.sleep(interval)


class Session:
    """The servers of one session, each in its own process group with its log."""

    def __init__(self, options):
        self.options = options
        self.dir = tempfile.mkdtemp(prefix='numsys-session-')
        self.started = []
        self.logs = []
        self.env = {key: value for key, value in os.environ.items()
                    if key not in SESSION_VARIABLES}
        self.env['NUMSYS_SESSION_DIR'] = self.dir
        for variable in ('XDG_RUNTIME_DIR', 'XDG_CONFIG_HOME', 'XDG_CACHE_HOME',
                         'XDG_DATA_HOME'):
            path = os.path.join(self.dir, variable.lower())
            os.mkdir(path, 0o700)
            self.env[variable] = path

    # ------------------------------------------------------------ processes

    def start(self, name, argv, **options):
        program = shutil.which(argv[0])
        if not program:
            package = PACKAGES.get(os.path.basename(argv[0]))
            raise SetupError(f'{argv[0]} is missing (for the {name})'
                             + (f'; it comes with Debian\'s {package}' if package else ''))
        log_path = self.log_path(name)
        with open(log_path, 'wb') as log:
            options.setdefault('stdout', log)
            process = subprocess.Popen([program] + argv[1:], env=self.env,
                                       stdin=subprocess.DEVNULL, stderr=log,
                                       start_new_session=True, preexec_fn=die_with_parent,
                                       **options)
        self.started.append((name, process))
        self.logs.append((name, log_path))
        return process

    def log_path(self, name):
        return os.path.join(self.dir, name.replace(' ', '-') + '.log')

    def running(self, name, process):
        if process.poll() is not None:
            raise SetupError(f'the {name} ended at start with status {process.returncode}')

    def run(self, *argv):
        """A short tool run against the session; its output, or SetupError."""
        try:
            result = subprocess.run(argv, env=self.env, capture_output=True, timeout=20,
                                    stdin=subprocess.DEVNULL)
        except FileNotFoundError:
            raise SetupError(f'{argv[0]} is missing; it comes with Debian\'s '
                             f'{PACKAGES.get(argv[0], "?")}') from None
        except subprocess.TimeoutExpired:
            raise SetupError(f'{" ".join(argv)} did not finish in 20s') from None
        if result.returncode != 0:
            raise SetupError(f'{" ".join(argv)} failed: '
                             f'{result.stderr.decode(errors="replace").strip()}')
        return result.stdout.decode(errors='replace')

    def show_logs(self):
        for name, path in self.logs:
            try:
                with open(path, errors='replace') as log:
                    # Weston's protocol traffic is for the command to read.
                    lines = [line for line in log.read().splitlines()
                             if '][proto] ' not in line][-30:]
            except FileNotFoundError:
                continue
            if lines:
                print(f'--- the {name} said:\n' + '\n'.join(lines), file=sys.stderr, flush=True)

    def stop(self):
        """Every server, the last started first."""
        for name, process in reversed(self.started):
            if process.poll() is None:
                signal_group(process.pid, signal.SIGTERM)
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                print(f'session: the {name} ignored SIGTERM; killing it', file=sys.stderr)
            # Helpers the server started itself share its group.
            signal_group(process.pid, signal.SIGKILL)
            if process.poll() is None:
                process.wait(5)
        self.started.clear()
        reap_orphans(())

    def remove(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    # ------------------------------------------------------------ servers

    def tools(self):
        options = self.options
        if options.wayland:
            needed = ['weston']
        else:
            needed = ['Xvfb', 'xauth', 'xdotool']
            if options.layout:
                needed.append('setxkbmap')
            if options.wm == 'openbox':
                needed += ['openbox', 'xprop']
        if options.bus:
            needed.append('dbus-daemon')
        if options.atspi:
            needed += [os.path.join(SPI_LIBEXEC, name)
                       for name in ('at-spi-bus-launcher', 'at-spi2-registryd')]
        return needed

    def set_up(self):
        options = self.options
        missing = [tool for tool in self.tools() if not shutil.which(tool)]
        if missing:
            packages = sorted({PACKAGES.get(os.path.basename(tool), 'at-spi2-core')
                               for tool in missing})
            raise SetupError(f'missing: {" ".join(missing)}; they come with Debian\'s '
                             f'{" ".join(packages)}')
        if options.wayland:
            self.start_weston()
        else:
            self.start_x()
            self.set_keyboard()
            if options.wm == 'openbox':
                self.start_openbox()
        if options.bus:
            self.start_bus()
        if options.atspi:
            self.start_atspi()

    def start_x(self):
        # A cookie of our own keeps the server private to this session.
        cookie = secrets.token_hex(16)
        server_auth = os.path.join(self.dir, 'server.auth')
        client_auth = os.path.join(self.dir, 'client.auth')
        for path in (server_auth, client_auth):
            open(path, 'wb').close()
        self.run('xauth', '-q', '-f', server_auth, 'add', ':0', 'MIT-MAGIC-COOKIE-1', cookie)
        reader, writer = os.pipe()
        try:
            # -noreset: the keymap set below stays while no client is connected.
            process = self.start('X server', [
                'Xvfb', '-displayfd', str(writer), '-auth', server_auth, '-nolisten', 'tcp',
                '-noreset', '-screen', '0', f'{self.options.screen}x24'], pass_fds=(writer,))
            os.close(writer)
            writer = None
            # Xvfb writes the number of the free display it took once it listens.
            display = ':' + read_line(reader, self.options.timeout, 'display number from Xvfb')
        finally:
            os.close(reader)
            if writer is not None:
                os.close(writer)
        self.running('X server', process)
        self.env.update(DISPLAY=display, XAUTHORITY=client_auth, XDG_SESSION_TYPE='x11')
        self.run('xauth', '-q', '-f', client_auth, 'add', display, 'MIT-MAGIC-COOKIE-1', cookie)
        print(f'session: Xvfb on display {display}', flush=True)

    def set_keyboard(self):
        layout = self.options.layout
        if layout:
            self.run('setxkbmap', '-layout', layout)
            print(f'session: keyboard layout {layout}', flush=True)
        # The first key sent through XTEST makes its keyboard the source of the
        # core keyboard, which every client hears as a new keymap. A window
        # manager would drop and retake all its key bindings then, and the very
        # key in flight, an Alt+F4 say, could slip past them to the program. So
        # the switch is made here, before the window manager takes its bindings;
        # XTEST input is handled within the request, so it is done when xdotool
        # returns.
        self.run('xdotool', 'key', 'Shift_L')

    def start_openbox(self):
        # openbox with its system-wide configuration, whatever the user set up.
        process = self.start('window manager', ['openbox', '--sm-disable'])

        def managed():
            self.running('window manager', process)
            return 'window id' in self.run('xprop', '-root', '-notype',
                                           '_NET_SUPPORTING_WM_CHECK')
        poll('openbox to manage the screen', managed, self.options.timeout)
        print(f'session: openbox manages {self.env["DISPLAY"]}', flush=True)

    def start_weston(self):
        # Weston's own messages and the protocol traffic share its log; the
        # traffic tells the windows' geometry.
        log_path = self.log_path('compositor')
        socket = 'wayland-0'
        width, height = self.options.screen.split('x')
        process = self.start('compositor', [
            'weston', '--backend=headless-backend.so', '--use-pixman', f'--width={width}',
            f'--height={height}', '--no-config', '--idle-time=0', f'--socket={socket}',
            '--logger-scopes=log,proto', f'--log={log_path}'])

        def listening():
            self.running('compositor', process)
            return os.path.exists(os.path.join(self.env['XDG_RUNTIME_DIR'], socket))
        poll('weston to listen', listening, self.options.timeout)
        self.env.update(WAYLAND_DISPLAY=socket, XDG_SESSION_TYPE='wayland',
                        NUMSYS_WESTON_LOG=log_path)
        print(f'session: weston (headless) on {socket}', flush=True)

    def start_bus(self):
        bus = self.start('session bus', [
            'dbus-daemon', '--session', '--nofork', '--print-address=1'],
            stdout=subprocess.PIPE)
        self.env['DBUS_SESSION_BUS_ADDRESS'] = read_line(
            bus.stdout.fileno(), self.options.timeout, 'session bus address')
        # No dconf service on the private bus.
        self.env['GSETTINGS_BACKEND'] = 'memory'
        print('session: session bus', flush=True)

    def start_atspi(self):
        try:
            from gi.repository import Gio, GLib
        except ImportError as error:
            raise SetupError(f'python3-gi is missing (for the accessibility bus): {error}')
        launcher = self.start('accessibility bus', [
            os.path.join(SPI_LIBEXEC, 'at-spi-bus-launcher'), '--launch-immediately',
            f'--a11y={int(self.options.atspi_enabled)}'])
        flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                 | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
        session = Gio.DBusConnection.new_for_address_sync(
            self.env['DBUS_SESSION_BUS_ADDRESS'], flags, None, None)

        def call(connection, name, path, interface, method, arguments, reply):
            # Never let the bus start a service of its own in place of ours.
            return connection.call_sync(name, path, interface, method, arguments,
                                        GLib.VariantType(reply),
                                        Gio.DBusCallFlags.NO_AUTO_START, 2000, None).unpack()[0]

        def address():
            self.running('accessibility bus', launcher)
            return call(session, 'org.a11y.Bus', '/org/a11y/bus', 'org.a11y.Bus',
                        'GetAddress', None, '(s)')
        self.env['AT_SPI_BUS_ADDRESS'] = poll('the accessibility bus address', address,
                                              self.options.timeout)
        registry = self.start('accessibility registry', [
            os.path.join(SPI_LIBEXEC, 'at-spi2-registryd')])
        a11y = Gio.DBusConnection.new_for_address_sync(
            self.env['AT_SPI_BUS_ADDRESS'], flags, None, None)

        def registered():
            self.running('accessibility registry', registry)
            return call(a11y, 'org.freedesktop.DBus', '/org/freedesktop/DBus',
                        'org.freedesktop.DBus', 'NameHasOwner',
                        GLib.Variant('(s)', ('org.a11y.atspi.Registry',)), '(b)')
        poll('the accessibility registry on its bus', registered, self.options.timeout)
        a11y.close_sync(None)
        session.close_sync(None)
        state = 'on' if self.options.atspi_enabled else 'off'
        print(f'session: accessibility bus and registry, accessibility {state}', flush=True)


def signal_group(pid, number):
    try:
        os.killpg(pid, number)
    except (ProcessLookupError, PermissionError):
        pass


def orphans(known, living=True):
    """Processes handed to this one, as the subreaper, when their parent ended:
    its children other than the KNOWN ones it started (with zombies unless LIVING)."""
    found = []
    for entry in os.listdir('/proc'):
        if not entry.isdigit() or int(entry) in known:
            continue
        # Bytes: a process's name is cut at 15 bytes, so a Cyrillic one may
        # end in half a character.
        try:
            with open(f'/proc/{entry}/stat', 'rb') as stat:
                state, parent = stat.read().rsplit(b')', 1)[1].split()[:2]
        except OSError:
            continue
        if int(parent) == os.getpid() and not (living and state == b'Z'):
            found.append(int(entry))
    return found


def reap_orphans(known):
    """Ends and reaps what the command or the servers left running."""
    for number in (signal.SIGTERM, signal.SIGKILL):
        for pid in orphans(known):
            try:
                os.kill(pid, number)
            except ProcessLookupError:
                pass
        deadline = time.monotonic() + 2
        while orphans(known) and time.monotonic() < deadline:
            time.sleep(0.05)
    for pid in orphans(known, living=False):
        try:
            os.waitpid(pid, os.WNOHANG)
        except ChildProcessError:
            pass


def parse(arguments):
    parser = argparse.ArgumentParser(
        prog='session.py', usage='%(prog)s [options] -- COMMAND [ARG...]',
        description='Runs a command in a private desktop session.',
        epilog='\n\n'.join(__doc__.split('\n\n')[4:]),
        formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--wayland', action='store_true',
                        help='weston instead of X and a window manager')
    parser.add_argument('--wm', choices=('openbox', 'none'), default='openbox',
                        help='the window manager under X (openbox)')
    parser.add_argument('--screen', default='1280x1024', metavar='WxH',
                        help="the screen's size (1280x1024)")
    parser.add_argument('--layout',
                        help='an XKB keyboard layout for the X server (its default: us)')
    parser.add_argument('--bus', action='store_true', help='a session bus (dbus-daemon)')
    parser.add_argument('--atspi', action='store_true',
                        help='the accessibility bus and its registry on the session bus '
                             '(implies --bus), accessibility off as on a desktop where no '
                             'screen reader runs')
    parser.add_argument('--atspi-enabled', action='store_true',
                        help='the same with accessibility switched on')
    parser.add_argument('--timeout', type=float, default=30.0, metavar='SECONDS',
                        help='for each server to come up (30)')
    parser.add_argument('command', nargs=argparse.REMAINDER, help=argparse.SUPPRESS)
    options = parser.parse_args(arguments)
    if options.command[:1] == ['--']:
        options.command.pop(0)
    if not options.command:
        parser.error('no command to run')
    if not re.fullmatch(r'[1-9][0-9]*x[1-9][0-9]*', options.screen):
        parser.error(f'--screen WxH, not {options.screen!r}')
    if options.wayland and options.layout:
        parser.error('--layout is for X')
    options.atspi = options.atspi or options.atspi_enabled
    options.bus = options.bus or options.atspi
    return options


def main(arguments):
    options = parse(arguments)
    prctl(36, 1)  # PR_SET_CHILD_SUBREAPER: orphans come back here to be ended

    def stop(number, frame):
        raise KeyboardInterrupt(f'stopped by signal {number}')
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    signal.signal(signal.SIGHUP, stop)

    session = Session(options)
    status = 1
    command = None
    try:
        session.set_up()
        command = subprocess.Popen(options.command, env=session.env,
                                   preexec_fn=die_with_parent)
        status = command.wait()
        if status < 0:
            print(f'session: {options.command[0]} ended by signal {-status}', file=sys.stderr)
            status = 128 - status
    except SetupError as error:
        print(f'session: FAIL: {error}', file=sys.stderr, flush=True)
    except KeyboardInterrupt as stopped:
        print(f'session: {stopped}', file=sys.stderr, flush=True)
        status = 130
    finally:
        # A second signal must not cut the clean-up short.
        for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            signal.signal(number, signal.SIG_IGN)
        if command is not None and command.poll() is None:
            command.terminate()
            try:
                command.wait(5)
            except subprocess.TimeoutExpired:
                command.kill()
                command.wait()
        reap_orphans({process.pid for _, process in session.started})
        if status != 0:
            session.show_logs()
        session.stop()
        session.remove()
    return status


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
