"use strict";
// Ambient traffic: spawning around the departure, motion at the stated speed and vertical rate,
// threat levels by distance and height, respawn of strays.
const test = require("node:test");
const assert = require("node:assert/strict");
const { flightSim } = require("./helpers/flight-start-fakes");

function simAt(icao) {
  const f = flightSim();
  const apt = f.FS.Airports.byIcao(icao);
  f.FS.Geo.setReference(apt.lat, apt.lon);
  // a stand-in aircraft at the airport reference point
  f.sim.fm = { pos: { x: 0, y: 0, z: 0 }, altFt: apt.elevFt, lat: apt.lat, lon: apt.lon };
  return { ...f, apt };
}

test("threat levels by horizontal distance and height difference", () => {
  const { FS } = flightSim();
  const cases = [
    [4, 1000, "threat"],
    [4, -1199, "threat"],
    [4, 1200, "proximity"],
    [5, 0, "proximity"],
    [11.9, 2499, "proximity"],
    [12, 0, "traffic"],
    [24, -9800, "traffic"],
    [24, 9900, "other"],
    [25, 0, "other"],
  ];
  for (const [d, h, level] of cases) assert.equal(FS.Sim.trafficLevel(d, h), level, `${d} NM ${h} ft`);
});

test("spawning: 6 to 10 targets 8 to 55 NM out, within the altitude, speed and rate bands", () => {
  const { sim, apt } = simAt("ZSPD");
  const counts = new Set();
  for (let k = 0; k < 60; k++) {
    const list = sim.spawnTraffic(apt.lat, apt.lon, apt.elevFt);
    counts.add(list.length);
    for (const t of list) {
      const dNm = Math.hypot(t.x, t.z) / 1852;
      assert.ok(dNm > 7.9 && dNm < 55.2, `distance ${dNm}`);
      assert.ok(t.altFt >= apt.elevFt - 3000 && t.altFt <= apt.elevFt + 37000);
      assert.ok(t.spdKt >= 180 && t.spdKt <= 470);
      assert.ok(Math.abs(t.vsFpm) <= 2000);
      assert.ok(t.hdg >= 0 && t.hdg < 360);
      assert.match(t.callsign, /^(NIMB|ZEFR|AURA|KITE|LUMO|ORCA|PIKA|SOLA|TERN|VELA|WREN|YUKI)\d{3}$/);
      assert.equal(t.level, "other");
    }
  }
  assert.deepEqual([...counts].sort((a, b) => a - b), [6, 7, 8, 9, 10]);
  // the extremes of the random draws
  sim._rand = () => 0;
  assert.equal(sim.spawnTraffic(apt.lat, apt.lon, 13).length, 6);
  assert.equal(sim.traffic[0].callsign, "NIMB100");
  sim._rand = () => 0.999999;
  assert.equal(sim.spawnTraffic(apt.lat, apt.lon, 13).length, 10);
  assert.equal(sim.traffic[0].callsign, "YUKI998");
});

test("motion: heading and speed move the target, feet change by vsFpm / 60 per second", () => {
  const { sim } = simAt("ZSPD");
  const cases = [
    { hdg: 90, spdKt: 300, vsFpm: 1200, dx: 300 * 0.514444 * 2, dz: 0, dAlt: 40 },
    { hdg: 0, spdKt: 200, vsFpm: -1800, dx: 0, dz: -200 * 0.514444 * 2, dAlt: -60 },
    { hdg: 180, spdKt: 250, vsFpm: 0, dx: 0, dz: 250 * 0.514444 * 2, dAlt: 0 },
  ];
  for (const c of cases) {
    const t = { callsign: "T", x: 10000, z: 10000, altFt: 8000, hdg: c.hdg, spdKt: c.spdKt, vsFpm: c.vsFpm, level: "other" };
    sim.traffic = [t];
    sim._updateTraffic(2);
    assert.ok(Math.abs(t.x - 10000 - c.dx) < 1e-6, `x ${c.hdg}`);
    assert.ok(Math.abs(t.z - 10000 - c.dz) < 1e-6, `z ${c.hdg}`);
    assert.ok(Math.abs(t.altFt - 8000 - c.dAlt) < 1e-9, `alt ${t.altFt}`);
  }
  // a minute of climb at 1500 fpm gains 1500 ft
  const t = { callsign: "T", x: 0, z: 20000, altFt: 5000, hdg: 0, spdKt: 0, vsFpm: 1500, level: "other" };
  sim.traffic = [t];
  for (let k = 0; k < 600; k++) sim._updateTraffic(0.1);
  assert.ok(Math.abs(t.altFt - 6500) < 1e-6, `alt after a minute ${t.altFt}`);
});

test("paused traffic (dt 0) stands still and is still rated", () => {
  const { sim, apt } = simAt("ZSPD");
  const alt = apt.elevFt + 2000;
  const t = { callsign: "T", x: 5000, z: 0, altFt: alt, hdg: 45, spdKt: 250, vsFpm: 500, level: "other" };
  sim.traffic = [t];
  sim._updateTraffic(0);
  assert.deepEqual([t.x, t.z, t.altFt], [5000, 0, alt]);
  assert.equal(t.level, "proximity", "levels still computed");
});

test("levels from the distance before a respawn; strays respawn 25 to 55 NM out heading roughly inbound", () => {
  const { sim, apt } = simAt("ZSPD");
  const own = apt.elevFt;
  const near = { callsign: "N", x: 4 * 1852, z: 0, altFt: own + 1000, hdg: 0, spdKt: 0, vsFpm: 0, level: "other" };
  const far = { callsign: "F", x: 0, z: -91 * 1852, altFt: own, hdg: 0, spdKt: 0, vsFpm: 0, level: "threat" };
  const low = { callsign: "L", x: 1852, z: 0, altFt: -1001, hdg: 0, spdKt: 0, vsFpm: 0, level: "other" };
  const high = { callsign: "H", x: 1852, z: 0, altFt: 45001, hdg: 0, spdKt: 0, vsFpm: 0, level: "other" };
  sim.traffic = [near, far, low, high];
  sim._updateTraffic(0);
  assert.equal(near.level, "threat", "4 NM and 1000 ft above");
  assert.equal(near.x, 4 * 1852, "not respawned");
  assert.equal(far.level, "other", "rated at 91 NM before respawning");
  assert.equal(low.level, "threat", "rated before respawning");
  for (const t of [far, low, high]) {
    const dNm = Math.hypot(t.x, t.z) / 1852;
    assert.ok(dNm >= 24.8 && dNm <= 55.2, `${t.callsign} respawned at ${dNm} NM`);
    assert.ok(Math.abs(t.altFt - own) <= 8000);
    assert.ok(Math.abs(t.vsFpm) <= 1500);
    const bearingFromOwn = (Math.atan2(t.x, -t.z) * 180) / Math.PI;
    const inbound = (bearingFromOwn + 180 + 360) % 360;
    const off = Math.abs(((t.hdg - inbound + 540) % 360) - 180);
    assert.ok(off <= 30.5, `${t.callsign} heads ${off}° off the inbound course`);
  }
});
