#!/bin/sh
# Compiles one object of a fenced layer (game, content, carkit, sdk), then checks every
# file the compiler really read, by its physical path, against the layer's allowed list:
# a path that walks round the include roots ("game/../engine/core/Services.h", a
# relative or absolute path into engine internals) fails the object whatever its text.
# Files outside the source and build trees (the standard library, and a layer's own
# library such as Bullet for the kit) are left to the text check of CheckLayers.cmake.
#
# Usage: FenceCompile.sh ALLOWED_LIST COMPILER_COMMAND...
# ALLOWED_LIST: one physical path a line; a line ending in "/" allows a folder. Its first
# two lines are the source tree and the build tree.
allowed=$1
shift
"$@" || exit $?

depfile=
object=
prev=
for a in "$@"; do
  case $prev in
    -MF) depfile=$a ;;
    -o) object=$a ;;
  esac
  prev=$a
done
[ -n "$depfile" ] && [ -f "$depfile" ] || exit 0

# The dependency list: after the first "target:", the source, then every file it read.
words=$(sed -e 's/\\$//' "$depfile" | tr ' ' '\n' | sed -e '/^$/d' -e '/:$/d')
source=$(printf '%s\n' "$words" | sed -n '1p')
deps=$(printf '%s\n' "$words" | sed -e '1d')
[ -n "$deps" ] || exit 0
# shellcheck disable=SC2086
resolved=$(realpath -m -- $deps) || exit 1

bad=$(printf '%s\n' "$resolved" | awk -v list="$allowed" '
  BEGIN {
    n = 0
    while ((getline line < list) > 0) {
      if (n < 2) root[n] = line; else if (line ~ /\/$/) dir[line] = 1; else file[line] = 1
      n++
    }
  }
  {
    p = $0
    if (index(p, root[0]) != 1 && index(p, root[1]) != 1) next
    if (p in file) next
    ok = 0
    for (d in dir) if (index(p, d) == 1) { ok = 1; break }
    if (!ok) print p
  }')
if [ -n "$bad" ]; then
  echo "fence: ${source:-$object} reaches files outside its layer's public headers:" >&2
  printf '  %s\n' $bad >&2
  rm -f "$object" "$depfile"
  exit 1
fi
exit 0
