import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { NumberField } from './NumberField';

afterEach(cleanup);

const field = () => screen.getByLabelText('Fade In') as HTMLInputElement;

describe('NumberField', () => {
  it('shows its value at the precision of its step; what is typed stays as typed until the field is left', () => {
    const stored: string[] = [];
    const at = (value: number) => (
      <NumberField aria-label="Fade In" step={0.1} value={value} onChange={(text) => stored.push(text)} />
    );
    const { rerender } = render(at(0.17562724014336917));
    expect(field().value).toBe('0.2');

    // The owner stores what is typed and hands it back, at full precision.
    fireEvent.focus(field());
    fireEvent.change(field(), { target: { value: '0.25' } });
    rerender(at(Number(stored.at(-1))));
    expect(stored).toEqual(['0.25']);
    expect(field().value).toBe('0.25');

    fireEvent.blur(field());
    expect(field().value).toBe('0.3');

    rerender(at(1.23456));
    expect(field().value).toBe('1.2');
  });
});
