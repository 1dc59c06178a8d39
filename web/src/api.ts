// window.tornex: what scripts and tests call. Every call waits for the core and answers with a Promise;
// opening through it shows the sculpt in the page as the file picker does.
import { CoreError, type CoreFile, type WeightFigures } from "./core";
import type { ExportOptions, OpenOptions, Sculpt } from "./sculpts";

export interface PageActions {
  open(name: string, bytes: Uint8Array, options: OpenOptions): Promise<Sculpt>;
  exportSet(options: ExportOptions): Promise<CoreFile[]>;
  weight(options: ExportOptions): Promise<WeightFigures>;
  list(): ListEntry[];
  select(index: number): Promise<void>;
}

export interface ListEntry {
  name: string;
  current: boolean;
  width?: number;
  height?: number;
  stitching?: string;
  mirror?: boolean;
  invert?: boolean;
  // the stitching was detected only within the map's noise
  stitchingTolerant?: boolean;
  step?: number;
  reason?: string;
}

// Bytes may come as a typed array, a buffer or a plain array of numbers (what a test can pass in).
type BytesLike = Uint8Array | ArrayBuffer | readonly number[];
type TextureLike = { name: string; bytes: BytesLike };
export type ApiExportOptions = Omit<ExportOptions, "texture"> & { texture?: TextureLike };

export interface TornexApi {
  ready: Promise<void>;
  // Answers what `tornex-cli info --json` prints for the file.
  open(name: string, bytes: BytesLike, options?: OpenOptions): Promise<Record<string, unknown>>;
  exportSet(options?: ApiExportOptions): Promise<CoreFile[]>;
  weight(options?: ApiExportOptions): Promise<WeightFigures>;
  list(): Promise<ListEntry[]>;
  select(index: number): Promise<void>;
}

declare global {
  interface Window {
    tornex: TornexApi;
  }
}

export function installApi(page: Promise<PageActions>): void {
  const withPage = <T>(action: (actions: PageActions) => T | Promise<T>): Promise<T> => page.then(action);
  window.tornex = {
    ready: page.then(() => undefined),
    open: (name, bytes, options = {}) =>
      withPage(async (actions) => {
        const sculpt = await actions.open(name, toBytes(bytes), options);
        if (!sculpt.opened) throw new CoreError(sculpt.reason ?? "not open", sculpt.code ?? "");
        return sculpt.opened.info;
      }),
    exportSet: (options = {}) => withPage((actions) => actions.exportSet(toExportOptions(options))),
    weight: (options = {}) => withPage((actions) => actions.weight(toExportOptions(options))),
    list: () => withPage((actions) => actions.list()),
    select: (index) => withPage((actions) => actions.select(index)),
  };
}

function toBytes(bytes: BytesLike): Uint8Array {
  return bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
}

function toExportOptions(options: ApiExportOptions): ExportOptions {
  const { texture, ...rest } = options;
  return texture ? { ...rest, texture: { name: texture.name, bytes: toBytes(texture.bytes) } } : rest;
}
