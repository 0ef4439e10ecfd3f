import { describe, expect, it } from 'vitest';
import { clamp, classNames, formatTime, isAudioFile, memoPerPair } from './utils';

describe('classNames', () => {
  it('keeps truthy entries in order and drops the falsy ones', () => {
    expect(classNames('a', false, undefined, '', 'b c', 0)).toBe('a b c');
    expect(classNames('x', null, NaN, 'x')).toBe('x x');
    expect(classNames(false, null, '')).toBe('');
    expect(classNames()).toBe('');
  });
});

describe('formatTime', () => {
  it.each([
    [0, '0:00', '00:00.000'],
    [59.999, '0:59', '00:59.999'],
    [59.9999, '0:59', '00:59.999'],
    [75.9, '1:15', '01:15.900'],
    [2.3, '0:02', '00:02.299'],
    [1.005, '0:01', '00:01.004'],
    [90, '1:30', '01:30.000'],
    [3600, '60:00', '60:00.000'],
    [6000.25, '100:00', '100:00.250'],
    [-0, '0:00', '00:00.000'],
    [-0.5, '0:00', '00:00.000'],
    [-1, '0:00', '00:00.000'],
    [NaN, '0:00', '00:00.000'],
    [Infinity, '0:00', '00:00.000'],
    [-Infinity, '0:00', '00:00.000'],
  ])('%s s gives %s and %s', (seconds, short, precise) => {
    expect(formatTime(seconds)).toBe(short);
    expect(formatTime(seconds, true)).toBe(precise);
  });

  it('treats a value that is not a number as an invalid time', () => {
    expect(formatTime(undefined as unknown as number)).toBe('0:00');
    expect(formatTime('12' as unknown as number, true)).toBe('00:00.000');
  });
});

describe('clamp', () => {
  it.each([
    [100, 76, 152, 100],
    [200, 76, 152, 152],
    [10, 76, 152, 76],
    [5, 10, 0, 10],
    [76, 76, 152, 76],
  ])('clamp(%s, %s, %s) is %s', (value, min, max, expected) => {
    expect(clamp(value, min, max)).toBe(expected);
  });

  it('passes NaN through', () => {
    expect(clamp(NaN, 0, 1)).toBeNaN();
  });
});

describe('isAudioFile', () => {
  it.each([
    ['Track.MP3', true],
    ['a/b/c.wav', true],
    ['.flac', true],
    ['x.M4A', true],
    ['song.ogg', true],
    ['/music/set list.aac', true],
    ['song.mp3.txt', false],
    ['mp3', false],
    ['song.mp4', false],
    ['song.aiff', false],
    ['', false],
  ])('%j -> %s', (name, expected) => {
    expect(isAudioFile(name)).toBe(expected);
  });

  it('answers false for a value that is not text', () => {
    expect(isAudioFile(undefined as unknown as string)).toBe(false);
  });
});

describe('memoPerPair', () => {
  it('makes one value for each pair of objects and answers it again', () => {
    let made = 0;
    const of = memoPerPair((a: object, b: object) => ({ a, b, n: ++made }));
    const [x, y, z] = [{}, {}, {}];
    expect(of(x, y)).toBe(of(x, y));
    expect(of(x, z)).not.toBe(of(x, y));
    expect(of(y, x)).not.toBe(of(x, y));
    expect(made).toBe(3);
  });
});
