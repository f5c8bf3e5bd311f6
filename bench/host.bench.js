"use strict";
// The native host: the asset table's size against the raw files of web/, decompressing it in
// process against the `brotli` command on the same streams, and the legacy storage dump's
// records per second on a generated 100,000-record database against a plain LevelDB walk.
// Runs alone (node bench/host.bench.js) or through bench/run.js; needs build/host (make host).
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { row } = require("./lib");

const ROOT = path.resolve(__dirname, "..");
const BUILD = path.join(ROOT, "build/host");
execFileSync("flock", [BUILD + ".lock", "cmake", "--build", BUILD, "--target", "volantis-bench"], {
  cwd: ROOT,
  stdio: ["ignore", "ignore", "inherit"],
});
const r = JSON.parse(execFileSync(path.join(BUILD, "volantis-bench"), { encoding: "utf8" }));

const mb = (bytes) => (bytes / 1e6).toFixed(2);
const perSec = (n, ms) => Math.round(n / (ms / 1000));
row("asset table entries", r.entries, "files");
row("asset table size / raw files", (r.brotli_bytes / r.raw_bytes).toFixed(3), "x",
  `${mb(r.brotli_bytes)} MB of ${mb(r.raw_bytes)} MB`);
row("decompress, in process", mb(r.raw_bytes / (r.decode_ms / 1000)), "MB/s", `${r.decode_ms.toFixed(2)} ms`);
row("decompress, brotli -t (one process)", mb(r.raw_bytes / (r.cli_ms / 1000)), "MB/s", `${r.cli_ms.toFixed(2)} ms`);
row("in process / brotli command throughput", (r.cli_ms / r.decode_ms).toFixed(2), "x");
row("dump: records per second", perSec(r.dump_records, r.dump_ms), "rec/s",
  `${r.dump_records} records, ${mb(r.dump_json_bytes)} MB JSON, ${r.dump_ms.toFixed(0)} ms`);
row("plain LevelDB walk: records per second", perSec(r.walk_records, r.walk_ms), "rec/s", `${r.walk_ms.toFixed(0)} ms`);
row("dump time / plain walk time", (r.dump_ms / r.walk_ms).toFixed(2), "x", "copy, decode and JSON included");
