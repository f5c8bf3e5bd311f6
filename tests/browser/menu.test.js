"use strict";
// The main menu driven as a player would, in Chromium on the host's loopback server: choices,
// a started flight that carries them, the pause menu, back to the menu and a quick start. Also
// writes screenshots of the menu and the flight interface at 1920 × 1080 and 1000 × 700.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const B = require("./helpers/browser");

test.after(B.closeAll);

const SIZES = [
  { width: 1920, height: 1080 },
  { width: 1000, height: 700 },
];

// SwiftShader frames are slow: the loop is held while the picture is taken (the interface is
// plain DOM), with more time than the default, then let go again.
async function still(page, name) {
  // Two animation frames, so the scene has been drawn at the current size, then hold.
  await page.evaluate(
    () =>
      new Promise((resolve) =>
        requestAnimationFrame(() =>
          requestAnimationFrame(() => {
            FS.sim._loopStopped = true;
            resolve();
          }),
        ),
      ),
  );
  fs.mkdirSync(B.ARTIFACTS, { recursive: true });
  await page.screenshot({ path: path.join(B.ARTIFACTS, name + ".png"), timeout: 180000 });
  await page.evaluate(() => {
    FS.sim._loopStopped = false;
    FS.sim._startLoop();
  });
}

// Wraps startFlight so the test sees the options each start was given.
async function spyStarts(page) {
  await page.evaluate(() => {
    const sim = FS.sim;
    const real = sim.startFlight.bind(sim);
    window.__starts = [];
    sim.startFlight = (o) => {
      window.__starts.push(JSON.parse(JSON.stringify(o)));
      return real(o);
    };
  });
}

async function waitFlying(page) {
  await page.waitForFunction(
    () => FS.sim.running && FS.sim.fm && document.getElementById("loading").classList.contains("hidden"),
    null,
    { timeout: 120000, polling: 250 },
  );
}

test("the menu, driven by a player: choices, start, pause, back, quick start", { timeout: 900000 }, async () => {
  // The page is opened blank first so that the load itself runs under this test's longer limits
  // (several browser tests may share the machine's two cores).
  await B.withPage({ viewport: SIZES[0], url: "data:text/html,", settleMs: 500 }, async (page, session) => {
    page.setDefaultTimeout(120000);
    page.setDefaultNavigationTimeout(180000);
    await page.goto(new URL("index.html", session.serverUrl).href, { waitUntil: "domcontentloaded" });
    await page.waitForFunction(() => window.FS && FS.sim && FS.sim.hud && !document.getElementById("main-menu").classList.contains("hidden"), null, {
      timeout: 120000,
    });
    await spyStarts(page);
    assert.equal(await page.textContent("#menu-version"), "v1.0.0 · 12 种机型 · 90 个机场");
    await still(page, "menu-1920x1080");

    await page.click('#aircraft-grid .ac-card[data-key="A320neo"]');
    await page.selectOption("#livery-select", "deep-blue");
    await page.selectOption("#dep-airport", "ZBAA");
    assert.equal(await page.inputValue("#arr-airport"), "ZSPD", "the arrival moved off the departure");
    await page.selectOption("#runway-select", "36R");
    await page.click('#scenario-list .sc-row[data-id="ils-approach"]');
    const desc = await page.textContent("#scenario-desc");
    assert.ok(desc.includes("截获航向道与下滑道") && desc.includes("提示: 按 I 预位 APPR"), desc);
    await page.selectOption("#weather-select", "storm");
    await page.fill("#time-slider", "18.5");
    assert.equal(await page.textContent("#time-value"), "18:30");
    await page.fill("#fuel-slider", "0.6");
    await page.fill("#payload-slider", "0.5");
    assert.match(await page.textContent("#fuel-value"), /^60%\s+\(\d+ t\)$/);
    await page.selectOption("#online-scenery", "0");
    await page.selectOption("#timescale-select", "2");
    const stored = await page.evaluate(() => {
      const keys = [];
      for (let i = 0; i < localStorage.length; i++) keys.push(localStorage.key(i));
      return { keys, value: localStorage.getItem("fs.onlineScenery") };
    });
    assert.ok(stored.keys.includes("vlpro:fs.onlineScenery"), stored.keys.join(","));
    assert.equal(stored.value, "0");
    const summary = await page.textContent("#menu-summary");
    assert.ok(summary.includes("ZBAA") && summary.includes("→ ZSPD") && summary.includes("跑道 36R") && summary.includes("燃油 60%"), summary);

    await page.click("#start-flight");
    await waitFlying(page);
    const flight = await page.evaluate(() => ({
      start: window.__starts[0],
      type: FS.sim.fm.typeKey,
      timeScale: FS.sim.timeScale,
      title: document.getElementById("flight-title").textContent,
      menuHidden: document.getElementById("main-menu").classList.contains("hidden"),
      uiShown: !document.getElementById("ui").classList.contains("hidden"),
      online: FS.CFG.onlineScenery,
      t0: FS.sim.fm.time,
    }));
    assert.deepEqual(flight.start, {
      aircraft: "A320neo",
      livery: "deep-blue",
      depIcao: "ZBAA",
      arrIcao: "ZSPD",
      runwayIdent: "36R",
      scenario: "ils-approach",
      weather: "storm",
      timeOfDay: 18.5,
      fuelPct: 0.6,
      payloadPct: 0.5,
    });
    assert.equal(flight.type, "A320neo");
    assert.equal(flight.timeScale, 2);
    assert.equal(flight.online, false);
    assert.ok(flight.menuHidden && flight.uiShown);
    assert.ok(flight.title.includes("ZBAA 36R") && flight.title.includes("ILS"), flight.title);
    await page.waitForFunction((t0) => FS.sim.fm.time > t0, flight.t0, { timeout: 60000 });
    await page.evaluate(() => FS.sim.hud.update(0.1, FS.sim._stateCache));
    assert.match(await page.textContent("#sb-alt"), /ft$/);
    await still(page, "flight-1920x1080");
    await page.setViewportSize(SIZES[1]);
    await still(page, "flight-1000x700");

    await page.keyboard.press("Escape");
    assert.equal(await page.isVisible("#pause-menu"), true);
    assert.equal(await page.evaluate(() => FS.sim.paused), true);
    await page.click("#back-to-menu");
    await page.waitForFunction(() => !FS.sim.running, null, { timeout: 60000 });
    assert.equal(await page.isVisible("#main-menu"), true);
    assert.equal(await page.isVisible("#pause-menu"), false);
    await still(page, "menu-1000x700");
    await page.keyboard.press("Escape");
    assert.equal(await page.isVisible("#pause-menu"), false, "Escape in the menu opens nothing");

    await page.click("#quick-start");
    await waitFlying(page);
    const quick = await page.evaluate(() => ({ start: window.__starts[1], title: document.getElementById("flight-title").textContent }));
    assert.deepEqual(quick.start, {
      aircraft: "A320neo",
      livery: "deep-blue",
      depIcao: "ZBAA",
      arrIcao: "ZSPD",
      runwayIdent: "36R",
      scenario: "takeoff",
      weather: "few",
      timeOfDay: 10,
      fuelPct: 0.3,
      payloadPct: 0.7,
      fuelChosen: false,
      payloadChosen: false,
    });
    assert.ok(quick.title.includes("正常起飞") && quick.title.includes("ZBAA"), quick.title);
  });
});
