"use strict";
// Local static server: content types, index, refusals (traversal, hidden files, symlinks out, other hosts).
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const http = require("node:http");
const { spawn } = require("node:child_process");

const ROOT = path.join(__dirname, "../..");
const SERVE = path.join(ROOT, "tools/serve.js");
const { start, parseArgs, contentType } = require(SERVE);

/** Raw request, so paths reach the server exactly as written. */
function get(port, rawPath, opts) {
  const o = opts || {};
  return new Promise((resolve, reject) => {
    const req = http.request({
      host: "127.0.0.1", port, path: rawPath, method: o.method || "GET",
      headers: { Host: o.host || "127.0.0.1:" + port },
    }, (res) => {
      const parts = [];
      res.on("data", (d) => parts.push(d));
      res.on("end", () => resolve({ status: res.statusCode, type: res.headers["content-type"], body: Buffer.concat(parts), headers: res.headers }));
    });
    req.on("error", reject);
    req.end();
  });
}

function fixture() {
  const base = fs.mkdtempSync(path.join(os.tmpdir(), "vl-serve-"));
  const root = path.join(base, "web");
  fs.mkdirSync(path.join(root, "js"), { recursive: true });
  fs.mkdirSync(path.join(root, "sub"), { recursive: true });
  fs.writeFileSync(path.join(root, "index.html"), "<!DOCTYPE html><title>t</title>");
  fs.writeFileSync(path.join(root, "js", "a.js"), "window.x = 1;");
  fs.writeFileSync(path.join(root, "sub", "index.html"), "sub");
  fs.writeFileSync(path.join(root, "m.webmanifest"), "{}");
  fs.writeFileSync(path.join(root, "i.png"), Buffer.from([0x89, 0x50]));
  fs.writeFileSync(path.join(root, "x.unknownext"), "?");
  fs.writeFileSync(path.join(root, "a b.txt"), "space");
  fs.writeFileSync(path.join(root, ".secret"), "hidden");
  fs.writeFileSync(path.join(base, "outside.txt"), "SECRET-OUTSIDE");
  fs.symlinkSync(path.join(base, "outside.txt"), path.join(root, "link.txt"));
  fs.symlinkSync(path.join(root, "js", "a.js"), path.join(root, "inner-link.js"));
  return { base, root };
}

test("serves files with their content types and refuses everything outside the root", async () => {
  const { base, root } = fixture();
  const { server, port, url } = await start({ root });
  try {
    assert.equal(url, "http://127.0.0.1:" + port + "/");
    assert.equal(server.address().address, "127.0.0.1");
    const cases = [
      ["/", 200, "text/html; charset=utf-8", "<!DOCTYPE html><title>t</title>"],
      ["/index.html?x=1", 200, "text/html; charset=utf-8"],
      ["/js/a.js", 200, "text/javascript; charset=utf-8", "window.x = 1;"],
      ["/sub/", 200, "text/html; charset=utf-8", "sub"],
      ["/sub", 200, "text/html; charset=utf-8", "sub"],
      ["/m.webmanifest", 200, "application/manifest+json; charset=utf-8"],
      ["/i.png", 200, "image/png"],
      ["/x.unknownext", 200, "application/octet-stream"],
      ["/a%20b.txt", 200, "text/plain; charset=utf-8", "space"],
      ["/inner-link.js", 200, "text/javascript; charset=utf-8"],
      ["/missing.js", 404],
      ["/js", 404], // a directory without index.html: no listing
      ["/../outside.txt", 403],
      ["/js/../../outside.txt", 403],
      ["/%2e%2e/outside.txt", 403],
      ["/js/..%2f..%2foutside.txt", 403],
      ["/..%5coutside.txt", 400],
      ["/a%00.js", 400],
      ["/%E0%A4%A", 400],
      ["/.secret", 404],
      ["/link.txt", 403], // symlink that leads out of the root
    ];
    for (const [p, status, type, body] of cases) {
      const r = await get(port, p);
      assert.equal(r.status, status, p);
      if (type) assert.equal(r.type, type, p);
      if (body !== undefined) assert.equal(r.body.toString(), body, p);
      assert.ok(!r.body.toString().includes("SECRET-OUTSIDE"), p);
      assert.equal(r.headers["x-content-type-options"], "nosniff", p);
    }
    const head = await get(port, "/js/a.js", { method: "HEAD" });
    assert.equal(head.status, 200);
    assert.equal(head.headers["content-length"], "13");
    assert.equal(head.body.length, 0);
    assert.equal((await get(port, "/", { method: "POST" })).status, 405);
    // A name other than this machine's (DNS rebinding) is refused; localhost is fine.
    assert.equal((await get(port, "/", { host: "evil.example:" + port })).status, 421);
    assert.equal((await get(port, "/", { host: "localhost:" + port })).status, 200);
  } finally {
    server.closeAllConnections();
    await new Promise((r) => server.close(r));
    fs.rmSync(base, { recursive: true, force: true });
  }
});

test("content types come from the list the native host is built from", () => {
  const list = JSON.parse(fs.readFileSync(path.join(ROOT, "host/content-types.json"), "utf8"));
  assert.ok(Object.keys(list.extensions).length > 20);
  for (const [ext, type] of Object.entries(list.extensions)) {
    assert.equal(contentType("/web/dir.x/file." + ext), type, ext);
    assert.equal(contentType("FILE." + ext.toUpperCase()), type, ext);
  }
  for (const [name, type] of Object.entries(list.names)) assert.equal(contentType("/w/" + name.toUpperCase()), type, name);
  for (const other of ["x.nosuchtype", "README", "toString", "x.constructor"]) assert.equal(contentType(other), list.default, other);
  // The host's table is generated from the same file by CMake (host/CMakeLists.txt).
  const cmake = fs.readFileSync(path.join(ROOT, "host/CMakeLists.txt"), "utf8");
  assert.match(cmake, /file\(READ "\$\{VOLANTIS_CONTENT_TYPES\}" types_json\)/);
  assert.match(fs.readFileSync(path.join(ROOT, "host/src/core/assets.cpp"), "utf8"), /#include "content_types.inc"/);
});

test("command line: port argument checked, address printed once listening", async () => {
  assert.deepEqual(parseArgs(["--port", "8080"]).port, 8080);
  for (const bad of [["--port", "-1"], ["--port", "70000"], ["--port", "x"], ["--bogus"]]) {
    assert.throws(() => parseArgs(bad), /port|argument/, bad.join(" "));
  }
  const child = spawn(process.execPath, [SERVE], { stdio: ["ignore", "pipe", "pipe"] });
  try {
    const line = await new Promise((resolve, reject) => {
      let out = "";
      child.stdout.on("data", (d) => { out += d; if (out.includes("\n")) resolve(out.split("\n")[0]); });
      child.on("exit", (c) => reject(new Error("exited " + c)));
    });
    const m = /^Volantis Pro: http:\/\/127\.0\.0\.1:(\d+)\/$/.exec(line);
    assert.ok(m, line);
    const r = await get(Number(m[1]), "/index.html");
    assert.equal(r.status, 200);
    assert.match(r.body.toString(), /<title>Volantis Pro<\/title>/);
  } finally {
    child.kill("SIGTERM");
  }
});
