"use strict";
// A simulator ready for flight starts in Node: the page's own modules up to main.js (real
// three.js scene, flight model and autopilot) with small fakes of the world, the exterior
// model, runways, scenarios, camera rig, interface and audio. Each fake records what it was
// asked to do, so tests can see what a start built and what a tear-down released.
const { loadPage } = require("./load-fs");

function recorder() {
  const calls = [];
  return { calls, hit: (name, args) => calls.push([name, ...(args || [])]) };
}

function fakeEnvironment(FS) {
  const r = recorder();
  const env = {
    calls: r.calls,
    zones: [],
    lights: [],
    weather: { windDirDeg: 0, windSpeedKt: 0, gustKt: 0, turbulence: 0, rain: 0, thunderstorm: false },
    addFlattenZone(x, z, radius, elev, blend) {
      this.zones.push({ x, z, radius, elev, blend });
      return this.zones.length;
    },
    addRunwayFlatten() {},
    clearFlattenZones() {
      r.hit("clearFlattenZones");
      this.zones = [];
      this.lights = [];
    },
    setTimeOfDay(h) {
      r.hit("setTimeOfDay", [h]);
    },
    setWeather(w) {
      r.hit("setWeather", [w]);
    },
    getWeather() {
      return this.weather;
    },
    addAirportLights(icao) {
      this.lights.push(icao);
    },
    getGroundHeight: () => 4,
    setFocus() {},
    update() {},
    setWind() {},
  };
  FS.Environment = function () {};
  FS.Environment.presetWeather = (name) => ({ id: String(name) });
  FS.Environment.WEATHER_PRESETS = ["clear", "few", "scattered", "broken", "overcast", "rain", "storm", "fog", "snow"].map((id) => ({ id }));
  return env;
}

// Exterior models made of real three.js meshes, so disposal can be counted.
function fakeAircraft3D(FS, THREE, stats) {
  FS.Aircraft3D = {
    create(typeKey, options) {
      stats.created++;
      stats.lastOptions = options;
      const group = new THREE.Group();
      group.name = "model-" + typeKey;
      const mesh = new THREE.Mesh(new THREE.BoxGeometry(1, 1, 1), new THREE.MeshBasicMaterial());
      mesh.geometry.addEventListener("dispose", () => stats.geometriesDisposed++);
      group.add(mesh);
      return {
        group,
        plan: { groundY: -2 },
        dims: { length: 40 },
        lights: null,
        update() {},
        setLights(l) {
          this.lights = { ...l };
        },
        dispose() {
          stats.modelsDisposed++;
        },
      };
    },
  };
}

function fakeRunways(FS, THREE, stats) {
  FS.Runways = {
    nearbyAirports(radiusKm, must) {
      const out = [];
      for (const a of must) if (a && !out.includes(a)) out.push(a);
      return out;
    },
    addFlatten(env, airport) {
      stats.flattened.push(airport.icao);
    },
    buildAirport(T, env, airport) {
      const g = new THREE.Group();
      g.name = "runways-" + airport.icao;
      g.add(new THREE.Mesh(new THREE.PlaneGeometry(10, 10), new THREE.MeshBasicMaterial()));
      g.userData.dispose = () => stats.runwayGroupsDisposed++;
      return g;
    },
  };
}

// Scenario manager: set-ups by id; "broken" throws, a failing "takeoff" can be asked for.
function fakeScenarios(FS, stats) {
  const table = [
    { id: "takeoff", name: "正常起飞" },
    { id: "cold-dark", name: "冷舱启动", coldDark: true },
    { id: "cruise", name: "巡航" },
    { id: "broken", name: "坏" },
  ];
  function ScenarioManager() {
    this.current = null;
    this.title = "";
    this.failTakeoff = false;
    this.contexts = [];
  }
  ScenarioManager.prototype.list = () => table;
  ScenarioManager.prototype.get = (id) => table.find((s) => s.id === id) || null;
  ScenarioManager.prototype.start = function (id, ctx) {
    this.contexts.push(ctx);
    const s = this.get(id);
    if (!s) return false;
    try {
      if (id === "broken" || (id === "takeoff" && this.failTakeoff)) throw new Error("跑道不存在: " + ctx.runwayIdent);
      if (id === "cold-dark") {
        ctx.fm.placeOnRunway(ctx.airportIcao, ctx.runwayIdent);
        if (ctx.fm.sys && ctx.fm.sys.setColdDark) ctx.fm.sys.setColdDark();
        for (const e of ctx.fm.engines) e.setOff();
        ctx.fm.setThrottle("all", 0);
      } else if (id === "cruise") {
        ctx.fm.setupForCruise(31.2, 121.8, 35000, 90, 0.78);
      } else {
        ctx.fm.setupForTakeoff(ctx.airportIcao, ctx.runwayIdent);
      }
      // the set-up's own fractions, as a scenario would apply them
      ctx.fm.setFuel(0.3 * ctx.fm.ac.mass.maxFuel);
      ctx.fm.setPayload(0.72 * ctx.fm.ac.mass.maxPayload);
    } catch (e) {
      FS.Log.error("场景初始化失败: " + e.message);
      stats.scenarioFailures++;
      return false;
    }
    this.current = s;
    this.title = s.name;
    return true;
  };
  ScenarioManager.prototype.update = function () {};
  FS.ScenarioManager = ScenarioManager;
}

function fakeRig() {
  const r = recorder();
  return {
    calls: r.calls,
    mode: "chase",
    use3d: false,
    anchors: { cockpitL: { y: 1.2, z: -12 } },
    _initialized: true,
    cockpit: null,
    aircraft: null,
    setMode(m) {
      r.hit("setMode", [m]);
      this.mode = m;
    },
    setAircraft(rec, dims) {
      this.aircraft = { rec, dims };
    },
    setCockpit3D(c) {
      this.cockpit = c;
    },
    togglePanelView(on) {
      r.hit("togglePanelView", [on]);
      return true;
    },
    isCockpit() {
      return this.mode === "cockpit" || this.mode === "cockpitR";
    },
    isInterior() {
      return this.isCockpit() || this.mode === "cabin";
    },
    look() {},
    cycle(d) {
      r.hit("cycle", [d]);
    },
    getModeName() {
      return "模式-" + this.mode;
    },
    centerLook() {
      r.hit("centerLook");
    },
    update() {
      r.hit("update");
    },
  };
}

function fakeHud() {
  return {
    notes: [],
    menuShown: 0,
    menuHidden: 0,
    menuOpen: false,
    pauseOpen: false,
    fcu: { spd: 250, hdg: 90, alt: 5000, vs: 1200 },
    selected: {
      aircraft: "A350-900", livery: null, depIcao: "ZSPD", arrIcao: null, runwayIdent: null, scenario: "takeoff",
      weather: "few", timeOfDay: 10, fuelPct: 0.3, payloadPct: 0.7,
    },
    notify(text, type, ms) {
      this.notes.push({ text, type: type || "info", ms });
    },
    showMenu() {
      this.menuShown++;
    },
    hideMenu() {
      this.menuHidden++;
    },
    toggleHelp() {},
    syncFromSim() {},
    update() {},
    updateFCUDisplay() {},
    highlightFlapDetent(i) {
      this.flapDetent = i;
    },
    last() {
      return this.notes[this.notes.length - 1] || null;
    },
  };
}

function fakeAudio() {
  const r = recorder();
  return {
    calls: r.calls,
    available: true,
    ctx: null,
    cues: [],
    playCue(name) {
      this.cues.push(name);
    },
    loadAircraft(k) {
      r.hit("loadAircraft", [k]);
    },
    stop() {
      r.hit("stop");
    },
    suspend() {
      r.hit("suspend");
    },
    resume() {
      r.hit("resume");
    },
    setMuted(m) {
      r.hit("setMuted", [m]);
    },
    setMasterVolume(v) {
      r.hit("setMasterVolume", [v]);
    },
    update() {},
    setListener() {},
    setEnvironment() {},
  };
}

/**
 * A page and a simulator with a real scene and the fakes above. Options: ids (extra element
 * ids), noScenarios (leave the scenario manager out).
 */
function flightSim(options) {
  const o = options || {};
  const ids = ["boot-log", "loading", "loading-msg", "menu-version", "perf", "flight-title", "pause-indicator",
    "park-brake", "battery-btn", "apu-btn", "panelview-btn", "hud-canvas", "scenery-attrib", "online-scenery",
    "imagery-select", "sound-volume", "sound-mute"].concat(o.ids || []);
  const page = loadPage({ until: "js/main.js", ids });
  const FS = page.FS;
  const THREE = page.window.THREE;
  const stats = { created: 0, modelsDisposed: 0, geometriesDisposed: 0, runwayGroupsDisposed: 0, flattened: [], scenarioFailures: 0 };
  // optional modules the tests add themselves when they want them
  for (const name of ["Cockpit3D", "Cabin3D", "OnlineScenery", "Airport3D"]) delete FS[name];
  const env = fakeEnvironment(FS);
  fakeAircraft3D(FS, THREE, stats);
  fakeRunways(FS, THREE, stats);
  if (!o.noScenarios) fakeScenarios(FS, stats);
  const sim = new FS.Sim();
  sim.scene = new THREE.Scene();
  sim.camera = new THREE.PerspectiveCamera(62, 1.6, 0.4, 900000);
  sim.env = env;
  sim.cameraRig = fakeRig();
  sim.hud = fakeHud();
  sim.audio = fakeAudio();
  sim.input = new FS.Input(page.window, {});
  sim.scenarioMgr = FS.ScenarioManager ? new FS.ScenarioManager(sim) : null;
  sim.renderer = { render() {}, info: { render: { calls: 0, triangles: 0 } }, domElement: null };
  FS.sim = sim;
  sim._bindBusEvents();
  // Starts a flight and drives its timers; resolves to startFlight's result.
  const start = async (opts) => {
    const p = sim.startFlight(opts);
    page.timers.runPending();
    const ok = await p;
    return ok;
  };
  return { page, FS, THREE, sim, env, stats, start };
}

module.exports = { flightSim, fakeHud, fakeRig, fakeAudio };
