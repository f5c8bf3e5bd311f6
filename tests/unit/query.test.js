"use strict";
// The page's query parameters: parsing, checks against the tables, configuration switches and
// the autostart with its time scale.
const test = require("node:test");
const assert = require("node:assert/strict");
const { flightSim } = require("./helpers/flight-start-fakes");

test("query strings split at & and at the first =, both halves decoded, bare names mean 1", () => {
  const { FS } = flightSim();
  const cases = [
    ["", []],
    ["?", []],
    ["?autostart", [["autostart", "1"]]],
    ["?a=1=2&&b=", [["a", "1=2"], ["b", ""]]],
    ["?dep=%5A%53pd&x%20y=%E4%B8%AD", [["dep", "ZSpd"], ["x y", "中"]]],
    ["?bad=%E4%B8&ok=1", [["bad", "%E4%B8"], ["ok", "1"]]],
  ];
  for (const [q, want] of cases) assert.deepEqual(JSON.parse(JSON.stringify(FS.Sim.parseQuery(q))), want, q);
});

test("known values fill the menu's choices; unknown ones are ignored with a log line", () => {
  const { FS, sim, page } = flightSim();
  const sel = sim.hud.selected;
  const base = { ...sel };
  const cases = [
    ["aircraft=A320neo", { aircraft: "A320neo" }],
    ["aircraft=Concorde", {}],
    ["aircraft=constructor", {}],
    ["aircraft=__proto__", {}],
    ["dep=zsss", { depIcao: "ZSSS" }],
    ["dep=XXXX", {}],
    ["dep=hasOwnProperty", {}],
    ["arr=ZBAA", { arrIcao: "ZBAA" }],
    ["arr=%3Cimg%20src%3Dx%3E", {}],
    ["scenario=cruise", { scenario: "cruise" }],
    ["scenario=__proto__", {}],
    ["weather=STORM", { weather: "storm" }],
    ["weather=hail", {}],
    ["livery=ces", { livery: "deep-blue" }],
    ["livery=graphite", { livery: "graphite" }],
    ["livery=toString", {}],
    ["dep=ZSSS&rwy=18l", { depIcao: "ZSSS", runwayIdent: "18L" }],
    ["dep=ZSSS&rwy=16L", { depIcao: "ZSSS" }],
    ["rwy=16L", { runwayIdent: "16L" }],
    ["time=17.5&fuel=0.6&payload=0.25", { timeOfDay: 17.5, fuelPct: 0.6, payloadPct: 0.25 }],
    ["time=abc&fuel=&payload=Infinity", {}],
    ["fuel=3", { fuelPct: 1 }],
  ];
  for (const [q, want] of cases) {
    Object.assign(sel, base);
    const lines = FS.Log.lines().length;
    sim.applyQueryParams("?" + q);
    const changed = {};
    for (const k of Object.keys(sel)) if (sel[k] !== base[k]) changed[k] = sel[k];
    assert.deepEqual(changed, want, q);
    const warned = FS.Log.lines().slice(lines).filter((l) => l.startsWith("[WARN] 忽略未知参数值: "));
    const rejected = q.split("&").length - Object.keys(want).length;
    assert.equal(warned.length, rejected, q + ": one log line per ignored value");
  }
  // outside text reaches the page only as text
  assert.ok(FS.Log.lines().includes("[WARN] 忽略未知参数值: arr=<img src=x>"));
  const bootLog = page.document.getElementById("boot-log");
  assert.ok(bootLog.childNodes.length > 0 && bootLog.childNodes.every((n) => n.nodeType === 3), "log lines are text nodes");
});

test("configuration switches: online, procedural, imagery, view, log; menu controls follow", () => {
  const { FS, sim, page } = flightSim();
  FS.OnlineScenery = { SOURCES: { imagery: { "s2-2016": {}, gibs: {} } } };
  const cases = [
    ["online=off", false],
    ["online=0", false],
    ["online=1", true],
    ["online", true],
    ["online=no", true],
  ];
  for (const [q, on] of cases) {
    sim.applyQueryParams("?" + q);
    assert.equal(FS.CFG.onlineScenery, on, q);
    assert.equal(page.document.getElementById("online-scenery").value, on ? "1" : "0", q);
  }
  let synced = 0;
  sim.hud.syncMenu = () => synced++;
  sim.applyQueryParams("?imagery=gibs&view=wing&procedural&log");
  assert.equal(synced, 1, "the menu shows what the parameters chose");
  assert.equal(FS.CFG.sceneryImagery, "gibs");
  assert.equal(page.document.getElementById("imagery-select").value, "gibs");
  assert.equal(sim._startView, "wing");
  assert.equal(FS.CFG.proceduralModels, true);
  assert.ok(page.document.body.classList.contains("show-log"));
  sim.applyQueryParams("?imagery=constructor&simple=1");
  assert.equal(FS.CFG.sceneryImagery, "gibs", "an unknown imagery source is ignored");
  FS.CFG.proceduralModels = false;
  sim.applyQueryParams("?procedural=0");
  assert.equal(FS.CFG.proceduralModels, false);
});

async function autostart(q) {
  const f = flightSim();
  f.sim.applyQueryParams(q);
  assert.ok(f.sim._autostart, q + ": autostart scheduled");
  f.page.timers.runPending();
  const ok = await f.sim._autostart;
  return { ...f, ok };
}

test("autostart starts the selected flight 150 ms later; speed takes only a finite number above 0", async () => {
  const cases = [
    ["?autostart&speed=abc", 1],
    ["?autostart&speed=-1", 1],
    ["?autostart&speed=0", 1],
    ["?autostart&speed=Infinity", 1],
    ["?autostart&speed=2", 2],
    ["?autostart&speed=0.5", 0.5],
    ["?autostart", 1],
  ];
  for (const [q, scale] of cases) {
    const { sim, ok, FS } = await autostart(q);
    assert.equal(ok, true, q);
    assert.equal(sim.running, true, q);
    assert.equal(sim.timeScale, scale, q);
    assert.equal(sim.flightInfo.type, FS.CFG.defaultAircraft, q + ": the default flight");
    assert.equal(sim.flightInfo.dep, FS.CFG.defaultAirport);
  }
  const { sim } = flightSim();
  sim.applyQueryParams("?speed=4");
  assert.equal(sim._autostart, undefined, "speed alone starts nothing");
  assert.equal(sim.timeScale, 1);
});

test("autostart flies what was asked; fuel and payload count as chosen only when given", async () => {
  const { sim, ok } = await autostart("?aircraft=A320neo&dep=ZSSS&rwy=18L&livery=ces&fuel=0.9&online=0&autostart");
  assert.equal(ok, true);
  assert.deepEqual({ ...sim.flightInfo }, { dep: "ZSSS", rwy: "18L", arr: null, type: "A320neo" });
  const ctx = sim.scenarioMgr.contexts[0];
  assert.deepEqual([ctx.fuelChosen, ctx.payloadChosen], [true, false]);
  assert.ok(Math.abs(sim.fm.fuelKg - 0.9 * sim.fm.ac.mass.maxFuel) < 1);
  assert.equal(sim.scenery, null);
});
