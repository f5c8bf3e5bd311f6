"use strict";
// Panel layouts and switch bindings: the control grammar on every layout row, two-position logic,
// generic switch state, ECAM page buttons, radio panels, annunciator and fire tests, the 737 lamps.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadPage } = require("./helpers/load-fs");

const SCRIPTS = ["vendor/three.min.js", "js/utils.js", "js/config.js", "js/systems.js", "js/engine.js", "js/flightmodel.js",
  "js/overhead-layouts.js", "js/pedestal-layouts.js", "js/mcdu.js", "js/avionics.js", "js/du.js", "js/cockpit3d.js"];
const page = loadPage({ scripts: SCRIPTS });
const { FS } = page;
const THREE = page.window.THREE;
const C3 = FS.Cockpit3D;
const FAMILIES = ["a320", "a330", "a350", "c919", "b737", "b737max", "b777", "b787", "e190"];

function allRows() {
  const out = [];
  for (const fam of FAMILIES) {
    for (const p of FS.OVERHEAD_LAYOUTS[fam]) out.push([fam, "overhead", p]);
    for (const p of FS.PEDESTAL_LAYOUTS[fam].panels) out.push([fam, "pedestal", p]);
  }
  return out;
}

test("grammar: kinds, labels, extra text and options", () => {
  const cases = [
    ["knob|DOME|f=light-cabin", { kind: "knob", label: "DOME", extra: "", f: "light-cabin", f2: null, red: false }],
    ["pbg|MAN ON|FAULT/|red", { kind: "pbg", label: "MAN ON", extra: "FAULT/", f: null, f2: null, red: true }],
    ["tg|NAV & LOGO|1,OFF,2|f=light-nav|f2=light-logo", { kind: "tg", label: "NAV & LOGO", extra: "1,OFF,2", f: "light-nav", f2: "light-logo", red: false }],
    ["lamp|ON BAT||f=adirs-onbat", { kind: "lamp", label: "ON BAT", extra: "", f: "adirs-onbat", f2: null, red: false }],
    ["sp", { kind: "sp", label: "", extra: "", f: null, f2: null, red: false }],
    ["knob|", { kind: "knob", label: "", extra: "", f: null, f2: null, red: false }],
  ];
  for (const [control, want] of cases) assert.deepEqual({ ...C3.parseControl(control) }, want, control);
  assert.throws(() => C3.parseControl("switch|X"), /unknown control kind/);
});

test("every row of every layout parses; bound ids exist in the function table; panels fit their plates", () => {
  const cp = new C3(THREE, "A320neo", {});
  const bcp = new C3(THREE, "B737-800", {});
  const ids = new Set([...Object.keys(cp.fn), ...Object.keys(bcp.fn)]);
  for (const [fam, where, p] of allRows()) {
    assert.ok(typeof p.n === "string" && p.n, fam + " panel name");
    for (const k of ["x", "z", "w", "h"]) assert.ok(Number.isFinite(p[k]), `${fam} ${where} ${p.n}.${k}`);
    assert.ok(p.w * 1400 <= 1024 + 1e-6 || p.w <= 0.74, `${fam} ${p.n} plate width`);
    for (const row of p.rows) {
      for (const control of row) {
        const c = C3.parseControl(control);
        if (c.f) assert.ok(ids.has(c.f), `${fam} ${p.n}: unknown function ${c.f}`);
      }
    }
  }
  cp.dispose();
  bcp.dispose();
});

test("two-position cells read position names: OFF, CLOSE, CLOSED and SHUT mean off", () => {
  const cases = [
    // positions, onIndex, offIndex, isOn per position
    [["OFF", "ON"], 1, 0, [false, true]],
    [["OFF", "AUTO", "ON"], 1, 0, [false, true, true]],
    [["AUTO", "ON", "OFF"], 0, 2, [true, true, false]],
    [["CLOSED", "AUTO", "OPEN"], 1, 0, [false, true, true]],
    [["CLOSE", "AUTO", "OPEN"], 1, 0, [false, true, true]],
    [["SHUT", "AUTO", "OPEN"], 1, 0, [false, true, true]],
    [["OFF", "AUTO"], 1, 0, [false, true]],
    [["PULL ON", "AUTO"], 0, 1, [true, false]],
  ];
  for (const [pos, on, off, isOn] of cases) {
    const t = C3.twoPos(pos);
    assert.equal(t.onIndex, on, pos.join());
    assert.equal(t.offIndex, off, pos.join());
    assert.deepEqual(pos.map((_, i) => t.isOn(i)), isOn, pos.join());
  }
});

test("E190 wing anti-ice (AUTO, ON, OFF) works the right way round", () => {
  const fm = new FS.FlightModel("E190", { groundHeightFn: () => 0 });
  const cp = new C3(THREE, "E190", { sim: { fm } });
  const e = cp.ctlById["ai-wing"];
  assert.ok(e, "bound");
  fm.sys.set("wingAI", false);
  e.control.click(1); // OFF(2) → AUTO(0): on
  assert.equal(fm.sys.sw.wingAI, true);
  e.control.click(1); // AUTO → ON: still on
  assert.equal(fm.sys.sw.wingAI, true);
  e.control.click(1); // ON → OFF
  assert.equal(fm.sys.sw.wingAI, false);
  cp.dispose();
});

test("generic switches: distinct states per cell, ECAM pages, radio limits, annunciator and fire tests", () => {
  const cp = new C3(THREE, "A320neo", {});
  const ecam = cp._panels.find((r) => r.p.n === "ECAM");
  const clr = ecam.cells.filter((c) => c.control.label === "CLR");
  assert.equal(clr.length, 2);
  assert.notEqual(clr[0].key, clr[1].key, "row and column make the key");
  const all = ecam.cells.find((c) => c.control.label === "ALL");
  all.hit.userData.ctl.click(1);
  assert.equal(cp.sdPage, "ENG");
  all.hit.userData.ctl.click(1);
  assert.equal(cp.sdPage, "BLEED");
  clr[0].hit.userData.ctl.click(1);
  assert.equal(cp.sdPage, null);

  const rmp = cp._panels.find((r) => r.p.n === "RMP 1");
  const knob = rmp.cells.find((c) => c.control.kind === "knob" && !c.control.label).hit.userData.ctl;
  for (let i = 0; i < 30; i++) knob.click(1);
  assert.equal(cp.radios.VHF1.stby, 136.99);
  const hf = rmp.cells.find((c) => c.control.label === "HF1" && c.row > 0).hit.userData.ctl;
  hf.click(1);
  for (let i = 0; i < 30; i++) knob.click(-1);
  assert.equal(cp.radios.HF1.stby, 2);
  const xfr = rmp.cells.find((c) => c.control.label === "XFR").hit.userData.ctl;
  xfr.click(1);
  assert.deepEqual([cp.radios.HF1.act, cp.radios.HF1.stby], [2, 8.879]);

  const intLt = cp._panels.find((r) => r.p.n === "INT LT");
  const ann = intLt.cells.find((c) => c.control.label === "ANN LT");
  assert.equal(cp.gen[ann.key], 1, "starts at BRT");
  ann.hit.userData.ctl.click(-1);
  assert.equal(cp.annTest, true, "TEST lights everything");
  ann.hit.userData.ctl.click(1);
  assert.equal(cp.annTest, false, "BRT ends the test");
  const fire = cp._panels.find((r) => r.p.n === "FIRE");
  fire.cells.find((c) => c.control.label === "TEST").hit.userData.ctl.click(1);
  assert.equal(cp.fireTest, 2);
  cp.dispose();
});

test("B737 LOW PRESSURE, VALVE OPEN and PITOT lamps sit on the toggles carrying those functions", () => {
  const fm = new FS.FlightModel("B737-800", { groundHeightFn: () => 0 });
  const cp = new C3(THREE, "B737-800", { sim: { fm } });
  const cells = [];
  for (const r of cp._panels) for (const c of r.cells) if (c.lamp737) cells.push(c);
  const byFn = Object.fromEntries(cells.map((c) => [c.fn.id, c.lamp737.text]));
  assert.equal(byFn["fuel-l1"], "LOW PRESSURE");
  assert.equal(byFn["hyd-eng1"], "LOW PRESSURE");
  assert.equal(byFn["ai-wing"], "VALVE OPEN");
  assert.equal(byFn["probe-heat"], "PITOT");
  for (const c of cells) assert.ok(c.control.kind === "tg" || c.control.kind === "gtg", c.fn.id + " on a toggle");
  assert.ok(!cells.some((c) => /^light-|^eng-master/.test(c.fn.id)), "no lamps on other toggles");
  // a fuel pump switched off shows LOW PRESSURE only with DC power
  const pump = cells.find((c) => c.fn.id === "fuel-l1");
  fm.sys.setArr("pumps", 0, false);
  assert.equal(cp._lamp737Lit(pump), true);
  fm.sys.setColdDark();
  assert.equal(fm.sys.out.dc, false);
  assert.equal(cp._lamp737Lit(pump), false, "dark without DC");
  cp.dispose();
  const airbus = new C3(THREE, "A320neo", {});
  for (const r of airbus._panels) for (const c of r.cells) assert.ok(!c.lamp737, "no 737 lamps on an Airbus deck");
  airbus.dispose();
});

test("legend colours", () => {
  const cases = [
    ["FAULT", true, "X", false, "#ffb000"], ["ON", false, "PACK", false, "#38b6ff"], ["ON", false, "PACK", true, "#f2f2f2"],
    ["ON", false, "X FEED", false, "#f2f2f2"], ["AVAIL", true, "EXT", false, "#3dff6a"], ["AVAIL", true, "EXT", true, "#f2f2f2"],
    ["PRESS", true, "AFT L", true, "#ffb000"], ["PRESS", true, "RAM AIR", true, "#3dff6a"], ["EVAC", true, "CMD", false, "#ff3030"],
    ["OPEN", true, "X", false, "#3dff6a"], ["OPEN", false, "X", true, "#f2f2f2"], ["ALTN", true, "X", true, "#ffb000"],
  ];
  for (const [t, up, label, boeing, col] of cases) assert.equal(C3.legendColour(t, up, label, boeing), col, `${t} ${label} ${boeing}`);
});
