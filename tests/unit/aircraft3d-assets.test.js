"use strict";
// Mesh assets and liveries: the generated fixture decodes and scales exactly (a copied record is
// scaled once), hybrid and forced-procedural choices, asset gear with ground probes, credits,
// livery resolution and aliases, per-texel compositing with tail emblems, and the painted skin.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { loadPage } = require("./helpers/load-fs");

const BASE = ["vendor/three.min.js", "js/utils.js", "js/config.js", "js/pro-liveries.js", "js/aircraft3d.js"];
const FIX = "../tests/fixtures/models/";
const WITH_FIXTURE = BASE.concat([FIX + "ac_fixture_a320neo.js", FIX + "ac_fixture_a320ceo.js", FIX + "tex_fixture_a320.js"]);
const rawRecord = () => JSON.parse(/= (\{[\s\S]*\});\n\}\)\(window\.FS\);/.exec(fs.readFileSync(path.join(__dirname, "../fixtures/models/ac_fixture_a320neo.js"), "utf8"))[1]);
// Values from the page's realm compared as plain data.
const plain = (v) => JSON.parse(JSON.stringify(v));
const floats = (b64) => {
  const b = Buffer.from(b64, "base64");
  return new Float32Array(b.buffer.slice(b.byteOffset, b.byteOffset + b.byteLength));
};

test("the fixture asset decodes exactly and the A320neo and its copied A320ceo are each scaled by 1.047 once", () => {
  const { FS } = loadPage({ scripts: WITH_FIXTURE });
  const raw = rawRecord();
  const want = floats(raw.body.pos).map((v) => Math.fround(v * 1.047));
  // The A320ceo record shares the A320neo's objects, as the shipped script builds it.
  assert.equal(FS.ModelAssets.A320ceo.body, FS.ModelAssets.A320neo.body);
  for (const key of ["A320neo", "A320ceo", "A320neo"]) {
    const m = FS.Aircraft3D.create(key);
    assert.equal(m.source, "asset:generated fixture");
    const got = m.parts.assetBody.geometry.attributes.position.array;
    assert.equal(got.length, want.length);
    for (let i = 0; i < got.length; i++) assert.equal(got[i], want[i], key + " position " + i);
    const n = m.parts.assetBody.geometry.attributes.normal;
    assert.ok(n.normalized && n.array.constructor.name === "Int8Array");
    assert.equal(m.parts.assetBody.geometry.index.count, raw.body.icount);
    m.dispose();
  }
  const a = FS.Aircraft3D.assetFor("A320ceo");
  assert.equal(a.key, "A320ceo");
  assert.deepEqual(plain(a.gear.nose.pivot), raw.gear.nose.pivot.map((v) => v * 1.047));
  assert.equal(a.gear.mainL.wheelBottom, raw.gear.mainL.wheelBottom * 1.047);
  assert.equal(a.gear.clip.main, raw.gear.clip.main * 1.047);
  assert.deepEqual(plain(a.credit), raw.credit);
  // The registered records themselves stay as they were loaded.
  assert.deepEqual(plain(FS.ModelAssets.A320neo.gear.nose.pivot), raw.gear.nose.pivot);
  assert.equal(FS.Aircraft3D.assetFor("A320neo"), FS.Aircraft3D.assetFor("A320neo"));
});

test("asset gear: wheels on groundY, clip planes, hidden when up, ground probes keep the wheels on the ground", () => {
  const page = loadPage({ scripts: WITH_FIXTURE });
  const THREE = page.window.THREE;
  const m = page.FS.Aircraft3D.create("A320neo", { quality: "high" });
  const raw = rawRecord();
  assert.equal(m.plan.groundY, Math.min(raw.gear.nose.wheelBottom, raw.gear.mainL.wheelBottom, raw.gear.mainR.wheelBottom) * 1.047);
  const root = new THREE.Group();
  root.add(m.group);
  root.position.set(100, 20, -50);
  root.updateMatrixWorld(true);
  m.update(1 / 60, {});
  const plane = m._clip.live.main;
  assert.ok(Math.abs(plane.constant - (raw.gear.clip.main * 1.047 + 20)) < 1e-4, "clip plane follows the model");
  m.update(1 / 60, { gearPos: 0 });
  assert.equal(m.parts.gearMainL.visible, false);
  // Ground 0.2 m below the right main wheel's rest position in the world: the leg extends to reach it.
  m.update(1 / 60, { gearPos: 1 });
  const rest = m.parts.gearMainR.position.y;
  const groundY = 20 + m.plan.groundY - 0.2;
  const gapAt = (p) => (p.x > 100 ? p.y - groundY : 0);
  for (let i = 0; i < 10; i++) m.update(1 / 60, { gearPos: 1, onGround: true, groundGapAt: gapAt });
  assert.ok(Math.abs(m.parts.gearMainR.position.y - (rest - 0.2)) < 1e-4, "extension " + (m.parts.gearMainR.position.y - rest));
  assert.ok(Math.abs(m.parts.gearMainL.position.y - rest) < 1e-4);
  // Without a gap the extension decays.
  for (let i = 0; i < 120; i++) m.update(1 / 60, { gearPos: 1 });
  assert.ok(Math.abs(m.parts.gearMainR.position.y - rest) < 0.01);
  // Vapour cones and lamps exist on asset models too.
  m.update(1 / 60, { gearPos: 1, machNumber: 0.88 });
  assert.ok(m.parts.vapourL.visible && Math.abs(m.parts.vapourR.material.opacity - 0.175) < 1e-9);
  assert.ok(m.getLamps().some((l) => l.name === "beaconUpper"));
  // Compression in metres lifts the legs.
  m.update(1 / 60, { gearPos: 1, gearCompM: { nose: 0.1, mainL: 0.05, mainR: 0.3 } });
  assert.ok(Math.abs(m.parts.gearMainL.position.y - rest - 0.05) < 0.01);
  assert.ok(Math.abs(m.parts.gearMainR.position.y - rest - 0.16) < 0.01, "capped at 0.16 m");
});

test("asset choice: forced procedural models, the hybrid alias, procedural types without an asset", () => {
  const page = loadPage({ scripts: WITH_FIXTURE });
  const { FS } = page;
  FS.ModelAssets["B737-800"] = Object.assign({}, FS.ModelAssets.A320neo, { key: "B737-800", source: "fixture 738", derived: false });
  const h = FS.Aircraft3D.assetFor("B737-MAX8");
  assert.equal(h.hybrid, true);
  assert.equal(h.derived, true);
  assert.equal(h.hybridOf, "B737-800");
  assert.equal(h.gear, null);
  assert.deepEqual(plain(h.extras), []);
  const m = FS.Aircraft3D.create("B737-MAX8");
  assert.equal(m.source, "asset:fixture 738 (derived)");
  assert.ok(m.parts.gearNose && m.parts.gearDoorNose, "procedural gear under a hybrid body");
  assert.ok(page.logs.some((l) => l.text.includes("已构建 B737-MAX8 (真实外形模型 fixture 738, 近似改装")));
  m.dispose();
  assert.equal(FS.Aircraft3D.assetFor("C919"), null);
  assert.equal(FS.Aircraft3D.create("C919").source, "procedural");
  assert.equal(FS.Aircraft3D.create("A320neo", { procedural: true }).source, "procedural");
  FS.CFG.proceduralModels = true;
  for (const k of FS.Aircraft3D.types()) assert.equal(FS.Aircraft3D.assetFor(k), null, k);
  assert.equal(FS.Aircraft3D.create("A320neo").source, "procedural");
  const credits = FS.Aircraft3D.credits();
 assert.deepEqual(plain(credits.map((c) => c.type).sort()), ["A320ceo", "A320neo", "B737-800"]);
  assert.equal(credits.find((c) => c.type === "A320neo").credit.license, "CC0-1.0");
});

test("the shipped page has no mesh assets: every type is procedural and the credits list is empty", () => {
  const { FS } = loadPage({ scripts: BASE });
  assert.deepEqual(plain(FS.Aircraft3D.credits()), []);
  for (const k of FS.Aircraft3D.types()) assert.equal(FS.Aircraft3D.assetFor(k), null);
});

const { FS } = loadPage({ scripts: BASE });
const A3 = FS.Aircraft3D;

test("liveries: table order, airline records, aliases and the effective livery", () => {
  const ids = FS.LIVERIES.map((l) => l.id);
  assert.deepEqual(plain(ids.slice(0, 4)), ["house-airbus", "house-boeing", "house-comac", "house-embraer"]);
  assert.equal(ids.indexOf("military-gray"), 16);
  assert.equal(ids[17], "al-ces");
  assert.equal(ids[ids.length - 1], "al-kal");
  assert.equal(ids.length, 39);
  const al = FS.LIVERIES.filter((l) => /^al-/.test(l.id));
  assert.ok(al.every((l) => l.airline === true && l.name.endsWith(" (爱好者涂装)") && "logo" in l));
  const byId = (id) => FS.LIVERIES.find((l) => l.id === id);
  assert.ok(!byId("al-ces").types.includes("E190") && byId("al-ces").types.length === 11);
  assert.deepEqual(plain(byId("al-ryr").types), ["B737-800", "B737-MAX8"]);
  assert.ok(!byId("al-thy").types.includes("C919") && !byId("al-thy").types.includes("E190"));
  for (const [alias, id] of [["ces", "deep-blue"], ["ryanair", "sky-blue"], ["beullubeli", "graphite"], ["sunset-orange", "sunset-orange"], ["al-kal", "al-kal"]]) {
    assert.equal(A3.resolveLivery(alias).id, id, alias);
  }
  assert.equal(A3.resolveLivery("no-such-livery"), null);
  assert.equal(A3.resolveLivery("constructor"), null);
  const eff = A3.effectiveLivery(FS.AIRCRAFT_DB["A350-1000"], "al-ces");
  assert.equal(eff.body, 0xf7f8fa);
  assert.equal(eff.tail, 0xffffff);
  assert.equal(eff.logo, "disc:#c8102e:#1d3a8a");
  assert.equal(eff.engine, FS.AIRCRAFT_DB["A350-1000"].livery.engine, "engine colour from the type");
  const own = A3.effectiveLivery(FS.AIRCRAFT_DB.E190, null);
  assert.equal(own.tail, FS.AIRCRAFT_DB.E190.livery.tail);
  // The fin takes the livery's tail colour; an emblem appears only with a logo.
  const m1 = A3.create("A330-300", { livery: "classic-red-tail" });
  assert.equal(m1.parts.fin.material.color.getHex(), 0xa23b48);
  assert.ok(!m1.parts.tailEmblem);
  const m3 = A3.create("B737-800", { livery: "al-ryr" });
  assert.equal(m3.parts.tailEmblem.children.length, 2, "one disc per side");
});

// Base 4 × 2 texels of grey 200; mask columns: tail, stripe, belly, none.
function compositeCase(liv) {
  const w = 4, h = 2;
  const px = new Uint8ClampedArray(w * h * 4).fill(200);
  const mask = new Uint8ClampedArray(w * h * 4);
  const paint = [[255, 0, 0], [0, 255, 0], [0, 0, 255], [0, 0, 0]];
  for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) mask.set(paint[x].concat([255]), (y * w + x) * 4);
  const res = A3.util.compositeLivery(px, mask, w, h, liv);
  return { px, res };
}

test("per-texel compositing: tail, stripe, belly and body texels; tail texel within ±2 of the tail colour", () => {
  const liv = { body: 0xf7f8fa, belly: 0xe4e8ed, stripe: 0x1d3a8a, tail: 0xc8102e, logo: null };
  const { px, res } = compositeCase(liv);
  const rgb = (x) => [px[x * 4], px[x * 4 + 1], px[x * 4 + 2]];
  const near = (a, b) => a.every((v, i) => Math.abs(v - b[i]) <= 2);
  assert.ok(near(rgb(0), [0xc8, 0x10, 0x2e]), "tail " + rgb(0));
  assert.ok(near(rgb(1), [0x1d, 0x3a, 0x8a]), "stripe " + rgb(1));
  assert.ok(near(rgb(2), [0xe4, 0xe8, 0xed]), "belly " + rgb(2));
  assert.ok(near(rgb(3), [Math.round(200 * 0xf7 / 255), Math.round(200 * 0xf8 / 255), Math.round(200 * 0xfa / 255)]), "body " + rgb(3));
  assert.equal(res, null, "no logo, no emblem");
});

test("tail emblems: a disc, a ring with its inner circle, a single disc, and no emblem for other kinds", () => {
  const W = 40, H = 40;
  const run = (logo) => {
    const px = new Uint8ClampedArray(W * H * 4).fill(255);
    const mask = new Uint8ClampedArray(W * H * 4);
    for (let y = 10; y <= 30; y++) for (let x = 10; x <= 30; x++) mask.set([255, 0, 0, 255], (y * W + x) * 4);
    const res = A3.util.compositeLivery(px, mask, W, H, { body: 0xffffff, belly: 0xffffff, stripe: 0xffffff, tail: 0x000000, logo });
    return { px, res, at: (x, y) => Array.from(px.slice((y * W + x) * 4, (y * W + x) * 4 + 3)) };
  };
  const disc = run("disc:#c8102e:#1d3a8a");
  assert.equal(disc.res.cx, 20);
  assert.ok(Math.abs(disc.res.r1 - 0.26 * 20) < 1e-9);
  assert.ok(Math.abs(disc.res.r2 - 0.45 * disc.res.r1) < 1e-9);
  assert.deepEqual(disc.at(20, 20), [0x1d, 0x3a, 0x8a]);
  assert.deepEqual(disc.at(24, 20), [0xc8, 0x10, 0x2e]);
  assert.deepEqual(disc.at(12, 12), [0, 0, 0], "tail colour outside the emblem");
  const ring = run("ring:#d11f2f:#ffffff");
  assert.ok(Math.abs(ring.res.r2 - 0.72 * ring.res.r1) < 1e-9);
  assert.deepEqual(ring.at(20, 20), [255, 255, 255]);
  const single = run("disc:#f1c933");
  assert.equal(single.res.r2, 0);
  assert.deepEqual(single.at(20, 20), [0xf1, 0xc9, 0x33]);
  assert.equal(run("star:#ffffff").res, null);
  assert.equal(run(null).res, null);
});

test("painted skin: cabin windows on both sides between the doors, belly band and stripes in the livery colours", () => {
  const ac = FS.AIRCRAFT_DB["A321neo"];
  const liv = A3.effectiveLivery(ac, "al-ces");
  const img = A3.util.paintSkin(ac, liv, 1024);
  assert.equal(img.width, 1024);
  assert.equal(img.height, 256);
  const at = (u, v) => {
    const x = Math.floor(u * img.width), y = Math.floor(v * img.height);
    const i = (y * img.width + x) * 4;
    return [img.data[i], img.data[i + 1], img.data[i + 2]];
  };
  // Count dark runs along the window line on each side.
  const runs = (v) => {
    let n = 0, dark = false;
    for (let x = 0; x < img.width; x++) {
      const d = at(x / img.width, v)[0] < 60;
      if (d && !dark) n++;
      dark = d;
    }
    return n;
  };
  const d = ac.dims;
  const expected = Math.max(6, d.windowRows);
  for (const v of [0.175, 0.825]) {
    const n = runs(v);
    assert.ok(n >= expected - 6 && n <= expected + 2, "windows at " + v + ": " + n);
  }
  assert.deepEqual(at(0.52, 0.52), [0xe4, 0xe8, 0xed]);
  assert.deepEqual(at(0.52, 0.245), [0x1d, 0x3a, 0x8a]);
  assert.deepEqual(at(0.52, 0.743), [0x1d, 0x3a, 0x8a]);
  assert.deepEqual(at(0.52, 0.05), [0xf7, 0xf8, 0xfa], "crown in the body colour");
});

test("the fixture generator reproduces the committed fixture files byte for byte", () => {
  const os = require("node:os");
  const { execFileSync } = require("node:child_process");
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "mesh-fixture-"));
  try {
    execFileSync(process.execPath, [path.join(__dirname, "../../tools/gen-mesh-fixture.js"), dir], { stdio: "pipe" });
    for (const f of ["ac_fixture_a320neo.js", "ac_fixture_a320ceo.js", "tex_fixture_a320.js"]) {
      assert.equal(fs.readFileSync(path.join(dir, f), "utf8"), fs.readFileSync(path.join(__dirname, "../fixtures/models", f), "utf8"), f);
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test("untextured asset bodies get the fin tint unless the livery is baked; the E190 record gets its leg extension", () => {
  const page = loadPage({ scripts: WITH_FIXTURE });
  const { FS } = page;
  const THREE = page.window.THREE;
  const neo = FS.ModelAssets.A320neo;
  FS.ModelAssets.C919 = Object.assign({}, neo, { key: "C919", texId: null });
  const m = FS.Aircraft3D.create("C919", { livery: "classic-red-tail" });
  const tint = m.parts.assetBody.material.userData.finTint;
  const box = new THREE.Box3().setFromBufferAttribute(m.parts.assetBody.geometry.attributes.position);
  assert.ok(Math.abs(tint.yMin - (box.min.y + 0.6 * (box.max.y - box.min.y))) < 1e-9);
  assert.ok(Math.abs(tint.zMin - (box.min.z + 0.74 * (box.max.z - box.min.z))) < 1e-9);
  assert.equal(tint.tail, 0xa23b48);
  assert.equal(m.parts.assetBody.material.color.getHex(), 0xf4f5f7);
  FS.ModelAssets.C919 = Object.assign({}, neo, { key: "C919", texId: null, bakedLivery: "house-comac" });
  assert.equal(FS.Aircraft3D.create("C919", { livery: "classic-red-tail" }).parts.assetBody.material.userData.finTint, undefined);

  // E190: tyres 0.35 m lower, ground height lowered by 0.35 − 0.06 m.
  FS.ModelAssets.E190 = Object.assign({}, neo, { key: "E190" });
  const raw = rawRecord();
  const e = FS.Aircraft3D.create("E190");
  const low = Math.min(raw.gear.nose.wheelBottom, raw.gear.mainL.wheelBottom, raw.gear.mainR.wheelBottom);
  assert.ok(Math.abs(e.plan.groundY - (low - 0.29)) < 1e-9, "groundY " + e.plan.groundY);
  const nose = e.parts.gearNose;
  const wheel = nose.children.find((c) => c.name === "wheel");
  assert.ok(Math.abs(wheel.position.y - (raw.gear.nose.wheels[0].pivot[1] - raw.gear.nose.pivot[1] - 0.35)) < 1e-6);
  const strut = nose.children.find((c) => c.name === "gearPart").geometry;
  strut.computeBoundingBox();
  const sl = raw.gear.nose.pivot[1] - raw.gear.nose.wheels[0].pivot[1];
  assert.ok(Math.abs(strut.boundingBox.min.y - (-sl - 0.35)) < 1e-4, "strut reaches 0.35 m further down");
  assert.ok(Math.abs(strut.boundingBox.max.y) < 1e-4, "strut top stays at the pivot");
});
