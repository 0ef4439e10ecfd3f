import { describe, expect, it } from 'vitest';
import { TAG_TEXT_LIMIT, tagText } from './tags';

describe('tagText', () => {
  it('keeps texts up to the limit and cuts longer ones at a character, never inside a pair', () => {
    const emoji = '\u{1F3B5}'; // two UTF-16 units
    const cases: [unknown, string][] = [
      ['Song', 'Song'],
      [undefined, ''],
      [42, ''],
      ['a'.repeat(TAG_TEXT_LIMIT), 'a'.repeat(TAG_TEXT_LIMIT)],
      ['b'.repeat(2_000_000), 'b'.repeat(TAG_TEXT_LIMIT)],
      [emoji.repeat(TAG_TEXT_LIMIT + 5), emoji.repeat(TAG_TEXT_LIMIT)],
      ['c'.repeat(TAG_TEXT_LIMIT - 1) + emoji + 'd', 'c'.repeat(TAG_TEXT_LIMIT - 1) + emoji],
    ];
    for (const [value, want] of cases) expect(tagText(value)).toBe(want);
  });
});
