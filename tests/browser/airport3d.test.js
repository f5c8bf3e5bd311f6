"use strict";
// The airport scene in Chromium through the real boot (?dep=ZSPD&online=0): a cold-and-dark flight
// starts at a stand of ZSPD with the airport group (terminals, apron, taxiways, tower) in the scene,
// no console error, and pictures from the chase view at the stand and from the tower are left as
// artefacts. Frames are driven from the test (the page's own loop is stopped).
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const B = require("./helpers/browser");

test.after(B.closeAll);

const PAGE = { path: "index.html?dep=ZSPD&online=0", viewport: { width: 960, height: 540 } };

function savePng(name, dataUrl) {
  fs.mkdirSync(B.ARTIFACTS, { recursive: true });
  const file = path.join(B.ARTIFACTS, name + ".png");
  fs.writeFileSync(file, Buffer.from(dataUrl.split(",")[1], "base64"));
  return file;
}

test("cold and dark at ZSPD: at a stand beside the terminals; chase and tower pictures", { timeout: 600000 }, async () => {
  await B.withPage(PAGE, async (page) => {
    const started = await page.evaluate(() => {
      FS.sim._loopStopped = true;
      cancelAnimationFrame(FS.sim._rafId);
      return FS.sim.startFlight({ depIcao: "ZSPD", scenario: "cold-dark", weather: "few", timeOfDay: 11, online: false });
    });
    assert.equal(started, true, "flight started");
    const r = await page.evaluate(() => {
      const sim = FS.sim;
      const env = sim.env;
      const g = sim.airport3dGroups.find((x) => x.name === "airport3d:ZSPD");
      const names = [];
      if (g) g.traverse((o) => o.name && names.push(o.name));
      const fill = (p) => {
        for (let i = 0; i < 600 && (i < 2 || env.pendingChunks() > 0); i++) env.update(0.016, p);
      };
      const shots = {};
      const st = sim.fm.getState();
      st.time = sim.fm.time;
      fill(sim.fm.pos);
      for (const mode of ["chase", "tower"]) {
        sim.cameraRig.setMode(mode);
        sim._syncAircraft(0.016);
        sim.cameraRig.update(0.016, st, null);
        if (mode === "tower") fill(sim.camera.position);
        sim.renderer.render(sim.scene, sim.camera);
        shots[mode] = { png: sim.renderer.domElement.toDataURL("image/png"), cam: sim.camera.position.toArray() };
      }
      return {
        scenario: sim.scenarioMgr && sim.scenarioMgr.current ? sim.scenarioMgr.current.id : null,
        stand: sim.fm.standName,
        pos: [sim.fm.pos.x, sim.fm.pos.z],
        group: !!g,
        source: g && g.userData.source,
        names,
        tower: sim.towerByIcao.ZSPD || null,
        shots,
        errors: FS.Log.lines().filter((l) => l.startsWith("[ERROR]") || l.includes("找不到停机位")),
      };
    });
    assert.equal(r.scenario, "cold-dark", "no fall-back to take-off");
    assert.match(String(r.stand), /^ST\d+$/);
    assert.ok(r.group, "airport group in the scene");
    assert.equal(r.source, "layout");
    for (const n of ["terminal", "apron", "taxiway", "tower", "jetbridge"]) assert.ok(r.names.includes(n), n);
    assert.ok(r.tower && Number.isFinite(r.tower.y) && r.tower.y > 50, "tower cab point");
    assert.deepEqual(r.shots.tower.cam.map(Math.round), [r.tower.x, r.tower.y, r.tower.z].map(Math.round), "tower view at the cab");
    assert.deepEqual(r.errors, []);
    savePng("airport3d-chase-stand", r.shots.chase.png);
    savePng("airport3d-tower", r.shots.tower.png);
  });
});
