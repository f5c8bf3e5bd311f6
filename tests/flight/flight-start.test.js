"use strict";
// A flight started from the page's parameters (?aircraft=A320neo&dep=ZSPD&online=0&autostart)
// and flown through the page's own keyboard input: 8 for take-off thrust, the pitch key to
// rotate at Vr and hold the climb attitude, G for the gear. It must climb away.
const test = require("node:test");
const assert = require("node:assert/strict");
const { FlightHarness } = require("../harness/flight-harness");
const { flightSim } = require("../unit/helpers/flight-start-fakes");

test("page parameters, scripted keys: take-off thrust, rotate, gear up, climb away", async () => {
  const { page, sim } = flightSim();
  sim.applyQueryParams("?aircraft=A320neo&dep=ZSPD&online=0&autostart");
  page.timers.runPending();
  assert.equal(await sim._autostart, true);
  assert.deepEqual({ type: sim.flightInfo.type, dep: sim.flightInfo.dep }, { type: "A320neo", dep: "ZSPD" });

  const h = new FlightHarness({ FS: page.FS, sim, logEvery: 1 });
  const fm = h.fm;
  const key = (type, code, shift) =>
    page.window.dispatchEvent({
      type, code, repeat: false, shiftKey: !!shift, ctrlKey: false, altKey: false, metaKey: false,
      target: page.document.body, preventDefault() {},
    });
  const tap = (code, shift) => {
    if (shift) key("keydown", "ShiftLeft", true);
    key("keydown", code, shift);
    key("keyup", code, shift);
    if (shift) key("keyup", "ShiftLeft");
  };
  // the stick by arrow keys: ↓ pulls, ↑ pushes, neither centres
  let held = null;
  const stick = (code) => {
    if (code === held) return;
    if (held) key("keyup", held);
    if (code) key("keydown", code);
    held = code;
  };

  const vr = fm.getVSpeeds().Vr;
  const toElev = fm.altFt;
  h.run(1);
  if (fm.parkingBrake) tap("KeyB", true);
  tap("Digit8");
  h.run(0.1);
  assert.equal(fm.parkingBrake, false, "Shift+B released the parking brake");
  assert.deepEqual(Array.from(fm.throttle), [1, 1], "8 set take-off thrust");
  assert.equal(sim.input.axes.throttle, 1);

  const rec = { rotateAt: null, liftoffAt: null, gearUpAt: null, maxPitchOnGround: 0 };
  h.each(() => {
    if (fm.onGround) rec.maxPitchOnGround = Math.max(rec.maxPitchOnGround, fm.pitchDeg);
    if (rec.rotateAt == null && fm.iasKt >= vr) rec.rotateAt = fm.time;
    if (rec.liftoffAt == null && rec.rotateAt != null && !fm.onGround) rec.liftoffAt = fm.time;
    // keys only: pull below the climb attitude, push above it (leading by the pitch rate)
    const qDeg = (fm.rates.q * 180) / Math.PI;
    const target = rec.liftoffAt == null ? 8 : 12;
    const lead = fm.pitchDeg + 1.5 * qDeg;
    if (rec.rotateAt == null) stick(null);
    else if (lead < target - 0.5) stick("ArrowDown");
    else if (lead > target + 1.5 && rec.liftoffAt != null) stick("ArrowUp");
    else stick(null);
    if (rec.liftoffAt != null && rec.gearUpAt == null && fm.vsFpm > 300 && fm.raFt > 35) {
      rec.gearUpAt = fm.time;
      tap("KeyG");
    }
    return true;
  });
  const climbed = h.runUntil(() => fm.altFt > toElev + 1500, 150);
  stick(null);
  const summary = "\n" + h.summary(5);
  assert.ok(climbed, "climbed 1500 ft" + summary);
  assert.ok(rec.rotateAt != null && rec.liftoffAt != null, "rotated and lifted off" + summary);
  assert.ok(rec.liftoffAt - rec.rotateAt < 15, `lift-off ${rec.liftoffAt - rec.rotateAt} s after rotation`);
  assert.ok(rec.maxPitchOnGround < fm.ac.dims.tailStrikeAngle, `no tail strike: ${rec.maxPitchOnGround}°`);
  assert.ok(rec.gearUpAt != null, "G pressed after a positive climb");
  assert.equal(fm.gearCmd, 0, "gear commanded up by the key");
  assert.ok(fm.gearPos < 0.2, `gear retracting or up: ${fm.gearPos}`);
  assert.ok(fm.vsFpm > 500, `still climbing: ${fm.vsFpm} fpm` + summary);
  assert.ok(fm.iasKt > vr, `flying above Vr: ${fm.iasKt} kt` + summary);
  assert.ok(Math.abs(fm.pitchDeg - 12) < 4, `climb attitude held: ${fm.pitchDeg}°` + summary);
  h.dispose();
});
