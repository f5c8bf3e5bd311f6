/* systems.js — overhead-panel logic behind a cold-and-dark start (FS.AircraftSystems): batteries, external
   power, APU, generators and buses; bleed, crossbleed and packs; fuel feed; hydraulics with the power
   transfer; inertial alignment; engine start conditions; display power; memo lines and the next-step guide. */
(function (FS) {
  "use strict";
  const U = FS.Utils;
  const hasOwn = U.hasOwn;

  const APU_START_SEC = 30;
  const IR_ALIGN_SEC = 75;
  const IR_ATT_SEC = 10;
  const APU_SPOOL_DOWN = 12; // % per second
  const EXT_MAX_GS_KT = 2;
  const MEMO_EVERY = 0.25;

  const BLOCK_TEXT = {
    "NO POWER": "无电源 (BAT / EXT PWR / APU GEN)",
    "MODE NOT IGN": "ENG MODE 不在 IGN/START",
    "START SW NOT GRD": "ENG START 不在 GRD",
    "NO BLEED": "无引气 (APU BLEED ON, X BLEED AUTO)",
    "NO FUEL": "燃油泵未接通 / 无交流电",
  };

  const LIST_KEYS = ["ir", "pumps", "engBleed", "engAI", "engStart", "engMaster"];

  function emit(ev, payload) {
    if (FS.Bus && FS.Bus.emit) FS.Bus.emit(ev, payload);
  }

  function isBoeingMaker(ac) {
    const m = ac && ac.manufacturer;
    return m === "Boeing" || m === "Embraer";
  }

  function AircraftSystems(fm) {
    this.fm = fm;
    const ac = (fm && fm.ac) || {};
    this.boeing = isBoeingMaker(ac);
    this.nIr = this.boeing ? 2 : 3;
    this.nEng = fm && fm.engines ? fm.engines.length : 2;
    this.strict = false;
    this.coldDark = false;
    this.alignSec = IR_ALIGN_SEC;
    this.apuStartSec = APU_START_SEC;
    this.sw = {};
    this.apu = { state: "off", n: 0, startReq: false };
    this.ir = [];
    for (let i = 0; i < this.nIr; i++) this.ir.push({ state: "off", t: IR_ALIGN_SEC, aligned: false, attOk: false });
    this.pending = [];
    this.block = [];
    for (let i = 0; i < this.nEng; i++) {
      this.pending.push(false);
      this.block.push("");
    }
    this.out = {};
    this.lights = null;
    this._hints = Object.create(null);
    this._ranOnce = [];
    this._memoT = 0;
    this.setRunning();
  }

  AircraftSystems.APU_START_SEC = APU_START_SEC;
  AircraftSystems.IR_ALIGN_SEC = IR_ALIGN_SEC;
  AircraftSystems.IR_ATT_SEC = IR_ATT_SEC;
  AircraftSystems.BLOCK_TEXT = BLOCK_TEXT;

  const P = AircraftSystems.prototype;

  P._engines = function () {
    return (this.fm && this.fm.engines) || [];
  };

  P._running = function (i) {
    const e = this._engines()[i];
    return !!e && e.state === "running";
  };

  P._resetMemory = function () {
    for (let i = 0; i < this.nEng; i++) {
      this.pending[i] = false;
      this.block[i] = "";
      this._ranOnce[i] = this._running(i);
    }
    this._hints = Object.create(null);
    this._memoT = 0;
  };

  P._baseSwitches = function (running) {
    const b = this.boeing;
    const engs = this._engines();
    const n = this.nEng;
    const fill = (v) => {
      const a = [];
      for (let i = 0; i < n; i++) a.push(typeof v === "function" ? v(i) : v);
      return a;
    };
    const irs = [];
    for (let i = 0; i < this.nIr; i++) irs.push(running ? "NAV" : "OFF");
    return {
      bat1: running,
      bat2: running,
      extPwr: false,
      apuMaster: running && !!(this.fm && this.fm.apuRunning),
      apuBleed: false,
      ir: irs,
      pumps: [running, running, running, running, running, running],
      pack1: true,
      pack2: true,
      engBleed: [true, true],
      xbleed: "AUTO",
      hydEng1: true,
      hydEng2: true,
      hydElec: running ? true : !b,
      ptu: running ? true : !b,
      probeHeat: running ? b : false,
      wingAI: false,
      engAI: [false, false],
      seatBelts: running,
      noSmoking: running ? (b ? "ON" : "AUTO") : "OFF",
      emerExit: running ? "ARM" : "OFF",
      engMode: "NORM",
      engStart: fill("OFF"),
      engMaster: fill((i) => running && !!engs[i] && engs[i].state !== "off"),
      xpdr: running ? "AUTO" : "STBY",
      tcas: running ? "TA/RA" : "STBY",
      dome: "OFF",
    };
  };

  P.setRunning = function () {
    const fm = this.fm;
    this.strict = false;
    this.coldDark = false;
    this.sw = this._baseSwitches(true);
    for (const u of this.ir) {
      u.state = "nav";
      u.t = 0;
      u.aligned = true;
      u.attOk = true;
    }
    const apuOn = !!(fm && fm.apuRunning);
    this.apu.state = apuOn ? "avail" : "off";
    this.apu.n = apuOn ? 100 : 0;
    this.apu.startReq = false;
    this._resetMemory();
    this._compute(0);
    this._buildMemo();
    return this;
  };

  P.setColdDark = function () {
    const fm = this.fm;
    this.strict = true;
    this.coldDark = true;
    this.sw = this._baseSwitches(false);
    for (const u of this.ir) {
      u.state = "off";
      u.t = this.alignSec;
      u.aligned = false;
      u.attOk = false;
    }
    this.apu.state = "off";
    this.apu.n = 0;
    this.apu.startReq = false;
    if (fm) {
      fm.apuRunning = false;
      fm.apuTimer = 0;
      fm.apuAvail = false;
    }
    this._resetMemory();
    this._compute(0);
    this._buildMemo();
    return this;
  };

  // ------------------------------------------------------------------ switches
  P.set = function (key, value) {
    if (!hasOwn(this.sw, key)) return false;
    if (Array.isArray(this.sw[key])) {
      if (!Array.isArray(value) || value.length !== this.sw[key].length) return false;
      this.sw[key] = value.slice();
    } else {
      this.sw[key] = value;
    }
    if (key === "apuMaster" && !value) this.apu.startReq = false;
    this._compute(0);
    return true;
  };

  P.toggle = function (key) {
    if (!hasOwn(this.sw, key)) return false;
    return this.set(key, !this.sw[key]);
  };

  P.setArr = function (key, index, value) {
    if (!hasOwn(this.sw, key) || !Array.isArray(this.sw[key])) return false;
    const list = this.sw[key];
    if (!Number.isInteger(index) || index < 0 || index >= list.length) return false;
    if (key === "ir") return this.setIr(index, value);
    if (key === "engMaster") {
      this.setEngMaster(index, !!value);
      return true;
    }
    list[index] = value;
    this._compute(0);
    return true;
  };

  P.setIr = function (index, mode) {
    if (!Number.isInteger(index) || index < 0 || index >= this.nIr) return false;
    const m = String(mode);
    const prev = this.sw.ir[index];
    const u = this.ir[index];
    if (m === "OFF") {
      u.state = "off";
      u.t = this.alignSec;
      u.aligned = false;
      u.attOk = false;
    } else if (prev === "OFF") {
      u.state = "align";
      u.aligned = false;
      u.attOk = false;
      u.t = m === "ATT" ? IR_ATT_SEC : this.alignSec;
    } else if (!u.aligned) {
      if (m === "ATT") u.t = Math.min(u.t, IR_ATT_SEC);
      else if (prev === "ATT") {
        u.t = this.alignSec;
        u.attOk = false;
      }
    }
    this.sw.ir[index] = m;
    this._compute(0);
    return true;
  };

  P._hint = function (key, text, type) {
    if (this._hints[key] === text) return;
    this._hints[key] = text;
    emit("sys:hint", { key, text, type: type || "info" });
  };

  P.pressApuStart = function () {
    if (!this.sw.apuMaster) {
      this._hint("apu", "APU START 无效: 先按下 APU MASTER SW", "warn");
      return false;
    }
    if (!this.out.dc) {
      this._hint("apu", "APU 无法起动: 无直流电 — 先接通 BAT 1 / BAT 2", "warn");
      return false;
    }
    if (this.apu.state === "off") {
      this.apu.state = "starting";
      this.apu.startReq = true;
      emit("fm:apuStart");
      this._hint("apu", "APU 起动中… 约 " + this.apuStartSec + " 秒后 AVAIL", "info");
    }
    this._compute(0);
    return true;
  };

  P.legacyStartApu = function () {
    this.sw.apuMaster = true;
    this._compute(0);
    return this.pressApuStart();
  };

  P.stopApu = function () {
    this.sw.apuMaster = false;
    this.apu.startReq = false;
    this._compute(0);
  };

  P.setEngMaster = function (index, on) {
    const engs = this._engines();
    const list = [];
    if (index === "all") for (let i = 0; i < this.nEng; i++) list.push(i);
    else {
      const i = typeof index === "number" ? index : typeof index === "string" && /^\d+$/.test(index) ? Number(index) : NaN;
      if (Number.isInteger(i) && i >= 0 && i < this.nEng) list.push(i);
    }
    for (const i of list) {
      const was = !!this.sw.engMaster[i];
      const e = engs[i];
      this.sw.engMaster[i] = !!on;
      if (on) {
        if (!was || (e && e.state === "off")) this.pending[i] = true;
      } else {
        this.pending[i] = false;
        this.block[i] = "";
        if (e) {
          if (e.state === "starting") {
            e.state = "shutting";
            e.fuelOn = false;
            e.starterOn = false;
          } else if (e.state === "running" && typeof e.commandShutdown === "function") e.commandShutdown();
        }
      }
    }
    this._compute(0);
  };

  P.startSelected = function (i) {
    return this.boeing ? this.sw.engStart[i] === "GRD" : this.sw.engMode === "IGN";
  };

  P.startBlockReason = function (i) {
    const o = this.out;
    if (!o.dc) return "NO POWER";
    if (!this.startSelected(i)) return this.boeing ? "START SW NOT GRD" : "MODE NOT IGN";
    const duct = i === 0 ? o.duct[0] : o.duct[1];
    if (!duct) return "NO BLEED";
    const feed = i === 0 ? o.fuelFeed[0] : o.fuelFeed[1];
    if (!feed || !(this.fm && this.fm.fuelKg > 0)) return "NO FUEL";
    return "";
  };

  // ------------------------------------------------------------------ outputs
  P._compute = function (dt) {
    const fm = this.fm || {};
    const sw = this.sw;
    const o = this.out;
    const n = this.nEng;
    const run0 = this._running(0);
    const run1 = this._running(n > 1 ? 1 : 0);
    const anyRun = run0 || run1 || this._engines().some((e) => e.state === "running");

    // 1. external power
    o.extAvail = !!fm.onGround && (fm.gs || 0) < EXT_MAX_GS_KT;
    if (sw.extPwr && !o.extAvail && dt > 0) {
      sw.extPwr = false;
      this._hint("ext", "EXT PWR 已断开 (飞机移动)", "warn");
    }

    // 2. electrics
    o.bat = !!(sw.bat1 || sw.bat2);
    o.gen = [run0, run1];
    o.apuGen = this.apu.state === "avail";
    o.ext = o.extAvail && !!sw.extPwr;
    o.ac = o.ext || o.apuGen || run0 || run1;
    o.acSrc = run0 || run1 ? "GEN" : o.apuGen ? "APU GEN" : o.ext ? "EXT PWR" : "";
    o.dc = o.ac || o.bat;
    o.batOnly = o.dc && !o.ac;

    // 3. APU
    const apu = this.apu;
    if ((!sw.apuMaster || !o.dc) && apu.state !== "off") {
      apu.state = "off";
      apu.startReq = false;
    }
    if (apu.state === "off") apu.n = Math.max(0, apu.n - APU_SPOOL_DOWN * dt);
    else if (apu.state === "starting") {
      apu.n += (100 / this.apuStartSec) * dt;
      if (apu.n >= 99.5) {
        apu.n = 100;
        apu.state = "avail";
        apu.startReq = false;
        this._hint("apu", "APU AVAIL — 可接通 APU BLEED (APU 发电已自动供电)", "success");
      }
    }
    fm.apuRunning = apu.state !== "off";
    fm.apuAvail = apu.state === "avail";
    fm.apuTimer = fm.apuRunning ? (fm.apuTimer || 0) + dt : 0;

    // 4. bleed
    o.apuBleed = apu.state === "avail" && !!sw.apuBleed;
    const bleed0 = run0 && !!sw.engBleed[0];
    const bleed1 = run1 && !!sw.engBleed[1];
    o.xOpen = sw.xbleed === "OPEN" || (sw.xbleed === "AUTO" && o.apuBleed);
    let left = o.apuBleed || bleed0;
    let right = bleed1;
    if (o.xOpen) left = right = left || right;
    o.duct = [left, right];
    o.packs = [left && !!sw.pack1, right && !!sw.pack2];

    // 5. fuel feed
    const p = sw.pumps;
    const centre = !!(p[2] || p[3]);
    o.fuelFeed = [o.ac && (!!(p[0] || p[1]) || centre), o.ac && (!!(p[4] || p[5]) || centre)];

    // 6. hydraulics
    if (this.boeing) {
      const a = (run0 && !!sw.hydEng1) || (o.ac && !!sw.hydElec);
      const b = (run1 && !!sw.hydEng2) || (o.ac && !!sw.ptu);
      o.hyd = [a, b, (a || b) && o.ac];
    } else {
      let g = run0 && !!sw.hydEng1;
      let y = run1 && !!sw.hydEng2;
      if (sw.ptu && anyRun && (g || y)) g = y = true;
      o.hyd = [g, !!sw.hydElec && o.ac && anyRun, y];
    }
    this._finishHydraulics();

    // 7. inertial references
    let nav = false;
    let att = false;
    let adr = false;
    let allNav = true;
    let aligning = 0;
    let alignLeft = 0;
    for (let i = 0; i < this.nIr; i++) {
      const u = this.ir[i];
      const mode = sw.ir[i];
      if (mode === "OFF" || !o.dc) {
        u.state = "off";
        u.aligned = false;
        u.attOk = false;
        u.t = this.alignSec;
      } else {
        adr = true;
        if (!u.aligned && !(mode === "ATT" && u.attOk)) {
          u.t = Math.max(0, u.t - dt);
          if (u.t <= 0) {
            if (mode === "ATT") u.attOk = true;
            else {
              u.aligned = true;
              if (dt > 0) {
                const name = this.boeing ? (i === 0 ? "IRS L" : "IRS R") : "IR " + (i + 1);
                this._hint("ir" + i, name + " 对准完成 (NAV)", "success");
              }
            }
          }
        }
        if (mode === "ATT") u.state = u.attOk || u.aligned ? "att" : "align";
        else if (u.aligned) u.state = mode === "ALIGN" ? "aligned" : "nav";
        else u.state = "align";
      }
      if (u.state === "nav") nav = true;
      else allNav = false;
      if (u.state === "nav" || u.state === "att" || u.state === "aligned") att = true;
      if (u.state === "align") {
        aligning++;
        alignLeft = Math.max(alignLeft, u.t);
      }
    }
    o.irNav = nav;
    o.irAtt = att;
    o.adr = adr;
    o.irAllNav = allNav && this.nIr > 0;
    o.irAligning = aligning;
    o.irAlignLeft = alignLeft;
    o.onBat = adr && o.batOnly;

    // 8-10. displays, autopilot, dome
    o.disp = { pfd: o.ac, nd: o.ac, upper: o.dc, lower: o.ac, fcu: o.dc };
    o.apAvail = o.ac && nav;
    o.domeLevel = o.dc ? (sw.dome === "BRT" ? 2 : sw.dome === "DIM" ? 1 : 0) : 0;
    if (!o.memo) o.memo = [];

    // 11. written back to the flight model
    if (this.fm) {
      fm.batteryOn = o.bat;
      fm.fuelPumps = p.slice();
      fm.hydraulics = o.hyd.slice();
      fm.electrical = [o.bat, o.ac, o.gen[0], o.gen[1]];
      fm.packOn = !!(sw.pack1 || sw.pack2);
      fm.wingAntiIce = !!sw.wingAI;
      fm.engineAntiIce = sw.engAI.slice();
      const engs = this._engines();
      for (let i = 0; i < engs.length; i++) engs[i].bleed = !!sw.engBleed[Math.min(i, 1)];
    }
    return o;
  };

  // Gear and flap hydraulics from the hydraulic systems (also after forced failures).
  P._finishHydraulics = function () {
    const o = this.out;
    const h = o.hyd;
    o.hydAny = !!(h[0] || h[1] || h[2]);
    o.gearHyd = !!(h[0] || h[2] || (this.boeing && h[1]));
    o.flapHyd = o.gearHyd;
  };

  // ------------------------------------------------------------------ step
  P.update = function (dt) {
    const d = dt > 0 ? dt : 0;
    this._compute(d);
    const engs = this._engines();
    for (let i = 0; i < this.nEng; i++) {
      const e = engs[i];
      if (!this.pending[i]) continue;
      if (!e || e.state !== "off" || !this.sw.engMaster[i]) {
        this.pending[i] = false;
        this.block[i] = "";
        continue;
      }
      const reason = this.strict ? this.startBlockReason(i) : "";
      if (!reason) {
        e.commandStart(false);
        this.pending[i] = false;
        this.block[i] = "";
        if (this.strict) {
          const t = e.cfg && Number.isFinite(e.cfg.startTime) ? e.cfg.startTime : 40;
          this._hint("eng" + i, "ENG " + (i + 1) + " 起动中 — N2 上升, 约 " + Math.round(t) + " 秒到慢车", "info");
        }
      } else if (reason !== this.block[i]) {
        this.block[i] = reason;
        this._hint("eng" + i, "ENG " + (i + 1) + " 起动等待: " + BLOCK_TEXT[reason], "warn");
      }
    }
    for (let i = 0; i < this.nEng; i++) {
      const running = this._running(i);
      if (this.boeing && running && this.sw.engStart[i] === "GRD") this.sw.engStart[i] = "OFF";
      if (running && !this._ranOnce[i]) {
        this._ranOnce[i] = true;
        if (this.strict) this._hint("eng" + i, "ENG " + (i + 1) + " 已稳定在慢车 (AVAIL)", "success");
      }
    }
    this._memoT += d;
    if (this._memoT >= MEMO_EVERY) {
      this._memoT = 0;
      this._buildMemo();
    }
  };

  // ------------------------------------------------------------------ memo and guide
  P._buildMemo = function () {
    const o = this.out;
    const sw = this.sw;
    const b = this.boeing;
    const memo = [];
    const line = (t, c, level) => memo.push({ t, c, level });
    if (o.dc) {
      for (let i = 0; i < this.nEng; i++) if (this.pending[i] && this.block[i]) line("ENG " + (i + 1) + " START: " + this.block[i], "amber", 2);
      const engs = this._engines();
      const anyRun = engs.some((e) => e.state === "running");
      const anyStarting = engs.some((e) => e.state === "starting");
      if (anyRun) {
        if (!o.hyd[0] && !o.hyd[b ? 1 : 2]) line(b ? "HYD A+B LO PRESS" : "HYD G+Y SYS LO PR", "amber", 2);
        if (!o.fuelFeed[0]) line("FUEL L TK PUMPS OFF", "amber", 2);
        else if (!o.fuelFeed[1]) line("FUEL R TK PUMPS OFF", "amber", 2);
        if (!o.irNav) line(b ? "IRS NOT ALIGNED" : "NAV IR NOT ALIGNED", "amber", 2);
      }
      if (o.irAligning > 0) line((b ? "IRS ALIGN " : "IR IN ALIGN ") + Math.ceil(o.irAlignLeft) + " S", "green", 1);
      if (o.onBat) line("ADIRS ON BAT", "amber", 1);
      if (this.apu.state === "starting") line("APU START " + Math.round(this.apu.n) + "%", "green", 1);
      else if (this.apu.state === "avail") line("APU AVAIL", "green", 1);
      if (o.apuBleed) line("APU BLEED", "green", 1);
      if (!b && sw.engMode === "IGN") {
        line(anyRun && !anyStarting ? "ENG MODE SEL → NORM" : "IGNITION", anyRun ? "cyan" : "green", 1);
      }
      if (sw.seatBelts) line("SEAT BELTS", "green", 1);
      if (!b && sw.noSmoking !== "OFF") line("NO SMOKING", "green", 1);
      if (sw.wingAI) line("WING A.ICE", "green", 1);
      if (sw.engAI.some(Boolean)) line("ENG A.ICE", "green", 1);
      if (o.ext) line("EXT PWR ON", "green", 1);
      if (this.strict) {
        const step = this.nextStep();
        if (step) line("▶ " + step, "cyan", 0);
      }
    }
    o.memo = memo;
    return memo;
  };

  P.nextStep = function () {
    const o = this.out;
    const sw = this.sw;
    const b = this.boeing;
    const fm = this.fm || {};
    const engs = this._engines();
    if (!sw.bat1 || !sw.bat2) return b ? "BATTERY + STBY PWR ON" : "BAT 1 + BAT 2 ON";
    if (!o.ac && !sw.extPwr && this.apu.state === "off") return "EXT PWR ON (OR APU START)";
    if (sw.ir.some((m) => m !== "NAV")) return b ? "IRS SEL NAV" : "IR 1/2/3 SEL NAV";
    const p = sw.pumps;
    if (!p[0] || !p[1] || !p[4] || !p[5]) return "FUEL PUMPS ON";
    if (this.lights && !this.lights.beacon) return "BEACON ON";
    const allRunning = engs.every((e) => e.state === "running");
    // APU and its bleed are needed for the engine start only; once every engine runs the bleed goes off
    if (!allRunning) {
      if (!sw.apuMaster) return "APU MASTER SW ON";
      if (this.apu.state === "off") return "APU START";
      if (this.apu.state !== "avail") return "WAIT APU AVAIL";
      if (!sw.apuBleed) return "APU BLEED ON";
    }
    if (!allRunning) {
      if (b) {
        for (let i = engs.length - 1; i >= 0; i--) {
          const e = engs[i];
          if (e.state === "running") continue;
          const n = i + 1;
          if (e.state === "starting") return "WAIT ENG " + n + " START";
          if (sw.engStart[i] !== "GRD") return "ENG " + n + " START SW GRD";
          return "FUEL CONTROL " + n + " RUN";
        }
      } else {
        if (sw.engMode !== "IGN") return "ENG MODE IGN/START";
        for (let i = engs.length - 1; i >= 0; i--) {
          const e = engs[i];
          if (e.state === "running") continue;
          const n = i + 1;
          if (e.state === "starting") return "WAIT ENG " + n + " AVAIL";
          return "ENG MASTER " + n + " ON";
        }
      }
    }
    if (!b && sw.engMode !== "NORM") return "ENG MODE NORM";
    if (sw.apuBleed) return "APU BLEED OFF";
    if (!o.irNav) return "WAIT IR ALIGN";
    if (fm.parkingBrake) return "PARK BRK OFF — TAXI";
    return "";
  };

  // ------------------------------------------------------------------ snapshot
  P.snapshot = function () {
    const sw = this.sw;
    const o = this.out;
    return {
      strict: this.strict,
      coldDark: this.coldDark,
      boeing: this.boeing,
      bat1: !!sw.bat1,
      bat2: !!sw.bat2,
      bat: !!o.bat,
      extPwr: !!o.ext,
      extAvail: !!o.extAvail,
      dc: !!o.dc,
      ac: !!o.ac,
      acSrc: o.acSrc,
      apuMaster: !!sw.apuMaster,
      apuState: this.apu.state,
      apuN: this.apu.n,
      apuAvail: this.apu.state === "avail",
      apuBleed: !!sw.apuBleed,
      apuBleedOn: !!o.apuBleed,
      irModes: sw.ir.slice(),
      irStates: this.ir.map((u) => u.state),
      irNav: !!o.irNav,
      irAllNav: !!o.irAllNav,
      irAtt: !!o.irAtt,
      adr: !!o.adr,
      irAlignLeft: o.irAlignLeft,
      pumps: sw.pumps.slice(),
      fuelFeed: o.fuelFeed.slice(),
      duct: o.duct.slice(),
      pack1: !!sw.pack1,
      pack2: !!sw.pack2,
      engBleed: sw.engBleed.slice(),
      xbleed: sw.xbleed,
      hyd: o.hyd.slice(),
      engMode: sw.engMode,
      engStart: sw.engStart.slice(),
      engMaster: sw.engMaster.slice(),
      seatBelts: !!sw.seatBelts,
      noSmoking: sw.noSmoking,
      emerExit: sw.emerExit,
      probeHeat: !!sw.probeHeat,
      wingAI: !!sw.wingAI,
      engAI: sw.engAI.slice(),
      xpdr: sw.xpdr,
      tcas: sw.tcas,
      dome: sw.dome,
      disp: Object.assign({}, o.disp),
      apAvail: !!o.apAvail,
      memo: o.memo.map((m) => Object.assign({}, m)),
    };
  };

  AircraftSystems.LIST_KEYS = LIST_KEYS;
  FS.AircraftSystems = AircraftSystems;
  FS.Log.info("systems.js 已加载 — 电源, APU, 引气, 燃油, 液压, 惯导对准, 备忘与下一步指引");
})(window.FS);
