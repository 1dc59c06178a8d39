#!/usr/bin/env bash
# Makes the third-party picture fixtures in files/magick/ with ImageMagick,
# and beside each fixture its pixels as ImageMagick reads them: NAME.EXT.rgba,
# 8-bit RGBA, row 0 at the top; the same for each good BMP Suite file (which
# stays in ../shared/testdata/images/pillow/bmp, beside the repository) into
# third_party/images/pillow/bmp/g/. Run from anywhere; needs `convert` (imagemagick).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$here/files/magick"
bmpsuite="${TORNEX_THIRD_PARTY_DATA:-$here/../../../shared/testdata}/images/pillow/bmp/g"
mkdir -p "$out"
cd "$out"

# A 13 x 7 picture with every pixel different, and the same with varied alpha.
colour=(-size 13x7 xc:black
  -channel R -fx 'i/(w-1)' -channel G -fx 'j/(h-1)' -channel B -fx '((i*5+j*3)%11)/10' +channel)
alpha=(-alpha set -channel A -fx '((i+j*2)%6)/5' +channel)

convert "${colour[@]}" -define bmp:format=bmp3 -type TrueColor bmp24.bmp
convert "${colour[@]}" "${alpha[@]}" -define bmp:format=bmp4 -type TrueColorAlpha bmp32.bmp
convert "${colour[@]}" "${alpha[@]}" -depth 8 PNG32:rgba.png
convert "${colour[@]}" -colorspace Gray -depth 8 -define png:color-type=0 grey.png
convert "${colour[@]}" -colors 16 PNG8:palette.png
convert "${colour[@]}" "${alpha[@]}" -depth 16 PNG64:rgba16.png
convert -size 48x32 gradient:orange-navy -quality 90 -sampling-factor 2x2 photo.jpg
convert -size 24x16 gradient:white-black -colorspace Gray -quality 90 grey.jpg
convert -size 24x16 gradient:orange-navy -colorspace CMYK -quality 90 cmyk.jpg

for f in bmp24.bmp bmp32.bmp rgba.png grey.png palette.png rgba16.png photo.jpg grey.jpg cmyk.jpg; do
  convert "$f" -depth 8 "rgba:$f.rgba"
done
readings="$here/third_party/images/pillow/bmp/g"
mkdir -p "$readings"
for name in rgb24 rgb32 rgb32bf pal8 pal8os2 pal8topdown pal8w125 pal4 pal1 rgb16-565; do
  convert "$bmpsuite/$name.bmp" -depth 8 "rgba:$readings/$name.bmp.rgba"
done
