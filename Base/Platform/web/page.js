// The viewer (index.html): fetches the program (lumora.js / lumora.wasm,
// built by scripts/web) and the archive, runs the show, and gives it the
// canvas, the keys, the music and the overlays through Module.page
// (shared.js). The address is read by address.js (see there for ?frames=N,
// ?t=, &archive=, the sound settings).
//
// For tests and figures the page writes facts on <body data-*>: framesShown,
// shownFrame, firstShown (the first frame of a run, named as the test hook
// names its frame), clickToSoundMs, hookMs, link, paused, and the music's
// audioOut ("worklet" or "script"), audioState, audioUnderruns, musicSeconds.
import { linkToFrame, requestFromAddress, seekPercent, addressWithSound, kSoundDefaults } from './address.js';
import { createAudioOut } from './audio-out.js';
import { createPicture, download, fetchBytes, frameName, framesPerSecond, loadProgram, programPage,
         startProgram } from './shared.js';

const stage = document.getElementById('stage');
const canvas = document.getElementById('screen');
const overlay = document.getElementById('overlay');
const params = new URLSearchParams(location.search);
const facts = document.body.dataset;

const picture = createPicture(canvas);
const audio = createAudioOut();
let program = null;        // the compiled program: each run gets a fresh instance
let archiveBytes = null;
let request = null;
let page = null;           // the running instance's Module.page
let onOverlayClick = null;

audio.onChange = () => {
  facts.audioOut = audio.kind || '';
  facts.audioState = audio.context ? audio.context.state : '';
  facts.audioUnderruns = String(audio.underruns);
};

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
  audio.close();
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
  const instance = page && page.program;
  if (!code || !instance || event.ctrlKey || event.altKey || event.metaKey) return;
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
  instance._lumora_key(code, pressed ? 1 : 0);
}
window.addEventListener('keydown', (event) => onKey(event, true));
window.addEventListener('keyup', (event) => onKey(event, false));

// P: the music and, with it, the show's clock stop and go on.
function togglePause() {
  if (!page || !page.program) return;
  if (audio.paused()) audio.resume();
  else if (!audio.suspend()) return;
  facts.paused = audio.paused() ? '1' : '0';
}

// ---- the canvas and the test hook --------------------------------------------

let frameCount = 0;
const timing = { clickAt: null, firstSoundFrame: null, hookStart: 0 };
let firstOfRun = true;  // the next frame shown is a run's first

function putPicture(rgba, width, height) {
  picture.put(rgba, width, height);
  const seconds = audio.seconds();
  if (timing.clickAt !== null && timing.firstSoundFrame === null && seconds > 0) {
    timing.firstSoundFrame = performance.now() - timing.clickAt;
    facts.clickToSoundMs = timing.firstSoundFrame.toFixed(1);
  }
  frameCount++;
  facts.framesShown = String(frameCount);
  facts.musicSeconds = seconds.toFixed(3);
}

function hookFrame(frame) {
  facts.hookMs = (performance.now() - timing.hookStart).toFixed(0);
  document.title = frameName(frame, picture.pixels());
  // The hooked frame is there to be seen, as a screenshot of the page shows it.
  overlay.hidden = true;
}

function shown(index) {
  facts.shownFrame = String(index);
  // The first frame of a run: where ?t= or a seek landed.
  if (firstOfRun) {
    firstOfRun = false;
    facts.firstShown = frameName(index, picture.pixels());
  }
  seekBar.shown(index);
}

function downloadPng(name) {
  canvas.toBlob((blob) => download(blob, name), 'image/png');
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
  facts.firstShown = '';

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
  link.addEventListener('click', () => {
    if (!page || !page.program) return;
    const href = linkToFrame(location.href, frame, framesPerSecond(page.program));
    facts.link = href;
    if (navigator.clipboard) navigator.clipboard.writeText(href).catch(() => {});
    link.textContent = 'link copied';
    setTimeout(() => { link.textContent = 'copy link to this moment'; }, 1500);
  });
  return {
    layout(frames, patternFrames) {
      range.max = String(Math.max(0, frames - 1));
      marks.replaceChildren();
      patternFrames.forEach((at, order) => {
        const mark = document.createElement('span');
        mark.style.left = seekPercent(at, frames) + '%';
        mark.title = 'order ' + order;
        marks.appendChild(mark);
      });
    },
    shown(index) {
      frame = index;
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

// ---- the sound menu ---------------------------------------------------------------

// Its choices go into the address, and the page starts again with them (the
// music is made with its settings at the start).
function setUpSoundMenu() {
  const menu = document.getElementById('sound-menu');
  const button = document.getElementById('sound');
  const names = Object.keys(kSoundDefaults);
  for (const name of names) menu.elements[name].value = params.get(name) ?? kSoundDefaults[name];
  button.addEventListener('click', () => { menu.hidden = !menu.hidden; });
  menu.addEventListener('submit', (event) => {
    event.preventDefault();
    const chosen = {};
    for (const name of names) chosen[name] = menu.elements[name].value;
    location.search = addressWithSound(location.search, chosen);
  });
}
setUpSoundMenu();

// ---- runs -------------------------------------------------------------------------

function startRun() {
  audio.close();
  firstOfRun = true;
  if (request.frames > 0) timing.hookStart = performance.now();
  const run = programPage(audio, {
    frames: request.frames,
    archive: request.archive,
    sound: request.sound,
    start: request.start,
    startFrame: request.startFrame,
    showLayout: (frames, patternFrames) => seekBar.layout(frames, patternFrames),
    shown,
    putPicture,
    hookFrame,
    fault,
    downloadPng,
    startOverlay: () => {
      const start = () => {
        timing.clickAt = performance.now();
        audio.resume();
        run.program._lumora_start();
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
  });
  page = run;
  startProgram(program, run, request.archive, archiveBytes);
}

async function main() {
  try {
    request = requestFromAddress(params);
    request.again = false;
    [program, archiveBytes] = await Promise.all([loadProgram('lumora'), fetchBytes(request.archive)]);
  } catch (e) {
    fault(e.message);
    return;
  }
  startRun();
}

main();
