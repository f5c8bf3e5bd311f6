"use strict";
// Headless flight harness: one aircraft flown through the simulator's own frame loop
// (FS.Sim.tick: frame-time clamp, accumulator, at most 8 physics steps of 1/120 s, wind per
// step, autopilot once per frame, state snapshot) at a fixed frame rate, with scripted
// pilot inputs, a trajectory log and the bus events of the flight.
//
//   const { FlightHarness } = require("./flight-harness");
//   const h = new FlightHarness({ aircraft: "A320neo" });
//   h.setupForTakeoff("ZSPD", "16L", { fuelKg, payloadKg });
//   h.setThrottle(1);
//   h.at(5, () => h.stick(0.2));
//   h.runUntil(() => h.fm.altFt > 1000, 120);
//   console.log(h.summary());
const { loadFS } = require("../unit/helpers/load-fs");

let sharedFS = null;
function getFS() {
  if (!sharedFS) sharedFS = loadFS();
  return sharedFS;
}

const QUIET_EVENTS = new Set(["fm:updated", "fm:event"]);

function makeInput() {
  const held = new Set();
  const pressed = new Set();
  return {
    axes: { pitch: 0, roll: 0, yaw: 0, throttle: 0, throttleL: 0, throttleR: 0 },
    overrideMag: 0,
    brakeAxis: 0,
    lookDeltaX: 0,
    lookDeltaY: 0,
    hatLook: { x: 0, y: 0 },
    wheelThrottle: false,
    held,
    update() {},
    endFrame() {
      pressed.clear();
    },
    isDown: (a) => held.has(a),
    consume(a) {
      if (!pressed.has(a)) return false;
      pressed.delete(a);
      return true;
    },
    press(a) {
      pressed.add(a);
    },
  };
}

function makeEnv(weather, groundFn) {
  const w = Object.assign(
    { windDirDeg: 0, windSpeedKt: 0, gustKt: 0, turbulence: 0, rain: 0, thunderstorm: false },
    weather || {},
  );
  return {
    weather: w,
    getWeather: () => w,
    setWind() {},
    setFocus() {},
    update() {},
    getGroundHeight: (x, z) => groundFn(x, z),
  };
}

class FlightHarness {
  // options: sim (a simulator with a started flight: fly it instead of building one), aircraft (type key), fuelKg, payloadKg, frameHz (60), weather, autopilot (create the
  // autopilot when the module is loaded), groundHeightFn,
  // logEvery (s of model time between trajectory samples, 0.5), FS (an already loaded namespace).
  constructor(options) {
    const o = options || {};
    const FS = (this.FS = o.FS || getFS());
    this.aircraft = o.aircraft || "A320neo";
    this.frameHz = o.frameHz || 60;
    this.logEvery = o.logEvery != null ? o.logEvery : 0.5;
    this.groundElevM = 0;
    this._groundFn = typeof o.groundHeightFn === "function" ? o.groundHeightFn : null;
    if (o.sim) {
      // a simulator whose flight was already started (startFlight): its own model, input and world
      const sim = o.sim;
      if (!sim.fm) throw new Error("flight harness: the simulator has no flight");
      this.aircraft = sim.fm.typeKey;
      this.fm = sim.fm;
      this.input = sim.input;
      this.env = sim.env;
      this.ap = sim.ap;
      this.sim = sim;
    } else {
      const groundFn = (x, z) => (this._groundFn ? this._groundFn(x, z) : this.groundElevM);
      const fmOpts = { groundHeightFn: groundFn };
      if (o.fuelKg != null) fmOpts.fuelKg = o.fuelKg;
      if (o.payloadKg != null) fmOpts.payloadKg = o.payloadKg;
      if (o.seed != null) fmOpts.seed = o.seed;
      this.fm = new FS.FlightModel(this.aircraft, fmOpts);
      this.input = makeInput();
      this.env = makeEnv(o.weather, groundFn);
      this.ap = null;
      if (o.autopilot && typeof FS.Autopilot === "function") this.ap = new FS.Autopilot(this.fm);

      if (typeof FS.Sim !== "function") throw new Error("flight harness: FS.Sim (js/main.js) is not loaded");
      const sim = new FS.Sim();
      sim.env = this.env;
      sim.fm = this.fm;
      sim.ap = this.ap;
      sim.input = this.input;
      sim.running = true;
      this.sim = sim;
    }

    this.nowMs = 0;
    this.frames = 0;
    this.traj = [];
    this.events = [];
    this._tasks = [];
    this._each = [];
    this._nextSample = 0;
    this._start = null;
    this._offBus = FS.Bus.on("*", (ev, payload) => {
      if (QUIET_EVENTS.has(ev)) return;
      this.events.push({ t: this.fm.time, event: ev, payload: ev.startsWith("fm:") && payload === this.fm ? null : payload });
    });
    if (o.sim) this._afterPlacement(null);
  }

  dispose() {
    if (this._offBus) this._offBus();
    this._offBus = null;
  }

  // ---------------------------------------------------------------- placement
  // Moves the geodetic reference to the airport and makes the ground flat at the runway elevation.
  useAirport(icao, ident) {
    const FS = this.FS;
    const apt = FS.Airports.byIcao(icao);
    if (!apt) throw new Error("unknown airport " + icao);
    FS.Geo.setReference(apt.lat, apt.lon);
    const rwy = ident ? FS.Airports.findRunway(icao, ident) : null;
    this.groundElevM = (rwy ? rwy.elevFt : apt.elevFt) * FS.CONST.FT;
    return apt;
  }

  setupForTakeoff(icao, ident, options) {
    this.useAirport(icao, ident);
    const geo = this.fm.setupForTakeoff(icao, ident, options);
    this._afterPlacement(geo);
    this.setThrottle(this.fm.throttle[0]);
    return geo;
  }

  placeOnRunway(icao, ident, options) {
    this.useAirport(icao, ident);
    const geo = this.fm.placeOnRunway(icao, ident, options);
    this._afterPlacement(geo);
    return geo;
  }

  _afterPlacement(geo) {
    this.runway = geo || null;
    this._start = { x: this.fm.pos.x, z: this.fm.pos.z, t: this.fm.time };
    this.sim._toElev = this.fm.altFt;
    this._nextSample = this.fm.time;
  }

  // ---------------------------------------------------------------- scripted inputs
  stick(pitch, roll, yaw) {
    const a = this.input.axes;
    a.pitch = pitch || 0;
    if (roll !== undefined) a.roll = roll;
    if (yaw !== undefined) a.yaw = yaw;
  }

  setThrottle(v) {
    const a = this.input.axes;
    a.throttle = a.throttleL = a.throttleR = v;
    this.fm.setThrottle("all", v);
  }

  setBrakes(v) {
    this.input.brakeAxis = v;
    this.fm.setBrakes(v);
  }

  // Runs fn(h) once, in the first frame at or after model time t (s).
  at(t, fn) {
    this._tasks.push({ t, fn, done: false });
    return this;
  }

  // Runs fn(h) before every frame until it returns false.
  each(fn) {
    this._each.push(fn);
    return this;
  }

  // ---------------------------------------------------------------- running
  frame() {
    const t = this.fm.time;
    for (const task of this._tasks) {
      if (!task.done && t >= task.t) {
        task.done = true;
        task.fn(this);
      }
    }
    if (this._each.length) this._each = this._each.filter((fn) => fn(this) !== false);
    this.nowMs += 1000 / this.frameHz;
    this.sim.tick(this.nowMs);
    // a non-finite state fails the flight at once, naming the physics step that produced it
    const bad = this.fm.nonFinite;
    if (bad) throw new Error(`non-finite ${bad.what} from the step "${bad.step}" at t = ${bad.time.toFixed(3)} s`);
    this.frames++;
    if (this.logEvery > 0 && this.fm.time >= this._nextSample) {
      this.traj.push(this.sample());
      this._nextSample += this.logEvery;
      if (this._nextSample <= this.fm.time) this._nextSample = this.fm.time + this.logEvery;
    }
  }

  run(seconds) {
    const end = this.fm.time + seconds;
    let guard = Math.ceil((seconds + 1) * this.frameHz * 4) + 10;
    while (this.fm.time < end - 1e-9 && guard-- > 0) this.frame();
  }

  // Runs until pred(h) holds (true) or maxS seconds of model time have passed (false).
  runUntil(pred, maxS) {
    const end = this.fm.time + maxS;
    let guard = Math.ceil((maxS + 1) * this.frameHz * 4) + 10;
    while (this.fm.time < end && guard-- > 0) {
      this.frame();
      if (pred(this)) return true;
    }
    return false;
  }

  get state() {
    return this.sim._stateCache;
  }

  // ---------------------------------------------------------------- log
  // Distance travelled from the placement point, m.
  distanceM() {
    if (!this._start) return 0;
    return Math.hypot(this.fm.pos.x - this._start.x, this.fm.pos.z - this._start.z);
  }

  // Distance from the runway threshold along the runway heading, m (null without a runway).
  alongRunwayM() {
    const g = this.runway;
    if (!g) return null;
    const h = (g.hdgTrue * Math.PI) / 180;
    return (this.fm.pos.x - g.threshold.x) * Math.sin(h) - (this.fm.pos.z - g.threshold.z) * Math.cos(h);
  }

  sample() {
    const fm = this.fm;
    return {
      t: fm.time,
      x: fm.pos.x,
      z: fm.pos.z,
      distM: this.distanceM(),
      altFt: fm.altFt,
      raFt: fm.raFt,
      iasKt: fm.iasKt,
      vsFpm: fm.vsFpm,
      pitchDeg: fm.pitchDeg,
      rollDeg: fm.rollDeg,
      hdg: fm.heading,
      alphaDeg: fm.alphaDeg,
      n1: fm.engines.length ? fm.engines[0].n1 : 0,
      gear: fm.gearPos,
      flap: fm.flapPos,
      onGround: fm.onGround,
    };
  }

  // Trajectory table: one row every `every` seconds of the log.
  summary(every) {
    const step = every || 5;
    const head = "    t(s)   dist(m)   alt(ft)   RA(ft)  IAS(kt)  V/S(fpm)  pitch(°)  gear  flap  gnd";
    const lines = [head];
    let next = -Infinity;
    const rows = this.traj;
    for (let k = 0; k < rows.length; k++) {
      const r = rows[k];
      if (r.t + 1e-9 < next && k !== rows.length - 1) continue;
      next = r.t + step;
      lines.push(
        [
          r.t.toFixed(1).padStart(8),
          r.distM.toFixed(0).padStart(9),
          r.altFt.toFixed(0).padStart(9),
          r.raFt.toFixed(0).padStart(8),
          r.iasKt.toFixed(1).padStart(8),
          r.vsFpm.toFixed(0).padStart(9),
          r.pitchDeg.toFixed(1).padStart(9),
          r.gear.toFixed(2).padStart(5),
          r.flap.toFixed(2).padStart(5),
          (r.onGround ? "yes" : "no").padStart(4),
        ].join(" "),
      );
    }
    return lines.join("\n");
  }

  eventsNamed(name) {
    return this.events.filter((e) => e.event === name);
  }
}

// ---------------------------------------------------------------- pilot scripts
// Pitch-attitude hold through the stick: proportional on the attitude error, with strong
// damping on the pitch rate (both in degrees). Rotating about the main gear the aircraft is
// statically unstable in pitch (lift grows ahead of the pivot), so the damping term carries
// the rotation; it works through the fly-by-wire and the direct law alike.
function pitchHold(h, targetDeg, gains) {
  const g = gains || {};
  const kp = g.kp != null ? g.kp : 0.12;
  const kd = g.kd != null ? g.kd : 0.8;
  const fm = h.fm;
  const qDeg = (fm.rates.q * 180) / Math.PI;
  return Math.max(-1, Math.min(1, kp * (targetDeg - fm.pitchDeg) - kd * qDeg));
}

// Maximum take-off: take-off thrust, brakes released, rotation towards rotateDeg at Vr, the
// attitude held after lift-off, gear up once climbing. Records lift-off, ground roll and the
// highest pitch with a main leg on the ground.
function takeoffScript(h, options) {
  const o = options || {};
  const fm = h.fm;
  const rotateDeg = o.rotateDeg != null ? o.rotateDeg : 8;
  const climbDeg = o.climbDeg != null ? o.climbDeg : rotateDeg;
  const vr = o.vrKt != null ? o.vrKt : fm.getVSpeeds().Vr;
  const rec = (h.takeoff = {
    vrKt: vr,
    rotateAt: null,
    liftoffAt: null,
    liftoffAlongM: null,
    groundRollM: null,
    startAlongM: h.alongRunwayM(),
    maxPitchOnGround: 0,
    tailStrike: false,
    gearUpAt: null,
  });
  const tailAngle = fm.ac.dims.tailStrikeAngle;
  h.setBrakes(0);
  fm.setParkingBrake(false);
  h.setThrottle(o.throttle != null ? o.throttle : 1);
  h.each(() => {
    const mainDown = fm._legContact.mainL || fm._legContact.mainR;
    if (mainDown) {
      rec.maxPitchOnGround = Math.max(rec.maxPitchOnGround, fm.pitchDeg);
      if (fm.pitchDeg >= tailAngle) rec.tailStrike = true;
    }
    if (rec.rotateAt == null && fm.iasKt >= vr) rec.rotateAt = fm.time;
    if (rec.rotateAt == null) {
      h.stick(0);
      return true;
    }
    if (rec.liftoffAt == null && !fm.onGround) {
      rec.liftoffAt = fm.time;
      rec.liftoffAlongM = h.alongRunwayM();
      rec.groundRollM = h.distanceM();
    }
    const target = rec.liftoffAt == null ? rotateDeg : climbDeg;
    h.stick(pitchHold(h, target, o.gains));
    if (rec.liftoffAt != null && rec.gearUpAt == null && fm.vsFpm > 300 && fm.raFt > 35) {
      rec.gearUpAt = fm.time;
      fm.setGear(false);
    }
    return true;
  });
  return rec;
}

module.exports = { FlightHarness, getFS, pitchHold, takeoffScript, makeInput, makeEnv };
