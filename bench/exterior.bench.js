"use strict";
// Exterior model: build time, triangles and draw calls (visible meshes) per type at each quality,
// and the per-frame update cost of one model against one physics step in the same run.
// Runs alone (node bench/exterior.bench.js) or through bench/run.js.
const { loadPage } = require("../tests/unit/helpers/load-fs");
const { timeIt, row } = require("./lib");

const page = loadPage();
const { FS } = page;

function census(model) {
  let tris = 0, calls = 0;
  model.group.updateMatrixWorld(true);
  model.group.traverse((o) => {
    if (!o.isMesh) return;
    for (let p = o; p; p = p.parent) if (!p.visible) return;
    calls++;
    const g = o.geometry;
    tris += (g.index ? g.index.count : g.attributes.position.count) / 3;
  });
  return { tris, calls };
}

let sink = 0;
for (const quality of ["low", "medium", "high"]) {
  for (const key of FS.Aircraft3D.types()) {
    FS.Aircraft3D.clearTextureCache();
    let m = null;
    const ms = timeIt(() => {
      if (m) m.dispose();
      FS.Aircraft3D.clearTextureCache();
      m = FS.Aircraft3D.create(key, { quality, shadows: true });
    }, { runs: 3, warmup: 1 });
    const c = census(m);
    row(`build ${key} ${quality}`, ms.toFixed(1), "ms", `${c.tris} triangles, ${c.calls} draw calls`);
    m.dispose();
  }
}

// One model's update against one physics step of the same type.
const apt = FS.Airports.byIcao("ZSPD");
FS.Geo.setReference(apt.lat, apt.lon);
const fm = new FS.FlightModel("A350-900");
fm.setupForCruise(31.2, 121.8, 35000, 90);
const model = FS.Aircraft3D.create("A350-900", { quality: "medium", shadows: true });
const N = 2000;
let t = 0;
const st = { elevator: 0.2, aileron: -0.3, rudder: 0.1, flapPos: 0.5, gearPos: 1, n1L: 80, n1R: 80, machNumber: 0.86, reverserPos: 0, wheelSpin: 20, lights: { strobe: true, beacon: true, nav: true } };
const updMs = timeIt(() => {
  for (let i = 0; i < N; i++) {
    t += 1 / 60;
    st.time = t;
    st.aileron = Math.sin(t);
    model.update(1 / 60, st);
  }
}, { runs: 5, warmup: 1 });
const stepMs = timeIt(() => {
  for (let i = 0; i < N; i++) fm.update(1 / 120);
  sink += fm.pos.x;
}, { runs: 5, warmup: 1 });
const updUs = (updMs * 1000) / N, stepUs = (stepMs * 1000) / N;
row("model update per frame (A350-900, medium)", updUs.toFixed(1), "µs", `${(updUs / stepUs).toFixed(2)} × one physics step (${stepUs.toFixed(1)} µs)`);
if (!Number.isFinite(sink)) console.log(sink);
