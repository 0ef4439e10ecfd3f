// The product page plus the frame lab (the same root with its stores on `frameLab`), built once and
// served on a local port for the application-frame tests.
import { buildUi, launchBrowser, serveDir } from '../harness/browser.mjs';

let site;

export async function appSite() {
  if (site) return site;
  const outDir = await buildUi({ pages: { index: 'index.html', frame: 'e2e-pages/app-frame.html' } });
  site = await serveDir(outDir);
  return site;
}

/** The site built and a browser to open it in (`options` as for launchBrowser). */
export async function appBrowser(options) {
  await appSite();
  return launchBrowser(options);
}

/** Opens `path` of the site in `browser` with an empty local storage, or with `storage` laid in first. */
export async function openApp(browser, path = '', storage = null) {
  const s = await appSite();
  const { page } = browser;
  if (storage) {
    await page.goto(s.url + 'favicon.png');
    await page.evaluate((entries) => {
      localStorage.clear();
      for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
    }, storage);
  }
  await page.goto(s.url + path);
  await page.waitForSelector('#root header');
  return page;
}

export const envelope = (state) => JSON.stringify({ state, version: 0 });
/** Storage of a profile that has seen the welcome already (and passed the one-time reset). */
export const returning = (extra = {}) => ({
  'halvix-cleaned-v2': 'true',
  'halvix-settings-v2': envelope({ hasSeenWelcome: true, ...extra }),
});
