"use strict";
// World, in the browser through the real boot (?dep=ZSPD&online=0): the environment's and the
// terrain's JavaScript time per frame (update only, no GPU) against a bare three.js scene's frame
// time in the same run; draw calls per frame in flight at ZSPD on "medium"; and the time to fill
// the terrain rings after a flight start. Runs alone (node bench/world.bench.js) or through bench/run.js.
const B = require("../tests/browser/helpers/browser");
const { row } = require("./lib");

(async () => {
  const session = await B.openPage({ path: "index.html?dep=ZSPD&online=0", viewport: { width: 800, height: 450 } });
  try {
    const page = session.page;
    const started = await page.evaluate(() => {
      FS.sim._loopStopped = true;
      cancelAnimationFrame(FS.sim._rafId);
      return FS.sim.startFlight({ depIcao: "ZSPD", scenario: "takeoff", weather: "scattered", timeOfDay: 12, online: false });
    });
    if (!started) throw new Error("flight did not start");
    const r = await page.evaluate(() => {
      const sim = FS.sim;
      const env = sim.env;
      const pos = { x: sim.fm.pos.x, y: sim.fm.pos.y, z: sim.fm.pos.z };
      // fill after the flight start: frames at the real per-frame budget
      let fillFrames = 0;
      let fillMs = 0;
      while (env.pendingChunks() > 0 || fillFrames < 2) {
        fillMs += env.update(1 / 60, pos);
        fillFrames++;
        if (fillFrames > 5000) break;
      }
      // steady frames standing still (totals: the page's clock is coarse)
      let t = performance.now();
      for (let i = 0; i < 600; i++) env.update(1 / 60, pos);
      const stillMs = (performance.now() - t) / 600;
      // cruising at 250 m/s for 40 s: the rings move and rebuild within their budget
      let terrainMs = 0;
      const work = env._terrainWork;
      env._terrainWork = function () {
        const a = performance.now();
        work.call(this);
        terrainMs += performance.now() - a;
      };
      const p = { x: pos.x, y: 3000, z: pos.z };
      let worst = 0;
      t = performance.now();
      for (let i = 0; i < 2400; i++) {
        p.x += 250 / 60;
        const a = performance.now();
        env.update(1 / 60, p);
        worst = Math.max(worst, performance.now() - a);
      }
      const movingMs = (performance.now() - t) / 2400;
      const terrainPerFrame = terrainMs / 2400;
      delete env._terrainWork;
      // draw calls in flight (chase view at the aircraft)
      env.setFocus(pos.x, pos.z, pos.y);
      for (let i = 0; i < 3000 && (i < 2 || env.pendingChunks() > 0); i++) env.update(1 / 60, pos);
      sim.cameraRig.setMode("chase");
      sim._syncAircraft(1 / 60);
      const st = sim.fm.getState();
      sim.cameraRig.update(1 / 60, st, null);
      sim.renderer.render(sim.scene, sim.camera);
      const info = sim.renderer.info.render;
      const calls = info.calls;
      const tris = info.triangles;
      // bare three.js scene: one lit box, same renderer and canvas
      const THREE = window.THREE;
      const bare = new THREE.Scene();
      bare.add(new THREE.Mesh(new THREE.BoxGeometry(1, 1, 1), new THREE.MeshStandardMaterial()));
      bare.add(new THREE.DirectionalLight(0xffffff, 1));
      const cam = new THREE.PerspectiveCamera(60, 16 / 9, 0.1, 100);
      cam.position.set(2, 2, 2);
      cam.lookAt(0, 0, 0);
      const gl = sim.renderer.getContext();
      const px = new Uint8Array(4);
      sim.renderer.render(bare, cam);
      t = performance.now();
      for (let i = 0; i < 60; i++) {
        sim.renderer.render(bare, cam);
        gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
      }
      const bareMs = (performance.now() - t) / 60;
      return {
        fillFrames,
        fillMs,
        stillMs,
        movingMs,
        movingMax: worst,
        terrainPerFrame,
        calls,
        tris,
        bareMs,
        budget: env.quality.buildBudgetMs,
      };
    });
    const vsBare = (ms) => `${(ms / r.bareMs).toFixed(4)} × a bare three.js frame (${r.bareMs.toFixed(2)} ms), ${((ms / (1000 / 60)) * 100).toFixed(1)} % of 60 Hz`;
    row("environment update per frame, standing", r.stillMs.toFixed(3), "ms", vsBare(r.stillMs));
    row("environment update per frame, 250 m/s", r.movingMs.toFixed(3), "ms", vsBare(r.movingMs) + `; worst ${r.movingMax.toFixed(1)} ms`);
    row("  of which terrain rings and chunk building", r.terrainPerFrame.toFixed(3), "ms", vsBare(r.terrainPerFrame) + `; budget ${r.budget} ms`);
    row("draw calls per frame in flight (ZSPD, medium)", r.calls, "calls", `${(r.tris / 1000).toFixed(0)}k triangles`);
    row("terrain fill after a flight start", r.fillMs.toFixed(0), "ms", `${r.fillFrames} frames (${((r.fillFrames / 60)).toFixed(1)} s at 60 fps)`);
    const bad = session.unexpected();
    if (bad.length) throw new Error("browser errors:\n  " + bad.join("\n  "));
  } finally {
    await session.close();
    await B.closeAll();
  }
})().catch((e) => {
  console.error(e && e.stack ? e.stack : e);
  process.exit(1);
});
