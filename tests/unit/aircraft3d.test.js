"use strict";
// Exterior model: every type builds procedurally with the named objects, stands on its wheels and
// matches the table's span and length.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadPage } = require("./helpers/load-fs");

const SCRIPTS = ["vendor/three.min.js", "js/utils.js", "js/config.js", "js/pro-liveries.js", "js/aircraft3d.js"];
const page = loadPage({ scripts: SCRIPTS });
const { FS } = page;
const THREE = page.window.THREE;

const NAMED = ["gearNose", "gearDoorNose", "gearMainL", "gearMainR", "fanL", "fanR", "wingL", "wingR", "slatL", "slatR",
  "flapL", "flapR", "aileronL", "aileronR", "elevatorL", "elevatorR", "rudder", "tipL", "tipR"];

// Lowest point of the visible wheel tyres, model axes.
function lowestTyre(model) {
  model.group.updateMatrixWorld(true);
  let low = Infinity;
  const v = new THREE.Vector3();
  model.group.traverse((o) => {
    if (!o.isMesh || o.name !== "tyre") return;
    let shown = true;
    for (let p = o; p && p !== model.group; p = p.parent) if (!p.visible) shown = false;
    if (!shown) return;
    const pos = o.geometry.attributes.position;
    for (let i = 0; i < pos.count; i++) {
      v.fromBufferAttribute(pos, i).applyMatrix4(o.matrixWorld);
      if (v.y < low) low = v.y;
    }
  });
  return low;
}

for (const key of FS.Aircraft3D.types()) {
  test(key + ": builds with the named objects, wheels on groundY, span and length within 2 %", () => {
    const m = FS.Aircraft3D.create(key, { quality: "medium" });
    assert.equal(m.group.name, "aircraft:" + key);
    assert.equal(m.source, "procedural");
    for (const n of NAMED) assert.ok(m.parts[n], key + " lacks " + n);
    assert.ok(Math.abs(lowestTyre(m) - m.plan.groundY) <= 0.02, "lowest wheel " + lowestTyre(m) + " vs " + m.plan.groundY);
    const box = new THREE.Box3().setFromObject(m.group);
    const span = box.max.x - box.min.x, len = box.max.z - box.min.z;
    assert.ok(Math.abs(span / m.dims.wingspan - 1) <= 0.02, "span " + span);
    assert.ok(Math.abs(len / m.dims.length - 1) <= 0.02, "length " + len);
    m.dispose();
    assert.equal(m.group.children.length, 0);
  });
}
