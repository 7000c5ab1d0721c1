// A sync track's key as a line of the script, and the sums of moving one:
// where a dragged key lands (a row of the music, or a frame with Shift,
// between its neighbours), the time it is written with, and the line with
// its time, value or interpolation replaced. The script text stays the one
// source: every change is a new text of the key's line. Plain functions
// that node's tests call.

export const kInterpolations = ['step', 'linear', 'smooth', 'ramp'];

// Seconds as a key writes them: rounded down to a microsecond, no trailing
// zeros. The small nudge keeps 1.000001 (1000000.9999999999 microseconds in
// binary) from losing its last microsecond.
export function secondsText(seconds) {
  const micro = Math.floor(seconds * 1e6 + 1e-6);
  const whole = Math.floor(micro / 1e6);
  const rest = String(micro - whole * 1e6).padStart(6, '0').replace(/0+$/, '');
  return rest ? `${whole}.${rest}` : String(whole);
}

// The time word of a key at `time`: "@ORDER:ROW" when a row's first visit
// begins there (rows: the music's [[time, order, row, first]]), else
// "@SECONDS".
export function whenText(time, rows) {
  const row = rowAt(rows, time);
  if (row && row[0] === time && row[3]) return `@${row[1]}:${row[2]}`;
  return '@' + secondsText(time);
}

// The last row visit at or before time (binary search), or null.
function rowAt(rows, time) {
  let low = 0, high = rows ? rows.length : 0;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (rows[middle][0] <= time) low = middle + 1;
    else high = middle;
  }
  return low > 0 ? rows[low - 1] : null;
}

// Where a key dragged to `wanted` seconds lands, kept within [low, high]
// (its neighbours' times): the nearest row's first visit in that range, or
// with byFrame the nearest frame's time. {time, when}; a time written in
// seconds is rounded down to the microsecond it is written with, so that
// the loader reads the same time back.
export function snapKey(wanted, { rows, fps, low = 0, high = Infinity, byFrame = false }) {
  const within = (t) => t >= low && t <= high;
  let best = null;
  if (!byFrame && rows && rows.length) {
    // The candidates around wanted: the visit before it and the ones after.
    let low2 = 0, high2 = rows.length;
    while (low2 < high2) {
      const middle = (low2 + high2) >> 1;
      if (rows[middle][0] < wanted) low2 = middle + 1;
      else high2 = middle;
    }
    for (let i = low2 - 1; i >= 0; i--) {
      if (rows[i][3] && within(rows[i][0])) { best = rows[i][0]; break; }
      if (rows[i][0] < low) break;
    }
    for (let i = low2; i < rows.length; i++) {
      if (rows[i][0] > high) break;
      if (rows[i][3] && within(rows[i][0])) {
        if (best === null || rows[i][0] - wanted < wanted - best) best = rows[i][0];
        break;
      }
    }
  }
  if (best === null) {
    let time = byFrame ? Math.round(wanted * fps) / fps : wanted;
    time = Math.min(Math.max(time, low), high);
    if (time === low || time === high) return { time, when: whenText(time, rows) };
    time = Number(secondsText(time));
    // Rounding down may not pass the earlier neighbour.
    if (time < low) time = low;
    return { time, when: whenText(time, rows) };
  }
  return { time: best, when: whenText(best, rows) };
}

// The words of a script line with what lies between them, so that a word can
// be replaced and the rest (spacing, a comment) kept.
function splitLine(line) {
  const comment = line.indexOf('//');
  const body = comment >= 0 ? line.slice(0, comment) : line;
  const tail = comment >= 0 ? line.slice(comment) : '';
  const parts = body.match(/\s+|[^\s]+/g) || [];
  return { parts, tail };
}

// A key line ("NAME WHEN VALUE [INTERPOLATION]") with some of its words
// replaced: change {when, value, interpolation}; "step" as the interpolation
// drops the word where the line had none.
export function rewriteKeyLine(line, change) {
  const { parts, tail } = splitLine(line);
  const words = [];
  parts.forEach((p, i) => { if (!/^\s/.test(p)) words.push(i); });
  const set = (n, text) => { parts[words[n]] = text; };
  if (change.when !== undefined && words.length > 1) set(1, change.when);
  if (change.value !== undefined && words.length > 2) set(2, change.value);
  if (change.interpolation !== undefined && words.length > 2) {
    if (words.length > 3) set(3, change.interpolation);
    else if (change.interpolation !== 'step') parts.splice(words[2] + 1, 0, ' ', change.interpolation);
  }
  let text = parts.join('');
  if (tail && !/\s$/.test(text)) text += ' ';
  return text + tail;
}

// A new key's line for track name.
export function keyLine(name, when, value, interpolation) {
  return `${name} ${when} ${value}` + (interpolation && interpolation !== 'step' ? ` ${interpolation}` : '');
}

// A number key's value kept in its track's range (tracks() gives low and
// high where the parameters it drives have one); without one, as it is.
export function clampToTrack(value, track) {
  if (track.low === undefined || track.high === undefined) return value;
  return Math.min(Math.max(value, track.low), track.high);
}

// A number as a key writes it, to the places a step of `step` needs.
export function numberText(value, step) {
  const places = step > 0 ? Math.min(6, Math.max(0, Math.ceil(-Math.log10(step)))) : 3;
  let text = value.toFixed(places);
  if (text.includes('.')) text = text.replace(/0+$/, '').replace(/\.$/, '');
  return text === '-0' ? '0' : text;
}

// A colour as a key writes it (0xRRGGBB or "#rrggbb" in).
export function colourText(colour) {
  const value = typeof colour === 'string' ? parseInt(colour.replace('#', ''), 16) : colour;
  return '#' + (value & 0xFFFFFF).toString(16).toUpperCase().padStart(6, '0');
}

// A track's value at time, as the show computes it between its keys
// (keys: [{time, value, interpolation}], values as numbers).
export function trackValue(keys, time) {
  if (!keys.length) return 0;
  let i = keys.length;
  while (i > 0 && keys[i - 1].time > time) i--;
  if (i === 0) return keys[0].value;
  if (i === keys.length) return keys[i - 1].value;
  const a = keys[i - 1], b = keys[i];
  let u = (time - a.time) / (b.time - a.time);
  u = u > 0 ? Math.min(u, 1) : 0;
  const blend = (from, to) => {
    switch (a.interpolation) {
      case 'linear': return from + (to - from) * u;
      case 'smooth': return from + (to - from) * u * u * (3 - 2 * u);
      case 'ramp': return from + (to - from) * u * u;
      default: return from;
    }
  };
  if (typeof a.value === 'number') return blend(a.value, b.value);
  const channel = (c, shift) => (parseInt(c.slice(1), 16) >> shift) & 255;
  const mix = [16, 8, 0].map((s) => Math.floor(blend(channel(a.value, s), channel(b.value, s)) + 0.5));
  return colourText((mix[0] << 16) | (mix[1] << 8) | mix[2]);
}
