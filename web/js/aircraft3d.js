/* aircraft3d.js — the flown aircraft seen from outside: FS.Aircraft3D.
 *
 * Builds one object tree per flight, either from a compiled-in mesh asset (FS.ModelAssets, with a
 * livery composited per texel from FS.ModelTextures) or, when the type has no asset or procedural
 * models are forced, procedurally from the type's dimension record. Both kinds offer one handle:
 *
 *   const m = FS.Aircraft3D.create(typeKey, { quality: "low"|"medium"|"high", shadows, livery, procedural });
 *   m.key, m.source ("procedural" or "asset:<source>[ (derived)]"), m.asset (record or null)
 *   m.group            THREE.Group named "aircraft:<key>"; model axes x right wing, y up, z aft, metres
 *   m.parts            named objects: gearNose, gearDoorNose, gearMainL/R, fanL/R, wingL/R, slatL/R,
 *                      flapL/R, aileronL/R, elevatorL/R, rudder, tipL/R (assetBody, assetPart<i> on assets)
 *   m.dims, m.plan     the type's dimensions and the derived geometry; m.plan.groundY is the model
 *                      height of the lowest wheel (lift the model by −groundY to stand it on the ground)
 *   m.update(dt, st)   once per frame: st fields elevator, aileron, rudder, elevatorTrim, flapPos, slatPos,
 *                      spoilerPos, speedbrake, gearPos, reverserPos, n1L, n1R, wingFlex, gearCompression,
 *                      gearCompM {nose, mainL, mainR}, groundGapAt(worldPoint), wheelSpin, brakeGlow,
 *                      onGround, machNumber, lights, time (all optional)
 *   m.setLights(flags) landing, taxi, strobe, beacon, nav, logo, wing, cabin (only given flags change)
 *   m.setQuality(name) rebuilds at another quality; m.dispose() frees geometry and materials
 *   m.getAnchors(), m.getLamps()
 *
 * Also FS.Aircraft3D.assetFor, credits, preloadAssets, types, clearTextureCache, resolveLivery,
 * effectiveLivery, and the pure helpers under FS.Aircraft3D.util used by tests and tools. */
(function (FS) {
  "use strict";
  const THREE = typeof window !== "undefined" ? window.THREE : undefined;
  if (!THREE) {
    FS.Log.error("aircraft3d: 未找到 THREE, 模块未加载");
    return;
  }
  const U = FS.Utils;
  const hasOwn = U.hasOwn;
  const clamp = U.clamp;
  const clamp01 = U.clamp01;
  const lerp = U.lerp;
  const smoothstep = U.smoothstep;
  const DEG = FS.CONST.DEG;

  const QUALITY = Object.freeze({
    low: Object.freeze({ radial: 10, body: 12, blades: 12, wheel: 8, skin: 512, detail: 0 }),
    medium: Object.freeze({ radial: 18, body: 22, blades: 20, wheel: 12, skin: 1024, detail: 1 }),
    high: Object.freeze({ radial: 26, body: 32, blades: 30, wheel: 16, skin: 2048, detail: 2 }),
  });

  const ASSET_SCALE = Object.freeze({ A320neo: 1.047, A320ceo: 1.047 });
  const HYBRID_ALIAS = Object.freeze({ "B737-MAX8": "B737-800" });

  // Surface rates per second and deflections.
  const RATE = { elevator: 2.2, aileron: 3, rudder: 2, flap: 0.16, slat: 0.22, spoiler: 1.4, reverser: 0.8 };
  const MAX_DEFLECTION = { elevator: 24 * DEG, aileron: 22 * DEG, rudder: 26 * DEG, flap: 38 * DEG, slat: 26 * DEG, spoiler: 50 * DEG };
  const STROBE_PERIOD = 1.2;
  const BEACON_PERIOD = 1.5;
  const LAMP_OFF = 0x14181c;
  const TYRE_COLOUR = 0x1d1e20;
  const STRUT_COLOUR = 0xb9bdc3;

  // ---------------------------------------------------------------- small helpers
  const rgbOf = (hex) => [(hex >> 16) & 255, (hex >> 8) & 255, hex & 255];
  const isNum = (v) => typeof v === "number" && Number.isFinite(v);
  function parseColour(text, fallback) {
    if (typeof text === "string" && /^#[0-9a-fA-F]{6}$/.test(text)) return parseInt(text.slice(1), 16);
    return fallback;
  }

  // Strobes: two short flashes every 1.2 s; beacons: one flash every 1.5 s.
  const phase = (time, period) => {
    const p = time % period;
    return p < 0 ? p + period : p;
  };
  function strobeOn(time) {
    const p = phase(time, STROBE_PERIOD);
    return p < 0.05 || (p >= 0.14 && p < 0.19);
  }
  const beaconOn = (time) => phase(time, BEACON_PERIOD) < 0.14;
  const vapourOpacity = (mach) => 0.35 * clamp01(((isNum(mach) ? mach : 0) - 0.85) / 0.06);

  // Gear phases from the gear position g (0 up, 1 down).
  function gearPhases(g) {
    return {
      doors: Math.min(smoothstep(g / 0.16), smoothstep((1 - g) / 0.16)),
      stow: 1 - smoothstep((g - 0.16) / 0.68),
    };
  }

  // ---------------------------------------------------------------- liveries
  function resolveLivery(id) {
    if (id && typeof id === "object") return id;
    if (typeof id !== "string" || !id) return null;
    const aliases = FS.LIVERY_ALIASES || {};
    const real = hasOwn(aliases, id) ? aliases[id] : id;
    const list = FS.LIVERIES || [];
    for (const l of list) if (l.id === real) return l;
    return null;
  }

  const LIVERY_FIELDS = ["body", "belly", "accent", "tail", "stripe", "engine", "wing", "gear", "cockpit", "logo"];
  const LIVERY_DEFAULT = { body: 0xf4f5f7, belly: 0xdfe3e8, accent: 0x9aa5b1, tail: 0xc3ccd5, stripe: 0x9aa5b1, engine: 0xdde1e6, wing: 0xe0e3e7, gear: 0x9aa0a6, cockpit: 0x0e1216, logo: null };

  // The type's own colours overlaid field by field with the given livery's defined fields.
  function effectiveLivery(ac, livery) {
    const out = {};
    const own = (ac && ac.livery) || {};
    const given = resolveLivery(livery) || {};
    for (const f of LIVERY_FIELDS) {
      if (given[f] !== undefined && given[f] !== null) out[f] = given[f];
      else if (own[f] !== undefined && own[f] !== null) out[f] = own[f];
      else out[f] = LIVERY_DEFAULT[f];
    }
    return out;
  }

  function liveryKey(liv) {
    let s = "";
    for (const f of LIVERY_FIELDS) s += f + ":" + liv[f] + ";";
    return s;
  }

  // Tail emblem "kind:#c1[:#c2]" → { kind, c1, c2 } or null.
  function parseLogo(logo) {
    if (typeof logo !== "string" || !logo) return null;
    const p = logo.split(":");
    return { kind: p[0], c1: parseColour(p[1], 0xffffff), c2: p.length > 2 ? parseColour(p[2], null) : null };
  }

  // ---------------------------------------------------------------- per-texel livery compositing
  // pixels: RGBA bytes of the base (in place); mask: RGBA bytes of the mask at the same size.
  // Base × body, then towards belly by blue, stripe by green, tail by red.
  function compositeLivery(pixels, mask, width, height, liv) {
    const body = rgbOf(liv.body), belly = rgbOf(liv.belly), stripe = rgbOf(liv.stripe), tail = rgbOf(liv.tail);
    const n = width * height * 4;
    for (let i = 0; i < n; i += 4) {
      const mr = mask[i] / 255, mg = mask[i + 1] / 255, mb = mask[i + 2] / 255;
      for (let c = 0; c < 3; c++) {
        let v = pixels[i + c] * (body[c] / 255);
        v += (belly[c] - v) * mb;
        v += (stripe[c] - v) * mg;
        v += (tail[c] - v) * mr;
        pixels[i + c] = v < 0 ? 0 : v > 255 ? 255 : Math.round(v);
      }
    }
    const logo = parseLogo(liv.logo);
    if (!logo || (logo.kind !== "disc" && logo.kind !== "ring")) return null;
    // Emblem box: strongly red mask texels, sampled every second row and column.
    let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
    for (let y = 0; y < height; y += 2) {
      for (let x = 0; x < width; x += 2) {
        const i = (y * width + x) * 4;
        const r = mask[i];
        if (r > 110 && r - mask[i + 1] > 20 && r - mask[i + 2] > 20) {
          if (x < x0) x0 = x;
          if (x > x1) x1 = x;
          if (y < y0) y0 = y;
          if (y > y1) y1 = y;
        }
      }
    }
    if (!(x1 >= x0)) return null;
    const cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const r1 = 0.26 * Math.min(x1 - x0, y1 - y0);
    const r2 = logo.c2 === null ? 0 : r1 * (logo.kind === "ring" ? 0.72 : 0.45);
    fillDisc(pixels, width, height, cx, cy, r1, rgbOf(logo.c1));
    if (r2 > 0) fillDisc(pixels, width, height, cx, cy, r2, rgbOf(logo.c2));
    return { cx, cy, r1, r2 };
  }

  function fillDisc(px, w, h, cx, cy, r, rgb) {
    const ya = Math.max(0, Math.floor(cy - r)), yb = Math.min(h - 1, Math.ceil(cy + r));
    const xa = Math.max(0, Math.floor(cx - r)), xb = Math.min(w - 1, Math.ceil(cx + r));
    for (let y = ya; y <= yb; y++) {
      for (let x = xa; x <= xb; x++) {
        const dx = x - cx, dy = y - cy;
        if (dx * dx + dy * dy > r * r) continue;
        const i = (y * w + x) * 4;
        px[i] = rgb[0];
        px[i + 1] = rgb[1];
        px[i + 2] = rgb[2];
      }
    }
  }

  // ---------------------------------------------------------------- geometry helpers
  // Indexed surface through rings of equal length (each ring an array of [x, y, z]). Closed rings
  // repeat their first point so texture coordinates wrap. uvAt(i, j, n) gives [u, v].
  function gridGeometry(rings, o) {
    const opts = o || {};
    const closed = opts.closed !== false;
    const n = rings[0].length;
    const cols = closed ? n + 1 : n;
    const pos = new Float32Array(rings.length * cols * 3);
    const uv = new Float32Array(rings.length * cols * 2);
    let p = 0, q = 0;
    for (let i = 0; i < rings.length; i++) {
      for (let j = 0; j < cols; j++) {
        const pt = rings[i][j % n];
        pos[p++] = pt[0];
        pos[p++] = pt[1];
        pos[p++] = pt[2];
        const t = opts.uvAt ? opts.uvAt(i, j, n) : [i / Math.max(1, rings.length - 1), j / (cols - 1)];
        uv[q++] = t[0];
        uv[q++] = t[1];
      }
    }
    const idx = [];
    const segs = closed ? n : n - 1;
    for (let i = 0; i + 1 < rings.length; i++) {
      for (let j = 0; j < segs; j++) {
        const a = i * cols + j, b = (i + 1) * cols + j, c = (i + 1) * cols + j + 1, d = i * cols + j + 1;
        if (opts.flip) idx.push(a, d, b, b, d, c);
        else idx.push(a, b, d, b, c, d);
      }
    }
    const capPts = [];
    const addCap = (ringIndex, reverse) => {
      const base = pos.length / 3 + capPts.length / 3;
      const ring = rings[ringIndex];
      let cx = 0, cy = 0, cz = 0;
      for (const pt of ring) {
        cx += pt[0] / n;
        cy += pt[1] / n;
        cz += pt[2] / n;
      }
      capPts.push(cx, cy, cz);
      for (let j = 0; j < segs; j++) {
        const a = ringIndex * cols + j, b = ringIndex * cols + ((j + 1) % cols);
        if (reverse !== !!opts.flip) idx.push(base, a, b);
        else idx.push(base, b, a);
      }
    };
    if (opts.capStart) addCap(0, false);
    if (opts.capEnd) addCap(rings.length - 1, true);
    const g = new THREE.BufferGeometry();
    let allPos = pos, allUv = uv;
    if (capPts.length) {
      allPos = new Float32Array(pos.length + capPts.length);
      allPos.set(pos);
      allPos.set(capPts, pos.length);
      allUv = new Float32Array(uv.length + (capPts.length / 3) * 2);
      allUv.set(uv);
    }
    g.setAttribute("position", new THREE.BufferAttribute(allPos, 3));
    g.setAttribute("uv", new THREE.BufferAttribute(allUv, 2));
    g.setIndex(idx);
    g.computeVertexNormals();
    g.computeBoundingSphere();
    return g;
  }

  // Concatenates indexed or non-indexed geometries with position, normal and (optional) uv.
  function mergeGeometries(list) {
    let nv = 0, ni = 0;
    const parts = list.map((g0) => {
      const g = g0.index ? g0 : indexTrivially(g0);
      nv += g.attributes.position.count;
      ni += g.index.count;
      return g;
    });
    const pos = new Float32Array(nv * 3), nrm = new Float32Array(nv * 3), uv = new Float32Array(nv * 2);
    const idx = nv > 65535 ? new Uint32Array(ni) : new Uint16Array(ni);
    let vo = 0, io = 0;
    for (const g of parts) {
      const c = g.attributes.position.count;
      pos.set(g.attributes.position.array.subarray(0, c * 3), vo * 3);
      if (!g.attributes.normal) g.computeVertexNormals();
      nrm.set(g.attributes.normal.array.subarray(0, c * 3), vo * 3);
      if (g.attributes.uv) uv.set(g.attributes.uv.array.subarray(0, c * 2), vo * 2);
      const gi = g.index.array;
      for (let k = 0; k < g.index.count; k++) idx[io + k] = gi[k] + vo;
      vo += c;
      io += g.index.count;
      g.dispose();
    }
    const out = new THREE.BufferGeometry();
    out.setAttribute("position", new THREE.BufferAttribute(pos, 3));
    out.setAttribute("normal", new THREE.BufferAttribute(nrm, 3));
    out.setAttribute("uv", new THREE.BufferAttribute(uv, 2));
    out.setIndex(new THREE.BufferAttribute(idx, 1));
    out.computeBoundingSphere();
    return out;
  }
  function indexTrivially(g) {
    const c = g.attributes.position.count;
    const idx = [];
    for (let k = 0; k < c; k++) idx.push(k);
    g.setIndex(idx);
    return g;
  }

  // Cylinder between two points.
  function strutGeometry(a, b, r0, r1, seg) {
    const dir = new THREE.Vector3(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
    const len = dir.length();
    const g = new THREE.CylinderGeometry(r1 === undefined ? r0 : r1, r0, len, seg || 8, 1);
    const q = new THREE.Quaternion().setFromUnitVectors(new THREE.Vector3(0, 1, 0), dir.normalize());
    g.applyMatrix4(new THREE.Matrix4().makeRotationFromQuaternion(q));
    g.translate((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2);
    return g;
  }

  // ---------------------------------------------------------------- aerofoils
  // Cosine-spaced four-digit section at 16 % thickness, scaled to unit thickness:
  // [{x, up, lo}], x from 0 (leading edge) to 1 (trailing edge).
  function aerofoil(intervals, camber) {
    const m = camber || 0, p = 0.4, out = [];
    for (let k = 0; k <= intervals; k++) {
      const x = 0.5 * (1 - Math.cos((Math.PI * k) / intervals));
      const yt = 5 * 0.16 * (0.2969 * Math.sqrt(x) - 0.126 * x - 0.3516 * x * x + 0.2843 * x * x * x - 0.1036 * x * x * x * x);
      const yc = m === 0 ? 0 : x < p ? (m / (p * p)) * (2 * p * x - x * x) : (m / ((1 - p) * (1 - p))) * (1 - 2 * p + 2 * p * x - x * x);
      out.push({ x, up: (yc + yt) / 0.16, lo: (yc - yt) / 0.16 });
    }
    return out;
  }
  function foilAt(foil, x) {
    if (x <= 0) return foil[0];
    for (let k = 1; k < foil.length; k++) {
      if (foil[k].x >= x) {
        const a = foil[k - 1], b = foil[k];
        const t = (x - a.x) / Math.max(1e-9, b.x - a.x);
        return { x, up: lerp(a.up, b.up, t), lo: lerp(a.lo, b.lo, t) };
      }
    }
    return foil[foil.length - 1];
  }
  // Closed profile ring [[c, t]] (chord fraction, thickness) for the chord range [a, b]:
  // upper surface from b to a, then lower from a to b. `grow` thickens it about the mean line.
  function profile(foil, a, b, grow) {
    const xs = [];
    if (a <= 0 && b >= 1) for (const f of foil) xs.push(f.x);
    else for (let k = 0; k <= 6; k++) xs.push(lerp(a, b, a <= 0 ? 0.5 * (1 - Math.cos((Math.PI * k) / 6)) : k / 6));
    const pts = [];
    const g = grow || 1;
    const at = (x) => {
      const f = foilAt(foil, x);
      const mid = (f.up + f.lo) / 2, half = ((f.up - f.lo) / 2) * g;
      return [mid + half, mid - half];
    };
    const full = a <= 0 && b >= 1;
    for (let k = xs.length - 1; k >= 0; k--) pts.push([xs[k], at(xs[k])[0]]);
    for (let k = full ? 1 : 0; k < (full ? xs.length - 1 : xs.length); k++) pts.push([xs[k], at(xs[k])[1]]);
    return pts;
  }
  // Ring of a section: origin o, chord direction cd, thickness direction td (unit vectors).
  function sectionRing(prof, o, cd, td, chord, thick) {
    return prof.map(([c, t]) => [
      o[0] + cd[0] * c * chord + td[0] * t * thick,
      o[1] + cd[1] * c * chord + td[1] * t * thick,
      o[2] + cd[2] * c * chord + td[2] * t * thick,
    ]);
  }

  // ---------------------------------------------------------------- plan (derived geometry)
  const WING_BREAKS = [0, 0.24, 0.5, 0.75, 1];

  function makePlan(ac, asset) {
    const d = ac.dims;
    const wide = ac.class === "widebody";
    const narrowBoeing = !!ac.isBoeing && ac.class === "narrowbody";
    const L = d.length, R = d.fuselageRadius;
    const zN = -(L / 2 - 1), zT = zN + L;
    const bodyStart = zN + d.noseLength, bodyEnd = zT - d.tailConeLength;
    const flatten = narrowBoeing ? 0.9 : wide ? 1 : 0.965;
    const vScale = wide ? 1.03 : 1.05;
    const coneLen = Math.max(0.1, zT - bodyEnd);
    const coneT = (z) => clamp01((z - bodyEnd) / coneLen);
    const coneTop = (z) => R * vScale + 0.05 * Math.max(0, z - bodyEnd) * (1 - 0.35 * coneT(z));
    const coneRadius = (z) => Math.max(0.1 * R, R * (1 - 0.93 * Math.pow(coneT(z), 1.35)));

    const span = d.wingspan;
    const wl = d.wingletHeight || 0;
    const raked = !!d.raked || (d.wingletCant === 0 && wl > 0);
    const tipRun = raked ? 0.045 * span : 0.4 * wl;
    const halfSpan = span / 2 - tipRun;
    const sweep = (isNum(d.wingSweep) ? d.wingSweep : 30) * DEG;
    const dihedral = (isNum(d.wingDihedral) ? d.wingDihedral : 5) * DEG;
    const rootChord = d.wingRootChord, tipChord = d.wingTipChord;
    const chordAt = (t) => lerp(rootChord, tipChord, Math.pow(clamp01(t), 0.92));
    const leZ = (t) => Math.tan(sweep) * Math.pow(clamp01(t), 0.94) * (span / 2);
    const thickAt = (t) => (wide ? lerp(0.145, 0.092, t) : lerp(0.14, 0.102, t));
    const root = { x: 0, y: d.wingPos.y, z: d.wingPos.z - 0.34 * rootChord };
    // Turn of each span piece; the pose at t integrates the pieces up to t.
    const pieceTurn = (i, flex) => {
      const share = WING_BREAKS[i + 1] - WING_BREAKS[i];
      return dihedral * share + 0.14 * share * (flex || 0);
    };
    const pose = (t, flex) => {
      let x = 0, y = 0, ang = 0;
      for (let i = 0; i + 1 < WING_BREAKS.length; i++) {
        ang += pieceTurn(i, flex);
        const a = WING_BREAKS[i], b = WING_BREAKS[i + 1];
        const l = (Math.min(t, b) - a) * halfSpan;
        x += l * Math.cos(ang);
        y += l * Math.sin(ang);
        if (t <= b) break;
      }
      return { x, y, ang };
    };

    // Engines hang from the wing: centre below the lower surface at the engine station.
    const nacR = d.engineNacelleDia / 2;
    const engT = clamp(d.enginePos.x / halfSpan, 0.05, 0.98);
    const ep = pose(engT, 0);
    const lower = root.y + ep.y - 0.34 * chordAt(engT) * thickAt(engT);
    // The table places some nacelles with their intake behind the leading edge; the centre is kept at
    // least a tenth of the nacelle length ahead of the local leading edge so the intake hangs forward.
    const engLE = root.z + leZ(engT);
    const engine = {
      t: engT, x: d.enginePos.x, z: Math.min(d.enginePos.z, engLE - 0.1 * d.engineNacelleLen), radius: nacR, length: d.engineNacelleLen,
      y: lower - nacR - (wide ? 0.3 : 0.22),
    };
    engine.bottom = engine.y - nacR;
    const clearance = wide ? 0.6 : ac.class === "regional" ? 0.42 : 0.45;

    const gear = d.gear;
    const axle = (leg) => leg.y - (leg.strutLen || Math.max(0.35, (d.refHeight || 2 * R) + leg.y - leg.wheelR));
    const plan = {
      L, R, zN, zT, bodyStart, bodyEnd, flatten, vScale, coneTop, coneRadius,
      wide, narrowBoeing, span, raked, tipRun, halfSpan, sweep, dihedral, rootChord, tipChord, chordAt, leZ, thickAt,
      root, pose, pieceTurn, engine, clearance,
      noseAxleY: axle(gear.nose), mainAxleY: axle(gear.main),
      cockpitZ: zN + 0.34 * d.noseLength,
    };
    plan.groundY = groundYFor(plan, gear, asset);
    return plan;
  }

  function groundYFor(plan, gear, asset) {
    let g;
    const ag = asset && asset.gear;
    if (ag && ag.nose && isNum(ag.nose.wheelBottom)) {
      g = Math.min(ag.nose.wheelBottom, ag.mainL && isNum(ag.mainL.wheelBottom) ? ag.mainL.wheelBottom : Infinity,
        ag.mainR && isNum(ag.mainR.wheelBottom) ? ag.mainR.wheelBottom : Infinity);
    } else {
      const an = asset && asset.anchors;
      const nacBottom = an && isNum(an.nacelleBottom) ? an.nacelleBottom : plan.engine.bottom;
      g = Math.min(plan.mainAxleY - gear.main.wheelR, plan.noseAxleY - gear.nose.wheelR, nacBottom - plan.clearance);
    }
    if (asset && isNum(asset.gearExtend)) g -= asset.gearExtend - (asset.gearFloat || 0);
    return g;
  }

  // ---------------------------------------------------------------- fuselage sections
  // Elliptical sections {z, r (horizontal), ry (upper), ryb (lower), yc}, nose to tail.
  function fuselageSections(ac, P, q) {
    const R = P.R, out = [];
    const nNose = 8, nBody = q.detail ? 7 : 5, nCone = q.detail ? 8 : 6;
    for (let i = 0; i < nNose; i++) {
      const t = i / (nNose - 1);
      const r = i === 0 ? 0.06 * R : R * Math.pow(Math.sin((Math.PI * t) / 2), 0.72) * (1 - 0.06 * (1 - t));
      out.push({ z: lerp(P.zN, P.bodyStart, 0.35 * t * t + 0.65 * t), r, ry: r * P.vScale, ryb: r * P.vScale * P.flatten, yc: -0.05 * R * (1 - t) });
    }
    for (let i = 1; i < nBody; i++) {
      const t = i / (nBody - 1);
      const r = R * (1 + 0.004 * Math.sin(Math.PI * t));
      out.push({ z: lerp(P.bodyStart, P.bodyEnd, t), r, ry: r * P.vScale, ryb: r * P.vScale * P.flatten, yc: 0 });
    }
    const wideCone = ac.key === "B777-300ER";
    for (let i = 1; i < nCone; i++) {
      const t = i / (nCone - 1);
      const z = lerp(P.bodyEnd, P.zT, t);
      const r = P.coneRadius(z);
      const ry = r * P.vScale;
      out.push({ z, r: r * (wideCone ? 1 + 0.22 * t : 1), ry, ryb: ry * lerp(P.flatten, 1, t), yc: P.coneTop(z) - ry });
    }
    return out;
  }
  // Fuselage surface point at angle th from the top (clockwise seen from ahead, +x first).
  function sectionPoint(s, th) {
    const c = Math.cos(th);
    return [s.r * Math.sin(th), s.yc + (c >= 0 ? s.ry : s.ryb) * c, s.z];
  }
  function sectionAt(sections, z) {
    if (z <= sections[0].z) return sections[0];
    for (let i = 1; i < sections.length; i++) {
      if (sections[i].z >= z) {
        const a = sections[i - 1], b = sections[i], t = (z - a.z) / Math.max(1e-9, b.z - a.z);
        return { z, r: lerp(a.r, b.r, t), ry: lerp(a.ry, b.ry, t), ryb: lerp(a.ryb, b.ryb, t), yc: lerp(a.yc, b.yc, t) };
      }
    }
    return sections[sections.length - 1];
  }

  // ---------------------------------------------------------------- skin texture (pure)
  // RGBA texels, u (columns) from nose to tail, v (rows) round the fuselage from the top:
  // 0.25 and 0.75 are the sides, 0.5 the belly.
  function paintSkin(ac, liv, W) {
    const d = ac.dims;
    const H = Math.max(64, Math.round(W / 4));
    const px = new Uint8Array(W * H * 4);
    const L = d.length, zN = -(L / 2 - 1);
    const uOf = (z) => ((z - zN) / L) * W;
    const body = rgbOf(liv.body), belly = rgbOf(liv.belly), stripe = rgbOf(liv.stripe), accent = rgbOf(liv.accent);
    const set = (x, y, rgb, a) => {
      if (x < 0 || y < 0 || x >= W || y >= H) return;
      const i = (y * W + x) * 4;
      for (let c = 0; c < 3; c++) px[i + c] = Math.round(px[i + c] + (rgb[c] - px[i + c]) * a);
    };
    const shade = (x, y, f) => {
      if (x < 0 || y < 0 || x >= W || y >= H) return;
      const i = (y * W + x) * 4;
      for (let c = 0; c < 3; c++) px[i + c] = Math.round(px[i + c] * f);
    };
    const rect = (x0, y0, x1, y1, rgb, a) => {
      for (let y = Math.max(0, Math.floor(y0)); y < Math.min(H, Math.ceil(y1)); y++) {
        for (let x = Math.max(0, Math.floor(x0)); x < Math.min(W, Math.ceil(x1)); x++) set(x, y, rgb, a === undefined ? 1 : a);
      }
    };
    for (let y = 0; y < H; y++) {
      const v = (y + 0.5) / H;
      const k = v < 0.5 ? smoothstep((v - 0.3) / 0.14) : smoothstep((0.7 - v) / 0.14);
      const rgb = [0, 1, 2].map((c) => Math.round(lerp(body[c], belly[c], k)));
      for (let x = 0; x < W; x++) {
        const i = (y * W + x) * 4;
        px[i] = rgb[0];
        px[i + 1] = rgb[1];
        px[i + 2] = rgb[2];
        px[i + 3] = 255;
      }
    }
    // Faint panel lines.
    for (let k = 1; k <= 25; k++) {
      const x = Math.round((k / 26) * W);
      for (let y = 0; y < H; y++) shade(x, y, 0.94);
    }
    for (let k = 1; k <= 11; k++) {
      const y = Math.round((k / 12) * H);
      for (let x = 0; x < W; x++) shade(x, y, 0.95);
    }
    // Cheat lines.
    const sh = Math.max(1, 0.012 * H), ah = Math.max(1, 0.006 * H);
    rect(uOf(-L / 2 + 1 + d.noseLength * 0.55), 0.245 * H - sh / 2, W, 0.245 * H + sh / 2, stripe);
    rect(uOf(-L / 2 + 1 + d.noseLength * 0.55), 0.743 * H - sh / 2, W, 0.743 * H + sh / 2, stripe);
    rect(uOf(-L / 2 + 1 + d.noseLength * 0.6), 0.262 * H - ah / 2, W, 0.262 * H + ah / 2, accent);
    rect(uOf(-L / 2 + 1 + d.noseLength * 0.6), 0.732 * H - ah / 2, W, 0.732 * H + ah / 2, accent);
    // Cabin windows between the first and last door.
    const doors = Array.isArray(d.doorPositions) && d.doorPositions.length ? d.doorPositions.slice().sort((a, b) => a - b) : [zN + d.noseLength, zN + L - d.tailConeLength];
    const z0 = doors[0] + 1.2, z1 = doors[doors.length - 1] - 1.2;
    const count = Math.max(6, d.windowRows || 24);
    const pitch = (z1 - z0) / count;
    const dark = [0x10, 0x18, 0x20];
    const winW = 0.62 * pitch * (W / L), winH = 0.052 * H;
    for (let k = 0; k < count; k++) {
      const z = z0 + (k + 0.5) * pitch;
      if (doors.some((dz) => Math.abs(dz - z) < 0.75)) continue;
      for (const vc of [0.175, 0.825]) {
        roundRect(uOf(z) - winW / 2, vc * H - winH / 2, winW, winH, dark);
        if (k % 2 === 0) rect(uOf(z) - winW / 4, vc * H - winH / 3, uOf(z), vc * H - winH / 6, [0x5a, 0x6a, 0x7a], 0.5);
      }
    }
    function roundRect(x, y, w, h, rgb) {
      const r = Math.min(w, h) / 2;
      for (let yy = Math.floor(y); yy < Math.ceil(y + h); yy++) {
        for (let xx = Math.floor(x); xx < Math.ceil(x + w); xx++) {
          const cx = clamp(xx + 0.5, x + r, x + w - r), cy = clamp(yy + 0.5, y + r, y + h - r);
          const dx = xx + 0.5 - cx, dy = yy + 0.5 - cy;
          const dd = Math.sqrt(dx * dx + dy * dy);
          if (dd <= r + 0.5) set(xx, yy, rgb, clamp01(r + 0.5 - dd));
        }
      }
    }
    // Door outlines.
    const circ = 2 * Math.PI * d.fuselageRadius * 1.04;
    const doorW = 1.05 * (W / L), doorH = (1.9 / circ) * H;
    const outline = body.map((c) => Math.round(c * 0.62));
    for (const dz of doors) {
      for (const vc of [0.2, 0.8]) {
        const x0 = uOf(dz) - doorW / 2, y0 = vc * H - doorH / 2;
        const t = Math.max(1, W / 1024);
        rect(x0, y0, x0 + doorW, y0 + t, outline);
        rect(x0, y0 + doorH - t, x0 + doorW, y0 + doorH, outline);
        rect(x0, y0, x0 + t, y0 + doorH, outline);
        rect(x0 + doorW - t, y0, x0 + doorW, y0 + doorH, outline);
        rect(x0 + doorW * 0.2, y0 + doorH * 0.22, x0 + doorW * 0.45, y0 + doorH * 0.22 + winH * 0.9, dark);
      }
    }
    // Flight-deck windows: windshield and side panes, the Airbus ones with a sloping top edge.
    const cz = zN + 0.34 * d.noseLength;
    const airbus = ac.manufacturer === "Airbus";
    const panes = airbus
      ? [[cz - 1.05, cz - 0.2, 0.045, 0.05, 0.128, 0.128], [cz - 0.15, cz + 0.55, 0.07, 0.09, 0.13, 0.13], [cz + 0.6, cz + 1.1, 0.1, 0.115, 0.13, 0.125]]
      : [[cz - 1.05, cz - 0.2, 0.05, 0.05, 0.125, 0.125], [cz - 0.15, cz + 0.5, 0.08, 0.08, 0.13, 0.13], [cz + 0.55, cz + 1.0, 0.1, 0.1, 0.13, 0.13]];
    for (const [za, zb, ta, tb, ba, bb] of panes) {
      const xa = Math.floor(uOf(za)), xb = Math.ceil(uOf(zb));
      for (let x = xa; x < xb; x++) {
        const f = (x - xa) / Math.max(1, xb - xa);
        const top = lerp(ta, tb, f), bot = lerp(ba, bb, f);
        for (const [v0, v1] of [[top, bot], [1 - bot, 1 - top]]) {
          for (let y = Math.floor(v0 * H); y < Math.ceil(v1 * H); y++) set(x, y, [0x0b, 0x10, 0x16], 1);
        }
      }
    }
    // Dark frames under the glass lenses.
    for (const { z, th } of lensPlacements(d)) {
      const v = th / (2 * Math.PI), hv = (0.36 / (2 * Math.PI * 0.8 * d.fuselageRadius)) * H, hu = (0.5 / L) * W;
      roundRect(uOf(z) - hu, v * H - hv, 2 * hu, 2 * hv, [0x0b, 0x10, 0x16]);
      roundRect(uOf(z) - hu, (1 - v) * H - hv, 2 * hu, 2 * hv, [0x0b, 0x10, 0x16]);
    }
    return { width: W, height: H, data: px };
  }

  // ---------------------------------------------------------------- materials
  function std(color, metalness, roughness, extra) {
    return new THREE.MeshStandardMaterial(Object.assign({ color, metalness, roughness }, extra || {}));
  }
  function makeMaterials(liv, skin) {
    return {
      body: skin ? std(0xffffff, 0.25, 0.35, { map: skin }) : std(liv.body, 0.25, 0.35),
      belly: std(liv.belly, 0.25, 0.4),
      wing: std(liv.wing, 0.3, 0.45),
      tail: std(liv.tail, 0.28, 0.38),
      stripe: std(liv.stripe, 0.35, 0.35),
      engine: std(liv.engine, 0.45, 0.32),
      metal: std(0xb8bcc2, 0.85, 0.3),
      dark: std(0x2a2f36, 0.55, 0.55),
      gear: std(liv.gear, 0.7, 0.38),
      tyre: std(0x1b1e22, 0.05, 0.92),
      brake: new THREE.MeshBasicMaterial({ color: 0x2a1c14 }),
      // Front faces only: the panes are closed lenses, and from the flight deck they must not hide the view.
      glass: std(liv.cockpit, 0.08, 0.06, { transparent: true, opacity: 0.72 }),
      cascade: std(0x8c9199, 0.8, 0.42, { transparent: true, opacity: 0.9 }),
      exhaust: new THREE.MeshBasicMaterial({ color: 0x30353c }),
      spinner: std(0xd8dbe0, 0.6, 0.3),
      bay: std(0x15181c, 0.2, 0.9),
      vapour: new THREE.MeshBasicMaterial({ color: 0xffffff, transparent: true, opacity: 0, depthWrite: false }),
      cabin: new THREE.MeshBasicMaterial({ color: 0xffe9b0, transparent: true, opacity: 0.75 }),
    };
  }

  const skinCache = new Map();
  function skinTexture(ac, quality, liv) {
    const key = ac.key + "|" + quality + "|" + liveryKey(liv);
    let tex = skinCache.get(key);
    if (!tex) {
      const img = paintSkin(ac, liv, QUALITY[quality].skin);
      tex = new THREE.DataTexture(img.data, img.width, img.height, THREE.RGBAFormat);
      tex.encoding = THREE.sRGBEncoding;
      tex.wrapS = THREE.ClampToEdgeWrapping;
      tex.wrapT = THREE.RepeatWrapping;
      tex.magFilter = THREE.LinearFilter;
      tex.minFilter = THREE.LinearMipmapLinearFilter;
      tex.generateMipmaps = true;
      tex.anisotropy = 4;
      tex.needsUpdate = true;
      tex.userData.cacheKey = key;
      skinCache.set(key, tex);
    }
    return tex;
  }

  // ---------------------------------------------------------------- procedural airframe
  function mesh(geometry, material, name) {
    const m = new THREE.Mesh(geometry, material);
    if (name) m.name = name;
    return m;
  }

  function buildFuselage(m) {
    const P = m.plan, q = m.q, mats = m.mats;
    const sections = fuselageSections(m.ac, P, q);
    m._sections = sections;
    const n = q.radial * 2;
    const rings = sections.map((s) => {
      const ring = [];
      for (let j = 0; j < n; j++) ring.push(sectionPoint(s, (2 * Math.PI * j) / n));
      return ring;
    });
    const geo = gridGeometry(rings, {
      capStart: true, capEnd: true,
      uvAt: (i, j) => [(sections[i].z - P.zN) / P.L, j / n],
    });
    m.group.add(mesh(geo, mats.body, "fuselage"));

    // Belly fairing under the wing box.
    if (q.detail > 0) {
      const d = m.dims;
      const za = d.wingPos.z - 0.62 * P.rootChord, zb = d.wingPos.z + 0.72 * P.rootChord;
      const f = { zc: (za + zb) / 2, hz: (zb - za) / 2, yc: -P.R * P.vScale * P.flatten * 0.74, ry: P.R * 0.36, rx: P.R * 0.8 };
      const g = new THREE.SphereGeometry(1, q.radial, Math.max(6, q.radial >> 1));
      g.scale(f.rx, f.ry, f.hz);
      g.translate(0, f.yc, f.zc);
      m.group.add(mesh(g, mats.belly, "bellyFairing"));
      m._fairing = f;
    }
  }

  // Flight-deck lens positions: z and the angle from the crown, per pane on one side.
  function lensPlacements(d) {
    const zN = -(d.length / 2 - 1), cz = zN + 0.34 * d.noseLength;
    const panes = Math.ceil((d.cockpitWindows || 6) / 2);
    const out = [];
    for (let i = 0; i < panes; i++) {
      const t = (i + 1) / (panes + 0.6);
      // Kept off the narrow nose tip of short noses, where a lens would stand proud of the skin.
      out.push({ z: Math.max(cz - 0.9 + 1.15 * i, zN + 0.62 + 0.15 * d.noseLength + 0.5 * i), th: (16 + 46 * t) * DEG });
    }
    return out;
  }

  // Cockpit glass: flattened ellipsoid panes bedded into the nose on both sides.
  function buildCockpitGlass(m) {
    const g = new THREE.Group();
    g.name = "cockpitGlass";
    for (const { z, th } of lensPlacements(m.dims)) {
      const s = sectionAt(m._sections, z);
      const s0 = sectionAt(m._sections, z - 0.4), s1 = sectionAt(m._sections, z + 0.4);
      for (const side of [1, -1]) {
        // Lens frame on the skin: along the surface (z'), out of it (y') and round it (x').
        const p = sectionPoint(s, th), a = sectionPoint(s0, th), b = sectionPoint(s1, th);
        const along = new THREE.Vector3(side * (b[0] - a[0]), b[1] - a[1], b[2] - a[2]).normalize();
        const out = new THREE.Vector3(side * Math.sin(th), Math.cos(th), 0);
        out.addScaledVector(along, -out.dot(along)).normalize();
        const round = new THREE.Vector3().crossVectors(out, along).normalize();
        const geo = new THREE.SphereGeometry(1, 12, 8);
        geo.scale(0.42, 0.16, 0.62);
        const pane = mesh(geo, m.mats.glass, "cockpitPane");
        pane.quaternion.setFromRotationMatrix(new THREE.Matrix4().makeBasis(round, out, along));
        // Bedded into the skin so only a thin glossy lens shows over the painted frame.
        pane.position.set(side * p[0], p[1], z).addScaledVector(out, -0.13);
        g.add(pane);
      }
    }
    m.group.add(g);
  }

  // Wing point at station t with chord fraction c and thickness coordinate tt (unit thickness), posed at flex 0, root-group frame.
  function wingPoint(P, side, t, c, tt, flex) {
    const p = P.pose(t, flex || 0);
    const chord = P.chordAt(t);
    const dy = tt * chord * P.thickAt(t);
    return [side * (p.x - Math.sin(p.ang) * dy), p.y + Math.cos(p.ang) * dy, P.leZ(t) + c * chord];
  }

  const SURFACES = [
    { kind: "slat", t0: 0.09, t1: 0.5, a: 0, b: 0.17, hinge: -0.015, grow: 1.06 },
    { kind: "flap", t0: 0.05, t1: 0.58, a: 0.74, b: 1, hinge: 0.74, grow: 1.25 },
    { kind: "aileron", t0: 0.66, t1: 0.95, a: 0.76, b: 1, hinge: 0.76, grow: 1.25 },
  ];

  function buildWing(m, side) {
    const P = m.plan, q = m.q, mats = m.mats;
    const sfx = side > 0 ? "R" : "L";
    const foil = aerofoil(q.radial >= 18 ? 14 : 10, 0.024);
    m._foilIntervals = foil.length - 1;
    const prof = profile(foil, 0, 1);
    const root = new THREE.Group();
    root.name = "wing" + sfx;
    root.position.set(P.root.x, P.root.y, P.root.z);
    m.group.add(root);
    const segs = [];
    let parent = root;
    for (let i = 0; i + 1 < WING_BREAKS.length; i++) {
      const ta = WING_BREAKS[i], tb = WING_BREAKS[i + 1];
      const seg = new THREE.Group();
      seg.name = "wingSeg" + sfx + i;
      if (i > 0) seg.position.x = side * (WING_BREAKS[i] - WING_BREAKS[i - 1]) * P.halfSpan;
      seg.rotation.z = side * P.pieceTurn(i, 0);
      const rings = [];
      for (const t of [ta, (2 * ta + tb) / 3, (ta + 2 * tb) / 3, tb]) {
        rings.push(sectionRing(prof, [side * (t - ta) * P.halfSpan, 0, P.leZ(t)], [0, 0, 1], [0, 1, 0], P.chordAt(t), P.chordAt(t) * P.thickAt(t)));
      }
      seg.add(mesh(gridGeometry(rings, { flip: side < 0, capEnd: i === WING_BREAKS.length - 2 }), mats.wing, "wingSkin"));
      parent.add(seg);
      segs.push(seg);
      parent = seg;
    }
    const tip = new THREE.Group();
    tip.name = "tip" + sfx;
    tip.position.x = side * (1 - WING_BREAKS[WING_BREAKS.length - 2]) * P.halfSpan;
    parent.add(tip);
    buildTip(m, side, tip, prof);

    // Moving surfaces hang on the root group and are posed every update.
    const surfaces = [];
    const addSurface = (name, def, t0, t1, shape) => {
      const hingeIn = wingPoint(P, side, t0, def.hinge, 0);
      const hingeOut = wingPoint(P, side, t1, def.hinge, 0);
      const rings = [];
      const steps = Math.max(2, Math.ceil((t1 - t0) / 0.12));
      for (let k = 0; k <= steps; k++) {
        const t = lerp(t0, t1, k / steps);
        rings.push(shape.map(([c, tt]) => {
          const w = wingPoint(P, side, t, c, tt);
          return [w[0] - hingeIn[0], w[1] - hingeIn[1], w[2] - hingeIn[2]];
        }));
      }
      const pivot = new THREE.Group();
      pivot.name = name;
      pivot.position.set(hingeIn[0], hingeIn[1], hingeIn[2]);
      pivot.add(mesh(gridGeometry(rings, { flip: side < 0, capStart: true, capEnd: true }), def.mat || mats.wing));
      root.add(pivot);
      // Hinge axis pointing towards +x on both sides, so a positive turn lowers the trailing edge.
      const axis = new THREE.Vector3(hingeOut[0] - hingeIn[0], hingeOut[1] - hingeIn[1], hingeOut[2] - hingeIn[2]).normalize();
      if (axis.x < 0) axis.negate();
      const s = { kind: def.kind, obj: pivot, side, t0, t1, hinge: def.hinge, axis, rest: hingeIn };
      surfaces.push(s);
      return s;
    };
    for (const def of SURFACES) {
      const shape = profile(foil, def.a, def.b, def.grow).map(([c, tt]) => [c, tt]);
      addSurface(def.kind + sfx, def, def.t0, def.t1, shape);
    }
    const nSp = clamp(Math.round((m.ac.systems && m.ac.systems.hasSpoilers ? m.ac.systems.hasSpoilers : 8) / 2), 3, 5);
    for (let i = 0; i < nSp; i++) {
      const t0 = 0.13 + 0.115 * i, t1 = t0 + 0.095;
      if (t1 > 0.72) break;
      // A thin plate laid on the upper surface from 30 % to 58 % chord.
      const shape = [];
      const xs = [0.58, 0.5, 0.42, 0.34, 0.3];
      for (const x of xs) shape.push([x, foilAt(foil, x).up + 0.07]);
      for (const x of xs.slice().reverse()) shape.push([x, foilAt(foil, x).up + 0.005]);
      addSurface("spoiler" + sfx + i, { kind: "spoiler", hinge: 0.3 }, t0, t1, shape);
    }
    m._wings.push({ side, root, segs, tip, surfaces });
  }

  // Winglet, sharklet or raked tip in the tip group's frame (the wing's last station).
  function buildTip(m, side, tip, prof) {
    const P = m.plan, d = m.dims, q = m.q;
    const wl = d.wingletHeight || 0;
    let c0, c1, chordF, sweepF, height;
    if (P.raked) {
      c0 = 70; c1 = 78; chordF = 0.55; sweepF = 1.35; height = 0.045 * P.span;
    } else if (P.narrowBoeing) {
      c0 = 15; c1 = 7; chordF = 0.88 * 0.45; sweepF = 0.55; height = wl;
    } else if (P.wide) {
      c0 = Math.max(20, d.wingletCant || 0); c1 = 9; chordF = 0.62 * 0.45; sweepF = 0.85; height = wl;
    } else {
      c0 = Math.max(16, d.wingletCant || 0); c1 = 8; chordF = 0.78 * 0.45; sweepF = 0.62; height = wl;
    }
    const N = 7;
    const raw = [[0, 0]];
    let x = 0, y = 0;
    const cantAt = (s) => (P.raked ? lerp(c0, c1, s) : s < 0.3 ? lerp(90, c0, smoothstep(s / 0.3)) : lerp(c0, c1, (s - 0.3) / 0.7));
    for (let k = 1; k <= N; k++) {
      const cant = cantAt((k - 0.5) / N) * DEG;
      x += Math.sin(cant);
      y += Math.cos(cant);
      raw.push([x, y]);
    }
    const sx = P.tipRun / Math.max(1e-6, x);
    const sy = P.raked ? sx : height / Math.max(1e-6, y);
    const tc = P.chordAt(1), tt = P.thickAt(1);
    const sweep = Math.min(80 * DEG, P.sweep * sweepF);
    const rings = [];
    let arc = 0;
    for (let k = 0; k <= N; k++) {
      const s = k / N;
      const px = raw[k][0] * sx, py = raw[k][1] * sy;
      if (k > 0) arc += Math.hypot(px - raw[k - 1][0] * sx, py - raw[k - 1][1] * sy);
      const cant = cantAt(Math.min(1, s)) * DEG;
      const chord = lerp(tc, tc * chordF, P.raked ? Math.pow(s, 0.8) : smoothstep(s));
      const th = chord * tt * lerp(1, 0.75, s);
      const o = [side * px, py, P.leZ(1) + Math.tan(sweep) * arc];
      rings.push(sectionRing(prof, o, [0, 0, 1], [-side * Math.cos(cant), Math.sin(cant), 0], chord, th));
    }
    tip.add(mesh(gridGeometry(rings, { flip: side < 0, capEnd: true }), m.mats.wing, "wingTip"));
    const end = raw[N];
    m._tipInfo = { le: P.leZ(1), chord: tc, endX: end[0] * sx, endY: end[1] * sy, endLe: P.leZ(1) + Math.tan(sweep) * arc };
    if (!P.raked && q.detail > 0) {
      const g = new THREE.SphereGeometry(1, 10, 6);
      g.scale(0.14, 0.12, tc * 0.28);
      g.translate(side * 0.1, 0.02, P.leZ(1) + tc * 0.22);
      tip.add(mesh(g, m.mats.wing, "tipFairing"));
    }
    // Static wicks on the trailing edge.
    for (let k = 0; k < 3; k++) {
      const f = (k + 1) / 4;
      const wx = side * lerp(-0.8, P.tipRun * 0.3, f), wz = P.leZ(1) + tc - 0.02;
      const g = strutGeometry([wx, 0, wz], [wx, 0, wz + 0.32], 0.012, 0.006, 4);
      tip.add(mesh(g, m.mats.dark, "staticWick"));
    }
  }

  function buildTail(m) {
    const P = m.plan, d = m.dims, mats = m.mats;
    const foil = aerofoil(10, 0);
    // Fin and rudder.
    const taper = 0.36;
    const rc = (2 * d.finArea) / d.finHeight / (1 + taper);
    const base = P.coneTop(d.finPos.z) - 0.3;
    const le0 = d.finPos.z - 0.42 * rc;
    const fs = (isNum(d.finSweep) ? d.finSweep : 38) * DEG;
    const finSt = [];
    for (let k = 0; k < 4; k++) {
      const s = k / 3;
      const chord = lerp(rc, rc * taper, s);
      finSt.push({ o: [0, base + s * d.finHeight, le0 + Math.tan(fs) * s * d.finHeight], chord, thick: chord * 0.105 });
    }
    const ring = (st, prof) => sectionRing(prof, st.o, [0, 0, 1], [1, 0, 0], st.chord, st.thick);
    const finProf = profile(foil, 0, 0.7);
    m.group.add(mesh(gridGeometry(finSt.map((st) => ring(st, finProf)), { flip: true, capEnd: true }), mats.tail, "fin"));
    const rudProf = profile(foil, 0.7, 1, 1.1);
    const hb = [0, finSt[0].o[1], finSt[0].o[2] + 0.7 * finSt[0].chord];
    const ht = [0, finSt[3].o[1], finSt[3].o[2] + 0.7 * finSt[3].chord];
    const rudder = new THREE.Group();
    rudder.name = "rudder";
    rudder.position.set(hb[0], hb[1], hb[2]);
    const rr = finSt.map((st) => ring(st, rudProf).map((p) => [p[0] - hb[0], p[1] - hb[1], p[2] - hb[2]]));
    rudder.add(mesh(gridGeometry(rr, { flip: true, capStart: true, capEnd: true }), mats.tail, "rudderSkin"));
    m.group.add(rudder);
    m._rudder = { obj: rudder, axis: new THREE.Vector3(ht[0] - hb[0], ht[1] - hb[1], ht[2] - hb[2]).normalize(), chordFrac: 0.3, finRootChord: rc };
    m._fin = { base, le0, rc, top: base + d.finHeight };
    // Dorsal fillet ahead of the fin.
    if (m.q.detail > 0) {
      const fil = [
        { o: [0, base - 0.1, le0 - 0.45 * rc], chord: 0.45 * rc + 0.3 * rc, thick: 0.12 * rc * 0.35 },
        { o: [0, base + 0.16 * d.finHeight, le0 + Math.tan(fs) * 0.16 * d.finHeight], chord: 0.12 * rc, thick: 0.03 * rc },
      ];
      m.group.add(mesh(gridGeometry(fil.map((st) => ring(st, profile(foil, 0, 1))), { flip: true, capEnd: true }), mats.tail, "dorsalFin"));
    }
    // Emblem discs on both sides of the fin.
    const logo = parseLogo(m.livery.logo);
    if (logo && (logo.kind === "disc" || logo.kind === "ring")) {
      const s = 0.5;
      const chord = lerp(rc, rc * taper, s);
      const zc = le0 + Math.tan(fs) * s * d.finHeight + 0.45 * chord;
      const yc = base + s * d.finHeight;
      const r1 = Math.min(0.26 * chord * 1.6, 0.2 * d.finHeight);
      const halfT = 0.5 * foilAt(foil, 0.45).up * chord * 0.105 * 2 + 0.02;
      const emb = new THREE.Group();
      emb.name = "tailEmblem";
      for (const side of [1, -1]) {
        const c1 = mesh(new THREE.CircleGeometry(r1, 32), new THREE.MeshStandardMaterial({ color: logo.c1, metalness: 0.28, roughness: 0.38, polygonOffset: true, polygonOffsetFactor: -2, polygonOffsetUnits: -2 }));
        c1.position.set(side * halfT, yc, zc);
        c1.rotation.y = (side * Math.PI) / 2;
        emb.add(c1);
        if (logo.c2 !== null) {
          const c2 = mesh(new THREE.CircleGeometry(r1 * (logo.kind === "ring" ? 0.72 : 0.45), 32), new THREE.MeshStandardMaterial({ color: logo.c2, metalness: 0.28, roughness: 0.38, polygonOffset: true, polygonOffsetFactor: -4, polygonOffsetUnits: -4 }));
          c2.position.set(side * (halfT + 0.005), yc, zc);
          c2.rotation.y = (side * Math.PI) / 2;
          emb.add(c2);
        }
      }
      m.group.add(emb);
    }

    // Stabilisers and elevators.
    const st = 0.38;
    const src = (2 * d.tailArea) / d.tailSpan / (1 + st);
    const ct = clamp01((d.tailPos.z - P.bodyEnd) / Math.max(0.1, P.zT - P.bodyEnd));
    const coneR = P.R * (1 - 0.92 * Math.pow(ct, 1.35));
    const ys = P.coneTop(d.tailPos.z) - coneR * P.vScale + 0.15 * coneR;
    const sle0 = d.tailPos.z - 0.4 * src;
    const ss = (isNum(d.tailSweep) ? d.tailSweep : 34) * DEG;
    const dih = 5.5 * DEG;
    const sfoil = aerofoil(10, 0.012);
    const fixProf = profile(sfoil, 0, 0.72), elevProf = profile(sfoil, 0.72, 1, 1.1);
    m._stab = { y: ys, le0: sle0, rc: src, sweep: ss, dih, half: d.tailSpan / 2 };
    for (const side of [1, -1]) {
      const sts = [0, 0.5, 1].map((s) => {
        const chord = lerp(src, src * st, s);
        const x = s * d.tailSpan / 2;
        return { o: [side * x, ys + Math.tan(dih) * x, sle0 + Math.tan(ss) * x], chord, thick: chord * 0.1 };
      });
      const sring = (s, prof) => sectionRing(prof, s.o, [0, 0, 1], [0, 1, 0], s.chord, s.thick);
      m.group.add(mesh(gridGeometry(sts.map((s) => sring(s, fixProf)), { flip: side < 0, capEnd: true }), mats.wing, "stabiliser"));
      const hi = [sts[0].o[0], sts[0].o[1], sts[0].o[2] + 0.72 * sts[0].chord];
      const ho = [sts[2].o[0], sts[2].o[1], sts[2].o[2] + 0.72 * sts[2].chord];
      const elev = new THREE.Group();
      elev.name = "elevator" + (side > 0 ? "R" : "L");
      elev.position.set(hi[0], hi[1], hi[2]);
      elev.add(mesh(gridGeometry(sts.map((s) => sring(s, elevProf).map((p) => [p[0] - hi[0], p[1] - hi[1], p[2] - hi[2]])), { flip: side < 0, capStart: true, capEnd: true }), mats.wing, "elevatorSkin"));
      m.group.add(elev);
      const axis = new THREE.Vector3(ho[0] - hi[0], ho[1] - hi[1], ho[2] - hi[2]).normalize();
      if (axis.x < 0) axis.negate();
      m._elevators.push({ obj: elev, axis });
    }
  }

  // Shell of revolution about the z axis from a closed (radius, z) path.
  function revolve(path, segs, closePath) {
    const pts = closePath ? path.concat([path[0]]) : path;
    const rings = pts.map(([r, z]) => {
      const ring = [];
      for (let j = 0; j < segs; j++) {
        const a = (2 * Math.PI * j) / segs;
        ring.push([r * Math.sin(a), r * Math.cos(a), z]);
      }
      return ring;
    });
    return gridGeometry(rings, {});
  }

  const NACELLE = [[0, 0.93], [0.03, 1], [0.16, 0.995], [0.34, 0.97], [0.52, 0.92], [0.74, 0.85], [1, 0.78]];

  function buildEngine(m, side) {
    const P = m.plan, E = P.engine, q = m.q, mats = m.mats, ac = m.ac;
    const sfx = side > 0 ? "R" : "L";
    const r = E.radius, len = E.length;
    const wall = Math.max(0.05, 0.085 * r);
    const segs = q.radial * 2;
    const eng = new THREE.Group();
    eng.name = "engine" + sfx;
    eng.position.set(side * E.x, E.y, E.z);
    eng.rotation.x = -2 * DEG;
    m.group.add(eng);
    const zAt = (s) => -len / 2 + s * len;
    const shell = (pts) => {
      const outer = pts.map(([s, f]) => [f * r, zAt(s)]);
      const inner = pts.slice().reverse().map(([s, f]) => [f * r - wall, zAt(s)]);
      return revolve(inner.concat(outer), segs, true);
    };
    eng.add(mesh(shell(NACELLE.slice(0, 4)), mats.engine, "cowl" + sfx));
    const lip = new THREE.TorusGeometry(0.93 * r - wall / 2, wall / 2, 6, segs);
    lip.translate(0, 0, zAt(0));
    eng.add(mesh(lip, mats.metal, "intakeLip"));
    const sleeve = new THREE.Group();
    sleeve.name = "reverser" + sfx;
    sleeve.add(mesh(shell(NACELLE.slice(3)), mats.engine));
    eng.add(sleeve);
    // Cascade vanes revealed when the sleeve slides aft.
    const cascade = new THREE.Group();
    cascade.name = "cascade" + sfx;
    cascade.position.z = zAt(0.34);
    const vanes = [];
    for (let k = 0; k < 12; k++) {
      const a = (2 * Math.PI * k) / 12;
      const g = new THREE.BoxGeometry(0.55 * r * Math.sin(Math.PI / 12), wall * 0.9, 0.16 * len);
      g.translate(0, 0.95 * r - wall / 2, 0.08 * len);
      g.rotateZ(a);
      vanes.push(g);
    }
    cascade.add(mesh(mergeGeometries(vanes), mats.cascade));
    cascade.visible = false;
    eng.add(cascade);
    // Fan with blades and spinner.
    const fanR = Math.min(0.97 * r, (ac.engines && ac.engines.fanDiameter ? ac.engines.fanDiameter : 2 * r) / 2, 0.97 * r - wall * 0.5);
    const fan = new THREE.Group();
    fan.name = "fan" + sfx;
    fan.position.z = zAt(0.1);
    const blades = [];
    for (let k = 0; k < q.blades; k++) {
      const g = new THREE.BoxGeometry(0.7 * fanR * 0.18, fanR * 0.72, 0.03 * fanR);
      g.rotateY(0.6);
      g.translate(0, fanR * 0.64, 0);
      g.rotateZ((2 * Math.PI * k) / q.blades);
      blades.push(g);
    }
    fan.add(mesh(mergeGeometries(blades), mats.dark, "fanBlades"));
    const spinner = new THREE.ConeGeometry(0.28 * fanR, 0.5 * fanR, 16);
    spinner.rotateX(-Math.PI / 2);
    spinner.translate(0, 0, -0.25 * fanR);
    fan.add(mesh(spinner, mats.spinner, "spinner"));
    eng.add(fan);
    const back = new THREE.CircleGeometry(0.97 * r - wall, segs);
    back.translate(0, 0, zAt(0.2));
    back.rotateY(Math.PI);
    eng.add(mesh(back, mats.dark, "fanFace"));
    // Exhaust: core nozzle and plug.
    const core = revolve([[0.52 * r, zAt(0.9)], [0.5 * r, zAt(1.08)], [0.44 * r, zAt(1.08)], [0.46 * r, zAt(0.9)]], segs, true);
    eng.add(mesh(core, mats.engine, "coreNozzle"));
    const plug = new THREE.ConeGeometry(0.38 * r, 0.42 * len, 16);
    plug.rotateX(Math.PI / 2);
    plug.translate(0, 0, zAt(1.08) + 0.12 * len);
    const exhaust = mesh(plug, new THREE.MeshBasicMaterial({ color: 0x30353c }), "exhaust" + sfx);
    eng.add(exhaust);
    // Pylon up into the wing's lower surface.
    const t = E.t;
    const wp = P.pose(t, 0);
    const wingLow = P.root.y + wp.y - 0.34 * P.chordAt(t) * P.thickAt(t);
    const leLocal = P.root.z + P.leZ(t) - E.z;
    const foil = aerofoil(8, 0);
    const pprof = profile(foil, 0, 1);
    const topY = wingLow - E.y + 0.25;
    const pst = [
      { o: [0, 0.8 * r, zAt(0.12)], chord: 0.86 * len, thick: 0.16 * r },
      { o: [0, topY, Math.min(zAt(0.35), leLocal - 0.2)], chord: Math.max(0.4 * len, leLocal + 0.45 * P.chordAt(t) - Math.min(zAt(0.35), leLocal - 0.2)), thick: 0.16 * r },
    ];
    const pr = pst.map((st) => sectionRing(pprof, st.o, [0, 0, 1], [1, 0, 0], st.chord, st.thick));
    eng.add(mesh(gridGeometry(pr, { flip: true, capStart: true, capEnd: true }), mats.wing, "pylon" + sfx));
    m._engines.push({ side, group: eng, fan, sleeve, cascade, exhaust, travel: Math.min(0.62, 0.13 * len) });
  }

  // ---------------------------------------------------------------- procedural gear
  function tyreGeometry(R, W, segs) {
    const pts = [[0.6, -0.5], [0.9, -0.5], [0.98, -0.38], [1, -0.15], [1, 0.15], [0.98, 0.38], [0.9, 0.5], [0.6, 0.5]]
      .map(([a, b]) => new THREE.Vector2(a * R, b * W));
    const g = new THREE.LatheGeometry(pts, segs * 2);
    g.rotateZ(Math.PI / 2);
    return g;
  }

  function buildWheel(m, R, W, name, inboard) {
    const q = m.q, mats = m.mats;
    const w = new THREE.Group();
    w.name = name;
    w.add(mesh(tyreGeometry(R, W, q.wheel), mats.tyre, "tyre"));
    const hub = new THREE.CylinderGeometry(0.6 * R, 0.6 * R, W * 0.92, q.wheel * 2);
    hub.rotateZ(Math.PI / 2);
    w.add(mesh(hub, mats.metal, "hub"));
    const disc = new THREE.CylinderGeometry(0.48 * R, 0.48 * R, W * 0.2, q.wheel * 2);
    disc.rotateZ(Math.PI / 2);
    disc.translate(inboard * W * 0.5, 0, 0);
    w.add(mesh(disc, mats.brake, "brakeDisc"));
    return w;
  }

  function buildLeg(m, which, side) {
    const d = m.dims, P = m.plan, mats = m.mats;
    const g = which === "nose" ? d.gear.nose : d.gear.main;
    const sl = which === "nose" ? g.y - P.noseAxleY : g.y - P.mainAxleY;
    const name = which === "nose" ? "gearNose" : side > 0 ? "gearMainR" : "gearMainL";
    const leg = new THREE.Group();
    leg.name = name;
    leg.position.set(which === "nose" ? 0 : side * g.x, g.y, g.z);
    const rs = clamp(0.05 + 0.1 * g.wheelR, 0.07, 0.2);
    leg.add(mesh(strutGeometry([0, 0.15, 0], [0, -0.55 * sl, 0], rs, rs, 10), mats.gear, "strut"));
    const lower = new THREE.Group();
    lower.name = name + "Oleo";
    leg.add(lower);
    lower.add(mesh(strutGeometry([0, -0.45 * sl, 0], [0, -sl + (g.bogie ? 0.1 : 0), 0], rs * 0.72, rs * 0.72, 10), mats.metal, "oleo"));
    // Scissor links ahead of the strut.
    const lk = mergeGeometries([
      strutGeometry([0, -0.42 * sl, -rs], [0, -0.62 * sl, -rs - 0.22], 0.03, 0.03, 4),
      strutGeometry([0, -0.62 * sl, -rs - 0.22], [0, -0.85 * sl, -rs * 0.8], 0.03, 0.03, 4),
    ]);
    lower.add(mesh(lk, mats.gear, "scissorLinks"));
    const wheels = [];
    const axle = new THREE.Group();
    axle.name = name + (g.bogie ? "Bogie" : "Axle");
    axle.position.y = -sl;
    lower.add(axle);
    const offX = g.wheelW / 2 + rs + 0.06;
    if (g.bogie) {
      const rows = Math.max(1, Math.round(g.wheels / 2));
      const pitch = 2.15 * g.wheelR;
      const span = (rows - 1) * pitch;
      axle.add(mesh(strutGeometry([0, 0, -span / 2 - 0.3], [0, 0, span / 2 + 0.3], rs * 0.8, rs * 0.8, 8), mats.gear, "bogieBeam"));
      for (let k = 0; k < rows; k++) {
        const z = -span / 2 + k * pitch;
        axle.add(mesh(strutGeometry([-offX, 0, z], [offX, 0, z], 0.06, 0.06, 6), mats.gear, "axle"));
        for (const sx of [-1, 1]) {
          const w = buildWheel(m, g.wheelR, g.wheelW, "wheel", sx);
          w.position.set(sx * offX, 0, z);
          axle.add(w);
          wheels.push(w);
        }
      }
    } else {
      axle.add(mesh(strutGeometry([-offX, 0, 0], [offX, 0, 0], 0.06, 0.06, 6), mats.gear, "axle"));
      for (const sx of [-1, 1]) {
        const w = buildWheel(m, g.wheelR, g.wheelW, "wheel", which === "nose" ? 0 : sx);
        w.position.set(sx * offX, 0, 0);
        axle.add(w);
        wheels.push(w);
      }
    }
    if (which !== "nose") {
      // Side brace up to the wing and a leg door on the outboard face.
      leg.add(mesh(strutGeometry([0, -0.4 * sl, 0], [-side * 0.9 * Math.max(1, g.wheelR * 1.4), 0.2, 0.1], rs * 0.4, rs * 0.4, 6), mats.gear, "sideBrace"));
      const door = new THREE.BoxGeometry(0.04, 0.7 * sl, Math.max(0.8, 1.6 * g.wheelR));
      door.translate(side * (rs + 0.1), -0.3 * sl, 0);
      leg.add(mesh(door, mats.belly, "strutDoor"));
    }
    m.group.add(leg);
    const maxComp = Math.min(which === "nose" ? 0.3 : 0.32, 0.12 * sl);
    return { name, which, side, obj: leg, lower, axle, wheels, sl, maxComp, restY: g.y, bogie: !!g.bogie, wheelR: g.wheelR };
  }

  function buildGearDoors(m) {
    const d = m.dims, P = m.plan, mats = m.mats;
    // Lowest skin at z, the belly fairing included; doors and bays sit just below it.
    const bottomAt = (z) => {
      const s = sectionAt(m._sections, z);
      let y = s.yc - s.ryb;
      const f = m._fairing;
      if (f && Math.abs(z - f.zc) < f.hz) y = Math.min(y, f.yc - f.ry * Math.sqrt(1 - ((z - f.zc) / f.hz) ** 2));
      return y - 0.03;
    };
    // Nose: a door pair hinged at the bay's sides; the bay runs forward of the leg (it folds forward).
    const gn = d.gear.nose;
    const nsl = gn.y - P.noseAxleY;
    const nLen = nsl + gn.wheelR + 0.5;
    const nW = 2 * (gn.wheelW + 0.25);
    const nz0 = gn.z + 0.4 - nLen, nz1 = gn.z + 0.4;
    const ny = bottomAt(gn.z - nLen / 2);
    const nose = new THREE.Group();
    nose.name = "gearDoorNose";
    const panels = [];
    for (const side of [1, -1]) {
      const hinge = new THREE.Group();
      hinge.position.set(side * nW / 2, ny, (nz0 + nz1) / 2);
      const g = new THREE.BoxGeometry(nW / 2, 0.04, nLen);
      g.translate(-side * nW / 4, 0, 0);
      hinge.add(mesh(g, mats.belly, "doorPanel"));
      nose.add(hinge);
      panels.push({ obj: hinge, sign: side });
    }
    m.group.add(nose);
    const bayN = new THREE.BoxGeometry(nW * 0.96, 0.3, nLen * 0.96);
    bayN.translate(0, ny + 0.16, (nz0 + nz1) / 2);
    const bayNose = mesh(bayN, mats.bay, "gearBayNose");
    m.group.add(bayNose);
    // Main: one door per side hinged near the keel over the wheel well.
    const gm = d.gear.main;
    const mLen = Math.max(2.3 * gm.wheelR, gm.bogie ? (Math.round(gm.wheels / 2) - 1) * 2.15 * gm.wheelR + 2 * gm.wheelR : 2.4 * gm.wheelR) + 0.3;
    const mW = Math.min(gm.x - 0.3, 2 * gm.wheelW + 1.2 * gm.wheelR);
    const my = bottomAt(gm.z);
    const main = new THREE.Group();
    main.name = "gearDoorMain";
    const mainPanels = [];
    for (const side of [1, -1]) {
      const hinge = new THREE.Group();
      hinge.name = side > 0 ? "gearDoorMainR" : "gearDoorMainL";
      hinge.position.set(side * 0.2, my, gm.z);
      const g = new THREE.BoxGeometry(mW, 0.04, mLen);
      g.translate(side * mW / 2, 0, 0);
      hinge.add(mesh(g, mats.belly, "doorPanel"));
      main.add(hinge);
      mainPanels.push({ obj: hinge, sign: -side });
    }
    m.group.add(main);
    const bayM = new THREE.BoxGeometry(2 * mW + 0.4, 0.3, mLen * 0.96);
    bayM.translate(0, my + 0.16, gm.z);
    const bayMain = mesh(bayM, mats.bay, "gearBayMain");
    m.group.add(bayMain);
    m._doors = { nose, main, panels, mainPanels, bays: [bayNose, bayMain] };
  }

  // ---------------------------------------------------------------- anchors, lamps and details
  // Light anchors of a procedural model, in model axes, from the plan and the built parts.
  function planAnchors(m) {
    const P = m.plan, d = m.dims, R = P.R;
    const tipP = P.pose(1, 0);
    const ti = m._tipInfo || { le: P.leZ(1), chord: P.tipChord, endX: 0, endY: 0, endLe: P.leZ(1) };
    const tipX = P.raked ? tipP.x + ti.endX : tipP.x + 0.35 * P.tipRun;
    const tipY = P.root.y + tipP.y + (P.raked ? ti.endY : 0.12);
    const tipLe = P.root.z + (P.raked ? ti.endLe : ti.le + 0.1);
    const tipChord = P.raked ? P.tipChord * 0.55 : ti.chord;
    const lt = (R + 1.1) / P.halfSpan;
    const lp = P.pose(lt, 0);
    const s = sectionAt(m._sections, P.root.z - 1.2);
    const wy = P.root.y + 1;
    const sideX = s.r * Math.sqrt(Math.max(0, 1 - (wy / Math.max(0.1, s.ry)) ** 2));
    const tailTop = P.coneTop(P.zT);
    const tailR = P.coneRadius(P.zT) * P.vScale;
    const st = m._stab || { half: d.tailSpan / 2, rc: (2 * d.tailArea) / d.tailSpan / 1.38, y: d.tailPos.y, dih: 0, le0: d.tailPos.z, sweep: 0 };
    const logoX = 0.6 * R + 0.3 * (st.half - 0.6 * R);
    const logoChord = lerp(st.rc, st.rc * 0.38, logoX / st.half);
    const belly = m._fairing ? m._fairing.yc - m._fairing.ry : -R * P.vScale * P.flatten;
    return {
      R, yC: 0,
      tipR: { x: tipX, y: tipY, le: tipLe, te: tipLe + tipChord, chord: tipChord },
      tipL: { x: -tipX, y: tipY, le: tipLe, te: tipLe + tipChord, chord: tipChord },
      tail: [0, tailTop - tailR, P.zT],
      rootLE: P.root.z + P.leZ(lt), rootY: P.root.y + lp.y, rootTE: P.root.z + P.rootChord,
      landing: { x: R + 1.1, y: P.root.y + lp.y - 0.12, z: P.root.z + P.leZ(lt) + 0.55 },
      beaconUp: [0, R * P.vScale + 0.1, P.root.z + P.rootChord / 2 - 0.5],
      beaconLow: [0, Math.min(belly, -R * P.vScale * P.flatten) - 0.1, P.root.z + P.rootChord + 1],
      logo: { x: logoX, y: st.y + Math.tan(st.dih) * logoX + 0.06 + 0.05 * logoChord, z: st.le0 + Math.tan(st.sweep) * logoX + 0.3 * logoChord },
      wingLight: { x: sideX + 0.04, y: wy, z: P.root.z - 1.2 },
      finTop: m._fin ? m._fin.top : R + d.finHeight,
    };
  }

  const LAMP_DEFS = [
    // name, switch, colour, radius, flash, point light [power, range]
    ["navL", "nav", 0xff2b2b, 0.16],
    ["navR", "nav", 0x2bff5a, 0.16],
    ["strobeTipL", "strobe", 0xffffff, 0.18, "strobe"],
    ["strobeTipR", "strobe", 0xffffff, 0.18, "strobe"],
    ["navAft", "nav", 0xffffff, 0.13],
    ["strobeTail", "strobe", 0xffffff, 0.18, "strobe"],
    ["beaconUpper", "beacon", 0xff3020, 0.2, "beacon", [1, 90]],
    ["beaconLower", "beacon", 0xff3020, 0.18, "beacon"],
    ["landingL", "landing", 0xfff6e0, 0.22, null, [2.6, 300]],
    ["landingR", "landing", 0xfff6e0, 0.22, null, [2.6, 300]],
    ["taxi", "taxi", 0xfff4d8, 0.16, null, [1.6, 140]],
    ["logoL", "logo", 0xfff0d0, 0.12],
    ["logoR", "logo", 0xfff0d0, 0.12],
    ["wingLightL", "wing", 0xfff2dc, 0.11],
    ["wingLightR", "wing", 0xfff2dc, 0.11],
  ];

  function buildLamps(m, anchors) {
    const A = anchors, q = m.q;
    const aftAtTips = !!m.ac.isBoeing || /^E1/.test(m.key);
    const parts = m.parts;
    const mats = new Map();
    const lampMat = (sw, colour) => {
      const k = sw + ":" + colour;
      if (!mats.has(k)) mats.set(k, new THREE.MeshBasicMaterial({ color: LAMP_OFF }));
      return mats.get(k);
    };
    const lamps = [];
    const add = (def, parent, pos, suffix) => {
      const [name, sw, colour, radius, flash, light] = def;
      const g = new THREE.SphereGeometry(radius, 10, 8);
      const lm = mesh(g, lampMat(sw, colour), "lamp:" + name + (suffix || ""));
      lm.position.set(pos[0], pos[1], pos[2]);
      parent.add(lm);
      let pl = null;
      if (light && q.detail > 0) {
        pl = new THREE.PointLight(colour, 0, light[1], 2);
        pl.name = "light:" + name;
        pl.userData.power = light[0];
        lm.add(pl);
      }
      lamps.push({ name: name + (suffix || ""), switch: sw, colour, flash: flash || null, mesh: lm, light: pl, material: lm.material });
    };
    const def = (n) => LAMP_DEFS.find((x) => x[0] === n);
    // Tip lamps ride on the tip groups so they follow the wing.
    const tipLocal = (side, frac, out) => {
      const t = side > 0 ? A.tipR : A.tipL;
      const tip = parts[side > 0 ? "tipR" : "tipL"] || m.group;
      const v = new THREE.Vector3(t.x + side * (out || 0), t.y, lerp(t.le, t.te, frac));
      m.group.updateMatrixWorld(true);
      return toLocal(m.group, tip, v);
    };
    for (const side of [-1, 1]) {
      const sfx = side > 0 ? "R" : "L";
      const tip = parts["tip" + sfx] || m.group;
      const t = side > 0 ? A.tipR : A.tipL;
      add(def("nav" + sfx), tip, tipLocal(side, Math.min(0.5, 0.3 * t.chord) / t.chord, 0.08));
      add(def("strobeTip" + sfx), tip, tipLocal(side, 0.55, 0.08));
      if (aftAtTips) add(def("navAft"), tip, tipLocal(side, 1, 0.02), sfx);
      add(def("landing" + sfx), m.group, [side * A.landing.x, A.landing.y, A.landing.z]);
      add(def("logo" + sfx), m.group, [side * A.logo.x, A.logo.y, A.logo.z]);
      add(def("wingLight" + sfx), m.group, [side * A.wingLight.x, A.wingLight.y, A.wingLight.z]);
    }
    if (!aftAtTips) add(def("navAft"), m.group, [A.tail[0], A.tail[1] + 0.12, A.tail[2]]);
    add(def("strobeTail"), m.group, [A.tail[0], A.tail[1] - (aftAtTips ? 0 : 0.14), A.tail[2]]);
    add(def("beaconUpper"), m.group, [A.beaconUp[0], A.beaconUp[1], A.beaconUp[2]]);
    add(def("beaconLower"), m.group, [A.beaconLow[0], A.beaconLow[1], A.beaconLow[2]]);
    const nose = m._legs.find((l) => l.which === "nose");
    if (nose && nose.lower) add(def("taxi"), nose.lower, [0, -nose.sl + 0.55, -0.3]);
    else if (nose && nose.wheels.length) {
      const w = nose.wheels[0].position;
      add(def("taxi"), nose.obj, [0, w.y + 0.55, w.z - 0.3]);
    }
    return lamps;
  }

  function toLocal(root, obj, v) {
    obj.updateMatrixWorld(true);
    const inv = new THREE.Matrix4().copy(obj.matrixWorld).invert();
    const rootM = root.matrixWorld;
    const p = v.clone().applyMatrix4(rootM).applyMatrix4(inv);
    return [p.x, p.y, p.z];
  }

  // Cabin windows lit from inside: one merged strip of quads per side at ±63°.
  function buildCabinLights(m) {
    const d = m.dims, P = m.plan;
    const doors = Array.isArray(d.doorPositions) && d.doorPositions.length ? d.doorPositions.slice().sort((a, b) => a - b) : [P.bodyStart, P.bodyEnd];
    const n = m.q.detail > 0 ? 12 : 6;
    const z0 = doors[0] + 1, z1 = doors[doors.length - 1] - 1;
    const out = [];
    for (const side of [1, -1]) {
      const quads = [];
      for (let k = 0; k < n; k++) {
        const z = lerp(z0, z1, (k + 0.5) / n);
        const s = m._sections ? sectionAt(m._sections, z) : { r: P.R, ry: P.R, ryb: P.R, yc: 0, z };
        const th = 63 * DEG;
        const p = sectionPoint(s, th);
        const g = new THREE.PlaneGeometry(0.34, 0.22);
        g.rotateY((side * Math.PI) / 2);
        g.rotateZ(side * (90 * DEG - th));
        g.translate(side * (p[0] + 0.015), p[1], z);
        quads.push(g);
      }
      const cm = mesh(mergeGeometries(quads), m.mats.cabin, "cabinLights" + (side > 0 ? "R" : "L"));
      cm.visible = false;
      m.group.add(cm);
      out.push(cm);
    }
    return out;
  }

  function buildDetails(m) {
    const P = m.plan, R = P.R, mats = m.mats;
    const top = R * P.vScale;
    for (const z of [P.bodyStart + 3, lerp(P.bodyStart, P.bodyEnd, 0.62)]) {
      const g = new THREE.BoxGeometry(0.04, 0.32, 0.4);
      g.translate(0, top + 0.14, z);
      m.group.add(mesh(g, mats.dark, "antenna"));
    }
    const apu = new THREE.CylinderGeometry(0.13 * R, 0.11 * R, 0.35, 12);
    apu.rotateX(Math.PI / 2);
    apu.translate(0, P.coneTop(P.zT) - P.coneRadius(P.zT) * P.vScale, P.zT + 0.1);
    m.group.add(mesh(apu, mats.dark, "apuExhaust"));
    const s = sectionAt(m._sections, P.zN + 0.55 * m.dims.noseLength);
    for (const side of [1, -1]) {
      const p = sectionPoint(s, side * 100 * DEG);
      const g = strutGeometry([p[0], p[1], p[2]], [p[0] + side * 0.12, p[1], p[2] - 0.35], 0.02, 0.012, 5);
      m.group.add(mesh(g, mats.metal, "pitot"));
    }
  }

  // Condensation cones above the wings at 34 % of the half-span: on the procedural wing segment, or at
  // the plan's wing position on an asset.
  function buildVapour(m) {
    const P = m.plan, out = [], t = 0.34;
    const chord = P.chordAt(t);
    for (const side of [-1, 1]) {
      const w = m._wings.find((x) => x.side === side);
      const g = new THREE.ConeGeometry(0.32 * chord, 0.75 * chord, 14, 1, true);
      g.rotateX(Math.PI / 2);
      g.scale(1, 0.45, 1);
      const lift = chord * P.thickAt(t) * 0.6 + 0.12 * chord * 0.45;
      if (w) g.translate(side * (t - WING_BREAKS[1]) * P.halfSpan, lift, P.leZ(t) + 0.5 * chord);
      else {
        const p = wingPoint(P, side, t, 0.5, 0);
        g.translate(p[0] + P.root.x, p[1] + P.root.y + lift, p[2] + P.root.z);
      }
      const v = mesh(g, m.mats.vapour, "vapour" + (side > 0 ? "R" : "L"));
      v.visible = false;
      (w ? w.segs[1] : m.group).add(v);
      out.push(v);
    }
    return out;
  }

  // ---------------------------------------------------------------- the model
  function AircraftModel(key, opts) {
    const o = opts || {};
    this.key = key;
    this.ac = FS.AIRCRAFT_DB[key];
    this.dims = this.ac.dims;
    this.opts = o;
    this.quality = hasOwn(QUALITY, o.quality) ? o.quality : "medium";
    this.group = new THREE.Group();
    this.group.name = "aircraft:" + key;
    this.parts = {};
    this.lightFlags = { landing: false, taxi: false, strobe: false, beacon: false, nav: false, logo: false, wing: false, cabin: false };
    this.anim = {
      elevator: 0, aileron: 0, rudder: 0, trim: 0, flap: 0, slat: 0, spoiler: 0, reverser: 0, flex: 0, compression: 0,
      n1: [0, 0], fanAngle: [0, 0], wheelAngle: 0, time: 0, gearPos: 1, probeExt: {},
    };
    this._build();
  }

  AircraftModel.prototype._build = function () {
    const o = this.opts;
    this.q = QUALITY[this.quality];
    this.asset = o.procedural ? null : assetFor(this.key);
    this.plan = makePlan(this.ac, this.asset);
    this.livery = effectiveLivery(this.ac, o.livery);
    this._wings = [];
    this._engines = [];
    this._legs = [];
    this._elevators = [];
    this._rudder = null;
    this._doors = null;
    this._fairing = null;
    this._probes = [];
    this._clip = null;
    if (this.asset) {
      this.source = "asset:" + this.asset.source + (this.asset.derived ? " (derived)" : "");
      buildAssetModel(this);
    } else {
      this.source = "procedural";
      this.mats = makeMaterials(this.livery, skinTexture(this.ac, this.quality, this.livery));
      buildFuselage(this);
      this._cabin = buildCabinLights(this);
      buildCockpitGlass(this);
      buildWing(this, -1);
      buildWing(this, 1);
      buildTail(this);
      buildEngine(this, -1);
      buildEngine(this, 1);
      this._legs.push(buildLeg(this, "nose", 0), buildLeg(this, "main", -1), buildLeg(this, "main", 1));
      buildGearDoors(this);
      FS.Log.info("Aircraft3D: 已构建 " + this.key + " (" + this.quality + " 质量)");
    }
    this._collectParts();
    this.update(1 / 60, { gearPos: 1, time: this.anim.time });
    this._anchors = this.asset ? this._anchors || planAnchors(this) : planAnchors(this);
    this._lamps = buildLamps(this, this._anchors);
    if (this.asset) this._cabin = this._cabin || [];
    buildDetails(this);
    this._vapour = buildVapour(this);
    this._collectParts();
    const sh = !!o.shadows;
    this.group.traverse((c) => {
      if (c.isMesh) {
        c.castShadow = sh;
        c.receiveShadow = sh;
      }
    });
    this._applyLamps();
    this._built = new Set(this.group.children);
  };

  AircraftModel.prototype._collectParts = function () {
    const parts = {};
    this.group.traverse((c) => {
      if (c.name && !hasOwn(parts, c.name)) parts[c.name] = c;
    });
    this.parts = parts;
  };

  AircraftModel.prototype.getAnchors = function () {
    return this._anchors;
  };
  AircraftModel.prototype.getLamps = function () {
    return this._lamps.slice();
  };

  AircraftModel.prototype.setLights = function (flags) {
    if (!flags || typeof flags !== "object") return;
    for (const k of Object.keys(this.lightFlags)) if (flags[k] !== undefined) this.lightFlags[k] = !!flags[k];
    this._applyLamps();
  };

  AircraftModel.prototype._applyLamps = function () {
    const f = this.lightFlags, time = this.anim.time;
    const seen = new Set();
    for (const l of this._lamps || []) {
      let on = !!f[l.switch];
      if (on && l.flash === "strobe") on = strobeOn(time);
      else if (on && l.flash === "beacon") on = beaconOn(time);
      l.on = on;
      if (!seen.has(l.material)) {
        l.material.color.setHex(on ? l.colour : LAMP_OFF);
        seen.add(l.material);
      }
      if (l.light) l.light.intensity = on ? l.light.userData.power : 0;
    }
    for (const c of this._cabin || []) c.visible = f.cabin;
    if (this.mats && this.mats.cabin) this.mats.cabin.opacity = 0.75 + 0.2 * Math.sin(2.2 * time);
  };

  const _q1 = new THREE.Quaternion();
  const _q2 = new THREE.Quaternion();
  const _zAxis = new THREE.Vector3(0, 0, 1);

  AircraftModel.prototype.update = function (dtIn, stIn) {
    const st = stIn || {};
    const dt = dtIn > 0 ? Math.min(dtIn, 0.25) : 1 / 60;
    const A = this.anim;
    if (st.lights) this.setLights(st.lights);
    A.time = isNum(st.time) ? st.time : A.time + dt;
    const num = (v, d) => (isNum(v) ? v : d);
    // Surfaces at their rates towards the clamped targets.
    const flapT = clamp01(num(st.flapPos, 0));
    A.elevator = U.moveTowards(A.elevator, clamp(num(st.elevator, 0), -1, 1), RATE.elevator * dt);
    A.aileron = U.moveTowards(A.aileron, clamp(num(st.aileron, 0), -1, 1), RATE.aileron * dt);
    A.rudder = U.moveTowards(A.rudder, clamp(num(st.rudder, 0), -1, 1), RATE.rudder * dt);
    A.trim = clamp(num(st.elevatorTrim, 0), -1, 1);
    A.flap = U.moveTowards(A.flap, flapT, RATE.flap * dt);
    A.slat = U.moveTowards(A.slat, clamp01(num(st.slatPos, flapT)), RATE.slat * dt);
    A.spoiler = U.moveTowards(A.spoiler, clamp01(Math.max(num(st.spoilerPos, 0), num(st.speedbrake, 0))), RATE.spoiler * dt);
    A.reverser = U.moveTowards(A.reverser, clamp01(num(st.reverserPos, 0)), RATE.reverser * dt);
    A.flex = clamp01(num(st.wingFlex, 0));
    A.compression = clamp01(num(st.gearCompression, 0));

    if (this._wings.length) this._poseWings();
    if (this._clip) {
      this.group.updateMatrixWorld(true);
      for (const k of ["nose", "main"]) this._clip.live[k].copy(this._clip.base[k]).applyMatrix4(this.group.matrixWorld);
    }
    this._poseTail();
    this._poseGear(st, dt);
    this._poseEngines(st, dt);
    // Wheels and brakes.
    A.wheelAngle += num(st.wheelSpin, 0) * dt;
    for (const leg of this._legs) for (const w of leg.wheels) w.rotation.x = A.wheelAngle;
    if (this.mats && this.mats.brake) {
      const b = clamp01(num(st.brakeGlow, 0));
      this.mats.brake.color.setRGB(0.16 + 0.84 * b, 0.1 + 0.28 * b, 0.07);
    }
    const vo = vapourOpacity(st.machNumber);
    for (const v of this._vapour || []) {
      v.visible = vo > 0.01;
      v.material.opacity = vo;
    }
    this._vapourOpacity = vo;
    this._applyLamps();
  };

  AircraftModel.prototype._poseWings = function () {
    const A = this.anim, P = this.plan;
    for (const w of this._wings) {
      for (let i = 0; i < w.segs.length; i++) w.segs[i].rotation.z = w.side * P.pieceTurn(i, A.flex);
      for (const s of w.surfaces) {
        const tMid = (s.t0 + s.t1) / 2;
        const dAng = P.pose(tMid, A.flex).ang - P.pose(tMid, 0).ang;
        const hp = wingPoint(P, w.side, s.t0, s.hinge, 0, A.flex);
        let angle = 0;
        let dz = 0, dy = 0;
        if (s.kind === "slat") {
          angle = -MAX_DEFLECTION.slat * A.slat;
          dz = -0.06 * P.chordAt(0.3) * A.slat;
        } else if (s.kind === "flap") {
          angle = MAX_DEFLECTION.flap * A.flap;
          dz = 0.11 * P.chordAt(0.3) * A.flap;
          dy = -dz / 10;
        } else if (s.kind === "aileron") {
          angle = -w.side * MAX_DEFLECTION.aileron * A.aileron;
        } else if (s.kind === "spoiler") {
          angle = -MAX_DEFLECTION.spoiler * A.spoiler;
        }
        s.angle = angle;
        s.obj.position.set(hp[0], hp[1] + dy, hp[2] + dz);
        _q1.setFromAxisAngle(_zAxis, w.side * dAng);
        _q2.setFromAxisAngle(s.axis, angle);
        s.obj.quaternion.copy(_q1).multiply(_q2);
      }
    }
  };

  // Elevator angle for elevator input e and trim: 24° × clamp(e + 0.6 trim, −1.2, 1.2).
  const elevatorAngle = (e, trim) => MAX_DEFLECTION.elevator * clamp(e + 0.6 * trim, -1.2, 1.2);

  AircraftModel.prototype._poseTail = function () {
    const A = this.anim;
    const ea = elevatorAngle(A.elevator, A.trim);
    for (const e of this._elevators) {
      e.angle = ea;
      e.obj.quaternion.setFromAxisAngle(e.axis, ea);
    }
    if (this._rudder) {
      this._rudder.angle = -MAX_DEFLECTION.rudder * A.rudder;
      this._rudder.obj.quaternion.setFromAxisAngle(this._rudder.axis, this._rudder.angle);
    }
  };

  AircraftModel.prototype._poseGear = function (st, dt) {
    const A = this.anim;
    const g = isNum(st.gearPos) ? clamp01(st.gearPos) : 1;
    A.gearPos = g;
    const ph = gearPhases(g);
    A.doors = ph.doors;
    A.stow = ph.stow;
    const compM = st.gearCompM && typeof st.gearCompM === "object" ? st.gearCompM : null;
    for (const leg of this._legs) {
      const key = leg.which === "nose" ? "nose" : leg.side > 0 ? "mainR" : "mainL";
      const comp = compM && isNum(compM[key]) ? clamp(compM[key], 0, leg.maxComp) : A.compression * leg.maxComp;
      if (leg.which === "nose") {
        leg.obj.rotation.set(1.5 * ph.stow, 0, 0);
      } else {
        leg.obj.rotation.set(0.3 * ph.stow, 0, -leg.side * 1.55 * ph.stow);
      }
      leg.obj.visible = ph.stow < 0.995;
      if (leg.lower) leg.lower.position.y = comp;
      if (leg.probe) this._probeLeg(leg, st, dt, g, comp);
      else if (leg.asset) leg.obj.position.y = leg.restY + comp;
      if (leg.bogie && leg.axle) leg.axle.rotation.x = (st.onGround ? 0.035 : 0) + 0.34 * ph.stow;
    }
    const D = this._doors;
    if (D) {
      const show = ph.doors > 0.01;
      D.nose.visible = show;
      D.main.visible = show;
      for (const p of D.panels) p.obj.rotation.z = p.sign * 1.5 * ph.doors;
      for (const p of D.mainPanels) p.obj.rotation.z = p.sign * 1.35 * ph.doors;
      for (const b of D.bays) b.visible = ph.doors > 0.05;
    }
  };

  AircraftModel.prototype._probeLeg = function (leg, st, dt, g, comp) {
    const A = this.anim;
    let ext = A.probeExt[leg.name] || 0;
    const probe = typeof st.groundGapAt === "function" && g >= 1;
    if (probe) {
      leg.obj.position.y = leg.restY + comp + ext;
      this.group.updateMatrixWorld(true);
      const p = new THREE.Vector3(leg.probe[0], leg.probe[1] + comp + ext, leg.probe[2]).applyMatrix4(this.group.matrixWorld);
      let gap = null;
      try {
        gap = st.groundGapAt(p);
      } catch (e) {
        gap = null;
      }
      if (isNum(gap)) {
        ext = clamp(ext - gap, -0.45, 0.6);
        if (!st.onGround) ext = Math.max(0, ext);
      } else ext *= Math.exp(-dt / 0.25);
    } else ext *= Math.exp(-dt / 0.25);
    A.probeExt[leg.name] = ext;
    leg.obj.position.y = leg.restY + comp + ext;
  };

  AircraftModel.prototype._poseEngines = function (st, dt) {
    const A = this.anim;
    const n1 = [st.n1L, st.n1R];
    for (let i = 0; i < 2; i++) {
      const target = clamp(isNum(n1[i]) ? n1[i] : 0, 0, 110);
      A.n1[i] = clamp(A.n1[i] + (target - A.n1[i]) * (1 - Math.exp(-dt / 1.2)), 0, 110);
      A.fanAngle[i] += (A.n1[i] / 100) * 16 * dt;
    }
    for (const fanName of ["fanL", "fanR"]) {
      const f = this.parts[fanName];
      if (f) f.rotation.z = A.fanAngle[fanName === "fanL" ? 0 : 1];
    }
    for (const e of this._engines) {
      const i = e.side < 0 ? 0 : 1;
      const k = clamp01((A.n1[i] - 35) / 70);
      e.exhaust.material.color.setRGB(0.16 + 0.84 * k, 0.1 + 0.3 * k, 0.12 + 0.05 * k);
      e.sleeve.position.z = e.travel * A.reverser;
      e.cascade.visible = A.reverser > 0.03;
      e.cascade.scale.z = 0.4 + 0.6 * A.reverser;
    }
  };

  AircraftModel.prototype.setQuality = function (name) {
    if (!hasOwn(QUALITY, name) || name === this.quality) return;
    this._clear();
    this.quality = name;
    this._build();
  };

  AircraftModel.prototype._clear = function () {
    const cached = new Set(skinCache.values());
    for (const t of liveryTexCache.values()) cached.add(t);
    // Only what the model built goes; objects others hung on the group (camera anchors) stay.
    const own = this.group.children.filter((c) => !this._built || this._built.has(c));
    for (const child of own) {
      child.traverse((c) => {
        if (c.geometry) c.geometry.dispose();
        const list = Array.isArray(c.material) ? c.material : c.material ? [c.material] : [];
        for (const mt of list) {
          if (mt.map && !cached.has(mt.map)) mt.map.dispose();
          mt.dispose();
        }
      });
      this.group.remove(child);
    }
    this._built = null;
    this.parts = {};
    this._lamps = [];
  };

  AircraftModel.prototype.dispose = function () {
    this._clear();
    while (this.group.children.length) this.group.remove(this.group.children[0]);
    if (this.group.parent) this.group.parent.remove(this.group);
  };

  // ---------------------------------------------------------------- mesh assets
  const liveryTexCache = new Map();
  const scaledAssets = new Map();

  function assetFor(typeKey) {
    if (FS.CFG && FS.CFG.proceduralModels) return null;
    const assets = FS.ModelAssets;
    if (!assets || typeof assets !== "object") return null;
    if (hasOwn(assets, typeKey) && assets[typeKey]) return scaledAsset(typeKey, assets[typeKey]);
    if (hasOwn(HYBRID_ALIAS, typeKey) && hasOwn(assets, HYBRID_ALIAS[typeKey]) && assets[HYBRID_ALIAS[typeKey]]) {
      const other = scaledAsset(HYBRID_ALIAS[typeKey], assets[HYBRID_ALIAS[typeKey]]);
      return {
        key: typeKey, body: other.body, fans: other.fans || [], plug: other.plug || null, triangles: other.triangles,
        texId: other.texId || null, source: other.source, credit: other.credit,
        derived: true, hybrid: true, hybridOf: other.key, extras: [], gear: null, anchors: null,
      };
    }
    return null;
  }

  // ---------------------------------------------------------------- packed meshes
  const B64 = new Int16Array(128).fill(-1);
  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/".split("").forEach((c, i) => {
    B64[c.charCodeAt(0)] = i;
  });
  function base64Bytes(text) {
    const s = typeof text === "string" ? text.replace(/[^A-Za-z0-9+/]/g, "") : "";
    const out = new Uint8Array(Math.floor((s.length * 3) / 4));
    let o = 0, acc = 0, bits = 0;
    for (let i = 0; i < s.length; i++) {
      acc = ((acc << 6) | B64[s.charCodeAt(i)]) & 0xffffff;
      bits += 6;
      if (bits >= 8) {
        bits -= 8;
        out[o++] = (acc >> bits) & 255;
      }
    }
    return out.subarray(0, o);
  }
  const isPacked = (v) => v && typeof v === "object" && typeof v.pos === "string" && typeof v.idx === "string";
  const typed = (bytes, Type) => new Type(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength));

  // Typed arrays of a packed mesh, decoded once and kept on it; the mesh's scale applies at decoding.
  function decodeMesh(pm) {
    if (pm._decoded) return pm._decoded;
    const pos = typed(base64Bytes(pm.pos), Float32Array);
    const s = isNum(pm._scale) ? pm._scale : 1;
    if (s !== 1) for (let i = 0; i < pos.length; i++) pos[i] *= s;
    const ub = pm.uv ? base64Bytes(pm.uv) : null;
    const out = {
      pos,
      nrm: typed(base64Bytes(pm.nrm || ""), Int8Array),
      uv: ub && ub.length ? typed(ub, Float32Array) : null,
      idx: typed(base64Bytes(pm.idx), Uint16Array),
    };
    Object.defineProperty(pm, "_decoded", { value: out, enumerable: false, configurable: true, writable: true });
    return out;
  }
  function meshGeometry(pm) {
    const d = decodeMesh(pm);
    const g = new THREE.BufferGeometry();
    g.setAttribute("position", new THREE.BufferAttribute(d.pos, 3));
    if (d.nrm.length === d.pos.length) g.setAttribute("normal", new THREE.BufferAttribute(d.nrm, 3, true));
    else g.computeVertexNormals();
    if (d.uv) g.setAttribute("uv", new THREE.BufferAttribute(d.uv, 2));
    g.setIndex(new THREE.BufferAttribute(d.idx, 1));
    g.computeBoundingSphere();
    return g;
  }

  // Plain structural copy of objects and arrays (decoded caches are not copied).
  function deepCopy(v) {
    if (Array.isArray(v)) return v.map(deepCopy);
    if (v && typeof v === "object" && Object.getPrototypeOf(v) === Object.prototype) {
      const o = {};
      for (const k of Object.keys(v)) o[k] = deepCopy(v[k]);
      return o;
    }
    return v;
  }

  // Multiplies every length of a record once: arrays under `pivot`, `wheelBottom`, numbers inside
  // `clip` and the positions of every packed mesh. `credit` and `_` fields are left alone.
  function scaleAssetRecord(rec, s) {
    if (!rec || rec._scaled) return rec;
    const walk = (o) => {
      if (Array.isArray(o)) {
        for (const v of o) if (v && typeof v === "object") walk(v);
        return;
      }
      if (isPacked(o)) {
        Object.defineProperty(o, "_scale", { value: (isNum(o._scale) ? o._scale : 1) * s, enumerable: false, configurable: true, writable: true });
        return;
      }
      for (const k of Object.keys(o)) {
        if (k === "credit" || k.charAt(0) === "_") continue;
        const v = o[k];
        if (k === "pivot" && Array.isArray(v)) o[k] = v.map((x) => x * s);
        else if (k === "wheelBottom" && isNum(v)) o[k] = v * s;
        else if (k === "clip" && v && typeof v === "object") {
          for (const ck of Object.keys(v)) if (isNum(v[ck])) v[ck] *= s;
        } else if (v && typeof v === "object") walk(v);
      }
    };
    walk(rec);
    Object.defineProperty(rec, "_scaled", { value: s, enumerable: false });
    return rec;
  }

  // The record used for a type. A scaled record is a deep copy, so a record sharing its meshes or
  // arrays with another type's (a copied record) is never scaled twice.
  function scaledAsset(key, rec) {
    const hit = scaledAssets.get(key);
    if (hit && hit.src === rec) return hit.out;
    const s = hasOwn(ASSET_SCALE, key) ? ASSET_SCALE[key] : 1;
    const out = s !== 1 ? scaleAssetRecord(deepCopy(rec), s) : rec;
    scaledAssets.set(key, { src: rec, out });
    return out;
  }

  // ---------------------------------------------------------------- livery textures of assets
  const imageCache = new Map();
  function loadImage(src) {
    if (typeof Image === "undefined" || typeof src !== "string") return null;
    const img = new Image();
    const ready = new Promise((res, rej) => {
      img.onload = () => res(img);
      img.onerror = () => rej(new Error("decode"));
    });
    img.src = src;
    return ready;
  }
  function textureImages(texId) {
    if (imageCache.has(texId)) return imageCache.get(texId);
    const rec = FS.ModelTextures && hasOwn(FS.ModelTextures, texId) ? FS.ModelTextures[texId] : null;
    const b = rec ? loadImage(rec.base) : null, mk = rec ? loadImage(rec.mask) : null;
    const p = b && mk ? Promise.all([b, mk]) : null;
    if (p) p.catch(() => FS.Log.error("模型贴图解码失败: " + texId));
    imageCache.set(texId, p);
    return p;
  }
  function makeCanvas(w, h) {
    if (typeof document === "undefined" || !document.createElement) return null;
    const c = document.createElement("canvas");
    c.width = w;
    c.height = h;
    return c.getContext && c.getContext("2d") ? c : null;
  }

  // Composited livery texture of a texture record: a placeholder at once, painted when both
  // images have decoded. Cached per record and colour set.
  function liveryTexture(texId, liv) {
    const key = texId + "|" + [liv.body, liv.belly, liv.stripe, liv.tail, liv.logo].join(",");
    if (liveryTexCache.has(key)) return liveryTexCache.get(key);
    const c = makeCanvas(4, 4);
    let tex;
    if (c) {
      const ctx = c.getContext("2d");
      ctx.fillStyle = "#" + liv.body.toString(16).padStart(6, "0");
      ctx.fillRect(0, 0, 4, 4);
      tex = new THREE.CanvasTexture(c);
    } else {
      tex = new THREE.DataTexture(new Uint8Array([255, 255, 255, 255]), 1, 1, THREE.RGBAFormat);
    }
    tex.flipY = false;
    tex.encoding = THREE.sRGBEncoding;
    tex.wrapS = tex.wrapT = THREE.ClampToEdgeWrapping;
    tex.generateMipmaps = true;
    tex.minFilter = THREE.LinearMipmapLinearFilter;
    tex.anisotropy = 4;
    tex.needsUpdate = true;
    liveryTexCache.set(key, tex);
    const images = textureImages(texId);
    if (images) {
      images.then(([base, mask]) => {
        const w = base.naturalWidth || base.width, h = base.naturalHeight || base.height;
        const cv = makeCanvas(w, h);
        if (!cv) return;
        const ctx = cv.getContext("2d");
        ctx.drawImage(base, 0, 0, w, h);
        try {
          const mc = makeCanvas(w, h);
          const mctx = mc.getContext("2d");
          mctx.drawImage(mask, 0, 0, w, h);
          const img = ctx.getImageData(0, 0, w, h);
          tex.userData.emblem = compositeLivery(img.data, mctx.getImageData(0, 0, w, h).data, w, h, liv);
          ctx.putImageData(img, 0, 0);
        } catch (e) {
          FS.Log.warn("涂装合成不可用 (" + (e && e.message) + "), 使用默认白色涂装");
        }
        tex.image = cv;
        tex.needsUpdate = true;
      }, () => {});
    }
    return tex;
  }

  // ---------------------------------------------------------------- asset models
  function partMaterial(part, asset) {
    const opts = {
      color: isNum(part.color) ? part.color : 0xffffff,
      metalness: isNum(part.metalness) ? part.metalness : 0.3,
      roughness: isNum(part.roughness) ? part.roughness : 0.5,
      side: part.doubleSide ? THREE.DoubleSide : THREE.FrontSide,
      envMapIntensity: 1.15,
    };
    if (isNum(part.opacity) && part.opacity < 1) {
      Object.assign(opts, { transparent: true, opacity: part.opacity, depthWrite: true, envMapIntensity: 1.6, polygonOffset: true, polygonOffsetFactor: -2, polygonOffsetUnits: -2 });
    }
    const mat = new THREE.MeshStandardMaterial(opts);
    const src = isNum(part.tex) && Array.isArray(asset.textures) ? asset.textures[part.tex] : null;
    if (src && typeof Image !== "undefined") {
      const tex = new THREE.Texture();
      tex.wrapS = tex.wrapT = THREE.RepeatWrapping;
      tex.encoding = THREE.sRGBEncoding;
      tex.anisotropy = 4;
      const img = new Image();
      img.onload = () => {
        tex.image = img;
        tex.needsUpdate = true;
      };
      img.src = src;
      mat.map = tex;
    }
    return mat;
  }

  // Tints every fragment of the untextured body above 60 % of its height and aft of 74 % of its
  // length with the tail colour.
  function finTint(mat, box, tail) {
    const yMin = box.min.y + 0.6 * (box.max.y - box.min.y);
    const zMin = box.min.z + 0.74 * (box.max.z - box.min.z);
    const c = new THREE.Color(tail);
    mat.userData.finTint = { yMin, zMin, tail };
    mat.onBeforeCompile = (sh) => {
      sh.uniforms.finTintColor = { value: c };
      sh.uniforms.finTintMin = { value: new THREE.Vector2(yMin, zMin) };
      sh.vertexShader = sh.vertexShader
        .replace("#include <common>", "#include <common>\nvarying vec3 vModelPos;")
        .replace("#include <begin_vertex>", "#include <begin_vertex>\nvModelPos = position;");
      sh.fragmentShader = sh.fragmentShader
        .replace("#include <common>", "#include <common>\nvarying vec3 vModelPos;\nuniform vec3 finTintColor;\nuniform vec2 finTintMin;")
        .replace("#include <color_fragment>", "#include <color_fragment>\nif (vModelPos.y > finTintMin.x && vModelPos.z > finTintMin.y) diffuseColor.rgb = finTintColor;");
    };
  }

  function buildAssetModel(m) {
    const a = m.asset, P = m.plan, liv = m.livery;
    m.mats = makeMaterials(liv, null);
    m._sections = fuselageSections(m.ac, P, m.q);
    m._cabin = buildCabinLights(m);
    const bodyMat = new THREE.MeshStandardMaterial({ color: a.texId ? 0xffffff : liv.body, metalness: 0.28, roughness: 0.32, envMapIntensity: 1.15 });
    if (a.texId) bodyMat.map = liveryTexture(a.texId, liv);
    const body = mesh(meshGeometry(a.body), bodyMat, "assetBody");
    if (!a.texId && !a.bakedLivery && liv.tail !== liv.body) {
      body.geometry.computeBoundingBox();
      finTint(bodyMat, body.geometry.boundingBox, liv.tail);
    }
    m.group.add(body);
    (a.extras || []).forEach((part, i) => {
      m.group.add(mesh(meshGeometry(part.mesh), partMaterial(part, a), "assetPart" + i));
    });
    for (const f of a.fans || []) {
      const g = new THREE.Group();
      g.name = f.side < 0 ? "fanL" : "fanR";
      g.position.set(f.pivot[0], f.pivot[1], f.pivot[2]);
      const mat = isNum(f.color)
        ? new THREE.MeshStandardMaterial({ color: f.color, metalness: isNum(f.metalness) ? f.metalness : 0.6, roughness: isNum(f.roughness) ? f.roughness : 0.4, side: f.doubleSide ? THREE.DoubleSide : THREE.FrontSide })
        : bodyMat;
      g.add(mesh(meshGeometry(f.mesh), mat, "fanDisc"));
      m.group.add(g);
    }
    if (a.gear && a.gear.nose) buildAssetGear(m, a.gear);
    else {
      m._legs.push(buildLeg(m, "nose", 0), buildLeg(m, "main", -1), buildLeg(m, "main", 1));
      buildGearDoors(m);
    }
    m._anchors = measureAnchors(m);
    const licence = a.credit && a.credit.license ? a.credit.license : "";
    FS.Log.info("Aircraft3D: 已构建 " + m.key + " (真实外形模型 " + a.source + (a.hybrid ? ", 近似改装" : a.derived ? ", 加长派生" : "") + ", " + a.triangles + " 三角面, " + licence + ")");
  }

  function buildAssetGear(m, gear) {
    const a = m.asset;
    let ext = isNum(a.gearExtend) ? a.gearExtend : 0;
    if (!isNum(a.gearExtend) && m.key === "E190") {
      ext = 0.35;
      a.gearExtend = 0.35;
      a.gearFloat = 0.06;
      m.plan.groundY = groundYFor(m.plan, m.dims.gear, a);
    }
    const clipAt = (k) => new THREE.Plane(new THREE.Vector3(0, -1, 0), gear.clip && isNum(gear.clip[k]) ? gear.clip[k] : 1e6);
    const base = { nose: clipAt("nose"), main: clipAt("main") };
    m._clip = { base, live: { nose: base.nose.clone(), main: base.main.clone() } };
    for (const [legKey, name, which, side] of [["nose", "gearNose", "nose", 0], ["mainL", "gearMainL", "main", -1], ["mainR", "gearMainR", "main", 1]]) {
      const L = gear[legKey];
      if (!L) continue;
      const leg = new THREE.Group();
      leg.name = name;
      leg.position.set(L.pivot[0], L.pivot[1], L.pivot[2]);
      const plane = m._clip.live[which];
      const addParts = (parent, parts) => {
        for (const part of parts || []) {
          const mat = partMaterial(part, a);
          mat.clippingPlanes = [plane];
          const g = meshGeometry(part.mesh);
          if (ext > 0) lengthenPart(g, part, ext);
          parent.add(mesh(g, mat, "gearPart"));
        }
      };
      addParts(leg, L.parts);
      const wheels = [];
      for (const w of L.wheels || []) {
        const wg = new THREE.Group();
        wg.name = "wheel";
        wg.position.set(w.pivot[0] - L.pivot[0], w.pivot[1] - L.pivot[1] - ext, w.pivot[2] - L.pivot[2]);
        addParts(wg, w.parts);
        leg.add(wg);
        wheels.push(wg);
      }
      m.group.add(leg);
      const rec = { name, which, side, obj: leg, lower: null, axle: null, wheels, sl: 0, maxComp: which === "nose" ? 0.14 : 0.16, restY: L.pivot[1], bogie: false, asset: true };
      if (wheels.length && isNum(L.wheelBottom)) rec.probe = [L.wheels[0].pivot[0], L.wheelBottom - ext, L.wheels[0].pivot[2]];
      m._legs.push(rec);
    }
  }

  // Lengthens a leg part by ext: tyres move down; struts reaching 0.1 m below the pivot stretch below
  // (their lowest point + 0.55 m) and proportionally between there and the pivot.
  function lengthenPart(g, part, ext) {
    const arr = new Float32Array(g.attributes.position.array);
    if (part.color === TYRE_COLOUR) {
      for (let i = 1; i < arr.length; i += 3) arr[i] -= ext;
    } else if (part.color === STRUT_COLOUR) {
      let low = Infinity;
      for (let i = 1; i < arr.length; i += 3) low = Math.min(low, arr[i]);
      if (!(low < -0.1)) return;
      const knee = low + 0.55;
      for (let i = 1; i < arr.length; i += 3) {
        const y = arr[i];
        if (y <= knee) arr[i] -= ext;
        else if (y < 0 && knee < 0) arr[i] -= ext * (y / knee);
      }
    } else return;
    g.setAttribute("position", new THREE.BufferAttribute(arr, 3));
    g.computeBoundingSphere();
  }

  const ANCHOR_SKIP = /gear|wheel|bogie|door|strut|lamp|light|vapour|slat|flap|aileron|spoiler|elevator|rudder|reverser|cascade|fan|spinner|exhaust|engine|pylon|cabin|cockpit/i;

  // Light anchors measured from the built airframe; the asset's anchors or the plan when it offers
  // fewer than 50 points.
  function measureAnchors(m) {
    const pts = [];
    m.group.updateMatrixWorld(true);
    const inv = new THREE.Matrix4().copy(m.group.matrixWorld).invert();
    const v = new THREE.Vector3();
    m.group.traverse((o) => {
      if (!o.isMesh) return;
      for (let p = o; p && p !== m.group; p = p.parent) if (ANCHOR_SKIP.test(p.name)) return;
      const pos = o.geometry.attributes.position;
      const step = pos.count > 60000 ? 2 : 1;
      const mw = new THREE.Matrix4().multiplyMatrices(inv, o.matrixWorld);
      for (let i = 0; i < pos.count; i += step) {
        v.fromBufferAttribute(pos, i).applyMatrix4(mw);
        pts.push(v.x, v.y, v.z);
      }
    });
    const base = anchorsFallback(m);
    if (pts.length / 3 < 50) return base;
    let zMin = Infinity, zMax = -Infinity, xMax = 0;
    for (let i = 0; i < pts.length; i += 3) {
      zMin = Math.min(zMin, pts[i + 2]);
      zMax = Math.max(zMax, pts[i + 2]);
      xMax = Math.max(xMax, Math.abs(pts[i]));
    }
    const zr = zMin + 0.22 * (zMax - zMin);
    let R = 0, yLo = Infinity, yHi = -Infinity;
    for (let i = 0; i < pts.length; i += 3) {
      if (Math.abs(pts[i + 2] - zr) > 0.8) continue;
      R = Math.max(R, Math.abs(pts[i]));
      yLo = Math.min(yLo, pts[i + 1]);
      yHi = Math.max(yHi, pts[i + 1]);
    }
    if (!(R > 0.5)) R = m.plan.R;
    const yC = yHi > yLo ? (yHi + yLo) / 2 : 0;
    const tip = (side) => {
      let best = null;
      for (let i = 0; i < pts.length; i += 3) {
        const x = pts[i] * side;
        if (x > 0.8 * xMax && (!best || x > best[0])) best = [x, pts[i + 1], pts[i + 2]];
      }
      if (!best) return null;
      let le = Infinity, te = -Infinity;
      for (let i = 0; i < pts.length; i += 3) {
        if (Math.abs(pts[i] * side - best[0]) > 0.45) continue;
        le = Math.min(le, pts[i + 2]);
        te = Math.max(te, pts[i + 2]);
      }
      return { x: side * best[0], y: best[1], le, te, chord: te - le };
    };
    let tail = null;
    for (let i = 0; i < pts.length; i += 3) {
      if (Math.abs(pts[i]) <= 0.5 && pts[i + 1] <= yC + 1.1 * R && (!tail || pts[i + 2] > tail[2])) tail = [0, pts[i + 1], pts[i + 2]];
    }
    const out = Object.assign({}, base, { R, yC, measured: true });
    const tr = tip(1), tl = tip(-1);
    if (tr) out.tipR = tr;
    if (tl) out.tipL = tl;
    if (tail) out.tail = tail;
    return out;
  }

  function anchorsFallback(m) {
    const a = m.asset && m.asset.anchors;
    const pa = planAnchors(m);
    if (a && Array.isArray(a.tipR)) {
      const c = pa.tipR.chord;
      pa.tipR = { x: a.tipR[0], y: a.tipR[1], le: a.tipR[2], te: a.tipR[2] + c, chord: c };
      pa.tipL = { x: -a.tipR[0], y: a.tipR[1], le: a.tipR[2], te: a.tipR[2] + c, chord: c };
    }
    if (a && Array.isArray(a.tail)) pa.tail = a.tail.slice();
    return pa;
  }

  function credits() {
    const assets = FS.ModelAssets;
    if (!assets || typeof assets !== "object") return [];
    return Object.keys(assets).filter((k) => assets[k]).map((k) => {
      const a = assets[k];
      return { type: k, source: a.source, derived: !!a.derived, plug: a.plug || null, credit: a.credit || null, triangles: a.triangles };
    });
  }

  // Starts decoding the images of every texture record.
  function preloadAssets() {
    const t = FS.ModelTextures;
    if (!t || typeof t !== "object") return;
    for (const id of Object.keys(t)) textureImages(id);
  }

  // ---------------------------------------------------------------- module
  let typeList = null;
  function types() {
    if (!typeList) typeList = Object.keys(FS.AIRCRAFT_DB || {});
    return typeList.slice();
  }

  function create(typeKey, opts) {
    const keys = types();
    if (!keys.length) throw new Error("aircraft3d: 机型数据库为空");
    let key = typeKey;
    if (typeof key !== "string" || !hasOwn(FS.AIRCRAFT_DB, key)) {
      const def = FS.CFG && hasOwn(FS.AIRCRAFT_DB, FS.CFG.defaultAircraft) ? FS.CFG.defaultAircraft : keys[0];
      FS.Log.error("Aircraft3D.create: 未知机型 " + key + ", 回退到 " + def);
      key = def;
    }
    return new AircraftModel(key, opts);
  }

  function clearTextureCache() {
    for (const t of skinCache.values()) t.dispose();
    skinCache.clear();
  }

  FS.ASSET_SCALE = ASSET_SCALE;
  FS.Aircraft3D = {
    create, assetFor, credits, preloadAssets, types, clearTextureCache, resolveLivery, effectiveLivery,
    QUALITY,
    util: {
      makePlan, paintSkin, compositeLivery, aerofoil, strobeOn, beaconOn, vapourOpacity, gearPhases, elevatorAngle, parseLogo,
    },
  };
  if (typeof document !== "undefined" && document.addEventListener) {
    if (document.readyState === "complete" || document.readyState === "interactive") preloadAssets();
    else document.addEventListener("DOMContentLoaded", preloadAssets);
  }
  FS.Log.info("aircraft3d.js 已加载 — 外观模型 (网格资源与程序化机体), 涂装合成");
})(window.FS);
