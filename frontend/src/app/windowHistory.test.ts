import { describe, expect, it } from 'vitest';
import { isBrandColour } from '@/platform/frame';
import { historyStep } from './useWindowHistoryKeys';

describe('window back and forward', () => {
  it.each([
    [{ type: 'keydown', altKey: true, key: 'ArrowLeft' }, -1],
    [{ type: 'keydown', altKey: true, key: 'ArrowRight' }, 1],
    [{ type: 'keydown', altKey: false, key: 'ArrowLeft' }, 0],
    [{ type: 'keydown', altKey: true, ctrlKey: true, key: 'ArrowLeft' }, 0],
    [{ type: 'keydown', altKey: true, key: 'x' }, 0],
    [{ type: 'mouseup', button: 3 }, -1],
    [{ type: 'mouseup', button: 4 }, 1],
    [{ type: 'mouseup', button: 0 }, 0],
  ])('%j steps %d', (event, step) => {
    expect(historyStep(event)).toBe(step);
  });
});

describe('brand colour', () => {
  it.each([
    ['#0AA775', true],
    ['#abc', true],
    [' #aa3300 ', true],
    ['red', false],
    ['#12345', false],
    ['#aa3300; background: url(x)', false],
    ['', false],
    [null, false],
  ])('%j is a colour: %s', (text, ok) => {
    expect(isBrandColour(text)).toBe(ok);
  });
});
