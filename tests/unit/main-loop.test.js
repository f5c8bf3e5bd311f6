"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadPage } = require("./helpers/load-fs");
const { attachFakes, fakeObject } = require("./helpers/fakes");

function newSim() {
  const page = loadPage({ until: "js/main.js" });
  const sim = attachFakes(new page.FS.Sim());
  page.FS.Alerts = fakeObject(["update"]);
  return { page, FS: page.FS, sim };
}

test("fixed-step accumulator: late frames, step cap and owed time", () => {
  const cases = [
    // [frame times in ms, time scale, expected steps in the last frame, expected accumulator after]
    { name: "first frame advances nothing", frames: [1000], scale: 1, steps: 0, acc: 0 },
    { name: "a frame 2 s late runs 8 steps and drops the rest", frames: [1000, 3000], scale: 1, steps: 8, acc: 0 },
    { name: "one 60 Hz frame runs 2 steps", frames: [0, 1000 / 60], scale: 1, steps: 2, acc: 0 },
    { name: "time scale 4 at 60 Hz hits the 8-step cap", frames: [0, 1000 / 60], scale: 4, steps: 8, acc: 0 },
    { name: "half a step is carried", frames: [0, 1000 / 240], scale: 1, steps: 0, acc: 1 / 240 },
    { name: "slow motion", frames: [0, 50], scale: 0.5, steps: 3, acc: 0.025 - 3 / 120 },
  ];
  for (const c of cases) {
    const { sim } = newSim();
    sim.setTimeScale(c.scale);
    for (const t of c.frames) sim.tick(t);
    assert.equal(sim._stepsLastFrame, c.steps, c.name + ": steps");
    assert.ok(Math.abs(sim.accumulator - c.acc) < 1e-12, `${c.name}: accumulator ${sim.accumulator}`);
    assert.ok(sim.accumulator >= 0, c.name + ": accumulator never negative");
  }
});

test("a remainder is carried across frames so 30 Hz frames average 4 steps", () => {
  const { sim } = newSim();
  for (let k = 0; k <= 30; k++) sim.tick((k * 1000) / 30);
  assert.equal(sim.fm.calls.update, 120, "one second of simulation in 120 steps");
  assert.ok(Math.abs(sim.fm.time - 1) < 1e-9);
});

test("the autopilot integrates the simulated time the physics advanced", () => {
  const { sim } = newSim();
  const seen = [];
  sim.ap.update = (dt) => seen.push(dt);
  sim.setTimeScale(4);
  sim.tick(0);
  sim.tick(1000 / 30); // owes 0.133 s, the cap allows 8 steps
  assert.equal(seen.length, 2);
  assert.ok(Math.abs(seen[1] - 8 / 120) < 1e-12, `autopilot dt ${seen[1]}`);
});

test("wind is updated before every physics step", () => {
  const { sim } = newSim();
  sim.env.weather = { windDirDeg: 90, windSpeedKt: 12, gustKt: 0, turbulence: 0 };
  sim.tick(0);
  sim.tick(50);
  assert.equal(sim.fm.calls.setWind, sim.fm.calls.update);
  const [dir, speed, gust] = sim.fm.lastWind;
  assert.equal(speed, 12, "no gust when gustKt is not above the wind");
  assert.equal(gust, 0);
  assert.ok(Math.abs(dir - 90) <= 3, "calm air wanders at most 3 degrees");
});

test("gusts stay between the wind and the gust speed", () => {
  const { FS } = newSim();
  for (let t = 0; t < 200; t += 0.7) {
    const [dir, speed] = FS.Sim.windAt(t, { windDirDeg: 350, windSpeedKt: 15, gustKt: 25, turbulence: 1 });
    assert.ok(speed >= 15 && speed <= 25, `speed ${speed}`);
    assert.ok(dir >= 0 && dir < 360);
    assert.ok(Math.abs(FS.Utils.angleDiff(350, dir)) <= 15, `wander ${dir}`);
  }
});

test("while paused only the simulation stands still", () => {
  const { FS, sim } = newSim();
  sim.tick(0);
  sim.setPaused(true);
  const fmUpdates = sim.fm.calls.update || 0;
  for (let k = 1; k <= 10; k++) sim.tick(k * 16);
  assert.equal(sim.fm.calls.update || 0, fmUpdates, "no physics");
  const stood = [
    [sim.ap, "update", 1],
    [sim.scenarioMgr, "update", 1],
    [FS.Alerts, "update", 1],
  ];
  for (const [obj, method, before] of stood) assert.equal(obj.calls[method] || 0, before, method + " stands still");
  const ran = [
    [sim.cameraRig, "update"],
    [sim.env, "update"],
    [sim.cockpit3d, "update"],
    [sim.renderer, "render"],
    [sim.hud, "update"],
    [sim.input, "update"],
  ];
  for (const [obj, method] of ran) assert.equal(obj.calls[method], 11, method + " keeps running");
  assert.equal(sim.env.calls.setWind, 1, "weather wind is not handed over while paused");
  assert.equal(sim.fm.calls.setPilotInput, 1, "pilot input is not applied while paused");
});

test("pilot input: split levers on twins, brakes, trim", () => {
  const { sim } = newSim();
  sim.input.held.add("brakes");
  sim.input.held.add("elevatorTrimUp");
  sim.tick(0);
  sim.tick(100);
  assert.deepEqual({ ...sim.fm.pilot }, { pitch: 0.1, roll: -0.2, yaw: 0 });
  assert.deepEqual(Array.from(sim.fm.throttle), [0.4, 0.6]);
  assert.equal(sim.fm.brakes, 1);
  assert.ok(Math.abs(sim.fm.surfaces.elevatorTrim - 0.025) < 1e-12);
  sim.ap.ap.athr = true;
  sim.fm.throttle = [0.77, 0.77];
  sim.tick(200);
  assert.equal(sim.input.axes.throttle, 0.77, "with autothrust the input follows the levers");
});

test("time scale accepts only finite numbers above zero", () => {
  const { sim } = newSim();
  assert.equal(sim.timeScale, 1);
  for (const bad of [0, -1, Infinity, -Infinity, NaN, "abc", null, undefined, {}]) {
    assert.equal(sim.setTimeScale(bad), false, String(bad));
    assert.equal(sim.timeScale, 1, `${String(bad)} leaves the scale as it was`);
  }
  assert.equal(sim.setTimeScale(2), true);
  assert.equal(sim.setTimeScale(-3), false);
  assert.equal(sim.timeScale, 2);
  assert.equal(sim.setTimeScale("0.5"), true);
  assert.equal(sim.timeScale, 0.5);
});

test("the loop stops after the 21st consecutive failing frame", () => {
  const { page, FS, sim } = newSim();
  let fail = true;
  let ticks = 0;
  sim.tick = () => {
    ticks++;
    if (fail) throw new Error("frame broke");
  };
  sim._startLoop();
  for (let k = 0; k < 20; k++) page.raf.flush(k * 16);
  assert.equal(page.raf.pending(), 1, "still running after 20 failures");
  fail = false;
  page.raf.flush(400);
  fail = true;
  for (let k = 0; k < 20; k++) page.raf.flush(500 + k * 16);
  assert.equal(page.raf.pending(), 1, "a good frame resets the count");
  page.raf.flush(900);
  assert.equal(page.raf.pending(), 0, "no frame is requested after the 21st failure");
  const before = ticks;
  sim.runFrame(1000);
  assert.equal(ticks, before, "a frame requested earlier runs no tick");
  const lines = FS.Log.lines();
  assert.equal(lines.filter((l) => l.startsWith("[ERROR] 渲染循环异常: frame broke")).length, 41);
  assert.equal(lines.at(-1), "[ERROR] 异常过多, 停止循环");
});

test("main menu: the camera circles the default airport and the scene renders", () => {
  const { FS, sim } = newSim();
  sim.running = false;
  let pos = null;
  let target = null;
  sim.camera = { position: { set: (x, y, z) => (pos = [x, y, z]) }, lookAt: (x, y, z) => (target = [x, y, z]) };
  sim.tick(0);
  sim.tick(100);
  assert.equal(sim.renderer.calls.render, 2);
  assert.equal(sim.fm.calls.update || 0, 0, "no physics in the menu");
  assert.equal(sim.input.calls.endFrame, 2, "every menu frame drops the presses it saw");
  const t = 0.1;
  const apt = FS.Airports && FS.Airports.byIcao("ZSPD");
  const centre = apt ? FS.Geo.toWorld(apt.lat, apt.lon) : { x: 0, z: 0 };
  const elev = apt ? apt.elevFt * FS.CONST.FT : 0;
  assert.ok(Math.abs(target[0] - centre.x) < 1e-6 && Math.abs(target[2] - centre.z) < 1e-6, "orbit centre");
  assert.ok(Math.abs(target[1] - (elev + 30)) < 1e-6);
  assert.ok(Math.abs(pos[0] - (centre.x + 2600 * Math.sin(0.045 * t))) < 1e-6);
  assert.ok(Math.abs(pos[1] - (elev + 320 + 60 * Math.sin(0.08 * t))) < 1e-6);
  const v = FS.Sim.menuCameraAt(10, { x: 100, z: -50 }, 4);
  assert.ok(Math.abs(v.position.z - (-50 + 2600 * Math.cos(0.45))) < 1e-9);
});

test("state snapshot carries lights, time, V-speeds and take-off elevation", () => {
  const { sim } = newSim();
  sim._toElev = 13;
  sim.tick(0);
  sim.tick(20);
  const st = sim._stateCache;
  assert.equal(st.lights, sim.lights);
  assert.equal(st.time, sim.fm.time);
  assert.equal(st._vspeeds.V2, 150);
  assert.equal(st._toElev, 13);
  assert.equal(sim.frame, 2);
});

test("performance readout every 0.4 s", () => {
  const { page, sim } = newSim();
  for (let k = 0; k <= 100; k++) sim.tick(k * 20); // the first frame's 0 fps has left the history
  assert.equal(page.document.getElementById("perf").textContent, "50 fps · 12 calls · 34k tri");
});

test("lights: only known keys are set, buttons follow", () => {
  const { sim } = newSim();
  let pushed = null;
  sim.aircraftModel = { setLights: (l) => (pushed = { ...l }) };
  sim.setLights({ landing: 1, strobe: "yes", bogus: true, __proto__: { taxi: true }, constructor: true });
  assert.equal(sim.lights.landing, true);
  assert.equal(sim.lights.strobe, true);
  assert.equal(sim.lights.taxi, false);
  assert.ok(!Object.prototype.hasOwnProperty.call(sim.lights, "bogus"));
  assert.ok(!Object.prototype.hasOwnProperty.call(sim.lights, "constructor"));
  assert.equal(pushed.landing, true);
  const copy = sim.getLights();
  copy.nav = false;
  assert.equal(sim.lights.nav, true, "getLights returns a copy");
});

test("display record", () => {
  const { FS, sim } = newSim();
  sim.tick(0);
  const rec = sim._displayData(sim._stateCache);
  assert.equal(rec.ils, null, "no ILS selected");
  assert.equal(rec.navSource, "VOR");
  assert.equal(rec.terrainFn, null);
  assert.equal(rec.showVSpeeds, true);
  sim.ap.ap.rollMode = "NAV";
  sim.ndL = { terrainOn: true };
  sim.env.getGroundHeight = (x, z) => x + z;
  sim.ap.ap.ilsIcao = "ZSPD";
  sim.ap.ap.ilsRwy = "16L";
  sim.ap._getILS = () => ({ course: 163, freqMHz: 110.3, ident: "IPD", distNm: 7.5, locDdm: 4, gsDdm: -0.3 });
  FS.Airports = { ilsWorld: (icao, rwy) => (icao === "ZSPD" && rwy === "16L" ? { threshold: { x: 12, z: -34 } } : null) };
  const r2 = sim._displayData(sim._stateCache);
  assert.equal(r2.navSource, "GPS");
  assert.equal(r2.terrainFn(2, 3), 5);
  assert.deepEqual({ ...r2.ils }, {
    valid: true, course: 163, freq: 110.3, ident: "IPD", dme: 7.5, distNm: 7.5,
    localizerDdm: 2.5, glideslopeDdm: -0.3, thresholdX: 12, thresholdZ: -34,
  });
  FS.Airports = { ilsWorld: () => null };
  assert.equal(sim._displayData(sim._stateCache).ils.thresholdX, 0, "0 when the threshold is unknown");
});

test("boot stops on missing modules with the exact message", () => {
  const cases = [
    { present: ["Airports", "Aircraft3D"], message: "缺少模块: environment.js" },
    { present: [], message: "缺少模块: airports.js, aircraft3d.js, environment.js" },
    { present: ["Environment"], message: "缺少模块: airports.js, aircraft3d.js" },
  ];
  for (const c of cases) {
    const page = loadPage({ dom: true, until: "js/main.js" });
    const FS = page.FS;
    for (const name of ["Airports", "Aircraft3D", "Environment"]) delete FS[name];
    for (const name of c.present) FS[name] = {};
    assert.equal(FS.boot(), null);
    assert.equal(FS.sim, null, "no simulator");
    const loading = page.document.getElementById("loading");
    assert.equal(loading.classList.contains("hidden"), false);
    const err = loading.querySelector(".err");
    assert.ok(err, "error block shown");
    assert.equal(err.firstChild.textContent, c.message);
    assert.equal(err.querySelector("small").textContent, "请确认 js/ 目录下的所有文件都存在");
    assert.equal(FS.Log.lines().at(-1), "[ERROR] " + c.message);
    assert.ok(page.document.body.classList.contains("show-log"));
  }
});

test("boot without the scene library fails", () => {
  const page = loadPage({ dom: true, until: "js/main.js", exclude: ["vendor/three.min.js"] });
  assert.equal(page.FS.boot(), null);
  assert.match(page.FS.Log.lines().at(-1), /^\[ERROR\] 缺少模块: three\.js, /);
});

function fakeThree() {
  const v3 = () => ({ x: 0, y: 0, z: 0, set(x, y, z) { Object.assign(this, { x, y, z }); } });
  function WebGLRenderer(opts) {
    this.opts = opts;
    this.capabilities = { isWebGL2: true };
    this.shadowMap = {};
    this.info = { render: { calls: 0, triangles: 0 } };
    this.renders = 0;
  }
  WebGLRenderer.prototype.setPixelRatio = function (r) { this.pixelRatio = r; };
  WebGLRenderer.prototype.setSize = function (w, h) { this.size = [w, h]; };
  WebGLRenderer.prototype.setClearColor = function (c, a) { this.clear = [c, a]; };
  WebGLRenderer.prototype.render = function () { this.renders++; };
  function Scene() { this.children = []; }
  Scene.prototype.add = function (o) { this.children.push(o); };
  function PerspectiveCamera(fov, aspect, near, far) {
    Object.assign(this, { fov, aspect, near, far, position: v3() });
  }
  PerspectiveCamera.prototype.lookAt = function () {};
  PerspectiveCamera.prototype.updateProjectionMatrix = function () {};
  function DirectionalLight(color, intensity) {
    Object.assign(this, { color, intensity, position: v3(), target: { position: v3() } });
    this.shadow = { mapSize: { set: (w, h) => (this.shadow.size = [w, h]) }, camera: {} };
  }
  return { WebGLRenderer, Scene, PerspectiveCamera, DirectionalLight, sRGBEncoding: 3001, ACESFilmicToneMapping: 4, PCFSoftShadowMap: 2 };
}

test("boot with its modules present builds the renderer, scene and loop", () => {
  const page = loadPage({ dom: true, until: "js/main.js" });
  const FS = page.FS;
  page.window.THREE = fakeThree();
  FS.Airports = { list: [{}, {}, {}], byIcao: () => null };
  FS.Aircraft3D = {};
  delete FS.CameraRig; // an optional module that is not there
  let envArgs = null;
  FS.Environment = function (scene, renderer, opts) {
    envArgs = opts;
    this.update = () => {};
  };
  const sim = FS.boot();
  assert.ok(sim, "simulator created");
  assert.equal(FS.sim, sim);
  assert.equal(sim.ready, true);
  const r = sim.renderer;
  assert.equal(r.opts.logarithmicDepthBuffer, true);
  assert.equal(r.opts.stencil, false);
  assert.equal(r.opts.powerPreference, "high-performance");
  assert.deepEqual(r.clear, [0x87ceeb, 1]);
  assert.equal(r.localClippingEnabled, true);
  assert.equal(r.shadowMap.enabled, true);
  assert.deepEqual({ ...envArgs }, { seed: 20260101, quality: "medium", shadows: true });
  assert.equal(sim.camera.fov, 62);
  assert.equal(sim.camera.near, 0.4);
  assert.equal(sim.camera.far, 900000);
  assert.equal(sim.sunLight.intensity, 1.2, "fallback sun when the environment has none");
  assert.deepEqual(sim.sunLight.shadow.size, [2048, 2048]);
  assert.equal(FS.Geo.refLat, 31.1443);
  assert.ok(page.document.getElementById("loading").classList.contains("hidden"));
  assert.match(page.document.getElementById("menu-version").textContent, /^v[\d.]+ · \d+ 种机型 · 3 个机场$/);
  assert.ok(FS.Log.lines().includes("[INFO] 模拟器初始化完成 · WebGL 2"));
  // missing optional modules are skipped with one line each, not per frame
  const skipped = FS.Log.lines().filter((l) => l.includes("未加载, 跳过"));
  assert.ok(skipped.some((l) => l.includes("CameraRig")));
  assert.equal(page.raf.pending(), 1, "the loop is running");
  page.raf.flush(0);
  page.raf.flush(16);
  assert.equal(r.renders, 2, "menu frames render");
  assert.equal(FS.Log.lines().filter((l) => l.includes("未加载, 跳过")).length, skipped.length);
});

test("layout scales the displays with the window", () => {
  const { FS } = newSim();
  const cases = [
    [2250, 1180, 1],
    [1440, 900, 0.64],
    [600, 400, 0.4],
    [5000, 3000, 1.15],
  ];
  for (const [w, h, s] of cases) assert.ok(Math.abs(FS.Sim.layoutScale(w, h) - s) < 1e-9, `${w}x${h}`);
});

test("head-up display: every second frame, cleared once when hidden or unpowered", () => {
  const { sim } = newSim();
  let clears = 0;
  const renders = [];
  sim.hudDisplay = {
    canvas: { width: 100, height: 50 },
    W: 100,
    H: 50,
    ctx: { clearRect: () => clears++ },
    render: (rec) => renders.push(rec),
  };
  sim.ap.ap.targetAltFt = 5000;
  let now = 0;
  const frames = (n) => {
    for (let k = 0; k < n; k++) sim.tick((now += 16));
  };
  frames(6);
  assert.equal(renders.length, 0, "hidden until switched on");
  assert.equal(clears, 1, "cleared once, not every frame");
  sim._hudVisible = true;
  frames(6);
  assert.equal(renders.length, 3, "drawn every second frame");
  assert.equal(renders[0].speedBug, 150, "speed bug is V2");
  assert.equal(renders[0].altBug, 5000);
  const getState = sim.fm.getState;
  sim.fm.getState = () => Object.assign(getState.call(sim.fm), { sys: { ac: false, dc: false } });
  frames(6);
  assert.equal(renders.length, 3, "no drawing without electrical power");
  assert.equal(clears, 2, "cleared once more after having drawn");
  sim.fm.getState = () => Object.assign(getState.call(sim.fm), { sys: { ac: false, dc: true } });
  sim.cameraRig.isCockpit = () => false;
  frames(4);
  assert.equal(renders.length, 3, "outside the cockpit nothing is drawn");
  assert.equal(clears, 4, "and the canvas is cleared");
});
