"use strict";
// Drawing time of each cockpit display on a 512 × 512 canvas in Chromium (the display test page,
// fixture records), against the 1/18 s refresh budget, and the JavaScript cost alone on a
// recording context in Node. Baseline, measured in the same page: filling the canvas 200 times
// and writing 200 texts, about what a busy display draws.
const { timeIt, row } = require("./lib");
const B = require("../tests/browser/helpers/browser");
const { openDisplayPage } = require("../tests/displays/page-route");
const { loadPage } = require("../tests/unit/helpers/load-fs");
const { recordingCanvas } = require("../tests/displays/recording-context");
const F = require("../tests/displays/fixtures");

const BUDGET_MS = 1000 / 18;
const CASES = [
  ["PFD (Airbus, approach)", { display: "pfd", family: "airbus", state: "approach" }],
  ["PFD (777, cruise)", { display: "pfd", family: "b777", state: "cruise" }],
  ["ND arc with route and traffic", { display: "nd", family: "airbus", state: "cruise", mode: "ARC" }],
  ["ND rose with weather (rain 0.8)", { display: "nd", family: "airbus", state: "cruise", mode: "ROSE", rain: 0.8 }],
  ["ND terrain (new grid every draw)", { display: "nd-terrain" }],
  ["ND terrain (cached grid)", { display: "nd", family: "airbus", state: "cruise", mode: "ROSE", terrain: { x: 18520, z: 0, peakM: 3000, radiusM: 9000 }, rec: { st: { altFt: 8000 } } }],
  ["upper display (Airbus, cruise)", { display: "upper", family: "airbus", state: "cruise" }],
  ["upper display (737, approach)", { display: "upper", family: "b737", state: "approach" }],
  ["system display (Airbus, fuel)", { display: "lower", family: "airbus", state: "cruise", page: "FUEL" }],
  ["standby (256 px)", { display: "standby", family: "airbus", state: "cruise", w: 256, h: 256 }],
];

async function browserTimes() {
  const out = {};
  await B.withPage({ path: "js/du.js" }, async (page, session) => {
    await openDisplayPage(page, session.serverUrl);
    const res = await page.evaluate((cases) => {
      const P = window.DisplayPage;
      const F = window.DisplayFixtures;
      const FS = window.FS;
      const median = (fn, runs) => {
        for (let k = 0; k < 3; k++) fn();
        const t = [];
        for (let k = 0; k < runs; k++) {
          const t0 = performance.now();
          fn();
          t.push(performance.now() - t0);
        }
        t.sort((a, b) => a - b);
        return t[Math.floor(t.length / 2)];
      };
      // Drawing is measured up to a pixel read, so the GPU or raster work is in the time.
      const c = document.createElement("canvas");
      c.width = c.height = 512;
      const ctx = c.getContext("2d");
      const flush = (cv) => cv.getContext("2d").getImageData(0, 0, 1, 1);
      const r = {};
      r.baseline = median(() => {
        for (let k = 0; k < 200; k++) {
          ctx.fillStyle = k % 2 ? "#000" : "#2a3036";
          ctx.fillRect(0, 0, 512, 512);
          ctx.font = "bold 16px 'B612M', monospace";
          ctx.fillStyle = "#00ff3c";
          ctx.fillText("FL" + k, 100 + k, 200);
        }
        flush(c);
      }, 15);
      for (const [name, setup] of cases) {
        if (setup.display === "nd-terrain") {
          const cv = document.createElement("canvas");
          cv.width = cv.height = 512;
          const nd = new FS.Displays.ND(cv, {});
          nd.terrainOn = true;
          const rec = F.record({ family: "airbus", state: "approach" });
          rec.terrainFn = F.peak(10000, -20000, 1500, 9000);
          let h = 0;
          r[name] = median(() => {
            rec.st.heading = (h += 7) % 360; // a new cache key every draw
            nd.render(rec);
            flush(cv);
          }, 15);
          continue;
        }
        const d = P.renderer(setup);
        r[name] = median(() => {
          d.draw();
          flush(d.canvas);
        }, 15);
      }
      return r;
    }, CASES);
    Object.assign(out, res);
  });
  return out;
}

function nodeTimes() {
  const FS = loadPage({ scripts: ["js/utils.js", "js/config.js", "js/avionics.js", "js/du.js"] }).FS;
  const canvas = recordingCanvas(512, 512);
  const rec = F.record({ family: "airbus", state: "approach" });
  const pfd = new FS.DU.PFD();
  const nd = new FS.Displays.ND(canvas, {});
  const up = new FS.DU.UP();
  const N = 200;
  const each = (fn) => (timeIt(() => {
    for (let k = 0; k < N; k++) {
      canvas.ctx.reset();
      fn();
    }
  }) / N);
  return {
    pfd: each(() => pfd.render(canvas, rec, "airbus")),
    nd: each(() => nd.render(rec)),
    upper: each(() => up.render(canvas, rec, "airbus", F.systems())),
  };
}

async function main() {
  const t = await browserTimes();
  row("baseline: 200 fills + 200 texts, 512 px", t.baseline.toFixed(2), "ms");
  let total = 0;
  for (const [name] of CASES) {
    const ms = t[name];
    if (!name.startsWith("ND terrain") && !name.startsWith("ND rose") && !name.startsWith("PFD (777")) total += ms;
    row(name, ms.toFixed(2), "ms", `${((ms / BUDGET_MS) * 100).toFixed(1)} % of 1/18 s · ${(ms / t.baseline).toFixed(2)} × baseline`);
  }
  row("one refresh of PFD + ND + upper + lower + standby", total.toFixed(2), "ms", `${((total / BUDGET_MS) * 100).toFixed(1)} % of 1/18 s`);
  const n = nodeTimes();
  row("JS only, recording context: PFD", (n.pfd * 1000).toFixed(0), "µs");
  row("JS only, recording context: ND", (n.nd * 1000).toFixed(0), "µs");
  row("JS only, recording context: upper display", (n.upper * 1000).toFixed(0), "µs");
}

main()
  .catch((e) => {
    console.error(e && e.stack ? e.stack : e);
    process.exitCode = 1;
  })
  .finally(() => B.closeAll());
