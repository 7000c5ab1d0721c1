// Small files the web tests make for themselves: a PNG with alpha, and an XM
// module (the studio takes any module libopenmpt reads as the music).
import zlib from 'node:zlib';

function chunk(type, data) {
  const head = Buffer.alloc(4);
  head.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(zlib.crc32(body));
  return Buffer.concat([head, body, crc]);
}

// An 8-bit RGBA PNG; pixel(x, y) gives [r, g, b, a].
export function makePng(width, height, pixel) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const raw = Buffer.alloc(height * (1 + width * 4));
  for (let y = 0; y < height; y++)
    for (let x = 0; x < width; x++) raw.set(pixel(x, y), y * (1 + width * 4) + 1 + x * 4);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]), chunk('IHDR', header),
                        chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

// A 4-channel XM: `orders` plays of one 64-row pattern at speed 3, 125 BPM
// (a row 0.06 s, a pattern 3.84 s), a C-4 of a looped square wave on
// channel 1 at every 4th row.
export function makeXm(orders) {
  const channels = 4, rows = 64;
  const head = Buffer.alloc(60 + 276);
  head.write('Extended Module: ', 0, 'latin1');
  head.write('tiny', 17, 'latin1');
  head[37] = 0x1A;
  head.write('lumora test', 38, 'latin1');
  head.writeUInt16LE(0x0104, 58);
  let at = 60;
  for (const value of [276]) { head.writeUInt32LE(value, at); at += 4; }
  for (const value of [orders, 0, channels, 1, 1, 1, 3, 125]) { head.writeUInt16LE(value, at); at += 2; }
  // The order table: pattern 0 throughout (already zero).

  const packed = [];
  for (let row = 0; row < rows; row++)
    for (let channel = 0; channel < channels; channel++) {
      if (channel === 0 && row % 4 === 0) packed.push(0x83, 49, 1);  // note C-4, instrument 1
      else packed.push(0x80);
    }
  const pattern = Buffer.alloc(9);
  pattern.writeUInt32LE(9, 0);
  pattern.writeUInt16LE(rows, 5);
  pattern.writeUInt16LE(packed.length, 7);

  const instrument = Buffer.alloc(263);
  instrument.writeUInt32LE(263, 0);
  instrument.write('square', 4, 'latin1');
  instrument.writeUInt16LE(1, 27);   // one sample
  instrument.writeUInt32LE(40, 29);  // its header's size
  const sampleLength = 32;
  const sample = Buffer.alloc(40);
  sample.writeUInt32LE(sampleLength, 0);
  sample.writeUInt32LE(0, 4);
  sample.writeUInt32LE(sampleLength, 8);
  sample[12] = 64;    // volume
  sample[14] = 1;     // forward loop, 8-bit
  sample[15] = 128;   // panning
  // 8-bit samples are stored as deltas.
  const data = Buffer.alloc(sampleLength);
  let previous = 0;
  for (let i = 0; i < sampleLength; i++) {
    const value = i < sampleLength / 2 ? 64 : -64;
    data[i] = (value - previous) & 0xFF;
    previous = value;
  }
  return Buffer.concat([head, pattern, Buffer.from(packed), instrument, sample, data]);
}
