"use strict";
// Browser-test harness: Debian's Chromium through playwright-core (which runs it on a fresh
// temporary profile and removes it on close; every page gets its own context, so its own storage),
// the host's loopback server (build/host/volantis-serve, so every page load also proves the
// asset table), and a page session that collects console errors and page errors so a
// test fails on any it did not expect.
//
//   const B = require("./helpers/browser");
//   test.after(B.closeAll);
//   await B.withPage({ allow: [/^\[ERROR\] 缺少模块: /] }, async (page, session) => { ... });
//
// withPage opens a new browser context (fresh storage) on the server's index.html (or opts.path /
// opts.url), runs the body, then fails when an error outside `allow` was reported.
const fs = require("node:fs");
const path = require("node:path");
const { spawn } = require("node:child_process");
const { chromium } = require("playwright-core");

const ROOT = path.resolve(__dirname, "../../..");
const WEB = path.join(ROOT, "web");
const CHROMIUM = "/usr/bin/chromium";
const CHROMIUM_ARGS = [
  "--no-sandbox",
  "--use-angle=swiftshader",
  "--enable-unsafe-swiftshader",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--no-first-run",
  "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
];

const HOST_BUILD = path.join(ROOT, "build/host");
const SERVE = path.join(HOST_BUILD, "volantis-serve");

/**
 * Brings build/host/volantis-serve up to date, so its asset table holds what web/ holds now
 * (only changed files are recompressed). A lock keeps concurrent test runs from building at once.
 */
function buildServer() {
  const { execFileSync } = require("node:child_process");
  const run = (args) =>
    execFileSync("flock", [HOST_BUILD + ".lock", ...args], { cwd: ROOT, stdio: ["ignore", "ignore", "pipe"] });
  try {
    if (!fs.existsSync(path.join(HOST_BUILD, "CMakeCache.txt"))) {
      run(["cmake", "-S", "host", "-B", HOST_BUILD, "-DCMAKE_BUILD_TYPE=Release"]);
    }
    run(["cmake", "--build", HOST_BUILD, "--target", "volantis-serve"]);
  } catch (e) {
    throw new Error("cannot build volantis-serve: " + (e.stderr ? e.stderr.toString() : e.message));
  }
}

/**
 * Starts volantis-serve (the host's asset table over HTTP) on a free port of 127.0.0.1 and
 * resolves to { url, stop }. The only place that knows which server program runs.
 */
function startServer() {
  buildServer();
  return new Promise((resolve, reject) => {
    const child = spawn(SERVE, ["--port", "0"], {
      cwd: ROOT,
      stdio: ["ignore", "pipe", "pipe"],
    });
    let out = "", err = "", done = false;
    const fail = (e) => { if (!done) { done = true; child.kill("SIGKILL"); reject(e); } };
    const timer = setTimeout(() => fail(new Error("server did not start: " + err)), 15000);
    child.stderr.on("data", (d) => { err += d; });
    child.stdout.on("data", (d) => {
      out += d;
      const m = /^(http:\/\/127\.0\.0\.1:\d+\/)$/m.exec(out);
      if (m && !done) {
        done = true;
        clearTimeout(timer);
        const stop = () => new Promise((res) => {
          if (child.exitCode !== null || child.signalCode !== null) return res();
          child.once("exit", () => res());
          child.kill("SIGTERM");
        });
        resolve({ url: m[1], stop });
      }
    });
    child.once("error", fail);
    child.once("exit", (code) => fail(new Error("server exited with " + code + ": " + err)));
  });
}

let shared = null; // { browser, server }

/** The file's shared browser and server, started on first use. */
async function getShared() {
  if (shared) return shared;
  if (!fs.existsSync(CHROMIUM)) throw new Error(CHROMIUM + " is missing (run `make deps`)");
  const server = await startServer();
  let browser;
  try {
    browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: CHROMIUM_ARGS });
  } catch (e) {
    await server.stop();
    throw e;
  }
  shared = { browser, server };
  return shared;
}

/** Closes the shared browser (its profile goes with it) and the server. */
async function closeAll() {
  if (!shared) return;
  const s = shared;
  shared = null;
  try { await s.browser.close(); } catch (e) { /* already gone */ }
  await s.server.stop();
}

function matches(text, allow) {
  return allow.some((a) => (a instanceof RegExp ? a.test(text) : text.includes(a)));
}

/**
 * Opens a page. opts: path (relative to the server root, default "index.html"), url (instead of
 * path, for example a file:// address), viewport {width, height} (default 1600 × 900),
 * allow (strings or regular expressions of expected error texts), waitUntil ("load").
 * Returns a session: page, context, url, errors (every error text seen), unexpected(), close().
 */
async function openPage(opts) {
  const o = opts || {};
  const { browser, server } = await getShared();
  const context = await browser.newContext({ viewport: o.viewport || { width: 1600, height: 900 } });
  const page = await context.newPage();
  const errors = [];
  page.on("console", (msg) => {
    if (msg.type() === "error") errors.push(msg.text());
  });
  page.on("pageerror", (err) => errors.push("pageerror: " + (err && err.stack ? err.stack : String(err))));
  page.on("requestfailed", (req) => {
    const u = req.url();
    if (!u.startsWith("data:")) errors.push("requestfailed: " + u + " " + ((req.failure() || {}).errorText || ""));
  });
  page.on("response", (res) => {
    if (res.status() >= 400) errors.push("http " + res.status() + ": " + res.url());
  });
  const url = o.url || new URL(o.path || "index.html", server.url).href;
  const allow = o.allow || [];
  const session = {
    page,
    context,
    url,
    serverUrl: server.url,
    errors,
    unexpected: () => errors.filter((e) => !matches(e, allow)),
    close: () => context.close(),
  };
  await page.goto(url, { waitUntil: o.waitUntil || "load" });
  return session;
}

/** Opens a page, runs body(page, session), then fails on unexpected errors; always closes. */
async function withPage(opts, body) {
  const session = await openPage(opts);
  try {
    const result = await body(session.page, session);
    // Let late errors (timers, boot after load) arrive before judging.
    await session.page.waitForTimeout((opts && opts.settleMs) || 100);
    const bad = session.unexpected();
    if (bad.length) throw new Error("unexpected browser errors:\n  " + bad.join("\n  "));
    return result;
  } finally {
    await session.close();
  }
}

/**
 * Pixel statistics of a canvas (2D or WebGL, copied through a 2D canvas): width, height,
 * mean [r, g, b, a] (0..255), opaque (fraction of pixels with alpha > 0), lumMin, lumMax,
 * lumStd (luminance 0..255), colors (distinct colours, counted up to 4096). Null when the
 * element is missing, not a canvas, or empty.
 */
function readCanvas(page, id) {
  return page.evaluate((canvasId) => {
    const c = document.getElementById(canvasId);
    if (!c || c.tagName !== "CANVAS" || !c.width || !c.height) return null;
    const tmp = document.createElement("canvas");
    tmp.width = c.width;
    tmp.height = c.height;
    const ctx = tmp.getContext("2d", { willReadFrequently: true });
    ctx.drawImage(c, 0, 0);
    const d = ctx.getImageData(0, 0, tmp.width, tmp.height).data;
    const n = tmp.width * tmp.height;
    const sum = [0, 0, 0, 0];
    let opaque = 0, lumMin = 255, lumMax = 0, lumSum = 0, lumSq = 0;
    const colors = new Set();
    for (let i = 0; i < d.length; i += 4) {
      sum[0] += d[i]; sum[1] += d[i + 1]; sum[2] += d[i + 2]; sum[3] += d[i + 3];
      if (d[i + 3] > 0) opaque++;
      const l = 0.2126 * d[i] + 0.7152 * d[i + 1] + 0.0722 * d[i + 2];
      if (l < lumMin) lumMin = l;
      if (l > lumMax) lumMax = l;
      lumSum += l;
      lumSq += l * l;
      if (colors.size < 4096) colors.add((d[i] << 24) | (d[i + 1] << 16) | (d[i + 2] << 8) | d[i + 3]);
    }
    const mean = lumSum / n;
    return {
      width: tmp.width,
      height: tmp.height,
      mean: sum.map((s) => s / n),
      opaque: opaque / n,
      lumMin,
      lumMax,
      lumStd: Math.sqrt(Math.max(0, lumSq / n - mean * mean)),
      colors: colors.size,
    };
  }, id);
}

// Screenshots are test artefacts for a person to look at, never committed.
const ARTIFACTS = path.join(ROOT, "build/artifacts/screenshots");

/** Saves a PNG of the page (or of one element, by selector) as build/artifacts/screenshots/<name>.png. */
async function shot(page, name, selector) {
  fs.mkdirSync(ARTIFACTS, { recursive: true });
  const file = path.join(ARTIFACTS, name.replace(/[^A-Za-z0-9._-]+/g, "_") + ".png");
  if (selector) await page.locator(selector).screenshot({ path: file });
  else await page.screenshot({ path: file });
  return file;
}

/**
 * Runs n ticks of the simulator's frame loop directly, 1/60 s apart (SwiftShader frames are too
 * slow to wait for; tests stop the animation-frame loop once the flight runs).
 */
async function tickFrames(page, n) {
  await page.evaluate((count) => {
    const sim = window.FS.sim;
    for (let k = 0; k < count; k++) {
      window.__t = (window.__t || performance.now()) + 1000 / 60;
      sim.tick(window.__t);
    }
  }, n);
}

module.exports = {
  ROOT, WEB, CHROMIUM, CHROMIUM_ARGS, ARTIFACTS,
  startServer, getShared, closeAll, openPage, withPage, readCanvas, shot, tickFrames,
};
