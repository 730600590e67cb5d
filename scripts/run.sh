#!/usr/bin/env bash
# Starts the suite from the default build: the main program against a virtual reader once both exist.
set -euo pipefail
bin="$(cd "$(dirname "$0")/.." && pwd)/build/default/bin"
if [ -x "$bin/vykreadersim" ]; then
    echo "run: starting the virtual reader on 127.0.0.1 (Ctrl+C stops it)"
    exec "$bin/vykreadersim" --count 1 --interface 127.0.0.1
fi
echo "run: nothing runnable has been built yet; see README.md" >&2
exit 1
