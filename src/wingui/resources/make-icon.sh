#!/usr/bin/env bash
# Turns one of the window's SVG pictures into a Windows icon file holding it at
# the sizes the window draws it at, for every screen density up to twice the
# design's: make-icon.sh <picture.svg> <picture.ico> <work folder>
set -euo pipefail
svg=$1 ico=$2 work=$3
mkdir -p "$work"
width=$(sed -n 's/.*<svg[^>]* width="\([0-9]*\)".*/\1/p' "$svg" | head -n 1)
height=$(sed -n 's/.*<svg[^>]* height="\([0-9]*\)".*/\1/p' "$svg" | head -n 1)
[ -n "$width" ] && [ -n "$height" ] || { echo "make-icon.sh: $svg has no width and height" >&2; exit 1; }
sizes=()
if [ "$width" = "$height" ]; then
  # Square pictures: the journal's 16, the buttons' 26 to 30, the application's 16 to 48, each up to twice.
  for size in 16 20 24 26 28 30 32 36 40 48 52 56 60 64; do sizes+=("${size}x${size}"); done
else
  for percent in 100 125 150 200; do sizes+=("$((width * percent / 100))x$((height * percent / 100))"); done
fi
pngs=()
name=$(basename "$svg" .svg)
for size in "${sizes[@]}"; do
  png="$work/$name-$size.png"
  # The sizes keep each picture's proportions, so it fills the icon exactly.
  rsvg-convert --width "${size%x*}" --height "${size#*x}" --format png "$svg" -o "$png"
  pngs+=("$png")
done
icotool --create --output "$ico.tmp" "${pngs[@]}"
mv "$ico.tmp" "$ico"
