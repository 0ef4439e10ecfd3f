// Pad cell, pad editor and audio editor in Chromium: a dropped WAV fills a pad, the editor's controls write
// the pad's settings, the audio editor's handles trim it and its preview sounds and ducks the music bus.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { closeAll } from "../harness/browser.mjs";
import { openPadsLab, wavBytes } from "./pads-lab.mjs";

let lab;
let page;

before(async () => {
  lab = await openPadsLab({ "tone.wav": wavBytes({ seconds: 2 }) });
  page = lab.page;
});
after(async () => {
  await closeAll();
  lab?.remove();
});

const pad0 = () =>
  page.evaluate(() => globalThis.padsLab.usePads.getState().banks[0][0]);
// Stores hand their values over at the next frame: wait until the stored pad 0 answers `check`.
const storedPad0Is = (check, arg) =>
  page.waitForFunction(
    ([body, value]) =>
      new Function("pad", "value", `return ${body}`)(
        JSON.parse(localStorage.getItem("halvix-pads-v3"))?.state.banks[0][0],
        value,
      ),
    [check, arg],
  );

test("a WAV dropped on an empty pad fills it: label from the file stem, waveform drawn", async () => {
  const cell = page.locator('[data-pad-position="0"]');
  assert.equal(await cell.locator("canvas").count(), 0);
  await page.evaluate(async () => {
    const bytes = await (await fetch("../tone.wav")).arrayBuffer();
    const dt = new DataTransfer();
    dt.items.add(new File([bytes], "Fanfare.final.wav", { type: "audio/wav" }));
    dt.items.add(new File(["x"], "notes.txt", { type: "text/plain" }));
    const target = document.querySelector('[data-pad-position="0"]');
    target.dispatchEvent(
      new DragEvent("dragover", {
        dataTransfer: dt,
        bubbles: true,
        cancelable: true,
      }),
    );
    target.dispatchEvent(
      new DragEvent("drop", {
        dataTransfer: dt,
        bubbles: true,
        cancelable: true,
      }),
    );
  });
  await page.waitForFunction(
    () =>
      Number(
        document.querySelector('[data-pad-position="0"] canvas')?.dataset.bars,
      ) > 0,
  );
  const pad = await pad0();
  assert.equal(pad.label, "Fanfare.final");
  assert.deepEqual(
    [pad.source.kind, pad.source.name, pad.source.badge],
    ["user", "Fanfare.final", "audio/wav"],
  );
  assert.match(await cell.textContent(), /Fanfare\.final/);
});

test("the editor controls write the pad settings under their captions", async () => {
  await page.evaluate(() => globalThis.padsLab.openEditor(0));
  const editor = page.locator('[data-part="pad-editor"]');
  await editor.waitFor();
  assert.match(await editor.textContent(), /Bank 1.*Pad 01/);
  const slider = (name) => editor.locator(`[data-control="${name}"]`);
  const caption = (name) =>
    slider(name).locator('[data-part="caption"]').textContent();

  const cases = [
    ["Volume", "50", "Volume 50%", "volume", 0.5],
    ["Pitch", "150", "Pitch 1.50x", "pitch", 1.5],
    ["Pan", "-25", "Pan L25", "pan", -0.25],
    ["Reverb", "30", "Reverb 30%", "reverb", 0.3],
  ];
  for (const [name, value, text, key, stored] of cases) {
    await slider(name).locator("input[type=range]").fill(value);
    assert.equal(await caption(name), text);
    assert.equal((await pad0()).settings[key], stored, key);
  }
  await editor.getByLabel("Fade In").fill("7.5");
  await editor.getByRole("button", { name: "Loop", exact: true }).click();
  await editor.getByLabel("Label").fill("Horn");
  await editor
    .locator("label", { hasText: "R" })
    .first()
    .locator("input")
    .fill("300");
  const pad = await pad0();
  assert.deepEqual(
    [pad.settings.fadeIn, pad.mode, pad.label, pad.color],
    [7.5, "loop", "Horn", "#FFD3EE"],
  );
  await storedPad0Is("pad?.mode === value", "loop");

  await editor.getByRole("button", { name: "Assign key" }).click();
  assert.equal(
    await editor.getByRole("button", { name: "Press key..." }).count(),
    1,
  );
  await page.keyboard.press("Escape");
  await editor.getByRole("button", { name: "Escape" }).waitFor();
  const bound = await page.evaluate(() =>
    globalThis.padsLab.useShortcuts
      .getState()
      .bindings.filter((b) => b.key === "Escape"),
  );
  assert.deepEqual(
    bound.map((b) => b.action),
    ["pad_0"],
  );
  assert.match(
    await editor.textContent(),
    /Learn MIDI.*Waiting for MIDI input/,
  );
  await page.evaluate(() => {
    const { usePads } = globalThis.padsLab;
    usePads.getState().setPad(0, 0, { mode: "one_shot" });
    usePads.getState().setPadSettings(0, 0, {
      fadeIn: 0,
      pitch: 1,
      pan: 0,
      reverb: 0,
      volume: 1,
    });
  });
});

async function dragHandle(name, toFraction) {
  const area = await page.locator('[data-part="editor-main"]').boundingBox();
  const handle = await page.locator(`[data-handle="${name}"]`).boundingBox();
  const y = area.y + area.height / 2;
  // A handle at either end of the window is half cut off; grab its inner half.
  const centre = handle.x + handle.width / 2;
  await page.mouse.move(
    Math.min(Math.max(centre, area.x + 3), area.x + area.width - 3),
    y,
  );
  await page.mouse.down();
  await page.mouse.move(area.x + area.width * toFraction, y, { steps: 8 });
  await page.mouse.up();
}

test("the audio editor trims by its handles, stores where the drag ends, and Reset removes the end", async () => {
  await page.getByRole("button", { name: "Open Audio Editor" }).click();
  await page.getByText("Zoom: 0.00s - 2.00s").waitFor();

  await dragHandle("start", 0.25);
  let pad = await pad0();
  assert.ok(
    Math.abs(pad.settings.startOffset - 0.5) < 0.02,
    `startOffset ${pad.settings.startOffset}`,
  );
  await storedPad0Is(
    "pad?.settings.startOffset === value",
    pad.settings.startOffset,
  );

  await dragHandle("end", 0.75);
  pad = await pad0();
  assert.ok(
    Math.abs(pad.settings.endOffset - 1.5) < 0.02,
    `endOffset ${pad.settings.endOffset}`,
  );
  await dragHandle("end", 0.1);
  assert.ok(
    Math.abs(
      (await pad0()).settings.endOffset - (pad.settings.startOffset + 0.01),
    ) < 1e-9,
  );
  assert.match(
    await page.locator('[data-part="region-caption"]').textContent(),
    /^Region: 0\.\d\ds - 0\.\d\ds$/,
  );

  await page.getByRole("button", { name: "Reset All Edits" }).click();
  pad = await pad0();
  assert.equal(pad.settings.endOffset, undefined);
  assert.equal(pad.settings.startOffset, 0);
  await storedPad0Is('pad && !("endOffset" in pad.settings)');
  assert.equal(
    await page.locator('[data-part="region-caption"]').textContent(),
    "Region: 0.00s - 2.00s",
  );
});

test("the preview is heard through the engine and ducks the music bus", async () => {
  await page.evaluate(() => {
    const { AudioEngine } = globalThis.padsLab;
    AudioEngine.init();
    AudioEngine.setMusicVolume(1);
  });
  await page.getByRole("button", { name: "Play Preview" }).click();
  const heard = await page.evaluate(async () => {
    const { AudioEngine } = globalThis.padsLab;
    const analyser = AudioEngine.getMasterAnalyser();
    const data = new Float32Array(analyser.fftSize);
    let rms = 0;
    let music = 1;
    const until = performance.now() + 1500;
    while (performance.now() < until && (rms < 0.01 || music > 0.5)) {
      await new Promise((r) => requestAnimationFrame(r));
      analyser.getFloatTimeDomainData(data);
      rms = Math.sqrt(data.reduce((s, v) => s + v * v, 0) / data.length);
      music = AudioEngine.getMusicGainNode().gain.value;
    }
    const keys = Object.values(AudioEngine.getSfxLevels()).map((l) => l.padId);
    return { rms, music, keys };
  });
  assert.ok(heard.rms > 0.01, `master rms ${heard.rms}`);
  assert.ok(heard.music < 0.5, `music bus at ${heard.music}`);
  assert.deepEqual(heard.keys, ["editor-preview"]);
  assert.ok(
    Number(
      await page.locator('[data-part="meter-left"]').getAttribute("data-lit"),
    ) >= 1,
  );
  await page.getByRole("button", { name: "Stop Preview" }).click();
  await page.waitForFunction(
    () =>
      Object.keys(globalThis.padsLab.AudioEngine.getSfxLevels()).length === 0,
  );
});
