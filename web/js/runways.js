/* runways.js — FS.Runways: physical runways from an airport's runway-end records, in the world frame
   around the current geodetic reference, and their drawing: an asphalt ribbon that follows the
   flattened ground, painted ends (threshold bars and stripes, designators, touchdown-zone and
   aiming-point marks), and light fixtures. Also levels the terrain under each runway.

   API:
     runwayDefs(airport) -> [{r, other, a, b, L, w, d, elev, elevA, elevB}]
       (elevA/elevB: each threshold's own elevation, m; elev: their mean)
     addFlatten(env, airport): one sloped flatten segment per runway (a to b, 300 m level beyond each end)
     buildAirport(THREE, env, airport) -> THREE.Group "runways:<ICAO>" with userData.airport, userData.dispose()
     nearbyAirports(radiusKm, mustInclude) -> airport records
     showMenuAirport(sim, icao): builds the menu's airport (flatten, runways, lights) once, registering the
       group in sim.runwayGroups so a flight's tear-down removes it with the others
     endMarks(widthM, ident), bodyMarks(widthM), splitDesignator(ident), lightLayout(def) (pure layouts)
     END_LEN */
(function (FS) {
  "use strict";
  const FT = FS.CONST.FT;
  const END_LEN = 900;
  const COLORS = { white: 0xf6f6ea, amber: 0xffc24a, red: 0xff4030, green: 0x38e06a, reil: 0xffffff, papiPost: 0x3a3f45 };
  const num = (v, d) => (typeof v === "number" && Number.isFinite(v) ? v : d);

  // ------------------------------------------------------------------ definitions

  function normIdent(v) {
    const c = String(v === null || v === undefined ? "" : v).trim().toUpperCase();
    return /^\d[LRC]?$/.test(c) ? "0" + c : c;
  }

  function runwayDefs(airport) {
    if (!airport || !Array.isArray(airport.runways)) return [];
    const Geo = FS.Geo;
    const used = new Set();
    const defs = [];
    const apElev = num(airport.elevFt, 0);
    for (const r of airport.runways) {
      if (!r || used.has(r)) continue;
      used.add(r);
      const pairId = normIdent(r.paired);
      const other = pairId ? airport.runways.find((o) => o !== r && !used.has(o) && normIdent(o.ident) === pairId) || null : null;
      if (other) used.add(other);
      if (!Number.isFinite(r.lat) || !Number.isFinite(r.lon)) continue;
      const a = Geo.toWorld(r.lat, r.lon);
      let b;
      if (other && Number.isFinite(other.lat) && Number.isFinite(other.lon)) {
        b = Geo.toWorld(other.lat, other.lon);
      } else {
        const far = Geo.greatCircleOffset(r.lat, r.lon, num(r.hdgTrue, 0), num(r.lengthFt, 0) * FT);
        b = Geo.toWorld(far.lat, far.lon);
      }
      const dx = b.x - a.x;
      const dz = b.z - a.z;
      const L = Math.sqrt(dx * dx + dz * dz);
      if (!(L > 100)) continue;
      const elevA = num(r.elevFt, apElev) * FT;
      const elevB = other ? num(other.elevFt, apElev) * FT : elevA;
      defs.push({
        r,
        other,
        a,
        b,
        L,
        w: Math.max(18, num(r.widthFt, 148) * FT),
        d: { x: dx / L, z: dz / L },
        elevA,
        elevB,
        elev: (elevA + elevB) / 2,
      });
    }
    return defs;
  }

  function addFlatten(env, airport) {
    if (!env || !env.addRunwayFlatten) return 0;
    let n = 0;
    for (const def of runwayDefs(airport)) {
      env.addRunwayFlatten(def.a.x, def.a.z, def.b.x, def.b.z, def.w / 2 + 160, def.elevA, 1400, def.elevB, 300);
      n++;
    }
    return n;
  }

  function nearbyAirports(radiusKm, mustInclude) {
    const out = [];
    const seen = new Set();
    for (const ap of Array.isArray(mustInclude) ? mustInclude : []) {
      if (ap && !seen.has(ap.icao)) {
        seen.add(ap.icao);
        out.push(ap);
      }
    }
    const r = num(radiusKm, 0) * 1000;
    const list = FS.Airports && FS.Airports.list ? FS.Airports.list : [];
    for (const ap of list) {
      if (seen.has(ap.icao)) continue;
      const p = FS.Geo.toWorld(ap.lat, ap.lon);
      if (p.x * p.x + p.z * p.z <= r * r) {
        seen.add(ap.icao);
        out.push(ap);
      }
    }
    return out;
  }

  // ------------------------------------------------------------------ painted marks (pure layouts)

  // "4L" -> {number: "04", letter: "L"}; an ident of another form is the number as it stands.
  function splitDesignator(ident) {
    const s = String(ident === null || ident === undefined ? "" : ident).trim().toUpperCase();
    const m = /^(\d{1,2})([LRC]?)$/.exec(s);
    if (!m) return { number: s, letter: "" };
    return { number: m[1].padStart(2, "0"), letter: m[2] };
  }

  const thresholdStripeCount = (w) => (w >= 58 ? 16 : w >= 44 ? 12 : 8);

  // Rectangles {x, y, w, h} in metres (x across from the left edge, y along from the threshold)
  // and the designator texts {text, x, y} of an end texture.
  function endMarks(widthM, ident) {
    const w = widthM;
    const cx = w / 2;
    const rects = [];
    rects.push({ x: 1, y: 0, w: 0.9, h: END_LEN }, { x: w - 1.9, y: 0, w: 0.9, h: END_LEN });
    rects.push({ x: 1, y: 0.5, w: w - 2, h: 1.8 });
    const n = thresholdStripeCount(w);
    const half = n / 2;
    const spacing = (cx - 1.8 - 3) / half;
    for (let i = 0; i < half; i++) {
      const xl = 3 + i * spacing;
      rects.push({ x: xl, y: 6, w: 1.8, h: 30, stripe: true });
      rects.push({ x: w - xl - 1.8, y: 6, w: 1.8, h: 30, stripe: true });
    }
    for (let y = 80; y < END_LEN; y += 60) rects.push({ x: cx - 0.45, y, w: 0.9, h: Math.min(36, END_LEN - y) });
    const tdz = [
      [150, 3],
      [300, 3],
      [550, 2],
      [700, 2],
      [850, 1],
    ];
    for (const [y, pairs] of tdz) {
      for (let k = 0; k < pairs; k++) {
        const off = 7.2 + k * (1.8 + 3);
        rects.push({ x: cx + off, y, w: 1.8, h: Math.min(22.5, END_LEN - y) });
        rects.push({ x: cx - off - 1.8, y, w: 1.8, h: Math.min(22.5, END_LEN - y) });
      }
    }
    rects.push({ x: cx + 9, y: 400, w: 7.5, h: 60 }, { x: cx - 16.5, y: 400, w: 7.5, h: 60 });
    const dsg = splitDesignator(ident);
    const texts = [];
    if (dsg.number) texts.push({ text: dsg.number, x: cx, y: 51 });
    if (dsg.letter) texts.push({ text: dsg.letter, x: cx, y: 66 });
    return { rects, texts, stripes: n };
  }

  function bodyMarks(widthM) {
    const w = widthM;
    const cx = w / 2;
    return {
      rects: [
        { x: 1, y: 0, w: 0.9, h: 60 },
        { x: w - 1.9, y: 0, w: 0.9, h: 60 },
        { x: cx - 0.45, y: 0, w: 0.9, h: 36, minPx: true },
      ],
      wear: [
        { x: cx - 6, y: 0, w: 4, h: 60 },
        { x: cx + 2, y: 0, w: 4, h: 60 },
      ],
    };
  }

  // ------------------------------------------------------------------ lights (pure layout)

  // Fixtures of one runway in world metres: [{x, z, lift, color}] with color a key of COLORS, plus
  // PAPI housing positions.
  function lightLayout(def) {
    const out = [];
    const papi = [];
    const { a, b, d, L, w } = def;
    const rx = -d.z;
    const rz = d.x;
    const at = (from, dir, s, side) => ({ x: from.x + dir * d.x * s + rx * side * dir, z: from.z + dir * d.z * s + rz * side * dir });
    const put = (p, lift, color) => out.push({ x: p.x, z: p.z, lift, color });
    for (let s = 30; s <= L - 15; s += 60) {
      const c = s >= L - 600 ? "amber" : "white";
      put(at(a, 1, s, w / 2 + 1), 0.1, c);
      put(at(a, 1, s, -(w / 2 + 1)), 0.1, c);
    }
    for (let s = 30; s <= L - 15; s += 30) {
      const red = s >= L - 900 && Math.floor(s / 30) % 2 === 0;
      put(at(a, 1, s, 0), 0.1, red ? "red" : "white");
    }
    const nTh = Math.max(4, Math.round(w / 6));
    for (let i = 0; i <= nTh; i++) {
      const side = -0.46 * w + (0.92 * w * i) / nTh;
      put(at(a, 1, 0, side), 0.12, "green");
      put(at(b, 1, 0, side), 0.12, "red");
    }
    for (const s of [280, 289, 298, 307]) {
      const p = at(a, 1, s, -(w / 2 + 16));
      papi.push({ x: p.x, z: p.z, lift: 0.55 });
    }
    for (let back = 30; back <= 780; back += 30) {
      const offs = back % 90 === 0 ? [1.4, 4.2, 7, -1.4, -4.2, -7] : [1.4, -1.4];
      for (const o of offs) put(at(a, 1, -back, o), 0.1, "white");
    }
    put(at(a, 1, 0, w / 2 + 3), 0.35, "reil");
    put(at(a, 1, 0, -(w / 2 + 3)), 0.35, "reil");
    return { lights: out, papi };
  }

  // ------------------------------------------------------------------ textures

  const texCache = new Map();

  function asphaltCanvas(W, H, seed) {
    const cv = document.createElement("canvas");
    cv.width = W;
    cv.height = H;
    const ctx = cv.getContext ? cv.getContext("2d") : null;
    if (!ctx) return null;
    ctx.fillStyle = "#3b3e42";
    ctx.fillRect(0, 0, W, H);
    try {
      const img = ctx.getImageData(0, 0, W, H);
      const px = img.data;
      let r = seed;
      for (let i = 0; i < px.length; i += 4) {
        r = (r * 16807) % 2147483647;
        const n = ((r / 2147483647 - 0.5) * 18) | 0;
        px[i] = Math.max(0, Math.min(255, px[i] + n));
        px[i + 1] = Math.max(0, Math.min(255, px[i + 1] + n));
        px[i + 2] = Math.max(0, Math.min(255, px[i + 2] + n));
      }
      ctx.putImageData(img, 0, 0);
    } catch (e) {
      /* canvas not readable: plain base colour */
    }
    return { cv, ctx };
  }

  function finishTexture(THREE, cv, repeatV) {
    const tex = new THREE.CanvasTexture(cv);
    tex.wrapS = THREE.ClampToEdgeWrapping;
    tex.wrapT = repeatV ? THREE.RepeatWrapping : THREE.ClampToEdgeWrapping;
    tex.flipY = false;
    tex.anisotropy = 8;
    tex.encoding = THREE.sRGBEncoding;
    tex.needsUpdate = true;
    return tex;
  }

  function bodyTexture(THREE, w) {
    const key = "body" + Math.round(w);
    if (texCache.has(key)) return texCache.get(key);
    if (typeof document === "undefined") return null;
    const canvas = asphaltCanvas(256, 256, 7);
    if (!canvas) return null;
    const { cv, ctx } = canvas;
    const sx = 256 / w;
    const sy = 256 / 60;
    const m = bodyMarks(w);
    ctx.fillStyle = "rgba(20,20,20,0.10)";
    for (const r of m.wear) ctx.fillRect(r.x * sx, r.y * sy, r.w * sx, r.h * sy);
    ctx.fillStyle = "#e8e8e2";
    for (const r of m.rects) {
      const pw = r.minPx ? Math.max(1, r.w * sx) : r.w * sx;
      const px = r.minPx ? (w / 2) * sx - pw / 2 : r.x * sx;
      ctx.fillRect(px, r.y * sy, pw, r.h * sy);
    }
    const tex = finishTexture(THREE, cv, true);
    texCache.set(key, tex);
    return tex;
  }

  function endTexture(THREE, w, ident) {
    const key = "end" + Math.round(w) + ident;
    if (texCache.has(key)) return texCache.get(key);
    if (typeof document === "undefined") return null;
    const canvas = asphaltCanvas(256, 2048, 11 + String(ident).length);
    if (!canvas) return null;
    const { cv, ctx } = canvas;
    const sx = 256 / w;
    const sy = 2048 / END_LEN;
    const m = endMarks(w, ident);
    ctx.fillStyle = "#ebebe6";
    for (const r of m.rects) ctx.fillRect(r.x * sx, r.y * sy, r.w * sx, r.h * sy);
    for (const t of m.texts) {
      ctx.save();
      ctx.translate(t.x * sx, t.y * sy);
      // 9 m letters, squeezed across to 0.8, mirrored along so they read from the approach.
      ctx.scale(0.8 * sx, -sy);
      ctx.font = "bold 9px Arial, Helvetica, sans-serif";
      ctx.textAlign = "center";
      ctx.textBaseline = "middle";
      ctx.fillText(t.text, 0, 0);
      ctx.restore();
    }
    const tex = finishTexture(THREE, cv, false);
    texCache.set(key, tex);
    return tex;
  }

  // ------------------------------------------------------------------ geometry

  // Ribbon along dir from start between s0 and s1 with v from v0 to v1; heights from ground().
  function ribbonGeometry(THREE, start, dir, w, s0, s1, v0, v1, ground) {
    const n = Math.max(1, Math.ceil((s1 - s0) / 80));
    const lx = dir.z;
    const lz = -dir.x;
    const pos = new Float32Array((n + 1) * 6);
    const uv = new Float32Array((n + 1) * 4);
    for (let i = 0; i <= n; i++) {
      const s = s0 + ((s1 - s0) * i) / n;
      const cx = start.x + dir.x * s;
      const cz = start.z + dir.z * s;
      const v = v0 + ((v1 - v0) * i) / n;
      const lxp = cx + (lx * w) / 2;
      const lzp = cz + (lz * w) / 2;
      const rxp = cx - (lx * w) / 2;
      const rzp = cz - (lz * w) / 2;
      pos.set([lxp, ground(lxp, lzp) + 0.06, lzp, rxp, ground(rxp, rzp) + 0.06, rzp], i * 6);
      uv.set([0, v, 1, v], i * 4);
    }
    const idx = [];
    // left(i)=2i, right(i)=2i+1; choose winding so the face normal points up
    const ex = dir.x;
    const ez = dir.z;
    const up = -lz * ex + lx * ez > 0; // y of (left -> right) x along
    for (let i = 0; i < n; i++) {
      const l0 = 2 * i;
      const r0 = l0 + 1;
      const l1 = l0 + 2;
      const r1 = l0 + 3;
      if (up) idx.push(l0, r0, l1, r0, r1, l1);
      else idx.push(l0, l1, r0, r0, l1, r1);
    }
    const g = new THREE.BufferGeometry();
    g.setAttribute("position", new THREE.BufferAttribute(pos, 3));
    g.setAttribute("uv", new THREE.BufferAttribute(uv, 2));
    g.setIndex(idx);
    g.computeVertexNormals();
    return g;
  }

  // With a logarithmic depth buffer the fragment writes its own depth and polygon offset has no
  // effect, so the paint also pulls its depth forward in log space (about 0.04 % of the distance).
  const LOG_DEPTH_BIAS =
    "#include <logdepthbuf_fragment>\n#if defined( USE_LOGDEPTHBUF ) && defined( USE_LOGDEPTHBUF_EXT )\n\tgl_FragDepthEXT -= 0.00003;\n#endif";

  function surfaceMaterial(THREE, map) {
    const m = new THREE.MeshStandardMaterial({
      map: map || null,
      color: map ? 0xffffff : 0x3b3e42,
      roughness: 0.92,
      metalness: 0,
      polygonOffset: true,
      polygonOffsetFactor: -2,
      polygonOffsetUnits: -4,
    });
    m.onBeforeCompile = (shader) => {
      shader.fragmentShader = shader.fragmentShader.replace("#include <logdepthbuf_fragment>", LOG_DEPTH_BIAS);
    };
    m.customProgramCacheKey = () => "fs-runway-paint";
    return m;
  }

  function buildAirport(THREE, env, airport) {
    const group = new THREE.Group();
    const icao = airport && airport.icao ? String(airport.icao) : "";
    group.name = "runways:" + icao;
    group.userData.airport = airport || null;
    const disposables = [];
    const defs = runwayDefs(airport);
    const groundFor = (def) => (env && env.getGroundHeight ? (x, z) => env.getGroundHeight(x, z) : () => def.elev);
    const lights = { white: [], amber: [], red: [], green: [], reil: [] };
    const papiPosts = [];
    for (const def of defs) {
      const ground = groundFor(def);
      const E = Math.min(END_LEN, def.L / 4);
      const bodyMap = bodyTexture(THREE, def.w);
      const bodyMat = surfaceMaterial(THREE, bodyMap ? bodyMap.clone() : null);
      if (bodyMat.map) {
        bodyMat.map.needsUpdate = true;
        disposables.push(bodyMat.map);
      }
      const bodyGeo = ribbonGeometry(THREE, def.a, def.d, def.w, E, def.L - E, 0, (def.L - 2 * E) / 60, ground);
      const body = new THREE.Mesh(bodyGeo, bodyMat);
      body.name = "rwyBody";
      body.receiveShadow = true;
      group.add(body);
      disposables.push(bodyGeo, bodyMat);
      const ends = [
        [def.r.ident, def.a, def.d],
        [def.other ? def.other.ident : "", def.b, { x: -def.d.x, z: -def.d.z }],
      ];
      for (const [ident, start, dir] of ends) {
        const map = endTexture(THREE, def.w, ident);
        const mat = surfaceMaterial(THREE, map);
        const geo = ribbonGeometry(THREE, start, dir, def.w, 0, E, 0, E / END_LEN, ground);
        const mesh = new THREE.Mesh(geo, mat);
        mesh.name = "rwyEnd:" + ident;
        mesh.receiveShadow = true;
        group.add(mesh);
        disposables.push(geo, mat);
      }
      try {
        const lay = lightLayout(def);
        for (const l of lay.lights) lights[l.color].push([l.x, ground(l.x, l.z) + l.lift, l.z]);
        for (const p of lay.papi) papiPosts.push([p.x, ground(p.x, p.z), p.z]);
      } catch (e) {
        /* lights are optional */
      }
    }
    try {
      const sphere = new THREE.SphereGeometry(0.42, 6, 4);
      disposables.push(sphere);
      const m4 = new THREE.Matrix4();
      for (const key of Object.keys(lights)) {
        const list = lights[key];
        if (!list.length) continue;
        const mat = new THREE.MeshBasicMaterial({ color: COLORS[key], toneMapped: false });
        const inst = new THREE.InstancedMesh(sphere, mat, list.length);
        list.forEach((p, i) => inst.setMatrixAt(i, m4.makeTranslation(p[0], p[1], p[2])));
        inst.instanceMatrix.needsUpdate = true;
        inst.name = "rwyLights";
        inst.userData.color = key;
        group.add(inst);
        disposables.push(mat);
      }
      if (papiPosts.length) {
        // PAPI housings only: the lamps' colours come from the live light set of the environment.
        const post = new THREE.BoxGeometry(0.4, 1.1, 0.4);
        const box = new THREE.BoxGeometry(0.9, 0.5, 0.7);
        const mat = new THREE.MeshStandardMaterial({ color: COLORS.papiPost, metalness: 0.3, roughness: 0.7 });
        const posts = new THREE.InstancedMesh(post, mat, papiPosts.length);
        const heads = new THREE.InstancedMesh(box, mat, papiPosts.length);
        papiPosts.forEach((p, i) => {
          posts.setMatrixAt(i, m4.makeTranslation(p[0], p[1] + 0.55, p[2]));
          heads.setMatrixAt(i, m4.makeTranslation(p[0], p[1] + 1.1 + 0.25, p[2]));
        });
        posts.name = "papiPosts";
        heads.name = "papiHousings";
        group.add(posts, heads);
        disposables.push(post, box, mat);
      }
    } catch (e) {
      /* lights are optional */
    }
    group.userData.defs = defs;
    group.userData.dispose = () => {
      for (const d of disposables) if (d && d.dispose) d.dispose();
      disposables.length = 0;
    };
    return group;
  }

  // ------------------------------------------------------------------ menu airport

  // The menu airport's runway group per simulator; flight start's tear-down releases it with
  // the other runway groups, after which it is built again on the next menu frame.
  const menuGroups = new WeakMap();

  function showMenuAirport(sim, icao) {
    if (!sim || sim.running || !sim.env || !sim.scene || !FS.Airports) return null;
    const groups = Array.isArray(sim.runwayGroups) ? sim.runwayGroups : (sim.runwayGroups = []);
    const cur = menuGroups.get(sim);
    if (cur && groups.indexOf(cur) >= 0 && cur.parent) return cur;
    const ap = FS.Airports.byIcao(icao || "ZSPD");
    if (!ap) return null;
    const env = sim.env;
    const c = FS.Geo.toWorld(ap.lat, ap.lon);
    const elevM = num(ap.elevFt, 0) * FT;
    try {
      env.addFlattenZone(c.x, c.z, 4200, elevM, 2200);
      addFlatten(env, ap);
      const group = buildAirport(sim.THREE || window.THREE, env, ap);
      sim.scene.add(group);
      groups.push(group);
      menuGroups.set(sim, group);
      if (env.addAirportLights) env.addAirportLights(ap.icao, ap.lat, ap.lon, ap.elevFt, ap.runways);
      return group;
    } catch (e) {
      FS.Log.warn("跑道道面生成失败: " + (e && e.message));
      menuGroups.delete(sim);
      return null;
    }
  }

  FS.Runways = {
    END_LEN,
    COLORS,
    runwayDefs,
    addFlatten,
    buildAirport,
    nearbyAirports,
    showMenuAirport,
    splitDesignator,
    thresholdStripeCount,
    endMarks,
    bodyMarks,
    lightLayout,
    ribbonGeometry,
  };
  FS.Log.info("runways 已加载 — 跑道道面/标线/灯光");
})(window.FS);
