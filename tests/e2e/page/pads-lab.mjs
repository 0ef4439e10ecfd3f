// The pads test page (ui/e2e-pages/pads.html): pad cells of the active bank, the editor panel and the audio
// editor, with the stores and the engine on `globalThis.padsLab`. Also writes WAV fixtures.
import { rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { buildUi, launchBrowser, serveDir } from "../harness/browser.mjs";

/** A 16-bit PCM WAV: a 440 Hz tone with a little noise, so peaks and crossings vary. */
export function wavBytes({
  seconds = 2,
  rate = 44100,
  channels = 1,
  amplitude = 0.5,
} = {}) {
  const frames = Math.round(seconds * rate);
  const data = Buffer.alloc(frames * channels * 2);
  let seed = 1;
  for (let i = 0; i < frames; i++) {
    seed = (seed * 1103515245 + 12345) & 0x7fffffff;
    const v =
      amplitude * Math.sin((2 * Math.PI * 440 * i) / rate) +
      0.05 * (seed / 0x7fffffff - 0.5);
    for (let c = 0; c < channels; c++)
      data.writeInt16LE(Math.round(v * 32767), (i * channels + c) * 2);
  }
  const header = Buffer.alloc(44);
  header.write("RIFF", 0);
  header.writeUInt32LE(36 + data.length, 4);
  header.write("WAVEfmt ", 8);
  header.writeUInt32LE(16, 16);
  header.writeUInt16LE(1, 20);
  header.writeUInt16LE(channels, 22);
  header.writeUInt32LE(rate, 24);
  header.writeUInt32LE(rate * channels * 2, 28);
  header.writeUInt16LE(channels * 2, 32);
  header.writeUInt16LE(16, 34);
  header.write("data", 36);
  header.writeUInt32LE(data.length, 40);
  return Buffer.concat([header, data]);
}

/** A pad source holding `dataUrl` as a dropped tone would. */
export const toneSource = (dataUrl, badge = "audio/wav") => ({
  kind: "user",
  name: "tone",
  dataUrl,
  duration: 0,
  size: "1 KB",
  date: "",
  badge,
});

/**
 * Builds the test page ui/e2e-pages/<name>.html, serves it with `files` ({name: bytes}) beside it, opens it
 * and waits for `ready(page)`; answers { site, browser, page, dir, remove }.
 */
export async function openLab(name, files, ready) {
  const dir = await buildUi({ pages: { [name]: `e2e-pages/${name}.html` } });
  for (const [file, bytes] of Object.entries(files))
    writeFileSync(join(dir, file), bytes);
  const site = await serveDir(dir);
  const browser = await launchBrowser();
  const { page } = browser;
  await page.goto(`${site.url}e2e-pages/${name}.html`);
  await ready(page);
  return {
    site,
    browser,
    page,
    dir,
    remove: () => rmSync(dir, { recursive: true, force: true }),
  };
}

export const openPadsLab = (files = {}) =>
  openLab("pads", files, (page) =>
    page.waitForFunction(
      () =>
        "padsLab" in globalThis &&
        document.querySelector("[data-pad-position]"),
    ),
  );
