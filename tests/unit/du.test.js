"use strict";
// Display-unit layer: frame set-up on square, tall and wide canvases, families, primitives,
// the failure overlay and the display set's refresh (timer, dark screens, guards, standby).
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadPage } = require("./helpers/load-fs");
const { recordingCanvas } = require("../displays/recording-context");
const F = require("../displays/fixtures");

const page = loadPage({ scripts: ["js/utils.js", "js/config.js", "js/avionics.js", "js/du.js"] });
const FS = page.FS;
const DU = FS.DU;

const near = (a, b, tol, what) => assert.ok(Math.abs(a - b) <= tol, `${what}: ${a} not within ${tol} of ${b}`);

test("frame set-up fits the design square into square, tall and wide canvases", () => {
  const cases = [
    // W, H, scale, vw, vh, ox, oy, tall, wide
    [512, 512, 512 / 480, 480, 480, 0, 0, false, false],
    [512, 256, 256 / 480, 960, 480, 240, 0, false, true],
    [400, 600, 400 / 480, 480, 720, 0, 8, true, false],
    [500, 560, 500 / 480, 480, 537.6, 0, 28.8, false, false], // exactly 1.12× taller: square
    [480, 500, 1, 480, 500, 0, 10, false, false],
  ];
  for (const [W, H, s, vw, vh, ox, oy, tall, wide] of cases) {
    const c = recordingCanvas(W, H);
    const ctx = DU.setup(c);
    const what = `${W}×${H}`;
    near(ctx.__vw, vw, 1e-9, what + " vw");
    near(ctx.__vh, vh, 1e-9, what + " vh");
    near(ctx.__ox, ox, 1e-9, what + " ox");
    near(ctx.__oy, oy, 1e-9, what + " oy");
    assert.equal(ctx.__tall, tall, what + " tall");
    assert.equal(ctx.__wide, wide, what + " wide");
    assert.equal(ctx.__fk, 1);
    // The whole canvas is cleared to black before the transform is set.
    const clear = ctx.ops[0];
    assert.deepEqual([clear.op, clear.style, clear.x, clear.y, clear.w, clear.h], ["fillRect", "#000", 0, 0, W, H], what);
    // Design point (0, 0) lands at the offset, scaled.
    ctx.fillRect(0, 0, 1, 1);
    const r = ctx.ops[ctx.ops.length - 1];
    near(r.x, ox * s, 1e-9, what + " origin x");
    near(r.y, oy * s, 1e-9, what + " origin y");
    near(r.w, s, 1e-9, what + " scale");
  }
  near(DU.frameGeometry(512, 512).s, 1.0667, 1e-4, "512 px scale");
});

test("family maps type keys to drawing variants", () => {
  const cases = [
    ["B737-800", "b737"], ["B737-MAX8", "b737"], ["B777-300ER", "b777"], ["B787-9", "b787"], ["E190", "e190"],
    ["E175", "e190"], ["C919", "airbus"], ["A320neo", "airbus"], ["A350-900", "airbus"], [undefined, "airbus"], ["", "airbus"],
  ];
  for (const [key, fam] of cases) assert.equal(DU.family(key), fam, String(key));
  assert.deepEqual(
    ["airbus", "b737", "b787", "e190"].map((f) => DU.layoutOf(f)).map((l) => [l.airbus, l.boeing, l.embraer, l.fpv]),
    [[true, false, false, false], [false, true, false, false], [false, true, false, true], [false, false, true, false]]
  );
});

test("colours and font are the display unit's", () => {
  assert.equal(DU.COL.sky, "#2b7fd8");
  assert.equal(DU.COL.gnd, "#8a5a2a");
  assert.equal(DU.COL.tape, "#3c4650");
  assert.equal(DU.FONT, "'B612M', 'B612 Mono', monospace");
  // Text sizes are rounded to 0.1 and drawn bold in the display font, baseline middle.
  const c = recordingCanvas(480, 480);
  new DU.UP().render(c, F.record({ family: "airbus" }), "airbus", F.systems());
  const t = c.ctx.textAt("FOB :");
  assert.equal(t.font, "bold 15px " + DU.FONT);
  assert.equal(t.baseline, "middle");
  assert.equal(t.align, "left");
});

// ---------------------------------------------------------------- failure overlay

function drawnSet(fam, sysOut, size) {
  const [w, h] = size || [480, 480];
  const canvases = {
    pfd: recordingCanvas(w, h, "pfd"), nd: recordingCanvas(w, h, "nd"), upper: recordingCanvas(w, h, "upper"),
    lower: recordingCanvas(w, h, "lower"), standby: recordingCanvas(256, 256, "standby"),
  };
  const uploads = [];
  const set = new DU.DisplaySet(canvases, { typeKey: F.TYPES[fam], onUpload: (n) => uploads.push(n), now: () => 0 });
  set.systems = F.systems({ out: sysOut || {} });
  return { set, canvases, uploads };
}
const lastOps = (canvas, n) => canvas.ctx.ops.slice(-n);

test("display set redraws 18 times a second whatever the frame rate, and never in a burst", () => {
  for (const fps of [30, 60, 144]) {
    const { set } = drawnSet("airbus");
    let draws = 0;
    for (let i = 0; i < fps * 10; i++) if (set.update(1 / fps, { electricalPower: true }, F.record({ family: "airbus" }))) draws++;
    assert.ok(Math.abs(draws - 180) <= 20 && (fps !== 60 || Math.abs(draws - 180) <= 2), `${fps} fps: ${draws} redraws in 10 s`);
  }
  // After a one-second stall the set redraws once and owes nothing: at most one more redraw in
  // the next 1/18 s.
  const { set } = drawnSet("airbus");
  const rec = F.record({ family: "airbus" });
  assert.equal(set.update(1, { electricalPower: true }, rec), true);
  let after = 0;
  for (let i = 0; i < 3; i++) if (set.update(1 / 60, { electricalPower: true }, rec)) after++;
  assert.ok(after <= 1, `${after} redraws right after a stall`);
});
const flagTexts = (canvas) => canvas.ctx.texts().filter((t) => t.fill === "#ff2a1a" || t.fill === "#3dff6a");

test("failure overlay: flags by condition at their design points", () => {
  const cases = [
    { name: "no air data", out: { adr: false }, pfd: [["SPD", 60, 200], ["ATT", 238, 206], ["ALT", 420, 200], ["HDG", 238, 420]], pfdBlack: true },
    { name: "no attitude", out: { irAtt: false, irNav: false }, pfd: [["ATT", 238, 190], ["HDG", 238, 420]], nd: [["HDG", 240, 230]] },
    {
      name: "aligning", out: { irAtt: false, irNav: false, irAligning: 2, irAlignLeft: 41.2 },
      pfd: [["ATT", 238, 190], ["HDG", 238, 420], ["ALIGN 42s", 238, 240]], nd: [["HDG", 240, 230], ["IR ALIGN 42s", 240, 280]],
    },
    { name: "attitude but no nav", out: { irNav: false }, pfd: [], nd: [["MAP NOT AVAIL", 240, 230]] },
  ];
  for (const c of cases) {
    const { set, canvases } = drawnSet("airbus", c.out);
    set.draw(F.record({ family: "airbus" }));
    const got = flagTexts(canvases.pfd).map((t) => [t.text, Math.round(t.x), Math.round(t.y)]);
    assert.deepEqual(got, c.pfd, c.name + " PFD flags");
    if (c.nd) assert.deepEqual(flagTexts(canvases.nd).map((t) => [t.text, Math.round(t.x), Math.round(t.y)]), c.nd, c.name + " ND flags");
    if (c.pfdBlack) {
      // The flags stand on black: nothing of the PFD picture is drawn after the black-out.
      const ops = canvases.pfd.ctx.ops;
      const k = ops.map((o) => o.op === "fillRect" && o.style === "#000" && o.w === 480 && o.h === 480).lastIndexOf(true);
      assert.ok(k > 0 && ops.slice(k + 1).every((o) => o.op === "text"), "no-ADR PFD is black with flags only");
    }
  }
  // Without attitude the black boxes cover the attitude and heading areas only.
  const { set, canvases } = drawnSet("airbus", { irAtt: false });
  set.draw(F.record({ family: "airbus" }));
  const boxes = canvases.pfd.ctx.ops.filter((o) => o.op === "fillRect" && o.style === "#000").slice(-2);
  assert.deepEqual(boxes.map((b) => [b.x, b.y, b.w, b.h]), [[126, 60, 224, 292], [126, 336, 224, 134]]);
  // Nothing of the heading strip, bug or lubber line is left outside the boxes.
  const strip = canvases.pfd.ctx.ops.filter((o) => o.op === "fillRect" && o.style === DU.AB_TAPE && o.w === 192);
  assert.ok(strip.length === 1 && strip[0].y >= 336 && strip[0].y + strip[0].h <= 470);
});

test("failure overlay: unpowered displays are black whatever else fails", () => {
  const { set, canvases } = drawnSet("airbus", { adr: false, disp: { pfd: false, nd: false, upper: false, lower: false } });
  set.draw(F.record({ family: "airbus" }));
  for (const name of ["pfd", "nd", "upper", "lower"]) {
    const [last] = lastOps(canvases[name], 1);
    assert.deepEqual([last.op, last.style, last.w, last.h], ["fillRect", "#000", 480, 480], name);
  }
  assert.equal(flagTexts(canvases.pfd).length, 0, "no flags on an unpowered PFD");
});

test("failure overlay uses each display's own frame on tall and wide canvases", () => {
  // The flags land on the attitude sphere and heading readout the PFD drew, whatever the canvas.
  for (const fam of ["airbus", "b737"]) {
    for (const [w, h] of [[512, 256], [400, 600], [400, 900], [512, 512]]) {
      const what = `${fam} ${w}×${h}`;
      const { set, canvases } = drawnSet(fam, { adr: false }, [w, h]);
      set.draw(F.record({ family: fam }));
      const ops = canvases.pfd.ctx.ops;
      const black = ops.map((o) => o.op === "fillRect" && o.style === "#000" && o.w === w).lastIndexOf(true);
      const drawn = ops.slice(0, black);
      // The aircraft symbol's centre square (8 or 6 units) marks the sphere's centre as drawn.
      const centre = drawn.find((o) => o.op === "strokeRect" && Math.abs(o.w - o.h) < 1e-9 && o.w < 10 && o.w > 3);
      const att = ops.slice(black).find((o) => o.text === "ATT");
      near(att.x, centre.x + centre.w / 2 + 2 * (centre.w / (fam === "airbus" ? 6 : 8)), 1e-6, what + " ATT x");
      near(att.y, centre.y + centre.h / 2 - 10 * (centre.w / (fam === "airbus" ? 6 : 8)), 1e-6, what + " ATT y");
      const hdg = ops.slice(black).find((o) => o.text === "HDG");
      const readout = drawn.filter((o) => o.op === "text" && / MAG$/.test(o.text));
      if (fam === "b737") near(hdg.y, readout[0].y + (420 - (372 - 23)) * (centre.w / 8), 1e-6, what + " HDG flag below the heading readout");
    }
  }
  // Tall ND: the flag stands at the map's centre line, which moves down on a portrait canvas.
  const { set, canvases } = drawnSet("airbus", { irNav: false }, [400, 600]);
  set.draw(F.record({ family: "airbus" }));
  const nd = set.nd;
  const flagNd = canvases.nd.ctx.textAt("MAP NOT AVAIL");
  near(flagNd.x, nd.cx * nd.S, 1e-9, "ND flag x on the map centre");
  near(flagNd.y, (nd.cy - 10) * nd.S, 1e-9, "ND flag y 10 above the map centre");
});

// ---------------------------------------------------------------- display set

test("display set: without a systems object the state's snapshot drives the overlay and memo", () => {
  const { set, canvases } = drawnSet("airbus");
  set.systems = null;
  const rec = F.record({ family: "airbus" });
  rec.st.sys = {
    disp: { pfd: true, nd: true, upper: true, lower: false }, adr: true, irAtt: false, irNav: false, irAlignLeft: 12.5,
    memo: [{ t: "IR IN ALIGN", c: "amber" }],
  };
  set.draw(rec);
  assert.ok(canvases.pfd.ctx.textAt("ALIGN 13s"), "aligning read from the time left");
  assert.ok(canvases.nd.ctx.textAt("IR ALIGN 13s"));
  assert.equal(canvases.upper.ctx.textAt("IR IN ALIGN").fill, DU.COL.a);
  assert.equal(lastOps(canvases.lower, 1)[0].style, "#000");
});

test("display set: redraws every 1/18 s with a record, standby every third draw", () => {
  const { set, uploads } = drawnSet("airbus");
  const rec = F.record({ family: "airbus" });
  const st = rec.st;
  assert.equal(set.update(0.02, st, rec), false, "before the refresh time");
  assert.equal(set.update(0.02, st, null), false, "no record, no draw");
  assert.equal(set.update(0.02, st, rec), true);
  assert.ok(Math.abs(set.timer - (0.06 - 1 / 18)) < 1e-9, "the remainder past the refresh time is kept");
  for (let k = 0; k < 5; k++) set.draw(rec);
  assert.equal(set.stats.displayFrames, 6);
  assert.equal(uploads.filter((n) => n === "standby").length, 2, "draws 0 and 3 refresh the standby");
  assert.equal(uploads.filter((n) => n === "pfd").length, 6);
});

test("display set: a failing renderer leaves the others drawn and the overlay applied; warns once", () => {
  const { set, canvases } = drawnSet("airbus", { disp: { pfd: true, nd: true, upper: true, lower: false } });
  set.draw(F.record({ family: "airbus" }));
  set.up.render = () => {
    throw new Error("boom");
  };
  for (const c of Object.values(canvases)) c.ctx.reset();
  set.draw(F.record({ family: "airbus" }));
  set.draw(F.record({ family: "airbus" }));
  assert.ok(canvases.pfd.ctx.textAt("STD"), "PFD drawn after the upper display failed");
  assert.ok(canvases.nd.ctx.textAt("ARC") || canvases.nd.ctx.textAt("ROSE"), "ND drawn");
  const [last] = lastOps(canvases.lower, 1);
  assert.deepEqual([last.op, last.style], ["fillRect", "#000"], "unpowered lower display blacked in spite of the failure");
  const warns = page.logs.filter((l) => l.text.includes("3D 驾驶舱仪表渲染错误: boom"));
  assert.equal(warns.length, 1, "first failure logged once");
  assert.equal(set.stats.errors, 2);
});

test("display set: loss of power darkens every screen including the standby and draws nothing", () => {
  const { set, canvases } = drawnSet("airbus");
  const rec = F.record({ family: "airbus" });
  const off = Object.assign({}, rec.st, { electricalPower: false });
  for (const c of Object.values(canvases)) c.ctx.reset();
  set.update(0.1, off, rec);
  for (const [name, c] of Object.entries(canvases)) {
    assert.equal(c.ctx.ops.length, 1, name + " only darkened");
    assert.deepEqual([c.ctx.ops[0].style, c.ctx.ops[0].w, c.ctx.ops[0].h], ["#050607", c.width, c.height], name);
  }
  assert.equal(set.draw(rec), false, "no draw while dark");
  set.update(0.1, rec.st, rec);
  assert.ok(canvases.pfd.ctx.ops.length > 100, "drawn again once power returns");
});

test("display set: pilot settings reach the renderers; landing-system switch removes PFD ILS only", () => {
  const { set, canvases } = drawnSet("b737");
  set.sim = {
    pfdL: { baroStd: false, baroSetting: 1002, baroInHg: true, minsFt: 200, minsRadio: true },
    ndL: { mode: "ROSE", rangeNm: 20, terrainOn: false, weatherOn: false, trafficOn: false },
  };
  set.lsOn = false;
  set.draw(F.record({ family: "b737", state: "approach" }));
  assert.ok(canvases.pfd.ctx.textAt("29.59 IN"), "inches from the captain's settings");
  assert.ok(canvases.pfd.ctx.textAt("RADIO"), "radio minimums");
  assert.equal(canvases.pfd.ctx.textAt("IPDD/270°"), undefined, "no ILS on the PFD with LS off");
  assert.equal(set.nd.rangeNm, 20);
  assert.ok(canvases.nd.ctx.textAt("IPDD 110.30"), "ND keeps the ILS course");
  assert.equal(set.pfd.typeKey, "B737-800");
});
