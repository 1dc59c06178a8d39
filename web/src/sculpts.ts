// The opened sculpt maps: each keeps its file bytes so that changing the stitching re-reads it,
// and a file the core refused stays listed with its reason.
import type { CoreClient } from "./core_client";
import {
  CoreError,
  type CoreFile,
  type OpenRefusal,
  type OpenResult,
  type PreviewArrays,
  type Stitching,
  type WeightFigures,
} from "./core";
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
  // the core's code for the reason
  code?: string;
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

  constructor(private readonly core: CoreClient) {}

  currentSculpt(): Sculpt | undefined {
    return this.items[this.current];
  }

  // Lists the file whatever happens; a file that reads becomes the current sculpt.
  async open(name: string, bytes: Uint8Array, options: OpenOptions = {}): Promise<Sculpt> {
    const sculpt: Sculpt = { name, bytes, options: { ...options } };
    await this.read(sculpt);
    this.items.push(sculpt);
    if (sculpt.opened) this.current = this.items.length - 1;
    return sculpt;
  }

  // Reads the sculpt again with other stitching options.
  async reopen(index: number, options: OpenOptions): Promise<Sculpt> {
    const sculpt = this.at(index);
    const closing = sculpt.opened?.id;
    sculpt.opened = undefined;
    if (closing !== undefined) await this.core.close(closing);
    sculpt.reason = undefined;
    sculpt.code = undefined;
    sculpt.options = { ...options };
    await this.read(sculpt);
    return sculpt;
  }

  select(index: number): Sculpt {
    const sculpt = this.at(index);
    if (!sculpt.opened) throw new Error(`${sculpt.name}: ${sculpt.reason ?? "not open"}`);
    this.current = index;
    return sculpt;
  }

  // lod: the level-of-detail step, 1, 2 or 4.
  preview(index: number, lod: number): Promise<PreviewArrays> {
    return this.core.preview(this.openId(index), lod);
  }

  async exportSet(index: number, options: ExportOptions, withFigures = false): Promise<ExportedSet> {
    const id = this.openId(index);
    const result = await this.core.exportSet(id, await this.coreOptions(index, options, withFigures));
    if (!result.ok) throw new CoreError(result.reason, result.code);
    const { files, companions } = result;
    if (!withFigures) return { files, companions };
    return { files, companions, weighed: { figures: JSON.parse(result.json) as WeightFigures, json: result.json } };
  }

  describe(index: number): Promise<string> {
    return this.core.describe(this.openId(index));
  }

  async weight(index: number, options: ExportOptions): Promise<Weighed> {
    const id = this.openId(index);
    const result = await this.core.weight(id, await this.coreOptions(index, options));
    if (!result.ok) throw new CoreError(result.reason, result.code);
    return { figures: JSON.parse(result.json) as WeightFigures, json: result.json };
  }

  async saveMap(index: number, format: "tga" | "png", size: 64 | 128): Promise<CoreFile> {
    const result = await this.core.saveMap(this.openId(index), JSON.stringify({ format, size }));
    if (!result.ok) throw new CoreError(result.reason, result.code);
    return result.file;
  }

  private async read(sculpt: Sculpt): Promise<void> {
    const answer = JSON.parse(await this.core.open(sculpt.name, sculpt.bytes, JSON.stringify(sculpt.options))) as
      | OpenResult
      | OpenRefusal;
    if (answer.ok) sculpt.opened = answer;
    else {
      sculpt.reason = answer.reason;
      sculpt.code = answer.code;
    }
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
  private async coreOptions(index: number, options: ExportOptions, figures = true): Promise<string> {
    const { texture, ...rest } = options;
    if (texture && texture !== this.textureInCore) {
      this.textureInCore = texture;
      await this.core.setTexture(texture.name, texture.bytes);
    }
    return JSON.stringify({ ...this.at(index).options, ...rest, texture: texture !== undefined, figures });
  }
}
