#!/usr/bin/env node
// Writes ui/public/default_scene.halvix, the scene the program installs on its first start, from the
// generator in build.ts (loaded through Vite, which compiles it). Deterministic: run it twice and the
// bytes are the same. Needs only the packages in node_modules (the MP3 encoder is one).
//   node ui/scenes/default-scene/generate.mjs [output path]
import console from 'node:console';
import fs from 'node:fs';
import path from 'node:path';
import process from 'node:process';
import { fileURLToPath } from 'node:url';
import { runnerImport } from 'vite';

const here = path.dirname(fileURLToPath(import.meta.url));
const ui = path.resolve(here, '..', '..');
const out = path.resolve(process.argv[2] ?? path.join(ui, 'public', 'default_scene.halvix'));

const { module } = await runnerImport(path.join(here, 'build.ts'), {
  root: ui,
  configFile: false,
  logLevel: 'error',
  // The stores it loads reach the shell's page module for stored state.
  resolve: { alias: { '@shell': path.resolve(ui, '..', 'shell', 'page') } },
});
const bytes = await module.buildDefaultSceneArchive();
fs.mkdirSync(path.dirname(out), { recursive: true });
fs.writeFileSync(out, bytes);
console.log(`default scene: ${path.relative(process.cwd(), out)} (${bytes.length} bytes)`);
