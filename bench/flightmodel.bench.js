"use strict";
// Physics steps per wall-clock second for one aircraft, as a multiple of the 120 steps a
// simulated second needs, in flight and rolling on the ground; and the cost of getState().
// Runs alone (node bench/flightmodel.bench.js) or through bench/run.js.
const { loadFS } = require("../tests/unit/helpers/load-fs");
const { timeIt, row } = require("./lib");

const FS = loadFS();
const apt = FS.Airports.byIcao("ZSPD");
FS.Geo.setReference(apt.lat, apt.lon);
const DT = 1 / 120;
const STEPS = 12000; // 100 simulated seconds

function cruising() {
  const fm = new FS.FlightModel("A320neo");
  fm.setupForCruise(31.2, 121.8, 35000, 90);
  fm.setWind(270, 40, 50, 0.3);
  return fm;
}

function rolling() {
  const fm = new FS.FlightModel("A320neo", { groundHeightFn: () => 3.35 });
  fm.setupForTakeoff("ZSPD", "16L");
  fm.setThrottle("all", 0.3);
  return fm;
}

let sink = 0;
for (const [name, make] of [["in flight (cruise, turbulence)", cruising], ["on the ground (three legs in contact)", rolling]]) {
  let fm = make();
  const ms = timeIt(() => {
    fm = make();
    for (let i = 0; i < STEPS; i++) fm.update(DT);
    sink += fm.pos.x;
  }, { runs: 5, warmup: 1 });
  const perSecond = (STEPS / ms) * 1000;
  row(`physics steps/s ${name}`, perSecond.toFixed(0), "steps/s", `${(perSecond / 120).toFixed(0)} × real time`);
}

const fm = cruising();
for (let i = 0; i < 120; i++) fm.update(DT);
const N = 100000;
const stateMs = timeIt(() => {
  for (let i = 0; i < N; i++) sink += fm.getState().iasKt;
});
const stepMs = timeIt(() => {
  for (let i = 0; i < 2000; i++) fm.update(DT);
}, { runs: 5, warmup: 1 });
const stateUs = (stateMs * 1000) / N;
const stepUs = (stepMs * 1000) / 2000;
row("getState()", stateUs.toFixed(2), "µs", `${(stateUs / stepUs).toFixed(2)} × one physics step`);
row("getState() share of a 60 Hz frame", ((stateUs / (1e6 / 60)) * 100).toFixed(3), "%");
if (!Number.isFinite(sink)) process.exit(1);

// The fidelity table: every type against the bands of real airliners (✗ marks a figure outside).
const fidelity = require("../tests/flight/fidelity");
let outside = 0;
console.log("\nfidelity table");
for (const key of Object.keys(fidelity.FS.AIRCRAFT_DB)) {
  const rows = fidelity.measure(key);
  outside += rows.filter((r) => !r.ok).length;
  console.log(fidelity.format(key, rows));
}
row("fidelity figures outside their bands", outside, "", outside ? "see ✗ above" : "all inside");
