"use strict";
// Cost of one frame-loop tick with fakes of every driven object, and of value
// noise against a plain Math.sin loop of the same count.
const { loadPage } = require("../tests/unit/helpers/load-fs");
const { attachFakes, fakeObject } = require("../tests/unit/helpers/fakes");
const { timeIt, row } = require("./lib");

const page = loadPage({ until: "js/main.js" });
const FS = page.FS;
FS.Alerts = fakeObject(["update"]);
const sim = attachFakes(new FS.Sim());

const FRAMES = 20000;
let now = 0;
const tickMs = timeIt(() => {
  for (let k = 0; k < FRAMES; k++) {
    now += 1000 / 60;
    sim.tick(now);
  }
});
row("frame-loop tick with fakes (2 steps/frame)", ((tickMs * 1000) / FRAMES).toFixed(2), "µs", `${(((tickMs / FRAMES) / (1000 / 60)) * 100).toFixed(3)} % of a 60 Hz frame`);

const N = 1e6;
let sink = 0;
const noiseMs = timeIt(() => {
  for (let k = 0; k < N; k++) sink += FS.Noise.value2(k * 0.013, k * 0.007, 3);
});
const sinMs = timeIt(() => {
  for (let k = 0; k < N; k++) sink += Math.sin(k * 0.013) * Math.sin(k * 0.007);
});
row("10^6 × FS.Noise.value2", noiseMs.toFixed(1), "ms");
row("10^6 × Math.sin pair (baseline)", sinMs.toFixed(1), "ms");
row("value2 / Math.sin", (noiseMs / sinMs).toFixed(2), "ratio");
if (!Number.isFinite(sink)) process.exit(1);
