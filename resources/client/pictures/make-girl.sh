#!/usr/bin/env bash
# Paints ../girl.JPG, the board's default background picture: a girl under a tree on a moonlit evening,
# drawn from plain shapes with ImageMagick. Run after changing it and commit the picture.
set -euo pipefail
cd "$(dirname "$0")"
convert -size 750x575 gradient:'#1d2b4f'-'#5b4a7a' \
    \( -size 750x230 gradient:'#2f5a3f'-'#1c3526' \) -geometry +0+345 -composite \
    -fill '#5d6590' -draw 'circle 585,175 585,205' \
    -fill '#7d84aa' -draw 'circle 585,175 585,198' \
    -fill '#3e2b22' -draw 'rectangle 140,200 170,400' \
    -fill '#2e5236' -draw 'circle 155,180 155,85' -fill '#355f3e' -draw 'circle 105,215 105,155' -draw 'circle 210,210 210,150' \
    -fill '#23442c' -draw 'ellipse 370,470 380,40 0,360' \
    -fill '#2f3b52' -draw 'polygon 300,405 345,405 360,470 285,470' \
    -fill '#f2c8a0' -draw 'circle 322,380 322,360' \
    -fill '#2b2420' -draw 'path "M300,380 Q302,350 322,352 Q345,350 345,384 Q340,372 322,370 Q305,372 300,380 Z"' \
    -fill '#2b2420' -draw 'polygon 342,376 356,415 340,410' \
    -fill '#f2c8a0' -draw 'rectangle 300,468 308,492' -draw 'rectangle 336,468 344,492' \
    -fill '#e9d8f0' -draw 'rectangle 355,418 395,452' -fill '#b9a4cc' -draw 'line 355,435 395,435' \
    -fill '#ffffff' -draw 'circle 460,420 460,424' -draw 'circle 520,470 520,473' -draw 'circle 600,430 600,434' \
    -fill '#f2789b' -draw 'circle 461,420 461,422' -draw 'circle 600,430 600,432' \
    -blur 0x0.6 -quality 88 ../girl.JPG
