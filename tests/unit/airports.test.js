"use strict";
// FS.AIRPORTS and FS.Airports: lookups, world geometry, and a consistency check
// of every row of the generated table.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadFS, loadPage } = require("./helpers/load-fs");

const FS = loadFS();
const A = FS.Airports;
const Geo = FS.Geo;
const FT = FS.CONST.FT;

const ORDER = ("ZSPD ZBAA ZBAD ZGGG ZUUU ZUTF ZSSS ZGSZ ZPPP ZLXY ZSHC ZSNJ ZHHH ZGHA ZSQD ZYTX ZJSY ZGKL ZBTJ ZSSH " +
  "ZUXC ZLLL ZWWW ZBHH VHHH RCTP RJTT RJAA RJBB RKSI WSSS WMKK VTBS VVTS RPLL VIDP VABB OMDB OTHH OEJN LLBG EGLL " +
  "LFPG EDDF EHAM LEMD LIRF LSZH LOWW EKCH ESSA UUEE LTFM KJFK KLAX KORD KATL KSFO KSEA KDEN KDFW KMIA KBOS KLAS " +
  "KPHX CYYZ CYVR CYUL MMMX YSSY YMML NZAA PHNL SBGR SCEL FACT FAOR ZUCK ZSAM WIII RJCC EDDM LEBL EIDW LPPT OMAA " +
  "KIAH KEWR SKBO YBBN").split(" ");
const DEFAULTS = ["ZSPD", "ZBAA", "ZGGG", "ZUUU", "ZSSS", "KJFK", "KLAX", "EGLL", "RJTT", "VHHH", "WSSS", "OMDB"];

const icaos = (list) => Array.from(list, (a) => a.icao);
const angleDiff = (a, b) => Math.abs(((((a - b) % 360) + 540) % 360) - 180);
const distM = (p, q) => Geo.greatCircleNm(p.lat, p.lon, q.lat, q.lon) * FS.CONST.NM;

test("code lookups normalise case and blanks and never reach the prototype", () => {
  const cases = [
    ["byIcao", " zspd ", "ZSPD"],
    ["byIcao", "KEWR", "KEWR"],
    ["byIata", "pvg", "ZSPD"],
    ["byIata", "\tEWR\n", "KEWR"],
    ["byIcao", "XXXX", undefined],
    ["byIcao", "", undefined],
    ["byIcao", null, undefined],
    ["byIcao", undefined, undefined],
    ["byIcao", "__proto__", undefined],
    ["byIcao", "constructor", undefined],
    ["byIata", "hasOwnProperty", undefined],
    ["byIata", "ZSPD", undefined],
  ];
  for (const [fn, code, want] of cases) {
    const got = A[fn](code);
    assert.equal(got && got.icao, want, `${fn}(${JSON.stringify(code)})`);
  }
  assert.equal(A.list, FS.AIRPORTS);
});

test("findRunway matches designators with or without the leading zero", () => {
  const kewr4L = A.findRunway("KEWR", "04L");
  assert.equal(kewr4L.ident, "4L");
  assert.equal(A.findRunway("kewr", "4l"), kewr4L);
  assert.equal(A.findRunway(" KEWR ", " 4L "), kewr4L);
  assert.equal(A.findRunway("ZSPD", "16l").ident, "16L");
  assert.equal(A.findRunway("ZBAA", "1").ident, "01");
  for (const [icao, ident] of [["KEWR", ""], ["KEWR", null], ["KEWR", "04C"], ["XXXX", "01"], [null, "16L"]]) {
    assert.equal(A.findRunway(icao, ident), null, `${icao} ${ident}`);
  }
});

test("search matches a substring of codes, names, cities and countries in table order", () => {
  for (const q of ["", null, undefined, "   "]) {
    const all = A.search(q);
    assert.notEqual(all, FS.AIRPORTS);
    assert.deepEqual(icaos(all), ORDER, `search(${JSON.stringify(q)})`);
  }
  assert.deepEqual(icaos(A.search("上海")), ["ZSPD", "ZSSS"]);
  assert.deepEqual(icaos(A.search(" PVG ")), ["ZSPD"]);
  assert.deepEqual(icaos(A.search("beijing")), ["ZBAA", "ZBAD"]);
  assert.deepEqual(icaos(A.search("新西兰")), ["NZAA"]);
  assert.deepEqual(icaos(A.search("no such place")), []);
});

test("nearest picks the closest airport and honours the limit", () => {
  assert.equal(A.nearest(31.2, 121.5, 1), null);
  const hq = A.nearest(31.2, 121.5);
  assert.equal(hq.airport.icao, "ZSSS");
  const ap = A.byIcao("ZSSS");
  assert.equal(hq.distNm, Geo.greatCircleNm(31.2, 121.5, ap.lat, ap.lon));
  assert.equal(A.nearest(31.2, 121.5, "far").airport.icao, "ZSSS");
  assert.equal(A.nearest(31.2, 121.5, null).airport.icao, "ZSSS");
  const pvg = A.byIcao("ZSPD");
  const at = A.nearest(pvg.lat, pvg.lon, 0);
  assert.equal(at.airport.icao, "ZSPD");
  assert.equal(at.distNm, 0);
  for (const [lat, lon] of [["31.2", 121.5], [NaN, 121.5], [31.2, undefined], [Infinity, 0]]) {
    assert.equal(A.nearest(lat, lon), null, `${lat}, ${lon}`);
  }
});

test("allRunways, stats and the fields added at load", () => {
  const flat = A.allRunways();
  assert.equal(A.allRunways(), flat);
  assert.equal(A.allRunways(null), flat);
  const concat = FS.AIRPORTS.flatMap((a) => Array.from(a.runways));
  assert.equal(flat.length, concat.length);
  concat.forEach((rw, i) => assert.equal(flat[i], rw));
  assert.equal(A.allRunways("zspd"), A.byIcao("ZSPD").runways);
  assert.equal(A.allRunways("XXXX").length, 0);
  for (const ap of FS.AIRPORTS) {
    ap.runways.forEach((rw, i) => {
      assert.equal(rw.airportIcao, ap.icao);
      assert.equal(rw.rwyIndex, i);
    });
  }
  const s = A.stats();
  assert.deepEqual({ ...s }, { airports: 90, runways: flat.length, ils: flat.filter((r) => r.ils).length });
});

test("runwayWorldGeometry works in the airport's frame and restores the reference bit for bit", () => {
  Geo.setReference(12.345678901, -98.7654321);
  Geo.cosRef = 0.123456789; // an odd value setReference would never produce
  const before = [Geo.refLat, Geo.refLon, Geo.cosRef];
  const g = A.runwayWorldGeometry("ZSPD", "16L");
  for (const [i, k] of ["refLat", "refLon", "cosRef"].entries()) assert.ok(Object.is(Geo[k], before[i]), k);

  const rw = A.findRunway("ZSPD", "16L");
  assert.equal(g.runway, rw);
  assert.equal(g.airport, A.byIcao("ZSPD"));
  assert.equal(g.hdgTrue, rw.hdgTrue);
  assert.equal(g.lengthM, 12467 * FT);
  assert.equal(g.widthM, rw.widthFt * FT);
  assert.equal(g.elevM, rw.elevFt * FT);
  assert.equal(g.ils, rw.ils);
  const dx = g.end.x - g.threshold.x;
  const dz = g.end.z - g.threshold.z;
  assert.ok(Math.abs(Math.hypot(dx, dz) - 12467 * FT) < 1, "length");
  assert.ok(angleDiff((Math.atan2(dx, -dz) * 180) / Math.PI, rw.hdgTrue) < 0.05, "direction");
  assert.deepEqual({ ...g.center }, { x: (g.threshold.x + g.end.x) / 2, z: (g.threshold.z + g.end.z) / 2 });

  // With the flag the current reference is used as it is.
  const cur = A.runwayWorldGeometry("ZSPD", "16L", true);
  assert.deepEqual({ ...cur.threshold }, { ...Geo.toWorld(rw.lat, rw.lon) });
  Geo.setReference(g.airport.lat, g.airport.lon);
  assert.deepEqual({ ...A.runwayWorldGeometry("ZSPD", "16L", true).end }, { ...g.end });

  assert.equal(A.runwayWorldGeometry("ZSPD", "99"), null);
  assert.equal(A.runwayWorldGeometry("XXXX", "16L"), null);
});

test("the reference is restored when the conversion fails", () => {
  Geo.setReference(1.5, 2.5);
  const before = [Geo.refLat, Geo.refLon, Geo.cosRef];
  const toWorld = Geo.toWorld;
  Geo.toWorld = () => {
    throw new Error("conversion failed");
  };
  try {
    assert.throws(() => A.runwayWorldGeometry("ZSPD", "16L"), /conversion failed/);
  } finally {
    Geo.toWorld = toWorld;
  }
  assert.deepEqual([Geo.refLat, Geo.refLon, Geo.cosRef], before);
});

test("ilsWorld and the glide path", () => {
  assert.equal(A.ilsWorld("ZSPD", "35R"), null);
  assert.equal(A.ilsWorld("ZSPD", "35L"), null);
  assert.equal(A.ilsWorld("XXXX", "01"), null);
  assert.equal(A.ilsWorld("ZGKL", "01").gsDistM, 18520);

  const ils = A.ilsWorld("ZSPD", "16L");
  const rw = A.findRunway("ZSPD", "16L");
  const g = A.runwayWorldGeometry("ZSPD", "16L");
  assert.equal(ils.runway, rw);
  assert.deepEqual({ ...ils.threshold }, { ...g.threshold });
  assert.deepEqual({ ...ils.center }, { ...g.center });
  assert.deepEqual(
    [ils.thresholdLat, ils.thresholdLon, ils.thresholdElevFt, ils.course, ils.gsAngle, ils.gsDistNm, ils.gsDistM],
    [rw.lat, rw.lon, rw.elevFt, rw.hdgTrue, 3, 12, 22224],
  );
  assert.deepEqual([ils.freqMHz, ils.identStr, ils.catType, ils.dmeChannel], [110.3, "IPD", "CAT III", "CH40X"]);

  for (const [d, want] of [[-2, 0], ["3", 0], [NaN, 0], [undefined, 0], [0, 0]]) assert.equal(ils.glidePathAt(d), want, String(d));
  assert.ok(Math.abs(ils.glidePathAt(1) - 318.4) < 0.05);
  assert.ok(Math.abs(ils.glidePathAt(10) - 10 * ils.glidePathAt(1)) < 1e-9);
});

test("ilsList rows are cached and sorted by airport, then runway", () => {
  const rows = A.ilsList();
  assert.equal(A.ilsList(), rows);
  assert.equal(rows.length, A.stats().ils);
  for (let i = 1; i < rows.length; i++) {
    const p = rows[i - 1];
    const q = rows[i];
    assert.ok(p.icao < q.icao || (p.icao === q.icao && p.ident < q.ident), `${p.icao} ${p.ident} before ${q.icao} ${q.ident}`);
  }
  const row = rows.find((r) => r.icao === "ZSPD" && r.ident === "16L");
  const rw = A.findRunway("ZSPD", "16L");
  assert.deepEqual({ ...row }, {
    icao: "ZSPD", ident: "16L", paired: "34R", freq: 110.3, ilsIdent: "IPD", course: rw.hdgTrue, gsAngle: 3,
    gsDistNm: 12, type: "CAT III", dmeChannel: "CH40X", airportName: "Shanghai Pudong International Airport",
    nameZh: "上海浦东国际机场", city: "Shanghai", cityZh: "上海", region: "china", lengthFt: 12467, elevFt: rw.elevFt, rwyIndex: 0,
  });
});

test("an ILS without gsDistNm reads as 12 NM in ilsWorld and in the ILS list", () => {
  const own = loadFS();
  const ils = own.Airports.findRunway("ZGKL", "01").ils;
  delete ils.gsDistNm;
  const w = own.Airports.ilsWorld("ZGKL", "01");
  assert.deepEqual([w.gsDistNm, w.gsDistM], [12, 22224]);
  const row = own.Airports.ilsList().find((r) => r.icao === "ZGKL" && r.ident === "01");
  assert.equal(row.gsDistNm, 12);
});

test("load message, missing default airports, and nothing defined without the utilities", () => {
  const page = loadPage();
  const { ils, runways } = page.FS.Airports.stats();
  assert.ok(page.logs.some((l) => l.level === "info" && l.text.endsWith(`airports 已加载 — 90 个机场 (${runways} 条跑道 / ${ils} 套 ILS)`)));
  assert.ok(!page.logs.some((l) => l.text.includes("缺少默认机场")));

  const odd = loadPage({ scripts: ["js/utils.js", "../tests/unit/fixtures/cfg-missing-default-airports.js", "js/airports.js"] });
  assert.ok(odd.logs.some((l) => l.level === "warn" && l.text.endsWith("airports: 缺少默认机场 XXXX, YYYY")));
  assert.equal(odd.FS.Airports.stats().airports, 90);

  const bare = loadPage({ scripts: ["js/airports.js"] });
  assert.equal(bare.FS, undefined);
  assert.deepEqual(bare.logs.map((l) => [l.level, l.text]), [["error", "airports: 需要先加载 utils"]]);
});

// ---------------------------------------------------------------- the whole table
const ILS_FREQS = new Set();
for (let mhz = 108; mhz <= 111; mhz++) for (let t = 10; t < 100; t += 20) ILS_FREQS.add(mhz * 100 + t).add(mhz * 100 + t + 5);
const pairedDme = (freq) => {
  const steps = Math.round((freq - 108) * 20);
  return "CH" + (17 + Math.floor(steps / 2)) + (steps % 2 ? "Y" : "X");
};

test("the table: order, fields and default airports", () => {
  assert.deepEqual(icaos(FS.AIRPORTS), ORDER);
  for (const code of new Set([...DEFAULTS, ...Array.from((FS.CFG && FS.CFG.defaultAirports) || [])])) {
    assert.ok(A.byIcao(code), `default airport ${code}`);
  }
  const iatas = new Set();
  for (const ap of FS.AIRPORTS) {
    const where = ap.icao;
    assert.match(ap.iata, /^[A-Z]{3}$/, where);
    assert.ok(!iatas.has(ap.iata), `${where} IATA unique`);
    iatas.add(ap.iata);
    for (const k of ["name", "nameZh", "city", "cityZh", "country", "countryZh"]) assert.ok(typeof ap[k] === "string" && ap[k], `${where} ${k}`);
    assert.ok(["china", "asia", "middle-east", "europe", "north-america", "oceania", "south-america", "africa"].includes(ap.region), where);
    assert.ok(["large", "medium", "small"].includes(ap.size), where);
    assert.ok(Math.abs(ap.lat) <= 90 && Math.abs(ap.lon) <= 180 && Number.isFinite(ap.elevFt), where);
    assert.ok(Math.abs(ap.magVar) < 30 && Math.abs(ap.tz) <= 14, where);
    assert.ok(ap.transitionAltFt >= 3000 && ap.transitionAltFt <= 19000, where);
    assert.ok(ap.runways.length >= 2 && ap.runways.length % 2 === 0, `${where} runway ends in pairs`);
  }
});

test("the table: every runway end is consistent with its reciprocal", () => {
  for (const ap of FS.AIRPORTS) {
    const freqs = new Set();
    for (const rw of ap.runways) {
      const where = `${ap.icao} ${rw.ident}`;
      assert.match(rw.ident, /^\d{1,2}[LRC]?$/, where);
      const rec = A.findRunway(ap.icao, rw.paired);
      assert.ok(rec && rec !== rw && rec.paired === rw.ident, `${where} paired with ${rw.paired}`);
      assert.equal(rec.lengthFt, rw.lengthFt, where);
      for (const h of [rw.hdgTrue, rw.hdgMag]) assert.ok(h >= 0 && h < 360, `${where} heading ${h} in [0, 360)`);
      assert.ok(angleDiff(rw.hdgMag, rw.hdgTrue - ap.magVar) < 0.051, `${where} hdgMag`);
      assert.ok(Math.abs(angleDiff(rw.hdgTrue, rec.hdgTrue) - 180) <= 1, `${where} reciprocal heading`);
      // Headings come from the thresholds, not from the designator.
      assert.ok(angleDiff(rw.hdgTrue, Geo.greatCircleBearing(rw.lat, rw.lon, rec.lat, rec.lon)) <= 0.05, `${where} hdgTrue from geometry`);
      const far = Geo.greatCircleOffset(rw.lat, rw.lon, rw.hdgTrue, rw.lengthFt * FT);
      assert.ok(distM(far, rec) <= 30, `${where} far end ${distM(far, rec).toFixed(1)} m from ${rec.ident}`);
      assert.equal(rw.toraFt, rw.lengthFt, where);
      assert.ok(rw.ldaFt > 0 && rw.ldaFt <= rw.lengthFt, `${where} ldaFt`);
      assert.ok(rw.lengthFt >= 2557 && rw.lengthFt <= 16000, `${where} lengthFt ${rw.lengthFt}`);
      assert.ok(rw.widthFt >= 100 && rw.widthFt <= 200, `${where} widthFt ${rw.widthFt}`);
      assert.ok(["concrete", "asphalt"].includes(rw.surface), where);
      assert.ok(Number.isFinite(rw.elevFt), where);
      if (!rw.ils) continue;
      const ils = rw.ils;
      assert.equal(ils.course, rw.hdgTrue, `${where} course`);
      assert.ok(ILS_FREQS.has(Math.round(ils.freq * 100)), `${where} ${ils.freq} MHz is a localizer channel`);
      assert.ok(!freqs.has(ils.freq), `${where} ${ils.freq} MHz unique at the airport`);
      freqs.add(ils.freq);
      assert.equal(ils.dmeChannel, pairedDme(ils.freq), `${where} DME pairing`);
      assert.match(ils.ident, /^[A-Z]{3,4}$/, where);
      assert.equal(ils.gsAngle, 3, where);
      assert.equal(ils.gsDistNm, ap.size === "large" ? 12 : 10, where);
      assert.ok(["CAT I", "CAT II", "CAT III"].includes(ils.type), where);
    }
  }
});

test("the table: rows the simulator relies on", () => {
  const pvg = A.byIcao("ZSPD");
  assert.deepEqual([pvg.lat, pvg.lon, pvg.elevFt, pvg.tz, pvg.transitionAltFt], [31.1434, 121.805, 13, 8, 9800]);
  assert.deepEqual(Array.from(pvg.runways, (r) => r.ident), ["16L", "34R", "16R", "34L", "17L", "35R", "17R", "35L"]);
  const r16L = pvg.runways[0];
  assert.deepEqual([r16L.lengthFt, r16L.widthFt, r16L.surface], [12467, 197, "concrete"]);
  assert.deepEqual({ ...r16L.ils, course: 0 }, { freq: 110.3, ident: "IPD", course: 0, gsAngle: 3, gsDistNm: 12, type: "CAT III", dmeChannel: "CH40X" });

  for (const [icao, size] of [["ZGKL", "medium"], ["ZSSH", "medium"], ["ZBHH", "medium"], ["ZUXC", "small"]]) {
    const ap = A.byIcao(icao);
    assert.equal(ap.size, size, icao);
    assert.ok(ap.runways.some((r) => r.ils), `${icao} has an ILS`);
    for (const r of ap.runways) if (r.ils) assert.equal(r.ils.gsDistNm, 10, `${icao} ${r.ident}`);
  }

  const ewr = A.byIcao("KEWR");
  for (const id of ["4L", "4R", "22L", "22R"]) assert.ok(ewr.runways.some((r) => r.ident === id), id);
  const ewr4L = A.findRunway("KEWR", "4L");
  assert.deepEqual([ewr4L.lengthFt, ewr4L.ldaFt, ewr4L.paired], [11000, 8457, "22R"]);

  for (const [icao, ends] of [["KORD", 16], ["KDFW", 14], ["EHAM", 12], ["KDEN", 12], ["KBOS", 12]]) {
    assert.equal(A.byIcao(icao).runways.length, ends, icao);
  }
});
