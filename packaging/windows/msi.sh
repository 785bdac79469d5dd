#!/usr/bin/env bash
# Builds numsys.msi from numsys.wxs with Debian's wixl (msitools), with its
# Russian texts in Windows-1251, the code page of its language (1049).
#
# usage: msi.sh WXS EXE ICON VERSION PUBLISHER OUTPUT
#
# wixl 0.101 writes every string in the code page of the build machine's
# locale (1252 in C.UTF-8, where Cyrillic is lost) and leaves the database's
# code page unset, whatever the Product's Codepage says: WINDOWS_LANGUAGE=ru
# makes it write them in 1251, and msibuild then marks the database as 1251
# (_ForceCodepage). The summary's Subject, which wixl writes in UTF-8 while
# naming 1251, is written again in 1251. wixl takes only ASCII in -D values.
# Two things wixl cannot say are written into its tables afterwards: the exe's
# version, and that a rebuild of the same version replaces the one installed.
set -euo pipefail
(($# == 6)) || { sed -n 5p "$0" >&2; exit 2; }
wxs=$(realpath "$1") exe=$2 icon=$3 version=$4 publisher=$5 output=$(realpath -m "$6")
# Debian packages wixl apart from the rest of msitools.
command -v wixl >/dev/null || { echo "FAIL: wixl is missing; it comes with Debian's wixl" >&2; exit 1; }
command -v wrestool >/dev/null || { echo "FAIL: wrestool is missing; it comes with icoutils" >&2; exit 1; }
for tool in msibuild msiinfo iconv python3; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing; it comes with msitools" >&2; exit 1; }
done
LC_ALL=C
[[ $version$publisher != *[^\ -~]* ]] ||
    { echo "FAIL: the version and the publisher must be ASCII for wixl: '$version', '$publisher'" >&2; exit 1; }

# wixl finds the files named in the .wxs relative to the directory it runs in.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$exe" "$work/numsys.exe"
cp "$icon" "$work/numsys.ico"
cd "$work"
WINDOWS_LANGUAGE=ru wixl -o numsys.msi -D Version="$version" -D Publisher="$publisher" \
    -D Exe=numsys.exe -D Icon=numsys.ico "$wxs"

# Unversioned, the exe would be replaced or kept by its dates alone on a
# repair or an upgrade: the File table takes the version the exe carries, in
# its VS_FIXEDFILEINFO, and the product's language.
file_version=$(wrestool -x --raw --type=16 numsys.exe | python3 -c '
import struct, sys
info = sys.stdin.buffer.read()
at = info.find(struct.pack("<I", 0xFEEF04BD))
if at < 0:
    sys.exit("no fixed file information in the version resource")
high, low = struct.unpack_from("<II", info, at + 8)
print(f"{high >> 16}.{high & 0xFFFF}.{low >> 16}.{low & 0xFFFF}")')
language=$(msiinfo export numsys.msi Property | tr -d '\r' | sed -n 's/^ProductLanguage\t//p')
msiinfo export numsys.msi File >File.idt
awk -v version="$file_version" -v language="$language" 'BEGIN { FS = OFS = "\t" }
    NR > 3 && $1 == "numsys.exe" { $5 = version; $6 = language } { print }' File.idt >File.new
mv File.new File.idt
# Each build is a product of its own with the same version: the row that
# finds the earlier products to remove takes that version in too
# (msidbUpgradeAttributesVersionMaxInclusive), as WiX's AllowSameVersionUpgrades does.
msiinfo export numsys.msi Upgrade >Upgrade.idt
awk 'BEGIN { FS = OFS = "\t" } NR > 3 && $7 ~ /^WIX_UPGRADE_DETECTED/ && int($5 / 512) % 2 == 0 { $5 += 512 } { print }' \
    Upgrade.idt >Upgrade.new
mv Upgrade.new Upgrade.idt

printf '\r\n\r\n1251\t_ForceCodepage\r\n' >_ForceCodepage.idt
subject=$(msiinfo suminfo numsys.msi | sed -n 's/^Subject: //p')
[[ -n $subject ]] || { echo "FAIL: wixl wrote no Subject" >&2; exit 1; }
# Read as 1251 as well, since the database names no code page yet.
WINDOWS_LANGUAGE=ru msibuild numsys.msi -i File.idt Upgrade.idt _ForceCodepage.idt \
    -s "$(printf %s "$subject" | iconv -f UTF-8 -t CP1251)" "$publisher" 'Intel;1049'

# A wixl that writes them otherwise would leave the texts empty.
name=$(msiinfo export numsys.msi Property | sed -n 's/^ProductName\t//p' | tr -d '\r')
[[ -n $name ]] || { echo "FAIL: the MSI's ProductName came out empty" >&2; exit 1; }
mv numsys.msi "$output"
