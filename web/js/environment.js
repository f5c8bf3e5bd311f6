/* environment.js — FS.Environment: everything around the aircraft that is not the aircraft or an
   airport building. Time of day, sun, moon and stars, the sky dome, lights and fog, the weather record
   with its cloud layers, rain, snow and lightning; the seeded procedural terrain drawn as nested chunk
   rings, the ocean, ground-height queries with flatten zones and pavement hulls, and the night light
   points of airports (beacon and live PAPI).

   Terrain and ground operations on the instance:
     getGroundHeight(x, z), addFlattenZone(x, z, radiusM, heightM, falloffM),
     addRunwayFlatten(ax, az, bx, bz, halfWidthM, heightM, falloffM, heightBM, extendM)
       (heightM at a, heightBM at b, linear between, level for extendM beyond either end),
     addPavementHull(points, heightM, falloffM), clearFlattenZones(), applyFlattenTo(x, z, h, mode),
     setHeightProvider(fn), getHeightProvider(), setBuiltinTerrainVisible(on),
     addAirportLights(icao, lat, lon, elevFt, runways). */
(function (FS) {
  "use strict";
  const THREE = typeof window !== "undefined" ? window.THREE : undefined;
  if (!THREE) {
    FS.Log.error("environment: 未检测到 THREE, 环境系统未加载");
    return;
  }
  const U = FS.Utils;
  const hasOwn = U.hasOwn;
  const Noise = FS.Noise;
  const mulberry32 = FS.Rng.mulberry32;
  const FT = FS.CONST.FT;
  const KT = FS.CONST.KT;
  const DEG = FS.CONST.DEG;
  const RAD = FS.CONST.RAD;

  const clamp = U.clamp;
  const clamp01 = (v) => (v < 0 ? 0 : v > 1 ? 1 : v);
  const smooth = (t) => {
    const u = clamp01(t);
    return u * u * (3 - 2 * u);
  };
  const num = (v, fallback) => (typeof v === "number" && Number.isFinite(v) ? v : fallback);
  const wrap360 = U.wrap360;

  // ------------------------------------------------------------------ tables

  const QUALITY_PRESETS = {
    low: { chunkSizeM: 4000, ringVert0: 33, ringCount: 3, grid: 7, shadowMap: 1024, shadowRadius: 1500, shadows: true, stars: 800, puffsPerLayer: 420, cloudRangeM: 46000, oceanVerts: 25, rainMax: 700, snowMax: 700, buildBudgetMs: 2.6, warmBudgetMs: 9 },
    medium: { chunkSizeM: 4000, ringVert0: 65, ringCount: 4, grid: 7, shadowMap: 2048, shadowRadius: 2400, shadows: true, stars: 1800, puffsPerLayer: 950, cloudRangeM: 62000, oceanVerts: 49, rainMax: 1400, snowMax: 1400, buildBudgetMs: 3.2, warmBudgetMs: 12 },
    high: { chunkSizeM: 4000, ringVert0: 97, ringCount: 4, grid: 7, shadowMap: 4096, shadowRadius: 3200, shadows: true, stars: 3200, puffsPerLayer: 1500, cloudRangeM: 78000, oceanVerts: 65, rainMax: 2200, snowMax: 2200, buildBudgetMs: 4, warmBudgetMs: 16 },
  };

  const layer = (cover, baseFt, topFt, type) => ({ cover, baseFt, topFt, type });
  const preset = (id, name, nameZh, layers, vis, rain, snow, wind, turb, tC, qnh, fog, haze, extra) => ({
    id,
    name,
    nameZh,
    weather: Object.assign(
      {
        cloudLayers: layers,
        visibilityM: vis,
        rain,
        snow,
        thunderstorm: id === "storm",
        windDirDeg: wind[0],
        windSpeedKt: wind[1],
        gustKt: wind[2],
        turbulence: turb,
        temperatureC: tC,
        qnhHpa: qnh,
        fog,
        haze,
        ceilingFt: null,
      },
      extra || {}
    ),
  });
  const WEATHER_PRESETS = [
    preset("clear", "CAVOK", "晴空万里", [layer(0.04, 12000, 16000, "cirrus")], 45000, 0, 0, [250, 5, 8], 0.03, 16, 1018, 0, 0.06),
    preset("few", "Few", "少云", [layer(0.18, 4500, 9000, "cumulus")], 30000, 0, 0, [260, 7, 11], 0.08, 18, 1016, 0, 0.12),
    preset("scattered", "Scattered", "疏云", [layer(0.4, 3500, 11000, "cumulus")], 22000, 0, 0, [250, 10, 16], 0.16, 19, 1014, 0, 0.16),
    preset("broken", "Broken", "多云", [layer(0.62, 2200, 9000, "cumulus"), layer(0.3, 11000, 18000, "cirrus")], 14000, 0.05, 0, [240, 14, 22], 0.28, 14, 1011, 0, 0.22),
    preset("overcast", "Overcast", "阴天", [layer(0.95, 1200, 7000, "stratus")], 9000, 0.1, 0, [230, 12, 19], 0.3, 11, 1009, 0.05, 0.35),
    preset("rain", "Rain", "降雨", [layer(0.8, 1400, 8000, "stratus"), layer(0.55, 9000, 14000, "cumulus")], 5000, 0.62, 0, [215, 16, 25], 0.38, 12, 1006, 0.12, 0.45),
    preset("storm", "Thunderstorm", "雷暴", [layer(1, 900, 8000, "cumulonimbus"), layer(0.85, 7000, 32000, "cumulonimbus")], 2500, 0.92, 0, [240, 26, 46], 0.85, 21, 998, 0.2, 0.55),
    preset("snow", "Snow", "降雪", [layer(0.9, 1100, 8000, "stratus")], 2400, 0, 0.72, [310, 10, 18], 0.3, -7, 1012, 0.16, 0.4),
    preset("fog", "Fog", "浓雾", [layer(0.45, 150, 1400, "stratus")], 550, 0, 0, [200, 3, 6], 0.05, 9, 1015, 0.9, 0.85),
    preset("haze", "Haze", "霾/轻雾", [layer(0.22, 6000, 11000, "cumulus")], 3800, 0, 0, [180, 4, 7], 0.08, 26, 1013, 0.1, 0.85),
    preset("windy", "Windy", "大风", [layer(0.35, 3000, 14000, "cumulus")], 28000, 0, 0, [285, 28, 48], 0.62, 15, 1004, 0, 0.2),
    preset("night-clear", "Night Clear", "晴夜", [layer(0.05, 9000, 14000, "cirrus")], 40000, 0, 0, [240, 4, 7], 0.03, 8, 1019, 0, 0.08, { suggestedTimeHours: 22.5 }),
  ];

  const DEFAULT_WEATHER = {
    cloudLayers: [layer(0.18, 4200, 9500, "cumulus")],
    visibilityM: 22000,
    rain: 0,
    snow: 0,
    thunderstorm: false,
    windDirDeg: 270,
    windSpeedKt: 8,
    gustKt: 14,
    turbulence: 0.1,
    temperatureC: 15,
    qnhHpa: FS.CONST.P0_HPA,
    fog: 0,
    haze: 0.18,
    ceilingFt: null,
  };

  const PALETTE = {
    dayZenith: [0.052, 0.14, 0.36],
    dayHorizon: [0.4, 0.52, 0.7],
    duskZenith: [0.055, 0.09, 0.21],
    duskHorizon: [0.64, 0.27, 0.09],
    nightZenith: [0.0035, 0.0055, 0.015],
    nightHorizon: [0.011, 0.018, 0.038],
    duskColor: [0.95, 0.42, 0.13],
    dayGlow: [0.85, 0.78, 0.66],
    duskGlow: [1, 0.52, 0.22],
    daySun: [1, 0.96, 0.9],
    lowSun: [1, 0.48, 0.17],
    moonLight: [0.72, 0.8, 1],
  };

  const GROUND_PALETTE = {
    shallowBed: [0.3, 0.32, 0.23],
    deepBed: [0.038, 0.068, 0.092],
    grass: [0.14, 0.25, 0.092],
    dryGrass: [0.36, 0.325, 0.14],
    forest: [0.07, 0.175, 0.072],
    desert: [0.59, 0.49, 0.31],
    rock: [0.27, 0.252, 0.234],
    snow: [0.905, 0.94, 0.985],
    beach: [0.6, 0.55, 0.4],
  };

  const CLOUD_SHAPES = {
    stratus: [2.2, 0.4, 1400, 0.1],
    cirrus: [2.8, 0.2, 2000, 0.12],
    cumulonimbus: [1.2, 2.3, 950, 0.04],
    cumulus: [1.5, 0.78, 640, 0.05],
  };
  const CLOUD_SHAPE_OTHER = [1, 1, 620, 0.05];
  const CLOUD_TYPES = ["cumulus", "stratus", "cirrus", "cumulonimbus"];

  const MAX_FLATTEN_ZONES = 400;
  const DAYS_BEFORE_MONTH = [0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334];
  const DATE_MONTH = 3;
  const DATE_DAY = 21;

  // ------------------------------------------------------------------ weather record

  function copyLayers(list) {
    return Array.isArray(list) ? list.map((l) => ({ cover: l.cover, baseFt: l.baseFt, topFt: l.topFt, type: l.type })) : [];
  }

  function copyWeather(w) {
    const out = Object.assign({}, w);
    out.cloudLayers = copyLayers(w.cloudLayers);
    return out;
  }

  // Layer list from outside input: at most three, each field clamped or defaulted.
  function normalizeLayers(list) {
    if (!Array.isArray(list)) return [];
    const out = [];
    for (let i = 0; i < list.length && out.length < 3; i++) {
      const l = list[i] && typeof list[i] === "object" ? list[i] : {};
      const type = typeof l.type === "string" && CLOUD_TYPES.indexOf(l.type) >= 0 ? l.type : "cumulus";
      out.push({
        cover: clamp01(num(l.cover, 0.3)),
        baseFt: clamp(num(l.baseFt, 3000), 30, 45000),
        topFt: clamp(num(l.topFt, 8000), 60, 60000),
        type,
      });
    }
    return out;
  }

  // Derived fields and clamps, in place; returns w.
  function deriveWeather(w, coverExplicit) {
    const layers = Array.isArray(w.cloudLayers) ? w.cloudLayers : [];
    w.cloudLayers = layers;
    if (layers.length) {
      let maxCover = 0;
      for (const l of layers) maxCover = Math.max(maxCover, clamp01(num(l.cover, 0)));
      if (!coverExplicit) w.cloudCover = clamp01(0.92 * maxCover + 0.06);
      w.cloudBaseFt = layers[0].baseFt;
      w.cloudTopFt = layers[layers.length - 1].topFt;
      if (w.ceilingFt === null || w.ceilingFt === undefined || !Number.isFinite(w.ceilingFt)) {
        const lowest = (minCover) => {
          let best = null;
          for (const l of layers) if (l.cover >= minCover && (best === null || l.baseFt < best)) best = l.baseFt;
          return best;
        };
        const c = lowest(0.5);
        w.ceilingFt = c !== null ? c : lowest(0.25);
      }
    } else {
      w.ceilingFt = null;
    }
    w.visibilityM = clamp(num(w.visibilityM, 15000), 60, 120000);
    for (const k of ["rain", "snow", "fog", "haze", "turbulence", "cloudCover"]) w[k] = clamp01(num(w[k], 0));
    w.windSpeedKt = clamp(num(w.windSpeedKt, 0), 0, 220);
    w.gustKt = clamp(num(w.gustKt, w.windSpeedKt), w.windSpeedKt, 260);
    w.windDirDeg = wrap360(num(w.windDirDeg, 270));
    w.thunderstorm = !!w.thunderstorm;
    w.temperatureC = num(w.temperatureC, 15);
    w.qnhHpa = num(w.qnhHpa, FS.CONST.P0_HPA);
    return w;
  }

  function presetById(name) {
    const id = typeof name === "string" ? name.trim().toLowerCase() : "";
    for (const p of WEATHER_PRESETS) if (p.id === id) return p;
    return WEATHER_PRESETS[0];
  }

  function presetWeather(name) {
    return deriveWeather(copyWeather(presetById(name).weather), false);
  }

  // Effective visibility for fog density, m.
  function effectiveVisibility(w) {
    let v = w.visibilityM;
    if (w.fog > 0.02) v = Math.min(v, 180 + 4200 / (0.22 + 2 * w.fog));
    if (w.haze > 0.05) v *= 1 - 0.45 * w.haze;
    if (w.rain > 0.05) v *= 1 - 0.35 * w.rain;
    if (w.snow > 0.05) v *= 1 - 0.55 * w.snow;
    return clamp(v, 40, 200000);
  }

  // Rain below 1.5 °C turns partly to snow (only when no snow is given).
  function precipitationMix(rain, snow, temperatureC) {
    if (rain > 0 && !(snow > 0) && temperatureC < 1.5) {
      const s = rain * clamp01((1.5 - temperatureC) / 4);
      return { rain: rain - s, snow: s };
    }
    return { rain, snow };
  }

  // ------------------------------------------------------------------ sun and moon

  const DAY_OF_YEAR = DAYS_BEFORE_MONTH[DATE_MONTH - 1] + DATE_DAY;

  // Direction from declination and hour angle (degrees) at latitude latDeg; out gets x, y, z, elDeg, azDeg.
  function skyDirection(decDeg, hourDeg, latDeg, out) {
    const phi = latDeg * DEG;
    const dec = decDeg * DEG;
    const H = hourDeg * DEG;
    const sinAlt = clamp(Math.sin(phi) * Math.sin(dec) + Math.cos(phi) * Math.cos(dec) * Math.cos(H), -1, 1);
    const alt = Math.asin(sinAlt);
    const X = (Math.sin(dec) - Math.sin(phi) * sinAlt) / Math.max(Math.abs(Math.cos(phi)), 0.0001);
    const Y = -Math.cos(dec) * Math.sin(H);
    const A = Math.atan2(Y, X);
    let x = Math.cos(alt) * Math.sin(A);
    let y = sinAlt;
    let z = -Math.cos(alt) * Math.cos(A);
    const len = Math.sqrt(x * x + y * y + z * z) || 1;
    x /= len;
    y /= len;
    z /= len;
    out.x = x;
    out.y = y;
    out.z = z;
    out.elDeg = Math.asin(clamp(y, -1, 1)) * RAD;
    out.azDeg = wrap360(A * RAD);
    return out;
  }

  function sunPosition(hours, latDeg, out) {
    const dec = -23.44 * Math.cos(((2 * Math.PI) / 365) * (DAY_OF_YEAR + 10));
    return skyDirection(dec, 15 * (hours - 12), latDeg, out || {});
  }

  function moonPosition(hours, latDeg, out) {
    const o = out || {};
    const d = DAY_OF_YEAR - 1 + hours / 24;
    const ls = 280.46 + 0.9856474 * d;
    const D = 297.8502 + 12.1907491 * d;
    const F = 93.272 + 13.22935 * d;
    const lam = (ls + D) * DEG;
    const beta = 5.128 * Math.sin(F * DEG) * DEG;
    const eps = 23.439 * DEG;
    const lsR = ls * DEG;
    const sunRa = Math.atan2(Math.cos(eps) * Math.sin(lsR), Math.cos(lsR));
    const dec = Math.asin(Math.sin(beta) * Math.cos(eps) + Math.cos(beta) * Math.sin(eps) * Math.sin(lam));
    const ra = Math.atan2(Math.sin(lam) * Math.cos(eps) - Math.tan(beta) * Math.sin(eps), Math.cos(lam));
    const hourDeg = 15 * (hours - 12) + (sunRa - ra) * RAD;
    skyDirection(dec * RAD, hourDeg, latDeg, o);
    o.phase = (1 - Math.cos(D * DEG)) / 2;
    return o;
  }

  const dayFactorOf = (elDeg) => smooth((elDeg + 5.5) / 9.5);

  // ------------------------------------------------------------------ terrain model

  // The value-noise hash multiplies its seed by about 1.44e18 in floating point; from seeds of some
  // 13 million upwards the low 32 bits of that product are all zero and every hash is 0 (a flat sea
  // world for the boot seed 20260101). Noise seeds are therefore folded into a small range; the
  // modulus puts a coast, with hills behind it, a few kilometres east of the boot seed's origin.
  const noiseSeed = (s) => (s >>> 0) % 2443;

  function TerrainModel(seed, seaLevelM, refLatDeg) {
    const s = (num(seed, 1) >>> 0) || 1;
    this.seed = s;
    this.seaLevel = num(seaLevelM, 0);
    const n = noiseSeed(s);
    this.seeds = {
      continent: n + 11,
      coast: n + 23,
      belt: n + 53,
      ridge: n + 31,
      warp: n + 77,
      hill: n + 91,
      detail: n + 131,
      deep: n + 97,
      plateau: n + 67,
      lake: n + 173,
      biome: n + 151,
      biomeDetail: n + 163,
    };
    const lat = num(refLatDeg, 0);
    this.refLat = lat;
    const c = Math.cos(((DATE_MONTH - 7) / 12) * 2 * Math.PI);
    this.snowLine = 3400 + 950 * (lat < 0 ? -c : c);
  }

  TerrainModel.prototype.coast = function (x, z) {
    const sd = this.seeds;
    const c1 = Noise.fbm2(x / 180000 + 13.7, z / 180000 - 5.3, 5, 2, 0.5, sd.continent);
    const c2 = Noise.fbm2(x / 61000 - 41.2, z / 61000 + 19.6, 4, 2, 0.5, sd.coast);
    return smooth((0.8 * c1 + 0.3 * c2 + 0.045) / 0.15);
  };

  // Height before flattening and before the sea-level clamp.
  TerrainModel.prototype.rawHeight = function (x, z) {
    if (!Number.isFinite(x) || !Number.isFinite(z)) return this.seaLevel;
    const sd = this.seeds;
    const fbm2 = Noise.fbm2;
    const t = this.coast(x, z);
    let land = 0;
    if (t > 0) {
      // FS.Noise.warp2 written out, without its result object (this runs ~10^5 times a chunk ring)
      const wx0 = x / 33000 + 7.1;
      const wz0 = z / 33000 - 3.9;
      const wx = wx0 + fbm2(wx0 + 5.2, wz0 + 1.3, 3, 2, 0.5, sd.warp + 7) * 1.35;
      const wz = wz0 + fbm2(wx0 + 9.7, wz0 + 4.1, 3, 2, 0.5, sd.warp + 13) * 1.35;
      const rid = Noise.ridged2(wx, wz, 5, 2.05, 0.5, sd.ridge);
      const belt = smooth((fbm2(x / 205000 + 3.7, z / 205000 - 8.1, 4, 2, 0.5, sd.belt) + 0.3) / 0.6);
      const mountain = 6600 * Math.pow(rid * rid * (3 - 2 * rid), 1.45) * belt;
      const hills = 170 * fbm2(x / 11500 - 17.3, z / 11500 + 11.9, 4, 2, 0.5, sd.hill);
      const detail = 24 * fbm2(x / 2700 + 2.2, z / 2700 - 6.6, 3, 2, 0.5, sd.detail);
      const tMask = smooth((t - 0.4) / 0.6);
      const p = fbm2(x / 47000 + 29.1, z / 47000 - 13.4, 3, 2, 0.5, sd.plateau);
      const interior = smooth((t - 0.35) / 0.65);
      const landBase = 4 + 95 * t + (45 + 430 * (0.5 * p + 0.5)) * interior;
      land = landBase + (mountain + hills + detail) * tMask;
      if (land > 6 && land < 420) {
        const lakeN = fbm2(x / 16000 + 61.3, z / 16000 - 27.7, 3, 2, 0.5, sd.lake);
        if (lakeN > 0.3) land -= (lakeN - 0.3) * 260;
      }
      if (land < 1.5) land = 1.5;
    }
    let floor = 0;
    if (t < 1) {
      const deep = 0.5 * fbm2(x / 74000 + 5.5, z / 74000 - 3.1, 3, 2, 0.5, sd.deep) + 0.5;
      const away = smooth((0.3 - t) / 0.3);
      floor = -(7 + 40 * (1 - t)) - (700 + 2800 * deep) * away * away;
    }
    const h = floor * (1 - t) + land * t;
    return Number.isFinite(h) ? h : this.seaLevel;
  };

  function mix3(out, a, b, t) {
    out[0] = a[0] + (b[0] - a[0]) * t;
    out[1] = a[1] + (b[1] - a[1]) * t;
    out[2] = a[2] + (b[2] - a[2]) * t;
    return out;
  }

  // Ground colour into out[0..2] for a point with height h (before the sea clamp) and slope.
  TerrainModel.prototype.colorAt = function (x, z, h, slope, out) {
    const P = GROUND_PALETTE;
    const sea = this.seaLevel;
    if (h <= sea + 0.01) {
      const depth = clamp01((sea - h) / 240);
      return mix3(out, P.shallowBed, P.deepBed, depth * depth);
    }
    const sd = this.seeds;
    const b1 = Noise.fbm2(x / 42000 + 8.3, z / 42000 - 4.7, 3, 2, 0.5, sd.biome);
    const b2 = Noise.fbm2(x / 9000 - 2.1, z / 9000 + 9.9, 2, 2, 0.5, sd.biomeDetail);
    const veg = clamp01(0.65 * b1 + 0.35 * b2 + 0.5);
    const s = clamp01(slope);
    mix3(out, P.grass, P.dryGrass, clamp01(1 - 1.45 * veg));
    mix3(out, out, P.forest, clamp01(1.9 * (veg - 0.42)));
    const snowLine = this.snowLine;
    if (!(h > snowLine && slope < 0.75) && !(h > 2100 || slope > 0.6)) {
      const lat = Math.abs(this.refLat - (z / FS.CONST.EARTH_R) * RAD);
      const arid = smooth((lat - 8) / 10) * (1 - smooth((lat - 33) / 14));
      if (arid > 0.3 && 0.6 * b1 + 0.4 * b2 > 0.3 - 0.35 * arid) mix3(out, out, P.desert, 0.88);
    }
    mix3(out, out, P.rock, 0.88 * clamp01((s - 0.4) / 0.3));
    mix3(out, out, P.rock, 0.78 * clamp01((h - 1900) / 1500));
    mix3(out, out, P.snow, clamp01((h - snowLine) / 340) * clamp01(1 - (s - 0.8) / 0.5));
    mix3(out, out, P.beach, 0.75 * (1 - clamp01((h - sea) / 3)) * clamp01(1 - 2.4 * s));
    return out;
  };

  // ------------------------------------------------------------------ terrain rings (pure layout)

  // Ring layout for a focus: per ring its cell size, centre cell and block bounds; the hole of a ring
  // is the set of its cells lying wholly inside the next finer ring's block. A coarser cell that the
  // finer block covers only in part stays and hides that part in its shader, so nothing is left open.
  function ringLayout(q, x, z, out) {
    const rings = out || [];
    const half = (q.grid - 1) / 2;
    for (let k = 0; k < q.ringCount; k++) {
      const size = q.chunkSizeM * Math.pow(2, k);
      const ci = Math.floor(x / size + 0.5);
      const cj = Math.floor(z / size + 0.5);
      const r = rings[k] || (rings[k] = {});
      r.size = size;
      r.ci = ci;
      r.cj = cj;
      r.minX = (ci - half - 0.5) * size;
      r.maxX = (ci + half + 0.5) * size;
      r.minZ = (cj - half - 0.5) * size;
      r.maxZ = (cj + half + 0.5) * size;
    }
    rings.length = q.ringCount;
    return rings;
  }

  // Wanted cells of ring k as [i, j] pairs (fresh arrays; retargeting is rare).
  function ringCells(rings, k, grid) {
    const r = rings[k];
    const half = (grid - 1) / 2;
    const inner = k > 0 ? rings[k - 1] : null;
    const cells = [];
    for (let j = r.cj - half; j <= r.cj + half; j++) {
      for (let i = r.ci - half; i <= r.ci + half; i++) {
        if (inner) {
          const x0 = (i - 0.5) * r.size;
          const x1 = (i + 0.5) * r.size;
          const z0 = (j - 0.5) * r.size;
          const z1 = (j + 0.5) * r.size;
          if (x0 >= inner.minX && x1 <= inner.maxX && z0 >= inner.minZ && z1 <= inner.maxZ) continue;
        }
        cells.push([i, j]);
      }
    }
    return cells;
  }

  // ------------------------------------------------------------------ shaders

  const LOGDEPTH_VERT_PARS = "#include <common>\n#include <logdepthbuf_pars_vertex>\n";
  const LOGDEPTH_FRAG_PARS = "#include <logdepthbuf_pars_fragment>\n";

  const SKY_VERT = `
varying vec3 vDir;
void main() {
  vDir = position;
  vec4 p = projectionMatrix * vec4(mat3(viewMatrix) * position, 1.0);
  gl_Position = vec4(p.xy, p.w * 0.99999, p.w);
}`;

  const SKY_FRAG = `
uniform vec3 uZenith, uHorizon, uGround, uSunColor, uGlow, uDuskTint, uSunDir, uMoonDir;
uniform float uDusk, uDay, uFlat, uHaze, uAltK, uSunVisible, uMoonVisible, uMoonBright, uMoonPhase, uFlash;
varying vec3 vDir;
float sstep(float a, float b, float x) { float t = clamp((x - a) / (b - a), 0.0, 1.0); return t * t * (3.0 - 2.0 * t); }
void main() {
  vec3 d = normalize(vDir);
  float y = d.y;
  float ay = abs(y);
  vec3 sun = normalize(uSunDir);
  float c = dot(d, sun);
  float airMass = 1.0 / (0.97 * ay + 0.10);
  float horizonW = pow(1.0 - ay, mix(3.5, 9.0, uAltK));
  vec3 zen = mix(uZenith, uZenith * vec3(0.30, 0.46, 0.88), uAltK * uDay * (1.0 - uFlat));
  vec3 col = mix(zen, uHorizon, horizonW);
  col *= 0.84 + 0.28 * 0.75 * (1.0 + c * c);
  float dc = clamp(0.5 * c + 0.5, 0.0, 1.0);
  col = mix(col, uDuskTint, uDusk * dc * dc * dc * pow(horizonW, 0.7) * 0.90);
  col += uGlow * pow(clamp(c, 0.0, 1.0), 7.0) * (0.30 + 0.90 * uHaze) * (0.20 + 1.30 * uDay) * (0.45 + airMass / (airMass + 2.5));
  col *= mix(vec3(1.0), exp(-vec3(0.060, 0.090, 0.170) * airMass * (0.5 + 1.6 * uHaze)), 0.60 * (1.0 - 0.6 * uAltK));
  col *= mix(1.0, 0.62, uFlat);
  float hR = mix(1.0, 0.28, uAltK);
  float hM = mix(1.0, 0.10, uAltK) * (1.0 + 2.5 * uHaze);
  float yv = max(y, 0.0) + 0.02;
  float mV = mix(1.0, 0.45, uAltK) / (yv + 0.025 * exp(-11.0 * yv));
  float ys = max(sun.y + 0.035, 0.0);
  float mS = 1.0 / (ys + 0.025 * exp(-11.0 * ys));
  vec3 bR = vec3(0.0058, 0.0135, 0.0331);
  float bM = 0.021;
  vec3 tV = 8.0 * bR * hR * mV + 1.2 * bM * hM * mV;
  vec3 tS = 8.0 * bR * hR * mS + 1.2 * bM * hM * mS;
  float g = 0.76;
  float phM = 0.0796 * (1.0 - g * g) / pow(1.0 + g * g - 2.0 * g * c, 1.5);
  float phR = 0.0597 * (1.0 + c * c);
  vec3 sc = (bR * hR * phR + 0.15 * bM * hM * phM) / (bR * hR + 0.15 * bM * hM);
  float sunE = 22.0 * sstep(-0.10, 0.06, sun.y);
  vec3 lin = 12.0 * sunE * sc * (1.0 - exp(-tV)) * mix(exp(-tS), 1.0 - exp(-0.5 * tS), 0.35) + vec3(0.010, 0.018, 0.040) * (1.0 - 0.6 * uAltK);
  vec3 phys = pow(1.0 - exp(-0.55 * lin), vec3(1.15));
  col = mix(col, phys, clamp(1.4 * uDay, 0.0, 1.0) * (1.0 - 0.85 * uFlat) * 0.9);
  if (uSunVisible > 0.001) {
    float a = acos(clamp(c, -1.0, 1.0));
    float r = 0.00930;
    float disc = 1.0 - sstep(0.9 * r, 1.25 * r, a);
    float limb = sqrt(clamp(1.0 - (a / r) * (a / r), 0.0, 1.0));
    vec3 ext = exp(-tS);
    vec3 tint = mix(vec3(1.0), ext / max(max(ext.r, max(ext.g, ext.b)), 0.001), 0.8);
    col += uSunColor * tint * disc * (0.30 + 0.70 * limb) * 9.0 * uSunVisible;
    col += uSunColor * (0.55 * exp(-26.0 * a) + 0.10 * exp(-4.5 * a)) * uSunVisible;
  }
  if (uMoonVisible > 0.001) {
    vec3 moon = normalize(uMoonDir);
    float a = acos(clamp(dot(d, moon), -1.0, 1.0));
    float r = 0.00900;
    float disc = 1.0 - sstep(0.92 * r, 1.14 * r, a);
    vec3 east = normalize(cross(moon, vec3(0.0, 1.0, 0.0)) + vec3(0.00001, 0.0, 0.0));
    vec3 right = normalize(cross(east, moon));
    float u = dot(d - moon, right) / r;
    float v = dot(d - moon, east) / r;
    vec3 sp = sun - moon * dot(sun, moon);
    vec2 s2 = vec2(dot(sp, right), dot(sp, east));
    float sl = length(s2);
    s2 = sl > 1e-5 ? s2 / sl : vec2(1.0, 0.0);
    float nx = u * s2.x + v * s2.y;
    float ny = clamp(-u * s2.y + v * s2.x, -0.995, 0.995);
    float term = (1.0 - 2.0 * uMoonPhase) * sqrt(1.0 - ny * ny);
    float lit = clamp(22.0 * (nx - term), 0.0, 1.0);
    vec3 mc = vec3(0.95, 0.96, 0.90) * 2.6 * uMoonBright;
    col += mc * (disc + 0.14 * exp(-34.0 * a)) * lit * uMoonVisible;
  }
  col = mix(col, uGround, 0.85 * clamp(-12.0 * y, 0.0, 1.0));
  col += uFlash * vec3(0.72, 0.78, 0.95) * (0.25 + 0.75 * horizonW);
  gl_FragColor = vec4(max(col, vec3(0.0)), 1.0);
  #include <tonemapping_fragment>
  #include <encodings_fragment>
}`;

  const STAR_VERT = `
attribute vec3 color;
attribute vec2 star;
uniform float uTime, uFade, uPixelRatio;
varying vec3 vColor;
varying float vAlpha;
void main() {
  float tw = 0.72 + 0.28 * sin(1.6 * uTime + 43.0 * star.y);
  vColor = color;
  vAlpha = uFade * (0.55 + 0.45 * tw);
  vec4 p = projectionMatrix * vec4(mat3(viewMatrix) * position * 1000.0, 1.0);
  gl_Position = vec4(p.xy, p.w * 0.99999, p.w);
  gl_PointSize = max(1.0, star.x * uPixelRatio * tw);
}`;

  const STAR_FRAG = `
varying vec3 vColor;
varying float vAlpha;
float sstep(float a, float b, float x) { float t = clamp((x - a) / (b - a), 0.0, 1.0); return t * t * (3.0 - 2.0 * t); }
void main() {
  float r = length(gl_PointCoord - 0.5) * 2.0;
  float a = vAlpha * (1.0 - sstep(0.30, 1.02, r));
  if (a < 0.004) discard;
  gl_FragColor = vec4(vColor * a, a);
}`;

  const CLOUD_VERT =
    LOGDEPTH_VERT_PARS +
    `
attribute vec3 iPos;
attribute vec4 iShape;
attribute vec2 iShade;
uniform vec2 uFocus;
uniform vec2 uDrift;
uniform float uRange;
varying vec2 vUv;
varying vec2 vQuad;
varying float vFade;
varying float vTop;
varying float vSeed;
varying vec3 vView;
float sstep(float a, float b, float x) { float t = clamp((x - a) / (b - a), 0.0, 1.0); return t * t * (3.0 - 2.0 * t); }
void main() {
  vec2 rel = iPos.xz + uDrift - uFocus;
  rel = mod(rel + uRange, 2.0 * uRange) - uRange;
  vec3 centre = vec3(uFocus.x + rel.x, iPos.y, uFocus.y + rel.y);
  vec4 mv = modelViewMatrix * vec4(centre, 1.0);
  float cr = cos(iShape.z), sr = sin(iShape.z);
  vec2 q = vec2(position.x * cr - position.y * sr, position.x * sr + position.y * cr);
  mv.xy += q * iShape.xy;
  float dist = length(centre - cameraPosition);
  vFade = (1.0 - sstep(0.60 * uRange, 0.99 * uRange, dist)) * sstep(30.0, 120.0, dist);
  if (-mv.z < 26.0) vFade = 0.0;
  float tile = iShape.w;
  vUv = (vec2(mod(tile, 4.0), floor(tile / 4.0)) + uv) * vec2(0.25, 0.5);
  vQuad = position.xy;
  vTop = iShade.x;
  vSeed = iShade.y;
  vView = normalize(centre - cameraPosition);
  gl_Position = projectionMatrix * mv;
  #include <logdepthbuf_vertex>
}`;

  const CLOUD_FRAG =
    LOGDEPTH_FRAG_PARS +
    `
uniform sampler2D uAtlas;
uniform vec3 uSunDir, uLit, uShadow;
uniform float uOpacity, uFlash;
varying vec2 vUv;
varying vec2 vQuad;
varying float vFade;
varying float vTop;
varying float vSeed;
varying vec3 vView;
float sstep(float a, float b, float x) { float t = clamp((x - a) / (b - a), 0.0, 1.0); return t * t * (3.0 - 2.0 * t); }
void main() {
  #include <logdepthbuf_fragment>
  float a = texture2D(uAtlas, vUv).a * (1.0 - sstep(0.40, 0.74, 1.55 * length(vQuad))) * uOpacity * vFade;
  if (a < 0.004) discard;
  float front = sstep(-0.62, 0.80, -dot(vView, normalize(uSunDir)));
  float lit = clamp(front * mix(0.40, 1.06, vTop), 0.0, 1.0);
  vec3 col = mix(uShadow, uLit, lit) * (0.80 + 0.40 * vSeed) + 0.30 * uFlash;
  col += uLit * clamp(4.0 * a * (1.0 - a), 0.0, 1.0) * (1.0 - front) * 0.85;
  gl_FragColor = vec4(col, a);
  #include <tonemapping_fragment>
  #include <encodings_fragment>
}`;

  const OCEAN_VERT =
    LOGDEPTH_VERT_PARS +
    `
uniform vec2 uWind;
uniform float uTime;
varying vec3 vWorld;
void main() {
  vec4 wp = modelMatrix * vec4(position, 1.0);
  vec2 wperp = vec2(-uWind.y, uWind.x);
  wp.y += 0.42 * sin(6.2831853 / 210.0 * dot(uWind, wp.xz) + 1.35 * uTime) + 0.26 * sin(6.2831853 / 130.0 * dot(wperp, wp.xz) + 1.05 * uTime);
  vWorld = wp.xyz;
  gl_Position = projectionMatrix * viewMatrix * wp;
  #include <logdepthbuf_vertex>
}`;

  const OCEAN_FRAG =
    LOGDEPTH_FRAG_PARS +
    `
uniform vec2 uWind;
uniform float uTime, uWaveScale, uChop, uDensity, uFlash;
uniform vec3 uSunDir, uSunColor, uSkyColor, uFogColor;
varying vec3 vWorld;
void wave(vec2 p, vec2 dir, float len, float amp, inout float h, inout vec2 grad) {
  float k = 6.2831853 / len;
  float ph = k * dot(dir, p) + sqrt(${FS.CONST.G0.toFixed(5)} * k) * uTime;
  h += amp * sin(ph);
  grad += amp * k * cos(ph) * dir;
}
void main() {
  #include <logdepthbuf_fragment>
  vec2 p = vWorld.xz;
  vec3 toCam = cameraPosition - vWorld;
  float dist = length(toCam);
  vec3 V = toCam / max(dist, 0.001);
  vec2 w = uWind;
  vec2 d2 = normalize(vec2(w.y * 0.55 + w.x, -w.x * 0.55 + w.y) + 0.0001);
  vec2 d3 = vec2(-w.y, w.x);
  float A = uWaveScale * (0.35 + 0.65 * uChop);
  float D = exp(-0.000035 * dist);
  float h = 0.0;
  vec2 g = vec2(0.0);
  wave(p, w, 41.0, 0.62 * A, h, g);
  wave(p, d2, 26.0, 0.32 * A, h, g);
  wave(p, d3, 15.5, 0.16 * A, h, g);
  wave(p, w, 8.7, 0.075 * A * D, h, g);
  wave(p, d2, 4.9, 0.034 * A * D, h, g);
  wave(p, d3, 2.7, 0.016 * A * D * D, h, g);
  vec3 N = normalize(vec3(-g.x, 1.0, -g.y));
  float ndv = clamp(dot(N, V), 0.0, 1.0);
  float fres = 0.02 + 0.98 * pow(1.0 - ndv, 5.0);
  vec3 sun = normalize(uSunDir);
  vec3 R = reflect(-V, N);
  R.y = abs(R.y);
  float rs = max(dot(R, sun), 0.0);
  vec3 refl = mix(uSkyColor, uSunColor, 0.35 * rs * rs * rs);
  vec3 refr = mix(vec3(0.006, 0.028, 0.055), vec3(0.045, 0.155, 0.165), 0.55 * pow(1.0 - ndv, 2.5));
  vec3 H = normalize(V + sun);
  float nh = max(dot(N, H), 0.0);
  vec3 col = mix(refr, refl, clamp(1.15 * fres, 0.0, 1.0));
  col += uSunColor * (3.4 * pow(nh, 420.0) + 0.10 * pow(nh, 40.0)) * clamp(3.0 * sun.y, 0.0, 1.0);
  col += uFlash * vec3(0.55, 0.62, 0.75);
  float fd = dist * uDensity;
  float fa = clamp(1.0 - exp(-fd * fd), 0.0, 1.0);
  col = mix(col, uFogColor, fa);
  float alpha = mix(mix(0.72, 0.985, clamp(1.4 * fres, 0.0, 1.0)), 1.0, fa);
  gl_FragColor = vec4(col, alpha);
  #include <tonemapping_fragment>
  #include <encodings_fragment>
}`;

  const RAIN_VERT = LOGDEPTH_VERT_PARS + `void main() { gl_Position = projectionMatrix * modelViewMatrix * vec4(position, 1.0);\n#include <logdepthbuf_vertex>\n}`;
  const RAIN_FRAG =
    LOGDEPTH_FRAG_PARS +
    `uniform vec3 uColor; uniform float uOpacity;
void main() {
  #include <logdepthbuf_fragment>
  gl_FragColor = vec4(uColor, uOpacity);
  #include <encodings_fragment>
}`;

  const SNOW_VERT =
    LOGDEPTH_VERT_PARS +
    `attribute float alpha;
uniform float uPixelRatio, uAlpha;
varying float vAlpha;
void main() {
  vec4 mv = modelViewMatrix * vec4(position, 1.0);
  float dist = max(length(mv.xyz), 0.01);
  vAlpha = alpha * uAlpha * clamp(1.0 - dist / 320.0, 0.0, 1.0);
  gl_PointSize = clamp(2.4 * uPixelRatio * 140.0 / dist, 1.0, 22.0);
  gl_Position = projectionMatrix * mv;
  #include <logdepthbuf_vertex>
}`;
  const SNOW_FRAG =
    LOGDEPTH_FRAG_PARS +
    `varying float vAlpha;
float sstep(float a, float b, float x) { float t = clamp((x - a) / (b - a), 0.0, 1.0); return t * t * (3.0 - 2.0 * t); }
void main() {
  #include <logdepthbuf_fragment>
  float r = length(gl_PointCoord - 0.5) * 2.0;
  float a = vAlpha * (1.0 - sstep(0.25, 1.0, r));
  if (a < 0.01) discard;
  gl_FragColor = vec4(0.95, 0.96, 1.0, a);
  #include <encodings_fragment>
}`;

  const LIGHTS_VERT =
    LOGDEPTH_VERT_PARS +
    `attribute vec3 color;
attribute float size;
uniform float uNight;
varying vec3 vColor;
varying float vAlpha;
void main() {
  vec4 mv = modelViewMatrix * vec4(position, 1.0);
  float dist = max(length(mv.xyz), 0.5);
  vColor = color;
  vAlpha = uNight * clamp(1.0 - dist / 45000.0, 0.0, 1.0);
  gl_PointSize = clamp(size * 900.0 / dist + 2.0, 2.0, 30.0);
  gl_Position = projectionMatrix * mv;
  #include <logdepthbuf_vertex>
}`;
  const LIGHTS_FRAG =
    LOGDEPTH_FRAG_PARS +
    `varying vec3 vColor;
varying float vAlpha;
float sstep(float a, float b, float x) { float t = clamp((x - a) / (b - a), 0.0, 1.0); return t * t * (3.0 - 2.0 * t); }
void main() {
  #include <logdepthbuf_fragment>
  float r = length(gl_PointCoord - 0.5) * 2.0;
  float a = vAlpha * (1.0 - sstep(0.42, 1.02, r));
  if (a < 0.004) discard;
  gl_FragColor = vec4(vColor * a, a);
}`;

  // Terrain: Lambert with vertex colours and fog, plus distance detail, cloud shadows, height haze and
  // the hole a finer ring covers.
  const TERRAIN_NOISE = `
float tHashA(vec2 p) { return fract(sin(dot(p, vec2(269.5, 183.3))) * 43758.5453); }
float tNoiseA(vec2 p) { vec2 i = floor(p); vec2 f = fract(p); vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(tHashA(i), tHashA(i + vec2(1.0, 0.0)), u.x), mix(tHashA(i + vec2(0.0, 1.0)), tHashA(i + vec2(1.0, 1.0)), u.x), u.y); }
float tHashB(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453123); }
float tNoiseB(vec2 p) { vec2 i = floor(p); vec2 f = fract(p); vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(tHashB(i), tHashB(i + vec2(1.0, 0.0)), u.x), mix(tHashB(i + vec2(0.0, 1.0)), tHashB(i + vec2(1.0, 1.0)), u.x), u.y); }
float tStep(float a, float b, float x) { float t = clamp((x - a) / (b - a), 0.0, 1.0); return t * t * (3.0 - 2.0 * t); }
`;

  function terrainMaterial(shared, hole) {
    const m = new THREE.MeshLambertMaterial({ vertexColors: true, fog: true });
    m.onBeforeCompile = (shader) => {
      Object.assign(shader.uniforms, shared);
      shader.uniforms.uHole = hole;
      shader.vertexShader = shader.vertexShader
        .replace("#include <common>", "#include <common>\nvarying vec3 vTWorld;")
        .replace("#include <fog_vertex>", "#include <fog_vertex>\nvTWorld = (modelMatrix * vec4(transformed, 1.0)).xyz;");
      shader.fragmentShader = shader.fragmentShader
        .replace(
          "#include <common>",
          "#include <common>\nvarying vec3 vTWorld;\nuniform vec4 uHole;\nuniform float uSeaLevel, uShadowStrength, uCloudCover, uHazeAmount, uHazeScale, uHazeFar;\nuniform vec2 uCloudOffset;\nuniform vec3 uHazeColor;\n" +
            TERRAIN_NOISE
        )
        .replace(
          "#include <clipping_planes_fragment>",
          "#include <clipping_planes_fragment>\nif (vTWorld.x > uHole.x && vTWorld.x < uHole.z && vTWorld.z > uHole.y && vTWorld.z < uHole.w) discard;"
        )
        .replace(
          "#include <color_fragment>",
          `#include <color_fragment>
{
  float tDist = distance(vTWorld, cameraPosition);
  if (vTWorld.y > uSeaLevel + 0.5) {
    vec2 xz = vTWorld.xz;
    float F = tHashA(floor(xz / 180.0) + 0.5);
    float P = 0.6 * tNoiseA(0.0045 * xz) + 0.4 * tNoiseA(0.013 * xz);
    float G = 0.5 * tNoiseA(0.09 * xz) + 0.5 * tNoiseA(0.31 * xz);
    diffuseColor.rgb *= 1.0 + (F - 0.5) * 0.45 * exp(-tDist / 9000.0) + (P - 0.5) * 0.40 * exp(-tDist / 22000.0) + (G - 0.5) * 0.30 * exp(-tDist / 1400.0);
  }
}`
        )
        .replace(
          "#include <fog_fragment>",
          `#include <fog_fragment>
{
  vec2 xz = vTWorld.xz;
  float n = 0.62 * tNoiseB(0.000085 * xz + uCloudOffset) + 0.38 * tNoiseB(0.00021 * xz + 1.9 * uCloudOffset);
  float shade = 1.0 - uShadowStrength * uCloudCover * tStep(0.30, 0.86, n);
  gl_FragColor.rgb *= mix(1.0, shade, 0.9);
  float fogDepth = distance(vTWorld, cameraPosition);
  float hz = uHazeAmount * exp(-max(vTWorld.y, 0.0) / uHazeScale) * (1.0 - exp(-fogDepth / max(uHazeFar, 100.0)));
  gl_FragColor.rgb = mix(gl_FragColor.rgb, uHazeColor, min(hz, 0.90));
}`
        );
    };
    m.customProgramCacheKey = () => "fs-terrain";
    return m;
  }

  // ------------------------------------------------------------------ cloud-puff atlas

  // 4 x 2 tiles of 64 x 64 alpha texels; returns a Uint8Array of 256 x 128 RGBA.
  function cloudAtlasData(seed) {
    const W = 256;
    const H = 128;
    const data = new Uint8Array(W * H * 4);
    const rnd = mulberry32((seed ^ 0x9e3779b9) >>> 0);
    for (let t = 0; t < 8; t++) {
      const lobes = [];
      const n = 5 + Math.floor(4 * rnd());
      for (let k = 0; k < n; k++) {
        lobes.push([0.5 + 0.62 * (rnd() - 0.5), 0.5 + 0.5 * (rnd() - 0.5), 0.14 + 0.22 * rnd(), 0.35 + 0.65 * rnd()]);
      }
      lobes.push([0.5, 0.53, 0.3, 0.95], [0.42, 0.4, 0.22, 0.7]);
      const ox = (t % 4) * 64;
      const oy = Math.floor(t / 4) * 64;
      for (let py = 0; py < 64; py++) {
        for (let px = 0; px < 64; px++) {
          const u = (px + 0.5) / 64;
          const v = (py + 0.5) / 64;
          let dens = 0;
          for (const l of lobes) {
            const dx = u - l[0];
            const dy = (v - l[1]) * 1.18;
            const q = 1 - Math.sqrt(dx * dx + dy * dy) / l[2];
            if (q > 0) dens += l[3] * q * q;
          }
          const rr = 2 * Math.sqrt((u - 0.5) * (u - 0.5) + 1.05 * (v - 0.5) * (v - 0.5));
          const a = smooth(clamp01(dens)) * (0.7 + 0.3 * Noise.value2(6.5 * u + 17.3 * t, 6.1 * v - 9.7 * t, noiseSeed(seed) + 13 * t)) * clamp01(1 - smooth((rr - 0.62) / 0.38));
          const o = ((oy + py) * W + ox + px) * 4;
          data[o] = data[o + 1] = data[o + 2] = 255;
          data[o + 3] = Math.round(clamp01(a) * 255);
        }
      }
    }
    return data;
  }

  // ------------------------------------------------------------------ airport light sets (pure)

  const LIGHT_COLORS = {
    edgeWhite: [0.98, 0.98, 0.94],
    edgeAmber: [1, 0.78, 0.1],
    green: [0.05, 1, 0.25],
    red: [1, 0.06, 0.04],
    approach: [0.95, 0.95, 0.9],
    papiWhite: [1, 0.98, 0.95],
    blue: [0.1, 0.28, 1],
    amber: [0.95, 0.8, 0.25],
  };
  const PAPI_LIMITS = [3.35, 3.12, 2.88, 2.65];

  // Four-letter code: "W" where lamp i (0 nearest the runway) shows white at this angle, else "R".
  function papiCode(angleDeg) {
    let s = "";
    for (let i = 0; i < 4; i++) s += angleDeg > PAPI_LIMITS[i] ? "W" : "R";
    return s;
  }

  function beaconColor(phase, level, out) {
    const period = 2.4;
    const t = ((phase % period) + period) % period;
    const flash = Math.exp(-6 * t) + 0.7 * Math.exp(-7 * Math.abs(t - 0.85));
    const k = clamp01(flash) * (0.15 + 0.85 * level);
    const even = Math.floor(phase / period) % 2 === 0;
    if (even) {
      out[0] = k;
      out[1] = k;
      out[2] = 0.95 * k;
    } else {
      out[0] = 0.1 * k;
      out[1] = k;
      out[2] = 0.22 * k;
    }
    return out;
  }

  // Light points of one airport: {points: [{x, y, z, r, g, b, size}], papi: [{x, y, z, idx: [4]}], beacon}.
  // ground(x, z) gives the ground height.
  function airportLightPoints(lat, lon, runways, ground) {
    const pts = [];
    const papi = [];
    const add = (x, z, lift, c, size) => {
      pts.push({ x, y: ground(x, z) + lift, z, r: c[0], g: c[1], b: c[2], size });
      return pts.length - 1;
    };
    const list = Array.isArray(runways) ? runways : [];
    for (const rw of list) {
      if (!rw || !Number.isFinite(rw.lat) || !Number.isFinite(rw.lon)) continue;
      const hdg = num(rw.hdgTrue, 0) * DEG;
      const len = clamp(num(rw.lengthFt, 8000), 300, 20000) * FT;
      const hw = (clamp(num(rw.widthFt, 148), 40, 400) * FT) / 2;
      const th = FS.Geo.toWorld(rw.lat, rw.lon);
      const fx = Math.sin(hdg);
      const fz = -Math.cos(hdg);
      const lx = fz;
      const lz = -fx;
      const at = (s, side) => ({ x: th.x + fx * s + lx * side, z: th.z + fz * s + lz * side });
      const n = Math.max(2, Math.round(len / 60));
      for (let i = 0; i <= n; i++) {
        const s = (i * len) / n;
        const c = s >= len - 600 ? LIGHT_COLORS.edgeAmber : LIGHT_COLORS.edgeWhite;
        for (const side of [hw + 1.4, -(hw + 1.4)]) {
          const p = at(s, side);
          add(p.x, p.z, 0.9, c, 0.9);
        }
      }
      for (let i = 0; i < 11; i++) {
        const side = hw - (2 * hw * i) / 10;
        const p = at(-1.2, side);
        add(p.x, p.z, 0.9, LIGHT_COLORS.green, 1);
        const q = at(len + 1.2, side);
        add(q.x, q.z, 0.9, LIGHT_COLORS.red, 0.9);
      }
      for (let k = 1; k <= 30; k++) {
        const p = at(-30 * k, 0);
        add(p.x, p.z, 0.9, LIGHT_COLORS.approach, 1.15);
      }
      for (let off = 5; off <= 20; off += 5) {
        for (const sgn of [1, -1]) {
          const p = at(-300, sgn * off);
          add(p.x, p.z, 0.9, LIGHT_COLORS.approach, 1.1);
        }
      }
      const idx = [];
      let mx = 0;
      let my = 0;
      let mz = 0;
      for (let i = 0; i < 4; i++) {
        const p = at(300, hw + 22 + 15 * i);
        const k = add(p.x, p.z, 1.2, LIGHT_COLORS.red, 1.5);
        idx.push(k);
        mx += pts[k].x / 4;
        my += pts[k].y / 4;
        mz += pts[k].z / 4;
      }
      papi.push({ x: mx, y: my, z: mz, idx, code: "" });
      for (let i = 0; i < 15; i++) {
        const back = 160 + 11.2 * i;
        for (const off of [13, -13]) {
          const p = at(-back, hw + 26 + off);
          add(p.x, p.z, 0.8, LIGHT_COLORS.blue, 0.85);
        }
      }
      for (let i = 0; i < 13; i++) {
        const p = at(-(120 + 26 * i), hw + 60);
        add(p.x, p.z, 0.8, LIGHT_COLORS.amber, 0.8);
      }
    }
    const ref = FS.Geo.toWorld(lat, lon);
    const beacon = add(ref.x + 260, ref.z + 180, 14, [0, 0, 0], 2.2);
    return { points: pts, papi, beacon, centre: ref };
  }

  // ------------------------------------------------------------------ the environment

  function Environment(scene, renderer, opts) {
    const o = opts || {};
    this.scene = scene || new THREE.Scene();
    this.renderer = renderer || null;
    this.seed = (num(o.seed, 20240501) >>> 0) || 1;
    this.qualityName = typeof o.quality === "string" && hasOwn(QUALITY_PRESETS, o.quality) ? o.quality : "medium";
    this.quality = QUALITY_PRESETS[this.qualityName];
    this.shadows = o.shadows !== false && this.quality.shadows;
    this.seaLevelM = num(o.seaLevelM, 0);
    this.timeHours = 9;
    this.time = 0;
    this.sunDirection = { x: 0, y: 1, z: 0 };
    this.moonDirection = { x: 0, y: -1, z: 0 };
    this.sunElevationDeg = 90;
    this.moonElevationDeg = -90;
    this.moonPhase = 0;
    this.dayFactor = 1;
    this.focus = { x: 0, y: 2000, z: 0 };
    this.disposed = false;
    this._sun = {};
    this._moon = {};
    this._lightningTimer = 8;
    this._flashLeft = 0;
    this.flash = 0;
    this._skyDirty = true;
    this._fogBase = 0.00007;
    this._fogK = 1;
    this._hazeSmooth = 0;
    this._focusSet = false;
    this._warmFrames = 0;
    this._cloudRegen = false;
    this._owned = [];
    this._col = { zenith: [0, 0, 0], horizon: [0, 0, 0], ground: [0, 0, 0], sun: [0, 0, 0], glow: [0, 0, 0], tint: [0, 0, 0], grey: [0, 0, 0], tmp: [0, 0, 0] };
    this.lastUpdateMs = 0;

    // weather
    this._weather = presetCopyDefault();
    this._coverExplicit = false;
    deriveWeather(this._weather, false);

    // terrain model and ground
    this.terrain = new TerrainModel(this.seed, this.seaLevelM, FS.Geo.refLat);
    this._circles = [];
    this._segments = [];
    this._hulls = [];
    this._onlineSegments = [];
    this._onlineKey = "";
    this._heightProvider = null;
    this._lightSets = Object.create(null);
    this._lightList = [];
    this._lightSetCount = 0;
    this._builtinVisible = true;

    this._buildSky();
    this._buildStars();
    this._buildTerrainField();
    this._buildOcean();
    this._buildCloudAtlas();
    this._buildClouds();
    this._buildPrecipitation();
    this._buildLights();
    this.scene.fog = new THREE.FogExp2(new THREE.Color(0.42, 0.52, 0.66), 0.00007);
    if (this.renderer && this.renderer.shadowMap && this.shadows) this.renderer.shadowMap.enabled = true;
    this._applyVisibility();
    this._generateClouds();
    this.setTimeOfDay(9);
    this.setFocus(0, 0, 2000);
    this._updateSky();
  }

  function presetCopyDefault() {
    return copyWeather(DEFAULT_WEATHER);
  }

  const E = Environment.prototype;

  E._own = function (obj) {
    this._owned.push(obj);
    this.scene.add(obj);
    return obj;
  };

  // ---- sky, stars

  E._buildSky = function () {
    const u = {};
    for (const k of ["uZenith", "uHorizon", "uGround", "uSunColor", "uGlow", "uDuskTint", "uSunDir", "uMoonDir"]) u[k] = { value: new THREE.Vector3() };
    for (const k of ["uDusk", "uDay", "uFlat", "uHaze", "uAltK", "uSunVisible", "uMoonVisible", "uMoonBright", "uMoonPhase", "uFlash"]) u[k] = { value: 0 };
    this._skyUniforms = u;
    const mat = new THREE.ShaderMaterial({ uniforms: u, vertexShader: SKY_VERT, fragmentShader: SKY_FRAG, side: THREE.BackSide, depthTest: false, depthWrite: false, fog: false });
    const mesh = new THREE.Mesh(new THREE.SphereGeometry(5000, 32, 20), mat);
    mesh.name = "skyDome";
    mesh.frustumCulled = false;
    mesh.renderOrder = -1000;
    this.skyDome = this._own(mesh);
  };

  E._buildStars = function () {
    const n = Math.max(64, this.quality.stars);
    const rnd = mulberry32(this.seed + 7777);
    const pos = new Float32Array(n * 3);
    const col = new Float32Array(n * 3);
    const star = new Float32Array(n * 2);
    let nx = 0.42;
    let ny = 0.72;
    let nz = -0.55;
    const nl = Math.hypot(nx, ny, nz);
    nx /= nl;
    ny /= nl;
    nz /= nl;
    let ux = -nz;
    let uz = nx;
    const ul = Math.hypot(ux, uz);
    ux /= ul;
    uz /= ul;
    const vx = ny * uz;
    const vy = nz * ux - nx * uz;
    const vz = -ny * ux;
    for (let i = 0; i < n; i++) {
      let x;
      let y;
      let z;
      const band = rnd() < 0.36;
      if (band) {
        const th = rnd() * 2 * Math.PI;
        const off = (rnd() + rnd() + rnd() - 1.5) * 0.2;
        x = ux * Math.cos(th) + vx * Math.sin(th) + nx * off;
        y = vy * Math.sin(th) + ny * off;
        z = uz * Math.cos(th) + vz * Math.sin(th) + nz * off;
      } else {
        y = rnd() * 2 - 1;
        const a = rnd() * 2 * Math.PI;
        const r = Math.sqrt(Math.max(0, 1 - y * y));
        x = r * Math.cos(a);
        z = r * Math.sin(a);
      }
      const l = Math.hypot(x, y, z) || 1;
      pos[i * 3] = x / l;
      pos[i * 3 + 1] = y / l;
      pos[i * 3 + 2] = z / l;
      const t = rnd();
      const c = t < 0.16 ? [0.66, 0.76, 1] : t < 0.72 ? [1, 0.98, 0.94] : t < 0.94 ? [1, 0.9, 0.74] : [1, 0.76, 0.56];
      const dim = band ? 0.55 + 0.3 * rnd() : 0.75 + 0.45 * rnd();
      col[i * 3] = c[0] * dim;
      col[i * 3 + 1] = c[1] * dim;
      col[i * 3 + 2] = c[2] * dim;
      const b = rnd();
      star[i * 2] = b > 0.985 ? 2.6 + 1.8 * rnd() : b > 0.86 ? 1.7 + 0.8 * rnd() : 1 + 0.5 * rnd();
      star[i * 2 + 1] = rnd();
    }
    const g = new THREE.BufferGeometry();
    g.setAttribute("position", new THREE.BufferAttribute(pos, 3));
    g.setAttribute("color", new THREE.BufferAttribute(col, 3));
    g.setAttribute("star", new THREE.BufferAttribute(star, 2));
    this._starUniforms = { uTime: { value: 0 }, uFade: { value: 0 }, uPixelRatio: { value: this._pixelRatio() } };
    const mat = new THREE.ShaderMaterial({
      uniforms: this._starUniforms,
      vertexShader: STAR_VERT,
      fragmentShader: STAR_FRAG,
      transparent: true,
      depthTest: false,
      depthWrite: false,
      blending: THREE.AdditiveBlending,
      fog: false,
    });
    const pts = new THREE.Points(g, mat);
    pts.name = "stars";
    pts.frustumCulled = false;
    pts.renderOrder = -999;
    this.stars = this._own(pts);
  };

  E._pixelRatio = function () {
    return this.renderer && this.renderer.getPixelRatio ? this.renderer.getPixelRatio() : 1;
  };

  // ---- terrain field

  E._buildTerrainField = function () {
    const q = this.quality;
    const group = new THREE.Group();
    group.name = "terrain";
    this._terrainShared = {
      uSeaLevel: { value: this.seaLevelM },
      uShadowStrength: { value: 0.35 },
      uCloudCover: { value: 0.2 },
      uCloudOffset: { value: new THREE.Vector2() },
      uHazeColor: { value: new THREE.Vector3(0.35, 0.42, 0.52) },
      uHazeAmount: { value: 0.25 },
      uHazeScale: { value: 1700 },
      uHazeFar: { value: 18000 },
    };
    this._rings = [];
    this._layout = [];
    this._queue = [];
    const perRing = q.grid * q.grid;
    for (let k = 0; k < q.ringCount; k++) {
      const verts = Math.max(3, Math.round((q.ringVert0 - 1) / Math.pow(2, k)) + 1);
      const cells = (verts - 1) * (verts - 1);
      const count = verts * verts;
      const idx = count > 65535 ? new Uint32Array(cells * 6) : new Uint16Array(cells * 6);
      let p = 0;
      for (let row = 0; row < verts - 1; row++) {
        for (let c = 0; c < verts - 1; c++) {
          const a = row * verts + c;
          const b = a + 1;
          const cc = a + verts;
          const d = cc + 1;
          idx[p++] = a;
          idx[p++] = cc;
          idx[p++] = b;
          idx[p++] = b;
          idx[p++] = cc;
          idx[p++] = d;
        }
      }
      const index = new THREE.BufferAttribute(idx, 1);
      const hole = { value: new THREE.Vector4(1, 1, -1, -1) };
      const mat = terrainMaterial(this._terrainShared, hole);
      const ring = { k, size: q.chunkSizeM * Math.pow(2, k), verts, chunks: [], hole, material: mat };
      for (let n = 0; n < perRing; n++) {
        const g = new THREE.BufferGeometry();
        g.setIndex(index);
        g.setAttribute("position", new THREE.BufferAttribute(new Float32Array(count * 3), 3));
        g.setAttribute("normal", new THREE.BufferAttribute(new Float32Array(count * 3), 3));
        g.setAttribute("color", new THREE.BufferAttribute(new Float32Array(count * 3), 3));
        g.boundingSphere = new THREE.Sphere(new THREE.Vector3(), 1);
        const mesh = new THREE.Mesh(g, mat);
        mesh.visible = false;
        mesh.receiveShadow = true;
        mesh.castShadow = false;
        mesh.raycast = () => {};
        mesh.matrixAutoUpdate = false;
        mesh.name = "terrainChunk";
        group.add(mesh);
        ring.chunks.push({ mesh, key: null, i: 0, j: 0, built: false, queued: false, ring, heights: new Float32Array(count), row: 0, minH: 0, maxH: 0 });
      }
      this._rings.push(ring);
    }
    this._lastCells = [];
    this._rebuildAll = true;
    this.terrainGroup = this._own(group);
  };

  // Keeps every ring on its wanted cells; true when something changed.
  E._retarget = function () {
    const q = this.quality;
    const layout = ringLayout(q, this.focus.x, this.focus.z, this._layout);
    const last = this._lastCells;
    let same = last.length === 2 * layout.length;
    for (let k = 0; k < layout.length; k++) {
      if (last[2 * k] !== layout[k].ci || last[2 * k + 1] !== layout[k].cj) same = false;
      last[2 * k] = layout[k].ci;
      last[2 * k + 1] = layout[k].cj;
    }
    if (same && !this._rebuildAll) return false;
    const all = this._rebuildAll;
    this._rebuildAll = false;
    for (let k = 0; k < this._rings.length; k++) {
      const ring = this._rings[k];
      const inner = k > 0 ? layout[k - 1] : null;
      if (inner) ring.hole.value.set(inner.minX, inner.minZ, inner.maxX, inner.maxZ);
      else ring.hole.value.set(1, 1, -1, -1);
      if (all) {
        for (const c of ring.chunks) {
          if (c.key !== null) {
            c.mesh.visible = false;
            c.built = false;
            this._enqueue(c);
          }
        }
      }
      const wanted = ringCells(layout, k, q.grid);
      const wantedKeys = new Set();
      for (const w of wanted) wantedKeys.add(w[0] + "|" + w[1]);
      const taken = new Set();
      const free = [];
      for (const c of ring.chunks) {
        if (c.key !== null && wantedKeys.has(c.key) && !taken.has(c.key)) taken.add(c.key);
        else free.push(c);
      }
      for (const w of wanted) {
        const key2 = w[0] + "|" + w[1];
        if (taken.has(key2)) continue;
        const c = free.pop();
        if (!c) break;
        c.key = key2;
        c.i = w[0];
        c.j = w[1];
        c.mesh.visible = false;
        c.built = false;
        this._enqueue(c);
        taken.add(key2);
      }
      for (const c of free) {
        c.key = null;
        c.mesh.visible = false;
        c.built = false;
      }
    }
    return true;
  };

  E._enqueue = function (c) {
    c.row = 0;
    if (!c.queued) {
      c.queued = true;
      this._queue.push(c);
    }
  };

  // Works through the queue within the frame's budget, one row of a chunk at a time, so a large
  // chunk never holds a frame for longer than one row; returns the number of chunks finished.
  E._buildChunks = function (budgetMs) {
    const queue = this._queue;
    if (!queue.length) return 0;
    const fx = this.focus.x;
    const fz = this.focus.z;
    if (queue.length > 8) {
      queue.sort((a, b) => {
        const da = Math.abs(a.i * a.ring.size - fx) + Math.abs(a.j * a.ring.size - fz);
        const db = Math.abs(b.i * b.ring.size - fx) + Math.abs(b.j * b.ring.size - fz);
        return da - db;
      });
    }
    const t0 = now();
    let done = 0;
    let head = 0;
    while (head < queue.length) {
      const c = queue[head];
      if (c.key === null) {
        c.queued = false;
        head++;
        continue;
      }
      const finished = this._buildRow(c);
      if (finished) {
        c.queued = false;
        head++;
        done++;
      }
      if (now() - t0 >= budgetMs) break;
    }
    queue.splice(0, head);
    return done;
  };

  // One row of a chunk: rows 0..verts-1 sample the heights, the next verts rows write positions,
  // normals and colours. True when the chunk is complete (and shown).
  E._buildRow = function (c) {
    const ring = c.ring;
    const verts = ring.verts;
    const size = ring.size;
    const step = size / (verts - 1);
    const x0 = c.i * size - size / 2;
    const z0 = c.j * size - size / 2;
    const H = c.heights;
    const r = c.row < verts ? c.row : c.row - verts;
    const z = z0 + r * step;
    if (c.row < verts) {
      if (r === 0) {
        c.minH = Infinity;
        c.maxH = -Infinity;
      }
      for (let q = 0; q < verts; q++) {
        const h = this._zonedHeight(x0 + q * step, z);
        H[r * verts + q] = h;
        if (h < c.minH) c.minH = h;
        if (h > c.maxH) c.maxH = h;
      }
      c.row++;
      return false;
    }
    const g = c.mesh.geometry;
    const P = g.attributes.position.array;
    const N = g.attributes.normal.array;
    const C = g.attributes.color.array;
    const col = this._col.tmp;
    const terrain = this.terrain;
    const ra = r > 0 ? r - 1 : r;
    const rb = r < verts - 1 ? r + 1 : r;
    for (let q = 0; q < verts; q++) {
      const k = r * verts + q;
      const h = H[k];
      const x = x0 + q * step;
      const qa = q > 0 ? q - 1 : q;
      const qb = q < verts - 1 ? q + 1 : q;
      const gx = (H[r * verts + qb] - H[r * verts + qa]) / ((qb - qa) * step);
      const gz = (H[rb * verts + q] - H[ra * verts + q]) / ((rb - ra) * step);
      const nl = Math.sqrt(gx * gx + 1 + gz * gz);
      P[k * 3] = x;
      P[k * 3 + 1] = h;
      P[k * 3 + 2] = z;
      N[k * 3] = -gx / nl;
      N[k * 3 + 1] = 1 / nl;
      N[k * 3 + 2] = -gz / nl;
      terrain.colorAt(x, z, h, Math.sqrt(gx * gx + gz * gz), col);
      C[k * 3] = col[0];
      C[k * 3 + 1] = col[1];
      C[k * 3 + 2] = col[2];
    }
    c.row++;
    if (c.row < 2 * verts) return false;
    g.attributes.position.needsUpdate = true;
    g.attributes.normal.needsUpdate = true;
    g.attributes.color.needsUpdate = true;
    const bs = g.boundingSphere;
    bs.center.set(c.i * size, (c.minH + c.maxH) / 2, c.j * size);
    bs.radius = Math.max(0.72 * size, 0.55 * (c.maxH - c.minH) + 0.35 * size);
    c.mesh.updateMatrix();
    c.mesh.updateMatrixWorld(true);
    c.built = true;
    c.row = 0;
    c.mesh.visible = this._builtinVisible;
    return true;
  };

  E._terrainWork = function () {
    if (!this._builtinVisible) return;
    this._retarget();
    const q = this.quality;
    const budget = this._warmFrames > 0 ? q.warmBudgetMs : q.buildBudgetMs;
    if (this._warmFrames > 0) this._warmFrames--;
    this._buildChunks(budget);
  };

  // Number of chunks still waiting to be built.
  E.pendingChunks = function () {
    return this._queue.length;
  };

  E.setBuiltinTerrainVisible = function (on) {
    const v = !!on;
    if (v === this._builtinVisible) return;
    this._builtinVisible = v;
    if (!v) {
      for (const ring of this._rings) for (const c of ring.chunks) c.mesh.visible = false;
    } else {
      this._rebuildAll = true;
      this._warmFrames = Math.max(this._warmFrames, 20);
    }
  };

  // ---- ocean

  E._buildOcean = function () {
    const q = this.quality;
    const size = 240000;
    const g = new THREE.PlaneGeometry(size, size, q.oceanVerts, q.oceanVerts);
    g.rotateX(-Math.PI / 2);
    this._oceanStep = size / q.oceanVerts;
    this._oceanUniforms = {
      uWind: { value: new THREE.Vector2(0, 1) },
      uTime: { value: 0 },
      uWaveScale: { value: 1 },
      uChop: { value: 0.4 },
      uDensity: { value: 0.00007 },
      uFlash: { value: 0 },
      uSunDir: { value: new THREE.Vector3(0, 1, 0) },
      uSunColor: { value: new THREE.Vector3(1, 1, 1) },
      uSkyColor: { value: new THREE.Vector3(0.4, 0.52, 0.7) },
      uFogColor: { value: new THREE.Vector3(0.42, 0.52, 0.66) },
    };
    const mat = new THREE.ShaderMaterial({
      uniforms: this._oceanUniforms,
      vertexShader: OCEAN_VERT,
      fragmentShader: OCEAN_FRAG,
      transparent: true,
      depthWrite: false,
      side: THREE.DoubleSide,
      fog: false,
    });
    const mesh = new THREE.Mesh(g, mat);
    mesh.name = "ocean";
    mesh.renderOrder = -50;
    mesh.frustumCulled = false;
    mesh.position.y = this.seaLevelM;
    mesh.raycast = () => {};
    this.ocean = this._own(mesh);
  };

  // ---- clouds

  E._buildCloudAtlas = function () {
    const tex = new THREE.DataTexture(cloudAtlasData(this.seed), 256, 128, THREE.RGBAFormat);
    tex.wrapS = tex.wrapT = THREE.ClampToEdgeWrapping;
    tex.magFilter = THREE.LinearFilter;
    tex.minFilter = THREE.LinearMipmapLinearFilter;
    tex.generateMipmaps = true;
    tex.needsUpdate = true;
    this.cloudAtlas = tex;
  };

  E._buildClouds = function () {
    const cap = this.quality.puffsPerLayer;
    this._cloudShared = {
      uAtlas: { value: this.cloudAtlas },
      uSunDir: { value: new THREE.Vector3(0, 1, 0) },
      uLit: { value: new THREE.Vector3(1, 1, 1) },
      uShadow: { value: new THREE.Vector3(0.5, 0.5, 0.55) },
      uFlash: { value: 0 },
    };
    this.cloudLayers = [];
    for (let i = 0; i < 3; i++) {
      const g = new THREE.InstancedBufferGeometry();
      const quad = new THREE.PlaneGeometry(1, 1);
      g.setIndex(quad.index);
      g.setAttribute("position", quad.attributes.position);
      g.setAttribute("uv", quad.attributes.uv);
      quad.dispose();
      g.setAttribute("iPos", new THREE.InstancedBufferAttribute(new Float32Array(cap * 3), 3));
      g.setAttribute("iShape", new THREE.InstancedBufferAttribute(new Float32Array(cap * 4), 4));
      g.setAttribute("iShade", new THREE.InstancedBufferAttribute(new Float32Array(cap * 2), 2));
      g.instanceCount = 0;
      const uniforms = Object.assign({}, this._cloudShared, {
        uFocus: { value: new THREE.Vector2() },
        uDrift: { value: new THREE.Vector2() },
        uRange: { value: 30000 },
        uOpacity: { value: 0.5 },
      });
      const mat = new THREE.ShaderMaterial({
        uniforms,
        vertexShader: CLOUD_VERT,
        fragmentShader: CLOUD_FRAG,
        transparent: true,
        depthWrite: false,
        side: THREE.DoubleSide,
        fog: false,
      });
      const mesh = new THREE.Mesh(g, mat);
      mesh.name = "cloudLayer" + i;
      mesh.frustumCulled = false;
      mesh.visible = false;
      mesh.renderOrder = 10 + i;
      mesh.raycast = () => {};
      this._own(mesh);
      this.cloudLayers.push({ mesh, uniforms, seed: this.seed + 977 * i, count: 0, range: 30000, driftX: 0, driftZ: 0, centreX: 0, centreZ: 0 });
    }
  };

  // Puffs of one layer: {count, range, opacity}; writes the instance arrays when given.
  function cloudLayerPuffs(wl, overallCover, layerSeed, capacity, cloudRangeM, cx, cz, ground, arrays) {
    const cover = clamp01(num(wl.cover, 0));
    let n = Math.round(capacity * clamp01(1.06 * cover));
    if (n < 4) n = 0;
    const rnd = mulberry32(layerSeed + Math.round(1000 * cover));
    const baseM = Math.max(60, wl.baseFt * FT);
    const topM = Math.max(baseM + 120, wl.topFt * FT);
    const shape = hasOwn(CLOUD_SHAPES, wl.type) ? CLOUD_SHAPES[wl.type] : CLOUD_SHAPE_OTHER;
    const range = clamp(24 * baseM + 16000, 22000, cloudRangeM);
    const sizeScale = 0.75 + 0.85 * cover;
    const opacity = clamp01(0.1 + 0.62 * cover * (0.6 + 0.55 * overallCover));
    if (n === 0) return { count: 0, range, opacity };
    const nc = Math.max(4, Math.round(n / 5));
    const clusters = [];
    for (let k = 0; k < nc; k++) {
      clusters.push([cx + (rnd() * 2 - 1) * 0.97 * range, cz + (rnd() * 2 - 1) * 0.97 * range, range * (0.35 * shape[3] + shape[3] * rnd())]);
    }
    for (let p = 0; p < n; p++) {
      const cl = clusters[Math.floor(rnd() * nc) % nc];
      const ang = rnd() * 2 * Math.PI;
      const dist = Math.sqrt(rnd()) * cl[2];
      const x = cl[0] + Math.cos(ang) * dist;
      const z = cl[1] + Math.sin(ang) * dist;
      const tn = Math.pow((rnd() + rnd()) / 2, 0.85);
      let y = baseM + (topM - baseM) * tn;
      if (ground) {
        const gh = Math.max(0, ground(x, z));
        if (gh > 20) y += Math.min(gh, 5600);
      }
      const size = shape[2] * (0.55 + 0.9 * rnd()) * sizeScale;
      const w = size * shape[0];
      const h = size * shape[1] * (0.8 + 0.5 * rnd());
      const rot = rnd() * 2 * Math.PI;
      const tile = Math.floor(8 * rnd());
      const top = wl.type === "cumulonimbus" ? clamp01(tn * 1.3) : tn;
      const bright = 0.55 + 0.45 * rnd();
      if (arrays) {
        arrays.pos[p * 3] = x;
        arrays.pos[p * 3 + 1] = y;
        arrays.pos[p * 3 + 2] = z;
        arrays.shape[p * 4] = w;
        arrays.shape[p * 4 + 1] = h;
        arrays.shape[p * 4 + 2] = rot;
        arrays.shape[p * 4 + 3] = tile;
        arrays.shade[p * 2] = top;
        arrays.shade[p * 2 + 1] = bright;
      }
    }
    return { count: n, range, opacity };
  }

  E._generateClouds = function () {
    const w = this._weather;
    const layers = w.cloudLayers;
    const ground = (x, z) => this.getGroundHeight(x, z);
    for (let i = 0; i < 3; i++) {
      const cl = this.cloudLayers[i];
      const wl = layers[i];
      const g = cl.mesh.geometry;
      if (!wl || wl.cover < 0.02) {
        cl.count = 0;
        g.instanceCount = 0;
        cl.mesh.visible = false;
        continue;
      }
      const arrays = { pos: g.attributes.iPos.array, shape: g.attributes.iShape.array, shade: g.attributes.iShade.array };
      const res = cloudLayerPuffs(wl, w.cloudCover, cl.seed, this.quality.puffsPerLayer, this.quality.cloudRangeM, this.focus.x, this.focus.z, ground, arrays);
      cl.count = res.count;
      cl.range = res.range;
      cl.uniforms.uRange.value = res.range;
      cl.uniforms.uOpacity.value = res.opacity;
      cl.driftX = 0;
      cl.driftZ = 0;
      g.instanceCount = res.count;
      g.attributes.iPos.needsUpdate = true;
      g.attributes.iShape.needsUpdate = true;
      g.attributes.iShade.needsUpdate = true;
      cl.mesh.visible = res.count > 0;
    }
    this._cloudRegen = false;
  };

  E._driftClouds = function (dt) {
    const w = this._weather;
    const layers = w.cloudLayers;
    const bearing = (w.windDirDeg + 180) * DEG;
    const ex = Math.sin(bearing);
    const ez = -Math.cos(bearing);
    for (let i = 0; i < 3; i++) {
      const cl = this.cloudLayers[i];
      const wl = layers[i];
      if (!wl || !cl.count) continue;
      const m = Math.max(300, wl.baseFt * FT + 600);
      const shear = 0.62 + 0.38 * clamp01(m / 3000);
      const speed = (w.windSpeedKt * shear + 0.12 * w.gustKt) * KT;
      const span = 2 * cl.range;
      cl.driftX = (cl.driftX + ex * speed * dt) % span;
      cl.driftZ = (cl.driftZ + ez * speed * dt) % span;
      cl.uniforms.uDrift.value.set(cl.driftX, cl.driftZ);
      cl.uniforms.uFocus.value.set(this.focus.x, this.focus.z);
    }
    const first = this.cloudLayers[0];
    this._terrainShared.uCloudOffset.value.set(first.driftX * 0.0016, first.driftZ * 0.0016);
  };

  // ---- precipitation

  E._buildPrecipitation = function () {
    const q = this.quality;
    const rnd = mulberry32(this.seed + 4242);
    this._respawn = mulberry32(this.seed + 9182);
    const rain = { max: q.rainMax, p: new Float32Array(q.rainMax * 3), v: new Float32Array(q.rainMax) };
    for (let i = 0; i < rain.max; i++) {
      rain.p[i * 3] = (rnd() * 2 - 1) * 260;
      rain.p[i * 3 + 1] = (rnd() * 2 - 1) * 170;
      rain.p[i * 3 + 2] = (rnd() * 2 - 1) * 260;
      rain.v[i] = 8 + 5 * rnd();
    }
    const rg = new THREE.BufferGeometry();
    rg.setAttribute("position", new THREE.BufferAttribute(new Float32Array(q.rainMax * 6), 3));
    rg.setDrawRange(0, 0);
    this._rainUniforms = { uColor: { value: new THREE.Color(0x9fb4c8) }, uOpacity: { value: 0 } };
    const rm = new THREE.ShaderMaterial({ uniforms: this._rainUniforms, vertexShader: RAIN_VERT, fragmentShader: RAIN_FRAG, transparent: true, depthWrite: false, fog: false });
    const rl = new THREE.LineSegments(rg, rm);
    rl.name = "rain";
    rl.frustumCulled = false;
    rl.visible = false;
    rl.raycast = () => {};
    this._rain = rain;
    this.rainMesh = this._own(rl);

    const snow = { max: q.snowMax, p: new Float32Array(q.snowMax * 3), ph: new Float32Array(q.snowMax) };
    const alpha = new Float32Array(q.snowMax);
    for (let i = 0; i < snow.max; i++) {
      snow.p[i * 3] = (rnd() * 2 - 1) * 260;
      snow.p[i * 3 + 1] = (rnd() * 2 - 1) * 170;
      snow.p[i * 3 + 2] = (rnd() * 2 - 1) * 260;
      snow.ph[i] = rnd() * 2 * Math.PI;
      alpha[i] = 0.4 + 0.6 * rnd();
    }
    const sg = new THREE.BufferGeometry();
    sg.setAttribute("position", new THREE.BufferAttribute(new Float32Array(q.snowMax * 3), 3));
    sg.setAttribute("alpha", new THREE.BufferAttribute(alpha, 1));
    sg.setDrawRange(0, 0);
    this._snowUniforms = { uPixelRatio: { value: this._pixelRatio() }, uAlpha: { value: 0 } };
    const sm = new THREE.ShaderMaterial({ uniforms: this._snowUniforms, vertexShader: SNOW_VERT, fragmentShader: SNOW_FRAG, transparent: true, depthWrite: false, fog: false });
    const sp = new THREE.Points(sg, sm);
    sp.name = "snow";
    sp.frustumCulled = false;
    sp.visible = false;
    sp.raycast = () => {};
    this._snow = snow;
    this.snowMesh = this._own(sp);
  };

  E._updatePrecipitation = function (dt) {
    const w = this._weather;
    const f = this.focus;
    const topM = num(w.cloudTopFt, 0) * FT;
    let fade = 1;
    if (w.cloudLayers.length && f.y - topM > 400) fade = clamp01(1 - (f.y - topM - 400) / 2600);
    const mixp = precipitationMix(w.rain, w.snow, w.temperatureC);
    const bearing = (w.windDirDeg + 180) * DEG;
    const drift = (w.windSpeedKt + 0.35 * w.gustKt) * KT * 0.28;
    const dx = Math.sin(bearing) * drift;
    const dz = -Math.cos(bearing) * drift;
    const rnd = this._respawn;
    const wrap = (v) => (v > 260 ? v - 520 : v < -260 ? v + 520 : v);
    // Stores a moved particle of the box around the focus: one that fell out of the bottom comes
    // back at the top somewhere else; sideways it wraps.
    const keep = (p, k, x, y, z) => {
      if (y < -170) {
        y += 340;
        x = (rnd() * 2 - 1) * 260;
        z = (rnd() * 2 - 1) * 260;
      }
      p[k] = wrap(x);
      p[k + 1] = y;
      p[k + 2] = wrap(z);
    };
    // rain
    const rain = this._rain;
    const rOn = fade > 0.02 && mixp.rain > 0.01;
    this.rainMesh.visible = rOn;
    if (rOn) {
      const n = Math.min(rain.max, Math.max(16, Math.round(rain.max * mixp.rain)));
      const len = 3.5 + 13 * mixp.rain;
      const out = this.rainMesh.geometry.attributes.position.array;
      for (let i = 0; i < n; i++) {
        const k = i * 3;
        const vy = -rain.v[i];
        keep(rain.p, k, rain.p[k] + dx * dt, rain.p[k + 1] + vy * dt, rain.p[k + 2] + dz * dt);
        const x = rain.p[k], y = rain.p[k + 1], z = rain.p[k + 2];
        const sp = Math.sqrt(dx * dx + vy * vy + dz * dz) || 1;
        const o = i * 6;
        out[o] = f.x + x;
        out[o + 1] = f.y + y;
        out[o + 2] = f.z + z;
        out[o + 3] = f.x + x - (dx / sp) * len;
        out[o + 4] = f.y + y - (vy / sp) * len;
        out[o + 5] = f.z + z - (dz / sp) * len;
      }
      this.rainMesh.geometry.setDrawRange(0, n * 2);
      this.rainMesh.geometry.attributes.position.needsUpdate = true;
      this._rainUniforms.uOpacity.value = 0.1 + 0.3 * mixp.rain * fade;
      // unlit streaks would shine white in the dark: they take the daylight like the clouds
      this._rainUniforms.uColor.value.setHex(0x9fb4c8).multiplyScalar(0.25 + 0.75 * this.dayFactor);
    }
    // snow
    const snow = this._snow;
    const sOn = fade > 0.02 && mixp.snow > 0.01;
    this.snowMesh.visible = sOn;
    if (sOn) {
      const n = Math.min(snow.max, Math.max(16, Math.round(snow.max * mixp.snow)));
      const fall = 1.1 + 1.4 * mixp.snow;
      const t = this.time;
      const out = this.snowMesh.geometry.attributes.position.array;
      for (let i = 0; i < n; i++) {
        const k = i * 3;
        const ph = snow.ph[i];
        const wob = 0.9 * Math.sin(1.6 * t + ph) + 0.5 * Math.sin(0.7 * t + 2.3 * ph);
        keep(snow.p, k, snow.p[k] + (0.75 * dx + wob) * dt, snow.p[k + 1] - fall * dt, snow.p[k + 2] + (0.75 * dz + 0.5 * wob) * dt);
        out[k] = f.x + snow.p[k];
        out[k + 1] = f.y + snow.p[k + 1];
        out[k + 2] = f.z + snow.p[k + 2];
      }
      this.snowMesh.geometry.setDrawRange(0, n);
      this.snowMesh.geometry.attributes.position.needsUpdate = true;
      this._snowUniforms.uAlpha.value = fade * (0.35 + 0.65 * mixp.snow);
    }
  };

  // ---- lights

  E._buildLights = function () {
    const q = this.quality;
    const sun = new THREE.DirectionalLight(0xffffff, 1);
    sun.name = "keyLight";
    sun.castShadow = this.shadows;
    if (this.shadows) {
      sun.shadow.mapSize.set(q.shadowMap, q.shadowMap);
      const sc = sun.shadow.camera;
      sc.left = sc.bottom = -q.shadowRadius;
      sc.right = sc.top = q.shadowRadius;
      sc.near = 10;
      sc.far = 2.6 * q.shadowRadius + 4000;
      sc.updateProjectionMatrix();
      sun.shadow.bias = -0.0006;
      sun.shadow.normalBias = 3;
    }
    this.sunLight = this._own(sun);
    this._own(sun.target);
    this.hemiLight = this._own(new THREE.HemisphereLight(0x9dc0ff, 0x39423a, 0.42));
    this.ambientLight = this._own(new THREE.AmbientLight(0x6d7f96, 0.1));
    this._hemiBase = 0.42;
    this._ambientBase = 0.1;
    this._fogColor = [0.42, 0.52, 0.66];
  };

  E._placeKeyLight = function () {
    const q = this.quality;
    const f = this.focus;
    const d = this._lightDir;
    const D = Math.max(1400, 1.15 * q.shadowRadius);
    const gy = this.getGroundHeight(f.x, f.z);
    const ly = Math.max(f.y + d.y * D, gy + 140);
    this.sunLight.position.set(f.x + d.x * D, ly, f.z + d.z * D);
    this.sunLight.target.position.set(f.x, gy, f.z);
    this.sunLight.target.updateMatrixWorld();
  };

  // ---- sky computation

  function setCol(dst, src) {
    if (!Array.isArray(src) || src.length < 3 || !src.every((v) => typeof v === "number" && Number.isFinite(v))) {
      FS.Log.error("environment: setCol 参数不是调色板数组");
      return false;
    }
    dst[0] = clamp(src[0], 0, 8);
    dst[1] = clamp(src[1], 0, 8);
    dst[2] = clamp(src[2], 0, 8);
    return true;
  }

  // The sky's colours and lighting for the current sun, moon and weather (pure numbers).
  function skyState(sunEl, moonEl, moonPhase, w, out) {
    const P = PALETTE;
    const o = out || { zenith: [0, 0, 0], horizon: [0, 0, 0], ground: [0, 0, 0], sun: [0, 0, 0], glow: [0, 0, 0], tint: [0, 0, 0], grey: [0, 0, 0] };
    const el = sunEl;
    const day = dayFactorOf(el);
    const dusk = Math.exp(-(el * el) / (2 * 5.8 * 5.8));
    const flat = clamp01((w.cloudCover - 0.22) / 0.72);
    const zen = mix3(o.zenith, P.nightZenith, P.dayZenith, day);
    const hor = mix3(o.horizon, P.nightHorizon, P.dayHorizon, day);
    mix3(hor, hor, P.duskHorizon, 0.9 * dusk * (1 - 0.65 * flat));
    mix3(zen, zen, P.duskZenith, 0.5 * dusk);
    const g = 0.1 + 0.46 * day;
    o.grey[0] = 0.96 * g;
    o.grey[1] = 0.99 * g;
    o.grey[2] = 1.06 * g;
    mix3(hor, hor, o.grey, 0.8 * flat);
    mix3(zen, zen, o.grey, 0.72 * flat * (0.6 + 0.4 * day));
    for (let i = 0; i < 3; i++) o.ground[i] = 0.55 * hor[i] + (i === 2 ? 0.03 : 0.02);
    mix3(o.sun, P.lowSun, P.daySun, clamp01((el - 0.5) / 14));
    mix3(o.glow, P.duskGlow, P.dayGlow, clamp01((el + 1) / 12));
    mix3(o.tint, o.glow, P.duskColor, 0.8 * dusk);
    o.day = day;
    o.dusk = dusk;
    o.flat = flat;
    o.sunVisible = clamp01((el + 1.2) / 1.6);
    o.moonVisible = clamp01((moonEl + 2) / 7) * (1 - 0.85 * day);
    o.moonBright = 0.3 + 0.7 * Math.pow(moonPhase, 1.5);
    o.haze = clamp01(0.8 * w.haze + 0.5 * w.fog + 0.7 * Math.max(0, 1 - w.visibilityM / 30000));
    o.sunI = 1.02 * day * (0.32 + 0.68 * clamp01((el + 2) / 24)) * (1 - 0.55 * flat) * (w.thunderstorm ? 0.62 : 1);
    o.moonI = 0.11 * Math.pow(moonPhase, 1.5) * clamp01((moonEl + 3) / 9) * (1 - day) * (1 - 0.5 * flat);
    o.moonLit = o.sunI < 0.035 && o.moonI > 0.008;
    o.hemiI = (0.055 + 0.3 * day) * (1 - 0.28 * flat);
    o.ambientI = 0.018 + 0.048 * day + 0.03 * flat + (o.moonLit ? 0.1 * o.moonI : 0);
    o.starFade = clamp01(1 - 2.6 * day) * (1 - 0.92 * w.cloudCover) * (1 - 0.85 * w.fog);
    o.chop = clamp01(0.25 + w.windSpeedKt / 45 + 0.3 * w.turbulence);
    o.cloudShadow = 0.3 + 0.55 * w.cloudCover * (1 - 0.4 * (1 - day));
    return o;
  }

  function v3(uni, c) {
    uni.value.set(clamp(c[0], 0, 8), clamp(c[1], 0, 8), clamp(c[2], 0, 8));
  }

  E._updateSky = function () {
    const w = this._weather;
    const s = skyState(this.sunElevationDeg, this.moonElevationDeg, this.moonPhase, w, this._skyState);
    this._skyState = s;
    const u = this._skyUniforms;
    v3(u.uZenith, s.zenith);
    v3(u.uHorizon, s.horizon);
    v3(u.uGround, s.ground);
    v3(u.uSunColor, s.sun);
    v3(u.uGlow, s.glow);
    v3(u.uDuskTint, s.tint);
    u.uSunDir.value.set(this.sunDirection.x, this.sunDirection.y, this.sunDirection.z);
    u.uMoonDir.value.set(this.moonDirection.x, this.moonDirection.y, this.moonDirection.z);
    u.uDusk.value = s.dusk;
    u.uDay.value = s.day;
    u.uFlat.value = 0.9 * s.flat;
    u.uHaze.value = s.haze;
    u.uSunVisible.value = s.sunVisible;
    u.uMoonVisible.value = s.moonVisible;
    u.uMoonBright.value = s.moonBright;
    u.uMoonPhase.value = this.moonPhase;
    this.dayFactor = s.day;
    // key light
    const light = this.sunLight;
    if (s.moonLit) {
      this._lightDir = this.moonDirection;
      light.color.setRGB(PALETTE.moonLight[0], PALETTE.moonLight[1], PALETTE.moonLight[2]);
      light.intensity = s.moonI;
    } else {
      this._lightDir = this.sunDirection;
      light.color.setRGB(s.sun[0], s.sun[1], s.sun[2]);
      light.intensity = s.sunI;
    }
    const h = s.horizon;
    const z = s.zenith;
    this.hemiLight.color.setRGB(1.15 * h[0] + 0.65 * z[0], 1.15 * h[1] + 0.65 * z[1], 1.15 * h[2] + 0.65 * z[2]);
    this.hemiLight.groundColor.setRGB(0.055 + 0.1 * s.day, 0.058 + 0.105 * s.day, 0.05 + 0.085 * s.day);
    this._hemiBase = s.hemiI;
    this._ambientBase = s.ambientI;
    const fc = this._fogColor;
    for (let i = 0; i < 3; i++) fc[i] = clamp01(h[i] * (1 + 0.15 * s.flat));
    // ocean and terrain inputs
    const ou = this._oceanUniforms;
    ou.uSunDir.value.set(this.sunDirection.x, this.sunDirection.y, this.sunDirection.z);
    ou.uSunColor.value.set(s.sun[0], s.sun[1], s.sun[2]);
    ou.uSkyColor.value.set(h[0], h[1], h[2]);
    ou.uChop.value = s.chop;
    this._terrainShared.uCloudCover.value = w.cloudCover;
    this._terrainShared.uShadowStrength.value = s.cloudShadow;
    // clouds
    const cs = this._cloudShared;
    cs.uSunDir.value.set(this.sunDirection.x, this.sunDirection.y, this.sunDirection.z);
    // Both cloud colours fall with the daylight: the sun colour keeps its brightness below the
    // horizon, which left the clouds glowing at night. A storm's sunlit side is darker too.
    const cloudLight = 0.06 + 0.94 * s.day;
    const litK = cloudLight * (w.thunderstorm ? 0.62 : 1) * (1 - 0.4 * s.flat);
    cs.uLit.value.set(clamp((1.1 * s.sun[0] + 0.05) * litK, 0, 2), clamp((1.1 * s.sun[1] + 0.05) * litK, 0, 2), clamp((1.1 * s.sun[2] + 0.06) * litK, 0, 2));
    const sh = 0.2 + 0.3 * s.day;
    cs.uShadow.value.set(clamp01(0.85 * sh + 0.35 * h[0]) * cloudLight, clamp01(0.88 * sh + 0.35 * h[1]) * cloudLight, clamp01(0.98 * sh + 0.35 * h[2]) * cloudLight);
    this._starUniforms.uFade.value = s.starFade;
    this._skyDirty = false;
    this._applyFlash();
  };

  // Lightning adds on top of the current sky values.
  E._applyFlash = function () {
    const f = this.flash;
    const s = this._skyState;
    this._skyUniforms.uFlash.value = 0.85 * f;
    this._oceanUniforms.uFlash.value = 0.35 * f;
    this._cloudShared.uFlash.value = 0.55 * f;
    this.hemiLight.intensity = this._hemiBase + 0.8 * f;
    this.ambientLight.intensity = this._ambientBase + 0.3 * f;
    const fc = this._fogColor;
    const r = clamp01(fc[0] + 0.45 * f);
    const g = clamp01(fc[1] + 0.48 * f);
    const b = clamp01(fc[2] + 0.55 * f);
    if (this.scene.fog) this.scene.fog.color.setRGB(r, g, b);
    this._oceanUniforms.uFogColor.value.set(r, g, b);
    this._terrainShared.uHazeColor.value.set(r, g, b);
    return s;
  };

  // ---- visibility and fog

  E._applyVisibility = function () {
    const w = this._weather;
    const vis = effectiveVisibility(w);
    this.effectiveVisibilityM = vis;
    this._fogBase = clamp(1.4 / vis, 0.00001, 0.05);
    this._oceanUniforms.uDensity.value = this._fogBase;
    const ts = this._terrainShared;
    ts.uHazeFar.value = Math.max(1200, 0.7 * vis);
    ts.uHazeAmount.value = clamp01(0.1 + 0.55 * w.haze + 0.6 * w.fog);
    ts.uHazeScale.value = 1200 + 2800 * (1 - clamp01(w.haze + 0.5 * w.fog));
  };

  E._updateFog = function (dt) {
    const hgt = Math.max(0, this.focus.y);
    const target = Math.max(0.12, 1 / (1 + Math.pow(hgt / 1800, 1.3)));
    this._fogK += (target - this._fogK) * Math.min(1, 2 * dt);
    if (this.scene.fog) this.scene.fog.density = this._fogBase * this._fogK;
  };

  // ---- lightning

  E._updateLightning = function (dt) {
    const w = this._weather;
    if (this._flashLeft > 0) {
      this._flashLeft -= dt;
      const t = 0.62 - Math.max(0, this._flashLeft);
      let f = Math.exp(-24 * t);
      if (t > 0.06) f += 0.8 * Math.exp(-15 * (t - 0.06));
      if (t > 0.17) f += 0.55 * Math.exp(-10 * (t - 0.17));
      this.flash = this._flashLeft > 0 ? clamp01(f) : 0;
      if (this._flashLeft <= 0) this._flashLeft = 0;
      this._applyFlash();
      return;
    }
    if (!w.thunderstorm) {
      if (this.flash !== 0) {
        this.flash = 0;
        this._applyFlash();
      }
      return;
    }
    this._lightningTimer -= dt * (0.6 + 1.6 * w.rain);
    if (this._lightningTimer > 0) return;
    const rnd = this._lightningRnd || (this._lightningRnd = mulberry32(this.seed + 31337));
    this._lightningTimer = 5 + 16 * rnd();
    this._flashLeft = 0.62;
    this.flash = 1;
    const bearing = rnd() * 2 * Math.PI;
    const dist = 2500 + 14000 * rnd();
    const x = this.focus.x + Math.sin(bearing) * dist;
    const z = this.focus.z - Math.cos(bearing) * dist;
    const y = this.getGroundHeight(x, z);
    const intensity = 0.4 + 0.6 * rnd();
    this._applyFlash();
    FS.Bus.emit("lightning", { x, y, z, distanceM: dist, distanceNm: FS.Units.mToNm(dist), intensity, time: this.time });
  };

  // ---- public: time and weather

  E.setTimeOfDay = function (hours) {
    let h = typeof hours === "number" && Number.isFinite(hours) ? hours : 12;
    h %= 24;
    if (h < 0) h += 24;
    this.timeHours = h;
    this._updateAstronomy();
    this._skyDirty = true;
    return h;
  };

  E._updateAstronomy = function () {
    const lat = FS.Geo.refLat;
    const s = sunPosition(this.timeHours, lat, this._sun);
    this.sunDirection.x = s.x;
    this.sunDirection.y = s.y;
    this.sunDirection.z = s.z;
    this.sunElevationDeg = s.elDeg;
    this.sunAzimuthDeg = s.azDeg;
    const m = moonPosition(this.timeHours, lat, this._moon);
    this.moonDirection.x = m.x;
    this.moonDirection.y = m.y;
    this.moonDirection.z = m.z;
    this.moonElevationDeg = m.elDeg;
    this.moonPhase = m.phase;
    this.dayFactor = dayFactorOf(s.elDeg);
  };

  E.getDayFactor = function () {
    return this.dayFactor;
  };

  E.getWeather = function () {
    return copyWeather(this._weather);
  };

  E.setWeather = function (partial) {
    if (partial && typeof partial === "object") {
      const w = this._weather;
      for (const k of Object.keys(partial)) {
        if (k === "cloudLayers" || k === "coverExplicit" || k === "_coverExplicit") continue;
        w[k] = partial[k];
      }
      if (hasOwn(partial, "cloudLayers")) w.cloudLayers = normalizeLayers(partial.cloudLayers);
      if (hasOwn(partial, "cloudCover")) this._coverExplicit = true;
      else if (hasOwn(partial, "cloudLayers")) this._coverExplicit = false;
      if (!hasOwn(partial, "ceilingFt") && hasOwn(partial, "cloudLayers")) w.ceilingFt = null;
    }
    deriveWeather(this._weather, this._coverExplicit);
    this._applyVisibility();
    this._generateClouds();
    this._skyDirty = true;
    return this.getWeather();
  };

  E.setWind = function (dirDeg, speedKt, gustKt, turbulence) {
    const w = this._weather;
    if (typeof dirDeg === "number" && Number.isFinite(dirDeg)) w.windDirDeg = wrap360(dirDeg);
    if (typeof speedKt === "number" && Number.isFinite(speedKt)) w.windSpeedKt = clamp(speedKt, 0, 220);
    if (typeof gustKt === "number" && Number.isFinite(gustKt)) w.gustKt = clamp(gustKt, w.windSpeedKt, 260);
    else w.gustKt = clamp(Math.max(w.windSpeedKt, w.gustKt), w.windSpeedKt, 260);
    if (typeof turbulence === "number" && Number.isFinite(turbulence)) w.turbulence = clamp01(turbulence);
    this._skyDirty = true;
    return { dirDeg: w.windDirDeg, speedKt: w.windSpeedKt, gustKt: w.gustKt, turbulence: w.turbulence };
  };

  // ---- public: focus and frame

  E.setFocus = function (x, z, y) {
    const f = this.focus;
    const nx = typeof x === "number" && Number.isFinite(x) ? x : f.x;
    const nz = typeof z === "number" && Number.isFinite(z) ? z : f.z;
    const ny = typeof y === "number" && Number.isFinite(y) ? y : f.y;
    const d2 = (nx - f.x) * (nx - f.x) + (nz - f.z) * (nz - f.z);
    if (!this._focusSet) {
      this._focusSet = true;
      this._warmFrames = Math.max(this._warmFrames, 150);
    } else if (d2 > 2.5e8) {
      this._warmFrames = Math.max(this._warmFrames, 120);
      if (d2 > 150000 * 150000) this._cloudRegen = true;
    }
    f.x = nx;
    f.z = nz;
    f.y = ny;
  };

  E.update = function (dt, focus) {
    if (this.disposed) return 0;
    const t0 = now();
    let d = dt;
    let fo = focus;
    if (dt && typeof dt === "object") {
      fo = dt;
      d = dt.dt;
    }
    d = typeof d === "number" && Number.isFinite(d) ? clamp(d, 0, 0.5) : 0.016;
    if (fo && typeof fo === "object") this.setFocus(fo.x, fo.z, fo.y);
    this.time += d;
    this._updateFog(d);
    this._terrainWork();
    const os = this._oceanStep;
    this.ocean.position.set(Math.round(this.focus.x / os) * os, this.seaLevelM, Math.round(this.focus.z / os) * os);
    if (this._cloudRegen) this._generateClouds();
    if (this._skyDirty) this._updateSky();
    this._skyUniforms.uAltK.value = smooth((this.focus.y - 1500) / 10500);
    this._placeKeyLight();
    this._driftClouds(d);
    const w = this._weather;
    const wd = w.windDirDeg * DEG;
    this._oceanUniforms.uWind.value.set(-Math.sin(wd), Math.cos(wd));
    this._oceanUniforms.uWaveScale.value = 0.45 + 1.25 * clamp01(w.windSpeedKt / 34) + 0.2 * w.turbulence;
    this._oceanUniforms.uTime.value = this.time;
    this._starUniforms.uTime.value = this.time;
    this._updatePrecipitation(d > 0 ? Math.min(d, 0.25) : 0.016);
    this._updateLightning(d);
    this._updateAirportLights(d);
    this.lastUpdateMs = now() - t0;
    return this.lastUpdateMs;
  };

  // ---- ground height and flatten zones

  E._zonedHeight = function (x, z) {
    return this._applyZones(x, z, this.terrain.rawHeight(x, z), this._segments);
  };

  E._applyZones = function (x, z, h0, segments) {
    let h = h0;
    const circles = this._circles;
    for (let i = 0; i < circles.length; i++) {
      const c = circles[i];
      const dx = x - c.x;
      const dz = z - c.z;
      const d2 = dx * dx + dz * dz;
      if (d2 >= c.r * c.r) continue;
      const w = 1 - smooth((Math.sqrt(d2) - c.inner) / c.f);
      h += (c.h - h) * w;
    }
    let best = 0;
    let sumAH = 0;
    let sumA = 0;
    for (let i = 0; i < segments.length; i++) {
      const s = segments[i];
      if (x < s.minX || x > s.maxX || z < s.minZ || z > s.maxZ) continue;
      let t = ((x - s.ax) * s.dx + (z - s.az) * s.dz) * s.invLen2;
      t = t < 0 ? 0 : t > 1 ? 1 : t;
      const px = s.ax + s.dx * t - x;
      const pz = s.az + s.dz * t - z;
      const ds = Math.sqrt(px * px + pz * pz);
      if (ds >= s.inner + s.falloff) continue;
      const ws = 1 - smooth((ds - s.inner) / s.falloff);
      const a = Math.exp(-Math.max(0, ds - s.inner) / 150);
      const target = s.h0 + (s.h1 - s.h0) * clamp01((t - s.t0) / s.tSpan);
      if (ws > best) best = ws;
      sumAH += a * target;
      sumA += a;
    }
    if (sumA > 0) h += (sumAH / sumA - h) * best;
    return h;
  };

  E.getGroundHeight = function (x, z) {
    const sea = this.seaLevelM;
    if (typeof x !== "number" || typeof z !== "number" || !Number.isFinite(x) || !Number.isFinite(z)) return sea;
    const hp = this._heightProvider;
    if (hp) {
      const v = hp(x, z);
      if (typeof v === "number" && !Number.isNaN(v)) return v > sea ? v : sea;
    }
    const h = this._zonedHeight(x, z);
    return h > sea ? h : sea;
  };

  E._zonesChanged = function (warm) {
    this._rebuildAll = true;
    this._warmFrames = Math.max(this._warmFrames, warm);
    this._onlineKey = "";
  };

  E._zoneCount = function () {
    return this._circles.length + this._segments.length;
  };

  // Drops the oldest zone (circle or segment) while the list is full.
  E._makeRoom = function () {
    while (this._zoneCount() >= MAX_FLATTEN_ZONES) {
      const c = this._circles[0];
      const s = this._segments[0];
      if (c && (!s || c.seq < s.seq)) this._circles.shift();
      else this._segments.shift();
    }
  };

  E.addFlattenZone = function (x, z, radiusM, heightM, falloffM) {
    const cx = num(x, 0);
    const cz = num(z, 0);
    const r = Math.max(1, num(radiusM, 1500) || 1500);
    const f = clamp(num(falloffM, r / 4), 1, r);
    const h = num(heightM, NaN);
    const target = Number.isFinite(h) ? h : this.getGroundHeight(cx, cz);
    this._makeRoom();
    this._seq = (this._seq || 0) + 1;
    this._circles.push({ x: cx, z: cz, r, f, inner: r - f, h: target, seq: this._seq });
    this._zonesChanged(30);
    return this._zoneCount();
  };

  // Segment from a to b at heightM (a) to heightBM (b, default heightM), level for extendM beyond each end.
  E.addRunwayFlatten = function (ax, az, bx, bz, halfWidthM, heightM, falloffM, heightBM, extendM) {
    const vals = [ax, az, bx, bz];
    if (!vals.every((v) => typeof v === "number" && Number.isFinite(v))) return this._zoneCount();
    let dx = bx - ax;
    let dz = bz - az;
    const len = Math.sqrt(dx * dx + dz * dz);
    if (len <= 1) return this._zoneCount();
    const ext = Math.max(0, num(extendM, 0));
    const ux = dx / len;
    const uz = dz / len;
    const sax = ax - ux * ext;
    const saz = az - uz * ext;
    dx = bx + ux * ext - sax;
    dz = bz + uz * ext - saz;
    const total = len + 2 * ext;
    const inner = Math.max(10, num(halfWidthM, 200) || 200);
    const falloff = Math.max(10, num(falloffM, 1200) || 1200);
    const h0 = num(heightM, 0);
    const h1 = num(heightBM, h0);
    const grow = inner + falloff;
    this._makeRoom();
    this._seq = (this._seq || 0) + 1;
    this._segments.push({
      ax: sax,
      az: saz,
      dx,
      dz,
      invLen2: 1 / (total * total),
      inner,
      falloff,
      h0,
      h1,
      t0: ext / total,
      tSpan: len / total,
      minX: Math.min(sax, sax + dx) - grow,
      maxX: Math.max(sax, sax + dx) + grow,
      minZ: Math.min(saz, saz + dz) - grow,
      maxZ: Math.max(saz, saz + dz) + grow,
      seq: this._seq,
    });
    this._zonesChanged(30);
    return this._zoneCount();
  };

  // Convex hull (monotone chain, collinear points dropped) of {x, z} points, counter-clockwise in x/z.
  function convexHull(points) {
    const pts = points.filter((p) => p && Number.isFinite(p.x) && Number.isFinite(p.z)).map((p) => ({ x: p.x, z: p.z }));
    pts.sort((a, b) => a.x - b.x || a.z - b.z);
    if (pts.length < 3) return pts;
    const cross = (o, a, b) => (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
    const lower = [];
    for (const p of pts) {
      while (lower.length >= 2 && cross(lower[lower.length - 2], lower[lower.length - 1], p) <= 0) lower.pop();
      lower.push(p);
    }
    const upper = [];
    for (let i = pts.length - 1; i >= 0; i--) {
      const p = pts[i];
      while (upper.length >= 2 && cross(upper[upper.length - 2], upper[upper.length - 1], p) <= 0) upper.pop();
      upper.push(p);
    }
    lower.pop();
    upper.pop();
    return lower.concat(upper);
  }

  E.addPavementHull = function (points, heightM, falloffM) {
    if (!Array.isArray(points) || points.length < 3) return this._hulls.length;
    const hull = convexHull(points);
    if (hull.length < 3) return this._hulls.length;
    const f = Math.max(1, num(falloffM, 260));
    let minX = Infinity;
    let maxX = -Infinity;
    let minZ = Infinity;
    let maxZ = -Infinity;
    for (const p of hull) {
      minX = Math.min(minX, p.x);
      maxX = Math.max(maxX, p.x);
      minZ = Math.min(minZ, p.z);
      maxZ = Math.max(maxZ, p.z);
    }
    this._hulls.push({ pts: hull, h: num(heightM, NaN), f, minX: minX - f, maxX: maxX + f, minZ: minZ - f, maxZ: maxZ + f });
    this._zonesChanged(30);
    return this._hulls.length;
  };

  // Weight of a hull at a point: 1 inside, falling off with the distance to the nearest edge outside.
  function hullWeight(hull, x, z) {
    if (x < hull.minX || x > hull.maxX || z < hull.minZ || z > hull.maxZ) return 0;
    const pts = hull.pts;
    let inside = true;
    let best = Infinity;
    for (let i = 0; i < pts.length; i++) {
      const a = pts[i];
      const b = pts[(i + 1) % pts.length];
      const ex = b.x - a.x;
      const ez = b.z - a.z;
      if (ex * (z - a.z) - ez * (x - a.x) < 0) inside = false;
      const l2 = ex * ex + ez * ez;
      const t = l2 > 0 ? clamp01(((x - a.x) * ex + (z - a.z) * ez) / l2) : 0;
      const px = a.x + ex * t - x;
      const pz = a.z + ez * t - z;
      best = Math.min(best, Math.sqrt(px * px + pz * pz));
    }
    if (inside) return 1;
    return 1 - smooth(best / hull.f);
  }

  E.applyFlattenTo = function (x, z, h, mode) {
    if (mode !== "online") return this._applyZones(x, z, h, this._segments);
    const first = this._segments[0];
    const key = this._zoneCount() + ":" + (first ? first.h0 : "");
    if (key !== this._onlineKey) {
      this._onlineKey = key;
      this._onlineSegments = this._segments.map((s) => {
        const grow = s.inner + 420;
        return Object.assign({}, s, {
          falloff: 420,
          minX: Math.min(s.ax, s.ax + s.dx) - grow,
          maxX: Math.max(s.ax, s.ax + s.dx) + grow,
          minZ: Math.min(s.az, s.az + s.dz) - grow,
          maxZ: Math.max(s.az, s.az + s.dz) + grow,
        });
      });
    }
    let v = h;
    for (const hull of this._hulls) {
      const wgt = hullWeight(hull, x, z);
      if (wgt > 0) {
        const base = Number.isFinite(hull.h) ? hull.h : this._zonedHeight(x, z);
        v += (base - v) * wgt;
      }
    }
    let seg = v;
    const segs = this._onlineSegments;
    let best = 0;
    let sumAH = 0;
    let sumA = 0;
    for (let i = 0; i < segs.length; i++) {
      const s = segs[i];
      if (x < s.minX || x > s.maxX || z < s.minZ || z > s.maxZ) continue;
      let t = clamp01(((x - s.ax) * s.dx + (z - s.az) * s.dz) * s.invLen2);
      const px = s.ax + s.dx * t - x;
      const pz = s.az + s.dz * t - z;
      const ds = Math.sqrt(px * px + pz * pz);
      if (ds >= s.inner + s.falloff) continue;
      const ws = 1 - smooth((ds - s.inner) / s.falloff);
      const a = Math.exp(-Math.max(0, ds - s.inner) / 150);
      t = clamp01((t - s.t0) / s.tSpan);
      if (ws > best) best = ws;
      sumAH += a * (s.h0 + (s.h1 - s.h0) * t);
      sumA += a;
    }
    if (sumA > 0) seg += (sumAH / sumA - seg) * best;
    return seg;
  };

  E.clearFlattenZones = function () {
    this._circles.length = 0;
    this._segments.length = 0;
    this._hulls.length = 0;
    this._onlineSegments = [];
    for (const icao of Object.keys(this._lightSets)) this._disposeLightSet(this._lightSets[icao]);
    this._lightSets = Object.create(null);
    this._lightList.length = 0;
    this._lightSetCount = 0;
    this._zonesChanged(30);
  };

  E.setHeightProvider = function (fn) {
    this._heightProvider = typeof fn === "function" ? fn : null;
  };

  E.getHeightProvider = function () {
    return this._heightProvider;
  };

  // ---- airport light points

  E.addAirportLights = function (icao, lat, lon, elevFt, runways) {
    let key = typeof icao === "string" && icao.trim() ? icao.trim().toUpperCase() : "";
    if (!key) key = "AP" + this._lightSetCount;
    if (this._lightSets[key]) return this._lightSets[key];
    const elevM = num(elevFt, 0) * FT;
    const ground = (x, z) => {
      const g = this.getGroundHeight(x, z);
      return Number.isFinite(g) ? g : elevM;
    };
    const data = airportLightPoints(num(lat, FS.Geo.refLat), num(lon, FS.Geo.refLon), runways, ground);
    const n = data.points.length;
    const pos = new Float32Array(n * 3);
    const col = new Float32Array(n * 3);
    const size = new Float32Array(n);
    data.points.forEach((p, i) => {
      pos[i * 3] = p.x;
      pos[i * 3 + 1] = p.y;
      pos[i * 3 + 2] = p.z;
      col[i * 3] = p.r;
      col[i * 3 + 1] = p.g;
      col[i * 3 + 2] = p.b;
      size[i] = p.size;
    });
    const g = new THREE.BufferGeometry();
    g.setAttribute("position", new THREE.BufferAttribute(pos, 3));
    g.setAttribute("color", new THREE.BufferAttribute(col, 3));
    g.setAttribute("size", new THREE.BufferAttribute(size, 1));
    g.computeBoundingSphere();
    const uniforms = { uNight: { value: 0.04 } };
    const mat = new THREE.ShaderMaterial({
      uniforms,
      vertexShader: LIGHTS_VERT,
      fragmentShader: LIGHTS_FRAG,
      transparent: true,
      depthWrite: false,
      blending: THREE.AdditiveBlending,
      fog: false,
    });
    const points = new THREE.Points(g, mat);
    points.name = "airportLights:" + key;
    points.frustumCulled = false;
    points.raycast = () => {};
    points.renderOrder = 20;
    this.scene.add(points);
    const set = { icao: key, points, uniforms, count: n, papi: data.papi, beacon: data.beacon, beaconPhase: 0, centre: data.centre, nightFactor: 0.04, _c: [0, 0, 0] };
    this._lightSets[key] = set;
    this._lightList.push(set);
    this._lightSetCount++;
    return set;
  };

  E._disposeLightSet = function (set) {
    if (set.points.parent) set.points.parent.remove(set.points);
    set.points.geometry.dispose();
    set.points.material.dispose();
  };

  E.getAirportLightSets = function () {
    return this._lightList.slice();
  };

  E._updateAirportLights = function (dt) {
    const sets = this._lightList;
    if (!sets.length) return;
    const night = clamp01(1 - 1.9 * this.dayFactor);
    const boost = 0.9 * clamp01(1 - this._weather.visibilityM / 9000);
    const L = clamp01(Math.max(night, boost));
    const f = this.focus;
    for (let k = 0; k < sets.length; k++) {
      const set = sets[k];
      set.nightFactor = 0.04 + 0.96 * L;
      set.uniforms.uNight.value = set.nightFactor;
      const dx = set.centre.x - f.x;
      const dz = set.centre.z - f.z;
      const d2 = dx * dx + dz * dz;
      set.points.visible = d2 < 4.5e9;
      if (d2 >= 4e8) continue;
      const col = set.points.geometry.attributes.color;
      const arr = col.array;
      set.beaconPhase += dt;
      const c = beaconColor(set.beaconPhase, L, set._c);
      const b = set.beacon * 3;
      arr[b] = c[0];
      arr[b + 1] = c[1];
      arr[b + 2] = c[2];
      for (let u = 0; u < set.papi.length; u++) {
        const unit = set.papi[u];
        const ux = f.x - unit.x;
        const uz = f.z - unit.z;
        const hd = Math.sqrt(ux * ux + uz * uz);
        if (hd > 22000) continue;
        const code = papiCode(Math.atan2(f.y - unit.y, Math.max(hd, 1)) * RAD);
        if (code === unit.code) continue;
        unit.code = code;
        for (let i = 0; i < 4; i++) {
          const c2 = code[i] === "W" ? LIGHT_COLORS.papiWhite : LIGHT_COLORS.red;
          const o = unit.idx[i] * 3;
          arr[o] = c2[0];
          arr[o + 1] = c2[1];
          arr[o + 2] = c2[2];
        }
      }
      col.needsUpdate = true;
    }
  };

  // ---- dispose

  E.dispose = function () {
    if (this.disposed) return;
    for (const icao of Object.keys(this._lightSets)) this._disposeLightSet(this._lightSets[icao]);
    this._lightSets = Object.create(null);
    for (const obj of this._owned) {
      if (obj.parent) obj.parent.remove(obj);
      obj.traverse((o) => {
        if (o.geometry) o.geometry.dispose();
        if (o.material) o.material.dispose();
      });
    }
    for (const ring of this._rings) ring.material.dispose();
    if (this.cloudAtlas) this.cloudAtlas.dispose();
    this._owned = [];
    this.scene.fog = null;
    this.disposed = true;
  };

  function now() {
    return typeof performance !== "undefined" && performance.now ? performance.now() : Date.now();
  }

  Environment.QUALITY_PRESETS = QUALITY_PRESETS;
  Environment.WEATHER_PRESETS = WEATHER_PRESETS;
  Environment.PALETTE = PALETTE;
  Environment.GROUND_PALETTE = GROUND_PALETTE;
  Environment.presetWeather = presetWeather;
  Environment.deriveWeather = deriveWeather;
  Environment.normalizeLayers = normalizeLayers;
  Environment.effectiveVisibility = effectiveVisibility;
  Environment.precipitationMix = precipitationMix;
  Environment.sunPosition = sunPosition;
  Environment.moonPosition = moonPosition;
  Environment.dayFactor = dayFactorOf;
  Environment.skyState = skyState;
  Environment.setCol = setCol;
  Environment.TerrainModel = TerrainModel;
  Environment.noiseSeed = noiseSeed;
  Environment.ringLayout = ringLayout;
  Environment.ringCells = ringCells;
  Environment.cloudLayerPuffs = cloudLayerPuffs;
  Environment.cloudAtlasData = cloudAtlasData;
  Environment.airportLightPoints = airportLightPoints;
  Environment.papiCode = papiCode;
  Environment.beaconColor = beaconColor;
  Environment.convexHull = convexHull;
  Environment.MAX_FLATTEN_ZONES = MAX_FLATTEN_ZONES;

  FS.Environment = Environment;
  FS.Log.info("environment 已加载 — 天空/地形/海洋/云/降水/灯光系统就绪");
})(window.FS);
