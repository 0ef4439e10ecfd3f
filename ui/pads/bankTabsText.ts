// Bank captions and the rename rule of the bank tabs.
import type { Bank, BankMeta } from '../store/pads';

export const defaultBankCaption = (index: number) => `Bank ${index + 1}`;

export const bankCaption = (meta: BankMeta, index: number) => meta[index]?.name || defaultBankCaption(index);

export const loadedCount = (bank: Bank | undefined) =>
  Array.isArray(bank) ? bank.filter((pad) => pad?.source?.kind === 'user').length : 0;

/**
 * The name a rename commits: the trimmed text, or undefined (the name cleared) when it is blank or the
 * default caption.
 */
export function committedBankName(text: string, index: number): string | undefined {
  const name = text.trim();
  return name === '' || name === defaultBankCaption(index) ? undefined : name;
}

/** Width of the rename field in characters: the caption plus two, at least eight. */
export const renameFieldWidth = (caption: string) => Math.max(8, caption.length + 2);
