"use strict";
// In headless Chromium served by volantis-serve: the 3D flight deck in the cockpit view — live PFD and
// ND pictures on their screens, each screen the first thing on the line of sight through its centre,
// the FCU heading knob and the battery switch of a cold-and-dark aircraft answering clicks, and
// screenshots of every family's deck by day and by night.
const test = require("node:test");
const assert = require("node:assert/strict");
const B = require("./helpers/browser");

test.after(B.closeAll);

const frames = B.tickFrames;

// Stops the animation-frame loop (frames are run by hand) and sits in the captain's seat.
async function takeSeat(page) {
  await page.evaluate(() => {
    const sim = window.FS.sim;
    sim._loopStopped = true;
    cancelAnimationFrame(sim._rafId);
    if (sim.cameraRig.togglePanelView) sim.cameraRig.togglePanelView(false);
    sim.cameraRig.setMode("cockpit");
  });
  await frames(page, 3);
}

// Opens the page with a flight of the given type and scenario started from the page parameters.
function inFlight(typeKey, scenario, body) {
  const path = "index.html?aircraft=" + typeKey + "&dep=ZSPD&scenario=" + scenario + "&online=0&autostart";
  return B.withPage({ path, waitUntil: "domcontentloaded", viewport: { width: 1000, height: 600 } }, async (page) => {
    page.setDefaultTimeout(240000);
    await page.waitForFunction(() => window.FS && window.FS.sim && window.FS.sim.running === true && !!window.FS.sim.cockpit3d, null, { timeout: 300000 });
    await takeSeat(page);
    await body(page);
  });
}

// Starts another flight in the same page (no second boot).
async function restart(page, typeKey, scenario) {
  await page.evaluate(async ([t, sc]) => {
    const sim = window.FS.sim;
    sim.returnToMenu();
    await sim.startFlight({ aircraft: t, depIcao: "ZSPD", scenario: sc });
  }, [typeKey, scenario]);
  await takeSeat(page);
}

// Pixel sums of every display canvas of the deck.
function displayPixels(page) {
  return page.evaluate(() => {
    const cp = window.FS.sim.cockpit3d;
    const out = {};
    for (const name of ["pfd", "nd", "upper"]) {
      const c = cp.dispCanvas[name];
      const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
      let sum = 0;
      let lit = 0;
      for (let i = 0; i < d.length; i += 16) {
        sum += d[i] * 3 + d[i + 1] * 5 + d[i + 2] * 7;
        if (d[i] + d[i + 1] + d[i + 2] > 60) lit++;
      }
      out[name] = { sum, lit };
    }
    return out;
  });
}

// For each screen: the first mesh of the deck (and of the scene) hit by a ray from the camera through its centre.
function screenRays(page) {
  return page.evaluate(() => {
    const sim = window.FS.sim;
    const cp = sim.cockpit3d;
    const THREE = window.THREE;
    const cam = sim.camera;
    const rc = new THREE.Raycaster();
    const res = {};
    for (const [id, m] of Object.entries(cp.screens)) {
      if (!m) continue;
      const p = new THREE.Vector3();
      m.getWorldPosition(p);
      const origin = new THREE.Vector3();
      cam.getWorldPosition(origin);
      rc.set(origin, p.clone().sub(origin).normalize());
      rc.near = 0.01;
      rc.far = 5;
      const hits = rc.intersectObject(sim.scene, true).filter((h) => h.object.visible && h.object.material && h.object.material.visible !== false && h.object.layers.test(cam.layers));
      let o = hits.length ? hits[0].object : null;
      res[id] = o === m ? "self" : o ? o.name || o.type : "nothing";
    }
    return res;
  });
}

// Turns the pilot's head (yaw, pitch in radians) at once.
async function headLook(page, yaw, pitch) {
  await page.evaluate(([y, p]) => {
    const rig = window.FS.sim.cameraRig;
    rig.headYaw = rig.headYawTarget = y;
    rig.headPitch = rig.headPitchTarget = p;
    rig._snap = true; // no smoothing towards the new look
  }, [yaw, pitch]);
  await frames(page, 2);
}

async function eachFamilyShot(page, typeKey, night) {
  await page.evaluate((n) => {
    const env = window.FS.sim.env;
    if (env && env.setTimeOfDay) env.setTimeOfDay(n ? 23 : 11);
  }, night);
  await frames(page, 4);
  await B.shot(page, "cockpit-" + typeKey + (night ? "-night" : "-day"));
  if (night) return;
  // the switch parts: up at the overhead, down at the pedestal (notifications out of the picture)
  await page.evaluate(() => {
    const n = document.getElementById("notifications");
    if (n) n.style.visibility = "hidden";
  });
  await headLook(page, -0.4, 0.95);
  await B.shot(page, "cockpit-" + typeKey + "-overhead");
  await headLook(page, -0.5, -0.85);
  await B.shot(page, "cockpit-" + typeKey + "-pedestal");
  await headLook(page, 0, 0);
  await page.evaluate(() => {
    const n = document.getElementById("notifications");
    if (n) n.style.visibility = "";
  });
}

for (const typeKey of ["A320neo", "B787-9"]) {
  test(typeKey + ": live PFD/ND on the deck, screens in plain sight, FCU heading knob", { timeout: 600000 }, async () => {
    await inFlight(typeKey, "cruise", async (page) => {
      const st = await page.evaluate(() => {
        const sim = window.FS.sim;
        const cp = sim.cockpit3d;
        return { active: cp.active, use3d: sim.cameraRig.use3d, visible: cp.group.visible, fam: cp.L.fam, pfdW: cp.dispCanvas.pfd.width, aspect: cp.L.aspect };
      });
      assert.equal(st.active, true);
      assert.equal(st.use3d, true);
      assert.equal(st.pfdW, Math.round(512 * st.aspect), "wide PFD canvas is not stretched");
      const before = await displayPixels(page);
      await page.evaluate(() => {
        const fm = window.FS.sim.fm;
        fm.setPilotInput(0, 0.8, 0);
      });
      await frames(page, 40);
      const after = await displayPixels(page);
      for (const name of ["pfd", "nd"]) {
        assert.ok(after[name].lit > 200, `${name} shows a picture (${after[name].lit} lit samples)`);
        assert.notEqual(after[name].sum, before[name].sum, `${name} picture changes as the aircraft turns`);
      }
      const rays = await screenRays(page);
      for (const [id, what] of Object.entries(rays)) assert.equal(what, "self", `${id}: line of sight hits ${what}`);

      // the FCU heading knob, increase side, through the window's mouse events
      const hdg0 = await page.evaluate(() => window.FS.sim.hud.fcu.hdg);
      await page.evaluate(() => window.FS.sim.cameraRig.togglePanelView(true));
      await frames(page, 20);
      const loc = await page.evaluate(() => {
        const sim = window.FS.sim;
        const r = sim.cockpit3d.locate((a) => a.knob === "hdg" && a.dir === 1, sim.camera);
        const c = document.getElementById("viewport").getBoundingClientRect();
        return r && { x: c.left + ((r.x + 1) / 2) * c.width, y: c.top + ((1 - r.y) / 2) * c.height, inView: Math.abs(r.x) < 1 && Math.abs(r.y) < 1 };
      });
      assert.ok(loc && loc.inView, "the heading knob is in view");
      await page.mouse.move(loc.x, loc.y);
      await page.mouse.down();
      await page.mouse.up();
      const hdg1 = await page.evaluate(() => window.FS.sim.hud.fcu.hdg);
      assert.equal(hdg1, (hdg0 + 1) % 360, "one click on the increase side: +1°");
      await B.shot(page, "cockpit-" + typeKey + "-panel");
      // a switch's 3D part moves after its click (instanced parts drawn without a WebGL error)
      const lever = await page.evaluate(async () => {
        const cp = window.FS.sim.cockpit3d;
        const e = cp.ctlById["light-beacon"];
        const cell = cp._panels.flatMap((r) => r.cells).find((c) => c.hit === e.mesh);
        const v0 = cell.mover.v;
        e.control.click(1);
        return { v0, kind: cell.mover.insts[0].mesh.userData.kind, version: cell.mover.insts[0].mesh.instanceMatrix.version };
      });
      await frames(page, 20);
      const moved = await page.evaluate(() => {
        const cp = window.FS.sim.cockpit3d;
        const cell = cp._panels.flatMap((r) => r.cells).find((c) => c.hit === cp.ctlById["light-beacon"].mesh);
        return { v: cell.mover.v, version: cell.mover.insts[0].mesh.instanceMatrix.version };
      });
      assert.equal(lever.kind, "tgLever");
      assert.ok(Math.abs(moved.v - lever.v0) > 0.007 && moved.version > lever.version, `beacon lever moved (${lever.v0} → ${moved.v})`);
      await page.evaluate(() => window.FS.sim.cameraRig.togglePanelView(false));
      await frames(page, 30);
      await eachFamilyShot(page, typeKey, false);
      await eachFamilyShot(page, typeKey, true);
    });
  });
}

test("cold and dark: the battery switch powers the displays", { timeout: 600000 }, async () => {
  await inFlight("A320neo", "takeoff", async (page) => {
    const dark = await page.evaluate(() => {
      const sim = window.FS.sim;
      const fm = sim.fm;
      if (fm.sys.out.dc) {
        // shut the engines down and wait for them, then leave the aircraft cold and dark
        fm.sys.setEngMaster("all", false);
        for (let k = 0; k < 120 * 120 && fm.engines.some((e) => e.state !== "off"); k++) fm.update(1 / 120);
        fm.sys.setColdDark();
      }
      return { power: fm.sys.out.dc, engines: fm.engines.map((e) => e.state) };
    });
    await frames(page, 10);
    assert.equal(dark.power, false, "cold and dark: no DC power " + dark.engines);
    const pix0 = await displayPixels(page);
    // aim the camera at the battery button and click it through the window
    const loc = await page.evaluate(() => {
      const sim = window.FS.sim;
      const cp = sim.cockpit3d;
      const e = cp.ctlById["elec-bat1"];
      const THREE = window.THREE;
      const p = new THREE.Vector3();
      e.mesh.getWorldPosition(p);
      const cam = sim.camera;
      cam.lookAt(p);
      cam.updateMatrixWorld(true);
      sim.cameraRig.update = () => {}; // hold the aim for the click
      const r = cp.locateCtl("elec-bat1", cam);
      const c = document.getElementById("viewport").getBoundingClientRect();
      return { x: c.left + ((r.x + 1) / 2) * c.width, y: c.top + ((1 - r.y) / 2) * c.height };
    });
    await page.mouse.move(loc.x, loc.y);
    await page.mouse.down();
    await page.mouse.up();
    for (const id of ["elec-bat2"]) {
      await page.evaluate((cid) => window.FS.sim.cockpit3d.ctlById[cid].control.click(1), id);
    }
    await frames(page, 30);
    const on = await page.evaluate(() => ({ bat1: window.FS.sim.fm.sys.sw.bat1, dc: window.FS.sim.fm.sys.out.dc, ep: window.FS.sim.fm.getState().electricalPower }));
    assert.equal(on.bat1, true, "the click switched battery 1 on");
    assert.equal(on.dc, true);
    const pix1 = await displayPixels(page);
    // the batteries feed the DC bus: the engine and warning display comes on
    assert.ok(pix1.upper.lit > pix0.upper.lit + 200, `the upper display lights up (${pix0.upper.lit} → ${pix1.upper.lit})`);
    // external power brings the AC bus and with it the PFD and ND
    const ext = await page.evaluate(() => {
      const sim = window.FS.sim;
      sim.cockpit3d.ctlById["elec-ext"].control.click(1);
      return sim.fm.sys.out.ac;
    });
    await frames(page, 30);
    const pix2 = await displayPixels(page);
    assert.equal(ext, true, "external power on the ground brings AC");
    assert.ok(pix2.pfd.lit > pix0.pfd.lit + 200, `the PFD lights up (${pix0.pfd.lit} → ${pix2.pfd.lit})`);
    assert.ok(pix2.nd.lit > pix0.nd.lit + 50, `the ND lights up (flags while the IRs align) (${pix0.nd.lit} → ${pix2.nd.lit})`);
    await B.shot(page, "cockpit-cold-dark-battery");
  });
});

test("every family's deck by day and by night", { timeout: 900000 }, async () => {
  await inFlight("A330-300", "takeoff", async (page) => {
    for (const typeKey of ["A330-300", "A350-900", "C919", "B737-800", "B737-MAX8", "B777-300ER", "E190"]) {
      if (typeKey !== "A330-300") await restart(page, typeKey, "takeoff");
      await eachFamilyShot(page, typeKey, false);
      await eachFamilyShot(page, typeKey, true);
    }
  });
});
