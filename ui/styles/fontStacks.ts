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
 * it up again for every size and weight it lays text out in, which made the first layout seconds long.
 */
export function fittedStacks(installed: readonly string[]): Record<StackName, string> {
  const has = new Set(installed.map((f) => f.toLowerCase()));
  const fit = (families: readonly string[]) =>
    stackCss(families.filter((f) => ALWAYS.has(f) || has.has(f.toLowerCase())));
  return { sans: fit(FONT_STACKS.sans), mono: fit(FONT_STACKS.mono), kbd: fit(FONT_STACKS.kbd) };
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
  let timer: ReturnType<typeof setTimeout> | undefined;
  try {
    const late = new Promise<never>((_, reject) => {
      timer = setTimeout(() => reject(new Error(`no answer in ${limitMs} ms`)), limitMs);
    });
    answer = await Promise.race([installed(askedFamilies()), late]);
  } catch (error) {
    console.warn('The installed fonts could not be asked; the type stacks stay whole:', error);
    return;
  } finally {
    clearTimeout(timer);
  }
  for (const [name, css] of Object.entries(fittedStacks(answer)))
    root.style.setProperty(`--font-${name}`, css);
}
