import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { usePadFaults } from '../store/padFaults';
import { createPad, type Pad, type PadMode } from '../store/pads';
import { useShortcuts } from '../store/shortcuts';
import { useKeyLearn } from './keyLearn';
import { PadCell } from './PadCell';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function cell(pad: Pad, extra: Partial<Parameters<typeof PadCell>[0]> = {}) {
  const calls = {
    onSelect: vi.fn(),
    onEdit: vi.fn(),
    onPress: vi.fn(),
    onRelease: vi.fn(),
    onDropFiles: vi.fn(),
    onClear: vi.fn(),
  };
  render(
    <PadCell
      position={4}
      bankIndex={0}
      padId={pad.id}
      color={pad.color}
      label={pad.label}
      source={pad.source}
      mode={pad.mode}
      settings={pad.settings}
      selected={false}
      sounding={false}
      {...calls}
      {...extra}
    />,
  );
  return { calls, el: document.querySelector('[data-pad-position="4"]')! };
}

// A user pad whose audio cannot be fetched here: it shows its caption, never a waveform.
const loaded = (mode: PadMode = 'one_shot'): Pad => ({
  ...createPad(4),
  label: 'Horn',
  mode,
  source: { kind: 'user', name: 'Horn', dataUrl: '', duration: 0, size: '1 KB', date: '', badge: 'audio' },
});

describe('PadCell', () => {
  it.each([
    ['one_shot', null],
    ['kill', 'Kill'],
    ['hold', 'Hold'],
    ['loop', 'Loop'],
    ['drop', 'Drop'],
  ] as const)('a loaded %s pad shows the badge %s', (mode, badge) => {
    const { el } = cell(loaded(mode));
    const text = el.textContent!.replace('Drop Audio', '');
    expect(text).toContain('05');
    expect(text).toContain('Horn');
    for (const word of ['Kill', 'Hold', 'Loop', 'Drop']) expect(text.includes(word)).toBe(word === badge);
  });

  it('a pad whose audio could not play says so, until it holds other audio or sounds', () => {
    const pad = loaded('kill');
    const horn = {
      ...pad,
      source: { ...pad.source, dataUrl: 'asset://localhost/%2Fgone.wav' } as Pad['source'],
    };
    act(() => usePadFaults.getState().report('0-4', 'asset://localhost/%2Fgone.wav', 'the file is missing'));
    const { el } = cell(horn);
    const fault = el.querySelector('[data-part="pad-fault"]');
    expect(fault?.textContent).toBe('Cannot play');
    expect(fault?.getAttribute('aria-label')).toBe('Cannot play: the file is missing');
    expect(el.textContent).not.toContain('Kill');
    cleanup();
    const other = {
      ...horn,
      source: { ...horn.source, dataUrl: 'asset://localhost/%2Fnew.wav' } as Pad['source'],
    };
    expect(cell(other).el.querySelector('[data-part="pad-fault"]')).toBeNull();
    cleanup();
    expect(cell(horn, { sounding: true }).el.querySelector('[data-part="pad-fault"]')).toBeNull();
    act(() => usePadFaults.getState().clear('0-4'));
  });

  it('an empty pad has no label line, and its menu no Clear Pad', () => {
    const { el, calls } = cell(createPad(4));
    expect(el.textContent).toBe('05Drop Audio');
    fireEvent.contextMenu(el);
    expect(calls.onSelect).toHaveBeenCalled();
    expect(screen.getByText('Edit Pad')).toBeTruthy();
    expect(screen.queryByText('Clear Pad')).toBeNull();
    expect(screen.getByText(/Pad 05 • one_shot/)).toBeTruthy();
  });

  it('the menu of a loaded pad edits and clears it', () => {
    const { el, calls } = cell(loaded('loop'));
    fireEvent.contextMenu(el);
    expect(screen.getByText(/Pad 05 • loop • User/)).toBeTruthy();
    fireEvent.click(screen.getByText('Clear Pad'));
    expect(calls.onClear).toHaveBeenCalledTimes(1);
    fireEvent.contextMenu(el);
    fireEvent.click(screen.getByText('Edit Pad'));
    expect(calls.onEdit).toHaveBeenCalledTimes(1);
  });

  it('the primary button presses and releases; the secondary one and the drag handle never press', () => {
    const { el, calls } = cell(loaded());
    fireEvent.mouseDown(el, { button: 2 });
    fireEvent.mouseDown(el.querySelector('[data-part="drag-handle"]')!, { button: 0 });
    expect(calls.onPress).not.toHaveBeenCalled();
    fireEvent.mouseDown(el, { button: 0 });
    fireEvent.mouseUp(el, { button: 0 });
    fireEvent.mouseLeave(el);
    expect([calls.onPress.mock.calls.length, calls.onRelease.mock.calls.length]).toEqual([1, 2]);
  });

  it('hands on only the audio files of a drop', () => {
    const { el, calls } = cell(createPad(4));
    const files = [new File(['x'], 'a.WAV'), new File(['x'], 'b.txt'), new File(['x'], 'c.mp3')];
    fireEvent.drop(el, { dataTransfer: { files } });
    expect(calls.onDropFiles.mock.calls[0][0].map((f: File) => f.name)).toEqual(['a.WAV', 'c.mp3']);
    fireEvent.drop(el, { dataTransfer: { files: [files[1]] } });
    expect(calls.onDropFiles).toHaveBeenCalledTimes(1);
  });
});

function Learner({ onOther }: { onOther: () => void }) {
  const { target, learn } = useKeyLearn();
  return (
    <div onKeyDown={onOther}>
      <button onClick={() => learn('pad_3')}>{target ?? 'idle'}</button>
    </div>
  );
}

describe('key learning', () => {
  it('binds the next key, even Escape, before any other handler sees it, and takes it from its old action', () => {
    const other = vi.fn();
    const windowHandler = vi.fn();
    window.addEventListener('keydown', windowHandler);
    render(<Learner onOther={other} />);
    fireEvent.click(screen.getByText('idle'));
    const button = screen.getByText('pad_3');
    act(() => {
      fireEvent.keyDown(button, { key: 'Escape' });
    });
    window.removeEventListener('keydown', windowHandler);
    expect([other.mock.calls.length, windowHandler.mock.calls.length]).toEqual([0, 0]);
    const bindings = useShortcuts.getState().bindings;
    expect(bindings.find((b) => b.action === 'pad_3')?.key).toBe('Escape');
    expect(bindings.find((b) => b.action === 'stop')?.key).toBe('');
    expect(screen.getByText('idle')).toBeTruthy();
  });
});
