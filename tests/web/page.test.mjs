// The browser page driven as a person would, in headless Chromium with software WebGL2:
//   TORNEX_PAGE=build-web/tornex.html node --test tests/web/
// Screenshots go to screenshots/ beside the page.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { downloaded, launchBrowser, openPage, press, typeNumber } from "./browser.mjs";
import { ballTga, decodePng, quartersBmp, sculptTga, tallTubeTga, torusPoint } from "./fixtures.mjs";

const require = createRequire(new URL("../../web/package.json", import.meta.url));
const { unzipSync, strFromU8 } = require("fflate");

const pagePath = process.env.TORNEX_PAGE ? resolve(process.env.TORNEX_PAGE) : "";
const skip = pagePath ? false : "TORNEX_PAGE names no built tornex.html";
const kBackground = [128, 128, 128];
const kTolerantNote =
  "detected with tolerance (lossy or near-equal edges): choose another under Stitching if it is wrong";

describe("the browser page", { skip }, () => {
  let browser;
  let files; // folder of the fixtures the tests open
  let downloads;

  before(async () => {
    browser = await launchBrowser();
    files = mkdtempSync(join(tmpdir(), "tornex-page-"));
    downloads = join(files, "downloads");
    mkdirSync(downloads);
    writeFileSync(join(files, "tall.tga"), tallTubeTga());
    writeFileSync(join(files, "ball.tga"), ballTga());
    writeFileSync(join(files, "quarters.bmp"), quartersBmp());
    writeFileSync(join(files, "gradient.tga"), sculptTga(64, 64, (u, v) => [u, v, 1 - u]));
    // A PNG signature followed by nothing a decoder can use.
    writeFileSync(join(files, "broken.png"), Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 1, 2, 3]));
  });

  after(async () => {
    await browser?.close();
    if (files) rmSync(files, { recursive: true, force: true });
  });

  async function upload(page, selector, ...names) {
    const input = await page.$(selector);
    await input.uploadFile(...names.map((name) => join(files, name)));
  }

  async function listed(page, count) {
    await page.waitForFunction((n) => document.querySelectorAll("#sculpt-list li").length === n, {}, count);
    return page.$$eval("#sculpt-list li", (items) =>
      items.map((item) => ({ text: item.textContent, refused: item.classList.contains("refused") })),
    );
  }

  // Two animation frames: the page draws on the next one after a change.
  async function settled(page) {
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  }

  async function previewPixels(page) {
    await settled(page);
    return decodePng(await (await page.$("#preview")).screenshot());
  }

  test("loads with its core and no request of its own, lists a map opened with the picker, and draws it", async () => {
    const { page, close } = await openPage(browser, pagePath);
    await upload(page, "#open-files", "ball.tga");
    const [entry] = await listed(page, 1);
    assert.equal(entry.refused, false);
    assert.match(entry.text, /ball\.tga/);
    assert.match(entry.text, /64 × 64 · (sphere|torus|plane|cylinder) · sample step \d+/);

    const shot = await previewPixels(page);
    const share = coverage(shot);
    assert.ok(share > 0.1 && share < 0.9, `the ball covers ${(share * 100).toFixed(1)} % of the preview`);
    await close();
  });

  test("dragging orbits the view and Frame Sculpt brings a tall sculpt wholly into view", async () => {
    const { page, close } = await openPage(browser, pagePath);
    await upload(page, "#open-files", "tall.tga");
    await listed(page, 1);
    const box = await (await page.$("#preview")).boundingBox();
    const centre = { x: box.x + box.width / 2, y: box.y + box.height / 2 };

    const before = await previewPixels(page);
    await page.mouse.move(centre.x, centre.y);
    await page.mouse.down();
    await page.mouse.move(centre.x + 120, centre.y + 60, { steps: 8 });
    await page.mouse.up();
    const orbited = await previewPixels(page);
    assert.ok(changedShare(before, orbited) > 0.01, "the picture did not change after the drag");

    // Zoomed in so far that the tube runs off the canvas...
    await page.mouse.move(centre.x, centre.y);
    for (let i = 0; i < 6; i++) await page.mouse.wheel({ deltaY: -400 });
    const zoomed = await previewPixels(page);
    assert.ok(borderCoverage(zoomed) > 0, "zooming in did not bring the sculpt to the canvas border");

    // ...then framed: nothing touches the border, and the tube spans most of the canvas's height.
    await page.click("#frame-sculpt");
    const framed = await previewPixels(page);
    assert.equal(borderCoverage(framed), 0, "the framed sculpt touches the canvas border");
    const { top, bottom } = extent(framed);
    assert.ok((bottom - top) / framed.height > 0.6, `the framed tube spans only rows ${top} to ${bottom}`);

    await page.click("#reset-view");
    const reset = await previewPixels(page);
    assert.ok(changedShare(framed, reset) > 0.01, "Reset View left the framed view as it was");
    await close();
  });

  test("the core's refusals reach JavaScript as Errors with the core's code and reason", async () => {
    const { page, close } = await openPage(browser, pagePath);
    const bytesOf = (name) => [...readFileSync(join(files, name))];
    // Every point of a one-colour map is the same point: nothing to export.
    const flat = [...sculptTga(64, 64, () => [0.5, 0.5, 0.5])];
    const refusal = (call, ...args) =>
      page.evaluate(
        async (call, args) => {
          const [name, bytes, options] = args;
          try {
            if (call === "open") await window.tornex.open(name, bytes);
            else {
              await window.tornex.open(name, bytes);
              await window.tornex[call](options);
            }
            return null;
          } catch (e) {
            return { isError: e instanceof Error, code: e.code, message: e.message };
          }
        },
        call,
        args,
      );
    const cases = [
      ["open", ["broken.png", bytesOf("broken.png")], "picture.truncated", /broken\.png/],
      ["exportSet", ["flat.tga", flat, {}], "export.points-coincide", /flat\.tga/],
      ["weight", ["flat.tga", flat, {}], "export.points-coincide", /flat\.tga/],
      ["exportSet", ["ball.tga", bytesOf("ball.tga"), { scale: "wide" }], "usage.bad-value", /--scale.*wide/],
    ];
    for (const [call, args, code, reason] of cases) {
      const got = await refusal(call, ...args);
      assert.ok(got, `${call} ${args[0]}: not refused`);
      assert.equal(got.isError, true, `${call} ${args[0]}: not an Error`);
      assert.equal(got.code, code, `${call} ${args[0]}: ${got.message}`);
      assert.match(got.message, reason);
      assert.doesNotMatch(got.message, /tornex-cli/);
    }
    await close();
  });

  test("a file that cannot be read shows its reason and the page goes on", async () => {
    const { page, close } = await openPage(browser, pagePath);
    await upload(page, "#open-files", "broken.png");
    const [refused] = await listed(page, 1);
    assert.equal(refused.refused, true);
    const reason = refused.text.replace(/^broken\.png/, "");
    assert.match(reason, /\w/, "no reason shown");

    // The API refuses it with the same reason (up to the core's own folder for the file).
    const bytes = [...readFileSync(join(files, "broken.png"))];
    const message = await page.evaluate((b) => window.tornex.open("broken.png", b).then(() => "", (e) => e.message), bytes);
    const fromName = (text) => text.slice(text.indexOf("broken.png"));
    assert.equal(fromName(message), fromName(reason));

    await upload(page, "#open-files", "ball.tga");
    const entries = await listed(page, 3);
    assert.equal(entries[2].refused, false);
    assert.ok(coverage(await previewPixels(page)) > 0.1, "nothing drawn after the refused file");
    await close();
  });

  test("dropped files open like picked ones, and the stitching control reads the current one again", async () => {
    const { page, close } = await openPage(browser, pagePath);
    const dropped = ["ball.tga", "broken.png"].map((name) => ({ name, bytes: [...readFileSync(join(files, name))] }));
    await page.evaluate((list) => {
      const transfer = new DataTransfer();
      for (const { name, bytes } of list) transfer.items.add(new File([new Uint8Array(bytes)], name));
      document.body.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, dropped);
    const [ball, broken] = await listed(page, 2);
    assert.equal(ball.refused, false);
    assert.equal(broken.refused, true);

    const stitching = ball.text.match(/· (\w+) ·/)[1];
    const other = stitching === "plane" ? "torus" : "plane";
    const before = await previewPixels(page);
    await page.select("#stitch", other);
    await page.waitForFunction((s) => document.querySelector("#sculpt-list li").textContent.includes(` ${s} `), {}, other);
    assert.equal((await page.evaluate(() => window.tornex.list()))[0].stitching, other);
    assert.ok(changedShare(before, await previewPixels(page)) > 0.001, "the preview did not follow the stitching");
    await close();
  });

  test("the edges a plane leaves open are drawn red, and a sphere has none", async () => {
    const { page, close } = await openPage(browser, pagePath);
    const tube = [...tallTubeTga()];
    const redPixels = async (stitch) => {
      await page.evaluate((bytes, stitch) => window.tornex.open("tube.tga", new Uint8Array(bytes), { stitch }), tube, stitch);
      const shot = await previewPixels(page);
      let red = 0;
      for (let k = 0; k < shot.pixels.length; k += 4)
        red += shot.pixels[k] > 180 && shot.pixels[k + 1] < 80 && shot.pixels[k + 2] < 80 ? 1 : 0;
      return red;
    };
    // Lines one pixel wide: the seam and the two rims of the tube.
    assert.ok((await redPixels("plane")) > 60, "no red edge on a plane");
    assert.equal(await redPixels("sphere"), 0, "red on a sphere, which has no open edge");
    await close();
  });

  test("pinching with two fingers zooms and one finger orbits", async () => {
    const { page, close } = await openPage(browser, pagePath, { width: 1280, height: 800, hasTouch: true });
    await upload(page, "#open-files", "ball.tga");
    await listed(page, 1);
    const box = await (await page.$("#preview")).boundingBox();
    const [x, y] = [box.x + box.width / 2, box.y + box.height / 2];
    const cdp = await page.createCDPSession();
    const touch = (type, points) =>
      cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points.map(([px, py], id) => ({ x: px, y: py, id })) });

    const start = await previewPixels(page);
    await touch("touchStart", [[x, y]]);
    for (let step = 1; step <= 5; step++) await touch("touchMove", [[x + step * 20, y]]);
    await touch("touchEnd", []);
    const orbited = await previewPixels(page);
    assert.ok(changedShare(start, orbited) > 0.01, "one finger did not orbit");

    await touch("touchStart", [[x - 20, y], [x + 20, y]]);
    for (let step = 1; step <= 5; step++) await touch("touchMove", [[x - 20 - step * 30, y], [x + 20 + step * 30, y]]);
    await touch("touchEnd", []);
    const pinched = await previewPixels(page);
    assert.ok(coverage(pinched) > coverage(orbited) * 1.5,
      `spreading two fingers did not zoom in: ${coverage(orbited)} before, ${coverage(pinched)} after`);
    await close();
  });

  test("a saved map opens again at the size it was saved at", async () => {
    const { page, close } = await openPage(browser, pagePath);
    const cdp = await page.createCDPSession();
    const saved = mkdtempSync(join(downloads, "maps-"));
    await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: saved });
    await upload(page, "#open-files", "tall.tga");
    await listed(page, 1);
    for (const [format, size] of [["png", "128"], ["tga", "64"]]) {
      await page.select("#map-format", format);
      await page.select("#map-size", size);
      const before = new Set(readdirSync(saved));
      await press(page, "#save-map");
      const name = await newDownload(saved, before);
      assert.ok(name.endsWith(`.${format}`), `${name} is not a .${format}`);
      const bytes = [...(await downloaded(join(saved, name)))];
      await page.evaluate((n, b) => window.tornex.open(n, b), name, bytes);
      const reopened = (await page.evaluate(() => window.tornex.list())).at(-1);
      assert.deepEqual([reopened.name, reopened.width, reopened.height], [name, Number(size), Number(size)]);
    }
    await close();
  });

  test("exporting 100 maps to one zip keeps the page drawing, and Cancel stops the export", async (t) => {
    const { page, close } = await openPage(browser, pagePath);
    const folder = mkdtempSync(join(files, "hundred-"));
    const cdp = await page.createCDPSession();
    await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: folder });
    const kMaps = 100;
    await page.evaluate(async (bytes, count) => {
      for (let k = 0; k < count; ++k) await window.tornex.open(`map-${k}.tga`, bytes);
    }, [...ballTga()], kMaps);
    const status = () => page.$eval("#status", (line) => line.textContent);

    // Every animation frame's time while the export runs: the page draws as long as the core works elsewhere.
    await page.evaluate(() => {
      window.frameTimes = [];
      const frame = (time) => {
        if (!window.frameTimes) return;
        window.frameTimes.push(time);
        requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
    });
    await press(page, "#download-all");
    await page.waitForFunction(() => /sculpts exported\.$/.test(document.querySelector("#status").textContent), {
      timeout: 600_000,
    });
    const times = await page.evaluate(() => {
      const times = window.frameTimes;
      window.frameTimes = undefined;
      return times;
    });
    const gaps = times.slice(1).map((time, k) => time - times[k]).sort((a, b) => a - b);
    const median = gaps[Math.floor(gaps.length / 2)];
    const largest = gaps.at(-1);
    t.diagnostic(`frame gaps during the export of ${kMaps} maps: ${gaps.length} frames over ` +
      `${((times.at(-1) - times[0]) / 1000).toFixed(1)} s, median ${median.toFixed(1)} ms, largest ${largest.toFixed(1)} ms`);
    assert.ok(gaps.length > 10, `only ${gaps.length} frames drawn during the export`);
    // Drawn at the display's pace; a frame or two may be missed while the machine is busy with other work,
    // where a page running the core itself would stand still for the whole export (seconds).
    assert.ok(median <= 20, `median gap ${median} ms`);
    assert.ok(largest <= 250, `largest gap ${largest} ms (median ${median} ms)`);
    const zip = unzipSync(await downloaded(join(folder, "tornex-sculpts.zip")));
    const folders = new Set(Object.keys(zip).filter((path) => path.includes("/")).map((path) => path.split("/")[0]));
    assert.equal(folders.size, kMaps);

    // Cancel: the export stops between two maps, says so, and downloads nothing.
    await press(page, "#download-all");
    await page.waitForFunction(() => /^Exporting (1\d|[3-9]) of 100/.test(document.querySelector("#status").textContent));
    assert.equal(await page.$eval("#cancel-export", (button) => button.hidden), false);
    await press(page, "#cancel-export");
    await page.waitForFunction(() => /cancelled/.test(document.querySelector("#status").textContent));
    const [, done] = (await status()).match(/^Export cancelled after (\d+) of 100 sculpts; nothing was downloaded\.$/);
    assert.ok(Number(done) >= 3 && Number(done) < kMaps, `${done} exported before Cancel took`);
    assert.equal(await page.$eval("#cancel-export", (button) => button.hidden), true);
    await new Promise((settle) => setTimeout(settle, 500));
    assert.deepEqual(readdirSync(folder), ["tornex-sculpts.zip"]);
    // ... and the page still works.
    const figures = await page.evaluate(() => window.tornex.weight({}));
    assert.ok(figures.download_weight > 0);
    await press(page, "#download-set");
    assert.ok(Object.keys(unzipSync(await downloaded(join(folder, "map-99.zip")))).length > 0);
    await close();
  });

  test("the all-sculpts zip holds every set and the figures of each", async () => {
    const { page, close } = await openPage(browser, pagePath);
    const cdp = await page.createCDPSession();
    await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
    await upload(page, "#open-files", "ball.tga", "broken.png", "tall.tga");
    await listed(page, 3);
    await page.select("#opt-format", "gltf");
    await page.click("#opt-sl-names");

    await press(page, "#download-all");
    const zip = unzipSync(await downloaded(join(downloads, "tornex-sculpts.zip")));
    const options = { format: "gltf", slNames: true };
    const expected = {};
    const weights = [];
    for (const [index, name] of [[0, "ball"], [2, "tall"]]) {
      const set = await page.evaluate(async (i, o) => {
        await window.tornex.select(i);
        const files = await window.tornex.exportSet(o);
        return { files: files.map((f) => ({ name: f.name, bytes: [...f.bytes] })), weight: await window.tornex.weight(o) };
      }, index, options);
      for (const file of set.files) expected[`${name}/${file.name}`] = file.bytes;
      weights.push(set.weight);
    }
    assert.ok(Object.keys(expected).some((path) => path.endsWith(".glb")), "the sets are not glTF");
    assert.deepEqual(Object.keys(zip).sort(), [...Object.keys(expected), "figures.csv", "figures.jsonl"].sort());
    for (const [path, bytes] of Object.entries(expected)) assert.deepEqual([...zip[path]], bytes, path);

    const lines = strFromU8(zip["figures.jsonl"]).split("\n");
    assert.equal(lines.pop(), "");
    assert.deepEqual(lines.map((line) => JSON.parse(line)), weights);

    const rows = strFromU8(zip["figures.csv"]).trimEnd().split("\r\n").map((row) => row.split(","));
    assert.deepEqual(rows.map((row) => row[0]), ["sculpt", "ball.tga", "tall.tga"]);
    const column = (name) => rows[0].indexOf(name);
    weights.forEach((weight, i) => {
      assert.equal(Number(rows[i + 1][column("download_weight")]), weight.download_weight);
      const high = weight.levels.find((level) => level.name === "high");
      assert.equal(Number(rows[i + 1][column("high_triangles")]), high.triangles);
      assert.equal(Number(rows[i + 1][column("high_bytes")]), high.bytes);
    });
    await close();
  });

  test("About names every library the page ships with its version and licence", async () => {
    const { page, close } = await openPage(browser, pagePath);
    await page.click("#about-open");
    assert.equal(await page.$eval("#about", (dialog) => dialog.open), true, "the dialog did not open");
    const rows = await page.$$eval("#credits tr", (trs) => trs.map((tr) => [...tr.cells].map((td) => td.textContent)));
    const row = (name) => rows.find(([library]) => library.startsWith(name));
    for (const name of ["zlib", "libpng", "libjpeg-turbo", "stb_image", "meshoptimizer", "Emscripten runtime", "libc++", "musl libc", "fflate"]) {
      assert.ok(row(name), `${name} is not named: ${JSON.stringify(rows)}`);
      assert.match(row(name)[1], /licen[cs]e|public domain/i, `${name} has no licence`);
    }
    // The versions are those built in: the zlib the core links, the fflate the lock file installs.
    const lock = JSON.parse(readFileSync(new URL("../../web/package-lock.json", import.meta.url), "utf8"));
    assert.equal(row("fflate")[0], `fflate ${lock.packages["node_modules/fflate"].version}`);
    assert.match(row("zlib")[0], /^zlib \d+\.\d+\.\d+$/);
    await page.click("#about-close");
    assert.equal(await page.$eval("#about", (dialog) => dialog.open), false, "Close left the dialog open");
    await close();
  });

  test("the current sculpt is in view in the list and named above the preview; Mirror and Invert show; fields keep their format", async () => {
    const { page, close } = await openPage(browser, pagePath);
    const ball = [...ballTga()];
    for (let k = 0; k < 12; k++) await page.evaluate((b, n) => window.tornex.open(n, new Uint8Array(b)), ball, `ball-${k}.tga`);
    // Whether the current entry lies wholly within the list's scrolled box.
    const currentInView = () =>
      page.$eval("#sculpt-list", (list) => {
        const box = list.getBoundingClientRect();
        const item = list.querySelector("li.current").getBoundingClientRect();
        return item.top >= box.top - 0.5 && item.bottom <= box.bottom + 0.5;
      });
    const named = () => page.$eval("#current-sculpt", (caption) => caption.textContent);
    assert.equal(await currentInView(), true, "the last opened map is out of the list's view");
    assert.equal(await named(), "ball-11.tga");
    await page.evaluate(() => window.tornex.select(0));
    assert.equal(await currentInView(), true, "the selected first map is out of the list's view");
    assert.equal(await named(), "ball-0.tga");

    const entry = () => page.$eval("#sculpt-list li.current .facts", (facts) => facts.textContent);
    const status = () => page.$eval("#status", (line) => line.textContent);
    await page.click("#mirror");
    await page.waitForFunction(() => document.querySelector("#sculpt-list li.current .facts").textContent.includes("mirror"));
    assert.match(await status(), /^ball-0\.tga: sphere, mirror, sample step \d+$/);
    await page.click("#invert");
    await page.waitForFunction(() => document.querySelector("#sculpt-list li.current .facts").textContent.includes("invert"));
    assert.match(await entry(), /^64 × 64 · sphere, mirror, invert · sample step \d+$/);
    assert.match(await status(), /^ball-0\.tga: sphere, mirror, invert, sample step \d+$/);

    // A typed number shows as the export takes it: within the field's range, to its decimals.
    for (const [field, typed, shown] of [["#opt-scale", "2", "2.00"], ["#opt-scale", "1.234", "1.23"], ["#opt-scale", "99", "64.00"], ["#opt-hard-angle", "200", "180.000"]]) {
      assert.equal(await typeNumber(page, field, typed, shown), shown, `${typed} typed into ${field}`);
    }
    // The levels table's "px" column says what its figure is.
    assert.match(await page.$eval("#levels th:last-child", (th) => th.title), /pixels/);
    await close();
  });

  test("a JPEG map whose stitching was detected with tolerance says so, and how to set it", async () => {
    const { page, close } = await openPage(browser, pagePath);
    // A torus map drawn in the page and saved as a JPEG at quality 0.92, as an editor would: its
    // seam columns are equal only within the codec's noise.
    const size = 64;
    const rgb = [];
    for (let row = 0; row < size; row++)
      for (let column = 0; column < size; column++) rgb.push(...torusPoint(column / (size - 1), row / (size - 1)).map((c) => Math.round(c * 255)));
    const jpeg = await page.evaluate(async (rgb, size) => {
      const canvas = new OffscreenCanvas(size, size);
      const pixels = new ImageData(size, size);
      for (let k = 0; k < size * size; k++) pixels.data.set([rgb[3 * k], rgb[3 * k + 1], rgb[3 * k + 2], 255], 4 * k);
      canvas.getContext("2d").putImageData(pixels, 0, 0);
      const blob = await canvas.convertToBlob({ type: "image/jpeg", quality: 0.92 });
      return [...new Uint8Array(await blob.arrayBuffer())];
    }, rgb, size);
    writeFileSync(join(files, "ring.jpg"), Buffer.from(jpeg));
    await upload(page, "#open-files", "ring.jpg");
    await listed(page, 1);
    const [entry] = await page.evaluate(() => window.tornex.list());
    assert.equal(entry.stitching, "torus");
    assert.equal(entry.stitchingTolerant, true);
    const shown = () => page.$eval("#sculpt-list li", (item) => item.textContent);
    assert.ok((await shown()).includes(kTolerantNote), await shown());
    const status = await page.$eval("#status", (line) => line.textContent);
    assert.ok(status.startsWith(`ring.jpg: ${entry.stitching}, ${kTolerantNote}; sample step `), status);

    // Chosen under Stitching, the type is the user's: no note.
    await page.select("#stitch", "torus");
    await page.waitForFunction((note) => !document.querySelector("#sculpt-list li").textContent.includes(note), {}, kTolerantNote);
    assert.ok(!(await page.$eval("#status", (line) => line.textContent)).includes("tolerance"));
    await close();
  });

  test("screenshots: a textured sculpt, and the export options with their figures", async () => {
    const shots = join(dirname(pagePath), "screenshots");
    mkdirSync(shots, { recursive: true });
    const { page, close } = await openPage(browser, pagePath);
    await upload(page, "#open-files", "ball.tga", "tall.tga");
    await listed(page, 2);
    await page.click("#sculpt-list li:first-child");
    const plain = await previewPixels(page);
    await upload(page, "#texture-file", "quarters.bmp");
    await page.waitForFunction(() => document.querySelector("#texture-name").textContent === "quarters.bmp");
    await page.waitForFunction(() => document.querySelectorAll("#levels tbody tr").length > 0);
    const textured = await previewPixels(page);
    assert.ok(changedShare(plain, textured) > 0.05, "the texture did not change the preview");
    // A TGA texture, which browsers cannot decode, shows as well: the core decodes it.
    await upload(page, "#texture-file", "gradient.tga");
    await page.waitForFunction(() => document.querySelector("#texture-name").textContent === "gradient.tga");
    assert.ok(changedShare(textured, await previewPixels(page)) > 0.05, "the TGA texture did not show");
    await upload(page, "#texture-file", "quarters.bmp");
    await page.waitForFunction(() => document.querySelector("#texture-name").textContent === "quarters.bmp");
    assert.equal(await page.$eval("#opt-texture", (box) => box.checked), true);

    await page.screenshot({ path: join(shots, "page-textured.png") });
    await (await page.$("#export-options")).screenshot({ path: join(shots, "export-options.png") });

    // The set's documents name the texture, and the zip carries it beside them.
    const cdp = await page.createCDPSession();
    await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
    await press(page, "#download-set");
    const set = unzipSync(await downloaded(join(downloads, "ball.zip")));
    assert.deepEqual([...set["quarters.bmp"]], [...readFileSync(join(files, "quarters.bmp"))]);
    const documents = Object.keys(set).filter((name) => name.endsWith(".dae"));
    assert.ok(documents.length > 0, "no COLLADA documents in the set");
    for (const name of documents) assert.match(strFromU8(set[name]), /quarters\.bmp/, name);

    // The figures follow the options: a bigger object weighs more.
    const weight = () => page.$eval("#weight", (p) => p.textContent);
    const small = await weight();
    await page.$eval("#opt-scale", (field) => {
      field.value = "4";
      field.dispatchEvent(new Event("input"));
    });
    await page.waitForFunction((w) => document.querySelector("#weight").textContent !== w, {}, small);
    const figure = (text) => Number(text.match(/Download weight ([\d.]+)/)[1]);
    assert.ok(figure(await weight()) > figure(small), `${await weight()} after ${small}`);

    await close();
  });
});

// The name of the file that appears in the folder beside those it held before.
async function newDownload(folder, before) {
  for (let waited = 0; waited < 20_000; waited += 100) {
    const name = readdirSync(folder).find((n) => !before.has(n) && !n.endsWith(".crdownload"));
    if (name) return name;
    await new Promise((done) => setTimeout(done, 100));
  }
  throw new Error(`nothing was downloaded into ${folder}`);
}

function isBackground(shot, x, y) {
  const at = (y * shot.width + x) * 4;
  return kBackground.every((value, c) => Math.abs(shot.pixels[at + c] - value) <= 3);
}

function coverage(shot) {
  let drawn = 0;
  for (let y = 0; y < shot.height; y++) for (let x = 0; x < shot.width; x++) drawn += isBackground(shot, x, y) ? 0 : 1;
  return drawn / (shot.width * shot.height);
}

// Drawn pixels in the outermost two rows and columns.
function borderCoverage(shot) {
  let drawn = 0;
  for (let y = 0; y < shot.height; y++) {
    for (let x = 0; x < shot.width; x++) {
      const border = x < 2 || y < 2 || x >= shot.width - 2 || y >= shot.height - 2;
      if (border && !isBackground(shot, x, y)) drawn++;
    }
  }
  return drawn;
}

function extent(shot) {
  let top = shot.height;
  let bottom = -1;
  for (let y = 0; y < shot.height; y++) {
    for (let x = 0; x < shot.width; x++) {
      if (!isBackground(shot, x, y)) {
        top = Math.min(top, y);
        bottom = Math.max(bottom, y);
      }
    }
  }
  return { top, bottom };
}

function changedShare(a, b) {
  assert.equal(a.pixels.length, b.pixels.length);
  let changed = 0;
  for (let i = 0; i < a.pixels.length; i += 4) {
    if ([0, 1, 2].some((c) => Math.abs(a.pixels[i + c] - b.pixels[i + c]) > 8)) changed++;
  }
  return changed / (a.pixels.length / 4);
}
