// The archive's members as the studio page handles them: the script's text
// and bytes, and members' names. Plain functions (node's tests call them).

export const kScriptName = 'velmor.script';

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

// The member a dropped file of this name replaces: the one whose last name
// part it is (case-insensitively); else a new member under its name in lower
// case, with what a member name cannot hold as '_', at most 31 characters.
export function droppedName(fileName, known) {
  const lower = fileName.toLowerCase();
  const found = known.find((name) => memberName(name).split('\\').pop() === lower);
  return found ? memberName(found) : lower.replace(/[^a-z0-9._\\-]/g, '_').slice(0, 31);
}

// A name typed for an added member, or null when it cannot be one: empty,
// longer than 31 characters, or taken.
export function renamedMember(typed, taken) {
  const name = memberName(typed.trim());
  return name && name.length <= 31 && !taken.includes(name) ? name : null;
}
