// Menus and the pad editor at the smallest window the program allows (1200 x 720), in Chromium: every menu
// opens inside the window and on top of everything, and the editor's buttons stay in reach.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { closeAll, launchBrowser } from '../harness/browser.mjs';
import { appBrowser, envelope, openApp, returning } from './app-site.mjs';

const WINDOW = { width: 1200, height: 720 };

let browser;
let page;
before(async () => {
  browser = await appBrowser({ viewport: WINDOW });
  page = browser.page;
  await openApp(browser, '', returning());
  await page.waitForSelector('[data-splash="finished"]', { state: 'attached' });
  await page.waitForSelector('[data-pad-position="15"]');
});
after(closeAll);

/**
 * Where the element at `selector` lies and whether it is what the window shows in the middle of each of its
 * edges (2 px in; corners may be rounded off): a box inside the window but covered by the sidebar or cut by
 * a scrolling panel fails one of the two.
 */
const placement = (selector) =>
  page.evaluate((selector) => {
    const el = document.querySelector(selector);
    if (!el) return null;
    const r = el.getBoundingClientRect();
    const [x, y] = [(r.left + r.right) / 2, (r.top + r.bottom) / 2];
    const edges = [
      [r.left + 2, y],
      [r.right - 2, y],
      [x, r.top + 2],
      [x, r.bottom - 2],
    ];
    return {
      inside: r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight,
      onTop: edges.every(([x, y]) => el.contains(document.elementFromPoint(x, y))),
    };
  }, selector);

const centre = async (locator) => {
  const box = await locator.boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
};

const closeMenus = () => page.mouse.click(WINDOW.width / 2, 70);

test('right-click menus open inside the window and on top, wherever they are opened', async () => {
  const cases = [
    // The bank tabs sit at the foot of the view: a menu at the pointer would pass the bottom edge.
    ['bank tab', page.locator('[data-bank-tab="0"]'), (at) => at, '[data-part="bank-menu"]'],
    // The first column is next to the sidebar: a menu left of the pointer would go under it.
    [
      'pad of the first column',
      page.locator('[data-pad-position="0"]'),
      (at) => at,
      '.fixed.z-\\[9999\\].surface',
    ],
    [
      'pad of the last column',
      page.locator('[data-pad-position="15"]'),
      (at) => at,
      '.fixed.z-\\[9999\\].surface',
    ],
    [
      'pad of the first column at its left edge',
      page.locator('[data-pad-position="12"]'),
      (at, box) => ({ x: box.x + 4, y: box.y + box.height - 4 }),
      '.fixed.z-\\[9999\\].surface',
    ],
  ];
  for (const [what, target, point, menu] of cases) {
    // In a low window the pads view scrolls: the target is brought into view first.
    await target.scrollIntoViewIfNeeded();
    const box = await target.boundingBox();
    const at = point(await centre(target), box);
    await page.mouse.click(at.x, at.y, { button: 'right' });
    await page.waitForSelector(menu);
    assert.deepEqual(await placement(menu), { inside: true, onTop: true }, `the menu of the ${what}`);
    await closeMenus();
    await page.waitForSelector(menu, { state: 'detached' });
  }
});

test("the pad editor's buttons lie inside the window, in reach", async () => {
  await page.locator('[data-pad-position="0"]').click();
  await page.getByRole('button', { name: 'Edit', exact: true }).click();
  const save = page.getByRole('button', { name: 'Save & Close' });
  await save.waitFor();
  await save.evaluate((el) => el.setAttribute('data-probe', 'save'));
  // The editor's own close button; the title bar has one of the same name.
  await page
    .locator('[data-part="pad-editor"] button[aria-label="Close"]')
    .evaluate((el) => el.setAttribute('data-probe', 'close'));
  for (const probe of ['save', 'close'])
    assert.deepEqual(await placement(`[data-probe="${probe}"]`), { inside: true, onTop: true }, probe);
  await save.click();
  await save.waitFor({ state: 'detached' });
  assert.deepEqual(browser.errors, []);
});

test('a scene card at 1440 px: its texts on one line each, "8 Banks" for eight banks, its buttons inside it', async () => {
  const wide = await launchBrowser({ viewport: { width: 1440, height: 900 } });
  const userPad = (id) => ({
    id,
    label: `Cue ${id}`,
    color: '#22D3EE',
    icon: '•',
    mode: 'one_shot',
    source: {
      kind: 'user',
      name: `cue-${id}`,
      dataUrl: '',
      duration: 0,
      size: '1 KB',
      date: '',
      badge: 'audio/wav',
    },
    settings: {},
  });
  const scene = {
    id: 'scene-8',
    name: 'Main Set',
    description: 'Walk-in music, stings and the interval bed for the evening show.',
    icon: '🎧',
    color: '#10B981',
    category: 'Custom',
    pads: [],
    banks: Array.from({ length: 8 }, () => [userPad(0), userPad(1)]),
    bankMeta: {},
    tracks: [],
    shortcuts: {},
    createdAt: 1,
  };
  await openApp(wide, '', {
    ...returning(),
    'halvix-scenes-v2': envelope({ scenes: [scene], activeSceneId: null }),
  });
  const p = wide.page;
  await p.waitForSelector('[data-splash="finished"]', { state: 'attached' });
  await p.locator('button.nav-pill', { hasText: 'Scenes' }).click();
  const card = p.locator('[data-scene-card]').filter({ hasText: 'Main Set' });
  await card.waitFor();
  const layout = await card.evaluate((el) => {
    const box = el.getBoundingClientRect();
    // A text on one line has all its line boxes at one height; the description may take two lines.
    const wrapped = [];
    const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (!node.textContent.trim() || node.parentElement.closest('p')) continue;
      const range = document.createRange();
      range.selectNodeContents(node);
      const tops = new Set([...range.getClientRects()].map((r) => Math.round(r.top)));
      if (tops.size > 1) wrapped.push(node.textContent.trim());
    }
    const buttons = [...el.querySelectorAll('button')].map((b) => {
      const r = b.getBoundingClientRect();
      const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      return {
        name: b.getAttribute('aria-label') ?? b.textContent.trim(),
        inside: r.left >= box.left && r.right <= box.right && r.top >= box.top && r.bottom <= box.bottom,
        shown: b.contains(hit),
      };
    });
    return { wrapped, buttons, text: el.textContent };
  });
  assert.deepEqual(layout.wrapped, [], 'texts that wrap');
  assert.match(layout.text, /8 Banks/);
  assert.match(layout.text, /16 Pads/);
  assert.deepEqual(
    layout.buttons.filter((b) => !b.inside || !b.shown),
    [],
    'buttons outside the card or hidden',
  );
  assert.deepEqual(
    layout.buttons.map((b) => b.name),
    ['Load Scene', 'Export (.halvix)', 'Overwrite with current pads', 'Edit Scene', 'Delete Scene'],
  );
  assert.deepEqual(wide.errors, []);
});
