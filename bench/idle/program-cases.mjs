// The program's cases in the frame-cost benchmark: a view shown, a track playing on the deck, four loop pads
// sounding. Each acts through the page's stores as a user's clicks would.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { waitFor } from '../../tests/e2e/harness/native.mjs';
import { toneWav } from '../../tests/e2e/app/sound-fixtures.mjs';
import { measureAndEnter } from '../../tests/e2e/app/undriven.mjs';

export const VIEWS = [
  ['pads', 'Pads'],
  ['scenes', 'Scenes'],
  ['library', 'Music'],
  ['settings', 'Settings'],
];

/**
 * The first start of a profile, then quits: past the welcome overlay, the default scene imported, so later
 * starts find it all. Answers what `read` (given the running program) answers.
 */
export async function enterOnce(app, read = () => undefined) {
  try {
    await app.ready(30000);
    await measureAndEnter(app);
    await waitFor(
      () => app.run(() => window.__halvixStores?.useSettings.getState().hasLoadedDefaultScene === true),
      { what: 'the default scene to be imported', timeout: 120000 },
    );
    return await read(app);
  } finally {
    await app.quit();
  }
}

export async function showView(app, [view, label]) {
  await app.run((text) => {
    const button = [...document.querySelectorAll('button.nav-pill')].find(
      (b) => b.textContent.trim() === text,
    );
    if (!button) throw new Error('no navigation entry ' + text);
    button.click();
  }, label);
  await waitFor(() => app.run((v) => !!document.querySelector(`[data-view="${v}"]`), view), { what: view });
}

/** A long tone loaded into the deck and playing, both waveforms drawn. */
export async function playTrack(app, seconds) {
  const path = join(app.profile.home, 'bench-track.wav');
  writeFileSync(path, toneWav(seconds));
  await app.run(async (path) => {
    const { useLibrary } = window.__halvixStores;
    const { musicPlayer } = window.__halvixDeck;
    const track = {
      id: 'bench-track',
      title: 'bench track',
      artist: '',
      album: '',
      url: path,
      source: 'imported',
      addedAt: 1,
    };
    useLibrary.getState().addTracks([track]);
    await musicPlayer.load({ ...track, durationSec: 0, category: 'imported', bpm: 120, key: '' }, true);
  }, path);
  await waitFor(() => app.run(() => window.__halvixDeck.musicPlayer.getState() === 'playing'), {
    what: 'the track to play',
  });
  await waitFor(
    () =>
      app.run(() =>
        [
          ...document.querySelectorAll(
            '[data-part="overview-waveform"] canvas, [data-part="zoomed-waveform"] canvas',
          ),
        ].every((c) => c.dataset.drawn === 'track'),
      ),
    { what: 'both waveforms drawn', timeout: 30000 },
  );
}

export async function stopTrack(app) {
  await app.run(() => window.__halvixDeck.musicPlayer.stop());
  await waitFor(() => app.run(() => window.__halvixDeck.musicPlayer.getState() !== 'playing'), {
    what: 'the stop',
  });
}

/** Four loop pads in bank 1 playing a long tone from the data folder, stored and loaded by a reload. */
export async function soundFourLoopPads(app) {
  const media = join(app.profile.dataDir, 'user_media');
  mkdirSync(media, { recursive: true });
  const path = join(media, 'bench-tone.wav');
  writeFileSync(path, toneWav(120));
  await app.run(async (file) => {
    const url = `asset://localhost/${encodeURIComponent(file)}`;
    const settings = {
      volume: 0.85,
      pitch: 1,
      pan: 0,
      reverb: 0,
      fadeIn: 0,
      fadeOut: 0,
      attack: 0,
      release: 0,
      startOffset: 0,
    };
    const pad = (id) => ({
      id,
      source: { kind: 'empty' },
      label: `Pad ${id + 1}`,
      color: '#3B82F6',
      icon: '•',
      mode: 'one_shot',
      settings,
    });
    const banks = [0, 1, 2, 3].map(() => Array.from({ length: 16 }, (_, id) => pad(id)));
    for (let i = 0; i < 4; i++) {
      const source = {
        kind: 'user',
        name: `tone ${i + 1}`,
        dataUrl: url,
        duration: 0,
        size: '1 KB',
        date: '',
        badge: 'audio/wav',
      };
      Object.assign(banks[0][i], {
        source,
        label: `tone ${i + 1}`,
        mode: 'loop',
      });
    }
    const { usePads, flushStoredState } = window.__halvixStores;
    usePads.setState({ banks, bankMeta: {}, activeBank: 0 });
    await flushStoredState();
    window.__beforeReload = true;
    location.reload();
  }, path);
  await waitFor(
    () =>
      app.run(() => !window.__beforeReload && document.querySelectorAll('[data-pad-position]').length === 16),
    { what: 'the pads after the reload', timeout: 30000 },
  );
  await waitFor(() => app.run(() => !!document.querySelector('[data-splash="finished"]')), {
    what: 'the splash',
  });
  for (let i = 0; i < 4; i++)
    await app.run((n) => {
      const cell = document.querySelector(`[data-pad-position="${n}"]`);
      cell.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, button: 0 }));
      cell.dispatchEvent(new MouseEvent('mouseup', { bubbles: true, button: 0 }));
    }, i);
  await waitFor(() => app.run(() => document.querySelectorAll('.pad-surface-active').length === 4), {
    what: 'four pads sounding',
    timeout: 20000,
  });
}
