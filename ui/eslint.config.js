import js from '@eslint/js';
import reactHooks from 'eslint-plugin-react-hooks';
import tseslint from 'typescript-eslint';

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
          'config',
        ].map((name) => [name, 'readonly']),
      ),
    },
  },
);
