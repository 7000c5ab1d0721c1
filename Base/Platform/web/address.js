// The viewer's address and the seek bar's sums (page.js uses them; node's
// tests import them as they are):
//
//   index.html?frames=N           test hook: N frames headless and unpaced
//   index.html?t=SECONDS          opens at that moment
//   ...&archive=NAME              another archive from this folder
//   ...&stereo=P&interpolation=T&amiga=MODE
//                                 the music's settings (as lumora's --stereo,
//                                 --interpolation, --amiga)
import { archiveFromAddress } from './shared.js';

export const kAmigaModes = ['off', 'auto', 'a500', 'a1200', 'unfiltered'];
export const kSoundDefaults = { stereo: '100', interpolation: '8', amiga: 'off' };

// The music's settings as the program takes them: [stereo %, taps, Amiga
// mode index]. A value out of range is an error that names it.
export function soundFromAddress(params) {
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

// The address' request: {frames, archive, sound, start, startFrame}.
export function requestFromAddress(params) {
  const request = { frames: 0, archive: '', sound: null, start: 0, startFrame: -1 };
  const frames = params.get('frames');
  if (frames !== null) {
    if (!/^[1-9][0-9]{0,8}$/.test(frames)) throw new Error('The frames value "' + frames + '" is not a whole number from 1');
    request.frames = Number(frames);
  }
  request.archive = archiveFromAddress(params);
  request.sound = soundFromAddress(params);
  const t = params.get('t');
  if (t !== null) {
    if (!/^[0-9]{1,5}(\.[0-9]{0,6})?$/.test(t)) throw new Error('The time t="' + t + '" is not a number of seconds');
    request.start = Number(t);
  }
  return request;
}

// The address of the settings menu's choices: the defaults are left out.
export function addressWithSound(search, chosen) {
  const next = new URLSearchParams(search);
  for (const name of Object.keys(kSoundDefaults)) {
    if (chosen[name] === kSoundDefaults[name]) next.delete(name);
    else next.set(name, chosen[name]);
  }
  const query = next.toString();
  return query ? '?' + query : '';
}

// The link to a frame: its time rounded down to a millisecond. ?t= opens on
// the first frame at or after the time, and a frame is longer than a
// millisecond, so that is this same frame (rounded up, it would be the next).
export function linkToFrame(href, frame, fps) {
  const url = new URL(href);
  url.searchParams.set('t', (Math.floor(frame / fps * 1000) / 1000).toFixed(3));
  url.searchParams.delete('frames');
  return url.href;
}

// Where a frame's mark sits along the seek bar, in percent.
export function seekPercent(frame, frames) {
  return 100 * frame / Math.max(1, frames - 1);
}
