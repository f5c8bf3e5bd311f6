#!/usr/bin/env node
"use strict";
// Regenerates the golden images of the cockpit displays: draws every case of the display test
// page (tests/displays/display-page.js) in headless Chromium from its fixture records and writes
// tests/fixtures/displays/<case>.png. Run after a deliberate change to a display, look at every
// image that changed, and commit them with the change.
//
//   node tools/gen-display-goldens.js            all cases
//   node tools/gen-display-goldens.js pfd- nd-   cases whose name contains any of the words
const fs = require("node:fs");
const path = require("node:path");
const B = require("../tests/browser/helpers/browser");
const { openDisplayPage } = require("../tests/displays/page-route");

const OUT = path.resolve(__dirname, "../tests/fixtures/displays");

async function main() {
  const wanted = process.argv.slice(2);
  fs.mkdirSync(OUT, { recursive: true });
  let written = 0;
  await B.withPage({ path: "js/du.js" }, async (page, session) => {
    const { fontLoaded } = await openDisplayPage(page, session.serverUrl);
    if (!fontLoaded) throw new Error("the display font did not load (run `make vendor`)");
    const names = await page.evaluate(() => globalThis.DisplayPage.CASES.map((c) => c.name));
    for (const name of names) {
      if (wanted.length && !wanted.some((w) => name.includes(w))) continue;
      const url = await page.evaluate((n) => {
        const c = globalThis.DisplayPage.CASES.find((x) => x.name === n);
        return globalThis.DisplayPage.draw(c.setup).toDataURL("image/png");
      }, name);
      fs.writeFileSync(path.join(OUT, name + ".png"), Buffer.from(url.slice(url.indexOf(",") + 1), "base64"));
      written++;
    }
  });
  console.log("gen-display-goldens: wrote " + written + " images to " + path.relative(process.cwd(), OUT));
}

main()
  .catch((e) => {
    console.error(e && e.stack ? e.stack : e);
    process.exitCode = 1;
  })
  .finally(() => B.closeAll());
