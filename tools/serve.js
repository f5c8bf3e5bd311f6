#!/usr/bin/env node
/* serve.js — local static server for the web front end (development and browser tests).
   Listens on 127.0.0.1 only; serves web/ read-only (GET and HEAD), no directory listings,
   no files outside the root (".." segments, hidden files and symlinks leading out are refused).
   Usage: node tools/serve.js [--port N] [--root DIR]   (port 0, the default, picks a free one)
   Prints "Volantis Pro: http://127.0.0.1:PORT/" once it is listening. */
"use strict";

const http = require("node:http");
const fs = require("node:fs");
const path = require("node:path");

const HOST = "127.0.0.1";
const DEFAULT_ROOT = path.join(__dirname, "..", "web");

// The one list of content types, shared with the native host (host/content-types.json).
const TYPES = require("../host/content-types.json");
const own = (o, k) => Object.prototype.hasOwnProperty.call(o, k);

function contentType(file) {
  const name = path.basename(file).toLowerCase();
  if (own(TYPES.names, name)) return TYPES.names[name];
  const ext = path.extname(name).slice(1);
  return ext && own(TYPES.extensions, ext) ? TYPES.extensions[ext] : TYPES.default;
}

function send(res, status, text, extra) {
  const body = Buffer.from(text + "\n", "utf8");
  res.writeHead(status, Object.assign({
    "Content-Type": "text/plain; charset=utf-8",
    "Content-Length": body.length,
    "X-Content-Type-Options": "nosniff",
  }, extra || {}));
  res.end(res.req.method === "HEAD" ? undefined : body);
}

/** Maps a request path to a file below rootReal, or returns an HTTP status for refusals. */
function resolvePath(rootReal, urlPath) {
  let decoded;
  try { decoded = decodeURIComponent(urlPath); } catch (e) { return { status: 400 }; }
  if (decoded.includes("\0") || decoded.includes("\\")) return { status: 400 };
  const segments = decoded.split("/").filter((s) => s !== "");
  for (const s of segments) {
    if (s === "..") return { status: 403 };
    if (s.startsWith(".")) return { status: 404 };
  }
  let file = path.join(rootReal, ...segments);
  let real;
  try {
    real = fs.realpathSync(file);
    if (fs.statSync(real).isDirectory()) {
      file = path.join(file, "index.html");
      real = fs.realpathSync(file);
    }
  } catch (e) {
    return { status: 404 };
  }
  if (real !== rootReal && !real.startsWith(rootReal + path.sep)) return { status: 403 };
  return { file: real };
}

/** The request handler for a root directory; `port()` gives the listening port for the Host check. */
function handler(root, port) {
  const rootReal = fs.realpathSync(root);
  return function (req, res) {
    // Only this machine's names: a page on another name resolved to 127.0.0.1 gets nothing.
    const host = String(req.headers.host || "").toLowerCase();
    const p = port();
    if (host !== HOST + ":" + p && host !== "localhost:" + p) return send(res, 421, "misdirected request");
    if (req.method !== "GET" && req.method !== "HEAD") return send(res, 405, "method not allowed", { Allow: "GET, HEAD" });
    const q = req.url.indexOf("?");
    const urlPath = q >= 0 ? req.url.slice(0, q) : req.url;
    if (!urlPath.startsWith("/")) return send(res, 400, "bad request");
    const r = resolvePath(rootReal, urlPath.split("#")[0]);
    if (!r.file) return send(res, r.status, r.status === 403 ? "forbidden" : r.status === 400 ? "bad request" : "not found");
    fs.stat(r.file, (err, st) => {
      if (err || !st.isFile()) return send(res, 404, "not found");
      res.writeHead(200, {
        "Content-Type": contentType(r.file),
        "Content-Length": st.size,
        "Cache-Control": "no-cache",
        "X-Content-Type-Options": "nosniff",
      });
      if (req.method === "HEAD") return res.end();
      const stream = fs.createReadStream(r.file);
      stream.on("error", () => res.destroy());
      stream.pipe(res);
    });
  };
}

/** Starts a server; resolves to { server, port, url }. */
function start(options) {
  const opts = options || {};
  const root = opts.root || DEFAULT_ROOT;
  return new Promise((resolve, reject) => {
    let port = 0;
    const server = http.createServer(handler(root, () => port));
    server.once("error", reject);
    server.listen(opts.port || 0, HOST, () => {
      port = server.address().port;
      resolve({ server, port, url: "http://" + HOST + ":" + port + "/" });
    });
  });
}

function parseArgs(argv) {
  const opts = { port: 0, root: DEFAULT_ROOT };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a === "--port" && i + 1 < argv.length) {
      const n = Number(argv[++i]);
      if (!Number.isInteger(n) || n < 0 || n > 65535) throw new Error("bad port: " + argv[i]);
      opts.port = n;
    } else if (a === "--root" && i + 1 < argv.length) {
      opts.root = path.resolve(argv[++i]);
    } else {
      throw new Error("unknown argument: " + a);
    }
  }
  return opts;
}

if (require.main === module) {
  let opts;
  try {
    opts = parseArgs(process.argv.slice(2));
  } catch (e) {
    process.stderr.write(e.message + "\nusage: serve.js [--port N] [--root DIR]\n");
    process.exit(2);
  }
  start(opts).then(({ server, url }) => {
    process.stdout.write("Volantis Pro: " + url + "\n");
    const stop = () => { server.close(() => process.exit(0)); server.closeAllConnections(); };
    process.on("SIGINT", stop);
    process.on("SIGTERM", stop);
  }, (e) => {
    process.stderr.write("serve.js: " + e.message + "\n");
    process.exit(1);
  });
}

module.exports = { start, contentType, resolvePath, parseArgs };
