#!/usr/bin/env bash
# Builds the Debian package of numsys in build-package/, has lintian judge it
# and prints its path.
# With --install it also installs the package on this machine.
set -euo pipefail
cd "$(dirname "$0")/.."

install=0
case ${1:-} in
    --install) install=1 ;;
    '') ;;
    *) echo "usage: $0 [--install]" >&2; exit 2 ;;
esac

# appstream: the metainfo takes the form the system's AppStream reads; lintian
# judges the package.
bash scripts/deps.sh build packaging

# The package holds only what the install rules name: the program and its files.
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build build-package
rm -f build-package/numsys_*.deb
(cd build-package && cpack -G DEB)

debs=(build-package/numsys_*.deb)
[[ -f ${debs[0]} ]] || { echo "cpack made no package" >&2; exit 1; }
bash packaging/lintian.sh build-package
deb=$(realpath "${debs[0]}")
echo "$deb"

if ((install)); then
    sudo=()
    [[ $(id -u) -eq 0 ]] || sudo=(sudo)
    # Fresh lists, so that the recommended font can be fetched with the package.
    "${sudo[@]}" apt-get update -qq
    (cd build-package && "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y "./$(basename "$deb")")
fi
