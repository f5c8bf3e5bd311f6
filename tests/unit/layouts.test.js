"use strict";
// Panel layouts and switch bindings: the control grammar on every layout row, two-position logic,
// generic switch state, ECAM page buttons, radio panels, annunciator and fire tests, the 737 lamps.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadDeckPage } = require("./helpers/deck-page");

const { FS, THREE, C3 } = loadDeckPage();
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

// ---------------------------------------------------------------- layouts of every family against the deck they sit in
const TYPE_OF = { a320: "A320neo", a330: "A330-300", a350: "A350-900", c919: "C919", b737: "B737-800", b737max: "B737-MAX8", b777: "B777-300ER", b787: "B787-9", e190: "E190" };
const decks = {};
function deckOf(fam) {
  if (!decks[fam]) decks[fam] = new C3(THREE, TYPE_OF[fam], {});
  return decks[fam];
}
test.after(() => {
  for (const d of Object.values(decks)) d.dispose();
});

const PANEL_NAMES = {
  a330: {
    overhead: ["ADIRS", "FLT CTL", "EVAC", "EMER ELEC PWR", "GPWS", "RCDR", "OXYGEN", "CALLS", "WIPER", "FIRE", "HYD", "FUEL", "ELEC", "AIR COND", "ANTI ICE", "CABIN PRESS", "EXT LT", "APU", "SIGNS", "FLT CTL", "CARGO SMOKE", "CARGO AIR COND", "VENTILATION", "ENG", "INT LT", "WIPER"],
    pedestal: ["SWITCHING", "ECAM", "RMP 1", "RMP 2", "ACP 1", "ACP 2", "ENG", "FLOOD LT", "WX RADAR", "PRINT / DFDR", "ATC / TCAS", "MCDU 3", "RMP 3", "ACP 3", "PARK BRK", "RUD TRIM", "COCKPIT DOOR", "PRINTER"],
  },
  a350: {
    overhead: ["ADIRS", "FLT CTL", "EVAC", "EMER ELEC", "SURV", "RCDR", "OXYGEN", "CALLS", "WIPER", "FIRE", "HYD", "FUEL", "ELEC", "AIR", "ANTI ICE", "CABIN PRESS", "EXT LT", "APU", "SIGNS", "FLT CTL", "CARGO SMOKE", "CARGO AIR", "VENT", "ENG", "INT LT", "WIPER"],
    pedestal: ["ECP", "RMP 1", "RMP 2", "ACP 1", "ACP 2", "ENG", "SURV", "LIGHTING", "PRINTER", "COCKPIT DOOR", "RMP 3", "CKPT CAMERA", "PARK BRK", "RUD TRIM"],
  },
  c919: {
    overhead: ["IRS", "FLT CTRL", "EMER", "TAWS", "RCDR", "OXYGEN", "CALLS", "WIPER", "FIRE", "HYD", "FUEL", "ELEC", "AIR", "ICE PROT", "PRESS", "EXT LT", "APU", "SIGNS", "FLT CTRL", "CARGO FIRE", "VENT", "ENG", "INT LT", "WIPER"],
    pedestal: ["DISPLAY CTL", "CCD 1", "CCD 2", "ACP 1", "ACP 2", "ENG", "RADIO", "XPDR / TCAS / WXR", "DOOR", "LIGHTING", "PRINTER", "PARK BRK", "TRIM"],
  },
  b737: {
    overhead: ["IRS", "PSEU / LIGHTS / ENGINE", "FLIGHT CONTROL", "NAV / DISPLAYS", "FUEL", "ELECTRICAL", "EQUIP COOLING / EMER LT", "SIGNS", "CALL / WIPER", "HYDRAULIC PUMPS", "WINDOW HEAT / PROBE", "ANTI-ICE", "AIR COND", "BLEED AIR", "PRESSURIZATION", "LANDING / APU / START", "EXT LIGHTS"],
    pedestal: ["PARKING BRAKE", "FUEL CONTROL", "STAB TRIM", "VHF COMM 1", "VHF COMM 2", "VHF NAV 1", "VHF NAV 2", "AUDIO CONTROL 1", "ENGINE & APU FIRE", "ADF", "ATC / TCAS", "WEATHER RADAR", "CARGO FIRE", "RUDDER / AILERON TRIM"],
  },
  b777: {
    overhead: ["ADIRU / FLT CTL", "ELECTRICAL", "EQUIP COOLING / WINDOW HEAT", "HYDRAULIC", "ANTI-ICE", "APU / CARGO FIRE", "ENGINE START / FUEL", "AIR COND", "BLEED", "PRESS", "SIGNS / CALLS", "EXTERIOR LIGHTS"],
    pedestal: ["PARKING BRAKE", "FUEL CONTROL", "STAB", "CCD L", "CCD R", "CDU C", "RADIO TUNING L", "RADIO TUNING R", "ENGINE / APU FIRE", "AUDIO CONTROL L", "AUDIO CONTROL R", "WXR", "TRANSPONDER", "TRIM / DOOR", "EVAC / OBS AUDIO"],
  },
  b787: {
    overhead: ["ADIRU / FLT CTL / BACKUP", "ELECTRICAL", "WINDOW HEAT / EQUIP COOLING", "HYDRAULIC", "ANTI-ICE / PROBE", "APU / CARGO FIRE", "ENGINE / FUEL", "AIR COND", "BLEED / PRESS", "SIGNS / CALLS", "EXTERIOR LIGHTS / WIPERS"],
    pedestal: ["PARKING BRAKE", "FUEL CONTROL", "STAB / ALTN PITCH", "CCD L", "CCD R", "TCP C", "TCP L", "TCP R", "ENGINE / APU FIRE", "AUDIO CONTROL L", "AUDIO CONTROL R", "XPDR / WXR", "TRIM", "FLT DECK DOOR / EVAC"],
  },
  e190: {
    overhead: ["IRS / ADS", "ELECTRICAL", "FUEL", "HYDRAULIC", "ICE PROTECTION", "APU / ENGINE", "PNEUMATIC / PACKS", "AIR COND / PRESS", "SIGNS / OXYGEN", "LIGHTS", "WIPERS"],
    pedestal: ["EMER / PARKING BRAKE", "ENG RUN (SIM)", "TRIM", "CCD 1", "CCD 2", "TRIM", "XPDR / TCAS / WXR", "SPEED BRAKE / FLAP NOTE", "EMERGENCY / DOOR", "LIGHTS"],
  },
};
PANEL_NAMES.b737max = PANEL_NAMES.b737;

test("every family has its overhead and pedestal panels, in order", () => {
  for (const [fam, want] of Object.entries(PANEL_NAMES)) {
    assert.deepEqual(Array.from(FS.OVERHEAD_LAYOUTS[fam], (p) => p.n), want.overhead, fam + " overhead");
    assert.deepEqual(Array.from(FS.PEDESTAL_LAYOUTS[fam].panels, (p) => p.n), want.pedestal, fam + " pedestal");
  }
});

test("pedestal proportions per family", () => {
  const cases = [
    ["a320", { pw: 0.26, mcdu: { x: 0.168, w: 0.15 }, trimX: 0.116, levX: 0.13, levZ: 0.07 }],
    ["a330", { pw: 0.27, mcdu: { x: 0.175, w: 0.15 }, trimX: 0.116, levX: 0.13, levZ: 0.07 }],
    ["a350", { pw: 0.29, trimX: 0.116, levX: 0.13, levZ: 0.075 }],
    ["c919", { pw: 0.27, mcdu: { x: 0.175, w: 0.15 }, trimX: 0.116, levX: 0.13, levZ: 0.07 }],
    ["b737", { pw: 0.25, mcdu: { x: 0.1, w: 0.15 } }],
    ["b777", { pw: 0.29, mcdu: { x: 0.16, w: 0.15 } }],
    ["b787", { pw: 0.3 }],
    ["e190", { pw: 0.24, mcdu: { x: 0.11, w: 0.15 } }],
  ];
  for (const [fam, want] of cases) {
    const { panels, ...head } = JSON.parse(JSON.stringify(FS.PEDESTAL_LAYOUTS[fam]));
    assert.ok(Array.isArray(panels) && panels.length, fam);
    assert.deepEqual(head, want, fam);
  }
  assert.equal(FS.PEDESTAL_LAYOUTS.b737max, FS.PEDESTAL_LAYOUTS.b737);
  assert.equal(FS.OVERHEAD_LAYOUTS.b737max, FS.OVERHEAD_LAYOUTS.b737);
});

// function → the bound cell per family (kind|label|extra), null where the family has none
const BOUND_FAMS = ["a320", "a330", "a350", "c919", "b737", "b777", "b787", "e190"];
const BOUND = {
  "adirs-onbat": ["lamp|ON BAT|", "lamp|ON BAT|", "lamp|ON BAT|", "lamp|ON BAT|", "lamp|ON DC|", null, null, "lamp|ON BAT|"],
  "adirs-ir1": ["rot|IR 1|OFF,NAV,ATT", "rot|IR 1|OFF,NAV,ATT", "rot|ADIRU 1|OFF,NAV,ATT", "rot|IRS 1|OFF,NAV,ATT", "rot|IRS L|OFF,ALIGN,NAV,ATT", null, null, "rot|IRS 1|OFF,NAV,ATT"],
  "adirs-ir3": ["rot|IR 3|OFF,NAV,ATT", "rot|IR 3|OFF,NAV,ATT", "rot|ADIRU 3|OFF,NAV,ATT", "rot|IRS 3|OFF,NAV,ATT", null, null, null, null],
  "adirs-ir2": ["rot|IR 2|OFF,NAV,ATT", "rot|IR 2|OFF,NAV,ATT", "rot|ADIRU 2|OFF,NAV,ATT", "rot|IRS 2|OFF,NAV,ATT", "rot|IRS R|OFF,ALIGN,NAV,ATT", null, null, "rot|IRS 2|OFF,NAV,ATT"],
  "hyd-eng1": ["pb|ENG 1 PUMP|FAULT/OFF", "pb|ENG 1 G PUMP|FAULT/OFF", "pb|ENG 1 PUMP A|FAULT/OFF", "pb|EDP 1|FAULT/OFF", "tg|ENG 1|ON,OFF", "pb|PRIMARY ENG L|FAULT/OFF", "pb|PRIMARY L ENG|FAULT/OFF", "pb|ENG PUMP 1 SHUTOFF|/CLOSED"],
  "hyd-elec": ["pb|ELEC PUMP|FAULT/OFF", "pb|G ELEC PUMP|FAULT/ON", "pb|G ELEC PUMP|FAULT/ON", "pb|EMP 1|FAULT/ON", "tg|ELEC 1|ON,OFF", "pb|PRIMARY C1 ELEC|FAULT/OFF", "pb|C1 ELEC|FAULT/OFF", "rot|ELEC PUMP 1|OFF,AUTO,ON"],
  "hyd-ptu": ["pb|PTU|FAULT/OFF", "pb|BLUE PTU|FAULT/OFF", "pb|Y ELEC PUMP|FAULT/ON", "pb|EMP 3A|FAULT/ON", "tg|ELEC 2|ON,OFF", "pb|PRIMARY C2 ELEC|FAULT/OFF", "pb|C2 ELEC|FAULT/OFF", "rot|ELEC PUMP 3A|OFF,AUTO,ON"],
  "hyd-eng2": ["pb|ENG 2 PUMP|FAULT/OFF", "pb|ENG 2 G PUMP|FAULT/OFF", "pb|ENG 2 PUMP A|FAULT/OFF", "pb|EDP 2|FAULT/OFF", "tg|ENG 2|ON,OFF", "pb|PRIMARY ENG R|FAULT/OFF", "pb|PRIMARY R ENG|FAULT/OFF", "pb|ENG PUMP 2 SHUTOFF|/CLOSED"],
  "fuel-l1": ["pb|L TK PUMP 1|FAULT/OFF", "pb|L1|FAULT/OFF", "pb|L MAIN|FAULT/OFF", "pb|L PUMP 1|FAULT/OFF", "tg|AFT 1|ON,OFF", "pb|AFT L|PRESS/", "pb|L AFT PUMP|LOW/OFF", "pb|AC PUMP 1|FAULT/OFF"],
  "fuel-l2": ["pb|L TK PUMP 2|FAULT/OFF", "pb|L2|FAULT/OFF", "pb|L STBY|FAULT/OFF", "pb|L PUMP 2|FAULT/OFF", "tg|FWD 1|ON,OFF", "pb|FWD L|PRESS/", "pb|L FWD PUMP|LOW/OFF", "pb|L AUX|/ON"],
  "fuel-c1": ["pb|CTR TK 1|FAULT/OFF", "pb|CTR TK L|FAULT/OFF", "pb|CTR TK L|FAULT/OFF", "pb|CTR XFR L|FAULT/OFF", "tg|CTR L|ON,OFF", "pb|CTR L|PRESS/", "pb|CTR L|LOW/OFF", "pb|DC PUMP|FAULT/ON"],
  "fuel-c2": ["pb|CTR TK 2|FAULT/OFF", "pb|CTR TK R|FAULT/OFF", "pb|CTR TK R|FAULT/OFF", "pb|CTR XFR R|FAULT/OFF", "tg|CTR R|ON,OFF", "pb|CTR R|PRESS/", "pb|CTR R|LOW/OFF", "pb|CTR|/ON"],
  "fuel-r1": ["pb|R TK PUMP 1|FAULT/OFF", "pb|R1|FAULT/OFF", "pb|R MAIN|FAULT/OFF", "pb|R PUMP 1|FAULT/OFF", "tg|AFT 2|ON,OFF", "pb|AFT R|PRESS/", "pb|R AFT PUMP|LOW/OFF", "pb|AC PUMP 2|FAULT/OFF"],
  "fuel-r2": ["pb|R TK PUMP 2|FAULT/OFF", "pb|R2|FAULT/OFF", "pb|R STBY|FAULT/OFF", "pb|R PUMP 2|FAULT/OFF", "tg|FWD 2|ON,OFF", "pb|FWD R|PRESS/", "pb|R FWD PUMP|LOW/OFF", "pb|R AUX|/ON"],
  "elec-bat1": ["pb|BAT 1|FAULT/OFF", "pb|BAT 1|FAULT/OFF", "pb|BAT 1|FAULT/OFF", "pb|BAT 1|FAULT/OFF", "gtg|BAT|ON,OFF", null, null, "rot|BATT 1|OFF,AUTO"],
  "elec-bat2": ["pb|BAT 2|FAULT/OFF", "pb|BAT 2|FAULT/OFF", "pb|BAT 2|FAULT/OFF", "pb|BAT 2|FAULT/OFF", "gtg|STANDBY POWER|BAT,OFF,AUTO", null, null, "rot|BATT 2|OFF,AUTO"],
  "elec-ext": ["pb|EXT PWR|AVAIL/ON", "pb|EXT A|AVAIL/ON", "pb|EXT 1|AVAIL/ON", "pb|EXT PWR|AVAIL/ON", "tg|GRD POWER|ON,OFF", "pb|EXT PWR PRIM|AVAIL/ON", "pb|FWD EXT PWR|AVAIL/ON", "pb|GPU|AVAIL/IN USE"],
  "pack1": ["pb|PACK 1|FAULT/OFF", "pb|PACK 1|FAULT/OFF", "pb|PACK 1|FAULT/OFF", "pb|PACK 1|FAULT/OFF", "rot|L PACK|OFF,AUTO,HIGH", "pb|L PACK|FAULT/OFF", "pb|L PACK|FAULT/OFF", "pb|PACK 1|FAULT/OFF"],
  "bleed-eng1": ["pb|ENG 1 BLEED|FAULT/OFF", "pb|ENG 1 BLEED|FAULT/OFF", "pb|ENG 1 BLEED|FAULT/OFF", "pb|BLEED 1|FAULT/OFF", "tg|ENG 1 BLEED|ON,OFF", "pb|L ENG BLEED|FAULT/OFF", "pb|L ENG BLEED|FAULT/OFF", "pb|BLEED 1|FAULT/OFF"],
  "apu-bleed": ["pb|APU BLEED|FAULT/ON", "pb|APU BLEED|FAULT/ON", "pb|APU BLEED|FAULT/ON", "pb|APU BLEED|FAULT/ON", "tg|APU BLEED|ON,OFF", "pb|APU BLEED|FAULT/OFF", "pb|APU BLEED|FAULT/OFF", "pb|APU BLEED|FAULT/OFF"],
  "xbleed": ["rot|X BLEED|SHUT,AUTO,OPEN", "rot|X BLEED|SHUT,AUTO,OPEN", "pb|X BLEED|/OPEN", "rot|X BLEED|CLOSE,AUTO,OPEN", "rot|ISOLATION VALVE|CLOSE,AUTO,OPEN", "pb|L ISLN|VALVE/", "pb|ISLN|VALVE/", "rot|XBLEED|CLOSED,AUTO,OPEN"],
  "bleed-eng2": ["pb|ENG 2 BLEED|FAULT/OFF", "pb|ENG 2 BLEED|FAULT/OFF", "pb|ENG 2 BLEED|FAULT/OFF", "pb|BLEED 2|FAULT/OFF", "tg|ENG 2 BLEED|ON,OFF", "pb|R ENG BLEED|FAULT/OFF", "pb|R ENG BLEED|FAULT/OFF", "pb|BLEED 2|FAULT/OFF"],
  "pack2": ["pb|PACK 2|FAULT/OFF", "pb|PACK 2|FAULT/OFF", "pb|PACK 2|FAULT/OFF", "pb|PACK 2|FAULT/OFF", "rot|R PACK|OFF,AUTO,HIGH", "pb|R PACK|FAULT/OFF", "pb|R PACK|FAULT/OFF", "pb|PACK 2|FAULT/OFF"],
  "ai-wing": ["pb|WING|FAULT/ON", "pb|WING|FAULT/ON", "pb|WING|FAULT/ON", "pb|WING|FAULT/ON", "tg|WING|ON,OFF", "rot|WING|OFF,AUTO,ON", "pb|WING|/ON", "rot|MODE|AUTO,ON,OFF"],
  "ai-eng1": ["pb|ENG 1|FAULT/ON", "pb|ENG 1|FAULT/ON", "pb|ENG 1|FAULT/ON", "pb|ENG 1|FAULT/ON", "tg|ENG 1|ON,OFF", "rot|ENG L|OFF,AUTO,ON", "pb|ENG L|/ON", "pb|ENG 1|/ON"],
  "ai-eng2": ["pb|ENG 2|FAULT/ON", "pb|ENG 2|FAULT/ON", "pb|ENG 2|FAULT/ON", "pb|ENG 2|FAULT/ON", "tg|ENG 2|ON,OFF", "rot|ENG R|OFF,AUTO,ON", "pb|ENG R|/ON", "pb|ENG 2|/ON"],
  "probe-heat": ["pb|PROBE/WINDOW HEAT|/ON", "pb|PROBE/WINDOW HEAT|/ON", "pb|PROBE & WINDOW HEAT|/ON", "pb|PROBE HEAT|/ON", "tg|PROBE HEAT A|ON,OFF", "pb|PROBE HEAT|/OFF", "pb|PROBE HEAT|/OFF", "pb|WINDSHIELD 1|/OFF"],
  "light-strobe": ["tg|STROBE|ON,AUTO,OFF", "tg|STROBE|ON,AUTO,OFF", "tg|STROBE|ON,AUTO,OFF", "tg|STROBE|ON,OFF", "tg|STROBE|ON,OFF", "tg|STROBE|ON,OFF", "tg|STROBE|ON,OFF", "rot|STROBE|OFF,ON"],
  "light-beacon": ["tg|BEACON|ON,OFF", "tg|BEACON|ON,OFF", "tg|BEACON|ON,OFF", "tg|BEACON|ON,OFF", "tg|ANTI COLLISION|ON,OFF", "tg|BEACON|ON,OFF", "tg|BEACON|ON,OFF", "rot|RED BCN|OFF,ON"],
  "light-wing": ["tg|WING|ON,OFF", "tg|WING|ON,OFF", "tg|WING|ON,OFF", "tg|WING|ON,OFF", "tg|WING|ON,OFF", "tg|WING|ON,OFF", "tg|WING|ON,OFF", "rot|WING|OFF,ON"],
  "light-nav": ["tg|NAV & LOGO|1,OFF,2", "tg|NAV & LOGO|1,OFF,2", "tg|NAV & LOGO|ON,OFF", "tg|NAV|ON,OFF", "tg|POSITION|STEADY,OFF,STROBE&STEADY", "tg|NAV|ON,OFF", "tg|NAV|ON,OFF", "rot|NAV|OFF,ON"],
  "light-rwyTurnoff": ["tg|RWY TURN OFF|ON,OFF", "tg|RWY TURN OFF|ON,OFF", "tg|RWY TURN OFF|ON,OFF", "tg|RWY TURNOFF|ON,OFF", "tg|RWY TURNOFF|ON,OFF", "tg|RWY TURNOFF L|ON,OFF", "tg|RWY TURNOFF|ON,OFF", "rot|INSP|OFF,ON"],
  "light-landing": ["tg|LAND L|ON,OFF,RETR", "tg|LAND L|ON,OFF,RETR", "tg|LAND|ON,OFF", "tg|LDG|ON,OFF", "tg|LANDING L|ON,OFF", "tg|LANDING L|ON,OFF", "tg|LANDING L|ON,OFF", "rot|LANDING|OFF,ON"],
  "light-taxi": ["tg|NOSE|T.O,TAXI,OFF", "tg|NOSE|T.O,TAXI,OFF", "tg|TAXI|T.O,TAXI,OFF", "tg|TAXI|ON,OFF", "tg|TAXI|ON,OFF", "tg|TAXI|ON,OFF", "tg|TAXI|ON,OFF", "rot|TAXI|OFF,ON"],
  "apu": ["pb|MASTER SW|FAULT/ON", "pb|MASTER SW|FAULT/ON", "pb|MASTER SW|FAULT/ON", "pb|MASTER|FAULT/ON", null, null, null, null],
  "apu-start": ["pb|START|AVAIL/ON", "pb|START|AVAIL/ON", "pb|START|AVAIL/ON", "pb|START|AVAIL/ON", null, null, null, null],
  "sign-seatbelts": ["tg|SEAT BELTS|ON,OFF", "tg|SEAT BELTS|ON,OFF", "tg|SEAT BELTS|ON,AUTO,OFF", "tg|BELTS|ON,AUTO,OFF", "tg|FASTEN BELTS|ON,AUTO,OFF", "tg|SEAT BELTS|ON,AUTO,OFF", "tg|SEAT BELTS|ON,AUTO,OFF", "rot|BELTS|OFF,AUTO,ON"],
  "light-cabin": ["tg|DOME|BRT,DIM,OFF", "tg|DOME|BRT,DIM,OFF", "tg|DOME|BRT,DIM,OFF", "tg|DOME|BRT,DIM,OFF", "tg|CABIN|ON,OFF", "tg|DOME|ON,OFF", "tg|DOME|ON,OFF", "knob|DOME|"],
  "light-logo": [null, null, null, "tg|LOGO|ON,OFF", "tg|LOGO|ON,OFF", "tg|LOGO|ON,OFF", "tg|LOGO|ON,OFF", "rot|LOGO|OFF,ON"],
  "apu-rot": [null, null, null, null, "rot|APU|OFF,ON,START", "rot|APU|OFF,ON,START", "rot|APU|OFF,ON,START", "rot|APU|OFF,ON,START"],
  "eng-start-sel-1": [null, null, null, null, "rot|ENGINE 1|GRD,OFF,CONT,FLT", "rot|START L|START,NORM", "rot|START L|START,NORM", "rot|ENG 1|STOP,RUN,START"],
  "eng-start-sel-2": [null, null, null, null, "rot|ENGINE 2|GRD,OFF,CONT,FLT", "rot|START R|START,NORM", "rot|START R|START,NORM", "rot|ENG 2|STOP,RUN,START"],
  "adirs-pb": [null, null, null, null, null, "pb|ADIRU|ON BAT/OFF", "pb|ADIRU|ON BAT/OFF", null],
  "elec-bat": [null, null, null, null, null, "pb|BATTERY|/OFF", "pb|BATTERY|/OFF", null],
  "eng-master-1": ["tg|ENG 1|ON,OFF", "tg|ENG 1|ON,OFF", "tg|ENG 1|ON,OFF", "tg|ENG 1|ON,OFF", "tg|ENG 1|RUN,CUTOFF", "tg|L|RUN,CUTOFF", "tg|L|RUN,CUTOFF", "tg|ENG 1|RUN,STOP"],
  "eng-mode": ["rot|MODE|CRANK,NORM,IGN START", "rot|MODE|CRANK,NORM,IGN START", "rot|MODE|CRANK,NORM,IGN START", "rot|MODE|CRANK,NORM,IGN START", null, null, null, null],
  "eng-master-2": ["tg|ENG 2|ON,OFF", "tg|ENG 2|ON,OFF", "tg|ENG 2|ON,OFF", "tg|ENG 2|ON,OFF", "tg|ENG 2|RUN,CUTOFF", "tg|R|RUN,CUTOFF", "tg|R|RUN,CUTOFF", "tg|ENG 2|RUN,STOP"],
  "wxr": ["tg|SYS|1,OFF,2", "tg|SYS|1,OFF,2", "pb|WXR|/OFF", "pb|WXR|/ON", null, null, "pb|WXR|/ON", "pb|WXR|/ON"],
  "xpdr": ["rot|XPDR|STBY,AUTO,ON", "rot|XPDR|STBY,AUTO,ON", "rot|XPDR|STBY,AUTO,ON", "rot|XPDR|STBY,AUTO,ON", "rot|XPDR|STBY,AUTO,ON", "rot|XPDR|STBY,AUTO,ON", "rot|XPDR|STBY,AUTO,ON", "rot|XPDR|STBY,AUTO,ON"],
  "tcas": ["rot|TCAS|STBY,TA,TA/RA", "rot|TCAS|STBY,TA,TA/RA", "rot|TCAS|STBY,TA,TA/RA", "rot|TCAS|STBY,TA,TA/RA", "rot|MODE|STBY,ALT OFF,XPNDR,TA,TA/RA", "rot|MODE|STBY,TA,TA/RA", "rot|TCAS|STBY,TA,TA/RA", "rot|TCAS|STBY,TA,TA/RA"],
  "park-brake": ["rot|PARK BRK|OFF,ON", "rot|PARK BRK|OFF,ON", "rot|PARK BRK|OFF,ON", "rot|PARK BRK|OFF,ON", "rot|PARKING BRAKE|OFF,SET", "rot|PARK BRAKE|OFF,SET", "rot|PARK BRAKE|OFF,SET", "rot|PARK BRAKE|OFF,ON"],
};

function cellsOf(fam) {
  const out = [];
  const ped = FS.PEDESTAL_LAYOUTS[fam];
  for (const [where, panels] of [["overhead", FS.OVERHEAD_LAYOUTS[fam]], ["pedestal", ped.panels]]) {
    for (const p of panels) {
      p.rows.forEach((row, i) => row.forEach((ctl, j) => out.push({ where, p, i, j, ctl, c: C3.parseControl(ctl) })));
    }
  }
  return out;
}

test("bound controls: each function sits on one cell of the given kind, label and positions, or on none", () => {
  for (const fam of [...BOUND_FAMS, "b737max"]) {
    const col = BOUND_FAMS.indexOf(fam === "b737max" ? "b737" : fam);
    const cells = cellsOf(fam);
    for (const [id, per] of Object.entries(BOUND)) {
      const on = cells.filter((x) => x.c.f === id).map((x) => [x.c.kind, x.c.label, x.c.extra].join("|"));
      assert.deepEqual(on, per[col] ? [per[col]] : [], `${fam} ${id}`);
    }
    const unknown = cells.filter((x) => x.c.f && !Object.prototype.hasOwnProperty.call(BOUND, x.c.f));
    assert.deepEqual(unknown.map((x) => x.ctl), [], fam + " bound to an unlisted function");
  }
});

// Half-width and half-height of a cell's part on the plate, from the cell grid (cw × rh), with the smallest
// size at which the part still reads as that part.
function partOf(c, cw, rh) {
  switch (c.kind) {
    case "pb":
    case "pbg": {
      const w = Math.min(0.022, 0.8 * cw);
      const h = Math.min(0.019, 0.55 * rh);
      const g = c.kind === "pbg" ? 0.002 : 0;
      return { hw: w / 2 + g, hh: h / 2 + g, ok: w >= 0.014 && h >= 0.013, size: [w, h] };
    }
    case "rot":
    case "knob": {
      const r = Math.min(c.kind === "knob" ? 0.009 : 0.008, 0.3 * cw, 0.22 * rh);
      return { hw: 1.25 * r, hh: 1.25 * r, ok: r >= 0.0055, size: [r] };
    }
    case "tg":
      return { hw: 0.006, hh: 0.008, ok: true };
    case "gtg":
      return { hw: 0.008, hh: 0.01, ok: true };
    case "lamp":
      return { hw: 0.011, hh: 0.005, ok: true };
    case "fire":
      return { hw: 0.025, hh: 0.013, ok: true };
    case "disp":
      return { hw: 0.018, hh: 0.007, ok: true };
    case "kp": {
      const m = /(\d+)x(\d+)/.exec(c.extra || "4x2") || [0, 4, 2];
      const kw = Math.min(0.012, (0.9 * cw) / +m[1]);
      const kh = Math.min(0.01, (0.8 * rh) / +m[2]);
      return { hw: ((+m[1] - 1) * 1.15 * kw + kw) / 2, hh: ((+m[2] - 1) * 1.2 * kh + kh) / 2, ok: kw >= 0.007 && kh >= 0.006, size: [kw, kh] };
    }
    default:
      return { hw: 0, hh: 0, ok: true };
  }
}

test("every cell's part is big enough and clear of its neighbours, the plate's edges and its name", () => {
  const bad = [];
  for (const [fam, where, p] of allRows()) {
    const r = p.rows.length;
    const top = p.h / 2 - 0.014;
    const rh = (p.h - 0.018) / r;
    const grid = p.rows.map((row, i) => {
      const cw = p.w / row.length;
      return row.map((ctl, j) => ({ ctl, x: -p.w / 2 + (j + 0.5) * cw, y: top - (i + 0.5) * rh + 0.002, cw, ...partOf(C3.parseControl(ctl), cw, rh) }));
    });
    const at = `${fam} ${where} "${p.n}"`;
    grid.forEach((row, i) => {
      row.forEach((a, j) => {
        if (!a.ok) bad.push(`${at}: ${a.ctl} too small (${a.size.map((v) => v.toFixed(4))})`);
        if (a.x - a.hw < -p.w / 2 - 0.002 || a.x + a.hw > p.w / 2 + 0.002) bad.push(`${at}: ${a.ctl} leaves the plate`);
        if (i === 0 && a.y + a.hh > p.h / 2 - 0.0101) bad.push(`${at}: ${a.ctl} runs into the panel name`);
        if (i === r - 1 && a.y - a.hh < -p.h / 2 + 0.002) bad.push(`${at}: ${a.ctl} crosses the plate's bottom`);
        const b = row[j + 1];
        if (b && a.hw + b.hw > a.cw - 1e-9) bad.push(`${at}: ${a.ctl} and ${b.ctl} overlap`);
        for (const d of grid[i + 1] || []) {
          const side = Math.abs(a.x - d.x) < a.hw + d.hw;
          if (side && a.hh + d.hh > rh - 1e-9) bad.push(`${at}: ${a.ctl} and ${d.ctl} (next row) overlap`);
        }
      });
    });
  }
  assert.deepEqual(bad, []);
});

function rect(x, z, w, h) {
  return { x0: x - w / 2, x1: x + w / 2, z0: z - h / 2, z1: z + h / 2 };
}
function overlaps(a, b) {
  const eps = 1e-6;
  return a.x0 < b.x1 - eps && b.x0 < a.x1 - eps && a.z0 < b.z1 - eps && b.z0 < a.z1 - eps;
}
function fmt(r) {
  return `x ${r.x0.toFixed(3)}..${r.x1.toFixed(3)} z ${r.z0.toFixed(3)}..${r.z1.toFixed(3)}`;
}

test("overhead panels lie within the overhead and clear of each other", () => {
  const bad = [];
  for (const fam of FAMILIES) {
    const cp = deckOf(fam);
    const k = cp.L.k;
    const g = cp.overheadGeom;
    const rs = FS.OVERHEAD_LAYOUTS[fam].map((p) => ({ p, r: rect(p.x * k, p.z * k, p.w, p.h) }));
    for (const { p, r } of rs) {
      if (r.x0 < -g.w - 1e-9 || r.x1 > g.w + 1e-9) bad.push(`${fam} "${p.n}" wider than the overhead: ${fmt(r)}, half-width ${g.w.toFixed(3)}`);
      if (r.z0 < g.front[1] - 1e-9 || r.z1 > g.aft[1] + 1e-9) bad.push(`${fam} "${p.n}" off the overhead's ends: ${fmt(r)}`);
    }
    rs.forEach((a, i) => rs.slice(i + 1).forEach((b) => {
      if (overlaps(a.r, b.r)) bad.push(`${fam} "${a.p.n}" and "${b.p.n}" overlap: ${fmt(a.r)} / ${fmt(b.r)}`);
    }));
  }
  assert.deepEqual(bad, []);
});

test("pedestal panels lie on the pedestal, clear of each other, the MCDUs or keyboards and the levers", () => {
  const bad = [];
  for (const fam of FAMILIES) {
    const cp = deckOf(fam);
    const k = cp.L.k;
    const ped = cp.pedestal;
    cp.group.updateMatrixWorld(true);
    // what can be seen of an object: hit boxes (invisible material) left out
    const box = (o) => {
      const b = new THREE.Box3();
      o.traverse((m) => {
        if (m.isMesh && m.material && m.material.visible !== false) b.union(new THREE.Box3().setFromObject(m, true));
      });
      return b;
    };
    const qend = box(cp.group.getObjectByName("quadrant")).max.z;
    // everything standing on the pedestal top: MCDUs or keyboards, quadrant, throttles, trim wheels, flap and speed-brake levers
    const solid = [];
    cp.group.getObjectByName("pedestal").traverse((o) => {
      if (/^(mcdu[LR]|KCCU|MFK|quadrant|throttle\d|trimWheel|flapLever|sbLever)$/.test(o.name)) solid.push({ name: o.name, b: box(o) });
    });
    assert.ok(solid.length >= 7, fam + " pedestal parts found");
    const rs = FS.PEDESTAL_LAYOUTS[fam].panels.map((p) => ({ p, r: rect(p.x * k, qend + p.z * k, p.w, p.h) }));
    for (const { p, r } of rs) {
      if (r.x0 < -ped.hw - 1e-9 || r.x1 > ped.hw + 1e-9) bad.push(`${fam} "${p.n}" wider than the pedestal: ${fmt(r)}, half-width ${ped.hw.toFixed(3)}`);
      if (r.z0 < ped.z0 - 1e-9 || r.z1 > ped.z1 + 1e-9) bad.push(`${fam} "${p.n}" off the pedestal's ends: ${fmt(r)}, ${ped.z0.toFixed(3)}..${ped.z1.toFixed(3)}`);
      for (const s of solid) {
        const f = { x0: s.b.min.x, x1: s.b.max.x, z0: s.b.min.z, z1: s.b.max.z };
        if (s.b.max.y > ped.top && overlaps(r, f)) bad.push(`${fam} "${p.n}" under ${s.name}: ${fmt(r)} / ${fmt(f)}`);
      }
    }
    rs.forEach((a, i) => rs.slice(i + 1).forEach((b) => {
      if (overlaps(a.r, b.r)) bad.push(`${fam} "${a.p.n}" and "${b.p.n}" overlap: ${fmt(a.r)} / ${fmt(b.r)}`);
    }));
    const built = cp._panels.length;
    assert.equal(built, FS.OVERHEAD_LAYOUTS[fam].length + FS.PEDESTAL_LAYOUTS[fam].panels.length, fam + ": every panel is built");
  }
  assert.deepEqual(bad, []);
});

test("generic switch states: one key per control on each deck", () => {
  for (const fam of FAMILIES) {
    const cp = deckOf(fam);
    const keys = [];
    for (const r of cp._panels) for (const c of r.cells) if (Object.prototype.hasOwnProperty.call(cp.gen, c.key)) keys.push(c.key);
    const dup = keys.filter((key, i) => keys.indexOf(key) !== i);
    assert.deepEqual(dup, [], fam);
    assert.equal(keys.length, Object.keys(cp.gen).length, fam);
  }
});

function cellOn(cp, panel, label, pick) {
  const rec = cp._panels.find((r) => r.p.n === panel);
  assert.ok(rec, `${cp.L.fam}: panel "${panel}"`);
  const cells = rec.cells.filter((c) => c.control.label === label && (!pick || pick(c)));
  assert.ok(cells.length, `${cp.L.fam} "${panel}": ${label || "(no label)"}`);
  return cells[0];
}

test("every deck has a working annunciator test and integral and flood light knobs", () => {
  for (const fam of FAMILIES) {
    const cp = deckOf(fam);
    const ann = [];
    for (const r of cp._panels) {
      for (const c of r.cells) {
        const pos = c.control.extra.split(",");
        if (!c.fn && /ANN|LIGHT TEST|LT TEST|IND LT/.test(c.control.label) && pos.indexOf("TEST") >= 0) ann.push(c);
      }
    }
    assert.equal(ann.length, 1, fam + ": one annunciator test switch");
    const ctl = ann[0].hit.userData.ctl;
    const pos = ann[0].control.extra.split(",");
    for (let i = 0; i < pos.length && cp.gen[ann[0].key] !== pos.indexOf("TEST"); i++) ctl.click(1);
    assert.equal(cp.annTest, true, fam + ": TEST lights the annunciators");
    ctl.click(1);
    assert.equal(cp.annTest, false, fam + ": leaving TEST ends it");
    const knobs = [];
    for (const r of cp._panels) for (const c of r.cells) if (c.control.kind === "knob" && !c.fn && c.control.label) knobs.push([r.p.n, c.control.label]);
    assert.ok(knobs.some(([, l]) => /INTEG|PANEL|PNL LT|PNL/.test(l)), fam + ": integral light knob");
    assert.ok(knobs.some(([n, l]) => /FLOOD|MAIN PNL/.test(l) || (/FLOOD/.test(n) && /PED|PNL/.test(l))), fam + ": flood light knob");
  }
});

test("fire test, ECAM pages and radio panels on the families that have them", () => {
  for (const fam of ["a320", "a330", "a350", "c919"]) {
    const cp = deckOf(fam);
    cp.fireTest = 0;
    cellOn(cp, "FIRE", "TEST").hit.userData.ctl.click(1);
    assert.equal(cp.fireTest, 2, fam + " overhead FIRE test");
  }
  const a330 = deckOf("a330");
  a330.sdPage = null;
  cellOn(a330, "ECAM", "ALL").hit.userData.ctl.click(1);
  assert.equal(a330.sdPage, "ENG");
  cellOn(a330, "ECAM", "HYD").hit.userData.ctl.click(1);
  assert.equal(a330.sdPage, "HYD");
  cellOn(a330, "ECAM", "RCL").hit.userData.ctl.click(1);
  assert.equal(a330.sdPage, null);
  // each radio panel tunes its own radio: knob steps the standby, XFR / TFR swaps
  const cases = [
    ["a330", "RMP 2", "XFR", "VHF2"], ["a330", "RMP 3", "XFR", "VHF3"], ["a350", "RMP 1", "XFR", "VHF1"],
    ["b737", "VHF COMM 1", "TFR", "VHF1"], ["b737", "VHF COMM 2", "TFR", "VHF2"],
  ];
  for (const [fam, panel, xfr, radio] of cases) {
    const cp = deckOf(fam);
    const r = cp.radios[radio];
    const [act, stby] = [r.act, r.stby];
    cellOn(cp, panel, "", (c) => c.control.kind === "knob").hit.userData.ctl.click(-1);
    const tuned = Math.round((stby - 1) * 1000) / 1000;
    assert.equal(r.stby, tuned, `${fam} ${panel} knob`);
    cellOn(cp, panel, xfr).hit.userData.ctl.click(1);
    assert.deepEqual([r.act, r.stby], [tuned, act], `${fam} ${panel} ${xfr}`);
    const freq = cp._panels.find((p) => p.p.n === panel).cells.filter((c) => c.visual === "freq");
    assert.equal(freq.length, fam === "a350" ? 0 : 2, `${fam} ${panel} frequency windows`);
  }
});
