// The transport panel in Chromium with the real deck: two generated tracks imported through the library's
// input, queued from the track menu, played from the queue, Next in each transition mode, the guessed
// tempo shown, and the panel gone and back across the settings view while the deck plays on.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { closeAll, launchBrowser } from '../harness/browser.mjs';
import { kickWav, toneWav } from '../harness/wav.mjs';
import { openApp, returning } from './app-site.mjs';

let browser;
let page;
before(async () => {
  browser = await launchBrowser({ viewport: { width: 1280, height: 800 } });
  page = browser.page;
});
after(closeAll);

const deck = (read) => page.evaluate(`(() => { const p = window.frameLab.musicPlayer; return ${read}; })()`);
const waitDeck = (check) =>
  page.waitForFunction(`(() => { const p = window.frameLab.musicPlayer; return ${check}; })()`, null, {
    timeout: 20000,
  });
const panelText = (part) => page.locator(`[data-panel="transport"] [data-part="${part}"]`).innerText();
const transport = (name) =>
  page.locator('[data-panel="transport"]').getByRole('button', { name, exact: true });

async function setMode(wanted) {
  const mode = page.getByRole('button', { name: 'Transition Mode' });
  while ((await mode.innerText()) !== wanted) await mode.click();
}

/**
 * Presses a transport button, `from` on the deck and `to` next. Answers whether the load of `to` was asked
 * within the press itself (the queue's load selects its track in the library), how long on the page's clock
 * the deck took to play it, and whether the outgoing track still sounded under it at that moment.
 */
async function press(button, from, to) {
  const askedAtOnce = await page.evaluate(
    ({ label, to }) => {
      window.pressedAt = performance.now();
      document.querySelector(`[data-panel="transport"] button[aria-label="${label}"]`).click();
      return window.frameLab.useLibrary.getState().selectedId === to;
    },
    { label: button, to },
  );
  const handle = await page.waitForFunction(
    (id) => {
      const p = window.frameLab.musicPlayer;
      if (!p.track || p.track.id === id || p.state !== 'playing') return false;
      return { ms: performance.now() - window.pressedAt, crossing: p.oldSource !== undefined };
    },
    from,
    { timeout: 20000 },
  );
  return { askedAtOnce, ...(await handle.jsonValue()) };
}

test('two imported tracks played from the queue, Next in each mode, the tempo guess and a visit to Settings', async () => {
  await openApp(browser, 'e2e-pages/app-frame.html', returning({ vinylStartTime: 0, vinylStopTime: 0 }));
  await page.waitForSelector('[data-splash="finished"]', { state: 'attached' });
  await page.click('[data-nav="library"]');
  await page.waitForSelector('[data-view="library"] h2');
  assert.equal(await panelText('title'), 'No track loaded');
  assert.equal(await panelText('tempo'), '-- BPM · 0:00');

  await page.setInputFiles('[data-input="files"]', [
    { name: 'kick.wav', mimeType: 'audio/wav', buffer: kickWav(30, 120) },
    { name: 'tone.wav', mimeType: 'audio/wav', buffer: toneWav(30) },
  ]);
  for (const name of ['kick', 'tone']) {
    const row = page.locator('[data-track-id]', { hasText: name }).first();
    await row.waitFor();
    await row.click({ button: 'right' });
    await page.getByRole('menu').getByRole('button', { name: 'Add to Queue' }).click();
  }
  // The stored queue is written a moment after the menu's press.
  const stored = await page.waitForFunction(() => {
    const queue = JSON.parse(localStorage.getItem('halvix-playlists-v2') ?? 'null')?.state.queue ?? [];
    return queue.length === 2 && queue;
  });
  const ids = await stored.jsonValue();
  const [kick, tone] = ids;

  await page.locator('[data-row-id] [data-row-title]').first().click();
  await waitDeck(`p.track?.id === ${JSON.stringify(kick)} && p.state === 'playing'`);
  await transport('Pause (Space)').waitFor();
  assert.equal(await panelText('title'), 'kick');
  await page.locator('[data-panel="transport"] [data-part="tempo"]', { hasText: '120 BPM' }).waitFor({
    timeout: 30000,
  });

  // "none" and "crossfade" ask for the next track at once; "fade" after the deck's own fade. How long the
  // decode takes is the machine's, so only the fade's wait is timed.
  await setMode('NONE');
  assert.equal((await press('Next', kick, tone)).askedAtOnce, true);
  assert.equal(await panelText('title'), 'tone');
  await press('Previous', tone, kick);
  await setMode('FADE');
  const faded = await press('Next', kick, tone);
  assert.equal(faded.askedAtOnce, false);
  assert.ok(faded.ms >= 1850, `the faded load came after ${faded.ms} ms`);
  await press('Previous', tone, kick);
  await setMode('CROSSFADE');
  const crossed = await press('Next', kick, tone);
  assert.equal(crossed.askedAtOnce, true);
  assert.ok(crossed.crossing, 'the outgoing track fades under the new one');
  await page.locator('[data-panel="transport"] [data-part="title"]', { hasText: 'tone' }).waitFor();

  // Settings unmounts the panel; the deck plays on and the panel comes back showing it.
  await waitDeck('p.getCurrentTime() > 1.2');
  await page.click('[data-nav="settings"]');
  await page.waitForSelector('[data-panel="transport"]', { state: 'detached' });
  assert.equal(await deck('p.getState()'), 'playing');
  assert.deepEqual(await deck('Object.keys(p.events)'), []);
  await page.click('[data-nav="library"]');
  await transport('Pause (Space)').waitFor();
  assert.equal(await panelText('title'), 'tone');
  assert.notEqual(await page.locator('[data-time="position"]').innerText(), '0:00');
  assert.deepEqual(browser.errors, []);
});
