// Small files the page tests open, made here so every test shows what it feeds the page, and a PNG
// reader for the page's screenshots (8-bit RGB or RGBA, not interlaced: what Chromium writes).
import { inflateSync } from "node:zlib";

// An uncompressed 24-bit TGA sculpt map, top row first; point(u, v) gives x, y, z from 0 to 1.
export function sculptTga(width, height, point) {
  const header = Buffer.alloc(18);
  header[2] = 2; // true colour
  header.writeUInt16LE(width, 12);
  header.writeUInt16LE(height, 14);
  header[16] = 24;
  header[17] = 0x20; // top-left origin
  const pixels = Buffer.alloc(width * height * 3);
  for (let row = 0; row < height; row++) {
    for (let column = 0; column < width; column++) {
      const [x, y, z] = point(column / (width - 1), row / (height - 1));
      const at = (row * width + column) * 3;
      pixels[at] = Math.round(z * 255);
      pixels[at + 1] = Math.round(y * 255);
      pixels[at + 2] = Math.round(x * 255);
    }
  }
  return Buffer.concat([header, pixels]);
}

// A narrow upright tube: a cylinder of radius 0.1 through the whole height of the map's range.
export function tallTubeTga() {
  return sculptTga(64, 64, (u, v) => [0.5 + 0.1 * Math.cos(2 * Math.PI * u), 0.5 + 0.1 * Math.sin(2 * Math.PI * u), 1 - v]);
}

// A ball the size of the map's range.
export function ballTga() {
  return sculptTga(64, 64, (u, v) => {
    const a = 2 * Math.PI * u;
    const b = Math.PI * v;
    return [0.5 + 0.5 * Math.sin(b) * Math.cos(a), 0.5 + 0.5 * Math.sin(b) * Math.sin(a), 0.5 + 0.5 * Math.cos(b)];
  });
}

// A ring: a torus of tube radius 0.15 around a circle of radius 0.3, u around the ring, v around the tube.
export function torusPoint(u, v) {
  const ring = 0.3 + 0.15 * Math.cos(2 * Math.PI * v);
  return [0.5 + ring * Math.cos(2 * Math.PI * u), 0.5 + ring * Math.sin(2 * Math.PI * u), 0.5 + 0.15 * Math.sin(2 * Math.PI * v)];
}

// A 64 x 64 24-bit BMP texture: four coloured quarters with a white grid, so orientation shows.
export function quartersBmp() {
  const size = 64;
  const header = Buffer.alloc(54);
  header.write("BM", 0);
  header.writeUInt32LE(54 + size * size * 3, 2);
  header.writeUInt32LE(54, 10);
  header.writeUInt32LE(40, 14);
  header.writeInt32LE(size, 18);
  header.writeInt32LE(size, 22);
  header.writeUInt16LE(1, 26);
  header.writeUInt16LE(24, 28);
  const pixels = Buffer.alloc(size * size * 3);
  const quarters = [[220, 60, 50], [60, 170, 60], [50, 90, 220], [230, 200, 40]];
  for (let row = 0; row < size; row++) {
    for (let column = 0; column < size; column++) {
      const grid = row % 8 === 0 || column % 8 === 0;
      const [r, g, b] = grid ? [255, 255, 255] : quarters[(row < size / 2 ? 0 : 2) + (column < size / 2 ? 0 : 1)];
      const at = (row * size + column) * 3;
      pixels[at] = b;
      pixels[at + 1] = g;
      pixels[at + 2] = r;
    }
  }
  return Buffer.concat([header, pixels]);
}

export function decodePng(png) {
  const bytes = Buffer.from(png);
  let at = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString("latin1", at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error("only 8-bit, non-interlaced PNG");
      channels = { 2: 3, 6: 4 }[body[9]];
      if (!channels) throw new Error(`PNG colour type ${body[9]} is not read here`);
    } else if (type === "IDAT") {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const left = i >= channels ? line[i - channels] : 0;
      const up = previous[i];
      const upLeft = i >= channels ? previous[i - channels] : 0;
      const predictor = [0, left, up, (left + up) >> 1, paeth(left, up, upLeft)][filter];
      line[i] = (line[i] + predictor) & 0xff;
    }
    for (let x = 0; x < width; x++) {
      for (let c = 0; c < 4; c++) pixels[(y * width + x) * 4 + c] = c < channels ? line[x * channels + c] : 255;
    }
    previous = line;
  }
  return { width, height, pixels };
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// An export file without the lines that carry the time of the export or the program that made it.
export function withoutStamp(name, bytes) {
  if (!name.endsWith(".dae")) return Buffer.from(bytes);
  return Buffer.from(
    Buffer.from(bytes)
      .toString("latin1")
      .replace(/<(created|modified)>[^<]*<\/\1>/g, "")
      .replace(/<authoring_tool>[^<]*<\/authoring_tool>/g, ""),
    "latin1",
  );
}
