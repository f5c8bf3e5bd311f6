"use strict";
// Flight start at ZSPD with the procedural exterior, to the first rendered frame, against the
// time the page takes to boot to the menu (its first rendered menu frame), measured in the same
// headless Chromium run served by volantis-serve.
const B = require("../tests/browser/helpers/browser");
const { row } = require("./lib");

const STARTS = 3;

async function main() {
  const session = await B.openPage({
    path: "index.html?procedural&online=0",
    waitUntil: "domcontentloaded",
    viewport: { width: 1280, height: 720 },
  });
  const page = session.page;
  page.setDefaultTimeout(300000);
  try {
    // boot: from navigation to the first menu frame the loop has rendered
    const bootMs = await page.evaluate(async () => {
      while (!(window.FS && window.FS.sim && window.FS.sim.ready)) await new Promise((r) => setTimeout(r, 5));
      const sim = window.FS.sim;
      const frame = sim.frame;
      const hist = sim.fpsHist.count;
      while (sim.fpsHist.count === hist && sim.frame === frame) await new Promise((r) => requestAnimationFrame(r));
      return performance.now();
    });
    const starts = [];
    for (let k = 0; k < STARTS; k++) {
      const ms = await page.evaluate(async () => {
        const sim = window.FS.sim;
        if (sim.running) sim.returnToMenu();
        await new Promise((r) => requestAnimationFrame(r));
        const t0 = performance.now();
        const ok = await sim.startFlight({ aircraft: "A320neo", depIcao: "ZSPD", online: false });
        if (!ok) return -1;
        const frame = sim.frame;
        while (sim.frame === frame) await new Promise((r) => requestAnimationFrame(r));
        return performance.now() - t0;
      });
      if (ms < 0) throw new Error("flight start failed");
      starts.push(ms);
    }
    starts.sort((a, b) => a - b);
    const startMs = starts[Math.floor(starts.length / 2)];
    row("boot to the first menu frame (baseline)", bootMs.toFixed(0), "ms");
    row("flight start ZSPD, procedural A320neo", startMs.toFixed(0), "ms", `median of ${STARTS}, to the first flight frame`);
    row("flight start / boot to menu", (startMs / bootMs).toFixed(2), "ratio");
  } finally {
    await session.close();
    await B.closeAll();
  }
}

main().catch(async (e) => {
  console.error(e && e.stack ? e.stack : e);
  await B.closeAll();
  process.exit(1);
});
