"use strict";
// The sound engine against a fake web audio interface: the mixing graph, profiles, the engine
// voice, actuators, speed brakes, volume, thunder, cues and their release, positional cues,
// the lifecycle and failures.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadPage } = require("./helpers/load-fs");
const { FakeAudioContext, FakeNode, inverseDistanceGain, pathsTo } = require("./helpers/audio-fake");

const near = (a, b, tol, what) => assert.ok(Math.abs(a - b) <= tol, `${what}: ${a} not within ${tol} of ${b}`);

// A page up to audio.js with the fake context; `ctxOptions` go to every context made.
function audioPage(ctxOptions) {
  const page = loadPage({ until: "js/audio.js" });
  const made = [];
  page.window.AudioContext = class extends FakeAudioContext {
    constructor() {
      super(ctxOptions);
      made.push(this);
    }
  };
  const A = page.FS.Audio;
  const logs = () => page.logs.map((l) => l.text.replace(/^\[\w+\] /, ""));
  return { page, FS: page.FS, A, made, logs };
}

function started(ctxOptions) {
  const p = audioPage(ctxOptions);
  assert.equal(p.A.init(), true);
  p.E = p.A._engine;
  p.ctx = p.E.ctx;
  return p;
}

// Runs frames of 1/60 s; `at(t)` gives the state at time t, `each(t)` looks after each frame.
function run(E, seconds, at, each) {
  const dt = 1 / 60;
  const n = Math.round(seconds / dt);
  for (let k = 0; k < n; k++) {
    const t = k * dt;
    E.update(dt, at(t));
    E.ctx.advance(dt);
    if (each) each(t);
  }
}

function spyCues(E) {
  const played = [];
  const orig = E.playCue.bind(E);
  E.playCue = (name, opt) => {
    played.push({ name, opt, t: E.ctx.currentTime });
    orig(name, opt);
  };
  return played;
}

test("mixing graph: buses, compressor, master, soft clipper, no fixed panner; 53 persistent sources", () => {
  const { E, ctx, A } = started();
  assert.equal(A.available, true);
  assert.equal(A.ctx, ctx);
  assert.equal(A.master, E.master);
  const only = (node) => {
    assert.equal(node.outputs.length, 1, node.kind + " has one output");
    return node.outputs[0];
  };
  // sum → kill → compressor → master → clipper → output
  assert.equal(only(E.sum), E.kill);
  assert.equal(only(E.kill), E.compressor);
  assert.equal(only(E.compressor), E.master);
  assert.equal(only(E.master), E.clipper);
  assert.equal(only(E.clipper), ctx.destination);
  const c = E.compressor;
  assert.deepEqual([c.threshold.value, c.knee.value, c.ratio.value, c.attack.value, c.release.value], [-8, 8, 10, 0.003, 0.18]);
  assert.equal(E.clipper.oversample, "2x");
  assert.equal(E.master.gain.value, 0.0001, "master starts at the floor");
  near(E.master.gain.target, Math.pow(0.8, 1.5), 1e-12, "default volume 0.8 applied");
  // the buses into the sum
  const chains = [
    ["engines", [E.engineBus, E.exterior, E.engineMuffle]],
    ["air", [E.airBus]],
    ["rain", [E.rainBus, E.rainMuffle]],
    ["cabin", [E.cabinBus]],
    ["cues", [E.cueBus]],
  ];
  for (const [name, chain] of chains) {
    for (let k = 0; k < chain.length - 1; k++) assert.equal(only(chain[k]), chain[k + 1], name + " chain " + k);
    assert.equal(only(chain[chain.length - 1]), E.sum, name + " reaches the sum");
  }
  assert.equal(E.sum.inputs.size, 5, "five buses feed the sum");
  assert.deepEqual([E.engineMuffle.type, E.engineMuffle.frequency.value, E.engineMuffle.Q.value], ["lowpass", 17500, 0.35]);
  assert.deepEqual([E.rainMuffle.type, E.rainMuffle.frequency.value, E.rainMuffle.Q.value], ["lowpass", 17000, 0.5]);
  assert.equal(ctx.createdByKind.panner || 0, 0, "no positional panner is built with the graph");
  assert.equal(E.sourceCount, 53);
  assert.equal((ctx.createdByKind.oscillator || 0) + (ctx.createdByKind.bufferSource || 0), 53);
  for (const [name, loop] of Object.entries(E.loops)) {
    assert.equal(loop.gain.gain.value, 0, name + " loop starts silent");
    assert.equal(only(loop.gain), E.cueBus, name + " loop goes to the cue bus");
  }
  // each engine voice: stereo panner → output → engine bus
  for (const [k, v] of E.voices.entries()) {
    assert.equal(only(v.panner), v.out);
    assert.equal(only(v.out), E.engineBus);
    assert.equal(v.panner.pan.value, k === 0 ? -0.55 : 0.55);
  }
});

test("soft clipper curve: straight to 0.55, then a knee that never passes 0.92", () => {
  const { A } = audioPage();
  const curve = A.softClipCurve();
  assert.equal(curve.length, 2048);
  const x = (i) => (2 * i) / 2047 - 1;
  for (let i = 0; i < 2048; i++) {
    const xi = x(i);
    if (Math.abs(xi) <= 0.55) near(curve[i], xi, 1e-6, "linear at " + xi);
    else {
      assert.ok(Math.abs(curve[i]) < Math.abs(xi) + 1e-6 && Math.abs(curve[i]) <= 0.92 + 1e-6, "knee at " + xi);
      assert.equal(Math.sign(curve[i]), Math.sign(xi));
    }
    if (i > 0) assert.ok(curve[i] > curve[i - 1], "rises at " + i);
  }
  near(curve[2047], 0.55 + 0.37 * (0.45 / 0.37) * (27 + (0.45 / 0.37) ** 2) / (27 + 9 * (0.45 / 0.37) ** 2), 1e-6, "end point");
});

test("noise buffers: stereo, 2 s at the context's rate (44100 without one); pink is correlated, white is not", () => {
  for (const [opts, rate] of [[{ sampleRate: 48000 }, 48000], [{ sampleRate: undefined }, 44100], [{ sampleRate: 22050 }, 22050]]) {
    const { E } = started(opts);
    // Seeded noise, so the statistical checks below cannot fail by chance.
    let seed = 12345;
    E.random = () => (seed = (seed * 16807) % 2147483647) / 2147483647;
    E._buildBuffers();
    for (const buf of [E.white, E.pink]) {
      assert.equal(buf.numberOfChannels, 2);
      assert.equal(buf.length, 2 * rate);
    }
    const lag1 = (d) => {
      let num = 0;
      let den = 0;
      for (let i = 1; i < d.length; i++) {
        num += d[i] * d[i - 1];
        den += d[i] * d[i];
      }
      return num / den;
    };
    const w = E.white.getChannelData(0);
    assert.ok(w.every((v) => v >= -1 && v <= 1), "white within ±1");
    assert.ok(Math.abs(lag1(w)) < 0.02, "white uncorrelated: " + lag1(w));
    const p = E.pink.getChannelData(1);
    assert.ok(lag1(p) > 0.8, "pink strongly correlated: " + lag1(p));
    const peak = p.reduce((m, v) => Math.max(m, Math.abs(v)), 0);
    assert.ok(peak > 0.1 && peak < 1, "pink scaled by 0.11: peak " + peak);
  }
});

test("profiles: every type sounds like the A320neo entry while it exists; fallbacks and clamps", () => {
  const { FS, A, logs } = started();
  const E = A._engine;
  const neo = FS.AIRCRAFT_DB.A320neo.engines;
  for (const type of ["B777-300ER", "E190", "no-such-type", null]) {
    A.loadAircraft(type);
    assert.equal(E.prof.key, "shared", String(type));
    assert.equal(E.prof.eng.fanDiameter, neo.fanDiameter, String(type));
  }
  near(E.prof.fanScale, Math.pow(2.98 / 1.98, 0.85), 1e-12, "A320neo fan scale");
  near(E.prof.machCrit, FS.Aero.get("A320neo").machCrit, 1e-12, "critical Mach from the entry");
  assert.ok(logs().includes("音频音色已加载: shared (CFM LEAP-1A26, 涵道比 11, 风扇 1.98 m)"));

  const cases = [
    // [engine record, critical Mach, field, expected]
    [{}, undefined, "fanScale", Math.pow(2.98 / 2.2, 0.85)],
    [{ fanDiameter: 0.1 }, 0.8, "fanScale", 1.62],
    [{ fanDiameter: 9 }, 0.8, "fanScale", 0.62],
    [{ maxThrust: 1000 }, 0.8, "loud", 0.78],
    [{ maxThrust: 1e7 }, 0.8, "loud", 1.2],
    [{ bypass: 11, maxThrust: 374500 }, 0.8, "whine", 1.3],
    [{ bypass: 4, maxThrust: 374500 }, 0.8, "core", 1.4],
    [{}, 0.3, "machCrit", 0.6],
    [{}, undefined, "machCrit", 0.78],
  ];
  for (const [rec, mc, field, want] of cases) near(A.buildProfile(rec, mc)[field], want, 1e-9, `${JSON.stringify(rec)} ${field}`);
  assert.equal(A.buildProfile({ count: 7 }).eng.count, 4);
  assert.equal(A.buildProfile({ count: 0 }).eng.count, 1);
  assert.equal(A.buildProfile({ model: 5 }).eng.model, "generic");

  // without the A320neo entry the requested type's own engines count; a type without engines gets the default
  delete FS.AIRCRAFT_DB.A320neo;
  A.loadAircraft("B777-300ER");
  assert.equal(E.prof.eng.fanDiameter, FS.AIRCRAFT_DB["B777-300ER"].engines.fanDiameter);
  FS.AIRCRAFT_DB.Glider = { key: "Glider" };
  A.loadAircraft("Glider");
  assert.equal(E.prof.key, "default");
  assert.equal(E.prof.eng.fanDiameter, 2.2);
  assert.ok(logs().includes("audio.js: 未找到机型音色 Glider, 使用默认音色"));
});

test("fan fundamental: 60 × fanScale at idle N1, 430 × fanScale at N1 100; the second engine beats above", () => {
  const { E, A } = started();
  A.loadAircraft("A320neo");
  const s = E.prof.fanScale;
  for (const [n1, base] of [[22, 60], [100, 430], [61, 245], [10, 60], [120, 430]]) {
    E.update(1 / 60, { n1L: n1, n1R: n1 });
    const [left, right] = E.voices.map((v) => v.fan[0].osc.frequency.target);
    near(left / (base * s), 1, 0.0012, `N1 ${n1} left`);
    near(right / (base * s), 1.0058, 0.0015, `N1 ${n1} right`);
    near(E.voices[0].fan[2].osc.frequency.target / left, 0.5, 1e-9, "sub-octave triangle");
    near(E.voices[0].buzz[0].osc.frequency.target / left, 2, 1e-9, "buzz at twice the fan");
    assert.equal(E.voices[0].fan[2].osc.frequency.lastEvent.tc, 0.11, "the half-ratio oscillator follows at twice tc");
  }
  near(A.fanFrequency(E.prof, 22), 60 * s, 1e-9, "pure formula at idle");
});

test("engine loudness: idle floor, stopped engines and a single-engine profile are silent", () => {
  const { E } = started();
  const fanGain = (k) => E.voices[k].fanGain.gain.target;
  const cases = [
    // [state, profile engine count, voice 1 silent, voice 2 silent]
    [{ n1L: 22, n1R: 22 }, 2, false, false],
    [{ n1L: 22, n1R: 22, engineRunning: false }, 2, true, true],
    [{ n1L: 85, n1R: 85 }, 1, false, true],
  ];
  for (const [state, count, s1, s2] of cases) {
    E.prof = Object.assign({}, E.prof, { eng: Object.assign({}, E.prof.eng, { count }) });
    E.update(1 / 60, state);
    assert.equal(fanGain(0) === 0, s1, JSON.stringify(state) + " voice 1");
    assert.equal(fanGain(1) === 0, s2, JSON.stringify(state) + " voice 2");
    assert.ok(E.voices[1].fan[0].osc.frequency.target > 12, "pitch still follows while silent");
  }
  E.prof = Object.assign({}, E.prof, { eng: Object.assign({}, E.prof.eng, { count: 2 }) });
  E.update(1 / 60, { n1L: 100, n1R: 100 });
  const full = E.voices[0].coreGain.gain.target;
  E.update(1 / 60, { n1L: 22, n1R: 22 });
  const idle = E.voices[0].coreGain.gain.target;
  assert.ok(full > 5 * idle && idle > 0, `core louder at full power: ${full} vs ${idle}`);
});

test("flap actuator sounds for the travel plus 1.2 s; a second move during that time extends it", () => {
  const cases = [
    // [moves as [start, end, from, to], expected stop time]
    { name: "one move of 2 s", moves: [[0.5, 2.5, 0, 0.25]], stop: 3.7 },
    { name: "a second move inside the tail", moves: [[0.5, 2.5, 0, 0.25], [3, 3.5, 0.25, 0.5]], stop: 4.7 },
    { name: "a step", moves: [[1, 1, 0, 0.5]], stop: 2.2 },
  ];
  for (const c of cases) {
    const { E } = started();
    const flapAt = (t) => {
      let pos = c.moves[0][2];
      for (const [t0, t1, a, b] of c.moves) {
        if (t >= t1) pos = b;
        else if (t >= t0) pos = a + ((b - a) * (t - t0)) / (t1 - t0);
      }
      return pos;
    };
    let onFrom = null;
    let offAt = null;
    run(E, 8, (t) => ({ flapPos: flapAt(t), gearPos: 1 }), (t) => {
      const on = E.actuators.flap.gain.gain.target > 0;
      if (on && onFrom === null) onFrom = t;
      if (!on && onFrom !== null && offAt === null) offAt = t;
    });
    assert.ok(onFrom !== null && Math.abs(onFrom - c.moves[0][0]) < 0.04, `${c.name}: starts at ${onFrom}`);
    assert.ok(offAt !== null && Math.abs(offAt - c.stop) < 0.04, `${c.name}: stops at ${offAt}, not ${c.stop}`);
    near(E.actuators.flap.noiseGain.gain.target, 0, 0, c.name + " noise off");
    assert.equal(E.actuators.gear.gain.gain.target, 0, c.name + ": gear actuator untouched");
  }
  // the first update after initialisation, and after the next flight's aircraft loads, takes the
  // positions without sound
  const { E, A } = started();
  E.update(1 / 60, { flapPos: 0.8, gearPos: 0, spoilerPos: 0 });
  assert.equal(E.actuators.flap.on, false);
  A.stop();
  A.loadAircraft("A320neo");
  const played = spyCues(E);
  E.update(1 / 60, { flapPos: 0, gearPos: 1, spoilerPos: 1 });
  assert.deepEqual([E.actuators.flap.on, E.actuators.gear.on, played.length], [false, false, 0]);
  E.update(1 / 60, { flapPos: 0.1, gearPos: 1, spoilerPos: 1 });
  assert.equal(E.actuators.flap.on, true, "a later move sounds");
});

test("page visibility: a hidden page suspends the context, a visible one resumes it unless the simulator is paused", () => {
  const { A, page, FS } = started();
  const ctx = A.ctx;
  const doc = page.document;
  const cases = [
    // [hidden, simulator paused, state after]
    [true, false, "suspended"],
    [false, false, "running"],
    [true, true, "suspended"],
    [false, true, "suspended"],
  ];
  for (const [hidden, paused, want] of cases) {
    FS.sim = { paused };
    doc.hidden = hidden;
    doc.dispatch("visibilitychange");
    assert.equal(ctx.state, want, `hidden ${hidden}, paused ${paused}`);
  }
});

test("speed brakes: two quick steps play the cue once, the next after the 1.6 s cooldown", () => {
  const { E } = started();
  const played = spyCues(E);
  const steps = [[0.2, 0.3], [0.4, 0.7], [1.3, 0], [2.5, 0.5]]; // [time, lever]
  run(E, 3, (t) => {
    let v = 0;
    for (const [ts, pos] of steps) if (t >= ts) v = pos;
    return { spoilerPos: v };
  });
  const sb = played.filter((p) => p.name === "speedbrake");
  assert.equal(sb.length, 2, "once for the quick pair, once after the cooldown");
  near(sb[0].t, 0.2, 0.02, "first cue");
  near(sb[1].t, 2.5, 0.02, "second cue");
  assert.equal(sb[0].opt.gain, 0.9);
});

test("volume and mute: master gain is volume^1.5, muted gives 0; stored before init, applied at init", () => {
  const { A, made } = audioPage();
  A.setMasterVolume(0.5);
  A.setMuted(false);
  A.init();
  const master = () => made[0] && A.master.gain.target;
  near(master(), 0.354, 0.001, "0.5 before init");
  const cases = [
    [0.5, false, Math.pow(0.5, 1.5)],
    [1, false, 1],
    [0.8, true, 0],
    [0, false, 0],
    [7, false, 1],
    [-1, false, 0],
  ];
  for (const [vol, muted, want] of cases) {
    A.setMasterVolume(vol);
    A.setMuted(muted);
    near(master(), want, 1e-9, `volume ${vol} muted ${muted}`);
    assert.equal(A.master.gain.lastEvent.tc, 0.05, "master follows in 0.05 s");
  }
  A.setMasterVolume(0.5);
  A.setMuted(false);
  A.setMasterVolume(NaN);
  assert.equal(A.getMasterVolume(), 0.5, "non-finite volume ignored");
  assert.equal(A.isMuted(), false);
});

test("thunder: only with the flag on and rain above 0.25, first 0.8 … 3.5 s after the flag, then every 4.5 … 15 s", () => {
  const cases = [
    { name: "flag off", thunder: false, rain: 0.9, heard: false },
    { name: "light rain", thunder: true, rain: 0.2, heard: false },
    { name: "storm", thunder: true, rain: 0.6, heard: true },
  ];
  for (const seed of [1, 7, 42]) {
    for (const c of cases) {
      const { A, FS } = started();
      const E = A._engine;
      E.random = FS.Rng.mulberry32(seed);
      const played = spyCues(E);
      run(E, 2, () => ({}));
      const flagAt = E.ctx.currentTime;
      A.setEnvironment({ thunder: c.thunder, rain: c.rain });
      run(E, 60, () => ({}));
      const times = played.filter((p) => p.name === "thunder").map((p) => p.t - flagAt);
      if (!c.heard) {
        assert.equal(times.length, 0, `${c.name} (seed ${seed})`);
        continue;
      }
      assert.ok(times[0] >= 0.8 - 0.02 && times[0] <= 3.5 + 0.02, `${c.name}: first after ${times[0]} s`);
      for (let k = 1; k < times.length; k++) {
        const gap = times[k] - times[k - 1];
        assert.ok(gap >= 4.5 - 0.02 && gap <= 15 + 0.02, `gap ${gap}`);
      }
      assert.ok(times.length >= 4, `${times.length} strikes in a minute`);
      const opt = played.find((p) => p.name === "thunder").opt;
      assert.equal(opt.ref, 420);
      assert.ok(opt.gain >= 0.7 && opt.gain <= 1);
    }
  }
});

test("positional cue: its own panner straight to the cue bus; thunder 5 km out is as loud as 500 m out", () => {
  const { A } = started();
  const E = A._engine;
  const ctx = E.ctx;
  const level = (listenerX) => {
    A.setListener({ x: listenerX, y: 0, z: 0 }, { x: 0, y: 0, z: -1 }, { x: 0, y: 1, z: 0 });
    const before = new Set(ctx.live);
    A.playCue("thunder", { pos: { x: listenerX + 300, y: 400, z: -200 }, ref: 420 });
    const fresh = [...ctx.live].filter((n) => !before.has(n));
    const panners = fresh.filter((n) => n.kind === "panner");
    assert.equal(panners.length, 3, "each part of the thunder is placed");
    let gain = null;
    for (const p of panners) {
      assert.deepEqual([p.panningModel, p.distanceModel, p.refDistance, p.maxDistance, p.rolloffFactor], ["HRTF", "inverse", 420, 4000, 1.1]);
      assert.deepEqual(p.outputs, [E.cueBus], "panner goes straight to the cue bus");
      const heads = fresh.filter((n) => n.kind === "gain" && pathsTo(n, E.cueBus).length > 0);
      for (const h of heads) for (const path of pathsTo(h, E.cueBus)) assert.equal(path.filter((n) => n.kind === "panner").length, 1, "one panner on every path");
      gain = inverseDistanceGain(p, ctx.listener);
    }
    ctx.advance(5);
    return 20 * Math.log10(gain);
  };
  const near500 = level(500);
  const far5k = level(5000);
  assert.ok(Math.abs(near500 - far5k) < 20, `${near500} dB vs ${far5k} dB`);
  near(near500, far5k, 0.5, "distance from the airport does not matter");
  assert.ok(near500 > -10, "a strike half a kilometre off is loud: " + near500);
  // the stall's low square is never placed
  const before = new Set(ctx.live);
  A.playCue("stall", { pos: { x: 1, y: 1, z: 1 } });
  const fresh = [...ctx.live].filter((n) => !before.has(n));
  assert.equal(fresh.filter((n) => n.kind === "panner").length, 1);
});

test("10,000 cues: every node created is released when its cue ends", () => {
  const { A } = started();
  const E = A._engine;
  const ctx = E.ctx;
  const names = A.CUE_NAMES;
  assert.equal(names.length, 59);
  E.update(1 / 60, {});
  const liveBefore = ctx.liveCount();
  const createdBefore = ctx.created;
  for (let k = 0; k < 10000; k++) {
    const pos = k % 7 === 0 ? { x: k, y: 100, z: -k } : null;
    A.playCue(names[k % names.length], { gain: 1 + (k % 3), delay: (k % 5) * 0.1, pos });
    if (k % 40 === 39) ctx.advance(0.25);
  }
  assert.ok(ctx.liveCount() > liveBefore, "cues in flight hold nodes");
  ctx.advance(60);
  assert.ok(ctx.created - createdBefore > 50000, `cues made ${ctx.created - createdBefore} nodes`);
  assert.equal(ctx.liveCount(), liveBefore, "no node of a finished cue stays connected");
  assert.equal(ctx._ending.length, 0, "every cue source has ended");
});

test("cues: names and options; before init and unknown names do nothing", () => {
  const { A, made } = audioPage();
  A.playCue("chime");
  A.update(0.016, { n1L: 50 });
  A.setListener({ x: 1, y: 2, z: 3 });
  A.stop();
  assert.equal(made.length, 0, "no context before init");
  A.init();
  const E = A._engine;
  const ctx = E.ctx;
  for (const bad of [42, null, undefined, "nope", "toString", "__proto__"]) {
    const created = ctx.created;
    assert.doesNotThrow(() => A.playCue(bad));
    assert.equal(ctx.created, created, String(bad) + " makes nothing");
  }
  const cueNodes = (name, opt) => {
    const before = new Set(ctx.live);
    A.playCue(name, opt);
    return [...ctx.live].filter((n) => !before.has(n));
  };
  // chime: two tones of two partials, the second 0.22 s later; gains 0.72 and 0.34
  const chime = cueNodes("chime");
  const osc = chime.filter((n) => n.kind === "oscillator");
  assert.deepEqual(osc.map((o) => o.frequency.events[0].value), [587.33, 1174.66, 784, 1568]);
  assert.deepEqual(osc.map((o) => Math.round((o.startedAt - ctx.currentTime) * 1000)), [0, 0, 220, 220]);
  assert.deepEqual(osc.map((o) => o.outputs[0].gain.value), [0.72, 0.34, 0.72, 0.34]);
  near(osc[0].stoppedAt - osc[0].startedAt, 0.45, 1e-9, "stop 0.05 s after the tone");
  // envelope of a held tone with a gain option: 0.0001, ramp to peak, hold, decay
  const caution = cueNodes("master_caution", { gain: 2 });
  const head = caution.find((n) => n.kind === "gain" && n.outputs[0] && n.outputs[0].kind === "biquad");
  const t0 = ctx.currentTime;
  assert.deepEqual(head.gain.events.map((e) => [e.type, +e.value.toFixed(5), +(e.time - t0).toFixed(4)]), [
    ["set", 0.0001, 0],
    ["linear", 0.34, 0.01],
    ["linear", 0.289, +(0.01 + 0.35 * 0.29).toFixed(4)],
    ["exp", 0.0001, 0.3],
  ]);
  // a glide and a filter sweep
  const shut = cueNodes("engine_shutdown");
  const saw = shut.find((n) => n.kind === "oscillator");
  assert.deepEqual(saw.frequency.events.map((e) => [e.type, e.value, +(e.time - t0).toFixed(3)]), [["set", 380, 0], ["exp", 52, +(0.93 * 3.2).toFixed(3)]]);
  const sweep = shut.find((n) => n.kind === "biquad" && n.type === "bandpass");
  assert.deepEqual(sweep.frequency.events.map((e) => [e.type, e.value, +(e.time - t0).toFixed(3)]), [["set", 300, 0], ["exp", 90, 2.88]]);
  // gain and delay limits: gain 10 counts as 4, delay 99 as 30
  const loud = cueNodes("click", { gain: 10, delay: 99 });
  const clickHead = loud.find((n) => n.kind === "gain" && n.gain.events.length > 0);
  near(clickHead.gain.events[1].value, 0.085 * 4, 1e-12, "peak at gain 4");
  near(clickHead.gain.events[0].time - t0, 30, 1e-9, "delay 30 s");
  // loop cues move loop gains, actuator cues start actuators
  A.playCue("master_warning_start", { gain: 2 });
  near(E.loops.mw.gain.gain.target, 0.4, 1e-12, "mw at 0.2 g");
  A.playCue("stall_start", { gain: 9 });
  assert.equal(E.loops.stall.gain.gain.target, 1, "loop level clamped to 1");
  A.playCue("stall_stop");
  assert.equal(E.loops.stall.gain.gain.target, 0);
  A.playCue("gear_motor");
  assert.equal(E.actuators.gear.gain.gain.target, 0.16);
  A.playCue("rain_start");
  assert.equal(E.shared.env.rain, 0.55);
});

test("lifecycle: loadAircraft before init applies at init; stop silences, resume does not undo it; dispose and a new init", () => {
  const { A, FS, made, logs } = audioPage();
  delete FS.AIRCRAFT_DB.A320neo;
  A.loadAircraft("B777-300ER");
  assert.equal(made.length, 0);
  A.init();
  const E = A._engine;
  assert.equal(E.prof.eng.fanDiameter, FS.AIRCRAFT_DB["B777-300ER"].engines.fanDiameter, "remembered type loaded at init");
  assert.ok(logs().includes("音频引擎已初始化 (采样率 48000 Hz, 常驻音源 53 个)"));
  A.playCue("fire_loop");
  A.playCue("flap_motor");
  A.stop();
  A.resume(); // unpausing on the way to the menu
  A.update(1 / 60, { n1L: 80, n1R: 80 });
  assert.equal(E.kill.gain.target, 0, "kill gain stays 0");
  assert.equal(A.master.gain.target, 0, "master gain 0");
  for (const l of Object.values(E.loops)) assert.equal(l.gain.gain.target, 0);
  assert.equal(E.actuators.flap.gain.gain.target, 0);
  A.loadAircraft("B777-300ER");
  assert.equal(E.kill.gain.target, 1, "the next flight's profile brings the sound back");
  near(A.master.gain.target, Math.pow(0.8, 1.5), 1e-12, "master back at the volume");
  assert.equal(A.init(), true, "init again while running");
  assert.equal(made.length, 1);
  made[0].state = "suspended";
  A.init();
  assert.equal(made[0].state, "running", "a second init resumes a suspended context");
  A.suspend();
  assert.equal(made[0].state, "suspended");
  A.dispose();
  assert.equal(A.available, false);
  assert.equal(made[0].state, "closed");
  assert.ok(logs().includes("音频引擎已释放"));
  assert.doesNotThrow(() => A.playCue("chime"));
  assert.equal(A.init(), true);
  assert.equal(made.length, 2, "a new context after dispose");
});

test("failures: no web audio, a context that throws, a failing update or listener stay silent", () => {
  const p = loadPage({ until: "js/audio.js" });
  const A = p.FS.Audio;
  assert.equal(A.init(), false);
  assert.ok(p.logs.some((l) => l.text.includes("audio.js: 当前环境不支持 Web Audio, 音频已禁用")));
  p.window.AudioContext = class extends FakeAudioContext {
    createWaveShaper() {
      throw new Error("no shaper");
    }
  };
  assert.equal(A.init(), false);
  assert.equal(A.available, false);
  assert.ok(p.logs.some((l) => l.text.includes("audio.js: 音频初始化失败, 已静默降级 — no shaper")));
  for (const fn of ["update", "setListener", "playCue", "stop", "resume", "suspend", "dispose", "loadAircraft"]) assert.doesNotThrow(() => A[fn]());
  // with a working context: odd input is ignored, not thrown
  p.window.AudioContext = FakeAudioContext;
  assert.equal(A.init(), true);
  const E = A._engine;
  assert.doesNotThrow(() => A.update(NaN, { n1L: NaN, iasKt: Infinity, gsKt: "x", flapPos: NaN }));
  assert.doesNotThrow(() => A.update(0.016, null));
  A.setListener({ x: NaN, y: 1, z: 2 }, { x: 0, y: 0, z: 0 }, null);
  assert.deepEqual([E.ctx.listener.forwardZ.target, E.ctx.listener.upY.target], [-1, 1], "default orientation for a zero vector");
  assert.deepEqual({ ...E.listenerPos }, { x: 0, y: 1, z: 2 });
  E.voices[0].fanGain.gain.setTargetAtTime = () => {
    throw new Error("broken param");
  };
  assert.doesNotThrow(() => A.update(0.016, { n1L: 90 }));
});

test("every node the engine connects belongs to its context", () => {
  const { E, ctx } = started();
  const seen = new Set();
  const walk = (n) => {
    if (seen.has(n)) return;
    seen.add(n);
    assert.equal(n.ctx, ctx);
    for (const i of n.inputs) walk(i);
  };
  walk(ctx.destination);
  assert.ok([...seen].every((n) => n instanceof FakeNode));
  assert.ok(seen.size > 150, `${seen.size} nodes reach the output`);
  assert.ok(E.loops.fire.gain.inputs.size === 1 && seen.has(E.loops.fire.gain));
});
