"use strict";
// The exterior model in headless Chromium: every type started on the runway at ZSPD and seen from
// the chase camera with no WebGL error (a screenshot of each), a livery change recolouring body
// and tail, and the gear and flaps moving on the rendered model.
const test = require("node:test");
const assert = require("node:assert/strict");
const B = require("./helpers/browser");

test.after(B.closeAll);

async function frames(page, n) {
  await page.evaluate(async (count) => {
    for (let k = 0; k < count; k++) await new Promise((r) => requestAnimationFrame(r));
  }, n);
}

const fs = require("node:fs");
const path = require("node:path");
const SHOTS = path.resolve(__dirname, "../../build/artifacts/screenshots");

// Mounts a type's exterior model in the running flight the way the flight start does (same holder,
// wheels on the runway), puts the camera rig in the chase view, renders one frame and returns the
// WebGL error code with the rendered picture (taken in the same task, so the drawing buffer holds it).
async function mount(page, key, livery) {
  const r = await page.evaluate(([k, lv]) => {
    const FS = window.FS;
    const sim = FS.sim;
    if (sim.aircraftModel) sim.aircraftModel.dispose();
    const l = lv ? FS.Aircraft3D.resolveLivery(lv) : null;
    const m = FS.Aircraft3D.create(k, { quality: "medium", shadows: true, livery: l || undefined });
    sim.aircraftModel = m;
    const holder = sim.axisHolder;
    holder.position.set(0, 0, sim.fm.getGroundClearance() + m.plan.groundY - 0.06);
    holder.add(m.group);
    m.setLights({ nav: true, beacon: true, strobe: true, logo: true });
    m.update(1 / 60, { time: 0.02, gearPos: 1 });
    // The rig reads the model group's own axes (the flight root is in body axes).
    sim.cameraRig.setAircraft({ group: m.group }, m.dims);
    sim.cameraRig.setMode("chase");
    sim.cameraRig.update(1 / 60, sim._stateCache || {});
    sim.renderer.render(sim.scene, sim.camera);
    const gl = sim.renderer.getContext();
    return { err: gl.getError(), png: sim.renderer.domElement.toDataURL("image/png") };
  }, [key, livery || null]);
  return r;
}

function savePng(name, dataUrl) {
  fs.mkdirSync(SHOTS, { recursive: true });
  fs.writeFileSync(path.join(SHOTS, name + ".png"), Buffer.from(dataUrl.split(",")[1], "base64"));
}

test("each type on the runway at ZSPD from the chase view; livery, gear and flaps on the rendered model", { timeout: 600000 }, async () => {
  await B.withPage({ path: "index.html?online=0", waitUntil: "domcontentloaded" }, async (page) => {
    page.setDefaultTimeout(180000);
    await page.waitForFunction(() => window.FS && window.FS.sim && window.FS.Aircraft3D, null, { timeout: 120000 });
    const ok = await page.evaluate(() => window.FS.sim.startFlight({ aircraft: "A320neo", depIcao: "ZSPD", online: false, weather: "clear", timeOfDay: 10 }));
    assert.equal(ok, true);
    await frames(page, 2);
    await B.shot(page, "exterior-flight-start");
    // Paused, with the frame loop held, so the pictures below are the ones this test renders.
    await page.evaluate(() => {
      window.FS.sim.setPaused(true);
      window.requestAnimationFrame = () => 0;
    });
    const types = await page.evaluate(() => window.FS.Aircraft3D.types());
    assert.equal(types.length, 12);
    for (const key of types) {
      const { err, png } = await mount(page, key);
      assert.equal(err, 0, key + ": WebGL error " + err);
      savePng("exterior-" + key, png);
      const info = await page.evaluate(() => {
        const sim = window.FS.sim;
        const m = sim.aircraftModel;
        return { key: m.key, source: m.source, inScene: !!sim.scene.getObjectByName("aircraft:" + m.key), dep: sim.flightInfo && sim.flightInfo.dep, view: sim.cameraRig.mode };
      });
      assert.deepEqual(info, { key, source: "procedural", inScene: true, dep: "ZSPD", view: "chase" });
    }

    // A livery change recolours the body skin and the fin.
    const colours = async (livery) => {
      const { err, png } = await mount(page, "A330-300", livery);
      assert.equal(err, 0);
      savePng("exterior-livery-" + livery, png);
      return page.evaluate(() => {
        const m = window.FS.sim.aircraftModel;
        const img = m.mats.body.map.image;
        const at = (u, v) => {
          const i = (Math.floor(v * img.height) * img.width + Math.floor(u * img.width)) * 4;
          return (img.data[i] << 16) | (img.data[i + 1] << 8) | img.data[i + 2];
        };
        return { belly: at(0.52, 0.52), crown: at(0.52, 0.05), stripe: at(0.52, 0.245), fin: m.parts.fin.material.color.getHex(), emblem: !!m.parts.tailEmblem };
      });
    };
    const red = await colours("classic-red-tail");
    const ces = await colours("al-ces");
    assert.deepEqual(red, { belly: 0xdfe3e8, crown: 0xf4f5f7, stripe: 0x8d939a, fin: 0xa23b48, emblem: false });
    assert.deepEqual(ces, { belly: 0xe4e8ed, crown: 0xf7f8fa, stripe: 0x1d3a8a, fin: 0xffffff, emblem: true });

    // Gear up and flaps down move the parts of the rendered model.
    assert.equal((await mount(page, "A350-900")).err, 0);
    const moved = await page.evaluate(async () => {
      const sim = window.FS.sim;
      const m = sim.aircraftModel;
      const rest = { flap: m.parts.flapR.quaternion.clone(), legs: m.parts.gearMainR.visible };
      const pose = (st) => {
        for (let k = 0; k < 40; k++) m.update(0.25, st);
        sim.renderer.render(sim.scene, sim.camera);
        return sim.renderer.domElement.toDataURL("image/png");
      };
      pose({ gearPos: 0, flapPos: 1 });
      const up = { legs: m.parts.gearMainR.visible, doors: m.parts.gearDoorNose.visible, flapAngle: m.parts.flapR.quaternion.angleTo(rest.flap) };
      const midPng = pose({ gearPos: 0.5, flapPos: 1 });
      const mid = { legs: m.parts.gearMainR.visible, doors: m.parts.gearDoorNose.visible };
      return { rest, up, mid, midPng, err: sim.renderer.getContext().getError() };
    });
    assert.equal(moved.rest.legs, true);
    assert.equal(moved.up.legs, false);
    assert.equal(moved.up.doors, false);
    assert.ok(Math.abs(moved.up.flapAngle - (38 * Math.PI) / 180) < 0.01, "flap angle " + moved.up.flapAngle);
    assert.deepEqual(moved.mid, { legs: true, doors: true });
    assert.equal(moved.err, 0);
    savePng("exterior-gear-half-flaps-full", moved.midPng);
  });
});

test("the generated mesh asset in Chromium: decoded, scaled, painted per texel with the tail colour and the emblem", { timeout: 300000 }, async () => {
  const FIX = path.resolve(__dirname, "../fixtures/models");
  await B.withPage({ path: "index.html?online=0", waitUntil: "domcontentloaded" }, async (page) => {
    page.setDefaultTimeout(180000);
    await page.waitForFunction(() => window.FS && window.FS.Aircraft3D && window.FS.sim && window.FS.sim.renderer, null, { timeout: 150000 });
    for (const f of ["ac_fixture_a320neo.js", "ac_fixture_a320ceo.js", "tex_fixture_a320.js"]) {
      await page.addScriptTag({ content: fs.readFileSync(path.join(FIX, f), "utf8") });
    }
    const res = await page.evaluate(async () => {
      const FS = window.FS, THREE = window.THREE;
      const paint = async (livery) => {
        const m = FS.Aircraft3D.create("A320neo", { quality: "medium", livery });
        const tex = m.parts.assetBody.material.map;
        for (let k = 0; k < 200 && !(tex.image && tex.image.width > 4); k++) await new Promise((r) => setTimeout(r, 50));
        const c = tex.image;
        const px = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
        const at = (x, y) => {
          const i = (y * c.width + x) * 4;
          return [px[i], px[i + 1], px[i + 2]];
        };
        // Render the model once on the page's renderer.
        const scene = new THREE.Scene();
        scene.add(new THREE.HemisphereLight(0xffffff, 0x444444, 1));
        scene.add(m.group);
        const cam = new THREE.PerspectiveCamera(50, 16 / 9, 0.5, 500);
        cam.position.set(25, 8, 30);
        cam.lookAt(0, 0, 0);
        FS.sim.renderer.render(scene, cam);
        const out = { size: [c.width, c.height], tail: at(240, 2), belly: at(128, 32), emblem: tex.userData.emblem, centre: tex.userData.emblem ? at(Math.round(tex.userData.emblem.cx), Math.round(tex.userData.emblem.cy)) : null, source: m.source, err: FS.sim.renderer.getContext().getError() };
        m.dispose();
        return out;
      };
      return { deepBlue: await paint("deep-blue"), ces: await paint("al-ces") };
    });
    const near = (a, hex) => a.every((v, i) => Math.abs(v - ((hex >> (16 - 8 * i)) & 255)) <= 2);
    assert.deepEqual(res.deepBlue.size, [256, 64]);
    assert.equal(res.deepBlue.source, "asset:generated fixture");
    assert.equal(res.deepBlue.err, 0);
    assert.ok(near(res.deepBlue.tail, 0x1d3557), "tail texel " + res.deepBlue.tail);
    assert.ok(near(res.deepBlue.belly, 0xdfe3e8), "belly texel " + res.deepBlue.belly);
    assert.ok(near(res.ces.tail, 0xffffff), "al-ces tail texel " + res.ces.tail);
    assert.equal(res.deepBlue.emblem, null, "no logo, no emblem");
    // The emblem box is the strongly red part of the mask: the tail region's top-right corner of the skin.
    assert.ok(res.ces.emblem.cx > 200 && res.ces.emblem.cy < 16, JSON.stringify(res.ces.emblem));
    assert.ok(Math.abs(res.ces.emblem.r2 - 0.45 * res.ces.emblem.r1) < 1e-9);
    assert.ok(near(res.ces.centre, 0x1d3a8a), "emblem centre " + res.ces.centre);
  });
});
