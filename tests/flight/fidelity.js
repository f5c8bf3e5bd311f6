"use strict";
// Fidelity measurements of one aircraft type: each a short scripted flight of the flight model at
// its fixed 120 Hz step, returning the figures that the fidelity table compares with real bands.
// Used by tests/flight/fidelity.test.js and bench/flightmodel.bench.js.
const { getFS } = require("../harness/flight-harness");

const FS = getFS();
const C = FS.CONST;
const U = FS.Utils;
const DT = 1 / 120;
const DEG = C.DEG;
const RAD = C.RAD;
const KT = C.KT;
const AIRPORT = "ZSPD";
const RUNWAY = "16L";
const CLIMB_N1 = 92; // the autothrust's climb N1

function reference() {
  const apt = FS.Airports.byIcao(AIRPORT);
  FS.Geo.setReference(apt.lat, apt.lon);
  return apt;
}

function isFbw(ac) {
  const f = ac.systems && ac.systems.flyByWire;
  return !!(f && f.envelopeProtection);
}

// Every model the measurements create, so the table can report any non-finite state among them.
const created = [];
function model(key, groundM) {
  const g = groundM || 0;
  const fm = new FS.FlightModel(key, { groundHeightFn: () => g });
  created.push(fm);
  return fm;
}

function steps(fm, seconds, each) {
  const n = Math.round(seconds / DT);
  for (let i = 0; i < n; i++) {
    if (each && each(fm, i * DT) === false) return;
    fm.update(DT);
  }
}

// Engines set to the thrust that balances the drag and the weight's along-track component of the
// present state (N1 placed directly, lever on the engine's schedule).
function balanceThrust(fm) {
  const E = FS.Engine;
  fm.update(DT);
  const need = (fm.dragN + fm.gw * C.G0 * Math.sin(fm.flightPathAngle * DEG)) / fm.engines.length;
  for (const e of fm.engines) {
    const n1 = E.n1ForThrust(e.cfg, need, fm.sigma, fm.mach);
    e.setRunning(n1, e.egt);
  }
  const lever = E.leverForN1(fm.engines[0].n1, fm.engines[0].cfg, fm.sigma);
  fm.setThrottle("all", lever);
  fm.trimForLevel();
  return lever;
}

function cruiseSetup(key, massFrac) {
  reference();
  const fm = model(key);
  const ac = fm.ac;
  fm.setupForCruise(31.2, 121.8, 35000, 90);
  if (massFrac) setMass(fm, massFrac * ac.mass.mtow);
  fm.placeInAir(fm.lat, fm.lon, 35000, 90, FS.Atmo.casFromTas(ac.perf.cruiseMach * FS.Atmo.isa(35000 * C.FT).a,
    FS.Atmo.isa(35000 * C.FT).p, FS.Atmo.isa(35000 * C.FT).rho) / KT);
  fm.levelAttitude(90);
  balanceThrust(fm);
  return fm;
}

// Level approach configuration at 2,000 ft: approach flaps, gear down, Vapp + 10 kt.
function approachSetup(key) {
  reference();
  const fm = model(key);
  const ac = fm.ac;
  setMass(fm, ac.mass.mlw);
  const idx = ac.flaps.findIndex((d) => d.name === ac.perf.approachFlap);
  const det = ac.flaps[idx >= 0 ? idx : ac.flaps.length - 1];
  fm._allEnginesRunning(50, 500);
  const vapp = fm.getVSpeeds({ flapPos: det.pos }).Vapp;
  fm.setState({ lat: fm.lat, lon: fm.lon, altFt: 2000, heading: 90, iasKt: vapp + 10, gearDown: true, onGround: false, flapPos: det.pos });
  fm.setFlapDetent(idx >= 0 ? idx : ac.flaps.length - 1);
  fm.parkingBrake = false;
  fm.levelAttitude(90);
  balanceThrust(fm);
  return fm;
}

// Gross weight by fuel first (payload the rest, within limits).
function setMass(fm, kg) {
  const m = fm.ac.mass;
  const fuel = U.clamp(kg - m.oew - 0.5 * m.maxPayload, 0.05 * m.maxFuel, m.maxFuel);
  fm.setFuel(fuel);
  fm.setPayload(U.clamp(kg - m.oew - fuel, 0, m.maxPayload));
  if (Math.abs(fm.gw - kg) > 1) fm.setFuel(U.clamp(kg - m.oew - fm.payloadKg, 0, m.maxFuel));
}

// ---------------------------------------------------------------- handling
// Trims as a pilot would: 10 s holding level flight with a gentle stick on the climb rate, thrust
// set for the drag each second, then stick free.
function trim(fm) {
  for (let k = 0; k < 10; k++) {
    balanceThrust(fm);
    steps(fm, 1, (m) => m.setPilotInput(U.clamp(-0.0004 * m.vsFpm - 0.3 * m.rates.q * RAD, -0.3, 0.3), 0, 0));
  }
  fm.setPilotInput(0, 0, 0);
  steps(fm, 1);
  balanceThrust(fm);
}

// Hands off for 60 s after trim (5 s to settle, then the thrust set for the speed): load-factor
// range, largest pitch change, and the pitch excursions of the first and last 20 s.
function handsOff(fm, seconds, kickQ) {
  const T = seconds || 60;
  trim(fm);
  if (kickQ) fm.rates.q += kickQ; // a disturbance, for showing what the measure sees
  const p0 = fm.pitchDeg;
  const r = { gMin: Infinity, gMax: -Infinity, dPitch: 0, first: [Infinity, -Infinity], last: [Infinity, -Infinity] };
  steps(fm, T, (m, t) => {
    r.gMin = Math.min(r.gMin, m.gLoad);
    r.gMax = Math.max(r.gMax, m.gLoad);
    r.dPitch = Math.max(r.dPitch, Math.abs(m.pitchDeg - p0));
    const w = t < 20 ? r.first : t >= T - 20 ? r.last : null;
    if (w) {
      w[0] = Math.min(w[0], m.pitchDeg);
      w[1] = Math.max(w[1], m.pitchDeg);
    }
  });
  r.firstRange = r.first[1] - r.first[0];
  r.lastRange = r.last[1] - r.last[0];
  return r;
}

// Full roll input: roll rate at 2 s and the largest rate in the first 3 s (deg/s).
function fullRoll(fm) {
  const r = { at2: 0, peak: 0 };
  fm.setPilotInput(0, 1, 0);
  steps(fm, 3, (m, t) => {
    const p = m.rates.p * RAD;
    if (t <= 2 + 1e-9) r.at2 = p;
    r.peak = Math.max(r.peak, p);
  });
  fm.setPilotInput(0, 0, 0);
  return r;
}

// A 10 % pull held for 5 s: the largest load factor.
function pull(fm, amount) {
  let g = -Infinity;
  fm.setPilotInput(amount, 0, 0);
  steps(fm, 5, () => {
    g = Math.max(g, fm.gLoad);
  });
  fm.setPilotInput(0, 0, 0);
  return g;
}

// ---------------------------------------------------------------- take-off
// MTOW, sea level, ISA, no wind: take-off thrust, rotation at Vr at the type's rotation rate to
// 15°, that attitude held to 35 ft.
function takeoff(key) {
  reference();
  const ac = FS.AIRCRAFT_DB[key];
  const rwy = FS.Airports.findRunway(AIRPORT, RUNWAY);
  const fm = model(key, rwy.elevFt * C.FT);
  const fuelKg = Math.min(ac.mass.maxFuel, ac.mass.mtow - ac.mass.oew - ac.mass.maxPayload);
  fm.setupForTakeoff(AIRPORT, RUNWAY, { fuelKg, payloadKg: ac.mass.mtow - ac.mass.oew - fuelKg });
  const vr = fm.getVSpeeds().Vr;
  const x0 = fm.pos.x;
  const z0 = fm.pos.z;
  const rate = ac.perf.rotationRate || 3;
  fm.setThrottle("all", 1);
  const r = { vr, liftoffKt: null, liftoffPitch: null, dist35: null, maxPitchGround: 0, tail: ac.dims.tailStrikeAngle };
  let target = null;
  let elev0 = null;
  steps(fm, 120, (m) => {
    if (m.onGround) r.maxPitchGround = Math.max(r.maxPitchGround, m.pitchDeg);
    if (target == null && m.iasKt >= vr) target = m.pitchDeg;
    if (target != null) {
      target = Math.min(15, target + rate * DT);
      const qDeg = m.rates.q * RAD;
      m.setPilotInput(U.clamp(0.12 * (target - m.pitchDeg) + 0.25 * rate - 0.5 * (qDeg - (target < 15 ? rate : 0)), -1, 1), 0, 0);
    }
    if (r.liftoffKt == null && target != null && !m.onGround) {
      r.liftoffKt = m.iasKt;
      r.liftoffPitch = m.pitchDeg;
      elev0 = m.agl;
    }
    if (r.liftoffKt != null && m.agl - elev0 >= 35 * C.FT) {
      r.dist35 = Math.hypot(m.pos.x - x0, m.pos.z - z0);
      return false;
    }
    return true;
  });
  r.field = ac.perf.mtowFieldLength;
  return r;
}

// ---------------------------------------------------------------- performance
// From MTOW on climb thrust (N1 92), climbing at 290 kt / M0.78 until FL330: the rate there.
function climbRate(key) {
  reference();
  const fm = model(key);
  const ac = fm.ac;
  setMass(fm, ac.mass.mtow);
  const alt = 33000;
  const atm = FS.Atmo.isa(alt * C.FT);
  const mach = Math.min(0.78, ac.perf.cruiseMach);
  const ias = FS.Atmo.casFromTas(mach * atm.a, atm.p, atm.rho) / KT;
  fm._allEnginesRunning(92, 800);
  fm.placeInAir(fm.lat, fm.lon, alt, 90, ias);
  fm.levelAttitude(90);
  const E = FS.Engine;
  const n1 = CLIMB_N1;
  for (const e of fm.engines) e.setRunning(n1, e.egt);
  fm.setThrottle("all", E.leverForN1(n1, ac.engines, fm.sigma));
  fm.update(DT);
  // steady climb at constant speed: excess thrust over the weight
  const T = fm.totalThrust;
  const D = fm.dragN;
  return { fpm: ((T - D) / (fm.gw * C.G0)) * FS.Units.msToFpm(fm.tas), mach };
}

// 85 % of MTOW at FL350 and the cruise Mach: the N1 that holds it against the climb N1, and the
// fuel flow per engine against the type's published figure.
function cruise(key) {
  const fm = cruiseSetup(key, 0.85);
  steps(fm, 20);
  balanceThrust(fm);
  steps(fm, 10);
  const e = fm.engines[0];
  return {
    n1: e.n1,
    climbN1: CLIMB_N1,
    mach: fm.mach,
    ffEng: e.fuelFlow,
    ffRef: fm.ac.perf.cruiseFuelFlowKgH || NaN,
    ld: fm.liftN / fm.dragN,
  };
}

// Best glide ratio: the largest L/D over the lift coefficients at 10,000 ft, engines at idle or
// windmilling (fuel off).
function glide(key) {
  const out = {};
  for (const mode of ["idle", "windmill"]) {
    reference();
    const fm = model(key);
    setMass(fm, 0.7 * fm.ac.mass.mtow);
    let best = 0;
    for (let ias = 180; ias <= 300; ias += 10) {
      fm._allEnginesRunning(fm.ac.engines.n1Idle, 400);
      fm.placeInAir(fm.lat, fm.lon, 10000, 90, ias);
      if (mode === "windmill") for (const e of fm.engines) e.setOff();
      fm.setThrottle("all", 0);
      fm.levelAttitude(90);
      fm.update(DT);
      const D = fm.dragN - fm.totalThrust + (mode === "windmill" ? 0 : 0);
      best = Math.max(best, fm.liftN / D);
    }
    out[mode] = best;
  }
  return out;
}

// Vref at MLW against the table's; and a flown 1 g stall (altitude held, idle, about 1 kt/s)
// against getVSpeeds().Vs.
function lowSpeed(key) {
  reference();
  const fm = model(key);
  const ac = fm.ac;
  setMass(fm, ac.mass.mlw);
  const full = ac.flaps[ac.flaps.length - 1];
  const vref = fm.getVSpeeds({ flapPos: full.pos }).Vref;
  // flown stall in the landing configuration, surfaces driven directly (no protections)
  fm._allEnginesRunning(ac.engines.n1Idle, 400);
  const vs = fm.getVSpeeds({ flapPos: full.pos }).Vs;
  fm.setState({ lat: fm.lat, lon: fm.lon, altFt: 3000, heading: 90, iasKt: vs * 1.25, gearDown: true, onGround: false, flapPos: full.pos });
  fm.levelAttitude(90);
  fm.setThrottle("all", 0);
  fm.apCmd.active = true;
  const y0 = fm.pos.y;
  let minKt = Infinity;
  steps(fm, 90, (m) => {
    // altitude hold through the elevator: pitch-rate damping, climb-rate and height terms
    const e = 0.8 * m.rates.q + 0.004 * m.vsFpm / 60 + 0.01 * (m.pos.y - y0) * 0.1;
    m.apCmd.elevator = U.clamp(m.apCmd.elevator + e * DT * 6, -1, 1);
    if (m.gLoad > 0.98 && m.vsFpm > -300) minKt = Math.min(minKt, m.iasKt);
    return m.pos.y > y0 - 150;
  });
  fm.apCmd.active = false;
  return { vref, vrefTable: ac.perf.vref, vs, flownVs: minKt };
}

// ---------------------------------------------------------------- ground
function onRunway(key, opts) {
  reference();
  const rwy = FS.Airports.findRunway(AIRPORT, RUNWAY);
  const fm = model(key, rwy.elevFt * C.FT);
  fm.placeOnRunway(AIRPORT, RUNWAY, opts);
  fm._allEnginesRunning(fm.ac.engines.n1Idle, fm.ac.engines.egtIdle);
  fm.setThrottle("all", 0);
  return fm;
}

// Decelerating from 100 kt on a dry runway: mean deceleration (g) from 90 to 40 kt.
function stopFrom(fm, setup) {
  const q = FS.Quat;
  const h = fm.heading * DEG;
  const V = 100 * KT;
  fm.parkingBrake = false;
  fm._landingMark = true;
  const vw = { x: Math.sin(h) * V, y: 0, z: -Math.cos(h) * V };
  const vb = q.invRotate(fm.q, vw);
  fm.velBody.x = vb.x;
  fm.velBody.y = vb.y;
  fm.velBody.z = vb.z;
  fm._prevOnGround = true;
  setup(fm);
  let t90 = null;
  let t40 = null;
  let autoOff = false;
  steps(fm, 60, (m, t) => {
    if (t === 0) return true;
    if (t90 == null && m.gs <= 90) t90 = t;
    if (t90 != null && m.gs <= 40) {
      t40 = t;
      return false;
    }
    if (m.autoBrake === "OFF" && setup.autobrake) autoOff = true;
    return true;
  });
  return { g: t40 != null ? (50 * KT) / (t40 - t90) / C.G0 : 0, autoOff };
}

function braking(key) {
  const out = {};
  out.manual = stopFrom(onRunway(key, { parkingBrake: false }), (fm) => fm.setBrakes(1)).g;
  const auto = {};
  const table = FS.FlightModel.AUTOBRAKE_DECEL || {};
  const settings = (FS.AIRCRAFT_DB[key].systems.autoBrake || []).filter((s) => s !== "OFF" && s !== "RTO" && FS.Utils.hasOwn(table, s));
  for (const s of settings) {
    const fm = onRunway(key, { parkingBrake: false });
    const setup = (m) => {
      m.setAutoBrake(s);
      m.setReverser("all", true);
    };
    setup.autobrake = true;
    const r = stopFrom(fm, setup);
    auto[s] = { g: r.g, target: table[s] / C.G0, withRev: true };
  }
  out.auto = auto;
  // maximum reverse at 60 kt (reversers out, levers just below the stow limit, spooled up):
  // net reverse thrust against the rated thrust
  const fm = onRunway(key, { parkingBrake: false });
  let rev = 0;
  for (const e of fm.engines) {
    e.reverserPos = 1;
    for (let i = 0; i < 20 * 120; i++) e.update(DT, FS.Engine.REV_LEVER_STOW - 0.01, 15, (60 * KT) / C.A0, 1, 60 * KT);
    rev += -e.thrust;
  }
  out.reverseFrac = rev / (fm.engines.length * fm.ac.engines.maxThrust);
  return out;
}

// Parked with the parking brake at idle for 60 s, calm and in a 30 kt crosswind: how far the
// main wheels' contact points moved (m) and the heading change (deg), after 2 s to settle.
function contactPoints(fm) {
  return fm.gear.filter((l) => l.name !== "nose").map((l) => {
    const off = FS.Quat.rotate(fm.q, { x: l.x, y: l.y, z: l.z + l.strutLen + l.wheelR });
    return { x: fm.pos.x + off.x, z: fm.pos.z + off.z };
  });
}

function parked(key) {
  const out = {};
  for (const wind of [0, 30]) {
    const fm = onRunway(key, { parkingBrake: true });
    fm.setWind(U.wrap360(fm.heading + 90), wind, 0, 0);
    steps(fm, 2);
    const p0 = contactPoints(fm);
    const h0 = fm.heading;
    steps(fm, 60);
    const p1 = contactPoints(fm);
    out[wind] = {
      moveM: Math.max(...p0.map((p, i) => Math.hypot(p1[i].x - p.x, p1[i].z - p.z))),
      yawDeg: Math.abs(U.angleDiff(h0, fm.heading)),
    };
  }
  return out;
}

// ---------------------------------------------------------------- the table
const f1 = (v) => (Number.isFinite(v) ? v.toFixed(1) : String(v));
const f2 = (v) => (Number.isFinite(v) ? v.toFixed(2) : String(v));
const within = (v, lo, hi) => Number.isFinite(v) && v >= lo && v <= hi;

// Every figure of one type, each as { name, value (text), band (text), ok }.
function measure(key) {
  const ac = FS.AIRCRAFT_DB[key];
  const fbw = isFbw(ac);
  const rows = [];
  const add = (name, value, band, ok) => rows.push({ name, value, band, ok: !!ok });
  created.length = 0;
  for (const phase of ["cruise", "approach"]) {
    const h = handsOff(phase === "cruise" ? cruiseSetup(key) : approachSetup(key));
    if (fbw) {
      add(`hands off 60 s, ${phase}: g`, `${f2(h.gMin)}..${f2(h.gMax)}`, "0.95..1.05", h.gMin >= 0.95 && h.gMax <= 1.05);
      add(`hands off 60 s, ${phase}: pitch change`, f2(h.dPitch) + "°", "≤ 1°", h.dPitch <= 1);
    } else {
      add(`hands off 60 s, ${phase}: g`, `${f2(h.gMin)}..${f2(h.gMax)}`, "0.9..1.1", h.gMin >= 0.9 && h.gMax <= 1.1);
      add(`hands off 60 s, ${phase}: pitch swing first / last 20 s`, `${f2(h.firstRange)}° / ${f2(h.lastRange)}°`,
        "no divergence: last ≤ first + 0.5°", h.lastRange <= h.firstRange + 0.5);
    }
    const r = fullRoll(phase === "cruise" ? cruiseSetup(key) : approachSetup(key));
    if (fbw) add(`full roll, ${phase}: rate at 2 s (peak)`, `${f1(r.at2)} (${f1(r.peak)}) °/s`, "15 ± 2 °/s", within(r.at2, 13, 17) && r.peak <= 17);
    else add(`full roll, ${phase}: rate`, f1(r.peak) + " °/s", "12..35 °/s", within(r.peak, 12, 35));
  }
  const g = pull(cruiseSetup(key), 0.1);
  add("10 % pull, cruise: load factor", f2(g) + " g", "≤ 1.3 g", g <= 1.3);

  const t = takeoff(key);
  const dv = t.liftoffKt - t.vr;
  add("take-off MTOW: lift-off above Vr", f1(dv) + " kt", "3..12 kt", within(dv, 3, 12));
  add("take-off MTOW: pitch at lift-off / tail strike", `${f1(t.liftoffPitch)}° / ${f1(t.tail)}°`, "≥ 1.5° below", t.liftoffPitch <= t.tail - 1.5);
  const fl = (1.15 * t.dist35) / t.field - 1;
  add("take-off MTOW: 1.15 × distance to 35 ft", `${(1.15 * t.dist35).toFixed(0)} m of ${t.field} m (${(100 * fl).toFixed(0)} %)`, "± 12 %", Math.abs(fl) <= 0.12);

  const c = climbRate(key);
  add("climb thrust from MTOW at FL330", c.fpm.toFixed(0) + " fpm", "≥ 300 fpm", c.fpm >= 300);
  const cr = cruise(key);
  add("cruise 85 % MTOW FL350: N1 / climb N1", `${f1(cr.n1)} / ${f1(cr.climbN1)} % at M${cr.mach.toFixed(3)}`, "below climb N1",
    cr.n1 < cr.climbN1 && Math.abs(cr.mach - ac.perf.cruiseMach) < 0.01);
  const ffe = cr.ffEng / cr.ffRef - 1;
  add("cruise fuel flow per engine", `${cr.ffEng.toFixed(0)} kg/h vs ${cr.ffRef} (${(100 * ffe).toFixed(0)} %)`, "± 15 %", Math.abs(ffe) <= 0.15);
  const gl = glide(key);
  add("best glide ratio, idle", f1(gl.idle), "16..21", within(gl.idle, 16, 21));
  add("best glide ratio, windmilling", f1(gl.windmill), "≥ 14", gl.windmill >= 14);
  const ls = lowSpeed(key);
  add("Vref at MLW / table", `${f1(ls.vref)} / ${ls.vrefTable} kt`, "± 5 kt", Math.abs(ls.vref - ls.vrefTable) <= 5);
  add("flown 1 g stall / Vs", `${f1(ls.flownVs)} / ${f1(ls.vs)} kt`, "± 2 kt", Math.abs(ls.flownVs - ls.vs) <= 2);
  const b = braking(key);
  add("maximum manual braking, dry", f2(b.manual) + " g", "0.35..0.5 g", within(b.manual, 0.35, 0.5));
  for (const s of Object.keys(b.auto)) {
    const a = b.auto[s];
    add(`autobrake ${s} with reversers`, `${f2(a.g)} g of ${f2(a.target)} g`, "± 10 %", Math.abs(a.g / a.target - 1) <= 0.1);
  }
  add("maximum reverse / rated thrust", (100 * b.reverseFrac).toFixed(0) + " %", "20..35 %", within(b.reverseFrac, 0.2, 0.35));
  const pk = parked(key);
  for (const w of [0, 30]) {
    const p = pk[w];
    add(`parked at idle, ${w} kt crosswind, 60 s`, `${(p.moveM * 100).toFixed(2)} cm, yaw ${f2(p.yawDeg)}°`, "< 1 cm, no yaw", p.moveM < 0.01 && p.yawDeg < 0.05);
  }
  const bad = created.filter((m) => m.nonFinite).map((m) => `${m.nonFinite.what} in ${m.nonFinite.step} at ${m.nonFinite.time.toFixed(2)} s`);
  add("non-finite state in any of these flights", bad.length ? bad[0] : "none", "none", bad.length === 0);
  return rows;
}

function format(key, rows) {
  const lines = [`${key} (${isFbw(FS.AIRCRAFT_DB[key]) ? "fly-by-wire" : "direct law"})`];
  for (const r of rows) lines.push(`  ${r.ok ? "  " : "✗ "}${r.name.padEnd(56)} ${r.value.padEnd(34)} band ${r.band}`);
  return lines.join("\n");
}

module.exports = {
  measure, format,
  FS, DT, isFbw, model, steps, balanceThrust, cruiseSetup, approachSetup, setMass,
  handsOff, fullRoll, pull, takeoff, climbRate, cruise, glide, lowSpeed, braking, parked, onRunway,
};
