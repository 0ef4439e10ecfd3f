// The type stacks of the interface, written once for the style sheets and for the start-up that fits them
// to the machine. The CJK faces draw what the Latin ones lack: names in Japanese, Chinese or Korean.
export const FONT_STACKS = {
  sans: [
    'Inter',
    'Geist',
    'SF Pro Display',
    'system-ui',
    'Segoe UI',
    'Roboto',
    'Noto Sans CJK JP',
    'sans-serif',
  ],
  mono: [
    'JetBrains Mono',
    'Geist Mono',
    'ui-monospace',
    'SFMono-Regular',
    'Noto Sans Mono CJK JP',
    'monospace',
  ],
  kbd: ['JetBrains Mono', 'Geist Mono', 'ui-monospace', 'Noto Sans Mono CJK JP', 'monospace'],
} as const;

export type StackName = keyof typeof FONT_STACKS;

// Generic names are the webview's own, and the page serves these faces itself: always kept.
const ALWAYS = new Set(['Inter', 'system-ui', 'ui-monospace', 'sans-serif', 'monospace']);

const quoted = (family: string): string => (ALWAYS.has(family) ? family : `'${family}'`);

/** A stack as a CSS font-family value. */
export const stackCss = (families: readonly string[]): string => families.map(quoted).join(', ');

/** A stack's value as the style sheets use it: the stack fitted at start-up, else the whole of it. */
export const stackVar = (name: StackName): string => `var(--font-${name}, ${stackCss(FONT_STACKS[name])})`;

/** The installed fonts' names the host is asked about: every family of the stacks but the kept ones. */
export function askedFamilies(): string[] {
  const all = Object.values(FONT_STACKS).flat();
  return [...new Set(all)].filter((family) => !ALWAYS.has(family));
}

/**
 * Each stack without the families the machine lacks. A missing family draws nothing, but the webview looks
 * it up again for every size and weight it lays text out in: close to half a second of the first layout.
 */
export function fittedStacks(installed: readonly string[]): Record<StackName, string> {
  const has = new Set(installed.map((f) => f.toLowerCase()));
  const fit = (families: readonly string[]) =>
    stackCss(families.filter((f) => ALWAYS.has(f) || has.has(f.toLowerCase())));
  return { sans: fit(FONT_STACKS.sans), mono: fit(FONT_STACKS.mono), kbd: fit(FONT_STACKS.kbd) };
}

/** What `work` answers, or a rejection once `limitMs` pass without an answer. */
async function within<T>(work: Promise<T>, limitMs: number): Promise<T> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const late = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new Error(`no answer in ${limitMs} ms`)), limitMs);
  });
  try {
    return await Promise.race([work, late]);
  } finally {
    clearTimeout(timer);
  }
}

/**
 * Asks which families are installed and sets the fitted stacks on `root`. When the answer fails, or takes
 * longer than `limitMs`, the stacks stay whole: slower to lay out, drawn the same, and the start goes on.
 */
export async function fitFontStacks(
  root: Pick<HTMLElement, 'style'>,
  installed: (names: string[]) => Promise<string[]>,
  limitMs = 1000,
): Promise<void> {
  let answer: string[];
  try {
    answer = await within(installed(askedFamilies()), limitMs);
  } catch (error) {
    console.warn('The installed fonts could not be asked; the type stacks stay whole:', error);
    return;
  }
  for (const [name, css] of Object.entries(fittedStacks(answer)))
    root.style.setProperty(`--font-${name}`, css);
}

/** The served faces the first frame draws in: Inter's Latin faces in the weights the views use, the display face. */
export const FIRST_FACES = [
  ...['400', '500', '600', '700'].map((weight) => `${weight} 16px Inter`),
  '16px "Monument Extended"',
];

/**
 * Loads the first frame's served faces before it is laid out. Otherwise it is laid out in the fallback
 * families while they load (each looked up for every size and weight) and again once they are there.
 * Settles when they are loaded, when one fails (the fallback draws it) or after `limitMs`.
 */
export async function loadFirstFaces(fonts: Pick<FontFaceSet, 'load'>, limitMs = 1000): Promise<void> {
  try {
    await within(Promise.all(FIRST_FACES.map((face) => fonts.load(face, 'Ha'))), limitMs);
  } catch (error) {
    console.warn('The interface faces were not loaded before the first frame:', error);
  }
}
