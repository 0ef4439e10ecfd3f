// The built page document in Chromium with no network: element order, our own typefaces and images.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import {
  assertColour,
  buildUi,
  closeAll,
  launchBrowser,
  pixels,
  rgbOf,
  serveDir,
} from '../harness/browser.mjs';

let site;
let browser;
let page;
const requested = [];

before(async () => {
  site = await serveDir(await buildUi());
  browser = await launchBrowser();
  page = browser.page;
  page.on('request', (r) => requested.push(new URL(r.url()).pathname));
  await page.goto(site.url);
  await page.evaluate(() => document.fonts.ready);
});
after(closeAll);

test('the head holds its elements in order and the body only the mount point', async () => {
  const head = await page.evaluate(() =>
    [...document.head.children].map((el) => {
      const a = (n) => el.getAttribute(n);
      if (el.tagName === 'META') return `meta ${a('charset') ?? `${a('name')}=${a('content')}`}`;
      if (el.tagName === 'TITLE') return `title ${el.textContent}`;
      if (el.tagName === 'SCRIPT') return `script ${a('type')} ${el.hasAttribute('crossorigin')} ${a('src')}`;
      return `link ${a('rel')} ${a('type') ?? el.hasAttribute('crossorigin')} ${a('href')}`;
    }),
  );
  const [charset, icon, viewport, scheme, title, inter, script, sheet, ...rest] = head;
  assert.deepEqual(
    [charset, icon, viewport, scheme, title, inter],
    [
      'meta UTF-8',
      'link icon image/x-icon /favicon.ico?v=2',
      'meta viewport=width=device-width, initial-scale=1.0',
      'meta color-scheme=dark',
      'title Halvix \u2014 Event Audio Controller',
      'link stylesheet false /inter/inter.css',
    ],
  );
  assert.match(script, /^script module true \/assets\/index-[\w-]{8}\.js$/);
  assert.match(sheet, /^link stylesheet true \/assets\/index-[\w-]{8}\.css$/);
  // The build preloads nothing; what follows are the links the entry's lazy import of the root adds at run
  // time, each a module chunk of our own origin.
  const origin = new URL(page.url()).origin;
  for (const link of rest) {
    assert.ok(link.startsWith(`link modulepreload true ${origin}/assets/`) && link.endsWith('.js'), link);
  }
  assert.deepEqual(await page.evaluate(() => [...document.body.children].map((el) => el.id)), ['root']);
});

test('every chunk the entry module loads on demand is a module served from our own origin', async () => {
  const chunks = await page.evaluate(async () => {
    const entry = document.querySelector('script[type="module"]').src;
    const text = await (await fetch(entry)).text();
    const names = [
      ...new Set([...text.matchAll(/["'`]((?:\.{1,2})?\/[\w./-]+\.js)["'`]/g)].map((m) => m[1])),
    ];
    return Promise.all(
      names.map(async (name) => {
        const url = new URL(name, entry);
        const loaded = await import(url.href).then(
          (m) => Object.keys(m).length > 0,
          (e) => String(e),
        );
        return { path: url.origin === location.origin ? url.pathname : url.href, loaded };
      }),
    );
  });
  assert.ok(chunks.length > 0, 'the entry module loads chunks on demand');
  for (const chunk of chunks) {
    assert.match(chunk.path, /^\/assets\/[\w-]+-[\w-]{8}\.js$/);
    assert.equal(chunk.loaded, true, chunk.path);
  }
});

test('nothing is fetched from another origin', async () => {
  assert.deepEqual(browser.blocked, []);
  assert.ok(requested.includes('/inter/inter.css'));
  assert.deepEqual(browser.errors, []);
});

test('body text is drawn in Inter from our own files', async () => {
  const inter = await page.evaluate(async () => {
    await document.fonts.load('400 16px Inter', 'Halvix');
    return [...document.fonts]
      .filter((f) => f.family.replace(/["']/g, '') === 'Inter' && f.status === 'loaded')
      .map((f) => f.weight);
  });
  assert.ok(inter.includes('400'), `loaded Inter faces: ${inter}`);
  assert.ok(requested.some((p) => /^\/inter\/inter-latin-400-normal\.woff2$/.test(p)));
  assert.match(await page.evaluate(() => getComputedStyle(document.body).fontFamily), /^Inter, /);
});

test('one display face answers every weight and style of Monument Extended', async () => {
  const result = await page.evaluate(async () => {
    const faces = await document.fonts.load('900 italic 32px "Monument Extended"', 'HALVIX');
    const plain = await document.fonts.load('400 32px "Monument Extended"', 'HALVIX');
    const ctx = new OffscreenCanvas(10, 10).getContext('2d');
    const width = (font) => {
      ctx.font = font;
      return ctx.measureText('HALVIX').width;
    };
    return {
      faces: faces.length,
      same: faces[0] === plain[0],
      black: width('900 italic 32px "Monument Extended"'),
      regular: width('400 32px "Monument Extended"'),
      fallback: width('900 italic 32px sans-serif'),
    };
  });
  assert.equal(result.faces, 1);
  assert.ok(result.same);
  assert.equal(result.regular, result.black);
  assert.ok(Math.abs(result.black - result.fallback) > 5, JSON.stringify(result));
  assert.ok(requested.includes('/fonts/display-black-italic.woff2'));
});

test('the logo and page icons are served, whatever the query', async () => {
  const files = await page.evaluate(async () => {
    const bytes = async (path) => new Uint8Array(await (await fetch(path)).arrayBuffer());
    const hex = (b, n) => [...b.slice(0, n)].map((x) => x.toString(16).padStart(2, '0')).join('');
    const [logo, logoV2, favicon, ico] = await Promise.all(
      ['/logo.png', '/logo.png?v=2', '/favicon.png', '/favicon.ico?v=2'].map(bytes),
    );
    const size = (png) => [new DataView(png.buffer).getUint32(16), new DataView(png.buffer).getUint32(20)];
    return {
      same: logo.length > 0 && logo.length === logoV2.length && logo.every((b, i) => b === logoV2[i]),
      logo: [hex(logo, 8), ...size(logo)],
      favicon: [hex(favicon, 8), ...size(favicon)],
      ico: hex(ico, 6),
      icoImage: hex(ico.slice(22), 8),
      icoSize: [ico[6], ico[7]],
    };
  });
  assert.ok(files.same);
  assert.deepEqual(files.logo, ['89504e470d0a1a0a', 1000, 1000]);
  assert.deepEqual(files.favicon, ['89504e470d0a1a0a', 1000, 1000]);
  assert.equal(files.ico, '000001000100');
  assert.equal(files.icoImage, '89504e470d0a1a0a');
  assert.deepEqual(files.icoSize, [0, 0]); // 0 means 256
});

test('the page is drawn in the blue dark theme, and in light mode the scheme stays dark', async () => {
  const corner = [[1275, 795]];
  // The application's layers (splash, welcome overlay, panels) cover the page; measure the document itself.
  await page.evaluate(() => (document.getElementById('root').style.visibility = 'hidden'));
  assertColour((await pixels(page, corner))[0], await rgbOf(page, 'hsl(221 47% 5%)'), 'dark background');
  await page.evaluate(() => document.documentElement.classList.add('mode-light'));
  assertColour((await pixels(page, corner))[0], await rgbOf(page, 'hsl(0 0% 98%)'), 'light background');
  const looks = await page.evaluate(() => ({
    scheme: getComputedStyle(document.body).colorScheme,
    meta: document.querySelector('meta[name="color-scheme"]').content,
    text: getComputedStyle(document.body).color,
  }));
  const text = `rgb(${(await rgbOf(page, 'hsl(222 47% 11%)')).join(', ')})`;
  assert.deepEqual(looks, { scheme: 'dark', meta: 'dark', text });
});
