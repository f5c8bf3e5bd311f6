"use strict";
// Engine/warning display (or EICAS) and system display: dials, memo lists, automatic page and
// every system page, drawn on a recording context.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadPage } = require("./helpers/load-fs");
const { recordingCanvas } = require("../displays/recording-context");
const F = require("../displays/fixtures");

const page = loadPage({ scripts: ["js/utils.js", "js/config.js", "js/avionics.js", "js/du.js"] });
const FS = page.FS;
const DU = FS.DU;
const COL = DU.COL;

const near = (a, b, tol, what) => assert.ok(Math.abs(a - b) <= tol, `${what}: ${a} not within ${tol} of ${b}`);
const at = (ctx, x, y) => ctx.texts().filter((t) => Math.abs(t.x - x) < 0.5 && Math.abs(t.y - y) < 0.5).map((t) => t.text);

function upper(fam, opts, sysOpts, size) {
  const rec = F.record(Object.assign({ family: fam }, opts || {}));
  const [w, h] = size || [480, 480];
  const c = recordingCanvas(w, h);
  new DU.UP().render(c, rec, DU.family(rec.st.typeKey), sysOpts === null ? null : F.systems(sysOpts));
  return c.ctx;
}
function lower(fam, pageName, opts, sysOpts) {
  const rec = F.record(Object.assign({ family: fam }, opts || {}));
  const c = recordingCanvas(480, 480);
  const sd = new DU.SD();
  sd.clock = () => Date.UTC(2026, 0, 2, 9, 7);
  sd.render(c, rec, DU.family(rec.st.typeKey), sysOpts === null ? null : F.systems(sysOpts), pageName);
  return c.ctx;
}
function withAlerts(act, fn) {
  const saved = FS.Alerts;
  FS.Alerts = { _act: act };
  try {
    return fn();
  } finally {
    FS.Alerts = saved;
  }
}

test("automatic system page by flight phase", () => {
  const eng = (state) => [{ state }, { state: "running" }];
  const cases = [
    [{ onGround: true, iasKt: 0, engines: eng("off") }, "DOOR"],
    [{ onGround: true, iasKt: 0, engines: eng("starting") }, "ENG"],
    [{ onGround: true, iasKt: 80, engines: eng("running") }, "ENG"],
    [{ onGround: true, iasKt: 70, engines: eng("running") }, "DOOR"],
    [{ onGround: false, gearPos: 1, aglFt: 30000, vsFpm: 0 }, "WHEEL"],
    [{ onGround: false, gearPos: 0, aglFt: 12000, vsFpm: -800 }, "WHEEL"],
    [{ onGround: false, gearPos: 0, aglFt: 20000, vsFpm: -800 }, "CRUISE"],
    [{ onGround: false, gearPos: 0, aglFt: 1400, vsFpm: 1500 }, "ENG"],
    [{ onGround: false, gearPos: 0, vsFpm: 0 }, "CRUISE"], // a missing AGL counts as high
    [{}, "CRUISE"],
  ];
  const sd = new DU.SD();
  for (const [st, pageName] of cases) assert.equal(sd.autoPage(st), pageName, JSON.stringify(st));
  // The lower display follows it when no page is selected.
  const ctx = lower("airbus", null, { state: "ground", engines: 2, st: { engines: [{ state: "off" }, { state: "off" }] } });
  assert.ok(ctx.textAt("DOOR/OXY"));
});

test("dial: needle clamped at 1.05 of the sweep while the value reads the truth", () => {
  const rec = F.record({ family: "airbus", st: { engines: [{ n1: 115, n2: 99, egt: 1050, fuelFlow: 3000, reverser: 0 }, { n1: 20, n2: 30, egt: 300, reverser: 0.5 }] } });
  const c = recordingCanvas(480, 480);
  new DU.UP().render(c, rec, "airbus", F.systems());
  const ctx = c.ctx;
  const v = ctx.textAt("115.0");
  assert.deepEqual([v.x, v.y, v.fill, v.align], [92 + 48, 58 + 17, COL.g, "right"]);
  const needle = ctx.ops.find((o) => o.op === "stroke" && o.lineWidth === 3 && o.pts.length === 2 && o.pts[0][0] === 92 && o.pts[0][1] === 58);
  const ang = Math.atan2(needle.pts[1][1] - 58, needle.pts[1][0] - 92);
  near(((ang + 4 * Math.PI) % (2 * Math.PI)), (0.8 * Math.PI + 1.35 * Math.PI * (115 / 110)) % (2 * Math.PI), 1e-9, "115 % needle past the end of the scale");
  // 140 % stops at the clamp.
  const c2 = recordingCanvas(480, 480);
  new DU.UP().render(c2, F.record({ family: "airbus", st: { engines: [{ n1: 140, n2: 99 }] } }), "airbus", F.systems());
  const n2 = c2.ctx.ops.find((o) => o.op === "stroke" && o.lineWidth === 3 && o.pts.length === 2 && o.pts[0][0] === 92 && o.pts[0][1] === 58);
  const a2 = Math.atan2(n2.pts[1][1] - 58, n2.pts[1][0] - 92);
  near(((a2 + 4 * Math.PI) % (2 * Math.PI)), (0.8 * Math.PI + 1.35 * Math.PI * 1.05) % (2 * Math.PI), 1e-9, "140 % needle at the clamp");
  assert.ok(c2.ctx.textAt("140.0"));
  near(Math.hypot(needle.pts[1][0] - 92, needle.pts[1][1] - 58), 44, 1e-9, "needle to r + 4");
  near(DU.dialAngle(1.2), DU.dialAngle(1.05), 1e-12, "clamp");
  near(DU.dialAngle(-1), 0.8 * Math.PI, 1e-12, "clamp low");
  // EGT above 1000 °C reads red; a stopped engine's N1 reads amber; reverser shows REV.
  assert.equal(ctx.textAt("1050").fill, COL.r);
  assert.equal(ctx.textAt("20.0").fill, COL.a);
  assert.equal(ctx.texts().filter((t) => t.text === "REV").length, 1);
});

test("Airbus memo lists: alerts replace take-off and landing memos; right list cut to 17", () => {
  const running = { engines: [{ n2: 60 }, { n2: 60 }] };
  const to = upper("airbus", { state: "ground", st: Object.assign({ iasKt: 10 }, running) });
  assert.deepEqual(to.texts().filter((t) => t.x === 12 && t.y >= 330).map((t) => [t.text, t.fill]), [
    ["T.O", COL.w], ["AUTO BRK MAX", COL.g], ["SIGNS ON", COL.g], ["SPLRS ARM", COL.c], ["FLAPS T.O", COL.c], ["T.O CONFIG NORMAL", COL.c],
  ]);
  const ldg = upper("airbus", { state: "approach", st: { gearPos: 0.6, flapName: "2" } });
  assert.deepEqual(ldg.texts().filter((t) => t.x === 12 && t.y >= 330).map((t) => [t.text, t.fill]), [
    ["LDG", COL.w], ["SIGNS ON", COL.g], ["LDG GEAR DN", COL.c], ["FLAPS LDG", COL.c], ["SPLRS ARM", COL.c],
  ]);
  const ldgFull = upper("airbus", { state: "approach" });
  assert.equal(ldgFull.textAt("LDG GEAR DN").fill, COL.g);
  assert.equal(ldgFull.textAt("FLAPS LDG").fill, COL.g);
  const alerted = withAlerts({ stall: true, overspeed: false, "eng fire": true }, () => upper("airbus", { state: "approach" }));
  assert.deepEqual(alerted.texts().filter((t) => t.x === 12 && t.y >= 330).map((t) => [t.text, t.fill]), [["STALL", COL.r], ["ENG FIRE", COL.r]]);
  const memo = upper("airbus").texts().filter((t) => t.x === 308);
  assert.deepEqual(memo.map((t) => [t.text, t.fill]), [
    ["SEAT BELTS", COL.g], ["NO SMOKING", COL.g], ["APU BLEED", COL.g], ["ENG ANTI ICE ON A", COL.c], ["FUEL IMBALANCE", COL.a],
  ]);
  // Missing systems object: no memo, nothing thrown.
  assert.equal(upper("airbus", {}, null).texts().filter((t) => t.x === 308).length, 0);
});

test("Airbus upper display: thrust limit, fuel, flap indication; wide canvases spread the columns", () => {
  const g = upper("airbus", { state: "ground" });
  assert.deepEqual([at(g, 420, 14)[0], at(g, 474, 14)[0], at(g, 140, 280)[0], at(g, 370, 296)[0]], ["TOGA", "95.6%", "14800", "1"]);
  const c = upper("airbus", { st: { onGround: false } }, { }, null);
  assert.equal(at(c, 420, 14)[0], "MCT");
  const rec = F.record({ family: "airbus" });
  rec.ap.ap.thrustMode = "THR CLB";
  const cv = recordingCanvas(480, 480);
  new DU.UP().render(cv, rec, "airbus", F.systems());
  assert.equal(at(cv.ctx, 420, 14)[0], "CLB");
  assert.equal(upper("a350", { state: "ground" }).textAt("S"), undefined, "A350 carries slats and flaps on the PFD");
  // 960 × 480: columns at x × 2, thrust limit shifted by the extra width (in pixels, scale 1).
  const w = upper("airbus", {}, {}, [960, 480]);
  assert.ok(w.texts().some((t) => t.text === "N1" && Math.abs(t.x - 480) < 1e-9), "centre labels in the middle");
  assert.ok(w.texts().some((t) => t.text === "MCT" && Math.abs(t.x - 900) < 1e-9), "thrust limit at the right edge");
  assert.ok(w.texts().some((t) => t.text === "95.1" && Math.abs(t.x - 232) < 1e-9), "engine 1 column at 2 × 120 − 8");
});

test("Boeing and Embraer upper display: EICAS rows, alerts and memo cut to 16, gear and flaps", () => {
  const b = upper("b737", { state: "cruise" });
  assert.deepEqual(["N2", "FF", "OIL P", "OIL T"].map((l) => b.textAt(l).y), [238, 264, 290, 316]);
  assert.deepEqual([at(b, 110, 264)[0], at(b, 250, 238)[0]], ["2.46", "95.1"]);
  assert.equal(b.textAt("EGT").fill, COL.w);
  assert.ok(upper("e190").textAt("ITT"));
  const memo = withAlerts({ stall: true }, () => upper("b737")).texts().filter((t) => t.x === 300 && t.y < 200);
  assert.deepEqual(memo.map((t) => [t.text, t.fill, t.y]).slice(0, 5), [
    ["STALL", COL.r, 24], ["SEAT BELTS", COL.w, 44], ["NO SMOKING", COL.w, 62], ["APU BLEED", COL.w, 80], ["ENG ANTI ICE ON ", COL.w, 98],
  ]);
  // Gear up: three UP texts; in transit: three amber boxes outlined white; down: DN in green frames.
  assert.deepEqual(upper("b737", { st: { gearPos: 0 } }).texts().filter((t) => t.text === "UP" && t.size === 14).map((t) => [t.x, t.y]), [[318, 330], [368, 352], [418, 330]]);
  const transit = upper("b737", { st: { gearPos: 0.5 } }).ops;
  assert.equal(transit.filter((o) => o.op === "fillRect" && o.style === COL.a && o.w === 40 && o.h === 22).length, 3);
  assert.equal(transit.filter((o) => o.op === "strokeRect" && o.style === COL.w && o.w === 40).length, 3);
  const down = upper("b737", { state: "approach" });
  assert.equal(down.texts().filter((t) => t.text === "DN" && t.fill === COL.g).length, 3);
  assert.deepEqual([at(down, 420, 430)[0], at(down, 100, 442)[0], at(down, 12, 10)[0]], ["FULL", "5.2", "TAT 11c"]);
  // Tall canvas: gear, flaps and fuel drop into the extra room.
  const tall = upper("b737", {}, {}, [400, 700]);
  const k = 400 / 480;
  const drop = 700 / k - 8 - 500;
  near(tall.textAt("GEAR").y / k - 8, 300 + drop, 1e-6, "gear label dropped");
});

test("system pages by layout: titles and translated page names", () => {
  const cases = [
    ["airbus", "ENG", "ENGINE"], ["airbus", "BLEED", "BLEED"], ["airbus", "HYD", "HYD"], ["airbus", "ELEC", "ELEC"],
    ["airbus", "FUEL", "FUEL"], ["airbus", "DOOR", "DOOR/OXY"], ["airbus", "WHEEL", "WHEEL"], ["airbus", "CRUISE", "CRUISE"],
    ["airbus", "STS", "STS"], ["airbus", "F/CTL", "F/CTL"],
    ["b737", "ENG", "SECONDARY ENGINE"], ["b737", "BLEED", "AIR"], ["b737", "WHEEL", "GEAR"], ["b737", "DOOR", "DOORS"],
    ["b737", "COND", "SECONDARY ENGINE"], ["b737", "CRUISE", "SECONDARY ENGINE"], ["e190", "HYD", "HYD"],
  ];
  for (const [fam, pageName, title] of cases) {
    const ctx = lower(fam, pageName);
    const t = ctx.texts()[0];
    assert.equal(t.text, title, `${fam} ${pageName}`);
    assert.deepEqual([t.x, t.y, t.align], fam === "airbus" ? [12, 16, "left"] : [240, 16, "center"], `${fam} ${pageName} title place`);
  }
  assert.deepEqual(["ENG", "HYD", "WHEEL", "BLEED", "COND"].map((p) => DU.pageFor(p, false)), ["ENG", "HYD", "GEAR", "AIR", "ENG"]);
});

test("generic memo page shows the first ten memo texts uncut", () => {
  const memo = [];
  for (let i = 0; i < 12; i++) memo.push({ t: "MEMO LINE NUMBER " + i + " WITH A LONG TEXT", c: "amber" });
  const ctx = lower("airbus", "STS", {}, { out: { memo } });
  const lines = ctx.texts().filter((t) => t.x === 20);
  assert.equal(lines.length, 10);
  assert.deepEqual([lines[0].text, lines[0].y, lines[9].y, lines[0].fill], ["MEMO LINE NUMBER 0 WITH A LONG TEXT", 60, 276, COL.g]);
});

test("system pages: values from the state and the systems object", () => {
  const wheel = lower("airbus", "WHEEL", { state: "ground", st: { brakeTemp: [312, 40, 41, 42] } });
  assert.deepEqual([wheel.textAt("310").fill, wheel.textAt("PARK BRK").fill, wheel.textAt("MAX").fill], [COL.a, COL.g, COL.g]);
  assert.equal(wheel.ops.filter((o) => o.op === "fill" && o.style === COL.g && o.pts.length === 3).length, 6, "gear down: green triangles");
  const up = lower("airbus", "WHEEL", { st: { gearPos: 0, autoBrake: "" } });
  assert.equal(up.ops.filter((o) => o.op === "fill" && o.pts.length === 3).length, 0, "gear up: no triangles");
  assert.equal(up.textAt("OFF").fill, COL.w);
  const transit = lower("airbus", "WHEEL", { st: { gearPos: 0.4 } });
  assert.equal(transit.ops.filter((o) => o.op === "fill" && o.style === COL.r && o.pts.length === 3).length, 6);

  const elec = lower("airbus", "ELEC", {}, { sw: { bat2: false }, out: { gen: [true, false], apuGen: true, ext: true, ac: false } });
  assert.deepEqual([at(elec, 75, 116)[0], at(elec, 405, 116)[0], elec.textAt("AC 1").fill, elec.textAt("EXT PWR").fill], ["28 V", "0 V", COL.a, COL.g]);
  assert.deepEqual([elec.textAt("GEN 2").fill, at(elec, 390, 362)[0], elec.texts().filter((t) => t.text === "400 HZ").length], [COL.a, "0 V", 1]);

  const fuel = lower("airbus", "FUEL", { st: { fuelKg: 12000, fuelCapacity: 20000 } });
  assert.deepEqual([at(fuel, 110, 262)[0], at(fuel, 240, 254)[0], at(fuel, 370, 262)[0], at(fuel, 240, 362)[0]], ["3800", "4400", "3800", "12000 KG"]);
  const noCap = lower("airbus", "FUEL", { st: { fuelKg: 0, fuelCapacity: 0, fuelUsed: undefined } });
  assert.deepEqual([at(noCap, 110, 262)[0], at(noCap, 240, 254)[0]], ["0", "0"]);

  const hyd = lower("airbus", "HYD", {}, { sw: { ptu: false }, out: { hyd: [true, false, true] } });
  assert.deepEqual([hyd.textAt("BLUE").fill, hyd.textAt("GREEN").fill, hyd.textAt("PTU").fill], [COL.a, COL.w, COL.w]);
  const bleed = lower("airbus", "BLEED", {}, { sw: { engBleed: [true, false] }, out: { duct: [true, false], xOpen: true, apuBleed: true } });
  assert.deepEqual([at(bleed, 160, 250)[0], at(bleed, 320, 250)[0], bleed.textAt("X").fill], ["42", "0", COL.g]);

  const cruise = lower("airbus", "CRUISE", { st: { altFt: 35000 } });
  assert.deepEqual([at(cruise, 360, 300)[0], at(cruise, 360, 336)[0]], ["7000", "5.8"]);
  const eng = lower("airbus", "ENG", { state: "ground", st: { engines: [{ state: "starting", oilPressure: 12 }, { state: "off" }] } });
  assert.deepEqual([eng.texts().filter((t) => t.text === "START").map((t) => t.x), at(eng, 120, 132)[0]], [[120], "12"]);
});

test("Airbus status footer: TAT, SAT, UTC time, load factor and gross weight", () => {
  const ctx = lower("airbus", "DOOR", { st: { ambientT: -42, gLoad: 1.5, gw: 68420 } });
  assert.deepEqual([at(ctx, 64, 466)[0], at(ctx, 156, 466)[0], at(ctx, 240, 466)[0], at(ctx, 474, 466)[0]], ["-42", "-44", "09H07", "68400"]);
  assert.equal(ctx.textAt("G LOAD 1.5").fill, COL.a);
  const warm = lower("airbus", "DOOR", { st: { ambientT: undefined } });
  assert.deepEqual([at(warm, 64, 466)[0], warm.textAt("G LOAD 1.0").fill], ["+15", COL.g]);
  assert.equal(lower("b737", "DOOR").textAt("GW"), undefined, "no footer on Boeing layouts");
});
