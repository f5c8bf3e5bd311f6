"use strict";
// Cost of the aircraft systems, alerts and callouts, scenario objectives and checklist per 60 Hz
// frame, as a share of the physics a 60 Hz frame runs (two 1/120 s steps), measured in this run.
// Runs alone (node bench/systems.bench.js) or through bench/run.js.
const { loadFS } = require("../tests/unit/helpers/load-fs");
const { timeIt, physicsFrameMs, row } = require("./lib");

const FS = loadFS();
const apt = FS.Airports.byIcao("ZSPD");
FS.Geo.setReference(apt.lat, apt.lon);
const DT = 1 / 120;
const FRAMES = 6000;

// An aircraft on approach with the autopilot, a scenario running and the callouts live.
const fm = new FS.FlightModel("A320neo", { groundHeightFn: () => 4 });
const ap = new FS.Autopilot(fm);
const mgr = new FS.ScenarioManager(null);
mgr.start("ils-approach", { fm, ap, airportIcao: "ZSPD", runwayIdent: "16L", setLights() {} });
ap.armAppr(true);
const checklists = new FS.ChecklistManager(null);
checklists.setPhase("approach");
const sim = { gpws: FS.GPWS.create(), ap, _notify() {} };
FS.Audio = Object.assign({}, FS.Audio, { playCue() {} });
const lights = { landing: true, beacon: true, nav: true, strobe: true };

function state() {
  const st = fm.getState();
  st.lights = lights;
  st.time = fm.time;
  st._toElev = 13;
  return st;
}

for (let i = 0; i < 240; i++) fm.update(DT);
const physics = physicsFrameMs(fm, FRAMES, DT);
const physicsMs = physics.ms;
let sink = physics.check;

const sysStepMs = timeIt(() => {
  for (let i = 0; i < FRAMES; i++) {
    fm.sys.update(DT);
    fm.sys.update(DT);
  }
}, { runs: 5, warmup: 1 });

const snapMs = timeIt(() => {
  for (let i = 0; i < FRAMES; i++) sink += fm.sys.snapshot().memo.length;
}, { runs: 5, warmup: 1 });

const st = state();
st.onGround = false;
st.gearPos = 1;
st.vsFpm = -700;
const alertsMs = timeIt(() => {
  for (let i = 0; i < FRAMES; i++) {
    // a descent from 2600 ft through every altitude mark, over and over
    st.time += 1 / 60;
    st.raFt = 2600 - ((i * 12) % 2600);
    FS.GPWS.update(sim, 1 / 60, st);
    FS.Alerts.update(1 / 60, st);
  }
}, { runs: 5, warmup: 1 });

let frame = 0;
const scenarioMs = timeIt(() => {
  for (let i = 0; i < FRAMES; i++) {
    mgr.update(1 / 60, st);
    if (frame++ % 30 === 0) checklists.autoPhase(st);
  }
}, { runs: 5, warmup: 1 });

const perFrameUs = (ms) => (ms * 1000) / FRAMES;
const physicsUs = perFrameUs(physicsMs);
const share = (ms) => ((perFrameUs(ms) / physicsUs) * 100).toFixed(1) + " % of the frame's physics";
row("physics per 60 Hz frame (2 steps, systems included)", physicsUs.toFixed(1), "µs");
row("systems steps per frame (2 × update)", perFrameUs(sysStepMs).toFixed(2), "µs", share(sysStepMs));
row("systems snapshot per frame", perFrameUs(snapMs).toFixed(2), "µs", share(snapMs));
row("callouts and alerts per frame", perFrameUs(alertsMs).toFixed(2), "µs", share(alertsMs));
row("scenario objectives and checklist per frame", perFrameUs(scenarioMs).toFixed(2), "µs", share(scenarioMs));
if (!Number.isFinite(sink)) process.exit(1);
