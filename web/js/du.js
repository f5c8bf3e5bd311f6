/* du.js — the display-unit layer of the flight deck (FS.DU): a 480 × 480 design square fitted
   into any canvas, the drawing primitives and colours every display unit shares, the aircraft
   family that picks a drawing variant, the PFD, standby, engine/warning and system renderers,
   and the display set that refreshes them with their power and failure overlays. Every
   renderer draws a whole canvas from (canvas, display record, family, ...) and nothing else. */
(function (root) {
  "use strict";
  const FS = (root.FS = root.FS || {});
  const C = FS.CONST;
  const DEG = C.DEG;
  const hasOwn = FS.Utils.hasOwn;

  const COL = Object.freeze({
    g: "#00ff3c",
    w: "#ffffff",
    c: "#18d8ff",
    m: "#ff4dff",
    a: "#ff9a00",
    r: "#ff2020",
    y: "#ffff00",
    gr: "#5f6a72",
    sky: "#2b7fd8",
    gnd: "#8a5a2a",
    tape: "#3c4650",
  });
  const AB_TAPE = "#2a3036"; // tape and heading-strip background on Airbus layouts
  const SEP = "#9aa0a6"; // separator lines, dial value boxes
  const DARK = "#050607"; // an unpowered screen
  const FLAG = "#ff2a1a";
  const ALIGN_GREEN = "#3dff6a";
  const FONT = "'B612M', 'B612 Mono', monospace";
  const FONT_FILE = "vendor/fonts/B612Mono-Bold.woff2";
  const REFRESH_S = 1 / 18;

  // The cockpit face is optional: without it the font list falls back to the next family.
  // Resolves once the face is registered or given up (true when it loaded).
  function loadFont(url) {
    try {
      const doc = root.document;
      if (typeof root.FontFace !== "function" || !doc || !doc.fonts) return Promise.resolve(false);
      const face = new root.FontFace("B612M", "url(" + (url || FONT_FILE) + ")", { weight: "bold" });
      return face.load().then(
        (f) => {
          doc.fonts.add(f);
          return true;
        },
        () => false
      );
    } catch (e) {
      return Promise.resolve(false);
    }
  }

  // ---------------------------------------------------------------- family and numbers
  function family(typeKey) {
    const k = String(typeKey || "").toUpperCase();
    if (k.startsWith("B737")) return "b737";
    if (k.startsWith("B777")) return "b777";
    if (k.startsWith("B787")) return "b787";
    if (k.startsWith("E17") || k.startsWith("E19")) return "e190";
    return "airbus";
  }

  function layoutOf(fam) {
    const f = typeof fam === "string" && fam ? fam : "airbus";
    return { fam: f, airbus: f === "airbus", boeing: f[0] === "b", embraer: f === "e190", fpv: f === "b777" || f === "b787" };
  }

  const fin = Number.isFinite;
  const num = (v, d) => (fin(v) ? v : d === undefined ? 0 : d);
  const clamp = (v, lo, hi) => (v < lo ? lo : v > hi ? hi : v);
  const pad = (v, digits) => String(Math.round(Math.abs(num(v)))).padStart(digits, "0");
  const wrap360 = (d) => {
    const r = d % 360;
    return r < 0 ? r + 360 : r + 0;
  };

  // ---------------------------------------------------------------- frame
  /** Where the 480-unit design square sits in a W × H canvas. */
  function frameGeometry(W, H) {
    const tall = H > 1.12 * W;
    const wide = W > 1.12 * H;
    const s = tall || wide ? (tall ? W : H) / 480 : Math.min(W, H) / 480;
    const vw = W / s;
    const vh = H / s;
    return { W, H, s, vw, vh, ox: (vw - 480) / 2, oy: tall ? 8 : (vh - 480) / 2, tall, wide };
  }

  function setup(canvas) {
    const ctx = canvas.getContext("2d");
    const W = canvas.width;
    const H = canvas.height;
    const g = frameGeometry(W, H);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.fillStyle = "#000";
    ctx.fillRect(0, 0, W, H);
    ctx.setTransform(g.s, 0, 0, g.s, g.ox * g.s, g.oy * g.s);
    ctx.__vw = g.vw;
    ctx.__vh = g.vh;
    ctx.__ox = g.ox;
    ctx.__oy = g.oy;
    ctx.__tall = g.tall;
    ctx.__wide = g.wide;
    ctx.__fk = 1;
    return ctx;
  }

  // ---------------------------------------------------------------- primitives
  function text(ctx, str, x, y, size, colour, align) {
    ctx.font = "bold " + Math.round(size * (ctx.__fk || 1) * 10) / 10 + "px " + FONT;
    ctx.fillStyle = colour;
    ctx.textAlign = align || "center";
    ctx.textBaseline = "middle";
    ctx.fillText(str, x, y);
  }
  function line(ctx, x1, y1, x2, y2, colour, width) {
    ctx.strokeStyle = colour;
    ctx.lineWidth = width === undefined ? 2 : width;
    ctx.beginPath();
    ctx.moveTo(x1, y1);
    ctx.lineTo(x2, y2);
    ctx.stroke();
  }
  function frameRect(ctx, x, y, w, h, colour, width) {
    ctx.strokeStyle = colour;
    ctx.lineWidth = width === undefined ? 2 : width;
    ctx.strokeRect(x, y, w, h);
  }
  function box(ctx, x, y, w, h, colour) {
    ctx.fillStyle = colour;
    ctx.fillRect(x, y, w, h);
  }
  function poly(ctx, pts, colour, filled, width) {
    ctx.beginPath();
    ctx.moveTo(pts[0][0], pts[0][1]);
    for (let i = 1; i < pts.length; i++) ctx.lineTo(pts[i][0], pts[i][1]);
    ctx.closePath();
    if (filled) {
      ctx.fillStyle = colour;
      ctx.fill();
    } else {
      ctx.strokeStyle = colour;
      ctx.lineWidth = width === undefined ? 2 : width;
      ctx.stroke();
    }
  }
  function arc(ctx, x, y, r, a0, a1, colour, width) {
    ctx.strokeStyle = colour;
    ctx.lineWidth = width === undefined ? 2 : width;
    ctx.beginPath();
    ctx.arc(x, y, r, a0, a1);
    ctx.stroke();
  }
  function clipRect(ctx, x, y, w, h) {
    ctx.beginPath();
    ctx.rect(x, y, w, h);
    ctx.clip();
  }

  // ---------------------------------------------------------------- record readers
  function typeRecord(key) {
    const db = FS.AIRCRAFT_DB;
    return db && key && hasOwn(db, key) ? db[key] : null;
  }
  function modeRecord(rec) {
    const ap = rec && rec.ap;
    return (ap && ap.ap) || {};
  }
  function fmaOf(rec) {
    const ap = rec && rec.ap;
    if (!ap || typeof ap.getFMA !== "function") return {};
    try {
      return ap.getFMA() || {};
    } catch (e) {
      return {};
    }
  }
  const shown = (mode) => (mode && mode !== "---" ? String(mode) : "");

  /** Altitude readout digits: rounded to 20 ft first, so 34,995 ft reads 350 / 00. */
  function altReadout(altFt) {
    const a = Math.round(Math.max(0, num(altFt)) / 20) * 20;
    return { hundreds: Math.floor(a / 100), tens: a % 100 };
  }
  /** Radio altitude as shown: Airbus exact below 50 ft, else to 10 ft; others to 2 ft below 100 ft. */
  function radioAltText(aglFt, airbus) {
    const h = num(aglFt);
    if (airbus) return String(h < 50 ? Math.round(h) : Math.round(h / 10) * 10);
    return String(h < 100 ? Math.round(h / 2) * 2 : Math.round(h / 10) * 10);
  }
  /** Distance of a vertical speed's mark from the scale centre (110 units at 6000 fpm and beyond). */
  function vsOffset(vsFpm) {
    const v = Math.abs(num(vsFpm));
    if (v <= 1000) return (v / 1000) * 50;
    if (v <= 2000) return 50 + ((v - 1000) / 1000) * 30;
    return 80 + (Math.min(v - 2000, 4000) / 4000) * 30;
  }
  /** The Mach number as each layout writes it (0.785: Airbus ".78", others "M .785", standby "M.78"). */
  function machText(mach, style) {
    const m = Math.max(0, num(mach));
    if (style === "airbus") return "." + pad(Math.floor(m * 100 + 1e-6) % 100, 2);
    if (style === "standby") return "M" + m.toFixed(2).replace(/^0/, "");
    return "M " + m.toFixed(3).replace(/^0/, "");
  }

  // ---------------------------------------------------------------- PFD
  function PFD() {
    this.baroStd = true;
    this.baroSetting = C.P0_HPA;
    this.baroInHg = false;
    this.minsFt = null;
    this.minsRadio = false;
    this.fpvOn = true;
    this.mtrs = false;
    this.typeKey = null;
    this.trend = 0;
    this.lastIas = null;
  }

  PFD.prototype.render = function (canvas, rec, fam) {
    const ctx = setup(canvas);
    const r = rec || {};
    const st = r.st || {};
    const L = layoutOf(fam);
    const ias = num(st.iasKt);
    if (this.lastIas !== null) this.trend += ((ias - this.lastIas) * 180 - this.trend) * 0.08;
    this.lastIas = ias;
    const m = modeRecord(r);
    const d = {
      ctx, r, st, L, ias, m,
      fma: fmaOf(r),
      bug: L.embraer ? COL.c : COL.m,
      tgtIas: num(m.targetIas),
      tgtAlt: num(m.targetAltFt),
      ac: typeRecord(this.typeKey || st.typeKey),
      vs: r.vspeeds || st._vspeeds || {},
    };
    const span = ctx.__vh - ctx.__oy;
    let hy0 = 372;
    let drop = 0;
    if (ctx.__tall && (L.airbus || L.embraer)) {
      hy0 = 352;
      drop = Math.max(0, (span - 400) / 2);
    } else if (ctx.__tall && span > 520) hy0 = span - 78;
    d.hy0 = hy0;
    // Where this draw put the design square, for the failure overlay drawn over it.
    this.layout = { s: canvas.width / ctx.__vw, ox: ctx.__ox, oy: ctx.__oy + drop, hy0 };
    ctx.save();
    ctx.translate(0, drop);
    this._attitude(d);
    this._ils(d);
    this._radioAlt(d);
    this._speedTape(d);
    this._altTape(d);
    this._vsi(d);
    this._heading(d);
    this._slatFlap(d);
    this._fma(d);
    ctx.restore();
  };

  const CX = 236;
  const CY = 216;

  // Sky, ground, horizon and the pitch ladder (a rung every 2.5°, numbered every 10°), turned
  // by roll about (cx, cy); pxPerDeg scales pitch, reach is the half-size of the sky and ground.
  function skyAndLadder(ctx, cx, cy, pitch, roll, pxPerDeg, reach, long, mid) {
    ctx.translate(cx, cy);
    ctx.rotate(-roll * DEG);
    ctx.translate(0, pitch * pxPerDeg);
    box(ctx, -reach, -2 * reach, 2 * reach, 2 * reach, COL.sky);
    box(ctx, -reach, 0, 2 * reach, 2 * reach, COL.gnd);
    line(ctx, -reach, 0, reach, 0, COL.w, 2);
    for (let k = -12; k <= 12; k++) {
      if (k === 0) continue;
      const p = k * 2.5;
      const y = -p * pxPerDeg;
      const half = k % 4 === 0 ? long : k % 2 === 0 ? mid : 8;
      line(ctx, -half, y, half, y, COL.w, 2);
      if (k % 4 === 0) {
        text(ctx, String(Math.abs(p)), -(half + 14), y, 13, COL.w);
        text(ctx, String(Math.abs(p)), half + 14, y, 13, COL.w);
      }
    }
  }

  PFD.prototype._attitude = function (d) {
    const { ctx, st, L, fma, m } = d;
    const pitch = num(st.pitchDeg);
    const roll = num(st.rollDeg);
    const sym = L.airbus ? COL.y : COL.w;
    ctx.save();
    ctx.beginPath();
    if (L.airbus) {
      ctx.moveTo(CX - 98, CY - 92);
      ctx.quadraticCurveTo(CX, CY - 150, CX + 98, CY - 92);
      ctx.lineTo(CX + 98, CY + 92);
      ctx.quadraticCurveTo(CX, CY + 150, CX - 98, CY + 92);
      ctx.closePath();
    } else ctx.rect(CX - 100, CY - 116, 200, 232);
    ctx.clip();
    skyAndLadder(ctx, CX, CY, pitch, roll, 5.2, 400, 36, 20);
    ctx.restore();

    // Roll scale, index and pointer.
    ctx.save();
    ctx.translate(CX, CY);
    if (L.airbus) arc(ctx, 0, 0, 112, -Math.PI / 2 - Math.PI / 4, -Math.PI / 2 + Math.PI / 4, COL.w, 2);
    for (const b of [0, -10, 10, -20, 20, -30, 30, -45, 45]) {
      const a = (b - 90) * DEG;
      const len = b === 0 || Math.abs(b) === 30 ? 12 : 7;
      line(ctx, Math.cos(a) * 112, Math.sin(a) * 112, Math.cos(a) * (112 + len), Math.sin(a) * (112 + len), COL.w, 2);
    }
    poly(ctx, [[0, -112], [-7, -124], [7, -124]], sym, true);
    ctx.rotate(-roll * DEG);
    if (L.airbus) poly(ctx, [[0, -110], [-8, -98], [8, -98]], COL.y, false, 2);
    else poly(ctx, [[0, -110], [-8, -98], [8, -98]], COL.w, true);
    const beta = num(st.betaDeg);
    const sl = clamp(3 * beta, -18, 18);
    if (L.airbus) {
      poly(ctx, [[-8 + sl, -96], [8 + sl, -96], [10 + sl, -90], [-10 + sl, -90]], Math.abs(beta) > 5 ? COL.a : COL.y, false, 2);
    } else box(ctx, -9 + sl, -96, 18, 5, COL.w);
    ctx.restore();

    // Flight director.
    if (fma.fd) {
      const fdc = L.airbus ? COL.g : COL.m;
      const pc = fin(m.lastPitchCmd) ? m.lastPitchCmd : pitch;
      const rc = fin(m.lastBankCmd) ? m.lastBankCmd : roll;
      const fp = clamp((pc - pitch) * 5.2, -60, 60);
      const fr = clamp((rc - roll) * 2, -60, 60);
      line(ctx, CX - 60, CY - fp, CX + 60, CY - fp, fdc, 3);
      line(ctx, CX + fr, CY - 60, CX + fr, CY + 60, fdc, 3);
    }

    // Aircraft symbol.
    if (L.airbus) {
      for (const x of [CX - 78, CX + 30]) {
        box(ctx, x, CY - 3, 48, 6, "#000");
        frameRect(ctx, x, CY - 3, 48, 6, COL.y, 2);
      }
      box(ctx, CX - 3, CY - 3, 6, 6, "#000");
      frameRect(ctx, CX - 3, CY - 3, 6, 6, COL.y, 2);
      line(ctx, CX - 30, CY + 3, CX - 30, CY + 14, COL.y, 3);
      line(ctx, CX + 30, CY + 3, CX + 30, CY + 14, COL.y, 3);
    } else {
      for (const k of [-1, 1]) {
        const pts = [
          [CX + 28 * k, CY - 3], [CX + 72 * k, CY - 3], [CX + 72 * k, CY + 3],
          [CX + 34 * k, CY + 3], [CX + 34 * k, CY + 14], [CX + 28 * k, CY + 14],
        ];
        poly(ctx, pts, "#000", true);
        poly(ctx, pts, COL.w, false, 2);
      }
      box(ctx, CX - 4, CY - 4, 8, 8, "#000");
      frameRect(ctx, CX - 4, CY - 4, 8, 8, COL.w, 2);
    }

    // Flight path vector (777/787).
    if (L.fpv && this.fpvOn !== false) {
      const y = CY - (num(st.flightPathAngle) - pitch) * 5.2;
      const x = CX + clamp(num(st.drift) * 5.2, -80, 80);
      ctx.strokeStyle = COL.w;
      ctx.lineWidth = 2;
      ctx.beginPath();
      ctx.arc(x, y, 7, 0, 2 * Math.PI);
      ctx.stroke();
      line(ctx, x - 20, y, x - 7, y, COL.w, 2);
      line(ctx, x + 7, y, x + 20, y, COL.w, 2);
      line(ctx, x, y - 7, x, y - 15, COL.w, 2);
    }
  };

  PFD.prototype._ils = function (d) {
    const { ctx, r, L } = d;
    const ils = r.ils;
    if (!ils || !ils.valid) return;
    // The Boeing heading readout sits where the localizer scale would, so its scale moves up into the sphere.
    const ly = L.boeing ? CY + 104 : CY + 132;
    ctx.lineWidth = 1.5;
    ctx.strokeStyle = COL.w;
    for (const i of [-2, -1, 1, 2]) {
      for (const [x, y] of [[CX + 30 * i, ly], [CX + 116, CY + 30 * i]]) {
        ctx.beginPath();
        ctx.arc(x, y, 3, 0, 2 * Math.PI);
        ctx.stroke();
      }
    }
    const lx = CX + 30 * clamp(num(ils.localizerDdm), -2.2, 2.2);
    const gy = CY + 30 * clamp(num(ils.glideslopeDdm), -2.2, 2.2);
    const filled = !L.airbus;
    poly(ctx, [[lx, ly - 8], [lx + 8, ly], [lx, ly + 8], [lx - 8, ly]], COL.m, filled, 2.5);
    poly(ctx, [[CX + 116, gy - 8], [CX + 124, gy], [CX + 116, gy + 8], [CX + 108, gy]], COL.m, filled, 2.5);
    if (L.airbus) {
      text(ctx, ils.ident || "ILS", 8, 432, 15, COL.m, "left");
      text(ctx, num(ils.freq).toFixed(2), 8, 450, 15, COL.m, "left");
      if (fin(ils.dme)) text(ctx, ils.dme.toFixed(1) + "NM", 8, 468, 15, COL.m, "left");
    } else {
      text(ctx, (ils.ident || "ILS") + "/" + Math.round(num(ils.course)) + "°", 130, 66, 14, COL.w, "left");
    }
  };

  PFD.prototype._radioAlt = function (d) {
    const { ctx, st, L } = d;
    if (!fin(st.aglFt) || st.aglFt >= 2500) return;
    const t = radioAltText(st.aglFt, L.airbus);
    if (L.airbus) text(ctx, t, CX, CY + 104, 20, st.aglFt < 400 ? COL.a : COL.g);
    else {
      text(ctx, "RADIO", 330, 68, 12, COL.w);
      text(ctx, t, 330, 84, 18, COL.w);
    }
  };

  PFD.prototype._speedTape = function (d) {
    const { ctx, st, L, ias, bug, tgtIas, ac, vs } = d;
    const K = 240 / 84;
    const yOf = (v) => 216 - (v - ias) * K;
    box(ctx, 20, 96, 72, 240, L.airbus ? AB_TAPE : COL.tape);
    ctx.save();
    clipRect(ctx, 20, 96, 92, 240);
    for (let v = Math.floor((ias - 44) / 10) * 10; v <= ias + 44; v += 10) {
      if (v < 30) continue;
      const y = yOf(v);
      line(ctx, 80, y, 92, y, COL.w, 2);
      if (v % 20 === 0) text(ctx, pad(v, 3), 76, y, 17, COL.w, "right");
      line(ctx, 85, yOf(v + 5), 92, yOf(v + 5), COL.w, 2);
    }
    const vmo = num(ac && ac.perf && ac.perf.vmo, 340);
    const vfe = num(vs.Vfe, 999);
    const vmax = Math.min(vmo, vfe < 900 ? vfe : vmo);
    for (let k = yOf(vmax); k > 96 - 20; k -= 12) {
      box(ctx, 92, k - 6, 8, 6, COL.r);
      if (!L.airbus) box(ctx, 92, k - 12, 8, 6, "#000");
    }
    const vref = num(vs.Vref);
    if (!st.onGround && vref > 0) {
      const y = yOf(vref);
      if (L.airbus) {
        box(ctx, 92, y, 3, 400, COL.a);
        box(ctx, 95, y, 3, 400, "#000");
        for (let q = yOf(0.83 * vref); q < 336; q += 8) box(ctx, 92, q, 8, 4, COL.r);
      } else {
        line(ctx, 92, y, 100, y, COL.a, 3);
        line(ctx, 96, y, 96, y + 30, COL.a, 3);
      }
    }
    if (tgtIas > 0) {
      const y = yOf(tgtIas);
      poly(ctx, [[92, y], [104, y - 8], [104, y + 8]], bug, L.airbus, 2);
      if (!L.airbus) frameRect(ctx, 93, y - 8, 12, 16, bug, 2);
    }
    const v1 = num(vs.V1);
    if (st.onGround && v1 > 0 && !L.embraer) {
      if (L.airbus) text(ctx, "1", 102, yOf(v1), 14, COL.c, "left");
      else text(ctx, "V1", 102, yOf(v1), 14, COL.g, "left");
    }
    ctx.restore();

    if (Math.abs(this.trend) > 2) {
      const tip = 216 - (this.trend * 240) / 84;
      const c = L.airbus ? COL.y : COL.g;
      const back = this.trend > 0 ? 8 : -8;
      line(ctx, 98, 216, 98, tip, c, 3);
      poly(ctx, [[98, tip], [92, tip + back], [104, tip + back]], c, false, 2);
    }
    if (L.airbus) {
      line(ctx, 20, 216, 110, 216, COL.y, 4);
      poly(ctx, [[96, 216], [108, 209], [108, 223]], COL.y, true);
      frameRect(ctx, 20, 96, 72, 240, COL.w, 1.5);
      const mach = num(st.mach);
      if (mach > 0.5) text(ctx, machText(mach, "airbus"), 50, 354, 18, COL.g);
      if (tgtIas > 0 && Math.abs(tgtIas - ias) > 42) {
        text(ctx, String(Math.round(tgtIas)), 56, tgtIas > ias ? 86 : 346, 16, bug);
      }
    } else {
      const pts = [[22, 200], [86, 200], [86, 210], [94, 216], [86, 222], [86, 232], [22, 232]];
      poly(ctx, pts, "#000", true);
      poly(ctx, pts, COL.w, false, 2);
      text(ctx, String(Math.round(ias)), 82, 216, 22, COL.w, "right");
      text(ctx, String(Math.round(tgtIas)), 56, 82, 18, bug);
      text(ctx, machText(st.mach, "boeing"), 56, 350, 16, COL.w);
    }
  };

  PFD.prototype._altTape = function (d) {
    const { ctx, st, L, bug, tgtAlt, r } = d;
    const alt = num(st.altFt);
    const yOf = (h) => 216 - (h - alt) * 0.24;
    box(ctx, 368, 96, 64, 240, L.airbus ? AB_TAPE : COL.tape);
    ctx.save();
    clipRect(ctx, 354, 96, 78, 240);
    for (let h = Math.floor((alt - 600) / 100) * 100; h <= alt + 600; h += 100) {
      const y = yOf(h);
      line(ctx, 368, y, 368 + (h % 500 === 0 ? 12 : 7), y, COL.w, 2);
      if (h < 0) continue;
      if (L.airbus && h % 500 === 0) text(ctx, pad(h / 100, 3), 384, y, 17, COL.w, "left");
      else if (!L.airbus && h % 200 === 0) text(ctx, String(h), 384, y, 14, COL.w, "left");
    }
    if (tgtAlt > 0) {
      const y = clamp(yOf(tgtAlt), 96, 336);
      if (L.airbus) frameRect(ctx, 362, y - 10, 18, 20, COL.c, 2.5);
      else {
        box(ctx, 366, y - 12, 10, 24, bug);
        box(ctx, 370, y - 4, 6, 8, "#000");
      }
    }
    if (fin(st.aglFt) && st.aglFt < 600) box(ctx, 368, 216 + st.aglFt * 0.24, 64, 600, L.airbus ? COL.r : COL.a);
    ctx.restore();

    if (L.airbus) {
      frameRect(ctx, 368, 96, 64, 240, COL.w, 1.5);
      text(ctx, String(Math.round(tgtAlt)), 400, 84, 17, COL.c);
    } else text(ctx, String(Math.round(tgtAlt)), 400, 82, 18, bug);
    box(ctx, 362, 198, 66, 36, "#000");
    frameRect(ctx, 362, 198, 66, 36, L.airbus ? COL.y : COL.w, 2.5);
    const ro = altReadout(alt);
    const rc = L.airbus ? COL.g : COL.w;
    text(ctx, L.airbus ? pad(ro.hundreds, 3) : String(ro.hundreds), 406, 216, 22, rc, "right");
    text(ctx, pad(ro.tens, 2), 408, 216, 15, rc, "left");

    const std = r.baroStd !== false && this.baroStd !== false;
    const setting = num(this.baroSetting, 1013);
    if (L.airbus) {
      if (std) {
        frameRect(ctx, 372, 346, 48, 22, COL.y, 2);
        text(ctx, "STD", 396, 357, 17, COL.c);
      } else {
        text(ctx, "QNH", 364, 358, 14, COL.w, "left");
        text(ctx, String(Math.round(setting)), 404, 358, 17, COL.c, "left");
      }
    } else {
      let t = "STD";
      if (!std) t = this.baroInHg ? (setting * 0.02953).toFixed(2) + " IN" : Math.round(setting) + " HPA";
      text(ctx, t, 400, 352, 16, COL.g);
    }
    if (this.mtrs) {
      box(ctx, 362, 236, 66, 20, "#000");
      frameRect(ctx, 362, 236, 66, 20, COL.w, 1.5);
      text(ctx, Math.round(FS.Units.ftToM(alt)) + " M", 398, 246, 14, COL.w);
    }
    if (fin(this.minsFt)) {
      const cur = this.minsRadio ? num(st.aglFt) : alt;
      const below = cur <= this.minsFt;
      const c = below ? COL.a : COL.g;
      text(ctx, this.minsRadio ? "RADIO" : "BARO", 400, 372, 13, c);
      text(ctx, String(Math.round(this.minsFt)), 400, 388, 16, c);
      if (below) text(ctx, "MINIMUMS", 236, 312, 16, COL.a);
    }
  };

  PFD.prototype._vsi = function (d) {
    const { ctx, st, L } = d;
    const vs = num(st.vsFpm);
    const yOf = (v) => 216 + (v < 0 ? 1 : -1) * vsOffset(v);
    poly(ctx, [[444, 100], [468, 116], [468, 316], [444, 332]], L.airbus ? AB_TAPE : COL.tape, true);
    for (const v of [0, 500, -500, 1000, -1000, 1500, -1500, 2000, -2000, 6000, -6000]) {
      const y = yOf(v);
      line(ctx, 444, y, 444 + (v % 1000 === 0 ? 8 : 5), y, COL.w, 2);
      if (Math.abs(v) === 1000 || Math.abs(v) === 2000) text(ctx, String(Math.abs(v) / 1000), 458, y, 12, COL.w);
    }
    const c = L.airbus ? (Math.abs(vs) > 6000 ? COL.a : COL.g) : COL.w;
    line(ctx, L.airbus ? 474 : 490, 216, 448, yOf(vs), c, 3);
    if (Math.abs(vs) > 200) text(ctx, pad(Math.floor(Math.abs(vs) / 100), 2), 456, vs > 0 ? 92 : 340, 15, c);
  };

  PFD.prototype._heading = function (d) {
    const { ctx, st, L, m, hy0 } = d;
    const hdg = wrap360(num(st.heading));
    const tgt = m.targetHdg;
    if (!L.boeing) {
      box(ctx, 140, hy0, 192, 34, AB_TAPE);
      ctx.save();
      clipRect(ctx, 140, hy0, 192, 34);
      for (let deg = Math.floor(hdg / 5) * 5 - 30; deg <= hdg + 30; deg += 5) {
        const x = 236 + (deg - hdg) * 4.2;
        const ten = deg % 10 === 0;
        line(ctx, x, hy0, x, hy0 + (ten ? 10 : 6), COL.w, 2);
        if (ten) {
          const w = wrap360(deg);
          text(ctx, String(w / 10), x, hy0 + 22, w % 30 === 0 ? 17 : 13, COL.w);
        }
      }
      ctx.restore();
      if (fin(tgt)) {
        const x = 236 + (wrap360(tgt - hdg + 540) - 180) * 4.2;
        poly(ctx, [[x, hy0], [x - 6, hy0 - 10], [x + 6, hy0 - 10]], COL.c, false, 2);
      }
      line(ctx, 236, hy0 - 12, 236, hy0 + 6, COL.y, 4);
      return;
    }
    const ccx = 236;
    const ccy = hy0 + 148;
    ctx.save();
    clipRect(ctx, 0, hy0 - 6, 480, 120);
    ctx.fillStyle = "#4a545c";
    ctx.beginPath();
    ctx.arc(ccx, ccy, 150, 0, 2 * Math.PI);
    ctx.fill();
    for (let deg = 0; deg < 360; deg += 5) {
      const a = (deg - hdg - 90) * DEG;
      const len = deg % 10 === 0 ? 12 : 6;
      line(ctx, ccx + Math.cos(a) * 150, ccy + Math.sin(a) * 150, ccx + Math.cos(a) * (150 - len), ccy + Math.sin(a) * (150 - len), COL.w, 2);
      if (deg % 30 === 0) text(ctx, String(deg / 10), ccx + Math.cos(a) * 126, ccy + Math.sin(a) * 126, 14, COL.w);
    }
    if (fin(tgt)) {
      const a = (tgt - hdg - 90) * DEG;
      box(ctx, ccx + Math.cos(a) * 150 - 6, ccy + Math.sin(a) * 150 - 2, 12, 6, COL.m);
    }
    ctx.restore();
    poly(ctx, [[236, hy0 - 4], [229, hy0 - 16], [243, hy0 - 16]], COL.w, true);
    box(ctx, 202, hy0 - 32, 68, 18, "#000");
    text(ctx, pad(Math.round(hdg) % 360, 3) + " MAG", 236, hy0 - 23, 14, COL.g);
  };

  /** A350 slat/flap indicator state, or null when nothing is to be shown. */
  function slatFlapState(st, ac) {
    const flaps = ac && Array.isArray(ac.flaps) ? ac.flaps : null;
    const flap = clamp(num(st.flapPos), 0, 1);
    const slat = clamp(num(st.slatPos, flap), 0, 1);
    const cmd = clamp(num(st.flapCmd, flap), 0, 1);
    let name = null;
    if (flaps && fin(st.flapDetent) && flaps[st.flapDetent]) name = flaps[st.flapDetent].name;
    if (name === null && ac && FS.Aero && typeof FS.Aero.flapAt === "function") {
      try {
        name = FS.Aero.flapAt(ac, cmd).name;
      } catch (e) {
        name = null;
      }
    }
    if (name === null || name === undefined) name = st.flapName || "0";
    let tgtSlat = slat;
    if (flaps && FS.Aero && typeof FS.Aero.flapAt === "function") {
      try {
        tgtSlat = num(FS.Aero.flapAt(ac, cmd).slat, slat);
      } catch (e) {
        tgtSlat = slat;
      }
    }
    const moving = Math.abs(flap - cmd) > 0.02 || Math.abs(slat - tgtSlat) > 0.02;
    const zero = name === "0" || name === "UP";
    if (flap < 0.012 && slat < 0.012 && zero && !moving) return null;
    return { flap, slat, name, moving, zero, flaps };
  }

  PFD.prototype._slatFlap = function (d) {
    const { ctx, st, ac, hy0 } = d;
    const key = String(this.typeKey || st.typeKey || "");
    if (!key.startsWith("A350")) return;
    const s = slatFlapState(st, ac);
    if (!s) return;
    // Below the heading strip (34 units tall), so the two never overlap.
    const y = hy0 + 48;
    text(ctx, "S", 70, y, 14, COL.w);
    text(ctx, "F", 402, y, 14, COL.w);
    line(ctx, 86, y, 188, y, COL.w, 2);
    line(ctx, 284, y, 386, y, COL.w, 2);
    poly(ctx, [[208, y + 6], [228, y - 6], [244, y - 6], [264, y + 6]], COL.w, false, 2);
    const marks = (vals, x0, x1, actual) => {
      const seen = new Set();
      for (const v of vals) {
        const k = Math.round(v * 100) / 100;
        if (seen.has(k)) continue;
        seen.add(k);
        box(ctx, x0 + (x1 - x0) * k - 1.5, y + 3, 3, 3, actual + 0.02 >= k ? COL.c : COL.gr);
      }
      box(ctx, x0 + (x1 - x0) * actual - 3.5, y - 10, 7, 7, COL.c);
    };
    const table = s.flaps || [];
    marks(table.map((e) => num(e.slat)), 86, 188, s.slat);
    marks(table.map((e) => num(e.pos)), 284, 386, s.flap);
    if (!s.zero || s.moving) text(ctx, s.name, 236, y + 18, 15, COL.c);
  };

  PFD.prototype._fma = function (d) {
    const { ctx, st, L, fma, m } = d;
    const athr = !!(fma.athr || m.athr);
    if (L.airbus) {
      for (const x of [96, 192, 288, 384]) line(ctx, x, 4, x, 72, SEP, 1.5);
      if (st.onGround && !athr) {
        text(ctx, "MAN", 48, 16, 15, COL.w);
        text(ctx, "TOGA", 48, 34, 15, COL.w);
      } else if (athr || shown(fma.thrust)) text(ctx, shown(fma.thrust), 48, 16, 15, COL.g);
      text(ctx, shown(fma.pitch), 144, 16, 15, COL.g);
      text(ctx, shown(fma.pitchArmed), 144, 34, 14, COL.c);
      text(ctx, shown(fma.roll), 240, 16, 15, COL.g);
      text(ctx, shown(fma.rollArmed), 240, 34, 14, COL.c);
      if (d.r.ils && d.r.ils.valid) {
        text(ctx, "CAT3", 336, 16, 14, COL.w);
        text(ctx, "DUAL", 336, 34, 14, COL.w);
      }
      if (fma.engaged || m.engaged) text(ctx, "AP1", 432, 16, 15, COL.w);
      if (fma.fd) text(ctx, "1 FD 2", 432, 34, 15, COL.w);
      if (athr) text(ctx, "A/THR", 432, 52, 15, COL.w);
      return;
    }
    box(ctx, 120, 4, 240, 44, "#000");
    line(ctx, 200, 6, 200, 44, COL.w, 1.5);
    line(ctx, 280, 6, 280, 44, COL.w, 1.5);
    if (athr) {
      const t = shown(fma.thrust);
      text(ctx, L.boeing && t === "SPEED" ? "MCP SPD" : t, 160, 16, 14, COL.g);
    }
    let roll = shown(fma.roll);
    if (roll.startsWith("HDG")) roll = "HDG SEL";
    else if (roll.startsWith("TRK")) roll = "TRK SEL";
    text(ctx, roll, 240, 16, 14, COL.g);
    text(ctx, shown(fma.rollArmed), 240, 34, 12, COL.w);
    let pitch = shown(fma.pitch);
    if (pitch === "ALT") pitch = "ALT HOLD";
    else if (pitch.startsWith("V/S")) pitch = "V/S";
    text(ctx, pitch, 320, 16, 14, COL.g);
    text(ctx, shown(fma.pitchArmed), 320, 34, 12, COL.w);
    let status = "";
    if (fma.engaged || m.engaged) status = L.boeing ? "CMD" : "AP";
    else if (fma.fd) status = "FD";
    if (status) text(ctx, status, 236, 64, 16, COL.g);
  };

  // ---------------------------------------------------------------- standby
  function standby(canvas, st, fam, rec, baroStd, baroSetting) {
    const ctx = setup(canvas);
    const s = st || {};
    const r = rec || {};
    const L = layoutOf(fam);
    const sym = L.airbus ? COL.y : COL.w;
    const cx = 240;
    const cy = 226;
    const pitch = num(s.pitchDeg);
    const roll = num(s.rollDeg);
    ctx.save();
    clipRect(ctx, 96, 40, 288, 372);
    skyAndLadder(ctx, cx, cy, pitch, roll, 6, 600, 34, 18);
    ctx.restore();

    ctx.save();
    ctx.translate(cx, cy);
    for (const b of [0, -10, 10, -20, 20, -30, 30, -45, 45, -60, 60]) {
      const a = (b - 90) * DEG;
      const len = b % 30 === 0 ? 14 : 8;
      line(ctx, Math.cos(a) * 128, Math.sin(a) * 128, Math.cos(a) * (128 + len), Math.sin(a) * (128 + len), COL.w, 2);
    }
    poly(ctx, [[0, -128], [-7, -140], [7, -140]], COL.w, true);
    ctx.rotate(-roll * DEG);
    if (L.airbus) poly(ctx, [[0, -126], [-9, -112], [9, -112]], sym, false, 2.5);
    else poly(ctx, [[0, -126], [-9, -112], [9, -112]], sym, true);
    const sl = clamp(3 * num(s.betaDeg), -18, 18);
    if (L.airbus) poly(ctx, [[-9 + sl, -110], [9 + sl, -110], [11 + sl, -103], [-11 + sl, -103]], sym, false, 2);
    else box(ctx, -10 + sl, -110, 20, 6, COL.w);
    ctx.restore();

    const ils = r.ils;
    const ilsValid = !!(ils && ils.valid);
    if (ilsValid) {
      ctx.strokeStyle = COL.w;
      ctx.lineWidth = 1.5;
      for (const i of [-2, -1, 1, 2]) {
        for (const [x, y] of [[240 + 30 * i, 392], [366, 226 + 30 * i]]) {
          ctx.beginPath();
          ctx.arc(x, y, 3, 0, 2 * Math.PI);
          ctx.stroke();
        }
      }
      const lx = 240 + 30 * clamp(num(ils.localizerDdm), -2.2, 2.2);
      const gy = 226 + 30 * clamp(num(ils.glideslopeDdm), -2.2, 2.2);
      poly(ctx, [[lx, 384], [lx + 7, 392], [lx, 400], [lx - 7, 392]], COL.m, !L.airbus, 2);
      poly(ctx, [[366, gy - 7], [373, gy], [366, gy + 7], [359, gy]], COL.m, !L.airbus, 2);
    }

    if (L.airbus) {
      for (const x of [156, 270]) {
        box(ctx, x, 222, 54, 8, "#000");
        frameRect(ctx, x, 222, 54, 8, COL.y, 2);
      }
      box(ctx, 236, 222, 8, 8, "#000");
      frameRect(ctx, 236, 222, 8, 8, COL.y, 2);
    } else {
      for (const k of [-1, 1]) {
        const pts = [
          [240 + 26 * k, 222], [240 + 76 * k, 222], [240 + 76 * k, 230],
          [240 + 34 * k, 230], [240 + 34 * k, 242], [240 + 26 * k, 242],
        ];
        poly(ctx, pts, "#000", true);
        poly(ctx, pts, COL.w, false, 2);
      }
      box(ctx, 236, 222, 8, 8, "#000");
      frameRect(ctx, 236, 222, 8, 8, COL.w, 2);
    }

    const tapeBg = L.airbus ? AB_TAPE : COL.tape;
    box(ctx, 0, 40, 92, 372, tapeBg);
    box(ctx, 388, 40, 92, 372, tapeBg);
    const ias = num(s.iasKt);
    const alt = num(s.altFt);
    ctx.save();
    clipRect(ctx, 0, 40, 92, 372);
    for (let v = Math.floor((ias - 50) / 10) * 10; v < ias + 50; v += 5) {
      if (v < 30) continue;
      const y = cy - (v - ias) * 4;
      line(ctx, 78, y, 92, y, COL.w, 2);
      if (v % 20 === 0) text(ctx, String(v), 70, y, 16, COL.w, "right");
    }
    ctx.restore();
    ctx.save();
    clipRect(ctx, 388, 40, 92, 372);
    for (let h = Math.floor((alt - 500) / 100) * 100; h < alt + 500; h += 100) {
      const y = cy - (h - alt) * 0.4;
      line(ctx, 388, y, h % 500 === 0 ? 402 : 396, y, COL.w, 2);
      if (h % 500 === 0) text(ctx, String(h), 406, y, 13, COL.w, "left");
    }
    ctx.restore();

    const sp = [[4, 208], [80, 208], [80, 218], [92, 226], [80, 234], [80, 244], [4, 244]];
    poly(ctx, sp, "#000", true);
    poly(ctx, sp, sym, false, 2);
    text(ctx, String(Math.round(ias)), 74, 226, 22, COL.w, "right");
    const ap = [[388, 226], [400, 208], [476, 208], [476, 244], [400, 244]];
    poly(ctx, ap, "#000", true);
    poly(ctx, ap, sym, false, 2);
    text(ctx, String(Math.round(Math.max(0, alt) / 20) * 20), 470, 226, 19, L.airbus ? COL.g : COL.w, "right");

    box(ctx, 0, 412, 480, 68, "#000");
    box(ctx, 0, 0, 480, 40, "#000");
    const std = baroStd !== false;
    const setting = Math.round(num(baroSetting, 1013));
    if (L.airbus) {
      text(ctx, machText(s.mach, "standby"), 46, 440, 16, COL.g);
      text(ctx, std ? "STD" : setting + " hPa", 400, 446, 18, COL.c);
      if (ilsValid) text(ctx, "LS", 46, 20, 15, COL.m);
    } else {
      text(ctx, std ? "STD" : setting + " HPA", 410, 446, 18, L.embraer ? COL.c : COL.g);
      if (L.embraer) text(ctx, "IESS", 46, 20, 14, COL.w);
      else if (ilsValid) text(ctx, "APP", 46, 20, 14, COL.w);
      if (L.embraer && ilsValid) text(ctx, "ILS", 46, 446, 14, COL.m);
    }
    text(ctx, pad(Math.round(wrap360(num(s.heading))) % 360, 3), 240, 446, 18, COL.w);
  }

  // ---------------------------------------------------------------- engine displays
  const MEMO_COL = { amber: COL.a, cyan: COL.c, red: COL.r, green: COL.g };

  function sysParts(sys) {
    const s = sys || {};
    return { sw: s.sw || s, out: s.out || s };
  }
  function activeAlerts() {
    const act = FS.Alerts && FS.Alerts._act;
    if (!act) return [];
    return Object.keys(act).filter((k) => act[k]);
  }
  const engList = (st) => (Array.isArray(st.engines) ? st.engines : []);
  const cut = (t, n) => String(t == null ? "" : t).slice(0, n);

  /** Dial geometry: needle angle of a fraction (clamped to 1.05 of the sweep). */
  const DIAL_A0 = 0.8 * Math.PI;
  const DIAL_SWEEP = 2.15 * Math.PI - DIAL_A0;
  function dialAngle(fraction) {
    return DIAL_A0 + DIAL_SWEEP * clamp(num(fraction), 0, 1.05);
  }

  function dial(ctx, x, y, r, fraction, value, colour, reverse, redFrom) {
    const red = redFrom === undefined ? 0.92 : redFrom;
    arc(ctx, x, y, r, DIAL_A0, DIAL_A0 + DIAL_SWEEP * red, COL.w, 2.5);
    arc(ctx, x, y, r, DIAL_A0 + DIAL_SWEEP * red, DIAL_A0 + DIAL_SWEEP, COL.r, 4);
    for (let k = 0; k <= 5; k++) {
      const a = DIAL_A0 + DIAL_SWEEP * k * 0.2;
      line(ctx, x + Math.cos(a) * r, y + Math.sin(a) * r, x + Math.cos(a) * (r - 6), y + Math.sin(a) * (r - 6), COL.w, 2);
    }
    // The value box hides the end of the scale under it; the needle and the value stay on top.
    box(ctx, x + 2, y + 4, r + 10, 26, "#000");
    const a = dialAngle(fraction);
    line(ctx, x, y, x + Math.cos(a) * (r + 4), y + Math.sin(a) * (r + 4), colour, 3);
    frameRect(ctx, x + 2, y + 4, r + 10, 26, SEP, 1.5);
    text(ctx, value, x + r + 8, y + 17, 18, colour, "right");
    if (reverse) {
      box(ctx, x - 22, y - 0.55 * r - 10, 44, 20, "#000");
      frameRect(ctx, x - 22, y - 0.55 * r - 10, 44, 20, COL.g, 2);
      text(ctx, "REV", x, y - 0.55 * r, 14, COL.g);
    }
  }

  function engineColumns(n, airbus) {
    if (airbus) return n >= 4 ? [60, 160, 320, 420] : [120, 360];
    return n >= 4 ? [60, 130, 200, 270] : [100, 240];
  }

  /** Airbus memo list on the left of the engine/warning display. */
  function airbusLeftList(st) {
    const alerts = activeAlerts();
    if (alerts.length) return alerts.map((a) => ({ t: String(a).toUpperCase(), c: COL.r }));
    const engs = engList(st);
    const anyRunning = engs.some((e) => num(e && e.n2) > 50);
    if (st.onGround && num(st.iasKt) < 40 && anyRunning) {
      return [
        { t: "T.O", c: COL.w }, { t: "AUTO BRK MAX", c: COL.g }, { t: "SIGNS ON", c: COL.g },
        { t: "SPLRS ARM", c: COL.c }, { t: "FLAPS T.O", c: COL.c }, { t: "T.O CONFIG NORMAL", c: COL.c },
      ];
    }
    const agl = num(st.aglFt, 9999);
    const gear = num(st.gearPos);
    if (!st.onGround && agl < 2000 && gear > 0.5) {
      const fname = String(st.flapName || "");
      return [
        { t: "LDG", c: COL.w }, { t: "SIGNS ON", c: COL.g },
        { t: "LDG GEAR DN", c: gear > 0.99 ? COL.g : COL.c },
        { t: "FLAPS LDG", c: fname.includes("FULL") || fname.includes("3") ? COL.g : COL.c },
        { t: "SPLRS ARM", c: COL.c },
      ];
    }
    return [];
  }

  function UP() {}

  UP.prototype.render = function (canvas, rec, fam, sys) {
    const ctx = setup(canvas);
    const r = rec || {};
    const st = r.st || {};
    const L = layoutOf(fam);
    const memo = (sysParts(sys).out.memo || []).filter(Boolean);
    if (L.airbus) this._airbus(ctx, r, st, memo);
    else this._boeing(ctx, r, st, memo, L);
  };

  UP.prototype._airbus = function (ctx, r, st, memo) {
    const vw = ctx.__vw || 480;
    const wide = vw > 560;
    const extra = wide ? vw - 480 : 0;
    const shift = (x) => (wide ? (x * vw) / 480 - x : 0);
    if (wide) ctx.translate(-ctx.__ox, 0);
    const engs = engList(st);
    const xs = engineColumns(engs.length, true);
    const cLab = 240 + shift(240);
    text(ctx, "N1", cLab, 50, 16, COL.w);
    text(ctx, "%", cLab, 68, 13, COL.c);
    text(ctx, "EGT", cLab, 140, 16, COL.w);
    text(ctx, "°C", cLab, 158, 13, COL.c);
    text(ctx, "N2", cLab, 196, 15, COL.w);
    text(ctx, "%", cLab, 212, 13, COL.c);
    text(ctx, "FF", cLab, 230, 15, COL.w);
    text(ctx, "KG/H", cLab, 246, 12, COL.c);
    xs.forEach((x0, i) => {
      const e = engs[i];
      if (!e) return;
      const x = x0 + shift(x0);
      const running = num(e.n2) > 50;
      const n1 = num(e.n1);
      const egt = num(e.egt);
      dial(ctx, x - 28, 58, 40, n1 / 110, n1.toFixed(1), running ? COL.g : COL.a, num(e.reverser) > 0.1);
      dial(ctx, x - 28, 140, 30, egt / 1100, String(Math.round(egt)), egt > 1000 ? COL.r : COL.g, false, 0.85);
      text(ctx, num(e.n2).toFixed(1), x - 8, 204, 18, COL.g, "right");
      text(ctx, String(Math.round(num(e.fuelFlow) / 10) * 10), x - 8, 238, 18, COL.g, "right");
    });
    const tm = String((modeRecord(r).thrustMode) || "");
    const lim = st.onGround ? "TOGA" : tm.includes("CLB") ? "CLB" : "MCT";
    text(ctx, lim, 420 + extra, 14, 15, COL.c, "right");
    text(ctx, st.onGround ? "95.6%" : "89.2%", 474 + extra, 14, 15, COL.g, "right");
    text(ctx, "FOB :", 12, 280, 15, COL.w, "left");
    text(ctx, String(Math.round(num(st.fuelKg) / 10) * 10), 140, 280, 18, COL.g, "right");
    text(ctx, "KG", 146, 280, 13, COL.c, "left");
    if (!String(st.typeKey || "").startsWith("A350")) {
      ctx.save();
      ctx.translate(extra, 0);
      const f = clamp(num(st.flapPos), 0, 1);
      text(ctx, "S", 296, 266, 14, COL.w);
      text(ctx, "F", 428, 266, 14, COL.w);
      poly(ctx, [[340, 268], [360, 262], [380, 262], [400, 268]], COL.w, false, 2);
      for (let s = 0; s < 3; s++) {
        box(ctx, 312 - 12 * s, 276 + 5 * s, 5, 5, f > (s + 0.5) / 4 ? COL.g : "#333");
        box(ctx, 412 + 14 * s, 276 + 5 * s, 5, 5, f > (s + 1) / 4 ? COL.g : "#333");
      }
      line(ctx, 336, 266, 336 - 30 * f, 266 + 20 * f, COL.g, 4);
      line(ctx, 404, 266, 404 + 40 * f, 266 + 22 * f, COL.g, 4);
      const name = st.flapName == null ? "0" : String(st.flapName);
      if (name !== "0") text(ctx, name, 370, 296, 16, COL.c);
      ctx.restore();
    }
    line(ctx, 4, 310, 476 + extra, 310, COL.w, 2);
    const xv = 300 + shift(300);
    line(ctx, xv, 314, xv, 476, COL.w, 2);
    airbusLeftList(st).slice(0, 7).forEach((it, k) => text(ctx, it.t, 12, 330 + 22 * k, 15, it.c, "left"));
    memo.slice(0, 7).forEach((it, k) => {
      text(ctx, cut(it.t, 17), 308 + shift(300), 330 + 22 * k, 14, MEMO_COL[it.c] && it.c !== "green" ? MEMO_COL[it.c] : COL.g, "left");
    });
  };

  UP.prototype._boeing = function (ctx, r, st, memo, L) {
    const engs = engList(st);
    const xs = engineColumns(engs.length, false);
    text(ctx, "N1", 170, 18, 15, COL.w);
    xs.forEach((x, i) => {
      const e = engs[i];
      if (!e) return;
      const n1 = num(e.n1);
      const egt = num(e.egt);
      dial(ctx, x - 20, 70, 38, n1 / 110, n1.toFixed(1), COL.w, num(e.reverser) > 0.1);
      dial(ctx, x - 20, 170, 30, egt / 1100, String(Math.round(egt)), egt > 1000 ? COL.r : COL.w, false, 0.86);
    });
    text(ctx, L.embraer ? "ITT" : "EGT", 170, 128, 15, COL.w);
    const rows = [
      ["N2", (e) => num(e.n2).toFixed(1)],
      ["FF", (e) => (num(e.fuelFlow) / 1000).toFixed(2)],
      ["OIL P", (e) => String(Math.round(num(e.oilPressure)))],
      ["OIL T", (e) => String(Math.round(num(e.oilTemp)))],
    ];
    rows.forEach(([label, fmt], k) => {
      const y = 238 + 26 * k;
      text(ctx, label, 170, y, 14, COL.c);
      [110, 250].forEach((x, i) => {
        if (engs[i]) text(ctx, fmt(engs[i]), x, y, 17, COL.w, "right");
      });
    });
    let y = 24;
    for (const a of activeAlerts()) {
      text(ctx, String(a).toUpperCase(), 300, y, 15, COL.r, "left");
      y += 20;
    }
    memo.slice(0, 8).forEach((it) => {
      text(ctx, cut(it.t, 16), 300, y, 13, it.c === "amber" ? COL.a : COL.w, "left");
      y += 18;
    });
    const drop = ctx.__tall ? Math.max(0, ctx.__vh - ctx.__oy - 500) : 0;
    ctx.save();
    ctx.translate(0, drop);
    const gear = num(st.gearPos);
    text(ctx, "GEAR", 330, 300, 13, COL.w);
    for (const [gx, gy] of [[300, 330], [350, 352], [400, 330]]) {
      if (gear < 0.01) {
        text(ctx, "UP", gx + 18, gy, 14, COL.w);
        continue;
      }
      const down = gear > 0.99;
      box(ctx, gx, gy - 11, 40, 22, down ? "#000" : COL.a);
      frameRect(ctx, gx, gy - 11, 40, 22, down ? COL.g : COL.w, 2);
      if (down) text(ctx, "DN", gx + 20, gy, 14, COL.g);
    }
    const f = clamp(num(st.flapPos), 0, 1);
    text(ctx, "FLAPS", 440, 380, 12, COL.w);
    frameRect(ctx, 432, 392, 16, 80, COL.w, 2);
    box(ctx, 434, 394, 12, 76 * f, COL.w);
    text(ctx, st.flapName && st.flapName !== "0" ? String(st.flapName) : "UP", 420, 430, 15, COL.g, "right");
    text(ctx, "TOTAL FUEL", 100, 420, 13, COL.w);
    text(ctx, (num(st.fuelKg) / 1000).toFixed(1), 100, 442, 20, COL.w);
    text(ctx, "KGS X 1000", 100, 462, 11, COL.c);
    ctx.restore();
    text(ctx, "TAT " + Math.round(num(st.ambientT, 15)) + "c", 12, 10, 13, COL.c, "left");
  };

  // ---------------------------------------------------------------- system display
  function autoPage(st) {
    const s = st || {};
    const engs = engList(s);
    if (s.onGround) {
      if (num(s.iasKt) > 70 || engs.some((e) => e && e.state === "starting")) return "ENG";
      return "DOOR";
    }
    const agl = num(s.aglFt, 9999);
    if (num(s.gearPos) > 0.5 || (agl < 16000 && num(s.vsFpm) < -500)) return "WHEEL";
    if (agl > 1500) return "CRUISE";
    return "ENG";
  }

  const BOEING_PAGES = { ENG: "ENG", HYD: "HYD", ELEC: "ELEC", FUEL: "FUEL", DOOR: "DOOR", WHEEL: "GEAR", BLEED: "AIR" };
  /** The page a layout actually draws for a requested page name. */
  function pageFor(page, airbus) {
    const p = String(page || "");
    if (airbus) return p;
    return hasOwn(BOEING_PAGES, p) ? BOEING_PAGES[p] : "ENG";
  }

  /** The system display; `clock` (ms since the epoch) feeds the footer's UTC time. */
  function SD() {
    this.clock = () => Date.now();
  }
  SD.prototype.autoPage = autoPage;

  SD.prototype.render = function (canvas, rec, fam, sys, page) {
    const ctx = setup(canvas);
    const r = rec || {};
    const st = r.st || {};
    const L = layoutOf(fam);
    const p = pageFor(page || autoPage(st), L.airbus);
    const parts = sysParts(sys);
    const k = { ctx, st, L, sw: parts.sw, out: parts.out, engs: engList(st) };
    const title = (t) => {
      if (L.airbus) {
        text(ctx, t, 12, 16, 18, COL.w, "left");
        line(ctx, 12, 28, 12 + 11.2 * t.length, 28, COL.w, 2);
      } else text(ctx, t, 240, 16, 18, COL.w);
    };
    k.title = title;
    const fn = SD_PAGES[p === "BLEED" || p === "AIR" ? "BLEED" : p === "WHEEL" || p === "GEAR" ? "WHEEL" : p];
    if (fn && (p !== "CRUISE" || L.airbus)) fn(k);
    else {
      title(p);
      const memo = (parts.out.memo || []).filter(Boolean);
      memo.slice(0, 10).forEach((it, i) => text(ctx, String(it.t), 20, 60 + 24 * i, 14, COL.g, "left"));
    }
    if (L.airbus) statusFooter(ctx, st, this.clock ? this.clock() : Date.now());
  };

  function sdBox(ctx, x, y, w, h, label, on) {
    const c = on ? COL.g : COL.a;
    frameRect(ctx, x, y, w, h, c, 2);
    text(ctx, label, x + w / 2, y + h / 2, 13, c);
  }
  const sdValue = (ctx, v, x, y, c) => text(ctx, String(v), x, y, 16, c || COL.g);
  const sdUnit = (ctx, u, x, y) => text(ctx, u, x, y, 12, COL.c);
  const at = (arr, i) => (Array.isArray(arr) ? arr[i] : undefined);

  const SD_PAGES = {
    ENG(k) {
      const { ctx, L, engs, st } = k;
      k.title(L.airbus ? "ENGINE" : "SECONDARY ENGINE");
      const used = num(st.fuelUsed) / Math.max(1, engs.length || 2);
      const rows = [
        ["F.USED", "KG", (e) => Math.round((e && fin(e.fuelUsed) ? e.fuelUsed : used) / 10) * 10],
        ["OIL", "PSI", (e) => Math.round(num(e && e.oilPressure))],
        ["OIL T", "°C", (e) => Math.round(num(e && e.oilTemp))],
        ["VIB N1", "", (e) => num(e && e.vibration).toFixed(1)],
        ["VIB N2", "", (e) => (num(e && e.vibration) * 0.8).toFixed(1)],
      ];
      rows.forEach(([label, unit, fmt], i) => {
        const y = 70 + 56 * i;
        text(ctx, label, 240, y, 15, COL.w);
        if (unit) sdUnit(ctx, unit, 240, y + 18);
        [120, 360].forEach((x, j) => {
          if (engs[j]) sdValue(ctx, fmt(engs[j]), x, y + 6);
        });
      });
      text(ctx, "ENG", 240, 360, 14, COL.w);
      [120, 360].forEach((x, j) => {
        if (engs[j] && engs[j].state === "starting") text(ctx, "START", x, 360, 14, COL.g);
      });
    },
    BLEED(k) {
      const { ctx, L, sw, out, engs } = k;
      k.title(L.airbus ? "BLEED" : "AIR");
      [120, 360].forEach((x, i) => {
        const on = !!at(sw.engBleed, i) && num(engs[i] && engs[i].n2) > 55;
        line(ctx, x, 340, x, 200, on ? COL.g : COL.a, 3);
        text(ctx, String(i + 1), x, 360, 18, COL.w);
        sdBox(ctx, x - 22, 280, 44, 30, on ? "|" : "—", on);
        text(ctx, "HP", x + 34, 310, 12, COL.w);
        const pack = !!at(out.packs, i);
        sdBox(ctx, x - 30, 120, 60, 40, "PACK " + (i + 1), pack);
        line(ctx, x, 200, x, 160, pack ? COL.g : COL.a, 3);
        sdValue(ctx, at(out.duct, i) ? "42" : "0", i ? 320 : 160, 250);
      });
      line(ctx, 120, 220, 360, 220, out.xOpen ? COL.g : "#555", 3);
      sdBox(ctx, 222, 206, 36, 28, "X", !!out.xOpen);
      text(ctx, "APU", 240, 300, 14, COL.w);
      line(ctx, 240, 234, 240, 290, out.apuBleed ? COL.g : "#555", 3);
      box(ctx, 226, 243, 28, 14, "#000"); // the unit stands on the APU duct
      sdUnit(ctx, "PSI", 240, 250);
    },
    HYD(k) {
      const { ctx, L, sw, out } = k;
      k.title("HYD");
      const names = L.airbus ? ["GREEN", "BLUE", "YELLOW"] : ["L", "C", "R"];
      const pumps = L.airbus ? ["ENG 1", "ELEC", "ENG 2"] : ["PUMP", "PUMP", "PUMP"];
      [90, 240, 390].forEach((x, i) => {
        const on = !!at(out.hyd, i);
        const c = on ? COL.g : COL.a;
        text(ctx, names[i], x, 60, 17, on ? COL.w : COL.a);
        sdValue(ctx, on ? "3000" : "0", x, 86, c);
        line(ctx, x, 100, x, 300, c, 3);
        sdBox(ctx, x - 26, 210, 52, 34, pumps[i], on);
        frameRect(ctx, x - 16, 320, 32, 90, COL.w, 2);
        box(ctx, x - 14, 340, 28, 68, c);
      });
      if (L.airbus) {
        line(ctx, 90, 160, 390, 160, sw.ptu ? COL.g : "#555", 2);
        text(ctx, "PTU", 240, 148, 14, sw.ptu ? COL.g : COL.w);
      }
    },
    ELEC(k) {
      const { ctx, sw, out } = k;
      k.title("ELEC");
      sdBox(ctx, 30, 60, 90, 44, "BAT 1", !!sw.bat1);
      sdBox(ctx, 360, 60, 90, 44, "BAT 2", !!sw.bat2);
      sdValue(ctx, sw.bat1 ? "28 V" : "0 V", 75, 116);
      sdValue(ctx, sw.bat2 ? "28 V" : "0 V", 405, 116);
      sdBox(ctx, 170, 66, 140, 32, "DC BAT", !!out.dc);
      sdBox(ctx, 30, 160, 120, 32, "DC 1", !!out.dc);
      sdBox(ctx, 330, 160, 120, 32, "DC 2", !!out.dc);
      sdBox(ctx, 30, 240, 120, 32, "AC 1", !!out.ac);
      sdBox(ctx, 330, 240, 120, 32, "AC 2", !!out.ac);
      [30, 330].forEach((x, i) => {
        const on = !!at(out.gen, i);
        frameRect(ctx, x, 320, 120, 90, on ? COL.w : COL.a, 2);
        text(ctx, "GEN " + (i + 1), x + 60, 336, 15, on ? COL.w : COL.a);
        sdValue(ctx, on ? "115 V" : "0 V", x + 60, 362, on ? COL.g : COL.a);
        if (on) sdValue(ctx, "400 HZ", x + 60, 388);
      });
      frameRect(ctx, 190, 330, 100, 70, out.apuGen ? COL.w : "#777", 2);
      text(ctx, "APU GEN", 240, 346, 14, out.apuGen ? COL.w : "#777");
      if (out.apuGen) sdValue(ctx, "115 V", 240, 372);
      text(ctx, "EXT PWR", 240, 424, 14, out.ext ? COL.g : COL.w);
    },
    FUEL(k) {
      const { ctx, st, sw } = k;
      k.title("FUEL");
      const fob = Math.max(0, num(st.fuelKg));
      const cap = num(st.fuelCapacity) > 0 ? st.fuelCapacity : fob || 1;
      const wing = Math.min(fob / 2, (cap * 0.38) / 2);
      const centre = Math.max(0, fob - 2 * wing);
      poly(ctx, [[20, 230], [200, 210], [280, 210], [460, 230], [460, 300], [280, 290], [200, 290], [20, 300]], COL.w, false, 2);
      line(ctx, 200, 210, 200, 290, COL.w, 2);
      line(ctx, 280, 210, 280, 290, COL.w, 2);
      sdValue(ctx, Math.round(wing / 10) * 10, 110, 262);
      sdValue(ctx, Math.round(centre / 10) * 10, 240, 254);
      sdValue(ctx, Math.round(wing / 10) * 10, 370, 262);
      [80, 130, 220, 260, 350, 400].forEach((x, i) => {
        const on = !!at(sw.pumps, i);
        sdBox(ctx, x - 14, 170, 28, 28, on ? "|" : "—", on);
        line(ctx, x, 170, x, 130, on ? COL.g : "#555", 2);
      });
      line(ctx, 80, 130, 400, 130, COL.g, 2);
      text(ctx, "1", 80, 100, 18, COL.w);
      text(ctx, "2", 400, 100, 18, COL.w);
      text(ctx, "F.USED", 240, 70, 14, COL.w);
      sdValue(ctx, Math.round(num(st.fuelUsed)), 240, 90);
      text(ctx, "FOB", 240, 340, 15, COL.w);
      sdValue(ctx, Math.round(fob) + " KG", 240, 362);
    },
    DOOR(k) {
      const { ctx, L } = k;
      k.title(L.airbus ? "DOOR/OXY" : "DOORS");
      poly(ctx, [[240, 50], [276, 110], [276, 400], [240, 440], [204, 400], [204, 110]], COL.w, false, 2);
      for (const y of [120, 180, 330, 380]) {
        box(ctx, 200, y - 10, 10, 20, COL.g);
        box(ctx, 270, y - 10, 10, 20, COL.g);
      }
      if (L.airbus) {
        text(ctx, "OXY", 400, 70, 15, COL.w);
        sdValue(ctx, "1850", 400, 92);
        sdUnit(ctx, "PSI", 440, 92);
      }
    },
    WHEEL(k) {
      const { ctx, L, st } = k;
      k.title(L.airbus ? "WHEEL" : "GEAR");
      const gear = num(st.gearPos);
      const c = gear > 0.99 ? COL.g : gear < 0.01 ? COL.w : COL.r;
      if (gear >= 0.01) {
        for (const [x, y] of [[240, 110], [110, 250], [370, 250]]) {
          poly(ctx, [[x - 30, y - 20], [x - 4, y - 20], [x - 4, y + 10]], c, true);
          poly(ctx, [[x + 30, y - 20], [x + 4, y - 20], [x + 4, y + 10]], c, true);
        }
      }
      const bt = Array.isArray(st.brakeTemp) ? st.brakeTemp : [];
      [70, 150, 330, 410].forEach((x, i) => {
        const t = num(bt[i]);
        text(ctx, String(i + 1), x, 312, 14, COL.w);
        sdValue(ctx, Math.round(t / 5) * 5, x, 336, t > 300 ? COL.a : COL.g);
      });
      sdUnit(ctx, "°C", 240, 336);
      text(ctx, "REL", 240, 300, 13, COL.w);
      if (st.parkingBrake) text(ctx, "PARK BRK", 240, 400, 15, COL.g);
      text(ctx, "AUTO BRK", 240, 430, 13, COL.w);
      const ab = st.autoBrake ? String(st.autoBrake) : "OFF";
      text(ctx, ab, 240, 452, 16, ab !== "OFF" ? COL.g : COL.w);
    },
    CRUISE(k) {
      const { ctx, st, engs } = k;
      k.title("CRUISE");
      text(ctx, "ENG", 60, 52, 16, COL.g);
      text(ctx, "F.USED", 240, 80, 15, COL.w);
      sdUnit(ctx, "KG", 240, 98);
      text(ctx, "OIL", 240, 130, 15, COL.w);
      sdUnit(ctx, "PSI", 240, 148);
      text(ctx, "VIB", 240, 180, 15, COL.w);
      [130, 350].forEach((x, i) => {
        const e = engs[i];
        if (!e) return;
        sdValue(ctx, Math.round(num(st.fuelUsed) / 2 / 10) * 10, x, 86);
        sdValue(ctx, Math.round(num(e.oilPressure)), x, 136);
        sdValue(ctx, num(e.vibration).toFixed(1), x, 186);
      });
      line(ctx, 20, 220, 460, 220, COL.w, 1);
      text(ctx, "AIR", 60, 244, 16, COL.g);
      text(ctx, "LDG ELEV AUTO", 260, 244, 14, COL.w);
      sdValue(ctx, "500", 420, 244);
      const alt = num(st.altFt);
      const cab = Math.round((Math.min(alt, 39000) * 0.2) / 50) * 50;
      text(ctx, "CAB ALT", 240, 300, 15, COL.w);
      sdValue(ctx, cab, 360, 300);
      sdUnit(ctx, "FT", 420, 300);
      text(ctx, "ΔP", 240, 336, 15, COL.w);
      sdValue(ctx, (Math.max(0, alt - cab) / 4800).toFixed(1), 360, 336);
      sdUnit(ctx, "PSI", 420, 336);
      text(ctx, "CKPT 22  FWD 22  AFT 23", 240, 384, 14, COL.g);
      sdUnit(ctx, "°C", 430, 384);
    },
  };

  const signed = (v) => (v >= 0 ? "+" : "") + v;
  function statusFooter(ctx, st, now) {
    box(ctx, 0, 452, 480, 28, "#000");
    line(ctx, 0, 452, 480, 452, COL.w, 1.5);
    const tat = Math.round(num(st.ambientT, 15));
    text(ctx, "TAT", 8, 466, 12, COL.w, "left");
    text(ctx, signed(tat), 64, 466, 14, COL.g, "right");
    sdUnit(ctx, "°C", 78, 466);
    text(ctx, "SAT", 100, 466, 12, COL.w, "left");
    text(ctx, signed(tat - 2), 156, 466, 14, COL.g, "right");
    const d = new Date(now === undefined ? Date.now() : now);
    text(ctx, pad(d.getUTCHours(), 2) + "H" + pad(d.getUTCMinutes(), 2), 240, 466, 15, COL.g);
    const gl = num(st.gLoad, 1);
    text(ctx, "G LOAD " + gl.toFixed(1), 320, 466, 11, Math.abs(gl - 1) > 0.4 ? COL.a : COL.g);
    text(ctx, "GW", 400, 466, 12, COL.w);
    text(ctx, String(Math.round(num(st.gw) / 100) * 100), 474, 466, 14, COL.g, "right");
  }

  // ---------------------------------------------------------------- failure overlay
  /** Design-square mapping of each display: the PFD's own frame set-up, the ND's map frame. */
  function overlayMapping(kind, W, H) {
    if (kind === "nd") {
      const s = W / 480;
      const dh = H / s;
      let oy = 0;
      if (dh > 1.08 * 480) {
        const R = Math.min(240 - 12, (dh - 186) / 2);
        oy = 78 + Math.max(R, (dh - 186) / 2) - 240;
      }
      return { s, ox: 0, oy };
    }
    const g = frameGeometry(W, H);
    return { s: g.s, ox: g.ox, oy: g.oy };
  }

  // The snapshot has no count of aligning units, only the time left.
  const aligning = (out) => (out.irAligning === undefined ? num(out.irAlignLeft) > 0 : out.irAligning > 0);

  function blackOut(canvas) {
    const ctx = canvas.getContext("2d");
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.fillStyle = "#000";
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    return ctx;
  }
  function flag(ctx, map, str, x, y, size, colour) {
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.font = "bold " + Math.round(size * map.s * 10) / 10 + "px " + FONT;
    ctx.fillStyle = colour || FLAG;
    ctx.textAlign = "center";
    ctx.textBaseline = "middle";
    ctx.fillText(str, (x + map.ox) * map.s, (y + map.oy) * map.s);
  }

  /**
   * Draws the power and failure overlay over freshly drawn displays. `pfdLayout` is the PFD
   * renderer's own placement of its last draw ({ s, ox, oy, hy0 }), so the boxes and flags land
   * on what it drew on any canvas shape. Returns what it did per display.
   */
  function applyFailureOverlay(canvases, so, pfdLayout) {
    const out = so || {};
    const dp = out.disp || {};
    const done = {};
    const c = canvases || {};
    if (c.pfd) {
      const map = pfdLayout || Object.assign(overlayMapping("pfd", c.pfd.width, c.pfd.height), { hy0: 372 });
      const hy = map.hy0 - 372; // the heading area follows the heading strip
      if (dp.pfd === false) {
        blackOut(c.pfd);
        done.pfd = "off";
      } else if (out.adr === false) {
        const ctx = blackOut(c.pfd);
        flag(ctx, map, "SPD", 60, 200, 26);
        flag(ctx, map, "ATT", 238, 206, 34);
        flag(ctx, map, "ALT", 420, 200, 26);
        flag(ctx, map, "HDG", 238, 420 + hy, 26);
        done.pfd = "adr";
      } else if (out.irAtt === false) {
        const ctx = c.pfd.getContext("2d");
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.fillStyle = "#000";
        ctx.fillRect((126 + map.ox) * map.s, (60 + map.oy) * map.s, 224 * map.s, 292 * map.s);
        // From the heading readout above the strip (Boeing) to below it, so no stale heading shows.
        ctx.fillRect((126 + map.ox) * map.s, (336 + hy + map.oy) * map.s, 224 * map.s, 134 * map.s);
        flag(ctx, map, "ATT", 238, 190, 34);
        flag(ctx, map, "HDG", 238, 420 + hy, 24);
        if (aligning(out)) {
          flag(ctx, map, "ALIGN " + Math.ceil(num(out.irAlignLeft)) + "s", 238, 240, Math.round(17 * map.s) / map.s, ALIGN_GREEN);
        }
        done.pfd = "att";
      }
    }
    if (c.nd) {
      const map = overlayMapping("nd", c.nd.width, c.nd.height);
      if (dp.nd === false) {
        blackOut(c.nd);
        done.nd = "off";
      } else if (out.irNav === false) {
        const ctx = blackOut(c.nd);
        flag(ctx, map, out.irAtt === false ? "HDG" : "MAP NOT AVAIL", 240, 230, 26);
        if (aligning(out)) {
          flag(ctx, map, "IR ALIGN " + Math.ceil(num(out.irAlignLeft)) + "s", 240, 280, Math.round(18 * map.s) / map.s, ALIGN_GREEN);
        }
        done.nd = "nav";
      }
    }
    if (c.upper && dp.upper === false) {
      blackOut(c.upper);
      done.upper = "off";
    }
    if (c.lower && dp.lower === false) {
      blackOut(c.lower);
      done.lower = "off";
    }
    return done;
  }

  // ---------------------------------------------------------------- display set
  /**
   * The flight deck's display set: which renderer draws which canvas and when. canvases:
   * { pfd, nd, upper, lower, standby } (any may be missing); options: sim (for the pilots'
   * settings), typeKey, onUpload(name) (a canvas was redrawn and its texture wants uploading),
   * now() (milliseconds, for the draw time).
   */
  function DisplaySet(canvases, options) {
    const o = options || {};
    this.canvases = canvases || {};
    this.sim = o.sim || null;
    this.typeKey = o.typeKey || null;
    this.onUpload = typeof o.onUpload === "function" ? o.onUpload : null;
    this.now = typeof o.now === "function" ? o.now : () => (root.performance ? root.performance.now() : Date.now());
    this.timer = 0;
    this.draws = 0;
    this.dark = false;
    this.warned = false;
    this.lsOn = true;
    this.sdPage = null;
    this.systems = null;
    this.stats = { displayFrames: 0, lastRenderMs: 0, errors: 0 };
    this.pfdSettings = null;
    this.nd = null;
    this.pfd = null;
    this.up = null;
    this.sd = null;
  }

  DisplaySet.prototype._upload = function (name) {
    if (this.onUpload) this.onUpload(name);
  };

  DisplaySet.prototype._fillDark = function () {
    for (const name of ["pfd", "nd", "upper", "lower", "standby"]) {
      const c = this.canvases[name];
      if (!c) continue;
      const ctx = c.getContext("2d");
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.globalAlpha = 1;
      ctx.fillStyle = DARK;
      ctx.fillRect(0, 0, c.width, c.height);
      this._upload(name);
    }
  };

  /** Per frame: dark state from the state's power, then a redraw every 1/18 s. */
  DisplaySet.prototype.update = function (dt, st, rec) {
    const dark = !!st && st.electricalPower === false;
    if (dark !== this.dark) {
      this.dark = dark;
      if (dark) this._fillDark();
    }
    this.timer += num(dt);
    if (this.timer < REFRESH_S || !rec) return false;
    // Keep the remainder, so the rate is 18 a second at any frame rate; a stall owes no catch-up.
    this.timer = (this.timer - REFRESH_S) % REFRESH_S;
    return this.draw(rec);
  };

  DisplaySet.prototype._guard = function (fn) {
    try {
      fn();
      return true;
    } catch (e) {
      this.stats.errors++;
      if (!this.warned) {
        this.warned = true;
        if (FS.Log) FS.Log.warn("3D 驾驶舱仪表渲染错误: " + (e && e.message ? e.message : String(e)));
      }
      return false;
    }
  };

  DisplaySet.prototype._init = function () {
    const c = this.canvases;
    const D = FS.Displays;
    if (D && c.pfd && !this.pfdSettings) this.pfdSettings = new D.PFD(c.pfd, { side: "L" });
    if (D && c.nd && !this.nd) {
      this.nd = new D.ND(c.nd, {});
      this.nd.W = c.nd.width;
      this.nd.H = c.nd.height;
      this.nd.S = c.nd.width / 480;
    }
    if (!this.pfd) this.pfd = new PFD();
    if (!this.up) this.up = new UP();
    if (!this.sd) this.sd = new SD();
  };

  DisplaySet.prototype._copySettings = function (stTypeKey) {
    const sim = this.sim || {};
    const from = sim.pfdL;
    const ps = this.pfdSettings || {};
    if (from) {
      ps.baroStd = from.baroStd;
      ps.baroSetting = from.baroSetting;
      for (const k of ["baroInHg", "minsFt", "minsRadio", "fpvOn", "mtrs"]) if (k in from) ps[k] = from[k];
    }
    const ndFrom = sim.ndL;
    const nd = this.nd;
    if (ndFrom && nd) {
      nd.mode = ndFrom.mode;
      if (ndFrom.rangeNm !== nd.rangeNm && typeof nd.setRange === "function") nd.setRange(ndFrom.rangeNm);
      for (const k of ["terrainOn", "weatherOn", "trafficOn", "showArpt", "showVor", "showWpt", "showFix"]) nd[k] = ndFrom[k];
    }
    for (const k of ["baroStd", "baroSetting", "baroInHg", "minsFt", "minsRadio", "fpvOn", "mtrs"]) {
      if (k in ps) this.pfd[k] = ps[k];
    }
    this.pfd.typeKey = this.typeKey || stTypeKey || null;
  };

  /** One refresh of every display; each renderer is guarded on its own and the overlay always runs. */
  DisplaySet.prototype.draw = function (rec) {
    if (this.dark || !rec) return false;
    const t0 = this.now();
    const c = this.canvases;
    const st = rec.st || {};
    this._init();
    this._guard(() => this._copySettings(st.typeKey));
    const fam = family(this.typeKey || st.typeKey);
    // The systems object, or else the state's systems snapshot, which carries the same outputs.
    const sys = this.systems || st.sys || null;
    const pfdRec = !this.lsOn && rec.ils ? Object.assign({}, rec, { ils: null }) : rec;
    if (c.pfd) this._guard(() => this.pfd.render(c.pfd, pfdRec, fam));
    if (c.nd && this.nd) {
      this._guard(() => {
        this.nd.family = fam;
        this.nd.render(rec);
      });
    }
    if (c.upper) this._guard(() => this.up.render(c.upper, rec, fam, sys));
    if (c.lower) this._guard(() => this.sd.render(c.lower, rec, fam, sys, this.sdPage));
    if (c.standby && this.draws % 3 === 0) {
      const ps = this.pfdSettings || {};
      this._guard(() => standby(c.standby, st, fam, rec, ps.baroStd !== false, num(ps.baroSetting, 1013)));
      this._upload("standby");
    }
    this.draws++;
    const so = sys ? sys.out || sys : null;
    if (so && so.disp) this._guard(() => applyFailureOverlay(c, so, this.pfd.layout || null));
    for (const name of ["pfd", "nd", "upper", "lower"]) if (c[name]) this._upload(name);
    this.stats.displayFrames++;
    this.stats.lastRenderMs = this.now() - t0;
    return true;
  };

  FS.DU = {
    family,
    layoutOf,
    COL,
    FONT,
    FONT_FILE,
    AB_TAPE,
    SEP,
    DARK,
    REFRESH_S,
    PFD,
    UP,
    SD,
    standby,
    autoPage,
    pageFor,
    frameGeometry,
    setup,
    altReadout,
    radioAltText,
    vsOffset,
    machText,
    dialAngle,
    slatFlapState,
    airbusLeftList,
    statusFooter,
    overlayMapping,
    applyFailureOverlay,
    DisplaySet,
  };

  FS.DU.fontReady = loadFont();
  FS.DU.loadFont = loadFont;
  if (FS.Log) FS.Log.info("du.js 已加载 — 显示单元框架/PFD/备用仪表/发动机与系统页");
})(typeof window !== "undefined" ? window : globalThis);
