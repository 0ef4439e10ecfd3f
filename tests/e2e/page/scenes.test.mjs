// The Scenes view in Chromium: the grid's columns follow the window width, a damaged stored scene still
// shows, a dropped archive becomes a scene whose audio is a working copy, and loading it fills the pads.
import assert from "node:assert/strict";
import { rmSync } from "node:fs";
import { after, before, test } from "node:test";
import {
  buildUi,
  closeAll,
  launchBrowser,
  serveDir,
} from "../harness/browser.mjs";

let site;
let dir;

before(async () => {
  dir = await buildUi({ pages: { scenes: "e2e-pages/scenes.html" } });
  site = await serveDir(dir);
});
after(async () => {
  await closeAll();
  if (dir) rmSync(dir, { recursive: true, force: true });
});

const scene = (id, name, extra = {}) => ({
  id,
  name,
  description: "",
  icon: "🎧",
  color: "#10B981",
  category: "Custom",
  pads: [],
  banks: [],
  bankMeta: {},
  tracks: [],
  shortcuts: {},
  createdAt: 1,
  ...extra,
});

/** Opens the page over the given stored scenes; answers the browser. */
async function openLab(scenes, viewport) {
  const browser = await launchBrowser(viewport ? { viewport } : {});
  const { page } = browser;
  await page.goto(`${site.url}e2e-pages/scenes.html`);
  if (scenes) {
    await page.evaluate((value) => {
      localStorage.setItem(
        "halvix-scenes-v2",
        JSON.stringify({
          state: { scenes: value, activeSceneId: null },
          version: 0,
        }),
      );
    }, scenes);
    await page.reload();
  }
  await page.waitForSelector("h1");
  return browser;
}

test("the grid has one column below 768 px, then two, three and four", async () => {
  const scenes = Array.from({ length: 5 }, (_, i) => scene(`s${i}`, `S${i}`));
  for (const [width, columns] of [
    [700, 1],
    [800, 2],
    [1100, 3],
    [1300, 4],
  ]) {
    const browser = await openLab(scenes, { width, height: 800 });
    const lefts = await browser.page.$$eval("[data-scene-card]", (cards) =>
      cards.map((c) => Math.round(c.getBoundingClientRect().left)),
    );
    assert.equal(new Set(lefts).size, columns, `at ${width} px`);
    assert.deepEqual(browser.errors, []);
    await browser.close();
  }
});

test("a stored scene with fields of the wrong type shows beside a sound one", async () => {
  const browser = await openLab([
    scene("a", "Main Set"),
    { id: "odd", name: 42, icon: { x: 1 }, pads: "none", banks: 3, color: 7 },
    "not a scene",
  ]);
  const { page } = browser;
  const names = await page.$$eval("[data-scene-card] h3", (h) =>
    h.map((e) => e.textContent),
  );
  assert.deepEqual(names, ["Main Set", "42"]);
  await page.fill('input[placeholder="Search scenes…"]', "42");
  assert.equal(await page.locator("[data-scene-card]").count(), 1);
  assert.deepEqual(browser.errors, []);
  await browser.close();
});

test("a dropped archive becomes an imported scene; loading it fills the banks with its audio", async () => {
  const browser = await openLab();
  const { page } = browser;
  const audio = [82, 73, 70, 70, 1, 2, 3, 4, 5, 6, 7, 8];
  await page.evaluate(async (bytes) => {
    const { packSceneArchive, usePads } = globalThis.scenesLab;
    const banks = usePads.getState().banks.map((bank) => [...bank]);
    const dataUrl = `data:audio/wav;base64,${btoa(String.fromCharCode(...bytes))}`;
    banks[0][0] = {
      ...banks[0][0],
      label: "Horn",
      mode: "kill",
      source: {
        kind: "user",
        name: "horn",
        dataUrl,
        duration: 0,
        size: "1 KB",
        date: "2026-01-01T00:00:00.000Z",
        badge: "audio/wav",
      },
    };
    const archive = await packSceneArchive({
      id: "scene-1",
      name: "Show",
      description: "From elsewhere",
      icon: "🎤",
      color: "#EC4899",
      category: "Custom",
      pads: banks[0],
      banks,
      bankMeta: { 0: { name: "Famouse sfx" }, 1: { name: "Hits" } },
      tracks: [],
      shortcuts: {},
      createdAt: 1,
    });
    const dt = new DataTransfer();
    dt.items.add(new File([archive], "show.halvix"));
    dt.items.add(new File(["x"], "song.mp3"));
    const target = document.querySelector("h1");
    for (const type of ["dragover", "drop"])
      target.dispatchEvent(
        new DragEvent(type, {
          dataTransfer: dt,
          bubbles: true,
          cancelable: true,
        }),
      );
  }, audio);

  const card = page.locator("[data-scene-card]");
  await card.waitFor();
  assert.equal(await card.locator("h3").textContent(), "Show (Imported)");
  assert.match(await card.textContent(), /4 Banks•1 Pads/);

  await card.getByRole("button", { name: "Load Scene" }).click();
  const dialog = page.getByRole("dialog");
  assert.match(
    await dialog.textContent(),
    /This will replace all 4 banks with this scene layout\./,
  );
  await dialog.getByRole("button", { name: "Load" }).click();
  await card.getByRole("button", { name: "Reload" }).waitFor();

  const loaded = await page.evaluate(async () => {
    const { banks, bankMeta } = globalThis.scenesLab.usePads.getState();
    const pad = banks[0][0];
    const bytes = [
      ...new Uint8Array(await (await fetch(pad.source.dataUrl)).arrayBuffer()),
    ];
    return {
      label: pad.label,
      mode: pad.mode,
      url: pad.source.dataUrl,
      bytes,
      bankMeta,
    };
  });
  assert.equal(loaded.label, "Horn");
  assert.equal(loaded.mode, "kill");
  assert.match(loaded.url, /^blob:/);
  assert.deepEqual(loaded.bytes, audio);
  assert.deepEqual(loaded.bankMeta, {
    0: { name: "Famouse sfx" },
    1: { name: "Hits" },
  });
  assert.deepEqual(browser.errors, []);
  await browser.close();
});

test("the delete button asks first and its tooltip names it", async () => {
  const browser = await openLab([scene("a", "Main Set")]);
  const { page } = browser;
  const bin = page.getByRole("button", { name: "Delete Scene" });
  await bin.hover();
  assert.equal(await page.getByRole("tooltip").textContent(), "Delete Scene");
  await bin.click();
  const dialog = page.getByRole("dialog");
  assert.equal(await dialog.locator("h2").textContent(), 'Delete "Main Set"?');
  await page.keyboard.press("Escape");
  assert.equal(await page.locator("[data-scene-card]").count(), 1);
  await bin.click();
  await dialog.getByRole("button", { name: "Delete" }).click();
  assert.equal(await page.locator("[data-scene-card]").count(), 0);
  // Stores hand their values over at the next frame.
  await page.waitForFunction(
    () =>
      JSON.parse(localStorage.getItem("halvix-scenes-v2"))?.state.scenes
        .length === 0,
  );
  const stored = await page.evaluate(() =>
    JSON.parse(localStorage.getItem("halvix-scenes-v2")),
  );
  assert.deepEqual(stored, {
    state: { scenes: [], activeSceneId: null },
    version: 0,
  });
  await browser.close();
});
