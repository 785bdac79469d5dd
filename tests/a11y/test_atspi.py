#!/usr/bin/env python3
"""numsys as a screen reader sees it, through AT-SPI alone.

Runs in a desktop session of its own with the accessibility bus switched on
(tests/desktop/session.py --atspi-enabled), then runs the program and, like an
assistive technology, reads each window's accessible tree (roles, names,
descriptions, text, relations) and takes one whole quiz by AT-SPI actions and
editable text; on the way it tries to edit the hidden start window's fields
and open its menu, which must take nothing. The only steps outside AT-SPI are
closing the About and result windows, which go through the window manager
(Alt+F4), as AT-SPI has no action that closes a window.

In a Wayland session (session.py --wayland) the program runs on Qt's Wayland
platform under weston's headless backend instead, whose windows carry the
decorations Qt draws itself. That compositor has no input devices, so nothing
can close a window: the About window stays open and the run ends at the result
window, which the X run closes. In turn it reads each window's outer size,
decorations included, from the window geometry the program gives the
compositor, in the compositor's log of the protocol.

Under X the bus launcher names the bus on the root window (AT_SPI_BUS), where
Qt 5 looks first; an X server that reset since, or a Wayland session's
XWayland, may lack it, and Qt 5 then asks the session bus. --no-root-property
removes it first, to see the program register that way too.

Usage: session.py --atspi-enabled [--wayland] -- test_atspi.py [--no-root-property] PATH-TO-NUMSYS
Needs Debian's python3-pyatspi, xdotool under X and qt6-wayland under Wayland.
Exits 0 when every check holds, 1 otherwise, listing what failed.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import traceback

WAIT = 20.0  # seconds for anything the program or the servers must do
START_TIMEOUT = 30.0  # the first start of the program
SPI_LIBEXEC = '/usr/libexec'

MAIN_TITLE = 'Самостоятельная работа: Системы счисления'
RESULT_TITLE = 'Результат работы'
ABOUT_TITLE = 'О программе'
NAME = 'Иван Петров'
GROUP = '8А'
# Outer sizes, frame, caption and menu bar included.
START_SIZE = QUESTION_SIZE = (700, 400)
RESULT_SIZE = (700, 470)
ABOUT_SIZE = (650, 350)


class Failure(Exception):
    """A step the rest of the run cannot go on without."""


# Checks whose failure leaves the quiz able to go on; all are reported at the end.
problems = []


def check(condition, message):
    if not condition:
        problems.append(message)
        print('FAIL: ' + message, flush=True)
    return condition


# ---------------------------------------------------------------- the session

# The desktop session's own wait, and its guard that no process outlives it;
# read from the source tree, which gets no compiled copy of it.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, 'desktop'))
import opener  # noqa: E402
import session  # noqa: E402
import weston  # noqa: E402
import xwindows  # noqa: E402

die_with_parent = session.die_with_parent


def poll(what, probe, timeout=WAIT):
    """Calls probe until it returns something true; gives that back."""
    return session.poll(what, probe, timeout, Failure)


class Desktop:
    """The session the test runs in: X with a window manager, or a Wayland
    compositor, and the accessibility bus."""

    def __init__(self, scratch):
        self.wayland = os.environ.get('XDG_SESSION_TYPE') == 'wayland'
        self.toplevels = weston.Toplevels(os.environ['NUMSYS_WESTON_LOG']) if self.wayland else None
        self.browser = opener.Opener(scratch)
        self.display = None
        # Qt's settings are the test's own.
        self.env = {key: value for key, value in os.environ.items()
                    if key not in ('QT_QPA_PLATFORM', 'QT_SCALE_FACTOR', 'QT_WAYLAND_DECORATION',
                                   'QT_WAYLAND_DISABLE_WINDOWDECORATION',
                                   'QT_WAYLAND_SHELL_INTEGRATION')}

    def x_display(self):
        """The X server, asked directly: a poll starts no process."""
        if self.display is None:
            self.display = xwindows.Display()
        return self.display

    def run(self, *argv, must=True):
        """The command's output; with must=False, a failed command gives ''."""
        try:
            result = subprocess.run(argv, env=self.env, capture_output=True, timeout=WAIT,
                                    stdin=subprocess.DEVNULL)
        except subprocess.TimeoutExpired:
            raise Failure(f'{" ".join(argv)} did not finish in {WAIT:.0f}s') from None
        if result.returncode != 0:
            if not must:
                return ''
            raise Failure(f'{" ".join(argv)} failed: {result.stderr.decode(errors="replace")}')
        return result.stdout.decode(errors='replace')


# ---------------------------------------------------------------- AT-SPI

pyatspi = None
GLib = None
WINDOW_ROLES = ()
BOX_ROLES = ()


def load_atspi():
    global pyatspi, GLib, WINDOW_ROLES, BOX_ROLES
    # libatspi finds its buses through the environment the session gave.
    try:
        import pyatspi as module
        from gi.repository import GLib as glib
    except ImportError as error:
        raise Failure(f'python3-pyatspi is missing: {error}')
    pyatspi, GLib = module, glib
    pyatspi.Atspi.set_timeout(10000, 30000)
    WINDOW_ROLES = (pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW, pyatspi.ROLE_DIALOG)
    BOX_ROLES = (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG)


def pump():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(what, probe, timeout=WAIT, show=None):
    """Polls probe, delivering AT-SPI events meanwhile; on timeout shows a tree."""
    def pumped():
        pump()
        return probe()
    try:
        return poll(what, pumped, timeout)
    except Failure as failure:
        if show is not None:
            raise Failure(f'{failure}\n{describe_tree(show)}') from None
        raise


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def descendants(node):
    for child in children(node):
        yield child
        yield from descendants(child)


def states(node):
    return node.getState()


def showing(node):
    return states(node).contains(pyatspi.STATE_SHOWING)


def text_of(node):
    try:
        text = node.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, text.characterCount)


def relation_targets(node, kind):
    return [relation.getTarget(i) for relation in node.getRelationSet()
            if relation.getRelationType() == kind for i in range(relation.getNTargets())]


def same(a, b):
    return a.path == b.path


def find(root, role, name=None, only_showing=False):
    """The one descendant of role (and name) under root, or None."""
    found = [node for node in descendants(root) if node.getRole() == role
             and (name is None or node.name == name) and (not only_showing or showing(node))]
    if len(found) > 1:
        raise Failure(f'{len(found)} {pyatspi.Atspi.role_get_name(role)} objects named '
                      f'{name!r} under {root.name!r}')
    return found[0] if found else None


def get(root, role, name=None, only_showing=False):
    node = find(root, role, name, only_showing)
    if node is None:
        raise Failure(f'no {pyatspi.Atspi.role_get_name(role)} named {name!r} in '
                      f'{root.name!r}\n{describe_tree(root)}')
    return node


def describe(node):
    parts = [node.getRoleName(), repr(node.name)]
    if node.description:
        parts.append(f'description={node.description!r}')
    text = text_of(node)
    if text is not None:
        parts.append(f'text={text!r}')
    for kind, label in ((pyatspi.RELATION_LABELLED_BY, 'labelled-by'),
                        (pyatspi.RELATION_LABEL_FOR, 'label-for')):
        targets = relation_targets(node, kind)
        if targets:
            parts.append(f'{label}={[target.name for target in targets]}')
    if not showing(node):
        parts.append('(not showing)')
    return ' '.join(parts)


def describe_tree(root, depth=0):
    try:
        lines = ['  ' * depth + describe(root)]
        for child in children(root):
            lines.append(describe_tree(child, depth + 1))
        return '\n'.join(lines)
    except Exception as error:
        return '  ' * depth + f'(unreadable: {error})'


def press(node):
    """The button's Press action, as a screen reader's activate key sends it."""
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if 'Press' not in names:
        raise Failure(f'{describe(node)} offers no Press action, only {names}')
    if not action.doAction(names.index('Press')):
        raise Failure(f'the Press action of {describe(node)} was refused')


def type_into(field, text):
    """Replaces the field's text through the EditableText interface."""
    try:
        editable = field.queryEditableText()
    except NotImplementedError:
        raise Failure(f'{describe(field)} has no EditableText interface') from None
    if not editable.setTextContents(text):
        raise Failure(f'{describe(field)} refused the text {text!r}')
    wait_for(f'{field.name!r} to read back {text!r}', lambda: text_of(field) == text)


def named_by(field, label):
    """A field is named by a label through its name or a labelled-by relation."""
    return (field.name.strip() == label.name.strip()
            or any(same(target, label) for target in relation_targets(field, pyatspi.RELATION_LABELLED_BY)))


def index_in(window, node):
    order = list(descendants(window))
    for index, candidate in enumerate(order):
        if same(candidate, node):
            return index
    raise Failure(f'{describe(node)} is not inside {window.name!r}')


def check_read_before(window, first, second, why):
    check(index_in(window, first) < index_in(window, second),
          f'{window.name!r}: {why}: {describe(first)} is read after {describe(second)}')


def check_read_right_after(window, first, second, why):
    gap = index_in(window, second) - index_in(window, first)
    places = f'{abs(gap)} place{"s" if abs(gap) != 1 else ""} {"after" if gap > 0 else "before"}'
    check(gap == 1, f'{window.name!r}: {why}: {second.name!r} is read {places} '
          f'{first.name!r}, not right after it')


class Program:
    """The program under test and its accessible application object."""

    def __init__(self, desktop, path, log_path):
        self.desktop = desktop
        self.path = path
        self.log_path = log_path
        self.process = None
        self.app = None
        self.events = []

    def start(self):
        env = dict(self.desktop.env)
        # Qt 6.4 connects to a bus named there before it listens for being
        # enabled, and so never registers; it finds the bus as usual without it.
        del env['AT_SPI_BUS_ADDRESS']
        # The only browser the program can find is the test's own xdg-open.
        for variable in ('BROWSER', 'DEFAULT_BROWSER'):
            env.pop(variable, None)
        env['PATH'] = self.desktop.browser.folder
        env.update(QT_QPA_PLATFORM='wayland' if self.desktop.wayland else 'xcb',
                   QT_ACCESSIBILITY='1', QT_LINUX_ACCESSIBILITY_ALWAYS_ON='1')
        with open(self.log_path, 'wb') as log:
            self.process = subprocess.Popen([self.path], env=env, stdin=subprocess.DEVNULL,
                                            stdout=log, stderr=log, preexec_fn=die_with_parent)
        pyatspi.Registry.registerEventListener(
            self.on_event, 'window:activate', 'object:state-changed:showing')
        registry = pyatspi.Registry.getDesktop(0)

        def application():
            if self.process.poll() is not None:
                raise Failure(f'numsys exited with {self.process.returncode} at start')
            for app in children(registry):
                if app.get_process_id() == self.process.pid:
                    return app
            return None
        self.app = wait_for('numsys on the accessibility bus', application, START_TIMEOUT)
        # Every read goes to the program itself, never to a cache of earlier answers.
        self.app.set_cache_mask(pyatspi.Atspi.Cache.NONE)

    def stop(self):
        session.end(self.process, 5)

    def show_log(self):
        session.show_log_tail(self.log_path, 'numsys')

    def on_event(self, event):
        # The source may be gone by the time the test looks: note what it was now.
        try:
            role = event.source.getRole()
        except Exception:
            return
        shown = event.type == 'window:activate' or event.detail1 == 1
        if shown and role in BOX_ROLES:
            self.events.append(event.source)

    def windows(self):
        return [window for window in children(self.app) if showing(window)]

    def window(self, title, marker):
        """The showing window with this title that holds a button named marker."""
        def probe():
            for window in self.windows():
                if window.name == title and find(window, pyatspi.ROLE_PUSH_BUTTON, marker):
                    return window
            return None
        return wait_for(f'the window {title!r} with {marker!r}', probe, show=self.app)

    def titled_window(self, title):
        return wait_for(f'the window {title!r}', lambda: next(
            (window for window in self.windows() if window.name == title), None),
            show=self.app)

    def box(self, caption, text, button, action):
        """Runs action, expects a message box announced and answers it with button."""
        mark = len(self.events)
        action()

        def announced():
            for source in self.events[mark:]:
                try:
                    if source.name == caption and showing(source) and any(
                            node.getRole() == pyatspi.ROLE_LABEL and node.name == text
                            for node in descendants(source)):
                        return source
                except Exception:
                    continue
            return None
        box = wait_for(f'a message box {caption!r} saying {text!r} to be announced '
                       '(window:activate or showing from an alert or dialog)',
                       announced, show=self.app)
        print(f'--- message box, as a screen reader reads it:\n{describe_tree(box)}', flush=True)
        answer = get(box, pyatspi.ROLE_PUSH_BUTTON, button)
        # A compositor without a keyboard gives no window the focus.
        if not self.desktop.wayland:
            check(wait_for_maybe(lambda: states(answer).contains(pyatspi.STATE_FOCUSED)),
                  f'the box {text!r} does not put the focus on {button!r}:\n'
                  f'{describe_tree(box)}')
        press(answer)

        def gone():
            # The last box ends the program, and its accessible tree with it.
            if self.process.poll() is not None:
                return True
            return not any(same(window, box) for window in self.windows())
        wait_for(f'the box {text!r} to go after {button!r}', gone, show=self.app)

    def check_outer_size(self, title, size, what):
        """Under Wayland, the window's outer size as the compositor has it;
        under X the end-to-end tests hold the sizes."""
        toplevels = self.desktop.toplevels
        if toplevels is None:
            return

        def shown(size):
            return '%dx%d' % size if size else 'none'
        if check(wait_for_maybe(lambda: toplevels.outer_size(title) == size, WAIT),
                 f'the {what} has the outer size {shown(toplevels.outer_size(title))} at the '
                 f'compositor, not {shown(size)}'):
            print(f'ok: the {what} has the outer size {shown(size)}', flush=True)

    def wm_close(self, title):
        """Alt+F4 to the window, the window manager's close."""
        if self.desktop.wayland:
            raise Failure(f'no close for the window {title!r}: the compositor has no input')

        display = self.desktop.x_display()

        def window_id():
            matches = [window for window in display.windows_of(self.process.pid)
                       if display.caption(window) == title]
            return matches[0] if len(matches) == 1 else None
        wid = poll(f'the X window {title!r}', window_id)
        self.desktop.run('xdotool', 'windowactivate', '--sync', str(wid))
        self.desktop.run('xdotool', 'key', '--clearmodifiers', 'alt+F4')


def wait_for_maybe(probe, timeout=5.0):
    try:
        return wait_for('', probe, timeout)
    except Failure:
        return False


# ---------------------------------------------------------------- the windows

def check_window(window, what):
    print(f'--- the {what}, as a screen reader reads it:\n{describe_tree(window)}', flush=True)
    check(window.getRole() in WINDOW_ROLES,
          f'the {what} {window.name!r} is announced as a {window.getRoleName()!r}, '
          'not as a frame, window or dialog')


def check_about(program):
    menu = get(program.app, pyatspi.ROLE_MENU_ITEM, ABOUT_TITLE)
    press(menu)
    about = program.titled_window(ABOUT_TITLE)
    check_window(about, 'About window')
    program.check_outer_size(ABOUT_TITLE, ABOUT_SIZE, 'About window')
    links_read = []
    for caption_text in ('Сайт: ', 'Телеграм-канал: '):
        caption = get(about, pyatspi.ROLE_LABEL, caption_text)
        links = [node for node in descendants(about)
                 if any(same(target, caption)
                        for target in relation_targets(node, pyatspi.RELATION_LABELLED_BY))]
        if not check(len(links) == 1,
                     f'{caption_text!r} labels {len(links)} objects in the About window'):
            continue
        link = links[0]
        # The window draws the address without scheme and final slash; a reader
        # hears the whole address.
        check(link.description == f'https://{link.name}/',
              f'the link after {caption_text!r} has the description {link.description!r} '
              f'for the address {link.name!r}')
        # A link is read by its bare address, so its caption must come just before it.
        check_read_right_after(about, caption, link, 'a link and its caption')
        check(link.getRole() == pyatspi.ROLE_LINK,
              f'the link after {caption_text!r} is announced as a {link.getRoleName()!r}')
        check(states(link).contains(pyatspi.STATE_FOCUSABLE),
              f'the link after {caption_text!r} cannot take the focus')
        links_read.append(link)
    if len(links_read) == 2:
        check_links_open(program, *links_read)
    if program.desktop.wayland:
        return
    program.wm_close(ABOUT_TITLE)
    wait_for('the About window to close', lambda: not any(
        window.name == ABOUT_TITLE for window in program.windows()), show=program.app)


def check_links_open(program, site, channel):
    """A reader's press hands the address to xdg-open; without one a box shows it."""
    browser = program.desktop.browser
    site_url = f'https://{site.name}/'
    press(site)
    wait_for(f'xdg-open to be handed {site_url}', lambda: browser.opened() == [site_url],
             show=program.app)
    browser.remove()
    channel_url = f'https://{channel.name}/'
    program.box('numsys', f'Не удалось открыть ссылку в браузере.\nАдрес: {channel_url}', 'OK',
                lambda: press(channel))
    check(browser.opened() == [site_url],
          f'without xdg-open, still handed to a browser: {browser.opened()!r}')


def start_window(program):
    window = program.window(MAIN_TITLE, 'Начать работу')
    check_window(window, 'start window')
    program.check_outer_size(MAIN_TITLE, START_SIZE, 'start window')
    title = get(window, pyatspi.ROLE_LABEL, 'СИСТЕМЫ СЧИСЛЕНИЯ')
    name_label = get(window, pyatspi.ROLE_LABEL, 'Как вас зовут? ')
    group_label = get(window, pyatspi.ROLE_LABEL, 'Из какого вы класса?')
    fields = [node for node in descendants(window) if node.getRole() == pyatspi.ROLE_TEXT]
    if len(fields) != 2:
        raise Failure(f'the start window has {len(fields)} text fields, not 2\n'
                      f'{describe_tree(window)}')
    name_field, group_field = fields
    start = get(window, pyatspi.ROLE_PUSH_BUTTON, 'Начать работу')
    for field, label, hint in ((name_field, name_label, 'Имя и фамилия'),
                               (group_field, group_label, 'Введите класс')):
        check(named_by(field, label), f'the field {describe(field)} is not named by '
              f'the label {label.name!r} that asks for it')
        check(text_of(field) == hint, f'{describe(field)} does not read its start text {hint!r}')
        check(states(field).contains(pyatspi.STATE_EDITABLE),
              f'{describe(field)} is not announced as editable')
        check_read_before(window, label, field, 'a label asks for its field')
    check_read_before(window, title, name_label, 'the title comes first')
    check_read_before(window, name_field, group_field, 'the name comes before the class')
    check_read_before(window, group_field, start, 'the fields come before the button')
    return window, name_field, group_field, start


def check_hidden_start_window(program, window, name_field, group_field, start):
    """During the work the start window is hidden, but still on the accessibility
    bus: its fields, which the result window reads, take no text, and its menu
    opens nothing over the question window."""
    forged = 'Подделка'
    for field, real, other in ((name_field, NAME, group_field), (group_field, GROUP, name_field)):
        what = f'the hidden start window\'s field {field.name!r}'
        check(not showing(field), f'{what} is showing')
        try:
            editable = field.queryEditableText()
        except NotImplementedError:
            continue  # nothing to edit it by
        check(not states(field).contains(pyatspi.STATE_EDITABLE)
              and states(field).contains(pyatspi.STATE_READ_ONLY),
              f'{what} is not announced as read-only')

        def paste():
            # Copying the other field's text edits nothing.
            other.queryEditableText().copyText(0, len(text_of(other)))
            editable.pasteText(0)
        attempts = (('setTextContents', lambda: editable.setTextContents(forged)),
                    ('insertText', lambda: editable.insertText(0, forged, len(forged))),
                    ('deleteText', lambda: editable.deleteText(0, len(real))),
                    ('cutText', lambda: editable.cutText(0, len(real))),
                    ('pasteText', paste))
        for operation, attempt in attempts:
            attempt()
            # A change is made by the time the call returns.
            now = text_of(field)
            if not check(now == real, f'{operation} on {what} changed {real!r} to {now!r}'):
                editable.setTextContents(real)
    check(not showing(start), f'the hidden start window\'s {start.name!r} is showing')

    def on_screen():
        nodes = [node for node in descendants(window) if showing(node)] + program.windows()
        return {node.path: describe(node) for node in nodes}
    items = [node for node in descendants(window) if node.getRole() == pyatspi.ROLE_MENU_ITEM]
    check(sorted(item.name for item in items) == sorted(('Программа', ABOUT_TITLE, 'Закрыть')),
          f'the start window\'s menu holds {[item.name for item in items]}')
    for item in items:
        action = item.queryAction()
        for index in range(action.nActions):
            operation = action.getName(index)
            before = on_screen()
            action.doAction(index)
            # A menu opens or a window comes up within the call; a program
            # ended by «Закрыть» leaves the quiz that follows nothing to answer.
            opened = [shown for path, shown in on_screen().items() if path not in before]
            check(not opened, f'{operation} on the hidden start window\'s {item.name!r} '
                  f'opened {opened}')


def read_question(window, number):
    """The number and its base, as a reader hears them, once question number is up."""
    counter_caption = get(window, pyatspi.ROLE_LABEL, 'Вы отвечаете на ')
    nodes = list(descendants(window))

    def counter():
        index = index_in(window, counter_caption)
        return nodes[index + 1].name == str(number) and nodes[index + 2].name == 'вопрос из 10'
    wait_for(f'the question window to read "Вы отвечаете на {number} вопрос из 10"',
             counter, show=window)
    spoken = [node for node in descendants(window) if node.getRole() == pyatspi.ROLE_LABEL
              and re.fullmatch(r'[0-9A-F]+, основание (2|8|16)', node.description or '')]
    if len(spoken) != 1:
        raise Failure(f'question {number}: no label tells the number with its base '
                      f'("110010, основание 2")\n{describe_tree(window)}')
    label = spoken[0]
    digits, base = re.fullmatch(r'([0-9A-F]+), основание (2|8|16)', label.description).groups()
    check(label.name == digits, f'question {number}: the number label shows {label.name!r}, '
          f'but its description says {label.description!r}')
    shown_base = nodes[index_in(window, label) + 1]
    check(shown_base.name == f'({base})', f'question {number}: the base label after '
          f'{label.name!r} reads {shown_base.name!r}, the description says base {base}')
    try:
        return int(digits, int(base))
    except ValueError:
        raise Failure(f'question {number}: {digits!r} is no number in base {base}') from None


def question_window(program):
    window = program.window(MAIN_TITLE, 'Завершить')
    check_window(window, 'question window')
    program.check_outer_size(MAIN_TITLE, QUESTION_SIZE, 'question window')
    prompt = get(window, pyatspi.ROLE_LABEL, 'Введите ответ сюда')
    field = get(window, pyatspi.ROLE_TEXT)
    answer = get(window, pyatspi.ROLE_PUSH_BUTTON, 'Ответить')
    next_button = get(window, pyatspi.ROLE_PUSH_BUTTON, 'Дальше')
    finish = get(window, pyatspi.ROLE_PUSH_BUTTON, 'Завершить')
    check(named_by(field, prompt), f'the answer field {describe(field)} is not named by '
          f'{prompt.name!r}')
    check_read_before(window, get(window, pyatspi.ROLE_LABEL,
                                  'Переведите число в десятичную систему счисления '),
                      prompt, 'the task comes first')
    check_read_before(window, prompt, field, 'a label asks for its field')
    check_read_before(window, field, answer, 'the field comes before its button')
    check_read_before(window, answer, next_button, 'the buttons read as they stand')
    check_read_before(window, next_button, finish, 'the buttons read as they stand')
    return window, field, answer, next_button


def answer_quiz(program):
    window, field, answer, next_button = question_window(program)
    for number in range(1, 11):
        value = read_question(window, number)
        if number == 1:
            # The refusals, each in its own message box.
            type_into(field, '123456')
            wait_for('"Ответить" to appear', lambda: showing(answer), show=window)
            program.box('numsys', 'Слишком большое число', 'OK', lambda: press(answer))
            wait_for('the too long answer to be cleared', lambda: text_of(field) == '',
                     show=window)
            program.box('numsys', 'Введите ответ', 'OK', lambda: press(answer))
        type_into(field, str(value))
        wait_for(f'"Ответить" to appear for question {number}',
                 lambda: showing(answer) and answer.name == 'Ответить', show=window)
        press(answer)
        wait_for(f'"Дальше" to appear after answering question {number}',
                 lambda: showing(next_button) and not showing(answer), show=window)
        press(next_button)


def result_window(program):
    window = program.titled_window(RESULT_TITLE)
    check_window(window, 'result window')
    program.check_outer_size(RESULT_TITLE, RESULT_SIZE, 'result window')
    heading = get(window, pyatspi.ROLE_LABEL, 'Результат Работы')
    for text in (NAME, GROUP):
        label = find(window, pyatspi.ROLE_LABEL, text)
        if check(label is not None, f'the result window does not read {text!r}'):
            check_read_before(window, heading, label, 'the heading comes first')
    figures = (('Ваш результат: ', '100%'), ('Всего вопросов: ', '10'),
               ('Из них правильных', '10'), ('Из них неправильных или нерешенных ', '0'),
               ('Ваша оценка', '5'))
    for caption_text, expected in figures:
        caption = get(window, pyatspi.ROLE_LABEL, caption_text)
        labelled = [node for node in descendants(window)
                    if any(same(target, caption)
                           for target in relation_targets(node, pyatspi.RELATION_LABELLED_BY))]
        if not check(len(labelled) == 1, f'{caption_text!r} labels {len(labelled)} objects'):
            continue
        figure = labelled[0]
        check(figure.name == expected,
              f'{caption_text!r} reads {figure.name!r}, not {expected!r}')
        # A figure is a bare number, so it means something only straight after its caption.
        check_read_right_after(window, caption, figure, 'a figure and its caption')
    return window


def set_root_property(desktop, keep):
    """Holds that the X root window names the accessibility bus, or removes the name."""
    if desktop.wayland:
        return
    if not keep:
        desktop.run('xprop', '-root', '-remove', 'AT_SPI_BUS')
    named = '=' in desktop.run('xprop', '-root', 'AT_SPI_BUS')
    if named != keep:
        raise Failure('the X root window ' + ('does not name' if keep else 'still names')
                      + ' the accessibility bus (AT_SPI_BUS)')


def run(program_path, root_property):
    scratch = tempfile.mkdtemp(prefix='numsys-a11y-')
    desktop = Desktop(scratch)
    program = Program(desktop, program_path, os.path.join(scratch, 'numsys.log'))
    finished = False
    try:
        set_root_property(desktop, root_property)
        load_atspi()
        program.start()

        window, name_field, group_field, start = start_window(program)
        check_about(program)
        program.box('numsys', 'Некорректные данные', 'OK', lambda: press(start))
        type_into(name_field, NAME)
        type_into(group_field, GROUP)
        press(start)
        program.window(MAIN_TITLE, 'Завершить')
        check_hidden_start_window(program, window, name_field, group_field, start)
        answer_quiz(program)
        result_window(program)
        if desktop.wayland:
            check(program.process.poll() is None,
                  f'numsys ended with {program.process.returncode} at the result window')
            finished = True
            return

        program.box('Confirm', 'Вы уверены, что хотите закрыть результат?', 'Yes',
                    lambda: program.wm_close(RESULT_TITLE))
        try:
            code = program.process.wait(WAIT)
        except subprocess.TimeoutExpired:
            raise Failure(f'numsys still runs {WAIT:.0f}s after the result was closed') from None
        check(code == 0, f'numsys exited with {code}, not 0')
        finished = True
    finally:
        # A second signal must not cut the clean-up short.
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
        signal.signal(signal.SIGINT, signal.SIG_IGN)
        program.stop()
        if problems or not finished:
            program.show_log()
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    arguments = sys.argv[1:]
    root_property = '--no-root-property' not in arguments
    if not root_property:
        arguments.remove('--no-root-property')
    if len(arguments) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    program_path = os.path.abspath(arguments[0])
    if not os.access(program_path, os.X_OK):
        print(f'not a program: {program_path}', file=sys.stderr)
        return 2
    # Presses and keys go to whatever session is given: only to a private one.
    if 'NUMSYS_SESSION_DIR' not in os.environ or 'AT_SPI_BUS_ADDRESS' not in os.environ:
        print('run me in a private session with the accessibility bus: tests/desktop/session.py '
              f'--atspi-enabled -- {sys.argv[0]} {program_path}', file=sys.stderr)
        return 2

    def stop(number, frame):
        raise Failure(f'stopped by signal {number}')
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    try:
        run(program_path, root_property)
    except Failure as failure:
        problems.append(str(failure))
        print(f'FAIL: {failure}', flush=True)
    except Exception:
        traceback.print_exc()
        problems.append('the test itself broke (traceback above)')
    if problems:
        print(f'\n{len(problems)} accessibility check(s) failed:', file=sys.stderr)
        for problem in problems:
            print(' - ' + problem.splitlines()[0], file=sys.stderr)
        return 1
    print('numsys reads and answers through AT-SPI alone: all checks hold')
    return 0


if __name__ == '__main__':
    sys.exit(main())
