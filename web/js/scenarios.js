/* scenarios.js — the scenario table (FS.SCENARIOS) with each flight's set-up and objectives, the scenario
   runner (FS.ScenarioManager), and the nine normal-procedure checklists (FS.CHECKLISTS) with the phase
   tracker that ticks their items from the state snapshot (FS.ChecklistManager). */
(function (FS) {
  "use strict";
  const U = FS.Utils;
  const C = FS.CONST;
  const hasOwn = U.hasOwn;
  const fin = (v) => typeof v === "number" && isFinite(v);

  const HOLD_S = 6;
  const ALL_LIGHTS = ["landing", "taxi", "strobe", "beacon", "nav", "logo", "wing", "cabin", "rwyTurnoff"];

  function emit(ev, payload) {
    if (FS.Bus && FS.Bus.emit) FS.Bus.emit(ev, payload);
  }

  // ------------------------------------------------------------------ set-up helpers
  function airportOf(ctx) {
    const A = FS.Airports;
    const icao = ctx && ctx.airportIcao;
    const apt = A && A.byIcao && icao ? A.byIcao(icao) : null;
    if (apt) return apt;
    const first = A && A.list && A.list.length ? A.list[0] : null;
    if (!first) throw new Error("机场数据库为空");
    return first;
  }

  function runwayOf(ctx, apt) {
    if (ctx && ctx.runwayIdent) return String(ctx.runwayIdent);
    const rw = apt && apt.runways && apt.runways[0];
    if (!rw) throw new Error("找不到跑道 " + (apt ? apt.icao : ""));
    return rw.ident;
  }

  // The player's fuel and payload choices win; a scenario's own fraction applies where none was made
  // (context `fuelPct` / `payloadPct` absent or not a finite number).
  function loadAircraft(ctx, fuelFrac, payloadFrac) {
    const fm = ctx.fm;
    const mass = fm.ac.mass;
    const fuel = fin(ctx.fuelPct) ? ctx.fuelPct : fuelFrac;
    const payload = fin(ctx.payloadPct) ? ctx.payloadPct : payloadFrac;
    if (fin(fuel)) fm.setFuel(Math.round(U.clamp01(fuel) * mass.maxFuel));
    if (fin(payload)) fm.setPayload(Math.round(U.clamp01(payload) * mass.maxPayload));
  }

  function setWeather(ctx, name) {
    const env = ctx.env;
    const E = FS.Environment;
    if (!env || typeof env.setWeather !== "function") return;
    if (typeof name === "string") {
      if (E && typeof E.presetWeather === "function") env.setWeather(E.presetWeather(name));
    } else env.setWeather(name);
  }

  function setTime(ctx, hours) {
    if (ctx.env && typeof ctx.env.setTimeOfDay === "function") ctx.env.setTimeOfDay(hours);
  }

  function lights(ctx, on, off) {
    if (typeof ctx.setLights !== "function") return;
    const rec = {};
    for (const k of off || []) rec[k] = false;
    for (const k of on || []) rec[k] = true;
    ctx.setLights(rec);
  }

  const apObj = (ctx) => (ctx.ap && ctx.ap.ap ? ctx.ap : null);

  function apDisengage(ctx) {
    const ap = apObj(ctx);
    if (!ap) return;
    if (ap.ap.engaged && typeof ap.disengage === "function") {
      ap.disengage("场景设定");
      if (typeof ap.silenceDisconnectWarning === "function") ap.silenceDisconnectWarning();
    }
    ap.ap.engaged = ap.ap.ap1 = ap.ap.ap2 = false;
  }

  function selectIls(ctx, icao, ident) {
    const ap = apObj(ctx);
    const rec = ap ? ap.ap : ctx.fm.ap;
    rec.ilsIcao = icao;
    rec.ilsRwy = ident;
  }

  function disarmApproach(ctx) {
    const ap = apObj(ctx);
    const rec = ap ? ap.ap : ctx.fm.ap;
    if (ap && typeof ap.armAppr === "function") ap.armAppr(false);
    rec.apprArmed = rec.locArmed = rec.gsArmed = false;
  }

  // Approach placement with the gear up and intermediate flaps: lowering them is the crew's task.
  function intermediateConfig(fm) {
    const list = fm.ac.flaps;
    let idx = 0;
    for (let i = 0; i < list.length; i++) if (list[i].pos <= 0.5) idx = i;
    fm.setFlapDetent(idx);
    fm.flapPos = fm.flapCmd;
    fm.slatPos = list[idx].slat;
    fm.flapData = FS.Aero.flapAt(fm.ac, fm.flapPos);
    fm.gearCmd = fm.gearPos = 0;
  }

  function ilsOrFail(icao, ident) {
    const A = FS.Airports;
    const ils = A && A.ilsWorld ? A.ilsWorld(icao, ident, true) : null;
    if (!ils) throw new Error("该跑道没有 ILS");
    return ils;
  }

  const wrapDir = (d) => {
    const r = Math.round(U.wrap360(d));
    return r === 0 ? 360 : r;
  };

  // ------------------------------------------------------------------ objective helpers
  const sysOf = (s) => s.sys || null;
  const engs = (s) => s.engines || [];
  const airborne = (s) => !s.onGround;
  const landed = (x) => !!x.mem.landed;
  const touchdownUnder = (s, x, limit) => landed(x) && s.onGround && fin(s.touchdownVS) && Math.abs(s.touchdownVS) < limit;

  // Whether a world point lies inside the runway's rectangle (its threshold, heading, length and width).
  function onRunway(geo, x, z) {
    if (!geo || !fin(x) || !fin(z)) return false;
    const h = geo.hdgTrue * C.DEG;
    const dx = x - geo.threshold.x;
    const dz = z - geo.threshold.z;
    const along = dx * Math.sin(h) - dz * Math.cos(h);
    const lateral = dx * Math.cos(h) + dz * Math.sin(h);
    return along >= 0 && along <= geo.lengthM && Math.abs(lateral) <= geo.widthM / 2;
  }

  function runwayGeo(x) {
    if (x.mem.rwy === undefined) {
      const A = FS.Airports;
      x.mem.rwy = (A && A.runwayWorldGeometry && x.icao && x.rwyIdent && A.runwayWorldGeometry(x.icao, x.rwyIdent, true)) || null;
    }
    return x.mem.rwy;
  }

  function locDeviation(s, x) {
    const A = FS.Airports;
    const AP = FS.Autopilot;
    if (x.mem.ils === undefined) x.mem.ils = (A && A.ilsWorld && x.icao && x.rwyIdent && A.ilsWorld(x.icao, x.rwyIdent, true)) || null;
    if (!x.mem.ils || !AP || !AP.ilsDeviations || !s.pos) return null;
    const d = AP.ilsDeviations(x.mem.ils, s.pos);
    return d ? d.locDdm : null;
  }

  const obj = (text, check, extra) => Object.assign({ text, check, continuous: false }, extra || {});
  const cont = (text, check, extra) => Object.assign({ text, check, continuous: true }, extra || {});

  // ------------------------------------------------------------------ scenario table
  const SCENARIOS = [
    {
      id: "cold-dark", name: "冷舱启动", nameEn: "Cold & Dark", difficulty: "入门", coldDark: true,
      description: "飞机完全断电停靠在停机坪的机位上。接通电池、启动 APU、起动发动机, 推出后滑行至跑道。",
      hint: "按 Shift+E 接通电池与电源 (座舱点亮), 再按 Shift+A 接通 APU; 等待 APU 可用后按 Ctrl+S 起动全部发动机; 松开停留刹车 (Shift+B) 后按 Shift+P 推出, 再滑行至跑道。",
      setup(ctx) {
        const fm = ctx.fm;
        const apt = airportOf(ctx);
        const stand = fm.placeAtStand(apt.icao, { parkingBrake: true, flapPos: 0, batteryOn: false, runwayIdent: ctx.runwayIdent });
        loadAircraft(ctx, 0.3, 0.7);
        fm.setFlapDetent(0);
        fm.flapPos = fm.flapCmd = 0;
        fm.slatPos = 0;
        fm.flapData = FS.Aero.flapAt(fm.ac, 0);
        fm.gearCmd = fm.gearPos = 1;
        fm.setParkingBrake(true);
        fm.apuRunning = false;
        fm.apuAvail = false;
        fm.apuTimer = 0;
        fm.apuGenOnline = false;
        for (let i = 0; i < fm.genOnline.length; i++) fm.genOnline[i] = false;
        for (const e of fm.engines) {
          e.setOff();
          e.egt = 15;
        }
        fm.setThrottle("all", 0);
        lights(ctx, [], ALL_LIGHTS);
        if (fm.sys && fm.sys.setColdDark) fm.sys.setColdDark();
        fm.batteryOn = false;
        setWeather(ctx, "few");
        const ap = apObj(ctx);
        apDisengage(ctx);
        (ap ? ap.ap : fm.ap).pitchMode = "OFF";
        const standName = fm.standName || (stand && stand.name != null ? String(stand.name) : "");
        return { title: "冷舱启动", subtitle: (apt.nameZh || apt.name || apt.icao) + " · " + (standName || "停机坪") };
      },
      objectives: [
        obj("接通电瓶 BAT 1 + BAT 2 与外部电源 EXT PWR", (s) => !!(sysOf(s) && s.sys.bat1 && s.sys.bat2 && s.sys.ac)),
        obj("ADIRS 置 NAV 并完成对准", (s) => !!(sysOf(s) && s.sys.irStates.length && s.sys.irStates.every((m) => m === "nav"))),
        obj("燃油泵 ON, 信标灯 BEACON ON", (s) => {
          const p = sysOf(s) ? s.sys.pumps : null;
          return !!(p && p[0] && p[1] && p[4] && p[5] && s.lights && s.lights.beacon);
        }),
        obj("APU MASTER + START, 等待 APU AVAIL", (s) => !!(sysOf(s) && s.sys.apuAvail)),
        obj("APU BLEED ON (起动引气)", (s) => !!(sysOf(s) && s.sys.apuBleedOn)),
        obj("起动两台发动机至慢车", (s) => engs(s).length > 0 && engs(s).every((e) => e.state === "running" && e.n1 > 15)),
        obj("松开停留刹车", (s) => !s.parkingBrake),
        obj("推出离开停机位 (Shift+P)", (s) => !!s.pushbackDone),
        cont("滑行速度不超过 25 kt", (s) => s.onGround && !s.pushback && s.gsKt >= 3 && s.gsKt <= 25),
      ],
    },
    {
      id: "takeoff", name: "正常起飞", nameEn: "Normal Takeoff", difficulty: "入门",
      description: "已在跑道头对正。襟翼已设定, 发动机运转中。推油门至起飞推力, 抬前轮, 按 V2 爬升。",
      hint: "按 8 设定起飞推力 (TOGA), 达到 VR 后按 ↓ (或 S) 抬前轮。",
      setup(ctx) {
        const apt = airportOf(ctx);
        const rwy = runwayOf(ctx, apt);
        ctx.fm.setupForTakeoff(apt.icao, rwy);
        loadAircraft(ctx, 0.3, 0.72);
        setWeather(ctx, "clear");
        lights(ctx, ["beacon", "nav", "strobe", "landing", "taxi"]);
        return { title: "正常起飞", subtitle: apt.icao + " · " + rwy };
      },
      objectives: [
        obj("推至起飞推力 (N1 > 90%)", (s) => engs(s).length > 0 && engs(s).every((e) => e.n1 > 90)),
        obj("达到 VR 后抬前轮", (s) => s.pitchDeg > 5 && airborne(s)),
        obj("离地后收起飞襟翼", (s) => s.flapPos < 0.02 && airborne(s) && s.aglFt > 400),
        obj("收上起落架", (s) => s.gearPos < 0.02),
        obj("爬升至 5000 ft", (s) => s.altFt > 5000),
      ],
    },
    {
      id: "cruise", name: "巡航飞行", nameEn: "Cruise Flight", difficulty: "入门",
      description: "已在巡航高度以经济马赫数飞行。练习自动驾驶模式切换、高度/速度选择、航路导航。",
      hint: "使用 H 选择航向, L 保持高度, J 接通 LNAV。",
      setup(ctx) {
        const fm = ctx.fm;
        const apt = airportOf(ctx);
        const mach = fm.ac.perf.cruiseMach;
        fm.setupForCruise(apt.lat, apt.lon, 35000, 90, mach);
        loadAircraft(ctx, null, null);
        const fms = ctx.fms;
        if (fms && typeof fms.buildDirectRoute === "function") {
          fms.buildDirectRoute("ZSPD", "KLAX", 37000, 8);
          fms.activeLeg = 1;
          fms.fm = fm;
          fm.fms = fms;
        }
        const ap = apObj(ctx);
        if (ap) {
          ap.setRollMode("HDG");
          ap.setTargetHdg(90);
          ap.setPitchMode("ALT");
          ap.setTargetAlt(35000);
          ap.setThrustMode("MACH");
          ap.setTargetMach(mach);
          if (!ap.engage(1)) ap.ap.engaged = ap.ap.ap1 = true;
        }
        setWeather(ctx, "scattered");
        setTime(ctx, 10);
        lights(ctx, ["beacon", "nav", "strobe"], ["landing", "taxi"]);
        return { title: "巡航飞行", subtitle: "FL350 · M" + mach.toFixed(2) };
      },
      objectives: [
        cont("保持高度 ±100 ft 以内 60 秒", (s, x) => {
          const ap = x.ap && x.ap.ap;
          const ref = ap && fin(ap.targetAltFt) ? ap.targetAltFt : x.mem.startAltFt;
          return airborne(s) && Math.abs(s.altFt - ref) <= 100;
        }, { holdS: 60 }),
        obj("切换至 LNAV 沿航路飞行", (s, x) => !!(x.ap && x.ap.ap && x.ap.ap.rollMode === "NAV")),
        obj("试验 V/S 模式爬升至 FL370", (s) => s.altFt > 36500),
        obj("观察燃油流量与 EGT", (s, x) => engs(s).length > 0 && engs(s).every((e) => e.state === "running") && s.time - x.startTime >= 30),
      ],
    },
    {
      id: "ils-approach", name: "ILS 精密进近", nameEn: "ILS Approach", difficulty: "进阶",
      description: "从跑道中心线延长线 12 海里处开始, 截获航向道与下滑道, 跟随指引下降至决断高度。",
      hint: "按 I 预位 APPR, 截获 LOC 与 GS 后飞机自动跟随。",
      setup(ctx) {
        const fm = ctx.fm;
        const apt = airportOf(ctx);
        const rwy = runwayOf(ctx, apt);
        const ils = ilsOrFail(apt.icao, rwy);
        fm.setupForApproach(apt.icao, rwy, 12);
        intermediateConfig(fm);
        loadAircraft(ctx, 0.14, null);
        const vs = fm.getVSpeeds();
        const ap = apObj(ctx);
        selectIls(ctx, apt.icao, rwy);
        disarmApproach(ctx);
        if (ap) {
          ap.setRollMode("HDG");
          ap.setTargetHdg(ils.course);
          ap.setPitchMode("ALT");
          ap.setTargetAlt(Math.round(fm.altFt / 100) * 100);
          ap.setThrustMode("SPEED");
          ap.setTargetSpeed(vs.Vapp + 20);
          if (!ap.engage(1)) ap.ap.engaged = ap.ap.ap1 = true;
        }
        const fms = ctx.fms;
        if (fms && typeof fms.addWaypoint === "function") {
          if (fms.clearRoute) fms.clearRoute();
          fms.addWaypoint({ ident: rwy, type: "runway", lat: ils.thresholdLat, lon: ils.thresholdLon, altFt: ils.thresholdElevFt });
          fms.fm = fm;
          fm.fms = fms;
        }
        setWeather(ctx, "broken");
        setTime(ctx, 16);
        lights(ctx, ["beacon", "nav", "strobe", "landing"], ["taxi"]);
        return { title: "ILS 精密进近", subtitle: apt.icao + " · " + rwy + " · " + Number(ils.freqMHz).toFixed(2) };
      },
      objectives: [
        obj("截获航向道 (LOC)", (s, x) => !!(x.ap && x.ap.locCaptured)),
        obj("截获下滑道 (GS)", (s, x) => !!(x.ap && x.ap.gsCaptured)),
        obj("放下起落架", (s) => s.gearPos > 0.99),
        obj("着陆襟翼设定", (s) => s.flapPos > 0.7),
        obj("在跑道范围内接地", (s, x) => landed(x) && s.onGround && onRunway(runwayGeo(x), x.mem.tdX, x.mem.tdZ)),
        obj("接地垂直速度小于 -400 fpm", (s, x) => touchdownUnder(s, x, 400)),
      ],
    },
    {
      id: "crosswind", name: "侧风着陆挑战", nameEn: "Crosswind Landing", difficulty: "困难",
      description: "25 节正侧风、中等湍流。练习蟹形进近与拉平接地, 保持跑道中心线。",
      hint: "用方向舵消除偏流, 落地前用交叉操纵对正跑道。",
      setup(ctx) {
        const fm = ctx.fm;
        const apt = airportOf(ctx);
        const rwy = runwayOf(ctx, apt);
        const ils = ilsOrFail(apt.icao, rwy);
        fm.setupForApproach(apt.icao, rwy, 8);
        intermediateConfig(fm);
        loadAircraft(ctx, 0.12, null);
        const dir = wrapDir(ils.course + 90);
        setWeather(ctx, {
          cloudCover: 0.65, cloudBaseFt: 2500, visibilityM: 8000, windDirDeg: dir, windSpeedKt: 25, gustKt: 34,
          turbulence: 0.55, temperatureC: 12, qnhHpa: 1008,
        });
        setTime(ctx, 17.5);
        fm.setWind(dir, 25, 34, 0.55);
        selectIls(ctx, apt.icao, rwy);
        const ap = apObj(ctx);
        apDisengage(ctx);
        if (ap) {
          ap.setThrustMode("SPEED");
          ap.setTargetSpeed(fm.getVSpeeds().Vapp + 12);
        }
        return { title: "侧风着陆挑战", subtitle: "风 " + dir + "° / 25G34 kt" };
      },
      objectives: [
        cont("保持航向道偏差小于半个点", (s, x) => {
          const d = locDeviation(s, x);
          return d != null && Math.abs(d) < 0.5;
        }),
        obj("放下起落架与着陆襟翼", (s) => s.gearPos > 0.99 && s.flapPos > 0.7),
        obj("接地垂直速度小于 -500 fpm", (s, x) => touchdownUnder(s, x, 500)),
        cont("落地后保持在跑道上 (不冲出)", (s, x) => landed(x) && s.onGround && s.gsKt < 40 && onRunway(runwayGeo(x), s.pos && s.pos.x, s.pos && s.pos.z)),
      ],
    },
    {
      id: "pattern", name: "本场五边航线", nameEn: "Traffic Pattern", difficulty: "进阶",
      description: "在机场上空完成标准的五边起落航线: 起飞、爬升、四转弯、下风边、三转弯、对正落地。",
      hint: "保持 1500 ft AGL, 下风边与跑道平行, 三转弯后放襟翼与起落架。",
      setup(ctx) {
        const apt = airportOf(ctx);
        const rwy = runwayOf(ctx, apt);
        ctx.fm.setupForTakeoff(apt.icao, rwy);
        loadAircraft(ctx, 0.1, 0.4);
        setWeather(ctx, "clear");
        setTime(ctx, 9);
        lights(ctx, ["beacon", "nav", "strobe", "landing", "taxi"]);
        return { title: "本场五边航线", subtitle: apt.icao + " · " + rwy };
      },
      objectives: [
        obj("起飞并爬升至 1500 ft AGL", (s) => airborne(s) && s.aglFt > 1400),
        obj("收上起落架与襟翼", (s) => s.gearPos < 0.02 && s.flapPos < 0.05),
        obj("完成一次完整转弯", (s) => Math.abs(s.rollDeg) > 20),
        obj("再次安全接地", (s, x) => touchdownUnder(s, x, 600)),
      ],
    },
    {
      id: "engine-failure", name: "单发失效处置", nameEn: "Engine Failure", difficulty: "困难",
      description: "巡航中一台发动机失效。识别故障、保持航向、执行单发程序并安全返场。",
      hint: "蹬舵抵消偏航, 保持空速, 另一台发动机推至最大。",
      setup(ctx) {
        const fm = ctx.fm;
        const apt = airportOf(ctx);
        const rw = apt.runways && apt.runways[0];
        const mach = fm.ac.perf.cruiseMach;
        fm.setupForCruise(apt.lat, apt.lon, 28000, rw ? rw.hdgTrue : 0, mach);
        loadAircraft(ctx, 0.35, 0.6);
        const e = fm.engines[0];
        e.setOff();
        e.fireWarning = false;
        apDisengage(ctx);
        setWeather(ctx, "few");
        return { title: "单发失效处置", subtitle: "左发失效 · FL280" };
      },
      objectives: [
        // the failed engine's lever brought back, or its fuel cut off, by the crew
        obj("识别失效发动机", (s, x) => {
          const e = engs(s)[0];
          if (!e || e.state !== "off" || !(e.n1 < 5)) return false;
          const lever = s.throttle ? s.throttle[0] : null;
          if (fin(lever) && lever > 0.05) x.mem.leverUp = true;
          const master = s.sys && s.sys.engMaster ? s.sys.engMaster[0] : null;
          if (master === true) x.mem.masterOn = true;
          return (x.mem.leverUp && fin(lever) && lever <= 0.05) || (x.mem.masterOn && master === false);
        }),
        obj("用方向舵消除偏航 (±10° 以内)", (s) => airborne(s) && Math.abs(s.betaDeg) < 10 && !!s.surfaces && Math.abs(s.surfaces.rudder) > 0.05),
        cont("保持单发最佳爬升速度", (s) => Math.abs(s.iasKt - 220) < 40),
        obj("另一台发动机推至最大", (s) => {
          const e = engs(s)[1];
          const lever = s.throttle ? s.throttle[1] : 0;
          return !!e && (lever > 0.95 || e.n1 > 92);
        }),
        obj("稳定下降至 10000 ft", (s) => s.altFt < 11000),
      ],
    },
    {
      id: "night", name: "夜间飞行", nameEn: "Night Flight", difficulty: "进阶",
      description: "夜间进近。跑道灯光、城市灯火与仪表飞行。练习依靠仪表保持姿态。",
      hint: "注意 PFD 姿态, 夜间很容易产生空间定向障碍。",
      setup(ctx) {
        const fm = ctx.fm;
        const apt = airportOf(ctx);
        const rwy = runwayOf(ctx, apt);
        fm.setupForApproach(apt.icao, rwy, 14);
        loadAircraft(ctx, 0.15, null);
        setTime(ctx, 21.5);
        setWeather(ctx, "night-clear");
        selectIls(ctx, apt.icao, rwy);
        // the glide-slope capture is an objective: arming the approach is the crew's
        disarmApproach(ctx);
        const ap = apObj(ctx);
        apDisengage(ctx);
        if (ap) {
          ap.setThrustMode("SPEED");
          ap.setTargetSpeed(fm.getVSpeeds().Vapp + 15);
        }
        // landing and strobe lights are the crew's to switch on
        lights(ctx, ["beacon", "nav", "logo", "wing"], ["taxi", "landing", "strobe"]);
        return { title: "夜间飞行", subtitle: "当地 21:30 · " + apt.icao };
      },
      objectives: [
        cont("保持姿态稳定 (滚转 < 15°)", (s) => Math.abs(s.rollDeg) < 15),
        obj("截获 ILS 下滑道", (s, x) => !!(x.ap && x.ap.gsCaptured)),
        obj("打开着陆灯与频闪灯", (s) => !!(s.lights && s.lights.landing && s.lights.strobe)),
        obj("安全着陆", (s, x) => touchdownUnder(s, x, 500)),
      ],
    },
    {
      id: "storm-takeoff", name: "雷雨起飞", nameEn: "Storm Departure", difficulty: "困难",
      description: "低能见度、强降雨与风切变环境下起飞。注意发动机参数与跑道积水对刹车的影响。",
      hint: "湿滑跑道刹车效率下降, 起飞距离变长。",
      setup(ctx) {
        const fm = ctx.fm;
        const apt = airportOf(ctx);
        const rwy = runwayOf(ctx, apt);
        fm.setupForTakeoff(apt.icao, rwy);
        loadAircraft(ctx, 0.28, null);
        fm.runwayWet = true;
        setWeather(ctx, "storm");
        setTime(ctx, 14);
        lights(ctx, ["beacon", "nav", "strobe", "landing", "taxi"]);
        return { title: "雷雨起飞", subtitle: "强雷暴 · 湿滑跑道" };
      },
      objectives: [
        obj("在湿滑跑道上加速至 VR", (s) => {
          const vr = s._vspeeds && fin(s._vspeeds.Vr) ? s._vspeeds.Vr : 140;
          return s.iasKt > vr;
        }),
        obj("安全离地 (未冲出跑道)", (s) => airborne(s) && s.altFt > (s._toElev || 0) + 50),
        obj("收上起落架", (s) => s.gearPos < 0.02),
        obj("爬升穿越颠簸层至 10000 ft", (s) => s.altFt > 10000),
      ],
    },
    {
      id: "free-flight", name: "自由飞行", nameEn: "Free Flight", difficulty: "自由",
      description: "没有目标, 没有限制。从跑道起飞, 自由探索这个世界。",
      hint: "按 C 切换视角, 按 空格 或 P 暂停, 按 ? 或 F1 查看操作说明。",
      setup(ctx) {
        const apt = airportOf(ctx);
        const rwy = runwayOf(ctx, apt);
        ctx.fm.setupForTakeoff(apt.icao, rwy);
        loadAircraft(ctx, 0.5, 0.5);
        setWeather(ctx, "few");
        lights(ctx, ["beacon", "nav", "strobe", "landing", "taxi"]);
        return { title: "自由飞行", subtitle: "无限制" };
      },
      objectives: [],
    },
  ];

  // ------------------------------------------------------------------ scenario manager
  function ScenarioManager(sim) {
    this.sim = sim || null;
    this.current = null;
    this.objectives = [];
    this.completed = [];
    this.startTime = 0;
    this.title = "";
    this.subtitle = "";
    this.failed = false;
    this.error = "";
    this.lastError = "";
    this._ctx = null;
    this._mem = {};
    this._completeSent = false;
  }

  const SM = ScenarioManager.prototype;

  SM.list = function () {
    return SCENARIOS;
  };

  SM.get = function (id) {
    for (const s of SCENARIOS) if (s.id === id) return s;
    return null;
  };

  SM._clear = function () {
    this.current = null;
    this.objectives = [];
    this.completed = [];
    this.title = "";
    this.subtitle = "";
    this._ctx = null;
    this._mem = {};
    this._completeSent = false;
  };

  // Starts a scenario on a flight-start context; false (with `failed` and `error` set and no objectives
  // left from an earlier flight) when the id is unknown or its set-up throws.
  SM.start = function (id, context) {
    const ctx = context || {};
    const sc = this.get(id);
    this._clear();
    this.failed = false;
    this.error = this.lastError = "";
    if (!sc) {
      this.failed = true;
      this.error = this.lastError = "未知场景: " + id;
      FS.Log.warn(this.error);
      return false;
    }
    this.current = sc;
    const fm = ctx.fm || null;
    if (fm) {
      fm.batteryOn = true;
      fm.apuGenOnline = true;
      if (Array.isArray(fm.genOnline)) for (let i = 0; i < fm.genOnline.length; i++) fm.genOnline[i] = true;
    }
    let res;
    try {
      res = sc.setup(ctx) || {};
    } catch (e) {
      // a half-run cold-and-dark set-up leaves no dead aircraft behind for the fallback
      if (fm && fm.sys && fm.sys.coldDark && typeof fm.sys.setRunning === "function") fm.sys.setRunning();
      this._clear();
      this.failed = true;
      this.error = this.lastError = "场景初始化失败: " + (e && e.message);
      FS.Log.error(this.error);
      return false;
    }
    this.title = res.title || sc.name;
    this.subtitle = res.subtitle || "";
    this.objectives = sc.objectives.map((o) => ({
      text: o.text,
      check: o.check,
      continuous: !!o.continuous,
      holdS: o.holdS || HOLD_S,
      done: false,
      progress: 0,
      progressPct: 0,
    }));
    this.startTime = fm && fin(fm.time) ? fm.time : 0;
    const apt = (() => {
      try {
        return airportOf(ctx);
      } catch (e) {
        return null;
      }
    })();
    this._ctx = {
      ap: ctx.ap || null,
      fm,
      icao: (fm && fm.airportIcao) || (apt && apt.icao) || null,
      rwyIdent: (fm && fm.runwayIdent) || ctx.runwayIdent || null,
      startTime: this.startTime,
      mem: this._mem,
    };
    this._mem.startAltFt = fm && fin(fm.altFt) ? fm.altFt : 0;
    this._mem.landed = false;
    this._mem.airborne = false;
    emit("scenario:started", { id: sc.id, title: this.title, objectives: this.objectives });
    return true;
  };

  SM.update = function (dt, state) {
    if (!this.current || !state) return;
    const x = this._ctx;
    const mem = this._mem;
    const d = dt > 0 ? dt : 0;
    if (!state.onGround && state.aglFt > 5) mem.airborne = true;
    if (state.onGround && mem.airborne && !mem.landed) {
      mem.landed = true;
      mem.tdX = state.pos ? state.pos.x : NaN;
      mem.tdZ = state.pos ? state.pos.z : NaN;
    }
    for (let i = 0; i < this.objectives.length; i++) {
      const o = this.objectives[i];
      if (o.done) continue;
      let met = false;
      try {
        met = !!o.check(state, x);
      } catch (e) {
        met = false;
      }
      if (o.continuous) {
        o.progress = met ? o.progress + d : Math.max(0, o.progress - 2 * d);
        o.progressPct = U.clamp01(o.progress / o.holdS);
        if (o.progress >= o.holdS - 1e-9) o.done = true;
      } else if (met) o.done = true;
      if (o.done) {
        this.completed.push(i);
        emit("scenario:objective", { index: i, text: o.text });
      }
    }
    if (!this._completeSent && this.objectives.length && this.objectives.every((o) => o.done)) {
      this._completeSent = true;
      emit("scenario:completed", { id: this.current.id, title: this.title, elapsed: (state.time || 0) - this.startTime });
    }
  };

  SM.getProgress = function () {
    const total = this.objectives.length;
    const done = this.objectives.filter((o) => o.done).length;
    return { done, total, pct: total ? done / total : 0 };
  };

  // ------------------------------------------------------------------ checklists
  const sysOr = (s, fn) => (s.sys ? !!fn(s.sys) : true);
  const lightOn = (s, k) => !!(s.lights && s.lights[k]);
  const apRec = (s) => s.ap || {};
  const abOn = (s) => s.autoBrake != null && s.autoBrake !== "OFF";
  const always = () => true;

  const CHECKLISTS = {
    beforeStart: {
      name: "起动前", nameEn: "BEFORE START",
      items: [
        { text: "电瓶 BAT 1 / BAT 2 .................. ON", key: "battery", check: (s) => sysOr(s, (y) => y.bat1 && y.bat2) },
        { text: "外部电源 / APU 发电 ................. ON", key: "acPower", check: (s) => sysOr(s, (y) => y.ac) },
        { text: "ADIRS (IR 1/2/3) .................... NAV", key: "adirs", check: (s) => sysOr(s, (y) => y.irModes.every((m) => m === "NAV")) },
        { text: "APU 主开关 / START .................. ON", key: "apu", check: (s) => (s.sys ? s.sys.apuMaster && s.sys.apuState !== "off" : !!s.apuRunning) },
        { text: "APU 引气 ............................ ON", key: "apuBleed", check: (s) => (s.sys ? s.sys.apuBleedOn : !!s.apuRunning) },
        { text: "燃油泵 .............................. ON", key: "pumps", check: (s) => sysOr(s, (y) => y.pumps[0] && y.pumps[1] && y.pumps[4] && y.pumps[5]) },
        { text: "安全带灯 ............................ ON", key: "seatbelt", check: (s) => sysOr(s, (y) => y.seatBelts) },
        { text: "防冰 ................................ AS RQRD", key: "antiice", check: always },
        { text: "航行灯 / 信标灯 ..................... ON", key: "beacon", check: (s) => lightOn(s, "beacon") && lightOn(s, "nav") },
        { text: "自动驾驶 / 飞行指引 ................. OFF", key: "apoff", check: (s) => !apRec(s).engaged },
        { text: "停留刹车 ............................ ON", key: "parkbrk", check: (s) => !!s.parkingBrake },
        { text: "襟翼手柄 ............................ 起飞位", key: "flaps", check: (s) => (fin(s.flapDetent) && s.flapDetent > 0) || s.flapPos > 0.05 },
      ],
    },
    afterStart: {
      name: "起动后", nameEn: "AFTER START",
      items: [
        {
          text: "ENG MODE / ENG START ................ NORM", key: "engModeNorm",
          check: (s) => sysOr(s, (y) => (y.boeing ? y.engStart.every((v) => v !== "GRD") : y.engMode === "NORM")),
        },
        { text: "液压 ................................ 正常", key: "hydOk", check: (s) => sysOr(s, (y) => y.hyd[0] && (y.hyd[2] || y.hyd[1])) },
        { text: "APU 引气 ............................ OFF", key: "apuBleedOff", check: (s) => sysOr(s, (y) => !y.apuBleed) },
        { text: "空调 / 增压 ......................... ON", key: "packs", check: (s) => sysOr(s, (y) => y.pack1 && y.pack2) },
        { text: "发动机防冰 .......................... AS RQRD", key: "engAntiIce", check: always },
        { text: "防滞 / 自动刹车 ..................... RTO", key: "autobrake", check: abOn },
        { text: "飞行操纵 检查 ....................... CHECKED", key: "ctrlCheck", check: always },
        { text: "配平 ................................ SET", key: "trim", check: (s) => !!s.surfaces && Math.abs(s.surfaces.elevatorTrim) < 0.6 },
      ],
    },
    taxi: {
      name: "滑行", nameEn: "TAXI",
      items: [
        { text: "停留刹车 ............................ OFF", key: "parkbrkOff", check: (s) => !s.parkingBrake },
        { text: "滑行灯 .............................. ON", key: "taxiLight", check: (s) => lightOn(s, "taxi") },
        { text: "刹车检查 ............................ CHECKED", key: "brakeCheck", check: always },
        { text: "飞行仪表 ............................ CHECKED", key: "instrCheck", check: always },
      ],
    },
    beforeTakeoff: {
      name: "起飞前", nameEn: "BEFORE TAKEOFF",
      items: [
        { text: "襟翼 ................................ 起飞位设定", key: "flapsSet", check: (s) => s.flapPos > 0.05 },
        { text: "V1 / VR / V2 ........................ 已设定", key: "vspeeds", check: always },
        { text: "起飞数据 ............................ CONFIRMED", key: "toData", check: always },
        { text: "自动刹车 ............................ RTO", key: "rto", check: abOn },
        { text: "外侧灯 / 起飞灯 ..................... ON", key: "toLights", check: (s) => lightOn(s, "landing") },
        { text: "TCAS ................................ TA/RA", key: "tcas", check: (s) => sysOr(s, (y) => y.tcas === "TA/RA") },
        { text: "客舱 ................................ READY", key: "cabin", check: always },
      ],
    },
    afterTakeoff: {
      name: "起飞后", nameEn: "AFTER TAKEOFF",
      items: [
        { text: "起落架 .............................. UP", key: "gearUp", check: (s) => s.gearPos < 0.02 },
        { text: "自动驾驶 ............................ ON", key: "apOn", check: (s) => !!apRec(s).engaged },
        { text: "起飞灯 .............................. OFF", key: "toLightsOff", check: (s) => !lightOn(s, "landing") },
        { text: "增压 ................................ CHECKED", key: "press", check: always },
        { text: "襟翼 ................................ 按速度收上", key: "flapsUp", check: (s) => s.flapPos < 0.02 },
      ],
    },
    approach: {
      name: "进近", nameEn: "APPROACH",
      items: [
        { text: "气压基准 ............................ QNH 设定", key: "qnh", check: always },
        { text: "进近图 / 跑道 ....................... CONFIRMED", key: "brief", check: always },
        { text: "ILS 频率 / 航道 ..................... 设定", key: "ilsSet", check: always },
        { text: "自动驾驶 ............................ APPR 预位", key: "apprArmed", check: (s) => !!apRec(s).apprArmed },
        { text: "起落架 .............................. DOWN", key: "gearDown", check: (s) => s.gearPos > 0.99 },
        { text: "襟翼 ................................ 着陆位", key: "flapsLand", check: (s) => s.flapPos > 0.7 },
        { text: "自动刹车 ............................ 设定", key: "autobrakeSet", check: abOn },
        { text: "着陆灯 .............................. ON", key: "landLights", check: (s) => lightOn(s, "landing") },
      ],
    },
    landing: {
      name: "着陆", nameEn: "LANDING",
      items: [
        { text: "起落架 .............................. DOWN 3 绿", key: "gearDown", check: (s) => s.gearPos > 0.99 },
        { text: "襟翼 ................................ 着陆位", key: "flapsLand", check: (s) => s.flapPos > 0.7 },
        { text: "自动刹车 ............................ 设定", key: "autobrakeSet", check: abOn },
        { text: "扰流板 .............................. 预位", key: "spoilerArm", check: always },
        { text: "发动机 .............................. 已确认", key: "engCheck", check: always },
      ],
    },
    afterLanding: {
      name: "着陆后", nameEn: "AFTER LANDING",
      items: [
        { text: "反推 ................................ 收回", key: "revOff", check: (s) => engs(s).every((e) => !((e.reverser || 0) >= 0.05)) },
        { text: "扰流板 .............................. 收回", key: "spoilersRet", check: (s) => s.spoilerPos < 0.05 },
        { text: "襟翼 ................................ 收回", key: "flapsRet", check: (s) => s.flapPos < 0.02 },
        { text: "起飞灯 .............................. OFF", key: "toLightsOff", check: (s) => !lightOn(s, "landing") },
        { text: "APU 引气 ............................ ON", key: "apuBleedOn", check: (s) => (s.sys ? s.sys.apuBleedOn : !!s.apuRunning) },
        { text: "气象雷达 ............................ OFF", key: "wxOff", check: always },
      ],
    },
    parking: {
      name: "停机", nameEn: "PARKING",
      items: [
        { text: "停留刹车 ............................ ON", key: "parkbrk", check: (s) => !!s.parkingBrake },
        { text: "发动机 .............................. OFF", key: "engOff", check: (s) => engs(s).every((e) => e.state === "off") },
        { text: "安全带灯 ............................ OFF", key: "seatbeltOff", check: (s) => sysOr(s, (y) => !y.seatBelts) },
        { text: "航行灯 .............................. OFF", key: "navOff", check: (s) => !lightOn(s, "nav") },
        { text: "APU ................................. OFF", key: "apuOff", check: (s) => (s.sys ? s.sys.apuState === "off" : !s.apuRunning) },
      ],
    },
  };
  const PHASES = Object.keys(CHECKLISTS);

  function ChecklistManager(sim) {
    this.sim = sim || null;
    this.active = null;
    this.flightPhase = null;
    this._flown = false;
    this._lastTime = null;
  }

  const CM = ChecklistManager.prototype;

  CM.setPhase = function (phase) {
    if (typeof phase !== "string" || !hasOwn(CHECKLISTS, phase)) return false;
    this.active = phase;
    this.flightPhase = phase;
    emit("checklist:phase", { phase, name: CHECKLISTS[phase].name });
    return true;
  };

  // A new flight: back to "beforeStart" with no memory of an earlier flight.
  CM.reset = function () {
    this._flown = false;
    this._lastTime = null;
    this.setPhase("beforeStart");
  };

  CM.getActive = function () {
    return this.active ? CHECKLISTS[this.active] : null;
  };

  CM.status = function (state) {
    const list = this.getActive();
    if (!list) return { name: "", nameEn: "", items: [], pct: 0 };
    const s = state || {};
    const items = list.items.map((it) => {
      let done = false;
      try {
        done = typeof it.check === "function" && !!it.check(s);
      } catch (e) {
        done = false;
      }
      return { text: it.text, key: it.key, done };
    });
    const n = items.filter((i) => i.done).length;
    return { name: list.name, nameEn: list.nameEn, items, pct: items.length ? n / items.length : 0 };
  };

  CM.nextPhase = function () {
    const k = this.active ? PHASES.indexOf(this.active) : -1;
    const next = PHASES[(k + 1) % PHASES.length];
    this.setPhase(next);
    return next;
  };

  // The list for the phase of flight, or null when no rule holds.
  CM.phaseFor = function (s) {
    const ground = !!s.onGround;
    const gs = s.gsKt || 0;
    const list = engs(s);
    const running = list.some((e) => e.state === "running");
    const allOff = list.every((e) => e.state === "off");
    const agl = s.aglFt || 0;
    const vs = s.vsFpm || 0;
    if (ground && gs < 1 && !running && this._flown && allOff) return "parking";
    if (ground && gs < 1 && !running) return "beforeStart";
    if (ground && running && gs < 1 && s.parkingBrake) return "afterStart";
    if (ground && this._flown && !s.parkingBrake && gs >= 1) return "afterLanding";
    if (ground && gs >= 2 && gs <= 40) return "taxi";
    if (ground && gs > 40) return "beforeTakeoff";
    if (!ground && agl < 3000 && vs > 200) return "afterTakeoff";
    if (!ground && agl < 4000 && vs < -300) return "approach";
    return null;
  };

  CM.autoPhase = function (state) {
    const s = state;
    if (!s) return this.active;
    if (fin(s.time)) {
      if (this._lastTime != null && s.time < this._lastTime) this._flown = false;
      this._lastTime = s.time;
    }
    if (!s.onGround && (s.aglFt || 0) > 50) this._flown = true;
    const phase = this.phaseFor(s);
    if (phase && phase !== this.active) this.setPhase(phase);
    return this.active;
  };

  ScenarioManager.onRunway = onRunway;
  ScenarioManager.wrapDir = wrapDir;
  FS.SCENARIOS = SCENARIOS;
  FS.ScenarioManager = ScenarioManager;
  FS.CHECKLISTS = CHECKLISTS;
  FS.CHECKLIST_ORDER = PHASES;
  FS.ChecklistManager = ChecklistManager;
  FS.Log.info("scenarios.js 已加载 — 10 个场景, 任务目标与 9 张检查单");
})(window.FS);
