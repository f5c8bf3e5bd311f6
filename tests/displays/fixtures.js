// Display records for the display tests, the display test page and the golden images: a
// flight state by name, with an autopilot, FMS, ILS, traffic, weather and systems object made
// of plain data (no simulator needed). Loads in Node (module.exports) and in a page
// (window.DisplayFixtures).
(function (root) {
  "use strict";

  const TYPES = { airbus: "A320neo", a350: "A350-900", b737: "B737-800", b777: "B777-300ER", b787: "B787-9", e190: "E190" };

  function engines(n, o) {
    const e = [];
    for (let i = 0; i < n; i++) {
      e.push(Object.assign({
        n1: 84.2, n2: 95.1, egt: 640, fuelFlow: 2460, oilPressure: 52, oilTemp: 96, vibration: 0.6,
        reverser: 0, state: "running", fuelUsed: 2140,
      }, o || {}));
    }
    return e;
  }

  function autopilot(mode, fma) {
    return {
      ap: Object.assign({ targetIas: 0, targetAltFt: 0, targetHdg: null, athr: false, engaged: false, thrustMode: "" }, mode),
      getFMA() {
        return Object.assign({ thrust: "---", pitch: "---", roll: "---", pitchArmed: "", rollArmed: "", fd: false, athr: false, engaged: false }, fma);
      },
    };
  }

  function fms(route, activeLeg) {
    return {
      route,
      activeLeg,
      distanceToGoNm: 23.4,
      getActiveWaypoint() {
        return route[activeLeg] || null;
      },
    };
  }

  function systems(o) {
    const base = {
      sw: { engBleed: [true, true], bat1: true, bat2: true, ptu: true, pumps: [true, true, true, true, true, true] },
      out: {
        ac: true, dc: true, packs: [true, true], xOpen: false, apuBleed: false, duct: [true, true], hyd: [true, true, true],
        gen: [true, true], apuGen: false, ext: false, adr: true, irAtt: true, irNav: true, irAligning: 0, irAlignLeft: 0,
        disp: { pfd: true, nd: true, upper: true, lower: true, fcu: true },
        memo: [
          { t: "SEAT BELTS", c: "green" }, { t: "NO SMOKING", c: "green" }, { t: "APU BLEED", c: "green" },
          { t: "ENG ANTI ICE ON AND RUNNING", c: "cyan" }, { t: "FUEL IMBALANCE", c: "amber" },
        ],
      },
    };
    if (o && o.out) Object.assign(base.out, o.out);
    if (o && o.sw) Object.assign(base.sw, o.sw);
    return base;
  }

  const STATES = {
    cruise: {
      st: {
        iasKt: 278, mach: 0.785, altFt: 34980, aglFt: 33000, vsFpm: 0, heading: 93.4, pitchDeg: 2.5, rollDeg: 0,
        betaDeg: 0, flightPathAngle: 0.1, drift: 1.5, onGround: false, flapPos: 0, slatPos: 0, flapCmd: 0, flapDetent: 0,
        flapName: "0", tasKt: 462, gsKt: 478, gearPos: 0, fuelKg: 12460, fuelUsed: 4280, fuelCapacity: 19000, gw: 68420,
        ambientT: -42, gLoad: 1, brakeTemp: [65, 70, 68, 66], autoBrake: "", alphaDeg: 2.4, roll: 0, beta: 0,
        pos: { x: 0, z: 0 }, altM: 34980 * 0.3048,
      },
      ap: [{ targetIas: 0, targetAltFt: 35000, targetHdg: 95, athr: true, engaged: true, thrustMode: "MACH" },
        { thrust: "MACH", pitch: "ALT CRZ", roll: "NAV", fd: true, athr: true, engaged: true }],
    },
    approach: {
      st: {
        iasKt: 142, mach: 0.214, altFt: 1480, aglFt: 1140, vsFpm: -720, heading: 268, pitchDeg: 2.8, rollDeg: -4,
        betaDeg: 1.2, flightPathAngle: -3, drift: -2, onGround: false, flapPos: 1, slatPos: 1, flapCmd: 1, flapDetent: 5,
        flapName: "FULL", tasKt: 146, gsKt: 131, gearPos: 1, fuelKg: 5230, fuelUsed: 9380, fuelCapacity: 19000, gw: 61200,
        ambientT: 11, gLoad: 1.02, brakeTemp: [90, 95, 92, 88], autoBrake: "MED", alphaDeg: 5.1, roll: -4 * Math.PI / 180,
        beta: 0.02, pos: { x: 0, z: 0 }, altM: 1480 * 0.3048,
      },
      ap: [{ targetIas: 138, targetAltFt: 3000, targetHdg: 270, athr: true, engaged: true, thrustMode: "SPEED", lastPitchCmd: 3.4, lastBankCmd: -2 },
        { thrust: "SPEED", pitch: "G/S", roll: "LOC", fd: true, athr: true, engaged: true }],
      ils: {
        valid: true, course: 270, freq: 110.3, ident: "IPDD", dme: 4.2, distNm: 4.2, localizerDdm: 0.4, glideslopeDdm: -0.3,
        thresholdX: -7000, thresholdZ: 400,
      },
      vspeeds: { V1: 0, Vref: 132, Vfe: 177 },
    },
    ground: {
      st: {
        iasKt: 0, mach: 0, altFt: 13, aglFt: 0, vsFpm: 0, heading: 350, pitchDeg: 0.3, rollDeg: 0, betaDeg: 0,
        flightPathAngle: 0, drift: 0, onGround: true, flapPos: 0.16, slatPos: 0.35, flapCmd: 0.16, flapDetent: 1,
        flapName: "1", tasKt: 0, gsKt: 0, gearPos: 1, fuelKg: 14800, fuelUsed: 0, fuelCapacity: 19000, gw: 70800,
        ambientT: 18, gLoad: 1, brakeTemp: [40, 40, 41, 40], parkingBrake: true, autoBrake: "MAX", alphaDeg: 0, roll: 0,
        beta: 0, pos: { x: 0, z: 0 }, altM: 4,
      },
      ap: [{ targetIas: 145, targetAltFt: 5000, targetHdg: 350 }, { fd: true }],
      vspeeds: { V1: 138, Vr: 141, V2: 145, Vref: 132, Vfe: 215 },
      engines: { n1: 19.8, n2: 58.6, egt: 412, fuelFlow: 310, state: "idle" },
    },
  };

  /**
   * A display record. opts: family ("airbus", "a350", "b737", "b777", "b787", "e190"), state
   * ("cruise", "approach", "ground"), st (overrides), engines (count), and any record member.
   */
  function record(opts) {
    const o = opts || {};
    const fam = o.family || "airbus";
    const base = STATES[o.state || "cruise"];
    const nEng = o.engines || (fam === "a380" ? 4 : 2);
    const typeKey = TYPES[fam] || fam;
    const st = Object.assign({}, base.st, { typeKey, engines: engines(nEng, base.engines) }, o.st || {});
    st.pos = Object.assign({}, base.st.pos, (o.st && o.st.pos) || {});
    const route = [
      { ident: "PD010", x: -30000, z: 12000, altFt: 4000 },
      { ident: "SASAN", x: 18000, z: -5000, altFt: 35000 },
      { ident: "HSN", x: 60000, z: 20000, flyOver: true },
      { ident: "DALIM", x: 110000, z: 10000, altFt: 8000 },
    ];
    const rec = {
      st,
      ap: autopilot(base.ap[0], base.ap[1]),
      fms: fms(route, 1),
      ils: base.ils ? Object.assign({}, base.ils) : null,
      wind: { dir: 300, speed: 42 },
      traffic: [
        { x: 9000, z: -16000, altFt: st.altFt + 1000, vsFpm: 0, level: "traffic" },
        { x: -14000, z: -6000, altFt: st.altFt - 500, vsFpm: 600, level: "proximity" },
        { x: 30000, z: -30000, altFt: st.altFt + 200, vsFpm: -800, level: "threat" },
      ],
      terrainFn: null,
      weather: { rain: 0, windDirDeg: 270 },
      vspeeds: base.vspeeds || { V1: 0, Vref: 0, Vfe: 999 },
      showVSpeeds: true,
      showTrack: true,
      navSource: "GPS",
    };
    for (const k of Object.keys(o)) if (!["family", "state", "st", "engines"].includes(k)) rec[k] = o[k];
    return rec;
  }

  /** A single Gaussian peak of height peakM centred (x, z) world metres. */
  function peak(x, z, peakM, radiusM) {
    return (px, pz) => {
      const dx = px - x;
      const dz = pz - z;
      return peakM * Math.exp(-(dx * dx + dz * dz) / (radiusM * radiusM));
    };
  }

  const api = { TYPES, record, systems, autopilot, fms, engines, peak };
  if (typeof module !== "undefined" && module.exports) module.exports = api;
  else root.DisplayFixtures = api;
})(typeof window !== "undefined" ? window : globalThis);
