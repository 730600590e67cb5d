#!/bin/sh
# Smoke test of the main program on a real X server: a virtual reader in this (private) network namespace, the
# program driven by vyklxviewer_snapshot --smoke (connect, run with overlays and records as the reader sent them,
# the main window pictured at two sizes in each language, Common sets DisplayResultCount 5, run again, close).
# Passes when the driver reports no problem, the pictures exist and no crash report appeared.
# Arguments: <bin folder> <work folder>
set -eu
bin="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work/settings"
reports_before=$(ls "$bin/ErrorLog" 2>/dev/null | wc -l)

mkfifo "$work/reader.out"
"$bin/vykreadersim" --count 1 --interface 127.0.0.1 > "$work/reader.out" 2>&1 &
reader=$!
trap 'kill "$reader" 2>/dev/null || true' EXIT
# The reader says "ready" once it answers.
exec 3< "$work/reader.out"
ready=no
while read -r line <&3; do
    if [ "$line" = ready ]; then
        ready=yes
        break
    fi
done
[ "$ready" = yes ] || { echo "smoke: the virtual reader did not start" >&2; exit 1; }

mkdir -p "$work/pictures"
XDG_CONFIG_HOME="$work/settings" xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$bin/vyklxviewer_snapshot" --smoke --frames 5 --timeout 120 --out "$work/VykLxViewer.png" \
    --pictures "$work/pictures"
[ -s "$work/VykLxViewer.png" ] || { echo "smoke: no picture" >&2; exit 1; }
# The main window at both sizes in each language, switched as the user switches it.
for size in 1200x600 1920x1080; do
    for language in en zh_CN zh_Hans; do
        [ -s "$work/pictures/VykLxViewer_${size}_${language}.png" ] ||
            { echo "smoke: no picture at $size in $language" >&2; exit 1; }
    done
done
reports_after=$(ls "$bin/ErrorLog" 2>/dev/null | wc -l)
[ "$reports_after" -eq "$reports_before" ] || { echo "smoke: a crash report was written" >&2; exit 1; }
echo "smoke: passed"
