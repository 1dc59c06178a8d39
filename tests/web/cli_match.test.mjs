// The page gives what tornex-cli gives: the same information for every map,
// the same export set byte for byte (the documents' dates aside) and the same
// download weight, through window.tornex in headless Chromium.
//   TORNEX_PAGE=build-web/tornex.html TORNEX_CLI=build/src/cli/tornex-cli \
//   TORNEX_THIRD_PARTY_DATA=../shared/testdata node --test tests/web/
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { launchBrowser, openPage } from "./browser.mjs";
import { withoutStamp } from "./fixtures.mjs";
import { cliArgs, exportOptionTable } from "./options.mjs";

const pagePath = process.env.TORNEX_PAGE ? resolve(process.env.TORNEX_PAGE) : "";
const cli = process.env.TORNEX_CLI ? resolve(process.env.TORNEX_CLI) : "";
const thirdParty = process.env.TORNEX_THIRD_PARTY_DATA ? resolve(process.env.TORNEX_THIRD_PARTY_DATA) : "";
const skip = pagePath && cli ? false : "TORNEX_PAGE and TORNEX_CLI name no built page and command";

// The CLI's long options for the page's camelCase ones: the export options' from the core's table.
function cliOptions(table, o) {
  const a = cliArgs(table, o);
  if (o.stitch) a.push("--stitch", o.stitch);
  if (o.mirror) a.push("--mirror");
  if (o.invert) a.push("--invert");
  return a;
}

describe("the page and tornex-cli", { skip }, () => {
  let browser;
  let work;
  let table;
  const maps = []; // {name, path}

  before(async () => {
    browser = await launchBrowser();
    table = await exportOptionTable(pagePath);
    work = mkdtempSync(join(tmpdir(), "tornex-match-"));
    // Ours: a ball made for each stitching type, as PNG and TGA.
    for (const [stitch, ext] of [["sphere", "png"], ["torus", "tga"], ["plane", "png"], ["cylinder", "tga"]]) {
      const name = `ours-${stitch}.${ext}`;
      execFileSync(cli, ["new", join(work, name), "--shape", "ball", "--stitch", stitch]);
      maps.push({ name, path: join(work, name) });
    }
    // The other picture formats, made from one of ours by ImageMagick (scripts/setup installs it).
    for (const ext of ["jpg", "bmp"]) {
      const name = `ours-cylinder-${ext}.${ext}`;
      execFileSync("convert", [join(work, "ours-cylinder.tga"), join(work, name)]);
      maps.push({ name, path: join(work, name) });
    }
    const folder = join(thirdParty, "sculptmaps");
    if (thirdParty && existsSync(folder))
      for (const name of readdirSync(folder).filter((n) => /\.(png|tga)$/i.test(n)).sort())
        maps.push({ name, path: join(folder, name) });
  });

  after(async () => {
    await browser?.close();
    if (work) rmSync(work, { recursive: true, force: true });
  });

  // What tornex-cli prints and writes for NAME in a folder of its own.
  function runCli(map, args) {
    const dir = mkdtempSync(join(work, "cli-"));
    copyFileSync(map.path, join(dir, map.name));
    const r = spawnSync(cli, [...args.slice(0, 1), map.name, ...args.slice(1)], { cwd: dir, encoding: "latin1" });
    const files = readdirSync(dir)
      .filter((n) => n !== map.name)
      .sort()
      .map((n) => ({ name: n, bytes: readFileSync(join(dir, n)) }));
    return { status: r.status, out: r.stdout, err: r.stderr, files };
  }

  test("every map opens with the information tornex-cli info gives", async () => {
    assert.ok(maps.length >= 6 + (thirdParty ? 15 : 0), `maps found: ${maps.length}`);
    const { page, close } = await openPage(browser, pagePath);
    for (const map of maps) {
      const info = await page.evaluate(
        (name, bytes) => window.tornex.open(name, new Uint8Array(bytes)),
        map.name,
        [...readFileSync(map.path)],
      );
      const expected = JSON.parse(runCli(map, ["info", "--json"]).out);
      assert.deepEqual(info, expected, map.name);
    }
    await close();
  });

  test("export sets and weights equal the command's, for COLLADA and glTF, with and without Second Life names", async () => {
    const { page, close } = await openPage(browser, pagePath);
    const optionSets = [
      {},
      { slNames: true },
      { format: "gltf" },
      { format: "gltf", slNames: true },
      { optimize: "auto", hardAngle: 120, scale: 2.5, noPhysics: true },
      { optimize: "lightest", stitch: "torus", mirror: true },
      { noLod: true, invert: true },
      { obj: true, optimize: "2", hardAngle: 30 },
    ];
    // Every stitching type of ours, the JPEG and two public maps with every set; the others with the default.
    const picked = maps.filter((m, k) => k < 5 || (k >= 6 && k < 8));
    for (const map of maps) {
      await page.evaluate((name, bytes) => window.tornex.open(name, new Uint8Array(bytes)), map.name, [
        ...readFileSync(map.path),
      ]);
      for (const options of picked.includes(map) ? optionSets : [{}]) {
        const what = `${map.name} ${JSON.stringify(options)}`;
        const got = await page.evaluate(async (o) => {
          const files = await window.tornex.exportSet(o);
          const weight = await window.tornex.weight(o);
          return { files: files.map((f) => ({ name: f.name, bytes: [...f.bytes] })), weight };
        }, options);
        const expected = runCli(map, ["export", "--json", "--no-sync", ...cliOptions(table, options)]);
        assert.equal(expected.status, 0, `${what}: ${expected.err}`);
        assert.deepEqual(got.weight, JSON.parse(expected.out.split("\n")[0]), what);
        assert.deepEqual(
          got.files.map((f) => f.name),
          expected.files.map((f) => f.name),
          what,
        );
        for (let k = 0; k < got.files.length; ++k)
          assert.ok(
            withoutStamp(got.files[k].name, got.files[k].bytes).equals(
              withoutStamp(expected.files[k].name, expected.files[k].bytes),
            ),
            `${what}: ${got.files[k].name} differs`,
          );
      }
    }
    await close();
  });

  test("each optimize mode in the list shows the weight tornex-cli export --optimize MODE gives, the chosen one kept", async () => {
    const { page, close } = await openPage(browser, pagePath);
    const chosen = await page.$eval("#opt-optimize", (select) => select.value);
    // What each mode's caption says once the sculpt at hand is weighed: {mode: caption}.
    const captions = async () => {
      await page.waitForFunction(
        () => [...document.querySelectorAll("#opt-optimize option")].every((o) => o.textContent.includes(" — weight ")),
        { timeout: 60_000 },
      );
      return Object.fromEntries(await page.$$eval("#opt-optimize option", (os) => os.map((o) => [o.value, o.textContent])));
    };
    const expectCli = async (map, extra) => {
      const shown = await captions();
      assert.deepEqual(Object.keys(shown), ["0", "1", "2", "lightest", "auto"]);
      for (const [mode, caption] of Object.entries(shown)) {
        const run = runCli(map, ["export", "--json", "--no-sync", "--optimize", mode, ...extra]);
        assert.equal(run.status, 0, run.err);
        const weight = JSON.parse(run.out.split("\n")[0]).download_weight;
        assert.ok(caption.endsWith(` — weight ${weight.toFixed(2)}`), `${map.name} ${extra}: "${caption}", the command ${weight}`);
      }
    };
    // Ours (a sphere and a torus) and two public maps, then one at another scale typed into its field.
    const picked = maps.filter((m, k) => k < 2 || (k >= 6 && k < 8));
    for (const map of picked) {
      await page.evaluate((name, bytes) => window.tornex.open(name, new Uint8Array(bytes)), map.name, [
        ...readFileSync(map.path),
      ]);
      await expectCli(map, []);
    }
    await page.click("#opt-scale", { clickCount: 3 });
    await page.keyboard.type("2.5");
    await expectCli(picked.at(-1), ["--scale", "2.5"]);
    assert.equal(await page.$eval("#opt-optimize", (select) => select.value), chosen, "the chosen mode changed");
    await close();
  });

  test("a textured export names and carries the texture as the command does", async () => {
    const { page, close } = await openPage(browser, pagePath);
    const map = maps[0];
    const texture = readFileSync(maps[1].path); // any picture serves as a texture
    for (const format of ["collada", "gltf"]) {
      const got = await page.evaluate(
        async (name, bytes, tex, format) => {
          await window.tornex.open(name, new Uint8Array(bytes));
          const files = await window.tornex.exportSet({ format, texture: { name: "skin.tga", bytes: new Uint8Array(tex) } });
          return files.map((f) => ({ name: f.name, bytes: [...f.bytes] }));
        },
        map.name,
        [...readFileSync(map.path)],
        [...texture],
        format,
      );
      const dir = mkdtempSync(join(work, "tex-"));
      copyFileSync(map.path, join(dir, map.name));
      writeFileSync(join(dir, "skin.tga"), texture);
      execFileSync(cli, ["export", map.name, "--no-sync", "--format", format, "--texture", "skin.tga"], { cwd: dir });
      for (const f of got)
        assert.ok(
          withoutStamp(f.name, f.bytes).equals(withoutStamp(f.name, readFileSync(join(dir, f.name)))),
          `${format}: ${f.name} differs`,
        );
      assert.ok(got.length > 0);
    }
    await close();
  });

  test("a truncated PNG, a random file and a 30000 x 30000 header are refused with their reason; the page goes on", async () => {
    const { page, close } = await openPage(browser, pagePath);
    const good = readFileSync(maps.find((m) => m.name.endsWith(".tga")).path);
    const png = readFileSync(maps.find((m) => m.name.endsWith(".png")).path);
    // A PNG whose header says 30000 x 30000 (the header's checksum kept right).
    const huge = Buffer.from(png.subarray(0, 33));
    huge.writeUInt32BE(30000, 16);
    huge.writeUInt32BE(30000, 20);
    const { crc32 } = await import("node:zlib");
    if (crc32) huge.writeUInt32BE(crc32(huge.subarray(12, 29)), 29);
    const random = Buffer.alloc(4096);
    for (let k = 0; k < random.length; ++k) random[k] = (k * 2654435761) >>> 24;
    const cases = [
      ["truncated.png", png.subarray(0, Math.floor(png.length / 2))],
      ["random.png", random],
      ["huge.png", Buffer.concat([huge, png.subarray(33)])],
    ];
    for (const [name, bytes] of cases) {
      const reason = await page.evaluate(
        (name, bytes) =>
          window.tornex.open(name, new Uint8Array(bytes)).then(
            () => "",
            (e) => (e instanceof Error ? e.message : `not an Error: ${e}`),
          ),
        name,
        [...bytes],
      );
      assert.match(reason, new RegExp(name.replace(".", "\\.")), `${name}: the reason names the file`);
      // The command refuses it too.
      const dir = mkdtempSync(join(work, "bad-"));
      writeFileSync(join(dir, name), bytes);
      const r = spawnSync(cli, ["info", name], { cwd: dir, encoding: "latin1" });
      assert.ok(r.status !== 0 || /sculpt map: no/.test(r.stdout), `${name}: the command reads it`);
      const info = await page.evaluate(
        (bytes) => window.tornex.open("after.tga", new Uint8Array(bytes)),
        [...good],
      );
      assert.equal(info.input, "after.tga", `${name}: the page goes on`);
    }
    await close();
  });
});
