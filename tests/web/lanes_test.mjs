// The studio's track and note lanes in headless Chromium:
//  - a colour track's key dragged to another row rewrites its line in the
//    editor as @ORDER:ROW, the frame shows the new value, tracks() tells the
//    key, and one undo brings the line back;
//  - a number key dragged far up stays in the range of the parameter its
//    track drives;
//  - a click on a lane's name folds it to a thin row, another opens it; a
//    note lane folds on its own;
//  - hovering a note shows the tooltip element with its name, instrument
//    and ORDER:ROW, and leaving the timeline hides it;
//  - notes() of a small module whose notes are known (a pattern loop
//    repeats two of its rows), dropped with a script for it.
// Ends with "N passed, N failed".
//
// usage: node tests/web/lanes_test.mjs BUILD_WEB_DIR
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { launchChromium, serveSite, studioFiles } from './harness.mjs';

const [webDir] = process.argv.slice(2).map((p) => path.resolve(p));
const require = createRequire(path.join(webDir, 'node', 'package.json'));
const puppeteer = require('puppeteer-core');

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'lumora-lanes-test-'));
const site = path.join(scratch, 'site');
fs.mkdirSync(site);
for (const f of studioFiles) fs.copyFileSync(path.join(webDir, f), path.join(site, f));

let passed = 0, failed = 0;
function check(name, ok, detail) {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
}

// A 4-channel ProTracker module without sample data, one pattern at speed 6
// (0.12 s a row); rows 2 and 3 loop three times, so the rows play 0 1 2 3 2
// 3 2 3 4 5 ... Channel 1: row 0 instrument 1, row 2 instrument 2, row 3
// instrument 1; channel 2: row 5 instrument 1; channel 3: row 1 with an
// empty instrument column. Every note is period 428, libopenmpt's C-5 (61).
function loopModule() {
  const bytes = new Uint8Array(20 + 31 * 30 + 2 + 128 + 4 + 64 * 16);
  bytes[950] = 1;
  bytes[951] = 127;
  bytes.set([...'M.K.'].map((c) => c.charCodeAt(0)), 1080);
  const cell = (row, channel, sample, period, command) => {
    const at = 1084 + row * 16 + channel * 4;
    bytes[at] = (sample & 0xF0) | (period >> 8);
    bytes[at + 1] = period & 0xFF;
    bytes[at + 2] = ((sample & 0x0F) << 4) | (command >> 8);
    bytes[at + 3] = command & 0xFF;
  };
  cell(0, 0, 1, 428, 0xF06);
  cell(2, 0, 2, 428, 0);
  cell(2, 3, 0, 0, 0xE60);
  cell(3, 0, 1, 428, 0);
  cell(3, 3, 0, 0, 0xE62);
  cell(5, 1, 1, 428, 0);
  cell(1, 2, 0, 428, 0);
  return bytes;
}

const { server, base } = await serveSite(site, 'studio.html');
const browser = await launchChromium(puppeteer, scratch);

try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1600, height: 1200 });
  page.on('pageerror', (e) => console.log('page error: ' + e.message));
  await page.goto(base + 'studio.html');
  await page.waitForFunction(() => window.lumoraStudio, { timeout: 60000 });
  await page.evaluate(() => lumoraStudio.ready);

  // The show's background follows a colour track: black, red from 0:16
  // (1.92 s). Its own colour command would be overwritten, so it goes.
  const original = await page.evaluate(() => lumoraStudio.script());
  const script = original.replace(/^4 1 Color: .*\n/gm, '') +
    '\n[TRACKS]\nSky @0:0 #000000\nSky @0:16 #FF0000   // the red\nFOLLOW 1 Color Sky\n';
  const keyLine = script.split('\n').indexOf('Sky @0:16 #FF0000   // the red') + 1;
  const set = await page.evaluate((t) => lumoraStudio.setScript(t), script);
  const corner = async () => page.evaluate(() => Array.from(lumoraStudio.pixels().slice(0, 3)));
  await page.evaluate(() => lumoraStudio.seek(130));
  const black = await corner();
  const tracks = await page.evaluate(() => lumoraStudio.tracks());
  check('tracks() tells the colour track and its keys on their rows',
    set.fault === null && tracks.length === 1 && tracks[0].name === 'Sky' && tracks[0].kind === 'colour' &&
    JSON.stringify(tracks[0].keys.map((k) => [k.order, k.row, k.value, k.interpolation, k.line])) ===
      JSON.stringify([[0, 0, '#000000', 'step', keyLine - 1], [0, 16, '#FF0000', 'step', keyLine]]) &&
    Math.abs(tracks[0].keys[1].time - 1.92) < 1e-9 && black.join() === '0,0,0',
    `${JSON.stringify(set)} ${JSON.stringify(tracks)}, corner ${black} at frame 130`);

  // Drag the red key about 8 rows earlier, in steps; the frame stays 130.
  const at = await page.evaluate(() => {
    const model = lumoraStudio.timeline();
    const canvas = document.getElementById('timeline');
    canvas.scrollIntoView();
    const box = canvas.getBoundingClientRect();
    const key = model.layout.items.find((i) => i.kind === 'key' && i.owner === 0 && i.index === 1);
    const x = (f) => box.left + (f / model.frames) * canvas.clientWidth;
    return { x: x(key.x0), y: box.top + 44 + (key.y0 - 2) * 16, to: x(key.x0 - 8 * 8.4) };
  });
  await page.mouse.move(at.x, at.y);
  await page.mouse.down();
  await page.mouse.move(at.to, at.y, { steps: 6 });
  await page.mouse.up();
  for (let i = 0; i < 3; i++) await page.evaluate(() => new Promise((r) => requestAnimationFrame(r)));
  const line = await page.evaluate((n) => lumoraStudio.script().split('\n')[n - 1], keyLine);
  const moved = line.match(/^Sky @0:(\d+) #FF0000   \/\/ the red$/);
  const state = await page.evaluate(() => lumoraStudio.state());
  const red = await corner();
  check('a key dragged to another row rewrites its line, and the frame shows the new value',
    moved && Number(moved[1]) < 16 && Number(moved[1]) > 0 && state.frame === 130 && state.fault === null &&
    red.join() === '255,0,0', `line "${line}", frame ${state.frame}, corner ${red}`);

  // One drag, one step of the editor's undo.
  await page.click('.cm-content');
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyZ');
  await page.keyboard.up('Control');
  const undone = await page.evaluate((n) => lumoraStudio.script().split('\n')[n - 1], keyLine);
  check('one undo takes the whole drag back', undone === 'Sky @0:16 #FF0000   // the red', undone);

  // Lines' OffsetX takes -320..320: its track's first key, dragged far up,
  // stops at 320.
  const ranged = script + 'Shift @0:0 300\nShift @1:0 0\nFOLLOW 8 OffsetX Shift\n';
  const rangedSet = await page.evaluate((t) => lumoraStudio.setScript(t), ranged);
  const shiftLine = ranged.split('\n').indexOf('Shift @0:0 300') + 1;
  const shift = await page.evaluate(() => {
    const model = lumoraStudio.timeline();
    const canvas = document.getElementById('timeline');
    canvas.scrollIntoView();
    const box = canvas.getBoundingClientRect();
    const track = model.tracks.findIndex((t) => t.name === 'Shift');
    const key = model.layout.items.find((i) => i.kind === 'key' && i.owner === track && i.index === 0);
    return { x: box.left + (key.x0 / model.frames) * canvas.clientWidth + 1, y: box.top + 44 + (key.y0 - 2) * 16,
             range: [model.tracks[track].low, model.tracks[track].high] };
  });
  await page.mouse.move(shift.x, shift.y);
  await page.mouse.down();
  await page.mouse.move(shift.x, shift.y - 80, { steps: 8 });
  await page.mouse.up();
  for (let i = 0; i < 3; i++) await page.evaluate(() => new Promise((r) => requestAnimationFrame(r)));
  const shifted = await page.evaluate((n) => lumoraStudio.script().split('\n')[n - 1], shiftLine);
  check("a number key dragged past its parameter's range stops at its end",
    rangedSet.fault === null && shift.range.join() === '-320,320' && shifted === 'Shift @0:0 320',
    `${JSON.stringify(rangedSet)} range ${shift.range}, line "${shifted}"`);

  // Folding: a click on a lane's name folds it to a thin row (its keys gone,
  // the lanes under it moved up); the next click opens it again. A note lane
  // folds on its own.
  await page.evaluate(() => new Promise((r) => setTimeout(r, 300)));  // no double-click with the drag's
  const laneAt = (kind, index) => page.evaluate((k, n) => {
    const model = lumoraStudio.timeline();
    const canvas = document.getElementById('timeline');
    const box = canvas.getBoundingClientRect();
    const lane = model.layout.items.find((i) => i.kind === k && i.index === n);
    return { x: box.left + 16, y: box.top + 44 + (lane.y0 - 2) * 16 + 4, folded: !!lane.folded,
             lanes: model.layout.lanes,
             keys: model.layout.items.filter((i) => i.kind === 'key' && i.owner === n).length };
  }, kind, index);
  const skyOpen = await laneAt('trackLane', 0);
  await page.mouse.click(skyOpen.x, skyOpen.y);
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(r)));
  const skyFolded = await laneAt('trackLane', 0);
  const channelOpen = await laneAt('noteLane', 2);
  await page.mouse.click(channelOpen.x, channelOpen.y);
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(r)));
  const channelFolded = await laneAt('noteLane', 2);
  const others = await page.evaluate(() => lumoraStudio.timeline().layout.items
    .filter((i) => (i.kind === 'noteLane' || i.kind === 'trackLane') && i.folded).map((i) => `${i.kind} ${i.index}`));
  // (The page may have scrolled as the timeline grew shorter.)
  const skyNow = await laneAt('trackLane', 0);
  await page.mouse.click(skyNow.x, skyNow.y - 2);
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(r)));
  const skyAgain = await laneAt('trackLane', 0);
  check("a click on a lane's name folds it to a thin row, and opens it again; a channel folds on its own",
    !skyOpen.folded && skyOpen.keys === 2 && skyFolded.folded && skyFolded.keys === 0 &&
    skyFolded.lanes === skyOpen.lanes - 1.5 && channelFolded.folded && channelFolded.lanes === skyFolded.lanes - 0.25 &&
    others.join() === 'trackLane 0,noteLane 2' && !skyAgain.folded && skyAgain.keys === 2,
    JSON.stringify({ skyOpen, skyFolded, channelFolded, others, skyAgain }));

  // The tooltip: over a note of channel 1, beside the pointer; gone once the
  // pointer leaves the timeline.
  const noteAt = await page.evaluate(() => {
    const model = lumoraStudio.timeline();
    const canvas = document.getElementById('timeline');
    const box = canvas.getBoundingClientRect();
    const lane = model.layout.items.find((i) => i.kind === 'noteLane' && i.index === 1);
    const notes = lumoraStudio.notes().filter((n) => n.channel === 1);
    const note = notes.find((n) => n.time > 10);
    // The notes a pixel or two away may be the nearer one.
    const near = notes.filter((n) => Math.abs(n.time - note.time) < 0.5).map((n) => `${n.order}:${n.row}`);
    return { x: box.left + (note.time * 70 / model.frames) * canvas.clientWidth,
             y: box.top + 44 + (lane.y0 - 2) * 16 + 6, near };
  });
  await page.mouse.move(noteAt.x, noteAt.y);
  const tip = await page.evaluate(() => {
    const element = document.getElementById('tip');
    const box = element.getBoundingClientRect();
    return { hidden: element.hidden, text: element.textContent, left: box.left, top: box.top,
             title: document.getElementById('timeline').title };
  });
  await page.mouse.move(5, 5);
  const tipGone = await page.evaluate(() => document.getElementById('tip').hidden);
  const where = (tip.text.match(/  (\d+:\d+)  /) || [])[1];
  check('hovering a note shows its tooltip beside the pointer, leaving hides it',
    !tip.hidden && /^[A-G][-#]\d  instrument \d+  \d+:\d+  channel 1$/.test(tip.text) && noteAt.near.includes(where) &&
    Math.abs(tip.left - noteAt.x) < 40 && tip.top > noteAt.y && tip.title === '' && tipGone,
    JSON.stringify({ tip, near: noteAt.near, tipGone }));

  // A show on a module of its own: its notes as the song plays them.
  const small = '[EFFECTS]\n1 ScreenClearer\n\n[EVENT]\nTIME\n@0:0\n1 1\n';
  await page.evaluate((t) => lumoraStudio.setScript(t), small);
  const modulePath = path.join(scratch, 'velmor.mod');
  fs.writeFileSync(modulePath, loopModule());
  const input = await page.$('#pick');
  await input.uploadFile(modulePath);
  await page.waitForFunction(() => lumoraStudio.notes().length < 100, { timeout: 20000 });
  const notes = await page.evaluate(() => lumoraStudio.notes());
  const expected = [
    [0.00, 0, 0, 1, 1], [0.12, 9, 1, 3, 0], [0.24, 17, 2, 1, 2], [0.36, 26, 3, 1, 1], [0.48, 34, 2, 1, 2],
    [0.60, 42, 3, 1, 1], [0.72, 51, 2, 1, 2], [0.84, 59, 3, 1, 1], [1.08, 76, 5, 2, 1],
  ];
  const got = notes.map((n) => [Number(n.time.toFixed(6)), n.frame, n.row, n.channel, n.instrument]);
  check('notes() gives every visit of a row, in play order, on the script clock',
    JSON.stringify(got) === JSON.stringify(expected) && notes.every((n) => n.order === 0 && n.note === 61),
    JSON.stringify(notes.slice(0, 4)) + ` ... ${notes.length} notes`);
} catch (e) {
  check('the lanes test ran to its end', false, e.stack || String(e));
} finally {
  await browser.close();
  server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}
console.log(`lanes: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
