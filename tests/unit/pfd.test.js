"use strict";
// Primary flight display, standby instrument and head-up display, drawn on a recording context.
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

function pfd(fam, opts, settings) {
  const rec = F.record(Object.assign({ family: fam }, opts || {}));
  const c = recordingCanvas(480, 480);
  const p = new DU.PFD();
  Object.assign(p, settings || {});
  p.render(c, rec, DU.family(rec.st.typeKey));
  return { ctx: c.ctx, p, rec };
}
const at = (ctx, x, y, tol) =>
  ctx.texts().filter((t) => Math.abs(t.x - x) <= (tol || 0.5) && Math.abs(t.y - y) <= (tol || 0.5)).map((t) => t.text);

test("altitude readout: hundreds and the last two digits, rounded to 20 ft first", () => {
  const cases = [
    [34980, "349", "80"], [34995, "350", "00"], [34989, "349", "80"], [34991, "350", "00"], [1480, "014", "80"],
    [-50, "000", "00"], [9, "000", "00"], [11, "000", "20"],
  ];
  for (const [alt, hundreds, tens] of cases) {
    const { ctx } = pfd("airbus", { st: { altFt: alt } });
    assert.deepEqual([at(ctx, 406, 216)[0], at(ctx, 408, 216)[0]], [hundreds, tens], `${alt} ft`);
    const h = ctx.texts().find((t) => t.text === hundreds && t.x === 406 && t.y === 216);
    assert.equal(h.fill, COL.g);
    assert.equal(h.align, "right");
  }
  // Boeing writes the hundreds plainly, in white.
  const { ctx } = pfd("b737", { st: { altFt: 1480 } });
  assert.deepEqual([at(ctx, 406, 216)[0], at(ctx, 408, 216)[0], ctx.textAt("14").fill], ["14", "80", COL.w]);
});

test("radio altitude: shown below 2500 ft, rounding and colour by layout", () => {
  const cases = [
    ["airbus", 49, "49", COL.a], ["airbus", 55, "60", COL.a], ["airbus", 12.4, "12", COL.a], ["airbus", 1234, "1230", COL.g],
    ["b737", 47, "48", COL.w], ["b737", 99, "100", COL.w], ["b737", 1234, "1230", COL.w], ["e190", 1234, "1230", COL.w],
  ];
  for (const [fam, agl, shown, colour] of cases) {
    const { ctx } = pfd(fam, { state: "approach", st: { aglFt: agl } });
    const pos = fam === "airbus" ? [236, 320] : [330, 84];
    const t = ctx.texts().find((o) => o.text === shown && Math.abs(o.x - pos[0]) < 0.5 && Math.abs(o.y - pos[1]) < 0.5);
    assert.ok(t, `${fam} ${agl} ft shows ${shown}`);
    assert.equal(t.fill, colour, `${fam} ${agl} ft colour`);
  }
  for (const fam of ["airbus", "b737"]) {
    const { ctx } = pfd(fam, { st: { aglFt: 2500 } });
    assert.equal(ctx.textAt("RADIO"), undefined);
    assert.equal(ctx.texts().filter((t) => t.text === "2500").length, 0, fam + " 2500 ft shows nothing");
  }
});

test("vertical-speed scale: 50 units at 1000 fpm, 80 at 2000, 110 at 6000 and beyond", () => {
  const cases = [[0, 0], [500, 25], [1000, 50], [1500, 65], [2000, 80], [4000, 95], [6000, 110], [8000, 110], [-8000, 110]];
  for (const [vs, off] of cases) near(DU.vsOffset(vs), off, 1e-9, vs + " fpm");
  const needle = (fam, vs) => {
    const { ctx } = pfd(fam, { st: { vsFpm: vs } });
    return ctx.ops.filter((o) => o.op === "stroke" && o.pts.length === 2 && Math.abs(o.pts[1][0] - 448) < 1e-9 && o.lineWidth === 3)[0];
  };
  const up = needle("airbus", 8000);
  assert.deepEqual([up.pts[0], up.pts[1][1], up.style], [[474, 216], 106, COL.a], "8000 fpm: full scale, amber");
  const down = needle("b737", -2000);
  assert.deepEqual([down.pts[0], down.pts[1][1], down.style], [[490, 216], 296, COL.w]);
  const { ctx } = pfd("airbus", { st: { vsFpm: 8000 } });
  assert.equal(at(ctx, 456, 92)[0], "80", "readout of 8000 fpm");
  assert.deepEqual(at(pfd("airbus", { st: { vsFpm: -720 } }).ctx, 456, 340), ["07"]);
  assert.deepEqual(at(pfd("airbus", { st: { vsFpm: 150 } }).ctx, 456, 92), [], "no readout at 200 fpm or less");
});

test("Mach by layout: Airbus .78 above M0.5, others M .785; standby M.78", () => {
  assert.deepEqual(["airbus", "boeing", "standby"].map((s) => DU.machText(0.785, s)), [".78", "M .785", "M.79"]);
  assert.equal(DU.machText(0.78, "standby"), "M.78");
  assert.equal(at(pfd("airbus", { st: { mach: 0.785 } }).ctx, 50, 354)[0], ".78");
  assert.deepEqual(at(pfd("airbus", { st: { mach: 0.45 } }).ctx, 50, 354), [], "Airbus hides Mach below 0.5");
  assert.equal(at(pfd("b777", { st: { mach: 0.785 } }).ctx, 56, 350)[0], "M .785");
  assert.equal(at(pfd("e190", { st: { mach: 0.412 } }).ctx, 56, 350)[0], "M .412");
});

test("heading labels are wrapped to [0, 360) on the strip; target bug only when set", () => {
  for (const fam of ["airbus", "e190"]) {
    const { ctx } = pfd(fam, { st: { heading: 2 } });
    const labels = ctx.texts().filter((t) => Math.abs(t.y - (372 + 22)) < 0.5).map((t) => t.text);
    assert.deepEqual(labels, ["33", "34", "35", "0", "1", "2", "3"], fam);
    assert.ok(labels.every((l) => Number(l) >= 0 && Number(l) < 36));
  }
  const bugs = (opts) =>
    pfd("airbus", opts).ctx.ops.filter((o) => o.op === "stroke" && o.style === COL.c && o.pts.length === 3 && Math.abs(o.pts[0][1] - 372) < 1e-9);
  const withBug = bugs({ st: { heading: 350 }, ap: F.autopilot({ targetHdg: 10 }, {}) });
  assert.equal(withBug.length, 1);
  near(withBug[0].pts[0][0], 236 + 20 * 4.2, 1e-9, "bug 20° right across north");
  const rec = F.record({ family: "airbus" });
  rec.ap.ap.targetHdg = null;
  const c = recordingCanvas(480, 480);
  new DU.PFD().render(c, rec, "airbus");
  assert.equal(c.ctx.ops.filter((o) => o.op === "stroke" && o.style === COL.c && o.pts.length === 3).length, 0, "no bug without a target");
  // Boeing: compass arc with "MAG" readout.
  assert.ok(pfd("b737", { st: { heading: 359.7 } }).ctx.textAt("000 MAG"));
});

test("attitude colours, clip shapes and tape backgrounds by layout", () => {
  const cases = [["airbus", DU.AB_TAPE], ["b737", COL.tape], ["e190", COL.tape]];
  for (const [fam, tape] of cases) {
    const { ctx } = pfd(fam);
    const rects = ctx.ops.filter((o) => o.op === "fillRect");
    assert.ok(rects.some((o) => o.style === COL.sky), fam + " sky");
    assert.ok(rects.some((o) => o.style === COL.gnd), fam + " ground");
    assert.ok(rects.some((o) => o.style === tape && o.x === 20 && o.y === 96 && o.w === 72 && o.h === 240), fam + " speed tape");
    assert.ok(rects.some((o) => o.style === tape && o.x === 368 && o.w === 64), fam + " altitude tape");
    const clip = ctx.ops.find((o) => o.op === "clip");
    assert.equal(clip.segs.some((s) => s.k === "Q"), fam === "airbus", fam + " barrel clip on Airbus only");
  }
  // Level flight at zero pitch: the horizon is the line through the centre.
  const { ctx } = pfd("airbus", { st: { pitchDeg: 0, rollDeg: 0 } });
  const sky = ctx.ops.find((o) => o.op === "fillRect" && o.style === COL.sky);
  assert.equal(sky.y + sky.h, 216);
  // 10° nose up moves the horizon 52 units down.
  const up = pfd("airbus", { st: { pitchDeg: 10, rollDeg: 0 } }).ctx.ops.find((o) => o.op === "fillRect" && o.style === COL.gnd);
  near(up.y, 268, 1e-9, "ground top at 10° pitch");
});

test("speed tape: no marks below 30 kt; barber pole at Vmo or the flap limit; V1 on the ground only", () => {
  const { ctx } = pfd("airbus", { state: "ground", st: { iasKt: 20 } });
  const labels = ctx.texts().filter((t) => Math.abs(t.x - 76) < 0.5).map((t) => Number(t.text));
  assert.ok(labels.length > 0 && labels.every((v) => v >= 30), "numbers only from 30 kt: " + labels);
  assert.ok(ctx.textAt("1"), "V1 mark on the ground");
  assert.equal(ctx.textAt("1").fill, COL.c);
  const air = pfd("airbus", { state: "approach" }).ctx;
  const reds = air.ops.filter((o) => o.op === "fillRect" && o.style === COL.r && o.x === 92 && o.w === 8 && o.h === 6);
  // Vfe 177 at IAS 142: the lowest red box starts at the height of 177 kt.
  near(Math.max(...reds.map((o) => o.y + 6)), 216 - (177 - 142) * (240 / 84), 1e-9, "barber pole from Vfe");
  assert.ok(air.ops.some((o) => o.op === "fillRect" && o.style === COL.a && o.w === 3 && o.h === 400), "lowest selectable speed strip");
  const ground = pfd("airbus", { state: "ground", st: { iasKt: 120 } }).ctx;
  assert.ok(!ground.ops.some((o) => o.op === "fillRect" && o.style === COL.a && o.w === 3), "no strip on the ground with Vref set");
  assert.equal(pfd("e190", { state: "ground", st: { iasKt: 120 } }).ctx.textAt("V1"), undefined, "no V1 on Embraer");
  assert.ok(pfd("b737", { state: "ground", st: { iasKt: 120 } }).ctx.textAt("V1"));
});

test("barometric setting, metric box and minimums", () => {
  const cases = [
    ["airbus", {}, ["STD"]],
    ["airbus", { baroStd: false, baroSetting: 1002.4 }, ["QNH", "1002"]],
    ["b737", { baroStd: false, baroSetting: 1013.25, baroInHg: true }, ["29.92 IN"]],
    ["b737", { baroStd: false, baroSetting: 998 }, ["998 HPA"]],
    ["b737", {}, ["STD"]],
  ];
  for (const [fam, settings, want] of cases) {
    const { ctx } = pfd(fam, {}, settings);
    for (const w of want) assert.ok(ctx.textAt(w), `${fam} ${JSON.stringify(settings)} shows ${w}`);
  }
  const m = pfd("airbus", { state: "approach" }, { mtrs: true, minsFt: 1200, minsRadio: true }).ctx;
  assert.ok(m.textAt("451 M"), "metric altitude");
  assert.deepEqual([m.textAt("RADIO").fill, m.textAt("1200").fill, m.textAt("MINIMUMS").fill], [COL.a, COL.a, COL.a]);
  const above = pfd("airbus", { state: "approach" }, { minsFt: 1000, minsRadio: false }).ctx;
  assert.deepEqual([above.textAt("BARO").fill, above.textAt("MINIMUMS")], [COL.g, undefined]);
});

test("FMA columns and status by layout", () => {
  const a = pfd("airbus", { state: "approach" }).ctx;
  assert.deepEqual(["SPEED", "G/S", "LOC", "CAT3", "DUAL", "AP1", "1 FD 2", "A/THR"].map((t) => at(a, ...{
    SPEED: [48, 16], "G/S": [144, 16], LOC: [240, 16], CAT3: [336, 16], DUAL: [336, 34], AP1: [432, 16], "1 FD 2": [432, 34], "A/THR": [432, 52],
  }[t])[0]), ["SPEED", "G/S", "LOC", "CAT3", "DUAL", "AP1", "1 FD 2", "A/THR"]);
  const g = pfd("airbus", { state: "ground" }).ctx;
  assert.deepEqual([at(g, 48, 16)[0], at(g, 48, 34)[0]], ["MAN", "TOGA"], "ground without autothrust");
  const b = pfd("b737", { state: "approach" }).ctx;
  assert.deepEqual([at(b, 160, 16)[0], at(b, 240, 16)[0], at(b, 320, 16)[0], at(b, 236, 64)[0]], ["MCP SPD", "LOC", "G/S", "CMD"]);
  const rec = F.record({ family: "e190" });
  rec.ap = F.autopilot({}, { thrust: "SPEED", roll: "HDG", pitch: "ALT", fd: true });
  const c = recordingCanvas(480, 480);
  new DU.PFD().render(c, rec, "e190");
  assert.deepEqual([at(c.ctx, 240, 16)[0], at(c.ctx, 320, 16)[0], at(c.ctx, 236, 64)[0], at(c.ctx, 160, 16)[0]], ["HDG SEL", "ALT HOLD", "FD", undefined]);
  // An FMA that throws counts as empty.
  rec.ap.getFMA = () => {
    throw new Error("no FMA");
  };
  new DU.PFD().render(recordingCanvas(480, 480), rec, "e190");
});

test("speed trend: none on the first draw, then smoothed change per 10 s", () => {
  const p = new DU.PFD();
  const c = recordingCanvas(480, 480);
  const rec = F.record({ family: "airbus", st: { iasKt: 200 } });
  p.render(c, rec, "airbus");
  assert.equal(p.trend, 0);
  rec.st.iasKt = 200.5;
  p.render(c, rec, "airbus");
  near(p.trend, 0.5 * 180 * 0.08, 1e-9, "first trend step");
  for (let k = 0; k < 200; k++) {
    rec.st.iasKt += 0.5;
    c.ctx.reset();
    p.render(c, rec, "airbus");
  }
  near(p.trend, 90, 0.01, "steady acceleration of 9 kt/s reads 90 kt per 10 s");
  const arrow = c.ctx.ops.filter((o) => o.op === "stroke" && o.style === COL.y && o.lineWidth === 3 && o.pts[0][0] === 98);
  assert.equal(arrow.length, 1);
  near(arrow[0].pts[1][1], 216 - (90 * 240) / 84, 0.1, "arrow tip");
});

test("A350 slat/flap indicator: absent when clean and still, shown with the selection", () => {
  const clean = pfd("a350", { st: { flapPos: 0, slatPos: 0, flapCmd: 0, flapDetent: 0, flapName: "0" } }).ctx;
  assert.equal(clean.textAt("S"), undefined);
  const one = pfd("a350", { state: "ground" }).ctx;
  assert.deepEqual([one.textAt("S").y, one.textAt("F").y, at(one, 236, 438)[0]], [420, 420, "1"]);
  const moving = pfd("a350", { st: { flapPos: 0.05, slatPos: 0.2, flapCmd: 0.16, flapDetent: 1, flapName: "1" } }).ctx;
  assert.ok(moving.textAt("1"), "moving flaps show the selection");
  assert.equal(pfd("airbus", { state: "ground" }).ctx.textAt("S"), undefined, "other Airbus types have it on the upper display");
});

test("flight path vector on 777/787 only, unless switched off", () => {
  const circles = (ctx) => ctx.ops.filter((o) => o.op === "stroke" && o.segs.some((s) => s.k === "A" && Math.abs(s.r - 7) < 1e-9));
  assert.equal(circles(pfd("b777").ctx).length, 1);
  assert.equal(circles(pfd("b787").ctx).length, 1);
  assert.equal(circles(pfd("b737").ctx).length, 0);
  assert.equal(circles(pfd("b777", {}, { fpvOn: false }).ctx).length, 0);
});

test("tall canvases: the heading strip moves down with the layout", () => {
  const hy = (fam, w, h) => {
    const rec = F.record({ family: fam });
    const c = recordingCanvas(w, h);
    new DU.PFD().render(c, rec, DU.family(rec.st.typeKey));
    const g = DU.frameGeometry(w, h);
    const strip = c.ctx.ops.find((o) => o.op === "fillRect" && o.style === DU.AB_TAPE && Math.abs(o.w - 192 * g.s) < 1e-6);
    const mag = c.ctx.texts().find((t) => / MAG$/.test(t.text));
    return strip ? strip.y / g.s - g.oy : mag.y / g.s - g.oy + 23;
  };
  near(hy("airbus", 480, 480), 372, 1e-9, "square");
  // 400 × 700: span = 840 − 8 = 832 design units; Airbus moves everything down by (832 − 400) / 2.
  near(hy("airbus", 400, 700), 352 + 216, 1e-6, "tall Airbus");
  near(hy("b737", 400, 700), 832 - 78, 1e-6, "tall Boeing");
});

// ---------------------------------------------------------------- standby

function sby(fam, opts, baroStd, setting) {
  const rec = F.record(Object.assign({ family: fam }, opts || {}));
  const c = recordingCanvas(480, 480);
  DU.standby(c, rec.st, DU.family(rec.st.typeKey), rec, baroStd, setting);
  return c.ctx;
}

test("standby instrument: readouts, baro and ILS by layout", () => {
  const a = sby("airbus", { state: "approach" }, false, 1002.6);
  assert.deepEqual([at(a, 74, 226)[0], at(a, 470, 226)[0], at(a, 46, 440)[0], at(a, 400, 446)[0], at(a, 46, 20)[0], at(a, 240, 446)[0]],
    ["142", "1480", "M.21", "1003 hPa", "LS", "268"]);
  assert.equal(a.textAt("1480").fill, COL.g);
  const b = sby("b737", { state: "approach" }, true);
  assert.deepEqual([at(b, 410, 446)[0], b.textAt("STD").fill, at(b, 46, 20)[0]], ["STD", COL.g, "APP"]);
  const e = sby("e190", { state: "approach" }, true);
  assert.deepEqual([e.textAt("STD").fill, at(e, 46, 20)[0], at(e, 46, 446)[0]], [COL.c, "IESS", "ILS"]);
  const noIls = sby("b737", { state: "cruise" }, true);
  assert.deepEqual(at(noIls, 46, 20), []);
  // Altitude rounded to 20 ft, never negative.
  assert.equal(at(sby("airbus", { st: { altFt: -35 } }), 470, 226)[0], "0");
  assert.equal(at(sby("airbus", { st: { altFt: 34995 } }), 470, 226)[0], "35000");
  // No speed ticks below 30 kt.
  const slow = sby("airbus", { state: "ground", st: { iasKt: 0 } });
  assert.ok(!slow.texts().some((t) => Math.abs(t.x - 70) < 0.5 && Number(t.text) < 30));
});

// ---------------------------------------------------------------- head-up display

test("head-up display: transparent, readouts, bugs, guidance cue and stall", () => {
  const c = recordingCanvas(1400, 800);
  const hud = new FS.Displays.HUD(c, {});
  const rec = F.record({ family: "airbus", state: "approach", st: { stallWarning: true, gLoad: 1.234 } });
  hud.render({ st: rec.st, ils: rec.ils, speedBug: 145, altBug: 3000 });
  const ctx = c.ctx;
  assert.equal(ctx.ops[0].op, "clearRect", "cleared, never filled");
  assert.ok(!ctx.ops.some((o) => o.op === "fillRect"));
  const cy = 0.52 * 800;
  assert.deepEqual(at(ctx, 182, cy)[0], "142");
  assert.deepEqual(at(ctx, 1218, cy)[0], "1480");
  assert.deepEqual(at(ctx, 1218, cy + 0.085 * 800)[0], "-720");
  assert.deepEqual(at(ctx, 182, cy - 72)[0], "145");
  assert.deepEqual(at(ctx, 1218, cy - 72)[0], "3000");
  assert.deepEqual(at(ctx, 700, 0.955 * 800 - 22)[0], "268");
  assert.ok(ctx.textAt("G 1.23") && ctx.textAt("AOA 5.1°"));
  assert.equal(ctx.textAt("STALL").fill, "rgba(255,40,40,0.95)");
  const cue = ctx.ops.find((o) => o.op === "stroke" && o.segs.some((s) => s.k === "A" && Math.abs(s.r - 13) < 1e-9));
  near(cue.segs[0].c[0], 700 + 0.4 * 140, 1e-6, "cue x from the localizer");
  near(cue.segs[0].c[1], cy + 0.3 * 80, 1e-6, "cue y from the glide slope");
  // No altitude bug without a target.
  c.ctx.reset();
  hud.render({ st: rec.st, ils: null, speedBug: undefined, altBug: 0 });
  assert.deepEqual(at(c.ctx, 1218, cy - 72), []);
  assert.deepEqual(at(c.ctx, 182, cy - 72), []);
});
