// The studio page: the show's script in an editor beside its picture. It
// runs the studio program (lumora-studio.js / lumora-studio.wasm, built by
// scripts/web from Base/StudioProgram.cpp over the preview core) and is its
// other side (Module.page, see Base/Platform/web/studio-page.cpp): the
// program draws the frames and sends the state and the timeline; this page
// owns the editor, the transport, the timeline's drawing, the files, the
// mirror of the edits in IndexedDB and window.lumoraStudio (docs/web.md).
//
//   studio.html                  the show velmorquenta.bigfile
//   studio.html?archive=NAME     another archive from this folder
//   studio.html?show=NAME        a show of one's own over it (shows.js)
import { createAudioOut } from '../audio-out.js';
import { archiveFromAddress, createPicture, download, fetchBytes, framesPerSecond, kShowArchive, loadProgram,
         programPage, startProgram } from '../shared.js';
import { createEditor } from './editor.js';
import { memberFile } from './files.js';
import { droppedName, isTextMember, kScriptName, memberName, renamedMember, sameBytes, scriptBytes,
         scriptText } from './members.js';
import { createSavedEdits, newShowName, shippedShowName, showFromAddress } from './shows.js';
import { createLanes, noteRecords, readMusic } from './lanes.js';
import { publishSite } from './publish.js';
import { drawTimeline as drawTimelineOn, hitTest, xFrame } from './timeline.js';

const kQuietMs = 100;       // an edit is reloaded this long after the last keystroke

// The transport: each of its keys (the native preview's, named as the page
// names keys; the buttons carry theirs) calls a verb of the preview core.
const kTransportVerbs = {
  KeyP: () => {
    resumeAudio();
    program._studio_pause(state.paused ? 0 : 1);
  },
  Comma: () => program._studio_step(-1),
  Period: () => program._studio_step(1),
  ArrowLeft: () => program._studio_beat(-1),
  ArrowRight: () => program._studio_beat(1),
  PageUp: () => program._studio_pattern(-1),
  PageDown: () => program._studio_pattern(1),
  Home: () => program._studio_start(),
  KeyL: () => program._studio_loop_mark(),
};

const canvas = document.getElementById('screen');
const message = document.getElementById('message');
const statusLine = document.getElementById('status');
const faultLine = document.getElementById('fault');
const playButton = document.getElementById('play');
const loopButton = document.getElementById('loop');
const timelineCanvas = document.getElementById('timeline');
const filesBox = document.getElementById('files');
const membersTable = document.getElementById('members');
const editingList = document.getElementById('editing');
const showsList = document.getElementById('shows');

let program = null;        // the studio program's instance once it runs
let fps = 0;               // its frames per second
let archiveName = kShowArchive;
let show = '';             // a show of one's own, or '' for the shipped one
let editingName = kScriptName;  // the text in the editor: the script or a text effects read
const shippedTexts = new Map();  // the texts as the archive holds them, by name
let editor = null;
let state = null;          // the program's last state (see StateJson in StudioProgram.cpp)
let timeline = null;       // the program's timeline model

// The core's hit test of the timeline it laid out (see hitTest).
const coreHit = (x, y, slack) => program._studio_hit(x, y, slack);
let music = null;          // the music's notes and rows (once per module)
let lanes = null;          // the track and note lanes' editing (lanes.js)
let members = [];          // the archive's members [{name, size}]
// The members the author changed or added, by name (as the program keeps
// them, see memberName) -> size. Their bytes are the program's alone; the
// page mirrors them to IndexedDB (saved, below) to bring them back.
const edited = new Map();
let receivedBytes = null;  // the bytes a studio_read_member or studio_pack_archive call handed over
let packProblem = null;
let cursorLine = 0;

// The next display refresh: what was drawn before it is on screen.
function nextFrame() {
  return new Promise((resolve) => requestAnimationFrame(() => resolve()));
}

// ---- the saved edits (IndexedDB, per show: shows.js) ---------------------------

let saved = null;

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

// A PNG as the picture member's TGA, converted by the program.
function convertPicture(bytes) {
  receivedBytes = null;
  packProblem = null;
  const pointer = program._malloc(Math.max(1, bytes.length));
  program.HEAPU8.set(bytes, pointer);
  const done = program._studio_picture(pointer, bytes.length);
  program._free(pointer);
  return done ? { bytes: receivedBytes } : { problem: packProblem };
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
  edited.set(name, bytes.length);
  saved.put(name, bytes);
  giveFile(name, bytes);
}

function removeFile(name) {
  edited.delete(name);
  saved.remove(name);
  withString(name, (pointer) => program._studio_remove_file(pointer));
}

// The editor's text into the show, when it differs from what plays. A show
// of one's own keeps its script as an edit even when it reads as the shipped
// one (its edits are what makes it).
function applyScript() {
  quietTimer = null;
  const bytes = scriptBytes(editor.text());
  if (!sameBytes(bytes, readMember(editingName))) {
    if (sameBytes(bytes, shippedTexts.get(editingName)) && !(show && editingName === kScriptName)) removeFile(editingName);
    else setFile(editingName, bytes);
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

// The editor's text into the show now (a key dragged or changed in the
// timeline), without the quiet wait.
function applyScriptNow() {
  if (quietTimer !== null) clearTimeout(quietTimer);
  applyScript();
}

function onEditorChange() {
  if (quietTimer !== null) clearTimeout(quietTimer);
  quietTimer = setTimeout(applyScript, kQuietMs);
}

// The editor shows this text without it counting as the author's edit.
let suppressChange = false;
function showText(bytes) {
  suppressChange = true;
  editor.setText(scriptText(bytes));
  suppressChange = false;
}

// Opens a text member in the editor (an edit waiting for its quiet wait goes
// in first).
function editText(name) {
  if (quietTimer !== null) {
    clearTimeout(quietTimer);
    applyScript();
  }
  editingName = name;
  editingList.value = name;
  showText(readMember(name) || new Uint8Array(0));
  editor.setFault(name === kScriptName && state && state.fault ? state.faultLine : 0, state && state.fault);
}

function showTextList() {
  const names = [...new Set(members.map((m) => memberName(m.name)).concat([...edited.keys()]))].filter(isTextMember);
  names.sort((a, b) => (a === kScriptName ? -1 : b === kScriptName ? 1 : a.localeCompare(b)));
  editingList.textContent = '';
  for (const name of names) editingList.add(new Option(name, name));
  editingList.value = editingName;
}

// A file put into the show under a member name (files.js): it plays from
// the reload on; a text open in the editor shows the new bytes.
function putFile(name, bytes) {
  const file = memberFile(name, bytes, convertPicture);
  if (file.fault) return file.fault;
  setFile(file.name, file.bytes);
  if (file.name === editingName) showText(file.bytes);
  program._studio_reload();
  showMembers();
  return null;
}

// A dropped or picked file: the music for any module; else replaces the
// member whose last name part is its name (case-insensitive; a PNG stands
// for its .tga), else is added under its name in lower case.
async function takeFile(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const name = droppedName(file.name, members.map((m) => m.name).concat([...edited.keys()]));
  const problem = putFile(name, bytes);
  if (problem) faultLine.textContent = problem;
}

function renameAdded(oldName, typed) {
  const newName = renamedMember(typed, [...edited.keys()]);
  if (newName) {
    const bytes = readMember(oldName);
    removeFile(oldName);
    setFile(newName, bytes);
    program._studio_reload();
  }
  showMembers();
}

function showMembers() {
  if (editor) showTextList();
  membersTable.textContent = '';
  const shipped = new Set(members.map((m) => memberName(m.name)));
  const rows = members.map((m) => ({ name: m.name, size: m.size, kind: edited.has(memberName(m.name)) ? 'edited' : '' }));
  for (const [name, size] of edited)
    if (!shipped.has(name)) rows.push({ name, size, kind: 'added' });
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
    size.textContent = (row.kind ? edited.get(memberName(row.name)) : row.size).toLocaleString('en') + ' bytes';
    const action = tr.insertCell();
    if (row.kind) {
      const undo = document.createElement('button');
      undo.type = 'button';
      undo.textContent = row.kind === 'added' ? 'remove' : 'as shipped';
      undo.addEventListener('click', () => {
        const name = memberName(row.name);
        removeFile(name);
        if (name === editingName) showText(shippedTexts.get(name) || readMember(name) || new Uint8Array(0));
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
  if (program && state) kTransportVerbs[code]();
}

for (const button of document.querySelectorAll('#transport button'))
  button.addEventListener('click', () => transportKey(button.dataset.key));

// The transport keys act when the editor (or a text field) does not have the focus.
window.addEventListener('keydown', (event) => {
  if (!kTransportVerbs[event.code] || event.ctrlKey || event.altKey || event.metaKey) return;
  if (editor && editor.hasFocus()) return;
  if (event.target instanceof HTMLInputElement || event.target instanceof HTMLTextAreaElement) return;
  event.preventDefault();
  transportKey(event.code);
});

document.getElementById('download-script').addEventListener('click', () => {
  if (editor) download(scriptBytes(editor.text()), editingName.split('\\').pop());
});
editingList.addEventListener('change', () => { if (editor) editText(editingList.value); });
document.getElementById('download-archive').addEventListener('click', () => {
  if (!program) return;
  try {
    download(packArchive(), archiveName);
  } catch (e) {
    faultLine.textContent = e.message;
  }
});
document.getElementById('publish').addEventListener('click', async () => {
  if (!program) return;
  try {
    download(await publishSite(packArchive()), 'site.zip');
  } catch (e) {
    faultLine.textContent = e.message;
  }
});
document.getElementById('shipped').addEventListener('click', async () => {
  const what = show ? `every edit of ${show}; it starts again as a new show` : 'every edit and dropped file';
  if (!saved || !window.confirm(`Back to the show as shipped? This drops ${what}.`)) return;
  await saved.clear();
  location.reload();
});

// Another show: the address names it (shows.js).
function openShow(name) {
  const params = new URLSearchParams(location.search);
  if (name) params.set('show', name);
  else params.delete('show');
  location.search = params.toString();
}
document.getElementById('new-show').addEventListener('click', async () => {
  if (saved) openShow(newShowName((await saved.shows()).concat(show ? [show] : [])));
});
showsList.addEventListener('change', () => openShow(showsList.value));
// Deletes the show of one's own that is open, with its saved edits, and
// opens the shipped show; asks first.
const deleteShowButton = document.getElementById('delete-show');
deleteShowButton.addEventListener('click', async () => {
  if (!saved || !show) return;
  if (!window.confirm(`Delete the show ${show}? Its script and every file dropped into it are lost.`)) return;
  await saved.deleteShow(show);
  openShow('');
});

async function showShowList() {
  const names = await saved.shows();
  if (show && !names.includes(show)) names.push(show);
  showsList.textContent = '';
  showsList.add(new Option(shippedShowName(archiveName), ''));
  for (const name of names) showsList.add(new Option(name, name));
  showsList.value = show;
  deleteShowButton.disabled = !show;
}

// ---- state and timeline from the program ---------------------------------------

function onState(json) {
  state = JSON.parse(json);
  statusLine.textContent = state.status;
  faultLine.textContent = state.fault;
  playButton.textContent = state.paused ? 'play' : 'pause';
  loopButton.classList.toggle('on', state.loopStart >= 0);
  if (editor) editor.setFault(state.fault && editingName === kScriptName ? state.faultLine : 0, state.fault);
  drawTimeline();
  if (!state.paused) resumeAudio();
}

function onTimeline(json) {
  timeline = JSON.parse(json);
  if (lanes) lanes.timelineChanged();
  showFoldNotesButton();
  drawTimeline();
}

function onMusic(json) {
  music = readMusic(json);
  drawTimeline();
}

// ---- the timeline --------------------------------------------------------------

function drawTimeline() {
  if (timeline && fps) timeline.fps = fps;
  drawTimelineOn(timelineCanvas, { model: timeline, state, cursorLine, fps, music,
                                   selected: lanes && lanes.selected() });
}

// The event the editor's cursor is on lights up in the timeline, and a key
// on that line is selected.
function onCursorLine(line) {
  cursorLine = line;
  if (lanes) lanes.cursorLine(line);
  drawTimeline();
}

// Folding is the core's: it lays the timeline out with the folded lanes
// thin, and keeps them folded across reloads (a track by its name).
function fold(which, folded) {
  if (which.channel !== undefined) program._studio_fold_channel(which.channel, folded ? 1 : 0);
  else withString(which.name, (pointer) => program._studio_fold_track(pointer, folded ? 1 : 0));
}

// "fold notes" folds every channel's lane, "unfold notes" opens them all.
const foldNotesButton = document.getElementById('fold-notes');
function noteLanes() {
  return timeline ? timeline.layout.items.filter((i) => i.kind === 'noteLane') : [];
}
function showFoldNotesButton() {
  const lanes = noteLanes();
  foldNotesButton.textContent = lanes.length && lanes.every((i) => i.folded) ? 'unfold notes' : 'fold notes';
}
foldNotesButton.addEventListener('click', () => {
  if (!program) return;
  const lanes = noteLanes();
  const folded = !(lanes.length && lanes.every((i) => i.folded));
  for (const lane of lanes) if (!!lane.folded !== folded) fold({ channel: lane.index }, folded);
});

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
  if (lanes && lanes.pointerDown(event)) return;
  const width = timelineCanvas.clientWidth;
  const hit = hitTest(timeline, event.offsetX, event.offsetY, width, coreHit);
  if (hit && hit.mark) {
    program._studio_seek(hit.mark.frame);
    editor.goToLine(hit.mark.firstLine);
    return;
  }
  program._studio_seek(xFrame(timeline, event.offsetX, width));
  if (hit && hit.bar) {
    editor.goToLine(hit.nearEnd ? hit.bar.endLine : hit.bar.startLine);
    return;
  }
  dragging = true;
  timelineCanvas.setPointerCapture(event.pointerId);
});
timelineCanvas.addEventListener('pointermove', (event) => {
  if (lanes && lanes.pointerMove(event)) return;
  if (dragging) seekSoon(xFrame(timeline, event.offsetX, timelineCanvas.clientWidth));
});
timelineCanvas.addEventListener('pointerup', (event) => {
  if (lanes) lanes.pointerUp(event);
  dragging = false;
});
window.addEventListener('resize', drawTimeline);

// ---- the picture and the sound ---------------------------------------------------

const picture = createPicture(canvas);
let picturesShown = 0;

function putPicture(rgba, width, height) {
  picture.put(rgba, width, height);
  // For figures (bench/studio.mjs): when the last picture reached the screen.
  requestAnimationFrame(() => {
    document.body.dataset.pictureOnScreenAt = performance.now().toFixed(1);
    document.body.dataset.picturesShown = String(++picturesShown);
  });
}

// The music plays through audio-out.js. Browsers start sound only from the
// author's action: any click or key does.
const audio = createAudioOut();
const resumeAudio = () => audio.resume();
window.addEventListener('pointerdown', resumeAudio);
window.addEventListener('keydown', resumeAudio);

// ---- faults that end the page ----------------------------------------------------

function fault(text) {
  message.hidden = false;
  message.className = 'fault';
  message.textContent = 'Fatal Error\n' + text;
  document.title = 'fatal: ' + text;
  audio.close();
  readyFailed(new Error(text));
}

// ---- start-up --------------------------------------------------------------------

let readyDone, readyFailed;
const ready = new Promise((resolve, reject) => { readyDone = resolve; readyFailed = reject; });
ready.catch(() => {});

async function main() {
  let loaded, archive, stored;
  try {
    const params = new URLSearchParams(location.search);
    archiveName = archiveFromAddress(params);
    show = showFromAddress(params);
    document.getElementById('archive-name').textContent = show ? `${show}, over ${archiveName}` : archiveName;
    saved = createSavedEdits(archiveName, show);
    [loaded, archive] = await Promise.all([loadProgram('lumora-studio'), fetchBytes(archiveName), saved.open()]);
    stored = await saved.all();
  } catch (e) {
    fault(e.message);
    return;
  }
  let programReady = false;
  const page = programPage(audio, {
    archive: archiveName,
    putPicture,
    fault,
    studio: {
      state: onState,
      timeline: onTimeline,
      music: onMusic,
      members: (json) => { members = JSON.parse(json); },
      ready: () => { programReady = true; },
      fault,
      bytes: (bytes) => { receivedBytes = bytes; },
      problem: (text) => { packProblem = text; },
    },
  });
  program = await startProgram(loaded, page, archiveName, archive);
  if (!program || !programReady) return;  // the show as shipped failed: fault() has said why
  fps = framesPerSecond(program);

  for (const m of members)
    if (isTextMember(memberName(m.name))) shippedTexts.set(memberName(m.name), readMember(m.name));
  if (!shippedTexts.has(kScriptName)) shippedTexts.set(kScriptName, new Uint8Array(0));
  // A show of one's own starts from the starter script (the one lumora --new
  // writes) and the shipped music, over the shipped archive.
  if (show && !stored.size) {
    receivedBytes = null;
    program._studio_new_show_script();
    stored.set(kScriptName, receivedBytes);
    saved.put(kScriptName, receivedBytes);
  }
  // The edits of an earlier visit play again.
  for (const [name, bytes] of stored) {
    edited.set(memberName(name), bytes.length);
    giveFile(memberName(name), bytes);
  }
  if (stored.size) program._studio_reload();
  showShowList();

  editor = createEditor(document.getElementById('editor'), scriptText(readMember(kScriptName)), {
    change: () => { if (!suppressChange) onEditorChange(); },
    cursorLine: onCursorLine,
  });
  showMembers();
  if (state) editor.setFault(state.fault ? state.faultLine : 0, state.fault);
  lanes = createLanes({
    canvas: timelineCanvas, keyBar: document.getElementById('key-bar'), tip: document.getElementById('tip'),
    fold,
    // A key's line is a line of the script: with a text open, the script
    // comes back into the editor first.
    editor: () => {
      if (editingName !== kScriptName) editText(kScriptName);
      return editor;
    },
    timeline: () => timeline, music: () => music, fps: () => fps,
    applyNow: applyScriptNow, redraw: drawTimeline,
    seek: (frame) => program._studio_seek(frame),
    hit: coreHit,
  });
  drawTimeline();
  message.hidden = true;
  await nextFrame();
  // The note lanes once the first frame is on screen: finding the notes
  // walks the whole song once (a few seconds for a long one).
  program._studio_want_notes();
  await nextFrame();
  readyDone();
}

// ---- the scripting interface (docs/web.md) -----------------------------------------

window.lumoraStudio = {
  ready,
  script: () => (editingName === kScriptName ? editor.text() : scriptText(readMember(kScriptName) || new Uint8Array(0))),
  // As a paste of the whole text: reloaded after the quiet wait.
  setScript(text) {
    if (editingName !== kScriptName) editText(kScriptName);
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
  pixels: () => new Uint8Array(picture.pixels()),
  archive: () => packArchive(),
  // As a drop of that file under that member name.
  async putFile(name, bytes) {
    const fault = putFile(String(name), new Uint8Array(bytes));
    await nextFrame();
    return fault ? { frame: state.frame, fault } : scriptResult();
  },
  // The edited show as a static site (docs/web.md): the zip's bytes.
  publish: () => publishSite(packArchive()),
  // For tests and figures: the timeline model the page draws.
  timeline: () => timeline,
  // Every note as the note lanes show it, and the script's sync tracks.
  notes: () => noteRecords(music),
  tracks: () => (timeline ? timeline.tracks.map(({ keys, ...t }) =>
    (t.kind === 'hits' ? t : { ...t, keys: keys.map((k) => ({ ...k })) })) : []),
};

main();
