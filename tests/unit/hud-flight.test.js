"use strict";
// The interface's controls through the simulator's own frame loop: the throttle presets and a
// lever drag survive the next frames with the autothrust off (the loop hands the input's throttle
// to the engines), and the altitude-hold buttons hold the altitude flown, not an old target.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadPage } = require("./helpers/load-fs");
const { fakeEnv } = require("./helpers/fakes");
const { FlightHarness } = require("../harness/flight-harness");

// Real flight model, autopilot, input and interface on the page, driven by FS.Sim.tick.
function flight() {
  const page = loadPage({ dom: true, until: "js/main.js" });
  const FS = page.FS;
  const apt = FS.Airports.byIcao("ZSPD");
  FS.Geo.setReference(apt.lat, apt.lon);
  const sim = new FS.Sim();
  sim.env = fakeEnv({ windSpeedKt: 0 });
  sim.env.getGroundHeight = () => 0;
  sim.fm = new FS.FlightModel("A320neo", { groundHeightFn: () => 0 });
  sim.fm.setupForCruise(apt.lat, apt.lon, 10000, 90, 0.5);
  sim.ap = new FS.Autopilot(sim.fm);
  sim.ap.ap.athr = false;
  sim.input = new FS.Input(page.window, {});
  sim.input.setThrottlePreset(0.5);
  sim.hud = new FS.HUD(sim).init();
  sim.hud.hideMenu();
  sim.hud.syncFromSim();
  sim.running = true;
  let now = 0;
  const frames = (n) => {
    for (let k = 0; k < n; k++) sim.tick((now += 1000 / 60));
  };
  frames(2);
  const fire = (el, type, init) => el.dispatchEvent(new page.window.MouseEvent(type, Object.assign({ bubbles: true, cancelable: true }, init)));
  return { page, FS, sim, frames, fire, $: (id) => page.document.getElementById(id) };
}

test("throttle presets still hold frames later with the autothrust off", () => {
  const t = flight();
  for (const [id, value] of [["thr-climb", 0.82], ["thr-idle", 0], ["thr-toga", 1], ["thr-flex", 0.92]]) {
    t.fire(t.$(id), "click");
    t.frames(3);
    assert.equal(t.sim.ap.ap.athr, false);
    assert.deepEqual(Array.from(t.sim.fm.throttle), [value, value], id + ": engines");
    assert.equal(t.sim.input.axes.throttle, value, id + ": input");
  }
});

test("a lever drag sets the throttle from the pointer height and it holds after release", () => {
  const t = flight();
  const levers = t.$("throttle-track").querySelectorAll(".throttle-lever");
  assert.equal(levers.length, 2, "one lever per engine");
  const lever = levers[1];
  lever.getBoundingClientRect = () => ({ top: 100, bottom: 300, height: 200, left: 0, right: 10, width: 10 });
  const knob = lever.querySelector(".throttle-knob");
  t.fire(knob, "pointerdown", { button: 0, clientY: 150 });
  t.frames(1);
  assert.ok(Math.abs(t.sim.fm.throttle[1] - 0.75) < 1e-9, "throttle " + t.sim.fm.throttle[1]);
  t.page.window.dispatchEvent(new t.page.window.MouseEvent("pointermove", { clientY: 340 }));
  assert.equal(t.sim.fm.throttle[1], 0, "below the track clamps to idle");
  t.page.window.dispatchEvent(new t.page.window.MouseEvent("pointermove", { clientY: 130 }));
  t.page.window.dispatchEvent(new t.page.window.MouseEvent("pointerup", {}));
  t.page.window.dispatchEvent(new t.page.window.MouseEvent("pointermove", { clientY: 300 }));
  t.frames(3);
  assert.ok(Math.abs(t.sim.fm.throttle[1] - 0.85) < 1e-9, "held at the release point: " + t.sim.fm.throttle[1]);
  t.sim.hud.update(0.016, t.sim._stateCache);
  assert.equal(parseFloat(knob.style.bottom), 85);
});

// Level near ZSPD at FL200, a far target left over from earlier, autopilot and autothrust on.
function cruiseWithOldTarget() {
  const h = new FlightHarness({ aircraft: "A320neo", autopilot: true, logEvery: 0 });
  const FS = h.FS;
  const apt = h.useAirport("ZSPD");
  h.fm.setupForCruise(apt.lat, apt.lon, 20000, 90, 0.6);
  h._afterPlacement(null);
  h.setThrottle(h.fm.throttle[0]);
  h.fm.setFuel(0.3 * h.fm.fuelCapacity);
  h.fm.setPayload(0.6 * h.fm.ac.mass.maxPayload);
  h.ap.setTargetSpeed(Math.round(h.fm.iasKt));
  h.ap.engage(1);
  h.ap.setThrustMode("SPEED");
  h.ap.setTargetAlt(41000);
  const hud = new FS.HUD(h.sim);
  h.sim.hud = hud;
  return { h, hud };
}

for (const [button, press] of [["fcu-vs-push", (hud) => hud._altHold()], ["fcu-level", (hud) => hud._levelButton()]]) {
  test(button + " at FL200 with a target of 41,000 ft holds FL200 within 100 ft for 30 s", () => {
    const { h, hud } = cruiseWithOldTarget();
    const start = h.fm.altFt;
    press(hud);
    assert.equal(h.fm.ap.pitchMode, "ALT");
    assert.equal(h.fm.ap.targetAltFt, Math.round(start / 100) * 100);
    let worst = 0;
    h.each(() => {
      worst = Math.max(worst, Math.abs(h.fm.altFt - 20000));
    });
    h.run(30);
    assert.ok(worst < 100, `strayed ${worst.toFixed(0)} ft from FL200`);
    if (button === "fcu-level") assert.equal(h.fm.ap.rollMode, "HDG");
    h.dispose();
  });
}
