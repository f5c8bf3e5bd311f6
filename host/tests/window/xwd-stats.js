// Prints pixel statistics of an X window dump (xwd format, TrueColor, 24/32 bits per pixel)
// as JSON: width, height, colors (distinct, up to 65536), background (share of #0B2A5B pixels).
// Usage: node xwd-stats.js <file.xwd>
"use strict";
const fs = require("node:fs");

const buf = fs.readFileSync(process.argv[2]);
const h = (i) => buf.readUInt32BE(i * 4);
const headerSize = h(0);
const width = h(4), height = h(5);
const byteOrder = h(7);
const bitsPerPixel = h(11), bytesPerLine = h(12);
const redMask = h(14), greenMask = h(15), blueMask = h(16);
const ncolors = h(19);
if (h(1) !== 7 || (bitsPerPixel !== 32 && bitsPerPixel !== 24)) {
  throw new Error("unsupported xwd dump: version " + h(1) + ", " + bitsPerPixel + " bits per pixel");
}
const shift = (m) => 31 - Math.clz32(m & -m);
const data = headerSize + ncolors * 12;
const bytes = bitsPerPixel / 8;
const colors = new Set();
let background = 0;
for (let y = 0; y < height; y++) {
  for (let x = 0; x < width; x++) {
    const o = data + y * bytesPerLine + x * bytes;
    let p = 0;
    for (let k = 0; k < bytes; k++) {
      p |= buf[o + k] << (8 * (byteOrder === 0 ? k : bytes - 1 - k));
    }
    p >>>= 0;
    const r = (p & redMask) >>> shift(redMask);
    const g = (p & greenMask) >>> shift(greenMask);
    const b = (p & blueMask) >>> shift(blueMask);
    if (r === 0x0b && g === 0x2a && b === 0x5b) background++;
    if (colors.size < 65536) colors.add((r << 16) | (g << 8) | b);
  }
}
console.log(JSON.stringify({ width, height, colors: colors.size, background: background / (width * height) }));
