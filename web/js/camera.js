/* camera.js — FS.CameraRig: drives the one perspective camera of the 3D view. Twelve views (anchored
   cockpit, cabin, wing, gear, engine and tail views; chase, orbit, tower, fly-by and free cameras),
   damped head look, field of view from speed and load, and shake from turbulence, engines and the
   runway. Emits "camera:mode" on FS.Bus when the view changes. */
(function (FS) {
  "use strict";
  const THREE = typeof window !== "undefined" ? window.THREE : undefined;
  if (!THREE) {
    FS.Log.error("camera: 未检测到 THREE, 相机未加载");
    return;
  }
  const U = FS.Utils;
  const clamp = U.clamp;
  const clamp01 = U.clamp01;

  const VIEW_LIST = [
    { id: "cockpit", name: "驾驶舱 (机长)", nameEn: "Cockpit L", key: "1" },
    { id: "cockpitR", name: "驾驶舱 (副驾)", nameEn: "Cockpit R", key: "1" },
    { id: "cabin", name: "客舱舷窗", nameEn: "Cabin", key: "2" },
    { id: "wing", name: "机翼视角", nameEn: "Wing", key: "2" },
    { id: "chase", name: "追踪视角", nameEn: "Chase", key: "3" },
    { id: "tower", name: "塔台", nameEn: "Tower", key: "4" },
    { id: "orbit", name: "环绕", nameEn: "Orbit", key: "5" },
    { id: "free", name: "自由飞行", nameEn: "Free", key: "6" },
    { id: "flyby", name: "飞掠", nameEn: "Fly-by", key: "7" },
    { id: "gear", name: "起落架", nameEn: "Gear", key: "7" },
    { id: "tail", name: "机尾", nameEn: "Tail", key: "3" },
    { id: "engine", name: "发动机", nameEn: "Engine", key: "7" },
  ];
  const VIEW_IDS = VIEW_LIST.map((v) => v.id);
  const COCKPIT_VIEWS = ["cockpit", "cockpitR"];
  const INTERIOR_VIEWS = ["cockpit", "cockpitR", "cabin", "wing"];
  const ANCHORED = { cockpit: "cockpitL", cockpitR: "cockpitR", cabin: "cabin", wing: "wing", gear: "gear", tail: "tail", engine: "engine" };

  const bodyToModel = (v) => ({ x: v.y, y: -v.z, z: -v.x });

  const num = (v, d) => (typeof v === "number" && Number.isFinite(v) ? v : d);

  // Anchor positions and turns in model axes from the aircraft's dimension record.
  function anchorPoses(dims) {
    const d = dims || {};
    const length = num(d.length, 40);
    const R = num(d.fuselageRadius, 2);
    const noseZ = -length / 2;
    const eyeZ = noseZ + (typeof d.eyeOffset === "number" ? d.eyeOffset : num(d.noseLength, 8) + 2.4);
    const g = d.gear && d.gear.main;
    const e = d.enginePos;
    return {
      cockpitL: { p: [-0.22 * R, 0.34 * R, eyeZ], pitch: -0.06, yaw: 0 },
      cockpitR: { p: [0.22 * R, 0.34 * R, eyeZ], pitch: -0.06, yaw: 0 },
      cabin: { p: [0, 1.18 - 0.72 * R, noseZ + 0.3 * length], pitch: 0, yaw: 0 },
      wing: { p: [-0.98 * R, 0.34 * R + 0.1, noseZ + 0.4 * length], pitch: 0, yaw: 0.55 },
      tail: { p: [0, 0.35 * num(d.finHeight, 4), 0.46 * length], pitch: 0, yaw: Math.PI },
      gear: { p: g ? [1.8 * num(g.x, 4), num(g.y, -3) - 0.4 * num(g.strutLen, 2), num(g.z, 0)] : [8, -3, 0], pitch: 0, yaw: 0 },
      engine: { p: e ? [1.5 * num(e.x, 7), num(e.y, -1) - 1, num(e.z, 0)] : [10, -2, 3], pitch: 0, yaw: 0.3 },
    };
  }

  // Chase offset for a ground speed: {back, height} in metres.
  function chaseOffset(gsKt) {
    const sf = clamp(num(gsKt, 0) / 400, 0, 1.4);
    return { back: 62 + 34 * sf, height: 16 + 12 * sf };
  }

  function CameraRig(camera, opts) {
    this.camera = camera || new THREE.PerspectiveCamera(62, 1, 0.4, 900000);
    this.opts = opts || {};
    this.sim = null;
    this.mode = "chase";
    this.modeIndex = VIEW_IDS.indexOf("chase");
    this.model = null;
    this.dims = null;
    this.anchors = {};
    this._initialized = false;
    this._snap = true;
    this.headYaw = 0;
    this.headPitch = 0;
    this.headYawTarget = 0;
    this.headPitchTarget = 0;
    this.panelView = false;
    this.orbit = { theta: 0.6, phi: 0.28, dist: 70 };
    this.free = null;
    this.freeSpeed = 60;
    this.flyby = { pos: new THREE.Vector3(), armed: false, lastDist: 0 };
    this.shake = new THREE.Vector3();
    this.shakeSeed = Math.random() * 1000;
    this.baseFov = 62;
    this.fov = this.camera.fov || 62;
    this.cockpit3d = null;
    this.use3d = false;
    this.lastState = null;
    this._gearHidden = null;
    this._rnd = FS.Rng.mulberry32(((this.shakeSeed * 1000) >>> 0) + 1);
    // scratch
    this._pos = new THREE.Vector3();
    this._quat = new THREE.Quaternion();
    this._tmpV = new THREE.Vector3();
    this._tmpV2 = new THREE.Vector3();
    this._tmpQ = new THREE.Quaternion();
    this._euler = new THREE.Euler(0, 0, 0, "YXZ");
    this._mat = new THREE.Matrix4();
    this._up = new THREE.Vector3(0, 1, 0);
    this._look = new THREE.Object3D();
  }

  const C = CameraRig.prototype;

  C.setAircraft = function (model, dims) {
    for (const k of Object.keys(this.anchors)) {
      const a = this.anchors[k];
      if (a && a.parent) a.parent.remove(a);
    }
    this.anchors = {};
    this.model = model || null;
    this.dims = dims || (model && model.dims) || null;
    this._gearHidden = null;
    if (!model || !model.group || !this.dims) return;
    const poses = anchorPoses(this.dims);
    for (const name of Object.keys(poses)) {
      const p = poses[name];
      const o = new THREE.Object3D();
      o.name = "camAnchor:" + name;
      o.position.set(p.p[0], p.p[1], p.p[2]);
      o.rotation.set(p.pitch, p.yaw, 0, "YXZ");
      model.group.add(o);
      this.anchors[name] = o;
    }
  };

  C.setMode = function (id) {
    const k = VIEW_IDS.indexOf(id);
    if (k < 0) return false;
    this.mode = id;
    this.modeIndex = k;
    this._snap = true;
    this.headYaw = this.headPitch = this.headYawTarget = this.headPitchTarget = 0;
    this.panelView = false;
    if (id === "flyby") {
      this.flyby.armed = true;
      this._placeFlyby(this.lastState);
    }
    FS.Bus.emit("camera:mode", { mode: id, name: VIEW_LIST[k].name });
    return true;
  };

  C.cycle = function (dir) {
    const step = typeof dir === "number" && Number.isFinite(dir) && dir !== 0 ? Math.sign(dir) : 1;
    let k = VIEW_IDS.indexOf(this.mode);
    if (k < 0) k = 0;
    const n = VIEW_IDS.length;
    const next = VIEW_IDS[(((k + step) % n) + n) % n];
    this.setMode(next);
    return next;
  };

  C.getModeName = function () {
    const v = VIEW_LIST[VIEW_IDS.indexOf(this.mode)];
    return v ? v.name : "";
  };

  // Someone else showed the whole model again (the flight deck on leaving): the nose gear is
  // shown, and the next cockpit frame hides it anew.
  C.modelShown = function () {
    this._gearHidden = false;
  };

  C.isCockpit = function () {
    return COCKPIT_VIEWS.indexOf(this.mode) >= 0;
  };

  C.isInterior = function () {
    return INTERIOR_VIEWS.indexOf(this.mode) >= 0;
  };

  C.look = function (dx, dy) {
    this.headYawTarget = clamp(this.headYawTarget - 0.0022 * num(dx, 0), -2.5, 2.5);
    this.headPitchTarget = clamp(this.headPitchTarget - 0.0022 * num(dy, 0), -0.9, 0.9);
  };

  C.centerLook = function () {
    this.headYawTarget = 0;
    this.headPitchTarget = 0;
    this.panelView = false;
  };

  C.togglePanelView = function (on) {
    this.panelView = typeof on === "boolean" ? on : !this.panelView;
    const yaw = this.panelView ? -0.1 : 0;
    const pitch = this.panelView ? -0.36 : 0;
    this.headYaw = this.headYawTarget = yaw;
    this.headPitch = this.headPitchTarget = pitch;
    this._fovSnap = true;
    return this.panelView;
  };

  C.setCockpit3D = function (c) {
    this.cockpit3d = c || null;
  };

  C.setBaseFov = function (deg) {
    this.baseFov = clamp(num(deg, 62), 30, 110);
    return this.baseFov;
  };

  C.resetToDefault = function (mode) {
    return this.setMode(mode || "chase");
  };

  // Aircraft world position and orientation into the scratch vectors; false without a model.
  C._aircraftPose = function (pos, quat) {
    const root = this.model && (this.model.root || this.model.group);
    if (!root) return false;
    root.getWorldPosition(pos);
    root.getWorldQuaternion(quat);
    return true;
  };

  C._placeFlyby = function (st) {
    const fb = this.flyby;
    const pos = this._tmpV;
    if (st && st.pos) pos.set(st.pos.x, st.pos.y, st.pos.z);
    else if (!this._aircraftPose(pos, this._tmpQ)) return;
    const hdg = num(st && st.heading, 0) * FS.CONST.DEG;
    const ahead = 900 + 700 * this._rnd();
    const side = (60 + 160 * this._rnd()) * (this._rnd() < 0.5 ? -1 : 1);
    const fx = Math.sin(hdg);
    const fz = -Math.cos(hdg);
    fb.pos.set(pos.x + fx * ahead - fz * side, pos.y + 8, pos.z + fz * ahead + fx * side);
    fb.lastDist = fb.pos.distanceTo(pos);
    fb.armed = false;
  };

  C._towerPosition = function (st, acPos, out) {
    const sim = this.sim;
    let apt = null;
    const A = FS.Airports;
    if (st && st.airportIcao && A && A.byIcao) apt = A.byIcao(st.airportIcao) || null;
    if (!apt && A && A.nearest && st && Number.isFinite(st.lat) && Number.isFinite(st.lon)) {
      const n = A.nearest(st.lat, st.lon, 200);
      apt = n ? n.airport : null;
    }
    if (apt) {
      const towers = sim && sim.towerByIcao;
      const t = towers && U.hasOwn(towers, apt.icao) ? towers[apt.icao] : null;
      if (t && Number.isFinite(t.x) && Number.isFinite(t.z)) {
        return out.set(t.x, num(t.y, (apt.elevFt || 0) * FS.CONST.FT + 55), t.z);
      }
      const w = FS.Geo.toWorld(apt.lat, apt.lon);
      return out.set(w.x, (apt.elevFt || 0) * FS.CONST.FT + 55, w.z);
    }
    return out.set(acPos.x - 1500, acPos.y + 60, acPos.z - 1500);
  };

  C._lookAt = function (from, target, outQuat) {
    this._mat.lookAt(from, target, this._up);
    outQuat.setFromRotationMatrix(this._mat);
  };

  C.update = function (dt, st, input) {
    if (!this.model) return;
    const d = num(dt, 0.016);
    const s = st || {};
    this.lastState = st || this.lastState;
    const group = this.model.group;
    if (group && group.updateMatrixWorld) group.updateMatrixWorld(true);
    const cam = this.camera;
    const mode = this.mode;
    const inside = this.isInterior();

    // head look
    const kh = 1 - Math.exp(-d / 0.13);
    this.headYaw += (this.headYawTarget - this.headYaw) * kh;
    this.headPitch += (this.headPitchTarget - this.headPitch) * kh;

    // shake
    const engines = Array.isArray(s.engines) ? s.engines : [];
    let vib = 0;
    for (const e of engines) vib = Math.max(vib, num(e && e.vibration, 0));
    const gs = num(s.gsKt, 0);
    const gLoad = num(s.gLoad, 1);
    const A =
      0.35 * num(s.turbulence, 0) +
      0.4 * clamp01(0.5 * Math.abs(gLoad - 1)) +
      vib * (inside ? 1.6 : 0.4) +
      (s.onGround && gs > 3 ? 0.35 * clamp01(gs / 160) : 0);
    if (A > 0.001) {
      const t = num(s.time, 0) + this.shakeSeed;
      const amp = A * (inside ? 0.01 : 0.035);
      const v3 = FS.Noise.value3;
      this.shake.set((v3(11 * t, 0, 0, 1) * 2 - 1) * amp, (v3(0, 13 * t, 5, 2) * 2 - 1) * amp, (v3(3, 7, 9 * t, 3) * 2 - 1) * amp);
    } else {
      this.shake.set(0, 0, 0);
    }

    // nose gear hidden from the cockpit
    const hideGear = this.isCockpit();
    if (hideGear !== this._gearHidden && group) {
      this._gearHidden = hideGear;
      group.traverse((o) => {
        if (o.name === "gearNose" || o.name === "gearDoorNose") o.visible = !hideGear;
      });
    }

    // target pose
    const acPos = this._tmpV2;
    const acQuat = this._tmpQ;
    this._aircraftPose(acPos, acQuat);
    const pos = this._pos;
    const quat = this._quat;
    let fovMode = this.baseFov;
    const eye3d = this.use3d && this.isCockpit() && this.cockpit3d ? (this.mode === "cockpitR" ? this.cockpit3d.eyeR : this.cockpit3d.eyeL) : null;
    if (ANCHORED[mode]) {
      const anchor = eye3d || this.anchors[ANCHORED[mode]] || this.anchors.cockpitL;
      if (anchor) {
        anchor.updateMatrixWorld(true);
        anchor.getWorldPosition(pos);
        anchor.getWorldQuaternion(quat);
      } else {
        pos.copy(acPos);
        quat.copy(acQuat);
      }
      if (inside) {
        this._euler.set(this.headPitch, this.headYaw, 0, "YXZ");
        quat.multiply(this._tmpQuat2().setFromEuler(this._euler));
      }
      if (this.isCockpit()) fovMode = eye3d || this.use3d ? (this.panelView ? 46 : 62) : 78;
      else fovMode = 70;
    } else if (mode === "chase") {
      const off = chaseOffset(gs);
      const fwd = this._vec(1).set(0, 0, -1).applyQuaternion(acQuat);
      const up = this._vec(2).set(0, 1, 0).applyQuaternion(acQuat);
      const vel = s.velWorld;
      if (vel && Number.isFinite(vel.x)) {
        const sp = Math.sqrt(vel.x * vel.x + vel.y * vel.y + vel.z * vel.z);
        if (sp > 5) {
          const vd = this._vec(3).set(vel.x / sp, vel.y / sp, vel.z / sp);
          fwd.lerp(vd, 0.35).normalize();
        }
      }
      pos.copy(acPos).addScaledVector(fwd, -off.back).addScaledVector(up, off.height);
      const target = this._vec(4).copy(acPos).addScaledVector(fwd, 40);
      this._lookAt(pos, target, quat);
    } else if (mode === "orbit") {
      const o = this.orbit;
      o.theta += 0.06 * d;
      const R = 62 + o.dist;
      pos.set(acPos.x + Math.cos(o.theta) * Math.cos(o.phi) * R, acPos.y + Math.sin(o.phi) * R + 8, acPos.z + Math.sin(o.theta) * Math.cos(o.phi) * R);
      this._lookAt(pos, acPos, quat);
    } else if (mode === "tower") {
      this._towerPosition(st, acPos, pos);
      this._lookAt(pos, acPos, quat);
      fovMode = 26;
    } else if (mode === "flyby") {
      const fb = this.flyby;
      if (fb.armed) this._placeFlyby(st);
      const dist = fb.pos.distanceTo(acPos);
      if (dist > 3500 || (fb.lastDist < 300 && dist - fb.lastDist > 50)) {
        this._placeFlyby(st);
      } else {
        fb.lastDist = dist;
      }
      pos.copy(fb.pos);
      this._lookAt(pos, acPos, quat);
      fovMode = 34;
    } else if (mode === "free") {
      this._updateFree(d, input, pos, quat);
    }

    // smoothing
    const snap = this._snap || !this._initialized;
    if (snap) {
      cam.position.copy(pos);
      cam.quaternion.copy(quat);
    } else if (mode === "chase") {
      cam.position.lerp(pos, 1 - Math.exp(-d / 0.16));
      cam.quaternion.slerp(quat, 1 - Math.exp(-d / 0.13));
    } else if (mode === "free") {
      cam.position.copy(pos);
      cam.quaternion.copy(quat);
    } else if (ANCHORED[mode]) {
      cam.position.copy(pos);
      cam.quaternion.slerp(quat, 1 - Math.exp(-d / 0.06));
    } else {
      const k = 1 - Math.exp(-d / 0.25);
      cam.position.lerp(pos, k);
      cam.quaternion.slerp(quat, k);
    }

    // shake
    if (A > 0.001) {
      cam.position.addScaledVector(this.shake, inside ? 1 : 24);
      this._euler.set(0.9 * this.shake.y, 0.9 * this.shake.x, 0.9 * this.shake.z, "YXZ");
      cam.quaternion.multiply(this._tmpQuat2().setFromEuler(this._euler));
    }

    // field of view
    const panel3d = this.panelView && this.use3d;
    let fovTarget = fovMode;
    if (mode !== "tower" && mode !== "flyby" && !panel3d) {
      fovTarget += clamp(6 * num(s.mach, 0), 0, 6) + clamp(3 * Math.abs(gLoad - 1), 0, 5);
    }
    if (!inside && mode !== "tower" && mode !== "flyby") fovTarget += clamp(gs / 40, 0, 12);
    if (this._snap || this._fovSnap || !this._initialized) {
      this.fov = fovTarget;
    } else {
      const tau = this.use3d ? (this.panelView ? 0.06 : 0.18) : 0.35;
      this.fov += (fovTarget - this.fov) * (1 - Math.exp(-d / tau));
    }
    this._fovSnap = false;
    const near = this.use3d && this.isCockpit() ? 0.05 : 0.4;
    if (Math.abs(cam.fov - this.fov) > 1e-4 || cam.near !== near) {
      cam.fov = this.fov;
      cam.near = near;
      cam.updateProjectionMatrix();
    }

    // orbit controls
    if ((mode === "orbit" || mode === "free") && input && input.mouse) {
      const m = input.mouse;
      if (m.down) {
        this.orbit.theta -= 0.005 * num(m.dx, 0);
        this.orbit.phi = clamp(this.orbit.phi + 0.004 * num(m.dy, 0), -0.4, 1.2);
      }
      this.orbit.dist = clamp(this.orbit.dist + 0.08 * num(m.wheel, 0), -50, 700);
    }

    this._snap = false;
    this._initialized = true;
    cam.updateMatrixWorld();
  };

  C._vec = function (i) {
    const s = this._scratch || (this._scratch = [null, new THREE.Vector3(), new THREE.Vector3(), new THREE.Vector3(), new THREE.Vector3()]);
    return s[i];
  };

  C._tmpQuat2 = function () {
    return this._q2 || (this._q2 = new THREE.Quaternion());
  };

  C._updateFree = function (dt, input, pos, quat) {
    if (!this.free) {
      const p = this.camera.position;
      this.free = { pos: new THREE.Vector3(p.x, p.y, p.z), yaw: 0, pitch: 0 };
    }
    const f = this.free;
    if (input) {
      const m = input.mouse;
      if (m && m.down) {
        f.yaw -= 0.0032 * num(m.dx, 0);
        f.pitch = clamp(f.pitch - 0.0032 * num(m.dy, 0), -1.4, 1.4);
      }
      const down = (a) => !!(input.isDown && input.isDown(a));
      const speed = this.freeSpeed * (down("throttleUp") ? 8 : 1);
      const cy = Math.cos(f.yaw);
      const sy = Math.sin(f.yaw);
      const cp = Math.cos(f.pitch);
      const fwd = this._vec(1).set(-sy * cp, Math.sin(f.pitch), -cy * cp);
      const right = this._vec(2).set(cy, 0, -sy);
      const mv = this._vec(3).set(0, 0, 0);
      if (down("pitchDown")) mv.add(fwd);
      if (down("pitchUp")) mv.sub(fwd);
      if (down("rollRight")) mv.add(right);
      if (down("rollLeft")) mv.sub(right);
      if (down("rudderRight")) mv.y += 1;
      if (down("rudderLeft")) mv.y -= 1;
      if (mv.lengthSq() > 0) f.pos.addScaledVector(mv.normalize(), speed * dt);
    }
    pos.copy(f.pos);
    this._euler.set(f.pitch, f.yaw, 0, "YXZ");
    quat.setFromEuler(this._euler);
  };

  CameraRig.VIEW_LIST = VIEW_LIST;
  CameraRig.bodyToModel = bodyToModel;
  CameraRig.anchorPoses = anchorPoses;
  CameraRig.chaseOffset = chaseOffset;

  FS.CameraRig = CameraRig;
  FS.Log.info("camera 已加载 — 相机系统 (" + VIEW_LIST.length + " 种视角)");
})(window.FS);
