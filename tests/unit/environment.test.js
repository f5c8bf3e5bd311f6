"use strict";
// FS.Environment: weather presets and their derivation, clamps, time and the sky's sun and moon,
// visibility, precipitation mix, lightning, cloud layers and the airport light sets.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadFS } = require("./helpers/load-fs");

const FS = loadFS();
const Env = FS.Environment;
FS.Geo.setReference(31.1443, 121.8083);

// Objects made inside the page context compare by value only after a copy into this realm.
const plain = (v) => JSON.parse(JSON.stringify(v));
const near = (a, b, eps, msg) => assert.ok(Math.abs(a - b) <= eps, (msg || "") + " " + a + " vs " + b);
const makeEnv = (opts) => new Env(null, null, Object.assign({ seed: 20260101, quality: "low" }, opts || {}));

test("presets: derived cover, ceiling and top; lookup is case-blind and falls back to clear", () => {
  const cases = [
    // name, id, cloudCover, ceilingFt, cloudTopFt
    ["few", "few", 0.2256, null, 9000],
    ["broken", "broken", 0.6304, 2200, 18000],
    ["FOG", "fog", 0.474, 150, 1400],
    ["storm", "storm", 0.98, 900, 32000],
    ["no-such", "clear", 0.0968, null, 16000],
    ["", "clear", 0.0968, null, 16000],
  ];
  for (const [name, id, cover, ceiling, top] of cases) {
    const w = Env.presetWeather(name);
    const preset = Env.WEATHER_PRESETS.find((p) => p.id === id).weather;
    assert.equal(w.visibilityM, preset.visibilityM, name);
    near(w.cloudCover, cover, 1e-9, name + " cover");
    assert.equal(w.ceilingFt, ceiling, name + " ceiling");
    assert.equal(w.cloudTopFt, top, name + " top");
    assert.equal(w.thunderstorm, id === "storm", name);
  }
  assert.deepEqual(plain(Env.WEATHER_PRESETS.map((p) => p.id)), ["clear", "few", "scattered", "broken", "overcast", "rain", "storm", "snow", "fog", "haze", "windy", "night-clear"]);
  assert.equal(Env.presetWeather("night-clear").suggestedTimeHours, 22.5);
  // a fresh copy each time
  Env.presetWeather("few").cloudLayers[0].cover = 1;
  assert.equal(Env.presetWeather("few").cloudLayers[0].cover, 0.18);
});

test("default weather before any preset", () => {
  const w = makeEnv().getWeather();
  near(w.cloudCover, 0.2256, 1e-9);
  assert.equal(w.visibilityM, 22000);
  assert.deepEqual([w.windDirDeg, w.windSpeedKt, w.gustKt, w.turbulence, w.temperatureC, w.qnhHpa], [270, 8, 14, 0.1, 15, 1013.25]);
  assert.equal(w.ceilingFt, null);
});

test("deriveWeather clamps and fills missing fields", () => {
  const cases = [
    [{}, { visibilityM: 15000, windDirDeg: 270, windSpeedKt: 0, gustKt: 0, rain: 0, cloudCover: 0, ceilingFt: null }],
    [{ visibilityM: 10, rain: 3, snow: -1, windSpeedKt: 500, gustKt: 10 }, { visibilityM: 60, rain: 1, snow: 0, windSpeedKt: 220, gustKt: 220 }],
    [{ visibilityM: 1e7, windDirDeg: -90, windSpeedKt: 20, gustKt: 900, fog: NaN }, { visibilityM: 120000, windDirDeg: 270, gustKt: 260, fog: 0 }],
    [{ windDirDeg: 725, windSpeedKt: 12 }, { windDirDeg: 5, gustKt: 12 }],
  ];
  for (const [input, want] of cases) {
    const w = Env.deriveWeather(Object.assign({}, input), false);
    for (const k of Object.keys(want)) assert.equal(w[k], want[k], JSON.stringify(input) + " " + k);
  }
});

test("setWeather: layers rebuilt and clamped, cover explicit or derived, result is a copy", () => {
  const env = makeEnv();
  const four = [1, 2, 3, 4].map((i) => ({ cover: 0.1 * i, baseFt: 1000 * i, topFt: 2000 * i, type: "stratus" }));
  let w = env.setWeather({ cloudLayers: four });
  assert.equal(w.cloudLayers.length, 3);
  near(w.cloudCover, 0.92 * 0.3 + 0.06, 1e-12);
  w = env.setWeather({ cloudLayers: [{ baseFt: 10, topFt: 99999, type: "anvil" }] });
  assert.deepEqual(plain(w.cloudLayers[0]), { cover: 0.3, baseFt: 30, topFt: 60000, type: "cumulus" });
  assert.equal(w.ceilingFt, 30, "a 0.3 layer is a ceiling when none has 0.5");
  w = env.setWeather({ cloudCover: 0.9 });
  assert.equal(w.cloudCover, 0.9, "given cover stays");
  w = env.setWeather({ visibilityM: 8000 });
  assert.equal(w.cloudCover, 0.9, "still explicit after an unrelated change");
  w = env.setWeather({ cloudLayers: [{ cover: 0.5, baseFt: 3000, topFt: 6000 }] });
  near(w.cloudCover, 0.52, 1e-12, "layers without cover make it derived again");
  w.rain = 1;
  assert.equal(env.getWeather().rain, 0);
});

test("setWind wraps, clamps and keeps gust at or above speed", () => {
  const env = makeEnv();
  assert.deepEqual(plain(env.setWind(400, 300, 10)), { dirDeg: 40, speedKt: 220, gustKt: 220, turbulence: 0.1 });
  assert.deepEqual(plain(env.setWind(undefined, 5, undefined, 2)), { dirDeg: 40, speedKt: 5, gustKt: 220, turbulence: 1 });
  assert.deepEqual(plain(env.setWind(-30, 30, 20, -1)), { dirDeg: 330, speedKt: 30, gustKt: 30, turbulence: 0 });
});

test("effective visibility and precipitation mix", () => {
  near(Env.effectiveVisibility(Env.presetWeather("fog")), Math.min(550, 180 + 4200 / 2.02) * 0.6175, 1e-9);
  near(Env.effectiveVisibility(Env.presetWeather("fog")), 339.6, 0.05);
  assert.equal(Env.effectiveVisibility({ visibilityM: 45000, fog: 0, haze: 0, rain: 0, snow: 0 }), 45000);
  const cases = [
    [0.8, 0, -2.5, 0, 0.8],
    [0.8, 0, 0.5, 0.6, 0.2],
    [0.8, 0, 5, 0.8, 0],
    [0.8, 0.3, -10, 0.8, 0.3],
  ];
  for (const [rain, snow, t, wantRain, wantSnow] of cases) {
    const m = Env.precipitationMix(rain, snow, t);
    near(m.rain, wantRain, 1e-12, "rain at " + t);
    near(m.snow, wantSnow, 1e-12, "snow at " + t);
  }
});

test("time of day wraps; sun and moon follow the formulas at the reference latitude", () => {
  const env = makeEnv();
  for (const [input, want] of [[25, 1], [-1, 23], [24, 0], ["x", 12], [NaN, 12], [6.5, 6.5]]) {
    assert.equal(env.setTimeOfDay(input), want, String(input));
    assert.equal(env.timeHours, want);
  }
  env.setTimeOfDay(12);
  near(env.sunElevationDeg, 58.35, 0.01, "noon elevation");
  near(env.sunAzimuthDeg, 180, 0.01, "noon azimuth");
  near(env.sunDirection.z, Math.cos(58.35 * Math.PI / 180), 1e-3, "the sun is to the south (+z)");
  assert.equal(env.getDayFactor(), 1);
  env.setTimeOfDay(18);
  near(env.sunElevationDeg, -0.3, 0.1, "18:00 elevation");
  assert.ok(env.sunDirection.x < -0.9, "sets in the west");
  near(env.getDayFactor(), 0.58, 0.015);
  env.setTimeOfDay(0);
  assert.equal(env.getDayFactor(), 0);
  const m = Env.moonPosition(0, 31.1443, {});
  assert.ok(m.phase >= 0 && m.phase <= 1);
  near(Math.hypot(m.x, m.y, m.z), 1, 1e-9);
});

test("sky state: night is dark, day is blue, overcast flattens, storm dims the sun", () => {
  const few = Env.presetWeather("few");
  const day = Env.skyState(58, -30, 0.5, few);
  assert.ok(day.zenith[2] > day.zenith[0] * 2, "blue zenith by day");
  const night = Env.skyState(-40, -30, 0.5, few);
  assert.ok(Math.max(...night.zenith) < 0.02 && night.starFade > 0.5);
  assert.ok(day.sunI > 0.9 && night.sunI === 0);
  const storm = Env.skyState(58, -30, 0.5, Env.presetWeather("storm"));
  assert.ok(storm.sunI < day.sunI * 0.5);
  assert.ok(Math.abs(storm.horizon[0] - storm.horizon[2]) < Math.abs(day.horizon[0] - day.horizon[2]), "overcast is greyer");
  const moonlit = Env.skyState(-40, 50, 1, Env.presetWeather("clear"));
  assert.ok(moonlit.moonLit && moonlit.moonI > 0.008);
});

test("a palette colour that is no number triple is refused and logged", () => {
  const dst = [0.1, 0.2, 0.3];
  assert.equal(Env.setCol(dst, [1, "x", 0]), false);
  assert.deepEqual(plain(dst), [0.1, 0.2, 0.3]);
  assert.ok(FS.Log.lines().some((l) => l.includes("setCol 参数不是调色板数组")));
  assert.equal(Env.setCol(dst, [9, 0.5, -1]), true);
  assert.deepEqual(plain(dst), [8, 0.5, 0]);
});

test("cloud layers: puff counts by cover and capacity", () => {
  const low = Env.QUALITY_PRESETS.low;
  const L = (cover, type) => ({ cover, baseFt: 3000, topFt: 8000, type: type || "cumulus" });
  const cases = [
    [0.003, 420, 0],
    [1, 420, 420],
    [0.5, 420, 223],
    [0.003, 950, 0],
    [0.004, 950, 4],
  ];
  for (const [cover, cap, want] of cases) {
    assert.equal(Env.cloudLayerPuffs(L(cover), 0.5, 1, cap, low.cloudRangeM, 0, 0, null, null).count, want, cover + " of " + cap);
  }
  const env = makeEnv();
  env.setWeather(Env.presetWeather("storm"));
  assert.deepEqual(plain(env.cloudLayers.map((c) => c.count)), [420, 378, 0]);
  assert.deepEqual(plain(env.cloudLayers.map((c) => c.mesh.visible)), [true, true, false]);
  env.setWeather({ cloudLayers: [{ cover: 0.01, baseFt: 3000, topFt: 5000 }] });
  assert.equal(env.cloudLayers[0].mesh.visible, false);
});

test("a thunderstorm emits lightning within 21 s of simulated time; clear weather never does", () => {
  const env = makeEnv();
  const seen = [];
  const off = FS.Bus.on("lightning", (e) => seen.push(e));
  try {
    env.setWeather(Env.presetWeather("clear"));
    for (let t = 0; t < 30; t += 0.1) env.update(0.1, { x: 0, y: 500, z: 0 });
    assert.equal(seen.length, 0);
    env.setWeather(Env.presetWeather("storm"));
    let t = 0;
    while (!seen.length && t < 21) {
      env.update(0.1, { x: 1000, y: 500, z: -2000 });
      t += 0.1;
    }
    assert.equal(seen.length, 1, "one strike by " + t.toFixed(1) + " s");
    const e = seen[0];
    assert.ok(e.distanceM >= 2500 && e.distanceM <= 16500);
    near(e.distanceNm, e.distanceM / 1852, 1e-9);
    near(Math.hypot(e.x - 1000, e.z + 2000), e.distanceM, 1e-6);
    assert.equal(e.y, env.getGroundHeight(e.x, e.z));
    assert.ok(e.intensity >= 0.4 && e.intensity <= 1);
    assert.ok(env.flash > 0, "the flash lights the sky");
    for (let k = 0; k < 10; k++) env.update(0.1, { x: 1000, y: 500, z: -2000 });
    assert.equal(env.flash, 0, "and is over after 0.62 s");
  } finally {
    off();
  }
});

test("fog density follows the visibility and thins with height", () => {
  const env = makeEnv();
  env.setWeather(Env.presetWeather("fog"));
  const base = 1.4 / env.effectiveVisibilityM;
  for (let i = 0; i < 200; i++) env.update(0.05, { x: 0, y: 0, z: 0 });
  near(env.scene.fog.density, base, base * 1e-3);
  for (let i = 0; i < 200; i++) env.update(0.05, { x: 0, y: 20000, z: 0 });
  near(env.scene.fog.density, base * 0.12, base * 1e-3);
});

test("airport light sets hold every runway end's lights plus the beacon, whatever their number", () => {
  const env = makeEnv();
  const perEnd = (rw) => 2 * (Math.max(2, Math.round((Math.min(Math.max(rw.lengthFt, 300), 20000) * 0.3048) / 60)) + 1) + 22 + 38 + 4 + 30 + 13;
  for (const icao of ["ZSPD", "KORD", "KBOS"]) {
    const ap = FS.Airports.byIcao(icao);
    const set = env.addAirportLights(ap.icao, ap.lat, ap.lon, ap.elevFt, ap.runways);
    const want = ap.runways.reduce((s, rw) => s + perEnd(rw), 0) + 1;
    assert.equal(set.count, want, icao);
    assert.equal(set.papi.length, ap.runways.length, icao + " one PAPI unit per end");
    assert.equal(set.beacon, want - 1, icao + " beacon kept");
    assert.ok(set.papi.every((u) => u.idx.every((i) => i < set.count)));
  }
  assert.ok(env.getAirportLightSets().find((s) => s.icao === "KORD").count > 1800);
  const ap = FS.Airports.byIcao("ZSPD");
  const again = env.addAirportLights("zspd", ap.lat, ap.lon, ap.elevFt, ap.runways);
  assert.equal(again, env.getAirportLightSets()[0], "same set for the same ICAO");
  assert.equal(env.addAirportLights("", 31, 121, 0, []).icao, "AP3");
  env.clearFlattenZones();
  assert.equal(env.getAirportLightSets().length, 0);
  assert.notEqual(env.addAirportLights("ZSPD", ap.lat, ap.lon, ap.elevFt, ap.runways), again);
});

test("PAPI: the lamps show what the observer's angle gives", () => {
  for (const [angle, code] of [[3.0, "RRWW"], [3.5, "WWWW"], [2.5, "RRRR"], [3.2, "RWWW"], [2.7, "RRRW"]]) {
    assert.equal(Env.papiCode(angle), code, String(angle));
  }
  const env = makeEnv();
  env.setTimeOfDay(0);
  const ap = FS.Airports.byIcao("ZSPD");
  const set = env.addAirportLights(ap.icao, ap.lat, ap.lon, ap.elevFt, [ap.runways[0]]);
  const unit = set.papi[0];
  const colour = (i) => Array.from(set.points.geometry.attributes.color.array.slice(i * 3, i * 3 + 3));
  const white = [1, 0.98, 0.95].map(Math.fround);
  const red = [1, 0.06, 0.04].map(Math.fround);
  for (const [deg, want] of [[3, [red, red, white, white]], [3.5, [white, white, white, white]], [2.5, [red, red, red, red]]]) {
    const d = 3000;
    env.update(0.016, { x: unit.x + d, y: unit.y + d * Math.tan((deg * Math.PI) / 180), z: unit.z });
    assert.deepEqual(plain(unit.idx.map(colour)), plain(want), deg + " degrees");
  }
});

test("beacon alternates white and green flashes", () => {
  const c = [0, 0, 0];
  Env.beaconColor(0, 1, c);
  near(c[0], 1, 1e-9);
  near(c[2], 0.95, 1e-9);
  Env.beaconColor(2.4, 1, c);
  assert.ok(c[1] > 0.99 && c[0] < 0.11, "second period green");
  Env.beaconColor(0.5, 1, c);
  assert.ok(c[0] < 0.5, "dark between flashes");
});

test("dispose removes what the environment added and clears the fog", () => {
  const env = makeEnv();
  const scene = env.scene;
  assert.ok(scene.children.length > 5);
  env.dispose();
  assert.equal(scene.children.length, 0);
  assert.equal(scene.fog, null);
  assert.equal(env.update(0.016, { x: 0, y: 0, z: 0 }), 0);
});

test("cloud colours follow the daylight: bright by day, dark at night, greyer in a storm", () => {
  const env = makeEnv();
  const lit = () => env._cloudShared.uLit.value.toArray();
  const shade = () => env._cloudShared.uShadow.value.toArray();
  env.setWeather(Env.presetWeather("few"));
  env.setTimeOfDay(12);
  env.update(0.016, { x: 0, y: 500, z: 0 });
  const dayLit = lit();
  assert.ok(Math.min(...dayLit) > 0.9, "sunlit by day: " + dayLit);
  env.setTimeOfDay(0);
  env.update(0.016, { x: 0, y: 500, z: 0 });
  assert.ok(Math.max(...lit()) < 0.12 && Math.max(...shade()) < 0.03, "dark at night: " + lit() + " / " + shade());
  env.setWeather(Env.presetWeather("storm"));
  env.setTimeOfDay(12);
  env.update(0.016, { x: 0, y: 500, z: 0 });
  assert.ok(Math.max(...lit()) < 0.5 * Math.max(...dayLit), "storm: " + lit());
});

test("rain and snow stay in the box around the focus: a particle out of the bottom comes back at the top", () => {
  for (const weather of [{ rain: 1, temperatureC: 15 }, { snow: 1, temperatureC: -5 }]) {
    const env = makeEnv();
    env.setWeather(Object.assign({ windSpeedKt: 40, windDirDeg: 250, gustKt: 10 }, weather));
    const drops = weather.rain ? env._rain : env._snow;
    let respawned = 0;
    for (let i = 0; i < 600; i++) {
      const before = Array.from(drops.p.slice(0, 30), (v, k) => (k % 3 === 1 ? v : 0));
      env._updatePrecipitation(0.25);
      for (let k = 1; k < 30; k += 3) if (drops.p[k] > before[k]) respawned++;
    }
    for (let k = 0; k < drops.p.length; k += 3) {
      assert.ok(Math.abs(drops.p[k]) <= 260 && Math.abs(drops.p[k + 2]) <= 260, "wrapped sideways");
      assert.ok(drops.p[k + 1] >= -170 && drops.p[k + 1] <= 170, "inside the box vertically");
    }
    assert.ok(respawned > 0, (weather.rain ? "rain" : "snow") + " comes back at the top");
  }
});
