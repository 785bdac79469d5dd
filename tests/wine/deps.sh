#!/usr/bin/env bash
# Installs Wine as the Windows program's tests and benchmark run it, when
# missing: Wine's 64-bit loader alone (wine asks for wine64 or wine32, and
# bookworm's amd64 has wine64 without the i386 architecture), its Tahoma, and
# the X extensions' libraries that Wine's X driver loads when it finds them
# and only recommends.
set -euo pipefail
bash "$(dirname "$0")/../../scripts/deps.sh" wine wine64 fonts-wine libxrender1 libxrandr2 \
    libxi6 libxcursor1 libxinerama1 libxcomposite1 libxfixes3
