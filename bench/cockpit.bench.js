"use strict";
// 3D flight deck: build time and draw calls per family, and the per-frame update cost (lamps, panels,
// animation and the display set's redraws into recording canvases, so the renderers' own work is
// counted but not rasterisation) against the 16.7 ms frame, with the instanced switch parts' share.
// Runs alone or through bench/run.js.
const { loadDeckPage } = require("../tests/unit/helpers/deck-page");
const { recordingCanvas } = require("../tests/displays/recording-context");
const F = require("../tests/displays/fixtures");
const { timeIt, row } = require("./lib");

const { FS, THREE, C3 } = loadDeckPage();
const FRAME_MS = 1000 / 60;

function drawCalls(cp) {
  let calls = 0;
  cp.group.traverse((o) => {
    if (!o.isMesh || !o.material || o.material.visible === false) return;
    for (let p = o; p; p = p.parent) if (!p.visible && p !== cp.group) return;
    calls++;
  });
  return calls;
}

const families = {};
for (const key of Object.keys(C3.TYPE_LAYOUT)) {
  const fam = C3.TYPE_LAYOUT[key].fam;
  if (!families[fam]) families[fam] = key;
}
for (const [fam, key] of Object.entries(families)) {
  let cp = null;
  const ms = timeIt(() => {
    if (cp) cp.dispose();
    cp = new C3(THREE, key, {});
  }, { runs: 3, warmup: 1 });
  row(`build ${fam} (${key})`, ms.toFixed(1), "ms", `${drawCalls(cp)} draw calls, ${cp.clickables.length} hit targets, ${ms / FRAME_MS > 1 ? (ms / FRAME_MS).toFixed(1) + " frames" : "<1 frame"}`);
  cp.dispose();
}

// Per-frame update with the displays redrawn at their 18 Hz (every fourth frame at 60 Hz).
for (const key of ["A320neo", "B787-9"]) {
  const fm = new FS.FlightModel(key, { groundHeightFn: () => 0 });
  const sim = { fm, ap: { ap: {} }, env: { getDayFactor: () => 0.3 }, lights: {} };
  const cp = new C3(THREE, key, { sim });
  const W = Math.round(512 * cp.L.aspect);
  cp.dispCanvas = { pfd: recordingCanvas(W, 512), nd: recordingCanvas(512, 512), upper: recordingCanvas(W, 512), lower: cp.L.lowerCenter ? recordingCanvas(512, 512) : null, standby: recordingCanvas(256, 256) };
  cp.setActive(true, null, null, "L");
  const rec = F.record({ family: cp.L.maker === "airbus" ? "airbus" : "b787" });
  const st = Object.assign({}, rec.st, { electricalPower: true });
  let frames = 0;
  const quiet = timeIt(() => {
    for (let i = 0; i < 3; i++) cp.update(1 / 60, st, rec);
    frames += 3;
  }, { runs: 5, warmup: 1 });
  const ds = cp.displays;
  const before = ds ? ds.stats.displayFrames : 0;
  const ms = timeIt(() => {
    for (let i = 0; i < 60; i++) cp.update(1 / 60, st, rec);
  }, { runs: 3, warmup: 1 });
  const redraws = ds ? (ds.stats.displayFrames - before) / 4 : 0;
  const perFrame = ms / 60;
  row(`update ${key} (mean of 60 frames)`, perFrame.toFixed(3), "ms", `${((perFrame / FRAME_MS) * 100).toFixed(1)} % of the 16.7 ms frame; ${redraws.toFixed(0)} display redraws a second`);
  row(`update ${key} (frame without redraw)`, (quiet / 3).toFixed(3), "ms", `${((quiet / 3 / FRAME_MS) * 100).toFixed(1)} % of the frame`);
  // the switch parts' share: every moving part checked each frame; at rest nothing is uploaded
  const meshes = Object.values(cp.switchParts);
  const instances = meshes.reduce((n, m) => n + m.count, 0);
  const rest = timeIt(() => {
    for (let i = 0; i < 60; i++) cp._moveParts(1 / 60);
  }, { runs: 5, warmup: 1 }) / 60;
  const moving = timeIt(() => {
    for (let i = 0; i < 60; i++) {
      for (const mv of cp._movers) mv.v += 0.5;
      cp._moveParts(1 / 60);
    }
  }, { runs: 5, warmup: 1 }) / 60;
  row(`switch parts ${key} (at rest)`, rest.toFixed(3), "ms", `${cp._movers.length} moving parts checked; ${meshes.length} instanced meshes, ${instances} instances; ${((rest / perFrame) * 100).toFixed(1)} % of the update`);
  row(`switch parts ${key} (every part moving)`, moving.toFixed(3), "ms", `${((moving / FRAME_MS) * 100).toFixed(1)} % of the frame`);
  void frames;
  cp.dispose();
}
