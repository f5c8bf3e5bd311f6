#!/usr/bin/env node
"use strict";
// Writes a small mesh-asset fixture in the compiled-in record format from the procedural A320neo
// (low quality): the fuselage as the textured body, the fin and a cockpit pane as extras, two fan
// discs, three gear legs with wheels, and a texture record (greyscale base and region mask, PNG).
// A second script registers the A320ceo as a shallow copy of the A320neo record, as the shipped
// scripts do, so tests can show that a shared record is scaled once.
//
//   node tools/gen-mesh-fixture.js [outdir]      (default tests/fixtures/models)
const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");
const { loadPage } = require("../tests/unit/helpers/load-fs");

const OUT = path.resolve(process.argv[2] || path.join(__dirname, "../tests/fixtures/models"));
const TYRE = 0x1d1e20;
const STRUT = 0xb9bdc3;

const page = loadPage({ scripts: ["vendor/three.min.js", "js/utils.js", "js/config.js", "js/pro-liveries.js", "js/aircraft3d.js"] });
const { FS } = page;
const THREE = page.window.THREE;

const b64 = (typedArray) => Buffer.from(typedArray.buffer, typedArray.byteOffset, typedArray.byteLength).toString("base64");

// Packed mesh of a geometry, transformed by matrix (model or part-local axes).
function pack(geometry, matrix, withUv) {
  const g = geometry.clone();
  if (matrix) g.applyMatrix4(matrix);
  if (!g.index) {
    const idx = [];
    for (let i = 0; i < g.attributes.position.count; i++) idx.push(i);
    g.setIndex(idx);
  }
  g.computeVertexNormals();
  const n = g.attributes.position.count;
  if (n > 65536) throw new Error("mesh too large for 16-bit indices: " + n);
  const pos = new Float32Array(g.attributes.position.array);
  const nrm = new Int8Array(n * 3);
  const na = g.attributes.normal.array;
  for (let i = 0; i < n * 3; i++) nrm[i] = Math.max(-127, Math.min(127, Math.round(na[i] * 127)));
  const idx = new Uint16Array(g.index.array);
  const uv = withUv && g.attributes.uv ? new Float32Array(g.attributes.uv.array) : null;
  return { pos: b64(pos), nrm: b64(nrm), uv: uv ? b64(uv) : "", idx: b64(idx), vcount: n, icount: idx.length };
}

// Minimal PNG encoder (8-bit RGB).
function crc32(buf) {
  let c, crc = 0xffffffff;
  for (let n = 0; n < buf.length; n++) {
    c = (crc ^ buf[n]) & 0xff;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    crc = (crc >>> 8) ^ c;
  }
  return (crc ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const len = Buffer.alloc(4);
  len.writeUInt32BE(data.length);
  const td = Buffer.concat([Buffer.from(type, "ascii"), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(td));
  return Buffer.concat([len, td, crc]);
}
function png(w, h, rgbAt) {
  const raw = Buffer.alloc((w * 3 + 1) * h);
  for (let y = 0; y < h; y++) {
    raw[y * (w * 3 + 1)] = 0;
    for (let x = 0; x < w; x++) {
      const [r, g, b] = rgbAt(x, y);
      const o = y * (w * 3 + 1) + 1 + x * 3;
      raw[o] = r;
      raw[o + 1] = g;
      raw[o + 2] = b;
    }
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(w, 0);
  ihdr.writeUInt32BE(h, 4);
  ihdr[8] = 8;
  ihdr[9] = 2;
  const file = Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk("IHDR", ihdr), chunk("IDAT", zlib.deflateSync(raw, { level: 9 })), chunk("IEND", Buffer.alloc(0))]);
  return "data:image/png;base64," + file.toString("base64");
}

// Mask regions, in the body's texture coordinates (u nose to tail, v round from the top).
const MASK = {
  tail: (u, v) => u > 0.82 && v < 0.24,
  stripe: (u, v) => Math.abs(v - 0.245) < 0.02 || Math.abs(v - 0.755) < 0.02,
  belly: (u, v) => v > 0.42 && v < 0.58,
};

function build() {
  const m = FS.Aircraft3D.create("A320neo", { quality: "low", procedural: true });
  m.group.updateMatrixWorld(true);
  const inModel = (o) => o.matrixWorld.clone();
  const fus = m.parts.fuselage;
  const body = pack(fus.geometry, inModel(fus), true);
  const fin = m.parts.fin;
  const pane = m.parts.cockpitGlass.children[0];
  const extras = [
    { mesh: pack(fin.geometry, inModel(fin), false), color: 0x2a4a7a, metalness: 0.3, roughness: 0.4, doubleSide: false },
    { mesh: pack(pane.geometry, inModel(pane), false), color: 0x101418, metalness: 0.1, roughness: 0.05, doubleSide: true, opacity: 0.6 },
  ];
  const fans = ["fanL", "fanR"].map((n, i) => {
    const p = new THREE.Vector3().setFromMatrixPosition(m.parts[n].matrixWorld);
    return { side: i === 0 ? -1 : 1, pivot: [p.x, p.y, p.z], radius: 0.8, mesh: pack(new THREE.CircleGeometry(0.8, 16), null, false), color: 0x30353c };
  });
  const g = m.dims.gear;
  const leg = (which, side) => {
    const L = which === "nose" ? g.nose : g.main;
    const pivot = [which === "nose" ? 0 : side * L.x, L.y, L.z];
    const sl = L.strutLen;
    const strut = new THREE.CylinderGeometry(0.09, 0.09, sl, 8);
    strut.translate(0, -sl / 2, 0);
    const tyre = new THREE.CylinderGeometry(L.wheelR, L.wheelR, L.wheelW, 12);
    tyre.rotateZ(Math.PI / 2);
    const wheelY = L.y - sl;
    return {
      pivot,
      parts: [{ mesh: pack(strut, null, false), color: STRUT, metalness: 0.7, roughness: 0.4 }],
      wheels: [{ pivot: [pivot[0], wheelY, pivot[2]], parts: [{ mesh: pack(tyre, null, false), color: TYRE, metalness: 0.05, roughness: 0.9 }] }],
      wheelBottom: wheelY - L.wheelR,
      links: [],
      doors: [],
    };
  };
  let triangles = body.icount / 3;
  for (const e of extras) triangles += e.mesh.icount / 3;
  for (const f of fans) triangles += f.mesh.icount / 3;
  const gear = { clip: { nose: -1.7, main: -1.6 }, nose: leg("nose", 0), mainL: leg("main", -1), mainR: leg("main", 1) };
  for (const l of [gear.nose, gear.mainL, gear.mainR]) triangles += (l.parts[0].mesh.icount + l.wheels[0].parts[0].mesh.icount) / 3;
  m.dispose();
  return {
    key: "A320neo",
    source: "generated fixture",
    derived: false,
    plug: null,
    texId: "FIXTURE_A320",
    triangles,
    credit: { title: "Generated test fixture", author: "Volantis Pro", license: "CC0-1.0", licenseUrl: "", url: "", liveryNote: "" },
    body, extras, fans, gear,
  };
}

function textures() {
  const base = png(256, 64, (x, y) => {
    const v = 200 + Math.round(30 * Math.sin((x / 256) * Math.PI));
    return [v, v, v];
  });
  const mask = png(64, 64, (x, y) => {
    const u = (x + 0.5) / 64, v = (y + 0.5) / 64;
    return [MASK.tail(u, v) ? 255 : 0, MASK.stripe(u, v) ? 255 : 0, MASK.belly(u, v) ? 255 : 0];
  });
  return { base, mask };
}

function main() {
  fs.mkdirSync(OUT, { recursive: true });
  const rec = build();
  const header = "/* Generated by tools/gen-mesh-fixture.js from the procedural model; do not edit. */\n";
  const reg = (target, key, value) =>
    header + "(function (FS) {\n  \"use strict\";\n  FS." + target + " = FS." + target + " || {};\n  FS." + target + "[" + JSON.stringify(key) + "] = " + value + ";\n})(window.FS);\n";
  fs.writeFileSync(path.join(OUT, "ac_fixture_a320neo.js"), reg("ModelAssets", "A320neo", JSON.stringify(rec)));
  fs.writeFileSync(path.join(OUT, "ac_fixture_a320ceo.js"), reg("ModelAssets", "A320ceo", "Object.assign({}, FS.ModelAssets[\"A320neo\"], { key: \"A320ceo\" })"));
  fs.writeFileSync(path.join(OUT, "tex_fixture_a320.js"), reg("ModelTextures", "FIXTURE_A320", JSON.stringify(textures())));
  console.log("wrote " + OUT + " (" + rec.triangles + " triangles)");
}

if (require.main === module) main();
module.exports = { pack, png, MASK };
