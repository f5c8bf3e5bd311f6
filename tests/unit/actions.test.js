"use strict";
// The input-action table and the notifications bound to bus events, on a started flight with
// fakes of the interface, camera and sound.
const test = require("node:test");
const assert = require("node:assert/strict");
const { flightSim } = require("./helpers/flight-start-fakes");

async function flying(opts) {
  const f = flightSim();
  assert.equal(await f.start(Object.assign({ aircraft: "A320neo" }, opts)), true);
  // presses go straight to the action handler, as the frame's last step does
  f.press = (...actions) => {
    for (const a of actions) f.sim.input.triggerAction(a);
    f.sim._handleActions(0.016);
    f.sim.input.endFrame();
  };
  return f;
}

test("gear: refused above 260 kt TAS, else toggled with cues and a notice", async () => {
  const { sim, press } = await flying();
  const fm = sim.fm;
  const cases = [
    { tas: 261, cmd: 1, expect: 1, text: "空速过高, 起落架禁止操作", type: "warn", cues: [] },
    { tas: 250, cmd: 1, expect: 0, text: "起落架 收上", type: "info", cues: ["gear_up", "gear_motor"] },
    { tas: 180, cmd: 0, expect: 1, text: "起落架 放下", type: "info", cues: ["gear_down", "gear_motor"] },
    { tas: 300, cmd: 0, expect: 0, text: "空速过高, 起落架禁止操作", type: "warn", cues: [] },
  ];
  for (const c of cases) {
    fm.tasKt = c.tas;
    fm.gearCmd = c.cmd;
    const cues = sim.audio.cues.length;
    press("gearToggle");
    assert.equal(fm.gearCmd, c.expect, `${c.tas} kt`);
    assert.deepEqual({ text: sim.hud.last().text, type: sim.hud.last().type }, { text: c.text, type: c.type });
    assert.deepEqual(sim.audio.cues.slice(cues), c.cues);
  }
});

test("time scale steps through the configured options: 1 → 2 → 1, anything else → 1", async () => {
  const { sim, press } = await flying();
  const steps = [[1, 2], [2, 1], [4, 1], [0.5, 1]];
  for (const [from, to] of steps) {
    sim.timeScale = from;
    press("timeScaleUp");
    assert.equal(sim.timeScale, to, `from ${from}`);
    assert.equal(sim.hud.last().text, "时间倍率 ×" + to);
  }
});

test("pause: toggled with sound and indicator, ignored while the menu or the pause screen is open", async () => {
  const { sim, press, page } = await flying();
  const ind = page.document.getElementById("pause-indicator");
  press("pauseToggle");
  assert.equal(sim.paused, true);
  assert.equal(ind.classList.contains("hidden"), false);
  assert.deepEqual([sim.hud.last().text, sim.hud.last().ms], ["已暂停 (空格 / P 继续)", 4000]);
  assert.ok(sim.audio.calls.some((c) => c[0] === "suspend"));
  press("pauseToggle");
  assert.equal(sim.paused, false);
  assert.equal(ind.classList.contains("hidden"), true);
  assert.equal(sim.hud.last().text, "继续");
  for (const open of ["menuOpen", "pauseOpen"]) {
    sim.hud[open] = true;
    const notes = sim.hud.notes.length;
    press("pauseToggle");
    assert.equal(sim.paused, false, open);
    assert.equal(sim.hud.notes.length, notes, open + ": no notice");
    sim.hud[open] = false;
  }
});

test("touchdown notices rated by sink rate", async () => {
  const { FS, sim } = await flying();
  const cases = [
    [-90, "接地 -90 fpm · 非常柔和", "info"],
    [-149.6, "接地 -150 fpm · 非常柔和", "info"],
    [-150, "接地 -150 fpm · 良好", "info"],
    [-299, "接地 -299 fpm · 良好", "info"],
    [-450, "接地 -450 fpm · 偏重", "info"],
    [-600, "接地 -600 fpm · 重着陆", "info"],
    [-720, "接地 -720 fpm · 重着陆", "warn"],
  ];
  for (const [vs, text, type] of cases) {
    FS.Bus.emit("fm:touchdown", { vsFpm: vs });
    assert.deepEqual({ ...sim.hud.last() }, { text, type, ms: 4000 }, String(vs));
    assert.equal(sim.audio.cues.at(-1), "touchdown");
  }
  FS.Bus.emit("fm:hardLanding", { vs: -812.4 });
  assert.deepEqual({ ...sim.hud.last() }, { text: "重着陆! -812 fpm — 请检查机体", type: "error", ms: 8000 });
});

test("bus notices: warnings on and off, hints only in flight, autopilot and scenario events", async () => {
  const { FS, sim } = await flying();
  const note = () => sim.hud.last();
  // the flight model emits plain true/false; records with `on` are read the same way
  for (const [on, off] of [[true, false], [{ on: true }, { on: false }]]) {
    FS.Bus.emit("warning:stall", on);
    assert.deepEqual([note().text, note().type, sim.audio.cues.at(-1)], ["失速警告 — 立即减小迎角", "error", "stall_start"]);
    const n = sim.hud.notes.length;
    FS.Bus.emit("warning:stall", off);
    assert.equal(sim.audio.cues.at(-1), "stall_stop");
    assert.equal(sim.hud.notes.length, n, "switching off gives no notice");
  }
  FS.Bus.emit("warning:stickShaker", true);
  assert.equal(note().text, "抖杆 STALL — 失速保护已介入, 请推杆 / 加油门");
  const m0 = sim.hud.notes.length;
  FS.Bus.emit("warning:overspeed", false);
  assert.equal(sim.hud.notes.length, m0);
  FS.Bus.emit("warning:overspeed", true);
  assert.deepEqual([note().text, sim.audio.cues.at(-1)], ["超速警告", "overspeed"]);
  FS.Bus.emit("warning:lowFuel", true);
  assert.deepEqual([note().text, note().type, note().ms], ["燃油不足", "warn", 8000]);
  FS.Bus.emit("sys:hint", { text: "<b>BAT</b> ON", type: "warn" });
  assert.deepEqual({ ...note() }, { text: "<b>BAT</b> ON", type: "warn", ms: 5000 });
  FS.Bus.emit("sys:hint", { text: "IR 对准" });
  assert.deepEqual({ ...note() }, { text: "IR 对准", type: "info", ms: 3500 });
  sim.fm.ap.athr = true;
  FS.Bus.emit("ap:disengaged", { reason: "人工断开" });
  assert.equal(note().text, "自动驾驶断开: 人工断开 · A/THR 保持 — 再按 T / AP 断开钮消音");
  FS.Bus.emit("scenario:completed", { title: "正常起飞", elapsed: 94.6 });
  assert.deepEqual([note().text, note().type, note().ms], ["★ 场景完成: 正常起飞 (95 秒)", "success", 12000]);
  FS.Bus.emit("lightning", {});
  assert.equal(sim.audio.cues.at(-1), "thunder");
  sim.returnToMenu();
  const m = sim.hud.notes.length;
  FS.Bus.emit("sys:hint", { text: "菜单里不提示" });
  assert.equal(sim.hud.notes.length, m, "no hints in the menu");
});

test("flaps, speed brake, throttle presets, reversers and parking brake", async () => {
  const { sim, press, page } = await flying();
  const fm = sim.fm;
  fm.setFlapDetent(1);
  press("flapsDown");
  assert.equal(fm.flapDetentIndex, 2);
  assert.equal(sim.hud.last().text, "襟翼 " + fm.ac.flaps[2].name);
  assert.equal(sim.hud.flapDetent, 2);
  press("flapsUp");
  assert.equal(fm.flapDetentIndex, 1);
  fm.spoilerCmd = 0;
  press("speedbrake");
  assert.equal(fm.spoilerCmd, 1);
  press("spoilers");
  assert.equal(fm.spoilerCmd, 0);
  assert.equal(sim.hud.last().text, "减速板 收回");
  press("throttleClimb");
  assert.deepEqual(Array.from(fm.throttle), [0.82, 0.82]);
  assert.equal(sim.input.axes.throttleR, 0.82);
  press("throttleTOGA");
  assert.deepEqual(Array.from(fm.throttle), [1, 1]);
  assert.equal(fm.ap.thrustMode, "TOGA");
  assert.deepEqual([sim.hud.last().text, sim.hud.last().type], ["起飞推力 TOGA", "warn"]);
  press("throttleIdle");
  assert.equal(sim.input.axes.throttle, 0);
  press("throttleToggleRev");
  assert.deepEqual(Array.from(fm.engines, (e) => e.reverserArmed), [true, true]);
  press("throttleToggleRev");
  assert.deepEqual(Array.from(fm.engines, (e) => e.reverserArmed), [false, false]);
  const park = fm.parkingBrake;
  press("parkingBrake");
  assert.equal(fm.parkingBrake, !park);
  assert.equal(page.document.getElementById("park-brake").classList.contains("on"), !park);
});

test("FCU steps and autopilot modes", async () => {
  const { sim, press } = await flying();
  const f = sim.hud.fcu;
  f.alt = 500;
  press("altMinus");
  assert.equal(f.alt, 0, "not below 0");
  f.hdg = 358;
  press("hdgPlus");
  assert.equal(f.hdg, 3);
  f.spd = 398;
  press("spdPlus");
  assert.equal(f.spd, 400);
  f.spd = 102;
  press("spdMinus");
  assert.equal(f.spd, 100);
  f.hdg = 7;
  press("apHdg");
  assert.equal(sim.fm.ap.rollMode, "HDG");
  assert.equal(sim.fm.ap.targetHdg, 7);
  assert.equal(sim.hud.last().text, "HDG 007°");
  f.alt = 12000;
  press("apAlt");
  assert.deepEqual([sim.fm.ap.pitchMode, sim.fm.ap.targetAltFt], ["ALT SEL", 12000]);
  sim.fm.ap.thrustMode = null;
  sim.fm.ap.athr = false;
  press("apThrottle");
  assert.deepEqual([sim.fm.ap.athr, sim.fm.ap.thrustMode], [true, "SPEED"]);
  sim.fm.mach = 0.784;
  press("apSpeedMach");
  assert.deepEqual([sim.fm.ap.thrustMode, sim.fm.ap.targetMach, sim.hud.last().text], ["MACH", 0.78, "速度模式 MACH 0.78"]);
  press("apAppr");
  assert.equal(sim.fm.ap.apprArmed, true);
  assert.equal(sim.hud.last().text, "APPR 预位");
});

test("APU, battery and engine starts report refusals", async () => {
  const { sim, press } = await flying({ scenario: "cold-dark" });
  const fm = sim.fm;
  if (fm.batteryOn) press("batteryToggle");
  assert.equal(fm.batteryOn, false);
  fm.apuRunning = false;
  fm.startAPU = () => false;
  press("apuToggle");
  assert.deepEqual([sim.hud.last().text, sim.hud.last().type], ["无法起动 APU — 请先接通电池 (Shift+E)", "warn"]);
  fm.startEngine = () => false;
  press("engineAllStart");
  assert.equal(sim.hud.last().text, "无法起动发动机 — 无电源");
  press("batteryToggle");
  assert.equal(sim.hud.last().text, "电池主开关 ON — 座舱通电");
});

test("views: previous wins over next in one frame, direct views name their mode", async () => {
  const { sim, press } = await flying();
  const rig = sim.cameraRig;
  press("viewPrev", "viewNext");
  assert.deepEqual(rig.calls.filter((c) => c[0] === "cycle"), [["cycle", -1]]);
  press("viewTower");
  assert.equal(rig.mode, "tower");
  assert.equal(sim.hud.last().text, "视角: 模式-tower");
});

test("mute flips the stored preference; HUD toggles the canvas", async () => {
  const { FS, sim, press, page } = await flying();
  press("mute");
  assert.equal(FS.audioPrefs().muted, true);
  assert.equal(sim.hud.last().text, "已静音");
  press("mute");
  assert.equal(FS.audioPrefs().muted, false);
  press("toggleHud");
  assert.equal(sim._hudVisible, true);
  assert.equal(page.document.getElementById("hud-canvas").classList.contains("hidden"), false);
  press("toggleHud");
  assert.equal(sim._hudVisible, false);
});

test("screenshot: a download link named flight-<ms>.png with the canvas's PNG data", async () => {
  const { page, sim, press } = await flying();
  const clicked = [];
  const create = page.document.createElement;
  page.document.createElement = (tag) => {
    const el = create(tag);
    el.click = () => clicked.push({ href: el.href, download: el.download, inPage: page.document.body.childNodes.includes(el) });
    return el;
  };
  sim.renderer.domElement = { toDataURL: (type) => "data:" + type + ";base64,iVBORw0KGgo=" };
  const before = Date.now();
  press("screenshot");
  assert.equal(clicked.length, 1);
  assert.equal(clicked[0].href, "data:image/png;base64,iVBORw0KGgo=");
  assert.match(clicked[0].download, /^flight-\d+\.png$/);
  const ms = Number(/\d+/.exec(clicked[0].download)[0]);
  assert.ok(ms >= before && ms <= Date.now());
  assert.equal(clicked[0].inPage, true);
  assert.equal(page.document.body.childNodes.length, 0, "link removed again");
  assert.equal(sim.hud.last().text, "已保存截图");
  sim.renderer.domElement = { toDataURL: () => { throw new Error("tainted"); } };
  press("screenshot");
  assert.deepEqual([sim.hud.last().text, sim.hud.last().type], ["截图失败", "warn"]);
  sim.renderer.domElement = null;
  press("screenshot");
  assert.equal(sim.hud.last().text, "截图失败");
});

test("audio preferences: defaults, stored values clamped, controls follow", () => {
  const { FS, page } = flightSim();
  assert.deepEqual({ ...FS.audioPrefs() }, { vol: 0.8, muted: false });
  page.localStorage.setItem("volantis.audio", "{not json");
  assert.deepEqual({ ...FS.audioPrefs() }, { vol: 0.8, muted: false }, "unreadable: defaults");
  page.localStorage.setItem("volantis.audio", JSON.stringify({ vol: 7, muted: "yes" }));
  assert.deepEqual({ ...FS.audioPrefs() }, { vol: 1, muted: false });
  const applied = [];
  FS.Audio = { available: true, setMasterVolume: (v) => applied.push(["vol", v]), setMuted: (m) => applied.push(["muted", m]) };
  const p = FS.setAudioPrefs(0.35, null);
  assert.deepEqual({ ...p }, { vol: 0.35, muted: false });
  assert.deepEqual(JSON.parse(page.localStorage.getItem("volantis.audio")), { vol: 0.35, muted: false });
  assert.deepEqual(applied, [["vol", 0.35], ["muted", false]]);
  assert.equal(page.document.getElementById("sound-volume").value, "35");
  FS.setAudioPrefs(null, 1);
  assert.equal(page.document.getElementById("sound-mute").checked, true);
  assert.equal(FS.audioPrefs().vol, 0.35, "volume kept");
  FS.setAudioPrefs(-2, null);
  assert.equal(FS.audioPrefs().vol, 0);
});

test("the audio engine starts on the first gesture only", () => {
  const { FS } = flightSim();
  let inits = 0;
  FS.Audio = { available: true, init: () => (++inits, true), resume() {}, setMasterVolume() {}, setMuted() {} };
  FS.initAudioOnce();
  FS.initAudioOnce();
  assert.equal(inits, 1);
  assert.ok(FS.Log.lines().includes("[INFO] 音频引擎已启动"));
});
