// ESLint's rules for the project's JavaScript: the page's scripts, its service worker, the page's
// tests and the benches. ESLint and its rules are among the npm packages of tests/web.
import { createRequire } from "node:module";

const require = createRequire(new URL("tests/web/", import.meta.url));
const js = require("@eslint/js");
const globals = require("globals");

// What the page's scripts share, which the tests' functions run in the page reach too.
const PAGE = { Module: "writable", quiborant: "readonly" };

export default [
  { ignores: ["build*/", "**/node_modules/"] },
  js.configs.recommended,
  {
    files: ["web/**/*.js"],
    languageOptions: { sourceType: "script", globals: { ...globals.browser, ...PAGE } },
    rules: {
      // The page's classic scripts share their top-level names, listed in PAGE for the others.
      "no-redeclare": ["error", { builtinGlobals: false }],
      "no-unused-vars": ["error", { vars: "local" }],
    },
  },
  {
    files: ["web/quiborant-sw.js"],
    languageOptions: { sourceType: "script", globals: globals.serviceworker },
  },
  {
    // Run by Node.js, with functions that the drivers run in the page.
    files: ["tests/web/**/*.mjs", "bench/**/*.js", "bench/**/*.mjs", "eslint.config.mjs"],
    languageOptions: { globals: { ...globals.node, ...globals.browser, ...PAGE } },
  },
];
