#!/bin/sh
# One-off check of compositing over white (UniteWithWhite) against ImageMagick, which is neither a
# product nor a test dependency: install it by hand (apt-get install imagemagick) and run this
# script from the repository after a dev build (build/dev by default, or the folder given).
# It makes a random RGBA image, lets ImageMagick put it on white
# (convert in.png -background white -alpha remove -alpha off) and runs the reference test case
# of test_fileformat on both; every element must agree within one code.
set -eu
build=${1:-build/dev}
magick=
for candidate in /usr/bin/convert-im6.q16 /usr/bin/magick /usr/bin/convert; do
    if [ -x "$candidate" ]; then magick=$candidate; break; fi
done
[ -n "$magick" ] || { echo "ImageMagick is not installed (apt-get install imagemagick)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
width=257
height=129
python3 -c "import os,sys; sys.stdout.buffer.write(os.urandom($width*$height*4))" > "$work/in.rgba"
"$magick" -size ${width}x${height} -depth 8 "rgba:$work/in.rgba" "$work/in.png"
"$magick" "$work/in.png" -background white -alpha remove -alpha off -depth 8 "rgb:$work/white.rgb"
NUVRA_UNITE_REFERENCE="${width}x${height}:$work/in.rgba:$work/white.rgb" QT_QPA_PLATFORM=offscreen \
    "$build/tests/test_fileformat" --gtest_filter='UniteWithWhite.MatchesReferenceFiles'
