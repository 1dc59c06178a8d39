// Runs the Khronos glTF Validator over every .glb file in the folders named on
// the command line, in one process. Prints one line per file with findings and
// a last line "validated N files: E errors, W warnings, I infos, H hints";
// exits with 1 when any file has an error or a warning.
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import validator from 'gltf-validator';

const files = process.argv.slice(2).flatMap((dir) =>
  readdirSync(dir).filter((f) => f.endsWith('.glb')).sort().map((f) => join(dir, f)));
const total = { errors: 0, warnings: 0, infos: 0, hints: 0 };
for (const file of files) {
  const report = await validator.validateBytes(new Uint8Array(readFileSync(file)), {
    uri: file,
    // Our files carry everything in their BIN chunk: any outside reference is a fault.
    externalResourceFunction: (uri) => Promise.reject(new Error(`outside reference ${uri}`)),
    maxIssues: 0,
  });
  const i = report.issues;
  total.errors += i.numErrors;
  total.warnings += i.numWarnings;
  total.infos += i.numInfos;
  total.hints += i.numHints;
  if (i.numErrors || i.numWarnings) {
    const shown = i.messages.filter((m) => m.severity <= 1).slice(0, 5);
    console.log(`${file}: ${i.numErrors} errors, ${i.numWarnings} warnings: ` +
      shown.map((m) => `${m.code} ${m.pointer ?? ''} ${m.message}`).join('; '));
  }
}
console.log(`validated ${files.length} files: ${total.errors} errors, ${total.warnings} warnings, ` +
  `${total.infos} infos, ${total.hints} hints`);
process.exit(files.length && !total.errors && !total.warnings ? 0 : 1);
