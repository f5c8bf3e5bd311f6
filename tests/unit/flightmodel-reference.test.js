"use strict";
// Reference flights: each committed trajectory (tools/gen-reference-flights.js) is flown again and
// compared sample by sample within tolerances, so a change to the physics, the control laws or the
// autopilot shows here. Regenerate the files with the script only when the change is intended.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { fly, parseCsv, toCsv } = require("../../tools/fly");
const { FLIGHTS, DIR } = require("../../tools/gen-reference-flights");

// Largest difference allowed per column (beyond the rounding of the file).
const TOL = {
  t: 1e-6, x: 0.5, z: 0.5, altFt: 1, iasKt: 0.1, vsFpm: 5, pitchDeg: 0.05, rollDeg: 0.05, hdg: 0.05,
  alphaDeg: 0.05, n1: 0.1, gear: 0.002, flap: 0.002, onGround: 0,
};

// First sample and column outside the tolerance, or null.
function firstDifference(ref, got) {
  if (ref.length !== got.length) return `${got.length} samples, the reference has ${ref.length}`;
  for (let i = 0; i < ref.length; i++) {
    for (const k of Object.keys(TOL)) {
      let d = Math.abs(got[i][k] - ref[i][k]);
      if (k === "hdg") d = Math.min(d, 360 - d);
      if (!(d <= TOL[k] + 1e-9)) return `t ${ref[i].t} s: ${k} ${got[i][k]} against ${ref[i][k]}`;
    }
  }
  return null;
}

for (const [name, options] of Object.entries(FLIGHTS)) {
  test(`reference flight ${name} is flown as recorded`, () => {
    const file = path.join(DIR, name + ".csv");
    assert.ok(fs.existsSync(file), `${file} is missing: node tools/gen-reference-flights.js`);
    const ref = parseCsv(fs.readFileSync(file, "utf8"));
    const out = fly(options);
    assert.equal(out.harness.fm.nonFinite, null, "no non-finite state");
    const got = parseCsv(toCsv(out.rows));
    assert.ok(ref.length > 20, `${name}: ${ref.length} samples`);
    assert.equal(firstDifference(ref, got), null, `${name} differs from its reference`);
  });
}

test("the comparison catches a changed flight and a changed length", () => {
  const ref = parseCsv(fs.readFileSync(path.join(DIR, "cruise-turn-B737-800.csv"), "utf8"));
  // spoil(reference copy, flown copy)
  const cases = [
    ["bank off by 0.2° at one sample", (a, b) => (b[30].rollDeg += 0.2), /rollDeg/],
    ["height off by 3 ft", (a, b) => (b[10].altFt -= 3), /altFt/],
    ["a heading across north within tolerance", (a, b) => ((a[5].hdg = 0.01), (b[5].hdg = 359.99)), null],
    ["a sample short", (a, b) => b.pop(), /samples/],
    ["unchanged", () => {}, null],
  ];
  for (const [what, spoil, want] of cases) {
    const a = ref.map((r) => Object.assign({}, r));
    const b = ref.map((r) => Object.assign({}, r));
    spoil(a, b);
    const diff = firstDifference(a, b);
    if (want) assert.match(String(diff), want, what);
    else assert.equal(diff, null, what);
  }
});
