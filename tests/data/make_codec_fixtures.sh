#!/usr/bin/env bash
# Writes the TGA and PSD fixtures of tests/data/codecs with ImageMagick, and
# next to each readable file a dump of the pixels ImageMagick reads from it
# (<name>.rgba: width x height x 4 bytes R, G, B, A, top row first). Also dumps
# ImageMagick's reading of the third-party TGA and PSD files the tests use
# (which stay in ../shared/testdata/images/pillow, beside the repository) into
# third_party/images/pillow/, at the same relative paths.
# Run from anywhere; needs `convert` (imagemagick) and python3.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
out="$here/codecs"
pillow="${TORNEX_THIRD_PARTY_DATA:-$here/../../../shared/testdata}/images/pillow"
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# A 23 x 7 source: gradients, one flat row (long runs) and a transparent corner.
python3 - "$tmp/src.pam" <<'PY'
import sys
w, h = 23, 7
px = bytearray()
for y in range(h):
    for x in range(w):
        if y == 2:
            p = (200, 40, 10, 255)
        elif x < 6 and y >= 4:
            p = (0, 0, 0, 0)
        else:
            p = ((x * 11 + y * 3) % 256, (y * 37 + x) % 256, (x * x + y * y * 5) % 256, (255 - x * 7 - y * 9) % 256)
        px += bytes(p)
hdr = b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" % (w, h)
open(sys.argv[1], "wb").write(hdr + px)
PY

dump() {  # dump FILE [INDEX]: the pixels ImageMagick reports, as FILE-without-extension.rgba
  # Its pixel listing is parsed, because its raw RGBA output loses the alpha of
  # some grey pictures. -auto-orient: ImageMagick keeps a TGA's rows in file
  # order and only notes the origin; this gives the picture as displayed.
  convert "$1[${2:-0}]" -auto-orient -depth 8 txt:- | python3 -c '
import re, sys
lines = sys.stdin.read().splitlines()
w, h = map(int, re.match(r"# ImageMagick pixel enumeration: (\d+),(\d+),", lines[0]).groups())
out = bytearray(w * h * 4)
for line in lines[1:]:
    m = re.match(r"(\d+),(\d+): \(([^)]*)\)", line)
    x, y = int(m.group(1)), int(m.group(2))
    v = [int(float(t)) for t in m.group(3).split(",")]
    if len(v) == 1: v = v * 3
    if len(v) == 2: v = [v[0]] * 3 + [v[1]]
    if len(v) == 3: v.append(255)
    out[(y * w + x) * 4:(y * w + x) * 4 + 4] = bytes(v[:4])
open(sys.argv[1], "wb").write(out)
' "${1%.*}.rgba"
}

# TGA: 24 and 32 bits, raw and run-length, bottom-left and top-left origin.
for bits in 24 32; do
  alpha=(-alpha on); [ "$bits" = 24 ] && alpha=(-alpha off)
  for comp in raw rle; do
    c=None; [ "$comp" = rle ] && c=RLE
    for orient in bl tl; do
      # A bottom-left file keeps the rows as given and only flags the origin,
      # so the rows are flipped first: every file shows the same picture.
      o=(-flip -orient BottomLeft); [ "$orient" = tl ] && o=(-orient TopLeft)
      f="$out/im_tga${bits}_${comp}_${orient}.tga"
      convert "$tmp/src.pam" "${alpha[@]}" -compress "$c" "${o[@]}" "$f"
      dump "$f"
    done
  done
done

# PSD: RGB raw and PackBits, RGB with alpha, grey, grey with alpha, bitmap mode;
# and a 16-bit file that the reader refuses.
convert "$tmp/src.pam" -alpha off -compress None "$out/im_psd_rgb_raw.psd"
convert "$tmp/src.pam" -alpha off -compress RLE "$out/im_psd_rgb_rle.psd"
convert "$tmp/src.pam" -compress RLE "$out/im_psd_rgba_rle.psd"
convert "$tmp/src.pam" -alpha off -colorspace gray -compress RLE "$out/im_psd_gray_rle.psd"
convert "$tmp/src.pam" -colorspace gray -compress None "$out/im_psd_graya_raw.psd"
convert "$tmp/src.pam" -alpha off -monochrome -depth 1 "$out/im_psd_bitmap.psd"
for f in rgb_raw rgb_rle rgba_rle gray_rle graya_raw bitmap; do dump "$out/im_psd_$f.psd"; done
# Photoshop mattes a transparent merged picture with white, and ImageMagick
# undoes that when it reads one, though its own writer stores it unmatted; its
# layer holds the picture as written.
dump "$out/im_psd_rgba_rle.psd" 1
convert "$tmp/src.pam" -depth 16 -compress RLE "$out/im_psd_rgb16.psd"

# ImageMagick's reading of third-party files from Pillow's test suite (GIMP,
# Photoshop and Image Alchemy files); the files themselves are not copied.
if [ -d "$pillow" ]; then
  readings="$here/third_party/images/pillow"
  for f in tga/common/200x32_rgb_bl_rle.tga tga/common/200x32_rgb_tl_raw.tga \
           tga/common/200x32_rgba_bl_raw.tga tga/common/200x32_rgba_tl_rle.tga hopper.psd rgba.psd five_channels.psd; do
    mkdir -p "$readings/$(dirname "$f")"
    cp "$pillow/$f" "$tmp/$(basename "$f")"
    dump "$tmp/$(basename "$f")"
    mv "$tmp/$(basename "${f%.*}").rgba" "$readings/${f%.*}.rgba"
  done
fi
echo "fixtures written to $out"
