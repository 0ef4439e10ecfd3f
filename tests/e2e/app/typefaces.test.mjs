// The real program's page draws its text in Inter and its display text in the shipped display face,
// both from the embedded assets: nothing is fetched from any other origin.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchApp, startDesktop } from '../harness/native.mjs';

let desktop;
let app;

before(async () => {
  desktop = await startDesktop();
  app = await launchApp(desktop);
  await app.ready();
});
after(async () => {
  await app?.quit({ removeProfile: true });
  await desktop?.stop();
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
