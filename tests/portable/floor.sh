#!/usr/bin/env bash
# Checks the portable program as the oldest systems it is for load it: Astra
# Linux 1.7 (Debian 10), ALT p10 and RED OS 7.3, with glibc FLOOR on the
# oldest. It may ask glibc for no symbol version newer than FLOOR, nothing of
# the C++ and gcc run-times (they are linked in), and no library but those
# LIBRARIES lists, which all three systems have.
#
# usage: floor.sh OBJDUMP READELF PROGRAM LIBRARIES FLOOR
set -euo pipefail
(($# == 5)) || { sed -n 8p "$0" >&2; exit 2; }
objdump=$1 readelf=$2 program=$3 list=$4 floor=$5

status=0
fail() { echo "FAIL: $*" >&2; status=1; }

# The libraries every system has (packaging/portable/libraries.txt).
declare -A libraries=()
while read -r soname debian _; do
    [[ -z $soname || $soname == '#'* ]] || libraries[$soname]=$debian
done <"$list"
((${#libraries[@]})) || fail "no libraries read from $list"

needed=$("$readelf" -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[[ -n $needed ]] || fail "no NEEDED entries read from $program"
for library in $needed; do
    [[ -n ${libraries[$library]:-} ]] || fail "needs $library, which is not among the libraries every system has"
done
echo "needs: $(echo $needed)"
if "$readelf" -d "$program" | grep -qE '\((RPATH|RUNPATH)\)'; then
    fail "has a library search path of its own"
fi

versions=$("$objdump" -T "$program" | grep -oE '\b(GLIBC|GLIBCXX|CXXABI|GCC)_[0-9][0-9.]*' | sort -u)
[[ $versions == *GLIBC_* ]] || fail "no glibc symbol versions read from $program"
for version in $versions; do
    case $version in
    GLIBC_*)
        number=${version#GLIBC_}
        [[ $(printf '%s\n' "$number" "$floor" | sort -V | tail -1) == "$floor" ]] ||
            fail "asks for $version: $("$objdump" -T "$program" | grep -F "$version" | awk '{print $NF}' | sort -u | tr '\n' ' ')"
        ;;
    *) fail "asks the system for $version: the C++ and gcc run-times are to be linked in" ;;
    esac
done
echo "glibc versions: $(grep GLIBC_ <<<"$versions" | sort -V | tail -1) at most"

((status == 0)) && echo "PASS: $program"
exit $status
