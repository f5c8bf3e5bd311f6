#!/usr/bin/env node
"use strict";
// Writes small airport layout files for the tests into tests/fixtures/osm/: the tagged varint
// encoding (0 array, 1 zig-zag integer, 2 coordinate list of running differences, else float32),
// packed as raw DEFLATE. The airfield is made up here, laid east of ZSPD's runway 16L/34R; no
// outside data is used. Run: node tools/gen-osm-fixture.js
const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");

const OUT = path.join(__dirname, "../tests/fixtures/osm");
const REF = { lat: 31.1434, lon: 121.805 }; // ZSPD reference point
const M_PER_DEG = 111319.49;

function varint(n, out) {
  if (!(Number.isInteger(n) && n >= 0)) throw new Error("varint needs a whole number >= 0: " + n);
  while (n >= 128) {
    out.push((n % 128) | 0x80);
    n = Math.floor(n / 128);
  }
  out.push(n);
}
const zigzag = (v) => (v >= 0 ? 2 * v : -2 * v - 1);

// Values: Array -> tag 0; {int} -> tag 1; {coords: [[a, b], ...]} -> tag 2; {float} -> tag 3.
function encodeValue(v, out) {
  if (Array.isArray(v)) {
    out.push(0);
    varint(v.length, out);
    for (const x of v) encodeValue(x, out);
  } else if (v && v.coords) {
    out.push(2);
    varint(v.coords.length * 2, out);
    let pa = 0;
    let pb = 0;
    for (const [a, b] of v.coords) {
      varint(zigzag(a - pa), out);
      varint(zigzag(b - pb), out);
      pa = a;
      pb = b;
    }
  } else if (v && v.float !== undefined) {
    out.push(3);
    const b = Buffer.alloc(4);
    b.writeFloatLE(v.float, 0);
    out.push(...b);
  } else if (typeof v === "number" && Number.isInteger(v)) {
    out.push(1);
    varint(zigzag(v), out);
  } else {
    throw new Error("cannot encode " + JSON.stringify(v));
  }
  return out;
}
const encode = (v) => Uint8Array.from(encodeValue(v, []));

// Metres east and south of the reference point -> offsets in millionths of a degree.
function off(e, s) {
  const lat = -s / M_PER_DEG;
  const lon = e / (M_PER_DEG * Math.cos(REF.lat * Math.PI / 180));
  return [Math.round(lat * 1e6), Math.round(lon * 1e6)];
}
const ring = (pts) => ({ coords: pts.map(([e, s]) => off(e, s)) });
const rect = (e0, s0, e1, s1) => ring([[e0, s0], [e1, s0], [e1, s1], [e0, s1]]);

// The fixture airfield: a terminal beside an apron with stand lines and points, a jet bridge,
// a hangar, an office, a car park with a courtyard, two towers without heights, a taxiway across
// the runway and one with a bend.
function airfield(withTerminal) {
  const buildings = [
    [1, 20, rect(2300, -600, 2380, -540)],
    [7, 14, rect(2300, 400, 2340, 440)],
    [3, 12, rect(2300, 500, 2360, 560), [rect(2320, 520, 2340, 540)]],
  ];
  if (withTerminal) buildings.unshift([0, 25, rect(2100, -300, 2180, 300)]);
  return [
    buildings,
    // the apron's east edge runs 5 m off the terminal wall
    [[ring([[1880, -350], [2095, -350], [2095, -100], [2095, 100], [2095, 350], [1880, 350]]), [rect(1950, 300, 1970, 320)]]],
    [
      [23, ring([[1400, 0], [2000, 0]])],
      [{ float: 23 }, ring([[1900, -400], [1900, 400], [1950, 450]])],
    ],
    [ring([[2100, -190], [2084, -190]])],
    [[...off(2250, -400), 0], [...off(2250, 420), 0]],
    [
      ring([[2040, -200], [2082, -200]]), // line, jet bridge at its nose
      ring([[2082, 0], [2040, 0]]), // line given nose first
      ring([[2040, -180], [2082, -180]]), // 20 m from the first: dropped
      ring([[2070, 150]]), // point facing the wall
      ring([[2098, 250]]), // aircraft point 24 m from the wall: rejected
      ring([[2070, 420]]), // aircraft outside the apron: rejected
      ring([[1800, 0]]), // beside the runway: rejected
    ],
  ];
}

function main() {
  fs.mkdirSync(OUT, { recursive: true });
  const files = {
    "ZSPD.bin": zlib.deflateRawSync(encode(airfield(true))),
    "ZSPD-noterminal.bin": zlib.deflateRawSync(encode(airfield(false))),
  };
  // a cut-off stream: the inflated bytes end inside the top array
  files["ZSPD-broken.bin"] = zlib.deflateRawSync(encode(airfield(true)).slice(0, 40));
  for (const [name, data] of Object.entries(files)) {
    fs.writeFileSync(path.join(OUT, name), data);
    console.log(name + ": " + data.length + " bytes");
  }
}

if (require.main === module) main();

module.exports = { encode, encodeValue, varint, zigzag, off, airfield };
