"use strict";
// MCDU: the key layout on the face, the scratchpad and its CLR flag, page keys, field formats and
// ranges, pages with live and missing data, and the signature.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadPage } = require("./helpers/load-fs");

const page = loadPage({ scripts: ["js/utils.js", "js/config.js", "js/mcdu.js"] });
const { FS } = page;
const M = FS.MCDU;

const typed = (m, text) => {
  for (const ch of text) m.press(ch === " " ? "SP" : ch);
};

test("every key lies wholly on the 512 × 572 face, none overlaps another", () => {
  const m = new M(null, false);
  assert.equal(M.W, 512);
  assert.equal(M.H, 572);
  const ids = new Set();
  for (const k of m.keys) {
    assert.ok(k.x >= 0 && k.y >= 0 && k.x + k.w <= 512 && k.y + k.h <= 572, k.id);
    ids.add(k.id);
  }
  assert.equal(ids.size, m.keys.length, "unique ids");
  for (const id of ["L1", "R6", "DIR", "MCDU MENU", "+/-", "0", "A", "Z", "OVFY", "CLR", "SP", "/"]) assert.ok(ids.has(id), id);
  for (let i = 0; i < m.keys.length; i++) {
    for (let j = i + 1; j < m.keys.length; j++) {
      const a = m.keys[i];
      const b = m.keys[j];
      const apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
      assert.ok(apart, a.id + " overlaps " + b.id);
    }
  }
});

test("scratchpad: typing, 22 characters at most, +/-, SP, OVFY, CLR deletes", () => {
  const m = new M(null, false);
  typed(m, "ABCDEFGHIJKLMNOPQRSTUVWX");
  assert.equal(m.sp.length, 22, "a 23rd character is ignored");
  m.press("CLR");
  assert.equal(m.sp, "ABCDEFGHIJKLMNOPQRSTU");
  const n = new M(null, false);
  typed(n, "12");
  n.press("+/-");
  assert.equal(n.sp, "-12");
  n.press("+/-");
  assert.equal(n.sp, "12");
  n.press("SP");
  n.press("OVFY");
  assert.equal(n.sp, "12 Δ");
});

test("CLR marker is a flag: CLR then a line key clears the field; CLR twice stores nothing; C,L,R,1 is text", () => {
  const m = new M(null, false);
  m.press("CLR");
  assert.equal(m.clr, true);
  assert.equal(m.sp, "", "the marker is not scratchpad text");
  assert.equal(m.scratch(), "CLR");
  m.press("L3");
  assert.equal(m.d.flt, "", "CLR then L3 empties the flight number");
  assert.equal(m.clr, false);

  const t = new M(null, false);
  t.press("CLR");
  t.press("CLR");
  t.press("L3");
  assert.equal(t.d.flt, "VLT0301", "CLR twice stores nothing");
  assert.equal(t.msg, "");

  const u = new M(null, false);
  typed(u, "CLR1");
  assert.equal(u.sp, "CLR1");
  assert.equal(u.clr, false);
  u.press("L3");
  assert.equal(u.d.flt, "CLR1", "typed text is stored as text");

  const v = new M(null, false);
  v.press("CLR");
  v.press("5");
  assert.equal(v.clr, false, "another key removes the marker");
  assert.equal(v.sp, "5");
});

test("field entries: accepted, converted and rejected texts", () => {
  const cases = [
    // page, text, key, field, stored (null: FORMAT ERROR)
    ["INIT", "350", "L6", "crz", "FL350"],
    ["INIT", "FL3500", "L6", "crz", null],
    ["INIT", "ZSPDZBAA", "L1", "coRte", "ZSPDZBAA"],
    ["INIT", "1234", "L5", "ci", null],
    ["PERF", "142", "L1", "v1", "142"],
    ["PERF", "14", "L2", "vr", null],
    ["PERF", "1/UP0.5", "R3", "ths", "1/UP0.5"],
    ["PERF", "2", "R3", "ths", "2"],
    ["PERF", "-5", "R4", "flx", "-5"],
    ["RAD NAV", "118.00", "L1", "vor1", null],
    ["RAD NAV", "117.95", "R1", "vor2", "117.95"],
    ["RAD NAV", "110.30", "L3", "ils", "110.30"],
    ["RAD NAV", "112.10", "L3", "ils", null],
    ["RAD NAV", "180", "L5", "adf1", null],
    ["RAD NAV", "1799.0", "R5", "adf2", "1799.0"],
    ["FUEL PRED", "237.7", "R1", "zfw", "237.7"],
    ["FUEL PRED", "62.5", "R1", "zfw", "62.5"],
    ["FUEL PRED", "8", "R2", "block", "8"],
    ["FUEL PRED", "125.4", "R2", "block", "125.4"],
    ["FUEL PRED", "1234", "R2", "block", null],
  ];
  for (const [pg, text, key, field, stored] of cases) {
    const m = new M(null, false);
    m.press(pg);
    const before = m.d[field];
    typed(m, text);
    m.press(key);
    if (stored === null) {
      assert.equal(m.msg, "FORMAT ERROR", `${pg} ${key} ${text}`);
      assert.equal(m.sp, text, "the scratchpad stays");
      assert.equal(m.d[field], before);
      m.press("1");
      assert.equal(m.msg, "", "the message goes with the next key");
    } else {
      assert.equal(m.d[field], stored, `${pg} ${key} ${text}`);
      assert.equal(m.sp, "");
    }
  }
  const m = new M(null, false);
  typed(m, "1");
  m.press("R2"); // no field there
  assert.equal(m.sp, "1");
  m.press("MCDU MENU");
  m.press("L1");
  assert.equal(m.page, "INIT");
});

test("pages with live data and with nothing known", () => {
  const sim = { flightInfo: { dep: "ZSPD", arr: null, rwy: "17L", type: "A320neo" }, fm: { fuelKg: 12345, lat: 31.145, lon: 121.805, gw: 70000 } };
  const m = new M(sim, false);
  const line = (i) => m.lines()[i];
  assert.equal(line(2).r, "ZSPD/----");
  assert.equal(line(8).l, "31°8.7N");
  assert.equal(line(8).r, "121°48.3E");
  m.press("F-PLN");
  assert.equal(line(8).l, "(NO DEST)");
  m.press("FUEL PRED");
  assert.equal(line(10).l, "12.3 T");
  assert.equal(line(12).l, "70.0 T");
  m.press("PERF");
  assert.equal(line(0).l, "TAKE OFF RWY 17L");
  const bare = new M({}, false);
  assert.equal(bare.lines()[2].r, "----/----");
  assert.equal(bare.lines()[8].l, "----");
  bare.press("DATA");
  assert.equal(bare.lines()[2].l, "NOT AVAILABLE");
});

test("signature follows page, scratchpad, data, fuel, latitude and longitude", () => {
  const fm = { fuelKg: 10000, lat: 31, lon: 121 };
  const m = new M({ fm, flightInfo: { dep: "ZSPD" } }, false);
  let s = m.sig();
  const changes = [
    () => (fm.lon = 121.01),
    () => (fm.lat = 31.01),
    () => (fm.fuelKg = 10100),
    () => m.press("5"),
    () => m.press("CLR"),
    () => m.press("CLR"),
    () => m.press("PERF"),
  ];
  for (const [i, change] of changes.entries()) {
    change();
    const n = m.sig();
    assert.notEqual(n, s, "change " + i);
    s = n;
  }
  fm.fuelKg = 10101;
  assert.equal(m.sig(), s, "fuel changes below 50 kg on another page do not redraw");
});
