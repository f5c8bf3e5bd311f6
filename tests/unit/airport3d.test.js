"use strict";
// FS.Airport3D: the layout-file decoder and loader, the hand-made and generic layouts, taxiway
// ribbons, lights and hold-short marks around runways, parking stands, the scene groups and the
// cold-and-dark start at a stand through the real scenario path.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const vm = require("node:vm");
const zlib = require("node:zlib");
const { loadPage } = require("./helpers/load-fs");
const { flightSim } = require("./helpers/flight-start-fakes");
const { encode } = require("../../tools/gen-osm-fixture");

const page = loadPage({ until: "js/airport3d.js" });
const FS = page.FS;
const THREE = page.window.THREE;
const A3 = FS.Airport3D;
const FIX = path.join(__dirname, "../fixtures/osm");
const fixture = (name) => fs.readFileSync(path.join(FIX, name));
const decodeFixture = (name) => A3.decodeLayout(zlib.inflateRawSync(fixture(name)));
const plain = (v) => JSON.parse(JSON.stringify(v));
const near = (a, b, eps, msg) => assert.ok(Math.abs(a - b) <= eps, (msg || "") + " " + a + " vs " + b);
const ZSPD = FS.Airports.byIcao("ZSPD");
const atZSPD = () => FS.Geo.setReference(ZSPD.lat, ZSPD.lon);

// Runs fn with a layout installed for ZSPD, then removes it.
function withLayout(layout, fn) {
  FS.AIRPORT_OSM.ZSPD = layout;
  try {
    return fn();
  } finally {
    delete FS.AIRPORT_OSM.ZSPD;
  }
}

// One straight runway of 3000 m along north (36/18) at 40 N, 3.5 W.
function fixtureAirport(extra) {
  return Object.assign({
    icao: "ZZZZ", lat: 40, lon: -3.5, elevFt: 1000, size: "medium",
    runways: [
      { ident: "36", paired: "18", hdgTrue: 0, lengthFt: 9843, widthFt: 148, lat: 39.9865, lon: -3.5, elevFt: 1000 },
      { ident: "18", paired: "36", hdgTrue: 180, lengthFt: 9843, widthFt: 148, lat: 40.0135, lon: -3.5, elevFt: 1000 },
    ],
  }, extra || {});
}

test("decoder: varints, zig-zag integers, coordinate running sums, floats and the six fields", () => {
  const top = (...items) => [0, 6, ...items];
  const empty = [0, 0];
  const cases = [
    // [what, bytes, field, expected]
    ["one-byte zig-zag 1 -> -1", top([0, 1, 1, 1], empty, empty, empty, empty, empty), "b", [-1]],
    ["two-byte varint 300 -> 150", top([0, 1, 1, 0xac, 0x02], empty, empty, empty, empty, empty), "b", [150]],
    ["zig-zag 3 -> -2, 4 -> 2", top([0, 2, 1, 3, 1, 4], empty, empty, empty, empty, empty), "b", [-2, 2]],
    ["coordinate list [3,5,4,-2] -> (3,5), (7,3)", top(empty, [0, 1, 2, 4, 6, 10, 8, 3], empty, empty, empty, empty), "a", [[[3, 5], [7, 3]]]],
    ["float32 little-endian", top(empty, empty, [0, 1, 9, 0, 0, 0xb8, 0x41], empty, empty, empty), "t", [23]],
  ];
  for (const [what, bytes, field, want] of cases) {
    const got = A3.decodeLayout(Uint8Array.from(bytes.flat()));
    assert.deepEqual(JSON.parse(JSON.stringify(got[field])), want, what);
  }
  // empty jet-bridge, tower and parking lists leave their fields out; b, a, t stay
  const bare = A3.decodeLayout(encode([[], [], [], [], [], []]));
  assert.deepEqual(plain(Object.keys(bare)), ["b", "a", "t"]);
  const full = decodeFixture("ZSPD.bin");
  assert.deepEqual(plain(Object.keys(full)), ["b", "a", "t", "j", "c", "p"]);
  assert.equal(full.b.length, 4);
  assert.equal(full.b[0][0], 0, "terminal kind");
  assert.equal(full.b[0][1], 25, "height");
  assert.equal(full.b[3][3].length, 1, "car park with one courtyard");
  assert.deepEqual(plain(full.c).map((c) => c[2]), [0, 0]);
  assert.equal(full.t[1][0], 23, "float width");
  assert.equal(full.p.length, 7);
});

test("decoder: broken files are refused with a reason", () => {
  const six = encode([[], [], [], [], [], []]);
  const cases = [
    ["empty", []],
    ["cut inside a varint", [0, 0x86]],
    ["trailing byte", [...six, 0]],
    ["top array of five", [...encode([[], [], [], [], []])]],
    ["top element not an array", [...encode([[], [], [], [], [], 5])]],
    ["array longer than the data", [0, 0x7f]],
    ["odd coordinate count", [0, 6, 0, 1, 2, 3, 2, 4, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]],
    ["float cut short", [0, 6, 0, 1, 7, 0, 0]],
  ];
  for (const [what, bytes] of cases) assert.throws(() => A3.decodeLayout(Uint8Array.from(bytes)), /./, what);
  assert.throws(() => decodeFixture("ZSPD-broken.bin"));
});

test("loading: index, one request per airport, broken file -> warning and a later retry, no streams -> nothing", async () => {
  const w = page.window;
  const calls = [];
  let body = fixture("ZSPD.bin");
  w.Response = Response;
  w.DecompressionStream = DecompressionStream;
  w.fetch = (url) => {
    calls.push(url);
    return Promise.resolve(new Response(body));
  };
  FS.AIRPORT_OSM_INDEX.push("ZSPD");
  try {
    await A3.loadOsm(["KJFK"]);
    assert.deepEqual(calls, [], "not in the index");
    assert.equal(A3.osmCount(), 1);
    body = fixture("ZSPD-broken.bin");
    await Promise.all([A3.loadOsm(["zspd"]), A3.loadOsm("ZSPD")]);
    assert.deepEqual(calls, ["models/osm/ZSPD.bin"], "one shared request");
    assert.equal(A3.hasOsmLayout("ZSPD"), false);
    assert.ok(page.logs.some((l) => l.text.includes("OSM 机场布局 ZSPD 加载失败, 使用通用布局: ")), "warning logged");
    atZSPD();
    assert.equal(A3.buildAirport(THREE, null, ZSPD).userData.source, "layout", "broken file: the hand-made layout");
    body = fixture("ZSPD.bin");
    await A3.loadOsm(["ZSPD"]);
    assert.equal(calls.length, 2, "a later flight retries");
    assert.equal(A3.hasOsmLayout("ZSPD"), true);
    assert.equal(A3.hasDetailedLayout("ZSPD"), true);
    assert.equal(FS.AIRPORT_OSM.ZSPD.p.length, 7);
    await A3.loadOsm(["ZSPD"]);
    assert.equal(calls.length, 2, "loaded once");
    delete FS.AIRPORT_OSM.ZSPD;
    w.fetch = (url) => Promise.resolve(new Response(null, { status: 404 }));
    await A3.loadOsm(["ZSPD"]);
    assert.ok(page.logs.some((l) => /ZSPD 加载失败.*HTTP 404/.test(l.text)));
    delete w.DecompressionStream;
    w.fetch = (url) => {
      calls.push(url);
      return Promise.resolve(new Response(fixture("ZSPD.bin")));
    };
    await A3.loadOsm(["ZSPD"]);
    assert.equal(calls.length, 2, "no streaming decompression: nothing fetched");
    assert.equal(A3.hasOsmLayout("ZSPD"), false);
  } finally {
    FS.AIRPORT_OSM_INDEX.length = 0;
    delete FS.AIRPORT_OSM.ZSPD;
    delete w.fetch;
  }
  assert.equal(A3.hasDetailedLayout("KJFK"), false, "only ZSPD has a hand-made layout");
});

test("generic layout from the longest runway; without runways the fixed one", () => {
  const ap = fixtureAirport();
  FS.Geo.setReference(ap.lat, ap.lon);
  const L = A3.genericLayout(ap);
  const def = FS.Runways.runwayDefs(ap)[0];
  const mid = { x: (def.a.x + def.b.x) / 2, z: (def.a.z + def.b.z) / 2 };
  // runway along north: right is east
  const [t] = L.terminals;
  near(t.e, mid.x + 380, 0.5, "terminal 380 m right");
  near(t.s, mid.z, 0.5);
  near(t.len, Math.min(600, 0.35 * def.L), 1e-9);
  assert.deepEqual([t.wid, t.h], [80, 24]);
  near(L.aprons[0].e, mid.x + 300, 0.5, "apron 300 m right");
  near(L.aprons[0].len, Math.min(800, 0.4 * def.L), 1e-9);
  near(L.aprons[0].hdg % 360, 0, 1e-6, "apron along the runway");
  near(L.taxiways[0].e, mid.x + 160, 0.5, "parallel taxiway 160 m right");
  near(L.taxiways[0].len, 0.9 * def.L, 1e-9);
  assert.deepEqual([L.taxiways[1].len, L.taxiways[1].wid], [266, 24]);
  near(L.hangars[0].s, mid.z - 0.35 * def.L, 0.5, "hangar 0.35 lengths along");
  assert.equal(L.towers[0].h, 45);
  assert.equal(L.gates[0].n, 3);
  const big = A3.genericLayout(fixtureAirport({ size: "large" }));
  assert.deepEqual([big.towers[0].h, big.gates[0].n], [64, 6]);
  const none = A3.genericLayout(fixtureAirport({ runways: [] }));
  assert.deepEqual([none.terminals[0].e, none.terminals[0].s, none.terminals[0].len, none.towers[0].h], [400, 0, 280, 48]);
  assert.deepEqual([none.gates[0].hdg, none.gates[0].n, none.gates[0].spacing, none.gates[0].bridge], [180, 4, 60, 32]);
});

test("generic layouts keep off other runways: left when a runway lies to the right; every airport has stands", () => {
  // a second runway 400 m east, parallel: the airfield goes west (left)
  const ap = fixtureAirport({
    runways: fixtureAirport().runways.concat([
      { ident: "36R", paired: "18L", hdgTrue: 0, lengthFt: 9843, widthFt: 148, lat: 39.9865, lon: -3.4953, elevFt: 1000 },
      { ident: "18L", paired: "36R", hdgTrue: 180, lengthFt: 9843, widthFt: 148, lat: 40.0135, lon: -3.4953, elevFt: 1000 },
    ]),
  });
  FS.Geo.setReference(ap.lat, ap.lon);
  const L = A3.genericLayout(ap);
  near(L.terminals[0].e, -380, 1, "terminal to the left");
  near(L.aprons[0].e, -300, 1);
  assert.equal(L.terminals[0].hdg, 270, "its front towards the runway");
  for (const icao of FS.Airports.list.map((a) => a.icao)) {
    const a = FS.Airports.byIcao(icao);
    FS.Geo.setReference(a.lat, a.lon);
    const stands = A3.parkingStands(icao);
    assert.ok(stands.length > 0, icao + " has stands");
    const c = FS.Geo.toWorld(a.lat, a.lon);
    const t = A3.layoutFor(a).terminals[0];
    assert.ok(!A3.onRunway(A3.runwayRects(a), c.x + t.e, c.z + t.s), icao + " terminal off the runways");
  }
});

test("stands without a layout file: one row on the apron's far side, noses to the terminal; index and unknown airports", () => {
  const ap = fixtureAirport();
  FS.Geo.setReference(ap.lat, ap.lon);
  const saved = FS.Airports.byIcao;
  FS.Airports.byIcao = (c) => (c === "ZZZZ" ? ap : saved(c));
  try {
    const stands = A3.parkingStands("ZZZZ");
    const apron = A3.genericLayout(ap).aprons[0];
    const span = Math.max(0, Math.min(apron.len / 2 - 44, 360));
    assert.equal(stands.length, Math.floor((2 * span) / 74) + 1);
    assert.deepEqual(plain(stands.map((s) => s.name)), plain(stands).map((s, i) => "ST" + (i + 1)));
    for (const s of stands) {
      near(s.x, apron.e - 44, 0.5, "offset 44 m away from the terminal (west)");
      near(s.hdg, 90, 1e-6, "facing the terminal (east)");
    }
    near(stands[0].z - stands[stands.length - 1].z, 2 * span, 0.5, "spread from -span to +span");
    assert.deepEqual(plain(A3.parkingStands("ZZZZ", { index: 99 })), plain([stands[stands.length - 1]]));
    assert.deepEqual(plain(A3.parkingStands("ZZZZ", { index: 2 })), plain([stands[2]]));
  } finally {
    FS.Airports.byIcao = saved;
  }
  // a short apron: a single stand at its centre
  const short = A3.standsFromLayout(ap, { aprons: [{ e: 1000, s: 0, hdg: 0, len: 200, wid: 60 }], terminals: [{ e: 1200, s: 0, hdg: 90, len: 100, wid: 20 }] });
  assert.deepEqual(plain(short).map((s) => [Math.round(s.x - FS.Geo.toWorld(ap.lat, ap.lon).x), s.name]), [[1000, "ST1"]]);
  assert.equal(A3.standsFromLayout(ap, { aprons: [], terminals: [] }).length, 0, "no apron");
  assert.equal(A3.parkingStands("XXXX").length, 0, "unknown airport");
});

test("ZSPD's hand-made layout: its row of stands clear of terminals, hangars and runways", () => {
  atZSPD();
  const L = A3.layouts.ZSPD;
  assert.deepEqual(plain(L.terminals).map((t) => [t.name, t.e, t.s, t.len, t.wid, t.h]), [["T1", -900, -200, 920, 95, 28], ["T2", -1100, 650, 1100, 110, 32]]);
  assert.deepEqual(plain(L.gates).map((g) => [g.n, g.spacing, g.bridge]), [[8, 70, 38], [10, 72, 40]]);
  const stands = A3.parkingStands("ZSPD");
  assert.ok(stands.length >= 6, "most of the ten places remain: " + stands.length);
  const c = FS.Geo.toWorld(ZSPD.lat, ZSPD.lon);
  const rects = A3.runwayRects(ZSPD);
  for (const s of stands) {
    assert.equal(s.hdg, 340, s.name + " faces T1");
    assert.ok(!A3.onRunway(rects, s.x, s.z), s.name);
    for (const t of L.terminals.concat(L.hangars)) {
      const f = { x: Math.sin(t.hdg * Math.PI / 180), z: -Math.cos(t.hdg * Math.PI / 180) };
      const dx = s.x - c.x - t.e;
      const dz = s.z - c.z - t.s;
      const inside = Math.abs(dx * f.x + dz * f.z) < t.wid / 2 + 30 && Math.abs(-dx * f.z + dz * f.x) < t.len / 2 + 30;
      assert.ok(!inside, s.name + " clear of a building");
    }
  }
});

test("stands from a layout file: scoring, rejections, spacing, names; without terminals the layout's row", () => {
  atZSPD();
  const stands = withLayout(decodeFixture("ZSPD.bin"), () => A3.parkingStands("ZSPD"));
  assert.deepEqual(plain(stands).map((s) => [s.name, s.kind, s.jb]), [["G1", "line", true], ["G2", "line", false], ["G3", "node", false]]);
  const wall = A3.osmToWorld(ZSPD, decodeFixture("ZSPD.bin").b[0][2][0]).x;
  for (const s of stands) {
    near(s.hdg, 90, 1e-6, s.name + " faces the terminal");
    near(wall - s.x, s.kind === "node" ? 30 + 22 : 18 + 22, 0.5, s.name + " 22 m behind the nose");
  }
  near(stands[1].z, 0, 0.5, "the line given nose first is turned round");
  const nextTo = withLayout(decodeFixture("ZSPD.bin"), () => A3.parkingStands("ZSPD", { index: 99 }));
  assert.deepEqual(plain(nextTo), plain([stands[2]]));
  // without terminal buildings the apron row of the hand-made layout
  const noTerm = withLayout(decodeFixture("ZSPD-noterminal.bin"), () => A3.parkingStands("ZSPD"));
  assert.deepEqual(plain(noTerm).map((s) => s.name).slice(0, 2), ["ST1", "ST2"]);
  // no parking positions: stands from apron corners near the terminal
  const apn = withLayout(Object.assign(decodeFixture("ZSPD.bin"), { p: undefined }), () => A3.parkingStands("ZSPD"));
  assert.ok(apn.length > 0);
  for (const s of apn) assert.equal(s.kind, "apn");
  assert.deepEqual(plain(apn.map((s) => s.name)), plain(apn).map((s, i) => "APN" + (i + 1)));
});

test("taxiway ribbons stop at runways; mitred bends; lights and hold-short marks", () => {
  const ap = fixtureAirport({ size: "large" });
  FS.Geo.setReference(ap.lat, ap.lon);
  const rects = A3.runwayRects(ap);
  near(rects[0].hw, (148 * 0.3048) / 2 + 0.8, 1e-9);
  const cross = [{ x: -300, z: 0 }, { x: 300, z: 0 }];
  const quads = A3.taxiRibbon(cross, 11.5, rects);
  for (const q of quads) {
    for (const p of q.p) assert.ok(!A3.onRunway(rects, p.x, p.z), "no paint on the runway at " + p.x);
    assert.ok(Math.abs(q.p[2].x - q.p[0].x) <= 20 + 1e-6, "pieces of at most 20 m");
  }
  // a crossing at an angle: both ribbon sides reach the runway edge (no gap left before it)
  const skew = A3.taxiRibbon([{ x: -300, z: -100 }, { x: 300, z: 100 }], 11.5, rects);
  const gap = (sgn) => Math.min(...skew.flatMap((q) => q.p).filter((p) => Math.sign(p.x) === sgn).map((p) => -depthInRunway(rects, p.x, p.z)));
  near(gap(-1), 0, 1e-6, "west side reaches the edge");
  near(gap(1), 0, 1e-6, "east side reaches the edge");
  for (const q of skew) for (const p of q.p) assert.ok(depthInRunway(rects, p.x, p.z) <= 1e-9);
  const xs = quads.flatMap((q) => q.p.map((p) => p.x));
  near(Math.max(...xs.filter((x) => x < 0)), -rects[0].hw, 1e-6, "cut at the runway edge");
  near(Math.min(...xs.filter((x) => x > 0)), rects[0].hw, 1e-6);
  // a right-angle bend: the mitred offset is half width / cos 45
  const bend = A3.taxiRibbon([{ x: 1000, z: 0 }, { x: 1100, z: 0 }, { x: 1100, z: 100 }], 10, rects);
  // the farthest ribbon corner within `lim` of a vertex (the next cut lies farther)
  const reach = (quads, x, z, lim) => Math.max(...quads.flatMap((q) => q.p).map((p) => Math.hypot(p.x - x, p.z - z)).filter((d) => d < lim));
  near(reach(bend, 1100, 0, 15), 10 / Math.cos(Math.PI / 4), 1e-6);
  for (const q of bend) for (const p of q.p) assert.ok(Math.abs(p.z) <= 10 + 1e-6 || Math.abs(p.x - 1100) <= 10 + 1e-6, "sides stay parallel");
  // a very sharp bend is held at cos 0.62
  const sharp = A3.taxiRibbon([{ x: 1000, z: 0 }, { x: 1100, z: 0 }, { x: 1000, z: 5 }], 10, rects);
  near(reach(sharp, 1100, 0, 16.5), 10 / 0.62, 1e-6);
  // lights on a straight 100 m segment and a bend
  const l = A3.taxiLights([{ x: 1000, z: 0 }, { x: 1100, z: 0 }, { x: 1100, z: 3 }], 10, rects);
  assert.deepEqual(plain(l.edge).map((p) => [p.x, Math.abs(p.z)]), [[1020, 11.1], [1020, 11.1], [1060, 11.1], [1060, 11.1]]);
  assert.deepEqual(plain(l.centre).map((p) => p.x), [1010, 1030, 1050, 1070, 1090]);
  assert.deepEqual(plain(l.hold), [], "the 3 m tail is too short to carry lights; its vertex is interior to the short run");
  const l2 = A3.taxiLights([{ x: 1000, z: 0 }, { x: 1100, z: 0 }, { x: 1100, z: 50 }], 10, rects);
  assert.deepEqual(plain(l2.hold), [{ x: 1100, z: 0 }]);
  const across = A3.taxiLights(cross, 11.5, rects);
  for (const p of across.edge.concat(across.centre)) assert.ok(!A3.onRunway(rects, p.x, p.z), "light on the runway at " + p.x);
  assert.ok(across.centre.some((p) => p.x < -rects[0].hw - 5) && across.centre.some((p) => p.x > rects[0].hw + 5), "lights up to the edge");
  // hold-short marks at 90 m (large) / 75 m, pointing towards the runway
  const marks = A3.holdShortMarks(cross, 11.5, rects, true);
  assert.deepEqual(plain(marks).map((m) => [Math.round(m.x), m.dx]).sort((a, b) => a[0] - b[0]), [[-90, 1], [90, -1]]);
  assert.deepEqual(plain(A3.holdShortMarks(cross, 11.5, rects, false)).map((m) => Math.round(m.x)).sort((a, b) => a - b), [-75, 75]);
  assert.equal(A3.holdShortMarks([{ x: -300, z: 2000 }, { x: 300, z: 2000 }], 11.5, rects, true).length, 0, "well beyond the runway's end");
});

// Environment stand-in: a sloping ground and a record of pavement hulls.
function slopeEnv() {
  return {
    hulls: [],
    getGroundHeight: (x, z) => 4 + x * 0.001,
    addPavementHull(pts, h, f) {
      this.hulls.push({ n: pts.length, h, f });
    },
  };
}
// How far a point lies inside the nearest runway rectangle (negative outside); float32 vertices
// cut exactly at an edge may sit a hair inside.
function depthInRunway(rects, x, z) {
  let best = -Infinity;
  for (const r of rects) {
    const dx = x - r.a.x;
    const dz = z - r.a.z;
    const s = dx * r.d.x + dz * r.d.z;
    best = Math.max(best, Math.min(r.hw - Math.abs(dx * r.d.z - dz * r.d.x), s + 2, r.L + 2 - s));
  }
  return best;
}
const named = (g, name) => {
  const out = [];
  g.traverse((o) => {
    if (o.name === name) out.push(o);
  });
  return out;
};

test("scene from a layout file: named meshes, heights above the ground, towers, lights, hull, disposal", () => {
  atZSPD();
  const env = slopeEnv();
  const layout = decodeFixture("ZSPD.bin");
  const g = withLayout(layout, () => A3.buildAirport(THREE, env, ZSPD));
  assert.equal(g.name, "airport3d:ZSPD");
  assert.deepEqual([g.userData.source, g.userData.detailed, g.userData.airport], ["osm", true, ZSPD]);
  assert.deepEqual({ ...g.userData.osmStats }, { buildings: 4, aprons: 1, taxiways: 2, jetbridges: 1 });
  for (const n of ["osm:apron", "osm:taxiway", "osm:terminal", "osm:hangar", "osm:building", "osm:parking", "osm:roof", "osm:jetbridge", "osm:metal", "osm:holdShort", "taxiEdgeLights", "taxiCenterLights", "taxiHoldLights"]) {
    assert.equal(named(g, n).length, 1, n);
  }
  const apron = named(g, "osm:apron")[0];
  assert.equal(apron.renderOrder, -2);
  assert.equal(named(g, "osm:taxiway")[0].renderOrder, -1);
  const pa = apron.geometry.attributes.position;
  for (let i = 0; i < pa.count; i++) near(pa.getY(i), env.getGroundHeight(pa.getX(i), pa.getZ(i)) + 0.048, 1e-3, "apron on the ground");
  apron.geometry.computeVertexNormals();
  assert.ok(apron.geometry.attributes.normal.getY(0) > 0.99, "apron faces up");
  // taxiway paint never on the runway
  const rects = A3.runwayRects(ZSPD);
  const tp = named(g, "osm:taxiway")[0].geometry.attributes.position;
  for (let i = 0; i < tp.count; i++) assert.ok(depthInRunway(rects, tp.getX(i), tp.getZ(i)) < 0.01, "taxiway vertex on the runway");
  // two towers with height 0 at a large airport: 70 m, the first is the tower-view point
  const t0 = A3.osmToWorld(ZSPD, layout.c[0]);
  near(g.userData.towerPos.x, t0.x, 1e-6);
  near(g.userData.towerPos.y, env.getGroundHeight(t0.x, t0.z) + 0.9 * 70, 1e-6);
  // instanced lights: every instance inside the geometry's bounding sphere
  const edge = named(g, "taxiEdgeLights")[0];
  assert.ok(edge.isInstancedMesh && edge.count > 10);
  const m = new THREE.Matrix4();
  const v = new THREE.Vector3();
  for (let i = 0; i < edge.count; i++) {
    edge.getMatrixAt(i, m);
    v.setFromMatrixPosition(m);
    assert.ok(edge.geometry.boundingSphere.containsPoint(v), "instance " + i);
    assert.ok(!A3.onRunway(rects, v.x, v.z));
  }
  assert.deepEqual(plain(env.hulls).map((h) => [h.h, h.f]), [[13 * 0.3048, 260]]);
  assert.ok(env.hulls[0].n > 8);
  // dispose frees the scene's geometries
  let freed = 0;
  g.traverse((o) => o.geometry && o.geometry.addEventListener("dispose", () => freed++));
  g.userData.dispose();
  assert.ok(freed >= g.children.length - 2, "geometries freed: " + freed);
  // opts.osm false ignores the file
  const noOsm = withLayout(layout, () => A3.buildAirport(THREE, env, ZSPD, { osm: false }));
  assert.equal(noOsm.userData.source, "layout");
  // a layout file without towers borrows the hand-made layout's
  const noTower = withLayout(Object.assign(decodeFixture("ZSPD.bin"), { c: undefined }), () => A3.buildAirport(THREE, null, ZSPD));
  near(noTower.userData.towerPos.x, FS.Geo.toWorld(ZSPD.lat, ZSPD.lon).x - 650, 1e-6);
});

test("schematic scenes: hand-made and generic, pavement clear of runways, buildings on the ground", () => {
  atZSPD();
  const env = slopeEnv();
  const g = A3.buildAirport(THREE, env, ZSPD);
  assert.deepEqual([g.userData.source, g.userData.detailed], ["layout", true]);
  for (const n of ["apron", "taxiway", "terminal", "hangar", "tower", "jetbridge", "floodMast", "taxiEdgeLights", "taxiCenterLights", "windsock", "perimeterFence"]) {
    assert.ok(named(g, n).length >= 1, n);
  }
  const c = FS.Geo.toWorld(ZSPD.lat, ZSPD.lon);
  const tx = c.x - 650;
  const tz = c.z + 180;
  near(g.userData.towerPos.y, env.getGroundHeight(tx, tz) + 0.9 * 72, 1e-6, "cab at 0.9 of the tower");
  const rects = A3.runwayRects(ZSPD);
  for (const n of ["apron", "taxiway"]) {
    const p = named(g, n)[0].geometry.attributes.position;
    let minLift = Infinity;
    for (let i = 0; i < p.count; i++) {
      assert.ok(!A3.onRunway(rects, p.getX(i), p.getZ(i)), n + " vertex on a runway");
      minLift = Math.min(minLift, p.getY(i) - env.getGroundHeight(p.getX(i), p.getZ(i)));
    }
    assert.ok(minLift > 0.04 && minLift < 0.06, n + " just above the ground: " + minLift);
  }
  const term = named(g, "terminal")[0];
  term.geometry.computeBoundingBox();
  assert.ok(term.geometry.boundingBox.min.y < env.getGroundHeight(c.x - 900, c.z - 200), "terminal reaches into the ground");
  const other = FS.Airports.byIcao("ZSSS");
  const gen = A3.buildAirport(THREE, null, other);
  assert.deepEqual([gen.userData.source, gen.userData.detailed], ["generic", false]);
  assert.equal(named(gen, "floodMast").length > 0, true, "large airport: floodlight masts");
});

test("schematic layouts: a terminal on a runway is left out, bridges start at a terminal face, taxiways stop at buildings", () => {
  const ap = fixtureAirport();
  FS.Geo.setReference(ap.lat, ap.lon);
  A3.layouts.ZZZZ = {
    terminals: [
      { e: 400, s: 0, hdg: 90, len: 500, wid: 80, h: 20, name: "A" },
      { e: 10, s: 0, hdg: 90, len: 300, wid: 60, h: 20, name: "B" },
    ],
    towers: [], hangars: [], aprons: [],
    taxiways: [{ e: 400, s: 0, hdg: 90, len: 600, wid: 20 }],
    gates: [{ e: 300, s: 0, hdg: 270, n: 2, spacing: 60, bridge: 30 }],
  };
  try {
    const g = A3.buildAirport(THREE, null, ap);
    assert.equal(g.userData.source, "layout");
    assert.deepEqual(plain(g.userData.osmStats), { buildings: 1, aprons: 0, taxiways: 1, jetbridges: 2 });
    assert.ok(page.logs.some((l) => l.text.includes("airport3d ZZZZ: 航站楼 B 与跑道重叠")));
    const c = FS.Geo.toWorld(ap.lat, ap.lon);
    const bb = new THREE.Box3().setFromObject(named(g, "jetbridge")[0]);
    near(bb.max.x - c.x, 360 + 3.2, 0.01, "rotunda on the west face");
    near(bb.min.x - c.x, 360 - 30 - 3.5, 0.01, "cab 30 m out towards the runway");
    const tp = named(g, "taxiway")[0].geometry.attributes.position;
    for (let i = 0; i < tp.count; i += 3) {
      const x = (tp.getX(i) + tp.getX(i + 1) + tp.getX(i + 2)) / 3 - c.x;
      assert.ok(Math.abs(x - 400) > 40, "taxiway piece inside the terminal at " + x);
    }
  } finally {
    delete A3.layouts.ZZZZ;
  }
});

test("nearby scenes: tower map; an airport that fails is logged and skipped", () => {
  atZSPD();
  const bad = { icao: "QQQQ", lat: 31.2, lon: 121.7, elevFt: 0, runways: null, get size() {
    throw new Error("kaputt");
  } };
  const res = A3.nearbyBuild(THREE, null, 1, [ZSPD, bad]);
  assert.deepEqual(plain(res.groups.map((g) => g.name)), ["airport3d:ZSPD"]);
  assert.deepEqual(plain(Object.keys(res.towerByIcao)), ["ZSPD"]);
  assert.equal(res.towerByIcao.ZSPD, res.groups[0].userData.towerPos);
  assert.ok(page.logs.some((l) => l.text.includes("airport3d QQQQ: kaputt")));
});

test("cold and dark at ZSPD starts at a stand through the flight start and the scenario manager", async () => {
  const { page: p, sim, start } = flightSim({ noScenarios: true });
  vm.runInContext(fs.readFileSync(path.join(__dirname, "../../web/js/airport3d.js"), "utf8"), p.window);
  assert.equal(await start({ aircraft: "A320neo", depIcao: "ZSPD", scenario: "cold-dark" }), true);
  assert.equal(sim.scenarioMgr.lastError, "");
  assert.equal(sim.scenarioMgr.current.id, "cold-dark");
  const stands = p.FS.Airport3D.parkingStands("ZSPD");
  assert.equal(sim.fm.standName, stands[0].name);
  near(sim.fm.pos.x, stands[0].x, 1e-6);
  near(sim.fm.pos.z, stands[0].z, 1e-6);
  assert.equal(sim.fm.parkingBrake, true);
  assert.ok(sim.airport3dGroups.some((g) => g.name === "airport3d:ZSPD"));
  assert.ok(sim.towerByIcao.ZSPD && Number.isFinite(sim.towerByIcao.ZSPD.y));
  assert.ok(!p.logs.some((l) => l.text.includes("找不到停机位")));
});
