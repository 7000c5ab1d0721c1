// The studio's timeline, drawn from the program's timeline model (frames,
// patternFrames, rows, bars, events; see TimelineJson in StudioProgram.cpp):
// the ruler (the music's patterns and seconds), a row per layer's instance
// with a bar per effect instance, the events' marks, the loop and the
// playhead. The sums (where a frame is, what is under a point) are plain
// functions that node's tests call.

// Heights in CSS pixels: the ruler, the marks' strip under it, one row.
export const layout = { ruler: 30, marks: 14, row: 16 };

export function frameX(model, frame, width) {
  return model.frames > 0 ? (frame / model.frames) * width : 0;
}

// The frame under x, within the show.
export function xFrame(model, x, width) {
  return Math.max(0, Math.min(model.frames - 1, Math.round((x / width) * model.frames)));
}

export function rowTop(row) {
  return layout.ruler + layout.marks + row * layout.row;
}

export function timelineHeight(model) {
  return model ? layout.ruler + layout.marks + Math.max(1, model.rows.length) * layout.row + 4 : 60;
}

// A bar's span in x; at least 2 pixels, so that a short one can be hit.
function barSpan(model, bar, width) {
  const x0 = frameX(model, bar.startFrame, width);
  return [x0, Math.max(x0 + 2, frameX(model, bar.endFrame, width))];
}

// What is under a point: {mark} (the nearest within 4 pixels, in the marks'
// strip), {bar, nearEnd} (nearEnd: in its second half, where a click means
// its end's line), or null.
export function hitTest(model, x, y, width) {
  if (!model) return null;
  if (y >= layout.ruler && y < layout.ruler + layout.marks) {
    let best = null;
    for (const mark of model.events) {
      const d = Math.abs(frameX(model, mark.frame, width) - x);
      if (d <= 4 && (!best || d < best.d)) best = { d, mark };
    }
    return best && { mark: best.mark };
  }
  for (const bar of model.bars) {
    const top = rowTop(bar.row);
    if (y < top || y >= top + layout.row) continue;
    const [x0, x1] = barSpan(model, bar, width);
    if (x >= x0 && x <= x1) return { bar, nearEnd: bar.endLine > 0 && x > (x0 + x1) / 2 };
  }
  return null;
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
// playhead), cursorLine, fps}.
export function drawTimeline(canvas, view) {
  const { model, state, cursorLine, fps } = view;
  const ratio = window.devicePixelRatio || 1;
  const width = canvas.clientWidth;
  const height = timelineHeight(model);
  if (canvas.style.height !== height + 'px') canvas.style.height = height + 'px';
  if (canvas.width !== Math.round(width * ratio) || canvas.height !== Math.round(height * ratio)) {
    canvas.width = Math.round(width * ratio);
    canvas.height = Math.round(height * ratio);
  }
  const g = canvas.getContext('2d');
  g.setTransform(ratio, 0, 0, ratio, 0, 0);
  g.clearRect(0, 0, width, height);
  if (!model || model.frames <= 0 || !(fps > 0)) return;
  const x = (frame) => frameX(model, frame, width);
  g.font = '10px system-ui, sans-serif';
  g.textBaseline = 'middle';

  // The ruler: the music's patterns (order numbers) above, seconds below.
  g.fillStyle = '#1f232a';
  g.fillRect(0, 0, width, layout.ruler);
  let lastLabel = -100;
  model.patternFrames.forEach((frame, order) => {
    const at = x(frame);
    g.fillStyle = '#3e4451';
    g.fillRect(Math.round(at), 0, 1, height);
    if (at - lastLabel >= 18) {
      g.fillStyle = '#c678dd';
      g.fillText(String(order), at + 2, 8);
      lastLabel = at;
    }
  });
  const seconds = model.frames / fps;
  const step = secondsStep(seconds, width);
  g.fillStyle = '#8b93a1';
  for (let s = 0; s <= seconds; s += step) {
    const at = x(s * fps);
    g.fillRect(Math.round(at), 16, 1, layout.ruler - 16);
    g.fillText(s + ' s', at + 2, 22);
  }

  // The rows by layer (a layer's instances that run at once on rows of
  // their own, shaded alike), a bar per effect instance, named.
  let shade = 0;
  model.rows.forEach((priority, row) => {
    if (row > 0 && priority !== model.rows[row - 1]) shade ^= 1;
    g.fillStyle = shade ? '#1a1d22' : '#16181c';
    g.fillRect(0, rowTop(row), width, layout.row);
  });
  for (const bar of model.bars) {
    const top = rowTop(bar.row);
    const [x0, x1] = barSpan(model, bar, width);
    const lit = barLit(model, bar, cursorLine);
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
  for (const mark of model.events) {
    const at = Math.round(x(mark.frame));
    const lit = markLit(mark, cursorLine);
    g.fillStyle = lit ? '#e5a00d' : '#98c379';
    g.fillRect(at - (lit ? 1 : 0), layout.ruler + 2, lit ? 3 : 1, layout.marks - 4);
  }

  // The loop and the playhead.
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
