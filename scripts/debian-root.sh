# Sourced by the scripts that build or test in another Debian: brand-new
# Debian roots from the machine's own mirror, made with debootstrap once and
# cached as tarballs, and commands run inside them. Needs root, $cache and $tree (the checkout, seen inside at its
# own path, as is $cache).

mirror=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
[[ -n $mirror ]] || mirror=$(awk '/^deb / {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
[[ -n $mirror ]] || { echo "No Debian mirror found in the apt sources" >&2; exit 1; }

# root_tarball SUITE NAME PACKAGE...: prints the path of the cached tarball of
# a minimal SUITE root with the packages, making it when missing. A package
# named with :i386 brings in that architecture first.
root_tarball() {
    local suite=$1 name=$2
    shift 2
    local key tar boot
    key=$(printf '%s\n' "$suite" "$@" | sha256sum | cut -c1-12)
    tar=$cache/$name-$key.tar
    if [[ ! -f $tar ]]; then
        echo "Making the $name root (once per machine)" >&2
        # The roots share one debootstrap of the suite's base system.
        local base=$cache/debian-$suite-base.tar
        if [[ ! -f $base ]]; then
            boot=$cache/debian-$suite-boot
            remove_root "$boot"
            debootstrap --variant=minbase "$suite" "$boot" "$mirror" >"$boot.log" 2>&1 ||
                { tail -20 "$boot.log" >&2; return 1; }
            tar -C "$boot" -cf "$base.part" .
            mv "$base.part" "$base"
            remove_root "$boot" && rm -f "$boot.log"
        fi
        boot=$cache/$name-boot
        fresh_root "$base" "$boot"
        cp /etc/resolv.conf "$boot/etc/resolv.conf"
        in_root "$boot" bash -c 'if printf "%s\n" "$@" | grep -q ":i386$"; then
                dpkg --add-architecture i386; fi && apt-get update -qq &&
            DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@" \
                >/dev/null && apt-get clean' apt "$@" >&2 || return 1
        tar -C "$boot" -cf "$tar.part" .
        mv "$tar.part" "$tar"
        remove_root "$boot"
    fi
    echo "$tar"
}

# remove_root DIR: removes a root, after taking down, deepest first, any
# mount a run cut short left in it: removing through a leftover bind of /dev
# or of the tree would remove the machine's own.
remove_root() {
    local dir mounts mount
    [[ -e $1 ]] || return 0
    dir=$(realpath "$1")
    mapfile -t mounts < <(awk -v dir="$dir/" 'index($2, dir) == 1 { print $2 }' /proc/mounts |
        sort -r)
    for mount in "${mounts[@]}"; do
        umount -l "$mount" 2>/dev/null || true
    done
    if awk -v dir="$dir/" 'index($2, dir) == 1 { found = 1 } END { exit !found }' /proc/mounts; then
        echo "$dir still has mounts in it: not removed" >&2
        return 1
    fi
    rm -rf --one-file-system "$dir"
}

# fresh_root TARBALL DIR: DIR becomes a brand-new root from the tarball.
fresh_root() {
    remove_root "$2"
    mkdir -p "$2"
    tar -C "$2" -xf "$1"
}

# in_root DIR COMMAND...: runs COMMAND in the Debian root at DIR, with the
# tree and the cache at their own paths; the mounts end with it. They are made
# in a mount namespace of their own where the root of this one is a mount that
# can be made private; inside a chroot, where it is not, they are taken down
# again by hand.
in_root() {
    local dir=$1 namespace=()
    shift
    if unshare --mount --propagation private true 2>/dev/null; then
        namespace=(unshare --mount --propagation private)
    fi
    "${namespace[@]}" /bin/bash -euc '
        dir=$1 tree=$2 cache=$3
        shift 3
        mounted=()
        unmount() {
            local i
            for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
                umount -l "${mounted[i]}" 2>/dev/null || true
            done
        }
        # A stop from outside ends the shell through its exit, and the mounts with it.
        trap unmount EXIT
        trap "exit 143" TERM
        trap "exit 130" INT
        mount -t proc proc "$dir/proc" && mounted+=("$dir/proc")
        mount --rbind /sys "$dir/sys" && mounted+=("$dir/sys")
        mount --rbind /dev "$dir/dev" && mounted+=("$dir/dev")
        for path in "$tree" "$cache"; do
            mkdir -p "$dir$path"
            mount --bind "$path" "$dir$path" && mounted+=("$dir$path")
        done
        chroot "$dir" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
            LANG=C.UTF-8 "$@"' in_root "$dir" "$tree" "$cache" "$@"
}
