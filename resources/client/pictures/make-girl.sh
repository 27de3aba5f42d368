#!/usr/bin/env bash
# Paints girl.JPG, the board's default background picture: a girl under a tree at dusk,
# drawn from plain shapes with ImageMagick. Run after changing it and commit the picture.
set -euo pipefail
cd "$(dirname "$0")"
convert -size 750x575 gradient:'#f7c98b'-'#f29b76' \
    \( -size 750x230 gradient:'#7fae6a'-'#4d7f4a' \) -geometry +0+345 -composite \
    -fill '#fff1c4' -draw 'circle 560,150 560,200' \
    -fill '#ffe6a8' -draw 'circle 560,150 560,185' \
    -fill '#6c4a35' -draw 'rectangle 140,200 170,400' \
    -fill '#5b8f4e' -draw 'circle 155,180 155,85' -fill '#6aa35b' -draw 'circle 105,215 105,155' -draw 'circle 210,210 210,150' \
    -fill '#3c6d39' -draw 'ellipse 370,470 380,40 0,360' \
    -fill '#2f3b52' -draw 'polygon 300,405 345,405 360,470 285,470' \
    -fill '#f2c8a0' -draw 'circle 322,380 322,360' \
    -fill '#2b2420' -draw 'path "M300,380 Q302,350 322,352 Q345,350 345,384 Q340,372 322,370 Q305,372 300,380 Z"' \
    -fill '#2b2420' -draw 'polygon 342,376 356,415 340,410' \
    -fill '#f2c8a0' -draw 'rectangle 300,468 308,492' -draw 'rectangle 336,468 344,492' \
    -fill '#e9d8f0' -draw 'rectangle 355,418 395,452' -fill '#b9a4cc' -draw 'line 355,435 395,435' \
    -fill '#ffffff' -draw 'circle 460,420 460,424' -draw 'circle 520,470 520,473' -draw 'circle 600,430 600,434' \
    -fill '#f2789b' -draw 'circle 461,420 461,422' -draw 'circle 600,430 600,432' \
    -blur 0x0.6 -quality 88 girl.JPG
