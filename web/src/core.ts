// The WebAssembly core as its thread (worker.ts) sees it: the embind object that createTornexCore() resolves to.
// Every options argument is a JSON string, so the binding stays a thin layer over the C++ core.

export interface CoreFile {
  name: string;
  bytes: Uint8Array;
}

export interface PreviewArrays {
  positions: Float32Array;
  uvs: Float32Array;
  normals: Float32Array;
  indices: Uint32Array;
  // xyz pairs of line segments along the edges the stitching leaves open
  edges: Float32Array;
}

export interface CoreResult {
  ok: boolean;
  reason: string;
  // the core's code for the reason ("io.no-such-file", ...); empty when ok
  code: string;
}

// A refusal of the core as JavaScript sees it: the reason as its message, the core's code beside it.
export class CoreError extends Error {
  constructor(
    message: string,
    readonly code: string,
  ) {
    super(message);
    this.name = "CoreError";
  }
}

export interface CoreModule {
  // optionsJson: {stitch?, mirror?, invert?}. Returns the JSON of OpenResult or OpenRefusal.
  open(name: string, bytes: Uint8Array, optionsJson: string): string;
  // What `tornex-cli info` prints for the file (made when asked: it costs an export's weighing).
  describe(id: number): string;
  close(id: number): void;
  preview(id: number, lod: number): PreviewArrays;
  // An empty name clears the texture.
  setTexture(name: string, bytes: Uint8Array): void;
  // files: those the export writes; companions: what the set needs beside them (the texture its documents name).
  exportSet(id: number, optionsJson: string): CoreResult & { json: string; files: CoreFile[]; companions: CoreFile[] };
  weight(id: number, optionsJson: string): CoreResult & { json: string };
  saveMap(id: number, optionsJson: string): CoreResult & { file: CoreFile };
  // A picture decoded as the desktop decodes it (TGA and PSD too): RGBA rows from the top.
  picture(name: string, bytes: Uint8Array): CoreResult & { width: number; height: number; rgba: Uint8ClampedArray };
  // A number as the export takes it for the option under key (rounded, within its range).
  checkOption(key: string, value: number): number;
  // The libraries the wasm ships (the core's and emscripten's runtime), for the page's credits.
  credits(): LibraryCredit[];
}

export interface LibraryCredit {
  name: string;
  // empty where the library states none
  version: string;
  licence: string;
  use: string;
}

export type Stitching = "sphere" | "torus" | "plane" | "cylinder";

export interface OpenResult {
  ok: true;
  id: number;
  // what `tornex-cli info --json` prints
  info: Record<string, unknown>;
  // the picture's size (0 where the file is no picture) and the sample step the map reads with
  width: number;
  height: number;
  step: number;
  stitching: Stitching;
  mirror: boolean;
  invert: boolean;
  // where the stitching came from: "detected", "stored" in the map or "given" in the options
  stitchingFrom: string;
  // the stitching was detected only within the map's noise (a lossy JPEG map, edges only near-equal)
  stitchingTolerant: boolean;
}

export interface OpenRefusal {
  ok: false;
  reason: string;
  code: string;
}

// One level of detail in the weight JSON (`tornex-cli export --json`).
export interface LevelFigures {
  name: string;
  triangles: number;
  vertices: number;
  bytes: number;
  error_px: number | null;
}

export interface WeightFigures {
  input: string;
  download_weight: number | null;
  server_weight: number | null;
  physics_weight: number | null;
  land_impact: number | null;
  radius: number;
  levels: LevelFigures[];
  [member: string]: unknown;
}

// createTornexCore resolves to the emscripten module; the binding registers the core as its class Core.
interface CoreFactoryModule {
  Core: new () => CoreModule;
}

declare global {
  // Defined by the inlined tornex_core.js (emscripten MODULARIZE).
  function createTornexCore(settings?: Record<string, unknown>): Promise<CoreModule | CoreFactoryModule>;
  // The core's wasm, gzipped, in base64 (web/build.mjs).
  const tornexCoreWasm: string | undefined;
}

async function unpackWasm(packed: string): Promise<ArrayBuffer> {
  const text = atob(packed);
  const gzipped = new Uint8Array(text.length);
  for (let k = 0; k < text.length; ++k) gzipped[k] = text.charCodeAt(k);
  const stream = new Blob([gzipped]).stream().pipeThrough(new DecompressionStream("gzip"));
  return new Response(stream).arrayBuffer();
}

export async function loadCore(): Promise<CoreModule> {
  if (typeof createTornexCore !== "function" || typeof tornexCoreWasm !== "string") {
    throw new Error("The page was built without its core (tornex_core.js and tornex_core.wasm).");
  }
  const module = await createTornexCore({ wasmBinary: await unpackWasm(tornexCoreWasm) });
  return "Core" in module ? new module.Core() : module;
}
