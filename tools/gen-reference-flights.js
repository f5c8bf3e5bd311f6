#!/usr/bin/env node
"use strict";
// Writes the reference flights under tests/fixtures/reference/: short scripted flights (take-off,
// cruise turn, approach) whose trajectories the flight-model tests compare against, so a physics
// change never slips in unseen. Run it only when a change to the flight is intended, and look at
// the difference (git diff) before committing the new files.
//
//   node tools/gen-reference-flights.js           write the files
//   node tools/gen-reference-flights.js --check   exit 1 when a file differs from a fresh flight
const fs = require("node:fs");
const path = require("node:path");
const { fly, toCsv } = require("./fly");

const DIR = path.join(__dirname, "../tests/fixtures/reference");

// name → fly() options
const FLIGHTS = {
  "takeoff-A320neo": { script: "takeoff", aircraft: "A320neo", dep: "ZSPD", rwy: "16L", seconds: 30, every: 1 },
  "cruise-turn-B737-800": { script: "cruise-turn", aircraft: "B737-800", dep: "ZSPD", seconds: 60, every: 1 },
  "approach-A350-900": { script: "approach", aircraft: "A350-900", dep: "ZSPD", rwy: "16L", seconds: 120, every: 1 },
};

function main() {
  const check = process.argv.includes("--check");
  fs.mkdirSync(DIR, { recursive: true });
  let differs = 0;
  for (const [name, options] of Object.entries(FLIGHTS)) {
    const file = path.join(DIR, name + ".csv");
    const text = toCsv(fly(options).rows);
    if (check) {
      const old = fs.existsSync(file) ? fs.readFileSync(file, "utf8") : "";
      if (old !== text) {
        differs++;
        console.log("differs: " + path.relative(process.cwd(), file));
      }
    } else {
      fs.writeFileSync(file, text);
      console.log("wrote " + path.relative(process.cwd(), file) + " (" + (text.split("\n").length - 2) + " rows)");
    }
  }
  if (differs) process.exitCode = 1;
}

if (require.main === module) main();

module.exports = { FLIGHTS, DIR };
