import js from '@eslint/js';
import reactHooks from 'eslint-plugin-react-hooks';
import tseslint from 'typescript-eslint';

// Layers point one way: app -> views (pads, scenes, library) -> store, control, hooks -> audio, waveform ->
// components. A folder named here may not import the folders listed for it.
// Another folder is always reached through "../"; a module's own folder through "./".
const folder = (name) => `^(\\.\\./)+${name}(/|$)`;
// Outside app/ only the bridge, the door to the native side, may be imported from app/.
const APP_BUT_BRIDGE = '^(\\.\\./)+app(/(?!bridge$)|$)';
const REACT = '^(react|react-dom|zustand)(/|$)';

const banned = {
  app: { regex: folder('app'), message: 'Only the application root imports app/.' },
  appButBridge: { regex: APP_BUT_BRIDGE, message: 'Below app/ only app/bridge may be imported.' },
  views: {
    regex: `${folder('pads')}|${folder('scenes')}|${folder('library')}`,
    message: 'Views are imported by app/ only.',
  },
  store: { regex: folder('store'), message: 'This layer does not read or write stores.' },
  audio: { regex: folder('audio'), message: 'This layer does not touch the audio engine.' },
  hooks: { regex: folder('hooks'), message: 'React hooks belong to views and the app.' },
  control: { regex: folder('control'), message: 'The action registry is used by views and the app.' },
  waveform: { regex: folder('waveform'), message: 'Waveform drawing belongs to views.' },
  components: { regex: folder('components'), message: 'Controls belong to views and the app.' },
  react: { regex: REACT, message: 'This layer runs outside React.' },
};

// The program's own commands and the test for the shell live in app/bridge.ts alone.
const shellCore = {
  name: '@shell/core',
  importNames: ['invoke', 'isShell', 'shellBridge'],
  message: 'Call the native side through app/bridge.',
};

const layer = (files, ...bans) => ({
  files,
  ignores: ['app/bridge.ts'],
  rules: {
    'no-restricted-imports': ['error', { paths: [shellCore], patterns: bans.map((b) => banned[b]) }],
  },
});

export default tseslint.config(
  { ignores: ['node_modules', '../dist', 'dist', 'test-results'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ['**/*.{ts,tsx}'],
    plugins: { 'react-hooks': reactHooks },
    rules: {
      ...reactHooks.configs.recommended.rules,
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_' }],
    },
  },
  {
    // The scripts the shell runs in the app's pages (linted from the repository root, `npm run lint:shell`):
    // plain scripts, each the body of a function; the bridge's is given `config`.
    files: ['shell/page/injected/*.js'],
    languageOptions: {
      sourceType: 'script',
      parserOptions: { ecmaFeatures: { globalReturn: true } },
      globals: Object.fromEntries(
        [
          'window',
          'document',
          'console',
          'fetch',
          'Element',
          'HTMLAnchorElement',
          'DataTransfer',
          'DragEvent',
          'File',
          'TextEncoder',
          'navigator',
          'DOMException',
          'Event',
          'EventTarget',
          'WeakRef',
          'queueMicrotask',
          'config',
        ].map((name) => [name, 'readonly']),
      ),
    },
  },
  layer(['**/*.{ts,tsx}']),
  layer(['components/**'], 'app', 'views', 'store', 'audio', 'hooks', 'control', 'waveform'),
  layer(
    ['audio/**', 'waveform/**'],
    'appButBridge',
    'views',
    'store',
    'hooks',
    'control',
    'components',
    'react',
  ),
  layer(
    ['audio/**'],
    'appButBridge',
    'views',
    'store',
    'hooks',
    'control',
    'components',
    'waveform',
    'react',
  ),
  layer(['store/**'], 'app', 'views', 'hooks', 'components', 'waveform'),
  layer(['control/**'], 'app', 'views', 'hooks', 'components', 'waveform', 'react'),
  layer(['hooks/**'], 'app', 'views', 'store', 'control', 'components', 'waveform'),
);
