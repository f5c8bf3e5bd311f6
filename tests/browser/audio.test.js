"use strict";
// The sound engine's own graph rendered in Chromium through an offline audio context: the engine
// voice's fan fundamental by an FFT of the rendered buffer, and cues that sound without clipping.
const test = require("node:test");
const assert = require("node:assert/strict");
const B = require("./helpers/browser");

test.after(B.closeAll);

const RATE = 44100;

// A light page: the sound engine's scripts alone, from the same server, on a plain document.
// Such a document asks for /favicon.ico, which the site does not have; a script that fails to
// load makes addScriptTag reject, so allowing that one 404 hides no missing script.
const NO_FAVICON = /^Failed to load resource: the server responded with a status of 404 \(Not Found\)$/;
function withSoundPage(body) {
  return B.withPage({ path: "js/audio.js", allow: [NO_FAVICON] }, async (page, session) => {
    for (const f of ["js/utils.js", "js/config.js", "js/audio.js"]) await page.addScriptTag({ url: session.serverUrl + f });
    return body(page);
  });
}

// Renders `seconds` of the engine (fed one state) in the page and returns the spectrum peak
// between lo and hi Hz, with how far it stands above the median level of that band. The side
// signal (left − right) is analysed: the two engines' rumble oscillators run at one frequency in
// phase and cancel there, while the two fans beat apart and stay.
function renderEngine(page, state, seconds, lo, hi) {
  return page.evaluate(
    async ({ state, seconds, lo, hi, rate }) => {
      const ctx = new OfflineAudioContext(2, Math.round(seconds * rate), rate);
      const E = FS.Audio.createEngine(ctx);
      E.loadAircraft("A320neo", null);
      E.applyVolume();
      E.update(1 / 60, state);
      const buf = await ctx.startRendering();
      const n = 1 << 16;
      const left = buf.getChannelData(0);
      const right = buf.getChannelData(1);
      const d = left.map((v, i) => v - right[i]);
      const re = new Float64Array(n);
      const im = new Float64Array(n);
      const off = d.length - n;
      for (let i = 0; i < n; i++) re[i] = d[off + i] * (0.5 - 0.5 * Math.cos((2 * Math.PI * i) / (n - 1)));
      // in-place radix-2 FFT
      for (let i = 1, j = 0; i < n; i++) {
        let bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) {
          [re[i], re[j]] = [re[j], re[i]];
          [im[i], im[j]] = [im[j], im[i]];
        }
      }
      for (let len = 2; len <= n; len <<= 1) {
        const ang = (-2 * Math.PI) / len;
        for (let i = 0; i < n; i += len) {
          for (let k = 0; k < len / 2; k++) {
            const wr = Math.cos(ang * k);
            const wi = Math.sin(ang * k);
            const a = i + k;
            const b = a + len / 2;
            const xr = re[b] * wr - im[b] * wi;
            const xi = re[b] * wi + im[b] * wr;
            re[b] = re[a] - xr;
            im[b] = im[a] - xi;
            re[a] += xr;
            im[a] += xi;
          }
        }
      }
      const binHz = rate / n;
      const mag = (k) => Math.hypot(re[k], im[k]);
      const k0 = Math.ceil(lo / binHz);
      const k1 = Math.floor(hi / binHz);
      let best = k0;
      const band = [];
      for (let k = k0; k <= k1; k++) {
        band.push(mag(k));
        if (mag(k) > mag(best)) best = k;
      }
      band.sort((a, b) => a - b);
      // parabolic interpolation on the log magnitude
      const [a, b, c] = [mag(best - 1), mag(best), mag(best + 1)].map((m) => Math.log(m + 1e-12));
      const shift = (a - c) / (2 * (a - 2 * b + c));
      let peak = 0;
      for (const x of d) peak = Math.max(peak, Math.abs(x));
      return { hz: (best + shift) * binHz, aboveMedianDb: 20 * Math.log10(mag(best) / band[band.length >> 1]), peak };
    },
    { state, seconds, lo, hi, rate: RATE },
  );
}

test("engine voice: the fan fundamental of the rendered buffer at idle and take-off N1", async () => {
  await withSoundPage(async (page) => {
    const fanScale = await page.evaluate(() => FS.Audio.buildProfile(FS.AIRCRAFT_DB.A320neo.engines).fanScale);
    const cases = [
      // [name, N1, expected fundamental / fanScale]
      ["idle", 22, 60],
      ["take-off", 95, 60 + (370 * (95 - 22)) / 78],
    ];
    for (const [name, n1, base] of cases) {
      const want = base * fanScale;
      const got = await renderEngine(page, { n1L: n1, n1R: n1, egtL: 600, egtR: 600 }, 2.5, 0.75 * want, 1.3 * want);
      assert.ok(Math.abs(got.hz / want - 1) < 0.03, `${name}: fundamental ${got.hz.toFixed(1)} Hz, expected ${want.toFixed(1)} Hz`);
      assert.ok(got.aboveMedianDb > 15, `${name}: the fan tone stands ${got.aboveMedianDb.toFixed(1)} dB above its band`);
      assert.ok(got.peak > 0.005 && got.peak < 0.92, `${name}: level ${got.peak}`);
    }
  });
});

test("cues rendered offline: audible, inside the clipper's linear range, and gone when they end", async () => {
  await withSoundPage(async (page) => {
    const cues = [
      // [name, options, seconds rendered]
      ["chime", {}, 1.5],
      ["gpws_pull_up", {}, 2],
      ["touchdown", { gain: 0.95 }, 1.5],
      ["fire", {}, 3],
      ["engine_start", {}, 5],
      ["thunder", { gain: 1, ref: 420, pos: { x: 300, y: 400, z: -200 } }, 4],
    ];
    for (const [name, opt, seconds] of cues) {
      const r = await page.evaluate(
        async ({ name, opt, seconds, rate }) => {
          const ctx = new OfflineAudioContext(2, Math.round(seconds * rate), rate);
          const E = FS.Audio.createEngine(ctx);
          E.applyVolume();
          E.update(1 / 60, { engineRunning: false });
          E.playCue(name, Object.assign({ delay: 0.3 }, opt));
          const buf = await ctx.startRendering();
          let peak = 0;
          let sq = 0;
          let tail = 0;
          for (let ch = 0; ch < 2; ch++) {
            const d = buf.getChannelData(ch);
            for (let i = 0; i < d.length; i++) {
              const v = Math.abs(d[i]);
              peak = Math.max(peak, v);
              sq += v * v;
              if (i > d.length - rate * 0.2) tail = Math.max(tail, v);
            }
          }
          return { peak, rms: Math.sqrt(sq / (2 * buf.length)), tail };
        },
        { name, opt, seconds, rate: RATE },
      );
      assert.ok(r.rms > 0.001 && r.peak > 0.02, `${name} is silent: rms ${r.rms}, peak ${r.peak}`);
      assert.ok(r.peak < 0.55, `${name} reaches the clipper: peak ${r.peak}`);
      assert.ok(r.tail < 1e-3, `${name} still sounds at the end: ${r.tail}`);
    }
  });
});

test("a live context: a click starts the engine, which runs and plays every cue with no console error", async () => {
  await withSoundPage(async (page) => {
    await page.evaluate(() => {
      document.addEventListener("pointerdown", () => FS.Audio.init(), { once: true });
    });
    await page.mouse.click(5, 5);
    await page.waitForFunction(() => FS.Audio.available && FS.Audio.ctx.state === "running", null, { timeout: 10000 });
    const s = await page.evaluate(async () => {
      FS.Audio.loadAircraft("A320neo");
      for (const n of FS.Audio.CUE_NAMES) FS.Audio.playCue(n, { gain: 0.5 });
      FS.Audio.update(1 / 60, { n1L: 40, n1R: 40, iasKt: 140, onGround: true, gsKt: 100 });
      await new Promise((r) => setTimeout(r, 300));
      FS.Audio.stop();
      return { rate: FS.Audio.ctx.sampleRate, cues: FS.Audio.CUE_NAMES.length, log: FS.Log.lines().filter((l) => /音频/.test(l)) };
    });
    assert.equal(s.cues, 59);
    assert.ok(s.rate > 0);
    assert.ok(s.log.some((l) => l.includes("音频引擎已初始化 (采样率 " + s.rate + " Hz, 常驻音源 53 个)")), s.log.join("\n"));
    assert.ok(s.log.includes("[INFO] 音频上下文: running"), s.log.join("\n"));
  });
});
