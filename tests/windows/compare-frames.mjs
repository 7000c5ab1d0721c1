// node compare-frames.mjs EXPECTED_DIR ACTUAL_DIR
// Compares two --record folders pixel for pixel: the same frame files, each
// with the same pixels (files with equal bytes are equal at once; others are
// decoded). Prints the frames that differ, exit 1 if any does or a frame is
// missing on either side.
import fs from 'node:fs';
import path from 'node:path';
import { readPngRgba } from '../web/native-frames.mjs';

const [expectedDir, actualDir] = process.argv.slice(2);
const list = (dir) => fs.readdirSync(dir).filter((f) => /^frame-\d+\.png$/.test(f)).sort();
const expected = list(expectedDir);
const actual = new Set(list(actualDir));
let differ = 0, missing = 0;
for (const name of expected) {
  if (!actual.delete(name)) {
    if (missing++ < 10) console.log(`missing: ${name}`);
    continue;
  }
  const a = fs.readFileSync(path.join(expectedDir, name));
  const b = fs.readFileSync(path.join(actualDir, name));
  if (a.equals(b)) continue;
  const pa = readPngRgba(path.join(expectedDir, name));
  const pb = readPngRgba(path.join(actualDir, name));
  if (pa.equals(pb)) continue;
  let pixels = 0;
  for (let i = 0; i < pa.length; i += 4) if (pa.readUInt32LE(i) !== pb.readUInt32LE(i)) pixels++;
  if (differ++ < 20) console.log(`differs: ${name} (${pixels} pixels)`);
}
for (const name of actual) if (missing++ < 10) console.log(`extra: ${name}`);
console.log(`${expected.length} frames compared: ${differ} differ, ${missing} missing or extra`);
process.exit(differ || missing || expected.length === 0 ? 1 : 0);
