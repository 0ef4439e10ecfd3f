import { stackVar } from './styles/fontStacks.ts';

// Colours that follow the theme are CSS variables holding "H S% L%"; wrapping them with the alpha
// placeholder keeps opacity modifiers working (bg-primary/20 -> hsl(var(--primary) / 0.2)).
const themed = (name) => `hsl(var(--${name}) / <alpha-value>)`;

const SLATE_SHADES = [50, 100, 200, 300, 400, 500, 600, 700, 800, 900, 950];
const slate = Object.fromEntries(SLATE_SHADES.map((shade) => [shade, themed(`slate-${shade}`)]));

/** @type {import('tailwindcss').Config} */
export default {
  // Paths relative to this file, whatever folder the build runs from. Every source folder counts, so a new
  // one (or one left out of a list) never loses the utilities only it uses.
  content: {
    relative: true,
    files: [
      './index.html',
      './**/*.{ts,tsx}',
      '!./node_modules/**',
      '!./e2e-pages/**',
      '!./gallery/**',
      '!./**/*.test.{ts,tsx}',
    ],
  },
  // Root classes that applyTheme builds from the theme's name, so no source spells them out.
  safelist: ['theme-red', 'theme-green', 'theme-purple', 'theme-orange', 'mode-light'],
  theme: {
    extend: {
      colors: {
        primary: {
          DEFAULT: themed('primary'),
          secondary: themed('primary-secondary'),
          highlight: themed('primary-highlight'),
          deep: themed('primary-deep'),
          // Under white text and icons.
          fill: themed('primary-fill'),
        },
        bg: {
          DEFAULT: themed('bg'),
          surface: themed('bg-surface'),
          card: themed('bg-card'),
          elevated: themed('bg-elevated'),
          deeper: themed('bg-deeper'),
        },
        border: themed('border'),
        slate,
        mute: slate,
        white: themed('white'),
        black: themed('black'),
        danger: '#ef4444',
        success: '#22c55e',
        warning: '#f59e0b',
        // Named by the cyan badge tone and the slider's cyan accent; Tailwind's cyan-400, fixed.
        'cyan-accent': '#22d3ee',
      },
      // As text the accents take their readable forms (the style sheet's *-text variables); fills, borders
      // and rings keep the colours above.
      textColor: {
        primary: {
          DEFAULT: themed('primary-text'),
          secondary: themed('primary-secondary-text'),
          highlight: themed('primary-highlight-text'),
          deep: themed('primary-deep'),
          fill: themed('primary-fill'),
        },
        danger: themed('danger-text'),
        success: themed('success-text'),
        warning: themed('warning-text'),
        'cyan-accent': themed('cyan-accent-text'),
      },
      fontFamily: {
        // Each a CSS variable the start-up fits to the installed fonts, the whole stack until then.
        sans: [stackVar('sans')],
        mono: [stackVar('mono')],
        kbd: [stackVar('kbd')],
        monument: ['Monument Extended', 'sans-serif'],
      },
      boxShadow: {
        depth: '0 4px 16px #00000080, inset 0 1px 0 #ffffff08',
        glow: '0 0 24px hsl(var(--primary) / .25)',
        'glow-sm': '0 0 12px hsl(var(--primary) / .4)',
        'glow-lg': '0 0 32px hsl(var(--primary) / .5), 0 0 4px hsl(var(--primary) / .8)',
        'inner-elevated': 'inset 0 1px 0 #ffffff0a, inset 0 0 0 1px #ffffff05',
      },
      animation: {
        'fade-in': 'fadeIn 0.2s ease-out',
        'scale-in': 'scaleIn 0.15s ease-out',
        'slide-in': 'slideIn 0.18s ease-out',
        'loading-bar': 'loadingBar 0.8s ease-in-out forwards',
        marquee: 'marquee 15s linear infinite',
        'pulse-soft': 'pulseSoft 2s ease-in-out infinite',
        'level-bar': 'levelBar 0.8s ease-in-out infinite alternate',
      },
      keyframes: {
        fadeIn: { from: { opacity: '0' }, to: { opacity: '1' } },
        scaleIn: {
          from: { opacity: '0', transform: 'scale(0.95)' },
          to: { opacity: '1', transform: 'scale(1)' },
        },
        slideIn: {
          from: { opacity: '0', transform: 'translateY(4px)' },
          to: { opacity: '1', transform: 'translateY(0)' },
        },
        loadingBar: { from: { width: '0%' }, to: { width: '100%' } },
        // Two copies of the text with a 3rem gap: one cycle moves the second copy onto the first.
        marquee: {
          from: { transform: 'translateX(0)' },
          to: { transform: 'translateX(calc(-50% - 1.5rem))' },
        },
        pulseSoft: { '0%, 100%': { opacity: '1' }, '50%': { opacity: '0.6' } },
        levelBar: { from: { transform: 'scaleY(0.25)' }, to: { transform: 'scaleY(1)' } },
      },
    },
  },
  plugins: [],
};
