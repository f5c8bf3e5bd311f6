"use strict";
// Loads the page's scripts, in the order web/index.html lists them, into a vm
// context and returns the FS namespace. Two environments:
//   - the default: a small window/document/localStorage, fast;
//   - { dom: true }: jsdom with the real web/index.html as the document.
// Timers and animation frames are fakes driven by the test, so nothing runs
// behind its back (boot included).
const fs = require("node:fs");
const path = require("node:path");
const vm = require("node:vm");

const WEB = path.resolve(__dirname, "../../../web");
const INDEX = path.join(WEB, "index.html");

// The src of every <script> tag, in order: double, single or no quotes; tags inside HTML
// comments are not loaded by the page and are skipped here too.
function scriptList(html) {
  const live = html.replace(/<!--[\s\S]*?(?:-->|$)/g, "");
  const src = [];
  const re = /<script\b[^>]*?\ssrc\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'=<>`]+))[^>]*>/gi;
  let m;
  while ((m = re.exec(live))) src.push(m[1] !== undefined ? m[1] : m[2] !== undefined ? m[2] : m[3]);
  return src;
}

// Every global name read inside a vm context goes through the context's
// interceptor, which makes code like `Math.floor` in a hot loop some 25 times
// slower than in a page. Each script therefore runs inside a function whose
// parameters are the context's own builtins: the same objects, read as locals.
// The prefix shares the first line, so line numbers in stacks stay right.
const LOCAL_BUILTINS = [
  "Math", "Number", "Object", "Array", "String", "Boolean", "JSON", "Map", "Set", "WeakMap",
  "Float32Array", "Float64Array", "Int32Array", "Uint8Array", "Uint16Array", "Uint32Array",
  "Error", "TypeError", "RangeError", "Symbol", "isFinite", "isNaN", "parseFloat", "parseInt",
];
function withLocalBuiltins(code) {
  const names = LOCAL_BUILTINS.join(", ");
  return "(function (" + names + ") {" + code + "\n}).call(this, " + names + ");";
}

const codeCache = new Map();
function readScript(rel) {
  const file = path.join(WEB, rel);
  let code = codeCache.get(file);
  if (code === undefined) {
    try {
      code = fs.readFileSync(file, "utf8");
    } catch (e) {
      // The scene library and decoder are copied from node_modules by the build.
      if (e.code === "ENOENT" && rel.replace(/^\.?\//, "").startsWith("vendor/")) {
        throw new Error("load-fs: " + rel + " is missing (web/vendor/ is filled by the build): run make vendor first");
      }
      throw e;
    }
    codeCache.set(file, code);
  }
  return { file, code };
}

// Timers that only run when the test says so.
function fakeTimers() {
  let nextId = 1;
  const pending = new Map();
  return {
    setTimeout(fn, ms, ...args) {
      const id = nextId++;
      pending.set(id, { fn, args, ms: ms || 0, repeat: false });
      return id;
    },
    setInterval(fn, ms, ...args) {
      const id = nextId++;
      pending.set(id, { fn, args, ms: ms || 0, repeat: true });
      return id;
    },
    clear(id) {
      pending.delete(id);
    },
    // Runs every one-shot timer that is due now (including those queued while running).
    runPending() {
      for (let guard = 0; guard < 1000; guard++) {
        const entry = [...pending].find(([, t]) => !t.repeat);
        if (!entry) return;
        pending.delete(entry[0]);
        entry[1].fn(...entry[1].args);
      }
    },
    count: () => pending.size,
  };
}

function fakeRaf() {
  let nextId = 1;
  let queue = [];
  return {
    request(fn) {
      const id = nextId++;
      queue.push({ id, fn });
      return id;
    },
    cancel(id) {
      queue = queue.filter((q) => q.id !== id);
    },
    // Runs the callbacks requested before this call with the given time stamp.
    flush(now) {
      const run = queue;
      queue = [];
      for (const q of run) q.fn(now);
      return run.length;
    },
    pending: () => queue.length,
  };
}

function makeConsole(logs, echo) {
  const out = {};
  for (const level of ["log", "info", "warn", "error", "debug"]) {
    out[level] = (...args) => {
      logs.push({ level, text: args.map(String).join(" ") });
      if (echo) console[level](...args);
    };
  }
  return out;
}

// Minimal web storage with a shared prototype, like the browser's Storage.
function makeStorageClass() {
  const data = new WeakMap();
  class Storage {
    constructor(initial) {
      data.set(this, new Map(Object.entries(initial || {})));
    }
    get length() {
      return data.get(this).size;
    }
    key(i) {
      const keys = [...data.get(this).keys()];
      return i >= 0 && i < keys.length ? keys[i] : null;
    }
    getItem(k) {
      const m = data.get(this);
      return m.has(String(k)) ? m.get(String(k)) : null;
    }
    setItem(k, v) {
      data.get(this).set(String(k), String(v));
    }
    removeItem(k) {
      data.get(this).delete(String(k));
    }
    clear() {
      data.get(this).clear();
    }
  }
  return Storage;
}

// Listeners by event type, called in registration order.
function eventRegistry() {
  const listeners = new Map();
  return {
    add(type, fn) {
      if (!listeners.has(type)) listeners.set(type, []);
      listeners.get(type).push(fn);
    },
    remove(type, fn) {
      const l = listeners.get(type) || [];
      const k = l.indexOf(fn);
      if (k >= 0) l.splice(k, 1);
    },
    dispatch(ev) {
      for (const fn of (listeners.get(ev.type) || []).slice()) fn(ev);
    },
  };
}

// A tiny element/document good enough for modules that look elements up.
function makeMiniDocument(ids) {
  const events = eventRegistry();
  function makeElement(tag, id) {
    const el = {
      tagName: String(tag).toUpperCase(),
      id: id || "",
      childNodes: [],
      style: {},
      dataset: {},
      textContent: "",
      innerHTML: "",
      hidden: false,
      width: 300,
      height: 150,
      get firstChild() {
        return this.childNodes[0] || null;
      },
      appendChild(node) {
        this.childNodes.push(node);
        return node;
      },
      removeChild(node) {
        const k = this.childNodes.indexOf(node);
        if (k >= 0) this.childNodes.splice(k, 1);
        return node;
      },
      classList: makeClassList(),
      addEventListener() {},
      removeEventListener() {},
      setAttribute(k, v) {
        this[k] = String(v);
      },
      getAttribute(k) {
        return this[k] === undefined ? null : this[k];
      },
      querySelector: () => null,
      querySelectorAll: () => [],
      getContext: () => null,
      getBoundingClientRect: () => ({ left: 0, top: 0, width: el.width, height: el.height }),
    };
    return el;
  }
  function makeClassList() {
    const set = new Set();
    return {
      add: (...c) => c.forEach((x) => set.add(x)),
      remove: (...c) => c.forEach((x) => set.delete(x)),
      contains: (c) => set.has(c),
      toggle(c, force) {
        const on = force === undefined ? !set.has(c) : !!force;
        if (on) set.add(c);
        else set.delete(c);
        return on;
      },
    };
  }
  const elements = new Map();
  for (const id of ids || []) elements.set(id, makeElement(id === "boot-log" ? "pre" : "div", id));
  const doc = {
    readyState: "loading",
    body: makeElement("body"),
    documentElement: makeElement("html"),
    getElementById: (id) => elements.get(id) || null,
    createElement: (tag) => makeElement(tag),
    createTextNode: (text) => ({ nodeType: 3, textContent: String(text) }),
    querySelector: () => null,
    querySelectorAll: () => [],
    addEventListener: events.add,
    removeEventListener: events.remove,
    dispatch: (type) => events.dispatch({ type }),
    _elements: elements,
  };
  return doc;
}

function defineTimers(target, timers, raf) {
  target.setTimeout = timers.setTimeout;
  target.setInterval = timers.setInterval;
  target.clearTimeout = timers.clear;
  target.clearInterval = timers.clear;
  target.requestAnimationFrame = raf.request;
  target.cancelAnimationFrame = raf.cancel;
}

/**
 * Loads the page.
 * options: until (script path to stop after), scripts (explicit list),
 * exclude (script paths to leave out), storage (initial localStorage entries),
 * dom (true for jsdom), ids (element ids for the mini document), echo (print console).
 */
function loadPage(options) {
  const o = options || {};
  const html = fs.readFileSync(INDEX, "utf8");
  let scripts = o.scripts || scriptList(html);
  if (o.until) {
    const k = scripts.indexOf(o.until);
    if (k < 0) throw new Error("load-fs: " + o.until + " is not listed in index.html");
    scripts = scripts.slice(0, k + 1);
  }
  if (o.exclude) scripts = scripts.filter((s) => !o.exclude.includes(s));

  const logs = [];
  const timers = fakeTimers();
  const raf = fakeRaf();
  let context;
  let window;
  let dom = null;

  if (o.dom) {
    const { JSDOM } = require("jsdom");
    dom = new JSDOM(html, { url: "http://127.0.0.1/index.html", pretendToBeVisual: true, runScripts: "outside-only" });
    window = dom.window;
    context = dom.getInternalVMContext();
    defineTimers(window, timers, raf);
    window.console = makeConsole(logs, o.echo);
    if (o.storage) for (const [k, v] of Object.entries(o.storage)) window.localStorage.setItem(k, v);
  } else {
    const Storage = makeStorageClass();
    const events = eventRegistry();
    const g = {
      console: makeConsole(logs, o.echo),
      Storage,
      localStorage: new Storage(o.storage),
      sessionStorage: new Storage(),
      document: makeMiniDocument(o.ids || ["boot-log", "loading", "loading-msg", "menu-version", "perf"]),
      location: { protocol: "http:", search: "", href: "http://127.0.0.1/index.html" },
      navigator: { language: "zh-CN", languages: ["zh-CN"], userAgent: "node" },
      innerWidth: 1440,
      innerHeight: 900,
      devicePixelRatio: 1,
      performance: { now: () => 0 },
      addEventListener: events.add,
      removeEventListener: events.remove,
      dispatchEvent(ev) {
        events.dispatch(ev);
        return true;
      },
    };
    defineTimers(g, timers, raf);
    g.window = g;
    g.self = g;
    context = vm.createContext(g);
    window = g;
  }

  for (const rel of scripts) {
    const { file, code } = readScript(rel);
    vm.runInContext(withLocalBuiltins(code), context, { filename: file });
  }
  return {
    FS: window.FS,
    window,
    document: window.document,
    localStorage: window.localStorage,
    logs,
    timers,
    raf,
    dom,
    scripts,
  };
}

function loadFS(options) {
  return loadPage(options).FS;
}

module.exports = { loadFS, loadPage, scriptList, WEB };
