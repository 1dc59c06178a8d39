// Headless Debian Chromium with software WebGL2, and the page opened from
// disk with a log of every request it makes.
import assert from "node:assert/strict";
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname } from "node:path";
import { pathToFileURL } from "node:url";

const require = createRequire(new URL("../../web/package.json", import.meta.url));
const puppeteer = require("puppeteer-core");

export function launchBrowser() {
  return puppeteer.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox"],
  });
}

// A fresh page, ready to use; close() fails the test if the page asked for
// anything beyond its own file, data: URLs and the blob: URLs of its
// downloads, or threw an uncaught error.
export async function openPage(browser, pagePath, viewport = { width: 1280, height: 800 }) {
  const pageUrl = pathToFileURL(pagePath).href;
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const requests = [];
  page.on("request", (request) => requests.push(request.url()));
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  await page.goto(pageUrl, { waitUntil: "load" });
  await page.evaluate(() => window.tornex.ready);
  return {
    page,
    requests,
    async close() {
      await page.close();
      const outside = requests.filter((url) => url !== pageUrl && !/^(data|blob):/.test(url));
      assert.deepEqual(outside, [], "the page made requests of its own");
      assert.deepEqual(errors, [], "uncaught errors in the page");
    },
  };
}

// Clicks a button through the page itself: the live figures above the export
// buttons change height as options change, so a click at a computed point may
// land on the button next to it.
export async function press(page, selector) {
  await page.$eval(selector, (button) => button.click());
}

// Waits for Chromium to finish a download (it writes NAME.crdownload first).
export async function downloaded(path) {
  for (let waited = 0; waited < 20_000; waited += 100) {
    if (existsSync(path) && !readdirSync(dirname(path)).some((name) => name.endsWith(".crdownload"))) {
      return new Uint8Array(readFileSync(path));
    }
    await new Promise((done) => setTimeout(done, 100));
  }
  throw new Error(`${path} was not downloaded`);
}

// Types text into a number field and leaves it; answers what the field then shows. The core tidies
// the value from its own thread, so the field is waited on (up to 5 s) until it shows `tidied`.
export async function typeNumber(page, selector, text, tidied) {
  await page.click(selector, { clickCount: 3 });
  await page.keyboard.type(text);
  await page.keyboard.press("Tab");
  await page
    .waitForFunction((s, v) => document.querySelector(s).value === v, { timeout: 5000 }, selector, tidied)
    .catch(() => {});
  return page.$eval(selector, (input) => input.value);
}
