// The icon gallery: every icon renders an svg drawn in the colour of the text around it.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { closeAll } from '../harness/browser.mjs';
import { openGallery } from './gallery-site.mjs';

let page;

before(async () => {
  ({ page } = await openGallery());
});
after(closeAll);

test('all 32 icons render an svg in currentColor that follows the surrounding text colour', async () => {
  const icons = await page.evaluate(() =>
    [...document.querySelectorAll('[data-icon]')].map((cell) => {
      const svg = cell.querySelector('svg');
      cell.style.color = 'rgb(200, 10, 20)';
      const box = svg?.getBBox();
      const solid = [...(svg?.querySelectorAll('[fill="currentColor"]') ?? [])].map(
        (s) => getComputedStyle(s).fill,
      );
      return {
        name: cell.dataset.icon,
        stroke: svg?.getAttribute('stroke'),
        painted: svg && getComputedStyle(svg).stroke,
        solid,
        size: svg && [svg.width.baseVal.value, svg.height.baseVal.value],
        drawn: !!box && box.width + box.height > 0,
      };
    }),
  );
  assert.equal(icons.length, 32);
  for (const icon of icons) {
    assert.equal(icon.stroke, 'currentColor', icon.name);
    assert.equal(icon.painted, 'rgb(200, 10, 20)', icon.name);
    for (const fill of icon.solid) assert.equal(fill, 'rgb(200, 10, 20)', icon.name);
    assert.deepEqual(icon.size, [24, 24], icon.name);
    assert.ok(icon.drawn, `${icon.name} draws nothing`);
  }
});
