#!/usr/bin/env bash
# Checks numsys.exe as a teacher copies it: one file that needs only DLLs
# every Windows 10 and 11 has (Qt, the C++ run-time and the threads library
# are linked in), with the icon Explorer and the taskbar show, the version
# and name Explorer's properties show, and its manifest.
#
# usage: exe.sh OBJDUMP PROGRAM VERSION
set -euo pipefail
(($# == 3)) || { sed -n 7p "$0" >&2; exit 2; }
objdump=$1 program=$2 version=$3
command -v wrestool >/dev/null || { echo "FAIL: wrestool is missing; it comes with icoutils" >&2; exit 1; }

status=0
fail() { echo "FAIL: $*" >&2; status=1; }

# The system's own DLLs, and the API sets that stand for parts of them
# (d3d12 and setupapi, which Qt 6.8 links, are in every Windows 10 and 11).
system='advapi32|authz|comdlg32|d3d11|d3d12|d3d9|dwmapi|dwrite|dxgi|gdi32|imm32|kernel32|msvcrt'
system+='|netapi32|ole32|oleaut32|setupapi|shcore|shell32|shlwapi|user32|userenv|uxtheme|version'
system+='|winmm|ws2_32|wtsapi32|api-ms-win-core-[a-z0-9-]+'
imports=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
[[ -n $imports ]] || fail "no imports read from $program"
while read -r dll; do
    [[ -z $dll ]] || [[ ${dll,,} =~ ^($system)\.dll$ ]] || fail "imports $dll, which Windows does not have"
done <<<"$imports"
echo "imports: $(echo $imports)"

resources=$(wrestool -l "$program")
[[ $resources == *'--type=14 '* ]] || fail "no icon in the resources"
[[ $resources == *'--type=24 '* ]] || fail "no manifest in the resources"
# The version's strings are UTF-16, each name and value ended by NULs.
info=$(wrestool -x --raw --type=16 "$program" | iconv -c -f UTF-16LE -t UTF-8 | tr -s '\0' '|')
for want in "ProductName|Самостоятельная работа: Системы счисления|" "ProductVersion|$version|" \
    "OriginalFilename|numsys.exe|"; do
    [[ $info == *"$want"* ]] || fail "the version resource has no \"$want\""
done

((status == 0)) && echo "PASS: $program"
exit $status
