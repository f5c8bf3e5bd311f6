/* alerts.js — crew alerting (FS.Alerts): master warning and caution lamps, the aural alerts that go with
   them in either maker's flavour, spoken alerts through the page's speech synthesis with priorities, and
   the ground-proximity and radio-altitude callouts (FS.GPWS) the frame loop runs each unpaused frame. */
(function (FS) {
  "use strict";
  const root = typeof window !== "undefined" ? window : globalThis;
  const U = FS.Utils;

  const SPEECH_RATE = 1.12;
  const SPEECH_PITCH = 0.55;
  const SPEAK_BASE_MS = 250;
  const SPEAK_PER_CHAR_MS = 70;
  const REPEAT_S = 0.5;
  const VOICE_NAMES = /david|mark|male|guy/i;
  const LOCAL_VOICE = /david|mark/i;

  function cue(name) {
    const audio = FS.Audio;
    if (!audio || typeof audio.playCue !== "function") return;
    try {
      audio.playCue(name);
    } catch (e) {
      /* a failing cue stays silent */
    }
  }

  function speech() {
    try {
      const s = root.speechSynthesis;
      return s && typeof s.speak === "function" && typeof root.SpeechSynthesisUtterance === "function" ? s : null;
    } catch (e) {
      return null;
    }
  }

  // First English voice, replaced by a later male-sounding one; a local "David" or "Mark" wins at once.
  function chooseVoice(voices) {
    let pick = null;
    for (const v of voices || []) {
      if (!v || typeof v.lang !== "string" || !v.lang.toLowerCase().startsWith("en")) continue;
      const name = String(v.name || "");
      if (v.localService && LOCAL_VOICE.test(name)) return v;
      if (!pick || VOICE_NAMES.test(name)) pick = v;
    }
    return pick;
  }

  const Alerts = {
    lamps: { mw: false, mc: false },
    _act: { fire: false, os: false, cfg: false },
    _ack: { fire: false, os: false, cfg: false },
    _cautionAck: true,
    _clackT: 0,
    _sirenT: 0,
    _mwLoop: false,
    _fireBell: false,
    _prevCfg: false,
    _prevStall: false,
    _voice: null,
    _speechOff: false,
    _speaking: { priority: 0, until: 0 },
    _makerOverride: null,
    _voiceHooked: false,

    _now() {
      const p = root.performance;
      return p && typeof p.now === "function" ? p.now() : Date.now();
    },

    // "boeing" when the flight deck is Boeing-style, else "airbus".
    maker() {
      if (this._makerOverride) return this._makerOverride;
      const sim = FS.sim;
      const fm = sim && sim.fm;
      if (!fm) return "airbus";
      const C3 = FS.Cockpit3D;
      if (C3 && typeof C3.layoutFor === "function") {
        try {
          const lay = C3.layoutFor(fm.typeKey);
          if (lay && lay.maker) return lay.maker === "boeing" ? "boeing" : "airbus";
        } catch (e) {
          /* fall back to the aircraft record */
        }
      }
      const m = String((fm.ac && fm.ac.manufacturer) || "");
      return /Boeing|Embraer/.test(m) ? "boeing" : "airbus";
    },

    // Forces a flavour ("boeing" / "airbus"), or null to follow the flight deck.
    setMaker(m) {
      this._makerOverride = m === "boeing" || m === "airbus" ? m : null;
      this._refresh();
    },

    canSpeak() {
      return !this._speechOff && !!speech();
    },

    vol() {
      const a = FS.Audio;
      if (!a) return 0.8;
      try {
        if (typeof a.isMuted === "function" && a.isMuted()) return 0;
        if (a.available && typeof a.getMasterVolume === "function") {
          const v = a.getMasterVolume();
          if (typeof v === "number" && isFinite(v)) return v;
        }
      } catch (e) {
        /* the engine cannot say */
      }
      return 0.8;
    },

    _initSpeech() {
      const s = speech();
      if (!s) return;
      try {
        this._voice = chooseVoice(typeof s.getVoices === "function" ? s.getVoices() : []);
        if (!this._voiceHooked) {
          this._voiceHooked = true;
          const onChange = () => {
            try {
              this._voice = chooseVoice(s.getVoices());
            } catch (e) {
              /* keep the earlier voice */
            }
          };
          if (typeof s.addEventListener === "function") s.addEventListener("voiceschanged", onChange);
          else s.onvoiceschanged = onChange;
        }
      } catch (e) {
        this._speechOff = true;
      }
    },

    say(text, priority, fallbackCue) {
      const pri = typeof priority === "number" ? priority : 1;
      const s = this._speechOff ? null : speech();
      if (!s) {
        if (fallbackCue) cue(fallbackCue);
        return false;
      }
      if (!this._voiceHooked) this._initSpeech();
      const now = this._now();
      const sp = this._speaking;
      try {
        if (now < sp.until) {
          if (pri <= sp.priority) return false;
          s.cancel();
        }
        const u = new root.SpeechSynthesisUtterance(String(text));
        if (this._voice) u.voice = this._voice;
        u.lang = "en-US";
        u.rate = SPEECH_RATE;
        u.pitch = SPEECH_PITCH;
        u.volume = U.clamp(this.vol(), 0, 1);
        s.speak(u);
        sp.priority = pri;
        sp.until = now + SPEAK_BASE_MS + SPEAK_PER_CHAR_MS * String(text).length;
        return true;
      } catch (e) {
        if (fallbackCue) cue(fallbackCue);
        return false;
      }
    },

    _setAlert(key, on) {
      const v = !!on;
      if (this._act[key] === v) return;
      this._act[key] = v;
      if (!v) this._ack[key] = false;
      this._refresh();
    },

    _unacked(filter) {
      for (const k of Object.keys(this._act)) if (this._act[k] && !this._ack[k] && (!filter || filter(k))) return true;
      return false;
    },

    // Lamps and the continuous aural alerts from the active and acknowledged alerts.
    _refresh() {
      this.lamps.mw = this._unacked();
      this.lamps.mc = !this._cautionAck;
      const boeing = this.maker() === "boeing";
      const bell = boeing && this._unacked((k) => k === "fire");
      const loop = !boeing && this._unacked();
      if (bell !== this._fireBell) {
        this._fireBell = bell;
        cue(bell ? "fire_loop" : "fire_loop_stop");
      }
      if (loop !== this._mwLoop) {
        this._mwLoop = loop;
        cue(loop ? "master_warning_start" : "master_warning_stop");
      }
    },

    _sirenWanted() {
      return this.maker() === "boeing" && this._unacked((k) => k !== "fire" && k !== "os");
    },

    ack() {
      for (const k of Object.keys(this._act)) if (this._act[k]) this._ack[k] = true;
      this._cautionAck = true;
      cue("master_warning_stop");
      cue("fire_loop_stop");
      this._mwLoop = false;
      this._fireBell = false;
      const ap = FS.sim && FS.sim.ap;
      if (ap && typeof ap.silenceDisconnectWarning === "function") {
        try {
          ap.silenceDisconnectWarning();
        } catch (e) {
          /* the warning stays */
        }
      }
      this._refresh();
    },

    caution() {
      this._cautionAck = false;
      cue(this.maker() === "boeing" ? "master_caution_boeing" : "master_caution");
      this._refresh();
    },

    update(dt, state) {
      if (!state) return;
      const d = dt > 0 ? dt : 0;
      const boeing = this.maker() === "boeing";
      const engines = state.engines || [];
      this._setAlert("fire", engines.some((e) => e && e.fire));
      const os = !!(state.overspeed || state.machOverspeed);
      const wasOs = this._act.os;
      this._setAlert("os", os);
      if (boeing && os) {
        this._clackT = wasOs ? this._clackT + d : 0;
        if (!wasOs) cue("overspeed");
        else if (this._clackT >= REPEAT_S) {
          this._clackT -= REPEAT_S;
          cue("overspeed");
        }
      } else this._clackT = 0;
      if (this._sirenWanted()) {
        this._sirenT += d;
        if (this._sirenT >= REPEAT_S) {
          this._sirenT -= REPEAT_S;
          cue("siren");
        }
      } else this._sirenT = 0;
      const cfg = !!(state.configWarning && state.onGround);
      this._setAlert("cfg", cfg);
      if (cfg && !this._prevCfg) this.say(boeing ? "takeoff configuration" : "config", 3);
      this._prevCfg = cfg;
      const stall = !!state.stallWarning;
      if (!boeing && stall && !this._prevStall) this.say("stall, stall", 6);
      this._prevStall = stall;
    },

    // Back to the state at load (tests and a fresh page).
    _reset() {
      for (const k of Object.keys(this._act)) this._act[k] = this._ack[k] = false;
      this._cautionAck = true;
      this._clackT = this._sirenT = 0;
      this._mwLoop = this._fireBell = false;
      this._prevCfg = this._prevStall = false;
      this._speaking.priority = 0;
      this._speaking.until = 0;
      this.lamps.mw = this.lamps.mc = false;
    },
  };

  // ------------------------------------------------------------------ ground proximity
  const FT_PER_M = 1 / FS.CONST.FT;
  const MARKS_BOEING = [
    [2500, "twenty five hundred"], [1000, "one thousand"], [500, "five hundred"], [100, "one hundred"],
    [50, "fifty"], [40, "forty"], [30, "thirty"], [20, "twenty"], [10, "ten"],
  ];
  const MARKS_AIRBUS = [
    [2500, "two thousand five hundred"], [1000, "one thousand"], [500, "five hundred"], [400, "four hundred"],
    [300, "three hundred"], [200, "two hundred"], [100, "one hundred"], [50, "fifty"], [40, "forty"],
    [30, "thirty"], [20, "twenty"], [10, "ten"],
  ];
  const MARK_CUES = { 50: "gpws_50", 40: "gpws_40", 30: "gpws_30", 20: "gpws_20" };
  const NEVER = -999;
  const CALL_MIN_DESCENT_FPM = 80;

  const GPWS = {
    MARKS_BOEING,
    MARKS_AIRBUS,

    create() {
      return { calloutTimes: {}, sinkRate: false, terrain: false, pullUp: false, glideslope: false, lastAgl: null, toPhase: false, toMaxAgl: 0 };
    },

    // Every callout out of cooldown (each flight starts with none pending).
    clearCallouts(g) {
      if (g) g.calloutTimes = {};
    },

    // Calls out `name` unless it is in its cooldown; true when it went out.
    callout(g, t, name, cooldown, cueName, text, priority) {
      const times = g.calloutTimes || (g.calloutTimes = {});
      const last = Object.prototype.hasOwnProperty.call(times, name) ? times[name] : NEVER;
      if (t - last < cooldown) return false;
      times[name] = t;
      if (text) {
        if (FS.Alerts && FS.Alerts.say) FS.Alerts.say(text, priority == null ? 2 : priority, cueName);
        else if (cueName) cue(cueName);
      } else if (cueName) cue(cueName);
      return true;
    },

    // One frame of the callouts. sim: the simulator (its `gpws` record, `ap`, notifications).
    update(sim, dt, st) {
      if (!sim || !st) return;
      const g = sim.gpws && sim.gpws.calloutTimes ? sim.gpws : (sim.gpws = Object.assign(GPWS.create(), sim.gpws || {}));
      const h = typeof st.raFt === "number" && isFinite(st.raFt) ? st.raFt : typeof st.aglFt === "number" ? st.aglFt : (st.agl || 0) * FT_PER_M;
      const V = st.vsFpm || 0;
      const ias = st.iasKt || 0;
      const t = typeof st.time === "number" ? st.time : 0;
      const apObj = sim.ap || null;
      const apRec = apObj && apObj.ap ? apObj.ap : st.ap || {};
      const gear = st.gearPos || 0;
      const flaps = st.flapPos || 0;
      const boeing = FS.Alerts && FS.Alerts.maker ? FS.Alerts.maker() === "boeing" : false;

      // 1. on the ground
      if (st.onGround) {
        g.terrain = g.pullUp = g.sinkRate = g.glideslope = false;
        g.lastAgl = 0;
        g.toPhase = true;
        g.toMaxAgl = 0;
        return;
      }
      // 2. take-off phase
      if (g.toPhase) {
        g.toMaxAgl = Math.max(g.toMaxAgl || 0, h);
        if (h > 1500 || (gear > 0.99 && V < -500 && h < 800 && g.toMaxAgl > 1000)) g.toPhase = false;
      }
      // 3. sink rate
      const L = h < 500 ? 1100 : h < 1500 ? 1400 : 2000;
      if (h > 30 && h < 2500 && V < -L && V > -6000) {
        g.sinkRate = true;
        GPWS.callout(g, t, "sink", 3, "gpws_sink_rate", "sink rate", 3);
      } else if (V > -0.7 * L) g.sinkRate = false;
      // 4. terrain
      const closure = -V;
      if (h > 30 && h < 1200 && closure > 1800) {
        if (!g.terrain) {
          g.terrain = true;
          if (sim.hud && sim.hud.notify) sim.hud.notify("TERRAIN — 拉起!", "error", 5000);
        }
        g.pullUp = closure > 3000;
        if (g.pullUp) GPWS.callout(g, t, "terrain", 1.6, "gpws_pull_up", "pull up", 5);
        else GPWS.callout(g, t, "terrain", 2.2, "gpws_terrain", "terrain, terrain", 4);
      } else if (closure < 1000 || h > 1600) {
        g.terrain = false;
        g.pullUp = false;
      }
      // 5. don't sink
      if (g.toPhase && h > 50 && h < 1500 && V < -300) GPWS.callout(g, t, "dontsink", 3, "gpws_sink_rate", "don't sink", 3);
      // 6. too low
      if (!g.toPhase && h > 50 && V < -100) {
        if (h < 500 && gear < 0.99 && ias < 190) GPWS.callout(g, t, "toolowgear", 3, "gpws_terrain", "too low, gear", 3);
        else if (h < 245 && gear >= 0.99 && flaps < 0.45 && ias < 159) GPWS.callout(g, t, "toolowflaps", 3, "gpws_terrain", "too low, flaps", 3);
      }
      // 7. glide slope: below the beam (positive deviation)
      const gsCaptured = !!(apObj && apObj.gsCaptured);
      if (gsCaptured && h > 100 && h < 1000 && apObj.lastGsDev > 0.6) {
        g.glideslope = true;
        GPWS.callout(g, t, "glideslope", 3, "gpws_glideslope", "glide slope", 2);
      } else g.glideslope = false;
      // 8. bank angle
      if (h > 30 && Math.abs(st.rollDeg || 0) > 35) GPWS.callout(g, t, "bank", 3, null, "bank angle, bank angle", 3);
      // 9. altitude callouts: the crossing of a mark while descending
      const prev = typeof g.lastAgl === "number" && isFinite(g.lastAgl) ? g.lastAgl : h;
      if (prev > h && (gsCaptured || gear > 0.99) && V < -CALL_MIN_DESCENT_FPM) {
        const marks = boeing ? MARKS_BOEING : MARKS_AIRBUS;
        for (const [m, text] of marks) {
          if (prev > m && m >= h) {
            GPWS.callout(g, t, "ra" + m, 999, MARK_CUES[m] || "gpws_10", text, 1);
            break;
          }
        }
        if (!boeing) {
          const mark = apRec.athr ? 10 : 20;
          const landMode = apObj ? apObj.landMode : null;
          if (prev > mark && mark >= h && landMode !== "ROLLOUT") GPWS.callout(g, t, "retard", 999, "gpws_retard", "retard, retard", 2);
        }
      }
      // 10.
      g.lastAgl = h;
    },
  };

  if (FS.Bus && FS.Bus.on) {
    FS.Bus.on("warning:lowFuel", () => Alerts.caution());
    FS.Bus.on("fm:hardLanding", () => Alerts.caution());
  }
  try {
    Alerts._initSpeech();
  } catch (e) {
    Alerts._speechOff = true;
  }

  Alerts.chooseVoice = chooseVoice;
  FS.Alerts = Alerts;
  FS.GPWS = GPWS;
  FS.Log.info("alerts.js 已加载 — 主警告/主警戒, 语音告警, 近地警告与无线电高度报数");
})(window.FS);
