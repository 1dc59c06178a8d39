// The page's side of the core's thread (worker.ts): each of the core's calls, and the zipping, as a Promise.
// The thread's code and the wasm are inlined in the page (web/build.mjs), started from a blob: URL.
import { CoreError, type CoreModule } from "./core";
import type { zipFiles, zipSets } from "./zip";

export interface CoreCall {
  id: number;
  method: string;
  args: unknown[];
}

export interface CoreReply {
  id: number;
  result?: unknown;
  error?: { message: string; code: string };
}

type Async<T> = {
  [K in keyof T]: T[K] extends (...args: infer A) => infer R ? (...args: A) => Promise<Awaited<R>> : never;
};

// zipFiles and zipSets answer the archive as a Blob.
type Zipping<F> = F extends (...args: infer A) => Uint8Array ? (...args: A) => Promise<Blob> : never;
export type CoreClient = Async<CoreModule> & { zipFiles: Zipping<typeof zipFiles>; zipSets: Zipping<typeof zipSets> };

// The element holding the thread's code (index.html).
const kWorkerScript = "core-worker";

export function startCore(): CoreClient {
  const source = document.getElementById(kWorkerScript)?.textContent;
  if (!source?.trim()) throw new Error("The page was built without its core (tornex_core.js and tornex_core.wasm).");
  const url = URL.createObjectURL(new Blob([source], { type: "text/javascript" }));
  const worker = new Worker(url);
  const waiting = new Map<number, { resolve(value: unknown): void; reject(error: Error): void }>();
  let nextId = 1;
  worker.onmessage = (event: MessageEvent<CoreReply>) => {
    const { id, result, error } = event.data;
    const call = waiting.get(id);
    waiting.delete(id);
    if (error) call?.reject(new CoreError(error.message, error.code));
    else call?.resolve(result);
  };
  // A thread that could not start (or died) fails every call waiting on it.
  worker.onerror = (event) => {
    event.preventDefault();
    const error = new CoreError(`The core's thread failed: ${event.message || "it did not start"}`, "web.unexpected");
    for (const call of waiting.values()) call.reject(error);
    waiting.clear();
  };
  const call = (method: string, args: unknown[], transfer: Transferable[] = []) =>
    new Promise((resolve, reject) => {
      const id = nextId++;
      waiting.set(id, { resolve, reject });
      worker.postMessage({ id, method, args } satisfies CoreCall, transfer);
    });
  const client: Record<string, (...args: unknown[]) => Promise<unknown>> = {};
  for (const method of kCoreMethods) client[method] = (...args) => call(method, args);
  // The sets' bytes go to the thread to be zipped; the page has no more use for them.
  for (const method of ["zipFiles", "zipSets"]) client[method] = (...args) => call(method, args, buffersOf(args));
  return client as unknown as CoreClient;
}

const kCoreMethods: readonly (keyof CoreModule)[] = [
  "open",
  "describe",
  "close",
  "preview",
  "setTexture",
  "exportSet",
  "weight",
  "saveMap",
  "picture",
  "checkOption",
  "credits",
];

// The typed arrays' memory in a message, to move rather than copy.
export function buffersOf(value: unknown, found: ArrayBuffer[] = []): ArrayBuffer[] {
  if (ArrayBuffer.isView(value)) {
    if (value.buffer instanceof ArrayBuffer && !found.includes(value.buffer)) found.push(value.buffer);
  } else if (value && typeof value === "object") {
    for (const item of Object.values(value)) buffersOf(item, found);
  }
  return found;
}
