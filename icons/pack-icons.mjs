#!/usr/bin/env node
// Packs PNG images into the Windows icon file (icon.ico) and the macOS icon file (icon.icns), both holding
// PNG-compressed images, so no tool beyond rsvg-convert is needed. Run from make-icons.sh, or import
// writeIco / writeIcns.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

function pngSize(png) {
  const signature = '89504e470d0a1a0a';
  if (png.subarray(0, 8).toString('hex') !== signature || png.toString('latin1', 12, 16) !== 'IHDR') {
    throw new Error('not a PNG image');
  }
  return { width: png.readUInt32BE(16), height: png.readUInt32BE(20) };
}

// ICO: a 6-byte header, one 16-byte directory entry per image, then the PNG streams.
export function writeIco(pngs, out) {
  const header = Buffer.alloc(6 + 16 * pngs.length);
  header.writeUInt16LE(0, 0);
  header.writeUInt16LE(1, 2);
  header.writeUInt16LE(pngs.length, 4);
  let offset = header.length;
  pngs.forEach((png, i) => {
    const { width, height } = pngSize(png);
    if (width > 256 || height > 256) throw new Error('ICO images are at most 256x256');
    const at = 6 + 16 * i;
    header.writeUInt8(width % 256, at); // 0 means 256
    header.writeUInt8(height % 256, at + 1);
    header.writeUInt16LE(1, at + 4); // colour planes
    header.writeUInt16LE(32, at + 6); // bits per pixel
    header.writeUInt32LE(png.length, at + 8);
    header.writeUInt32LE(offset, at + 12);
    offset += png.length;
  });
  fs.writeFileSync(out, Buffer.concat([header, ...pngs]));
}

// ICNS: "icns" and the total length, then one element per image: its four-letter type, its length
// (header included) and the PNG stream.
export const ICNS_TYPES = {
  16: 'icp4',
  32: 'icp5',
  64: 'icp6',
  128: 'ic07',
  256: 'ic08',
  512: 'ic09',
  1024: 'ic10',
};

export function writeIcns(pngs, out) {
  const parts = pngs.map((png) => {
    const { width } = pngSize(png);
    const type = ICNS_TYPES[width];
    if (!type) throw new Error(`no icns type for a ${width}px image`);
    const head = Buffer.alloc(8);
    head.write(type, 0, 'latin1');
    head.writeUInt32BE(png.length + 8, 4);
    return Buffer.concat([head, png]);
  });
  const body = Buffer.concat(parts);
  const head = Buffer.alloc(8);
  head.write('icns', 0, 'latin1');
  head.writeUInt32BE(body.length + 8, 4);
  fs.writeFileSync(out, Buffer.concat([head, body]));
}

function rasterise(svg, sizes) {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'icons-'));
  try {
    return sizes.map((size) => {
      const out = path.join(tmp, `${size}.png`);
      execFileSync('rsvg-convert', ['-w', String(size), '-h', String(size), svg, '-o', out]);
      return fs.readFileSync(out);
    });
  } finally {
    fs.rmSync(tmp, { recursive: true, force: true });
  }
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const dir = path.dirname(fileURLToPath(import.meta.url));
  const svg = path.join(dir, 'icon.svg');
  writeIco(rasterise(svg, [16, 24, 32, 48, 64, 128, 256]), path.join(dir, 'icon.ico'));
  writeIcns(rasterise(svg, [16, 32, 64, 128, 256, 512, 1024]), path.join(dir, 'icon.icns'));
}
