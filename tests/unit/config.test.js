"use strict";
// Configuration record, aircraft type table, derived geometry and aerodynamics,
// flap schedule functions, menu list and liveries.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const vm = require("node:vm");
const { loadFS, loadPage, WEB } = require("./helpers/load-fs");

const FS = loadFS({ until: "js/config.js" });
const DB = FS.AIRCRAFT_DB;

// Values from the page's realm, as plain data of this one (deepEqual compares prototypes).
const plain = (v) => JSON.parse(JSON.stringify(v));
const near = (actual, expected, tol, what) =>
  assert.ok(Math.abs(actual - expected) <= tol, `${what}: ${actual} is not within ${tol} of ${expected}`);

test("derived aerodynamics and geometry of every type match the reference table", () => {
  // Each column is checked to half a unit of its last printed digit.
  const cols = [
    ["AR", (k) => FS.Aero.get(k).AR, 0.005],
    ["CLalpha", (k) => FS.Aero.get(k).CLalpha, 0.0005],
    ["oswaldClean", (k) => FS.Aero.get(k).oswaldClean, 0.0005],
    ["CD0Clean", (k) => FS.Aero.get(k).CD0Clean, 0.00005],
    ["machCrit", (k) => FS.Aero.get(k).machCrit, 0.0005],
    ["LDmax", (k) => FS.Aero.get(k).LDmax, 0.05],
    ["refHeight", (k) => DB[k].dims.refHeight, 0.0005],
    ["nose strut", (k) => DB[k].dims.gear.nose.strutLen, 0.0005],
    ["main strut", (k) => DB[k].dims.gear.main.strutLen, 0.0005],
    ["enginePos.y", (k) => DB[k].dims.enginePos.y, 0.0005],
    ["thrustArmZ", (k) => DB[k].dims.thrustArmZ, 0.0005],
    ["tailStrikeAngle", (k) => DB[k].dims.tailStrikeAngle, 0.005],
    ["range", (k) => FS.AircraftList.find((a) => a.key === k).range, 0],
  ];
  const rows = [
    ["A350-900", 9.49, 4.237, 0.766, 0.0145, 0.86, 19.9, 6.576, 2.906, 2.196, -4.381, 1.753, 11.58, 68452],
    ["A350-1000", 9.11, 4.207, 0.766, 0.015, 0.86, 19.1, 6.606, 2.936, 2.196, -4.361, 1.745, 10.57, 68565],
    ["A320neo", 10.45, 4.682, 0.776, 0.018, 0.79, 18.8, 4.208, 1.758, 1.393, -2.513, 1.005, 11.69, 46994],
    ["A320ceo", 10.45, 4.682, 0.776, 0.018, 0.79, 18.8, 4.208, 1.758, 1.393, -2.513, 1.005, 11.69, 43038],
    ["A321neo", 10.01, 4.647, 0.776, 0.0197, 0.79, 17.6, 4.208, 1.758, 1.393, -2.498, 0.999, 9.9, 47165],
    ["A330-300", 10.06, 4.388, 0.769, 0.0155, 0.83, 19.8, 6.259, 2.779, 2.089, -4.314, 1.726, 11.45, 65084],
    ["B737-800", 10.28, 4.668, 0.776, 0.0177, 0.79, 18.8, 4.024, 1.694, 1.359, -2.529, 1.012, 10.49, 45737],
    ["B737-MAX8", 10.16, 4.659, 0.776, 0.0175, 0.79, 18.8, 4.024, 1.694, 1.359, -2.379, 0.952, 10.48, 43625],
    ["B777-300ER", 9.61, 4.264, 0.767, 0.016, 0.86, 19.0, 6.954, 3.004, 2.204, -4.634, 1.85, 11.21, 57492],
    ["B787-9", 9.59, 4.228, 0.766, 0.0155, 0.86, 19.3, 6.603, 3.003, 2.283, -4.483, 1.793, 12.36, 69390],
    ["C919", 9.94, 4.64, 0.776, 0.0177, 0.79, 18.5, 4.166, 1.716, 1.356, -2.471, 0.989, 11.15, 41954],
    ["E190", 8.92, 4.498, 0.774, 0.0197, 0.79, 16.6, 3.461, 1.321, 1.081, -2.236, 0.894, 9.25, 43302],
  ];
  assert.deepEqual(rows.map((r) => r[0]), Object.keys(DB), "the table covers every type, in order");
  for (const [key, ...expected] of rows) {
    cols.forEach(([name, get, tol], i) => near(get(key), expected[i], tol + 1e-9, `${key} ${name}`));
  }
});

test("size-scaled drag, damping and efficiency terms of the derived record", () => {
  // A350 is big enough to hit the lower drag-scale clamps, E190 small enough for the upper ones.
  const cases = [
    { key: "A350-900", CD0FlapFull: 0.05616, CD0Spoiler: 0.04464, CD0Speedbrake: 0.0324, CD0Gear: 0.0156, CmQ: -29.734671, CnR: -0.180909, ClP: -0.501818, taper: 0.181818 },
    { key: "A320neo", CD0FlapFull: 0.086277, CD0Spoiler: 0.068579, CD0Speedbrake: 0.049775, CD0Gear: 0.021569, CmQ: -28.797846, CnR: -0.180845, ClP: -0.50169, taper: 0.183099 },
    { key: "E190", CD0FlapFull: 0.0975, CD0Spoiler: 0.0775, CD0Speedbrake: 0.05625, CD0Gear: 0.022425, CmQ: -28.926396, CnR: -0.180625, ClP: -0.50125, taper: 0.1875 },
  ];
  for (const { key, ...want } of cases) {
    const a = FS.Aero.get(key);
    for (const [name, v] of Object.entries(want)) near(a[name], v, 1e-5, `${key} ${name}`);
    // Coefficients the derivation does not touch come from the baseline unchanged.
    for (const name of ["CL0", "Cm0", "CmAlpha", "CmElevator", "CnBeta", "ClBeta", "CLalphaBase", "machCritBase", "oswaldFlap"]) {
      assert.equal(a[name], FS.AERO_BASE[name], `${key} ${name}`);
    }
  }
  assert.equal(FS.AERO_BASE.CD0Gear, 0.0195, "the baseline is not scaled in place");
  assert.equal(FS.AERO_BASE.CmQ, -30);
});

test("get caches one record per type; derive returns a fresh equal one; unknown keys throw", () => {
  const a = FS.Aero.get("C919");
  assert.equal(FS.Aero.get("C919"), a);
  assert.equal(DB.C919._aero, a);
  const fresh = FS.Aero.derive(DB.C919);
  assert.notEqual(fresh, a);
  assert.deepEqual(fresh, a);
  for (const bad of ["A380", "", "__proto__", "constructor", "toString", undefined, 42]) {
    assert.throws(() => FS.Aero.get(bad), { message: "未知机型: " + bad });
    assert.throws(() => FS.Aero.flapDetents(bad), { message: "未知机型: " + bad });
    assert.throws(() => FS.Aero.nearestDetent(bad, 0.5), { message: "未知机型: " + bad });
    assert.throws(() => FS.Aero.vfeExceed(bad, 0.5, 200), { message: "未知机型: " + bad });
  }
});

test("geometry derivation: regional clearance, wing-root bound, strut floor, defaults", () => {
  const clone = (key) => JSON.parse(JSON.stringify(DB[key]));
  // E190 engines hang 0.45 m above the ground; the 0.62 m of the others would give -2.066.
  near(DB.E190.dims.enginePos.y, -(3.4608 - 0.45 - 1.55 / 2), 1e-9, "E190 engine y");

  // A low wing root bounds the engine from above; thrust arm follows.
  const low = clone("E190");
  low.dims.wingPos.y = -2.5;
  FS.Aero.deriveGeometry(low);
  near(low.dims.enginePos.y, -3.2, 1e-9, "engine under a low wing root");
  near(low.dims.thrustArmZ, 1.28, 1e-9, "thrust arm");

  // Strut length never drops below 0.35 m; a missing wing position puts the root at y = -1.
  const odd = clone("B737-800");
  odd.dims.gear.nose.y = -5;
  delete odd.dims.wingPos;
  delete odd.dims.wingDihedral;
  FS.Aero.deriveGeometry(odd);
  assert.equal(odd.dims.gear.nose.strutLen, 0.35);
  near(odd.dims.enginePos.y, Math.min(-(4.0242 - 0.62 - 0.875), -1.7), 1e-9, "engine y, no wing position");
  // Default dihedral 5 degrees.
  near(odd.dims.wingTipHeight, 4.0242 - 1 + Math.tan((5 * Math.PI) / 180) * 35.79 / 2 - 0.4, 1e-9, "tip height");

  // Without an engine position the arm is 1.5 x 0.4, raised to the 0.55 floor only if needed.
  const noEng = clone("A320neo");
  delete noEng.dims.enginePos;
  FS.Aero.deriveGeometry(noEng);
  near(noEng.dims.thrustArmZ, 0.6, 1e-12, "arm without engines");

  // A record without gear or dimensions does not stop the derivation.
  const bare = clone("A320neo");
  delete bare.dims.gear;
  assert.doesNotThrow(() => FS.Aero.deriveGeometry(bare));
  assert.doesNotThrow(() => FS.Aero.deriveGeometry({ key: "X" }));
});

test("wing tip height rises with dihedral", () => {
  // Tip = axis height + root y + semi-span x tan(dihedral) - 0.4 (A350: 7.759 m).
  near(DB["A350-900"].dims.wingTipHeight, 7.75885, 1e-4, "A350-900 tip height");
  const flat = JSON.parse(JSON.stringify(DB["A350-900"]));
  flat.dims.wingDihedral = 0;
  FS.Aero.deriveGeometry(flat);
  assert.ok(flat.dims.wingTipHeight < DB["A350-900"].dims.wingTipHeight);
  near(flat.dims.wingTipHeight, 6.5764 - 1.25 - 0.4, 1e-9, "flat wing");
});

test("flapAt interpolates between neighbouring detents", () => {
  const A350 = DB["A350-900"];
  const cases = [
    // pos, name, index, frac, cl, cd, alphaStall, vfe, slat, pitchTrim
    [0.25, "1+F", 2, 0.75, 0.47, 0.0195, 16.85, 225, 0.5, -0.016],
    [0.001, "0", 0, 0.00625, 0.002, 0.000075, 17.496875, 999, 0.0021875, -0.0000625],
    [0.05, "0", 0, 0.3125, 0.1, 0.00375, 17.34375, 255, 0.109375, -0.003125],
    [0.08, "1", 1, 0.5, 0.16, 0.006, 17.25, 255, 0.175, -0.005], // t = 0.5 names the upper detent
    [0.16, "1", 1, 1, 0.32, 0.012, 17, 255, 0.35, -0.01], // a detent position ends the first pair
    [1, "FULL", 5, 1, 1.07, 0.098, 15, 177, 1, -0.062],
  ];
  for (const [pos, name, index, frac, cl, cd, alphaStall, vfe, slat, pitchTrim] of cases) {
    const f = FS.Aero.flapAt(A350, pos);
    assert.equal(f.name, name, `name at ${pos}`);
    assert.equal(f.index, index, `index at ${pos}`);
    const want = { frac, cl, cd, alphaStall, vfe, slat, pitchTrim };
    for (const [k, v] of Object.entries(want)) near(f[k], v, 1e-9, `${k} at ${pos}`);
  }
  // The key works in place of the record.
  assert.deepEqual(FS.Aero.flapAt("A350-900", 0.25), FS.Aero.flapAt(A350, 0.25));
  // Boeing: between "UP" and "1" the placard of "1" applies as soon as the flaps move.
  near(FS.Aero.flapAt(DB["B737-800"], 0.055).vfe, 230, 1e-9, "B737 first placard");
  near(FS.Aero.flapAt(DB["B737-800"], 0.3).vfe, 230 - 15 * (0.08 / 0.14), 1e-9, "B737 2-5");
});

test("flapAt outside the lever range returns the end detents exactly; garbage means flaps up", () => {
  for (const key of Object.keys(DB)) {
    const list = DB[key].flaps;
    const first = { ...list[0], index: 0, frac: 0 };
    const last = { ...list[list.length - 1], index: list.length - 1, frac: 1 };
    delete first.pos;
    delete last.pos;
    assert.deepEqual({ ...FS.Aero.flapAt(DB[key], -1) }, first, `${key} below`);
    assert.deepEqual({ ...FS.Aero.flapAt(DB[key], 2) }, last, `${key} above`);
    // A non-numeric lever position must not read as full flaps.
    for (const bad of [NaN, undefined, null, "0.5", Infinity]) {
      assert.deepEqual({ ...FS.Aero.flapAt(DB[key], bad) }, first, `${key} at ${String(bad)}`);
    }
  }
});

test("flapDetents and nearestDetent", () => {
  assert.deepEqual(plain(FS.Aero.flapDetents("A350-900")), ["0", "1", "1+F", "2", "3", "FULL"]);
  assert.deepEqual(plain(FS.Aero.flapDetents("B737-MAX8")), ["UP", "1", "2", "5", "10", "15", "25", "30", "40"]);
  assert.deepEqual(plain(FS.Aero.flapDetents("E190")), ["0", "1", "2", "3", "4", "FULL"]);
  const cases = [
    ["B737-800", 0.3, 3], // "5" at 0.36 is nearer than "2" at 0.22
    ["B737-800", 0.5, 4],
    ["B737-800", -1, 0],
    ["B737-800", 2, 8],
    ["A350-900", 0.25, 2],
    ["B777-300ER", 0.62, 3],
    ["E190", 0.89, 4],
    ["E190", 0.91, 5],
    ["A350-900", 0.08, 0], // exactly halfway: the first of the two
    ["A350-900", 0.38, 2],
  ];
  for (const [key, pos, want] of cases) assert.equal(FS.Aero.nearestDetent(key, pos), want, `${key} at ${pos}`);
});

test("vfeExceed", () => {
  const cases = [
    ["A320neo", 1, 190, 13],
    ["A320neo", 1, 170, 0],
    ["A320neo", 1, 177, 0],
    ["A320neo", 0, 500, 0], // flaps up: no limit
    ["A320neo", 0.001, 500, 0],
    ["B737-800", 0.3, 230, 230 - (230 - 15 * (0.08 / 0.14))],
    ["B787-9", 0.14, 260, 10],
    ["E190", 1, 200, 35],
  ];
  for (const [key, pos, ias, want] of cases) near(FS.Aero.vfeExceed(key, pos, ias), want, 1e-9, `${key} ${pos} ${ias}`);
});

test("default liveries by maker; livery table and aliases are consistent", () => {
  const byMaker = { Airbus: "house-airbus", Boeing: "house-boeing", COMAC: "house-comac", Embraer: "house-embraer" };
  const ids = FS.LIVERIES.map((l) => l.id);
  assert.equal(new Set(ids).size, ids.length, "livery ids are unique");
  assert.equal(ids.length, 17);
  for (const [key, ac] of Object.entries(DB)) {
    assert.equal(ac.defaultLivery, byMaker[ac.manufacturer], key);
  }
  // Every type has exactly one house livery, and it is that type's default.
  for (const key of Object.keys(DB)) {
    const houses = FS.LIVERIES.filter((l) => Array.isArray(l.types) && l.types.includes(key));
    assert.deepEqual(plain(houses.map((l) => l.id)), [DB[key].defaultLivery], key);
  }
  for (const l of FS.LIVERIES) {
    assert.equal(typeof l.name, "string");
    for (const c of ["body", "belly", "accent", "tail", "stripe"]) {
      assert.ok(Number.isInteger(l[c]) && l[c] >= 0 && l[c] <= 0xffffff, `${l.id} ${c}`);
    }
  }
  const aliases = Object.entries(FS.LIVERY_ALIASES);
  assert.equal(aliases.length, 19);
  for (const [from, to] of aliases) assert.ok(ids.includes(to), `${from} -> ${to}`);
  assert.equal(FS.LIVERY_ALIASES.ces, "deep-blue");
  assert.equal(FS.LIVERY_ALIASES["airbus-house"], "classic-white");
  assert.equal(FS.LIVERIES.find((l) => l.id === "military-gray").stripe, 0x40454b);
});

test("menu list follows the table", () => {
  assert.deepEqual(plain(FS.AircraftList.map((a) => a.key)), Object.keys(DB));
  const max = FS.AircraftList.find((a) => a.key === "B737-MAX8");
  assert.deepEqual(
    plain({ ...max, range: 0 }),
    {
      key: "B737-MAX8", name: "Boeing 737 MAX 8", nameZh: "波音 737 MAX 8", manufacturer: "Boeing",
      icao: "B38M", engine: "CFM LEAP-1B27", class: "narrowbody", seats: 210, range: 0, isBoeing: true,
    }
  );
  const boeings = FS.AircraftList.filter((a) => a.isBoeing).map((a) => a.key);
  assert.deepEqual(plain(boeings), ["B737-800", "B737-MAX8", "B777-300ER", "B787-9"]);
});

test("every type record is complete and self-consistent", () => {
  const num = (v) => typeof v === "number" && Number.isFinite(v);
  const paths = [
    "engines.maxThrust", "engines.bypass", "engines.fanDiameter", "engines.n1Idle", "engines.spoolUp",
    "engines.spoolDown", "engines.startTime", "engines.tsfcSL", "engines.tsfcCruise", "engines.egtIdle",
    "engines.egtMax", "engines.egtTakeoffLimit",
    "dims.length", "dims.wingspan", "dims.height", "dims.wingArea", "dims.wingSweep", "dims.wingDihedral",
    "dims.wingRootChord", "dims.wingTipChord", "dims.wingPos.y", "dims.wingletHeight", "dims.wingletCant",
    "dims.tailSpan", "dims.tailArea", "dims.tailPos.z", "dims.tailSweep", "dims.finHeight", "dims.finArea",
    "dims.finPos.y", "dims.finSweep", "dims.fuselageRadius", "dims.noseLength", "dims.tailConeLength",
    "dims.cockpitWindows", "dims.windowRows", "dims.enginePos.x", "dims.enginePos.z", "dims.engineNacelleLen",
    "dims.engineNacelleDia", "dims.pylonLen", "dims.wingTipHeight",
    "dims.gear.nose.wheelR", "dims.gear.nose.wheelW", "dims.gear.nose.wheels", "dims.gear.nose.track",
    "dims.gear.main.x", "dims.gear.main.wheelR", "dims.gear.main.wheels", "dims.gear.main.track",
    "mass.oew", "mass.mtow", "mass.mlw", "mass.mzfw", "mass.maxFuel", "mass.maxPayload", "mass.paxMax", "mass.crew",
    "perf.vmo", "perf.mmo", "perf.ceiling", "perf.cruiseMach", "perf.v2Base", "perf.vref", "perf.rotationRate",
    "perf.mtowFieldLength",
    "systems.hydraulics", "systems.electrics", "systems.adirs", "systems.fms", "systems.hasSpoilers",
    "systems.flyByWire.alphaProt", "systems.flyByWire.alphaMax", "systems.flyByWire.bankLimit",
  ];
  const flags = ["hasHUD", "hasTCAS", "hasEGPWS", "hasWeatherRadar", "hasThrustReverser", "hasFlyByWire", "hasAutoLand"];
  const get = (o, p) => p.split(".").reduce((v, k) => (v == null ? v : v[k]), o);
  for (const [key, ac] of Object.entries(DB)) {
    assert.equal(ac.key, key);
    for (const p of paths) assert.ok(num(get(ac, p)), `${key} ${p}`);
    assert.equal(ac.engines.count, 2);
    assert.equal(ac.engines.n1Max, 100);
    assert.equal(ac.perf.vAppFactor, 1.23);
    assert.equal(ac.isBoeing, ac.manufacturer === "Boeing", key);
    assert.equal(typeof ac.dims.gear.main.bogie, "boolean");
    assert.equal(ac.dims.doorPositions.length, 4);
    for (const f of flags) assert.equal(typeof ac.systems[f], "boolean", `${key} ${f}`);
    for (const f of ["envelopeProtection", "highSpeedProt", "pitchTrimAuto"]) {
      assert.equal(typeof ac.systems.flyByWire[f], "boolean", `${key} ${f}`);
    }
    assert.ok(ac.mass.mtow > ac.mass.mlw && ac.mass.mlw > ac.mass.mzfw && ac.mass.mzfw > ac.mass.oew, key);
    assert.deepEqual(plain(ac.lights), { landing: 2, taxi: 1, runwayTurnoff: 2, strobe: 3, beacon: 2, nav: 3, logo: 2, wing: 2 });
    for (const c of ["body", "belly", "accent", "tail", "stripe", "engine", "wing", "gear", "cockpit"]) {
      assert.ok(Number.isInteger(ac.livery[c]), `${key} livery ${c}`);
    }
    // Flap schedule: lever 0..1 rising, only flaps up unlimited, take-off and approach detents exist.
    const fl = ac.flaps;
    assert.equal(fl[0].pos, 0);
    assert.equal(fl[fl.length - 1].pos, 1);
    assert.equal(fl[0].vfe, 999);
    for (let i = 1; i < fl.length; i++) {
      assert.ok(fl[i].pos > fl[i - 1].pos, `${key} detent ${i}`);
      assert.ok(fl[i].vfe < 900 && fl[i].vfe <= fl[i - 1].vfe, `${key} placard ${i}`);
    }
    const names = fl.map((d) => d.name);
    assert.ok(names.includes(ac.perf.takeoffFlap) && names.includes(ac.perf.approachFlap), key);
    // Protection laws belong to the fly-by-wire types; the others get shaker and pusher margins.
    const fbw = ac.systems.flyByWire;
    if (fbw.envelopeProtection) {
      assert.ok(ac.systems.hasFlyByWire && fbw.alphaMax > fbw.alphaProt && fbw.alphaProt > 0 && fbw.bankLimit > 0, key);
      assert.equal(ac.systems.stallProtection, undefined, key);
    } else {
      assert.deepEqual(plain(ac.systems.stallProtection), { shakerMarginDeg: 3, limitMarginDeg: 1.2 }, key);
      assert.deepEqual([fbw.alphaProt, fbw.alphaMax, fbw.bankLimit], [0, 0, 0], key);
    }
  }
  assert.equal(DB["B737-MAX8"].systems.hasMCAS, true);
  assert.equal(DB["B737-MAX8"].systems.hasWinglets, "AT");
  assert.equal(DB["B737-800"].systems.hasMCAS, undefined);
  assert.equal(DB["A350-900"].dims.fuselageWidthTop, 5.96);
  assert.equal(DB["B787-9"].dims.raked, true);
  assert.deepEqual(plain(["A320neo", "A320ceo", "A330-300"].map((k) => DB[k].dims.eyeOffset)), [4.98, 4.98, 8]);
});

test("configuration defaults and stored scenery settings", () => {
  const cfg = FS.CFG;
  assert.equal(cfg.version, "1.0.0");
  assert.equal(cfg.edition, "pro");
  assert.equal(cfg.physicsHz, 120);
  assert.equal(cfg.maxSubSteps, 8);
  assert.deepEqual(plain(cfg.timeScaleOptions), [1, 2, 4, 0.5]);
  assert.equal(cfg.defaultAircraft, "A350-900");
  assert.ok(Object.prototype.hasOwnProperty.call(DB, cfg.defaultAircraft));
  assert.equal(cfg.defaultAirport, "ZSPD");
  assert.deepEqual(plain(cfg.defaultAirports), ["ZSPD", "ZBAA", "ZGGG", "ZUUU", "ZSSS", "KJFK", "KLAX", "EGLL", "RJTT", "VHHH", "WSSS", "OMDB"]);
  assert.equal(cfg.proceduralModels, undefined);
  assert.equal(cfg.sceneryWaitMs, undefined);

  // Stored values sit under the page's storage prefix.
  const cases = [
    [{}, true, "s2-2016"],
    [{ "vlpro:fs.onlineScenery": "0" }, false, "s2-2016"],
    [{ "vlpro:fs.onlineScenery": "1" }, true, "s2-2016"],
    [{ "vlpro:fs.onlineScenery": "off" }, true, "s2-2016"],
    [{ "vlpro:fs.sceneryImagery": "gibs" }, true, "gibs"],
    [{ "vlpro:fs.onlineScenery": "0", "vlpro:fs.sceneryImagery": "s2-2024" }, false, "s2-2024"],
  ];
  for (const [storage, online, imagery] of cases) {
    const c = loadFS({ until: "js/config.js", storage }).CFG;
    assert.equal(c.onlineScenery, online, JSON.stringify(storage));
    assert.equal(c.sceneryImagery, imagery, JSON.stringify(storage));
  }
});

test("unreadable storage gives the scenery defaults", () => {
  const page = loadPage({ until: "js/utils.js", storage: { "vlpro:fs.onlineScenery": "0" } });
  Object.defineProperty(page.window, "localStorage", {
    get() {
      throw new Error("SecurityError");
    },
  });
  const code = fs.readFileSync(path.join(WEB, "js/config.js"), "utf8");
  vm.runInContext(code, page.window);
  assert.equal(page.FS.CFG.onlineScenery, true);
  assert.equal(page.FS.CFG.sceneryImagery, "s2-2016");
});

test("load logs the type list and no errors", () => {
  const { logs } = loadPage({ until: "js/config.js" });
  const lines = logs.map((l) => l.text);
  assert.ok(
    lines.includes("[INFO] config.js 已加载 — 机型库 12 种: " + Object.keys(DB).join(", ")),
    lines.join("\n")
  );
  assert.equal(logs.filter((l) => l.level === "error").length, 0, lines.join("\n"));
});
