"use strict";
// The scripts the 3D flight deck needs, loaded once per test file (three.js without a renderer).
const { loadPage } = require("./load-fs");

const DECK_SCRIPTS = ["vendor/three.min.js", "js/utils.js", "js/config.js", "js/systems.js", "js/engine.js", "js/flightmodel.js",
  "js/overhead-layouts.js", "js/pedestal-layouts.js", "js/mcdu.js", "js/avionics.js", "js/du.js", "js/cockpit3d.js"];

/** Loads the deck's scripts; returns the page with FS, THREE and FS.Cockpit3D as C3. */
function loadDeckPage() {
  const page = loadPage({ scripts: DECK_SCRIPTS });
  return { page, FS: page.FS, THREE: page.window.THREE, C3: page.FS.Cockpit3D };
}

module.exports = { DECK_SCRIPTS, loadDeckPage };
