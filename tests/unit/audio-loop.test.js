"use strict";
// The sound engine inside the simulator: the frame loop's feed, the touchdown cue, the silence
// after returning to the menu, and a page without audio.js.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadPage } = require("./helpers/load-fs");
const { attachFakes, fakeObject } = require("./helpers/fakes");
const { flightSim } = require("./helpers/flight-start-fakes");
const { FakeAudioContext } = require("./helpers/audio-fake");

function loopSim(options) {
  const page = loadPage(Object.assign({ until: "js/main.js" }, options));
  const sim = attachFakes(new page.FS.Sim());
  page.FS.Alerts = fakeObject(["update"]);
  return { page, FS: page.FS, sim };
}

test("frame loop feed: the snapshot's ground speed and the engine states the engine model reports", () => {
  const cases = [
    // [engine states, heard]
    [["off", "off"], false],
    [["starting", "off"], true],
    [["running", "running"], true],
    [["off", "shutting"], true],
    [["idle", "idle"], false], // not a state of the engine model
  ];
  for (const [states, heard] of cases) {
    const { sim } = loopSim();
    const fed = [];
    sim.audio = { available: true, update: (dt, rec) => fed.push(rec), setListener() {}, setEnvironment() {}, suspend() {}, resume() {} };
    sim.fm.engines.forEach((e, k) => (e.state = states[k]));
    const snapshot = sim.fm.getState.bind(sim.fm);
    sim.fm.getState = () => Object.assign(snapshot(), { gsKt: 137, onGround: true, mach: 0.2 });
    sim.tick(0);
    sim.tick(16);
    assert.ok(fed.length >= 1, "fed once per frame");
    const rec = fed[fed.length - 1];
    assert.equal(rec.gsKt, 137, states + ": ground speed from the snapshot");
    assert.equal(rec.engineRunning, heard, states.join("/"));
    assert.deepEqual([rec.n1L, rec.n1R, rec.egtL, rec.egtR], [20, 21, 400, 410]);
    assert.equal(rec.onGround, true);
  }
});

test("through the real frame loop the ground roll follows ground speed and the engines sound when running", () => {
  const { page, sim, FS } = loopSim();
  page.window.AudioContext = FakeAudioContext;
  assert.equal(FS.Audio.init(), true);
  sim.audio = FS.Audio;
  const E = FS.Audio._engine;
  let gs = 0;
  const snapshot = sim.fm.getState.bind(sim.fm);
  sim.fm.getState = () => Object.assign(snapshot(), { gsKt: gs, onGround: true });
  for (let k = 0; k < 120; k++) {
    gs = 120;
    sim.tick(k * 16);
  }
  const roll = E.ground.gain.gain.target;
  assert.ok(roll > 0.15, "ground roll at 120 kt: " + roll);
  assert.ok(E.voices[0].fanGain.gain.target > 0, "running engines heard");
  for (const e of sim.fm.engines) e.state = "off";
  sim.tick(121 * 16);
  assert.equal(E.voices[0].fanGain.gain.target, 0, "engines off: silent");
});

test("touchdown cue: once per landing, from the flight model's event", () => {
  const { page, sim, FS } = loopSim();
  page.window.AudioContext = FakeAudioContext;
  FS.Audio.init();
  sim.audio = FS.Audio;
  sim._bindBusEvents();
  const E = FS.Audio._engine;
  const played = [];
  const orig = E.playCue.bind(E);
  E.playCue = (name, opt) => {
    played.push(name);
    orig(name, opt);
  };
  let onGround = false;
  const snapshot = sim.fm.getState.bind(sim.fm);
  sim.fm.getState = () => Object.assign(snapshot(), { gsKt: 130, onGround });
  let t = 0;
  for (let landing = 0; landing < 2; landing++) {
    for (let k = 0; k < 30; k++) sim.tick((t += 16));
    onGround = true;
    FS.Bus.emit("fm:touchdown", { vsFpm: -180 });
    for (let k = 0; k < 30; k++) sim.tick((t += 16));
    onGround = false;
  }
  assert.equal(played.filter((n) => n === "touchdown").length, 2, "two landings, two touchdown cues");
});

test("returning to the menu silences the flight; the next flight's aircraft brings the sound back", async () => {
  const { page, sim, FS, start } = flightSim();
  page.window.AudioContext = FakeAudioContext;
  sim.audio = FS.Audio;
  assert.equal(FS.Audio.init(), true);
  const E = FS.Audio._engine;
  assert.equal(await start({ aircraft: "A320neo" }), true);
  for (const cue of ["master_warning_start", "stall_start", "fire_loop", "ap_disconnect_loop", "flap_motor", "gear_motor"]) FS.Audio.playCue(cue);
  for (let k = 0; k < 10; k++) sim.tick(k * 16);
  assert.ok(Object.values(E.loops).every((l) => l.gain.gain.target > 0), "alarms sounding in flight");
  sim.returnToMenu();
  assert.equal(FS.Audio.master.gain.target, 0, "master gain 0 in the menu");
  assert.equal(E.kill.gain.target, 0, "kill gain 0");
  for (const [name, l] of Object.entries(E.loops)) assert.equal(l.gain.gain.target, 0, name + " loop off");
  for (const [name, a] of Object.entries(E.actuators)) assert.deepEqual([a.gain.gain.target, a.noiseGain.gain.target], [0, 0], name + " actuator off");
  for (let k = 0; k < 10; k++) sim.tick(1000 + k * 16);
  assert.equal(FS.Audio.master.gain.target, 0, "still silent after menu frames");
  assert.equal(await start({ aircraft: "A350-900" }), true);
  assert.equal(E.kill.gain.target, 1);
  assert.ok(Math.abs(FS.Audio.master.gain.target - Math.pow(0.8, 1.5)) < 1e-12, "master back at the stored volume");
});

test("without audio.js the page runs: no FS.Audio, frames, flight cues and preferences skip the sound", () => {
  const { FS, sim } = loopSim({ exclude: ["js/audio.js"] });
  assert.equal(FS.Audio, undefined);
  sim.audio = FS.Audio;
  for (let k = 0; k < 5; k++) sim.tick(k * 16);
  assert.equal(sim.frame, 5);
  assert.doesNotThrow(() => sim._cue("chime"));
  assert.doesNotThrow(() => sim.setPaused(true));
  assert.doesNotThrow(() => FS.setAudioPrefs(0.4, true));
  assert.doesNotThrow(() => FS.initAudioOnce());
});
