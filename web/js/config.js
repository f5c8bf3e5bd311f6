/* config.js — global configuration, baseline aerodynamics, the aircraft type table with
   its derived geometry and aerodynamics, flap schedules, the menu list and the liveries. */
(function (FS) {
  "use strict";
  const U = FS.Utils;
  const DEG = FS.CONST.DEG;
  const RAD = FS.CONST.RAD;
  const hasOwn = U.hasOwn;

  // Stored setting, or null when unset or storage is unreadable.
  function readStored(key) {
    try {
      const ls = typeof window !== "undefined" ? window.localStorage : null;
      const v = ls ? ls.getItem(key) : null;
      return typeof v === "string" ? v : null;
    } catch (e) {
      return null;
    }
  }

  // ---------------------------------------------------------------- configuration
  const storedOnline = readStored("fs.onlineScenery");
  const storedImagery = readStored("fs.sceneryImagery");
  const CFG = {
    version: "1.0.0",
    edition: "pro",
    onlineScenery: storedOnline !== "0",
    sceneryImagery: storedImagery || "s2-2016",
    physicsHz: 120,
    maxSubSteps: 8,
    timeScaleOptions: [1, 2, 4, 0.5],
    defaultAircraft: "A350-900",
    defaultAirport: "ZSPD",
    defaultAirports: [],
    // proceduralModels (query string) and sceneryWaitMs (35000 when unset) are absent by default.
  };

  // ---------------------------------------------------------------- baseline aerodynamics
  // Angles in radians unless noted; rate derivatives non-dimensional. CLalphaBase, alphaStallClean,
  // alphaStallLanding, CD0FlapFull, CD0Speedbrake and groundEffectFactor are reference data for
  // displays and tools: the physics takes the derived lift slope, the flap schedule's stall angles
  // and drag increments, CD0Spoiler for spoilers and speed brakes alike, and its own ground-effect law.
  const AERO_BASE = Object.freeze({
    CL0: 0.12, CLalphaBase: 5, alphaStallClean: 17.5, alphaStallLanding: 15, // stall angles in degrees
    CD0Clean: 0.0205, CD0Gear: 0.0195, CD0FlapFull: 0.078, CD0Slat: 0.004,
    CD0Spoiler: 0.062, CD0Speedbrake: 0.045, oswaldClean: 0.82, oswaldFlap: 0.76,
    Cm0: 0.045, CmAlpha: -1.15, CmElevator: -1.28, CmFlap: -0.078, CmGear: -0.021,
    CmQ: -30, CmAlphaDot: -6,
    CYbeta: -0.92, CYRudder: -0.2,
    ClBeta: -0.115, ClAileron: 0.062, ClRudder: 0.0145, ClP: -0.46, ClR: 0.135,
    CnBeta: 0.135, CnRudder: 0.075, CnAileron: -0.0065, CnR: -0.155, CnP: 0.045,
    groundEffectFactor: 0.62, machDragRise: 0.022, machCritBase: 0.81,
  });

  // ---------------------------------------------------------------- aircraft types
  const deepFreeze = (o) => {
    Object.values(o).forEach((v) => v && typeof v === "object" && deepFreeze(v));
    return Object.freeze(o);
  };

  // Flap detents: lever fraction, lift and drag increments, stall angle (of the wing), placard,
  // slats, and the pitch-trim change of the detent (data for the trim display; the trim the model
  // needs comes from its pitching moments).
  const FLAPS_A350 = [
    { name: "0", pos: 0, cl: 0, cd: 0, alphaStall: 17.5, vfe: 999, slat: 0, pitchTrim: 0 },
    { name: "1", pos: 0.16, cl: 0.32, cd: 0.012, alphaStall: 17, vfe: 255, slat: 0.35, pitchTrim: -0.01 },
    { name: "1+F", pos: 0.28, cl: 0.52, cd: 0.022, alphaStall: 16.8, vfe: 215, slat: 0.55, pitchTrim: -0.018 },
    { name: "2", pos: 0.48, cl: 0.75, cd: 0.04, alphaStall: 16.2, vfe: 200, slat: 0.75, pitchTrim: -0.03 },
    { name: "3", pos: 0.74, cl: 0.95, cd: 0.062, alphaStall: 15.5, vfe: 186, slat: 0.95, pitchTrim: -0.046 },
    { name: "FULL", pos: 1, cl: 1.07, cd: 0.098, alphaStall: 15, vfe: 177, slat: 1, pitchTrim: -0.062 },
  ];
  const FLAPS_A320 = [
    { name: "0", pos: 0, cl: 0, cd: 0, alphaStall: 18, vfe: 999, slat: 0, pitchTrim: 0 },
    { name: "1", pos: 0.16, cl: 0.3, cd: 0.011, alphaStall: 17.4, vfe: 230, slat: 0.35, pitchTrim: -0.01 },
    { name: "1+F", pos: 0.28, cl: 0.5, cd: 0.021, alphaStall: 17, vfe: 215, slat: 0.55, pitchTrim: -0.018 },
    { name: "2", pos: 0.48, cl: 0.8, cd: 0.038, alphaStall: 16.4, vfe: 200, slat: 0.75, pitchTrim: -0.03 },
    { name: "3", pos: 0.74, cl: 1.18, cd: 0.06, alphaStall: 15.6, vfe: 185, slat: 0.95, pitchTrim: -0.046 },
    { name: "FULL", pos: 1, cl: 1.55, cd: 0.094, alphaStall: 15, vfe: 177, slat: 1, pitchTrim: -0.062 },
  ];
  // The A321's double-slotted flaps give more lift in the landing detents.
  const FLAPS_A321 = [
    { name: "0", pos: 0, cl: 0, cd: 0, alphaStall: 18, vfe: 999, slat: 0, pitchTrim: 0 },
    { name: "1", pos: 0.16, cl: 0.36, cd: 0.011, alphaStall: 17.4, vfe: 235, slat: 0.35, pitchTrim: -0.01 },
    { name: "1+F", pos: 0.28, cl: 0.86, cd: 0.021, alphaStall: 17, vfe: 225, slat: 0.55, pitchTrim: -0.018 },
    { name: "2", pos: 0.48, cl: 1.04, cd: 0.04, alphaStall: 16.4, vfe: 215, slat: 0.75, pitchTrim: -0.03 },
    { name: "3", pos: 0.74, cl: 1.32, cd: 0.064, alphaStall: 15.6, vfe: 195, slat: 0.95, pitchTrim: -0.046 },
    { name: "FULL", pos: 1, cl: 1.81, cd: 0.1, alphaStall: 15, vfe: 190, slat: 1, pitchTrim: -0.062 },
  ];
  const FLAPS_A330 = [
    { name: "0", pos: 0, cl: 0, cd: 0, alphaStall: 17.5, vfe: 999, slat: 0, pitchTrim: 0 },
    { name: "1", pos: 0.16, cl: 0.31, cd: 0.012, alphaStall: 17, vfe: 235, slat: 0.35, pitchTrim: -0.01 },
    { name: "1+F", pos: 0.28, cl: 0.51, cd: 0.022, alphaStall: 16.7, vfe: 215, slat: 0.55, pitchTrim: -0.018 },
    { name: "2", pos: 0.48, cl: 0.76, cd: 0.039, alphaStall: 16.2, vfe: 200, slat: 0.75, pitchTrim: -0.03 },
    { name: "3", pos: 0.74, cl: 1.0, cd: 0.061, alphaStall: 15.5, vfe: 185, slat: 0.95, pitchTrim: -0.046 },
    { name: "FULL", pos: 1, cl: 1.15, cd: 0.096, alphaStall: 15, vfe: 177, slat: 1, pitchTrim: -0.062 },
  ];
  const FLAPS_B737 = [
    { name: "UP", pos: 0, cl: 0, cd: 0, alphaStall: 17.5, vfe: 999, slat: 0, pitchTrim: 0 },
    { name: "1", pos: 0.11, cl: 0.22, cd: 0.01, alphaStall: 17.2, vfe: 230, slat: 0.3, pitchTrim: -0.008 },
    { name: "2", pos: 0.22, cl: 0.4, cd: 0.018, alphaStall: 16.9, vfe: 230, slat: 0.45, pitchTrim: -0.014 },
    { name: "5", pos: 0.36, cl: 0.62, cd: 0.028, alphaStall: 16.5, vfe: 215, slat: 0.6, pitchTrim: -0.022 },
    { name: "10", pos: 0.5, cl: 0.86, cd: 0.04, alphaStall: 16, vfe: 195, slat: 0.72, pitchTrim: -0.03 },
    { name: "15", pos: 0.62, cl: 1.06, cd: 0.052, alphaStall: 15.7, vfe: 195, slat: 0.8, pitchTrim: -0.038 },
    { name: "25", pos: 0.78, cl: 1.3, cd: 0.068, alphaStall: 15.3, vfe: 170, slat: 0.9, pitchTrim: -0.048 },
    { name: "30", pos: 0.89, cl: 1.45, cd: 0.082, alphaStall: 15, vfe: 165, slat: 0.96, pitchTrim: -0.056 },
    { name: "40", pos: 1, cl: 1.6, cd: 0.098, alphaStall: 14.8, vfe: 156, slat: 1, pitchTrim: -0.064 },
  ];
  const FLAPS_B777 = [
    { name: "UP", pos: 0, cl: 0, cd: 0, alphaStall: 17, vfe: 999, slat: 0, pitchTrim: 0 },
    { name: "1", pos: 0.12, cl: 0.24, cd: 0.011, alphaStall: 16.8, vfe: 255, slat: 0.3, pitchTrim: -0.008 },
    { name: "5", pos: 0.3, cl: 0.58, cd: 0.026, alphaStall: 16.3, vfe: 235, slat: 0.55, pitchTrim: -0.02 },
    { name: "15", pos: 0.55, cl: 0.74, cd: 0.047, alphaStall: 15.7, vfe: 195, slat: 0.78, pitchTrim: -0.034 },
    { name: "20", pos: 0.7, cl: 1.05, cd: 0.06, alphaStall: 15.4, vfe: 180, slat: 0.88, pitchTrim: -0.044 },
    { name: "25", pos: 0.85, cl: 1.16, cd: 0.072, alphaStall: 15.1, vfe: 170, slat: 0.94, pitchTrim: -0.052 },
    { name: "30", pos: 1, cl: 1.28, cd: 0.09, alphaStall: 14.8, vfe: 160, slat: 1, pitchTrim: -0.062 },
  ];
  const FLAPS_B787 = [
    { name: "UP", pos: 0, cl: 0, cd: 0, alphaStall: 17.5, vfe: 999, slat: 0, pitchTrim: 0 },
    { name: "1", pos: 0.14, cl: 0.26, cd: 0.011, alphaStall: 17.2, vfe: 250, slat: 0.3, pitchTrim: -0.008 },
    { name: "5", pos: 0.34, cl: 0.62, cd: 0.027, alphaStall: 16.6, vfe: 230, slat: 0.55, pitchTrim: -0.02 },
    { name: "15", pos: 0.58, cl: 0.9, cd: 0.048, alphaStall: 16, vfe: 195, slat: 0.78, pitchTrim: -0.034 },
    { name: "20", pos: 0.72, cl: 1.0, cd: 0.062, alphaStall: 15.6, vfe: 180, slat: 0.88, pitchTrim: -0.044 },
    { name: "25", pos: 0.86, cl: 1.08, cd: 0.074, alphaStall: 15.3, vfe: 170, slat: 0.94, pitchTrim: -0.052 },
    { name: "30", pos: 1, cl: 1.19, cd: 0.092, alphaStall: 15, vfe: 160, slat: 1, pitchTrim: -0.062 },
  ];
  const FLAPS_C919 = [
    { name: "0", pos: 0, cl: 0, cd: 0, alphaStall: 17.8, vfe: 999, slat: 0, pitchTrim: 0 },
    { name: "1", pos: 0.16, cl: 0.3, cd: 0.011, alphaStall: 17.3, vfe: 230, slat: 0.35, pitchTrim: -0.01 },
    { name: "1+F", pos: 0.28, cl: 0.38, cd: 0.021, alphaStall: 16.9, vfe: 215, slat: 0.55, pitchTrim: -0.018 },
    { name: "2", pos: 0.48, cl: 0.8, cd: 0.038, alphaStall: 16.3, vfe: 200, slat: 0.75, pitchTrim: -0.03 },
    { name: "3", pos: 0.74, cl: 1.18, cd: 0.06, alphaStall: 15.6, vfe: 185, slat: 0.95, pitchTrim: -0.046 },
    { name: "FULL", pos: 1, cl: 1.56, cd: 0.094, alphaStall: 15, vfe: 177, slat: 1, pitchTrim: -0.062 },
  ];
  const FLAPS_E190 = [
    { name: "0", pos: 0, cl: 0, cd: 0, alphaStall: 18, vfe: 999, slat: 0, pitchTrim: 0 },
    { name: "1", pos: 0.2, cl: 0.32, cd: 0.013, alphaStall: 17.4, vfe: 230, slat: 0.4, pitchTrim: -0.012 },
    { name: "2", pos: 0.4, cl: 0.96, cd: 0.028, alphaStall: 16.8, vfe: 215, slat: 0.65, pitchTrim: -0.024 },
    { name: "3", pos: 0.6, cl: 1.04, cd: 0.044, alphaStall: 16.2, vfe: 195, slat: 0.82, pitchTrim: -0.036 },
    { name: "4", pos: 0.8, cl: 1.24, cd: 0.062, alphaStall: 15.6, vfe: 180, slat: 0.94, pitchTrim: -0.048 },
    { name: "FULL", pos: 1, cl: 1.58, cd: 0.09, alphaStall: 15, vfe: 165, slat: 1, pitchTrim: -0.062 },
  ];
  [FLAPS_A350, FLAPS_A320, FLAPS_A321, FLAPS_A330, FLAPS_B737, FLAPS_B777, FLAPS_B787, FLAPS_C919, FLAPS_E190].forEach(deepFreeze);

  const LIGHTS = Object.freeze({ landing: 2, taxi: 1, runwayTurnoff: 2, strobe: 3, beacon: 2, nav: 3, logo: 2, wing: 2 });

  // perf.cruiseFuelFlowKgH: fuel flow per engine in cruise at its cruise Mach near FL350 and a
  // mid-cruise weight, kg/h; approximate public figures (manufacturers' and operators' published
  // block and cruise fuel burns, as collected in Wikipedia's "Fuel economy in aircraft" tables),
  // good to about ±10 % for weight and temperature.
  // Lengths m, masses kg, speeds kt, angles deg, thrust N; positions in model space
  // (x right, y up, z aft). enginePos.y and each gear leg's strutLen are derived at load.
  // hasAutoLand, hasTCAS, hasEGPWS, hasWeatherRadar, hasThrustReverser, systems.fms and the
  // flyByWire flags envelopeProtection, highSpeedProt, pitchTrimAuto follow the real
  // airframes: autoland on every type but the E190; TCAS, EGPWS, weather radar and
  // reversers on all; three FMS on the A350s, two elsewhere; envelope and high-speed
  // protection on the Airbus types, the C919 and the 777/787; automatic pitch trim only on
  // the Airbus and C919 laws (the Boeing fly-by-wire leaves the trim to the pilot). The
  // fly-by-wire law reads envelopeProtection, alphaProt, alphaMax, bankLimit, highSpeedProt
  // (the load-factor limit near MMO) and pitchTrimAuto (auto-trim in flight).
  const AIRCRAFT_DB = {
    "A350-900": {
      key: "A350-900", name: "Airbus A350-900", nameZh: "空客 A350-900",
      manufacturer: "Airbus", icaoType: "A359", class: "widebody", defaultLivery: "classic-white", isBoeing: false,
      engines: {
        model: "Rolls-Royce Trent XWB-84", count: 2, maxThrust: 374500, bypass: 9.6, fanDiameter: 2.98,
        n1Idle: 21.5, n1Max: 100, spoolUp: 3.1, spoolDown: 4.2, startTime: 42,
        tsfcSL: 0.03, tsfcCruise: 0.051, egtIdle: 380, egtMax: 950, egtTakeoffLimit: 905,
      },
      dims: {
        length: 66.8, wingspan: 64.75, height: 17.05, wingArea: 442, wingSweep: 31.9, wingDihedral: 5,
        wingRootChord: 13.2, wingTipChord: 2.4, wingPos: { x: 0, y: -1.25, z: 1.6 },
        wingletHeight: 1.9, wingletCant: 35,
        tailSpan: 19.4, tailArea: 78, tailPos: { x: 0, y: 1.6, z: 24.5 }, tailSweep: 36,
        finHeight: 10.6, finArea: 56, finPos: { x: 0, y: 4.6, z: 25.8 }, finSweep: 40,
        fuselageRadius: 2.96, noseLength: 9.2, tailConeLength: 14.5,
        cockpitWindows: 6, windowRows: 46, doorPositions: [-20.5, -12, 8.5, 17.5],
        enginePos: { x: 16.6, z: 5.6 }, engineNacelleLen: 7.4, engineNacelleDia: 3.15, pylonLen: 3.6,
        gear: {
          nose: { x: 0, y: -3.05, z: -26.3, wheelR: 0.62, wheelW: 0.42, wheels: 2, track: 1.1 },
          main: { x: 5.3, y: -3.25, z: 2.4, wheelR: 1.13, wheelW: 0.42, wheels: 4, bogie: true, track: 10.6 },
        },
        fuselageWidthTop: 5.96,
      },
      mass: { oew: 142400, mtow: 280000, mlw: 207000, mzfw: 195700, maxFuel: 138000, maxPayload: 53300, paxMax: 350, crew: 12 },
      perf: {
        vmo: 340, mmo: 0.89, ceiling: 43100, cruiseMach: 0.85, v2Base: 148, vref: 138,
        takeoffFlap: "1+F", approachFlap: "FULL", rotationRate: 3, mtowFieldLength: 2600, vAppFactor: 1.23,
        cruiseFuelFlowKgH: 2900,
      },
      flaps: FLAPS_A350,
      systems: {
        hydraulics: 2, electrics: 4, adirs: 3, fms: 3, apu: "APS 3200",
        fuelTanks: ["L Inner", "L Outer", "C", "R Inner", "R Outer"],
        autoBrake: ["OFF", "LO", "2", "3", "MED", "HI"],
        hasHUD: true, hasTCAS: true, hasEGPWS: true, hasWeatherRadar: true, hasThrustReverser: true,
        hasFlyByWire: true, hasAutoLand: true, hasSpoilers: 12,
        flyByWire: { envelopeProtection: true, alphaProt: 14.2, alphaMax: 16.5, bankLimit: 67, highSpeedProt: true, pitchTrimAuto: true },
      },
      lights: LIGHTS,
      livery: {
        body: 0xF3F5F7, belly: 0xDFE3E6, accent: 0x0E6B5C, tail: 0x0E6B5C, stripe: 0xD4A017,
        engine: 0xE8EAEE, wing: 0xE4E7EA, gear: 0x9AA0A6, cockpit: 0x101418,
      },
    },
    "A350-1000": {
      key: "A350-1000", name: "Airbus A350-1000", nameZh: "空客 A350-1000 (碳纤维)",
      manufacturer: "Airbus", icaoType: "A35K", class: "widebody", defaultLivery: "classic-white", isBoeing: false,
      engines: {
        model: "Rolls-Royce Trent XWB-97", count: 2, maxThrust: 431500, bypass: 9.3, fanDiameter: 3,
        n1Idle: 21.5, n1Max: 100, spoolUp: 3.3, spoolDown: 4.5, startTime: 45,
        tsfcSL: 0.0298, tsfcCruise: 0.0505, egtIdle: 380, egtMax: 950, egtTakeoffLimit: 905,
      },
      dims: {
        length: 73.79, wingspan: 64.75, height: 17.08, wingArea: 460, wingSweep: 31.9, wingDihedral: 5,
        wingRootChord: 13.8, wingTipChord: 2.4, wingPos: { x: 0, y: -1.25, z: 0.2 },
        wingletHeight: 1.9, wingletCant: 35,
        tailSpan: 19.4, tailArea: 80, tailPos: { x: 0, y: 1.6, z: 27 }, tailSweep: 36,
        finHeight: 10.6, finArea: 57, finPos: { x: 0, y: 4.6, z: 28.3 }, finSweep: 40,
        fuselageRadius: 2.96, noseLength: 9.2, tailConeLength: 15,
        cockpitWindows: 6, windowRows: 51, doorPositions: [-23, -13, 10, 20],
        enginePos: { x: 16.6, z: 4.2 }, engineNacelleLen: 7.6, engineNacelleDia: 3.25, pylonLen: 3.6,
        gear: {
          nose: { x: 0, y: -3.05, z: -29.8, wheelR: 0.62, wheelW: 0.42, wheels: 2, track: 1.1 },
          main: { x: 5.3, y: -3.25, z: 2.7, wheelR: 1.16, wheelW: 0.44, wheels: 6, bogie: true, track: 10.6 },
        },
      },
      mass: { oew: 155400, mtow: 316000, mlw: 236000, mzfw: 223000, maxFuel: 156000, maxPayload: 60400, paxMax: 410, crew: 13 },
      perf: {
        vmo: 340, mmo: 0.89, ceiling: 41450, cruiseMach: 0.85, v2Base: 152, vref: 142,
        takeoffFlap: "1+F", approachFlap: "FULL", rotationRate: 3, mtowFieldLength: 2900, vAppFactor: 1.23,
        cruiseFuelFlowKgH: 3350,
      },
      flaps: FLAPS_A350,
      systems: {
        hydraulics: 2, electrics: 4, adirs: 3, fms: 3, apu: "APS 3200",
        fuelTanks: ["L Inner", "L Outer", "C", "R Inner", "R Outer"],
        autoBrake: ["OFF", "LO", "2", "3", "MED", "HI"],
        hasHUD: true, hasTCAS: true, hasEGPWS: true, hasWeatherRadar: true, hasThrustReverser: true,
        hasFlyByWire: true, hasAutoLand: true, hasSpoilers: 12,
        flyByWire: { envelopeProtection: true, alphaProt: 14.2, alphaMax: 16.5, bankLimit: 67, highSpeedProt: true, pitchTrimAuto: true },
      },
      lights: LIGHTS,
      livery: {
        body: 0x24272B, belly: 0x1B1E22, accent: 0x3A4046, tail: 0x1E2124, stripe: 0x555B62,
        engine: 0x2A2E33, wing: 0x24272B, gear: 0x7F858C, cockpit: 0x0A0C0F,
      },
    },
    "A320neo": {
      key: "A320neo", name: "Airbus A320neo", nameZh: "空客 A320neo",
      manufacturer: "Airbus", icaoType: "A20N", class: "narrowbody", defaultLivery: "classic-white", isBoeing: false,
      engines: {
        model: "CFM LEAP-1A26", count: 2, maxThrust: 120100, bypass: 11, fanDiameter: 1.98,
        n1Idle: 22, n1Max: 100, spoolUp: 2.4, spoolDown: 3.3, startTime: 35,
        tsfcSL: 0.033, tsfcCruise: 0.0545, egtIdle: 400, egtMax: 940, egtTakeoffLimit: 900,
      },
      dims: {
        length: 37.57, wingspan: 35.8, height: 11.76, wingArea: 122.6, wingSweep: 25, wingDihedral: 5,
        wingRootChord: 7.1, wingTipChord: 1.3, wingPos: { x: 0, y: -1.05, z: 0.4 },
        wingletHeight: 2.4, wingletCant: 20,
        tailSpan: 12.4, tailArea: 31, tailPos: { x: 0, y: 1.1, z: 13.6 }, tailSweep: 30,
        finHeight: 6, finArea: 21.5, finPos: { x: 0, y: 2.7, z: 14.6 }, finSweep: 35,
        fuselageRadius: 1.98, noseLength: 5.6, tailConeLength: 8.4,
        cockpitWindows: 6, windowRows: 26, doorPositions: [-11.5, -6.5, 5, 11],
        enginePos: { x: 5.75, z: 3.6 }, engineNacelleLen: 4.4, engineNacelleDia: 2.15, pylonLen: 2.2,
        gear: {
          nose: { x: 0, y: -2.05, z: -12.6, wheelR: 0.4, wheelW: 0.25, wheels: 2, track: 0.78 },
          main: { x: 3.8, y: -2.25, z: 1.4, wheelR: 0.565, wheelW: 0.28, wheels: 2, bogie: false, track: 7.59 },
        },
        eyeOffset: 4.98,
      },
      mass: { oew: 44300, mtow: 79000, mlw: 67400, mzfw: 64300, maxFuel: 26730, maxPayload: 20000, paxMax: 194, crew: 6 },
      perf: {
        vmo: 350, mmo: 0.82, ceiling: 39800, cruiseMach: 0.78, v2Base: 138, vref: 130,
        takeoffFlap: "1+F", approachFlap: "FULL", rotationRate: 3, mtowFieldLength: 2100, vAppFactor: 1.23,
        cruiseFuelFlowKgH: 1100,
      },
      flaps: FLAPS_A320,
      systems: {
        hydraulics: 3, electrics: 3, adirs: 3, fms: 2, apu: "APS 3200",
        fuelTanks: ["L Inner", "L Outer", "C", "R Inner", "R Outer"],
        autoBrake: ["OFF", "LO", "2", "3", "MED", "HI"],
        hasHUD: false, hasTCAS: true, hasEGPWS: true, hasWeatherRadar: true, hasThrustReverser: true,
        hasFlyByWire: true, hasAutoLand: true, hasSpoilers: 10,
        flyByWire: { envelopeProtection: true, alphaProt: 14.2, alphaMax: 16.5, bankLimit: 67, highSpeedProt: true, pitchTrimAuto: true },
      },
      lights: LIGHTS,
      livery: {
        body: 0xF5F6F8, belly: 0xD4D9DF, accent: 0x4F8FC0, tail: 0x4F8FC0, stripe: 0x9CC8E6,
        engine: 0xDFE3E8, wing: 0xE0E3E7, gear: 0x9AA0A6, cockpit: 0x101418,
      },
    },
    "A320ceo": {
      key: "A320ceo", name: "Airbus A320ceo", nameZh: "空客 A320ceo",
      manufacturer: "Airbus", icaoType: "A320", class: "narrowbody", defaultLivery: "classic-white", isBoeing: false,
      engines: {
        model: "CFM56-5B4", count: 2, maxThrust: 120100, bypass: 5.9, fanDiameter: 1.73,
        n1Idle: 22, n1Max: 100, spoolUp: 2.4, spoolDown: 3.3, startTime: 32,
        tsfcSL: 0.036, tsfcCruise: 0.06, egtIdle: 400, egtMax: 940, egtTakeoffLimit: 900,
      },
      dims: {
        length: 37.57, wingspan: 35.8, height: 11.76, wingArea: 122.6, wingSweep: 25, wingDihedral: 5,
        wingRootChord: 7.1, wingTipChord: 1.3, wingPos: { x: 0, y: -1.05, z: 0.4 },
        wingletHeight: 2.4, wingletCant: 20,
        tailSpan: 12.4, tailArea: 31, tailPos: { x: 0, y: 1.1, z: 13.6 }, tailSweep: 30,
        finHeight: 6, finArea: 21.5, finPos: { x: 0, y: 2.7, z: 14.6 }, finSweep: 35,
        fuselageRadius: 1.98, noseLength: 5.6, tailConeLength: 8.4,
        cockpitWindows: 6, windowRows: 26, doorPositions: [-11.5, -6.5, 5, 11],
        enginePos: { x: 5.75, z: 3.6 }, engineNacelleLen: 4.4, engineNacelleDia: 2.15, pylonLen: 2.2,
        gear: {
          nose: { x: 0, y: -2.05, z: -12.6, wheelR: 0.4, wheelW: 0.25, wheels: 2, track: 0.78 },
          main: { x: 3.8, y: -2.25, z: 1.4, wheelR: 0.565, wheelW: 0.28, wheels: 2, bogie: false, track: 7.59 },
        },
        eyeOffset: 4.98,
      },
      mass: { oew: 42600, mtow: 77000, mlw: 66000, mzfw: 62500, maxFuel: 23860, maxPayload: 19900, paxMax: 180, crew: 6 },
      perf: {
        vmo: 350, mmo: 0.82, ceiling: 39800, cruiseMach: 0.78, v2Base: 138, vref: 130,
        takeoffFlap: "1+F", approachFlap: "FULL", rotationRate: 3, mtowFieldLength: 2100, vAppFactor: 1.23,
        cruiseFuelFlowKgH: 1200,
      },
      flaps: FLAPS_A320,
      systems: {
        hydraulics: 3, electrics: 3, adirs: 3, fms: 2, apu: "APS 3200",
        fuelTanks: ["L Inner", "L Outer", "C", "R Inner", "R Outer"],
        autoBrake: ["OFF", "LO", "2", "3", "MED", "HI"],
        hasHUD: false, hasTCAS: true, hasEGPWS: true, hasWeatherRadar: true, hasThrustReverser: true,
        hasFlyByWire: true, hasAutoLand: true, hasSpoilers: 10,
        flyByWire: { envelopeProtection: true, alphaProt: 14.2, alphaMax: 16.5, bankLimit: 67, highSpeedProt: true, pitchTrimAuto: true },
      },
      lights: LIGHTS,
      livery: {
        body: 0xF2F4F7, belly: 0xD4D9DF, accent: 0x5C0A2E, tail: 0x5C0A2E, stripe: 0x9AA0A6,
        engine: 0xE9EAEC, wing: 0xE4E7EA, gear: 0x9AA0A6, cockpit: 0x101418,
      },
    },
    "A321neo": {
      key: "A321neo", name: "Airbus A321neo", nameZh: "空客 A321neo",
      manufacturer: "Airbus", icaoType: "A21N", class: "narrowbody", defaultLivery: "classic-white", isBoeing: false,
      engines: {
        model: "CFM LEAP-1A32", count: 2, maxThrust: 143000, bypass: 11, fanDiameter: 1.98,
        n1Idle: 22, n1Max: 100, spoolUp: 2.5, spoolDown: 3.4, startTime: 36,
        tsfcSL: 0.0326, tsfcCruise: 0.054, egtIdle: 400, egtMax: 940, egtTakeoffLimit: 900,
      },
      dims: {
        length: 44.51, wingspan: 35.8, height: 11.76, wingArea: 128, wingSweep: 25, wingDihedral: 5,
        wingRootChord: 7.1, wingTipChord: 1.3, wingPos: { x: 0, y: -1.05, z: 1.2 },
        wingletHeight: 2.4, wingletCant: 20,
        tailSpan: 12.4, tailArea: 32, tailPos: { x: 0, y: 1.1, z: 17 }, tailSweep: 30,
        finHeight: 6, finArea: 22, finPos: { x: 0, y: 2.7, z: 18 }, finSweep: 35,
        fuselageRadius: 1.98, noseLength: 5.6, tailConeLength: 8.4,
        cockpitWindows: 6, windowRows: 33, doorPositions: [-14.5, -8, 7, 14.5],
        enginePos: { x: 5.75, z: 4.4 }, engineNacelleLen: 4.6, engineNacelleDia: 2.18, pylonLen: 2.2,
        gear: {
          nose: { x: 0, y: -2.05, z: -16, wheelR: 0.4, wheelW: 0.25, wheels: 2, track: 0.78 },
          main: { x: 3.8, y: -2.25, z: 2.2, wheelR: 0.565, wheelW: 0.28, wheels: 4, bogie: true, track: 7.59 },
        },
      },
      mass: { oew: 50100, mtow: 97000, mlw: 79200, mzfw: 75600, maxFuel: 32940, maxPayload: 25500, paxMax: 244, crew: 7 },
      perf: {
        vmo: 350, mmo: 0.82, ceiling: 39800, cruiseMach: 0.78, v2Base: 142, vref: 134,
        takeoffFlap: "1+F", approachFlap: "FULL", rotationRate: 3, mtowFieldLength: 2300, vAppFactor: 1.23,
        cruiseFuelFlowKgH: 1250,
      },
      flaps: FLAPS_A321,
      systems: {
        hydraulics: 3, electrics: 3, adirs: 3, fms: 2, apu: "APS 3200",
        fuelTanks: ["L Inner", "L Outer", "C", "R Inner", "R Outer"],
        autoBrake: ["OFF", "LO", "2", "3", "MED", "HI"],
        hasHUD: false, hasTCAS: true, hasEGPWS: true, hasWeatherRadar: true, hasThrustReverser: true,
        hasFlyByWire: true, hasAutoLand: true, hasSpoilers: 10,
        flyByWire: { envelopeProtection: true, alphaProt: 14.2, alphaMax: 16.5, bankLimit: 67, highSpeedProt: true, pitchTrimAuto: true },
      },
      lights: LIGHTS,
      livery: {
        body: 0xF4F5F7, belly: 0x1B3A6B, accent: 0xC8102E, tail: 0xC8102E, stripe: 0x1B3A6B,
        engine: 0xE8EAEE, wing: 0xE4E7EA, gear: 0x9AA0A6, cockpit: 0x101418,
      },
    },
    "A330-300": {
      key: "A330-300", name: "Airbus A330-300", nameZh: "空客 A330-300",
      manufacturer: "Airbus", icaoType: "A333", class: "widebody", defaultLivery: "classic-white", isBoeing: false,
      engines: {
        model: "Rolls-Royce Trent 772B", count: 2, maxThrust: 320300, bypass: 5, fanDiameter: 2.47,
        n1Idle: 22, n1Max: 100, spoolUp: 3, spoolDown: 4, startTime: 40,
        tsfcSL: 0.0355, tsfcCruise: 0.057, egtIdle: 390, egtMax: 950, egtTakeoffLimit: 910,
      },
      dims: {
        length: 63.69, wingspan: 60.3, height: 16.83, wingArea: 361.6, wingSweep: 30, wingDihedral: 5,
        wingRootChord: 11, wingTipChord: 2, wingPos: { x: 0, y: -1.2, z: 0.6 },
        wingletHeight: 2.4, wingletCant: 25,
        tailSpan: 19, tailArea: 70, tailPos: { x: 0, y: 1.6, z: 23 }, tailSweep: 34,
        finHeight: 10, finArea: 52, finPos: { x: 0, y: 4.4, z: 24.2 }, finSweep: 38,
        fuselageRadius: 2.82, noseLength: 8.6, tailConeLength: 13.5,
        cockpitWindows: 6, windowRows: 44, doorPositions: [-19, -11, 8, 16.5],
        enginePos: { x: 14.6, z: 5 }, engineNacelleLen: 6.4, engineNacelleDia: 2.65, pylonLen: 3.2,
        gear: {
          nose: { x: 0, y: -2.9, z: -25, wheelR: 0.58, wheelW: 0.4, wheels: 2, track: 1.05 },
          main: { x: 5.35, y: -3.1, z: 2.2, wheelR: 1.07, wheelW: 0.4, wheels: 4, bogie: true, track: 10.7 },
        },
        eyeOffset: 8,
      },
      mass: { oew: 124500, mtow: 233000, mlw: 182000, mzfw: 173000, maxFuel: 109185, maxPayload: 45900, paxMax: 300, crew: 11 },
      perf: {
        vmo: 330, mmo: 0.86, ceiling: 41100, cruiseMach: 0.82, v2Base: 146, vref: 138,
        takeoffFlap: "1+F", approachFlap: "FULL", rotationRate: 3, mtowFieldLength: 2500, vAppFactor: 1.23,
        cruiseFuelFlowKgH: 2950,
      },
      flaps: FLAPS_A330,
      systems: {
        hydraulics: 3, electrics: 4, adirs: 3, fms: 2, apu: "APS 3200",
        fuelTanks: ["L Inner", "L Outer", "C", "R Inner", "R Outer"],
        autoBrake: ["OFF", "LO", "2", "3", "MED", "HI"],
        hasHUD: false, hasTCAS: true, hasEGPWS: true, hasWeatherRadar: true, hasThrustReverser: true,
        hasFlyByWire: true, hasAutoLand: true, hasSpoilers: 12,
        flyByWire: { envelopeProtection: true, alphaProt: 14.5, alphaMax: 16.8, bankLimit: 67, highSpeedProt: true, pitchTrimAuto: true },
      },
      lights: LIGHTS,
      livery: {
        body: 0xF2F4F7, belly: 0xDCE0E4, accent: 0xE40000, tail: 0xE40000, stripe: 0xE40000,
        engine: 0xE8EAEE, wing: 0xE4E7EA, gear: 0x9AA0A6, cockpit: 0x101418,
      },
    },
    "B737-800": {
      key: "B737-800", name: "Boeing 737-800", nameZh: "波音 737-800",
      manufacturer: "Boeing", icaoType: "B738", class: "narrowbody", defaultLivery: "classic-white", isBoeing: true,
      engines: {
        model: "CFM56-7B26", count: 2, maxThrust: 117400, bypass: 5.1, fanDiameter: 1.55,
        n1Idle: 24, n1Max: 100, spoolUp: 2.2, spoolDown: 3, startTime: 30,
        tsfcSL: 0.037, tsfcCruise: 0.06, egtIdle: 400, egtMax: 925, egtTakeoffLimit: 900,
      },
      dims: {
        length: 39.47, wingspan: 35.79, height: 12.55, wingArea: 124.6, wingSweep: 25, wingDihedral: 6,
        wingRootChord: 7.3, wingTipChord: 1.6, wingPos: { x: 0, y: -1.15, z: -0.4 },
        wingletHeight: 2.4, wingletCant: 15,
        tailSpan: 14.35, tailArea: 32.8, tailPos: { x: 0, y: 1.2, z: 14.8 }, tailSweep: 30,
        finHeight: 7.16, finArea: 26.4, finPos: { x: 0, y: 3, z: 15.8 }, finSweep: 35,
        fuselageRadius: 1.88, noseLength: 5.2, tailConeLength: 7.6,
        cockpitWindows: 6, windowRows: 32, doorPositions: [-11.9, -6, 5.5, 12],
        enginePos: { x: 5.25, z: 2.9 }, engineNacelleLen: 4, engineNacelleDia: 1.75, pylonLen: 2,
        gear: {
          nose: { x: 0, y: -1.95, z: -13, wheelR: 0.38, wheelW: 0.24, wheels: 2, track: 0.75 },
          main: { x: 2.86, y: -2.1, z: 0.9, wheelR: 0.565, wheelW: 0.28, wheels: 2, bogie: false, track: 5.72 },
        },
      },
      mass: { oew: 41413, mtow: 79015, mlw: 66360, mzfw: 62730, maxFuel: 26020, maxPayload: 20400, paxMax: 189, crew: 6 },
      perf: {
        vmo: 340, mmo: 0.82, ceiling: 41000, cruiseMach: 0.785, v2Base: 140, vref: 132,
        takeoffFlap: "5", approachFlap: "30", rotationRate: 2.8, mtowFieldLength: 2300, vAppFactor: 1.23,
        cruiseFuelFlowKgH: 1250,
      },
      flaps: FLAPS_B737,
      systems: {
        hydraulics: 3, electrics: 3, adirs: 2, fms: 2, apu: "GTCP85-129",
        fuelTanks: ["L Main", "C", "R Main"],
        autoBrake: ["OFF", "1", "2", "3", "MAX"],
        hasHUD: false, hasTCAS: true, hasEGPWS: true, hasWeatherRadar: true, hasThrustReverser: true,
        hasFlyByWire: false, hasAutoLand: true, hasSpoilers: 8,
        flyByWire: { envelopeProtection: false, alphaProt: 0, alphaMax: 0, bankLimit: 0, highSpeedProt: false, pitchTrimAuto: false },
        stallProtection: { shakerMarginDeg: 3, limitMarginDeg: 1.2 },
      },
      lights: LIGHTS,
      livery: {
        body: 0xF4F6F8, belly: 0x073590, accent: 0x073590, tail: 0x073590, stripe: 0xF1C40F,
        engine: 0x073590, wing: 0xE4E7EA, gear: 0x9AA0A6, cockpit: 0x0E1216,
      },
    },
    "B737-MAX8": {
      key: "B737-MAX8", name: "Boeing 737 MAX 8", nameZh: "波音 737 MAX 8",
      manufacturer: "Boeing", icaoType: "B38M", class: "narrowbody", defaultLivery: "classic-white", isBoeing: true,
      engines: {
        model: "CFM LEAP-1B27", count: 2, maxThrust: 124600, bypass: 9, fanDiameter: 1.76,
        n1Idle: 24, n1Max: 100, spoolUp: 2.2, spoolDown: 3.1, startTime: 32,
        tsfcSL: 0.035, tsfcCruise: 0.057, egtIdle: 400, egtMax: 930, egtTakeoffLimit: 900,
      },
      dims: {
        length: 39.52, wingspan: 35.92, height: 12.3, wingArea: 127, wingSweep: 25, wingDihedral: 6,
        wingRootChord: 7.3, wingTipChord: 1.6, wingPos: { x: 0, y: -1.15, z: -0.4 },
        wingletHeight: 2.6, wingletCant: 12,
        tailSpan: 14.35, tailArea: 33, tailPos: { x: 0, y: 1.2, z: 14.9 }, tailSweep: 30,
        finHeight: 7.16, finArea: 26.5, finPos: { x: 0, y: 3, z: 15.9 }, finSweep: 36,
        fuselageRadius: 1.88, noseLength: 5.2, tailConeLength: 7.6,
        cockpitWindows: 6, windowRows: 32, doorPositions: [-11.9, -6, 5.5, 12],
        enginePos: { x: 5.35, z: 2.4 }, engineNacelleLen: 4.3, engineNacelleDia: 2.05, pylonLen: 2,
        gear: {
          nose: { x: 0, y: -1.95, z: -13, wheelR: 0.38, wheelW: 0.24, wheels: 2, track: 0.75 },
          main: { x: 2.86, y: -2.1, z: 0.9, wheelR: 0.565, wheelW: 0.28, wheels: 2, bogie: false, track: 5.72 },
        },
      },
      mass: { oew: 45070, mtow: 82190, mlw: 69309, mzfw: 65952, maxFuel: 25816, maxPayload: 20882, paxMax: 210, crew: 6 },
      perf: {
        vmo: 340, mmo: 0.82, ceiling: 41000, cruiseMach: 0.79, v2Base: 141, vref: 133,
        takeoffFlap: "5", approachFlap: "30", rotationRate: 2.8, mtowFieldLength: 2350, vAppFactor: 1.23,
        cruiseFuelFlowKgH: 1100,
      },
      flaps: FLAPS_B737,
      systems: {
        hydraulics: 3, electrics: 3, adirs: 2, fms: 2, apu: "GTCP85-129",
        fuelTanks: ["L Main", "C", "R Main"],
        autoBrake: ["OFF", "1", "2", "3", "MAX"],
        hasHUD: false, hasTCAS: true, hasEGPWS: true, hasWeatherRadar: true, hasThrustReverser: true,
        hasFlyByWire: false, hasAutoLand: true, hasSpoilers: 8,
        flyByWire: { envelopeProtection: false, alphaProt: 0, alphaMax: 0, bankLimit: 0, highSpeedProt: false, pitchTrimAuto: false },
        stallProtection: { shakerMarginDeg: 3, limitMarginDeg: 1.2 },
        hasMCAS: true, hasWinglets: "AT",
      },
      lights: LIGHTS,
      livery: {
        body: 0xF7F8FA, belly: 0xD0D5DB, accent: 0x2A6F97, tail: 0x2A6F97, stripe: 0x61C3A0,
        engine: 0xDDE1E6, wing: 0xE0E3E7, gear: 0x9AA0A6, cockpit: 0x0E1216,
      },
    },
    "B777-300ER": {
      key: "B777-300ER", name: "Boeing 777-300ER", nameZh: "波音 777-300ER",
      manufacturer: "Boeing", icaoType: "B77W", class: "widebody", defaultLivery: "classic-white", isBoeing: true,
      engines: {
        model: "GE90-115B", count: 2, maxThrust: 512800, bypass: 8.4, fanDiameter: 3.25,
        n1Idle: 22, n1Max: 100, spoolUp: 3.6, spoolDown: 4.8, startTime: 48,
        tsfcSL: 0.032, tsfcCruise: 0.052, egtIdle: 380, egtMax: 950, egtTakeoffLimit: 910,
      },
      dims: {
        length: 73.86, wingspan: 64.8, height: 18.5, wingArea: 436.8, wingSweep: 31.6, wingDihedral: 5,
        wingRootChord: 13.4, wingTipChord: 2.6, wingPos: { x: 0, y: -1.35, z: -0.6 },
        wingletHeight: 3.6, wingletCant: 0,
        tailSpan: 21, tailArea: 88, tailPos: { x: 0, y: 1.8, z: 27 }, tailSweep: 35,
        finHeight: 11, finArea: 62, finPos: { x: 0, y: 5, z: 28.5 }, finSweep: 42,
        fuselageRadius: 3.1, noseLength: 9.8, tailConeLength: 15.5,
        cockpitWindows: 6, windowRows: 52, doorPositions: [-23.5, -14.5, 9.5, 20.5],
        enginePos: { x: 17.4, z: 4.6 }, engineNacelleLen: 8.4, engineNacelleDia: 3.4, pylonLen: 3.8,
        gear: {
          nose: { x: 0, y: -3.3, z: -24.5, wheelR: 0.65, wheelW: 0.45, wheels: 2, track: 1.2 },
          main: { x: 6, y: -3.5, z: 3, wheelR: 1.25, wheelW: 0.48, wheels: 6, bogie: true, track: 12.9 },
        },
      },
      mass: { oew: 167800, mtow: 351500, mlw: 251300, mzfw: 237700, maxFuel: 145500, maxPayload: 69900, paxMax: 550, crew: 14 },
      perf: {
        vmo: 330, mmo: 0.89, ceiling: 43100, cruiseMach: 0.84, v2Base: 155, vref: 145,
        takeoffFlap: "15", approachFlap: "30", rotationRate: 3, mtowFieldLength: 3200, vAppFactor: 1.23,
        cruiseFuelFlowKgH: 3800,
      },
      flaps: FLAPS_B777,
      systems: {
        hydraulics: 3, electrics: 4, adirs: 3, fms: 2, apu: "GTCP331-500",
        fuelTanks: ["L Main", "C", "R Main"],
        autoBrake: ["OFF", "1", "2", "3", "MAX"],
        hasHUD: false, hasTCAS: true, hasEGPWS: true, hasWeatherRadar: true, hasThrustReverser: true,
        hasFlyByWire: true, hasAutoLand: true, hasSpoilers: 14,
        flyByWire: { envelopeProtection: true, alphaProt: 14.5, alphaMax: 17, bankLimit: 35, highSpeedProt: true, pitchTrimAuto: false },
      },
      lights: LIGHTS,
      livery: {
        body: 0xF4F6F9, belly: 0xD8DDE4, accent: 0x12294D, tail: 0x12294D, stripe: 0xC9A227,
        engine: 0xE8EAEE, wing: 0xE4E7EA, gear: 0x9AA0A6, cockpit: 0x0E1216,
      },
    },
    "B787-9": {
      key: "B787-9", name: "Boeing 787-9 Dreamliner", nameZh: "波音 787-9 梦想客机",
      manufacturer: "Boeing", icaoType: "B789", class: "widebody", defaultLivery: "classic-white", isBoeing: true,
      engines: {
        model: "GEnx-1B76", count: 2, maxThrust: 338000, bypass: 9.4, fanDiameter: 2.82,
        n1Idle: 22, n1Max: 100, spoolUp: 3.2, spoolDown: 4.3, startTime: 44,
        tsfcSL: 0.0305, tsfcCruise: 0.0495, egtIdle: 380, egtMax: 950, egtTakeoffLimit: 910,
      },
      dims: {
        length: 62.81, wingspan: 60.12, height: 17.02, wingArea: 377, wingSweep: 32.2, wingDihedral: 6,
        wingRootChord: 12, wingTipChord: 2.2, wingPos: { x: 0, y: -1.2, z: 0.2 },
        wingletHeight: 0, wingletCant: 0,
        tailSpan: 19, tailArea: 74, tailPos: { x: 0, y: 1.6, z: 23.5 }, tailSweep: 35,
        finHeight: 10.4, finArea: 55, finPos: { x: 0, y: 4.6, z: 24.8 }, finSweep: 40,
        fuselageRadius: 2.98, noseLength: 9, tailConeLength: 14,
        cockpitWindows: 4, windowRows: 42, doorPositions: [-20, -11.5, 8.5, 18.5],
        enginePos: { x: 15.4, z: 4.6 }, engineNacelleLen: 7, engineNacelleDia: 3, pylonLen: 3.4,
        gear: {
          nose: { x: 0, y: -3, z: -24.7, wheelR: 0.6, wheelW: 0.42, wheels: 2, track: 1.1 },
          main: { x: 4.9, y: -3.2, z: 1.1, wheelR: 1.12, wheelW: 0.44, wheels: 4, bogie: true, track: 9.8 },
        },
        raked: true,
      },
      mass: { oew: 128850, mtow: 254000, mlw: 192800, mzfw: 181400, maxFuel: 126900, maxPayload: 52500, paxMax: 420, crew: 12 },
      perf: {
        vmo: 340, mmo: 0.9, ceiling: 43000, cruiseMach: 0.85, v2Base: 147, vref: 139,
        takeoffFlap: "5", approachFlap: "30", rotationRate: 3, mtowFieldLength: 2600, vAppFactor: 1.23,
        cruiseFuelFlowKgH: 2750,
      },
      flaps: FLAPS_B787,
      systems: {
        hydraulics: 2, electrics: 4, adirs: 3, fms: 2, apu: "APS 5000",
        fuelTanks: ["L Main", "C", "R Main"],
        autoBrake: ["OFF", "1", "2", "3", "MAX"],
        hasHUD: true, hasTCAS: true, hasEGPWS: true, hasWeatherRadar: true, hasThrustReverser: true,
        hasFlyByWire: true, hasAutoLand: true, hasSpoilers: 14,
        flyByWire: { envelopeProtection: true, alphaProt: 14.5, alphaMax: 17, bankLimit: 35, highSpeedProt: true, pitchTrimAuto: false },
      },
      lights: LIGHTS,
      livery: {
        body: 0xF7F8FA, belly: 0xCFD4DA, accent: 0x9C7A54, tail: 0x9C7A54, stripe: 0xCDB48C,
        engine: 0xDDE1E6, wing: 0xE0E3E7, gear: 0x9AA0A6, cockpit: 0x0E1216,
      },
    },
    "C919": {
      key: "C919", name: "COMAC C919", nameZh: "中国商飞 C919",
      manufacturer: "COMAC", icaoType: "C919", class: "narrowbody", defaultLivery: "classic-white", isBoeing: false,
      engines: {
        model: "CFM LEAP-1C28", count: 2, maxThrust: 124500, bypass: 11, fanDiameter: 1.98,
        n1Idle: 22, n1Max: 100, spoolUp: 2.4, spoolDown: 3.3, startTime: 34,
        tsfcSL: 0.0335, tsfcCruise: 0.055, egtIdle: 400, egtMax: 940, egtTakeoffLimit: 900,
      },
      dims: {
        length: 38.9, wingspan: 35.8, height: 11.95, wingArea: 129, wingSweep: 25, wingDihedral: 5,
        wingRootChord: 7.2, wingTipChord: 1.5, wingPos: { x: 0, y: -1.1, z: 0.2 },
        wingletHeight: 2.2, wingletCant: 20,
        tailSpan: 13, tailArea: 33, tailPos: { x: 0, y: 1.2, z: 14.5 }, tailSweep: 30,
        finHeight: 6.4, finArea: 23, finPos: { x: 0, y: 2.8, z: 15.4 }, finSweep: 35,
        fuselageRadius: 1.96, noseLength: 5.5, tailConeLength: 8.6,
        cockpitWindows: 6, windowRows: 27, doorPositions: [-11.6, -6.4, 5.2, 11.2],
        enginePos: { x: 5.6, z: 3.4 }, engineNacelleLen: 4.5, engineNacelleDia: 2.15, pylonLen: 2.1,
        gear: {
          nose: { x: 0, y: -2.05, z: -12.8, wheelR: 0.4, wheelW: 0.25, wheels: 2, track: 0.78 },
          main: { x: 3.7, y: -2.25, z: 1.3, wheelR: 0.56, wheelW: 0.28, wheels: 2, bogie: false, track: 7.4 },
        },
      },
      mass: { oew: 42100, mtow: 72500, mlw: 66600, mzfw: 59700, maxFuel: 21900, maxPayload: 18900, paxMax: 192, crew: 6 },
      perf: {
        vmo: 340, mmo: 0.82, ceiling: 39800, cruiseMach: 0.785, v2Base: 139, vref: 131,
        takeoffFlap: "1+F", approachFlap: "FULL", rotationRate: 3, mtowFieldLength: 2100, vAppFactor: 1.23,
        cruiseFuelFlowKgH: 1050,
      },
      flaps: FLAPS_C919,
      systems: {
        hydraulics: 3, electrics: 3, adirs: 3, fms: 2, apu: "APS 3200",
        fuelTanks: ["L Inner", "L Outer", "C", "R Inner", "R Outer"],
        autoBrake: ["OFF", "LO", "2", "3", "MED", "HI"],
        hasHUD: true, hasTCAS: true, hasEGPWS: true, hasWeatherRadar: true, hasThrustReverser: true,
        hasFlyByWire: true, hasAutoLand: true, hasSpoilers: 10,
        flyByWire: { envelopeProtection: true, alphaProt: 14.3, alphaMax: 16.6, bankLimit: 67, highSpeedProt: true, pitchTrimAuto: true },
      },
      lights: LIGHTS,
      livery: {
        body: 0xF7F8FA, belly: 0xD2D7DD, accent: 0xA23B48, tail: 0xA23B48, stripe: 0x8D939A,
        engine: 0xDDE1E6, wing: 0xE0E3E7, gear: 0x9AA0A6, cockpit: 0x0E1216,
      },
    },
    "E190": {
      key: "E190", name: "Embraer E190", nameZh: "巴航工业 E190",
      manufacturer: "Embraer", icaoType: "E190", class: "regional", defaultLivery: "classic-white", isBoeing: false,
      engines: {
        model: "GE CF34-10E", count: 2, maxThrust: 82300, bypass: 5.4, fanDiameter: 1.35,
        n1Idle: 26, n1Max: 100, spoolUp: 2, spoolDown: 2.8, startTime: 26,
        tsfcSL: 0.039, tsfcCruise: 0.064, egtIdle: 410, egtMax: 920, egtTakeoffLimit: 890,
      },
      dims: {
        length: 36.24, wingspan: 28.72, height: 10.57, wingArea: 92.5, wingSweep: 26, wingDihedral: 5,
        wingRootChord: 6.4, wingTipChord: 1.2, wingPos: { x: 0, y: -0.95, z: 0.4 },
        wingletHeight: 1.8, wingletCant: 22,
        tailSpan: 11, tailArea: 26, tailPos: { x: 0, y: 1, z: 13 }, tailSweep: 30,
        finHeight: 5.4, finArea: 18, finPos: { x: 0, y: 2.5, z: 13.8 }, finSweep: 34,
        fuselageRadius: 1.62, noseLength: 4.8, tailConeLength: 7.2,
        cockpitWindows: 6, windowRows: 25, doorPositions: [-10.4, -5.4, 5, 10.6],
        enginePos: { x: 4.55, z: 2.6 }, engineNacelleLen: 3.4, engineNacelleDia: 1.55, pylonLen: 1.7,
        gear: {
          nose: { x: 0, y: -1.8, z: -11.4, wheelR: 0.34, wheelW: 0.2, wheels: 2, track: 0.66 },
          main: { x: 2.95, y: -1.9, z: 1, wheelR: 0.48, wheelW: 0.24, wheels: 2, bogie: false, track: 5.9 },
        },
      },
      mass: { oew: 28000, mtow: 51800, mlw: 45200, mzfw: 43500, maxFuel: 16150, maxPayload: 13650, paxMax: 114, crew: 5 },
      perf: {
        vmo: 320, mmo: 0.82, ceiling: 41000, cruiseMach: 0.78, v2Base: 132, vref: 124,
        takeoffFlap: "2", approachFlap: "FULL", rotationRate: 2.8, mtowFieldLength: 1750, vAppFactor: 1.23,
        cruiseFuelFlowKgH: 950,
      },
      flaps: FLAPS_E190,
      systems: {
        hydraulics: 2, electrics: 2, adirs: 2, fms: 2, apu: "APS 500",
        fuelTanks: ["L", "R"],
        autoBrake: ["OFF", "LO", "MED", "HI"],
        hasHUD: false, hasTCAS: true, hasEGPWS: true, hasWeatherRadar: true, hasThrustReverser: true,
        hasFlyByWire: false, hasAutoLand: false, hasSpoilers: 6,
        flyByWire: { envelopeProtection: false, alphaProt: 0, alphaMax: 0, bankLimit: 0, highSpeedProt: false, pitchTrimAuto: false },
        stallProtection: { shakerMarginDeg: 3, limitMarginDeg: 1.2 },
      },
      lights: LIGHTS,
      livery: {
        body: 0xF7F8FA, belly: 0xD2D7DD, accent: 0xD8643F, tail: 0xD8643F, stripe: 0xE9A66B,
        engine: 0xDDE1E6, wing: 0xE0E3E7, gear: 0x9AA0A6, cockpit: 0x0E1216,
      },
    },
  };

  // ---------------------------------------------------------------- liveries
  // House liveries name their types and become those types' default livery.
  const LIVERIES = [
    { id: "house-airbus", name: "空客原厂涂装", types: ["A320neo", "A320ceo", "A321neo", "A330-300", "A350-900", "A350-1000"], body: 0xF6F7F9, belly: 0xE3E7EB, accent: 0x00205B, tail: 0x00205B, stripe: 0x3F8FD2 },
    { id: "house-boeing", name: "波音原厂涂装", types: ["B737-800", "B737-MAX8", "B777-300ER", "B787-9"], body: 0xF6F7F9, belly: 0x1D4F91, accent: 0x0039A6, tail: 0x0039A6, stripe: 0x6FA8DC },
    { id: "house-comac", name: "中国商飞原厂涂装", types: ["C919"], body: 0xF6F7F9, belly: 0xE1E6EA, accent: 0x0058A3, tail: 0x0058A3, stripe: 0x2AA84A },
    { id: "house-embraer", name: "巴航工业原厂涂装", types: ["E190"], body: 0xF6F7F9, belly: 0xD9DEE4, accent: 0x14285A, tail: 0x14285A, stripe: 0x8A9BB5 },
    { id: "carbon-fiber", name: "碳纤维", body: 0x24272B, belly: 0x1B1E22, accent: 0x3A4046, tail: 0x1E2124, stripe: 0x555B62 },
    { id: "classic-white", name: "经典白", body: 0xF4F5F7, belly: 0xDFE3E8, accent: 0x9AA5B1, tail: 0xC3CCD5, stripe: 0x9AA5B1 },
    { id: "deep-blue", name: "深海蓝", body: 0xF4F5F7, belly: 0xDFE3E8, accent: 0x1D3557, tail: 0x1D3557, stripe: 0x6A8FB3 },
    { id: "classic-red-tail", name: "经典红尾", body: 0xF4F5F7, belly: 0xDFE3E8, accent: 0xA23B48, tail: 0xA23B48, stripe: 0x8D939A },
    { id: "sunset-orange", name: "日落橙", body: 0xF4F5F7, belly: 0xE2E2DF, accent: 0xD8643F, tail: 0xD8643F, stripe: 0xE9A66B },
    { id: "forest-green", name: "森林绿", body: 0xF4F5F7, belly: 0xDDE3DF, accent: 0x2F5D4A, tail: 0x2F5D4A, stripe: 0x8FBFA5 },
    { id: "lake-teal", name: "湖水青", body: 0xF4F5F7, belly: 0xDBE4E6, accent: 0x1F7A8C, tail: 0x1F7A8C, stripe: 0x7CC3C4 },
    { id: "twilight-purple", name: "暮光紫", body: 0xF4F5F7, belly: 0xE0DDE6, accent: 0x55407A, tail: 0x55407A, stripe: 0xA58CC7 },
    { id: "sky-blue", name: "晴空蓝", body: 0xF4F5F7, belly: 0xDDE6EE, accent: 0x4F8FC0, tail: 0x4F8FC0, stripe: 0x9CC8E6 },
    { id: "graphite", name: "石墨黑", body: 0xF0F1F3, belly: 0xC9CDD2, accent: 0x2E3138, tail: 0x2E3138, stripe: 0x7D848E },
    { id: "desert-sand", name: "沙丘金", body: 0xF5F3EF, belly: 0xE2DDD3, accent: 0x9C7A54, tail: 0x9C7A54, stripe: 0xCDB48C },
    { id: "aurora", name: "极光绿蓝", body: 0xF4F5F7, belly: 0xDFE3E8, accent: 0x2A6F97, tail: 0x2A6F97, stripe: 0x61C3A0 },
    { id: "military-gray", name: "通用灰", body: 0x8E959C, belly: 0x767C82, accent: 0x5A6068, tail: 0x5A6068, stripe: 0x40454B },
  ];

  const LIVERY_ALIASES = {
    "airbus-house": "classic-white",
    ces: "deep-blue",
    cca: "classic-red-tail",
    csh: "sky-blue",
    cxa: "lake-teal",
    singapore: "graphite",
    emirates: "sunset-orange",
    lufthansa: "desert-sand",
    united: "aurora",
    delta: "twilight-purple",
    ana: "forest-green",
    qatar: "twilight-purple",
    "airchina-special": "classic-red-tail",
    "cathay-pacific": "lake-teal",
    "delta-air": "deep-blue",
    qantas: "classic-red-tail",
    "vietnam-airlines": "lake-teal",
    ryanair: "sky-blue",
    beullubeli: "graphite",
  };

  const DEFAULT_AIRPORTS = ["ZSPD", "ZBAA", "ZGGG", "ZUUU", "ZSSS", "KJFK", "KLAX", "EGLL", "RJTT", "VHHH", "WSSS", "OMDB"];

  // ---------------------------------------------------------------- derived geometry
  // H is the height of the fuselage axis above the ground with the gear extended.
  function deriveGeometry(ac) {
    const d = ac && ac.dims;
    if (!d) return;
    const gear = d.gear || {};
    const H = 1.84 * d.fuselageRadius + (gear.main ? gear.main.wheelR : 0);
    d.refHeight = H;
    for (const leg of [gear.nose, gear.main]) {
      if (leg) leg.strutLen = Math.max(0.35, H + leg.y - leg.wheelR);
    }
    const rootY = d.wingPos ? d.wingPos.y : -1;
    if (d.enginePos) {
      const clearance = ac.class === "regional" ? 0.45 : 0.62;
      d.enginePos.y = Math.min(-(H - clearance - d.engineNacelleDia / 2), rootY - 0.7);
    }
    d.thrustArmZ = U.clamp(-(d.enginePos ? d.enginePos.y : -1.5) * 0.4, 0.55, 1.85);
    // Positive dihedral raises the tip above the root.
    const dihedral = (d.wingDihedral != null ? d.wingDihedral : 5) * DEG;
    d.wingTipHeight = H + (rootY + (Math.tan(dihedral) * d.wingspan) / 2) - 0.4;
    d.tailStrikeAngle = Math.atan2(H - 1.1, 0.4 * d.length) * RAD;
  }

  // ---------------------------------------------------------------- aerodynamic derivation
  const WING_INCIDENCE_DEG = 2.5;
  function derive(ac) {
    const d = ac.dims;
    const perf = ac.perf || {};
    const S = d.wingArea;
    const AR = (d.wingspan * d.wingspan) / S;
    const tanL = Math.tan((d.wingSweep != null ? d.wingSweep : 30) * DEG);
    const taper = d.wingTipChord / d.wingRootChord;

    // Helmbold-DATCOM lift slope, per radian.
    let CLalpha = (2 * Math.PI * AR) / (2 + Math.sqrt(AR * AR * (1 + tanL * tanL) + 4));
    CLalpha *= 1.06;
    CLalpha *= 1 - 0.28 * 0.6 * tanL;

    const e = U.clamp(0.8 - 0.06 * tanL + 0.02 * taper, 0.68, 0.9);
    const wetted = 3.35 * S + 2.9 * Math.PI * d.fuselageRadius * d.length;
    let CD0 = U.clamp((0.00225 * wetted) / S - 0.002, 0.0125, 0.03);
    if (ac.class === "regional") CD0 *= 1.06;
    else if (ac.class === "widebody") CD0 *= 0.985;
    // Drag divergence begins just above the type's cruise Mach, 0.03 below its MMO.
    const machCrit = typeof perf.mmo === "number" ? U.clamp(perf.mmo - 0.03, 0.74, 0.86) : AERO_BASE.machCritBase;

    const a = Object.assign({}, AERO_BASE);
    a.AR = AR;
    a.CLalpha = CLalpha;
    a.oswaldClean = e;
    a.CD0Clean = CD0;
    a.machCrit = machCrit;
    a.taper = taper;

    const s = Math.sqrt(150 / S);
    const sDrag = U.clamp(s, 0.72, 1.25);
    a.CD0FlapFull *= sDrag;
    a.CD0Spoiler *= sDrag;
    a.CD0Speedbrake *= sDrag;
    a.CD0Gear *= U.clamp(s, 0.8, 1.15);

    // Wing incidence: the wing meets the air 2.5° nose-up of the body axis, so the body rests
    // level on the ground with the wing already lifting; stall angles are the wing's.
    a.wingIncidence = WING_INCIDENCE_DEG * DEG;

    a.CmQ = -26 - 6 * tanL;
    a.CnR = -0.14 - 0.05 * (1 - taper);
    a.ClP = -0.42 - 0.1 * (1 - taper);

    a.k = 1 / (Math.PI * AR * e);
    a.LDmax = 1 / (2 * Math.sqrt(CD0 * a.k));
    return a;
  }

  // ---------------------------------------------------------------- flap schedule
  function typeOf(key) {
    if (typeof key === "string" && hasOwn(AIRCRAFT_DB, key)) return AIRCRAFT_DB[key];
    throw new Error("未知机型: " + key);
  }

  function detentConfig(det, index, frac) {
    return {
      name: det.name, index, frac,
      cl: det.cl, cd: det.cd, alphaStall: det.alphaStall, vfe: det.vfe, slat: det.slat, pitchTrim: det.pitchTrim,
    };
  }

  // Interpolated flap configuration at lever fraction pos (a type record or key).
  // A position that is not a finite number counts as flaps up.
  function flapAt(ac, pos) {
    const type = typeof ac === "string" ? typeOf(ac) : ac;
    const list = type.flaps;
    const p = U.clamp(Number.isFinite(pos) ? pos : 0, 0, 1);
    for (let i = 0; i + 1 < list.length; i++) {
      const a = list[i];
      const b = list[i + 1];
      if (a.pos <= p && p <= b.pos) {
        const t = (p - a.pos) / Math.max(0.000001, b.pos - a.pos);
        const near = t < 0.5 ? i : i + 1;
        let vfe;
        if (a.vfe > 900 && t < 0.01) vfe = 999;
        else vfe = U.lerp(a.vfe > 900 ? b.vfe : a.vfe, b.vfe, t);
        return {
          name: list[near].name,
          index: near,
          frac: t,
          cl: U.lerp(a.cl, b.cl, t),
          cd: U.lerp(a.cd, b.cd, t),
          alphaStall: U.lerp(a.alphaStall, b.alphaStall, t),
          vfe,
          slat: U.lerp(a.slat, b.slat, t),
          pitchTrim: U.lerp(a.pitchTrim, b.pitchTrim, t),
        };
      }
    }
    return detentConfig(list[list.length - 1], list.length - 1, 1);
  }

  const Aero = {
    derive,
    deriveGeometry,
    flapAt,
    get(key) {
      const ac = typeOf(key);
      if (!hasOwn(ac, "_aero") || !ac._aero) ac._aero = derive(ac);
      return ac._aero;
    },
    flapDetents(key) {
      return typeOf(key).flaps.map((d) => d.name);
    },
    // Index of the detent nearest to pos; the first one on ties.
    nearestDetent(key, pos) {
      const list = typeOf(key).flaps;
      let best = 0;
      let bestDist = Infinity;
      for (let i = 0; i < list.length; i++) {
        const dist = Math.abs(list[i].pos - pos);
        if (dist < bestDist) {
          best = i;
          bestDist = dist;
        }
      }
      return best;
    },
    // Knots above the placard speed of the flap position; 0 with flaps up.
    vfeExceed(key, flapPos, iasKt) {
      const cfg = flapAt(typeOf(key), flapPos);
      if (cfg.vfe > 900) return 0;
      return Math.max(0, iasKt - cfg.vfe);
    },
  };

  // ---------------------------------------------------------------- load sequence
  const typeKeys = Object.keys(AIRCRAFT_DB);
  for (const key of typeKeys) deriveGeometry(AIRCRAFT_DB[key]);

  for (const livery of LIVERIES) {
    if (!Array.isArray(livery.types)) continue;
    for (const key of livery.types) {
      if (hasOwn(AIRCRAFT_DB, key)) AIRCRAFT_DB[key].defaultLivery = livery.id;
    }
  }

  CFG.defaultAirports = DEFAULT_AIRPORTS.slice();

  for (const key of typeKeys) {
    const ac = AIRCRAFT_DB[key];
    const complete = ac.dims && ac.dims.gear && ac.engines && ac.perf;
    if (!complete) FS.Log.error("机型数据不完整: " + key);
    try {
      ac._aero = derive(ac);
    } catch (e) {
      if (complete) FS.Log.error("机型数据不完整: " + key);
    }
  }

  // Menu list, in table order; range is the fuel fraction of the take-off mass, scaled.
  const AircraftList = typeKeys.map((key) => {
    const ac = AIRCRAFT_DB[key];
    const mass = ac.mass || {};
    return {
      key,
      name: ac.name,
      nameZh: ac.nameZh,
      manufacturer: ac.manufacturer,
      icao: ac.icaoType,
      engine: ac.engines ? ac.engines.model : "",
      class: ac.class,
      seats: mass.paxMax,
      range: Math.round(mass.maxFuel / (mass.mtow * 0.0000072)),
      isBoeing: !!ac.isBoeing,
    };
  });

  Object.assign(FS, { CFG, AERO_BASE, AIRCRAFT_DB, Aero, AircraftList, LIVERIES, LIVERY_ALIASES });
  FS.Log.info("config.js 已加载 — 机型库 " + typeKeys.length + " 种: " + typeKeys.join(", "));
})(window.FS);
