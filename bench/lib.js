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

function row(name, value, unit, note) {
  console.log(`${name.padEnd(44)} ${String(value).padStart(12)} ${unit.padEnd(8)} ${note || ""}`);
}

module.exports = { timeIt, row };
