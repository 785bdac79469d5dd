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
set -euo pipefail
(($# == 6)) || { sed -n 5p "$0" >&2; exit 2; }
wxs=$(realpath "$1") exe=$2 icon=$3 version=$4 publisher=$5 output=$(realpath -m "$6")
# Debian packages wixl apart from the rest of msitools.
command -v wixl >/dev/null || { echo "FAIL: wixl is missing; it comes with Debian's wixl" >&2; exit 1; }
for tool in msibuild msiinfo iconv; do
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

printf '\r\n\r\n1251\t_ForceCodepage\r\n' >_ForceCodepage.idt
subject=$(msiinfo suminfo numsys.msi | sed -n 's/^Subject: //p')
[[ -n $subject ]] || { echo "FAIL: wixl wrote no Subject" >&2; exit 1; }
# Read as 1251 as well, since the database names no code page yet.
WINDOWS_LANGUAGE=ru msibuild numsys.msi -i _ForceCodepage.idt \
    -s "$(printf %s "$subject" | iconv -f UTF-8 -t CP1251)" "$publisher" 'Intel;1049'

# A wixl that writes them otherwise would leave the texts empty.
name=$(msiinfo export numsys.msi Property | sed -n 's/^ProductName\t//p' | tr -d '\r')
[[ -n $name ]] || { echo "FAIL: the MSI's ProductName came out empty" >&2; exit 1; }
mv numsys.msi "$output"
