// Makes `vite build` write the default scene archive into the public folder first, so the built page (and
// the asset table packed from it) always carries the archive of the generator in this folder.
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Plugin } from 'vite';

const generator = path.join(path.dirname(fileURLToPath(import.meta.url)), 'generate.mjs');

export function defaultScenePlugin(): Plugin {
  let publicDir = '';
  return {
    name: 'halvix-default-scene',
    apply: 'build',
    configResolved(config) {
      publicDir = config.publicDir;
    },
    buildStart() {
      if (!publicDir) return;
      execFileSync(process.execPath, [generator, path.join(publicDir, 'default_scene.halvix')], {
        stdio: 'inherit',
      });
    },
  };
}
