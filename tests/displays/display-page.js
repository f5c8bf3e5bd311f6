// The display test page: draws any display from a fixture record on a fresh canvas, and lists
// the cases the golden images cover. `DisplayPage.drawAll()` lays every case out for a person.
(function () {
  "use strict";
  const F = window.DisplayFixtures;
  const FS = window.FS;
  const CLOCK = Date.UTC(2026, 11, 16, 14, 5); // footer time of the system display: 14H05

  function makeCanvas(w, h) {
    const c = document.createElement("canvas");
    c.width = w;
    c.height = h;
    return c;
  }

  /**
   * A display ready to draw, and redraw, on its own canvas: { canvas, draw() }. setup: display
   * ("pfd", "nd", "upper", "lower", "standby", "hud", "set"), family (fixture family), state, w, h,
   * page (system page), mode and range (ND), terrain ({ x, z, peakM, radiusM }), rain, rec
   * (record overrides), sys (systems output overrides), settings (PFD), power ("off").
   */
  function renderer(setup) {
    const s = setup || {};
    const w = s.w || 512;
    const h = s.h || (s.display === "hud" ? 288 : 512);
    const rec = F.record(Object.assign({ family: s.family || "airbus", state: s.state || "cruise" }, s.rec || {}));
    if (s.rain !== undefined) rec.weather = { rain: s.rain, windDirDeg: 270 };
    if (s.terrain) rec.terrainFn = F.peak(s.terrain.x, s.terrain.z, s.terrain.peakM, s.terrain.radiusM);
    const fam = FS.DU.family(rec.st.typeKey);
    const sys = F.systems({ out: s.sys || {} });
    const c = makeCanvas(w, h);
    switch (s.display) {
      case "pfd": {
        const p = new FS.DU.PFD();
        if (s.settings) Object.assign(p, s.settings);
        return { canvas: c, rec, draw: () => p.render(c, rec, fam) };
      }
      case "nd": {
        const nd = new FS.Displays.ND(c, {});
        nd.family = fam;
        nd.mode = s.mode || "ARC";
        nd.setRange(s.range || 40);
        nd.terrainOn = !!s.terrain;
        nd.weatherOn = s.weatherOn !== false;
        if (s.extras) {
          // Around Shanghai Pudong: the reference and the aircraft placed as a flight would.
          FS.Geo.setReference(31.1443, 121.8083);
          Object.assign(rec.st.pos, FS.Geo.toWorld(s.extras.lat, s.extras.lon));
          nd.showArpt = nd.showVor = nd.showWpt = nd.showFix = true;
          rec.fms.activeLeg = 2;
        }
        return { canvas: c, rec, draw: () => nd.render(rec) };
      }
      case "upper": {
        const up = new FS.DU.UP();
        return { canvas: c, rec, draw: () => up.render(c, rec, fam, sys) };
      }
      case "lower": {
        const sd = new FS.DU.SD();
        sd.clock = () => CLOCK;
        return { canvas: c, rec, draw: () => sd.render(c, rec, fam, sys, s.page || null) };
      }
      case "standby":
        return { canvas: c, rec, draw: () => FS.DU.standby(c, rec.st, fam, rec, true, 1013) };
      case "hud": {
        const hud = new FS.Displays.HUD(c, {});
        return { canvas: c, rec, draw: () => hud.render({ st: rec.st, ils: rec.ils, speedBug: 145, altBug: rec.ap.ap.targetAltFt }) };
      }
      case "set": {
        const canvases = { pfd: c, nd: makeCanvas(w, h), upper: makeCanvas(w, h), lower: makeCanvas(w, h), standby: makeCanvas(256, 256) };
        const set = new FS.DU.DisplaySet(canvases, { typeKey: rec.st.typeKey });
        set.systems = sys;
        c.set = set;
        c.canvases = canvases;
        return {
          canvas: c,
          rec,
          draw: () => {
            set.draw(rec);
            if (s.power === "off") set.update(0, Object.assign({}, rec.st, { electricalPower: false }), rec);
          },
        };
      }
      default:
        throw new Error("unknown display " + s.display);
    }
  }

  /** Draws one display on a fresh canvas and returns the canvas ("set": the PFD canvas of a display set). */
  function draw(setup) {
    const r = renderer(setup);
    r.draw();
    return r.canvas;
  }

  // Every golden image: display × family × state, the failure overlays and the map pictures.
  const CASES = [];
  const add = (name, setup) => CASES.push({ name, setup });
  for (const fam of ["airbus", "a350", "b737", "b777", "e190"]) {
    for (const state of ["cruise", "approach", "ground"]) add("pfd-" + fam + "-" + state, { display: "pfd", family: fam, state });
  }
  for (const fam of ["airbus", "b737"]) {
    add("nd-" + fam + "-cruise-arc", { display: "nd", family: fam, state: "cruise", mode: "ARC" });
    add("nd-" + fam + "-approach-rose", { display: "nd", family: fam, state: "approach", mode: "ROSE", range: 20 });
  }
  add("nd-airbus-terrain-east", {
    display: "nd", family: "airbus", state: "cruise", mode: "ROSE",
    rec: { st: { heading: 90, altFt: 2000 / 0.3048 }, traffic: [], fms: null }, terrain: { x: 18520, z: 0, peakM: 3000, radiusM: 6000 },
  });
  add("nd-airbus-extras", {
    display: "nd", family: "airbus", state: "approach", mode: "ROSE", range: 20,
    extras: { lat: 30.95, lon: 121.65 }, rec: { st: { heading: 40 }, traffic: [] },
  });
  add("nd-airbus-rain", { display: "nd", family: "airbus", state: "cruise", mode: "ROSE", rain: 0.8 });
  add("nd-airbus-tall", { display: "nd", family: "airbus", state: "cruise", mode: "ARC", w: 400, h: 600 });
  for (const fam of ["airbus", "b737", "e190"]) {
    for (const state of ["cruise", "approach", "ground"]) add("upper-" + fam + "-" + state, { display: "upper", family: fam, state });
  }
  for (const fam of ["airbus", "b737"]) {
    for (const page of ["ENG", "BLEED", "HYD", "ELEC", "FUEL", "DOOR", "WHEEL", "CRUISE", "STS"]) {
      if (fam === "b737" && (page === "CRUISE" || page === "STS")) continue;
      add("lower-" + fam + "-" + page.toLowerCase(), { display: "lower", family: fam, state: "cruise", page });
    }
  }
  for (const fam of ["airbus", "b737", "e190"]) {
    for (const state of ["cruise", "approach"]) add("standby-" + fam + "-" + state, { display: "standby", family: fam, state, w: 256, h: 256 });
  }
  add("hud-approach", { display: "hud", family: "airbus", state: "approach", w: 512, h: 288 });
  add("pfd-airbus-wide", { display: "pfd", family: "airbus", state: "cruise", w: 512, h: 256 });
  add("pfd-b777-tall", { display: "pfd", family: "b777", state: "cruise", w: 400, h: 600 });
  add("set-airbus-no-adr", { display: "set", family: "airbus", state: "cruise", sys: { adr: false } });
  add("set-airbus-no-att", { display: "set", family: "airbus", state: "cruise", sys: { irAtt: false, irNav: false, irAligning: 1, irAlignLeft: 41.2 } });
  add("set-airbus-power-off", { display: "set", family: "airbus", state: "cruise", power: "off" });

  function drawAll() {
    const grid = document.getElementById("grid");
    for (const { name, setup } of CASES) {
      const fig = document.createElement("figure");
      fig.appendChild(draw(setup));
      const cap = document.createElement("figcaption");
      cap.textContent = name;
      fig.appendChild(cap);
      grid.appendChild(fig);
    }
  }

  window.DisplayPage = { draw, renderer, CASES, CLOCK, drawAll, ready: () => FS.DU.fontReady };
  if (/[?&]all\b/.test(location.search)) FS.DU.fontReady.then(drawAll);
})();
