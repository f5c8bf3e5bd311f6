"use strict";
// Units and physical constants have one home, FS.CONST / FS.Units in web/js/utils.js. This guard scans
// every other module for their values written inline and for local constants that redefine them.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { loadPage } = require("./helpers/load-fs");

const ROOT = path.join(__dirname, "..", "..");
const JS_DIR = path.join(ROOT, "web", "js");
const HOME = "utils.js";

// Values that belong to FS.CONST / FS.Units, as they are written inline. Each pattern is bounded so that
// longer numbers (coordinates, headings) holding the same digits do not match.
const num = (body) => new RegExp("(?<![\\w.])" + body + "(?![\\d])");
const VALUES = [
  ["knot in m/s", num("0\\.5144\\d*")],
  ["m/s in knots", num("1\\.9438\\d*")],
  ["foot in m", num("0\\.3048")],
  ["metre in feet", num("3\\.2808\\d*")],
  ["nautical mile in m", num("1852(?:\\.0*)?")],
  ["standard gravity", num("9\\.8(?:0665|1)")],
  ["sea-level density", num("1\\.225")],
  ["standard pressure", num("(?:101325|1013\\.25)")],
  ["m/s in fpm", num("196\\.85\\d*")],
  ["fpm in m/s", num("0\\.00508")],
  ["hPa in inHg", num("(?:0\\.029529\\d*|33\\.86\\d*)")],
  ["earth radius", num("63710\\d\\d(?:\\.\\d+)?")],
  ["radian in degrees", num("57\\.29\\d*")],
  ["degree in radians", num("0\\.01745\\d*")],
  ["degrees to radians", /Math\.PI[^;]*\/\s*180(?![\d.])|\/\s*180(?![\d.])[^;]*Math\.PI|(?<![\w.])180\)?\s*\/\s*Math\.PI/],
];

// Local names that, bound to anything but FS.CONST / FS.Units (or an alias of them), redefine a shared constant.
const NAMES =
  "DEG|RAD|D2R|R2D|DEG2RAD|RAD2DEG|TO_RAD|TO_DEG|FT|FT2M|M2FT|FT_TO_M|M_TO_FT|NM|NM2M|NM_TO_M|KT|KTS|KT2MS|" +
  "MS2KT|KT_TO_MS|MS_TO_KT|G0|GRAVITY|RHO0|RHO_SL|P0|T0|A0|FPM|MS_TO_FPM|EARTH_R";
const REDEFINE = new RegExp("\\b(?:const|let|var)\\s+(" + NAMES + ")\\s*=\\s*([^;,]*)");
const FROM_HOME = /\b(?:FS\.CONST|FS\.Units|CONST|Units|C)\b|^[A-Z]\.[A-Z_0-9]+\b/;
const NEW_HOME = /(?:\bFS\.(?:CONST|Units)\s*=|\bObject\.assign\(\s*FS\s*,\s*\{[^}]*\b(?:CONST|Units)\b)/;

// Offences in modules still being edited by their owners: file -> rule names. Empty an entry when its file
// is mended; the test fails on an entry that no longer matches anything, so the list cannot go stale.
const KNOWN_OFFENDERS = {};

// Code of a line without its comment; whole comment lines give "".
function codeOf(line, state) {
  let s = line;
  if (state.inBlock) {
    const end = s.indexOf("*/");
    if (end < 0) return "";
    s = s.slice(end + 2);
    state.inBlock = false;
  }
  s = s.replace(/\/\*.*?\*\//g, " ");
  const open = s.indexOf("/*");
  if (open >= 0 && !/["'`][^"'`]*\/\*/.test(s)) {
    state.inBlock = true;
    s = s.slice(0, open);
  }
  if (/^\s*(?:\/\/|\*)/.test(s)) return "";
  return s.replace(/\s\/\/\s.*$/, "");
}

// Every offence of a source text: { line, rule, text }.
function scan(source) {
  const out = [];
  const state = { inBlock: false };
  source.split("\n").forEach((raw, i) => {
    const code = codeOf(raw, state);
    if (!code.trim()) return;
    for (const [rule, re] of VALUES) if (re.test(code)) out.push({ line: i + 1, rule, text: code.trim() });
    const d = REDEFINE.exec(code);
    if (d && !FROM_HOME.test(d[2].trim())) out.push({ line: i + 1, rule: "redefines " + d[1], text: code.trim() });
    if (NEW_HOME.test(code)) out.push({ line: i + 1, rule: "second FS.CONST / FS.Units", text: code.trim() });
  });
  return out;
}

const modules = fs.readdirSync(JS_DIR).filter((f) => f.endsWith(".js") && f !== HOME);

test("the scanner finds inline values and redefinitions, and passes their uses through FS.CONST", () => {
  const cases = [
    // [source line, rules expected]
    ["const v = kt * 0.514444;", ["knot in m/s"]],
    ["const DEG = Math.PI / 180;", ["degrees to radians", "redefines DEG"]],
    ["const NM = 1852;", ["nautical mile in m", "redefines NM"]],
    ["const g = 9.80665, rho = 1.225;", ["standard gravity", "sea-level density"]],
    ["this.baroSetting = 1013.25;", ["standard pressure"]],
    ["const h = deg * 57.2958;", ["radian in degrees"]],
    ["const r = (a * 180) / Math.PI;", ["degrees to radians"]],
    ["const r = (d * Math.PI) / 180;", ["degrees to radians"]],
    ["const turn = Math.PI / 1800;", []],
    ["const r = (Math.PI * d) / 180;", ["degrees to radians"]],
    ["const r = (d / 180) * Math.PI;", ["degrees to radians"]],
    ["const r = a * (180 / Math.PI);", ["degrees to radians"]],
    ["float ph = sqrt(9.81 * k);", ["standard gravity"]],
    ["const FT = 0.3048 // feet", ["foot in m", "redefines FT"]],
    ["FS.CONST = { FT: 1 };", ["second FS.CONST / FS.Units"]],
    // aliases and uses of the one source
    ["const DEG = FS.CONST.DEG;", []],
    ["const FT = C.FT;", []],
    ["const FPM = FS.Units.msToFpm(1);", []],
    ["const G = FS.Geo;", []],
    // digits inside other numbers, and comments
    ["{ lat: 25.062186, lon: 121.225194, hdgTrue: 196.8 }", []],
    ["const x = 18520, y = 11852;", []],
    ["// 1 kt = 0.514444 m/s", []],
    [" * the foot is 0.3048 m", []],
  ];
  for (const [src, rules] of cases) {
    const found = scan(src).map((o) => o.rule);
    assert.deepEqual(found.sort(), rules.slice().sort(), src);
  }
  const block = scan("/* 1852 m\n   0.3048 m */\nconst a = 1852;");
  assert.deepEqual(
    block.map((o) => [o.line, o.rule]),
    [[3, "nautical mile in m"]],
    "block comments are skipped"
  );
});

test("the values the scanner looks for are the values of FS.CONST and FS.Units", () => {
  const { FS } = loadPage({ until: "js/utils.js" });
  const C = FS.CONST;
  const U = FS.Units;
  const written = [
    ["knot in m/s", String(C.KT)],
    ["m/s in knots", U.msToKt(1).toFixed(5)],
    ["foot in m", String(C.FT)],
    ["metre in feet", U.mToFt(1).toFixed(5)],
    ["nautical mile in m", String(C.NM)],
    ["standard gravity", String(C.G0)],
    ["sea-level density", String(C.RHO0)],
    ["standard pressure", String(C.P0)],
    ["standard pressure", String(C.P0_HPA)],
    ["m/s in fpm", U.msToFpm(1).toFixed(4)],
    ["fpm in m/s", U.fpmToMs(1).toFixed(5)],
    ["earth radius", String(C.EARTH_R)],
    ["radian in degrees", C.RAD.toFixed(4)],
    ["degree in radians", C.DEG.toFixed(5)],
    ["hPa in inHg", String(C.HPA_TO_INHG)],
    ["hPa in inHg", String(C.INHG_TO_HPA)],
  ];
  for (const [rule, text] of written) {
    assert.deepEqual(
      scan("x = " + text + ";").map((o) => o.rule),
      [rule],
      `${rule}: ${text}`
    );
  }
});

test("no module but utils.js writes a shared unit or constant inline or redefines it", () => {
  const offenders = [];
  const stale = [];
  for (const file of modules) {
    const found = scan(fs.readFileSync(path.join(JS_DIR, file), "utf8"));
    const allowed = KNOWN_OFFENDERS[file] || [];
    for (const o of found) if (!allowed.includes(o.rule)) offenders.push(`web/js/${file}:${o.line} ${o.rule}: ${o.text}`);
    for (const rule of allowed) if (!found.some((o) => o.rule === rule)) stale.push(`${file}: ${rule}`);
  }
  assert.deepEqual(offenders, [], "use FS.CONST / FS.Units:\n" + offenders.join("\n"));
  assert.deepEqual(stale, [], "mended: remove from KNOWN_OFFENDERS:\n" + stale.join("\n"));
});
