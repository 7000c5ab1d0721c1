// A file put into the show (dropped, picked, or lumoraStudio.putFile) as the
// member it becomes: any module is the music; a PNG for a picture member is
// converted to the TGA the effects read, by the program (the same code as
// bigpack, so the bytes are the same). Plain functions; the conversion is
// handed in.
import { isModuleFile, kModuleName, memberName } from './members.js';

const kPngSignature = [0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A];

export function looksLikePng(bytes) {
  return bytes.length >= kPngSignature.length && kPngSignature.every((b, i) => bytes[i] === b);
}

// name: the member name asked for; bytes: the file's. convertPicture(bytes)
// gives {bytes} or {problem}. Result: {name, bytes}, or {name, fault} naming
// the member and what is wrong.
export function memberFile(name, bytes, convertPicture) {
  let member = memberName(name);
  if (isModuleFile(member)) member = kModuleName;
  if (member.endsWith('.tga') && looksLikePng(bytes)) {
    const picture = convertPicture(bytes);
    if (picture.problem) return { name: member, fault: `${member}: ${picture.problem}` };
    return { name: member, bytes: picture.bytes };
  }
  return { name: member, bytes };
}
