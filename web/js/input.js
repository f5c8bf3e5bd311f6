/* input.js — FS.Input: keyboard, mouse, touch and standard gamepad turned into named actions
   (pressed once or held), smoothed control axes and look deltas for the cockpit camera.
   Dedicated flight controllers are read through FS.Joystick each frame and merged here. */
(function (FS) {
  "use strict";
  const U = FS.Utils;
  const hasOwn = U.hasOwn;

  // Action → default bindings, label shown by labelFor, held (read with isDown) or pressed.
  const DEFAULT_BINDINGS = {
    pitchUp: ["ArrowDown", "KeyS", "Numpad2"],
    pitchDown: ["ArrowUp", "KeyW", "Numpad8"],
    rollLeft: ["ArrowLeft", "KeyA", "Numpad4"],
    rollRight: ["ArrowRight", "KeyD", "Numpad6"],
    rudderLeft: ["Comma", "Numpad0", "KeyQ", "Numpad7"],
    rudderRight: ["Period", "NumpadEnter", "KeyE", "Numpad9"],
    elevatorTrimUp: ["End"],
    elevatorTrimDown: ["Home"],
    throttleUp: ["PageUp", "Equal", "NumpadAdd"],
    throttleDown: ["PageDown", "Minus", "NumpadSubtract"],
    throttleIdle: ["Digit0"],
    throttleClimb: ["Digit9"],
    throttleTOGA: ["Digit8"],
    throttleToggleRev: ["KeyR"],
    gearToggle: ["KeyG"],
    pushbackToggle: ["Shift+KeyP"],
    flapsUp: ["KeyF"],
    flapsDown: ["Shift+KeyF", "KeyV"],
    speedbrake: ["KeyZ"],
    spoilers: ["KeyX"],
    brakes: ["KeyB"],
    parkingBrake: ["Shift+KeyB"],
    pauseToggle: ["Space", "KeyP"],
    apToggle: ["KeyT"],
    apDisconnect: [],
    apThrottle: ["KeyY"],
    apHdg: ["KeyH"],
    apAlt: ["KeyL"],
    apVs: ["KeyK"],
    apNav: ["KeyJ"],
    apAppr: ["KeyI"],
    apFlch: ["KeyU"],
    apSpeedMach: ["KeyO"],
    altPlus: ["BracketRight"],
    altMinus: ["BracketLeft"],
    hdgPlus: ["Quote"],
    hdgMinus: ["Semicolon"],
    spdPlus: ["Shift+BracketRight"],
    spdMinus: ["Shift+BracketLeft"],
    viewNext: ["KeyC"],
    viewPrev: ["Shift+KeyC"],
    viewCockpit: ["Digit1"],
    viewWing: ["Digit2"],
    viewChase: ["Digit3"],
    viewTower: ["Digit4"],
    viewOrbit: ["Digit5"],
    viewFree: ["Digit6"],
    viewFlyby: ["Digit7"],
    mouseYoke: ["KeyM"],
    lookPanel: ["KeyN"],
    lookCenter: ["Numpad5"],
    toggleHud: ["Shift+KeyH"],
    timeScaleUp: ["Shift+KeyT"],
    mute: ["Shift+KeyM"],
    masterAck: ["Shift+KeyW"],
    toggleHelp: ["F1", "Shift+Slash"],
    screenshot: ["F2"],
    batteryToggle: ["Shift+KeyE"],
    apuToggle: ["Shift+KeyA"],
    engine1Start: ["Ctrl+Digit1"],
    engineAllStart: ["Ctrl+KeyS"],
  };
  const HELD_ACTIONS = new Set([
    "pitchUp", "pitchDown", "rollLeft", "rollRight", "rudderLeft", "rudderRight",
    "elevatorTrimUp", "elevatorTrimDown", "throttleUp", "throttleDown", "brakes",
  ]);

  const KEY_LABELS = {
    ArrowUp: "↑", ArrowDown: "↓", ArrowLeft: "←", ArrowRight: "→", Comma: ",", Period: ".",
    Equal: "+/=", Minus: "-", NumpadAdd: "小键盘+", NumpadSubtract: "小键盘-", NumpadEnter: "小键盘Enter",
    BracketLeft: "[", BracketRight: "]", Semicolon: ";", Quote: "'", Slash: "/", Space: "空格",
    PageUp: "PgUp", PageDown: "PgDn", Home: "Home", End: "End",
  };

  const MODIFIER_CODES = new Set([
    "ShiftLeft", "ShiftRight", "ControlLeft", "ControlRight", "AltLeft", "AltRight", "MetaLeft", "MetaRight",
  ]);
  // Keys whose browser default (scrolling, focus moves, find, help) would disturb the flight.
  const PREVENT_CODES = new Set([
    "Space", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "Tab", "PageUp", "PageDown", "Home", "End",
    "Slash", "Quote", "Semicolon", "Comma", "Period", "BracketLeft", "BracketRight", "Minus", "Equal",
    "F1", "F2", "NumpadAdd", "NumpadSubtract", "NumpadEnter", "Numpad0",
  ]);
  const TEXT_TAGS = new Set(["INPUT", "TEXTAREA", "SELECT"]);

  const GP_BUTTONS = ["A", "B", "X", "Y", "LB", "RB", "LT", "RT", "Back", "Start", "LS", "RS", "Up", "Down", "Left", "Right"];
  const GP_ACTIONS = { A: "gearToggle", Y: "viewNext", Up: "flapsUp", Down: "flapsDown", Start: "pauseToggle", Back: "apDisconnect" };
  const GP_DEADZONE = 0.12;
  const STICK_IN_USE = 0.02;
  const ANALOG_TAU = 0.06;
  const WHEEL_THROTTLE = 0.00035;

  // Any spelling of a binding → "Ctrl+Alt+Shift+Code" (modifiers in this order, those present).
  function normBinding(text) {
    let ctrl = false;
    let alt = false;
    let shift = false;
    let code = "";
    for (const raw of String(text).split("+")) {
      const p = raw.trim();
      if (p === "Shift" || p === "ShiftLeft" || p === "ShiftRight") shift = true;
      else if (p === "Ctrl" || p === "Control" || p === "ControlLeft" || p === "ControlRight") ctrl = true;
      else if (p === "Alt" || p === "AltLeft" || p === "AltRight") alt = true;
      else if (p) code = p;
    }
    return (ctrl ? "Ctrl+" : "") + (alt ? "Alt+" : "") + (shift ? "Shift+" : "") + code;
  }

  function parseBinding(b) {
    const parts = b.split("+");
    const code = parts[parts.length - 1];
    return { ctrl: parts.includes("Ctrl"), alt: parts.includes("Alt"), shift: parts.includes("Shift"), code };
  }

  function partLabel(p) {
    if (hasOwn(KEY_LABELS, p)) return KEY_LABELS[p];
    let m = /^Key([A-Z])$/.exec(p);
    if (m) return m[1];
    m = /^Digit(\d)$/.exec(p);
    if (m) return m[1];
    m = /^Numpad(\d)$/.exec(p);
    if (m) return "小键盘" + m[1];
    return p;
  }

  function keyLabel(binding) {
    const text = String(binding).split("+").map(partLabel).join("+");
    return text === "Shift+/" ? "?" : text;
  }

  function copyBindings() {
    const out = {};
    for (const a of Object.keys(DEFAULT_BINDINGS)) out[a] = DEFAULT_BINDINGS[a].map(normBinding);
    return out;
  }

  function dz(v, zone) {
    return U.deadzone(Number.isFinite(v) ? v : 0, zone);
  }

  function Input(target, options) {
    void options;
    this.target = target || (typeof window !== "undefined" ? window : null);
    this.bindings = copyBindings();
    this._parsed = Object.create(null);
    this.keys = Object.create(null);
    this.pressedThisFrame = new Set();
    this.releasedThisFrame = new Set();
    this._queue = [];
    this._joyActions = new Set();
    this._joyHeld = new Set();
    this.axes = { pitch: 0, roll: 0, yaw: 0, throttle: 0.06, throttleL: 0.06, throttleR: 0.06 };
    this.axisTargets = { pitch: 0, roll: 0, yaw: 0 };
    this.brakeAxis = 0;
    this.axisRate = 4.2;
    this.axisCenterRate = 5.5;
    this.throttleRate = 0.45;
    this.mouse = {
      x: 0, y: 0, dx: 0, dy: 0, down: false, rightDown: false, wheel: 0, locked: false,
      sensitivity: 0.0022, overScene: false, dragView: false, moved: false,
    };
    this.mouseMode = "none";
    this.mouseYoke = false;
    this.yokeDeadzone = 0.04;
    this.mouseStick = { x: 0, y: 0 };
    this.touch = { active: false, id: null, x0: 0, y0: 0, sx: 0, sy: 0, lookId: null, lx: 0, ly: 0 };
    this._touchLook = { x: 0, y: 0 };
    this.overrideMag = 0;
    this.gamepad = null;
    this.gamepadConnected = false;
    this.gamepadIndex = -1;
    this.gpAxes = [0, 0, 0, 0];
    this.gpButtons = Object.create(null);
    this._gpPresses = new Set();
    this.joy = null;
    this.hatLook = null;
    this.lookDeltaX = 0;
    this.lookDeltaY = 0;
    this.wheelThrottle = undefined;
    this._listeners = [];
    this._install();
  }

  const P = Input.prototype;

  // ------------------------------------------------------------------ listeners
  P._listen = function (obj, type, fn, opts) {
    if (!obj || typeof obj.addEventListener !== "function") return;
    obj.addEventListener(type, fn, opts);
    this._listeners.push([obj, type, fn, opts]);
  };

  P._install = function () {
    const t = this.target;
    const win = typeof window !== "undefined" ? window : t;
    const doc = typeof document !== "undefined" ? document : null;
    this._listen(t, "keydown", (e) => this._onKeyDown(e), { passive: false });
    this._listen(t, "keyup", (e) => this._onKeyUp(e), { passive: false });
    this._listen(win, "blur", () => this.releaseAll());
    this._listen(win, "mousemove", (e) => this._onMouseMove(e));
    this._listen(win, "mousedown", (e) => this._onMouseDown(e));
    this._listen(win, "mouseup", (e) => this._onMouseUp(e));
    this._listen(win, "wheel", (e) => this._onWheel(e), { passive: true });
    this._listen(win, "contextmenu", (e) => {
      if (e && e.preventDefault) e.preventDefault();
    });
    this._listen(win, "touchstart", (e) => this._onTouchStart(e), { passive: false });
    this._listen(win, "touchmove", (e) => this._onTouchMove(e), { passive: false });
    this._listen(win, "touchend", (e) => this._onTouchEnd(e));
    this._listen(win, "touchcancel", (e) => this._onTouchEnd(e));
    this._listen(doc, "pointerlockchange", () => {
      this.mouse.locked = !!(doc && doc.pointerLockElement);
    });
    this._listen(win, "gamepadconnected", (e) => {
      const id = e && e.gamepad ? String(e.gamepad.id) : "";
      FS.Log.info("手柄已连接: " + id);
      FS.Bus.emit("input:gamepad", { connected: true, id });
    });
    this._listen(win, "gamepaddisconnected", () => {
      FS.Bus.emit("input:gamepad", { connected: false });
    });
  };

  P.dispose = function () {
    for (const [obj, type, fn, opts] of this._listeners) obj.removeEventListener(type, fn, opts);
    this._listeners = [];
  };

  // ------------------------------------------------------------------ keyboard
  P._held = function (a, b) {
    return !!(this.keys[a] || this.keys[b]);
  };
  P._shiftHeld = function () {
    return this._held("ShiftLeft", "ShiftRight");
  };
  P._ctrlHeld = function () {
    return this._held("ControlLeft", "ControlRight") || this._held("MetaLeft", "MetaRight");
  };
  P._altHeld = function () {
    return this._held("AltLeft", "AltRight");
  };

  P._onKeyDown = function (e) {
    const el = e.target;
    if (el && el.tagName && TEXT_TAGS.has(String(el.tagName).toUpperCase())) return;
    const code = e.code;
    if (!code) return;
    if (e.repeat && this.keys[code]) return;
    if (!this.keys[code]) {
      this.pressedThisFrame.add(code);
      if (!MODIFIER_CODES.has(code)) {
        const ctrl = e.ctrlKey || e.metaKey || this._ctrlHeld();
        const alt = e.altKey || this._altHeld();
        const shift = e.shiftKey || this._shiftHeld();
        this._queue.push((ctrl ? "Ctrl+" : "") + (alt ? "Alt+" : "") + (shift ? "Shift+" : "") + code);
      }
    }
    this.keys[code] = true;
    if (PREVENT_CODES.has(code) && e.preventDefault) e.preventDefault();
  };

  P._onKeyUp = function (e) {
    const code = e.code;
    if (!code) return;
    delete this.keys[code];
    this.releasedThisFrame.add(code);
    if (PREVENT_CODES.has(code) && e.preventDefault) e.preventDefault();
  };

  // Window lost focus: no key is held any more and the stick centres.
  P.releaseAll = function () {
    this.keys = Object.create(null);
    this.axisTargets.pitch = 0;
    this.axisTargets.roll = 0;
    this.axisTargets.yaw = 0;
  };

  P._binding = function (b) {
    let p = this._parsed[b];
    if (!p) p = this._parsed[b] = parseBinding(b);
    return p;
  };

  P._bindingsOf = function (action) {
    return hasOwn(this.bindings, action) ? this.bindings[action] : [];
  };

  P.isDown = function (action) {
    if (this._joyHeld.has(action)) return true;
    for (const b of this._bindingsOf(action)) {
      const p = this._binding(b);
      if (!this.keys[p.code]) continue;
      if (p.shift && !this._shiftHeld()) continue;
      if (p.ctrl && !this._ctrlHeld()) continue;
      if (p.alt && !this._altHeld()) continue;
      return true;
    }
    return false;
  };

  P.wasPressed = function (action) {
    if (this._joyActions.has(action)) return true;
    const list = this._bindingsOf(action);
    for (const entry of this._queue) if (list.includes(entry)) return true;
    return false;
  };

  P.consume = function (action) {
    if (!this.wasPressed(action)) return false;
    const list = this._bindingsOf(action);
    this._queue = this._queue.filter((entry) => !list.includes(entry));
    this._joyActions.delete(action);
    return true;
  };

  P.triggerAction = function (action) {
    this._joyActions.add(String(action));
  };

  P.holdAction = function (action, on) {
    if (on) this._joyHeld.add(String(action));
    else this._joyHeld.delete(String(action));
  };

  P.rebind = function (action, bindings) {
    const list = Array.isArray(bindings) ? bindings : [bindings];
    this.bindings[String(action)] = list.filter((b) => b != null && b !== "").map(normBinding);
  };

  P.labelFor = function (action) {
    return this._bindingsOf(action)
      .map((b) => (b === "Shift+Slash" ? "?" : keyLabel(b)))
      .join(" / ");
  };

  // ------------------------------------------------------------------ throttle
  P.setThrottlePreset = function (v) {
    const t = U.clamp01(Number.isFinite(v) ? v : 0);
    this.axes.throttle = this.axes.throttleL = this.axes.throttleR = t;
    const devices = FS.Joystick && FS.Joystick.state;
    if (devices && typeof devices === "object") {
      for (const key of Object.keys(devices)) {
        const d = devices[key];
        if (d && typeof d === "object") {
          d.thrOwned = false;
          d.thr2Owned = false;
        }
      }
    }
  };

  P.setThrottle = function (v) {
    this.axes.throttle = U.clamp01(Number.isFinite(v) ? v : 0);
  };

  P.nudgeThrottle = function (d) {
    this.axes.throttle = U.clamp01(this.axes.throttle + (Number.isFinite(d) ? d : 0));
  };

  // ------------------------------------------------------------------ mouse
  P.setMouseYoke = function (on) {
    this.mouseYoke = !!on;
    this.mouseStick.x = 0;
    this.mouseStick.y = 0;
    FS.Bus.emit("input:mouseYoke", { on: this.mouseYoke });
  };

  function overScene(el) {
    if (!el) return false;
    if (el.id === "viewport" || el.id === "hud-canvas") return true;
    return typeof document !== "undefined" && el === document.body;
  }

  P._onMouseMove = function (e) {
    const m = this.mouse;
    m.dx += e.movementX || 0;
    m.dy += e.movementY || 0;
    m.x = e.clientX || 0;
    m.y = e.clientY || 0;
    m.overScene = overScene(e.target);
    m.moved = true;
  };

  P._onMouseDown = function (e) {
    const m = this.mouse;
    const scene = overScene(e.target);
    if (e.button === 0) m.down = true;
    else if (e.button === 2) m.rightDown = true;
    else return;
    m.dragView = scene;
  };

  P._onMouseUp = function (e) {
    const m = this.mouse;
    if (e.button === 0) m.down = false;
    else if (e.button === 2) m.rightDown = false;
    if (!m.down && !m.rightDown) m.dragView = false;
  };

  P._onWheel = function (e) {
    this.mouse.wheel += e.deltaY || 0;
  };

  P.requestPointerLock = function () {
    try {
      const doc = typeof document !== "undefined" ? document : null;
      const el = doc && ((doc.getElementById && doc.getElementById("viewport")) || doc.body);
      if (el && el.requestPointerLock) {
        const r = el.requestPointerLock();
        if (r && typeof r.catch === "function") r.catch(() => {});
      }
    } catch (e) {
      /* refused: the mouse stays free */
    }
  };

  P.exitPointerLock = function () {
    try {
      if (typeof document !== "undefined" && document.exitPointerLock) document.exitPointerLock();
    } catch (e) {
      /* nothing locked */
    }
  };

  // ------------------------------------------------------------------ touch
  function stickRadius() {
    const w = (typeof window !== "undefined" && window.innerWidth) || 800;
    const h = (typeof window !== "undefined" && window.innerHeight) || 600;
    return Math.max(60, 0.22 * Math.min(w, h));
  }

  P._onTouchStart = function (e) {
    const t = this.touch;
    let took = false;
    for (const p of Array.from(e.changedTouches || [])) {
      if (!overScene(p.target || e.target)) continue;
      if (!t.active) {
        t.active = true;
        t.id = p.identifier;
        t.x0 = p.clientX;
        t.y0 = p.clientY;
        t.sx = 0;
        t.sy = 0;
        took = true;
      } else if (t.lookId == null) {
        t.lookId = p.identifier;
        t.lx = p.clientX;
        t.ly = p.clientY;
        took = true;
      }
    }
    if (took && e.preventDefault) e.preventDefault();
  };

  P._onTouchMove = function (e) {
    const t = this.touch;
    const R = stickRadius();
    for (const p of Array.from(e.changedTouches || [])) {
      if (t.active && p.identifier === t.id) {
        t.sx = U.clamp((p.clientX - t.x0) / R, -1, 1);
        t.sy = U.clamp((p.clientY - t.y0) / R, -1, 1);
      } else if (t.lookId != null && p.identifier === t.lookId) {
        this._touchLook.x += p.clientX - t.lx;
        this._touchLook.y += p.clientY - t.ly;
        t.lx = p.clientX;
        t.ly = p.clientY;
      }
    }
    if (t.active && e.preventDefault) e.preventDefault();
  };

  P._onTouchEnd = function (e) {
    const t = this.touch;
    for (const p of Array.from(e.changedTouches || [])) {
      if (t.active && p.identifier === t.id) {
        t.active = false;
        t.id = null;
        t.sx = 0;
        t.sy = 0;
      } else if (t.lookId != null && p.identifier === t.lookId) {
        t.lookId = null;
      }
    }
  };

  // ------------------------------------------------------------------ gamepads
  P.gpDown = function (name) {
    return !!this.gpButtons[name];
  };

  P.gpWasPressed = function (name) {
    if (!this._gpPresses.has(name)) return false;
    this._gpPresses.delete(name);
    return true;
  };

  function joyHeld(joy, action) {
    if (!joy || !joy.held) return false;
    const h = joy.held;
    if (Array.isArray(h)) return h.includes(action);
    if (h instanceof Set) return h.has(action);
    return typeof h === "object" && hasOwn(h, action) && !!h[action];
  }

  P._pollGamepads = function () {
    let pads = [];
    try {
      const nav = typeof navigator !== "undefined" ? navigator : null;
      const list = nav && typeof nav.getGamepads === "function" ? nav.getGamepads() : null;
      if (list) pads = Array.from(list).filter((p) => p && p.connected !== false);
    } catch (e) {
      pads = [];
    }
    const J = FS.Joystick;
    let gp = null;
    const others = [];
    for (const p of pads) {
      const asJoystick = !!(J && typeof J.hasProfile === "function" && J.hasProfile(p.id));
      if (p.mapping === "standard" && !asJoystick) {
        if (!gp) gp = p;
      } else {
        others.push(p);
      }
    }
    this.joy = null;
    if (J && typeof J.read === "function") {
      try {
        this.joy = J.read(others, this) || null;
      } catch (e) {
        this.joy = null;
      }
    }
    const joy = this.joy;
    this.hatLook = joy && joy.hat && (joy.hat.x || joy.hat.y) ? joy.hat : null;
    this.gamepad = gp;
    this.gamepadConnected = !!gp;
    this.gamepadIndex = gp ? gp.index : -1;
    if (!gp) {
      this.gpAxes = [0, 0, 0, 0];
      this.gpButtons = Object.create(null);
      this.holdAction("brakes", joyHeld(joy, "brakes"));
      return;
    }
    const ax = gp.axes || [];
    this.gpAxes = [0, 1, 2, 3].map((k) => dz(ax[k], GP_DEADZONE));
    const buttons = gp.buttons || [];
    for (let k = 0; k < buttons.length; k++) {
      const b = buttons[k];
      const name = k < GP_BUTTONS.length ? GP_BUTTONS[k] : "B" + k;
      const down = !!(b && (b.pressed || b.value > 0.5));
      if (down && !this.gpButtons[name]) {
        this._gpPresses.add(name);
        if (hasOwn(GP_ACTIONS, name)) this.triggerAction(GP_ACTIONS[name]);
      }
      this.gpButtons[name] = down;
    }
    this.holdAction("brakes", this.gpDown("X") || joyHeld(joy, "brakes"));
  };

  // ------------------------------------------------------------------ per frame
  P.update = function (dtIn) {
    const dt = U.clamp(Number.isFinite(dtIn) ? dtIn : 0, 0, 0.1);
    this._pollGamepads();
    const joy = this.joy;
    const gp = this.gamepadConnected;
    const gpStick = gp && (Math.abs(this.gpAxes[0]) > STICK_IN_USE || Math.abs(this.gpAxes[1]) > STICK_IN_USE);
    const joyStick = !!(joy && joy.hasStick);
    const touchStick = this.touch.active;
    const m = this.mouse;

    // mouse yoke: the pointer's offset from the centre of the window
    if (this.mouseYoke && (m.overScene || !m.moved)) {
      const w = (typeof window !== "undefined" && window.innerWidth) || 800;
      const h = (typeof window !== "undefined" && window.innerHeight) || 600;
      this.mouseStick.x = U.deadzone(U.clamp((m.x - w / 2) / (0.4 * w), -1, 1), this.yokeDeadzone);
      this.mouseStick.y = U.deadzone(U.clamp((m.y - h / 2) / (0.4 * h), -1, 1), this.yokeDeadzone);
    }

    const T = this.axisTargets;
    const up = this.isDown("pitchUp");
    const down = this.isDown("pitchDown");
    const kbPitch = up || down;
    if (kbPitch) T.pitch = (up ? 1 : 0) - (down ? 1 : 0);
    else if (joyStick) T.pitch = joy.pitch || 0;
    else if (gpStick) T.pitch = -this.gpAxes[1];
    else if (touchStick) T.pitch = this.touch.sy;
    else if (this.mouseYoke) T.pitch = this.mouseStick.y;
    else T.pitch = 0;
    T.pitch = U.clamp(T.pitch, -1, 1);

    const left = this.isDown("rollLeft");
    const right = this.isDown("rollRight");
    const kbRoll = left || right;
    if (kbRoll) T.roll = (right ? 1 : 0) - (left ? 1 : 0);
    else if (joyStick) T.roll = joy.roll || 0;
    else if (gpStick) T.roll = this.gpAxes[0];
    else if (touchStick) T.roll = this.touch.sx;
    else if (this.mouseYoke) T.roll = this.mouseStick.x;
    else T.roll = 0;
    T.roll = U.clamp(T.roll, -1, 1);

    // manual input strong enough to override the autopilot; the mouse yoke alone never does
    const real = joyStick || gpStick || touchStick;
    const pitchPart = kbPitch || real ? Math.abs(T.pitch) : 0;
    const rollPart = kbRoll || real ? Math.abs(T.roll) : 0;
    this.overrideMag = Math.min(1, Math.max(pitchPart, rollPart));

    const rl = this.isDown("rudderLeft");
    const rr = this.isDown("rudderRight");
    const kbYaw = rl || rr;
    const joyYaw = !!(joy && joy.hasYaw);
    if (kbYaw) {
      T.yaw = (rr ? 1 : 0) - (rl ? 1 : 0);
    } else {
      let yaw = joyYaw ? joy.yaw || 0 : 0;
      if (gp) {
        const lb = this.gpDown("LB");
        const rb = this.gpDown("RB");
        if (lb) yaw -= 1;
        if (rb) yaw += 1;
        if (!lb && !rb && Math.abs(this.gpAxes[3]) > STICK_IN_USE) yaw = this.gpAxes[3];
      }
      T.yaw = yaw;
    }
    T.yaw = U.clamp(T.yaw, -1, 1);

    // smoothing: analogue inputs follow quickly, keys slew at a fixed rate
    const a = this.axes;
    const analog = !kbPitch && (joyStick || gpStick || touchStick || this.mouseYoke);
    const rate = Math.abs(T.pitch) > 0.01 ? this.axisRate : this.axisCenterRate;
    if (analog) {
      a.pitch = U.damp(a.pitch, T.pitch, ANALOG_TAU, dt);
      a.roll = U.damp(a.roll, T.roll, ANALOG_TAU, dt);
    } else {
      a.pitch = U.moveTowards(a.pitch, T.pitch, rate * dt);
      a.roll = U.moveTowards(a.roll, T.roll, 1.15 * rate * dt);
    }
    if (!kbYaw && joyYaw) a.yaw = U.damp(a.yaw, T.yaw, ANALOG_TAU, dt);
    else a.yaw = U.moveTowards(a.yaw, T.yaw, 1.6 * rate * dt);

    // throttle
    let thr = a.throttle;
    if (this.isDown("throttleUp")) thr += this.throttleRate * dt;
    if (this.isDown("throttleDown")) thr -= this.throttleRate * dt;
    if (gp) {
      if (this.gpDown("RT")) thr += this.throttleRate * dt;
      if (this.gpDown("LT")) thr -= this.throttleRate * dt;
    }
    thr = U.clamp01(thr);
    if (joy && joy.hasThrottle && joy.throttleMoved && Number.isFinite(joy.throttle)) thr = U.clamp01(joy.throttle);
    if (m.wheel !== 0 && this.wheelThrottle !== false) thr = U.clamp01(thr - m.wheel * WHEEL_THROTTLE);
    a.throttle = thr;
    a.throttleL = thr;
    a.throttleR =
      joy && joy.hasThrottle2 && joy.throttle2Moved && Number.isFinite(joy.throttle2) ? U.clamp01(joy.throttle2) : thr;
    this.brakeAxis = joy && joy.hasBrakes ? U.clamp01(Number.isFinite(joy.brake) ? joy.brake : 0) : 0;

    // look: locked pointer in look mode, a right drag over the scene, or a left drag without the yoke
    const look =
      (this.mouseMode === "look" && m.locked) || (m.dragView && (m.rightDown || (m.down && !this.mouseYoke)));
    this.lookDeltaX = look ? m.dx : 0;
    this.lookDeltaY = look ? m.dy : 0;
    this.lookDeltaX += this._touchLook.x;
    this.lookDeltaY += this._touchLook.y;
    this._touchLook.x = 0;
    this._touchLook.y = 0;
  };

  // Drops every per-frame record; presses nobody consumed are gone.
  P.endFrame = function () {
    this._joyActions.clear();
    this.pressedThisFrame.clear();
    this.releasedThisFrame.clear();
    this._queue = [];
    this._gpPresses.clear();
    this.mouse.dx = 0;
    this.mouse.dy = 0;
    this.mouse.wheel = 0;
  };

  Input.DEFAULT_BINDINGS = DEFAULT_BINDINGS;
  Input.HELD_ACTIONS = HELD_ACTIONS;
  Input.keyLabel = keyLabel;
  Input.normBinding = normBinding;

  FS.Input = Input;
  FS.Log.info("input.js 已加载 — 键盘/鼠标/手柄输入就绪");
})(window.FS);
