#!/usr/bin/env bash
# Renders every window of the GUI modules into PNG files for review without a desktop: runs each
# build/<preset>/bin/*_screenshots program on the offscreen platform; they write build/<preset>/screenshots/<Class>.png.
# Then the main window itself with a running virtual reader (main_window_pictures below).
# Everything runs inside a private network namespace where one can be made (as root a plain one, else one inside a
# user namespace), as with scripts/run.sh: programs that picture their windows on a virtual reader start it on
# loopback there, and nothing they do reaches the host's network.
# Usage: bash scripts/screenshots.sh [preset]   (default: default; build the preset first)
set -euo pipefail
self="$(realpath "$0")"
cd "$(dirname "$self")/.."
preset="${1:-default}"
bin="build/$preset/bin"
out="build/$preset/screenshots"
mkdir -p "$out"
bin_abs="$(cd "$bin" && pwd)"
out_abs="$(cd "$out" && pwd)"

if [ -z "${QEL_SCREENSHOTS_NETNS:-}" ]; then
    if unshare -n true 2>/dev/null; then
        QEL_SCREENSHOTS_NETNS=1 exec unshare -n -- bash "$self" "$preset"
    elif unshare -rn true 2>/dev/null; then
        QEL_SCREENSHOTS_NETNS=1 exec unshare -rn -- bash "$self" "$preset"
    fi
    echo "screenshots: no private network namespace can be made here: the windows shown on a virtual reader and" \
        "the main window's pictures are left out" >&2
else
    ip link set lo up
    # How the programs' virtual readers know they are out of the host's network.
    export QEL_NETNS=1
fi

# The main window as a user meets it: the program's own start-up with a virtual reader that it opens and runs, at
# 1200 x 600 and 1920 x 1080 in each language (VykLxViewer_<size>_<language>.png). The reader and the program's
# discovery stay inside a network namespace of their own, as with scripts/run.sh.
main_window_pictures() {
    local reader_out settings
    reader_out="$(mktemp -d)"
    settings="$(mktemp -d)"
    mkfifo "$reader_out/fifo"
    "$bin_abs/vykreadersim" --count 1 --interface 127.0.0.1 > "$reader_out/fifo" &
    local reader=$!
    # shellcheck disable=SC2064
    trap "kill $reader 2>/dev/null || true; rm -rf '$reader_out' '$settings'" EXIT
    local line ready=no
    exec 3< "$reader_out/fifo"
    while IFS= read -r -t 30 line <&3; do
        [ "$line" = ready ] && { ready=yes; break; }
    done
    [ "$ready" = yes ] || { echo "screenshots: the virtual reader did not start" >&2; return 1; }
    # A settings folder of its own: a program password of the user would put the login window in the way.
    (cd "$out_abs" && XDG_CONFIG_HOME="$settings" QT_QPA_PLATFORM=offscreen \
        "$bin_abs/vyklxviewer_snapshot" --timeout 60 --pictures "$out_abs" > /dev/null)
}

shopt -s nullglob
programs=("$bin"/*_screenshots)
if [ ${#programs[@]} -eq 0 ]; then
    echo "screenshots: no *_screenshots program in $bin (build the preset first)" >&2
    exit 1
fi
# Each program runs inside the output folder, so log files that libraries write to the working folder land there.
status=0
for program in "${programs[@]}"; do
    echo "screenshots: $(basename "$program")"
    program_abs="$(realpath "$program")"
    (cd "$out_abs" && QT_QPA_PLATFORM=offscreen "$program_abs" "$out_abs") || status=1
done
if [ -n "${QEL_SCREENSHOTS_NETNS:-}" ] && [ -x "$bin/vyklxviewer_snapshot" ] && [ -x "$bin/vykreadersim" ]; then
    echo "screenshots: vyklxviewer_snapshot (the main window with a running virtual reader)"
    (main_window_pictures) || status=1
fi
echo "screenshots: $(ls "$out"/*.png | wc -l) pictures in $out"
exit $status
