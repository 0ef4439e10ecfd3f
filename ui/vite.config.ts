import { fileURLToPath, URL } from 'node:url';
import react from '@vitejs/plugin-react';
import { defineConfig } from 'vitest/config';
import { defaultScenePlugin } from './scenes/default-scene/vitePlugin';

export default defineConfig({
  plugins: [react(), defaultScenePlugin()],
  resolve: {
    alias: {
      '@shell': fileURLToPath(new URL('../shell/page', import.meta.url)),
    },
  },
  server: { port: 5173, strictPort: true, fs: { allow: ['..'] } },
  build: {
    outDir: fileURLToPath(new URL('../dist', import.meta.url)),
    emptyOutDir: true,
    // The page is served from the executable; keep every file small enough and
    // never inline assets as data URLs, so each stays a table entry of its own.
    assetsInlineLimit: 0,
  },
  test: {
    environment: 'jsdom',
    include: ['**/*.test.{ts,tsx}', '../shell/page/**/*.test.ts'],
    exclude: ['node_modules/**', 'e2e/**'],
    // A cold import of the whole page on a machine busy with builds takes seconds; a limit is no assertion.
    testTimeout: 30000,
  },
});
