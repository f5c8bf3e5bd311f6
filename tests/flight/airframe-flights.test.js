"use strict";
// Whole-airframe flights of every type through the headless harness (the simulator's own frame
// loop): resting on the gear, maximum-weight take-offs, full-back-stick stalls.
const test = require("node:test");
const assert = require("node:assert/strict");
const { FlightHarness, takeoffScript, getFS } = require("../harness/flight-harness");

const FS = getFS();
const TYPES = Object.keys(FS.AIRCRAFT_DB);
const DEG = FS.CONST.DEG;

function mainContactPoints(fm) {
  return fm.gear
    .filter((l) => l.name !== "nose")
    .map((l) => {
      const off = FS.Quat.rotate(fm.q, { x: l.x, y: l.y, z: l.z + l.strutLen + l.wheelR });
      return { x: fm.pos.x + off.x, z: fm.pos.z + off.z };
    });
}

test("every type resting on a runway stays put with its main legs about 0.35 compressed", (t) => {
  const rows = [];
  for (const key of TYPES) {
    const h = new FlightHarness({ aircraft: key, logEvery: 0 });
    try {
      h.placeOnRunway("ZSPD", "16L");
      const fm = h.fm;
      const before = mainContactPoints(fm);
      const p0 = { x: fm.pos.x, z: fm.pos.z };
      h.run(10);
      const after = mainContactPoints(fm);
      const drift = Math.max(...before.map((b, i) => Math.hypot(after[i].x - b.x, after[i].z - b.z)));
      const main = fm.gear.find((l) => l.name === "mainL");
      const comp = fm.gearCompM.mainL / main.travel;
      const origin = Math.hypot(fm.pos.x - p0.x, fm.pos.z - p0.z);
      rows.push(`${key.padEnd(11)} main ${comp.toFixed(3)} of travel  wheels moved ${(drift * 100).toFixed(2)} cm  ` +
        `body origin ${(origin * 100).toFixed(2)} cm  settled pitch ${fm.pitchDeg.toFixed(2)}°`);
      assert.ok(Math.abs(comp - 0.35) < 0.03, `${key}: compression ${comp}`);
      assert.ok(drift < 0.01, `${key}: main wheels moved ${drift} m`);
      assert.ok(Math.abs(fm.pitchDeg) < 0.5, `${key}: settled pitch ${fm.pitchDeg}`);
      assert.ok(Math.abs(fm.vsFpm) < 1 && fm.gs < 0.01, `${key}: at rest`);
      assert.equal(fm.wow, true);
    } finally {
      h.dispose();
    }
  }
  t.diagnostic("\n" + rows.join("\n"));
});

test("every type at MTOW takes off from ZSPD 16L: airborne before the end, >1000 fpm 20 s later, no tail strike", (t) => {
  const rows = ["type        ground roll   mtowFieldLength  lift-off from threshold  V/S +20 s  max pitch on ground / tail"];
  for (const key of TYPES) {
    const ac = FS.AIRCRAFT_DB[key];
    const h = new FlightHarness({ aircraft: key, logEvery: 0 });
    try {
      const fuelKg = Math.min(ac.mass.maxFuel, ac.mass.mtow - ac.mass.oew - ac.mass.maxPayload);
      const payloadKg = ac.mass.mtow - ac.mass.oew - fuelKg;
      const geo = h.setupForTakeoff("ZSPD", "16L", { fuelKg, payloadKg });
      assert.ok(Math.abs(h.fm.gw - ac.mass.mtow) < 1, `${key}: ${h.fm.gw}`);
      assert.equal(h.fm.flapData.name, ac.perf.takeoffFlap);
      const rec = takeoffScript(h, { rotateDeg: 8 });
      h.runUntil(() => rec.liftoffAt != null && h.fm.time >= rec.liftoffAt + 20, 180);
      assert.ok(rec.liftoffAt != null, key + ": no lift-off");
      const vs20 = h.fm.vsFpm;
      rows.push(`${key.padEnd(11)} ${rec.groundRollM.toFixed(0).padStart(8)} m ${String(ac.perf.mtowFieldLength).padStart(13)} m ` +
        `${rec.liftoffAlongM.toFixed(0).padStart(17)} m of ${geo.lengthM.toFixed(0)} ${vs20.toFixed(0).padStart(8)} fpm ` +
        `${rec.maxPitchOnGround.toFixed(1).padStart(10)}° / ${ac.dims.tailStrikeAngle.toFixed(1)}°`);
      assert.ok(rec.liftoffAlongM < geo.lengthM, `${key}: lift-off ${rec.liftoffAlongM} m of ${geo.lengthM}`);
      assert.ok(vs20 > 1000, `${key}: ${vs20} fpm 20 s after lift-off`);
      assert.equal(rec.tailStrike, false, `${key}: tail strike at ${rec.maxPitchOnGround}°`);
      assert.ok(rec.rotateAt != null && rec.rotateAt < rec.liftoffAt);
    } finally {
      h.dispose();
    }
  }
  t.diagnostic("\n" + rows.join("\n"));
});

// Full back stick at idle from 220 kt, held for 60 s.
function fullBackStickStall(key, detentName) {
  const h = new FlightHarness({ aircraft: key, logEvery: 0 });
  const fm = h.fm;
  h.useAirport("ZSPD");
  fm.setupForCruise(31.3, 121.9, 8000, 90, 0.4);
  const idx = fm.ac.flaps.findIndex((d) => d.name === detentName);
  fm.setFlapDetent(idx);
  fm.flapPos = fm.flapCmd;
  fm.slatPos = fm.ac.flaps[idx].slat;
  fm.setGear(idx > 0);
  fm.gearPos = fm.gearCmd;
  h.setThrottle(0);
  h.stick(1);
  const track = { maxAlpha: -Infinity, minIas: Infinity, stallOn: 0, stallOff: 0, shakerOn: 0, shakerOff: 0 };
  h.each(() => {
    track.maxAlpha = Math.max(track.maxAlpha, fm.alpha);
    track.minIas = Math.min(track.minIas, fm.iasKt);
    return true;
  });
  h.run(60);
  for (const e of h.events) {
    if (e.event === "warning:stall") track[e.payload ? "stallOn" : "stallOff"]++;
    if (e.event === "warning:stickShaker") track[e.payload ? "shakerOn" : "shakerOff"]++;
  }
  return { h, fm, track };
}

test("fly-by-wire: a full-back-stick stall at idle never exceeds alpha max", (t) => {
  const rows = [];
  for (const key of TYPES.filter((k) => FS.AIRCRAFT_DB[k].systems.flyByWire.envelopeProtection)) {
    const fbw = FS.AIRCRAFT_DB[key].systems.flyByWire;
    for (const detent of [FS.AIRCRAFT_DB[key].flaps[0].name, FS.AIRCRAFT_DB[key].flaps.slice(-1)[0].name]) {
      const { h, fm, track } = fullBackStickStall(key, detent);
      try {
        // alpha max of the configuration, lowered to 1.5° below the stall angle when above it
        const stall = fm.getState().stallAngleDeg; // in body axes
        const aMax = Math.min(fbw.alphaMax, stall - 1.5);
        const aProt = fbw.alphaProt - (fbw.alphaMax - aMax);
        rows.push(`${key.padEnd(11)} ${detent.padEnd(5)} max α ${(track.maxAlpha / DEG).toFixed(2)}°  αprot ${aProt.toFixed(1)}°  αmax ${aMax.toFixed(1)}°  min IAS ${track.minIas.toFixed(0)} kt`);
        assert.ok(track.maxAlpha / DEG <= aMax, `${key} ${detent}: α ${track.maxAlpha / DEG}° above αmax ${aMax}°`);
        assert.ok(track.maxAlpha / DEG > aProt - 0.5, `${key} ${detent}: the pull reached the protection (${track.maxAlpha / DEG}°)`);
        assert.equal(track.stallOn, 0, `${key} ${detent}: no stall warning under protection`);
      } finally {
        h.dispose();
      }
    }
  }
  t.diagnostic("\n" + rows.join("\n"));
});

test("direct law: full back stick at idle fires the stick shaker, which clears with its hysteresis", () => {
  for (const key of TYPES.filter((k) => FS.AIRCRAFT_DB[k].systems.stallProtection)) {
    const { h, fm, track } = fullBackStickStall(key, FS.AIRCRAFT_DB[key].flaps[0].name);
    try {
      const stall = fm.getState().stallAngleDeg; // in body axes
      assert.ok(track.shakerOn >= 1, `${key}: shaker`);
      assert.ok(track.maxAlpha / DEG < stall, `${key}: the pusher keeps α below the stall (${track.maxAlpha / DEG}°)`);
      assert.equal(fm.stickShaker, true, `${key}: still shaking while the stick is held`);
      // release: nose down; the shaker clears and stays clear once α is well below its angle
      h.stick(-0.3);
      const shakerAngle = stall - fm.ac.systems.stallProtection.shakerMarginDeg;
      h.runUntil(() => !fm.stickShaker, 20);
      assert.equal(fm.stickShaker, false, `${key}: shaker cleared`);
      h.runUntil(() => fm.alpha / DEG < shakerAngle - 2, 20);
      h.run(2);
      assert.equal(fm.stickShaker, false, `${key}: stays clear below the shaker angle`);
      const ev = h.eventsNamed("warning:stickShaker").map((e) => e.payload);
      assert.equal(ev[ev.length - 1], false);
      for (let i = 1; i < ev.length; i++) assert.notEqual(ev[i], ev[i - 1], "events alternate");
      const st = h.eventsNamed("warning:stall").map((e) => e.payload);
      if (st.length) assert.equal(st[st.length - 1], false, `${key}: the stall warning clears too`);
    } finally {
      h.dispose();
    }
  }
});
