"use strict";
// Checklists: the nine lists, the phase tracker's rules and wrapping, and item status from the state.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadFS } = require("./helpers/load-fs");

const FS = loadFS();
const ORDER = ["beforeStart", "afterStart", "taxi", "beforeTakeoff", "afterTakeoff", "approach", "landing", "afterLanding", "parking"];

const RUN = { state: "running", n1: 22, reverser: 0 };
const OFF = { state: "off", n1: 0, reverser: 0 };

function st(over) {
  return Object.assign({ onGround: true, gsKt: 0, aglFt: 0, vsFpm: 0, parkingBrake: true, engines: [OFF, OFF], time: 1 }, over);
}

test("nine lists in order, each with names and keyed items", () => {
  assert.deepEqual(Object.keys(FS.CHECKLISTS), ORDER);
  assert.deepEqual([...FS.CHECKLIST_ORDER], ORDER);
  const counts = ORDER.map((k) => FS.CHECKLISTS[k].items.length);
  assert.deepEqual(counts, [12, 8, 4, 7, 5, 8, 5, 6, 5]);
  assert.equal(FS.CHECKLISTS.beforeStart.nameEn, "BEFORE START");
  assert.equal(FS.CHECKLISTS.parking.name, "停机");
});

test("setPhase takes only list keys and announces the change; nextPhase wraps from parking to beforeStart", () => {
  const cm = new FS.ChecklistManager(null);
  const seen = [];
  const off = FS.Bus.on("checklist:phase", (p) => seen.push([p.phase, p.name]));
  assert.equal(cm.setPhase("nonsense"), false);
  assert.equal(cm.setPhase("toString"), false);
  assert.equal(cm.active, null);
  assert.equal(cm.getActive(), null);
  cm.setPhase("landing");
  assert.equal(cm.nextPhase(), "afterLanding");
  assert.equal(cm.nextPhase(), "parking");
  assert.equal(cm.nextPhase(), "beforeStart");
  off();
  assert.deepEqual(seen, [["landing", "着陆"], ["afterLanding", "着陆后"], ["parking", "停机"], ["beforeStart", "起动前"]]);
  const fresh = new FS.ChecklistManager(null);
  assert.equal(fresh.nextPhase(), "beforeStart");
});

test("automatic phase: the rules and their thresholds", () => {
  const cases = [
    ["stopped, engines off", st({}), "beforeStart"],
    ["0.9 kt, engines off", st({ gsKt: 0.9 }), "beforeStart"],
    ["engine running, parking brake set", st({ engines: [RUN, OFF] }), "afterStart"],
    ["taxiing at 2 kt", st({ gsKt: 2, parkingBrake: false, engines: [RUN, RUN] }), "taxi"],
    ["taxiing at 40 kt", st({ gsKt: 40, parkingBrake: false, engines: [RUN, RUN] }), "taxi"],
    ["take-off roll at 41 kt", st({ gsKt: 41, parkingBrake: false, engines: [RUN, RUN] }), "beforeTakeoff"],
    ["climbing at 201 fpm below 3000 ft", st({ onGround: false, aglFt: 2999, vsFpm: 201 }), "afterTakeoff"],
    ["climbing at 200 fpm", st({ onGround: false, aglFt: 1000, vsFpm: 200 }), null],
    ["climbing above 3000 ft", st({ onGround: false, aglFt: 3000, vsFpm: 1500 }), null],
    ["descending at 301 fpm below 4000 ft", st({ onGround: false, aglFt: 3999, vsFpm: -301 }), "approach"],
    ["descending at 300 fpm", st({ onGround: false, aglFt: 2000, vsFpm: -300 }), null],
    ["still, engines running, brake released", st({ parkingBrake: false, engines: [RUN, RUN] }), null],
    ["between 1 and 2 kt", st({ gsKt: 1.5, parkingBrake: false, engines: [RUN, RUN] }), null],
  ];
  for (const [name, state, want] of cases) {
    const cm = new FS.ChecklistManager(null);
    cm.setPhase("landing");
    cm.autoPhase(state);
    assert.equal(cm.active, want || "landing", name);
  }
});

test("after a flight: rolling out gives afterLanding, stopping with engines off gives parking", () => {
  const cm = new FS.ChecklistManager(null);
  const seq = [
    [st({ engines: [RUN, RUN], gsKt: 60, parkingBrake: false, time: 1 }), "beforeTakeoff"],
    [st({ onGround: false, aglFt: 400, vsFpm: 1800, time: 20 }), "afterTakeoff"],
    [st({ onGround: false, aglFt: 1500, vsFpm: -700, time: 300 }), "approach"],
    [st({ engines: [RUN, RUN], gsKt: 110, parkingBrake: false, time: 400 }), "afterLanding"],
    [st({ engines: [RUN, RUN], gsKt: 15, parkingBrake: false, time: 420 }), "afterLanding"],
    [st({ engines: [RUN, RUN], gsKt: 0, parkingBrake: true, time: 500 }), "afterStart"],
    [st({ engines: [OFF, OFF], gsKt: 0, parkingBrake: true, time: 520 }), "parking"],
    // the model's clock starts again: a new flight
    [st({ engines: [OFF, OFF], time: 0 }), "beforeStart"],
  ];
  for (const [state, want] of seq) {
    cm.autoPhase(state);
    assert.equal(cm.active, want, "at t=" + state.time);
  }
  cm.autoPhase(st({ onGround: false, aglFt: 900, vsFpm: 900, time: 5 }));
  cm.reset();
  assert.equal(cm.active, "beforeStart");
  cm.autoPhase(st({ engines: [OFF, OFF], time: 6 }));
  assert.equal(cm.active, "beforeStart", "reset forgets the earlier flight");
});

function status(phase, state) {
  const cm = new FS.ChecklistManager(null);
  cm.setPhase(phase);
  const s = cm.status(state);
  const done = {};
  for (const it of s.items) done[it.key] = it.done;
  return { s, done };
}

test("status: items from the systems snapshot; without one they count as done, APU checks follow apuRunning", () => {
  const noSys = status("beforeStart", st({ lights: {}, ap: { engaged: true }, flapPos: 0, flapDetent: 0, apuRunning: false }));
  assert.deepEqual(noSys.done, {
    battery: true, acPower: true, adirs: true, apu: false, apuBleed: false, pumps: true, seatbelt: true, antiice: true,
    beacon: false, apoff: false, parkbrk: true, flaps: false,
  });
  assert.equal(noSys.s.pct, 7 / 12);
  assert.equal(noSys.s.name, "起动前");
  const withApu = status("beforeStart", st({ apuRunning: true }));
  assert.equal(withApu.done.apu, true);
  assert.equal(withApu.done.apuBleed, true);

  const fm = new FS.FlightModel("A320neo", { groundHeightFn: () => 0 });
  fm.onGround = true; // external power needs the aircraft standing on the ground
  fm.sys.setColdDark();
  fm.sys.set("bat1", true);
  const sysState = Object.assign(fm.getState(), { lights: { beacon: true, nav: true } });
  const cold = status("beforeStart", sysState);
  assert.deepEqual(
    [cold.done.battery, cold.done.acPower, cold.done.adirs, cold.done.apu, cold.done.pumps, cold.done.seatbelt, cold.done.beacon],
    [false, false, false, false, false, false, true],
  );
  fm.sys.set("bat2", true);
  fm.sys.set("extPwr", true);
  for (let i = 0; i < 3; i++) fm.sys.setIr(i, "NAV");
  const warm = status("beforeStart", Object.assign(fm.getState(), { lights: {} }));
  assert.deepEqual([warm.done.battery, warm.done.acPower, warm.done.adirs], [true, true, true]);
});

test("status: after start and after landing items", () => {
  const fm = new FS.FlightModel("B737-800", { groundHeightFn: () => 0 });
  for (const e of fm.engines) e.setRunning(22, 400);
  fm.sys.setRunning();
  fm.sys.setArr("engStart", 1, "GRD");
  fm.setAutoBrake("RTO");
  const after = status("afterStart", Object.assign(fm.getState(), { lights: {} }));
  assert.deepEqual(
    [after.done.engModeNorm, after.done.hydOk, after.done.apuBleedOff, after.done.packs, after.done.autobrake, after.done.trim],
    [false, true, true, true, true, true],
  );
  const landed = status("afterLanding", st({ engines: [{ state: "running", reverser: 0.04 }, { state: "running", reverser: 0.3 }], spoilerPos: 0.02, flapPos: 0.01, lights: { landing: true } }));
  assert.deepEqual(
    [landed.done.revOff, landed.done.spoilersRet, landed.done.flapsRet, landed.done.toLightsOff, landed.done.wxOff],
    [false, true, true, false, true],
  );
});

test("status: a throwing check counts as not done; no active list gives no items", () => {
  const trap = st({});
  Object.defineProperty(trap, "lights", { get() { throw new Error("no lights"); } });
  const r = status("taxi", trap);
  assert.equal(r.done.taxiLight, false);
  assert.equal(r.done.brakeCheck, true);
  const idle = new FS.ChecklistManager(null).status(st({}));
  assert.deepEqual([idle.items.length, idle.pct], [0, 0]);
});
