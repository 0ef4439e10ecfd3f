// Pad waveform benchmark, run by hand:
//   node bench/pads/pads-bench.mjs
//
// Chromium, the pads test page: bank 2 holds sixteen 30 s stereo WAVs (distinct URLs), bank 1 is empty and
// active. Reports the time from switching to bank 2 until all sixteen cell waveforms are drawn: cold (first
// visit: fetch, decode and reduction of every sound) and warm (back again after a switch away: data from
// the page's peak cache), as the page clock sees it, up to the first frame in which all are drawn.
import { closeAll } from "../../tests/e2e/harness/browser.mjs";
import { openPadsLab, wavBytes } from "../../tests/e2e/page/pads-lab.mjs";
import { sized } from "../smoke.mjs";

// BENCH_SMOKE=1: one-second sounds, one warm run.
const PADS = 16;
const SECONDS = sized(30, 1);
const WARM_RUNS = sized(7, 1);

const files = {};
const tone = wavBytes({ seconds: SECONDS, channels: 2 });
for (let i = 0; i < PADS; i++) files[`bench-${i}.wav`] = tone;

const lab = await openPadsLab(files);
try {
  const result = await lab.page.evaluate(
    async ({ PADS, WARM_RUNS }) => {
      const { usePads } = globalThis.padsLab;
      const store = usePads.getState();
      // The sounds as placed files are held while the page is open: blob URLs, read without the network.
      const urls = [];
      for (let i = 0; i < PADS; i++) {
        const blob = await (await fetch(`../bench-${i}.wav`)).blob();
        urls.push(URL.createObjectURL(blob));
      }
      for (let i = 0; i < PADS; i++) {
        store.setPad(1, i, {
          source: {
            kind: "user",
            name: `bench-${i}`,
            dataUrl: urls[i],
            duration: 0,
            size: "",
            date: "",
            badge: "audio/wav",
          },
          label: `bench-${i}`,
        });
      }
      const frame = () => new Promise((r) => requestAnimationFrame(r));
      const allDrawn = () => {
        const canvases = document.querySelectorAll(
          '[data-part="pad-waveform"]',
        );
        return (
          canvases.length === PADS &&
          [...canvases].every((c) => Number(c.dataset.bars) > 0)
        );
      };
      const timeSwitch = async () => {
        usePads.getState().setActiveBank(0);
        await frame();
        await frame();
        const t = performance.now();
        usePads.getState().setActiveBank(1);
        let frames = 0;
        while (!allDrawn()) {
          await frame();
          frames++;
        }
        return { ms: performance.now() - t, frames };
      };
      const cold = await timeSwitch();
      const warm = [];
      for (let i = 0; i < WARM_RUNS; i++) warm.push(await timeSwitch());
      warm.sort((a, b) => a.ms - b.ms);
      return {
        cold,
        warm: warm[Math.floor(warm.length / 2)],
        warmMax: warm[warm.length - 1].ms,
      };
    },
    { PADS, WARM_RUNS },
  );
  const mb = (tone.length / 1e6).toFixed(1);
  const { cold, warm, warmMax } = result;
  console.log(
    `Chromium, ${PADS} pads of ${SECONDS} s stereo 16-bit WAV (${mb} MB each, blob URLs):`,
  );
  console.log(
    `  cold bank switch to all waveforms drawn: ${cold.ms.toFixed(0)} ms (${cold.frames} frames)`,
  );
  console.log(
    `  warm bank switch to all waveforms drawn: median ${warm.ms.toFixed(1)} ms (${warm.frames} frames), ` +
      `max ${warmMax.toFixed(1)} ms (${WARM_RUNS} runs)`,
  );
} finally {
  await closeAll();
  lab.remove();
}
