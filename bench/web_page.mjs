// The web page's budgets, measured in headless Chromium on the built page:
//   node bench/web_page.mjs build-web/tornex.html [MAPS_FOLDER]
// MAPS_FOLDER (default ../shared/testdata/sculptmaps) gives the 512 x 512 maps;
// the 100-map batch repeats them under new names. Prints one line per budget:
// the median of several runs (the batch: of three) against its limit.
import { readFileSync, readdirSync, statSync } from "node:fs";
import { join, resolve } from "node:path";
import { launchBrowser, openPage } from "../tests/web/browser.mjs";

const pagePath = resolve(process.argv[2] || "build-web/tornex.html");
const mapsFolder = resolve(process.argv[3] || new URL("../../shared/testdata/sculptmaps", import.meta.url).pathname);
const maps = readdirSync(mapsFolder)
  .filter((n) => /\.png$/i.test(n))
  .sort()
  .map((name) => ({ name, bytes: [...readFileSync(join(mapsFolder, name))] }));

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
function report(what, ms, limit) {
  console.log(`${what.padEnd(44)} ${ms.toFixed(1).padStart(8)} ms   (budget ${limit} ms: ${ms <= limit ? "met" : "NOT met"})`);
}

const browser = await launchBrowser();
try {
  const size = statSync(pagePath).size;
  console.log(`${"tornex.html".padEnd(44)} ${(size / 1e6).toFixed(3).padStart(8)} MB   (budget 2 MB: ${size <= 2e6 ? "met" : "NOT met"})`);

  // Ready: from the start of navigation to window.tornex.ready, opened from disk.
  const ready = [];
  for (let run = 0; run < 5; ++run) {
    const { page, close } = await openPage(browser, pagePath);
    ready.push(await page.evaluate(() => window.tornex.ready.then(() => performance.now())));
    await close();
  }
  report("ready after opening from disk", median(ready), 1000);

  const { page, close } = await openPage(browser, pagePath);
  await page.evaluate((maps) => {
    window.benchMaps = maps.map((m) => ({ name: m.name, bytes: new Uint8Array(m.bytes) }));
  }, maps);

  // A 512 x 512 map opened and drawn: open, then the frame after the one that drew it.
  const opened = await page.evaluate(async () => {
    const frame = () => new Promise((done) => requestAnimationFrame(() => done()));
    const times = [];
    for (let run = 0; run < 9; ++run) {
      const map = window.benchMaps[run % window.benchMaps.length];
      await frame();
      const t0 = performance.now();
      await window.tornex.open(map.name, map.bytes);
      await frame();
      await frame();
      times.push(performance.now() - t0);
    }
    return times;
  });
  report(`512 x 512 map opened and previewed (${maps[0].name}...)`, median(opened), 150);

  const exported = await page.evaluate(async () => {
    const times = [];
    for (let run = 0; run < 11; ++run) {
      const t0 = performance.now();
      await window.tornex.exportSet({});
      times.push(performance.now() - t0);
    }
    return times;
  });
  report("one sculpt's export set", median(exported), 30);

  // 100 maps exported into one zip, from the click on "all sculpts" to the zip made.
  const batch = [];
  for (let run = 0; run < 3; ++run) {
    const { page: p, close: closeBatch } = await openPage(browser, pagePath);
    await p.evaluate((maps) => {
      const original = URL.createObjectURL;
      URL.createObjectURL = (blob) => {
        if (blob.type === "application/zip") window.benchZipMade = performance.now();
        return original.call(URL, blob);
      };
      window.benchMaps = maps.map((m) => ({ name: m.name, bytes: new Uint8Array(m.bytes) }));
    }, maps);
    await p.evaluate(async () => {
      for (let k = 0; k < 100; ++k) {
        const map = window.benchMaps[k % window.benchMaps.length];
        await window.tornex.open(`${String(k).padStart(3, "0")}-${map.name}`, map.bytes);
      }
    });
    const cdp = await p.createCDPSession();
    await cdp.send("Browser.setDownloadBehavior", { behavior: "deny" });
    const ms = await p.evaluate(async () => {
      window.benchZipMade = 0;
      const t0 = performance.now();
      document.querySelector("#download-all").click();
      while (!window.benchZipMade) await new Promise((done) => setTimeout(done, 5));
      return window.benchZipMade - t0;
    });
    batch.push(ms);
    await closeBatch();
  }
  report("100 maps exported to one zip", median(batch), 10000);
  await close();
} finally {
  await browser.close();
}
