// Every export option of the core's table through the page's form: set in its control as a person would,
// the set downloaded is the one tornex-cli export writes with that option, byte for byte (dates aside).
// tests/app/export_options_test.cpp drives the dialog and the settings file the same way.
//   TORNEX_PAGE=build-web/tornex.html TORNEX_CLI=build/src/cli/tornex-cli node --test tests/web/
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { downloaded, launchBrowser, openPage, press, typeNumber } from "./browser.mjs";
import { withoutStamp } from "./fixtures.mjs";
import { cliArgs, nodeCore } from "./options.mjs";

const require = createRequire(new URL("../../web/package.json", import.meta.url));
const { unzipSync } = require("fflate");

const pagePath = process.env.TORNEX_PAGE ? resolve(process.env.TORNEX_PAGE) : "";
const cli = process.env.TORNEX_CLI ? resolve(process.env.TORNEX_CLI) : "";
const skip = pagePath && cli ? false : "TORNEX_PAGE and TORNEX_CLI name no built page and command";

// A value other than the default, chosen as the desktop's test chooses it: a third of the way into a
// number's range (as the export takes it), a flag turned over, a list's last item.
function sampleOf(row, check) {
  if (row.kind === "number") return check(row.pageKey, row.min + (row.max - row.min) / 3);
  if (row.kind === "flag") return !row.default;
  return row.choices.at(-1).word;
}

describe("the page's export options", { skip }, () => {
  let browser;
  let work;
  let table;
  let core;
  let map;

  before(async () => {
    browser = await launchBrowser();
    work = mkdtempSync(join(tmpdir(), "tornex-options-"));
    core = await nodeCore(pagePath);
    table = core.exportOptions();
    // A pentagonal prism: its sides meet at 72 degrees, so a hard angle below that shows in the normals.
    map = join(work, "prism.tga");
    execFileSync(cli, ["new", map, "--shape", "pentagon"]);
  });

  after(async () => {
    await browser?.close();
    if (work) rmSync(work, { recursive: true, force: true });
  });

  function cliSet(args, name) {
    const dir = join(work, name);
    mkdirSync(dir);
    execFileSync(cli, ["export", map, "-o", join(dir, "prism.dae"), "--no-sync", ...args]);
    return Object.fromEntries(readdirSync(dir).sort().map((n) => [n, withoutStamp(n, readFileSync(join(dir, n)))]));
  }

  async function pageSet(page, name) {
    const folder = join(work, `${name}-page`);
    mkdirSync(folder);
    const cdp = await page.createCDPSession();
    await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: folder });
    await press(page, "#download-set");
    const zip = unzipSync(await downloaded(join(folder, "prism.zip")));
    return Object.fromEntries(Object.keys(zip).sort().map((n) => [n, withoutStamp(n, zip[n])]));
  }

  test("the form has a control for every option, at its default", async () => {
    const { page, close } = await openPage(browser, pagePath);
    for (const row of table) {
      const shown = await page.$eval(`#${row.pageControl}`, (c) => (c.type === "checkbox" ? c.checked : c.value));
      const expected = row.kind === "number" ? row.default.toFixed(row.decimals) : row.default;
      assert.equal(shown, expected, row.pageControl);
    }
    assert.ok(table.some((row) => row.pageKey === "obj"), "the page has no OBJ copy");
    await close();
  });

  test("each option set in the form gives the set tornex-cli export gives with it", async () => {
    const defaults = cliSet([], "defaults");
    for (const row of table) {
      const { page, close } = await openPage(browser, pagePath);
      await (await page.$("#open-files")).uploadFile(map);
      await page.waitForFunction(() => document.querySelectorAll("#sculpt-list li").length === 1);
      const sample = sampleOf(row, (key, value) => core.checkOption(key, value));
      const selector = `#${row.pageControl}`;
      if (row.kind === "number") {
        const tidied = sample.toFixed(row.decimals);
        assert.equal(await typeNumber(page, selector, String(sample), tidied), tidied);
      } else if (row.kind === "flag") {
        await page.click(selector);
      } else {
        await page.select(selector, sample);
      }
      const what = `${row.pageKey} = ${sample}`;
      const expected = cliSet(cliArgs(table, { [row.pageKey]: row.kind === "flag" ? true : sample }), row.name);
      assert.notDeepEqual(expected, defaults, `${what} changed nothing`);
      const got = await pageSet(page, row.name);
      assert.deepEqual(Object.keys(got), Object.keys(expected), what);
      for (const name of Object.keys(expected)) assert.ok(got[name].equals(expected[name]), `${what}: ${name} differs`);
      await close();
    }
  });
});
