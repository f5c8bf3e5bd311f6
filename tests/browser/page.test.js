"use strict";
// The page shell in Chromium: script loading and order, boot's missing-module report, the storage
// prefix, narrow-window rules, stacking order and the manifest link.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { pathToFileURL } = require("node:url");
const B = require("./helpers/browser");

test.after(B.closeAll);

// Modules boot requires: listed script → name reported when it is missing.
const REQUIRED = [
  ["vendor/three.min.js", "three.js"],
  ["js/airports.js", "airports.js"],
  ["js/aircraft3d.js", "aircraft3d.js"],
  ["js/environment.js", "environment.js"],
];

// Namespace members that a listed script must have published.
const PUBLISHES = {
  "vendor/three.min.js": ["THREE"],
  "js/utils.js": ["FS", "FS.Utils", "FS.Log", "FS.Bus", "FS.Atmo"],
  "js/config.js": ["FS.CFG", "FS.AIRCRAFT_DB"],
  "js/airports.js": ["FS.Airports"],
  "js/aircraft3d.js": ["FS.Aircraft3D"],
  "js/environment.js": ["FS.Environment"],
  "js/main.js": ["FS.boot", "FS.Sim"],
};

const listedScripts = (page) =>
  page.evaluate(() => Array.from(document.scripts).map((s) => s.getAttribute("src")).filter(Boolean));

function missingFor(scripts) {
  return REQUIRED.filter(([src]) => !scripts.includes(src)).map(([, name]) => name);
}

function expectedBootError(scripts) {
  const missing = missingFor(scripts);
  return missing.length ? "[ERROR] 缺少模块: " + missing.join(", ") : null;
}

/** Allows exactly boot's own missing-module report for the scripts web/index.html lists. */
function bootAllowList() {
  const html = fs.readFileSync(path.join(B.WEB, "index.html"), "utf8");
  const scripts = Array.from(html.matchAll(/<script\b[^>]*\bsrc="([^"]+)"/g), (m) => m[1]);
  const e = expectedBootError(scripts);
  return e ? [new RegExp("^" + e.replace(/[.*+?^${}()|[\]\\]/g, "\\$&") + "$")] : [];
}

test("every listed script loads in order and logs its load line; no other console error", async () => {
  const allow = bootAllowList();
  await B.withPage({ allow }, async (page, session) => {
    const scripts = await listedScripts(page);
    assert.equal(scripts[0], "js/pro-edition.js");
    const headFirst = await page.evaluate(() => document.head.querySelector("script[src]").getAttribute("src"));
    assert.equal(headFirst, "js/pro-edition.js", "the storage prefix runs first, in the head");
    assert.equal(scripts.filter((s) => s === "js/main.js").length, 1);

    // Namespace members of the known scripts.
    for (const src of scripts) {
      for (const name of PUBLISHES[src] || []) {
        const present = await page.evaluate((n) => n.split(".").reduce((o, k) => (o == null ? undefined : o[k]), window) !== undefined, name);
        assert.ok(present, name + " from " + src);
      }
    }
    const globals = await page.evaluate(() => typeof window.FS === "object" && window.FS !== null);
    assert.ok(globals);

    // One load line per front-end module, in the listed order.
    const lines = await page.evaluate(() => window.FS.Log.lines());
    const modules = scripts.filter((s) => /^js\/.+\.js$/.test(s) && s !== "js/pro-edition.js").map((s) => path.posix.basename(s));
    let last = -1;
    for (const m of modules) {
      // Most modules name their file; a few name the module without ".js".
      const stem = m.replace(/\.js$/, "");
      const idx = lines.findIndex((l) => l.startsWith("[INFO] " + m + " 已加载") || l.startsWith("[INFO] " + stem + " 已加载"));
      assert.ok(idx >= 0, "no load line for " + m + " in:\n" + lines.join("\n"));
      assert.ok(idx > last, m + " logged out of order");
      last = idx;
    }
    // Only boot's own report may have reached the console as an error.
    const expected = expectedBootError(scripts);
    assert.deepEqual(session.errors, expected ? [expected] : []);
  });
});

test("boot reports the modules not yet built in #loading", async () => {
  const allow = bootAllowList();
  await B.withPage({ allow }, async (page) => {
    const scripts = await listedScripts(page);
    const missing = missingFor(scripts);
    const state = await page.evaluate(() => {
      const el = document.getElementById("loading");
      return {
        hidden: el.classList.contains("hidden"),
        display: getComputedStyle(el).display,
        zIndex: getComputedStyle(el).zIndex,
        text: el.textContent.replace(/\s+/g, " ").trim(),
        errText: el.querySelector(".err") ? el.querySelector(".err").textContent : "",
        sim: window.FS.sim,
        log: window.FS.Log.lines(),
        bootLogShown: getComputedStyle(document.getElementById("boot-log")).display !== "none",
      };
    });
    if (missing.length) {
      assert.equal(state.hidden, false);
      assert.notEqual(state.display, "none");
      assert.equal(state.zIndex, "900");
      assert.ok(state.text.includes("缺少模块: " + missing.join(", ")), state.text);
      assert.ok(state.errText.includes("缺少模块: " + missing.join(", ")), "inside the error block");
      assert.ok(state.text.includes("请确认 js/ 目录下的所有文件都存在"), state.text);
      assert.equal(state.sim, null);
      assert.ok(state.log.includes("[ERROR] 缺少模块: " + missing.join(", ")));
      assert.ok(state.bootLogShown, "an error line shows the boot log");
    } else {
      assert.ok(!state.log.some((l) => l.includes("缺少模块")), "nothing missing once every module exists");
      assert.ok(!state.text.includes("缺少模块"));
    }
  });
});

test("storage keys are kept under the vlpro: prefix; clear leaves other data of the origin", async () => {
  const allow = bootAllowList();
  const s = await B.openPage({ allow, path: "index.html" });
  try {
    const { page, context } = s;
    // Data another program left on this origin before the page ran (written ahead of every script).
    await context.addInitScript(() => {
      if (!window.Storage.prototype.__vlpro && !sessionStorage.getItem("seeded")) {
        localStorage.setItem("other.app", "keep");
        sessionStorage.setItem("seeded", "1");
      }
    });
    await page.reload({ waitUntil: "load" });
    const r = await page.evaluate(() => {
      const stored = (st) => Array.from({ length: st.length }, (_, i) => st.key(i)).sort();
      localStorage.setItem("volantis.lang", "en");
      sessionStorage.setItem("tab", "1");
      const out = {
        flag: window.Storage.prototype.__vlpro === true,
        keys: stored(localStorage),
        session: stored(sessionStorage),
        plain: localStorage.getItem("volantis.lang"),
        prefixed: localStorage.getItem("vlpro:volantis.lang"),
      };
      localStorage.clear();
      out.afterClear = stored(localStorage);
      return out;
    });
    assert.equal(r.flag, true);
    assert.deepEqual(r.keys, ["other.app", "vlpro:volantis.lang"]);
    assert.ok(r.session.includes("vlpro:tab"), r.session.join());
    assert.equal(r.plain, "en");
    assert.equal(r.prefixed, "en");
    assert.deepEqual(r.afterClear, ["other.app"]);

    // A stored value survives a reload and is read back through the plain key.
    await page.evaluate(() => localStorage.setItem("pro.simpleUI", "1"));
    await page.reload({ waitUntil: "load" });
    assert.equal(await page.evaluate(() => localStorage.getItem("pro.simpleUI")), "1");
    const bad = s.unexpected();
    assert.deepEqual(bad, []);
  } finally {
    await s.close();
  }
});

test("narrow windows: side columns, menu grid and help columns follow the breakpoints", async () => {
  const allow = bootAllowList();
  await B.withPage({ allow }, async (page) => {
    // Show the blocks whose layout is checked (they start hidden).
    await page.evaluate(() => {
      for (const id of ["ui", "main-menu", "help-overlay"]) document.getElementById(id).classList.remove("hidden");
    });
    const measure = () => page.evaluate(() => {
      const cs = (id) => getComputedStyle(document.getElementById(id));
      const cols = (sel) => getComputedStyle(document.querySelector(sel)).gridTemplateColumns.split(" ").filter(Boolean).length;
      return {
        left: cs("left-col").display,
        right: cs("right-col").display,
        menuCols: cols(".menu-grid"),
        settingsSpan: getComputedStyle(document.querySelector(".settings-panel")).gridColumnEnd,
        helpCols: cols(".help-grid"),
        footer: getComputedStyle(document.querySelector(".menu-footer")).flexDirection,
        scroll: [document.documentElement.scrollWidth <= window.innerWidth, getComputedStyle(document.body).overflow],
      };
    });
    const cases = [
      // width, side columns shown, menu columns, help columns, footer direction
      [1600, true, 3, 2, "row"],
      [1500, true, 2, 2, "row"],
      [1101, true, 2, 2, "row"],
      [1100, false, 2, 1, "row"],
      [1000, false, 2, 1, "row"],
      [820, false, 1, 1, "column"],
    ];
    for (const [width, shown, menuCols, helpCols, footer] of cases) {
      await page.setViewportSize({ width, height: 800 });
      const m = await measure();
      assert.equal(m.left !== "none", shown, width + " px left-col " + m.left);
      assert.equal(m.right !== "none", shown, width + " px right-col " + m.right);
      assert.equal(m.menuCols, menuCols, width + " px menu grid");
      assert.equal(m.helpCols, helpCols, width + " px help grid");
      assert.equal(m.footer, footer, width + " px menu footer");
      if (menuCols === 2) assert.equal(m.settingsSpan, "-1", width + " px settings panel spans both columns");
      assert.deepEqual(m.scroll, [true, "hidden"]);
    }
  });
});

test("stacking order, the hidden class and the boot log", async () => {
  const allow = bootAllowList();
  await B.withPage({ allow }, async (page) => {
    const r = await page.evaluate(() => {
      const z = {};
      for (const id of ["viewport", "hud-canvas", "ui", "yoke-reticle", "pause-indicator", "ptt-indicator",
        "main-menu", "pause-menu", "credits-overlay", "help-overlay", "joystick-overlay", "loading", "boot-log"]) {
        const cs = getComputedStyle(document.getElementById(id));
        z[id] = [cs.position, cs.zIndex];
      }
      const attrib = document.createElement("div");
      attrib.id = "scenery-attrib";
      document.body.appendChild(attrib);
      z["scenery-attrib"] = [getComputedStyle(attrib).position, getComputedStyle(attrib).zIndex];
      const log = document.getElementById("boot-log");
      document.body.classList.remove("show-log");
      const logHidden = getComputedStyle(log).display;
      document.body.classList.add("show-log");
      const logShown = getComputedStyle(log).display;
      // "hidden" beats an id rule that sets display.
      const fcu = document.getElementById("fcu");
      const ui = document.getElementById("ui");
      ui.classList.remove("hidden");
      const fcuShown = getComputedStyle(fcu).display;
      fcu.classList.add("hidden");
      const fcuHidden = getComputedStyle(fcu).display;
      const root = getComputedStyle(document.documentElement);
      return {
        z, logHidden, logShown, fcuShown, fcuHidden,
        navy: root.getPropertyValue("--brand-navy").trim(),
        orange: root.getPropertyValue("--brand-orange").trim(),
        bodyFont: getComputedStyle(document.body).fontSize,
        select: getComputedStyle(document.body).userSelect,
        pro: getComputedStyle(document.querySelector(".wordmark-pro")).color,
        hudEvents: getComputedStyle(document.getElementById("hud-canvas")).pointerEvents,
      };
    });
    const expected = {
      viewport: 0, "hud-canvas": 5, ui: 20, "yoke-reticle": 30, "scenery-attrib": 40, "pause-indicator": 60,
      "ptt-indicator": 60, "main-menu": 800, "pause-menu": 850, "credits-overlay": 850, "help-overlay": 850,
      "joystick-overlay": 850, loading: 900, "boot-log": 999,
    };
    for (const [id, zi] of Object.entries(expected)) assert.deepEqual(r.z[id], ["fixed", String(zi)], id);
    assert.equal(r.logHidden, "none");
    assert.equal(r.logShown, "block");
    assert.notEqual(r.fcuShown, "none");
    assert.equal(r.fcuHidden, "none");
    assert.equal(r.navy, "#0b2a5b");
    assert.equal(r.orange, "#ff8a3d");
    assert.equal(r.bodyFont, "13px");
    assert.equal(r.select, "none");
    assert.equal(r.pro, "rgb(245, 184, 46)");
    assert.equal(r.hudEvents, "none");
  });
});

test("the manifest link is written over http only; icons and manifest are served", async () => {
  const allow = bootAllowList();
  await B.withPage({ allow }, async (page) => {
    const links = await page.evaluate(() => Array.from(document.querySelectorAll('link[rel="manifest"]')).map((l) => l.href));
    assert.equal(links.length, 1);
    assert.ok(links[0].endsWith("/assets/brand/manifest.webmanifest"), links[0]);
    const fetched = await page.evaluate(async () => {
      const out = {};
      const hrefs = Array.from(document.querySelectorAll('link[rel~="icon"], link[rel="apple-touch-icon"], link[rel="manifest"]')).map((l) => l.href);
      hrefs.push(document.querySelector(".logo-icon").src);
      for (const h of hrefs) {
        const res = await fetch(h);
        out[h.replace(/^.*\/assets\/brand\//, "")] = [res.status, res.headers.get("content-type")];
      }
      return out;
    });
    assert.deepEqual(fetched, {
      "favicon.ico": [200, "image/x-icon"],
      "favicon-32.png": [200, "image/png"],
      "volantis_app_icon_192.png": [200, "image/png"],
      "volantis_app_icon_180.png": [200, "image/png"],
      "manifest.webmanifest": [200, "application/manifest+json; charset=utf-8"],
      "volantis-pro-icon.svg": [200, "image/svg+xml"],
    });
  });

  // Opened from a file: no manifest link, and the page still boots as far as it can.
  const fileUrl = pathToFileURL(path.join(B.WEB, "index.html")).href;
  await B.withPage({ allow, url: fileUrl }, async (page) => {
    const r = await page.evaluate(() => ({
      protocol: location.protocol,
      links: document.querySelectorAll('link[rel="manifest"]').length,
      fs: typeof window.FS === "object",
      prefixed: (localStorage.setItem("k", "v"), localStorage.key(0)),
    }));
    assert.deepEqual(r, { protocol: "file:", links: 0, fs: true, prefixed: "vlpro:k" });
  });
});

test("readCanvas reports pixel statistics of a drawn canvas", async () => {
  const allow = bootAllowList();
  await B.withPage({ allow }, async (page) => {
    await page.evaluate(() => {
      const c = document.createElement("canvas");
      c.id = "probe";
      c.width = 10;
      c.height = 10;
      const ctx = c.getContext("2d");
      ctx.fillStyle = "#ff0000";
      ctx.fillRect(0, 0, 5, 10); // left half red, right half transparent
      document.body.appendChild(c);
    });
    const s = await B.readCanvas(page, "probe");
    assert.equal(s.width, 10);
    assert.equal(s.height, 10);
    assert.deepEqual(s.mean.map((v) => Math.round(v)), [128, 0, 0, 128]);
    assert.equal(s.opaque, 0.5);
    assert.equal(s.colors, 2);
    assert.equal(await B.readCanvas(page, "no-such-canvas"), null);
  });
});

test("the harness fails on unexpected console errors, page errors and failed requests", async () => {
  const allow = bootAllowList();
  await assert.rejects(
    B.withPage({ allow }, async (page) => {
      await page.evaluate(() => {
        console.error("probe console error");
        setTimeout(() => { throw new Error("probe page error"); }, 0);
        const img = new Image();
        img.src = "assets/brand/no-such-file.png";
        document.body.appendChild(img);
      });
    }),
    (e) => /probe console error/.test(e.message) && /probe page error/.test(e.message) &&
      /http 404: .*no-such-file\.png/.test(e.message),
  );
  // The same error passes once allowed.
  await B.withPage({ allow: allow.concat("probe allowed error") }, async (page) => {
    await page.evaluate(() => console.error("probe allowed error"));
  });
});
