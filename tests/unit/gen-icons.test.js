"use strict";
// Brand icons: the rasteriser, the PNG/ICO encoders and the --check of the committed files.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");
const { execFileSync, spawnSync } = require("node:child_process");

const ROOT = path.join(__dirname, "../..");
const TOOL = path.join(ROOT, "tools/gen-icons.js");
const BRAND = path.join(ROOT, "web/assets/brand");
const G = require(TOOL);

test("coverage is exact for pixel-aligned and half-covered pixels, and follows non-zero winding", () => {
  const size = 4;
  // Square from x 1 to 2.5, y 1 to 3 (in pixels).
  const sq = [[1, 1], [2.5, 1], [2.5, 3], [1, 3]].map(([x, y]) => [x / size, y / size]);
  const c = G.coverage(sq, size);
  const at = (x, y) => c[y * size + x];
  assert.equal(at(1, 1), 1);
  assert.equal(at(2, 2), 0.5);
  assert.equal(at(0, 1), 0);
  assert.equal(at(1, 0), 0);
  assert.equal(at(3, 1), 0);
  // Same square listed in the opposite direction covers the same pixels.
  assert.deepEqual(Array.from(G.coverage(sq.slice().reverse(), size)), Array.from(c));
  // A diagonal half-plane triangle over one pixel covers about half of it.
  const tri = G.coverage([[0, 0], [1, 0], [0, 1]], 1);
  assert.ok(Math.abs(tri[0] - 0.5) < 0.01, String(tri[0]));
});

test("PNG encoder writes valid chunks and the pixels round-trip", () => {
  const rgba = Buffer.alloc(3 * 2 * 4);
  for (let i = 0; i < rgba.length; i++) rgba[i] = (i * 37) & 255;
  const png = G.encodePNG(rgba, 3, 2);
  const img = G.decodePNG(png);
  assert.equal(img.width, 3);
  assert.equal(img.height, 2);
  assert.ok(img.rgba.equals(rgba));
  // Chunk CRCs are checked: one flipped byte in the pixel data is noticed.
  const bad = Buffer.from(png);
  bad[45] ^= 0xff;
  assert.throws(() => G.decodePNG(bad), /CRC|data|inflat|incorrect|invalid/i);
  // The known CRC-32 check value.
  assert.equal(G.crc32(Buffer.from("123456789")), 0xcbf43926);
});

test("the written icons have the documented sizes, shapes and manifest fields", () => {
  const files = G.buildAll();
  const px = (img, x, y) => Array.from(img.rgba.subarray((y * img.width + x) * 4, (y * img.width + x) * 4 + 4));

  const i192 = G.decodePNG(files["volantis_app_icon_192.png"].data);
  assert.equal(i192.width, 192);
  assert.deepEqual(px(i192, 0, 0), [0, 0, 0, 0], "rounded corner is transparent");
  assert.deepEqual(px(i192, 96, 3), [0x0b, 0x2a, 0x5b, 255], "edge is brand navy");
  const centre = px(i192, 100, 92);
  assert.ok(centre[0] > 230 && centre[3] === 255, "aircraft is white at the centre: " + centre);
  // Some orange of the swoosh exists.
  let orange = 0;
  for (let i = 0; i < i192.rgba.length; i += 4) {
    if (i192.rgba[i] === 0xff && i192.rgba[i + 1] === 0x8a && i192.rgba[i + 2] === 0x3d) orange++;
  }
  assert.ok(orange > 200, "orange pixels: " + orange);

  const i180 = G.decodePNG(files["volantis_app_icon_180.png"].data);
  assert.equal(i180.width, 180);
  assert.deepEqual(px(i180, 0, 0), [0x0b, 0x2a, 0x5b, 255], "touch icon is opaque to the corner");

  const ico = files["favicon.ico"].data;
  assert.equal(ico.readUInt16LE(2), 1);
  assert.equal(ico.readUInt16LE(4), 1);
  assert.equal(ico[6], 32);
  assert.equal(ico.readUInt32LE(14), ico.length - 22);
  assert.equal(ico.readUInt32LE(18), 22);
  assert.ok(ico.subarray(22).equals(files["favicon-32.png"].data));
  assert.equal(G.decodePNG(ico.subarray(22)).width, 32);

  const m = JSON.parse(files["manifest.webmanifest"].data.toString("utf8"));
  assert.deepEqual(m, {
    name: "Volantis Pro", short_name: "Volantis Pro", start_url: "../../index.html", scope: "../../",
    display: "fullscreen", orientation: "landscape", background_color: "#0b2a5b", theme_color: "#0b2a5b",
    lang: "zh-CN", icons: [{ src: "volantis_app_icon_192.png", sizes: "192x192", type: "image/png" }],
  });
  const svg = files["volantis-pro-icon.svg"].data.toString("utf8");
  assert.match(svg, /^<svg xmlns="http:\/\/www\.w3\.org\/2000\/svg" viewBox="0 0 512 512"/);
  assert.match(svg, /fill="#0b2a5b"/);
  assert.match(svg, /fill="#ff8a3d"/);
});

test("output is deterministic", () => {
  const a = G.buildAll(), b = G.buildAll();
  for (const name of Object.keys(a)) assert.ok(a[name].data.equals(b[name].data), name);
});

test("--check passes for the committed files and fails for a changed, missing or re-encoded one", () => {
  const out = execFileSync(process.execPath, [TOOL, "--check"], { encoding: "utf8" });
  assert.match(out, /up to date/);

  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), "vl-icons-"));
  try {
    for (const f of fs.readdirSync(BRAND)) fs.copyFileSync(path.join(BRAND, f), path.join(tmp, f));
    const run = () => spawnSync(process.execPath, [TOOL, "--check", "--out", tmp], { encoding: "utf8" });
    assert.equal(run().status, 0);

    // Same pixels compressed differently (another zlib build) still count as up to date.
    const p = path.join(tmp, "favicon-32.png");
    const img = G.decodePNG(fs.readFileSync(p));
    const raw = Buffer.alloc((img.width * 4 + 1) * img.height);
    for (let y = 0; y < img.height; y++) img.rgba.copy(raw, y * (img.width * 4 + 1) + 1, y * img.width * 4, (y + 1) * img.width * 4);
    const reenc = Buffer.from(G.encodePNG(img.rgba, img.width, img.height));
    const other = zlib.deflateSync(raw, { level: 1 });
    const rebuilt = rebuildWithIdat(reenc, other);
    assert.ok(!rebuilt.equals(fs.readFileSync(p)));
    fs.writeFileSync(p, rebuilt);
    assert.equal(run().status, 0);

    // One changed pixel fails.
    const changed = Buffer.from(img.rgba);
    changed[0] ^= 1;
    fs.writeFileSync(p, G.encodePNG(changed, img.width, img.height));
    const r1 = run();
    assert.equal(r1.status, 1);
    assert.match(r1.stderr, /favicon-32\.png/);

    fs.copyFileSync(path.join(BRAND, "favicon-32.png"), p);
    fs.appendFileSync(path.join(tmp, "manifest.webmanifest"), " ");
    fs.rmSync(path.join(tmp, "favicon.ico"));
    const r2 = run();
    assert.equal(r2.status, 1);
    assert.match(r2.stderr, /manifest\.webmanifest/);
    assert.match(r2.stderr, /favicon\.ico \(missing\)/);
  } finally {
    fs.rmSync(tmp, { recursive: true, force: true });
  }
});

/** The PNG with its IDAT chunk replaced by one holding `idat`. */
function rebuildWithIdat(png, idat) {
  const sig = png.subarray(0, 8);
  const ihdrEnd = 8 + 12 + png.readUInt32BE(8);
  const chunk = (type, data) => {
    const len = Buffer.alloc(4); len.writeUInt32BE(data.length);
    const td = Buffer.concat([Buffer.from(type), data]);
    const crc = Buffer.alloc(4); crc.writeUInt32BE(G.crc32(td));
    return Buffer.concat([len, td, crc]);
  };
  return Buffer.concat([sig, png.subarray(8, ihdrEnd), chunk("IDAT", idat), chunk("IEND", Buffer.alloc(0))]);
}
