"use strict";
// Storage prefix: every web-storage key is kept as "vlpro:" + key, installed once, all-or-nothing.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const vm = require("node:vm");
const { JSDOM } = require("jsdom");

const SRC = fs.readFileSync(path.join(__dirname, "../../web/js/pro-edition.js"), "utf8");

/** A page in jsdom with real Storage objects; `before` runs before the prefix script. */
function page(before) {
  const dom = new JSDOM("<!DOCTYPE html><html><head></head><body></body></html>", {
    url: "http://127.0.0.1/index.html",
    runScripts: "outside-only",
  });
  const w = dom.window;
  if (before) before(w);
  w.eval(SRC);
  return w;
}

/** Raw stored names, read through the unchanged key()/length. */
function storedKeys(storage) {
  const out = [];
  for (let i = 0; i < storage.length; i++) out.push(storage.key(i));
  return out.sort();
}

/** Minimal Storage stand-in: methods on a shared prototype, like the browser's. */
function makeStorageClass() {
  return class FakeStorage {
    constructor() { this._m = new Map(); }
    get length() { return this._m.size; }
    key(i) { const k = [...this._m.keys()][i]; return k === undefined ? null : k; }
    getItem(k) { k = "" + k; return this._m.has(k) ? this._m.get(k) : null; }
    setItem(k, v) { this._m.set("" + k, "" + v); }
    removeItem(k) { this._m.delete("" + k); }
    clear() { this._m.clear(); }
  };
}

function runIn(globals) {
  const ctx = vm.createContext(globals);
  ctx.window = ctx;
  vm.runInContext(SRC, ctx);
  return ctx;
}

test("keys are stored under the prefix, and a prefixed key is not prefixed again", () => {
  const w = page();
  for (const storage of [w.localStorage, w.sessionStorage]) {
    storage.setItem("volantis.lang", "en");
    assert.deepEqual(storedKeys(storage), ["vlpro:volantis.lang"]);
    assert.equal(storage.length, 1);
    assert.equal(storage.getItem("volantis.lang"), "en");
    assert.equal(storage.getItem("vlpro:volantis.lang"), "en");

    storage.setItem("vlpro:fs.onlineScenery", "0");
    assert.deepEqual(storedKeys(storage), ["vlpro:fs.onlineScenery", "vlpro:volantis.lang"]);
    assert.equal(storage.getItem("fs.onlineScenery"), "0");

    storage.removeItem("volantis.lang");
    storage.removeItem("vlpro:fs.onlineScenery");
    assert.equal(storage.length, 0);
  }
});

test("keys and values are converted to text like the native operations", () => {
  const w = page();
  const ls = w.localStorage;
  ls.setItem(null, 1);
  ls.setItem(42, { toString: () => "obj" });
  assert.deepEqual(storedKeys(ls), ["vlpro:42", "vlpro:null"]);
  assert.equal(ls.getItem("null"), "1");
  assert.equal(ls.getItem(42), "obj");
  assert.equal(ls.getItem("missing"), null);
  // A key that merely contains the prefix later on is still prefixed.
  ls.setItem("x.vlpro:y", "z");
  assert.ok(storedKeys(ls).includes("vlpro:x.vlpro:y"));
  // Missing arguments and symbol keys fail as before instead of inventing a key.
  assert.throws(() => ls.getItem(), w.TypeError);
  assert.throws(() => ls.setItem("only-key"), w.TypeError);
  assert.throws(() => ls.removeItem(), w.TypeError);
  assert.throws(() => ls.setItem(Symbol("s"), "v"), { name: "TypeError" });
});

test("clear removes only the prefixed keys and leaves other data of the origin", () => {
  const w = page((win) => {
    // Data written before the prefix existed (another program on the same origin).
    win.localStorage.setItem("other.app", "keep");
    win.localStorage.setItem("volantis.lang", "old-unprefixed");
    win.sessionStorage.setItem("tab", "keep");
  });
  const ls = w.localStorage;
  for (let i = 0; i < 5; i++) ls.setItem("k" + i, String(i)); // several, so index shifts would show
  ls.setItem("volantis.lang", "fr");
  w.sessionStorage.setItem("s", "1");

  ls.clear();
  assert.deepEqual(storedKeys(ls), ["other.app", "volantis.lang"]);
  assert.equal(ls.getItem("volantis.lang"), null, "the unprefixed legacy value is not visible");
  assert.deepEqual(storedKeys(w.sessionStorage), ["tab", "vlpro:s"], "clearing one storage leaves the other");

  w.sessionStorage.clear();
  assert.deepEqual(storedKeys(w.sessionStorage), ["tab"]);
});

test("the flag is set once on the shared prototype and a second load changes nothing", () => {
  const w = page();
  const proto = w.Storage.prototype;
  assert.equal(proto.__vlpro, true);
  assert.equal(Object.keys(proto).includes("__vlpro"), false, "flag is not enumerable");
  const before = Object.fromEntries(["getItem", "setItem", "removeItem", "clear"].map((m) => [m, proto[m]]));
  w.eval(SRC);
  for (const m of Object.keys(before)) assert.equal(proto[m], before[m], m + " replaced twice");
  w.localStorage.setItem("a", "1");
  assert.deepEqual(storedKeys(w.localStorage), ["vlpro:a"]);
  // The replaced operations keep their shape: enumerable like the originals, not own on instances.
  assert.ok(Object.keys(proto).includes("getItem"));
  assert.equal(Object.prototype.hasOwnProperty.call(w.localStorage, "getItem"), false);
});

test("a second load counts one underlying write per call", () => {
  const Storage = makeStorageClass();
  let writes = 0;
  const raw = Storage.prototype.setItem;
  Storage.prototype.setItem = function (k, v) { writes++; return raw.call(this, k, v); };
  const ctx = runIn({ Storage, localStorage: new Storage(), sessionStorage: new Storage() });
  vm.runInContext(SRC, ctx);
  ctx.localStorage.setItem("k", "v");
  assert.equal(writes, 1);
  assert.deepEqual([...ctx.localStorage._m.keys()], ["vlpro:k"]);
});

test("a failure part-way through installing leaves both storages unchanged", () => {
  const LocalS = makeStorageClass();
  const SessionS = makeStorageClass();
  // The per-tab storage's clear cannot be replaced, so the install fails after the local one succeeded.
  Object.defineProperty(SessionS.prototype, "clear", { value: SessionS.prototype.clear, writable: false, configurable: false });
  const origLocal = ["getItem", "setItem", "removeItem", "clear"].map((m) => LocalS.prototype[m]);
  const origSession = ["getItem", "setItem", "removeItem"].map((m) => SessionS.prototype[m]);

  const ctx = runIn({ localStorage: new LocalS(), sessionStorage: new SessionS() });

  assert.deepEqual(["getItem", "setItem", "removeItem", "clear"].map((m) => LocalS.prototype[m]), origLocal);
  assert.deepEqual(["getItem", "setItem", "removeItem"].map((m) => SessionS.prototype[m]), origSession);
  assert.equal(Object.prototype.hasOwnProperty.call(LocalS.prototype, "__vlpro"), false);
  assert.equal(Object.prototype.hasOwnProperty.call(SessionS.prototype, "__vlpro"), false);
  ctx.localStorage.setItem("a", "1");
  ctx.sessionStorage.setItem("b", "2");
  assert.deepEqual([...ctx.localStorage._m.keys()], ["a"]);
  assert.deepEqual([...ctx.sessionStorage._m.keys()], ["b"]);
});

test("storage that cannot be reached or has no prototype of its own is handled safely", () => {
  // Denied per-tab storage (access throws): the local one is still prefixed, nothing escapes.
  const Storage = makeStorageClass();
  const globals = { localStorage: new Storage() };
  Object.defineProperty(globals, "sessionStorage", { get() { throw new Error("SecurityError"); } });
  const ctx = runIn(globals);
  ctx.localStorage.setItem("a", "1");
  assert.deepEqual([...ctx.localStorage._m.keys()], ["vlpro:a"]);

  // A stand-in with its own methods is patched on itself; Object.prototype is never touched.
  const m = new Map();
  const literal = {
    get length() { return m.size; },
    key: (i) => [...m.keys()][i] ?? null,
    getItem: (k) => (m.has(k) ? m.get(k) : null),
    setItem: (k, v) => { m.set(k, "" + v); },
    removeItem: (k) => { m.delete(k); },
    clear: () => m.clear(),
  };
  const empty = {};
  const ctx2 = runIn({ localStorage: literal, sessionStorage: empty });
  ctx2.localStorage.setItem("b", "2");
  assert.deepEqual([...m.keys()], ["vlpro:b"]);
  assert.equal(Object.prototype.hasOwnProperty.call(Object.prototype, "__vlpro"), false);
  assert.equal(vm.runInContext("Object.prototype.hasOwnProperty('__vlpro') || Object.prototype.hasOwnProperty('getItem')", ctx2), false);

  // No storage at all: loading is harmless.
  assert.doesNotThrow(() => runIn({}));
});
