#!/usr/bin/env node
"use strict";
// Flies one scripted flight headlessly and prints a trajectory summary.
//
//   node tools/fly.js --aircraft A320neo --dep ZSPD --rwy 16L --script takeoff
//
// Options: --aircraft <type key>, --dep <ICAO>, --rwy <runway>, --script takeoff|rest,
// --mtow (load to the maximum take-off weight; default for takeoff), --fuel <kg>, --payload <kg>,
// --pitch <deg> (rotation attitude, 8), --seconds <s> (flight time after lift-off, 40),
// --every <s> (table row spacing, 2), --wind <dir>/<kt>.
const path = require("node:path");
const { FlightHarness, takeoffScript, getFS } = require(path.join(__dirname, "../tests/harness/flight-harness"));

function parseArgs(argv) {
  const out = {};
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (!a.startsWith("--")) continue;
    const key = a.slice(2);
    const next = argv[i + 1];
    if (next === undefined || next.startsWith("--")) out[key] = true;
    else {
      out[key] = next;
      i++;
    }
  }
  return out;
}

function fail(msg) {
  process.stderr.write(msg + "\n");
  process.exit(2);
}

function main() {
  const args = parseArgs(process.argv.slice(2));
  if (args.help || args.h) {
    process.stdout.write(
      "usage: node tools/fly.js --aircraft A320neo --dep ZSPD --rwy 16L --script takeoff|rest [--mtow] [--fuel kg]\n" +
        "       [--payload kg] [--pitch deg] [--seconds s] [--every s] [--wind dir/kt]\n",
    );
    return;
  }
  const FS = getFS();
  const type = String(args.aircraft || "A320neo");
  if (!Object.prototype.hasOwnProperty.call(FS.AIRCRAFT_DB, type)) {
    fail("unknown aircraft " + type + "; types: " + Object.keys(FS.AIRCRAFT_DB).join(", "));
  }
  const dep = String(args.dep || "ZSPD").toUpperCase();
  const rwyIdent = String(args.rwy || "16L");
  if (!FS.Airports.byIcao(dep)) fail("unknown airport " + dep);
  if (!FS.Airports.findRunway(dep, rwyIdent)) fail("unknown runway " + dep + "/" + rwyIdent);
  const script = String(args.script || "takeoff");
  const every = Number(args.every) > 0 ? Number(args.every) : 2;

  let weather;
  if (typeof args.wind === "string") {
    const m = /^(\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)$/.exec(args.wind);
    if (!m) fail("--wind takes dir/kt, e.g. 160/12");
    weather = { windDirDeg: Number(m[1]), windSpeedKt: Number(m[2]) };
  }

  const ac = FS.AIRCRAFT_DB[type];
  const h = new FlightHarness({ aircraft: type, weather, logEvery: 0.5 });
  const fm = h.fm;

  if (script === "rest") {
    h.placeOnRunway(dep, rwyIdent);
    const p0 = { x: fm.pos.x, z: fm.pos.z };
    h.run(Number(args.seconds) > 0 ? Number(args.seconds) : 10);
    console.log(h.summary(every));
    const leg = fm.gear.find((l) => l.name === "mainL");
    console.log(
      `\n${type} at rest on ${dep} ${rwyIdent}: main leg compression ${(fm.gearCompM.mainL / leg.travel).toFixed(3)} of travel, ` +
        `pitch ${fm.pitchDeg.toFixed(2)}°, moved ${(Math.hypot(fm.pos.x - p0.x, fm.pos.z - p0.z) * 100).toFixed(2)} cm`,
    );
    return;
  }
  if (script !== "takeoff") fail("unknown script " + script + " (takeoff, rest)");

  let fuelKg = args.fuel !== undefined ? Number(args.fuel) : undefined;
  let payloadKg = args.payload !== undefined ? Number(args.payload) : undefined;
  if (fuelKg === undefined && payloadKg === undefined) {
    // maximum take-off weight: full payload where the tanks allow, else less payload
    fuelKg = Math.min(ac.mass.maxFuel, ac.mass.mtow - ac.mass.oew - ac.mass.maxPayload);
    payloadKg = ac.mass.mtow - ac.mass.oew - fuelKg;
  }
  h.setupForTakeoff(dep, rwyIdent, { fuelKg, payloadKg });
  const vs = fm.getVSpeeds();
  const rec = takeoffScript(h, { rotateDeg: Number(args.pitch) > 0 ? Number(args.pitch) : 8 });
  const after = Number(args.seconds) > 0 ? Number(args.seconds) : 40;
  h.runUntil(() => rec.liftoffAt != null && fm.time >= rec.liftoffAt + after, 240);

  console.log(`${ac.name} · ${dep} ${rwyIdent} · gross weight ${Math.round(fm.gw)} kg (MTOW ${ac.mass.mtow}) · flaps ${fm.flapData.name}`);
  console.log(`V1 ${vs.V1.toFixed(0)}  Vr ${vs.Vr.toFixed(0)}  V2 ${vs.V2.toFixed(0)} kt\n`);
  console.log(h.summary(every));
  const lengthM = h.runway ? h.runway.lengthM : NaN;
  console.log("");
  if (rec.liftoffAt == null) {
    console.log("no lift-off");
    process.exitCode = 1;
    return;
  }
  const row = h.traj.find((r) => r.t >= rec.liftoffAt + 20);
  console.log(`rotation at ${rec.rotateAt.toFixed(1)} s, lift-off at ${rec.liftoffAt.toFixed(1)} s`);
  console.log(`ground roll ${rec.groundRollM.toFixed(0)} m (type's field length at MTOW ${ac.perf.mtowFieldLength} m); ` +
    `lift-off ${rec.liftoffAlongM.toFixed(0)} m from the threshold of a ${lengthM.toFixed(0)} m runway`);
  console.log(`highest pitch with a main leg on the ground ${rec.maxPitchOnGround.toFixed(1)}° (tail strike at ${ac.dims.tailStrikeAngle.toFixed(1)}°)` +
    (rec.tailStrike ? " — TAIL STRIKE" : ""));
  if (row) console.log(`vertical speed 20 s after lift-off ${row.vsFpm.toFixed(0)} fpm`);
}

main();
