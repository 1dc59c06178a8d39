// The page's core on its own (tornex_core.js beside the page, in node): an opened map is decoded once, and
// info, the preview, the weight and the export all work from that decoding.
//   TORNEX_PAGE=build-web/tornex.html node --test tests/web/core.test.mjs
import { before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { resolve } from "node:path";
import { ballTga, tallTubeTga, withoutStamp } from "./fixtures.mjs";
import { nodeCore } from "./options.mjs";

const pagePath = process.env.TORNEX_PAGE ? resolve(process.env.TORNEX_PAGE) : "";
const skip = pagePath ? false : "TORNEX_PAGE names no built tornex.html";

describe("the page's core", { skip }, () => {
  let core;
  before(async () => {
    core = await nodeCore(pagePath);
  });

  const open = (name, bytes, options = {}) => JSON.parse(core.open(name, bytes, JSON.stringify(options)));
  // The files' names and bytes, without the export's time stamp.
  const fileBytes = (files) => files.map((f) => [f.name, withoutStamp(f.name, f.bytes).toString("base64")]);

  test("a map is decoded once when opened; info, the preview, the weight and the export reuse it", () => {
    const before = core.decodes();
    const opened = open("ball.tga", ballTga());
    assert.equal(opened.ok, true);
    assert.equal(opened.info.input, "ball.tga");
    assert.ok(core.preview(opened.id, 1).indices.length > 0);
    const weight = core.weight(opened.id, "{}");
    assert.equal(weight.ok, true);
    const set = core.exportSet(opened.id, JSON.stringify({ figures: true }));
    assert.equal(set.ok, true);
    assert.equal(set.json, weight.json);
    assert.equal(core.decodes() - before, 1, "decodes for one opened map");

    // Another reading than the one it was opened with reads the file again, and gives what a map
    // opened that way gives.
    const plane = core.exportSet(opened.id, JSON.stringify({ stitch: "plane" }));
    assert.equal(core.decodes() - before, 2);
    const asPlane = open("ball.tga", ballTga(), { stitch: "plane" });
    assert.deepEqual(fileBytes(core.exportSet(asPlane.id, JSON.stringify({ stitch: "plane" })).files), fileBytes(plane.files));
    assert.notDeepEqual(fileBytes(plane.files), fileBytes(set.files));
    core.close(opened.id);
    core.close(asPlane.id);
  });

  test("two open maps keep their own decoding", () => {
    const ball = open("ball.tga", ballTga());
    const tall = open("tall.tga", tallTubeTga());
    const ballSet = fileBytes(core.exportSet(ball.id, "{}").files);
    const tallSet = fileBytes(core.exportSet(tall.id, "{}").files);
    assert.notDeepEqual(ballSet, tallSet);
    // The first map's export is unchanged by opening and exporting the second.
    assert.deepEqual(fileBytes(core.exportSet(ball.id, "{}").files), ballSet);
    assert.notDeepEqual(core.preview(ball.id, 1).positions, core.preview(tall.id, 1).positions);
    core.close(ball.id);
    core.close(tall.id);
  });
});
