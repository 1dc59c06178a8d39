// Starts the page: starts the core on its own thread, builds the preview and wires the controls and
// window.tornex to one controller, so the file picker, drag and drop and the API open sculpts the same way.
// Every call into the core is answered later, so the page goes on drawing while the core works.
import { installApi, type ListEntry, type PageActions } from "./api";
import type { CoreFile, LibraryCredit, WeightFigures } from "./core";
import { startCore, type CoreClient } from "./core_client";
import { Sculpts, type ExportOptions, type OpenOptions, type OptimizeMode, type Sculpt } from "./sculpts";
import { kExportOptions } from "./export_options.gen";
import * as ui from "./ui";
import { Viewer } from "./viewer";
import { stem, type SetForZip } from "./zip";

const kWeightDelayMs = 250;

// The page's own library beside the wasm's; web/build.mjs gives its version from the lock file.
declare const FFLATE_VERSION: string;
declare const FFLATE_LICENCE: string;
const pageCredits: LibraryCredit[] = [
  { name: "fflate", version: FFLATE_VERSION, licence: FFLATE_LICENCE, use: "packs the downloaded sets into .zip files" },
];

class Page implements PageActions {
  private readonly sculpts: Sculpts;
  private texture: CoreFile | undefined;
  private weightTimer = 0;
  // Counts the weighings begun, so a mode's figure from an older one is dropped.
  private weighing = 0;
  // Counts the previews asked for, so an older one arriving late is not shown.
  private previewing = 0;
  // Set while all sculpts' sets are exported; Cancel sets its flag.
  private exportingAll: { cancelled: boolean } | undefined;

  constructor(
    private readonly core: CoreClient,
    private readonly viewer: Viewer | null,
    credits: LibraryCredit[],
  ) {
    this.sculpts = new Sculpts(core);
    ui.showCredits([...credits, ...pageCredits]);
    this.wireControls();
  }

  async open(name: string, bytes: Uint8Array, options: OpenOptions): Promise<Sculpt> {
    const sculpt = await this.sculpts.open(name, bytes, options);
    if (sculpt.opened) await this.showCurrent();
    else ui.setStatus(`${name}: ${sculpt.reason}`, true);
    this.renderList();
    return sculpt;
  }

  async select(index: number): Promise<void> {
    this.sculpts.select(index);
    await this.showCurrent();
    this.renderList();
  }

  async exportSet(options: ExportOptions): Promise<CoreFile[]> {
    return (await this.sculpts.exportSet(this.currentIndex(), options)).files;
  }

  async weight(options: ExportOptions): Promise<WeightFigures> {
    return (await this.sculpts.weight(this.currentIndex(), options)).figures;
  }

  list(): ListEntry[] {
    return this.sculpts.items.map(({ name, opened, reason }, index) => ({
      name,
      current: index === this.sculpts.current,
      ...(opened
        ? {
            width: opened.width,
            height: opened.height,
            stitching: opened.stitching,
            mirror: opened.mirror,
            invert: opened.invert,
            stitchingTolerant: opened.stitchingTolerant,
            step: opened.step,
          }
        : { reason }),
    }));
  }

  private currentIndex(): number {
    if (!this.sculpts.currentSculpt()) throw new Error("No sculpt map is open.");
    return this.sculpts.current;
  }

  private async openFiles(files: Iterable<File>): Promise<void> {
    for (const file of files) await this.open(file.name, new Uint8Array(await file.arrayBuffer()), {});
  }

  private renderList(): void {
    ui.renderList(
      this.sculpts.items,
      this.sculpts.current,
      (index) => this.guard(() => this.select(index)),
      (index) => this.sculpts.describe(index),
    );
  }

  private async showCurrent(): Promise<void> {
    const sculpt = this.sculpts.currentSculpt();
    ui.showOpenOptions(sculpt);
    ui.enableSculptActions(sculpt !== undefined);
    this.scheduleWeight();
    ui.showCurrentName(sculpt?.name ?? "");
    if (sculpt?.opened) ui.setStatus(ui.openedStatus(sculpt.name, sculpt.opened));
    await this.showPreview();
  }

  private async showPreview(): Promise<void> {
    const previewing = ++this.previewing;
    const sculpt = this.sculpts.currentSculpt();
    const lod = Number(ui.element<HTMLSelectElement>("lod").value);
    const mesh = sculpt?.opened ? await this.sculpts.preview(this.sculpts.current, lod) : null;
    if (previewing === this.previewing) this.viewer?.setMesh(mesh);
  }

  // What the export controls say, with the picked texture when it is to go along.
  private exportOptions(): ExportOptions {
    const options = ui.readExportOptions();
    if (this.texture && ui.element<HTMLInputElement>("opt-texture").checked) options.texture = this.texture;
    return options;
  }

  // Weighing takes a moment, so a run of changes (typing a scale) weighs once at its end.
  private scheduleWeight(): void {
    // The modes' figures were for the options before: gone until weighed again.
    this.weighing++;
    ui.showModeWeights(new Map());
    clearTimeout(this.weightTimer);
    this.weightTimer = window.setTimeout(() => this.showWeight(), kWeightDelayMs);
  }

  private async showWeight(): Promise<void> {
    const weighing = ++this.weighing;
    const weights = new Map<string, number | null | string>();
    const sculpt = this.sculpts.currentSculpt();
    if (!sculpt?.opened) return ui.showWeight(null, sculpt?.reason);
    const index = this.sculpts.current;
    const options = this.exportOptions();
    const weigh = async (mode: string): Promise<number | null | string> => {
      try {
        const { figures } = await this.sculpts.weight(index, { ...options, optimize: mode as OptimizeMode });
        if (mode === options.optimize && weighing === this.weighing) ui.showWeight(figures);
        return figures.download_weight;
      } catch (error) {
        if (mode === options.optimize && weighing === this.weighing) ui.showWeight(null, messageOf(error));
        return messageOf(error);
      }
    };
    // The chosen mode first, then each other mode's weight beside its name (Auto weighs all four modes again);
    // a change of options on the way stops the older weighing.
    const chosen = options.optimize ?? "0";
    for (const mode of [chosen, ...ui.optimizeModes().filter((m) => m !== chosen)]) {
      if (weighing !== this.weighing) return;
      const weight = await weigh(mode);
      if (weighing !== this.weighing) return;
      weights.set(mode, weight);
      ui.showModeWeights(weights);
    }
  }

  private async reopenCurrent(): Promise<void> {
    const index = this.currentIndex();
    const sculpt = await this.sculpts.reopen(index, ui.readOpenOptions());
    if (!sculpt.opened) {
      // Keep it current so another stitching can be tried; the list says why it did not read.
      ui.setStatus(`${sculpt.name}: ${sculpt.reason}`, true);
      this.previewing++;
      this.viewer?.setMesh(null);
      this.scheduleWeight(); // says why there is no weight
    } else {
      await this.showCurrent();
    }
    this.renderList();
  }

  private async downloadSet(): Promise<void> {
    const index = this.currentIndex();
    const options = this.exportOptions();
    const { files, companions } = await this.sculpts.exportSet(index, options);
    const name = `${stem(this.sculpts.items[index]!.name)}.zip`;
    ui.download(name, await this.core.zipFiles([...files, ...companions]));
  }

  // One sculpt at a time, so that Cancel stops the export between two of them.
  private async downloadAll(): Promise<void> {
    if (this.exportingAll) return;
    const run = { cancelled: false };
    this.exportingAll = run;
    const cancel = ui.element<HTMLButtonElement>("cancel-export");
    cancel.hidden = false;
    try {
      const options = this.exportOptions();
      const sets: SetForZip[] = [];
      const opened = this.sculpts.items.flatMap((sculpt, index) => (sculpt.opened ? [{ sculpt, index }] : []));
      for (const { sculpt, index } of opened) {
        if (run.cancelled) break;
        ui.setStatus(`Exporting ${sets.length + 1} of ${opened.length} sculpts…`);
        const { files, companions, weighed } = await this.sculpts.exportSet(index, options, true);
        const { figures, json } = weighed!;
        sets.push({ name: sculpt.name, files: [...files, ...companions], figures, json });
      }
      if (run.cancelled) {
        ui.setStatus(`Export cancelled after ${sets.length} of ${opened.length} sculpts; nothing was downloaded.`);
        return;
      }
      ui.setStatus(`Packing ${sets.length} sculpt${sets.length === 1 ? "" : "s"}…`);
      ui.download("tornex-sculpts.zip", await this.core.zipSets(sets));
      ui.setStatus(`${sets.length} sculpt${sets.length === 1 ? "" : "s"} exported.`);
    } finally {
      this.exportingAll = undefined;
      cancel.hidden = true;
    }
  }

  private async saveMap(): Promise<void> {
    const format = ui.element<HTMLSelectElement>("map-format").value as "tga" | "png";
    const size = Number(ui.element<HTMLSelectElement>("map-size").value) as 64 | 128;
    const file = await this.sculpts.saveMap(this.currentIndex(), format, size);
    ui.download(file.name, file.bytes, format === "png" ? "image/png" : "image/x-tga");
  }

  // The preview decodes the texture as the desktop does; the export takes the file's bytes either way.
  private async pickTexture(file: File): Promise<void> {
    const bytes = new Uint8Array(await file.arrayBuffer());
    this.texture = { name: file.name, bytes };
    ui.element("texture-name").textContent = file.name;
    const include = ui.element<HTMLInputElement>("opt-texture");
    include.disabled = false;
    include.checked = true;
    this.scheduleWeight();
    const decoded = await this.core.picture(file.name, bytes);
    if (!decoded.ok) {
      this.viewer?.setTexture(null);
      ui.setStatus(`${decoded.reason}: the preview shows no texture; the export still names it.`, true);
      return;
    }
    const pixels = new ImageData(new Uint8ClampedArray(decoded.rgba), decoded.width, decoded.height);
    this.viewer?.setTexture(await createImageBitmap(pixels, { imageOrientation: "flipY" }));
  }

  private wireControls(): void {
    const on = (id: string, type: string, action: () => unknown) =>
      ui.element(id).addEventListener(type, () => this.guard(action));
    const picker = ui.element<HTMLInputElement>("open-files");
    on("open-files", "change", async () => {
      await this.openFiles(picker.files ?? []);
      picker.value = "";
    });
    const texturePicker = ui.element<HTMLInputElement>("texture-file");
    on("texture-file", "change", () => texturePicker.files?.[0] && this.pickTexture(texturePicker.files[0]));
    for (const id of ["stitch", "mirror", "invert"]) on(id, "change", () => this.reopenCurrent());
    on("opt-texture", "change", () => this.scheduleWeight());
    for (const row of kExportOptions) {
      if (row.kind !== "number") {
        on(row.pageControl, "change", () => this.scheduleWeight());
        continue;
      }
      on(row.pageControl, "input", () => this.scheduleWeight());
      on(row.pageControl, "change", () => ui.tidyNumberField(row, (key, value) => this.core.checkOption(key, value)));
    }
    on("about-open", "click", () => ui.element<HTMLDialogElement>("about").showModal());
    on("lod", "change", () => this.showPreview());
    on("shaded", "change", () => this.viewer?.setShaded(ui.element<HTMLInputElement>("shaded").checked));
    on("reset-view", "click", () => this.viewer?.resetView());
    on("frame-sculpt", "click", () => this.viewer?.frameSculpt());
    on("download-set", "click", () => this.downloadSet());
    on("download-all", "click", () => this.downloadAll());
    on("cancel-export", "click", () => {
      if (this.exportingAll) this.exportingAll.cancelled = true;
    });
    on("save-map", "click", () => this.saveMap());
    this.wireDrop();
  }

  private wireDrop(): void {
    let depth = 0;
    const body = document.body;
    body.addEventListener("dragenter", (event) => {
      event.preventDefault();
      depth++;
      body.classList.add("dropping");
    });
    body.addEventListener("dragleave", () => {
      if (--depth <= 0) body.classList.remove("dropping");
    });
    body.addEventListener("dragover", (event) => event.preventDefault());
    body.addEventListener("drop", (event) => {
      event.preventDefault();
      depth = 0;
      body.classList.remove("dropping");
      const files = event.dataTransfer?.files;
      if (files?.length) void this.guard(() => this.openFiles(files));
    });
  }

  // A failing action says why in the status line; the page goes on.
  private async guard(action: () => unknown): Promise<void> {
    try {
      await action();
    } catch (error) {
      ui.setStatus(messageOf(error), true);
    }
  }
}

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

function createViewer(): Viewer | null {
  try {
    return new Viewer(ui.element<HTMLCanvasElement>("preview"));
  } catch (error) {
    ui.setStatus(`No 3-D preview: ${messageOf(error)}`, true);
    return null;
  }
}

// The form is the table's, so it shows at once; the core unpacks and compiles on its thread while the
// preview's context is made.
ui.buildExportForm();
const viewer = createViewer();
ui.setStatus("Loading the core…");
const page = (async () => {
  const core = startCore();
  const started = new Page(core, viewer, await core.credits());
  ui.setStatus("Ready: open or drop sculpt maps.");
  return started;
})();
page.catch((error: unknown) => ui.setStatus(`The core did not load: ${messageOf(error)}`, true));
installApi(page);
