"use strict";
// Exterior model animation: gear phases, lamp timing, vapour, control-surface limits, reversers,
// fans, the update's time step, quality levels and lights.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadPage } = require("./helpers/load-fs");

const page = loadPage({ scripts: ["vendor/three.min.js", "js/utils.js", "js/config.js", "js/pro-liveries.js", "js/aircraft3d.js"] });
const { FS } = page;
const THREE = page.window.THREE;
const A3 = FS.Aircraft3D;
const DEG = Math.PI / 180;

const quatAngle = (q) => 2 * Math.acos(Math.min(1, Math.abs(q.w)));

test("gear position 0, 0.5 and 1: legs and doors shown and hidden, doors open at mid travel", () => {
  for (const key of ["A320neo", "B777-300ER"]) {
    const m = A3.create(key);
    const cases = [
      // gearPos, legs shown, doors shown, nose door angle
      [0, false, false, 0],
      [0.5, true, true, 1.5],
      [1, true, false, 0],
    ];
    for (const [g, legs, doors, noseDoor] of cases) {
      m.update(1 / 60, { gearPos: g });
      for (const n of ["gearNose", "gearMainL", "gearMainR"]) assert.equal(m.parts[n].visible, legs, key + " " + n + " at " + g);
      assert.equal(m.parts.gearDoorNose.visible, doors, key + " nose doors at " + g);
      assert.equal(m.parts.gearDoorMain.visible, doors, key + " main doors at " + g);
      const panel = m.parts.gearDoorNose.children[0];
      assert.ok(Math.abs(Math.abs(panel.rotation.z) - noseDoor) < 1e-6, key + " nose door angle at " + g);
    }
    // Half-way up the legs are swung part way, the nose forward and the mains inboard.
    m.update(1 / 60, { gearPos: 0.5 });
    const ph = A3.util.gearPhases(0.5);
    assert.ok(Math.abs(m.parts.gearNose.rotation.x - 1.5 * ph.stow) < 1e-9);
    assert.ok(Math.abs(m.parts.gearMainR.rotation.z + 1.55 * ph.stow) < 1e-9);
    assert.ok(Math.abs(m.parts.gearMainL.rotation.z - 1.55 * ph.stow) < 1e-9);
    // A missing gear position means down.
    m.update(1 / 60, {});
    assert.equal(m.parts.gearNose.visible, true);
    assert.equal(m.parts.gearDoorNose.visible, false);
    m.dispose();
  }
});

test("strobes flash twice every 1.2 s and beacons once every 1.5 s", () => {
  const strobe = [[0, true], [0.049, true], [0.05, false], [0.1, false], [0.14, true], [0.189, true], [0.19, false], [1.0, false], [1.2, true], [1.35, true], [1.4, false]];
  for (const [t, on] of strobe) assert.equal(A3.util.strobeOn(t), on, "strobe at " + t);
  const beacon = [[0, true], [0.139, true], [0.14, false], [1.0, false], [1.5, true], [1.63, true], [1.65, false]];
  for (const [t, on] of beacon) assert.equal(A3.util.beaconOn(t), on, "beacon at " + t);
  // On the model: the lamp colours follow the switches and the flash pattern.
  const m = A3.create("A350-900");
  const lamp = (name) => m.getLamps().find((l) => l.name === name);
  m.update(1 / 60, { time: 0.02, lights: { strobe: true, beacon: true, nav: false } });
  assert.equal(lamp("strobeTipL").material.color.getHex(), 0xffffff);
  assert.equal(lamp("beaconUpper").material.color.getHex(), 0xff3020);
  assert.equal(lamp("navL").material.color.getHex(), 0x14181c);
  assert.ok(lamp("beaconUpper").light.intensity > 0);
  m.update(1 / 60, { time: 0.3 });
  assert.equal(lamp("strobeTipL").material.color.getHex(), 0x14181c);
  assert.equal(lamp("beaconUpper").material.color.getHex(), 0x14181c);
  assert.equal(lamp("beaconUpper").light.intensity, 0);
  // setLights changes only the flags given.
  m.setLights({ nav: true });
  assert.equal(lamp("navL").material.color.getHex(), 0xff2b2b);
  assert.equal(lamp("navR").material.color.getHex(), 0x2bff5a);
  m.setLights({ landing: true });
  assert.equal(lamp("navL").material.color.getHex(), 0xff2b2b);
  assert.equal(lamp("landingL").light.intensity, 2.6);
  m.dispose();
});

test("vapour cones: half their full opacity at Mach 0.88, hidden below Mach 0.85", () => {
  const m = A3.create("B787-9");
  for (const [mach, opacity, visible] of [[0.88, 0.175, true], [0.91, 0.35, true], [0.95, 0.35, true], [0.85, 0, false], [0.5, 0, false]]) {
    m.update(1 / 60, { machNumber: mach });
    for (const n of ["vapourL", "vapourR"]) {
      assert.ok(Math.abs(m.parts[n].material.opacity - opacity) < 1e-9, n + " at " + mach);
      assert.equal(m.parts[n].visible, visible, n + " at " + mach);
    }
  }
  m.dispose();
});

test("control surfaces: elevator with full trim stops at 28.8°, rudder is the rear 30 % of the fin and turns −26°", () => {
  const m = A3.create("A321neo");
  for (let i = 0; i < 120; i++) m.update(1 / 60, { elevator: 1, elevatorTrim: 1, rudder: 1 });
  for (const n of ["elevatorL", "elevatorR"]) assert.ok(Math.abs(quatAngle(m.parts[n].quaternion) - 28.8 * DEG) < 1e-6, n);
  // Positive input lowers the trailing edge.
  const probe = new THREE.Vector3(0, 0, 1).applyQuaternion(m.parts.elevatorR.quaternion);
  assert.ok(probe.y < 0);
  assert.ok(Math.abs(m._rudder.angle + 26 * DEG) < 1e-9);
  assert.ok(Math.abs(quatAngle(m.parts.rudder.quaternion) - 26 * DEG) < 1e-6);
  // Rudder input +1 swings the trailing edge to the left (−x).
  const te = new THREE.Vector3(0, 0, 1).applyQuaternion(m.parts.rudder.quaternion);
  assert.ok(te.x < 0);
  // The rudder's root chord is the rear 30 % of the fin's.
  m.update(1 / 60, { rudder: 0, elevator: 0, elevatorTrim: 0 });
  for (let i = 0; i < 120; i++) m.update(1 / 60, {});
  // The rudder's root section (local y = 0 at its hinge pivot) spans the rear 30 % of the fin's root chord.
  const rc = m._rudder.finRootChord;
  const pos = m.parts.rudderSkin.geometry.attributes.position;
  let zMin = Infinity, zMax = -Infinity;
  for (let i = 0; i < pos.count; i++) {
    if (Math.abs(pos.getY(i)) > 1e-4) continue;
    zMin = Math.min(zMin, pos.getZ(i));
    zMax = Math.max(zMax, pos.getZ(i));
  }
  assert.ok(Math.abs(m.parts.rudder.position.z - (m._fin.le0 + 0.7 * rc)) < 1e-6, "hinge at 70 % of the root chord");
  assert.ok(Math.abs(zMin) < 1e-6 && Math.abs(zMax - 0.3 * rc) < 1e-6, "rudder chord " + zMin + ".." + zMax);
  // Elevator input alone is limited to 24°; trim opposing the input cancels part of it.
  for (const [e, trim, deg] of [[1, 0, 24], [-1, 0, 24], [1, -1, 9.6], [-1, -1, 28.8], [0, 1, 14.4]]) {
    assert.ok(Math.abs(Math.abs(A3.util.elevatorAngle(e, trim)) - deg * DEG) < 1e-9, e + "/" + trim);
  }
  m.dispose();
});

test("surfaces move at their rates: flaps at 0.16 per second, slats follow flaps when no slat position is given", () => {
  const m = A3.create("A320neo");
  m.update(1, { flapPos: 1 });
  m.update(0.25, { flapPos: 1 });
  // dt is capped at 0.25 s per call.
  assert.ok(Math.abs(m.anim.flap - 0.16 * 0.5) < 1e-9);
  assert.ok(Math.abs(m.anim.slat - 0.22 * 0.5) < 1e-9);
  const flap = m.parts.flapR;
  const axisAngle = quatAngle(flap.quaternion);
  assert.ok(Math.abs(axisAngle - 38 * DEG * m.anim.flap) < 1e-3);
  m.dispose();
});

test("update with dt 0, negative or missing advances by 1/60 s", () => {
  const m = A3.create("E190");
  for (const dt of [0, -1, undefined, NaN]) {
    const t0 = m.anim.time;
    m.update(dt, {});
    assert.ok(Math.abs(m.anim.time - t0 - 1 / 60) < 1e-12, String(dt));
  }
  m.dispose();
});

test("engines: fans spin with N1, reverser sleeves slide aft and cascades show", () => {
  const m = A3.create("A330-300");
  for (let i = 0; i < 60; i++) m.update(0.1, { n1L: 100, n1R: 20, reverserPos: 1 });
  assert.ok(m.anim.n1[0] > 95 && m.anim.n1[1] < 25);
  assert.ok(m.parts.fanL.rotation.z > m.parts.fanR.rotation.z * 3);
  const e = m._engines.find((x) => x.side > 0);
  assert.ok(Math.abs(m.parts.reverserR.position.z - e.travel) < 1e-9);
  assert.ok(m.parts.cascadeR.visible);
  assert.ok(Math.abs(m.parts.cascadeR.scale.z - 1) < 1e-9);
  m.update(0.25, { reverserPos: 0 });
  m.update(0.25, { reverserPos: 0 });
  m.update(0.25, { reverserPos: 0 });
  m.update(0.25, { reverserPos: 0 });
  m.update(0.25, { reverserPos: 0 });
  assert.equal(m.parts.cascadeR.visible, false);
  m.dispose();
});

test("quality: low drops the belly fairing, dorsal fin and point lights and uses a 10-interval wing profile", () => {
  const count = (m, pred) => {
    let n = 0;
    m.group.traverse((o) => { if (pred(o)) n++; });
    return n;
  };
  const cases = [
    // quality, fairing and dorsal fin, point lights, wing profile intervals
    ["low", false, 0, 10],
    ["medium", true, 4, 14],
    ["high", true, 4, 14],
  ];
  for (const [q, detail, lights, intervals] of cases) {
    const m = A3.create("A350-900", { quality: q });
    assert.equal(!!m.parts.bellyFairing, detail, q);
    assert.equal(!!m.parts.dorsalFin, detail, q);
    assert.equal(count(m, (o) => o.isPointLight), lights, q);
    assert.equal(m._foilIntervals, intervals, q);
    m.dispose();
  }
  // Unknown names mean medium; setQuality rebuilds only for a new quality name.
  const m = A3.create("C919", { quality: "ultra" });
  assert.equal(m.quality, "medium");
  const before = m.parts.fuselage;
  m.setQuality("medium");
  m.setQuality("bogus");
  assert.equal(m.parts.fuselage, before);
  const anchor = new THREE.Object3D();
  anchor.name = "camAnchor:chase";
  m.group.add(anchor);
  m.setQuality("low");
  assert.equal(anchor.parent, m.group, "objects others hung on the group survive a rebuild");
  assert.equal(m.quality, "low");
  assert.notEqual(m.parts.fuselage, before);
  assert.ok(!m.parts.bellyFairing);
  m.dispose();
});

test("tips: raked tips run 4.5 % of the span with no fairing; winglets stand their table height", () => {
  const r = A3.create("B787-9");
  assert.ok(r.plan.raked);
  assert.ok(Math.abs(r.plan.tipRun - 0.045 * r.dims.wingspan) < 1e-9);
  assert.ok(!r.parts.tipFairing);
  r.dispose();
  const w = A3.create("A320neo");
  assert.ok(!w.plan.raked);
  assert.ok(w.parts.tipFairing);
  const tip = w.parts.wingTip.geometry;
  tip.computeBoundingBox();
  const h = tip.boundingBox.max.y - tip.boundingBox.min.y;
  assert.ok(h > w.dims.wingletHeight * 0.95 && h < w.dims.wingletHeight * 1.2, "winglet height " + h);
  w.dispose();
});

test("create: an unknown type builds the default type and logs the error; an empty table throws", () => {
  const m = A3.create("Concorde");
  assert.equal(m.key, FS.CFG.defaultAircraft);
  assert.ok(page.logs.some((l) => l.text.includes("Aircraft3D.create: 未知机型 Concorde, 回退到 " + FS.CFG.defaultAircraft)));
  m.dispose();
  const p2 = loadPage({ scripts: ["vendor/three.min.js", "js/utils.js", "js/config.js", "js/pro-liveries.js", "js/aircraft3d.js"] });
  for (const k of Object.keys(p2.FS.AIRCRAFT_DB)) delete p2.FS.AIRCRAFT_DB[k];
  assert.throws(() => p2.FS.Aircraft3D.create("A320neo"), /aircraft3d: 机型数据库为空/);
});
