"use strict";
// The Node page loader: which scripts it reads from the page, and what it says when the
// vendored libraries are missing.
const test = require("node:test");
const assert = require("node:assert/strict");
const { scriptList, loadPage } = require("./helpers/load-fs");

test("script tags in either quote style, none from comments", () => {
  const cases = [
    ['<script src="js/a.js"></script>', ["js/a.js"]],
    ["<script src='js/a.js'></script>", ["js/a.js"]],
    ["<script src=js/a.js></script>", ["js/a.js"]],
    ['<SCRIPT defer SRC = "js/a.js" ></SCRIPT>', ["js/a.js"]],
    ['<script type="text/javascript" src="js/a.js" async></script>', ["js/a.js"]],
    ['<script data-src="x.js" src="js/a.js"></script>', ["js/a.js"]],
    ["<script>var src = 'x.js';</script>", []],
    ['<!-- <script src="js/old.js"></script> -->', []],
    ['<!--\n<script src="js/old.js"></script>\n-->\n<script src="js/new.js"></script>', ["js/new.js"]],
    ['<script src="js/a.js"></script><!-- x --><script src=\'js/b.js\'></script>', ["js/a.js", "js/b.js"]],
    ['<!-- never closed <script src="js/a.js"></script>', []],
    ['<scripts src="js/a.js">', []],
  ];
  for (const [html, want] of cases) assert.deepEqual(scriptList(html), want, html);
});

test("the page's own list starts with the vendored scene library", () => {
  const { scripts } = loadPage({ scripts: [] });
  assert.deepEqual(scripts, []);
  const fromPage = scriptList(require("node:fs").readFileSync(require("./helpers/load-fs").WEB + "/index.html", "utf8"));
  assert.ok(fromPage.includes("vendor/three.min.js"));
  assert.ok(fromPage.length > 10);
});

test("a missing vendored script asks for make vendor", () => {
  assert.throws(() => loadPage({ scripts: ["vendor/no-such-library.js"] }), /run make vendor first/);
  assert.throws(() => loadPage({ scripts: ["js/no-such-module.js"] }), (e) => e.code === "ENOENT" && !/make vendor/.test(e.message));
});
