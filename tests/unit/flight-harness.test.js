"use strict";
// The headless harness itself: it runs the simulator's own frame loop. The flights flown through
// it are in tests/flight/.
const test = require("node:test");
const assert = require("node:assert/strict");
const { FlightHarness, getFS } = require("../harness/flight-harness");

const FS = getFS();

test("harness runs the simulator's frame loop: 2 steps per 60 Hz frame, wind every step", () => {
  const h = new FlightHarness({ aircraft: "A320neo", weather: { windDirDeg: 200, windSpeedKt: 12 } });
  try {
    assert.ok(h.sim, "uses FS.Sim");
    h.placeOnRunway("ZSPD", "16L");
    h.frame(); // the first frame only starts the clock
    const t0 = h.fm.time;
    for (let i = 0; i < 60; i++) h.frame();
    // 120 steps, give or take the one a rounding remainder carries
    assert.ok(Math.abs(h.fm.time - t0 - 1) <= 1 / 120 + 1e-9, String(h.fm.time - t0));
    assert.equal(h.sim._stepsLastFrame, 2);
    assert.ok(h.fm.windSpeed >= 12 && h.fm.windSpeed < 12.001, String(h.fm.windSpeed));
    assert.ok(Math.abs(FS.Utils.angleDiff(200, h.fm.windDir)) < 3.1, String(h.fm.windDir));
    assert.equal(h.state, h.sim._stateCache);
    assert.ok(h.state.iasKt >= 0 && h.state.lights);
  } finally {
    h.dispose();
  }
});

test("a non-finite state fails the flight, naming the step that produced it", () => {
  const h = new FlightHarness({ aircraft: "A320neo", logEvery: 0 });
  try {
    h.useAirport("ZSPD");
    h.fm.setupForCruise(31.2, 121.8, 30000, 90);
    h.run(0.5);
    h.fm.surfaces.elevatorTrim = NaN;
    assert.throws(() => h.run(0.5), /non-finite .* "aerodynamics"/);
  } finally {
    h.dispose();
  }
});
