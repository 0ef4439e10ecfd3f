import js from '@eslint/js';
import reactHooks from 'eslint-plugin-react-hooks';
import tseslint from 'typescript-eslint';

// Layers point one way: app -> views -> notices, store, control, hooks -> audio, waveform -> components.
// A folder named here may not import the folders listed for it.
// Another folder is always reached through "../"; a module's own folder through "./".
const folder = (name) => `^(\\.\\./)+${name}(/|$)`;
const VIEWS = ['pads', 'scenes', 'library', 'queue', 'deck', 'settings', 'midi'];
// Outside app/ only the bridge, the door to the native side, may be imported from app/; views may also
// show the one dialog.
const APP_BUT_BRIDGE = '^(\\.\\./)+app(/(?!bridge$)|$)';
const APP_BUT_BRIDGE_AND_DIALOG = '^(\\.\\./)+app(/(?!(bridge|Dialog)$)|$)';
const REACT = '^(react|react-dom|zustand)(/|$)';

// What one view may use of another: the library's list texts (the queue shows tracks as the library does)
// and the MIDI input (the settings tab asks it for access).
const VIEW_SHARES = { queue: ['library/libraryList'], settings: ['midi'] };

const otherViews = (view) => {
  const shared = (VIEW_SHARES[view] ?? []).map((path) => `${path}(/|$)`);
  const others = VIEWS.filter((v) => v !== view).join('|');
  const except = shared.length > 0 ? `(?!${shared.join('|')})` : '';
  return {
    regex: `^(\\.\\./)+${except}(${others})(/|$)`,
    message: 'A view does not import another view; what two views share lives below them.',
  };
};

const banned = {
  app: { regex: folder('app'), message: 'Only the application root imports app/.' },
  appButBridge: { regex: APP_BUT_BRIDGE, message: 'Below app/ only app/bridge may be imported.' },
  appButBridgeAndDialog: {
    regex: APP_BUT_BRIDGE_AND_DIALOG,
    message: 'A view imports only app/bridge and app/Dialog of app/.',
  },
  views: {
    regex: VIEWS.map(folder).join('|'),
    message: 'Views are imported by app/ only.',
  },
  notices: { regex: folder('notices'), message: 'Notices are shown by views and the app.' },
  store: { regex: folder('store'), message: 'This layer does not read or write stores.' },
  audio: { regex: folder('audio'), message: 'This layer does not touch the audio engine.' },
  hooks: { regex: folder('hooks'), message: 'React hooks belong to views and the app.' },
  control: { regex: folder('control'), message: 'The action registry is used by views and the app.' },
  waveform: { regex: folder('waveform'), message: 'Waveform drawing belongs to views.' },
  components: { regex: folder('components'), message: 'Controls belong to views and the app.' },
  pages: {
    regex: `${folder('e2e-pages')}|${folder('testing')}`,
    message: 'Test pages and test helpers are for tests.',
  },
  react: { regex: REACT, message: 'This layer runs outside React.' },
};

// The program's own commands and the test for the shell live in app/bridge.ts alone.
const shellCore = {
  name: '@shell/core',
  importNames: ['invoke', 'isShell', 'shellBridge'],
  message: 'Call the native side through app/bridge.',
};

const TESTS = ['**/*.test.{ts,tsx}', 'testing/**', 'e2e-pages/**'];

const layer = (files, ...bans) => ({
  files,
  ignores: ['app/bridge.ts'],
  rules: {
    'no-restricted-imports': [
      'error',
      { paths: [shellCore], patterns: bans.map((b) => (typeof b === 'string' ? banned[b] : b)) },
    ],
  },
});

// The live deck and mixer are handed out by the page's wiring; only it and the audio folder name them.
// Type imports stay free.
const liveAudio = {
  files: ['**/*.{ts,tsx}'],
  ignores: ['audio/**', 'app/wiring.ts', ...TESTS],
  rules: {
    '@typescript-eslint/no-restricted-imports': [
      'error',
      {
        patterns: [
          {
            regex: '(^|/)audio/musicPlayer$',
            importNames: ['musicPlayer', 'preloadTrackBuffer'],
            message: 'The live deck is handed out by app/wiring; take a slice of its port.',
          },
          {
            regex: '(^|/)audio/engine$',
            importNames: ['AudioEngine'],
            message: 'The live mixer is handed out by app/wiring; take a slice of its port.',
          },
        ],
      },
    ],
  },
};

// The player's helpers are handed the slice of the player they work on (audio/deck/playerParts), never
// the player itself.
const playerHelpers = {
  files: ['audio/deck/**'],
  ignores: ['audio/deck/player.ts', ...TESTS],
  rules: {
    '@typescript-eslint/no-restricted-imports': [
      'error',
      {
        patterns: [
          { regex: '^\\./player$', message: 'A helper of the player takes a declared slice of it.' },
        ],
      },
    ],
  },
};

// Handlers and hook-ups are installed by the page's wiring, never when a module happens to be imported: a
// module's top level declares, it does not act. The entry runs the start.
const noHookUpByImport = {
  files: ['**/*.{ts,tsx}'],
  ignores: ['app/main.tsx', 'gallery/**', ...TESTS],
  rules: {
    'no-restricted-syntax': [
      'error',
      {
        selector: 'Program > ExpressionStatement',
        message: 'Register and hook up in app/wiring, not when the module is imported.',
      },
    ],
  },
};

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
  layer(['components/**'], 'app', 'views', 'notices', 'store', 'audio', 'hooks', 'control', 'waveform'),
  layer(
    ['audio/**', 'waveform/**'],
    'appButBridge',
    'views',
    'notices',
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
    'notices',
    'store',
    'hooks',
    'control',
    'components',
    'waveform',
    'react',
  ),
  layer(['store/**'], 'app', 'views', 'notices', 'hooks', 'components', 'waveform'),
  // A store's test may follow a record along every view that hands it on.
  layer(['store/**/*.test.ts'], 'app', 'notices', 'hooks', 'components', 'waveform'),
  layer(['control/**'], 'app', 'views', 'notices', 'hooks', 'components', 'waveform', 'react'),
  layer(['hooks/**'], 'app', 'views', 'notices', 'store', 'control', 'components', 'waveform'),
  layer(['notices/**'], 'app', 'views', 'audio', 'hooks', 'control', 'waveform'),
  ...VIEWS.flatMap((view) => [
    layer([`${view}/**`], 'appButBridgeAndDialog', otherViews(view), 'pages'),
    // A view's tests may use the test helpers.
    layer([`${view}/**/*.test.{ts,tsx}`], 'appButBridgeAndDialog', otherViews(view)),
  ]),
  liveAudio,
  playerHelpers,
  noHookUpByImport,
);
