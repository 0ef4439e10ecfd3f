// Browser harness for page tests: builds the interface with Vite into a temporary folder, serves a folder
// on a free local port and drives Debian's Chromium through playwright-core from ui/node_modules.
//
//   const site = await serveDir(await buildUi());          // { url, dir, close }; url ends with "/"
//   const browser = await launchBrowser();                 // { context, page, blocked, errors, close }
//   await browser.page.goto(site.url);
//   const [[r, g, b]] = await pixels(browser.page, [[10, 10]]);
//   after(closeAll);                                       // ends every browser and server opened here
//   assertColour(await pixels(...)[0], await rgbOf(page, 'hsl(221 47% 5%)'), 'page background');
//
// Requests to any origin other than 127.0.0.1 are refused (the page must work with no network) and
// recorded in `browser.blocked`. Uncaught page errors are collected in `browser.errors`.
import { mkdtempSync, rmSync, createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, extname, join, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
export const uiRoot = join(repoRoot, 'ui');
export const uiRequire = createRequire(join(uiRoot, 'package.json'));

export const CHROMIUM = process.env.HALVIX_CHROMIUM || '/usr/bin/chromium';
export const CHROMIUM_ARGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

const open = new Set();
const temporary = [];
process.on('exit', () => {
  for (const dir of temporary) rmSync(dir, { recursive: true, force: true });
});

function tempDir(prefix) {
  const dir = mkdtempSync(join(tmpdir(), prefix));
  temporary.push(dir);
  return dir;
}

/**
 * Builds the interface into a fresh temporary folder (never ../dist) and answers the folder.
 * `config`: a Vite config file relative to ui/ ("vite.config.ts" is the product; "gallery/vite.config.ts"
 * adds the test gallery page). `pages` ({name: html path relative to ui/}) builds those pages in place of
 * the product's own entry.
 */
export async function buildUi({ config = 'vite.config.ts', pages } = {}) {
  const { build } = await import(uiRequire.resolve('vite'));
  const outDir = tempDir('halvix-ui-');
  const input =
    pages && Object.fromEntries(Object.entries(pages).map(([name, html]) => [name, join(uiRoot, html)]));
  await build({
    root: uiRoot,
    configFile: join(uiRoot, config),
    logLevel: 'warn',
    build: { outDir, emptyOutDir: true, ...(input ? { rollupOptions: { input } } : {}) },
  });
  return outDir;
}

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.mjs': 'text/javascript',
  '.css': 'text/css',
  '.json': 'application/json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.woff2': 'font/woff2',
  '.txt': 'text/plain; charset=utf-8',
};

/** Serves the files of `dir` ("/" is index.html; the query is ignored) on 127.0.0.1 at a free port. */
export async function serveDir(dir) {
  const root = resolve(dir);
  const server = createServer((req, res) => {
    let path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (path.endsWith('/')) path += 'index.html';
    const file = resolve(join(root, path));
    let ok = file.startsWith(root + sep);
    try {
      ok = ok && statSync(file).isFile();
    } catch {
      ok = false;
    }
    if (!ok) return res.writeHead(404).end('not found');
    res.writeHead(200, { 'content-type': TYPES[extname(file)] || 'application/octet-stream' });
    createReadStream(file).pipe(res);
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const site = {
    url: `http://127.0.0.1:${server.address().port}/`,
    dir: root,
    close: () => {
      open.delete(site);
      server.closeAllConnections();
      return new Promise((done) => server.close(done));
    },
  };
  open.add(site);
  return site;
}

/**
 * Chromium with a fresh profile; answers { context, page, blocked, errors, close }. `scale` is the device
 * pixel ratio (2 draws a 1 px line over whole device pixels).
 */
export async function launchBrowser({ viewport = { width: 1280, height: 800 }, scale = 1 } = {}) {
  const { chromium } = uiRequire('playwright-core');
  const profile = tempDir('halvix-chromium-');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args: CHROMIUM_ARGS,
    viewport,
    deviceScaleFactor: scale,
  });
  const blocked = [];
  await context.route('**/*', (route) => {
    const url = new URL(route.request().url());
    if (url.hostname === '127.0.0.1') return route.continue();
    blocked.push(url.href);
    return route.abort('internetdisconnected');
  });
  const page = context.pages()[0] ?? (await context.newPage());
  const errors = [];
  page.on('pageerror', (e) => errors.push(e));
  const browser = {
    context,
    page,
    blocked,
    errors,
    close: async () => {
      open.delete(browser);
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
  open.add(browser);
  return browser;
}

/** Screenshots the viewport and answers the [r, g, b, a] of each [x, y] point (CSS pixels). */
export async function pixels(page, points) {
  const png = (await page.screenshot({ type: 'png' })).toString('base64');
  return page.evaluate(
    async ({ png, points }) => {
      const image = new Image();
      image.src = `data:image/png;base64,${png}`;
      await image.decode();
      const canvas = new OffscreenCanvas(image.width, image.height);
      const ctx = canvas.getContext('2d');
      ctx.drawImage(image, 0, 0);
      return points.map(([x, y]) => [...ctx.getImageData(x, y, 1, 1).data]);
    },
    { png, points },
  );
}

/**
 * The [r, g, b] that the browser paints for CSS colours laid over each other in order, e.g.
 * rgbOf(page, 'hsl(221 47% 5%)') or rgbOf(page, 'hsl(0 0% 98%)', 'hsl(217 91% 60% / 0.2)').
 */
export async function rgbOf(page, ...colours) {
  return page.evaluate((colours) => {
    const ctx = new OffscreenCanvas(1, 1).getContext('2d');
    for (const colour of colours) {
      ctx.fillStyle = colour;
      ctx.fillRect(0, 0, 1, 1);
    }
    return [...ctx.getImageData(0, 0, 1, 1).data.slice(0, 3)];
  }, colours);
}

/** Asserts two [r, g, b(, a)] colours agree within `tolerance` per channel. */
export function assertColour(actual, expected, what, tolerance = 2) {
  const off = expected.some((v, i) => Math.abs(v - actual[i]) > tolerance);
  if (off) throw new Error(`${what}: painted rgb(${actual.slice(0, 3)}), expected rgb(${expected})`);
}

/** Ends every browser and server opened through this module. */
export async function closeAll() {
  for (const item of [...open]) await item.close();
}
