// The music library in Chromium, outside the shell: files made here are imported through the hidden
// input and a synthetic drop, with tags and covers read on the page.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { closeAll, launchBrowser } from "../harness/browser.mjs";
import { envelope, openApp, returning } from "./app-site.mjs";

let browser;
let page;
before(async () => {
  browser = await launchBrowser({ viewport: { width: 1280, height: 800 } });
  page = browser.page;
});
after(closeAll);

/** A mono 16-bit PCM WAV of `seconds` of a quiet tone. */
function wav(seconds, rate = 8000) {
  const n = Math.round(seconds * rate);
  const b = Buffer.alloc(44 + n * 2);
  b.write("RIFF", 0);
  b.writeUInt32LE(36 + n * 2, 4);
  b.write("WAVEfmt ", 8);
  b.writeUInt32LE(16, 16);
  b.writeUInt16LE(1, 20);
  b.writeUInt16LE(1, 22);
  b.writeUInt32LE(rate, 24);
  b.writeUInt32LE(rate * 2, 28);
  b.writeUInt16LE(2, 32);
  b.writeUInt16LE(16, 34);
  b.write("data", 36);
  b.writeUInt32LE(n * 2, 40);
  for (let i = 0; i < n; i++)
    b.writeInt16LE(Math.round(2000 * Math.sin(i / 5)), 44 + i * 2);
  return b;
}

const syncsafe = (n) =>
  Buffer.from([(n >> 21) & 127, (n >> 14) & 127, (n >> 7) & 127, n & 127]);
const frame = (id, body) => {
  const h = Buffer.alloc(10);
  h.write(id, 0);
  h.writeUInt32BE(body.length, 4);
  return Buffer.concat([h, body]);
};
const textFrame = (id, text) =>
  frame(id, Buffer.concat([Buffer.from([0]), Buffer.from(text, "latin1")]));

/** An ID3v2.3 tag with title, artist, album and a picture, before `audio`. */
function tagged(audio, { title, artist, album, picture }) {
  const frames = [
    textFrame("TIT2", title),
    textFrame("TPE1", artist),
    textFrame("TALB", album),
  ];
  if (picture) {
    frames.push(
      frame(
        "APIC",
        Buffer.concat([
          Buffer.from([0]),
          Buffer.from("image/png\0", "latin1"),
          Buffer.from([3, 0]),
          picture,
        ]),
      ),
    );
  }
  const body = Buffer.concat(frames);
  return Buffer.concat([
    Buffer.from("ID3\x03\x00\x00", "latin1"),
    syncsafe(body.length),
    body,
    audio,
  ]);
}

// A 1x1 PNG.
const PNG = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==",
  "base64",
);

async function openLibrary(storage = {}) {
  await openApp(browser, "", { ...returning(), ...storage });
  await page.waitForSelector('[data-splash="finished"]', { state: "attached" });
  await page.click('[data-nav="library"]');
  await page.waitForSelector('[data-view="library"] h2');
}

const stored = () =>
  page.evaluate(
    () =>
      JSON.parse(
        localStorage.getItem("halvix-library-v2") ?? '{"state":{"tracks":[]}}',
      ).state.tracks,
  );
const waitForTracks = (n) =>
  page.waitForFunction(
    (count) =>
      (JSON.parse(localStorage.getItem("halvix-library-v2") ?? "null")?.state
        .tracks.length ?? 0) >= count,
    n,
  );

const files = [
  { name: "a.mp3", mimeType: "audio/mpeg", buffer: wav(1.5) },
  { name: "b.txt", mimeType: "text/plain", buffer: Buffer.from("hello") },
  { name: "c.WAV", mimeType: "audio/wav", buffer: wav(0.75) },
];

function assertDefaults(tracks) {
  assert.deepEqual(
    tracks.map((t) => [
      t.title,
      t.artist,
      t.album,
      t.source,
      t.id.startsWith("user-"),
      "color" in t,
    ]),
    [
      ["a", "Imported", "User Library", "user", true, false],
      ["c", "Imported", "User Library", "user", true, false],
    ],
  );
  assert.ok(
    Math.abs(tracks[0].durationSec - 1.5) < 0.05,
    `a lasts ${tracks[0].durationSec}`,
  );
  assert.ok(
    Math.abs(tracks[1].durationSec - 0.75) < 0.05,
    `c lasts ${tracks[1].durationSec}`,
  );
}

test("the hidden input imports the audio files in order, with the defaults", async () => {
  await openLibrary();
  await page.setInputFiles('[data-input="files"]', files);
  await waitForTracks(2);
  assertDefaults(await stored());
  assert.deepEqual(browser.errors, []);
});

test("a drop of files on the content area imports them the same way", async () => {
  await openLibrary();
  const payload = files.map((f) => ({ ...f, buffer: [...f.buffer] }));
  await page.evaluate((list) => {
    const data = new DataTransfer();
    for (const f of list)
      data.items.add(
        new File([new Uint8Array(f.buffer)], f.name, { type: f.mimeType }),
      );
    const zone = document.querySelector("[data-drop-zone]");
    zone.dispatchEvent(
      new DragEvent("dragover", {
        dataTransfer: data,
        bubbles: true,
        cancelable: true,
      }),
    );
    zone.dispatchEvent(
      new DragEvent("drop", {
        dataTransfer: data,
        bubbles: true,
        cancelable: true,
      }),
    );
  }, payload);
  await waitForTracks(2);
  assertDefaults(await stored());
});

test("a tagged MP3 shows its tags and its cover, kept at an address, not inline", async () => {
  await openLibrary();
  const buffer = tagged(wav(1), {
    title: "Night Drive",
    artist: "The Lamps",
    album: "Roads",
    picture: PNG,
  });
  await page.setInputFiles('[data-input="files"]', [
    { name: "x.mp3", mimeType: "audio/mpeg", buffer },
  ]);
  await waitForTracks(1);
  const [t] = await stored();
  assert.deepEqual(
    [t.title, t.artist, t.album],
    ["Night Drive", "The Lamps", "Roads"],
  );
  assert.match(t.coverArt, /^blob:/);
  const row = page.locator(`[data-track-id="${t.id}"]`);
  await row.locator('img[data-artwork="picture"]').waitFor();
  assert.ok(
    await row
      .locator("img")
      .evaluate((img) => img.complete && img.naturalWidth === 1),
  );
  assert.match(await row.innerText(), /Night Drive[\s\S]*The Lamps/);
});

test("hostile files each import as far as they can, and the page stays up", async () => {
  await openLibrary();
  const damaged = tagged(wav(0.5), { title: "T", artist: "A", album: "B" });
  damaged.writeUInt32BE(0x7f7f7f7f, 6); // a tag length far past the file's end
  const big = Buffer.alloc(6 * 1024 * 1024, 7);
  big.set(PNG.subarray(0, 8));
  await page.setInputFiles('[data-input="files"]', [
    {
      name: "text.mp3",
      mimeType: "audio/mpeg",
      buffer: Buffer.from("not audio at all"),
    },
    { name: "empty.wav", mimeType: "audio/wav", buffer: Buffer.alloc(0) },
    { name: "damaged.mp3", mimeType: "audio/mpeg", buffer: damaged },
    {
      name: "bigcover.mp3",
      mimeType: "audio/mpeg",
      buffer: tagged(wav(0.5), {
        title: "Big",
        artist: "A",
        album: "B",
        picture: big,
      }),
    },
  ]);
  await waitForTracks(4);
  const tracks = await stored();
  assert.deepEqual(
    tracks.map((t) => t.title),
    ["text", "empty", tracks[2].title, "Big"],
  );
  assert.equal(tracks[0].durationSec, 0);
  assert.equal(tracks[1].durationSec, 0);
  for (const t of tracks)
    assert.ok(!String(t.coverArt ?? "").startsWith("data:"));
  assert.equal(await page.evaluate(() => 1 + 1), 2);
});

test("a sparse 2 GB WAV is added without being held whole", async (t) => {
  const { mkdtemp, open, rm } = await import("node:fs/promises");
  const { tmpdir } = await import("node:os");
  const { join } = await import("node:path");
  const dir = await mkdtemp(join(tmpdir(), "library-"));
  t.after(() => rm(dir, { recursive: true, force: true }));
  const path = join(dir, "huge.wav");
  const file = await open(path, "w");
  await file.write(wav(0));
  await file.truncate(2 * 1024 ** 3);
  await file.close();
  await openLibrary();
  await page.setInputFiles('[data-input="files"]', path);
  await waitForTracks(1);
  const [track] = await stored();
  assert.equal(track.title, "huge");
  assert.match(track.url, /^blob:/);
  assert.equal(
    await page.evaluate(
      () => document.querySelectorAll("[data-track-id]").length,
    ),
    1,
  );
});

test("rows scrolled into view show their own track, picture and click", async () => {
  // Every third track has a picture (the same 1x1 PNG); the others draw the placeholder.
  const cover = `data:image/png;base64,${PNG.toString("base64")}`;
  const tracks = Array.from({ length: 300 }, (_, i) => ({
    id: `user-${i}-x`,
    title: `Song ${i}`,
    artist: `Band ${i}`,
    album: "A",
    durationSec: 60 + i,
    url: `blob:${i}`,
    ...(i % 3 === 0 ? { coverArt: cover } : {}),
    source: "user",
    addedAt: i,
  }));
  await openLibrary({ "halvix-library-v2": envelope({ tracks }) });
  await page.waitForSelector("[data-track-id]");
  const shown = () =>
    page.evaluate(() =>
      [...document.querySelectorAll('[role="row"]')].map((row) => [
        row.dataset.trackId,
        row.children[0].textContent,
        row.children[1].textContent,
        row.querySelector("[data-artwork]").dataset.artwork,
      ]),
    );
  const expected = (rows) =>
    rows.map(([id]) => {
      const i = Number(id.split("-")[1]);
      return [id, String(i + 1), `Song ${i}`, i % 3 === 0 ? "picture" : "placeholder"];
    });
  const first = await shown();
  // Down a few rows at a time, then a page at a time, to the end.
  for (const step of [100, 100, 700, 700, 700, 1e6]) {
    await page.evaluate(
      (by) => (document.querySelector("[data-library-scroller]").scrollTop += by),
      step,
    );
    // Drawn once the row at the top of the view (rows are 44 px high) is there.
    await page.waitForFunction(() => {
      const top = Math.floor(document.querySelector("[data-library-scroller]").scrollTop / 44);
      return [...document.querySelectorAll('[role="row"]')].some(
        (row) => row.children[0].textContent === String(top + 1),
      );
    });
    const rows = await shown();
    assert.deepEqual(rows, expected(rows));
  }
  const last = (await shown()).at(-1);
  assert.equal(last[0], "user-299-x");
  assert.notDeepEqual(first.map((r) => r[0]), (await shown()).map((r) => r[0]));
  await page.click('[data-track-id="user-298-x"]');
  await page.waitForSelector('[data-track-id="user-298-x"][aria-selected="true"]');
  assert.equal(
    await page.locator('[aria-selected="true"]').count(),
    1,
    "the clicked track alone is selected",
  );
  assert.match(await page.innerText('[data-view="library"]'), /1 selected/);
});
