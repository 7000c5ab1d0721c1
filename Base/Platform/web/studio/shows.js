// The shows the studio keeps: the shipped show (Velmor) and the author's own
// ones (the "New show" button), each with its edits apart in IndexedDB. A
// show of one's own is named in the address (studio.html?show=NAME); without
// one the page edits the shipped show. The pure functions are tested by node.
import { kShowArchive } from '../shared.js';

// One record per edited or added member. The shipped show's key is
// "archive\nmember" (as it always was); a show of one's own's is
// "archive\nshow\nmember". Member names never hold a line end.
export function editKey(archive, show, member) {
  return show ? `${archive}\n${show}\n${member}` : `${archive}\n${member}`;
}

// The parts of a key, or null for a key of another archive.
export function parseEditKey(key, archive) {
  const parts = String(key).split('\n');
  if (parts[0] !== archive) return null;
  if (parts.length === 2) return { show: '', member: parts[1] };
  if (parts.length === 3) return { show: parts[1], member: parts[2] };
  return null;
}

const kShowPattern = /^[a-z0-9][a-z0-9_-]{0,39}$/;

// The show named in the address: '' (the shipped one) when none or not a
// plain lower-case name.
export function showFromAddress(params) {
  const show = params.get('show') || '';
  return kShowPattern.test(show) ? show : '';
}

// The show list's name for the archive as shipped: the show it holds when
// that is Velmor, else the archive's own name (?archive=orbit.bigfile).
export function shippedShowName(archive) {
  return archive === kShowArchive ? 'Velmor (as shipped)' : `${archive} (as shipped)`;
}

// The first of "show-1", "show-2", ... not taken yet.
export function newShowName(taken) {
  for (let n = 1; ; n++) if (!taken.includes(`show-${n}`)) return `show-${n}`;
}

// The edits of one show of one archive in IndexedDB (database
// "lumora-studio", store "edits"); without storage the edits last as long as
// the page.
export function createSavedEdits(archive, show) {
  let db = null;
  const store = (mode) => db.transaction('edits', mode).objectStore('edits');
  // Every record of this archive: [{show, member, bytes}].
  const records = async () => {
    const found = [];
    if (!db) return found;
    await new Promise((resolve) => {
      const request = store('readonly').openCursor();
      request.onsuccess = () => {
        const cursor = request.result;
        if (!cursor) return resolve();
        const key = parseEditKey(cursor.key, archive);
        if (key) found.push({ ...key, bytes: new Uint8Array(cursor.value) });
        cursor.continue();
      };
      request.onerror = () => resolve();
    });
    return found;
  };
  return {
    async open() {
      if (!window.indexedDB) return;
      db = await new Promise((resolve) => {
        const request = indexedDB.open('lumora-studio', 1);
        request.onupgradeneeded = () => request.result.createObjectStore('edits');
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => resolve(null);
      });
    },
    // This show's edits: member -> bytes.
    async all() {
      const found = new Map();
      for (const record of await records()) if (record.show === show) found.set(record.member, record.bytes);
      return found;
    },
    // The names of the shows of one's own that have edits.
    async shows() {
      return [...new Set((await records()).map((record) => record.show).filter((name) => name))].sort();
    },
    put(member, bytes) { if (db) store('readwrite').put(bytes, editKey(archive, show, member)); },
    // Deletes a show of one's own: every record of it, in one transaction
    // (resolves once stored). The shipped show is never deleted this way.
    async deleteShow(name) {
      if (!db || !name) return;
      const members = (await records()).filter((record) => record.show === name).map((record) => record.member);
      await new Promise((resolve) => {
        const transaction = db.transaction('edits', 'readwrite');
        for (const member of members) transaction.objectStore('edits').delete(editKey(archive, name, member));
        transaction.oncomplete = transaction.onerror = transaction.onabort = () => resolve();
      });
    },
    remove(member) { if (db) store('readwrite').delete(editKey(archive, show, member)); },
    async clear() {
      if (!db) return;
      for (const member of (await this.all()).keys()) this.remove(member);
      await new Promise((resolve) => setTimeout(resolve, 50));
    },
  };
}
