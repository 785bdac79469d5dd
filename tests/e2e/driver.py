#!/usr/bin/python3
"""End-to-end run of the numsys program as a student meets it: a private X
server with a window manager (openbox), the program's real windows, and real
X input through XTEST (xdotool). Every wait polls a condition against a
deadline, asking the X server itself; a failure says what was expected and
lists the windows.

usage: session.py --layout ru [--atspi-enabled] [--screen 2560x1600] --
           driver.py [--scenario quiz|whole|close-button|close-key|options|hidden-close]
                     [--scenario scale --magnified NUMSYS_MAGNIFIED]
                     [--screenshots DIR] [--timeout SECONDS]
                     [--site-url URL] [--renamed NAME]
                     [--wine PREFIX --geometry NUMSYS_GEOMETRY
                      [--close-helper NUMSYS_POSTCLOSE]] PROGRAM

  quiz          refusal, About and its site link, and (not under Wine) its
                channel link where xdg-open finds no program for it, name
                and class, early finish, result, end
  whole         name and class, ten questions answered, result, end
  log-off       under Wine: a log-off during the work asks the question
                window's question; No refuses it, Yes leads to the result's
                question, and Yes there ends the program
  close-button  the start window's title-bar close button ends the program
  close-key     Alt+F4 on the start window ends the program
  options       started with Qt's own options (a style sheet, a style, a
                title, right to left, another platform, a session), which
                change nothing: the start window as designed, its refusal
                box, and Alt+F4
  hidden-close  a close sent by another client to the hidden start window
                during the work and on the result asks the question of the
                window on screen; No keeps it, Yes goes on as that window's
                close. Under X the driver's own connection sends
                WM_DELETE_WINDOW; under Wine the Windows program
                NUMSYS_POSTCLOSE posts WM_CLOSE
  scale         the quiz at QT_SCALE_FACTOR 1, then 2 on a high-density
                screen (2560x1600): each window at scale 2 holds its scale-1
                picture magnified, with text drawn sharp at the full
                resolution, as the tool numsys_magnified tells

It runs in the desktop session of tests/desktop/session.py, with the Russian
layout, whose keys type every character used here. Under X the controls are
found where the program tells a screen reader they are, on the accessibility
bus (--atspi-enabled; the close scenarios need none). Under Wine, which has
no such bus, the Windows program NUMSYS_GEOMETRY tells where the forms lay
them out there. PROGRAM is the built executable or an installed one
(/usr/bin/numsys). With --screenshots DIR the quiz saves start.png,
question.png, result.png and about.png there, each window with its frame,
the scale scenario the same at scale 2 as start@2x.png and so on, and a
failure saves the whole screen as failure-SCENARIO.png. Each wait gives up
after --timeout seconds (30). The site link must hand the browser URL, or,
without --site-url, an https address. With --renamed NAME a copy of PROGRAM
named NAME runs, as a teacher may rename it: its boxes' caption follows
NAME. With --wine PREFIX, PROGRAM is numsys.exe, run by Wine in the prefix
(tests/wine/prefix.sh makes it when missing) on Qt's windows platform.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def wine_environment(prefix):
    """The Wine environment of every script here (tests/wine/env.sh), for PREFIX."""
    script = os.path.join(HERE, os.pardir, 'wine', 'env.sh')
    shown = subprocess.run(['bash', '-c', 'source "$0" "$1" && env -0', script, prefix],
                           check=True, capture_output=True, text=True).stdout
    return {key: value for key, _, value in (entry.partition('=') for entry in shown.split('\0'))
            if key.startswith('WINE')}
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, os.pardir, 'desktop'))
import opener  # noqa: E402
import session  # noqa: E402
import xwindows  # noqa: E402

WORK_CAPTION = 'Самостоятельная работа: Системы счисления'
RESULT_CAPTION = 'Результат работы'
ABOUT_CAPTION = 'О программе'
# Outer sizes, frame, caption and menu bar included, in logical pixels.
START_SIZE = QUESTION_SIZE = (700, 400)
RESULT_SIZE = (700, 470)
ABOUT_SIZE = (650, 350)
# The forged style sheet's face.
RED = b'\xff\x00\x00'
SCENARIOS = ('quiz', 'whole', 'log-off', 'close-button', 'close-key', 'scale', 'options',
             'hidden-close')
# Qt's scaling settings are the test's own: the program declares none.
QT_SETTINGS = ('QT_QPA_PLATFORM', 'QT_SCALE_FACTOR', 'QT_SCREEN_SCALE_FACTORS', 'QT_FONT_DPI',
               'QT_STYLE_OVERRIDE', 'QT_ENABLE_HIGHDPI_SCALING',
               'QT_SCALE_FACTOR_ROUNDING_POLICY', 'QT_USE_PHYSICAL_DPI')


class Failure(Exception):
    """What the scenario expected and did not get."""


class NotYet(Exception):
    """A condition polled for does not hold yet; says what was seen instead."""


# ---------------------------------------------------------------- controls

class AccessibleControls:
    """Where a form's control is, as the program tells a screen reader: the
    accessible object of its role and name in the window, read from the
    accessibility bus."""

    def __init__(self, pid):
        try:
            import pyatspi
        except ImportError as error:
            raise Failure(f'python3-pyatspi is missing: {error}') from None
        self.pyatspi = pyatspi
        pyatspi.Atspi.set_timeout(5000, 20000)
        self.pid = pid
        self.app = None
        self.places = {}
        # Each control by its given name: the role and accessible name it is
        # read by, and for a link the caption that labels it.
        self.identities = {
            ('Form1', 'Edit1'): (pyatspi.ROLE_TEXT, 'Как вас зовут?'),
            ('Form1', 'Button1'): (pyatspi.ROLE_PUSH_BUTTON, 'Начать работу'),
            ('Form1', 'N1'): (pyatspi.ROLE_MENU_ITEM, 'Программа'),
            ('Form2', 'Edit1'): (pyatspi.ROLE_TEXT, 'Введите ответ сюда'),
            ('Form2', 'Button1'): (pyatspi.ROLE_PUSH_BUTTON, 'Ответить'),
            ('Form2', 'Button2'): (pyatspi.ROLE_PUSH_BUTTON, 'Дальше'),
            ('Form2', 'Button3'): (pyatspi.ROLE_PUSH_BUTTON, 'Завершить'),
            ('Form4', 'Label4'): (pyatspi.ROLE_LINK, 'Сайт: '),
            ('Form4', 'Label7'): (pyatspi.ROLE_LINK, 'Телеграм-канал: '),
        }
        # A form's window: its caption and a control only it holds.
        self.windows = {'Form1': (WORK_CAPTION, 'Начать работу'),
                        'Form2': (WORK_CAPTION, 'Завершить'),
                        'Form4': (ABOUT_CAPTION, None)}

    def application(self):
        if self.app is None:
            registry = self.pyatspi.Registry.getDesktop(0)
            for index in range(registry.childCount):
                app = registry.getChildAtIndex(index)
                if app is not None and app.get_process_id() == self.pid:
                    app.set_cache_mask(self.pyatspi.Atspi.Cache.NONE)
                    self.app = app
                    break
            else:
                raise NotYet('the program is not on the accessibility bus')
        return self.app

    def descendants(self, node):
        for index in range(node.childCount):
            child = node.getChildAtIndex(index)
            if child is None:
                continue
            yield child
            yield from self.descendants(child)

    def showing(self, node):
        return node.getState().contains(self.pyatspi.STATE_SHOWING)

    def window(self, form):
        caption, marker = self.windows[form]
        app = self.application()
        for index in range(app.childCount):
            window = app.getChildAtIndex(index)
            if window is None or window.name != caption or not self.showing(window):
                continue
            if marker is None or any(node.getRole() == self.pyatspi.ROLE_PUSH_BUTTON
                                     and node.name == marker
                                     for node in self.descendants(window)):
                return window
        raise NotYet(f'no accessible window {caption!r} of {form}')

    def node(self, form, name):
        role, accessible = self.identities[(form, name)]
        for node in self.descendants(self.window(form)):
            if node.getRole() != role:
                continue
            if role == self.pyatspi.ROLE_LINK:
                labels = [relation.getTarget(i) for relation in node.getRelationSet()
                          if relation.getRelationType() == self.pyatspi.RELATION_LABELLED_BY
                          for i in range(relation.getNTargets())]
                if any(label.name == accessible for label in labels):
                    return node
            elif node.name.strip() == accessible.strip():
                return node
        raise NotYet(f'no {self.pyatspi.Atspi.role_get_name(role)} {accessible!r} in {form}')

    def extents(self, node, window):
        """The node's rectangle in the window's client area, in logical pixels,
        as Qt tells it."""
        def box(node):
            found = node.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
            return found.x, found.y, found.width, found.height
        x, y, width, height = box(node)
        left, top = box(window)[:2]
        return x - left, y - top, width, height

    def rect(self, form, name):
        """The control's rectangle; NotYet while it is hidden. The windows keep
        their size, so a control once found stays where it is."""
        if (form, name) not in self.places:
            node = self.node(form, name)
            if not self.showing(node):
                raise NotYet(f'{form}.{name} is not showing')
            self.places[(form, name)] = self.extents(node, self.window(form))
        return self.places[(form, name)]

    def labels(self, form):
        """(name, description, rectangle) of each label showing, in reading order."""
        window = self.window(form)
        return [(node.name, node.description, self.extents(node, window))
                for node in self.descendants(window)
                if node.getRole() == self.pyatspi.ROLE_LABEL and self.showing(node)]


class LaidOutControls:
    """Where a form's control is, as the forms lay it out in this window
    system: numsys_geometry's rectangles."""

    def __init__(self, geometry):
        self.geometry = geometry

    def rect(self, form, name):
        try:
            return tuple(self.geometry[form][name])
        except KeyError:
            raise Failure(f'numsys_geometry tells nothing of {form}.{name}') from None


def wine_geometry(prefix, geometry_program, run):
    """numsys_geometry's answer in the prefix, kept there for the runs that
    share it, as long as neither the prefix nor the program has changed."""
    with open(os.path.join(prefix, '.numsys-ready'), encoding='utf-8') as ready:
        status = os.stat(geometry_program)
        key = f'{ready.read().strip()} {status.st_size} {status.st_mtime_ns}'
    kept = os.path.join(prefix, 'numsys-geometry.json')
    try:
        with open(kept, encoding='utf-8') as file:
            saved = json.load(file)
        if saved.get('key') == key:
            return saved['forms']
    except (OSError, ValueError):
        pass
    answer = os.path.join(prefix, 'drive_c', 'numsys-geometry.json')
    if os.path.exists(answer):
        os.remove(answer)
    result = run(['wine', geometry_program, 'C:\\numsys-geometry.json'])
    try:
        with open(answer, encoding='utf-8') as file:
            forms = json.load(file)
    except (OSError, ValueError) as error:
        raise Failure(f'numsys_geometry gave no geometry (status {result}): {error}') from None
    # A run beside this one in the prefix reads the old answer or the new one.
    with open(kept + '.new', 'w', encoding='utf-8') as file:
        json.dump({'key': key, 'forms': forms}, file)
    os.replace(kept + '.new', kept)
    return forms


# ---------------------------------------------------------------- the run

def center(rect):
    x, y, width, height = rect
    return x + width // 2, y + height // 2


class Driver:
    def __init__(self, options):
        self.options = options
        self.scenario = options.scenario
        self.wine = options.wine is not None
        self.limit = options.timeout
        self.scratch = tempfile.mkdtemp(prefix='numsys-e2e-')
        self.opener = opener.Opener(self.scratch)
        self.display = xwindows.Display()
        self.process = None
        self.controls = None
        self.geometry = None
        self.scale = 1
        self.log_path = os.path.join(self.scratch, 'program.log')
        self.program = os.path.realpath(options.program)
        if options.renamed:
            copy = os.path.join(self.scratch, options.renamed)
            shutil.copy2(self.program, copy)
            self.program = copy
        # The program's message boxes carry its title: the file name up to its
        # first ".", all but the first character in lower case.
        title = os.path.basename(self.program).split('.')[0]
        self.title = title[:1] + title[1:].lower()
        self.env = {key: value for key, value in os.environ.items() if key not in QT_SETTINGS}
        self.env['PATH'] = self.opener.folder + os.pathsep + self.env.get('PATH', '')
        if self.wine:
            self.env.update(wine_environment(options.wine))
            self.wine_frame = self.frame_under_wine()

    # ------------------------------------------------------------ reports

    def say(self, message):
        print(f'ok: {message}', flush=True)

    def window_list(self):
        lines = ['windows managed by openbox (* active):']
        active = self.display.active()
        for window in self.display.clients():
            lines.append('  %s %d pid=%s "%s" outer=%s extents=%s transient-for=%s' % (
                '*' if window == active else ' ', window, self.display.pid(window),
                self.display.caption(window), 'x'.join(map(str, self.outer_size(window) or '?')),
                self.display.frame_extents(window), self.display.transient_for(window)))
        if self.process is not None:
            lines.append(f'viewable windows of the program (pid {self.process.pid}):')
            for window in self.display.windows_of(self.process.pid):
                lines.append(f'    {window} "{self.display.caption(window)}" '
                             f'{self.display.atoms_of(window, "_NET_WM_WINDOW_TYPE")}')
        lines.append(f'keyboard focus: {self.focused()}')
        return '\n'.join(lines)

    def report(self, failure):
        print(f'FAIL [{self.scenario}]: {failure}', file=sys.stderr)
        try:
            print(self.window_list(), file=sys.stderr)
            if self.options.screenshots:
                path = os.path.join(self.options.screenshots, f'failure-{self.scenario}.png')
                xwindows.write_png(path, self.display.capture(self.display.root))
                print(f'screen saved in {path}', file=sys.stderr)
        except Exception as error:
            print(f'(the windows could not be listed: {error})', file=sys.stderr)
        try:
            with open(self.log_path, errors='replace') as log:
                lines = log.read().splitlines()
        except FileNotFoundError:
            lines = []
        if lines:
            print('program output:\n' + '\n'.join('  | ' + line for line in lines),
                  file=sys.stderr)

    def finish(self):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.display.close()
        shutil.rmtree(self.scratch, ignore_errors=True)

    # ------------------------------------------------------------ waits

    def running(self):
        return self.process is not None and self.process.poll() is None

    def wait(self, what, probe, watch=True):
        """Polls probe until it gives something true, and gives that back;
        fails after the deadline, or at once when the program ends while
        something else is awaited (watch)."""
        def watched():
            if watch and self.process is not None and self.process.poll() is not None:
                status = self.process.returncode
                self.process = None
                raise Failure(f'the program ended (status {status}) while waiting for {what}')
            return probe()
        try:
            return session.poll(what, watched, self.limit, Failure, interval=0.02)
        except Failure as failure:
            raise Failure(str(failure).replace('last error', 'last seen')) from None

    # ------------------------------------------------------------ windows

    def frame_under_wine(self):
        """Left, right, top and bottom of the frame Windows would draw, the one
        in the program's window rectangle, whatever the window manager draws
        instead: Wine's default metrics give a fixed-size window with a caption
        4 pixels on three sides and on top 23 in Wine 8 (Debian 12), 30 in
        Wine 10 (Debian 13)."""
        version = subprocess.run(['wine', '--version'], capture_output=True, text=True,
                                 env=self.env).stdout
        match = re.match(r'wine-(\d+)\.', version)
        if match and int(match.group(1)) <= 8:
            return 4, 4, 23, 4
        return 4, 4, 30, 4

    def counted_frame(self, window):
        """The frame as the program counts it: the window manager's under X."""
        extents = self.display.frame_extents(window)
        if self.wine and extents is not None:
            return self.wine_frame
        return extents

    def outer_size(self, window):
        size, frame = self.display.size(window), self.counted_frame(window)
        if size is None or frame is None:
            return None
        return size[0] + frame[0] + frame[1], size[1] + frame[2] + frame[3]

    def fits(self, want, have, frame):
        """Whether the outer size HAVE is the logical size WANT at the scale.
        Openbox draws its frame unscaled, and the program can count each side
        of it only as whole logical pixels, so each side that is not a multiple
        of the scale may put the outer size off by half the scale."""
        scale = self.scale

        def within(have, want, sides):
            slack = sum(scale // 2 for side in sides if side % scale)
            return want - slack <= have <= want + slack
        return (within(have[0], scale * want[0], frame[:2])
                and within(have[1], scale * want[1], frame[2:]))

    def focused(self):
        """The top-level window that receives the keyboard."""
        window = self.display.focus()
        clients = set(self.display.clients())
        while window and window not in clients:
            tree = self.display.tree(window)
            if tree is None or tree[0] == self.display.root:
                return window
            window = tree[0]
        return window

    def own_windows(self):
        pid = self.process.pid
        return [window for window in self.display.clients() if self.display.pid(window) == pid]

    def find(self, caption, exclude=()):
        for window in self.own_windows():
            if self.display.caption(window) == caption and window not in exclude:
                return window
        return None

    def active(self, window):
        return self.display.active() == window and self.focused() == window

    def expect_window(self, caption, size, exclude=()):
        """The program's window CAPTION mapped, framed at the logical SIZE, and
        active with the keyboard focus."""
        def ready():
            window = self.find(caption, exclude)
            if window is None:
                raise NotYet(f'no window "{caption}"')
            have = self.outer_size(window)
            if have is None:
                raise NotYet(f'window {window} "{caption}" without a frame')
            if not self.fits(size, have, self.counted_frame(window)):
                raise NotYet(f'window {window} "{caption}" at outer size %dx%d' % have)
            if not self.active(window):
                raise NotYet(f'window {window} "{caption}" at %dx%d, not active' % have)
            return window, have
        at = f' at scale {self.scale}' if self.scale != 1 else ''
        window, have = self.wait(f'window "{caption}" framed at %dx%d{at} and active' % size,
                                 ready)
        self.say(f'window "{caption}" ({window}) at outer size %dx%d{at}, active' % have)
        return window

    def expect_box(self, caption, owner):
        """A modal message box CAPTION of the program over OWNER, active."""
        def ready():
            box = self.find(caption)
            if box is None:
                raise NotYet(f'no box "{caption}"')
            if self.display.transient_for(box) != owner:
                raise NotYet(f'box {box} is transient for {self.display.transient_for(box)}, '
                             f'not {owner}')
            # Wine tells the window manager of no modality (Windows keeps it by
            # disabling the owner): there the box is an owned dialog.
            if self.wine:
                if not self.display.has_atom(box, '_NET_WM_WINDOW_TYPE',
                                             '_NET_WM_WINDOW_TYPE_DIALOG'):
                    raise NotYet(f'box {box} is not a dialog')
            elif not self.display.has_atom(box, '_NET_WM_STATE', '_NET_WM_STATE_MODAL'):
                raise NotYet(f'box {box} is not modal')
            if not self.active(box):
                raise NotYet(f'box {box} not active')
            return box
        box = self.wait(f'modal box "{caption}" over window {owner}, active', ready)
        self.say(f'modal box "{caption}" ({box}) over window {owner}')
        return box

    def expect_gone(self, window, what):
        self.wait(f'closing of {what} ({window})',
                  lambda: not self.display.viewable(window))
        self.say(f'{what} closed')

    def expect_only(self, window):
        """The program shows WINDOW alone, active."""
        def alone():
            have = self.own_windows()
            if have != [window]:
                raise NotYet(f'windows: {have or "none"}')
            if not self.active(window):
                raise NotYet(f'window {window} not active')
            return True
        self.wait(f'window {window} alone on screen and active', alone)
        self.say(f'back to window {window} alone')

    def expect_hidden(self, window, what):
        if self.display.viewable(window):
            raise Failure(f'{what} is still on screen')

    def expect_exit(self, *known):
        """The program ends by itself with status 0; while it runs, a window of
        it other than KNOWN (a question where none is due) fails at once."""
        def ended():
            if self.process.poll() is not None:
                return True
            if known:
                for window in self.own_windows():
                    if window not in known:
                        raise Failure(f'window {window} "{self.display.caption(window)}" '
                                      'appeared instead of the end')
            return False
        self.wait('end of the program', ended, watch=False)
        status = self.process.returncode
        self.process = None
        if status != 0:
            raise Failure(f'the program ended with status {status}, expected 0')
        self.say('the program ended with status 0')

    # ------------------------------------------------------------ input

    def xdotool(self, *arguments):
        try:
            subprocess.run(['xdotool', *arguments], check=True, timeout=20, env=self.env,
                           stdin=subprocess.DEVNULL)
        except (subprocess.CalledProcessError, subprocess.TimeoutExpired) as error:
            raise Failure(f'xdotool {" ".join(arguments)} failed: {error}') from None

    def key(self, *keys):
        """Keys go to the window with the keyboard focus, as typing does."""
        self.xdotool('key', '--delay', '20', *keys)

    def type(self, text):
        self.xdotool('type', '--delay', '12', '--', text)

    def move(self, x, y, *then):
        # A move with --sync waits for the pointer to move, so none is asked
        # for when it is there already.
        move = ['mousemove', '--sync', str(x), str(y)]
        if self.display.pointer() == (x, y):
            move = []
        if move or then:
            self.xdotool(*move, *then)

    def click_point(self, x, y):
        self.move(x, y, 'click', '1')

    def rect(self, form, name, window):
        """The control's rectangle on the screen. Each kind of controls tells
        it in the window's client area in logical pixels, each of them scale x
        scale pixels on the screen."""
        x, y, width, height = self.wait(f'where {form}.{name} is',
                                        lambda: self.controls.rect(form, name))
        origin = self.display.origin(window)
        if origin is None:
            raise Failure(f'window {window} is gone')
        scale = self.scale
        return origin[0] + x * scale, origin[1] + y * scale, width * scale, height * scale

    def click(self, form, name, window):
        """A left click in the middle of the form's control."""
        self.click_point(*center(self.rect(form, name, window)))

    def click_close_button(self, window):
        """The frame's close button is the rightmost button of openbox's title bar."""
        frame = self.display.frame_of(window)
        extents = self.display.frame_extents(window)
        if frame is None or extents is None:
            raise Failure(f'window {window} has no frame')
        x, y = self.display.origin(frame)
        width = self.display.size(frame)[0]
        self.click_point(x + width - extents[1] - 10, y + extents[2] // 2)

    def park_pointer(self):
        """The pointer stays off the windows, so no hover highlight shows up
        in a picture."""
        self.move(0, 0)

    # ------------------------------------------------------------ pictures

    def settled(self, window, what):
        """The window's picture once two captures in a row agree: it has
        finished painting."""
        previous = [None]

        def same():
            picture = self.display.capture(window)
            if picture is None:
                raise NotYet(f'no picture of window {window}')
            if picture == previous[0]:
                return picture
            previous[0] = picture
            return None
        return self.wait(f'settled painting of the {what}', same)

    def screenshot(self, window, name):
        """Saves window with its frame as NAME.png among the screenshots,
        NAME@2x.png at scale 2. The scale scenario also keeps the client area
        at each scale, and leaves the screenshots at scale 1 to the quiz."""
        shots = self.options.screenshots
        if not shots and self.scenario != 'scale':
            return
        frame = self.display.frame_of(window)
        if frame is None:
            raise Failure(f'window {window} has no frame')
        picture = self.settled(frame, f'{name} window')
        if self.scenario == 'scale':
            xwindows.write_png(self.client_picture(name, self.scale),
                               self.display.capture(window))
            if self.scale == 1:
                return
        if not shots:
            return
        file = f'{name}.png' if self.scale == 1 else f'{name}@{self.scale}x.png'
        scratch = os.path.join(self.scratch, file)
        xwindows.write_png(scratch, picture)
        shutil.move(scratch, os.path.join(shots, file))
        self.say(os.path.join(shots, file))

    def client_picture(self, name, scale):
        return os.path.join(self.scratch, f'{name}.client@{scale}x.png')

    # ------------------------------------------------------------ the program

    def start(self, *arguments):
        env = dict(self.env)
        if self.scale != 1:
            env['QT_SCALE_FACTOR'] = str(self.scale)
        if self.wine:
            # Wine's loader becomes the program, so its process owns the windows.
            argv = ['wine', self.program, *arguments]
        else:
            argv = [self.program, *arguments]
            env['QT_QPA_PLATFORM'] = 'xcb'
            if 'AT_SPI_BUS_ADDRESS' in env:
                # Qt 6.4 connects to a bus named there before it listens for
                # being enabled, and so never registers; it finds the bus as
                # usual without it.
                del env['AT_SPI_BUS_ADDRESS']
                env.update(QT_ACCESSIBILITY='1', QT_LINUX_ACCESSIBILITY_ALWAYS_ON='1')
        with open(self.log_path, 'ab') as log:
            self.process = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL,
                                            stdout=log, stderr=log,
                                            preexec_fn=session.die_with_parent)
        if self.wine:
            if self.geometry is None:
                self.geometry = wine_geometry(
                    self.env['WINEPREFIX'], os.path.realpath(self.options.geometry),
                    self.run_once)
            self.controls = LaidOutControls(self.geometry)
        elif 'AT_SPI_BUS_ADDRESS' in self.env:
            self.controls = AccessibleControls(self.process.pid)
        else:
            self.controls = None
        scaling = f', QT_SCALE_FACTOR={self.scale}' if self.scale != 1 else ''
        self.say(f'started {self.program} (pid {self.process.pid}{scaling})')

    def run_once(self, argv):
        """The status of a helper program; Wine's server, which it may start,
        keeps no pipe of ours open."""
        try:
            return subprocess.run(argv, env=self.env, timeout=self.limit,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL).returncode
        except subprocess.TimeoutExpired:
            raise Failure(f'{" ".join(argv)} did not finish in {self.limit:.0f}s') from None

    def need_controls(self):
        if self.controls is None:
            raise Failure('no accessibility bus tells where the controls are: run the session '
                          'with --atspi-enabled')

    def check_session(self):
        display = self.display
        if not display.cardinals(display.root, '_NET_SUPPORTING_WM_CHECK'):
            raise Failure(f'no window manager on {os.environ["DISPLAY"]}: start the session '
                          'with openbox')
        # The Russian layout alone: its keys give the Cyrillic letters, the
        # digits and every other key typed here. A character missing from the
        # keymap makes xdotool remap a key for each keystroke, and the program
        # may read the key after the mapping has been undone.
        if not display.has_keysym('Cyrillic_I'):
            raise Failure('the keymap has no Cyrillic letters: start the session with --layout ru')
        width, height = display.screen_size()
        if self.scenario == 'scale' and (width < 2560 or height < 1600):
            raise Failure(f'a screen of {width}x{height} does not hold the windows at scale 2: '
                          '--screen 2560x1600')
        self.say(f'openbox manages {os.environ["DISPLAY"]}, {width}x{height}, Russian layout')

    # ------------------------------------------------------------ steps

    def site_opened(self):
        opened = self.opener.opened()
        if self.options.site_url:
            if opened == [self.options.site_url]:
                return True
        elif len(opened) == 1 and opened[0].startswith('https://'):
            return True
        raise NotYet(f'addresses handed over: {opened}')

    def link_fails(self, about):
        """Where xdg-open finds no program for the address, the channel link
        brings the box, and the window is drawn as before the click."""
        self.park_pointer()
        before = self.settled(about, 'About window')
        self.opener.answer(opener.NO_PROGRAM)
        self.click('Form4', 'Label7', about)
        box = self.expect_box(self.title, about)
        self.key('Return')
        self.expect_gone(box, 'the box for the link xdg-open could not open')
        self.opener.answer(0)
        last = self.opener.opened()[-1:]
        if not last or not last[0].startswith('https://'):
            raise Failure(f'xdg-open was handed {last}')
        self.expect_window(ABOUT_CAPTION, ABOUT_SIZE)
        self.park_pointer()
        self.wait('the About window as before the click',
                  lambda: self.display.capture(about) == before)
        self.say('the channel link xdg-open could not open kept its colour')

    def begin_work(self, start):
        """From the start window to the question window."""
        # A click into the name field clears its start text; Tab selects the
        # class field's text, so typing replaces it; Tab and space press the button.
        self.need_controls()
        self.click('Form1', 'Edit1', start)
        self.type('Иван Петров')
        self.key('Tab')
        self.type('8А')
        self.key('Tab', 'space')
        question = self.expect_window(WORK_CAPTION, QUESTION_SIZE, (start,))
        self.expect_hidden(start, 'the start window beside the question window')
        self.say('the start window is hidden')
        return question

    def end_at_result(self, result):
        """Closing the result window asks first; Yes ends the program."""
        self.key('alt+F4')
        box = self.expect_box('Confirm', result)
        self.key('Return')
        self.expect_exit(result, box)

    # ------------------------------------------------------------ scenarios

    def quiz(self):
        start = self.expect_window(WORK_CAPTION, START_SIZE)
        self.need_controls()
        self.park_pointer()
        self.screenshot(start, 'start')

        # Untouched start texts are refused.
        self.click('Form1', 'Button1', start)
        box = self.expect_box(self.title, start)
        self.key('Return')
        self.expect_gone(box, 'the refusal box')
        self.expect_only(start)

        # Программа → О программе: the first item of the menu.
        self.click('Form1', 'N1', start)
        self.wait('the menu "Программа" open', self.menu_open)
        self.key('Down', 'Return')
        about = self.expect_window(ABOUT_CAPTION, ABOUT_SIZE)
        if not self.display.viewable(start):
            raise Failure('the start window went when the About window opened')
        self.park_pointer()
        self.screenshot(about, 'about')
        self.opener.forget()
        self.click('Form4', 'Label4', about)
        self.wait('site address handed to the browser', self.site_opened)
        self.say(f'the site link handed {self.opener.opened()[0]} to the browser')
        # Wine's shell reports success once it has handed the address on.
        if not self.wine:
            self.link_fails(about)
        self.click_close_button(about)
        self.expect_gone(about, 'the About window')
        self.expect_only(start)

        question = self.begin_work(start)
        self.park_pointer()
        self.screenshot(question, 'question')
        if self.scenario == 'scale':
            self.number_areas.append(self.number_area(question))

        # Finish at once: the default Yes of the confirmation leads to the result.
        self.click('Form2', 'Button3', question)
        self.expect_box('Confirm', question)
        self.key('Return')
        result = self.expect_window(RESULT_CAPTION, RESULT_SIZE)
        self.expect_hidden(question, 'the question window beside the result')
        self.expect_hidden(start, 'the start window, again beside the result,')
        self.say('the question and start windows are hidden')
        self.park_pointer()
        self.screenshot(result, 'result')
        self.end_at_result(result)

    def menu_open(self):
        """A dropdown menu of the program is on screen. Wine gives a Windows
        pop-up no window type: there it is a window the window manager leaves
        alone."""
        display = self.display
        for window in display.windows_of(self.process.pid):
            if self.wine:
                attributes = display.attributes(window)
                if attributes is not None and attributes.override_redirect:
                    return True
            elif any(kind.startswith('_NET_WM_WINDOW_TYPE_') and 'MENU' in kind
                     for kind in display.atoms_of(window, '_NET_WM_WINDOW_TYPE')):
                return True
        raise NotYet('no menu on screen')

    def whole(self):
        """Ten questions, each answered and passed on; the tenth «Дальше» leads
        to the result. The answer field's click shows «Ответить» whatever the
        focus; the events are handled in order, so once each button's place is
        known, each is there when its click comes."""
        start = self.expect_window(WORK_CAPTION, START_SIZE)
        question = self.begin_work(start)
        for number in range(1, 11):
            self.click('Form2', 'Edit1', question)
            self.type(str(number))
            self.click('Form2', 'Button1', question)
            self.click('Form2', 'Button2', question)
        result = self.expect_window(RESULT_CAPTION, RESULT_SIZE)
        self.expect_hidden(question, 'the question window beside the result')
        self.say('ten questions answered')
        self.end_at_result(result)

    def log_off(self):
        """Wine's log-off sends every window the query Windows sends before a
        log-off or shut-down, and ends the session only if all of them agree."""
        start = self.expect_window(WORK_CAPTION, START_SIZE)
        question = self.begin_work(start)

        # No, by Esc as the box has it, keeps the work and refuses the log-off.
        request = self.request_log_off()
        box = self.expect_box('Confirm', question)
        self.key('Escape')
        self.expect_gone(box, "the log-off's question")
        if self.log_off_status(request) == 0:
            raise Failure('the log-off went on after No')
        if not self.display.viewable(question):
            raise Failure('the question window went with a refused log-off')
        self.say('No refused the log-off and kept the work')

        # Yes ends the work as a close would: the result comes up with its own
        # question, and Yes there lets the session end with the program.
        request = self.request_log_off()
        self.expect_box('Confirm', question)
        self.key('Return')

        def shown():
            window = self.find(RESULT_CAPTION)
            if window is None or not self.display.viewable(window):
                raise NotYet(f'no window "{RESULT_CAPTION}" on screen')
            return window
        result = self.wait(f'window "{RESULT_CAPTION}" on screen', shown)
        self.expect_hidden(question, 'the question window beside the result')
        box = self.expect_box('Confirm', result)
        self.key('Return')
        self.expect_exit(result, box)
        if self.log_off_status(request) != 0:
            raise Failure('the log-off was refused after Yes to both questions')
        self.say('the log-off went through')

    def request_log_off(self):
        return subprocess.Popen(['wineboot', '--end-session'], env=self.env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)

    def log_off_status(self, request):
        try:
            return request.wait(self.limit)
        except subprocess.TimeoutExpired:
            request.kill()
            request.wait()
            raise Failure(f'the log-off had no answer within {self.limit:.0f}s') from None

    def close(self):
        start = self.expect_window(WORK_CAPTION, START_SIZE)
        if self.scenario == 'close-button':
            self.click_close_button(start)
        else:
            self.key('alt+F4')
        self.expect_exit(start)

    def options_given(self):
        """Qt's own options, each of which could change the windows: none
        does. A platform that does not exist would end the program, had Qt
        read it."""
        sheet = os.path.join(self.scratch, 'forge.qss')
        with open(sheet, 'w', encoding='utf-8') as file:
            file.write('QLabel { qproperty-text: "100%"; color: transparent; }\n'
                       'QWidget { background: red; }\n')
        self.start('-stylesheet', sheet, '-style', 'windows', '-qwindowtitle', 'Forged',
                   '-reverse', '-platform', 'nosuch', '-session', 'forged_1', '-name', 'forged',
                   '-title', 'Forged')
        # The designed caption and size, on this display.
        start = self.expect_window(WORK_CAPTION, START_SIZE)
        self.need_controls()
        rgb = self.settled(start, 'start window')[2]
        found = rgb.find(RED)
        while found >= 0 and found % 3:
            found = rgb.find(RED, found + 1)
        if found >= 0:
            red = sum(1 for i in range(0, len(rgb), 3) if rgb[i:i + 3] == RED)
            raise Failure(f'{red} pixels of the start window are red, as the style sheet has it')
        self.say('no pixel of the start window is the style sheet\'s red')
        if not self.wine:
            self.check_left_to_right()
        # Left to right: the button is where it was designed.
        self.click('Form1', 'Button1', start)
        box = self.expect_box(self.title, start)
        self.key('Return')
        self.expect_gone(box, 'the refusal box')
        self.key('alt+F4')
        self.expect_exit(start)

    def check_left_to_right(self):
        """The labels read their own texts; the menu, a caption and its field
        stand from left to right."""
        labels = self.wait('the start window\'s labels', lambda: self.controls.labels('Form1'))
        texts = [name for name, _, _ in labels]
        if 'СИСТЕМЫ СЧИСЛЕНИЯ' not in texts:
            raise Failure(f'the start window\'s labels read {texts}')
        caption = next(rect for name, _, rect in labels if name.strip() == 'Как вас зовут?')
        field = self.controls.rect('Form1', 'Edit1')
        menu = self.controls.rect('Form1', 'N1')
        if not menu[0] + menu[2] <= caption[0] < caption[0] + caption[2] <= field[0]:
            raise Failure(f'the menu at {menu}, the caption at {caption} and its field at '
                          f'{field} do not stand in this order from the left')
        self.say('the start window reads its own texts, left to right')

    def close_hidden_start(self):
        """A close from another client to the program's hidden start window:
        the one with its caption that is owned by none."""
        if self.wine:
            result = subprocess.run(['wine', self.options.close_helper, WORK_CAPTION],
                                    env=self.env, stdin=subprocess.DEVNULL)
            if result.returncode != 0:
                raise Failure('numsys_postclose found no hidden start window')
            self.say('WM_CLOSE posted to the hidden start window')
            return
        sent = 0
        for window in self.display.windows_of(self.process.pid, viewable=False):
            if self.display.caption(window) != WORK_CAPTION \
                    or self.display.transient_for(window) is not None:
                continue
            if self.display.viewable(window):
                raise Failure(f'the start window {window} is on screen')
            if not self.display.send_close(window):
                raise Failure(f'the close to {window} was not sent')
            sent += 1
        if not sent:
            raise Failure('no hidden start window to send a close to')
        self.say('a close sent to the hidden start window')

    def hidden_close(self):
        start = self.expect_window(WORK_CAPTION, START_SIZE)
        question = self.begin_work(start)

        # During the work: the finish question, over the question window.
        self.close_hidden_start()
        box = self.expect_box('Confirm', question)
        self.key('Escape')
        self.expect_gone(box, 'the finish question')
        if not self.running():
            raise Failure('the program ended after the question was refused')
        if not self.display.viewable(question):
            raise Failure('the question window went with a refused close')
        self.say('Esc kept the work')
        self.close_hidden_start()
        self.expect_box('Confirm', question)
        self.key('Return')
        result = self.expect_window(RESULT_CAPTION, RESULT_SIZE)
        self.expect_hidden(question, 'the question window beside the result')

        # On the result: the result's question; only Yes ends the program.
        self.close_hidden_start()
        box = self.expect_box('Confirm', result)
        self.key('Escape')
        self.expect_gone(box, "the result's question")
        if not self.running():
            raise Failure("the program ended after the result's question was refused")
        if not self.display.viewable(result):
            raise Failure('the result went with a refused close')
        self.say('Esc kept the result')
        self.close_hidden_start()
        box = self.expect_box('Confirm', result)
        self.key('Return')
        self.expect_exit(result, box)

    def number_area(self, question):
        """The logical rectangle of the drawn number and its base, which differ
        from one run to the next: the label a screen reader hears as the number
        with its base, and the one after it."""
        labels = self.wait('the question window\'s labels',
                           lambda: self.controls.labels('Form2'))
        for index, (_, description, rect) in enumerate(labels):
            if re.fullmatch(r'[0-9A-F]+, основание (2|8|16)', description or ''):
                base = labels[index + 1][2]
                break
        else:
            raise Failure(f'no label tells the number with its base: {labels}')
        return (min(rect[0], base[0]), min(rect[1], base[1]),
                max(rect[0] + rect[2], base[0] + base[2]),
                max(rect[1] + rect[3], base[1] + base[3]))

    def scale_scenario(self):
        """The quiz once at scale 1 and once at scale 2, then each window's
        client area at scale 2 held against the one at scale 1."""
        self.number_areas = []
        for self.scale in (1, 2):
            self.start()
            self.quiz()
        # The number's area at either scale is left out at both.
        areas = self.number_areas
        excluded = (min(a[0] for a in areas), min(a[1] for a in areas),
                    max(a[2] for a in areas), max(a[3] for a in areas))
        for name in ('start', 'about', 'question', 'result'):
            extra = [str(side) for side in excluded] if name == 'question' else []
            result = subprocess.run(
                [self.options.magnified, name, self.client_picture(name, 1),
                 self.client_picture(name, 2), *extra], stderr=subprocess.PIPE, text=True)
            if result.returncode != 0:
                raise Failure(result.stderr.strip())

    def run(self):
        if self.options.screenshots:
            os.makedirs(self.options.screenshots, exist_ok=True)
            try:
                os.remove(os.path.join(self.options.screenshots, f'failure-{self.scenario}.png'))
            except FileNotFoundError:
                pass
        self.check_session()
        if self.scenario == 'options':
            self.options_given()
        elif self.scenario == 'scale':
            self.scale_scenario()
        else:
            self.start()
            {'quiz': self.quiz, 'whole': self.whole, 'log-off': self.log_off,
             'close-button': self.close, 'close-key': self.close,
             'hidden-close': self.hidden_close}[self.scenario]()
        print(f'PASS [{self.scenario}]', flush=True)


def parse(arguments):
    parser = argparse.ArgumentParser(
        prog='driver.py', description=__doc__.split('\n\n')[0],
        usage=__doc__.split('usage: ')[1].split('\n\n')[0],
        epilog='\n\n'.join(__doc__.split('\n\n')[2:]),
        formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--scenario', choices=SCENARIOS, default='quiz')
    parser.add_argument('--screenshots', metavar='DIR')
    parser.add_argument('--timeout', type=float, default=30.0, metavar='SECONDS')
    parser.add_argument('--magnified', metavar='NUMSYS_MAGNIFIED')
    parser.add_argument('--wine', metavar='PREFIX')
    parser.add_argument('--geometry', metavar='NUMSYS_GEOMETRY')
    parser.add_argument('--site-url', metavar='URL')
    parser.add_argument('--renamed', metavar='NAME')
    parser.add_argument('--close-helper', metavar='NUMSYS_POSTCLOSE')
    parser.add_argument('program', metavar='PROGRAM')
    options = parser.parse_args(arguments)
    wine = options.wine is not None
    if options.scenario == 'scale' and not (options.magnified
                                            and os.access(options.magnified, os.X_OK)):
        parser.error('the scale scenario needs --magnified NUMSYS_MAGNIFIED')
    # Qt's windows platform takes no scale factor from the X screen.
    if wine and options.scenario == 'scale':
        parser.error('no scale scenario under Wine')
    # Wine's wineboot plays the log-off; the session here has no session manager.
    if not wine and options.scenario == 'log-off':
        parser.error('the log-off scenario is for Wine')
    if wine and not (options.geometry and os.path.isfile(options.geometry)):
        parser.error('under Wine the controls are found through --geometry NUMSYS_GEOMETRY')
    # Under Wine the close of a hidden window is a Windows message, which only
    # a Windows program can post.
    if wine and options.scenario == 'hidden-close' and not (
            options.close_helper and os.path.isfile(options.close_helper)):
        parser.error('hidden-close under Wine needs --close-helper NUMSYS_POSTCLOSE')
    return options


def main(arguments):
    options = parse(arguments)
    # Keys typed and clicks made here go to whatever display is given: only to
    # a session's own.
    if not os.environ.get('NUMSYS_SESSION_DIR') or not os.environ.get('DISPLAY'):
        print('FAIL: run me in a private X session: tests/desktop/session.py --layout ru -- '
              f'{sys.argv[0]} {" ".join(arguments)}', file=sys.stderr)
        return 2
    if not shutil.which('xdotool'):
        print('FAIL: xdotool is missing; it comes with Debian\'s xdotool', file=sys.stderr)
        return 1
    if options.wine:
        if not os.path.isfile(options.program):
            print(f'FAIL: {options.program} is not a Windows program', file=sys.stderr)
            return 1
        prepared = subprocess.run(['bash', os.path.join(HERE, os.pardir, 'wine', 'prefix.sh'),
                                   options.wine])
        if prepared.returncode != 0:
            return 1
    elif not os.access(options.program, os.X_OK):
        print(f'FAIL: {options.program} is not an executable program', file=sys.stderr)
        return 1
    driver = Driver(options)
    try:
        driver.run()
        return 0
    except Failure as failure:
        driver.report(failure)
        return 1
    finally:
        driver.finish()


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
