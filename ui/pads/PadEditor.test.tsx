import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { MixerPort } from '../audio/ports';
import { createPad } from '../store/pads';
import { audioWrapper } from '../testing/audio';
import { recording } from '../testing/recording';
import { PadEditor, type PadEditorProps } from './PadEditor';

afterEach(cleanup);

function editor(extra: Partial<PadEditorProps> = {}) {
  const calls = {
    onChangeSettings: vi.fn(),
    onChangeLabel: vi.fn(),
    onChangeColor: vi.fn(),
    onChangeMode: vi.fn(),
    onTest: vi.fn(),
    onStop: vi.fn(),
    onLearnKey: vi.fn(),
    onClearKey: vi.fn(),
    onLearnMidi: vi.fn(),
    onClearMidi: vi.fn(),
    onLoadAudio: vi.fn(),
    onClose: vi.fn(),
  };
  render(
    <PadEditor
      pad={createPad(2)}
      position={2}
      bankIndex={1}
      learningKey={false}
      midiArmed={false}
      lastMidiEvent={null}
      {...calls}
      {...extra}
    />,
    { wrapper: audioWrapper({ mixer: recording<MixerPort>() }) },
  );
  return calls;
}

describe('PadEditor', () => {
  it('Test (Hold) presses on any button and stops on release or leaving', () => {
    const calls = editor();
    const test = screen.getByText('Test (Hold)');
    fireEvent.mouseDown(test, { button: 2 });
    fireEvent.mouseUp(test);
    fireEvent.mouseLeave(test);
    expect([calls.onTest.mock.calls.length, calls.onStop.mock.calls.length]).toEqual([1, 2]);
  });

  it('stores a typed fade beyond the spinner range, and 0 for an emptied field', () => {
    const calls = editor();
    fireEvent.change(screen.getByLabelText('Fade In'), { target: { value: '7.5' } });
    fireEvent.change(screen.getByLabelText('Fade Out'), { target: { value: '' } });
    expect(calls.onChangeSettings.mock.calls).toEqual([[{ fadeIn: 7.5 }], [{ fadeOut: 0 }]]);
  });

  it('shows a fade set in the audio editor at the precision of the field', () => {
    const pad = createPad(2);
    editor({ pad: { ...pad, settings: { ...pad.settings, fadeIn: 0.17562724014336917, fadeOut: 1.04 } } });
    expect((screen.getByLabelText('Fade In') as HTMLInputElement).value).toBe('0.2');
    expect((screen.getByLabelText('Fade Out') as HTMLInputElement).value).toBe('1');
  });

  it('rings only the swatch that equals the colour exactly', () => {
    editor({ pad: { ...createPad(2), color: '#22d3ee' } });
    expect(document.querySelectorAll('[data-ringed]')).toHaveLength(0);
    cleanup();
    editor({ pad: { ...createPad(2), color: '#22D3EE' } });
    expect([...document.querySelectorAll('[data-ringed]')].map((e) => e.getAttribute('data-swatch'))).toEqual(
      ['#22D3EE'],
    );
  });

  it('shows the bound key and MIDI binding with their clear buttons', () => {
    const binding = {
      id: 'm1',
      deviceName: 'A',
      kind: 'note' as const,
      number: 36,
      channel: 0,
      action: 'pad_2' as const,
    };
    const calls = editor({ boundKey: ' ', midiBinding: binding });
    expect(screen.getByText('Bank 2')).toBeTruthy();
    expect(screen.getByText('Pad 03')).toBeTruthy();
    expect(screen.getByText('SPACE')).toBeTruthy();
    expect(screen.getByText('NOTE 36 Ch 1')).toBeTruthy();
    fireEvent.click(screen.getByLabelText('Clear MIDI'));
    fireEvent.click(screen.getByLabelText('Clear key'));
    expect(calls.onClearMidi).toHaveBeenCalledWith('m1');
    expect(calls.onClearKey).toHaveBeenCalledTimes(1);
  });

  it('opens the audio editor overlay and closes it again', () => {
    editor();
    fireEvent.click(screen.getByText('Open Audio Editor'));
    expect(screen.getByText('Audio Editor')).toBeTruthy();
    expect(screen.getByText('Loading audio...')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Close Editor' }));
    expect(screen.queryByText('Audio Editor')).toBeNull();
  });
});
