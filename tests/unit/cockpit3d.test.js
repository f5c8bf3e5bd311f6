"use strict";
// The 3D flight deck in Node (three.js without a renderer): every family builds with its members, no
// screen hides another or the standby and gear lever, wide screens keep their proportions, the
// exterior is hidden inside and restored, lighting levels, animation and dispose.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadDeckPage } = require("./helpers/deck-page");

const { FS, THREE, C3 } = loadDeckPage();
const TYPES = Object.keys(C3.TYPE_LAYOUT);

test("every type builds a deck with the named members", () => {
  for (const key of TYPES) {
    const cp = new C3(THREE, key, {});
    const L = cp.L;
    assert.equal(cp.group.name, "cockpit3d", key);
    assert.equal(cp.group.visible, false, key + ": hidden until activated");
    for (const m of ["maker", "du", "k", "typeKey", "fam", "aspect", "hud", "lowerCenter"]) assert.ok(m in L, key + " L." + m);
    for (const id of ["pfdL", "ndL", "ndR", "pfdR", "upper"]) assert.ok(cp.screens[id] && cp.screens[id].isMesh, key + " screen " + id);
    assert.equal(!!cp.screens.lower, L.lowerCenter, key + " lower display");
    assert.ok(cp.eyeL && cp.eyeR && cp.fcuMesh && cp.efisMeshes.length === 2 && cp.gearLever && cp.gearLights.length === 3, key);
    assert.equal(cp.thrLevers.length, 2, key);
    assert.ok(cp.flapLever && cp.sbLever, key);
    assert.equal(cp.seats.length, 2, key);
    if (L.maker === "airbus") assert.equal(cp.sticks.length, 2, key);
    else assert.equal(cp.yokes.length, 2, key);
    const mcdus = L.fam === "a350" || L.fam === "b787" ? 0 : 2;
    assert.equal(cp.mcdus.length, mcdus, key + " MCDUs");
    for (const m of cp.mcdus) assert.ok(m.mcdu instanceof FS.MCDU, key);
    assert.ok(cp.clickables.length > 40, key + " has controls");
    // the function table reaches the deck's panels: every bound control of the layouts has a hit box
    for (const id of ["light-beacon", "eng-master-1", "eng-master-2", "park-brake", "light-landing"]) assert.ok(cp.ctlById[id], key + " " + id);
    cp.dispose();
  }
});

test("unknown types: Boeing or Embraer makers get a Boeing deck, others Airbus; lookup is own-property only", () => {
  FS.AIRCRAFT_DB.X999 = { manufacturer: "Embraer" };
  FS.AIRCRAFT_DB.X998 = { manufacturer: "Acme" };
  try {
    const cases = [
      ["X999", "boeing", "b737", 0.18],
      ["X998", "airbus", "a320", 0.18],
      ["toString", "airbus", "a320", 0.18],
      ["constructor", "airbus", "a320", 0.18],
      ["B787-9", "boeing", "b787", 0.22],
    ];
    for (const [key, maker, fam, du] of cases) {
      const L = C3.layoutFor(key);
      assert.deepEqual([L.maker, L.fam, L.du], [maker, fam, du], key);
    }
  } finally {
    delete FS.AIRCRAFT_DB.X999;
    delete FS.AIRCRAFT_DB.X998;
  }
});

test("no screen, standby instrument or gear lever overlaps another, in every family", () => {
  for (const key of TYPES) {
    const S = C3.screenLayout(C3.layoutFor(key));
    const items = { pfdL: S.pfdL, ndL: S.ndL, ndR: S.ndR, pfdR: S.pfdR, upper: S.upper, standby: S.standby, gear: S.gear };
    if (S.lower) items.lower = S.lower;
    const names = Object.keys(items);
    for (let i = 0; i < names.length; i++) {
      for (let j = i + 1; j < names.length; j++) {
        assert.ok(!C3.rectsOverlap(items[names[i]], items[names[j]]), `${key}: ${names[i]} overlaps ${names[j]}`);
      }
    }
    // and the built meshes agree with the table: the first officer's ND clears the gear lever
    assert.ok(S.ndR.x - S.ndR.w / 2 >= S.gear.x + S.gear.w / 2, key + ": FO ND clear of the gear lever");
    assert.ok(-(S.ndL.x + S.ndL.w / 2) >= -(S.standby.x - S.standby.w / 2), key + ": captain ND clear of the standby");
  }
});

test("wide screens are not stretched: wide canvases for the PFD and upper display, square ones pillarboxed", () => {
  for (const key of ["A350-900", "B787-9", "B737-MAX8", "C919", "A320neo"]) {
    const cp = new C3(THREE, key, {});
    const L = cp.L;
    const dw = L.du * L.aspect;
    const wideW = Math.round(512 * L.aspect);
    assert.equal(cp.dispCanvas.pfd.width, wideW, key);
    assert.equal(cp.dispCanvas.pfd.height, 512, key);
    assert.equal(cp.dispCanvas.upper.width, wideW, key);
    assert.equal(cp.dispCanvas.nd.width, 512, key);
    for (const id of ["pfdL", "ndL", "upper"]) {
      const m = cp.screens[id];
      const p = m.geometry.parameters;
      const c = cp.dispCanvas[m.userData.display];
      // the picture keeps the canvas's proportions and stays inside its screen
      assert.ok(Math.abs(p.width / p.height - c.width / c.height) < 1e-9, key + " " + id + " proportions");
      assert.ok(p.width <= m.userData.rect.w + 1e-9 && p.height <= m.userData.rect.h + 1e-9, key + " " + id + " inside");
    }
    assert.ok(Math.abs(cp.screens.pfdL.geometry.parameters.width - dw) < 1e-3, key + " PFD fills its wide screen");
    if (L.aspect > 1) assert.ok(Math.abs(cp.screens.ndL.geometry.parameters.width - L.du) < 1e-9, key + " ND pillarboxed");
    cp.dispose();
  }
});

test("activation hides the exterior (also parts added later), deactivation restores it; seats swap", () => {
  const model = new THREE.Group();
  const body = new THREE.Mesh(new THREE.BoxGeometry(1, 1, 1), new THREE.MeshBasicMaterial());
  model.add(body);
  const cp = new C3(THREE, "A320neo", {});
  model.add(cp.group);
  const rig = { gearShown: false, modelShown() { this.gearShown = true; } };
  cp.setActive(true, model, rig, "L");
  assert.equal(cp.group.visible, true);
  assert.equal(body.layers.mask >>> 0, 2 ** 31, "exterior on the hidden layer");
  assert.equal(cp.seats[0].visible, false, "own seat hidden");
  assert.equal(cp.seats[1].visible, true);
  const late = new THREE.Mesh(new THREE.BoxGeometry(1, 1, 1), new THREE.MeshBasicMaterial());
  model.add(late);
  cp.setActive(true, model, rig, "R");
  assert.equal(late.layers.mask >>> 0, 2 ** 31, "a part added while inside is hidden too");
  assert.equal(cp.seats[1].visible, false);
  let deckHidden = false;
  cp.group.traverse((o) => {
    if (o.isMesh && o.layers.mask !== 1) deckHidden = true;
  });
  assert.equal(deckHidden, false, "the deck itself stays visible");
  cp.setActive(false, model, rig, "R");
  assert.equal(cp.group.visible, false);
  assert.equal(body.layers.mask, 1);
  assert.equal(late.layers.mask, 1);
  assert.equal(rig.gearShown, true, "the rig hears that the whole model is shown again");
  cp.dispose();
  assert.equal(cp.group.parent, null);
  assert.equal(cp.clickables.length, 0);
});

test("light levels and night flood: the flood adds to the albedo (dimmed colour over overall brightness)", () => {
  const day = C3.lightLevels(1, { integ: 0.5, flood: 0.3 }, false);
  assert.equal(day.b, 1);
  assert.equal(day.floodI, 0);
  const night = C3.lightLevels(0, { integ: 0.5, flood: 1 }, true);
  assert.ok(Math.abs(night.b - 0.16) < 1e-12);
  assert.ok(Math.abs(night.bAll - Math.min(1, 0.16 + 0.1 + 0.16)) < 1e-12);
  assert.ok(Math.abs(night.bInt - Math.min(1, night.bAll + 0.62 * 0.5)) < 1e-12);
  assert.ok(Math.abs(night.floodI - 1.5) < 1e-12);
  const base = [0.5, 0.5, 0.5];
  const c = C3.litColour(base, night.bAll, night.bAll, night, 1, 0);
  // dimmed 0.5·bAll plus albedo 0.5 (not 0.5·bAll/… twice, not 0.5/bAll) times the flood
  assert.ok(Math.abs(c[0] - (0.5 * night.bAll + 0.5 * 1.0 * 1.5)) < 1e-9, String(c[0]));
  assert.ok(Math.abs(c[2] - (0.5 * night.bAll + 0.5 * 0.66 * 1.5)) < 1e-9);
  // by day nothing but the base
  assert.deepEqual(Array.from(C3.litColour(base, 1, 1, day, 1, 1)), base);
});

test("panel-light knobs and the day factor reach the materials", () => {
  const sim = { env: { getDayFactor: () => 0 }, lights: { cabin: false } };
  const cp = new C3(THREE, "A320neo", { sim });
  cp.setActive(true, null, null, "L");
  cp.update(0.016, { electricalPower: true });
  const panel = cp.mat.panel;
  const dim = panel.color.r;
  assert.ok(dim < panel.userData.base[0] * 0.7, "darker at night");
  // turn every flood knob up: brighter
  for (const r of cp._panels) for (const cell of r.cells) if (/FLOOD|MAIN PNL/.test(cell.control.label) && cell.control.kind === "knob") cp.gen[cell.key] = 1;
  cp.update(0.016, { electricalPower: true });
  assert.ok(panel.color.r > dim, `flood lights the panel (${dim} → ${panel.color.r})`);
  cp.dispose();
});

test("levers, sticks and yokes follow the flight model; gear lights and master lamps", () => {
  const fm = new FS.FlightModel("A320neo", { groundHeightFn: () => 0 });
  fm.setPilotInput(0.5, -0.5, 0);
  const sim = { fm, input: {}, ap: { ap: {} } };
  const cp = new C3(THREE, "A320neo", { sim });
  cp.setActive(true, null, null, "L");
  fm.flapDetentIndex = cp._flapDet.length - 1;
  fm.setThrottle("all", 1);
  fm.gearCmd = 0;
  fm.gearPos = 0.5;
  cp.update(0.05, { electricalPower: true, gearPos: 0.5, masterCaution: true });
  const deg = (r) => (r * 180) / Math.PI;
  assert.ok(Math.abs(deg(cp.thrLevers[0].rotation.x) - -(-14 + 40)) < 1e-6, "full thrust lever angle");
  assert.ok(Math.abs(deg(cp.flapLever.rotation.x) - -(16 - 38)) < 1e-6, "flap lever at the last detent");
  assert.equal(cp.gearLever.scale.y, 1, "gear lever up");
  assert.ok(Math.abs(cp.sticks[0].rotation.x - 0.5 * 0.28) < 1e-9, "captain's stick follows");
  assert.equal(cp.sticks[1].rotation.x, 0, "the other stick stays centred");
  assert.equal(cp.gearLights[0].material.color.getHexString(), "ff3020", "gear in transit");
  assert.equal(cp.masterLamps[0].mc.material.color.getHexString(), "ffb000");
  cp.update(0.2, { electricalPower: false, gearPos: 1 });
  assert.equal(cp.gearLights[0].material.color.getHexString(), "0c2610", "no power: dark lights");
  assert.equal(cp.masterLamps[0].mc.material.color.getHexString(), "3a2a04");
  cp.dispose();

  const bsim = { fm: new FS.FlightModel("B737-800", { groundHeightFn: () => 0 }), input: {}, ap: { ap: {} } };
  bsim.fm.setPilotInput(1, 1, 0);
  const b = new C3(THREE, "B737-800", { sim: bsim });
  b.setActive(true, null, null, "L");
  for (let i = 0; i < 60; i++) b.update(0.05, { electricalPower: true });
  assert.ok(Math.abs(b.yokes[0].col.rotation.x - 0.17) < 1e-3, "column follows pitch");
  assert.ok(Math.abs(b.yokes[0].wheel.rotation.z - -1.3) < 1e-3, "wheel follows roll");
  b.dispose();
});

test("the displays are drawn through the display set about 18 times a second", () => {
  const cp = new C3(THREE, "A320neo", { sim: {} });
  cp.setActive(true, null, null, "L");
  let draws = 0;
  cp.displays = { stats: { displayFrames: 0, lastRenderMs: 1 }, update(dt) {
    this.t = (this.t || 0) + dt;
    if (this.t < 1 / 18) return false;
    this.t = 0;
    draws++;
    this.stats.displayFrames++;
    return true;
  } };
  for (let i = 0; i < 60; i++) cp.update(1 / 60, { electricalPower: true }, {});
  assert.ok(draws >= 14 && draws <= 18, String(draws));
  assert.equal(cp.stats.displayFrames, draws);
  cp.setActive(false, null, null, "L");
  cp.update(1 / 60, { electricalPower: true }, {});
  assert.equal(draws, cp.stats.displayFrames, "nothing while inactive");
  cp.dispose();
});

// Expected instances of each part kind from the built panels: every cell by what it shows.
function expectedParts(cp) {
  const n = {};
  const add = (kind, k) => (n[kind] = (n[kind] || 0) + k);
  for (const rec of cp._panels) {
    for (const cell of rec.cells) {
      const c = cell.control;
      switch (cell.visual) {
        case "pb":
        case "pbg":
          add("pbCap", 1);
          add("pbBezel", 4);
          if (c.kind === "pbg") add(c.red ? "guardRed" : "guardDark", 3);
          break;
        case "rot":
        case "knob":
          for (const k of ["rotSkirt", "rotBody", "rotPointer"]) add(k, 1);
          if (cell.apuStart) add("pbCap", 1);
          break;
        case "tg":
        case "gtg":
          add("tgBase", 1);
          add("tgLever", 1);
          if (c.kind === "gtg") add("gtgCover", 3);
          if (cell.fn && /^eng-master-/.test(cell.fn.id)) add("guardDark", 2);
          if (cell.lamp737) add("lamp", 1);
          if (cell.engLamp) add("lamp", 1);
          break;
        case "lamp":
          add("lamp", 1);
          break;
        case "fire":
          add("fireHandle", 1);
          break;
        case "disp":
        case "freq":
          add("dispWin", 1);
          break;
        case "kp": {
          const m = /(\d+)x(\d+)/.exec(c.extra || "4x2");
          add("kpKey", +m[1] * +m[2]);
          break;
        }
        default:
          break;
      }
    }
  }
  if (cp.L.fam === "a350") {
    add("kbKey", 2 * 4 * 10);
    add("trackball", 2);
  }
  if (cp.L.fam === "b787") add("kbKey", 2 * 4 * 9);
  return n;
}

test("switch parts: one instanced mesh per kind for the whole deck, one instance per cell of the kind", () => {
  for (const key of TYPES) {
    const cp = new C3(THREE, key, {});
    const want = expectedParts(cp);
    const got = {};
    const kinds = [];
    cp.group.traverse((o) => {
      if (o.isInstancedMesh) {
        kinds.push(o.userData.kind);
        got[o.userData.kind] = o.count;
      }
    });
    assert.deepEqual(got, want, key);
    assert.equal(new Set(kinds).size, kinds.length, key + ": no kind split over several meshes");
    cp.dispose();
  }
  // straight from the A320 tables: three fire handles on the overhead, the transponder keypad's 4 × 2 keys
  const a = new C3(THREE, "A320neo", {});
  const rows = (list) => list.reduce((acc, p) => acc.concat(...p.rows), []);
  const controls = rows(FS.OVERHEAD_LAYOUTS.a320).concat(rows(FS.PEDESTAL_LAYOUTS.a320.panels));
  assert.equal(a.switchParts.fireHandle.count, controls.filter((s) => s.startsWith("fire|")).length);
  assert.equal(a.switchParts.kpKey.count, controls.filter((s) => s.startsWith("kp|")).map((s) => s.split("|")[2] || "4x2")
    .reduce((sum, cr) => sum + cr.split("x")[0] * cr.split("x")[1], 0));
  a.dispose();
});

test("switch parts sit on their plates, also on the sloped overhead and the keyboards", () => {
  for (const key of ["A320neo", "B777-300ER", "A350-900"]) {
    const cp = new C3(THREE, key, {});
    cp.group.updateMatrixWorld(true);
    const caps = cp.switchParts.pbCap;
    const m = new THREE.Matrix4();
    const p = new THREE.Vector3();
    const q = new THREE.Quaternion();
    const s = new THREE.Vector3();
    let checked = 0;
    for (const rec of cp._panels) {
      const normal = new THREE.Vector3(0, 0, 1).transformDirection(rec.grp.matrixWorld);
      for (const cell of rec.cells) {
        const mv = cell.capMover;
        if (!mv) continue;
        caps.getMatrixAt(mv.insts[0].i, m);
        m.decompose(p, q, s);
        const want = rec.grp.localToWorld(new THREE.Vector3(cell.x, cell.y, 0));
        assert.ok(p.distanceTo(want) < 1e-6, `${key} ${rec.p.n}/${cell.control.label}: cap on its cell`); // float32 instance data
        // the cap stands out along the plate's normal (down on the overhead, up on the pedestal)
        const up = new THREE.Vector3(0, 0, 1).applyQuaternion(q);
        assert.ok(up.dot(normal) > 0.999, `${key} ${rec.p.n}: cap faces out of the plate`);
        assert.ok(Math.abs(s.z - 0.004) < 1e-7, "cap up at rest");
        checked++;
      }
    }
    assert.ok(checked > 0, key);
    const kb = cp.switchParts.kbKey;
    if (kb) {
      // keyboard keys lie on the pedestal top, within the pedestal
      for (let i = 0; i < kb.count; i++) {
        kb.getMatrixAt(i, m);
        m.decompose(p, q, s);
        assert.ok(Math.abs(p.y - (cp.pedestal.top + 0.0111)) < 1e-6 && Math.abs(p.x) < cp.pedestal.hw, key + " key " + i);
      }
    }
    cp.dispose();
  }
});

test("dispose frees the switch parts' meshes, shapes and materials", () => {
  const cp = new C3(THREE, "B787-9", {});
  const freed = new Set();
  const owned = new Set();
  for (const mesh of Object.values(cp.switchParts)) {
    for (const o of [mesh, mesh.geometry, mesh.material]) {
      owned.add(o);
      o.addEventListener("dispose", () => freed.add(o));
    }
  }
  assert.ok(owned.size >= 3);
  cp.dispose();
  for (const o of owned) assert.ok(freed.has(o), (o.name || o.type) + " disposed");
  assert.deepEqual(Object.keys(cp.switchParts), []);
});

test("cell hit boxes are at most 0.88 cw × 0.8 rh × 0.012 and stand no more than 0.007 in front of the plate", () => {
  for (const key of TYPES) {
    const cp = new C3(THREE, key, {});
    let n = 0;
    for (const rec of cp._panels) {
      for (const cell of rec.cells) {
        if (!cell.hit) continue;
        const p = cell.hit.geometry.parameters;
        const what = `${key} ${rec.p.n}/${cell.control.label}`;
        assert.ok(p.width <= 0.88 * cell.cw + 1e-12 && p.height <= 0.8 * cell.rh + 1e-12 && p.depth <= 0.012, what + " size");
        assert.ok(cell.hit.position.z + p.depth / 2 <= 0.007 + 1e-12, what + " depth");
        n++;
      }
    }
    assert.ok(n > 20, key);
    cp.dispose();
  }
});
