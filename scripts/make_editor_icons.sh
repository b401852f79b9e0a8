#!/bin/sh
# Draws the script editor's button pictures into resources/images/ from the
# DejaVu fonts (fonts-dejavu-core). Run from anywhere; needs g++ and Qt 6.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++20 -O1 -fPIC -o "$tmp/make_editor_icons" "$here/editor_icons/make_editor_icons.cpp" \
    $(pkg-config --cflags --libs Qt6Gui)
"$tmp/make_editor_icons" "$root/resources/images" "${DEJAVU_DIR:-/usr/share/fonts/truetype/dejavu}"
