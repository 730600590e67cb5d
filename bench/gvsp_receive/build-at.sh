#!/bin/sh
# Builds gvsp_receive as it was at a commit, for compare.sh's side-by-side rows: a worktree of this repository at
# the commit, a build of the bench alone, its bin folder copied to FOLDER, the worktree removed again.
#
#   bench/gvsp_receive/build-at.sh 2d61f9f /tmp/gvsp-2d61f9f
set -eu
commit=${1:?usage: build-at.sh <commit> <folder>}
folder=${2:?usage: build-at.sh <commit> <folder>}
repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
tree=$(mktemp -d)/tree
git -C "$repo" worktree add --detach "$tree" "$commit" > /dev/null
trap 'git -C "$repo" worktree remove --force "$tree"' EXIT
(cd "$tree" && cmake --preset default > /dev/null && cmake --build --preset default -j8 --target gvsp_receive > /dev/null)
mkdir -p "$folder"
cp -a "$tree"/build/default/bin/gvsp_receive "$tree"/build/default/bin/lib*.so* "$folder"/
echo "$folder"
