"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadPage } = require("./helpers/load-fs");

const page = loadPage({ until: "js/utils.js" });
const FS = page.FS;
const U = FS.Utils;

const near = (actual, expected, tol, what) =>
  assert.ok(Math.abs(actual - expected) <= tol, `${what || "value"}: ${actual} not within ${tol} of ${expected}`);

test("angle wrapping", () => {
  const cases = [
    [U.wrap360, -30, 330],
    [U.wrap360, 720, 0],
    [U.wrap360, 359.5, 359.5],
    [U.wrap180, 180, 180],
    [U.wrap180, -180, 180],
    [U.wrap180, 190, -170],
    [U.wrap180, -190, 170],
    [U.angleDiff.bind(null, 350), 10, 20],
    [U.angleDiff.bind(null, 10), 350, -20],
  ];
  for (const [fn, input, expected] of cases) assert.equal(fn(input), expected, `${fn.name}(${input})`);
  near(U.wrapPi(3 * Math.PI), Math.PI, 1e-12, "wrapPi(3π)");
  near(U.wrapPi(-Math.PI), Math.PI, 1e-12, "wrapPi(-π)");
  near(U.angleLerp(350, 10, 0.5), 360, 1e-12, "angleLerp across north");
});

test("math helpers", () => {
  const cases = [
    ["clamp", U.clamp(5, 0, 3), 3],
    ["clamp01", U.clamp01(-2), 0],
    ["invLerp degenerate", U.invLerp(2, 2, 5), 0],
    ["remap clamps", U.remap(20, 0, 10, 100, 200), 200],
    ["smoothstep mid", U.smoothstep(0.5), 0.5],
    ["smoothstep clamps", U.smoothstep(2), 1],
    ["smootherstep", U.smootherstep(0.25), 0.103515625],
    ["moveTowards reaches", U.moveTowards(1, 1.05, 0.1), 1.05],
    ["moveTowards steps", U.moveTowards(1, 2, 0.25), 1.25],
    ["moveTowards down", U.moveTowards(1, 0, 0.25), 0.75],
    ["damp tau 0", U.damp(0, 5, 0, 0.1), 5],
    ["deadzone inside", U.deadzone(0.05, 0.1), 0],
    ["deadzone outside", U.deadzone(-0.75, 0.5), -0.5],
    ["safeDiv fallback", U.safeDiv(1, 0, 7), 7],
    ["safeDiv default", U.safeDiv(1, 1e-12), 0],
    ["fmt NaN", U.fmt(NaN, 1), "--"],
    ["fmt", U.fmt(3.14159, 2), "3.14"],
    ["pad", U.pad(7.4, 3), "007"],
    ["pad negative", U.pad(-42, 4), "-0042"],
    ["pad char", U.pad(5, 3, " "), "  5"],
    ["sign", U.sign(-0.1), -1],
  ];
  for (const [what, actual, expected] of cases) assert.equal(actual, expected, what);
  near(U.damp(0, 1, 1, 1), 1 - Math.exp(-1), 1e-12, "damp");
  near(U.lag(0, 1, 1, 10, 1), 1 - Math.exp(-1), 1e-12, "lag up");
  near(U.lag(1, 0, 1, 10, 1), Math.exp(-0.1), 1e-12, "lag down");
});

test("unit conversions round trip", () => {
  const pairs = [
    ["ktToMs", "msToKt", 250],
    ["ftToM", "mToFt", 35000],
    ["nmToM", "mToNm", 12],
    ["kgToLb", "lbToKg", 1000],
    ["kgToLitre", "litreToKg", 804],
    ["msToFpm", "fpmToMs", 5],
  ];
  for (const [to, back, v] of pairs) near(FS.Units[back](FS.Units[to](v)), v, 1e-6 * v, `${to}/${back}`);
  // a round trip holds for any factor: the factors themselves against known values
  const known = [
    ["ktToMs", 100, 51.4444],
    ["ftToM", 1000, 304.8],
    ["nmToM", 1, 1852],
    ["msToFpm", 1, 196.8504],
    ["kgToLb", 1000, 2204.6226],
  ];
  for (const [fn, v, want] of known) near(FS.Units[fn](v), want, 1e-4, `${fn}(${v})`);
  near(FS.Units.nmToM(1) / FS.Units.ftToM(1), 6076.1, 0.05, "feet in a nautical mile");
  near(FS.Units.kgToLitre(804), 1000, 1e-9, "fuel density");
  near(FS.Units.kgToGal(804), 1000 / 3.785411784, 1e-9, "gallons");
});

test("ring buffer keeps the newest n values", () => {
  const r = new FS.Ring(3);
  for (const v of [1, 2, 3, 4]) r.push(v);
  assert.equal(r.get(0), 4);
  assert.equal(r.get(1), 3);
  assert.equal(r.get(2), 2);
  assert.equal(r.count, 3);
  assert.equal(r.buf.constructor.name, "Float32Array");
});

test("PID: dt cap, no derivative kick, integral limit on the error sum", () => {
  const p = new FS.PID(0, 1, 0, { iMin: -0.5, iMax: 0.5, outMin: -10, outMax: 10 });
  assert.equal(p.update(1, 1), 0.25, "dt is limited to 0.25 s");
  for (let k = 0; k < 10; k++) p.update(1, 0.25);
  assert.equal(p.i, 0.5, "integral of the error held at the limit");
  assert.equal(p.update(1, 0), 0, "dt = 0 gives 0");

  const d = new FS.PID(0, 0, 1, { outMin: -100, outMax: 100 });
  assert.equal(d.update(5, 0.1), 0, "first update has no derivative");
  near(d.update(6, 0.1), 10, 1e-9, "derivative after the first update");
  d.reset();
  assert.equal(d.update(50, 0.1), 0, "no derivative kick after reset");
  assert.equal(new FS.PID(10, 0, 0).update(1, 0.1), 1, "default output limit 1");
});

test("Mulberry32 gives the published sequence and is repeatable", () => {
  const g = FS.Rng.mulberry32(0);
  const first = [g(), g(), g()];
  assert.deepEqual(first, [0.26642920868471265, 0.0003297457005828619, 0.2232720274478197]);
  const a = FS.Rng.mulberry32(12345);
  const b = FS.Rng.mulberry32(12345);
  for (let k = 0; k < 100; k++) assert.equal(a(), b());
});

test("noise hashes are bit-exact", () => {
  const N = FS.Noise;
  assert.equal(N.hash2(0, 0, 0), 0);
  assert.equal(N.hash2(0, 0), 0, "missing seed counts as 0");
  const cases = [
    [1, 0, 0, 0.5081244604662061],
    [1, 0, 1, 0.0795724312774837],
    [1, 0, 101, 0.6816423833370209],
  ];
  for (const [x, z, seed, v] of cases) assert.equal(N.hash2(x, z, seed), v, `hash2(${x}, ${z}, ${seed})`);
  assert.equal(N.hash3(0, 0, 0, 0), 0);
  for (let k = 0; k < 50; k++) {
    const v = N.hash3(k, -k, 3 * k, 7);
    assert.ok(v >= 0 && v < 1);
  }
  // value noise interpolates the lattice hashes and stays in [0, 1)
  assert.equal(N.value2(3, 4, 9), N.hash2(3, 4, 9));
  assert.equal(N.value3(3, 4, 5, 9), N.hash3(3, 4, 5, 9));
  for (let k = 0; k < 200; k++) {
    const v = N.value2(k * 0.37, k * 0.71, 5);
    assert.ok(v >= 0 && v < 1);
    const f = N.fbm2(k * 0.37, k * 0.71);
    assert.ok(f >= -1 && f <= 1);
    const r = N.ridged2(k * 0.37, k * 0.71);
    assert.ok(r >= 0 && r <= 1);
  }
  const w = N.warp2(1, 2, 0);
  assert.deepEqual([w.x, w.z], [1, 2]);
});

test("event bus isolates failing handlers", () => {
  const errors = [];
  const logsBefore = page.logs.length;
  const calls = [];
  FS.Bus.on("t:x", () => {
    throw new Error("boom");
  });
  const off = FS.Bus.on("t:x", (p) => calls.push(["second", p]));
  FS.Bus.on("*", (ev, p) => calls.push(["star", ev, p]));
  FS.Bus.on("*", () => {
    throw new Error("star boom");
  });
  FS.Bus.emit("t:x", 42);
  assert.deepEqual(calls, [["second", 42], ["star", "t:x", 42]]);
  const busLines = page.logs.slice(logsBefore).filter((l) => l.level === "error" && l.text.startsWith("[Bus] t:x"));
  errors.push(...busLines);
  assert.equal(errors.length, 1, "the failing handler is reported once");
  off();
  calls.length = 0;
  FS.Bus.emit("t:x", 1);
  assert.deepEqual(calls, [["star", "t:x", 1]]);
  FS.Bus.clear();
  calls.length = 0;
  FS.Bus.emit("t:x", 2);
  assert.deepEqual(calls, []);
});

test("log keeps the newest 500 lines, in memory and in #boot-log, as text", () => {
  const p = loadPage({ until: "js/utils.js" });
  const L = p.FS.Log;
  const el = p.document.getElementById("boot-log");
  L.info("<b>first</b>", { a: 1 });
  for (let k = 2; k <= 501; k++) L.info("line " + k);
  const lines = L.lines();
  assert.equal(lines.length, 500);
  assert.equal(lines[0], "[INFO] line 2", "the 501st line drops the first");
  assert.equal(lines[499], "[INFO] line 501");
  assert.equal(el.childNodes.length, 500, "#boot-log holds the same lines");
  assert.equal(el.childNodes[0].textContent, "[INFO] line 2\n");
  assert.equal(el.childNodes[0].nodeType, 3, "appended as text nodes");

  const cyclic = {};
  cyclic.self = cyclic;
  L.warn("cyclic", cyclic);
  assert.match(L.lines().at(-1), /^\[WARN\] cyclic \[object Object\]$/);
  const err = new Error("bad thing");
  L.error(err);
  assert.match(L.lines().at(-1), /^\[ERROR\] bad thing\nError: bad thing/);
  assert.ok(p.document.body.classList.contains("show-log"), "an error shows the log");
  assert.equal(L.text().split("\n")[0], "[INFO] line 4");
});

test("uncaught errors and rejections are logged", () => {
  const p = loadPage({ until: "js/utils.js" });
  p.window.dispatchEvent({ type: "error", error: new Error("kaput") });
  p.window.dispatchEvent({ type: "unhandledrejection", reason: new Error("nope") });
  p.window.dispatchEvent({ type: "unhandledrejection", reason: "plain" });
  const lines = Array.from(p.FS.Log.lines().slice(-3));
  assert.deepEqual(lines, ["[ERROR] 未捕获异常: kaput", "[ERROR] 未处理的 Promise 拒绝: nope", "[ERROR] 未处理的 Promise 拒绝: plain"]);
});

test("the sound engine is left to audio.js: utils attaches no FS.Audio", () => {
  assert.equal(FS.Audio, undefined);
});

test("geodesy: round trip, distance, bearing and offset", () => {
  const G = FS.Geo;
  G.setReference(31.1443, 121.8083);
  for (const [lat, lon] of [[31.1443, 121.8083], [31.5, 121.2], [30.2, 122.9], [-33.9, 151.2]]) {
    const w = G.toWorld(lat, lon);
    const back = G.toLatLon(w.x, w.z);
    near(back.lat, lat, 1e-9, "lat");
    near(back.lon, lon, 1e-9, "lon");
  }
  const east = G.toWorld(31.1443, 121.8183);
  assert.ok(east.x > 0 && Math.abs(east.z) < 1e-9, "east is +x");
  const north = G.toWorld(31.1543, 121.8083);
  assert.ok(north.z < 0, "north is -z");
  const out = { x: 0, z: 0 };
  assert.equal(G.toWorldInto(31.5, 121.2, out), out);

  near(G.greatCircleNm(0, 0, 0, 1), 60.04, 0.01, "one degree of longitude at the equator");
  near(G.greatCircleBearing(0, 0, 1, 0), 0, 1e-9, "north");
  near(G.greatCircleBearing(0, 0, 0, -1), 270, 1e-9, "west");
  near(G.greatCircleBearing(10, 179.5, 10, -179.5), 90, 0.1, "east across the date line");
  const p = G.greatCircleOffset(10, 179.9, 90, 30000);
  assert.ok(p.lon < -179 && p.lon > -180, "offset wraps the longitude");
  const q = G.greatCircleOffset(31, 121, 45, 100 * 1852);
  near(G.greatCircleNm(31, 121, q.lat, q.lon), 100, 1e-6, "offset distance");
  near(G.greatCircleBearing(31, 121, q.lat, q.lon), 45, 1e-6, "offset bearing");
  const pole = G.greatCircleOffset(89.9, 0, 0, 50000);
  assert.ok(Number.isFinite(pole.lat) && pole.lat <= 90);
});

test("quaternion conventions", () => {
  const Q = FS.Quat;
  const fwd = { x: 1, y: 0, z: 0 };
  const right = { x: 0, y: 1, z: 0 };
  const vecNear = (v, e, what) => {
    near(v.x, e[0], 1e-9, what + ".x");
    near(v.y, e[1], 1e-9, what + ".y");
    near(v.z, e[2], 1e-9, what + ".z");
  };
  vecNear(Q.rotate(Q.fromEuler(0, 0, 0), fwd), [0, 0, -1], "heading 0 nose north");
  vecNear(Q.rotate(Q.fromEuler(0, 0, Math.PI / 2), fwd), [1, 0, 0], "heading 90 nose +x");
  vecNear(Q.rotate(Q.fromEuler(0, 0, 0), right), [1, 0, 0], "right wing east");
  vecNear(Q.rotate(Q.fromEuler(0, 0, 0), { x: 0, y: 0, z: 1 }), [0, -1, 0], "body down is world down");
  const rolled = Q.rotate(Q.fromEuler(0, 0.3, 0), right);
  assert.ok(rolled.y < 0, "positive roll lowers the right wing");
  const pitched = Q.rotate(Q.fromEuler(0.2, 0, 0), fwd);
  assert.ok(pitched.y > 0, "positive pitch raises the nose");

  for (const [p, r, h] of [[0.1, -0.4, 123], [-0.3, 0.7, 359], [0.5, 0, 10], [0, 1.2, 270]]) {
    const e = Q.toEuler(Q.fromEuler(p, r, h * FS.CONST.DEG));
    near(e.pitch, p, 1e-9, "pitch");
    near(e.roll, r, 1e-9, "roll");
    near(U.angleDiff(e.heading, h), 0, 1e-7, "heading");
  }
  const q = Q.fromAxisAngle(0, 0, 3, 0.9);
  const v = { x: 0.3, y: -1.2, z: 2 };
  vecNear(Q.invRotate(q, Q.rotate(q, v)), [v.x, v.y, v.z], "invRotate undoes rotate");
  const m = Q.toMatrix(q);
  const rv = Q.rotate(q, v);
  near(m[3] * v.x + m[4] * v.y + m[5] * v.z, rv.y, 1e-12, "matrix row-major");
  assert.deepEqual(Q.normalize({ w: 0, x: 0, y: 0, z: 0 }), { w: 1, x: 0, y: 0, z: 0 });
  assert.deepEqual(Q.fromAxisAngle(0, 0, 0, 1).w, Math.cos(0.5), "zero axis counts as length 1");
  const ab = Q.mul(Q.fromAxisAngle(0, 1, 0, 0.4), Q.fromAxisAngle(0, 1, 0, 0.6));
  near(ab.w, Math.cos(0.5), 1e-12, "composition of rotations");
});

test("standard atmosphere reference values", () => {
  const A = FS.Atmo;
  const cases = [
    // h (m), T (K), p (Pa), rho (kg/m³), speed of sound (m/s), pressure ratio
    [0, 288.15, 101325, 1.225, 340.294, 1],
    [3048, 268.338, 69681.7, 0.904637, 328.387, 0.687704],
    [10668, 218.808, 23842.3, 0.379597, 296.535, 0.235305],
    [11000, 216.65, 22632.0, 0.363918, 295.069, 0.223361],
    [20000, 216.65, 5474.88, 0.0880347, 295.069, 0.0540332],
  ];
  for (const [h, T, p, rho, a, delta] of cases) {
    const s = A.isa(h);
    near(s.T, T, 0.01, `T(${h})`);
    near(s.p, p, 0.5, `p(${h})`);
    near(s.rho, rho, 1e-4, `rho(${h})`);
    near(s.a, a, 0.01, `a(${h})`);
    near(s.delta, delta, 1e-5, `delta(${h})`);
  }
  assert.deepEqual(A.isa(-500), A.isa(0), "negative heights count as sea level");
  near(A.isa(25000).T, 221.65, 1e-9, "above 20 km the temperature rises");
  near(A.density(0, 15), 1.16439, 1e-5, "density at sea level, ISA+15");
});

test("air-data conversions", () => {
  const A = FS.Atmo;
  const kt = FS.CONST.KT;
  const s10 = A.isa(3048);
  near(A.tasFromCas(250 * kt, s10.p, s10.rho) / kt, 288.7, 0.05, "250 KCAS at 10,000 ft");
  const s0 = A.isa(0);
  near(A.casFromTas(100, s0.p, s0.rho), 100, 1e-4, "CAS = TAS at sea level");
  const s35 = A.isa(10668);
  const tas = A.tasFromMach(0.78, s35.p, s35.rho);
  near(tas / s35.a, 0.78, 1e-12, "Mach");
  near(A.tasFromCas(A.casFromTas(tas, s35.p, s35.rho), s35.p, s35.rho), tas, 1e-6, "CAS/TAS round trip");
  assert.equal(A.casFromQc(-5000), 0, "negative impact pressure gives 0");
  assert.equal(A.tasFromCas(0, s35.p, s35.rho), 0);
});
