#!/bin/sh
# with-locale.sh <dir> <locale> <charmap> <program> [args...]: compiles the locale into <dir> once and runs the
# program under it (LOCPATH, LC_ALL); QEL_EXPECT_LOCALE tells the program which locale it must find in force.
# The locale sources come from Debian's "locales" package (/usr/share/i18n), which the install script installs.
set -e
dir=$1 locale=$2 charmap=$3
shift 3
name=$locale.$charmap

# A compiled locale counts only once the C library loads it: what a failed or cut-short compile left behind is
# made again, not kept.
loads() {
    [ "$(LOCPATH=$dir LC_ALL=$1 locale charmap 2>/dev/null)" = "$charmap" ] &&
        [ -z "$(LOCPATH=$dir LC_ALL=$1 locale charmap 2>&1 >/dev/null)" ]
}

if ! loads "$name"; then
    [ -d /usr/share/i18n/locales ] || { echo "cannot compile $name: no locale sources (install locales)" >&2; exit 1; }
    mkdir -p "$dir"
    rm -rf "$dir/$name" "$dir/$name.tmp$$"
    # Exit 1 means warnings only; anything above that is a failed compile.
    status=0
    localedef -i "$locale" -f "$charmap" "$dir/$name.tmp$$" >/dev/null 2>&1 || status=$?
    [ "$status" -le 1 ] && [ -d "$dir/$name.tmp$$" ] && mv "$dir/$name.tmp$$" "$dir/$name" 2>/dev/null || true
    rm -rf "$dir/$name.tmp$$"
    if ! loads "$name"; then
        rm -rf "$dir/$name"
        echo "cannot compile $name (localedef exit $status)" >&2
        exit 1
    fi
fi
LOCPATH=$dir LC_ALL=$name QEL_EXPECT_LOCALE=$name exec "$@"
