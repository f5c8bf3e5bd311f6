"use strict";
// Flight management: waypoints, legs, guidance values, sequencing, direct-to, routes and the profile estimate.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadFS } = require("./helpers/load-fs");

const FS = loadFS();
const { NM, DEG, RAD } = FS.CONST;

// An aircraft stand-in: the FMS reads the world position and the true airspeed.
function craft(x, z, tasKt) {
  return { pos: { x, y: 3000, z }, tasKt: tasKt == null ? 420 : tasKt, heading: 0, ac: FS.AIRCRAFT_DB["A320neo"] };
}
function events(names) {
  const seen = [];
  const offs = names.map((n) => FS.Bus.on(n, (p) => seen.push({ n, p })));
  return { seen, done: () => offs.forEach((f) => f()) };
}
// Lat/lon a given number of NM north/east of the reference (small distances).
function ll(northNm, eastNm) {
  const G = FS.Geo;
  return G.toLatLon(eastNm * NM, -northNm * NM);
}

test("waypoint records: upper-cased ident, WPT default, constraints, world position", () => {
  FS.Geo.setReference(31, 121);
  const f = new FS.FMS(null);
  const a = f.addWaypoint({ ident: "abc", lat: 31.5, lon: 121.5, altFt: 0 });
  assert.equal(a.ident, "ABC");
  assert.equal(a.altFt, 0);
  assert.equal(a.spdKt, null);
  assert.equal(a.type, "waypoint");
  assert.equal(a.flyOver, false);
  const w = FS.Geo.toWorld(31.5, 121.5);
  assert.ok(Math.abs(a.x - w.x) < 1e-6 && Math.abs(a.z - w.z) < 1e-6);
  const b = f.addWaypointAt({ lat: 31.2, lon: 121.2, altFt: 0, spdKt: 0, type: "runway", flyOver: 1 }, 0);
  assert.equal(b.ident, "WPT");
  assert.equal(b.altFt, null);
  assert.equal(b.spdKt, null);
  assert.equal(b.type, "runway");
  assert.equal(b.flyOver, true);
  assert.deepEqual(Array.from(f.route, (r) => r.ident), ["WPT", "ABC"]);
  // Records without a usable position are refused rather than stored as NaN.
  assert.equal(f.addWaypoint({ ident: "BAD", lat: NaN, lon: 0 }), null);
  assert.equal(f.addWaypoint({ ident: "BAD", lat: "31", lon: 121 }), null);
  assert.equal(f.route.length, 2);
});

test("longitudes across the date line are placed on the near side of the reference", () => {
  FS.Geo.setReference(50, 179);
  const f = new FS.FMS(null);
  const east = f.addWaypoint({ ident: "E", lat: 50, lon: -179 });
  const west = f.addWaypoint({ ident: "W", lat: 50, lon: 178 });
  const cos = Math.cos(50 * DEG);
  const degM = FS.CONST.EARTH_R * DEG;
  assert.ok(Math.abs(east.x - 2 * degM * cos) < 1e-6, `east ${east.x}`);
  assert.ok(Math.abs(west.x + degM * cos) < 1e-6, `west ${west.x}`);
  f.fm = craft(0, 0);
  f.activeLeg = 0;
  // Heading east from the reference towards -179°.
  assert.ok(Math.abs(f.getDesiredTrack() - 90) < 1e-6);
});

test("guidance values: desired track, cross-track error (right positive), distance to go", () => {
  FS.Geo.setReference(0, 0);
  const f = new FS.FMS(craft(0, 0));
  const p1 = ll(0, 0);
  const p2 = ll(20, 0); // due north, 20 NM
  f.addWaypoint({ ident: "A", lat: p1.lat, lon: p1.lon });
  f.addWaypoint({ ident: "B", lat: p2.lat, lon: p2.lon });
  f.activeLeg = 1;
  const rows = [
    // [east NM, north NM, xte NM, dtg NM, desired track]
    [1, 10, 1, Math.hypot(1, 10), 360 - Math.atan2(1, 10) * RAD],
    [-2, 5, -2, Math.hypot(2, 15), Math.atan2(2, 15) * RAD],
    [0, 25, 0, 5, 180],
  ];
  for (const [e, n, xte, dtg, trk] of rows) {
    f.fm.pos.x = e * NM;
    f.fm.pos.z = -n * NM;
    f.update(1 / 60);
    assert.ok(Math.abs(f.crossTrackM / NM - xte) < 1e-6, `xte at ${e},${n}: ${f.crossTrackM / NM}`);
    assert.ok(Math.abs(f.distanceToGoNm - dtg) < 1e-6, `dtg at ${e},${n}`);
    assert.ok(Math.abs(U(f.desiredTrack - trk)) < 1e-6, `track at ${e},${n}: ${f.desiredTrack}`);
  }
  function U(d) {
    return FS.Utils.wrap180(d);
  }
  // No active waypoint: heading and zeros.
  const empty = new FS.FMS(Object.assign(craft(0, 0), { heading: 123 }));
  assert.equal(empty.getDesiredTrack(), 123);
  assert.equal(empty.getCrossTrackError(), 0);
  assert.equal(empty.getDistanceToGo(), 0);
  assert.equal(empty.getRouteDistanceRemaining(), 0);
});

test("a 90° fly-by turn at 420 kt sequences 4.62 NM early; a fly-over only within 0.05 NM", () => {
  FS.Geo.setReference(0, 0);
  function route(flyOver) {
    const f = new FS.FMS(craft(0, 0, 420));
    const a = ll(0, 0);
    const b = ll(0, 60);
    const c = ll(-60, 60); // turn right onto south
    f.addWaypoint({ ident: "A", lat: a.lat, lon: a.lon });
    f.addWaypoint({ ident: "B", lat: b.lat, lon: b.lon, flyOver });
    f.addWaypoint({ ident: "C", lat: c.lat, lon: c.lon });
    f.activeLeg = 1;
    return f;
  }
  const rows = [
    // [fly-over, NM before B, sequenced]
    [false, 4.7, false],
    [false, 4.55, true],
    [true, 0.06, false],
    [true, 0.04, true],
  ];
  for (const [flyOver, before, want] of rows) {
    const f = route(flyOver);
    f.fm.pos.x = (60 - before) * NM;
    f.fm.pos.z = 0;
    const ev = events(["fms:waypointSequenced"]);
    f.update(1 / 60);
    ev.done();
    assert.equal(f.activeLeg === 2, want, `${flyOver ? "fly-over" : "fly-by"} ${before} NM`);
    assert.equal(ev.seen.length, want ? 1 : 0);
    if (want) {
      assert.equal(ev.seen[0].p.leg, 2);
      // The guidance values of that update already belong to the new leg B→C (south): the aircraft
      // is west of it, to its right, and 60 NM and a bit from C.
      assert.ok(Math.abs(f.crossTrackM / NM - before) < 1e-6, `xte ${f.crossTrackM / NM}`);
      assert.ok(Math.abs(f.distanceToGoNm - Math.hypot(60, before)) < 1e-6, `dtg ${f.distanceToGoNm}`);
    }
  }
});

test("the last waypoint stays active and the distance to go grows past it", () => {
  FS.Geo.setReference(0, 0);
  const f = new FS.FMS(craft(0, 0, 250));
  const a = ll(0, 0);
  const b = ll(0, 10);
  f.addWaypoint({ ident: "A", lat: a.lat, lon: a.lon });
  f.addWaypoint({ ident: "B", lat: b.lat, lon: b.lon });
  f.activeLeg = 1;
  const ev = events(["fms:waypointSequenced"]);
  const dtg = [];
  for (const east of [9.8, 9.95, 10.05, 10.5, 11]) {
    f.fm.pos.x = east * NM;
    f.update(1 / 60);
    dtg.push(f.distanceToGoNm);
  }
  ev.done();
  assert.equal(f.activeLeg, 1);
  assert.equal(f.getActiveWaypoint().ident, "B");
  assert.equal(ev.seen.length, 1, "reaching the end is announced once");
  assert.ok(dtg[4] > dtg[3] && dtg[3] > dtg[2]);
});

test("direct-to inserts before the active waypoint; after passing it the old one is active again", () => {
  FS.Geo.setReference(0, 0);
  const f = new FS.FMS(craft(0, 0, 250));
  for (const [id, n, e] of [["A", 0, 0], ["B", 0, 30], ["C", 0, 60]]) {
    const p = ll(n, e);
    f.addWaypoint({ ident: id, lat: p.lat, lon: p.lon });
  }
  f.activeLeg = 1;
  f.update(1 / 60);
  const d = ll(10, 10);
  const ev = events(["fms:directTo", "fms:legChanged"]);
  assert.equal(f.directToWaypoint({ ident: "dct", lat: d.lat, lon: d.lon }), true);
  assert.equal(f.getActiveWaypoint().ident, "DCT");
  assert.deepEqual(Array.from(f.route, (w) => w.ident), ["A", "DCT", "B", "C"]);
  f.fm.pos.x = 2 * NM;
  f.fm.pos.z = -3 * NM;
  f.update(1 / 60);
  // The direct leg starts where the aircraft was.
  assert.deepEqual([f._legStart.x, f._legStart.z], [2 * NM, -3 * NM]);
  f.fm.pos.x = 10 * NM;
  f.fm.pos.z = -10 * NM + 50;
  f.update(1 / 60);
  ev.done();
  assert.equal(f.directTo, null);
  assert.equal(f.getActiveWaypoint().ident, "B");
  f.update(1 / 60);
  assert.deepEqual([f._legStart.x, f._legStart.z], [f.route[1].x, f.route[1].z]);
  assert.deepEqual(ev.seen.map((e) => e.n), ["fms:directTo", "fms:legChanged"]);
  assert.equal(f.directToWaypoint("XXXX"), false);
  // Direct-to an airport by its ICAO: an airport waypoint before the active one.
  assert.equal(f.directToWaypoint("zspd"), true);
  const dct = f.getActiveWaypoint();
  assert.deepEqual([dct.ident, dct.type, f.route[f.activeLeg + 1].ident], ["ZSPD", "airport", "B"]);
});

test("profile bounds: top of climb within the first half, top of descent not before 40 %", () => {
  FS.Geo.setReference(0, 0);
  const rows = [
    // [route NM, cruise ft, TOC NM, TOD NM]
    [400, 35000, 120, 400 - 111],
    [400, 60000, 200, 400 - 186],
    [100, 35000, 50, 40],
    [150, 35000, 75, 60],
  ];
  for (const [len, alt, toc, tod] of rows) {
    const f = new FS.FMS(null);
    f.cruiseAltFt = alt;
    const a = { lat: 0, lon: 0 };
    const b = FS.Geo.greatCircleOffset(0, 0, 90, len * NM);
    f.addWaypoint({ ident: "A", lat: a.lat, lon: a.lon });
    f.addWaypoint({ ident: "B", lat: b.lat, lon: b.lon });
    f.computeProfile();
    assert.ok(Math.abs(f.totalDistanceNm - len) < 1e-6);
    assert.ok(Math.abs(f.tocDistanceNm - toc) < 1e-6, `${len} NM at ${alt}: toc ${f.tocDistanceNm}`);
    assert.ok(Math.abs(f.todDistanceNm - tod) < 1e-6, `${len} NM at ${alt}: tod ${f.todDistanceNm}`);
    assert.ok(f.todDistanceNm >= 0.4 * len && f.tocDistanceNm <= len / 2);
  }
  // Time and fuel of the 400 NM case without a flight model (Mach 0.85, 5500 kg/h).
  const f = new FS.FMS(null);
  const b = FS.Geo.greatCircleOffset(0, 0, 90, 400 * NM);
  f.addWaypoint({ lat: 0, lon: 0 });
  f.addWaypoint({ lat: b.lat, lon: b.lon });
  f.computeProfile();
  const climbMin = 35 * 1.35 + 3;
  const descMin = 35 * 1.15 + 5;
  const cruiseMin = ((400 - 120 - 111) / (0.85 * 573)) * 60;
  assert.ok(Math.abs(f.estimatedTimeMin - (climbMin + cruiseMin + descMin)) < 1e-6);
  assert.ok(Math.abs(f.computedFuelKg - (5500 * cruiseMin / 60 + 1.6 * 5500 * (climbMin + descMin) / 60)) < 1e-6);
});

test("buildDirectRoute ZSPD–KLAX: 9 waypoints, about 5,600 NM, and the first leg heads east", () => {
  const A = FS.Airports.byIcao("ZSPD");
  FS.Geo.setReference(A.lat, A.lon);
  const f = new FS.FMS(null);
  assert.equal(f.buildDirectRoute("ZSPD", "KLAX", 37000, 8), 9);
  assert.deepEqual(Array.from(f.route, (w) => w.ident), ["ZSPD", "SPD01", "SPD02", "SPD03", "SPD04", "SPD05", "SPD06", "SPD07", "KLAX"]);
  assert.equal(f.route[0].type, "airport");
  assert.equal(f.route[0].altFt, A.elevFt);
  assert.equal(f.route[3].altFt, 37000);
  assert.ok(f.totalDistanceNm > 5500 && f.totalDistanceNm < 5700, `total ${f.totalDistanceNm}`);
  // Every waypoint lies further east than the one before: no leg runs back west around the globe.
  for (let i = 1; i < f.route.length; i++) assert.ok(f.route[i].x > f.route[i - 1].x, `leg ${i}`);
  f.fm = craft(0, 0);
  f.activeLeg = 1;
  f.update(1 / 60);
  assert.ok(f.desiredTrack > 20 && f.desiredTrack < 90, `track ${f.desiredTrack}`);
  assert.ok(f.routeRemainingNm > 5500 && f.routeRemainingNm < 5700);
  assert.equal(f.buildDirectRoute("ZSPD", "QQQQ"), 0);
  // Default of six legs.
  assert.equal(f.buildDirectRoute("ZSPD", "ZBAA"), 7);
});

test("loadIcaoRoute skips an unknown ICAO with a warning and keeps records' constraints", () => {
  FS.Geo.setReference(31.14, 121.8);
  const f = new FS.FMS(null);
  const before = FS.Log.lines().length;
  const n = f.loadIcaoRoute(["ZSPD", { icao: "ZZZZ" }, { icao: "zbaa", altFt: 5000, spdKt: 250 }]);
  assert.equal(n, 2);
  assert.equal(f.origin.icao, "ZSPD");
  assert.equal(f.destination.icao, "ZBAA");
  assert.equal(f.route[1].altFt, 5000);
  assert.equal(f.route[1].spdKt, 250);
  assert.equal(f.route[0].altFt, null);
  // Airport waypoints are plain waypoint records.
  const members = ["altFt", "flyOver", "ident", "lat", "lon", "spdKt", "type", "x", "z"];
  for (const w of f.route) assert.deepEqual(Object.keys(w).sort(), members);
  const warn = FS.Log.lines().slice(before).filter((l) => l.includes("FMS: 未知机场 ZZZZ"));
  assert.equal(warn.length, 1);
  assert.ok(f.totalDistanceNm > 500 && f.totalDistanceNm < 700);
  assert.equal(f.setOrigin("nope"), null);
  assert.equal(f.setDestination("ZSSS").icao, "ZSSS");
});
