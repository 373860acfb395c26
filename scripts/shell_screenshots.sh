#!/usr/bin/env bash
# Starts OrvoCAD on a virtual X display (Xvfb), drives it by keys with
# xdotool and saves a screenshot after each step for review:
# scripts/shell_screenshots.sh [out-folder]. The program starts in the modern
# shell; in the light theme and, started again with UI/Dark in its private
# profile, in the dark one, the steps are: the window as it starts, File
# dropped from the top bar by Alt+F, the command palette (Ctrl+K) with "zoom"
# typed, the command line expanded after a typed command ("help line"), and
# the bars with their command icons and the status bar after a mouse move;
# then the NorthEast view (Ctrl+Alt+E) and the front view again (Ctrl+Alt+F);
# then, with the classic menus and a user library folder holding one library,
# the library bar shown through Tools > ToolBars > Library; then File > Page
# Setup and the snap and grid settings of Tools > Snap; then, with three
# drawings in the profile's recent-file list, the File menu showing them, and
# the right-click menu of the selected figures of a drawing; last, the colour
# chooser over the main window in the light and the dark theme, with and
# without its opacity bar (no key or button opens it yet: the program started
# as orvocad_picker opens it once its window shows); last, the colour and
# texture strip and the toolbar above a selected figure, with the classic
# colour, pattern, information and layer bars, in both themes; last, the
# side panel with nothing selected, with a selected rectangle and on its
# Objects tab, in both themes; last, the side panel's Paper menu open, and
# its library grid with the items' previews, in both themes.
# Builds the program in the build folder (ORVO_BUILD_DIR, default
# build/release) first.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/shell_screenshots}
bash scripts/setup.sh
build=${ORVO_BUILD_DIR:-build/release}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target orvocad orvocad_picker
mkdir -p "$out"
profile=$(mktemp -d)
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp &
xvfb=$!
trap 'kill "$app" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; rm -rf "$profile"' EXIT
sleep 1
export DISPLAY=$display
# A private profile, so the saved layout of a real user is not touched.
# Menus are plain windows on a display without a compositor.
XDG_CONFIG_HOME=$profile QT_QPA_PLATFORM=xcb XLIB_SKIP_ARGB_VISUALS=1 "$build/orvocad" &
app=$!
sleep 4

grab() { # picture name, then the window for xwd
    local name=$1
    shift
    xwd "$@" -silent > "$out/$name.xwd"
    python3 scripts/xwd_to_png.py "$out/$name.xwd" "$out/$name.png"
    rm -f "$out/$name.xwd"
    echo "Screenshot: $out/$name.png"
}
# The screen, then each open menu on its own (a root picture of a display
# without a compositor shows pop-ups black).
shot() {
    grab "$1" -root
    local n=0
    for id in $(xdotool search --onlyvisible --class orvocad); do
        [ "$id" = "$window" ] && continue
        n=$((n + 1))
        grab "$1-menu$n" -id "$id"
    done
}

# Without a window manager the keys go to the window that has the focus.
window=$(xdotool search --sync --onlyvisible --name ' - OrvoCAD$' | head -1)
xdotool windowfocus "$window" 2>/dev/null || true
# The splash closes on the first key.
xdotool key Escape
sleep 3
# The modern shell's start window, File from the top bar, the palette and
# the command line, in the theme the profile holds.
modern_steps() { # first picture number, theme name
    local n=$1
    shot "$n-start-$2"
    xdotool key alt+f
    sleep 1
    shot "$((n + 1))-file-menu-$2"
    xdotool key Escape Escape
    sleep 0.5
    xdotool key ctrl+k
    sleep 0.5
    xdotool type --delay 60 zoom
    sleep 1
    shot "$((n + 2))-palette-$2"
    xdotool key Escape
    sleep 0.5
    # View > Command Line through the palette: hidden, then shown with the
    # focus in it.
    for _ in 1 2; do
        xdotool key ctrl+k
        sleep 0.5
        xdotool type --delay 40 "command line"
        xdotool key Return
        sleep 0.5
    done
    xdotool type --delay 40 "help line"
    xdotool key Return
    sleep 1
    shot "$((n + 3))-command-line-$2"
    xdotool key Escape
    sleep 0.5
}
modern_steps 1 light
# The toolbars with their command icons and the status bar after the mouse
# moved over the drawing, in the light theme, then again in the dark one.
icons_and_status() {
    local geometry
    geometry=$(xdotool getwindowgeometry --shell "$window")
    eval "$geometry"
    xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
    sleep 0.5
    xdotool mousemove --sync $((X + WIDTH / 2 + 40)) $((Y + HEIGHT / 2 + 25))
    sleep 1
    shot "$1"
}
icons_and_status 5-icons-status-light

# A profile folder of its own below the shared one, in the light (0) or the
# dark (1) theme: prints its path.
themed_profile() { # folder name, dark (0 or 1)
    local config="$profile/$1"
    mkdir -p "$config/OrrvoCAD"
    printf '[UI]\nDark=%s\n' "$2" > "$config/OrrvoCAD/OrvoCAD.conf"
    echo "$config"
}

# Ends the program and starts it again with the given environment
# assignments (an XDG_CONFIG_HOME among them replaces the shared profile),
# and the drawing named by $open if that is set, past its splash.
restart() {
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    env XDG_CONFIG_HOME="$profile" "$@" QT_QPA_PLATFORM=xcb XLIB_SKIP_ARGB_VISUALS=1 "$build/orvocad" ${open:+"$open"} &
    app=$!
    sleep 4
    window=$(xdotool search --sync --onlyvisible --name ' - OrvoCAD$' | head -1)
    xdotool windowfocus "$window" 2>/dev/null || true
    xdotool key Escape
    sleep 2
}

# The dark theme through the private profile: start again with UI/Dark set.
mkdir -p "$profile/OrrvoCAD"
printf '[UI]\nDark=1\n' >> "$profile/OrrvoCAD/OrvoCAD.conf"
restart
modern_steps 6 dark
icons_and_status 10-icons-status-dark
xdotool key ctrl+alt+e # NorthEast View
sleep 2
shot 11-northeast-view
xdotool key ctrl+alt+f # Front
sleep 2
shot 12-front-view

# The library bar: the classic menus keep its toggle; the library is the
# writer's own seed file without the fuzz target's choice byte.
mkdir -p "$profile/library"
tail -c +2 tests/data/fuzz/library/seed_three_items > "$profile/library/Furniture.ovd"
restart ORVOCAD_NO_NEW_SHELL=1 ORVOCAD_USER_LIBRARY_DIR="$profile/library"
xdotool key alt+o t Up Return # Tools > ToolBars > Library, the last item
sleep 2
shot 13-library-bar

# Page Setup (File > Page Set&up...) and the snap and grid settings (Tools >
# Snap, the first item); each dialog is saved as a window of its own.
xdotool key alt+f u
sleep 2
shot 14-page-setup
xdotool key Escape
sleep 1
xdotool key alt+o Return
sleep 2
shot 15-snap-sheet
xdotool key Escape

# The recent files of the File menu (the profile's list, newest first), then
# the right-click menu of a selection: the program started again on
# tests/data/drawings/figures.ovd, Ctrl+A selects its figures and a right
# click over the view opens the Select tool's menu.
kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
here=$(pwd)
printf '[Recent%%20File%%20List]\nFile1=%s\nFile2=%s\nFile3=%s\n' \
    "$here/tests/data/drawings/figures.ovd" "$here/tests/data/drawings/curves.ovd" \
    "$here/tests/data/drawings/texts.ovd" >> "$profile/OrrvoCAD/OrvoCAD.conf"
restart ORVOCAD_NO_NEW_SHELL=1
xdotool key alt+f
sleep 1
shot 16-recent-files
xdotool key Escape Escape
kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
ORVOCAD_NO_NEW_SHELL=1 XDG_CONFIG_HOME="$profile" QT_QPA_PLATFORM=xcb XLIB_SKIP_ARGB_VISUALS=1 \
    "$build/orvocad" "$here/tests/data/drawings/figures.ovd" &
app=$!
sleep 4
window=$(xdotool search --sync --onlyvisible --name ' - OrvoCAD$' | head -1)
xdotool windowfocus "$window" 2>/dev/null || true
xdotool key Escape
sleep 2
xdotool key ctrl+a
sleep 1
geometry=$(xdotool getwindowgeometry --shell "$window")
eval "$geometry"
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 3)) click 3
sleep 1
shot 17-right-click-menu
xdotool key Escape
sleep 1

# The colour chooser, each run with a private profile of its own theme.
picker() { # picture name, dark (0 or 1), opacity|plain
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    local config="$profile/picker-$1"
    mkdir -p "$config/OrrvoCAD"
    printf '[UI]\nDark=%s\n' "$2" > "$config/OrrvoCAD/OrvoCAD.conf"
    XDG_CONFIG_HOME=$config QT_QPA_PLATFORM=xcb XLIB_SKIP_ARGB_VISUALS=1 "$build/orvocad_picker" "$3" &
    app=$!
    local chooser
    chooser=$(xdotool search --sync --onlyvisible --name '^Stroke colour$' | head -1)
    sleep 1
    grab "$1" -root
    grab "$1-window" -id "$chooser"
}
picker 18-colour-picker-light 0 opacity
picker 19-colour-picker-light-plain 0 plain
picker 20-colour-picker-dark 1 opacity
picker 21-colour-picker-dark-plain 1 plain

# The colour and texture strip above the status bar and the toolbar above a
# selected figure, with the classic colour, pattern, information and layer
# bars shown (Ctrl+L shows the layer bar), in the light and the dark theme.
strip_and_bars() { # picture name, dark (0 or 1)
    open="$here/tests/data/drawings/figures.ovd" restart XDG_CONFIG_HOME="$(themed_profile "strip-$1" "$2")"
    xdotool key ctrl+l
    sleep 1
    geometry=$(xdotool getwindowgeometry --shell "$window")
    eval "$geometry"
    # Select All: the toolbar shows over the selected figures.
    xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 3))
    xdotool key ctrl+a
    sleep 1
    xdotool mousemove --sync $((X + WIDTH / 2 + 10)) $((Y + HEIGHT / 3 + 200))
    sleep 1
    shot "$1"
}
strip_and_bars 22-strip-selection-bar-classic-bars-light 0
strip_and_bars 23-strip-selection-bar-classic-bars-dark 1

# The side panel on the right: with nothing selected, with a rectangle drawn
# by the command line and selected (Ctrl+A), and on its Objects tab (a click
# on the tab, below the top bar), in the light and the dark theme.
side_panel() { # first picture number, theme name, dark (0 or 1)
    restart XDG_CONFIG_HOME="$(themed_profile "panel-$2" "$3")"
    shot "$1-panel-nothing-selected-$2"
    for _ in 1 2; do # the command line hidden, then shown with the focus in it
        xdotool key ctrl+k
        sleep 0.5
        xdotool type --delay 40 "command line"
        xdotool key Return
        sleep 0.5
    done
    xdotool type --delay 40 "rect <0,0> <120,80>"
    xdotool key Return
    sleep 1
    geometry=$(xdotool getwindowgeometry --shell "$window")
    eval "$geometry"
    xdotool mousemove --sync $((X + WIDTH / 3)) $((Y + HEIGHT / 2)) click 1
    xdotool key ctrl+a
    sleep 1
    shot "$(($1 + 1))-panel-rectangle-$2"
    # The Objects tab: the panel is 265 wide on the right, its tabs 8 to 38
    # pixels below the top bar's 83.
    xdotool mousemove --sync $((X + WIDTH - 265 + 191)) $((Y + 83 + 23)) click 1
    sleep 1
    shot "$(($1 + 2))-panel-objects-$2"
}
side_panel 24 light 0
side_panel 27 dark 1

# The side panel's Paper menu with nothing selected, its "Paper" group
# marked, then that group's sub-menu open, in the light and the dark theme. The Paper row's value box is
# the third row's: 108 to 138 pixels below the panel's top, from 106 pixels
# into the panel to 14 before its right edge.
paper_menu() { # picture name, theme name, dark (0 or 1)
    restart XDG_CONFIG_HOME="$(themed_profile "paper-$2" "$3")"
    geometry=$(xdotool getwindowgeometry --shell "$window")
    eval "$geometry"
    xdotool mousemove --sync $((X + WIDTH - 265 + 178)) $((Y + 83 + 123)) click 1
    sleep 1
    xdotool key Down # the first group marked
    sleep 1
    shot "$1"
    # Its sub-menu open (the groups' menu then grabs black on its own).
    xdotool key Right
    sleep 1
    shot "$1-group"
    xdotool key Escape Escape
    sleep 0.5
}
paper_menu 30-panel-paper-menu-light light 0
paper_menu 31-panel-paper-menu-dark dark 1

# The side panel's library grid with the previews of the library folder's
# Furniture items, in the light and the dark theme.
library_grid() { # picture name, dark (0 or 1)
    restart ORVOCAD_USER_LIBRARY_DIR="$profile/library" XDG_CONFIG_HOME="$(themed_profile "grid-$1" "$2")"
    shot "$1"
}
library_grid 32-panel-library-grid-light 0
library_grid 33-panel-library-grid-dark 1
kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
