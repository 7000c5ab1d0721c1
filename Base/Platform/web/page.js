// The page around the show: fetches the program and the archive, runs the
// program (lumora.js / lumora.wasm, built by scripts/web), and gives it the
// canvas, the keys, the sound and the overlays through Module.page (see
// Base/Platform/web/*.cpp for the other side).
//
//   index.html                    the show: "click to start", then it plays
//   index.html?frames=N           test hook: N frames headless and unpaced; the
//                                 title becomes "frame K crc32 XXXXXXXX"
//   index.html?t=SECONDS          opens at that moment (after the click, with the
//                                 music from there); P pauses, the seek bar
//                                 (mouse over the picture) seeks to exact frames
//   ...&archive=NAME              another archive from this folder
//   ...&stereo=P&interpolation=T&amiga=MODE
//                                 the music's settings (as lumora's --stereo,
//                                 --interpolation, --amiga); the sound menu sets them
'use strict';

const kShowArchive = 'velmorquenta.bigfile';

const stage = document.getElementById('stage');
const canvas = document.getElementById('screen');
const context2d = canvas.getContext('2d');
const overlay = document.getElementById('overlay');
const params = new URLSearchParams(location.search);

let wasmModule = null;     // compiled once; each run gets a fresh instance
let archiveBytes = null;
let current = null;        // the running program's Module
let onOverlayClick = null;

// ---- overlays and faults ----------------------------------------------------

function showOverlay(big, small, onClick) {
  overlay.className = '';
  overlay.children[0].textContent = big;
  overlay.children[1].textContent = small || '';
  overlay.hidden = false;
  onOverlayClick = onClick;
}

overlay.addEventListener('click', () => {
  const action = onOverlayClick;
  if (!action) return;
  onOverlayClick = null;
  overlay.hidden = true;
  action();
});

// A fault that ends the run: the program's own words, in the page and in the
// title (which the test hook reads).
function fault(message) {
  showOverlay('Fatal Error', message, null);
  overlay.className = 'fault';
  document.title = 'fatal: ' + message;
  stopAudio();
}

// ---- full screen --------------------------------------------------------------

function toggleFullScreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
}
document.getElementById('fullscreen').addEventListener('click', toggleFullScreen);
canvas.addEventListener('dblclick', toggleFullScreen);

// ---- keys ---------------------------------------------------------------------

// The show's keys as scan codes (1 escape, 2..11 the digits 1..9 and 0,
// 57 space, 59..68 F1..F10, 88 F12). F11 and Alt+Enter stay the browser's.
const kScanCodes = { Escape: 1, Space: 57, F12: 88 };
for (let i = 1; i <= 9; i++) kScanCodes['Digit' + i] = 1 + i;
kScanCodes.Digit0 = 11;
for (let i = 1; i <= 10; i++) kScanCodes['F' + i] = 58 + i;

const keysDown = new Set();  // codes whose press went to the program

function onKey(event, pressed) {
  if (event.code === 'KeyP' && !event.ctrlKey && !event.altKey && !event.metaKey) {
    if (pressed && !event.repeat) togglePause();
    return;
  }
  const code = kScanCodes[event.code];
  if (!code || !current || event.ctrlKey || event.altKey || event.metaKey) return;
  // In full screen the browser keeps escape for leaving it.
  if (code === 1 && pressed && document.fullscreenElement) return;
  event.preventDefault();
  if (pressed) {
    if (event.repeat) return;
    keysDown.add(code);
  } else {
    // A release whose press the program never saw (escape that left full
    // screen) is not passed on.
    if (!keysDown.delete(code)) return;
  }
  current._lumora_key(code, pressed ? 1 : 0);
}
window.addEventListener('keydown', (event) => onKey(event, true));
window.addEventListener('keyup', (event) => onKey(event, false));

// ---- sound --------------------------------------------------------------------

// The music plays through audio-out.js. startAt: the context time the run's
// first sample is heard at, taken from the first buffer that carries music
// after audioPlay (pendingStart); pausedAt: the music's seconds while paused.
const audio = createAudioOut(() => current);
audio.startAt = null;
audio.pendingStart = false;
audio.pausedAt = null;
audio.onSamples = (playbackTime) => {
  if (!audio.pendingStart) return;
  audio.startAt = playbackTime;
  audio.pendingStart = false;
};

function audioOpen(sampleRate) {
  if (!audio.open(sampleRate)) return false;
  audio.startAt = null;
  audio.pendingStart = false;
  return true;
}

// The context's time of the sample now leaving the speakers.
function heardTime() {
  const context = audio.context;
  if (context.getOutputTimestamp) {
    const stamp = context.getOutputTimestamp();
    if (stamp.performanceTime > 0)
      return stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
  }
  return context.currentTime;
}

// Seconds of music heard so far: the program's clock. 0 until it starts;
// held while the viewer pauses (the audio context is suspended then).
function audioSeconds() {
  if (audio.pausedAt !== null) return audio.pausedAt;
  if (!audio.context || audio.startAt === null) return 0;
  return Math.max(0, heardTime() - audio.startAt);
}

// P: the music and, with it, the show's clock stop and go on.
function togglePause() {
  if (!audio.context || audio.startAt === null || !current) return;
  if (audio.pausedAt === null) {
    audio.pausedAt = audioSeconds();
    audio.context.suspend();
  } else {
    // The clock goes on from where it stood.
    audio.context.resume().then(() => {
      audio.startAt = heardTime() - audio.pausedAt;
      audio.pausedAt = null;
    });
  }
  document.body.dataset.paused = audio.pausedAt !== null ? '1' : '0';
}

function stopAudio() {
  audio.pausedAt = null;
  if (audio.context && audio.context.state === 'suspended') audio.context.resume();
  audio.close();
  audio.startAt = null;
  audio.pendingStart = false;
}

// ---- the canvas and the test hook --------------------------------------------

let picture = null;

function putPicture(rgba, width, height) {
  if (!picture || picture.width !== width || picture.height !== height)
    picture = context2d.createImageData(width, height);
  picture.data.set(rgba);
  context2d.putImageData(picture, 0, 0);
  if (timing.clickAt !== null && timing.firstSoundFrame === null && audioSeconds() > 0) {
    timing.firstSoundFrame = performance.now() - timing.clickAt;
    document.body.dataset.clickToSoundMs = timing.firstSoundFrame.toFixed(1);
  }
  frameCount++;
  document.body.dataset.framesShown = String(frameCount);
}
let frameCount = 0;
const timing = { clickAt: null, firstSoundFrame: null, hookStart: 0 };

// zlib's CRC-32 over bytes.
const crcTable = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();
function crc32(bytes) {
  let c = 0xFFFFFFFF;
  for (let i = 0; i < bytes.length; i++) c = crcTable[(c ^ bytes[i]) & 0xFF] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
}

function hookFrame(frame) {
  const bytes = context2d.getImageData(0, 0, canvas.width, canvas.height).data;
  document.body.dataset.hookMs = (performance.now() - timing.hookStart).toFixed(0);
  document.title = 'frame ' + frame + ' crc32 ' + crc32(bytes).toString(16).padStart(8, '0');
  // The hooked frame is there to be seen, as a screenshot of the page shows it.
  overlay.hidden = true;
}

// ---- the program ---------------------------------------------------------------

function pageFor(request) {
  return {
    frames: request.frames,
    archive: request.archive,
    sound: request.sound,
    start: request.start,
    startFrame: request.startFrame,
    showLayout: (frames, patternFrames) => seekBar.layout(frames, patternFrames),
    shown: (frame) => seekBar.shown(frame),
    putPicture: putPicture,
    audioOpen: audioOpen,
    audioPlay: () => { audio.startAt = null; audio.pendingStart = true; },
    audioClose: stopAudio,
    audioSeconds: audioSeconds,
    hookFrame: hookFrame,
    fault: fault,
    downloadPng: (name) => {
      canvas.toBlob((blob) => {
        const link = document.createElement('a');
        link.href = URL.createObjectURL(blob);
        link.download = name;
        link.click();
        setTimeout(() => URL.revokeObjectURL(link.href), 10000);
      }, 'image/png');
    },
    startOverlay: () => {
      const start = () => {
        timing.clickAt = performance.now();
        if (audio.context) audio.context.resume();
        current._lumora_start();
      };
      // "play again" was the click: the new run starts at once.
      if (request.again) start();
      else showOverlay('click to start', 'space moves on, escape ends, F12 saves the picture', start);
    },
    againOverlay: () => showOverlay('play again', '', () => {
      request.again = true;
      request.start = 0;
      request.startFrame = -1;
      startRun();
    }),
  };
}

function readRequest() {
  const request = { frames: 0, archive: kShowArchive, again: false, start: 0, startFrame: -1 };
  const frames = params.get('frames');
  if (frames !== null) {
    if (!/^[1-9][0-9]{0,8}$/.test(frames)) throw new Error('The frames value "' + frames + '" is not a whole number from 1');
    request.frames = Number(frames);
  }
  const archive = params.get('archive');
  if (archive !== null) {
    // A plain file name in this folder: nothing else is fetched.
    if (!/^[A-Za-z0-9._-]{1,200}$/.test(archive) || archive.startsWith('.'))
      throw new Error('The archive name "' + archive + '" is not a plain file name');
    request.archive = archive;
  }
  request.sound = readSoundSettings();
  const t = params.get('t');
  if (t !== null) {
    if (!/^[0-9]{1,5}(\.[0-9]{0,6})?$/.test(t)) throw new Error('The time t="' + t + '" is not a number of seconds');
    request.start = Number(t);
  }
  return request;
}

// ---- the seek bar and the link to a moment ------------------------------------

// A slim bar over the bottom of the picture while the mouse moves over it
// (hidden two seconds after), with the music's pattern starts as marks.
// Dragging it picks an exact frame; letting go starts the show again there,
// run up as lumora --start does it, with the music from that moment.
const seekBar = (() => {
  const bar = document.getElementById('seekbar');
  const range = document.getElementById('seek');
  const marks = document.getElementById('seek-marks');
  const link = document.getElementById('copy-link');
  let hideTimer = null, dragging = false, frame = 0;
  document.body.dataset.firstShown = '';
  if (!bar) return { layout() {}, shown() {} };

  function reveal() {
    bar.hidden = false;
    clearTimeout(hideTimer);
    hideTimer = setTimeout(() => { if (!dragging) bar.hidden = true; }, 2000);
  }
  stage.addEventListener('mousemove', reveal);
  stage.addEventListener('touchstart', reveal, { passive: true });
  range.addEventListener('input', () => { dragging = true; reveal(); });
  range.addEventListener('change', () => {
    dragging = false;
    seekTo(Number(range.value));
  });
  // The link opens at this frame: the time is rounded up to a millisecond,
  // which a frame (1/70 s) is longer than, so it lands on the same frame.
  link.addEventListener('click', () => {
    const url = new URL(location.href);
    url.searchParams.set('t', (Math.ceil(frame / 70 * 1000) / 1000).toFixed(3));
    url.searchParams.delete('frames');
    document.body.dataset.link = url.href;
    if (navigator.clipboard) navigator.clipboard.writeText(url.href).catch(() => {});
    link.textContent = 'link copied';
    setTimeout(() => { link.textContent = 'copy link to this moment'; }, 1500);
  });
  return {
    layout(frames, patternFrames) {
      range.max = String(Math.max(0, frames - 1));
      marks.replaceChildren();
      patternFrames.forEach((at, order) => {
        const mark = document.createElement('span');
        mark.style.left = (100 * at / Math.max(1, frames - 1)) + '%';
        mark.title = 'order ' + order;
        marks.appendChild(mark);
      });
    },
    shown(index) {
      frame = index;
      document.body.dataset.shownFrame = String(index);
      // The first frame of a run, named as the test hook names its frame:
      // where ?t= or a seek landed.
      if (firstOfRun) {
        firstOfRun = false;
        const bytes = context2d.getImageData(0, 0, canvas.width, canvas.height).data;
        document.body.dataset.firstShown = 'frame ' + index + ' crc32 ' + crc32(bytes).toString(16).padStart(8, '0');
      }
      if (!dragging) range.value = String(index);
    },
  };
})();

// A fresh run that opens at exactly this frame and plays at once (the drag
// was the viewer's gesture, so the music may start).
function seekTo(frame) {
  request.startFrame = frame;
  request.start = 0;
  request.again = true;
  startRun();
}

// ---- sound settings -------------------------------------------------------------

// The music's settings, as the native program's --stereo, --interpolation and
// --amiga take them: from the address (&stereo=100&interpolation=8&amiga=off),
// sent to the program as [stereo, taps, Amiga mode index].
const kAmigaModes = ['off', 'auto', 'a500', 'a1200', 'unfiltered'];
const kSoundDefaults = { stereo: '100', interpolation: '8', amiga: 'off' };

function readSoundSettings() {
  const value = (name) => params.get(name) ?? kSoundDefaults[name];
  const stereo = value('stereo'), taps = value('interpolation'), amiga = value('amiga');
  if (!/^[0-9]{1,3}$/.test(stereo) || Number(stereo) > 200)
    throw new Error('The stereo value "' + stereo + '" is not a percentage from 0 to 200');
  if (!['1', '2', '4', '8'].includes(taps))
    throw new Error('The interpolation value "' + taps + '" is not 1, 2, 4 or 8');
  if (!kAmigaModes.includes(amiga))
    throw new Error('The amiga value "' + amiga + '" is not one of ' + kAmigaModes.join(', '));
  return [Number(stereo), Number(taps), kAmigaModes.indexOf(amiga)];
}

// The settings menu: its choices go into the address, and the page starts
// again with them (the music is made with its settings at the start).
function setUpSoundMenu() {
  const menu = document.getElementById('sound-menu');
  const button = document.getElementById('sound');
  if (!menu || !button) return;
  for (const name of ['stereo', 'interpolation', 'amiga'])
    menu.elements[name].value = params.get(name) ?? kSoundDefaults[name];
  button.addEventListener('click', () => { menu.hidden = !menu.hidden; });
  menu.addEventListener('submit', (event) => {
    event.preventDefault();
    const next = new URLSearchParams(location.search);
    for (const name of ['stereo', 'interpolation', 'amiga']) {
      const chosen = menu.elements[name].value;
      if (chosen === kSoundDefaults[name]) next.delete(name);
      else next.set(name, chosen);
    }
    const query = next.toString();
    location.search = query ? '?' + query : '';
  });
}
setUpSoundMenu();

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

let request = null;

let firstOfRun = true;  // the next frame shown is a run's first

function startRun() {
  stopAudio();
  firstOfRun = true;
  if (request.frames > 0) timing.hookStart = performance.now();
  current = null;
  const module = {
    page: pageFor(request),
    noInitialRun: false,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    instantiateWasm: (imports, done) => {
      WebAssembly.instantiate(wasmModule, imports).then((instance) => done(instance, wasmModule), (e) => fault(String(e)));
      return {};
    },
    preRun: [(m) => m.FS.writeFile('/' + request.archive, archiveBytes)],
  };
  current = module;
  createLumora(module).then((m) => { current = m; }, (e) => { if (!/ExitStatus/.test(String(e))) fault(String(e)); });
}

async function main() {
  try {
    request = readRequest();
    const [wasm, archive] = await Promise.all([
      fetchBytes('lumora.wasm').then((bytes) => WebAssembly.compile(bytes)),
      fetchBytes(request.archive),
      loadScript('lumora.js'),
    ]);
    wasmModule = wasm;
    archiveBytes = archive;
  } catch (e) {
    fault(e.message);
    return;
  }
  startRun();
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

main();
