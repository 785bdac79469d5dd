# The Wine environment every script here runs Windows programs in; sourced:
#   source tests/wine/env.sh PREFIX
# A 64-bit prefix, where the 32-bit exe runs as on 64-bit Windows; no Wine
# debug output; and neither Mono nor Gecko, which nothing here needs and whose
# installers would ask.
export WINEPREFIX
WINEPREFIX=$(realpath -m "$1")
export WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
