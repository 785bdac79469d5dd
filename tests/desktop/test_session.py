#!/usr/bin/python3
"""The private desktop session: its servers answer at the addresses it gives,
to this session only, and are gone when it ends, with what the command left."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

SESSION = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'session.py')


def session(*arguments, env=None, timeout=120):
    """Runs session.py with the arguments; its status, output and errors."""
    result = subprocess.run([sys.executable, SESSION, *arguments], env=env,
                            capture_output=True, text=True, timeout=timeout,
                            stdin=subprocess.DEVNULL)
    return result.returncode, result.stdout, result.stderr


def report(*commands):
    """A shell command printing NAME=STATUS for each (name, command) pair."""
    return ['sh', '-c', '; '.join(f'{command} >/dev/null 2>&1; echo {name}=$?'
                                  for name, command in commands)]


def statuses(output):
    return dict(line.split('=', 1) for line in output.splitlines() if '=' in line)


def answers(env, *argv):
    return subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, timeout=20).returncode == 0


def x_answers(display, auth):
    """Whether the X server of a session that has ended still answers with its
    cookie: another session's server may have the display number by now."""
    return answers(dict(os.environ, DISPLAY=display, XAUTHORITY=auth), 'xprop', '-root')


def running(name):
    """The processes whose command line starts with the name."""
    found = []
    for entry in os.listdir('/proc'):
        try:
            with open(f'/proc/{entry}/cmdline', 'rb') as cmdline:
                if cmdline.read().startswith(name.encode() + b'\0'):
                    found.append(int(entry))
        except (OSError, ValueError):
            continue
    return found


def registry_owner(bus):
    return ('dbus-send', f'--bus={bus}', '--print-reply', '--dest=org.freedesktop.DBus',
            '/org/freedesktop/DBus', 'org.freedesktop.DBus.NameHasOwner',
            'string:org.a11y.atspi.Registry')


class SessionTest(unittest.TestCase):

    def setUp(self):
        # The caller's own desktop, which no command of the session may reach.
        self.env = dict(os.environ, DISPLAY=':99', DBUS_SESSION_BUS_ADDRESS='unix:path=/nowhere',
                        AT_SPI_BUS_ADDRESS='unix:path=/nowhere', WAYLAND_DISPLAY='wayland-99',
                        XDG_RUNTIME_DIR='/nowhere')

    def test_x_session_with_buses(self):
        keep = os.path.join(self.env.get('TMPDIR', '/tmp'), f'numsys-session-test-{os.getpid()}')
        for path in (keep, keep + '.auth'):
            self.addCleanup(lambda path=path: os.path.exists(path) and os.remove(path))
        checks = report(
            ('x', 'xprop -root'),
            ('x_without_cookie', 'XAUTHORITY=/dev/null xprop -root'),
            ('wm', 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'),
            ('bus', 'dbus-send --session --print-reply --dest=org.freedesktop.DBus '
                    '/org/freedesktop/DBus org.freedesktop.DBus.GetId'),
            ('registry', ' '.join(registry_owner('$AT_SPI_BUS_ADDRESS'))
             + ' | grep -q "boolean true"'),
            ('a11y_off', 'dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus '
                         'org.freedesktop.DBus.Properties.Get string:org.a11y.Status '
                         'string:IsEnabled | grep -q "boolean false"'))
        # The cookie too: a display number, once free, may go to another session's server.
        status, output, errors = session('--atspi', '--', 'sh', '-c',
                                         f'env > {keep}; cp "$XAUTHORITY" {keep}.auth; {checks[2]}',
                                         env=self.env)
        self.assertEqual(status, 0, errors)
        self.assertEqual(statuses(output), {'x': '0', 'x_without_cookie': '1', 'wm': '0',
                                            'bus': '0', 'registry': '0', 'a11y_off': '0'},
                         output + errors)
        with open(keep) as file:
            inner = dict(line.split('=', 1) for line in file.read().splitlines() if '=' in line)
        for name in ('DISPLAY', 'DBUS_SESSION_BUS_ADDRESS', 'AT_SPI_BUS_ADDRESS'):
            self.assertNotEqual(inner[name], self.env[name], name)
        self.assertNotIn('WAYLAND_DISPLAY', inner)
        self.assertEqual(inner['XDG_SESSION_TYPE'], 'x11')
        scratch = inner['NUMSYS_SESSION_DIR']
        for name in ('XDG_RUNTIME_DIR', 'XDG_CONFIG_HOME', 'XDG_CACHE_HOME', 'XDG_DATA_HOME',
                     'XAUTHORITY'):
            self.assertTrue(inner[name].startswith(scratch + '/'), f'{name}={inner[name]}')

        # All gone once the session has ended.
        self.assertFalse(os.path.exists(scratch))
        self.assertFalse(x_answers(inner['DISPLAY'], keep + '.auth'), 'the X server is still up')
        self.assertFalse(answers(dict(os.environ, DBUS_SESSION_BUS_ADDRESS=inner[
            'DBUS_SESSION_BUS_ADDRESS']), 'dbus-send', '--session', '--print-reply',
            '--dest=org.freedesktop.DBus', '/org/freedesktop/DBus',
            'org.freedesktop.DBus.GetId'), 'the session bus still answers')

    def test_accessibility_switched_on(self):
        status, output, errors = session('--wm', 'none', '--atspi-enabled', '--', *report(
            ('a11y_on', 'dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus '
                        'org.freedesktop.DBus.Properties.Get string:org.a11y.Status '
                        'string:IsEnabled | grep -q "boolean true"'),
            ('wm', 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"')),
            env=self.env)
        self.assertEqual(status, 0, errors)
        self.assertEqual(statuses(output), {'a11y_on': '0', 'wm': '1'}, output + errors)

    def test_keyboard_layout(self):
        cyrillic = 'xkbcomp -xkb $DISPLAY - | grep -q Cyrillic_I'
        for arguments, expected in ((('--layout', 'ru'), '0'), ((), '1')):
            with self.subTest(arguments=arguments):
                status, output, errors = session(*arguments, '--', *report(
                    ('cyrillic', cyrillic), ('bus', 'test -n "$DBUS_SESSION_BUS_ADDRESS"')),
                    env=self.env)
                self.assertEqual(status, 0, errors)
                self.assertEqual(statuses(output), {'cyrillic': expected, 'bus': '1'})

    def test_status_and_leftovers(self):
        # The command's status comes back; what it left running is ended,
        # even under a name the system cut in the middle of a character.
        marker = f'numsys-session-test-{os.getpid()}'
        self.addCleanup(lambda: [os.kill(pid, signal.SIGKILL) for pid in running(marker)])
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        sleeper = os.path.join(folder, 'ПРОВЕРКА.2')
        shutil.copy(shutil.which('sleep'), sleeper)
        leaves = f'(exec -a {marker} {sleeper} 300 >/dev/null 2>&1) & exit 3'
        status, output, errors = session('--wm', 'none', '--', 'bash', '-c', leaves, env=self.env)
        self.assertEqual(status, 3, errors)
        self.assertEqual(running(marker), [], 'a process the command started outlived the session')
        status, output, errors = session('--wm', 'none', '--', 'sh', '-c', 'kill -9 $$',
                                         env=self.env)
        self.assertEqual(status, 128 + signal.SIGKILL, errors)
        self.assertIn('ended by signal 9', errors)

    def test_stopped_from_outside(self):
        auth = os.path.join(self.env.get('TMPDIR', '/tmp'),
                            f'numsys-session-test-{os.getpid()}.auth')
        self.addCleanup(lambda: os.path.exists(auth) and os.remove(auth))
        with subprocess.Popen([sys.executable, SESSION, '--bus', '--', 'sh', '-c',
                               f'cp "$XAUTHORITY" {auth}; '
                               'echo "$DISPLAY $DBUS_SESSION_BUS_ADDRESS"; exec sleep 300'],
                              env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              stdin=subprocess.DEVNULL, text=True) as runner:
            line = ''
            while not line.startswith(':'):
                line = runner.stdout.readline()
                self.assertTrue(line, 'the session ended before running the command')
            display, bus = line.split()
            runner.send_signal(signal.SIGTERM)
            status = runner.wait(30)
        self.assertEqual(status, 130)
        self.assertFalse(x_answers(display, auth), 'the X server is still up')
        self.assertFalse(answers(dict(os.environ, DBUS_SESSION_BUS_ADDRESS=bus), 'dbus-send',
                                 '--session', '--print-reply', '--dest=org.freedesktop.DBus',
                                 '/org/freedesktop/DBus', 'org.freedesktop.DBus.GetId'))

    def test_wayland(self):
        status, output, errors = session('--wayland', '--', 'sh', '-c',
                                         'test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" && '
                                         'test -s "$NUMSYS_WESTON_LOG" && '
                                         'test "$XDG_SESSION_TYPE" = wayland && '
                                         'test -z "$DISPLAY" && exit 4', env=self.env)
        self.assertEqual(status, 4, errors)
        # The compositor's own messages are shown on failure, not its protocol traffic.
        self.assertIn('--- the compositor said:', errors)
        self.assertNotIn('][proto] ', errors)

    def test_missing_server(self):
        env = dict(self.env, PATH='/nowhere')
        status, output, errors = session('--', 'true', env=env)
        self.assertEqual(status, 1)
        self.assertIn('missing: Xvfb xauth xdotool openbox xprop; they come with '
                      "Debian's openbox x11-utils xauth xdotool xvfb", errors)


if __name__ == '__main__':
    unittest.main(verbosity=2)
