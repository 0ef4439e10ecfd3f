import { describe, expect, it } from 'vitest';
import { nearestPadLightVelocity } from './padLights';

describe('nearestPadLightVelocity', () => {
  it.each([
    ['#3B82F6', 41],
    ['#fff', 3],
    ['zzz', 5],
    ['#000000', 5],
    ['ff8000', 9],
    ['#00FFFF', 37],
    ['#ff0080', 57],
  ])('%s lights with %i', (colour, velocity) => {
    expect(nearestPadLightVelocity(colour)).toBe(velocity);
  });
});
