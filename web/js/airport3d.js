/* airport3d.js — FS.Airport3D: the airfield around the runways: aprons, taxiways with their lights
   and hold-short marks, terminals, hangars, other buildings, jet bridges, control towers, floodlight
   masts and ground furniture; parking stands for cold-and-dark starts and the tower-view point.

   Sources, best first: a decoded layout file (FS.AIRPORT_OSM[icao], loaded from models/osm/<ICAO>.bin
   when FS.AIRPORT_OSM_INDEX lists the airport), a hand-made schematic layout (LAYOUTS), or a
   generic layout from the longest runway.

   API:
     loadOsm(icaos) -> Promise (settles when every listed file is loaded or has failed)
     decodeLayout(bytes) -> {b, a, t[, j, c, p]} (throws on a broken file)
     nearbyBuild(THREE, env, radiusKm, mustInclude, opts) -> {groups, towerByIcao}
     buildAirport(THREE, env, airport, opts) -> THREE.Group "airport3d:<ICAO>"
     buildFromOsm(THREE, env, airport, layout, group) -> {towerPos, stats}
     parkingStands(icao, opts) -> [{x, z, hdg, name[, kind, jb]}]
     hasOsmLayout(icao), hasDetailedLayout(icao), osmCount(), layouts
   Pure helpers (no drawing): layoutFor, genericLayout, runwayRects, onRunway, taxiRibbon,
     taxiLights, holdShortMarks, osmToWorld, standsFromOsm, standsFromLayout. */
(function (FS) {
  "use strict";
  const DEG = FS.CONST.DEG;
  const FT = FS.CONST.FT;
  const hasOwn = FS.Utils.hasOwn;
  const num = (v, d) => (typeof v === "number" && Number.isFinite(v) ? v : d);
  const norm = (icao) => String(icao === null || icao === undefined ? "" : icao).trim().toUpperCase();

  FS.AIRPORT_OSM_INDEX = Array.isArray(FS.AIRPORT_OSM_INDEX) ? FS.AIRPORT_OSM_INDEX : [];
  FS.AIRPORT_OSM = FS.AIRPORT_OSM && typeof FS.AIRPORT_OSM === "object" ? FS.AIRPORT_OSM : {};

  const dirOf = (hdgDeg) => ({ x: Math.sin(hdgDeg * DEG), z: -Math.cos(hdgDeg * DEG) });
  const bearing = (dx, dz) => {
    const h = Math.atan2(dx, -dz) / DEG;
    return h < 0 ? h + 360 : h;
  };
  const wrap360 = (h) => ((h % 360) + 360) % 360;

  // ------------------------------------------------------------------ layout files

  // Tagged values: 0 array, 1 zig-zag integer, 2 coordinate list (running sums of pairs), else float32.
  function decodeLayout(bytes) {
    const b = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
    let i = 0;
    const varint = () => {
      let v = 0;
      let mul = 1;
      for (;;) {
        if (i >= b.length) throw new Error("数据截断");
        const c = b[i++];
        v += (c & 0x7f) * mul;
        if (!(c & 0x80)) return v;
        mul *= 128;
        if (mul > 2 ** 53) throw new Error("变长整数过长");
      }
    };
    const zigzag = (n) => (n % 2 === 0 ? n / 2 : -(n + 1) / 2);
    const value = (depth) => {
      if (i >= b.length) throw new Error("数据截断");
      if (depth > 16) throw new Error("嵌套过深");
      const tag = b[i++];
      if (tag === 0) {
        const n = varint();
        if (n > b.length - i) throw new Error("数组长度超出数据");
        const out = new Array(n);
        for (let k = 0; k < n; k++) out[k] = value(depth + 1);
        return out;
      }
      if (tag === 1) return zigzag(varint());
      if (tag === 2) {
        const n = varint();
        if (n > b.length - i) throw new Error("坐标数超出数据");
        if (n % 2) throw new Error("坐标数为奇数");
        const out = new Array(n / 2);
        let p = 0;
        let q = 0;
        for (let k = 0; k < n / 2; k++) {
          p += zigzag(varint());
          q += zigzag(varint());
          out[k] = [p, q];
        }
        return out;
      }
      if (i + 4 > b.length) throw new Error("数据截断");
      const f = new DataView(b.buffer, b.byteOffset + i, 4).getFloat32(0, true);
      i += 4;
      return f;
    };
    const top = value(0);
    if (i !== b.length) throw new Error("末尾有多余数据");
    if (!Array.isArray(top) || top.length !== 6) throw new Error("顶层不是六元数组");
    if (!top.every(Array.isArray)) throw new Error("顶层元素不是数组");
    const layout = { b: top[0], a: top[1], t: top[2] };
    if (top[3].length) layout.j = top[3];
    if (top[4].length) layout.c = top[4];
    if (top[5].length) layout.p = top[5];
    return layout;
  }

  const pending = Object.create(null);

  function loadOne(icao) {
    if (hasOwn(FS.AIRPORT_OSM, icao) || FS.AIRPORT_OSM_INDEX.indexOf(icao) < 0) return Promise.resolve();
    if (pending[icao]) return pending[icao];
    if (typeof fetch !== "function" || typeof DecompressionStream !== "function" || typeof Response !== "function") return Promise.resolve();
    const p = fetch("models/osm/" + icao + ".bin")
      .then((res) => {
        if (!res.ok || !res.body) throw new Error("HTTP " + res.status);
        return new Response(res.body.pipeThrough(new DecompressionStream("deflate-raw"))).arrayBuffer();
      })
      .then((buf) => {
        FS.AIRPORT_OSM[icao] = decodeLayout(new Uint8Array(buf));
      })
      .catch((e) => {
        FS.Log.warn("OSM 机场布局 " + icao + " 加载失败, 使用通用布局: " + (e && e.message ? e.message : String(e)));
      })
      .then(() => {
        delete pending[icao];
      });
    pending[icao] = p;
    return p;
  }

  function loadOsm(icaos) {
    const list = (Array.isArray(icaos) ? icaos : [icaos]).map(norm).filter((c) => c);
    return Promise.all(list.map(loadOne)).then(() => undefined);
  }

  const hasOsmLayout = (icao) => hasOwn(FS.AIRPORT_OSM, norm(icao)) && !!FS.AIRPORT_OSM[norm(icao)];
  const hasDetailedLayout = (icao) => hasOsmLayout(icao) || hasOwn(LAYOUTS, norm(icao));
  const osmCount = () => FS.AIRPORT_OSM_INDEX.length;

  // Offsets in millionths of a degree from the reference point -> world metres.
  function osmToWorld(airport, pair) {
    return FS.Geo.toWorld(airport.lat + pair[0] * 1e-6, airport.lon + pair[1] * 1e-6);
  }
  const ringOf = (airport, list) => (Array.isArray(list) ? list.filter((p) => Array.isArray(p) && p.length >= 2).map((p) => osmToWorld(airport, p)) : []);

  // ------------------------------------------------------------------ hand-made and generic layouts

  const LAYOUTS = {
    ZSPD: {
      terminals: [
        { e: -900, s: -200, hdg: 70, len: 920, wid: 95, h: 28, floors: 4, name: "T1" },
        { e: -1100, s: 650, hdg: 70, len: 1100, wid: 110, h: 32, floors: 4, name: "T2" },
      ],
      towers: [{ e: -650, s: 180, hdg: 70, h: 72 }],
      hangars: [
        { e: -750, s: -1000, hdg: 70, len: 110, wid: 75, h: 26 },
        { e: -760, s: -1170, hdg: 70, len: 110, wid: 75, h: 26 },
      ],
      aprons: [
        { e: -700, s: -150, hdg: 70, len: 1100, wid: 220 },
        { e: -900, s: 700, hdg: 70, len: 1300, wid: 260 },
      ],
      taxiways: [
        { e: -200, s: -800, hdg: 155, len: 3200, wid: 28 },
        { e: 200, s: -750, hdg: 155, len: 3100, wid: 28 },
        { e: -400, s: 0, hdg: 70, len: 1400, wid: 26 },
        { e: -500, s: 500, hdg: 70, len: 1600, wid: 26 },
      ],
      gates: [
        { e: -780, s: -280, hdg: 250, n: 8, spacing: 70, bridge: 38 },
        { e: -980, s: 560, hdg: 250, n: 10, spacing: 72, bridge: 40 },
      ],
    },
  };

  // Longest runway in the airport's own frame (metres east and south of its reference point).
  function longestRunway(airport) {
    const defs = FS.Runways && FS.Runways.runwayDefs ? FS.Runways.runwayDefs(airport) : [];
    if (!defs.length) return null;
    const c = FS.Geo.toWorld(airport.lat, airport.lon);
    let best = defs[0];
    for (const d of defs) if (d.L > best.L) best = d;
    const a = { x: best.a.x - c.x, z: best.a.z - c.z };
    const b = { x: best.b.x - c.x, z: best.b.z - c.z };
    return {
      a, b, L: best.L, w: best.w, d: best.d,
      r: { x: -best.d.z, z: best.d.x },
      m: { x: (a.x + b.x) / 2, z: (a.z + b.z) / 2 },
      hdg: bearing(best.d.x, best.d.z),
    };
  }

  // The generic airfield beside the longest runway. Terminals and hangars run along the runway with
  // their gates on the apron side, so bridges reach towards the stands.
  function genericLayout(airport) {
    const large = airport && airport.size === "large";
    const R = airport ? longestRunway(airport) : null;
    if (!R) {
      return {
        terminals: [{ e: 400, s: 0, hdg: 0, len: 280, wid: 70, h: 22, floors: 3, name: "T" }],
        towers: [{ e: 250, s: 80, hdg: 0, h: 48 }],
        hangars: [{ e: 600, s: -200, hdg: 0, len: 80, wid: 55, h: 20 }],
        aprons: [{ e: 380, s: 40, hdg: 0, len: 400, wid: 160 }],
        taxiways: [{ e: 150, s: -400, hdg: 0, len: 900, wid: 24 }],
        gates: [{ e: 350, s: -50, hdg: 180, n: 4, spacing: 60, bridge: 32 }],
      };
    }
    const tLen = Math.min(600, 0.35 * R.L);
    // The airfield goes to the right of the runway's middle; where another runway crosses that
    // place, to the left, then a third of the runway along either way.
    const c = FS.Geo.toWorld(airport.lat, airport.lon);
    const rects = runwayRects(airport);
    const clear = (sgn, shift) => {
      for (const [side, along, hl, hw] of [[380, 0, tLen / 2, 40], [300, 0, Math.min(800, 0.4 * R.L) / 2, 90], [380, 0.35 * R.L, 45, 30]]) {
        for (const i of [-1, 0, 1]) {
          for (const j of [-1, 0, 1]) {
            const k = sgn * (side + j * hw);
            const x = c.x + R.m.x + R.r.x * k + R.d.x * (shift + along + i * hl);
            const z = c.z + R.m.z + R.r.z * k + R.d.z * (shift + along + i * hl);
            if (rects.some((r) => distToSegment(x, z, r.a, r.b).d < r.hw + 20)) return false;
          }
        }
      }
      return true;
    };
    const third = R.L / 3;
    const [sgn, shift] = [[1, 0], [-1, 0], [1, third], [-1, third], [1, -third], [-1, -third]].find(([a, b]) => clear(a, b)) || [1, 0];
    const at = (side, along) => ({ e: R.m.x + R.r.x * side * sgn + R.d.x * (along + shift), s: R.m.z + R.r.z * side * sgn + R.d.z * (along + shift) });
    const h = R.hdg;
    const across = wrap360(h + 90 * sgn);
    return {
      terminals: [Object.assign(at(380, 0), { hdg: across, len: tLen, wid: 80, h: 24, floors: 3, name: "T" })],
      towers: [Object.assign(at(420, tLen / 2 + 40), { hdg: across, h: large ? 64 : 45 })],
      hangars: [Object.assign(at(380, 0.35 * R.L), { hdg: across, len: 90, wid: 60, h: 22 })],
      aprons: [Object.assign(at(300, 0), { hdg: h, len: Math.min(800, 0.4 * R.L), wid: 180 })],
      taxiways: [
        Object.assign(at(160, 0), { hdg: h, len: 0.9 * R.L, wid: 26 }),
        Object.assign(at(190, 0), { hdg: across, len: 266, wid: 24 }),
      ],
      gates: [Object.assign(at(340, 0), { hdg: across, n: large ? 6 : 3, spacing: 62, bridge: 34 })],
    };
  }

  const layoutFor = (airport) => (airport && hasOwn(LAYOUTS, norm(airport.icao)) ? LAYOUTS[norm(airport.icao)] : genericLayout(airport));

  // ------------------------------------------------------------------ runways as obstacles

  // Consecutive pairs of runway ends; half width from the first end (+0.8 m shoulder).
  function runwayRects(airport) {
    const out = [];
    const ends = airport && Array.isArray(airport.runways) ? airport.runways : [];
    for (let k = 0; k + 1 < ends.length; k += 2) {
      const e1 = ends[k];
      const e2 = ends[k + 1];
      if (!e1 || !e2 || !Number.isFinite(e1.lat) || !Number.isFinite(e2.lat)) continue;
      const a = FS.Geo.toWorld(e1.lat, e1.lon);
      const b = FS.Geo.toWorld(e2.lat, e2.lon);
      const L = Math.hypot(b.x - a.x, b.z - a.z);
      if (L < 100) continue;
      out.push({ a, b, L, d: { x: (b.x - a.x) / L, z: (b.z - a.z) / L }, hw: (num(e1.widthFt, 148) * FT) / 2 + 0.8, ident: e1.ident });
    }
    return out;
  }

  function onRunway(rects, x, z) {
    for (const r of rects) {
      const dx = x - r.a.x;
      const dz = z - r.a.z;
      const s = dx * r.d.x + dz * r.d.z;
      if (s < -2 || s > r.L + 2) continue;
      if (Math.abs(dx * r.d.z - dz * r.d.x) <= r.hw) return true;
    }
    return false;
  }

  function distToSegment(x, z, a, b) {
    const ex = b.x - a.x;
    const ez = b.z - a.z;
    const l2 = ex * ex + ez * ez;
    const t = l2 > 0 ? Math.max(0, Math.min(1, ((x - a.x) * ex + (z - a.z) * ez) / l2)) : 0;
    const px = a.x + ex * t;
    const pz = a.z + ez * t;
    return { d: Math.hypot(x - px, z - pz), x: px, z: pz };
  }

  function pointInRing(ring, x, z) {
    let inside = false;
    for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
      const a = ring[i];
      const b = ring[j];
      if (a.z > z !== b.z > z && x < ((b.x - a.x) * (z - a.z)) / (b.z - a.z) + a.x) inside = !inside;
    }
    return inside;
  }

  // ------------------------------------------------------------------ taxiway geometry (pure)

  // Ribbon of a centre line: mitred interior vertices (cosine floor 0.62); segments cut into pieces of
  // at most 20 m and at runway edges; a piece whose middle or a corner lies on a runway is dropped.
  // Returns quads [{p: [l0, r0, l1, r1], v0, v1}] with points {x, z}.
  function taxiRibbon(points, halfW, rects) {
    const n = points.length;
    const quads = [];
    if (n < 2) return quads;
    const normals = [];
    for (let i = 0; i + 1 < n; i++) {
      const dx = points[i + 1].x - points[i].x;
      const dz = points[i + 1].z - points[i].z;
      const L = Math.hypot(dx, dz) || 1;
      normals.push({ x: -dz / L, z: dx / L });
    }
    const offsets = points.map((p, i) => {
      if (i === 0) return normals[0];
      if (i === n - 1) return normals[n - 2];
      const a = normals[i - 1];
      const b = normals[i];
      let mx = a.x + b.x;
      let mz = a.z + b.z;
      const ml = Math.hypot(mx, mz);
      if (ml < 1e-9) return b;
      mx /= ml;
      mz /= ml;
      const cos = Math.max(0.62, mx * b.x + mz * b.z);
      return { x: mx / cos, z: mz / cos };
    });
    let v = 0;
    for (let i = 0; i + 1 < n; i++) {
      const p0 = points[i];
      const p1 = points[i + 1];
      const L = Math.hypot(p1.x - p0.x, p1.z - p0.z);
      if (L < 1e-6) continue;
      const cuts = new Set([0, 1]);
      const pieces = Math.ceil(L / 20);
      for (let k = 1; k < pieces; k++) cuts.add(k / pieces);
      const o0 = offsets[i];
      const o1 = offsets[i + 1];
      for (const r of rects) {
        // where the centre line and both ribbon sides cross the runway rectangle's edge lines, so
        // only the part over the runway is left out
        for (const k of [0, -halfW, halfW]) {
          const a = { x: p0.x + o0.x * k, z: p0.z + o0.z * k };
          const b = { x: p1.x + o1.x * k, z: p1.z + o1.z * k };
          for (const side of [-1, 1]) {
            const f0 = (a.x - r.a.x) * r.d.z - (a.z - r.a.z) * r.d.x - side * r.hw;
            const f1 = (b.x - r.a.x) * r.d.z - (b.z - r.a.z) * r.d.x - side * r.hw;
            if (f0 * f1 < 0) cuts.add(f0 / (f0 - f1));
          }
          for (const s of [-2, r.L + 2]) {
            const g0 = (a.x - r.a.x) * r.d.x + (a.z - r.a.z) * r.d.z - s;
            const g1 = (b.x - r.a.x) * r.d.x + (b.z - r.a.z) * r.d.z - s;
            if (g0 * g1 < 0) cuts.add(g0 / (g0 - g1));
          }
        }
      }
      const ts = Array.from(cuts).sort((a, b) => a - b);
      const at = (t) => {
        const cx = p0.x + (p1.x - p0.x) * t;
        const cz = p0.z + (p1.z - p0.z) * t;
        const ox = (o0.x + (o1.x - o0.x) * t) * halfW;
        const oz = (o0.z + (o1.z - o0.z) * t) * halfW;
        return { l: { x: cx + ox, z: cz + oz }, r: { x: cx - ox, z: cz - oz }, c: { x: cx, z: cz } };
      };
      for (let k = 0; k + 1 < ts.length; k++) {
        const t0 = ts[k];
        const t1 = ts[k + 1];
        if (t1 - t0 < 1e-6) continue;
        const A = at(t0);
        const B = at(t1);
        const mid = at((t0 + t1) / 2).c;
        const bad = [mid, A.l, A.r, B.l, B.r].some((q) => onRunway(rects, q.x, q.z));
        if (!bad) quads.push({ p: [A.l, A.r, B.l, B.r], v0: (v + t0 * L) / 40, v1: (v + t1 * L) / 40 });
      }
      v += L;
    }
    return quads;
  }

  // Edge lights every 40 m (20 m in, 8 m short of the end) at half width + 1.1 m, centre lights every
  // 20 m (10 m in, 5 m short), a hold light at each interior vertex; nothing on a runway.
  function taxiLights(points, halfW, rects) {
    const out = { edge: [], centre: [], hold: [] };
    const keep = (list, x, z) => {
      if (!onRunway(rects, x, z)) list.push({ x, z });
    };
    for (let i = 0; i + 1 < points.length; i++) {
      const p0 = points[i];
      const p1 = points[i + 1];
      const L = Math.hypot(p1.x - p0.x, p1.z - p0.z);
      if (L < 4) continue;
      const dx = (p1.x - p0.x) / L;
      const dz = (p1.z - p0.z) / L;
      const off = halfW + 1.1;
      for (let s = 20; s <= L - 8 + 1e-9; s += 40) {
        const cx = p0.x + dx * s;
        const cz = p0.z + dz * s;
        keep(out.edge, cx - dz * off, cz + dx * off);
        keep(out.edge, cx + dz * off, cz - dx * off);
      }
      for (let s = 10; s <= L - 5 + 1e-9; s += 20) keep(out.centre, p0.x + dx * s, p0.z + dz * s);
      if (i > 0) keep(out.hold, p0.x, p0.z);
    }
    return out;
  }

  // Hold-short bars where a centre line crosses the holding distance from a runway centre line.
  // Returns [{x, z, dx, dz, halfW}] with (dx, dz) the unit direction towards the runway.
  function holdShortMarks(points, halfW, rects, large) {
    const hold = large ? 90 : 75;
    const out = [];
    for (let i = 0; i + 1 < points.length; i++) {
      const p0 = points[i];
      const p1 = points[i + 1];
      for (const r of rects) {
        const c0 = (p0.x - r.a.x) * r.d.z - (p0.z - r.a.z) * r.d.x;
        const c1 = (p1.x - r.a.x) * r.d.z - (p1.z - r.a.z) * r.d.x;
        for (const side of [-hold, hold]) {
          if ((c0 - side) * (c1 - side) >= 0) continue;
          const t = (c0 - side) / (c0 - c1);
          const x = p0.x + (p1.x - p0.x) * t;
          const z = p0.z + (p1.z - p0.z) * t;
          const s = (x - r.a.x) * r.d.x + (z - r.a.z) * r.d.z;
          if (s < -60 || s > r.L + 60) continue;
          let dx = p1.x - p0.x;
          let dz = p1.z - p0.z;
          const L = Math.hypot(dx, dz);
          dx /= L;
          dz /= L;
          if (side * (c1 - c0) > 0) {
            dx = -dx;
            dz = -dz;
          }
          out.push({ x, z, dx, dz, halfW: halfW + 0.5 });
        }
      }
    }
    return out;
  }

  // ------------------------------------------------------------------ parking stands (pure)

  function terminalWalls(airport, layout) {
    const walls = [];
    for (const b of layout.b || []) {
      if (!Array.isArray(b) || b[0] !== 0) continue;
      const ring = ringOf(airport, b[2]);
      for (let i = 0; i < ring.length; i++) walls.push([ring[i], ring[(i + 1) % ring.length]]);
    }
    return walls;
  }

  function nearestWall(walls, x, z) {
    let best = { d: Infinity, x, z };
    for (const w of walls) {
      const q = distToSegment(x, z, w[0], w[1]);
      if (q.d < best.d) best = q;
    }
    return best;
  }

  function standsFromOsm(airport, layout) {
    const walls = terminalWalls(airport, layout);
    if (!walls.length) return [];
    const aprons = (layout.a || []).filter(Array.isArray).map((a) => ({
      outer: ringOf(airport, a[0]),
      holes: Array.isArray(a[1]) ? a[1].map((h) => ringOf(airport, h)) : [],
    }));
    const inApron = (x, z) =>
      !aprons.length || aprons.some((a) => a.outer.length >= 3 && pointInRing(a.outer, x, z) && !a.holes.some((h) => h.length >= 3 && pointInRing(h, x, z)));
    const rwys = runwayRects(airport);
    const nearRunway = (x, z) => rwys.some((r) => distToSegment(x, z, r.a, r.b).d < 200);
    const bridgePts = [];
    for (const j of layout.j || []) for (const p of ringOf(airport, j)) bridgePts.push(p);
    const bridgeNear = (x, z) => bridgePts.some((p) => Math.hypot(p.x - x, p.z - z) <= 40);
    const cands = [];
    for (const p of layout.p || []) {
      const pts = ringOf(airport, p);
      if (!pts.length) continue;
      let nose;
      let hdg;
      let kind;
      if (pts.length >= 2) {
        let [p0, p1] = pts;
        if (nearestWall(walls, p0.x, p0.z).d < nearestWall(walls, p1.x, p1.z).d) [p0, p1] = [p1, p0];
        if (Math.hypot(p1.x - p0.x, p1.z - p0.z) < 1e-6) continue;
        nose = p1;
        hdg = bearing(p1.x - p0.x, p1.z - p0.z);
        kind = "line";
      } else {
        nose = pts[0];
        const w = nearestWall(walls, nose.x, nose.z);
        if (w.d < 1e-6) continue;
        hdg = bearing(w.x - nose.x, w.z - nose.z);
        kind = "node";
      }
      if (nearRunway(nose.x, nose.z)) continue;
      const f = dirOf(hdg);
      const x = nose.x - 22 * f.x;
      const z = nose.z - 22 * f.z;
      const dAc = nearestWall(walls, x, z).d;
      if (dAc < 25 || dAc > 160 || !inApron(x, z)) continue;
      const jb = bridgeNear(nose.x, nose.z);
      const score = Math.abs(nearestWall(walls, nose.x, nose.z).d - 18) - (jb ? 60 : 0) - (kind === "line" ? 20 : 0);
      cands.push({ x, z, hdg, kind, jb, score });
    }
    if (!cands.length) {
      for (const a of aprons) {
        for (const v of a.outer) {
          const w = nearestWall(walls, v.x, v.z);
          if (w.d > 150 || w.d < 1e-6) continue;
          let x = v.x;
          let z = v.z;
          if (w.d < 50) {
            x = w.x + ((v.x - w.x) / w.d) * 50;
            z = w.z + ((v.z - w.z) / w.d) * 50;
          }
          const d = nearestWall(walls, x, z);
          if (d.d < 25 || d.d > 120 || !inApron(x, z)) continue;
          cands.push({ x, z, hdg: bearing(d.x - x, d.z - z), kind: "apn", jb: bridgeNear(x, z), score: Math.abs(d.d - 18) + 100 });
        }
      }
    }
    cands.sort((p, q) => p.score - q.score);
    const kept = [];
    let g = 0;
    let apn = 0;
    for (const c of cands) {
      if (kept.length >= 40) break;
      if (kept.some((k) => Math.hypot(k.x - c.x, k.z - c.z) <= 40)) continue;
      kept.push({ x: c.x, z: c.z, hdg: c.hdg, name: c.kind === "apn" ? "APN" + ++apn : "G" + ++g, kind: c.kind, jb: c.jb });
    }
    return kept;
  }

  // One row along the apron nearest a terminal, on its far side from the terminal, noses towards it.
  function standsFromLayout(airport, layout) {
    const aprons = layout.aprons || [];
    const terms = layout.terminals || [];
    if (!aprons.length) return [];
    let apron = aprons[0];
    let best = Infinity;
    for (const a of aprons) {
      for (const t of terms) {
        const d = Math.hypot(a.e - t.e, a.s - t.s);
        if (d < best) {
          best = d;
          apron = a;
        }
      }
    }
    const c = FS.Geo.toWorld(airport.lat, airport.lon);
    const u = dirOf(apron.hdg);
    const r = dirOf(apron.hdg + 90);
    let side = 1;
    const term = terms.find((t) => Math.hypot(apron.e - t.e, apron.s - t.s) === best);
    if (term && (term.e - apron.e) * r.x + (term.s - apron.s) * r.z > 0) side = -1;
    const span = Math.max(0, Math.min(apron.len / 2 - 44, 360));
    const count = span < 74 ? 1 : Math.floor((2 * span) / 74) + 1;
    const off = Math.max(0, apron.wid / 2 - 46) * side;
    const hdg = wrap360(apron.hdg + (side > 0 ? 270 : 90));
    // a stand inside a building (grown by 30 m) or beside a runway is left out of the row
    const rwys = runwayRects(airport);
    const blocks = (terms || []).concat(layout.hangars || []).map((b) => ({ x: c.x + b.e, z: c.z + b.s, f: dirOf(b.hdg), hl: b.len / 2 + 30, hw: b.wid / 2 + 30 }));
    const blocked = (x, z) =>
      rwys.some((w) => distToSegment(x, z, w.a, w.b).d < w.hw + 60) ||
      blocks.some((b) => {
        const dx = x - b.x;
        const dz = z - b.z;
        return Math.abs(dx * b.f.x + dz * b.f.z) < b.hw && Math.abs(-dx * b.f.z + dz * b.f.x) < b.hl;
      });
    const out = [];
    for (let k = 0; k < count; k++) {
      const t = count === 1 ? 0 : -span + (2 * span * k) / (count - 1);
      const x = c.x + apron.e + u.x * t + r.x * off;
      const z = c.z + apron.s + u.z * t + r.z * off;
      if (!blocked(x, z)) out.push({ x, z, hdg, name: "ST" + (out.length + 1) });
    }
    return out;
  }

  function parkingStands(icao, opts) {
    const o = opts || {};
    const airport = FS.Airports && FS.Airports.byIcao ? FS.Airports.byIcao(norm(icao)) : null;
    if (!airport) return [];
    let stands = [];
    const osm = hasOsmLayout(airport.icao) ? FS.AIRPORT_OSM[norm(airport.icao)] : null;
    if (osm) {
      try {
        stands = standsFromOsm(airport, osm);
      } catch (e) {
        FS.Log.warn("airport3d " + airport.icao + ": 停机位计算失败: " + (e && e.message));
        stands = [];
      }
    }
    if (!stands.length) stands = standsFromLayout(airport, layoutFor(airport));
    const idx = num(o.index, 0);
    if (idx > 0 && stands.length) return [stands[Math.min(Math.floor(idx), stands.length - 1)]];
    return stands;
  }

  // ------------------------------------------------------------------ materials and textures

  const texCache = new Map();

  function paintCanvas(W, H, base, amp, seed, paint) {
    if (typeof document === "undefined" || !document.createElement) return null;
    const cv = document.createElement("canvas");
    cv.width = W;
    cv.height = H;
    const ctx = cv.getContext ? cv.getContext("2d") : null;
    if (!ctx) return null;
    ctx.fillStyle = base;
    ctx.fillRect(0, 0, W, H);
    if (amp > 0) {
      try {
        const img = ctx.getImageData(0, 0, W, H);
        const px = img.data;
        let r = seed;
        for (let i = 0; i < px.length; i += 4) {
          r = (r * 16807) % 2147483647;
          const n = ((r / 2147483647 - 0.5) * amp) | 0;
          px[i] = Math.max(0, Math.min(255, px[i] + n));
          px[i + 1] = Math.max(0, Math.min(255, px[i + 1] + n));
          px[i + 2] = Math.max(0, Math.min(255, px[i + 2] + n));
        }
        ctx.putImageData(img, 0, 0);
      } catch (e) {
        /* unreadable canvas: plain base colour */
      }
    }
    if (paint) paint(ctx, W, H);
    return cv;
  }

  function windows(rows, cols, lit, dark) {
    return (ctx, W, H) => {
      const cw = W / cols;
      const rh = H / rows;
      for (let r = 0; r < rows; r++) {
        for (let c = 0; c < cols; c++) {
          ctx.fillStyle = lit && (r * 7 + c * 3) % 5 !== 0 ? lit : dark;
          ctx.fillRect(c * cw + cw * 0.18, r * rh + rh * 0.25, cw * 0.64, rh * 0.5);
        }
      }
    };
  }

  const TEXTURES = {
    apron: [256, 256, "#767a7f", 14, 19, (ctx, W, H) => {
      ctx.strokeStyle = "rgba(255,255,255,0.10)";
      ctx.strokeRect(1, 1, W - 2, H - 2);
      ctx.fillStyle = "rgba(20,20,20,0.07)";
      ctx.fillRect(W * 0.3, 0, W * 0.08, H);
      ctx.fillRect(W * 0.62, 0, W * 0.08, H);
    }],
    taxiway: [128, 256, "#45484d", 12, 23, (ctx, W, H) => {
      ctx.fillStyle = "#e6e2c8";
      ctx.fillRect(W / 2 - 2, 0, 4, H * 0.55);
    }],
    osmTaxiway: [128, 128, "#55585d", 12, 29, (ctx, W, H) => {
      ctx.fillStyle = "#d8b31c";
      ctx.fillRect(W / 2 - 2, 0, 4, H);
      ctx.fillRect(3, 0, 3, H);
      ctx.fillRect(W - 6, 0, 3, H);
    }],
    facade: [256, 256, "#c8d0da", 0, 1, windows(8, 12, "#ffe9b0", "#2c3a48")],
    curtain: [128, 128, "#6f97b4", 0, 1, (ctx, W, H) => {
      const g = ctx.createLinearGradient(0, 0, 0, H);
      g.addColorStop(0, "#6f97b4");
      g.addColorStop(1, "#3f6580");
      ctx.fillStyle = g;
      ctx.fillRect(0, 0, W, H);
      ctx.fillStyle = "#d5dbe0";
      for (let x = 0; x < W; x += 32) ctx.fillRect(x, 0, 2, H);
      for (let y = 0; y < H; y += 64) ctx.fillRect(0, y, W, 2);
    }],
    cladding: [128, 128, "#c3c8cd", 0, 1, (ctx, W, H) => {
      ctx.fillStyle = "#9ea4aa";
      for (let x = 0; x < W; x += 8) ctx.fillRect(x, 0, 2, H);
    }],
    building: [128, 128, "#c9c4b8", 0, 1, windows(4, 8, null, "#3a4350")],
    parking: [128, 128, "#a9a59c", 0, 1, windows(4, 8, null, "#1c1e21")],
  };

  function texture(THREE, key) {
    if (texCache.has(key)) return texCache.get(key);
    const t = TEXTURES[key];
    const cv = paintCanvas(t[0], t[1], t[2], t[3], t[4], t[5]);
    let tex = null;
    if (cv) {
      tex = new THREE.CanvasTexture(cv);
      tex.wrapS = tex.wrapT = THREE.RepeatWrapping;
      tex.anisotropy = 8;
      tex.encoding = THREE.sRGBEncoding;
    }
    texCache.set(key, tex);
    return tex;
  }

  const logDepthBias = (bias) =>
    "#include <logdepthbuf_fragment>\n#if defined( USE_LOGDEPTHBUF ) && defined( USE_LOGDEPTHBUF_EXT )\n\tgl_FragDepthEXT -= " + bias + ";\n#endif";

  // Materials shared by every scene (made once, never disposed with a scene).
  const matCache = new Map();
  function material(THREE, key) {
    if (matCache.has(key)) return matCache.get(key);
    const std = (o) => new THREE.MeshStandardMaterial(Object.assign({ roughness: 0.85, metalness: 0 }, o));
    // With the logarithmic depth buffer polygon offset has no effect, so pavement also pulls its
    // depth forward in log space: aprons least, taxiways more, both less than the runway paint.
    const paved = (tex, bias) => {
      const m = std({ map: texture(THREE, tex), color: texture(THREE, tex) ? 0xffffff : tex === "apron" ? 0x767a7f : 0x4d5055, roughness: 0.95 });
      m.polygonOffset = true;
      m.polygonOffsetFactor = -1;
      m.polygonOffsetUnits = -1;
      m.onBeforeCompile = (shader) => {
        shader.fragmentShader = shader.fragmentShader.replace("#include <logdepthbuf_fragment>", logDepthBias(bias));
      };
      m.customProgramCacheKey = () => "fs-pavement-" + bias;
      return m;
    };
    const made = {
      apron: () => paved("apron", "0.000015"),
      taxiway: () => paved("taxiway", "0.00002"),
      osmTaxiway: () => paved("osmTaxiway", "0.00002"),
      facade: () => std({ map: texture(THREE, "facade"), color: texture(THREE, "facade") ? 0xffffff : 0xc8d0da, roughness: 0.5, metalness: 0.2 }),
      curtain: () => std({ map: texture(THREE, "curtain"), color: texture(THREE, "curtain") ? 0xffffff : 0x5a82a0, roughness: 0.25, metalness: 0.5 }),
      cladding: () => std({ map: texture(THREE, "cladding"), color: texture(THREE, "cladding") ? 0xffffff : 0xc3c8cd, roughness: 0.6, metalness: 0.3 }),
      building: () => std({ map: texture(THREE, "building"), color: texture(THREE, "building") ? 0xffffff : 0xc9c4b8 }),
      parking: () => std({ map: texture(THREE, "parking"), color: texture(THREE, "parking") ? 0xffffff : 0xa9a59c }),
      concrete: () => std({ color: 0xb8bec6 }),
      roof: () => std({ color: 0x8d949c }),
      slab: () => std({ color: 0x6a7380 }),
      glass: () => std({ color: 0xa8d4ef, transparent: true, opacity: 0.88, roughness: 0.1, metalness: 0.6 }),
      bridge: () => std({ color: 0xd8dde4, roughness: 0.5, metalness: 0.3 }),
      metal: () => std({ color: 0x5b6168, roughness: 0.6, metalness: 0.6 }),
      white: () => std({ color: 0xf2f2f2 }),
      orange: () => std({ color: 0xff5a2a }),
      tank: () => std({ color: 0xcfd4d8, roughness: 0.5, metalness: 0.4 }),
      berm: () => std({ color: 0x6b7058, roughness: 1 }),
      fence: () => std({ color: 0x8a9098, roughness: 0.7, metalness: 0.4 }),
      red: () => std({ color: 0xd23a2a }),
      hold: () => {
        const m = new THREE.MeshBasicMaterial({ color: 0xe8b81c, polygonOffset: true, polygonOffsetFactor: -4, polygonOffsetUnits: -8 });
        m.onBeforeCompile = (shader) => {
          shader.fragmentShader = shader.fragmentShader.replace("#include <logdepthbuf_fragment>", logDepthBias("0.000025"));
        };
        m.customProgramCacheKey = () => "fs-holdshort";
        return m;
      },
      wire: () => new THREE.LineBasicMaterial({ color: 0x9aa0a6, transparent: true, opacity: 0.5 }),
    };
    const m = made[key]();
    matCache.set(key, m);
    return m;
  }

  // ------------------------------------------------------------------ geometry builders

  // Collects triangles per material key; one mesh per key at the end.
  function Batch(THREE) {
    this.THREE = THREE;
    this.parts = new Map();
  }
  Batch.prototype._part = function (name, matKey) {
    const k = name + "|" + matKey;
    if (!this.parts.has(k)) this.parts.set(k, { name, matKey, pos: [], uv: [], opts: {} });
    return this.parts.get(k);
  };
  // A three.js geometry placed by a matrix.
  Batch.prototype.add = function (name, matKey, geo, matrix) {
    const g = geo.index ? geo.toNonIndexed() : geo;
    if (matrix) g.applyMatrix4(matrix);
    const p = this._part(name, matKey);
    const pa = g.attributes.position.array;
    for (let i = 0; i < pa.length; i++) p.pos.push(pa[i]);
    const ua = g.attributes.uv ? g.attributes.uv.array : null;
    for (let i = 0; i < pa.length / 3; i++) p.uv.push(ua ? ua[2 * i] : 0, ua ? ua[2 * i + 1] : 0);
    if (g !== geo) g.dispose();
    geo.dispose();
  };
  // Raw triangles: positions [x, y, z, ...] and uvs [u, v, ...].
  Batch.prototype.tris = function (name, matKey, pos, uv) {
    const p = this._part(name, matKey);
    for (const v of pos) p.pos.push(v);
    for (const v of uv) p.uv.push(v);
  };
  Batch.prototype.flush = function (group, disposables, opts) {
    const THREE = this.THREE;
    const o = opts || {};
    for (const p of this.parts.values()) {
      if (!p.pos.length) continue;
      const g = new THREE.BufferGeometry();
      g.setAttribute("position", new THREE.Float32BufferAttribute(p.pos, 3));
      g.setAttribute("uv", new THREE.Float32BufferAttribute(p.uv, 2));
      g.computeVertexNormals();
      g.computeBoundingSphere();
      const mesh = new THREE.Mesh(g, material(THREE, p.matKey));
      mesh.name = p.name;
      const flat = o.flat && o.flat(p.name);
      mesh.receiveShadow = true;
      mesh.castShadow = !flat;
      if (o.order && hasOwn(o.order, p.name)) mesh.renderOrder = o.order[p.name];
      group.add(mesh);
      disposables.push(g);
    }
    this.parts.clear();
  };

  // Quad (a, b, c, d) as two up-facing or outward triangles; vertices {x, y, z}.
  function quadTris(a, b, c, d) {
    return [a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z, b.x, b.y, b.z, d.x, d.y, d.z, c.x, c.y, c.z];
  }
  const upFacing = (a, b, c) => (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z) > 0;

  // Flat rectangle on the ground cut into cells of at most `cell` m; cells touching a runway are left out.
  function pavementRect(batch, name, matKey, rect, ground, lift, rects, uvScale) {
    const u = dirOf(rect.hdg);
    const r = dirOf(rect.hdg + 90);
    const nu = Math.max(1, Math.ceil(rect.len / 40));
    const nv = Math.max(1, Math.ceil(rect.wid / 40));
    const P = (i, j) => {
      const a = -rect.len / 2 + (rect.len * i) / nu;
      const b = -rect.wid / 2 + (rect.wid * j) / nv;
      const x = rect.x + u.x * a + r.x * b;
      const z = rect.z + u.z * a + r.z * b;
      return { x, y: ground(x, z) + lift, z, a, b };
    };
    let n = 0;
    for (let i = 0; i < nu; i++) {
      for (let j = 0; j < nv; j++) {
        const p00 = P(i, j);
        const p10 = P(i + 1, j);
        const p01 = P(i, j + 1);
        const p11 = P(i + 1, j + 1);
        const cx = (p00.x + p11.x) / 2;
        const cz = (p00.z + p11.z) / 2;
        if ([p00, p10, p01, p11, { x: cx, z: cz }].some((q) => onRunway(rects, q.x, q.z))) continue;
        const tri = upFacing(p00, p10, p01) ? quadTris(p00, p10, p01, p11) : quadTris(p00, p01, p10, p11);
        const uv = [];
        for (let k = 0; k < tri.length; k += 3) {
          const q = [p00, p10, p01, p11].find((v) => v.x === tri[k] && v.z === tri[k + 2]);
          uv.push(uvScale(q));
          uv.push(uvScale(q, true));
        }
        batch.tris(name, matKey, tri, uv);
        n++;
      }
    }
    return n;
  }

  // Lights: one instanced mesh per colour, its geometry's bounding sphere around every instance.
  function addLights(THREE, group, disposables, name, color, pts, lift) {
    if (!pts.length) return null;
    const geo = new THREE.SphereGeometry(0.28, 6, 4);
    const mat = new THREE.MeshBasicMaterial({ color, toneMapped: false });
    const inst = new THREE.InstancedMesh(geo, mat, pts.length);
    const m4 = new THREE.Matrix4();
    let cx = 0;
    let cy = 0;
    let cz = 0;
    pts.forEach((p, i) => {
      inst.setMatrixAt(i, m4.makeTranslation(p.x, p.y + lift, p.z));
      cx += p.x;
      cy += p.y + lift;
      cz += p.z;
    });
    const c = new THREE.Vector3(cx / pts.length, cy / pts.length, cz / pts.length);
    let rad = 0;
    for (const p of pts) rad = Math.max(rad, c.distanceTo(new THREE.Vector3(p.x, p.y + lift, p.z)));
    geo.boundingSphere = new THREE.Sphere(c, rad + 0.5);
    inst.instanceMatrix.needsUpdate = true;
    inst.name = name;
    group.add(inst);
    disposables.push(geo, mat);
    return inst;
  }

  function placed(THREE, x, y, z, hdgDeg) {
    const m = new THREE.Matrix4().makeRotationY(-(hdgDeg || 0) * DEG);
    m.setPosition(x, y, z);
    return m;
  }
  const boxAt = (THREE, batch, name, mat, w, h, d, x, y, z, hdg) => batch.add(name, mat, new THREE.BoxGeometry(w, h, d), placed(THREE, x, y, z, hdg));
  const cylAt = (THREE, batch, name, mat, r0, r1, h, x, y, z, seg) =>
    batch.add(name, mat, new THREE.CylinderGeometry(r0, r1, h, seg || 12), placed(THREE, x, y, z, 0));

  // Ground heights over a footprint: its lowest point under the corners and centre.
  function lowest(ground, pts) {
    let h = Infinity;
    for (const p of pts) h = Math.min(h, ground(p.x, p.z));
    return h;
  }

  // ------------------------------------------------------------------ schematic buildings

  function terminalBox(THREE, batch, t, x, z, ground) {
    const f = dirOf(t.hdg);
    const along = dirOf(t.hdg + 90);
    const corners = [-1, 1].flatMap((i) => [-1, 1].map((j) => ({ x: x + along.x * i * t.len / 2 + f.x * j * t.wid / 2, z: z + along.z * i * t.len / 2 + f.z * j * t.wid / 2 })));
    const base = lowest(ground, corners.concat([{ x, z }])) - 0.4;
    const box = new THREE.BoxGeometry(t.len, t.h + 0.4, t.wid);
    const uv = box.attributes.uv;
    const pos = box.attributes.position;
    // facade texture: one repeat per 24 m across, per max(8, h/2) m up
    for (let i = 0; i < uv.count; i++) {
      const px = pos.getX(i);
      const pz = pos.getZ(i);
      const py = pos.getY(i);
      const horiz = Math.abs(px) > t.len / 2 - 1e-3 ? pz : px;
      uv.setXY(i, horiz / 24, (py + (t.h + 0.4) / 2) / Math.max(8, t.h / 2));
    }
    batch.add("terminal", "facade", box, placed(THREE, x, base + (t.h + 0.4) / 2, z, t.hdg));
    boxAt(THREE, batch, "roof", "slab", t.len + 2, 2.2, t.wid + 2, x, base + t.h + 0.4 + 1.1, z, t.hdg);
    // canopy over the kerb on the landside (against hdg), on five columns
    const cx = x - f.x * (t.wid / 2 + 6);
    const cz = z - f.z * (t.wid / 2 + 6);
    boxAt(THREE, batch, "terminal:canopy", "slab", 0.6 * t.len, 1.2, 14, cx, base + 8.4, cz, t.hdg);
    for (let k = 0; k < 5; k++) {
      const s = (-0.5 + k / 4) * 0.55 * t.len;
      cylAt(THREE, batch, "terminal:canopy", "concrete", 0.4, 0.4, 8, cx + along.x * s, base + 4.2, cz + along.z * s, 8);
    }
    return { x, z, rad: Math.hypot(t.len, t.wid) / 2 };
  }

  function hangarBox(THREE, batch, hg, x, z, ground) {
    const base = ground(x, z) - 0.4;
    boxAt(THREE, batch, "hangar", "concrete", hg.len, hg.h + 0.4, hg.wid, x, base + (hg.h + 0.4) / 2, z, hg.hdg);
    // half-cylinder roof running along the length
    const roof = new THREE.CylinderGeometry(0.55 * hg.wid, 0.55 * hg.wid, hg.len, 16, 1, false, 0, Math.PI);
    const m = new THREE.Matrix4().makeRotationZ(Math.PI / 2);
    m.premultiply(new THREE.Matrix4().makeScale(1, 0.45, 1));
    m.premultiply(placed(THREE, x, base + hg.h + 0.4, z, hg.hdg));
    batch.add("hangar:roof", "roof", roof, m);
    return { x, z, rad: Math.hypot(hg.len, hg.wid) / 2 };
  }

  // Tower: shaft to 0.72 h, tapered neck 0.12 h, glazed cab 0.14 h, antenna and radar dome. Returns the cab point.
  function towerAt(THREE, batch, x, z, h, ground) {
    const base = ground(x, z) - 0.4;
    boxAt(THREE, batch, "tower", "concrete", 9, 0.72 * h + 0.4, 9, x, base + (0.72 * h + 0.4) / 2, z, 0);
    cylAt(THREE, batch, "tower", "concrete", 5.5, 7, 0.12 * h, x, base + 0.78 * h, z, 16);
    cylAt(THREE, batch, "tower:cab", "glass", 8, 7, 0.14 * h, x, base + 0.91 * h, z, 16);
    cylAt(THREE, batch, "tower", "slab", 8.4, 8.4, 0.6, x, base + 0.98 * h + 0.3, z, 16);
    cylAt(THREE, batch, "tower", "metal", 0.15, 0.15, 8, x + 3, base + 0.98 * h + 4, z, 6);
    batch.add("tower", "white", new THREE.SphereGeometry(1.8, 12, 8), placed(THREE, x - 3, base + 0.98 * h + 2.4, z, 0));
    return { x, y: base + 0.4 + 0.9 * h, z };
  }

  // Jet bridge of a schematic layout: rotunda, tunnel, glazing, leg and bogie, cab at the far end.
  function schematicBridge(THREE, batch, x, z, hdg, len, ground) {
    const f = dirOf(hdg);
    const g = ground(x, z);
    cylAt(THREE, batch, "jetbridge", "bridge", 3.2, 3.2, 5.5, x, g + 4 + 2.75, z, 12);
    cylAt(THREE, batch, "jetbridge", "metal", 0.8, 0.8, 4, x, g + 2, z, 8);
    const mx = x + (f.x * len) / 2;
    const mz = z + (f.z * len) / 2;
    boxAt(THREE, batch, "jetbridge", "bridge", 4.2, 3.4, len, mx, g + 6.5, mz, hdg);
    boxAt(THREE, batch, "jetbridge", "glass", 4.3, 0.8, len * 0.96, mx, g + 7.1, mz, hdg);
    const lx = x + f.x * 0.75 * len;
    const lz = z + f.z * 0.75 * len;
    const lg = ground(lx, lz);
    boxAt(THREE, batch, "jetbridge", "metal", 0.6, 4.8, 0.6, lx, lg + 2.4, lz, hdg);
    boxAt(THREE, batch, "jetbridge", "metal", 3, 1, 2.2, lx, lg + 0.5, lz, hdg);
    boxAt(THREE, batch, "jetbridge", "bridge", 4.5, 3.6, 3.5, x + f.x * (len + 1.75), g + 6.5, z + f.z * (len + 1.75), hdg);
  }

  // ------------------------------------------------------------------ ground furniture

  function furniture(THREE, batch, airport, ground, clear) {
    const c = FS.Geo.toWorld(airport.lat, airport.lon);
    const R = longestRunway(airport);
    if (!R) return;
    const M = { x: c.x + R.m.x, z: c.z + R.m.z };
    const f = R.d;
    const r = R.r;
    const w = R.w / 2;
    const P = (side, along) => ({ x: M.x + r.x * side + f.x * along, z: M.z + r.z * side + f.z * along });
    for (const sgn of [-1, 1]) {
      const p = P(sgn * (w + 60), 0);
      const g = ground(p.x, p.z);
      cylAt(THREE, batch, "windsock", "metal", 0.08, 0.1, 6, p.x, g + 3, p.z, 6);
      const sock = (mat, r0, r1, off) => {
        const m = new THREE.Matrix4().makeRotationZ(Math.PI / 2);
        m.premultiply(placed(THREE, p.x + off, g + 5.6, p.z, 0));
        batch.add("windsock", mat, new THREE.CylinderGeometry(r0, r1, 1.2, 8, 1, true), m);
      };
      sock("orange", 0.45, 0.5, 0.6);
      sock("white", 0.38, 0.45, 1.8);
      sock("orange", 0.3, 0.38, 3.0);
    }
    const fuel = P(w + 320, 0);
    if (clear(fuel.x, fuel.z, 80)) {
      const g = ground(fuel.x, fuel.z);
      boxAt(THREE, batch, "fuelFarm", "berm", 120, 1.5, 70, fuel.x, g + 0.75 - 0.4, fuel.z, R.hdg + 90);
      for (const k of [-1, 0, 1]) {
        const tx = fuel.x + r.x * 34 * k;
        const tz = fuel.z + r.z * 34 * k;
        cylAt(THREE, batch, "fuelFarm", "tank", 9, 9, 16, tx, g + 1.1 + 8, tz, 20);
        cylAt(THREE, batch, "fuelFarm", "tank", 6, 9, 1.6, tx, g + 1.1 + 16.8, tz, 20);
      }
    }
    const radar = P(w + 150, 180);
    if (clear(radar.x, radar.z, 12)) {
      const g = ground(radar.x, radar.z);
      cylAt(THREE, batch, "radar", "metal", 0.6, 0.9, 16, radar.x, g + 8, radar.z, 8);
      const dish = new THREE.SphereGeometry(2.5, 12, 6, 0, Math.PI * 2, 0, Math.PI / 2);
      const m = new THREE.Matrix4().makeRotationX(Math.PI / 2);
      m.premultiply(placed(THREE, radar.x, g + 17, radar.z, R.hdg));
      batch.add("radar", "white", dish, m);
    }
    const loc = { x: c.x + R.b.x + f.x * 300, z: c.z + R.b.z + f.z * 300 };
    if (clear(loc.x, loc.z, 16)) {
      for (let k = -3; k <= 3; k++) {
        const x = loc.x + r.x * 4 * k;
        const z = loc.z + r.z * 4 * k;
        boxAt(THREE, batch, "localizer", "red", 1.2, 3, 0.4, x, ground(x, z) + 1.5, z, R.hdg + 90);
      }
    }
    const gs = { x: c.x + R.a.x + f.x * 300 + r.x * (w + 30), z: c.z + R.a.z + f.z * 300 + r.z * (w + 30) };
    if (clear(gs.x, gs.z, 6)) {
      boxAt(THREE, batch, "glideSlope", "white", 3, 2.6, 2.4, gs.x, ground(gs.x, gs.z) + 1.3, gs.z, R.hdg);
      cylAt(THREE, batch, "glideSlope", "metal", 0.15, 0.15, 14, gs.x + f.x * 3, ground(gs.x, gs.z) + 7, gs.z + f.z * 3, 6);
    }
    const fence = P(w + 200, -120);
    if (clear(fence.x, fence.z, 66)) {
      for (let k = -6; k <= 6; k++) {
        const x = fence.x + f.x * 10 * k;
        const z = fence.z + f.z * 10 * k;
        boxAt(THREE, batch, "blastFence", "fence", 9.6, 4, 0.3, x, ground(x, z) + 2 - 0.2, z, R.hdg + 90);
      }
    }
  }

  // Posts about every 42 m and three wires around the runways' box grown by 260 m.
  function perimeterFence(THREE, group, disposables, airport, ground) {
    const defs = FS.Runways && FS.Runways.runwayDefs ? FS.Runways.runwayDefs(airport) : [];
    if (!defs.length) return;
    let minX = Infinity;
    let maxX = -Infinity;
    let minZ = Infinity;
    let maxZ = -Infinity;
    for (const d of defs) {
      for (const p of [d.a, d.b]) {
        minX = Math.min(minX, p.x);
        maxX = Math.max(maxX, p.x);
        minZ = Math.min(minZ, p.z);
        maxZ = Math.max(maxZ, p.z);
      }
    }
    minX -= 260;
    maxX += 260;
    minZ -= 260;
    maxZ += 260;
    if (maxX - minX > 8000 || maxZ - minZ > 8000) return;
    const corners = [{ x: minX, z: minZ }, { x: maxX, z: minZ }, { x: maxX, z: maxZ }, { x: minX, z: maxZ }];
    const posts = [];
    for (let i = 0; i < 4; i++) {
      const a = corners[i];
      const b = corners[(i + 1) % 4];
      const L = Math.hypot(b.x - a.x, b.z - a.z);
      const n = Math.max(1, Math.round(L / 42));
      for (let k = 0; k < n; k++) {
        const x = a.x + ((b.x - a.x) * k) / n;
        const z = a.z + ((b.z - a.z) * k) / n;
        posts.push({ x, y: ground(x, z), z });
      }
    }
    const geo = new THREE.CylinderGeometry(0.12, 0.12, 2.4, 5);
    geo.translate(0, 1.2, 0);
    const inst = new THREE.InstancedMesh(geo, material(THREE, "fence"), posts.length);
    const m4 = new THREE.Matrix4();
    posts.forEach((p, i) => inst.setMatrixAt(i, m4.makeTranslation(p.x, p.y, p.z)));
    geo.boundingSphere = new THREE.Sphere(new THREE.Vector3((minX + maxX) / 2, posts[0].y, (minZ + maxZ) / 2), Math.hypot(maxX - minX, maxZ - minZ) / 2 + 50);
    inst.name = "perimeterFence";
    group.add(inst);
    const wire = [];
    for (const hgt of [0.6, 1.45, 2.3]) {
      for (let i = 0; i < posts.length; i++) {
        const a = posts[i];
        const b = posts[(i + 1) % posts.length];
        wire.push(a.x, a.y + hgt, a.z, b.x, b.y + hgt, b.z);
      }
    }
    const wg = new THREE.BufferGeometry();
    wg.setAttribute("position", new THREE.Float32BufferAttribute(wire, 3));
    const lines = new THREE.LineSegments(wg, material(THREE, "wire"));
    lines.name = "perimeterWire";
    group.add(lines);
    disposables.push(geo, wg);
  }

  // ------------------------------------------------------------------ scene of a layout file

  function buildFromOsm(THREE, env, airport, layout, group) {
    const ground = groundFn(env, airport);
    const rects = runwayRects(airport);
    const large = airport.size === "large";
    const stats = { buildings: 0, aprons: 0, taxiways: 0, jetbridges: 0 };
    const disposables = group.userData._disposables || (group.userData._disposables = []);
    const batch = new Batch(THREE);
    const hull = [];
    // aprons
    (layout.a || []).forEach((a, idx) => {
      try {
        if (!Array.isArray(a)) return;
        const outer = ringOf(airport, a[0]);
        if (outer.length < 3) return;
        const holes = Array.isArray(a[1]) ? a[1].map((h) => ringOf(airport, h)).filter((h) => h.length >= 3) : [];
        const v2 = (p) => new THREE.Vector2(p.x, p.z);
        const tris = THREE.ShapeUtils.triangulateShape(outer.map(v2), holes.map((h) => h.map(v2)));
        if (!tris.length) return;
        const all = outer.concat(...holes);
        const lift = 0.048 + 0.001 * (idx % 4);
        const pos = [];
        const uv = [];
        for (const t of tris) {
          let [i0, i1, i2] = t;
          if (!upFacing(all[i0], all[i1], all[i2])) [i1, i2] = [i2, i1];
          for (const k of [i0, i1, i2]) {
            const p = all[k];
            pos.push(p.x, ground(p.x, p.z) + lift, p.z);
            uv.push(p.x / 40, p.z / 40);
          }
        }
        batch.tris("osm:apron", "apron", pos, uv);
        for (const p of outer) hull.push({ x: p.x, z: p.z });
        stats.aprons++;
      } catch (e) {
        /* an apron that cannot be triangulated is left out */
      }
    });
    // taxiways
    const lights = { edge: [], centre: [], hold: [] };
    const holds = [];
    (layout.t || []).forEach((t, idx) => {
      if (!Array.isArray(t) || !Array.isArray(t[1])) return;
      const halfW = num(t[0], 23) / 2;
      const pts = ringOf(airport, t[1]);
      if (pts.length < 2) return;
      const lift = 0.053 + 0.0012 * (idx % 4);
      const pos = [];
      const uv = [];
      for (const q of taxiRibbon(pts, halfW, rects)) {
        const v = q.p.map((p) => ({ x: p.x, y: ground(p.x, p.z) + lift, z: p.z }));
        const uvq = [[0, q.v0], [1, q.v0], [0, q.v1], [1, q.v1]];
        const order = upFacing(v[0], v[1], v[2]) ? [0, 1, 2, 1, 3, 2] : [0, 2, 1, 1, 2, 3];
        for (const k of order) {
          pos.push(v[k].x, v[k].y, v[k].z);
          uv.push(uvq[k][0], uvq[k][1]);
        }
      }
      if (pos.length) {
        batch.tris("osm:taxiway", "osmTaxiway", pos, uv);
        stats.taxiways++;
      }
      for (const p of pts) hull.push({ x: p.x, z: p.z });
      try {
        const l = taxiLights(pts, halfW, rects);
        for (const k of ["edge", "centre", "hold"]) for (const p of l[k]) lights[k].push(p);
        for (const h of holdShortMarks(pts, halfW, rects, large)) holds.push(h);
      } catch (e) {
        /* lights and hold marks are optional */
      }
    });
    if (hull.length > 8 && env && typeof env.addPavementHull === "function") {
      env.addPavementHull(hull, num(airport.elevFt, 0) * FT, 260);
    }
    // buildings
    const WALL = { 0: ["osm:terminal", "curtain", 12], 1: ["osm:hangar", "cladding", 16], 2: ["osm:building", "building", 12], 3: ["osm:parking", "parking", 12] };
    for (const b of layout.b || []) {
      try {
        if (!Array.isArray(b)) continue;
        const kind = b[0] === 0 || b[0] === 1 || b[0] === 3 ? b[0] : 2;
        const height = Math.max(2, num(b[1], 10));
        const outer = ringOf(airport, b[2]);
        if (outer.length < 3) continue;
        const holes = Array.isArray(b[3]) ? b[3].map((h) => ringOf(airport, h)).filter((h) => h.length >= 3) : [];
        const base = lowest(ground, outer) - 0.4;
        const top = base + height + 0.4;
        const [name, mat, tileW] = WALL[kind];
        const tileH = kind === 0 ? Math.max(8, height / 2) : kind === 1 ? height : 12;
        const pos = [];
        const uv = [];
        // walls wound so their faces point away from the ring's inside
        for (const ring of [outer].concat(holes)) {
          let area = 0;
          for (let i = 0; i < ring.length; i++) {
            const p = ring[i];
            const q = ring[(i + 1) % ring.length];
            area += p.x * q.z - q.x * p.z;
          }
          const isHole = ring !== outer;
          const flip = area > 0 !== isHole;
          let dist = 0;
          for (let i = 0; i < ring.length; i++) {
            const p = ring[i];
            const q = ring[(i + 1) % ring.length];
            const L = Math.hypot(q.x - p.x, q.z - p.z);
            if (L < 0.2) continue;
            const a = { x: p.x, y: base, z: p.z };
            const bq = { x: q.x, y: base, z: q.z };
            const c = { x: p.x, y: top, z: p.z };
            const d = { x: q.x, y: top, z: q.z };
            const u0 = dist / tileW;
            const u1 = (dist + L) / tileW;
            const v1 = (top - base) / tileH;
            if (flip) {
              pos.push(...quadTris(a, bq, c, d));
              uv.push(u0, 0, u1, 0, u0, v1, u1, 0, u1, v1, u0, v1);
            } else {
              pos.push(...quadTris(bq, a, d, c));
              uv.push(u1, 0, u0, 0, u1, v1, u0, 0, u0, v1, u1, v1);
            }
            dist += L;
          }
        }
        batch.tris(name, mat, pos, uv);
        const v2 = (p) => new THREE.Vector2(p.x, p.z);
        const tris = THREE.ShapeUtils.triangulateShape(outer.map(v2), holes.map((h) => h.map(v2)));
        const all = outer.concat(...holes);
        const rp = [];
        const ru = [];
        for (const t of tris) {
          let [i0, i1, i2] = t;
          if (!upFacing(all[i0], all[i1], all[i2])) [i1, i2] = [i2, i1];
          for (const k of [i0, i1, i2]) {
            rp.push(all[k].x, top, all[k].z);
            ru.push(all[k].x / 20, all[k].z / 20);
          }
        }
        batch.tris("osm:roof", "roof", rp, ru);
        stats.buildings++;
      } catch (e) {
        /* a building that cannot be drawn is left out */
      }
    }
    // jet bridges
    for (const j of layout.j || []) {
      const pts = ringOf(airport, j);
      if (pts.length < 2) continue;
      const a = pts[0];
      const e = pts[pts.length - 1];
      const L = Math.hypot(e.x - a.x, e.z - a.z);
      if (L < 6) continue;
      const hdg = bearing(e.x - a.x, e.z - a.z);
      const g = ground((a.x + e.x) / 2, (a.z + e.z) / 2);
      boxAt(THREE, batch, "osm:jetbridge", "bridge", 3, 3.4, L, (a.x + e.x) / 2, g + 5.2, (a.z + e.z) / 2, hdg);
      boxAt(THREE, batch, "osm:jetbridge", "bridge", 3.2, 3.4, 4.2, e.x, g + 5.2, e.z, hdg);
      const lx = a.x + (e.x - a.x) * 0.72;
      const lz = a.z + (e.z - a.z) * 0.72;
      const lg = ground(lx, lz);
      boxAt(THREE, batch, "osm:metal", "metal", 0.5, 3.8, 0.5, lx, lg + 1.9 + 1, lz, hdg);
      boxAt(THREE, batch, "osm:metal", "metal", 2.8, 1, 3.2, lx, lg + 0.5, lz, hdg);
      stats.jetbridges++;
    }
    // towers: given height above 20 m, else 70 m at large airports and 45 m otherwise
    let towerPos = null;
    for (const c of layout.c || []) {
      if (!Array.isArray(c) || c.length < 2) continue;
      const p = osmToWorld(airport, c);
      const h = num(c[2], 0) > 20 ? c[2] : large ? 70 : 45;
      const cab = towerAt(THREE, batch, p.x, p.z, h, ground);
      if (!towerPos) towerPos = cab;
    }
    batch.flush(group, disposables, { flat: (n) => n === "osm:apron" || n === "osm:taxiway", order: { "osm:apron": -2, "osm:taxiway": -1 } });
    try {
      addLights(THREE, group, disposables, "taxiEdgeLights", 0x2f6bff, lights.edge.map((p) => ({ x: p.x, y: ground(p.x, p.z), z: p.z })), 0.34);
      addLights(THREE, group, disposables, "taxiCenterLights", 0x35e06a, lights.centre.map((p) => ({ x: p.x, y: ground(p.x, p.z), z: p.z })), 0.34);
      addLights(THREE, group, disposables, "taxiHoldLights", 0xffb020, lights.hold.map((p) => ({ x: p.x, y: ground(p.x, p.z), z: p.z })), 0.38);
    } catch (e) {
      FS.Log.warn("airport3d " + airport.icao + ": 滑行道灯失败: " + (e && e.message));
    }
    try {
      holdShortMesh(THREE, group, disposables, holds, ground);
    } catch (e) {
      FS.Log.warn("airport3d " + airport.icao + ": 等待线失败: " + (e && e.message));
    }
    return { towerPos, stats };
  }

  // Four bars 0.15 m wide at −0.45, −0.15, 0.15, 0.45 m along the taxiway (positive towards the
  // runway): the two away from the runway solid, the two nearer dashed (0.9 m every 1.8 m).
  function holdShortMesh(THREE, group, disposables, holds, ground) {
    if (!holds.length) return;
    const pos = [];
    for (const h of holds) {
      const ax = -h.dz;
      const az = h.dx;
      for (const off of [-0.45, -0.15, 0.15, 0.45]) {
        const cx = h.x + h.dx * off;
        const cz = h.z + h.dz * off;
        const pieces = [];
        if (off < 0) pieces.push([-h.halfW, h.halfW]);
        else for (let s = -h.halfW; s < h.halfW; s += 1.8) pieces.push([s, Math.min(h.halfW, s + 0.9)]);
        for (const [s0, s1] of pieces) {
          const P = (s, w) => {
            const x = cx + ax * s + h.dx * w;
            const z = cz + az * s + h.dz * w;
            return { x, y: ground(x, z) + 0.07, z };
          };
          const a = P(s0, -0.075);
          const b = P(s1, -0.075);
          const c = P(s0, 0.075);
          const d = P(s1, 0.075);
          pos.push(...(upFacing(a, b, c) ? quadTris(a, b, c, d) : quadTris(a, c, b, d)));
        }
      }
    }
    const g = new THREE.BufferGeometry();
    g.setAttribute("position", new THREE.Float32BufferAttribute(pos, 3));
    g.computeVertexNormals();
    const mesh = new THREE.Mesh(g, material(THREE, "hold"));
    mesh.name = "osm:holdShort";
    group.add(mesh);
    disposables.push(g);
  }

  // ------------------------------------------------------------------ scene of a schematic layout

  function groundFn(env, airport) {
    const elev = num(airport && airport.elevFt, 0) * FT;
    if (env && typeof env.getGroundHeight === "function") {
      return (x, z) => {
        const h = env.getGroundHeight(x, z);
        return Number.isFinite(h) ? h : elev;
      };
    }
    return () => elev;
  }

  // A building rectangle: centre, width axis f (along hdg), half width and half length.
  const boxOf = (x, z, hdg, len, wid) => ({ x, z, f: dirOf(hdg), hw: wid / 2, hl: len / 2 });
  function inBox(b, x, z, margin) {
    const dx = x - b.x;
    const dz = z - b.z;
    return Math.abs(dx * b.f.x + dz * b.f.z) < b.hw + margin && Math.abs(-dx * b.f.z + dz * b.f.x) < b.hl + margin;
  }
  // Corners, edge middles and centre of a box, for runway tests.
  function boxPoints(b) {
    const along = { x: -b.f.z, z: b.f.x };
    const out = [];
    for (const i of [-1, 0, 1]) {
      for (const j of [-1, 0, 1]) out.push({ x: b.x + b.f.x * b.hw * i + along.x * b.hl * j, z: b.z + b.f.z * b.hw * i + along.z * b.hl * j });
    }
    return out;
  }

  // A gate whose bridges run across a terminal's width starts on that terminal's face, so the
  // bridges reach from the building towards the apron.
  function gateBase(g, gx, gz, terms) {
    const e = dirOf(g.hdg + 180);
    let best = null;
    for (const t of terms) {
      if (Math.abs(e.x * t.f.x + e.z * t.f.z) < 0.9) continue;
      const dx = gx - t.x;
      const dz = gz - t.z;
      const d = dx * t.f.x + dz * t.f.z;
      const along = Math.abs(-dx * t.f.z + dz * t.f.x);
      if (along > t.hl || Math.abs(d) > 300) continue;
      if (!best || Math.abs(d) < Math.abs(best.d)) best = { t, d };
    }
    if (!best) return { x: gx, z: gz, hdg: wrap360(g.hdg + 180) };
    const side = best.d >= 0 ? 1 : -1;
    const shift = best.d - side * best.t.hw;
    return { x: gx - best.t.f.x * shift, z: gz - best.t.f.z * shift, hdg: bearing(best.t.f.x * side, best.t.f.z * side) };
  }

  function buildSchematic(THREE, env, airport, layout, group, opts) {
    const o = opts || {};
    const ground = groundFn(env, airport);
    const rects = runwayRects(airport);
    const c = FS.Geo.toWorld(airport.lat, airport.lon);
    const disposables = group.userData._disposables;
    const batch = new Batch(THREE);
    const W = (it) => ({ x: c.x + it.e, z: c.z + it.s });
    const nearRunway = (x, z, margin) => rects.some((r) => {
      const dx = x - r.a.x;
      const dz = z - r.a.z;
      const s = dx * r.d.x + dz * r.d.z;
      return s > -2 - margin && s < r.L + 2 + margin && Math.abs(dx * r.d.z - dz * r.d.x) < r.hw + margin;
    });
    const stats = { buildings: 0, aprons: 0, taxiways: 0, jetbridges: 0 };
    // buildings first: what stands on a runway is left out, and pavement keeps out of buildings
    const footprints = [];
    const boxes = [];
    const terms = [];
    const skip = (what) => FS.Log.info("airport3d " + airport.icao + ": " + what + " 与跑道重叠, 略去");
    for (const t of layout.terminals || []) {
      const p = W(t);
      const box = boxOf(p.x, p.z, t.hdg, t.len, t.wid);
      if (boxPoints(box).some((q) => nearRunway(q.x, q.z, 10))) {
        skip("航站楼 " + (t.name || ""));
        continue;
      }
      footprints.push(terminalBox(THREE, batch, t, p.x, p.z, ground));
      boxes.push(box);
      terms.push(box);
      stats.buildings++;
    }
    for (const h of layout.hangars || []) {
      const p = W(h);
      const box = boxOf(p.x, p.z, h.hdg, h.len, h.wid);
      if (boxPoints(box).some((q) => nearRunway(q.x, q.z, 10))) {
        skip("机库");
        continue;
      }
      footprints.push(hangarBox(THREE, batch, h, p.x, p.z, ground));
      boxes.push(box);
      stats.buildings++;
    }
    let towerPos = null;
    for (const t of layout.towers || []) {
      const p = W(t);
      if (nearRunway(p.x, p.z, 20)) {
        skip("塔台");
        continue;
      }
      const cab = towerAt(THREE, batch, p.x, p.z, num(t.h, 55), ground);
      footprints.push({ x: p.x, z: p.z, rad: 10 });
      boxes.push(boxOf(p.x, p.z, 0, 9, 9));
      if (!towerPos) towerPos = cab;
    }
    const inBuilding = (x, z, margin) => boxes.some((b) => inBox(b, x, z, margin));
    for (const g of layout.gates || []) {
      const p = W(g);
      const across = dirOf(g.hdg + 90);
      for (let k = 0; k < g.n; k++) {
        const s = (k - (g.n - 1) / 2) * g.spacing;
        const base = gateBase(g, p.x + across.x * s, p.z + across.z * s, terms);
        const e = dirOf(base.hdg);
        const pts = [0, 0.5, 1].map((f) => ({ x: base.x + e.x * (g.bridge + 4) * f, z: base.z + e.z * (g.bridge + 4) * f }));
        if (pts.some((q) => nearRunway(q.x, q.z, 8))) continue;
        schematicBridge(THREE, batch, base.x, base.z, base.hdg, g.bridge, ground);
        stats.jetbridges++;
      }
    }
    const lights = { edge: [], centre: [] };
    const apronRects = [];
    (layout.aprons || []).forEach((a, idx) => {
      const p = W(a);
      const rect = { x: p.x, z: p.z, hdg: a.hdg, len: a.len, wid: a.wid };
      apronRects.push(rect);
      if (pavementRect(batch, "apron", "apron", rect, ground, 0.048 + 0.001 * (idx % 4), rects, (q, v) => (v ? q.b / 40 : q.a / 40))) stats.aprons++;
    });
    (layout.taxiways || []).forEach((t, idx) => {
      const p = W(t);
      const u = dirOf(t.hdg);
      const r = dirOf(t.hdg + 90);
      // strips sampled every 60 m along; texture u across, v along every 40 m
      const nu = Math.max(1, Math.ceil(t.len / 60));
      const lift = 0.053 + 0.0012 * (idx % 4);
      const P = (a, b) => {
        const x = p.x + u.x * a + r.x * b;
        const z = p.z + u.z * a + r.z * b;
        return { x, y: ground(x, z) + lift, z };
      };
      let drawn = 0;
      for (let i = 0; i < nu; i++) {
        const a0 = -t.len / 2 + (t.len * i) / nu;
        const a1 = -t.len / 2 + (t.len * (i + 1)) / nu;
        const q = [P(a0, -t.wid / 2), P(a0, t.wid / 2), P(a1, -t.wid / 2), P(a1, t.wid / 2)];
        const mid = P((a0 + a1) / 2, 0);
        if (q.concat([mid]).some((v) => onRunway(rects, v.x, v.z)) || inBuilding(mid.x, mid.z, 2)) continue;
        const uvq = [[0, a0 / 40], [1, a0 / 40], [0, a1 / 40], [1, a1 / 40]];
        const order = upFacing(q[0], q[1], q[2]) ? [0, 1, 2, 1, 3, 2] : [0, 2, 1, 1, 2, 3];
        batch.tris("taxiway", "taxiway", order.flatMap((k) => [q[k].x, q[k].y, q[k].z]), order.flatMap((k) => uvq[k]));
        drawn++;
      }
      if (drawn) stats.taxiways++;
      const line = [P(-t.len / 2, 0), P(t.len / 2, 0)];
      try {
        const l = taxiLights(line, t.wid / 2, rects);
        for (const k of ["edge", "centre"]) for (const q of l[k]) if (!inBuilding(q.x, q.z, 2)) lights[k].push(q);
      } catch (e) {
        /* lights are optional */
      }
    });
    if (o.masts) {
      for (const a of apronRects.slice(0, 3)) {
        const u = dirOf(a.hdg);
        const r = dirOf(a.hdg + 90);
        for (const i of [-0.4, 0.4]) {
          for (const j of [-0.42, 0.42]) {
            const x = a.x + u.x * a.len * i + r.x * a.wid * j;
            const z = a.z + u.z * a.len * i + r.z * a.wid * j;
            if (nearRunway(x, z, 15) || inBuilding(x, z, 2)) continue;
            const g = ground(x, z);
            cylAt(THREE, batch, "floodMast", "metal", 0.25, 0.4, 22, x, g + 11, z, 8);
            boxAt(THREE, batch, "floodMast", "white", 3, 0.8, 1, x, g + 22.4, z, a.hdg);
          }
        }
      }
    }
    batch.flush(group, disposables, { flat: (n) => n === "apron" || n === "taxiway", order: { apron: -2, taxiway: -1 } });
    try {
      addLights(THREE, group, disposables, "taxiEdgeLights", 0x2f6bff, lights.edge.map((q) => ({ x: q.x, y: ground(q.x, q.z), z: q.z })), 0.34);
      addLights(THREE, group, disposables, "taxiCenterLights", 0x35e06a, lights.centre.map((q) => ({ x: q.x, y: ground(q.x, q.z), z: q.z })), 0.34);
    } catch (e) {
      FS.Log.warn("airport3d " + airport.icao + ": 滑行道灯失败: " + (e && e.message));
    }
    return { towerPos, footprints, stats };
  }

  // ------------------------------------------------------------------ whole scenes

  function disposeGroup(group) {
    const list = group.userData._disposables || [];
    for (const d of list) if (d && d.dispose) d.dispose();
    list.length = 0;
  }

  function buildAirport(THREE, env, airport, opts) {
    const o = opts || {};
    const icao = norm(airport && airport.icao);
    const group = new THREE.Group();
    group.name = "airport3d:" + icao;
    group.userData.airport = airport;
    group.userData._disposables = [];
    group.userData.dispose = () => disposeGroup(group);
    const ground = groundFn(env, airport);
    const osm = o.osm !== false && hasOsmLayout(icao) ? FS.AIRPORT_OSM[icao] : null;
    const large = airport.size === "large";
    const footprints = [];
    if (osm) {
      const res = buildFromOsm(THREE, env, airport, osm, group);
      let towerPos = res.towerPos;
      if (!towerPos) {
        const t = (layoutFor(airport).towers || [])[0];
        const c = FS.Geo.toWorld(airport.lat, airport.lon);
        if (t) {
          const batch = new Batch(THREE);
          towerPos = towerAt(THREE, batch, c.x + t.e, c.z + t.s, num(t.h, 55), ground);
          batch.flush(group, group.userData._disposables);
        }
      }
      Object.assign(group.userData, { detailed: true, source: "osm", osmStats: res.stats, towerPos });
    } else {
      const hand = hasOwn(LAYOUTS, icao);
      const layout = layoutFor(airport);
      const res = buildSchematic(THREE, env, airport, layout, group, { masts: hand || large });
      for (const f of res.footprints) footprints.push(f);
      Object.assign(group.userData, { detailed: hand, source: hand ? "layout" : "generic", osmStats: res.stats, towerPos: res.towerPos });
    }
    try {
      const rects = runwayRects(airport);
      const clear = (x, z, rad) =>
        !rects.some((r) => distToSegment(x, z, r.a, r.b).d < r.hw + rad + 20) && !footprints.some((f) => Math.hypot(f.x - x, f.z - z) < f.rad + rad);
      const batch = new Batch(THREE);
      furniture(THREE, batch, airport, ground, clear);
      batch.flush(group, group.userData._disposables);
      perimeterFence(THREE, group, group.userData._disposables, airport, ground);
    } catch (e) {
      FS.Log.warn("airport3d " + icao + ": 场站设施失败: " + (e && e.message));
    }
    return group;
  }

  function nearbyBuild(THREE, env, radiusKm, mustInclude, opts) {
    const groups = [];
    const towerByIcao = {};
    const list = FS.Runways && FS.Runways.nearbyAirports ? FS.Runways.nearbyAirports(num(radiusKm, 0) || 250, mustInclude || []) : [];
    for (const airport of list || []) {
      if (!airport) continue;
      try {
        const g = buildAirport(THREE, env, airport, opts);
        groups.push(g);
        if (g.userData.towerPos) towerByIcao[airport.icao] = g.userData.towerPos;
      } catch (e) {
        FS.Log.warn("airport3d " + airport.icao + ": " + (e && e.message ? e.message : String(e)));
      }
    }
    return { groups, towerByIcao };
  }

  FS.Airport3D = {
    layouts: LAYOUTS,
    loadOsm,
    decodeLayout,
    nearbyBuild,
    buildAirport,
    buildFromOsm,
    parkingStands,
    hasOsmLayout,
    hasDetailedLayout,
    osmCount,
    layoutFor,
    genericLayout,
    runwayRects,
    onRunway,
    taxiRibbon,
    taxiLights,
    holdShortMarks,
    osmToWorld,
    standsFromOsm,
    standsFromLayout,
  };
  FS.Log.info("airport3d 已加载 — 机场场景 (停机坪/滑行道/航站楼/塔台/停机位)");
})(window.FS);
