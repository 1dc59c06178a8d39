// The core's own thread: the page posts each call here, so decoding, weighing, exporting and zipping never
// hold up its drawing. Calls are answered in the order they came; a refusal goes back as its reason and the
// core's code, for the page to raise as a CoreError (an Error's own fields do not survive the crossing).
import { loadCore, type CoreModule } from "./core";
import { buffersOf, type CoreCall, type CoreReply } from "./core_client";
import { zipFiles, zipSets } from "./zip";

// What the thread does besides the core's own calls. The zip comes as a Blob made here: the page only
// hands it to the browser, and a large archive's bytes never pass through the page's thread.
const zipped = (bytes: Uint8Array) => new Blob([bytes as Uint8Array<ArrayBuffer>], { type: "application/zip" });
const local = {
  zipFiles: (...args: Parameters<typeof zipFiles>) => zipped(zipFiles(...args)),
  zipSets: (...args: Parameters<typeof zipSets>) => zipped(zipSets(...args)),
} as const;

const core = loadCore();

self.onmessage = async (event: MessageEvent<CoreCall>) => {
  const { id, method, args } = event.data;
  let reply: CoreReply;
  try {
    const result =
      method in local
        ? (local[method as keyof typeof local] as (...a: unknown[]) => unknown)(...args)
        : ((await core)[method as keyof CoreModule] as (...a: unknown[]) => unknown).apply(await core, args);
    reply = { id, result };
  } catch (error) {
    const message = error instanceof Error ? error.message : String(error);
    const code = (error as { code?: unknown }).code;
    reply = { id, error: { message, code: typeof code === "string" ? code : "web.unexpected" } };
  }
  postMessage(reply, { transfer: buffersOf(reply.result) });
};
