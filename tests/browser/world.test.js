"use strict";
// The world in Chromium through the real boot (?dep=ZSPD&online=0): shaders compile without WebGL
// errors, the sky is blue at noon and near black at midnight, a storm throws lightning, the twelve
// camera views render, and screenshots of the menu orbit and of ZSPD by day, dusk and night in clear
// and stormy weather are left as artefacts. Frames are driven from the test (the page's own loop is
// stopped) so each picture is taken right after its render.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const B = require("./helpers/browser");

test.after(B.closeAll);

const PAGE = { path: "index.html?dep=ZSPD&online=0", viewport: { width: 800, height: 450 } };

// Stops the page's loop and installs helpers: window.__world.menuFrame(t) renders the menu orbit at orbit
// time t with the terrain filled; window.__world.pixel(x, y) reads a pixel of the last render (0,0 top left).
function installHelpers(page) {
  return page.evaluate(() => {
    const sim = FS.sim;
    sim._loopStopped = true;
    cancelAnimationFrame(sim._rafId);
    const gl = sim.renderer.getContext();
    const fill = (focus) => {
      const env = sim.env;
      for (let i = 0; i < 600 && (i < 2 || env.pendingChunks() > 0); i++) env.update(0.016, focus);
    };
    window.__world = {
      fill,
      render() {
        sim.renderer.render(sim.scene, sim.camera);
        return gl.getError();
      },
      menuFrame(t) {
        sim._menuT = t;
        sim._updateMenuCamera(0);
        FS.Runways.showMenuAirport(sim, "ZSPD");
        fill(sim.camera.position);
        return this.render();
      },
      pixel(x, y) {
        const c = sim.renderer.domElement;
        const out = new Uint8Array(4);
        gl.readPixels(x, c.height - 1 - y, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, out);
        return Array.from(out.slice(0, 3));
      },
      stats() {
        const c = sim.renderer.domElement;
        const tmp = document.createElement("canvas");
        tmp.width = c.width;
        tmp.height = c.height;
        const ctx = tmp.getContext("2d");
        ctx.drawImage(c, 0, 0);
        const d = ctx.getImageData(0, 0, tmp.width, tmp.height).data;
        let sum = 0;
        let sq = 0;
        const n = d.length / 4;
        for (let i = 0; i < d.length; i += 4) {
          const l = 0.2126 * d[i] + 0.7152 * d[i + 1] + 0.0722 * d[i + 2];
          sum += l;
          sq += l * l;
        }
        const mean = sum / n;
        return { mean, std: Math.sqrt(Math.max(0, sq / n - mean * mean)) };
      },
      png: () => sim.renderer.domElement.toDataURL("image/png"),
    };
    return { ok: !!sim.env && !!sim.cameraRig, log: FS.Log.lines().filter((l) => l.startsWith("[ERROR]")) };
  });
}

function savePng(name, dataUrl) {
  fs.mkdirSync(B.ARTIFACTS, { recursive: true });
  const file = path.join(B.ARTIFACTS, name + ".png");
  fs.writeFileSync(file, Buffer.from(dataUrl.split(",")[1], "base64"));
  return file;
}

test("menu orbit at ZSPD: sky by time of day, storm lightning, screenshots", { timeout: 600000 }, async () => {
  await B.withPage(PAGE, async (page) => {
    const boot = await installHelpers(page);
    assert.ok(boot.ok);
    assert.deepEqual(boot.log, [], "boot logged no error");

    // noon: the sky above the airport is blue; midnight: near black
    const sky = await page.evaluate(() => {
      const env = FS.sim.env;
      const out = {};
      for (const t of [12, 0]) {
        env.setTimeOfDay(t);
        env.setWeather(FS.Environment.presetWeather("few"));
        out[t] = { err: window.__world.menuFrame(10), top: window.__world.pixel(400, 8) };
      }
      return out;
    });
    assert.equal(sky[12].err, 0, "no WebGL error");
    const [r, g, b] = sky[12].top;
    assert.ok(b > r + 15 && b >= g && b > 120, "noon upper sky is blue: " + sky[12].top);
    assert.ok(Math.max(...sky[0].top) < 40, "midnight upper sky is near black: " + sky[0].top);

    // a storm throws lightning within 21 s of simulated time
    const strike = await page.evaluate(() => {
      const env = FS.sim.env;
      env.setWeather(FS.Environment.presetWeather("storm"));
      let hit = null;
      const off = FS.Bus.on("lightning", (e) => {
        if (!hit) hit = e;
      });
      let t = 0;
      while (!hit && t < 21) {
        env.update(0.1, FS.sim.camera.position);
        t += 0.1;
      }
      off();
      return hit && { t, distanceM: hit.distanceM, flash: env.flash };
    });
    assert.ok(strike, "lightning within 21 s");
    assert.ok(strike.distanceM >= 2500 && strike.distanceM <= 16500);

    // pictures: the menu orbit, then ZSPD at noon, dusk and night in clear and stormy weather
    const shots = [
      ["world-menu-orbit", 12, "few", 40],
      ["world-zspd-noon-clear", 12, "clear", 0],
      ["world-zspd-dusk-clear", 18.25, "clear", 0],
      ["world-zspd-night-clear", 22, "clear", 0],
      ["world-zspd-noon-storm", 12, "storm", 0],
      ["world-zspd-dusk-storm", 18.25, "storm", 0],
      ["world-zspd-night-storm", 22, "storm", 0],
    ];
    const lum = {};
    for (const [name, hours, weather, t] of shots) {
      const res = await page.evaluate(
        ([hours, weather, t]) => {
          const env = FS.sim.env;
          env.setTimeOfDay(hours);
          env.setWeather(FS.Environment.presetWeather(weather));
          const err = window.__world.menuFrame(t);
          return { err, png: window.__world.png(), stats: window.__world.stats() };
        },
        [hours, weather, t]
      );
      assert.equal(res.err, 0, name);
      assert.ok(res.stats.std > 3, name + " shows something: " + JSON.stringify(res.stats));
      lum[name] = res.stats.mean;
      savePng(name, res.png);
    }
    assert.ok(lum["world-zspd-noon-clear"] > lum["world-zspd-dusk-clear"] && lum["world-zspd-dusk-clear"] > lum["world-zspd-night-clear"]);
    assert.ok(lum["world-zspd-noon-storm"] < lum["world-zspd-noon-clear"], "a storm darkens the day");

    // at night the airport's light points are lit
    const lights = await page.evaluate(() => {
      const sets = FS.sim.env.getAirportLightSets();
      return sets.map((s) => ({ icao: s.icao, night: s.nightFactor, count: s.count }));
    });
    assert.equal(lights.length, 1);
    assert.equal(lights[0].icao, "ZSPD");
    assert.ok(lights[0].night > 0.9, "lit at night: " + lights[0].night);
  });
});

test("a flight at ZSPD: each of the twelve camera views renders", { timeout: 600000 }, async () => {
  await B.withPage(PAGE, async (page) => {
    await installHelpers(page);
    const started = await page.evaluate(() => FS.sim.startFlight({ depIcao: "ZSPD", scenario: "takeoff", weather: "few", timeOfDay: 12, online: false }));
    assert.equal(started, true, "flight started");
    const views = await page.evaluate(() => {
      const sim = FS.sim;
      const rig = sim.cameraRig;
      const st = sim.fm.getState();
      st.time = sim.fm.time;
      window.__world.fill(sim.fm.pos);
      const out = [];
      for (const v of FS.CameraRig.VIEW_LIST) {
        rig.setMode(v.id);
        sim._syncAircraft(0.016);
        rig.update(0.016, st, null);
        const err = window.__world.render();
        const p = sim.camera.position;
        const png = ["chase", "cockpit", "tower", "wing"].includes(v.id) ? window.__world.png() : null;
        out.push({ id: v.id, err, pos: [p.x, p.y, p.z], stats: window.__world.stats(), fov: sim.camera.fov, png });
      }
      return { out, ac: [sim.fm.pos.x, sim.fm.pos.y, sim.fm.pos.z], ground: sim.env.getGroundHeight(sim.fm.pos.x, sim.fm.pos.z) };
    });
    assert.equal(views.out.length, 12);
    const seen = new Set();
    for (const v of views.out) {
      assert.equal(v.err, 0, v.id + " WebGL error");
      assert.ok(v.pos.every(Number.isFinite), v.id);
      assert.ok(v.stats.std > 2, v.id + " renders a picture: " + JSON.stringify(v.stats));
      seen.add(v.pos.map((c) => Math.round(c)).join(","));
      if (v.png) savePng("world-view-" + v.id, v.png);
    }
    assert.ok(seen.size >= 10, "views stand in different places: " + seen.size);
    const dist = (v) => Math.hypot(v.pos[0] - views.ac[0], v.pos[1] - views.ac[1], v.pos[2] - views.ac[2]);
    const byId = Object.fromEntries(views.out.map((v) => [v.id, v]));
    assert.ok(dist(byId.cockpit) < 40 && dist(byId.chase) > 50 && dist(byId.flyby) > 800, "cockpit near, chase behind, fly-by far ahead");
    assert.equal(byId.tower.fov, 26);
    // the aircraft stands on the drawn runway: the ground under it is the runway's own elevation
    assert.ok(Math.abs(views.ground - 11 * 0.3048) < 1, "ground under the aircraft " + views.ground);
  });
});
