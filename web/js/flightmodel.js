/* flightmodel.js — the aircraft's rigid-body flight dynamics (FS.FlightModel): air data, aerodynamics,
   gear contact, control laws, configuration, warnings, placement and the state snapshot. Its turbofans
   are FS.Engine (engine.js). */
(function (FS) {
  "use strict";
  const U = FS.Utils;
  const C = FS.CONST;
  const Q = FS.Quat;
  const A = FS.Atmo;

  const G = C.G0;
  const DEG = C.DEG;
  const RAD = C.RAD;
  const KT = C.KT;
  const FPM = FS.Units.msToFpm(1); // fpm per m/s
  const REF_QBAR = 0.5 * C.RHO0 * (130 * KT) * (130 * KT); // 2739.49 Pa, FBW elevator authority reference
  const FBW_WASHOUT = 0.94; // per step: the elevator share the auto-trim takes over
  const FBW_TRIM_RATE = 0.5; // 1/s: auto-trim rate per unit of its gap
  const DIRECT_PITCH_QBAR = 3400; // Pa (about 145 kt): full column authority up to this dynamic pressure
  const DIRECT_ROLL_MAX = 0.8; // wheel-to-aileron gearing at low speed
  const hasOwn = U.hasOwn;
  const fin = (v) => typeof v === "number" && isFinite(v);
  const Engine = FS.Engine;

  // Vector (vx, vy, vz) rotated by the quaternion (w, x, y, z), written into out (no allocation in
  // the physics step); the inverse rotation is the same with (x, y, z) negated.
  function rotInto(w, x, y, z, vx, vy, vz, out) {
    const tx = 2 * (y * vz - z * vy);
    const ty = 2 * (z * vx - x * vz);
    const tz = 2 * (x * vy - y * vx);
    out.x = vx + w * tx + (y * tz - z * ty);
    out.y = vy + w * ty + (z * tx - x * tz);
    out.z = vz + w * tz + (x * ty - y * tx);
    return out;
  }

  function emit(ev, payload) {
    if (FS.Bus && FS.Bus.emit) FS.Bus.emit(ev, payload);
  }

  // ======================================================================= flight model
  // Autobrake deceleration targets, m/s²: Airbus-style LO 1.7 and MED 3; Boeing-style 1, 2, 3 and
  // MAX 4, 5, 7.2 and 14 ft/s²; HI 3.5.
  const AUTOBRAKE_DECEL = { LO: 1.7, 1: 1.22, 2: 1.52, 3: 2.19, MED: 3, HI: 3.5, MAX: 4.27 };
  const BRAKE_MU = 0.52; // dry-runway tyre friction at full braking
  const ANTISKID_EFF = 0.85; // anti-skid keeps the tyre just below its friction peak
  const STICK_SPEED = 0.5; // m/s: below this contact-point speed the tyres grip (static friction)
  const STICK_SPRING = 150; // 1/s²: grip stiffness per unit of the leg's effective mass

  function defaultModeRecord() {
    return {
      engaged: false, ap1: false, ap2: false, fd1: true, fd2: false, athr: false, athrArmed: false,
      mode: "OFF", pitchMode: null, rollMode: null, thrustMode: null,
      targetAltFt: null, targetVsFpm: 0, targetHdg: null, targetIas: null, targetMach: null,
      locArmed: false, gsArmed: false, apprArmed: false, navArmed: false,
      altHold: false, flch: false, exped: false, yawDamper: true, autoLand: false,
    };
  }

  function defaultWarnings() {
    return {
      stall: false, overspeed: false, machOverspeed: false, configWarning: false, lowFuel: false,
      masterWarning: false, masterCaution: false,
      gpws: false, pullUp: false, sinkRate: false, glideslope: false, windshear: false,
    };
  }

  function FlightModel(typeKey, options) {
    const key = String(typeKey);
    if (!FS.AIRCRAFT_DB || !hasOwn(FS.AIRCRAFT_DB, key)) throw new Error("未知机型: " + key);
    const opts = options || {};
    const ac = FS.AIRCRAFT_DB[key];
    this.typeKey = key;
    this.ac = ac;
    this.aero = FS.Aero.get(key);
    this.opts = opts;
    this.seed = fin(opts.seed) ? opts.seed : 20260101;
    this.groundHeightFn = typeof opts.groundHeightFn === "function" ? opts.groundHeightFn : null;

    const mass = ac.mass;
    this.fuelCapacity = mass.maxFuel;
    this.payloadKg = fin(opts.payloadKg) ? U.clamp(opts.payloadKg, 0, mass.maxPayload) : Math.round(0.72 * mass.maxPayload);
    this.fuelKg = fin(opts.fuelKg) ? U.clamp(opts.fuelKg, 0, mass.maxFuel) : Math.round(0.45 * mass.maxFuel);
    this.gw = 0;
    this.zfw = 0;
    this.inertia = { Ixx: 1, Iyy: 1, Izz: 1 };
    this.cgPercent = 0;

    // kinematics
    this.pos = { x: 0, y: 0, z: 0 };
    this.lat = FS.Geo ? FS.Geo.refLat : 0;
    this.lon = FS.Geo ? FS.Geo.refLon : 0;
    this.q = Q.fromEuler(0, 0, 0);
    this.pitch = 0;
    this.roll = 0;
    this.heading = 0;
    this.pitchDeg = 0;
    this.rollDeg = 0;
    this.velBody = { x: 0, y: 0, z: 0 };
    this.velWorld = { x: 0, y: 0, z: 0 };
    this.rates = { p: 0, q: 0, r: 0 };

    // wind
    this.windDir = 0;
    this.windSpeed = 0;
    this.gust = 0;
    this.turbulence = 0;
    this.windVec = { x: 0, y: 0, z: 0 };
    this.isaDev = 0;
    this.ambientT = 15;

    // air data
    this.rho = C.RHO0;
    this.pressure = C.P0;
    this.soundSpeed = C.A0;
    this.sigma = 1;
    this.altM = 0;
    this.altFt = 0;
    this.agl = 0;
    this.aglFt = 0;
    this.raFt = 0;
    this.alpha = 0;
    this.beta = 0;
    this.alphaDeg = 0;
    this.betaDeg = 0;
    this.alphaDot = 0;
    this.mach = 0;
    this.qbar = 0;
    this.ias = 0;
    this.iasKt = 0;
    this.tas = 0;
    this.tasKt = 0;
    this.gs = 0; // ground speed, kt (beside tas and ias in m/s)
    this.CL = 0;
    this.CD = 0;
    this.liftN = 0;
    this.dragN = 0;
    this.gLoad = 1;
    this.groundEffectFactor = 1;
    this.vsFpm = 0;
    this.vsMs = 0;
    this.flightPathAngle = 0;
    this.track = 0;
    this.drift = 0;

    // controls
    this.surfaces = { elevator: 0, aileron: 0, rudder: 0, elevatorTrim: 0 };
    this.pilot = { pitch: 0, roll: 0, yaw: 0 };
    this.apCmd = { active: false, elevator: 0, aileron: 0, rudder: 0, athrActive: false, athrThrottle: null };
    this.controlLaw = "normal";
    this.pilotOverride = false;
    this.pilotOverrideMag = 0;

    // configuration
    this.gearCmd = 1;
    this.gearPos = 1;
    this.flapCmd = 0;
    this.flapPos = 0;
    this.slatPos = 0;
    this.flapDetentIndex = null;
    this.flapData = FS.Aero.flapAt(ac, 0);
    this.flapsMoving = false;
    this.spoilerCmd = 0;
    this.spoilerPos = 0;
    this.groundSpoilers = false;
    this.autoBrake = "OFF";
    this.brakeCmd = 0;
    this.parkingBrake = true;
    this.brakeTemp = [20, 20, 20, 20];
    this.antiSkidActive = false;
    this.runwayWet = false;

    // ground
    this.onGround = false;
    this.wow = false;
    this.gearCompression = 0;
    this.gearCompM = null;
    this.wheelSpin = 0;
    this.contactForce = 0;
    this.steerAngle = 0;
    this.lastTouchdownTime = null;

    // engines and power
    const nEng = (ac.engines && ac.engines.count) || 2;
    this.engines = [];
    for (let i = 0; i < nEng; i++) this.engines.push(new Engine(ac.engines, i));
    this.throttle = this.engines.map(() => 0);
    this.totalThrust = 0;
    this.fuelFlowTotal = 0;
    this.fuelUsed = 0;
    this.apuRunning = false;
    this.apuTimer = 0;
    this.apuAvail = false;
    this.batteryOn = true;
    this.apuGenOnline = false;
    this.genOnline = [false, false];
    this.hydraulics = [true, true, true];
    this.electrical = [true, true, true, true];
    this.fuelPumps = [true, true, true, true, true];
    this.packOn = true;
    this.wingAntiIce = false;
    this.engineAntiIce = [false, false];
    this.sys = null;

    // pushback
    this.pushbackActive = false;
    this.pushbackSpeed = 1.5;
    this.pushbackTravelled = 0;
    this.pushbackLimit = 55;
    this.pushbackDone = false;
    this.standName = null;
    this.standOnPavement = false;

    // warnings
    this.warnings = defaultWarnings();
    this.stickShaker = false;
    this.stallMarginDeg = 0;
    this.overspeedMargin = 0;
    this.vfeExceedKt = 0;

    // autopilot link
    this.ap = defaultModeRecord();
    this.fms = null;
    this.fdBars = null;

    // bookkeeping
    this.time = 0;
    this.flightTime = 0;
    this.distanceNm = 0;
    this.log = [];
    this.airportIcao = null;
    this.runwayIdent = null;

    // private state
    this._prevOnGround = false;
    this._prevMainContact = false;
    this._hardLandingThisContact = false;
    this._landingMark = false;
    this._airborneTime = 0;
    this._fbwRateF = 0;
    this._fbwPrevAlpha = null;
    this._aprotActive = false;
    this._spRateF = 0;
    this._spPrevAlpha = null;
    this._aeroPrevAlpha = null;
    this._apuAnnounced = false;
    this._fuelEmpty = this.fuelKg <= 0;
    this._legContact = { nose: false, mainL: false, mainR: false };
    this._F = { x: 0, y: 0, z: 0 };
    this._tmpA = { x: 0, y: 0, z: 0 }; // scratch vectors of the physics step
    this._tmpB = { x: 0, y: 0, z: 0 };
    this._tmpC = { x: 0, y: 0, z: 0 };
    this._tmpD = { x: 0, y: 0, z: 0 };
    this._stepRecord = { px: 0, pz: 0, prevVsFpm: 0 };
    this._M = { x: 0, y: 0, z: 0 };
    this._aeroFz = 0;
    this._groundFz = 0;
    this._prevContact = false;
    this._abPrevGs = null;
    this._abDecel = 0;
    this._abInt = 0;
    this.crashVS = 0;
    this.nonFinite = null;
    this._flapCache = { posA: NaN, a: null, posB: NaN, b: null };
    this._rollInt = 0;

    this._buildGear();
    this._recomputeMass();

    if (typeof FS.AircraftSystems === "function") {
      try {
        this.sys = new FS.AircraftSystems(this);
      } catch (e) {
        FS.Log.error("飞机系统创建失败: " + (e && e.message));
        this.sys = null;
      }
    }
  }

  const FM = FlightModel.prototype;

  // ------------------------------------------------------------------ build and mass
  FM._buildGear = function () {
    const g = (this.ac.dims && this.ac.dims.gear) || {};
    const legs = [];
    const mk = (name, t, lateral, steer, brake, travelMin, share, zeta) => {
      if (!t) return;
      const strutLen = fin(t.strutLen) ? t.strutLen : 1;
      legs.push({
        name,
        x: -t.z,
        y: lateral,
        z: -t.y,
        strutLen,
        wheelR: t.wheelR,
        wheels: t.wheels,
        bogie: !!t.bogie,
        _creepF: 0,
        _creepS: 0,
        steer,
        brakeShare: brake,
        travel: Math.max(travelMin, 0.16 * strutLen),
        share,
        zeta,
      });
    };
    mk("nose", g.nose, g.nose ? g.nose.x : 0, true, 0, 0.28, 0.1, 0.32);
    mk("mainL", g.main, g.main ? -g.main.x : 0, false, 0.5, 0.34, 0.45, 0.38);
    mk("mainR", g.main, g.main ? g.main.x : 0, false, 0.5, 0.34, 0.45, 0.38);
    this.gear = legs;
    this._mainLeg = legs.find((l) => l.name === "mainL") || legs[0];
  };

  FM._recomputeMass = function () {
    const m = this.ac.mass;
    const d = this.ac.dims;
    this.gw = m.oew + this.payloadKg + this.fuelKg;
    this.zfw = m.oew + this.payloadKg;
    const fuelFrac = m.maxFuel > 0 ? this.fuelKg / m.maxFuel : 0;
    this.inertia.Ixx = 0.018 * this.gw * d.wingspan * d.wingspan;
    this.inertia.Iyy = 0.0235 * this.gw * d.length * d.length * (1 - 0.06 * fuelFrac);
    this.inertia.Izz = 0.048 * this.gw * d.wingspan * d.wingspan;
    this.cgPercent = 22 + 6 * fuelFrac + 7 * (m.maxPayload > 0 ? this.payloadKg / m.maxPayload : 0);
  };

  FM.getGroundClearance = function () {
    let best = 0;
    for (const l of this.gear) best = Math.max(best, l.z + l.strutLen + l.wheelR);
    return best;
  };
  FM.getStaticCompression = function () {
    return this._mainLeg ? 0.35 * this._mainLeg.travel : 0;
  };
  FM.getReferenceHeight = function () {
    return this.getGroundClearance() - this.getStaticCompression();
  };

  FM.groundHeightAt = function (x, z) {
    if (!this.groundHeightFn) return 0;
    let h;
    try {
      h = this.groundHeightFn(x, z);
    } catch (e) {
      h = 0;
    }
    return fin(h) ? h : 0;
  };

  // The ground height function's own answer (NaN when it fails), for placement decisions.
  FM._rawGroundHeight = function (x, z) {
    if (!this.groundHeightFn) return 0;
    try {
      return this.groundHeightFn(x, z);
    } catch (e) {
      return NaN;
    }
  };

  // ------------------------------------------------------------------ non-finite guard
  // The first non-finite value a step leaves behind is logged once, with the step and model time,
  // and kept in `nonFinite` (null while the state is sound) for tests and diagnostics.
  FM._nonFinite = function (step, what, message) {
    if (this.nonFinite) return;
    this.nonFinite = { step, what, time: this.time };
    FS.Log.error((message || "飞行模型出现非数值: " + what) + " (" + step + ", t = " + this.time.toFixed(3) + " s)");
  };
  FM._guard = function (step, a, b, c) {
    if (!(fin(a) && fin(b) && fin(c))) this._nonFinite(step, "state");
  };

  // ------------------------------------------------------------------ log
  FM._note = function (msg) {
    const entry = { t: this.time, msg: String(msg) };
    this.log.push(entry);
    if (this.log.length > 200) this.log.splice(0, this.log.length - 200);
    emit("fm:event", { time: this.time, message: entry.msg });
  };

  // ------------------------------------------------------------------ commands
  FM.setPilotInput = function (pitch, roll, yaw) {
    const c = (v) => U.clamp(fin(v) ? v : 0, -1, 1);
    this.pilot.pitch = c(pitch);
    this.pilot.roll = c(roll);
    this.pilot.yaw = c(yaw);
  };

  FM.setThrottle = function (index, value) {
    const v = U.clamp01(fin(value) ? value : 0);
    for (const i of this._engineIndices(index)) this.throttle[i] = v;
  };

  FM.nudgeThrottle = function (delta) {
    const d = fin(delta) ? delta : 0;
    for (let i = 0; i < this.throttle.length; i++) this.throttle[i] = U.clamp01(this.throttle[i] + d);
  };

  FM.setGear = function (down) {
    this.gearCmd = down ? 1 : 0;
  };

  FM.setFlapDetent = function (index) {
    const list = this.ac.flaps;
    let i = Math.round(fin(Number(index)) ? Number(index) : 0);
    i = U.clamp(i, 0, list.length - 1);
    this.flapCmd = list[i].pos;
    this.flapDetentIndex = i;
    return list[i].name;
  };

  FM.stepFlap = function (direction) {
    const cur = this.flapDetentIndex != null ? this.flapDetentIndex : FS.Aero.nearestDetent(this.typeKey, this.flapPos);
    const d = fin(Number(direction)) ? Number(direction) : 0;
    return this.setFlapDetent(cur + d);
  };

  FM.setSpoilers = function (v) {
    this.spoilerCmd = U.clamp01(fin(v) ? v : 0);
  };
  FM.setBrakes = function (v) {
    this.brakeCmd = U.clamp01(fin(v) ? v : 0);
  };
  FM.setParkingBrake = function (on) {
    this.parkingBrake = !!on;
  };
  FM.setAutoBrake = function (mode) {
    this.autoBrake = mode == null ? "OFF" : String(mode);
  };

  FM.setWind = function (dirDeg, speedKt, gustKt, turbulence) {
    this.windDir = fin(dirDeg) ? U.wrap360(dirDeg) : 0;
    this.windSpeed = fin(speedKt) ? Math.max(0, speedKt) : 0;
    this.gust = fin(gustKt) ? Math.max(0, gustKt) : 0;
    this.turbulence = fin(turbulence) ? U.clamp01(turbulence) : 0;
    const wd = this.windDir * DEG;
    const ws = this.windSpeed * KT;
    this.windVec.x = -Math.sin(wd) * ws;
    this.windVec.y = 0;
    this.windVec.z = Math.cos(wd) * ws;
  };

  FM.setFuel = function (kg) {
    this.fuelKg = U.clamp(fin(kg) ? kg : 0, 0, this.fuelCapacity);
    if (this.fuelKg > 0) this._fuelEmpty = false;
    this._recomputeMass();
  };
  FM.setPayload = function (kg) {
    this.payloadKg = U.clamp(fin(kg) ? kg : 0, 0, this.ac.mass.maxPayload);
    this._recomputeMass();
  };

  FM.startPushback = function () {
    if (!this.onGround || this.pushbackActive) return false;
    this.pushbackActive = true;
    this.pushbackTravelled = 0;
    this.pushbackDone = false;
    this.parkingBrake = false;
    emit("fm:pushback", { active: true });
    return true;
  };
  FM.stopPushback = function () {
    if (!this.pushbackActive) return;
    this.pushbackActive = false;
    // the tug brings the aircraft to rest
    if (this.onGround) {
      this.velBody.x = this.velBody.y = this.velBody.z = 0;
      this.velWorld.x = this.velWorld.y = this.velWorld.z = 0;
    }
    this.pushbackDone = true;
    emit("fm:pushback", { active: false });
  };
  FM.togglePushback = function () {
    if (this.pushbackActive) this.stopPushback();
    else this.startPushback();
    return this.pushbackActive;
  };

  // ------------------------------------------------------------------ engines, APU, battery
  FM.hasElectricalPower = function () {
    return !!(this.batteryOn || this.apuGenOnline || this.genOnline[0] || this.genOnline[1]);
  };

  // Engine indices addressed by a command: "all", or one index given as a number or digits.
  FM._engineIndices = function (index) {
    if (index === "all") return this.engines.map((e, i) => i);
    const i = typeof index === "number" ? index : typeof index === "string" && /^\d+$/.test(index) ? Number(index) : NaN;
    return Number.isInteger(i) && i >= 0 && i < this.engines.length ? [i] : [];
  };

  FM.startEngine = function (index) {
    const which = index === "all" ? "全部" : String(index);
    const list = this._engineIndices(index);
    if (!list.length) return false;
    if (!(this.fuelKg > 0)) {
      this._note("发动机起动失败: 无燃油");
      return false;
    }
    if (this.sys && typeof this.sys.setEngMaster === "function") {
      this.sys.setEngMaster(index, true);
      this._note("发动机启动 " + which);
      return true;
    }
    if (!this.hasElectricalPower()) {
      this._note("发动机起动失败: 无电源");
      emit("fm:engNoPower");
      return false;
    }
    for (const i of list) this.engines[i].commandStart(index === "all");
    this._note("发动机启动 " + which);
    return true;
  };

  FM.shutdownEngine = function (index) {
    const list = this._engineIndices(index);
    if (this.sys && typeof this.sys.setEngMaster === "function") {
      if (list.length) this.sys.setEngMaster(index, false);
      return;
    }
    for (const i of list) this.engines[i].commandShutdown();
  };

  FM.startAPU = function () {
    if (this.sys && typeof this.sys.legacyStartApu === "function") return !!this.sys.legacyStartApu();
    if (!this.batteryOn) {
      this._note("APU 起动失败: 电池未接通");
      emit("fm:apuNoPower");
      return false;
    }
    if (!this.apuRunning) {
      this.apuRunning = true;
      this.apuTimer = 0;
      this._apuAnnounced = false;
      emit("fm:apuStart");
    }
    return true;
  };

  FM.stopAPU = function () {
    if (this.sys && typeof this.sys.stopApu === "function") {
      this.sys.stopApu();
      return;
    }
    this.apuRunning = false;
    this.apuAvail = false;
    this.apuTimer = 0;
    this.apuGenOnline = false;
    this._apuAnnounced = false;
  };

  FM.toggleBattery = function () {
    const on = !this.batteryOn;
    this.batteryOn = on;
    if (this.sys && this.sys.sw) {
      if (typeof this.sys.set === "function") {
        this.sys.set("bat1", on);
        this.sys.set("bat2", on);
      } else {
        this.sys.sw.bat1 = on;
        this.sys.sw.bat2 = on;
      }
    }
    if (!on) this.apuGenOnline = false;
    this._note(on ? "电池主开关 ON" : "电池主开关 OFF");
    emit("fm:battery", { on });
    return on;
  };

  FM.setReverser = function (index, on) {
    for (const i of this._engineIndices(index)) this.engines[i].reverserArmed = !!on;
  };

  FM.reverserActive = function () {
    for (const e of this.engines) if (e.reverserPos > 0.3) return true;
    return false;
  };

  // ------------------------------------------------------------------ physics step
  // One physics step of dt seconds (limited to 0.05 s), in its numbered steps.
  FM.update = function (dt) {
    if (!(dt > 0)) return;
    if (dt > 0.05) dt = 0.05;
    this._clock(dt); // 1
    this._airData(); // 2
    this._systemsStep(dt); // 3. systems, APU and generators
    this._controlLaw(dt, this.ac.systems && this.ac.systems.flyByWire); // 4
    this._configStep(dt); // 5-7. gear, flaps, spoilers
    this._forces(dt); // 8-11. aerodynamics, thrust, turbulence, gravity, ground contact
    this._loadFactor(); // 12
    this._rotationalDynamics(dt); // 13 (with the roll levelling of 23)
    this._translationalDynamics(dt); // 14
    this._pushbackStep(dt); // 15
    this._integrateAttitude(dt); // 16
    const step = this._stepRecord;
    step.px = this.pos.x;
    step.pz = this.pos.z;
    step.prevVsFpm = this.vsFpm;
    this._integratePosition(dt); // 17
    const floorHit = this._groundFloor(); // 18
    this._touchdown(step.prevVsFpm, floorHit); // 19
    this._derive(); // 20
    this._burnFuel(dt); // 21
    this._guard("fuel burn", this.fuelKg, this.fuelUsed, this.gw);
    if (this.time % 5 < dt) this._recomputeMass(); // 22. mass properties every 5 s
    this._brakeTemps(dt); // 24
    this._warnings(); // 25
    this._distance(step.px, step.pz); // 26
    this._landingMarkStep(dt); // 27
    emit("fm:updated", this); // 28
  };

  // 1. model time and time in the air
  FM._clock = function (dt) {
    this.time += dt;
    if (!this.onGround) this.flightTime += dt;
  };

  // 8-11. Forces and moments of the step, summed in body axes in _F and _M.
  FM._forces = function (dt) {
    const F = this._F;
    const M = this._M;
    F.x = F.y = F.z = 0;
    M.x = M.y = M.z = 0;
    this._aerodynamics(dt); // 8
    this._guard("aerodynamics", F.x + F.y + F.z, M.x + M.y + M.z, this.qbar);
    this._thrust(dt);
    this._guard("thrust", this.totalThrust, this.fuelFlowTotal, M.y);
    this._turbulenceForces(); // 9
    const q = this.q; // 10. gravity
    const gB = rotInto(q.w, -q.x, -q.y, -q.z, 0, -G * this.gw, 0, this._tmpA);
    F.x += gB.x;
    F.y += gB.y;
    F.z += gB.z;
    this._groundContact(dt); // 11
    this._guard("ground contact", F.x + F.y + F.z, M.x + M.y + M.z, this.contactForce);
  };

  // 12. load factor from the aerodynamic and ground forces
  FM._loadFactor = function () {
    const gl = -(this._aeroFz + this._groundFz) / (this.gw * G);
    this.gLoad = fin(gl) ? U.clamp(gl, -3.5, 6) : 1;
  };

  // 13. rotational dynamics (diagonal inertia, explicit Euler). 23: on the gear the roll is
  // levelled, taken into this step's dynamics as an angular acceleration (so the legs and the
  // attitude see the same roll rate).
  FM._rotationalDynamics = function (dt) {
    const M = this._M;
    const I = this.inertia;
    const r = this.rates;
    let pd = (M.x - (I.Izz - I.Iyy) * r.q * r.r) / I.Ixx;
    const levelling = this.onGround && this.gearPos > 0.9;
    if (levelling) pd += -2.6 * this.roll - 0.8 * r.p;
    let qd = (M.y - (I.Ixx - I.Izz) * r.r * r.p) / I.Iyy;
    let rd = (M.z - (I.Iyy - I.Ixx) * r.p * r.q) / I.Izz;
    pd = U.clamp(fin(pd) ? pd : 0, -8, 8);
    qd = U.clamp(fin(qd) ? qd : 0, -6, 6);
    rd = U.clamp(fin(rd) ? rd : 0, -6, 6);
    r.p = U.clamp(r.p + pd * dt, levelling ? -1.2 : -6, levelling ? 1.2 : 6);
    r.q = U.clamp(r.q + qd * dt, -4.5, 4.5);
    r.r = U.clamp(r.r + rd * dt, -4.5, 4.5);
    this._guard("rotational dynamics", r.p, r.q, r.r);
  };

  // 14. translational dynamics in body axes with the new rates
  FM._translationalDynamics = function (dt) {
    const F = this._F;
    const r = this.rates;
    const v = this.velBody;
    const m = this.gw;
    const ud = F.x / m + r.r * v.y - r.q * v.z;
    const vd = F.y / m - r.r * v.x + r.p * v.z;
    const wd = F.z / m + r.q * v.x - r.p * v.y;
    v.x += ud * dt;
    v.y += vd * dt;
    v.z += wd * dt;
    if (!fin(v.x) || !fin(v.y) || !fin(v.z)) {
      v.x = v.y = v.z = 0;
      this._nonFinite("translational dynamics", "velocity", "速度出现非数值, 已重置");
    }
    const sp = Math.sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (sp > 400) {
      const k = 400 / sp;
      v.x *= k;
      v.y *= k;
      v.z *= k;
    }
  };

  // 15. pushback: straight back along the heading at the tug's speed
  FM._pushbackStep = function (dt) {
    if (!this.pushbackActive) return;
    if (!this.onGround) {
      this.stopPushback();
      return;
    }
    this.pushbackTravelled += this.pushbackSpeed * dt;
    const h = this.heading * DEG;
    const q = this.q;
    rotInto(q.w, -q.x, -q.y, -q.z, -Math.sin(h) * this.pushbackSpeed, 0, Math.cos(h) * this.pushbackSpeed, this.velBody);
    if (this.pushbackTravelled >= this.pushbackLimit) this.stopPushback();
  };

  // 16. attitude: q̇ = ½ q ⊗ (0, p, q, r), then normalised
  FM._integrateAttitude = function (dt) {
    const q = this.q;
    const r = this.rates;
    const dw = -q.x * r.p - q.y * r.q - q.z * r.r;
    const dx = q.w * r.p + q.y * r.r - q.z * r.q;
    const dy = q.w * r.q + q.z * r.p - q.x * r.r;
    const dz = q.w * r.r + q.x * r.q - q.y * r.p;
    q.w += 0.5 * dw * dt;
    q.x += 0.5 * dx * dt;
    q.y += 0.5 * dy * dt;
    q.z += 0.5 * dz * dt;
    Q.normalize(q);
  };

  // 17. position: the world velocity of the new state, integrated
  FM._integratePosition = function (dt) {
    const q = this.q;
    const v = this.velBody;
    const vw = rotInto(q.w, q.x, q.y, q.z, v.x, v.y, v.z, this.velWorld);
    this.pos.x += vw.x * dt;
    this.pos.y += vw.y * dt;
    this.pos.z += vw.z * dt;
    this._guard("attitude and position", q.w + q.x + q.y + q.z, this.pos.x + this.pos.y + this.pos.z, vw.x + vw.y + vw.z);
  };

  // 18. ground floor: the aircraft never sinks below its gear (or its belly); returns whether the
  // floor was reached
  FM._groundFloor = function () {
    const ground = this.groundHeightAt(this.pos.x, this.pos.z);
    const main = this._mainLeg;
    const floorH = ground + (this.gearPos > 0.85 && main ? main.strutLen * 0.55 + main.wheelR * 0.05 : 1.2);
    if (this.pos.y >= floorH) return false;
    this.pos.y = floorH;
    const vwy = this.velWorld.y;
    if (vwy < 0) {
      this.crashVS = vwy;
      if (-vwy > 6.5 && this.gearPos > 0.85 && !this._hardLandingThisContact) {
        this._hardLandingThisContact = true;
        emit("fm:hardLanding", { vs: -vwy * FPM });
      }
      const q = this.q;
      const v = this.velBody;
      const up = rotInto(q.w, -q.x, -q.y, -q.z, 0, 1, 0, this._tmpA);
      const along = v.x * up.x + v.y * up.y + v.z * up.z;
      v.x -= 1.02 * along * up.x;
      v.y -= 1.02 * along * up.y;
      v.z -= 1.02 * along * up.z;
      rotInto(q.w, q.x, q.y, q.z, v.x, v.y, v.z, this.velWorld);
    }
    return true;
  };

  // 19. touchdown: the first step in contact after one without; a hard landing at the main gear
  FM._touchdown = function (prevVsFpm, floorHit) {
    const contact = this.onGround || floorHit;
    const mainContact = this._legContact.mainL || this._legContact.mainR;
    if (contact && !this._prevContact) {
      this.lastTouchdownTime = this.time;
      this.touchdownVS = prevVsFpm;
      emit("fm:touchdown", {
        vsFpm: prevVsFpm,
        gsKt: this.gs,
        pitchDeg: this.pitchDeg,
        bankDeg: this.rollDeg,
        lateralFpm: 0,
      });
    }
    if (mainContact && !this._prevMainContact && -prevVsFpm >= 600 && !this._hardLandingThisContact) {
      this._hardLandingThisContact = true;
      emit("fm:hardLanding", { vs: -prevVsFpm });
    }
    if (!contact) this._hardLandingThisContact = false;
    this._prevContact = contact;
    this._prevMainContact = mainContact;
    if (floorHit) this.onGround = true;
  };

  // 26. distance flown over the ground
  FM._distance = function (px, pz) {
    const dx = this.pos.x - px;
    const dz = this.pos.z - pz;
    this.distanceNm += Math.sqrt(dx * dx + dz * dz) / C.NM;
  };

  // 27. landing mark: set after 2 s airborne above 10 m, cleared slowing below 5 kt on the ground
  FM._landingMarkStep = function (dt) {
    if (!this.onGround) {
      this._airborneTime += dt;
      if (this._airborneTime > 2 && this.agl > 10) this._landingMark = true;
    } else {
      this._airborneTime = 0;
      if (this.gs < 5 && !this.groundSpoilers) this._landingMark = false;
    }
  };

  FM._airData = function () {
    const h = Math.max(0, this.pos.y);
    const atm = A.isa(h);
    this.rho = atm.rho;
    this.pressure = atm.p;
    this.soundSpeed = atm.a;
    this.ambientT = atm.T - 273.15 + this.isaDev;
    this.altM = this.pos.y;
    this.altFt = this.pos.y / C.FT;
    this.sigma = this.rho / C.RHO0;
  };

  FM._systemsStep = function (dt) {
    if (this.sys && typeof this.sys.update === "function") {
      try {
        this.sys.update(dt);
      } catch (e) {
        FS.Log.error("飞机系统步进异常: " + (e && e.message));
      }
      if (this.apuAvail && !this._apuAnnounced) {
        this._apuAnnounced = true;
        emit("fm:apuReady");
      }
      if (!this.apuRunning) this._apuAnnounced = false;
    } else if (this.apuRunning) {
      this.apuTimer += dt;
      if (this.apuTimer > 1 && !this._apuAnnounced) {
        this._apuAnnounced = true;
        this.apuAvail = true;
        emit("fm:apuReady");
      }
    } else {
      this.apuTimer = 0;
      this.apuAvail = false;
      this._apuAnnounced = false;
    }
    this.apuGenOnline = !!(this.batteryOn && this.apuRunning && this.apuTimer > 2);
    for (let i = 0; i < this.genOnline.length; i++) {
      const e = this.engines[i];
      this.genOnline[i] = !!(this.batteryOn && e && e.state === "running" && e.n2 >= 50);
    }
  };

  // ------------------------------------------------------------------ control laws
  FM._controlLaw = function (dt, fbwCfg) {
    const s = this.surfaces;
    const cmd = this.apCmd;
    if (cmd.active) {
      s.elevator = U.moveTowards(s.elevator, U.clamp(cmd.elevator || 0, -1, 1), 2.2 * dt);
      s.aileron = U.moveTowards(s.aileron, U.clamp(cmd.aileron || 0, -1, 1), 2.5 * dt);
      s.rudder = U.moveTowards(s.rudder, U.clamp(cmd.rudder || 0, -1, 1), 2.0 * dt);
      this._fbwPrevAlpha = this._spPrevAlpha = this.alpha;
      this._rollInt = 0;
      return;
    }
    const pin = this.pilot.pitch;
    const rin = this.pilot.roll;
    const yin = this.pilot.yaw;
    // Ground mode: on the wheels the fly-by-wire types fly a direct ground law (stick to elevator)
    // until they lift off, so a rotation has its full elevator; the stall protection of the direct
    // law stays off below 100 kt on the wheels.
    const groundMode = this.wow && this.iasKt < 100;
    const fbwGround = this.wow;
    if (groundMode) {
      this._aprotActive = false;
      this._fbwRateF = 0;
    }
    if (fbwGround || !(fbwCfg && fbwCfg.envelopeProtection)) this._rollInt = 0;
    const alpha = this.alpha;
    const alphaStall = this.flapData && this.flapData.alphaStall > 0 ? this._bodyStallAngle(this.flapData) : 0;

    if (!fbwGround && fbwCfg && fbwCfg.envelopeProtection) {
      const r = this.rates;
      // 1. load-factor demand
      let demand = U.clamp(pin >= 0 ? 1 + 1.5 * pin : 1 + 2 * pin, -0.5, 2.5);
      // 2. protection angles
      let aProt = (fbwCfg.alphaProt || 0) * DEG;
      let aMax = (fbwCfg.alphaMax || 0) * DEG;
      if (alphaStall > 0 && aMax > alphaStall - 1.5 * DEG) {
        const d = aMax - (alphaStall - 1.5 * DEG);
        aProt -= d;
        aMax -= d;
      }
      // 3. limits
      if (alpha > aProt) demand = Math.min(demand, U.lerp(2.5, 1, U.clamp01((alpha - aProt) / Math.max(0.001, aMax - aProt))));
      const bankLim = (fbwCfg.bankLimit || 67) * DEG;
      if (Math.abs(this.roll) > bankLim) demand = Math.min(demand, U.lerp(2.5, 1, U.clamp01((Math.abs(this.roll) - bankLim) / (20 * DEG))));
      const mmo = this.ac.perf.mmo || 0.82;
      if (fbwCfg.highSpeedProt && this.mach > mmo - 0.03 && demand > 1) demand = 1 + 0.25 * (demand - 1);
      this._gDemand = demand;
      // 4. pitch-rate target
      let qStar = U.clamp(0.32 * (demand - this.gLoad) - 0.55 * r.q, -0.85, 0.85);
      // 5. alpha protection
      const prev = this._fbwPrevAlpha == null ? alpha : this._fbwPrevAlpha;
      const rate = U.clamp((alpha - prev) / dt, -0.5, 0.5);
      this._fbwPrevAlpha = alpha;
      this._fbwRateF = U.damp(this._fbwRateF, rate, 0.05, dt);
      const predicted = alpha + 0.9 * U.clamp(this._fbwRateF, -0.2, 0.2);
      if (aMax > aProt && aProt > 0) {
        const aCmd = pin >= 0 ? aProt + pin * (aMax - aProt) : aProt + pin * 8 * DEG;
        const qA = U.clamp(1.6 * (aCmd - predicted) - 0.35 * r.q, -0.85, 0.85);
        this._aprotActive = alpha > aProt - 0.5 * DEG;
        if (this._aprotActive) qStar = Math.min(qStar, qA);
      } else this._aprotActive = false;
      // 6. pitch attitude limits
      const maxPitch = (25 + 5 * U.clamp01((this.iasKt - 120) / 80)) * DEG;
      qStar = Math.min(qStar, 0.8 * (maxPitch - this.pitch) - 0.3 * r.q);
      qStar = Math.max(qStar, 0.8 * (-15 * DEG - this.pitch) - 0.3 * r.q);
      // 7. elevator
      const authority = U.clamp(this.qbar / REF_QBAR, 0.06, 4);
      const eCmd = U.clamp(-qStar / Math.max(0.35, authority), -1, 1);
      s.elevator = U.damp(s.elevator, eCmd, 0.16, dt);
      // 8. auto-trim
      // The trim runs towards trim + 0.55 × elevator at a rate proportional to that gap (a
      // proportional integrator: a constant rate would hunt against the wash-out below).
      // Types without automatic pitch trim (Boeing-style) hold the elevator and leave the trim to
      // the pilot.
      if (fbwCfg.pitchTrimAuto !== false) {
        const inhibit = this._aprotActive || this.pitch > 25 * DEG;
        const trimTarget = U.clamp(s.elevatorTrim + 0.55 * s.elevator, -0.9, 0.9);
        if (!(inhibit && trimTarget < s.elevatorTrim)) s.elevatorTrim += (trimTarget - s.elevatorTrim) * Math.min(1, FBW_TRIM_RATE * dt);
        if (!(inhibit && s.elevator <= 0)) s.elevator *= FBW_WASHOUT;
      }
      // 9. alpha-max guard
      const lead = alpha + this._fbwRateF * 1;
      const guard = aMax - 1.5 * DEG;
      if (aMax > 0 && lead > guard) {
        s.elevator = Math.max(s.elevator, U.clamp(22 * (lead - guard), 0, 1));
        s.elevatorTrim = U.moveTowards(s.elevatorTrim, Math.max(s.elevatorTrim, 0), 0.35 * dt);
      }
      // 10. roll
      // feed-forward: the aileron that balances roll damping at the commanded rate
      const rollRate = Math.abs(rin) < 0.02 ? -1.35 * this.roll : 15 * DEG * rin;
      const ff = (-this.aero.ClP / this.aero.ClAileron) * (this.ac.dims.wingspan / Math.max(1, 2 * this.tas)) * rollRate;
      // and an integral of the rate error for what the feed-forward misses (yaw coupling,
      // reduced control power near the stall)
      this._rollInt = U.clamp(this._rollInt + (rollRate - r.p) * dt, -0.3, 0.3);
      s.aileron = U.damp(s.aileron, U.clamp(ff + 1.15 * (rollRate - r.p) + 0.5 * this._rollInt, -1, 1), 0.09, dt);
      // 11. rudder with turn coordination
      s.rudder = U.damp(s.rudder, U.clamp(yin + 0.55 * U.clamp(-1.4 * r.r + 1.6 * this.beta, -1, 1), -1, 1), 0.12, dt);
      this._spPrevAlpha = alpha;
      return;
    }

    // direct law
    // Column and wheel act through a feel that stiffens with dynamic pressure: the deflection per
    // unit input falls as 1/qbar above the feel reference (and small column inputs are softened),
    // so a given input asks a similar load factor and roll rate across the speed range.
    this._fbwPrevAlpha = alpha;
    const feel = this.qbar > 1 ? REF_QBAR / this.qbar : 1;
    const pitchFeel = U.clamp(DIRECT_PITCH_QBAR / REF_QBAR * feel, 0.1, 1);
    s.elevator = U.damp(s.elevator, -pin * (0.5 + 0.5 * pin * pin) * pitchFeel, 0.09, dt);
    s.aileron = U.damp(s.aileron, rin * U.clamp(feel, 0.1, DIRECT_ROLL_MAX), 0.1, dt);
    const yd = this.ap.yawDamper && !this.wow && this.tas > 25 ? -0.9 * this.rates.r + 1.2 * this.beta : 0;
    s.rudder = U.damp(s.rudder, U.clamp(yin + 0.6 * yd, -1, 1), 0.12, dt);
    this._stallProtection(dt, groundMode, alphaStall);
  };

  FM._setShaker = function (on) {
    if (this.stickShaker === on) return;
    this.stickShaker = on;
    emit("warning:stickShaker", on);
  };

  FM._stallProtection = function (dt, groundMode, alphaStall) {
    const sp = this.ac.systems && this.ac.systems.stallProtection;
    const alpha = this.alpha;
    const prev = this._spPrevAlpha == null ? alpha : this._spPrevAlpha;
    this._spPrevAlpha = alpha;
    if (!sp) return;
    if (groundMode || !(alphaStall > 0)) {
      this._spRateF = 0;
      this._setShaker(false);
      return;
    }
    const s = this.surfaces;
    const rate = U.clamp((alpha - prev) / dt, -0.5, 0.5);
    this._spRateF = U.damp(this._spRateF, rate, 0.05, dt);
    const predicted = alpha + 0.9 * U.clamp(this._spRateF, -0.2, 0.2);
    const shakerA = alphaStall - (sp.shakerMarginDeg || 0) * DEG;
    const limitA = alphaStall - (sp.limitMarginDeg || 0) * DEG;
    if (!this.stickShaker && predicted > shakerA) this._setShaker(true);
    else if (this.stickShaker && predicted < shakerA - 0.5 * DEG) this._setShaker(false);
    const fa = predicted > shakerA ? U.clamp01((predicted - shakerA) / Math.max(1e-6, limitA - shakerA)) : 0;
    const fg = U.clamp01((this.gLoad - 2.1) / 0.4);
    const ft = U.clamp01((this.pitchDeg - 25) / 5);
    const f = Math.max(fa, fg, ft);
    if (f > 0) s.elevator = Math.max(s.elevator, U.lerp(-1, 0.05, f));
    if (predicted > limitA) {
      s.elevator = Math.max(s.elevator, U.clamp(24 * (predicted - limitA) + 0.08, 0, 0.9));
      if (s.elevatorTrim < 0) s.elevatorTrim = Math.min(0, s.elevatorTrim + 0.3 * dt);
    }
  };

  // ------------------------------------------------------------------ configuration motion
  FM._configStep = function (dt) {
    const out = this.sys && this.sys.out;
    // 5. gear
    const gearRate = out && out.gearHyd === false ? 0 : 1 / 12;
    const g0 = this.gearPos;
    this.gearPos = U.moveTowards(this.gearPos, this.gearCmd, gearRate * dt);
    if (g0 >= 0.98 && this.gearPos < 0.98) emit("fm:gearInTransit", { direction: "up" });
    if (g0 <= 0.02 && this.gearPos > 0.02) emit("fm:gearInTransit", { direction: "down" });
    // 6. flaps and slats
    const flapRate = out && out.flapHyd === false ? 0 : 1 / 25;
    this.flapPos = U.moveTowards(this.flapPos, this.flapCmd, flapRate * dt);
    const slatTarget = this._flapConfig(this.flapCmd).slat;
    this.slatPos = U.moveTowards(this.slatPos, slatTarget, flapRate * 1.35 * dt);
    this.flapsMoving = Math.abs(this.flapPos - this.flapCmd) > 0.002;
    // 7. spoilers
    const target = this.groundSpoilers ? 1 : this.spoilerCmd;
    this.spoilerPos = U.moveTowards(this.spoilerPos, target, (this.groundSpoilers ? 1.6 : 0.85) * dt);
  };

  // ------------------------------------------------------------------ aerodynamics
  // Lift curve with a rounded knee and post-stall loss, for both signs of alpha.
  function liftCurve(aero, alpha, aStall) {
    const CLa = aero.CLalpha;
    const CL0 = aero.CL0;
    if (!(aStall > 0)) return CL0 + CLa * alpha;
    if (alpha >= 0) {
      const knee = 0.76 * aStall;
      if (alpha <= knee) return CL0 + CLa * alpha;
      const clPlus = CL0 + CLa * aStall;
      if (alpha <= aStall) {
        const lin = CL0 + CLa * knee;
        return U.lerp(lin, clPlus, U.smoothstep((alpha - knee) / (0.24 * aStall)));
      }
      return clPlus * (1 - 0.42 * U.smoothstep(Math.min(1, (alpha - aStall) / 0.21)));
    }
    const negStall = -0.82 * aStall;
    const knee = 0.76 * negStall;
    if (alpha >= knee) return CL0 + CLa * alpha;
    const clMinus = CL0 - 0.82 * CLa * aStall;
    if (alpha >= negStall) {
      const lin = CL0 + CLa * knee;
      return U.lerp(lin, clMinus, U.smoothstep((alpha - knee) / (0.24 * negStall)));
    }
    return clMinus * (1 - 0.42 * U.smoothstep(Math.min(1, (negStall - alpha) / 0.21)));
  }

  // Ground-effect factor: (16h)^2 / (1 + (16h)^2) with h the height in spans; smallest at the ground,
  // about 1 at 1.2 spans and exactly 1 above.
  function groundEffect(agl, span) {
    if (!(agl > -1 && agl < 1.2 * span)) return 1;
    const h = Math.max(0, agl) / span;
    const x = 16 * h;
    return (x * x) / (1 + x * x);
  }

  FM._aerodynamics = function (dt) {
    const aero = this.aero;
    const dims = this.ac.dims;
    const S = dims.wingArea;
    const span = dims.wingspan;
    const cbar = S / span;
    const q = this.q;

    // 1. velocities
    const vb = this.velBody;
    const vw = rotInto(q.w, q.x, q.y, q.z, vb.x, vb.y, vb.z, this.velWorld);
    const wv = this.windVec;
    const rel = rotInto(q.w, -q.x, -q.y, -q.z, vw.x - wv.x, vw.y - wv.y, vw.z - wv.z, this._tmpA);
    this.gs = Math.sqrt(vw.x * vw.x + vw.z * vw.z) / KT;

    // 2. angles
    const V = Math.sqrt(rel.x * rel.x + rel.y * rel.y + rel.z * rel.z);
    let alpha;
    let beta;
    if (V < 0.5) {
      alpha = this.pitch;
      beta = 0;
    } else {
      const u = rel.x >= 0 && rel.x < 0.5 ? 0.5 : rel.x;
      alpha = Math.atan2(rel.z, u);
      beta = Math.asin(U.clamp(rel.y / V, -1, 1));
    }
    if (!fin(alpha) || !fin(beta)) this._nonFinite("aerodynamics", "alpha/beta");
    if (!fin(alpha)) alpha = 0;
    if (!fin(beta)) beta = 0;
    this.alpha = alpha;
    this.beta = beta;
    this.alphaDeg = alpha * RAD;
    this.betaDeg = beta * RAD;

    // 3. speeds
    this.tas = V;
    this.tasKt = V / KT;
    this.mach = V / this.soundSpeed;
    this.qbar = 0.5 * this.rho * V * V;
    this.ias = A.casFromTas(V, this.pressure, this.rho);
    if (!fin(this.ias)) this.ias = 0;
    this.iasKt = this.ias / KT;
    const prevA = this._aeroPrevAlpha == null ? alpha : this._aeroPrevAlpha;
    this._aeroPrevAlpha = alpha;
    this.alphaDot = U.damp(this.alphaDot, U.clamp((alpha - prevA) / dt, -3, 3), 0.05, dt);

    // 4. configuration and heights
    const fd = this._flapConfig(this.flapPos);
    this.flapData = fd;
    const aStall = fd.alphaStall * DEG;
    const aw = alpha + this.aero.wingIncidence; // the wing's angle of attack
    const ground = this.groundHeightAt(this.pos.x, this.pos.z);
    this.agl = this.pos.y - ground;
    this.aglFt = this.agl / C.FT;
    this.raFt = Math.max(0, (this.agl - this.getReferenceHeight()) / C.FT);

    // 5. ground effect
    const gef = groundEffect(this.agl, span);
    this.groundEffectFactor = gef;

    // 6. lift coefficient
    let CL = liftCurve(aero, aw, aStall) + fd.cl;
    const M = this.mach;
    if (M > aero.machCrit) CL *= 1 + 0.16 * U.clamp01((M - aero.machCrit) / 0.14);
    CL *= 1 + 0.055 * (1 - gef);
    CL *= 1 - 0.42 * this.spoilerPos;

    // 7. drag
    const e = U.lerp(aero.oswaldClean, aero.oswaldFlap, this.flapPos);
    const CDi = (CL * CL * gef) / (Math.PI * aero.AR * e);
    const CD0 = aero.CD0Clean + fd.cd + 0.55 * aero.CD0Slat * fd.slat + aero.CD0Gear * this.gearPos
      + aero.CD0Spoiler * this.spoilerPos + 0.0016 * Math.abs(this.surfaces.elevatorTrim);
    const CDbeta = 0.9 * Math.abs(beta);
    let CDsep = 0;
    if (aStall > 0 && Math.abs(aw) > 0.9 * aStall) {
      const s = U.clamp01((Math.abs(aw) - 0.9 * aStall) / (0.35 * aStall));
      CDsep = 0.09 * s * s * (1 + Math.abs(CL));
    }
    let CDw = 0;
    if (M > aero.machCrit) {
      const mmo = this.ac.perf.mmo || 0.82;
      const x = (M - aero.machCrit) / Math.max(0.045, mmo - aero.machCrit);
      CDw = Math.min(aero.machDragRise * x * x, 0.032);
    }
    let CD = CDi + CD0 + CDbeta + CDsep + CDw;
    if (!fin(CD) || !fin(CL)) this._nonFinite("aerodynamics", "CL/CD");
    if (!fin(CD)) CD = 0.1;
    if (!fin(CL)) CL = 0;
    this.CL = CL;
    this.CD = CD;

    // 8. side force
    const s = this.surfaces;
    const CY = aero.CYbeta * beta + 0.6 * aero.CYRudder * s.rudder;

    // 9. forces
    const qS = this.qbar * S;
    const L = qS * CL;
    const D = qS * CD;
    const Y = qS * CY;
    this.liftN = fin(L) ? L : 0;
    this.dragN = fin(D) ? D : 0;
    const ca = Math.cos(alpha);
    const sa = Math.sin(alpha);
    const cb = Math.cos(beta);
    const sb = Math.sin(beta);
    const fx = -D * ca * cb + L * sa;
    const fy = -D * sb + Y;
    const fz = -D * sa * cb - L * ca;
    this._F.x += fx;
    this._F.y += fy;
    this._F.z += fz;
    this._aeroFz = fz;

    // 10. moments
    const r = this.rates;
    const b2v = span / Math.max(1, 2 * V);
    const c2v = cbar / Math.max(1, 2 * V);
    const de = s.elevator + s.elevatorTrim;
    const kc = aStall > 0 && Math.abs(aw) > 0.9 * aStall
      ? U.lerp(1, 0.55, U.clamp01((Math.abs(aw) - 0.9 * aStall) / (0.3 * aStall))) : 1;
    const km = M > 0.78 ? U.lerp(1, 0.72, U.clamp01((M - 0.78) / 0.12)) : 1;
    const Cm = aero.Cm0 + aero.CmAlpha * alpha + aero.CmElevator * de * kc * km + aero.CmFlap * this.flapPos
      + aero.CmGear * this.gearPos + aero.CmQ * r.q * c2v + aero.CmAlphaDot * this.alphaDot * c2v;
    const Cl = aero.ClBeta * beta + aero.ClAileron * s.aileron * kc + aero.ClRudder * s.rudder
      + aero.ClP * r.p * b2v + aero.ClR * r.r * b2v;
    let Cn = aero.CnBeta * beta + aero.CnRudder * s.rudder * kc + aero.CnAileron * s.aileron
      + aero.CnR * r.r * b2v + aero.CnP * r.p * b2v;

    // 11. windmilling engines: drag, and a yaw towards the dead engine
    const ex = dims.enginePos ? Math.abs(dims.enginePos.x) : 0;
    const nac = dims.engineNacelleDia || 2;
    for (const eng of this.engines) {
      if (eng.fuelOn && eng.state !== "off") continue;
      const W = this.qbar * nac * 2.2 * 0.42;
      this._F.x -= 0.55 * W;
      Cn += (eng.side * W * ex) / (qS * span + 1);
    }

    // 12.
    this._M.x += qS * span * Cl;
    this._M.y += qS * cbar * Cm;
    this._M.z += qS * span * Cn;
  };

  FM._thrust = function (dt) {
    const dims = this.ac.dims;
    const arm = fin(dims.thrustArmZ) ? dims.thrustArmZ : 1.2;
    const ex = dims.enginePos ? Math.abs(dims.enginePos.x) : 0;
    const athr = !!(this.ap && this.ap.athr) && fin(this.apCmd.athrThrottle);
    const hasFuel = this.fuelKg > 0;
    let total = 0;
    let flow = 0;
    for (let i = 0; i < this.engines.length; i++) {
      const e = this.engines[i];
      const lever = athr ? U.clamp01(this.apCmd.athrThrottle) : this.throttle[i];
      const revTarget = e.reverserArmed && this._prevOnGround && lever < Engine.REV_LEVER_STOW ? 1 : 0;
      e.reverserPos = U.moveTowards(e.reverserPos, revTarget, 0.55 * dt);
      const wasState = e.state;
      e.update(dt, lever, this.ambientT, this.mach, fin(this.sigma) ? this.sigma : 1, this.tas, hasFuel);
      if (e.starved) {
        e.starved = false;
        this._note(wasState === "starting" ? "发动机 " + (i + 1) + " 起动失败: 无燃油" : "发动机 " + (i + 1) + " 燃油耗尽熄火");
      }
      const T = e.thrust;
      this._F.x += T;
      this._M.y += arm * T;
      this._M.z += -(e.side * ex) * T;
      total += T;
      flow += e.fuelFlow;
    }
    this.totalThrust = total;
    this.fuelFlowTotal = flow;
  };

  FM._turbulenceForces = function () {
    if (!(this.turbulence > 0.01 && this.tas > 20)) return;
    const v3 = FS.Noise.value3;
    const t = this.time;
    const seed = this.seed;
    const dims = this.ac.dims;
    const amp = this.turbulence * U.clamp(this.qbar / 3000, 0.05, 1);
    const nz = 2 * v3(0.7 * t, 0, 0, seed) - 1;
    const nx = 2 * v3(0, 0.9 * t, 3.1, seed) - 1;
    const ny = 2 * v3(7.3, 2.2, 1.1 * t, seed) - 1;
    const Gt = this.qbar * dims.wingArea * amp;
    this._F.x += 0.02 * Gt * nx;
    this._F.y += 0.055 * Gt * nz;
    this._F.z += 0.03 * Gt * ny;
    this._M.x += Gt * dims.wingspan * 0.0016 * nx;
    this._M.y += Gt * (dims.wingArea / dims.wingspan) * 0.0018 * nz;
    this._M.z += Gt * dims.wingspan * 0.0011 * ny;
  };

  // ------------------------------------------------------------------ ground contact
  // Autobrake: the braking level that holds the selector's deceleration, feed-forward from the
  // braking the tyres give per unit level plus an integral on the measured deceleration. Reverse
  // thrust and drag count towards the target, so the autobrake stays on with the reversers.
  FM._autoBrakeLevel = function (dt, prevOnGround, muEff) {
    const gsMs = this.gs * KT;
    const prev = this._abPrevGs == null ? gsMs : this._abPrevGs;
    this._abPrevGs = gsMs;
    this._abDecel = U.damp(this._abDecel, (prev - gsMs) / dt, 0.15, dt);
    const target = hasOwn(AUTOBRAKE_DECEL, this.autoBrake) ? AUTOBRAKE_DECEL[this.autoBrake] : 0;
    if (!(target > 0) || !prevOnGround || !(this.tas > 2.5)) {
      this._abInt = 0;
      return 0;
    }
    this._abInt = U.clamp(this._abInt + 0.3 * (target - this._abDecel) * dt, -0.6, 0.6);
    return U.clamp01(target / (muEff * 0.9 * G) + this._abInt);
  };

  FM._groundContact = function (dt) {
    this._groundFz = 0;
    const lc = this._legContact;
    const prevOnGround = this._prevOnGround;
    if (this.gearPos < 0.85 || !this.gear.length) {
      this.onGround = false;
      this.wow = false;
      lc.nose = lc.mainL = lc.mainR = false;
      this.gearCompression = U.damp(this.gearCompression, 0, 0.2, dt);
      this.gearCompM = null;
      this.contactForce = 0;
      this.wheelSpin *= 0.999;
      this.steerAngle = U.damp(this.steerAngle, 0, 0.18, dt);
      this.groundSpoilers = false;
      this._prevOnGround = false;
      return;
    }
    const q = this.q;
    // horizontal wheel axes from the body x and y axes in world frame (rotation-matrix columns)
    const R0 = 1 - 2 * (q.y * q.y + q.z * q.z);
    const R1 = 2 * (q.x * q.y - q.w * q.z);
    const R6 = 2 * (q.x * q.z - q.w * q.y);
    const R7 = 2 * (q.y * q.z + q.w * q.x);
    const gw = this.gw;
    const W = gw * G;
    const r = this.rates;
    const omegaW = rotInto(q.w, q.x, q.y, q.z, r.p, r.q, r.r, this._tmpB);
    const vw = this.velWorld;

    // Shared by every leg: the wheel axes on the ground plane (step 4) and the braking level
    // (step 6: pedals or parking brake, or the autobrake's level for its deceleration).
    let fX = R0;
    let fZ = R6;
    let fl = Math.sqrt(fX * fX + fZ * fZ) || 1;
    fX /= fl;
    fZ /= fl;
    let sX = R1;
    let sZ = R7;
    fl = Math.sqrt(sX * sX + sZ * sZ) || 1;
    sX /= fl;
    sZ /= fl;
    let level = this.parkingBrake ? 1 : this.brakeCmd;
    const revDeployed = this.reverserActive();
    const mu = BRAKE_MU * (this.runwayWet ? 0.72 : 1);
    level = Math.max(level, this._autoBrakeLevel(dt, prevOnGround, mu * ANTISKID_EFF));
    const stickK = 0.5 / dt; // grip: cancel half the contact point's slip each step

    // 1. steering
    let steerCmd = 0;
    if (prevOnGround) {
      const factor = U.clamp01(1 - this.gs / 60);
      const maxA = (72 * factor + 5) * DEG;
      steerCmd = U.clamp(this.surfaces.rudder * maxA, -72 * DEG, 72 * DEG);
    }
    this.steerAngle = U.damp(this.steerAngle, steerCmd, 0.18, dt);

    // 2-8. each leg
    let totalN = 0;
    let maxComp = 0;
    let any = false;
    const comp = this.gearCompM || {};
    let fwX = 0;
    let fwY = 0;
    let fwZ = 0;
    let antiSkid = false;
    for (const leg of this.gear) {
      // 2. contact: the wheel hub against the ground under it
      const hbx = leg.x;
      const hby = leg.y;
      const hbz = leg.z + leg.strutLen;
      const off = rotInto(q.w, q.x, q.y, q.z, hbx, hby, hbz, this._tmpC);
      const hx = this.pos.x + off.x;
      const hz = this.pos.z + off.z;
      const gap = this.pos.y + off.y - leg.wheelR - this.groundHeightAt(hx, hz);
      if (gap > 0.02) {
        lc[leg.name] = false;
        comp[leg.name] = 0;
        leg._brakePower = 0;
        leg._creepF = leg._creepS = 0;
        continue;
      }
      lc[leg.name] = true;
      any = true;
      const c = U.clamp(-gap, 0, leg.travel);
      comp[leg.name] = c;
      if (c > maxComp) maxComp = c;
      // 3. spring and damper
      const k = (W * leg.share) / (0.35 * leg.travel);
      const mg = gw * Math.max(0.08, leg.share);
      const d = 2 * leg.zeta * Math.sqrt(k * mg);
      const cvx = vw.x + (omegaW.y * off.z - omegaW.z * off.y);
      const cvy = vw.y + (omegaW.z * off.x - omegaW.x * off.z);
      const cvz = vw.z + (omegaW.x * off.y - omegaW.y * off.x);
      // the damper works both ways (an oleo also damps its rebound); N never pulls
      const N = U.clamp(k * c - d * cvy, 0, 1.6 * W);
      totalN += N;
      // 4. wheel axes (the steerable leg turned by the steering angle)
      let ax = fX;
      let az = fZ;
      let bx = sX;
      let bz = sZ;
      if (leg.steer && this.steerAngle) {
        const cs = Math.cos(this.steerAngle);
        const sn = Math.sin(this.steerAngle);
        ax = fX * cs + sX * sn;
        az = fZ * cs + sZ * sn;
        bx = sX * cs - fX * sn;
        bz = sZ * cs - fZ * sn;
      }
      const vf = cvx * ax + cvz * az;
      const vs = cvx * bx + cvz * bz;
      // Near rest the tyre grips: a stiff spring-damper on the contact point's creep (static
      // friction), up to the friction limit, blended in below STICK_SPEED.
      const avf = Math.abs(vf);
      const grip = U.clamp01(1 - Math.sqrt(vf * vf + vs * vs) / STICK_SPEED);
      if (grip > 0) {
        leg._creepF += vf * dt;
        leg._creepS += vs * dt;
      } else leg._creepF = leg._creepS = 0;
      // 5. side force: tyre cornering, turning into grip as the contact point comes to rest
      const sideLim = 0.72 * N;
      const sideGrip = -mg * (stickK * vs + STICK_SPRING * leg._creepS);
      if (Math.abs(sideGrip) > sideLim) leg._creepS *= 0.9; // sliding: the grip point follows
      const side = U.clamp(U.lerp(-vs * 0.42 * N * 2.2, sideGrip, grip), -sideLim, sideLim);
      // 7. brakes: friction up to the braked limit, holding a wheel at rest; rolling resistance
      // limited so it never reverses the wheel
      const legMu = leg.brakeShare > 0 ? mu * ANTISKID_EFF : mu * 0.18;
      const sgn = vf > 0 ? 1 : vf < 0 ? -1 : 0;
      const brakeLim = legMu * N * level;
      let brake = 0;
      if (brakeLim > 0) {
        const hold = -mg * (stickK * vf + STICK_SPRING * leg._creepF);
        if (Math.abs(hold) > brakeLim) leg._creepF *= 0.9;
        brake = U.clamp(U.lerp(-sgn * brakeLim, hold, grip), -brakeLim, brakeLim);
      } else leg._creepF = 0;
      const roll = -sgn * Math.min(0.02 * N, avf * mg * 3) * (brakeLim > 0 ? 1 - grip : 1);
      if (level > 0.35 && avf > 0.5 && avf < 48 * KT && leg.brakeShare > 0) antiSkid = true;
      // 8. force and moment
      const along = brake + roll;
      const fwx = ax * along + bx * side;
      const fwz = az * along + bz * side;
      fwX += fwx;
      fwY += N;
      fwZ += fwz;
      const Fb = rotInto(q.w, -q.x, -q.y, -q.z, fwx, N, fwz, this._tmpD);
      this._M.x += hby * Fb.z - hbz * Fb.y;
      this._M.y += hbz * Fb.x - hbx * Fb.z;
      this._M.z += hbx * Fb.y - hby * Fb.x;
      leg._brakePower = Math.abs(brake) * avf;
    }
    const Fgb = rotInto(q.w, -q.x, -q.y, -q.z, fwX, fwY, fwZ, this._tmpD);
    this._F.x += Fgb.x;
    this._F.y += Fgb.y;
    this._F.z += Fgb.z;
    this._groundFz = Fgb.z;

    // 9. after the legs
    if (antiSkid) this.antiSkidActive = true;
    else if (this.brakeCmd < 0.05 && this.autoBrake === "OFF" && !this.parkingBrake) this.antiSkidActive = false;
    this.contactForce = totalN;
    this.onGround = any;
    this.wow = any && totalN > 0.25 * W;
    const main = this._mainLeg;
    this.gearCompression = U.damp(this.gearCompression, maxComp / Math.max(0.01, main.strutLen * 0.16 * 1.6), 0.12, dt);
    this.gearCompM = any ? comp : null;
    if (any) this.wheelSpin = (this.gs * KT) / Math.max(0.1, main.wheelR);
    else this.wheelSpin *= 0.999;

    // 10. ground spoilers
    let leversIdle = true;
    for (let i = 0; i < this.throttle.length; i++) if (this.throttle[i] > 0.22) leversIdle = false;
    this.groundSpoilers = any && this._landingMark && this.gs > 40 && (leversIdle || revDeployed);
    this._prevOnGround = any;
  };

  // ------------------------------------------------------------------ step helpers
  FM._derive = function () {
    const e = Q.toEuler(this.q);
    this.pitch = e.pitch;
    this.roll = e.roll;
    this.heading = e.heading;
    this.pitchDeg = e.pitch * RAD;
    this.rollDeg = e.roll * RAD;
    if (FS.Geo && FS.Geo.toLatLon) {
      const ll = FS.Geo.toLatLon(this.pos.x, this.pos.z);
      this.lat = ll.lat;
      this.lon = ll.lon;
    }
    const vw = this.velWorld;
    this.vsMs = vw.y;
    this.vsFpm = vw.y * FPM;
    this.flightPathAngle = this.tas > 5 ? Math.asin(U.clamp(vw.y / this.tas, -1, 1)) * RAD : 0;
    this.track = U.wrap360(Math.atan2(vw.x, -vw.z) * RAD);
    this.drift = U.wrap180(this.track - this.heading);
  };

  FM._burnFuel = function (dt) {
    const burn = Math.min(this.fuelKg, (this.fuelFlowTotal / 3600) * dt);
    if (burn > 0) {
      this.fuelKg -= burn;
      this.fuelUsed += burn;
    }
    if (this.fuelKg <= 0) {
      this.fuelKg = 0;
      let lit = false;
      for (const e of this.engines) {
        if (e.cutFuel()) lit = true;
      }
      if (!this._fuelEmpty && (lit || burn > 0)) {
        this._note("燃油耗尽, 全部发动机停车");
        emit("fm:fuelStarved");
      }
      this._fuelEmpty = true;
    } else this._fuelEmpty = false;
  };

  // Brake heat: 35 % of the braking power goes into the four wheel groups (two per main leg), each a
  // heat sink of 900 J/(kg K) times its share of a brake mass proportional to the take-off weight.
  FM._brakeTemps = function (dt) {
    const amb = this.ambientT;
    const sinkKg = Math.max(40, 0.0035 * this.ac.mass.mtow) / 4;
    const bt = this.brakeTemp;
    for (let i = 0; i < 4; i++) {
      const leg = this.gear[i < 2 ? 1 : 2];
      const power = this.onGround && leg && leg._brakePower ? leg._brakePower / 2 : 0;
      let t = bt[i] + (0.35 * power * dt) / (900 * sinkKg);
      t -= (t - amb) * 0.012 * dt;
      bt[i] = U.clamp(t, Math.min(amb, 780), 780);
    }
  };

  FM._warnings = function () {
    const w = this.warnings;
    const fd = this.flapData;
    const aStall = fd.alphaStall * DEG;
    const stall = this.alpha + this.aero.wingIncidence > 0.94 * aStall && this.tas > 8;
    if (stall !== w.stall) {
      w.stall = stall;
      emit("warning:stall", stall);
    }
    this.stallMarginDeg = (this._bodyStallAngle(fd) - this.alpha) * RAD;
    const perf = this.ac.perf;
    this.vfeExceedKt = fd.vfe > 900 ? 0 : Math.max(0, this.iasKt - fd.vfe);
    this.overspeedMargin = perf.vmo - this.iasKt;
    const over = this.iasKt > perf.vmo || this.vfeExceedKt > 0;
    if (over !== w.overspeed) {
      w.overspeed = over;
      emit("warning:overspeed", over);
    }
    w.machOverspeed = this.mach > perf.mmo;
    w.configWarning = this.onGround && this.totalThrust > 0.18 * this.gw * G && this.flapPos < 0.1;
    const low = this.fuelKg < 0.06 * this.fuelCapacity;
    if (low && !w.lowFuel) emit("warning:lowFuel", true);
    w.lowFuel = low;
    let fire = false;
    for (const e of this.engines) if (e.fireWarning) fire = true;
    w.masterWarning = w.stall || w.overspeed || fire || w.pullUp;
    w.masterCaution = w.lowFuel || w.configWarning;
  };

  // ------------------------------------------------------------------ queries
  FM.getVSpeeds = function (options) {
    const o = options || {};
    const flapPos = fin(o.flapPos) ? o.flapPos : this.flapPos;
    const fd = FS.Aero.flapAt(this.ac, flapPos);
    const aero = this.aero;
    const CLmax = aero.CL0 + aero.CLalpha * fd.alphaStall * DEG + fd.cl;
    const vs = Math.sqrt((2 * this.gw * G) / (C.RHO0 * this.ac.dims.wingArea * Math.max(0.3, CLmax))) / KT;
    const vr = 1.1 * vs;
    const vref = vs * (this.ac.perf.vAppFactor || 1.23);
    return {
      Vs: vs,
      VS0: vs,
      Vr: vr,
      V1: Math.min(0.94 * vr, 1.05 * vs),
      V2: Math.max(1.1 * vs + 8, 1.15 * vs),
      Vref: vref,
      Vapp: vref + 5 + 0.5 * U.clamp(0.25 * this.windSpeed, 0, 15),
      Vf30: 1.3 * vs,
      Vf15: 1.45 * vs,
      Vf5: 1.62 * vs,
      Vfe: fd.vfe,
      weight: this.gw,
      flapName: fd.name,
    };
  };

  FM.estimateCruiseFuelFlow = function (altFt, mach, massKg) {
    const atm = A.isa((fin(altFt) ? altFt : 0) * C.FT);
    const M = fin(mach) ? mach : this.ac.perf.cruiseMach;
    const V = M * atm.a;
    const S = this.ac.dims.wingArea;
    const qbar = 0.5 * atm.rho * V * V;
    const m = fin(massKg) ? massKg : this.gw;
    const CL = (m * G) / Math.max(1, qbar * S);
    const CD = this.aero.CD0Clean + (CL * CL) / (Math.PI * this.aero.AR * this.aero.oswaldClean);
    const D = qbar * S * CD;
    const eng = this.ac.engines;
    return D * U.lerp(eng.tsfcSL, eng.tsfcCruise, M / 0.85);
  };

  FM.getState = function () {
    const s = this;
    const engines = s.engines.map((e) => ({
      n1: e.n1, n2: e.n2, egt: e.egt, thrust: e.thrust, fuelFlow: e.fuelFlow, state: e.state,
      reverser: e.reverserPos, vibration: e.vibration, oilTemp: e.oilTemp, oilPressure: e.oilPressure,
      fire: e.fireWarning, side: e.side,
    }));
    const w = s.warnings;
    const st = {
      typeKey: s.typeKey, time: s.time, lat: s.lat, lon: s.lon, pos: s.pos, velWorld: s.velWorld, velBody: s.velBody,
      quaternion: s.q, pitch: s.pitch, roll: s.roll, heading: s.heading, pitchDeg: s.pitchDeg, rollDeg: s.rollDeg,
      track: s.track, drift: s.drift, alpha: s.alpha, alphaDeg: s.alphaDeg, beta: s.beta, betaDeg: s.betaDeg,
      mach: s.mach, iasKt: s.iasKt, tasKt: s.tasKt, gsKt: s.gs, altFt: s.altFt, altM: s.altM, aglFt: s.aglFt,
      raFt: s.raFt, agl: s.agl, vsFpm: s.vsFpm, flightPathAngle: s.flightPathAngle, gLoad: s.gLoad,
      CL: s.CL, CD: s.CD, liftN: s.liftN, dragN: s.dragN, qbar: s.qbar,
      engines, throttle: s.throttle.slice(), totalThrust: s.totalThrust, fuelFlowTotal: s.fuelFlowTotal,
      fuelKg: s.fuelKg, fuelCapacity: s.fuelCapacity, fuelUsed: s.fuelUsed, gw: s.gw, zfw: s.zfw,
      cgPercent: s.cgPercent, payloadKg: s.payloadKg, gearPos: s.gearPos, flapPos: s.flapPos, slatPos: s.slatPos,
      flapCmd: s.flapCmd, spoilerPos: s.spoilerPos, speedbrake: s.spoilerCmd, flapName: s.flapData.name,
      flapDetent: s.flapDetentIndex, surfaces: s.surfaces, onGround: s.onGround, wow: s.wow, apuAvail: s.apuAvail,
      sys: s.sys && typeof s.sys.snapshot === "function" ? s.sys.snapshot() : null,
      gearCompression: s.gearCompression, brakeTemp: s.brakeTemp.slice(), steering: s.steerAngle,
      wheelSpin: s.wheelSpin, onGroundAny: s.onGround, stallWarning: w.stall, stickShaker: s.stickShaker,
      overspeed: w.overspeed, machOverspeed: w.machOverspeed, configWarning: w.configWarning,
      masterWarning: w.masterWarning, masterCaution: w.masterCaution, stallMarginDeg: s.stallMarginDeg,
      wind: { dir: s.windDir, speed: s.windSpeed, gust: s.gust, turbulence: s.turbulence },
      ambientT: s.ambientT, apuRunning: s.apuRunning, batteryOn: s.batteryOn, apuGenOnline: s.apuGenOnline,
      electricalPower: s.hasElectricalPower(), ap: s.ap, controlLaw: s.controlLaw, groundSpoilers: s.groundSpoilers,
      parkingBrake: s.parkingBrake, pushback: s.pushbackActive, pushbackDone: s.pushbackDone,
      standName: s.standName || null, autoBrake: s.autoBrake, antiSkid: s.antiSkidActive,
      airportIcao: s.airportIcao, runwayIdent: s.runwayIdent, flightTime: s.flightTime, distanceNm: s.distanceNm,
      stallAngleDeg: s._bodyStallAngle(s.flapData) * RAD, groundEffect: s.groundEffectFactor,
      wingFlex: U.clamp01(0.55 * Math.abs(s.gLoad - 1) + 0.25 * (s.iasKt / 460) + 0.2 * s.turbulence),
      brakes: s.brakeCmd,
    };
    if (s.touchdownVS !== undefined) st.touchdownVS = s.touchdownVS;
    return st;
  };

  // ------------------------------------------------------------------ placement
  FM._resetMotion = function () {
    this.velBody.x = this.velBody.y = this.velBody.z = 0;
    this.velWorld.x = this.velWorld.y = this.velWorld.z = 0;
    this.rates.p = this.rates.q = this.rates.r = 0;
    this.alpha = this.beta = this.alphaDeg = this.betaDeg = this.alphaDot = 0;
    this.tas = this.tasKt = this.ias = this.iasKt = this.gs = this.mach = this.qbar = 0;
    this.vsFpm = this.vsMs = this.flightPathAngle = 0;
    this._aeroPrevAlpha = this._fbwPrevAlpha = this._spPrevAlpha = null;
    this._fbwRateF = this._spRateF = 0;
    this._rollInt = 0;
    this._aprotActive = false;
    this.surfaces.elevator = this.surfaces.aileron = this.surfaces.rudder = 0;
  };

  FM._resetClock = function () {
    this.time = 0;
    this.distanceNm = 0;
  };

  FM._setAttitude = function (pitch, roll, headingDeg) {
    this.q = Q.fromEuler(pitch, roll, headingDeg * DEG);
    this.pitch = pitch;
    this.roll = roll;
    this.heading = U.wrap360(headingDeg);
    this.pitchDeg = pitch * RAD;
    this.rollDeg = roll * RAD;
  };

  FM._updateLatLon = function () {
    if (FS.Geo && FS.Geo.toLatLon) {
      const ll = FS.Geo.toLatLon(this.pos.x, this.pos.z);
      this.lat = ll.lat;
      this.lon = ll.lon;
    }
  };

  // Flap configuration at a lever fraction, remembered for the last two fractions asked (the flap
  // position and the command), which rarely change between steps.
  FM._flapConfig = function (pos) {
    const c = this._flapCache;
    if (c.posA === pos) return c.a;
    if (c.posB === pos) return c.b;
    const fd = FS.Aero.flapAt(this.ac, pos);
    c.posB = c.posA;
    c.b = c.a;
    c.posA = pos;
    c.a = fd;
    return fd;
  };

  // Stall angle of a flap configuration in body axes (rad): the wing's stall angle less its incidence.
  FM._bodyStallAngle = function (fd) {
    return fd.alphaStall * DEG - this.aero.wingIncidence;
  };

  // The wing's angle of attack that gives a lift coefficient.
  FM._alphaForCL = function (CLneed, aStall, flapCl) {
    let lo = -0.2;
    let hi = aStall;
    for (let i = 0; i < 40; i++) {
      const mid = 0.5 * (lo + hi);
      if (liftCurve(this.aero, mid, aStall) + flapCl < CLneed) lo = mid;
      else hi = mid;
    }
    return 0.5 * (lo + hi);
  };

  FM.setState = function (s) {
    const rec = s || {};
    this._resetClock();
    if (fin(rec.lat) && fin(rec.lon) && FS.Geo) {
      const p = FS.Geo.toWorld(rec.lat, rec.lon);
      this.pos.x = p.x;
      this.pos.z = p.z;
      this.lat = rec.lat;
      this.lon = rec.lon;
    }
    let altFt = rec.altFt;
    if (!fin(altFt)) {
      if (rec.altFt !== undefined || !rec.onGround) FS.Log.warn("setState 收到无效高度 (" + rec.altFt + "), 已按 0 处理");
      altFt = 0;
    }
    if (rec.onGround) {
      this.pos.y = this.groundHeightAt(this.pos.x, this.pos.z) + this.getReferenceHeight();
    } else this.pos.y = altFt * C.FT;
    const hdg = fin(rec.heading) ? rec.heading : fin(rec.headingDeg) ? rec.headingDeg : this.heading;
    this._setAttitude((fin(rec.pitchDeg) ? rec.pitchDeg : 0) * DEG, (fin(rec.rollDeg) ? rec.rollDeg : 0) * DEG, hdg);
    if (fin(rec.flapPos)) {
      this.flapPos = U.clamp01(rec.flapPos);
      this.flapCmd = this.flapPos;
      this.slatPos = FS.Aero.flapAt(this.ac, this.flapPos).slat;
    } else if (!fin(this.flapCmd)) {
      this.flapPos = this.flapCmd = 0;
    }
    const gearDown = rec.gearDown === false ? false : rec.gearDown === undefined && rec.onGround === false ? false : true;
    this.gearCmd = gearDown ? 1 : 0;
    this.gearPos = gearDown ? 1 : 0;
    this._resetMotion();
    this.onGround = !!rec.onGround;
    this._prevOnGround = this.onGround;
    this._prevContact = this.onGround;
    this._prevMainContact = this.onGround;
    this._hardLandingThisContact = false;
    this.wow = this.onGround;
    this._airData();
    this.flapData = FS.Aero.flapAt(this.ac, this.flapPos);
    this._updateLatLon();
    const iasMs = (fin(rec.iasKt) ? rec.iasKt : 0) * KT;
    if (iasMs > 1) {
      const V = A.tasFromCas(iasMs, this.pressure, this.rho);
      const qbar = 0.5 * this.rho * V * V;
      const CLneed = (this.gw * G * Math.cos(this.pitch)) / Math.max(1, qbar * this.ac.dims.wingArea);
      const aStall = this.flapData.alphaStall * DEG;
      const a = this._alphaForCL(CLneed, aStall, this.flapData.cl) - this.aero.wingIncidence;
      this.velBody.x = V * Math.cos(a);
      this.velBody.z = V * Math.sin(a);
      this.alpha = a;
      this.alphaDeg = a * RAD;
      this.tas = V;
      this.tasKt = V / KT;
      this.ias = iasMs;
      this.iasKt = iasMs / KT;
      this.qbar = qbar;
      this.mach = V / this.soundSpeed;
      const vw = Q.rotate(this.q, this.velBody);
      this.velWorld.x = vw.x;
      this.velWorld.y = vw.y;
      this.velWorld.z = vw.z;
      this.gs = Math.sqrt(vw.x * vw.x + vw.z * vw.z) / KT;
      this.surfaces.elevator = 0;
      this.trimForLevel();
    }
    this.altM = this.pos.y;
    this.altFt = this.pos.y / C.FT;
    const ground = this.groundHeightAt(this.pos.x, this.pos.z);
    this.agl = this.pos.y - ground;
    this.aglFt = this.agl / C.FT;
    this.raFt = Math.max(0, (this.agl - this.getReferenceHeight()) / C.FT);
  };

  // The trim that balances the pitching moment: aerodynamic terms, the engines' thrust moment at
  // their present N1, and the elevator's effectiveness at the Mach number.
  FM.trimForLevel = function () {
    const a = this.aero;
    const dims = this.ac.dims;
    const qSc = this.qbar * dims.wingArea * (dims.wingArea / dims.wingspan);
    let thrust = 0;
    for (const e of this.engines) if (e.state === "running") thrust += Engine.thrustAt(e.cfg, e.n1, this.sigma, this.mach);
    const cmThrust = qSc > 1 ? ((fin(dims.thrustArmZ) ? dims.thrustArmZ : 1.2) * thrust) / qSc : 0;
    const km = this.mach > 0.78 ? U.lerp(1, 0.72, U.clamp01((this.mach - 0.78) / 0.12)) : 1;
    const t = -(a.Cm0 + a.CmAlpha * this.alpha + a.CmFlap * this.flapPos + a.CmGear * this.gearPos + cmThrust) / (a.CmElevator * km);
    this.surfaces.elevatorTrim = U.clamp(fin(t) ? t : 0, -0.55, 0.55);
    return this.surfaces.elevatorTrim;
  };

  FM.levelAttitude = function (headingDeg) {
    const hdg = fin(headingDeg) ? headingDeg : this.heading;
    this._setAttitude(this.alpha, 0, hdg);
    this.rates.p = this.rates.q = this.rates.r = 0;
    const v = this.velBody;
    const V = Math.sqrt(v.x * v.x + v.z * v.z);
    v.x = V * Math.cos(this.alpha);
    v.y = 0;
    v.z = V * Math.sin(this.alpha);
    const vw = Q.rotate(this.q, v);
    this.velWorld.x = vw.x;
    this.velWorld.y = vw.y;
    this.velWorld.z = vw.z;
    this.trimForLevel();
  };

  FM._atRest = function () {
    this._resetMotion();
    this.gearCmd = 1;
    this.gearPos = 1;
    this.onGround = true;
    this.wow = true;
    this._prevOnGround = true;
    this._prevContact = true;
    this._prevMainContact = true;
    this._landingMark = false;
    this.groundSpoilers = false;
    this.batteryOn = true;
    this.apuGenOnline = false;
    for (let i = 0; i < this.genOnline.length; i++) this.genOnline[i] = false;
    this.gearCompression = this.getStaticCompression() / Math.max(0.01, this._mainLeg.strutLen * 0.16 * 1.6);
  };

  function airports() {
    return FS.Airports || null;
  }

  FM.placeOnRunway = function (icao, ident, options) {
    const o = options || {};
    const AP = airports();
    const geo = AP && AP.runwayWorldGeometry ? AP.runwayWorldGeometry(icao, ident) : null;
    if (!geo) throw new Error("找不到跑道 " + icao + "/" + ident);
    this._resetClock();
    const frac = fin(o.startFrac) ? o.startFrac : 0.03;
    const h = geo.hdgTrue * DEG;
    const d = frac * geo.lengthM;
    this.pos.x = geo.threshold.x + Math.sin(h) * d;
    this.pos.z = geo.threshold.z - Math.cos(h) * d;
    let gh = this._rawGroundHeight(this.pos.x, this.pos.z);
    if (!fin(gh) || Math.abs(gh - geo.elevM) > 80) gh = geo.elevM;
    this.pos.y = gh + this.getReferenceHeight();
    this._setAttitude(0, 0, geo.hdgTrue);
    this._atRest();
    this.flapPos = this.flapCmd = fin(o.flapPos) ? U.clamp01(o.flapPos) : 0;
    this.slatPos = FS.Aero.flapAt(this.ac, this.flapPos).slat;
    this.flapData = FS.Aero.flapAt(this.ac, this.flapPos);
    this.parkingBrake = o.parkingBrake !== false;
    this.airportIcao = geo.airport && geo.airport.icao ? geo.airport.icao : String(icao).trim().toUpperCase();
    this.runwayIdent = geo.runway && geo.runway.ident ? geo.runway.ident : String(ident);
    this._runway = geo;
    this._airData();
    this._updateLatLon();
    this.agl = this.pos.y - gh;
    this.aglFt = this.agl / C.FT;
    this.raFt = 0;
    return geo;
  };

  // Pavement and building tests against the airport scene, when the scene library and scene exist.
  FM._chooseStand = function (stands, icao) {
    const sim = FS.sim;
    const THREE = (sim && sim.THREE) || (typeof window !== "undefined" ? window.THREE : null);
    const groups = sim && sim.airport3dGroups;
    if (!THREE || !THREE.Raycaster || !Array.isArray(groups)) return { stand: stands[0], pavement: null };
    const group = groups.find((g) => g && g.userData && g.userData.airport &&
      String(g.userData.airport.icao || g.userData.airport).toUpperCase() === String(icao).toUpperCase());
    if (!group) return { stand: stands[0], pavement: null };
    const pave = [];
    const build = [];
    const visible = [];
    group.traverse((o) => {
      if (!o.isMesh) return;
      const n = o.name || "";
      if (n.startsWith("osm:apron") || n.startsWith("osm:taxi")) pave.push(o);
      else if (/^osm:(terminal|build|roof|metal)/.test(n)) build.push(o);
    });
    // shown meshes only (a hidden parent hides its children); the aircraft's own model is not
    // part of the airport group
    group.traverseVisible((o) => {
      if (o.isMesh) visible.push(o);
    });
    group.updateMatrixWorld(true);
    const ray = new THREE.Raycaster();
    const down = new THREE.Vector3(0, -1, 0);
    const firstHit = (x, z, meshes) => {
      ray.set(new THREE.Vector3(x, 5000, z), down);
      const hits = ray.intersectObjects(meshes, false);
      return hits.length ? hits[0] : null;
    };
    let firstUsable = null;
    for (const st of stands) {
      const h = (st.hdg || 0) * DEG;
      const fx = Math.sin(h);
      const fz = -Math.cos(h);
      const pts = [[st.x, st.z], [st.x + 15 * fx, st.z + 15 * fz], [st.x - 15 * fx, st.z - 15 * fz]];
      let usable = true;
      let centreH = null;
      for (let i = 0; i < pts.length; i++) {
        const hit = firstHit(pts[i][0], pts[i][1], pave);
        if (!hit || hit.point.y < this.groundHeightAt(pts[i][0], pts[i][1]) - 0.01) {
          usable = false;
          break;
        }
        if (i === 0) centreH = hit.point.y;
      }
      if (!usable) continue;
      if (!firstUsable) firstUsable = { stand: st, pavement: centreH };
      const top = firstHit(st.x, st.z, visible);
      let clear = !!top && pave.indexOf(top.object) >= 0;
      if (clear) {
        const v = new THREE.Vector3();
        outer: for (const b of build) {
          const pos = b.geometry && b.geometry.attributes && b.geometry.attributes.position;
          if (!pos) continue;
          for (let i = 0; i < pos.count; i += 2) {
            v.fromBufferAttribute(pos, i).applyMatrix4(b.matrixWorld);
            const dx = v.x - st.x;
            const dz = v.z - st.z;
            const ahead = dx * fx + dz * fz;
            const lateral = Math.abs(dx * -fz + dz * fx);
            if (ahead >= 5 && ahead <= 250 && lateral <= 35) {
              clear = false;
              break outer;
            }
          }
        }
      }
      if (clear) return { stand: st, pavement: centreH };
    }
    return firstUsable || { stand: stands[0], pavement: null };
  };

  FM.placeAtStand = function (icao, options) {
    const o = options || {};
    const idx = fin(o.index) ? Math.max(0, Math.floor(o.index)) : 0;
    const A3 = FS.Airport3D;
    let stands = null;
    try {
      stands = A3 && A3.parkingStands ? A3.parkingStands(icao, Object.assign({}, o, { index: idx })) : null;
    } catch (e) {
      stands = null;
    }
    if (!Array.isArray(stands) || !stands.length) throw new Error("找不到停机位 " + icao);
    const pick = idx === 0 ? this._chooseStand(stands, icao) : { stand: stands[Math.min(idx, stands.length - 1)], pavement: null };
    const st = pick.stand;
    this._resetClock();
    this.pos.x = st.x;
    this.pos.z = st.z;
    const apt = airports() && airports().byIcao ? airports().byIcao(icao) : null;
    const elev = apt && fin(apt.elevFt) ? apt.elevFt * C.FT : 0;
    let gh = this._rawGroundHeight(st.x, st.z);
    if (!fin(gh) || Math.abs(gh - elev) > 80) gh = elev;
    this.standOnPavement = pick.pavement != null;
    if (pick.pavement != null && Math.abs(pick.pavement - gh) <= 3) gh = Math.max(gh, pick.pavement);
    this.pos.y = gh + this.getReferenceHeight();
    this._setAttitude(0, 0, st.hdg || 0);
    this._atRest();
    this.flapPos = this.flapCmd = fin(o.flapPos) ? U.clamp01(o.flapPos) : 0;
    this.slatPos = FS.Aero.flapAt(this.ac, this.flapPos).slat;
    this.flapData = FS.Aero.flapAt(this.ac, this.flapPos);
    this.parkingBrake = o.parkingBrake !== false;
    this.standName = st.name != null ? String(st.name) : null;
    this.airportIcao = apt ? apt.icao : String(icao).trim().toUpperCase();
    this.runwayIdent = o.runwayIdent != null ? String(o.runwayIdent) : null;
    this.pushbackActive = false;
    this.pushbackTravelled = 0;
    this.pushbackDone = false;
    this.batteryOn = o.batteryOn !== false;
    this._airData();
    this._updateLatLon();
    this.agl = this.pos.y - gh;
    this.aglFt = this.agl / C.FT;
    this.raFt = 0;
    return st;
  };

  FM.placeInAir = function (lat, lon, altFt, headingDeg, iasKt, options) {
    const o = options || {};
    this.setState({
      lat, lon, altFt, heading: headingDeg, iasKt, gearDown: false, onGround: false,
      flapPos: fin(o.flapPos) ? o.flapPos : 0,
    });
  };

  FM._detentIndexOf = function (name, fallback) {
    const list = this.ac.flaps;
    for (let i = 0; i < list.length; i++) if (list[i].name === name) return i;
    return fallback;
  };

  FM._allEnginesRunning = function (n1, egt) {
    for (const e of this.engines) e.setRunning(n1, egt);
  };

  FM.setupForTakeoff = function (icao, ident, options) {
    const o = options || {};
    const cap = this.fuelCapacity;
    this.setFuel(fin(o.fuelKg) ? o.fuelKg : 0.35 * cap);
    this.setPayload(fin(o.payloadKg) ? o.payloadKg : 0.7 * this.ac.mass.maxPayload);
    const list = this.ac.flaps;
    const idx = this._detentIndexOf(this.ac.perf.takeoffFlap, Math.max(1, Math.floor(list.length / 3)));
    const geo = this.placeOnRunway(icao, ident, { startFrac: 0.02, flapPos: list[idx].pos, parkingBrake: false });
    this.setFlapDetent(idx);
    this.flapPos = this.flapCmd;
    this.slatPos = list[idx].slat;
    this.flapData = FS.Aero.flapAt(this.ac, this.flapPos);
    this.gearCmd = this.gearPos = 1;
    this.parkingBrake = false;
    for (const e of this.engines) {
      e.state = "off";
      e.commandStart(true);
      e.setRunning(this.ac.engines.n1Idle, this.ac.engines.egtIdle);
    }
    this.setThrottle("all", 0.06);
    this.autoBrake = "OFF";
    return geo;
  };

  FM.setupForCruise = function (lat, lon, altFt, headingDeg, mach) {
    this.setFuel(0.6 * this.fuelCapacity);
    this.setPayload(0.75 * this.ac.mass.maxPayload);
    const M = fin(mach) ? mach : this.ac.perf.cruiseMach;
    const atm = A.isa((fin(altFt) ? altFt : 0) * C.FT);
    const ias = A.casFromTas(M * atm.a, atm.p, atm.rho) / KT;
    this.placeInAir(lat, lon, altFt, headingDeg, ias, { flapPos: 0 });
    this.flapDetentIndex = 0;
    this._allEnginesRunning(82, 620);
    this.gearCmd = this.gearPos = 0;
    this.parkingBrake = false;
    this.autoBrake = "OFF";
    this.setThrottle("all", 0.78);
    this.levelAttitude(headingDeg);
  };

  FM.setupForApproach = function (icao, ident, distNm) {
    const AP = airports();
    const ils = AP && AP.ilsWorld ? AP.ilsWorld(icao, ident) : null;
    if (!ils) throw new Error("该跑道没有 ILS: " + icao + "/" + ident);
    const dNm = fin(distNm) ? distNm : 10;
    const d = dNm * C.NM;
    const c = ils.course * DEG;
    const x = ils.threshold.x - d * Math.sin(c);
    const z = ils.threshold.z + d * Math.cos(c);
    const gs = (fin(ils.gsAngle) ? ils.gsAngle : 3) * DEG;
    const altFt = FS.ilsThresholdElevFt(ils) + FS.Units.mToFt(d) * Math.tan(gs) + 30;
    this.setFuel(0.15 * this.fuelCapacity);
    this.setPayload(0.6 * this.ac.mass.maxPayload);
    const list = this.ac.flaps;
    const idx = this._detentIndexOf(this.ac.perf.approachFlap, list.length - 1);
    const vs = this.getVSpeeds({ flapPos: list[idx].pos });
    const ll = FS.Geo.toLatLon(x, z);
    this._allEnginesRunning(58, 520);
    this.setState({
      lat: ll.lat, lon: ll.lon, altFt, heading: ils.course, iasKt: vs.Vapp + 15, gearDown: false, onGround: false,
      flapPos: list[idx].pos,
    });
    this.pos.x = x;
    this.pos.z = z;
    this.setFlapDetent(idx);
    this.flapPos = this.flapCmd;
    this.slatPos = list[idx].slat;
    this.flapData = FS.Aero.flapAt(this.ac, this.flapPos);
    this.gearCmd = this.gearPos = 1;
    this.parkingBrake = false;
    this.autoBrake = "LO";
    this.setThrottle("all", 0.42);
    const ap = this.ap;
    ap.targetIas = vs.Vapp;
    ap.apprArmed = ap.locArmed = ap.gsArmed = true;
    ap.ilsIcao = icao;
    ap.ilsRwy = ident;
    this.levelAttitude(ils.course);
    const ground = this.groundHeightAt(this.pos.x, this.pos.z);
    this.agl = this.pos.y - ground;
    this.aglFt = this.agl / C.FT;
    this.raFt = Math.max(0, (this.agl - this.getReferenceHeight()) / C.FT);
    return ils;
  };

  FlightModel.liftCurve = liftCurve;
  FlightModel.groundEffect = groundEffect;
  FlightModel.AUTOBRAKE_DECEL = AUTOBRAKE_DECEL;

  // Threshold elevation (ft) of an ILS geometry record.
  function ilsThresholdElevFt(ils) {
    if (!ils) return 0;
    if (fin(ils.thresholdElevFt)) return ils.thresholdElevFt;
    if (ils.runway && fin(ils.runway.elevFt)) return ils.runway.elevFt;
    if (ils.threshold && fin(ils.threshold.elevFt)) return ils.threshold.elevFt;
    return 0;
  }

  FS.FlightModel = FlightModel;
  FS.ilsThresholdElevFt = ilsThresholdElevFt;
  FS.Log.info("flightmodel.js 已加载 — 六自由度飞行模型, 发动机, 电传/直接操纵律, 起落架与地面接触");
})(window.FS);
