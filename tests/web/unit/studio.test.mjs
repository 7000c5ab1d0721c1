// The studio page's plain functions: the script's bytes and line ends,
// member names, the timeline's sums and hit tests.
import assert from 'node:assert/strict';
import test from 'node:test';
import { droppedName, isTextMember, memberName, renamedMember, sameBytes, scriptBytes,
         scriptText } from '../../../Base/Platform/web/studio/members.js';
import { barLit, hitTest, laneAt, laneY, layout, markLit, rowTop, secondsStep, timelineHeight, xFrame } from '../../../Base/Platform/web/studio/timeline.js';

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
    ['Ten2.png', 'intro\\ten2.tga'],     // a PNG is the picture of its name
    ['Logo.PNG', 'logo.tga'],
    ['tune.XM', 'intro\\velmor.mod'],    // any module is the music
    ['a.s3m', 'intro\\velmor.mod'], ['b.it', 'intro\\velmor.mod'], ['c.mptm', 'intro\\velmor.mod'],
    ['notes.txt', 'notes.txt'],
  ];
  for (const [file, member] of cases) assert.equal(droppedName(file, shipped), member, file);
  assert.equal(memberName('Intro/Sub/A.TGA'), 'intro\\sub\\a.tga');
  assert.deepEqual(['velmor.script', 'musikerliste.txt', 'intro\\a.tga', 'x.txt.bak'].map(isTextMember), [true, true, false, false]);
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
  // The core's layout of it, as the program sends it (frames across, lanes
  // down: the ruler, the marks, then the rows).
  model.layout = {
    frames: 1000, lanes: 5, items: [
      ...model.rows.map((_, row) => ({ kind: 'row', x0: 0, y0: 2 + row, x1: 1000, y1: 3 + row, index: row, line: 0 })),
      { kind: 'patternTick', x0: 500, y0: 0, x1: 500, y1: 1, text: '1', index: 1, line: 0 },
      ...model.bars.map((bar, i) => ({ kind: 'bar', x0: bar.startFrame, y0: 2 + bar.row, x1: bar.endFrame,
        y1: 3 + bar.row, index: i, line: bar.startLine })),
      ...model.events.map((mark, i) => ({ kind: 'mark', x0: mark.frame, y0: 1, x1: mark.frame, y1: 2, index: i,
        line: mark.firstLine })),
    ],
  };
  const width = 1000;  // a pixel per frame
  const markY = layout.ruler + 2, rowY = (row) => rowTop(row) + 5;
  assert.equal(xFrame(model, -5, width), 0);
  assert.equal(xFrame(model, 2000, width), 999);
  assert.equal(xFrame(model, 250.4, width), 250);
  // Which item lies under a point, the core answers (the program's
  // studio_hit, tested with the layout natively); the page turns its answer
  // into what a click means. The stand-in answers what each case names and
  // keeps what it was asked.
  let asked = null;
  const core = (answer) => (x, y, slack) => { asked = [x, y, slack]; return answer; };
  const itemOf = (kind, index) => model.layout.items.findIndex((i) => i.kind === kind && i.index === index);
  const cases = [
    [101, markY, itemOf('mark', 0), { mark: model.events[0] }],
    [5, 10, -1, null],
    [150, rowY(0), itemOf('bar', 0), { bar: model.bars[0], nearEnd: false }],
    [250, rowY(0), itemOf('bar', 0), { bar: model.bars[0], nearEnd: true }],   // its second half: its end
    [402, rowY(2), itemOf('bar', 1), { bar: model.bars[1], nearEnd: false }],  // a bar without an end line
    [500, 5, itemOf('patternTick', 1), null],                                  // nothing a click acts on
  ];
  for (const [x, y, answer, expected] of cases)
    assert.deepEqual(hitTest(model, x, y, width, core(answer)), expected, `${x},${y}`);
  assert.equal(hitTest(null, 1, 1, width, core(0)), null);
  // The core is asked in its units: frames across, lanes down, and the
  // frames one pixel spans.
  hitTest(model, 250, rowY(1), 500, core(-1));
  assert.deepEqual(asked, [500, laneAt(rowY(1)), 2]);
  for (const lane of [0, 0.5, 1, 1.5, 2, 3.25, 4.5]) assert.equal(laneAt(laneY(lane)), lane);
  // The lanes in pixels: the ruler, the marks' strip, the rows.
  assert.deepEqual([laneY(0), laneY(1), laneY(2), laneY(4.5)], [0, layout.ruler, layout.ruler + layout.marks,
    layout.ruler + layout.marks + 2.5 * layout.row]);
  assert.equal(timelineHeight(model), rowTop(3) + 4);

  // The cursor in an event: its mark, and the bars it starts or ends.
  assert.ok(markLit(model.events[0], 4) && !markLit(model.events[0], 7));
  assert.ok(barLit(model, model.bars[0], 5) && barLit(model, model.bars[0], 9) && !barLit(model, model.bars[0], 7));
  assert.ok(!barLit(model, model.bars[1], 9));
  // The ruler's seconds at least 40 pixels apart.
  assert.equal(secondsStep(184, 1000), 10);
  assert.equal(secondsStep(10, 1000), 1);
  assert.equal(secondsStep(100000, 100), 120);
});

test('shows: each show its own edit keys, named in the address', async () => {
  const { editKey, parseEditKey, newShowName, shippedShowName, showFromAddress } =
    await import('../../../Base/Platform/web/studio/shows.js');
  // The show list names the archive that is open.
  assert.equal(shippedShowName('velmorquenta.bigfile'), 'Velmor (as shipped)');
  assert.equal(shippedShowName('orbit.bigfile'), 'orbit.bigfile (as shipped)');
  assert.equal(editKey('a.bigfile', '', 'velmor.script'), 'a.bigfile\nvelmor.script');
  assert.equal(editKey('a.bigfile', 'show-1', 'intro\\x.tga'), 'a.bigfile\nshow-1\nintro\\x.tga');
  for (const [show, member] of [['', 'velmor.script'], ['show-2', 'intro\\velmor.mod']])
    assert.deepEqual(parseEditKey(editKey('a.bigfile', show, member), 'a.bigfile'), { show, member });
  assert.equal(parseEditKey('b.bigfile\nvelmor.script', 'a.bigfile'), null);
  assert.equal(newShowName([]), 'show-1');
  assert.equal(newShowName(['show-1', 'show-3']), 'show-2');
  const address = (text) => showFromAddress(new URLSearchParams(text));
  assert.deepEqual(['?show=show-1', '', '?show=', '?show=../x', '?show=Big', '?show=a%0Ab'].map(address),
                   ['show-1', '', '', '', '', '']);
});

test('a file put into the show: modules are the music, PNGs for pictures converted', async () => {
  const { memberFile, looksLikePng } = await import('../../../Base/Platform/web/studio/files.js');
  const png = new Uint8Array([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 1, 2]);
  const converted = new Uint8Array([9]);
  const convert = (bytes) => (bytes.length > 9 ? { bytes: converted } : { problem: 'not a readable PNG picture' });
  assert.ok(looksLikePng(png) && !looksLikePng(png.subarray(1)));
  assert.deepEqual(memberFile('Intro/Logo.TGA', png, convert), { name: 'intro\\logo.tga', bytes: converted });
  assert.deepEqual(memberFile('intro\\logo.tga', png.subarray(0, 9), convert),
                   { name: 'intro\\logo.tga', fault: 'intro\\logo.tga: not a readable PNG picture' });
  // A PNG under another name, and a TGA, are taken as they are.
  assert.deepEqual(memberFile('notes.bin', png, convert), { name: 'notes.bin', bytes: png });
  const tga = new Uint8Array([0, 0, 2]);
  assert.deepEqual(memberFile('a.tga', tga, convert), { name: 'a.tga', bytes: tga });
  assert.equal(memberFile('songs/Tune.XM', tga, convert).name, 'intro\\velmor.mod');
});
