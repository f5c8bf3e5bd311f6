"use strict";
// Airport scenes in Node (real three.js, no GPU): the time to build ZSPD from its hand-made layout,
// a generic airport, the generated layout-file fixture, and the nearby set of a ZSPD flight, against
// the runway surfaces of ZSPD built in the same run; meshes per scene (merged per kind, lights
// instanced) and the time to compute the parking stands.
const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");
const { loadPage } = require("../tests/unit/helpers/load-fs");
const { timeIt, row } = require("./lib");

const page = loadPage({ until: "js/airport3d.js" });
const FS = page.FS;
const THREE = page.window.THREE;
const A3 = FS.Airport3D;
const zspd = FS.Airports.byIcao("ZSPD");
FS.Geo.setReference(zspd.lat, zspd.lon);
const env = { getGroundHeight: (x, z) => 4 + 0.0005 * x, addPavementHull() {} };
const layout = A3.decodeLayout(zlib.inflateRawSync(fs.readFileSync(path.join(__dirname, "../tests/fixtures/osm/ZSPD.bin"))));

const built = (fn) => () => {
  const g = fn();
  for (const x of Array.isArray(g) ? g : [g]) x.userData.dispose();
};
const baseline = timeIt(built(() => FS.Runways.buildAirport(THREE, env, zspd)));
row("baseline: ZSPD runway surfaces", baseline.toFixed(2), "ms");

const cases = [
  ["ZSPD hand-made layout", () => A3.buildAirport(THREE, env, zspd)],
  ["ZSSS generic layout", () => A3.buildAirport(THREE, env, FS.Airports.byIcao("ZSSS"))],
  ["ZSPD layout-file fixture", () => {
    FS.AIRPORT_OSM.ZSPD = layout;
    try {
      return A3.buildAirport(THREE, env, zspd);
    } finally {
      delete FS.AIRPORT_OSM.ZSPD;
    }
  }],
  ["nearby scenes of a ZSPD flight (250 km)", () => A3.nearbyBuild(THREE, env, 250, [zspd]).groups],
];
for (const [name, fn] of cases) {
  const ms = timeIt(built(fn));
  const g = fn();
  const groups = Array.isArray(g) ? g : [g];
  let meshes = 0;
  for (const x of groups) x.traverse((o) => (o.isMesh || o.isLineSegments) && meshes++);
  row(name, (ms / baseline).toFixed(2), "x base", ms.toFixed(2) + " ms, " + meshes + " meshes in " + groups.length + " group(s)");
  for (const x of groups) x.userData.dispose();
}
const standMs = timeIt(() => A3.parkingStands("ZSPD"), { runs: 21 });
row("parking stands ZSPD (hand-made)", (standMs / baseline).toFixed(3), "x base", standMs.toFixed(3) + " ms");
