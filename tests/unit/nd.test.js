"use strict";
// Navigation display: ranges, rings, compass ticks, projection, terrain and weather pictures,
// ILS course, route, traffic and data corners, drawn on a recording context.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadPage } = require("./helpers/load-fs");
const { recordingCanvas } = require("../displays/recording-context");
const F = require("../displays/fixtures");

const page = loadPage({ scripts: ["js/utils.js", "js/config.js", "js/avionics.js", "js/du.js"] });
const FS = page.FS;
const D = FS.Displays;
const C = D.COL;

const near = (a, b, tol, what) => assert.ok(Math.abs(a - b) <= tol, `${what}: ${a} not within ${tol} of ${b}`);

function nd(opts, setup) {
  const c = recordingCanvas(480, 480);
  const n = new D.ND(c, {});
  if (setup) setup(n);
  const rec = F.record(Object.assign({ family: "airbus" }, opts || {}));
  n.render(rec);
  return { n, ctx: c.ctx, rec };
}
/** The cells of the terrain and weather pictures: rectangles of the filled paths whose colour matches. */
function cells(ctx, re) {
  const out = [];
  for (const o of ctx.ops) {
    if (o.op !== "fill" || !re.test(o.style)) continue;
    for (let k = 0; k + 3 < o.pts.length; k += 4) {
      const p = o.pts.slice(k, k + 4);
      const xs = p.map((q) => q[0]);
      const ys = p.map((q) => q[1]);
      out.push({ x: Math.min(...xs), y: Math.min(...ys), w: Math.max(...xs) - Math.min(...xs), h: Math.max(...ys) - Math.min(...ys), style: o.style, alpha: o.alpha });
    }
  }
  return out;
}
/** Screen angle of a point around the centre, degrees clockwise from straight up. */
const bearingOnScreen = (n, x, y) => (Math.atan2(x - n.cx, -(y - n.cy)) * 180) / Math.PI;

test("cycleRange steps through the range list, clamped; an unknown range counts as 40", () => {
  const cases = [
    [40, true, 80], [40, false, 20], [320, true, 320], [5, false, 5], [5, true, 10], [25, true, 80], [25, false, 20], [160, true, 320],
  ];
  for (const [from, up, to] of cases) {
    const n = new D.ND(recordingCanvas(480, 480), {});
    n.setRange(from);
    n._terrainKey = "x";
    assert.equal(n.cycleRange(up), to, `${from} ${up ? "up" : "down"}`);
    assert.equal(n.rangeNm, to);
    assert.equal(n._terrainKey, "", "a range change drops the terrain cache key");
  }
  assert.deepEqual([...D.ND.RANGES], [5, 10, 20, 40, 80, 160, 320]);
});

test("range rings: quarter steps to 0.1 NM, the full-range ring never drawn", () => {
  const cases = [[40, ["10", "20", "30"]], [5, ["1.3", "2.5", "3.8"]], [320, ["80", "160", "240"]]];
  for (const mode of ["ROSE", "ARC"]) {
    for (const [range, labels] of cases) {
      const { ctx } = nd({ st: { heading: 0 } }, (n) => {
        n.mode = mode;
        n.setRange(range);
        n.trafficOn = false;
      });
      const got = ctx.texts().filter((t) => t.fill === C.grey).map((t) => t.text);
      assert.deepEqual(got, labels, `${mode} range ${range}`);
    }
  }
  const arc = nd({}, (n) => (n.mode = "ARC")).ctx.texts().find((t) => t.text === "10" && t.fill === C.grey);
  assert.deepEqual([arc.x, arc.y, arc.align], [236, 240 - 52 + 10, "right"]);
});

test("arc mode at heading 93.4°: ticks and labels where the compass puts them", () => {
  const { n, ctx } = nd({ st: { heading: 93.4 } }, (x) => {
    x.mode = "ARC";
    x.trafficOn = false;
  });
  const label = (t) => ctx.texts().find((o) => o.text === t && o.fill === C.white && Math.hypot(o.x - 240, o.y - 240) > 170);
  near(bearingOnScreen(n, label("E").x, label("E").y), -3.4, 1e-6, "E");
  near(bearingOnScreen(n, label("12").x, label("12").y), 26.6, 1e-6, "12");
  assert.equal(label("18"), undefined, "180° is more than 90° away: not drawn");
  assert.ok(label("6"), "060° within the arc");
  // The 95° tick: a short tick 1.6° right of the nose, from the rim inwards 8 units.
  const ticks = ctx.ops.filter((o) => o.op === "stroke" && o.pts.length === 2 && Math.abs(Math.hypot(o.pts[0][0] - 240, o.pts[0][1] - 240) - 208) < 1e-6);
  const t95 = ticks.find((o) => Math.abs(bearingOnScreen(n, o.pts[0][0], o.pts[0][1]) - 1.6) < 1e-6);
  assert.ok(t95, "95° tick");
  near(Math.hypot(t95.pts[1][0] - 240, t95.pts[1][1] - 240), 200, 1e-6, "short tick");
  assert.ok(ticks.every((o) => o.pts[0][1] <= 240 + 1e-6), "arc ticks only over the upper half");
});

test("projection: heading-up, one NM is R / range units", () => {
  const n = new D.ND(recordingCanvas(480, 480), {});
  n.render(F.record({ st: { heading: 90 } }));
  const east = n.project(10 * FS.CONST.NM, 0);
  near(east.x, 240, 1e-9, "east is straight ahead at heading 090");
  near(east.y, 240 - 52, 1e-9, "10 NM at range 40 is 52 units");
  const south = n.project(0, 10 * FS.CONST.NM);
  near(south.x, 240 + 52, 1e-9, "south is to the right at heading 090");
});

test("terrain picture: the ground ahead is drawn at the top (heading 090, peak 10 NM east)", () => {
  const rec = F.record({ st: { heading: 90, altFt: FS.Units.mToFt(2000), pos: { x: 5000, z: -3000 } } });
  rec.terrainFn = F.peak(5000 + 10 * FS.CONST.NM, -3000, 3000, 6000);
  const c = recordingCanvas(480, 480);
  const n = new D.ND(c, {});
  n.terrainOn = true;
  n.weatherOn = false;
  n.render(rec);
  const red = cells(c.ctx, /^rgba\(255,0,0/);
  assert.ok(red.length > 0, "red terrain drawn");
  assert.ok(red.every((o) => o.y + o.h < 240), "red terrain only above the centre");
  const cx = red.reduce((s, o) => s + o.x + o.w / 2, 0) / red.length;
  near(cx, 240, 8, "red terrain straight ahead");
  assert.equal(red[0].alpha, 0.82);
  near(red[0].w, 416 / 33 + 1.2, 1e-9, "cell side");
  // Sampling is cached: the same place draws without asking the ground again.
  let calls = 0;
  rec.terrainFn = () => {
    calls++;
    return 0;
  };
  n.render(rec);
  assert.equal(calls, 0, "cached grid reused");
  rec.st.heading = 96;
  n.render(rec);
  assert.equal(calls, 34 * 34, "a 3° turn resamples the grid");
  // A ground function that fails or returns nonsense counts as sea level.
  n.setRange(20);
  rec.terrainFn = (x) => (x > 0 ? NaN : 5000);
  n.render(rec);
});

test("terrain colours by clearance and height", () => {
  const cases = [
    [2100, 2000, "rgba(255,0,0,0.95)"], [1800, 2000, "rgba(255,0,0,0.8)"], [1500, 2000, "rgba(255,165,0,0.75)"],
    [1200, 2000, "rgba(255,255,0,0.5)"], [2600, 9000, "rgba(255,255,255,0.22)"], [1300, 9000, "rgba(110,90,60,0.45)"],
    [400, 9000, "rgba(60,100,50,0.40)"], [30, 9000, "rgba(30,70,40,0.34)"], [10, 9000, null], [0, -100, null], [-5, -100, null],
  ];
  for (const [h, a, colour] of cases) assert.equal(D.terrainColour(h, a), colour, `h ${h} at ${a}`);
});

test("weather picture: from the record's wind direction, only with enough rain, never the whole disc", () => {
  const draw = (weather, setup) =>
    nd({ weather, st: { heading: 0 } }, (n) => {
      n.mode = "ROSE";
      if (setup) setup(n);
    }).ctx;
  const heavy = draw({ rain: 0.9, windDirDeg: 270 });
  const wx = cells(heavy, /^rgba\((255,40,220|255,0,0|255,180,0|0,220,0)/);
  assert.ok(wx.length > 5 && wx.length < 400, "some cells, not all: " + wx.length);
  assert.ok(heavy.textAt("WX"));
  // Storm cell k = 0 lies 24 km on bearing 270 (west): with heading 000 that is left of the centre.
  const left = wx.filter((o) => o.x < 240).length;
  assert.ok(left > wx.length - left, "most weather west of the aircraft at wind 270");
  const east = cells(draw({ rain: 0.9, windDirDeg: 90 }), /^rgba\(255,40,220/);
  assert.ok(east.every((o) => o.x > 200), "wind 090 puts the strongest cell east");
  // Missing wind direction reads as 270.
  const dflt = cells(draw({ rain: 0.9 }), /^rgba\(255,40,220/);
  assert.ok(dflt.length > 0);
  assert.deepEqual(dflt.map((o) => [o.x, o.y]), cells(heavy, /^rgba\(255,40,220/).map((o) => [o.x, o.y]));
  for (const [weather, what] of [[{ rain: 0.07 }, "light rain"], [{ rain: NaN }, "non-finite rain"], [null, "no weather"], [{ rain: Infinity }, "infinite rain"]]) {
    const ctx = draw(weather);
    assert.equal(ctx.textAt("WX"), undefined, what);
    assert.equal(cells(ctx, /^rgba\(/).length, 0, what);
  }
  assert.equal(draw({ rain: 0.9 }, (n) => (n.weatherOn = false)).textAt("WX"), undefined, "switched off");
  assert.equal(D.weatherIntensity(0, 0, 1, NaN) > 0, true, "non-finite wind direction falls back");
  assert.equal(D.weatherColour(NaN), null);
});

test("ILS course: from the known threshold outwards along the approach; none without a threshold", () => {
  const magenta = (ctx) => ctx.ops.filter((o) => o.op === "stroke" && o.style === C.magenta && o.lineWidth === 2 && o.pts.length === 2);
  const { n, ctx } = nd({ state: "approach", st: { heading: 270 } }, (x) => (x.mode = "ROSE"));
  const course = magenta(ctx);
  assert.equal(course.length, 1);
  const t = n.project(-7000, 400);
  near(course[0].pts[0][0], t.x, 1e-9, "starts at the threshold");
  // Inbound course 270: the approach lies east of the threshold, i.e. behind it, towards the aircraft.
  near(course[0].pts[1][1] - course[0].pts[0][1], 14 * (208 / 40), 1e-6, "14 NM back towards the aircraft");
  assert.ok(ctx.textAt("IPDD 110.30"));
  for (const ils of [
    { valid: true, course: 270, freq: 110.3, ident: "X", thresholdX: 0, thresholdZ: 0 },
    { valid: true, course: 270, freq: 110.3, ident: "X" },
    { valid: false, course: 270, thresholdX: 100, thresholdZ: 100 },
  ]) {
    const r = nd({ state: "approach", ils }).ctx;
    assert.equal(magenta(r).length, 0, JSON.stringify(ils));
    assert.equal(r.textAt("X 110.30"), undefined);
  }
});

test("route: legs from the previous waypoint, active in white, labels; nothing without a route", () => {
  const { ctx } = nd({}, (n) => (n.trafficOn = false));
  assert.equal(ctx.textAt("SASAN").fill, C.white);
  assert.equal(ctx.textAt("PD010").fill, C.magenta);
  assert.equal(ctx.textAt("FL350").fill, C.cyan);
  assert.ok(ctx.textAt("4000"), "altitude below 10,000 ft to 20 ft");
  const empty = nd({ fms: F.fms([], 0) }).ctx;
  assert.equal(empty.ops.filter((o) => o.style === C.magenta).length, 0, "no route drawn");
  assert.ok(!empty.texts().some((t) => /NM$/.test(t.text) && t.x === 456 && t.y === 42), "no active-waypoint data");
  const noFms = nd({ fms: null }, (n) => (n.showFix = true)).ctx;
  assert.ok(!noFms.texts().some((t) => /MIN$/.test(t.text)));
});

test("top data: active waypoint, distance and time to go", () => {
  const { ctx } = nd({});
  const right = ctx.texts().filter((t) => t.x === 456).map((t) => t.text);
  assert.deepEqual(right.slice(0, 3), ["SASAN", "23.4NM", "3MIN"]);
  assert.deepEqual([ctx.textAt("ARC") || ctx.textAt("ROSE")].map((t) => [t.x, t.y, t.fill]), [[24, 22, C.green]]);
});

test("traffic: symbols and labels by level, relative altitude and trend", () => {
  const traffic = [
    { x: 0, z: -9000, altFt: 11000, vsFpm: 0, level: "traffic" },
    { x: 5000, z: -5000, altFt: 9500, vsFpm: 600, level: "proximity" },
    { x: -5000, z: -5000, altFt: 10000, vsFpm: -900, level: "threat" },
    { x: -6000, z: 3000, altFt: 9000, vsFpm: 0, level: "other" },
    { x: 0, z: -400000, altFt: 9000, vsFpm: 0, level: "threat" },
  ];
  const { ctx } = nd({ st: { altFt: 10000, heading: 0 }, traffic, fms: null }, (n) => (n.mode = "ROSE"));
  const labels = ctx.texts().filter((t) => /^[+-]\d\d/.test(t.text)).map((t) => [t.text, t.fill]);
  assert.deepEqual(labels, [["+10", C.white], ["-05↑", C.amber], ["+00↓", C.red], ["-10", "rgba(160,170,180,0.65)"]]);
  const diamonds = ctx.ops.filter((o) => (o.op === "fill" || o.op === "stroke") && o.pts.length === 4 && Math.abs(o.pts[1][0] - o.pts[0][0] - 7) < 1e-9);
  assert.deepEqual(diamonds.map((o) => o.op), ["fill", "stroke", "stroke", "fill"], "filled beyond 990 ft");
  assert.ok(ctx.textAt("TFC"));
  assert.deepEqual({ ...D.trafficLabel({ altFt: 11000, vsFpm: 0 }, 10000) }, { text: "+10", filled: true });
  assert.deepEqual({ ...D.trafficLabel({ altFt: 9500, vsFpm: 600 }, 10000) }, { text: "-05↑", filled: false });
  assert.equal(nd({ traffic }, (n) => (n.trafficOn = false)).ctx.textAt("TFC"), undefined);
});

test("own aircraft symbol by family", () => {
  const yellow = (ctx) => ctx.ops.filter((o) => o.op === "stroke" && o.style === C.yellow && o.lineWidth === 2.4).length;
  assert.equal(yellow(nd({}).ctx), 3);
  assert.equal(yellow(nd({}, (n) => (n.family = "b737")).ctx), 0);
  const tri = nd({}, (n) => (n.family = "b737")).ctx.ops.find((o) => o.op === "stroke" && o.lineWidth === 2.2 && o.style === C.white);
  assert.deepEqual(tri.pts, [[240, 238], [250, 260], [230, 260]]);
});

test("bottom data and the portrait frame", () => {
  const { ctx } = nd({});
  assert.deepEqual(["TAS", "462KT", "GS", "478KT", "40", "NM", "GPS", "300°/42"].map((t) => {
    const o = ctx.textAt(t);
    return o && [Math.round(o.x), Math.round(o.y)];
  }), [[240, 450], [240, 466], [320, 450], [320, 466], [456, 450], [456, 468], [24, 466], [66, 450]]);
  // Portrait: 400 × 700 pixels → 480 × 840 design units, rose pushed down, heading strip above.
  const c = recordingCanvas(400, 700);
  const n = new D.ND(c, {});
  n.render(F.record({ st: { heading: 2 } }));
  assert.equal(n.portrait, true);
  near(n.radius, 228, 1e-9, "radius");
  near(n.cy, 78 + 327, 1e-9, "centre");
  const k = 400 / 480;
  const strip = c.ctx.texts().filter((t) => Math.abs(t.y / k - (Math.max(40, n.cy - n.radius - 28) + 14)) < 1e-6).map((t) => t.text);
  assert.deepEqual(strip, ["32", "33", "34", "35", "0", "1", "2", "3", "4"], "portrait heading strip wrapped to [0, 360)");
  assert.ok(c.ctx.textAt("002"));
});

test("map extras: airports and ILS runways near the aircraft", () => {
  const saved = FS.Airports;
  FS.Geo.setReference(31, 121);
  FS.Airports = {
    list: [
      {
        icao: "ZZAA", lat: 31.1, lon: 121,
        runways: [
          { ident: "18", lat: 31.11, lon: 121, ils: { ident: "IZAA" } }, { ident: "36", lat: 31.09, lon: 121 },
          { ident: "18R", lat: 31.1105, lon: 121.0005, ils: { id: "IZAB" } }, { ident: "09", lat: 31.1, lon: 121.2, ils: {} },
        ],
      },
      { icao: "ZZFAR", lat: 40, lon: 121, runways: [] },
    ],
  };
  try {
    const { ctx } = nd({ st: { heading: 0, pos: { x: 0, z: 0 } }, fms: null }, (n) => {
      n.showArpt = true;
      n.showVor = true;
    });
    const a = ctx.textAt("ZZAA");
    assert.ok(a && a.fill === C.cyan && a.y < 240, "airport ahead (north)");
    assert.equal(ctx.textAt("ZZFAR"), undefined, "far airport filtered out");
    assert.equal(ctx.textAt("IZAA").fill, C.green);
    assert.equal(ctx.textAt("IZAB"), undefined, "a label that would overprint another is left out");
    assert.ok(ctx.textAt("ILS"), "an ILS without ident is labelled ILS");
    const marks = ctx.ops.filter((o) => o.op === "stroke" && o.style === C.green && o.pts.length === 3);
    assert.equal(marks.length, 3, "every ILS runway keeps its mark, the runway without one has none");
  } finally {
    FS.Airports = saved;
  }
});

test("display objects: setSize and the avionics helpers", () => {
  const n = new D.ND(recordingCanvas(100, 100), {});
  n.setSize(960, 600);
  assert.deepEqual([n.canvas.width, n.canvas.height, n.W, n.H, n.S], [960, 600, 960, 600, 2]);
  const cases = [[35000, "FL350"], [10000, "FL100"], [9999, "10000"], [4987, "4980"], [4991, "5000"], [0, "0"]];
  for (const [ft, label] of cases) assert.equal(D.altLabel(ft), label, String(ft));
  assert.deepEqual([D.padNum(7, 3), D.padNum(-7.6, 3), D.padNum(1234, 2)], ["007", "-008", "1234"]);
  assert.deepEqual([D.signed(3.14159, 2), D.signed(-2, 0), D.signed(5, 1, true), D.signed(-0.001, 1)], ["3.14", "-2", "+5.0", "0.0"]);
  assert.deepEqual([...D.ringValues(40)], [10, 20, 30, 40]);
  assert.equal(FS.DISPLAY_COLORS, D.COL);
  assert.equal(D.COL.bg, "#050708");
});
