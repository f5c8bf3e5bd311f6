"use strict";
// The native host: the asset table's size against the raw files of web/, decompressing it in
// process against the `brotli` command on the same streams, and the legacy storage dump's
// records per second on a generated 100,000-record database against a plain LevelDB walk
// (goal: 500,000 records/s), and the loopback server's requests per second at 50 keep-alive
// clients against the development server tools/serve.js on the same page, side by side.
// Runs alone (node bench/host.bench.js) or through bench/run.js; needs build/host (make host).
const path = require("node:path");
const { execFileSync, spawn } = require("node:child_process");
const { row } = require("./lib");

const ROOT = path.resolve(__dirname, "..");
const BUILD = path.join(ROOT, "build/host");
execFileSync("flock", [BUILD + ".lock", "cmake", "--build", BUILD, "--target", "volantis-bench", "volantis-serve"], {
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

row("dump: records per CPU second", perSec(r.dump_records, r.dump_cpu_ms), "rec/s",
  `${r.dump_cpu_ms.toFixed(0)} ms of CPU (tool and reader process); wall time follows the machine's load`);
row("dump goal: 500,000 records per second (wall)", (perSec(r.dump_records, r.dump_ms) / 500000).toFixed(2), "x",
  perSec(r.dump_records, r.dump_ms) >= 500000 ? "met" : "NOT met");

// Both servers on the same files, one after the other, loaded by the same native client.
function startServer(cmd, args) {
  return new Promise((resolve, reject) => {
    const child = spawn(cmd, args, { cwd: ROOT, stdio: ["ignore", "pipe", "inherit"] });
    let out = "";
    child.stdout.on("data", (d) => {
      out += d;
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
      if (m) resolve({ child, port: Number(m[1]) });
    });
    child.on("exit", (code) => reject(new Error(cmd + " exited with " + code)));
  });
}

async function load(name, cmd, args) {
  const { child, port } = await startServer(cmd, args);
  try {
    execFileSync(path.join(BUILD, "volantis-bench"), ["http", String(port), "/index.html", "50", "300"]); // warm-up
    return JSON.parse(execFileSync(path.join(BUILD, "volantis-bench"), ["http", String(port), "/index.html", "50", "3000"], { encoding: "utf8" }));
  } finally {
    child.removeAllListeners("exit");
    child.kill("SIGTERM");
  }
}

(async () => {
  const native = await load("volantis-serve", path.join(BUILD, "volantis-serve"), []);
  const node = await load("tools/serve.js", process.execPath, [path.join(ROOT, "tools/serve.js")]);
  const page = "/index.html, 50 keep-alive clients";
  row("volantis-serve: requests per second", Math.round(native.rps), "req/s", `${page}, ${native.mean_ms.toFixed(1)} ms mean`);
  row("tools/serve.js: requests per second", Math.round(node.rps), "req/s", `${page}, ${node.mean_ms.toFixed(1)} ms mean`);
  row("volantis-serve / tools/serve.js", (native.rps / node.rps).toFixed(2), "x", native.rps >= node.rps ? "at least as fast" : "SLOWER");
})().catch((e) => {
  console.error(e);
  process.exitCode = 1;
});
