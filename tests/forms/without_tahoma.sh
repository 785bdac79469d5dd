#!/usr/bin/env bash
# Shows that the text-fit test tells the fonts apart: with wine's Tahoma
# hidden the program falls back to the default face, whose captions do not
# fit, and the test must fail on them. It hides the font in a private mount
# namespace (as root, or in a user namespace); where there is none, it skips.
#   usage: without_tahoma.sh PATH-TO-TST_TEXTFIT
set -uo pipefail
test=$1
fonts=/usr/share/wine/fonts
if [[ ! -d $fonts ]]; then
    echo "SKIP: no $fonts to hide"
    exit 77
fi
namespace=(unshare -m)
(($(id -u) == 0)) || namespace=(unshare -r -m)
if ! "${namespace[@]}" true 2>/dev/null; then
    echo "SKIP: no private mount namespace here"
    exit 77
fi
empty=$(mktemp -d)
trap 'rm -rf "$empty"' EXIT

output=$("${namespace[@]}" sh -c 'mount --bind "$1" "$2" && exec "$3"' sh "$empty" "$fonts" "$test" 2>&1)
status=$?
echo "$output"
if [[ $output == *"the windows' font: Tahoma"* ]]; then
    echo "SKIP: the system has a Tahoma of its own"
    exit 77
fi
if ((status == 0)); then
    echo "FAIL: the text-fit test passed in the fallback face"
    exit 1
fi
if [[ $output != *"its caption needs"* ]]; then
    echo "FAIL: the text-fit test failed, but not on a caption that does not fit"
    exit 1
fi
echo "ok: in the fallback face the text-fit test fails on the captions that do not fit"
