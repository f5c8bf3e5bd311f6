"use strict";
// A small rule set: names that are never used or never defined, and prototype builtins
// called on outside objects. Formatting is not the linter's job here.
const globals = require("globals");

const RULES = {
  "no-unused-vars": ["error", { args: "none", caughtErrors: "none", ignoreRestSiblings: true }],
  "no-undef": "error",
  "no-prototype-builtins": "error",
};

module.exports = [
  { ignores: ["web/vendor/**", "node_modules/**", "build/**"] },
  {
    // Page scripts: classic scripts over the one global FS, with three.js beside it.
    files: ["web/**/*.js"],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: "script",
      globals: { ...globals.browser, THREE: "readonly", FS: "writable", MeshoptDecoder: "readonly" },
    },
    rules: RULES,
  },
  {
    files: ["tests/**/*.js", "tools/**/*.js", "bench/**/*.js", "host/**/*.js", "eslint.config.js"],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: "commonjs",
      globals: { ...globals.node },
    },
    rules: RULES,
  },
  {
    // Code that runs inside the page through page.evaluate.
    files: ["tests/browser/**/*.js", "tests/displays/**/*.js", "tests/unit/fixtures/**/*.js", "tests/fixtures/**/*.js", "bench/**/*.js", "host/tests/**/*.js"],
    languageOptions: { globals: { ...globals.node, ...globals.browser, FS: "readonly", THREE: "readonly" } },
  },
];
