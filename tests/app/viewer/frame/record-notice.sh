#!/bin/sh
# Stands in for the crash notice program: records its arguments beside the report folder.
printf '%s\n' "$@" > "$(dirname "$1")/../notice-args"
