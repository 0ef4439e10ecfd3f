// The pads view in Chromium: dropped WAVs fill pads, the five pointer modes reach the engine, pads reorder by
// their drag handle and keep the order over a reload, the bank dialogs ask first, and leaving the view
// silences every voice.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { closeAll } from "../harness/browser.mjs";
import {
  dropFiles,
  openPadsViewLab,
  waitForLab,
  wavBytes,
} from "./padsview-lab.mjs";

let lab;
let page;

before(async () => {
  lab = await openPadsViewLab({ "tone.wav": wavBytes({ seconds: 4 }) });
  page = lab.page;
});
after(async () => {
  await closeAll();
  lab?.remove();
});

const cell = (position) => page.locator(`[data-pad-position="${position}"]`);
const voices = () => page.evaluate(() => globalThis.padsViewLab.voiceKeys());
const waitVoices = (expected) =>
  page.waitForFunction(
    (expected) =>
      JSON.stringify(globalThis.padsViewLab.voiceKeys().sort()) ===
      JSON.stringify(expected),
    expected,
  );
/** Waits until the voice of pad `key` has played past `share` of its sound. */
const waitProgress = (key, share) =>
  page.waitForFunction(
    ({ key, share }) =>
      Object.values(globalThis.padsViewLab.AudioEngine.getSfxLevels()).some(
        (l) => l.padId === key && l.progress > share,
      ),
    { key, share },
  );
const setMode = (position, mode) =>
  page.evaluate(
    ({ position, mode }) => {
      const { usePads } = globalThis.padsViewLab;
      const { banks, setPad } = usePads.getState();
      setPad(0, banks[0][position].id, { mode });
    },
    { position, mode },
  );
const silence = async () => {
  await page.evaluate(() => globalThis.padsViewLab.AudioEngine.stopAllSfx());
  await waitVoices([]);
};
const closeEditor = async () => {
  const close = page.getByRole("button", { name: "Save & Close" });
  if (await close.count()) await close.click();
};

test("three files dropped on an empty bank fill three pads in order; the editor shows the last", async () => {
  assert.match(
    await page.locator('[data-part="loaded-count"]').textContent(),
    /^0\/16 loaded$/,
  );
  await dropFiles(page, '[data-part="bank-tabs"]', [
    ["tone.wav", "Alpha.wav"],
    ["tone.wav", "notes.txt"],
    ["tone.wav", "Bravo.wav"],
    ["tone.wav", "Charlie.wav"],
  ]);
  await page.waitForFunction(
    () =>
      globalThis.padsViewLab.usePads.getState().banks[0][2].source.kind ===
      "user",
  );
  const labels = await page.evaluate(() =>
    globalThis.padsViewLab.usePads
      .getState()
      .banks[0].slice(0, 4)
      .map((p) => p.label),
  );
  assert.deepEqual(labels, ["Alpha", "Bravo", "Charlie", "Pad 04"]);
  await page.locator('[data-part="pad-editor"]').waitFor();
  assert.match(
    await page.locator('[data-part="pad-editor"]').textContent(),
    /Pad 03/,
  );
  assert.match(
    await page.locator('[data-part="loaded-count"]').textContent(),
    /^3\/16 loaded$/,
  );
  await closeEditor();
});

test("a one-shot click starts a voice and a second click restarts it", async () => {
  await cell(0).click();
  await waitVoices(["0-0"]);
  await waitProgress("0-0", 0.1);
  await cell(0).click();
  await page.waitForFunction(() =>
    Object.values(globalThis.padsViewLab.AudioEngine.getSfxLevels()).some(
      (l) => l.padId === "0-0" && l.progress < 0.1,
    ),
  );
  assert.deepEqual(await voices(), ["0-0"]);
  await silence();
});

test("a hold pad sounds only while the pointer is down", async () => {
  await setMode(1, "hold");
  const box = await cell(1).boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  await waitVoices(["0-1"]);
  // Held for a while, it keeps sounding.
  await waitProgress("0-1", 0.05);
  assert.deepEqual(await voices(), ["0-1"]);
  await page.mouse.up();
  await waitVoices([]);
  // Leaving the cell with the button held releases it too.
  await page.mouse.down();
  await waitVoices(["0-1"]);
  await page.mouse.move(box.x - 40, box.y - 40);
  await waitVoices([]);
  await page.mouse.up();
  await setMode(1, "one_shot");
});

test("a loop pad toggles: the second click stops it and starts nothing", async () => {
  await setMode(1, "loop");
  await cell(1).click();
  await waitVoices(["0-1"]);
  await cell(1).click();
  await waitVoices([]);
  // A click handled after the second one sounds alone: the loop pad has not started again.
  await cell(0).click();
  await waitVoices(["0-0"]);
  await silence();
});

test("a kill pad stops the deck and every voice, then plays its own", async () => {
  await cell(0).click();
  await cell(1).click();
  await waitVoices(["0-0", "0-1"]);
  await setMode(2, "kill");
  const stops = await page.evaluate(() => globalThis.padsViewLab.deck.stops);
  await cell(2).click();
  await waitVoices(["0-2"]);
  assert.equal(
    await page.evaluate(() => globalThis.padsViewLab.deck.stops),
    stops + 1,
  );
  await silence();
  await setMode(1, "one_shot");
  await setMode(2, "one_shot");
});

test("Clear asks first; Cancel keeps the bank", async () => {
  await page.getByRole("button", { name: "Clear" }).click();
  const dialog = page.getByText("All 16 pads in this bank will be reset.");
  await dialog.waitFor();
  assert.ok(await page.getByText("Clear Bank 1?").isVisible());
  await page.getByRole("button", { name: "Cancel" }).click();
  await dialog.waitFor({ state: "detached" });
  assert.match(
    await page.locator('[data-part="loaded-count"]').textContent(),
    /^3\/16 loaded$/,
  );
});

test("dragging pad 1 onto pad 4 by its handle reorders the bank, and the order survives a reload", async () => {
  const ids = () =>
    page.evaluate(() =>
      globalThis.padsViewLab.usePads.getState().banks[0].map((p) => p.id),
    );
  assert.deepEqual((await ids()).slice(0, 4), [0, 1, 2, 3]);
  const handle = cell(0).locator('[data-part="drag-handle"]');
  await cell(0).hover();
  const from = await handle.boundingBox();
  const to = await cell(3).boundingBox();
  await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
  await page.mouse.down();
  await page.mouse.move(to.x + to.width / 2, to.y + to.height / 2, {
    steps: 12,
  });
  await page.mouse.up();
  await page.waitForFunction(
    () => globalThis.padsViewLab.usePads.getState().banks[0][3].id === 0,
  );
  assert.deepEqual((await ids()).slice(0, 5), [1, 2, 3, 0, 4]);
  assert.deepEqual(await voices(), []);

  await page.reload();
  await waitForLab(page);
  assert.deepEqual((await ids()).slice(0, 5), [1, 2, 3, 0, 4]);
  assert.equal(
    await cell(3)
      .textContent()
      .then((t) => /Alpha/.test(t)),
    true,
  );
});

test("switching to another view silences every voice", async () => {
  // The page's blob addresses of the dropped files ended with the reload: load the two pads again.
  for (const position of [0, 1]) {
    await dropFiles(page, `[data-pad-position="${position}"]`, [["tone.wav", "Again.wav"]]);
    await page.waitForFunction(
      (position) => globalThis.padsViewLab.usePads.getState().banks[0][position].label === "Again",
      position,
    );
    await closeEditor();
  }
  await cell(0).click();
  await setMode(1, "loop");
  await cell(1).click();
  await waitVoices(["0-1", "0-2"]);
  await page.evaluate(() => globalThis.padsViewLab.showView("scenes"));
  await waitVoices([]);
  await page.evaluate(() => globalThis.padsViewLab.showView("pads"));
});

test("one animation-frame loop drives every meter on the page, and none runs once all is silent", async () => {
  // Counts the page's animation-frame callbacks per frame; a frame's callbacks share its timestamp.
  await page.evaluate(() => {
    const original = window.requestAnimationFrame.bind(window);
    const frames = { original, perFrame: new Map(), total: 0 };
    window.requestAnimationFrame = (callback) =>
      original((time) => {
        frames.perFrame.set(time, (frames.perFrame.get(time) ?? 0) + 1);
        frames.total++;
        callback(time);
      });
    globalThis.padsViewLab.frames = frames;
  });
  for (const position of [0, 1]) {
    await dropFiles(page, `[data-pad-position="${position}"]`, [["tone.wav", "Meter.wav"]]);
    await page.waitForFunction(
      (position) => globalThis.padsViewLab.usePads.getState().banks[0][position].label === "Meter",
      position,
    );
    await closeEditor();
    await setMode(position, "loop");
  }
  const keys = await page.evaluate(() =>
    globalThis.padsViewLab.usePads.getState().banks[0].slice(0, 2).map((p) => `0-${p.id}`),
  );
  await cell(0).click();
  await cell(1).click();
  await waitVoices(keys.sort());
  await page.waitForFunction(
    () =>
      globalThis.padsViewLab.frames.perFrame.size >= 30 &&
      document.querySelectorAll('[data-part="pad-meter"]').length === 2,
  );
  const most = await page.evaluate(() =>
    Math.max(...globalThis.padsViewLab.frames.perFrame.values()),
  );
  assert.equal(most, 1, "callbacks in one frame while two meters move");

  await silence();
  const idle = await page.evaluate(async () => {
    const { frames } = globalThis.padsViewLab;
    const after = (count) =>
      new Promise((done) => {
        const step = (left) => (left === 0 ? done() : frames.original(() => step(left - 1)));
        step(count);
      });
    // The frame that finds the silence shows it and is the last.
    await after(2);
    const before = frames.total;
    await after(10);
    return frames.total - before;
  });
  assert.equal(idle, 0, "callbacks over ten silent frames");
  await setMode(0, "one_shot");
  await setMode(1, "one_shot");
});
