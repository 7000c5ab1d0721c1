// The studio (studio.html) in headless Chromium, through window.lumoraStudio
// (scripts/test --web runs this after web_test.mjs):
//  - an edit at a late paused frame shows the edited frame, equal (CRC-32 of
//    the RGBA bytes) to the native program's frame of that index for the
//    same script;
//  - a broken edit keeps the picture and reports its line; mending it plays
//    again;
//  - a click on an event's mark in the timeline lands on its frame and puts
//    the editor's cursor on its line;
//  - the transport's buttons and keys step, seek and keep the pause;
//  - the downloaded archive, played natively, gives the same frame; the
//    published zip, unpacked and served, gives it through the viewer's hook;
//  - a dropped (picked) file replaces the member whose last name part it
//    matches, and the frame is the native one for that archive; a damaged
//    module dropped is a fault that keeps the picture;
//  - putFile with a PNG for a picture member shows the picture, converted to
//    the same bytes as bigpack's; a damaged PNG is a fault naming the member;
//  - edits survive a reload of the page; "back to the show as shipped" asks,
//    then drops them;
//  - "New show" opens the starter script over the archive, apart from the
//    shipped show's edits; a dropped XM is its music and plays; "delete
//    show" asks, then deletes it with its edits and leaves the shipped
//    show's;
//  - a text the effects read opens in the editor and reloads as the script does;
//  - ?archive=NAME fetches another archive (a missing one is named) and the
//    show list names it.
//  - played, the music sounds and the picture advances; paused, silence.
// Ends with "N passed, N failed".
//
// usage: node tests/web/studio_test.mjs BUILD_WEB_DIR NATIVE_BUILD_DIR
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { nativeFrame as nativeFrameOf } from './native-frames.mjs';
import { launchChromium, listenToMusic, musicPeak, pageGlobals, serveSite, studioFiles, viewerFiles } from './harness.mjs';
import { makePng, makeXm } from './test-files.mjs';

const [webDir, nativeDir] = process.argv.slice(2).map((p) => path.resolve(p));
const require = createRequire(path.join(webDir, 'node', 'package.json'));
const puppeteer = require('puppeteer-core');

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'lumora-studio-test-'));
const site = path.join(scratch, 'site');
fs.mkdirSync(site);
// The viewer's files too: "publish" takes them from the studio's folder.
for (const f of new Set([...studioFiles, ...viewerFiles, 'orbit.bigfile']))
  fs.copyFileSync(path.join(webDir, f), path.join(site, f));
const showArchive = path.join(site, 'velmorquenta.bigfile');

let passed = 0, failed = 0;
function check(name, ok, detail) {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
}

const nativeFrame = (archive, index) => nativeFrameOf(nativeDir, scratch, archive, index);
const crcTitle = (frame, bytes) => `frame ${frame} crc32 ${zlib.crc32(bytes).toString(16).padStart(8, '0')}`;

// The shipped archive unpacked once; packed again with some members replaced.
const shipped = path.join(scratch, 'shipped');
execFileSync(path.join(nativeDir, 'bigpack'), ['extract', showArchive, shipped], { stdio: 'ignore' });
function packWith(name, replaced) {
  const dir = fs.mkdtempSync(path.join(scratch, 'pack-'));
  fs.cpSync(shipped, dir, { recursive: true });
  for (const [member, bytes] of Object.entries(replaced)) fs.writeFileSync(path.join(dir, ...member.split('\\')), bytes);
  const archive = path.join(scratch, name);
  // Members in the shipped order, as the studio packs them.
  const order = execFileSync(path.join(nativeDir, 'bigpack'), ['list', showArchive]).toString()
    .split('\n').map((l) => l.trim().split(/\s+/)[0]).filter((n) => n && fs.existsSync(path.join(dir, ...n.split('\\'))));
  execFileSync(path.join(nativeDir, 'bigpack'), ['create', archive, '-C', dir, ...order.map((n) => n.replace(/\\/g, '/'))],
    { stdio: 'ignore' });
  return archive;
}

// ---- the page server and the browser ----------------------------------------

const { server, base } = await serveSite(site, 'studio.html');
const browser = await launchChromium(puppeteer, scratch);

async function openStudio(page) {
  await page.goto(base + 'studio.html');
  await page.waitForFunction(() => window.lumoraStudio, { timeout: 60000 });
  await page.evaluate(() => lumoraStudio.ready);
}

const pixels = async (page) => Buffer.from(await page.evaluate(async () =>
  Array.from(await lumoraStudio.pixels())));
const state = (page) => page.evaluate(() => lumoraStudio.state());

try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1600, height: 1000 });
  page.on('pageerror', (e) => console.log('page error: ' + e.message));
  await listenToMusic(page);
  await openStudio(page);
  const original = await page.evaluate(() => lumoraStudio.script());
  check('the editor holds the shipped script with LF line ends',
    original.includes('[EFFECTS]') && !original.includes('\r'), `${original.length} characters`);
  const globals = await pageGlobals(page);
  check('the page adds no names to the window but lumoraStudio', JSON.stringify(globals) === '["lumoraStudio"]',
    JSON.stringify(globals));

  // Played (autoplay allowed instead of a click): the picture advances with the
  // music; paused: silence. The peak of what the page sends out last.
  const soundPeak = () => musicPeak(page);
  await page.evaluate(() => lumoraStudio.seek(3000));
  await page.evaluate(() => lumoraStudio.play());
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const playing = { peak: await soundPeak(), frame: (await state(page)).frame };
  await page.evaluate(() => lumoraStudio.pause());
  await new Promise((resolve) => setTimeout(resolve, 300));
  const pausedPeak = await soundPeak();
  check('played, the picture advances with the music; paused, silence',
    playing.peak > 0.01 && playing.frame > 3030 && pausedPeak === 0,
    `frame ${playing.frame} after 1 s from 3000, peak ${playing.peak.toFixed(3)} playing, ${pausedPeak} paused`);

  // A late paused frame; the edit moves the event that starts the typed
  // credits (@8:48, 67.2 s) half a second later, so the credits at frame 6000
  // are typed half a second less far.
  const late = 6000;
  await page.evaluate(() => lumoraStudio.pause());
  await page.evaluate((f) => lumoraStudio.seek(f), late);
  const before = await pixels(page);
  check('seek shows the native frame', crcTitle((await state(page)).frame, before) === nativeFrame(showArchive, late),
    crcTitle((await state(page)).frame, before));

  const lines = original.split('\n');
  const timeAt = lines.findIndex((l) => l.trim() === '@8:48');
  const edited = lines.map((l, i) => (i === timeAt ? '@8:48+0.5' : l)).join('\n');
  const result = await page.evaluate((t) => lumoraStudio.setScript(t), edited);
  const editedPixels = await pixels(page);
  const editedArchive = packWith('edited.bigfile', { 'velmor.script': edited.replace(/\n/g, '\r\n') });
  const editedNative = nativeFrame(editedArchive, late);
  check('an edit at a late paused frame shows the native frame of the edited script',
    result.frame === late && result.fault === null && crcTitle(result.frame, editedPixels) === editedNative &&
    !editedPixels.equals(before),
    `${JSON.stringify(result)}, ${crcTitle(result.frame, editedPixels)} / native ${editedNative}`);
  const listed = await page.evaluate(() => [...document.querySelectorAll('#members tr.edited')].map((r) => r.dataset.name));
  check('the state after the edit, the script listed as edited',
    JSON.stringify(await state(page)).includes(`"frame":${late},"paused":true,"fault":null`) &&
    JSON.stringify(listed) === '["velmor.script"]', `${JSON.stringify(await state(page))}, edited ${JSON.stringify(listed)}`);

  // A broken edit: an event without its type line.
  const brokenLines = edited.split('\n');
  brokenLines.splice(timeAt, 1, 'TIEM');
  const broken = await page.evaluate((t) => lumoraStudio.setScript(t.join('\n')), brokenLines);
  const brokenPixels = await pixels(page);
  check('a broken edit reports its line in --check words and keeps the picture',
    broken.fault !== null && broken.fault.startsWith(`velmor.script, line ${timeAt + 1}:`) && brokenPixels.equals(editedPixels) &&
    broken.frame === late, JSON.stringify(broken));
  // The editor draws only the lines in view: bring the fault's line there.
  const marked = await page.evaluate(async (line) => {
    const scroller = document.querySelector('.cm-scroller');
    const lineHeight = document.querySelector('.cm-line').getBoundingClientRect().height;
    scroller.scrollTop = Math.max(0, (line - 1) * lineHeight - scroller.clientHeight / 2);
    for (let i = 0; i < 3; i++) await new Promise((resolve) => requestAnimationFrame(resolve));
    return { range: [...document.querySelectorAll('.cm-lintRange-error')].map((e) => e.textContent).join('|'),
             gutter: document.querySelectorAll('.cm-lint-marker-error').length };
  }, timeAt + 1);
  check('the fault is marked at its line in the editor', marked.range === 'TIEM' && marked.gutter === 1, JSON.stringify(marked));
  const mended = await page.evaluate((t) => lumoraStudio.setScript(t), edited);
  check('mending the edit plays it again', mended.fault === null && (await pixels(page)).equals(editedPixels),
    JSON.stringify(mended));
  const same = await page.evaluate(async (t) => {
    const start = performance.now();
    const r = await lumoraStudio.setScript(t.replace(/\n/g, '\r\n'));
    return { r, ms: performance.now() - start };
  }, edited);
  check('setScript of the same text (CR LF) resolves at once', same.r.fault === null && same.ms < 50, `${same.ms.toFixed(1)} ms`);

  // A click on an event's mark: the frame of that event, the cursor on its line.
  const click = await page.evaluate(() => {
    const model = lumoraStudio.timeline();
    const canvas = document.getElementById('timeline');
    canvas.scrollIntoView();
    const box = canvas.getBoundingClientRect();
    const x = (f) => (f / model.frames) * canvas.clientWidth;
    // A mark well apart from its neighbours.
    const marks = model.events;
    const i = marks.findIndex((m, k) => k > marks.length / 3 && k + 1 < marks.length &&
      x(m.frame) - x(marks[k - 1].frame) > 10 && x(marks[k + 1].frame) - x(m.frame) > 10);
    return { mark: marks[i], x: box.left + x(marks[i].frame), y: box.top + 30 + 7 };
  });
  await page.mouse.click(click.x, click.y);
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(r)));
  const clicked = await state(page);
  const cursorLine = await page.evaluate(() => document.querySelector('.cm-activeLine').textContent);
  check('a click on an event mark lands on its frame', clicked.frame === click.mark.frame,
    `frame ${clicked.frame}, the event's ${click.mark.frame}`);
  check("the click puts the editor's cursor on the event's line", cursorLine.startsWith('[EVENT]'), cursorLine);

  // The transport's buttons and keys call the core's verbs: a frame on (the
  // button), a frame back and the start (keys, the editor without the
  // focus), the pause kept.
  const from = (await state(page)).frame;
  await page.click('#transport button[data-key="Period"]');
  const on = (await state(page)).frame;
  await page.evaluate(() => document.activeElement && document.activeElement.blur());
  await page.keyboard.press('Comma');
  const back = (await state(page)).frame;
  await page.keyboard.press('Home');
  const home = await state(page);
  check('the transport steps a frame on and back and goes to the start, paused',
    on === from + 1 && back === from && home.frame === 0 && home.paused,
    `from ${from}: ${on}, ${back}, ${home.frame} ${home.paused ? 'paused' : 'playing'}`);

  // The downloaded archive played natively.
  await page.evaluate((f) => lumoraStudio.seek(f), late);
  const archive = Buffer.from(await page.evaluate(async () => Array.from(await lumoraStudio.archive())));
  const downloaded = path.join(scratch, 'downloaded.bigfile');
  fs.writeFileSync(downloaded, archive);
  const downloadedNative = nativeFrame(downloaded, late);
  check('the downloaded archive played natively gives the same frame',
    downloadedNative === crcTitle(late, await pixels(page)), `${downloadedNative} / studio ${crcTitle(late, await pixels(page))}`);
  check('the downloaded archive is the one bigpack packs', archive.equals(fs.readFileSync(editedArchive)),
    `${archive.length} / ${fs.statSync(editedArchive).size} bytes`);

  // The published site: unpacked (by Info-ZIP's unzip) and served on its
  // own, its viewer's test hook gives the native frame of the edited show.
  const zip = Buffer.from(await page.evaluate(async () => Array.from(await lumoraStudio.publish())));
  const published = path.join(scratch, 'published');
  fs.writeFileSync(path.join(scratch, 'site.zip'), zip);
  execFileSync('unzip', ['-q', path.join(scratch, 'site.zip'), '-d', published]);
  const publishedFiles = fs.readdirSync(published).sort();
  const publishedSite = await serveSite(published, 'index.html');
  const hooked = await browser.newPage();
  try {
    await hooked.goto(publishedSite.base + `?frames=${late + 1}`);
    await hooked.waitForFunction(() => /^(frame|fatal)/.test(document.title), { timeout: 600000, polling: 200 });
    const title = await hooked.title();
    check('the published zip, unpacked and served, plays the edited show with the native frames',
      title === downloadedNative && publishedFiles.join(' ') === 'index.html lumora.js lumora.wasm page.js velmorquenta.bigfile',
      `${title} / native ${downloadedNative}; ${publishedFiles.join(' ')}`);
  } finally {
    await hooked.close();
    publishedSite.server.close();
  }

  // A dropped file (picked here): the closing picture intro\ten2.tga with
  // its pixels changed, under its last name part in upper case.
  const target = 'intro\\ten2.tga';
  const picture = fs.readFileSync(path.join(shipped, 'intro', 'ten2.tga'));
  const changed = Buffer.from(picture);
  const pixelStart = 18 + changed[0] + (changed[1] ? changed.readUInt16LE(5) * Math.ceil(changed[7] / 8) : 0);
  if (changed[2] !== 2 && changed[2] !== 3) throw new Error('ten2.tga is not an uncompressed TGA');
  for (let i = pixelStart; i < changed.length; i += 3) changed[i] ^= 0x5A;
  const dropped = path.join(scratch, 'TEN2.TGA');
  fs.writeFileSync(dropped, changed);
  const input = await page.$('#pick');
  await input.uploadFile(dropped);
  await page.waitForFunction((name) => [...document.querySelectorAll('#members tr.edited')].some((r) => r.dataset.name === name),
    { timeout: 10000 }, target);
  const closing = await page.evaluate(() => lumoraStudio.timeline().bars.find((b) => b.name === 'Schriften'));
  const shown = Math.floor((closing.startFrame + closing.endFrame) / 2);
  await page.evaluate((f) => lumoraStudio.seek(f), shown);
  const droppedPixels = await pixels(page);
  const droppedArchive = packWith('dropped.bigfile', { 'velmor.script': edited.replace(/\n/g, '\r\n'), [target]: changed });
  const droppedNative = nativeFrame(droppedArchive, shown);
  const undropped = nativeFrame(editedArchive, shown);
  check(`a dropped TEN2.TGA replaces ${target}`,
    (await state(page)).fault === null && crcTitle(shown, droppedPixels) === droppedNative && droppedNative !== undropped,
    `${crcTitle(shown, droppedPixels)} / native ${droppedNative}, before the drop ${undropped}`);

  // A damaged module dropped: a fault naming it, the last good show stays;
  // the member's "as shipped" button takes it back.
  const damaged = path.join(scratch, 'velmor.mod');
  fs.writeFileSync(damaged, 'no module at all '.repeat(40));
  await input.uploadFile(damaged);
  await page.waitForFunction(() => lumoraStudio.state().fault !== null, { timeout: 20000 });
  const damagedState = await state(page);
  check('a damaged module dropped is a fault naming it, and the picture stays',
    /velmor\.mod/.test(damagedState.fault) && damagedState.frame === shown && (await pixels(page)).equals(droppedPixels),
    JSON.stringify(damagedState));
  await page.evaluate(() => [...document.querySelectorAll('#members tr')]
    .find((r) => r.dataset.name === 'intro\\velmor.mod').querySelector('button').click());
  await page.waitForFunction(() => lumoraStudio.state().fault === null, { timeout: 20000 });

  // A PNG put for the closing picture: shown, and the member's bytes are the
  // ones bigpack stores for that PNG.
  const png = makePng(320, 240, (x, y) => [x % 256, y, (x * y) % 256, (x + y) % 64 < 16 ? 100 : 200]);
  const pngPath = path.join(scratch, 'closing.png');
  fs.writeFileSync(pngPath, png);
  const put = await page.evaluate((bytes) => lumoraStudio.putFile('Intro/TEN2.tga', new Uint8Array(bytes)), [...png]);
  const putPixels = await pixels(page);
  const pngDir = fs.mkdtempSync(path.join(scratch, 'png-'));
  fs.cpSync(shipped, pngDir, { recursive: true });
  fs.rmSync(path.join(pngDir, 'intro', 'ten2.tga'));
  fs.copyFileSync(pngPath, path.join(pngDir, 'intro', 'ten2.png'));
  fs.writeFileSync(path.join(pngDir, 'velmor.script'), edited.replace(/\n/g, '\r\n'));
  const pngArchive = path.join(scratch, 'png.bigfile');
  execFileSync(path.join(nativeDir, 'bigpack'), ['create', pngArchive, '-C', pngDir, '.'], { stdio: 'ignore' });
  const studioArchive = path.join(scratch, 'studio-png.bigfile');
  fs.writeFileSync(studioArchive, Buffer.from(await page.evaluate(async () => Array.from(await lumoraStudio.archive()))));
  const member = (archive, dir) => {
    execFileSync(path.join(nativeDir, 'bigpack'), ['extract', archive, dir, 'intro\\ten2.tga'], { stdio: 'ignore' });
    return fs.readFileSync(path.join(dir, 'intro', 'ten2.tga'));
  };
  const fromStudio = member(studioArchive, path.join(scratch, 'from-studio'));
  const fromBigpack = member(pngArchive, path.join(scratch, 'from-bigpack'));
  const pngNative = nativeFrame(pngArchive, shown);
  check('putFile with a PNG for a picture member shows it, converted as bigpack converts it',
    put.fault === null && put.frame === shown && fromStudio.equals(fromBigpack) &&
    crcTitle(shown, putPixels) === pngNative && pngNative !== droppedNative,
    `${JSON.stringify(put)}, ${crcTitle(shown, putPixels)} / native ${pngNative}, ${fromStudio.length} / ${fromBigpack.length} bytes`);
  const badPng = await page.evaluate((bytes) => lumoraStudio.putFile('intro\\ten2.tga', new Uint8Array(bytes)),
    [...png.subarray(0, 60)]);
  check('a damaged PNG is a fault naming the member, and the picture stays',
    /^intro\\ten2\.tga: not a/.test(badPng.fault) && (await pixels(page)).equals(putPixels), JSON.stringify(badPng));

  // Edits survive a reload; the button asks, then goes back to the show as shipped.
  await page.reload();
  await page.evaluate(() => lumoraStudio.ready);
  const kept = await page.evaluate(() => lumoraStudio.script());
  const keptRows = await page.evaluate(() => document.querySelectorAll('#members tr.edited').length);
  check('edits and dropped files survive a reload of the page', kept === edited && keptRows === 2,
    `${keptRows} edited members`);
  let asked = '';
  page.on('dialog', (dialog) => { asked = dialog.message(); dialog.accept(); });
  await Promise.all([page.waitForNavigation(), page.click('#shipped')]);
  await page.evaluate(() => lumoraStudio.ready);
  check('"back to the show as shipped" asks, then drops them',
    (await page.evaluate(() => lumoraStudio.script())) === original && /^Back to the show as shipped\?/.test(asked), asked);

  // A new show: the starter script over the archive, its edits apart from
  // the shipped show's; an XM dropped is its music and plays.
  await page.evaluate(() => lumoraStudio.setScript(lumoraStudio.script() + '\n// a shipped-show edit\n'));
  await Promise.all([page.waitForNavigation(), page.click('#new-show')]);
  await page.evaluate(() => lumoraStudio.ready);
  const starter = fs.readFileSync(new URL('../../data/sources/new-show/velmor.script', import.meta.url), 'latin1')
    .replace(/\r\n/g, '\n');
  const fresh = await page.evaluate(() => ({ script: lumoraStudio.script(), state: lumoraStudio.state(),
                                             address: location.search }));
  check('"New show" opens the starter script, clean, as a show of its own',
    fresh.script === starter && fresh.state.fault === null && fresh.address === '?show=show-1',
    JSON.stringify({ ...fresh, script: fresh.script.length }));
  const xm = path.join(scratch, 'Tune.XM');
  fs.writeFileSync(xm, makeXm(3));
  await (await page.$('#pick')).uploadFile(xm);
  await page.waitForFunction(() => [...document.querySelectorAll('#members tr.edited')].some((r) => r.dataset.name === 'intro\\velmor.mod'),
    { timeout: 10000 });
  await page.evaluate(() => lumoraStudio.seek(0));
  await page.evaluate(() => lumoraStudio.play());
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const xmPlaying = { peak: await soundPeak(), state: await state(page),
                      patterns: await page.evaluate(() => lumoraStudio.timeline().patternFrames.slice(0, 3)) };
  await page.evaluate(() => lumoraStudio.pause());
  // Its patterns are 3.84 s long (frames 0, 269, 538), Velmor's 7.68 s.
  check('a dropped XM is the music: it plays and the music clock follows it',
    xmPlaying.state.fault === null && xmPlaying.peak > 0.01 && xmPlaying.state.frame > 30 &&
    JSON.stringify(xmPlaying.patterns) === '[0,269,538]', JSON.stringify(xmPlaying));
  await Promise.all([page.waitForNavigation(), page.select('#shows', '')]);
  await page.evaluate(() => lumoraStudio.ready);
  const velmor = await page.evaluate(() => ({ script: lumoraStudio.script(),
    edited: [...document.querySelectorAll('#members tr.edited')].map((r) => r.dataset.name) }));
  check("the shipped show keeps its own edits, none of the new show's",
    velmor.script.endsWith('// a shipped-show edit\n') && JSON.stringify(velmor.edited) === '["velmor.script"]',
    JSON.stringify(velmor.edited));

  // The new show deleted: asked first, then gone from the list with its
  // edits (opened again it starts afresh); the shipped show cannot be.
  const shippedDeletable = await page.evaluate(() => !document.getElementById('delete-show').disabled);
  await Promise.all([page.waitForNavigation(), page.select('#shows', 'show-1')]);
  await page.evaluate(() => lumoraStudio.ready);
  asked = '';
  await Promise.all([page.waitForNavigation(), page.click('#delete-show')]);
  await page.evaluate(() => lumoraStudio.ready);
  const afterDelete = await page.evaluate(() => ({
    shows: [...document.querySelectorAll('#shows option')].map((o) => o.value), address: location.search,
    script: lumoraStudio.script() }));
  const stored = await page.evaluate(() => new Promise((resolve) => {
    const request = indexedDB.open('lumora-studio', 1);
    request.onsuccess = () => {
      const keys = request.result.transaction('edits').objectStore('edits').getAllKeys();
      keys.onsuccess = () => resolve(keys.result);
    };
  }));
  check('"delete show" asks, then deletes the show and its edits; the shipped show keeps its own',
    !shippedDeletable && /^Delete the show show-1\?/.test(asked) && afterDelete.address === '' &&
    JSON.stringify(afterDelete.shows) === '[""]' && afterDelete.script === velmor.script &&
    JSON.stringify(stored) === JSON.stringify(['velmorquenta.bigfile\nvelmor.script']),
    JSON.stringify({ asked, shippedDeletable, ...afterDelete, script: undefined, stored }));

  // A text the effects read opens in the editor beside the script; typing in
  // it reloads it as an edit of that member.
  await page.select('#editing', 'musikerliste.txt');
  await page.click('.cm-content');
  await page.keyboard.down('Control');
  await page.keyboard.press('Home');
  await page.keyboard.up('Control');
  await page.keyboard.type('Z');
  await page.waitForFunction(() => [...document.querySelectorAll('#members tr.edited')].some((r) => r.dataset.name === 'musikerliste.txt'),
    { timeout: 10000 });
  const text = await page.evaluate(() => ({ first: document.querySelector('.cm-content').innerText.split('\n')[0],
                                            script: lumoraStudio.script(), fault: lumoraStudio.state().fault }));
  check('a text the effects read is edited beside the script and reloaded',
    text.first.startsWith('Z') && text.script === velmor.script && text.fault === null, JSON.stringify({ ...text, script: undefined }));
  await page.close();

  // Another archive by name: a missing one is named in the page's title.
  const missing = await browser.newPage();
  await missing.goto(base + 'studio.html?archive=missing.bigfile');
  await missing.waitForFunction(() => document.title.startsWith('fatal'), { timeout: 60000 });
  check('studio.html?archive= names a missing archive', /^fatal: Can't load missing\.bigfile: 404/.test(await missing.title()),
    await missing.title());
  await missing.close();
  const orbit = await browser.newPage();
  await orbit.goto(base + 'studio.html?archive=orbit.bigfile');
  await orbit.waitForFunction(() => window.lumoraStudio, { timeout: 60000 });
  await orbit.evaluate(() => lumoraStudio.ready);
  const orbitName = await orbit.evaluate(() => document.querySelector('#shows option').textContent);
  check('the show list names the archive that is open', orbitName === 'orbit.bigfile (as shipped)', orbitName);
  await orbit.close();
} catch (e) {
  check('the studio test ran to its end', false, e.stack || String(e));
} finally {
  await browser.close();
  server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}
console.log(`studio: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
