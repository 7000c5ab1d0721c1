// The archive's members as the studio page handles them: the script's text
// and bytes, and members' names. Plain functions (node's tests call them).

export const kScriptName = 'velmor.script';
// The music: any module file dropped takes its place, whatever its name.
export const kModuleName = 'intro\\velmor.mod';

// The module formats the music player reads.
const kModuleExtensions = ['mod', 'xm', 's3m', 'it', 'mptm'];

function extension(name) {
  const dot = name.lastIndexOf('.');
  return dot < 0 ? '' : name.slice(dot + 1).toLowerCase();
}

export function isModuleFile(fileName) { return kModuleExtensions.includes(extension(fileName)); }

// A PNG stands for the picture member of the same name (bigpack and the
// program convert it to the TGA the effects read).
export function isPngFile(fileName) { return extension(fileName) === 'png'; }

// The texts effects read: they open in the editor beside the script.
export function isTextMember(name) { return name === kScriptName || extension(name) === 'txt'; }

// The editor holds LF; the show's files are Latin-1 with CR LF ('?' for
// what Latin-1 cannot hold).
export function scriptBytes(text) {
  const crlf = text.replace(/\r\n/g, '\n').replace(/\n/g, '\r\n');
  const bytes = new Uint8Array(crlf.length);
  for (let i = 0; i < crlf.length; i++) {
    const c = crlf.charCodeAt(i);
    bytes[i] = c < 256 ? c : 0x3F;
  }
  return bytes;
}

export function scriptText(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 8192)
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
  return text.replace(/\r\n/g, '\n');
}

export function sameBytes(a, b) {
  if (!a || !b || a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

// A member's name as the program keeps its edits: lower case, '\' between
// folders.
export function memberName(name) {
  return name.toLowerCase().replace(/\//g, '\\');
}

// The member a dropped file of this name replaces: the music for any module
// file; else the one whose last name part it is (case-insensitively; a PNG
// counts as its .tga); else a new member under its name in lower case, with
// what a member name cannot hold as '_', at most 31 characters.
export function droppedName(fileName, known) {
  if (isModuleFile(fileName)) return kModuleName;
  let lower = fileName.toLowerCase();
  if (isPngFile(lower)) lower = lower.slice(0, -4) + '.tga';
  const found = known.find((name) => memberName(name).split('\\').pop() === lower);
  return found ? memberName(found) : lower.replace(/[^a-z0-9._\\-]/g, '_').slice(0, 31);
}

// A name typed for an added member, or null when it cannot be one: empty,
// longer than 31 characters, or taken.
export function renamedMember(typed, taken) {
  const name = memberName(typed.trim());
  return name && name.length <= 31 && !taken.includes(name) ? name : null;
}
