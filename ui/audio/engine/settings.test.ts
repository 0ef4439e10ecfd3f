import { describe, expect, it } from 'vitest';
import { DEFAULT_PAD_SETTINGS, voiceSettings, voiceTiming, type PadSettings } from './settings';

describe('voiceSettings', () => {
  const cases: {
    name: string;
    given: Record<string, unknown> | undefined;
    expected: Partial<ReturnType<typeof voiceSettings>>;
  }[] = [
    {
      name: 'absent fields take the playback defaults',
      given: {},
      expected: {
        volume: 1,
        pitch: 1,
        pan: 0,
        reverb: 0,
        fadeIn: 0,
        fadeOut: 0,
        attack: 0.05,
        startOffset: 0,
        endOffset: undefined,
      },
    },
    { name: 'no record at all', given: undefined, expected: { volume: 1, attack: 0.05 } },
    {
      name: 'non-finite numbers count as absent',
      given: { volume: NaN, pitch: Infinity, attack: -Infinity, endOffset: NaN, pan: NaN },
      expected: { volume: 1, pitch: 1, attack: 0.05, endOffset: undefined, pan: 0 },
    },
    {
      name: 'values from a crafted scene are held in range',
      given: {
        volume: 50,
        pitch: 40,
        pan: -3,
        reverb: 2,
        fadeIn: -1,
        fadeOut: -2,
        attack: -0.5,
        startOffset: -4,
      },
      expected: { volume: 1, pitch: 2, pan: -1, reverb: 1, fadeIn: 0, fadeOut: 0, attack: 0, startOffset: 0 },
    },
    { name: 'pitch has a floor', given: { pitch: 0 }, expected: { pitch: 0.5 } },
    {
      name: 'text where a number belongs',
      given: { volume: '0.5', endOffset: '3' },
      expected: { volume: 1, endOffset: undefined },
    },
    {
      name: 'the pad defaults play as stored',
      given: { ...DEFAULT_PAD_SETTINGS },
      expected: { volume: 0.85, attack: 0 },
    },
  ];
  it.each(cases)('$name', ({ given, expected }) => {
    expect(voiceSettings(given as Partial<PadSettings>)).toMatchObject(expected);
  });
});

describe('voiceTiming', () => {
  const s = (patch: Partial<PadSettings>) => voiceSettings({ ...DEFAULT_PAD_SETTINGS, ...patch });
  it.each([
    {
      name: 'whole file',
      given: s({}),
      duration: 2,
      loop: false,
      expected: { start: 0, length: 2, heard: 2, rise: 0.001, fadeOutFrom: undefined },
    },
    {
      name: 'region',
      given: s({ startOffset: 0.5, endOffset: 1.5 }),
      duration: 2,
      loop: false,
      expected: { start: 0.5, length: 1 },
    },
    {
      name: 'end offset beyond the file',
      given: s({ startOffset: 0.5, endOffset: 9 }),
      duration: 2,
      loop: false,
      expected: { length: 1.5 },
    },
    {
      name: 'double rate halves what is heard',
      given: s({ pitch: 2, fadeOut: 0.25 }),
      duration: 2,
      loop: false,
      expected: { length: 2, heard: 1, fadeOutFrom: 0.75 },
    },
    {
      name: 'fade longer than the region starts at the top of the rise',
      given: s({ fadeOut: 5, fadeIn: 0.2 }),
      duration: 1,
      loop: false,
      expected: { rise: 0.2, fadeOutFrom: 0.2 },
    },
    {
      name: 'the fade-in covers file seconds, so double rate rises in half the time',
      given: s({ pitch: 2, fadeIn: 1.2, fadeOut: 0.5 }),
      duration: 2,
      loop: false,
      expected: { heard: 1, rise: 0.6, top: 1, fadeOutFrom: 0.6 },
    },
    {
      // Rise line 0.85 t / 2 and fall line 0.85 (1 - t) / 0.3 cross at t = 2 / 2.3.
      name: 'a fade-in longer than the sound meets the fade-out where the two lines cross',
      given: s({ fadeIn: 2, fadeOut: 0.3 }),
      duration: 1,
      loop: false,
      expected: { heard: 1, rise: 2 / 2.3, top: 1 / 2.3, fadeOutFrom: 2 / 2.3 },
    },
    {
      name: 'so does an attack longer than the sound',
      given: s({ attack: 3, fadeOut: 1 }),
      duration: 1,
      loop: false,
      expected: { rise: 0.75, top: 0.25, fadeOutFrom: 0.75 },
    },
    {
      name: 'without a fade-out a long fade-in is cut where the sound ends',
      given: s({ fadeIn: 2 }),
      duration: 1,
      loop: false,
      expected: { rise: 2, top: 1, fadeOutFrom: undefined },
    },
    {
      name: 'loops get no fade-out',
      given: s({ fadeOut: 0.5 }),
      duration: 1,
      loop: true,
      expected: { fadeOutFrom: undefined },
    },
  ])('$name', ({ given, duration, loop, expected }) => {
    const timing = voiceTiming(duration, given, loop);
    for (const [key, value] of Object.entries(expected)) {
      if (typeof value === 'number') expect(timing[key as keyof typeof timing], key).toBeCloseTo(value, 9);
      else expect(timing[key as keyof typeof timing], key).toBe(value);
    }
  });
});
