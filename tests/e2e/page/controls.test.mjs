// The shared controls driven in Chromium on the gallery page.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { closeAll } from '../harness/browser.mjs';
import { openGallery } from './gallery-site.mjs';

let page;
const VIEWPORT = { width: 1280, height: 800 };

before(async () => {
  ({ page } = await openGallery({ hash: '#controls', viewport: VIEWPORT }));
});
after(closeAll);

const text = (selector) => page.locator(selector).textContent();
const box = (selector) => page.locator(selector).first().boundingBox();

async function drag(selector, dy) {
  const b = await box(`${selector} .cursor-ns-resize`);
  const x = b.x + b.width / 2;
  const y = b.y + b.height / 2;
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x + 30, y - dy, { steps: 5 }); // sideways travel changes nothing
  await page.mouse.up();
}

test('a knob dragged 50 px up reports a third of its range, whatever its size', async () => {
  await drag('#knob-main', 50);
  assert.equal(await text('#knob-value'), '33.33');
  assert.equal(await text('#knob-main .font-mono'), '33.33');
  await drag('#knob-small', 50);
  assert.equal(await text('#knob-small-value'), '83.33');
  await drag('#knob-small', -300);
  assert.equal(await text('#knob-small-value'), '0');
});

test('a stepped knob lands on whole steps and its double-click resets it', async () => {
  await drag('#knob-beat', 25);
  assert.equal(Number(await text('#knob-beat-value')), 1 / 6);
  await page.locator('#knob-beat .cursor-ns-resize').dblclick();
  assert.equal(await text('#knob-beat-value'), '0.5');
});

test('the slider handle lies over the native thumb at the ends and between', async () => {
  const input = page.locator('#slider input');
  const area = await box('#slider .h-8.flex-1');
  const handle = async () => {
    const h = await box('#slider [data-part="handle"]');
    return { left: h.x, right: h.x + h.width, centre: h.x + h.width / 2 };
  };
  await input.focus();
  await page.keyboard.press('Home');
  assert.equal(await text('#slider-value'), '0');
  assert.ok(Math.abs((await handle()).left - area.x) < 0.5);
  await page.keyboard.press('End');
  assert.equal(await text('#slider-value'), '100');
  assert.ok(Math.abs((await handle()).right - (area.x + area.width)) < 0.5);
  // A press on the track moves the native thumb's centre to the pointer; the drawn handle follows.
  const stepPx = (area.width - 20) / 100;
  for (const at of [0.1, 0.5, 0.83]) {
    const x = area.x + 10 + at * (area.width - 20);
    await page.mouse.click(x, area.y + area.height / 2);
    const value = Number(await text('#slider-value'));
    assert.ok(Math.abs(value - at * 100) <= 1, `value ${value} at ${at}`);
    assert.ok(Math.abs((await handle()).centre - x) <= stepPx / 2 + 0.5, `handle off the thumb at ${at}`);
  }
});

test('a dropdown near the bottom edge opens upwards and closes on an outside press', async () => {
  const trigger = await box('#dropdown-bottom');
  await page.click('#dropdown-bottom');
  const menu = page.locator('.z-\\[9999\\].surface');
  const m = await menu.boundingBox();
  assert.ok(
    m.y + m.height <= trigger.y - 7.5 && m.y + m.height >= trigger.y - 8.5,
    JSON.stringify({ m, trigger }),
  );
  assert.ok(m.x >= 4 && m.y >= 4, 'inside the window');
  await page.keyboard.press('Escape');
  assert.equal(await menu.count(), 1, 'Escape leaves it open');
  await page.mouse.click(900, 400);
  assert.equal(await menu.count(), 0);
});

test('a dropdown entry runs its handler and closes the menu; a right-click menu opens at the pointer', async () => {
  await page.click('#dropdown-top');
  await page.getByText('Edit Pad').click();
  assert.equal(await text('#log'), 'edit');
  assert.equal(await page.locator('.z-\\[9999\\].surface').count(), 0);

  const pad = await box('#context-pad');
  await page.mouse.click(pad.x + 100, pad.y + 20, { button: 'right' });
  const m = await page.locator('.z-\\[9999\\].surface').boundingBox();
  assert.ok(
    Math.abs(m.x - (pad.x + 100 - 180)) <= 1 && Math.abs(m.y - (pad.y + 24)) <= 1,
    JSON.stringify({ m, pad }),
  );
  await page.mouse.click(pad.x + 100, pad.y + 20); // a left click on a context trigger does nothing
  assert.equal(await page.locator('.z-\\[9999\\].surface').count(), 1);
  await page.mouse.click(pad.x + 100, pad.y + 20, { button: 'right' });
  assert.equal(await page.locator('.z-\\[9999\\].surface').count(), 0);
});

test('a popover closes on Escape and on an outside press, but not on a press inside', async () => {
  const area = await box('#popover-area');
  await page.mouse.click(area.x + 20, area.y + 20, { button: 'right' });
  await page.locator('#popover-menu').waitFor();
  const m = await box('#popover-menu');
  await page.mouse.click(m.x + 20, m.y + m.height - 2); // on the menu, below its entries
  assert.equal(await page.locator('#popover-menu').count(), 1);
  await page.keyboard.press('Escape');
  assert.equal(await page.locator('#popover-menu').count(), 0);
  await page.mouse.click(area.x + 20, area.y + 20, { button: 'right' });
  await page.mouse.click(1000, 100);
  assert.equal(await page.locator('#popover-menu').count(), 0);
});

test('a popover menu opened near the window corner is kept inside it', async () => {
  await page.evaluate(() => {
    const area = document.getElementById('popover-area');
    area.style.position = 'fixed';
    area.style.right = '0px';
    area.style.bottom = '0px';
  });
  await page.mouse.click(VIEWPORT.width - 10, VIEWPORT.height - 10, {
    button: 'right',
  });
  const m = await page.locator('#popover-menu').boundingBox();
  assert.ok(
    m.x + m.width <= VIEWPORT.width - 4 + 0.5 && m.y + m.height <= VIEWPORT.height - 10 + 0.5,
    JSON.stringify(m),
  );
  await page.keyboard.press('Escape');
  await page.evaluate(() => document.getElementById('popover-area').removeAttribute('style'));
});

test('tooltips appear after their delay on the given side', async () => {
  for (const side of ['top', 'bottom', 'left', 'right']) {
    const w = await box(`#tip-${side}`);
    // The page notes when the pointer comes in and when the bubble appears, however late the test looks.
    // The entry is noted on pointerover, the first event of the move: React starts a mouse-enter handler
    // from the mouseout of the element left, before the new element's own mouseover.
    await page.evaluate((id) => {
      const times = (window.tipTimes = {});
      document
        .getElementById(id)
        .addEventListener('pointerover', () => (times.entered ??= performance.now()));
      new MutationObserver((_, observer) => {
        if (!document.querySelector('[role="tooltip"]')) return;
        times.shown = performance.now();
        observer.disconnect();
      }).observe(document.body, { childList: true, subtree: true });
    }, `tip-${side}`);
    await page.mouse.move(w.x + w.width / 2, w.y + w.height / 2);
    const bubble = page.locator('[role="tooltip"]');
    await bubble.waitFor();
    const { entered, shown } = await page.evaluate(() => window.tipTimes);
    assert.ok(shown - entered >= 250, `${side}: shown ${shown - entered} ms after the pointer came`);
    assert.equal(await bubble.textContent(), `Tip ${side}`);
    const b = await bubble.boundingBox();
    const cx = w.x + w.width / 2;
    const cy = w.y + w.height / 2;
    const near = (a, e) => Math.abs(a - e) <= 1;
    const placed = {
      top: near(b.y + b.height, w.y - 16) && near(b.x + b.width / 2, cx),
      bottom: near(b.y, w.y + w.height + 8) && near(b.x + b.width / 2, cx),
      left: near(b.x + b.width, w.x - 16) && near(b.y + b.height / 2, cy - 14),
      right: near(b.x, w.x + w.width + 16) && near(b.y + b.height / 2, cy - 14),
    }[side];
    // Where the side's place would pass the window's edge, the bubble is moved inside instead.
    const view = page.viewportSize();
    const wanted = {
      top: [cx - b.width / 2, w.y - 16 - b.height],
      bottom: [cx - b.width / 2, w.y + w.height + 8],
      left: [w.x - 16 - b.width, cy - 14 - b.height / 2],
      right: [w.x + w.width + 16, cy - 14 - b.height / 2],
    }[side];
    const fits =
      wanted[0] >= 0 &&
      wanted[1] >= 0 &&
      wanted[0] + b.width <= view.width &&
      wanted[1] + b.height <= view.height;
    const inside = b.x >= 0 && b.y >= 0 && b.x + b.width <= view.width && b.y + b.height <= view.height;
    assert.ok(fits ? placed : inside, `${side}: bubble at ${JSON.stringify(b)} for ${JSON.stringify(w)}`);
    await page.mouse.move(1200, 20);
    assert.equal(await page.locator('[role="tooltip"]').count(), 0);
  }
});

test('the toggle and the tab bar report their changes', async () => {
  await page.getByRole('switch').first().click();
  assert.equal(await text('#toggle-value'), 'true');
  await page.getByRole('switch').nth(1).click();
  assert.equal(await text('#toggle-value'), 'false');
  await page.getByRole('button', { name: 'MIDI' }).click();
  assert.equal(await text('#tab-value'), 'midi');
  const underline = await page.getByRole('button', { name: 'MIDI' }).locator('span.bg-primary').count();
  assert.equal(underline, 1);
});

test('the marquee scrolls only text that overflows', async () => {
  const state = (id) =>
    page.evaluate((id) => {
      const box = document.getElementById(id);
      const block = box.querySelector('.inline-block');
      return {
        copies: block ? block.children.length : 0,
        animations: block ? block.getAnimations().map((a) => a.animationName) : [],
        x: block ? new DOMMatrix(getComputedStyle(block).transform).m41 : 0,
      };
    }, id);
  assert.deepEqual(await state('marquee-short'), {
    copies: 1,
    animations: [],
    x: 0,
  });
  const first = await state('marquee-long');
  assert.equal(first.copies, 2);
  assert.deepEqual(first.animations, ['marquee']);
  await page
    .waitForFunction((x) => {
      const block = document.querySelector('#marquee-long .inline-block');
      return new DOMMatrix(getComputedStyle(block).transform).m41 < x;
    }, first.x)
    .catch(() => assert.fail('the long text does not move left'));
  assert.equal(await page.locator('#marquee-off .truncate').count(), 1);
});

test('the colour fields limit what is typed and show it at once', async () => {
  const red = page.getByLabel('R');
  await red.fill('300');
  assert.equal(await text('#colour-value'), '#FF82F6');
  assert.equal(await red.inputValue(), '255');
  await red.fill('');
  assert.equal(await text('#colour-value'), '#0082F6');
  assert.equal(await red.inputValue(), '0');
});

test('a disabled button takes no click', async () => {
  await page.locator('#disabled-button').click({ force: true });
  assert.notEqual(await text('#log'), 'disabled');
});
