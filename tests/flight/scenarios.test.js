"use strict";
// Each scenario flown to completion by a scripted pilot through the simulator's frame loop; free
// flight never completes.
const test = require("node:test");
const assert = require("node:assert/strict");
const { FS, startScenario, levers, autopilotToStop } = require("./scenario-pilot");
const { takeoffScript } = require("../harness/flight-harness");

function report(h) {
  const open = h.mgr.objectives.filter((o) => !o.done).map((o) => o.text + " (" + o.progress.toFixed(1) + " s)");
  return "open objectives: " + open.join(", ") + "\n" + h.summary(20);
}

function completes(h, maxS) {
  const ok = h.runUntil(() => h.completed(), maxS);
  assert.ok(ok, report(h));
  const ev = h.eventsNamed("scenario:completed");
  assert.equal(ev.length, 1);
  assert.equal(ev[0].payload.id, h.mgr.current.id);
  return ev[0].payload;
}

// Switch actions for the next-step guide's lines.
function actOnGuide(h, step) {
  const sys = h.fm.sys;
  const fm = h.fm;
  if (step === "BAT 1 + BAT 2 ON" || step === "BATTERY + STBY PWR ON") {
    sys.set("bat1", true);
    sys.set("bat2", true);
  } else if (step === "EXT PWR ON (OR APU START)") sys.set("extPwr", true);
  else if (step === "IR 1/2/3 SEL NAV" || step === "IRS SEL NAV") {
    for (let i = 0; i < sys.nIr; i++) sys.setIr(i, "NAV");
  } else if (step === "FUEL PUMPS ON") sys.set("pumps", [true, true, true, true, true, true]);
  else if (step === "BEACON ON") h.sim.setLights({ beacon: true });
  else if (step === "APU MASTER SW ON") sys.set("apuMaster", true);
  else if (step === "APU START") sys.pressApuStart();
  else if (step === "APU BLEED ON") sys.set("apuBleed", true);
  else if (step === "APU BLEED OFF") sys.set("apuBleed", false);
  else if (step === "ENG MODE IGN/START") sys.set("engMode", "IGN");
  else if (step === "ENG MODE NORM") sys.set("engMode", "NORM");
  else if (/^ENG MASTER \d ON$/.test(step)) sys.setEngMaster(Number(step.split(" ")[2]) - 1, true);
  else if (/^ENG \d START SW GRD$/.test(step)) sys.setArr("engStart", Number(step.split(" ")[1]) - 1, "GRD");
  else if (/^FUEL CONTROL \d RUN$/.test(step)) sys.setEngMaster(Number(step.split(" ")[2]) - 1, true);
  else if (step === "PARK BRK OFF — TAXI") fm.setParkingBrake(false);
  else if (!/^WAIT /.test(step)) throw new Error("no action for the guide's line " + step);
}

test("cold and dark: brought to life through its switches, pushed back and taxied", () => {
  const h = startScenario("cold-dark");
  assert.ok(h.started, h.mgr.error);
  const fm = h.fm;
  const sys = fm.sys;
  assert.equal(sys.coldDark, true);
  assert.equal(sys.out.dc, false);
  const guide = [];
  let lifeAt = null;
  h.each(() => {
    const step = sys.nextStep();
    if (step && guide[guide.length - 1] !== step) guide.push(step);
    if (step) actOnGuide(h, step);
    else if (lifeAt == null) lifeAt = fm.time;
    return step !== "";
  });
  assert.ok(h.runUntil(() => lifeAt != null, 360), "guide at " + sys.nextStep() + " after 6 minutes");
  assert.ok(lifeAt <= 360);
  assert.ok(fm.engines.every((e) => e.state === "running"));
  assert.equal(sys.nextStep(), "");
  assert.equal(sys.snapshot().memo.filter((m) => m.level === 0).length, 0);
  assert.deepEqual(guide.slice(0, 4), ["BAT 1 + BAT 2 ON", "EXT PWR ON (OR APU START)", "IR 1/2/3 SEL NAV", "FUEL PUMPS ON"]);
  assert.ok(guide.includes("WAIT APU AVAIL") && guide.includes("ENG MODE NORM") && guide.includes("APU BLEED OFF"), guide.join(" / "));
  assert.equal(guide[guide.length - 1], "PARK BRK OFF — TAXI");
  // push back, then taxi forwards at walking pace
  fm.startPushback();
  assert.ok(h.runUntil(() => fm.pushbackDone, 120), "pushback");
  h.each(() => {
    const gs = fm.gs;
    levers(h, gs < 10 ? 0.3 : 0.05);
    h.setBrakes(gs > 18 ? 0.5 : 0);
    return true;
  });
  completes(h, 120);
  assert.ok(fm.gs <= 25);
});

test("take-off: thrust, rotation, flaps and gear up, climb to 5000 ft", () => {
  const h = startScenario("takeoff");
  const fm = h.fm;
  takeoffScript(h, { rotateDeg: 8, climbDeg: 12 });
  h.each(() => {
    if (!fm.onGround && fm.raFt > 450) fm.setFlapDetent(0);
    return true;
  });
  completes(h, 400);
  assert.ok(fm.altFt > 5000);
});

test("cruise: altitude held for a minute, LNAV, V/S climb to FL370, engines watched", () => {
  const h = startScenario("cruise");
  const ap = h.ap;
  assert.equal(ap.ap.rollMode, "HDG");
  h.at(5, () => ap.setRollMode("NAV"));
  h.at(70, () => {
    ap.setTargetAlt(37000);
    ap.setTargetVs(1500);
    ap.setPitchMode("VS");
  });
  const done = completes(h, 400);
  assert.ok(done.elapsed >= 60);
  assert.ok(h.fm.altFt > 36500);
});

test("ILS approach flown by the autopilot to a stop on the runway", () => {
  const h = startScenario("ils-approach");
  const fm = h.fm;
  assert.equal(h.ap.ap.apprArmed, false);
  h.at(2, () => autopilotToStop(h));
  completes(h, 600);
  assert.ok(h.runUntil(() => fm.onGround && fm.gs < 1, 120), "stopped");
  const along = h.alongRunwayM();
  assert.ok(along > 0 && along < h.runway.lengthM, "stopped at " + along.toFixed(0) + " m");
  assert.ok(FS.ScenarioManager.onRunway(h.runway, fm.pos.x, fm.pos.z));
});

test("crosswind: localizer held, landed and kept on the runway", () => {
  const h = startScenario("crosswind");
  const fm = h.fm;
  assert.equal(h.ap.ap.engaged, false);
  h.at(1, () => autopilotToStop(h));
  completes(h, 600);
  assert.ok(fm.onGround && fm.gs < 40);
});

test("pattern: take-off, climb to 1500 ft above the field, a turn, and a second touchdown", () => {
  const h = startScenario("pattern");
  const fm = h.fm;
  const ap = h.ap;
  const rec = takeoffScript(h, { rotateDeg: 8, climbDeg: 10 });
  let phase = "climb";
  h.each(() => {
    if (phase === "climb" && !fm.onGround && fm.raFt > 400) {
      fm.setFlapDetent(0);
      if (fm.aglFt > 1450 && fm.flapPos < 0.05 && fm.gearPos < 0.02) {
        phase = "turn";
        ap.setTargetAlt(Math.round(fm.altFt / 100) * 100);
        ap.setPitchMode("ALT");
        ap.setTargetHdg(fm.heading + 180);
        ap.setRollMode("HDG");
        ap.setThrustMode("SPEED");
        ap.setTargetSpeed(200);
        ap.engage(1);
      }
    }
    if (phase === "turn" && Math.abs(FS.Utils.wrap180(fm.heading - ap.ap.targetHdg)) < 5) {
      phase = "descend";
      fm.setGear(true);
      fm.setFlapDetent(fm.ac.flaps.length - 1);
      ap.setTargetSpeed(fm.getVSpeeds({ flapPos: 1 }).Vapp);
      ap.setTargetAlt(-1000);
      ap.setTargetVs(-400);
      ap.setPitchMode("VS");
    }
    return rec.liftoffAt == null || phase !== "descend";
  });
  completes(h, 900);
  assert.ok(Math.abs(fm.touchdownVS) < 600);
});

test("engine failure: failed engine identified, yaw held with rudder, descent at 220 kt to 10000 ft", () => {
  const h = startScenario("engine-failure");
  const fm = h.fm;
  const ap = h.ap;
  assert.equal(fm.engines[0].state, "off");
  levers(h, 0.78, 0.78);
  h.run(1);
  assert.equal(h.mgr.objectives[0].done, false, "the failure alone identifies nothing");
  levers(h, 0, 1);
  h.stick(0, 0, 0.4);
  h.at(fm.time + 6, () => {
    h.stick(0, 0, 0);
    ap.setTargetHdg(fm.heading);
    ap.setRollMode("HDG");
    ap.setTargetAlt(10000);
    ap.setTargetVs(-2500);
    ap.setPitchMode("VS");
    ap.setThrustMode("SPEED");
    ap.setTargetSpeed(220);
    ap.engage(1);
  });
  completes(h, 900);
  assert.ok(fm.altFt < 11000);
});

test("night: lights on, glide slope captured, attitude steady, safe landing", () => {
  const h = startScenario("night");
  assert.equal(h.sim.lights.landing, false);
  assert.equal(h.sim.lights.strobe, false);
  assert.equal(h.ap.ap.apprArmed, false);
  h.at(2, () => h.sim.setLights({ landing: true, strobe: true }));
  h.at(3, () => autopilotToStop(h));
  completes(h, 600);
});

test("storm take-off: rotation on a wet runway, gear up, climb through 10000 ft", () => {
  const h = startScenario("storm-takeoff", { weather: "storm" });
  const fm = h.fm;
  const ap = h.ap;
  assert.equal(fm.runwayWet, true);
  const rec = takeoffScript(h, { rotateDeg: 8, climbDeg: 10 });
  let apOn = false;
  h.each(() => {
    if (!apOn && rec.liftoffAt != null && fm.raFt > 1000) {
      apOn = true;
      fm.setFlapDetent(0);
      ap.setTargetHdg(fm.heading);
      ap.setRollMode("HDG");
      ap.setTargetAlt(12000);
      ap.setTargetVs(2500);
      ap.setPitchMode("VS");
      ap.setThrustMode("SPEED");
      ap.setTargetSpeed(250);
      ap.engage(1);
      return false;
    }
    return true;
  });
  completes(h, 900);
});

test("free flight has no objectives and never completes", () => {
  const h = startScenario("free-flight");
  assert.equal(h.mgr.objectives.length, 0);
  takeoffScript(h, { rotateDeg: 8, climbDeg: 10 });
  h.run(120);
  assert.ok(!h.fm.onGround && h.fm.altFt > 1000);
  assert.equal(h.eventsNamed("scenario:completed").length, 0);
  assert.deepEqual({ ...h.mgr.getProgress() }, { done: 0, total: 0, pct: 0 });
});
