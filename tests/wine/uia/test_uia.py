#!/usr/bin/env python3
"""numsys.exe as a Windows screen reader reads it: through UI Automation.

Runs numsys.exe under Wine 10 or later in the desktop session given
(tests/desktop/session.py --wm none --layout ru), reads every window's UI
Automation tree with numsys_uia.exe, the test's own UI Automation client, and
holds it against what a screen reader must get: each control the student
uses with its name and type, the number with its base, the links as links,
the menu and its items, each box's text and buttons; the hidden windows'
controls off-screen; a spent answer button disabled. Then it takes one whole
quiz from the tree: each control is found in it and pressed at the rectangle
it gives, with real X input, and the tree read again for the effect. Wine
10's UI Automation cannot press (Invoke), set a field (Value) or move the
focus (SetFocus), so keys typed and clicks stand in for those.

usage: test_uia.py NUMSYS.EXE NUMSYS_UIA.EXE WINE-PREFIX
  WINE-PREFIX is handed to tests/wine/run.sh, which adds the Windows that
  NUMSYS_WINE_WINDOWS names (win7 or win10).
Exits 0 when every check holds, 1 otherwise, listing what failed.
"""

import json
import os
import re
import select
import signal
import subprocess
import sys
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
WINE_RUN = os.path.join(HERE, os.pardir, 'run.sh')
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, os.pardir, os.pardir, 'desktop'))
import session  # noqa: E402

WAIT = 30.0  # seconds for anything the program or Wine must do
START_WAIT = 90.0  # the first start, which may set the prefix up
READ_WAIT = 120.0  # seconds for one read of every tree

MAIN_TITLE = 'Самостоятельная работа: Системы счисления'
ABOUT_TITLE = 'О программе'
RESULT_TITLE = 'Результат работы'
NAME = 'Иван Петров'
GROUP = '8А'

# UI Automation's control types, by id.
BUTTON, EDIT, HYPERLINK, MENU_ITEM, MENU, MENU_BAR, TEXT, WINDOW = (
    50000, 50004, 50005, 50011, 50009, 50010, 50020, 50032)
TYPE_NAMES = {50000: 'Button', 50004: 'Edit', 50005: 'Hyperlink', 50006: 'Image', 50009: 'Menu',
              50010: 'MenuBar', 50011: 'MenuItem', 50020: 'Text', 50026: 'Group',
              50032: 'Window', 50033: 'Pane'}


class Failure(Exception):
    """A step the rest of the run cannot go on without."""


problems = []


def check(condition, message):
    if not condition:
        problems.append(message)
        print('FAIL: ' + message, flush=True)
    return condition


def poll(what, probe, timeout=WAIT):
    return session.poll(what, probe, timeout, Failure, interval=0.2)


# ---------------------------------------------------------------- the tree

class Element:
    def __init__(self, fields, window):
        self.__dict__.update({key: None for key in ('description', 'class', 'focused',
                                                    'focusable')})
        self.__dict__.update(fields)
        self.window = window
        self.children = []

    @property
    def center(self):
        left, top, width, height = self.rect
        return left + width // 2, top + height // 2

    def describe(self):
        parts = [TYPE_NAMES.get(self.type, str(self.type)), repr(self.name)]
        for key in ('help', 'description'):
            value = getattr(self, key)
            if value:
                parts.append(f'{key}={value!r}')
        if self.__dict__['class']:
            parts.append(f'({self.__dict__["class"]})')
        if not self.enabled:
            parts.append('disabled')
        if self.offscreen:
            parts.append('off-screen')
        if self.focused:
            parts.append('focused')
        return ' '.join(parts)


class Window:
    """One top-level window: its line, then its elements in reading order."""

    def __init__(self, fields):
        self.handle = fields['window']
        self.visible = fields['visible']
        self.title = fields['title']
        self.elements = []

    @property
    def root(self):
        return self.elements[0] if self.elements else None

    def add(self, fields):
        element = Element(fields, self)
        # Depth first: the last element one level up is the parent.
        parents = [e for e in self.elements if e.depth == element.depth - 1]
        if parents:
            parents[-1].children.append(element)
        self.elements.append(element)

    def find(self, type_, name=None, pattern=None):
        return [e for e in self.elements[1:] if e.type == type_
                and (name is None or e.name == name)
                and (pattern is None or re.fullmatch(pattern, e.name or ''))]

    def get(self, type_, name=None):
        found = self.find(type_, name)
        if len(found) != 1:
            raise Failure(f'{len(found)} {TYPE_NAMES.get(type_, type_)} named {name!r} in the '
                          f'window {self.title!r}, not one\n{self.describe()}')
        return found[0]

    def index(self, element):
        return self.elements.index(element)

    def describe(self):
        lines = [f'window {self.title!r}' + ('' if self.visible else ' (hidden)')]
        for element in self.elements:
            lines.append('  ' * (element.depth + 1) + element.describe())
        return '\n'.join(lines)


class Reader:
    """numsys_uia.exe, kept running: each read prints every window's tree anew."""

    def __init__(self, client, prefix):
        self.process = subprocess.Popen(
            ['bash', WINE_RUN, prefix, client, '--serve'], stdin=subprocess.PIPE,
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, preexec_fn=session.die_with_parent)
        self.reads = 0
        self.seconds = 0.0
        self.pending = b''

    def read(self, hidden=False, brief=False):
        """The windows on screen, with the hidden ones too if asked for; a
        brief read has each element's type, name, help text, state and
        rectangle alone."""
        self.reads += 1
        began = time.monotonic()
        try:
            return self.read_trees(b'all\n' if hidden else b'brief\n' if brief else b'\n')
        finally:
            self.seconds += time.monotonic() - began

    def read_line(self, deadline):
        """The client's next line; a call into a program that no longer
        answers holds the client up, and the read fails at the deadline."""
        out = self.process.stdout.fileno()
        while b'\n' not in self.pending:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([out], [], [], left)[0]:
                raise Failure(f'numsys_uia.exe read no tree within {READ_WAIT:.0f}s: '
                              'numsys.exe does not answer')
            chunk = os.read(out, 65536)
            if not chunk:
                raise Failure(f'numsys_uia.exe ended with {self.process.wait()}')
            self.pending += chunk
        line, self.pending = self.pending.split(b'\n', 1)
        return line

    def read_trees(self, request):
        self.process.stdin.write(request)
        self.process.stdin.flush()
        deadline = time.monotonic() + READ_WAIT
        windows = []
        while True:
            line = self.read_line(deadline).decode('utf-8').strip()
            if line == 'end':
                return windows
            fields = json.loads(line)
            if 'window' in fields:
                windows.append(Window(fields))
            elif windows:
                windows[-1].add(fields)

    def stop(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


# ---------------------------------------------------------------- the program

class Program:
    def __init__(self, exe, client, prefix, log_path):
        self.log_path = log_path
        with open(log_path, 'wb') as log:
            self.process = subprocess.Popen(['bash', WINE_RUN, prefix, exe],
                                            stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                            preexec_fn=session.die_with_parent)
        self.reader = Reader(client, prefix)
        self.last = []
        self.may_end = False

    def windows(self, brief=False):
        """The windows a screen reader can reach: those on screen."""
        self.last = self.reader.read(brief=brief)
        code = self.process.poll()
        if code is not None and not self.may_end:
            # Wine gives a crash the exception code's last byte: 5 for an access violation.
            raise Failure(f'numsys.exe ended unasked, with status {code}')
        return self.last

    def poll(self, what, probe, timeout=WAIT):
        """poll(), telling on failure what the last read found."""
        try:
            return poll(what, probe, timeout)
        except Failure as failure:
            seen = '\n'.join(window.describe() for window in self.last) or 'no window'
            raise Failure(f'{failure}; the last read found:\n{seen}') from None

    def window(self, title, marker_type, marker, timeout=WAIT, brief=False):
        """The window on screen with the title that holds the element named marker."""
        def probe():
            for window in self.windows(brief):
                if window.title == title and any(
                        e.name == marker and not e.offscreen for e in window.find(marker_type)):
                    return window
            return None
        return self.poll(f'the window {title!r} with {marker!r}', probe, timeout)

    def box(self, text):
        """The message box on screen that says text."""
        def probe():
            for window in self.windows():
                if window.find(TEXT, text):
                    return window
            return None
        return self.poll(f'a box saying {text!r}', probe)

    def gone(self, handle):
        self.poll('the window to go', lambda: all(w.handle != handle for w in self.windows()))

    def stop(self):
        self.reader.stop()
        session.end(self.process)

    def show_log(self):
        session.show_log_tail(self.log_path, 'numsys.exe')


def xdotool(*arguments):
    subprocess.run(['xdotool', *arguments], check=True, timeout=WAIT, stdin=subprocess.DEVNULL)


def press(element):
    """A click at the middle of the element's rectangle, as the tree gives it."""
    if not check(not element.offscreen and element.enabled,
                 f'pressing {element.describe()}, which is not on screen and enabled'):
        raise Failure(f'cannot press {element.describe()}')
    x, y = element.center
    xdotool('mousemove', '--sync', str(x), str(y), 'click', '1')


def type_text(text):
    xdotool('type', '--delay', '30', '--', text)


def key(*keys):
    xdotool('key', '--delay', '30', *keys)


def show(window, what):
    print(f'--- the {what}, as UI Automation reads it:\n{window.describe()}', flush=True)


def check_before(window, first, second, why):
    check(window.index(first) < window.index(second),
          f'{window.title!r}: {why}: {first.describe()} is read after {second.describe()}')


def check_right_after(window, first, second, why):
    check(window.index(second) == window.index(first) + 1,
          f'{window.title!r}: {why}: {second.describe()} is not read right after '
          f'{first.describe()}')


def check_top(window, what):
    """The window reads as one, by its title. Real Windows adds a title bar
    element of its own to a framed window's tree; Wine 10 adds none, so that
    goes unchecked."""
    root = window.root
    if check(root is not None, f'the {what} has no UI Automation tree'):
        check(root.type == WINDOW and root.name == window.title,
              f'the {what} reads as {root.describe()}, not as the window {window.title!r}')
    # A reader would say "text" and nothing more; a box's icon is an image.
    nameless = [e.describe() for e in window.elements if e.type == TEXT and not e.name]
    check(not nameless, f'the {what} has texts that say nothing: {nameless}')


def answer_box(program, text, button, title):
    box = program.box(text)
    show(box, f'box {text!r}')
    check_top(box, f'box {text!r}')
    check(box.title == title, f'the box {text!r} is titled {box.title!r}, not {title!r}')
    answer = box.get(BUTTON, button)
    press(answer)
    program.gone(box.handle)


# ---------------------------------------------------------------- the windows

def start_fields(window):
    """The start window's two fields, the name's first."""
    fields = window.find(EDIT)
    if len(fields) != 2:
        raise Failure(f'the start window has {len(fields)} fields, not 2\n{window.describe()}')
    return fields


def start_window(program):
    window = program.window(MAIN_TITLE, BUTTON, 'Начать работу', START_WAIT)
    show(window, 'start window')
    check_top(window, 'start window')
    bar = window.get(MENU_BAR)
    menu = window.get(MENU_ITEM, 'Программа')
    check(menu in bar.children, f'«Программа» is not in the menu bar: {menu.describe()}')
    title = window.get(TEXT, 'СИСТЕМЫ СЧИСЛЕНИЯ')
    name_label = window.get(TEXT, 'Как вас зовут? ')
    group_label = window.get(TEXT, 'Из какого вы класса?')
    name_field, group_field = start_fields(window)
    start = window.get(BUTTON, 'Начать работу')
    for field, label in ((name_field, name_label), (group_field, group_label)):
        check(field.name == label.name.strip(),
              f'the field {field.describe()} is not named by its label {label.name!r}')
        check(field.enabled and field.focusable and not field.offscreen,
              f'the field {field.describe()} cannot be typed into')
        check_before(window, label, field, 'a label asks for its field')
    check_before(window, title, name_label, 'the title comes first')
    check_before(window, group_field, start, 'the fields come before the button')
    return window


def about_window(program, start_window):
    press(start_window.get(MENU_ITEM, 'Программа'))

    def menu():
        for window in program.windows():
            if window.find(MENU_ITEM, ABOUT_TITLE) and window.find(MENU_ITEM, 'Закрыть'):
                return window
        return None
    popup = program.poll('the menu «Программа» to open', menu)
    show(popup, 'menu «Программа»')
    items = [e.name for e in popup.find(MENU_ITEM)]
    check(items == [ABOUT_TITLE, 'Закрыть'], f'the menu holds {items}')
    press(popup.get(MENU_ITEM, ABOUT_TITLE))
    about = program.poll('the About window', lambda: next(
        (w for w in program.windows() if w.title == ABOUT_TITLE and w.find(HYPERLINK)), None))
    show(about, 'About window')
    check_top(about, 'About window')
    links = about.find(HYPERLINK)
    check(len(links) == 2, f'the About window has {len(links)} links, not 2')
    for caption_text, link in zip(('Сайт: ', 'Телеграм-канал: '), links):
        caption = about.get(TEXT, caption_text)
        check_right_after(about, caption, link, 'a link and its caption')
        address = f'https://{link.name}/'
        # Windows 10 from 1703 reads the description; Windows 7's readers,
        # and Narrator, the help text. Wine's client gives the description
        # in a prefix told it is Windows 7 too; real Windows 7 has none.
        check(link.help == address, f'the link {link.describe()} has not {address!r} '
              'as its help text')
        check(link.description == address, f'the link {link.describe()} has not '
              f'{address!r} as its description')
        check(link.focusable, f'the link {link.describe()} cannot take the focus')
    # Alt+F4 closes the active window, as on Windows.
    key('alt+F4')
    program.gone(about.handle)


def begin(program, window):
    press(window.get(BUTTON, 'Начать работу'))
    answer_box(program, 'Некорректные данные', 'OK', 'numsys')
    window = program.window(MAIN_TITLE, BUTTON, 'Начать работу')
    name_field, group_field = start_fields(window)
    # A click into the name field clears its start text; Tab selects the
    # class field's, so typing replaces it.
    press(name_field)
    type_text(NAME)
    key('Tab')
    type_text(GROUP)
    press(window.get(BUTTON, 'Начать работу'))
    return window.handle


def check_hidden(program, handle, what):
    """A hidden window is out of a reader's way: not on screen, its controls off-screen."""
    windows = {window.handle: window for window in program.reader.read(hidden=True)}
    window = windows.get(handle)
    if window is None:
        return
    show(window, f'hidden {what}')
    check(not window.visible, f'the {what} is still on screen')
    shown = [e.describe() for e in window.elements[1:]
             if e.type in (BUTTON, EDIT, HYPERLINK, MENU_ITEM) and not e.offscreen]
    check(not shown, f'the hidden {what} has controls on screen: {shown}')


def read_question(program, number, brief=True):
    def probe():
        window = program.window(MAIN_TITLE, BUTTON, 'Завершить', brief=brief)
        counter = window.get(TEXT, 'Вы отвечаете на ')
        index = window.index(counter)
        after = window.elements[index + 1:index + 3]
        if [e.name for e in after] == [str(number), 'вопрос из 10']:
            return window
        return None
    window = program.poll(f'the question window to read "Вы отвечаете на {number} вопрос из 10"',
                          probe)
    spoken = [e for e in window.find(TEXT)
              if re.fullmatch(r'[0-9A-F]+, основание (2|8|16)', e.help or '')]
    if len(spoken) != 1:
        raise Failure(f'question {number}: no text has the number with its base as its help '
                      f'text ("110010, основание 2")\n{window.describe()}')
    label = spoken[0]
    digits, base = re.fullmatch(r'([0-9A-F]+), основание (2|8|16)', label.help).groups()
    check(label.name == digits, f'question {number}: the number reads {label.name!r}, its help '
          f'text says {label.help!r}')
    # Read under Windows 7 too, which has no description: Wine's client has it.
    if not brief:
        check(label.description == label.help, f'question {number}: the description '
              f'{label.description!r} is not the help text {label.help!r}')
    shown_base = window.elements[window.index(label) + 1]
    check(shown_base.name == f'({base})', f'question {number}: the base after the number reads '
          f'{shown_base.name!r}, the help text says base {base}')
    return window, int(digits, int(base))


def question_window(program):
    window, _ = read_question(program, 1, brief=False)
    show(window, 'question window')
    check_top(window, 'question window')
    prompt = window.get(TEXT, 'Введите ответ сюда')
    field = window.get(EDIT)
    check(field.name == prompt.name, f'the answer field {field.describe()} is not named by '
          f'{prompt.name!r}')
    check_before(window, window.get(TEXT, 'Переведите число в десятичную систему счисления '),
                 prompt, 'the task comes first')
    check_before(window, prompt, field, 'a label asks for its field')
    finish = window.get(BUTTON, 'Завершить')
    check_before(window, field, finish, 'the field comes before the buttons')
    # The answer and next buttons are hidden till the student starts to
    # answer: Qt leaves them out of the tree.
    for name in ('Ответить', 'Дальше'):
        check(not window.find(BUTTON, name), f'the fresh question window reads {name!r}')


def answer_quiz(program):
    question_window(program)
    for number in range(1, 11):
        window, value = read_question(program, number)
        press(window.get(EDIT))
        if number == 1:
            # An empty answer is refused in a box.
            press(program.window(MAIN_TITLE, BUTTON, 'Ответить', brief=True)
                  .get(BUTTON, 'Ответить'))
            answer_box(program, 'Введите ответ', 'OK', 'numsys')
        type_text(str(value))
        press(program.window(MAIN_TITLE, BUTTON, 'Ответить', brief=True).get(BUTTON, 'Ответить'))
        window = program.window(MAIN_TITLE, BUTTON, 'Дальше', brief=number != 1)
        if number == 1:
            show(window, 'question window, answered')
        # The answer button, spent, is hidden and disabled under its new
        # caption: Qt leaves a hidden control out of the tree, and one that
        # were read would have to read disabled and off-screen.
        for spent in window.find(BUTTON, 'Ответ принят') + window.find(BUTTON, 'Ответить'):
            check(not spent.enabled and spent.offscreen,
                  f'question {number}: the answer, given, leaves {spent.describe()}')
        press(window.get(BUTTON, 'Дальше'))


def result_window(program):
    figures = (('Ваш результат: ', '100%'), ('Всего вопросов: ', '10'),
               ('Из них правильных', '10'), ('Из них неправильных или нерешенных ', '0'),
               ('Ваша оценка', '5'))
    # The figures are filled in as the window shows.
    window = program.poll('the result window with its figures', lambda: next(
        (w for w in program.windows() if w.title == RESULT_TITLE and w.find(TEXT, NAME)
         and all(w.find(TEXT, caption) for caption, _ in figures)), None))
    show(window, 'result window')
    check_top(window, 'result window')
    heading = window.get(TEXT, 'Результат Работы')
    for text in (NAME, GROUP):
        label = window.find(TEXT, text)
        if check(len(label) == 1, f'the result window does not read {text!r}'):
            check_before(window, heading, label[0], 'the heading comes first')
    for caption_text, expected in figures:
        caption = window.get(TEXT, caption_text)
        figure = window.elements[window.index(caption) + 1]
        # Qt 5 gives UI Automation no LabeledBy: a figure means something
        # only read straight after its caption.
        check(figure.type == TEXT and figure.name == expected,
              f'{caption_text!r} is followed by {figure.describe()}, not the figure {expected!r}')
    return window


def run(exe, client, prefix):
    scratch = os.environ.get('NUMSYS_SESSION_DIR', '/tmp')
    program = Program(exe, client, prefix, os.path.join(scratch, 'numsys.log'))
    finished = False
    try:
        window = start_window(program)
        about_window(program, window)
        start_handle = begin(program, window)
        check_hidden(program, start_handle, 'start window')
        began = time.monotonic()
        answer_quiz(program)
        print(f'--- ten answers in {time.monotonic() - began:.0f} s; '
              f'{program.reader.reads} reads of the trees so far, '
              f'{program.reader.seconds:.0f} s', flush=True)
        result_window(program)
        check_hidden(program, start_handle, 'start window')
        # Alt+F4 closes the active window, as on Windows.
        key('alt+F4')
        program.may_end = True
        answer_box(program, 'Вы уверены, что хотите закрыть результат?', 'Yes', 'Confirm')
        try:
            code = program.process.wait(WAIT)
        except subprocess.TimeoutExpired:
            raise Failure(f'numsys.exe still runs {WAIT:.0f}s after the result was closed') \
                from None
        check(code == 0, f'numsys.exe exited with {code}, not 0')
        finished = True
    finally:
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
        signal.signal(signal.SIGINT, signal.SIG_IGN)
        program.stop()
        if problems or not finished:
            program.show_log()


def main():
    arguments = sys.argv[1:]
    if len(arguments) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    exe, client, prefix = (os.path.abspath(argument) for argument in arguments)
    if 'NUMSYS_SESSION_DIR' not in os.environ:
        print('run me in a private session: tests/desktop/session.py --wm none --layout ru '
              f'-- {sys.argv[0]} ...', file=sys.stderr)
        return 2

    def stop(number, frame):
        raise Failure(f'stopped by signal {number}')
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    try:
        run(exe, client, prefix)
    except Failure as failure:
        problems.append(str(failure))
        print(f'FAIL: {failure}', flush=True)
    except Exception:
        traceback.print_exc()
        problems.append('the test itself broke (traceback above)')
    windows = os.environ.get('NUMSYS_WINE_WINDOWS', 'win10')
    if problems:
        print(f'\n{len(problems)} UI Automation check(s) failed as {windows}:', file=sys.stderr)
        for problem in problems:
            print(' - ' + problem.splitlines()[0], file=sys.stderr)
        return 1
    print(f'numsys.exe reads and answers through UI Automation as {windows}: all checks hold')
    return 0


if __name__ == '__main__':
    sys.exit(main())
