// The studio page: the show's script in an editor beside its picture. It
// runs the studio program (lumora-studio.js / lumora-studio.wasm, built by
// scripts/web from Base/StudioProgram.cpp over the preview core) and is its
// other side (Module.page, see Base/Platform/web/studio-page.cpp): the
// program draws the frames and sends the state and the timeline; this page
// owns the editor, the transport, the timeline's drawing, the files, the
// saved edits (IndexedDB) and window.lumoraStudio (docs/web.md).
//
//   studio.html                  the show velmorquenta.bigfile
//   studio.html?archive=NAME     another archive from this folder
'use strict';

const kShowArchive = 'velmorquenta.bigfile';
const kScriptName = 'velmor.script';
const kQuietMs = 100;       // an edit is reloaded this long after the last keystroke

// The native preview's transport keys as scan codes (PreviewCore.h).
const kTransportKeys = {
  KeyP: 0x19, Comma: 0x33, Period: 0x34, ArrowLeft: 0xCB, ArrowRight: 0xCD,
  PageUp: 0xC9, PageDown: 0xD1, Home: 0xC7, KeyL: 0x26,
};

const canvas = document.getElementById('screen');
const context2d = canvas.getContext('2d');
const message = document.getElementById('message');
const statusLine = document.getElementById('status');
const faultLine = document.getElementById('fault');
const playButton = document.getElementById('play');
const loopButton = document.getElementById('loop');
const timelineCanvas = document.getElementById('timeline');
const filesBox = document.getElementById('files');
const membersTable = document.getElementById('members');

let program = null;        // the studio program's Module once it runs
let archiveName = kShowArchive;
let editor = null;
let state = null;          // the program's last state (see StateJson in StudioProgram.cpp)
let timeline = null;       // the program's timeline model
let members = [];          // the archive's members [{name, size}]
const edits = new Map();   // member name -> bytes (Uint8Array): the edits the show plays with
let receivedBytes = null;  // the bytes a studio_read_member or studio_pack_archive call handed over
let packProblem = null;
let cursorLine = 0;

// ---- text and bytes ----------------------------------------------------------

// The editor holds LF; the show's files are Latin-1 with CR LF.
function scriptBytes(text) {
  const crlf = text.replace(/\r\n/g, '\n').replace(/\n/g, '\r\n');
  const bytes = new Uint8Array(crlf.length);
  for (let i = 0; i < crlf.length; i++) {
    const c = crlf.charCodeAt(i);
    bytes[i] = c < 256 ? c : 0x3F;  // '?' for what Latin-1 cannot hold
  }
  return bytes;
}
function scriptText(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 8192)
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
  return text.replace(/\r\n/g, '\n');
}
function sameBytes(a, b) {
  if (!a || !b || a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

function download(bytes, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

// The next display refresh: what was drawn before it is on screen.
function nextFrame() {
  return new Promise((resolve) => requestAnimationFrame(() => resolve()));
}

// ---- the saved edits (IndexedDB) ---------------------------------------------

// One record per edited or added member: key "archive\nmember", value bytes.
const saved = {
  db: null,
  async open() {
    if (!window.indexedDB) return;
    this.db = await new Promise((resolve) => {
      const request = indexedDB.open('lumora-studio', 1);
      request.onupgradeneeded = () => request.result.createObjectStore('edits');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => resolve(null);  // no storage: edits last as long as the page
    });
  },
  store(mode) { return this.db.transaction('edits', mode).objectStore('edits'); },
  async all() {
    const found = new Map();
    if (!this.db) return found;
    const prefix = archiveName + '\n';
    await new Promise((resolve) => {
      const request = this.store('readonly').openCursor();
      request.onsuccess = () => {
        const cursor = request.result;
        if (!cursor) return resolve();
        if (String(cursor.key).startsWith(prefix)) found.set(cursor.key.slice(prefix.length), new Uint8Array(cursor.value));
        cursor.continue();
      };
      request.onerror = () => resolve();
    });
    return found;
  },
  put(name, bytes) { if (this.db) this.store('readwrite').put(bytes, archiveName + '\n' + name); },
  remove(name) { if (this.db) this.store('readwrite').delete(archiveName + '\n' + name); },
  async clear() {
    if (!this.db) return;
    for (const name of (await this.all()).keys()) this.remove(name);
    await new Promise((resolve) => setTimeout(resolve, 50));
  },
};

// ---- calls into the program ----------------------------------------------------

function withString(text, call) {
  const size = text.length * 3 + 1;
  const pointer = program._malloc(size);
  program.stringToUTF8(text, pointer, size);
  try {
    return call(pointer);
  } finally {
    program._free(pointer);
  }
}

// Hands an edit to the program (it plays from the next reload on).
function giveFile(name, bytes) {
  withString(name, (namePointer) => {
    const pointer = program._malloc(Math.max(1, bytes.length));
    program.HEAPU8.set(bytes, pointer);
    program._studio_set_file(namePointer, pointer, bytes.length);
    program._free(pointer);
  });
}

function readMember(name) {
  receivedBytes = null;
  const found = withString(name, (pointer) => program._studio_read_member(pointer));
  return found ? receivedBytes : null;
}

function packArchive() {
  receivedBytes = null;
  packProblem = null;
  if (!program._studio_pack_archive()) throw new Error(packProblem || 'the archive could not be packed');
  return receivedBytes;
}

// ---- edits: the script and dropped files --------------------------------------

let quietTimer = null;
let pendingScripts = [];  // setScript promises waiting for their reload

function setFile(name, bytes) {
  edits.set(name, bytes);
  saved.put(name, bytes);
  giveFile(name, bytes);
}

function removeFile(name) {
  edits.delete(name);
  saved.remove(name);
  withString(name, (pointer) => program._studio_remove_file(pointer));
}

// The editor's text into the show, when it differs from what plays.
function applyScript() {
  quietTimer = null;
  const bytes = scriptBytes(editor.text());
  const playing = edits.get(kScriptName) || shippedScript;
  if (!sameBytes(bytes, playing)) {
    if (sameBytes(bytes, shippedScript)) removeFile(kScriptName);
    else setFile(kScriptName, bytes);
    program._studio_reload();
    showMembers();
  }
  const waiting = pendingScripts;
  pendingScripts = [];
  if (waiting.length) nextFrame().then(() => waiting.forEach((resolve) => resolve(scriptResult())));
}

function scriptResult() {
  return { frame: state.frame, fault: state.fault || null };
}

function onEditorChange() {
  if (quietTimer !== null) clearTimeout(quietTimer);
  quietTimer = setTimeout(applyScript, kQuietMs);
}

// A dropped or picked file: replaces the member whose last name part is its
// name (case-insensitive), else is added under its name in lower case.
async function takeFile(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const lower = file.name.toLowerCase();
  const known = members.map((m) => m.name).concat([...edits.keys()]);
  let name = known.find((n) => n.split('\\').pop() === lower);
  if (!name) name = lower.replace(/[^a-z0-9._\\-]/g, '_').slice(0, 31);
  setFile(name, bytes);
  if (name === kScriptName) {
    // The script comes into the editor; the reload below plays it.
    suppressChange = true;
    editor.setText(scriptText(bytes));
    suppressChange = false;
  }
  program._studio_reload();
  showMembers();
}
let suppressChange = false;

function renameAdded(oldName, newName) {
  newName = newName.trim().toLowerCase().replace(/\//g, '\\');
  if (!newName || newName === oldName || newName.length > 31 || edits.has(newName)) {
    showMembers();
    return;
  }
  const bytes = edits.get(oldName);
  removeFile(oldName);
  setFile(newName, bytes);
  program._studio_reload();
  showMembers();
}

function showMembers() {
  membersTable.textContent = '';
  const rows = members.map((m) => ({ name: m.name, size: m.size, kind: edits.has(m.name) ? 'edited' : '' }));
  for (const [name, bytes] of edits)
    if (!members.some((m) => m.name === name)) rows.push({ name, size: bytes.length, kind: 'added' });
  for (const row of rows) {
    const tr = membersTable.insertRow();
    tr.className = row.kind;
    tr.dataset.name = row.name;
    const nameCell = tr.insertCell();
    if (row.kind === 'added') {
      const input = document.createElement('input');
      input.type = 'text';
      input.value = row.name;
      input.title = 'the member name (lower case, \\ between folders)';
      input.addEventListener('change', () => renameAdded(row.name, input.value));
      nameCell.appendChild(input);
    } else {
      nameCell.textContent = row.name;
    }
    const size = tr.insertCell();
    size.className = 'size';
    size.textContent = (row.kind ? edits.get(row.name).length : row.size).toLocaleString('en') + ' bytes';
    const action = tr.insertCell();
    if (row.kind) {
      const undo = document.createElement('button');
      undo.type = 'button';
      undo.textContent = row.kind === 'added' ? 'remove' : 'as shipped';
      undo.addEventListener('click', () => {
        removeFile(row.name);
        if (row.name === kScriptName) {
          suppressChange = true;
          editor.setText(scriptText(shippedScript));
          suppressChange = false;
        }
        program._studio_reload();
        showMembers();
      });
      action.appendChild(undo);
    }
  }
}

filesBox.addEventListener('dragover', (event) => {
  event.preventDefault();
  filesBox.classList.add('drop');
});
filesBox.addEventListener('dragleave', () => filesBox.classList.remove('drop'));
document.addEventListener('dragover', (event) => event.preventDefault());
document.addEventListener('drop', async (event) => {
  event.preventDefault();
  filesBox.classList.remove('drop');
  if (!program) return;
  for (const file of event.dataTransfer.files) await takeFile(file);
});
document.getElementById('pick').addEventListener('change', async (event) => {
  for (const file of event.target.files) await takeFile(file);
  event.target.value = '';
});

// ---- transport ---------------------------------------------------------------

function transportKey(code) {
  if (!program) return;
  if (code === 'KeyP') resumeAudio();
  program._studio_key(kTransportKeys[code]);
}

for (const button of document.querySelectorAll('#transport button'))
  button.addEventListener('click', () => transportKey(button.dataset.key));

// The transport keys act when the editor (or a text field) does not have the focus.
window.addEventListener('keydown', (event) => {
  if (!kTransportKeys[event.code] || event.ctrlKey || event.altKey || event.metaKey) return;
  if (editor && editor.hasFocus()) return;
  if (event.target instanceof HTMLInputElement || event.target instanceof HTMLTextAreaElement) return;
  event.preventDefault();
  transportKey(event.code);
});

document.getElementById('download-script').addEventListener('click', () => {
  if (editor) download(scriptBytes(editor.text()), kScriptName);
});
document.getElementById('download-archive').addEventListener('click', () => {
  if (!program) return;
  try {
    download(packArchive(), archiveName);
  } catch (e) {
    faultLine.textContent = e.message;
  }
});
document.getElementById('shipped').addEventListener('click', async () => {
  await saved.clear();
  location.reload();
});

// ---- state and timeline from the program ---------------------------------------

function onState(json) {
  state = JSON.parse(json);
  statusLine.textContent = state.status;
  faultLine.textContent = state.fault;
  playButton.textContent = state.paused ? 'play' : 'pause';
  loopButton.classList.toggle('on', state.loopStart >= 0);
  if (editor) editor.setFault(state.fault ? state.faultLine : 0, state.fault);
  drawTimeline();
  if (!state.paused) resumeAudio();
}

function onTimeline(json) {
  timeline = JSON.parse(json);
  drawTimeline();
}

// ---- the timeline --------------------------------------------------------------

const layout = { ruler: 30, marks: 14, row: 16 };

function frameX(frame, width) {
  return timeline.frames > 0 ? (frame / timeline.frames) * width : 0;
}
function xFrame(x, width) {
  return Math.max(0, Math.min(timeline.frames - 1, Math.round((x / width) * timeline.frames)));
}
function rowTop(row) {
  return layout.ruler + layout.marks + row * layout.row;
}

// The bar or mark under a point of the timeline, or null.
function hitTest(x, y, width) {
  if (!timeline) return null;
  if (y >= layout.ruler && y < layout.ruler + layout.marks) {
    let best = null;
    for (const mark of timeline.events) {
      const d = Math.abs(frameX(mark.frame, width) - x);
      if (d <= 4 && (!best || d < best.d)) best = { d, mark };
    }
    return best && { mark: best.mark };
  }
  for (const bar of timeline.bars) {
    const top = rowTop(bar.row);
    if (y < top || y >= top + layout.row) continue;
    const x0 = frameX(bar.startFrame, width), x1 = Math.max(x0 + 2, frameX(bar.endFrame, width));
    if (x >= x0 && x <= x1) return { bar };
  }
  return null;
}

// The event the editor's cursor is on: its mark, and the bars its commands
// start or end.
function onCursorLine(line) {
  cursorLine = line;
  drawTimeline();
}
function markHighlighted(mark) {
  return cursorLine >= mark.firstLine && cursorLine <= mark.lastLine;
}
function barHighlighted(bar) {
  if (!timeline) return false;
  return timeline.events.some((mark) => markHighlighted(mark) &&
    ((bar.startLine >= mark.firstLine && bar.startLine <= mark.lastLine) ||
     (bar.endLine && bar.endLine >= mark.firstLine && bar.endLine <= mark.lastLine)));
}

function drawTimeline() {
  const ratio = window.devicePixelRatio || 1;
  const width = timelineCanvas.clientWidth;
  const height = timeline ? layout.ruler + layout.marks + Math.max(1, timeline.rows.length) * layout.row + 4 : 60;
  if (timelineCanvas.style.height !== height + 'px') timelineCanvas.style.height = height + 'px';
  if (timelineCanvas.width !== Math.round(width * ratio) || timelineCanvas.height !== Math.round(height * ratio)) {
    timelineCanvas.width = Math.round(width * ratio);
    timelineCanvas.height = Math.round(height * ratio);
  }
  const g = timelineCanvas.getContext('2d');
  g.setTransform(ratio, 0, 0, ratio, 0, 0);
  g.clearRect(0, 0, width, height);
  if (!timeline || timeline.frames <= 0) return;
  g.font = '10px system-ui, sans-serif';
  g.textBaseline = 'middle';

  // The ruler: the music's patterns (order numbers) above, seconds below.
  g.fillStyle = '#1f232a';
  g.fillRect(0, 0, width, layout.ruler);
  let lastLabel = -100;
  timeline.patternFrames.forEach((frame, order) => {
    const x = frameX(frame, width);
    g.fillStyle = '#3e4451';
    g.fillRect(Math.round(x), 0, 1, height);
    if (x - lastLabel >= 18) {
      g.fillStyle = '#c678dd';
      g.fillText(String(order), x + 2, 8);
      lastLabel = x;
    }
  });
  const seconds = timeline.frames / 70;
  const step = [1, 2, 5, 10, 15, 30, 60].find((s) => (s / seconds) * width >= 40) || 120;
  g.fillStyle = '#8b93a1';
  for (let s = 0; s <= seconds; s += step) {
    const x = frameX(s * 70, width);
    g.fillRect(Math.round(x), 16, 1, layout.ruler - 16);
    g.fillText(s + ' s', x + 2, 22);
  }

  // The rows by layer (a layer's instances that run at once on rows of
  // their own, shaded alike), a bar per effect instance, named.
  let shade = 0;
  timeline.rows.forEach((priority, row) => {
    if (row > 0 && priority !== timeline.rows[row - 1]) shade ^= 1;
    g.fillStyle = shade ? '#1a1d22' : '#16181c';
    g.fillRect(0, rowTop(row), width, layout.row);
  });
  for (const bar of timeline.bars) {
    const top = rowTop(bar.row);
    const x0 = frameX(bar.startFrame, width), x1 = Math.max(x0 + 2, frameX(bar.endFrame, width));
    const lit = barHighlighted(bar);
    g.fillStyle = lit ? '#e5a00d' : '#3b6ea8';
    g.fillRect(x0, top + 2, x1 - x0, layout.row - 3);
    if (x1 - x0 > 14) {
      g.save();
      g.beginPath();
      g.rect(x0, top, x1 - x0 - 1, layout.row);
      g.clip();
      g.fillStyle = lit ? '#111' : '#e6e9ef';
      g.fillText(bar.name, x0 + 3, top + layout.row / 2 + 1);
      g.restore();
    }
  }

  // The events' marks.
  for (const mark of timeline.events) {
    const x = Math.round(frameX(mark.frame, width));
    const lit = markHighlighted(mark);
    g.fillStyle = lit ? '#e5a00d' : '#98c379';
    g.fillRect(x - (lit ? 1 : 0), layout.ruler + 2, lit ? 3 : 1, layout.marks - 4);
  }

  // The loop and the playhead.
  if (state && state.loopStart >= 0) {
    const x0 = frameX(state.loopStart, width), x1 = frameX(Math.max(state.loopEnd, state.loopStart), width);
    g.fillStyle = 'rgba(97, 175, 239, 0.15)';
    g.fillRect(x0, 0, Math.max(1, x1 - x0), height);
  }
  if (state) {
    const x = Math.round(frameX(state.frame, width));
    g.fillStyle = '#ff5f56';
    g.fillRect(x, 0, 1, height);
  }
}

// Click or drag: seek to the frame under the pointer; a click on a mark
// seeks to its event's frame; a click on a bar or mark puts the editor's
// cursor on the event's line.
let dragging = false;
let seekWanted = null;

function seekSoon(frame) {
  // At most one seek per display refresh while dragging.
  if (seekWanted === null) requestAnimationFrame(() => {
    const frame = seekWanted;
    seekWanted = null;
    program._studio_seek(frame);
  });
  seekWanted = frame;
}

timelineCanvas.addEventListener('pointerdown', (event) => {
  if (!program || !timeline) return;
  const width = timelineCanvas.clientWidth;
  const hit = hitTest(event.offsetX, event.offsetY, width);
  if (hit && hit.mark) {
    program._studio_seek(hit.mark.frame);
    editor.goToLine(hit.mark.firstLine);
    return;
  }
  program._studio_seek(xFrame(event.offsetX, width));
  if (hit && hit.bar) {
    const nearEnd = hit.bar.endLine && event.offsetX > (frameX(hit.bar.startFrame, width) + frameX(hit.bar.endFrame, width)) / 2;
    editor.goToLine(nearEnd ? hit.bar.endLine : hit.bar.startLine);
    return;
  }
  dragging = true;
  timelineCanvas.setPointerCapture(event.pointerId);
});
timelineCanvas.addEventListener('pointermove', (event) => {
  if (dragging) seekSoon(xFrame(event.offsetX, timelineCanvas.clientWidth));
});
timelineCanvas.addEventListener('pointerup', () => { dragging = false; });
window.addEventListener('resize', drawTimeline);

// ---- the picture and the sound ---------------------------------------------------

let picture = null;
let lastPixels = null;  // the RGBA bytes of the frame on the canvas
let picturesShown = 0;

function putPicture(rgba, width, height) {
  if (!picture || picture.width !== width || picture.height !== height)
    picture = context2d.createImageData(width, height);
  picture.data.set(rgba);
  context2d.putImageData(picture, 0, 0);
  lastPixels = picture.data;
  // For figures (bench/studio.mjs): when the last picture reached the screen.
  requestAnimationFrame(() => {
    document.body.dataset.pictureOnScreenAt = performance.now().toFixed(1);
    document.body.dataset.picturesShown = String(++picturesShown);
  });
}

// The music plays through audio-out.js.
const audio = createAudioOut(() => program);
const audioOpen = (sampleRate) => audio.open(sampleRate);
const audioClose = () => audio.close();

// Browsers start sound only from the author's action: any click or key does.
function resumeAudio() {
  if (audio.context && audio.context.state === 'suspended') audio.context.resume().catch(() => {});
}
window.addEventListener('pointerdown', resumeAudio);
window.addEventListener('keydown', resumeAudio);

// ---- faults that end the page ----------------------------------------------------

function fault(text) {
  message.hidden = false;
  message.className = 'fault';
  message.textContent = 'Fatal Error\n' + text;
  document.title = 'fatal: ' + text;
  audioClose();
  readyFailed(new Error(text));
}

// ---- start-up --------------------------------------------------------------------

let shippedScript = null;  // the script as the archive holds it
let readyDone, readyFailed;
const ready = new Promise((resolve, reject) => { readyDone = resolve; readyFailed = reject; });
ready.catch(() => {});

function readArchiveName() {
  const params = new URLSearchParams(location.search);
  const name = params.get('archive');
  if (name === null) return kShowArchive;
  // A plain file name in this folder: nothing else is fetched.
  if (!/^[A-Za-z0-9._-]{1,200}$/.test(name) || name.startsWith('.'))
    throw new Error('The archive name "' + name + '" is not a plain file name');
  return name;
}

async function fetchBytes(name) {
  let response;
  try {
    response = await fetch(name);
  } catch (e) {
    throw new Error("Can't load " + name + ': ' + e.message);
  }
  if (!response.ok) throw new Error("Can't load " + name + ': ' + response.status + ' ' + response.statusText);
  return new Uint8Array(await response.arrayBuffer());
}

function loadScript(name) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = name;
    script.onload = () => resolve();
    script.onerror = () => reject(new Error("Can't load " + name));
    document.head.appendChild(script);
  });
}

async function main() {
  let wasm, archive, stored;
  try {
    archiveName = readArchiveName();
    document.getElementById('archive-name').textContent = archiveName;
    [wasm, archive] = await Promise.all([
      fetchBytes('lumora-studio.wasm').then((bytes) => WebAssembly.compile(bytes)),
      fetchBytes(archiveName),
      loadScript('lumora-studio.js'),
      saved.open(),
    ]);
    stored = await saved.all();
  } catch (e) {
    fault(e.message);
    return;
  }
  let programReady = false;
  const module = {
    page: {
      archive: archiveName,
      putPicture, audioOpen, audioClose,
      audioPlay: () => {},
      audioSeconds: () => 0,
      fault,
      studio: {
        state: onState,
        timeline: onTimeline,
        members: (json) => { members = JSON.parse(json); },
        ready: () => { programReady = true; },
        fault,
        bytes: (bytes) => { receivedBytes = bytes; },
        problem: (text) => { packProblem = text; },
      },
    },
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    instantiateWasm: (imports, done) => {
      WebAssembly.instantiate(wasm, imports).then((instance) => done(instance, wasm), (e) => fault(String(e)));
      return {};
    },
    preRun: [(m) => m.FS.writeFile('/' + archiveName, archive)],
  };
  try {
    program = await createLumoraStudio(module);
  } catch (e) {
    if (!/ExitStatus/.test(String(e))) fault(String(e));
    return;
  }
  if (!programReady) return;  // the show as shipped failed: fault() has said why

  shippedScript = readMember(kScriptName) || new Uint8Array(0);
  // The edits of an earlier visit play again.
  for (const [name, bytes] of stored) {
    edits.set(name, bytes);
    giveFile(name, bytes);
  }
  if (stored.size) program._studio_reload();
  showMembers();

  editor = LumoraEditor.create(document.getElementById('editor'),
    scriptText(edits.get(kScriptName) || shippedScript), {
      change: () => { if (!suppressChange) onEditorChange(); },
      cursorLine: onCursorLine,
    });
  if (state) editor.setFault(state.fault ? state.faultLine : 0, state.fault);
  message.hidden = true;
  await nextFrame();
  readyDone();
}

// ---- the scripting interface (docs/web.md) -----------------------------------------

window.lumoraStudio = {
  ready,
  script: () => editor.text(),
  // As a paste of the whole text: reloaded after the quiet wait.
  setScript(text) {
    text = String(text).replace(/\r\n/g, '\n');
    if (text === editor.text() && quietTimer === null) return Promise.resolve(scriptResult());
    return new Promise((resolve) => {
      pendingScripts.push(resolve);
      editor.setText(text);
    });
  },
  async seek(frame) {
    program._studio_seek(Number(frame));
    await nextFrame();
  },
  async pause() {
    if (!state.paused) program._studio_pause(1);
    await nextFrame();
  },
  async play() {
    resumeAudio();
    if (state.paused) program._studio_pause(0);
    await nextFrame();
  },
  state: () => ({ frame: state.frame, paused: state.paused, fault: state.fault || null,
                  heapBytes: program.HEAP8.length }),
  pixels: () => new Uint8Array(lastPixels),
  archive: () => packArchive(),
  // For tests and figures: the timeline model the page draws.
  timeline: () => timeline,
};

main();
