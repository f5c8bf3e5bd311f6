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
      const median = (a) => a.slice().sort((x, y) => x - y)[Math.floor(a.length / 2)];
      const pos = { x: sim.fm.pos.x, y: sim.fm.pos.y, z: sim.fm.pos.z };
      // fill after the flight start: frames at the real per-frame budget
      let fillFrames = 0;
      let fillMs = 0;
      while (env.pendingChunks() > 0 || fillFrames < 2) {
        fillMs += env.update(1 / 60, pos);
        fillFrames++;
        if (fillFrames > 5000) break;
      }
      // steady frames standing still
      const still = [];
      for (let i = 0; i < 120; i++) still.push(env.update(1 / 60, pos));
      // cruising at 250 m/s: the rings move and rebuild within their budget
      const moving = [];
      const p = { x: pos.x, y: 3000, z: pos.z };
      for (let i = 0; i < 600; i++) {
        p.x += 250 / 60;
        moving.push(env.update(1 / 60, p));
      }
      // the terrain's own share while moving: chunk building only
      let buildMs = 0;
      const t0 = performance.now();
      for (let i = 0; i < 300; i++) {
        p.x += 250 / 60;
        env.setFocus(p.x, p.z, p.y);
        const a = performance.now();
        env._terrainWork();
        buildMs += performance.now() - a;
      }
      const terrainPerFrame = buildMs / 300;
      void t0;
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
      const bareFrames = [];
      for (let i = 0; i < 30; i++) {
        const a = performance.now();
        sim.renderer.render(bare, cam);
        gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
        bareFrames.push(performance.now() - a);
      }
      return {
        fillFrames,
        fillMs,
        stillMs: median(still),
        movingMs: median(moving),
        movingMax: Math.max(...moving),
        terrainPerFrame,
        calls,
        tris,
        bareMs: median(bareFrames),
        budget: env.quality.buildBudgetMs,
      };
    });
    const vsBare = (ms) => `${(ms / r.bareMs).toFixed(2)} × a bare three.js frame (${r.bareMs.toFixed(2)} ms)`;
    row("environment update per frame, standing", r.stillMs.toFixed(3), "ms", vsBare(r.stillMs));
    row("environment update per frame, 250 m/s", r.movingMs.toFixed(3), "ms", vsBare(r.movingMs) + `; worst ${r.movingMax.toFixed(1)} ms`);
    row("terrain chunk building per frame, 250 m/s", r.terrainPerFrame.toFixed(3), "ms", vsBare(r.terrainPerFrame) + `; budget ${r.budget} ms`);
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
