"use strict";
// The flight-deck lighting in Chromium (WebGL, the page's own scripts from volantis-serve): the shader
// compiles without a console error, all lit materials share a handful of programs, the flood lights
// brighten the panel at night, and screenshots of the deck by day and at night.
const test = require("node:test");
const assert = require("node:assert/strict");
const B = require("./helpers/browser");

test.after(B.closeAll);

const SCRIPTS = ["vendor/three.min.js", "js/utils.js", "js/config.js", "js/systems.js", "js/engine.js", "js/flightmodel.js",
  "js/overhead-layouts.js", "js/pedestal-layouts.js", "js/mcdu.js", "js/avionics.js", "js/du.js", "js/cockpit3d.js"];

// A page holding only the deck's scripts, with a renderer set up like the simulator's.
async function deckPage(page, serverUrl) {
  const tags = SCRIPTS.map((s) => `<script src="${s}"></script>`).join("");
  const html = `<!doctype html><html><head><meta charset="utf-8">${tags}</head>` +
    `<body style="margin:0;background:#000"><canvas id="deck" width="960" height="600"></canvas></body></html>`;
  // the page itself comes from the test, its scripts from the server (same origin)
  await page.route((url) => url.pathname === "/__deck.html", (route) => route.fulfill({ status: 200, contentType: "text/html; charset=utf-8", body: html }));
  await page.goto(new URL("/__deck.html", serverUrl).href, { waitUntil: "load" });
  await page.evaluate(() => {
    const THREE = window.THREE;
    const r = new THREE.WebGLRenderer({ canvas: document.getElementById("deck"), antialias: true, logarithmicDepthBuffer: true, preserveDrawingBuffer: true });
    r.setPixelRatio(1);
    r.setSize(960, 600, false);
    r.outputEncoding = THREE.sRGBEncoding;
    r.toneMapping = THREE.ACESFilmicToneMapping;
    r.setClearColor(0x87ceeb, 1);
    window.R = r;
    window.deckView = (typeKey, o) => {
      const sim = { env: { getDayFactor: () => o.day }, lights: { cabin: !!o.cabin }, camera: null };
      if (window.__deck) window.__deck.dispose();
      const deck = new window.FS.Cockpit3D(THREE, typeKey, { sim });
      window.__deck = deck;
      const scene = new THREE.Scene();
      scene.add(deck.group);
      const cam = new THREE.PerspectiveCamera(70, 960 / 600, 0.02, 50);
      cam.rotation.x = -0.3; // looking down at the panel
      deck.eyeL.add(cam);
      sim.camera = cam;
      deck.setActive(true, null, null, "L");
      for (const r2 of deck._panels) {
        for (const cell of r2.cells) {
          const lbl = cell.control.label;
          if (cell.control.kind === "knob" && /FLOOD|MAIN PNL|INTEG|PANEL|PNL/.test(lbl)) deck.gen[cell.key] = o.knobs;
        }
      }
      // two frames: the first puts the matrices in place, the second takes the lights into view space
      for (let i = 0; i < 2; i++) {
        deck.update(0.016, { electricalPower: true, gearPos: 1 }, null);
        r.render(scene, cam);
      }
      // mean luminance (0..255) of the lit surfaces alone (emissive faces hidden, black sky): the whole
      // frame and its lower half (main panel and pedestal)
      const hide = [];
      deck.group.traverse((m) => {
        if (m.isMesh && m.visible && m.material && !m.material.userData.deckUniforms) hide.push(m);
      });
      for (const m of hide) m.visible = false;
      r.setClearColor(0x000000, 1);
      r.render(scene, cam);
      const c = document.createElement("canvas");
      c.width = 960;
      c.height = 600;
      const g = c.getContext("2d");
      g.drawImage(r.domElement, 0, 0);
      const box = (y0, h) => {
        const d = g.getImageData(0, y0, 960, h).data;
        let s = 0;
        for (let i = 0; i < d.length; i += 4) s += 0.2126 * d[i] + 0.7152 * d[i + 1] + 0.0722 * d[i + 2];
        return s / (d.length / 4);
      };
      const lum = { frame: box(0, 600), panel: box(300, 300) };
      for (const m of hide) m.visible = true;
      r.setClearColor(0x87ceeb, 1);
      r.render(scene, cam);
      const programs = r.info.programs;
      let lit = 0;
      for (const pr of programs) if (String(pr.cacheKey).includes(window.FS.Cockpit3D.DECK_PROGRAM_KEY)) lit++;
      let litMats = 0;
      deck.group.traverse((m) => {
        if (m.isMesh && m.material && m.material.userData.deckUniforms) litMats++;
      });
      return { programs: programs.length, litPrograms: lit, litMats, frame: lum.frame, panel: lum.panel };
    };
  });
}

test("deck lighting: shaders compile, few programs, floods brighten the panel at night; screenshots", { timeout: 600000 }, async () => {
  const session = await B.openPage({ url: "about:blank", viewport: { width: 960, height: 600 } });
  try {
    const { page } = session;
    page.setDefaultTimeout(240000);
    await deckPage(page, session.serverUrl);
    for (const typeKey of ["A320neo", "B787-9"]) {
      const day = await page.evaluate((t) => window.deckView(t, { day: 1, knobs: 0.5 }), typeKey);
      await B.shot(page, "deck-lighting-" + typeKey + "-day", "#deck");
      const down = await page.evaluate((t) => window.deckView(t, { day: 0, knobs: 0 }), typeKey);
      await B.shot(page, "deck-lighting-" + typeKey + "-night-floods-down", "#deck");
      const up = await page.evaluate((t) => window.deckView(t, { day: 0, knobs: 1 }), typeKey);
      await B.shot(page, "deck-lighting-" + typeKey + "-night-floods-up", "#deck");
      assert.deepEqual(session.unexpected(), [], typeKey + ": no console error (shader compile errors are console errors)");
      const msg = `${typeKey}: day ${JSON.stringify(day)} / night down ${JSON.stringify(down)} / up ${JSON.stringify(up)}`;
      // one program per lit variant, not one per material
      assert.ok(up.litPrograms >= 1 && up.litPrograms <= 8, msg);
      assert.ok(up.litMats > 100 && up.programs <= 20, msg);
      // night darker than day; the floods brighten the panel and the frame, but keep the night a night
      assert.ok(down.panel < day.panel * 0.5, "night is darker than day " + msg);
      assert.ok(up.panel > down.panel * 1.5 + 3 && up.frame > down.frame * 1.3, "floods brighten the panel " + msg);
      assert.ok(up.panel < day.panel * 1.3, "floods at night do not outshine the day " + msg);
      // by day the lit surfaces are neither washed out nor black (the 787's panels are dark grey)
      assert.ok(day.panel > 20 && day.panel < 200 && day.frame > 10 && day.frame < 200, msg);
    }
    await page.waitForTimeout(100);
    assert.deepEqual(session.unexpected(), [], "no console error (shader compile errors are console errors)");
  } finally {
    await session.close();
  }
});
