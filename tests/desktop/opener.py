"""The program's only browser in a test: an xdg-open of the test's own, alone
in a folder to put first on PATH, that notes each address it is handed and
answers with the status it is told (0 unless told). Wine hands its links to
xdg-open too."""

import os

# xdg-open's status when no program takes the address.
NO_PROGRAM = 3


class Opener:
    def __init__(self, scratch):
        self.folder = os.path.join(scratch, 'bin')
        os.mkdir(self.folder)
        self.program = os.path.join(self.folder, 'xdg-open')
        self.log = os.path.join(scratch, 'opened')
        self.status = os.path.join(scratch, 'xdg-open-status')
        with open(self.program, 'w', encoding='utf-8') as script:
            script.write(f"""#!/bin/sh
printf '%s\\n' "$*" >>'{self.log}'
[ -s '{self.status}' ] || exit 0
read -r status <'{self.status}'
exit "$status"
""")
        os.chmod(self.program, 0o755)

    def opened(self):
        """The addresses handed over so far, one a call."""
        try:
            with open(self.log, encoding='utf-8') as log:
                return log.read().splitlines()
        except FileNotFoundError:
            return []

    def forget(self):
        try:
            os.remove(self.log)
        except FileNotFoundError:
            pass

    def answer(self, status):
        """The status of the calls to come; None for success."""
        if status is None:
            os.remove(self.status)
        else:
            with open(self.status, 'w', encoding='utf-8') as file:
                file.write(f'{status}\n')

    def remove(self):
        """No xdg-open at all from now on."""
        os.remove(self.program)
