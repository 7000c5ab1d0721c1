// A sync track's key as a script line: where a dragged key lands, the time
// it is written with, the line with a word replaced, a new key's value.
import assert from 'node:assert/strict';
import test from 'node:test';
import { colourText, numberText, rewriteKeyLine, secondsText, snapKey, trackValue,
         whenText } from '../../../Base/Platform/web/studio/key-edit.js';
import { noteName, noteTip, readMusic } from '../../../Base/Platform/web/studio/lanes.js';

// Rows 0.125 s apart: order 0 rows 0..7, then order 1 rows 0..7 twice (a
// pattern loop: its second visits are not first visits).
const rows = [];
for (let r = 0; r < 8; r++) rows.push([r * 0.125, 0, r, 1]);
for (let r = 0; r < 8; r++) rows.push([1 + r * 0.125, 1, r, 1]);
for (let r = 0; r < 8; r++) rows.push([2 + r * 0.125, 1, r, 0]);

test('seconds are written rounded down to a microsecond', () => {
  for (const [seconds, text] of [[0, '0'], [2.5, '2.5'], [100 / 70, '1.428571'], [1.000001, '1.000001'],
                                 [12.9999999, '12.999999'], [0.1 + 0.2, '0.3']])
    assert.equal(secondsText(seconds), text, String(seconds));
});

test('a key lands on the nearest first visit of a row, between its neighbours', () => {
  const cases = [
    // wanted, options, expected time and word
    [0.3, {}, 0.25, '@0:2'],
    [0.32, {}, 0.375, '@0:3'],
    [1.06, {}, 1.0, '@1:0'],
    [0.3, { high: 0.2 }, 0.125, '@0:1'],               // not past the next key
    [0.3, { low: 0.26, high: 0.3 }, 0.3, '@0.3'],      // no row between the neighbours: its time
    [2.06, {}, 1.875, '@1:7'],                         // a loop's repeat is no row to land on
    [3, { byFrame: true }, 3, '@3'],                   // Shift: the nearest frame
    [1.005, { byFrame: true }, 1, '@1:0'],              // a frame on a row's first visit is that row
    [100.4 / 70, { byFrame: true }, 1.428571, '@1.428571'],
    [5, { low: 0.4, high: 0.4 }, 0.4, '@0.4'],
  ];
  for (const [wanted, options, time, when] of cases) {
    const placed = snapKey(wanted, { rows, fps: 70, ...options });
    assert.equal(placed.when, when, `${wanted} ${JSON.stringify(options)}`);
    assert.ok(Math.abs(placed.time - time) < 1e-9, `${wanted}: ${placed.time}`);
  }
  // Rounded down, a frame's time never passes the key before it.
  const low = 100 / 70;
  assert.ok(snapKey(low + 1e-9, { rows: [], fps: 70, low, byFrame: false }).time >= low);
  assert.equal(whenText(0.25, rows), '@0:2');
  assert.equal(whenText(2.25, rows), '@2.25');
  assert.equal(whenText(0.25, null), '@0.25');
});

test('a key line with a word replaced keeps its spacing and comment', () => {
  const cases = [
    ['Zoom  @0:0   10', { when: '@1:4' }, 'Zoom  @1:4   10'],
    ['Zoom @0:0 10 linear // in', { value: '12.5' }, 'Zoom @0:0 12.5 linear // in'],
    ['Zoom @0:0 10', { interpolation: 'smooth' }, 'Zoom @0:0 10 smooth'],
    ['Zoom @0:0 10 // in', { interpolation: 'ramp' }, 'Zoom @0:0 10 ramp // in'],
    ['Zoom @0:0 10', { interpolation: 'step' }, 'Zoom @0:0 10'],
    ['  Sky\t@3.5\t#FF0000\tstep', { when: '@4', value: '#00FF00', interpolation: 'linear' },
     '  Sky\t@4\t#00FF00\tlinear'],
  ];
  for (const [line, change, expected] of cases) assert.equal(rewriteKeyLine(line, change), expected);
});

test('values as keys write them, and the curve between keys', () => {
  assert.equal(numberText(12.3456, 0.01), '12.35');
  assert.equal(numberText(12, 0.01), '12');
  assert.equal(numberText(-0.0001, 0.1), '0');
  assert.equal(colourText(0xff8000), '#FF8000');
  assert.equal(colourText('#0a0b0c'), '#0A0B0C');
  const keys = [{ time: 1, value: 10, interpolation: 'step' }, { time: 2, value: 30, interpolation: 'smooth' },
                { time: 4, value: 20, interpolation: 'step' }];
  for (const [time, value] of [[0, 10], [1.5, 10], [2, 30], [3, 25], [5, 20]])
    assert.equal(trackValue(keys, time), value, String(time));
  const colours = [{ time: 0, value: '#000000', interpolation: 'linear' }, { time: 2, value: '#FF8001', interpolation: 'step' }];
  assert.equal(trackValue(colours, 1), '#804001');  // each channel rounded half up
  assert.equal(noteName(1), 'C-0');
  assert.equal(noteName(50), 'C#4');
  // A note's colour as CSS and as the opaque pixel an ImageData holds (R, G, B, A in memory).
  const music = readMusic('{"channels":1,"notes":[[0,0,0,0,1,1,49,16744448]],"rows":[]}');
  assert.equal(music.colours[0xFF8000], '#FF8000');
  assert.deepEqual([...new Uint8Array(new Uint32Array([music.pixels[0xFF8000]]).buffer)], [0xFF, 0x80, 0x00, 0xFF]);
  // A note's tooltip: its name, instrument and ORDER:ROW.
  assert.equal(noteTip([1.5, 105, 12, 40, 3, 7, 49, 0]), 'C-4  instrument 7  12:40  channel 3');
});

test("the timeline's hit test: the core's answer in a track's lane and in a channel's note lane", async () => {
  const { hitTest, laneY } = await import('../../../Base/Platform/web/studio/timeline.js');
  // 700 frames on 700 pixels; a track's lane at 3..5, note lanes at 5..5.75 and 5.75..6.5.
  const model = {
    frames: 700, fps: 70, events: [], bars: [],
    layout: { items: [
      { kind: 'trackLane', x0: 0, x1: 700, y0: 3, y1: 5, index: 0 },
      { kind: 'key', x0: 70, x1: 70, y0: 4, y1: 4, index: 0, owner: 0 },
      { kind: 'noteLane', x0: 0, x1: 700, y0: 5, y1: 5.75, index: 1 },
      { kind: 'noteLane', x0: 0, x1: 700, y0: 5.75, y1: 6.5, index: 2 },
    ] },
  };
  // The core (the program's studio_hit) says which item: here, what each case names.
  const at = (x, lane, answer) => hitTest(model, x, laneY(lane), 700, () => answer);
  assert.deepEqual(at(72, 4, 1), { key: { track: 0, index: 0, item: model.layout.items[1] } });
  assert.deepEqual(at(100, 4, 0), { lane: 0 });
  assert.deepEqual(at(71, 5.3, -2), { note: 0, channel: 1 });     // note 0 of the music's list
  assert.deepEqual(at(140, 5.3, 2), { noteLane: 1 });
  assert.deepEqual(at(139, 6, -3), { note: 1, channel: 2 });
});

test("a lane's fold switch: its triangle and name fold it, a key close by comes first", async () => {
  const { foldSwitch, hitTest, laneY } = await import('../../../Base/Platform/web/studio/timeline.js');
  // A track "Zoom" (a key at frame 2, near the switch, high in the lane), a
  // folded track "Sky", channel 1 open and channel 2 folded.
  const model = {
    frames: 700, fps: 70, events: [], bars: [],
    layout: { items: [
      { kind: 'trackLane', x0: 0, x1: 700, y0: 3, y1: 5, index: 0, text: 'Zoom' },
      { kind: 'key', x0: 2, x1: 2, y0: 4.5, y1: 4.5, index: 0, owner: 0 },
      { kind: 'trackLane', x0: 0, x1: 700, y0: 5, y1: 5.5, index: 1, text: 'Sky', folded: true },
      { kind: 'noteLane', x0: 0, x1: 700, y0: 5.5, y1: 6.25, index: 1, text: '1' },
      { kind: 'noteLane', x0: 0, x1: 700, y0: 6.25, y1: 6.75, index: 2, text: '2', folded: true },
    ] },
  };
  // What the core answers there (the key, a lane, channel 1's note 0).
  const at = (x, y, answer) => hitTest(model, x, y, 700, () => answer);
  const top = laneY(3);
  const cases = [
    [20, top + 4, 0, { fold: { track: 0, name: 'Zoom', folded: false } }],   // on the name
    [2, top + 4, 1, { fold: { track: 0, name: 'Zoom', folded: false } }],    // the key is 20 pixels lower
    [2, laneY(4.5), 1, { key: { track: 0, index: 0, item: model.layout.items[1] } }],
    [40, top + foldSwitch.height + 1, 0, { lane: 0 }],                        // under the switch
    [60, top + 4, 0, { lane: 0 }],                                            // past the name
    [8, laneY(5.2), 2, { fold: { track: 1, name: 'Sky', folded: true } }],
    [200, laneY(5.2), 2, { lane: 1, folded: true }],
    [5, laneY(5.6), -2, { fold: { channel: 1, folded: false } }],
    [100, laneY(5.6), -2, { note: 0, channel: 1 }],
    [5, laneY(6.4), 4, { fold: { channel: 2, folded: true } }],
    [100, laneY(6.4), 4, { noteLane: 2, folded: true }],
  ];
  for (const [x, y, answer, expected] of cases) assert.deepEqual(at(x, y, answer), expected, `${x},${y}`);
});

test("a number key's value stays in its track's range, where it has one", async () => {
  const { clampToTrack } = await import('../../../Base/Platform/web/studio/key-edit.js');
  const amount = { kind: 'number', low: 0, high: 255 };
  for (const [value, kept] of [[-3, 0], [0, 0], [12.5, 12.5], [255, 255], [300, 255]])
    assert.equal(clampToTrack(value, amount), kept, String(value));
  assert.equal(clampToTrack(-1e6, { kind: 'number' }), -1e6);  // no parameter bounds it
});
