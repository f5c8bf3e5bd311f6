/* cockpit3d.js — the procedural 3D flight deck (FS.Cockpit3D): shell, main panel and screens showing the
   display set's canvases, glareshield FCU and EFIS pictures with hot spots, pedestal with MCDUs and levers,
   overhead and pedestal switch panels built from the layout tables and bound to the aircraft systems,
   sticks or yokes, seats, day and night lighting, animation, picking and mouse interaction. */
(function (root) {
  "use strict";
  const FS = (root.FS = root.FS || {});
  const hasOwn = FS.Utils.hasOwn;
  const clamp = (v, a, b) => (v < a ? a : v > b ? b : v);
  const num = (v, d) => (typeof v === "number" && Number.isFinite(v) ? v : d === undefined ? 0 : d);

  // ---------------------------------------------------------------- tables
  const TYPE_LAYOUT = Object.freeze({
    A320neo: { maker: "airbus", du: 0.165, k: 1, fam: "a320" },
    A320ceo: { maker: "airbus", du: 0.165, k: 1, fam: "a320" },
    A321neo: { maker: "airbus", du: 0.165, k: 1, fam: "a320" },
    "A330-300": { maker: "airbus", du: 0.17, k: 1.06, fam: "a330" },
    "A350-900": { maker: "airbus", du: 0.21, k: 1.08, fam: "a350" },
    "A350-1000": { maker: "airbus", du: 0.21, k: 1.08, fam: "a350" },
    C919: { maker: "airbus", du: 0.2, k: 1, fam: "c919" },
    "B737-800": { maker: "boeing", du: 0.17, k: 1, fam: "b737" },
    "B737-MAX8": { maker: "boeing", du: 0.205, k: 1, fam: "b737max" },
    "B777-300ER": { maker: "boeing", du: 0.19, k: 1.08, fam: "b777" },
    "B787-9": { maker: "boeing", du: 0.22, k: 1.08, fam: "b787" },
    E190: { maker: "boeing", du: 0.18, k: 0.96, fam: "e190" },
  });

  const FAMILY_STYLE = Object.freeze({
    a320: { aspect: 1, hud: false, lowerCenter: true, pal: { panel: "#50606F", console: "#4B5A69", glare: "#25282C", lining: "#B7BBBE", frame: "#3A424B" } },
    a330: { aspect: 1, hud: false, lowerCenter: true, pal: { panel: "#56677A", console: "#526172" } },
    a350: { aspect: 1.32, hud: false, lowerCenter: true, pal: { panel: "#3D444D", glare: "#1D2024", console: "#3A4148", lining: "#9AA1A8", seat: "#23272D" } },
    c919: { aspect: 1.25, hud: false, lowerCenter: true, pal: { panel: "#4A5560", console: "#46515C", seat: "#2C333B" } },
    b737: { aspect: 1, hud: false, lowerCenter: true, pal: { panel: "#6D7A86", console: "#66737F", lining: "#B4B0A6", seat: "#46382F" } },
    b737max: { aspect: 1.3, hud: false, lowerCenter: false, pal: { panel: "#5F6B76", console: "#5B6772" } },
    b777: { aspect: 1, hud: false, lowerCenter: true, pal: {} },
    b787: { aspect: 1.35, hud: true, lowerCenter: false, pal: { panel: "#34383D", glare: "#1B1C1E", console: "#33373C", lining: "#8F8A80", seat: "#2A2523" } },
    e190: { aspect: 1, hud: false, lowerCenter: false, pal: { panel: "#4C5864", console: "#48545F", seat: "#2F3640" } },
  });

  const MAKER_PAL = Object.freeze({
    airbus: { panel: "#5B6979", lining: "#AEB4BB", glare: "#2B2F34", frame: "#3C4249", floor: "#34373C", console: "#56636F", seat: "#303845", door: "#8E949B", stick: "#1C1D20", lever: "#2A2C30", knob: "#D8D8D2" },
    boeing: { panel: "#50555B", lining: "#A39D90", glare: "#232528", frame: "#383A3D", floor: "#303235", console: "#4B4F54", seat: "#3B302B", door: "#868A8E", stick: "#26272A", lever: "#2B2D30", knob: "#E4E2DC" },
  });

  const LAMP_OFF = { mw: "#3A0806", mc: "#3A2A04", gear: "#0C2610" };
  const SD_ORDER = ["ENG", "BLEED", "PRESS", "ELEC", "HYD", "FUEL", "APU", "COND", "DOOR", "WHEEL", "F/CTL", "STS"];

  /** Layout record of a type: maker, display size, scale, family and the family's style. */
  function layoutFor(typeKey) {
    const key = String(typeKey == null ? "" : typeKey);
    let base = hasOwn(TYPE_LAYOUT, key) ? TYPE_LAYOUT[key] : null;
    if (!base) {
      const db = FS.AIRCRAFT_DB;
      const ac = db && hasOwn(db, key) ? db[key] : null;
      const man = String((ac && ac.manufacturer) || "");
      const boeing = /Boeing|Embraer/i.test(man);
      const wide = !!ac && (ac.category === "widebody" || ac.widebody === true || ac.class === "widebody");
      base = { maker: boeing ? "boeing" : "airbus", du: 0.18, k: wide ? 1.06 : 1, fam: boeing ? "b737" : "a320" };
    }
    const style = FAMILY_STYLE[base.fam];
    const pal = Object.assign({}, MAKER_PAL[base.maker], style.pal);
    return { maker: base.maker, du: base.du, k: base.k, typeKey: key, fam: base.fam, aspect: style.aspect, hud: style.hud, lowerCenter: style.lowerCenter, pal };
  }

  /**
   * Main-panel positions (panel-local metres, centre x/y and size w/h) of the screens, standby and
   * gear lever. The ND's inner edge stays outboard of the standby instrument and the gear lever.
   */
  function screenLayout(L) {
    const k = L.k;
    const du = L.du;
    const dw = du * L.aspect;
    const cw = Math.max(0.22 * k, du / 2 + 0.035);
    const hS = du + 0.07;
    const hC = 2 * du + 0.075;
    const ex = -0.53 * k;
    const dy = -(0.014 + du / 2);
    const standby = { x: -cw - 0.055, y: -hS + 0.06, w: 0.075, h: 0.075 };
    const gear = { x: cw + 0.06, y: -hS + 0.075, w: 0.05, h: 0.07 }; // lever and its lights
    const cxW = L.aspect > 1 ? Math.max(cw, dw / 2 + 0.03) : cw;
    const clear = Math.max(cxW + 0.02, cw + 0.105); // beyond the standby bezel and the gear lights
    let pfdX = ex - dw / 2 - 0.014;
    let ndX = pfdX + dw + 0.028;
    if (ndX + dw / 2 > -clear) {
      ndX = -clear - dw / 2;
      pfdX = ndX - dw - 0.028;
    }
    const out = { dw, cw, hS, hC, dy, ex, standby, gear };
    out.pfdL = { x: pfdX, y: dy, w: dw, h: du };
    out.ndL = { x: ndX, y: dy, w: dw, h: du };
    out.ndR = { x: -ndX, y: dy, w: dw, h: du };
    out.pfdR = { x: -pfdX, y: dy, w: dw, h: du };
    if (L.fam === "b787") out.upper = { x: 0, y: dy - du - 0.03, w: 1.05 * du, h: du };
    else out.upper = { x: 0, y: dy, w: Math.min(dw, 2 * (-ndX - dw / 2) - 0.03), h: du };
    out.lower = L.lowerCenter ? { x: 0, y: dy - du - 0.03, w: du, h: du } : null;
    return out;
  }

  function rectsOverlap(a, b) {
    return Math.abs(a.x - b.x) * 2 < a.w + b.w && Math.abs(a.y - b.y) * 2 < a.h + b.h;
  }

  /** The picture inside a screen rectangle that keeps the canvas's proportions (pillar- or letterboxed). */
  function fitContent(rect, canvasAspect) {
    let w = Math.min(rect.w, rect.h * canvasAspect);
    return { w, h: w / canvasAspect };
  }

  // ---------------------------------------------------------------- two-position logic
  const OFF_NAMES = ["OFF", "CLOSE", "CLOSED", "SHUT"];
  const isOffName = (p) => OFF_NAMES.indexOf(String(p).trim().toUpperCase()) >= 0;

  /** A rotary or knob cell driving an on/off function: which index means on, which off. */
  function twoPos(positions) {
    const pos = positions && positions.length >= 2 ? positions : ["OFF", "ON"];
    const upper = pos.map((p) => String(p).toUpperCase());
    if (isOffName(upper[0])) {
      let on = upper.indexOf("AUTO");
      if (on < 0) on = upper.indexOf("ON");
      if (on < 1) on = 1;
      return { positions: pos, onIndex: on, offIndex: 0, isOn: (i) => !isOffName(upper[i] === undefined ? "OFF" : upper[i]) };
    }
    const off = upper.findIndex(isOffName);
    const offIndex = off >= 0 ? off : 1;
    return { positions: pos, onIndex: 0, offIndex, isOn: (i) => (off >= 0 ? !isOffName(upper[i]) : i === 0) };
  }

  // ---------------------------------------------------------------- control grammar
  const KINDS = ["pb", "pbg", "rot", "knob", "tg", "gtg", "lamp", "fire", "disp", "kp", "sp"];

  /** "kind|label|extra|opt|…" → {kind, label, extra, f, f2, red}; throws on an unknown kind. */
  function parseControl(control) {
    const parts = String(control).split("|");
    const kind = parts[0];
    if (KINDS.indexOf(kind) < 0) throw new Error("unknown control kind: " + control);
    const out = { kind, label: parts[1] || "", extra: "", f: null, f2: null, red: false };
    let opts = parts.slice(3);
    if (parts.length > 2) {
      if (/^f2?=/.test(parts[2]) || parts[2] === "red") opts = parts.slice(2);
      else out.extra = parts[2];
    }
    for (const o of opts) {
      if (o.startsWith("f=")) out.f = o.slice(2);
      else if (o.startsWith("f2=")) out.f2 = o.slice(3);
      else if (o === "red") out.red = true;
    }
    return out;
  }

  function positionsOf(extra) {
    return extra ? extra.split(",").map((s) => s.trim()) : [];
  }

  function initialToggle(positions) {
    for (const name of ["OFF", "NORM", "AUTO", "BRT", "ARM"]) {
      const i = positions.indexOf(name);
      if (i >= 0) return i;
    }
    return 0;
  }

  function legendColour(text, upper, label, boeing) {
    const t = String(text).toUpperCase();
    const AMBER = ["FAULT", "SMOKE", "DISCH", "ON BAT", "INOP", "DRIVE", "DISC", "UNLKD", "LOW", "LOW PRESS", "LOW PRESSURE", "VALVE", "VALVE OPEN", "ISLN", "FIRE", "PITOT"];
    if (t === "VALVE OPEN") return "#38b6ff";
    if (AMBER.indexOf(t) >= 0) return "#ffb000";
    if (t === "PRESS") return upper && boeing && !/RAM/.test(label) ? "#ffb000" : "#3dff6a";
    if (t === "EVAC") return "#ff3030";
    if (t === "AVAIL") return boeing ? "#f2f2f2" : "#3dff6a";
    if (t === "OPEN") return label === "X FEED" || (upper && !boeing) ? "#3dff6a" : "#f2f2f2";
    if (t === "ALTN") return boeing ? "#ffb000" : "#f2f2f2";
    if (t === "ON") return !boeing && label !== "X FEED" ? "#38b6ff" : "#f2f2f2";
    return "#f2f2f2";
  }

  // ---------------------------------------------------------------- lighting
  /** Light levels from the day factor, the panel-light knobs (generic states) and the cabin light. */
  function lightLevels(day, knobs, cabinOn) {
    const d = clamp(num(day, 1), 0, 1);
    const b = clamp(0.16 + 0.84 * d, 0.16, 1);
    const n = 1 - d;
    const integ = knobs && knobs.integ != null ? knobs.integ : 0.5;
    const flood = knobs && knobs.flood != null ? knobs.flood : 0.3;
    const dome = cabinOn ? 1 : 0;
    const bAll = Math.min(1, Math.max(b, b + n * (0.1 * flood + 0.16 * dome)));
    const bInt = Math.min(1, Math.max(bAll, bAll + 0.62 * n * integ));
    return {
      day: d, night: n, b, bAll, bInt, integ, flood, dome,
      keyI: 0.06 + 0.34 * d, ambient: 0.8 + 0.06 * n,
      floodI: n * flood * 1.5, domeI: n * dome * 1.1,
    };
  }

  // Constants of the per-fragment deck lighting, shared by the JS reference and the GLSL.
  const DECK_LIGHT = Object.freeze({
    keyDir: [0, 0.55, -0.85], // group frame, normalised when taken into view space
    flood1: [0, -0.36, -0.56], // × k
    flood2: [0, -0.28, -0.18],
    dome: [0, 0.32, 0.02],
    reach: 0.55, // R = reach × k
    domeReach: 2.2, // the dome light's radius, × R
    flood2Share: 0.8,
    floodCol: [1.0, 0.86, 0.66],
    domeCol: [1.0, 0.95, 0.86],
    specularCol: [1.0, 0.98, 0.94],
    roughness: 0.78,
    bumpClamp: 0.25,
    bumpScale: 0.004,
    roughPivot: 0.93,
    roughGain: 0.6,
    roughMin: 0.35,
    expSmooth: 48,
    expRough: 6,
    specularGain: 0.5,
    specularMax: 0.18,
    fresnelGain: 0.25,
  });

  const dot3 = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  const cross3 = (a, b) => [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]];
  function norm3(a) {
    const l = Math.sqrt(dot3(a, a));
    return l > 0 ? [a[0] / l, a[1] / l, a[2] / l] : [0, 0, 0];
  }
  // Column-major 4 × 4 (three.js Matrix4.elements) applied to a point (w 1) or a direction (w 0).
  function xform(e, v, w) {
    return [
      e[0] * v[0] + e[4] * v[1] + e[8] * v[2] + e[12] * w,
      e[1] * v[0] + e[5] * v[1] + e[9] * v[2] + e[13] * w,
      e[2] * v[0] + e[6] * v[1] + e[10] * v[2] + e[14] * w,
    ];
  }
  function mul4(a, b) {
    const o = new Array(16);
    for (let c = 0; c < 4; c++) {
      for (let r = 0; r < 4; r++) {
        let s = 0;
        for (let i = 0; i < 4; i++) s += a[i * 4 + r] * b[c * 4 + i];
        o[c * 4 + r] = s;
      }
    }
    return o;
  }
  const IDENT4 = Object.freeze([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]);

  /**
   * Uniform values of the deck lighting: the light positions and key direction taken from the deck's
   * group frame into view space (view = camera view matrix, world = the group's world matrix, both
   * column-major arrays; identity when missing), intensities from the light levels.
   */
  function lightUniforms(lv, k, view, world) {
    const L = DECK_LIGHT;
    const m = mul4(view || IDENT4, world || IDENT4);
    const pt = (p) => xform(m, [p[0] * k, p[1] * k, p[2] * k], 1);
    return {
      keyDir: norm3(xform(m, norm3(L.keyDir), 0)),
      keyI: lv.keyI,
      ambient: lv.ambient,
      flood1: pt(L.flood1),
      flood2: pt(L.flood2),
      dome: pt(L.dome),
      floodI: lv.floodI,
      domeI: lv.domeI,
      R: L.reach * k,
      bAll: lv.bAll,
    };
  }

  /** Roughness of a textured fragment from the texture's brightness h (mean of its RGB). */
  function texRoughness(rough, h) {
    const L = DECK_LIGHT;
    return clamp(rough - (h - L.roughPivot) * L.roughGain, L.roughMin, 1);
  }

  /**
   * Derivative bump mapping: the normal N tilted by the screen-space derivatives of the texture's
   * brightness (dhdx, dhdy, each clamped), with dpdx/dpdy the derivatives of the view-space position.
   */
  function bumpNormal(N, dpdx, dpdy, dhdx, dhdy, strength) {
    const L = DECK_LIGHT;
    const s = L.bumpScale * num(strength, 1);
    const hx = clamp(dhdx, -L.bumpClamp, L.bumpClamp) * s;
    const hy = clamp(dhdy, -L.bumpClamp, L.bumpClamp) * s;
    const r1 = cross3(dpdy, N);
    const r2 = cross3(N, dpdx);
    const det = dot3(dpdx, r1);
    const sg = det > 0 ? 1 : det < 0 ? -1 : 0;
    const b = [0, 1, 2].map((i) => Math.abs(det) * N[i] - sg * (hx * r1[i] + hy * r2[i]));
    return dot3(b, b) > 0 ? norm3(b) : norm3(N);
  }

  /**
   * Reference of the per-fragment deck lighting (the GLSL of deckShaderHook computes the same):
   * colour = the fragment's current (dimmed) colour, N its view-space normal, V the direction to the
   * eye, pos its view-space position, u the lighting uniforms (lightUniforms); opt.roughness, opt.h
   * (texture brightness, for textured materials), opt.front (false on back faces: N is flipped).
   * Returns linear rgb before tone mapping.
   */
  function shadeDeck(colour, N, V, pos, u, opt) {
    const L = DECK_LIGHT;
    const o = opt || {};
    let n = norm3(N);
    if (o.front === false) n = [-n[0], -n[1], -n[2]];
    const v = norm3(V);
    let r = num(o.roughness, L.roughness);
    if (typeof o.h === "number") r = texRoughness(r, o.h);
    const lk = norm3(u.keyDir);
    const nl = Math.max(dot3(n, lk), 0);
    const hv = norm3([lk[0] + v[0], lk[1] + v[1], lk[2] + v[2]]);
    const p = L.expSmooth + (L.expRough - L.expSmooth) * r;
    const specular = Math.min(Math.pow(Math.max(dot3(n, hv), 0), p) * (1 - r) * (1 - r) * L.specularGain, L.specularMax);
    const fres = Math.pow(1 - Math.max(dot3(n, v), 0), 5) * (1 - r) * L.fresnelGain;
    const point = (lp, rr) => {
      const d = [lp[0] - pos[0], lp[1] - pos[1], lp[2] - pos[2]];
      const d2 = dot3(d, d);
      return Math.max(dot3(n, norm3(d)), 0) / (1 + d2 / (rr * rr));
    };
    const flood = u.floodI * (point(u.flood1, u.R) + L.flood2Share * point(u.flood2, u.R));
    const dome = u.domeI * point(u.dome, L.domeReach * u.R);
    const out = [0, 0, 0];
    for (let i = 0; i < 3; i++) {
      const albedo = colour[i] / Math.max(1e-3, u.bAll);
      out[i] = colour[i] * (u.ambient + u.keyI * nl) + L.specularCol[i] * (specular * nl + fres) * u.keyI +
        albedo * (L.floodCol[i] * flood + L.domeCol[i] * dome);
    }
    return out;
  }

  /**
   * The flood and dome term alone on a colour dimmed to `bright`: the panel lights fall on the albedo,
   * the dimmed colour over the overall brightness (so they are not dimmed by the night).
   * pFlood/pDome: the light falloff at the surface (0..1).
   */
  function litColour(base, bright, bAll, lv, pFlood, pDome) {
    const L = DECK_LIGHT;
    const out = [0, 0, 0];
    for (let i = 0; i < 3; i++) {
      const dim = base[i] * bright;
      const albedo = dim / Math.max(1e-3, bAll);
      out[i] = dim + albedo * (L.floodCol[i] * lv.floodI * num(pFlood, 0.5) + L.domeCol[i] * lv.domeI * num(pDome, 0.3));
    }
    return out;
  }

  // GLSL literals from the constants above.
  const glf = (x) => (Number.isInteger(x) ? x.toFixed(1) : String(x));
  const glv = (a) => "vec3(" + a.map(glf).join(", ") + ")";
  const DECK_UNIFORMS = ["uDeckKeyDir", "uDeckKeyI", "uDeckAmbient", "uDeckFlood1", "uDeckFlood2", "uDeckDome", "uDeckFloodI", "uDeckDomeI", "uDeckR", "uDeckBAll"];
  const DECK_PROGRAM_KEY = "deck-lit-1";

  function deckGlsl() {
    const L = DECK_LIGHT;
    return [
      "varying vec3 vDeckPos;",
      "varying vec3 vDeckNormal;",
      "uniform vec3 uDeckKeyDir;",
      "uniform float uDeckKeyI;",
      "uniform float uDeckAmbient;",
      "uniform vec3 uDeckFlood1;",
      "uniform vec3 uDeckFlood2;",
      "uniform vec3 uDeckDome;",
      "uniform float uDeckFloodI;",
      "uniform float uDeckDomeI;",
      "uniform float uDeckR;",
      "uniform float uDeckBAll;",
      "uniform float uDeckRough;",
      "uniform float uDeckBump;",
      "float deckPoint(vec3 n, vec3 lp, vec3 pos, float r) {",
      "  vec3 d = lp - pos;",
      "  return max(dot(n, normalize(d)), 0.0) / (1.0 + dot(d, d) / (r * r));",
      "}",
      "vec3 deckShade(vec3 colour, float h, bool textured) {",
      "  vec3 n = dot(vDeckNormal, vDeckNormal) > 0.0 ? normalize(vDeckNormal) : normalize(-vDeckPos);",
      "  float r = uDeckRough;",
      "  if (textured) {",
      "    vec3 dpx = dFdx(vDeckPos);",
      "    vec3 dpy = dFdy(vDeckPos);",
      "    float s = " + glf(L.bumpScale) + " * uDeckBump;",
      "    vec2 dh = clamp(vec2(dFdx(h), dFdy(h)), -" + glf(L.bumpClamp) + ", " + glf(L.bumpClamp) + ") * s;",
      "    vec3 r1 = cross(dpy, n);",
      "    vec3 r2 = cross(n, dpx);",
      "    float det = dot(dpx, r1);",
      "    vec3 b = abs(det) * n - sign(det) * (dh.x * r1 + dh.y * r2);",
      "    if (dot(b, b) > 0.0) n = normalize(b);",
      "    r = clamp(r - (h - " + glf(L.roughPivot) + ") * " + glf(L.roughGain) + ", " + glf(L.roughMin) + ", 1.0);",
      "  }",
      "  if (!gl_FrontFacing) n = -n;",
      "  vec3 v = normalize(-vDeckPos);",
      "  vec3 lk = normalize(uDeckKeyDir);",
      "  float nl = max(dot(n, lk), 0.0);",
      "  vec3 hv = normalize(lk + v);",
      "  float p = mix(" + glf(L.expSmooth) + ", " + glf(L.expRough) + ", r);",
      "  float specular = min(pow(max(dot(n, hv), 0.0), p) * (1.0 - r) * (1.0 - r) * " + glf(L.specularGain) + ", " + glf(L.specularMax) + ");",
      "  float fres = pow(1.0 - max(dot(n, v), 0.0), 5.0) * (1.0 - r) * " + glf(L.fresnelGain) + ";",
      "  float flood = uDeckFloodI * (deckPoint(n, uDeckFlood1, vDeckPos, uDeckR) + " + glf(L.flood2Share) + " * deckPoint(n, uDeckFlood2, vDeckPos, uDeckR));",
      "  float dome = uDeckDomeI * deckPoint(n, uDeckDome, vDeckPos, " + glf(L.domeReach) + " * uDeckR);",
      "  vec3 albedo = colour / max(uDeckBAll, 0.001);",
      "  return colour * (uDeckAmbient + uDeckKeyI * nl) + " + glv(L.specularCol) + " * (specular * nl + fres) * uDeckKeyI",
      "    + albedo * (" + glv(L.floodCol) + " * flood + " + glv(L.domeCol) + " * dome);",
      "}",
    ].join("\n");
  }

  const DECK_VERTEX = [
    "#include <project_vertex>",
    "vDeckPos = mvPosition.xyz;",
    "vec3 deckObjN = vec3(normal);",
    "#ifdef USE_INSTANCING",
    "  mat3 deckIm = mat3(instanceMatrix);",
    "  deckObjN /= vec3(dot(deckIm[0], deckIm[0]), dot(deckIm[1], deckIm[1]), dot(deckIm[2], deckIm[2]));",
    "  deckObjN = deckIm * deckObjN;",
    "#endif",
    "vDeckNormal = normalMatrix * deckObjN;",
  ].join("\n");

  const DECK_FRAGMENT = [
    "#ifdef USE_MAP",
    "  vec3 outgoingLight = deckShade(reflectedLight.indirectDiffuse, dot(sampledDiffuseColor.rgb, vec3(1.0 / 3.0)), true);",
    "#else",
    "  vec3 outgoingLight = deckShade(reflectedLight.indirectDiffuse, 0.0, false);",
    "#endif",
  ].join("\n");

  function patchChunk(src, anchor, repl) {
    if (src.indexOf(anchor) < 0) throw new Error("deck lighting: shader anchor missing: " + anchor);
    return src.replace(anchor, repl);
  }

  /**
   * Puts the deck lighting into a basic material's shader (onBeforeCompile): the shared uniform
   * objects `shared` (one set per deck, updated once a frame) and the material's own roughness and
   * bump strength. All lit materials of a variant share one program (customProgramCacheKey).
   */
  function deckShaderHook(mat, shared, rough, bump) {
    const own = { uDeckRough: { value: rough }, uDeckBump: { value: bump } };
    mat.userData.deckUniforms = own;
    mat.extensions = Object.assign(mat.extensions || {}, { derivatives: true });
    mat.onBeforeCompile = function (shader) {
      for (const name of DECK_UNIFORMS) shader.uniforms[name] = shared[name];
      shader.uniforms.uDeckRough = own.uDeckRough;
      shader.uniforms.uDeckBump = own.uDeckBump;
      shader.vertexShader = patchChunk(
        patchChunk(shader.vertexShader, "#include <common>", "#include <common>\nvarying vec3 vDeckPos;\nvarying vec3 vDeckNormal;"),
        "#include <project_vertex>", DECK_VERTEX);
      shader.fragmentShader = patchChunk(
        patchChunk(shader.fragmentShader, "#include <common>", "#include <common>\n" + deckGlsl()),
        "vec3 outgoingLight = reflectedLight.indirectDiffuse;", DECK_FRAGMENT);
    };
    mat.customProgramCacheKey = () => DECK_PROGRAM_KEY;
    return mat;
  }

  /** One set of deck-lighting uniform objects (values filled by the deck's update). */
  function deckUniforms(THREE) {
    const V3 = () => (THREE && THREE.Vector3 ? new THREE.Vector3() : { x: 0, y: 0, z: 0 });
    const u = {};
    for (const name of DECK_UNIFORMS) u[name] = { value: /Dir|Flood[12]|Dome$/.test(name) ? V3() : 0 };
    return u;
  }

  // ---------------------------------------------------------------- glareshield pictures
  const FCU_W = 1024;
  const FCU_H = 128;
  const EFIS_W = 512;
  const EFIS_H = 144;
  const KNOB_UNITS = [
    { name: "spd", x: 74, w: 140 },
    { name: "hdg", x: 286, w: 140 },
    { name: "alt", x: 566, w: 140 },
    { name: "vs", x: 778, w: 140 },
  ];
  // Buttons of the drawn FCU: position, Boeing and Airbus captions, lit test and click id.
  const FCU_BUTTONS = [
    { r: [6, 14, 64, 48], b: "A/T ARM", a: "A/THR", lit: (v) => v.athr, id: "fcu-athr" },
    { r: [6, 70, 64, 48], b: "SPEED", a: "SPD", lit: (v) => v.athr && v.thr === "SPEED", id: "fcu-spd-pull" },
    { r: [218, 14, 64, 48], b: "LVL CHG", a: "EXPED", lit: (v) => v.pitch === "FLCH", id: "fcu-exped" },
    { r: [218, 70, 64, 48], b: "C/O", a: "SPD/MACH", lit: (v) => v.mach, id: "fcu-spd-mach" },
    { r: [430, 14, 64, 48], b: "HDG SEL", a: "HDG", lit: (v) => v.roll === "HDG", id: "fcu-hdg-pull" },
    { r: [430, 70, 64, 48], b: "LNAV", a: "NAV", lit: (v) => v.roll === "NAV" || v.roll === "LNAV", id: "fcu-hdg-push" },
    { r: [498, 14, 64, 48], b: "VOR LOC", a: "LOC", lit: (v) => v.loc, id: "fcu-loc" },
    { r: [498, 70, 64, 48], b: "APP", a: "APPR", lit: (v) => v.appr, id: "fcu-appr" },
    { r: [710, 14, 64, 48], b: "ALT HOLD", a: "ALT", lit: (v) => v.pitch === "ALT", id: "fcu-vs-push" },
    { r: [710, 70, 64, 48], b: "V/S", a: "V/S", lit: (v) => v.pitch === "VS", id: "fcu-vs-pull" },
    { r: [922, 14, 96, 48], b: "CMD A", a: "AP1", lit: (v) => v.ap1, id: "fcu-ap1" },
    { r: [922, 70, 96, 48], b: "CMD B", a: "AP2", lit: (v) => v.ap2, id: "fcu-ap2" },
  ];

  /** Hot spots of the drawn FCU (canvas pixels), in hit order. */
  function fcuHotspots() {
    const out = [];
    for (const u of KNOB_UNITS) {
      const side = u.w / 2 - 24;
      out.push({ x: u.x, y: 66, w: side, h: 60, act: { knob: u.name, dir: -1 } });
      out.push({ x: u.x + u.w / 2 + 24, y: 66, w: side, h: 60, act: { knob: u.name, dir: 1 } });
      out.push({ x: u.x + u.w / 2 - 24, y: 66, w: 48, h: 29, act: { click: "fcu-" + u.name + "-push" } });
      out.push({ x: u.x + u.w / 2 - 24, y: 95, w: 48, h: 31, act: { click: "fcu-" + u.name + "-pull" } });
    }
    for (const b of FCU_BUTTONS) out.push({ x: b.r[0], y: b.r[1], w: b.r[2], h: b.r[3], act: { click: b.id } });
    return out;
  }

  function efisHotspots() {
    return [
      { x: 14, y: 22, w: 122, h: 40, act: { click: "baro-std" } },
      { x: 10, y: 74, w: 65, h: 66, act: { click: "baro-dec" } },
      { x: 75, y: 74, w: 65, h: 66, act: { click: "baro-inc" } },
      { x: 152, y: 12, w: 56, h: 50, act: { click: "efis-fd" } },
      { x: 214, y: 12, w: 56, h: 50, act: { click: "efis-ls" } },
      { x: 152, y: 76, w: 56, h: 50, act: { click: "nd-weather" } },
      { x: 214, y: 76, w: 56, h: 50, act: { click: "nd-terrain" } },
      { x: 300, y: 36, w: 80, h: 84, act: { click: "nd-mode" } },
      { x: 404, y: 36, w: 44, h: 100, act: { click: "nd-range-down" } },
      { x: 448, y: 36, w: 48, h: 100, act: { click: "nd-range-up" } },
    ];
  }

  /** First hot spot containing canvas pixel (px, py), edges included. */
  function hitRect(list, px, py) {
    for (const r of list) if (px >= r.x && px <= r.x + r.w && py >= r.y && py <= r.y + r.h) return r;
    return null;
  }

  /** Knob steps for one press: ten altitude steps unless shift, else one. Shift never turns a knob round. */
  function knobSteps(act, shift) {
    return act && act.knob === "alt" && !shift ? 10 : 1;
  }

  function drawFcu(ctx, v, airbus) {
    if (!ctx) return;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.fillStyle = "#4d5257";
    ctx.fillRect(0, 0, FCU_W, FCU_H);
    ctx.textAlign = "center";
    const texts = {
      spd: v.spd, hdg: v.hdg, alt: v.alt, vs: v.vs,
    };
    const caps = airbus ? { spd: v.mach ? "MACH" : "SPD", hdg: "HDG", alt: "ALT", vs: "V/S" } : { spd: v.mach ? "MACH" : "IAS", hdg: "HDG", alt: "ALT", vs: "V/S" };
    for (const u of KNOB_UNITS) {
      ctx.fillStyle = "#e8ebee";
      ctx.font = "bold 13px sans-serif";
      ctx.fillText(caps[u.name], u.x + u.w / 2, 12);
      ctx.fillStyle = "#07090a";
      ctx.fillRect(u.x + 10, 22, u.w - 20, 38);
      if (v.power) {
        ctx.fillStyle = airbus ? "#ff9d2e" : "#f2f2ea";
        ctx.font = "bold " + Math.round(0.78 * 38) + "px monospace";
        ctx.fillText(String(texts[u.name]), u.x + u.w / 2, 52);
      }
      const cx = u.x + u.w / 2;
      ctx.beginPath();
      ctx.arc(cx, 95, 24, 0, Math.PI * 2);
      ctx.fillStyle = "#1d1f22";
      ctx.fill();
      ctx.strokeStyle = "#9aa0a6";
      ctx.lineWidth = 2;
      ctx.stroke();
      ctx.fillStyle = "#e8ebee";
      ctx.fillRect(cx - 1.5, 73, 3, 10);
      ctx.font = "bold 16px sans-serif";
      ctx.fillText("◀", u.x + (u.w / 2 - 24) / 2, 101);
      ctx.fillText("▶", u.x + u.w - (u.w / 2 - 24) / 2, 101);
      ctx.font = "10px sans-serif";
      ctx.fillText("PUSH", cx, 68);
      ctx.fillText("PULL", cx, 126);
    }
    for (const b of FCU_BUTTONS) {
      const [x, y, w, h] = b.r;
      ctx.fillStyle = "#25282c";
      ctx.fillRect(x, y, w, h);
      ctx.strokeStyle = "#8a9096";
      ctx.lineWidth = 1.5;
      ctx.strokeRect(x, y, w, h);
      ctx.fillStyle = v.power && b.lit(v) ? "#9dff8f" : "#3b4a3a";
      ctx.fillRect(x + 6, y + 4, w - 12, 5);
      const cap = airbus ? b.a : b.b;
      ctx.fillStyle = "#e8ebee";
      ctx.font = "bold " + (cap.length > 6 ? 11 : 13) + "px sans-serif";
      ctx.fillText(cap, x + w / 2, y + h / 2 + 5);
    }
  }

  function drawEfis(ctx, v) {
    if (!ctx) return;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.fillStyle = "#4d5257";
    ctx.fillRect(0, 0, EFIS_W, EFIS_H);
    ctx.textAlign = "center";
    ctx.fillStyle = "#e8ebee";
    ctx.font = "bold 13px sans-serif";
    ctx.fillText("BARO", 75, 14);
    ctx.fillStyle = "#000";
    ctx.fillRect(14, 22, 122, 40);
    if (v.power) {
      ctx.fillStyle = "#f2f2ea";
      ctx.font = "bold 28px monospace";
      ctx.fillText(v.std ? "STD" : String(v.baro), 75, 52);
    }
    const disc = (x, y, r) => {
      ctx.beginPath();
      ctx.arc(x, y, r, 0, Math.PI * 2);
      ctx.fillStyle = "#1d1f22";
      ctx.fill();
      ctx.strokeStyle = "#9aa0a6";
      ctx.lineWidth = 2;
      ctx.stroke();
    };
    disc(75, 104, 26);
    ctx.fillStyle = "#e8ebee";
    ctx.font = "bold 15px sans-serif";
    ctx.fillText("◀", 30, 109);
    ctx.fillText("▶", 120, 109);
    const btn = (cap, x, y, lit) => {
      ctx.fillStyle = "#25282c";
      ctx.fillRect(x, y, 56, 50);
      ctx.fillStyle = v.power && lit ? "#3dff6a" : "#1e3424";
      ctx.fillRect(x + 14, y + 5, 28, 5);
      ctx.fillStyle = "#e8ebee";
      ctx.font = "bold 13px sans-serif";
      ctx.fillText(cap, x + 28, y + 30);
    };
    btn("FD", 152, 12, v.fd);
    btn("LS", 214, 12, v.ls);
    btn("WXR", 152, 76, v.wx);
    btn("TERR", 214, 76, v.terr);
    for (const [cap, x, val] of [["ND MODE", 340, v.mode], ["RANGE", 448, v.range]]) {
      ctx.fillStyle = "#e8ebee";
      ctx.font = "bold 12px sans-serif";
      ctx.fillText(cap, x, 14);
      disc(x, 78, 38);
      ctx.fillStyle = "#fff";
      ctx.font = "bold 18px sans-serif";
      ctx.fillText(String(val), x, 84);
    }
    ctx.font = "bold 16px sans-serif";
    ctx.fillStyle = "#e8ebee";
    ctx.fillText("−", 418, 128);
    ctx.fillText("+", 478, 128);
  }

  // ---------------------------------------------------------------- knob repeat
  /**
   * Repeats a held knob or button: the first steps at once, then every 90 ms after 350 ms, until
   * stop() — called on any mouse or pointer release anywhere, on blur, and when the deck is
   * deactivated or disposed. Timers are injectable for tests.
   */
  function KnobRepeat(timers) {
    const t = timers || root;
    this._set = (fn, ms) => t.setTimeout(fn, ms);
    this._clear = (id) => t.clearTimeout(id);
    this._setI = (fn, ms) => t.setInterval(fn, ms);
    this._clearI = (id) => t.clearInterval(id);
    this._delay = null;
    this._every = null;
    this.active = false;
  }
  KnobRepeat.DELAY_MS = 350;
  KnobRepeat.EVERY_MS = 90;
  KnobRepeat.prototype.start = function (step) {
    this.stop();
    this.active = true;
    step();
    this._delay = this._set(() => {
      this._delay = null;
      if (!this.active) return;
      this._every = this._setI(() => {
        if (this.active) step();
      }, KnobRepeat.EVERY_MS);
    }, KnobRepeat.DELAY_MS);
  };
  KnobRepeat.prototype.stop = function () {
    this.active = false;
    if (this._delay != null) this._clear(this._delay);
    if (this._every != null) this._clearI(this._every);
    this._delay = this._every = null;
  };

  // ---------------------------------------------------------------- small helpers
  function makeCanvas(w, h) {
    const doc = root.document;
    if (!doc || !doc.createElement) return null;
    const c = doc.createElement("canvas");
    c.width = w;
    c.height = h;
    return c;
  }
  function ctx2d(c) {
    try {
      return c && c.getContext ? c.getContext("2d") : null;
    } catch (e) {
      return null;
    }
  }
  function byId(id) {
    const doc = root.document;
    return doc && doc.getElementById ? doc.getElementById(id) : null;
  }
  function hexRgb(hex) {
    const n = parseInt(String(hex).replace("#", ""), 16);
    return [((n >> 16) & 255) / 255, ((n >> 8) & 255) / 255, (n & 255) / 255];
  }
  function srgbToLinear(c) {
    return c <= 0.04045 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4);
  }

  // ---------------------------------------------------------------- the flight deck
  function Cockpit3D(THREE, typeKey, options) {
    const o = options || {};
    this.THREE = THREE;
    this.typeKey = typeKey;
    this.sim = o.sim || null;
    this.L = layoutFor(typeKey);
    this.active = false;
    this.seat = "L";
    this.group = new THREE.Group();
    this.group.name = "cockpit3d";
    this.group.visible = false;
    this.clickables = [];
    this.controls = [];
    this.ctlById = Object.create(null);
    this.screens = { pfdL: null, ndL: null, ndR: null, pfdR: null, upper: null, lower: null };
    this.dispCanvas = {};
    this.dispTex = {};
    this.mcdus = [];
    this.thrLevers = [];
    this.trimWheels = [];
    this.sticks = [];
    this.yokes = [];
    this.seats = [];
    this.gearLights = [];
    this.efisMeshes = [];
    this.gen = Object.create(null);
    this.radios = {
      VHF1: { act: 118.7, stby: 119.05 }, VHF2: { act: 121.5, stby: 127.8 }, VHF3: { act: 131.725, stby: 136.975 },
      HF1: { act: 8.879, stby: 11.336 }, HF2: { act: 5.616, stby: 13.306 },
    };
    this.sdPage = null;
    this.lsOn = true;
    this.annTest = false;
    this.fireTest = 0;
    this.stats = { displayFrames: 0, lastRenderMs: 0 };
    this._sig = { fcu: "", efis: "" };
    this._geos = new Set();
    this._mats = new Set();
    this._texs = new Set();
    this._litMats = [];
    this._hidden = [];
    this._modelCount = -1;
    this._t = 0;
    this._lampT = 0;
    this._mcduT = 0;
    this._bright = -1;
    this._dark = false;
    this._sm = { pitch: 0, roll: 0 };
    this._panels = [];
    this._partList = {};
    this._movers = [];
    this.switchParts = {};
    this._repeat = new KnobRepeat(o.timers);
    this._lastWheel = 0;
    this.fn = FS.Cockpit3D.buildFunctions ? FS.Cockpit3D.buildFunctions(this) : {};
    this._build();
  }

  const C = Cockpit3D.prototype;

  C._sys = function () {
    const fm = this.sim && this.sim.fm;
    return fm && fm.sys ? fm.sys : null;
  };

  C._mat = function (hex, opts) {
    const THREE = this.THREE;
    const o = opts || {};
    const m = new THREE.MeshBasicMaterial({ color: 0xffffff, side: THREE.DoubleSide, fog: false, vertexColors: !!o.vc });
    if (o.map) m.map = o.map;
    if (o.transparent) {
      m.transparent = true;
      m.opacity = o.opacity;
      m.depthWrite = false;
    }
    if (o.emissive) m.toneMapped = false;
    const rgb = hexRgb(hex);
    m.userData.base = o.emissive ? rgb : rgb.map(srgbToLinear);
    m.userData.integral = !!o.integral;
    m.color.setRGB(m.userData.base[0], m.userData.base[1], m.userData.base[2]);
    if (!o.emissive) this._litMats.push(m);
    if (!o.emissive && !o.transparent) {
      // per-fragment deck lighting; flat textured materials (plates) take no bump
      if (!this._lightU) this._lightU = deckUniforms(THREE);
      const bump = o.bump != null ? o.bump : o.map && !o.vc ? 0 : 1;
      deckShaderHook(m, this._lightU, num(o.roughness, DECK_LIGHT.roughness), bump);
    }
    this._mats.add(m);
    return m;
  };

  // The shared surface-grain texture of the deck's plain surfaces (a Lehmer sequence, so every deck
  // draws the same grain): light specks, a few scratches and darker top and bottom edges.
  C._noiseTex = function () {
    if (this._noise) return this._noise;
    const c = makeCanvas(256, 256);
    const g = ctx2d(c);
    if (g) drawNoise(g, 256);
    this._noise = this._canvasTex(c);
    return this._noise;
  };

  function drawNoise(g, n) {
    g.fillStyle = "#f4f4f4";
    g.fillRect(0, 0, n, n);
    let r = 11;
    const next = () => (r = (r * 16807) % 2147483647);
    for (let i = 0; i < 9000; i++) {
      next();
      const v = 232 + (r % 24);
      g.fillStyle = "rgb(" + v + "," + v + "," + v + ")";
      g.fillRect(r % n, (r >> 8) % n, 1 + (r % 2), 1);
    }
    g.strokeStyle = "rgba(255,255,255,0.35)";
    g.lineWidth = 1;
    for (let i = 0; i < 26; i++) {
      const x = next() % n;
      const y = next() % n;
      const a = (next() % 628) / 100;
      const len = 8 + (next() % 40);
      g.beginPath();
      g.moveTo(x, y);
      g.lineTo(x + Math.cos(a) * len, y + Math.sin(a) * len);
      g.stroke();
    }
    const edge = Math.round(n * 0.06);
    const fade = (y0, y1, alpha) => {
      const gr = g.createLinearGradient(0, y0, 0, y1);
      gr.addColorStop(0, "rgba(0,0,0," + alpha + ")");
      gr.addColorStop(1, "rgba(0,0,0,0)");
      g.fillStyle = gr;
      g.fillRect(0, Math.min(y0, y1), n, edge);
    };
    fade(0, edge, 0.1);
    fade(n, n - edge, 0.12);
  }

  C._box = function (parent, w, h, d, mat, x, y, z, name) {
    const THREE = this.THREE;
    const g = new THREE.BoxGeometry(w, h, d);
    this._geos.add(g);
    const m = new THREE.Mesh(g, mat);
    m.position.set(x || 0, y || 0, z || 0);
    if (name) m.name = name;
    parent.add(m);
    return m;
  };

  C._plane = function (parent, w, h, mat, x, y, z, name) {
    const THREE = this.THREE;
    const g = new THREE.PlaneGeometry(w, h);
    this._geos.add(g);
    const m = new THREE.Mesh(g, mat);
    m.position.set(x || 0, y || 0, z || 0);
    if (name) m.name = name;
    parent.add(m);
    return m;
  };

  C._canvasTex = function (canvas) {
    const THREE = this.THREE;
    const t = new THREE.CanvasTexture(canvas || { width: 1, height: 1 });
    if (THREE.sRGBEncoding !== undefined) t.encoding = THREE.sRGBEncoding;
    t.anisotropy = 4;
    this._texs.add(t);
    return t;
  };

  C._hitBox = function (parent, w, h, d, x, y, z, ctl) {
    const THREE = this.THREE;
    if (!this._hitMat) {
      this._hitMat = new THREE.MeshBasicMaterial({ visible: false });
      this._mats.add(this._hitMat);
    }
    const m = this._box(parent, w, h, d, this._hitMat, x, y, z, "hit:" + (ctl.id || "generic"));
    m.userData.ctl = ctl;
    this.clickables.push(m);
    if (ctl.id) this.ctlById[ctl.id] = { mesh: m, control: ctl };
    return m;
  };

  C._build = function () {
    const THREE = this.THREE;
    const L = this.L;
    const k = L.k;
    const pal = L.pal;
    const airbus = L.maker === "airbus";
    const grain = new Set(["lining", "glare", "frame", "console", "seat", "panel", "floor", "door"]);
    const M = (key) => this._mat(pal[key], { vc: true, map: grain.has(key) ? this._noiseTex() : null });
    this.mat = {
      panel: M("panel"), lining: M("lining"), glare: M("glare"), frame: M("frame"), floor: M("floor"), console: M("console"),
      seat: M("seat"), door: M("door"), stick: M("stick"), lever: M("lever"), knob: M("knob"),
      bezel: this._mat("#101215", { vc: true, roughness: 0.32 }), black: this._mat("#050607", { roughness: 0.4 }), red: this._mat("#B01818", { vc: true }),
      glass: this._mat("#6A8098", { transparent: true, opacity: 0.1 }), mat: this._mat("#24262A", { vc: true }),
    };
    const mt = this.mat;
    const g = this.group;

    // eye points
    this.eyeL = new THREE.Object3D();
    this.eyeL.name = "eyeL";
    this.eyeL.position.set(-0.53 * k, 0, 0);
    this.eyeL.rotation.x = -0.2;
    this.eyeR = new THREE.Object3D();
    this.eyeR.name = "eyeR";
    this.eyeR.position.set(0.53 * k, 0, 0);
    this.eyeR.rotation.x = -0.2;
    g.add(this.eyeL, this.eyeR);

    // shell
    const shell = new THREE.Group();
    shell.name = "shell";
    g.add(shell);
    this._box(shell, 1.96 * k, 0.02, 1.95 * k, mt.floor, 0, -1.15 * k, -0.075 * k, "floor");
    this._box(shell, 1.1 * k, 0.005, 1.0 * k, mt.mat, 0, -1.14 * k, -0.1 * k, "floorMat");
    for (const s of [-1, 1]) {
      // side walls below and above the side windows
      this._box(shell, 0.02, 0.95 * k, 1.95 * k, mt.lining, s * 0.98 * k, -0.675 * k, -0.075 * k, "wall");
      this._box(shell, 0.02, 0.24 * k, 1.95 * k, mt.lining, s * 0.95 * k, 0.34 * k, -0.075 * k, "wallTop");
      this._box(shell, 0.02, 0.42 * k, 0.7 * k, mt.lining, s * 0.98 * k, 0.01 * k, 0.55 * k, "wallAft");
      this._plane(shell, 0.78 * k, 0.42 * k, mt.glass, s * 0.975 * k, 0.01 * k, -0.19 * k, "sideWindow").rotation.y = Math.PI / 2;
      const post = (airbus ? 0.065 : 0.075) * k;
      this._bar(shell, [s * -0.012 * k, -0.25 * k, -1.025 * k], [s * -0.78 * k, -0.25 * k, -0.84 * k], post, mt.frame);
      this._bar(shell, [s * -0.78 * k, -0.25 * k, -0.84 * k], [s * -0.7 * k, 0.26 * k, -0.64 * k], post, mt.frame);
      this._bar(shell, [s * -0.012 * k, 0.27 * k, -0.805 * k], [s * -0.7 * k, 0.26 * k, -0.64 * k], post * 0.8, mt.frame);
      this._bar(shell, [s * -0.95 * k, 0.22 * k, -0.58 * k], [s * -0.95 * k, 0.22 * k, 0.2 * k], 0.05 * k, mt.frame);
      this._bar(shell, [s * -0.95 * k, -0.2 * k, -0.18 * k], [s * -0.95 * k, 0.22 * k, -0.18 * k], 0.04 * k, mt.frame);
      this._box(shell, 0.18 * k, (airbus ? 0.55 : 0.48) * k, 0.9 * k, mt.console, s * 0.89 * k, -1.15 * k + (airbus ? 0.275 : 0.24) * k, -0.16 * k, "sideConsole");
      this._box(shell, 0.02, 0.1 * k, 0.3 * k, mt.glare, s * 0.85 * k, 0.2 * k, -0.45 * k, "sunVisor").rotation.z = s * 0.3;
      this._box(shell, 0.14 * k, 0.02, 0.2 * k, mt.black, s * 0.53 * k, -1.1 * k, -0.85 * k, "pedal");
    }
    this._bar(shell, [0, -0.25 * k, -1.03 * k], [0, 0.27 * k, -0.81 * k], 0.05 * k, mt.frame);
    this._box(shell, 1.96 * k, 0.02, 1.1 * k, mt.lining, 0, 0.46 * k, 0.35 * k, "ceiling");
    this._box(shell, 1.96 * k, 1.61 * k, 0.02, mt.lining, 0, -0.345 * k, 0.9 * k, "rearWall");
    this._box(shell, 0.6 * k, 1.3 * k, 0.03, mt.door, 0, -0.5 * k, 0.885 * k, "door");
    // glare shield
    this._box(shell, 1.6 * k, 0.02, 0.3 * k, mt.glare, 0, -0.25 * k, -0.75 * k, "glareshield");
    // jump seat
    this._box(shell, 0.4 * k, 0.08 * k, 0.4 * k, mt.seat, 0.35 * k, -0.75 * k, 0.65 * k, "jumpSeat");

    this._buildPanel();
    this._buildGlareshield();
    this._buildPedestal();
    this._buildOverhead();
    this._buildPilotControls();
    this._buildSeats();
    this._finishParts();
    this._bake();
  };

  // A box from a to b (group-frame points) with a square section t.
  C._bar = function (parent, a, b, t, mat) {
    const THREE = this.THREE;
    const va = new THREE.Vector3(a[0], a[1], a[2]);
    const vb = new THREE.Vector3(b[0], b[1], b[2]);
    const len = va.distanceTo(vb);
    const m = this._box(parent, t, t, len, mat, (a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2, "frameBar");
    m.lookAt(parent.localToWorld ? vb.clone() : vb);
    m.lookAt(vb);
    return m;
  };

  C._buildPanel = function () {
    const THREE = this.THREE;
    const L = this.L;
    const k = L.k;
    const mt = this.mat;
    const S = (this.sl = screenLayout(L));
    const panel = new THREE.Group();
    panel.name = "mainPanel";
    panel.position.set(0, -0.34 * k, -0.7 * k);
    panel.rotation.x = -0.165;
    this.group.add(panel);
    this.panelGroup = panel;
    const outerX = Math.abs(S.pfdL.x) + S.dw / 2 + 0.06;
    // centre and side sections
    this._box(panel, 2 * S.cw, S.hC, 0.02, mt.panel, 0, -S.hC / 2, -0.012, "panelCentre");
    for (const s of [-1, 1]) {
      const w = outerX - S.cw;
      this._box(panel, w, S.hS + 0.02, 0.02, mt.panel, s * (S.cw + w / 2), -S.hS / 2, -0.012, "panelSide");
      this._box(panel, w, 0.02, 0.06, mt.frame, s * (S.cw + w / 2), -S.hS - 0.01, 0.02, "panelLedge");
    }

    // display canvases: wide families draw the PFD and upper display at round(512 × aspect) × 512
    const wideW = Math.round(512 * L.aspect);
    const sizes = { pfd: [wideW, 512], nd: [512, 512], upper: [wideW, 512], lower: [512, 512], standby: [256, 256] };
    for (const name of Object.keys(sizes)) {
      if (name === "lower" && !S.lower) continue;
      const c = makeCanvas(sizes[name][0], sizes[name][1]);
      this.dispCanvas[name] = c;
      const tex = this._canvasTex(c);
      this.dispTex[name] = tex;
    }
    const scrMat = {};
    for (const name of Object.keys(this.dispTex)) {
      scrMat[name] = this._mat("#ffffff", { emissive: true, map: this.dispTex[name] });
    }
    const screen = (id, rect, disp) => {
      const grp = new THREE.Group();
      grp.name = "screen:" + id;
      grp.position.set(rect.x, rect.y, 0);
      panel.add(grp);
      this._box(grp, rect.w + 0.034, rect.h + 0.034, 0.012, mt.frame, 0, 0, 0);
      this._box(grp, rect.w + 0.02, rect.h + 0.02, 0.016, mt.bezel, 0, 0, 0.001);
      this._box(grp, rect.w + 0.03, 0.012, 0.03, mt.glare, 0, rect.h / 2 + 0.017, 0.02).rotation.x = -0.35;
      // black glass behind a picture that does not fill the screen
      this._plane(grp, rect.w, rect.h, mt.black, 0, 0, 0.0098, "glass");
      const c = this.dispCanvas[disp];
      const fit = fitContent(rect, c ? c.width / c.height : sizes[disp][0] / sizes[disp][1]);
      const m = this._plane(grp, fit.w, fit.h, scrMat[disp], 0, 0, 0.0105, id);
      m.userData.display = disp;
      m.userData.rect = rect;
      this.screens[id] = m;
      return m;
    };
    screen("pfdL", S.pfdL, "pfd");
    screen("ndL", S.ndL, "nd");
    screen("ndR", S.ndR, "nd");
    screen("pfdR", S.pfdR, "pfd");
    screen("upper", S.upper, "upper");
    if (S.lower) screen("lower", S.lower, "lower");

    // standby instrument
    const sb = S.standby;
    this._box(panel, 0.075, 0.075, 0.012, mt.bezel, sb.x, sb.y, 0, "standbyBezel");
    this.standbyMesh = this._plane(panel, 0.065, 0.065, scrMat.standby, sb.x, sb.y, 0.0065, "standby");

    // gear lever and lights
    const gr = S.gear;
    const gearGrp = new THREE.Group();
    gearGrp.name = "gearLever";
    gearGrp.position.set(gr.x, gr.y, 0.01);
    panel.add(gearGrp);
    this._box(gearGrp, 0.008, 0.05, 0.008, this._mat("#c8ccd0", { vc: true }), 0, 0.01, 0.012);
    const wheel = new THREE.Mesh(new THREE.CylinderGeometry(0.012, 0.012, 0.01, 16), this._mat("#e8e8e8", { vc: true }));
    this._geos.add(wheel.geometry);
    wheel.rotation.x = Math.PI / 2;
    wheel.position.set(0, 0.035, 0.014);
    gearGrp.add(wheel);
    this.gearLever = gearGrp;
    this._hitBox(panel, 0.03, 0.07, 0.03, gr.x, gr.y + 0.01, 0.02, this._leverCtl("gear"));
    for (let i = 0; i < 3; i++) {
      const lm = this._mat(LAMP_OFF.gear, { emissive: true });
      this.gearLights.push(this._plane(panel, 0.016, 0.012, lm, gr.x + 0.03, gr.y + 0.02 - i * 0.02, 0.011, "gearLight"));
    }

    // autobrake plate
    const abX = (L.du / 2 + 0.012 + S.cw) / 2;
    const abY = S.dy - L.du - 0.03;
    this._box(panel, 0.06, 0.04, 0.008, mt.bezel, abX, abY, 0, "autobrake");
    this._hitBox(panel, 0.05, 0.035, 0.02, abX, abY, 0.01, this._autobrakeCtl());

    // TERR ON ND buttons on Airbus decks except the E190
    if (L.maker === "airbus") {
      for (const s of [-1, 1]) {
        const side = s < 0 ? "L" : "R";
        const x = s * (Math.abs(S.pfdL.x) + S.dw / 2 + 0.045);
        const lamp = this._plane(panel, 0.016, 0.012, this._mat("#1A1C1E", { emissive: true }), x, S.dy - 0.3 * L.du, 0.006, "terrLamp");
        const ctl = {
          id: "terr-on-nd-" + side,
          tip: "TERR ON ND",
          click: () => this._clickEl("nd-terrain"),
          lamp: () => {
            const el = byId("nd-terrain");
            return el && el.classList && el.classList.contains("on") ? "#3DFF6A" : null;
          },
          lampMesh: lamp,
        };
        this._hitBox(panel, 0.022, 0.018, 0.012, x, S.dy - 0.3 * L.du, 0.006, ctl);
        this.controls.push({ type: "lamp", ctl, mesh: lamp });
      }
    }

    // head-up combiner on the 787
    if (L.hud) {
      const hudMat = this._mat("#9FE6C0", { transparent: true, opacity: 0.16 });
      this._plane(this.group, 0.2, 0.15, hudMat, S.ex, 0, -0.42 * k, "hudCombiner");
    }
  };

  C._buildGlareshield = function () {
    const THREE = this.THREE;
    const L = this.L;
    const k = L.k;
    const airbus = L.maker === "airbus";
    const unit = new THREE.Group();
    unit.name = "glareshieldUnits";
    unit.position.set(0, -0.293 * k, -0.626 * k);
    unit.rotation.x = -0.16;
    this.group.add(unit);
    const hw = (airbus ? 0.32 : 0.4) * k;
    const h = 0.074;
    const efW = 0.25 * k;
    this._box(unit, 2 * hw + 2 * efW + 0.16, h + 0.03, 0.02, this.mat.glare, 0, 0, -0.012, "gsFrame");
    this.fcuCanvas = makeCanvas(FCU_W, FCU_H);
    this.fcuTex = this._canvasTex(this.fcuCanvas);
    this.fcuMesh = this._plane(unit, 2 * hw, h, this._mat("#ffffff", { emissive: true, map: this.fcuTex }), 0, 0, 0.001, "fcu");
    this.fcuMesh.userData.canvas = this.fcuCanvas;
    this.fcuMesh.userData.hotspots = fcuHotspots();
    this.clickables.push(this.fcuMesh);
    this.efisCanvas = makeCanvas(EFIS_W, EFIS_H);
    this.efisCanvasR = this.efisCanvas;
    this.efisTex = this._canvasTex(this.efisCanvas);
    const efMat = this._mat("#ffffff", { emissive: true, map: this.efisTex });
    const efH = Math.min(h * 1.3, (efW * EFIS_H) / EFIS_W);
    for (const s of [-1, 1]) {
      const m = this._plane(unit, efW, efH, efMat, s * (hw + efW / 2 + 0.01), 0, 0.001, s < 0 ? "efisL" : "efisR");
      m.userData.canvas = this.efisCanvas;
      m.userData.hotspots = efisHotspots();
      this.efisMeshes.push(m);
      this.clickables.push(m);
      const x = s * (hw + efW + 0.045);
      const mw = this._plane(unit, 0.04, 0.026, this._mat(LAMP_OFF.mw, { emissive: true }), x, 0.016, 0.002, "masterWarning");
      const mc = this._plane(unit, 0.04, 0.026, this._mat(LAMP_OFF.mc, { emissive: true }), x, -0.016, 0.002, "masterCaution");
      const ack = () => {
        if (FS.Alerts && typeof FS.Alerts.ack === "function") FS.Alerts.ack();
      };
      mw.userData.fn = ack;
      mc.userData.fn = ack;
      this.clickables.push(mw, mc);
      (this.masterLamps = this.masterLamps || []).push({ mw, mc });
    }
  };

  C._pedestalTop = function () {
    const S = this.sl;
    return -0.34 * this.L.k - S.hC * Math.cos(0.165) - 0.004;
  };

  C._buildPedestal = function () {
    const THREE = this.THREE;
    const L = this.L;
    const k = L.k;
    const S = this.sl;
    const airbus = L.maker === "airbus";
    const lay = (FS.PEDESTAL_LAYOUTS && hasOwn(FS.PEDESTAL_LAYOUTS, L.fam) && FS.PEDESTAL_LAYOUTS[L.fam]) || (L.fam === "b737max" && FS.PEDESTAL_LAYOUTS && FS.PEDESTAL_LAYOUTS.b737) || null;
    this.pedLayout = lay;
    const top = this._pedestalTop();
    const z0 = -0.7 * k + S.hC * Math.sin(0.165);
    const z1 = 0.36 * k;
    let hw = lay && lay.pw ? lay.pw * k : Math.min(0.95 * S.cw, 0.24 * k);
    if (L.fam === "a350" || L.fam === "b787" || L.fam === "b777") hw *= 1.12;
    this.pedestal = { top, z0, z1, hw };
    const ped = new THREE.Group();
    ped.name = "pedestal";
    this.group.add(ped);
    this._box(ped, 2 * hw, top + 1.15 * k, z1 - z0, this.mat.console, 0, (top - 1.15 * k) / 2, (z0 + z1) / 2, "pedestalBody");

    // MCDUs (keyboards drawn as plates on the a350 and b787)
    const mz = z0 + 0.11;
    if (L.fam === "a350" || L.fam === "b787") {
      for (const s of [-1, 1]) this._buildKeyboard(ped, L.fam === "a350" ? "KCCU" : "MFK", s * hw / 2, top, mz, 0.86 * hw);
    } else {
      for (const s of [-1, 1]) {
        const grp = new THREE.Group();
        grp.name = "mcdu" + (s < 0 ? "L" : "R");
        grp.position.set(s * (lay && lay.mcdu ? lay.mcdu.x * k : hw / 2), top + 0.035, mz);
        grp.rotation.x = -1.05;
        ped.add(grp);
        const fw = lay && lay.mcdu ? lay.mcdu.w * k : 0.9 * hw;
        this._box(grp, fw, 0.17, 0.02, this.mat.bezel, 0, 0, -0.011);
        const mcdu = typeof FS.MCDU === "function" ? new FS.MCDU(this.sim, L.maker === "boeing") : null;
        const canvas = makeCanvas(512, 572);
        const tex = this._canvasTex(canvas);
        const face = this._plane(grp, 0.955 * fw, 0.16, this._mat("#ffffff", { emissive: true, map: tex }), 0, 0, 0.001, "mcduFace");
        face.userData.canvas = canvas;
        face.userData.hotspots = mcdu ? mcdu.keys.map((kk) => ({ x: kk.x, y: kk.y, w: kk.w, h: kk.h, act: { mcdu: kk.id, side: s } })) : [];
        if (mcdu) mcdu.deck = this;
        this.clickables.push(face);
        this.mcdus.push({ mcdu, canvas, tex, sig: "", face });
      }
    }

    // throttle quadrant
    const qz = z0 + 0.34;
    const qw = airbus ? 0.2 : 0.17;
    this._box(ped, qw, 0.03, 0.22, this.mat.black, 0, top + 0.01, qz, "quadrant");
    const lx = airbus ? 0.045 : 0.035;
    for (let i = 0; i < 2; i++) {
      const piv = new THREE.Group();
      piv.name = "throttle" + (i + 1);
      piv.position.set((i === 0 ? -1 : 1) * lx, top + 0.02, qz);
      ped.add(piv);
      this._box(piv, 0.012, 0.2, 0.012, this.mat.lever, 0, 0.1, 0);
      this._box(piv, airbus ? 0.03 : 0.06, 0.025, 0.03, airbus ? this.mat.lever : this.mat.black, 0, 0.2, 0);
      this.thrLevers.push(piv);
      const ctl = this._leverCtl("throttle" + (i + 1));
      const hb = this._hitBox(piv, 0.05, 0.06, 0.05, 0, 0.19, 0, ctl);
      hb.name = "hit:throttle" + (i + 1);
    }
    const qHalf = qw / 2;
    // trim wheels
    const trimR = airbus ? 0.11 : L.fam.startsWith("b737") ? 0.085 : 0;
    if (trimR && L.fam !== "e190") {
      const tx = airbus ? (lay && lay.trimX ? lay.trimX * k : qHalf + 0.065) : qHalf + 0.03;
      for (const s of [-1, 1]) {
        const wg = new THREE.CylinderGeometry(trimR, trimR, 0.02, 24);
        this._geos.add(wg);
        const w = new THREE.Mesh(wg, this.mat.black);
        w.rotation.z = Math.PI / 2;
        const piv = new THREE.Group();
        piv.name = "trimWheel";
        piv.position.set(s * Math.min(tx, hw - 0.012), top - trimR * 0.6, qz);
        piv.add(w);
        ped.add(piv);
        this.trimWheels.push(piv);
      }
    }
    // flap and speed-brake levers
    const flapDet = this._flapNames();
    const lever = (name, x, z, hgt) => {
      const piv = new THREE.Group();
      piv.name = name;
      piv.position.set(x, top + 0.01, z);
      ped.add(piv);
      this._box(piv, 0.01, hgt, 0.01, this.mat.lever, 0, hgt / 2, 0);
      this._box(piv, 0.03, 0.018, 0.024, this.mat.knob, 0, hgt, 0);
      this._hitBox(piv, 0.045, 0.04, 0.04, 0, hgt, 0, this._leverCtl(name === "flapLever" ? "flap" : "speedbrake"));
      return piv;
    };
    if (airbus) {
      const lvx = lay && lay.levX ? lay.levX * k : qHalf + 0.065;
      const lvz = qz + 0.11 + (lay && lay.levZ ? lay.levZ * k : 0.07);
      this.flapLever = lever("flapLever", Math.min(lvx, hw - 0.02), lvz, 0.075);
      this.sbLever = lever("sbLever", -Math.min(lvx, hw - 0.02), lvz, 0.075);
    } else {
      const off = qHalf + (L.fam.startsWith("b737") ? 0.08 : 0.04);
      this.flapLever = lever("flapLever", Math.min(off, hw - 0.02), qz, 0.14);
      this.sbLever = lever("sbLever", -Math.min(off, hw - 0.02), qz, 0.14);
    }
    this._flapDet = flapDet;
    // switch panels
    if (lay && lay.panels) {
      for (const p of lay.panels) {
        const x = clamp(p.x * k, -hw + p.w / 2, hw - p.w / 2);
        const z = qz + 0.11 + p.z * k;
        if (z - p.h / 2 < z0 || z + p.h / 2 > z1 + 0.3) continue;
        this._buildSwitchPanel(ped, p, [x, top + 0.004, z], [-Math.PI / 2, 0, 0]);
      }
    }
  };

  /** A keyboard plate on the pedestal: "KCCU" (4 × 10 keys and a trackball) or "MFK" (4 × 9 keys). */
  C._buildKeyboard = function (ped, name, x, top, z, w) {
    const THREE = this.THREE;
    const d = 0.15;
    this._box(ped, w, 0.01, d, this.mat.black, x, top + 0.006, z, name);
    const grp = new THREE.Group();
    grp.name = "keyboard:" + name;
    grp.position.set(x, top + 0.0111, z);
    grp.rotation.x = -Math.PI / 2;
    ped.add(grp);
    const kccu = name === "KCCU";
    const cols = kccu ? 10 : 9;
    const rows = 4;
    // plate: local x right, y forward
    const c = makeCanvas(Math.min(1024, Math.round(w * 1400)), Math.round(d * 1400));
    const ctx = ctx2d(c);
    const sx = c.width / w;
    const sy = c.height / d;
    const X = (px) => (px + w / 2) * sx;
    const Y = (py) => (d / 2 - py) * sy;
    const pitchX = (0.92 * w) / cols;
    const pitchY = 0.021;
    const y0 = kccu ? 0.052 : 0.042;
    if (ctx) {
      ctx.fillStyle = "#2b2f34";
      ctx.fillRect(0, 0, c.width, c.height);
      ctx.strokeStyle = "#111316";
      ctx.lineWidth = 3;
      ctx.strokeRect(1.5, 1.5, c.width - 3, c.height - 3);
      ctx.fillStyle = "#0f1113";
      ctx.fillRect(X(-cols * pitchX / 2 - 0.002), Y(y0 + pitchY / 2 + 0.002), (cols * pitchX + 0.004) * sx, (rows * pitchY + 0.004) * sy);
      ctx.fillStyle = "#d8dcdf";
      ctx.font = "bold " + Math.round(0.006 * sy) + "px sans-serif";
      ctx.textAlign = "left";
      ctx.textBaseline = "middle";
      ctx.fillText(name, X(-w / 2 + 0.008), Y(-d / 2 + 0.008));
      if (kccu) {
        ctx.beginPath();
        ctx.arc(X(0), Y(-0.04), 0.026 * sx, 0, Math.PI * 2);
        ctx.fillStyle = "#15171a";
        ctx.fill();
      }
    }
    this._plane(grp, w, d, this._mat("#ffffff", { map: this._canvasTex(c), integral: true }), 0, 0, 0, "plate");
    const kw = 0.82 * pitchX;
    for (let r = 0; r < rows; r++) {
      for (let k = 0; k < cols; k++) this._part("kbKey", grp, (k - (cols - 1) / 2) * pitchX, y0 - r * pitchY, 0, kw, 0.016, 0.005);
    }
    if (kccu) {
      this._part("trackball", grp, 0, -0.04, 0, 0.02, 0.02, 0.009);
    }
    return grp;
  };

  C._flapNames = function () {
    const db = FS.AIRCRAFT_DB;
    const ac = db && hasOwn(db, this.typeKey) ? db[this.typeKey] : null;
    const det = ac && (Array.isArray(ac.flaps) ? ac.flaps : ac.flapDetents);
    if (Array.isArray(det) && det.length) return det.map((d) => String(d && d.name != null ? d.name : d));
    return ["0", "1", "2", "3", "FULL"];
  };

  C._buildOverhead = function () {
    const THREE = this.THREE;
    const L = this.L;
    const k = L.k;
    const airbus = L.maker === "airbus";
    const front = [0.262 * k, -0.775 * k];
    const bend = airbus ? [0.305 * k, -0.29 * k] : [0.3 * k, -0.33 * k];
    const aft = [0.35 * k, 0.16 * k];
    const w = (airbus ? 0.41 : 0.42) * k;
    this.overheadGeom = { front, bend, aft, w };
    const ov = new THREE.Group();
    ov.name = "overhead";
    this.group.add(ov);
    const section = (a, b) => {
      const len = Math.hypot(b[0] - a[0], b[1] - a[1]);
      const m = this._box(ov, 2 * w, 0.01, len, this.mat.panel, 0, (a[0] + b[0]) / 2 + 0.006, (a[1] + b[1]) / 2, "overheadSection");
      m.rotation.x = -Math.atan2(b[0] - a[0], b[1] - a[1]);
      return m;
    };
    section(front, bend);
    section(bend, aft);
    const lay = (FS.OVERHEAD_LAYOUTS && hasOwn(FS.OVERHEAD_LAYOUTS, L.fam) && FS.OVERHEAD_LAYOUTS[L.fam]) || (L.fam === "b737max" && FS.OVERHEAD_LAYOUTS && FS.OVERHEAD_LAYOUTS.b737) || null;
    if (!lay) return;
    for (const p of lay) {
      const z = p.z * k;
      const sec = bend[1] > z ? [front, bend] : [bend, aft];
      const [a, b] = sec;
      const t = clamp((z - a[1]) / (b[1] - a[1]), 0, 1);
      const y = a[0] + t * (b[0] - a[0]) - 0.007 + 0.006 - 0.005;
      const slope = Math.atan2(b[0] - a[0], b[1] - a[1]);
      // the plate faces down into the deck
      this._buildSwitchPanel(ov, p, [p.x * k, y, z], [Math.PI / 2 - slope, 0, 0]);
    }
  };

  C._buildPilotControls = function () {
    const THREE = this.THREE;
    const L = this.L;
    const k = L.k;
    if (L.maker === "airbus") {
      for (const s of [-1, 1]) {
        const side = s < 0 ? "L" : "R";
        const piv = new THREE.Group();
        piv.name = "sidestick" + side;
        piv.position.set(s * 0.87 * k, -0.6 * k + 0.01, -0.36 * k);
        this.group.add(piv);
        this._box(piv, 0.05, 0.02, 0.06, this.mat.stick, 0, -0.01, 0);
        const grip = this._box(piv, 0.028, 0.11, 0.032, this.mat.stick, 0, 0.055, 0);
        grip.rotation.x = -0.2;
        this._box(piv, 0.012, 0.006, 0.012, this.mat.red, 0, 0.113, -0.01, "apDisc");
        this._hitBox(piv, 0.02, 0.015, 0.02, 0, 0.113, -0.01, this._apDiscCtl("sidestick-ap-disc-" + side, "侧杆 AP 断开按钮 (红色)"));
        this.sticks.push(piv);
        this._box(this.group, 0.1 * k, 0.03, 0.28 * k, this.mat.console, s * 0.84 * k, -0.62 * k, -0.15 * k, "armrest");
        this._box(this.group, 0.3 * k, 0.015, 0.22 * k, this.mat.console, s * 0.53 * k, -0.66 * k, -0.46 * k, "table");
      }
    } else {
      for (const s of [-1, 1]) {
        const side = s < 0 ? "L" : "R";
        const col = new THREE.Group();
        col.name = "yoke" + side;
        col.position.set(s * 0.53 * k, -1.15 * k, -0.5 * k);
        this.group.add(col);
        this._box(col, 0.05, 0.64 * k, 0.05, this.mat.stick, 0, 0.32 * k, 0);
        const wheel = new THREE.Group();
        wheel.name = "yokeWheel";
        wheel.position.set(0, 0.64 * k, 0.02);
        col.add(wheel);
        this._box(wheel, 0.26, 0.03, 0.025, this.mat.stick, 0, 0, 0);
        for (const h of [-1, 1]) this._box(wheel, 0.03, 0.09, 0.03, this.mat.stick, h * 0.13, 0.03, 0);
        this._box(wheel, 0.015, 0.01, 0.015, this.mat.red, s * 0.13, 0.08, 0, "apDisc");
        this._hitBox(wheel, 0.025, 0.02, 0.025, s * 0.13, 0.08, 0, this._apDiscCtl("yoke-ap-disc-" + side, "驾驶盘 AP 断开按钮 (红色)"));
        this.yokes.push({ col, wheel, pitch: 0, roll: 0 });
        const tillerG = new THREE.CylinderGeometry(0.035, 0.035, 0.012, 16);
        this._geos.add(tillerG);
        const tiller = new THREE.Mesh(tillerG, this.mat.stick);
        tiller.position.set(s * 0.86 * k, -0.6 * k, -0.4 * k);
        this.group.add(tiller);
      }
    }
  };

  C._buildSeats = function () {
    const THREE = this.THREE;
    const k = this.L.k;
    for (const s of [-1, 1]) {
      const seat = new THREE.Group();
      seat.name = "seat" + (s < 0 ? "L" : "R");
      seat.position.set(s * 0.53 * k, -1.15 * k, 0.3 * k);
      this.group.add(seat);
      this._box(seat, 0.08, 0.35, 0.08, this.mat.frame, 0, 0.175, 0);
      this._box(seat, 0.5, 0.1, 0.5, this.mat.seat, 0, 0.4, 0);
      this._box(seat, 0.5, 0.7, 0.1, this.mat.seat, 0, 0.8, 0.25);
      this._box(seat, 0.28, 0.16, 0.1, this.mat.seat, 0, 1.25, 0.27);
      for (const a of [-1, 1]) this._box(seat, 0.06, 0.05, 0.35, this.mat.seat, a * 0.28, 0.58, 0.02);
      this.seats.push(seat);
    }
  };

  // Vertex-colour ambient occlusion, in the deck's own frame.
  C._bake = function () {
    const THREE = this.THREE;
    const k = this.L.k;
    const g = this.group;
    g.updateMatrixWorld(true);
    const inv = new THREE.Matrix4().copy(g.matrixWorld).invert();
    const p = new THREE.Vector3();
    const n = new THREE.Vector3();
    const nm = new THREE.Matrix3();
    const m4 = new THREE.Matrix4();
    const im = new THREE.Matrix4();
    g.traverse((o) => {
      if (!o.isMesh || !o.material || !o.material.vertexColors) return;
      const geo = o.geometry;
      // switch parts carry their own face shading: one bake position would not suit every instance
      if (o.isInstancedMesh && geo.attributes.color) return;
      if (geo.userData.baked) {
        // shared geometry: bake a copy
        o.geometry = geo.clone();
        this._geos.add(o.geometry);
      }
      const gg = o.geometry;
      gg.userData.baked = true;
      m4.multiplyMatrices(inv, o.matrixWorld);
      // instanced parts share one geometry: baked where the first instance sits
      if (o.isInstancedMesh && o.count > 0) {
        o.getMatrixAt(0, im);
        m4.multiply(im);
      }
      nm.getNormalMatrix(m4);
      const pos = gg.attributes.position;
      const nor = gg.attributes.normal;
      const col = new Float32Array(pos.count * 3);
      for (let i = 0; i < pos.count; i++) {
        p.fromBufferAttribute(pos, i).applyMatrix4(m4);
        n.fromBufferAttribute(nor, i).applyMatrix3(nm).normalize();
        const s = aoShade(p, n, k);
        col[3 * i] = col[3 * i + 1] = col[3 * i + 2] = s;
      }
      gg.setAttribute("color", new THREE.BufferAttribute(col, 3));
    });
  };

  function aoShade(p, n, k) {
    let s = 0.52 + 0.3 * Math.abs(n.y) + 0.18 * Math.abs(n.z) + (n.y > 0.3 ? 0.06 : 0);
    if (p.z < -0.46 * k && p.y > -0.8 * k && p.y < -0.29 * k) s *= 0.74 + 0.26 * Math.min(1, (-0.29 * k - p.y) / (0.16 * k));
    if (p.y < -0.72 * k) s *= 0.7 + 0.3 * clamp((p.y + 1.15 * k) / (0.43 * k), 0, 1);
    if (Math.abs(p.x) > 0.8 * k) s *= 0.86 + 0.14 * clamp((k - Math.abs(p.x)) / (0.2 * k), 0, 1);
    if (p.y > 0.22 * k && p.z > 0.05 * k) s *= 0.9;
    return Math.min(1, s);
  }

  // ---------------------------------------------------------------- switch parts
  // Identical parts of the switch panels are instances of one mesh per kind and material for the
  // whole deck. Unit shapes stand on the plate (z 0..1 along the plate's normal) and are scaled per
  // instance; a moving part eases its value towards its target every frame.
  const PART_KINDS = {
    pbCap: { shape: "sleeve", hex: "#0a0b0c" },
    pbBezel: { shape: "box", hex: "#8a9097" },
    guardRed: { shape: "box", hex: "#C21D1D" },
    guardDark: { shape: "box", hex: "#1F2124" },
    rotSkirt: { shape: "cyl", hex: "#15171a" },
    rotBody: { shape: "cyl", hex: null },
    rotPointer: { shape: "box", hex: "#111316" },
    tgBase: { shape: "box", hex: "#0b0c0d" },
    tgLever: { shape: "box", hex: "#d9dcdf" },
    gtgCover: { shape: "box", hex: "#C21D1D" },
    fireHandle: { shape: "handle", hex: "#B51414" },
    lamp: { shape: "sleeve", hex: "#1A1C1E" },
    dispWin: { shape: "sleeve", hex: "#101215" },
    kpKey: { shape: "box", hex: "#2a2d31" },
    kbKey: { shape: "box", hex: "#2a2e33" },
    trackball: { shape: "cyl", hex: "#3b4047" },
  };
  const PART_SPEED = 16;
  const PB_SPEED = 30;
  const PB_UP = 0.004;
  const PB_DOWN = 0.001;
  const PB_PRESS_S = 0.18;
  const FIRE_IN = 0.012;
  const FIRE_OUT = 0.026;
  const TG_TRAVEL = 0.008;
  const TG_STALK = 0.011;

  /** Rotary pointer angle (rad) of position index i of n. */
  function rotaryAngle(i, n, step) {
    return (i - (n - 1) / 2) * (step || Math.min(0.6, 2.4 / Math.max(1, n - 1)));
  }
  /** Continuous knob pointer angle (rad) of a value 0..1. */
  function knobAngle(v) {
    return (v - 0.5) * 4.8;
  }
  /** One easing step towards the target, snapped within 0.0001. */
  function easeStep(v, target, speed, dt) {
    if (v === target) return v;
    const n = v + (target - v) * Math.min(1, speed * dt);
    return Math.abs(target - n) < 1e-4 ? target : n;
  }

  // Face shading baked into the unit shapes: the face towards the viewer brightest.
  function shadeShape(THREE, geo) {
    const nor = geo.attributes.normal;
    const col = new Float32Array(nor.count * 3);
    for (let i = 0; i < nor.count; i++) {
      const s = Math.min(1, Math.max(0.3, 0.64 + 0.36 * nor.getZ(i) + 0.1 * nor.getY(i)));
      col[3 * i] = col[3 * i + 1] = col[3 * i + 2] = s;
    }
    geo.setAttribute("color", new THREE.BufferAttribute(col, 3));
    return geo;
  }

  C._partShape = function (shape) {
    const THREE = this.THREE;
    this._shapes = this._shapes || {};
    if (this._shapes[shape]) return this._shapes[shape];
    let g;
    if (shape === "cyl") {
      g = new THREE.CylinderGeometry(1, 1, 1, 20);
      g.rotateX(Math.PI / 2);
    } else {
      g = new THREE.BoxGeometry(1, 1, 1);
      if (shape === "sleeve") {
        // the four walls only: the face (legend) painted on the plate shows through
        g.setIndex(Array.from(g.index.array).slice(0, 24));
        g.clearGroups();
      } else if (shape === "handle") {
        // the caption texture on the front face only; every other face samples its plain corner
        const uv = g.attributes.uv;
        for (let i = 0; i < uv.count; i++) if (i < 16 || i >= 20) uv.setXY(i, 0.03, 0.03);
      }
    }
    g.translate(0, 0, 0.5);
    shadeShape(THREE, g);
    this._geos.add(g);
    this._shapes[shape] = g;
    return g;
  };

  /** Registers one instance of a part kind on a panel group; the instance's local matrix is set by the caller. */
  C._part = function (kind, grp, x, y, z, sx, sy, sz) {
    const list = (this._partList[kind] = this._partList[kind] || []);
    const m = new this.THREE.Matrix4();
    m.makeScale(sx, sy, sz).setPosition(x, y, z);
    const inst = { kind, grp, local: m, mesh: null, i: list.length, base: null };
    list.push(inst);
    return inst;
  };

  /** A moving part: value eased towards target() every frame; pose(v) rewrites its instances' local matrices. */
  C._mover = function (cell, insts, speed, target, pose) {
    const v0 = num(target(), 0);
    const mv = { cell, insts, speed, target, pose, v: v0 };
    pose(v0);
    this._movers.push(mv);
    if (cell) cell.mover = mv;
    return mv;
  };

  const _q = { q: null, e: null, p: null, s: null };
  function trs(THREE, m, x, y, z, rx, rz, sx, sy, sz) {
    if (!_q.q) {
      _q.q = new THREE.Quaternion();
      _q.e = new THREE.Euler();
      _q.p = new THREE.Vector3();
      _q.s = new THREE.Vector3();
    }
    _q.e.set(rx, 0, rz, "ZYX");
    _q.q.setFromEuler(_q.e);
    return m.compose(_q.p.set(x, y, z), _q.q, _q.s.set(sx, sy, sz));
  }

  /** The cell's 3D parts by its visual, with the moving ones registered. */
  C._cellParts = function (rec, cell) {
    const THREE = this.THREE;
    const c = cell.control;
    const g = rec.grp;
    const x = cell.x;
    const y = cell.y;
    const P = (kind, px, py, pz, sx, sy, sz) => this._part(kind, g, px, py, pz, sx, sy, sz);
    switch (cell.visual) {
      case "pb":
      case "pbg": {
        const w = Math.min(0.022, 0.8 * cell.cw);
        const h = Math.min(0.019, 0.55 * cell.rh);
        this._capParts(cell, g, x, y, w, h);
        if (c.kind === "pbg") {
          const kind = c.red ? "guardRed" : "guardDark";
          const gx = w / 2 + 0.0027;
          P(kind, x - gx, y, 0, 0.0014, h + 0.004, 0.011);
          P(kind, x + gx, y, 0, 0.0014, h + 0.004, 0.011);
          P(kind, x, y - h / 2 - 0.0027, 0, 2 * gx + 0.0014, 0.0014, 0.006);
        }
        break;
      }
      case "rot":
      case "knob": {
        const r = Math.min(c.kind === "knob" ? 0.009 : 0.008, 0.3 * cell.cw, 0.22 * cell.rh);
        P("rotSkirt", x, y, 0, 1.25 * r, 1.25 * r, 0.003);
        const hb = c.kind === "knob" ? 0.009 : 0.007;
        P("rotBody", x, y, 0, r, r, hb);
        const ptr = P("rotPointer", x, y, hb, 0.0018, 1.5 * r, 0.0012);
        const d = 0.25 * r;
        this._mover(cell, [ptr], PART_SPEED, this._rotTarget(cell), (a) => {
          trs(THREE, ptr.local, x + Math.sin(a) * d, y + Math.cos(a) * d, hb, 0, -a, 0.0018, 1.5 * r, 0.0012);
        });
        if (cell.apuStart) this._capParts(cell.apuStart, g, cell.apuStart.x, y, 0.009, 0.01, true);
        break;
      }
      case "tg":
      case "gtg": {
        P("tgBase", x, y, 0, 0.012, 0.016, 0.003);
        const lever = P("tgLever", x, y, 0.003, 0.0026, 0.0026, TG_STALK);
        this._mover(cell, [lever], PART_SPEED, this._tgTarget(cell), (down) => {
          const dy = TG_TRAVEL / 2 - down;
          trs(THREE, lever.local, x, y, 0.003, -Math.asin(clamp(dy / TG_STALK, -1, 1)), 0, 0.0026, 0.0026, TG_STALK);
        });
        if (c.kind === "gtg") {
          P("gtgCover", x - 0.008, y, 0, 0.0012, 0.02, 0.016);
          P("gtgCover", x + 0.008, y, 0, 0.0012, 0.02, 0.016);
          P("gtgCover", x, y + 0.0094, 0, 0.0148, 0.0012, 0.016);
        }
        if (cell.fn && /^eng-master-/.test(cell.fn.id)) {
          P("guardDark", x - 0.0095, y, 0, 0.0015, 0.018, 0.016);
          P("guardDark", x + 0.0095, y, 0, 0.0015, 0.018, 0.016);
        }
        if (cell.lamp737) P("lamp", x, y + 0.0135, 0, Math.min(0.022, 0.9 * cell.cw) + 0.0016, 0.0076, 0.0015);
        if (cell.engLamp) P("lamp", x, y - 0.0125, 0, 0.0116, 0.0056, 0.0015);
        break;
      }
      case "lamp":
        P("lamp", x, y, 0, 0.0236, 0.0116, 0.002);
        break;
      case "fire": {
        const hd = P("fireHandle", x, y, 0, 0.05, 0.026, FIRE_IN);
        const key = cell.key;
        this._mover(cell, [hd], PART_SPEED, () => (this.gen[key] ? FIRE_OUT : FIRE_IN), (out) => {
          hd.local.makeScale(0.05, 0.026, out).setPosition(x, y, 0);
        });
        break;
      }
      case "disp":
      case "freq":
        P("dispWin", x, y, 0, 0.0376, 0.0156, 0.0015);
        break;
      case "kp": {
        const m = /(\d+)x(\d+)/.exec(c.extra || "4x2") || [0, 4, 2];
        const cols = Math.max(1, +m[1]);
        const rows = Math.max(1, +m[2]);
        const kw = Math.min(0.012, (0.9 * cell.cw) / cols);
        const kh = Math.min(0.01, (0.8 * cell.rh) / rows);
        for (let a = 0; a < cols; a++) {
          for (let b = 0; b < rows; b++) P("kpKey", x + (a - (cols - 1) / 2) * kw * 1.15, y - (b - (rows - 1) / 2) * kh * 1.2, 0, kw, kh, 0.003);
        }
        break;
      }
      default:
        break;
    }
  };

  /** A push-button cap with its four bezel strips; the cap sinks for a moment when pressed. */
  C._capParts = function (owner, g, x, y, w, h, noBezel) {
    const cap = this._part("pbCap", g, x, y, 0, w, h, PB_UP);
    if (!noBezel) {
      const t = 0.0012;
      this._part("pbBezel", g, x, y + h / 2 + t / 2, 0, w + 2 * t, t, 0.002);
      this._part("pbBezel", g, x, y - h / 2 - t / 2, 0, w + 2 * t, t, 0.002);
      this._part("pbBezel", g, x - w / 2 - t / 2, y, 0, t, h, 0.002);
      this._part("pbBezel", g, x + w / 2 + t / 2, y, 0, t, h, 0.002);
    }
    const mv = this._mover(null, [cap], PB_SPEED, () => (owner.pressT != null && this._t - owner.pressT < PB_PRESS_S ? PB_DOWN : PB_UP), (hgt) => {
      cap.local.makeScale(w, h, hgt).setPosition(x, y, 0);
    });
    owner.capMover = mv;
    return mv;
  };

  /** The pointer angle a rotary or knob cell should show. */
  C._rotTarget = function (cell) {
    const c = cell.control;
    const key = cell.key;
    if (cell.freqKnob) {
      return () => {
        const id = cell.panel.radioSel;
        const r = this.radios[id];
        const hf = /^HF/.test(id);
        const lo = hf ? 2 : 118;
        const hi = hf ? 29.999 : 136.99;
        return knobAngle(clamp((num(r && r.stby, lo) - lo) / (hi - lo), 0, 1));
      };
    }
    if (cell.fn && cell.index) {
      const n = Math.max(1, (cell.positions || []).length);
      const step = cell.fn.step;
      return () => rotaryAngle(cell.index(), n, step);
    }
    if (c.kind === "knob") return () => knobAngle(num(this.gen[key], 0.5));
    const n = Math.max(1, positionsOf(c.extra).length);
    return () => rotaryAngle(num(this.gen[key], 0), n);
  };

  /** How far a toggle lever stands below its first (up) position. */
  C._tgTarget = function (cell) {
    if (cell.onOff) return () => cell.onOff() * TG_TRAVEL;
    const n = positionsOf(cell.control.extra).length;
    const key = cell.key;
    return () => (n > 1 ? (num(this.gen[key], 0) / (n - 1)) * TG_TRAVEL : 0);
  };

  /** After the deck is built: one instanced mesh per part kind, each instance placed through its panel. */
  C._finishParts = function () {
    const THREE = this.THREE;
    const grp = new THREE.Group();
    grp.name = "switchParts";
    this.group.add(grp);
    this.group.updateMatrixWorld(true);
    const inv = new THREE.Matrix4().copy(this.group.matrixWorld).invert();
    const rel = new Map();
    const relOf = (g) => {
      let m = rel.get(g);
      if (!m) {
        m = new THREE.Matrix4().multiplyMatrices(inv, g.matrixWorld);
        rel.set(g, m);
      }
      return m;
    };
    const tmp = new THREE.Matrix4();
    for (const kind of Object.keys(PART_KINDS)) {
      const list = this._partList[kind];
      if (!list || !list.length) continue;
      const def = PART_KINDS[kind];
      const hex = def.hex || this.L.pal.knob;
      const mat = kind === "fireHandle" ? this._fireMaterial() : this._mat(hex, { vc: true });
      const mesh = new THREE.InstancedMesh(this._partShape(def.shape), mat, list.length);
      mesh.name = "parts:" + kind;
      mesh.frustumCulled = false;
      mesh.userData.kind = kind;
      for (const inst of list) {
        inst.mesh = mesh;
        inst.base = relOf(inst.grp);
        mesh.setMatrixAt(inst.i, tmp.multiplyMatrices(inst.base, inst.local));
      }
      mesh.instanceMatrix.needsUpdate = true;
      grp.add(mesh);
      this.switchParts[kind] = mesh;
    }
    this._dirtyParts = new Set();
  };

  C._fireMaterial = function () {
    const c = makeCanvas(128, 64);
    const ctx = ctx2d(c);
    if (ctx) {
      ctx.fillStyle = "#ffffff";
      ctx.fillRect(0, 0, 128, 64);
      ctx.fillStyle = "#d8d8d8";
      ctx.fillRect(4, 4, 120, 56);
      ctx.fillStyle = "#2a0505";
      ctx.font = "bold 30px sans-serif";
      ctx.textAlign = "center";
      ctx.textBaseline = "middle";
      ctx.fillText("FIRE", 64, 34, 112);
    }
    const m = this._mat("#B51414", { vc: true, map: this._canvasTex(c) });
    this._fireMat = m;
    return m;
  };

  /** Moving parts: eased every frame; only meshes with a moved instance are uploaded again. */
  C._moveParts = function (dt) {
    const tmp = this._tmpM || (this._tmpM = new this.THREE.Matrix4());
    const dirty = this._dirtyParts;
    for (const mv of this._movers) {
      const t = num(mv.target(), mv.v);
      if (t === mv.v) continue;
      mv.v = easeStep(mv.v, t, mv.speed, dt);
      mv.pose(mv.v);
      for (const inst of mv.insts) {
        if (!inst.mesh) continue;
        inst.mesh.setMatrixAt(inst.i, tmp.multiplyMatrices(inst.base, inst.local));
        dirty.add(inst.mesh);
      }
    }
    if (dirty.size) {
      for (const m of dirty) m.instanceMatrix.needsUpdate = true;
      dirty.clear();
    }
    // fire handles light under the fire test and the annunciator test
    const lit = this.fireTest > 0 || this.annTest;
    if (this._fireMat && lit !== !!this._fireLit) {
      this._fireLit = lit;
      if (lit) this._fireMat.color.setRGB(1, 42 / 255, 42 / 255);
      else this._bright = -1;
    }
    if (lit && this._fireMat) this._fireMat.color.setRGB(1, 42 / 255, 42 / 255);
  };

  // ---------------------------------------------------------------- switch panels
  C._buildSwitchPanel = function (parent, p, pos, rot) {
    const THREE = this.THREE;
    const grp = new THREE.Group();
    grp.name = "panel:" + p.n;
    grp.position.set(pos[0], pos[1], pos[2]);
    grp.rotation.set(rot[0], rot[1], rot[2]);
    parent.add(grp);
    const PX = 1400;
    const cw = Math.min(1024, Math.round(p.w * PX));
    const ch = Math.min(512, Math.round(p.h * PX));
    const canvas = makeCanvas(cw, ch);
    const tex = this._canvasTex(canvas);
    const mesh = this._plane(grp, p.w, p.h, this._mat("#ffffff", { map: tex, integral: true }), 0, 0, 0, "plate");
    const rec = { p, grp, canvas, tex, mesh, cells: [], sig: "", sx: cw / p.w, sy: ch / p.h };
    this._panels.push(rec);
    const rows = p.rows || [];
    const r = rows.length || 1;
    const top = p.h / 2 - 0.014;
    const rh = (p.h - 0.018) / r;
    rows.forEach((row, i) => {
      const y = top - (i + 0.5) * rh + 0.002;
      const cwid = p.w / row.length;
      row.forEach((control, j) => {
        const x = -p.w / 2 + (j + 0.5) * cwid;
        const c = parseControl(control);
        const cell = { control: c, x, y, cw: cwid, rh, row: i, col: j, panel: rec, key: "g:" + p.n + "/" + (c.label || "?") + "/" + i + "." + j };
        rec.cells.push(cell);
        this._makeCell(rec, cell);
        this._cellParts(rec, cell);
      });
    });
    this._drawPanel(rec);
  };

  C._cellHit = function (rec, cell, ctl, maxW) {
    const w = Math.min(0.88 * cell.cw, 0.03, maxW || 1);
    const h = Math.min(0.8 * cell.rh, 0.03);
    // the moment of the last press (a pressed cap sinks for a moment)
    const click = ctl.click;
    ctl.click = (dir) => {
      cell.pressT = this._t;
      return click(dir);
    };
    // no more than 0.007 in front of the plate, so a neighbour standing further out (APU START) wins
    const m = this._hitBox(rec.grp, w, h, 0.012, cell.x, cell.y, 0.001, ctl);
    cell.hit = m;
    return m;
  };

  C._note = function (text, ms) {
    const hud = this.sim && this.sim.hud;
    if (hud && typeof hud.notify === "function") hud.notify(text, "info", ms || 1300);
  };

  C._cue = function (name) {
    const a = (this.sim && this.sim.audio) || FS.Audio;
    if (a && typeof a.playCue === "function") {
      try {
        a.playCue(name);
      } catch (e) {
        /* sound is optional */
      }
    }
  };

  C._clickEl = function (id) {
    const el = byId(id);
    if (el && typeof el.click === "function") {
      el.click();
      return true;
    }
    return false;
  };

  C._makeCell = function (rec, cell) {
    const c = cell.control;
    const p = rec.p;
    const positions = positionsOf(c.extra);
    const boeing = this.L.maker === "boeing";
    const radioPanel = /^(RMP|VHF COMM)( [123LRC])?$/.test(p.n);
    if (radioPanel && this._radioCell(rec, cell, positions)) return;
    const fn = c.f && hasOwn(this.fn, c.f) ? this.fn[c.f] : null;
    if (fn) {
      this._boundCell(rec, cell, fn, positions, boeing);
      return;
    }
    if (c.f) {
      cell.visual = c.kind;
      return;
    }
    // generic behaviour
    const key = cell.key;
    const gen = this.gen;
    const redraw = () => {
      rec.sig = "";
    };
    const tipName = p.n + " " + c.label;
    let ctl = null;
    switch (c.kind) {
      case "pb":
      case "pbg": {
        const legend = c.extra.split("/");
        const hasText = legend.some((s) => s.trim());
        const momentary = !hasText || /TEST|RESET|CLR|RCL|ERASE|CANC|PUSH/.test(c.label) || c.label === "TFR" || c.label === "XFR";
        gen[key] = false;
        cell.legend = { up: legend[0] || "", lo: legend[1] || "" };
        ctl = {
          id: null, generic: true, tip: tipName + (momentary ? " (按下)" : " (点击 开 / 关)"),
          click: () => {
            this._cue("click");
            if (momentary) {
              gen[key] = true;
              redraw();
              const t = root.setTimeout ? root.setTimeout(() => {
                gen[key] = false;
                redraw();
              }, /TEST/.test(c.label) ? 2000 : 350) : null;
              void t;
              this._panelAction(p.n, c.label);
            } else {
              gen[key] = !gen[key];
              redraw();
            }
          },
        };
        break;
      }
      case "knob":
        gen[key] = 0.5;
        ctl = {
          generic: true, tip: tipName + " (滚轮 / 左右键 调节)",
          click: (dir) => {
            gen[key] = clamp(Math.round((gen[key] + 0.1 * (dir < 0 ? -1 : 1)) * 100) / 100, 0, 1);
            redraw();
            this._bright = -1;
          },
          wheel: (dir) => {
            gen[key] = clamp(Math.round((gen[key] + 0.05 * dir) * 100) / 100, 0, 1);
            redraw();
            this._bright = -1;
          },
        };
        break;
      case "rot":
      case "tg":
      case "gtg": {
        const n = Math.max(1, positions.length);
        gen[key] = c.kind === "rot" ? Math.round((n - 1) / 2) : initialToggle(positions);
        const set = (v) => {
          gen[key] = v;
          redraw();
          if (/ANN|LIGHT TEST|LT TEST|IND LT/.test(c.label)) this._setAnnTest(positions[v] === "TEST");
        };
        ctl = {
          generic: true, tip: p.n + " " + c.label + " (" + positions.join(" / ") + ")",
          click: (dir) => set((gen[key] + (dir < 0 ? -1 : 1) + n) % n),
          wheel: (dir) => set(clamp(gen[key] + dir, 0, n - 1)),
        };
        break;
      }
      case "fire":
        gen[key] = 0;
        ctl = { generic: true, tip: tipName + " (点击 拉出 / 推回)", click: () => ((gen[key] = gen[key] ? 0 : 1), redraw()) };
        break;
      default:
        break;
    }
    cell.visual = c.kind;
    if (ctl) this._cellHit(rec, cell, ctl);
  };

  C._setAnnTest = function (on) {
    if (this.annTest === on) return;
    this.annTest = on;
    for (const r of this._panels) r.sig = "";
  };

  C._panelAction = function (name, label) {
    if (name === "ECAM" || /ECAM|EICAS|DSP/.test(name)) {
      if (label === "ALL") {
        const i = SD_ORDER.indexOf(this.sdPage);
        this.sdPage = SD_ORDER[(i + 1) % SD_ORDER.length];
      } else if (SD_ORDER.indexOf(label) >= 0) {
        this.sdPage = label;
        this._note("ECAM " + label, 900);
      } else if (label === "CLR" || label === "RCL") {
        this.sdPage = null;
      }
    }
    if (name === "FIRE" && /TEST/.test(label)) this.fireTest = 2;
  };

  C._radioCell = function (rec, cell, positions) {
    const c = cell.control;
    const p = rec.p;
    const m = /([123LRC])$/.exec(p.n);
    const numOf = { 1: 1, L: 1, 2: 2, R: 2, 3: 3, C: 3 };
    if (rec.radioSel == null) rec.radioSel = "VHF" + (m ? numOf[m[1]] : 1);
    const radios = this.radios;
    const redrawAll = () => {
      for (const r of this._panels) r.sig = "";
    };
    if (c.kind === "disp" && /ACTIVE|STBY|STANDBY/.test(c.label)) {
      cell.visual = "freq";
      cell.freq = /ACTIVE/.test(c.label) ? "act" : "stby";
      return true;
    }
    if (c.kind === "pb" && (c.label === "XFR" || c.label === "TFR")) {
      cell.visual = "pb";
      cell.legend = { up: "", lo: "" };
      this._cellHit(rec, cell, {
        generic: true, tip: p.n + " " + c.label + " (交换主用 / 备用频率)",
        click: () => {
          const r = radios[rec.radioSel];
          const t = r.act;
          r.act = r.stby;
          r.stby = t;
          redrawAll();
        },
      });
      return true;
    }
    if (c.kind === "knob" && !c.label) {
      cell.visual = "knob";
      cell.knobLabel = "FREQ";
      cell.freqKnob = true;
      const step = (d) => {
        const id = rec.radioSel;
        const r = radios[id];
        const hf = /^HF/.test(id);
        r.stby = Math.round(clamp(r.stby + d, hf ? 2 : 118, hf ? 29.999 : 136.99) * 1000) / 1000;
        redrawAll();
      };
      this._cellHit(rec, cell, {
        generic: true, tip: p.n + " 频率旋钮 (左键 +1 MHz / 右键 −1 MHz, 滚轮 ±25 kHz)",
        click: (dir) => step(dir < 0 ? -1 : 1), wheel: (dir) => step(0.025 * dir),
      });
      return true;
    }
    if (c.kind === "pb" && cell.row > 0 && /^(VHF[123]|HF[12])$/.test(c.label)) {
      cell.visual = "pb";
      cell.legend = { up: "", lo: "" };
      cell.radioSel = c.label;
      this._cellHit(rec, cell, {
        generic: true, tip: p.n + " 选择 " + c.label + " 调频",
        click: () => {
          rec.radioSel = c.label;
          redrawAll();
        },
      });
      return true;
    }
    void positions;
    return false;
  };

  // A cell bound to the function table.
  C._boundCell = function (rec, cell, fn, positions, boeing) {
    const c = cell.control;
    const redraw = () => {
      for (const r of this._panels) r.sig = "";
    };
    const press = () => {
      this._cue("click");
      if (fn.press) fn.press();
      else if (fn.toggle) fn.toggle();
      redraw();
    };
    cell.fn = fn;
    if (fn.kind === "lamp") {
      cell.visual = "lamp";
      cell.lampText = c.label;
      return;
    }
    if (c.f2 === "light-logo" && this.fn["light-nav"] && this.fn["light-logo"]) {
      cell.visual = "tg";
      cell.onOff = () => (this.fn["light-nav"].state() ? 0 : 1);
      this._cellHit(rec, cell, {
        id: "light-nav", tip: fn.tip,
        click: () => {
          this.fn["light-nav"].toggle();
          const on = this.fn["light-nav"].state();
          if (this.fn["light-logo"].state() !== on) this.fn["light-logo"].toggle();
          redraw();
        },
      });
      this.ctlById["light-logo"] = { mesh: cell.hit, control: { id: "light-logo", tip: "LOGO", click: () => (this.fn["light-logo"].toggle(), redraw()) } };
      return;
    }
    if (fn.kind === "rot") {
      const pos = fn.positions;
      if (c.kind === "pb" || c.kind === "pbg") {
        cell.visual = "pb";
        cell.ann = () => [{ t: "FAULT", lit: false, col: "#ffb000" }, { t: "OPEN", lit: fn.get() === "OPEN", col: "#f2f2f2" }];
        this._cellHit(rec, cell, { id: fn.id, tip: fn.tip, click: () => (fn.set(fn.get() === "OPEN" ? "AUTO" : "OPEN"), redraw()) });
        return;
      }
      cell.visual = "rot";
      cell.positions = pos;
      cell.index = () => Math.max(0, pos.indexOf(fn.get()));
      const choose = (i) => {
        fn.set(pos[i]);
        redraw();
      };
      const apuStart = fn.id === "apu-rot" && this.fn.apu && this.fn["apu-start"];
      // the rotary's own box leaves room for the START box at its right
      const r = Math.min(0.008, 0.3 * cell.cw, 0.22 * cell.rh);
      const sx = Math.min(cell.x + Math.max(0.015, 1.25 * r) + 0.0055, cell.x + cell.cw / 2 - 0.0045);
      this._cellHit(rec, cell, {
        id: fn.id, tip: fn.tip,
        click: (dir) => choose((cell.index() + (dir < 0 ? -1 : 1) + pos.length) % pos.length),
        wheel: (dir) => choose(clamp(cell.index() + dir, 0, pos.length - 1)),
      }, apuStart ? 2 * (sx - cell.x - 0.005) : 0);
      if (apuStart) {
        const box = { x: sx, pressT: null };
        cell.apuStart = box;
        const ctl = {
          id: "apu-start", tip: "APU START (转到 START, 松手回 ON)",
          click: () => {
            box.pressT = this._t;
            this._cue("click");
            if (!this.fn.apu.state()) this.fn.apu.press();
            this.fn["apu-start"].press();
            redraw();
          },
        };
        box.hit = this._hitBox(rec.grp, 0.009, 0.01, 0.012, sx, cell.y, 0.006, ctl);
      }
      return;
    }
    const hasState = typeof fn.state === "function";
    if (hasState && (c.kind === "tg" || c.kind === "gtg")) {
      cell.visual = c.kind;
      cell.onOff = () => (fn.state() ? 0 : 1);
      if (typeof fn.lamp === "function") cell.engLamp = true;
      if (this.L.fam.startsWith("b737")) {
        const lampFor = boeingLamp(fn.id);
        if (lampFor) cell.lamp737 = lampFor;
      }
      this._cellHit(rec, cell, { id: fn.id, tip: fn.tip, click: press });
      return;
    }
    if (hasState && (c.kind === "rot" || c.kind === "knob")) {
      const tp = twoPos(positions.length >= 2 ? positions : ["OFF", "ON"]);
      cell.visual = "rot";
      cell.positions = tp.positions;
      // the position last chosen, while it still agrees with the function's state
      cell.index = () => {
        const on = !!fn.state();
        if (cell.chosen != null && tp.isOn(cell.chosen) === on) return cell.chosen;
        return on ? tp.onIndex : tp.offIndex;
      };
      const choose = (i) => {
        if (tp.isOn(i) !== !!fn.state()) press();
        cell.chosen = i;
        redraw();
      };
      const n = tp.positions.length;
      this._cellHit(rec, cell, {
        id: fn.id, tip: fn.tip,
        click: (dir) => choose((cell.index() + (dir < 0 ? -1 : 1) + n) % n),
        wheel: (dir) => choose(clamp(cell.index() + dir, 0, n - 1)),
      });
      cell.twoPos = tp;
      return;
    }
    // annunciator button
    cell.visual = "pb";
    const legend = c.extra.split("/");
    cell.ann = () => {
      const power = this._dcPower();
      const own = fn.legend ? fn.legend() : null;
      if (!c.extra.includes("/") || !own) return own;
      const st = hasState ? !!fn.state() : null;
      const faultFlag = !!(own[0] && own[0].lit && /FAULT|LOW|PRESS/.test(own[0].t));
      const availFlag = !!(own[0] && own[0].t === "AVAIL" && own[0].lit);
      return legend.map((t, i) => {
        const T = t.trim().toUpperCase();
        let lit;
        if (!T) lit = false;
        else if (/RAM/.test(c.label) || (T === "AUTO" && boeing)) lit = false;
        else if (T === "FAULT") lit = faultFlag;
        else if (T === "AVAIL") lit = availFlag;
        else if (st === null) lit = !!(own[i] && own[i].lit);
        else if (["OFF", "CLOSED", "SHUTOFF", "LOW", "PRESS", "LOW PRESS"].indexOf(T) >= 0) lit = i === 0 ? !st || faultFlag : !st;
        else lit = st;
        return { t: t.trim(), lit: lit && power, col: legendColour(T, i === 0, c.label, boeing) };
      });
    };
    this._cellHit(rec, cell, { id: fn.id, tip: fn.tip, click: press });
  };

  // The B737 annunciator above a toggle carrying a fuel, hydraulic, anti-ice or probe-heat function.
  function boeingLamp(id) {
    if (/^fuel-|^hyd-/.test(id)) return { text: "LOW PRESSURE", colour: "#ffb000", litWhenOff: true, engineHyd: /^hyd-eng/.test(id) };
    if (/^ai-/.test(id)) return { text: "VALVE OPEN", colour: "#38b6ff", litWhenOff: false };
    if (id === "probe-heat") return { text: "PITOT", colour: "#ffb000", litWhenOff: true };
    return null;
  }
  Cockpit3D.boeingLamp = boeingLamp;

  C._dcPower = function () {
    const sys = this._sys();
    if (!sys) return true;
    return !!(sys.out && sys.out.dc);
  };

  /** Whether a 737 toggle's annunciator is lit. */
  C._lamp737Lit = function (cell) {
    const L7 = cell.lamp737;
    if (this.annTest) return true;
    if (!this._dcPower()) return false;
    const on = !!cell.fn.state();
    if (L7.litWhenOff && !on) return true;
    if (!L7.litWhenOff && on) return true;
    if (L7.engineHyd && on) {
      const i = cell.fn.id === "hyd-eng1" ? 0 : 1;
      const e = this.sim && this.sim.fm && this.sim.fm.engines && this.sim.fm.engines[i];
      return !(e && (e.state === "running" || e.state === "idle"));
    }
    return false;
  };

  // Draws a switch panel's plate with every cell's face; only when its signature moved.
  // Only what is painted: pointers, levers and handles are 3D parts and move without a redraw.
  C._cellState = function (cell) {
    const key = cell.key;
    const s = { v: cell.visual };
    if (cell.fn) {
      if (cell.ann) s.a = cell.ann();
      if (cell.lamp737) s.l = this._lamp737Lit(cell);
      if (cell.engLamp) s.e = this._dark ? null : cell.fn.lamp() || null;
      if (cell.fn.kind === "lamp") s.l = this.annTest || !!(cell.fn.lamp && cell.fn.lamp());
    } else if (hasOwn(this.gen, key) && (cell.visual === "pb" || cell.visual === "pbg" || cell.visual === "fire")) s.g = this.gen[key];
    if (cell.freq) s.f = this.radios[cell.panel.radioSel][cell.freq];
    if (cell.radioSel) s.r = cell.panel.radioSel === cell.radioSel;
    return s;
  };

  C._panelSig = function (rec) {
    const parts = [this.annTest ? 1 : 0, this.fireTest > 0 ? 1 : 0, this._dark ? 1 : 0];
    for (const cell of rec.cells) parts.push(this._cellState(cell));
    return JSON.stringify(parts);
  };

  C._drawPanel = function (rec) {
    const sig = this._panelSig(rec);
    if (sig === rec.sig) return false;
    rec.sig = sig;
    const ctx = ctx2d(rec.canvas);
    if (!ctx) return true;
    const p = rec.p;
    const W = rec.canvas.width;
    const H = rec.canvas.height;
    const sx = W / p.w;
    const sy = H / p.h;
    const X = (x) => (x + p.w / 2) * sx;
    const Y = (y) => (p.h / 2 - y) * sy;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.fillStyle = this.L.pal.panel;
    ctx.fillRect(0, 0, W, H);
    ctx.strokeStyle = "#1c1f22";
    ctx.lineWidth = 3;
    ctx.strokeRect(1.5, 1.5, W - 3, H - 3);
    if (this.L.maker === "airbus") {
      ctx.strokeStyle = "rgba(236,240,242,0.55)";
      ctx.lineWidth = 1;
      ctx.strokeRect(6, 6, W - 12, H - 12);
    }
    ctx.textAlign = "center";
    ctx.textBaseline = "middle";
    const label = (t, x, y, size, col) => {
      if (!t) return;
      ctx.fillStyle = col || "#eef1f3";
      ctx.font = "bold " + Math.max(6, Math.round(size * sx)) + "px sans-serif";
      ctx.fillText(t, X(x), Y(y));
    };
    label(p.n, 0, p.h / 2 - 0.0065, 0.0072, "#ffffff");
    const test = this.annTest;
    for (const cell of rec.cells) {
      const st = this._cellState(cell);
      const lsz = Math.min(0.0068, 0.13 * cell.cw);
      const x = cell.x;
      const y = cell.y;
      const c = cell.control;
      switch (cell.visual) {
        case "pb":
        case "pbg": {
          const w = Math.min(0.022, 0.8 * cell.cw);
          const h = Math.min(0.019, 0.55 * cell.rh);
          ctx.fillStyle = "#0a0b0c";
          ctx.fillRect(X(x - w / 2), Y(y + h / 2), w * sx, h * sy);
          let lines = st.a;
          if (!lines && cell.legend) {
            const on = !!st.g || !!st.r;
            const up = cell.legend.up;
            const lo = cell.legend.lo;
            const sysOut = this._sys() ? this._sys().out : null;
            const upLit = test || (up === "AVAIL" && sysOut && sysOut.extAvail && !on) || (on && (!lo || ["OPEN", "EVAC", "CALL", "ISLN", "ALTN", "DRIVE", "DISC"].indexOf(up) >= 0));
            const loLit = test || (on && !(this.L.maker === "boeing" && lo === "AUTO"));
            lines = [{ t: up, lit: upLit, col: legendColour(up, true, c.label, this.L.maker === "boeing") }, { t: lo, lit: loLit, col: legendColour(lo, false, c.label, this.L.maker === "boeing") }];
            if (!up && !lo && (on || test)) {
              ctx.fillStyle = "rgba(242,242,242,0.35)";
              ctx.fillRect(X(x - w / 2), Y(y + h / 2), w * sx, h * sy);
            }
          }
          if (lines) {
            lines.forEach((ln, i) => {
              if (!ln || !ln.t) return;
              const lit = test || ln.lit;
              const ly = y + h / 2 - h * (i === 0 ? 0.3 : 0.72);
              ctx.font = "bold " + Math.max(6, Math.round(0.3 * h * sy)) + "px sans-serif";
              ctx.fillStyle = lit ? ln.col : i === 0 ? "#4a3a1c" : "#3a3e42";
              ctx.fillText(ln.t, X(x), Y(ly), w * sx * 0.95);
            });
          }
          label(c.label, x, y + h / 2 + 0.005, lsz);
          break;
        }
        case "rot":
        case "knob": {
          const r = Math.min(c.kind === "knob" ? 0.009 : 0.008, 0.3 * cell.cw, 0.22 * cell.rh);
          const pos = cell.positions || positionsOf(c.extra);
          // contact shadow under the skirt
          ctx.beginPath();
          ctx.arc(X(x), Y(y), 1.4 * r * sx, 0, Math.PI * 2);
          ctx.fillStyle = "rgba(0,0,0,0.35)";
          ctx.fill();
          const n = pos.length;
          const step = cell.fn && cell.fn.step;
          pos.forEach((name, i) => {
            const a = rotaryAngle(i, n, step);
            label(name, x + Math.sin(a) * (r + 0.007), y + Math.cos(a) * (r + 0.007) - 0.001, 0.0042, "#d8dcdf");
          });
          label(cell.knobLabel || c.label, x, y - r - 0.006, lsz);
          if (cell.apuStart) {
            const bx = cell.apuStart.x;
            ctx.fillStyle = "#0a0b0c";
            ctx.fillRect(X(bx - 0.0045), Y(y + 0.005), 0.009 * sx, 0.01 * sy);
            label("START", bx, y + 0.0078, 0.0034);
          }
          break;
        }
        case "tg":
        case "gtg": {
          const pos = positionsOf(c.extra);
          ctx.fillStyle = "rgba(0,0,0,0.35)";
          ctx.fillRect(X(x - 0.0072), Y(y + 0.0092), 0.0144 * sx, 0.0184 * sy);
          if (cell.engLamp) {
            ctx.fillStyle = st.e || "#1A1C1E";
            ctx.fillRect(X(x - 0.005), Y(y - 0.0105), 0.01 * sx, 0.004 * sy);
          }
          if (!cell.fn && pos.length) {
            label(pos[0], x, y + 0.0095 + 0.002, 0.0044, "#cfd3d6");
            label(pos[pos.length - 1], x, y - 0.0115, 0.0044, "#cfd3d6");
          }
          if (cell.lamp737) {
            const lit = st.l;
            const lw = Math.min(0.022, 0.9 * cell.cw);
            ctx.fillStyle = lit ? cell.lamp737.colour : "#1a1c1e";
            ctx.fillRect(X(x - lw / 2), Y(y + 0.0165), lw * sx, 0.006 * sy);
            ctx.fillStyle = lit ? "#0a0b0c" : "#3a3e42";
            ctx.font = "bold " + Math.max(6, Math.round(0.0032 * sy)) + "px sans-serif";
            ctx.fillText(cell.lamp737.text, X(x), Y(y + 0.0135), lw * sx);
            label(c.label, x, y + 0.0215, lsz * 0.9);
          } else label(c.label, x, y + 0.017, lsz);
          break;
        }
        case "lamp": {
          const lit = cell.fn ? st.l : test;
          const txt = cell.fn ? cell.lampText : c.extra || c.label;
          ctx.fillStyle = lit ? "#ffb000" : "#1A1C1E";
          ctx.fillRect(X(x - 0.011), Y(y + 0.005), 0.022 * sx, 0.01 * sy);
          ctx.fillStyle = lit ? "#0a0b0c" : "#33373b";
          ctx.font = "bold " + Math.max(6, Math.round(0.0045 * sy)) + "px sans-serif";
          ctx.fillText(txt, X(x), Y(y), 0.021 * sx);
          if (c.extra) label(c.label, x, y + 0.009, lsz);
          break;
        }
        case "fire": {
          // the handle is a 3D part with its caption; the plate keeps its well
          ctx.fillStyle = "#1a0a0a";
          ctx.fillRect(X(x - 0.026), Y(y + 0.014), 0.052 * sx, 0.028 * sy);
          label(c.label, x, y + 0.018, lsz * 1.2);
          label(num(st.g, 0) ? "PULLED" : "PUSH", x, y - 0.017, 0.0045);
          break;
        }
        case "disp":
        case "freq": {
          ctx.fillStyle = "#000";
          ctx.fillRect(X(x - 0.018), Y(y + 0.007), 0.036 * sx, 0.014 * sy);
          if (cell.visual === "freq" && !this._dark) {
            ctx.fillStyle = "#ffb000";
            ctx.font = "bold " + Math.round(0.009 * sy) + "px monospace";
            ctx.fillText(num(st.f, 0).toFixed(3), X(x), Y(y), 0.034 * sx);
          }
          label(c.label, x, y + 0.013, lsz);
          break;
        }
        case "kp": {
          const m = /(\d+)x(\d+)/.exec(c.extra || "4x2") || [0, 4, 2];
          const cols = +m[1];
          const rows = +m[2];
          const kw = Math.min(0.012, (0.9 * cell.cw) / cols);
          const kh = Math.min(0.01, (0.8 * cell.rh) / rows);
          // the keys are 3D parts; the plate shows their recess
          ctx.fillStyle = "rgba(0,0,0,0.4)";
          const bw = ((cols - 1) * 1.15 + 1) * kw + 0.002;
          const bh = ((rows - 1) * 1.2 + 1) * kh + 0.002;
          ctx.fillRect(X(x - bw / 2), Y(y + bh / 2), bw * sx, bh * sy);
          label(c.label, x, y + (rows * kh * 1.2) / 2 + 0.004, lsz);
          break;
        }
        default:
          break;
      }
    }
    rec.tex.needsUpdate = true;
    return true;
  };

  // ---------------------------------------------------------------- levers and buttons
  C._throttleSet = function (v) {
    const fm = this.sim && this.sim.fm;
    let t = clamp(num(v, 0), 0, 1);
    if (this.L.maker === "airbus") {
      for (const d of [0.82, 0.92, 1]) if (Math.abs(t - d) <= 0.022) t = d;
    }
    if (t < 0.015) t = 0;
    if (fm && typeof fm.setThrottle === "function") fm.setThrottle("all", t);
    const input = this.sim && this.sim.input;
    if (input) {
      if (typeof input.setThrottlePreset === "function") input.setThrottlePreset(t);
      else if (input.axes) input.axes.throttle = input.axes.throttleL = input.axes.throttleR = t;
    }
    return t;
  };

  C._throttleNow = function () {
    const fm = this.sim && this.sim.fm;
    return fm && fm.throttle && fm.throttle.length ? num(fm.throttle[0], 0) : 0;
  };

  C._athrEngaged = function () {
    const ap = this.sim && this.sim.ap;
    return !!(ap && ap.ap && (ap.ap.athr || ap.ap.autothrust || ap.ap.athrEngaged));
  };

  // A lever dragged in notches: every `notch` of downward travel is one step forward (+1), upward one back.
  function notchDrag(notch, step) {
    let acc = 0;
    return {
      begin: () => (acc = 0),
      move: (dyUp) => {
        acc += dyUp;
        while (acc <= -notch) {
          acc += notch;
          step(1);
        }
        while (acc >= notch) {
          acc -= notch;
          step(-1);
        }
      },
    };
  }

  C._leverCtl = function (id) {
    const sim = () => this.sim || {};
    const fm = () => sim().fm || null;
    if (id === "throttle1" || id === "throttle2") {
      let start = 0;
      let hinted = false;
      return {
        id, wheelStep: false, tip: "推力手柄 (按住上下拖动 = 推 / 收油门, 滚轮微调)",
        click: () => {},
        wheel: (dir) => this._throttleSet(this._throttleNow() + 0.04 * dir),
        drag: {
          begin: () => {
            start = this._throttleNow();
            hinted = false;
          },
          move: (dyUp) => {
            start += dyUp / 0.32;
            this._throttleSet(start);
            if (!hinted && this._athrEngaged()) {
              hinted = true;
              this._note("A/THR 接通中: 推力由自动推力控制 (按 A/THR 断开后手动)", 2500);
            }
          },
        },
      };
    }
    if (id === "flap") {
      const step = (d) => {
        const f = fm();
        if (!f || typeof f.stepFlap !== "function") return;
        const before = f.flapDetentIndex;
        f.stepFlap(d);
        if (f.flapDetentIndex !== before) {
          this._cue("flap_motor");
          const names = this._flapDet || [];
          this._note("襟翼 " + (names[f.flapDetentIndex] != null ? names[f.flapDetentIndex] : f.flapDetentIndex), 1500);
        }
      };
      return {
        id, tip: "襟翼手柄 (左键放 / 右键收 / 滚轮 / 拖动)",
        click: (dir) => step(dir < 0 ? -1 : 1),
        wheel: (dir) => step(dir > 0 ? -1 : 1),
        drag: notchDrag(0.035, step),
      };
    }
    if (id === "speedbrake") {
      const cmd = () => num(fm() && (fm().spoilerCmd != null ? fm().spoilerCmd : fm().spoilers), 0);
      const half = (d) => {
        const f = fm();
        if (!f || typeof f.setSpoilers !== "function") return;
        const cur = Math.round(cmd() * 2) / 2;
        const v = clamp(cur + 0.5 * d, 0, 1);
        if (v !== cur) {
          f.setSpoilers(v);
          this._cue("speedbrake");
          this._note("减速板 " + (v === 0 ? "收回" : v === 0.5 ? "半程" : "全放出"), 1200);
        }
      };
      return {
        id, tip: "减速板手柄 (左键放出 / 收回, 右键地面扰流板预位, 滚轮 / 拖动)",
        click: (dir) => {
          const f = fm();
          if (dir < 0) {
            if (!this._clickEl("spoiler-arm") && f) f.spoilerArmed = !f.spoilerArmed;
            return;
          }
          if (!f || typeof f.setSpoilers !== "function") return;
          const out = cmd() <= 0.5;
          f.setSpoilers(out ? 1 : 0);
          this._cue("speedbrake");
          this._note("减速板 " + (out ? "放出" : "收回"), 1500);
        },
        wheel: (dir) => half(dir > 0 ? 1 : -1),
        drag: notchDrag(0.04, half),
      };
    }
    // gear
    const gearTo = (down) => {
      const f = fm();
      if (!f) return;
      if ((f.gearCmd > 0.5) === down) return;
      if (!this._clickEl(down ? "gear-down" : "gear-up") && typeof f.setGear === "function") f.setGear(down);
      if ((f.gearCmd > 0.5) === down) {
        this._cue(down ? "gear_down" : "gear_up");
        this._cue("gear_motor");
      }
    };
    return {
      id: "gear", tip: "起落架手柄 (点击收 / 放)",
      click: () => {
        const f = fm();
        if (f) gearTo(!(f.gearCmd > 0.5));
      },
      wheel: (dir) => gearTo(dir < 0),
    };
  };

  C._apDiscCtl = function (id, tip) {
    return {
      id, tip,
      click: () => {
        if (this._clickEl("fcu-apdisconnect")) return;
        const ap = this.sim && this.sim.ap;
        if (ap && typeof ap.instinctiveDisconnect === "function") ap.instinctiveDisconnect("人工断开");
        else if (ap && typeof ap.disconnect === "function") ap.disconnect("人工断开");
      },
    };
  };

  C._autobrakeModes = function () {
    const db = FS.AIRCRAFT_DB;
    const ac = db && hasOwn(db, this.typeKey) ? db[this.typeKey] : null;
    const m = ac && (ac.autobrakeModes || (ac.autobrake && ac.autobrake.modes));
    return Array.isArray(m) && m.length ? m.slice() : ["OFF", "LO", "MED", "MAX"];
  };

  C._autobrakeCtl = function () {
    const modes = this._autobrakeModes();
    const idx = () => {
      const fm = this.sim && this.sim.fm;
      const i = fm ? modes.indexOf(fm.autoBrake) : -1;
      return i < 0 ? 0 : i;
    };
    const choose = (i) => {
      const mode = modes[clamp(i, 0, modes.length - 1)];
      const doc = root.document;
      const btn = doc && doc.querySelector ? doc.querySelector('#autobrake-list button[data-mode="' + mode + '"]') : null;
      if (btn && btn.click) btn.click();
      else {
        const fm = this.sim && this.sim.fm;
        if (fm && typeof fm.setAutoBrake === "function") fm.setAutoBrake(mode);
        this._note("自动刹车 " + mode);
      }
    };
    return {
      id: "autobrake", tip: "自动刹车 (左键 / 滚轮向上 = 下一档, 右键 = 上一档)",
      click: (dir) => choose((idx() + (dir < 0 ? -1 : 1) + modes.length) % modes.length),
      wheel: (dir) => choose(idx() + dir),
    };
  };

  // ---------------------------------------------------------------- picking
  C.pick = function (nx, ny, camera) {
    if (!this.active || !camera) return null;
    const THREE = this.THREE;
    const rc = this._ray || (this._ray = new THREE.Raycaster());
    rc.near = 0.02;
    rc.far = 3;
    rc.setFromCamera(new THREE.Vector2(nx, ny), camera);
    const hits = rc.intersectObjects(this.clickables, false);
    if (!hits.length) return null;
    const h = hits[0];
    const o = h.object;
    if (o.userData.ctl) return { kind: "ctl", ctl: o.userData.ctl };
    if (typeof o.userData.fn === "function") return { kind: "mesh", fn: o.userData.fn };
    if (o.userData.hotspots && h.uv) {
      const c = o.userData.canvas;
      const W = c ? c.width : 1;
      const H = c ? c.height : 1;
      const r = hitRect(o.userData.hotspots, h.uv.x * W, (1 - h.uv.y) * H);
      if (r) return { kind: "rect", act: r.act, mesh: o };
    }
    return null;
  };

  C.perform = function (hit, count, dir) {
    if (!hit) return false;
    const n = Math.max(1, count | 0);
    if (hit.kind === "ctl") {
      hit.ctl.click(dir === undefined ? 1 : dir);
      this._sig.fcu = this._sig.efis = "";
      return true;
    }
    if (hit.kind === "mesh") {
      hit.fn();
      return true;
    }
    const act = hit.act || {};
    if (act.knob) {
      const hud = this.sim && this.sim.hud;
      if (!hud || typeof hud.knobAdjust !== "function") return false;
      for (let i = 0; i < n; i++) hud.knobAdjust("fcu-" + act.knob + (act.dir > 0 ? "-inc" : "-dec"), act.dir);
      this._sig.fcu = "";
      return true;
    }
    if (act.mcdu) {
      const rec = this.mcdus[act.side < 0 ? 0 : 1];
      if (!rec || !rec.mcdu) return false;
      rec.mcdu.press(act.mcdu);
      this._cue("click");
      this._drawMcdu(rec, true);
      return true;
    }
    if (act.click === "efis-fd") {
      const ap = this.sim && this.sim.ap;
      const a = ap && ap.ap;
      if (!a) return false;
      const on = !a.fd1 && !a.fd2;
      a.fd1 = a.fd2 = on;
      this._note("飞行指引 FD " + (on ? "开" : "关"), 1200);
      this._sig.efis = "";
      return true;
    }
    if (act.click === "efis-ls") {
      this.lsOn = this.lsOn === false;
      this._cue("click");
      this._note("LS " + (this.lsOn ? "ON — PFD 显示 ILS 刻度" : "OFF"), 1200);
      this._sig.efis = "";
      return true;
    }
    if (act.click) {
      const done = this._clickEl(act.click);
      this._sig.fcu = this._sig.efis = "";
      return done;
    }
    return false;
  };

  C.locate = function (pred, camera) {
    const THREE = this.THREE;
    for (const m of this.clickables) {
      const list = m.userData.hotspots;
      if (!list) continue;
      const c = m.userData.canvas;
      const W = c ? c.width : 1;
      const H = c ? c.height : 1;
      for (const r of list) {
        if (!pred(r.act)) continue;
        const geo = m.geometry.parameters;
        const u = (r.x + r.w / 2) / W;
        const v = (r.y + r.h / 2) / H;
        const p = new THREE.Vector3((u - 0.5) * geo.width, (0.5 - v) * geo.height, 0);
        m.updateMatrixWorld(true);
        p.applyMatrix4(m.matrixWorld).project(camera);
        return { x: p.x, y: p.y, act: r.act };
      }
    }
    return null;
  };

  C.locateCtl = function (id, camera) {
    const e = this.ctlById[id];
    if (!e || !e.mesh) return null;
    const p = new this.THREE.Vector3();
    e.mesh.updateMatrixWorld(true);
    e.mesh.getWorldPosition(p);
    p.project(camera);
    return { x: p.x, y: p.y, z: p.z };
  };

  C.listControls = function () {
    const meshControls = [];
    const genericIds = [];
    let generic = 0;
    let spots = 0;
    for (const m of this.clickables) {
      const c = m.userData.ctl;
      if (c) {
        if (c.generic) {
          generic++;
          if (c.id) genericIds.push(c.id);
        } else if (c.id) meshControls.push(c.id);
      }
      if (m.userData.hotspots) spots += m.userData.hotspots.length;
    }
    return { meshControls, canvasHotspots: spots, genericControls: generic, genericIds };
  };

  // ---------------------------------------------------------------- activation
  C.setActive = function (on, modelGroup, rig, seat) {
    const s = seat === "R" ? "R" : "L";
    if (s !== this.seat || !this._seatSet) {
      this.seat = s;
      this._seatSet = true;
      if (this.seats.length === 2) {
        this.seats[0].visible = s !== "L";
        this.seats[1].visible = s !== "R";
      }
    }
    const want = !!on;
    if (want && this.active && modelGroup) {
      const n = modelGroup.children.length;
      if (n !== this._modelCount) this._hideModel(modelGroup);
    }
    if (want === this.active) return;
    this.active = want;
    this.group.visible = want;
    if (want) {
      this._hideModel(modelGroup);
    } else {
      this._restoreModel();
      this._repeat.stop();
      if (rig && rig.modelShown) rig.modelShown();
    }
    this._sig.fcu = this._sig.efis = "";
    this._bright = -1;
    for (const r of this._panels) r.sig = "";
    for (const m of this.mcdus) m.sig = "";
  };

  C._hideModel = function (modelGroup) {
    if (!modelGroup) return;
    this._modelCount = modelGroup.children.length;
    const deck = this.group;
    const seen = new Set(this._hidden.map((h) => h.o));
    const walk = (o) => {
      if (o === deck) return;
      if ((o.isMesh || o.isPoints || o.isLine || o.isSprite) && !seen.has(o)) {
        this._hidden.push({ o, mask: o.layers.mask });
        o.layers.set(31);
      }
      for (const c of o.children) walk(c);
    };
    walk(modelGroup);
  };

  C._restoreModel = function () {
    for (const h of this._hidden) h.o.layers.mask = h.mask === 1 << 31 ? 1 : h.mask;
    this._hidden = [];
    this._modelCount = -1;
  };

  // ---------------------------------------------------------------- update
  C._lightKnobs = function () {
    const integ = [];
    const flood = [];
    for (const r of this._panels) {
      for (const cell of r.cells) {
        if (cell.control.kind !== "knob" || !hasOwn(this.gen, cell.key)) continue;
        const lbl = cell.control.label;
        const v = this.gen[cell.key];
        if (/FLOOD|MAIN PNL/.test(lbl) || (/FLOOD/.test(r.p.n) && /PED|PNL/.test(lbl))) flood.push(v);
        else if (/INTEG|PANEL|PNL LT|PNL/.test(lbl)) integ.push(v);
      }
    }
    const mean = (a, d) => (a.length ? a.reduce((s, x) => s + x, 0) / a.length : d);
    return { integ: mean(integ, 0.5), flood: mean(flood, 0.3) };
  };

  C._applyLighting = function () {
    const env = this.sim && this.sim.env;
    let day = 1;
    if (env && typeof env.getDayFactor === "function") {
      const d = env.getDayFactor();
      if (typeof d === "number" && Number.isFinite(d)) day = d;
    }
    const lights = this.sim && this.sim.lights;
    const lv = lightLevels(day, this._lightKnobs(), !!(lights && lights.cabin));
    this.lightLevels = lv;
    this._setLightUniforms(lv);
    if (this._bright !== -1 && Math.abs(this._bright - lv.bAll) <= 0.01 && Math.abs(this._brightInt - lv.bInt) <= 0.01 && this._tinted === (lv.night > 0.3 && lv.integ > 0.05)) return;
    this._bright = lv.bAll;
    this._brightInt = lv.bInt;
    const tint = (this._tinted = lv.night > 0.3 && lv.integ > 0.05);
    for (const m of this._litMats) {
      const base = m.userData.base;
      const bright = m.userData.integral ? lv.bInt : lv.bAll;
      const t = m.userData.integral && tint;
      m.color.setRGB(base[0] * bright, base[1] * bright * (t ? 0.94 : 1), base[2] * bright * (t ? 0.84 : 1));
    }
  };

  // The shared lighting uniforms: lights taken into view space with the camera's view matrix and the
  // group's world matrix as of the last render (a consistent pair while the aircraft moves).
  C._setLightUniforms = function (lv) {
    const U = this._lightU;
    if (!U) return;
    const cam = this.camera || (this.sim && this.sim.camera);
    const view = cam && cam.matrixWorldInverse ? cam.matrixWorldInverse.elements : null;
    const v = lightUniforms(lv, this.L.k, view, this.group.matrixWorld.elements);
    this.lightU = v;
    const set3 = (u, a) => u.value.set(a[0], a[1], a[2]);
    set3(U.uDeckKeyDir, v.keyDir);
    set3(U.uDeckFlood1, v.flood1);
    set3(U.uDeckFlood2, v.flood2);
    set3(U.uDeckDome, v.dome);
    U.uDeckKeyI.value = v.keyI;
    U.uDeckAmbient.value = v.ambient;
    U.uDeckFloodI.value = v.floodI;
    U.uDeckDomeI.value = v.domeI;
    U.uDeckR.value = v.R;
    U.uDeckBAll.value = v.bAll;
  };

  C._displaySet = function () {
    if (this.displays !== undefined) return this.displays;
    this.displays = null;
    if (FS.DU && typeof FS.DU.DisplaySet === "function") {
      const c = this.dispCanvas;
      this.displays = new FS.DU.DisplaySet(
        { pfd: c.pfd, nd: c.nd, upper: c.upper, lower: c.lower, standby: c.standby },
        { sim: this.sim, typeKey: this.typeKey, onUpload: (name) => this.dispTex[name] && (this.dispTex[name].needsUpdate = true) }
      );
    }
    return this.displays;
  };

  C._fcuValues = function () {
    const hud = this.sim && this.sim.hud;
    const f = (hud && hud.fcu) || {};
    const ap = this.sim && this.sim.ap;
    const a = (ap && ap.ap) || {};
    const on = (id) => {
      const el = byId(id);
      return !!(el && el.classList && el.classList.contains("on"));
    };
    const mach = !!f.spdIsMach;
    const spd = mach ? num(f.mach, 0.78).toFixed(2).replace(/^0/, "") : String(Math.round(num(f.spd, 250))).padStart(3, "0");
    const vs = Math.round(num(f.vs, 0));
    return {
      spd, mach,
      hdg: String(Math.round(num(f.hdg, 0)) % 360).padStart(3, "0"),
      alt: String(Math.round(num(f.alt, 10000))),
      vs: (vs < 0 ? "-" : "+") + String(Math.abs(vs)).padStart(4, "0"),
      ap1: on("fcu-ap1") || !!a.ap1, ap2: on("fcu-ap2") || !!a.ap2, athr: on("fcu-athr") || !!a.athr, appr: on("fcu-appr"),
      loc: on("fcu-loc") || !!a.locArmed, roll: a.rollMode || "", pitch: a.pitchMode || "", thr: a.thrustMode || "",
      power: this._dcPower(),
    };
  };

  C._efisValues = function () {
    const sim = this.sim || {};
    const p = sim.pfdL || {};
    const nd = sim.ndL || {};
    const a = (sim.ap && sim.ap.ap) || {};
    return {
      std: p.baroStd !== false, baro: Math.round(num(p.baroSetting, 1013)), mode: nd.mode || "ROSE", range: num(nd.rangeNm, 40),
      terr: !!nd.terrainOn, wx: nd.weatherOn !== false, fd: !!(a.fd1 || a.fd2), ls: this.lsOn !== false, power: this._dcPower(),
    };
  };

  C._drawMcdu = function (rec, force) {
    if (!rec.mcdu) return;
    const sig = rec.mcdu.sig();
    if (!force && sig === rec.sig) return;
    rec.sig = sig;
    if (rec.canvas && ctx2d(rec.canvas)) rec.mcdu.draw(rec.canvas);
    rec.tex.needsUpdate = true;
  };

  C.update = function (dt, st, rec) {
    if (!this.active || !st) return;
    const d = clamp(num(dt, 0), 0, 0.25);
    this._t += d;
    const t0 = root.performance ? root.performance.now() : Date.now();
    // MCDUs
    this._mcduT += d;
    if (this._mcduT >= 0.5) {
      this._mcduT = 0;
      for (const m of this.mcdus) this._drawMcdu(m, false);
    }
    this._applyLighting();
    this._dark = st.electricalPower === false;
    this._animate(d, st);
    this._moveParts(d);
    // displays
    const ds = this._displaySet();
    if (ds) {
      ds.systems = this._sys();
      ds.lsOn = this.lsOn !== false;
      ds.sdPage = this.sdPage;
      try {
        if (ds.update(d, st, rec)) {
          this.stats.displayFrames = ds.stats.displayFrames;
          this.stats.lastRenderMs = ds.stats.lastRenderMs;
        }
      } catch (e) {
        if (!this._dispWarned && FS.Log) FS.Log.warn("三维驾驶舱显示错误: " + (e && e.message));
        this._dispWarned = true;
      }
    }
    // lamps, FCU, EFIS and panels at 10 Hz
    this._lampT += d;
    if (this.fireTest > 0) this.fireTest = Math.max(0, this.fireTest - d);
    if (this._lampT >= 0.1 || !this._sig.fcu) {
      this._lampT = 0;
      this._refreshLamps(st);
      for (const r of this._panels) this._drawPanel(r);
    }
    this.stats.updateMs = (root.performance ? root.performance.now() : Date.now()) - t0;
  };

  C._refreshLamps = function (st) {
    const setCol = (mesh, hex) => mesh && mesh.material.color.set(hex);
    const dark = this._dark;
    const alerts = FS.Alerts && FS.Alerts.lamps ? FS.Alerts.lamps : {};
    const mw = !dark && (st.masterWarning || st.stallWarning || st.stickShaker || alerts.mw);
    const mc = !dark && (st.masterCaution || alerts.mc);
    const blink = Math.floor(this._t / 0.4) % 2 === 0;
    for (const l of this.masterLamps || []) {
      setCol(l.mw, mw ? (blink ? "#FF2A1A" : "#9A1408") : LAMP_OFF.mw);
      setCol(l.mc, mc ? "#FFB000" : LAMP_OFF.mc);
    }
    const gp = num(st.gearPos, this.sim && this.sim.fm ? num(this.sim.fm.gearPos, 1) : 1);
    const gcol = dark ? LAMP_OFF.gear : gp > 0.99 ? "#2BFF5A" : gp > 0.01 ? "#FF3020" : LAMP_OFF.gear;
    for (const g of this.gearLights) setCol(g, gcol);
    for (const c of this.controls) if (c.type === "lamp") setCol(c.mesh, (!dark && c.ctl.lamp()) || "#1A1C1E");
    if (dark) {
      if (this._sig.fcu !== "dark") {
        this._sig.fcu = this._sig.efis = "dark";
        drawFcu(ctx2d(this.fcuCanvas), Object.assign(this._fcuValues(), { power: false }), this.L.maker === "airbus");
        drawEfis(ctx2d(this.efisCanvas), Object.assign(this._efisValues(), { power: false }));
        this.fcuTex.needsUpdate = this.efisTex.needsUpdate = true;
      }
      return;
    }
    const fv = this._fcuValues();
    const fs = JSON.stringify(fv);
    if (fs !== this._sig.fcu) {
      this._sig.fcu = fs;
      drawFcu(ctx2d(this.fcuCanvas), fv, this.L.maker === "airbus");
      this.fcuTex.needsUpdate = true;
    }
    const ev = this._efisValues();
    const es = JSON.stringify(ev);
    if (es !== this._sig.efis) {
      this._sig.efis = es;
      drawEfis(ctx2d(this.efisCanvas), ev);
      this.efisTex.needsUpdate = true;
    }
  };

  C._animate = function (dt, st) {
    const fm = (this.sim && this.sim.fm) || {};
    const ap = this.sim && this.sim.ap;
    const a = (ap && ap.ap) || {};
    const input = (this.sim && this.sim.input) || {};
    const shaker = st.stickShaker ? 0.02 * Math.sin(95 * this._t) : 0;
    const pilot = fm.pilot || {};
    const pin = { pitch: num(pilot.pitch, num(input.pitch, 0)), roll: num(pilot.roll, num(input.roll, 0)) };
    if (this.sticks.length) {
      this.sticks.forEach((s, i) => {
        const mine = (i === 0) === (this.seat === "L");
        s.rotation.x = mine ? pin.pitch * 0.28 : 0;
        s.rotation.z = mine ? -pin.roll * 0.3 : 0;
      });
    }
    if (this.yokes.length) {
      const surf = fm.surfaces || {};
      const tgt = a.engaged ? { pitch: -num(surf.elevator, 0), roll: num(surf.aileron, 0) } : pin;
      const f = Math.min(1, 12 * dt);
      this._sm.pitch += (tgt.pitch - this._sm.pitch) * f;
      this._sm.roll += (tgt.roll - this._sm.roll) * f;
      for (const y of this.yokes) {
        y.col.rotation.x = 0.17 * this._sm.pitch + shaker;
        y.wheel.rotation.z = -1.3 * this._sm.roll;
      }
    }
    const thr = fm.throttle || [];
    const rev = fm.reverser || [];
    const airbusClimb = this.L.maker === "airbus" && a.athr && a.thrustMode && a.thrustMode !== "TOGA";
    this.thrLevers.forEach((lv, i) => {
      const e = Math.min(i, Math.max(0, thr.length - 1));
      const t = airbusClimb ? 0.82 : num(thr[e], 0);
      const r = num(Array.isArray(rev) ? rev[e] : rev, 0);
      const deg = r > 0.05 ? -14 - 22 * r : -14 + 40 * t;
      lv.rotation.x = -deg * FS.CONST.DEG;
    });
    const trim = fm.surfaces ? num(fm.surfaces.elevatorTrim, 0) : 0;
    for (const w of this.trimWheels) w.rotation.x = trim * 12;
    if (this.flapLever) {
      const n = Math.max(2, (this._flapDet || []).length);
      this.flapLever.rotation.x = -(16 - (38 * num(fm.flapDetentIndex, 0)) / Math.max(1, n - 1)) * FS.CONST.DEG;
    }
    if (this.sbLever) {
      const sp = clamp(num(fm.spoilerCmd, num(fm.spoilers, 0)), 0, 1);
      this.sbLever.rotation.x = -(16 - 36 * sp) * FS.CONST.DEG;
    }
    if (this.gearLever) this.gearLever.scale.y = num(fm.gearCmd, 1) > 0.5 ? -1 : 1;
  };

  C.dispose = function () {
    this._repeat.stop();
    this._restoreModel();
    if (this.group.parent) this.group.parent.remove(this.group);
    for (const g of this._geos) g.dispose();
    for (const m of this._mats) m.dispose();
    for (const t of this._texs) t.dispose();
    for (const kind of Object.keys(this.switchParts)) this.switchParts[kind].dispose();
    this.switchParts = {};
    this._movers.length = 0;
    this._partList = {};
    this._geos.clear();
    this._mats.clear();
    this._texs.clear();
    this.clickables.length = 0;
    this.controls.length = 0;
    this.ctlById = Object.create(null);
    this.active = false;
    if (FS.Cockpit3D._holder && FS.Cockpit3D._holder.deck === this) FS.Cockpit3D._holder.deck = null;
  };

  // ---------------------------------------------------------------- window interaction
  /**
   * Pointer handling on the viewport: press, hold-repeat, drag, wheel and hover. The hold repeat is
   * stopped by every mouse or pointer release anywhere, by blur and by the deck going inactive.
   */
  function bindInteraction(sim) {
    const H = FS.Cockpit3D._holder;
    H.sim = sim;
    if (H.bound || typeof root.addEventListener !== "function") return;
    H.bound = true;
    let drag = null;
    let lastHover = 0;
    const deck = () => {
      const s = H.sim;
      const cp = s && s.cockpit3d;
      return cp && cp.active && s.running !== false ? cp : null;
    };
    const onView = (ev) => ev && ev.target && (ev.target.id === "viewport" || ev.target.id === "hud-canvas");
    const ndc = (ev) => {
      const r = ev.target.getBoundingClientRect();
      return [((ev.clientX - r.left) / r.width) * 2 - 1, -((ev.clientY - r.top) / r.height) * 2 + 1];
    };
    const cam = () => H.sim && H.sim.camera;
    const stopAll = () => {
      const cp = H.sim && H.sim.cockpit3d;
      if (cp && cp._repeat) cp._repeat.stop();
    };
    const down = (ev) => {
      const cp = deck();
      if (!cp || !onView(ev) || (ev.button !== 0 && ev.button !== 2)) return;
      const [x, y] = ndc(ev);
      const hit = cp.pick(x, y, cam());
      if (!hit) return;
      ev.stopPropagation();
      ev.preventDefault();
      const dir = ev.button === 2 || ev.shiftKey ? -1 : 1;
      if (hit.kind === "ctl" && hit.ctl.drag) {
        drag = { cp, hit, dir, y0: ev.clientY, last: ev.clientY, began: false };
        return;
      }
      if (hit.kind === "rect" && hit.act.knob) {
        if (ev.button === 2) return;
        const steps = knobSteps(hit.act, ev.shiftKey);
        cp._repeat.start(() => cp.perform(hit, steps, hit.act.dir));
        return;
      }
      cp.perform(hit, 1, dir);
    };
    const move = (ev) => {
      if (drag) {
        if (!drag.began && Math.abs(ev.clientY - drag.y0) > 4) {
          drag.began = true;
          drag.hit.ctl.drag.begin();
          drag.last = drag.y0;
        }
        if (drag.began) {
          const h = root.innerHeight || 900;
          drag.hit.ctl.drag.move(-(ev.clientY - drag.last) / h);
          drag.last = ev.clientY;
        }
        return;
      }
      const now = Date.now();
      if (now - lastHover < 80 || !onView(ev)) return;
      lastHover = now;
      const cp = deck();
      const input = H.sim && H.sim.input;
      if (!cp || (input && input.mouseDown)) return;
      const [x, y] = ndc(ev);
      const hit = cp.pick(x, y, cam());
      const cursor = hit ? (hit.kind === "ctl" && hit.ctl.drag ? "ns-resize" : "pointer") : "";
      for (const id of ["viewport", "hud-canvas"]) {
        const el = byId(id);
        if (!el) continue;
        el.style.cursor = cursor;
        el.title = hit && hit.kind === "ctl" ? hit.ctl.tip || "" : "";
      }
    };
    const up = () => {
      stopAll();
      if (drag) {
        const d = drag;
        drag = null;
        if (!d.began) d.cp.perform(d.hit, 1, d.dir);
      }
    };
    const wheel = (ev) => {
      const cp = deck();
      if (!cp || !onView(ev)) return;
      const [x, y] = ndc(ev);
      const hit = cp.pick(x, y, cam());
      if (!hit) return;
      const dir = ev.deltaY < 0 ? 1 : -1;
      if (hit.kind === "ctl" && hit.ctl.wheel) {
        ev.stopPropagation();
        ev.preventDefault();
        const now = Date.now();
        const free = hit.ctl.wheelStep === false;
        if (!free && now - cp._lastWheel < 120) return;
        if (!free) cp._lastWheel = now;
        hit.ctl.wheel(dir);
        return;
      }
      if (hit.kind === "rect" && hit.act.knob) {
        ev.stopPropagation();
        ev.preventDefault();
        const n = hit.act.knob === "alt" ? (ev.shiftKey ? 1 : 10) : 2;
        cp.perform({ kind: "rect", act: { knob: hit.act.knob, dir } }, n, dir);
      }
    };
    const ctxMenu = (ev) => {
      if (deck() && onView(ev) && drag) ev.preventDefault();
    };
    root.addEventListener("mousedown", down, true);
    root.addEventListener("mousemove", move, true);
    for (const type of ["mouseup", "pointerup", "pointercancel", "blur"]) root.addEventListener(type, up, true);
    root.addEventListener("wheel", wheel, { capture: true, passive: false });
    root.addEventListener("contextmenu", ctxMenu, true);
    const doc = root.document;
    if (doc && doc.addEventListener) {
      doc.addEventListener("visibilitychange", () => {
        if (doc.hidden) up();
      });
    }
  }

  // ---------------------------------------------------------------- function table
  const LIGHT_NAMES = {
    strobe: "频闪灯", beacon: "防撞信标灯", wing: "机翼照明灯", nav: "航行灯", logo: "标志灯",
    landing: "着陆灯", rwyTurnoff: "跑道脱离灯", taxi: "滑行灯 / 前轮灯", cabin: "客舱灯",
  };

  /**
   * The deck's function table: id → {id, kind, label, tip, state(), press()/toggle()/set(), legend(), lamp()}.
   * It drives the systems object of the flight model, the simulator's lights and brakes, and page buttons.
   */
  function buildFunctions(deck) {
    const boeing = deck.L.maker === "boeing";
    const sim = () => deck.sim || {};
    const sys = () => deck._sys();
    const fm = () => sim().fm || null;
    const note = (t) => deck._note(t, 1300);
    const dc = () => {
      const s = sys();
      return !s || !!(s.out && s.out.dc);
    };
    const ac = () => {
      const s = sys();
      return !s || !!(s.out && s.out.ac);
    };
    const lab = (a, b) => (boeing ? b : a);
    const T = {};
    const add = (id, rec) => {
      rec.id = id;
      T[id] = rec;
    };
    // A switch button: state is the switch (true without systems), press flips it.
    const swBtn = (id, label, key, index, tip, onStyle, fault) => {
      const get = () => {
        const s = sys();
        if (!s) return true;
        const v = s.sw[key];
        return !!(index == null ? v : v && v[index]);
      };
      add(id, {
        kind: "pb", label, tip: tip + " (点击 开 / 关)", state: get,
        press: () => {
          const s = sys();
          if (!s) return;
          if (index == null) s.toggle(key);
          else s.setArr(key, index, !get());
          note(label + (get() ? " ON" : " OFF"));
        },
        legend: () => {
          const p = dc();
          const f = !!(fault && fault());
          if (onStyle) return [{ t: "FAULT", lit: p && f, col: "#ffb000" }, { t: "ON", lit: p && get(), col: "#38b6ff" }];
          return [{ t: boeing ? "LOW PRESS" : "FAULT", lit: p && f, col: "#ffb000" }, { t: "OFF", lit: p && !get(), col: "#f2f2f2" }];
        },
      });
    };
    const rot = (id, label, key, positions, def, tip, setter) => {
      add(id, {
        kind: "rot", label, tip: tip || label + " (" + positions.join(" / ") + ")", positions,
        get: () => {
          const s = sys();
          const v = s ? s.sw[key] : def;
          return v == null ? def : v;
        },
        set: (v) => {
          const s = sys();
          if (!s) return;
          if (setter) setter(s, v);
          else s.set(key, v);
          note(label + " " + v);
        },
      });
    };

    // APU
    add("apu", {
      kind: "pb", label: lab("MASTER SW", "APU"), tip: "APU 主电门 (点击 开 / 关)",
      state: () => {
        const s = sys();
        return s ? !!s.sw.apuMaster : !!(fm() && fm().apuRunning);
      },
      press: () => {
        const s = sys();
        if (s) {
          if (s.sw.apuMaster) {
            s.stopApu();
            note("APU MASTER OFF");
          } else {
            s.set("apuMaster", true);
            note("APU MASTER ON — 再按 START");
          }
        } else if (!deck._clickEl("apu-btn")) {
          const f = fm();
          if (f) (f.apuRunning ? f.stopAPU : f.startAPU).call(f);
        }
      },
      legend: () => [{ t: "FAULT", lit: false, col: "#ffb000" }, { t: "ON", lit: dc() && T.apu.state(), col: "#38b6ff" }],
    });
    add("apu-start", {
      kind: "pb", label: "START", tip: "APU 起动 (点击)",
      press: () => {
        const s = sys();
        if (s) s.pressApuStart();
        else if (fm() && !fm().apuRunning && fm().startAPU) fm().startAPU();
      },
      legend: () => {
        const s = sys();
        const st = s ? s.apu.state : fm() && fm().apuRunning ? "avail" : "off";
        return [{ t: "AVAIL", lit: dc() && st === "avail", col: "#3dff6a" }, { t: "ON", lit: dc() && st === "starting", col: "#38b6ff" }];
      },
    });
    if (boeing) {
      for (const i of [0, 1]) {
        rot("eng-start-sel-" + (i + 1), "ENG " + (i + 1), "engStart", ["GRD", "OFF", "CONT", "FLT"], "OFF", null, (s, v) => s.setArr("engStart", i, v));
        const f = T["eng-start-sel-" + (i + 1)];
        f.get = () => {
          const s = sys();
          return s && s.sw.engStart ? s.sw.engStart[i] || "OFF" : "OFF";
        };
      }
    }
    add("sign-seatbelts", {
      kind: "tg", label: lab("SEAT BELTS", "FASTEN BELTS"), tip: "安全带灯 (点击 开 / 关)",
      state: () => (sys() ? !!sys().sw.seatBelts : true),
      toggle: () => {
        const s = sys();
        if (!s) return;
        s.toggle("seatBelts");
        note("安全带灯 " + (s.sw.seatBelts ? "ON" : "OFF"));
      },
    });
    swBtn("elec-bat1", lab("BAT 1", "BATTERY"), "bat1", null, lab("电瓶 1", "主电瓶"));
    swBtn("elec-bat2", lab("BAT 2", "STBY PWR"), "bat2", null, lab("电瓶 2", "备用电源"));
    add("elec-ext", {
      kind: "pb", label: lab("EXT PWR", "GRD PWR"), tip: "外部电源 (地面静止时 AVAIL, 点击接通 / 断开)",
      press: () => {
        const s = sys();
        if (!s) return;
        if (!s.out.extAvail) {
          note("外部电源不可用 (仅地面静止时)");
          return;
        }
        s.toggle("extPwr");
        note("EXT PWR " + (s.sw.extPwr ? "ON" : "OFF"));
      },
      legend: () => {
        const s = sys();
        const o = (s && s.out) || {};
        return [{ t: "AVAIL", lit: !!o.extAvail && !o.ext, col: boeing ? "#f2f2f2" : "#3dff6a" }, { t: "ON", lit: !!o.ext, col: "#38b6ff" }];
      },
    });
    swBtn("pack1", lab("PACK 1", "PACK L"), "pack1", null, "空调组件 1");
    swBtn("pack2", lab("PACK 2", "PACK R"), "pack2", null, "空调组件 2");
    swBtn("bleed-eng1", "ENG 1 BLEED", "engBleed", 0, "发动机 1 引气");
    swBtn("bleed-eng2", "ENG 2 BLEED", "engBleed", 1, "发动机 2 引气");
    swBtn("apu-bleed", "APU BLEED", "apuBleed", null, "APU 引气 (发动机起动需要)", true);
    rot("xbleed", lab("X BLEED", "ISOLATION"), "xbleed", ["SHUT", "AUTO", "OPEN"], "AUTO");
    const pumpNames = boeing ? ["L FWD", "L AFT", "CTR L", "CTR R", "R FWD", "R AFT"] : ["L TK 1", "L TK 2", "CTR TK 1", "CTR TK 2", "R TK 1", "R TK 2"];
    ["fuel-l1", "fuel-l2", "fuel-c1", "fuel-c2", "fuel-r1", "fuel-r2"].forEach((id, i) => {
      swBtn(id, pumpNames[i], "pumps", i, "燃油泵 " + pumpNames[i], false, () => {
        const on = T[id].state();
        return boeing ? !on || !ac() : on && !ac();
      });
      T[id].sub = "PUMP";
    });
    const engRunning = (i) => {
      const e = fm() && fm().engines && fm().engines[i];
      return !!e && (e.state === "running" || e.state === "idle");
    };
    swBtn("hyd-eng1", lab("ENG 1 PUMP", "ENG 1 (A)"), "hydEng1", null, "液压 发动机 1 泵", false, () => !engRunning(0));
    swBtn("hyd-eng2", lab("ENG 2 PUMP", "ENG 2 (B)"), "hydEng2", null, "液压 发动机 2 泵", false, () => !engRunning(1));
    swBtn("hyd-elec", lab("ELEC PUMP", "ELEC 1 (A)"), "hydElec", null, "蓝液压 电动泵");
    swBtn("hyd-ptu", lab("PTU", "ELEC 2 (B)"), "ptu", null, "动力转换组件 PTU");
    const nIr = boeing ? 2 : 3;
    const irPos = boeing ? ["OFF", "ALIGN", "NAV", "ATT"] : ["OFF", "NAV", "ATT"];
    for (let i = 0; i < nIr; i++) {
      const id = "adirs-ir" + (i + 1);
      rot(id, boeing ? (i === 0 ? "IRS L" : "IRS R") : "IR " + (i + 1), "ir", irPos, "NAV", null, (s, v) => s.setIr(i, v === "ALIGN" ? "NAV" : v));
      T[id].get = () => {
        const s = sys();
        return s && s.sw.ir && s.sw.ir[i] != null ? s.sw.ir[i] : "NAV";
      };
    }
    add("adirs-onbat", { kind: "lamp", label: "ON BAT", lamp: () => (sys() && sys().out.onBat ? "#ffb000" : null) });
    swBtn("probe-heat", lab("PROBE/WINDOW", "PROBE HEAT"), "probeHeat", null, "探头 / 风挡加温", true);
    swBtn("ai-wing", "WING", "wingAI", null, "机翼防冰", true);
    swBtn("ai-eng1", "ENG 1", "engAI", 0, "发动机 1 防冰", true);
    swBtn("ai-eng2", "ENG 2", "engAI", 1, "发动机 2 防冰", true);
    const lightLabels = {
      strobe: "STROBE", beacon: lab("BEACON", "ANTI COL"), wing: "WING", nav: lab("NAV", "POSITION"), logo: "LOGO",
      landing: lab("LAND", "LANDING"), rwyTurnoff: lab("RWY T.OFF", "RWY TURNOFF"), taxi: "TAXI", cabin: "CABIN",
    };
    for (const key of Object.keys(lightLabels)) {
      add("light-" + key, {
        kind: "tg", label: lightLabels[key], tip: LIGHT_NAMES[key] + " (点击 开 / 关)",
        state: () => {
          const s = sim();
          const l = typeof s.getLights === "function" ? s.getLights() : s.lights || {};
          return !!l[key];
        },
        toggle: () => {
          const s = sim();
          if (typeof s.setLights !== "function") return;
          const on = !T["light-" + key].state();
          s.setLights({ [key]: on });
          note(LIGHT_NAMES[key] + (on ? " 开" : " 关"));
          deck._bright = -1;
        },
      });
    }
    for (const i of [0, 1]) {
      add("eng-master-" + (i + 1), {
        kind: "tg", label: "ENG " + (i + 1), tip: (boeing ? "燃油控制 " : "发动机主电门 ") + (i + 1) + " (点击 开 / 关)",
        state: () => {
          const s = sys();
          if (s) return !!s.sw.engMaster[i];
          const e = fm() && fm().engines && fm().engines[i];
          return !!e && e.state !== "off" && e.state !== "shutting";
        },
        toggle: () => {
          const s = sys();
          const on = T["eng-master-" + (i + 1)].state();
          if (s) {
            s.setEngMaster(i, !on);
            note((boeing ? "FUEL CONTROL " : "ENG MASTER ") + (i + 1) + (boeing ? (on ? " CUTOFF" : " RUN") : on ? " OFF" : " ON"));
          } else if (!deck._clickEl("eng-start-" + (i + 1))) {
            const f = fm();
            if (f) (on ? f.shutdownEngine : f.startEngine).call(f, i);
          }
        },
        lamp: () => {
          const e = fm() && fm().engines && fm().engines[i];
          return e && (e.state === "starting" || e.state === "shutting") ? "#FFB000" : null;
        },
      });
    }
    if (!boeing) {
      const modeNames = ["CRANK", "NORM", "IGN START"];
      add("eng-mode", {
        kind: "rot", label: "MODE", positions: modeNames, step: 0.75, tip: "ENG MODE (CRANK / NORM / IGN START)",
        get: () => {
          const v = sys() ? sys().sw.engMode : "NORM";
          return v === "IGN" ? "IGN START" : v || "NORM";
        },
        set: (v) => {
          const s = sys();
          if (!s) return;
          s.set("engMode", v === "IGN START" ? "IGN" : v);
          note("ENG MODE " + (v === "IGN START" ? "IGN/START" : v));
        },
      });
    }
    add("park-brake", {
      kind: "rot", label: lab("PARK BRK", "PARK BRAKE"), positions: ["OFF", "ON"], step: 1.2, tip: "停留刹车 (点击 / 滚轮 开关)",
      get: () => (fm() && fm().parkingBrake ? "ON" : "OFF"),
      set: (v) => {
        const want = v !== "OFF";
        const f = fm();
        if (!f || !!f.parkingBrake === want) return;
        if (!deck._clickEl("park-brake") || !!f.parkingBrake !== want) f.setParkingBrake(want);
      },
    });
    rot("xpdr", "XPDR", "xpdr", ["STBY", "AUTO", "ON"], "AUTO", "应答机 (STBY / AUTO / ON)");
    rot("tcas", "TCAS", "tcas", ["STBY", "TA", "TA/RA"], "TA/RA");
    add("wxr", {
      kind: "pb", label: "WXR", tip: "气象雷达 WX (中央操纵台雷达控制板)",
      state: () => {
        const el = byId("nd-weather");
        return !!(el && el.classList && el.classList.contains("on"));
      },
      press: () => deck._clickEl("nd-weather"),
      legend: () => [{ t: "FAULT", lit: false, col: "#ffb000" }, { t: "ON", lit: T.wxr.state(), col: "#3dff6a" }],
    });
    // combined controls of some Boeing decks
    add("adirs-pb", {
      kind: "pb", label: "ADIRU", tip: "ADIRU 电门 (点击 开 / 关)",
      state: () => (sys() ? sys().sw.ir[0] !== "OFF" : true),
      press: () => {
        const s = sys();
        if (!s) return;
        const off = s.sw.ir[0] !== "OFF";
        for (let i = 0; i < s.nIr; i++) s.setIr(i, off ? "OFF" : "NAV");
      },
      legend: () => [{ t: "OFF", lit: dc() && !T["adirs-pb"].state(), col: "#f2f2f2" }, { t: "ON BAT", lit: false, col: "#ffb000" }],
    });
    add("elec-bat", {
      kind: "pb", label: "BATTERY", tip: "BATTERY 电门 (点击 开 / 关)",
      state: () => (sys() ? !!sys().sw.bat1 : true),
      press: () => {
        const s = sys();
        if (!s) return;
        const old = !!s.sw.bat1;
        if (!!s.sw.bat2 === old) s.set("bat2", !old);
        s.set("bat1", !old);
        note("BATTERY " + (old ? "OFF" : "ON"));
      },
      legend: () => [{ t: "", lit: false }, { t: "OFF", lit: dc() && !T["elec-bat"].state(), col: "#f2f2f2" }],
    });
    add("apu-rot", {
      kind: "rot", label: "APU", positions: ["OFF", "ON", "START"], tip: "APU (OFF / ON / START)",
      get: () => (T.apu.state() ? "ON" : "OFF"),
      set: (v) => {
        const s = sys();
        const on = T.apu.state();
        if (v === "OFF") {
          if (on) T.apu.press();
          return;
        }
        if (!on) T.apu.press();
        if (v === "START") T["apu-start"].press();
        void s;
      },
    });
    return T;
  }
  Cockpit3D.buildFunctions = buildFunctions;

  FS.Cockpit3D = Cockpit3D;
  Cockpit3D._holder = { bound: false, sim: null, deck: null };
  Cockpit3D.TYPE_LAYOUT = TYPE_LAYOUT;
  Cockpit3D.FAMILY_STYLE = FAMILY_STYLE;
  Cockpit3D.MAKER_PAL = MAKER_PAL;
  Cockpit3D.layoutFor = layoutFor;
  Cockpit3D.screenLayout = screenLayout;
  Cockpit3D.rectsOverlap = rectsOverlap;
  Cockpit3D.fitContent = fitContent;
  Cockpit3D.twoPos = twoPos;
  Cockpit3D.parseControl = parseControl;
  Cockpit3D.legendColour = legendColour;
  Cockpit3D.lightLevels = lightLevels;
  Cockpit3D.litColour = litColour;
  Cockpit3D.DECK_LIGHT = DECK_LIGHT;
  Cockpit3D.lightUniforms = lightUniforms;
  Cockpit3D.shadeDeck = shadeDeck;
  Cockpit3D.texRoughness = texRoughness;
  Cockpit3D.bumpNormal = bumpNormal;
  Cockpit3D.deckShaderHook = deckShaderHook;
  Cockpit3D.drawNoise = drawNoise;
  Cockpit3D.DECK_PROGRAM_KEY = DECK_PROGRAM_KEY;
  Cockpit3D.fcuHotspots = fcuHotspots;
  Cockpit3D.efisHotspots = efisHotspots;
  Cockpit3D.hitRect = hitRect;
  Cockpit3D.knobSteps = knobSteps;
  Cockpit3D.KnobRepeat = KnobRepeat;
  Cockpit3D.aoShade = aoShade;
  Cockpit3D.SD_ORDER = SD_ORDER;
  Cockpit3D.bindInteraction = bindInteraction;
  if (FS.Log && FS.Log.info) FS.Log.info("cockpit3d.js 已加载 — FS.Cockpit3D (三维驾驶舱, 九个机型族)");
  else if (root.console) root.console.log("cockpit3d.js 已加载 — FS.Cockpit3D (三维驾驶舱, 九个机型族)");
})(typeof window !== "undefined" ? window : globalThis);
