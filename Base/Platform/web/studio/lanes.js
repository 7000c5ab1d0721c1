// The timeline's track and note lanes as a sync editor: a key's handle is
// dragged along time (snapping to the music's rows, Shift: to frames) and,
// on a number track, in value; a double-click on a lane adds a key with the
// curve's value there; Delete removes the selected key; the key bar under
// the timeline sets its interpolation and a colour key's colour. A note
// shows what it is under the pointer, and a click on it puts its @ORDER:ROW
// at the editor's cursor (or, with a track's lane selected, adds a key
// there). Every change is a new text of the key's line in the editor: a drag
// shows its texts as it goes and leaves one step of the editor's undo, and
// the show reloads at once, without the editor's quiet wait. A click on a
// lane's fold switch (its triangle and name) folds or unfolds it.
import { clampToTrack, colourText, kInterpolations, keyLine, numberText, rewriteKeyLine, snapKey, trackValue,
         whenText } from './key-edit.js';
import { hitTest } from './timeline.js';

const kNoteNames = ['C-', 'C#', 'D-', 'D#', 'E-', 'F-', 'F#', 'G-', 'G#', 'A-', 'A#', 'B-'];

// libopenmpt's note value (1 = C-0) as trackers write it.
export function noteName(note) {
  return kNoteNames[(note - 1) % 12] + Math.floor((note - 1) / 12);
}

// The music as the program sends it, with each note's colour once as CSS
// and as an opaque pixel of an ImageData (bytes R, G, B, A in memory).
export function readMusic(json) {
  const music = JSON.parse(json);
  music.colours = {};
  music.pixels = {};
  for (const note of music.notes) {
    const rgb = note[7];
    if (rgb in music.colours) continue;
    music.colours[rgb] = colourText(rgb);
    music.pixels[rgb] = (0xFF000000 | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF)) >>> 0;
  }
  return music;
}

// What the tooltip says of a note: its name, instrument and ORDER:ROW (a
// note of the music's [time, frame, order, row, channel, instrument, note]).
export function noteTip(note) {
  return `${noteName(note[6])}  instrument ${note[5]}  ${note[2]}:${note[3]}  channel ${note[4]}`;
}

// lumoraStudio.notes()'s records.
export function noteRecords(music) {
  return (music ? music.notes : []).map(([time, frame, order, row, channel, instrument, note]) =>
    ({ time, frame, order, row, channel, instrument, note }));
}

// The page's side: host gives the canvas, the editor, the timeline and
// music the program sent last, fps, applyNow() (the editor's text into the
// show at once), seek(frame), redraw(), fold(which, folded) (which: {track,
// name} or {channel}), hit (the core's hit test, see hitTest), the key bar's
// element and the tooltip's.
export function createLanes(host) {
  let selected = null;      // {track, index}: the selected key
  let selectedLane = null;  // the track whose lane was clicked last
  let drag = null;
  let dragFrame = null;

  const timeline = () => host.timeline();
  const track = (i) => timeline().tracks[i];
  const width = () => host.canvas.clientWidth;
  const timeAt = (x) => (x / width()) * timeline().frames / host.fps();
  const rows = () => (host.music() ? host.music().rows : []);

  function select(key) {
    selected = key;
    if (key) selectedLane = key.track;
    showKeyBar();
    host.redraw();
  }

  // ---- a drag -----------------------------------------------------------------

  function startDrag(event, hit) {
    const t = track(hit.track);
    const key = t.keys[hit.index];
    const editor = host.editor();
    select({ track: hit.track, index: hit.index });
    editor.goToLine(key.line);
    const keyItems = timeline().layout.items.filter((i) => i.kind === 'key' && i.owner === hit.track);
    // A value's worth of a pixel, from the lane's own scale (its highest and
    // lowest keys); a flat track moves a hundredth of its size a pixel.
    let perPixel = Math.max(Math.abs(key.value) || 1, 1) / 100;
    if (t.kind === 'number') {
      const values = t.keys.map((k) => k.value);
      const high = Math.max(...values), low = Math.min(...values);
      if (high > low) {
        const yHigh = keyItems[values.indexOf(high)].y0, yLow = keyItems[values.indexOf(low)].y0;
        perPixel = (high - low) / ((yLow - yHigh) * 16);  // a lane unit is 16 pixels (laneY)
      }
    }
    drag = {
      track: hit.track, index: hit.index, line: key.line, text: editor.lineText(key.line), moved: false,
      x: event.offsetX, y: event.offsetY, time: key.time, value: key.value, perPixel,
      low: hit.index > 0 ? t.keys[hit.index - 1].time : 0,
      // Not past the next key, nor the show's last frame.
      high: Math.min(hit.index + 1 < t.keys.length ? t.keys[hit.index + 1].time : Infinity,
                     (timeline().frames - 1) / host.fps()),
    };
    host.canvas.setPointerCapture(event.pointerId);
  }

  function dragTo(event) {
    const dx = event.offsetX - drag.x, dy = event.offsetY - drag.y;
    if (!drag.moved && Math.abs(dx) < 3 && Math.abs(dy) < 3) return;
    drag.moved = true;
    dragFrame = { x: event.offsetX, y: event.offsetY, byFrame: event.shiftKey };
    // The text follows at most once a display refresh, and each one reloads
    // the show: the picture follows as fast as reloads go.
    if (drag.pending) return;
    drag.pending = true;
    requestAnimationFrame(() => {
      if (!drag) return;
      drag.pending = false;
      moveKey(dragFrame, false);
    });
  }

  function moveKey(at, record) {
    const t = track(drag.track);
    const wanted = drag.time + ((at.x - drag.x) / width()) * timeline().frames / host.fps();
    const placed = snapKey(wanted, { rows: rows(), fps: host.fps(), low: drag.low, high: drag.high,
                                     byFrame: at.byFrame });
    const change = { when: placed.when };
    if (t.kind === 'number') {
      const value = clampToTrack(drag.value - (at.y - drag.y) * drag.perPixel, t);
      change.value = numberText(value, drag.perPixel);
    }
    const text = rewriteKeyLine(drag.text, change);
    const editor = host.editor();
    if (record) {
      // One step of the undo: from the text before the drag to the last.
      editor.replaceLines(drag.line, drag.line, drag.text, false);
      editor.replaceLines(drag.line, drag.line, text, true);
    } else {
      editor.replaceLines(drag.line, drag.line, text, false);
    }
    host.applyNow();
  }

  function endDrag(event) {
    const ended = drag;
    if (ended.moved) moveKey({ x: event.offsetX, y: event.offsetY, byFrame: event.shiftKey }, true);
    drag = null;
    return ended;
  }

  // ---- lines --------------------------------------------------------------------

  function changeKey(change) {
    if (!selected) return;
    const key = track(selected.track).keys[selected.index];
    const editor = host.editor();
    editor.replaceLines(key.line, key.line, rewriteKeyLine(editor.lineText(key.line), change), true);
    host.applyNow();
  }

  // A new key in track i at time (its value the curve's there), on a line of
  // its own after the track's last key before it (else before its first).
  function addKey(i, time, when) {
    const t = track(i);
    if (t.kind === 'hits' || !t.keys.length) return;
    let after = -1;
    t.keys.forEach((k, n) => { if (k.time <= time) after = n; });
    const keys = t.keys.map((k) => ({ time: k.time, value: k.value, interpolation: k.interpolation }));
    const value = t.kind === 'colour' ? trackValue(keys, time) : numberText(trackValue(keys, time), 0.001);
    const interpolation = after >= 0 ? t.keys[after].interpolation : t.keys[0].interpolation;
    const line = keyLine(t.name, when || whenText(time, rows()), value, interpolation);
    const editor = host.editor();
    if (after >= 0) editor.replaceLines(t.keys[after].line + 1, t.keys[after].line, line, true);
    else editor.replaceLines(t.keys[0].line, t.keys[0].line - 1, line, true);
    const newLine = after >= 0 ? t.keys[after].line + 1 : t.keys[0].line;
    host.applyNow();
    editor.goToLine(newLine);
  }

  function removeKey() {
    if (!selected) return;
    const key = track(selected.track).keys[selected.index];
    host.editor().replaceLines(key.line, key.line, null, true);
    selected = null;
    host.applyNow();
    showKeyBar();
  }

  // ---- the key bar ------------------------------------------------------------------

  const bar = host.keyBar;
  const what = bar.querySelector('.what');
  const interpolation = bar.querySelector('select');
  const colour = bar.querySelector('input[type=color]');
  for (const name of kInterpolations) interpolation.add(new Option(name, name));
  interpolation.addEventListener('change', () => changeKey({ interpolation: interpolation.value }));
  colour.addEventListener('change', () => changeKey({ value: colourText(colour.value) }));
  bar.querySelector('.remove').addEventListener('click', removeKey);

  function showKeyBar() {
    const key = selected && timeline() && track(selected.track) && track(selected.track).keys[selected.index];
    bar.hidden = !key;
    if (!key) return;
    const t = track(selected.track);
    const where = key.order === null ? `${key.time.toFixed(3)} s` : `${key.order}:${key.row}`;
    what.textContent = `${t.name} key ${selected.index + 1}: ${where}, ${key.value} (line ${key.line})`;
    interpolation.value = key.interpolation;
    colour.hidden = t.kind !== 'colour';
    if (t.kind === 'colour') colour.value = key.value.toLowerCase();
  }

  // ---- the pointer --------------------------------------------------------------------

  // A press on the lanes: true when it was theirs (the page seeks otherwise).
  function pointerDown(event) {
    const model = timeline();
    const hit = hitTest(model, event.offsetX, event.offsetY, width(), host.hit);
    if (!hit) return false;
    if (hit.fold) {
      host.fold(hit.fold, !hit.fold.folded);
      return true;
    }
    if (hit.key) {
      startDrag(event, hit.key);
      return true;
    }
    if (hit.lane !== undefined) {
      if (!hit.folded) selectedLane = hit.lane;
      select(null);
      return false;
    }
    if (hit.note !== undefined) {
      const note = host.music().notes[hit.note];
      const when = whenText(note[0], rows());
      if (selectedLane !== null && track(selectedLane) && track(selectedLane).kind !== 'hits') {
        addKey(selectedLane, note[0], when);
      } else {
        host.editor().insertAtCursor(when.startsWith('@') && when.includes(':') ? when : `@${note[2]}:${note[3]}`);
      }
      host.seek(note[1]);
      return true;
    }
    if (hit.noteLane !== undefined) {
      selectedLane = null;
      select(null);
    }
    return false;
  }

  function pointerMove(event) {
    if (drag) {
      hideTip();
      dragTo(event);
      return true;
    }
    const model = timeline();
    const hit = model && hitTest(model, event.offsetX, event.offsetY, width(), host.hit);
    let text = '';
    if (hit && hit.note !== undefined) {
      text = noteTip(host.music().notes[hit.note]);
    } else if (hit && hit.key) {
      const key = track(hit.key.track).keys[hit.key.index];
      text = `${track(hit.key.track).name}: ${key.value}, ${key.interpolation} (line ${key.line})`;
    } else if (hit && hit.fold) {
      text = hit.fold.folded ? 'unfold' : 'fold';
    }
    host.canvas.style.cursor = hit && hit.fold ? 'pointer' : '';
    if (text) showTip(text, event.clientX, event.clientY);
    else hideTip();
    return false;
  }

  // ---- the tooltip: beside the pointer, kept inside the window ----------------------

  const tip = host.tip;
  function showTip(text, x, y) {
    if (tip.textContent !== text) tip.textContent = text;
    tip.hidden = false;
    const box = tip.getBoundingClientRect();
    const left = x + 14 + box.width > window.innerWidth ? x - 8 - box.width : x + 14;
    const top = y + 18 + box.height > window.innerHeight ? y - 8 - box.height : y + 18;
    tip.style.left = Math.max(0, left) + 'px';
    tip.style.top = Math.max(0, top) + 'px';
  }
  function hideTip() {
    tip.hidden = true;
  }
  host.canvas.addEventListener('pointerleave', hideTip);

  function pointerUp(event) {
    if (!drag) return false;
    const ended = endDrag(event);
    if (!ended.moved) host.seek(track(ended.track).keys[ended.index].frame);
    return true;
  }

  host.canvas.addEventListener('dblclick', (event) => {
    const hit = hitTest(timeline(), event.offsetX, event.offsetY, width(), host.hit);
    if (!hit || hit.lane === undefined || hit.folded) return;
    const placed = snapKey(timeAt(event.offsetX), { rows: rows(), fps: host.fps(), byFrame: event.shiftKey });
    addKey(hit.lane, placed.time, placed.when);
  });

  window.addEventListener('keydown', (event) => {
    if (event.code !== 'Delete' || !selected || host.editor().hasFocus()) return;
    if (event.target instanceof HTMLInputElement || event.target instanceof HTMLSelectElement) return;
    event.preventDefault();
    removeKey();
  });

  return {
    pointerDown,
    pointerMove,
    pointerUp,
    selected: () => selected,
    // The editor's cursor on a key's line selects its handle.
    cursorLine(line) {
      const model = timeline();
      if (drag || !model || !model.tracks) return;
      let found = null;
      model.tracks.forEach((t, i) => t.keys.forEach((k, n) => { if (k.line === line) found = { track: i, index: n }; }));
      if (found || selected) select(found);
    },
    // A new timeline: the selection keeps its line's key where it can.
    timelineChanged() {
      if (drag) return;
      if (selected) {
        const t = track(selected.track);
        if (!t || !t.keys[selected.index]) selected = null;
      }
      showKeyBar();
    },
  };
}

