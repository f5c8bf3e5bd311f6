"use strict";
// Small fakes of the objects the frame loop drives. Each records its calls in
// `calls` (name → count) so tests can see what ran in a frame.

function recorder() {
  const calls = Object.create(null);
  const hit = (name) => {
    calls[name] = (calls[name] || 0) + 1;
  };
  return { calls, hit };
}

function fakeFlightModel() {
  const r = recorder();
  const fm = {
    calls: r.calls,
    time: 0,
    pos: { x: 0, y: 100, z: 0 },
    q: { w: 1, x: 0, y: 0, z: 0 },
    engines: [{ n1: 20, egt: 400, reverserPos: 0, state: "running" }, { n1: 21, egt: 410, reverserPos: 0, state: "running" }],
    throttle: [0.3, 0.3],
    surfaces: { elevator: 0, aileron: 0, rudder: 0, elevatorTrim: 0 },
    windDir: 0,
    windSpeed: 0,
    lastWind: null,
    update(dt) {
      r.hit("update");
      this.time += dt;
    },
    getState() {
      r.hit("getState");
      return { iasKt: 150, altFt: 300, onGround: false, wind: { speed: 0, turbulence: 0 } };
    },
    getVSpeeds() {
      return { V1: 140, VR: 145, V2: 150 };
    },
    setWind(dir, speed, gust, turb) {
      r.hit("setWind");
      this.lastWind = [dir, speed, gust, turb];
    },
    setPilotInput(p, ro, y) {
      r.hit("setPilotInput");
      this.pilot = { pitch: p, roll: ro, yaw: y };
    },
    setThrottle(i, v) {
      r.hit("setThrottle");
      if (i === "all") this.throttle = this.throttle.map(() => v);
      else this.throttle[i] = v;
    },
    setBrakes(v) {
      r.hit("setBrakes");
      this.brakes = v;
    },
  };
  return fm;
}

function fakeObject(methods, extra) {
  const r = recorder();
  const obj = Object.assign({ calls: r.calls }, extra || {});
  for (const m of methods) {
    obj[m] = function () {
      r.hit(m);
      return undefined;
    };
  }
  return obj;
}

function fakeEnv(weather) {
  const env = fakeObject(["setFocus", "update", "setWind"]);
  env.weather = Object.assign({ windDirDeg: 270, windSpeedKt: 10, gustKt: 0, turbulence: 0, rain: 0, thunderstorm: false }, weather);
  env.getWeather = () => env.weather;
  return env;
}

function fakeInput() {
  const input = fakeObject(["update", "endFrame"]);
  input.axes = { pitch: 0.1, roll: -0.2, yaw: 0, throttle: 0.5, throttleL: 0.4, throttleR: 0.6 };
  input.held = new Set();
  input.isDown = (a) => input.held.has(a);
  input.consume = () => false;
  input.overrideMag = 0;
  input.brakeAxis = 0;
  input.lookDeltaX = 0;
  input.lookDeltaY = 0;
  input.hatLook = { x: 0, y: 0 };
  return input;
}

// A whole set of driven objects attached to a simulator, for frame tests.
function attachFakes(sim) {
  sim.fm = fakeFlightModel();
  sim.env = fakeEnv();
  sim.input = fakeInput();
  sim.ap = fakeObject(["update"], { ap: { athr: false, rollMode: "HDG" } });
  sim.scenarioMgr = fakeObject(["update"]);
  sim.checklistMgr = fakeObject(["autoPhase"]);
  sim.hud = fakeObject(["update", "notify"]);
  sim.cameraRig = fakeObject(["update", "look", "setMode"], { mode: "cockpitL" });
  sim.cameraRig.isCockpit = () => true;
  sim.cameraRig.isInterior = () => true;
  sim.cockpit3d = fakeObject(["setActive", "update"]);
  sim.renderer = fakeObject(["render", "setSize"], { info: { render: { calls: 12, triangles: 34000 } } });
  sim.scene = {};
  sim.camera = { position: { set() {} }, lookAt() {} };
  sim.running = true;
  return sim;
}

module.exports = { fakeFlightModel, fakeObject, fakeEnv, fakeInput, attachFakes };
