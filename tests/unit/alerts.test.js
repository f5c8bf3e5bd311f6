"use strict";
// Crew alerts and ground-proximity callouts with fake speech synthesis and a fake audio engine.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadPage } = require("./helpers/load-fs");

// A page with fake speech (when `speech` is true) and a cue recorder in place of the audio engine.
function page(options) {
  const o = options || {};
  const p = loadPage();
  const w = p.window;
  const spoken = [];
  const cancels = [];
  if (o.speech !== false) {
    w.SpeechSynthesisUtterance = function (text) {
      this.text = text;
    };
    w.speechSynthesis = {
      voices: o.voices || [{ name: "Samantha", lang: "en-US", localService: true }],
      getVoices() {
        return this.voices;
      },
      speak(u) {
        if (o.throwOnSpeak) throw new Error("speech failed");
        spoken.push(u);
      },
      cancel() {
        cancels.push(spoken.length);
      },
    };
  }
  const cues = [];
  const FS = p.FS;
  FS.Audio = Object.assign({}, FS.Audio, {
    available: true,
    playCue: (name) => cues.push(name),
    getMasterVolume: () => 0.6,
    isMuted: () => false,
  });
  const A = FS.Alerts;
  A._reset();
  let now = 0;
  A._now = () => now;
  A.setMaker(o.maker || "airbus");
  return {
    FS, A, spoken, cancels, cues,
    texts: () => spoken.map((u) => u.text),
    advanceMs(ms) {
      now += ms;
    },
  };
}

test("voice choice: the first English voice, a later male-sounding one, a local David or Mark at once", () => {
  const { A } = page();
  const v = (name, lang, local) => ({ name, lang, localService: !!local });
  const cases = [
    [[v("Amelie", "fr-FR"), v("Samantha", "en-US"), v("Karen", "en-AU")], "Samantha"],
    [[v("Samantha", "en-US"), v("Daniel Male", "en-GB"), v("Karen", "en-AU")], "Daniel Male"],
    [[v("Guy Online", "en-US"), v("Mark", "en-US", true), v("Male Voice", "en-GB")], "Mark"],
    [[v("Mark Remote", "en-US", false), v("Fred", "en-US")], "Mark Remote"],
    [[v("Anna", "de-DE")], null],
  ];
  for (const [voices, want] of cases) {
    const got = A.chooseVoice(voices);
    assert.equal(got ? got.name : null, want);
  }
});

test("speaking: voice settings, priority pre-emption, dropping lower priorities, the estimated end", () => {
  const t = page({ voices: [{ name: "David", lang: "en-US", localService: true }] });
  const { A } = t;
  assert.equal(A.canSpeak(), true);
  assert.equal(A.say("one thousand", 1), true);
  const u = t.spoken[0];
  assert.equal(u.voice.name, "David");
  assert.equal(u.lang, "en-US");
  assert.equal(u.rate, 1.12);
  assert.equal(u.pitch, 0.55);
  assert.equal(u.volume, 0.6);
  assert.equal(A.say("stall, stall", 6), true, "a higher priority interrupts");
  assert.deepEqual(t.cancels, [1]);
  assert.equal(A.say("pull up", 5, "gpws_pull_up"), false, "a lower priority is dropped while speaking");
  assert.deepEqual(t.cues, []);
  // "stall, stall" is 12 characters: 250 + 70 × 12 ms
  t.advanceMs(250 + 70 * 12 - 1);
  assert.equal(A.say("fifty", 1), false);
  t.advanceMs(1);
  assert.equal(A.say("fifty", 1), true);
  assert.deepEqual(t.texts(), ["one thousand", "stall, stall", "fifty"]);
});

test("without speech, or when an utterance throws, the fallback cue plays", () => {
  const silent = page({ speech: false });
  assert.equal(silent.A.canSpeak(), false);
  assert.equal(silent.A.say("sink rate", 3, "gpws_sink_rate"), false);
  assert.equal(silent.A.say("config", 3), false);
  assert.deepEqual(silent.cues, ["gpws_sink_rate"]);
  const broken = page({ throwOnSpeak: true });
  assert.equal(broken.A.say("glide slope", 2, "gpws_glideslope"), false);
  assert.deepEqual(broken.cues, ["gpws_glideslope"]);
});

test("volume: the engine's master volume, 0 when muted, 0.8 when the engine cannot say", () => {
  const { FS, A } = page();
  assert.equal(A.vol(), 0.6);
  FS.Audio.isMuted = () => true;
  assert.equal(A.vol(), 0);
  FS.Audio = { available: false, getMasterVolume: () => 0, playCue() {} };
  assert.equal(A.vol(), 0.8);
});

const OS = { overspeed: true, engines: [] };
const CALM = { overspeed: false, engines: [] };

test("Boeing overspeed sounds only the clacker, every 0.5 s, and lights the master warning", () => {
  const t = page({ maker: "boeing" });
  const { A } = t;
  A.update(0.1, OS);
  assert.deepEqual(t.cues, ["overspeed"]);
  assert.equal(A.lamps.mw, true);
  for (let i = 0; i < 10; i++) A.update(0.1, OS);
  assert.deepEqual(t.cues, ["overspeed", "overspeed", "overspeed"]);
  A.update(0.1, CALM);
  assert.equal(A.lamps.mw, false);
  assert.ok(!t.cues.includes("siren") && !t.cues.includes("master_warning_start"));
});

test("Airbus overspeed: the warning loop until acknowledged, and again when it recurs", () => {
  const t = page({ maker: "airbus" });
  const { A } = t;
  A.update(0.1, OS);
  assert.deepEqual(t.cues, ["master_warning_start"]);
  A.update(0.1, OS);
  assert.deepEqual(t.cues, ["master_warning_start"]);
  A.ack();
  assert.equal(A.lamps.mw, false);
  assert.ok(t.cues.includes("master_warning_stop"));
  t.cues.length = 0;
  A.update(0.1, OS);
  assert.deepEqual(t.cues, [], "acknowledged while it persists");
  A.update(0.1, CALM);
  A.update(0.1, OS);
  assert.deepEqual(t.cues, ["master_warning_start"]);
  assert.equal(A.lamps.mw, true);
});

test("Boeing fire bell and configuration siren; spoken configuration and stall warnings by maker", () => {
  const b = page({ maker: "boeing" });
  b.A.update(0.1, { engines: [{ fire: true }, { fire: false }] });
  assert.deepEqual(b.cues, ["fire_loop"]);
  b.A.ack();
  assert.ok(b.cues.includes("fire_loop_stop"));
  b.cues.length = 0;
  const cfg = { configWarning: true, onGround: true, engines: [], stallWarning: true };
  for (let i = 0; i < 9; i++) b.A.update(0.125, cfg); // the siren is wanted from the second update
  assert.deepEqual(b.cues, ["siren", "siren"]);
  assert.deepEqual(b.texts(), ["takeoff configuration"], "no stall call on a Boeing-style deck");
  b.A.update(0.1, Object.assign({}, cfg, { onGround: false }));
  assert.equal(b.A._act.cfg, false, "configuration warning only on the ground");

  const a = page({ maker: "airbus" });
  a.A.update(0.1, cfg);
  assert.deepEqual(a.texts(), ["config", "stall, stall"]);
  a.A.update(0.1, cfg);
  assert.equal(a.spoken.length, 2, "each only when it becomes true");
});

test("hard landing and low fuel light the master caution with the maker's chime; ack puts it out", () => {
  for (const [maker, chime, ev] of [["airbus", "master_caution", "fm:hardLanding"], ["boeing", "master_caution_boeing", "warning:lowFuel"]]) {
    const t = page({ maker });
    t.FS.Bus.emit(ev, { vs: 700 });
    assert.equal(t.A.lamps.mc, true);
    assert.ok(t.cues.includes(chime), maker);
    t.A.ack();
    assert.equal(t.A.lamps.mc, false);
  }
});

test("acknowledge silences the autopilot's disconnect warning", () => {
  const t = page();
  let silenced = 0;
  t.FS.sim = { ap: { silenceDisconnectWarning: () => ++silenced } };
  t.A.ack();
  assert.equal(silenced, 1);
});

// ------------------------------------------------------------------ ground proximity

function gpwsRig(maker, apState) {
  const t = page({ maker });
  const notes = [];
  const ap = Object.assign({ gsCaptured: false, lastGsDev: 0, landMode: null, ap: { athr: false } }, apState || {});
  const sim = { gpws: {}, ap, hud: { notify: (text, type, ms) => notes.push([text, type, ms]) } };
  const base = { onGround: false, raFt: 1000, vsFpm: 0, iasKt: 150, gearPos: 1, flapPos: 1, rollDeg: 0, time: 0 };
  t.sim = sim;
  t.notes = notes;
  t.frame = (over) => t.FS.GPWS.update(sim, 1 / 60, Object.assign({}, base, over));
  // speech always free in these tests unless a case says otherwise
  t.free = () => t.advanceMs(100000);
  return t;
}

test("pull up and terrain share one cooldown and one name", () => {
  const t = gpwsRig("airbus");
  const terrainCalls = () => t.texts().filter((s) => s !== "sink rate");
  t.frame({ time: 0, raFt: 800, vsFpm: -3500 });
  assert.deepEqual(t.texts(), ["sink rate", "pull up"], "pull up (5) interrupts sink rate (3)");
  assert.deepEqual(t.notes, [["TERRAIN — 拉起!", "error", 5000]]);
  t.free();
  t.frame({ time: 1, raFt: 780, vsFpm: -2500 });
  t.frame({ time: 2.1, raFt: 760, vsFpm: -2500 });
  assert.deepEqual(terrainCalls(), ["pull up"], "terrain waits 2.2 s from the pull-up call");
  t.frame({ time: 2.2, raFt: 750, vsFpm: -2500 });
  assert.deepEqual(terrainCalls(), ["pull up", "terrain, terrain"]);
  assert.equal(t.notes.length, 1, "one notification while terrain stays on");
  t.frame({ time: 3, raFt: 740, vsFpm: -500 });
  assert.equal(t.sim.gpws.terrain, false);
});

test("ground-proximity callouts by condition", () => {
  // [name, maker, frames, expected speech, expected cues]
  const cases = [
    ["sink rate below 500 ft", "airbus", [{ raFt: 400, vsFpm: -1200, time: 0 }], ["sink rate"]],
    ["no sink rate at a lower rate", "airbus", [{ raFt: 1400, vsFpm: -1300, time: 0 }], []],
    ["too low, gear", "airbus", [{ raFt: 400, vsFpm: -300, gearPos: 0, iasKt: 170, time: 0 }], ["too low, gear"]],
    ["too low, flaps", "airbus", [{ raFt: 200, vsFpm: -300, flapPos: 0.3, iasKt: 150, time: 0 }], ["too low, flaps"]],
    ["bank angle", "boeing", [{ raFt: 800, rollDeg: -40, time: 0 }], ["bank angle, bank angle"]],
    ["don't sink after take-off", "airbus", [{ onGround: true }, { raFt: 300, vsFpm: 500, time: 1 }, { raFt: 290, vsFpm: -400, time: 2 }], ["don't sink"]],
    ["glide slope below the beam", "airbus", [{ raFt: 600, time: 0 }], ["glide slope"], { gsCaptured: true, lastGsDev: 0.8 }],
    ["no glide slope above the beam", "airbus", [{ raFt: 600, time: 0 }], [], { gsCaptured: true, lastGsDev: -0.8 }],
    ["no glide slope call below 100 ft", "airbus", [{ raFt: 90, time: 0 }], [], { gsCaptured: true, lastGsDev: 1.5 }],
  ];
  for (const [name, maker, frames, want, apState] of cases) {
    const t = gpwsRig(maker, apState);
    for (const f of frames) {
      t.frame(f);
      t.free();
    }
    assert.deepEqual(t.texts(), want, name);
  }
});

test("a glide-slope deviation sets the flag only while below the beam", () => {
  const t = gpwsRig("airbus", { gsCaptured: true, lastGsDev: 0.7 });
  t.frame({ raFt: 500 });
  assert.equal(t.sim.gpws.glideslope, true);
  t.sim.ap.lastGsDev = -0.7;
  t.frame({ raFt: 490 });
  assert.equal(t.sim.gpws.glideslope, false);
});

test("two thousand five hundred once per 999 s; the take-off phase ends above 1500 ft", () => {
  for (const [maker, text] of [["airbus", "two thousand five hundred"], ["boeing", "twenty five hundred"]]) {
    const t = gpwsRig(maker);
    t.frame({ onGround: true, time: 0 });
    let time = 1;
    for (let h = 0; h <= 2600; h += 50) t.frame({ raFt: h, vsFpm: 1500, time: time++ });
    assert.equal(t.sim.gpws.toPhase, false);
    const descend = () => {
      for (let h = 2600; h >= 2400; h -= 20) {
        t.frame({ raFt: h, vsFpm: -1000, time: time++ });
        t.free();
      }
    };
    descend();
    for (let h = 2400; h <= 2600; h += 50) t.frame({ raFt: h, vsFpm: 1000, time: time++ });
    descend();
    assert.deepEqual(t.texts(), [text], maker);
  }
});

test("altitude calls and retard during a gentle flare at 30, 60 and 144 frames a second", () => {
  for (const fps of [30, 60, 144]) {
    for (const vs of [-86, -180]) {
      for (const athr of [true, false]) {
        const t = gpwsRig("airbus", { ap: { athr } });
        let h = 45;
        let time = 0;
        while (h > 0) {
          t.FS.GPWS.update(t.sim, 1 / fps, { onGround: false, raFt: h, vsFpm: vs, iasKt: 130, gearPos: 1, flapPos: 1, rollDeg: 0, time });
          t.free();
          h += (vs / 60) / fps;
          time += 1 / fps;
        }
        const said = t.texts();
        const label = fps + " fps, " + vs + " fpm, athr " + athr;
        assert.deepEqual(said.filter((s) => s !== "retard, retard"), ["forty", "thirty", "twenty", "ten"], label);
        const retard = said.indexOf("retard, retard");
        assert.ok(retard >= 0, label);
        assert.equal(said[retard - 1], athr ? "ten" : "twenty", label);
      }
    }
  }
});

test("no altitude calls in level flight, a climb, a descent slower than 80 fpm, or without gear or glide slope", () => {
  const cases = [
    ["level", -0, 1],
    ["slow descent", -60, 1],
    ["gear up", -500, 0],
  ];
  for (const [name, vs, gear] of cases) {
    const t = gpwsRig("airbus");
    for (let h = 1100, time = 0; h > 900; h -= 2, time += 0.1) {
      t.frame({ raFt: vs ? h : 1000, vsFpm: vs, gearPos: gear, time });
      t.free();
    }
    assert.deepEqual(t.texts().filter((s) => s === "one thousand"), [], name);
  }
  const boeing = gpwsRig("boeing", { ap: { athr: false } });
  for (let h = 25, time = 0; h > 5; h -= 0.5, time += 0.1) boeing.frame({ raFt: h, vsFpm: -300, time });
  assert.ok(!boeing.texts().includes("retard, retard"), "no retard on a Boeing-style deck");
  const rollout = gpwsRig("airbus", { landMode: "ROLLOUT", ap: { athr: true } });
  for (let h = 25, time = 0; h > 5; h -= 0.5, time += 0.1) {
    rollout.frame({ raFt: h, vsFpm: -300, time });
    rollout.free();
  }
  assert.ok(!rollout.texts().includes("retard, retard"));
});

test("cleared callout times let every callout sound again on the next flight", () => {
  const t = gpwsRig("airbus");
  t.frame({ raFt: 400, vsFpm: -1200, time: 5 });
  assert.equal(t.sim.gpws.calloutTimes.sink, 5);
  t.FS.GPWS.clearCallouts(t.sim.gpws);
  t.free();
  t.frame({ raFt: 400, vsFpm: -1200, time: 0.5 });
  assert.deepEqual(t.texts(), ["sink rate", "sink rate"]);
});
