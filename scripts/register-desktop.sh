#!/usr/bin/env bash
# Registers Velorin with the desktop for the current user: a launcher entry
# that opens files with the given program, and the script file type (*.vl5s,
# *.vl4s, or a file that starts like a script). Running it again changes
# nothing unless the program's path changed.
# Usage: scripts/register-desktop.sh <path of the velorin program>
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PROGRAM="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
DATA="${XDG_DATA_HOME:-$HOME/.local/share}"
APPS="$DATA/applications"
MIME="$DATA/mime"

mkdir -p "$APPS" "$MIME/packages"

# Exec= quotes the path when it holds a blank (desktop entry rules).
exec_path="$PROGRAM"
case "$exec_path" in *[[:space:]]*) exec_path="\"$exec_path\"" ;; esac
escaped="$(printf '%s' "$exec_path" | sed -e 's/[\\&|]/\\&/g')"

entry="$(sed -e "s|@EXEC@|$escaped|" "$ROOT/resources/desktop/velorin.desktop.in")"
changed=0
if [ ! -f "$APPS/velorin.desktop" ] || [ "$(cat "$APPS/velorin.desktop")" != "$entry" ]; then
  printf '%s\n' "$entry" > "$APPS/velorin.desktop.tmp"
  mv "$APPS/velorin.desktop.tmp" "$APPS/velorin.desktop"
  changed=1
fi
if ! cmp -s "$ROOT/resources/desktop/velorin-script.xml" "$MIME/packages/velorin.xml"; then
  cp "$ROOT/resources/desktop/velorin-script.xml" "$MIME/packages/velorin.xml.tmp"
  mv "$MIME/packages/velorin.xml.tmp" "$MIME/packages/velorin.xml"
  changed=1
fi

if [ "$changed" = 1 ] || [ ! -f "$MIME/mime.cache" ]; then
  if command -v update-mime-database >/dev/null 2>&1; then
    update-mime-database "$MIME" >/dev/null 2>&1 || echo "Velorin: update-mime-database failed" >&2
  fi
  if command -v update-desktop-database >/dev/null 2>&1; then
    update-desktop-database "$APPS" >/dev/null 2>&1 || echo "Velorin: update-desktop-database failed" >&2
  fi
fi
