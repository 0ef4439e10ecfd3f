import { describe, expect, it } from 'vitest';
import {
  colorWithChannel,
  fadeValue,
  keyCaption,
  lastMidiCaption,
  midiCaption,
  panCaption,
  pitchCaption,
  volumeCaption,
} from './editorText';

describe('pad editor captions', () => {
  it.each([
    [panCaption(0), 'Pan C'],
    [panCaption(-0.25), 'Pan L25'],
    [panCaption(1), 'Pan R100'],
    [volumeCaption(0.85), 'Volume 85%'],
    [pitchCaption(1.5), 'Pitch 1.50x'],
    [keyCaption(' ', false), 'SPACE'],
    [keyCaption('q', false), 'Q'],
    [keyCaption('Escape', false), 'Escape'],
    [keyCaption(undefined, false), 'Assign key'],
    [keyCaption('q', true), 'Press key...'],
    [
      midiCaption({ id: 'b', deviceName: 'A', kind: 'note', number: 36, channel: 0, action: 'pad_0' }, false),
      'NOTE 36 Ch 1',
    ],
    [midiCaption(undefined, false), 'Learn MIDI'],
    [midiCaption(undefined, true), 'Move MIDI...'],
    [lastMidiCaption(null), 'Waiting for MIDI input'],
    [lastMidiCaption({ kind: 'cc', number: 7, channel: 0, value: 1, device: 'Pad' }), 'Last: Pad CC 7'],
  ])('%s', (got, expected) => expect(got).toBe(expected));
});

describe('colour channels and fades', () => {
  it.each([
    ['R', '300', '#3B82F6', '#FF82F6'],
    ['R', '', '#3B82F6', '#0082F6'],
    ['b', '16', 'not a colour', '#3B8210'],
  ])('typing "%s" = %s into %s gives %s', (channel, text, color, expected) => {
    expect(colorWithChannel(color, channel.toLowerCase() as 'r', text)).toBe(expected);
  });

  it.each([
    ['7.5', 7.5],
    ['', 0],
    ['abc', 0],
  ])('a typed fade of "%s" stores %f', (text, value) => expect(fadeValue(text)).toBe(value));
});
