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
      name: 'loops get no fade-out',
      given: s({ fadeOut: 0.5 }),
      duration: 1,
      loop: true,
      expected: { fadeOutFrom: undefined },
    },
  ])('$name', ({ given, duration, loop, expected }) => {
    expect(voiceTiming(duration, given, loop)).toMatchObject(expected);
  });
});
