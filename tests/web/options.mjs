// The core's table of export options, read from the core built beside the page (tornex_core.js), and the
// command line's words for options as the page passes them: the tests take both from the core, as the page does.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";

export async function nodeCore(pagePath) {
  const createTornexCore = createRequire(import.meta.url)(join(dirname(pagePath), "tornex_core.js"));
  // Node has fetch, which cannot read a file path: the wasm is handed over as bytes.
  const wasmBinary = readFileSync(join(dirname(pagePath), "tornex_core.wasm"));
  return new (await createTornexCore({ wasmBinary })).Core();
}

export async function exportOptionTable(pagePath) {
  return (await nodeCore(pagePath)).exportOptions();
}

// {noLod: true, scale: 2.5, optimize: "auto"} -> ["--no-lod", "--scale", "2.5", "--optimize", "auto"].
export function cliArgs(table, options) {
  const args = [];
  for (const row of table) {
    const value = options[row.pageKey];
    if (value === undefined || value === false) continue;
    if (row.kind === "flag") args.push(row.cliFlag);
    else args.push(row.cliFlag, String(value));
  }
  return args;
}
