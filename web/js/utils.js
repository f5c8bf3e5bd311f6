/* utils.js — the FS namespace and the shared foundations every module uses:
   constants, math helpers, units, standard atmosphere and air data, geodesy,
   seeded randomness, value noise, quaternions, PID, ring buffer, log, event bus,
   the silent audio placeholder and the page-wide error handlers. */
(function (root) {
  "use strict";
  const FS = (root.FS = root.FS || {});

  const hasOwn = (obj, key) => obj != null && Object.prototype.hasOwnProperty.call(obj, key);

  // ---------------------------------------------------------------- constants
  const CONST = Object.freeze({
    G0: 9.80665,
    R_AIR: 287.05287,
    GAMMA: 1.4,
    T0: 288.15,
    P0: 101325,
    P0_HPA: 1013.25, // standard pressure setting
    RHO0: 1.225,
    A0: 340.294,
    LAPSE: 0.0065,
    TROPOPAUSE: 11000,
    STRAT2: 20000,
    FT: 0.3048,
    NM: 1852,
    KT: 0.514444,
    EARTH_R: 6371008.8,
    WGS84_A: 6378137,
    DEG: Math.PI / 180,
    RAD: 180 / Math.PI,
    HPA_TO_INHG: 0.029529983071445,
    INHG_TO_HPA: 33.8638866667,
  });
  const MS_TO_FPM = 196.8503937;

  // ---------------------------------------------------------------- random numbers
  function mulberry32(seed) {
    let a = seed >>> 0;
    return function next() {
      a = (a + 0x6d2b79f5) | 0;
      let t = Math.imul(a ^ (a >>> 15), 1 | a);
      t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
      return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
  }

  const Rng = {
    mulberry32,
    rand: () => Math.random(),
    range: (a, b) => a + Math.random() * (b - a),
    intRange: (a, b) => Math.floor(a + Math.random() * (b - a + 1)),
    pick: (list) => list[Math.floor(Math.random() * list.length)],
    gauss(mean, sd) {
      let u = 0;
      let v = 0;
      while (u === 0) u = Math.random();
      while (v === 0) v = Math.random();
      return mean + sd * Math.sqrt(-2 * Math.log(u)) * Math.cos(2 * Math.PI * v);
    },
  };

  // ---------------------------------------------------------------- math
  const clamp = (v, a, b) => (v < a ? a : v > b ? b : v);
  const wrap360 = (d) => {
    const r = d % 360;
    return r < 0 ? r + 360 : r === 0 ? 0 : r;
  };
  const wrap180 = (d) => {
    const r = wrap360(d);
    return r > 180 ? r - 360 : r;
  };
  const TWO_PI = 2 * Math.PI;

  const Utils = {
    hasOwn,
    clamp,
    clamp01: (v) => clamp(v, 0, 1),
    lerp: (a, b, t) => a + (b - a) * t,
    invLerp: (a, b, v) => (a === b ? 0 : (v - a) / (b - a)),
    remap: (v, a, b, c, d) => c + (d - c) * clamp((v - a) / (b - a), 0, 1),
    smoothstep(t) {
      t = clamp(t, 0, 1);
      return t * t * (3 - 2 * t);
    },
    smootherstep(t) {
      t = clamp(t, 0, 1);
      return t * t * t * (t * (t * 6 - 15) + 10);
    },
    sign: (v) => (v > 0 ? 1 : v < 0 ? -1 : 0),
    moveTowards(cur, target, maxDelta) {
      if (Math.abs(target - cur) <= maxDelta) return target;
      return cur + Math.sign(target - cur) * maxDelta;
    },
    damp(cur, target, tau, dt) {
      if (tau <= 0) return target;
      return cur + (target - cur) * (1 - Math.exp(-dt / tau));
    },
    lag(cur, target, tauUp, tauDn, dt) {
      return Utils.damp(cur, target, target > cur ? tauUp : tauDn, dt);
    },
    wrap360,
    wrap180,
    wrapPi(r) {
      let x = r % TWO_PI;
      if (x <= -Math.PI) x += TWO_PI;
      else if (x > Math.PI) x -= TWO_PI;
      return x;
    },
    angleDiff: (a, b) => wrap180(b - a),
    angleLerp: (a, b, t) => a + wrap180(b - a) * t,
    deg: (r) => r * CONST.RAD,
    rad: (d) => d * CONST.DEG,
    hypot: (x, y) => Math.sqrt(x * x + y * y),
    deadzone(v, dz) {
      const m = Math.abs(v);
      if (m <= dz) return 0;
      return (Math.sign(v) * (m - dz)) / (1 - dz);
    },
    safeDiv(a, b, fallback) {
      if (!(Math.abs(b) >= 1e-9)) return fallback === undefined ? 0 : fallback;
      return a / b;
    },
    fmt(v, digits) {
      if (typeof v !== "number" || !Number.isFinite(v)) return "--";
      return v.toFixed(digits || 0);
    },
    pad(v, len, ch) {
      const s = String(Math.round(Math.abs(v)));
      const filled = s.padStart(len, ch === undefined ? "0" : ch);
      return v < 0 ? "-" + filled : filled;
    },
    range: Rng.range,
    intRange: Rng.intRange,
    pick: Rng.pick,
    gauss: Rng.gauss,
  };

  // ---------------------------------------------------------------- units
  const LB_PER_KG = 2.2046226218;
  const KG_PER_LB = 0.45359237;
  const FUEL_KG_PER_L = 0.804;
  const L_PER_USGAL = 3.785411784;
  const Units = {
    ktToMs: (kt) => kt * CONST.KT,
    msToKt: (ms) => ms / CONST.KT,
    ftToM: (ft) => ft * CONST.FT,
    mToFt: (m) => m / CONST.FT,
    nmToM: (nm) => nm * CONST.NM,
    mToNm: (m) => m / CONST.NM,
    kgToLb: (kg) => kg * LB_PER_KG,
    lbToKg: (lb) => lb * KG_PER_LB,
    kgToLitre: (kg) => kg / FUEL_KG_PER_L,
    litreToKg: (l) => l * FUEL_KG_PER_L,
    kgToGal: (kg) => kg / FUEL_KG_PER_L / L_PER_USGAL,
    msToFpm: (ms) => ms * MS_TO_FPM,
    fpmToMs: (fpm) => fpm / MS_TO_FPM,
  };

  // ---------------------------------------------------------------- atmosphere
  const { G0, R_AIR, GAMMA, T0, P0, RHO0, A0 } = CONST;
  const T11 = 216.65;
  const P11 = P0 * Math.pow(T11 / T0, G0 / (CONST.LAPSE * R_AIR));
  const P20 = P11 * Math.exp((-G0 * (CONST.STRAT2 - CONST.TROPOPAUSE)) / (R_AIR * T11));

  function isa(h) {
    if (!(h > 0)) h = 0;
    let T;
    let p;
    if (h <= CONST.TROPOPAUSE) {
      T = T0 - CONST.LAPSE * h;
      p = P0 * Math.pow(T / T0, G0 / (CONST.LAPSE * R_AIR));
    } else if (h <= CONST.STRAT2) {
      T = T11;
      p = P11 * Math.exp((-G0 * (h - CONST.TROPOPAUSE)) / (R_AIR * T));
    } else {
      T = T11 + 0.001 * (h - CONST.STRAT2);
      p = P20 * Math.pow(T / T11, -G0 / (0.001 * R_AIR));
    }
    const rho = p / (R_AIR * T);
    return { T, p, rho, a: Math.sqrt(GAMMA * R_AIR * T), theta: T / T0, delta: p / P0, sigma: rho / RHO0 };
  }

  function casFromQc(qc) {
    const inner = Math.pow(qc / P0 + 1, 2 / 7) - 1;
    return A0 * Math.sqrt(5 * Math.max(0, inner));
  }

  const Atmo = {
    isa,
    density(h, dIsa) {
      const s = isa(h);
      return s.p / (R_AIR * (s.T + (dIsa || 0)));
    },
    casFromQc,
    casFromTas(tas, p, rho) {
      const a = Math.sqrt((GAMMA * p) / rho);
      const M = tas / a;
      const qc = p * (Math.pow(1 + 0.2 * M * M, 3.5) - 1);
      return casFromQc(qc);
    },
    tasFromCas(cas, p, rho) {
      const qc = P0 * (Math.pow(1 + (cas * cas) / (5 * A0 * A0), 3.5) - 1);
      const m2 = Math.max(0, 5 * (Math.pow(qc / p + 1, 2 / 7) - 1));
      return Math.sqrt((GAMMA * p) / rho) * Math.sqrt(m2);
    },
    tasFromMach: (M, p, rho) => M * Math.sqrt((GAMMA * p) / rho),
  };

  // ---------------------------------------------------------------- geodesy
  const Geo = {
    refLat: 0,
    refLon: 0,
    cosRef: 1,
    setReference(lat, lon) {
      Geo.refLat = lat;
      Geo.refLon = lon;
      Geo.cosRef = Math.cos(lat * CONST.DEG);
    },
    toWorldInto(lat, lon, out) {
      const R = CONST.EARTH_R;
      out.x = (lon - Geo.refLon) * CONST.DEG * R * Geo.cosRef;
      out.z = -(lat - Geo.refLat) * CONST.DEG * R;
      return out;
    },
    toWorld: (lat, lon) => Geo.toWorldInto(lat, lon, { x: 0, z: 0 }),
    toLatLon(x, z) {
      const R = CONST.EARTH_R;
      return { lat: Geo.refLat - (z / R) * CONST.RAD, lon: Geo.refLon + (x / (R * Geo.cosRef)) * CONST.RAD };
    },
    greatCircleNm(lat1, lon1, lat2, lon2) {
      const p1 = lat1 * CONST.DEG;
      const p2 = lat2 * CONST.DEG;
      const dp = p2 - p1;
      const dl = (lon2 - lon1) * CONST.DEG;
      const h = Math.sin(dp / 2) ** 2 + Math.cos(p1) * Math.cos(p2) * Math.sin(dl / 2) ** 2;
      return (2 * CONST.EARTH_R * Math.asin(Math.min(1, Math.sqrt(h)))) / CONST.NM;
    },
    greatCircleBearing(lat1, lon1, lat2, lon2) {
      const p1 = lat1 * CONST.DEG;
      const p2 = lat2 * CONST.DEG;
      const dl = (lon2 - lon1) * CONST.DEG;
      const y = Math.sin(dl) * Math.cos(p2);
      const x = Math.cos(p1) * Math.sin(p2) - Math.sin(p1) * Math.cos(p2) * Math.cos(dl);
      return wrap360(Math.atan2(y, x) * CONST.RAD);
    },
    greatCircleOffset(lat, lon, bearingDeg, distM) {
      const d = distM / CONST.EARTH_R;
      const p1 = lat * CONST.DEG;
      const l1 = lon * CONST.DEG;
      const b = bearingDeg * CONST.DEG;
      const sinP2 = clamp(Math.sin(p1) * Math.cos(d) + Math.cos(p1) * Math.sin(d) * Math.cos(b), -1, 1);
      const p2 = Math.asin(sinP2);
      const l2 = l1 + Math.atan2(Math.sin(b) * Math.sin(d) * Math.cos(p1), Math.cos(d) - Math.sin(p1) * sinP2);
      return { lat: p2 * CONST.RAD, lon: wrap180(l2 * CONST.RAD) };
    },
  };

  // ---------------------------------------------------------------- value noise
  // Bit-exact hashes: every `^`/`>>>` converts the float exactly modulo 2^32.
  const HASH2_SEED_MUL = 1442695040888963328; // 0x14057B7EF7678100 as a double
  function hash2(ix, iz, seed) {
    let h = ix * 374761393 + iz * 668265263 + (seed || 0) * HASH2_SEED_MUL;
    h = (h ^ (h >>> 13)) * 1274126177;
    h = h ^ (h >>> 16);
    return (h >>> 0) / 4294967296;
  }
  function hash3(ix, iy, iz, seed) {
    let h = ix * 374761393 + iy * 668265263 + iz * 2147483647 + (seed || 0) * 1013904223;
    h = Math.imul(h ^ (h >>> 13), 1274126177);
    return ((h ^ (h >>> 16)) >>> 0) / 4294967296;
  }
  function value2(x, z, seed) {
    const ix = Math.floor(x);
    const iz = Math.floor(z);
    const fx = x - ix;
    const fz = z - iz;
    const ux = fx * fx * (3 - 2 * fx);
    const uz = fz * fz * (3 - 2 * fz);
    const a = hash2(ix, iz, seed);
    const b = hash2(ix + 1, iz, seed);
    const c = hash2(ix, iz + 1, seed);
    const d = hash2(ix + 1, iz + 1, seed);
    return (a * (1 - ux) + b * ux) * (1 - uz) + (c * (1 - ux) + d * ux) * uz;
  }
  function value3(x, y, z, seed) {
    const ix = Math.floor(x);
    const iy = Math.floor(y);
    const iz = Math.floor(z);
    const fx = x - ix;
    const fy = y - iy;
    const fz = z - iz;
    const ux = fx * fx * (3 - 2 * fx);
    const uy = fy * fy * (3 - 2 * fy);
    const uz = fz * fz * (3 - 2 * fz);
    const lx = (jy, jz) => {
      const a = hash3(ix, iy + jy, iz + jz, seed);
      return a + (hash3(ix + 1, iy + jy, iz + jz, seed) - a) * ux;
    };
    const y0 = lx(0, 0) + (lx(1, 0) - lx(0, 0)) * uy;
    const y1 = lx(0, 1) + (lx(1, 1) - lx(0, 1)) * uy;
    return y0 + (y1 - y0) * uz;
  }
  const Noise = {
    hash2,
    hash3,
    value2,
    value3,
    fbm2(x, z, octaves, lacunarity, gain, seed) {
      const n = octaves === undefined ? 5 : octaves;
      const lac = lacunarity === undefined ? 2 : lacunarity;
      const g = gain === undefined ? 0.5 : gain;
      const s = seed || 0;
      let amp = 1;
      let f = 1;
      let sum = 0;
      let norm = 0;
      for (let i = 0; i < n; i++) {
        sum += amp * (2 * value2(x * f, z * f, s + 101 * i) - 1);
        norm += amp;
        amp *= g;
        f *= lac;
      }
      return norm > 0 ? sum / norm : 0;
    },
    ridged2(x, z, octaves, lacunarity, gain, seed) {
      const n = octaves === undefined ? 6 : octaves;
      const lac = lacunarity === undefined ? 2.05 : lacunarity;
      const g = gain === undefined ? 0.5 : gain;
      const s = seed || 0;
      let amp = 1;
      let f = 1;
      let sum = 0;
      let norm = 0;
      let prev = 1;
      for (let i = 0; i < n; i++) {
        let v = value2(x * f, z * f, s + 307 * i);
        v = (1 - Math.abs(2 * v - 1)) ** 2;
        sum += amp * v * prev;
        prev = v;
        norm += amp;
        amp *= g;
        f *= lac;
      }
      return norm > 0 ? sum / norm : 0;
    },
    warp2(x, z, strength, seed) {
      const s = seed || 0;
      const wx = Noise.fbm2(x + 5.2, z + 1.3, 3, 2, 0.5, s + 7);
      const wz = Noise.fbm2(x + 9.7, z + 4.1, 3, 2, 0.5, s + 13);
      return { x: x + wx * strength, z: z + wz * strength };
    },
  };

  // ---------------------------------------------------------------- quaternions
  // Body frame x forward, y right, z down; world x east, y up, z south.
  const Quat = {
    identity: () => ({ w: 1, x: 0, y: 0, z: 0 }),
    mul(a, b) {
      return {
        w: a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
        x: a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
        y: a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
        z: a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
      };
    },
    fromAxisAngle(ax, ay, az, angle) {
      let len = Math.sqrt(ax * ax + ay * ay + az * az);
      if (len === 0) len = 1;
      const s = Math.sin(angle / 2) / len;
      return { w: Math.cos(angle / 2), x: ax * s, y: ay * s, z: az * s };
    },
    normalize(q) {
      const n = Math.sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
      if (!(n >= 1e-9)) {
        q.w = 1;
        q.x = q.y = q.z = 0;
        return q;
      }
      q.w /= n;
      q.x /= n;
      q.y /= n;
      q.z /= n;
      return q;
    },
    rotate(q, v) {
      return rotateBy(q.w, q.x, q.y, q.z, v);
    },
    invRotate(q, v) {
      return rotateBy(q.w, -q.x, -q.y, -q.z, v);
    },
    toMatrix(q) {
      const { w, x, y, z } = q;
      return [
        1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y),
        2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x),
        2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y),
      ];
    },
    fromEuler(pitch, roll, heading) {
      const q0 = { w: 0.5, x: 0.5, y: 0.5, z: -0.5 };
      const qRoll = Quat.fromAxisAngle(1, 0, 0, roll);
      const qPitch = Quat.fromAxisAngle(0, 1, 0, pitch);
      const qYaw = Quat.fromAxisAngle(0, 1, 0, -heading);
      return Quat.normalize(Quat.mul(qYaw, Quat.mul(q0, Quat.mul(qPitch, qRoll))));
    },
    toEuler(q) {
      const m = Quat.toMatrix(q);
      const fx = m[0], fy = m[3], fz = m[6];
      const rx = m[1], ry = m[4], rz = m[7];
      const heading = wrap360(Math.atan2(fx, -fz) * CONST.RAD);
      const pitch = Math.asin(clamp(fy, -1, 1));
      // h = f × up, with up = (0, 1, 0)
      let hx = -fz;
      let hz = fx;
      const hl = Math.sqrt(hx * hx + hz * hz);
      let roll = 0;
      if (hl >= 1e-6) {
        hx /= hl;
        hz /= hl;
        const c = hx * rx + hz * rz;
        // (h × r) · f with h = (hx, 0, hz)
        const cx = -hz * ry;
        const cy = hz * rx - hx * rz;
        const cz = hx * ry;
        const s = cx * fx + cy * fy + cz * fz;
        roll = Math.atan2(s, c);
      }
      return { pitch, roll, heading };
    },
  };
  function rotateBy(w, qx, qy, qz, v) {
    const tx = 2 * (qy * v.z - qz * v.y);
    const ty = 2 * (qz * v.x - qx * v.z);
    const tz = 2 * (qx * v.y - qy * v.x);
    return {
      x: v.x + w * tx + (qy * tz - qz * ty),
      y: v.y + w * ty + (qz * tx - qx * tz),
      z: v.z + w * tz + (qx * ty - qy * tx),
    };
  }

  // ---------------------------------------------------------------- PID
  function PID(kp, ki, kd, options) {
    const o = options || {};
    this.kp = kp;
    this.ki = ki;
    this.kd = kd;
    this.i = 0;
    this.prevErr = 0;
    this.first = true;
    this.iMin = o.iMin === undefined ? -1 : o.iMin;
    this.iMax = o.iMax === undefined ? 1 : o.iMax;
    this.outMin = o.outMin === undefined ? -1 : o.outMin;
    this.outMax = o.outMax === undefined ? 1 : o.outMax;
  }
  PID.prototype.update = function (err, dt) {
    if (!(dt > 0)) return 0;
    if (dt > 0.25) dt = 0.25;
    this.i = clamp(this.i + err * dt, this.iMin, this.iMax);
    const derivative = this.first ? 0 : (err - this.prevErr) / dt;
    this.first = false;
    this.prevErr = err;
    return clamp(this.kp * err + this.ki * this.i + this.kd * derivative, this.outMin, this.outMax);
  };
  PID.prototype.reset = function () {
    this.i = 0;
    this.prevErr = 0;
    this.first = true;
  };

  // ---------------------------------------------------------------- ring buffer
  function Ring(n) {
    this.n = n;
    this.buf = new Float32Array(n);
    this.i = 0;
    this.count = 0;
  }
  Ring.prototype.push = function (v) {
    this.buf[this.i] = v;
    this.i = (this.i + 1) % this.n;
    if (this.count < this.n) this.count++;
  };
  Ring.prototype.get = function (k) {
    return this.buf[(this.i - 1 - k + 2 * this.n) % this.n];
  };

  // ---------------------------------------------------------------- log
  const LOG_LINES = 500;
  const logLines = [];
  function logText(value) {
    if (value instanceof Error || (value && typeof value === "object" && "stack" in value && "message" in value)) {
      return value.message + "\n" + value.stack;
    }
    if (value !== null && typeof value === "object") {
      try {
        const json = JSON.stringify(value);
        if (json !== undefined) return json;
      } catch (e) {
        /* fall through to plain text */
      }
      try {
        return String(value);
      } catch (e) {
        return Object.prototype.toString.call(value);
      }
    }
    try {
      return String(value);
    } catch (e) {
      return typeof value;
    }
  }
  function write(level, args) {
    let line;
    try {
      line = "[" + level + "] " + Array.prototype.map.call(args, logText).join(" ");
    } catch (e) {
      line = "[" + level + "] (unprintable)";
    }
    logLines.push(line);
    if (logLines.length > LOG_LINES) logLines.splice(0, logLines.length - LOG_LINES);
    try {
      const doc = root.document;
      const el = doc && doc.getElementById && doc.getElementById("boot-log");
      if (el) {
        el.appendChild(doc.createTextNode(line + "\n"));
        while (el.childNodes.length > LOG_LINES) el.removeChild(el.firstChild);
        if (level === "ERROR" && doc.body && doc.body.classList) doc.body.classList.add("show-log");
      }
    } catch (e) {
      /* the log never throws */
    }
    try {
      const c = root.console;
      if (c) (level === "ERROR" ? c.error : level === "WARN" ? c.warn : c.info).call(c, line);
    } catch (e) {
      /* ignore */
    }
  }
  const Log = {
    info: (...a) => write("INFO", a),
    warn: (...a) => write("WARN", a),
    error: (...a) => write("ERROR", a),
    lines: () => logLines.slice(),
    text: () => logLines.join("\n"),
  };

  // ---------------------------------------------------------------- event bus
  const handlers = new Map();
  const Bus = {
    on(event, handler) {
      if (!handlers.has(event)) handlers.set(event, []);
      handlers.get(event).push(handler);
      return () => Bus.off(event, handler);
    },
    off(event, handler) {
      const list = handlers.get(event);
      if (!list) return;
      const k = list.indexOf(handler);
      if (k >= 0) list.splice(k, 1);
    },
    emit(event, payload) {
      const list = handlers.get(event);
      if (list) {
        for (const h of list.slice()) {
          try {
            h(payload);
          } catch (e) {
            try {
              root.console.error("[Bus] " + event, e);
            } catch (e2) {
              /* ignore */
            }
          }
        }
      }
      const all = event === "*" ? null : handlers.get("*");
      if (all) {
        for (const h of all.slice()) {
          try {
            h(event, payload);
          } catch (e) {
            /* "*" listeners are ignored when they fail */
          }
        }
      }
    },
    clear() {
      handlers.clear();
    },
  };

  // ---------------------------------------------------------------- page-wide error handlers
  if (typeof root.addEventListener === "function") {
    root.addEventListener("error", (ev) => {
      const msg = ev && (ev.error ? ev.error.message : ev.message);
      Log.error("未捕获异常: " + msg);
    });
    root.addEventListener("unhandledrejection", (ev) => {
      const r = ev ? ev.reason : undefined;
      Log.error("未处理的 Promise 拒绝: " + (r && r.message !== undefined ? r.message : r));
    });
  }

  Object.assign(FS, { CONST, Utils, Units, Atmo, Geo, Rng, Noise, Quat, PID, Ring, Log, Bus });
  Log.info("utils.js 已加载 — 数学/大气/地理/噪声模块就绪");
})(window);
