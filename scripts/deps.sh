#!/usr/bin/env bash
# Installs those of the Debian packages that are missing, named by their groups
# in scripts/packages or by themselves.
#   bash scripts/deps.sh GROUP|PACKAGE...
set -euo pipefail
list=$(dirname "${BASH_SOURCE[0]}")/packages
wanted=()
for word in "$@"; do
    group=$(awk -v group="$word:" '$1 == group { $1 = ""; print }' "$list")
    if [[ -n $group ]]; then
        read -ra packages <<<"$group"
        wanted+=("${packages[@]}")
    else
        wanted+=("$word")
    fi
done
missing=()
for package in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || missing+=("$package")
done
((${#missing[@]})) || exit 0
readarray -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
