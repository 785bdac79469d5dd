#!/usr/bin/env bash
# Checks numsys.exe as a teacher copies it: one file that Windows 7 SP1 and
# every later Windows can load (Qt, the C++ run-time and the threads library
# are linked in), with the icon Explorer and the taskbar show, the version
# name and publisher Explorer's properties show, its manifest, and that a
# terminal server may run it as it is.
#
# usage: exe.sh OBJDUMP PROGRAM VERSION PUBLISHER
#
# What Windows loads is read from the import table: under Wine it cannot be
# tried, since Wine's own libraries use DLLs that Windows 7 lacks and Wine
# has every API set.
set -euo pipefail
(($# == 4)) || { sed -n 8p "$0" >&2; exit 2; }
objdump=$1 program=$2 version=$3 publisher=$4
command -v wrestool >/dev/null || { echo "FAIL: wrestool is missing; it comes with icoutils" >&2; exit 1; }

status=0
fail() { echo "FAIL: $*" >&2; status=1; }

# The DLLs of Windows 7 SP1 that a program may import. Not among them: SHCORE
# (8.1), the api-ms-win-* API sets (named in import tables from 8 on),
# combase, d3d12 and dcomp (8 and 10).
system='advapi32|authz|comctl32|comdlg32|crypt32|d3d11|d3d9|dwmapi|dwrite|dxgi|gdi32|imm32'
system+='|kernel32|msvcrt|netapi32|ole32|oleaut32|shell32|shlwapi|user32|userenv|uxtheme'
system+='|version|winmm|ws2_32|wtsapi32'

# Functions that came after Windows 7, with the Windows that brought them: an
# exe importing one of them is refused by the loader of every older Windows.
declare -A newer=(
    [GetSystemTimePreciseAsFileTime]=8 [CreateFile2]=8 [WaitOnAddress]=8
    [WakeByAddressSingle]=8 [WakeByAddressAll]=8 [RoGetActivationFactory]=8
    [RoInitialize]=8 [RoUninitialize]=8 [WindowsCreateString]=8 [WindowsDeleteString]=8
    [WindowsGetStringRawBuffer]=8 [GetPointerType]=8 [GetPointerInfo]=8
    [GetPointerFrameInfo]=8 [GetPointerFrameInfoHistory]=8 [GetPointerTouchInfo]=8
    [GetPointerFrameTouchInfo]=8 [GetPointerPenInfo]=8 [GetPointerFramePenInfo]=8
    [GetPointerDeviceRects]=8 [GetPointerDevices]=8 [GetPointerCursorId]=8
    [EnableMouseInPointer]=8 [IsMouseInPointerEnabled]=8 [SkipPointerFrameMessages]=8
    [InitializeTouchInjection]=8 [InjectTouchInput]=8 [GetCurrentPackageFullName]=8
    [PrefetchVirtualMemory]=8 [SetProcessDpiAwareness]=8.1 [GetProcessDpiAwareness]=8.1
    [GetDpiForMonitor]=8.1 [SetThreadDpiAwarenessContext]='10 1607'
    [GetThreadDpiAwarenessContext]='10 1607' [GetWindowDpiAwarenessContext]='10 1607'
    [GetAwarenessFromDpiAwarenessContext]='10 1607' [AreDpiAwarenessContextsEqual]='10 1607'
    [IsValidDpiAwarenessContext]='10 1607' [GetDpiForWindow]='10 1607'
    [GetDpiForSystem]='10 1607' [GetSystemMetricsForDpi]='10 1607'
    [AdjustWindowRectExForDpi]='10 1607' [SystemParametersInfoForDpi]='10 1607'
    [EnableNonClientDpiScaling]='10 1607' [SetThreadDescription]='10 1607'
    [GetThreadDescription]='10 1607' [SetProcessDpiAwarenessContext]='10 1703'
    [GetDpiFromDpiAwarenessContext]='10 1803'
)

table=$("$objdump" -p "$program")
# Without the flag a terminal server gives the program a view of the system
# of its own, made for programs written before terminal servers.
sed -n '/^DllCharacteristics/,/^SizeOfStackReserve/p' <<<"$table" | grep -qw TERMINAL_SERVICE_AWARE ||
    fail "the exe is not marked terminal-server aware"
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$table")
[[ -n $imports ]] || fail "no imports read from $program"
while read -r dll; do
    [[ -z $dll ]] || [[ ${dll,,} =~ ^($system)\.dll$ ]] ||
        fail "imports $dll, which Windows 7 SP1 does not have"
done <<<"$imports"
echo "imports: $(echo $imports)"
# Each DLL's functions follow its name, one a line: address, hint (decimal),
# name; newer binutils (2.44 in Debian 13) write address, ordinal or <none>,
# hint (hex), name.
functions=$(awk '/DLL Name:/ { dll = $3 } dll && $1 ~ /^[0-9a-f]+$/ &&
    (NF == 3 && $2 ~ /^[0-9]+$/ || NF == 4 && $2 ~ /^(<none>|[0-9]+)$/ && $3 ~ /^[0-9a-f]+$/) {
    print dll, $NF }' <<<"$table")
[[ -n $functions ]] || fail "no imported functions read from $program"
while read -r dll function; do
    [[ -z $function || -z ${newer[$function]:-} ]] ||
        fail "imports $function from $dll, which came with Windows ${newer[$function]}"
done <<<"$functions"
echo "functions: $(wc -l <<<"$functions"), none newer than Windows 7"

resources=$(wrestool -l "$program")
[[ $resources == *'--type=14 '* ]] || fail "no icon in the resources"
[[ $resources == *'--type=24 '* ]] || fail "no manifest in the resources"
# The supported systems begin at Windows 7; no DPI awareness is declared.
manifest=$(wrestool -x --raw --type=24 "$program" | tr -d '\r')
[[ $manifest == *'<supportedOS Id="{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"/>'* ]] ||
    fail "the manifest does not name Windows 7 among the supported systems"
[[ $manifest != *dpiAware* ]] || fail "the manifest declares an awareness of the screen's DPI"
# The version's strings are UTF-16, each name and value ended by NULs.
info=$(wrestool -x --raw --type=16 "$program" | iconv -c -f UTF-16LE -t UTF-8 | tr -s '\0' '|')
for want in "ProductName|Самостоятельная работа: Системы счисления|" "ProductVersion|$version|" \
    "OriginalFilename|numsys.exe|" "CompanyName|$publisher|"; do
    [[ $info == *"$want"* ]] || fail "the version resource has no \"$want\""
done

((status == 0)) && echo "PASS: $program"
exit $status
