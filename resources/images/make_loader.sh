#!/usr/bin/env bash
# Draws loader.gif, the publishing dialogs' waiting animation: eight frames of a grey arc turning
# on a transparent ground (ImageMagick).
set -euo pipefail
cd "$(dirname "$0")"
frames=()
for i in 0 1 2 3 4 5 6 7; do
    start=$((i * 45))
    convert -size 32x32 xc:none -stroke '#7a7f85' -strokewidth 4 -fill none \
        -draw "arc 4,4 28,28 $start,$((start + 270))" "/tmp/loader-$i.png"
    frames+=("/tmp/loader-$i.png")
done
convert -delay 10 -loop 0 -dispose background "${frames[@]}" loader.gif
rm -f "${frames[@]}"
