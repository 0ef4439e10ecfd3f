// Pad 1 as a stopwatch of the page: a short tone on it, clicked on the screen, found in the null sink's
// recording by its frequency.
import { execFileSync } from 'node:child_process';
import { sleep } from '../harness/native.mjs';
import { clickAt, screenPoint } from './desktop-fixtures.mjs';
import { toneWindows } from './tone-fixtures.mjs';

/** A stereo 16-bit WAV of `seconds` of a sine at `freq` Hz, by sox (an hour takes a few seconds). */
export function soxSine(path, seconds, freq, gainDb = -6) {
  execFileSync('sox', [
    '-n',
    '-r',
    '44100',
    '-c',
    '2',
    '-b',
    '16',
    path,
    'synth',
    String(seconds),
    'sine',
    String(freq),
    'gain',
    String(gainDb),
  ]);
}

/**
 * Puts the audio file at `path` on pad 1 of the first bank and answers `click()`: a click on the pad on the
 * screen, resolving to the milliseconds from the click to the first 10 ms window in which `freq` is heard
 * (null when it is not heard within a second).
 */
export async function padStopwatch({ app, desktop, recorder }, path, freq) {
  await app.run((path) => {
    window.__halvixStores.usePads.getState().setPad(0, 0, {
      label: 'Beep',
      source: {
        kind: 'user',
        name: 'pad',
        dataUrl: path,
        duration: 0,
        size: '1 KB',
        date: new Date().toISOString(),
        badge: 'audio',
      },
    });
  }, path);
  const point = await screenPoint(desktop, app, '[data-pad-position="0"]');
  return async () => {
    await clickAt(desktop, point);
    const clicked = recorder.mark();
    await sleep(1000);
    const windows = toneWindows(recorder.pcm(clicked, recorder.mark()), [freq], 10);
    const heard = windows.findIndex((w) => w.levels[0] > 0.05);
    return heard < 0 ? null : heard * 10;
  };
}
