// The studio's timeline, drawn from the program's timeline (see TimelineJson
// in StudioProgram.cpp): the model (frames, patternFrames, rows, bars,
// events) and the core's layout of it (layout.items, each with its rectangle
// in frames across and lanes down: the ruler is lane 0, the events' marks
// lane 1, row r lane 2 + r, then the track lanes and the note lanes, one
// lane unit as high as a row; a folded lane a thin row). This page only
// scales the lanes to pixels, draws the items with the loop and the
// playhead, puts the music's notes (sent once per module) in their channels'
// lanes, and finds the item under a point. The sums are plain functions that
// node's tests call.

// Heights in CSS pixels: the ruler, the marks' strip under it, one row.
export const layout = { ruler: 30, marks: 14, row: 16 };

// A lane's fold switch: a triangle and its name at the lane's top left, as
// wide as the name (its characters at most this wide) and this high.
export const foldSwitch = { height: 12, left: 13, char: 6 };

export function foldSwitchWidth(item) {
  return foldSwitch.left + (item.text || '').length * foldSwitch.char;
}

export function frameX(model, frame, width) {
  return model.frames > 0 ? (frame / model.frames) * width : 0;
}

// The frame under x, within the show.
export function xFrame(model, x, width) {
  return Math.max(0, Math.min(model.frames - 1, Math.round((x / width) * model.frames)));
}

// The pixel y of a lane position.
export function laneY(lane) {
  if (lane <= 1) return lane * layout.ruler;
  if (lane <= 2) return layout.ruler + (lane - 1) * layout.marks;
  return layout.ruler + layout.marks + (lane - 2) * layout.row;
}

export function rowTop(row) {
  return laneY(2 + row);
}

export function timelineHeight(model) {
  return model ? laneY(model.layout.lanes) + 4 : 60;
}

// An item's span in x; at least 2 pixels, so that a short bar can be hit.
function span(model, item, width) {
  const x0 = frameX(model, item.x0, width);
  return [x0, Math.max(x0 + 2, frameX(model, item.x1, width))];
}

// The lane position of a pixel y: laneY's inverse.
export function laneAt(y) {
  if (y < layout.ruler) return y / layout.ruler;
  if (y < layout.ruler + layout.marks) return 1 + (y - layout.ruler) / layout.marks;
  return 2 + (y - layout.ruler - layout.marks) / layout.row;
}

// What is under a point. The core answers which item lies there (coreHit:
// the program's studio_hit, given x in frames, y in lanes and the frames a
// pixel spans; the item's place in model.layout.items, a note as -2 - its
// place in the music's list, -1 for none); this page adds only what is its
// own: a lane's fold switch, drawn here. The answer: {mark}, {bar, nearEnd}
// (nearEnd: in its second half, where a click means its end's line), in a
// track's lane {key: {track, index, item}} or {lane: track}, in a note lane
// {note, channel} or {noteLane}; on a lane's fold switch {fold: {track,
// name, folded}} or {fold: {channel, folded}} (a key within 5 pixels of the
// point comes first); a folded lane {lane, folded} or {noteLane, folded};
// or null.
export function hitTest(model, x, y, width, coreHit) {
  if (!model || !(width > 0)) return null;
  const slack = model.frames / width;
  const found = coreHit(x * slack, laneAt(y), slack);
  const item = found >= 0 ? model.layout.items[found] : null;
  const lane = model.layout.items.find((i) => (i.kind === 'trackLane' || i.kind === 'noteLane') &&
                                              y >= laneY(i.y0) && y < laneY(i.y1));
  if (lane) {
    const track = lane.kind === 'trackLane';
    const onSwitch = x < foldSwitchWidth(lane) && y < laneY(lane.y0) + foldSwitch.height;
    const key = item && item.kind === 'key' ? item : null;
    if (onSwitch && !(key && Math.abs(laneY(key.y0) - y) <= 5)) {
      return { fold: track ? { track: lane.index, name: lane.text, folded: !!lane.folded }
        : { channel: lane.index, folded: !!lane.folded } };
    }
    if (lane.folded) return track ? { lane: lane.index, folded: true } : { noteLane: lane.index, folded: true };
    if (key) return { key: { track: lane.index, index: key.index, item: key } };
    if (found <= -2) return { note: -2 - found, channel: lane.index };
    return track ? { lane: lane.index } : { noteLane: lane.index };
  }
  if (item && item.kind === 'mark') return { mark: model.events[item.index] };
  if (item && item.kind === 'bar') {
    const [x0, x1] = span(model, item, width);
    const bar = model.bars[item.index];
    return { bar, nearEnd: bar.endLine > 0 && x > (x0 + x1) / 2 };
  }
  return null;
}

// The music's notes in their lanes (a folded one shows none): a tick each,
// in its instrument's colour, the later of two in one column of pixels on
// top. Every tick of a lane has the lane's height, so a lane's ticks are
// one row of pixels stretched down to it: the ticks are set in that row
// (an ImageData, a canvas row per channel) and each lane is one drawImage,
// where thousands of rectangles cost milliseconds.
function drawNotes(g, model, music, width, ratio) {
  if (!music || !music.notes.length) return;
  const lanes = [];
  for (const item of model.layout.items)
    if (item.kind === 'noteLane' && !item.folded) lanes[item.index] = [laneY(item.y0) + 1, laneY(item.y1) - 2];
  if (!lanes.length) return;
  // Device pixels across, so that a tick is as wide as fillRect would make it.
  const across = Math.max(1, Math.ceil(width * ratio));
  const strip = new ImageData(across, lanes.length);
  const pixels = new Uint32Array(strip.data.buffer);
  const scale = (model.fps * width) / model.frames;
  const step = Math.max(1, Math.round(ratio));
  for (const note of music.notes) {
    if (!lanes[note[4]]) continue;
    const from = Math.floor(note[0] * scale) * ratio;
    const colour = music.pixels[note[7]];
    for (let x = Math.round(from), end = Math.min(across, Math.round(from) + step); x < end; x++)
      pixels[note[4] * across + x] = colour;
  }
  const canvas = music.stripCanvas || (music.stripCanvas = document.createElement('canvas'));
  canvas.width = across;
  canvas.height = lanes.length;
  canvas.getContext('2d').putImageData(strip, 0, 0);
  g.save();
  g.setTransform(1, 0, 0, 1, 0, 0);
  g.imageSmoothingEnabled = false;
  lanes.forEach((lane, channel) => {
    const top = Math.round(lane[0] * ratio), bottom = Math.round(lane[1] * ratio);
    g.drawImage(canvas, 0, channel, across, 1, 0, top, across, bottom - top);
  });
  g.restore();
}

// A lane's fold switch: a triangle pointing down while open, right while
// folded, and the lane's name after it, on a dark patch over what the lane
// shows (a colour band would hide it).
function drawFoldSwitch(g, item, top, bottom) {
  const middle = item.folded ? (top + bottom) / 2 : top + foldSwitch.height / 2;
  if (!item.folded) {
    g.fillStyle = 'rgba(17, 19, 23, 0.7)';
    g.fillRect(0, top, foldSwitch.left + g.measureText(item.text).width + 3, foldSwitch.height);
  }
  g.fillStyle = '#8b93a1';
  g.beginPath();
  if (item.folded) {
    g.moveTo(4, middle - 3.5);
    g.lineTo(9, middle);
    g.lineTo(4, middle + 3.5);
  } else {
    g.moveTo(3, middle - 2.5);
    g.lineTo(10, middle - 2.5);
    g.lineTo(6.5, middle + 2.5);
  }
  g.closePath();
  g.fill();
  g.fillStyle = '#7f8794';
  if (item.folded) g.font = '9px system-ui, sans-serif';
  g.fillText(item.text, foldSwitch.left, middle);
  if (item.folded) g.font = '10px system-ui, sans-serif';
}

// The event the editor's cursor is on lights up, with the bars its commands
// start or end.
export function markLit(mark, cursorLine) {
  return cursorLine >= mark.firstLine && cursorLine <= mark.lastLine;
}
export function barLit(model, bar, cursorLine) {
  const within = (line, mark) => line >= mark.firstLine && line <= mark.lastLine;
  return model.events.some((mark) => markLit(mark, cursorLine) &&
    (within(bar.startLine, mark) || (bar.endLine > 0 && within(bar.endLine, mark))));
}

// The seconds between the ruler's labels: at least 40 pixels apart.
export function secondsStep(seconds, width) {
  return [1, 2, 5, 10, 15, 30, 60].find((s) => (s / seconds) * width >= 40) || 120;
}

// Draws the timeline on its canvas (sized to its box, sharp on any pixel
// ratio). view: {model, state (the program's, for the loop and the
// playhead), cursorLine, fps, music (the notes), selected (the selected
// key {track, index}) and hover (the note under the pointer)}.
export function drawTimeline(canvas, view) {
  const { model, state, fps } = view;
  const ratio = window.devicePixelRatio || 1;
  const width = canvas.clientWidth;
  const height = timelineHeight(model);
  if (canvas.style.height !== height + 'px') canvas.style.height = height + 'px';
  const pixelWidth = Math.round(width * ratio), pixelHeight = Math.round(height * ratio);
  if (canvas.width !== pixelWidth || canvas.height !== pixelHeight) {
    canvas.width = pixelWidth;
    canvas.height = pixelHeight;
  }
  const g = canvas.getContext('2d');
  g.setTransform(1, 0, 0, 1, 0, 0);
  g.clearRect(0, 0, pixelWidth, pixelHeight);
  if (!model || model.frames <= 0 || !(fps > 0)) return;
  // Everything but the loop and the playhead changes only with the model,
  // the music, the cursor's line or the selection: drawn once into a canvas
  // of its own and copied, so that a frame that only moves the playhead
  // costs a copy.
  const cache = canvas.laneCache ||
    (canvas.laneCache = { canvas: document.createElement('canvas'), curves: new Map() });
  const key = [view.cursorLine, view.selected && view.selected.track, view.selected && view.selected.index,
               pixelWidth, pixelHeight, ratio, fps].join();
  if (cache.model !== model || cache.music !== view.music || cache.key !== key) {
    cache.model = model;
    cache.music = view.music;
    cache.key = key;
    cache.canvas.width = pixelWidth;
    cache.canvas.height = pixelHeight;
    const still = cache.canvas.getContext('2d');
    still.setTransform(ratio, 0, 0, ratio, 0, 0);
    // Layers of tracks that are gone go with them.
    for (const track of cache.curves.keys()) if (!model.tracks || track >= model.tracks.length) cache.curves.delete(track);
    drawStill(still, view, width, cache.curves);
  }
  g.drawImage(cache.canvas, 0, 0);
  g.setTransform(ratio, 0, 0, ratio, 0, 0);
  const x = (frame) => frameX(model, frame, width);
  // The loop and the playhead, which move with the state.
  if (state && state.loopStart >= 0) {
    const x0 = x(state.loopStart), x1 = x(Math.max(state.loopEnd, state.loopStart));
    g.fillStyle = 'rgba(97, 175, 239, 0.15)';
    g.fillRect(x0, 0, Math.max(1, x1 - x0), height);
  }
  if (state) {
    g.fillStyle = '#ff5f56';
    g.fillRect(Math.round(x(state.frame)), 0, 1, height);
  }
}

// A track's curve (pieces: its curve items, lane: its lane). A HITS track's
// pulses are a thousand pieces and more, and an edit of another track or of
// the script's events leaves them as they were: so once a curve has been
// drawn, a layer of its own is stroked while the page is idle and kept in
// layers (by track), and later drawings copy it while its pieces, its
// lane's place and the width stay. A curve not kept yet is stroked where it
// goes, so a first drawing costs no more than without layers. The layer
// lies on the device pixels the stroke would cover.
function drawCurve(g, model, pieces, lane, width, layers) {
  const ratio = window.devicePixelRatio || 1;
  const top = Math.round(laneY(lane.y0) * ratio), bottom = Math.ceil(laneY(lane.y1) * ratio);
  const across = Math.max(1, Math.round(width * ratio));
  // What the layer depends on, as numbers (comparing them is far cheaper
  // than writing them into a text).
  const key = new Float64Array(5 + pieces.length * 4);
  key.set([across, ratio, model.frames, top, bottom]);
  for (let i = 0, at = 5; i < pieces.length; i++, at += 4) {
    const piece = pieces[i];
    key[at] = piece.x0;
    key[at + 1] = piece.y0;
    key[at + 2] = piece.x1;
    key[at + 3] = piece.y1;
  }
  let layer = layers.get(lane.index);
  if (!layer) layers.set(lane.index, layer = { canvas: null, key: null, wanted: null, waiting: false });
  if (sameNumbers(layer.key, key)) {
    g.save();
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.drawImage(layer.canvas, 0, top);
    g.restore();
    return;
  }
  strokeCurve(g, model, pieces, width);
  // The layer of the curve drawn last (a dragged key's track changes every
  // drawing: one build waits at a time, for the newest).
  layer.wanted = { key, pieces, top, bottom, across, ratio, frames: model.frames, width };
  if (layer.waiting) return;
  layer.waiting = true;
  const idle = window.requestIdleCallback || ((call) => setTimeout(call, 0));
  idle(() => {
    layer.waiting = false;
    const want = layer.wanted;
    if (!want || sameNumbers(layer.key, want.key)) return;
    layer.canvas = layer.canvas || document.createElement('canvas');
    layer.canvas.width = want.across;
    layer.canvas.height = Math.max(1, want.bottom - want.top);
    const c = layer.canvas.getContext('2d');
    c.setTransform(want.ratio, 0, 0, want.ratio, 0, -want.top);
    strokeCurve(c, { frames: want.frames }, want.pieces, want.width);
    layer.key = want.key;
    layer.wanted = null;
  }, { timeout: 250 });
}

function sameNumbers(a, b) {
  if (!a || a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

function strokeCurve(g, model, pieces, width) {
  g.beginPath();
  g.strokeStyle = '#61afef';
  g.lineWidth = 1.5;
  for (const piece of pieces) {
    g.moveTo(frameX(model, piece.x0, width), laneY(piece.y0));
    g.lineTo(frameX(model, piece.x1, width), laneY(piece.y1));
  }
  g.stroke();
}

// The timeline but the loop and the playhead; curveLayers: drawCurve's.
function drawStill(g, view, width, curveLayers) {
  const { model, cursorLine, fps, music, selected } = view;
  const x = (frame) => frameX(model, frame, width);
  g.font = '10px system-ui, sans-serif';
  g.textBaseline = 'middle';
  g.fillStyle = '#1f232a';
  g.fillRect(0, 0, width, layout.ruler);

  const step = secondsStep(model.frames / fps, width);
  let lastLabel = -100;  // the last order number's x
  let curveOwner = null;  // the track whose curve pieces are being gathered
  let pieces = [];
  const trackLanes = [];
  const endCurve = () => {
    if (curveOwner !== null && trackLanes[curveOwner])
      drawCurve(g, model, pieces, trackLanes[curveOwner], width, curveLayers);
    curveOwner = null;
    pieces = [];
  };
  const colourTracks = {};
  const lanes = [];  // the track and note lanes, for their fold switches
  (model.tracks || []).forEach((t, i) => { if (t.kind === 'colour') colourTracks[i] = true; });
  for (const item of model.layout.items) {
    const top = laneY(item.y0), bottom = laneY(item.y1);
    switch (item.kind) {
      case 'row': {
        // A layer's rows (its instances that run at once) shaded alike,
        // every other layer a little lighter.
        let shade = 0;
        for (let row = 1; row <= item.index; row++) if (model.rows[row] !== model.rows[row - 1]) shade ^= 1;
        g.fillStyle = shade ? '#1a1d22' : '#16181c';
        g.fillRect(0, top, width, bottom - top);
        break;
      }
      case 'patternTick': {
        // The music's patterns: a line down the ruler and the marks, the
        // order number above where it stands apart.
        const at = x(item.x0);
        g.fillStyle = '#3e4451';
        g.fillRect(Math.round(at), 0, 1, laneY(2));
        if (at - lastLabel >= 18) {
          g.fillStyle = '#c678dd';
          g.fillText(item.text, at + 2, 8);
          lastLabel = at;
        }
        break;
      }
      case 'secondTick': {
        if (item.index % step) break;
        const at = x(item.x0);
        g.fillStyle = '#8b93a1';
        g.fillRect(Math.round(at), 16, 1, layout.ruler - 16);
        g.fillText(item.text, at + 2, 22);
        break;
      }
      case 'bar': {
        const [x0, x1] = span(model, item, width);
        g.fillStyle = barLit(model, model.bars[item.index], cursorLine) ? '#e5a00d' : '#3b6ea8';
        g.fillRect(x0, top + 2, x1 - x0, bottom - top - 3);
        break;
      }
      case 'label': {
        const [x0, x1] = span(model, item, width);
        if (x1 - x0 <= 14) break;
        g.save();
        g.beginPath();
        g.rect(x0, top, x1 - x0 - 1, bottom - top);
        g.clip();
        g.fillStyle = barLit(model, model.bars[item.index], cursorLine) ? '#111' : '#e6e9ef';
        g.fillText(item.text, x0 + 3, (top + bottom) / 2 + 1);
        g.restore();
        break;
      }
      case 'mark': {
        const at = Math.round(x(item.x0));
        const lit = markLit(model.events[item.index], cursorLine);
        g.fillStyle = lit ? '#e5a00d' : '#98c379';
        g.fillRect(at - (lit ? 1 : 0), top + 2, lit ? 3 : 1, bottom - top - 4);
        break;
      }
      case 'trackLane':
      case 'noteLane':
        // A lane's band; its fold switch goes over what it shows, last.
        g.fillStyle = item.folded ? '#121418'
          : item.kind === 'trackLane' ? '#20242a' : (item.index % 2 ? '#14161a' : '#1a1d22');
        g.fillRect(0, top, width, bottom - top - 1);
        lanes.push(item);
        if (item.kind === 'trackLane') trackLanes[item.index] = item;
        break;
      case 'curve':
        // A track's pieces come one after another: gathered, then drawn
        // as one layer.
        if (curveOwner !== item.owner) {
          endCurve();
          curveOwner = item.owner;
        }
        pieces.push(item);
        break;
      case 'band':
        g.fillStyle = item.colour;
        g.fillRect(x(item.x0), top, Math.max(1, x(item.x1) - x(item.x0)), bottom - top);
        break;
      case 'key': {
        endCurve();
        const on = selected && selected.track === item.owner && selected.index === item.index;
        const lit = on || item.line === cursorLine;
        g.fillStyle = item.owner in colourTracks ? item.colour : (lit ? '#e5a00d' : '#e6e9ef');
        // A colour key in its colour, ringed so that it shows on its band.
        g.strokeStyle = lit ? '#e5a00d' : (item.owner in colourTracks ? '#e6e9ef' : '#111');
        g.lineWidth = lit ? 2 : 1;
        const r = lit ? 5 : 4;
        g.beginPath();
        g.moveTo(x(item.x0), top - r);
        g.lineTo(x(item.x0) + r, top);
        g.lineTo(x(item.x0), top + r);
        g.lineTo(x(item.x0) - r, top);
        g.closePath();
        g.fill();
        g.stroke();
        break;
      }
    }
  }
  endCurve();
  drawNotes(g, model, music, width, window.devicePixelRatio || 1);
  for (const lane of lanes) drawFoldSwitch(g, lane, laneY(lane.y0), laneY(lane.y1));
}
