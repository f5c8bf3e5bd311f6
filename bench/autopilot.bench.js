"use strict";
// Cost per frame of the autopilot (with the FMS it advances) and of the FMS alone, as a ratio to
// the physics of the same frame (two steps of 1/120 s at 60 frames per second), in two phases:
// LNAV cruise on a route and an ILS approach (localizer and glide-slope laws).
// Runs alone (node bench/autopilot.bench.js) or through bench/run.js.
const { loadFS } = require("../tests/unit/helpers/load-fs");
const { row } = require("./lib");

const FS = loadFS();
const DT = 1 / 120;
const FRAMES = 6000; // 100 simulated seconds at 60 fps
const NM = 1852;

function lnav() {
  const apt = FS.Airports.byIcao("ZSPD");
  FS.Geo.setReference(apt.lat, apt.lon);
  const fm = new FS.FlightModel("A320neo");
  fm.setupForCruise(apt.lat, apt.lon, 35000, 90);
  fm.setWind(270, 40, 50, 0.3);
  const fms = (fm.fms = new FS.FMS(fm));
  for (let i = 0; i < 8; i++) {
    const p = FS.Geo.toLatLon((5 + 12 * i) * NM, (i % 2 ? -3 : 3) * NM);
    fms.addWaypoint({ ident: "W" + i, lat: p.lat, lon: p.lon });
  }
  const ap = new FS.Autopilot(fm, { fms });
  ap.setTargetMach(0.78);
  ap.engage(1);
  ap.setThrustMode("MACH");
  ap.setRollMode("NAV");
  return { fm, ap, fms };
}

function ils() {
  const apt = FS.Airports.byIcao("ZSPD");
  FS.Geo.setReference(apt.lat, apt.lon);
  const fm = new FS.FlightModel("A320neo", { groundHeightFn: () => 3.35 });
  const geo = fm.setupForApproach("ZSPD", "16L", 12);
  const fms = (fm.fms = new FS.FMS(fm));
  fms.addWaypoint({ ident: "RW16L", lat: geo.thresholdLat, lon: geo.thresholdLon, type: "runway" });
  const ap = new FS.Autopilot(fm, { fms });
  ap.engage(1);
  ap.setTargetHdg(geo.course);
  ap.armAppr(true);
  return { fm, ap, fms };
}

function now() {
  return process.hrtime.bigint();
}

// One run: per frame, time the physics, the autopilot update and (separately, on the same state)
// one more FMS update; returns total nanoseconds of each.
function run(make) {
  const { fm, ap, fms } = make();
  let phys = 0n;
  let auto = 0n;
  let nav = 0n;
  for (let k = 0; k < FRAMES; k++) {
    let t0 = now();
    fm.update(DT);
    fm.update(DT);
    let t1 = now();
    phys += t1 - t0;
    t0 = now();
    ap.update(2 * DT);
    t1 = now();
    auto += t1 - t0;
    t0 = now();
    fms.update(2 * DT);
    t1 = now();
    nav += t1 - t0;
  }
  // The empty timer pair, measured the same way, is taken off each share.
  let empty = 0n;
  for (let k = 0; k < FRAMES; k++) {
    const t0 = now();
    const t1 = now();
    empty += t1 - t0;
  }
  const sub = (v) => Math.max(0, Number(v - empty));
  return { phys: sub(phys), auto: sub(auto), nav: sub(nav), fm, ap };
}

function median(list) {
  const s = list.slice().sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

let sink = 0;
for (const [name, make] of [["LNAV cruise", lnav], ["ILS approach", ils]]) {
  run(make); // warm-up
  const rows = [];
  for (let r = 0; r < 5; r++) rows.push(run(make));
  const phys = median(rows.map((r) => r.phys)) / FRAMES / 1000;
  const auto = median(rows.map((r) => r.auto)) / FRAMES / 1000;
  const nav = median(rows.map((r) => r.nav)) / FRAMES / 1000;
  for (const r of rows) sink += r.fm.pos.x + (r.ap.ap.engaged ? 1 : 0);
  row(`${name}: physics per frame (2 steps)`, phys.toFixed(2), "µs");
  row(`${name}: autopilot + FMS per frame`, auto.toFixed(2), "µs", `${(auto / phys).toFixed(3)} × physics`);
  row(`${name}: FMS alone per frame`, nav.toFixed(2), "µs", `${(nav / phys).toFixed(3)} × physics`);
}
if (!Number.isFinite(sink)) process.exit(1);
