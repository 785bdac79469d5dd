"""The program's only browser in a test: the stand-in xdg-open of this folder,
alone in a folder of the test's own to put first on PATH, where it notes each
address it is handed and answers at once with the status it is told (0
unless told). Wine hands its links to xdg-open too."""

import os
import shutil

# xdg-open's status when no program takes the address.
NO_PROGRAM = 3


class Opener:
    def __init__(self, scratch):
        self.folder = os.path.join(scratch, 'bin')
        os.mkdir(self.folder)
        self.program = os.path.join(self.folder, 'xdg-open')
        shutil.copy2(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'xdg-open'),
                     self.program)
        self.answer(0)

    def opened(self):
        """The addresses handed over so far, one a call."""
        try:
            with open(os.path.join(self.folder, 'calls'), encoding='utf-8') as calls:
                # Each line is the count of arguments and each argument.
                return [line.split(' ', 1)[-1] for line in calls.read().splitlines()]
        except FileNotFoundError:
            return []

    def forget(self):
        try:
            os.remove(os.path.join(self.folder, 'calls'))
        except FileNotFoundError:
            pass

    def answer(self, status):
        """The status of the calls to come."""
        path = os.path.join(self.folder, 'status')
        with open(path + '.new', 'w', encoding='utf-8') as file:
            file.write(f'{status}\n')
        os.replace(path + '.new', path)

    def remove(self):
        """No xdg-open at all from now on."""
        os.remove(self.program)
