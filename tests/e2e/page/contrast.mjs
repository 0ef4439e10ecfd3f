// Contrast as the operator sees it: every text and icon the page draws against the pixels it stands on.
//
// The page is shot twice, once as it is and once with every text and icon made transparent; each text's
// colour (with the opacity of its element and ancestors) is laid over the second shot inside its own box,
// and the ratio is taken against those background pixels (the 10th percentile, so a border or a neighbour's
// edge reaching into a line box does not decide it).

import { kickWav } from '../harness/wav.mjs';
import { openApp, returning } from './app-site.mjs';

/** WCAG relative luminance of an [r, g, b] in 0-255. */
export function luminance([r, g, b]) {
  const lin = (c) => {
    const v = c / 255;
    return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

/** The WCAG contrast ratio of two [r, g, b]. */
export function contrast(a, b) {
  const [x, y] = [luminance(a), luminance(b)].sort((p, q) => q - p);
  return (x + 0.05) / (y + 0.05);
}

const HIDE = `*, *::before, *::after, *::placeholder {
  color: transparent !important; -webkit-text-fill-color: transparent !important;
  text-shadow: none !important; caret-color: transparent !important;
}`;

const STILL = '*, *::before, *::after { transition: none !important; }';

/** Waits until no animation that ends is running (fades, transitions), so colours are final. */
export const settled = (page) =>
  page.waitForFunction(() =>
    document.getAnimations().every((a) => {
      const timing = a.effect?.getComputedTiming();
      return a.playState !== 'running' || timing?.iterations === Infinity;
    }),
  );

/**
 * Every visible text (and icon, as a mark) on top at its place, with its colour, the background pixels it
 * stands on and its contrast; answers the ones below their target: 4.5 for text, 3 for icons.
 */
export async function lowContrast(page, { text = 4.5, mark = 3 } = {}) {
  // Colours at their final values: a theme switch would otherwise be read halfway through its transitions.
  const still = await page.addStyleTag({ content: STILL });
  await settled(page);
  const items = await page.evaluate(collect);
  const style = await page.addStyleTag({ content: HIDE });
  const shot = (await page.screenshot({ type: 'png', scale: 'css' })).toString('base64');
  await style.evaluate((el) => el.remove());
  await still.evaluate((el) => el.remove());
  const ratios = await page.evaluate(measure, { png: shot, items });
  return ratios.filter((r) => r.ratio < (r.kind === 'text' ? text : mark));
}

// Runs in the page: the texts and icons shown, with their colours composited by opacity.
function collect() {
  const parse = (c) => {
    const m = c.match(/rgba?\(([^)]+)\)/);
    if (!m) return null;
    const [r, g, b, a = 1] = m[1]
      .split(/[ ,/]+/)
      .filter(Boolean)
      .map(Number);
    return [r, g, b, a];
  };
  const opacity = (el) => {
    let o = 1;
    for (let e = el; e; e = e.parentElement) o *= Number(getComputedStyle(e).opacity);
    return o;
  };
  const disabled = (el) => !!el.closest(':disabled, [aria-disabled="true"]');
  const name = (el) => {
    const parts = [];
    for (let e = el; e && e !== document.body && parts.length < 4; e = e.parentElement) {
      const data = [...e.attributes].find((a) => a.name.startsWith('data-'));
      parts.unshift(e.tagName.toLowerCase() + (data ? `[${data.name}="${data.value}"]` : ''));
    }
    return parts.join(' > ');
  };
  const onTop = (el, r) => {
    const x = Math.min(Math.max((r.left + r.right) / 2, 0), innerWidth - 1);
    const y = Math.min(Math.max((r.top + r.bottom) / 2, 0), innerHeight - 1);
    const hit = document.elementFromPoint(x, y);
    return !!hit && (el.contains(hit) || hit.contains(el) || hit === el);
  };
  const boxes = (rects) =>
    [...rects]
      .map((r) => ({
        left: Math.max(0, r.left),
        top: Math.max(0, r.top),
        right: Math.min(innerWidth, r.right),
        bottom: Math.min(innerHeight, r.bottom),
      }))
      .filter((r) => r.right - r.left >= 2 && r.bottom - r.top >= 2);
  const items = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const el = node.parentElement;
    if (!node.textContent.trim() || !el || el.closest('svg, script, style, option')) continue;
    const cs = getComputedStyle(el);
    if (cs.visibility !== 'visible' || disabled(el)) continue;
    const range = document.createRange();
    range.selectNodeContents(node);
    const rects = boxes(range.getClientRects()).filter((r) => onTop(el, r));
    if (!rects.length) continue;
    const colour = parse(cs.color);
    if (!colour) continue;
    colour[3] *= opacity(el);
    // Shown only under the pointer.
    if (colour[3] < 0.05) continue;
    items.push({
      kind: 'text',
      what: node.textContent.trim().slice(0, 40),
      where: name(el),
      colour,
      rects,
    });
  }
  for (const input of document.querySelectorAll('input, textarea')) {
    if (input.value || !input.placeholder || disabled(input)) continue;
    const rects = boxes([input.getBoundingClientRect()]).filter((r) => onTop(input, r));
    const colour = parse(getComputedStyle(input, '::placeholder').color);
    if (!rects.length || !colour) continue;
    colour[3] *= opacity(input);
    // The placeholder's line, inside the field's padding.
    const cs = getComputedStyle(input);
    const r = rects[0];
    const inner = {
      left: r.left + parseFloat(cs.paddingLeft),
      right: r.right - parseFloat(cs.paddingRight),
      top: r.top + parseFloat(cs.paddingTop),
      bottom: r.bottom - parseFloat(cs.paddingBottom),
    };
    items.push({
      kind: 'text',
      what: `placeholder "${input.placeholder}"`,
      where: name(input),
      colour,
      rects: [inner],
    });
  }
  for (const svg of document.querySelectorAll('svg')) {
    const cs = getComputedStyle(svg);
    if (cs.visibility !== 'visible' || disabled(svg) || svg.closest('[aria-hidden="true"]:not(svg)'))
      continue;
    const rects = boxes([svg.getBoundingClientRect()]).filter((r) => onTop(svg, r));
    const colour = parse(cs.color);
    if (!rects.length || !colour) continue;
    colour[3] *= opacity(svg);
    if (colour[3] < 0.05) continue;
    items.push({ kind: 'mark', what: 'icon', where: name(svg), colour, rects });
  }
  return items;
}

// Runs in the page: each item's colour over its background pixels, the ratio at the 10th percentile.
async function measure({ png, items }) {
  const image = new Image();
  image.src = `data:image/png;base64,${png}`;
  await image.decode();
  const canvas = new OffscreenCanvas(image.width, image.height);
  const ctx = canvas.getContext('2d', { willReadFrequently: true });
  ctx.drawImage(image, 0, 0);
  const lum = (r, g, b) => {
    const lin = (c) => {
      const v = c / 255;
      return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
  };
  const out = [];
  for (const item of items) {
    const [r, g, b, a] = item.colour;
    const ratios = [];
    let worstBg = null;
    for (const box of item.rects) {
      const x0 = Math.floor(box.left);
      const y0 = Math.floor(box.top);
      const w = Math.max(1, Math.ceil(box.right) - x0);
      const h = Math.max(1, Math.ceil(box.bottom) - y0);
      const data = ctx.getImageData(x0, y0, w, h).data;
      const step = Math.max(1, Math.floor((w * h) / 400));
      for (let i = 0; i < w * h; i += step) {
        const [br, bg, bb] = [data[i * 4], data[i * 4 + 1], data[i * 4 + 2]];
        const fg = [r * a + br * (1 - a), g * a + bg * (1 - a), b * a + bb * (1 - a)];
        const [hi, lo] = [lum(...fg), lum(br, bg, bb)].sort((p, q) => q - p);
        ratios.push({ ratio: (hi + 0.05) / (lo + 0.05), bg: [br, bg, bb] });
      }
    }
    ratios.sort((p, q) => p.ratio - q.ratio);
    const at = ratios[Math.floor(ratios.length * 0.1)];
    worstBg = at.bg;
    out.push({
      kind: item.kind,
      what: item.what,
      where: item.where,
      ratio: Math.round(at.ratio * 100) / 100,
      colour: item.colour.map((v, i) => (i < 3 ? Math.round(v) : Math.round(v * 100) / 100)),
      background: worstBg,
    });
  }
  return out;
}

/** Dark and light in every theme colour and the custom yellow, the colour that least reads on white. */
export const ALL_THEMES = ['blue', 'red', 'green', 'purple', 'orange', 'custom'].flatMap((theme) => [
  [theme, 'dark'],
  [theme, 'light'],
]);
const CUSTOM = '#EAB308';

export const setTheme = (page, theme, mode) =>
  page.evaluate(
    ([theme, mode, custom]) => {
      const s = window.frameLab.useSettings.getState();
      s.set('themeColor', theme);
      s.set('customThemeColor', custom);
      s.set('colorMode', mode);
    },
    [theme, mode, CUSTOM],
  );

/**
 * Opens the frame page with a 30 s kick track (a kick every half second) on the deck at 120 bpm, its grid
 * from `offset` and one cue at `cue`, coloured in a cyan that white does not read on.
 */
export async function openWithTrack(browser, { offset, cue, settings = {} }) {
  const { page } = browser;
  await openApp(browser, 'e2e-pages/app-frame.html', returning({ hasLoadedDefaultScene: true, ...settings }));
  await page.waitForSelector('[data-splash="finished"]', { state: 'attached' });
  await page.click('[data-nav="library"]');
  await page.setInputFiles('[data-input="files"]', [
    { name: 'kick.wav', mimeType: 'audio/wav', buffer: kickWav(30, 120) },
  ]);
  await page.locator('[data-track-id]').first().waitFor();
  await page.evaluate(
    async ({ offset, cue }) => {
      const { useLibrary, useCues, musicPlayer } = window.frameLab;
      const track = useLibrary.getState().tracks[0];
      useLibrary.getState().updateTrack(track.id, { bpm: 120, gridOffset: offset });
      useCues.getState().addCue(track.id, { time: cue, name: 'Cue 1', color: '#22D3EE' });
      await musicPlayer.load(
        { ...track, category: track.source, bpm: 120, key: '', gridOffset: offset, durationSec: 30 },
        false,
      );
    },
    { offset, cue },
  );
}
