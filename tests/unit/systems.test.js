"use strict";
// Aircraft systems: buses, APU, bleed, fuel feed, hydraulics, inertial alignment, start conditions,
// memo lines, the next-step guide, and the flight-model and autopilot paths that read them.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadFS } = require("./helpers/load-fs");

const FS = loadFS();
const DT = 1 / 120;

function aircraft(type, opts) {
  const fm = new FS.FlightModel(type || "A320neo", Object.assign({ groundHeightFn: () => 0 }, opts || {}));
  fm.onGround = true;
  fm.gs = 0;
  return fm;
}

function coldDark(type) {
  const fm = aircraft(type);
  fm.sys.setColdDark();
  return fm;
}

// Systems steps only (the flight model stays where it is).
function steps(sys, seconds) {
  const n = Math.round(seconds / DT);
  for (let i = 0; i < n; i++) sys.update(DT);
}

function hints(fn) {
  const seen = [];
  const off = FS.Bus.on("sys:hint", (h) => seen.push(h));
  try {
    fn();
  } finally {
    off();
  }
  return seen;
}

function runEngine(fm, i) {
  fm.engines[i].setRunning(22, 400);
}

test("batteries only: DC without AC, upper display and FCU powered, no autopilot", () => {
  const fm = coldDark();
  const sys = fm.sys;
  assert.equal(sys.out.dc, false);
  sys.set("bat1", true);
  sys.set("bat2", true);
  const o = sys.out;
  assert.equal(o.dc, true);
  assert.equal(o.ac, false);
  assert.equal(o.batOnly, true);
  assert.equal(o.acSrc, "");
  assert.deepEqual({ ...o.disp }, { pfd: false, nd: false, upper: true, lower: false, fcu: true });
  assert.equal(o.apAvail, false);
  const ap = new FS.Autopilot(fm);
  assert.equal(ap.engage(1), false);
  assert.equal(fm.ap.engaged, false);
});

test("AC source by priority: engine generators, APU generator, external power", () => {
  const cases = [
    { ext: true, apu: false, eng: false, src: "EXT PWR" },
    { ext: true, apu: true, eng: false, src: "APU GEN" },
    { ext: true, apu: true, eng: true, src: "GEN" },
    { ext: false, apu: false, eng: true, src: "GEN" },
  ];
  for (const c of cases) {
    const fm = coldDark();
    const sys = fm.sys;
    sys.set("bat1", true);
    sys.set("extPwr", c.ext);
    if (c.apu) {
      sys.apu.state = "avail";
      sys.apu.n = 100;
      sys.set("apuMaster", true);
    }
    if (c.eng) runEngine(fm, 0);
    sys._compute(0);
    assert.equal(sys.out.ac, true, JSON.stringify(c));
    assert.equal(sys.out.acSrc, c.src, JSON.stringify(c));
    assert.equal(sys.out.disp.pfd, true);
  }
});

test("external power drops out when the aircraft rolls faster than 2 kt, with its hint", () => {
  const fm = coldDark();
  const sys = fm.sys;
  sys.set("extPwr", true);
  assert.equal(sys.out.ac, true);
  fm.gs = 1.5;
  sys.update(DT);
  assert.equal(sys.sw.extPwr, true);
  fm.gs = 3;
  sys._compute(0);
  assert.equal(sys.sw.extPwr, true, "an immediate recompute leaves the switch alone");
  assert.equal(sys.out.ac, false);
  const seen = hints(() => sys.update(DT));
  assert.equal(sys.sw.extPwr, false);
  assert.deepEqual(seen.map((h) => [h.text, h.type]), [["EXT PWR 已断开 (飞机移动)", "warn"]]);
});

test("Airbus hydraulics: the PTU transfers only with an engine running", () => {
  const cases = [
    { run: [true, false], ptu: true, hyd: [true, true, true] },
    { run: [true, false], ptu: false, hyd: [true, true, false] },
    { run: [false, true], ptu: true, hyd: [true, true, true] },
    { run: [false, false], ptu: true, hyd: [false, false, false] },
  ];
  for (const c of cases) {
    const fm = coldDark();
    const sys = fm.sys;
    sys.set("bat1", true);
    sys.set("extPwr", true);
    sys.set("ptu", c.ptu);
    c.run.forEach((r, i) => r && runEngine(fm, i));
    sys._compute(0);
    assert.deepEqual([...sys.out.hyd], c.hyd, JSON.stringify(c));
    assert.equal(sys.out.gearHyd, c.hyd[0] || c.hyd[2]);
  }
});

test("Boeing hydraulics with AC and no engine: A through the electric pump, B through its switch, standby on", () => {
  const fm = coldDark("B737-800");
  const sys = fm.sys;
  assert.equal(sys.boeing, true);
  assert.equal(sys.nIr, 2);
  sys.set("bat1", true);
  sys.set("extPwr", true);
  assert.deepEqual([...sys.out.hyd], [false, false, false]);
  sys.set("hydElec", true);
  assert.deepEqual([...sys.out.hyd], [true, false, true]);
  sys.set("ptu", true);
  assert.deepEqual([...sys.out.hyd], [true, true, true]);
  sys.set("extPwr", false);
  assert.deepEqual([...sys.out.hyd], [false, false, false]);
});

test("inertial alignment: NAV after 75 s, attitude-only usable after 10 s and never nav", () => {
  const fm = coldDark();
  const sys = fm.sys;
  sys.set("bat1", true);
  sys.set("extPwr", true);
  sys.setIr(0, "NAV");
  sys.setIr(1, "ATT");
  steps(sys, 9.9);
  assert.equal(sys.ir[1].state, "align");
  assert.equal(sys.out.irAtt, false);
  steps(sys, 0.2);
  assert.equal(sys.ir[1].state, "att");
  assert.equal(sys.out.irAtt, true);
  assert.equal(sys.out.irNav, false);
  assert.equal(sys.out.apAvail, false);
  const seen = hints(() => steps(sys, 70));
  assert.equal(sys.ir[0].state, "nav");
  assert.equal(sys.ir[1].state, "att");
  assert.equal(sys.out.irAllNav, false);
  assert.deepEqual(seen.filter((h) => h.key.startsWith("ir")).map((h) => h.text), ["IR 1 对准完成 (NAV)"]);
  steps(sys, 300);
  assert.equal(sys.ir[1].state, "att");
  assert.equal(sys.out.apAvail, true);
});

test("IR mode changes while aligning: ATT caps the time at 10 s, leaving ATT restores the full time, OFF resets", () => {
  const fm = coldDark();
  const sys = fm.sys;
  sys.set("bat1", true);
  sys.setIr(0, "NAV");
  steps(sys, 20);
  assert.ok(Math.abs(sys.ir[0].t - 55) < 0.05);
  sys.setIr(0, "ATT");
  assert.equal(sys.ir[0].t, 10);
  sys.setIr(0, "NAV");
  assert.equal(sys.ir[0].t, 75);
  sys.setIr(0, "OFF");
  assert.equal(sys.ir[0].state, "off");
  assert.equal(sys.out.irAligning, 0);
  assert.equal(sys.setIr(3, "NAV"), false);
  sys.setIr(0, "NAV");
  sys.set("bat1", false);
  assert.equal(sys.ir[0].state, "off", "no DC, no alignment");
});

test("APU start: refused without master or DC, 30 s to AVAIL, spools down when the master goes off", () => {
  const fm = coldDark();
  const sys = fm.sys;
  let seen = hints(() => assert.equal(sys.pressApuStart(), false));
  assert.deepEqual(seen.map((h) => h.text), ["APU START 无效: 先按下 APU MASTER SW"]);
  sys.set("apuMaster", true);
  seen = hints(() => assert.equal(sys.pressApuStart(), false));
  assert.deepEqual(seen.map((h) => h.text), ["APU 无法起动: 无直流电 — 先接通 BAT 1 / BAT 2"]);
  sys.set("bat1", true);
  const events = [];
  const off = FS.Bus.on("fm:apuStart", () => events.push("start"));
  seen = hints(() => assert.equal(sys.pressApuStart(), true));
  off();
  assert.deepEqual(events, ["start"]);
  assert.equal(sys.apu.state, "starting");
  assert.equal(fm.apuRunning, true);
  steps(sys, 29.5);
  assert.equal(sys.apu.state, "starting");
  assert.equal(sys.out.ac, false);
  seen = hints(() => steps(sys, 0.6));
  assert.equal(sys.apu.state, "avail");
  assert.equal(sys.apu.n, 100);
  assert.equal(fm.apuAvail, true);
  assert.equal(sys.out.acSrc, "APU GEN");
  assert.deepEqual(seen.map((h) => h.type), ["success"]);
  sys.set("apuMaster", false);
  assert.equal(sys.apu.state, "off");
  steps(sys, 5);
  assert.ok(Math.abs(sys.apu.n - 40) < 0.1);
  assert.equal(fm.apuRunning, false);
  assert.equal(fm.apuTimer, 0);
});

test("engine start waits for each condition in turn, with its memo line and hint, then starts by itself", () => {
  const fm = coldDark();
  const sys = fm.sys;
  sys.set("bat1", true);
  sys.set("bat2", true);
  sys.set("bat1", false);
  sys.set("bat2", false);
  sys.setEngMaster(1, true);
  const waits = [];
  const off = FS.Bus.on("sys:hint", (h) => waits.push(h.text));
  const stages = [
    ["NO POWER", () => sys.set("bat1", true)],
    ["MODE NOT IGN", () => sys.set("engMode", "IGN")],
    ["NO BLEED", () => {
      sys.apu.state = "avail";
      sys.set("apuMaster", true);
      sys.set("apuBleed", true);
    }],
    ["NO FUEL", () => sys.set("pumps", [false, false, false, false, true, false])],
  ];
  for (const [reason, fix] of stages) {
    sys.update(DT);
    sys._buildMemo();
    assert.equal(sys.block[1], reason);
    assert.equal(fm.engines[1].state, "off");
    if (reason !== "NO POWER") assert.ok(sys.out.memo.some((m) => m.t === "ENG 2 START: " + reason && m.c === "amber"), reason);
    fix();
  }
  sys.update(DT);
  off();
  assert.equal(fm.engines[1].state, "starting");
  assert.equal(sys.pending[1], false);
  assert.deepEqual(waits, [
    "ENG 2 起动等待: 无电源 (BAT / EXT PWR / APU GEN)",
    "ENG 2 起动等待: ENG MODE 不在 IGN/START",
    "ENG 2 起动等待: 无引气 (APU BLEED ON, X BLEED AUTO)",
    "ENG 2 起动等待: 燃油泵未接通 / 无交流电",
    "ENG 2 起动中 — N2 上升, 约 " + Math.round(fm.engines[1].cfg.startTime) + " 秒到慢车",
  ]);
});

test("Boeing start waits for the start switch at GRD, which returns to OFF once the engine runs", () => {
  const fm = coldDark("B737-800");
  const sys = fm.sys;
  sys.set("bat1", true);
  sys.apu.state = "avail";
  sys.set("apuMaster", true);
  sys.set("apuBleed", true);
  sys.set("pumps", [true, true, true, true, true, true]);
  sys.setEngMaster(0, true);
  sys.update(DT);
  assert.equal(sys.block[0], "START SW NOT GRD");
  assert.equal(sys.setArr("engStart", 0, "GRD"), true);
  sys.update(DT);
  assert.equal(fm.engines[0].state, "starting");
  runEngine(fm, 0);
  sys.update(DT);
  assert.equal(sys.sw.engStart[0], "OFF");
});

test("in the running configuration a master starts its engine at the next step without checks; off stops it", () => {
  const fm = aircraft();
  const sys = fm.sys;
  sys.set("bat1", false);
  sys.set("bat2", false);
  sys.setEngMaster("all", true);
  sys.update(DT);
  assert.ok(fm.engines.every((e) => e.state === "starting"));
  sys.setEngMaster(0, false);
  assert.equal(fm.engines[0].state, "shutting");
  assert.equal(fm.engines[0].fuelOn, false);
  runEngine(fm, 1);
  sys.setEngMaster("1", false);
  assert.equal(fm.engines[1].state, "shutting");
});

test("switch operations reject unknown keys and indices", () => {
  const sys = aircraft().sys;
  assert.equal(sys.set("nonsense", true), false);
  assert.equal(sys.toggle("nonsense"), false);
  assert.equal(sys.setArr("bat1", 0, true), false);
  assert.equal(sys.setArr("pumps", 6, true), false);
  assert.equal(sys.setArr("pumps", -1, true), false);
  assert.equal(sys.setArr("pumps", 5, false), true);
  assert.equal(sys.sw.pumps[5], false);
  assert.equal(sys.toggle("wingAI"), true);
  assert.equal(sys.sw.wingAI, true);
  sys.set("apuMaster", true);
  sys.apu.startReq = true;
  sys.set("apuMaster", false);
  assert.equal(sys.apu.startReq, false);
});

test("memo lines by condition, none without DC", () => {
  const fm = aircraft();
  const sys = fm.sys;
  for (const e of fm.engines) e.setRunning(22, 400);
  const memo = () => [...sys._buildMemo().map((m) => m.t)];
  sys._compute(0);
  assert.deepEqual(memo(), ["SEAT BELTS", "NO SMOKING"]);
  sys.set("hydEng1", false);
  sys.set("hydEng2", false);
  sys.set("pumps", [false, false, false, false, true, true]);
  sys.set("engMode", "IGN");
  sys.set("wingAI", true);
  assert.deepEqual(memo(), ["HYD G+Y SYS LO PR", "FUEL L TK PUMPS OFF", "ENG MODE SEL → NORM", "SEAT BELTS", "NO SMOKING", "WING A.ICE"]);
  const colours = [...sys.out.memo.map((m) => m.c)];
  assert.deepEqual(colours, ["amber", "amber", "cyan", "green", "green", "green"]);
  const dark = coldDark();
  dark.sys.update(1);
  assert.equal(dark.sys.out.memo.length, 0);
  dark.sys.set("bat1", true);
  dark.sys.set("bat2", true);
  dark.sys.setIr(0, "NAV");
  assert.deepEqual([...dark.sys._buildMemo().map((m) => [m.t, m.level])], [["IR IN ALIGN 75 S", 1], ["ADIRS ON BAT", 1], ["▶ EXT PWR ON (OR APU START)", 0]]);
});

test("Boeing next-step guide through a whole start, ending with the parking brake", () => {
  const fm = coldDark("B737-800");
  const sys = fm.sys;
  const lights = { beacon: false };
  sys.lights = lights;
  const seen = [];
  const act = {
    "BATTERY + STBY PWR ON": () => {
      sys.set("bat1", true);
      sys.set("bat2", true);
    },
    "EXT PWR ON (OR APU START)": () => sys.set("extPwr", true),
    "IRS SEL NAV": () => {
      sys.setIr(0, "NAV");
      sys.setIr(1, "NAV");
    },
    "FUEL PUMPS ON": () => sys.set("pumps", [true, true, true, true, true, true]),
    "BEACON ON": () => (lights.beacon = true),
    "APU MASTER SW ON": () => sys.set("apuMaster", true),
    "APU START": () => sys.pressApuStart(),
    "APU BLEED ON": () => sys.set("apuBleed", true),
    "ENG 2 START SW GRD": () => sys.setArr("engStart", 1, "GRD"),
    "FUEL CONTROL 2 RUN": () => sys.setEngMaster(1, true),
    "ENG 1 START SW GRD": () => sys.setArr("engStart", 0, "GRD"),
    "FUEL CONTROL 1 RUN": () => sys.setEngMaster(0, true),
    "APU BLEED OFF": () => sys.set("apuBleed", false),
    "PARK BRK OFF — TAXI": () => fm.setParkingBrake(false),
  };
  for (let i = 0; i < 200 * 120; i++) {
    const step = sys.nextStep();
    if (!step) break;
    if (seen[seen.length - 1] !== step) seen.push(step);
    if (act[step]) act[step]();
    // engines run up by themselves once started
    for (const e of fm.engines) if (e.state === "starting" && e.startTimer > 1) e.setRunning(22, 400);
    for (const e of fm.engines) if (e.state === "starting") e.startTimer += DT;
    sys.update(DT);
  }
  assert.deepEqual(seen, [
    "BATTERY + STBY PWR ON", "EXT PWR ON (OR APU START)", "IRS SEL NAV", "FUEL PUMPS ON", "BEACON ON",
    "APU MASTER SW ON", "APU START", "WAIT APU AVAIL", "APU BLEED ON", "ENG 2 START SW GRD", "FUEL CONTROL 2 RUN",
    "WAIT ENG 2 START", "ENG 1 START SW GRD", "FUEL CONTROL 1 RUN", "WAIT ENG 1 START", "APU BLEED OFF",
    "WAIT IR ALIGN", "PARK BRK OFF — TAXI",
  ]);
  assert.equal(sys.nextStep(), "");
  sys._buildMemo();
  assert.ok(!sys.out.memo.some((m) => m.level === 0));
});

test("configurations: running and cold-and-dark switches, and what they write back to the flight model", () => {
  const fm = aircraft("B737-800");
  fm.apuRunning = true;
  const sys = fm.sys;
  sys.setRunning();
  assert.equal(sys.strict, false);
  assert.equal(sys.sw.apuMaster, true);
  assert.equal(sys.apu.state, "avail");
  assert.equal(sys.sw.probeHeat, true);
  assert.equal(sys.sw.noSmoking, "ON");
  assert.deepEqual([...sys.sw.ir], ["NAV", "NAV"]);
  assert.equal(sys.out.irAllNav, true);
  sys.setColdDark();
  assert.equal(sys.strict, true);
  assert.equal(fm.apuRunning, false);
  assert.equal(sys.sw.hydElec, false);
  assert.equal(sys.sw.ptu, false);
  assert.equal(sys.sw.noSmoking, "OFF");
  assert.equal(fm.batteryOn, false);
  assert.deepEqual([...fm.electrical], [false, false, false, false]);
  sys.set("bat2", true);
  sys.set("engAI", [true, false]);
  assert.equal(fm.batteryOn, true);
  assert.deepEqual([...fm.engineAntiIce], [true, false]);
  const snap = sys.snapshot();
  snap.pumps[0] = true;
  snap.memo.push({ t: "x" });
  assert.equal(sys.sw.pumps[0], false, "the snapshot's lists are copies");
  assert.ok(!sys.out.memo.some((m) => m.t === "x"));
  assert.equal(snap.boeing, true);
  assert.equal(snap.coldDark, true);
});

test("flight model without hydraulics: gear and flaps stay where they are", () => {
  const fm = aircraft();
  fm.update(DT);
  fm.setFlapDetent(3);
  fm.setGear(false);
  const sys = fm.sys;
  sys.set("hydEng1", false);
  sys.set("hydEng2", false);
  sys.set("hydElec", false);
  for (let i = 0; i < 240; i++) fm.update(DT);
  assert.equal(sys.out.gearHyd, false);
  assert.equal(fm.flapPos, 0);
  assert.equal(fm.gearPos, 1);
  assert.equal(fm.getState().sys.hyd.some(Boolean), false);
  // a running engine brings pressure back and the flaps move
  fm.engines[0].setRunning(22, 400);
  sys.set("hydEng1", true);
  for (let i = 0; i < 240; i++) fm.update(DT);
  assert.ok(fm.flapPos > 0.05);
  assert.ok(fm.gearPos < 1);
});

test("autopilot without AC: disconnects when the buses drop and refuses to engage", () => {
  const apt = FS.Airports.byIcao("ZSPD");
  FS.Geo.setReference(apt.lat, apt.lon);
  const fm = new FS.FlightModel("A320neo");
  fm.setupForCruise(apt.lat, apt.lon, 30000, 90);
  fm.sys.setRunning();
  const ap = new FS.Autopilot(fm);
  assert.equal(ap.engage(1), true);
  ap.update(0.1);
  assert.equal(fm.ap.engaged, true);
  for (const e of fm.engines) e.setOff();
  fm.sys.update(DT);
  assert.equal(fm.sys.out.ac, false);
  assert.equal(fm.getState().sys.apAvail, false);
  ap.update(0.1);
  assert.equal(fm.ap.engaged, false);
  assert.equal(ap.disconnectReason, "交流电失效");
  assert.equal(ap.engage(1), false);
});
