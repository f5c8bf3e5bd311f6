"use strict";
// FS.CameraRig: view table and cycling, head look and panel view, chase offsets, tower fall-back,
// fly-by placement, free camera, field of view, anchors.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadPage } = require("./helpers/load-fs");

const page = loadPage();
const FS = page.FS;
const THREE = page.window.THREE;
const Rig = FS.CameraRig;
const plain = (v) => JSON.parse(JSON.stringify(v));
const near = (a, b, eps, msg) => assert.ok(Math.abs(a - b) <= eps, (msg || "") + " " + a + " vs " + b);

const DIMS = { length: 40, fuselageRadius: 2, noseLength: 6, finHeight: 8, gear: { main: { x: 3, y: -3, z: 1, strutLen: 2 } }, enginePos: { x: 6, y: -1.5, z: -2 } };

// An aircraft at pos heading north (nose along -z), model axes = world axes.
function rigWithAircraft(pos) {
  const root = new THREE.Group();
  const group = new THREE.Group();
  root.add(group);
  root.position.set(pos.x, pos.y, pos.z);
  const noseGear = new THREE.Object3D();
  noseGear.name = "gearNose";
  group.add(noseGear);
  const cam = new THREE.PerspectiveCamera(62, 1.6, 0.4, 900000);
  const rig = new Rig(cam, {});
  rig.setAircraft({ group, root, dims: DIMS }, DIMS);
  return { rig, cam, root, group, noseGear };
}
const state = (extra) => Object.assign({ turbulence: 0, gLoad: 1, engines: [], onGround: false, gsKt: 0, time: 0, velWorld: { x: 0, y: 0, z: 0 }, mach: 0, lat: 31.1434, lon: 121.805, pos: { x: 0, y: 100, z: 0 }, heading: 0 }, extra || {});

test("view table order, names and cycling with wrap-around", () => {
  assert.deepEqual(plain(Rig.VIEW_LIST.map((v) => v.id)), ["cockpit", "cockpitR", "cabin", "wing", "chase", "tower", "orbit", "free", "flyby", "gear", "tail", "engine"]);
  const rig = new Rig(new THREE.PerspectiveCamera(), {});
  const events = [];
  const off = FS.Bus.on("camera:mode", (e) => events.push(plain(e)));
  try {
    assert.equal(rig.mode, "chase");
    assert.equal(rig.setMode("nosuch"), false);
    assert.equal(rig.mode, "chase");
    assert.equal(events.length, 0);
    assert.equal(rig.setMode("cockpit"), true);
    assert.deepEqual(events, [{ mode: "cockpit", name: "驾驶舱 (机长)" }]);
    assert.equal(rig.cycle(-1), "engine");
    assert.equal(rig.cycle(1), "cockpit");
    assert.equal(rig.cycle(), "cockpitR");
    assert.equal(rig.getModeName(), "驾驶舱 (副驾)");
    rig.mode = "bogus";
    assert.equal(rig.cycle(1), "cockpitR", "an unknown mode counts as the first");
    const seen = [];
    for (let i = 0; i < 12; i++) seen.push(rig.cycle(1));
    assert.equal(new Set(seen).size, 12);
  } finally {
    off();
  }
  const kinds = { cockpit: [true, true], cockpitR: [true, true], cabin: [false, true], wing: [false, true], chase: [false, false], gear: [false, false] };
  for (const [id, [cockpit, interior]] of Object.entries(kinds)) {
    rig.setMode(id);
    assert.deepEqual([rig.isCockpit(), rig.isInterior()], [cockpit, interior], id);
  }
});

test("head look clamps; panel view toggles and restores a level view; base field of view clamps", () => {
  const rig = new Rig(new THREE.PerspectiveCamera(), {});
  rig.look(1e6, -1e6);
  assert.deepEqual([rig.headYawTarget, rig.headPitchTarget], [-2.5, 0.9]);
  rig.look(-1e7, 1e7);
  assert.deepEqual([rig.headYawTarget, rig.headPitchTarget], [2.5, -0.9]);
  rig.look(NaN, undefined);
  assert.deepEqual([rig.headYawTarget, rig.headPitchTarget], [2.5, -0.9]);
  rig.centerLook();
  assert.deepEqual([rig.headYawTarget, rig.headPitchTarget], [0, 0]);
  assert.equal(rig.togglePanelView(), true);
  assert.deepEqual([rig.headYaw, rig.headPitch], [-0.1, -0.36]);
  assert.equal(rig.togglePanelView(), false);
  assert.deepEqual([rig.headYaw, rig.headPitch, rig.headYawTarget, rig.headPitchTarget], [0, 0, 0, 0]);
  for (const [v, want] of [[10, 30], [200, 110], [75, 75], ["x", 62]]) assert.equal(rig.setBaseFov(v), want);
});

test("anchors from the dimension record, with model-axis conversion", () => {
  assert.deepEqual(plain(Rig.bodyToModel({ x: 1, y: 2, z: 3 })), { x: 2, y: -3, z: -1 });
  const p = Rig.anchorPoses(DIMS);
  assert.deepEqual(plain(p.cockpitL.p), [-0.44, 0.68, -20 + 8.4]);
  assert.deepEqual(plain(p.gear.p), [5.4, -3.8, 1]);
  assert.deepEqual(plain(p.engine.p), [9, -2.5, -2]);
  near(p.tail.p[2], 18.4, 1e-9);
  assert.deepEqual(plain(p.tail.p.slice(0, 2)), [0, 2.8]);
  const bare = Rig.anchorPoses({ length: 30 });
  assert.deepEqual(plain(bare.gear.p), [8, -3, 0]);
  assert.deepEqual(plain(bare.engine.p), [10, -2, 3]);
  assert.equal(Rig.anchorPoses({ length: 30, eyeOffset: 3 }).cockpitL.p[2], -12);
  const { rig, group } = rigWithAircraft({ x: 0, y: 0, z: 0 });
  assert.deepEqual(plain(Object.keys(rig.anchors).sort()), ["cabin", "cockpitL", "cockpitR", "engine", "gear", "tail", "wing"]);
  assert.equal(rig.anchors.wing.parent, group);
  rig.setAircraft(null);
  assert.equal(group.children.filter((c) => c.name.startsWith("camAnchor:")).length, 0, "old anchors removed");
});

test("chase: offset grows with ground speed up to 560 kt; camera behind and above", () => {
  for (const [gs, back, height] of [[0, 62, 16], [200, 79, 22], [560, 109.6, 32.8], [900, 109.6, 32.8], [-50, 62, 16]]) {
    const o = Rig.chaseOffset(gs);
    near(o.back, back, 1e-9, gs + " back");
    near(o.height, height, 1e-9, gs + " height");
  }
  const { rig, cam } = rigWithAircraft({ x: 100, y: 500, z: -200 });
  rig.setMode("chase");
  rig.update(0.016, state({ gsKt: 560 }), null);
  near(cam.position.x, 100, 1e-6);
  near(cam.position.y, 500 + 32.8, 1e-6);
  near(cam.position.z, -200 + 109.6, 1e-6, "behind a north-bound aircraft is south");
  assert.ok(cam.fov > 62 + 11.9, "exterior views widen with ground speed");
});

test("tower: the airport's reference point, else 1500 m west and north of the aircraft", () => {
  FS.Geo.setReference(31.1443, 121.8083);
  const { rig, cam } = rigWithAircraft({ x: 2000, y: 300, z: 1000 });
  rig.setMode("tower");
  rig.update(0.016, state({ airportIcao: "ZSPD" }), null);
  const apt = FS.Airports.byIcao("ZSPD");
  const w = FS.Geo.toWorld(apt.lat, apt.lon);
  near(cam.position.x, w.x, 1e-6);
  near(cam.position.y, apt.elevFt * 0.3048 + 55, 1e-6);
  assert.equal(cam.fov, 26);
  rig.sim = { towerByIcao: { ZSPD: { x: 10, y: 80, z: 20 } } };
  rig.setMode("tower");
  rig.update(0.016, state({ airportIcao: "ZSPD" }), null);
  assert.deepEqual([cam.position.x, cam.position.y, cam.position.z], [10, 80, 20]);
  rig.setMode("tower");
  rig.update(0.016, state({ airportIcao: null, lat: -40, lon: -140 }), null);
  assert.deepEqual([cam.position.x, cam.position.y, cam.position.z], [500, 360, -500]);
});

test("fly-by: placed ahead of the aircraft on the frame it is chosen, and again once it has passed", () => {
  const { rig, cam, root } = rigWithAircraft({ x: 0, y: 1000, z: 0 });
  const st = state({ pos: { x: 0, y: 1000, z: 0 }, heading: 90 });
  rig.setMode("chase");
  rig.update(0.016, st, null);
  rig.setMode("flyby");
  rig.update(0.016, st, null);
  assert.ok(cam.position.x >= 900 && cam.position.x <= 1600, "ahead along the heading (east): " + cam.position.x);
  assert.ok(Math.abs(cam.position.z) >= 60 && Math.abs(cam.position.z) <= 220);
  near(cam.position.y, 1008, 1e-9);
  assert.equal(cam.fov, 34);
  const first = cam.position.clone();
  // fly past the camera and on until it is more than 3500 m behind
  for (let x = 0; x <= first.x + 3600; x += 50) {
    root.position.x = x;
    rig.update(0.016, Object.assign({}, st, { pos: { x, y: 1000, z: 0 } }), null);
  }
  assert.ok(rig.flyby.pos.x > first.x + 3600 + 800, "placed anew ahead once the aircraft went by: " + rig.flyby.pos.x);
});

test("free camera: starts where the camera is, moves with the actions, 8 times faster with throttleUp", () => {
  const { rig, cam } = rigWithAircraft({ x: 0, y: 0, z: 0 });
  cam.position.set(100, 200, 300);
  rig.setMode("free");
  const held = new Set(["pitchDown"]);
  const input = { mouse: { down: false, dx: 0, dy: 0, wheel: 0 }, isDown: (a) => held.has(a) };
  rig.update(1, state(), input);
  assert.deepEqual([cam.position.x, cam.position.y, Math.round(cam.position.z)], [100, 200, 240], "60 m north");
  held.add("throttleUp");
  rig.update(0.5, state(), input);
  near(cam.position.z, 0, 1e-6, "240 m more at 480 m/s");
  held.clear();
  held.add("rudderRight");
  rig.update(1, state(), input);
  near(cam.position.y, 260, 1e-6);
  rig.setMode("chase");
  rig.setMode("free");
  rig.update(0.016, state(), { mouse: {}, isDown: () => false });
  near(cam.position.y, 260, 1e-6, "keeps its place between uses");
});

test("cockpit views: nose gear hidden, anchor pose, head look applied, field of view", () => {
  const { rig, cam, noseGear } = rigWithAircraft({ x: 0, y: 50, z: 0 });
  rig.setMode("cockpit");
  rig.update(0.016, state(), null);
  assert.equal(noseGear.visible, false);
  near(cam.position.x, -0.44, 1e-6);
  near(cam.position.z, -11.6, 1e-6);
  assert.equal(cam.fov, 78, "without the 3D cockpit");
  rig.look(500, 0);
  for (let i = 0; i < 200; i++) rig.update(0.016, state(), null);
  const fwd = new THREE.Vector3(0, 0, -1).applyQuaternion(cam.quaternion);
  assert.ok(fwd.x > 0.8, "looking right after a long look: " + fwd.x);
  rig.setMode("chase");
  rig.update(0.016, state(), null);
  assert.equal(noseGear.visible, true);
  rig.use3d = true;
  rig.setCockpit3D({ eyeL: rig.anchors.cockpitL, eyeR: rig.anchors.cockpitR });
  rig.setMode("cockpit");
  rig.togglePanelView(true);
  rig.update(0.016, state({ mach: 0.8 }), null);
  assert.deepEqual([cam.fov, cam.near], [46, 0.05], "panel view in the 3D cockpit ignores speed");
});

test("shake grows with turbulence and moves an exterior camera more than an interior one", () => {
  const { rig, cam } = rigWithAircraft({ x: 0, y: 1000, z: 0 });
  const spread = (mode, turb) => {
    rig.setMode(mode);
    rig.update(0.016, state({ turbulence: turb, time: 0 }), null);
    const xs = [];
    for (let t = 0.1; t < 5; t += 0.1) {
      rig._snap = true;
      rig.update(0.016, state({ turbulence: turb, time: t }), null);
      xs.push(cam.position.x);
    }
    return Math.max(...xs) - Math.min(...xs);
  };
  assert.equal(spread("tail", 0), 0);
  const outside = spread("tail", 1);
  const inside = spread("cabin", 1);
  assert.ok(outside > 0.1 && outside < 1.7, "exterior: " + outside);
  assert.ok(inside > 0 && inside < outside / 20, "interior: " + inside);
});
