# Sourced by windows.sh and portable.sh: Debian's own Qt 5.15 source, the
# version this system's qtbase5-dev packages, and what of Qt both programs
# leave out. Needs $cache and $sudo.

qt_package=qtbase-opensource-src
qt_source_version=$(apt-cache policy qtbase5-dev | awk '/Candidate:/ {print $2}')
[[ $qt_source_version == 5.15.* ]] || { echo "No Qt 5.15 in the apt sources (qtbase5-dev)" >&2; exit 1; }
qt_version=${qt_source_version%%+*}
qt_version=${qt_version%%-*}

# Widgets, dialogs and formats the program never shows, some of which the
# linker could not drop on its own (styles and accessibility reach them).
qt_unused_widgets=(
    -no-feature-style-stylesheet -no-feature-graphicsview -no-feature-mdiarea
    -no-feature-calendarwidget -no-feature-datetimeedit -no-feature-dockwidget
    -no-feature-filedialog -no-feature-fontdialog -no-feature-colordialog
    -no-feature-inputdialog -no-feature-progressdialog -no-feature-errormessage
    -no-feature-wizard -no-feature-columnview -no-feature-undoview
    -no-feature-undocommand -no-feature-splashscreen -no-feature-lcdnumber
    -no-feature-dial -no-feature-keysequenceedit -no-feature-syntaxhighlighter
    -no-feature-toolbox -no-feature-fontcombobox -no-feature-commandlinkbutton
    -no-feature-datawidgetmapper -no-feature-listwidget -no-feature-treewidget
    -no-feature-tablewidget -no-feature-tableview
    -no-feature-mimetype -no-feature-textodfwriter -no-libmd4c
    -no-feature-textmarkdownwriter -no-feature-pdf -no-feature-sharedmemory
    -no-feature-systemsemaphore
)
# What Qt 5 has in its core and widgets and Qt 6 has left out or moved to
# modules of their own: the 8-bit and CJK text codecs, the state machine,
# the calendars other than the Gregorian, the list of top-level domains.
qt_unused_in_qt6=(
    -no-feature-codecs -no-feature-big_codecs -no-feature-statemachine
    -no-feature-jalalicalendar -no-feature-hijricalendar -no-feature-islamiccivilcalendar
    -no-feature-topleveldomain
)
# Item views, whose one user here would be a combo box.
qt_unused_views=(
    -no-feature-itemviews -no-feature-combobox -no-feature-completer
    -no-feature-filesystemmodel
)

# qt_source: sets source_dir to the unpacked source in $cache/src, fetching
# it with apt-get source when missing; the unpacked tree is shared, read only.
qt_source() {
    # apt-get source needs a deb-src entry; it names the machine's own mirror.
    local deb_src=/etc/apt/sources.list.d/numsys-deb-src.sources mirror suite src
    if ! apt-get source --print-uris -qq "$qt_package=$qt_source_version" >/dev/null 2>&1 &&
        [[ ! -f $deb_src ]]; then
        mirror=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
        [[ -n $mirror ]] || mirror=$(awk '/^deb / {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
        [[ -n $mirror ]] || { echo "No Debian mirror found in the apt sources" >&2; exit 1; }
        # The source of the very Qt the release packages: the machine's own.
        suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
        [[ -n $suite ]] || { echo "No release codename in /etc/os-release" >&2; exit 1; }
        printf 'Types: deb-src\nURIs: %s\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
            "$mirror" "$suite" "$suite" | "${sudo[@]}" tee "$deb_src" >/dev/null
        "${sudo[@]}" apt-get update -qq
    fi

    src=$cache/src/$qt_package-$qt_source_version
    if [[ ! -f $src/.unpacked ]]; then
        rm -rf "$src"
        mkdir -p "$src"
        (cd "$src" && apt-get source -qq "$qt_package=$qt_source_version")
        touch "$src/.unpacked"
    fi
    source_dir=$(find "$src" -mindepth 1 -maxdepth 1 -type d -name "$qt_package-*" | head -1)
}

# qt_fixed_copy DIR FIX FILE LINE: DIR becomes a copy of the source to build
# from, with the fix FIX applied where FILE (a path in the source) still has
# the LINE the fix changes, whole; a source without that line needs no fix.
qt_fixed_copy() {
    local dir=$1 fix=$2 file=$3 line=$4
    cp -a "$source_dir" "$dir"
    if grep -qxF -- "$line" "$dir/$file"; then
        patch -s -d "$dir" -p1 <"$fix"
    else
        echo "This Qt source needs no $(basename "$fix"): the line it mends is not in $file"
    fi
}
