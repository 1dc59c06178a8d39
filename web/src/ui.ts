// The page's controls: reading them into options, and showing the sculpt list, the figures and the status.
import type { LibraryCredit, OpenResult, Stitching, WeightFigures } from "./core";
import { kExportOptions } from "./export_options.gen";
import type { ChoiceRow, ExportOptionRow, NumberRow } from "./option_rows";
import type { ExportOptions, OpenOptions, Sculpt } from "./sculpts";

export function element<T extends HTMLElement>(id: string): T {
  const found = document.getElementById(id);
  if (!found) throw new Error(`The page has no #${id}.`);
  return found as T;
}

const checked = (id: string) => element<HTMLInputElement>(id).checked;
const value = (id: string) => element<HTMLInputElement | HTMLSelectElement>(id).value;

export function readOpenOptions(): OpenOptions {
  return { stitch: value("stitch") as Stitching, mirror: checked("mirror"), invert: checked("invert") };
}

// The sculpt's stitching as read (detected or named) with its flags.
export function showOpenOptions(sculpt: Sculpt | undefined): void {
  const stitching = sculpt?.options.stitch ?? sculpt?.opened?.stitching;
  if (stitching) element<HTMLSelectElement>("stitch").value = stitching;
  element<HTMLInputElement>("mirror").checked = sculpt?.options.mirror ?? false;
  element<HTMLInputElement>("invert").checked = sculpt?.options.invert ?? false;
}

// The export options' controls, built from the core's table in its order (the desktop dialog's).
export function buildExportForm(): void {
  element("export-option-form").replaceChildren(...kExportOptions.map((row) => optionControl(row)));
}

function optionControl(row: ExportOptionRow): HTMLElement {
  if (row.kind === "flag") {
    const label = document.createElement("label");
    label.className = "check";
    const box = document.createElement("input");
    box.type = "checkbox";
    box.id = row.pageControl;
    box.checked = row.default;
    label.append(box, ` ${row.caption}`);
    if (row.tip) label.title = row.tip;
    return label;
  }
  const line = document.createElement("div");
  line.className = row.kind === "choice" ? "row stacked" : "row";
  const label = document.createElement("label");
  label.htmlFor = row.pageControl;
  label.textContent = row.caption;
  if (row.kind === "number") {
    const input = document.createElement("input");
    input.type = "number";
    Object.assign(input, { id: row.pageControl, min: String(row.min), max: String(row.max), step: String(row.step) });
    input.value = row.default.toFixed(row.decimals);
    if (row.tip) input.title = row.tip;
    line.append(label, input);
    return line;
  }
  const select = document.createElement("select");
  select.id = row.pageControl;
  if (row.tip) select.title = row.tip;
  for (const choice of row.choices) {
    const option = document.createElement("option");
    option.value = choice.word;
    option.textContent = choice.caption;
    option.title = choice.tip;
    select.append(option);
  }
  select.value = row.default;
  line.append(label, select);
  return line;
}

// The export options without the texture: each under its key as the command line says it. An empty
// number field is left out, so the export takes its default; the core rounds and limits the rest.
export function readExportOptions(): ExportOptions {
  const options: Record<string, string | number | boolean> = {};
  for (const row of kExportOptions) {
    if (row.kind === "flag") {
      options[row.pageKey] = checked(row.pageControl) !== row.default;
    } else if (row.kind === "choice") {
      options[row.pageKey] = value(row.pageControl);
    } else {
      const number = element<HTMLInputElement>(row.pageControl).valueAsNumber;
      if (Number.isFinite(number)) options[row.pageKey] = number;
    }
  }
  return options as ExportOptions;
}

// A typed number shown as the export takes it ("2" becomes "2.00", "99" the field's maximum); check is the
// core's own rounding and range for the option.
export async function tidyNumberField(
  row: NumberRow,
  check: (key: string, value: number) => Promise<number>,
): Promise<void> {
  const input = element<HTMLInputElement>(row.pageControl);
  input.value = (await check(row.pageKey, input.valueAsNumber)).toFixed(row.decimals);
}

// A map whose stitching was detected only within its noise may have been read as the wrong type.
const kTolerantNote =
  "detected with tolerance (lossy or near-equal edges): choose another under Stitching if it is wrong";

// The stitching as read with its flags: "torus, mirror, invert".
function stitchingWords(opened: OpenResult): string {
  return [opened.stitching, opened.mirror ? "mirror" : "", opened.invert ? "invert" : ""].filter(Boolean).join(", ");
}

// The status line's words for an opened sculpt.
export function openedStatus(name: string, opened: OpenResult): string {
  const stitching = stitchingWords(opened) + (opened.stitchingTolerant ? `, ${kTolerantNote};` : ",");
  return `${name}: ${stitching} sample step ${opened.step}`;
}

// The current sculpt's name above the preview.
export function showCurrentName(name: string): void {
  element("current-sculpt").textContent = name;
}

// describe(index): what the command line's info says of the file, shown as the entry's tip when pointed at.
export function renderList(
  items: readonly Sculpt[],
  current: number,
  onSelect: (index: number) => void,
  describe: (index: number) => Promise<string>,
): void {
  const list = element<HTMLUListElement>("sculpt-list");
  list.replaceChildren(
    ...items.map((sculpt, index) => {
      const item = document.createElement("li");
      const name = document.createElement("span");
      name.className = "name";
      name.textContent = sculpt.name;
      const facts = document.createElement("span");
      facts.className = "facts";
      const opened = sculpt.opened;
      item.append(name, facts);
      if (opened) {
        facts.textContent = [
          opened.width ? `${opened.width} × ${opened.height}` : "",
          stitchingWords(opened),
          opened.step ? `sample step ${opened.step}` : "",
        ]
          .filter(Boolean)
          .join(" · ");
        if (opened.stitchingTolerant) {
          const note = document.createElement("span");
          note.className = "tolerant";
          note.textContent = kTolerantNote;
          item.append(note);
        }
        item.addEventListener("mouseenter", () => {
          if (!item.title) void describe(index).then((text) => (item.title ||= text));
        });
        item.addEventListener("click", () => onSelect(index));
      } else {
        facts.textContent = sculpt.reason ?? "";
        item.className = "refused";
      }
      if (index === current) item.classList.add("current");
      item.setAttribute("aria-selected", String(index === current));
      return item;
    }),
  );
  list.querySelector("li.current")?.scrollIntoView({ block: "nearest" });
}

export function showWeight(figures: WeightFigures | null, problem = ""): void {
  const weight = element("weight");
  const rows = element<HTMLTableElement>("levels").tBodies[0]!;
  if (!figures) {
    weight.textContent = problem || "Open a sculpt map to see its download weight.";
    rows.replaceChildren();
    return;
  }
  const fixed = (n: number | null, digits: number) => (n === null ? "–" : n.toFixed(digits));
  weight.textContent =
    `Download weight ${fixed(figures.download_weight, 2)}` +
    (figures.land_impact === null ? "" : ` · land impact ${figures.land_impact}`);
  rows.replaceChildren(
    ...figures.levels.map((level) => {
      const row = document.createElement("tr");
      for (const text of [level.name, String(level.triangles), String(level.bytes), fixed(level.error_px ?? null, 2)]) {
        const cell = document.createElement("td");
        cell.textContent = text;
        row.append(cell);
      }
      return row;
    }),
  );
}

// The caption of each optimize mode, and the weight each gives the sculpt at hand after it: a figure, or why
// the mode gives no export. Modes missing from weights show their caption alone.
export function showModeWeights(weights: ReadonlyMap<string, number | null | string>): void {
  for (const option of element<HTMLSelectElement>(optimizeRow.pageControl).options) {
    option.dataset["caption"] ??= option.textContent ?? "";
    const weight = weights.get(option.value);
    const figure = typeof weight === "string" ? "no export" : weight === null ? "–" : weight?.toFixed(2);
    option.textContent = option.dataset["caption"] + (figure === undefined ? "" : ` — weight ${figure}`);
    option.title = typeof weight === "string" ? weight : "";
  }
}

// The optimize list, whose modes show each its weight.
export const optimizeRow = kExportOptions.find((row) => row.pageKey === "optimize") as ChoiceRow;

export function optimizeModes(): string[] {
  return optimizeRow.choices.map((choice) => choice.word);
}

// The libraries the page ships, each with its version and licence.
export function showCredits(credits: readonly LibraryCredit[]): void {
  element("credits").replaceChildren(
    ...credits.map((credit) => {
      const row = document.createElement("tr");
      for (const text of [`${credit.name} ${credit.version}`.trim(), credit.licence, credit.use]) {
        const cell = document.createElement("td");
        cell.textContent = text;
        row.append(cell);
      }
      return row;
    }),
  );
}

export function setStatus(text: string, isError = false): void {
  const status = element("status");
  status.textContent = text;
  status.classList.toggle("error", isError);
}

export function enableSculptActions(enabled: boolean): void {
  for (const id of ["download-set", "download-all", "save-map"]) element<HTMLButtonElement>(id).disabled = !enabled;
}

export function download(name: string, bytes: Uint8Array | Blob, type = "application/octet-stream"): void {
  const blob = bytes instanceof Blob ? bytes : new Blob([bytes as Uint8Array<ArrayBuffer>], { type });
  const url = URL.createObjectURL(blob);
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10_000);
}
