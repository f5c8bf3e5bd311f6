"use strict";
// FS.Input: key map and labels, held keys and the pressed queue with exact modifiers, axis
// slewing and smoothing, throttle, mouse, touch and standard gamepads.
const test = require("node:test");
const assert = require("node:assert/strict");
const { loadPage } = require("./helpers/load-fs");

function setup() {
  const page = loadPage({ until: "js/input.js" });
  const w = page.window;
  const input = new page.FS.Input(w, {});
  const fire = (type, fields) => {
    const ev = Object.assign({ type, prevented: false, preventDefault() { this.prevented = true; } }, fields);
    w.dispatchEvent(ev);
    return ev;
  };
  const mods = (shift, ctrl) => ({ shiftKey: !!shift, ctrlKey: !!ctrl, altKey: false, metaKey: false });
  const down = (code, extra) => fire("keydown", Object.assign({ code, repeat: false, target: page.document.body }, mods(), extra));
  const up = (code, extra) => fire("keyup", Object.assign({ code, target: page.document.body }, extra));
  return { page, FS: page.FS, w, input, fire, down, up, mods };
}

const near = (a, b, eps, msg) => assert.ok(Math.abs(a - b) <= (eps || 1e-9), `${msg || ""} ${a} vs ${b}`);

test("default key map: 61 actions, labels as shown in the help", () => {
  const { FS, input } = setup();
  assert.equal(Object.keys(FS.Input.DEFAULT_BINDINGS).length, 61);
  const labels = [
    ["pitchUp", "↓ / S / 小键盘2"],
    ["rudderRight", ". / 小键盘Enter / E / 小键盘9"],
    ["throttleUp", "PgUp / +/= / 小键盘+"],
    ["flapsDown", "Shift+F / V"],
    ["pauseToggle", "空格 / P"],
    ["spdPlus", "Shift+]"],
    ["toggleHelp", "F1 / ?"],
    ["engine1Start", "Ctrl+1"],
    ["apDisconnect", ""],
  ];
  for (const [action, label] of labels) assert.equal(input.labelFor(action), label, action);
  const norm = [
    ["ShiftLeft+KeyF", "Shift+KeyF"],
    ["KeyF+Shift+Control", "Ctrl+Shift+KeyF"],
    ["AltRight+Ctrl+Digit1", "Ctrl+Alt+Digit1"],
    ["Numpad5", "Numpad5"],
  ];
  for (const [raw, out] of norm) assert.equal(FS.Input.normBinding(raw), out, raw);
  assert.equal(FS.Input.keyLabel("Shift+Slash"), "?");
  assert.equal(FS.Input.keyLabel("Ctrl+Alt+F5"), "Ctrl+Alt+F5");
  input.rebind("gearToggle", "shift+KeyG".replace("shift", "ShiftRight"));
  assert.deepEqual(Array.from(input.bindings.gearToggle), ["Shift+KeyG"]);
  assert.equal(input.labelFor("gearToggle"), "Shift+G");
});

test("Shift+A starts the APU and rolls left; Shift+F lowers the flaps but does not raise them", () => {
  const { input, down, up, mods } = setup();
  down("ShiftLeft", mods(true));
  down("KeyA", mods(true));
  assert.equal(input.isDown("rollLeft"), true, "extra modifiers do not stop a held action");
  assert.equal(input.consume("apuToggle"), true);
  assert.equal(input.consume("apuToggle"), false, "one press is acted on once");
  down("KeyF", mods(true));
  assert.equal(input.consume("flapsUp"), false, "F with Shift is not F");
  assert.equal(input.consume("flapsDown"), true);
  up("KeyF");
  up("KeyA");
  up("ShiftLeft");
  assert.equal(input.isDown("rollLeft"), false);
  down("KeyF", mods());
  assert.equal(input.consume("flapsDown"), false);
  assert.equal(input.consume("flapsUp"), true);
  // Ctrl (or Meta) makes the prefix; Shift+A needs Shift held
  down("MetaLeft", { metaKey: true });
  down("KeyS", { metaKey: true });
  assert.equal(input.consume("engineAllStart"), true);
  assert.equal(input.isDown("pitchUp"), true, "S held with Meta still pulls");
});

test("auto-repeat gives one press; a key pressed and released between frames still counts once", () => {
  const { input, down, up } = setup();
  down("KeyG");
  for (let k = 0; k < 5; k++) down("KeyG", { repeat: true });
  assert.equal(input._queue.length, 1);
  assert.equal(input.consume("gearToggle"), true);
  assert.equal(input.consume("gearToggle"), false);
  up("KeyG");
  input.endFrame();
  down("KeyT");
  up("KeyT");
  assert.equal(input.isDown("apToggle"), false);
  assert.equal(input.consume("apToggle"), true);
});

test("typing in a text field neither presses nor holds", () => {
  const { page, input, down } = setup();
  for (const tag of ["input", "textarea", "select"]) {
    const el = page.document.createElement(tag);
    down("KeyG", { target: el });
    down("ArrowLeft", { target: el });
  }
  assert.equal(input.consume("gearToggle"), false);
  assert.equal(input.isDown("rollLeft"), false);
  assert.equal(Object.keys(input.keys).length, 0);
});

test("browser defaults are prevented only for the listed keys", () => {
  const { down, up } = setup();
  for (const [code, prevented] of [["Space", true], ["ArrowUp", true], ["F2", true], ["Numpad0", true], ["KeyG", false], ["F5", false]]) {
    assert.equal(down(code).prevented, prevented, code + " down");
    assert.equal(up(code).prevented, prevented, code + " up");
  }
});

test("window blur releases every key and centres the axis targets", () => {
  const { input, down, fire } = setup();
  down("ArrowDown");
  down("KeyA");
  down("KeyQ");
  input.update(0.05);
  assert.ok(input.axisTargets.pitch === 1 && input.axisTargets.roll === -1 && input.axisTargets.yaw === -1);
  fire("blur", {});
  assert.equal(input.isDown("pitchUp"), false);
  assert.deepEqual({ ...input.axisTargets }, { pitch: 0, roll: 0, yaw: 0 });
});

test("keyboard axes slew at 4.2 per second and centre at 5.5 per second", () => {
  const { input, down, up } = setup();
  down("ArrowDown");
  down("ArrowRight");
  input.update(0.1);
  near(input.axes.pitch, 0.42, 1e-9, "pitch slew");
  near(input.axes.roll, 0.42 * 1.15, 1e-9, "roll slews 1.15 times faster");
  input.update(0.1);
  near(input.axes.pitch, 0.84, 1e-9);
  input.update(0.1);
  assert.equal(input.axes.pitch, 1, "clamped at the target");
  up("ArrowDown");
  up("ArrowRight");
  input.update(0.5);
  near(input.axes.pitch, 1 - 0.55, 1e-9, "centring rate, over at most 0.1 s of a long frame");
  near(input.axes.roll, 1 - 0.55 * 1.15, 1e-9, "the roll centres at the centring rate too");
  input.update(0.1);
  assert.equal(input.axes.pitch, 0, "and stops at the centre");
  assert.equal(input.overrideMag, 0);
  down("KeyE");
  input.update(0.1);
  near(input.axes.yaw, 1.6 * 5.5 * 0.1, 1e-9, "rudder slews 1.6 times the rate (pitch at rest: centring rate)");
});

test("controllers: the keyboard wins for pitch; a stick alone is followed smoothly and overrides the autopilot", () => {
  const { FS, input, down, up } = setup();
  const joy = { hasStick: true, pitch: 0.6, roll: -0.4, hasYaw: false, held: [] };
  FS.Joystick = { read: () => joy, hasProfile: () => false, state: {} };
  input.update(0.05);
  const k = 1 - Math.exp(-0.05 / 0.06);
  near(input.axes.pitch, 0.6 * k, 1e-9, "exponential approach");
  near(input.axes.roll, -0.4 * k, 1e-9);
  near(input.overrideMag, 0.6, 1e-12);
  down("ArrowUp");
  const before = input.axes.pitch;
  input.update(0.05);
  near(input.axes.pitch, before - 4.2 * 0.05, 1e-9, "keyboard pitch slews towards -1");
  assert.equal(input.axisTargets.pitch, -1);
  up("ArrowUp");
  // the mouse yoke alone never overrides
  FS.Joystick = null;
  input.setMouseYoke(true);
  input.mouse.x = 1440;
  input.mouse.y = 450;
  input.mouse.overScene = true;
  input.mouse.moved = true;
  input.update(0.05);
  near(input.mouseStick.x, 1, 1e-12);
  assert.equal(input.overrideMag, 0);
  assert.ok(input.axes.roll > 0);
});

test("throttle: keys, wheel only inside, a preset survives an unmoved controller lever", () => {
  const { FS, input, down, up } = setup();
  near(input.axes.throttle, 0.06);
  down("PageUp");
  input.update(0.1);
  near(input.axes.throttle, 0.06 + 0.045);
  up("PageUp");
  input.mouse.wheel = 100;
  input.wheelThrottle = false;
  input.update(0.016);
  near(input.axes.throttle, 0.105, 1e-12, "outside view: the wheel leaves the throttle");
  input.wheelThrottle = true;
  input.update(0.016);
  near(input.axes.throttle, 0.105 - 0.035, 1e-12, "scrolling down lowers the throttle");
  input.endFrame();

  const dev = { thrOwned: true, thr2Owned: true };
  const joy = { hasThrottle: true, throttle: 0.2, throttleMoved: false, hasThrottle2: true, throttle2: 0.3, throttle2Moved: false, held: [] };
  FS.Joystick = { state: { pad: dev }, read: () => joy, hasProfile: () => false };
  input.setThrottlePreset(0.82);
  assert.deepEqual([dev.thrOwned, dev.thr2Owned], [false, false], "ownership cleared");
  input.update(0.016);
  assert.deepEqual([input.axes.throttle, input.axes.throttleL, input.axes.throttleR], [0.82, 0.82, 0.82]);
  joy.throttleMoved = true;
  joy.throttle2Moved = true;
  input.update(0.016);
  assert.deepEqual([input.axes.throttle, input.axes.throttleL, input.axes.throttleR], [0.2, 0.2, 0.3], "a moved lever takes over");
  input.setThrottlePreset(7);
  assert.equal(input.axes.throttle, 1, "presets are clamped");
});

test("mouse look: locked pointer in look mode, right drag over the scene, left drag without the yoke", () => {
  const { page, input, fire } = setup();
  const viewport = page.document.createElement("canvas");
  viewport.id = "viewport";
  const panel = page.document.createElement("div");
  const cases = [
    { name: "free mouse, no button", setup: () => {}, look: false },
    { name: "locked in look mode", setup: () => { input.mouseMode = "look"; input.mouse.locked = true; }, look: true },
    { name: "right drag over the scene", setup: () => fire("mousedown", { button: 2, target: viewport }), look: true },
    { name: "left drag over the scene", setup: () => fire("mousedown", { button: 0, target: viewport }), look: true },
    { name: "left drag with the yoke on", setup: () => { input.mouseYoke = true; fire("mousedown", { button: 0, target: viewport }); }, look: false },
    { name: "drag that began over a panel", setup: () => fire("mousedown", { button: 2, target: panel }), look: false },
  ];
  for (const c of cases) {
    input.mouseMode = "none";
    input.mouse.locked = false;
    input.mouseYoke = false;
    fire("mouseup", { button: 0 });
    fire("mouseup", { button: 2 });
    c.setup();
    fire("mousemove", { movementX: 7, movementY: -3, clientX: 10, clientY: 10, target: viewport });
    input.update(0.016);
    assert.deepEqual([input.lookDeltaX, input.lookDeltaY], c.look ? [7, -3] : [0, 0], c.name);
    input.endFrame();
  }
  const menu = fire("contextmenu", {});
  assert.equal(menu.prevented, true, "context menu suppressed");
});

test("touch: the first finger flies, the second looks; lifting the first centres the stick", () => {
  const { page, input, fire } = setup();
  const viewport = page.document.createElement("canvas");
  viewport.id = "viewport";
  const R = Math.max(60, 0.22 * Math.min(1440, 900));
  const t = (id, x, y) => ({ identifier: id, clientX: x, clientY: y, target: viewport });
  const start = fire("touchstart", { changedTouches: [t(1, 500, 500)], target: viewport });
  assert.equal(start.prevented, true);
  fire("touchstart", { changedTouches: [t(2, 900, 300)], target: viewport });
  fire("touchmove", { changedTouches: [t(1, 500 + R / 2, 500 - 2 * R), t(2, 930, 290)] });
  assert.equal(input.touch.sx, 0.5);
  assert.equal(input.touch.sy, -1, "clamped");
  input.update(0.05);
  assert.deepEqual([input.lookDeltaX, input.lookDeltaY], [30, -10]);
  assert.equal(input.axisTargets.pitch, -1);
  near(input.overrideMag, 1);
  input.update(0.05);
  assert.deepEqual([input.lookDeltaX, input.lookDeltaY], [0, 0], "look pixels are used once");
  fire("touchend", { changedTouches: [t(1, 0, 0)] });
  assert.equal(input.touch.active, false);
  assert.deepEqual([input.touch.sx, input.touch.sy], [0, 0]);
  input.update(0.05);
  assert.equal(input.axisTargets.pitch, 0);
  assert.equal(input.touch.lookId, 2, "the look finger stays");
});

function pad(index, id, mapping, axes, pressed) {
  const buttons = [];
  for (let k = 0; k < 17; k++) buttons.push({ pressed: (pressed || []).includes(k), value: 0 });
  return { index, id, mapping, connected: true, axes, buttons };
}

test("standard gamepad: dead zone, button presses, brakes; a joystick-mapped or second pad is not the gamepad", () => {
  const { FS, w, input } = setup();
  let pads = [pad(0, "pad A", "standard", [0.1, -0.56, 0, 0.5], [0, 2, 7, 16]), pad(1, "pad B", "standard", [1, 1, 0, 0], [8])];
  w.navigator.getGamepads = () => pads;
  let readWith = null;
  FS.Joystick = { hasProfile: (id) => id === "stick C", read: (list) => ((readWith = Array.from(list, (p) => p.id)), { held: [] }), state: {} };
  input.update(0.05);
  assert.equal(input.gamepadIndex, 0);
  assert.deepEqual(readWith, [], "a second standard pad goes nowhere");
  assert.equal(input.gpAxes[0], 0, "inside the dead zone");
  near(input.gpAxes[1], -(0.56 - 0.12) / 0.88, 1e-12);
  assert.equal(input.axisTargets.pitch, -input.gpAxes[1], "pitch is the negated axis 1");
  near(input.axisTargets.yaw, (0.5 - 0.12) / 0.88, 1e-12, "yaw from axis 3");
  assert.equal(input.consume("gearToggle"), true, "A");
  assert.equal(input.consume("apDisconnect"), false, "Back of the ignored pad");
  assert.equal(input.isDown("brakes"), true, "X holds the brakes");
  assert.equal(input.gpDown("B16"), true, "buttons past the standard sixteen");
  near(input.axes.throttle, 0.06 + 0.45 * 0.05, 1e-12, "RT adds throttle");
  input.endFrame();
  input.update(0.05);
  assert.equal(input.consume("gearToggle"), false, "a held button presses once");
  pads = [pad(0, "stick C", "standard", [0, 0, 0, 0], [0]), pad(1, "pad B", "standard", [0, 0, 0, 0], [])];
  input.update(0.05);
  assert.equal(input.gamepadIndex, 1, "the joystick-mapped pad goes to the controller code");
  assert.deepEqual(readWith, ["stick C"]);
  assert.equal(input.isDown("brakes"), false);
  pads = [];
  input.update(0.05);
  assert.equal(input.gamepadConnected, false);
  assert.deepEqual(Array.from(input.gpAxes), [0, 0, 0, 0]);
});

test("events: gamepad connection and the mouse yoke", () => {
  const { FS, input, fire } = setup();
  const seen = [];
  FS.Bus.on("input:gamepad", (p) => seen.push(["gamepad", { ...p }]));
  FS.Bus.on("input:mouseYoke", (p) => seen.push(["yoke", { ...p }]));
  fire("gamepadconnected", { gamepad: { id: "Pad <b>x</b>" } });
  fire("gamepaddisconnected", { gamepad: { id: "Pad" } });
  input.mouseStick.x = 0.5;
  input.setMouseYoke(true);
  assert.deepEqual(seen, [
    ["gamepad", { connected: true, id: "Pad <b>x</b>" }],
    ["gamepad", { connected: false }],
    ["yoke", { on: true }],
  ]);
  assert.equal(input.mouseStick.x, 0);
  assert.ok(FS.Log.lines().includes("[INFO] 手柄已连接: Pad <b>x</b>"));
});

test("endFrame drops unconsumed presses; dispose removes the listeners", () => {
  const { input, down } = setup();
  down("KeyG");
  input.triggerAction("viewNext");
  input.endFrame();
  assert.equal(input.consume("gearToggle"), false);
  assert.equal(input.consume("viewNext"), false);
  assert.equal(input.pressedThisFrame.size, 0);
  input.dispose();
  down("KeyT");
  assert.equal(input.consume("apToggle"), false);
});
