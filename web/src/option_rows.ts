// The shape of one row of the core's export option table (export_options.gen.ts holds the rows).

interface RowBase {
  name: string;
  pageKey: string;
  // the form control's element id
  pageControl: string;
  caption: string;
  tip: string;
  cliFlag: string;
  cliHelp: string;
  settingsKey: string;
  jsonField: string;
}

export interface NumberRow extends RowBase {
  kind: "number";
  default: number;
  min: number;
  max: number;
  step: number;
  decimals: number;
}

// The check box shows the setting; the option (its page key true) turns it from its default.
export interface FlagRow extends RowBase {
  kind: "flag";
  default: boolean;
}

export interface ChoiceRow extends RowBase {
  kind: "choice";
  default: string;
  choices: readonly { word: string; caption: string; tip: string }[];
}

export type ExportOptionRow = NumberRow | FlagRow | ChoiceRow;
