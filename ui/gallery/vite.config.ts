// The test gallery: the product build plus gallery.html, which shows every icon and shared control.
// Never part of the shipped interface: `npx vite --config gallery/vite.config.ts` serves it at
// /gallery.html, and the page tests build it into a temporary folder.
import { fileURLToPath, URL } from 'node:url';
import autoprefixer from 'autoprefixer';
import tailwindcss from 'tailwindcss';
import { mergeConfig } from 'vite';
import product from '../vite.config.ts';
import tailwindConfig from '../tailwind.config.js';

const ui = (path: string) => fileURLToPath(new URL(`../${path}`, import.meta.url));

export default mergeConfig(product, {
  root: ui(''),
  css: {
    postcss: {
      plugins: [
        tailwindcss({
          ...tailwindConfig,
          content: [
            // The product leaves the gallery's own sources out; here they count.
            ...(tailwindConfig.content as { files: string[] }).files
              .filter((glob: string) => glob !== '!./gallery/**')
              .map((glob: string) => (glob.startsWith('!') ? `!${ui(glob.slice(3))}` : ui(glob.slice(2)))),
            ui('gallery.html'),
            ui('gallery/**/*.tsx'),
          ],
        }),
        autoprefixer(),
      ],
    },
  },
  build: {
    rollupOptions: { input: { index: ui('index.html'), gallery: ui('gallery.html') } },
  },
});
