// Shared set-up of the gallery page tests: one gallery build and one browser per test file.
import { buildUi, launchBrowser, serveDir } from '../harness/browser.mjs';

// `hash` "#controls" shows the controls alone.
export async function openGallery({ hash = '', ...options } = {}) {
  const site = await serveDir(await buildUi({ config: 'gallery/vite.config.ts' }));
  const browser = await launchBrowser(options);
  await browser.page.goto(`${site.url}gallery.html${hash}`);
  await browser.page.waitForSelector('#controls');
  await browser.page.evaluate(() => document.fonts.ready);
  return { site, browser, page: browser.page };
}
