#!/usr/bin/env bash
# Runs lintian on every Debian package in the folders named and fails on any
# error or warning; the tags that cannot be mended are overridden in the
# package itself (lintian-overrides, each with its reason).
#   bash packaging/lintian.sh DIR...
set -euo pipefail
(($#)) || { echo "usage: $0 DIR..." >&2; exit 2; }
shopt -s nullglob
debs=()
for dir in "$@"; do
    debs+=("$dir"/*.deb)
done
((${#debs[@]})) || { echo "no .deb in $*" >&2; exit 1; }
# The informational tags are shown too, for the reader; they fail nothing.
# The overridden ones are not: lintian would count them against the verdict.
lintian --fail-on error,warning --display-info "${debs[@]}"
