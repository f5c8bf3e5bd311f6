"use strict";
// FS.HUD on the real page (jsdom): menu lists and choices, FCU knobs and windows, the repeat and
// what stops it, pedestal refusals, notifications, interface keys and the objective bar.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadPage } = require("./helpers/load-fs");

const SCENARIOS = [
  { id: "takeoff", name: "正常起飞", nameEn: "Normal Takeoff", difficulty: "入门", description: "已在跑道头对正。", hint: "按 8 设定起飞推力。" },
  { id: "ils-approach", name: "ILS 精密进近", nameEn: "ILS Approach", difficulty: "进阶", description: "从 12 海里处开始。", hint: "按 I 预位 APPR。" },
  { id: "free-flight", name: "自由飞行", nameEn: "Free Flight", difficulty: "自由", description: "无限制。", hint: "" },
];
const WEATHER = [
  { id: "few", name: "Few", nameZh: "少云" },
  { id: "storm", name: "Thunderstorm", nameZh: "雷暴" },
];

// A simulator with the members the interface calls, recording what it was asked to do.
function fakeSim(FS) {
  const lights = { landing: false, taxi: false, strobe: false, beacon: true, nav: true, logo: false, wing: false, cabin: false };
  return {
    started: [],
    returned: 0,
    paused: false,
    timeScale: 1,
    fm: null,
    ap: null,
    input: null,
    scenarioMgr: { list: () => SCENARIOS, objectives: [], title: "" },
    startFlight(o) {
      this.started.push(o);
    },
    returnToMenu() {
      this.returned++;
      FS.sim.hud.showMenu();
    },
    setPaused(on) {
      this.paused = !!on;
    },
    setTimeScale(v) {
      this.timeScale = v;
    },
    getLights: () => Object.assign({}, lights),
    setLights(p) {
      Object.assign(lights, p);
    },
  };
}

function open(options) {
  const page = loadPage({ dom: true, until: "js/hud.js" });
  const FS = page.FS;
  FS.Environment = { WEATHER_PRESETS: WEATHER };
  if (options && options.liveries) FS.LIVERIES.push(...options.liveries);
  const sim = fakeSim(FS);
  FS.sim = sim;
  const hud = new FS.HUD(sim);
  sim.hud = hud;
  hud.init();
  hud.showMenu();
  const doc = page.document;
  const $ = (id) => doc.getElementById(id);
  const fire = (el, type, init) => el.dispatchEvent(new page.window.MouseEvent(type, Object.assign({ bubbles: true, cancelable: true }, init)));
  const change = (id, value) => {
    $(id).value = String(value);
    $(id).dispatchEvent(new page.window.Event(id.endsWith("slider") ? "input" : "change", { bubbles: true }));
  };
  const key = (code, init, target) =>
    (target || page.window).dispatchEvent(new page.window.KeyboardEvent("keydown", Object.assign({ code, bubbles: true, cancelable: true }, init)));
  return { page, FS, sim, hud, doc, $, fire, change, key };
}

// setInterval under the test's control, for the knob repeat.
function intervalClock(window) {
  let now = 0;
  let nextId = 1;
  const timers = new Map();
  window.setInterval = (fn, ms) => {
    const id = nextId++;
    timers.set(id, { fn, ms, at: now + ms });
    return id;
  };
  window.clearInterval = (id) => timers.delete(id);
  return {
    advance(ms) {
      const end = now + ms;
      for (;;) {
        let due = null;
        for (const t of timers.values()) if (t.at <= end && (!due || t.at < due.at)) due = t;
        if (!due) break;
        now = due.at;
        due.at += due.ms;
        due.fn();
      }
      now = end;
    },
    active: () => timers.size,
  };
}

test("FCU windows: altitude in hundreds from 1000 ft, signed V/S, Mach or knots, headings", () => {
  const { FS } = open();
  const F = FS.HUD.Format;
  const cases = [
    [F.altitude(10000), "100"],
    [F.altitude(900), "900"],
    [F.altitude(0), "0"],
    [F.altitude(1000), "010"],
    [F.altitude(45000), "450"],
    [F.verticalSpeed(0), "+0000"],
    [F.verticalSpeed(-1500), "-1500"],
    [F.verticalSpeed(700), "+0700"],
    [F.speed({ spdIsMach: false, spd: 95.6 }), "096"],
    [F.speed({ spdIsMach: true, mach: 0.78 }), "0.780"],
    [F.heading(359.6), "000"],
    [F.heading(-5), "355"],
    [F.clock(18.5), "18:30"],
    [F.clock(6.25), "06:15"],
    [F.elapsed(3725.9), "01:02:05"],
  ];
  for (const [got, want] of cases) assert.equal(got, want);
});

test("menu lists: cards by class, airports China first in region groups, runways ILS first then longest", () => {
  const { $, FS, hud } = open();
  const cards = Array.from($("aircraft-grid").querySelectorAll(".ac-card"));
  assert.equal(cards.length, Object.keys(FS.AIRCRAFT_DB).length);
  const rank = { widebody: 0, narrowbody: 1, regional: 2 };
  const ranks = cards.map((c) => rank[FS.AIRCRAFT_DB[c.dataset.key].class]);
  assert.deepEqual(ranks, ranks.slice().sort((a, b) => a - b), "widebody, narrowbody, regional");
  const a350 = cards.find((c) => c.dataset.key === "A350-900");
  assert.ok(a350.classList.contains("active"), "the default type is marked");
  assert.equal(a350.querySelector(".ac-badge").textContent, "AIRBUS");
  assert.deepEqual(Array.from(a350.querySelectorAll(".ac-figures span"), (s) => s.textContent), ["64.8 m 翼展", "280 t MTOW", "350 座"]);
  assert.equal(a350.querySelector(".ac-engine").textContent, "2 × Rolls-Royce Trent XWB-84");
  assert.equal(a350.querySelector(".ac-class").textContent, "宽体客机");

  const groups = Array.from($("dep-airport").querySelectorAll("optgroup"));
  assert.equal(groups[0].label, "中国");
  assert.ok(groups.every((g) => g.children.length > 0), "no empty group");
  assert.equal($("dep-airport").options.length, FS.Airports.list.length);
  const pvg = Array.from($("dep-airport").options).find((o) => o.value === "ZSPD");
  assert.equal(pvg.textContent, "ZSPD  上海浦东国际机场  (上海)");
  assert.equal(pvg.getAttribute("data-i18n-en"), "ZSPD  Shanghai Pudong International Airport  (Shanghai)");

  const rwys = Array.from($("runway-select").options);
  const ils = rwys.map((o) => o.textContent.includes("ILS"));
  assert.deepEqual(ils, ils.slice().sort((a, b) => b - a), "ILS runways first");
  assert.equal(rwys[0].textContent, "17L  (13123 ft × 197 ft)  162°  ILS 111.70", "longest ILS runway first");
  assert.equal($("runway-select").value, "17L");
  assert.equal(hud.selected.runwayIdent, "17L");

  // no translator loaded: the language selector offers the source language only
  const lang = $("lang-select");
  assert.deepEqual(Array.from(lang.options, (o) => [o.value, o.textContent]), [["zh", "简体中文"]]);
  assert.equal(lang.disabled, true);
});

test("choosing the arrival as departure moves the arrival and rebuilds the runways", () => {
  const { $, hud, change } = open();
  assert.equal(hud.selected.arrIcao, "ZBAA");
  change("dep-airport", "ZBAA");
  assert.equal(hud.selected.depIcao, "ZBAA");
  assert.equal(hud.selected.arrIcao, "ZSPD", "first other airport of the list");
  assert.equal($("arr-airport").value, "ZSPD");
  assert.ok(Array.from($("runway-select").options).every((o) => ["01", "19", "18L", "36R", "18R", "36L"].includes(o.value)));
  assert.match($("menu-summary").textContent, /ZBAA 北京 → ZSPD 上海/);
  change("dep-airport", "ZGGG");
  assert.equal(hud.selected.arrIcao, "ZSPD", "a different departure leaves the arrival alone");
});

test("the summary is built from elements: a livery name with markup stays text", () => {
  const evil = '<img src=x onerror="window.__pwned=1">';
  const { $, hud, change, page } = open({ liveries: [{ id: "evil", name: evil }] });
  change("livery-select", "evil");
  assert.equal(hud.selected.livery, "evil");
  const box = $("menu-summary");
  assert.equal(box.querySelectorAll("img").length, 0);
  assert.equal(box.querySelectorAll("b").length, 1);
  assert.ok(box.textContent.includes(evil));
  assert.equal(page.window.__pwned, undefined);
});

test("scenario rows show difficulty badges; a click shows the description and the hint", () => {
  const { $, hud, fire } = open();
  const rows = Array.from($("scenario-list").querySelectorAll(".sc-row"));
  assert.deepEqual(rows.map((r) => r.querySelector(".sc-diff").className), ["sc-diff diff-easy", "sc-diff diff-mid", "sc-diff diff-free"]);
  fire(rows[1], "click");
  assert.equal(hud.selected.scenario, "ils-approach");
  assert.ok(rows[1].classList.contains("active") && !rows[0].classList.contains("active"));
  assert.equal($("scenario-desc").textContent, "从 12 海里处开始。  提示: 按 I 预位 APPR。");
  fire(rows[2], "click");
  assert.equal($("scenario-desc").textContent, "无限制。", "no hint, no hint label");
});

test("start takes every choice and the time scale; quick start takes its defaults; both hide the menu", () => {
  const { $, hud, sim, fire, change, doc } = open();
  fire($("aircraft-grid").querySelector('[data-key="B737-800"]'), "click");
  change("weather-select", "storm");
  change("time-slider", 18.5);
  change("fuel-slider", 0.55);
  change("payload-slider", 0.4);
  change("timescale-select", 2);
  assert.equal($("time-value").textContent, "18:30");
  assert.match($("fuel-value").textContent, /^55%  \(\d+ t\)$/);
  fire($("start-flight"), "click");
  assert.equal(sim.started.length, 1);
  const o = sim.started[0];
  assert.deepEqual(
    [o.aircraft, o.livery, o.depIcao, o.arrIcao, o.runwayIdent, o.scenario, o.weather, o.timeOfDay, o.fuelPct, o.payloadPct],
    ["B737-800", "house-boeing", "ZSPD", "ZBAA", "17L", "takeoff", "storm", 18.5, 0.55, 0.4],
  );
  assert.equal(sim.timeScale, 2);
  assert.equal(hud.menuOpen, false);
  assert.ok(doc.getElementById("main-menu").classList.contains("hidden"));
  assert.ok(!doc.getElementById("ui").classList.contains("hidden"));

  hud.showMenu();
  sim.timeScale = 1;
  fire($("quick-start"), "click");
  const q = sim.started[1];
  assert.deepEqual([q.aircraft, q.scenario, q.weather, q.timeOfDay, q.fuelPct, q.payloadPct], ["B737-800", "takeoff", "few", 10, 0.3, 0.7]);
  assert.deepEqual([q.fuelChosen, q.payloadChosen], [false, false], "quick start leaves fuel and payload to the scenario");
  assert.equal(sim.timeScale, 1, "quick start leaves the time scale");
});

test("online scenery and imagery choices go to the configuration and to storage", () => {
  const { FS, change, page } = open();
  change("online-scenery", "0");
  change("imagery-select", "gibs");
  assert.equal(FS.CFG.onlineScenery, false);
  assert.equal(FS.CFG.sceneryImagery, "gibs");
  assert.equal(page.window.localStorage.getItem("fs.onlineScenery"), "0");
  assert.equal(page.window.localStorage.getItem("vlpro:fs.sceneryImagery"), "gibs", "under the edition prefix");
});

test("notifications: a seventh removes the oldest shown; fade then removal; history keeps 60; seen over the menu", () => {
  const { hud, $, page, doc } = open();
  assert.ok(hud.menuOpen);
  const box = $("notifications");
  assert.ok(!$("ui").contains(box), "not inside the flight interface, which the menu hides");
  for (let k = 1; k <= 7; k++) hud.notify("n" + k, k === 7 ? "error" : undefined);
  assert.deepEqual(Array.from(box.children, (n) => n.textContent), ["n2", "n3", "n4", "n5", "n6", "n7"]);
  assert.equal(box.lastChild.className, "notif notif-error");
  page.timers.runPending();
  assert.equal(box.children.length, 0, "faded and removed after their time");
  for (let k = 0; k < 70; k++) hud.notify("<b>x</b>" + k, "warn");
  assert.equal(hud.notifications.length, 60);
  assert.equal(hud.notifications[0].text, "<b>x</b>10");
  assert.equal(doc.querySelectorAll("#notifications b").length, 0, "text, not markup");
});

test("interface keys: nothing while the menu is open; help, pause and side panels in flight", () => {
  const { hud, $, sim, key } = open();
  key("Tab");
  key("Escape");
  assert.equal(hud.pauseOpen, false);
  assert.ok(!$("left-col").classList.contains("hidden"), "Tab does not touch the side panels in the menu");
  hud.hideMenu();
  key("Tab");
  assert.ok($("left-col").classList.contains("hidden") && $("right-col").classList.contains("hidden"));
  assert.ok(!$("panel-toggle").classList.contains("on"));
  assert.equal(hud._sidePanelsUser, true);
  key("Tab");
  assert.ok(!$("right-col").classList.contains("hidden"));
  key("Escape");
  assert.equal(hud.pauseOpen, true);
  assert.equal(sim.paused, true);
  assert.ok(!$("pause-menu").classList.contains("hidden"));
  key("F1");
  assert.equal(hud.helpOpen, true);
  key("Escape");
  assert.equal(hud.helpOpen, false, "Escape closes help first");
  assert.equal(hud.pauseOpen, true);
  key("Escape");
  assert.equal(hud.pauseOpen, false);
  assert.equal(sim.paused, false);
  key("Slash", { shiftKey: true, key: "?" }, $("weather-select"));
  assert.equal(hud.helpOpen, false, "keys typed into a selector are not ours");
  key("Slash", { shiftKey: true, key: "?" });
  assert.equal(hud.helpOpen, true);
});

test("holding speed + for one second gives 10 steps", () => {
  const { hud, $, fire, page } = open();
  hud.hideMenu();
  const clock = intervalClock(page.window);
  fire($("fcu-spd-inc"), "pointerdown", { button: 0 });
  clock.advance(1000);
  fire(page.window.document.body, "pointerup");
  assert.equal(hud.fcu.spd, 260);
  assert.equal($("fcu-spd-val").textContent, "260");
  assert.equal(clock.active(), 0);
});

test("the knob repeat stops on release anywhere, cancel, blur, hidden page, pause and hiding the interface", () => {
  const stops = {
    "release elsewhere": (t) => t.fire(t.page.window.document.body, "pointerup"),
    "pointer cancel": (t) => t.page.window.dispatchEvent(new t.page.window.Event("pointercancel")),
    "window blur": (t) => t.page.window.dispatchEvent(new t.page.window.Event("blur")),
    "page hidden": (t) => {
      Object.defineProperty(t.doc, "hidden", { configurable: true, get: () => true });
      t.doc.dispatchEvent(new t.page.window.Event("visibilitychange"));
    },
    "pause menu": (t) => t.fire(t.$("menu-btn"), "click"),
    "interface hidden": (t) => t.fire(t.$("ui-toggle"), "click"),
  };
  for (const [name, stop] of Object.entries(stops)) {
    const t = open();
    t.hud.hideMenu();
    const clock = intervalClock(t.page.window);
    t.fire(t.$("fcu-alt-dec"), "pointerdown", { button: 0 });
    clock.advance(330);
    assert.equal(t.hud.fcu.alt, 9600, name + ": one step at once and three repeats");
    stop(t);
    clock.advance(2000);
    assert.equal(t.hud.fcu.alt, 9600, name + ": no step after the stop");
    assert.equal(clock.active(), 0, name);
  }
});

test("knob steps: limits, wrap, Mach rounding, wheel notches and the 3D deck's ids", () => {
  const { hud, $, page } = open();
  const f = hud.fcu;
  f.hdg = 0;
  hud.knobAdjust("hdg", -1);
  assert.equal(f.hdg, 359);
  f.spd = 400;
  hud.knobAdjust("fcu-spd-inc", 1);
  assert.equal(f.spd, 400);
  f.spdIsMach = true;
  f.mach = 0.915;
  hud.knobAdjust("spd", 1);
  assert.equal(f.mach, 0.92);
  f.vs = -6000;
  hud.knobAdjust("fcu-vs-dec", -1);
  assert.equal(f.vs, -6000);
  f.alt = 0;
  hud.knobAdjust("alt", -1);
  assert.equal(f.alt, 0);
  const unit = page.document.querySelector('.fcu-unit[data-unit="alt"]');
  unit.dispatchEvent(new page.window.WheelEvent("wheel", { deltaY: -100, bubbles: true, cancelable: true }));
  unit.dispatchEvent(new page.window.WheelEvent("wheel", { deltaY: -100, bubbles: true, cancelable: true }));
  assert.equal(f.alt, 200, "wheel up increases");
  assert.equal($("fcu-alt-val").textContent, "200");
  assert.equal($("fcu-spd-val").textContent, "0.920");
  assert.equal($("fcu-spd-unit").textContent, "");
});

test("gear at 255 kt TAS: down accepted, up refused with a warning", () => {
  const { hud } = open();
  const notes = [];
  hud.notify = (t, type) => notes.push([t, type || "info"]);
  const cases = [
    { tasKt: 255, down: true, ok: true },
    { tasKt: 255, down: false, ok: false },
    { tasKt: 261, down: true, ok: false },
    { tasKt: 249, down: false, ok: true },
  ];
  for (const c of cases) {
    const fm = { tas: c.tasKt / 1.943844, gearCmd: 0.5, setGear(d) { this.gearCmd = d ? 1 : 0; } };
    hud.sim.fm = fm;
    notes.length = 0;
    assert.equal(hud.setGear(c.down), c.ok, JSON.stringify(c));
    assert.equal(fm.gearCmd, c.ok ? (c.down ? 1 : 0) : 0.5);
    assert.deepEqual(notes[0], c.ok ? ["起落架 " + (c.down ? "放下" : "收上"), "info"] : ["空速过高, 起落架不能收放", "warn"]);
  }
});

test("APU: a refused start warns, an accepted one says it is starting, a running one stops", () => {
  const { hud, $ } = open();
  const notes = [];
  hud.notify = (t, type) => notes.push([t, type || "info"]);
  const fm = { apuRunning: false, batteryOn: false, startAPU() { if (!this.batteryOn) return false; this.apuRunning = true; return true; }, stopAPU() { this.apuRunning = false; } };
  hud.sim.fm = fm;
  hud.toggleAPU();
  assert.equal(notes[0][1], "warn");
  assert.match(notes[0][0], /无法起动 APU/);
  assert.ok(!$("apu-btn").classList.contains("on"));
  fm.batteryOn = true;
  hud.toggleAPU();
  assert.deepEqual(notes[1], ["APU 起动中, 约 30 秒后可用", "info"]);
  assert.ok($("apu-btn").classList.contains("on"));
  hud.toggleAPU();
  assert.deepEqual(notes[2], ["APU 停车", "info"]);
  assert.ok(!$("apu-btn").classList.contains("on"));
});

test("objective bar width comes from progressPct; done rows get a tick and no bar", () => {
  const { hud, $ } = open();
  hud.hideMenu();
  hud.sim.fm = { throttle: [0, 0], engines: [] };
  hud.sim.scenarioMgr.title = "正常起飞";
  hud.sim.scenarioMgr.objectives = [
    { text: "保持航向 6 秒", continuous: true, done: false, progress: 3, progressPct: 0.5 },
    { text: "离地", continuous: false, done: true },
  ];
  hud.update(0.016, { iasKt: 0, engines: [] });
  const rows = $("objectives").querySelectorAll(".obj-row");
  assert.equal($("objectives").querySelector(".obj-title").textContent, "正常起飞");
  assert.equal(rows[0].querySelector(".obj-bar > *").style.width, "50%");
  assert.equal(rows[0].querySelector(".obj-mark").textContent, "○");
  assert.ok(rows[1].classList.contains("done"));
  assert.equal(rows[1].querySelector(".obj-mark").textContent, "✓");
  assert.equal(rows[1].querySelector(".obj-bar"), null);
});

test("help tables are written from the input module's key map", () => {
  const { doc } = open();
  const rows = Array.from(doc.querySelectorAll("#help-overlay .help-table")[0].querySelectorAll("tbody tr"), (r) =>
    Array.from(r.children, (c) => c.textContent),
  );
  const find = (what) => rows.find((r) => r[1] === what);
  assert.deepEqual(find("起落架收放"), ["G", "起落架收放"]);
  assert.deepEqual(find("显示 / 隐藏帮助"), ["F1 / ?", "显示 / 隐藏帮助"]);
  assert.deepEqual(find("慢车 / 爬升 / TOGA 推力"), ["0  ·  9  ·  8", "慢车 / 爬升 / TOGA 推力"]);
  assert.ok(find("显示 / 隐藏侧栏"), "the interface's own keys are listed too");
  const tips = doc.querySelectorAll("#help-overlay .help-table")[1].textContent;
  assert.ok(tips.includes("Shift+E") && tips.includes("Ctrl+S"), "tips name the keys of the map");
});

test("flight start: FCU windows from the aircraft; flap, lever and autobrake lists rebuilt for each type", () => {
  const { hud, $, FS, fire } = open();
  const apt = FS.Airports.byIcao("ZSPD");
  FS.Geo.setReference(apt.lat, apt.lon);
  for (const [type, hdg, alt] of [["A320neo", 271.6, 12345], ["B777-300ER", 359.7, 840]]) {
    const fm = new FS.FlightModel(type, { groundHeightFn: () => 0 });
    fm.setupForCruise(apt.lat, apt.lon, alt, hdg, 0.5);
    hud.sim.fm = fm;
    hud.syncFromSim();
    const f = hud.fcu;
    assert.equal(f.hdg, Math.round(hdg) % 360, type);
    assert.equal(f.alt, Math.round(fm.altFt / 100) * 100, type);
    assert.equal(f.spd, Math.max(100, Math.round(fm.iasKt)), type);
    assert.equal($("fcu-hdg-val").textContent, String(Math.round(hdg) % 360).padStart(3, "0"));
    assert.equal($("fcu-alt-val").textContent, FS.HUD.Format.altitude(f.alt));
    assert.deepEqual(Array.from($("flap-detents").children, (b) => b.textContent), Array.from(FS.Aero.flapDetents(type)), type);
    assert.equal($("throttle-track").querySelectorAll(".throttle-lever").length, fm.engines.length);
    assert.deepEqual(Array.from($("autobrake-list").children, (b) => b.dataset.mode), Array.from(fm.ac.systems.autoBrake));
    assert.equal($("autobrake-list").querySelector(".on").dataset.mode, "OFF");
    assert.equal(fm.spoilerArmedLanding, true);
    assert.ok($("spoiler-arm").classList.contains("on"));
  }
  const notes = [];
  hud.notify = (t) => notes.push(t);
  fire($("flap-detents").children[2], "click");
  assert.equal(hud.sim.fm.flapDetentIndex, 2);
  assert.ok($("flap-detents").children[2].classList.contains("active"));
  assert.equal(notes[0], "襟翼 " + FS.Aero.flapDetents("B777-300ER")[2]);
});

test("FCU buttons set the autopilot from the windows and say so", () => {
  const { hud, $, FS, fire } = open();
  const apt = FS.Airports.byIcao("ZSPD");
  FS.Geo.setReference(apt.lat, apt.lon);
  const fresh = () => {
    const fm = new FS.FlightModel("A320neo", { groundHeightFn: () => 0 });
    fm.setupForCruise(apt.lat, apt.lon, 15030, 90, 0.55);
    hud.sim.fm = fm;
    hud.sim.ap = new FS.Autopilot(fm);
    Object.assign(hud.fcu, { spd: 280, spdIsMach: false, mach: 0.78, hdg: 45, alt: 24000, vs: -1200 });
    return hud.sim.ap;
  };
  const ceiling = FS.AIRCRAFT_DB["A320neo"].perf.ceiling;
  const cases = [
    ["fcu-spd-pull", (a) => [a.athr, a.thrustMode, a.targetIas], [true, "SPEED", 280], "速度选择 280 kt"],
    ["fcu-spd-push", (a) => [a.thrustMode], ["SPEED"], "A/THR SPEED 模式"],
    ["fcu-hdg-pull", (a) => [a.rollMode, a.targetHdg], ["HDG", 45], "航向选择 045°"],
    ["fcu-hdg-push", (a) => [a.rollMode], ["NAV"], "LNAV 已接通"],
    ["fcu-alt-pull", (a) => [a.pitchMode, a.targetAltFt], ["ALT SEL", 24000], "目标高度 24000 ft"],
    ["fcu-alt-push", (a) => [a.pitchMode, a.targetAltFt], ["ALT", ceiling], "爬升至最高高度 " + ceiling + " ft"],
    ["fcu-vs-pull", (a) => [a.pitchMode, a.targetVsFpm], ["VS", -1200], "垂直速度 -1200 fpm"],
    ["fcu-vs-push", (a) => [a.pitchMode, a.targetAltFt], ["ALT", 15000], "高度保持"],
    ["fcu-level", (a) => [a.pitchMode, a.targetAltFt, a.rollMode, a.targetHdg], ["ALT", 15000, "HDG", 90], "恢复机翼水平"],
    ["fcu-exped", (a) => [a.pitchMode], ["FLCH"], "FLCH / 速度优先"],
    ["fcu-ap1", (a) => [a.engaged, a.ap1], [true, true], null],
    ["fcu-athr", (a) => [a.athr, a.thrustMode], [true, "SPEED"], "自动推力 接通"],
    ["fcu-loc", (a) => [a.locArmed, a.rollMode], [true, "LOC"], "LOC 预位"],
    ["fcu-appr", (a) => [a.apprArmed], [true], "APPR 预位"],
  ];
  for (const [id, read, want, note] of cases) {
    const ap = fresh();
    const notes = [];
    hud.notify = (t) => notes.push(t);
    fire($(id), "click");
    assert.deepEqual(read(ap.ap), want, id);
    if (note) assert.equal(notes[0], note, id);
  }
  const ap = fresh();
  fire($("fcu-ap1"), "click");
  fire($("fcu-ap1"), "click");
  assert.equal(ap.ap.engaged, false, "a second press disengages");
  assert.equal(ap.disconnectReason, "人工断开");
});

test("choices written into `selected` after boot (page parameters) show in the menu controls", () => {
  const { hud, $, page } = open();
  Object.assign(hud.selected, { aircraft: "B737-800", livery: "house-boeing", depIcao: "ZGGG", arrIcao: "ZSSS", runwayIdent: "02R", scenario: "free-flight", weather: "storm", timeOfDay: 6.25, fuelPct: 0.8 });
  page.timers.runPending();
  assert.equal($("aircraft-grid").querySelector(".active").dataset.key, "B737-800");
  assert.equal($("dep-airport").value, "ZGGG");
  assert.equal($("arr-airport").value, "ZSSS");
  assert.equal($("runway-select").value, "02R", "a runway the airport has is kept");
  assert.equal($("livery-select").value, "house-boeing");
  assert.ok(Array.from($("livery-select").options).every((o) => o.value !== "house-airbus"), "liveries of the type only");
  assert.equal($("weather-select").value, "storm");
  assert.equal($("time-value").textContent, "06:15");
  assert.equal($("scenario-list").querySelector(".active").dataset.id, "free-flight");
  hud.selected.runwayIdent = "99X";
  hud.syncMenu();
  assert.equal(hud.selected.runwayIdent, $("runway-select").options[0].value, "an unknown runway gives way to the preferred one");
});

test("starting from a focused menu selector leaves the flight keys working", () => {
  const { hud, $, key, doc, fire } = open();
  $("weather-select").focus();
  assert.equal(doc.activeElement.id, "weather-select");
  fire($("quick-start"), "click");
  assert.notEqual(doc.activeElement.id, "weather-select");
  key("Escape", {}, doc.activeElement);
  assert.equal(hud.pauseOpen, true);
});
