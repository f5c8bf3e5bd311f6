/* audio.js — the sound engine (FS.Audio). Everything is synthesised with the web audio interface from
   oscillators, two looping noise buffers, filters and gain envelopes: persistent voices that follow the
   flight state every frame, four looping alarms and the named one-shot cues. The graph itself lives in a
   SoundEngine bound to one audio context, so an offline context can render the very same code. */
(function (FS) {
  "use strict";
  const root = typeof window !== "undefined" ? window : globalThis;
  const U = FS.Utils;
  const clamp = U.clamp;
  const hasOwn = U.hasOwn;
  const fin = (v) => typeof v === "number" && isFinite(v);
  const num = (v, d) => (fin(v) ? v : d);

  const TC_DEFAULT = 0.06; // s, time constant of a parameter approach
  const PARAM_LIMIT = 1000000;
  const MASTER_FLOOR = 0.0001;
  const SOURCE_BUDGET = 96;
  const NOISE_SECONDS = 2;
  const PROFILE_TYPE = "A320neo"; // every type sounds like this table entry while it exists
  const ENGINE_PAN = 0.55;
  const ACTUATOR_TAIL_S = 1.2;
  const SPEEDBRAKE_COOLDOWN_S = 1.6;
  const ENGINE_DEFAULTS = {
    model: "generic", count: 2, maxThrust: 250000, bypass: 6, fanDiameter: 2.2, n1Idle: 22, n1Max: 100,
    spoolUp: 3, spoolDown: 4.2, egtIdle: 380, egtMax: 950,
  };

  // ---------------------------------------------------------------- pure helpers

  // Sound profile of an engine record and a critical Mach number.
  function buildProfile(rec, machCrit, key) {
    const r = rec || {};
    const eng = {};
    for (const k of Object.keys(ENGINE_DEFAULTS)) {
      const v = r[k];
      eng[k] = typeof ENGINE_DEFAULTS[k] === "number" ? num(v, ENGINE_DEFAULTS[k]) : typeof v === "string" && v ? v : ENGINE_DEFAULTS[k];
    }
    eng.count = clamp(Math.round(eng.count), 1, 4);
    const hiB = clamp((eng.bypass - 4) / 7, 0, 1);
    const loud = clamp(Math.sqrt(Math.max(0, eng.maxThrust) / 374500), 0.78, 1.2);
    const mix = (a, b) => U.lerp(a, b, hiB) * loud;
    return {
      eng,
      hiB,
      fanScale: clamp(Math.pow(2.98 / Math.max(0.4, eng.fanDiameter), 0.85), 0.62, 1.62),
      loud,
      machCrit: clamp(num(machCrit, 0.78), 0.6, 0.92),
      whine: mix(0.8, 1.3),
      buzz: mix(0.55, 1.15),
      fanRumble: mix(0.5, 1.15),
      core: mix(1.4, 0.82),
      hiss: mix(1.1, 0.9),
      rumble: mix(1.25, 0.85),
      key: key === "shared" ? "shared" : "default",
    };
  }

  // Fan fundamental in Hz at an N1 (percent).
  function fanFrequency(prof, n1) {
    const e = prof.eng;
    const u = clamp((n1 - e.n1Idle) / Math.max(1, e.n1Max - e.n1Idle), 0, 1);
    const f = (60 + 370 * u) * prof.fanScale;
    return fin(f) ? f : 60;
  }

  function tanhA(x) {
    if (x > 3) return 1;
    if (x < -3) return -1;
    return (x * (27 + x * x)) / (27 + 9 * x * x);
  }

  // Soft clipper: straight up to 0.55, then a rational tanh knee towards 0.92.
  function softClipCurve() {
    const n = 2048;
    const curve = new Float32Array(n);
    for (let i = 0; i < n; i++) {
      const x = (2 * i) / (n - 1) - 1;
      const a = Math.abs(x);
      curve[i] = a <= 0.55 ? x : Math.sign(x) * (0.55 + 0.37 * tanhA((a - 0.55) / 0.37));
    }
    return curve;
  }

  // White and pink noise (refined pink filter over the same white), stereo, 2 s.
  function fillNoise(white, pink, random) {
    let b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
    for (let i = 0; i < white.length; i++) {
      const w = random() * 2 - 1;
      white[i] = w;
      b0 = 0.99886 * b0 + w * 0.0555179;
      b1 = 0.99332 * b1 + w * 0.0750759;
      b2 = 0.969 * b2 + w * 0.153852;
      b3 = 0.8665 * b3 + w * 0.3104856;
      b4 = 0.55 * b4 + w * 0.5329522;
      b5 = -0.7616 * b5 - w * 0.016898;
      pink[i] = (b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362) * 0.11;
      b6 = w * 0.115926;
    }
  }

  const smooth = (t) => U.smoothstep(t);

  // ---------------------------------------------------------------- the engine on one context

  /**
   * The whole graph on one audio context (live or offline). `shared` holds what the page stores
   * before any context exists: environment, cabin request, volume and mute.
   */
  function SoundEngine(ctx, shared) {
    this.ctx = ctx;
    this.shared = shared || newShared();
    this.random = Math.random;
    this.silenced = false;
    this.sourceCount = 0;
    this._targets = new WeakMap();
    this._sm = { ias: 0, mach: 0, gs: 0, alt: 0 };
    this._beat = 0;
    this._first = true;
    this._prevFlap = 0;
    this._prevGear = 0;
    this._prevSpoiler = 0;
    this._sbCooldown = 0;
    this.listenerPos = { x: 0, y: 0, z: 0 };
    this.prof = buildProfile(null, 0.78, "default");
    this._buildBuffers();
    this._buildBuses();
    this.voices = [this._buildEngineVoice(-ENGINE_PAN), this._buildEngineVoice(ENGINE_PAN)];
    this._buildAirflow();
    this._buildGround();
    this._buildRain();
    this._buildCabin();
    this._buildReverser();
    this._buildApu();
    this.actuators = { flap: this._buildActuator(310, 0.05, 0.13), gear: this._buildActuator(185, 0.1, 0.16) };
    this.loops = { mw: this._buildMasterWarning(), stall: this._buildStall(), fire: this._buildFireBell(), ap: this._buildApDisconnect() };
  }

  function newShared() {
    return { volume: 0.8, muted: false, cabin: 0, env: { rain: 0, wind: 0, thunder: false, onGround: false, cockpit: false, thunderTimer: 0 } };
  }

  const P = SoundEngine.prototype;

  // First-order approach of a parameter; non-finite values are ignored, repeats of the same target skipped.
  P.set = function (param, v, tc) {
    if (!param || !fin(v)) return;
    const value = clamp(v, -PARAM_LIMIT, PARAM_LIMIT);
    const last = this._targets.get(param);
    if (last !== undefined && Math.abs(last - value) <= 1e-6 * Math.max(1, Math.abs(value))) return;
    this._targets.set(param, value);
    param.setTargetAtTime(value, this.ctx.currentTime, tc === undefined ? TC_DEFAULT : tc);
  };

  P._gain = function (v, to) {
    const g = this.ctx.createGain();
    g.gain.value = v;
    if (to) g.connect(to);
    return g;
  };

  P._filter = function (type, freq, q, to, db) {
    const f = this.ctx.createBiquadFilter();
    f.type = type;
    f.frequency.value = freq;
    f.Q.value = q;
    if (db !== undefined) f.gain.value = db;
    if (to) f.connect(to);
    return f;
  };

  // A persistent oscillator through its fixed output gain.
  P._osc = function (type, freq, level, to) {
    const osc = this.ctx.createOscillator();
    osc.type = type;
    osc.frequency.value = freq;
    const out = this._gain(level, to);
    osc.connect(out);
    osc.start();
    this.sourceCount++;
    return osc;
  };

  // A persistent looping noise source through its fixed output gain.
  P._noise = function (level, to, pink) {
    const src = this.ctx.createBufferSource();
    src.buffer = pink ? this.pink : this.white;
    src.loop = true;
    const out = this._gain(level, to);
    src.connect(out);
    src.start(0, this.random() * NOISE_SECONDS * 0.9);
    this.sourceCount++;
    return src;
  };

  P._buildBuffers = function () {
    const ctx = this.ctx;
    const rate = fin(ctx.sampleRate) && ctx.sampleRate > 0 ? ctx.sampleRate : 44100;
    const len = Math.round(NOISE_SECONDS * rate);
    this.white = ctx.createBuffer(2, len, rate);
    this.pink = ctx.createBuffer(2, len, rate);
    for (let ch = 0; ch < 2; ch++) fillNoise(this.white.getChannelData(ch), this.pink.getChannelData(ch), this.random);
  };

  P._buildBuses = function () {
    const ctx = this.ctx;
    this.clipper = ctx.createWaveShaper();
    this.clipper.curve = softClipCurve();
    this.clipper.oversample = "2x";
    this.clipper.connect(ctx.destination);
    this.master = this._gain(MASTER_FLOOR, this.clipper);
    const comp = ctx.createDynamicsCompressor();
    comp.threshold.value = -8;
    comp.knee.value = 8;
    comp.ratio.value = 10;
    comp.attack.value = 0.003;
    comp.release.value = 0.18;
    comp.connect(this.master);
    this.compressor = comp;
    this.kill = this._gain(1, comp);
    this.sum = this._gain(1, this.kill);
    this.engineMuffle = this._filter("lowpass", 17500, 0.35, this.sum);
    this.exterior = this._gain(1, this.engineMuffle);
    this.engineBus = this._gain(1, this.exterior);
    this.airBus = this._gain(1, this.sum);
    this.rainMuffle = this._filter("lowpass", 17000, 0.5, this.sum);
    this.rainBus = this._gain(1, this.rainMuffle);
    this.cabinBus = this._gain(1, this.sum);
    this.cueBus = this._gain(1, this.sum);
  };

  P._buildEngineVoice = function (pan) {
    const v = { fan: [], buzz: [] };
    v.panner = this.ctx.createStereoPanner();
    v.panner.pan.value = pan;
    v.out = this._gain(1, this.engineBus);
    v.panner.connect(v.out);
    const to = v.panner;
    // fan: two detuned sawtooths and a sub-octave triangle, band-passed, plus the unfiltered body
    v.fanGain = this._gain(0, to);
    v.fanBp = this._filter("bandpass", 90, 6.5, v.fanGain);
    v.fanBody = this._gain(0, to);
    v.fanMix = this._gain(0.34, v.fanBp);
    v.fanMix.connect(v.fanBody);
    for (const [type, ratio, level] of [["sawtooth", 1, 0.42], ["sawtooth", 1.0065, 0.42], ["triangle", 0.5, 0.3]]) {
      v.fan.push({ osc: this._osc(type, 60 * ratio, level, v.fanMix), ratio });
    }
    // buzz: the multiple-pure-tone saw above the fan
    v.buzzGain = this._gain(0, to);
    v.buzzHp = this._filter("highpass", 600, 0.9, v.buzzGain);
    v.buzzMix = this._gain(0.22, v.buzzHp);
    for (const [mult, level] of [[2, 0.5], [2.021, 0.34]]) v.buzz.push({ osc: this._osc("sawtooth", 120 * mult, level, v.buzzMix), mult });
    // core roar, with the rumble body taken off its low-pass
    v.coreGain = this._gain(0, to);
    v.corePeak = this._filter("peaking", 260, 1.6, v.coreGain, 9);
    v.coreLp = this._filter("lowpass", 200, 1.1, v.corePeak);
    this._noise(0.55, v.coreLp);
    v.rumbleBodyGain = this._gain(0, to);
    v.rumbleBodyLp = this._filter("lowpass", 140, 0.8, v.rumbleBodyGain);
    v.coreLp.connect(v.rumbleBodyLp);
    // hiss
    v.hissGain = this._gain(0, to);
    v.hissHp = this._filter("highpass", 2200, 0.7, v.hissGain);
    this._noise(0.5, v.hissHp);
    // rumble, which also modulates the core level
    v.rumbleGain = this._gain(0, to);
    const rumbleLp = this._filter("lowpass", 150, 1.2, v.rumbleGain);
    v.rumbleOsc = this._osc("sawtooth", 30, 0.5, rumbleLp);
    v.coreMod = this._gain(0, v.coreGain.gain);
    rumbleLp.connect(v.coreMod);
    return v;
  };

  P._buildAirflow = function () {
    const a = {};
    a.airGain = this._gain(0, this.airBus);
    a.airLp = this._filter("lowpass", 300, 0.9, a.airGain);
    this._noise(0.5, a.airLp);
    a.hissGain = this._gain(0, this.airBus);
    a.hissPeak = this._filter("peaking", 5200, 1.1, a.hissGain, 7);
    this._noise(0.45, this._filter("highpass", 2600, 0.7, a.hissPeak));
    a.buffetGain = this._gain(0, this.airBus);
    a.buffetLp = this._filter("lowpass", 90, 3.2, a.buffetGain);
    this._noise(0.5, a.buffetLp);
    a.gustDepth = this._gain(0, a.airGain.gain);
    this._osc("sine", 0.23, 0.5, a.gustDepth);
    this._osc("sine", 0.61, 0.35, a.gustDepth);
    this.air = a;
  };

  P._buildGround = function () {
    const g = {};
    g.gain = this._gain(0, this.airBus);
    g.peak = this._filter("peaking", 75, 1.2, g.gain, 8);
    g.lp = this._filter("lowpass", 140, 1.4, g.peak);
    this._noise(0.5, g.lp);
    this.ground = g;
  };

  P._buildRain = function () {
    const r = {};
    r.gain = this._gain(0, this.rainBus);
    this._noise(0.5, this._filter("bandpass", 1500, 0.55, this._filter("highpass", 700, 0.7, r.gain)));
    this.rain = r;
  };

  P._buildCabin = function () {
    const c = {};
    const bus = this.cabinBus;
    c.hum = this._gain(0, bus);
    this._osc("triangle", 58, 0.5, this._filter("lowpass", 220, 0.9, c.hum));
    c.body = this._gain(0, bus);
    c.bodyOsc = this._osc("sine", 86, 0.4, c.body);
    c.crowd = this._gain(0, bus);
    this._noise(0.5, this._filter("bandpass", 850, 0.6, c.crowd), true);
    c.fan = this._gain(0, bus);
    this._noise(0.5, this._filter("bandpass", 430, 1.1, c.fan));
    c.fanWhine = this._gain(0, bus);
    this._osc("triangle", 232, 0.5, this._filter("bandpass", 232, 6, c.fanWhine));
    this.cabin = c;
  };

  P._buildReverser = function () {
    const r = {};
    r.gain = this._gain(0, this.airBus);
    r.lp = this._filter("lowpass", 420, 1, r.gain);
    this._noise(0.5, r.lp);
    r.howlGain = this._gain(0, this.airBus);
    r.howlOsc = this._osc("sawtooth", 90, 0.4, this._filter("bandpass", 180, 3.5, r.howlGain));
    r.wobble = this._gain(0, r.howlOsc.detune);
    this._osc("sine", 7.3, 0.5, r.wobble);
    this.reverser = r;
  };

  P._buildApu = function () {
    const a = {};
    a.gain = this._gain(0, this.engineBus);
    this._osc("sawtooth", 430, 0.4, this._filter("bandpass", 430, 4.5, a.gain));
    a.noiseGain = this._gain(0, this.engineBus);
    this._noise(0.5, this._filter("lowpass", 700, 0.9, a.noiseGain));
    this.apu = a;
  };

  P._buildActuator = function (base, noiseLevel, toneLevel) {
    const a = { on: false, remaining: 0, noiseLevel, toneLevel };
    a.gain = this._gain(0, this.cueBus);
    const bp = this._filter("bandpass", 1.5 * base, 3, a.gain);
    this._osc("sawtooth", base, 0.35, bp);
    this._osc("triangle", 2.02 * base, 0.18, bp);
    a.noiseGain = this._gain(0, this.cueBus);
    this._noise(0.5, this._filter("bandpass", 900, 0.8, a.noiseGain));
    return a;
  };

  // A loop: its output gain starts at 0 and is what start and stop move.
  P._loopOut = function () {
    return { gain: this._gain(0, this.cueBus) };
  };

  P._buildMasterWarning = function () {
    const l = this._loopOut();
    const amp = this._gain(0.5, l.gain);
    const mix = this._gain(0.8, amp);
    this._osc("triangle", 740, 0.5, mix);
    this._osc("triangle", 995, 0.28, mix);
    this._osc("square", 3.1, 0.5, this._gain(0.5, amp.gain));
    return l;
  };

  P._buildStall = function () {
    const l = this._loopOut();
    const amp = this._gain(0.5, l.gain);
    const osc = this._osc("sawtooth", 82, 0.5, this._filter("bandpass", 210, 1.8, amp));
    this._osc("square", 26.5, 0.5, this._gain(0.48, amp.gain));
    this._osc("sine", 4.7, 0.5, this._gain(38, osc.detune));
    return l;
  };

  P._buildFireBell = function () {
    const l = this._loopOut();
    const amp = this._gain(0.55, l.gain);
    const mix = this._gain(0.5, amp);
    for (const [f, level] of [[1046, 0.5], [1568, 0.26], [2093, 0.14]]) this._osc("sine", f, level, mix);
    this._osc("sine", 13.2, 0.5, this._gain(0.42, amp.gain));
    this._osc("square", 1.15, 0.5, this._gain(0.42, amp.gain));
    return l;
  };

  P._buildApDisconnect = function () {
    const l = this._loopOut();
    const amp2 = this._gain(0.5, l.gain);
    const amp1 = this._gain(0.5, amp2);
    this._osc("square", 1180, 0.4, this._filter("bandpass", 1180, 1.6, amp1));
    this._osc("square", 5.5, 0.5, this._gain(0.5, amp1.gain));
    this._osc("square", 0.75, 0.5, this._gain(0.45, amp2.gain));
    return l;
  };

  // ---------------------------------------------------------------- state changes

  P.startLoop = function (name, level) {
    const l = this.loops[name];
    if (l) this.set(l.gain.gain, clamp(num(level, 0), 0, 1), 0.03);
  };

  P.stopLoop = function (name) {
    const l = this.loops[name];
    if (l) this.set(l.gain.gain, 0, 0.05);
  };

  P.startActuator = function (name) {
    const a = this.actuators[name];
    if (!a) return;
    a.on = true;
    a.remaining = Math.max(a.remaining, ACTUATOR_TAIL_S);
    this.set(a.gain.gain, a.toneLevel, 0.04);
    this.set(a.noiseGain.gain, a.noiseLevel, 0.04);
  };

  P.stopActuator = function (name) {
    const a = this.actuators[name];
    if (!a) return;
    a.on = false;
    a.remaining = 0;
    this.set(a.gain.gain, 0, 0.12);
    this.set(a.noiseGain.gain, 0, 0.12);
  };

  P.applyVolume = function () {
    const s = this.shared;
    const v = s.muted || this.silenced ? 0 : Math.pow(clamp(s.volume, 0, 1), 1.5);
    this.set(this.master.gain, v, 0.05);
  };

  P.setSilenced = function (on, tc) {
    this.silenced = !!on;
    this.set(this.kill.gain, on ? 0 : 1, tc);
    this.applyVolume();
  };

  P.stop = function () {
    for (const name of Object.keys(this.loops)) this.stopLoop(name);
    this.stopActuator("flap");
    this.stopActuator("gear");
    this.setSilenced(true, 0.06);
  };

  // The type's derived coefficients through the configuration's accessor; null when they cannot be had.
  function derivedAero(key) {
    if (!FS.Aero || typeof FS.Aero.get !== "function") return null;
    try {
      return FS.Aero.get(key);
    } catch (e) {
      return null;
    }
  }

  // Builds the profile for a type; `log` is the module log (null offline).
  P.loadAircraft = function (typeKey, log) {
    const db = FS.AIRCRAFT_DB || {};
    let key = null;
    if (hasOwn(db, PROFILE_TYPE)) key = PROFILE_TYPE;
    else if (typeof typeKey === "string" && hasOwn(db, typeKey)) key = typeKey;
    const entry = key != null ? db[key] : null;
    if (entry && entry.engines) {
      const aero = derivedAero(key);
      this.prof = buildProfile(entry.engines, aero ? aero.machCrit : undefined, "shared");
    } else {
      this.prof = buildProfile(null, 0.78, "default");
      if (typeKey != null && log) log.warn("audio.js: 未找到机型音色 " + typeKey + ", 使用默认音色");
    }
    this.setSilenced(false, 0.08);
    this._first = true; // a new flight: its first positions start no actuator or speed-brake sound
    const e = this.prof.eng;
    this.set(this.voices[0].panner.pan, e.count >= 2 ? -ENGINE_PAN : -0.12);
    this.set(this.voices[1].panner.pan, ENGINE_PAN);
    this.set(this.reverser.wobble.gain, 0);
    if (log) log.info("音频音色已加载: " + this.prof.key + " (" + e.model + ", 涵道比 " + e.bypass + ", 风扇 " + e.fanDiameter + " m)");
  };

  P.setListener = function (pos, fwd, up) {
    const l = this.ctx.listener;
    if (!l) return;
    const p = { x: num(pos && pos.x, 0), y: num(pos && pos.y, 0), z: num(pos && pos.z, 0) };
    const f = unit(fwd, 0, 0, -1);
    const u = unit(up, 0, 1, 0);
    if (l.positionX) {
      this.set(l.positionX, p.x, 0.02);
      this.set(l.positionY, p.y, 0.02);
      this.set(l.positionZ, p.z, 0.02);
      this.set(l.forwardX, f.x, 0.02);
      this.set(l.forwardY, f.y, 0.02);
      this.set(l.forwardZ, f.z, 0.02);
      this.set(l.upX, u.x, 0.02);
      this.set(l.upY, u.y, 0.02);
      this.set(l.upZ, u.z, 0.02);
    } else if (typeof l.setPosition === "function") {
      l.setPosition(p.x, p.y, p.z);
      if (typeof l.setOrientation === "function") l.setOrientation(f.x, f.y, f.z, u.x, u.y, u.z);
    }
    this.listenerPos = p;
  };

  function unit(v, dx, dy, dz) {
    const x = num(v && v.x, NaN);
    const y = num(v && v.y, NaN);
    const z = num(v && v.z, NaN);
    const len = Math.sqrt(x * x + y * y + z * z);
    if (!fin(len) || len < 1e-9) return { x: dx, y: dy, z: dz };
    return { x: x / len, y: y / len, z: z / len };
  }

  // ---------------------------------------------------------------- per-frame update

  P.update = function (dtIn, state) {
    const s = state || {};
    const env = this.shared.env;
    const prof = this.prof;
    const e = prof.eng;
    const dt = clamp(fin(dtIn) ? dtIn : 0.016, 0, 0.25);
    const cockpit = typeof s.cockpit === "boolean" ? s.cockpit : env.cockpit;
    const onGround = typeof s.onGround === "boolean" ? s.onGround : env.onGround;
    const rain = clamp(Math.max(num(s.rain, 0), env.rain), 0, 1);
    const turb = clamp(num(s.turbulence, 0), 0, 1);
    const windBed = clamp(Math.max(env.wind, num(s.windSpeedKt, 0) / 70), 0, 1);

    // 2. smoothed flight values
    const sm = this._sm;
    const mach = num(s.mach, num(s.machNumber, 0));
    sm.ias = U.damp(sm.ias, Math.max(0, num(s.iasKt, 0)), 0.18, dt);
    sm.mach = U.damp(sm.mach, Math.max(0, mach), 0.25, dt);
    sm.gs = U.damp(sm.gs, Math.max(0, num(s.gsKt, 0)), 0.15, dt);
    sm.alt = U.damp(sm.alt, num(s.altFt, 0), 0.6, dt);

    // 3-4. engines, beating slightly against each other
    const running = s.engineRunning !== false;
    const n1L = running ? num(s.n1L, 0) : 0;
    const n1R = running ? num(s.n1R, 0) : 0;
    this._beat += 0.31 * dt;
    const ph = this._beat;
    const beatL = 1 + 0.0011 * Math.sin(1.7 * ph);
    const beatR = 1.0058 + 0.0014 * Math.sin(2.3 * ph + 1.1);
    this._updateVoice(this.voices[0], n1L, num(s.egtL, e.egtIdle), beatL, running && e.count >= 1);
    this._updateVoice(this.voices[1], n1R, num(s.egtR, e.egtIdle), beatR, running && e.count >= 2);

    // 5. engines muffled inside
    this.set(this.engineMuffle.frequency, cockpit ? 1050 : 17500, 0.25);
    this.set(this.engineMuffle.Q, cockpit ? 0.9 : 0.35, 0.25);
    this.set(this.exterior.gain, cockpit ? 0.62 : 1, 0.25);

    // 6. airflow
    const v = sm.ias;
    const a = this.air;
    const altFade = U.lerp(1, 0.82, clamp(sm.alt / 40000, 0, 1));
    this.set(a.airGain.gain, (Math.pow(clamp(v / 340, 0, 1), 1.7) * 0.3 + windBed * windBed * 0.1) * altFade, 0.15);
    this.set(a.airLp.frequency, clamp(220 + 3.4 * v, 180, 3200), 0.15);
    this.set(a.hissGain.gain, smooth((v - 235) / 190) * 0.17 + turb * 0.02, 0.15);
    this.set(a.hissPeak.frequency, clamp(4200 + 6 * v, 3000, 9500), 0.2);
    const buffet = clamp((sm.mach - prof.machCrit + 0.03) / 0.09, 0, 1);
    this.set(a.buffetGain.gain, buffet * buffet * 0.2 + turb * 0.012, 0.12);
    this.set(a.buffetLp.frequency, clamp(70 + 40 * buffet, 50, 200), 0.2);
    this.set(a.gustDepth.gain, turb * 0.07 + windBed * 0.02, 0.4);
    this.set(this.airBus.gain, cockpit ? 0.68 : 1, 0.25);

    // 7. ground roll (the touchdown cue belongs to the flight model's touchdown event)
    const gs = sm.gs;
    this.set(this.ground.gain.gain, onGround ? clamp(gs / 130, 0, 1) * 0.22 : 0, 0.15);
    this.set(this.ground.lp.frequency, clamp(60 + 2.6 * gs, 45, 700), 0.15);
    this.set(this.ground.peak.frequency, clamp(55 + 1.4 * gs, 40, 320), 0.2);

    // 9. reversers
    const r = clamp(Math.max(n1L, n1R) / e.n1Max, 0, 1);
    const amount = clamp(num(s.reverserPos, 0), 0, 1) * (0.25 + 0.75 * r);
    const rev = this.reverser;
    this.set(rev.gain.gain, amount * 0.34, 0.08);
    this.set(rev.lp.frequency, clamp(260 + 500 * r, 150, 1400), 0.1);
    this.set(rev.howlGain.gain, amount * 0.16, 0.08);
    this.set(rev.howlOsc.frequency, clamp((55 + 70 * r) * prof.fanScale, 30, 400), 0.1);
    this.set(rev.wobble.gain, amount > 0.02 ? 260 : 0, 0.2);

    // 10. actuators sound while their surface moves and 1.2 s longer
    const flap = num(s.flapPos, this._prevFlap);
    const gear = num(s.gearPos, this._prevGear);
    if (!this._first) {
      if (Math.abs(flap - this._prevFlap) > 0.0004) this.startActuator("flap");
      if (Math.abs(gear - this._prevGear) > 0.0004) this.startActuator("gear");
    }
    for (const name of ["flap", "gear"]) {
      const act = this.actuators[name];
      if (!act.on) continue;
      act.remaining -= dt;
      if (act.remaining <= 0) this.stopActuator(name);
    }
    this._prevFlap = flap;
    this._prevGear = gear;

    // 11. speed brakes, once per cooldown
    const spoiler = num(s.spoilerPos, this._prevSpoiler);
    this._sbCooldown -= dt;
    if (!this._first && spoiler - this._prevSpoiler > 0.06 && this._sbCooldown <= 0) {
      this.playCue("speedbrake", { gain: 0.9 });
      this._sbCooldown = SPEEDBRAKE_COOLDOWN_S;
    }
    this._prevSpoiler = spoiler;

    // 12. APU
    this.set(this.apu.gain.gain, s.apuRunning ? 0.055 : 0, 0.5);
    this.set(this.apu.noiseGain.gain, s.apuRunning ? 0.05 : 0, 0.5);

    // 13. rain
    this.set(this.rain.gain.gain, rain * rain * 0.3 + rain * 0.06, 0.6);
    this.set(this.rainMuffle.frequency, cockpit ? 5200 : 17000, 0.3);
    this.set(this.rainBus.gain, cockpit ? 0.8 : 1, 0.3);

    // 14. thunder, placed around the listener
    env.thunderTimer -= dt;
    if (env.thunder && rain > 0.25 && env.thunderTimer <= 0) {
      env.thunderTimer = 4.5 + this.random() * 10.5;
      const lp = this.listenerPos;
      const pos = { x: lp.x - 500 + this.random() * 1000, y: lp.y + 120 + this.random() * 480, z: lp.z - 350 + this.random() * 1050 };
      this.playCue("thunder", { gain: 0.7 + this.random() * 0.3, ref: 420, pos });
    } else if (env.thunderTimer < 0) {
      env.thunderTimer = 3 + this.random() * 6;
    }

    // 15. cabin
    const c = clamp(Math.max(this.shared.cabin, cockpit ? 0.35 : 0), 0, 1);
    const cab = this.cabin;
    this.set(cab.hum.gain, 0.1 * c, 0.5);
    this.set(cab.body.gain, c * (0.03 + 0.02 * clamp(sm.mach / 0.85, 0, 1)), 0.5);
    this.set(cab.crowd.gain, 0.035 * c * c, 0.8);
    this.set(cab.fan.gain, cockpit ? 0.075 * c : 0, 0.4);
    this.set(cab.fanWhine.gain, cockpit ? 0.022 * c : 0, 0.4);
    this.set(cab.bodyOsc.frequency, 84 + 10 * clamp(sm.mach, 0, 1), 0.6);

    // 16. kill gain
    this.set(this.kill.gain, this.silenced ? 0 : 1, 0.08);
    this._first = false;
  };

  P._updateVoice = function (v, n1, egt, beat, audible) {
    const prof = this.prof;
    const e = prof.eng;
    const n1norm = clamp(n1 / Math.max(1, e.n1Max), 0, 1);
    const u = clamp((n1 - e.n1Idle) / Math.max(1, e.n1Max - e.n1Idle), 0, 1);
    const spl = audible ? 0.05 + 0.95 * Math.pow(n1norm, 2.2) : 0;
    const egtN = clamp((egt - e.egtIdle) / Math.max(1, e.egtMax - e.egtIdle), 0, 1);
    const f0 = fanFrequency(prof, n1);
    const tc = 0.055;
    for (const f of v.fan) this.set(f.osc.frequency, clamp(f0 * f.ratio * beat, 12, 12000), f.ratio === 0.5 ? 2 * tc : tc);
    this.set(v.fanBp.frequency, clamp(1.05 * f0, 30, 16000), tc);
    this.set(v.fanBp.Q, U.lerp(7.5, 4.5, u), 0.3);
    this.set(v.fanGain.gain, spl * prof.whine * 0.3 * (0.35 + 0.65 * smooth(1.4 * u)), tc);
    this.set(v.fanBody.gain, spl * prof.fanRumble * 0.1, 2 * tc);
    for (const b of v.buzz) this.set(b.osc.frequency, clamp(f0 * b.mult * beat, 20, 16000), tc);
    this.set(v.buzzHp.frequency, clamp(1.8 * f0, 200, 16000), 0.12);
    this.set(v.buzzGain.gain, u * u * u * spl * prof.buzz * 0.22, tc);
    this.set(v.coreLp.frequency, clamp(120 + 1600 * Math.pow(u, 1.15), 60, 9000), 0.08);
    this.set(v.coreLp.Q, U.lerp(0.8, 1.5, u), 0.2);
    this.set(v.corePeak.frequency, clamp(200 + 320 * u, 120, 900), 0.15);
    this.set(v.corePeak.gain, U.lerp(6, 12, egtN), 0.2);
    const coreLevel = spl * prof.core * (0.42 + 0.18 * egtN);
    this.set(v.coreGain.gain, coreLevel, tc);
    this.set(v.rumbleBodyLp.frequency, clamp(90 + 180 * u, 50, 500), 0.12);
    this.set(v.rumbleBodyGain.gain, spl * prof.fanRumble * 0.34, tc);
    this.set(v.hissHp.frequency, clamp(1400 + 2600 * u, 600, 12000), 0.12);
    this.set(v.hissGain.gain, spl * prof.hiss * smooth((u - 0.62) / 0.38) * 0.17, tc);
    this.set(v.rumbleOsc.frequency, clamp(18 + 37 * u, 6, 120), 0.15);
    this.set(v.rumbleGain.gain, spl * prof.rumble * 0.26, tc);
    this.set(v.coreMod.gain, spl * coreLevel * (0.18 + 0.3 * u), 0.1);
  };

  // ---------------------------------------------------------------- one-shot primitives

  // Positional parts get their own panner at the point, straight into the cue bus.
  P._target = function (o) {
    const p = o.pos;
    if (!p || !fin(p.x) || !fin(p.y) || !fin(p.z)) return { node: this.cueBus, panner: null };
    const pan = this.ctx.createPanner();
    pan.panningModel = "HRTF";
    pan.distanceModel = "inverse";
    pan.refDistance = clamp(num(o.ref, 25), 1, 3000);
    pan.maxDistance = 4000;
    pan.rolloffFactor = 1.1;
    if (pan.positionX) {
      pan.positionX.value = p.x;
      pan.positionY.value = p.y;
      pan.positionZ.value = p.z;
    } else if (typeof pan.setPosition === "function") {
      pan.setPosition(p.x, p.y, p.z);
    }
    pan.connect(this.cueBus);
    return { node: pan, panner: pan };
  };

  // head → filter → second filter → stereo pan → target; returns the head and every node made.
  P._chain = function (o, filters) {
    const ctx = this.ctx;
    const nodes = [];
    const target = this._target(o);
    if (target.panner) nodes.push(target.panner);
    let next = target.node;
    if (fin(o.pan)) {
      const sp = ctx.createStereoPanner();
      sp.pan.value = clamp(o.pan, -1, 1);
      sp.connect(next);
      nodes.push(sp);
      next = sp;
    }
    for (let k = filters.length - 1; k >= 0; k--) {
      const f = filters[k];
      const bq = ctx.createBiquadFilter();
      bq.type = f.type;
      bq.Q.value = num(f.q, 0.8);
      if (f.type === "peaking") bq.gain.value = num(f.db, 6);
      bq.frequency.setValueAtTime(clamp(num(f.f, 1000), 10, 20000), o.t0);
      if (fin(f.end)) bq.frequency.exponentialRampToValueAtTime(clamp(f.end, 10, 20000), o.t0 + f.sweep * o.dur);
      bq.connect(next);
      nodes.push(bq);
      next = bq;
    }
    const head = ctx.createGain();
    head.connect(next);
    nodes.push(head);
    const g = head.gain;
    g.setValueAtTime(0.0001, o.t0);
    g.linearRampToValueAtTime(o.peak, o.t0 + o.attack);
    if (o.hold > 0) g.linearRampToValueAtTime(o.peak * o.holdLevel, o.t0 + o.attack + o.hold * (o.dur - o.attack));
    g.exponentialRampToValueAtTime(0.0001, o.t0 + o.dur);
    return { head, nodes };
  };

  // Disconnects every node once the last source has ended.
  function releaseWhenEnded(sources, nodes) {
    let left = sources.length;
    const done = () => {
      if (--left > 0) return;
      for (const n of nodes) {
        try {
          n.disconnect();
        } catch (e) {
          /* already gone */
        }
      }
    };
    for (const s of sources) s.onended = done;
  }

  function envelope(o, d) {
    const dur = clamp(num(o.dur, d.dur), d.minDur, 20);
    const peak = clamp(Math.abs(num(o.peak, d.peak)), 0.00001, 1.5);
    const hold = fin(o.hold) && o.hold > 0 ? clamp(o.hold, 0, 1) : 0;
    return {
      dur,
      peak,
      attack: clamp(num(o.attack, d.attack), d.minAttack, dur / 2),
      hold,
      holdLevel: clamp(num(o.holdLevel, d.holdLevel), 0.02, 1),
      pos: o.pos,
      ref: o.ref,
      pan: o.pan,
    };
  }

  // A tone: one oscillator per partial gliding from f0 to f1.
  P.tone = function (o) {
    const ctx = this.ctx;
    const env = envelope(o, { dur: 0.2, minDur: 0.02, peak: 0.15, attack: 0.005, minAttack: 0.001, holdLevel: 0.75 });
    env.t0 = ctx.currentTime + clamp(num(o.delay, 0), 0, 30);
    const f0 = clamp(Math.abs(num(o.f0, 440)), 20, 18000);
    const f1 = fin(o.f1) ? clamp(Math.abs(o.f1), 20, 18000) : f0;
    const filters = o.filter ? [Object.assign({ sweep: 0.9 }, o.filter)] : [];
    const { head, nodes } = this._chain(env, filters);
    const partials = (Array.isArray(o.partials) ? o.partials : [1]).filter((m) => fin(m) && m >= 0.05 && m <= 24);
    if (partials.length === 0) partials.push(1);
    const sources = [];
    const stopAt = env.t0 + env.dur + 0.05;
    partials.forEach((m, k) => {
      const osc = ctx.createOscillator();
      osc.type = o.type || "sine";
      const a = clamp(f0 * m, 15, 20000);
      const b = clamp(f1 * m, 15, 20000);
      osc.frequency.setValueAtTime(a, env.t0);
      if (Math.abs(b - a) > 0.5) osc.frequency.exponentialRampToValueAtTime(b, env.t0 + 0.93 * env.dur);
      if (fin(o.detune)) osc.detune.value = clamp(o.detune, -2400, 2400);
      const g = ctx.createGain();
      g.gain.value = partials.length === 1 ? 1 : k === 0 ? 0.72 : 0.34;
      osc.connect(g);
      g.connect(head);
      osc.start(env.t0);
      osc.stop(stopAt);
      sources.push(osc);
      nodes.push(osc, g);
    });
    releaseWhenEnded(sources, nodes);
  };

  // A noise burst through one or two filters.
  P.noise = function (o) {
    const ctx = this.ctx;
    const env = envelope(o, { dur: 0.2, minDur: 0.01, peak: 0.2, attack: 0.004, minAttack: 0.0005, holdLevel: 0.7 });
    env.t0 = ctx.currentTime + clamp(num(o.delay, 0), 0, 30);
    const filters = [{ type: o.type || "bandpass", f: num(o.f0, 1000), q: num(o.q, 0.8), end: o.f1, sweep: 0.92, db: o.db }];
    if (o.type2) filters.push({ type: o.type2, f: num(o.f2, 200), q: num(o.q2, 0.8), db: o.db2 });
    const { head, nodes } = this._chain(env, filters);
    const src = ctx.createBufferSource();
    src.buffer = o.pink ? this.pink : this.white;
    src.loop = true;
    if (fin(o.rate)) src.playbackRate.value = clamp(o.rate, 0.1, 4);
    src.connect(head);
    src.start(env.t0, this.random() * NOISE_SECONDS * 0.9);
    src.stop(env.t0 + env.dur + 0.05);
    nodes.push(src);
    releaseWhenEnded([src], nodes);
  };

  P.playCue = function (name, options) {
    if (typeof name !== "string" || !hasOwn(CUES, name)) return;
    const opt = options || {};
    const g = clamp(num(opt.gain, 1), 0, 4);
    const delay = clamp(num(opt.delay, 0), 0, 30);
    const pos = opt.pos && fin(opt.pos.x) && fin(opt.pos.y) && fin(opt.pos.z) ? { x: opt.pos.x, y: opt.pos.y, z: opt.pos.z } : null;
    const ref = num(opt.ref, 25);
    const self = this;
    const at = (o, t, where) => Object.assign({}, o, { delay: delay + (t || 0) }, where === false ? null : { pos, ref });
    const k = {
      g,
      engine: this,
      T: (o, t, where) => self.tone(at(o, t, where)),
      N: (o, t, where) => self.noise(at(o, t, where)),
    };
    try {
      CUES[name](k, g);
    } catch (e) {
      /* a failing cue stays silent */
    }
  };

  P.dispose = function () {
    for (const name of Object.keys(this.loops)) this.stopLoop(name);
    this.stopActuator("flap");
    this.stopActuator("gear");
    this.silenced = true;
    this.set(this.kill.gain, 0, 0.03);
    try {
      const p = this.ctx.close();
      if (p && typeof p.catch === "function") p.catch(() => {});
    } catch (e) {
      /* closing twice */
    }
  };

  // ---------------------------------------------------------------- cues

  const bp = (f, q, end) => ({ type: "bandpass", f, q, end });
  const lp = (f, q, end) => ({ type: "lowpass", f, q, end });

  function chimePair(k, f1, f2, dur) {
    const o = { type: "sine", partials: [1, 2], dur, peak: 0.2 * k.g, attack: 0.012 };
    k.T(Object.assign({ f0: f1 }, o));
    k.T(Object.assign({ f0: f2 }, o), 0.55 * dur);
  }

  function bellStrike(k, t, g) {
    k.T({ type: "sine", f0: 1046, partials: [1, 1.5, 2, 2.76], dur: 1.15, peak: 0.17 * g, attack: 0.004 }, t);
    k.N({ type: "bandpass", f0: 2600, q: 2.5, dur: 0.06, peak: 0.05 * g, attack: 0.002 }, t);
  }

  function gpwsPasses(k, type, freqs, dur, peak, gap) {
    const pass2 = 3 * 0.17 + 0.14;
    for (const start of [0, pass2]) {
      freqs.forEach((f, i) => {
        k.T({ type, f0: f, dur, peak: peak * k.g, attack: 0.008, filter: bp(1.35 * f, 1.2) }, start + i * gap);
      });
    }
  }

  function gpwsNumber(base, formant) {
    return (k) => {
      k.T({ type: "triangle", f0: base, f1: 0.8 * base, dur: 0.32, peak: 0.2 * k.g, attack: 0.018, hold: 0.35, holdLevel: 0.85, filter: bp(formant, 3.2) });
      k.T({ type: "sine", f0: 2 * base, f1: 1.55 * base, dur: 0.14, peak: 0.055 * k.g, attack: 0.01 });
    };
  }

  function syllables(list, formant) {
    return (k) => {
      let t = 0;
      let prev = 0;
      for (const [f, dur] of list) {
        t += 0.92 * prev;
        k.T({ type: "sawtooth", f0: f, f1: 0.94 * f, dur, peak: 0.16 * k.g, attack: 0.012, hold: 0.35, holdLevel: 0.9, filter: bp(formant, 2.6) }, t);
        k.T({ type: "sine", f0: 2.02 * f, dur: 0.8 * dur, peak: 0.045 * k.g, attack: 0.012 }, t);
        prev = dur;
      }
    };
  }

  const loopCue = (name, level) => (k) => k.engine.startLoop(name, level * k.g);
  const stopCue = (name) => (k) => k.engine.stopLoop(name);

  const CUES = {
    click(k, g) {
      k.N({ f0: 2600, q: 5, dur: 0.03, peak: 0.085 * g, attack: 0.001 });
      k.T({ type: "sine", f0: 1750, f1: 1200, dur: 0.028, peak: 0.035 * g, attack: 0.001 });
    },
    click_hard(k, g) {
      k.N({ f0: 1300, q: 3, dur: 0.055, peak: 0.18 * g, attack: 0.001 });
      k.T({ type: "square", f0: 420, f1: 190, dur: 0.07, peak: 0.09 * g, attack: 0.001, filter: lp(1400, 0.9) });
    },
    chime: (k) => chimePair(k, 587.33, 784, 0.4),
    cabin_chime: (k) => chimePair(k, 587.33, 784, 0.4),
    chime_high: (k) => chimePair(k, 784, 1046.5, 0.34),
    chime_low(k, g) {
      k.T({ type: "sine", f0: 440, partials: [1, 2, 3], dur: 0.55, peak: 0.22 * g, attack: 0.02 });
    },
    takeoff_config(k, g) {
      [440, 587.33, 784].forEach((f, i) => {
        k.T({ type: "triangle", f0: f, dur: 0.16, peak: 0.19 * g, attack: 0.012, hold: 0.4, holdLevel: 0.8, filter: lp(6 * f, 0.7) }, i * 0.19);
      });
    },
    ap_disconnect(k, g) {
      for (let r = 0; r < 3; r++) {
        for (let j = 0; j < 2; j++) {
          k.T({ type: "square", f0: 1180, dur: 0.12, peak: 0.15 * g, attack: 0.004, filter: bp(1180, 1.4) }, r * 0.82 + j * 0.19);
        }
      }
    },
    ap_disconnect_loop: loopCue("ap", 0.19),
    ap_disconnect_stop: stopCue("ap"),
    ap_disconnect_loop_stop: stopCue("ap"),
    master_warning: loopCue("mw", 0.2),
    master_warning_start: loopCue("mw", 0.2),
    master_warning_stop: stopCue("mw"),
    master_caution(k, g) {
      k.T({ type: "triangle", f0: 620, dur: 0.3, peak: 0.17 * g, attack: 0.01, hold: 0.35, holdLevel: 0.85, filter: lp(4000, 0.7) });
    },
    master_caution_boeing(k, g) {
      for (const t of [0, 0.17]) {
        k.T({ type: "square", f0: 1050, dur: 0.11, peak: 0.1 * g, attack: 0.004, hold: 0.7, holdLevel: 0.9, filter: lp(3000, 0.7) }, t);
      }
    },
    siren(k, g) {
      k.T({ type: "sawtooth", f0: 520, f1: 1250, dur: 0.48, peak: 0.12 * g, attack: 0.02, hold: 0.8, holdLevel: 0.95, filter: lp(2600, 0.8) });
    },
    stall_start: loopCue("stall", 0.3),
    stall_stop: stopCue("stall"),
    stall(k, g) {
      k.T({ type: "sawtooth", f0: 92, f1: 78, dur: 0.75, peak: 0.2 * g, attack: 0.01, filter: bp(215, 1.8) });
      k.T({ type: "square", f0: 47, f1: 40, dur: 0.75, peak: 0.07 * g, attack: 0.01, filter: lp(300, 1) }, 0, false);
    },
    overspeed(k, g) {
      for (let i = 0; i < 9; i++) k.N({ f0: 3100, q: 5, dur: 0.014, peak: 0.16 * g, attack: 0.001 }, i * 0.052);
    },
    gpws_terrain: (k) => gpwsPasses(k, "square", [420, 330, 420], 0.16, 0.19, 0.17),
    gpws_pull_up: (k) => gpwsPasses(k, "sawtooth", [880, 1046, 1245], 0.1, 0.17, 0.105),
    gpws_50: gpwsNumber(640, 1200),
    gpws_40: gpwsNumber(590, 1120),
    gpws_30: gpwsNumber(545, 1050),
    gpws_20: gpwsNumber(500, 980),
    gpws_10: gpwsNumber(455, 910),
    gpws_sink_rate(k, g) {
      for (const t of [0, 0.34]) k.T({ type: "triangle", f0: 780, f1: 620, dur: 0.2, peak: 0.17 * g, attack: 0.01, filter: bp(1000, 2.2) }, t);
    },
    gpws_glideslope(k, g) {
      for (const t of [0, 0.4]) k.T({ type: "sine", f0: 640, f1: 500, dur: 0.26, peak: 0.15 * g, attack: 0.015, filter: lp(3000, 0.7) }, t);
    },
    gpws_minimums(k, g) {
      k.T({ type: "sine", f0: 880, f1: 700, partials: [1, 2], dur: 0.42, peak: 0.16 * g, attack: 0.02 });
    },
    gpws_retard(k, g) {
      for (const t of [0, 0.26]) k.T({ type: "triangle", f0: 520, f1: 430, dur: 0.18, peak: 0.18 * g, attack: 0.008, filter: bp(780, 3) }, t);
    },
    tcas_traffic: syllables([[545, 0.15], [505, 0.22]], 1150),
    tcas_climb: syllables([[470, 0.13], [560, 0.13], [665, 0.22]], 1250),
    tcas_descend: syllables([[700, 0.13], [565, 0.13], [465, 0.24]], 1050),
    wind_shear(k, g) {
      for (let p = 0; p < 3; p++) {
        k.T({ type: "square", f0: 700, dur: 0.13, peak: 0.15 * g, attack: 0.006, filter: bp(950, 1.4) }, p * 0.3);
        k.T({ type: "square", f0: 520, dur: 0.13, peak: 0.15 * g, attack: 0.006, filter: bp(760, 1.4) }, p * 0.3 + 0.15);
      }
      k.N({ f0: 380, f1: 900, q: 0.8, dur: 1.1, peak: 0.1 * g, attack: 0.25, hold: 0.3 });
    },
    fire(k, g) {
      for (const t of [0, 0.55, 1.1]) bellStrike(k, t, g);
    },
    fire_bell: (k, g) => bellStrike(k, 0, g),
    fire_loop: loopCue("fire", 0.19),
    fire_loop_stop: stopCue("fire"),
    engine_fire_test(k, g) {
      k.T({ type: "square", f0: 300, dur: 0.9, peak: 0.11 * g, attack: 0.05, hold: 0.5, holdLevel: 0.9, filter: lp(900, 0.8) });
      k.T({ type: "sine", f0: 620, f1: 615, dur: 0.9, peak: 0.07 * g, attack: 0.05 });
      bellStrike(k, 1.0, 0.8 * g);
      bellStrike(k, 1.55, 0.8 * g);
    },
    autopilot_engage(k, g) {
      k.T({ type: "sine", f0: 660, partials: [1, 2], dur: 0.34, peak: 0.15 * g, attack: 0.06 });
    },
    altitude_alert(k, g) {
      for (const f of [523.25, 659.25, 783.99]) k.T({ type: "sine", f0: f, dur: 0.72, peak: 0.12 * g, attack: 0.08, hold: 0.3, holdLevel: 0.85 });
    },
    touchdown(k, g) {
      k.N({ f0: 1700, f1: 420, q: 3.4, dur: 0.3, peak: 0.34 * g, attack: 0.002 });
      k.T({ type: "sine", f0: 82, f1: 42, dur: 0.34, peak: 0.3 * g, attack: 0.003, filter: lp(220, 1.1) });
      k.N({ type: "highpass", f0: 2500, q: 0.7, dur: 0.1, peak: 0.12 * g, attack: 0.001 });
    },
    tire_screech(k, g) {
      k.N({ f0: 2400, f1: 1900, q: 7, type2: "highpass", f2: 1200, q2: 0.7, dur: 0.95, peak: 0.24 * g, attack: 0.03, hold: 0.45, holdLevel: 0.8 });
      k.T({ type: "triangle", f0: 1180, f1: 1080, dur: 0.9, peak: 0.05 * g, attack: 0.05, filter: bp(1200, 8) });
    },
    brake_squeal(k, g) {
      k.T({ type: "triangle", f0: 1980, f1: 1720, dur: 1.15, peak: 0.11 * g, attack: 0.04, hold: 0.5, holdLevel: 0.85, filter: bp(1900, 9) });
      k.N({ f0: 2600, q: 4, dur: 1.1, peak: 0.07 * g, attack: 0.05, hold: 0.5, holdLevel: 0.8 });
    },
    gear_up(k, g) {
      k.N({ f0: 1900, q: 2.6, dur: 0.06, peak: 0.2 * g, attack: 0.001 });
      k.T({ type: "sine", f0: 95, f1: 46, dur: 0.28, peak: 0.24 * g, attack: 0.003, filter: lp(200, 1) });
      k.N({ type: "lowpass", f0: 300, q: 0.8, dur: 0.45, peak: 0.09 * g, attack: 0.02 }, 0.05);
    },
    gear_down(k, g) {
      k.N({ type: "highpass", f0: 900, q: 0.7, dur: 0.55, peak: 0.12 * g, attack: 0.03, hold: 0.35, holdLevel: 0.8 });
      k.T({ type: "sine", f0: 88, f1: 38, dur: 0.45, peak: 0.3 * g, attack: 0.004, filter: lp(190, 1) }, 0.28);
      k.N({ f0: 1500, q: 2.2, dur: 0.07, peak: 0.22 * g, attack: 0.001 }, 0.3);
      k.N({ f0: 1750, q: 2.6, dur: 0.07, peak: 0.18 * g, attack: 0.001 }, 0.42);
    },
    flap_motor: (k) => k.engine.startActuator("flap"),
    gear_motor: (k) => k.engine.startActuator("gear"),
    speedbrake(k, g) {
      k.N({ type: "highpass", f0: 1300, q: 0.7, type2: "peaking", f2: 3200, q2: 1, dur: 0.7, peak: 0.15 * g, attack: 0.035, hold: 0.3, holdLevel: 0.75 });
      k.T({ type: "sawtooth", f0: 260, f1: 190, dur: 0.5, peak: 0.05 * g, attack: 0.03, filter: bp(420, 2.5) });
    },
    rat(k, g) {
      k.T({ type: "sawtooth", f0: 260, f1: 1500, dur: 1.6, peak: 0.16 * g, attack: 0.1, hold: 0.35, holdLevel: 0.9, filter: bp(900, 2.2) });
      k.N({ f0: 1200, f1: 2600, q: 0.9, dur: 1.7, peak: 0.09 * g, attack: 0.2, hold: 0.4, holdLevel: 0.85 });
    },
    apu_start(k, g) {
      k.N({ type: "lowpass", f0: 200, f1: 900, q: 0.8, dur: 2.4, peak: 0.13 * g, attack: 0.5, hold: 0.35, holdLevel: 0.8 });
      k.T({ type: "sawtooth", f0: 90, f1: 440, dur: 2.3, peak: 0.1 * g, attack: 0.4, hold: 0.4, holdLevel: 0.85, filter: bp(420, 3) });
      k.T({ type: "sine", f0: 1200, f1: 200, dur: 0.9, peak: 0.05 * g, attack: 0.05 });
    },
    engine_start(k, g) {
      k.N({ type: "lowpass", f0: 120, f1: 1300, q: 0.9, dur: 4, peak: 0.2 * g, attack: 1.6, hold: 0.3, holdLevel: 0.85 });
      k.T({ type: "sawtooth", f0: 42, f1: 190, dur: 3.8, peak: 0.13 * g, attack: 1.4, hold: 0.35, holdLevel: 0.9, filter: bp(200, 2.4) });
      k.T({ type: "triangle", f0: 150, f1: 520, dur: 3.2, peak: 0.05 * g, attack: 1.2 }, 0.8);
    },
    engine_shutdown(k, g) {
      k.T({ type: "sawtooth", f0: 380, f1: 52, dur: 3.2, peak: 0.16 * g, attack: 0.02, hold: 0.18, holdLevel: 0.8, filter: bp(300, 2, 90) });
      k.N({ type: "lowpass", f0: 900, f1: 150, q: 0.9, dur: 3.4, peak: 0.12 * g, attack: 0.05, hold: 0.2, holdLevel: 0.7 });
    },
    door_open(k, g) {
      k.N({ type: "lowpass", f0: 260, q: 0.9, dur: 1, peak: 0.14 * g, attack: 0.06, hold: 0.3, holdLevel: 0.8 });
      k.N({ type: "highpass", f0: 1400, q: 0.7, dur: 1.1, peak: 0.1 * g, attack: 0.1, hold: 0.4, holdLevel: 0.85 });
      k.N({ f0: 1600, q: 3, dur: 0.05, peak: 0.14 * g, attack: 0.001 }, 0.75);
      k.T({ type: "sine", f0: 140, f1: 80, dur: 0.5, peak: 0.12 * g, attack: 0.02 }, 0.72);
    },
    door_close(k, g) {
      k.T({ type: "sine", f0: 150, f1: 70, dur: 0.6, peak: 0.16 * g, attack: 0.01, filter: lp(300, 1) });
      k.N({ type: "lowpass", f0: 300, q: 0.9, dur: 0.9, peak: 0.12 * g, attack: 0.04, hold: 0.25, holdLevel: 0.7 }, 0.1);
      k.N({ f0: 2000, q: 2.6, dur: 0.05, peak: 0.2 * g, attack: 0.001 }, 0.55);
      k.N({ type: "highpass", f0: 1600, q: 0.7, dur: 0.5, peak: 0.09 * g, attack: 0.02 }, 0.6);
    },
    thunder(k, g) {
      k.N({ type: "highpass", f0: 380, q: 0.7, type2: "peaking", f2: 2200, q2: 0.9, dur: 0.35, peak: 0.42 * g, attack: 0.001 });
      k.N({ type: "lowpass", f0: 220, f1: 70, q: 1.1, dur: 2.8, peak: 0.38 * g, attack: 0.06, hold: 0.22, holdLevel: 0.6 }, 0.03);
      k.T({ type: "sine", f0: 58, f1: 26, dur: 2.6, peak: 0.25 * g, attack: 0.05, hold: 0.2, holdLevel: 0.55 }, 0.05);
    },
    rain_start(k, g) {
      const env = k.engine.shared.env;
      env.rain = Math.max(env.rain, 0.55);
      k.N({ pink: true, f0: 1500, q: 0.6, dur: 3.5, peak: 0.16 * g, attack: 0.9, hold: 0.4, holdLevel: 0.85 });
      k.N({ type: "highpass", f0: 3000, q: 0.7, dur: 1.2, peak: 0.07 * g, attack: 0.1 });
    },
  };

  // ---------------------------------------------------------------- the page's sound engine

  const shared = newShared();
  let engine = null;
  let pendingType = null;
  let visibilityHooked = false;

  function quiet(p) {
    if (p && typeof p.catch === "function") p.catch(() => {});
  }

  function hookVisibility() {
    const doc = root.document;
    if (visibilityHooked || !doc || typeof doc.addEventListener !== "function") return;
    visibilityHooked = true;
    doc.addEventListener("visibilitychange", () => {
      if (!engine) return;
      try {
        if (doc.hidden) quiet(engine.ctx.suspend());
        else if (!(FS.sim && FS.sim.paused)) quiet(engine.ctx.resume());
      } catch (e) {
        /* the context refuses */
      }
    });
  }

  const api = {
    available: false,
    ctx: null,
    master: null,
    CUE_NAMES: Object.keys(CUES),
    buildProfile,
    fanFrequency,
    softClipCurve,

    // The same graph on any audio context (an offline one renders it to a buffer).
    createEngine(ctx) {
      return new SoundEngine(ctx, newShared());
    },

    init() {
      if (engine) {
        if (engine.ctx.state === "suspended") quiet(engine.ctx.resume());
        return true;
      }
      const Ctor = root.AudioContext || root.webkitAudioContext;
      if (typeof Ctor !== "function") {
        FS.Log.warn("audio.js: 当前环境不支持 Web Audio, 音频已禁用");
        return false;
      }
      let ctx = null;
      try {
        ctx = new Ctor();
        const e = new SoundEngine(ctx, shared);
        engine = e;
        if (pendingType !== null) e.loadAircraft(pendingType, FS.Log);
        pendingType = null;
        e.setSilenced(false, 0.08);
        api.ctx = ctx;
        api.master = e.master;
        api.available = true;
        ctx.onstatechange = () => FS.Log.info("音频上下文: " + ctx.state);
        if (ctx.state === "suspended") quiet(ctx.resume());
        if (e.sourceCount > SOURCE_BUDGET) FS.Log.warn("audio.js: 常驻音源数量 " + e.sourceCount + " 超出预算 " + SOURCE_BUDGET);
        hookVisibility();
        FS.Log.info("音频引擎已初始化 (采样率 " + ctx.sampleRate + " Hz, 常驻音源 " + e.sourceCount + " 个)");
        return true;
      } catch (err) {
        engine = null;
        try {
          if (ctx) quiet(ctx.close());
        } catch (e2) {
          /* nothing to close */
        }
        api.ctx = null;
        api.master = null;
        api.available = false;
        FS.Log.warn("audio.js: 音频初始化失败, 已静默降级 — " + (err && err.message !== undefined ? err.message : err));
        return false;
      }
    },

    // Resumes the context. It does not lift a stop(): the menu stays silent until the next flight loads.
    resume() {
      if (!engine) return;
      try {
        quiet(engine.ctx.resume());
      } catch (e) {
        /* refused */
      }
      engine.set(engine.kill.gain, engine.silenced ? 0 : 1, 0.08);
    },

    suspend() {
      if (!engine) return;
      try {
        quiet(engine.ctx.suspend());
      } catch (e) {
        /* refused */
      }
    },

    setMasterVolume(v) {
      if (!fin(v)) return;
      shared.volume = clamp(v, 0, 1);
      if (engine) engine.applyVolume();
    },

    getMasterVolume() {
      return shared.volume;
    },

    setMuted(b) {
      shared.muted = !!b;
      if (engine) engine.applyVolume();
    },

    isMuted() {
      return shared.muted;
    },

    update(dt, state) {
      if (!engine) return;
      try {
        engine.update(dt, state);
      } catch (e) {
        /* a failing update leaves the sound as it was */
      }
    },

    setListener(pos, fwd, up) {
      if (!engine) return;
      try {
        engine.setListener(pos, fwd, up);
      } catch (e) {
        /* ignored */
      }
    },

    loadAircraft(typeKey) {
      if (!engine) {
        pendingType = typeKey === undefined ? null : typeKey;
        return;
      }
      try {
        engine.loadAircraft(typeKey, FS.Log);
      } catch (e) {
        /* the previous profile stays */
      }
    },

    playCue(name, options) {
      if (!engine) return;
      engine.playCue(name, options);
    },

    setEnvironment(rec) {
      const r = rec || {};
      const env = shared.env;
      if (fin(r.rain)) env.rain = clamp(r.rain, 0, 1);
      if (fin(r.wind)) env.wind = clamp(r.wind, 0, 1);
      if (r.thunder !== undefined) {
        const on = !!r.thunder;
        if (on && !env.thunder) env.thunderTimer = 0.8 + (engine ? engine.random() : Math.random()) * 2.7;
        env.thunder = on;
      }
      if (typeof r.onGround === "boolean") env.onGround = r.onGround;
      if (typeof r.cockpit === "boolean") env.cockpit = r.cockpit;
    },

    setCabinAmbience(v) {
      if (fin(v)) shared.cabin = clamp(v, 0, 1);
    },

    stop() {
      if (!engine) return;
      engine.stop();
    },

    dispose() {
      if (!engine) return;
      engine.dispose();
      engine = null;
      api.ctx = null;
      api.master = null;
      api.available = false;
      FS.Log.info("音频引擎已释放");
    },

    // The live engine, for tests and benchmarks.
    get _engine() {
      return engine;
    },
  };

  FS.Audio = api;
  FS.Log.info("audio.js 已加载 — Web Audio 实时合成音频引擎就绪 (含 " + Object.keys(CUES).length + " 种提示音)");
})(window.FS);
