/* hud.js — FS.HUD: the page's HTML interface. Fills and binds the main menu (aircraft, airports,
   runway, scenario, weather, livery, time, fuel, payload, scenery, time scale), drives the flat FCU,
   the pedestal and display tools, refreshes the status bar, FMA strip, objectives and checklist,
   and owns notifications and the pause, help and menu overlays with their keys. */
(function (FS) {
  "use strict";
  const U = FS.Utils;
  const hasOwn = U.hasOwn;

  const REPEAT_MS = 110; // knob auto-repeat period while a button is held
  const MENU_REFRESH_S = 1 / 12; // refresh rate while the main menu covers the flight
  const NOTIF_SHOWN_MAX = 6;
  const NOTIF_HISTORY_MAX = 60;
  const NOTIF_FADE_MS = 500;
  const NOTIF_DURATION_MS = { error: 6000, warn: 4500 };
  const NOTIF_DEFAULT_MS = 3000;
  const GEAR_UP_LIMIT_KT = 250;
  const GEAR_DOWN_LIMIT_KT = 260;
  const KT_PER_MS = 1 / FS.CONST.KT;
  const YOKE_DOT_PX = 60;

  const CLASS_RANK = { widebody: 0, narrowbody: 1, regional: 2 };
  const CLASS_LABEL = { widebody: "宽体客机", narrowbody: "窄体客机", regional: "支线客机" };
  const REGIONS = [
    ["china", "中国"],
    ["asia", "亚洲"],
    ["europe", "欧洲"],
    ["north-america", "北美洲"],
    ["oceania", "大洋洲"],
    ["south-america", "南美洲"],
    ["africa", "非洲"],
    ["middle-east", "中东"],
    ["other", "其他"],
  ];
  const DIFFICULTY_CLASS = { 入门: "diff-easy", 进阶: "diff-mid", 困难: "diff-hard" };
  const LIGHTS = [
    ["landing", "着陆灯"],
    ["taxi", "滑行灯"],
    ["strobe", "频闪灯"],
    ["beacon", "信标灯"],
    ["nav", "航行灯"],
    ["logo", "标志灯"],
    ["wing", "机翼灯"],
    ["cabin", "客舱灯"],
  ];
  const THROTTLE_PRESETS = [
    ["thr-idle", 0, "IDLE"],
    ["thr-climb", 0.82, "CLIMB"],
    ["thr-flex", 0.92, "FLEX"],
    ["thr-toga", 1, "TOGA"],
  ];
  const KNOBS = ["spd", "hdg", "alt", "vs"];
  // Quick start is no choice of fuel or payload: the scenario's own fractions apply where it has them.
  const QUICK_START = {
    scenario: "takeoff", weather: "few", timeOfDay: 10,
    fuelPct: 0.3, payloadPct: 0.7, fuelChosen: false, payloadChosen: false,
  };

  // Help rows: the actions whose keys the row shows, and what they do.
  const HELP_KEYS = [
    [["pitchDown", "pitchUp"], "俯仰（推杆 / 拉杆）"],
    [["rollLeft", "rollRight"], "横滚（左 / 右）"],
    [["rudderLeft", "rudderRight"], "方向舵与前轮转向"],
    [["throttleUp", "throttleDown"], "油门增 / 减"],
    [["throttleIdle", "throttleClimb", "throttleTOGA"], "慢车 / 爬升 / TOGA 推力"],
    [["throttleToggleRev"], "反推预位"],
    [["gearToggle"], "起落架收放"],
    [["flapsUp", "flapsDown"], "襟翼收 / 放一档"],
    [["brakes", "parkingBrake"], "刹车 / 停留刹车"],
    [["speedbrake", "spoilers"], "减速板"],
    [["pushbackToggle"], "推出"],
    [["apToggle", "apThrottle"], "自动驾驶 / 自动推力"],
    [["apHdg", "apNav", "apAlt", "apVs", "apFlch"], "HDG / LNAV / ALT / V/S / FLCH"],
    [["apAppr", "apSpeedMach"], "APPR 预位 / 速度与马赫切换"],
    [["altPlus", "altMinus"], "选定高度 ±1000 ft"],
    [["hdgPlus", "hdgMinus"], "选定航向 ±5°"],
    [["spdPlus", "spdMinus"], "选定速度 ±5 kt"],
    [["viewNext", "viewPrev"], "循环切换视角"],
    [["viewCockpit", "viewWing", "viewChase", "viewTower", "viewOrbit", "viewFree", "viewFlyby"], "驾驶舱 / 机翼 / 追踪 / 塔台 / 环绕 / 自由 / 飞掠"],
    [["mouseYoke"], "鼠标驾驶杆"],
    [["lookPanel", "lookCenter"], "看向仪表板 / 视线回正"],
    [["batteryToggle", "apuToggle"], "电池 / APU"],
    [["engine1Start", "engineAllStart"], "起动发动机 1 / 全部"],
    [["masterAck"], "确认主警告 / 主警戒"],
    [["toggleHud", "timeScaleUp", "mute"], "HUD / 时间倍率 / 静音"],
    [["pauseToggle"], "暂停"],
    [["screenshot"], "截图"],
    [["toggleHelp"], "显示 / 隐藏帮助"],
  ];
  // Keys the interface serves itself.
  const HELP_OWN_KEYS = [
    ["Tab", "显示 / 隐藏侧栏"],
    ["Esc", "暂停菜单 / 关闭帮助"],
    ["`", "隐藏 / 显示界面"],
  ];

  // ------------------------------------------------------------------ formatting

  const pad3 = (deg) => String(Math.round(deg) % 360).padStart(3, "0");
  const round100 = (ft) => Math.round(ft / 100) * 100;
  const fin = (v) => typeof v === "number" && Number.isFinite(v);

  const Format = {
    speed: (fcu) => (fcu.spdIsMach ? fcu.mach.toFixed(3) : String(Math.round(fcu.spd)).padStart(3, "0")),
    heading: (deg) => pad3(U.wrap360(deg)),
    // Hundreds of feet from 1000 ft up, the plain value below.
    altitude: (ft) => (ft >= 1000 ? String(Math.round(ft / 100)).padStart(3, "0") : String(Math.round(ft))),
    verticalSpeed(fpm) {
      const r = Math.round(fpm);
      return (r < 0 ? "-" : "+") + String(Math.abs(r)).padStart(4, "0");
    },
    signedFpm(fpm) {
      const r = Math.round(fpm);
      return (r >= 0 ? "+" : "") + r;
    },
    clock(hours) {
      const total = Math.round(hours * 60);
      return String(Math.floor(total / 60)).padStart(2, "0") + ":" + String(total % 60).padStart(2, "0");
    },
    elapsed(seconds) {
      const s = Math.max(0, Math.floor(seconds || 0));
      const two = (n) => String(n).padStart(2, "0");
      return two(Math.floor(s / 3600)) + ":" + two(Math.floor(s / 60) % 60) + ":" + two(s % 60);
    },
  };

  // ------------------------------------------------------------------ DOM helpers

  function byId(id) {
    return typeof document !== "undefined" && document.getElementById ? document.getElementById(id) : null;
  }

  function make(tag, className, text) {
    const el = document.createElement(tag);
    if (className) el.className = className;
    if (text !== undefined && text !== null) el.textContent = String(text);
    return el;
  }

  function clear(el) {
    while (el && el.firstChild) el.removeChild(el.firstChild);
  }

  function setText(el, text) {
    if (el && el.textContent !== text) el.textContent = text;
  }

  function setHidden(el, hidden) {
    if (el && el.classList) el.classList.toggle("hidden", !!hidden);
  }

  function setOn(el, on) {
    if (el && el.classList) el.classList.toggle("on", !!on);
  }

  function isTyping(ev) {
    const t = ev && ev.target;
    const tag = t && t.tagName ? String(t.tagName).toUpperCase() : "";
    return tag === "INPUT" || tag === "SELECT" || tag === "TEXTAREA";
  }

  function listOf(table) {
    if (!table) return [];
    return Array.isArray(table) ? table : Object.keys(table).map((k) => table[k]);
  }

  function isZh() {
    try {
      return !(FS.I18N && typeof FS.I18N.zh === "function") || !!FS.I18N.zh();
    } catch (e) {
      return true;
    }
  }

  function storeSetting(key, value) {
    try {
      window.localStorage.setItem(key, value);
    } catch (e) {
      /* storage unavailable: the choice holds for this page only */
    }
  }

  // ------------------------------------------------------------------ menu data

  function aircraftList() {
    const db = FS.AIRCRAFT_DB || {};
    const list = FS.AircraftList ? FS.AircraftList.slice() : Object.keys(db).map((key) => ({ key, name: db[key].name, class: db[key].class }));
    const rank = (c) => (hasOwn(CLASS_RANK, c) ? CLASS_RANK[c] : 3);
    return list.sort((a, b) => rank(a.class) - rank(b.class) || String(a.name).localeCompare(String(b.name)));
  }

  function assetFor(key) {
    try {
      if (FS.Aircraft3D && typeof FS.Aircraft3D.assetFor === "function") return FS.Aircraft3D.assetFor(key);
      return FS.ModelAssets && hasOwn(FS.ModelAssets, key) ? FS.ModelAssets[key] : null;
    } catch (e) {
      return null;
    }
  }

  function modelBadge(key) {
    const asset = assetFor(key);
    if (!asset) return ["ac-model ac-model-proc", "程序化模型"];
    if (asset.hybrid) return ["ac-model ac-model-real", "真实模型 · 近似"];
    if (asset.derived) return ["ac-model ac-model-real", "真实模型 · 派生"];
    return ["ac-model ac-model-real", "真实模型"];
  }

  function airportList() {
    return FS.Airports && Array.isArray(FS.Airports.list) ? FS.Airports.list : [];
  }

  function airportByIcao(icao) {
    return FS.Airports && FS.Airports.byIcao ? FS.Airports.byIcao(icao) : null;
  }

  // Airports for the selectors: Chinese region first, then by Chinese city name.
  function sortedAirports() {
    const cityOf = (a) => String(a.cityZh || a.city || "");
    return airportList()
      .slice()
      .sort((a, b) => (b.region === "china") - (a.region === "china") || cityOf(a).localeCompare(cityOf(b), "zh-CN"));
  }

  // ILS-equipped runways first, then the longest.
  function preferredRunways(airport) {
    const list = airport && Array.isArray(airport.runways) ? airport.runways.slice() : [];
    return list.sort((a, b) => !!b.ils - !!a.ils || (b.lengthFt || 0) - (a.lengthFt || 0));
  }

  function runwayLabel(r) {
    let text = r.ident + "  (" + Math.round(r.lengthFt) + " ft × " + Math.round(r.widthFt) + " ft)  " + pad3(U.wrap360(r.hdgTrue || 0)) + "°";
    if (r.ils && fin(r.ils.freq)) text += "  ILS " + r.ils.freq.toFixed(2);
    return text;
  }

  function resolveLivery(id) {
    const aliases = FS.LIVERY_ALIASES || {};
    const key = hasOwn(aliases, id) ? aliases[id] : id;
    return listOf(FS.LIVERIES).find((l) => l && l.id === key) || null;
  }

  function liveriesFor(typeKey) {
    const asset = assetFor(typeKey);
    if (asset && asset.bakedLivery) {
      const baked = resolveLivery(asset.bakedLivery);
      return [baked || { id: asset.bakedLivery, name: asset.bakedLivery }];
    }
    return listOf(FS.LIVERIES).filter((l) => l && (!Array.isArray(l.types) || l.types.includes(typeKey)));
  }

  function scenarioList(sim) {
    try {
      if (sim && sim.scenarioMgr && typeof sim.scenarioMgr.list === "function") return listOf(sim.scenarioMgr.list());
    } catch (e) {
      /* fall back to the table */
    }
    return listOf(FS.SCENARIOS);
  }

  function weatherPresets() {
    return FS.Environment ? listOf(FS.Environment.WEATHER_PRESETS) : [];
  }

  // ------------------------------------------------------------------ HUD

  function HUD(sim) {
    const db = FS.AIRCRAFT_DB || {};
    const cfg = FS.CFG || {};
    const aircraft = cfg.defaultAircraft || Object.keys(db)[0] || null;
    const type = aircraft && hasOwn(db, aircraft) ? db[aircraft] : null;
    this.sim = sim;
    this.notifications = [];
    this.visible = true;
    this.menuOpen = true;
    this.helpOpen = false;
    this.pauseOpen = false;
    this.fcu = { spd: 250, spdIsMach: false, mach: 0.78, hdg: 0, alt: 10000, vs: 0, altStep: 100 };
    this.selected = {
      aircraft,
      livery: (type && type.defaultLivery) || "classic-white",
      depIcao: "ZSPD",
      arrIcao: "ZBAA",
      runwayIdent: null,
      scenario: "takeoff",
      weather: "few",
      timeOfDay: 10,
      fuelPct: 0.3,
      payloadPct: 0.7,
      timeScale: 1,
    };
    this.throttleLevers = [];
    this._repeatTimer = null;
    this._drag = null;
    this._menuAcc = 0;
    this._sig = {};
  }

  HUD.Format = Format;
  HUD.preferredRunways = preferredRunways;
  HUD.sortedAirports = sortedAirports;

  const P = HUD.prototype;

  P._fm = function () {
    return this.sim ? this.sim.fm : null;
  };
  P._ap = function () {
    return this.sim ? this.sim.ap : null;
  };

  P._on = function (id, type, fn, opts) {
    const el = byId(id);
    if (el) el.addEventListener(type, fn, opts);
    return el;
  };

  P.init = function () {
    if (typeof document === "undefined" || !document.createElement) return this;
    // Notifications must be seen over the menu and the overlays too (a failed flight start is
    // reported while the menu is up), so they live outside the flight interface that hides.
    const notes = byId("notifications");
    if (notes && document.body && notes.parentNode !== document.body) document.body.appendChild(notes);

    this._buildMenu();
    this._bindMenu();
    this._bindFCU();
    this._bindPedestal();
    this._bindTools();
    this._bindKeys();
    this._bindRepeatStops();
    this._bindBus();
    this._buildHelp();
    // The page's query parameters are applied right after boot, in the same task; show them.
    setTimeout(() => this.syncMenu(), 0);
    return this;
  };

  // ------------------------------------------------------------------ menu

  P._buildMenu = function () {
    this._buildAircraftGrid();
    this._buildAirportSelectors();
    this._buildScenarioList();
    this._buildWeather();
    this._buildLiveries();
    this._buildRunways(false);
    this._buildViewSelect();
    this._buildLanguageStub();
    const online = byId("online-scenery");
    if (online && FS.CFG) online.value = FS.CFG.onlineScenery ? "1" : "0";
    const imagery = byId("imagery-select");
    if (imagery && FS.CFG) imagery.value = FS.CFG.sceneryImagery || "s2-2016";
    this._refreshSliders();
    this._refreshSummary();
  };

  // Without the translator the page speaks only its source language: the selector says so
  // instead of standing empty. The translator fills and enables it when it is loaded.
  P._buildLanguageStub = function () {
    const sel = byId("lang-select");
    if (!sel || FS.I18N || sel.options.length) return;
    const opt = make("option", "", "简体中文");
    opt.value = "zh";
    sel.appendChild(opt);
    sel.value = "zh";
    sel.disabled = true;
  };

  P._buildAircraftGrid = function () {
    const grid = byId("aircraft-grid");
    if (!grid) return;
    clear(grid);
    const db = FS.AIRCRAFT_DB || {};
    for (const item of aircraftList()) {
      const ac = hasOwn(db, item.key) ? db[item.key] : null;
      if (!ac) continue;
      const card = make("div", "ac-card" + (item.key === this.selected.aircraft ? " active" : ""));
      card.dataset.key = item.key;
      card.appendChild(make("div", "ac-badge", String(ac.manufacturer || "").toUpperCase()));
      card.appendChild(make("div", "ac-name", ac.name));
      card.appendChild(make("div", "ac-zh", ac.nameZh || ""));
      const figures = make("div", "ac-figures");
      const dims = ac.dims || {};
      const mass = ac.mass || {};
      figures.appendChild(make("span", null, (dims.wingspan || 0).toFixed(1) + " m 翼展"));
      figures.appendChild(make("span", null, Math.round((mass.mtow || 0) / 1000) + " t MTOW"));
      figures.appendChild(make("span", null, (mass.paxMax || 0) + " 座"));
      card.appendChild(figures);
      const eng = ac.engines || {};
      card.appendChild(make("div", "ac-engine", (eng.count || 0) + " × " + (eng.model || "")));
      const foot = make("div", "ac-foot");
      foot.appendChild(make("span", "ac-class", hasOwn(CLASS_LABEL, ac.class) ? CLASS_LABEL[ac.class] : ac.class || ""));
      const badge = modelBadge(item.key);
      foot.appendChild(make("span", badge[0], badge[1]));
      card.appendChild(foot);
      card.addEventListener("click", () => this.selectAircraft(item.key));
      grid.appendChild(card);
    }
  };

  P.selectAircraft = function (key) {
    const db = FS.AIRCRAFT_DB || {};
    if (!hasOwn(db, key)) return false;
    this.selected.aircraft = key;
    if (db[key].defaultLivery) this.selected.livery = db[key].defaultLivery;
    const grid = byId("aircraft-grid");
    if (grid) for (const card of grid.querySelectorAll(".ac-card")) card.classList.toggle("active", card.dataset.key === key);
    this._buildLiveries();
    this._refreshSliders();
    this._refreshSummary();
    return true;
  };

  P._airportOptions = function (select) {
    clear(select);
    const groups = new Map();
    for (const [region, label] of REGIONS) {
      const g = document.createElement("optgroup");
      g.label = label;
      groups.set(region, g);
    }
    for (const a of sortedAirports()) {
      const g = groups.get(groups.has(a.region) ? a.region : "other");
      const zh = a.icao + "  " + (a.nameZh || a.name) + "  (" + (a.cityZh || a.city || "") + ")";
      const en = a.icao + "  " + (a.name || a.nameZh) + "  (" + (a.city || a.cityZh || "") + ")";
      const opt = make("option", null, zh);
      opt.value = a.icao;
      opt.setAttribute("data-i18n-en", en);
      opt.setAttribute("data-i18n-zh", zh);
      g.appendChild(opt);
    }
    for (const g of groups.values()) if (g.children.length) select.appendChild(g);
  };

  P._buildAirportSelectors = function () {
    const dep = byId("dep-airport");
    const arr = byId("arr-airport");
    if (dep) {
      this._airportOptions(dep);
      dep.value = this.selected.depIcao;
    }
    if (arr) {
      this._airportOptions(arr);
      arr.value = this.selected.arrIcao;
    }
  };

  P._buildScenarioList = function () {
    const box = byId("scenario-list");
    if (!box) return;
    clear(box);
    for (const sc of scenarioList(this.sim)) {
      if (!sc || !sc.id) continue;
      const row = make("div", "sc-row" + (sc.id === this.selected.scenario ? " active" : ""));
      row.dataset.id = sc.id;
      const left = make("div", "sc-left");
      left.appendChild(make("span", "sc-name", sc.name || sc.id));
      left.appendChild(make("span", "sc-en", sc.nameEn || ""));
      row.appendChild(left);
      const diff = String(sc.difficulty || "");
      row.appendChild(make("span", "sc-diff " + (hasOwn(DIFFICULTY_CLASS, diff) ? DIFFICULTY_CLASS[diff] : "diff-free"), diff));
      row.addEventListener("click", () => this.selectScenario(sc.id));
      box.appendChild(row);
    }
    this._showScenarioDesc();
  };

  P.selectScenario = function (id) {
    const sc = scenarioList(this.sim).find((s) => s && s.id === id);
    if (!sc) return false;
    this.selected.scenario = id;
    const box = byId("scenario-list");
    if (box) for (const row of box.querySelectorAll(".sc-row")) row.classList.toggle("active", row.dataset.id === id);
    this._showScenarioDesc();
    return true;
  };

  P._showScenarioDesc = function () {
    const el = byId("scenario-desc");
    const sc = scenarioList(this.sim).find((s) => s && s.id === this.selected.scenario);
    if (!el) return;
    setText(el, sc ? String(sc.description || "") + (sc.hint ? "  提示: " + sc.hint : "") : "");
  };

  P._buildWeather = function () {
    const sel = byId("weather-select");
    if (!sel) return;
    clear(sel);
    for (const w of weatherPresets()) {
      if (!w || !w.id) continue;
      const opt = make("option", null, w.nameZh || w.name || w.id);
      opt.value = w.id;
      sel.appendChild(opt);
    }
    sel.value = this.selected.weather;
  };

  P._buildLiveries = function () {
    const sel = byId("livery-select");
    const list = liveriesFor(this.selected.aircraft);
    const current = resolveLivery(this.selected.livery);
    if (list.length && !list.some((l) => l.id === (current ? current.id : this.selected.livery))) this.selected.livery = list[0].id;
    if (!sel) return;
    clear(sel);
    for (const l of list) {
      const opt = make("option", null, l.name || l.id);
      opt.value = l.id;
      sel.appendChild(opt);
    }
    const chosen = resolveLivery(this.selected.livery);
    sel.value = chosen ? chosen.id : this.selected.livery;
  };

  // Runway list of the departure airport; keepChoice keeps a selected runway that exists there.
  P._buildRunways = function (keepChoice) {
    const sel = byId("runway-select");
    const airport = airportByIcao(this.selected.depIcao);
    const list = preferredRunways(airport);
    const wanted = this.selected.runwayIdent;
    const keep = keepChoice && wanted && list.some((r) => r.ident === wanted);
    this.selected.runwayIdent = keep ? wanted : list.length ? list[0].ident : null;
    if (!sel) return;
    clear(sel);
    for (const r of list) {
      const opt = make("option", null, runwayLabel(r));
      opt.value = r.ident;
      sel.appendChild(opt);
    }
    if (this.selected.runwayIdent) sel.value = this.selected.runwayIdent;
  };

  P._buildViewSelect = function () {
    const sel = byId("view-select");
    const views = FS.CameraRig ? listOf(FS.CameraRig.VIEW_LIST) : [];
    if (!sel || !views.length) return;
    clear(sel);
    for (const v of views) {
      const opt = make("option", null, v.name || v.id);
      opt.value = v.id;
      sel.appendChild(opt);
    }
  };

  P.setDeparture = function (icao) {
    if (!airportByIcao(icao)) return false;
    this.selected.depIcao = icao;
    if (this.selected.arrIcao === icao) {
      const other = airportList().find((a) => a.icao !== icao);
      this.selected.arrIcao = other ? other.icao : null;
      const arr = byId("arr-airport");
      if (arr && other) arr.value = other.icao;
    }
    const dep = byId("dep-airport");
    if (dep && dep.value !== icao) dep.value = icao;
    this._buildRunways(false);
    this._refreshSummary();
    return true;
  };

  P._refreshSliders = function () {
    const s = this.selected;
    const db = FS.AIRCRAFT_DB || {};
    const mass = s.aircraft && hasOwn(db, s.aircraft) ? db[s.aircraft].mass || {} : {};
    const label = (pct, maxKg) => Math.round(pct * 100) + "%  (" + Math.round((pct * (maxKg || 0)) / 1000) + " t)";
    setText(byId("time-value"), Format.clock(s.timeOfDay));
    setText(byId("fuel-value"), label(s.fuelPct, mass.maxFuel));
    setText(byId("payload-value"), label(s.payloadPct, mass.maxPayload));
  };

  // The summary is built from elements: airport names and cities go in as text.
  P._refreshSummary = function () {
    const box = byId("menu-summary");
    if (!box) return;
    const s = this.selected;
    const db = FS.AIRCRAFT_DB || {};
    const type = s.aircraft && hasOwn(db, s.aircraft) ? db[s.aircraft] : null;
    const livery = resolveLivery(s.livery);
    const zh = isZh();
    const place = (icao) => {
      const a = airportByIcao(icao);
      if (!a) return icao || "--";
      return a.icao + " " + (zh ? a.cityZh || a.city || "" : a.city || a.cityZh || "");
    };
    clear(box);
    box.appendChild(make("b", null, type ? type.nameZh || type.name : s.aircraft || "--"));
    box.appendChild(document.createTextNode(" · " + (livery ? livery.name || livery.id : s.livery || "--")));
    box.appendChild(document.createElement("br"));
    let route = place(s.depIcao) + " → " + place(s.arrIcao);
    const dep = airportByIcao(s.depIcao);
    const arr = airportByIcao(s.arrIcao);
    if (dep && arr && FS.Geo && FS.Geo.greatCircleNm) {
      route += "  ·  大圆距离 " + Math.round(FS.Geo.greatCircleNm(dep.lat, dep.lon, arr.lat, arr.lon)) + " nm";
    }
    box.appendChild(document.createTextNode(route));
    box.appendChild(document.createElement("br"));
    box.appendChild(
      document.createTextNode(
        "跑道 " + (s.runwayIdent || "--") + "  ·  燃油 " + Math.round(s.fuelPct * 100) + "%" + "  ·  业载 " + Math.round(s.payloadPct * 100) + "%"
      )
    );
  };

  // Rewrites every menu control from `selected` (after query parameters changed it).
  P.syncMenu = function () {
    const s = this.selected;
    const set = (id, v) => {
      const el = byId(id);
      if (el && v !== undefined && v !== null) el.value = String(v);
    };
    const grid = byId("aircraft-grid");
    if (grid) {
      for (const card of grid.querySelectorAll(".ac-card")) {
        const active = card.dataset.key === s.aircraft;
        card.classList.toggle("active", active);
        if (active && typeof card.scrollIntoView === "function" && !this._isHidden(byId("main-menu"))) card.scrollIntoView({ block: "nearest" });
      }
    }
    const box = byId("scenario-list");
    if (box) for (const row of box.querySelectorAll(".sc-row")) row.classList.toggle("active", row.dataset.id === s.scenario);
    this._showScenarioDesc();
    set("dep-airport", s.depIcao);
    set("arr-airport", s.arrIcao);
    this._buildRunways(true);
    this._buildLiveries();
    set("weather-select", s.weather);
    set("time-slider", s.timeOfDay);
    set("fuel-slider", s.fuelPct);
    set("payload-slider", s.payloadPct);
    set("timescale-select", s.timeScale);
    if (FS.CFG) {
      set("online-scenery", FS.CFG.onlineScenery ? "1" : "0");
      set("imagery-select", FS.CFG.sceneryImagery);
    }
    this._refreshSliders();
    this._refreshSummary();
  };

  P._flightOptions = function (quick) {
    const s = this.selected;
    const base = {
      aircraft: s.aircraft,
      livery: s.livery,
      depIcao: s.depIcao,
      arrIcao: s.arrIcao,
      runwayIdent: s.runwayIdent,
    };
    if (quick) return Object.assign(base, QUICK_START);
    return Object.assign(base, {
      scenario: s.scenario,
      weather: s.weather,
      timeOfDay: s.timeOfDay,
      fuelPct: s.fuelPct,
      payloadPct: s.payloadPct,
    });
  };

  P.startFlight = function (quick) {
    const sim = this.sim;
    this.hideMenu();
    if (sim && typeof sim.startFlight === "function") sim.startFlight(this._flightOptions(quick));
    if (!quick && sim) {
      if (typeof sim.setTimeScale === "function") sim.setTimeScale(this.selected.timeScale);
      else sim.timeScale = this.selected.timeScale;
    }
  };

  P._bindMenu = function () {
    const s = this.selected;
    const value = (ev) => ev.target.value;
    this._on("dep-airport", "change", (ev) => this.setDeparture(value(ev)));
    this._on("arr-airport", "change", (ev) => {
      s.arrIcao = value(ev);
      this._refreshSummary();
    });
    this._on("runway-select", "change", (ev) => {
      s.runwayIdent = value(ev);
      this._refreshSummary();
    });
    this._on("livery-select", "change", (ev) => {
      s.livery = value(ev);
      this._refreshSummary();
    });
    this._on("weather-select", "change", (ev) => {
      s.weather = value(ev);
    });
    this._on("online-scenery", "change", (ev) => {
      const v = value(ev) === "1" ? "1" : "0";
      if (FS.CFG) FS.CFG.onlineScenery = v === "1";
      storeSetting("fs.onlineScenery", v);
    });
    this._on("imagery-select", "change", (ev) => {
      const v = value(ev);
      if (FS.CFG) FS.CFG.sceneryImagery = v;
      storeSetting("fs.sceneryImagery", v);
    });
    const slider = (id, key) =>
      this._on(id, "input", (ev) => {
        const n = Number(value(ev));
        if (!Number.isFinite(n)) return;
        s[key] = n;
        this._refreshSliders();
        this._refreshSummary();
      });
    slider("time-slider", "timeOfDay");
    slider("fuel-slider", "fuelPct");
    slider("payload-slider", "payloadPct");
    this._on("timescale-select", "change", (ev) => {
      const n = Number(value(ev));
      if (Number.isFinite(n) && n > 0) s.timeScale = n;
    });
    this._on("start-flight", "click", () => this.startFlight(false));
    this._on("quick-start", "click", () => this.startFlight(true));
    this._on("back-to-menu", "click", () => this._toMenu());
    this._on("pause-to-menu", "click", () => {
      this.closePause();
      this._toMenu();
    });
    this._on("resume-flight", "click", () => this.closePause());
    this._on("close-help", "click", () => this.toggleHelp(false));
    this._on("help-btn", "click", () => this.toggleHelp());
    this._on("menu-btn", "click", () => this.openPause());
  };

  P._toMenu = function () {
    if (this.sim && typeof this.sim.returnToMenu === "function") this.sim.returnToMenu();
    else this.showMenu();
  };

  P._isHidden = function (el) {
    return !el || el.classList.contains("hidden");
  };

  P.showMenu = function () {
    this.menuOpen = true;
    this._stopRepeat();
    this._endDrag();
    if (this.pauseOpen) this.closePause();
    setHidden(byId("main-menu"), false);
    setHidden(byId("ui"), true);
    setHidden(byId("pause-indicator"), true);
    this.syncMenu();
  };

  P.hideMenu = function () {
    this.menuOpen = false;
    // A menu selector keeping the focus would swallow the flight keys (F1, Escape, Tab).
    const menu = byId("main-menu");
    const focused = typeof document !== "undefined" ? document.activeElement : null;
    if (menu && focused && focused !== document.body && menu.contains(focused) && focused.blur) focused.blur();
    setHidden(byId("main-menu"), true);
    setHidden(byId("ui"), !this.visible);
  };

  P.openPause = function () {
    this._stopRepeat();
    this._endDrag();
    this.pauseOpen = true;
    setHidden(byId("pause-menu"), false);
    if (this.sim && typeof this.sim.setPaused === "function") this.sim.setPaused(true);
  };

  P.closePause = function () {
    this.pauseOpen = false;
    setHidden(byId("pause-menu"), true);
    if (this.sim && typeof this.sim.setPaused === "function") this.sim.setPaused(false);
  };

  P.toggleHelp = function (force) {
    this.helpOpen = force === undefined ? !this.helpOpen : !!force;
    setHidden(byId("help-overlay"), !this.helpOpen);
    return this.helpOpen;
  };

  P.toggleSidePanels = function (on) {
    this._sidePanelsUser = true;
    const left = byId("left-col");
    const right = byId("right-col");
    const hidden = (el) => !!(el && el.classList.contains("hidden"));
    const show = on === undefined ? hidden(left) || hidden(right) : !!on;
    setHidden(left, !show);
    setHidden(right, !show);
    setOn(byId("panel-toggle"), show);
    return show;
  };

  P.toggleInterface = function () {
    this.visible = !this.visible;
    if (!this.visible) {
      this._stopRepeat();
      this._endDrag();
    }
    if (!this.menuOpen) setHidden(byId("ui"), !this.visible);
    if (!this.visible) this.notify("界面已隐藏 — 按 ` 键恢复", "info", 2500);
    return this.visible;
  };

  // ------------------------------------------------------------------ help

  P._keyLabel = function (action) {
    const input = this.sim && this.sim.input;
    try {
      if (input && typeof input.labelFor === "function") return input.labelFor(action) || "";
      const I = FS.Input;
      if (!I || !I.DEFAULT_BINDINGS || typeof I.keyLabel !== "function") return "";
      const list = [].concat(I.DEFAULT_BINDINGS[action] || []);
      return list.map((b) => (b === "Shift+Slash" ? "?" : I.keyLabel(b))).join(" / ");
    } catch (e) {
      return "";
    }
  };

  // The key and tips tables, written from the input module's key map when it is loaded.
  P._buildHelp = function () {
    const tables = document.querySelectorAll ? document.querySelectorAll("#help-overlay .help-table tbody") : [];
    if (tables.length < 2 || !(FS.Input && FS.Input.DEFAULT_BINDINGS)) return;
    const row = (body, key, what) => {
      const tr = make("tr");
      tr.appendChild(make("td", null, key));
      tr.appendChild(make("td", null, what));
      body.appendChild(tr);
    };
    const keys = tables[0];
    clear(keys);
    for (const [actions, what] of HELP_KEYS) {
      const labels = actions.map((a) => this._keyLabel(a)).filter(Boolean);
      if (labels.length) row(keys, labels.join("  ·  "), what);
    }
    for (const [key, what] of HELP_OWN_KEYS) row(keys, key, what);

    const k = (a) => this._keyLabel(a) || "—";
    const tips = tables[1];
    clear(tips);
    row(tips, "起飞", "襟翼放到起飞档位 (" + k("flapsDown") + ")，推力 TOGA (" + k("throttleTOGA") + ")，到达 VR 后柔和拉杆 (" + k("pitchUp") + ")。");
    row(tips, "爬升", "正上升率后收起落架 (" + k("gearToggle") + ")，接通自动驾驶 (" + k("apToggle") + ") 与自动推力 (" + k("apThrottle") + ")。");
    row(tips, "进近", "预位 APPR (" + k("apAppr") + ")，截获航向道与下滑道后由自动驾驶引导。");
    row(tips, "冷舱启动", "先接通电池 (" + k("batteryToggle") + ")，再起动 APU (" + k("apuToggle") + ")，最后起动发动机 (" + k("engineAllStart") + ")。");
    row(tips, "视角", "驾驶舱内拖动鼠标环视，" + k("lookCenter") + " 回正视线，" + k("viewNext") + " 切换视角。");
    row(tips, "界面", "顶栏 ☰ 打开暂停菜单；Tab 收起侧栏；FCU 旋钮可按住连续调节或用滚轮。");
  };

  // ------------------------------------------------------------------ FCU

  P._bindFCU = function () {
    for (const unit of KNOBS) {
      for (const dir of [-1, 1]) {
        const id = "fcu-" + unit + (dir > 0 ? "-inc" : "-dec");
        const btn = byId(id);
        if (!btn) continue;
        btn.addEventListener("pointerdown", (ev) => {
          if (ev.button !== undefined && ev.button !== 0) return;
          if (ev.preventDefault) ev.preventDefault();
          this._startRepeat(unit, dir);
        });
        // Keyboard activation (no pointer) gives one step.
        btn.addEventListener("click", (ev) => {
          if (ev.detail === 0) this.knobAdjust(unit, dir);
        });
      }
      const box = document.querySelector ? document.querySelector('.fcu-unit[data-unit="' + unit + '"]') : null;
      if (box) {
        box.addEventListener(
          "wheel",
          (ev) => {
            if (!ev.deltaY) return;
            ev.preventDefault();
            this.knobAdjust(unit, ev.deltaY < 0 ? 1 : -1);
          },
          { passive: false }
        );
      }
    }
    const click = (id, fn) => this._on(id, "click", () => fn.call(this));
    click("fcu-spd-push", this._spdPush);
    click("fcu-spd-pull", this._spdPull);
    click("fcu-spd-mach", () => {
      this.fcu.spdIsMach = !this.fcu.spdIsMach;
      this.updateFCUDisplay();
    });
    click("fcu-hdg-push", this._hdgPush);
    click("fcu-hdg-pull", this._hdgPull);
    click("fcu-alt-push", this._altPush);
    click("fcu-alt-pull", this._altPull);
    click("fcu-vs-push", this._altHold);
    click("fcu-vs-pull", this._vsPull);
    click("fcu-ap1", () => this._apButton(1));
    click("fcu-ap2", () => this._apButton(2));
    click("fcu-athr", this._athrButton);
    click("fcu-loc", this._locButton);
    click("fcu-appr", this._apprButton);
    click("fcu-exped", this._expedButton);
    click("fcu-apdisconnect", this._apDisconnect);
    click("fcu-level", this._levelButton);
    click("fcu-toga", this._togaButton);
  };

  P._startRepeat = function (unit, dir) {
    this._stopRepeat();
    this.knobAdjust(unit, dir);
    this._repeatTimer = setInterval(() => this.knobAdjust(unit, dir), REPEAT_MS);
  };

  P._stopRepeat = function () {
    if (this._repeatTimer !== null) clearInterval(this._repeatTimer);
    this._repeatTimer = null;
  };

  // A held knob or lever lets go on release anywhere, on cancel, when the window loses focus
  // and when the page is hidden.
  P._bindRepeatStops = function () {
    if (typeof window === "undefined" || !window.addEventListener) return;
    const stop = () => {
      this._stopRepeat();
      this._endDrag();
    };
    for (const type of ["pointerup", "pointercancel", "mouseup", "touchend", "touchcancel", "blur"]) window.addEventListener(type, stop);
    window.addEventListener("pointermove", (ev) => this._dragMove(ev));
    if (document.addEventListener) {
      document.addEventListener("visibilitychange", () => {
        if (document.hidden) stop();
      });
    }
  };

  // One knob step; id is a knob name ("spd") or a button id ("fcu-spd-inc"), dir ±1.
  P.knobAdjust = function (id, dir) {
    const m = /(spd|hdg|alt|vs)/.exec(String(id));
    if (!m) return;
    let d = Math.sign(Number(dir));
    if (!d) d = /-dec$/.test(String(id)) ? -1 : 1;
    const f = this.fcu;
    const ap = this._ap();
    const rec = ap && ap.ap;
    const engaged = !!(rec && rec.engaged);
    switch (m[1]) {
      case "spd":
        if (f.spdIsMach) {
          f.mach = U.clamp(Math.round((f.mach + 0.01 * d) * 100) / 100, 0.4, 0.92);
          if (engaged && rec.thrustMode === "MACH") ap.setTargetMach(f.mach);
        } else {
          f.spd = U.clamp(Math.round(f.spd) + d, 100, 400);
          if (engaged && rec.thrustMode === "SPEED") ap.setTargetSpeed(f.spd);
        }
        break;
      case "hdg":
        f.hdg = U.wrap360(Math.round(f.hdg) + d) % 360;
        if (engaged && (rec.rollMode === "HDG" || rec.rollMode === "TRK")) ap.setTargetHdg(f.hdg);
        break;
      case "alt":
        f.alt = U.clamp(f.alt + d * (f.altStep || 100), 0, 60000);
        break;
      case "vs":
        f.vs = U.clamp(f.vs + d * 100, -6000, 6000);
        if (engaged && rec.pitchMode === "VS") ap.setTargetVs(f.vs);
        break;
    }
    this.updateFCUDisplay();
  };

  P.updateFCUDisplay = function () {
    const f = this.fcu;
    setText(byId("fcu-spd-val"), Format.speed(f));
    setText(byId("fcu-spd-unit"), f.spdIsMach ? "" : "kt");
    setText(byId("fcu-spd-mode"), f.spdIsMach ? "MACH" : "SPD");
    setText(byId("fcu-hdg-val"), Format.heading(f.hdg));
    setText(byId("fcu-alt-val"), Format.altitude(f.alt));
    setText(byId("fcu-vs-val"), Format.verticalSpeed(f.vs));
  };

  P._withAp = function (fn) {
    const ap = this._ap();
    if (!ap || !ap.ap) return;
    fn.call(this, ap, ap.ap);
  };

  P._spdPush = function () {
    this._withAp((ap) => {
      const mode = this.fcu.spdIsMach ? "MACH" : "SPEED";
      ap.setThrustMode(mode);
      this.notify("A/THR " + mode + " 模式");
    });
  };

  P._spdPull = function () {
    this._withAp((ap, rec) => {
      const f = this.fcu;
      rec.athr = true;
      ap.setThrustMode(f.spdIsMach ? "MACH" : "SPEED");
      if (f.spdIsMach) ap.setTargetMach(f.mach);
      else ap.setTargetSpeed(f.spd);
      this.notify("速度选择 " + (f.spdIsMach ? "M" + f.mach.toFixed(3) : Math.round(f.spd) + " kt"));
    });
  };

  P._hdgPush = function () {
    this._withAp((ap) => {
      ap.setRollMode("NAV");
      this.notify("LNAV 已接通");
    });
  };

  P._hdgPull = function () {
    this._withAp((ap) => {
      ap.setRollMode("HDG");
      ap.setTargetHdg(this.fcu.hdg);
      this.notify("航向选择 " + Format.heading(this.fcu.hdg) + "°");
    });
  };

  P._altPush = function () {
    this._withAp((ap) => {
      const fm = this._fm();
      const ceiling = fm && fm.ac && fm.ac.perf ? fm.ac.perf.ceiling : null;
      if (!fin(ceiling)) return;
      ap.setTargetAlt(ceiling);
      ap.setPitchMode("ALT");
      this.notify("爬升至最高高度 " + ceiling + " ft");
    });
  };

  P._altPull = function () {
    this._withAp((ap) => {
      ap.setTargetAlt(this.fcu.alt);
      ap.setPitchMode("ALT SEL");
      this.notify("目标高度 " + this.fcu.alt + " ft");
    });
  };

  // Holding altitude means the altitude flown now, not whatever target was set before.
  P._holdCurrentAltitude = function (ap) {
    const fm = this._fm();
    if (fm && fin(fm.altFt)) ap.setTargetAlt(round100(fm.altFt));
    ap.setPitchMode("ALT");
  };

  P._altHold = function () {
    this._withAp((ap) => {
      this._holdCurrentAltitude(ap);
      this.notify("高度保持");
    });
  };

  P._vsPull = function () {
    this._withAp((ap) => {
      ap.setTargetVs(this.fcu.vs);
      ap.setPitchMode("VS");
      this.notify("垂直速度 " + Format.signedFpm(this.fcu.vs) + " fpm");
    });
  };

  P._apButton = function (n) {
    this._withAp((ap, rec) => {
      if (rec["ap" + n]) {
        ap.disengage("人工断开");
        return;
      }
      if (ap.engage(n) === false) this.notify("无法接通自动驾驶 (失速 / 严重超速)", "warn");
    });
  };

  P._athrButton = function () {
    this._withAp((ap, rec) => {
      const on = !rec.athr;
      rec.athr = on;
      if (on && !rec.thrustMode) ap.setThrustMode("SPEED");
      this.notify("自动推力 " + (on ? "接通" : "断开"), on ? "info" : "warn");
    });
  };

  P._locButton = function () {
    this._withAp((ap, rec) => {
      const armed = !rec.locArmed;
      rec.locArmed = armed;
      ap.setRollMode(armed ? "LOC" : "HDG");
      this.notify("LOC " + (armed ? "预位" : "取消"));
    });
  };

  P._apprButton = function () {
    this._withAp((ap, rec) => {
      ap.armAppr(!rec.apprArmed);
      this.notify("APPR " + (rec.apprArmed ? "预位" : "取消"));
    });
  };

  P._expedButton = function () {
    this._withAp((ap) => {
      ap.setPitchMode("FLCH");
      this.notify("FLCH / 速度优先");
    });
  };

  P._apDisconnect = function () {
    this._withAp((ap) => {
      if (ap.instinctiveDisconnect("人工断开") === "silenced") this.notify("AP 断开警告已消音", "info", 1500);
    });
  };

  P._levelButton = function () {
    this._withAp((ap) => {
      const fm = this._fm();
      this._holdCurrentAltitude(ap);
      ap.setRollMode("HDG");
      if (fm && fin(fm.heading)) ap.setTargetHdg(Math.round(U.wrap360(fm.heading)) % 360);
      this.notify("恢复机翼水平");
    });
  };

  P._togaButton = function () {
    this._withAp((ap) => {
      ap.goAround();
      this.notify("复飞 TOGA", "warn");
    });
  };

  // ------------------------------------------------------------------ pedestal

  P._bindPedestal = function () {
    const click = (id, fn) => this._on(id, "click", (ev) => fn.call(this, ev));
    click("gear-up", () => this.setGear(false));
    click("gear-down", () => this.setGear(true));
    click("spoiler-arm", () => {
      const fm = this._fm();
      if (!fm) return;
      fm.spoilerArmedLanding = !fm.spoilerArmedLanding;
      setOn(byId("spoiler-arm"), fm.spoilerArmedLanding);
      this.notify("地面扰流板 " + (fm.spoilerArmedLanding ? "预位" : "解除预位"));
    });
    click("speedbrake-toggle", () => {
      const fm = this._fm();
      if (fm && fm.setSpoilers) fm.setSpoilers(fm.spoilerCmd > 0.5 ? 0 : 1);
    });
    click("park-brake", () => {
      const fm = this._fm();
      if (!fm || !fm.setParkingBrake) return;
      fm.setParkingBrake(!fm.parkingBrake);
      setOn(byId("park-brake"), fm.parkingBrake);
      this.notify("停留刹车 " + (fm.parkingBrake ? "ON" : "OFF"));
    });
    click("pushback-btn", () => {
      const fm = this._fm();
      if (!fm || !fm.togglePushback) return;
      fm.togglePushback();
      setOn(byId("pushback-btn"), fm.pushbackActive);
      if (fm.pushbackActive) this.notify("推出中… 再按一次停止", "info", 2500);
      else this.notify("推出结束", "info", 1800);
    });
    click("battery-btn", () => {
      const fm = this._fm();
      if (!fm || !fm.toggleBattery) return;
      const on = fm.toggleBattery();
      setOn(byId("battery-btn"), on);
      this.notify("电池主开关 " + (on ? "ON — 座舱通电" : "OFF — 座舱断电"), "info", 1800);
    });
    click("apu-btn", () => this.toggleAPU());
    click("eng-start-1", () => this.toggleEngine(0));
    click("eng-start-2", () => this.toggleEngine(1));
    click("eng-start-all", () => {
      const fm = this._fm();
      if (!fm || !fm.startEngine) return;
      if (fm.startEngine("all") === false) this.notify("无法起动发动机 — 无电源或无燃油", "warn", 2500);
      else this.notify("全部发动机起动中");
    });
    for (const n of [1, 2]) {
      click("reverser-" + n, () => {
        const fm = this._fm();
        const eng = fm && fm.engines ? fm.engines[n - 1] : null;
        if (!eng) return;
        const armed = !eng.reverserArmed;
        if (fm.setReverser) fm.setReverser(n - 1, armed);
        else eng.reverserArmed = armed;
        setOn(byId("reverser-" + n), eng.reverserArmed);
      });
    }
    for (const [id, value, name] of THROTTLE_PRESETS) {
      click(id, () => {
        this.setThrottleAll(value);
        this.notify("油门 " + name);
      });
    }
    click("baro-std", () => {
      const pfds = this._pfdSettings();
      if (!pfds.length) return;
      const std = !pfds[0].baroStd;
      for (const s of pfds) s.baroStd = std;
      setOn(byId("baro-std"), std);
    });
    click("baro-dec", () => this._baroStep(-1));
    click("baro-inc", () => this._baroStep(1));
    this._buildLights();
    const track = byId("throttle-track");
    if (track) track.addEventListener("pointerdown", (ev) => this._dragStart(ev));
  };

  P.setGear = function (down) {
    const fm = this._fm();
    if (!fm || !fm.setGear) return false;
    const tasKt = fin(fm.tasKt) ? fm.tasKt : (fm.tas || 0) * KT_PER_MS;
    if (tasKt > (down ? GEAR_DOWN_LIMIT_KT : GEAR_UP_LIMIT_KT)) {
      this.notify("空速过高, 起落架不能收放", "warn");
      return false;
    }
    fm.setGear(down);
    this.notify("起落架 " + (down ? "放下" : "收上"));
    return true;
  };

  P.toggleAPU = function () {
    const fm = this._fm();
    if (!fm) return;
    if (fm.apuRunning) {
      if (fm.stopAPU) fm.stopAPU();
      this.notify("APU 停车");
    } else if (fm.startAPU && fm.startAPU() !== false) {
      this.notify("APU 起动中, 约 30 秒后可用");
    } else {
      this.notify("无法起动 APU — 请先接通电池", "warn", 2500);
    }
    setOn(byId("apu-btn"), fm.apuRunning);
  };

  P._engineStarted = function (fm, i) {
    const sw = fm.sys && fm.sys.sw ? fm.sys.sw.engMaster : null;
    if (sw) return !!(Array.isArray(sw) ? sw[i] : sw[i + 1] !== undefined ? sw[i + 1] : sw[i]);
    const eng = fm.engines ? fm.engines[i] : null;
    return !!eng && eng.state !== "off";
  };

  P.toggleEngine = function (i) {
    const fm = this._fm();
    if (!fm || !fm.engines || !fm.engines[i]) return;
    const n = i + 1;
    if (!this._engineStarted(fm, i)) {
      if (fm.startEngine(i) === false) this.notify("无法起动发动机 " + n + " — 无电源或无燃油", "warn", 2500);
      else this.notify("发动机 " + n + " 起动中");
    } else {
      fm.shutdownEngine(i);
      this.notify("发动机 " + n + " 关车");
    }
  };

  // Throttle from the panel: the input's throttle too, since with the autothrust off the frame
  // loop hands the input's throttle to the engines every frame.
  P.setThrottleAll = function (v) {
    const value = U.clamp01(v);
    const fm = this._fm();
    const input = this.sim && this.sim.input;
    if (input) {
      if (typeof input.setThrottlePreset === "function") input.setThrottlePreset(value);
      else if (input.axes) input.axes.throttle = input.axes.throttleL = input.axes.throttleR = value;
    }
    if (fm && fm.setThrottle) fm.setThrottle("all", value);
  };

  // One lever: its engine at once; the input's throttle follows, as the input keeps one
  // throttle for the keyboard, wheel and panel (both levers of a twin then move together).
  P.setLever = function (index, v) {
    const value = U.clamp01(v);
    const fm = this._fm();
    const input = this.sim && this.sim.input;
    if (input) {
      if (typeof input.setThrottlePreset === "function") input.setThrottlePreset(value);
      else if (input.axes) input.axes.throttle = input.axes.throttleL = input.axes.throttleR = value;
    }
    if (fm && fm.setThrottle) fm.setThrottle(index, value);
  };

  P._leverValue = function (lever, clientY) {
    const r = lever.getBoundingClientRect();
    if (!r || !(r.height > 0)) return null;
    return U.clamp01(1 - (clientY - r.top) / r.height);
  };

  P._dragStart = function (ev) {
    const target = ev.target;
    const knob = target && target.closest ? target.closest(".throttle-knob") : null;
    if (!knob) return;
    const lever = knob.parentNode;
    const index = Number(lever && lever.dataset ? lever.dataset.idx : NaN);
    if (!Number.isInteger(index)) return;
    if (ev.preventDefault) ev.preventDefault();
    this._drag = { lever, index };
    if (knob.setPointerCapture && ev.pointerId !== undefined) {
      try {
        knob.setPointerCapture(ev.pointerId);
      } catch (e) {
        /* capture is a nicety */
      }
    }
    this._dragMove(ev);
  };

  P._dragMove = function (ev) {
    const d = this._drag;
    if (!d || !ev || !fin(ev.clientY)) return;
    const v = this._leverValue(d.lever, ev.clientY);
    if (v !== null) this.setLever(d.index, v);
  };

  P._endDrag = function () {
    this._drag = null;
  };

  P._pfdSettings = function () {
    const sim = this.sim || {};
    return [sim.pfdL, sim.pfdR].filter((p) => p && p.settings).map((p) => p.settings);
  };

  P._baroStep = function (d) {
    for (const s of this._pfdSettings()) {
      const cur = fin(s.baroSetting) ? s.baroSetting : 1013;
      s.baroSetting = U.clamp(cur + d, 950, 1050);
    }
  };

  P._buildLights = function () {
    const box = byId("lights-panel");
    if (!box) return;
    clear(box);
    const lights = this.sim && typeof this.sim.getLights === "function" ? this.sim.getLights() : {};
    for (const [key, label] of LIGHTS) {
      const btn = make("button", "light-btn" + (lights[key] ? " on" : ""), label);
      btn.type = "button";
      btn.dataset.light = key;
      btn.addEventListener("click", () => {
        const sim = this.sim;
        if (!sim || typeof sim.getLights !== "function" || typeof sim.setLights !== "function") return;
        const on = !sim.getLights()[key];
        sim.setLights({ [key]: on });
        setOn(btn, !!sim.getLights()[key]);
      });
      box.appendChild(btn);
    }
  };

  P._buildFlapDetents = function (typeKey) {
    const box = byId("flap-detents");
    if (!box) return;
    clear(box);
    let names = [];
    try {
      names = FS.Aero && FS.Aero.flapDetents ? FS.Aero.flapDetents(typeKey) : [];
    } catch (e) {
      names = [];
    }
    names.forEach((name, i) => {
      const btn = make("button", "flap-detent", name);
      btn.type = "button";
      btn.dataset.idx = String(i);
      btn.addEventListener("click", () => {
        const fm = this._fm();
        if (!fm || !fm.setFlapDetent) return;
        const set = fm.setFlapDetent(i);
        this.highlightFlapDetent(i);
        this.notify("襟翼 " + (set === undefined ? name : set));
      });
      box.appendChild(btn);
    });
  };

  P.highlightFlapDetent = function (index) {
    const box = byId("flap-detents");
    if (!box) return;
    for (const btn of box.querySelectorAll(".flap-detent")) btn.classList.toggle("active", Number(btn.dataset.idx) === index);
  };

  P._buildThrottleLevers = function (count) {
    const track = byId("throttle-track");
    this.throttleLevers = [];
    if (!track) return;
    clear(track);
    for (let i = 0; i < count; i++) {
      const lever = make("div", "throttle-lever");
      lever.dataset.idx = String(i);
      const knob = make("div", "throttle-knob", String(i + 1));
      lever.appendChild(knob);
      track.appendChild(lever);
      this.throttleLevers.push({ el: lever, knob, index: i });
    }
  };

  P._buildAutobrake = function (modes, current) {
    const box = byId("autobrake-list");
    if (!box) return;
    clear(box);
    for (const mode of modes) {
      const btn = make("button", "ab-btn" + (mode === current ? " on" : ""), mode);
      btn.type = "button";
      btn.dataset.mode = mode;
      btn.addEventListener("click", () => {
        const fm = this._fm();
        if (!fm || !fm.setAutoBrake) return;
        fm.setAutoBrake(mode);
        for (const b of box.querySelectorAll(".ab-btn")) b.classList.toggle("on", b.dataset.mode === mode);
        this.notify("自动刹车 " + mode);
      });
      box.appendChild(btn);
    }
  };

  // ------------------------------------------------------------------ display tools and views

  P._bindTools = function () {
    const nds = () => [this.sim && this.sim.ndL, this.sim && this.sim.ndR].filter(Boolean);
    this._on("nd-range-up", "click", () => nds().forEach((d) => d.cycleRange && d.cycleRange(true)));
    this._on("nd-range-down", "click", () => nds().forEach((d) => d.cycleRange && d.cycleRange(false)));
    this._on("nd-mode", "click", () => {
      const list = nds();
      if (!list.length) return;
      const mode = list[0].mode === "ROSE" ? "ARC" : "ROSE";
      for (const d of list) {
        if (typeof d.setMode === "function") d.setMode(mode);
        else d.mode = mode;
      }
      this.notify("ND 模式 " + mode);
    });
    const flip = (id, key) =>
      this._on(id, "click", () => {
        const list = nds();
        if (!list.length) return;
        const on = !list[0][key];
        for (const d of list) d[key] = on;
        setOn(byId(id), on);
      });
    flip("nd-terrain", "terrainOn");
    flip("nd-weather", "weatherOn");
    this._on("panel-toggle", "click", () => this.toggleSidePanels());
    this._on("panelview-btn", "click", () => {
      if (this.sim && typeof this.sim.togglePanelView === "function") this.sim.togglePanelView();
    });
    this._on("view-select", "change", (ev) => {
      const rig = this.sim && this.sim.cameraRig;
      if (rig && rig.setMode) {
        rig.setMode(ev.target.value);
        this._notifyView(rig);
      }
      if (ev.target.blur) ev.target.blur();
    });
    this._on("view-btn", "click", () => {
      const rig = this.sim && this.sim.cameraRig;
      if (rig && rig.cycle) {
        rig.cycle(1);
        this._notifyView(rig);
      }
    });
    this._on("yoke-btn", "click", () => {
      const input = this.sim && this.sim.input;
      if (!input || typeof input.setMouseYoke !== "function") return;
      input.setMouseYoke(!input.mouseYoke);
      this.notify(input.mouseYoke ? "鼠标驾驶杆: 开 (光标相对屏幕中心 = 杆量, M 键关闭)" : "鼠标驾驶杆: 关", "info", 3000);
    });
    this._on("ui-toggle", "click", () => this.toggleInterface());
    for (const id of ["master-warning", "master-caution"]) {
      this._on(id, "click", () => {
        if (FS.Alerts && typeof FS.Alerts.ack === "function") FS.Alerts.ack();
      });
    }
  };

  P._notifyView = function (rig) {
    const name = typeof rig.getModeName === "function" ? rig.getModeName() : rig.mode;
    this.notify("视角: " + name, "info", 1500);
  };

  P._bindBus = function () {
    const bus = FS.Bus;
    if (!bus || typeof bus.on !== "function") return;
    bus.on("camera:mode", (ev) => {
      if (!ev) return;
      setText(byId("view-name"), String(ev.name || ev.mode || "").replace(/\s*\([^)]*\)\s*$/, ""));
      const sel = byId("view-select");
      if (sel && ev.mode) sel.value = ev.mode;
    });
    bus.on("input:mouseYoke", (ev) => {
      const on = !!(ev && ev.on);
      setOn(byId("yoke-btn"), on);
      setHidden(byId("yoke-reticle"), !on);
    });
  };

  // ------------------------------------------------------------------ keys

  P._bindKeys = function () {
    if (typeof window === "undefined" || !window.addEventListener) return;
    window.addEventListener("keydown", (ev) => this._onKey(ev));
  };

  P._onKey = function (ev) {
    if (isTyping(ev)) return;
    const code = ev.code;
    if (code === "F1" || ev.key === "?" || (code === "Slash" && ev.shiftKey)) {
      ev.preventDefault();
      this.toggleHelp();
    } else if (code === "Escape" || ev.key === "Escape") {
      if (this.helpOpen) this.toggleHelp(false);
      else if (this.pauseOpen) this.closePause();
      else if (!this.menuOpen) this.openPause();
    } else if (code === "Tab") {
      ev.preventDefault();
      if (!this.menuOpen) this.toggleSidePanels();
    } else if (code === "Backquote") {
      if (!this.menuOpen) this.toggleInterface();
    }
  };

  // ------------------------------------------------------------------ flight start

  P.syncFromSim = function () {
    const fm = this._fm();
    if (!fm) return;
    const f = this.fcu;
    f.hdg = Math.round(U.wrap360(fm.heading || 0)) % 360;
    f.alt = round100(fm.altFt || 0);
    f.spd = Math.max(100, Math.round(fm.iasKt || 0));
    this.updateFCUDisplay();
    const typeKey = fm.typeKey;
    this._buildFlapDetents(typeKey);
    const detent = fin(fm.flapDetentIndex) ? fm.flapDetentIndex : FS.Aero && FS.Aero.nearestDetent ? FS.Aero.nearestDetent(typeKey, fm.flapPos || 0) : 0;
    this.highlightFlapDetent(detent);
    this._buildThrottleLevers(fm.engines ? fm.engines.length : 0);
    const modes = fm.ac && fm.ac.systems && Array.isArray(fm.ac.systems.autoBrake) ? fm.ac.systems.autoBrake : ["OFF"];
    // A scenario may have set a mode already; the buttons show what the aircraft has.
    this._buildAutobrake(modes, modes.includes(fm.autoBrake) ? fm.autoBrake : "OFF");
    fm.spoilerArmedLanding = true;
    setOn(byId("spoiler-arm"), true);
    setOn(byId("park-brake"), fm.parkingBrake);
    setOn(byId("battery-btn"), fm.batteryOn);
    setOn(byId("apu-btn"), fm.apuRunning);
    setOn(byId("pushback-btn"), fm.pushbackActive);
    for (const n of [1, 2]) setOn(byId("reverser-" + n), fm.engines && fm.engines[n - 1] && fm.engines[n - 1].reverserArmed);
    const lights = this.sim && typeof this.sim.getLights === "function" ? this.sim.getLights() : {};
    const box = byId("lights-panel");
    if (box) for (const b of box.querySelectorAll(".light-btn")) setOn(b, lights[b.dataset.light]);
    this._sig = {};
  };

  // ------------------------------------------------------------------ refresh

  P.update = function (dt, state) {
    if (this.menuOpen) {
      this._menuAcc += dt || 0;
      if (this._menuAcc < MENU_REFRESH_S) return;
      this._menuAcc = 0;
    }
    const fm = this._fm();
    if (!state || !fm) return;
    this._updateLevers(fm);
    const sim = this.sim;
    setHidden(byId("pause-indicator"), !(sim.paused && !this.pauseOpen && !this.menuOpen));
    const input = sim.input;
    if (input && input.mouseYoke && input.mouseStick) {
      const dot = byId("yoke-dot");
      if (dot) dot.style.transform = "translate(" + (input.mouseStick.x || 0) * YOKE_DOT_PX + "px, " + (input.mouseStick.y || 0) * YOKE_DOT_PX + "px)";
    }
    this.updateFCUDisplay();
    this._updateStatusBar(state);
    this._updateObjectives();
    this._updateChecklist(state);
    this._updateFMA();
    this._updateGear(state);
    this._updateFuel(state);
  };

  P._updateLevers = function (fm) {
    const thr = fm.throttle || [];
    for (const lever of this.throttleLevers) {
      const v = U.clamp01(thr[lever.index] || 0);
      lever.knob.style.bottom = (v * 100).toFixed(1) + "%";
      const eng = fm.engines ? fm.engines[lever.index] : null;
      lever.el.classList.toggle("reverser", !!eng && eng.reverserPos > 0.05);
    }
  };

  P._updateStatusBar = function (st) {
    const num = (v) => (fin(v) ? v : 0);
    setText(byId("sb-ias"), Math.round(num(st.iasKt)) + " kt");
    setText(byId("sb-mach"), "M" + num(st.mach).toFixed(3));
    setText(byId("sb-alt"), Math.round(num(st.altFt)).toLocaleString() + " ft");
    setText(byId("sb-agl"), fin(st.aglFt) && st.aglFt < 2500 ? Math.round(st.aglFt) + " ft AGL" : "");
    setText(byId("sb-vs"), Format.signedFpm(num(st.vsFpm)) + " fpm");
    setText(byId("sb-hdg"), Format.heading(num(st.heading)) + "°");
    const wind = st.wind || {};
    setText(byId("sb-wind"), Format.heading(num(wind.dir)) + "°/" + Math.round(num(wind.speed)) + " kt");
    const engines = st.engines || [];
    setText(byId("sb-n1"), engines.map((e) => Math.round(num(e.n1))).join(" / ") + " %");
    setText(byId("sb-fuel"), (num(st.fuelKg) / 1000).toFixed(1) + " t");
    setText(byId("sb-gw"), (num(st.gw) / 1000).toFixed(1) + " t");
    setText(byId("sb-time"), Format.elapsed(st.time));
    setText(byId("sb-trk"), "TRK " + Format.heading(num(st.track)) + "°");
    setText(byId("sb-gs"), Math.round(num(st.gsKt)) + " kt GS");
    const lamps = FS.Alerts && FS.Alerts.lamps ? FS.Alerts.lamps : {};
    const mw = byId("master-warning");
    if (mw) mw.classList.toggle("lit", !!(st.masterWarning || lamps.mw));
    const mc = byId("master-caution");
    if (mc) mc.classList.toggle("lit", !!(st.overspeed || st.configWarning || st.stallWarning || lamps.mc));
  };

  P._updateObjectives = function () {
    const box = byId("objectives");
    if (!box) return;
    const mgr = this.sim && this.sim.scenarioMgr;
    const list = mgr && Array.isArray(mgr.objectives) ? mgr.objectives : [];
    const pct = (o) => U.clamp01(fin(o.progressPct) ? o.progressPct : 0);
    const sig = list.length ? (mgr.title || "") + "|" + list.map((o) => (o.done ? "1" : "0") + (o.continuous ? pct(o).toFixed(2) : "")).join(",") : "";
    if (sig === this._sig.objectives) return;
    this._sig.objectives = sig;
    clear(box);
    if (!list.length) return;
    box.appendChild(make("div", "obj-title", mgr.title || ""));
    for (const o of list) {
      const row = make("div", "obj-row" + (o.done ? " done" : ""));
      row.appendChild(make("span", "obj-mark", o.done ? "✓" : "○"));
      row.appendChild(make("span", "obj-text", o.text || ""));
      if (o.continuous && !o.done) {
        const bar = make("span", "obj-bar");
        const fill = make("span", "obj-fill");
        fill.style.width = (pct(o) * 100).toFixed(0) + "%";
        bar.appendChild(fill);
        row.appendChild(bar);
      }
      box.appendChild(row);
    }
  };

  P._updateChecklist = function (st) {
    const body = byId("checklist-body");
    const mgr = this.sim && this.sim.checklistMgr;
    if (!body || !mgr) return;
    if (!mgr.active) {
      if (this._sig.checklist) {
        this._sig.checklist = "";
        clear(body);
      }
      return;
    }
    let status;
    try {
      status = mgr.status(st);
    } catch (e) {
      return;
    }
    const items = status && Array.isArray(status.items) ? status.items : [];
    const sig = mgr.active + "|" + items.map((it) => (it.done ? "1" : "0")).join("");
    if (sig === this._sig.checklist) return;
    this._sig.checklist = sig;
    clear(body);
    const done = items.filter((it) => it.done).length;
    const head = make("div", "cl-head");
    head.appendChild(document.createTextNode(String(status.name || "") + " "));
    head.appendChild(make("span", null, "(" + (status.nameEn || "") + ")"));
    head.appendChild(document.createTextNode(" "));
    head.appendChild(make("b", null, done + "/" + items.length));
    body.appendChild(head);
    for (const it of items) {
      const row = make("div", "cl-row" + (it.done ? " done" : ""));
      row.appendChild(make("span", "cl-box", it.done ? "✓" : ""));
      row.appendChild(make("span", "cl-text", it.text || ""));
      body.appendChild(row);
    }
    setText(byId("checklist-title"), String(status.name || ""));
  };

  P._updateFMA = function () {
    const ap = this._ap();
    if (!ap || typeof ap.getFMA !== "function") return;
    const fma = ap.getFMA() || {};
    const rec = ap.ap || {};
    const strip = byId("fma-strip");
    const sig = [fma.thrust, fma.pitch, fma.roll].join("|");
    if (strip && sig !== this._sig.fma) {
      this._sig.fma = sig;
      clear(strip);
      strip.appendChild(make("span", "fma-a", fma.thrust || ""));
      strip.appendChild(make("span", "fma-v", fma.pitch || ""));
      strip.appendChild(make("span", "fma-l", fma.roll || ""));
    }
    setOn(byId("fcu-ap1"), fma.ap1);
    setOn(byId("fcu-ap2"), fma.ap2);
    setOn(byId("fcu-athr"), fma.athr);
    setOn(byId("fcu-loc"), ap.locCaptured);
    setOn(byId("fcu-appr"), rec.apprArmed);
  };

  P._updateGear = function (st) {
    const el = byId("gear-indicator");
    const pos = fin(st.gearPos) ? st.gearPos : 1;
    const state = pos > 0.99 ? "down" : pos < 0.01 ? "up" : "transit";
    if (!el || state === this._sig.gear) return;
    this._sig.gear = state;
    el.className = "gear-indicator " + state;
    el.textContent = state === "down" ? "DOWN" : state === "up" ? "UP" : "IN TRANSIT";
  };

  P._updateFuel = function (st) {
    const cap = fin(st.fuelCapacity) && st.fuelCapacity > 0 ? st.fuelCapacity : 0;
    const fuel = fin(st.fuelKg) ? st.fuelKg : 0;
    const fill = byId("fuel-bar-fill");
    if (fill) fill.style.width = (cap ? (fuel / cap) * 100 : 0).toFixed(1) + "%";
    setText(byId("fuel-text"), (fuel / 1000).toFixed(2) + " t / " + Math.round(cap / 1000) + " t");
  };

  // ------------------------------------------------------------------ notifications

  P.notify = function (text, type, durationMs) {
    const kind = type ? String(type) : "info";
    const ms = fin(durationMs) && durationMs > 0 ? durationMs : hasOwn(NOTIF_DURATION_MS, kind) ? NOTIF_DURATION_MS[kind] : NOTIF_DEFAULT_MS;
    const message = String(text);
    this.notifications.push({ text: message, type: kind, t: Date.now() });
    while (this.notifications.length > NOTIF_HISTORY_MAX) this.notifications.shift();
    const box = byId("notifications");
    if (!box || typeof document === "undefined") return null;
    const el = make("div", "notif notif-" + kind.replace(/[^\w-]/g, ""), message);
    box.appendChild(el);
    while (box.children.length > NOTIF_SHOWN_MAX) box.removeChild(box.firstElementChild);
    setTimeout(() => {
      el.classList.add("fade");
      setTimeout(() => {
        if (el.parentNode) el.parentNode.removeChild(el);
      }, NOTIF_FADE_MS);
    }, ms);
    return el;
  };

  FS.HUD = HUD;
  FS.Log.info("hud.js 已加载 — 主菜单、FCU、基座面板、状态栏与通知");
})(window.FS);
