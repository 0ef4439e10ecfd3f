import { fileURLToPath, URL } from 'node:url';

export default {
  plugins: {
    // Named explicitly so the build finds it from any working folder.
    tailwindcss: { config: fileURLToPath(new URL('./tailwind.config.js', import.meta.url)) },
    autoprefixer: {},
  },
};
