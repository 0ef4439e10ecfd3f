// The deck's waveforms, master meter and cover in Chromium over a fake deck: pixels read back from the
// canvases, drags and right-clicks with the real mouse.
import assert from "node:assert/strict";
import { after, before, beforeEach, test } from "node:test";
import { closeAll, rgbOf } from "../harness/browser.mjs";
import { contrast } from "./contrast.mjs";
import { openLab } from "./pads-lab.mjs";

let lab;
let page;

before(async () => {
  lab = await openLab("waveforms", {}, (p) =>
    p.waitForFunction(() => "deckLab" in globalThis),
  );
  page = lab.page;
});
after(async () => {
  await closeAll();
  lab?.remove();
});
beforeEach(() =>
  page.evaluate(() => {
    const { useCues, useSettings } = globalThis.deckLab;
    useCues.setState({ cuesByTrack: {}, loopsByTrack: {} });
    useSettings.getState().set("waveformStyle", "serato");
    useSettings.getState().set("quantizeEnabled", true);
  }),
);

/** The [r, g, b, a] of canvas pixels, CSS pixel coordinates inside the canvas. */
const canvasPixels = (selector, points) =>
  page.evaluate(
    ([selector, points]) => {
      const canvas = document.querySelector(selector);
      const ratio = canvas.width / canvas.clientWidth;
      const ctx = canvas.getContext("2d");
      return points.map(([x, y]) => [
        ...ctx.getImageData(Math.floor(x * ratio), Math.floor(y * ratio), 1, 1)
          .data,
      ]);
    },
    [selector, points],
  );
const OVERVIEW = '[data-part="overview-waveform"] canvas';
const ZOOMED = '[data-part="zoomed-waveform"] canvas';

const load = (track) =>
  page.evaluate((t) => globalThis.deckLab.loadTrack(t), track);
const drawn = (selector) =>
  page.waitForFunction(
    (s) => document.querySelector(s)?.dataset.drawn === "track",
    selector,
  );

function assertNear(actual, expected, what, tolerance = 3) {
  const off = expected.some((v, i) => Math.abs(v - actual[i]) > tolerance);
  assert.ok(!off, `${what}: rgba(${actual}), expected rgb(${expected})`);
}

test("the overview colours played and unplayed columns of a crossing-free track, and draws a cue at its x", async () => {
  await load({ id: "flat", seconds: 20, shape: "positive", time: 10 });
  await drawn(OVERVIEW);
  // Width 1000 over 20 s: 50 px a second; the deck at 10 s has played up to x 500.
  const [played, unplayed] = await canvasPixels(OVERVIEW, [
    [100, 26],
    [900, 26],
  ]);
  assertNear(played, await rgbOf(page, "hsl(0, 95%, 50%)"), "played column");
  // The unplayed red is dimmer, yet reads at 3:1 on the box as the panel shows it (at 80 %).
  const box = await rgbOf(page, "hsl(221 48% 11%)");
  const shown = unplayed.slice(0, 3).map((v, i) => v * 0.8 + box[i] * 0.2);
  assert.ok(contrast(shown, box) >= 3, `unplayed column reads: rgba(${unplayed})`);
  assert.ok(unplayed[0] < played[0] && unplayed[0] > 2 * unplayed[1], `unplayed column is a dimmer red: rgba(${unplayed})`);
  assert.equal(played[3], 255);
  // A cue at x 300.5 covers pixel 300 whole, below the waveform's reach.
  await page.evaluate(() =>
    globalThis.deckLab.useCues
      .getState()
      .addCue("flat", { time: 300.5 / 50, name: "Cue 1", color: "#F59E0B" }),
  );
  await page.waitForFunction((s) => {
    const c = document.querySelector(s);
    return c.getContext("2d").getImageData(300, 50, 1, 1).data[3] === 255;
  }, OVERVIEW);
  const [cue, beside] = await canvasPixels(OVERVIEW, [
    [300, 50],
    [310, 50],
  ]);
  assertNear(cue, [245, 158, 11], "cue line");
  assert.equal(beside[3], 0, "nothing beside the cue below the waveform");
});

test("the zoomed window's bar lines stand at their x: 120 bpm, offset 0.25 s, deck at 10 s", async () => {
  await load({
    id: "grid",
    seconds: 30,
    shape: "sine",
    bpm: 120,
    gridOffset: 0.25,
    time: 10,
  });
  await drawn(ZOOMED);
  // 700 px over 7 s: bars at 8.25, 10.25, 12.25 s stand at x 175, 375, 575; beats between them are faint.
  const probes = await canvasPixels(ZOOMED, [
    [175, 20],
    [375, 20],
    [575, 20],
    [225, 20],
    [200, 20],
  ]);
  // Bar lines read on the box; beat lines are fainter. A 1 px line at x .5 covers two pixels half each, so
  // the lines are compared by their strength (alpha) in the same place; the pixel's colour is the line's.
  const box = await rgbOf(page, "hsl(221 48% 11%)");
  for (const [i, x] of [175, 375, 575].entries()) {
    assert.ok(probes[i][3] >= 60, `bar line at ${x} is drawn (alpha ${probes[i][3]})`);
    assert.ok(
      contrast(probes[i], box) >= 3,
      `bar line at ${x} is drawn in a colour that reads: rgba(${probes[i]})`,
    );
  }
  assert.ok(
    probes[3][3] > 0 && probes[3][3] < probes[0][3],
    `a beat line is fainter than a bar line (rgba(${probes[3]}))`,
  );
  assert.equal(probes[4][3], 0, "no line between beats");
});

test("dragging the zoomed waveform 100 px to the right (w 700, 7 s) takes the deck 1 s back", async () => {
  await load({ id: "drag", seconds: 30, shape: "sine", time: 10 });
  await drawn(ZOOMED);
  const box = await page.locator('[data-part="zoomed-waveform"]').boundingBox();
  const y = box.y + 60;
  await page.mouse.move(box.x + 300, y);
  await page.mouse.down();
  for (let step = 1; step <= 10; step++) {
    // Moves closer than 10 ms apart are dropped by design: pace them.
    await page.waitForTimeout(15);
    await page.mouse.move(box.x + 300 + step * 10, y);
  }
  await page.mouse.up();
  const { time, last } = await page.evaluate(() => {
    const { time, calls } = globalThis.deckLab.deck.state;
    return { time, last: calls.at(-1) };
  });
  assert.ok(Math.abs(time - 9) <= 0.02, `deck at ${time}`);
  assert.deepEqual(last, ["stopScratch"]);
});

for (const [quantize, expected] of [
  [true, 12.5],
  [false, 12.34],
]) {
  test(`a right-click at 12.34 s with quantise ${quantize ? "on" : "off"} at 120 bpm adds "Cue 1" at ${expected} s`, async () => {
    await page.evaluate(
      (q) =>
        globalThis.deckLab.useSettings.getState().set("quantizeEnabled", q),
      quantize,
    );
    await load({
      id: "cues",
      seconds: 20,
      shape: "sine",
      bpm: 120,
      gridOffset: 0,
    });
    await drawn(OVERVIEW);
    const box = await page
      .locator('[data-part="overview-waveform"]')
      .boundingBox();
    // 1000 px over 20 s: 12.34 s is x 617.
    await page.mouse.click(box.x + 617, box.y + 20, { button: "right" });
    const cues = await page.evaluate(
      () => globalThis.deckLab.useCues.getState().cuesByTrack.cues,
    );
    assert.equal(cues.length, 1);
    assert.equal(cues[0].name, "Cue 1");
    assert.equal(cues[0].color, "#3B82F6");
    assert.ok(
      Math.abs(cues[0].time - expected) < 1e-6,
      `cue at ${cues[0].time}`,
    );
  });
}

test("the hover label shows the time under the pointer", async () => {
  await load({ id: "hover", seconds: 20, shape: "sine" });
  await drawn(OVERVIEW);
  const box = await page
    .locator('[data-part="overview-waveform"]')
    .boundingBox();
  await page.mouse.move(box.x + 625, box.y + 20);
  await page.waitForFunction(
    () =>
      document.querySelector('[data-part="hover-time"]')?.textContent ===
      "00:12.500",
  );
  await page.mouse.move(box.x + 625, box.y + 200);
  await page.waitForFunction(
    () => !document.querySelector('[data-part="hover-time"]'),
  );
});

test("a full-scale sine lights the meter's top segment red; silence lets it fall unlit", async () => {
  await page.click("#tone");
  await page.waitForFunction(
    () => document.querySelector('[data-part="meter-L"]')?.dataset.lit === "36",
  );
  const canvas = '[data-part="meter-L"]';
  const [top] = await canvasPixels(canvas, [[4, 1]]);
  assertNear(top, [239, 68, 68], "top segment");
  assert.equal(top[3], 255);
  await page.evaluate(() => globalThis.deckLab.tone(false));
  await page.waitForFunction((s) => {
    const c = document.querySelector(s);
    return (
      c.dataset.lit === "0" &&
      c.getContext("2d").getImageData(4, 1, 1, 1).data[3] < 100
    );
  }, canvas);
});

test("the cover takes its palette from the track id", async () => {
  await load({ id: "abc", seconds: 2, shape: "sine" });
  await page.waitForFunction(
    () =>
      document.querySelector('[data-part="generated-cover"]')?.dataset
        .palette === "2",
  );
  await load({ id: "track-1", seconds: 2, shape: "sine" });
  await page.waitForFunction(
    () =>
      document.querySelector('[data-part="generated-cover"]')?.dataset
        .palette === "7",
  );
});

test("with the deck still and nothing sounding the drawings ask for no frames; playing, they do", async () => {
  await load({ id: "idle", seconds: 20, shape: "sine", time: 5 });
  await drawn(OVERVIEW);
  const framesAsked = (playing) =>
    page.evaluate(async (playing) => {
      const original = window.requestAnimationFrame.bind(window);
      const frames = (n) =>
        new Promise((done) => {
          const step = () => (--n <= 0 ? done() : original(step));
          original(step);
        });
      let asked = 0;
      window.requestAnimationFrame = (cb) => {
        asked++;
        return original(cb);
      };
      try {
        const { deck } = globalThis.deckLab;
        deck.state.playing = playing;
        deck.moved();
        await frames(30);
        return asked;
      } finally {
        window.requestAnimationFrame = original;
        globalThis.deckLab.deck.state.playing = false;
      }
    }, playing);
  // The meter's peaks from earlier tests may still be falling: let them come to rest.
  await page.waitForFunction(() => {
    const bar = document.querySelector('[data-part="meter-L"]')?.dataset;
    return bar?.lit === "0" && bar.peak === "-1";
  });
  const still = await framesAsked(false);
  assert.ok(
    still <= 2,
    `one frame each for the position and the meter, then none (asked ${still})`,
  );
  assert.ok((await framesAsked(true)) >= 25, "frames while playing");
});
