// The opened sculpt maps: each keeps its file bytes so that changing the stitching re-reads it,
// and a file the core refused stays listed with its reason.
import type { CoreFile, CoreModule, OpenRefusal, OpenResult, PreviewArrays, Stitching, WeightFigures } from "./core";
import type { ExportOptionValues } from "./export_options.gen";

export interface OpenOptions {
  stitch?: Stitching;
  mirror?: boolean;
  invert?: boolean;
}

export type OptimizeMode = NonNullable<ExportOptionValues["optimize"]>;

export interface ExportOptions extends OpenOptions, ExportOptionValues {
  texture?: CoreFile;
}

export interface Sculpt {
  name: string;
  bytes: Uint8Array;
  options: OpenOptions;
  opened?: OpenResult;
  reason?: string;
}

// The figures come both parsed and as the core wrote them, so tables can quote its line exactly.
export interface Weighed {
  figures: WeightFigures;
  json: string;
}

export interface ExportedSet {
  files: CoreFile[];
  // what the set needs beside its files: the texture its documents name
  companions: CoreFile[];
  // with the figures only when they were asked for: weighing costs about as much as the files
  weighed?: Weighed;
}

export class Sculpts {
  readonly items: Sculpt[] = [];
  current = -1;
  // The texture last handed to the core, so repeated weighings do not copy it again.
  private textureInCore: CoreFile | undefined;

  constructor(private readonly core: CoreModule) {}

  currentSculpt(): Sculpt | undefined {
    return this.items[this.current];
  }

  // Lists the file whatever happens; a file that reads becomes the current sculpt.
  open(name: string, bytes: Uint8Array, options: OpenOptions = {}): Sculpt {
    const sculpt: Sculpt = { name, bytes, options: { ...options } };
    this.read(sculpt);
    this.items.push(sculpt);
    if (sculpt.opened) this.current = this.items.length - 1;
    return sculpt;
  }

  // Reads the sculpt again with other stitching options.
  reopen(index: number, options: OpenOptions): Sculpt {
    const sculpt = this.at(index);
    if (sculpt.opened) this.core.close(sculpt.opened.id);
    sculpt.opened = undefined;
    sculpt.reason = undefined;
    sculpt.options = { ...options };
    this.read(sculpt);
    return sculpt;
  }

  select(index: number): Sculpt {
    const sculpt = this.at(index);
    if (!sculpt.opened) throw new Error(`${sculpt.name}: ${sculpt.reason ?? "not open"}`);
    this.current = index;
    return sculpt;
  }

  // lod: the level-of-detail step, 1, 2 or 4.
  preview(index: number, lod: number): PreviewArrays {
    return this.core.preview(this.openId(index), lod);
  }

  exportSet(index: number, options: ExportOptions, withFigures = false): ExportedSet {
    const result = this.core.exportSet(this.openId(index), this.coreOptions(index, options, withFigures));
    if (!result.ok) throw new Error(result.reason);
    // Copies: the bytes may be a view into the core's memory, which the next call can move.
    const copy = (list: CoreFile[]) => Array.from(list, (file) => ({ name: file.name, bytes: file.bytes.slice() }));
    const files = copy(result.files);
    const companions = copy(result.companions);
    if (!withFigures) return { files, companions };
    return { files, companions, weighed: { figures: JSON.parse(result.json) as WeightFigures, json: result.json } };
  }

  describe(index: number): string {
    return this.core.describe(this.openId(index));
  }

  weight(index: number, options: ExportOptions): Weighed {
    const result = this.core.weight(this.openId(index), this.coreOptions(index, options));
    if (!result.ok) throw new Error(result.reason);
    return { figures: JSON.parse(result.json) as WeightFigures, json: result.json };
  }

  saveMap(index: number, format: "tga" | "png", size: 64 | 128): CoreFile {
    const result = this.core.saveMap(this.openId(index), JSON.stringify({ format, size }));
    if (!result.ok) throw new Error(result.reason);
    return { name: result.file.name, bytes: result.file.bytes.slice() };
  }

  private read(sculpt: Sculpt): void {
    const answer = JSON.parse(this.core.open(sculpt.name, sculpt.bytes, JSON.stringify(sculpt.options))) as
      | OpenResult
      | OpenRefusal;
    if (answer.ok) sculpt.opened = answer;
    else sculpt.reason = answer.reason;
  }

  private at(index: number): Sculpt {
    const sculpt = this.items[index];
    if (!sculpt) throw new Error(`No sculpt number ${index}: ${this.items.length} are open.`);
    return sculpt;
  }

  private openId(index: number): number {
    const sculpt = this.at(index);
    if (!sculpt.opened) throw new Error(`${sculpt.name}: ${sculpt.reason ?? "not open"}`);
    return sculpt.opened.id;
  }

  // The core takes the texture through setTexture and only a flag in the options; the stitching is the
  // sculpt's own unless the options name another.
  private coreOptions(index: number, options: ExportOptions, figures = true): string {
    const { texture, ...rest } = options;
    if (texture && texture !== this.textureInCore) {
      this.core.setTexture(texture.name, texture.bytes);
      this.textureInCore = texture;
    }
    return JSON.stringify({ ...this.at(index).options, ...rest, texture: texture !== undefined, figures });
  }
}
