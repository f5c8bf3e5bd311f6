/* mcdu.js — the multipurpose control and display unit of the 3D flight deck (FS.MCDU): a 512 × 572 face with
   its 13-line screen, scratchpad and keys; the INIT, PERF, F-PLN, RAD NAV, PROG, FUEL PRED and MENU pages;
   typed entries checked against each field's format. */
(function (root) {
  "use strict";
  const FS = (root.FS = root.FS || {});
  const hasOwn = FS.Utils.hasOwn;
  const W = 512;
  const H = 572;
  const COL = { w: "#f2f2f2", c: "#3fd7ff", g: "#3dff6a", a: "#ffb000", m: "#ff5cff" };
  const MAX_SP = 22;

  function keyLayout() {
    const keys = [];
    for (let i = 0; i < 6; i++) {
      keys.push({ id: "L" + (i + 1), x: 8, y: 48 + 36 * i, w: 40, h: 22, lsk: true });
      keys.push({ id: "R" + (i + 1), x: 464, y: 48 + 36 * i, w: 40, h: 22, lsk: true });
    }
    ["DIR", "PROG", "PERF", "INIT", "DATA"].forEach((id, c) => keys.push({ id, x: 22 + 79 * c, y: 282, w: 72, h: 28, page: true }));
    ["F-PLN", "RAD NAV", "FUEL PRED", "SEC F-PLN", "ATC COMM", "MCDU MENU"].forEach((id, c) => keys.push({ id, x: 22 + 79 * c, y: 316, w: 72, h: 28, page: true }));
    ["1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "0", "+/-"].forEach((id, k) =>
      keys.push({ id, x: 26 + 52 * (k % 3), y: 360 + 40 * Math.floor(k / 3), w: 46, h: 34 })
    );
    // Six full rows of five letters; the seventh row (CLR alone) is moved up beside the numeric
    // keys' last row so the key sits wholly on the face.
    const alpha = "ABCDEFGHIJKLMNOPQRSTUVWXYZ".split("").concat(["-", "SP", "/", "OVFY"]);
    alpha.forEach((id, k) => keys.push({ id, x: 196 + 60 * (k % 5), y: 352 + 36 * Math.floor(k / 5), w: 54, h: 31 }));
    keys.push({ id: "CLR", x: 26, y: 522, w: 150, h: 34 });
    return keys;
  }

  // Field of each line-select key per page: data key and accepted text.
  const FIELDS = {
    INIT: { L1: ["coRte", /^[A-Z0-9]{1,10}$/], L3: ["flt", /^[A-Z0-9]{1,8}$/], L5: ["ci", /^\d{1,3}$/], L6: ["crz", /^(FL)?\d{2,3}$/] },
    PERF: { L1: ["v1", /^\d{3}$/], L2: ["vr", /^\d{3}$/], L3: ["v2", /^\d{3}$/], R3: ["ths", /^(\d\/(UP|DN)?\d\.\d|\d)$/], R4: ["flx", /^-?\d{1,2}$/] },
    "RAD NAV": {
      L1: ["vor1", /^\d{3}\.\d{1,2}$/], R1: ["vor2", /^\d{3}\.\d{1,2}$/], L3: ["ils", /^(108|109|110|111)\.\d{1,2}$/],
      L4: ["ilsCrs", /^\d{1,3}$/], L5: ["adf1", /^\d{3,4}(\.\d)?$/], R5: ["adf2", /^\d{3,4}(\.\d)?$/],
    },
    // ZFW and block fuel in tonnes: 1 to 3 digits (a widebody's 237.7 t), optionally one decimal.
    "FUEL PRED": { R1: ["zfw", /^\d{1,3}(\.\d)?$/], R2: ["block", /^\d{1,3}(\.\d)?$/] },
  };

  function initialData() {
    return {
      coRte: "", flt: "VLT0301", ci: "30", crz: "FL350", crzT: "-54°", tropo: "36090", v1: "", vr: "", v2: "",
      flx: "45", ths: "", ils: "", ilsCrs: "", vor1: "", vor2: "", adf1: "", adf2: "", zfw: "", block: "",
    };
  }

  function MCDU(sim, boeing) {
    this.sim = sim || null;
    this.boeing = !!boeing;
    this.page = "INIT";
    this.sp = "";
    this.clr = false; // the CLR marker: a flag, never text in the scratchpad
    this.msg = "";
    this.d = initialData();
    this.keys = keyLayout();
  }

  const P = MCDU.prototype;

  P.press = function (id) {
    const key = String(id);
    this.msg = "";
    if (key === "CLR") {
      if (this.clr) this.clr = false; // CLR twice: the marker goes and nothing is stored
      else if (this.sp.length) this.sp = this.sp.slice(0, -1);
      else this.clr = true;
      return;
    }
    const lsk = /^[LR][1-6]$/.test(key);
    if (!lsk) this.clr = false;
    if (key === "SP") return this._type(" ");
    if (key === "+/-") {
      this.sp = this.sp.startsWith("-") ? this.sp.slice(1) : ("-" + this.sp).slice(0, MAX_SP);
      return;
    }
    if (key === "OVFY") return this._type("Δ");
    if (key.length === 1) return this._type(key);
    if (lsk) return this._lineKey(key);
    if (this.keys.some((k) => k.page && k.id === key)) this.page = key;
  };

  P._type = function (ch) {
    if (this.sp.length < MAX_SP) this.sp += ch;
  };

  P._lineKey = function (key) {
    if (this.page === "MCDU MENU" && key === "L1") {
      this.clr = false;
      this.page = "INIT";
      return;
    }
    const page = hasOwn(FIELDS, this.page) ? FIELDS[this.page] : null;
    const field = page && hasOwn(page, key) ? page[key] : null;
    if (!field) return;
    const [name, re] = field;
    if (this.clr) {
      this.d[name] = "";
      this.clr = false;
      this.sp = "";
      return;
    }
    const text = this.sp.trim();
    if (!text) return;
    if (!re.test(text)) {
      this.msg = "FORMAT ERROR";
      return;
    }
    let value = text;
    if (name === "crz" && !value.startsWith("FL")) value = "FL" + value;
    if (name === "vor1" || name === "vor2") {
      const f = Number(value);
      if (f < 108 || f > 117.95) {
        this.msg = "FORMAT ERROR";
        return;
      }
    }
    if (name === "adf1" || name === "adf2") {
      const f = Number(value);
      if (f < 190 || f > 1799) {
        this.msg = "FORMAT ERROR";
        return;
      }
    }
    this.d[name] = value;
    this.sp = "";
  };

  /** The scratchpad line as shown. */
  P.scratch = function () {
    return this.msg || (this.clr ? "CLR" : this.sp);
  };

  P._live = function () {
    const sim = this.sim || {};
    const info = sim.flightInfo || {};
    const fm = sim.fm || {};
    const db = FS.AIRCRAFT_DB;
    const ac = info.type && db && hasOwn(db, info.type) ? db[info.type] : null;
    const v2b = ac && ac.perf && Number.isFinite(ac.perf.v2Base) ? ac.perf.v2Base : null;
    const deck = this.deck || sim.cockpit3d || null;
    const vhf = deck && deck.radios && deck.radios.VHF1 ? deck.radios.VHF1.act : null;
    return {
      dep: info.dep || "----", arr: info.arr || null, rwy: info.rwy || "--",
      v2Base: v2b, v2BaseOr: v2b == null ? 140 : v2b,
      fuelKg: Number.isFinite(fm.fuelKg) ? fm.fuelKg : null, lat: Number.isFinite(fm.lat) ? fm.lat : null, lon: Number.isFinite(fm.lon) ? fm.lon : null,
      gw: Number.isFinite(fm.gw) ? fm.gw : Number.isFinite(fm.mass) ? fm.mass : null, vhf,
    };
  };

  function latText(lat) {
    if (lat == null) return "----";
    const a = Math.abs(lat);
    const deg = Math.floor(a);
    return String(deg).padStart(2, "0") + "°" + ((a - deg) * 60).toFixed(1) + (lat >= 0 ? "N" : "S");
  }
  function lonText(lon) {
    if (lon == null) return "-----";
    const a = Math.abs(lon);
    const deg = Math.floor(a);
    return String(deg).padStart(3, "0") + "°" + ((a - deg) * 60).toFixed(1) + (lon >= 0 ? "E" : "W");
  }
  const tonnes = (kg) => (kg == null ? "--.-" : (kg / 1000).toFixed(1));

  /** Signature of everything the picture shows. */
  P.sig = function () {
    const v = this._live();
    const parts = [this.page, this.sp, this.clr ? 1 : 0, this.msg, JSON.stringify(this.d), v.dep];
    if (this.page === "INIT" || this.page === "FUEL PRED") {
      parts.push(v.fuelKg == null ? "" : Math.round(v.fuelKg / 50), v.lat == null ? "" : Math.round(v.lat * 1000), v.lon == null ? "" : Math.round(v.lon * 1000));
    }
    if (this.page === "RAD NAV") parts.push(v.vhf == null ? "" : Number(v.vhf).toFixed(3));
    return parts.join("|");
  };

  // A page as 13 lines of {l, lc, r, rc, c (centred)}.
  P.lines = function () {
    const v = this._live();
    const d = this.d;
    const L = [];
    for (let i = 0; i < 13; i++) L.push(null);
    const set = (i, l, lc, r, rc, centred) => (L[i] = { l: l || "", lc: lc || COL.w, r: r || "", rc: rc || COL.w, c: !!centred });
    const or = (x, y) => (x ? x : y);
    switch (this.page) {
      case "INIT":
        set(0, "INIT", COL.w, "", "", true);
        set(1, "CO RTE", COL.w, "FROM/TO");
        set(2, or(d.coRte, "□□□□□□□□□□"), d.coRte ? COL.c : COL.a, v.dep + "/" + (v.arr || "----"), COL.c);
        set(3, "ALTN/CO RTE");
        set(4, "----/----------", COL.c);
        set(5, "FLT NBR");
        set(6, d.flt, COL.c);
        set(7, "LAT", COL.w, "LONG");
        set(8, latText(v.lat), COL.c, lonText(v.lon), COL.c);
        set(9, "COST INDEX");
        set(10, d.ci, COL.c);
        set(11, "CRZ FL/TEMP", COL.w, "TROPO");
        set(12, d.crz + "/" + d.crzT, COL.c, d.tropo, COL.c);
        break;
      case "PERF": {
        const vs = (x) => [or(x, "---"), x ? COL.c : COL.a];
        set(0, "TAKE OFF RWY " + v.rwy, COL.g, "", "", true);
        set(1, "V1", COL.w, "FLP RETR");
        set(2, ...vs(d.v1), "F=" + Math.round(v.v2BaseOr + 12), COL.g);
        set(3, "VR", COL.w, "SLT RETR");
        set(4, ...vs(d.vr), "S=" + Math.round(v.v2BaseOr + 50), COL.g);
        set(5, "V2", COL.w, "TO SHIFT");
        set(6, ...vs(d.v2), "FLAPS/THS " + or(d.ths, "[ ]/[   ]") + (!d.v2 && v.v2Base != null ? "  V2≈" + v.v2Base : ""), COL.c);
        set(7, "TRANS ALT", COL.w, "FLEX TO TEMP");
        set(8, "3000", COL.c, d.flx + "°", COL.c);
        set(9, "THR RED/ACC", COL.w, "ENG OUT ACC");
        set(10, "1500/1500", COL.c, "1500", COL.c);
        set(11, "", COL.w, "NEXT");
        set(12, "", COL.w, "PHASE>");
        break;
      }
      case "F-PLN":
        set(0, "FROM " + v.dep, COL.w, "", "", true);
        set(1, "", COL.w, "TIME  SPD/ALT");
        set(2, v.dep + v.rwy, COL.g, "0000  ---/-----", COL.g);
        set(3, "RWY " + v.rwy);
        set(4, "(SPD)", COL.g, "---KT", COL.g);
        set(6, "(DECEL)", COL.g);
        set(8, v.arr || "(NO DEST)", COL.g);
        set(9, "------END OF F-PLN------", COL.w, "", "", true);
        set(11, "DEST", COL.w, "TIME  DIST");
        set(12, v.arr || "", COL.w, "----  ----");
        break;
      case "RAD NAV":
        set(0, "RADIO NAV", COL.w, "", "", true);
        set(1, "VOR1/FREQ", COL.w, "FREQ/VOR2");
        set(2, d.vor1 ? "[ ]/" + d.vor1 : "[ ]/[   . ]", COL.c, d.vor2 ? d.vor2 + "/[ ]" : "[   . ]/[ ]", COL.c);
        set(3, "CRS", COL.w, "VHF1 ACT");
        set(4, "[ ]", COL.c, v.vhf == null ? "---.---" : Number(v.vhf).toFixed(3), COL.g);
        set(5, "LS /FREQ");
        set(6, d.ils || "[  ]/[   . ]", d.ils ? COL.c : COL.m);
        set(7, "CRS");
        set(8, d.ilsCrs || "[ ]", COL.c);
        set(9, "ADF1/FREQ", COL.w, "FREQ/ADF2");
        set(10, d.adf1 ? "[ ]/" + d.adf1 : "[ ]/[   . ]", COL.c, d.adf2 ? d.adf2 + "/[ ]" : "[   . ]/[ ]", COL.c);
        break;
      case "PROG":
        set(0, "CRZ " + d.crz, COL.g, "", "", true);
        set(1, "CRZ", COL.w, "OPT  REC MAX");
        set(2, d.crz, COL.c, "FL350 FL390", COL.g);
        set(4, "<REPORT");
        set(5, "POSITION UPDATE AT");
        set(6, "*[    ]", COL.c);
        set(7, "BRG / DIST", COL.w, "TO");
        set(8, "---° /----.-", COL.g, "[    ]", COL.c);
        set(9, "PREDICTIVE");
        set(10, "<GPS", COL.w, "GPS PRIMARY", COL.g);
        set(11, "REQUIRED", COL.w, "ESTIMATED");
        set(12, "1.00NM", COL.c, "0.05NM", COL.g);
        break;
      case "FUEL PRED":
        set(0, "FUEL PRED", COL.w, "", "", true);
        set(1, "AT", COL.w, "ZFW/ZFWCG");
        set(2, v.arr || "----", COL.g, or(d.zfw, "[  . ]") + "/[  . ]", COL.c);
        set(3, "", COL.w, "BLOCK");
        set(4, "", COL.w, or(d.block, tonnes(v.fuelKg)), COL.c);
        set(9, "FOB");
        set(10, tonnes(v.fuelKg) + " T", COL.g);
        set(11, "GW");
        set(12, tonnes(v.gw) + " T", COL.g);
        break;
      case "MCDU MENU":
        set(0, "MCDU MENU", COL.w, "", "", true);
        set(2, "<FMGC", COL.g);
        set(4, "<ATSU");
        set(6, "<AIDS");
        set(8, "<CFDS");
        break;
      default:
        set(0, this.page, COL.w, "", "", true);
        set(2, "NOT AVAILABLE", COL.a, "", "", true);
        set(4, "(VOLANTIS 简化 FMS)", COL.w, "", "", true);
    }
    return L;
  };

  P.draw = function (canvas) {
    const ctx = canvas && canvas.getContext ? canvas.getContext("2d") : null;
    if (!ctx) return false;
    ctx.setTransform(canvas.width / W, 0, 0, canvas.height / H, 0, 0);
    ctx.fillStyle = "#3b4148";
    ctx.fillRect(0, 0, W, H);
    ctx.fillStyle = "#020403";
    ctx.fillRect(54, 10, 404, 262);
    ctx.textBaseline = "middle";
    const lines = this.lines();
    lines.forEach((ln, i) => {
      if (!ln) return;
      const y = 25 + 18 * i;
      ctx.font = i % 2 === 1 ? "14px monospace" : "bold 17px monospace";
      if (ln.c) {
        ctx.textAlign = "center";
        ctx.fillStyle = ln.lc;
        ctx.fillText(ln.l, 256, y);
      } else if (ln.l) {
        ctx.textAlign = "left";
        ctx.fillStyle = ln.lc;
        ctx.fillText(ln.l, 62, y);
      }
      if (ln.r) {
        ctx.textAlign = "right";
        ctx.fillStyle = ln.rc;
        ctx.fillText(ln.r, 450, y);
      }
    });
    ctx.textAlign = "left";
    ctx.font = "bold 17px monospace";
    ctx.fillStyle = COL.w;
    ctx.fillText(this.scratch(), 62, 259);
    for (const k of this.keys) {
      ctx.fillStyle = k.lsk ? "#9aa0a6" : k.page ? "#c9ccd0" : "#e3e5e7";
      ctx.fillRect(k.x, k.y, k.w, k.h);
      if (k.lsk) {
        ctx.fillStyle = "#1b1d20";
        ctx.fillRect(k.id[0] === "L" ? k.x + k.w - 10 : k.x + 4, k.y + k.h / 2 - 1, 6, 2);
        continue;
      }
      ctx.fillStyle = "#1b1d20";
      ctx.textAlign = "center";
      ctx.font = "bold " + (k.id.length > 5 ? 11 : k.id.length > 2 ? 13 : 17) + "px sans-serif";
      ctx.fillText(k.id, k.x + k.w / 2, k.y + k.h / 2 + 1);
    }
    return true;
  };

  MCDU.W = W;
  MCDU.H = H;
  MCDU.COL = COL;
  MCDU.FIELDS = FIELDS;
  MCDU.keyLayout = keyLayout;
  FS.MCDU = MCDU;
  if (FS.Log && FS.Log.info) FS.Log.info("mcdu.js 已加载 — FS.MCDU (MCDU 页面与按键)");
})(typeof window !== "undefined" ? window : globalThis);
