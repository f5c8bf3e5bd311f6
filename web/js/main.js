/* main.js — the simulator object Sim: owner of every runtime object of the page,
   boot, layout, and the fixed-step frame loop that calls them in one order. */
(function (FS) {
  "use strict";
  const U = FS.Utils;
  const hasOwn = U.hasOwn;

  const FRAME_CLAMP_S = 0.1; // a frame's real time never counts for more
  const MAX_OWED_S = 0.5; // simulation time the accumulator may owe
  const MAX_FAILED_FRAMES = 20; // consecutive failing frames before the loop stops
  const CFG_FALLBACK = { physicsHz: 120, maxSubSteps: 8, version: "1.0" };

  function cfg(key) {
    const c = FS.CFG;
    return c && hasOwn(c, key) ? c[key] : CFG_FALLBACK[key];
  }

  function threeLib() {
    return typeof window !== "undefined" ? window.THREE : undefined;
  }

  // Modules boot cannot do without, in the order they are checked.
  const REQUIRED_MODULES = [
    { name: "three.js", present: () => !!threeLib() },
    { name: "airports.js", present: () => !!FS.Airports },
    { name: "aircraft3d.js", present: () => !!FS.Aircraft3D },
    { name: "environment.js", present: () => !!FS.Environment },
  ];

  function missingModules() {
    return REQUIRED_MODULES.filter((m) => !m.present()).map((m) => m.name);
  }

  function byId(id) {
    return typeof document !== "undefined" && document.getElementById ? document.getElementById(id) : null;
  }

  function setHidden(el, hidden) {
    if (el && el.classList) el.classList.toggle("hidden", !!hidden);
  }

  // Replaces an element's content with an error block; all text goes in as text.
  function showErrorBlock(el, title, detail) {
    if (!el || typeof document === "undefined") return;
    while (el.firstChild) el.removeChild(el.firstChild);
    const block = document.createElement("div");
    block.className = "err";
    block.appendChild(document.createTextNode(title));
    const small = document.createElement("small");
    small.appendChild(document.createTextNode(detail));
    block.appendChild(document.createElement("br"));
    block.appendChild(small);
    el.appendChild(block);
  }

  function Sim() {
    this.THREE = threeLib();
    this.ready = false;
    this.running = false;
    this.paused = false;
    this.timeScale = 1;
    this.simpleInstruments = false;
    this.frame = 0;
    this.fpsHist = new FS.Ring(60);
    this.lastTime = 0;
    this.accumulator = 0;
    this.fixedDt = 1 / cfg("physicsHz");
    this.lights = {
      landing: false,
      taxi: false,
      strobe: false,
      beacon: true,
      nav: true,
      logo: false,
      wing: false,
      cabin: false,
      rwyTurnoff: false,
    };
    this.traffic = [];
    this.gpws = {};

    // Built at boot or per flight; null while absent.
    this.renderer = null;
    this.scene = null;
    this.camera = null;
    this.cameraRig = null;
    this.env = null;
    this.sunLight = null;
    this.maxDpr = 1;
    this.scenarioMgr = null;
    this.checklistMgr = null;
    this.fms = null;
    this.input = null;
    this.hud = null;
    this.pfdL = this.pfdR = this.ndL = this.ndR = this.ecamU = this.ecamL = this.hudDisplay = null;
    this.audio = FS.Audio;
    this.fm = null;
    this.ap = null;
    this.flightInfo = null;
    this.aircraftModel = null;
    this.aircraftRoot = null;
    this.axisHolder = null;
    this.cockpit3d = null;
    this.cabin3d = null;
    this.scenery = null;
    this.sceneryGateResult = null;
    this.runwayGroups = [];
    this.runwayAirports = [];
    this.airport3dGroups = [];
    this.towerByIcao = {};
    this._modelGroundOffset = 0;
    this._stateCache = null;
    this._vspeeds = null;
    this._hudVisible = undefined;
    this._startView = undefined;
    this._toElev = 0;

    this._hasTicked = false;
    this._failedFrames = 0;
    this._loopStopped = false;
    this._rafId = 0;
    this._menuT = 0;
    this._perfT = 0;
    this._hudCleared = false;
    this._use3d = false;
    this._stepsLastFrame = 0;
    this._sceneryGateOpen = false;
    this._gate = null;
    this._gateClickHandler = null;
  }

  // ------------------------------------------------------------------ boot

  Sim.prototype.boot = function () {
    if (!this.THREE) {
      FS.Log.error("three.js 未加载");
      return false;
    }
    try {
      this._initRenderer();
      this._initScene();
      this._initUI();
      this._bindEvents();
      this.ready = true;
      FS.Log.info("模拟器初始化完成 · WebGL " + (this.renderer.capabilities && this.renderer.capabilities.isWebGL2 ? "2" : "1"));
      this.hideLoading();
      if (this.hud && this.hud.showMenu) this.hud.showMenu();
      this._startLoop();
      return true;
    } catch (e) {
      FS.Log.error("初始化失败: " + (e && e.message) + "\n" + (e && e.stack));
      const loading = byId("loading");
      setHidden(loading, false);
      showErrorBlock(loading, "初始化失败", String(e && e.message));
      return false;
    }
  };

  Sim.prototype._initRenderer = function () {
    const THREE = this.THREE;
    const canvas = byId("viewport");
    const r = new THREE.WebGLRenderer({
      canvas,
      antialias: true,
      powerPreference: "high-performance",
      logarithmicDepthBuffer: true,
      stencil: false,
    });
    this.maxDpr = Math.min(window.devicePixelRatio || 1, 2);
    r.setPixelRatio(this.maxDpr);
    r.setSize(window.innerWidth, window.innerHeight, false);
    r.outputEncoding = THREE.sRGBEncoding;
    r.toneMapping = THREE.ACESFilmicToneMapping;
    r.toneMappingExposure = 1;
    r.shadowMap.enabled = true;
    r.shadowMap.type = THREE.PCFSoftShadowMap;
    r.autoClear = true;
    r.setClearColor(0x87ceeb, 1);
    r.localClippingEnabled = true;
    this.renderer = r;
  };

  Sim.prototype._initScene = function () {
    const THREE = this.THREE;
    this.scene = new THREE.Scene();
    const cam = new THREE.PerspectiveCamera(62, window.innerWidth / Math.max(1, window.innerHeight), 0.4, 900000);
    cam.position.set(0, 60, 200);
    this.camera = cam;
    this.cameraRig = this._probe("CameraRig", "camera.js", () => {
      const rig = new FS.CameraRig(cam, {});
      rig.sim = this;
      if (rig.setMode) rig.setMode("chase");
      return rig;
    });
    FS.Geo.setReference(31.1443, 121.8083);
    this.env = new FS.Environment(this.scene, this.renderer, { seed: 20260101, quality: "medium", shadows: true });
    if (this.env.sunLight) {
      this.sunLight = this.env.sunLight;
    } else {
      const sun = new THREE.DirectionalLight(0xffffff, 1.2);
      sun.position.set(400, 800, 300);
      sun.castShadow = true;
      sun.shadow.mapSize.set(2048, 2048);
      const sc = sun.shadow.camera;
      sc.near = 1;
      sc.far = 4000;
      sc.left = sc.bottom = -300;
      sc.right = sc.top = 300;
      this.scene.add(sun);
      this.scene.add(sun.target);
      this.sunLight = sun;
    }
  };

  // Builds an optional driven object; a module not loaded yet is skipped with one log line.
  Sim.prototype._probe = function (ctorName, file, build) {
    if (typeof FS[ctorName] !== "function" && typeof FS[ctorName] !== "object") {
      FS.Log.info(file + " 未加载, 跳过 " + ctorName);
      return null;
    }
    return build();
  };

  Sim.prototype._initUI = function () {
    this.scenarioMgr = this._probe("ScenarioManager", "scenarios.js", () => new FS.ScenarioManager(this));
    this.checklistMgr = this._probe("ChecklistManager", "scenarios.js", () => new FS.ChecklistManager(this));
    this.fms = this._probe("FMS", "autopilot.js", () => new FS.FMS(null));
    this.input = this._probe("Input", "input.js", () => {
      const input = new FS.Input(window, {});
      input.mouseMode = "look";
      return input;
    });
    this.hud = this._probe("HUD", "hud.js", () => {
      const hud = new FS.HUD(this);
      if (hud.init) hud.init();
      return hud;
    });
    const D = FS.Displays;
    if (D) {
      const make = (Ctor, id, opts) => (Ctor && byId(id) ? new Ctor(byId(id), opts || {}) : null);
      this.pfdL = make(D.PFD, "pfd-left", { side: "L" });
      this.pfdR = make(D.PFD, "pfd-right", { side: "R" });
      this.ndL = make(D.ND, "nd-left");
      this.ndR = make(D.ND, "nd-right");
      this.ecamU = make(D.ECAM, "ecam-upper");
      this.ecamL = make(D.ECAM, "ecam-lower");
      this.hudDisplay = make(D.HUD, "hud-canvas");
    } else {
      FS.Log.info("du.js 未加载, 跳过 Displays");
    }
    this.audio = FS.Audio;
    this._layout();
  };

  Sim.prototype._bindEvents = function () {
    window.addEventListener("resize", () => this._layout());
    this._bindFlightEvents();
  };

  // ------------------------------------------------------------------ layout

  Sim.layoutScale = function (width, height) {
    return U.clamp(Math.min(width / 2250, height / 1180), 0.4, 1.15);
  };

  Sim.prototype._layout = function () {
    const w = window.innerWidth;
    const h = window.innerHeight;
    const dpr = Math.min(window.devicePixelRatio || 1, 2);
    if (this.renderer) this.renderer.setSize(w, h, false);
    if (this.camera) {
      this.camera.aspect = w / Math.max(1, h);
      if (this.camera.updateProjectionMatrix) this.camera.updateProjectionMatrix();
    }
    const scale = Sim.layoutScale(w, h);
    const sizeDisplay = (d, baseW, baseH) => {
      if (!d || !d.canvas) return;
      const cssW = Math.round(baseW * scale);
      const cssH = Math.round(baseH * scale);
      d.canvas.style.width = cssW + "px";
      d.canvas.style.height = cssH + "px";
      d.canvas.width = Math.round(cssW * dpr);
      d.canvas.height = Math.round(cssH * dpr);
      d.S = d.canvas.width / baseW;
      d.W = d.canvas.width;
      d.H = d.canvas.height;
    };
    for (const d of [this.pfdL, this.pfdR, this.ndL, this.ndR]) sizeDisplay(d, 420, 420);
    for (const d of [this.ecamU, this.ecamL]) sizeDisplay(d, 420, 280);
    const hd = this.hudDisplay;
    if (hd && hd.canvas) {
      hd.canvas.width = Math.round(w * dpr);
      hd.canvas.height = Math.round(h * dpr);
      hd.canvas.style.width = w + "px";
      hd.canvas.style.height = h + "px";
      if (hd.setSize) hd.setSize(hd.canvas.width, hd.canvas.height);
      else {
        hd.W = hd.canvas.width;
        hd.H = hd.canvas.height;
      }
    }
  };

  // ------------------------------------------------------------------ frame loop

  Sim.prototype._startLoop = function () {
    const frame = (now) => {
      if (this._loopStopped) return;
      this._rafId = window.requestAnimationFrame(frame);
      this.runFrame(now);
    };
    this._rafId = window.requestAnimationFrame(frame);
  };

  // One guarded tick; too many consecutive failures stop the loop for good.
  Sim.prototype.runFrame = function (now) {
    if (this._loopStopped) return false;
    try {
      this.tick(now);
      this._failedFrames = 0;
      return true;
    } catch (e) {
      FS.Log.error("渲染循环异常: " + (e && e.message) + "\n" + (e && e.stack));
      this._failedFrames++;
      if (this._failedFrames > MAX_FAILED_FRAMES) {
        FS.Log.error("异常过多, 停止循环");
        this._loopStopped = true;
        if (this._rafId && typeof window.cancelAnimationFrame === "function") window.cancelAnimationFrame(this._rafId);
        this._rafId = 0;
      }
      return false;
    }
  };

  Sim.prototype.tick = function (now) {
    const rawDt = this._hasTicked ? U.clamp((now - this.lastTime) / 1000, 0, FRAME_CLAMP_S) : 0;
    this._hasTicked = true;
    this.lastTime = now;
    this.fpsHist.push(rawDt > 0 ? 1 / rawDt : 0);

    if (!this.running) {
      this._updateMenuCamera(rawDt);
      // the menu's world: the default airport's runways and lights, terrain around the orbiting camera
      if (FS.Runways && FS.Runways.showMenuAirport) FS.Runways.showMenuAirport(this, "ZSPD");
      if (this.env && this.camera) this.env.update(rawDt, this.camera.position);
      this._render();
      // keys pressed in the menu never reach a later flight
      if (this.input && this.input.endFrame) this.input.endFrame();
      return;
    }
    const paused = this.paused;
    const dt = paused ? 0 : rawDt * this.timeScale;
    const input = this.input;
    const fm = this.fm;

    // 1. input
    if (input) input.update(rawDt);
    if (!paused) this._applyPilotInput(rawDt);

    // 2. physics in fixed steps
    const steps = this._stepPhysics(dt);

    // 3. autopilot (and through it the FMS) over the simulated time just advanced
    if (!paused && this.ap) this.ap.update(steps * this.fixedDt);

    // 4. state snapshot
    let st = null;
    if (fm) {
      st = fm.getState();
      this._vspeeds = fm.getVSpeeds ? fm.getVSpeeds() : null;
      st.lights = this.lights;
      st.time = fm.time;
      st._vspeeds = this._vspeeds;
      st._toElev = this._toElev;
    }
    this._stateCache = st;

    // 5. scenario, checklist, traffic, callouts, alerts
    if (!paused && st) {
      if (this.scenarioMgr) this.scenarioMgr.update(rawDt, st);
      if (this.checklistMgr && this.frame % 30 === 0) this.checklistMgr.autoPhase(st);
      if (this._updateTraffic) this._updateTraffic(dt);
      if (this._updateGPWS) this._updateGPWS(dt, st);
      if (FS.Alerts && FS.Alerts.update) FS.Alerts.update(dt, st);
    }

    // 6. environment and online scenery
    const pos = fm ? fm.pos : null;
    if (this.env && pos) {
      this.env.setFocus(pos.x, pos.z, pos.y);
      this.env.update(rawDt, pos);
    }
    if (this.scenery && pos) {
      try {
        this.scenery.update(rawDt, pos);
      } catch (e) {
        FS.Log.warn("联网地景出错, 回退内置地形: " + (e && e.message));
        try {
          this.scenery.dispose();
        } catch (e2) {
          /* already broken */
        }
        this.scenery = null;
      }
    }
    if (this._sceneryGateOpen && this._runSceneryGate) this._runSceneryGate(rawDt);
    if (!paused && this.env && this.env.getWeather && this.env.setWind) {
      const w = this.env.getWeather();
      this.env.setWind(w.windDirDeg, w.windSpeedKt, w.gustKt, w.turbulence);
    }

    // 7. aircraft, flight deck, cabin, camera
    this._syncAircraft(rawDt);
    const rig = this.cameraRig;
    const inside = !!(rig && rig.isInterior && rig.isInterior());
    if (inside && input) {
      if (input.lookDeltaX || input.lookDeltaY) rig.look(input.lookDeltaX, input.lookDeltaY, rawDt);
      const hat = input.hatLook;
      if (hat && (hat.x || hat.y)) rig.look(hat.x * 720 * rawDt, hat.y * 720 * rawDt, rawDt);
    }
    const inCockpit = !!(rig && rig.isCockpit && rig.isCockpit());
    const use3d = !!(this.cockpit3d && inCockpit);
    if (rig) rig.use3d = use3d;
    if (this.cockpit3d) {
      const model = this.aircraftModel ? this.aircraftModel.group : null;
      this.cockpit3d.setActive(use3d, model, rig, rig && rig.mode === "cockpitR" ? "R" : "L");
      if (use3d && st) this.cockpit3d.update(rawDt, st, this._displayData(st));
    }
    if (use3d !== this._use3d) {
      this._use3d = use3d;
      this._applyCockpitUi();
    }
    if (this.cabin3d) {
      const active = !!(rig && rig.mode === "cabin");
      this.cabin3d.setActive(active);
      if (active && st) this.cabin3d.update(rawDt, st);
    }
    if (rig && st) rig.update(rawDt, st, input);

    // 8. sound, render, head-up display, interface
    this._updateAudio(rawDt, st, inside);
    this._render();
    this._updateHeadUp(st, inCockpit);
    if (this.hud && st) this.hud.update(rawDt, st);
    this._updatePerf(rawDt);

    // 9. queued input actions
    if (this._handleActions) this._handleActions(rawDt);
    if (input) input.endFrame();
    this.frame++;
  };

  // Runs whole physics steps for dt seconds of simulation time; returns the step count.
  Sim.prototype._stepPhysics = function (dt) {
    const maxSteps = cfg("maxSubSteps");
    this.accumulator = Math.min(this.accumulator + Math.max(0, dt), MAX_OWED_S);
    let steps = 0;
    const fm = this.fm;
    while (this.accumulator >= this.fixedDt && steps < maxSteps) {
      this._updateWind(this.fixedDt);
      if (fm) fm.update(this.fixedDt);
      this.accumulator -= this.fixedDt;
      steps++;
    }
    if (steps >= maxSteps || this.accumulator < 0) this.accumulator = 0;
    this._stepsLastFrame = steps;
    return steps;
  };

  // Weather wind with gusts and a slow direction wander, handed to the flight model.
  Sim.prototype._updateWind = function () {
    const fm = this.fm;
    if (!fm || !this.env || !this.env.getWeather || !fm.setWind) return;
    const w = this.env.getWeather();
    fm.setWind.apply(fm, Sim.windAt(fm.time || 0, w));
  };

  Sim.windAt = function (t, w) {
    const v3 = FS.Noise.value3;
    const speed = w.windSpeedKt || 0;
    const gustKt = w.gustKt || 0;
    const turb = w.turbulence || 0;
    let gust = 0;
    if (gustKt > speed) {
      const g = 0.5 * Math.sin(0.37 * t) + 0.3 * Math.sin(1.13 * t + 1.7) + 0.4 * (2 * v3(0.8 * t, 0, 0, 77) - 1);
      gust = (gustKt - speed) * U.clamp01(0.5 + 0.5 * g);
    }
    const wander = (2 * v3(0, 0.15 * t, 3, 99) - 1) * (3 + 12 * turb);
    return [U.wrap360((w.windDirDeg || 0) + wander), speed + gust, gustKt, turb];
  };

  Sim.prototype._applyPilotInput = function (rawDt) {
    const fm = this.fm;
    const input = this.input;
    if (!fm || !input) return;
    const axes = input.axes || {};
    fm.setPilotInput(axes.pitch || 0, axes.roll || 0, axes.yaw || 0);
    fm.pilotOverrideMag = input.overrideMag || 0;
    fm.pilotOverride = fm.pilotOverrideMag > 0.5;
    const athr = !!(this.ap && this.ap.ap && this.ap.ap.athr);
    if (!athr) {
      const n = fm.engines ? fm.engines.length : 0;
      if (n === 2) {
        fm.setThrottle(0, axes.throttleL);
        fm.setThrottle(1, axes.throttleR);
      } else {
        fm.setThrottle("all", axes.throttle);
      }
    } else if (fm.throttle) {
      axes.throttle = fm.throttle[0];
    }
    const brakes = Math.max(input.isDown("brakes") ? 1 : 0, input.brakeAxis || 0);
    fm.setBrakes(brakes);
    const trim = (input.isDown("elevatorTrimUp") ? 1 : 0) - (input.isDown("elevatorTrimDown") ? 1 : 0);
    if (trim && fm.surfaces) fm.surfaces.elevatorTrim = U.clamp(fm.surfaces.elevatorTrim + trim * 0.25 * rawDt, -1, 1);
    const rig = this.cameraRig;
    input.wheelThrottle = !!(rig && rig.isInterior && rig.isInterior());
  };

  Sim.prototype._syncAircraft = function (dt) {
    const fm = this.fm;
    const root = this.aircraftRoot;
    if (!fm || !root) return;
    root.position.set(fm.pos.x, fm.pos.y, fm.pos.z);
    root.quaternion.set(fm.q.x, fm.q.y, fm.q.z, fm.q.w);
    const sun = this.sunLight;
    if (sun && sun.target) {
      const d = (this.env && this.env.sunDirection) || { x: 0.4, y: 0.8, z: 0.3 };
      sun.target.position.set(fm.pos.x, fm.pos.y, fm.pos.z);
      sun.position.set(fm.pos.x + 600 * d.x, fm.pos.y + 600 * d.y, fm.pos.z + 600 * d.z);
      if (sun.target.updateMatrixWorld) sun.target.updateMatrixWorld();
    }
    const model = this.aircraftModel;
    const st = this._stateCache;
    if (!model || !st || !model.update) return;
    model.update(dt, this._modelParameters(st));
  };

  Sim.prototype._modelParameters = function (st) {
    const fm = this.fm;
    const eng = fm.engines || [];
    const e1 = eng[0];
    const e2 = eng[1] || e1;
    const s = fm.surfaces || {};
    const temps = fm.brakeTemp || [];
    const hottest = temps.length ? Math.max.apply(null, temps) : 20;
    return {
      elevator: s.elevator || 0,
      aileron: s.aileron || 0,
      rudder: s.rudder || 0,
      elevatorTrim: s.elevatorTrim || 0,
      flapPos: fm.flapPos,
      slatPos: fm.slatPos,
      spoilerPos: fm.spoilerPos,
      speedbrake: fm.spoilerCmd,
      gearPos: fm.gearPos,
      reverserPos: e1 ? e1.reverserPos : 0,
      n1L: e1 ? e1.n1 : 0,
      n1R: e2 ? e2.n1 : 0,
      wingFlex: st.wingFlex,
      gearCompression: fm.gearCompression,
      gearCompM: fm.gearCompM || null,
      groundGapAt: (v) => this._groundGapAt(v),
      wheelSpin: fm.wheelSpin,
      groundSpeed: fm.gs,
      steering: fm.steerAngle || 0,
      brakeGlow: U.clamp01((hottest - 200) / 500),
      onGround: fm.onGround,
      machNumber: fm.mach,
      lights: this.lights,
      doorOpen: 0,
      time: fm.time,
    };
  };

  // Height of a model point above the ground (plus the tyre allowance), or null.
  Sim.prototype._groundGapAt = function (v) {
    const fm = this.fm;
    const root = this.aircraftRoot;
    if (!fm || !root || !this.env || !this.env.getGroundHeight) return null;
    const wp = root.getWorldPosition ? root.getWorldPosition(new this.THREE.Vector3()) : root.position;
    const x = v.x + (fm.pos.x - wp.x);
    const y = v.y + (fm.pos.y - wp.y);
    const z = v.z + (fm.pos.z - wp.z);
    const g = this.env.getGroundHeight(x, z);
    if (typeof g !== "number" || !Number.isFinite(g)) return null;
    return y - (g + 0.06);
  };

  // Engine states in which the fan turns and is heard (engine.js: off, starting, running, shutting).
  const SPINNING_ENGINE_STATES = new Set(["starting", "running", "shutting"]);

  Sim.prototype._updateAudio = function (dt, st, inside) {
    const audio = this.audio;
    if (!audio || !audio.available || !st) return;
    const fm = this.fm;
    const eng = fm.engines || [];
    const e1 = eng[0];
    const e2 = eng[1] || e1;
    const weather = this.env && this.env.getWeather ? this.env.getWeather() : {};
    const wind = st.wind || {};
    audio.update(dt, {
      n1L: e1 ? e1.n1 : 0,
      n1R: e2 ? e2.n1 : 0,
      egtL: e1 ? e1.egt : 15,
      egtR: e2 ? e2.egt : 15,
      iasKt: st.iasKt,
      mach: st.mach,
      altFt: st.altFt,
      aglFt: st.aglFt,
      gearPos: st.gearPos,
      flapPos: st.flapPos,
      spoilerPos: st.spoilerPos,
      reverserPos: e1 ? e1.reverserPos : 0,
      onGround: st.onGround,
      gsKt: st.gsKt,
      windSpeedKt: wind.speed || 0,
      turbulence: wind.turbulence || 0,
      rain: weather.rain || 0,
      cockpit: inside,
      apuRunning: !!fm.apuRunning,
      engineRunning: eng.some((e) => SPINNING_ENGINE_STATES.has(e.state)),
      machNumber: st.mach,
    });
    const cam = this.camera;
    if (cam && cam.quaternion && this.THREE) {
      const fwd = new this.THREE.Vector3(0, 0, -1).applyQuaternion(cam.quaternion);
      const up = new this.THREE.Vector3(0, 1, 0).applyQuaternion(cam.quaternion);
      audio.setListener(cam.position, fwd, up);
    }
    audio.setEnvironment({
      rain: weather.rain || 0,
      wind: U.clamp01((st.iasKt || 0) / 300),
      thunder: !!weather.thunderstorm,
      onGround: st.onGround,
      cockpit: inside,
    });
  };

  Sim.prototype._render = function () {
    if (this.renderer && this.scene && this.camera) this.renderer.render(this.scene, this.camera);
  };

  // The head-up display draws every second frame, and only in the cockpit with power.
  Sim.prototype._updateHeadUp = function (st, inCockpit) {
    const hd = this.hudDisplay;
    if (!hd || this.frame % 2 !== 0) return;
    if (this._hudVisible !== true || !Sim.hasElectricalPower(st)) {
      if (!this._hudCleared) {
        clearCanvas(hd);
        this._hudCleared = true;
      }
      return;
    }
    if (!inCockpit) {
      clearCanvas(hd);
      return;
    }
    this._hudCleared = false;
    try {
      hd.render({
        st,
        ils: this._ilsRecord(),
        speedBug: this._vspeeds ? this._vspeeds.V2 : undefined,
        altBug: this.ap && this.ap.ap ? this.ap.ap.targetAltFt : undefined,
      });
    } catch (e) {
      /* a drawing error leaves the head-up display as it was */
    }
  };

  // Ground-proximity and radio-altitude callouts (alerts.js), when that module is loaded.
  Sim.prototype._updateGPWS = function (dt, st) {
    if (FS.GPWS && FS.GPWS.update) FS.GPWS.update(this, dt, st);
  };

  // Without the systems module the aircraft always has power; with it, a live AC or DC bus.
  Sim.hasElectricalPower = function (st) {
    if (!st) return false;
    const sys = st.sys;
    return !sys || !!(sys.ac || sys.dc);
  };

  function clearCanvas(d) {
    if (d.ctx && d.ctx.clearRect) d.ctx.clearRect(0, 0, d.W || d.canvas.width, d.H || d.canvas.height);
  }

  Sim.prototype._updatePerf = function (rawDt) {
    this._perfT += rawDt;
    if (this._perfT < 0.4) return;
    this._perfT = 0;
    const el = byId("perf");
    if (!el) return;
    let sum = 0;
    const n = this.fpsHist.count;
    for (let k = 0; k < n; k++) sum += this.fpsHist.get(k);
    const info = this.renderer && this.renderer.info ? this.renderer.info.render : { calls: 0, triangles: 0 };
    el.textContent =
      Math.round(n ? sum / n : 0) + " fps · " + info.calls + " calls · " + (info.triangles / 1000).toFixed(0) + "k tri";
  };

  Sim.menuCameraAt = function (t, centre, elevation) {
    return {
      position: {
        x: centre.x + 2600 * Math.sin(0.045 * t),
        y: elevation + 320 + 60 * Math.sin(0.08 * t),
        z: centre.z + 2600 * Math.cos(0.045 * t),
      },
      target: { x: centre.x, y: elevation + 30, z: centre.z },
    };
  };

  Sim.prototype._updateMenuCamera = function (rawDt) {
    this._menuT += rawDt;
    const cam = this.camera;
    if (!cam) return;
    let centre = { x: 0, z: 0 };
    let elev = 0;
    const apt = FS.Airports && FS.Airports.byIcao ? FS.Airports.byIcao("ZSPD") : null;
    if (apt) {
      centre = FS.Geo.toWorld(apt.lat, apt.lon);
      elev = (apt.elevFt || 0) * FS.CONST.FT;
    }
    const v = Sim.menuCameraAt(this._menuT, centre, elev);
    cam.position.set(v.position.x, v.position.y, v.position.z);
    cam.lookAt(v.target.x, v.target.y, v.target.z);
  };

  // ------------------------------------------------------------------ display record

  Sim.prototype._displayData = function (st) {
    const ap = this.ap;
    const fm = this.fm;
    const nds = [this.ndL, this.ndR];
    const terrainOn = nds.some((d) => d && d.terrainOn);
    const env = this.env;
    const wind = fm ? { dir: fm.windDir, speed: fm.windSpeed } : { dir: 0, speed: 0 };
    const mode = ap && ap.ap ? ap.ap.rollMode : "";
    return {
      st,
      ap,
      fms: this.fms,
      ils: this._ilsRecord(),
      wind,
      traffic: this.traffic,
      terrainFn: terrainOn && env && env.getGroundHeight ? (x, z) => env.getGroundHeight(x, z) : null,
      weather: env && env.getWeather ? env.getWeather() : null,
      vspeeds: this._vspeeds,
      showVSpeeds: true,
      showTrack: true,
      navSource: mode === "NAV" ? "GPS" : "VOR",
    };
  };

  Sim.prototype._ilsRecord = function () {
    const ap = this.ap;
    const rec = ap && ap.ap;
    if (!rec || !rec.ilsIcao || !rec.ilsRwy || typeof ap._getILS !== "function") return null;
    const g = ap._getILS();
    if (!g) return null;
    let tx = 0;
    let tz = 0;
    const world = FS.Airports && FS.Airports.ilsWorld ? FS.Airports.ilsWorld(rec.ilsIcao, rec.ilsRwy) : null;
    if (world && world.threshold) {
      tx = world.threshold.x || 0;
      tz = world.threshold.z || 0;
    }
    return {
      valid: true,
      course: g.course,
      freq: g.freqMHz,
      ident: g.ident,
      dme: g.distNm,
      distNm: g.distNm,
      localizerDdm: U.clamp(g.locDdm, -2.5, 2.5),
      glideslopeDdm: U.clamp(g.gsDdm, -2.5, 2.5),
      thresholdX: tx,
      thresholdZ: tz,
    };
  };

  // ------------------------------------------------------------------ commands

  // Only a finite time scale above zero is taken; anything else leaves it as it was.
  Sim.prototype.setTimeScale = function (v) {
    const n = typeof v === "string" ? Number(v) : v;
    if (typeof n !== "number" || !Number.isFinite(n) || n <= 0) return false;
    this.timeScale = n;
    return true;
  };

  Sim.prototype.setPaused = function (on) {
    this.paused = !!on;
    const audio = this.audio;
    if (audio) {
      if (this.paused) audio.suspend();
      else audio.resume();
    }
  };

  Sim.prototype.getLights = function () {
    return Object.assign({}, this.lights);
  };

  Sim.prototype.setLights = function (partial) {
    if (partial) {
      for (const key of Object.keys(partial)) {
        if (hasOwn(this.lights, key)) this.lights[key] = !!partial[key];
      }
    }
    if (this.aircraftModel && this.aircraftModel.setLights) this.aircraftModel.setLights(this.lights);
    if (typeof document !== "undefined" && document.querySelectorAll) {
      const buttons = document.querySelectorAll("#lights-panel .light-btn");
      for (const b of buttons) {
        const key = b.dataset ? b.dataset.light : null;
        b.classList.toggle("on", !!key && hasOwn(this.lights, key) && this.lights[key]);
      }
    }
  };

  Sim.prototype.togglePanelView = function () {
    const rig = this.cameraRig;
    if (!rig) return;
    if (!rig.isCockpit()) rig.setMode("cockpit");
    const on = rig.togglePanelView();
    const btn = byId("panelview-btn");
    if (btn) btn.classList.toggle("on", !!on);
    this._notify(on ? "看向仪表板 (N 恢复向外看)" : "向外看", "info", 1500);
  };

  Sim.prototype.toggleSimpleInstruments = function () {
    this.simpleInstruments = false;
    this._applyCockpitUi();
    this._notify("本版仅三维驾驶舱 (已取消 2D 六屏叠加)", "info", 2200);
    return false;
  };

  Sim.prototype._notify = function (text, type, ms) {
    if (this.hud && this.hud.notify) this.hud.notify(text, type, ms);
  };

  Sim.prototype._applyCockpitUi = function () {
    const rig = this.cameraRig;
    const in3d = !!(this.cockpit3d && rig && rig.isCockpit && rig.isCockpit());
    setHidden(byId("displays"), true);
    setHidden(byId("fcu"), in3d);
    setHidden(byId("simple-btn"), true);
    setHidden(byId("panelview-btn"), !in3d);
    if (typeof document !== "undefined" && document.body) document.body.classList.toggle("cockpit-3d", in3d);
    if (!(this.hud && this.hud._sidePanelsUser)) setHidden(byId("right-col"), in3d);
  };

  Sim.prototype.showLoading = function (text) {
    const el = byId("loading");
    setHidden(el, false);
    const msg = byId("loading-msg");
    if (msg) msg.textContent = String(text);
  };

  Sim.prototype.hideLoading = function () {
    setHidden(byId("loading"), true);
  };

  // ------------------------------------------------------------------ flight start

  const NEARBY_KM = 250;
  const FLATTEN_RADIUS_M = 4200;
  const FLATTEN_FALLOFF_M = 2200;
  const START_DELAY_MS = 60;
  const AUTOSTART_DELAY_MS = 150;
  const GATE_SKIP_AFTER_MS = 3000;
  const GATE_DEFAULT_MS = 35000;
  const AXIS_QUAT = { x: -0.5, y: -0.5, z: 0.5, w: 0.5 }; // model axes → body axes

  function nowMs() {
    return typeof performance !== "undefined" && performance.now ? performance.now() : Date.now();
  }

  function finite(v) {
    return typeof v === "number" && Number.isFinite(v);
  }

  function errText(e) {
    return e && e.message !== undefined ? String(e.message) : String(e);
  }

  function zh() {
    return !(FS.I18N && typeof FS.I18N.zh === "function") || !!FS.I18N.zh();
  }

  // An airport record by ICAO; unknown codes give the first airport of the table.
  function resolveAirport(icao) {
    const A = FS.Airports;
    if (!A) return null;
    const apt = icao && A.byIcao ? A.byIcao(icao) : null;
    return apt || (A.list && A.list.length ? A.list[0] : null);
  }

  // The requested runway when the airport has it; else ILS runways first, the longest first.
  Sim.chooseRunway = function (airport, ident) {
    const list = (airport && airport.runways) || [];
    if (ident != null && ident !== "") {
      const want = String(ident).trim().toUpperCase();
      const hit = list.find((r) => String(r.ident).toUpperCase() === want);
      if (hit) return hit;
    }
    const order = list.slice().sort((a, b) => {
      const ia = a.ils ? 1 : 0;
      const ib = b.ils ? 1 : 0;
      if (ia !== ib) return ib - ia;
      return (b.lengthFt || 0) - (a.lengthFt || 0);
    });
    return order[0] || null;
  };

  // Livery record by id or alias, from the table as an array of records or keyed by id.
  Sim.findLivery = function (idOrAlias) {
    if (idOrAlias == null || idOrAlias === "") return null;
    let id = String(idOrAlias);
    if (hasOwn(FS.LIVERY_ALIASES, id)) id = FS.LIVERY_ALIASES[id];
    const table = FS.LIVERIES;
    if (Array.isArray(table)) return table.find((l) => l && l.id === id) || null;
    return hasOwn(table, id) ? table[id] : null;
  };

  // The flight options with defaults; fuel and payload remember whether the player chose them.
  Sim.flightOptions = function (options) {
    const o = options || {};
    const str = (v) => (typeof v === "string" && v !== "" ? v : null);
    const aircraft = str(o.aircraft) && hasOwn(FS.AIRCRAFT_DB, o.aircraft) ? o.aircraft : cfg("defaultAircraft");
    const fuelChosen = o.fuelChosen !== undefined ? !!o.fuelChosen && finite(o.fuelPct) : finite(o.fuelPct);
    const payloadChosen = o.payloadChosen !== undefined ? !!o.payloadChosen && finite(o.payloadPct) : finite(o.payloadPct);
    return {
      aircraft,
      livery: str(o.livery),
      depIcao: str(o.depIcao) || cfg("defaultAirport"),
      arrIcao: str(o.arrIcao),
      runwayIdent: str(o.runwayIdent),
      scenario: str(o.scenario) || "takeoff",
      weather: str(o.weather) || "few",
      timeOfDay: finite(o.timeOfDay) ? o.timeOfDay : 10,
      fuelPct: fuelChosen ? U.clamp01(o.fuelPct) : 0.3,
      payloadPct: payloadChosen ? U.clamp01(o.payloadPct) : 0.7,
      fuelChosen,
      payloadChosen,
      online: o.online !== false,
    };
  };

  // Shows the loading screen, waits for it to paint and for the nearby layout files, then
  // starts. Resolves to true when the flight runs.
  Sim.prototype.startFlight = function (options) {
    const o = Sim.flightOptions(options);
    this.showLoading("正在装配飞机…");
    return new Promise((resolve) => {
      setTimeout(() => {
        this._preloadLayouts(o).then(() => resolve(this._startGuarded(o)));
      }, START_DELAY_MS);
    });
  };

  Sim.prototype._preloadLayouts = function (o) {
    const A3 = FS.Airport3D;
    if (!A3 || typeof A3.loadOsm !== "function" || !FS.Runways || !FS.Geo) return Promise.resolve();
    try {
      const dep = resolveAirport(o.depIcao);
      if (!dep) return Promise.resolve();
      FS.Geo.setReference(dep.lat, dep.lon);
      const arr = o.arrIcao ? FS.Airports.byIcao(o.arrIcao) : null;
      const list = FS.Runways.nearbyAirports(NEARBY_KM, [dep, arr || null]) || [];
      return Promise.resolve(A3.loadOsm(list.map((a) => a.icao))).then(
        () => undefined,
        () => undefined,
      );
    } catch (e) {
      return Promise.resolve();
    }
  };

  Sim.prototype._startGuarded = function (o) {
    try {
      this._startProper(o);
      return true;
    } catch (e) {
      FS.Log.error("启动飞行失败: " + errText(e) + "\n" + (e && e.stack));
      // whatever was built before the failure goes, so the next start begins clean
      try {
        this._teardown();
      } catch (e2) {
        FS.Log.warn("清理失败: " + errText(e2));
      }
      this.running = false;
      this.paused = false;
      this._notify("启动失败: " + errText(e), "error", 12000);
      this.hideLoading();
      if (this.hud && this.hud.showMenu) this.hud.showMenu();
      return false;
    }
  };

  Sim.prototype._startProper = function (o) {
    const THREE = this.THREE;
    const env = this.env;
    const scene = this.scene;
    const rig = this.cameraRig;
    this._teardown();

    // airports and runway
    const dep = resolveAirport(o.depIcao);
    if (!dep) throw new Error("机场数据库为空");
    const rwy = Sim.chooseRunway(dep, o.runwayIdent);
    const arr = o.arrIcao && FS.Airports.byIcao ? FS.Airports.byIcao(o.arrIcao) || null : null;
    FS.Geo.setReference(dep.lat, dep.lon);
    if (env && env.addFlattenZone) {
      for (const a of arr ? [dep, arr] : [dep]) {
        const p = FS.Geo.toWorld(a.lat, a.lon);
        env.addFlattenZone(p.x, p.z, FLATTEN_RADIUS_M, (a.elevFt || 0) * FS.CONST.FT, FLATTEN_FALLOFF_M);
      }
    }
    const ac = FS.AIRCRAFT_DB[o.aircraft];
    this.flightInfo = { dep: dep.icao, rwy: rwy ? rwy.ident : null, arr: arr ? arr.icao : null, type: o.aircraft };

    // runway surfaces and airport buildings
    let nearby = arr ? [dep, arr] : [dep];
    if (FS.Runways && typeof FS.Runways.nearbyAirports === "function") {
      try {
        nearby = FS.Runways.nearbyAirports(NEARBY_KM, [dep, arr]) || nearby;
      } catch (e) {
        FS.Log.warn("跑道道面生成失败: " + errText(e));
      }
    }
    this.runwayAirports = nearby;
    if (FS.Runways && typeof FS.Runways.buildAirport === "function") {
      try {
        for (const a of nearby) FS.Runways.addFlatten(env, a);
        for (const a of nearby) {
          const g = FS.Runways.buildAirport(THREE, env, a);
          if (g) {
            scene.add(g);
            this.runwayGroups.push(g);
          }
        }
      } catch (e) {
        FS.Log.warn("跑道道面生成失败: " + errText(e));
      }
    }
    const A3 = FS.Airport3D;
    if (A3 && typeof A3.nearbyBuild === "function") {
      try {
        const built = A3.nearbyBuild(THREE, env, NEARBY_KM, nearby) || {};
        const groups = built.groups || [];
        for (const g of groups) {
          scene.add(g);
          this.airport3dGroups.push(g);
        }
        this.towerByIcao = built.towerByIcao || {};
        const detailed = groups.filter((g) => g.userData && g.userData.detailed).length;
        const osm = typeof A3.osmCount === "function" ? A3.osmCount() : 0;
        FS.Log.info("立体机场: 已生成 " + groups.length + " 座 (其中 " + detailed + " 座为真实布局, 内置 OSM 轮廓库 " + osm + " 座)");
      } catch (e) {
        FS.Log.warn("立体机场生成失败: " + errText(e));
      }
    }

    // online scenery
    if (cfg("onlineScenery") && typeof FS.OnlineScenery === "function" && o.online) {
      try {
        this.scenery = new FS.OnlineScenery(env, scene, { imagery: cfg("sceneryImagery") });
        const img = this.scenery.img;
        FS.Log.info("联网地景: 已启用 (" + (img && img.name ? img.name : cfg("sceneryImagery")) + ")");
      } catch (e) {
        this.scenery = null;
        FS.Log.warn("联网地景初始化失败, 使用内置地形: " + errText(e));
      }
    } else {
      setHidden(byId("scenery-attrib"), true);
    }

    // time, weather, airport lights
    if (env) {
      if (env.setTimeOfDay) env.setTimeOfDay(o.timeOfDay);
      if (env.setWeather && FS.Environment && FS.Environment.presetWeather) env.setWeather(FS.Environment.presetWeather(o.weather));
      if (env.addAirportLights) {
        try {
          env.addAirportLights(dep.icao, dep.lat, dep.lon, dep.elevFt, dep.runways);
        } catch (e) {
          FS.Log.warn("机场灯光加载失败: " + errText(e));
        }
      }
    }
    this.showLoading("正在构建 " + ac.nameZh + "…");

    // flight model, autopilot, FMS
    const livery = Sim.findLivery(o.livery);
    const fm = new FS.FlightModel(o.aircraft, {
      fuelKg: Math.round(o.fuelPct * ac.mass.maxFuel),
      payloadKg: Math.round(o.payloadPct * ac.mass.maxPayload),
      groundHeightFn: env && env.getGroundHeight ? (x, z) => env.getGroundHeight(x, z) : undefined,
      seed: 20260101,
    });
    this.fm = fm;
    this.fms = typeof FS.FMS === "function" ? new FS.FMS(fm) : null;
    this.ap = typeof FS.Autopilot === "function" ? new FS.Autopilot(fm, { fms: this.fms }) : null;
    if (this.ap && !this.ap.fms) this.ap.fms = this.fms;
    fm.fms = this.fms;
    if (this.ap) fm.ap = this.ap.ap;

    // exterior model in its two mounting groups
    const modelOpts = { quality: "medium", shadows: true };
    if (livery) {
      const own = ac.livery || {};
      const pick = (k) => (livery[k] != null ? livery[k] : null);
      modelOpts.livery = {
        body: pick("body"), belly: pick("belly"), accent: pick("accent"), tail: pick("tail"), stripe: pick("stripe"), logo: pick("logo"),
        engine: own.engine, wing: own.wing, gear: own.gear, cockpit: own.cockpit,
      };
    }
    const model = FS.Aircraft3D.create(o.aircraft, modelOpts);
    this.aircraftModel = model;
    const root = new THREE.Group();
    root.name = "aircraftRoot";
    const holder = new THREE.Group();
    holder.name = "axisHolder";
    holder.quaternion.set(AXIS_QUAT.x, AXIS_QUAT.y, AXIS_QUAT.z, AXIS_QUAT.w);
    const groundY = model && model.plan && finite(model.plan.groundY) ? model.plan.groundY : 0;
    this._modelGroundOffset = (fm.getGroundClearance ? fm.getGroundClearance() : 0) + groundY - 0.06;
    holder.position.set(0, 0, this._modelGroundOffset);
    if (model && model.group) holder.add(model.group);
    root.add(holder);
    scene.add(root);
    this.aircraftRoot = root;
    this.axisHolder = holder;
    if (rig) {
      const dims = (model && model.dims) || ac.dims;
      // the rig reads the pose in model axes (nose −z, y up): the model group carries it, the
      // aircraft root under it is in body axes
      const group = model ? model.group : null;
      const rec = { group, root: group || root, aircraftRoot: root, dims, parts: model ? model.parts : null, handle: model };
      if (rig.setAircraft) rig.setAircraft(rec, dims);
      if (rig.setMode) rig.setMode("cockpit");
    }

    // 3D flight deck and cabin
    const modelGroup = model ? model.group : null;
    if (typeof FS.Cockpit3D === "function" && modelGroup) {
      try {
        const cp = new FS.Cockpit3D(THREE, o.aircraft, { sim: this });
        const anchor = rig && rig.anchors && rig.anchors.cockpitL;
        cp.group.position.set(0, anchor && finite(anchor.y) ? anchor.y : 1, anchor && finite(anchor.z) ? anchor.z : -10);
        modelGroup.add(cp.group);
        this.cockpit3d = cp;
        if (rig && rig.setCockpit3D) rig.setCockpit3D(cp);
        if (FS.Cockpit3D.bindInteraction) FS.Cockpit3D.bindInteraction(this);
        const L = cp.L || {};
        FS.Log.info("三维驾驶舱: " + L.maker + " 布局, 显示器 " + Math.round((L.du || 0) * 1000) + " mm");
      } catch (e) {
        this._disposeCockpit();
        FS.Log.warn("三维驾驶舱创建失败: " + errText(e));
      }
    }
    this._applyCockpitUi();
    if (typeof FS.Cabin3D === "function" && modelGroup) {
      try {
        this.cabin3d = new FS.Cabin3D(THREE, o.aircraft, { sim: this });
        modelGroup.add(this.cabin3d.group);
        FS.Log.info("三维客舱已创建 (" + o.aircraft + ")");
      } catch (e) {
        this.cabin3d = null;
        FS.Log.warn("三维客舱创建失败: " + errText(e));
      }
    }
    if (this.audio && this.audio.loadAircraft) this.audio.loadAircraft(o.aircraft);

    // scenario (falls back to the take-off), then the player's own fuel and payload
    const scenarioId = this._startScenario(o, dep, rwy);
    if (o.fuelChosen && fm.setFuel) fm.setFuel(Math.round(o.fuelPct * ac.mass.maxFuel));
    if (o.payloadChosen && fm.setPayload) fm.setPayload(Math.round(o.payloadPct * ac.mass.maxPayload));

    // systems
    const sys = fm.sys;
    const coldDark = this._coldDark();
    if (sys) {
      sys.lights = this.lights;
      if (!coldDark && typeof sys.setRunning === "function") sys.setRunning();
    }
    this.setLights(null);

    // the levers as the scenario left them; nothing pressed in the menu reaches the flight
    const input = this.input;
    if (input) {
      if (input.setThrottlePreset) input.setThrottlePreset(fm.throttle && fm.throttle.length ? fm.throttle[0] : 0);
      if (input.axes && fm.throttle && fm.throttle.length) {
        input.axes.throttleL = fm.throttle[0];
        input.axes.throttleR = fm.throttle.length === 2 ? fm.throttle[1] : fm.throttle[0];
      }
      if (input.endFrame) input.endFrame();
    }
    this.accumulator = 0;

    // model, camera, checklist, traffic
    this._stateCache = this._freshState();
    this._syncAircraft(0);
    if (rig) {
      const view = this._startView;
      if (view === "panel") {
        if (rig.togglePanelView) rig.togglePanelView(true);
      } else if (view && view !== "cockpit" && rig.setMode) {
        rig.setMode(view);
      } else if (!view && !this.cockpit3d && rig.setMode) {
        rig.setMode("chase"); // without a flight deck the cockpit view would look at the model's insides
      }
      rig._initialized = false;
      if (rig.update) rig.update(0.016, this._freshState(), input);
    }
    if (this.checklistMgr) {
      if (this.checklistMgr.setPhase) this.checklistMgr.setPhase("beforeStart");
      if (this.checklistMgr.autoPhase) this.checklistMgr.autoPhase(this._freshState());
    }
    this.spawnTraffic(dep.lat, dep.lon, dep.elevFt || 0);

    // interface
    const hud = this.hud;
    if (hud) {
      if (hud.syncFromSim) hud.syncFromSim();
      if (hud.hideMenu) hud.hideMenu();
      if (hud.toggleHelp) hud.toggleHelp(false);
    }
    const title = byId("flight-title");
    const scenarioTitle = (this.scenarioMgr && this.scenarioMgr.title) || scenarioId;
    if (title) title.textContent = scenarioTitle + "  ·  " + dep.icao + " " + (rwy ? rwy.ident : "");

    this.paused = false;
    this.running = true;
    this._toElev = fm.altFt;
    if (this.gpws) this.gpws.calloutTimes = {};
    setHidden(byId("pause-indicator"), true);

    // online scenery holds the start until it is ready (or given up on)
    if (this.scenery && !this.scenery.failed) this._openSceneryGate();
    else this.hideLoading();

    if (coldDark) {
      this._notify(
        "冷舱启动: 抬头看头顶板, 用鼠标点击开关 (BAT 1+2 → EXT PWR → …); ECAM 显示下一步, 按 ? 查看完整检查单",
        "info",
        12000,
      );
    } else {
      this._notify("起飞前: 按 ? 或 F1 查看操作说明 · C 切换视角 · N 看仪表板 · Tab 侧边面板 · M 鼠标驾驶杆", "info", 9000);
    }
    FS.Log.info("飞行开始: " + o.aircraft + " @ " + dep.icao + "/" + (rwy ? rwy.ident : "") + " 场景=" + scenarioId);
  };

  // Starts the requested scenario, else the take-off; both failing fails the flight start.
  Sim.prototype._startScenario = function (o, dep, rwy) {
    const fm = this.fm;
    const mgr = this.scenarioMgr;
    const ctx = {
      fm,
      env: this.env,
      ap: this.ap,
      fms: this.fms,
      airportIcao: dep.icao,
      runwayIdent: rwy ? rwy.ident : null,
      setLights: (partial) => this.setLights(partial),
      fuelPct: o.fuelChosen ? o.fuelPct : null,
      payloadPct: o.payloadChosen ? o.payloadPct : null,
      fuelChosen: o.fuelChosen,
      payloadChosen: o.payloadChosen,
    };
    if (!mgr || typeof mgr.start !== "function") {
      if (fm.setupForTakeoff) fm.setupForTakeoff(dep.icao, rwy ? rwy.ident : undefined);
      return "takeoff";
    }
    const logMark = FS.Log.lines().length;
    if (mgr.start(o.scenario, ctx)) return o.scenario;
    if (o.scenario !== "takeoff" && mgr.start("takeoff", ctx)) return "takeoff";
    let reason = typeof mgr.lastError === "string" && mgr.lastError ? mgr.lastError : "";
    if (!reason) {
      const lines = FS.Log.lines().slice(Math.max(0, logMark - 1));
      const hit = lines.reverse().find((l) => l.indexOf("场景初始化失败: ") >= 0);
      reason = hit ? hit.slice(hit.indexOf("场景初始化失败: ")) : "场景初始化失败: takeoff";
    }
    throw new Error(reason);
  };

  Sim.prototype._coldDark = function () {
    const sys = this.fm && this.fm.sys;
    if (sys && sys.coldDark) return true;
    const cur = this.scenarioMgr && this.scenarioMgr.current;
    return !!(cur && cur.coldDark);
  };

  // A state snapshot with the loop's additions, outside the frame loop.
  Sim.prototype._freshState = function () {
    const fm = this.fm;
    if (!fm) return null;
    const st = fm.getState();
    this._vspeeds = fm.getVSpeeds ? fm.getVSpeeds() : null;
    st.lights = this.lights;
    st.time = fm.time;
    st._vspeeds = this._vspeeds;
    st._toElev = this._toElev;
    return st;
  };

  // ------------------------------------------------------------------ tear-down

  function disposeMaterial(m) {
    if (m && typeof m.dispose === "function") m.dispose();
  }

  // Disposes every geometry and material under an object.
  function disposeTree(obj) {
    if (!obj || typeof obj.traverse !== "function") return;
    obj.traverse((o) => {
      if (o.geometry && typeof o.geometry.dispose === "function") o.geometry.dispose();
      const m = o.material;
      if (Array.isArray(m)) m.forEach(disposeMaterial);
      else disposeMaterial(m);
    });
  }
  Sim.disposeTree = disposeTree;

  function detach(obj) {
    if (obj && obj.parent && typeof obj.parent.remove === "function") obj.parent.remove(obj);
  }

  Sim.prototype._disposeCockpit = function () {
    const cp = this.cockpit3d;
    this.cockpit3d = null;
    if (!cp) return;
    try {
      detach(cp.group);
      if (cp.dispose) cp.dispose();
    } catch (e) {
      /* a broken flight deck still goes */
    }
  };

  // Releases every per-flight object; safe to call with nothing built.
  Sim.prototype._teardown = function () {
    this._disposeCockpit();
    if (this.cabin3d) {
      const cabin = this.cabin3d;
      this.cabin3d = null;
      try {
        detach(cabin.group);
        if (cabin.dispose) cabin.dispose();
      } catch (e) {
        /* ignored */
      }
    }
    const rig = this.cameraRig;
    if (rig) {
      try {
        if (rig.setCockpit3D) rig.setCockpit3D(null);
      } catch (e) {
        /* ignored */
      }
      rig.use3d = false;
    }
    this._use3d = false;
    if (this.aircraftRoot) {
      if (this.scene && this.scene.remove) this.scene.remove(this.aircraftRoot);
      disposeTree(this.aircraftRoot);
    }
    this.aircraftRoot = null;
    this.axisHolder = null;
    if (this.aircraftModel) {
      const model = this.aircraftModel;
      this.aircraftModel = null;
      try {
        if (model.dispose) model.dispose();
      } catch (e) {
        FS.Log.warn("外观模型释放失败: " + errText(e));
      }
    }
    this.traffic = [];
    this._closeSceneryGateQuietly();
    if (this.scenery) {
      const s = this.scenery;
      this.scenery = null;
      try {
        s.dispose();
      } catch (e) {
        /* ignored */
      }
    }
    for (const g of (this.runwayGroups || []).concat(this.airport3dGroups || [])) {
      if (this.scene && this.scene.remove) this.scene.remove(g);
      try {
        if (g.userData && typeof g.userData.dispose === "function") g.userData.dispose();
        else disposeTree(g);
      } catch (e) {
        /* ignored */
      }
    }
    this.runwayGroups = [];
    this.airport3dGroups = [];
    this.runwayAirports = [];
    this.towerByIcao = {};
    if (this.env && this.env.clearFlattenZones) this.env.clearFlattenZones();
    const audio = this.audio;
    if (audio) {
      if (audio.playCue) audio.playCue("ap_disconnect_stop");
      if (audio.stop) audio.stop();
    }
    this.fm = null;
    this.ap = null;
    this._stateCache = null;
    this.accumulator = 0;
  };

  Sim.prototype.returnToMenu = function () {
    this.running = false;
    this._teardown();
    this._applyCockpitUi();
    this.setPaused(false);
    setHidden(byId("pause-indicator"), true);
    if (this.input && this.input.endFrame) this.input.endFrame();
    this.hideLoading();
    if (this.hud && this.hud.showMenu) this.hud.showMenu();
    FS.Log.info("返回主菜单");
  };

  // ------------------------------------------------------------------ scenery gate

  // The reason the gate closes, in order of precedence, or null while it stays open.
  Sim.sceneryGateReason = function (scenery, elapsedMs, limitMs, skip) {
    if (!scenery) return "error";
    if (scenery.ready) return "ready";
    if (scenery.failed) return "offline";
    if (elapsedMs > limitMs) return "timeout";
    if (skip) return "skip";
    return null;
  };

  Sim.prototype._openSceneryGate = function () {
    this.paused = true;
    if (this.audio && this.audio.suspend) this.audio.suspend();
    this.scenery.boost = true;
    const limit = finite(FS.CFG && FS.CFG.sceneryWaitMs) ? FS.CFG.sceneryWaitMs : GATE_DEFAULT_MS;
    this._gate = { start: nowMs(), limit, skip: false };
    this._sceneryGateOpen = true;
    const el = byId("loading");
    if (el && el.addEventListener) {
      this._gateClickHandler = () => this._gateClick();
      el.addEventListener("click", this._gateClickHandler);
    }
    this._gateMessage(0, "");
  };

  // A click on the loading screen skips the wait, but not in its first seconds.
  Sim.prototype._gateClick = function () {
    const g = this._gate;
    if (!this._sceneryGateOpen || !g) return false;
    if (nowMs() - g.start <= GATE_SKIP_AFTER_MS) return false;
    g.skip = true;
    return true;
  };

  Sim.prototype._runSceneryGate = function () {
    const g = this._gate;
    if (!g) return;
    const elapsed = nowMs() - g.start;
    const result = Sim.sceneryGateReason(this.scenery, elapsed, g.limit, g.skip);
    if (!result) {
      if (this.frame % 10 === 0) {
        const s = this.scenery;
        const p = s && typeof s.progress === "function" ? s.progress() : 0;
        this._gateMessage(Math.round(U.clamp01(finite(p) ? p : 0) * 100), "");
      }
      return;
    }
    this._closeSceneryGateQuietly();
    this.setPaused(false);
    if (this.scenery) this.scenery.boost = false;
    this.hideLoading();
    this.sceneryGateResult = { result, ms: Math.round(elapsed) };
    FS.Log.info("联网地景等待结束: " + result + " (" + (elapsed / 1000).toFixed(1) + " s)");
    if (result !== "ready") {
      this._notify(
        zh()
          ? "联网地景未完全加载, 已使用内置地形 (后台继续加载)"
          : "Online scenery not fully loaded — using built-in terrain (still loading in background)",
        "info",
        5000,
      );
    }
  };

  Sim.prototype._closeSceneryGateQuietly = function () {
    this._sceneryGateOpen = false;
    this._gate = null;
    const el = byId("loading");
    if (el && this._gateClickHandler && el.removeEventListener) el.removeEventListener("click", this._gateClickHandler);
    this._gateClickHandler = null;
    setHidden(byId("loading-bar"), true);
  };

  Sim.prototype._gateMessage = function (percent, note) {
    const text = zh()
      ? "正在加载联网地景 (影像 + 地形) … " + percent + "%" + (note ? " · " + note : "") + "\n点击可跳过"
      : "Loading online scenery (imagery + terrain) … " + percent + "%" + (note || "") + "\nClick to skip";
    this.showLoading(text);
    const msg = byId("loading-msg");
    if (msg && msg.style) msg.style.whiteSpace = "pre-line";
    if (typeof document === "undefined" || !msg) return;
    let bar = byId("loading-bar");
    if (!bar) {
      bar = document.createElement("div");
      bar.id = "loading-bar";
      Object.assign(bar.style, {
        height: "6px", width: "260px", margin: "12px auto 0", borderRadius: "3px",
        background: "rgba(255,255,255,.15)", overflow: "hidden",
      });
      const fill = document.createElement("div");
      fill.className = "loading-bar-fill";
      Object.assign(fill.style, { height: "100%", width: "0%", background: "#35c9ff", transition: "width 0.3s" });
      bar.appendChild(fill);
      if (msg.parentNode && msg.parentNode.insertBefore) msg.parentNode.insertBefore(bar, msg.nextSibling);
      else if (msg.appendChild) msg.appendChild(bar);
    }
    setHidden(bar, false);
    const fill = bar.firstChild;
    if (fill && fill.style) fill.style.width = percent + "%";
  };

  // ------------------------------------------------------------------ ambient traffic

  const TRAFFIC_CALLSIGNS = ["NIMB", "ZEFR", "AURA", "KITE", "LUMO", "ORCA", "PIKA", "SOLA", "TERN", "VELA", "WREN", "YUKI"];
  const NM = FS.CONST.NM;

  Sim.trafficLevel = function (distNm, altDiffFt) {
    const h = Math.abs(altDiffFt);
    if (distNm < 5 && h < 1200) return "threat";
    if (distNm < 12 && h < 2500) return "proximity";
    if (distNm < 25 && h < 9900) return "traffic";
    return "other";
  };

  Sim.prototype._rand = function () {
    return Math.random();
  };

  Sim.prototype.spawnTraffic = function (lat, lon, elevFt) {
    const r = () => this._rand();
    const n = 6 + Math.floor(r() * 5);
    this.traffic = [];
    for (let k = 0; k < n; k++) {
      const bearing = r() * 360;
      const distNm = 8 + r() * 47;
      const p = FS.Geo.greatCircleOffset(lat, lon, bearing, distNm * NM);
      const w = FS.Geo.toWorld(p.lat, p.lon);
      this.traffic.push({
        callsign: TRAFFIC_CALLSIGNS[Math.floor(r() * TRAFFIC_CALLSIGNS.length)] + (100 + Math.floor(r() * 899)),
        x: w.x,
        z: w.z,
        altFt: elevFt - 3000 + r() * 40000,
        hdg: r() * 360,
        spdKt: 180 + r() * 290,
        vsFpm: -2000 + r() * 4000,
        level: "other",
      });
    }
    return this.traffic;
  };

  // Moves every target by dt (0 while paused), rates its threat and respawns strays.
  Sim.prototype._updateTraffic = function (dt) {
    const fm = this.fm;
    if (!fm || !this.traffic.length) return;
    const own = fm.pos;
    const ownAlt = fm.altFt || 0;
    const r = () => this._rand();
    for (const t of this.traffic) {
      const v = t.spdKt * FS.CONST.KT;
      const h = t.hdg * FS.CONST.DEG;
      t.x += Math.sin(h) * v * dt;
      t.z -= Math.cos(h) * v * dt;
      t.altFt += (t.vsFpm / 60) * dt;
      const dNm = Math.hypot(t.x - own.x, t.z - own.z) / NM;
      t.level = Sim.trafficLevel(dNm, t.altFt - ownAlt);
      if (dNm > 90 || t.altFt < -1000 || t.altFt > 45000) {
        const bearing = r() * 360;
        const lat = finite(fm.lat) ? fm.lat : FS.Geo.refLat;
        const lon = finite(fm.lon) ? fm.lon : FS.Geo.refLon;
        const p = FS.Geo.greatCircleOffset(lat, lon, bearing, (25 + r() * 30) * NM);
        const w = FS.Geo.toWorld(p.lat, p.lon);
        t.x = w.x;
        t.z = w.z;
        t.altFt = ownAlt - 8000 + r() * 16000;
        t.hdg = U.wrap360(bearing + 180 - 30 + r() * 60);
        t.vsFpm = -1500 + r() * 3000;
      }
    }
  };

  // ------------------------------------------------------------------ input actions

  const VIEW_ACTIONS = {
    viewCockpit: "cockpit", viewWing: "wing", viewChase: "chase", viewTower: "tower",
    viewOrbit: "orbit", viewFree: "free", viewFlyby: "flyby",
  };

  function allThrottles(sim, v, note) {
    if (sim.input && sim.input.setThrottlePreset) sim.input.setThrottlePreset(v);
    if (sim.fm) sim.fm.setThrottle("all", v);
    sim._notify(note, "info", 1200);
  }

  function toggleSpeedbrake(sim) {
    const fm = sim.fm;
    const out = !(fm.spoilerCmd > 0.5);
    fm.setSpoilers(out ? 1 : 0);
    sim._cue("speedbrake");
    sim._notify(out ? "减速板 放出" : "减速板 收回", "info", 1500);
  }

  function flap(sim, dir) {
    const fm = sim.fm;
    const name = fm.stepFlap(dir);
    sim._cue("flap_motor");
    sim._notify("襟翼 " + name, "info", 1500);
    if (sim.hud && sim.hud.highlightFlapDetent) sim.hud.highlightFlapDetent(fm.flapDetentIndex);
  }

  function fcu(sim) {
    const hud = sim.hud;
    if (hud && hud.fcu) return hud.fcu;
    if (!sim._fcuFallback) sim._fcuFallback = { spd: 250, hdg: 0, alt: 10000, vs: 0 };
    return sim._fcuFallback;
  }

  function fcuRefresh(sim) {
    if (sim.hud && sim.hud.updateFCUDisplay) sim.hud.updateFCUDisplay();
  }

  function engineStart(sim, which, okText) {
    if (sim.fm.startEngine(which)) sim._notify(okText, "info");
    else sim._notify("无法起动发动机 — 无电源", "warn", 2500);
  }

  // Action → what it does; each runs once per consumed press.
  const ACTIONS = {
    pauseToggle(sim) {
      const hud = sim.hud;
      if (hud && (hud.menuOpen || hud.pauseOpen)) return;
      sim.setPaused(!sim.paused);
      setHidden(byId("pause-indicator"), !sim.paused);
      if (sim.paused) sim._notify("已暂停 (空格 / P 继续)", "info", 4000);
      else sim._notify("继续", "info", 1200);
    },
    lookPanel(sim) {
      sim.togglePanelView();
    },
    lookCenter(sim) {
      if (sim.cameraRig && sim.cameraRig.centerLook) sim.cameraRig.centerLook();
      const btn = byId("panelview-btn");
      if (btn && btn.classList) btn.classList.remove("on");
    },
    mouseYoke(sim) {
      const input = sim.input;
      if (!input) return;
      const on = !input.mouseYoke;
      if (input.setMouseYoke) input.setMouseYoke(on);
      else input.mouseYoke = on;
      sim._notify(on ? "鼠标驾驶杆: 开 (光标相对屏幕中心 = 杆量, 再按 M 关闭)" : "鼠标驾驶杆: 关", "info", 3000);
    },
    masterAck() {
      if (FS.Alerts && FS.Alerts.ack) FS.Alerts.ack();
    },
    apDisconnect(sim) {
      if (!sim.ap) return;
      if (sim.ap.instinctiveDisconnect("侧杆按钮断开") === "silenced") sim._notify("AP 断开警告已消音", "info", 1500);
    },
    gearToggle(sim) {
      const fm = sim.fm;
      if ((fm.tasKt || 0) > 260) {
        sim._notify("空速过高, 起落架禁止操作", "warn");
        return;
      }
      const down = fm.gearCmd < 0.5;
      fm.setGear(down);
      sim._cue(down ? "gear_down" : "gear_up");
      sim._cue("gear_motor");
      sim._notify(down ? "起落架 放下" : "起落架 收上", "info");
    },
    flapsUp(sim) {
      flap(sim, -1);
    },
    flapsDown(sim) {
      flap(sim, 1);
    },
    spoilers: toggleSpeedbrake,
    speedbrake: toggleSpeedbrake,
    parkingBrake(sim) {
      const fm = sim.fm;
      fm.setParkingBrake(!fm.parkingBrake);
      const btn = byId("park-brake");
      if (btn && btn.classList) btn.classList.toggle("on", !!fm.parkingBrake);
      sim._notify(fm.parkingBrake ? "停留刹车 ON" : "停留刹车 OFF", "info");
    },
    pushbackToggle(sim) {
      if (sim.fm.togglePushback()) sim._notify("推出中… 再按 Shift+P 停止", "info", 2500);
      else sim._notify("推出结束", "info", 1800);
    },
    throttleIdle(sim) {
      allThrottles(sim, 0, "油门 慢车");
    },
    throttleClimb(sim) {
      allThrottles(sim, 0.82, "油门 爬升推力");
    },
    throttleTOGA(sim) {
      if (sim.input && sim.input.setThrottlePreset) sim.input.setThrottlePreset(1);
      sim.fm.setThrottle("all", 1);
      if (sim.fm.ap) sim.fm.ap.thrustMode = "TOGA";
      sim._cue("takeoff_config");
      sim._notify("起飞推力 TOGA", "warn", 2500);
    },
    throttleToggleRev(sim) {
      const fm = sim.fm;
      const arm = !(fm.engines[0] && fm.engines[0].reverserArmed);
      fm.setReverser("all", arm);
      sim._notify(arm ? "反推 预位" : "反推 解除", "info");
    },
    apToggle(sim) {
      if (!sim.ap) return;
      const r = sim.ap.toggle();
      if (r === "silenced") sim._notify("AP 断开警告已消音 (再按 T 接通)", "info", 2000);
      else if (r === "refused") sim._notify("无法接通自动驾驶 (失速 / 严重超速 / IR 未对准 / 无电源)", "warn", 2500);
    },
    apThrottle(sim) {
      const a = sim.fm.ap;
      a.athr = !a.athr;
      if (a.athr && !a.thrustMode) a.thrustMode = "SPEED";
      sim._notify(a.athr ? "自动推力 接通" : "自动推力 断开", a.athr ? "info" : "warn");
    },
    apHdg(sim) {
      if (!sim.ap) return;
      const hdg = fcu(sim).hdg;
      sim.ap.setRollMode("HDG");
      sim.ap.setTargetHdg(hdg);
      sim._notify("HDG " + String(Math.round(U.wrap360(hdg)) % 360).padStart(3, "0") + "°", "info", 1500);
    },
    apNav(sim) {
      if (!sim.ap) return;
      sim.ap.setRollMode("NAV");
      sim._notify("LNAV", "info", 1500);
    },
    apAlt(sim) {
      if (!sim.ap) return;
      const alt = fcu(sim).alt;
      sim.ap.setTargetAlt(alt);
      sim.ap.setPitchMode("ALT SEL");
      sim._notify("ALT " + alt + " ft", "info", 1500);
    },
    apVs(sim) {
      if (!sim.ap) return;
      const vs = fcu(sim).vs;
      sim.ap.setTargetVs(vs);
      sim.ap.setPitchMode("VS");
      sim._notify("V/S " + vs + " fpm", "info", 1500);
    },
    apAppr(sim) {
      if (!sim.ap) return;
      const arm = !sim.fm.ap.apprArmed;
      sim.ap.armAppr(arm);
      sim._notify(arm ? "APPR 预位" : "APPR 取消", "info");
    },
    apFlch(sim) {
      if (!sim.ap) return;
      sim.ap.setPitchMode("FLCH");
      sim._notify("FLCH", "info", 1500);
    },
    apSpeedMach(sim) {
      const ap = sim.ap;
      if (!ap) return;
      const fm = sim.fm;
      if (fm.ap.thrustMode === "MACH") {
        const kt = Math.round(fm.iasKt || 0);
        ap.setThrustMode("SPEED");
        ap.setTargetSpeed(kt);
        sim._notify("速度模式 SPD " + kt + " kt", "info");
      } else {
        const m = Math.round((fm.mach || 0) * 100) / 100;
        ap.setThrustMode("MACH");
        ap.setTargetMach(m);
        sim._notify("速度模式 MACH " + m.toFixed(2), "info");
      }
    },
    altPlus(sim) {
      stepAlt(sim, 1000);
    },
    altMinus(sim) {
      stepAlt(sim, -1000);
    },
    hdgPlus(sim) {
      stepHdg(sim, 5);
    },
    hdgMinus(sim) {
      stepHdg(sim, -5);
    },
    spdPlus(sim) {
      stepSpd(sim, 5);
    },
    spdMinus(sim) {
      stepSpd(sim, -5);
    },
    batteryToggle(sim) {
      const on = sim.fm.toggleBattery();
      sim._notify("电池主开关 " + (on ? "ON — 座舱通电" : "OFF — 座舱断电"), "info", 2000);
      const btn = byId("battery-btn");
      if (btn && btn.classList) btn.classList.toggle("on", !!on);
    },
    apuToggle(sim) {
      const fm = sim.fm;
      if (fm.apuRunning) {
        fm.stopAPU();
        sim._notify("APU 停车", "info");
      } else if (fm.startAPU()) {
        sim._notify("APU 起动中…", "info");
      } else {
        sim._notify("无法起动 APU — 请先接通电池 (Shift+E)", "warn", 2500);
      }
      const btn = byId("apu-btn");
      if (btn && btn.classList) btn.classList.toggle("on", !!fm.apuRunning);
    },
    engineAllStart(sim) {
      engineStart(sim, "all", "起动全部发动机…");
    },
    engine1Start(sim) {
      engineStart(sim, 0, "发动机 1 起动中");
    },
    mute(sim) {
      const audio = sim.audio;
      if (!audio || typeof audio.setMuted !== "function") return;
      const prefs = FS.setAudioPrefs(null, !FS.audioPrefs().muted);
      sim._notify(prefs.muted ? "已静音" : "取消静音", "info", 1500);
    },
    timeScaleUp(sim) {
      const opts = cfg("timeScaleOptions") || [1, 2, 4, 0.5];
      const next = opts.find((v) => v !== sim.timeScale);
      sim.timeScale = next !== undefined ? next : 1;
      sim._notify("时间倍率 ×" + sim.timeScale, "info", 1500);
    },
    toggleHud(sim) {
      sim._hudVisible = !sim._hudVisible;
      setHidden(byId("hud-canvas"), !sim._hudVisible);
      const c = byId("hud-canvas");
      if (c && c.style) c.style.display = sim._hudVisible ? "" : "none";
      sim._notify(sim._hudVisible ? "HUD 开" : "HUD 关", "info", 1200);
    },
    screenshot(sim) {
      sim.screenshot();
    },
  };
  for (const name of Object.keys(VIEW_ACTIONS)) {
    ACTIONS[name] = (sim) => {
      const rig = sim.cameraRig;
      if (!rig) return;
      rig.setMode(VIEW_ACTIONS[name]);
      sim._notify("视角: " + (rig.getModeName ? rig.getModeName() : VIEW_ACTIONS[name]), "info", 1500);
    };
  }
  // Actions that do nothing without a flight model.
  const NEED_FM = new Set([
    "gearToggle", "flapsUp", "flapsDown", "spoilers", "speedbrake", "parkingBrake", "pushbackToggle",
    "throttleIdle", "throttleClimb", "throttleTOGA", "throttleToggleRev", "apThrottle", "apHdg", "apNav", "apAlt",
    "apVs", "apAppr", "apFlch", "apSpeedMach", "batteryToggle", "apuToggle", "engineAllStart", "engine1Start",
  ]);

  function stepAlt(sim, d) {
    const f = fcu(sim);
    f.alt = Math.max(0, (f.alt || 0) + d);
    fcuRefresh(sim);
    if (sim.ap && sim.fm && sim.fm.ap.engaged) sim.ap.setTargetAlt(f.alt);
  }

  function stepHdg(sim, d) {
    const f = fcu(sim);
    f.hdg = U.wrap360((f.hdg || 0) + d);
    fcuRefresh(sim);
    if (sim.ap && sim.fm && sim.fm.ap.engaged && sim.fm.ap.rollMode === "HDG") sim.ap.setTargetHdg(f.hdg);
  }

  function stepSpd(sim, d) {
    const f = fcu(sim);
    f.spd = U.clamp((f.spd || 0) + d, 100, 400);
    fcuRefresh(sim);
    if (sim.ap && sim.fm && sim.fm.ap.engaged && sim.fm.ap.thrustMode === "SPEED") sim.ap.setTargetSpeed(f.spd);
  }

  Sim.ACTIONS = ACTIONS;

  Sim.prototype._cue = function (name) {
    const audio = this.audio;
    if (audio && audio.playCue) audio.playCue(name);
  };

  // Runs every action pressed this frame, each once.
  Sim.prototype._handleActions = function () {
    const input = this.input;
    if (!input || !input.consume) return;
    const prev = input.consume("viewPrev");
    const next = input.consume("viewNext");
    if ((prev || next) && this.cameraRig && this.cameraRig.cycle) {
      this.cameraRig.cycle(prev ? -1 : 1);
      this._notify("视角: " + (this.cameraRig.getModeName ? this.cameraRig.getModeName() : ""), "info", 1500);
    }
    for (const name of Object.keys(ACTIONS)) {
      if (!input.consume(name)) continue;
      if (NEED_FM.has(name) && !this.fm) continue;
      try {
        ACTIONS[name](this);
      } catch (e) {
        FS.Log.warn("操作失败 " + name + ": " + errText(e));
      }
    }
  };

  // Saves the rendered frame as a PNG through a download link.
  Sim.prototype.screenshot = function () {
    try {
      const canvas = this.renderer && this.renderer.domElement;
      const url = canvas && canvas.toDataURL ? canvas.toDataURL("image/png") : "";
      if (typeof url !== "string" || url.indexOf("data:image/png") !== 0) throw new Error("no image");
      const a = document.createElement("a");
      a.href = url;
      a.download = "flight-" + Date.now() + ".png";
      a.style.display = "none";
      document.body.appendChild(a);
      a.click();
      document.body.removeChild(a);
      this._lastScreenshot = a.download;
      this._notify("已保存截图", "info");
      return true;
    } catch (e) {
      this._notify("截图失败", "warn");
      return false;
    }
  };

  // ------------------------------------------------------------------ bus events

  Sim.touchdownRating = function (vsFpm) {
    const v = Math.abs(vsFpm);
    if (v < 150) return "非常柔和";
    if (v < 300) return "良好";
    if (v < 600) return "偏重";
    return "重着陆";
  };

  // Warning events carry true/false, or a record with `on` (or `active`).
  function warningOn(p) {
    if (typeof p === "boolean") return p;
    if (p && typeof p === "object") return p.on !== false && p.active !== false;
    return !!p;
  }

  Sim.prototype._bindBusEvents = function () {
    const on = (ev, fn) => FS.Bus.on(ev, (p) => fn(p && typeof p === "object" ? p : {}, p));
    const warnPair = (ev, text, ms) =>
      on(ev, (rec, raw) => {
        if (!warningOn(raw)) this._cue("stall_stop");
        else {
          this._cue("stall_start");
          this._notify(text, "error", ms);
        }
      });
    warnPair("warning:stall", "失速警告 — 立即减小迎角", 8000);
    warnPair("warning:stickShaker", "抖杆 STALL — 失速保护已介入, 请推杆 / 加油门", 6000);
    on("warning:overspeed", (rec, raw) => {
      if (!warningOn(raw)) return;
      this._cue("overspeed");
      this._notify("超速警告", "error");
    });
    on("warning:lowFuel", () => this._notify("燃油不足", "warn", 8000));
    on("fm:fuelStarved", () => {
      this._notify("燃油耗尽 — 发动机停车", "error", 15000);
      this._cue("master_warning_start");
    });
    on("fm:touchdown", (p) => {
      this._cue("touchdown");
      const vs = finite(p.vsFpm) ? p.vsFpm : finite(p.vs) ? p.vs : 0;
      this._notify("接地 " + Math.round(vs) + " fpm · " + Sim.touchdownRating(vs), Math.abs(vs) > 600 ? "warn" : "info", 4000);
    });
    on("fm:hardLanding", (p) => {
      const vs = finite(p.vs) ? p.vs : finite(p.vsFpm) ? p.vsFpm : 0;
      this._notify("重着陆! " + Math.round(vs) + " fpm — 请检查机体", "error", 8000);
    });
    on("fm:apuStart", () => this._cue("apu_start"));
    on("sys:hint", (p) => {
      if (!this.running) return;
      const type = p.type || "info";
      this._notify(String(p.text != null ? p.text : ""), type, type === "warn" ? 5000 : 3500);
    });
    on("ap:engageRefused", (p) => this._notify("无法接通自动驾驶: " + (p.reason || ""), "warn", 3000));
    on("ap:engaged", () => this._cue("autopilot_engage"));
    on("ap:disengaged", (p) => {
      const athr = this.fm && this.fm.ap && this.fm.ap.athr;
      this._notify(
        "自动驾驶断开: " + (p.reason || "") + (athr ? " · A/THR 保持" : "") + " — 再按 T / AP 断开钮消音",
        "warn",
        5000,
      );
    });
    on("ap:altCapture", () => this._cue("chime_low"));
    on("ap:locCaptured", () => this._notify("LOC 已截获", "info"));
    on("ap:gsCaptured", () => this._notify("G/S 已截获", "info"));
    on("ap:flare", () => this._notify("FLARE 拉平", "info"));
    on("ap:goAround", () => this._notify("复飞 TOGA", "warn", 6000));
    on("fms:waypointSequenced", () => this._cue("chime_low"));
    on("scenario:objective", (p) => {
      this._cue("chime_low");
      this._notify("✓ " + (p.text || ""), "success", 4000);
    });
    on("scenario:completed", (p) => {
      this._notify("★ 场景完成: " + (p.title || "") + " (" + Math.round(p.elapsed || 0) + " 秒)", "success", 12000);
      this._cue("chime_high");
    });
    on("lightning", () => this._cue("thunder"));
  };

  // ------------------------------------------------------------------ page parameters

  // "?a=1&b" → [["a", "1"], ["b", "1"]]; undecodable halves are taken as they stand.
  Sim.parseQuery = function (search) {
    const s = String(search || "").replace(/^\?/, "");
    const out = [];
    if (!s) return out;
    const dec = (t) => {
      try {
        return decodeURIComponent(t.replace(/\+/g, " "));
      } catch (e) {
        return t;
      }
    };
    for (const part of s.split("&")) {
      if (!part) continue;
      const k = part.indexOf("=");
      if (k < 0) out.push([dec(part), "1"]);
      else out.push([dec(part.slice(0, k)), dec(part.slice(k + 1))]);
    }
    return out;
  };

  function knownScenario(sim, id) {
    const mgr = sim.scenarioMgr;
    let table = FS.SCENARIOS;
    if (mgr && typeof mgr.list === "function") {
      try {
        table = mgr.list();
      } catch (e) {
        /* fall back to the table */
      }
    }
    if (Array.isArray(table)) return table.some((s) => s && s.id === id);
    if (table && typeof table === "object") return hasOwn(table, id);
    return id === "takeoff";
  }

  function knownWeather(name) {
    const list = FS.Environment && FS.Environment.WEATHER_PRESETS;
    const id = String(name).toLowerCase();
    if (Array.isArray(list)) return list.some((w) => w && w.id === id);
    if (list && typeof list === "object") return hasOwn(list, id);
    return /^[a-z-]{1,24}$/.test(id);
  }

  function numberParam(v) {
    const n = v === "" ? NaN : Number(v);
    return Number.isFinite(n) ? n : null;
  }

  // The menu's choices; a plain record when the on-screen interface is not loaded.
  Sim.prototype._selected = function () {
    if (this.hud && this.hud.selected) return this.hud.selected;
    if (!this._selectedFallback) {
      this._selectedFallback = {
        aircraft: cfg("defaultAircraft"), livery: null, depIcao: cfg("defaultAirport"), arrIcao: null,
        runwayIdent: null, scenario: "takeoff", weather: "few", timeOfDay: 10, fuelPct: 0.3, payloadPct: 0.7,
      };
    }
    return this._selectedFallback;
  };

  Sim.prototype.applyQueryParams = function (search) {
    const query = search !== undefined ? search : typeof location !== "undefined" ? location.search : "";
    const sel = this._selected();
    const params = Object.create(null);
    for (const [k, v] of Sim.parseQuery(query)) params[k] = v;
    const has = (k) => k in params;
    const ignore = (k) => FS.Log.warn("忽略未知参数值: " + k + "=" + params[k]);
    const chose = { fuel: false, payload: false };

    if (has("aircraft")) {
      if (hasOwn(FS.AIRCRAFT_DB, params.aircraft)) sel.aircraft = params.aircraft;
      else ignore("aircraft");
    }
    if (has("scenario")) {
      if (knownScenario(this, params.scenario)) sel.scenario = params.scenario;
      else ignore("scenario");
    }
    for (const [key, field] of [["dep", "depIcao"], ["arr", "arrIcao"]]) {
      if (!has(key)) continue;
      const apt = FS.Airports && FS.Airports.byIcao ? FS.Airports.byIcao(params[key]) : null;
      if (apt) sel[field] = apt.icao;
      else ignore(key);
    }
    if (has("weather")) {
      if (knownWeather(params.weather)) sel.weather = String(params.weather).toLowerCase();
      else ignore("weather");
    }
    for (const [key, field] of [["time", "timeOfDay"], ["fuel", "fuelPct"], ["payload", "payloadPct"]]) {
      if (!has(key)) continue;
      const n = numberParam(params[key]);
      if (n === null) {
        ignore(key);
        continue;
      }
      sel[field] = key === "time" ? U.clamp(n, 0, 24) : U.clamp01(n);
      if (key !== "time") chose[key] = true;
    }
    if (has("livery")) {
      const lv = Sim.findLivery(params.livery);
      if (lv) sel.livery = lv.id;
      else ignore("livery");
    }
    if (has("rwy")) {
      const apt = resolveAirport(sel.depIcao);
      const want = String(params.rwy).trim().toUpperCase();
      const hit = apt && (apt.runways || []).find((r) => String(r.ident).toUpperCase() === want);
      if (hit) sel.runwayIdent = hit.ident;
      else ignore("rwy");
    }
    if (has("procedural") && params.procedural !== "0" && FS.CFG) FS.CFG.proceduralModels = true;
    if (has("online") && FS.CFG) FS.CFG.onlineScenery = params.online !== "0" && params.online !== "off";
    if (has("imagery")) {
      const src = FS.OnlineScenery && FS.OnlineScenery.SOURCES && FS.OnlineScenery.SOURCES.imagery;
      if (src && hasOwn(src, params.imagery) && FS.CFG) FS.CFG.sceneryImagery = params.imagery;
      else ignore("imagery");
    }
    if (has("view")) this._startView = String(params.view);
    if (has("log") && typeof document !== "undefined" && document.body) document.body.classList.add("show-log");

    const online = byId("online-scenery");
    if (online) online.value = cfg("onlineScenery") ? "1" : "0";
    const imagery = byId("imagery-select");
    if (imagery && cfg("sceneryImagery")) imagery.value = cfg("sceneryImagery");

    if (this.hud && typeof this.hud.syncMenu === "function") {
      try {
        this.hud.syncMenu();
      } catch (e) {
        FS.Log.warn("菜单同步失败: " + errText(e));
      }
    }
    this._queryChoices = chose;
    if (has("autostart")) {
      const speed = has("speed") ? params.speed : undefined;
      this._autostart = new Promise((resolve) => {
        setTimeout(() => {
          const opts = {
            aircraft: sel.aircraft, livery: sel.livery, depIcao: sel.depIcao, arrIcao: sel.arrIcao,
            runwayIdent: sel.runwayIdent, scenario: sel.scenario, weather: sel.weather, timeOfDay: sel.timeOfDay,
            fuelPct: sel.fuelPct, payloadPct: sel.payloadPct, fuelChosen: chose.fuel, payloadChosen: chose.payload,
          };
          this.startFlight(opts).then((ok) => {
            if (speed !== undefined && !this.setTimeScale(speed)) this.timeScale = 1;
            resolve(ok);
          });
        }, AUTOSTART_DELAY_MS);
      });
    }
    return params;
  };

  // ------------------------------------------------------------------ audio preferences

  const AUDIO_KEY = "volantis.audio";

  function storage() {
    try {
      return typeof localStorage !== "undefined" ? localStorage : null;
    } catch (e) {
      return null;
    }
  }

  function audioPrefs() {
    const prefs = { vol: 0.8, muted: false };
    try {
      const ls = storage();
      const raw = ls ? ls.getItem(AUDIO_KEY) : null;
      const rec = raw ? JSON.parse(raw) : null;
      if (rec && typeof rec === "object") {
        if (finite(rec.vol)) prefs.vol = U.clamp01(rec.vol);
        if (typeof rec.muted === "boolean") prefs.muted = rec.muted;
      }
    } catch (e) {
      /* unreadable: defaults */
    }
    return prefs;
  }

  function applyAudioPrefs(prefs) {
    const audio = FS.Audio;
    if (!audio || !audio.available) return;
    try {
      if (audio.setMasterVolume) audio.setMasterVolume(prefs.vol);
      if (audio.setMuted) audio.setMuted(prefs.muted);
    } catch (e) {
      /* ignored */
    }
  }

  function setAudioPrefs(volume, muted) {
    const prefs = audioPrefs();
    if (volume != null) {
      const v = Number(volume);
      if (Number.isFinite(v)) prefs.vol = U.clamp01(v);
    }
    if (muted != null) prefs.muted = !!muted;
    try {
      const ls = storage();
      if (ls) ls.setItem(AUDIO_KEY, JSON.stringify(prefs));
    } catch (e) {
      /* writing errors are ignored */
    }
    applyAudioPrefs(prefs);
    const slider = byId("sound-volume");
    if (slider) slider.value = String(Math.round(prefs.vol * 100));
    const box = byId("sound-mute");
    if (box) box.checked = prefs.muted;
    return prefs;
  }

  let audioStarted = false;
  function initAudioOnce() {
    if (audioStarted) return;
    audioStarted = true;
    const audio = FS.Audio;
    try {
      if (audio && audio.init && audio.init()) {
        applyAudioPrefs(audioPrefs());
        if (audio.resume) audio.resume();
        FS.Log.info("音频引擎已启动");
      } else {
        FS.Log.warn("音频引擎不可用 (浏览器不支持或未授权)");
      }
    } catch (e) {
      FS.Log.warn("音频初始化失败: " + errText(e));
    }
  }

  // Page-wide bindings made once at boot: bus reactions, the first-gesture audio start, sound controls.
  Sim.prototype._bindFlightEvents = function () {
    this._bindBusEvents();
    const gesture = () => {
      initAudioOnce();
      const audio = this.audio;
      if (!this.paused && audio && audio.ctx && audio.ctx.state === "suspended" && audio.resume) audio.resume();
    };
    for (const type of ["pointerdown", "keydown", "touchstart", "mousedown"]) {
      window.addEventListener(type, gesture, { capture: true });
    }
    const slider = byId("sound-volume");
    if (slider && slider.addEventListener) slider.addEventListener("input", () => setAudioPrefs(Number(slider.value) / 100, null));
    const box = byId("sound-mute");
    if (box && box.addEventListener) box.addEventListener("change", () => setAudioPrefs(null, !!box.checked));
    const prefs = audioPrefs();
    if (slider) slider.value = String(Math.round(prefs.vol * 100));
    if (box) box.checked = prefs.muted;
  };

  FS.audioPrefs = audioPrefs;
  FS.setAudioPrefs = setAudioPrefs;
  FS.initAudioOnce = initAudioOnce;

  // ------------------------------------------------------------------ entry point

  function boot() {
    FS.Log.info("=== 翔程 Volantis v" + cfg("version") + " 启动 ===");
    const missing = missingModules();
    if (missing.length) {
      const names = missing.join(", ");
      FS.Log.error("缺少模块: " + names);
      const loading = byId("loading");
      setHidden(loading, false);
      showErrorBlock(loading, "缺少模块: " + names, "请确认 js/ 目录下的所有文件都存在");
      return null;
    }
    const sim = new Sim();
    FS.sim = sim;
    if (sim.boot()) {
      const version = byId("menu-version");
      if (version) {
        const types = FS.AircraftList ? FS.AircraftList.length : FS.AIRCRAFT_DB ? Object.keys(FS.AIRCRAFT_DB).length : 0;
        const airports = FS.Airports && FS.Airports.list ? FS.Airports.list.length : 0;
        version.textContent = "v" + cfg("version") + " · " + types + " 种机型 · " + airports + " 个机场";
      }
      if (sim.applyQueryParams) sim.applyQueryParams();
    }
    return sim;
  }

  FS.Sim = Sim;
  FS.boot = boot;
  FS.sim = null;

  if (typeof document !== "undefined" && document.addEventListener) {
    if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", boot);
    else setTimeout(boot, 0);
  }

  FS.Log.info("main.js 已加载 — 模拟器主循环");
})(window.FS);
