"use strict";
// FS.Runways: runway definitions, sloped flattening, ribbons at each end's elevation, painted marks,
// light layout (PAPI housings only) and the airport list for a flight.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadPage } = require("./helpers/load-fs");

const page = loadPage();
const FS = page.FS;
const THREE = page.window.THREE;
const R = FS.Runways;
const A = FS.Airports;
const FT = 0.3048;
const near = (a, b, eps, msg) => assert.ok(Math.abs(a - b) <= eps, (msg || "") + " " + a + " vs " + b);
const plain = (v) => JSON.parse(JSON.stringify(v));

function fixtureAirport(ends) {
  return { icao: "ZZZZ", lat: 40, lon: -3.5, elevFt: 1950, runways: ends };
}
const end = (ident, paired, lat, lon, elevFt, extra) =>
  Object.assign({ ident, paired, hdgTrue: 0, lengthFt: 10000, widthFt: 150, lat, lon, elevFt }, extra || {});

test("runway definitions: pairs, far end without a reciprocal, widths, short runways dropped", () => {
  FS.Geo.setReference(42.3656, -71.0096);
  const defs = R.runwayDefs(A.byIcao("KBOS"));
  assert.deepEqual(plain(defs.map((d) => d.r.ident)), ["04L", "04R", "09", "14", "15L", "15R"]);
  const short = defs.find((d) => d.r.ident === "15L");
  near(short.L, 780, 15, "the 2557 ft runway");
  assert.equal(short.other.ident, "33R");
  near(short.w, 100 * FT, 1e-9);
  FS.Geo.setReference(40, -3.5);
  const lone = R.runwayDefs(fixtureAirport([end("09", "27", 40, -3.5, 1900, { hdgTrue: 90, lengthFt: 8000, widthFt: 40 })]));
  assert.equal(lone.length, 1);
  assert.equal(lone[0].other, null);
  near(lone[0].L, 8000 * FT, 0.5, "far end from the length along the heading");
  near(lone[0].d.x, 1, 1e-4);
  assert.equal(lone[0].w, 18, "narrow runways are drawn 18 m wide");
  assert.equal(lone[0].elevA, lone[0].elevB);
  const tiny = fixtureAirport([end("09", "27", 40, -3.5, 0, { lengthFt: 300 }), end("27", "09", 40, -3.5 + 0.0005, 0)]);
  FS.Geo.setReference(40, -3.5);
  assert.equal(R.runwayDefs(tiny).length, 0, "a 43 m runway is dropped");
  const missingWidth = R.runwayDefs(fixtureAirport([end("36", "", 40, -3.5, 1900, { widthFt: undefined })]));
  near(missingWidth[0].w, 148 * FT, 1e-9);
});

test("each end keeps its own elevation; flatten segments slope from one threshold to the other", () => {
  FS.Geo.setReference(40, -3.5);
  const ap = fixtureAirport([end("36", "18", 40, -3.5, 1900), end("18", "36", 40.0274, -3.5, 2008)]);
  const [def] = R.runwayDefs(ap);
  near(def.elevA, 1900 * FT, 1e-9);
  near(def.elevB, 2008 * FT, 1e-9);
  near(def.elev, 1954 * FT, 1e-9);
  const env = new FS.Environment(null, null, { seed: 5, quality: "low" });
  env.addFlattenZone(0, 0, 4200, 1950 * FT, 2200);
  assert.equal(R.addFlatten(env, ap), 1);
  near(env.getGroundHeight(def.a.x, def.a.z), 1900 * FT, 1e-9, "threshold 36");
  near(env.getGroundHeight(def.b.x, def.b.z), 2008 * FT, 1e-9, "threshold 18");
  near(env.getGroundHeight((def.a.x + def.b.x) / 2, (def.a.z + def.b.z) / 2), 1954 * FT, 1e-9, "midway");
  near(env.getGroundHeight(def.a.x, def.a.z + 250), 1900 * FT, 1e-9, "level before the threshold");
  // the drawn surface lies on it
  const group = R.buildAirport(THREE, env, ap);
  const ends = group.children.filter((m) => m.name.startsWith("rwyEnd:"));
  assert.deepEqual(plain(ends.map((m) => m.name)), ["rwyEnd:36", "rwyEnd:18"]);
  const firstY = (m) => m.geometry.attributes.position.array[1];
  near(firstY(ends[0]), 1900 * FT + 0.06, 1e-3);
  near(firstY(ends[1]), 2008 * FT + 0.06, 1e-3);
  group.userData.dispose();
  env.dispose();
});

test("LEMD 32L/14R: an 86 ft slope, each threshold at its own elevation", () => {
  const ap = A.byIcao("LEMD");
  FS.Geo.setReference(ap.lat, ap.lon);
  const env = new FS.Environment(null, null, { seed: 20260101, quality: "low" });
  env.addFlattenZone(0, 0, 4200, ap.elevFt * FT, 2200);
  R.addFlatten(env, ap);
  for (const ident of ["32L", "14R", "32R", "14L", "18L", "36R", "18R", "36L"]) {
    const rw = A.findRunway("LEMD", ident);
    const p = FS.Geo.toWorld(rw.lat, rw.lon);
    // within 0.25 m: neighbouring runways' segments pool in with their small distance weights
    // (one mean height would put 32L 13 m too high and 14R 13 m too low)
    near(env.getGroundHeight(p.x, p.z), rw.elevFt * FT, 0.25, ident);
  }
  env.dispose();
});

test("painted ends: threshold stripes by width, designator split and placement", () => {
  for (const [w, n] of [[60, 16], [58, 16], [45, 12], [44, 12], [30, 8], [18, 8]]) {
    const m = R.endMarks(w, "09");
    const stripes = m.rects.filter((r) => r.stripe);
    assert.equal(stripes.length, n, "width " + w);
    const cx = w / 2;
    assert.ok(stripes.every((r) => r.x >= 3 - 1e-9 && r.x + r.w <= w - 3 + 1e-9), "3 m from the edges");
    if (w >= 30) assert.ok(stripes.every((r) => r.x + r.w <= cx - 1.8 + 1e-9 || r.x >= cx + 1.8 - 1e-9), "3.6 m central gap");
  }
  const cases = [
    ["4L", "04", "L"],
    ["18", "18", ""],
    ["09R", "09", "R"],
    ["36C", "36", "C"],
    ["H1", "H1", ""],
    ["", "", ""],
  ];
  for (const [ident, number, letter] of cases) assert.deepEqual(plain(R.splitDesignator(ident)), { number, letter }, ident);
  assert.deepEqual(plain(R.endMarks(45, "4L").texts), [{ text: "04", x: 22.5, y: 51 }, { text: "L", x: 22.5, y: 66 }]);
  assert.deepEqual(plain(R.endMarks(45, "18").texts), [{ text: "18", x: 22.5, y: 51 }]);
  assert.deepEqual(plain(R.endMarks(45, "").texts), []);
  const tdz = R.endMarks(45, "09").rects.filter((r) => r.y >= 150 && r.h === 22.5);
  assert.deepEqual([150, 300, 550, 700, 850].map((y) => tdz.filter((r) => r.y === y).length), [6, 6, 4, 4, 2]);
  const aim = R.endMarks(45, "09").rects.filter((r) => r.y === 400 && r.h === 60);
  assert.deepEqual(plain(aim.map((r) => [r.x, r.w])), [[31.5, 7.5], [6, 7.5]]);
});

test("short runway: painted ends are a quarter of the length long", () => {
  const ap = A.byIcao("KBOS");
  FS.Geo.setReference(ap.lat, ap.lon);
  const group = R.buildAirport(THREE, null, ap);
  const def = R.runwayDefs(ap).find((d) => d.r.ident === "15L");
  const endMesh = group.children.find((m) => m.name === "rwyEnd:15L");
  const p = endMesh.geometry.attributes.position.array;
  const last = p.length - 6; // left vertex of the last station
  const len = Math.hypot(p[last] - p[0], p[last + 2] - p[2]);
  near(len, def.L / 4, 0.5, "end ribbon length");
  const uv = endMesh.geometry.attributes.uv.array;
  near(uv[uv.length - 1], def.L / 4 / 900, 1e-6, "only the marks within it");
  assert.ok(group.children.some((m) => m.name === "rwyBody"));
  group.userData.dispose();
});

test("light layout: edge, centre line, bars, approach and identifier lights; PAPI housings without a fixed picture", () => {
  const def = { a: { x: 0, z: 0 }, b: { x: 0, z: -3000 }, d: { x: 0, z: -1 }, L: 3000, w: 45 };
  const { lights, papi } = R.lightLayout(def);
  const at = (c) => lights.filter((l) => l.color === c);
  const edge = lights.filter((l) => Math.abs(Math.abs(l.x) - 23.5) < 1e-9 && l.lift === 0.1);
  assert.equal(edge.length, 2 * 50);
  assert.ok(edge.filter((l) => -l.z >= 2400).every((l) => l.color === "amber"));
  assert.ok(edge.filter((l) => -l.z < 2400).every((l) => l.color === "white"));
  const centre = lights.filter((l) => l.x === 0 && l.z < 0 && l.lift === 0.1);
  assert.equal(centre.length, 99, "every 30 m from 30 to L - 15");
  for (const l of centre) {
    const s = -l.z;
    assert.equal(l.color, s >= 2100 && Math.floor(s / 30) % 2 === 0 ? "red" : "white", "s " + s);
  }
  assert.equal(at("green").length, 9);
  assert.ok(at("green").every((l) => l.z === 0 && Math.abs(l.x) <= 0.46 * 45 + 1e-9));
  assert.equal(lights.filter((l) => l.color === "red" && l.lift === 0.12).length, 9, "end bar");
  const approach = lights.filter((l) => l.z > 0);
  assert.equal(approach.length, 8 * 6 + 18 * 2);
  assert.deepEqual(plain(at("reil").map((l) => [l.x, l.lift])), [[25.5, 0.35], [-25.5, 0.35]]);
  assert.deepEqual(plain(papi.map((p) => [p.x, -p.z])), [[-38.5, 280], [-38.5, 289], [-38.5, 298], [-38.5, 307]]);
  const colours = new Set(lights.map((l) => l.color));
  assert.deepEqual(Array.from(colours).sort(), ["amber", "green", "red", "reil", "white"]);
  assert.ok(!lights.some((l) => Math.abs(-l.z - 280) < 30 && l.x < -30), "no PAPI lamps among the static lights");
});

test("built group: names, lights by colour, housings, dispose", () => {
  const ap = A.byIcao("ZSPD");
  FS.Geo.setReference(ap.lat, ap.lon);
  const group = R.buildAirport(THREE, null, ap);
  assert.equal(group.name, "runways:ZSPD");
  assert.equal(group.userData.airport, ap);
  assert.equal(group.children.filter((m) => m.name === "rwyBody").length, 4);
  assert.deepEqual(plain(group.children.filter((m) => m.name.startsWith("rwyEnd:")).map((m) => m.name)).sort(), ["rwyEnd:16L", "rwyEnd:16R", "rwyEnd:17L", "rwyEnd:17R", "rwyEnd:34L", "rwyEnd:34R", "rwyEnd:35L", "rwyEnd:35R"]);
  const lights = group.children.filter((m) => m.name === "rwyLights");
  assert.deepEqual(plain(lights.map((m) => m.userData.color)).sort(), ["amber", "green", "red", "reil", "white"]);
  assert.equal(group.children.find((m) => m.name === "papiHousings").count, 16);
  const body = group.children.find((m) => m.name === "rwyBody");
  assert.deepEqual([body.material.roughness, body.material.metalness, body.material.polygonOffsetFactor, body.material.polygonOffsetUnits], [0.92, 0, -2, -4]);
  const n = body.geometry.attributes.normal.array;
  for (let i = 1; i < n.length; i += 3) assert.ok(n[i] > 0.99, "faces point up");
  group.userData.dispose();
});

test("nearby airports: the must-include list first without repeats, then the table within the radius", () => {
  const dep = A.byIcao("ZSPD");
  FS.Geo.setReference(dep.lat, dep.lon);
  const list = R.nearbyAirports(250, [dep, dep, null, A.byIcao("KJFK")]);
  assert.deepEqual(plain(list.slice(0, 3).map((a) => a.icao)), ["ZSPD", "KJFK", "ZSSS"]);
  assert.equal(new Set(list.map((a) => a.icao)).size, list.length);
  for (const a of list.slice(2)) {
    const p = FS.Geo.toWorld(a.lat, a.lon);
    assert.ok(Math.hypot(p.x, p.z) <= 250000, a.icao);
  }
  assert.deepEqual(plain(R.nearbyAirports(0, []).map((a) => a.icao)), ["ZSPD"], "only the airport at the reference point itself");
});
