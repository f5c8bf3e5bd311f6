/* engine.js — one turbofan (FS.Engine): start sequence, N1/N2 spool, thrust with density and Mach,
   fuel flow, EGT, oil, vibration and the thrust reverser; and the lever/N1/thrust schedules that the
   autothrust and the tests invert. */
(function (FS) {
  "use strict";
  const U = FS.Utils;
  const fin = (v) => typeof v === "number" && isFinite(v);

  const ENGINE_DEFAULTS = {
    maxThrust: 120000, n1Idle: 22, n1Max: 100, spoolUp: 2.4, spoolDown: 3.3, startTime: 35,
    tsfcSL: 0.033, tsfcCruise: 0.055, egtIdle: 400, egtMax: 940,
  };

  const IDLE_FLOOR = 0.03; // static idle thrust, fraction of rated
  const IDLE_FADE_MACH = 0.45; // net idle thrust is gone by this Mach
  const DENSITY_LAPSE = 0.8; // thrust ∝ sigma^0.8 at a given N1 and Mach (high-bypass turbofan)
  const REV_LEVER_STOW = 0.32; // a lever at or above this stows the reverser
  const REV_MAX_LEVER = 0.75; // maximum reverse N1 is the forward N1 of this lever

  function Engine(cfg, index) {
    this.cfg = Object.assign({}, ENGINE_DEFAULTS, cfg || {});
    this.index = index | 0;
    this.side = this.index === 0 ? -1 : 1;
    this.n1 = 0;
    this.n2 = 0;
    this.egt = 15;
    this.thrust = 0;
    this.grossThrust = 0;
    this.fuelFlow = 0;
    this.state = "off";
    this.startTimer = 0;
    this.n1Command = 0;
    this.fuelOn = false;
    this.starterOn = false;
    this.fireWarning = false;
    this.vibration = 0;
    this.oilTemp = 15;
    this.oilPressure = 0;
    this.reverserPos = 0;
    this.reverserArmed = false;
    this.bleed = true;
    this.starved = false; // set when a start or a run ended for want of fuel (read and cleared by the flight model)
  }

  // auto: an automatic start (same sequence as a manual one).
  Engine.prototype.commandStart = function (auto) {
    if (this.state !== "off") return false;
    this.state = "starting";
    this.startTimer = 0;
    this.starterOn = true;
    this.fuelOn = false;
    return true;
  };

  Engine.prototype.commandShutdown = function () {
    if (this.state !== "running") return false;
    this.state = "shutting";
    this.fuelOn = false;
    return true;
  };

  // Fuel cut-off: a running engine shuts down, a start is abandoned and spools down.
  Engine.prototype.cutFuel = function () {
    if (this.state === "running") return this.commandShutdown();
    if (this.state !== "starting") return false;
    this.state = "shutting";
    this.starterOn = false;
    this.fuelOn = false;
    return true;
  };

  // Puts a running engine straight at a chosen N1 (set-up and scenarios).
  Engine.prototype.setRunning = function (n1, egt) {
    const c = this.cfg;
    this.state = "running";
    this.fuelOn = true;
    this.starterOn = false;
    this.startTimer = 0;
    this.n1 = fin(n1) ? n1 : c.n1Idle;
    this.n1Command = this.n1;
    this.n2 = Math.min(100, 52 + 0.48 * this.n1);
    this.egt = fin(egt) ? egt : c.egtIdle;
    this.oilPressure = 30 + 55 * U.clamp01(this.n1 / 100);
    this.oilTemp = Math.max(this.oilTemp, 70);
  };

  Engine.prototype.setOff = function () {
    this.state = "off";
    this.fuelOn = false;
    this.starterOn = false;
    this.n1 = 0;
    this.n2 = 0;
    this.n1Command = 0;
    this.thrust = 0;
    this.grossThrust = 0;
    this.fuelFlow = 0;
    this.vibration = 0;
    this.oilPressure = 0;
  };

  // fuelAvailable (default true): whether the aircraft has fuel on board. Without it a running
  // engine shuts down and a start fails when its fuel should come on.
  Engine.prototype.update = function (dt, lever, ambientT, mach, sigma, tas, fuelAvailable) {
    if (!(dt > 0)) return;
    const c = this.cfg;
    const amb = fin(ambientT) ? ambientT : 15;
    const sig = fin(sigma) ? sigma : 1;
    const M = fin(mach) ? Math.max(0, mach) : 0;
    const lev = U.clamp01(fin(lever) ? lever : 0);
    const hasFuel = fuelAvailable !== false;
    const idle = c.n1Idle;

    // out of fuel: a running engine, or a start whose fuel is already on, is cut off
    if (!hasFuel && (this.state === "running" || (this.state === "starting" && this.fuelOn))) {
      this.cutFuel();
      this.starved = true;
    }

    let target = 0;
    let egtTarget = null;
    switch (this.state) {
      case "starting": {
        this.startTimer += dt;
        const p = this.startTimer / Math.max(0.1, c.startTime);
        if (p > 0.16 && !this.fuelOn) {
          if (!hasFuel) {
            // no fuel to light: the start is abandoned and the engine spools down
            this.cutFuel();
            this.starved = true;
            break;
          }
          this.fuelOn = true;
        }
        this.n2 = Math.min(100, 62 * U.smoothstep(p / 0.85));
        target = idle * U.smoothstep(U.clamp01((p - 0.14) / 0.86));
        egtTarget = amb + (target / idle) * (c.egtIdle - amb) + 260 * Math.exp(-Math.pow((p - 0.52) / 0.16, 2));
        if (p >= 1) {
          this.state = "running";
          this.starterOn = false;
          this.fuelOn = true;
        }
        break;
      }
      case "shutting":
        target = 0;
        this.fuelOn = false;
        this.starterOn = false;
        this.n2 = Math.max(0, this.n2 - 8 * dt);
        break;
      case "running":
        // with the reverser out, the lever's travel below the stow limit spans reverse idle to
        // maximum reverse
        target = n1ForLever(this.reverserPos > 0.02 ? U.clamp01(lev / REV_LEVER_STOW) * REV_MAX_LEVER : lev, c, sig);
        break;
      default:
        this.starterOn = false;
        this.fuelOn = false;
        target = 0;
    }
    this.n1Command = target;

    // spool
    const sigLoss = 1 - U.clamp01(sig);
    const tauUp = c.spoolUp * U.lerp(0.75, 1.45, U.clamp01((this.n1 - idle) / (100 - idle))) * U.lerp(1, 1.6, sigLoss);
    const tauDn = c.spoolDown * U.lerp(1, 1.25, U.clamp01(this.n1 / 100)) * U.lerp(1, 1.4, sigLoss);
    this.n1 = U.lag(this.n1, target, tauUp, tauDn, dt);
    if (this.state === "off") this.n2 = U.damp(this.n2, 0, 1.6, dt);
    else if (this.state !== "shutting") this.n2 = U.damp(this.n2, 52 + 0.48 * this.n1, 1.6, dt);

    if (this.state === "shutting" && this.n1 <= 0.35 && this.n2 <= 0.5) {
      this.state = "off";
      this.n1 = 0;
      this.n2 = 0;
    }

    // thrust: the 3 % idle floor belongs to a running engine; a spooling engine scales with N1/idle;
    // an engine that is off gives none
    const n = U.clamp01((this.n1 - idle) / (c.n1Max - idle));
    const env = envelope(sig, M);
    let gross = c.maxThrust * thrustShape(n, M) * env;
    if (this.state === "off") gross = 0;
    else if (this.state !== "running") gross *= U.clamp01(this.n1 / idle);
    let thrust = gross;
    if (this.reverserPos > 0.02) thrust *= 1 - 1.45 * this.reverserPos;
    if ((this.state === "off" || this.state === "starting") && thrust < 0) thrust = 0;
    this.grossThrust = gross;
    this.thrust = thrust;

    // fuel flow from the gross (forward) thrust, so a reversing engine still burns
    const tsfc = U.lerp(c.tsfcSL, c.tsfcCruise, U.clamp01(M / 0.85));
    this.fuelFlow = this.fuelOn && gross > 0 ? gross * tsfc : 0;

    // EGT
    // Running: egtIdle at idle (where a start ends) rising to 86 % of the way to egtMax at full
    // thrust (below the take-off limit), shifted by half the ambient deviation from 15 °C.
    if (egtTarget === null) {
      egtTarget = this.state === "off" ? amb
        : c.egtIdle + 0.5 * (amb - 15) + 0.86 * (c.egtMax - c.egtIdle) * Math.pow(n, 1.9) + 45 * this.reverserPos * n;
    }
    this.egt = U.damp(this.egt, egtTarget, this.state === "starting" ? 1.2 : 2.6, dt);

    this.oilTemp = U.damp(this.oilTemp, amb + 60 * U.clamp01(this.n1 / 100) + 25, 30, dt);
    this.oilPressure = this.state === "off" ? 0 : U.damp(this.oilPressure, 30 + 55 * U.clamp01(this.n1 / 100), 2, dt);
    this.vibration = this.state === "off" ? 0 : U.clamp01(0.12 * Math.pow(n, 1.6) + (this.n1 > 95 ? 0.05 : 0));
  };

  Engine.prototype.getThrustN = function () {
    return this.thrust;
  };

  // Target N1 (%) of a running engine for a lever: linear from idle to maximum, lowered by up to 6 %
  // in thin air.
  function n1ForLever(lever, cfg, sigma) {
    const c = cfg || ENGINE_DEFAULTS;
    const idle = fin(c.n1Idle) ? c.n1Idle : ENGINE_DEFAULTS.n1Idle;
    const max = fin(c.n1Max) ? c.n1Max : ENGINE_DEFAULTS.n1Max;
    return (idle + U.clamp01(lever) * (max - idle)) * thinAir(sigma);
  }
  function thinAir(sigma) {
    return 1 - 0.06 * (1 - U.clamp01(fin(sigma) ? sigma : 1));
  }
  // The lever that gives an N1: the inverse of n1ForLever.
  function leverForN1(n1, cfg, sigma) {
    const c = cfg || ENGINE_DEFAULTS;
    const idle = fin(c.n1Idle) ? c.n1Idle : ENGINE_DEFAULTS.n1Idle;
    const max = fin(c.n1Max) ? c.n1Max : ENGINE_DEFAULTS.n1Max;
    return U.clamp01((n1 / thinAir(sigma) - idle) / Math.max(1, max - idle));
  }
  // Forward thrust (N) of a running engine at an N1, density ratio and Mach.
  function thrustAt(cfg, n1, sigma, mach) {
    const c = Object.assign({}, ENGINE_DEFAULTS, cfg || {});
    const n = U.clamp01((n1 - c.n1Idle) / (c.n1Max - c.n1Idle));
    return c.maxThrust * thrustShape(n, mach) * envelope(sigma, mach);
  }
  // Thrust fraction over normalised N1: the idle floor is 3 % of rated thrust when static and fades
  // with Mach (ram drag eats the idle jet: net idle thrust is about nil in cruise).
  function thrustShape(n, mach) {
    const M = fin(mach) ? Math.max(0, mach) : 0;
    const floor = IDLE_FLOOR * U.clamp01(1 - M / IDLE_FADE_MACH);
    return floor + (1 - floor) * Math.pow(n, 1.45);
  }
  // Density and Mach lapse of thrust at a given N1.
  function envelope(sigma, mach) {
    const sig = fin(sigma) ? sigma : 1;
    const M = fin(mach) ? Math.max(0, mach) : 0;
    return Math.pow(Math.max(0.02, sig), DENSITY_LAPSE) * Math.max(0.22, 1 - 0.4 * Math.sqrt(M));
  }
  // The N1 that gives a forward thrust (clamped to the idle..maximum range).
  function n1ForThrust(cfg, thrustN, sigma, mach) {
    const c = Object.assign({}, ENGINE_DEFAULTS, cfg || {});
    const frac = thrustN / (c.maxThrust * envelope(sigma, mach));
    const floor = thrustShape(0, mach);
    const n = Math.pow(U.clamp01((frac - floor) / (1 - floor)), 1 / 1.45);
    return c.n1Idle + n * (c.n1Max - c.n1Idle);
  }

  Engine.DEFAULTS = ENGINE_DEFAULTS;
  Engine.REV_LEVER_STOW = REV_LEVER_STOW;
  Engine.n1ForLever = n1ForLever;
  Engine.leverForN1 = leverForN1;
  Engine.thrustAt = thrustAt;
  Engine.n1ForThrust = n1ForThrust;
  FS.Engine = Engine;
  FS.Log.info("engine.js 已加载 — 涡扇发动机: 起动, 转速, 推力, 燃油流量, 排气温度, 反推");
})(window.FS);
