#!/usr/bin/env bash
# Renders every window of the GUI modules into PNG files for review without a desktop: runs each
# build/<preset>/bin/*_screenshots program on the offscreen platform; they write build/<preset>/screenshots/<Class>.png.
# Usage: bash scripts/screenshots.sh [preset]   (default: default; build the preset first)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
bin="build/$preset/bin"
out="build/$preset/screenshots"
mkdir -p "$out"

shopt -s nullglob
programs=("$bin"/*_screenshots)
if [ ${#programs[@]} -eq 0 ]; then
    echo "screenshots: no *_screenshots program in $bin (build the preset first)" >&2
    exit 1
fi
# Each program runs inside the output folder, so log files that libraries write to the working folder land there.
out_abs="$(cd "$out" && pwd)"
status=0
for program in "${programs[@]}"; do
    echo "screenshots: $(basename "$program")"
    program_abs="$(realpath "$program")"
    (cd "$out_abs" && QT_QPA_PLATFORM=offscreen "$program_abs" "$out_abs") || status=1
done
echo "screenshots: $(ls "$out"/*.png | wc -l) pictures in $out"
exit $status
