"use strict";
// Scripted pilots for the scenarios: each flight starts a scenario through FS.ScenarioManager on a
// harness aircraft (as the flight start does: set-up, then the running configuration of the systems
// unless cold and dark) and flies it with the frame loop of FS.Sim, scenario manager included.
const { FlightHarness, getFS, pitchHold } = require("../harness/flight-harness");

const FS = getFS();
const AIRPORT = "ZSPD";
const RUNWAY = "16L";

// One stand a little off the runway, for the cold-and-dark start (the airport scenes are not part of
// the headless page).
function installStand() {
  const saved = FS.Airport3D;
  FS.Airport3D = Object.assign({}, saved || {}, {
    parkingStands: () => [{ x: 900, z: -400, hdg: 70, name: "207" }],
  });
  return () => {
    FS.Airport3D = saved;
  };
}

function weatherOf(name) {
  const E = FS.Environment;
  if (!name || !E || typeof E.presetWeather !== "function") return undefined;
  const w = E.presetWeather(name);
  return { windDirDeg: w.windDirDeg || 0, windSpeedKt: w.windSpeedKt || 0, gustKt: w.gustKt || 0, turbulence: w.turbulence || 0 };
}

// Starts scenario `id`; options: aircraft, frameHz, weather (preset for the harness wind), fuelPct, payloadPct.
function startScenario(id, options) {
  const o = options || {};
  const restore = installStand();
  const h = new FlightHarness({ aircraft: o.aircraft || "A320neo", autopilot: true, frameHz: o.frameHz || 30, weather: weatherOf(o.weather), logEvery: 1 });
  h.useAirport(AIRPORT, RUNWAY);
  const fms = typeof FS.FMS === "function" ? new FS.FMS(h.fm) : null;
  if (h.ap) h.ap.fms = fms;
  const mgr = new FS.ScenarioManager(h.sim);
  const checklists = new FS.ChecklistManager(h.sim);
  h.sim.scenarioMgr = mgr;
  h.sim.checklistMgr = checklists;
  h.sim.fms = fms;
  const ctx = {
    fm: h.fm, env: h.env, ap: h.ap, fms, airportIcao: AIRPORT, runwayIdent: RUNWAY,
    setLights: (rec) => h.sim.setLights(rec),
    fuelPct: o.fuelPct, payloadPct: o.payloadPct,
  };
  const ok = mgr.start(id, ctx);
  restore();
  const sys = h.fm.sys;
  if (sys) {
    sys.lights = h.sim.lights;
    if (!sys.coldDark) sys.setRunning();
  }
  if (FS.GPWS) FS.GPWS.clearCallouts(h.sim.gpws);
  h.runway = FS.Airports.runwayWorldGeometry(AIRPORT, RUNWAY, true);
  h._start = { x: h.fm.pos.x, z: h.fm.pos.z, t: h.fm.time };
  h.sim._toElev = h.fm.altFt;
  h.input.axes.throttle = h.input.axes.throttleL = h.input.axes.throttleR = h.fm.throttle[0];
  h.mgr = mgr;
  h.checklists = checklists;
  h.started = ok;
  h.completed = () => h.eventsNamed("scenario:completed").length > 0;
  h.doneTexts = () => [...mgr.objectives.filter((x) => x.done).map((x) => x.text)];
  h.fms = fms;
  return h;
}

// Levers through the pilot's axes (the frame loop copies them to the engines without autothrust).
function levers(h, left, right) {
  const a = h.input.axes;
  a.throttleL = left;
  a.throttleR = right === undefined ? left : right;
  a.throttle = a.throttleL;
  h.fm.setThrottle(0, a.throttleL);
  h.fm.setThrottle(1, a.throttleR);
}

// Flies the rest of an approach by the autopilot: approach armed and engaged, gear and landing flaps
// once the glide slope is captured, autothrust speed, brakes after the roll-out.
function autopilotToStop(h, options) {
  const o = options || {};
  const fm = h.fm;
  const ap = h.ap;
  if (!ap.ap.apprArmed) ap.armAppr(true);
  if (!ap.ap.engaged) ap.engage(1);
  if (!ap.ap.athr) ap.setThrustMode("SPEED");
  if (ap.ap.targetIas == null) ap.setTargetSpeed(fm.getVSpeeds().Vapp + 10);
  const flaps = fm.ac.flaps;
  h.each(() => {
    if (ap.gsCaptured) {
      fm.setGear(true);
      if (fm.flapDetentIndex !== flaps.length - 1) fm.setFlapDetent(flaps.length - 1);
      ap.setTargetSpeed(fm.getVSpeeds({ flapPos: 1 }).Vapp);
    }
    if (fm.onGround) {
      if (o.brakes !== false) h.setBrakes(fm.gs > 60 ? 0.4 : 0.8);
      for (const e of fm.engines) if (e.state === "running") ap.ap.athr = false;
      levers(h, 0);
    }
    return true;
  });
}

module.exports = { FS, AIRPORT, RUNWAY, startScenario, levers, autopilotToStop, pitchHold };
