import { cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { knobAngle } from '../components/knobMath';
import { useSettings } from '../store/settings';
import { EffectUnitPanel } from './EffectUnitPanel';
import { fakeDeck } from '../testing/deck';
import { renderWithDeck, resetStores } from '../testing/deckTools';
import { chooseFrom, openList } from '../testing/listBox';

afterEach(cleanup);
beforeEach(() => resetStores());

const part = (name: string) => document.querySelector(`[data-part="${name}"]`) as HTMLElement;
const rotor = (knob: string) =>
  (part(knob).querySelector('[data-part="rotor"]') as HTMLElement).style.transform;
const dial = (knob: string) => part(knob).querySelector('.cursor-ns-resize') as HTMLElement;

describe('EffectUnitPanel', () => {
  it('hands the stored settings to the deck at mount', () => {
    useSettings.setState({ effectOn: true, effectType: 'flanger', effectDepth: 0.3, effectBeat: 2 });
    const deck = fakeDeck({ track: { bpm: 120 } });
    renderWithDeck(deck, <EffectUnitPanel />);
    expect(deck.calls).toEqual([
      ['setEffectEnabled', true],
      ['setEffectType', 'flanger'],
      ['setEffectDepth', 0.3],
      ['setEffectBeat', 2],
    ]);
  });

  it('switches on, and a change of type switches the effect off', () => {
    renderWithDeck(fakeDeck({ track: { bpm: 120 } }), <EffectUnitPanel />);
    const power = screen.getByRole('switch', { name: 'Effect' });
    fireEvent.click(power);
    expect(useSettings.getState().effectOn).toBe(true);
    expect(power.getAttribute('aria-checked')).toBe('true');
    expect(openList('Effect type')).toEqual(['ECHO', 'ECHO OUT', 'REVERB', 'FLANGER']);
    chooseFrom('Effect type', 'REVERB');
    expect(useSettings.getState()).toMatchObject({ effectType: 'reverb', effectOn: false });
    expect(screen.getByRole('combobox', { name: 'Effect type' }).textContent).toBe('REVERB');
  });

  it('shows a stored "none" as the first type', () => {
    useSettings.setState({ effectType: 'none' });
    renderWithDeck(fakeDeck({ track: { bpm: 120 } }), <EffectUnitPanel />);
    expect(screen.getByRole('combobox', { name: 'Effect type' }).textContent).toBe('ECHO');
  });

  it.each([
    [0.5, 2 / 6, '1/2'],
    [3, 0, '3'],
  ])('puts the Beat knob for %s at %s with "%s" below', (beat, position, label) => {
    useSettings.setState({ effectBeat: beat });
    renderWithDeck(fakeDeck({ track: { bpm: 120 } }), <EffectUnitPanel />);
    expect(rotor('effect-beat')).toBe(`rotate(${knobAngle(position)}deg)`);
    expect(part('effect-beat-value').textContent).toBe(label);
  });

  it('sets the beat from the knob and the depth, a double-click centring it', () => {
    renderWithDeck(fakeDeck({ track: { bpm: 120 } }), <EffectUnitPanel />);
    fireEvent.mouseDown(dial('effect-beat'), { clientY: 500 });
    fireEvent.mouseMove(window, { clientY: 0 });
    fireEvent.mouseUp(window);
    expect(useSettings.getState().effectBeat).toBe(4);
    expect(part('effect-beat-value').textContent).toBe('4');
    fireEvent.mouseDown(dial('effect-depth'), { clientY: 500 });
    fireEvent.mouseMove(window, { clientY: 530 });
    fireEvent.mouseUp(window);
    expect(useSettings.getState().effectDepth).toBeCloseTo(0.3, 9);
    expect(part('effect-depth-value').textContent).toBe('30%');
    fireEvent.doubleClick(dial('effect-depth'));
    expect(part('effect-depth-value').textContent).toBe('50%');
  });
});
