// The pages' plain functions: the address, CRC-32, the seek bar's sums.
// Run by node's own test runner (scripts/test --web).
import assert from 'node:assert/strict';
import test from 'node:test';
import zlib from 'node:zlib';
import { archiveFromAddress, crc32, frameName, kShowArchive } from '../../../Base/Platform/web/shared.js';
import { addressWithSound, linkToFrame, requestFromAddress, seekPercent,
         soundFromAddress } from '../../../Base/Platform/web/address.js';

const address = (query) => new URLSearchParams(query);

test('CRC-32 is zlib\'s', () => {
  assert.equal(crc32(new Uint8Array(0)), 0);
  assert.equal(crc32(new TextEncoder().encode('123456789')), 0xCBF43926);
  const bytes = new Uint8Array(320 * 240 * 4).map((_, i) => (i * 2654435761) >>> 24);
  assert.equal(crc32(bytes), zlib.crc32(bytes));
  assert.equal(frameName(7, bytes), 'frame 7 crc32 ' + zlib.crc32(bytes).toString(16).padStart(8, '0'));
  assert.match(frameName(0, new Uint8Array([0])), /^frame 0 crc32 [0-9a-f]{8}$/);
});

test('the archive named in the address is a plain file name of the folder', () => {
  assert.equal(archiveFromAddress(address('')), kShowArchive);
  assert.equal(archiveFromAddress(address('archive=small-1.bigfile')), 'small-1.bigfile');
  for (const bad of ['../x.bigfile', '.hidden', 'a/b', 'http://x', '', 'x'.repeat(201), 'name with space'])
    assert.throws(() => archiveFromAddress(address('archive=' + encodeURIComponent(bad))),
      { message: `The archive name "${bad}" is not a plain file name` }, bad);
});

test('sound settings from the address', () => {
  const cases = [
    ['', [100, 8, 0]],
    ['stereo=0&interpolation=1&amiga=unfiltered', [0, 1, 4]],
    ['stereo=200&interpolation=4&amiga=a500', [200, 4, 2]],
    ['stereo=201', 'The stereo value "201" is not a percentage from 0 to 200'],
    ['stereo=-1', 'The stereo value "-1" is not a percentage from 0 to 200'],
    ['stereo=50.5', 'The stereo value "50.5" is not a percentage from 0 to 200'],
    ['interpolation=3', 'The interpolation value "3" is not 1, 2, 4 or 8'],
    ['amiga=A500', 'The amiga value "A500" is not one of off, auto, a500, a1200, unfiltered'],
  ];
  for (const [query, expected] of cases) {
    if (typeof expected === 'string') assert.throws(() => soundFromAddress(address(query)), { message: expected }, query);
    else assert.deepEqual(soundFromAddress(address(query)), expected, query);
  }
  // The menu's address leaves the defaults out and keeps the rest.
  assert.equal(addressWithSound('?t=5&stereo=50', { stereo: '100', interpolation: '2', amiga: 'off' }),
    '?t=5&interpolation=2');
  assert.equal(addressWithSound('?stereo=50', { stereo: '100', interpolation: '8', amiga: 'off' }), '');
});

test('the request: frames, t, and their faults', () => {
  assert.deepEqual(requestFromAddress(address('frames=12899&t=60.5&archive=a.bigfile')),
    { frames: 12899, archive: 'a.bigfile', sound: [100, 8, 0], start: 60.5, startFrame: -1 });
  const faults = [
    ['frames=0', 'The frames value "0" is not a whole number from 1'],
    ['frames=1e3', 'The frames value "1e3" is not a whole number from 1'],
    ['t=-1', 'The time t="-1" is not a number of seconds'],
    ['t=1.2.3', 'The time t="1.2.3" is not a number of seconds'],
    // The first fault in the address' order is the one named.
    ['frames=x&stereo=300', 'The frames value "x" is not a whole number from 1'],
  ];
  for (const [query, message] of faults) assert.throws(() => requestFromAddress(address(query)), { message }, query);
});

test('a link to a frame opens on that frame', () => {
  const fps = 70;
  // The program's first frame at or after t (FrameAtOrAfter).
  const frameAtOrAfter = (t) => {
    let frame = Math.floor(t * fps);
    while (frame > 0 && (frame - 1) / fps >= t) frame--;
    while (frame / fps < t) frame++;
    return frame;
  };
  for (let frame = 0; frame <= 13000; frame++) {
    const href = linkToFrame('http://host/index.html?frames=5&stereo=50', frame, fps);
    const url = new URL(href);
    assert.equal(url.searchParams.get('frames'), null);
    assert.equal(url.searchParams.get('stereo'), '50');
    assert.equal(frameAtOrAfter(Number(url.searchParams.get('t'))), frame, href);
  }
});

test('seek bar marks span the bar', () => {
  assert.equal(seekPercent(0, 12899), 0);
  assert.equal(seekPercent(12898, 12899), 100);
  assert.equal(seekPercent(0, 1), 0);
  assert.equal(seekPercent(0, 0), 0);
});
