#!/bin/sh
# Drives the program as a shell script would: starts it offscreen inside a
# session bus of its own, adds a line with gdbus and reads the figure count
# back. Exits 77 (skipped) without dbus-run-session or gdbus.
#   gdbus_automation.sh <orvocad>
program=$1
command -v dbus-run-session >/dev/null 2>&1 || { echo "skipped: dbus-run-session is not installed"; exit 77; }
command -v gdbus >/dev/null 2>&1 || { echo "skipped: gdbus is not installed"; exit 77; }
home=$(mktemp -d) || exit 1
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" QT_QPA_PLATFORM=offscreen
unset ORVOCAD_NO_DBUS

dbus-run-session -- sh -c '
    program=$1
    log=$2
    "$program" >"$log" 2>&1 &
    pid=$!
    trap "kill $pid 2>/dev/null; wait $pid 2>/dev/null" EXIT
    call() { gdbus call --session --dest org.orvocad.OrvoCAD "$@"; }
    # Wait for the program to take its name on the bus (at most 60 s).
    i=0
    until gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
            --method org.freedesktop.DBus.NameHasOwner org.orvocad.OrvoCAD 2>/dev/null | grep -q true; do
        if ! kill -0 $pid 2>/dev/null; then echo "the program ended before it joined the bus:"; cat "$log"; exit 1; fi
        i=$((i + 1))
        if [ $i -gt 600 ]; then echo "the program did not join the bus"; cat "$log"; exit 1; fi
        sleep 0.1
    done
    count() {
        call --object-path /Canvas/Drawing/DrawingCollection \
             --method org.freedesktop.DBus.Properties.Get org.orvocad.OrvoCAD.DrawingCollection Count
    }
    before=$(count) || exit 1
    call --object-path /Canvas/Drawing --method org.orvocad.OrvoCAD.Drawing.AddLine 0 0 100 50 || exit 1
    after=$(count) || exit 1
    echo "count before: $before, after: $after"
    [ "$before" = "(<int16 0>,)" ] && [ "$after" = "(<int16 1>,)" ] || exit 1
    # A wrong kind is an error with the message, and adds nothing.
    if call --object-path /Canvas/Drawing --method org.orvocad.OrvoCAD.Drawing.AddCircle /Window 5 2>"$log.err"; then
        echo "AddCircle with the window object did not fail"; exit 1
    fi
    grep -q "Problem getting the vector Object" "$log.err" || { cat "$log.err"; exit 1; }
    [ "$(count)" = "(<int16 1>,)" ] || exit 1
' sh "$program" "$home/program.log"
