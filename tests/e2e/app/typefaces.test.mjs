// The real program's page draws its text in Inter and its display text in the shipped display face,
// both from the embedded assets: nothing is fetched from any other origin. Emoji and CJK names are drawn
// from the installed fonts, never as empty boxes.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startApp, stopApp, waitFor } from '../harness/native.mjs';

let desktop;
let app;

before(async () => {
  ({ desktop, app } = await startApp());
});
after(async () => {
  await stopApp({ desktop, app });
});

test('body text is drawn in Inter from the embedded table', async () => {
  const inter = await app.run(async () => {
    await document.fonts.ready;
    const faces = await document.fonts.load('400 16px Inter', 'Halvix');
    return {
      loaded: faces.map((f) => f.status),
      body: getComputedStyle(document.body).fontFamily,
    };
  });
  assert.ok(inter.loaded.length > 0 && inter.loaded.every((s) => s === 'loaded'), JSON.stringify(inter));
  assert.match(inter.body, /^Inter, /);
});

// The test machines have none of the stacks' other named families; each left in would be looked up again
// for every size and weight at the first layout, only to be passed over.
test('the type stacks leave out the families this machine lacks and keep the CJK faces', async () => {
  const stacks = await app.run(() => {
    const code = document.body.appendChild(document.createElement('code'));
    const families = { body: getComputedStyle(document.body).fontFamily, code: getComputedStyle(code).fontFamily };
    code.remove();
    return families;
  });
  const names = (css) => css.split(',').map((f) => f.trim().replace(/^["']|["']$/g, ''));
  assert.deepEqual(names(stacks.body), ['Inter', 'system-ui', 'Noto Sans CJK JP', 'sans-serif']);
  assert.deepEqual(names(stacks.code), ['ui-monospace', 'Noto Sans Mono CJK JP', 'monospace']);
});

test('display text is drawn with the one Monument Extended face, unlike its fallback', async () => {
  const display = await app.run(async () => {
    const faces = await document.fonts.load('900 italic 40px "Monument Extended"', 'HALVIX');
    const probe = (font) => {
      const span = document.createElement('span');
      span.textContent = 'HALVIX';
      span.style.cssText = `font: ${font}; position: fixed; white-space: nowrap; visibility: hidden`;
      document.body.append(span);
      const width = span.getBoundingClientRect().width;
      span.remove();
      return width;
    };
    return {
      faces: faces.map((f) => f.status),
      black: probe('italic 900 40px "Monument Extended", sans-serif'),
      regular: probe('400 40px "Monument Extended", sans-serif'),
      fallback: probe('italic 900 40px sans-serif'),
    };
  });
  assert.deepEqual(display.faces, ['loaded']);
  assert.equal(display.regular, display.black);
  assert.ok(Math.abs(display.black - display.fallback) > 5, JSON.stringify(display));
});

test('the product wordmark is drawn in the display face', async () => {
  const mark = await app.run(async () => {
    const el = [...document.querySelectorAll('.font-monument')].find((e) => /^hal/i.test(e.textContent));
    if (!el) return null;
    await document.fonts.ready;
    const style = getComputedStyle(el);
    const font = `${style.fontStyle} ${style.fontWeight} ${style.fontSize} "Monument Extended"`;
    return { family: style.fontFamily, text: el.textContent, usable: document.fonts.check(font, el.textContent) };
  });
  assert.ok(mark, 'a wordmark in the display face');
  assert.match(mark.family, /^"?Monument Extended"?/);
  assert.equal(mark.text.toUpperCase(), 'HALVIX');
  assert.equal(mark.usable, true, JSON.stringify(mark));
});

// WebKit keeps no resource timing for the program's own scheme, so the test reads what the page refers to:
// the document's links and scripts and every font source of its style sheets.
test('the page refers to nothing outside the program', async () => {
  const refs = await app.run(() => {
    const urls = [...document.querySelectorAll('link[href], script[src]')].map((el) => el.href || el.src);
    for (const sheet of document.styleSheets) {
      urls.push(sheet.href);
      for (const rule of sheet.cssRules) {
        if (rule instanceof CSSFontFaceRule) {
          for (const m of rule.style.getPropertyValue('src').matchAll(/url\("?([^")]+)"?\)/g)) {
            urls.push(new URL(m[1], sheet.href).href);
          }
        }
      }
    }
    return { own: `${location.protocol}//${location.host}`, urls };
  });
  // The app's scheme is not a web scheme, so its URLs have no origin of their own: compare scheme and host.
  const site = (u) => `${new URL(u).protocol}//${new URL(u).host}`;
  const foreign = refs.urls.filter((u) => site(u) !== refs.own);
  assert.deepEqual(foreign, []);
  const paths = refs.urls.map((u) => new URL(u).pathname);
  assert.ok(paths.includes('/inter/inter.css'), paths.join(' '));
  assert.ok(paths.includes('/inter/inter-latin-400-normal.woff2'), paths.join(' '));
  assert.ok(paths.includes('/fonts/display-black-italic.woff2'), paths.join(' '));
});

// A text the installed fonts cannot draw comes out as the missing-glyph box, in the fill colour; an emoji
// from a colour font keeps its own colours. Each is drawn in red in the tile's font and its pixels counted.
test("a scene icon is drawn as a colour emoji, not as the missing-glyph box", async () => {
  const drawn = await app.run(async () => {
    [...document.querySelectorAll('button.nav-pill')].find((b) => b.textContent.trim() === 'Scenes').click();
    const tile =
      document.querySelector('[data-scene-icon]') ??
      (await new Promise((found) => {
        const observer = new MutationObserver(() => {
          const el = document.querySelector('[data-scene-icon]');
          if (!el) return;
          observer.disconnect();
          found(el);
        });
        observer.observe(document.body, { subtree: true, childList: true });
      }));
    await document.fonts.ready;
    const style = getComputedStyle(tile);
    const count = (text) => {
      const canvas = document.createElement('canvas');
      canvas.width = canvas.height = 64;
      const ctx = canvas.getContext('2d');
      ctx.font = `${style.fontSize} ${style.fontFamily}`;
      ctx.fillStyle = '#ff0000';
      ctx.textBaseline = 'middle';
      ctx.fillText(text, 8, 32);
      const data = ctx.getImageData(0, 0, 64, 64).data;
      let inked = 0;
      let red = 0;
      for (let i = 0; i < data.length; i += 4) {
        if (data[i + 3] < 128) continue;
        inked++;
        if (data[i] > 180 && data[i + 1] < 80 && data[i + 2] < 80) red++;
      }
      return { inked, red };
    };
    return { icon: tile.textContent, emoji: count(tile.textContent), missing: count('\uE000') };
  });
  assert.ok(drawn.icon.codePointAt(0) > 0x2000, `an emoji on the tile: ${drawn.icon}`);
  // The check itself: a code point no font has is drawn as a red box.
  assert.ok(drawn.missing.inked > 20 && drawn.missing.red / drawn.missing.inked > 0.8, JSON.stringify(drawn));
  assert.ok(drawn.emoji.inked > 100, JSON.stringify(drawn));
  assert.ok(drawn.emoji.red / drawn.emoji.inked < 0.2, JSON.stringify(drawn));
});

// Names in Japanese, Chinese and Korean: each character, drawn in the font of the title on screen, must
// differ from the missing-glyph box and from the others (boxes are all alike).
test('a track title in Japanese, Chinese and Korean is drawn with glyphs, not as boxes', async () => {
  const title = '夜の音楽 乐 밤';
  await app.run((title) => {
    const { useLibrary, useView } = window.__halvixStores;
    useLibrary.getState().addTracks([
      { id: 'cjk', title, artist: '', album: '', durationSec: 1, url: '/none.wav', source: 'imported', addedAt: 1 },
    ]);
    useView.getState().setView('library');
  }, title);
  const drawn = await waitFor(
    () =>
      app.run(async (title) => {
        const el = [...(document.querySelector('[data-track-id="cjk"]')?.querySelectorAll('*') ?? [])].find(
          (e) => e.childElementCount === 0 && e.textContent === title,
        );
        if (!el) return null;
        await document.fonts.ready;
        const style = getComputedStyle(el);
        const mask = (text) => {
          const canvas = document.createElement('canvas');
          canvas.width = canvas.height = 48;
          const ctx = canvas.getContext('2d');
          ctx.font = `${style.fontWeight} 32px ${style.fontFamily}`;
          ctx.textBaseline = 'middle';
          ctx.fillText(text, 4, 24);
          const data = ctx.getImageData(0, 0, 48, 48).data;
          let bits = '';
          for (let i = 3; i < data.length; i += 4) bits += data[i] > 128 ? '1' : '0';
          return bits;
        };
        const chars = [...title].filter((c) => c !== ' ');
        return { family: style.fontFamily, box: mask('\uE000'), glyphs: chars.map((c) => [c, mask(c)]) };
      }, title),
    { what: 'the title in the library' },
  );
  const inked = (bits) => bits.split('').filter((b) => b === '1').length;
  // The check itself: the box is drawn.
  assert.ok(inked(drawn.box) > 20, `the missing-glyph box is drawn (${drawn.family})`);
  for (const [c, bits] of drawn.glyphs) {
    assert.ok(inked(bits) > 20, `${c} leaves ink`);
    assert.notEqual(bits, drawn.box, `${c} is drawn as the missing-glyph box in ${drawn.family}`);
  }
  assert.equal(new Set(drawn.glyphs.map(([, bits]) => bits)).size, drawn.glyphs.length, 'each character its own glyph');
});
