#!/usr/bin/env node
"use strict";
// Flies one scripted flight headlessly through the simulator's frame loop and prints a trajectory
// summary, or writes the trajectory as CSV.
//
//   node tools/fly.js --aircraft A320neo --dep ZSPD --rwy 16L --script takeoff
//   node tools/fly.js --script approach --aircraft A350-900 --csv build/approach.csv
//
// Scripts: takeoff (maximum take-off weight, rotation to --pitch), rest (parked on the runway),
// cruise-turn (FL350, a 25° banked turn flown on the stick, height held), approach (ILS from
// 10 NM flown by the autopilot to the runway).
// Options: --aircraft <type key>, --dep <ICAO>, --rwy <runway>, --script <name>, --fuel <kg>,
// --payload <kg>, --pitch <deg> (rotation attitude, 8), --seconds <s> (flight time; for the
// take-off after lift-off, 40), --every <s> (table row or CSV sample spacing, 2 and 1),
// --wind <dir>/<kt>, --csv <file> ("-" for standard output).
const fs = require("node:fs");
const path = require("node:path");
const { FlightHarness, takeoffScript, getFS } = require(path.join(__dirname, "../tests/harness/flight-harness"));

const CSV_COLUMNS = [
  ["t", (r) => r.t, 2], ["x", (r) => r.x, 2], ["z", (r) => r.z, 2], ["altFt", (r) => r.altFt, 2],
  ["iasKt", (r) => r.iasKt, 3], ["vsFpm", (r) => r.vsFpm, 1], ["pitchDeg", (r) => r.pitchDeg, 3],
  ["rollDeg", (r) => r.rollDeg, 3], ["hdg", (r) => r.hdg, 3], ["alphaDeg", (r) => r.alphaDeg, 3],
  ["n1", (r) => r.n1, 2], ["gear", (r) => r.gear, 3], ["flap", (r) => r.flap, 3], ["onGround", (r) => (r.onGround ? 1 : 0), 0],
];

function parseArgs(argv) {
  const out = {};
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (!a.startsWith("--")) continue;
    const key = a.slice(2);
    const next = argv[i + 1];
    if (next === undefined || (next.startsWith("--") && next !== "-")) out[key] = true;
    else {
      out[key] = next;
      i++;
    }
  }
  return out;
}

// ---------------------------------------------------------------- scripted flights
// Each takes a harness and options, flies, and returns notes for the summary. The harness logs
// its trajectory (FlightHarness.sample) every options.every seconds.

function mtowLoad(ac) {
  const fuelKg = Math.min(ac.mass.maxFuel, ac.mass.mtow - ac.mass.oew - ac.mass.maxPayload);
  return { fuelKg, payloadKg: ac.mass.mtow - ac.mass.oew - fuelKg };
}

function flyTakeoff(h, o) {
  const fm = h.fm;
  const ac = fm.ac;
  const load = o.fuelKg !== undefined || o.payloadKg !== undefined ? { fuelKg: o.fuelKg, payloadKg: o.payloadKg } : mtowLoad(ac);
  h.setupForTakeoff(o.dep, o.rwy, load);
  const vs = fm.getVSpeeds();
  const rec = takeoffScript(h, { rotateDeg: o.pitch || 8 });
  const after = o.seconds || 40;
  h.runUntil(() => rec.liftoffAt != null && fm.time >= rec.liftoffAt + after, 240);
  const notes = [`${ac.name} · ${o.dep} ${o.rwy} · gross weight ${Math.round(fm.gw)} kg (MTOW ${ac.mass.mtow}) · flaps ${fm.flapData.name}`,
    `V1 ${vs.V1.toFixed(0)}  Vr ${vs.Vr.toFixed(0)}  V2 ${vs.V2.toFixed(0)} kt`];
  if (rec.liftoffAt == null) return { notes: notes.concat("no lift-off"), failed: true };
  notes.push(`rotation at ${rec.rotateAt.toFixed(1)} s, lift-off at ${rec.liftoffAt.toFixed(1)} s`);
  notes.push(`ground roll ${rec.groundRollM.toFixed(0)} m (type's field length at MTOW ${ac.perf.mtowFieldLength} m); ` +
    `lift-off ${rec.liftoffAlongM.toFixed(0)} m from the threshold of a ${h.runway.lengthM.toFixed(0)} m runway`);
  notes.push(`highest pitch with a main leg on the ground ${rec.maxPitchOnGround.toFixed(1)}° (tail strike at ${ac.dims.tailStrikeAngle.toFixed(1)}°)` +
    (rec.tailStrike ? " — TAIL STRIKE" : ""));
  const row = h.traj.find((r) => r.t >= rec.liftoffAt + 20);
  if (row) notes.push(`vertical speed 20 s after lift-off ${row.vsFpm.toFixed(0)} fpm`);
  return { notes };
}

function flyRest(h, o) {
  const fm = h.fm;
  h.placeOnRunway(o.dep, o.rwy);
  const p0 = { x: fm.pos.x, z: fm.pos.z };
  h.run(o.seconds || 10);
  const leg = fm.gear.find((l) => l.name === "mainL");
  return {
    notes: [`${fm.typeKey} at rest on ${o.dep} ${o.rwy}: main leg compression ${(fm.gearCompM.mainL / leg.travel).toFixed(3)} of travel, ` +
      `pitch ${fm.pitchDeg.toFixed(2)}°, moved ${(Math.hypot(fm.pos.x - p0.x, fm.pos.z - p0.z) * 100).toFixed(2)} cm`],
  };
}

// FL350 at the cruise Mach, thrust fixed; after 5 s the stick rolls into a 25° bank, holds it with
// the wheel and holds the height with the column.
function flyCruiseTurn(h, o) {
  const FS = h.FS;
  const fm = h.fm;
  const apt = h.useAirport(o.dep);
  fm.setupForCruise(apt.lat, apt.lon, 35000, 90);
  h._afterPlacement(null);
  h.setThrottle(fm.throttle[0]);
  const alt0 = fm.altFt;
  const RAD = FS.CONST.RAD;
  h.each(() => {
    const bank = fm.time >= 5 ? 25 : 0;
    const roll = FS.Utils.clamp(0.08 * (bank - fm.rollDeg) - 0.15 * fm.rates.p * RAD, -1, 1);
    const pitch = FS.Utils.clamp(0.002 * (alt0 - fm.altFt) - 0.0008 * fm.vsFpm - 0.2 * fm.rates.q * RAD + (bank ? 0.05 : 0), -1, 1);
    h.stick(pitch, roll, 0);
    return true;
  });
  h.run(o.seconds || 60);
  return { notes: [`${fm.typeKey} cruise turn: heading ${fm.heading.toFixed(1)}°, bank ${fm.rollDeg.toFixed(1)}°, height change ${(fm.altFt - alt0).toFixed(0)} ft`] };
}

// ILS approach from 10 NM: autopilot in heading mode with the approach armed, flown to the runway.
function flyApproach(h, o) {
  const FS = h.FS;
  const fm = h.fm;
  h.useAirport(o.dep, o.rwy);
  const ils = fm.setupForApproach(o.dep, o.rwy, 10);
  h.runway = FS.Airports.runwayWorldGeometry(o.dep, o.rwy);
  h._afterPlacement(h.runway);
  h.setThrottle(fm.throttle[0]);
  const ap = h.ap;
  ap.engage(1);
  ap.setTargetHdg(ils.course);
  ap.setRollMode("HDG");
  ap.armAppr(true);
  h.runUntil(() => fm.onGround && fm.gs < 60, o.seconds || 400);
  return { notes: [`${fm.typeKey} ILS ${o.dep} ${o.rwy}: ${fm.onGround ? "on the runway" : "airborne"} at ${fm.time.toFixed(1)} s, ` +
    `touchdown ${fm.touchdownVS != null ? fm.touchdownVS.toFixed(0) + " fpm" : "none"}, ${fm.gs.toFixed(0)} kt`] };
}

const SCRIPTS = { takeoff: flyTakeoff, rest: flyRest, "cruise-turn": flyCruiseTurn, approach: flyApproach };

// Flies a script and returns { harness, notes, failed, rows } with the trajectory rows.
function fly(options) {
  const o = Object.assign({ aircraft: "A320neo", dep: "ZSPD", rwy: "16L", script: "takeoff", every: 1 }, options || {});
  const script = SCRIPTS[o.script];
  if (!script) throw new Error("unknown script " + o.script + " (" + Object.keys(SCRIPTS).join(", ") + ")");
  const h = new FlightHarness({ aircraft: o.aircraft, weather: o.weather, logEvery: o.every, autopilot: o.script === "approach" });
  try {
    const out = script(h, o);
    const t0 = h.traj.length ? h.traj[0].t : 0;
    const rows = h.traj.map((r) => Object.assign({}, r, { t: r.t - t0 }));
    return Object.assign({ harness: h, rows }, out);
  } finally {
    h.dispose();
  }
}

function toCsv(rows) {
  const lines = [CSV_COLUMNS.map((c) => c[0]).join(",")];
  for (const r of rows) lines.push(CSV_COLUMNS.map(([, get, dp]) => Number(get(r)).toFixed(dp)).join(","));
  return lines.join("\n") + "\n";
}

function parseCsv(text) {
  const lines = String(text).trim().split(/\r?\n/);
  const head = lines.shift().split(",");
  return lines.map((l) => {
    const v = l.split(",").map(Number);
    const r = {};
    head.forEach((k, i) => (r[k] = v[i]));
    return r;
  });
}

// ---------------------------------------------------------------- command line
function fail(msg) {
  process.stderr.write(msg + "\n");
  process.exit(2);
}

function main() {
  const args = parseArgs(process.argv.slice(2));
  if (args.help || args.h) {
    process.stdout.write(
      "usage: node tools/fly.js --aircraft A320neo --dep ZSPD --rwy 16L --script takeoff|rest|cruise-turn|approach\n" +
        "       [--fuel kg] [--payload kg] [--pitch deg] [--seconds s] [--every s] [--wind dir/kt] [--csv file|-]\n",
    );
    return;
  }
  const FS = getFS();
  const type = String(args.aircraft || "A320neo");
  if (!FS.Utils.hasOwn(FS.AIRCRAFT_DB, type)) fail("unknown aircraft " + type + "; types: " + Object.keys(FS.AIRCRAFT_DB).join(", "));
  const dep = String(args.dep || "ZSPD").toUpperCase();
  const rwy = String(args.rwy || "16L");
  if (!FS.Airports.byIcao(dep)) fail("unknown airport " + dep);
  if (!FS.Airports.findRunway(dep, rwy)) fail("unknown runway " + dep + "/" + rwy);
  const script = String(args.script || "takeoff");
  if (!SCRIPTS[script]) fail("unknown script " + script + " (" + Object.keys(SCRIPTS).join(", ") + ")");
  let weather;
  if (typeof args.wind === "string") {
    const m = /^(\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)$/.exec(args.wind);
    if (!m) fail("--wind takes dir/kt, e.g. 160/12");
    weather = { windDirDeg: Number(m[1]), windSpeedKt: Number(m[2]) };
  }
  const num = (v) => (v !== undefined && v !== true && Number.isFinite(Number(v)) ? Number(v) : undefined);
  const csv = typeof args.csv === "string" ? args.csv : null;
  const every = num(args.every) > 0 ? num(args.every) : csv ? 1 : 0.5;
  const out = fly({
    aircraft: type, dep, rwy, script, weather, every,
    fuelKg: num(args.fuel), payloadKg: num(args.payload), pitch: num(args.pitch), seconds: num(args.seconds),
  });
  if (csv) {
    const text = toCsv(out.rows);
    if (csv === "-") process.stdout.write(text);
    else fs.writeFileSync(csv, text);
  } else {
    console.log(out.harness.summary(num(args.every) > 0 ? num(args.every) : 2));
    console.log("\n" + out.notes.join("\n"));
  }
  if (out.failed) process.exitCode = 1;
}

if (require.main === module) main();

module.exports = { fly, toCsv, parseCsv, CSV_COLUMNS, SCRIPTS };
