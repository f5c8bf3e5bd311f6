"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadFS } = require("./helpers/load-fs");

const FS = loadFS();
const TYPES = Object.keys(FS.AIRCRAFT_DB);
const DT = 1 / 120;
const DEG = FS.CONST.DEG;
const KT = FS.CONST.KT;

// Structural equality across the loader's vm context (its objects have other prototypes).
function same(actual, expected, msg) {
  assert.deepEqual(JSON.parse(JSON.stringify(actual)), expected, msg);
}

function atZSPD() {
  const apt = FS.Airports.byIcao("ZSPD");
  FS.Geo.setReference(apt.lat, apt.lon);
  return apt;
}

function steps(fm, seconds) {
  const n = Math.round(seconds / DT);
  for (let i = 0; i < n; i++) fm.update(DT);
}

// A flight model on its built-in engine, APU and hydraulics logic (no aircraft systems object).
function bare(key, options) {
  const fm = new FS.FlightModel(key, options);
  fm.sys = null;
  return fm;
}

// Records the bus events emitted while fn runs.
function recordEvents(fn) {
  const seen = [];
  const off = FS.Bus.on("*", (ev, payload) => {
    if (ev !== "fm:updated") seen.push({ ev, payload });
  });
  try {
    fn();
  } finally {
    off();
  }
  return seen;
}

test("construction: unknown types are refused by their own key only", () => {
  for (const key of ["Concorde", "__proto__", "constructor", "toString", ""]) {
    assert.throws(() => new FS.FlightModel(key), { message: "未知机型: " + key });
  }
  const fm = new FS.FlightModel("A320neo");
  const m = FS.AIRCRAFT_DB["A320neo"].mass;
  assert.equal(fm.payloadKg, Math.round(0.72 * m.maxPayload));
  assert.equal(fm.fuelKg, Math.round(0.45 * m.maxFuel));
  assert.equal(fm.gw, m.oew + fm.payloadKg + fm.fuelKg);
  assert.equal(fm.seed, 20260101);
  assert.equal(fm.engines.length, 2);
  assert.equal(fm.parkingBrake, true);
  same(fm.brakeTemp, [20, 20, 20, 20]);
  assert.equal(fm.ap.fd1, true);
  assert.equal(fm.ap.yawDamper, true);
  assert.equal(fm.ap.mode, "OFF");
  assert.equal(fm.apCmd.active, false);
});

test("the model takes its type's derived coefficients and builds its legs on the derived struts", () => {
  const near = (a, b, tol, what) => assert.ok(Math.abs(a - b) <= tol, `${what}: ${a} vs ${b}`);
  for (const key of TYPES) {
    const dims = FS.AIRCRAFT_DB[key].dims;
    const H = dims.refHeight;
    const fm = new FS.FlightModel(key);
    assert.equal(fm.aero, FS.Aero.get(key));
    const legs = Object.fromEntries(fm.gear.map((l) => [l.name, l]));
    assert.equal(legs.nose.strutLen, dims.gear.nose.strutLen);
    assert.equal(legs.mainL.strutLen, dims.gear.main.strutLen);
    assert.equal(legs.mainR.strutLen, legs.mainL.strutLen);
    assert.equal(legs.mainL.y, -legs.mainR.y);
    // every leg touches at the same clearance: the reference height of the fuselage axis
    for (const l of fm.gear) near(l.z + l.strutLen + l.wheelR, H, 0.0006, key + " " + l.name + " clearance");
    near(fm.getGroundClearance(), H, 0.0006, key + " clearance");
    near(fm.getReferenceHeight(), H - 0.35 * legs.mainL.travel, 0.0006, key + " reference height");
    assert.equal(legs.nose.travel, Math.max(0.28, 0.16 * legs.nose.strutLen));
    assert.equal(legs.mainL.travel, Math.max(0.34, 0.16 * legs.mainL.strutLen));
  }
});

test("commands clamp their inputs", () => {
  const fm = new FS.FlightModel("B737-800");
  fm.setPilotInput(3, -7, NaN);
  same(fm.pilot, { pitch: 1, roll: -1, yaw: 0 });
  fm.setThrottle("all", 1.4);
  same(fm.throttle, [1, 1]);
  fm.setThrottle(0, -2);
  fm.setThrottle(5, 0.5);
  fm.setThrottle("__proto__", 0.5);
  // only "all", an engine's number or its digits address a lever
  for (const idx of [null, undefined, "", " ", true, false, [], [1], "1.0", "1e0", 1.5, -1, 2]) fm.setThrottle(idx, 0.5);
  same(fm.throttle, [0, 1]);
  fm.setThrottle("1", 0.25);
  same(fm.throttle, [0, 0.25]);
  fm.setThrottle(1, 1);
  fm.nudgeThrottle(0.3);
  same(fm.throttle, [0.3, 1]);
  const names = FS.Aero.flapDetents("B737-800");
  const cases = [
    [2.4, 2], [2.6, 3], [-3, 0], [99, names.length - 1], ["4", 4],
  ];
  for (const [arg, idx] of cases) {
    assert.equal(fm.setFlapDetent(arg), names[idx], "detent " + arg);
    assert.equal(fm.flapDetentIndex, idx);
    assert.equal(fm.flapCmd, FS.AIRCRAFT_DB["B737-800"].flaps[idx].pos);
  }
  // stepFlap from no detent starts at the detent nearest the flap position
  const fresh = new FS.FlightModel("B737-800");
  fresh.flapPos = 0.3;
  assert.equal(fresh.stepFlap(1), names[4]);
  assert.equal(fresh.stepFlap(-1), names[3]);
  // a step moves by the given number of detents, clamped to the list
  const stepsCases = [[2, 5], [-4, 1], [-9, 0], [0, 0], [NaN, 0], [99, names.length - 1]];
  for (const [dir, idx] of stepsCases) {
    assert.equal(fresh.stepFlap(dir), names[idx], "step " + dir);
    assert.equal(fresh.flapDetentIndex, idx);
  }
  fm.setSpoilers(2);
  fm.setBrakes(-1);
  assert.equal(fm.spoilerCmd, 1);
  assert.equal(fm.brakeCmd, 0);
  const m = FS.AIRCRAFT_DB["B737-800"].mass;
  fm.setFuel(1e9);
  fm.setPayload(-5);
  assert.equal(fm.fuelKg, m.maxFuel);
  assert.equal(fm.payloadKg, 0);
  assert.equal(fm.gw, m.oew + m.maxFuel);
  assert.equal(fm.zfw, m.oew);
});

test("physics step: nothing for dt <= 0, dt above 0.05 s is taken as 0.05 s", () => {
  atZSPD();
  const fm = new FS.FlightModel("A320neo");
  fm.placeInAir(31.2, 121.8, 10000, 90, 250);
  const t0 = fm.time;
  fm.update(0);
  fm.update(-1);
  fm.update(NaN);
  assert.equal(fm.time, t0);
  fm.update(0.2);
  assert.ok(Math.abs(fm.time - 0.05) < 1e-12, String(fm.time));
});

test("ground effect: smallest at the ground, joins 1 at 1.2 spans without a jump", () => {
  const span = 35.8;
  const ge = FS.FlightModel.groundEffect;
  const x = (agl) => {
    const v = 16 * (Math.max(0, agl) / span);
    return (v * v) / (1 + v * v);
  };
  const cases = [
    [0, 0], [-0.5, 0], [4, x(4)], [span * 0.25, x(span * 0.25)], [1.2 * span - 1e-6, x(1.2 * span)],
    [1.2 * span, 1], [500, 1], [-2, 1],
  ];
  for (const [agl, want] of cases) assert.ok(Math.abs(ge(agl, span) - want) < 1e-6, `agl ${agl}: ${ge(agl, span)}`);
  assert.ok(1 - ge(1.2 * span - 1e-6, span) < 0.003, "close to 1 just below the cut-off");
  let prev = -1;
  for (let h = 0; h < 1.2 * span; h += 0.5) {
    const v = ge(h, span);
    assert.ok(v >= prev, "grows with height");
    prev = v;
  }
  // in the flight model: induced drag reduced and lift raised near the ground
  atZSPD();
  const lo = new FS.FlightModel("A320neo");
  const hi = new FS.FlightModel("A320neo");
  lo.placeInAir(31.15, 121.8, 20, 160, 150);
  hi.placeInAir(31.15, 121.8, 3000, 160, 150);
  lo.update(DT);
  hi.update(DT);
  assert.ok(lo.groundEffectFactor < 0.9 && hi.groundEffectFactor === 1);
});

test("lift curve: linear to the knee, CL+ at the stall, post-stall loss, negative side mirrored", () => {
  const aero = FS.Aero.get("A320neo");
  const lc = (a, s) => FS.FlightModel.liftCurve(aero, a, s);
  const s = 18 * DEG;
  const clPlus = aero.CL0 + aero.CLalpha * s;
  const clMinus = aero.CL0 - 0.82 * aero.CLalpha * s;
  const cases = [
    [0, aero.CL0], [0.5 * s, aero.CL0 + aero.CLalpha * 0.5 * s], [0.76 * s, aero.CL0 + aero.CLalpha * 0.76 * s],
    [s, clPlus], [s + 0.21, clPlus * 0.58], [s + 1, clPlus * 0.58],
    [-0.82 * s, clMinus], [-0.82 * s - 0.21, clMinus * 0.58],
  ];
  for (const [a, want] of cases) assert.ok(Math.abs(lc(a, s) - want) < 1e-9, `alpha ${a}: ${lc(a, s)} vs ${want}`);
  assert.ok(lc(s * 0.9, s) < clPlus && lc(s * 0.9, s) > lc(0.76 * s, s));
});

test("runway placement: reference height, 0.35 of the main travel compressed, 45 % of the weight per main leg", () => {
  atZSPD();
  for (const key of TYPES) {
    const fm = new FS.FlightModel(key, { groundHeightFn: () => 3.3528 });
    const geo = fm.placeOnRunway("ZSPD", "16L");
    assert.ok(Math.abs(fm.pos.y - (3.3528 + fm.getReferenceHeight())) < 1e-9);
    assert.equal(fm.heading, geo.hdgTrue);
    assert.equal(fm.onGround, true);
    assert.equal(fm.parkingBrake, true);
    assert.equal(fm.time, 0);
    assert.equal(fm.runwayIdent, "16L");
    fm.update(DT);
    const main = fm.gear.find((l) => l.name === "mainL");
    const c = fm.gearCompM.mainL;
    assert.ok(Math.abs(c / main.travel - 0.35) < 0.002, `${key}: ${c / main.travel}`);
    const k = (fm.gw * FS.CONST.G0 * 0.45) / (0.35 * main.travel);
    assert.ok(Math.abs((k * c) / (fm.gw * FS.CONST.G0) - 0.45) < 0.003, key);
  }
  const fm = new FS.FlightModel("A320neo");
  assert.throws(() => fm.placeOnRunway("ZSPD", "99X"), { message: "找不到跑道 ZSPD/99X" });
});

test("approach set-up at 12 NM on a 3° glide slope starts about 3851 ft above the threshold", () => {
  atZSPD();
  const fm = new FS.FlightModel("A350-900");
  const ils = fm.setupForApproach("ZSPD", "16L", 12);
  const thr = FS.ilsThresholdElevFt(ils);
  assert.ok(Math.abs(fm.altFt - thr - (12 * 6076.115 * Math.tan(3 * DEG) + 30)) < 1e-3);
  assert.ok(Math.abs(fm.altFt - thr - 3851) < 1);
  assert.equal(fm.gearPos, 1);
  assert.equal(fm.flapData.name, "FULL");
  assert.equal(fm.autoBrake, "LO");
  assert.equal(fm.ap.apprArmed, true);
  assert.ok(Math.abs(fm.iasKt - (fm.getVSpeeds().Vapp + 15)) < 0.5, String(fm.iasKt));
  assert.ok(Math.abs(fm.heading - ils.course) < 1e-6);
  assert.ok(fm.engines.every((e) => e.state === "running"));
  assert.throws(() => fm.setupForApproach("ZSPD", "35R"), { message: "该跑道没有 ILS: ZSPD/35R" });
});

test("ILS threshold elevation: first finite of its three sources, else 0", () => {
  const cases = [
    [{ thresholdElevFt: 12, runway: { elevFt: 40 } }, 12],
    [{ thresholdElevFt: NaN, runway: { elevFt: 40 }, threshold: { elevFt: 7 } }, 40],
    [{ runway: {}, threshold: { elevFt: 7 } }, 7],
    [{ thresholdElevFt: "12" }, 0],
    [null, 0],
  ];
  for (const [ils, want] of cases) assert.equal(FS.ilsThresholdElevFt(ils), want);
});

test("setState: invalid altitude warns and uses 0; a non-finite ground height counts as 0", () => {
  atZSPD();
  const fm = new FS.FlightModel("A320neo", { groundHeightFn: () => NaN });
  const logs = FS.Log.lines().length;
  fm.setState({ lat: 31.2, lon: 121.8, altFt: "high", onGround: false, heading: 370 });
  const warn = FS.Log.lines().slice(logs).join("\n");
  assert.match(warn, /setState 收到无效高度 \(high\), 已按 0 处理/);
  assert.equal(fm.heading, 10);
  assert.equal(fm.groundHeightAt(1, 2), 0);
  assert.equal(fm.gearPos, 0, "in the air the gear is up unless asked");
});

test("air data: standard atmosphere at the height; the ISA deviation shifts only the temperature", () => {
  atZSPD();
  const cases = [
    { altFt: 0, isaDev: 0 },
    { altFt: 10000, isaDev: 15 },
    { altFt: 37000, isaDev: -10 },
  ];
  for (const c of cases) {
    const fm = new FS.FlightModel("A320neo");
    fm.placeInAir(31.2, 121.8, c.altFt, 90, 250);
    fm.isaDev = c.isaDev;
    const y = fm.pos.y; // the step reads the atmosphere at the height it starts from
    fm.update(DT);
    const isa = FS.Atmo.isa(y);
    assert.equal(fm.rho, isa.rho, `${c.altFt} ft rho`);
    assert.equal(fm.pressure, isa.p);
    assert.equal(fm.soundSpeed, isa.a);
    assert.equal(fm.sigma, isa.rho / FS.CONST.RHO0);
    assert.ok(Math.abs(fm.ambientT - (isa.T - 273.15 + c.isaDev)) < 1e-9, `${c.altFt} ft T ${fm.ambientT}`);
  }
});

test("control law record reads \"normal\" for every type, on the ground and in the air", () => {
  atZSPD();
  for (const key of TYPES) {
    const fm = new FS.FlightModel(key);
    assert.equal(fm.controlLaw, "normal", key);
    fm.placeOnRunway("ZSPD", "16L");
    fm.update(DT);
    assert.equal(fm.getState().controlLaw, "normal", key + " on the ground");
    fm.placeInAir(31.2, 121.8, 8000, 90, 220);
    fm.update(DT);
    assert.equal(fm.getState().controlLaw, "normal", key + " in the air");
  }
});

test("gear and flaps move at their rates, and not without their hydraulics", () => {
  atZSPD();
  const fm = bare("A330-300");
  fm.placeInAir(31.2, 121.8, 8000, 90, 220);
  fm.setGear(true);
  fm.setFlapDetent(2);
  const events = recordEvents(() => steps(fm, 1));
  assert.ok(Math.abs(fm.gearPos - 1 / 12) < 1e-6, String(fm.gearPos));
  assert.ok(Math.abs(fm.flapPos - 1 / 25) < 1e-6, String(fm.flapPos));
  assert.ok(fm.flapsMoving);
  same(events.filter((e) => e.ev === "fm:gearInTransit").map((e) => e.payload), [{ direction: "down" }]);

  const dry = new FS.FlightModel("A330-300");
  dry.placeInAir(31.2, 121.8, 8000, 90, 220);
  dry.sys = { out: { gearHyd: false, flapHyd: false }, update() {} };
  dry.setGear(true);
  dry.setFlapDetent(2);
  steps(dry, 2);
  assert.equal(dry.gearPos, 0);
  assert.equal(dry.flapPos, 0);
});

test("nose-wheel steering authority: 72° (77° clamped) at rest, 41° at 30 kt, 5° from 60 kt", () => {
  atZSPD();
  const cases = [
    [0, 72], [30, 41], [60, 5], [80, 5],
  ];
  for (const [kt, wantDeg] of cases) {
    const fm = new FS.FlightModel("A320neo");
    fm.placeOnRunway("ZSPD", "16L", { parkingBrake: false });
    fm.update(DT);
    fm.velBody.x = kt * KT;
    fm.apCmd.active = true;
    fm.apCmd.rudder = 1;
    fm.surfaces.rudder = 1;
    // hold the ground speed while the steering lag settles
    for (let i = 0; i < 180; i++) {
      fm.velBody.x = kt * KT;
      fm.velBody.y = 0;
      fm.rates.r = 0;
      fm.update(DT);
    }
    assert.ok(Math.abs(fm.steerAngle / DEG - wantDeg) < 0.3, `${kt} kt: ${fm.steerAngle / DEG}`);
  }
});

test("windmilling engines add drag and yaw the nose towards the dead engine", () => {
  atZSPD();
  const make = (offIdx) => {
    const fm = new FS.FlightModel("A320neo");
    fm.setupForCruise(31.2, 121.8, 20000, 90);
    for (const i of offIdx) fm.engines[i].setOff();
    fm._airData();
    fm._F.x = fm._F.y = fm._F.z = 0;
    fm._M.x = fm._M.y = fm._M.z = 0;
    fm._aerodynamics(DT);
    return { fx: fm._F.x, n: fm._M.z, W: fm.qbar * fm.ac.dims.engineNacelleDia * 2.2 * 0.42 };
  };
  const base = make([]);
  const leftDead = make([0]);
  const rightDead = make([1]);
  const both = make([0, 1]);
  assert.ok(Math.abs(base.fx - leftDead.fx - 0.55 * base.W) < 1e-6 * base.W);
  assert.ok(Math.abs(base.fx - both.fx - 1.1 * base.W) < 1e-6 * base.W);
  assert.ok(leftDead.n < base.n, "dead left engine: nose left (negative yaw moment)");
  assert.ok(rightDead.n > base.n, "dead right engine: nose right");
  assert.ok(Math.abs(both.n - base.n) < 1e-6 * Math.abs(leftDead.n - base.n), "symmetric when both windmill");

  // in flight with the left engine dead and the right at climb power the aircraft yaws left
  const fm = new FS.FlightModel("B737-800");
  fm.setupForCruise(31.2, 121.8, 20000, 90);
  fm.engines[0].setOff();
  fm.ap.yawDamper = false;
  let minHdg = 90;
  for (let i = 0; i < 360; i++) {
    fm.update(DT);
    minHdg = Math.min(minHdg, fm.heading);
  }
  assert.ok(minHdg < 89, `heading ${minHdg}`);
});

test("state snapshot: every field, live records, a new record per call", () => {
  atZSPD();
  const fm = new FS.FlightModel("B787-9");
  fm.placeOnRunway("ZSPD", "16L");
  fm.update(DT);
  const st = fm.getState();
  const fields = `typeKey time lat lon pos velWorld velBody quaternion pitch roll heading pitchDeg rollDeg track drift alpha
    alphaDeg beta betaDeg mach iasKt tasKt gsKt altFt altM aglFt raFt agl vsFpm flightPathAngle gLoad CL CD liftN dragN qbar
    engines throttle totalThrust fuelFlowTotal fuelKg fuelCapacity fuelUsed gw zfw cgPercent payloadKg gearPos flapPos slatPos
    flapCmd spoilerPos speedbrake flapName flapDetent surfaces onGround wow apuAvail sys gearCompression brakeTemp steering
    wheelSpin onGroundAny stallWarning stickShaker overspeed machOverspeed configWarning masterWarning masterCaution
    stallMarginDeg wind ambientT apuRunning batteryOn apuGenOnline electricalPower ap controlLaw groundSpoilers parkingBrake
    pushback pushbackDone standName autoBrake antiSkid airportIcao runwayIdent flightTime distanceNm stallAngleDeg
    groundEffect wingFlex brakes`.split(/\s+/).filter(Boolean);
  for (const f of fields) assert.ok(Object.prototype.hasOwnProperty.call(st, f), "missing " + f);
  for (const f of "n1 n2 egt thrust fuelFlow state reverser vibration oilTemp oilPressure fire side".split(" ")) {
    assert.ok(Object.prototype.hasOwnProperty.call(st.engines[0], f), "engine field " + f);
  }
  same(Object.keys(st.wind).sort(), ["dir", "gust", "speed", "turbulence"]);
  assert.equal(st.pos, fm.pos);
  assert.equal(st.surfaces, fm.surfaces);
  assert.equal(st.ap, fm.ap);
  assert.equal(st.quaternion, fm.q);
  assert.notEqual(st.throttle, fm.throttle);
  assert.notEqual(st.brakeTemp, fm.brakeTemp);
  assert.notEqual(fm.getState(), st);
  assert.equal(st.raFt, 0);
  assert.equal("touchdownVS" in st, false, "no touchdown yet");
  assert.ok(st.wingFlex >= 0 && st.wingFlex <= 1);
});

test("V-speeds: stall speed grows with the square root of the weight and falls with flap; the speeds built on it", () => {
  const light = new FS.FlightModel("A320neo", { fuelKg: 3000, payloadKg: 5000 });
  const fm = new FS.FlightModel("A320neo", { fuelKg: 10000, payloadKg: 15000 });
  const near = (a, b, what) => assert.ok(Math.abs(a - b) < 1e-9, `${what}: ${a} vs ${b}`);
  const full = fm.getVSpeeds({ flapPos: 1 });
  const clean = fm.getVSpeeds({ flapPos: 0 });
  near(full.Vs / light.getVSpeeds({ flapPos: 1 }).Vs, Math.sqrt(fm.gw / light.gw), "Vs against weight");
  assert.ok(clean.Vs > 1.25 * full.Vs, `clean ${clean.Vs} against full flap ${full.Vs}`);
  // a 69 t single-aisle twin with full flap stalls near 110 kt and approaches near 135 kt
  assert.ok(full.Vs > 100 && full.Vs < 120, "Vs " + full.Vs);
  assert.ok(full.Vref > 125 && full.Vref < 145, "Vref " + full.Vref);
  near(full.Vr, 1.1 * full.Vs, "Vr");
  near(full.V2, Math.max(full.Vr + 8, 1.15 * full.Vs), "V2");
  assert.ok(full.V1 <= full.Vr, "V1 not above Vr");
  // the approach speed adds half a quarter of the wind, at most 7.5 kt
  const winds = [[0, 0], [20, 2.5], [200, 7.5]];
  for (const [kt, add] of winds) {
    fm.setWind(0, kt, 0, 0);
    near(fm.getVSpeeds({ flapPos: 1 }).Vapp, full.Vref + 5 + add, "Vapp with " + kt + " kt wind");
  }
  assert.equal(full.flapName, "FULL");
  assert.equal(full.Vfe, 177);
  assert.ok(fm.estimateCruiseFuelFlow(35000, 0.78, 65000) > 1000);
});

test("touchdown and hard-landing events: one touchdown per contact, hard landing from 600 fpm at the main gear", () => {
  atZSPD();
  const cases = [
    { name: "gentle 300 fpm", fpm: 300, gear: true, hard: 0 },
    { name: "firm 550 fpm", fpm: 550, gear: true, hard: 0 },
    { name: "hard 700 fpm", fpm: 700, gear: true, hard: 1 },
    { name: "very hard 1500 fpm: one hard landing, a bounce may follow", fpm: 1500, gear: true, hard: 1, bounce: true },
    { name: "gear up 300 fpm", fpm: 300, gear: false, hard: 0 },
    // contact in the very first step after placing in the air from a runway
    { name: "hard 700 fpm on the first step after a re-placement", fpm: 700, gear: true, hard: 1, replaced: true, gap: 0.01 },
  ];
  for (const c of cases) {
    const fm = new FS.FlightModel("A320neo");
    if (c.replaced) fm.placeOnRunway("ZSPD", "16L");
    fm.placeInAir(31.15, 121.8, 0, 162, 125, { flapPos: 1 }); // a touchdown speed, a few knots below Vref
    if (c.gear) fm.setGear(true), (fm.gearPos = 1);
    // wheels 5 cm (or the case's gap) above the runway, descending at the case's rate
    fm.pos.y = (c.gear ? fm.getGroundClearance() : 1.2) + (c.gap != null ? c.gap : 0.05);
    const vs = FS.Units.fpmToMs(c.fpm);
    const vw = FS.Quat.rotate(fm.q, fm.velBody);
    vw.y = -vs;
    const vb = FS.Quat.invRotate(fm.q, vw);
    Object.assign(fm.velBody, vb);
    fm.velWorld.y = -vs;
    fm.vsFpm = -c.fpm;
    // idle and spoilers out: the aircraft settles instead of floating off again
    fm.spoilerCmd = fm.spoilerPos = 1;
    const events = recordEvents(() => {
      for (let i = 0; i < 240; i++) {
        fm.update(DT);
      }
    });
    const td = events.filter((e) => e.ev === "fm:touchdown");
    const hard = events.filter((e) => e.ev === "fm:hardLanding");
    if (c.bounce) assert.ok(td.length >= 1, c.name);
    else assert.equal(td.length, 1, c.name + ": touchdowns " + td.length);
    assert.ok(Math.abs(td[0].payload.vsFpm + c.fpm) < 60, `${c.name}: touchdown vs ${td[0].payload.vsFpm}`);
    assert.equal(td[0].payload.lateralFpm, 0);
    assert.equal(hard.length, c.hard, c.name + ": hard landings");
    if (c.hard) assert.ok(Math.abs(hard[0].payload.vs - c.fpm) < 60, `${c.name}: ${hard[0].payload.vs}`);
    assert.equal(fm.touchdownVS, td[td.length - 1].payload.vsFpm);
    assert.equal(fm.getState().touchdownVS, fm.touchdownVS);
  }
});

test("engines through the flight model: start in startTime, maxThrust, burn at the flow, tanks dry", () => {
  atZSPD();
  for (const key of TYPES) {
    const fm = bare(key);
    fm.placeOnRunway("ZSPD", "16L");
    assert.equal(fm.totalThrust, 0);
    fm.update(DT);
    assert.equal(fm.totalThrust, 0, key + ": engines that are off give no thrust");
    const t0 = fm.time;
    assert.equal(fm.startEngine("all"), true);
    assert.ok(fm.engines.every((e) => e.state === "starting"));
    let t = null;
    for (let i = 0; i < 120 * 60 && t == null; i++) {
      fm.update(DT);
      if (fm.engines.every((e) => e.state === "running")) t = fm.time - t0;
    }
    const st = FS.AIRCRAFT_DB[key].engines.startTime;
    assert.ok(t != null && Math.abs(t - st) < 2 * DT, `${key}: ${t} vs ${st}`);
  }
  // fuel decreases at the computed flow
  const fm = new FS.FlightModel("A320neo", { fuelKg: 5000 });
  fm.placeOnRunway("ZSPD", "16L");
  fm.engines.forEach((e) => e.setRunning(70));
  fm.setThrottle("all", 0.5);
  let expected = 0;
  for (let i = 0; i < 1200; i++) {
    fm.update(DT);
    expected += (fm.fuelFlowTotal / 3600) * DT;
  }
  assert.ok(fm.fuelFlowTotal > 0);
  assert.ok(Math.abs(fm.fuelUsed - expected) < 1e-9, `${fm.fuelUsed} vs ${expected}`);
  assert.ok(Math.abs(5000 - fm.fuelKg - expected) < 1e-9);
});

test("tanks running dry shut every engine down, every time, and a restart fails", () => {
  atZSPD();
  const fm = new FS.FlightModel("E190", { fuelKg: 3 });
  fm.placeOnRunway("ZSPD", "16L");
  fm.engines.forEach((e) => e.setRunning(90));
  fm.setThrottle("all", 1);
  let events = recordEvents(() => steps(fm, 10));
  assert.equal(fm.fuelKg, 0);
  assert.ok(fm.engines.every((e) => e.state === "shutting" || e.state === "off"));
  assert.equal(events.filter((e) => e.ev === "fm:fuelStarved").length, 1);
  steps(fm, 60);
  assert.ok(fm.engines.every((e) => e.state === "off"));
  assert.equal(fm.totalThrust, 0);
  // a restart without fuel fails, through the command and directly on the engine
  assert.equal(fm.startEngine("all"), false);
  assert.match(fm.log[fm.log.length - 1].msg, /无燃油/);
  fm.engines[0].commandStart(true);
  steps(fm, 80);
  assert.equal(fm.engines[0].state, "off");
  // refuelled, restarted, and dry again: the engines stop again
  fm.setFuel(20);
  fm.setThrottle("all", 0);
  assert.equal(fm.startEngine("all"), true);
  steps(fm, 30);
  assert.ok(fm.engines.every((e) => e.state === "running"));
  fm.setThrottle("all", 1);
  events = recordEvents(() => steps(fm, 60));
  assert.equal(fm.fuelKg, 0);
  assert.ok(fm.engines.every((e) => e.state !== "running"));
  assert.equal(events.filter((e) => e.ev === "fm:fuelStarved").length, 1);
});

test("electrical power, APU and battery without the systems module", () => {
  atZSPD();
  const fm = bare("A320neo");
  fm.placeOnRunway("ZSPD", "16L");
  let events = recordEvents(() => assert.equal(fm.toggleBattery(), false));
  same(events.filter((e) => e.ev === "fm:battery").map((e) => e.payload), [{ on: false }]);
  assert.equal(fm.hasElectricalPower(), false);
  events = recordEvents(() => {
    assert.equal(fm.startEngine(0), false);
    assert.equal(fm.startAPU(), false);
  });
  assert.ok(events.some((e) => e.ev === "fm:engNoPower"));
  assert.ok(events.some((e) => e.ev === "fm:apuNoPower"));
  fm.toggleBattery();
  events = recordEvents(() => {
    assert.equal(fm.startAPU(), true);
    steps(fm, 3);
  });
  assert.equal(events.filter((e) => e.ev === "fm:apuStart").length, 1);
  assert.equal(events.filter((e) => e.ev === "fm:apuReady").length, 1);
  assert.equal(fm.apuGenOnline, true);
  fm.toggleBattery();
  assert.equal(fm.apuGenOnline, false);
  fm.stopAPU();
  assert.equal(fm.apuRunning, false);
});

test("pushback: only on the ground, 1.5 m/s backwards, stops after 55 m", () => {
  atZSPD();
  const fm = new FS.FlightModel("A320neo");
  fm.placeInAir(31.2, 121.8, 5000, 90, 200);
  assert.equal(fm.startPushback(), false);
  fm.placeOnRunway("ZSPD", "16L");
  fm.update(DT);
  const p0 = { x: fm.pos.x, z: fm.pos.z };
  const events = recordEvents(() => {
    assert.equal(fm.startPushback(), true);
    assert.equal(fm.startPushback(), false);
    steps(fm, 40);
  });
  assert.equal(fm.parkingBrake, false);
  assert.equal(fm.pushbackActive, false);
  assert.equal(fm.pushbackDone, true);
  same(events.filter((e) => e.ev === "fm:pushback").map((e) => e.payload), [{ active: true }, { active: false }]);
  const h = fm.heading * DEG;
  const back = -((fm.pos.x - p0.x) * Math.sin(h) - (fm.pos.z - p0.z) * Math.cos(h));
  assert.ok(back > 54 && back < 57, String(back));
});

test("brakes heat with braking energy; a parked aircraft stays cool", () => {
  atZSPD();
  const parked = new FS.FlightModel("A320neo");
  parked.placeOnRunway("ZSPD", "16L");
  steps(parked, 20);
  assert.ok(parked.brakeTemp.every((t) => t <= 20.01), parked.brakeTemp.join());
  const fm = new FS.FlightModel("A320neo");
  fm.placeOnRunway("ZSPD", "16L", { parkingBrake: false });
  fm.update(DT);
  fm.velBody.x = 60;
  fm.setBrakes(1);
  steps(fm, 30);
  assert.ok(fm.gs < 1, String(fm.gs));
  assert.ok(fm.brakeTemp.every((t) => t > 100 && t <= 780), fm.brakeTemp.join());
  assert.equal(fm.antiSkidActive, true);
});

test("a braking main leg that leaves the ground stops heating its brakes", () => {
  atZSPD();
  const geoFm = new FS.FlightModel("A320neo");
  const elev = geoFm.placeOnRunway("ZSPD", "16L").elevM;
  let dropLeft = false;
  let ref = null;
  const fm = new FS.FlightModel("A320neo", {
    // the ground falls away on the left of the centreline once dropLeft is set
    groundHeightFn: (x, z) => {
      if (!dropLeft) return elev;
      const h = ref.hdg * DEG;
      const right = (x - ref.x) * Math.cos(h) + (z - ref.z) * Math.sin(h);
      return right < 0 ? elev - 5 : elev;
    },
  });
  fm.placeOnRunway("ZSPD", "16L", { parkingBrake: false });
  fm.update(DT);
  fm.velBody.x = 40;
  fm.setBrakes(1);
  steps(fm, 0.5);
  const hot = fm.brakeTemp.slice();
  assert.ok(hot[0] > 20.5 && hot[3] > 20.5, hot.join());
  ref = { x: fm.pos.x, z: fm.pos.z, hdg: fm.heading };
  dropLeft = true;
  for (let i = 0; i < 6; i++) fm.update(DT);
  assert.equal(fm._legContact.mainL, false);
  assert.equal(fm.onGround, true);
  assert.ok(fm.brakeTemp[0] <= hot[0] && fm.brakeTemp[1] <= hot[1], `left brakes ${fm.brakeTemp.join()} from ${hot.join()}`);
  assert.ok(fm.brakeTemp[3] > hot[3], "right brakes still heat");
});

test("fly-by-wire: near the Mach limit a full pull asks only 1.375 g", () => {
  atZSPD();
  const fm = new FS.FlightModel("A350-900");
  fm.setupForCruise(31.2, 121.8, 35000, 90, 0.88);
  fm.setPilotInput(1, 0, 0);
  fm.update(DT);
  assert.ok(fm.mach > 0.86, String(fm.mach));
  assert.ok(Math.abs(fm._gDemand - 1.375) < 1e-9, String(fm._gDemand));
  const slow = new FS.FlightModel("A350-900");
  slow.setupForCruise(31.2, 121.8, 35000, 90, 0.7);
  slow.setPilotInput(1, 0, 0);
  slow.update(DT);
  assert.equal(slow._gDemand, 2.5);
});

test("stall protection of the direct law: shaker on above its angle, off 0.5° below it", () => {
  atZSPD();
  const fm = new FS.FlightModel("B737-800");
  fm.placeInAir(31.2, 121.8, 5000, 90, 200);
  const sp = fm.ac.systems.stallProtection;
  const aStall = fm.getState().stallAngleDeg; // in body axes: the wing's stall angle less its incidence
  assert.ok(Math.abs(aStall - (fm.flapData.alphaStall - fm.aero.wingIncidence / DEG)) < 1e-9);
  const shaker = aStall - sp.shakerMarginDeg;
  const changes = [];
  const off = FS.Bus.on("warning:stickShaker", (on) => changes.push(on));
  // move alpha slowly (0.05°/s, so the rate prediction adds under 0.05°) to each value, then hold it
  let cur = shaker - 1;
  const hold = (deg) => {
    for (let i = 0; i < 120 * 200 && cur !== deg; i++) {
      cur = cur < deg ? Math.min(deg, cur + 0.05 * DT) : Math.max(deg, cur - 0.05 * DT);
      fm.alpha = cur * DEG;
      fm._controlLaw(DT, fm.ac.systems.flyByWire);
    }
    for (let i = 0; i < 180; i++) {
      fm.alpha = deg * DEG;
      fm._controlLaw(DT, fm.ac.systems.flyByWire);
    }
    return fm.stickShaker;
  };
  const cases = [
    [shaker - 1, false], [shaker + 0.15, true], [shaker - 0.3, true], [shaker - 0.4, true],
    [shaker - 0.6, false], [shaker - 0.3, false], [shaker + 0.15, true],
  ];
  try {
    for (const [deg, want] of cases) assert.equal(hold(deg), want, `alpha ${deg.toFixed(2)}°`);
  } finally {
    off();
  }
  same(changes, [true, false, true]);
  // above the limit angle the pusher holds the elevator nose down
  fm.setPilotInput(1, 0, 0);
  hold(aStall - sp.limitMarginDeg + 0.5);
  assert.ok(fm.surfaces.elevator > 0.08, String(fm.surfaces.elevator));
  // ground mode clears the shaker
  fm.wow = true;
  fm.iasKt = 50;
  hold(shaker + 2);
  assert.equal(fm.stickShaker, false);
});

test("stand placement: the first usable and clear stand, else the first usable, else the first", () => {
  const apt = atZSPD();
  const elev = apt.elevFt * FS.CONST.FT;
  const THREE = new FS.Sim().THREE;
  const mat = new THREE.MeshBasicMaterial();
  const flat = (name, x, z, size, y) => {
    const m = new THREE.Mesh(new THREE.PlaneGeometry(size, size), mat);
    m.rotation.x = -Math.PI / 2;
    m.position.set(x, y, z);
    m.name = name;
    return m;
  };
  // A: pavement only under its centre (not usable); B: pavement, a terminal 50-70 m ahead (not
  // clear); C: pavement, nothing ahead. All face north (-z).
  const stands = [
    { x: 0, z: 0, hdg: 0, name: "A1" },
    { x: 200, z: 0, hdg: 0, name: "B2" },
    { x: 400, z: 0, hdg: 0, name: "C3" },
  ];
  const group = new THREE.Group();
  group.userData.airport = "ZSPD";
  group.add(flat("osm:apron:a", 0, 0, 10, elev + 0.2));
  group.add(flat("osm:apron:bc", 300, 0, 300, elev + 0.2));
  const terminal = new THREE.Mesh(new THREE.BoxGeometry(20, 20, 20), mat);
  terminal.position.set(200, elev + 10, -60);
  terminal.name = "osm:terminal:1";
  group.add(terminal);
  // a shown non-pavement mesh above C's pavement makes C unclear; hidden (by its parent) it does not
  const cover = new THREE.Group();
  cover.add(flat("osm:grass:1", 400, 0, 6, elev + 0.5));

  const saved = { sim: FS.sim, a3d: FS.Airport3D };
  const picked = [];
  FS.Airport3D = {
    parkingStands: (icao, o) => {
      picked.push(o.index);
      return icao !== "ZSPD" ? [] : o.index > 0 ? [stands[Math.min(o.index, stands.length - 1)]] : stands.slice();
    },
  };
  const cases = [
    { name: "clear stand C", sim: true, want: "C3", pavement: true },
    { name: "C covered: first usable B", sim: true, cover: true, want: "B2", pavement: true },
    { name: "cover hidden by its parent: C again", sim: true, cover: true, hidden: true, want: "C3", pavement: true },
    { name: "an index picks that stand as listed", sim: true, index: 1, want: "B2", pavement: false },
    { name: "without the airport scene: the first stand", sim: false, want: "A1", pavement: false },
  ];
  try {
    for (const c of cases) {
      if (c.cover) group.add(cover);
      else group.remove(cover);
      cover.visible = !c.hidden;
      FS.sim = c.sim ? { THREE, airport3dGroups: [group] } : null;
      const fm = new FS.FlightModel("A320neo", { groundHeightFn: () => elev });
      const st = fm.placeAtStand("ZSPD", c.index != null ? { index: c.index, runwayIdent: "16L" } : {});
      assert.equal(st.name, c.want, c.name);
      assert.equal(fm.standName, c.want, c.name);
      assert.equal(fm.standOnPavement, c.pavement, c.name);
      // raised onto the pavement found 0.2 m above the terrain
      const base = c.pavement ? elev + 0.2 : elev;
      assert.ok(Math.abs(fm.pos.y - base - fm.getReferenceHeight()) < 1e-4, `${c.name}: ${fm.pos.y - base}`);
      assert.equal(fm.onGround, true);
      assert.equal(fm.time, 0);
      assert.equal(fm.runwayIdent, c.index != null ? "16L" : null);
    }
    same(picked, [0, 0, 0, 1, 0]);
    const fm = new FS.FlightModel("A320neo");
    assert.throws(() => fm.placeAtStand("ZZZZ"), { message: "找不到停机位 ZZZZ" });
  } finally {
    FS.sim = saved.sim;
    FS.Airport3D = saved.a3d;
  }
});

test("a non-finite value is logged once with the step that produced it, and kept for tests", () => {
  atZSPD();
  const cases = [
    { name: "trim", spoil: (fm) => (fm.surfaces.elevatorTrim = NaN), step: "aerodynamics" },
    { name: "engine thrust", spoil: (fm) => (fm.engines[0].cfg = Object.assign({}, fm.engines[0].cfg, { maxThrust: NaN })), step: "thrust" },
    { name: "fuel quantity", spoil: (fm) => (fm.fuelKg = NaN), step: "fuel burn" },
  ];
  for (const c of cases) {
    const fm = new FS.FlightModel("A320neo");
    fm.setupForCruise(31.2, 121.8, 30000, 90);
    steps(fm, 0.5);
    assert.equal(fm.nonFinite, null, c.name + ": sound before");
    const logged = [];
    const error = FS.Log.error;
    FS.Log.error = (...a) => {
      logged.push(a.join(" "));
      error(...a);
    };
    c.spoil(fm);
    try {
      steps(fm, 0.1);
    } finally {
      FS.Log.error = error;
    }
    assert.ok(fm.nonFinite, c.name + ": caught");
    assert.equal(fm.nonFinite.step, c.step, c.name);
    assert.equal(logged.length, 1, c.name + ": logged once, " + logged.join(" | "));
    assert.ok(logged[0].includes(c.step), logged[0]);
  }
});

// On ZSPD 16L at rest, engines running at idle, flat ground at the runway elevation.
function onRunwayIdle(key, options) {
  atZSPD();
  const elev = FS.Airports.findRunway("ZSPD", "16L").elevFt * FS.CONST.FT;
  const fm = bare(key, { groundHeightFn: () => elev });
  fm.placeOnRunway("ZSPD", "16L", options);
  for (const e of fm.engines) e.setRunning(e.cfg.n1Idle, e.cfg.egtIdle);
  fm.setThrottle("all", 0);
  return fm;
}

test("brakes at rest hold up to their friction limit: parked at idle, in a crosswind, and against more thrust", () => {
  const cases = [
    // name, parking brake, lever, crosswind kt, holds, wet runway
    ["parked at idle", true, 0, 0, true],
    ["parked at idle in a 30 kt crosswind", true, 0, 30, true],
    ["parked against a lever of 0.3", true, 0.3, 0, true],
    ["parked against take-off thrust on a wet runway: beyond the friction limit, the tyres slide", true, 1, 0, false, true],
    ["no brakes at idle: the aircraft rolls", false, 0.15, 0, false],
  ];
  for (const [name, parking, lever, wind, holds, wet] of cases) {
    const fm = onRunwayIdle("A320neo", { parkingBrake: parking });
    fm.runwayWet = !!wet;
    fm.setWind(FS.Utils.wrap360(fm.heading + 90), wind, 0, 0);
    fm.setThrottle("all", lever);
    steps(fm, 10); // the engines spool up and the tyres take their (elastic) deflection
    const p0 = { x: fm.pos.x, z: fm.pos.z };
    const h0 = fm.heading;
    steps(fm, 20);
    const moved = Math.hypot(fm.pos.x - p0.x, fm.pos.z - p0.z);
    if (holds) {
      assert.ok(moved < 0.003, `${name}: moved ${moved} m`);
      assert.ok(Math.abs(FS.Utils.angleDiff(h0, fm.heading)) < 0.01, `${name}: yawed`);
    } else assert.ok(moved > 1, `${name}: moved only ${moved} m`);
  }
});

test("autobrake: deceleration targets by selector, held with the reversers out; unknown selectors brake nothing", () => {
  const decel = FS.FlightModel.AUTOBRAKE_DECEL;
  assert.equal(decel.LO, 1.7);
  assert.equal(decel.MED, 3);
  const cases = [["LO", true], ["MED", true], ["3", false], ["MED", false], ["BOGUS", false]];
  for (const [mode, reversers] of cases) {
    const fm = onRunwayIdle("A320neo", { parkingBrake: false });
    const h = fm.heading * DEG;
    const vb = FS.Quat.invRotate(fm.q, { x: Math.sin(h) * 60, y: 0, z: -Math.cos(h) * 60 });
    Object.assign(fm.velBody, vb);
    fm.setAutoBrake(mode);
    fm.setReverser("all", reversers);
    steps(fm, 4); // settle on the target
    const v0 = fm.gs * KT;
    steps(fm, 3);
    const a = (v0 - fm.gs * KT) / 3;
    assert.equal(fm.autoBrake, mode, "the selector stays where it was set");
    if (reversers) assert.ok(fm.reverserActive(), mode + ": reversers out");
    if (FS.Utils.hasOwn(decel, mode)) assert.ok(Math.abs(a / decel[mode] - 1) < 0.1, `${mode}: ${a.toFixed(2)} m/s²`);
    else assert.ok(a < 0.5, `${mode}: ${a.toFixed(2)} m/s² without braking`);
  }
});
