"use strict";
// Scenario table, set-ups and objectives: nothing met by the set-up itself, hold and latch rules,
// failing set-ups, the player's fuel and payload, and the checks that read the runway and the ILS.
const test = require("node:test");
const assert = require("node:assert/strict");
const { FS, startScenario, levers } = require("../flight/scenario-pilot");

const IDS = ["cold-dark", "takeoff", "cruise", "ils-approach", "crosswind", "pattern", "engine-failure", "night", "storm-takeoff", "free-flight"];

function objective(h, text) {
  const o = h.mgr.objectives.find((x) => x.text === text);
  assert.ok(o, text);
  return o;
}

test("the table: ten scenarios in order, only cold-and-dark cold, only free flight without objectives", () => {
  const mgr = new FS.ScenarioManager(null);
  assert.deepEqual([...mgr.list().map((s) => s.id)], IDS);
  for (const s of FS.SCENARIOS) {
    assert.ok(s.name && s.nameEn && s.difficulty && s.description && s.hint, s.id);
    assert.equal(!!s.coldDark, s.id === "cold-dark");
    assert.equal(s.objectives.length === 0, s.id === "free-flight");
  }
  assert.equal(mgr.get("night").nameEn, "Night Flight");
  assert.equal(mgr.get("nope"), null);
});

test("no objective of any scenario is met by its set-up: none done at the first frame or after two seconds", () => {
  for (const type of ["A320neo", "B737-800"]) {
    for (const id of IDS) {
      const h = startScenario(id, { aircraft: type });
      assert.ok(h.started, id + ": " + h.mgr.error);
      h.frame();
      assert.deepEqual(h.doneTexts(), [], type + " " + id + " at the first frame");
      h.run(2);
      assert.deepEqual(h.doneTexts(), [], type + " " + id + " after 2 s");
      h.dispose();
    }
  }
});

test("set-ups leave the player's tasks to the player", () => {
  const cruise = startScenario("cruise");
  const ap = cruise.ap.ap;
  assert.deepEqual([ap.engaged, ap.rollMode, ap.pitchMode, ap.targetAltFt, ap.thrustMode], [true, "HDG", "ALT", 35000, "MACH"]);
  assert.equal(cruise.mgr.subtitle, "FL350 · M0.78");
  assert.equal(cruise.fms.route.length, 9);
  cruise.run(30);
  assert.ok(Math.abs(cruise.fm.altFt - 35000) < 150, "holds FL350, no climb of its own: " + cruise.fm.altFt);

  const ils = startScenario("ils-approach");
  assert.deepEqual([ils.ap.ap.engaged, ils.ap.ap.rollMode, ils.ap.ap.apprArmed, ils.ap.ap.thrustMode], [true, "HDG", false, "SPEED"]);
  assert.ok(ils.fm.gearPos < 0.01 && ils.fm.flapPos <= 0.5);
  assert.match(ils.mgr.subtitle, /^ZSPD · 16L · \d+\.\d\d$/);
  ils.run(20);
  assert.equal(ils.ap.locCaptured, false, "nothing captures before the approach is armed");

  const night = startScenario("night");
  const L = night.sim.lights;
  assert.deepEqual([L.landing, L.strobe, L.taxi, L.beacon, L.nav, L.logo, L.wing], [false, false, false, true, true, true, true]);
  assert.equal(night.ap.ap.apprArmed, false);
  assert.equal(night.ap.ap.engaged, false);

  const cold = startScenario("cold-dark");
  assert.ok(Object.values(cold.sim.lights).every((v) => v === false));
  assert.equal(cold.fm.sys.coldDark, true);
  assert.ok(cold.fm.engines.every((e) => e.state === "off" && e.n2 === 0 && e.egt === 15));
  assert.equal(cold.fm.parkingBrake, true);
  assert.equal(cold.fm.apuRunning, false);
  assert.equal(cold.mgr.subtitle, "上海浦东国际机场 · 207");
});

test("engine failure: identified only by the crew's lever or fuel cut-off", () => {
  const text = "识别失效发动机";
  const lever = startScenario("engine-failure");
  assert.equal(lever.fm.engines[0].state, "off");
  assert.equal(lever.fm.sys.sw.engMaster[0], false);
  levers(lever, 0.78);
  lever.run(3);
  assert.equal(objective(lever, text).done, false);
  levers(lever, 0, 0.78);
  lever.run(0.2);
  assert.equal(objective(lever, text).done, true);

  const cutoff = startScenario("engine-failure");
  levers(cutoff, 0.78);
  cutoff.fm.sys.setEngMaster(0, true);
  cutoff.frame();
  cutoff.fm.sys.setEngMaster(0, false);
  cutoff.run(0.2);
  assert.equal(objective(cutoff, text).done, true);
});

test("the player's fuel and payload survive the set-up; without a choice the scenario's fractions apply", () => {
  const cases = [
    ["cold-dark", 0.3, 0.7],
    ["takeoff", 0.3, 0.72],
    ["ils-approach", 0.14, null],
    ["engine-failure", 0.35, 0.6],
    ["free-flight", 0.5, 0.5],
  ];
  for (const [id, fuel, payload] of cases) {
    const chosen = startScenario(id, { fuelPct: 0.8, payloadPct: 0.25 });
    const mass = chosen.fm.ac.mass;
    assert.equal(chosen.fm.fuelKg, Math.round(0.8 * mass.maxFuel), id);
    assert.equal(chosen.fm.payloadKg, Math.round(0.25 * mass.maxPayload), id);
    const own = startScenario(id);
    assert.equal(own.fm.fuelKg, Math.round(fuel * mass.maxFuel), id);
    if (payload != null) assert.equal(own.fm.payloadKg, Math.round(payload * mass.maxPayload), id);
  }
});

test("a failing set-up clears the previous objectives and reports why; the take-off still starts", () => {
  const h = startScenario("takeoff");
  const mgr = h.mgr;
  assert.equal(mgr.objectives.length, 5);
  const ctx = { fm: h.fm, ap: h.ap, env: h.env, airportIcao: "ZSPD", runwayIdent: "35R", setLights: () => {} };
  for (const id of ["crosswind", "ils-approach"]) {
    assert.equal(mgr.start(id, ctx), false, id);
    assert.equal(mgr.failed, true);
    assert.equal(mgr.current, null);
    assert.deepEqual([...mgr.objectives], []);
    assert.equal(mgr.lastError, "场景初始化失败: 该跑道没有 ILS");
    assert.deepEqual({ ...mgr.getProgress() }, { done: 0, total: 0, pct: 0 });
    mgr.update(0.1, h.fm.getState());
  }
  assert.equal(mgr.start("takeoff", ctx), true);
  assert.equal(mgr.failed, false);
  assert.equal(mgr.lastError, "");
  assert.equal(mgr.subtitle, "ZSPD · 35R");
  assert.equal(mgr.start("no-such", ctx), false);
  assert.equal(mgr.lastError, "未知场景: no-such");
  assert.deepEqual([...mgr.objectives], []);
  // a take-off that cannot be placed either: the flight start has its message
  const bad = { fm: h.fm, airportIcao: "ZSPD", runwayIdent: "99X", setLights: () => {} };
  assert.equal(mgr.start("takeoff", bad), false);
  assert.match(mgr.lastError, /^场景初始化失败: 找不到跑道 ZSPD\/99X/);
  // a cold-and-dark set-up that fails after the switches went dark leaves the systems running
  const env = { setWeather() { throw new Error("weather unavailable"); } };
  const saved = FS.Airport3D;
  FS.Airport3D = { parkingStands: () => [{ x: 900, z: -400, hdg: 70, name: "207" }] };
  try {
    assert.equal(mgr.start("cold-dark", Object.assign({}, ctx, { env })), false);
  } finally {
    FS.Airport3D = saved;
  }
  assert.equal(mgr.lastError, "场景初始化失败: weather unavailable");
  assert.equal(h.fm.sys.coldDark, false);
  assert.equal(h.fm.sys.out.dc, true);
});

test("crosswind: wind from the course plus 90 degrees, named 1 to 360", () => {
  const wrap = FS.ScenarioManager.wrapDir;
  assert.deepEqual([270, 269.6, 0, 10, 300, -90.2, 359.4].map((c) => wrap(c + 90)), [360, 360, 90, 100, 30, 360, 89]);
  const h = startScenario("crosswind");
  const ils = FS.Airports.ilsWorld("ZSPD", "16L", true);
  const dir = wrap(ils.course + 90);
  assert.equal(h.mgr.subtitle, "风 " + dir + "° / 25G34 kt");
  assert.equal(h.fm.windDir, dir);
  assert.deepEqual([h.fm.windSpeed, h.fm.gust, h.fm.turbulence], [25, 34, 0.55]);
  assert.equal(h.ap.ap.engaged, false);
  assert.ok(Math.abs(h.ap.ap.targetIas - (h.fm.getVSpeeds().Vapp + 12)) < 1e-6);
  assert.equal(h.ap.ap.thrustMode, "SPEED");
});

test("runway rectangle: inside, beside, short of the threshold and past the end", () => {
  const geo = { threshold: { x: 0, z: 0 }, hdgTrue: 90, lengthM: 3000, widthM: 45 };
  const inside = FS.ScenarioManager.onRunway;
  const cases = [
    [10, 0, true],
    [2990, 22, true],
    [1500, 23, false],
    [-5, 0, false],
    [3001, 0, false],
    [1500, -22.4, true],
    [NaN, 0, false],
  ];
  for (const [x, z, want] of cases) assert.equal(inside(geo, x, z), want, x + "," + z);
  assert.equal(inside(null, 0, 0), false);
});

// Objective checks over hand-made states of a started scenario.
function stateOf(h, over) {
  return Object.assign(h.fm.getState(), { lights: h.sim.lights, time: h.fm.time }, over);
}

test("touchdown objectives need a landing after being airborne, inside the runway", () => {
  const h = startScenario("ils-approach");
  const mgr = h.mgr;
  const rwy = h.runway;
  const at = (along) => ({
    x: rwy.threshold.x + Math.sin((rwy.hdgTrue * Math.PI) / 180) * along,
    y: 5,
    z: rwy.threshold.z - Math.cos((rwy.hdgTrue * Math.PI) / 180) * along,
  });
  const onRwy = "在跑道范围内接地";
  mgr.update(0.1, stateOf(h, { onGround: false, aglFt: 800 }));
  mgr.update(0.1, stateOf(h, { onGround: true, pos: at(-200), touchdownVS: -150 }));
  assert.equal(objective(h, onRwy).done, false, "touched down short of the runway");
  assert.equal(objective(h, "接地垂直速度小于 -400 fpm").done, true);

  const h2 = startScenario("ils-approach");
  h2.mgr.update(0.1, stateOf(h2, { onGround: false, aglFt: 800 }));
  h2.mgr.update(0.1, stateOf(h2, { onGround: true, pos: at(400), touchdownVS: -450 }));
  assert.equal(objective(h2, onRwy).done, true);
  assert.equal(objective(h2, "接地垂直速度小于 -400 fpm").done, false);

  // the pattern starts on the runway: the second touchdown needs a flight first
  const p = startScenario("pattern");
  const again = "再次安全接地";
  p.mgr.update(0.1, stateOf(p, { onGround: true, touchdownVS: -100 }));
  assert.equal(objective(p, again).done, false);
  p.mgr.update(0.1, stateOf(p, { onGround: false, aglFt: 300 }));
  p.mgr.update(0.1, stateOf(p, { onGround: true, touchdownVS: -100 }));
  assert.equal(objective(p, again).done, true);
});

test("crosswind objectives: localizer within half a dot, staying on the runway after landing", () => {
  const h = startScenario("crosswind");
  const ils = FS.Airports.ilsWorld("ZSPD", "16L", true);
  const c = (ils.course * Math.PI) / 180;
  // a point 5 NM out, `lateral` metres right of the course
  const pos = (lateral, along) => ({
    x: ils.threshold.x + Math.sin(c) * along + Math.cos(c) * lateral,
    y: 500,
    z: ils.threshold.z - Math.cos(c) * along + Math.sin(c) * lateral,
  });
  const loc = objective(h, "保持航向道偏差小于半个点");
  const width = 210 + 0.0275 * 9260;
  h.mgr.update(3, stateOf(h, { pos: pos(0.45 * width, -9260) }));
  assert.equal(loc.progress, 3);
  h.mgr.update(1, stateOf(h, { pos: pos(0.55 * width, -9260) }));
  assert.equal(loc.progress, 1, "outside half a dot the hold decays");
  h.mgr.update(5, stateOf(h, { pos: pos(-0.3 * width, -9260) }));
  assert.equal(loc.done, true);

  const stay = objective(h, "落地后保持在跑道上 (不冲出)");
  h.mgr.update(0.1, stateOf(h, { onGround: false, aglFt: 500 }));
  h.mgr.update(6, stateOf(h, { onGround: true, gsKt: 30, pos: pos(40, 800), touchdownVS: -200 }));
  assert.equal(stay.done, false, "off the side of the runway");
  h.mgr.update(6, stateOf(h, { onGround: true, gsKt: 30, pos: pos(5, 800), touchdownVS: -200 }));
  assert.equal(stay.done, true);
});

test("cold and dark taxi speed and cruise altitude hold are real checks", () => {
  const cold = startScenario("cold-dark");
  const taxi = objective(cold, "滑行速度不超过 25 kt");
  const cases = [
    [{ onGround: true, gsKt: 0 }, 0],
    [{ onGround: true, gsKt: 30 }, 0],
    [{ onGround: true, gsKt: 3, pushback: true }, 0],
    [{ onGround: true, gsKt: 12 }, 2],
  ];
  for (const [over, gain] of cases) {
    const before = taxi.progress;
    cold.mgr.update(2, stateOf(cold, over));
    assert.equal(taxi.progress - before, gain, JSON.stringify(over));
  }

  const cruise = startScenario("cruise");
  const hold = objective(cruise, "保持高度 ±100 ft 以内 60 秒");
  cruise.mgr.update(30, stateOf(cruise, { altFt: 35080 }));
  cruise.mgr.update(10, stateOf(cruise, { altFt: 35150 }));
  assert.equal(hold.progress, 10);
  assert.ok(Math.abs(hold.progressPct - 10 / 60) < 1e-9);
  cruise.mgr.update(49, stateOf(cruise, { altFt: 34920 }));
  assert.equal(hold.done, false);
  cruise.mgr.update(1, stateOf(cruise, { altFt: 34920 }));
  assert.equal(hold.done, true);
  const watch = objective(cruise, "观察燃油流量与 EGT");
  assert.equal(watch.done, false, "watching takes half a minute of flight");
  cruise.mgr.update(0.1, stateOf(cruise, { time: cruise.fm.time + 30 }));
  assert.equal(watch.done, true);
});

test("continuous objectives: 4 s met, 1 s lost, met again completes 9 s after it was first met; objectives latch", () => {
  const fixture = {
    id: "fixture-hold", name: "fixture", nameEn: "fixture", difficulty: "-", description: "", hint: "",
    setup: () => ({ title: "T", subtitle: "S" }),
    objectives: [
      { text: "hold", check: (s) => s.met, continuous: true },
      { text: "once", check: (s) => s.flag, continuous: false },
      { text: "throws", check: () => { throw new Error("bad check"); }, continuous: false },
    ],
  };
  FS.SCENARIOS.push(fixture);
  try {
    const mgr = new FS.ScenarioManager(null);
    const seen = [];
    const off = FS.Bus.on("*", (ev, p) => {
      if (ev.startsWith("scenario:")) seen.push([ev, p]);
    });
    assert.equal(mgr.start("fixture-hold", {}), true);
    const t0 = 100;
    let t = t0;
    const step = (met, flag) => {
      t += 0.5;
      mgr.update(0.5, { met, flag, time: t });
    };
    for (let i = 0; i < 8; i++) step(true, i === 2);
    for (let i = 0; i < 2; i++) step(false, false);
    assert.equal(mgr.objectives[0].progress, 2);
    assert.equal(mgr.objectives[1].done, true, "latched although the flag went away");
    for (let i = 0; i < 7; i++) step(true, false);
    assert.equal(mgr.objectives[0].done, false);
    step(true, false);
    assert.equal(mgr.objectives[0].done, true);
    assert.equal(t - t0, 9);
    assert.equal(mgr.objectives[2].done, false);
    off();
    assert.deepEqual(seen.map(([ev, p]) => ev + ":" + (p.text || p.title)), [
      "scenario:started:T",
      "scenario:objective:once",
      "scenario:objective:hold",
    ]);
    assert.deepEqual({ ...mgr.getProgress() }, { done: 2, total: 3, pct: 2 / 3 });
  } finally {
    FS.SCENARIOS.pop();
  }
});

test("completion is announced once with the elapsed time; free flight never completes", () => {
  const fixture = {
    id: "fixture-one", name: "f", nameEn: "f", difficulty: "-", description: "", hint: "",
    setup: () => ({ title: "One" }),
    objectives: [{ text: "go", check: (s) => s.go, continuous: false }],
  };
  FS.SCENARIOS.push(fixture);
  const done = [];
  const off = FS.Bus.on("scenario:completed", (p) => done.push(p));
  try {
    const mgr = new FS.ScenarioManager(null);
    mgr.start("fixture-one", { fm: { time: 12, airportIcao: "ZSPD" } });
    mgr.update(0.1, { go: false, time: 20 });
    mgr.update(0.1, { go: true, time: 42.5 });
    mgr.update(0.1, { go: true, time: 50 });
    assert.deepEqual(done.map((p) => [p.id, p.title, p.elapsed]), [["fixture-one", "One", 30.5]]);
    mgr.start("free-flight", {});
    for (let i = 0; i < 100; i++) mgr.update(1, { time: i });
    assert.equal(done.length, 1);
  } finally {
    off();
    FS.SCENARIOS.pop();
  }
});
