"use strict";
// In headless Chromium served by volantis-serve: a flight started from page parameters, the
// gear key in the air, the screenshot download, and a return to the menu followed by a second
// start that leaves the scene and the renderer's resources where the first start left them.
const test = require("node:test");
const assert = require("node:assert/strict");
const B = require("./helpers/browser");

test.after(B.closeAll);

const frames = B.tickFrames;

function counts(page) {
  return page.evaluate(() => {
    const sim = window.FS.sim;
    let objects = 0;
    sim.scene.traverse(() => objects++);
    const mem = sim.renderer.info.memory;
    return { objects, children: sim.scene.children.length, geometries: mem.geometries, textures: mem.textures };
  });
}

test("page parameters start a flight; G moves the gear; a second start leaks nothing", { timeout: 400000 }, async () => {
  const opts = {
    path: "index.html?aircraft=A320neo&dep=ZSPD&online=0&autostart",
    waitUntil: "domcontentloaded",
    viewport: { width: 800, height: 450 },
  };
  await B.withPage(opts, async (page) => {
    page.setDefaultTimeout(180000);
    await page.waitForFunction(() => window.FS && window.FS.sim && window.FS.sim.running === true, null, { timeout: 240000 });
    await page.evaluate(() => {
      const sim = window.FS.sim;
      sim._loopStopped = true;
      cancelAnimationFrame(sim._rafId);
    });
    const info = await page.evaluate(() => ({ ...window.FS.sim.flightInfo, online: window.FS.CFG.onlineScenery, scenery: window.FS.sim.scenery }));
    assert.equal(info.type, "A320neo");
    assert.equal(info.dep, "ZSPD");
    assert.equal(info.online, false);
    assert.equal(info.scenery, null);
    await frames(page, 4);
    await B.shot(page, "flight-start-runway");

    // in the air, G raises the gear and the flight model moves it
    await page.evaluate(() => {
      const sim = window.FS.sim;
      const apt = window.FS.Airports.byIcao("ZSPD");
      sim.fm.placeInAir(apt.lat, apt.lon, 3000, 160, 200);
      sim.fm.setGear(true);
      sim.fm.gearPos = 1;
    });
    await page.keyboard.press("g");
    await frames(page, 2);
    const gear = await page.evaluate(() => {
      const fm = window.FS.sim.fm;
      const cmd = fm.gearCmd;
      for (let k = 0; k < 240; k++) fm.update(1 / 120); // two seconds of physics
      return { cmd, pos: fm.gearPos, state: fm.getState().gearPos };
    });
    assert.equal(gear.cmd, 0, "gear commanded up");
    assert.ok(gear.pos < 1 && gear.pos >= 0, `gear moving up: ${gear.pos}`);
    assert.equal(gear.state, gear.pos, "the state reports the flight model's gear");

    // F2 saves the rendered frame as a PNG download
    await page.keyboard.press("F2");
    const [download] = await Promise.all([page.waitForEvent("download", { timeout: 60000 }), frames(page, 1)]);
    assert.match(download.suggestedFilename(), /^flight-\d+\.png$/);
    assert.match(download.url(), /^data:image\/png;base64,/);

    // leak check: the autostarted flight warms the page-lifetime caches; then flight A, menu,
    // flight B, menu: B and the menu after it must hold what A and the menu after it held
    await page.evaluate(() => window.FS.sim.returnToMenu());
    await frames(page, 3);
    // the terrain's chunk pool lives for the page and is uploaded chunk by chunk as it fills;
    // upload all of it once so its growth is not taken for a leak
    await page.evaluate(() => {
      const sim = window.FS.sim;
      const pool = [];
      sim.scene.traverse((o) => {
        if (o.isMesh && o.name === "terrainChunk") pool.push([o, o.visible, o.frustumCulled]);
      });
      for (const [m] of pool) {
        m.visible = true;
        m.frustumCulled = false;
      }
      sim.renderer.render(sim.scene, sim.camera);
      for (const [m, visible, culled] of pool) {
        m.visible = visible;
        m.frustumCulled = culled;
      }
    });
    const cycle = async () => {
      const ok = await page.evaluate(() => window.FS.sim.startFlight({ aircraft: "A320neo", depIcao: "ZSPD", online: false }));
      assert.equal(ok, true);
      await frames(page, 6);
      const flight = await counts(page);
      await page.evaluate(() => window.FS.sim.returnToMenu());
      await frames(page, 3);
      return { flight, menu: await counts(page) };
    };
    const a = await cycle();
    const b = await cycle();
    assert.deepEqual(b.flight, a.flight, "the second start leaves the scene and renderer as the first did");
    assert.deepEqual(b.menu, a.menu, "the menu after each flight holds the same");
    assert.ok(a.flight.objects > a.menu.objects && a.flight.geometries > a.menu.geometries, "a flight adds what its tear-down removes");
  });
});
