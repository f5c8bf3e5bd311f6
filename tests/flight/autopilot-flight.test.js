"use strict";
// Closed-loop autopilot tests: the flight model flown through the simulator's frame loop
// (fixed frame time 1/60 s unless stated) by the autopilot, autothrust and FMS.
const test = require("node:test");
const assert = require("node:assert/strict");
const { FlightHarness, getFS } = require("../harness/flight-harness");

const FS = getFS();
const { NM, DEG, RAD } = FS.CONST;

function harness(aircraft, options) {
  const h = new FlightHarness(Object.assign({ aircraft, autopilot: true, logEvery: 0 }, options || {}));
  h.fms = new FS.FMS(h.fm);
  h.fm.fms = h.fms;
  return h;
}

// Level flight near ZSPD at a given altitude, heading and speed, engines running, clean.
function cruise(h, altFt, hdg, mach) {
  const apt = h.useAirport("ZSPD");
  h.fm.setupForCruise(apt.lat, apt.lon, altFt, hdg, mach);
  h._afterPlacement(null);
  h.setThrottle(h.fm.throttle[0]);
  return h;
}

function approach(h, icao, rwy, distNm) {
  h.useAirport(icao, rwy);
  const ils = h.fm.setupForApproach(icao, rwy, distNm);
  h.runway = FS.Airports.runwayWorldGeometry(icao, rwy);
  h._afterPlacement(h.runway);
  h.setThrottle(h.fm.throttle[0]);
  return ils;
}

// Records the largest |value| of fn over the frames while run(...) is going.
function track(h, fn) {
  const rec = { min: Infinity, max: -Infinity };
  h.each(() => {
    const v = fn(h);
    if (v < rec.min) rec.min = v;
    if (v > rec.max) rec.max = v;
    return !rec.stop;
  });
  return rec;
}

function climbTo(mode) {
  const h = harness("A320neo");
  cruise(h, 5000, 90, 0.42);
  // A medium load: fuel for a short sector.
  h.fm.setFuel(0.3 * h.fm.fuelCapacity);
  h.fm.setPayload(0.6 * h.fm.ac.mass.maxPayload);
  const ap = h.ap;
  ap.setTargetSpeed(250);
  ap.engage(1);
  ap.setThrustMode("SPEED");
  ap.setTargetAlt(37000);
  if (mode === "VS") ap.setTargetVs(1800);
  ap.setPitchMode(mode);
  const captured = h.runUntil(() => h.fm.ap.pitchMode === "ALT", 1800);
  assert.ok(captured, `${mode}: no capture; at ${h.fm.altFt.toFixed(0)} ft, mode ${h.fm.ap.pitchMode}`);
  const alt = track(h, () => h.fm.altFt);
  h.run(60);
  alt.stop = true;
  assert.ok(alt.max - 37000 < 100, `${mode}: overshoot ${(alt.max - 37000).toFixed(0)} ft`);
  assert.ok(Math.abs(h.fm.altFt - 37000) < 30, `${mode}: holds ${h.fm.altFt.toFixed(0)} ft`);
  assert.equal(h.fm.ap.engaged, true);
  assert.equal(h.eventsNamed("ap:altCapture").length, 1, `${mode}: one altitude-capture event`);
  h.dispose();
}

test("V/S climb from 5,000 ft to FL370 captures and holds with under 100 ft overshoot", () => climbTo("VS"));

test("FLCH climb from 5,000 ft to FL370 captures and holds with under 100 ft overshoot", () => climbTo("FLCH"));

test("cruise altitude hold ±100 ft for 60 s in turbulence 0.3; MACH holds ±0.01", () => {
  const h = harness("A320neo", { weather: { turbulence: 0.3 } });
  cruise(h, 35000, 270, 0.78);
  h.ap.setTargetMach(0.78);
  h.ap.engage(1);
  h.ap.setThrustMode("MACH");
  h.run(20);
  const alt = track(h, () => h.fm.altFt);
  const mach = track(h, () => h.fm.mach);
  h.run(60);
  alt.stop = mach.stop = true;
  assert.ok(alt.max < 35100 && alt.min > 34900, `altitude ${alt.min.toFixed(0)}..${alt.max.toFixed(0)}`);
  assert.ok(mach.max < 0.79 && mach.min > 0.77, `Mach ${mach.min.toFixed(3)}..${mach.max.toFixed(3)}`);
  assert.equal(h.fm.ap.engaged, true);
  h.dispose();
});

test("SPEED holds ±5 kt through a 2,000 ft level change", () => {
  const h = harness("A320neo");
  cruise(h, 10000, 90, 0.5);
  h.ap.setTargetSpeed(280);
  h.ap.engage(1);
  h.ap.setThrustMode("SPEED");
  h.runUntil(() => Math.abs(h.fm.iasKt - 280) < 1, 120);
  h.run(20);
  const ias = track(h, () => h.fm.iasKt);
  h.ap.setTargetAlt(12000);
  h.ap.setTargetVs(1500);
  h.ap.setPitchMode("VS");
  assert.ok(h.runUntil(() => h.fm.ap.pitchMode === "ALT", 300), "level change captured");
  h.run(30);
  ias.stop = true;
  assert.ok(ias.max < 285 && ias.min > 275, `IAS ${ias.min.toFixed(1)}..${ias.max.toFixed(1)}`);
  assert.ok(Math.abs(h.fm.altFt - 12000) < 50);
  h.dispose();
});

test("a 90° heading change never banks beyond 25° nor rolls faster than 5°/s", () => {
  const h = harness("A320neo");
  cruise(h, 10000, 0, 0.5);
  h.ap.setTargetSpeed(280);
  h.ap.engage(1);
  h.run(10);
  const bank = track(h, () => Math.abs(h.fm.rollDeg));
  const rate = track(h, () => Math.abs(h.fm.rates.p * RAD));
  h.ap.setTargetHdg(90);
  h.ap.setRollMode("HDG");
  h.run(90);
  bank.stop = rate.stop = true;
  assert.ok(bank.max <= 25, `bank ${bank.max.toFixed(2)}°`);
  assert.ok(bank.max > 20, "the turn uses the bank it may");
  assert.ok(rate.max <= 5, `roll rate ${rate.max.toFixed(2)}°/s`);
  assert.ok(Math.abs(FS.Utils.wrap180(h.fm.heading - 90)) < 1, `heading ${h.fm.heading.toFixed(1)}`);
  assert.ok(Math.abs(h.fm.rollDeg) < 1);
  h.dispose();
});

test("LNAV flies a four-leg route, sequencing every waypoint, cross-track under 0.2 NM after each turn", () => {
  const h = harness("A320neo");
  cruise(h, 10000, 90, 0.45);
  const G = FS.Geo;
  // A box of legs (east, south-east, south, west) starting ahead of the aircraft.
  const pts = [[0, 2], [0, 22], [-14, 36], [-34, 36], [-34, 16]];
  for (let i = 0; i < pts.length; i++) {
    const p = G.toLatLon(pts[i][1] * NM, -pts[i][0] * NM);
    h.fms.addWaypoint({ ident: "WP" + i, lat: p.lat, lon: p.lon });
  }
  h.fms.activeLeg = 1;
  h.ap.setTargetSpeed(250);
  h.ap.engage(1);
  h.ap.setRollMode("NAV");
  const seq = [];
  const off = FS.Bus.on("fms:waypointSequenced", (p) => seq.push({ leg: p.leg, t: h.fm.time }));
  // Cross-track error from 90 s after each sequencing until the next.
  let worst = 0;
  h.each(() => {
    const last = seq.length ? seq[seq.length - 1].t : 0;
    if (h.fm.time - last > 90) worst = Math.max(worst, Math.abs(h.fms.crossTrackM) / NM);
    return true;
  });
  const done = h.runUntil(() => h.fms.activeLeg === 4 && h.fms.distanceToGoNm < 1, 1200);
  off();
  assert.ok(done, `route flown: leg ${h.fms.activeLeg}, ${h.fms.distanceToGoNm.toFixed(1)} NM to go`);
  assert.deepEqual(seq.map((s) => s.leg), [2, 3, 4]);
  assert.ok(worst < 0.2, `cross-track ${worst.toFixed(3)} NM`);
  assert.equal(h.fm.ap.rollMode, "NAV");
  h.dispose();
});

function autoland(type, weather) {
  const h = harness(type, { weather });
  const ils = approach(h, "ZSPD", "16L", 12);
  const ap = h.ap;
  ap.engage(1);
  ap.setTargetHdg(ils.course);
  ap.setRollMode("HDG");
  ap.armAppr(true);
  const order = [];
  for (const ev of ["ap:locCaptured", "ap:gsCaptured", "ap:flare"]) {
    const off = FS.Bus.on(ev, () => order.push(ev));
    h.each(() => (h._done ? (off(), false) : true));
  }
  let td = null;
  // Largest offset from the centre line on the ground.
  let rollMax = 0;
  h.each(() => {
    if (h.fm.onGround) rollMax = Math.max(rollMax, Math.abs(FS.Autopilot.ilsDeviations(ils, h.fm.pos).lateralM));
    return !h._done;
  });
  const offTd = FS.Bus.on("fm:touchdown", (p) => {
    if (td) return;
    const dev = FS.Autopilot.ilsDeviations(ils, h.fm.pos);
    td = { vs: p.vsFpm, lateral: Math.abs(dev.lateralM), along: -dev.distNm * NM };
  });
  const rwy = h.runway;
  const stopped = h.runUntil(() => h.fm.onGround && h.fm.gs < 30, 600);
  h._done = true;
  offTd();
  const label = type + (weather ? " crosswind" : "");
  assert.ok(stopped, `${label}: not stopped; ${h.fm.gs.toFixed(0)} kt, mode ${ap.landMode}`);
  assert.deepEqual(order, ["ap:locCaptured", "ap:gsCaptured", "ap:flare"], label);
  assert.ok(td, `${label}: touchdown`);
  assert.ok(td.vs > -400, `${label}: sink ${td.vs.toFixed(0)} fpm`);
  assert.ok(td.lateral < 10, `${label}: touchdown ${td.lateral.toFixed(1)} m off the centre line`);
  assert.ok(td.along > 0 && td.along < rwy.lengthM, `${label}: touchdown ${td.along.toFixed(0)} m down the runway`);
  const end = FS.Autopilot.ilsDeviations(ils, h.fm.pos);
  assert.ok(Math.abs(end.lateralM) < 10, `${label}: roll-out ends ${end.lateralM.toFixed(1)} m off`);
  assert.ok(rollMax < 10, `${label}: roll-out strays ${rollMax.toFixed(1)} m from the centre line`);
  assert.ok(-end.distNm * NM < rwy.lengthM, `${label}: stopped on the runway`);
  assert.equal(ap.landMode, "ROLLOUT");
  assert.equal(h.fm.ap.engaged, true);
  h.dispose();
}

for (const type of ["A320neo", "B737-800", "A350-900"]) {
  test(`ILS autoland from 12 NM: ${type}`, () => autoland(type));
}

test("ILS autoland from 12 NM: A320neo, 15 kt crosswind gusting 25", () => {
  // Runway 16L at ZSPD: wind from the left, 90° off the course.
  const ils = FS.Airports.ilsWorld("ZSPD", "16L");
  autoland("A320neo", { windDirDeg: FS.Utils.wrap360(ils.course + 90), windSpeedKt: 15, gustKt: 25, turbulence: 0.1 });
});

test("roll-out steers back to the localizer course, not the heading at touchdown", () => {
  const h = harness("A320neo");
  const ils = approach(h, "ZSPD", "16L", 12);
  h.ap.engage(1);
  h.ap.armAppr(true);
  h.ap.setRollMode("HDG");
  h.ap.setTargetHdg(ils.course);
  assert.ok(h.runUntil(() => h.ap.landMode === "ROLLOUT", 600), "roll-out reached");
  // Yaw the aircraft 4° off the course and 6 m to the side on the runway.
  const q = FS.Quat.fromEuler(h.fm.pitch, 0, (ils.course + 4) * DEG);
  Object.assign(h.fm.q, q);
  const c = ils.course * DEG;
  h.fm.pos.x += 6 * Math.cos(c);
  h.fm.pos.z += 6 * Math.sin(c);
  h.run(1);
  assert.ok(h.fm.apCmd.rudder < -0.05, `rudder left, got ${h.fm.apCmd.rudder.toFixed(3)}`);
  assert.ok(h.fm.surfaces.rudder < -0.05, "the rudder surface follows");
  assert.ok(h.runUntil(() => h.fm.gs < 30, 120));
  const dev = FS.Autopilot.ilsDeviations(ils, h.fm.pos);
  assert.ok(Math.abs(dev.lateralM) < 3, `back on the centre line: ${dev.lateralM.toFixed(1)} m`);
  assert.ok(Math.abs(FS.Utils.wrap180(h.fm.heading - ils.course)) < 1.5, `heading ${h.fm.heading.toFixed(1)}`);
  h.dispose();
});

test("time scale 4 at 30 frames per second: altitude captured within 100 ft; autopilot time = physics time", () => {
  const h = harness("A320neo", { frameHz: 30 });
  assert.ok(h.sim, "runs through the simulator's frame loop");
  h.sim.timeScale = 4;
  cruise(h, 5000, 90, 0.42);
  h.ap.setTargetSpeed(250);
  h.ap.engage(1);
  h.ap.setTargetAlt(10000);
  h.ap.setTargetVs(2000);
  h.ap.setPitchMode("VS");
  let apTime = 0;
  const upd = h.ap.update.bind(h.ap);
  h.ap.update = (dt) => {
    apTime += dt;
    upd(dt);
  };
  const t0 = h.fm.time;
  assert.ok(h.runUntil(() => h.fm.ap.pitchMode === "ALT", 600));
  const alt = track(h, () => h.fm.altFt);
  h.run(60);
  alt.stop = true;
  assert.ok(alt.max - 10000 < 100 && alt.min > 9900, `altitude ${alt.min.toFixed(0)}..${alt.max.toFixed(0)}`);
  // 8 steps a frame at most: 30 fps × 4 asks 0.133 s, the physics gives 0.0667 s, and so does the autopilot.
  assert.ok(Math.abs(apTime - (h.fm.time - t0)) < 1e-6, `autopilot ${apTime.toFixed(3)} s vs physics ${(h.fm.time - t0).toFixed(3)} s`);
  assert.ok(h.frames > 0 && (h.fm.time - t0) / h.frames < 0.0668);
  h.dispose();
});
