import { afterEach, describe, expect, it, vi } from 'vitest';
import { randomId } from './ids';

describe('randomId', () => {
  afterEach(() => vi.unstubAllGlobals());

  it('gives version-4 UUIDs where the webview has randomUUID', () => {
    const a = randomId();
    expect(a).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(randomId()).not.toBe(a);
  });

  it('falls back to base-36 text without Web Crypto', () => {
    vi.stubGlobal('crypto', undefined);
    const a = randomId();
    expect(a).toMatch(/^[0-9a-z]+$/);
    expect(a.length).toBeGreaterThan(4);
    expect(randomId()).not.toBe(a);
  });
});
