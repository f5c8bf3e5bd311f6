"use strict";
// A small fake of the web audio interface. Nodes record their connections, parameters record
// their scheduled changes, sources record start and stop and end when the test advances the
// clock. Values the real interface refuses (non-finite numbers, exponential ramps to 0 or
// below, connections across contexts) throw here too.

class FakeParam {
  constructor(node, name, value) {
    this.node = node;
    this.ctx = node.ctx;
    this.name = name;
    this.value = value;
    this.defaultValue = value;
    this.events = [];
    this.inputs = new Set();
  }
  _add(type, value, time, tc) {
    if (!Number.isFinite(value) || !Number.isFinite(time)) throw new TypeError(`${this.name}: non-finite ${value} at ${time}`);
    if (time < 0) throw new RangeError(`${this.name}: negative time`);
    this.events.push({ type, value, time, tc });
    // a long run keeps only the recent past, as the interface forgets passed events
    if (this.events.length > 64) this.events.splice(0, 32);
    this.ctx.paramEvents++;
    return this;
  }
  setValueAtTime(v, t) {
    return this._add("set", v, t);
  }
  linearRampToValueAtTime(v, t) {
    return this._add("linear", v, t);
  }
  exponentialRampToValueAtTime(v, t) {
    if (!(v > 0)) throw new RangeError(`${this.name}: exponential ramp to ${v}`);
    return this._add("exp", v, t);
  }
  setTargetAtTime(v, t, tc) {
    if (!(tc >= 0)) throw new RangeError(`${this.name}: time constant ${tc}`);
    return this._add("target", v, t, tc);
  }
  cancelScheduledValues() {
    this.events = [];
    return this;
  }
  // The value the parameter is heading for: the last scheduled one, else its value.
  get target() {
    return this.events.length ? this.events[this.events.length - 1].value : this.value;
  }
  get lastEvent() {
    return this.events[this.events.length - 1] || null;
  }
}

let nextId = 1;

class FakeNode {
  constructor(ctx, kind, params) {
    this.ctx = ctx;
    this.kind = kind;
    this.id = nextId++;
    this.outputs = [];
    this.inputs = new Set();
    for (const [name, value] of Object.entries(params || {})) this[name] = new FakeParam(this, name, value);
    ctx.created++;
    ctx.createdByKind[kind] = (ctx.createdByKind[kind] || 0) + 1;
  }
  connect(target) {
    const ok = target instanceof FakeNode || target instanceof FakeParam;
    if (!ok) throw new TypeError(`${this.kind}.connect: not a node or parameter`);
    if (target.ctx !== this.ctx) throw new Error("connection across contexts");
    this.outputs.push(target);
    target.inputs.add(this);
    this.ctx.live.add(this);
    return target instanceof FakeNode ? target : undefined;
  }
  disconnect() {
    for (const t of this.outputs) t.inputs.delete(this);
    this.outputs = [];
    this.ctx.live.delete(this);
    this.ctx.released++;
  }
}

class FakeSource extends FakeNode {
  constructor(ctx, kind, params) {
    super(ctx, kind, params);
    this.startedAt = null;
    this.stoppedAt = null;
    this.onended = null;
  }
  start(t) {
    if (this.startedAt !== null) throw new Error(`${this.kind}: started twice`);
    this.startedAt = t || 0;
  }
  stop(t) {
    if (this.startedAt === null) throw new Error(`${this.kind}: stopped before start`);
    this.stoppedAt = t || 0;
    this.ctx._ending.push(this);
  }
}

class FakeListener {
  constructor(ctx) {
    this.ctx = ctx;
    const p = { positionX: 0, positionY: 0, positionZ: 0, forwardX: 0, forwardY: 0, forwardZ: -1, upX: 0, upY: 1, upZ: 0 };
    for (const [name, value] of Object.entries(p)) this[name] = new FakeParam(this, name, value);
  }
}

class FakeAudioContext {
  constructor(options) {
    const o = options || {};
    this.sampleRate = "sampleRate" in o ? o.sampleRate : 48000;
    this.currentTime = 0;
    this.state = o.state || "running";
    this.calls = [];
    this.created = 0;
    this.released = 0;
    this.createdByKind = {};
    this.paramEvents = 0;
    this.live = new Set();
    this._ending = [];
    this.destination = new FakeNode(this, "destination");
    this.listener = new FakeListener(this);
  }
  _call(name) {
    this.calls.push(name);
    return Promise.resolve();
  }
  resume() {
    if (this.state !== "closed") this.state = "running";
    return this._call("resume");
  }
  suspend() {
    if (this.state !== "closed") this.state = "suspended";
    return this._call("suspend");
  }
  close() {
    this.state = "closed";
    return this._call("close");
  }
  createGain() {
    return new FakeNode(this, "gain", { gain: 1 });
  }
  createBiquadFilter() {
    const n = new FakeNode(this, "biquad", { frequency: 350, Q: 1, gain: 0, detune: 0 });
    n.type = "lowpass";
    return n;
  }
  createOscillator() {
    const n = new FakeSource(this, "oscillator", { frequency: 440, detune: 0 });
    n.type = "sine";
    return n;
  }
  createBufferSource() {
    const n = new FakeSource(this, "bufferSource", { playbackRate: 1, detune: 0 });
    n.buffer = null;
    n.loop = false;
    return n;
  }
  createStereoPanner() {
    return new FakeNode(this, "stereoPanner", { pan: 0 });
  }
  createPanner() {
    const n = new FakeNode(this, "panner", { positionX: 0, positionY: 0, positionZ: 0, orientationX: 1, orientationY: 0, orientationZ: 0 });
    Object.assign(n, { panningModel: "equalpower", distanceModel: "inverse", refDistance: 1, maxDistance: 10000, rolloffFactor: 1 });
    return n;
  }
  createDynamicsCompressor() {
    return new FakeNode(this, "compressor", { threshold: -24, knee: 30, ratio: 12, attack: 0.003, release: 0.25 });
  }
  createWaveShaper() {
    const n = new FakeNode(this, "waveShaper");
    n.curve = null;
    n.oversample = "none";
    return n;
  }
  createBuffer(channels, length, rate) {
    const data = Array.from({ length: channels }, () => new Float32Array(length));
    return { numberOfChannels: channels, length, sampleRate: rate, duration: length / rate, getChannelData: (c) => data[c] };
  }
  // Moves the clock; sources whose stop time has come end, in time order.
  advance(seconds) {
    this.currentTime += seconds;
    const due = this._ending.filter((s) => s.stoppedAt <= this.currentTime + 1e-9).sort((a, b) => a.stoppedAt - b.stoppedAt);
    this._ending = this._ending.filter((s) => s.stoppedAt > this.currentTime + 1e-9);
    for (const s of due) if (typeof s.onended === "function") s.onended({ type: "ended", target: s });
  }
  liveCount() {
    return this.live.size;
  }
}

// Gain of the inverse distance model (the interface's formula) at a listener position.
function inverseDistanceGain(panner, listener) {
  const dx = panner.positionX.value - listener.positionX.target;
  const dy = panner.positionY.value - listener.positionY.target;
  const dz = panner.positionZ.value - listener.positionZ.target;
  const d = Math.max(Math.sqrt(dx * dx + dy * dy + dz * dz), panner.refDistance);
  return panner.refDistance / (panner.refDistance + panner.rolloffFactor * (d - panner.refDistance));
}

// Every path from a node down to `end`, as lists of nodes (node first, end last).
function pathsTo(node, end, seen) {
  if (node === end) return [[end]];
  const visited = seen || new Set();
  if (visited.has(node)) return [];
  visited.add(node);
  const out = [];
  for (const t of node.outputs) {
    if (!(t instanceof FakeNode)) continue;
    for (const p of pathsTo(t, end, visited)) out.push([node, ...p]);
  }
  visited.delete(node);
  return out;
}

module.exports = { FakeAudioContext, FakeNode, FakeParam, inverseDistanceGain, pathsTo };
