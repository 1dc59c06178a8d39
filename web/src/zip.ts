// Zip archives of export sets, and the figures tables that go with all sculpts' sets.
import { zipSync, type Zippable } from "fflate";
import type { CoreFile, WeightFigures } from "./core";
import { kLevelNames } from "./export_options.gen";

export interface SetForZip {
  name: string; // the sculpt's file name
  files: CoreFile[];
  figures: WeightFigures;
  json: string; // the core's weight line, quoted exactly in figures.jsonl
}


export function stem(name: string): string {
  const dot = name.lastIndexOf(".");
  return dot > 0 ? name.slice(0, dot) : name;
}

export function zipFiles(files: CoreFile[]): Uint8Array {
  const entries: Zippable = {};
  for (const file of files) entries[file.name] = file.bytes;
  return zipSync(entries);
}

// Each sculpt's set in a folder named after it (numbered when two share a name), the tables at the top.
export function zipSets(sets: SetForZip[]): Uint8Array {
  const entries: Zippable = {};
  const used = new Set<string>();
  for (const set of sets) {
    let folder = stem(set.name);
    for (let n = 2; used.has(folder); n++) folder = `${stem(set.name)} (${n})`;
    used.add(folder);
    for (const file of set.files) entries[`${folder}/${file.name}`] = file.bytes;
  }
  const encoder = new TextEncoder();
  entries["figures.csv"] = encoder.encode(figuresCsv(sets));
  entries["figures.jsonl"] = encoder.encode(sets.map((set) => set.json.trim() + "\n").join(""));
  return zipSync(entries);
}

// One row per sculpt: its weights, then triangles and bytes of each level (empty where a level is not made).
export function figuresCsv(sets: SetForZip[]): string {
  const header = ["sculpt", "download_weight", "server_weight", "physics_weight", "land_impact", "radius"];
  for (const level of kLevelNames) header.push(`${level}_triangles`, `${level}_bytes`);
  const rows = [header];
  for (const { name, figures } of sets) {
    const row = [name, figures.download_weight, figures.server_weight, figures.physics_weight, figures.land_impact,
      figures.radius];
    for (const level of kLevelNames) {
      const found = figures.levels.find((l) => l.name === level);
      row.push(found?.triangles ?? null, found?.bytes ?? null);
    }
    rows.push(row.map(csvField));
  }
  return rows.map((row) => row.join(",") + "\r\n").join("");
}

function csvField(value: string | number | null | undefined): string {
  if (value === null || value === undefined) return "";
  const text = String(value);
  return /[",\r\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
}
