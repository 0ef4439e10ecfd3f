// The generated cover's palettes and the pick of one from a track's id, so a track always looks the same.

export interface CoverPalette {
  from: string;
  via: string;
  to: string;
  accent: string;
}

export const COVER_PALETTES: readonly CoverPalette[] = [
  { from: '#0a1733', via: '#1e3a8a', to: '#38bdf8', accent: '#60a5fa' },
  { from: '#1a0b2e', via: '#581c87', to: '#a855f7', accent: '#c084fc' },
  { from: '#0c1a2c', via: '#0e7490', to: '#22d3ee', accent: '#67e8f9' },
  { from: '#1f0e1f', via: '#9d174d', to: '#ec4899', accent: '#f9a8d4' },
  { from: '#0f1a14', via: '#166534', to: '#22c55e', accent: '#86efac' },
  { from: '#1a1106', via: '#9a3412', to: '#f59e0b', accent: '#fcd34d' },
  { from: '#1a0a0a', via: '#991b1b', to: '#ef4444', accent: '#fca5a5' },
  { from: '#0a0a1a', via: '#1e40af', to: '#3b82f6', accent: '#93c5fd' },
];

/** The unsigned 32-bit hash h = h × 31 + c over the id's UTF-16 code units. */
export function idHash(id: string): number {
  let h = 0;
  for (let i = 0; i < id.length; i++) h = (Math.imul(h, 31) + id.charCodeAt(i)) >>> 0;
  return h;
}

/** The palette of a track id; palette 0 without a track. */
export const paletteIndex = (id: string | null | undefined): number =>
  typeof id === 'string' ? idHash(id) % COVER_PALETTES.length : 0;

/** The six soft spots of a W × H cover: centre and radius. */
export const coverSpots = (w: number, h: number) =>
  Array.from({ length: 6 }, (_, i) => ({
    x: (173 * i + 41) % w,
    y: (211 * i + 67) % h,
    r: 18 + ((13 * i) % 32),
  }));
