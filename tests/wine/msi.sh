#!/usr/bin/env bash
# Checks numsys.msi as a school's administrator deploys it: its tables, then
# under Wine a silent install (msiexec /i /qn, as group policy installs it),
# the installed exe byte for byte, the Start-menu shortcut and the entry in
# Add or Remove Programs, a rebuild of the same version and then a later
# version each replacing it, and a silent removal leaving none of them.
#
# usage: [NUMSYS_WINE_WINDOWS=win7|win10] msi.sh MSI EXE PREFIX MSI_SH WXS ICON VERSION PUBLISHER
#
# The Wine prefix is PREFIX-win7 or PREFIX-win10, the test's own (made by
# prefix.sh), so the installs change no other test's prefix. MSI_SH, WXS and
# ICON make the rebuild and the later version, as the build made MSI from EXE.
set -euo pipefail
(($# == 8)) || { sed -n 8p "$0" >&2; exit 2; }
msi=$(realpath "$1") exe=$(realpath "$2") msi_sh=$4 wxs=$5 icon=$6 version=$7 publisher=$8
windows=${NUMSYS_WINE_WINDOWS:-win10}
prefix=$(realpath -m "$3")-$windows
[[ -f $msi ]] || { echo "FAIL: $msi is missing; scripts/windows.sh builds it" >&2; exit 1; }
command -v msiinfo >/dev/null || { echo "FAIL: msiinfo is missing; it comes with msitools" >&2; exit 1; }
name='Самостоятельная работа: Системы счисления'
shortcut='Системы счисления.lnk'

status=0
fail() { echo "FAIL: $*" >&2; status=1; }
# A table's rows without the header, as msiinfo writes them (CR LF).
table() { msiinfo export "$1" "$2" | tail -n +4 | tr -d '\r'; }
property() { table "$1" Property | sed -n "s/^$2\t//p"; }

# The database: Windows-1251 for its Russian texts, per machine, the fixed
# upgrade code, a plain shortcut to the installed exe.
[[ $(msiinfo export "$msi" _ForceCodepage | tr -d '\r\0' | grep -v '^$') == $'1251\t_ForceCodepage' ]] ||
    fail "the database's code page is not 1251"
[[ $(property "$msi" ProductName) == "$name" ]] || fail "ProductName is '$(property "$msi" ProductName)'"
[[ $(property "$msi" ProductVersion) == "$version" ]] || fail "ProductVersion is not $version"
[[ $(property "$msi" Manufacturer) == "$publisher" ]] || fail "Manufacturer is not '$publisher'"
[[ $(property "$msi" ALLUSERS) == 1 ]] || fail "ALLUSERS is not 1"
[[ $(property "$msi" UpgradeCode) == '{25072B0B-F5C3-48B1-8AE7-BF7100F80B05}' ]] ||
    fail "the upgrade code is not numsys's own"
IFS=$'\t' read -r _ directory short_long _ target _ <<<"$(table "$msi" Shortcut)"
[[ $directory == ProgramMenuFolder && $short_long == "numsys|${shortcut%.lnk}" ]] ||
    fail "the shortcut is '$short_long' in $directory"
[[ $target == '[INSTALLDIR]numsys.exe' ]] || fail "the shortcut's target is '$target' (advertised?)"
# The exe is versioned in the File table, as its resources version it
# (major.minor.0.0), so that Windows Installer replaces it by its version.
# Tabs are whitespace to read, which would run empty columns together.
file_version=$(table "$msi" File | awk -F '\t' '$1 == "numsys.exe" { print $5 }')
file_language=$(table "$msi" File | awk -F '\t' '$1 == "numsys.exe" { print $6 }')
IFS=. read -r major minor _ <<<"$version"
[[ $file_version == "$major.$minor.0.0" ]] || fail "the File table gives numsys.exe version '$file_version'"
[[ $file_language == 1049 ]] || fail "the File table gives numsys.exe language '$file_language'"
summary=$(msiinfo suminfo "$msi" | iconv -f CP1251 -t UTF-8)
grep -qxF "Subject: $name" <<<"$summary" || fail "the summary's Subject is not '$name' in 1251"
grep -qxF 'Template: Intel;1049' <<<"$summary" || fail "the summary names not Intel;1049"

bash "$(dirname "$0")/prefix.sh" "$prefix"
source "$(dirname "$0")/env.sh" "$prefix"
# No display at all, as for a group-policy install at start-up: a box asking
# anything would fail the install instead of waiting for an answer.
unset DISPLAY WAYLAND_DISPLAY
log=$prefix.log
: >"$log"
# Wine's output, and its server's and services', go to the log: CTest would
# otherwise wait for the server, which outlives the last program a while.
wine() { command wine "$@" </dev/null >>"$log" 2>&1; }
trap 'wineserver --wait || true' EXIT

drive_c=$prefix/drive_c
installed=$drive_c/Program\ Files\ \(x86\)/numsys
# Wine 8's msi resolves ProgramMenuFolder to the user's Start menu even per
# machine (a FIXME in its source), where Windows takes the all-users one.
menus=("$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
    "$drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs")
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'

# The values of key $1 in Add or Remove Programs' list (or under $2), as
# NAME=VALUE lines, or none.
entry() {
    local file=$prefix.reg
    rm -f "$file"
    wine reg export "${2:-$uninstall}\\$1" 'Z:'"${file//\//\\}" /y || return 0
    iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r' | sed -n 's/^"\([^"]*\)"="\(.*\)"$/\1=\2/p'
}
# The product's registration, which holds its icon, likewise. Windows
# Installer names it by the product code packed: the first three groups
# reversed, each byte of the others with its two digits swapped.
product() {
    local g=${1//[\{\}-]/} packed='' i
    for i in 7 6 5 4 3 2 1 0 11 10 9 8 15 14 13 12; do packed+=${g:i:1}; done
    for ((i = 16; i < 32; i += 2)); do packed+=${g:i+1:1}${g:i:1}; done
    entry "$packed" 'HKLM\Software\Classes\Installer\Products'
}
leftovers() {
    local menu
    [[ -e $installed ]] && echo "$installed"
    for menu in "${menus[@]}"; do
        [[ -e $menu/$shortcut ]] && echo "$menu/$shortcut"
    done
    wine reg query 'HKLM\Software\numsys' /reg:32 && printf '%s\n' 'HKLM\Software\numsys'
    return 0
}
# A run stopped half-way left numsys installed: start from a fresh prefix.
if [[ -n $(leftovers) ]]; then
    wineserver --kill || true
    rm -rf "$prefix"
    bash "$(dirname "$0")/prefix.sh" "$prefix"
fi

code=$(property "$msi" ProductCode)
wine msiexec /i "$msi" /qn || fail "msiexec /i /qn exited with $?"
cmp "$exe" "$installed/numsys.exe" || fail "the installed exe is not $exe"
found=()
for menu in "${menus[@]}"; do
    [[ -f $menu/$shortcut ]] && found+=("$menu/$shortcut")
done
if ((${#found[@]} != 1)); then
    fail "no one shortcut '$shortcut' in the Start menu: ${found[*]:-none}"
else
    # A plain shortcut names the exe; an advertised one names the product.
    grep -qaF 'C:\Program Files (x86)\numsys\numsys.exe' "${found[0]}" ||
        fail "the shortcut does not point at the installed exe"
fi
fields=$(entry "$code")
for field in "DisplayName=$name" "DisplayVersion=$version" "Publisher=$publisher"; do
    grep -qxF "$field" <<<"$fields" || fail "Add or Remove Programs lacks $field"
done
# Add or Remove Programs shows the icon the product registers (ARPPRODUCTICON).
grep -qxF "ProductIcon=C:\\\\windows\\\\Installer\\\\$code\\\\numsys.ico" <<<"$(product "$code")" ||
    fail "the product registers no icon"
cmp "$icon" "$drive_c/windows/Installer/$code/numsys.ico" || fail "the product's icon is not $icon"

later=$(mktemp -d)
trap 'wineserver --wait || true; rm -rf "$later"' EXIT
# Installs the build of VERSION made in DIR over the product CODE installed
# before, leaving its own code in new_code: one entry, the new one's.
replace() {
    local version=$1 dir=$2 code=$3
    mkdir -p "$dir"
    bash "$msi_sh" "$wxs" "$exe" "$icon" "$version" "$publisher" "$dir/numsys.msi" >/dev/null
    new_code=$(property "$dir/numsys.msi" ProductCode)
    [[ $new_code != "$code" ]] || fail "the build in $dir kept the product code $code"
    wine msiexec /i "$dir/numsys.msi" /qn || fail "msiexec /i /qn of $dir/numsys.msi exited with $?"
    [[ -z $(entry "$code") ]] || fail "$code is still in Add or Remove Programs beside $version"
    grep -qxF "DisplayVersion=$version" <<<"$(entry "$new_code")" ||
        fail "version $version ($new_code) is not in Add or Remove Programs"
    cmp "$exe" "$installed/numsys.exe" || fail "the exe went with the upgrade to $dir"
}
# A rebuild of the same version replaces it, as a later version does.
replace "$version" "$later/rebuild" "$code"
later_version=$((${version%%.*} + 1)).${version#*.}
replace "$later_version" "$later" "$new_code"
later_code=$new_code

wine msiexec /x "$later/numsys.msi" /qn || fail "msiexec /x /qn exited with $?"
[[ -z $(entry "$later_code") ]] || fail "Add or Remove Programs still lists numsys"
[[ -z $(product "$later_code") ]] || fail "the product is still registered"
left=$(leftovers)
[[ -z $left ]] || fail "left after the removal: $left"
exit $status
