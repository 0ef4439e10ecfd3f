// The window's icon as the X server holds it, against the theme's picture of the icon name.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';

/**
 * Asserts that `icons` (of app.windowIdentity()) hold a 32 × 32 picture equal to the file the icon `name`
 * has in the hicolor theme under `iconsDir`: GTK found the name there.
 */
export function expectThemeIcon(icons, name, iconsDir) {
  const icon = icons.find((i) => i.width === 32 && i.height === 32);
  assert.ok(
    icon,
    `no 32x32 window icon among ${icons.map((i) => `${i.width}x${i.height}`).join(', ') || 'none'}`,
  );
  const file = path.join(iconsDir, 'hicolor/32x32/apps', `${name}.png`);
  const rgba = execFileSync('convert', [file, '-depth', '8', 'RGBA:-'], { maxBuffer: 1 << 20 });
  let worst = 0;
  icon.argb.forEach((p, i) => {
    const [r, g, b, a] = rgba.subarray(i * 4, i * 4 + 4);
    // GTK 4.8 hands the X server premultiplied colours.
    const want = [a, ...[r, g, b].map((c) => Math.round((c * a) / 255))];
    const got = [(p >>> 24) & 255, (p >>> 16) & 255, (p >>> 8) & 255, p & 255];
    worst = Math.max(worst, ...got.map((v, k) => Math.abs(v - want[k])));
  });
  assert.ok(worst <= 3, `the window icon differs from ${file} by up to ${worst} in a channel`);
}
