// A zip archive of whole files, stored without compression: what the studio's
// "publish" hands over. The archive's big members (the program, the show's
// archive) are compressed already, so deflating them would cost time for
// little; stored entries also keep this writer small enough to read in one go.
// Every entry gets the same fixed date, so the same site gives the same bytes.
import { crc32 } from '../shared.js';

const kDosDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01, the format's first day
const kDosTime = 0;
const kUtf8Names = 0x0800;                 // general purpose bit 11: names are UTF-8

function writer(size) {
  const bytes = new Uint8Array(size);
  const view = new DataView(bytes.buffer);
  let at = 0;
  return {
    bytes,
    get at() { return at; },
    u16(v) { view.setUint16(at, v, true); at += 2; },
    u32(v) { view.setUint32(at, v >>> 0, true); at += 4; },
    put(b) { bytes.set(b, at); at += b.length; },
  };
}

// entries: [{name, bytes}] in the order they are to be stored; names use '/'
// between folders. Returns the zip file's bytes.
export function makeZip(entries) {
  const encoder = new TextEncoder();
  const files = entries.map((e) => {
    const name = encoder.encode(e.name);
    if (!name.length || name.length > 0xFFFF) throw new Error('zip: the name "' + e.name + '" cannot be stored');
    if (e.bytes.length > 0xFFFFFFFE) throw new Error('zip: ' + e.name + ' is too big for a zip without zip64');
    return { name, bytes: e.bytes, crc: crc32(e.bytes), offset: 0 };
  });
  if (files.length > 0xFFFF) throw new Error('zip: too many files');
  let size = 22;
  for (const f of files) size += 30 + f.name.length + f.bytes.length + 46 + f.name.length;
  if (size > 0xFFFFFFFF) throw new Error('zip: the site is too big for a zip without zip64');
  const out = writer(size);
  const header = (f) => {
    out.u16(20);          // version needed: 2.0
    out.u16(kUtf8Names);
    out.u16(0);           // stored
    out.u16(kDosTime);
    out.u16(kDosDate);
    out.u32(f.crc);
    out.u32(f.bytes.length);
    out.u32(f.bytes.length);
    out.u16(f.name.length);
    out.u16(0);           // no extra field
  };
  for (const f of files) {
    f.offset = out.at;
    out.u32(0x04034B50);
    header(f);
    out.put(f.name);
    out.put(f.bytes);
  }
  const directory = out.at;
  for (const f of files) {
    out.u32(0x02014B50);
    out.u16(20);          // made by: 2.0, MS-DOS attributes
    header(f);
    out.u16(0);           // no comment
    out.u16(0);           // disk 0
    out.u16(0);           // internal attributes
    out.u32(0);           // external attributes
    out.u32(f.offset);
    out.put(f.name);
  }
  const directorySize = out.at - directory;
  out.u32(0x06054B50);
  out.u16(0);
  out.u16(0);
  out.u16(files.length);
  out.u16(files.length);
  out.u32(directorySize);
  out.u32(directory);
  out.u16(0);
  return out.bytes;
}
