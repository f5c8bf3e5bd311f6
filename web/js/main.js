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
      this._render();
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
      gsKt: st.gs,
      windSpeedKt: wind.speed || 0,
      turbulence: wind.turbulence || 0,
      rain: weather.rain || 0,
      cockpit: inside,
      apuRunning: !!fm.apuRunning,
      engineRunning: eng.some((e) => e.state === "running" || e.state === "idle"),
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
