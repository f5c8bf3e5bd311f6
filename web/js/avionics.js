/* avionics.js — the avionics display objects (FS.Displays): the PFD settings objects of both
   pilots, the heading-up navigation display with its terrain and weather pictures, the 2D engine
   and system display holders, and the head-up display; plus their drawing kit and colour set
   FS.DISPLAY_COLORS. Renderers draw a whole canvas from the display record alone. */
(function (root) {
  "use strict";
  const FS = (root.FS = root.FS || {});
  const C = FS.CONST;
  const DEG = C.DEG;
  const NM = C.NM;
  const FT = C.FT;
  const fin = Number.isFinite;
  const num = (v, d) => (fin(v) ? v : d === undefined ? 0 : d);
  const clamp = (v, lo, hi) => (v < lo ? lo : v > hi ? hi : v);
  const wrap360 = (d) => {
    const r = d % 360;
    return r < 0 ? r + 360 : r + 0;
  };
  const wrap180 = (d) => {
    const r = wrap360(d);
    return r > 180 ? r - 360 : r;
  };

  const COL = Object.freeze({
    bg: "#050708",
    panel: "#0d1114",
    white: "#ffffff",
    green: "#00ff3c",
    cyan: "#00f0ff",
    magenta: "#ff00ff",
    amber: "#ffb400",
    yellow: "#ffff00",
    red: "#ff1a1a",
    grey: "#8a9299",
    darkGrey: "#4a5157",
    sky: "#1a6fc4",
    ground: "#8b5a2b",
    tapeBg: "#1a1e20",
    tapeLine: "#9aa3a9",
    trail: "#c8d0d4",
  });
  const FONT_PROP = '"DIN Alternate","Bahnschrift","Helvetica Neue",Arial,sans-serif';
  const FONT_MONO = '"SF Mono","Consolas","Menlo",monospace';

  // ---------------------------------------------------------------- drawing kit
  const font = (size, weight) => (weight || "bold") + " " + size.toFixed(1) + "px " + FONT_PROP;
  const monoFont = (size, weight) => (weight || "bold") + " " + size.toFixed(1) + "px " + FONT_MONO;
  function text(ctx, str, x, y, size, colour, align, weight) {
    ctx.font = font(size, weight);
    ctx.fillStyle = colour;
    ctx.textAlign = align || "center";
    ctx.textBaseline = "middle";
    ctx.fillText(str, x, y);
  }
  function monoText(ctx, str, x, y, size, colour, align, weight) {
    ctx.font = monoFont(size, weight);
    ctx.fillStyle = colour;
    ctx.textAlign = align || "center";
    ctx.textBaseline = "middle";
    ctx.fillText(str, x, y);
  }
  function fillRect(ctx, x, y, w, h, colour) {
    ctx.fillStyle = colour;
    ctx.fillRect(x, y, w, h);
  }
  function strokeRect(ctx, x, y, w, h, colour, width) {
    ctx.strokeStyle = colour;
    ctx.lineWidth = width === undefined ? 2 : width;
    ctx.strokeRect(x, y, w, h);
  }
  function line(ctx, x1, y1, x2, y2, colour, width) {
    ctx.strokeStyle = colour;
    ctx.lineWidth = width === undefined ? 2 : width;
    ctx.beginPath();
    ctx.moveTo(x1, y1);
    ctx.lineTo(x2, y2);
    ctx.stroke();
  }
  function polygon(ctx, pts, colour, filled) {
    ctx.beginPath();
    ctx.moveTo(pts[0][0], pts[0][1]);
    for (let i = 1; i < pts.length; i++) ctx.lineTo(pts[i][0], pts[i][1]);
    ctx.closePath();
    if (filled) {
      ctx.fillStyle = colour;
      ctx.fill();
    } else {
      ctx.strokeStyle = colour;
      ctx.lineWidth = 2;
      ctx.stroke();
    }
  }
  function circle(ctx, x, y, r, colour, width) {
    ctx.strokeStyle = colour;
    ctx.lineWidth = width === undefined ? 2 : width;
    ctx.beginPath();
    ctx.arc(x, y, r, 0, 2 * Math.PI);
    ctx.stroke();
  }

  /** Rounded absolute value zero-padded to `digits`, "-" before negatives. */
  function padNum(v, digits) {
    const n = Math.round(num(v));
    const s = String(Math.abs(n)).padStart(digits, "0");
    return n < 0 ? "-" + s : s;
  }
  /** Altitude label: a flight level from 10,000 ft, else the value rounded to 20 ft. */
  function altLabel(feet) {
    const f = num(feet);
    if (f >= 10000) return "FL" + Math.round(f / 100);
    return String(Math.round(f / 20) * 20);
  }
  /** A value to `digits` decimals, "-" for negatives and "+" only when asked. */
  function signed(v, digits, plus) {
    const n = num(v);
    const s = Math.abs(n).toFixed(digits || 0);
    if (n < 0 && Number(s) !== 0) return "-" + s;
    return (plus ? "+" : "") + s;
  }

  function setSize(w, h) {
    if (this.canvas) {
      this.canvas.width = w;
      this.canvas.height = h;
    }
    this.W = w;
    this.H = h;
    this.S = w / 480;
  }

  function attach(obj, canvas) {
    obj.canvas = canvas || null;
    obj.ctx = canvas && typeof canvas.getContext === "function" ? canvas.getContext("2d") : null;
    obj.W = canvas ? canvas.width || 0 : 0;
    obj.H = canvas ? canvas.height || 0 : 0;
    obj.S = obj.W / 480;
  }

  // ---------------------------------------------------------------- PFD settings
  /** One pilot's PFD settings; it draws its own canvas through the display-unit PFD when asked. */
  function PFD(canvas, options) {
    const o = options || {};
    attach(this, canvas);
    this.side = o.side === "R" ? "R" : "L";
    this.baroStd = true;
    this.baroSetting = C.P0_HPA;
    this._du = null;
  }
  PFD.prototype.setSize = setSize;
  PFD.prototype.render = function (rec, fam) {
    if (!this.canvas || !FS.DU) return;
    if (!this._du) this._du = new FS.DU.PFD();
    const du = this._du;
    for (const k of ["baroStd", "baroSetting", "baroInHg", "minsFt", "minsRadio", "fpvOn", "mtrs"]) {
      if (k in this) du[k] = this[k];
    }
    const st = (rec && rec.st) || {};
    du.typeKey = st.typeKey || null;
    du.render(this.canvas, rec, fam || FS.DU.family(st.typeKey));
  };

  // ---------------------------------------------------------------- engine / system holders
  /** The 2D engine/warning (role "upper") or system display (role "lower"). */
  function ECAM(canvas, options) {
    const o = options || {};
    attach(this, canvas);
    const id = canvas && canvas.id ? String(canvas.id) : "";
    this.role = o.role || (id.includes("lower") ? "lower" : "upper");
    this.page = null;
    this._du = null;
  }
  ECAM.prototype.setSize = setSize;
  ECAM.prototype.render = function (rec, sys, page, fam) {
    if (!this.canvas || !FS.DU) return;
    const st = (rec && rec.st) || {};
    const f = fam || FS.DU.family(st.typeKey);
    if (this.role === "lower") {
      if (!this._du) this._du = new FS.DU.SD();
      this._du.render(this.canvas, rec, f, sys, page || this.page);
    } else {
      if (!this._du) this._du = new FS.DU.UP();
      this._du.render(this.canvas, rec, f, sys);
    }
  };

  // ---------------------------------------------------------------- navigation display
  const RANGES = [5, 10, 20, 40, 80, 160, 320];
  const TERRAIN_N = 34;

  /** Terrain colour of a sample height h (m) seen from altitude a (m), or null when not drawn. */
  function terrainColour(h, a) {
    if (!(h > 0)) return null;
    const gap = a - h;
    if (gap < 0) return "rgba(255,0,0,0.95)";
    if (gap < 300) return "rgba(255,0,0,0.8)";
    if (gap < 600) return "rgba(255,165,0,0.75)";
    if (gap < 900) return "rgba(255,255,0,0.5)";
    if (h > 2500) return "rgba(255,255,255,0.22)";
    if (h > 1200) return "rgba(110,90,60,0.45)";
    if (h > 300) return "rgba(60,100,50,0.40)";
    if (h > 20) return "rgba(30,70,40,0.34)";
    return null;
  }
  /** World offset (east, south) of a heading-up display offset (right, down). */
  function displayToWorld(lx, lz, hdgDeg) {
    const h = hdgDeg * DEG;
    const c = Math.cos(h);
    const s = Math.sin(h);
    return { x: lx * c - lz * s, z: lx * s + lz * c };
  }
  /** Weather-radar intensity at a world offset from the aircraft; never NaN. */
  function weatherIntensity(ox, oz, rain, windDirDeg) {
    const r = num(rain);
    const wd = num(windDirDeg, 270) * DEG;
    let sum = 0;
    for (let k = 0; k < 5; k++) {
      const b = wd + 1.7 * k;
      const dx = ox - 24000 * Math.sin(b);
      const dz = oz + 24000 * Math.cos(b);
      const dd = Math.sqrt(dx * dx + dz * dz) / 13000;
      sum += r * Math.exp(-dd * dd) * (0.7 + 0.3 * Math.sin(3 * k));
    }
    return fin(sum) ? sum : 0;
  }
  function weatherColour(v) {
    if (!(v >= 0.22)) return null;
    if (v > 0.72) return "rgba(255,40,220,0.55)";
    if (v > 0.52) return "rgba(255,0,0,0.5)";
    if (v > 0.36) return "rgba(255,180,0,0.45)";
    return "rgba(0,220,0,0.35)";
  }
  function cellsOf(map, colour) {
    let list = map.get(colour);
    if (!list) map.set(colour, (list = []));
    return list;
  }
  // One path per colour: a clipped fill per cell costs far more than one per colour.
  function fillCells(ctx, cells, size) {
    for (const [colour, xy] of cells) {
      ctx.fillStyle = colour;
      ctx.beginPath();
      for (let k = 0; k < xy.length; k += 2) ctx.rect(xy[k], xy[k + 1], size, size);
      ctx.fill();
    }
  }
  /** Ring values for a range: range / 4 × i to 0.1 NM, i = 1..4. */
  function ringValues(rangeNm) {
    const out = [];
    for (let i = 1; i <= 4; i++) out.push(Math.round(((rangeNm / 4) * i) * 10) / 10);
    return out;
  }
  function trafficLabel(t, ownAltFt) {
    const dAlt = num(t.altFt) - num(ownAltFt);
    let s = (dAlt >= 0 ? "+" : "-") + String(Math.round(Math.abs(dAlt) / 100)).padStart(2, "0");
    if (num(t.vsFpm) > 500) s += "↑";
    else if (num(t.vsFpm) < -500) s += "↓";
    return { text: s, filled: Math.abs(dAlt) > 990 };
  }
  const TRAFFIC_COL = { threat: COL.red, proximity: COL.amber, traffic: COL.white };

  function ND(canvas, options) {
    attach(this, canvas);
    this.mode = "ROSE";
    this.rangeNm = 40;
    this.terrainOn = false;
    this.weatherOn = true;
    this.trafficOn = true;
    this._terrain = null;
    this._terrainKey = "";
    this._worldCache = new WeakMap();
    if (options && options.family) this.family = options.family;
  }
  ND.RANGES = RANGES;
  ND.prototype.setSize = setSize;

  ND.prototype.setRange = function (nm) {
    this.rangeNm = nm;
    this._terrainKey = "";
  };
  ND.prototype.cycleRange = function (up) {
    let i = RANGES.indexOf(this.rangeNm);
    if (i < 0) i = RANGES.indexOf(40);
    i = clamp(i + (up ? 1 : -1), 0, RANGES.length - 1);
    this.setRange(RANGES[i]);
    return RANGES[i];
  };

  /** Frame geometry of a W × H canvas at scale S. */
  ND.geometry = function (W, H, S, rangeNm) {
    const dw = W / S;
    const dh = H / S;
    const portrait = dh > 1.08 * dw;
    let cx = 240;
    let cy = 240;
    let R = 208;
    if (portrait) {
      R = Math.min(dw / 2 - 12, (dh - 186) / 2);
      cx = dw / 2;
      cy = 78 + Math.max(R, (dh - 186) / 2);
    }
    return { dw, dh, portrait, cx, cy, R, pxPerNm: R / rangeNm };
  };

  ND.prototype.project = function (dx, dz) {
    const h = -this._hdg * DEG;
    const rx = dx * Math.cos(h) - dz * Math.sin(h);
    const rz = dx * Math.sin(h) + dz * Math.cos(h);
    const k = this.pxPerNm / NM;
    return { x: this.cx + rx * k, y: this.cy + rz * k };
  };

  ND.prototype._world = function (rec) {
    if (!rec || typeof rec !== "object") return null;
    let w = this._worldCache.get(rec);
    if (w === undefined) {
      w = null;
      if (FS.Geo && typeof FS.Geo.toWorld === "function" && fin(rec.lat) && fin(rec.lon)) w = FS.Geo.toWorld(rec.lat, rec.lon);
      this._worldCache.set(rec, w);
    }
    return w;
  };

  ND.prototype.render = function (rec) {
    const ctx = this.ctx;
    if (!ctx) return;
    const r = rec || {};
    const st = r.st || {};
    const W = this.W || this.canvas.width;
    const H = this.H || this.canvas.height;
    const S = this.S || W / 480;
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.fillStyle = COL.bg;
    ctx.fillRect(0, 0, W, H);
    ctx.scale(S, S);
    const g = ND.geometry(W, H, S, this.rangeNm);
    Object.assign(this, { cx: g.cx, cy: g.cy, radius: g.R, pxPerNm: g.pxPerNm, portrait: g.portrait, dw: g.dw, dh: g.dh });
    this._hdg = wrap360(num(st.heading));
    this._pos = st.pos || { x: 0, z: 0 };
    if (this.terrainOn && typeof r.terrainFn === "function") this._sampleTerrain(r.terrainFn, st);
    const arc = this.mode === "ARC";
    if (arc) this._arc(ctx);
    else this._rose(ctx);
    if (this.terrainOn && this._terrain && typeof r.terrainFn === "function") this._terrainPicture(ctx, arc, num(st.altFt) * FT);
    if (this.weatherOn) this._weather(ctx, r.weather);
    this._ilsCourse(ctx, r.ils);
    this._route(ctx, r.fms);
    this._extras(ctx, r, st);
    if (this.trafficOn && Array.isArray(r.traffic)) this._traffic(ctx, r.traffic, st);
    this._ownShip(ctx);
    this._topData(ctx, r, st);
    this._bottomData(ctx, r, st);
    ctx.restore();
  };

  ND.prototype._ticks = function (ctx, onlyAhead) {
    const { cx, cy, radius: R } = this;
    for (let a = 0; a < 360; a += 5) {
      const rel = wrap180(a - this._hdg);
      if (onlyAhead && Math.abs(rel) > 90) continue;
      const ang = (rel - 90) * DEG;
      const c = Math.cos(ang);
      const s = Math.sin(ang);
      const big = a % 30 === 0;
      const len = big ? 15 : 8;
      line(ctx, cx + c * R, cy + s * R, cx + c * (R - len), cy + s * (R - len), COL.white, big ? 2 : 1);
      if (big) {
        const lab = a === 0 ? "N" : a === 90 ? "E" : a === 180 ? "S" : a === 270 ? "W" : String(a / 10);
        text(ctx, lab, cx + c * (R - 28), cy + s * (R - 28), 16, COL.white);
      }
    }
  };

  ND.prototype._rings = function (ctx, half) {
    const { cx, cy, radius: R } = this;
    for (const v of ringValues(this.rangeNm)) {
      const rr = v * this.pxPerNm;
      if (rr > R - 18) continue;
      ctx.strokeStyle = half ? "rgba(140,150,160,0.5)" : "rgba(140,150,160,0.55)";
      ctx.lineWidth = 1.2;
      ctx.beginPath();
      if (half) ctx.arc(cx, cy, rr, Math.PI, 2 * Math.PI);
      else ctx.arc(cx, cy, rr, 0, 2 * Math.PI);
      ctx.stroke();
      if (half) text(ctx, String(v), cx - 4, cy - rr + 10, 12, COL.grey, "right");
      else text(ctx, String(v), cx + 4, cy - rr + 9, 12, COL.grey, "left");
    }
  };

  ND.prototype._rose = function (ctx) {
    const { cx, cy, radius: R } = this;
    this._ticks(ctx, false);
    line(ctx, cx, cy, cx, cy - R + 22, COL.white, 2);
    this._rings(ctx, false);
  };

  ND.prototype._arc = function (ctx) {
    const { cx, cy, radius: R } = this;
    ctx.save();
    this._clip(ctx, true);
    this._ticks(ctx, true);
    ctx.restore();
    ctx.strokeStyle = COL.white;
    ctx.lineWidth = 2.5;
    ctx.beginPath();
    ctx.arc(cx, cy, R, Math.PI, 2 * Math.PI);
    ctx.stroke();
    line(ctx, cx - R, cy, cx + R, cy, COL.white, 2.5);
    this._rings(ctx, true);
  };

  ND.prototype._clip = function (ctx, half) {
    ctx.beginPath();
    if (half) {
      ctx.moveTo(this.cx - this.radius, this.cy);
      ctx.arc(this.cx, this.cy, this.radius, Math.PI, 2 * Math.PI);
      ctx.closePath();
    } else ctx.arc(this.cx, this.cy, this.radius, 0, 2 * Math.PI);
    ctx.clip();
  };

  /** Samples the ground on a heading-aligned grid; the top row lies ahead of the aircraft. */
  ND.prototype._sampleTerrain = function (fn, st) {
    const pos = this._pos;
    const key = [
      Math.round(num(pos.x) / 800), Math.round(num(pos.z) / 800), Math.round(this.rangeNm),
      Math.round(this._hdg / 3),
    ].join(",");
    if (key === this._terrainKey && this._terrain) return;
    const range = this.rangeNm * NM;
    const grid = new Float32Array(TERRAIN_N * TERRAIN_N);
    for (let j = 0; j < TERRAIN_N; j++) {
      const lz = ((j / (TERRAIN_N - 1)) * 2 - 1) * range;
      for (let i = 0; i < TERRAIN_N; i++) {
        const lx = ((i / (TERRAIN_N - 1)) * 2 - 1) * range;
        const w = displayToWorld(lx, lz, this._hdg);
        let h;
        try {
          h = fn(num(pos.x) + w.x, num(pos.z) + w.z);
        } catch (e) {
          h = 0;
        }
        grid[j * TERRAIN_N + i] = fin(h) ? h : 0;
      }
    }
    this._terrain = grid;
    this._terrainKey = key;
    return st;
  };

  ND.prototype._terrainPicture = function (ctx, arc, altM) {
    const { cx, cy, radius: R } = this;
    const n = TERRAIN_N - 1;
    const w = (2 * R) / n;
    const cells = new Map();
    for (let j = 0; j < n; j++) {
      for (let i = 0; i < n; i++) {
        const c = terrainColour(this._terrain[j * TERRAIN_N + i], altM);
        if (c) cellsOf(cells, c).push(cx - R + i * w - 0.5, cy - R + j * w - 0.5);
      }
    }
    ctx.save();
    this._clip(ctx, arc);
    ctx.globalAlpha = 0.82;
    fillCells(ctx, cells, w + 1.2);
    ctx.restore();
  };

  ND.prototype._weather = function (ctx, wx) {
    const rain = num(wx && wx.rain);
    if (!(rain >= 0.08)) return;
    const { cx, cy, radius: R } = this;
    const side = (2 * R) / 20;
    const range = this.rangeNm * NM;
    const wind = wx.windDirDeg;
    const cells = new Map();
    for (let j = 0; j < 20; j++) {
      const v = (j / 19) * 2 - 1;
      for (let i = 0; i < 20; i++) {
        const u = (i / 19) * 2 - 1;
        const o = displayToWorld(u * range, v * range, this._hdg);
        const c = weatherColour(weatherIntensity(o.x, o.z, rain, wind));
        if (c) cellsOf(cells, c).push(cx - R + i * side, cy - R + j * side);
      }
    }
    ctx.save();
    this._clip(ctx, false);
    fillCells(ctx, cells, side);
    ctx.restore();
    // Under the traffic label: the top-right corner belongs to the active waypoint's data.
    text(ctx, "WX", cx - R + 30, cy - R + 32, 14, COL.green);
  };

  /** The approach course: from the threshold back along the inbound course (none without a threshold). */
  ND.prototype._ilsCourse = function (ctx, ils) {
    if (!ils || !ils.valid) return;
    const tx = ils.thresholdX;
    const tz = ils.thresholdZ;
    if (!fin(tx) || !fin(tz) || (tx === 0 && tz === 0)) return;
    const pos = this._pos;
    const c = num(ils.course) * DEG;
    const t = this.project(tx - num(pos.x), tz - num(pos.z));
    const far = this.project(tx - Math.sin(c) * 14 * NM - num(pos.x), tz + Math.cos(c) * 14 * NM - num(pos.z));
    ctx.save();
    this._clip(ctx, false);
    line(ctx, t.x, t.y, far.x, far.y, COL.magenta, 2);
    const a = (num(ils.course) - this._hdg + 90) * DEG - Math.PI / 2;
    line(ctx, t.x, t.y, t.x + Math.cos(a) * 14, t.y + Math.sin(a) * 14, COL.white, 3);
    text(ctx, (ils.ident || "ILS") + " " + num(ils.freq).toFixed(2), t.x, t.y + 16, 14, COL.magenta);
    ctx.restore();
  };

  ND.prototype._route = function (ctx, fms) {
    const route = fms && Array.isArray(fms.route) ? fms.route : null;
    if (!route || !route.length) return;
    const pos = this._pos;
    const active = clamp(Math.round(num(fms.activeLeg)), 0, route.length);
    const from = Math.max(0, active - 1);
    const pts = route.map((w) => this.project(num(w.x) - num(pos.x), num(w.z) - num(pos.z)));
    ctx.save();
    this._clip(ctx, false);
    ctx.strokeStyle = COL.magenta;
    ctx.lineWidth = 2.2;
    ctx.beginPath();
    for (let i = from; i < pts.length; i++) {
      if (i === from) ctx.moveTo(pts[i].x, pts[i].y);
      else ctx.lineTo(pts[i].x, pts[i].y);
    }
    ctx.stroke();
    if (active < pts.length) line(ctx, this.cx, this.cy, pts[active].x, pts[active].y, COL.magenta, 2.2);
    for (let i = from; i < pts.length; i++) {
      const p = pts[i];
      if (Math.hypot(p.x - this.cx, p.y - this.cy) > this.radius + 10) continue;
      const w = route[i];
      const isActive = i === active;
      const c = isActive ? COL.white : COL.magenta;
      if (w.flyOver) circle(ctx, p.x, p.y, 6, c, 2);
      else {
        ctx.lineWidth = 2;
        polygon(ctx, [[p.x, p.y - 7], [p.x + 7, p.y], [p.x, p.y + 7], [p.x - 7, p.y]], c, false);
      }
      if (isActive) circle(ctx, p.x, p.y, 11, COL.white, 1.5);
      text(ctx, String(w.ident || ""), p.x, p.y - 15, 14, c);
      if (fin(w.altFt) && w.altFt > 0) text(ctx, altLabel(w.altFt), p.x, p.y + 16, 12, COL.cyan);
    }
    ctx.restore();
  };

  ND.prototype._extras = function (ctx, r, st) {
    if (!(this.showArpt || this.showVor || this.showWpt || this.showFix)) return;
    const pos = this._pos;
    const inside = (p) => Math.hypot(p.x - this.cx, p.y - this.cy) < this.radius - 4;
    ctx.save();
    this._clip(ctx, false);
    const list = FS.Airports && Array.isArray(FS.Airports.list) ? FS.Airports.list : [];
    if ((this.showArpt || this.showVor) && list.length) {
      const lim = 1.5 * this.rangeNm * NM;
      const labels = [];
      for (const apt of list) {
        const w = this._world(apt);
        if (!w || Math.abs(w.x - num(pos.x)) > lim || Math.abs(w.z - num(pos.z)) > lim) continue;
        const p = this.project(w.x - num(pos.x), w.z - num(pos.z));
        if (this.showArpt && inside(p)) {
          circle(ctx, p.x, p.y, 7, COL.cyan, 2);
          text(ctx, String(apt.icao || ""), p.x + 10, p.y - 10, 13, COL.cyan, "left");
        }
        if (!this.showVor || !Array.isArray(apt.runways)) continue;
        for (const rw of apt.runways) {
          if (!rw || !rw.ils) continue;
          const rwW = this._world(rw);
          if (!rwW) continue;
          const q = this.project(rwW.x - num(pos.x), rwW.z - num(pos.z));
          if (!inside(q)) continue;
          polygon(ctx, [[q.x, q.y - 6], [q.x + 6, q.y + 4], [q.x - 6, q.y + 4]], COL.green, false);
          // The runways of one airport lie close together: a label that would overprint another is left out.
          if (this.rangeNm <= 40 && !labels.some((l) => Math.abs(l[0] - q.x) < 36 && Math.abs(l[1] - q.y) < 12)) {
            labels.push([q.x, q.y]);
            text(ctx, String(rw.ils.ident || rw.ils.id || "ILS"), q.x + 8, q.y + 10, 11, COL.green, "left");
          }
        }
      }
    }
    const fms = r.fms;
    const route = fms && Array.isArray(fms.route) ? fms.route : [];
    const active = Math.round(num(fms && fms.activeLeg));
    if (this.showWpt) {
      for (let i = 0; i < Math.min(route.length, active - 1); i++) {
        const w = route[i];
        const p = this.project(num(w.x) - num(pos.x), num(w.z) - num(pos.z));
        if (!inside(p)) continue;
        polygon(ctx, [[p.x, p.y - 6], [p.x + 6, p.y], [p.x, p.y + 6], [p.x - 6, p.y]], COL.grey, false);
        text(ctx, String(w.ident || ""), p.x, p.y - 13, 12, COL.grey);
      }
    }
    if (this.showFix && route.length) {
      const gs = Math.max(120, num(st.gsKt));
      let dist = 0;
      let px = num(pos.x);
      let pz = num(pos.z);
      for (let i = Math.max(0, active); i < route.length; i++) {
        const w = route[i];
        dist += Math.hypot(num(w.x) - px, num(w.z) - pz) / NM;
        px = num(w.x);
        pz = num(w.z);
        const p = this.project(px - num(pos.x), pz - num(pos.z));
        if (!inside(p)) continue;
        text(ctx, Math.round(dist) + "NM " + Math.round((dist / gs) * 60) + "MIN", p.x, p.y + 30, 11, COL.white);
      }
    }
    ctx.restore();
  };

  ND.prototype._traffic = function (ctx, list, st) {
    const pos = this._pos;
    for (const t of list) {
      if (!t) continue;
      const p = this.project(num(t.x) - num(pos.x), num(t.z) - num(pos.z));
      if (Math.hypot(p.x - this.cx, p.y - this.cy) >= this.radius) continue;
      const c = TRAFFIC_COL[t.level] || "rgba(160,170,180,0.65)";
      const lab = trafficLabel(t, st.altFt);
      ctx.lineWidth = 2;
      polygon(ctx, [[p.x, p.y - 7], [p.x + 7, p.y], [p.x, p.y + 7], [p.x - 7, p.y]], c, lab.filled);
      text(ctx, lab.text, p.x, p.y + 17, 12, c);
    }
    text(ctx, "TFC", this.cx - this.radius + 30, this.cy - this.radius + 14, 14, COL.green);
  };

  ND.prototype._ownShip = function (ctx) {
    const { cx, cy } = this;
    const fam = this.family || "airbus";
    if (fam === "airbus") {
      ctx.lineCap = "round";
      line(ctx, cx, cy - 6, cx, cy + 22, COL.yellow, 2.4);
      line(ctx, cx - 17, cy + 3, cx + 17, cy + 3, COL.yellow, 2.4);
      line(ctx, cx - 7, cy + 20, cx + 7, cy + 20, COL.yellow, 2.4);
      ctx.lineCap = "butt";
    } else {
      ctx.lineWidth = 2.2;
      ctx.strokeStyle = COL.white;
      ctx.beginPath();
      ctx.moveTo(cx, cy - 2);
      ctx.lineTo(cx + 10, cy + 20);
      ctx.lineTo(cx - 10, cy + 20);
      ctx.closePath();
      ctx.stroke();
    }
  };

  ND.prototype._topData = function (ctx, r, st) {
    const label = this.mode === "ARC" ? "ARC" : this.mode === "PLAN" ? "PLAN" : "ROSE";
    text(ctx, label, 24, 22, 17, COL.green, "left");
    const { cx, cy, radius: R, dw } = this;
    if (this.portrait && cy - R > 96) {
      const yb = Math.max(40, cy - R - 28);
      const hdg = this._hdg;
      ctx.save();
      ctx.beginPath();
      ctx.rect(8, yb - 16, dw - 16, 36);
      ctx.clip();
      for (let d = Math.floor(hdg / 5) * 5 - 40; d <= hdg + 40; d += 5) {
        const x = cx + (d - hdg) * 3.6;
        const ten = d % 10 === 0;
        line(ctx, x, yb - 8, x, ten ? yb + 6 : yb + 2, COL.white, ten ? 2 : 1);
        if (ten) text(ctx, String(wrap360(d) / 10), x, yb + 14, 12, COL.white);
      }
      ctx.restore();
      line(ctx, cx, yb - 14, cx, yb + 4, COL.yellow, 3);
      text(ctx, padNum(Math.round(hdg) % 360, 3), cx, yb - 20, 16, COL.green);
    }
    const fms = r.fms;
    let wp = null;
    if (fms && typeof fms.getActiveWaypoint === "function") {
      try {
        wp = fms.getActiveWaypoint();
      } catch (e) {
        wp = null;
      }
    }
    if (!wp) return;
    const dtg = typeof fms.distanceToGoNm === "function" ? num(fms.distanceToGoNm()) : num(fms.distanceToGoNm);
    text(ctx, String(wp.ident || ""), 456, 22, 18, COL.white, "right");
    text(ctx, dtg.toFixed(1) + "NM", 456, 42, 15, COL.green, "right");
    const min = Math.round((dtg / Math.max(60, num(st.gsKt))) * 60);
    if (fin(min)) text(ctx, min + "MIN", 456, 60, 15, COL.green, "right");
  };

  ND.prototype._wind = function (ctx, wind, x, y) {
    if (!wind) return;
    ctx.save();
    ctx.translate(x, y);
    ctx.rotate((num(wind.dir) - this._hdg) * DEG);
    // Points the way the wind blows: down the screen for a headwind.
    line(ctx, 0, -10, 0, 10, COL.green, 2);
    line(ctx, 0, 10, -5, 3, COL.green, 2);
    line(ctx, 0, 10, 5, 3, COL.green, 2);
    ctx.restore();
    text(ctx, Math.round(num(wind.dir)) + "°/" + Math.round(num(wind.speed)), x + 26, y, 15, COL.green, "left");
  };

  ND.prototype._bottomData = function (ctx, r, st) {
    const src = r.navSource || "GPS";
    const tas = Math.round(num(st.tasKt)) + "KT";
    const gs = Math.round(num(st.gsKt)) + "KT";
    if (!this.portrait) {
      this._wind(ctx, r.wind, 40, 450);
      text(ctx, "TAS", 240, 450, 13, COL.white);
      text(ctx, tas, 240, 466, 15, COL.green);
      text(ctx, "GS", 320, 450, 13, COL.white);
      text(ctx, gs, 320, 466, 15, COL.green);
      text(ctx, String(this.rangeNm), 456, 450, 18, COL.white, "right");
      text(ctx, "NM", 456, 468, 13, COL.white, "right");
      text(ctx, src, 24, 466, 14, COL.green, "left");
      return;
    }
    const y1 = this.dh - 22;
    const y0 = this.cy + this.radius + 26;
    const dw = this.dw;
    const rx = dw - 24;
    if (y1 - y0 > 56) {
      const yl = y0 + 0.38 * (y1 - y0);
      this._wind(ctx, r.wind, 40, y0);
      // Values a line below their labels (16 units, as in the landscape frame) so the two never touch.
      text(ctx, "TAS", 240, yl, 13, COL.white);
      text(ctx, tas, 240, yl + 16, 15, COL.green);
      text(ctx, "GS", 320, yl, 13, COL.white);
      text(ctx, gs, 320, yl + 16, 15, COL.green);
      text(ctx, String(this.rangeNm), rx, y1 - 8, 18, COL.white, "right");
      text(ctx, "NM", rx, y1 + 10, 13, COL.white, "right");
      text(ctx, src, 24, y1, 14, COL.green, "left");
    } else {
      this._wind(ctx, r.wind, 40, y1);
      text(ctx, "TAS " + tas, 220, y1 - 8, 13, COL.green);
      text(ctx, "GS " + gs, 330, y1 - 8, 13, COL.green);
      text(ctx, this.rangeNm + "NM", rx, y1 - 8, 15, COL.white, "right");
      text(ctx, src, 24, y1 + 8, 14, COL.green, "left");
    }
  };

  // ---------------------------------------------------------------- head-up display
  const HUD_COL = "rgba(0,255,60,0.92)";
  function HUD(canvas, options) {
    attach(this, canvas);
    this.visible = !(options && options.visible === false);
  }
  HUD.prototype.setSize = function (w, h) {
    setSize.call(this, w, h);
  };
  /** Screen position of the flight path vector (pixels). */
  HUD.fpvPosition = function (st, W, H) {
    const cx = W / 2;
    const cy = 0.52 * H;
    const x = cx + Math.tan(clamp(num(st.beta), -0.4, 0.4)) * 0.5 * W + (num(st.drift) / 30) * 0.12 * W;
    const y = cy + (num(st.pitchDeg) - num(st.flightPathAngle)) * (H / 26);
    return { x, y };
  };
  HUD.prototype.render = function (rec) {
    const ctx = this.ctx;
    if (!ctx) return;
    const r = rec || {};
    const st = r.st || {};
    const W = this.W || this.canvas.width;
    const H = this.H || this.canvas.height;
    const cx = W / 2;
    const cy = 0.52 * H;
    const ppd = H / 26;
    const pitch = num(st.pitchDeg);
    const roll = num(st.roll);
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.clearRect(0, 0, W, H);
    ctx.strokeStyle = HUD_COL;
    ctx.fillStyle = HUD_COL;
    ctx.save();
    ctx.translate(cx, cy);
    ctx.rotate(-roll);
    ctx.translate(0, pitch * ppd);
    for (let p = -20; p <= 20; p += 5) {
      if (p === 0) continue;
      const half = ((p % 10 === 0 ? 130 : 80) * W) / 1400;
      const y = -p * ppd;
      line(ctx, -half, y, half, y, HUD_COL, 2);
      if (p % 10 === 0) {
        ctx.font = "bold " + (0.032 * H).toFixed(1) + "px " + FONT_PROP;
        ctx.textAlign = "center";
        ctx.textBaseline = "middle";
        ctx.fillStyle = HUD_COL;
        ctx.fillText(String(p), -(half + 22), y);
        ctx.fillText(String(p), half + 22, y);
      }
    }
    line(ctx, -0.3 * W, 0, -0.075 * W, 0, HUD_COL, 3);
    line(ctx, 0.075 * W, 0, 0.3 * W, 0, HUD_COL, 3);
    ctx.restore();
    for (const s of [-1, 1]) {
      line(ctx, cx + s * 0.016 * W, cy, cx + s * 0.055 * W, cy, HUD_COL, 3);
      line(ctx, cx + s * 0.016 * W, cy, cx + s * 0.016 * W, cy + 0.022 * H, HUD_COL, 3);
    }
    const f = HUD.fpvPosition(st, W, H);
    circle(ctx, f.x, f.y, 9, HUD_COL, 2.5);
    line(ctx, f.x - 20, f.y, f.x - 9, f.y, HUD_COL, 2.5);
    line(ctx, f.x + 9, f.y, f.x + 20, f.y, HUD_COL, 2.5);
    line(ctx, f.x, f.y - 9, f.x, f.y - 19, HUD_COL, 2.5);

    const lx = 0.13 * W;
    const rx = 0.87 * W;
    monoText(ctx, String(Math.round(num(st.iasKt))), lx, cy, 0.055 * H, HUD_COL, "right");
    text(ctx, "IAS KT", lx, cy + 0.042 * H, 0.022 * H, HUD_COL, "right", "normal");
    monoText(ctx, num(st.mach).toFixed(3), lx, cy + 0.085 * H, 0.032 * H, HUD_COL, "right");
    monoText(ctx, String(Math.round(num(st.altFt))), rx, cy, 0.055 * H, HUD_COL, "left");
    text(ctx, "ALT FT", rx, cy + 0.042 * H, 0.022 * H, HUD_COL, "left", "normal");
    const vs = Math.round(num(st.vsFpm) / 10) * 10;
    monoText(ctx, (vs >= 0 ? "+" : "-") + Math.abs(vs), rx, cy + 0.085 * H, 0.032 * H, HUD_COL, "left");

    const hy = 0.955 * H;
    line(ctx, 0.25 * W, hy, 0.75 * W, hy, HUD_COL, 2);
    for (let k = 0; k < 9; k++) {
      const x = 0.25 * W + (k / 8) * 0.5 * W;
      line(ctx, x, hy, x, hy - 8, HUD_COL, 2);
    }
    monoText(ctx, padNum(Math.round(wrap360(num(st.heading))) % 360, 3), cx, hy - 22, 0.032 * H, HUD_COL);
    polygon(ctx, [[cx, hy + 2], [cx - 8, hy + 14], [cx + 8, hy + 14]], HUD_COL, true);

    if (fin(r.speedBug)) monoText(ctx, String(Math.round(r.speedBug)), lx, cy - 0.09 * H, 0.03 * H, HUD_COL, "right");
    if (fin(r.altBug) && r.altBug > 0) monoText(ctx, String(Math.round(r.altBug)), rx, cy - 0.09 * H, 0.03 * H, HUD_COL, "left");

    const ils = r.ils;
    if (ils && ils.valid) {
      const gx = cx + clamp(num(ils.localizerDdm), -2, 2) * 0.1 * W;
      const gy = cy + clamp(-num(ils.glideslopeDdm), -2, 2) * 0.1 * H;
      circle(ctx, gx, gy, 13, HUD_COL, 2.5);
      line(ctx, gx - 22, gy, gx - 13, gy, HUD_COL, 2.5);
      line(ctx, gx + 13, gy, gx + 22, gy, HUD_COL, 2.5);
      line(ctx, gx, gy - 22, gx, gy - 13, HUD_COL, 2.5);
      line(ctx, gx, gy + 13, gx, gy + 22, HUD_COL, 2.5);
    }
    text(ctx, "AOA " + num(st.alphaDeg).toFixed(1) + "°", 0.06 * W, 0.93 * H, 0.024 * H, HUD_COL, "left", "normal");
    text(ctx, "G " + num(st.gLoad, 1).toFixed(2), 0.06 * W, 0.965 * H, 0.024 * H, HUD_COL, "left", "normal");
    if (st.stallWarning) text(ctx, "STALL", cx, 0.14 * H, 0.05 * H, "rgba(255,40,40,0.95)");
    ctx.restore();
  };

  FS.DISPLAY_COLORS = COL;
  FS.Displays = {
    COL,
    FONT_PROP,
    FONT_MONO,
    PFD,
    ND,
    ECAM,
    HUD,
    padNum,
    altLabel,
    signed,
    setSize,
    ringValues,
    trafficLabel,
    terrainColour,
    weatherIntensity,
    weatherColour,
    displayToWorld,
    kit: { font, monoFont, text, monoText, fillRect, strokeRect, line, polygon, circle },
  };

  if (FS.Log) FS.Log.info("avionics.js 已加载 — PFD 设置/导航显示/发动机与系统显示/平视显示器");
})(typeof window !== "undefined" ? window : globalThis);
