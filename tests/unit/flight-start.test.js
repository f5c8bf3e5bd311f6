"use strict";
// Flight start and tear-down: runway choice, what a start builds, the scenario with its
// fallback, the player's fuel and payload, failures that leave nothing behind, the scenery gate.
const test = require("node:test");
const assert = require("node:assert/strict");
const { flightSim } = require("./helpers/flight-start-fakes");

test("default runway: the requested one when it exists, else ILS first, then the longest", () => {
  const { FS } = flightSim();
  const rw = (ident, ils, lengthFt) => ({ ident, ils: ils ? { freq: 110 } : null, lengthFt });
  const apt = { runways: [rw("01", false, 12000), rw("19", true, 9000), rw("07", true, 11000), rw("25", false, 8000)] };
  const flat = { runways: [rw("09", false, 7000), rw("27", false, 9500)] };
  const cases = [
    [apt, "25", "25", "requested runway exists"],
    [apt, "25 ", "25", "spaces around the ident"],
    [apt, "99", "07", "unknown ident: longest ILS runway"],
    [apt, null, "07", "none asked"],
    [flat, "", "27", "no ILS anywhere: longest"],
    [{ runways: [] }, "01", null, "no runways"],
  ];
  for (const [airport, ident, want, name] of cases) {
    const r = FS.Sim.chooseRunway(airport, ident);
    assert.equal(r ? r.ident : null, want, name);
  }
  const zspd = FS.Airports.byIcao("ZSPD");
  const best = FS.Sim.chooseRunway(zspd, "XX");
  assert.ok(best.ils, "a real airport's default runway has an ILS");
  for (const r of zspd.runways) if (r.ils) assert.ok(r.lengthFt <= best.lengthFt);
});

test("a flight start builds the flight at the departure airport and tells the player", async () => {
  const { FS, THREE, sim, env, stats, start, page } = flightSim();
  // a key pressed in the menu never fires in the flight
  page.window.dispatchEvent({ type: "keydown", code: "KeyG", repeat: false, target: page.document.body, preventDefault() {} });
  page.window.dispatchEvent({ type: "keyup", code: "KeyG", target: page.document.body, preventDefault() {} });
  const ok = await start({ aircraft: "A320neo", depIcao: "zspd", arrIcao: "ZSSS", runwayIdent: "35R", scenario: "takeoff", timeOfDay: 16 });
  assert.equal(ok, true);
  assert.equal(sim.running, true);
  assert.equal(sim.paused, false);
  const dep = FS.Airports.byIcao("ZSPD");
  const info = { ...sim.flightInfo };
  assert.equal(info.dep, "ZSPD");
  assert.equal(info.arr, "ZSSS");
  assert.equal(info.type, "A320neo");
  assert.equal(info.rwy, FS.Sim.chooseRunway(dep, "35R").ident);
  assert.equal(FS.Geo.refLat, dep.lat);
  assert.deepEqual(env.zones.map((z) => [z.radius, z.blend]), [[4200, 2200], [4200, 2200]], "departure and arrival flattened");
  assert.ok(Math.abs(env.zones[0].elev - dep.elevFt * 0.3048) < 1e-9);
  assert.deepEqual(stats.flattened, ["ZSPD", "ZSSS"]);
  assert.deepEqual(env.lights, ["ZSPD"]);
  assert.ok(env.calls.some((c) => c[0] === "setTimeOfDay" && c[1] === 16));
  // mounted model: root at the flight model, the axis holder turning model axes into body axes
  const root = sim.aircraftRoot;
  assert.ok(root && root.parent === sim.scene);
  const q = sim.axisHolder.quaternion;
  assert.deepEqual([q.x, q.y, q.z, q.w], [-0.5, -0.5, 0.5, 0.5]);
  assert.ok(Math.abs(sim.axisHolder.position.z - (sim.fm.getGroundClearance() - 2 - 0.06)) < 1e-9);
  const nose = new THREE.Vector3(0, 0, -1).applyQuaternion(q);
  assert.ok(Math.abs(nose.x - 1) < 1e-9, "model nose (-z) points along body x");
  assert.equal(root.position.x, sim.fm.pos.x);
  assert.equal(sim.runwayGroups.length, 2);
  assert.equal(sim.cameraRig.mode, "chase", "no flight deck loaded: outside view");
  assert.ok(sim.cameraRig.calls.some((c) => c[0] === "setMode" && c[1] === "cockpit"));
  const rigRec = sim.cameraRig.aircraft.rec;
  assert.equal(rigRec.aircraftRoot, root);
  assert.equal(rigRec.root, sim.aircraftModel.group, "the rig's pose object is in model axes");
  assert.ok(sim.fm.fms === sim.fms && sim.fm.ap === sim.ap.ap, "FMS and mode record shared");
  assert.deepEqual(sim.audio.calls.filter((c) => c[0] === "loadAircraft"), [["loadAircraft", "A320neo"]]);
  assert.ok(sim.traffic.length >= 6 && sim.traffic.length <= 10);
  assert.equal(page.document.getElementById("flight-title").textContent, "正常起飞  ·  ZSPD " + info.rwy);
  assert.equal(sim.hud.menuHidden, 1);
  assert.equal(sim.hud.last().text, "起飞前: 按 ? 或 F1 查看操作说明 · C 切换视角 · N 看仪表板 · Tab 侧边面板 · M 鼠标驾驶杆");
  assert.ok(page.document.getElementById("loading").classList.contains("hidden"));
  assert.ok(FS.Log.lines().includes("[INFO] 飞行开始: A320neo @ ZSPD/" + info.rwy + " 场景=takeoff"));
  // the menu key is gone and the levers are where the scenario put them
  const gearBefore = sim.fm.gearCmd;
  sim.tick(1000);
  sim.tick(1016);
  assert.equal(sim.fm.gearCmd, gearBefore, "G pressed in the menu did nothing");
  assert.deepEqual([sim.input.axes.throttle, sim.input.axes.throttleL], [sim.fm.throttle[0], sim.fm.throttle[0]]);
});

test("the throttle input follows the levers of an in-flight start", async () => {
  const { sim, start } = flightSim();
  sim.input.setThrottlePreset(0);
  assert.equal(await start({ aircraft: "A320neo", scenario: "cruise" }), true);
  const lever = sim.fm.throttle[0];
  assert.ok(lever > 0.3, "cruise levers are set " + lever);
  assert.equal(sim.input.axes.throttle, lever);
  sim.tick(0);
  sim.tick(16);
  assert.ok(Math.abs(sim.fm.throttle[0] - lever) < 1e-9, "the first frame keeps the levers, not idle");
});

test("the player's fuel and payload survive the scenario's set-up; without a choice the scenario's stand", async () => {
  const cases = [
    { opts: { fuelPct: 0.8, payloadPct: 0.1 }, fuel: 0.8, payload: 0.1, chosen: [true, true] },
    { opts: { fuelPct: 0.8, payloadPct: 0.1, fuelChosen: false }, fuel: 0.3, payload: 0.1, chosen: [false, true] },
    { opts: {}, fuel: 0.3, payload: 0.72, chosen: [false, false] },
  ];
  for (const c of cases) {
    const { FS, sim, start } = flightSim();
    assert.equal(await start(Object.assign({ aircraft: "B737-800" }, c.opts)), true);
    const mass = FS.AIRCRAFT_DB["B737-800"].mass;
    assert.ok(Math.abs(sim.fm.fuelKg - c.fuel * mass.maxFuel) < 1, `fuel ${sim.fm.fuelKg}`);
    assert.ok(Math.abs(sim.fm.payloadKg - c.payload * mass.maxPayload) < 1, `payload ${sim.fm.payloadKg}`);
    const ctx = sim.scenarioMgr.contexts[0];
    assert.deepEqual([ctx.fuelChosen, ctx.payloadChosen], c.chosen);
    assert.equal(ctx.fuelPct, c.chosen[0] ? c.opts.fuelPct : null);
  }
});

test("a failing scenario falls back to the take-off; both failing fail the start with the message", async () => {
  const { FS, sim, start, page } = flightSim();
  assert.equal(await start({ aircraft: "A320neo", scenario: "broken" }), true);
  assert.equal(sim.scenarioMgr.current.id, "takeoff");
  assert.match(FS.Log.lines().at(-1), /场景=takeoff$/);

  const before = sim.scene.children.length;
  sim.returnToMenu();
  const empty = sim.scene.children.length;
  sim.scenarioMgr.failTakeoff = true;
  assert.equal(await start({ aircraft: "A320neo", scenario: "broken", runwayIdent: "16L" }), false);
  assert.equal(sim.running, false);
  assert.equal(sim.fm, null, "no aircraft left that was never placed");
  const note = sim.hud.last();
  assert.equal(note.type, "error");
  assert.equal(note.ms, 12000);
  assert.match(note.text, /^启动失败: 场景初始化失败: 跑道不存在: /);
  assert.ok(sim.hud.menuShown >= 2, "back to the menu");
  assert.ok(page.document.getElementById("loading").classList.contains("hidden"));
  assert.equal(sim.scene.children.length, empty, "nothing of the failed start stays in the scene");
  assert.ok(before > empty);
  assert.ok(FS.Log.lines().some((l) => l.startsWith("[ERROR] 启动飞行失败: 场景初始化失败")));
});

test("a start that fails half-way releases what it built; the next start begins clean", async () => {
  const { FS, sim, env, stats, start } = flightSim();
  const empty = sim.scene.children.length;
  const create = FS.Aircraft3D.create;
  FS.Aircraft3D.create = () => {
    throw new Error("模型数据损坏");
  };
  assert.equal(await start({ aircraft: "A320neo", arrIcao: "ZSSS" }), false);
  assert.equal(sim.hud.last().text, "启动失败: 模型数据损坏");
  assert.equal(sim.scene.children.length, empty);
  assert.equal(stats.runwayGroupsDisposed, 2, "both runway groups released");
  assert.equal(sim.runwayGroups.length, 0);
  assert.equal(env.zones.length, 0, "flatten zones cleared");
  assert.equal(sim.flightInfo.dep, "ZSPD");
  FS.Aircraft3D.create = create;
  assert.equal(await start({ aircraft: "A320neo" }), true);
  assert.equal(sim.runwayGroups.length, 1);
  assert.equal(env.zones.length, 1);
});

test("tear-down releases every per-flight object and silences the sound; a second start leaks nothing", async () => {
  const { sim, env, stats, start } = flightSim();
  const empty = sim.scene.children.length;
  assert.equal(await start({ aircraft: "A350-900", arrIcao: "ZSSS" }), true);
  const afterFirst = sim.scene.children.length;
  let removed = 0;
  const orig = sim.cameraRig.setCockpit3D;
  sim.cameraRig.setCockpit3D = (c) => {
    if (c === null) removed++;
    orig.call(sim.cameraRig, c);
  };
  sim.returnToMenu();
  assert.equal(sim.running, false);
  assert.equal(sim.scene.children.length, empty);
  assert.deepEqual(
    [sim.aircraftModel, sim.aircraftRoot, sim.axisHolder, sim.scenery, sim.fm],
    [null, null, null, null, null],
  );
  assert.equal(stats.modelsDisposed, 1);
  assert.equal(stats.geometriesDisposed, 1, "the model's geometry disposed");
  assert.equal(stats.runwayGroupsDisposed, 2);
  assert.equal(sim.traffic.length, 0);
  assert.equal(removed, 1, "cockpit detached from the rig");
  assert.equal(env.zones.length, 0);
  assert.equal(Object.keys(sim.towerByIcao).length, 0);
  const cueAt = sim.audio.cues.lastIndexOf("ap_disconnect_stop");
  assert.ok(cueAt >= 0);
  assert.ok(sim.audio.calls.some((c) => c[0] === "stop"), "FS.Audio.stop at tear-down");
  assert.equal(sim.hud.menuShown, 1);
  assert.ok(sim.input && sim.input._queue.length === 0);
  assert.equal(await start({ aircraft: "A350-900", arrIcao: "ZSSS" }), true);
  assert.equal(sim.scene.children.length, afterFirst, "same scene after the second start");
  // a start from a flight tears the previous one down first
  assert.equal(await start({ aircraft: "A320neo" }), true);
  assert.equal(stats.modelsDisposed, 2);
  assert.equal(sim.scene.children.length, afterFirst - 1, "one runway group fewer without an arrival");
});

test("cold and dark: systems left dark and the cold-start notice; otherwise the running configuration", async () => {
  const { sim, start } = flightSim();
  assert.equal(await start({ aircraft: "A320neo", scenario: "cold-dark" }), true);
  if (sim.fm.sys) assert.equal(sim.fm.sys.coldDark, true);
  assert.equal(sim.fm.sys ? sim.fm.sys.lights : sim.lights, sim.lights);
  assert.match(sim.hud.last().text, /^冷舱启动: 抬头看头顶板/);
  assert.equal(sim.hud.last().ms, 12000);
  assert.equal(sim.input.axes.throttle, 0);
  assert.equal(await start({ aircraft: "A320neo", scenario: "takeoff" }), true);
  if (sim.fm.sys) assert.equal(sim.fm.sys.coldDark, false);
  assert.match(sim.hud.last().text, /^起飞前/);
});

test("start view: panel looks at the panel, another view becomes the camera mode", async () => {
  for (const [view, mode, panel] of [["panel", "cockpit", 1], ["wing", "wing", 0], ["cockpit", "cockpit", 0], [undefined, "chase", 0]]) {
    const { sim, start } = flightSim();
    sim._startView = view;
    await start({ aircraft: "A320neo" });
    assert.equal(sim.cameraRig.mode, mode, view);
    assert.equal(sim.cameraRig.calls.filter((c) => c[0] === "togglePanelView").length, panel, view);
    assert.equal(sim.cameraRig._initialized, false);
    assert.ok(sim.cameraRig.calls.some((c) => c[0] === "update"));
  }
});

test("scenery gate: reasons in order", () => {
  const { FS } = flightSim();
  const R = FS.Sim.sceneryGateReason;
  const cases = [
    [null, 0, 35000, false, "error"],
    [{ ready: true, failed: true }, 99999, 35000, true, "ready"],
    [{ ready: false, failed: true }, 99999, 35000, true, "offline"],
    [{ ready: false, failed: false }, 35001, 35000, true, "timeout"],
    [{ ready: false, failed: false }, 35000, 35000, true, "skip"],
    [{ ready: false, failed: false }, 1000, 35000, false, null],
  ];
  for (const [s, el, lim, skip, want] of cases) assert.equal(R(s, el, lim, skip), want, JSON.stringify([s, el, skip]));
});

test("scenery gate with a fake clock: held paused, a click before 3 s ignored, a later one skips", async () => {
  const { FS, page, sim, start } = flightSim({ ids: ["loading-bar"] });
  let clock = 1000;
  page.window.performance.now = () => clock;
  let made = null;
  FS.OnlineScenery = function (env, scene, opts) {
    made = this;
    this.opts = opts;
    this.img = { name: "Sentinel-2 2016" };
    this.ready = false;
    this.failed = false;
    this.boost = false;
    this.progress = () => 0.42;
    this.update = () => {};
    this.dispose = () => (this.disposed = true);
  };
  FS.CFG.onlineScenery = true;
  assert.equal(await start({ aircraft: "A320neo" }), true);
  assert.equal(made.opts.imagery, FS.CFG.sceneryImagery);
  assert.equal(sim.running, true);
  assert.equal(sim.paused, true, "running but paused behind the gate");
  assert.equal(made.boost, true);
  const msg = page.document.getElementById("loading-msg");
  assert.equal(msg.textContent, "正在加载联网地景 (影像 + 地形) … 0%\n点击可跳过");
  assert.equal(page.document.getElementById("loading").classList.contains("hidden"), false);
  sim.frame = 10;
  clock = 2500;
  sim._runSceneryGate();
  assert.equal(msg.textContent, "正在加载联网地景 (影像 + 地形) … 42%\n点击可跳过");
  assert.equal(sim._gateClick(), false, "a click 1.5 s in is ignored");
  sim._runSceneryGate();
  assert.equal(sim.paused, true);
  clock = 4100;
  assert.equal(sim._gateClick(), true);
  sim._runSceneryGate();
  assert.equal(sim.paused, false);
  assert.equal(made.boost, false);
  assert.deepEqual({ ...sim.sceneryGateResult }, { result: "skip", ms: 3100 });
  assert.equal(sim.hud.last().text, "联网地景未完全加载, 已使用内置地形 (后台继续加载)");
  assert.ok(FS.Log.lines().includes("[INFO] 联网地景等待结束: skip (3.1 s)"));
  assert.ok(page.document.getElementById("loading").classList.contains("hidden"));
  assert.equal(sim._sceneryGateOpen, false);

  // ready closes without a notice; a start with online=false makes no scenery at all
  sim.returnToMenu();
  assert.equal(made.disposed, true);
  const notes = sim.hud.notes.length;
  await start({ aircraft: "A320neo" });
  made.ready = true;
  sim._runSceneryGate();
  assert.equal(sim.sceneryGateResult.result, "ready");
  assert.equal(sim.hud.notes.length, notes + 1, "only the start notice");
  made = null;
  await start({ aircraft: "A320neo", online: false });
  assert.equal(made, null);
  assert.equal(sim.paused, false);
});

test("a 3D flight deck is mounted in the model at the rig's anchor, bound, and released at tear-down", async () => {
  const { FS, THREE, sim, start } = flightSim();
  const made = [];
  FS.Cockpit3D = function (T, typeKey, opts) {
    this.group = new THREE.Group();
    this.L = { maker: "airbus", du: 0.1984 };
    this.opts = opts;
    this.disposed = false;
    this.setActive = () => {};
    this.update = () => {};
    this.dispose = () => (this.disposed = true);
    made.push(this);
  };
  let bound = 0;
  FS.Cockpit3D.bindInteraction = (s) => (bound += s === sim ? 1 : 0);
  assert.equal(await start({ aircraft: "A320neo" }), true);
  const cp = made[0];
  assert.equal(sim.cockpit3d, cp);
  assert.equal(cp.opts.sim, sim);
  assert.equal(cp.group.parent, sim.aircraftModel.group);
  assert.deepEqual(Array.from(cp.group.position.toArray()), [0, 1.2, -12]);
  assert.equal(sim.cameraRig.cockpit, cp);
  assert.equal(sim.cameraRig.mode, "cockpit", "the cockpit view with a flight deck");
  assert.equal(bound, 1);
  assert.ok(FS.Log.lines().includes("[INFO] 三维驾驶舱: airbus 布局, 显示器 198 mm"));
  sim.returnToMenu();
  assert.equal(cp.disposed, true);
  assert.equal(sim.cockpit3d, null);
  assert.equal(sim.cameraRig.cockpit, null);
  // a flight deck that fails to build is left out with a warning
  FS.Cockpit3D = function () {
    throw new Error("布局缺失");
  };
  assert.equal(await start({ aircraft: "A320neo" }), true);
  assert.equal(sim.cockpit3d, null);
  assert.ok(FS.Log.lines().includes("[WARN] 三维驾驶舱创建失败: 布局缺失"));
});
