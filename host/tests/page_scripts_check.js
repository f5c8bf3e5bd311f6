// Runs the injected page scripts against a small event model and checks what they invoke.
// Usage: node page_scripts_check.js <volantis-print-scripts>
"use strict";
const { execFileSync } = require("node:child_process");
const vm = require("node:vm");
const assert = require("node:assert/strict");

const scripts = JSON.parse(execFileSync(process.argv[2], { encoding: "utf8" }));

// A window with capture/bubble listeners and events that record default-prevention.
function makeWindow() {
  const listeners = [];
  const calls = [];
  const win = {
    addEventListener(type, fn, capture) {
      listeners.push({ type, fn, capture: !!capture });
    },
    __invoke(n) {
      calls.push(n);
    },
    __openLink(u) {
      calls.push(u);
    },
  };
  win.window = win;
  const ctx = vm.createContext(win);
  function dispatch(type, props) {
    const ev = Object.assign(
      {
        type,
        defaultPrevented: false,
        stopped: false,
        preventDefault() {
          this.defaultPrevented = true;
        },
        stopImmediatePropagation() {
          this.stopped = true;
        },
      },
      props
    );
    // Capture listeners first, then bubble listeners, as on the window.
    for (const phase of [true, false]) {
      for (const l of listeners) {
        if (l.type === type && l.capture === phase && !ev.stopped) l.fn(ev);
      }
    }
    return ev;
  }
  return { win, ctx, listeners, calls, dispatch };
}

function run(src, w) {
  vm.runInContext(src, w.ctx);
}

const failures = [];
function check(name, fn) {
  try {
    fn();
    console.log("ok   " + name);
  } catch (e) {
    failures.push(name);
    console.log("FAIL " + name + "\n" + e.message);
  }
}

check("shell installs one capture listener per document", () => {
  const w = makeWindow();
  run(scripts.shell, w);
  run(scripts.shell, w); // a second injection into the same document
  assert.equal(w.listeners.length, 1);
  assert.equal(w.listeners[0].type, "keydown");
  assert.equal(w.listeners[0].capture, true);
  const fresh = makeWindow(); // a reload is a new document
  run(scripts.shell, fresh);
  assert.equal(fresh.listeners.length, 1);
});

check("shell key table", () => {
  const cases = [
    [{ key: "F11" }, ["toggle_fullscreen"], true],
    [{ key: "F11", repeat: true }, [], true],
    [{ key: "I", ctrlKey: true, shiftKey: true }, ["toggle_devtools"], true],
    [{ key: "i", ctrlKey: true, shiftKey: true, repeat: true }, ["toggle_devtools"], true],
    [{ key: "I", ctrlKey: true }, [], false],
    [{ key: "I", shiftKey: true }, [], false],
    [{ key: "J", ctrlKey: true, shiftKey: true }, [], false],
    [{ key: "F10" }, [], false],
  ];
  for (const [props, want, swallowed] of cases) {
    const w = makeWindow();
    let pageSaw = false;
    run(scripts.shell, w);
    w.win.addEventListener("keydown", () => (pageSaw = true), true); // the page's own handler
    const ev = w.dispatch("keydown", props);
    assert.deepEqual(w.calls, want, JSON.stringify(props));
    assert.equal(ev.defaultPrevented, swallowed, JSON.stringify(props));
    assert.equal(pageSaw, !swallowed, JSON.stringify(props));
  }
});

check("holding F11 toggles once", () => {
  const w = makeWindow();
  run(scripts.shell, w);
  w.dispatch("keydown", { key: "F11" });
  for (let i = 0; i < 5; i++) w.dispatch("keydown", { key: "F11", repeat: true });
  assert.deepEqual(w.calls, ["toggle_fullscreen"]);
});

check("errors of the bridge are swallowed", () => {
  const w = makeWindow();
  w.win.__invoke = () => {
    throw new Error("bridge gone");
  };
  run(scripts.shell, w);
  const ev = w.dispatch("keydown", { key: "F11" });
  assert.equal(ev.defaultPrevented, true);
});

function anchor(href, target) {
  const a = { href, target: target || "" };
  a.closest = (sel) => (sel === "a[href]" ? a : null);
  return a;
}

check("link clicks table", () => {
  const cases = [
    [anchor("https://example.com/", "_blank"), {}, ["https://example.com/"]],
    [anchor("mailto:pilot@example.com", "_blank"), {}, ["mailto:pilot@example.com"]],
    [anchor("tel:+8610", "_blank"), {}, ["tel:+8610"]],
    [anchor("https://example.com/"), { ctrlKey: true }, ["https://example.com/"]],
    [anchor("https://example.com/"), { shiftKey: true }, ["https://example.com/"]],
    [anchor("https://example.com/"), {}, []], // same-window link: the navigation policy decides
    [anchor("https://example.com/", "_blank"), { metaKey: true }, []],
    [anchor("https://example.com/", "_blank"), { altKey: true }, []],
    [anchor("https://example.com/", "_blank"), { button: 1 }, []],
    [anchor("https://example.com/", "_blank"), { defaultPrevented: true }, []],
    [anchor("https://example.com/", "_blank"), { isTrusted: false }, []], // a script's click()
    [anchor("file:///etc/passwd", "_blank"), {}, []],
    [anchor("javascript:void(0)", "_blank"), {}, []],
    [anchor("volantis://localhost/credits.md", "_blank"), {}, []],
    [{ closest: () => null }, {}, []],
  ];
  for (const [target, props, want] of cases) {
    const w = makeWindow();
    run(scripts.links, w);
    run(scripts.links, w);
    assert.equal(w.listeners.length, 1);
    const ev = w.dispatch("click", Object.assign({ button: 0, isTrusted: true, target }, props));
    assert.deepEqual(w.calls, want, JSON.stringify([target.href, props]));
    if (want.length) assert.equal(ev.defaultPrevented, true);
  }
});

if (failures.length) {
  console.log(failures.length + " failed");
  process.exit(1);
}
