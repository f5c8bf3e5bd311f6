"use strict";
// Autopilot logic without a flight model: laws, ILS geometry, FMA, targets, engage/disengage rules.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadFS } = require("./helpers/load-fs");

const FS = loadFS();
const AP = FS.Autopilot;
const { NM, FT, DEG } = FS.CONST;

function modeRecord() {
  return {
    engaged: false, ap1: false, ap2: false, fd1: true, fd2: false, athr: false, athrArmed: false, mode: "OFF",
    pitchMode: null, rollMode: null, thrustMode: null, targetAltFt: null, targetVsFpm: 0, targetHdg: null,
    targetIas: null, targetMach: null, locArmed: false, gsArmed: false, apprArmed: false, navArmed: false,
    altHold: false, flch: false, exped: false, yawDamper: true, autoLand: false,
  };
}

// A flight-model stand-in in steady level flight: the autopilot reads these members only.
function fakeFm(over) {
  return Object.assign(
    {
      ac: FS.AIRCRAFT_DB["A320neo"],
      ap: modeRecord(),
      apCmd: { active: false, elevator: 0, aileron: 0, rudder: 0, athrActive: false, athrThrottle: 0 },
      pos: { x: 0, y: 3048, z: 0 },
      altFt: 10043, heading: 87.6, track: 87.6, iasKt: 250, mach: 0.45, tasKt: 290, gs: 290, vsFpm: 0,
      pitch: 0.035, pitchDeg: 2, roll: 0, rollDeg: 0, alpha: 0.035, alphaDeg: 2, beta: 0,
      rates: { p: 0, q: 0, r: 0 }, warnings: { stall: false }, surfaces: { elevatorTrim: 0 },
      throttle: [0.5, 0.5], raFt: 10000, aglFt: 10000, onGround: false, wow: false, gearPos: 0,
      qbar: 9000, sigma: 0.74, gw: 60000, dragN: 40000,
      pilotOverrideMag: 0, pilotOverride: false,
    },
    over || {}
  );
}

function capture(events) {
  const seen = [];
  const offs = events.map((ev) => FS.Bus.on(ev, (p) => seen.push({ ev, p })));
  return { seen, done: () => offs.forEach((f) => f()) };
}

test("altitude capture rate: 2600 / 2147 / 600 fpm at 3000 / 400 / 100 ft to go", () => {
  const rows = [
    [3000, 2600],
    [400, 2147],
    [100, 600],
    [-100, -600],
    [0, 0],
  ];
  for (const [err, want] of rows) assert.ok(Math.abs(AP.captureSpeed(err, 2600) - want) < 0.5, `${err} ft → ${AP.captureSpeed(err, 2600)}`);
  // Descending limit is its own.
  assert.equal(AP.captureSpeed(-5000, 3200), -3200);
});

test("flight-path angle for a vertical speed, limited to asin(0.42)", () => {
  const cases = [
    // [fpm, kt, degrees]: the 3° approach at 140 kt sinks about 742 fpm; 1013 fpm at 100 kt is sin γ = 0.1
    [-741.9, 140, -3.0],
    [1013.3, 100, 5.74],
    [0, 250, 0],
    [500, 20, 3.54], // below 80 kt the speed counts as 80 kt
    [1e6, 20, 24.83], // the angle saturates at asin(0.42)
    [-1e6, 300, -24.83],
  ];
  for (const [fpm, kt, deg] of cases) {
    const g = AP.gammaForVs(fpm, kt);
    assert.ok(Math.abs(g - deg) < 0.005, `${fpm} fpm at ${kt} kt: ${g}°`);
  }
  assert.equal(AP.gammaForVs(500, 20), AP.gammaForVs(500, 80));
});

test("flare sink targets: 750 fpm at 55 ft, 40 fpm at 0 ft, monotonic in between", () => {
  assert.equal(AP.flareSinkTarget(55), -750);
  assert.equal(AP.flareSinkTarget(80), -750);
  assert.equal(AP.flareSinkTarget(0), -40);
  assert.ok(AP.flareSinkTarget(20) > AP.flareSinkTarget(40));
});

test("ILS deviations: localizer width 719 m at 10 NM, signs and glide-slope height", () => {
  // Runway course 090: the approach comes from the west; right of course is south (+z).
  const ils = { course: 90, threshold: { x: 1000, z: 500 }, gsAngle: 3, thresholdElevFt: 100, identStr: "ITST", freqMHz: 110.3 };
  const d = 10 * NM;
  const onSlope = 100 * FT + d * Math.tan(3 * DEG);
  const r = AP.ilsDeviations(ils, { x: 1000 - d, y: onSlope, z: 500 });
  assert.ok(Math.abs(r.locWidthM - 719.3) < 0.1);
  assert.ok(Math.abs(r.distNm - 10) < 1e-9);
  assert.ok(Math.abs(r.glideslopeDeviationFt) < 1e-6);
  assert.equal(r.ident, "ITST");
  const rows = [
    // [lateral offset south (m), height offset (m), locDdm sign, gsDdm]
    [0.5 * 719.3, 0, -0.5, 0],
    [-0.5 * 719.3, 0, 0.5, 0],
    [0, 55 * FT, 0, -1],
    [0, -27.5 * FT, 0, 0.5],
  ];
  for (const [lat, dh, loc, gs] of rows) {
    const x = AP.ilsDeviations(ils, { x: 1000 - d, y: onSlope + dh, z: 500 + lat });
    assert.ok(Math.abs(x.locDdm - loc) < 1e-3, `loc ${x.locDdm} vs ${loc}`);
    assert.ok(Math.abs(x.gsDdm - gs) < 1e-6, `gs ${x.gsDdm} vs ${gs}`);
    assert.ok(Math.abs(x.localizerDeviationM + x.lateralM) < 1e-9);
  }
  // Past the threshold the width stays at its minimum and the distance is negative.
  const past = AP.ilsDeviations(ils, { x: 1500, y: 30, z: 500 });
  assert.equal(past.locWidthM, 210);
  assert.ok(past.distNm < 0);
});

test("localizer capture needs |deviation| < 0.55 widths, heading within 50°, range -2..26 NM", () => {
  const ils = { course: 90, threshold: { x: 0, z: 0 }, gsAngle: 3, thresholdElevFt: 0 };
  const rows = [
    // [lateral (widths), heading, distance NM, captured]
    [0.54, 90, 10, true],
    [0.56, 90, 10, false],
    [-0.54, 135, 10, true],
    [0.3, 145, 10, false],
    [0.3, 90, 27, false],
  ];
  for (const [w, hdg, dist, want] of rows) {
    const dm = dist * NM;
    const width = AP.ilsDeviations(ils, { x: -dm, y: 0, z: 0 }).locWidthM;
    const fm = fakeFm({ heading: hdg, track: hdg, pos: { x: -dm, y: 900, z: w * width } });
    fm.ap.apprArmed = true;
    fm.ap.ilsIcao = "TEST";
    fm.ap.ilsRwy = "09";
    const ap = new AP(fm);
    ap._getILS = () => AP.ilsDeviations(ils, fm.pos);
    ap.update(1 / 60);
    assert.equal(ap.locCaptured, want, `lateral ${w} widths, hdg ${hdg}, ${dist} NM`);
    if (want) {
      assert.equal(fm.ap.rollMode, "LOC");
      assert.equal(ap.landMode, "LOC");
    }
  }
});

test("glide-slope capture between 40 ft below and 80 ft above, 0.4 to 24 NM; turns the autothrust on at Vapp", () => {
  const ils = { course: 0, threshold: { x: 0, z: 0 }, gsAngle: 3, thresholdElevFt: 0 };
  const rows = [
    // [deviation ft, distance NM, pitch mode, captured]
    [79, 10, null, true],
    [81, 10, null, false],
    [-39, 10, null, true],
    [-41, 10, null, false],
    [0, 25, null, false],
    [0, 0.3, null, false],
    [0, 10, "TOGA", false], // a go-around climbs through the beam without capturing it
  ];
  function onSlope(devFt, dist, modes) {
    const dm = dist * NM;
    const y = dm * Math.tan(3 * DEG) + devFt * FT;
    const fm = fakeFm({ heading: 0, track: 0, pos: { x: 0, y, z: dm }, getVSpeeds: () => ({ Vapp: 137.4 }) });
    Object.assign(fm.ap, { apprArmed: true, ilsIcao: "TEST", ilsRwy: "36", rollMode: "LOC" }, modes);
    const ap = new AP(fm);
    ap._getILS = () => AP.ilsDeviations(ils, fm.pos);
    ap.locCaptured = true;
    ap.update(1 / 60);
    return { fm, ap };
  }
  for (const [devFt, dist, pitchMode, want] of rows) {
    const { fm, ap } = onSlope(devFt, dist, { pitchMode });
    assert.equal(ap.gsCaptured, want, `${devFt} ft at ${dist} NM in ${pitchMode}`);
    if (want) {
      assert.equal(fm.ap.pitchMode, "GS");
      assert.equal(fm.ap.athr, true);
      assert.equal(fm.ap.thrustMode, "SPEED");
      assert.equal(fm.ap.targetIas, 137);
    } else assert.equal(fm.ap.pitchMode, pitchMode);
  }
  // A Mach target is no speed target: the approach speed replaces it and the autothrust holds speed.
  const { fm } = onSlope(0, 10, { athr: true, thrustMode: "MACH", targetMach: 0.45, targetIas: null });
  assert.deepEqual([fm.ap.targetIas, fm.ap.targetMach, fm.ap.thrustMode], [137, null, "SPEED"]);
  // An existing speed target is kept.
  const kept = onSlope(0, 10, { targetIas: 150 }).fm;
  assert.equal(kept.ap.targetIas, 150);
});

test("targets: clamps, wraps and the speed/Mach exclusivity", () => {
  const fm = fakeFm();
  const ap = new AP(fm);
  assert.equal(ap.setTargetSpeed(50), 90);
  assert.equal(ap.setTargetSpeed(999), 400);
  assert.equal(ap.setTargetMach(0.95), 0.92);
  assert.equal(fm.ap.targetIas, null);
  ap.setTargetSpeed(250);
  assert.equal(fm.ap.targetMach, null);
  assert.equal(ap.setTargetAlt(70000), 60000);
  assert.equal(ap.setTargetAlt(-9000), -2000);
  assert.equal(ap.setTargetAlt(12345.6), 12346);
  assert.equal(ap.setTargetAlt(NaN), 12346);
  assert.equal(ap.setTargetAlt("15000"), 12346);
  assert.equal(ap.setTargetHdg(-30), 330);
  assert.equal(ap.setTargetHdg(720), 0);
  assert.equal(ap.setTargetVs(9000), 6000);
  assert.equal(ap.setTargetVs(-9000), -6000);
});

test("engaging with no modes: HDG on the rounded heading, ALT on the altitude rounded to 100 ft", () => {
  const fm = fakeFm();
  const ap = new AP(fm);
  const ev = capture(["ap:engaged"]);
  assert.equal(ap.engage(1), true);
  ev.done();
  assert.equal(fm.ap.rollMode, "HDG");
  assert.equal(fm.ap.pitchMode, "ALT");
  assert.equal(fm.ap.targetHdg, 88);
  assert.equal(fm.ap.targetAltFt, 10000);
  assert.equal(fm.ap.mode, "ENGAGED");
  assert.equal(fm.ap.ap1, true);
  assert.deepEqual(ev.seen.map((e) => e.p.which), [1]);
  const fm2 = fakeFm();
  new AP(fm2).engage(2);
  assert.equal(fm2.ap.ap2, true);
  assert.equal(fm2.ap.ap1, false);
});

test("engage refusals: stall, severe overspeed, no AC, IR not aligned", () => {
  const rows = [
    [{ warnings: { stall: true } }, "失速"],
    [{ iasKt: 371 }, "严重超速"], // A320neo vmo 350 + 20
    [{ mach: 0.86 }, "严重超速"], // mmo 0.82 + 0.035
    [{ sys: { out: { apAvail: false, ac: false }, _compute() {} } }, "无交流电"],
    [{ sys: { out: { apAvail: false, ac: true }, _compute() {} } }, "IR 未完成对准"],
  ];
  for (const [over, reason] of rows) {
    const fm = fakeFm(over);
    const ap = new AP(fm);
    const ev = capture(["ap:engageRefused"]);
    assert.equal(ap.engage(1), false);
    ev.done();
    assert.deepEqual(ev.seen.map((e) => e.p.reason), [reason]);
    assert.equal(fm.ap.engaged, false);
  }
  // The systems are recomputed before the check.
  let recomputed = 0;
  const fm = fakeFm({ sys: { out: { apAvail: false, ac: true }, _compute() { recomputed++; this.out.apAvail = true; } } });
  assert.equal(new AP(fm).engage(1), true);
  assert.equal(recomputed, 1);
  // A type without limits uses 340 kt.
  const bare = fakeFm({ ac: { perf: {} }, iasKt: 355 });
  assert.equal(new AP(bare).engage(1), true);
  const bare2 = fakeFm({ ac: { perf: {} }, iasKt: 361 });
  assert.equal(new AP(bare2).engage(1), false);
});

test("toggle after a disconnection silences the warning first, then engages", () => {
  const fm = fakeFm();
  const ap = new AP(fm);
  assert.equal(ap.toggle(), "engaged");
  assert.equal(ap.toggle(), "disengaged");
  assert.equal(ap.discWarning, true);
  assert.equal(ap.disconnectReason, "人工断开");
  assert.equal(ap.toggle(), "silenced");
  assert.equal(ap.discWarning, false);
  assert.equal(ap.toggle(), "engaged");
  assert.equal(ap.instinctiveDisconnect(), "disengaged");
  assert.equal(ap.instinctiveDisconnect(), "silenced");
  assert.equal(ap.instinctiveDisconnect(), "none");
});

test("disengaging with autothrust on keeps SPEED on the rounded IAS", () => {
  const fm = fakeFm({ iasKt: 251.4 });
  const ap = new AP(fm);
  ap.engage(1);
  fm.ap.athr = true;
  fm.ap.thrustMode = "THR CLB";
  const ev = capture(["ap:disengaged"]);
  ap.disengage("测试");
  ev.done();
  assert.equal(fm.ap.thrustMode, "SPEED");
  assert.equal(fm.ap.targetIas, 251);
  assert.deepEqual([ev.seen[0].p.reason, ev.seen[0].p.athr], ["测试", true]);
  assert.equal(fm.apCmd.active, false);
});

test("pilot override: 0.95 held 0.5 s disconnects, 0.6 after 1 s, 0.4 never", () => {
  const dt = 1 / 60;
  const rows = [
    [0.95, 0.5],
    [0.6, 1.0],
    [0.4, null],
  ];
  for (const [mag, after] of rows) {
    const fm = fakeFm();
    const ap = new AP(fm);
    ap.engage(1);
    fm.pilotOverrideMag = mag;
    let t = 0;
    let at = null;
    for (let i = 0; i < 600 && at == null; i++) {
      ap.update(dt);
      t += dt;
      if (!fm.ap.engaged) at = t;
    }
    if (after == null) assert.equal(at, null, `magnitude ${mag}`);
    else {
      assert.ok(Math.abs(at - after) < dt * 1.5, `magnitude ${mag}: disconnected at ${at}`);
      assert.equal(ap.disconnectReason, "人工超控 (持续推杆)");
    }
  }
  // Without a magnitude the boolean flag counts as full deflection.
  const fm = fakeFm({ pilotOverrideMag: undefined, pilotOverride: true });
  const ap = new AP(fm);
  ap.engage(1);
  for (let i = 0; i < 31; i++) ap.update(dt);
  assert.equal(fm.ap.engaged, false);
});

test("stall protection: 1.6 s of stall warning disconnects only after 3 s engaged", () => {
  const dt = 1 / 60;
  function run(engagedBefore) {
    const fm = fakeFm();
    const ap = new AP(fm);
    ap.engage(1);
    for (let t = 0; t < engagedBefore; t += dt) ap.update(dt);
    fm.warnings.stall = true;
    for (let t = 0; t < 1.6; t += dt) ap.update(dt);
    fm.warnings.stall = false;
    for (let i = 0; i < 60; i++) ap.update(dt);
    return { engaged: fm.ap.engaged, reason: ap.disconnectReason };
  }
  assert.deepEqual(run(0), { engaged: true, reason: "" });
  assert.deepEqual(run(3.2), { engaged: false, reason: "失速保护" });
});

test("system loss disconnects with the reason of what was lost", () => {
  for (const [ac, reason] of [[true, "IR 失效"], [false, "交流电失效"]]) {
    const fm = fakeFm({ sys: { out: { apAvail: true, ac: true }, _compute() {} } });
    const ap = new AP(fm);
    ap.engage(1);
    fm.sys.out.apAvail = false;
    fm.sys.out.ac = ac;
    ap.update(1 / 60);
    assert.equal(fm.ap.engaged, false);
    assert.equal(ap.disconnectReason, reason);
  }
});

test("FMA strings", () => {
  const rows = [
    [{ pitchMode: "VS", targetVsFpm: -800 }, "pitch", "V/S -0800"],
    [{ pitchMode: "VS", targetVsFpm: 1500 }, "pitch", "V/S +1500"],
    [{ pitchMode: "ALT SEL", targetAltFt: 35000 }, "pitch", "CLB 350"],
    [{ pitchMode: "ALT SEL", targetAltFt: 5000 }, "pitch", "DES 050"],
    [{ pitchMode: "FPA", targetFpaDeg: -3 }, "pitch", "FPA -3.0"],
    [{ pitchMode: "FLCH" }, "pitch", "FLCH"],
    [{ pitchMode: "ALT HOLD" }, "pitch", "ALT"],
    [{ pitchMode: null }, "pitch", "ALT"],
    [{ rollMode: "HDG", targetHdg: 5 }, "roll", "HDG 005"],
    [{ rollMode: "TRK", targetHdg: 359.7 }, "roll", "TRK 000"],
    [{ rollMode: "LNAV" }, "roll", "NAV"],
    [{ rollMode: null }, "roll", "---"],
    [{ athr: true, thrustMode: "THR CLB" }, "thrust", "THR CLB"],
    [{ athr: true, thrustMode: null }, "thrust", "SPEED"],
    [{ athr: false, engaged: false, thrustMode: "MACH" }, "thrust", "---"],
    [{ engaged: true, thrustMode: "RETARD" }, "thrust", "RETARD"],
    [{ apprArmed: true }, "armed", "APPR"],
    [{ navArmed: true }, "armed", "NAV"],
  ];
  for (const [modes, key, want] of rows) {
    const fm = fakeFm({ altFt: 20000 });
    Object.assign(fm.ap, modes);
    const fma = new AP(fm).getFMA();
    assert.equal(fma[key], want, JSON.stringify(modes));
  }
  const fm = fakeFm();
  Object.assign(fm.ap, { engaged: true, thrustMode: "RETARD", rollMode: "NAV" });
  const fma = new AP(fm).getFMA();
  assert.equal(fma.thrustColor, "amber");
  assert.equal(fma.rollColor, "warn");
  // Approach states.
  const ap = new AP(fakeFm());
  ap.ap.apprArmed = true;
  assert.equal(ap.getFMA().rollArmed, "LOC");
  ap.locCaptured = true;
  assert.deepEqual([ap.getFMA().rollArmed, ap.getFMA().pitchArmed], ["", "GS"]);
  ap.gsCaptured = true;
  ap.landMode = "FLARE";
  assert.deepEqual([ap.getFMA().roll, ap.getFMA().pitch], ["LOC", "FLARE"]);
  ap.landMode = "ROLLOUT";
  // The pitch column shows the roll-out too, not "ALT" from the glide-slope pitch mode left behind.
  ap.ap.pitchMode = "GS";
  assert.deepEqual([ap.getFMA().roll, ap.getFMA().pitch], ["ROLLOUT", "ROLLOUT"]);
});

test("mode changes are published once per change on ap:fmaChanged", () => {
  const fm = fakeFm();
  const ap = new AP(fm);
  ap.engage(1);
  const ev = capture(["ap:fmaChanged"]);
  ap.update(1 / 60);
  ap.update(1 / 60);
  ap.setPitchMode("VS");
  ap.update(1 / 60);
  ap.update(1 / 60);
  ev.done();
  assert.equal(ev.seen.length, 2);
  assert.equal(ev.seen[1].p.pitch, "V/S +0000");
});

test("go-around: TOGA modes, autothrust on, target at least 3000 ft, autopilot engaged", () => {
  const calls = [];
  const fm = fakeFm({ altFt: 1240, setFlapDetent: (i) => calls.push(["flap", i]), setGear: (d) => calls.push(["gear", d]) });
  const ap = new AP(fm);
  ap.gsCaptured = true;
  ap.landMode = "GS";
  ap.goAround();
  assert.deepEqual(calls, [["flap", 1], ["gear", false]]);
  assert.equal(fm.ap.pitchMode, "TOGA");
  assert.equal(fm.ap.rollMode, "HDG");
  assert.equal(fm.ap.thrustMode, "TOGA");
  assert.equal(fm.ap.athr, true);
  assert.equal(fm.ap.targetAltFt, 4000);
  assert.equal(fm.ap.engaged, true);
  assert.equal(ap.gsCaptured, true);
  assert.equal(ap.landMode, "GS");
  fm.altFt = 200;
  ap.goAround();
  assert.equal(fm.ap.targetAltFt, 3000);
  // After the go-around the flare logic stays out even below 55 ft descending.
  Object.assign(fm, { raFt: 40, vsFpm: -300 });
  ap.update(1 / 60);
  assert.notEqual(ap.landMode, "FLARE");
});

test("flight director: bars follow the targets while the surfaces are left alone", () => {
  const fm = fakeFm();
  Object.assign(fm.ap, { rollMode: "HDG", targetHdg: 120, pitchMode: "VS", targetVsFpm: 1500 });
  const ap = new AP(fm);
  ap.update(1 / 60);
  assert.equal(fm.apCmd.active, false);
  assert.ok(fm.fdBars.rollDeg > 20, "right turn towards 120");
  assert.ok(fm.fdBars.pitchDeg > fm.pitchDeg - 1e-9, "nose up for a climb");
  assert.equal(fm.apCmd.elevator, 0);
  assert.equal(fm.apCmd.aileron, 0);
});

test("bank limit: the FCU limit caps below 25°", () => {
  const fm = fakeFm();
  Object.assign(fm.ap, { rollMode: "HDG", targetHdg: 250, bankLimitDeg: 15 });
  const ap = new AP(fm);
  ap.update(1 / 60);
  assert.equal(Math.abs(fm.fdBars.rollDeg), 15);
  fm.ap.bankLimitDeg = 40;
  ap.update(1 / 60);
  assert.equal(Math.abs(fm.fdBars.rollDeg), 25);
  // Rolling the other way: the roll-rate damping does not take the command past the limit.
  fm.ap.bankLimitDeg = 15;
  fm.rates.p = -0.1;
  ap.update(1 / 60);
  assert.equal(fm.fdBars.rollDeg, 15);
});

test("VNAV profile: descent and climb angles by altitude error, with and without a route", () => {
  const rows = [
    // [target, altitude, route, γ]
    [10000, 11000, false, -1.6],
    [10000, 13000, false, -3.2],
    [10000, 9000, false, 0.8],
    [10000, 2000, false, 3],
    [null, 30000, true, 3], // the FMS cruise altitude is the target
    [31000, 30000, true, 0.8],
  ];
  for (const [tgt, alt, route, want] of rows) {
    const fm = fakeFm({ altFt: alt, vsFpm: 0 });
    const fms = new FS.FMS(fm);
    if (route) fms.addWaypoint({ lat: 0, lon: 0 });
    fm.ap.targetAltFt = tgt;
    const ap = new AP(fm, { fms });
    assert.ok(Math.abs(ap._vnav(alt, 0, 290) - want) < 1e-9, `${tgt} at ${alt}: ${ap._vnav(alt, 0, 290)}`);
  }
  // Without a route and without a target the trend is damped towards level.
  const ap = new AP(fakeFm({ vsFpm: -1000 }));
  assert.ok(ap._vnav(10000, -1000, 290) > 0);
});

test("high-speed protection raises the path and flags itself beyond VMO", () => {
  const rows = [
    // [IAS, V/S target, protection flag, γ at least]
    [360, -3000, true, 0.5 + (3 - 0.5) * (10 / 15)],
    [345, -3000, false, null],
    [300, -3000, false, null],
  ];
  for (const [ias, vs, flag, floor] of rows) {
    const fm = fakeFm({ iasKt: ias, tasKt: ias * 1.2 });
    Object.assign(fm.ap, { pitchMode: "VS", targetVsFpm: vs });
    const ap = new AP(fm);
    ap.engage(1);
    ap.update(1 / 60);
    assert.equal(fm.ap.highSpeedProt, flag, `${ias} kt`);
    if (floor != null) assert.ok(fm.ap.lastGamma >= floor - 1e-9, `γ ${fm.ap.lastGamma}`);
    else if (ias === 300) assert.ok(fm.ap.lastGamma < -4, "no protection far from VMO");
  }
  // Within 10 kt of VMO a descent is shallowed in proportion to the margin: 5 kt left halves it.
  const g = {};
  for (const ias of [300, 345]) {
    const fm = fakeFm({ iasKt: ias });
    Object.assign(fm.ap, { pitchMode: "VS", targetVsFpm: -3000 });
    const ap = new AP(fm);
    ap.engage(1);
    ap.update(1 / 60);
    g[ias] = fm.ap.lastGamma;
  }
  assert.ok(Math.abs(g[345] - g[300] / 2) < 1e-9, `${g[345]} vs ${g[300]}`);
});

test("speed protection: a climb more than 6 kt slow is flattened, a descent more than 12 kt fast is raised", () => {
  function gammaAfter(iasKt, vs) {
    const fm = fakeFm({ iasKt });
    Object.assign(fm.ap, { pitchMode: "VS", targetVsFpm: vs, targetIas: 250 });
    const ap = new AP(fm);
    ap.engage(1);
    for (let i = 0; i < 600; i++) ap.update(1 / 60);
    return fm.ap.lastGamma;
  }
  const ref = gammaAfter(250, 2000);
  assert.ok(gammaAfter(214, 2000) < 0, "36 kt slow: the climb becomes a descent");
  assert.ok(gammaAfter(240, 2000) < ref, "10 kt slow: flatter");
  assert.ok(gammaAfter(280, -2000) > gammaAfter(250, -2000), "30 kt fast: shallower descent");
});

test("canAutoLand needs the capability, both captures and the gear down", () => {
  const fm = fakeFm({ gearPos: 1 });
  const ap = new AP(fm);
  assert.equal(ap.canAutoLand(), false);
  ap.locCaptured = ap.gsCaptured = true;
  assert.equal(ap.canAutoLand(), true);
  fm.gearPos = 0.9;
  assert.equal(ap.canAutoLand(), false);
  const noAuto = fakeFm({ gearPos: 1, ac: { systems: { hasAutoLand: false }, perf: {} } });
  const ap2 = new AP(noAuto);
  ap2.locCaptured = ap2.gsCaptured = true;
  assert.equal(ap2.canAutoLand(), false);
});

test("thrust lever for an N1: inverse of the engine schedule, with the thin-air reduction", () => {
  const eng = FS.AIRCRAFT_DB["A320neo"].engines;
  assert.ok(Math.abs(AP.leverForN1(92, eng, 1) - (92 - 22) / 78) < 1e-12);
  assert.ok(AP.leverForN1(92, eng, 0.3) > AP.leverForN1(92, eng, 1));
  assert.equal(AP.leverForN1(10, eng, 1), 0);
  assert.equal(AP.leverForN1(120, eng, 1), 1);
});

test("V/S and level change hand over to altitude capture once the capture law asks for less", () => {
  const rows = [
    // [altitude, V/S, mode, expected mode] with a 10000 ft target
    [9800, 1500, "VS", "ALT SEL"],
    [9700, 1500, "VS", "VS"],
    [10200, 1500, "VS", "VS"], // moving away
    [10150, -1500, "FLCH", "ALT SEL"],
    [9990, 100, "FPA", "ALT"], // captured and, within 40 ft, straight to hold
    [9800, 1500, "VNAV", "VNAV"], // VNAV keeps its own level-off
  ];
  for (const [alt, vs, mode, want] of rows) {
    const fm = fakeFm({ altFt: alt, vsFpm: vs });
    Object.assign(fm.ap, { pitchMode: mode, targetAltFt: 10000, targetVsFpm: vs, targetIas: 250 });
    const ap = new AP(fm);
    ap.engage(1);
    ap.update(1 / 60);
    assert.equal(fm.ap.pitchMode, want, `${alt} ft at ${vs} fpm in ${mode}`);
  }
});

test("flight-path angle by pitch mode: altitude hold and capture, V/S, level change", () => {
  const G = AP.gammaForVs;
  const C = AP.captureSpeed;
  const rows = [
    // [pitch mode, target altitude, IAS, V/S, expected γ, mode after]
    ["ALT", 10500, 250, 500, G(C(457, 2600), 290), "ALT"],
    ["ALT", 9043, 250, 0, G(C(-1000, 2600), 290), "ALT"],
    ["ALT SEL", 12043, 250, 0, G(2600, 290), "ALT SEL"],
    ["ALT SEL", 5043, 250, 0, G(-3200, 290), "ALT SEL"],
    ["ALT SEL", 10070, 250, 300, G(-150, 290), "ALT"], // within 40 ft: damp the vertical speed
    ["VS", 20000, 250, 0, G(-800, 290) - 1.28, "VS"],
    ["FLCH", 20000, 240, 0, -1.4, "FLCH"], // too slow: descend even below the target
    ["FLCH", 20000, 310, 0, 6.5, "FLCH"],
    ["SPD", 5000, 200, 0, -6.5, "SPD"],
  ];
  for (const [mode, tgt, ias, vs, want, after] of rows) {
    const fm = fakeFm({ iasKt: ias, vsFpm: vs });
    Object.assign(fm.ap, { pitchMode: mode, targetAltFt: tgt, targetVsFpm: -800, targetIas: 250 });
    const ap = new AP(fm);
    ap.update(1 / 60);
    const label = `${mode} to ${tgt} at ${ias} kt, ${vs} fpm`;
    assert.ok(Math.abs(fm.ap.lastGamma - want) < 1e-9, `${label}: γ ${fm.ap.lastGamma} vs ${want}`);
    assert.equal(fm.ap.pitchMode, after, label);
  }
});

test("localizer law: intercept track from the deviation, bank 1.6 per degree of track error", () => {
  const ils = { course: 90, threshold: { x: 0, z: 0 }, gsAngle: 3, thresholdElevFt: 0 };
  const rows = [
    // [distance NM, right of course m, track, roll rate rad/s, land mode]
    [8, 300, 80, 0, null],
    [8, -100, 95, 0.05, "LOC"],
    [1, 20, 90, 0.1, "GS"],
    [0.02, -5, 92, 0, "FLARE"],
  ];
  for (const [dist, lat, trk, p, land] of rows) {
    const fm = fakeFm({ heading: trk, track: trk, rates: { p, q: 0, r: 0 }, pos: { x: -dist * NM, y: 300, z: lat }, raFt: 300 });
    Object.assign(fm.ap, { rollMode: "LOC", ilsIcao: "TEST", ilsRwy: "09" });
    const ap = new AP(fm);
    ap._getILS = () => AP.ilsDeviations(ils, fm.pos);
    ap.locCaptured = true;
    ap.landMode = land;
    ap._flarePitch = 2;
    ap.update(1 / 60);
    const dev = FS.Utils.clamp(AP.ilsDeviations(ils, fm.pos).locDdm, -1.6, 1.6);
    const intercept = 90 + FS.Utils.clamp(22 * dev, -25, 25);
    const want = FS.Utils.clamp(1.6 * FS.Utils.wrap180(intercept - trk), -25, 25);
    assert.ok(Math.abs(fm.fdBars.rollDeg - want) < 1e-9, `${dist} NM, ${lat} m: bank ${fm.fdBars.rollDeg} vs ${want}`);
    assert.equal(ap.lastLocDev, dev);
  }
});
