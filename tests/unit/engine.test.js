"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadFS } = require("./helpers/load-fs");

const FS = loadFS();
const TYPES = Object.keys(FS.AIRCRAFT_DB);
const DT = 1 / 120;

// Runs an engine for `seconds` at fixed conditions.
function run(eng, seconds, lever, cond) {
  const c = Object.assign({ ambientT: 15, mach: 0, sigma: 1, tas: 0, fuel: true }, cond);
  const n = Math.round(seconds / DT);
  for (let i = 0; i < n; i++) eng.update(DT, lever, c.ambientT, c.mach, c.sigma, c.tas, c.fuel);
}

function running(key, n1) {
  const e = new FS.Engine(FS.AIRCRAFT_DB[key].engines, 1);
  e.setRunning(n1 != null ? n1 : FS.AIRCRAFT_DB[key].engines.n1Idle);
  return e;
}

test("engine record at construction and its sides", () => {
  const cfg = FS.AIRCRAFT_DB["A320neo"].engines;
  const left = new FS.Engine(cfg, 0);
  const right = new FS.Engine(cfg, 1);
  assert.equal(left.side, -1);
  assert.equal(right.side, 1);
  for (const e of [left, right]) {
    assert.equal(e.state, "off");
    assert.equal(e.egt, 15);
    assert.equal(e.oilTemp, 15);
    assert.equal(e.oilPressure, 0);
    assert.equal(e.n1, 0);
    assert.equal(e.reverserPos, 0);
    assert.equal(e.fuelOn, false);
  }
});

test("lever 1 at sea level and Mach 0 gives maxThrust for every type; Mach 0.25 gives 0.8 of it", () => {
  for (const key of TYPES) {
    const max = FS.AIRCRAFT_DB[key].engines.maxThrust;
    const e = running(key, 100);
    run(e, 5, 1);
    assert.ok(Math.abs(e.thrust - max) / max < 1e-6, `${key}: ${e.thrust} vs ${max}`);
    run(e, 1, 1, { mach: 0.25 });
    assert.ok(Math.abs(e.thrust / max - 0.8) < 1e-3, `${key} at M0.25: ${e.thrust / max}`);
  }
});

test("thrust lapse and idle: sigma^0.8 at a given N1 and Mach; idle thrust 3 % static, fading to nil by Mach 0.45", () => {
  const cfg = FS.AIRCRAFT_DB["A320neo"].engines;
  const E = FS.Engine;
  const max = cfg.maxThrust;
  const full = (sigma, mach) => E.thrustAt(cfg, cfg.n1Max, sigma, mach) / max;
  const idle = (mach) => E.thrustAt(cfg, cfg.n1Idle, 1, mach) / max;
  const near = (a, b, what) => assert.ok(Math.abs(a - b) < 1e-9, `${what}: ${a} vs ${b}`);
  near(full(1, 0), 1, "full thrust static, sea level");
  near(full(0.336, 0), 0.417899087, "FL330 density lapse: 0.336^0.8");
  near(full(1, 0.64), 0.68, "Mach lapse: 1 - 0.4 sqrt(M)");
  // idle floor 3 % static, half of it at M0.225 (times the Mach lapse), nil from M0.45
  const idleCases = [[0, 0.03], [0.225, 0.012153950], [0.45, 0], [0.8, 0]];
  for (const [mach, frac] of idleCases) near(idle(mach), frac, `idle at M${mach}`);
  // a running engine at idle in cruise gives no net thrust
  const e = running("A320neo");
  run(e, 3, 0, { mach: 0.78, sigma: 0.31 });
  assert.equal(e.thrust, 0);
});

test("lever, N1 and thrust schedules invert each other", () => {
  const E = FS.Engine;
  for (const key of ["A320neo", "B777-300ER", "E190"]) {
    const cfg = FS.AIRCRAFT_DB[key].engines;
    for (const sigma of [1, 0.6, 0.31]) {
      for (const lever of [0, 0.3, 0.75, 1]) {
        const n1 = E.n1ForLever(lever, cfg, sigma);
        assert.ok(Math.abs(E.leverForN1(n1, cfg, sigma) - lever) < 1e-9, `${key} lever ${lever} at sigma ${sigma}`);
        for (const mach of [0, 0.3, 0.8]) {
          const t = E.thrustAt(cfg, n1, sigma, mach);
          // the thrust law is flat below idle N1 (thin air lowers the idle lever's N1): idle comes back
          const want = Math.max(n1, cfg.n1Idle);
          assert.ok(Math.abs(E.n1ForThrust(cfg, t, sigma, mach) - want) < 1e-6, `${key} N1 ${n1} at M${mach}`);
        }
      }
    }
    // the running engine settles on the schedule's N1
    const e = running(key, 50);
    run(e, 60, 0.6, { sigma: 0.5 });
    assert.ok(Math.abs(e.n1 - E.n1ForLever(0.6, cfg, 0.5)) < 0.01, `${key}: ${e.n1}`);
  }
});

test("thrust law cases: density, reverser, states", () => {
  const key = "A320neo";
  const cfg = FS.AIRCRAFT_DB[key].engines;
  const cases = [
    {
      name: "FL350 running target N1 reduced by about 4 %",
      make: () => running(key, 50),
      lever: 1, cond: { sigma: 0.31 }, secs: 0.01,
      check: (e) => assert.ok(Math.abs(e.n1Command - 100 * (1 - 0.06 * 0.69)) < 1e-9, String(e.n1Command)),
    },
    {
      name: "reverser deployed, lever just below the stow limit: maximum reverse, net -0.45 of the gross thrust",
      make: () => {
        const e = running(key, 100);
        e.reverserPos = 1;
        return e;
      },
      lever: FS.Engine.REV_LEVER_STOW - 1e-9, secs: 3,
      check: (e) => {
        // maximum reverse N1 is the forward N1 of lever 0.75
        assert.ok(Math.abs(e.n1Command - (cfg.n1Idle + 0.75 * (cfg.n1Max - cfg.n1Idle))) < 1e-6, String(e.n1Command));
        assert.ok(Math.abs(e.thrust / e.grossThrust + 0.45) < 1e-9, String(e.thrust / e.grossThrust));
      },
    },
    {
      name: "reverser deployed, lever at idle: reverse idle",
      make: () => {
        const e = running(key, 60);
        e.reverserPos = 1;
        return e;
      },
      lever: 0, secs: 0.01,
      check: (e) => assert.equal(e.n1Command, cfg.n1Idle),
    },
    {
      name: "a reversing engine still burns fuel for its gross thrust",
      make: () => {
        const e = running(key, 100);
        e.reverserPos = 1;
        return e;
      },
      lever: 0.3, secs: 3,
      check: (e) => {
        assert.ok(e.thrust < 0);
        assert.ok(Math.abs(e.fuelFlow - e.grossThrust * cfg.tsfcSL) < 1e-6, String(e.fuelFlow));
      },
    },
    {
      name: "an engine spooling down with its reverser deployed still gives reverse thrust",
      make: () => {
        const e = running(key, 100);
        e.reverserPos = 1;
        e.commandShutdown();
        return e;
      },
      lever: 0, secs: 0.5,
      check: (e) => {
        assert.equal(e.state, "shutting");
        assert.ok(e.thrust < -0.1 * cfg.maxThrust, String(e.thrust));
      },
    },
    {
      name: "a starting engine with its reverser deployed gives no reverse thrust",
      make: () => {
        const e = new FS.Engine(cfg, 0);
        e.reverserPos = 1;
        e.commandStart(false);
        return e;
      },
      lever: 0, secs: 0.95 * cfg.startTime,
      check: (e) => {
        assert.equal(e.state, "starting");
        assert.equal(e.thrust, 0);
      },
    },
    {
      name: "an engine that is off gives no thrust and burns nothing",
      make: () => new FS.Engine(cfg, 0),
      lever: 1, secs: 2,
      check: (e) => {
        assert.equal(e.thrust, 0);
        assert.equal(e.fuelFlow, 0);
        assert.equal(e.n1, 0);
      },
    },
    {
      name: "a running engine at idle keeps the 3 % floor",
      make: () => running(key),
      lever: 0, secs: 3,
      check: (e) => assert.ok(Math.abs(e.thrust / cfg.maxThrust - 0.03) < 1e-6, String(e.thrust)),
    },
    {
      name: "fuel flow is thrust times the Mach-interpolated TSFC",
      make: () => running(key, 80),
      lever: 0.6, cond: { mach: 0.425 }, secs: 2,
      check: (e) => {
        const tsfc = (cfg.tsfcSL + cfg.tsfcCruise) / 2;
        assert.ok(Math.abs(e.fuelFlow - e.thrust * tsfc) < 1e-6);
      },
    },
  ];
  for (const c of cases) {
    const e = c.make();
    run(e, c.secs, c.lever, c.cond);
    c.check(e);
  }
});

test("start sequence: fuel at 16 %, light-off EGT peak near 52 %, running at startTime, for every type", () => {
  for (const key of TYPES) {
    const cfg = FS.AIRCRAFT_DB[key].engines;
    const e = new FS.Engine(cfg, 0);
    assert.equal(e.commandStart(false), true);
    assert.equal(e.commandStart(false), false, "only from off");
    assert.equal(e.state, "starting");
    assert.equal(e.starterOn, true);
    let t = 0;
    let fuelAt = null;
    let peakT = 0;
    let peakEgt = -Infinity;
    let runningAt = null;
    let maxThrust = 0;
    while (t < cfg.startTime + 2) {
      e.update(DT, 0, 15, 0, 1, 0, true);
      t += DT;
      if (fuelAt == null && e.fuelOn) fuelAt = t;
      if (e.egt > peakEgt) {
        peakEgt = e.egt;
        peakT = t;
      }
      if (e.state === "starting") maxThrust = Math.max(maxThrust, e.thrust);
      if (runningAt == null && e.state === "running") runningAt = t;
    }
    assert.ok(Math.abs(fuelAt - 0.16 * cfg.startTime) <= DT * 1.01, `${key}: fuel at ${fuelAt}`);
    assert.ok(Math.abs(runningAt - cfg.startTime) <= DT * 1.01, `${key}: running at ${runningAt} vs ${cfg.startTime}`);
    assert.ok(peakT > 0.45 * cfg.startTime && peakT < 0.65 * cfg.startTime, `${key}: EGT peak at ${peakT / cfg.startTime}`);
    assert.ok(peakEgt > cfg.egtIdle, `${key}: peak ${peakEgt}`);
    assert.ok(maxThrust <= 0.03 * cfg.maxThrust + 1e-6, `${key}: a starting engine stays below idle thrust`);
    assert.equal(e.starterOn, false);
    assert.ok(e.n2 > 55, `${key}: N2 ${e.n2}`);
  }
});

test("fuel starvation: a start without fuel fails, a running engine without fuel shuts down", () => {
  const cfg = FS.AIRCRAFT_DB["B737-800"].engines;
  const e = new FS.Engine(cfg, 0);
  e.commandStart(true);
  run(e, cfg.startTime + 40, 0, { fuel: false });
  assert.equal(e.state, "off");
  assert.equal(e.starved, true);
  assert.equal(e.thrust, 0);

  // fuel lost after light-off: the start is cut at once and never reaches "running"
  const lit = new FS.Engine(cfg, 0);
  lit.commandStart(false);
  run(lit, 0.3 * cfg.startTime, 0);
  assert.equal(lit.fuelOn, true);
  const seen = new Set();
  for (let i = 0; i < Math.round((cfg.startTime + 40) / DT); i++) {
    lit.update(DT, 0, 15, 0, 1, 0, false);
    seen.add(lit.state);
  }
  assert.equal(seen.has("running"), false, [...seen].join());
  assert.equal(lit.state, "off");
  assert.equal(lit.starved, true);

  const r = running("B737-800", 60);
  run(r, 0.1, 0.5, { fuel: false });
  assert.equal(r.state, "shutting");
  run(r, 60, 0.5, { fuel: false });
  assert.equal(r.state, "off");
  assert.equal(r.n1, 0);
  assert.equal(r.fuelFlow, 0);
});

test("shutdown spools down to off; commandShutdown only from running", () => {
  const e = running("E190", 80);
  const off = new FS.Engine(FS.AIRCRAFT_DB["E190"].engines, 0);
  assert.equal(off.commandShutdown(), false);
  assert.equal(e.commandShutdown(), true);
  assert.equal(e.fuelOn, false);
  run(e, 1, 1);
  assert.equal(e.state, "shutting");
  assert.ok(e.n1 < 80);
  run(e, 60, 1);
  assert.equal(e.state, "off");
  assert.equal(e.oilPressure, 0);
  assert.equal(e.vibration, 0);
});

test("spool-up is slower at altitude and EGT, oil and vibration follow N1", () => {
  const key = "A350-900";
  const sl = running(key);
  const hi = running(key);
  run(sl, 2, 1);
  run(hi, 2, 1, { sigma: 0.31 });
  assert.ok(sl.n1 > hi.n1, `${sl.n1} vs ${hi.n1}`);
  run(sl, 30, 1);
  const cfg = FS.AIRCRAFT_DB[key].engines;
  assert.ok(sl.egt > cfg.egtIdle && sl.egt < cfg.egtTakeoffLimit, `take-off EGT ${sl.egt}`);
  const idle = running(key);
  run(idle, 30, 0);
  assert.ok(Math.abs(idle.egt - cfg.egtIdle) < 1, `idle EGT ${idle.egt}`);
  assert.ok(sl.vibration > 0.1);
  assert.ok(sl.oilPressure > 80);
});
