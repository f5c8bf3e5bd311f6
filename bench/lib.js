"use strict";
// Timing helpers for the benchmarks: warm up, then take the median of several runs.
function timeIt(fn, { runs = 7, warmup = 2 } = {}) {
  for (let k = 0; k < warmup; k++) fn();
  const samples = [];
  for (let k = 0; k < runs; k++) {
    const t0 = process.hrtime.bigint();
    fn();
    samples.push(Number(process.hrtime.bigint() - t0) / 1e6);
  }
  samples.sort((a, b) => a - b);
  return samples[Math.floor(samples.length / 2)]; // ms
}

/**
 * Median time (ms) of `frames` frames of the flight model alone, two physics steps of `dt` each:
 * the baseline the per-frame benchmarks compare against. Returns { ms, check } (a value to keep
 * so the work cannot be optimised away).
 */
function physicsFrameMs(fm, frames, dt) {
  let check = 0;
  const ms = timeIt(() => {
    for (let i = 0; i < frames; i++) {
      fm.update(dt);
      fm.update(dt);
    }
    check += fm.pos.y;
  }, { runs: 5, warmup: 1 });
  return { ms, check };
}

function row(name, value, unit, note) {
  console.log(`${name.padEnd(44)} ${String(value).padStart(12)} ${unit.padEnd(8)} ${note || ""}`);
}

module.exports = { timeIt, physicsFrameMs, row };
