// Builds the one self-contained page: the bundled and minified page code, its style sheet and the
// code of the core's thread written into index.html. The thread's code is the WebAssembly core
// (tornex_core.js, and tornex_core.wasm beside it gzipped and in base64, which the thread unpacks
// with the browser's own DecompressionStream) and the bundled worker.ts that answers the page's
// calls; the page starts it from a blob: URL. Compressed, the wasm is a third of its size: the page
// is smaller and the browser has less text to parse.
//   node build.mjs --core OUTDIR/tornex_core.js --out OUTDIR/tornex.html
import { build } from "esbuild";
import { readFileSync, writeFileSync, mkdirSync } from "node:fs";
import { gzipSync } from "node:zlib";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";

const kBudgetBytes = 2 * 1024 * 1024;
const here = dirname(fileURLToPath(import.meta.url));
const { values } = parseArgs({ options: { core: { type: "string" }, out: { type: "string" } } });
if (!values.core || !values.out) {
  console.error("usage: node build.mjs --core tornex_core.js --out tornex.html");
  process.exit(2);
}

// The page names the zip library it ships with the version the lock file installs.
const fflate = JSON.parse(readFileSync(join(here, "package-lock.json"), "utf8")).packages["node_modules/fflate"];
const bundled = async (entry) =>
  (
    await build({
      entryPoints: [join(here, entry)],
      bundle: true,
      minify: true,
      format: "iife",
      target: "es2022",
      write: false,
      legalComments: "none",
      define: {
        FFLATE_VERSION: JSON.stringify(fflate.version),
        FFLATE_LICENCE: JSON.stringify(`${fflate.license} licence`),
      },
    })
  ).outputFiles[0].text;
const app = await bundled("src/main.ts");
const wasm = readFileSync(values.core.replace(/\.js$/, ".wasm"));
const packed = gzipSync(wasm, { level: 9 }).toString("base64");
const worker = `var tornexCoreWasm = "${packed}";\n${readFileSync(values.core, "utf8")}\n${await bundled("src/worker.ts")}`;
const style = readFileSync(join(here, "style.css"), "utf8");

// Inside an inline script, "</script" would end it and "<!--" would change how it is parsed; both
// only occur in strings and comments, where the escaped forms mean the same.
const inScript = (code) => code.replace(/<\/script/gi, "<\\/script").replace(/<!--/g, "<\\!--");
const parts = { style: style.replace(/<\/style/gi, "<\\/style"), worker: inScript(worker), app: inScript(app) };
const template = readFileSync(join(here, "index.html"), "utf8");
// A function as replacement, so "$&" and the like in the code stay as they are.
const html = template.replace(/\{\{(style|worker|app)\}\}/g, (_, name) => parts[name]);

mkdirSync(dirname(values.out), { recursive: true });
writeFileSync(values.out, html);
const size = Buffer.byteLength(html);
console.log(
  `${values.out}: ${(size / 1024).toFixed(0)} KiB (page code ${(app.length / 1024).toFixed(0)} KiB, ` +
    `wasm ${(wasm.length / 1024).toFixed(0)} KiB packed into ${(packed.length / 1024).toFixed(0)} KiB)`,
);
if (size > kBudgetBytes) {
  console.error(`${values.out} is over its budget of ${kBudgetBytes / 1024 / 1024} MiB`);
  process.exit(1);
}
