// Looks at an X window dump of the simulator (xwd, TrueColor, 24/32 bits per pixel).
//   node menu-probe.js <file.xwd>            JSON: width, height, start (the bounding box of the
//                                            menu's blue start button in the footer band, or null),
//                                            bar (a hash of the bottom 28 rows: the status bar)
//   node menu-probe.js <file.xwd> <out.png>  also writes the dump as a PNG
"use strict";
const fs = require("node:fs");
const zlib = require("node:zlib");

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
const rgb = Buffer.alloc(width * height * 3);
for (let y = 0; y < height; y++) {
  for (let x = 0; x < width; x++) {
    const o = data + y * bytesPerLine + x * bytes;
    let p = 0;
    for (let k = 0; k < bytes; k++) p |= buf[o + k] << (8 * (byteOrder === 0 ? k : bytes - 1 - k));
    p >>>= 0;
    const i = (y * width + x) * 3;
    rgb[i] = (p & redMask) >>> shift(redMask);
    rgb[i + 1] = (p & greenMask) >>> shift(greenMask);
    rgb[i + 2] = (p & blueMask) >>> shift(blueMask);
  }
}

// The primary button is a vertical gradient from #2ea3f2 to #1b6aa6: strongly blue, little red.
// It sits at the right end of the footer, the window's lowest band (the sliders above it are
// blue too, so the search stays in the band).
let box = null;
let count = 0;
for (let y = Math.floor(height * 0.87); y < height; y++) {
  for (let x = Math.floor(width * 0.65); x < width; x++) {
    const i = (y * width + x) * 3;
    const r = rgb[i], g = rgb[i + 1], b = rgb[i + 2];
    if (b >= 150 && r <= 70 && g >= 95 && g <= 175 && b - r >= 110) {
      count++;
      if (!box) box = { x0: x, x1: x, y0: y, y1: y };
      box.x0 = Math.min(box.x0, x);
      box.x1 = Math.max(box.x1, x);
      box.y0 = Math.min(box.y0, y);
      box.y1 = Math.max(box.y1, y);
    }
  }
}
const start = box && count >= 400 && box.x1 - box.x0 < 0.25 * width ? box : null;
const bar = require("node:crypto").createHash("sha1").update(rgb.subarray((height - 28) * width * 3)).digest("hex").slice(0, 12);

if (process.argv[3]) {
  const raw = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; y++) rgb.copy(raw, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (b) => {
    let c = 0xffffffff;
    for (const v of b) c = crcTable[(c ^ v) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, body) => {
    const len = Buffer.alloc(4);
    len.writeUInt32BE(body.length);
    const tb = Buffer.concat([Buffer.from(type, "ascii"), body]);
    const c = Buffer.alloc(4);
    c.writeUInt32BE(crc(tb));
    return Buffer.concat([len, tb, c]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8;
  ihdr[9] = 2;
  fs.writeFileSync(
    process.argv[3],
    Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk("IHDR", ihdr), chunk("IDAT", zlib.deflateSync(raw)), chunk("IEND", Buffer.alloc(0))]),
  );
}
console.log(JSON.stringify({ width, height, start, bar }));
