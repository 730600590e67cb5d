#!/usr/bin/env bash
# Starts the main program against a virtual reader, both in a private network namespace where one can be made
# (else on 127.0.0.1 of this host). With a display, VykLxViewer opens as usual. Without one, the program runs under
# xvfb-run, connects the reader, runs it, saves the main window with its frames as a PNG, prints the file's path
# and closes.
# Usage: bash scripts/run.sh [preset]   (default: default; build the preset first)
# An installed tree with the component Demo carries this script as bin/vyklxviewer-demo: there it runs the tree's
# programs and keeps its logs and pictures in $XDG_STATE_HOME/VykLxViewer/run (~/.local/state/...).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ -x "$here/VykLxViewer" ] && [ -x "$here/vykreadersim" ]; then
    bin="$here"
    out="${XDG_STATE_HOME:-$HOME/.local/state}/VykLxViewer/run"
else
    root="$(cd "$here/.." && pwd)"
    preset="${1:-default}"
    bin="$root/build/$preset/bin"
    # The programs' logs go to the working folder: a folder of the build's own.
    out="$root/build/$preset/run"
fi

for program in VykLxViewer vykreadersim vyklxviewer_snapshot; do
    if [ ! -x "$bin/$program" ]; then
        echo "run: $bin/$program is missing; build first (see README.md)" >&2
        exit 1
    fi
done

# Into a network namespace of our own: as root a plain one, else one inside a user namespace.
if [ -z "${QEL_RUN_NETNS:-}" ]; then
    if unshare -n true 2>/dev/null; then
        QEL_RUN_NETNS=1 exec unshare -n -- "$0" "$@"
    elif unshare -rn true 2>/dev/null; then
        QEL_RUN_NETNS=1 exec unshare -rn -- "$0" "$@"
    fi
    echo "run: no private network namespace can be made here; the reader answers on 127.0.0.1 of this host" >&2
else
    ip link set lo up
fi

mkdir -p "$out"
cd "$out"

# The virtual reader says "ready" once it answers.
exec 3< <(exec "$bin/vykreadersim" --count 1 --interface 127.0.0.1)
reader=$!
trap 'kill "$reader" 2>/dev/null || true' EXIT
while IFS= read -r -t 30 line <&3; do
    echo "vykreadersim: $line" >&2
    [ "$line" = ready ] && break
done

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    "$bin/VykLxViewer"
    exit $?
fi

picture="$out/VykLxViewer-$(date +%Y%m%d-%H%M%S).png"
# A settings folder of its own: a program password of the user would put the login window in the way.
settings="$(mktemp -d)"
trap 'kill "$reader" 2>/dev/null || true; rm -rf "$settings"' EXIT
XDG_CONFIG_HOME="$settings" xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$bin/vyklxviewer_snapshot" --timeout 60 --out "$picture"
