#!/usr/bin/env node
/* gen-icons.js — draws the Volantis Pro product icon (our own design: a swept-wing airliner seen from
   above on the brand navy, with an orange climb-out swoosh) and writes the brand assets:
     web/assets/brand/volantis-pro-icon.svg, favicon.ico (one 32×32 PNG inside), favicon-32.png,
     volantis_app_icon_192.png, volantis_app_icon_180.png, manifest.webmanifest.
   Pure Node: shapes are polygons, rasterised with exact horizontal and 16-row vertical coverage,
   PNG written with zlib. Output is deterministic.
   Usage: node tools/gen-icons.js [--check] [--out DIR]
     --check  write nothing; exit 1 when a file in DIR differs from what would be written
              (PNG images compare by header and pixels, so another zlib build does not count). */
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");

const DEFAULT_OUT = path.join(__dirname, "..", "web", "assets", "brand");

const NAVY = [0x0b, 0x2a, 0x5b];
const NAVY_LIGHT = [0x16, 0x44, 0x8a];
const ORANGE = [0xff, 0x8a, 0x3d];
const WHITE = [0xf4, 0xf8, 0xfc];

/* ---------- geometry (unit square, y down) ---------- */

function roundedRect(x0, y0, x1, y1, r, segs) {
  const pts = [];
  const corners = [
    [x1 - r, y0 + r, -90], [x1 - r, y1 - r, 0], [x0 + r, y1 - r, 90], [x0 + r, y0 + r, 180],
  ];
  for (const [cx, cy, a0] of corners) {
    for (let i = 0; i <= segs; i++) {
      const a = ((a0 + (90 * i) / segs) * Math.PI) / 180;
      pts.push([cx + r * Math.cos(a), cy + r * Math.sin(a)]);
    }
  }
  return pts;
}

function circle(cx, cy, r, segs) {
  const pts = [];
  for (let i = 0; i < segs; i++) {
    const a = (2 * Math.PI * i) / segs;
    pts.push([cx + r * Math.cos(a), cy + r * Math.sin(a)]);
  }
  return pts;
}

// Arc that swells from a point to full width and back to a point.
function swoosh(segs) {
  const a0 = 92, a1 = 222, r = 0.385, w = 0.06;
  const outer = [], inner = [];
  for (let i = 0; i <= segs; i++) {
    const t = i / segs;
    const a = ((a0 + (a1 - a0) * t) * Math.PI) / 180;
    const half = (w / 2) * Math.pow(Math.sin(Math.PI * t), 0.7);
    outer.push([0.5 + (r + half) * Math.cos(a), 0.5 + (r + half) * Math.sin(a)]);
    inner.push([0.5 + (r - half) * Math.cos(a), 0.5 + (r - half) * Math.sin(a)]);
  }
  return outer.concat(inner.reverse());
}

// Airliner from above, nose along −y; right half listed, left half mirrored.
const PLANE_HALF = [
  [0.0, -0.43], [0.022, -0.405], [0.04, -0.35], [0.045, -0.11],
  [0.39, 0.095], [0.395, 0.135], [0.045, 0.05],
  [0.038, 0.27], [0.165, 0.345], [0.165, 0.385], [0.03, 0.36], [0.0, 0.42],
];

function airliner(cx, cy, scale, rotDeg) {
  const half = PLANE_HALF;
  const outline = half.concat(half.slice(1, -1).reverse().map(([x, y]) => [-x, y]));
  const a = (rotDeg * Math.PI) / 180, c = Math.cos(a), s = Math.sin(a);
  return outline.map(([x, y]) => [cx + scale * (x * c - y * s), cy + scale * (x * s + y * c)]);
}

/** The icon as a list of filled shapes, back to front. `fullBleed` fills the whole square. */
function iconShapes(fullBleed) {
  const shapes = [];
  shapes.push({ color: NAVY, pts: fullBleed ? [[0, 0], [1, 0], [1, 1], [0, 1]] : roundedRect(0, 0, 1, 1, 0.22, 24) });
  shapes.push({ color: NAVY_LIGHT, alpha: 0.55, pts: circle(0.5, 0.5, 0.36, 96) });
  shapes.push({ color: ORANGE, pts: swoosh(64) });
  shapes.push({ color: WHITE, pts: airliner(0.52, 0.48, 0.78, 45) });
  return shapes;
}

/* ---------- rasteriser ---------- */

const SUBROWS = 16;

/** Coverage (0..1) of a polygon per pixel, non-zero winding, size × size pixels. */
function coverage(pts, size) {
  const cov = new Float64Array(size * size);
  const P = pts.map(([x, y]) => [x * size, y * size]);
  const n = P.length;
  for (let row = 0; row < size; row++) {
    for (let s = 0; s < SUBROWS; s++) {
      const y = row + (s + 0.5) / SUBROWS;
      const xs = [];
      for (let i = 0; i < n; i++) {
        const [x0, y0] = P[i];
        const [x1, y1] = P[(i + 1) % n];
        if (y0 === y1) continue;
        const up = y0 < y1;
        const ya = up ? y0 : y1, yb = up ? y1 : y0;
        if (y < ya || y >= yb) continue;
        xs.push({ x: x0 + ((y - y0) * (x1 - x0)) / (y1 - y0), w: up ? 1 : -1 });
      }
      if (xs.length < 2) continue;
      xs.sort((a, b) => a.x - b.x);
      let wind = 0;
      for (let k = 0; k < xs.length - 1; k++) {
        wind += xs[k].w;
        if (wind === 0) continue;
        const a = Math.max(0, xs[k].x), b = Math.min(size, xs[k + 1].x);
        if (b <= a) continue;
        const base = row * size;
        for (let px = Math.floor(a); px < b && px < size; px++) {
          const overlap = Math.min(b, px + 1) - Math.max(a, px);
          if (overlap > 0) cov[base + px] += overlap / SUBROWS;
        }
      }
    }
  }
  return cov;
}

/** RGBA bytes of the shapes at size × size, composited back to front ("over", straight alpha). */
function rasterise(shapes, size) {
  const r = new Float64Array(size * size), g = new Float64Array(size * size);
  const b = new Float64Array(size * size), a = new Float64Array(size * size);
  for (const shape of shapes) {
    const cov = coverage(shape.pts, size);
    const alpha = shape.alpha === undefined ? 1 : shape.alpha;
    const [sr, sg, sb] = shape.color;
    for (let i = 0; i < cov.length; i++) {
      const c = Math.min(1, cov[i]) * alpha;
      if (c <= 0) continue;
      const da = a[i] * (1 - c);
      const oa = c + da;
      r[i] = (sr * c + r[i] * da) / oa;
      g[i] = (sg * c + g[i] * da) / oa;
      b[i] = (sb * c + b[i] * da) / oa;
      a[i] = oa;
    }
  }
  const out = Buffer.alloc(size * size * 4);
  for (let i = 0; i < size * size; i++) {
    out[i * 4] = Math.round(r[i]);
    out[i * 4 + 1] = Math.round(g[i]);
    out[i * 4 + 2] = Math.round(b[i]);
    out[i * 4 + 3] = Math.round(a[i] * 255);
  }
  return out;
}

/* ---------- PNG and ICO ---------- */

const CRC_TABLE = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();

function crc32(buf) {
  let c = 0xffffffff;
  for (let i = 0; i < buf.length; i++) c = CRC_TABLE[(c ^ buf[i]) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const len = Buffer.alloc(4);
  len.writeUInt32BE(data.length);
  const td = Buffer.concat([Buffer.from(type, "ascii"), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(td));
  return Buffer.concat([len, td, crc]);
}

const PNG_SIG = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

function encodePNG(rgba, width, height) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8; // bit depth
  ihdr[9] = 6; // RGBA
  const stride = width * 4;
  const raw = Buffer.alloc((stride + 1) * height);
  for (let y = 0; y < height; y++) {
    raw[y * (stride + 1)] = 0; // filter: none
    rgba.copy(raw, y * (stride + 1) + 1, y * stride, (y + 1) * stride);
  }
  const idat = zlib.deflateSync(raw, { level: 9 });
  return Buffer.concat([PNG_SIG, chunk("IHDR", ihdr), chunk("IDAT", idat), chunk("IEND", Buffer.alloc(0))]);
}

/** Parses an RGBA, filter-0 PNG as written above: { width, height, rgba }; throws when malformed. */
function decodePNG(buf) {
  if (buf.length < 8 || !buf.subarray(0, 8).equals(PNG_SIG)) throw new Error("not a PNG");
  let off = 8, ihdr = null;
  const idat = [];
  let ended = false;
  while (off + 12 <= buf.length) {
    const len = buf.readUInt32BE(off);
    const type = buf.toString("ascii", off + 4, off + 8);
    if (off + 12 + len > buf.length) throw new Error("truncated chunk " + type);
    const data = buf.subarray(off + 8, off + 8 + len);
    if (crc32(buf.subarray(off + 4, off + 8 + len)) !== buf.readUInt32BE(off + 8 + len)) throw new Error("bad CRC in " + type);
    if (type === "IHDR") ihdr = data;
    else if (type === "IDAT") idat.push(data);
    else if (type === "IEND") { ended = true; break; }
    off += 12 + len;
  }
  if (!ihdr || !ended) throw new Error("missing IHDR or IEND");
  const width = ihdr.readUInt32BE(0), height = ihdr.readUInt32BE(4);
  if (ihdr[8] !== 8 || ihdr[9] !== 6 || ihdr[12] !== 0) throw new Error("unsupported PNG format");
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * 4;
  if (raw.length !== (stride + 1) * height) throw new Error("bad image data length");
  const rgba = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    if (raw[y * (stride + 1)] !== 0) throw new Error("unsupported filter");
    raw.copy(rgba, y * stride, y * (stride + 1) + 1, (y + 1) * (stride + 1));
  }
  return { width, height, rgba };
}

/** ICO container with one PNG image (allowed since Windows Vista, read by every browser). */
function encodeICO(png, size) {
  const head = Buffer.alloc(6 + 16);
  head.writeUInt16LE(0, 0); // reserved
  head.writeUInt16LE(1, 2); // type: icon
  head.writeUInt16LE(1, 4); // one image
  head[6] = size >= 256 ? 0 : size;
  head[7] = size >= 256 ? 0 : size;
  head[8] = 0; // no palette
  head[9] = 0;
  head.writeUInt16LE(1, 10); // planes
  head.writeUInt16LE(32, 12); // bits per pixel
  head.writeUInt32LE(png.length, 14);
  head.writeUInt32LE(22, 18); // offset of the image
  return Buffer.concat([head, png]);
}

/* ---------- SVG and manifest ---------- */

function svgPath(pts) {
  const f = (v) => String(Math.round(v * 512 * 100) / 100);
  return "M" + pts.map(([x, y]) => f(x) + " " + f(y)).join(" L") + " Z";
}

function hex([r, g, b]) {
  return "#" + [r, g, b].map((v) => v.toString(16).padStart(2, "0")).join("");
}

function iconSVG() {
  const shapes = iconShapes(false);
  const lines = [
    '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512" width="512" height="512">',
    "  <title>Volantis Pro</title>",
    '  <rect width="512" height="512" rx="112.64" fill="' + hex(NAVY) + '"/>',
  ];
  for (const s of shapes.slice(1)) {
    const op = s.alpha === undefined ? "" : ' fill-opacity="' + s.alpha + '"';
    lines.push('  <path d="' + svgPath(s.pts) + '" fill="' + hex(s.color) + '"' + op + "/>");
  }
  lines.push("</svg>", "");
  return lines.join("\n");
}

function manifest() {
  const m = {
    name: "Volantis Pro",
    short_name: "Volantis Pro",
    start_url: "../../index.html",
    scope: "../../",
    display: "fullscreen",
    orientation: "landscape",
    background_color: "#0b2a5b",
    theme_color: "#0b2a5b",
    lang: "zh-CN",
    icons: [{ src: "volantis_app_icon_192.png", sizes: "192x192", type: "image/png" }],
  };
  return JSON.stringify(m, null, 2) + "\n";
}

/* ---------- outputs ---------- */

function pngIcon(size, fullBleed) {
  return encodePNG(rasterise(iconShapes(fullBleed), size), size, size);
}

/** Every brand file: name → { data, kind } with kind "png", "ico" or "text". */
function buildAll() {
  const png32 = pngIcon(32, false);
  return {
    "volantis-pro-icon.svg": { data: Buffer.from(iconSVG(), "utf8"), kind: "text" },
    "favicon.ico": { data: encodeICO(png32, 32), kind: "ico" },
    "favicon-32.png": { data: png32, kind: "png" },
    "volantis_app_icon_192.png": { data: pngIcon(192, false), kind: "png" },
    // The touch icon is opaque to the edges: the system rounds its corners itself.
    "volantis_app_icon_180.png": { data: pngIcon(180, true), kind: "png" },
    "manifest.webmanifest": { data: Buffer.from(manifest(), "utf8"), kind: "text" },
  };
}

function samePNG(a, b) {
  try {
    const x = decodePNG(a), y = decodePNG(b);
    return x.width === y.width && x.height === y.height && x.rgba.equals(y.rgba);
  } catch (e) {
    return false;
  }
}

/** Whether the committed bytes hold what would be written. */
function sameContent(kind, expected, actual) {
  if (expected.equals(actual)) return true;
  if (kind === "png") return samePNG(expected, actual);
  if (kind === "ico") {
    return actual.length > 22 && expected.subarray(0, 14).equals(actual.subarray(0, 14)) &&
      actual.readUInt32LE(18) === 22 && actual.readUInt32LE(14) === actual.length - 22 &&
      samePNG(expected.subarray(22), actual.subarray(22));
  }
  return false;
}

/** Files in dir that are missing or differ; empty when all match. */
function check(dir, files) {
  const bad = [];
  for (const [name, f] of Object.entries(files || buildAll())) {
    let actual;
    try { actual = fs.readFileSync(path.join(dir, name)); } catch (e) { bad.push(name + " (missing)"); continue; }
    if (!sameContent(f.kind, f.data, actual)) bad.push(name);
  }
  return bad;
}

function main(argv) {
  let out = DEFAULT_OUT, checkOnly = false;
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === "--check") checkOnly = true;
    else if (argv[i] === "--out" && i + 1 < argv.length) out = path.resolve(argv[++i]);
    else { process.stderr.write("usage: gen-icons.js [--check] [--out DIR]\n"); return 2; }
  }
  const files = buildAll();
  if (checkOnly) {
    const bad = check(out, files);
    if (bad.length) {
      process.stderr.write("gen-icons: out of date in " + out + ": " + bad.join(", ") + "\n");
      return 1;
    }
    process.stdout.write("gen-icons: " + Object.keys(files).length + " files up to date\n");
    return 0;
  }
  fs.mkdirSync(out, { recursive: true });
  for (const [name, f] of Object.entries(files)) fs.writeFileSync(path.join(out, name), f.data);
  process.stdout.write("gen-icons: wrote " + Object.keys(files).length + " files to " + out + "\n");
  return 0;
}

module.exports = { coverage, rasterise, encodePNG, decodePNG, encodeICO, crc32, iconShapes, iconSVG, manifest, buildAll, check };

if (require.main === module) process.exitCode = main(process.argv.slice(2));
