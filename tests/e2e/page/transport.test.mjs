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
  const mode = page.getByTitle('Transition Mode');
  while ((await mode.innerText()) !== wanted) await mode.click();
}

/** Presses a transport button and answers how long, on the page's clock, the deck took to play another track. */
async function pressTiming(button, from) {
  await page.evaluate((label) => {
    window.pressedAt = performance.now();
    document.querySelector(`[data-panel="transport"] button[aria-label="${label}"]`).click();
  }, button);
  const handle = await page.waitForFunction(
    (id) => {
      const p = window.frameLab.musicPlayer;
      return p.track && p.track.id !== id && p.state === 'playing' && performance.now() - window.pressedAt;
    },
    from,
    { timeout: 20000 },
  );
  return handle.jsonValue();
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
  const ids = await page.evaluate(
    () => JSON.parse(localStorage.getItem('halvix-playlists-v2') ?? 'null')?.state.queue ?? [],
  );
  assert.equal(ids.length, 2);
  const [kick, tone] = ids;

  await page.locator('[data-row-id] [data-row-title]').first().click();
  await waitDeck(`p.track?.id === ${JSON.stringify(kick)} && p.state === 'playing'`);
  await transport('Pause (Space)').waitFor();
  assert.equal(await panelText('title'), 'kick');
  await page.locator('[data-panel="transport"] [data-part="tempo"]', { hasText: '120 BPM' }).waitFor({
    timeout: 30000,
  });

  // "none" and "crossfade" load at once; "fade" after the deck's own fade.
  await setMode('NONE');
  assert.ok((await pressTiming('Next', kick)) < 1700);
  assert.equal(await panelText('title'), 'tone');
  await pressTiming('Previous', tone);
  await setMode('FADE');
  const faded = await pressTiming('Next', kick);
  assert.ok(faded >= 1850, `the faded load came after ${faded} ms`);
  await pressTiming('Previous', tone);
  await setMode('CROSSFADE');
  assert.ok((await pressTiming('Next', kick)) < 1700);
  assert.ok(await deck('p.oldSource !== undefined'), 'the outgoing track fades under the new one');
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
