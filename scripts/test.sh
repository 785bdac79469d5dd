#!/usr/bin/env bash
# Builds numsys and runs every test, installing what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh cmake ninja-build g++ qt6-base-dev fonts-wine \
    xvfb xauth openbox xdotool x11-utils imagemagick desktop-file-utils appstream
# CI treats warnings as errors; a developer's build only shows them.
werror=OFF
[[ -n ${CI:-} ]] && werror=ON
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUMSYS_WERROR=$werror
cmake --build build
ctest --test-dir build --output-on-failure --parallel "$(nproc)"
