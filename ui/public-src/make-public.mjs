#!/usr/bin/env node
// Regenerates the files of ui/public that come from elsewhere: the Inter text face and the display face
// (copied from the @fontsource packages, so the page never needs a font service), their licences, and the
// logo and page icons rasterised from SVG with rsvg-convert. The results are committed; run this after
// changing a source or upgrading a font package:  node ui/public-src/make-public.mjs
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { writeIco } from '../../icons/pack-icons.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const ui = path.resolve(here, '..');
const pub = path.join(ui, 'public');
const fontsource = path.join(ui, 'node_modules', '@fontsource');

const INTER_WEIGHTS = [300, 400, 500, 600, 700, 800, 900];
const INTER_SUBSETS = ['latin', 'latin-ext'];

function interCss() {
  const out = [
    '/* Inter, served from our own origin. Files from @fontsource/inter (SIL OFL 1.1, see LICENSE.txt). */',
  ];
  for (const weight of INTER_WEIGHTS) {
    const css = fs.readFileSync(path.join(fontsource, 'inter', `${weight}.css`), 'utf8');
    for (const subset of INTER_SUBSETS) {
      const file = `inter-${subset}-${weight}-normal.woff2`;
      const block = css.match(
        new RegExp(`/\\* inter-${subset}-${weight}-normal \\*/\\s*@font-face \\{[^}]*\\}`),
      );
      if (!block) throw new Error(`no ${subset} ${weight} face in @fontsource/inter`);
      const range = block[0].match(/unicode-range:\s*([^;]+);/);
      if (!range) throw new Error(`no unicode-range for ${file}`);
      fs.copyFileSync(path.join(fontsource, 'inter', 'files', file), path.join(pub, 'inter', file));
      out.push(
        `@font-face {\n  font-family: 'Inter';\n  font-style: normal;\n  font-display: swap;\n  font-weight: ${weight};\n` +
          `  src: url(./${file}) format('woff2');\n  unicode-range: ${range[1]};\n}`,
      );
    }
  }
  return out.join('\n') + '\n';
}

function fonts() {
  fs.mkdirSync(path.join(pub, 'inter'), { recursive: true });
  fs.mkdirSync(path.join(pub, 'fonts'), { recursive: true });
  fs.writeFileSync(path.join(pub, 'inter', 'inter.css'), interCss());
  fs.copyFileSync(path.join(fontsource, 'inter', 'LICENSE'), path.join(pub, 'inter', 'LICENSE.txt'));
  // The display face: an open-licensed extended black italic, declared in the style sheet as
  // "Monument Extended".
  fs.copyFileSync(
    path.join(fontsource, 'zalando-sans-expanded', 'files', 'zalando-sans-expanded-latin-900-italic.woff2'),
    path.join(pub, 'fonts', 'display-black-italic.woff2'),
  );
  fs.copyFileSync(
    path.join(fontsource, 'zalando-sans-expanded', 'LICENSE'),
    path.join(pub, 'fonts', 'LICENSE-display.txt'),
  );
}

function raster(svg, size, out) {
  execFileSync('rsvg-convert', ['-w', String(size), '-h', String(size), svg, '-o', out]);
}

function images() {
  const emblem = path.resolve(ui, '..', 'icons', 'icon.svg');
  raster(path.join(here, 'logo.svg'), 1000, path.join(pub, 'logo.png'));
  raster(emblem, 1000, path.join(pub, 'favicon.png'));
  const tmp = fs.mkdtempSync(path.join(path.dirname(pub), '.ico-'));
  try {
    const png = path.join(tmp, '256.png');
    raster(emblem, 256, png);
    writeIco([fs.readFileSync(png)], path.join(pub, 'favicon.ico'));
  } finally {
    fs.rmSync(tmp, { recursive: true, force: true });
  }
}

fonts();
images();
