"use strict";
// Fidelity table: every type measured against the bands of real airliners (handling hands off and
// on the controls, take-off, climb, cruise, glide, low speed, braking, reverse, parking). Each
// figure is printed beside its band; a figure outside its band fails the type.
const test = require("node:test");
const assert = require("node:assert/strict");
const F = require("./fidelity");

const TYPES = Object.keys(F.FS.AIRCRAFT_DB);

for (const key of TYPES) {
  test(`fidelity: ${key} inside every band`, (t) => {
    const rows = F.measure(key);
    for (const line of F.format(key, rows).split("\n")) t.diagnostic(line);
    assert.ok(rows.length > 0);
    const out = rows.filter((r) => !r.ok).map((r) => `${r.name}: ${r.value} (band ${r.band})`);
    assert.deepEqual(out, [], `${key} outside its bands`);
  });
}

test("the table's measurements tell a faulty aircraft from a sound one", () => {
  // A parked aircraft whose brakes give only rolling friction creeps; the sound one holds.
  const fm = F.onRunway("A320neo", { parkingBrake: false });
  fm.setThrottle("all", 0.25);
  F.steps(fm, 10);
  assert.ok(fm.gs > 1, `without brakes the aircraft rolls (${fm.gs.toFixed(2)} kt)`);
  const held = F.onRunway("A320neo", { parkingBrake: true });
  held.setThrottle("all", 0.25);
  F.steps(held, 10);
  assert.ok(held.gs < 0.01, `with the parking brake it holds (${held.gs} kt)`);
  // The hands-off measure sees a disturbance: a pitch-rate kick after trim swings the load factor
  // out of the band, and the law brings it back.
  const calm = F.handsOff(F.cruiseSetup("A320neo"), 10);
  const kicked = F.handsOff(F.cruiseSetup("A320neo"), 10, 0.03);
  assert.ok(calm.gMin >= 0.95 && calm.gMax <= 1.05, `calm ${calm.gMin}..${calm.gMax}`);
  assert.ok(kicked.gMax > 1.05 || kicked.gMin < 0.95, `a kick shows (${kicked.gMin}..${kicked.gMax})`);
});
