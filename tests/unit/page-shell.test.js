"use strict";
// web/index.html as a document (no scripts run): head order, every element the modules look up,
// initial hidden states, fixed texts, control ranges, the script order and the manifest-link line.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const vm = require("node:vm");
const { JSDOM } = require("jsdom");

const HTML = fs.readFileSync(path.join(__dirname, "../../web/index.html"), "utf8");
const doc = new JSDOM(HTML).window.document;
const $ = (id) => doc.getElementById(id);
const text = (id) => $(id).textContent.replace(/\s+/g, " ").trim();

// The page's full script order; the page lists the existing ones in this order.
const ORDER = [
  "js/pro-edition.js", "vendor/three.min.js", "js/utils.js", "js/config.js", "js/pro-liveries.js", "js/airports.js",
  "js/systems.js", "js/engine.js", "js/flightmodel.js", "js/autopilot.js", "js/avionics.js",
  "models/tex_cockpit_airbus.js", "models/tex_a350.js", "models/tex_b787.js", "models/tex_a330.js",
  "models/tex_a321neo.js", "models/tex_b738g.js", "models/tex_b777g.js",
  "models/ac_a350_900.js", "models/ac_a350_1000.js", "models/ac_a320neo.js", "models/ac_a320ceo.js",
  "models/ac_a321neo.js", "models/ac_b737_800.js", "models/ac_b787_9.js", "models/ac_a330_300.js",
  "models/ac_b737_max8.js", "models/ac_b777_300er.js", "models/ac_c919.js", "models/ac_e190.js",
  "js/aircraft3d.js", "js/environment.js", "js/runways.js", "js/airport-osm-data.js", "js/airport-twy-labels.js",
  "js/airport3d.js", "js/scenery-online.js", "js/device-library.js", "js/joystick.js", "js/audio.js", "js/alerts.js",
  "js/scenarios.js", "js/overhead-layouts.js", "js/pedestal-layouts.js", "js/mcdu.js", "js/du.js", "js/cockpit3d.js",
  "vendor/meshopt_decoder.js", "js/fg-cockpit.js", "js/fg-exterior.js", "js/pro-landing.js", "js/pro-features.js",
  "js/cabin3d.js", "js/camera.js", "js/input.js", "js/hud.js", "js/i18n-runtime.js", "js/i18n.js",
  "js/update-check.js", "js/main.js", "js/credits.js",
];

test("head: meta, icons, storage prefix, manifest line, theme colour and style sheet in this order", () => {
  const items = Array.from(doc.head.children).map((el) => {
    if (el.tagName === "META") return el.hasAttribute("charset") ? "charset:" + el.getAttribute("charset") : el.name + ":" + el.content;
    if (el.tagName === "TITLE") return "title:" + el.textContent;
    if (el.tagName === "LINK") return el.rel + ":" + el.getAttribute("href") + (el.getAttribute("sizes") ? " " + el.getAttribute("sizes") : "");
    if (el.tagName === "SCRIPT") return el.src ? "script:" + el.getAttribute("src") : "inline-script";
    return el.tagName;
  });
  assert.deepEqual(items, [
    "charset:UTF-8",
    "viewport:width=device-width, initial-scale=1.0, user-scalable=no",
    "description:翔程 Volantis — 网页版民航客机飞行模拟器",
    "title:Volantis Pro",
    "icon:assets/brand/favicon.ico any",
    "icon:assets/brand/favicon-32.png 32x32",
    "icon:assets/brand/volantis_app_icon_192.png 192x192",
    "apple-touch-icon:assets/brand/volantis_app_icon_180.png 180x180",
    "script:js/pro-edition.js",
    "inline-script",
    "theme-color:#0b2a5b",
    "stylesheet:css/style.css",
  ]);
  for (const f of ["favicon.ico", "favicon-32.png", "volantis_app_icon_192.png", "volantis_app_icon_180.png", "manifest.webmanifest", "volantis-pro-icon.svg"]) {
    assert.ok(fs.existsSync(path.join(__dirname, "../../web/assets/brand", f)), f);
  }
});

test("the inline line adds the manifest link for http and https only", () => {
  const inline = Array.from(doc.head.querySelectorAll("script:not([src])"));
  assert.equal(inline.length, 1);
  const code = inline[0].textContent;
  for (const [protocol, expected] of [["http:", 1], ["https:", 1], ["file:", 0], ["about:", 0], ["data:", 0], ["app:", 0]]) {
    const d = new JSDOM("<!DOCTYPE html><head></head>").window.document;
    const ctx = vm.createContext({ window: { location: { protocol } }, document: d });
    vm.runInContext(code, ctx);
    const links = d.head.querySelectorAll('link[rel="manifest"]');
    assert.equal(links.length, expected, protocol);
    if (expected) assert.equal(links[0].getAttribute("href"), "assets/brand/manifest.webmanifest");
  }
});

test("scripts: the storage prefix first in the head, the rest in the fixed order, each once", () => {
  const srcs = Array.from(doc.querySelectorAll("script[src]"), (s) => s.getAttribute("src"));
  assert.equal(srcs[0], "js/pro-edition.js");
  assert.deepEqual(Array.from(doc.body.querySelectorAll("script[src]"), (s) => s.getAttribute("src")), srcs.slice(1));
  assert.equal(new Set(srcs).size, srcs.length, "no script listed twice");
  let last = -1;
  for (const s of srcs) {
    const i = ORDER.indexOf(s);
    assert.ok(i >= 0, s + " is not a page script");
    assert.ok(i > last, s + " is out of order");
    last = i;
    assert.ok(fs.existsSync(path.join(__dirname, "../../web", s)) || s.startsWith("vendor/"), s + " is listed but does not exist");
  }
  for (const must of ["vendor/three.min.js", "js/utils.js", "js/main.js"]) assert.ok(srcs.includes(must), must);
  if (srcs.includes("js/i18n.js")) assert.equal(srcs[srcs.indexOf("js/i18n.js") - 1], "js/i18n-runtime.js");
});

test("body blocks and their elements are in document order, ids unique", () => {
  const ids = Array.from(doc.querySelectorAll("[id]"), (e) => e.id);
  assert.equal(new Set(ids).size, ids.length, "duplicate id");
  const blocks = ["viewport", "hud-canvas", "loading", "main-menu", "ui", "pause-menu", "credits-overlay",
    "help-overlay", "joystick-overlay", "pause-indicator", "yoke-reticle", "ptt-indicator", "boot-log"];
  const bodyIds = Array.from(doc.body.children, (e) => e.id).filter(Boolean);
  assert.deepEqual(bodyIds, blocks);

  const within = {
    loading: ["loading-msg"],
    "main-menu": ["menu-version", "aircraft-grid", "scenario-list", "scenario-desc", "lang-select", "sound-volume",
      "sound-mute", "check-update-btn", "dep-airport", "runway-select", "arr-airport", "weather-select", "livery-select",
      "time-slider", "time-value", "fuel-slider", "fuel-value", "payload-slider", "payload-value", "online-scenery",
      "imagery-select", "timescale-select", "menu-summary", "credits-btn", "joy-menu-btn", "quick-start", "start-flight"],
    ui: ["topbar", "menu-btn", "flight-title", "fma-strip-wrap", "fma-strip", "perf", "view-btn", "view-name",
      "view-select", "yoke-btn", "joy-btn", "help-btn", "panelview-btn", "panel-toggle", "ui-toggle", "fcu",
      ...["spd", "hdg", "alt", "vs"].flatMap((u) => ["val", "dec", "inc", "push", "pull"].map((k) => "fcu-" + u + "-" + k)),
      "fcu-spd-mode", "fcu-spd-unit", "fcu-spd-mach", "fcu-ap1", "fcu-ap2", "fcu-athr", "fcu-loc", "fcu-appr",
      "fcu-exped", "fcu-level", "fcu-toga", "fcu-apdisconnect", "left-col", "objectives-panel", "objectives",
      "checklist-panel", "checklist-title", "checklist-body", "right-col", "pedestal", "throttle-track", "thr-idle",
      "thr-climb", "thr-flex", "thr-toga", "flap-detents", "gear-up", "gear-down", "gear-indicator", "autobrake-list",
      "battery-btn", "park-brake", "pushback-btn", "spoiler-arm", "speedbrake-toggle", "eng-start-1", "eng-start-2",
      "apu-btn", "eng-start-all", "reverser-1", "reverser-2", "lights-panel", "fuel-bar-fill", "fuel-text",
      "baro-dec", "baro-std", "baro-inc", "displays", "pfd-left", "nd-left", "ecam-upper", "ecam-lower", "nd-right",
      "pfd-right", "nd-range-up", "nd-range-down", "nd-mode", "nd-terrain", "nd-weather", "statusbar", "sb-ias",
      "sb-mach", "sb-alt", "sb-agl", "sb-vs", "sb-hdg", "sb-trk", "sb-gs", "sb-wind", "sb-n1", "sb-fuel", "sb-gw",
      "sb-time", "master-caution", "master-warning", "notifications"],
    "pause-menu": ["resume-flight", "back-to-menu", "pause-to-menu"],
    "credits-overlay": ["credits-list", "credits-close"],
    "help-overlay": ["close-help"],
    "joystick-overlay": ["joy-devices", "joy-reset", "joy-close"],
    "yoke-reticle": ["yoke-dot"],
  };
  for (const [block, list] of Object.entries(within)) {
    for (const id of list) {
      assert.ok($(id), "#" + id + " missing");
      assert.ok($(block).contains($(id)), "#" + id + " outside #" + block);
    }
  }
  for (const id of ["viewport", "hud-canvas", "pfd-left", "nd-left", "ecam-upper", "ecam-lower", "nd-right", "pfd-right"]) {
    assert.equal($(id).tagName, "CANVAS", id);
  }
  assert.ok($("left-col").contains($("objectives")) && $("objectives-panel").contains($("objectives")));
  assert.ok($("checklist-panel").contains($("checklist-body")));
  assert.ok($("pedestal").contains($("lights-panel")) && $("right-col").contains($("pedestal")));
  assert.ok($("view-btn").contains($("view-name")));
  assert.ok($("fma-strip-wrap").contains($("fma-strip")));
});

test("initial states: hidden blocks, overlays and indicators; on-buttons; fixed texts", () => {
  for (const id of ["loading", "main-menu", "ui", "displays", "pause-indicator", "yoke-reticle", "ptt-indicator"]) {
    assert.ok($(id).classList.contains("hidden"), id + " starts hidden");
  }
  for (const id of ["pause-menu", "credits-overlay", "help-overlay", "joystick-overlay"]) {
    assert.deepEqual(Array.from($(id).classList), ["overlay", "hidden"], id);
  }
  for (const id of ["viewport", "hud-canvas", "boot-log"]) assert.ok(!$(id).classList.contains("hidden"), id);
  assert.ok($("panel-toggle").classList.contains("on"));
  assert.ok($("nd-weather").classList.contains("on"));
  assert.ok(!$("nd-terrain").classList.contains("on"));

  const texts = {
    "loading-msg": "正在初始化…", "sb-time": "00:00:00", "master-caution": "主警戒", "master-warning": "主警告",
    "pause-indicator": "已暂停 — 按 空格 或 P 继续", "ptt-indicator": "📻 PTT", "menu-btn": "☰", "yoke-btn": "🖱 鼠标杆",
    "joy-btn": "🕹 摇杆", "help-btn": "?", "panelview-btn": "🔍 仪表板", "panel-toggle": "▤", "ui-toggle": "◻",
    "credits-btn": "致谢 / 许可", "joy-menu-btn": "摇杆设置", "quick-start": "快速开始（默认起飞）",
    "start-flight": "开始飞行 →", "time-value": "10:00", "fuel-value": "30%", "payload-value": "70%",
  };
  for (const [id, t] of Object.entries(texts)) assert.equal(text(id), t, id);
  assert.equal(doc.querySelector("#pause-menu h2").textContent, "已暂停");
  assert.equal(doc.querySelector("#main-menu h1").textContent, "翔程 Volantis");
  assert.ok(doc.querySelector("#main-menu h1").classList.contains("sr-only"));
  assert.ok(text("main-menu").includes("VOLANTIS · 民航客机飞行模拟"));
  assert.ok(text("main-menu").includes("航司涂装为爱好者自制, 与各航空公司无关联、未获授权。"));
  const heads = Array.from(doc.querySelectorAll("#main-menu .panel-head"), (h) => h.textContent.replace(/\s+/g, " ").trim());
  assert.deepEqual(heads, ["选择机型 AIRCRAFT", "飞行场景 SCENARIO", "飞行设置 SETTINGS"]);
  assert.ok(doc.querySelector(".aircraft-panel").contains($("aircraft-grid")));
  assert.ok(doc.querySelector(".scenario-panel").contains($("scenario-desc")));
  assert.ok(doc.querySelector(".settings-panel").contains($("timescale-select")));

  // Loading card: icon, word mark "Volantis" + "Pro" + "1.0", three-dot spinner.
  const card = $("loading");
  assert.equal(card.querySelector("img").getAttribute("src"), "assets/brand/volantis-pro-icon.svg");
  assert.equal(card.querySelector(".wordmark").textContent.replace(/\s+/g, " ").trim(), "Volantis Pro 1.0");
  assert.equal(card.querySelector(".wordmark-pro").textContent, "Pro");
  assert.equal(card.querySelectorAll(".spinner > span").length, 3);
});

test("menu controls: ranges, initial values and options", () => {
  const range = (id) => ["type", "min", "max", "step", "value"].map((a) => $(id).getAttribute(a));
  assert.deepEqual(range("sound-volume"), ["range", "0", "100", "5", "80"]);
  assert.deepEqual(range("time-slider"), ["range", "0", "24", "0.25", "10"]);
  assert.deepEqual(range("fuel-slider"), ["range", "0.05", "1", "0.01", "0.30"]);
  assert.deepEqual(range("payload-slider"), ["range", "0", "1", "0.01", "0.70"]);
  assert.equal($("sound-mute").getAttribute("type"), "checkbox");
  const opts = (id) => Array.from($(id).options, (o) => [o.value, o.textContent]);
  assert.deepEqual(opts("online-scenery"), [["1", "开 (真实地形 + 卫星影像)"], ["0", "关 (内置程序化地形)"]]);
  assert.deepEqual(opts("imagery-select"), [
    ["s2-2016", "Sentinel-2 2016 (CC BY)"], ["s2-2024", "Sentinel-2 2024 (仅非商业)"], ["gibs", "NASA Blue Marble (低清)"],
  ]);
  assert.deepEqual(opts("timescale-select"), [["0.5", "×0.5 慢动作"], ["1", "×1 正常"], ["2", "×2"], ["4", "×4"]]);
  assert.equal($("timescale-select").value, "1");
  // Lists that modules fill start empty.
  for (const id of ["lang-select", "dep-airport", "arr-airport", "runway-select", "weather-select", "livery-select", "view-select"]) {
    assert.equal($(id).options.length, 0, id);
  }
  // Buttons never submit anything.
  for (const b of doc.querySelectorAll("button")) assert.equal(b.getAttribute("type"), "button", b.id || b.textContent);
});
