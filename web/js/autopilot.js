/* autopilot.js — autopilot, flight director and autothrust (FS.Autopilot) and flight management (FS.FMS).
   Owns the guidance laws that fly the flight model through apCmd, the ILS geometry, the FMA record and the route. */
(function (FS) {
  "use strict";
  const U = FS.Utils;
  const C = FS.CONST;
  const DEG = C.DEG;
  const RAD = C.RAD;
  const FT = C.FT;
  const NM = C.NM;
  const QREF = 0.5 * C.RHO0 * Math.pow(170 * C.KT, 2); // 4684.68 Pa
  // Roll-out steering gains: heading correction per metre off the centre line and per m/s of drift,
  // its limit (deg), rudder per degree of heading error and per deg/s of yaw rate.
  const RO = { kLat: 0.5, kLatRate: 2, maxCorr: 10, kHdg: 0.1, kR: 0.15 };

  const has = U.hasOwn;
  const isFin = Number.isFinite;
  function num(v, d) {
    return isFin(v) ? v : d;
  }
  function emit(ev, payload) {
    if (FS.Bus) FS.Bus.emit(ev, payload);
  }
  function cue(name) {
    try {
      if (FS.Audio && typeof FS.Audio.playCue === "function") FS.Audio.playCue(name);
    } catch (e) {
      FS.Log.warn("autopilot: cue " + name + " failed", e);
    }
  }

  /* ---------------------------------------------------------------- pure laws */

  // Vertical speed (fpm) towards an altitude error (ft), limited to vmax.
  function captureSpeed(errFt, vmax) {
    const a = Math.abs(errFt);
    return U.sign(errFt) * Math.min(6 * a, 60 * Math.sqrt(2 * 1.6 * a), vmax);
  }
  // Flight-path angle (deg) that gives a vertical speed (fpm) at a true airspeed (kt).
  function gammaForVs(vsFpm, tasKt) {
    return Math.asin(U.clamp(FS.Units.fpmToMs(vsFpm) / (Math.max(80, tasKt) * C.KT), -0.42, 0.42)) * RAD;
  }
  // Sink rate (fpm, negative) the flare aims for at a radio height (ft).
  function flareSinkTarget(hFt) {
    return -40 - 710 * Math.pow(U.clamp01(hFt / 55), 1.6);
  }
  // Deviations of a world position (x, y = height m, z) from an ILS geometry record.
  function ilsDeviations(ils, pos) {
    if (!ils || !ils.threshold || !pos) return null;
    const c = num(ils.course, 0) * DEG;
    const dx = pos.x - ils.threshold.x;
    const dz = pos.z - ils.threshold.z;
    const along = dx * Math.sin(c) - dz * Math.cos(c);
    const lateral = dx * Math.cos(c) + dz * Math.sin(c);
    const d = -along;
    const gsAngle = num(ils.gsAngle, 3);
    const thrFt = FS.ilsThresholdElevFt ? FS.ilsThresholdElevFt(ils) : num(ils.thresholdElevFt, 0);
    const expected = thrFt * FT + Math.max(0, d) * Math.tan(gsAngle * DEG);
    const gsDevFt = (pos.y - expected) / FT;
    const width = 210 + 0.0275 * Math.max(0, d);
    return {
      ils: ils,
      course: num(ils.course, 0),
      gsAngleDeg: gsAngle,
      distNm: d / NM,
      alongM: along,
      lateralM: lateral,
      localizerDeviationM: -lateral,
      locWidthM: width,
      locDdm: -lateral / Math.max(1, width),
      glideslopeDeviationFt: gsDevFt,
      gsDdm: -gsDevFt / 55,
      thresholdElevFt: thrFt,
      ident: ils.identStr || ils.ident || "",
      freqMHz: ils.freqMHz,
    };
  }
  // Thrust lever that gives an N1 (%): the engine's own schedule inverted.
  function leverForN1(n1, eng, sigma) {
    return FS.Engine.leverForN1(n1, eng, sigma);
  }
  // Default targets: the heading rounded to a whole degree, the altitude rounded to 100 ft.
  function roundHdg(h) {
    return U.wrap360(Math.round(num(h, 0)));
  }
  function round100(ft) {
    return Math.round(num(ft, 0) / 100) * 100;
  }
  function fmtVs(v) {
    const r = Math.round(v);
    return (r < 0 ? "-" : "+") + U.pad(Math.abs(r), 4);
  }
  function fmtHdg(v) {
    let r = Math.round(U.wrap360(v)) % 360;
    return U.pad(r, 3);
  }

  /* ---------------------------------------------------------------- autopilot */

  function Autopilot(fm, options) {
    const opts = options || {};
    this.fm = fm;
    this.ap = fm.ap;
    this.fms = opts.fms || null;
    this.spdPID = new FS.PID(0.022, 0.0016, 0.004, { iMin: -0.4, iMax: 0.6, outMin: -0.5, outMax: 0.6 });
    this.machPID = new FS.PID(9.5, 0.7, 1.5, { iMin: -0.4, iMax: 0.6, outMin: -0.5, outMax: 0.6 });
    this.landMode = null;
    this.locCaptured = false;
    this.gsCaptured = false;
    this.lastLocDev = 0;
    this.lastGsDev = 0;
    this.altCaptureArmed = false;
    this.throttleCmd = 0;
    this.apEngageTime = 0;
    this.disconnectReason = "";
    this.discWarning = false;
    this.toga = false;
    this.OVERRIDE_HOLD_S = 1;
    this._clock = 0;
    this._protTimer = 0;
    this._overrideTimer = 0;
    this._bankF = null;
    this._bankRate = 0;
    this._pitchTgt = null;
    this._alphaF = null;
    this._spdErrF = 0;
    this._athrF = null;
    this._athrWasOn = false;
    this._pitchInt = 0;
    this._flarePitch = null;
    this._rolloutHdg = null;
    this._fmaSig = "";
    this._ilsKey = "";
    this._ilsGeo = null;
    const a = this.ap;
    if (a) {
      if (!has(a, "rollTargetDeg")) a.rollTargetDeg = 0;
      if (!has(a, "targetFpaDeg")) a.targetFpaDeg = null;
      if (!has(a, "bankLimitDeg")) a.bankLimitDeg = 0;
      if (!has(a, "ilsIcao")) a.ilsIcao = null;
      if (!has(a, "ilsRwy")) a.ilsRwy = null;
      a.lastBankCmd = 0;
      a.lastPitchCmd = 0;
      a.lastGamma = 0;
      a.lastAileron = 0;
      a.lastElevator = 0;
      a.lastPitchErr = 0;
      a.athrTarget = 0;
      a.highSpeedProt = false;
      a.flareThrottleIdle = false;
      a.rolloutRudder = 0;
    }
  }

  Autopilot.captureSpeed = captureSpeed;
  Autopilot.gammaForVs = gammaForVs;
  Autopilot.flareSinkTarget = flareSinkTarget;
  Autopilot.ilsDeviations = ilsDeviations;
  Autopilot.leverForN1 = leverForN1;

  const P = Autopilot.prototype;

  P._fms = function () {
    return this.fms || (this.fm && this.fm.fms) || null;
  };
  P._perf = function () {
    const ac = this.fm.ac || {};
    const perf = ac.perf || {};
    return {
      vmo: num(perf.vmo, 340),
      mmo: num(perf.mmo, 0.86),
      cruiseMach: num(perf.cruiseMach, 0.8),
    };
  };
  P._severeOverspeed = function () {
    const p = this._perf();
    return num(this.fm.iasKt, 0) > p.vmo + 20 || num(this.fm.mach, 0) > p.mmo + 0.035;
  };
  P._stall = function () {
    const w = this.fm.warnings;
    return !!(w && w.stall);
  };
  P._sysOut = function (recompute) {
    const sys = this.fm.sys;
    if (!sys) return null;
    if (recompute && typeof sys._compute === "function") {
      try {
        sys._compute(0);
      } catch (e) {
        FS.Log.warn("autopilot: systems recompute failed", e);
      }
    }
    return sys.out || null;
  };

  // ILS deviations of the selected approach, or null.
  P._getILS = function () {
    const a = this.ap;
    if (!a || !a.ilsIcao || !a.ilsRwy || !FS.Airports || typeof FS.Airports.ilsWorld !== "function") return null;
    const G = FS.Geo;
    // Positions in the frame the aircraft flies in, so an ILS at an airport other than the reference works.
    const key = a.ilsIcao + "|" + a.ilsRwy + "|" + G.refLat + "|" + G.refLon;
    if (key !== this._ilsKey) {
      this._ilsKey = key;
      this._ilsGeo = FS.Airports.ilsWorld(a.ilsIcao, a.ilsRwy, true) || null;
    }
    if (!this._ilsGeo) return null;
    return ilsDeviations(this._ilsGeo, this.fm.pos);
  };

  P._resetFilters = function () {
    this._bankF = null;
    this._bankRate = 0;
    this._alphaF = null;
    this._pitchTgt = null;
    this._pitchInt = 0;
  };

  P.engage = function (which) {
    const a = this.ap;
    const fm = this.fm;
    let reason = null;
    if (this._stall()) reason = "失速";
    else if (this._severeOverspeed()) reason = "严重超速";
    else {
      const out = this._sysOut(true);
      if (out && out.apAvail === false) reason = out.ac ? "IR 未完成对准" : "无交流电";
    }
    if (reason) {
      emit("ap:engageRefused", { reason: reason });
      return false;
    }
    this.silenceDisconnectWarning();
    this._overrideTimer = 0;
    a.engaged = true;
    if (which === 2) a.ap2 = true;
    else a.ap1 = true;
    if (!a.pitchMode) a.pitchMode = "ALT";
    if (!a.rollMode) a.rollMode = "HDG";
    if (a.targetAltFt == null) a.targetAltFt = round100(fm.altFt);
    if (a.targetHdg == null) a.targetHdg = roundHdg(fm.heading);
    this.apEngageTime = this._clock;
    this._resetFilters();
    a.mode = "ENGAGED";
    emit("ap:engaged", { which: which === 2 ? 2 : 1 });
    cue("autopilot_engage");
    return true;
  };

  P.disengage = function (reason) {
    const a = this.ap;
    if (!a.engaged) return;
    const fm = this.fm;
    a.engaged = false;
    a.ap1 = false;
    a.ap2 = false;
    a.mode = "OFF";
    if (a.athr) {
      this._athrWithoutAp();
      if (a.thrustMode === "SPEED" && a.targetIas == null) a.targetIas = Math.round(num(fm.iasKt, 250));
      if (a.thrustMode === "MACH" && a.targetMach == null) a.targetMach = Math.round(num(fm.mach, 0.78) * 100) / 100;
    }
    this.disconnectReason = reason || "人工断开";
    this._resetFilters();
    this._overrideTimer = 0;
    this._protTimer = 0;
    if (fm.apCmd) {
      fm.apCmd.active = false;
      fm.apCmd.elevator = 0;
      fm.apCmd.aileron = 0;
      fm.apCmd.rudder = 0;
    }
    this.discWarning = true;
    emit("ap:disengaged", { reason: this.disconnectReason, athr: !!a.athr });
    cue("ap_disconnect_loop");
  };

  P.silenceDisconnectWarning = function () {
    if (!this.discWarning) return false;
    this.discWarning = false;
    cue("ap_disconnect_stop");
    emit("ap:discWarningSilenced");
    return true;
  };

  P.instinctiveDisconnect = function (reason) {
    if (this.ap.engaged) {
      this.disengage(reason || "人工断开");
      return "disengaged";
    }
    if (this.silenceDisconnectWarning()) return "silenced";
    return "none";
  };

  P.toggle = function () {
    if (this.ap.engaged) {
      this.disengage("人工断开");
      return "disengaged";
    }
    if (this.silenceDisconnectWarning()) return "silenced";
    return this.engage(1) ? "engaged" : "refused";
  };

  P.setTargetAlt = function (ft) {
    const a = this.ap;
    if (!isFin(ft)) return a.targetAltFt;
    a.targetAltFt = U.clamp(Math.round(ft), -2000, 60000);
    this.altCaptureArmed = false;
    emit("ap:targetAlt", { ft: a.targetAltFt });
    return a.targetAltFt;
  };
  P.setTargetHdg = function (deg) {
    if (!isFin(deg)) return this.ap.targetHdg;
    this.ap.targetHdg = U.wrap360(deg);
    return this.ap.targetHdg;
  };
  P.setTargetVs = function (fpm) {
    if (!isFin(fpm)) return this.ap.targetVsFpm;
    this.ap.targetVsFpm = U.clamp(fpm, -6000, 6000);
    return this.ap.targetVsFpm;
  };
  P.setTargetSpeed = function (kt) {
    if (!isFin(kt)) return this.ap.targetIas;
    this.ap.targetIas = U.clamp(kt, 90, 400);
    this.spdPID.reset();
    this.ap.targetMach = null;
    return this.ap.targetIas;
  };
  P.setTargetMach = function (m) {
    if (!isFin(m)) return this.ap.targetMach;
    this.ap.targetMach = U.clamp(m, 0.4, 0.92);
    this.machPID.reset();
    this.ap.targetIas = null;
    return this.ap.targetMach;
  };
  P.setRollMode = function (mode) {
    this.ap.rollMode = mode;
    if (mode !== "NAV") this.ap.navArmed = false;
    emit("ap:mode", { rollMode: mode });
  };
  P.setPitchMode = function (mode) {
    this.ap.pitchMode = mode;
    this._pitchInt = 0;
    this._pitchTgt = null;
    this.altCaptureArmed = false;
    emit("ap:mode", { pitchMode: mode });
  };
  P.setThrustMode = function (mode) {
    this.ap.thrustMode = mode;
    this.ap.athr = mode === "SPEED" || mode === "MACH";
    emit("ap:mode", { thrustMode: mode });
  };
  P.armAppr = function (on) {
    const a = this.ap;
    a.apprArmed = !!on;
    if (on) {
      a.locArmed = true;
      a.gsArmed = true;
      this.locCaptured = false;
      this.gsCaptured = false;
      this.toga = false;
      this.landMode = null;
    }
  };

  P.goAround = function () {
    const a = this.ap;
    const fm = this.fm;
    this.toga = true;
    const flaps = (fm.ac && fm.ac.flaps) || [];
    if (typeof fm.setFlapDetent === "function") fm.setFlapDetent(Math.max(1, Math.floor(flaps.length / 4)));
    if (typeof fm.setGear === "function") fm.setGear(false);
    this._flarePitch = null;
    a.flareThrottleIdle = false;
    this.setPitchMode("TOGA");
    if (a.targetHdg == null) a.targetHdg = roundHdg(fm.heading);
    this.setRollMode("HDG");
    this.setThrustMode("TOGA");
    a.athr = true;
    a.targetAltFt = Math.max(3000, Math.round(num(fm.altFt, 0) / 1000) * 1000 + 3000);
    if (!a.engaged) this.engage(1);
    emit("ap:goAround");
    cue("chime_low");
  };

  P.canAutoLand = function () {
    const ac = this.fm.ac || {};
    return !!(ac.systems && ac.systems.hasAutoLand) && this.locCaptured && this.gsCaptured && num(this.fm.gearPos, 0) > 0.95;
  };

  /* per-frame step */
  P.update = function (dt) {
    if (!(dt > 0)) return;
    const fm = this.fm;
    const a = this.ap;
    this._clock += dt;

    // 1. Flight management first.
    const fms = this._fms();
    if (fms && typeof fms.update === "function") fms.update(dt);

    // 2. Protections.
    if (a.engaged) {
      const stall = this._stall();
      const over = this._severeOverspeed();
      if (stall || over) this._protTimer += dt;
      else this._protTimer = 0;
      const engagedFor = this._clock - this.apEngageTime;
      if (engagedFor > 3) {
        if (stall && this._protTimer > 1.5) this.disengage("失速保护");
        else if (over && this._protTimer > 3) this.disengage("严重超速保护");
      }
    } else this._protTimer = 0;

    // 3. Systems.
    if (a.engaged) {
      const out = this._sysOut(false);
      if (out && out.apAvail === false) this.disengage(out.ac ? "IR 失效" : "交流电失效");
    }

    // 4. Pilot override.
    if (a.engaged) {
      let m = fm.pilotOverrideMag;
      if (!isFin(m)) m = fm.pilotOverride ? 1 : 0;
      if (m > 0.9) this._overrideTimer += 2 * dt;
      else if (m > 0.5) this._overrideTimer += dt;
      else this._overrideTimer = Math.max(0, this._overrideTimer - 2 * dt);
      if (this._overrideTimer >= this.OVERRIDE_HOLD_S - 1e-9) this.disengage("人工超控 (持续推杆)");
    } else this._overrideTimer = 0;

    // 5. Command record.
    const cmd = fm.apCmd || (fm.apCmd = {});
    cmd.active = !!a.engaged;
    cmd.athrActive = !!a.athr;

    const ils = this._getILS();
    if (!a.engaged) {
      // 6. Flight director.
      const bank = this._lateralTarget(dt, ils);
      const pitch = this._verticalTarget(dt, ils);
      fm.fdBars = { rollDeg: bank, pitchDeg: pitch };
      cmd.elevator = 0;
      cmd.aileron = 0;
      cmd.rudder = this._yawDamper();
      this._bankF = null;
      if (a.athr) {
        this._athrWithoutAp();
        this._autothrust(dt);
      } else this._athrWasOn = false;
      this._publish();
      return;
    }

    // 7. Engaged.
    this._coupleThrustMode();
    const bankTgt = this._lateralTarget(dt, ils);
    this._lateralLaw(dt, bankTgt);
    const pitchTgt = this._verticalTarget(dt, ils);
    fm.fdBars = { rollDeg: bankTgt, pitchDeg: pitchTgt };
    this._verticalLaw(dt, pitchTgt);
    this._autothrust(dt);
    if (this.landMode === "ROLLOUT") cmd.rudder = a.rolloutRudder;
    else cmd.rudder = this._yawDamper();
    this._publish();
  };

  P._yawDamper = function () {
    if (!this.ap.yawDamper) return 0;
    const r = num(this.fm.rates && this.fm.rates.r, 0);
    const beta = num(this.fm.beta, 0);
    return U.clamp(-0.85 * r + 1.1 * beta, -0.85, 0.85);
  };

  P._bankMax = function () {
    const lim = num(this.ap.bankLimitDeg, 0);
    return lim > 0 ? Math.min(25, lim) : 25;
  };

  P._captureLoc = function () {
    this.locCaptured = true;
    this.landMode = "LOC";
    this.ap.rollMode = "LOC";
    this.ap.locArmed = false;
    emit("ap:locCaptured");
    cue("chime");
  };

  // Lateral target: bank angle in degrees.
  P._lateralTarget = function (dt, ils) {
    const a = this.ap;
    const fm = this.fm;
    const B = this._bankMax();
    const hdg = num(fm.heading, 0);
    const trk = num(fm.track, hdg);
    const pDeg = num(fm.rates && fm.rates.p, 0) * RAD;
    const hdgTgt = a.targetHdg == null ? hdg : a.targetHdg;
    const holdHdg = () => U.clamp(1.6 * U.wrap180(hdgTgt - hdg), -B, B);

    if (a.apprArmed && !this.locCaptured && ils) {
      this.lastLocDev = U.clamp(ils.locDdm, -2.5, 2.5);
      this.lastGsDev = U.clamp(ils.gsDdm, -2.5, 2.5);
      if (Math.abs(ils.locDdm) < 0.55 && Math.abs(U.wrap180(ils.course - hdg)) < 50 && ils.distNm > -2 && ils.distNm < 26) {
        this._captureLoc();
      }
    }

    if (this.landMode === "ROLLOUT") {
      a.rolloutRudder = this._rolloutRudder(ils);
      return 0;
    }

    const mode = a.rollMode || "HDG";
    if (mode === "HDG" || mode === "TRK") {
      this.locCaptured = false;
      const ref = mode === "TRK" && isFin(fm.track) ? trk : hdg;
      const err = U.wrap180(hdgTgt - ref);
      // The roll-rate damping never takes the command past the bank limit.
      return U.clamp(U.clamp(1.6 * err, -B, B) - 0.85 * pDeg, -B, B);
    }
    if (mode === "NAV" || mode === "LNAV") {
      const fms = this._fms();
      if (!fms) {
        a.rollMode = "HDG";
        return holdHdg();
      }
      const wp = fms.getActiveWaypoint();
      const ls = fms._legStart;
      if (ls && wp && !fms.directTo && Math.hypot(wp.x - ls.x, wp.z - ls.z) > 500) {
        const legCourse = bearingXZ(ls, wp);
        const xteNm = num(fms.crossTrackM, 0) / NM;
        const cmdTrk = legCourse - U.clamp(18 * xteNm, -30, 30);
        return U.clamp(1.8 * U.wrap180(cmdTrk - trk), -B, B);
      }
      return U.clamp(1.8 * U.wrap180(num(fms.desiredTrack, trk) - trk), -B, B);
    }
    if (mode === "LOC") {
      if (!ils) return 0;
      const dev = U.clamp(ils.locDdm, -1.6, 1.6);
      this.lastLocDev = dev;
      const intercept = ils.course + U.clamp(22 * dev, -25, 25);
      const bank = U.clamp(1.6 * U.wrap180(intercept - trk), -B, B);
      if (!this.locCaptured && Math.abs(dev) < 0.55 && Math.abs(U.wrap180(ils.course - hdg)) < 40 && ils.distNm < 22) {
        this._captureLoc();
      }
      return bank;
    }
    if (mode === "ROLL") return U.clamp(num(a.rollTargetDeg, 0), -B, B);
    if (mode === "TOGA") return 0;
    return holdHdg();
  };

  // Roll-out steering: rudder and nose wheel towards the localizer course and the centre line
  // (the heading at touchdown only when no localizer is available).
  P._rolloutRudder = function (ils) {
    const fm = this.fm;
    const hdg = num(fm.heading, 0);
    const rDeg = num(fm.rates && fm.rates.r, 0) * RAD;
    let hdgCmd = this._rolloutHdg == null ? hdg : this._rolloutHdg;
    if (ils) {
      const trk = num(fm.track, hdg);
      const gsMs = num(fm.gs, 0) * C.KT;
      // Offset right of course (m) and its rate (m/s) become a heading correction towards the line.
      const latRate = gsMs > 1 ? gsMs * Math.sin(U.wrap180(trk - ils.course) * DEG) : 0;
      hdgCmd = ils.course - U.clamp(RO.kLat * ils.lateralM + RO.kLatRate * latRate, -RO.maxCorr, RO.maxCorr);
    }
    const err = U.wrap180(hdgCmd - hdg);
    return U.clamp(RO.kHdg * err - RO.kR * rDeg, -1, 1);
  };

  P._lateralLaw = function (dt, bankTgt) {
    const a = this.ap;
    const fm = this.fm;
    const roll = num(fm.rollDeg, num(fm.roll, 0) * RAD);
    let cmd = this.landMode === "ROLLOUT" ? 0 : U.clamp(bankTgt, -25, 25);
    if (this._bankF == null) {
      this._bankF = roll;
      this._bankRate = 0;
    }
    const want = U.clamp(0.8 * (cmd - this._bankF), -4, 4);
    this._bankRate = U.moveTowards(this._bankRate, want, 2.5 * dt);
    this._bankF += this._bankRate * dt;
    const rateCmd = U.clamp(0.6 * U.wrap180(this._bankF - roll) + this._bankRate, -5, 5) * DEG;
    const p = num(fm.rates && fm.rates.p, 0);
    const ail = U.clamp(1.9 * (rateCmd - p), -1, 1);
    fm.apCmd.aileron = ail;
    a.lastBankCmd = this._bankF;
    a.lastAileron = ail;
  };

  // Engaged-only coupling of thrust modes to the vertical modes (climb thrust / idle in level change).
  P._coupleThrustMode = function () {
    const a = this.ap;
    const pm = a.pitchMode;
    const tm = a.thrustMode;
    if (tm === "TOGA" || tm === "RETARD") return;
    if (pm === "FLCH" || pm === "SPD") {
      const tgt = a.targetAltFt;
      if (tgt != null) {
        const want = tgt >= num(this.fm.altFt, 0) ? "THR CLB" : "THR IDLE";
        if (tm !== want) a.thrustMode = want;
      }
    } else if (tm === "THR CLB" || tm === "THR IDLE") {
      a.thrustMode = this._speedThrustMode();
    }
  };
  P._speedThrustMode = function () {
    return this.ap.targetMach != null ? "MACH" : "SPEED";
  };
  // Autothrust without the autopilot holds speed or Mach (TOGA stays).
  P._athrWithoutAp = function () {
    const tm = this.ap.thrustMode;
    if (tm !== "SPEED" && tm !== "MACH" && tm !== "TOGA") this.ap.thrustMode = this._speedThrustMode();
  };

  P._speedError = function () {
    const a = this.ap;
    const fm = this.fm;
    if (a.targetMach != null) return (a.targetMach - num(fm.mach, 0)) * 600;
    if (a.targetIas != null) return a.targetIas - num(fm.iasKt, 0);
    return null;
  };

  // Vertical target: pitch attitude in degrees.
  P._verticalTarget = function (dt, ils) {
    const a = this.ap;
    const fm = this.fm;
    const h = num(fm.raFt, num(fm.aglFt, 1000));
    const vs = num(fm.vsFpm, 0);
    const tas = num(fm.tasKt, 250);
    const pitch = num(fm.pitchDeg, num(fm.pitch, 0) * RAD);
    const alphaDeg = num(fm.alphaDeg, num(fm.alpha, 0) * RAD);
    const qDeg = num(fm.rates && fm.rates.q, 0) * RAD;
    const alt = num(fm.altFt, 0);
    const perf = this._perf();
    let pm = a.pitchMode || "ALT";

    // 1. Glide-slope capture.
    if (this.locCaptured && !this.gsCaptured && a.apprArmed && ils && pm !== "GS" && pm !== "TOGA") {
      this.lastGsDev = U.clamp(ils.gsDdm, -2.5, 2.5);
      const dev = ils.glideslopeDeviationFt;
      if (dev > -40 && dev < 80 && ils.distNm > 0.4 && ils.distNm < 24) {
        this.gsCaptured = true;
        this.landMode = "GS";
        a.gsArmed = false;
        a.pitchMode = pm = "GS";
        this._pitchInt = 0;
        if (!a.athr) {
          a.thrustMode = "SPEED";
          a.athr = true;
        }
        if (a.targetIas == null) {
          // The approach is flown on a speed: Vapp replaces a Mach target.
          const vs0 = typeof fm.getVSpeeds === "function" ? fm.getVSpeeds() : null;
          a.targetIas = Math.round(num(vs0 && vs0.Vapp, num(fm.iasKt, 140)));
          a.targetMach = null;
          if (a.thrustMode === "MACH") a.thrustMode = "SPEED";
        }
        emit("ap:gsCaptured");
        cue("chime");
      }
    }

    const approach = pm !== "TOGA" && !this.toga;
    // 2. Flare.
    if (approach && (this.landMode === "FLARE" || (this.gsCaptured && this.landMode !== "ROLLOUT" && !fm.onGround && h < 55 && vs < -60))) {
      if (this.landMode !== "FLARE") {
        this.landMode = "FLARE";
        this._flarePitch = pitch;
        emit("ap:flare");
      }
      if (fm.onGround || fm.wow) {
        this._enterRollout();
      } else {
        const tgtVs = flareSinkTarget(h);
        this._flarePitch += U.clamp(0.011 * (tgtVs - vs), -2.2, 2.2) * dt;
        this._flarePitch = U.clamp(this._flarePitch, -14, 9);
        a.flareThrottleIdle = true;
        a.lastPitchCmd = this._flarePitch;
        this._pitchTgt = this._flarePitch;
        return this._flarePitch;
      }
    }
    // 3. Roll-out.
    if (approach && (this.landMode === "ROLLOUT" || (this.gsCaptured && fm.onGround))) {
      if (this.landMode !== "ROLLOUT") this._enterRollout();
      a.lastPitchCmd = 0;
      this._pitchTgt = 0;
      return 0;
    }

    // Altitude capture from V/S, FPA and level change when the capture law would climb slower
    // (VNAV levels off by its own profile).
    if (a.targetAltFt != null && (pm === "VS" || pm === "FPA" || pm === "FLCH" || pm === "SPD")) {
      const e = a.targetAltFt - alt;
      const toward = e * vs > 0;
      const window = Math.max(60, (vs * vs) / (3600 * 3.2) + Math.abs(vs) / 60 * 0.5);
      if (toward && Math.abs(e) < window) {
        this.setPitchMode("ALT SEL");
        this._coupleThrustMode();
        pm = "ALT SEL";
      }
    }

    // 4. Flight-path angle.
    let g;
    const spdErrNow = this._speedError();
    switch (pm) {
      case "ALT":
      case "ALT HOLD": {
        if (a.targetAltFt == null) a.targetAltFt = round100(alt);
        const e = a.targetAltFt - alt;
        g = gammaForVs(captureSpeed(e, 2600), tas);
        break;
      }
      case "ALT SEL": {
        if (a.targetAltFt == null) a.targetAltFt = round100(alt);
        if (a.targetIas == null && a.targetMach == null) {
          if (alt < 10000) a.targetIas = 250;
          else a.targetMach = perf.cruiseMach;
        }
        const e = a.targetAltFt - alt;
        if (Math.abs(e) < 40) {
          a.pitchMode = pm = "ALT";
          g = gammaForVs(-0.5 * vs, tas);
        } else {
          g = gammaForVs(captureSpeed(e, e > 0 ? 2600 : 3200), tas);
        }
        break;
      }
      case "VS": {
        const t = num(a.targetVsFpm, 0);
        g = gammaForVs(t, tas) + U.clamp(0.0016 * (t - vs), -2.5, 2.5);
        break;
      }
      case "FPA":
        g = num(a.targetFpaDeg, 0);
        break;
      case "FLCH":
      case "SPD":
        g = -U.clamp(0.14 * (spdErrNow == null ? 0 : spdErrNow), -6.5, 6.5);
        break;
      case "VNAV":
        g = this._vnav(alt, vs, tas);
        break;
      case "GS":
        if (!ils) g = gammaForVs(-0.6 * vs, tas);
        else {
          const ddm = U.clamp(ils.gsDdm, -1.6, 1.6);
          this.lastGsDev = ddm;
          g = -ils.gsAngleDeg + U.clamp(3.2 * ddm - 0.3 * qDeg, -4.5, 4.5);
        }
        break;
      case "TOGA":
        g = 12;
        break;
      default:
        g = gammaForVs(-0.8 * vs, tas);
    }

    // 5. Speed protection.
    const spdErr = spdErrNow;
    if (spdErr != null && pm !== "FLCH" && pm !== "SPD" && pm !== "GS") {
      this._spdErrF += (spdErr - this._spdErrF) * U.clamp01(dt / 3);
      const e = this._spdErrF;
      const altMode = pm === "ALT" || pm === "ALT HOLD" || pm === "ALT SEL";
      if (g > 0 && e > 6) {
        const k = altMode ? U.clamp01((e - 15) / 30) : U.clamp01((e - 6) / 30);
        g = g * (1 - k) - (altMode ? 1.5 : 3) * k;
      } else if (g < 0 && e < -12) {
        const k = U.clamp01((-e - 12) / 30);
        g = g * (1 - k) + 2.5 * k;
      }
    } else if (spdErr != null) this._spdErrF = spdErr;

    // 6. High-speed protection.
    const m = Math.min(perf.vmo - num(fm.iasKt, 0), 600 * (perf.mmo - num(fm.mach, 0)));
    if (m < 10 && pm !== "GS" && this.landMode !== "FLARE" && !fm.onGround) {
      const floor = m >= 0 ? U.lerp(0, Math.min(0, g), m / 10) : U.lerp(0.5, 3, U.clamp01(-m / 15));
      g = Math.max(g, floor);
      a.highSpeedProt = m < 0;
    } else a.highSpeedProt = false;

    // 7. Pitch target.
    const gsOrFlare = pm === "GS" || this.landMode === "FLARE";
    const curGamma = pitch - alphaDeg;
    if (this._alphaF == null) this._alphaF = alphaDeg;
    this._alphaF += (alphaDeg - this._alphaF) * U.clamp01(dt / (gsOrFlare ? 2 : 6));
    let tgt = g + this._alphaF + (gsOrFlare ? 0.8 : 0.5) * U.clamp(g - curGamma, -4, 4);
    tgt = U.clamp(tgt, -12, 22);
    if (this._pitchTgt == null) this._pitchTgt = pitch;
    const rate = (gsOrFlare ? 3 : 4.5) * dt;
    tgt = U.clamp(tgt, this._pitchTgt - rate, this._pitchTgt + rate);
    this._pitchTgt = tgt;
    a.lastPitchCmd = tgt;
    a.lastGamma = g;
    return tgt;
  };

  P._enterRollout = function () {
    this.landMode = "ROLLOUT";
    this._rolloutHdg = num(this.fm.heading, 0);
    this.ap.flareThrottleIdle = true;
  };

  P._vnav = function (alt, vs, tas) {
    const a = this.ap;
    const fms = this._fms();
    const hasRoute = fms && fms.route && fms.route.length > 0;
    let tgt = a.targetAltFt;
    if (hasRoute) {
      if (tgt == null) tgt = fms.cruiseAltFt != null ? fms.cruiseAltFt : 35000;
    } else if (tgt == null) return gammaForVs(-0.55 * vs, tas);
    const e = tgt - alt;
    if (e < -150) return U.clamp(0.0016 * e, -3.2, 0);
    if (e > 150) return U.clamp(0.0008 * e, 0, 3);
    return hasRoute ? gammaForVs(-0.55 * vs, tas) : gammaForVs(captureSpeed(e, 2600), tas);
  };

  P._verticalLaw = function (dt, pitchTgt) {
    const a = this.ap;
    const fm = this.fm;
    const pitch = num(fm.pitchDeg, num(fm.pitch, 0) * RAD);
    const err = U.wrap180(pitchTgt - pitch);
    const qbar = num(fm.qbar, QREF);
    const auth = U.clamp(QREF / Math.max(150, qbar), 0.5, 3);
    if (fm.onGround && num(fm.iasKt, 0) < 30) this._pitchInt = 0;
    else {
      this._pitchInt += 0.022 * err * dt;
      if (Math.abs(err) > 25) this._pitchInt *= 0.98;
      this._pitchInt = U.clamp(this._pitchInt, -0.9, 0.9);
    }
    const qCmd = U.clamp(0.28 * err, -0.145, 0.145);
    const q = num(fm.rates && fm.rates.q, 0);
    const elev = U.clamp(-1.55 * (qCmd - q) * auth - this._pitchInt, -1, 1);
    fm.apCmd.elevator = elev;
    a.lastElevator = elev;
    a.lastPitchErr = err;
    if (Math.abs(q) < 0.12 && fm.surfaces) {
      const t = num(fm.surfaces.elevatorTrim, 0) + elev * U.clamp(0.1 * dt, 0, 0.05);
      fm.surfaces.elevatorTrim = U.clamp(t, -1, 1);
    }
  };

  // Feed-forward lever for the thrust that balances drag and the climb component of weight.
  P._feedForward = function () {
    const fm = this.fm;
    const eng = (fm.ac && fm.ac.engines) || {};
    const n = Math.max(1, num(eng.count, (fm.engines && fm.engines.length) || 2));
    const pitch = num(fm.pitch, 0);
    const alpha = num(fm.alpha, 0);
    const W = num(fm.gw, 0) * C.G0;
    const req = num(fm.dragN, 0) + W * Math.sin(pitch - alpha);
    const share = Math.max(0, req / n);
    const base = num(eng.maxThrust, 100000) * Math.pow(Math.max(0.02, num(fm.sigma, 1)), 0.95) *
      Math.max(0.22, 1 - 0.4 * Math.sqrt(Math.max(0, num(fm.mach, 0))));
    if (base < 1) return 0;
    return U.clamp01(Math.pow(Math.max(0, (share / base - 0.03) / 0.97), 1 / 1.45));
  };

  P._leverForError = function (e, pid, dt) {
    const ff = this._feedForward();
    const gain = e < 0 ? 0.02 : 0.016;
    return U.clamp01(ff + U.clamp(gain * e, -0.42, 0.42) + 0.22 * pid.update(e, dt));
  };

  P._autothrust = function (dt) {
    const a = this.ap;
    const fm = this.fm;
    const perf = this._perf();
    const eng = (fm.ac && fm.ac.engines) || {};
    const tm = a.thrustMode || "SPEED";
    const landing = this.landMode === "FLARE" || this.landMode === "ROLLOUT";
    const curLever = num(fm.throttle && fm.throttle[0], this.throttleCmd);
    if (!this._athrWasOn) {
      // Take the levers over where they are, without a thrust step.
      this.throttleCmd = U.clamp01(curLever);
      this._athrF = null;
      this.spdPID.reset();
      this.machPID.reset();
    }
    this._athrWasOn = true;
    let target;
    if (tm === "SPEED") {
      const t = Math.min(a.targetIas != null ? a.targetIas : num(fm.iasKt, 250), perf.vmo - 6);
      target = this._leverForError(t - num(fm.iasKt, 0), this.spdPID, dt);
    } else if (tm === "MACH") {
      const t = Math.min(a.targetMach != null ? a.targetMach : num(fm.mach, 0.78), perf.mmo - 0.01);
      target = this._leverForError(600 * (t - num(fm.mach, 0)), this.machPID, dt);
    } else if (tm === "THR CLB") target = leverForN1(92, eng, fm.sigma);
    else if (tm === "THR IDLE" || tm === "RETARD") target = 0;
    else if (tm === "TOGA") target = 1;
    else target = this.throttleCmd;
    if (landing) target = 0;
    target = U.clamp01(target);
    if ((tm === "SPEED" || tm === "MACH") && !landing) {
      if (this._athrF == null) this._athrF = this.throttleCmd;
      this._athrF += (target - this._athrF) * U.clamp01(dt / 2.5);
      this.throttleCmd = U.moveTowards(this.throttleCmd, this._athrF, 0.12 * dt);
    } else {
      this._athrF = null;
      this.throttleCmd = U.moveTowards(this.throttleCmd, target, 0.55 * dt);
    }
    a.athr = true;
    fm.apCmd.athrActive = true;
    fm.apCmd.athrThrottle = this.throttleCmd;
    a.athrTarget = target;
  };

  P._publish = function () {
    const a = this.ap;
    if (a.engaged && a.pitchMode === "ALT SEL" && a.targetAltFt != null) {
      const e = Math.abs(a.targetAltFt - num(this.fm.altFt, 0));
      if (e < 60 && !this.altCaptureArmed) {
        this.altCaptureArmed = true;
        emit("ap:altCapture");
      }
      if (e < 25) a.pitchMode = "ALT";
    }
    const sig = [a.engaged, a.rollMode, a.pitchMode, a.thrustMode, this.locCaptured, this.gsCaptured, this.landMode].join("|");
    if (sig !== this._fmaSig) {
      this._fmaSig = sig;
      emit("ap:fmaChanged", this.getFMA());
    }
  };

  P.getFMA = function () {
    const a = this.ap;
    const r = {
      thrust: "---", thrustArmed: "", thrustColor: "auto",
      roll: "---", rollArmed: "", rollColor: "green",
      pitch: "ALT", pitchArmed: "", pitchColor: "green",
      ap1: !!a.ap1, ap2: !!a.ap2, athr: !!a.athr, fd: !!(a.fd1 || a.fd2), engaged: !!a.engaged,
      armed: a.apprArmed ? "APPR" : a.navArmed ? "NAV" : "",
    };
    if (a.athr || a.engaged) {
      const tm = a.thrustMode;
      if (tm === "SPEED" || tm === "MACH" || tm === "THR CLB" || tm === "THR IDLE" || tm === "TOGA") {
        r.thrust = tm;
        r.thrustColor = "green";
      } else if (tm === "RETARD") {
        r.thrust = "RETARD";
        r.thrustColor = "amber";
      } else if (a.athr) {
        r.thrust = "SPEED";
        r.thrustColor = "green";
      }
    }
    let pitchSet = false;
    if (this.landMode === "ROLLOUT") {
      r.roll = "ROLLOUT";
      r.pitch = "ROLLOUT";
      pitchSet = true;
    } else if (this.gsCaptured || this.landMode === "GS" || this.landMode === "FLARE") {
      r.roll = this.locCaptured ? "LOC" : "---";
      r.pitch = this.landMode === "FLARE" ? "FLARE" : "GS";
      pitchSet = true;
    } else {
      const rm = a.rollMode;
      const hdgT = a.targetHdg == null ? num(this.fm.heading, 0) : a.targetHdg;
      if (rm === "NAV" || rm === "LNAV") r.roll = "NAV";
      else if (rm === "HDG") r.roll = "HDG " + fmtHdg(hdgT);
      else if (rm === "TRK") r.roll = "TRK " + fmtHdg(hdgT);
      else if (rm === "LOC") r.roll = "LOC";
      else if (rm === "TOGA") r.roll = "TOGA";
      else r.roll = "---";
    }
    if (!pitchSet) {
      const pm = a.pitchMode;
      if (pm === "ALT SEL") {
        const t = num(a.targetAltFt, 0);
        r.pitch = (t >= num(this.fm.altFt, 0) ? "CLB" : "DES") + " " + U.pad(Math.round(t / 100), 3);
      } else if (pm === "VS") r.pitch = "V/S " + fmtVs(num(a.targetVsFpm, 0));
      else if (pm === "FPA") {
        const f = num(a.targetFpaDeg, 0);
        r.pitch = "FPA " + (f < 0 ? "-" : "+") + Math.abs(f).toFixed(1);
      } else if (pm === "FLCH" || pm === "SPD" || pm === "VNAV" || pm === "TOGA") r.pitch = pm;
      else r.pitch = "ALT";
    }
    if (a.apprArmed && !this.locCaptured) r.rollArmed = "LOC";
    if (a.apprArmed && this.locCaptured && !this.gsCaptured) r.pitchArmed = "GS";
    if ((a.rollMode === "NAV" || a.rollMode === "LNAV") && !this._fms()) r.rollColor = "warn";
    return r;
  };

  /* ---------------------------------------------------------------- flight management */

  // World position of a latitude/longitude with the longitude difference wrapped into (-180, 180],
  // so points across the date line from the reference stay on the near side.
  function worldOf(lat, lon) {
    const G = FS.Geo;
    return G.toWorld(lat, G.refLon + U.wrap180(lon - G.refLon));
  }
  function bearingXZ(from, to) {
    return U.wrap360(Math.atan2(to.x - from.x, -(to.z - from.z)) * RAD);
  }
  function legNm(a, b) {
    return FS.Geo.greatCircleNm(a.lat, a.lon, b.lat, b.lon);
  }
  function optNum(v, zeroIsNull) {
    if (!isFin(v)) return null;
    if (zeroIsNull && v === 0) return null;
    return v;
  }

  function FMS(fm) {
    this.fm = fm || null;
    this.route = [];
    this.activeLeg = 0;
    this.origin = null;
    this.destination = null;
    this.cruiseAltFt = 35000;
    this.directTo = null;
    this._legStart = null;
    this._legWp = null;
    this._lastReached = false;
    this.distanceToGoNm = 0;
    this.routeRemainingNm = 0;
    this.desiredTrack = 0;
    this.crossTrackM = 0;
    this.totalDistanceNm = null;
    this.climbDistanceNm = null;
    this.descentDistanceNm = null;
    this.tocDistanceNm = null;
    this.todDistanceNm = null;
    this.estimatedTimeMin = 0;
    this.computedFuelKg = 0;
  }
  FMS.worldOf = worldOf;

  const F = FMS.prototype;

  function airport(icao) {
    if (!FS.Airports || typeof FS.Airports.byIcao !== "function") return null;
    return FS.Airports.byIcao(icao) || null;
  }

  F.setOrigin = function (icao) {
    const a = airport(icao);
    if (!a) return null;
    this.origin = a;
    return a;
  };
  F.setDestination = function (icao) {
    const a = airport(icao);
    if (!a) return null;
    this.destination = a;
    return a;
  };
  F.clearRoute = function () {
    this.route = [];
    this.activeLeg = 0;
    this.directTo = null;
    this._legStart = null;
    this._legWp = null;
    this._lastReached = false;
  };
  F._makeWaypoint = function (rec, zeroIsNull) {
    if (!rec || !isFin(rec.lat) || !isFin(rec.lon)) return null;
    const w = worldOf(rec.lat, rec.lon);
    const type = rec.type === "airport" || rec.type === "runway" ? rec.type : "waypoint";
    return {
      ident: rec.ident != null && String(rec.ident).trim() !== "" ? String(rec.ident).trim().toUpperCase() : "WPT",
      lat: rec.lat,
      lon: U.wrap180(rec.lon),
      altFt: optNum(rec.altFt, zeroIsNull),
      spdKt: optNum(rec.spdKt, zeroIsNull),
      type: type,
      flyOver: !!rec.flyOver,
      x: w.x,
      z: w.z,
    };
  };
  F.addWaypoint = function (rec) {
    const w = this._makeWaypoint(rec, false);
    if (!w) return null;
    this.route.push(w);
    this._lastReached = false;
    return w;
  };
  F.addWaypointAt = function (rec, index) {
    const w = this._makeWaypoint(rec, true);
    if (!w) return null;
    const i = U.clamp(Math.floor(num(index, this.route.length)), 0, this.route.length);
    this.route.splice(i, 0, w);
    // Keep flying to the same waypoint when one is inserted before it.
    if (i < this.activeLeg) this.activeLeg++;
    this._lastReached = false;
    return w;
  };
  F._airportWaypoint = function (a, extra) {
    return this._makeWaypoint({
      ident: a.icao, lat: a.lat, lon: a.lon, type: "airport",
      altFt: extra ? extra.altFt : null, spdKt: extra ? extra.spdKt : null,
    }, false);
  };
  F.loadIcaoRoute = function (list) {
    this.clearRoute();
    const items = Array.isArray(list) ? list : [];
    const found = [];
    for (const item of items) {
      const isRec = item != null && typeof item === "object";
      const icao = isRec ? item.icao : item;
      const a = airport(icao);
      if (!a) {
        FS.Log.warn("FMS: 未知机场 " + String(icao));
        continue;
      }
      this.route.push(this._airportWaypoint(a, isRec ? item : null));
      found.push(a);
    }
    if (found.length) {
      this.origin = found[0];
      this.destination = found[found.length - 1];
    }
    this.computeProfile();
    return this.route.length;
  };
  F.buildDirectRoute = function (fromIcao, toIcao, cruiseAltFt, numLegs) {
    const A = airport(fromIcao);
    const B = airport(toIcao);
    if (!A || !B) return 0;
    const G = FS.Geo;
    const alt = optNum(cruiseAltFt) != null ? cruiseAltFt : 35000;
    const n = Math.max(1, Math.floor(num(numLegs, 6)));
    this.clearRoute();
    this.route.push(this._airportWaypoint(A, { altFt: A.elevFt }));
    const distM = G.greatCircleNm(A.lat, A.lon, B.lat, B.lon) * NM;
    const brg = G.greatCircleBearing(A.lat, A.lon, B.lat, B.lon);
    const prefix = String(A.icao).slice(1);
    for (let i = 1; i < n; i++) {
      const p = G.greatCircleOffset(A.lat, A.lon, brg, (distM * i) / n);
      this.route.push(this._makeWaypoint({ ident: prefix + U.pad(i, 2), lat: p.lat, lon: p.lon, altFt: alt, type: "waypoint" }, false));
    }
    this.route.push(this._airportWaypoint(B, { altFt: B.elevFt }));
    this.origin = A;
    this.destination = B;
    this.cruiseAltFt = alt;
    this.computeProfile();
    return this.route.length;
  };
  F.directToWaypoint = function (target) {
    let w;
    if (typeof target === "string") {
      const a = airport(target);
      if (!a) return false;
      w = this._airportWaypoint(a, null);
    } else w = this._makeWaypoint(target, false);
    if (!w) return false;
    const i = U.clamp(this.activeLeg, 0, this.route.length);
    this.route.splice(i, 0, w);
    this.activeLeg = i;
    this.directTo = w;
    this._legWp = null;
    this._legStart = null;
    this._lastReached = false;
    emit("fms:directTo", { waypoint: w });
    return true;
  };
  F.getActiveWaypoint = function () {
    return this.directTo || this.route[this.activeLeg] || null;
  };
  F._pos = function (fm) {
    const m = fm || this.fm;
    return m && m.pos ? m.pos : null;
  };
  F.getDesiredTrack = function (fm) {
    const m = fm || this.fm;
    const wp = this.getActiveWaypoint();
    const p = this._pos(m);
    if (!wp || !p) return num(m && m.heading, 0);
    return bearingXZ(p, wp);
  };
  F.getCrossTrackError = function (fm) {
    const wp = this.getActiveWaypoint();
    const p = this._pos(fm);
    if (!wp || !p) return 0;
    const s = this._legStart || p;
    const dx = wp.x - s.x;
    const dz = wp.z - s.z;
    const len = Math.hypot(dx, dz);
    if (len < 1) return 0;
    const ux = dx / len;
    const uz = dz / len;
    return (p.x - s.x) * -uz + (p.z - s.z) * ux;
  };
  F.getDistanceToGo = function (fm) {
    const wp = this.getActiveWaypoint();
    const p = this._pos(fm);
    if (!wp || !p) return 0;
    return Math.hypot(wp.x - p.x, wp.z - p.z) / NM;
  };
  F.getRouteDistanceRemaining = function (fm) {
    const wp = this.getActiveWaypoint();
    if (!wp) return 0;
    return this.getDistanceToGo(fm) + this._routeAfter(wp);
  };
  // Length of the route from a waypoint (the active one) to the end, NM; cached until the route changes.
  F._routeAfter = function (wp) {
    const c = this._afterCache;
    const r = this.route;
    if (c && c.wp === wp && c.route === r && c.n === r.length && c.leg === this.activeLeg && c.last === r[r.length - 1]) return c.nm;
    let d = 0;
    let prev = wp;
    for (let i = this.activeLeg + 1; i < r.length; i++) {
      d += legNm(prev, r[i]);
      prev = r[i];
    }
    this._afterCache = { wp, route: r, n: r.length, leg: this.activeLeg, last: r[r.length - 1], nm: d };
    return d;
  };

  F.computeProfile = function () {
    let total = 0;
    for (let i = 1; i < this.route.length; i++) total += legNm(this.route[i - 1], this.route[i]);
    const A = num(this.cruiseAltFt, 35000);
    const eo = num(this.origin && this.origin.elevFt, 0);
    const ed = num(this.destination && this.destination.elevFt, 0);
    const climbNm = ((A - eo) / 1000) * 3.2 + 8;
    const climbMin = ((A - eo) / 1000) * 1.35 + 3;
    const descNm = ((A - ed) / 1000) * 3 + 6;
    const descMin = ((A - ed) / 1000) * 1.15 + 5;
    this.totalDistanceNm = total;
    this.climbDistanceNm = climbNm;
    this.descentDistanceNm = descNm;
    this.tocDistanceNm = U.clamp(climbNm, 0, total / 2);
    this.todDistanceNm = U.clamp(total - descNm, 0.4 * total, total);
    const cruiseNm = Math.max(0, total - climbNm - descNm);
    const fm = this.fm;
    const mach = num(fm && fm.ac && fm.ac.perf && fm.ac.perf.cruiseMach, 0.85);
    const cruiseMin = (cruiseNm / Math.max(120, mach * 573)) * 60;
    this.estimatedTimeMin = climbMin + cruiseMin + descMin;
    let ff = 5500;
    if (fm && typeof fm.estimateCruiseFuelFlow === "function") {
      const v = fm.estimateCruiseFuelFlow(A, mach, fm.gw);
      if (isFin(v) && v > 0) ff = v;
    }
    this.computedFuelKg = ff * (cruiseMin / 60) + 1.6 * ff * ((climbMin + descMin) / 60);
    this._legStart = null;
    this._legWp = null;
    return this;
  };

  F.update = function () {
    if (!this.route.length) return;
    const wp = this.getActiveWaypoint();
    if (!wp) return;
    const p = this._pos();
    if (!p) return;
    if (this._legWp !== wp || !this._legStart) {
      if (this.directTo || this.activeLeg === 0 || !this.route[this.activeLeg - 1]) this._legStart = { x: p.x, z: p.z };
      else {
        const prev = this.route[this.activeLeg - 1];
        this._legStart = { x: prev.x, z: prev.z };
      }
      this._legWp = wp;
      emit("fms:legChanged", { leg: this.activeLeg, waypoint: wp });
    }
    let d = this.getDistanceToGo();
    const next = this.route[this.activeLeg + 1];
    let radius = 0;
    if (next) {
      const delta = Math.abs(U.wrap180(bearingXZ(wp, next) - bearingXZ(this._legStart, wp)));
      radius = (num(this.fm && this.fm.tasKt, 0) / 60) * 0.6 * (delta / 90) * 1.1;
    }
    const seqDist = wp.flyOver ? 0.05 : Math.max(0.12, radius);
    if (d < seqDist) {
      if (this.directTo) {
        this.directTo = null;
        this._legStart = { x: wp.x, z: wp.z };
        this.activeLeg++;
        this._legWp = null;
        emit("fms:waypointSequenced", { leg: this.activeLeg });
      } else if (this.activeLeg < this.route.length - 1) {
        this._legStart = { x: wp.x, z: wp.z };
        this.activeLeg++;
        this._legWp = null;
        emit("fms:waypointSequenced", { leg: this.activeLeg });
      } else if (!this._lastReached) {
        this._lastReached = true;
        emit("fms:waypointSequenced", { leg: this.activeLeg });
      }
    }
    const cur = this.getActiveWaypoint();
    if (cur !== wp && cur) d = this.getDistanceToGo();
    this.distanceToGoNm = d;
    this.routeRemainingNm = this.getRouteDistanceRemaining();
    this.desiredTrack = this.getDesiredTrack();
    this.crossTrackM = this.getCrossTrackError();
  };

  FS.Autopilot = Autopilot;
  FS.FMS = FMS;
  FS.Log.info("autopilot.js 已加载 — 自动驾驶/飞行指引/自动推力与飞行管理 (FMS)");
})(window.FS);
