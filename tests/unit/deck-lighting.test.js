"use strict";
// Flight-deck lighting in Node: light levels from the day and the panel-light knobs, the shared view-space
// uniforms after an update, the per-fragment formula (JS reference of the shader), the shader hook on
// every lit material (and on no emissive one), the brightness step and the ambient-occlusion bake.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadDeckPage } = require("./helpers/deck-page");

const { THREE, C3 } = loadDeckPage();
const DL = C3.DECK_LIGHT;

const near = (a, b, eps, msg) => assert.ok(Math.abs(a - b) <= (eps || 1e-9), `${msg || ""} ${a} vs ${b}`);
const near3 = (a, b, eps, msg) => [0, 1, 2].forEach((i) => near(a[i], b[i], eps, `${msg || ""}[${i}]`));
const v3 = (v) => [v.x, v.y, v.z];

test("light levels by day, night, knobs and cabin light", () => {
  // day, integral, flood, cabin → b, bAll, bInt, key, ambient, flood and dome intensities
  const cases = [
    [1, 0.5, 0.3, false, { b: 1, bAll: 1, bInt: 1, keyI: 0.4, ambient: 0.8, floodI: 0, domeI: 0 }],
    [1, 1, 1, true, { b: 1, bAll: 1, bInt: 1, keyI: 0.4, ambient: 0.8, floodI: 0, domeI: 0 }],
    [0, 0.5, 0.3, false, { b: 0.16, bAll: 0.19, bInt: 0.19 + 0.31, keyI: 0.06, ambient: 0.86, floodI: 0.45, domeI: 0 }],
    [0, 0, 1, true, { b: 0.16, bAll: 0.42, bInt: 0.42, keyI: 0.06, ambient: 0.86, floodI: 1.5, domeI: 1.1 }],
    [0, 1, 0, false, { b: 0.16, bAll: 0.16, bInt: 0.78, keyI: 0.06, ambient: 0.86, floodI: 0, domeI: 0 }],
    [0.5, 1, 1, true, { b: 0.58, bAll: 0.71, bInt: 1, keyI: 0.23, ambient: 0.83, floodI: 0.75, domeI: 0.55 }],
    // out-of-range and missing day factors: clamped, missing counts as day
    [-3, 0.5, 0.3, false, { b: 0.16, bAll: 0.19 }],
    [NaN, 0.5, 0.3, false, { b: 1, bAll: 1, floodI: 0 }],
  ];
  for (const [day, integ, flood, cabin, want] of cases) {
    const lv = C3.lightLevels(day, { integ, flood }, cabin);
    for (const k of Object.keys(want)) near(lv[k], want[k], 1e-9, `day ${day} integ ${integ} flood ${flood} cabin ${cabin}: ${k}`);
  }
  // knob defaults: integral 0.5, flood 0.3
  const def = C3.lightLevels(0, null, false);
  assert.equal(def.integ, 0.5);
  assert.equal(def.flood, 0.3);
});

// A deck at night with a camera looking at it from a known place, the group moved and turned.
function nightDeck(type, opts) {
  const o = opts || {};
  const cam = new THREE.PerspectiveCamera(60, 1.5, 0.01, 100);
  cam.position.set(0.3, 1.2, 2.5);
  cam.lookAt(0, 0.9, 0);
  const sim = { env: { getDayFactor: () => (o.day != null ? o.day : 0) }, lights: { cabin: !!o.cabin }, camera: cam };
  const cp = new C3(THREE, type, { sim });
  const parent = new THREE.Group();
  parent.position.set(5, 1, -3);
  parent.rotation.y = 0.4;
  parent.add(cp.group);
  cp.group.position.set(0, 0.8, 0.2);
  parent.updateMatrixWorld(true);
  cam.updateMatrixWorld(true);
  cp.setActive(true, null, null, "L");
  return { cp, cam, sim, parent };
}

test("update puts the lights into view space and the levels into the shared uniforms", () => {
  const { cp, cam, sim } = nightDeck("B787-9", { cabin: true });
  cp.update(0.016, { electricalPower: true });
  const k = cp.L.k;
  const U = cp._lightU;
  const toView = (p) => new THREE.Vector3(p[0] * k, p[1] * k, p[2] * k).applyMatrix4(cp.group.matrixWorld).applyMatrix4(cam.matrixWorldInverse);
  near3(v3(U.uDeckFlood1.value), v3(toView([0, -0.36, -0.56])), 1e-6, "flood 1");
  near3(v3(U.uDeckFlood2.value), v3(toView([0, -0.28, -0.18])), 1e-6, "flood 2");
  near3(v3(U.uDeckDome.value), v3(toView([0, 0.32, 0.02])), 1e-6, "dome");
  const key = new THREE.Vector3(0, 0.55, -0.85).normalize().transformDirection(cp.group.matrixWorld).transformDirection(cam.matrixWorldInverse);
  near3(v3(U.uDeckKeyDir.value), v3(key), 1e-6, "key direction");
  near(U.uDeckKeyDir.value.length(), 1, 1e-9, "key direction is a unit vector");
  const lv = cp.lightLevels;
  near(U.uDeckKeyI.value, 0.06);
  near(U.uDeckAmbient.value, 0.86);
  near(U.uDeckFloodI.value, lv.floodI);
  near(U.uDeckDomeI.value, 1.1, 1e-9, "cabin light on at night: dome");
  near(U.uDeckR.value, 0.55 * k);
  near(U.uDeckBAll.value, lv.bAll);
  assert.ok(lv.floodI > 0);

  // the camera turns: the same uniform objects get new values the next frame, without a rebuild
  const objs = Object.assign({}, U);
  const before = v3(U.uDeckFlood1.value);
  cam.position.set(-0.5, 1.0, 1.0);
  cam.lookAt(0, 0.5, -1);
  cam.updateMatrixWorld(true);
  cp.update(0.016, { electricalPower: true });
  for (const name of Object.keys(objs)) assert.equal(cp._lightU[name], objs[name], name + " is the same object");
  assert.notDeepEqual(v3(U.uDeckFlood1.value), before);
  near3(v3(U.uDeckFlood1.value), v3(toView([0, -0.36, -0.56])), 1e-6, "flood 1 after the turn");

  // by day: no flood or dome, full key light
  sim.env.getDayFactor = () => 1;
  cp.update(0.016, { electricalPower: true });
  assert.deepEqual([U.uDeckFloodI.value, U.uDeckDomeI.value, U.uDeckKeyI.value, U.uDeckAmbient.value], [0, 0, 0.4, 0.8]);
  cp.dispose();
});

test("without a camera the lights stay in the deck's own frame", () => {
  const lv = C3.lightLevels(0, { integ: 0.5, flood: 1 }, true);
  const u = C3.lightUniforms(lv, 1.08, null, null);
  near3(u.flood1, [0, -0.36 * 1.08, -0.56 * 1.08], 1e-12);
  near3(u.dome, [0, 0.32 * 1.08, 0.02 * 1.08], 1e-12);
  const l = Math.hypot(0.55, 0.85);
  near3(u.keyDir, [0, 0.55 / l, -0.85 / l], 1e-12);
  near(u.R, 0.55 * 1.08, 1e-12);
});

// Uniform values for the reference formula: key light straight along +z (towards the eye), point lights
// far behind the surfaces unless a case places them.
function uni(o) {
  return Object.assign({ keyDir: [0, 0, 1], keyI: 0.4, ambient: 0.8, flood1: [0, 0, -100], flood2: [0, 0, -100], dome: [0, 0, -100], floodI: 0, domeI: 0, R: 0.55, bAll: 1 }, o);
}

test("the per-fragment formula: key light, back faces, floods, dome and the night albedo", () => {
  const c = [0.2, 0.3, 0.4];
  const pos = [0, 0, -1];
  const r = 0.78;
  const specularFacing = Math.min((1 - r) * (1 - r) * 0.5, 0.18); // N = V = L: N·H = 1
  const grazing = Math.pow(1 - Math.cos(Math.PI / 3), 5) * (1 - r) * 0.25; // N·V = 0.5
  const s60 = Math.sin(Math.PI / 3);
  const cases = [
    {
      name: "key light facing the surface, seen head-on",
      args: [c, [0, 0, 1], [0, 0, 1], pos, uni(), {}],
      want: c.map((x, i) => x * (0.8 + 0.4) + DL.specularCol[i] * specularFacing * 0.4),
    },
    {
      name: "key light from behind the surface: ambient only",
      args: [c, [0, 0, -1], [0, 0, -1], pos, uni(), {}],
      want: c.map((x) => x * 0.8),
    },
    {
      name: "back face: the normal is flipped, lit as the front",
      args: [c, [0, 0, -1], [0, 0, 1], pos, uni(), { front: false }],
      want: c.map((x, i) => x * 1.2 + DL.specularCol[i] * specularFacing * 0.4),
    },
    {
      name: "front face turned away stays dark (the flip is what lights it)",
      args: [c, [0, 0, -1], [0, 0, 1], pos, uni(), { front: true }],
      want: c.map((x, i) => x * 0.8 + DL.specularCol[i] * 0.25 * (1 - r) * 0.4),
    },
    {
      name: "roughness 1: neither specular nor Fresnel",
      args: [c, [0, 0, 1], [s60, 0, 0.5], pos, uni({ keyI: 1, ambient: 0 }), { roughness: 1 }],
      want: c.map((x) => x * 1),
    },
    {
      name: "key light behind: the Fresnel rim seen at 60°",
      args: [c, [0, 0, 1], [s60, 0, 0.5], pos, uni({ keyDir: [0, 0, -1], keyI: 1, ambient: 0 }), { roughness: r }],
      want: c.map((x, i) => DL.specularCol[i] * grazing),
    },
    {
      name: "flood 1 close in front, full strength",
      args: [c, [0, 0, 1], [0, 0, 1], [0, 0, -1], uni({ keyI: 0, ambient: 0, flood1: [0, 0, -0.9], floodI: 1.5 }), {}],
      want: c.map((x, i) => x * DL.floodCol[i] * 1.5 / (1 + 0.01 / 0.3025)),
    },
    {
      name: "flood 1 far in front: inverse-square falloff beyond R",
      args: [c, [0, 0, 1], [0, 0, 1], [0, 0, -1], uni({ keyI: 0, ambient: 0, flood1: [0, 0, 1], floodI: 1.5 }), {}],
      want: c.map((x, i) => x * DL.floodCol[i] * 1.5 / (1 + 4 / 0.3025)),
    },
    {
      name: "flood 2 counts 0.8, and nothing behind the surface",
      args: [c, [0, 0, 1], [0, 0, 1], [0, 0, -1], uni({ keyI: 0, ambient: 0, flood1: [0, 0, -1.5], flood2: [0, 0, -0.9], floodI: 1 }), {}],
      want: c.map((x, i) => x * DL.floodCol[i] * 0.8 / (1 + 0.01 / 0.3025)),
    },
    {
      name: "dome on: reach 2.2 R, its own colour",
      args: [c, [0, 1, 0], [0, 0, 1], [0, 0, -1], uni({ keyI: 0, ambient: 0, dome: [0, 1, -1], domeI: 1.1 }), {}],
      want: c.map((x, i) => x * DL.domeCol[i] * 1.1 / (1 + 1 / (2.2 * 0.55) ** 2)),
    },
    {
      name: "dome off",
      args: [c, [0, 1, 0], [0, 0, 1], [0, 0, -1], uni({ keyI: 0, ambient: 0, dome: [0, 1, -1], domeI: 0 }), {}],
      want: [0, 0, 0],
    },
  ];
  for (const cs of cases) near3(C3.shadeDeck(...cs.args), cs.want, 1e-9, cs.name);

  // the flood falls on the albedo: a surface at night (dimmed to bAll) lit by the flood gets the
  // base colour's share, not the dimmed colour's and not base / bAll (that was about 5× too strong)
  const lv = C3.lightLevels(0, { integ: 0.5, flood: 1 }, false);
  const base = [0.3, 0.3, 0.3];
  const dim = base.map((x) => x * lv.bAll);
  const u = uni({ keyI: 0, ambient: 0, flood1: [0, 0, -0.9], floodI: lv.floodI, bAll: lv.bAll });
  const P = 1 / (1 + 0.01 / 0.3025);
  const lit = C3.shadeDeck(dim, [0, 0, 1], [0, 0, 1], [0, 0, -1], u, {});
  near(lit[0], 0.3 * 1.5 * P, 1e-9, "night flood on the base colour");
  assert.ok(lit[0] < (0.3 / lv.bAll) * 1.5 * P * 0.5, "not several times too strong");
  // an integral-lit surface (dimmed to bInt > bAll) keeps its extra panel brightness under the flood
  const integ = C3.shadeDeck(base.map((x) => x * lv.bInt), [0, 0, 1], [0, 0, 1], [0, 0, -1], u, {});
  near(integ[0], 0.3 * (lv.bInt / lv.bAll) * 1.5 * P, 1e-9, "integral-lit albedo");
});

test("texture brightness sets the roughness; derivative bump tilts the normal within its clamp", () => {
  // roughness, texture brightness → roughness used
  const rough = [
    [0.78, 0.93, 0.78],
    [0.78, 1, 0.78 - 0.07 * 0.6],
    [0.78, 0.5, 1],
    [0.32, 1, 0.35],
    [0.4, 0.93, 0.4],
  ];
  for (const [r, h, want] of rough) near(C3.texRoughness(r, h), want, 1e-12, `rough ${r} h ${h}`);
  // the shading follows: a bright (smooth) texel shows more specular than a dark (rough) one
  const u = uni({ keyI: 1, ambient: 0 });
  const shiny = C3.shadeDeck([0, 0, 0], [0, 0, 1], [0, 0, 1], [0, 0, -1], u, { h: 1.5 });
  const dull = C3.shadeDeck([0, 0, 0], [0, 0, 1], [0, 0, 1], [0, 0, -1], u, { h: 0.2 });
  assert.ok(shiny[0] > dull[0] && dull[0] === 0, `${shiny[0]} > ${dull[0]}`);

  const N = [0, 0, 1];
  const dpx = [0.001, 0, 0];
  const dpy = [0, 0.001, 0];
  const tilt = (n) => Math.acos(Math.min(1, n[2]));
  near3(C3.bumpNormal(N, dpx, dpy, 0, 0, 1), N, 1e-12, "flat texture: normal unchanged");
  near3(C3.bumpNormal(N, dpx, dpy, 0.2, 0.2, 0), N, 1e-12, "bump strength 0 (flat plates)");
  near3(C3.bumpNormal(N, [0, 0, 0], [0, 0, 0], 0.2, 0.2, 1), N, 1e-12, "no footprint: normal unchanged");
  const a = C3.bumpNormal(N, dpx, dpy, 0.1, 0, 1);
  assert.ok(a[0] < 0 && Math.abs(a[1]) < 1e-12, "brighter to the right tilts the normal to the left");
  near(Math.hypot(...a), 1, 1e-12, "unit normal");
  near3(C3.bumpNormal(N, dpx, dpy, 5, 0, 1), C3.bumpNormal(N, dpx, dpy, 0.25, 0, 1), 1e-12, "derivatives clamped to ±0.25");
  assert.ok(tilt(C3.bumpNormal(N, dpx, dpy, 0.25, 0, 1)) < 1.2, "a clamped slope tilts, it does not flip");
});

// The basic material's shaders of this three.js, as the renderer hands them to onBeforeCompile.
function compileHook(m) {
  const shader = { uniforms: {}, vertexShader: THREE.ShaderLib.basic.vertexShader, fragmentShader: THREE.ShaderLib.basic.fragmentShader };
  m.onBeforeCompile(shader, null);
  return shader;
}

test("every lit material carries the lighting hook on one shared uniform set; emissive and glass do not", () => {
  for (const type of ["A320neo", "B787-9", "B737-800"]) {
    const cp = new C3(THREE, type, {});
    const lit = [];
    const plain = [];
    const seen = new Set();
    cp.group.traverse((o) => {
      if (!o.isMesh || !o.material || o.material.visible === false || seen.has(o.material)) return;
      const m = o.material;
      seen.add(m);
      (m.userData.deckUniforms ? lit : plain).push({ o, m });
    });
    assert.ok(lit.length > 20, type + " has lit materials");
    const keys = new Set();
    let shared = null;
    for (const { o, m } of lit) {
      assert.equal(m.toneMapped, true, o.name);
      assert.ok(!m.transparent, o.name + ": transparent materials are not lit");
      keys.add(m.customProgramCacheKey());
      const sh = compileHook(m);
      if (!shared) shared = sh.uniforms;
      for (const name of ["uDeckKeyDir", "uDeckKeyI", "uDeckAmbient", "uDeckFlood1", "uDeckFlood2", "uDeckDome", "uDeckFloodI", "uDeckDomeI", "uDeckR", "uDeckBAll"]) {
        assert.equal(sh.uniforms[name], cp._lightU[name], `${type} ${o.name}: ${name} is the deck's shared uniform`);
      }
      assert.equal(sh.uniforms.uDeckRough, m.userData.deckUniforms.uDeckRough);
      assert.match(sh.vertexShader, /vDeckNormal = normalMatrix \* deckObjN;/);
      assert.match(sh.fragmentShader, /vec3 outgoingLight = deckShade\(reflectedLight\.indirectDiffuse/);
      assert.doesNotMatch(sh.fragmentShader, /vec3 outgoingLight = reflectedLight\.indirectDiffuse;/);
      assert.ok(m.extensions.derivatives, "derivatives for the bump");
    }
    assert.deepEqual([...keys], [C3.DECK_PROGRAM_KEY], type + ": one program key for every lit material");
    // emissive faces (screens, lamps, FCU, MCDU) and glass: no hook, and emissive ones not tone-mapped
    const names = new Set();
    for (const { o, m } of plain) {
      assert.equal(m.onBeforeCompile, THREE.Material.prototype.onBeforeCompile, o.name + " has no lighting hook");
      if (!m.transparent) {
        assert.equal(m.toneMapped, false, o.name + " (emissive) is not tone-mapped");
        names.add(o.name);
      }
    }
    for (const n of ["fcu", "masterWarning", "masterCaution"]) assert.ok(names.has(n), `${type}: ${n} is emissive`);
    for (const s of Object.values(cp.screens)) if (s) assert.ok(!s.material.userData.deckUniforms && s.material.toneMapped === false, type + " screen");
    // roughness per material, bump strength 0 on flat textured plates and 1 on untextured ones
    assert.equal(cp.mat.bezel.userData.deckUniforms.uDeckRough.value, 0.32);
    assert.equal(cp.mat.black.userData.deckUniforms.uDeckRough.value, 0.4);
    assert.equal(cp.mat.panel.userData.deckUniforms.uDeckRough.value, 0.78);
    const plates = lit.filter(({ o }) => o.name === "plate");
    assert.ok(plates.length > 0, type + " has plates");
    for (const { m } of plates) {
      assert.ok(m.map && m.userData.integral, "plates are textured and integral-lit");
      assert.equal(m.userData.deckUniforms.uDeckBump.value, 0);
    }
    assert.equal(cp.mat.panel.userData.deckUniforms.uDeckBump.value, 1);
    cp.dispose();
  }
});

test("the GLSL carries the same constants as the reference", () => {
  const cp = new C3(THREE, "A320neo", {});
  const fs = compileHook(cp.mat.panel).fragmentShader;
  const f = (x) => (Number.isInteger(x) ? x.toFixed(1) : String(x));
  for (const k of ["bumpScale", "roughPivot", "roughGain", "roughMin", "expSmooth", "expRough", "specularGain", "specularMax", "fresnelGain", "flood2Share", "domeReach"]) {
    assert.ok(fs.includes(f(DL[k])), `${k} = ${DL[k]} in the shader`);
  }
  for (const k of ["floodCol", "domeCol", "specularCol"]) assert.ok(fs.includes("vec3(" + DL[k].map(f).join(", ") + ")"), k);
  assert.match(fs, /if \(!gl_FrontFacing\) n = -n;/);
  // a shader without the expected chunks is refused loudly, not silently left unlit
  const m = cp.mat.panel;
  assert.throws(() => m.onBeforeCompile({ uniforms: {}, vertexShader: "void main() {}", fragmentShader: "void main() {}" }), /shader anchor missing/);
  cp.dispose();
});

test("brightness step: colours follow bAll or bInt, re-applied only past 0.01, integral tint at night", () => {
  let day = 1;
  const sim = { env: { getDayFactor: () => day }, lights: { cabin: false } };
  const cp = new C3(THREE, "A320neo", { sim });
  cp.setActive(true, null, null, "L");
  const st = { electricalPower: true };
  const panel = cp.mat.panel;
  let plate = null;
  cp.group.traverse((o) => {
    if (!plate && o.name === "plate") plate = o.material;
  });
  const rgb = (m) => [m.color.r, m.color.g, m.color.b];
  const knobs = (v) => {
    for (const r of cp._panels) for (const cell of r.cells) if (cell.control.kind === "knob") cp.gen[cell.key] = v;
  };
  knobs(0.8);
  cp.update(0.016, st);
  near3(rgb(panel), panel.userData.base, 1e-6, "by day the base colour");
  near3(rgb(plate), plate.userData.base, 1e-6, "plates by day: untinted");

  day = 0;
  cp.update(0.016, st);
  const lv = cp.lightLevels;
  near3(rgb(panel), panel.userData.base.map((x) => x * lv.bAll), 1e-6, "night: base × bAll");
  const pb = plate.userData.base;
  near3(rgb(plate), [pb[0] * lv.bInt, pb[1] * lv.bInt * 0.94, pb[2] * lv.bInt * 0.84], 1e-6, "integral: base × bInt, tinted");
  assert.ok(lv.bInt > lv.bAll);

  // a small move (below 0.01) leaves the colours alone, a larger one re-applies them
  const held = rgb(panel);
  day = 0.008;
  cp.update(0.016, st);
  assert.deepEqual(rgb(panel), held, "moved by less than 0.01: not re-applied");
  day = 0.03;
  cp.update(0.016, st);
  near3(rgb(panel), panel.userData.base.map((x) => x * cp.lightLevels.bAll), 1e-6, "re-applied");

  // integral knobs at zero: no tint at night
  knobs(0);
  day = 0;
  cp.update(0.016, st);
  assert.ok(cp.lightLevels.integ <= 0.05);
  near(plate.color.b / plate.color.r, pb[2] / pb[0], 1e-6, "untinted with the panel lights off");
  // emissive materials are never touched by the brightness step
  const lamp = cp.masterLamps[0].mw.material;
  assert.ok(!cp._litMats.includes(lamp));
  cp.dispose();
});

test("ambient-occlusion bake: shade table and vertex colours on lit meshes only", () => {
  const k = 1;
  const V = (x, y, z) => new THREE.Vector3(x, y, z);
  // position, normal → shade
  const cases = [
    [V(0, 0, 0), V(0, 1, 0), 0.52 + 0.3 + 0.06],
    [V(0, 0, 0), V(0, 0, 1), 0.52 + 0.18],
    [V(0, 0, 0), V(1, 0, 0), 0.52],
    [V(0, -0.45, -0.6), V(0, 0, 1), 0.7 * (0.74 + 0.26 * 1)],
    [V(0, -0.33, -0.6), V(0, 0, 1), 0.7 * (0.74 + 0.26 * 0.25)],
    [V(0, -1.15, 0), V(1, 0, 0), 0.52 * 0.7],
    [V(0.98, 0, 0), V(1, 0, 0), 0.52 * (0.86 + 0.14 * 0.1)],
    [V(0, 0.3, 0.3), V(0, -1, 0), 0.82 * 0.9],
    [V(0, 0.3, 0.3), V(0, 1, 0), Math.min(1, 0.88 * 0.9)],
  ];
  for (const [p, n, want] of cases) near(C3.aoShade(p, n, k), want, 1e-9, `p ${p.toArray()} n ${n.toArray()}`);
  near(C3.aoShade(V(0, 0, 0), V(0, 1, 0).multiplyScalar(1), 2), 0.88, 1e-9);

  const cp = new C3(THREE, "A320neo", {});
  let baked = 0;
  cp.group.traverse((o) => {
    if (!o.isMesh) return;
    const col = o.geometry.getAttribute("color");
    if (o.material.vertexColors) {
      assert.ok(col && col.count === o.geometry.getAttribute("position").count, o.name + " baked");
      for (let i = 0; i < col.count; i++) assert.ok(col.getX(i) > 0.2 && col.getX(i) <= 1 && col.getX(i) === col.getZ(i), o.name);
      baked++;
    }
  });
  assert.ok(baked > 50, "most of the deck is baked");
  for (const s of Object.values(cp.screens)) if (s) assert.ok(!s.material.vertexColors, "screens are flat");
  // the floor is darker than the glare-shield top
  const shadeOf = (name) => {
    let v = null;
    cp.group.traverse((o) => {
      if (v === null && o.name === name) v = o.geometry.getAttribute("color").getX(0);
    });
    return v;
  };
  assert.ok(shadeOf("floor") < shadeOf("glareshield"), "floor darker than the glare shield");
  cp.dispose();

  // instanced parts on a lit material get their vertex colours too (else they would draw black)
  const dk = new C3(THREE, "A320neo", {});
  const geo = new THREE.BoxGeometry(0.01, 0.01, 0.01);
  const inst = new THREE.InstancedMesh(geo, dk.mat.knob, 3);
  for (let i = 0; i < 3; i++) inst.setMatrixAt(i, new THREE.Matrix4().makeTranslation(i * 0.1, -1.1, 0));
  dk.group.add(inst);
  dk._bake();
  const col = inst.geometry.getAttribute("color");
  assert.ok(col && col.count === geo.getAttribute("position").count, "instanced geometry baked");
  assert.ok(col.getX(0) < 0.75, "baked where its first instance sits (near the floor)");
  dk.dispose();
});

test("surface grain: one shared texture on the plain surfaces, specks from the seeded sequence", () => {
  const cp = new C3(THREE, "B737-800", {});
  const grain = cp.mat.panel.map;
  assert.ok(grain, "the panel has the grain texture");
  for (const k of ["lining", "glare", "frame", "console", "seat", "panel", "floor", "door"]) assert.equal(cp.mat[k].map, grain, k);
  for (const k of ["stick", "lever", "knob", "bezel", "black", "red"]) assert.equal(cp.mat[k].map, null, k + " has no grain");
  assert.ok(cp._texs.has(grain), "freed with the deck");
  cp.dispose();

  // a recording context: fill colours and rectangles, strokes and gradients
  const rects = [];
  let strokes = 0;
  let fill = null;
  const g = {
    set fillStyle(v) {
      fill = v;
    },
    get fillStyle() {
      return fill;
    },
    fillRect: (x, y, w, h) => rects.push({ fill, x, y, w, h }),
    beginPath() {},
    moveTo() {},
    lineTo() {},
    stroke: () => strokes++,
    createLinearGradient: () => ({ addColorStop() {} }),
  };
  C3.drawNoise(g, 256);
  assert.deepEqual(rects[0], { fill: "#f4f4f4", x: 0, y: 0, w: 256, h: 256 });
  const specks = rects.slice(1, 9001);
  assert.equal(specks.length, 9000);
  // the first speck from seed 11: r = 11 · 16807
  const r1 = 11 * 16807;
  assert.deepEqual(specks[0], { fill: `rgb(${232 + (r1 % 24)},${232 + (r1 % 24)},${232 + (r1 % 24)})`, x: r1 % 256, y: (r1 >> 8) % 256, w: 1 + (r1 % 2), h: 1 });
  for (const s of specks) {
    const v = Number(/rgb\((\d+),/.exec(s.fill)[1]);
    assert.ok(v >= 232 && v <= 255 && s.x >= 0 && s.x < 256 && s.y >= 0 && s.y < 256 && (s.w === 1 || s.w === 2), JSON.stringify(s));
  }
  assert.equal(strokes, 26, "26 scratches");
  assert.equal(rects.length, 9003, "two edge fades");
});
