// The publish zip against Info-ZIP's unzip, an independent reader: every
// entry's name and bytes come back, and its CRC checks.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';
import { makeZip } from '../../../Base/Platform/web/studio/zip.js';

test('a zip of stored files that unzip reads back byte for byte', () => {
  const big = new Uint8Array(300000).map((_, i) => (i * 7919) & 0xFF);
  const entries = [
    { name: 'index.html', bytes: new TextEncoder().encode('<!doctype html>\n') },
    { name: 'empty.txt', bytes: new Uint8Array(0) },
    { name: 'site/lumora.wasm', bytes: big },
    { name: 'notes/read me.txt', bytes: new Uint8Array([0, 255, 10, 13]) },
  ];
  const zip = makeZip(entries);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lumora-zip-'));
  try {
    const file = path.join(dir, 'site.zip');
    fs.writeFileSync(file, zip);
    execFileSync('unzip', ['-tq', file]);  // throws on a bad CRC or layout
    const names = execFileSync('unzip', ['-Z1', file], { encoding: 'utf8' }).trim().split('\n');
    assert.deepEqual(names, entries.map((e) => e.name));
    for (const e of entries)
      assert.ok(Buffer.from(e.bytes).equals(execFileSync('unzip', ['-p', file, e.name], { maxBuffer: 1 << 24 })), e.name);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
  // The same entries, the same bytes (no clock in the file).
  assert.deepEqual(makeZip(entries), zip);
});
