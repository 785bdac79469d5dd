#!/usr/bin/env bash
# Builds numsys and starts it, installing what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target numsys
exec build/forms/numsys "$@"
