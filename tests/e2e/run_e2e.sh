#!/usr/bin/env bash
# End-to-end run of the numsys program as a student meets it: a private X
# server with a window manager (openbox), the program's real windows, and real
# X input through XTEST (xdotool). Every wait polls a condition against a
# deadline; a failure says what was expected and lists the windows.
#
# usage: session.py --layout ru [--screen 2560x1600] --
#            run_e2e.sh [--scenario quiz|whole|close-button|close-key|options|hidden-close]
#                       [--scenario scale --magnified NUMSYS_MAGNIFIED]
#                       [--screenshots DIR] [--timeout SECONDS]
#                       [--site-url URL] [--renamed NAME]
#                       [--wine PREFIX [--close-helper NUMSYS_POSTCLOSE]] PROGRAM
#
#   quiz          refusal, About and its site link, and (not under Wine) its
#                 channel link where xdg-open finds no program for it, name
#                 and class, early finish, result, end
#   whole         name and class, ten questions answered, result, end
#   log-off       under Wine: a log-off during the work asks the question
#                 window's question; No refuses it, Yes leads to the
#                 result's question, and Yes there ends the program
#   close-button  the start window's title-bar close button ends the program
#   close-key     Alt+F4 on the start window ends the program
#   options       started with Qt's own options (a style sheet, a style, a
#                 title, right to left, another platform, a session), which
#                 change nothing: the start window as designed, its refusal
#                 box, and Alt+F4
#   hidden-close  a close sent by another client to the hidden start window
#                 during the work and on the result asks the question of the
#                 window on screen; No keeps it, Yes goes on as that window's
#                 close. Under X the client sends WM_DELETE_WINDOW
#                 (close_window.py); under Wine the Windows program
#                 NUMSYS_POSTCLOSE posts WM_CLOSE
#   scale         the quiz at QT_SCALE_FACTOR 1, then 2 on a high-density
#                 screen (2560x1600): each window at scale 2 holds its
#                 scale-1 picture magnified, with text drawn sharp at the
#                 full resolution, as the tool numsys_magnified tells
#
# It runs in the desktop session of tests/desktop/session.py, with the
# Russian layout, whose keys type every character used here. PROGRAM is the
# built executable or an installed one (/usr/bin/numsys). With --screenshots
# DIR the quiz saves start.png, question.png, result.png and about.png there,
# each window with its frame, the scale scenario the same at scale 2 as
# start@2x.png and so on, and a failure saves the whole screen as
# failure-SCENARIO.png. Each wait gives up after --timeout seconds (30).
# The site link must hand the browser URL, the program's NUMSYS_SITE_URL,
# or, without --site-url, an https address. With --renamed NAME a copy of
# PROGRAM named NAME runs, as a teacher may rename it: its boxes' caption
# follows NAME.
# With --wine PREFIX, PROGRAM is numsys.exe, run by Wine in the prefix
# (tests/wine/prefix.sh makes it when missing) on Qt's windows platform.
set -euo pipefail

usage() {
    # The comment from the usage line to its end.
    awk 'NR >= 7 && !/^#/ { exit } NR >= 7' "$0" >&2
    exit 2
}

scenario=quiz
shots=
magnified=
limit=30
wine_prefix=
site_url=
renamed=
close_helper=
while (($#)); do
    case $1 in
    --scenario) scenario=${2:?}; shift 2 ;;
    --screenshots) shots=${2:?}; shift 2 ;;
    --timeout) limit=${2:?}; shift 2 ;;
    --magnified) magnified=${2:?}; shift 2 ;;
    --wine) wine_prefix=${2:?}; shift 2 ;;
    --site-url) site_url=${2:?}; shift 2 ;;
    --renamed) renamed=${2:?}; shift 2 ;;
    --close-helper) close_helper=${2:?}; shift 2 ;;
    -h | --help) usage ;;
    --*) usage ;;
    *) break ;;
    esac
done
(($# == 1)) || usage
program=$1
case $scenario in quiz | whole | log-off | close-button | close-key | scale | options | hidden-close) ;;
*) usage ;;
esac
[[ $scenario != scale || -x $magnified ]] || usage
# Qt's windows platform takes no scale factor from the X screen.
[[ -z $wine_prefix || $scenario != scale ]] || usage
# Wine's wineboot plays the log-off; the session here has no session manager.
[[ -n $wine_prefix || $scenario != log-off ]] || usage
# Under Wine the close of a hidden window is a Windows message, which only a
# Windows program can post.
[[ -z $wine_prefix || $scenario != hidden-close || -f $close_helper ]] || usage

# Keys typed and clicks made here go to whatever display is given: only to
# a session's own.
if [[ -z ${NUMSYS_SESSION_DIR:-} || -z ${DISPLAY:-} ]]; then
    echo "FAIL: run me in a private X session: tests/desktop/session.py --layout ru -- $0 $*" >&2
    exit 2
fi
for tool in xdotool xprop xwininfo xkbcomp import; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL: $tool is missing; it comes with: xdotool x11-utils x11-xkb-utils imagemagick" >&2
        exit 1
    fi
done
if [[ -n $wine_prefix ]]; then
    if [[ ! -f $program ]]; then
        echo "FAIL: $program is not a Windows program" >&2
        exit 1
    fi
    bash "$(dirname "$0")/../wine/prefix.sh" "$wine_prefix" || exit 1
    source "$(dirname "$0")/../wine/env.sh" "$wine_prefix"
elif [[ ! -x $program ]]; then
    echo "FAIL: $program is not an executable program" >&2
    exit 1
fi
program=$(realpath "$program")

# The tools print and parse window captions in UTF-8, and xdotool reads the
# Cyrillic text it types in the locale's encoding.
export LC_ALL=C.UTF-8

readonly START_CAPTION="Самостоятельная работа: Системы счисления"
readonly QUESTION_CAPTION="Самостоятельная работа: Системы счисления"
readonly RESULT_CAPTION="Результат работы"
readonly ABOUT_CAPTION="О программе"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/numsys-e2e.XXXXXX")
app_pid=
# The program runs with QT_SCALE_FACTOR=$scale: sizes and positions in its
# windows are logical pixels, each scale x scale pixels on the screen.
scale=1

cleanup() {
    local status=$?
    set +e
    if [[ -n $app_pid ]]; then
        kill "$app_pid" 2>/dev/null
        wait "$app_pid" 2>/dev/null
    fi
    rm -rf "$tmp"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' HUP INT TERM

# The program's only browser: an xdg-open of the test's own that notes each
# address, and exits with the status in $tmp/xdg-open-status where there is
# one, 3 as when no program takes the address. Wine hands a link to xdg-open too.
mkdir "$tmp/bin"
cat >"$tmp/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\\n' "\$*" >>'$tmp/opened'
[ -s '$tmp/xdg-open-status' ] || exit 0
read -r status <'$tmp/xdg-open-status'
exit "\$status"
EOF
chmod +x "$tmp/bin/xdg-open"
if [[ -n $renamed ]]; then
    cp "$program" "$tmp/$renamed"
    program=$tmp/$renamed
fi

# The program's message boxes carry its title: the file name up to its first
# ".", all but the first character in lower case.
title=$(basename "$program")
title=${title%%.*}
rest=${title:1}
title=${title:0:1}${rest,,}

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

# Window ids are handled as decimal numbers, as xdotool prints them.
dec() { printf '%d' "$1"; }

caption_of() {
    xprop -id "$1" -notype _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME = "\(.*\)"$/\1/p'
}

pid_of() {
    xprop -id "$1" -notype _NET_WM_PID 2>/dev/null | sed -n 's/^_NET_WM_PID = \([0-9]*\)$/\1/p'
}

# Windows the window manager has taken on, that is mapped top-level windows.
clients() {
    local id
    for id in $(xprop -root -notype _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*'); do
        dec "$id"
        echo
    done
}

active_window() {
    local id
    id=$(xprop -root -notype _NET_ACTIVE_WINDOW 2>/dev/null | grep -o '0x[0-9a-f]*' | sed -n 1p)
    [[ -n $id ]] && dec "$id"
}

# The window that receives the keyboard.
focus_window() { timeout 5 xdotool getwindowfocus 2>/dev/null; }

is_viewable() { [[ $(xwininfo -id "$1" 2>/dev/null) == *'Map State: IsViewable'* ]]; }

transient_for() {
    local id
    id=$(xprop -id "$1" -notype WM_TRANSIENT_FOR 2>/dev/null | grep -o '0x[0-9a-f]*' | sed -n 1p)
    [[ -n $id ]] && dec "$id"
}

# Outer size as the program counts it: client size plus the frame, which on X
# is the window manager's (its frame extents). Under Wine it is the frame
# Windows would draw, the one in the program's window rectangle, whatever
# the window manager draws instead: Wine's default metrics give a fixed-size
# window with a caption 4 pixels on three sides and on top 23 in Wine 8
# (Debian 12), 30 in Wine 10 (Debian 13).
wine_frame() {
    local version
    version=$(wine --version 2>/dev/null | sed -n 's/^wine-\([0-9]*\)\..*/\1/p')
    if [[ -n $version ]] && ((version <= 8)); then
        echo "4, 4, 23, 4"
    else
        echo "4, 4, 30, 4"
    fi
}
[[ -z $wine_prefix ]] || readonly WINE_FRAME=$(wine_frame)

counted_frame() {
    if [[ -n $wine_prefix ]]; then
        [[ -n $(frame_extents "$1") ]] && echo "$WINE_FRAME"
    else
        frame_extents "$1"
    fi
}

outer_size() {
    local info w h ext l r t b
    info=$(xwininfo -id "$1" 2>/dev/null) || return 1
    w=$(sed -n 's/^ *Width: \([0-9]*\)$/\1/p' <<<"$info")
    h=$(sed -n 's/^ *Height: \([0-9]*\)$/\1/p' <<<"$info")
    ext=$(counted_frame "$1")
    [[ -n $w && -n $h && -n $ext ]] || return 1
    IFS=', ' read -r l r t b <<<"$ext"
    echo "$((w + l + r))x$((h + t + b))"
}

frame_extents() { xprop -id "$1" -notype _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/^_NET_FRAME_EXTENTS = //p'; }

# Whether the outer size HAVE, with the frame EXTENTS, is the logical size
# WANT at the scale. Openbox draws its frame unscaled, and the program can
# count each side of it only as whole logical pixels, so each side that is
# not a multiple of the scale may put the outer size off by half the scale.
outer_fits() {
    local want=$1 have=$2 l r t b
    IFS=', ' read -r l r t b <<<"$3"
    within "${have%x*}" $((scale * ${want%x*})) "$l" "$r" &&
        within "${have#*x}" $((scale * ${want#*x})) "$t" "$b"
}

within() {
    local have=$1 want=$2 side slack=0
    shift 2
    for side; do
        ((side % scale == 0)) || ((slack += scale / 2))
    done
    ((have >= want - slack && have <= want + slack))
}

# The window manager's frame: the ancestor just below the root window.
frame_of() {
    local id=$1 parent root
    root=$(dec "$(xwininfo -root | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p')")
    while :; do
        parent=$(xwininfo -id "$id" -tree 2>/dev/null | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
        [[ -n $parent ]] || return 1
        parent=$(dec "$parent")
        ((parent == root)) && break
        id=$parent
    done
    echo "$id"
}

window_list() {
    local id mark
    echo "windows managed by openbox (* active):"
    for id in $(clients); do
        mark=' '
        [[ $id == "$(active_window)" ]] && mark='*'
        printf '  %s %s pid=%s "%s" outer=%s extents=%s transient-for=%s\n' "$mark" "$id" \
            "$(pid_of "$id")" "$(caption_of "$id")" "$(outer_size "$id" || echo ?)" \
            "$(frame_extents "$id")" "$(transient_for "$id" || echo none)"
    done
    if [[ -n $app_pid ]]; then
        echo "viewable windows of the program (pid $app_pid):"
        for id in $(timeout 5 xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
            printf '    %s "%s" %s\n' "$id" "$(caption_of "$id")" \
                "$(xprop -id "$id" -notype _NET_WM_WINDOW_TYPE 2>/dev/null | sed 's/^[^=]*= //')"
        done
    fi
    echo "keyboard focus: $(focus_window || echo ?)"
}

fail() {
    echo "FAIL [$scenario]: $*" >&2
    if [[ -n ${DISPLAY:-} ]]; then
        window_list >&2 || true
        if [[ -n $shots ]]; then
            import -window root "png:$shots/failure-$scenario.png" 2>/dev/null &&
                echo "screen saved in $shots/failure-$scenario.png" >&2
        fi
    fi
    if [[ -s $tmp/program.log ]]; then
        echo "program output:" >&2
        sed 's/^/  | /' "$tmp/program.log" >&2
    fi
    exit 1
}

program_running() {
    local stat
    stat=$(cat "/proc/$app_pid/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    [[ ${stat%% *} != Z ]]
}

# Polls "$@" until it succeeds; fails with WHAT after the deadline, or at
# once when the program ends while something else is awaited (watch=1).
watch=1

wait_for() {
    local what=$1 status deadline
    last=
    shift
    deadline=$(($(now_ms) + limit * 1000))
    while ! "$@"; do
        if ((watch)) && [[ -n $app_pid ]] && ! program_running; then
            status=0
            wait "$app_pid" || status=$?
            app_pid=
            fail "the program ended (status $status) while waiting for $what"
        fi
        (($(now_ms) < deadline)) || fail "no $what within ${limit}s${last:+ (last seen: $last)}"
        sleep 0.05
    done
}

found=
found_size=
last=

# A window of the program with CAPTION, not one of the ids after it.
find_window() {
    local caption=$1 id
    shift
    for id in $(clients); do
        [[ $(pid_of "$id") == "$app_pid" && $(caption_of "$id") == "$caption" ]] || continue
        [[ " $* " == *" $id "* ]] && continue
        echo "$id"
        return 0
    done
    return 1
}

# The program's window CAPTION has been mapped, framed at the logical SIZE,
# and is active with the keyboard focus.
window_ready() {
    local caption=$1 size=$2 id have
    shift 2
    found=
    id=$(find_window "$caption" "$@") || { last="no window \"$caption\""; return 1; }
    have=$(outer_size "$id") || { last="window $id \"$caption\" without a frame"; return 1; }
    if ! outer_fits "$size" "$have" "$(counted_frame "$id")"; then
        last="window $id \"$caption\" at outer size $have"
        return 1
    fi
    if [[ $(active_window) != "$id" || $(focus_window) != "$id" ]]; then
        last="window $id \"$caption\" at $have, not active"
        return 1
    fi
    found=$id
    found_size=$have
}

expect_window() {
    local caption=$1 size=$2 at=
    ((scale == 1)) || at=" at scale $scale"
    wait_for "window \"$caption\" framed at $size$at and active" window_ready "$@"
    echo "ok: window \"$caption\" ($found) at outer size $found_size$at, active"
}

# A modal message box CAPTION of the program over OWNER, active.
box_ready() {
    local caption=$1 owner=$2 id
    found=
    id=$(find_window "$caption") || { last="no box \"$caption\""; return 1; }
    if [[ $(transient_for "$id") != "$owner" ]]; then
        last="box $id is transient for $(transient_for "$id" || echo nothing), not $owner"
        return 1
    fi
    # Wine tells the window manager of no modality (Windows keeps it by
    # disabling the owner): there the box is an owned dialog.
    if [[ -n $wine_prefix ]]; then
        if [[ $(xprop -id "$id" -notype _NET_WM_WINDOW_TYPE 2>/dev/null) != *_NET_WM_WINDOW_TYPE_DIALOG* ]]; then
            last="box $id is not a dialog"
            return 1
        fi
    elif [[ $(xprop -id "$id" -notype _NET_WM_STATE 2>/dev/null) != *_NET_WM_STATE_MODAL* ]]; then
        last="box $id is not modal"
        return 1
    fi
    if [[ $(active_window) != "$id" || $(focus_window) != "$id" ]]; then
        last="box $id not active"
        return 1
    fi
    found=$id
}

expect_box() {
    wait_for "modal box \"$1\" over window $2, active" box_ready "$@"
    echo "ok: modal box \"$1\" ($found) over window $2"
}

# The program shows exactly the windows IDS, and the first is active.
showing_only() {
    local id have=
    for id in $(clients); do
        [[ $(pid_of "$id") == "$app_pid" ]] && have+=" $id"
    done
    if [[ $have != " $*" ]]; then
        last="windows:${have:- none}"
        return 1
    fi
    if [[ $(active_window) != "$1" || $(focus_window) != "$1" ]]; then
        last="window $1 not active"
        return 1
    fi
}

expect_only() {
    wait_for "window $1 alone on screen and active" showing_only "$@"
    echo "ok: back to window $1 alone"
}

gone() { ! is_viewable "$1"; }

# The program's window CAPTION is on screen, active or not.
window_shown() { found=$(find_window "$1") && is_viewable "$found"; }

expect_gone() {
    wait_for "closing of $2 ($1)" gone "$1"
    echo "ok: $2 closed"
}

# A pressed key goes to the window with the keyboard focus, as typing does.
key() { timeout 10 xdotool key --delay 20 "$@" || fail "xdotool key $* failed"; }
type_text() { timeout 20 xdotool type --delay 12 -- "$1" || fail "xdotool type failed"; }

# A left click at X,Y inside window ID (client or frame coordinates, in
# pixels of the screen).
click() {
    timeout 10 xdotool mousemove --sync --window "$1" "$2" "$3" click 1 ||
        fail "xdotool click at $2,$3 in window $1 failed"
}

# A left click at the logical position X,Y in the client area of window ID.
click_at() { click "$1" $(($2 * scale)) $(($3 * scale)); }

# The frame's close button is the rightmost button of openbox's title bar.
click_close_button() {
    local frame ext l r t b width
    frame=$(frame_of "$1") || fail "window $1 has no frame"
    IFS=', ' read -r l r t b <<<"$(frame_extents "$1")"
    width=$(xwininfo -id "$frame" | sed -n 's/^ *Width: \([0-9]*\)$/\1/p')
    click "$frame" $((width - r - 10)) $((t / 2))
}

# The pointer stays off the windows, so no hover highlight shows up in a
# screenshot. A move with --sync waits for the pointer to move, so none is
# asked for when it is there already.
park_pointer() {
    [[ $(timeout 5 xdotool getmouselocation 2>/dev/null) == 'x:0 y:0 '* ]] && return 0
    timeout 10 xdotool mousemove --sync 0 0 || fail "xdotool could not move the pointer"
}

# Two equal captures in a row: the window has finished painting.
painted() {
    local now
    now=$(import -window "$1" rgb:- 2>/dev/null | md5sum) || return 1
    [[ $now == "$previous" ]] && return 0
    previous=$now
    return 1
}

# Saves window ID with its frame as NAME.png among the screenshots, as
# NAME@2x.png at scale 2. The scale scenario also keeps the client area at
# each scale, as $tmp/NAME.client@1x.png and $tmp/NAME.client@2x.png, and
# leaves the screenshots at scale 1 to the quiz scenario.
screenshot() {
    local id=$1 name=$2 file=$2.png frame previous=
    [[ -n $shots || $scenario == scale ]] || return 0
    frame=$(frame_of "$id") || fail "window $id has no frame"
    wait_for "settled painting of the $name window" painted "$frame"
    if [[ $scenario == scale ]]; then
        import -window "$id" "png:$tmp/$name.client@${scale}x.png" ||
            fail "import could not capture the client area of $name"
        ((scale > 1)) || return 0
    fi
    [[ -n $shots ]] || return 0
    ((scale == 1)) || file=$name@${scale}x.png
    import -window "$frame" "png:$tmp/$file" || fail "import could not capture $name"
    mv -f "$tmp/$file" "$shots/$file"
    echo "ok: $shots/$file"
}

# The program has ended; while it runs, a window of it other than those in
# KNOWN (a question where none is due) fails at once.
ended() {
    local id
    program_running || return 0
    if [[ -n $known ]]; then
        for id in $(clients); do
            [[ $(pid_of "$id") == "$app_pid" && " $known " != *" $id "* ]] &&
                fail "window $id \"$(caption_of "$id")\" appeared instead of the end"
        done
    fi
    return 1
}

# Waits for the program to end by itself with status 0. With window ids
# given, no other window of the program may show up meanwhile.
expect_exit() {
    local known=$* watch=0 status=0
    wait_for "end of the program" ended
    wait "$app_pid" || status=$?
    app_pid=
    ((status == 0)) || fail "the program ended with status $status, expected 0"
    echo "ok: the program ended with status 0"
}

# The session's window manager is openbox, its keyboard Russian, and its
# screen holds the windows.
check_session() {
    local root width height
    [[ $(xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *'window id'* ]] ||
        fail "no window manager on $DISPLAY: start the session with openbox"
    # The Russian layout alone: its keys give the Cyrillic letters, the digits
    # and every other key typed here. A character missing from the keymap
    # makes xdotool remap a key for each keystroke, and the program may read
    # the key after the mapping has been undone, so characters get lost.
    [[ $(xkbcomp -xkb "$DISPLAY" - 2>/dev/null) == *Cyrillic_I* ]] ||
        fail "the keymap has no Cyrillic letters: start the session with --layout ru"
    root=$(xwininfo -root)
    width=$(sed -n 's/^ *Width: \([0-9]*\)$/\1/p' <<<"$root")
    height=$(sed -n 's/^ *Height: \([0-9]*\)$/\1/p' <<<"$root")
    if [[ $scenario == scale ]] && ((width < 2560 || height < 1600)); then
        fail "a screen of ${width}x$height does not hold the windows at scale 2: --screen 2560x1600"
    fi
    echo "ok: openbox manages $DISPLAY, ${width}x$height, Russian layout"
}

# Qt's own scaling settings are the test's: the program declares none. The
# arguments given go on the program's command line.
start_program() {
    local scaling=()
    ((scale == 1)) || scaling=("QT_SCALE_FACTOR=$scale")
    local run=(env PATH="$tmp/bin:$PATH" QT_QPA_PLATFORM=xcb "$program" "$@")
    # Wine's loader becomes the program, so its process owns the windows.
    [[ -z $wine_prefix ]] || run=(env -u QT_QPA_PLATFORM PATH="$tmp/bin:$PATH" wine "$program" "$@")
    env -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_FONT_DPI -u QT_STYLE_OVERRIDE \
        -u QT_ENABLE_HIGHDPI_SCALING -u QT_SCALE_FACTOR_ROUNDING_POLICY -u QT_USE_PHYSICAL_DPI \
        "${scaling[@]}" "${run[@]}" >"$tmp/program.log" 2>&1 &
    app_pid=$!
    echo "ok: started $program (pid $app_pid${scaling:+, ${scaling[*]}})"
}

# A dropdown menu of the program is on screen. Wine gives a Windows pop-up
# no window type: there it is a window the window manager leaves alone.
menu_open() {
    local id
    for id in $(timeout 5 xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
        if [[ -n $wine_prefix ]]; then
            [[ $(xwininfo -id "$id" 2>/dev/null) == *'Override Redirect State: yes'* ]] && return 0
        elif [[ $(xprop -id "$id" -notype _NET_WM_WINDOW_TYPE 2>/dev/null) == *_NET_WM_WINDOW_TYPE_*MENU* ]]; then
            return 0
        fi
    done
    return 1
}

# Logical positions inside the windows' client areas: the designed controls,
# in the start window below its menu bar, whose height depends on the font;
# each point lies well inside its control.
readonly MENU_BAR=16
start_field_name=(456 $((141 + MENU_BAR + 16)))  # Edit1
start_button=(480 $((280 + MENU_BAR + 20)))      # Button1 "Начать работу"
start_menu=(30 $((MENU_BAR / 2)))                # N1 "Программа"
question_field=(420 213)                         # Edit1
question_answer=(100 296)                        # Button1 "Ответить"
question_next=(272 296)                          # Button2 "Дальше"
question_finish=(440 296)                        # Button3 "Завершить"
# Left and top, right and bottom of the drawn number and its base (Label3,
# Label4), which differ from one run to the next.
question_number=(40 190 330 250)
about_site=(236 194)                             # Label4, the site's link
about_channel=(308 242)                          # Label7, the channel's link

# The browser has been handed the site's address, once.
site_opened() {
    last="addresses handed over: $(tr '\n' ' ' <"$tmp/opened" 2>/dev/null)"
    local opened
    opened=$(cat "$tmp/opened" 2>/dev/null) || return 1
    if [[ -n $site_url ]]; then
        [[ $opened == "$site_url" ]]
    else
        [[ $opened == https://* && $opened != *$'\n'* ]]
    fi
}

# Where xdg-open finds no program for the address, the channel link of the
# About window ID brings the box, and the window is drawn as before the click.
link_fails() {
    local box previous= before
    park_pointer
    wait_for "settled painting of the About window" painted "$1"
    before=$previous
    echo 3 >"$tmp/xdg-open-status"
    click_at "$1" "${about_channel[@]}"
    expect_box "$title" "$1"
    box=$found
    key Return
    expect_gone "$box" "the box for the link xdg-open could not open"
    rm "$tmp/xdg-open-status"
    [[ $(tail -n 1 "$tmp/opened") == https://* ]] || fail "xdg-open was handed $(tail -n 1 "$tmp/opened")"
    wait_for "the About window active again" window_ready "$ABOUT_CAPTION" 650x350
    park_pointer
    wait_for "the About window as before the click" drawn_as "$1" "$before"
    echo "ok: the channel link xdg-open could not open kept its colour"
}

# Window ID is drawn as the capture PICTURE (an md5 sum) was.
drawn_as() {
    local now
    now=$(import -window "$1" rgb:- 2>/dev/null | md5sum) || return 1
    [[ $now == "$2" ]]
}

# From the start window ID to the question window, left in $found.
begin_work() {
    # A click into the name field clears its start text; Tab selects the
    # class field's text, so typing replaces it; Tab and space press the button.
    click_at "$1" "${start_field_name[@]}"
    type_text "Иван Петров"
    key Tab
    type_text "8А"
    key Tab space
    expect_window "$QUESTION_CAPTION" 700x400 "$1"
    is_viewable "$1" && fail "the start window is still on screen beside the question window"
    echo "ok: the start window is hidden"
}

# Closing the result window ID asks first; Yes ends the program.
end_at_result() {
    key alt+F4
    expect_box Confirm "$1"
    key Return
    expect_exit "$1" "$found"
}

scenario_quiz() {
    local start question result about box
    expect_window "$START_CAPTION" 700x400
    start=$found
    park_pointer
    screenshot "$start" start

    # Untouched start texts are refused.
    click_at "$start" "${start_button[@]}"
    expect_box "$title" "$start"
    box=$found
    key Return
    expect_gone "$box" "the refusal box"
    expect_only "$start"

    # Программа → О программе: the first item of the menu.
    click_at "$start" "${start_menu[@]}"
    wait_for "the menu \"Программа\" open" menu_open
    key Down Return
    expect_window "$ABOUT_CAPTION" 650x350
    about=$found
    is_viewable "$start" || fail "the start window went when the About window opened"
    park_pointer
    screenshot "$about" about
    rm -f "$tmp/opened"
    click_at "$about" "${about_site[@]}"
    wait_for "site address handed to the browser" site_opened
    echo "ok: the site link handed $(cat "$tmp/opened") to the browser"
    # Wine's shell reports success once it has handed the address on.
    [[ -n $wine_prefix ]] || link_fails "$about"
    click_close_button "$about"
    expect_gone "$about" "the About window"
    expect_only "$start"

    begin_work "$start"
    question=$found
    park_pointer
    screenshot "$question" question

    # Finish at once: the default Yes of the confirmation leads to the result.
    click_at "$question" "${question_finish[@]}"
    expect_box Confirm "$question"
    box=$found
    key Return
    expect_window "$RESULT_CAPTION" 700x470
    result=$found
    is_viewable "$question" && fail "the question window is still on screen beside the result"
    is_viewable "$start" && fail "the start window is on screen again beside the result"
    echo "ok: the question and start windows are hidden"
    park_pointer
    screenshot "$result" result
    end_at_result "$result"
}

# Ten questions, each answered and passed on; the tenth «Дальше» leads to the
# result. The answer field's click shows «Ответить» whatever the focus; the
# events are handled in order, so each button is there when its click comes.
scenario_whole() {
    local start question result i
    expect_window "$START_CAPTION" 700x400
    start=$found
    begin_work "$start"
    question=$found
    for ((i = 1; i <= 10; ++i)); do
        click_at "$question" "${question_field[@]}"
        type_text "$i"
        click_at "$question" "${question_answer[@]}"
        click_at "$question" "${question_next[@]}"
    done
    expect_window "$RESULT_CAPTION" 700x470
    result=$found
    is_viewable "$question" && fail "the question window is still on screen beside the result"
    echo "ok: ten questions answered"
    end_at_result "$result"
}

# Wine's log-off sends every window the query Windows sends before a log-off
# or shut-down, and ends the session only if all of them agree.
log_off() { timeout "$limit" wineboot --end-session >>"$tmp/log-off.log" 2>&1; }

scenario_log_off() {
    local start question result box request
    expect_window "$START_CAPTION" 700x400
    start=$found
    begin_work "$start"
    question=$found

    # No, by Esc as the box has it, keeps the work and refuses the log-off.
    log_off &
    request=$!
    expect_box Confirm "$question"
    box=$found
    key Escape
    expect_gone "$box" "the log-off's question"
    wait "$request" && fail "the log-off went on after No"
    is_viewable "$question" || fail "the question window went with a refused log-off"
    echo "ok: No refused the log-off and kept the work"

    # Yes ends the work as a close would: the result comes up with its own
    # question, and Yes there lets the session end with the program.
    log_off &
    request=$!
    expect_box Confirm "$question"
    key Return
    wait_for "window \"$RESULT_CAPTION\" on screen" window_shown "$RESULT_CAPTION"
    result=$found
    is_viewable "$question" && fail "the question window is still on screen beside the result"
    expect_box Confirm "$result"
    key Return
    expect_exit "$result" "$found"
    wait "$request" || fail "the log-off was refused after Yes to both questions"
    echo "ok: the log-off went through"
}

scenario_close() {
    local start
    expect_window "$START_CAPTION" 700x400
    start=$found
    if [[ $scenario == close-button ]]; then
        click_close_button "$start"
    else
        key alt+F4
    fi
    expect_exit "$start"
}

# The colour of the pixel at X, Y of window ID, as #RRGGBB.
pixel_at() {
    import -window "$1" -crop "1x1+$2+$3" +repage txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | sed -n 1p
}

# Qt's own options, each of which could change the windows: none does. A
# platform that does not exist would end the program, had Qt read it.
scenario_options() {
    local start box face
    printf '%s\n' 'QLabel { qproperty-text: "100%"; color: transparent; }' \
        'QWidget { background: red; }' >"$tmp/forge.qss"
    start_program -stylesheet "$tmp/forge.qss" -style windows -qwindowtitle Forged -reverse \
        -platform nosuch -session forged_1 -name forged -title Forged
    # The designed caption and size, on this display.
    expect_window "$START_CAPTION" 700x400
    start=$found
    face=$(pixel_at "$start" 650 100)
    [[ -n $face && $face != '#FF0000' ]] || fail "the start window's face is '$face'"
    echo "ok: the start window's face is $face"
    # Left to right: the button is where it was designed.
    click_at "$start" "${start_button[@]}"
    expect_box "$title" "$start"
    box=$found
    key Return
    expect_gone "$box" "the refusal box"
    key alt+F4
    expect_exit "$start"
}

# Sends a close from another client to the program's hidden start window:
# the one with its caption that is owned by none.
close_hidden_start() {
    local id sent=0
    if [[ -n $wine_prefix ]]; then
        wine "$close_helper" "$START_CAPTION" || fail "numsys_postclose found no hidden start window"
        echo "ok: WM_CLOSE posted to the hidden start window"
        return
    fi
    for id in $(xdotool search --pid "$app_pid" --name '' 2>/dev/null); do
        [[ $(caption_of "$id") == "$START_CAPTION" ]] || continue
        transient_for "$id" >/dev/null && continue
        is_viewable "$id" && fail "the start window $id is on screen"
        /usr/bin/python3 "$(dirname "$0")/close_window.py" "$id" || fail "the close to $id was not sent"
        sent=1
    done
    ((sent)) || fail "no hidden start window to send a close to"
    echo "ok: a close sent to the hidden start window"
}

scenario_hidden_close() {
    local start question result box
    expect_window "$START_CAPTION" 700x400
    start=$found
    begin_work "$start"
    question=$found

    # During the work: the finish question, over the question window.
    close_hidden_start
    expect_box Confirm "$question"
    box=$found
    key Escape
    expect_gone "$box" "the finish question"
    program_running || fail "the program ended after the question was refused"
    is_viewable "$question" || fail "the question window went with a refused close"
    echo "ok: Esc kept the work"
    close_hidden_start
    expect_box Confirm "$question"
    key Return
    expect_window "$RESULT_CAPTION" 700x470
    result=$found
    is_viewable "$question" && fail "the question window is still on screen beside the result"

    # On the result: the result's question; only Yes ends the program.
    close_hidden_start
    expect_box Confirm "$result"
    box=$found
    key Escape
    expect_gone "$box" "the result's question"
    program_running || fail "the program ended after the result's question was refused"
    is_viewable "$result" || fail "the result went with a refused close"
    echo "ok: Esc kept the result"
    close_hidden_start
    expect_box Confirm "$result"
    key Return
    expect_exit "$result" "$found"
}

# The quiz once at scale 1 and once at scale 2, then each window's client
# area at scale 2 held against the one at scale 1.
scenario_scale() {
    for scale in 1 2; do
        start_program
        scenario_quiz
    done
    magnified start
    magnified about
    magnified question "${question_number[@]}"
    magnified result
}

# The client area of the window NAME at scale 2 against the one at scale 1:
# its scale-1 layout magnified, to the pixel, with its text drawn sharp at
# the full resolution (numsys_magnified says how that is told). The logical
# rectangle LEFT TOP RIGHT BOTTOM, if given, is left out at both scales.
magnified() {
    local name=$1 fault
    shift
    # The figures go out as they come; what failed is kept for the message.
    { fault=$("$magnified" "$name" "$tmp/$name.client@1x.png" "$tmp/$name.client@2x.png" "$@" \
        2>&1 >&3); } 3>&1 || fail "$fault"
}

if [[ -n $shots ]]; then
    mkdir -p "$shots"
    rm -f "$shots/failure-$scenario.png"
fi
check_session
case $scenario in
quiz) start_program; scenario_quiz ;;
whole) start_program; scenario_whole ;;
log-off) start_program; scenario_log_off ;;
close-button | close-key) start_program; scenario_close ;;
options) scenario_options ;;
hidden-close) start_program; scenario_hidden_close ;;
scale) scenario_scale ;;
esac
echo "PASS [$scenario]"
