// ESLint's rules for the page's scripts (scripts/check-format runs it): the page's modules, and
// the service worker's template, a classic script.
import js from "@eslint/js";

const browser = {
  AbortSignal: "readonly", BroadcastChannel: "readonly", CustomEvent: "readonly", ImageData: "readonly",
  WebAssembly: "readonly", caches: "readonly", fetch: "readonly", self: "readonly",
  KeyboardEvent: "readonly", URL: "readonly", addEventListener: "readonly", console: "readonly",
  devicePixelRatio: "readonly", document: "readonly", innerHeight: "readonly",
  innerWidth: "readonly", localStorage: "readonly", location: "readonly", navigator: "readonly",
  performance: "readonly", setTimeout: "readonly", clearTimeout: "readonly",
  visualViewport: "readonly", window: "readonly",
};
const worker = {
  Request: "readonly", caches: "readonly", crypto: "readonly", fetch: "readonly", self: "readonly",
};

export default [
  {ignores: ["node_modules/"]},
  js.configs.recommended,
  {
    files: ["page/**/*.js"],
    languageOptions: {ecmaVersion: 2022, sourceType: "module", globals: browser},
    rules: {
      "no-empty": ["error", {allowEmptyCatch: false}],
      "eqeqeq": "error",
      "no-var": "error",
      "prefer-const": "error",
    },
  },
  {
    files: ["page/service_worker.js.in"],
    languageOptions: {ecmaVersion: 2022, sourceType: "script", globals: worker},
    rules: {"strict": ["error", "global"]},
  },
  {
    files: ["eslint.config.js"],
    languageOptions: {ecmaVersion: 2022, sourceType: "module"},
  },
];
