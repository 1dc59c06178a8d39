// Headless Debian Chromium with software WebGL2, and the page opened from
// disk with a log of every request it makes.
import assert from "node:assert/strict";
import { createRequire } from "node:module";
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
