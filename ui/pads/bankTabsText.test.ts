import { describe, expect, it } from 'vitest';
import { bankCaption, committedBankName, renameFieldWidth } from './bankTabsText';

describe('bank tabs', () => {
  it('captions a bank by its name, else by its number', () => {
    expect(bankCaption({ 1: { name: 'Intro' } }, 1)).toBe('Intro');
    expect(bankCaption({ 1: { name: '' } }, 1)).toBe('Bank 2');
    expect(bankCaption({}, 0)).toBe('Bank 1');
  });

  it.each([
    ['  Walk-in ', 'Walk-in'],
    ['Bank 2', undefined],
    ['   ', undefined],
    ['Bank 3', 'Bank 3'],
  ])('renaming bank 2 to %j commits %j', (text, name) => {
    expect(committedBankName(text, 1)).toBe(name);
  });

  it('sizes the rename field to the caption plus two, at least eight', () => {
    expect(renameFieldWidth('Bank 1')).toBe(8);
    expect(renameFieldWidth('Opening Music')).toBe(15);
  });
});
