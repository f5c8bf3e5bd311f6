"use strict";
// Procedural terrain and ground: the seeded height function, ground height with flatten zones,
// sloped runway segments, pavement hulls, height providers, and the chunk rings' coverage.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadPage } = require("./helpers/load-fs");

const page = loadPage();
const FS = page.FS;
// The page's clock: frozen (every build budget unlimited) unless a test makes each reading cost 1 ms.
let clockMs = null;
page.window.performance.now = () => (clockMs === null ? 0 : (clockMs += 1));
const Env = FS.Environment;
const N = FS.Noise;
FS.Geo.setReference(31.1443, 121.8083);

const near = (a, b, eps, msg) => assert.ok(Math.abs(a - b) <= eps, (msg || "") + " " + a + " vs " + b);
const env = new Env(null, null, { seed: 20260101, quality: "low" });
const terrain = env.terrain;

function fresh() {
  env.clearFlattenZones();
  env.setHeightProvider(null);
  return env;
}

// The documented height function, written out independently of the module.
function referenceHeight(s, x, z) {
  const ss = (u) => {
    const t = Math.min(1, Math.max(0, u));
    return t * t * (3 - 2 * t);
  };
  const t = ss((0.8 * N.fbm2(x / 180000 + 13.7, z / 180000 - 5.3, 5, 2, 0.5, s + 11) + 0.3 * N.fbm2(x / 61000 - 41.2, z / 61000 + 19.6, 4, 2, 0.5, s + 23) + 0.045) / 0.15);
  const w = N.warp2(x / 33000 + 7.1, z / 33000 - 3.9, 1.35, s + 77);
  const rid = N.ridged2(w.x, w.z, 5, 2.05, 0.5, s + 31);
  const belt = ss((N.fbm2(x / 205000 + 3.7, z / 205000 - 8.1, 4, 2, 0.5, s + 53) + 0.3) / 0.6);
  const mountain = 6600 * Math.pow(rid * rid * (3 - 2 * rid), 1.45) * belt;
  const hills = 170 * N.fbm2(x / 11500 - 17.3, z / 11500 + 11.9, 4, 2, 0.5, s + 91);
  const detail = 24 * N.fbm2(x / 2700 + 2.2, z / 2700 - 6.6, 3, 2, 0.5, s + 131);
  const p = N.fbm2(x / 47000 + 29.1, z / 47000 - 13.4, 3, 2, 0.5, s + 67);
  let land = 4 + 95 * t + (45 + 430 * (0.5 * p + 0.5)) * ss((t - 0.35) / 0.65) + (mountain + hills + detail) * ss((t - 0.4) / 0.6);
  const lakeN = N.fbm2(x / 16000 + 61.3, z / 16000 - 27.7, 3, 2, 0.5, s + 173);
  if (land > 6 && land < 420 && lakeN > 0.3) land -= (lakeN - 0.3) * 260;
  land = Math.max(1.5, land);
  const deep = 0.5 * N.fbm2(x / 74000 + 5.5, z / 74000 - 3.1, 3, 2, 0.5, s + 97) + 0.5;
  const away = ss((0.3 - t) / 0.3);
  const floor = -(7 + 40 * (1 - t)) - (700 + 2800 * deep) * away * away;
  return floor * (1 - t) + land * t;
}

test("raw height is the documented seeded function on FS.Noise, on land and at sea", () => {
  const seeds = new Env.TerrainModel(20260101, 0, 31).seeds;
  assert.equal(seeds.continent, (20260101 % 2443) + 11, "noise seeds are folded so the hash keeps its low bits");
  assert.notEqual(N.hash2(3, 4, seeds.continent), N.hash2(5, 4, seeds.continent));
  const rnd = FS.Rng.mulberry32(5);
  let land = 0;
  let sea = 0;
  for (let i = 0; i < 300; i++) {
    const x = (rnd() - 0.5) * 600000;
    const z = (rnd() - 0.5) * 600000;
    const h = terrain.rawHeight(x, z);
    assert.equal(h, referenceHeight(20260101 % 2443, x, z), x + "," + z);
    if (h > 0) land++;
    else sea++;
  }
  assert.ok(land > 20 && sea > 20, "both land and sea in 600 km: " + land + "/" + sea);
  assert.notEqual(new Env.TerrainModel(7, 0, 31).rawHeight(12345, 678), terrain.rawHeight(12345, 678));
  assert.equal(new Env.TerrainModel(0, 0, 31).seed, 1);
});

test("snow line from the month and the hemisphere", () => {
  near(new Env.TerrainModel(1, 0, 31.14).snowLine, 2925, 1e-9);
  near(new Env.TerrainModel(1, 0, -33.9).snowLine, 3875, 1e-9);
});

test("ground height: non-finite input and open sea give sea level, never below", () => {
  fresh();
  for (const [x, z] of [[NaN, 0], [0, Infinity], ["1", 2], [undefined, undefined]]) assert.equal(env.getGroundHeight(x, z), 0);
  const rnd = FS.Rng.mulberry32(9);
  let seaPoints = 0;
  for (let i = 0; i < 400; i++) {
    const x = (rnd() - 0.5) * 600000;
    const z = (rnd() - 0.5) * 600000;
    const g = env.getGroundHeight(x, z);
    assert.ok(g >= 0);
    if (terrain.rawHeight(x, z) < 0) {
      assert.equal(g, 0);
      seaPoints++;
    }
  }
  assert.ok(seaPoints > 0);
});

test("height provider: its number wins, NaN falls back to the flattened terrain, non-functions clear it", () => {
  fresh();
  env.addFlattenZone(0, 0, 4200, 77, 2200);
  env.setHeightProvider(() => 123.5);
  assert.equal(env.getGroundHeight(10, 10), 123.5);
  env.setHeightProvider(() => -40);
  assert.equal(env.getGroundHeight(10, 10), 0, "never below sea level");
  env.setHeightProvider(() => NaN);
  assert.equal(env.getGroundHeight(10, 10), 77);
  env.setHeightProvider("nope");
  assert.equal(env.getHeightProvider(), null);
});

test("circle zone: exact within its inner radius, no effect beyond its radius, blended between", () => {
  fresh();
  env.addFlattenZone(5000, -3000, 4200, 55, 2200);
  for (const d of [0, 500, 1999, 2000]) {
    for (const ang of [0, 1, 2.5, 4]) near(env.getGroundHeight(5000 + d * Math.cos(ang), -3000 + d * Math.sin(ang)), 55, 1e-9, "d " + d);
  }
  for (const d of [4200, 5000, 9000]) {
    const x = 5000 + d;
    const z = -3000;
    assert.equal(env.getGroundHeight(x, z), Math.max(0, terrain.rawHeight(x, z)), "d " + d);
  }
  const x = 5000 + 3100;
  const raw = terrain.rawHeight(x, -3000);
  const h = env.getGroundHeight(x, -3000);
  if (Math.abs(raw - 55) > 1) assert.ok((h - raw) * (55 - raw) > 0 && Math.abs(h - 55) < Math.abs(raw - 55), "half way pulls part of the way");
});

test("flatten zone defaults and limits", () => {
  fresh();
  const gh = env.getGroundHeight(700, 800);
  assert.equal(env.addFlattenZone(700, 800), 1);
  assert.equal(env.getGroundHeight(700, 800), gh, "height defaults to the ground there");
  for (let i = 0; i < 399; i++) env.addFlattenZone(100000 + i * 10, 0, 5, 1000 + i);
  assert.equal(env.addFlattenZone(50000, 50000, 100, 321, 10), 400, "the 401st zone pushes out the first");
  assert.equal(env._circles[0].h, 1000);
  assert.equal(env.getGroundHeight(50000, 50000), 321);
  fresh();
  assert.equal(env.addRunwayFlatten(0, 0, 0.3, 0.3, 30, 10, 100), 0, "a 0.5 m segment is ignored");
  assert.equal(env.addRunwayFlatten(0, 0, NaN, 10, 30, 10, 100), 0);
});

test("overlapping runway segments meet at the distance-weighted mean", () => {
  fresh();
  env.addRunwayFlatten(-2000, 0, 2000, 0, 100, 10, 800);
  env.addRunwayFlatten(-2000, 40, 2000, 40, 100, 20, 800);
  near(env.getGroundHeight(0, 20), 15, 1e-9, "midway");
  near(env.getGroundHeight(-1500, 20), 15, 1e-9);
  // inside the first runway's inner width, 40 m outside the second's: pooled by exp(-40/150)
  const a2 = Math.exp(-40 / 150);
  near(env.getGroundHeight(0, -100), (10 + a2 * 20) / (1 + a2), 1e-9, "closer to the 10 m runway");
});

test("a sloped runway: each threshold at its own elevation, linear between, level beyond the ends", () => {
  fresh();
  // 3000 m runway rising from 600 m at a to 633 m at b (about 108 ft)
  env.addRunwayFlatten(1000, 1000, 1000, -2000, 30, 600, 1400, 633, 300);
  const cases = [
    [1000, 1000, 600],
    [1000, -2000, 633],
    [1000, -500, 616.5],
    [1020, 250, 608.25],
    [1000, 1250, 600],
    [1000, -2250, 633],
  ];
  for (const [x, z, want] of cases) near(env.getGroundHeight(x, z), want, 1e-9, x + "," + z);
});

test("pavement hulls: the online variant keeps the airport's elevation inside, blends outside", () => {
  fresh();
  const pts = [{ x: 0, z: 0 }, { x: 1000, z: 0 }, { x: 1000, z: 800 }, { x: 0, z: 800 }, { x: 500, z: 400 }, { x: 500, z: 0 }];
  const hull = Env.convexHull(pts);
  assert.equal(hull.length, 4, "inner and collinear points dropped");
  env.addPavementHull(pts, 12, 260);
  const cases = [
    [500, 400, 900, 12],
    [10, 790, -300, 12],
    [500, 1400, 900, 900],
  ];
  for (const [x, z, online, want] of cases) near(env.applyFlattenTo(x, z, online, "online"), want, 1e-9, x + "," + z);
  const mid = env.applyFlattenTo(500, 930, 900, "online");
  assert.ok(mid > 12 && mid < 900, "in the fall-off band: " + mid);
  // ordinary mode ignores hulls but applies the zones
  assert.equal(env.applyFlattenTo(500, 400, 900, "procedural"), 900);
  env.addRunwayFlatten(-3000, 5000, 3000, 5000, 60, 40, 1400);
  near(env.applyFlattenTo(0, 5000, 900, "online"), 40, 1e-9);
  near(env.applyFlattenTo(0, 5000 + 60 + 420, 900, "online"), 900, 1e-9, "online fall-off is 420 m");
});

test("terrain rings leave no gap at any focus position", () => {
  for (const qname of ["low", "medium"]) {
    const q = Env.QUALITY_PRESETS[qname];
    const rnd = FS.Rng.mulberry32(77);
    const foci = [[0, 0], [4000, 0], [2001, -1999], [6000.5, 10000], [-14000, 2100]];
    for (let i = 0; i < 40; i++) foci.push([(rnd() - 0.5) * 400000, (rnd() - 0.5) * 400000]);
    for (const [fx, fz] of foci) {
      const rings = Env.ringLayout(q, fx, fz);
      const cells = rings.map((r, k) => new Set(Env.ringCells(rings, k, q.grid).map((c) => c[0] + "|" + c[1])));
      const outer = rings[rings.length - 1];
      const inBlock = (r, x, z) => x > r.minX && x < r.maxX && z > r.minZ && z < r.maxZ;
      for (let s = 0; s < 400; s++) {
        const x = outer.minX + rnd() * (outer.maxX - outer.minX);
        const z = outer.minZ + rnd() * (outer.maxZ - outer.minZ);
        // the finest ring whose block holds the point draws it (coarser ones cut that block out)
        let k = 0;
        while (!inBlock(rings[k], x, z)) k++;
        const r = rings[k];
        const key = Math.floor(x / r.size + 0.5) + "|" + Math.floor(z / r.size + 0.5);
        assert.ok(cells[k].has(key), qname + " focus " + fx + "," + fz + " point " + x.toFixed(0) + "," + z.toFixed(0) + " ring " + k);
      }
      for (let k = 1; k < rings.length; k++) {
        const inner = rings[k - 1];
        const r = rings[k];
        assert.ok(inner.minX >= r.minX && inner.maxX <= r.maxX && inner.minZ >= r.minZ && inner.maxZ <= r.maxZ, "blocks nest");
        assert.ok(cells[k].size >= 40 && cells[k].size <= 45);
      }
      assert.equal(cells[0].size, 49);
      const range = Math.min(fx - outer.minX, outer.maxX - fx, fz - outer.minZ, outer.maxZ - fz);
      assert.ok(range >= 3 * outer.size, "the rings reach out at least " + 3 * outer.size + " m");
    }
  }
});

test("chunk field: vertex counts per ring, and the rings fill after a flight start's warm-up", () => {
  const e = new Env(null, null, { seed: 20260101, quality: "medium" });
  assert.deepEqual(JSON.parse(JSON.stringify(e._rings.map((r) => r.verts))), [65, 33, 17, 9]);
  e.setFocus(52000, -31000, 600);
  let frames = 0;
  do {
    e.update(0.016, { x: 52000, y: 600, z: -31000 });
    frames++;
  } while (e.pendingChunks() > 0 && frames < 500);
  assert.equal(e.pendingChunks(), 0);
  const rings = Env.ringLayout(e.quality, 52000, -31000);
  e._rings.forEach((ring, k) => {
    const want = new Set(Env.ringCells(rings, k, 7).map((c) => c[0] + "|" + c[1]));
    const built = ring.chunks.filter((c) => c.key !== null && c.built && c.mesh.visible).map((c) => c.key);
    assert.deepEqual(JSON.parse(JSON.stringify(built)).sort(), Array.from(want).sort(), "ring " + k);
  });
  // a built chunk samples the flattened ground at its vertices
  const c = e._rings[0].chunks.find((ch) => ch.built);
  const P = c.mesh.geometry.attributes.position.array;
  for (const k of [0, 100, 4224]) near(P[k * 3 + 1], e._zonedHeight(P[k * 3], P[k * 3 + 2]), 1e-3);
  // a flatten zone marks everything for rebuilding
  e.addFlattenZone(52000, -31000, 4200, 500, 2200);
  e.update(0.016, { x: 52000, y: 600, z: -31000 });
  const centre = e._rings[0].chunks.find((ch) => ch.key === "13|-8");
  const CP = centre.mesh.geometry.attributes.position.array;
  const mid = 32 * 65 + 32;
  assert.deepEqual([CP[mid * 3], CP[mid * 3 + 1], CP[mid * 3 + 2]], [52000, 500, -32000], "rebuilt on the flattened ground");
  e.dispose();
});

test("hiding the built-in terrain stops chunk building until shown again", () => {
  const e = new Env(null, null, { seed: 3, quality: "low" });
  e.setBuiltinTerrainVisible(false);
  for (let i = 0; i < 5; i++) e.update(0.016, { x: 0, y: 100, z: 0 });
  assert.ok(e._rings.every((r) => r.chunks.every((c) => !c.mesh.visible)));
  const before = e.pendingChunks();
  e.update(0.016, { x: 0, y: 100, z: 0 });
  assert.equal(e.pendingChunks(), before);
  e.setBuiltinTerrainVisible(true);
  for (let i = 0; i < 300 && (i === 0 || e.pendingChunks() > 0); i++) e.update(0.016, { x: 0, y: 100, z: 0 });
  assert.ok(e._rings[0].chunks.every((c) => c.mesh.visible));
  e.dispose();
});

test("chunk building keeps to the frame's budget a row at a time, nearest first", () => {
  const e = new Env(null, null, { seed: 11, quality: "medium" });
  let rows = 0;
  const buildRow = e._buildRow;
  e._buildRow = function (c) {
    rows++;
    return buildRow.call(this, c);
  };
  const frame = (x) => {
    rows = 0;
    e.update(0.016, { x, y: 300, z: 1000 });
    return rows;
  };
  const all = () => e._rings.flatMap((r) => r.chunks.filter((c) => c.key !== null));
  clockMs = 0;
  try {
    // each reading of the clock costs 1 ms: one reading before the work, one after each row
    assert.equal(frame(1000), 12, "warm-up budget 12 ms");
    let f = 1;
    while (!all().some((c) => c.built)) {
      assert.equal(frame(1000), 12);
      f++;
    }
    assert.equal(f, Math.ceil(130 / 12), "a 65 x 65 chunk takes 130 rows");
    assert.deepEqual(JSON.parse(JSON.stringify(all().filter((c) => c.built).map((c) => c.ring.k + ":" + c.key))), ["0:0|0"], "the focus's own chunk first");
    for (let k = 0; k < 3000 && e.pendingChunks() > 0; k++) frame(1000);
    assert.equal(e.pendingChunks(), 0);
    assert.equal(frame(5000), 4, "a move of one cell after the warm-up: stops once 3.2 ms are spent");
    assert.ok(e.pendingChunks() > 0);
    e.quality.buildBudgetMs = 0;
    try {
      assert.equal(frame(5000), 1, "one row a frame on no budget");
    } finally {
      e.quality.buildBudgetMs = 3.2;
    }
    for (let k = 0; k < 3000 && e.pendingChunks() > 0; k++) frame(5000);
    assert.ok(all().every((c) => c.built && c.mesh.visible), "the moved rings fill again");
  } finally {
    clockMs = null;
    e.dispose();
  }
});
