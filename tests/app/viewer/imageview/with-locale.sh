#!/bin/sh
# with-locale.sh <dir> <locale> <charmap> <program> [args...]: compiles the locale into <dir> once and runs the
# program under it (LOCPATH, LC_ALL); QEL_EXPECT_LOCALE tells the program which locale it must find in force.
set -e
dir=$1 locale=$2 charmap=$3
shift 3
name=$locale.$charmap
if [ ! -d "$dir/$name" ]; then
    mkdir -p "$dir"
    localedef -i "$locale" -f "$charmap" "$dir/$name.tmp$$" >/dev/null 2>&1 || true
    [ -d "$dir/$name.tmp$$" ] || { echo "cannot compile $name" >&2; exit 1; }
    mv "$dir/$name.tmp$$" "$dir/$name" 2>/dev/null || rm -rf "$dir/$name.tmp$$"
fi
LOCPATH=$dir LC_ALL=$name QEL_EXPECT_LOCALE=$name exec "$@"
