"use strict";
// Serves the display test page to a browser page under <server>/__displays/ from this folder;
// everything else (the page's scripts, the font) comes from volantis-serve on loopback, so the
// test page runs the very files the asset table holds.
const fs = require("node:fs");
const path = require("node:path");

const DIR = __dirname;
const PREFIX = "/__displays/";
const TYPES = { ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".png": "image/png" };

/** Routes /__displays/* on the page and opens the test page; resolves when its font is settled. */
async function openDisplayPage(page, serverUrl) {
  await page.route((url) => url.pathname.startsWith(PREFIX), async (route) => {
    const url = new URL(route.request().url());
    const rel = decodeURIComponent(url.pathname.slice(PREFIX.length));
    if (rel.startsWith("vendor/")) {
      // du.js asks for its font relative to the page.
      const res = await route.fetch({ url: new URL(rel, serverUrl).href });
      return route.fulfill({ response: res });
    }
    const file = path.resolve(DIR, rel.startsWith("goldens/") ? "../fixtures/displays/" + rel.slice(8) : rel);
    const inside = file.startsWith(DIR + path.sep) || file.startsWith(path.resolve(DIR, "../fixtures/displays") + path.sep);
    if (!inside || !fs.existsSync(file)) return route.fulfill({ status: 404, body: "not found" });
    return route.fulfill({ status: 200, contentType: TYPES[path.extname(file)] || "application/octet-stream", body: fs.readFileSync(file) });
  });
  await page.goto(new URL(PREFIX + "index.html", serverUrl).href, { waitUntil: "load" });
  const fontLoaded = await page.evaluate(() => window.DisplayPage.ready());
  return { fontLoaded };
}

module.exports = { openDisplayPage, PREFIX };
