"use strict";
// FS.Displays as the simulator builds it: constructors on canvases, their members, the 2D engine
// and system display holders, the PFD settings objects, and the page's load order.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadPage } = require("./helpers/load-fs");
const { recordingCanvas } = require("../displays/recording-context");
const F = require("../displays/fixtures");

const page = loadPage({ scripts: ["js/utils.js", "js/config.js", "js/avionics.js", "js/du.js"] });
const FS = page.FS;
const D = FS.Displays;

test("load lines and page order: avionics.js before du.js, both before main.js", () => {
  const html = require("node:fs").readFileSync(require("node:path").join(__dirname, "../../web/index.html"), "utf8");
  const order = Array.from(html.matchAll(/<script\b[^>]*\bsrc="([^"]+)"/g), (m) => m[1]);
  const i = (s) => order.indexOf(s);
  assert.ok(i("js/avionics.js") > i("js/autopilot.js") && i("js/avionics.js") < i("js/du.js") && i("js/du.js") < i("js/main.js"), order.join(" "));
  for (const file of ["avionics.js", "du.js"]) {
    assert.equal(page.logs.filter((l) => l.text.startsWith("[INFO] " + file + " 已加载 — ")).length, 1, file);
  }
});

test("constructors take (canvas, options) and keep canvas, ctx, W, H, S", () => {
  const cases = [
    [D.PFD, [420, 420], { side: "R" }, { side: "R", baroStd: true, baroSetting: 1013.25 }],
    [D.PFD, [420, 420], {}, { side: "L" }],
    [D.ND, [840, 840], {}, { mode: "ROSE", rangeNm: 40, terrainOn: false, weatherOn: true, trafficOn: true }],
    [D.ECAM, [420, 280], {}, { role: "upper" }],
    [D.HUD, [1600, 900], {}, { visible: true }],
  ];
  for (const [Ctor, [w, h], opts, members] of cases) {
    const c = recordingCanvas(w, h);
    const d = new Ctor(c, opts);
    assert.equal(d.canvas, c);
    assert.equal(d.ctx, c.ctx);
    assert.deepEqual([d.W, d.H, d.S], [w, h, w / 480], Ctor.name);
    for (const [k, v] of Object.entries(members)) assert.equal(d[k], v, `${Ctor.name}.${k}`);
    d.setSize(w / 2, h / 2);
    assert.deepEqual([c.width, c.height, d.W, d.H, d.S], [w / 2, h / 2, w / 2, h / 2, w / 960]);
  }
  assert.equal(new D.ECAM(recordingCanvas(420, 280, "ecam-lower"), {}).role, "lower", "role from the canvas id");
  assert.equal(new D.ECAM(recordingCanvas(420, 280, "x"), { role: "lower" }).role, "lower");
  assert.equal(D.COL, FS.DISPLAY_COLORS);
});

test("2D holders draw through the display-unit renderers with the settings they carry", () => {
  const pfd = new D.PFD(recordingCanvas(420, 420), { side: "L" });
  pfd.baroStd = false;
  pfd.baroSetting = 1009;
  pfd.render(F.record({ family: "b737" }));
  assert.ok(pfd.ctx.textAt("1009 HPA"), "PFD settings drawn, family from the type key");
  const up = new D.ECAM(recordingCanvas(420, 280, "ecam-upper"), {});
  up.render(F.record({ family: "airbus" }), F.systems());
  assert.ok(up.ctx.textAt("FOB :"));
  const low = new D.ECAM(recordingCanvas(420, 280, "ecam-lower"), {});
  low.page = "HYD";
  low.render(F.record({ family: "airbus" }), F.systems());
  assert.ok(low.ctx.textAt("GREEN"));
  low.ctx.reset();
  low.render(F.record({ family: "airbus" }), F.systems(), "ELEC");
  assert.ok(low.ctx.textAt("BAT 1"), "a page given to render wins over the held one");
  // A holder without a canvas does nothing and does not throw.
  new D.ECAM(null, {}).render(F.record({}), null);
  new D.PFD(null, {}).render(F.record({}));
});

test("renderers survive an empty record and a missing systems object", () => {
  const c = recordingCanvas(480, 480);
  for (const fam of ["airbus", "b737", "e190", undefined]) {
    new FS.DU.PFD().render(c, {}, fam);
    new FS.DU.PFD().render(c, null, fam);
    new FS.DU.UP().render(c, { st: {} }, fam, null);
    new FS.DU.SD().render(c, { st: {} }, fam, undefined, null);
    FS.DU.standby(c, null, fam, null);
  }
  new D.ND(c, {}).render({});
  new D.ND(c, {}).render(null);
  new D.HUD(c, {}).render({});
  assert.ok(c.ctx.ops.length > 1000);
  assert.ok(c.ctx.texts().every((t) => !/NaN|undefined/.test(t.text)), "no NaN or undefined on any display");
});
