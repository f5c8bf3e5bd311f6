"use strict";
// Cockpit displays in Chromium, drawn by the display test page from fixture records: colours at
// design points, dark and failed screens, the terrain and weather pictures, and every golden image.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const B = require("./helpers/browser");
const { openDisplayPage } = require("../displays/page-route");

const GOLDENS = path.resolve(__dirname, "../fixtures/displays");

// One page for the whole file (each test draws on fresh canvases); every test ends by checking
// that the page reported no error.
let session = null;
async function displayPage() {
  if (session) return session.page;
  // A blank first page: a script opened as a document makes Chromium ask for /favicon.ico.
  session = await B.openPage({ url: "about:blank", viewport: { width: 1800, height: 1200 } });
  const { fontLoaded } = await openDisplayPage(session.page, session.serverUrl);
  assert.equal(fontLoaded, true, "the display font loads from vendor/fonts");
  return session.page;
}
test.after(async () => {
  if (session) await session.close();
  await B.closeAll();
});

async function withDisplays(body) {
  const page = await displayPage();
  await definePixelHelpers(page);
  try {
    return await body(page);
  } finally {
    const bad = session.unexpected();
    session.errors.length = 0;
    assert.deepEqual(bad, [], "browser errors");
  }
}

async function definePixelHelpers(page) {
  await page.evaluate(() => {
    // Pixel of a drawn case at canvas pixel (x, y), as [r, g, b, a].
    window.pixelAt = (canvas, x, y) => Array.from(canvas.getContext("2d").getImageData(x, y, 1, 1).data);
    window.countPixels = (canvas, test, x0, y0, w, h) => {
      const d = canvas.getContext("2d").getImageData(x0 || 0, y0 || 0, w || canvas.width, h || canvas.height).data;
      let n = 0;
      for (let i = 0; i < d.length; i += 4) if (test(d[i], d[i + 1], d[i + 2], d[i + 3])) n++;
      return n;
    };
  });
}
const hex = (rgba) => "#" + rgba.slice(0, 3).map((v) => v.toString(16).padStart(2, "0")).join("");

test("PFD colours at design points: sky, ground and the family's tape backgrounds", async () => {
  await withDisplays(async (page) => {
    const got = await page.evaluate(() => {
      const out = {};
      for (const fam of ["airbus", "b737", "e190"]) {
        const c = window.DisplayPage.draw({ display: "pfd", family: fam, w: 480, h: 480, rec: { st: { pitchDeg: 0, rollDeg: 0, betaDeg: 0 } } });
        out[fam] = { sky: window.pixelAt(c, 190, 150), ground: window.pixelAt(c, 170, 290), speedTape: window.pixelAt(c, 26, 140), altTape: window.pixelAt(c, 400, 139) };
      }
      return out;
    });
    assert.equal(hex(got.airbus.sky), "#2b7fd8");
    assert.equal(hex(got.airbus.ground), "#8a5a2a");
    assert.deepEqual([hex(got.airbus.speedTape), hex(got.airbus.altTape)], ["#2a3036", "#2a3036"]);
    assert.deepEqual([hex(got.b737.speedTape), hex(got.b737.altTape), hex(got.e190.speedTape)], ["#3c4650", "#3c4650", "#3c4650"]);
    assert.equal(hex(got.b737.sky), "#2b7fd8");
  });
});

test("power off: every pixel of every display, standby included, is #050607", async () => {
  await withDisplays(async (page) => {
    const res = await page.evaluate(() => {
      const c = window.DisplayPage.draw({ display: "set", family: "airbus", power: "off" });
      const out = {};
      for (const [name, cv] of Object.entries(c.canvases)) {
        out[name] = [cv.width * cv.height, window.countPixels(cv, (r, g, b, a) => r === 5 && g === 6 && b === 7 && a === 255)];
      }
      return out;
    });
    for (const [name, [total, dark]] of Object.entries(res)) assert.equal(dark, total, name);
    assert.deepEqual(Object.keys(res).sort(), ["lower", "nd", "pfd", "standby", "upper"]);
  });
});

test("missing air data: the PFD shows only the four red flags on black", async () => {
  await withDisplays(async (page) => {
    const res = await page.evaluate(() => {
      const c = window.DisplayPage.draw({ display: "set", family: "airbus", sys: { adr: false } });
      const red = (r, g, b) => r > 200 && g < 90 && b < 80;
      const box = (x, y) => window.countPixels(c, red, Math.round(x * 512 / 480) - 30, Math.round(y * 512 / 480) - 16, 60, 32);
      return {
        flags: [box(60, 200), box(238, 206), box(420, 200), box(238, 420)],
        other: window.countPixels(c, (r, g, b) => !(r < 4 && g < 4 && b < 4) && !(r > g && r > b)),
      };
    });
    for (const n of res.flags) assert.ok(n > 40, "red flag pixels: " + res.flags);
    assert.equal(res.other, 0, "nothing but black and red");
  });
});

test("terrain at heading 090: a 3,000 m peak 10 NM east shows red only ahead of a 2,000 m aircraft", async () => {
  await withDisplays(async (page) => {
    const res = await page.evaluate(() => {
      const setup = window.DisplayPage.CASES.find((x) => x.name === "nd-airbus-terrain-east").setup;
      const c = window.DisplayPage.draw(setup);
      const red = (r, g, b) => r > 180 && g < 40 && b < 40;
      return { upper: window.countPixels(c, red, 0, 0, 512, 256), lower: window.countPixels(c, red, 0, 256, 512, 256) };
    });
    assert.ok(res.upper > 100, "red terrain ahead: " + res.upper);
    assert.equal(res.lower, 0, "no red terrain behind");
  });
});

test("weather presets: \"rain\" paints weather cells, \"broken\" none", async () => {
  await withDisplays(async (page) => {
    await page.addScriptTag({ url: "/vendor/three.min.js" });
    await page.addScriptTag({ url: "/js/environment.js" });
    const res = await page.evaluate(() => {
      const out = {};
      for (const preset of ["rain", "broken"]) {
        const weather = window.FS.Environment.presetWeather(preset);
        const c = window.DisplayPage.draw({ display: "nd", family: "airbus", mode: "ROSE", rec: { weather, traffic: [], fms: null, st: { heading: 240 } } });
        // Cell colours as they come out over the display's background (their alpha applied).
        const wx = (r, g, b) => (g > 60 && r < 20 && b < 20) || (r > 100 && g < 0.8 * r && b < 20) || (r > 100 && g < 60 && b > 80);
        // The map disc without the own-aircraft symbol in its middle.
        const k = 512 / 480;
        const own = window.countPixels(c, wx, Math.round(215 * k), Math.round(228 * k), Math.round(50 * k), Math.round(40 * k));
        out[preset] = { rain: weather.rain, cells: window.countPixels(c, wx, 40, 60, 432, 372) - own };
      }
      return out;
    });
    assert.ok(res.rain.rain >= 0.08 && res.broken.rain < 0.08, JSON.stringify(res));
    assert.ok(res.rain.cells > 2000, "rain: weather cells " + res.rain.cells);
    assert.equal(res.broken.cells, 0, "broken: no weather");
  });
});

test("golden images: every display × family × state matches within a small tolerance", async () => {
  const names = fs.readdirSync(GOLDENS).filter((f) => f.endsWith(".png")).map((f) => f.slice(0, -4));
  assert.ok(names.length > 0, "goldens exist (node tools/gen-display-goldens.js)");
  await withDisplays(async (page) => {
    const cases = await page.evaluate(() => window.DisplayPage.CASES.map((c) => c.name));
    assert.deepEqual([...names].sort(), [...cases].sort(), "one golden per case");
    const res = await page.evaluate(async (list) => {
      const out = [];
      for (const name of list) {
        const setup = window.DisplayPage.CASES.find((c) => c.name === name).setup;
        const drawn = window.DisplayPage.draw(setup);
        const img = new Image();
        img.src = "goldens/" + name + ".png";
        await img.decode();
        const g = document.createElement("canvas");
        g.width = img.width;
        g.height = img.height;
        const gc = g.getContext("2d");
        gc.drawImage(img, 0, 0);
        if (g.width !== drawn.width || g.height !== drawn.height) {
          out.push({ name, size: [g.width, g.height, drawn.width, drawn.height] });
          continue;
        }
        const a = gc.getImageData(0, 0, g.width, g.height).data;
        const b = drawn.getContext("2d").getImageData(0, 0, g.width, g.height).data;
        let off = 0;
        for (let i = 0; i < a.length; i += 4) {
          const d = Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2]), Math.abs(a[i + 3] - b[i + 3]));
          if (d > 24) off++;
        }
        out.push({ name, off: off / (g.width * g.height) });
      }
      return out;
    }, names);
    const bad = res.filter((r) => r.size || r.off > 0.002).map((r) => r.name + " " + JSON.stringify(r.size || r.off));
    assert.deepEqual(bad, [], "differing displays (regenerate with tools/gen-display-goldens.js only for a deliberate change)");
  });
});

test("contact sheet of every case for a person to look at", async () => {
  await withDisplays(async (page) => {
    await page.evaluate(() => window.DisplayPage.drawAll());
    const n = await page.evaluate(() => document.querySelectorAll("#grid canvas").length);
    assert.equal(n, await page.evaluate(() => window.DisplayPage.CASES.length));
    await page.setViewportSize({ width: 1800, height: 1200 });
    const file = await B.shot(page, "displays-all");
    assert.ok(fs.statSync(file).size > 10000);
  });
});
