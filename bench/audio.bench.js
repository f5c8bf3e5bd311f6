"use strict";
// The sound engine's per-frame update against the physics a 60 Hz frame runs (two 1/120 s steps),
// both measured in this run; and the live audio nodes after ten simulated minutes of pattern
// flights with alarms and cues against the count after one minute (a fake web audio interface
// counts the connected nodes). Runs alone (node bench/audio.bench.js) or through bench/run.js.
const { loadPage } = require("../tests/unit/helpers/load-fs");
const { FakeAudioContext } = require("../tests/unit/helpers/audio-fake");
const { timeIt, physicsFrameMs, row } = require("./lib");

const page = loadPage();
const FS = page.FS;
page.window.AudioContext = FakeAudioContext;
if (!FS.Audio.init()) throw new Error("the sound engine did not start on the fake context");
const A = FS.Audio;
const ctx = A.ctx;
const apt = FS.Airports.byIcao("ZSPD");
FS.Geo.setReference(apt.lat, apt.lon);

const DT = 1 / 120;
const FRAME = 1 / 60;
const FRAMES = 6000;

const fm = new FS.FlightModel("A320neo", { groundHeightFn: () => 4 });
fm.setupForTakeoff("ZSPD", "16L");
for (let i = 0; i < 240; i++) fm.update(DT);

// One traffic pattern of 300 s: take-off, climb with gear and flaps up, downwind, approach with
// flaps and gear down, touchdown and roll-out. Returns the state the frame loop would feed.
const PATTERN_S = 300;
function patternState(t) {
  const p = t % PATTERN_S;
  const air = p > 40 && p < 270;
  const seg = (a, b) => Math.min(1, Math.max(0, (p - a) / (b - a)));
  return {
    n1L: p < 60 ? 92 : p < 200 ? 70 : 48,
    n1R: p < 60 ? 92 : p < 200 ? 70 : 47.5,
    egtL: 650,
    egtR: 640,
    iasKt: air ? 150 + 60 * seg(60, 120) - 60 * seg(180, 240) : Math.max(0, 150 * seg(0, 40) - 150 * seg(270, 300)),
    mach: 0.3,
    altFt: air ? 3000 * seg(40, 120) - 3000 * seg(180, 270) : 13,
    gsKt: air ? 180 : p < 40 ? 150 * seg(0, 40) : 140 * (1 - seg(270, 300)),
    gearPos: 1 - seg(45, 53) + seg(200, 208),
    flapPos: 0.25 - 0.25 * seg(70, 80) + 0.6 * seg(180, 195),
    spoilerPos: p > 272 && p < 290 ? 1 : 0,
    reverserPos: p > 272 && p < 285 ? 1 : 0,
    onGround: !air,
    windSpeedKt: 15,
    turbulence: 0.2,
    rain: 0.6,
    cockpit: Math.floor(p / 50) % 2 === 0,
    apuRunning: p < 20,
    engineRunning: true,
  };
}

// Cues and alarms of a busy pattern: clicks, chimes, callouts, warnings switched on and off.
function patternCues(A, t, frame) {
  const p = t % PATTERN_S;
  if (frame % 90 === 0) A.playCue("click");
  if (frame % 600 === 0) A.playCue("chime");
  if (frame % 1200 === 300) A.playCue("master_caution");
  if (frame % 1800 === 0) A.playCue("master_warning_start");
  if (frame % 1800 === 240) A.playCue("master_warning_stop");
  if (frame % 2400 === 100) A.playCue("stall_start");
  if (frame % 2400 === 200) A.playCue("stall_stop");
  if (p > 240 && p < 270 && frame % 120 === 0) A.playCue(["gpws_50", "gpws_40", "gpws_30", "gpws_20", "gpws_10"][(frame / 120) % 5]);
  if (Math.abs(p - 270) < FRAME / 2) A.playCue("touchdown");
  if (frame % 3000 === 1500) A.playCue("tcas_traffic");
}

// ---- cost per frame
const physics = physicsFrameMs(fm, FRAMES, DT);
const physicsMs = physics.ms;
let sink = physics.check;

const fwd = { x: 0, y: 0, z: -1 };
const up = { x: 0, y: 1, z: 0 };
let clock = 0;
const audioMs = timeIt(() => {
  for (let i = 0; i < FRAMES; i++) {
    clock += FRAME;
    A.update(FRAME, patternState(clock));
    A.setListener({ x: clock, y: 300, z: -clock }, fwd, up);
    A.setEnvironment({ rain: 0.6, wind: 0.5, thunder: true, onGround: false, cockpit: true });
  }
}, { runs: 5, warmup: 1 });

const perFrameUs = (ms) => (ms * 1000) / FRAMES;
row("physics, one 60 Hz frame (2 steps)", perFrameUs(physicsMs).toFixed(1), "µs");
row("audio update + listener + environment", perFrameUs(audioMs).toFixed(1), "µs",
  ((audioMs / physicsMs) * 100).toFixed(1) + " % of the frame's physics");

// ---- live nodes over ten simulated minutes
const fresh = loadPage();
fresh.window.AudioContext = FakeAudioContext;
const B = fresh.FS.Audio;
B.init();
const bctx = B.ctx;
B.loadAircraft("A320neo");
B.setEnvironment({ rain: 0.6, thunder: true });
const counts = {};
let frame = 0;
for (let minute = 1; minute <= 10; minute++) {
  for (let k = 0; k < 3600; k++, frame++) {
    const t = frame * FRAME;
    B.update(FRAME, patternState(t));
    B.setListener({ x: 0, y: 300, z: 0 }, fwd, up);
    patternCues(B, t, frame);
    bctx.advance(FRAME);
  }
  counts[minute] = bctx.liveCount();
}
row("live audio nodes after 1 simulated minute", counts[1], "nodes");
row("live audio nodes after 10 simulated minutes", counts[10], "nodes",
  "ratio " + (counts[10] / counts[1]).toFixed(3) + " (" + bctx.created + " nodes made in all)");
if (!(sink > -Infinity) || ctx.state !== "running") throw new Error("benchmark state lost");
