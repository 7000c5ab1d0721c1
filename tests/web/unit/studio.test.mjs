// The studio page's plain functions: the script's bytes and line ends,
// member names, the timeline's sums and hit tests.
import assert from 'node:assert/strict';
import test from 'node:test';
import { droppedName, memberName, renamedMember, sameBytes, scriptBytes,
         scriptText } from '../../../Base/Platform/web/studio/members.js';
import { barLit, hitTest, layout, markLit, rowTop, secondsStep, xFrame } from '../../../Base/Platform/web/studio/timeline.js';

test('the script: LF in the editor, Latin-1 with CR LF in the show', () => {
  const bytes = scriptBytes('[EFFECTS]\n1 Plasma // Grüße\r\n€\n');
  assert.deepEqual([...bytes], [...Buffer.from('[EFFECTS]\r\n1 Plasma // Gr\xfc\xdfe\r\n?\r\n', 'latin1')]);
  assert.equal(scriptText(bytes), '[EFFECTS]\n1 Plasma // Grüße\n?\n');
  // Longer than one String.fromCharCode batch, every byte value but the
  // line ends, which the editor's text changes.
  const all = new Uint8Array(20000).map((_, i) => (i % 256 === 10 || i % 256 === 13 ? 32 : i % 256));
  assert.ok(sameBytes(scriptBytes(scriptText(all)), all));
  assert.ok(!sameBytes(all, all.subarray(1)) && !sameBytes(all, null) && sameBytes(new Uint8Array(0), new Uint8Array(0)));
});

test('member names as the program keeps its edits', () => {
  const shipped = ['velmor.script', 'intro\\velmor.mod', 'intro\\ten2.tga'];
  const cases = [
    ['TEN2.TGA', 'intro\\ten2.tga'],       // the member whose last name part it is
    ['velmor.mod', 'intro\\velmor.mod'],
    ['Velmor.Script', 'velmor.script'],
    ['New Picture.TGA', 'new_picture.tga'],  // added, in lower case
    ['x'.repeat(40) + '.tga', 'x'.repeat(31)],
  ];
  for (const [file, member] of cases) assert.equal(droppedName(file, shipped), member, file);
  assert.equal(memberName('Intro/Sub/A.TGA'), 'intro\\sub\\a.tga');
  assert.equal(renamedMember(' Pics/Logo.TGA ', ['other.tga']), 'pics\\logo.tga');
  for (const bad of ['', '   ', 'other.tga', 'x'.repeat(32)]) assert.equal(renamedMember(bad, ['other.tga']), null, bad);
});

test('timeline: the frame under a point, and what a click hits', () => {
  const model = {
    frames: 1000, patternFrames: [0, 500], rows: [10, 20, 20],
    bars: [
      { name: 'A', row: 0, startFrame: 100, endFrame: 300, startLine: 5, endLine: 9 },
      { name: 'B', row: 2, startFrame: 400, endFrame: 401, startLine: 12, endLine: 0 },
    ],
    events: [
      { frame: 100, firstLine: 4, lastLine: 6 },
      { frame: 103, firstLine: 8, lastLine: 10 },
    ],
  };
  const width = 1000;  // a pixel per frame
  const markY = layout.ruler + 2, rowY = (row) => rowTop(row) + 5;
  assert.equal(xFrame(model, -5, width), 0);
  assert.equal(xFrame(model, 2000, width), 999);
  assert.equal(xFrame(model, 250.4, width), 250);
  const cases = [
    [101, markY, { mark: model.events[0] }],   // the nearest of two marks
    [103, markY, { mark: model.events[1] }],
    [108, markY, null],                        // more than 4 pixels away
    [5, 10, null],                             // the ruler
    [150, rowY(0), { bar: model.bars[0], nearEnd: false }],
    [250, rowY(0), { bar: model.bars[0], nearEnd: true }],
    [250, rowY(1), null],                      // an empty row
    [402, rowY(2), { bar: model.bars[1], nearEnd: false }],  // a short bar is 2 pixels wide; no end line
    [403, rowY(2), null],
  ];
  for (const [x, y, expected] of cases) assert.deepEqual(hitTest(model, x, y, width), expected, `${x},${y}`);
  assert.equal(hitTest(null, 1, 1, width), null);

  // The cursor in an event: its mark, and the bars it starts or ends.
  assert.ok(markLit(model.events[0], 4) && !markLit(model.events[0], 7));
  assert.ok(barLit(model, model.bars[0], 5) && barLit(model, model.bars[0], 9) && !barLit(model, model.bars[0], 7));
  assert.ok(!barLit(model, model.bars[1], 9));
  // The ruler's seconds at least 40 pixels apart.
  assert.equal(secondsStep(184, 1000), 10);
  assert.equal(secondsStep(10, 1000), 1);
  assert.equal(secondsStep(100000, 100), 120);
});
