// The native program's frames, the reference the browser's frames are
// compared with (web_test.mjs, studio_test.mjs).
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { execFileSync } from 'node:child_process';

// PNG (8-bit RGB or RGBA, not interlaced) to RGBA bytes, alpha 255.
export function readPngRgba(file) {
  const data = fs.readFileSync(file);
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < data.length) {
    const length = data.readUInt32BE(pos);
    const type = data.toString('latin1', pos + 4, pos + 8);
    const body = data.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[body[9]];
      if (body[8] !== 8 || !channels || body[12] !== 0) throw new Error(file + ': not an 8-bit RGB(A) PNG');
    } else if (type === 'IDAT') idat.push(body);
    pos += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride), row = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? row[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let p = line[i];
      if (filter === 1) p += a;
      else if (filter === 2) p += b;
      else if (filter === 3) p += (a + b) >> 1;
      else if (filter === 4) {
        const e = a + b - c, pa = Math.abs(e - a), pb = Math.abs(e - b), pc = Math.abs(e - c);
        p += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[i] = p & 0xFF;
    }
    for (let x = 0; x < width; x++) {
      const o = (y * width + x) * 4;
      out[o] = row[x * channels];
      out[o + 1] = row[x * channels + 1];
      out[o + 2] = row[x * channels + 2];
      out[o + 3] = 255;
    }
    [prev, row] = [row, prev];
  }
  return out;
}

// The native headless frame `index` (0-based) of an archive, as the hook's
// title would name it. --start runs the frames before it unseen. nativeDir:
// the native build (lumora); scratch: a folder for the recorded frames.
export function nativeFrame(nativeDir, scratch, archive, index) {
  const dir = fs.mkdtempSync(path.join(scratch, 'native-'));
  const args = ['--headless', '--archive', archive, '--record', dir, '--frames', String(index + 1)];
  if (index > 0) args.push('--start', ((index - 0.5) / 70).toFixed(9));
  execFileSync(path.join(nativeDir, 'lumora'), args, { cwd: dir, stdio: ['ignore', 'ignore', 'inherit'] });
  const frames = fs.readdirSync(dir).filter((f) => f.startsWith('frame-')).sort();
  if (frames.length === 0) return 'no frame';
  const last = frames[frames.length - 1];
  const k = Number(last.slice(6, 12));
  return `frame ${k} crc32 ${zlib.crc32(readPngRgba(path.join(dir, last))).toString(16).padStart(8, '0')}`;
}
