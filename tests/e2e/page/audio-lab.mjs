// The audio core built into one classic script (ui/e2e-pages/audio-lab.ts) that sets `audioLab` on the
// page: served with an empty page for the Chromium tests, injected into the real program by the app tests.
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchBrowser, repoRoot, serveDir, uiRequire, uiRoot } from '../harness/browser.mjs';

/** Answers the source text of the lab script (`entry` under ui/e2e-pages; the audio core's by default). */
export async function buildAudioLab(entry = 'audio-lab.ts') {
  const { build } = await import(uiRequire.resolve('vite'));
  const outDir = mkdtempSync(join(tmpdir(), 'halvix-audio-lab-'));
  try {
    await build({
      root: uiRoot,
      configFile: false,
      logLevel: 'warn',
      resolve: { alias: { '@shell': join(repoRoot, 'shell/page') } },
      define: { 'process.env.NODE_ENV': '"production"' },
      build: {
        outDir,
        emptyOutDir: true,
        minify: false,
        lib: {
          entry: join(uiRoot, 'e2e-pages', entry),
          name: 'audioLabModule',
          formats: ['iife'],
          fileName: () => 'audio-lab.js',
        },
      },
    });
    return readFileSync(join(outDir, 'audio-lab.js'), 'utf8');
  } finally {
    rmSync(outDir, { recursive: true, force: true });
  }
}

/**
 * Serves an empty page that loads the lab (built from `entry`, which sets `audioLab` too), plus `files`
 * ({name: bytes}), and opens it in Chromium.
 * Answers { site, browser, page, dir }; the harness's closeAll() ends both.
 */
export async function openAudioLab(files = {}, entry = 'audio-lab.ts') {
  const dir = mkdtempSync(join(tmpdir(), 'halvix-audio-page-'));
  writeFileSync(join(dir, 'audio-lab.js'), await buildAudioLab(entry));
  writeFileSync(
    join(dir, 'index.html'),
    '<!doctype html><meta charset="utf-8"><title>audio lab</title><div id="root"></div>' +
      '<script src="audio-lab.js"></script>',
  );
  for (const [name, bytes] of Object.entries(files)) writeFileSync(join(dir, name), bytes);
  const site = await serveDir(dir);
  const browser = await launchBrowser();
  const { page } = browser;
  await page.goto(site.url);
  await page.waitForFunction(() => 'audioLab' in globalThis);
  // A real click gives the page the user activation that live audio contexts need.
  await page.mouse.click(5, 5);
  return { site, browser, page, dir, remove: () => rmSync(dir, { recursive: true, force: true }) };
}
