"use strict";
// Flight-deck interaction: the function table on the real systems module, FCU and EFIS hot spots,
// the knob hold-repeat and what stops it, picking through a camera, levers through the input.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadDeckPage } = require("./helpers/deck-page");

const { page, FS, THREE, C3 } = loadDeckPage();

function coldDeck(typeKey) {
  const fm = new FS.FlightModel(typeKey, { groundHeightFn: () => 0 });
  fm.sys.setColdDark();
  const notes = [];
  const sim = { fm, hud: { notify: (t) => notes.push(t) }, lights: {} };
  const cp = new C3(THREE, typeKey, { sim });
  return { fm, sys: fm.sys, cp, notes, click: (id, dir) => cp.ctlById[id].control.click(dir || 1) };
}

test("battery switches power the DC bus; APU master and start run the APU; engine master starts the engine", () => {
  for (const typeKey of ["A320neo", "B737-800"]) {
    const { fm, sys, cp, click } = coldDeck(typeKey);
    assert.equal(sys.out.dc, false, typeKey + " cold and dark");
    click("elec-bat1");
    click("elec-bat2");
    assert.equal(sys.sw.bat1, true);
    assert.equal(sys.out.dc, true, typeKey + ": batteries → DC bus");
    if (cp.ctlById.apu) {
      click("apu");
      assert.equal(sys.sw.apuMaster, true);
      click("apu-start");
    } else {
      const apu = cp.ctlById["apu-rot"].control;
      apu.click(1); // OFF → ON
      assert.equal(sys.sw.apuMaster, true);
      apu.click(1); // ON → START
    }
    assert.equal(sys.apu.state, "starting", typeKey);
    for (let t = 0; t < 40 / 0.1; t++) {
      sys.update(0.1);
      fm.update && fm.engines.forEach((e) => e.update && e.update(0.1, fm));
    }
    assert.equal(sys.apu.state, "avail", typeKey + ": APU running");
    // engine master: the start is pending (or under way) on the first engine
    const before = sys.sw.engMaster[0];
    click("eng-master-1");
    assert.equal(sys.sw.engMaster[0], !before, typeKey + ": master switched");
    assert.ok(sys.pending[0] || fm.engines[0].state !== "off" || sys.block[0], typeKey + ": start requested");
    cp.dispose();
  }
});

test("switch legends light only with DC power; the B777 battery and ADIRU buttons", () => {
  const { sys, cp, click } = coldDeck("A320neo");
  const bat = cp.fn["elec-bat1"];
  assert.equal(bat.legend()[1].lit, false, "OFF unlit without power");
  click("elec-bat2");
  assert.equal(bat.legend()[1].lit, true, "OFF lit once DC is up and BAT 1 is off");
  void sys;
  cp.dispose();
  const w = coldDeck("B777-300ER");
  w.click("elec-bat");
  assert.deepEqual([w.sys.sw.bat1, w.sys.sw.bat2], [true, true], "both batteries follow battery 1");
  w.click("adirs-pb");
  assert.deepEqual(Array.from(w.sys.sw.ir), ["NAV", "NAV"]);
  w.click("adirs-pb");
  assert.deepEqual(Array.from(w.sys.sw.ir), ["OFF", "OFF"]);
  w.cp.dispose();
});

test("lights, park brake and xbleed through the function table", () => {
  const fm = new FS.FlightModel("A320neo", { groundHeightFn: () => 0 });
  const lights = { beacon: false, nav: false, logo: false };
  const sim = { fm, lights, getLights: () => Object.assign({}, lights), setLights: (p) => Object.assign(lights, p) };
  const cp = new C3(THREE, "A320neo", { sim });
  cp.ctlById["light-beacon"].control.click(1);
  assert.equal(lights.beacon, true);
  cp.ctlById["light-nav"].control.click(1);
  assert.deepEqual([lights.nav, lights.logo], [true, true], "NAV & LOGO drives both");
  cp.ctlById["light-logo"].control.click(1);
  assert.deepEqual([lights.nav, lights.logo], [true, false], "logo alone");
  fm.setParkingBrake(false);
  cp.ctlById["park-brake"].control.click(1);
  assert.equal(fm.parkingBrake, true);
  cp.ctlById.xbleed.control.click(1);
  assert.equal(fm.sys.sw.xbleed, "OPEN");
  cp.ctlById.xbleed.control.wheel(1);
  assert.equal(fm.sys.sw.xbleed, "OPEN", "the wheel does not wrap");
  cp.dispose();
});

test("FCU hot spots: each knob both ways; shift only changes the step count", () => {
  const spots = C3.fcuHotspots();
  const calls = [];
  const hud = { knobAdjust: (id, dir) => calls.push([id, dir]) };
  const cp = new C3(THREE, "A320neo", { sim: { hud } });
  const units = [["spd", 74], ["hdg", 286], ["alt", 566], ["vs", 778]];
  for (const [name, x] of units) {
    for (const [px, dir, idSuffix] of [[x + 10, -1, "-dec"], [x + 130, 1, "-inc"]]) {
      const r = C3.hitRect(spots, px, 96);
      assert.deepEqual({ ...r.act }, { knob: name, dir }, `${name} at ${px}`);
      for (const shift of [false, true]) {
        calls.length = 0;
        const steps = C3.knobSteps(r.act, shift);
        cp.perform({ kind: "rect", act: r.act }, steps, shift ? -1 : 1);
        assert.equal(calls.length, name === "alt" && !shift ? 10 : 1, `${name} shift=${shift}`);
        for (const c of calls) assert.deepEqual(c, ["fcu-" + name + idSuffix, dir], `${name} turns its own way with shift=${shift}`);
      }
    }
    assert.deepEqual({ ...C3.hitRect(spots, x + 70, 70).act }, { click: "fcu-" + name + "-push" });
    assert.deepEqual({ ...C3.hitRect(spots, x + 70, 120).act }, { click: "fcu-" + name + "-pull" });
  }
  assert.deepEqual({ ...C3.hitRect(spots, 950, 30).act }, { click: "fcu-ap1" });
  assert.deepEqual({ ...C3.hitRect(spots, 6, 14).act }, { click: "fcu-athr" }, "edges count");
  assert.equal(C3.hitRect(spots, 1, 1), null);
  const efis = C3.efisHotspots();
  assert.equal(C3.hitRect(efis, 420, 80).act.click, "nd-range-down");
  assert.equal(C3.hitRect(efis, 470, 80).act.click, "nd-range-up");
  cp.dispose();
});

function fakeTimers() {
  let now = 0;
  let id = 0;
  const list = new Map();
  return {
    setTimeout: (fn, ms) => (list.set(++id, { fn, at: now + ms, every: 0 }), id),
    setInterval: (fn, ms) => (list.set(++id, { fn, at: now + ms, every: ms }), id),
    clearTimeout: (i) => list.delete(i),
    clearInterval: (i) => list.delete(i),
    advance(ms) {
      const end = now + ms;
      for (;;) {
        let next = null;
        for (const [i, t] of list) if (t.at <= end && (!next || t.at < next[1].at)) next = [i, t];
        if (!next) break;
        now = next[1].at;
        if (next[1].every) next[1].at += next[1].every;
        else list.delete(next[0]);
        next[1].fn();
      }
      now = end;
    },
    count: () => list.size,
  };
}

test("knob hold-repeat: first at once, every 90 ms after 350 ms; stopped by release, deactivation and dispose", () => {
  const stops = [
    ["release", (cp) => cp._repeat.stop()],
    ["deactivate", (cp) => cp.setActive(false, null, null, "L")],
    ["dispose", (cp) => cp.dispose()],
  ];
  for (const [what, stop] of stops) {
    const timers = fakeTimers();
    let n = 0;
    const cp = new C3(THREE, "A320neo", { timers });
    cp.setActive(true, null, null, "L");
    cp._repeat.start(() => n++);
    assert.equal(n, 1, "at once");
    timers.advance(349);
    assert.equal(n, 1);
    timers.advance(1 + 90 * 3);
    assert.equal(n, 4, what + ": three repeats");
    stop(cp);
    timers.advance(2000);
    assert.equal(n, 4, what + ": no more steps");
    assert.equal(timers.count(), 0, what + ": no timer left");
  }
});

test("window handlers: a release anywhere, blur or a hidden page stop the repeat", () => {
  const listeners = {};
  const win = page.window;
  const saved = win.addEventListener;
  win.addEventListener = (type, fn) => (listeners[type] = listeners[type] || []).push(fn);
  C3._holder.bound = false;
  const cp = new C3(THREE, "A320neo", { timers: fakeTimers() });
  C3.bindInteraction({ cockpit3d: cp, running: true });
  win.addEventListener = saved;
  for (const type of ["mouseup", "pointerup", "pointercancel", "blur"]) {
    cp._repeat.start(() => {});
    assert.equal(cp._repeat.active, true);
    for (const fn of listeners[type] || []) fn({ target: { id: "menu" } });
    assert.equal(cp._repeat.active, false, type + " outside the viewport stops the repeat");
  }
  cp.dispose();
});

test("picking through a camera: the nearest control wins; nothing while inactive", () => {
  const cp = new C3(THREE, "A320neo", {});
  const cam = new THREE.PerspectiveCamera(60, 1.6, 0.01, 100);
  cp.group.updateMatrixWorld(true);
  const target = cp.ctlById.gear.mesh;
  const p = new THREE.Vector3();
  target.getWorldPosition(p);
  cam.position.copy(cp.eyeL.getWorldPosition(new THREE.Vector3()));
  cam.lookAt(p);
  cam.updateMatrixWorld(true);
  assert.equal(cp.pick(0, 0, cam), null, "inactive: no hits");
  cp.setActive(true, null, null, "L");
  const hit = cp.pick(0, 0, cam);
  assert.equal(hit.kind, "ctl");
  assert.equal(hit.ctl.id, "gear");
  const loc = cp.locateCtl("gear", cam);
  assert.ok(Math.abs(loc.x) < 1e-6 && Math.abs(loc.y) < 1e-6);
  // the FCU heading knob through its projected hot spot
  const spot = cp.locate((a) => a.knob === "hdg" && a.dir === 1, cam);
  cam.lookAt(cp.fcuMesh.getWorldPosition(new THREE.Vector3()));
  cam.updateMatrixWorld(true);
  const s2 = cp.locate((a) => a.knob === "hdg" && a.dir === 1, cam);
  const h2 = cp.pick(s2.x, s2.y, cam);
  assert.equal(h2.kind, "rect");
  assert.deepEqual({ ...h2.act }, { knob: "hdg", dir: 1 });
  void spot;
  cp.dispose();
});

test("levers: throttle drags and wheel move the flight model and the input; flap, speed brake and gear", () => {
  const fm = new FS.FlightModel("A320neo", { groundHeightFn: () => 0 });
  const preset = [];
  const input = { axes: {}, setThrottlePreset: (v) => preset.push(v) };
  const sim = { fm, input, ap: { ap: {} } };
  const cp = new C3(THREE, "A320neo", { sim });
  const thr = cp.ctlById.throttle1.control;
  fm.setThrottle("all", 0);
  thr.drag.begin();
  thr.drag.move(0.16); // half of the full range upward
  assert.ok(Math.abs(fm.throttle[0] - 0.5) < 1e-9 && Math.abs(fm.throttle[1] - 0.5) < 1e-9, String(fm.throttle));
  assert.equal(preset[preset.length - 1], fm.throttle[0], "the input continues from the lever");
  thr.drag.move(0.32 * 0.31); // 0.81: within the CL detent
  assert.equal(fm.throttle[0], 0.82, "snaps to the climb detent");
  thr.drag.move(-1);
  assert.equal(fm.throttle[0], 0);
  thr.wheel(1);
  assert.ok(Math.abs(fm.throttle[0] - 0.04) < 1e-9);
  const flap = cp.ctlById.flap.control;
  fm.setFlapDetent(0);
  const d0 = fm.flapDetentIndex;
  flap.click(1);
  assert.equal(fm.flapDetentIndex, d0 + 1);
  flap.drag.begin();
  flap.drag.move(0.036); // pushed up one detent: retract
  assert.equal(fm.flapDetentIndex, d0);
  const sb = cp.ctlById.speedbrake.control;
  sb.click(1);
  assert.equal(fm.spoilerCmd, 1);
  sb.wheel(-1);
  assert.equal(fm.spoilerCmd, 0.5);
  const gear = cp.ctlById.gear.control;
  fm.gearCmd = 1;
  gear.click(1);
  assert.equal(fm.gearCmd, 0);
  gear.wheel(-1);
  assert.equal(fm.gearCmd, 1);
  cp.dispose();
});

test("MCDU face clicks press keys on the pilot's own unit", () => {
  const cp = new C3(THREE, "A320neo", { sim: {} });
  cp.perform({ kind: "rect", act: { mcdu: "PERF", side: -1 } }, 1, 1);
  cp.perform({ kind: "rect", act: { mcdu: "7", side: 1 } }, 1, 1);
  assert.equal(cp.mcdus[0].mcdu.page, "PERF");
  assert.equal(cp.mcdus[1].mcdu.page, "INIT");
  assert.equal(cp.mcdus[1].mcdu.sp, "7");
  assert.equal(cp.mcdus[0].mcdu.sp, "");
  cp.dispose();
});

// ---------------------------------------------------------------- moving switch parts
function findCell(cp, panel, label, kind) {
  for (const rec of cp._panels) {
    if (rec.p.n !== panel) continue;
    const cell = rec.cells.find((c) => c.control.label === label && (!kind || c.control.kind === kind));
    if (cell) return { rec, cell };
  }
  throw new Error("no cell " + panel + "/" + label);
}

// A camera 0.25 m in front of a hit box, looking straight at it.
function cameraOn(mesh) {
  const cam = new THREE.PerspectiveCamera(50, 1.5, 0.01, 10);
  mesh.updateMatrixWorld(true);
  const p = mesh.getWorldPosition(new THREE.Vector3());
  const n = new THREE.Vector3(0, 0, 1).transformDirection(mesh.matrixWorld);
  cam.position.copy(p).addScaledVector(n, 0.25);
  cam.lookAt(p);
  cam.updateMatrixWorld(true);
  return cam;
}

// What a cell's moving part shows, read back from its instance matrix in the panel's frame.
function shown(cell) {
  const mv = cell.mover || cell.capMover;
  const inst = mv.insts[0];
  const m = new THREE.Matrix4();
  inst.mesh.getMatrixAt(inst.i, m);
  const local = new THREE.Matrix4().copy(inst.base).invert().multiply(m);
  const e = local.elements;
  switch (inst.kind) {
    case "rotPointer":
      return -Math.atan2(e[1], e[0]); // rotation about the plate's normal
    case "tgLever":
      return 0.004 - e[9]; // how far the lever's tip stands below its up position
    default:
      return e[10]; // how far a cap or handle stands out of the plate
  }
}

test("clicking a switch through pick and perform moves its part, eased every frame to the set angle or offset", () => {
  const deg = (i, n, step) => (i - (n - 1) / 2) * (step || Math.min(0.6, 2.4 / Math.max(1, n - 1)));
  const cases = [
    // type, panel, label, kind, mouse button (1 left, -1 right), shown before, shown after
    ["A320neo", "WIPER", "WIPER", "rot", 1, deg(1, 3), deg(2, 3)],
    ["A320neo", "WIPER", "WIPER", "rot", -1, deg(1, 3), deg(0, 3)],
    ["A320neo", "AIR COND", "COCKPIT", "knob", -1, 0, (0.4 - 0.5) * 4.8],
    ["A320neo", "CABIN PRESS", "MAN V/S CTL", "tg", 1, 0, 0.008],
    ["A320neo", "SIGNS", "NO SMOKING", "tg", 1, 0.008, 0], // starts at OFF (last), wraps to ON
    ["A320neo", "FIRE", "ENG 1", "fire", 1, 0.012, 0.026],
    ["A320neo", "AIR COND", "X BLEED", "rot", 1, deg(1, 3), deg(2, 3)],
    ["A320neo", "PARK BRK", "PARK BRK", "rot", 1, deg(0, 2, 1.2), deg(1, 2, 1.2)],
    ["B737-800", "ELECTRICAL", "BAT", "gtg", 1, 0.008, 0],
    ["A320neo", "EXT LT", "NAV & LOGO", "tg", 1, 0.008, 0],
  ];
  for (const [typeKey, panel, label, kind, dir, before, after] of cases) {
    const what = `${typeKey} ${panel}/${label} (${dir > 0 ? "left" : "right"})`;
    const fm = new FS.FlightModel(typeKey, { groundHeightFn: () => 0 });
    fm.sys.setColdDark();
    fm.setParkingBrake(false);
    const lights = {};
    const sim = { fm, hud: { notify() {} }, lights, getLights: () => Object.assign({}, lights), setLights: (p) => Object.assign(lights, p) };
    const cp = new C3(THREE, typeKey, { sim });
    cp.setActive(true, null, null, "L");
    const { cell } = findCell(cp, panel, label, kind);
    cp.update(1 / 60, { electricalPower: true });
    assert.ok(Math.abs(shown(cell) - before) < 1e-6, `${what}: at rest ${shown(cell)} ≠ ${before}`);
    const hit = cp.pick(0, 0, cameraOn(cell.hit));
    assert.ok(hit && hit.ctl === cell.hit.userData.ctl, what + ": the pick finds the cell");
    cp.perform(hit, 1, dir);
    cp.update(1 / 60, { electricalPower: true });
    const f = Math.min(1, 16 / 60);
    assert.ok(Math.abs(shown(cell) - (before + (after - before) * f)) < 1e-6, `${what}: one frame eases by min(1, 16 dt)`);
    for (let i = 0; i < 60; i++) cp.update(1 / 60, { electricalPower: true });
    assert.ok(Math.abs(shown(cell) - after) < 1e-6, `${what}: settles at ${after} (${shown(cell)})`);
    cp.dispose();
  }
});

test("a pressed push button sinks for a moment and comes back; nothing is uploaded while nothing moves", () => {
  const cp = new C3(THREE, "A320neo", { sim: { hud: { notify() {} } } });
  cp.setActive(true, null, null, "L");
  const { cell } = findCell(cp, "CALLS", "MECH", "pb");
  const caps = cp.switchParts.pbCap;
  for (let i = 0; i < 3; i++) cp.update(1 / 60, { electricalPower: true });
  const v0 = caps.instanceMatrix.version;
  cp.update(1 / 60, { electricalPower: true });
  assert.equal(caps.instanceMatrix.version, v0, "at rest: no upload");
  cp.perform(cp.pick(0, 0, cameraOn(cell.hit)), 1, 1);
  cp.update(1 / 60, { electricalPower: true });
  assert.ok(caps.instanceMatrix.version > v0, "moving: uploaded");
  assert.ok(Math.abs(shown(cell) - (0.004 - 0.003 * 0.5)) < 1e-6, "travel speed 30: half way in one 1/60 s frame");
  for (let i = 0; i < 8; i++) cp.update(1 / 60, { electricalPower: true });
  assert.ok(Math.abs(shown(cell) - 0.001) < 1e-6, "sunk while held (0.18 s)");
  for (let i = 0; i < 30; i++) cp.update(1 / 60, { electricalPower: true });
  assert.ok(Math.abs(shown(cell) - 0.004) < 1e-7, "back up");
  cp.dispose();
});

test("bound switches follow the systems: a battery switched elsewhere, the APU master", () => {
  const { sys, cp } = coldDeck("B737-800");
  cp.setActive(true, null, null, "L");
  const bat = findCell(cp, "ELECTRICAL", "BAT", "gtg").cell;
  const apu = findCell(cp, "LANDING / APU / START", "APU", "rot").cell;
  cp.update(1 / 60, { electricalPower: false });
  assert.ok(Math.abs(shown(bat) - 0.008) < 1e-6, "battery off: lever down");
  assert.ok(Math.abs(shown(apu) - -0.6) < 1e-6, "APU OFF");
  sys.set("bat1", true);
  sys.set("apuMaster", true);
  for (let i = 0; i < 60; i++) cp.update(1 / 60, { electricalPower: true });
  assert.ok(Math.abs(shown(bat)) < 1e-6, "battery on: lever up");
  assert.ok(Math.abs(shown(apu)) < 1e-6, "APU ON");
  cp.dispose();
});

test("APU START boxes are reachable by a click from the pilot's seat", () => {
  for (const typeKey of ["A320neo", "B737-800", "B777-300ER", "B787-9", "E190"]) {
    const { sys, cp } = coldDeck(typeKey);
    sys.set("bat1", true);
    cp.setActive(true, null, null, "L");
    const e = cp.ctlById["apu-start"];
    assert.ok(e, typeKey + " has an APU START control");
    const cam = new THREE.PerspectiveCamera(60, 1.6, 0.01, 100);
    cp.group.updateMatrixWorld(true);
    cam.position.copy(cp.eyeL.getWorldPosition(new THREE.Vector3()));
    cam.lookAt(e.mesh.getWorldPosition(new THREE.Vector3()));
    cam.updateMatrixWorld(true);
    const hit = cp.pick(0, 0, cam);
    assert.ok(hit && hit.ctl === e.control, typeKey + ": the click lands on APU START, not " + (hit && hit.ctl && hit.ctl.id));
    // Airbus decks: MASTER SW first; the Boeing START box switches the master on itself
    if (cp.ctlById.apu) cp.ctlById.apu.control.click(1);
    else assert.equal(e.control.tip, "APU START (转到 START, 松手回 ON)");
    cp.perform(hit, 1, 1);
    assert.equal(sys.sw.apuMaster, true, typeKey + ": master on");
    assert.equal(sys.apu.state, "starting", typeKey + ": START pressed");
    cp.dispose();
  }
});

test("fire handles light red under the fire test and the annunciator test, and go back to their lit colour", () => {
  const cp = new C3(THREE, "A320neo", { sim: { hud: { notify() {} }, env: { getDayFactor: () => 0.2 } } });
  cp.setActive(true, null, null, "L");
  const mat = cp.switchParts.fireHandle.material;
  const run = (s) => {
    for (let t = 0; t < s; t += 0.05) cp.update(0.05, { electricalPower: true });
  };
  run(0.1);
  const rest = mat.color.getHex();
  assert.notEqual(rest, 0xff2a2a);
  const cases = [
    ["FIRE TEST button", () => findCell(cp, "FIRE", "TEST", "pb").cell.hit.userData.ctl.click(1), null, 2.2],
    ["ANN LT to TEST", () => findCell(cp, "INT LT", "ANN LT", "tg").cell.hit.userData.ctl.click(-1), () => findCell(cp, "INT LT", "ANN LT", "tg").cell.hit.userData.ctl.click(1), 0.2],
  ];
  for (const [what, on, off, after] of cases) {
    on();
    run(0.1);
    assert.equal(mat.color.getHex(), 0xff2a2a, what + ": lit");
    if (off) off();
    run(after);
    assert.equal(mat.color.getHex(), rest, what + ": back to the dimmed base colour");
  }
  cp.dispose();
});
