// The browser build in headless Chromium (scripts/test --web runs this):
//  - the test hook (index.html?frames=N) gives exactly the native headless
//    frame of the same index, for the real show and for a small archive of
//    the test's own, compared as CRC-32 of the RGBA bytes;
//  - a fault (a missing archive) shows in the title; a damaged module is
//    refused and the run ends quietly, as natively;
//  - played as a viewer would (autoplay allowed instead of a click): the show
//    advances and the music sounds, through the AudioWorklet (the test's
//    site is on 127.0.0.1, a secure context), which a 200 ms stall of the
//    page does not break; and through the ScriptProcessorNode on a plain
//    http site;
//  - ?t= opens on the frame at that time, and the seek bar lands on exact frames.
// Prints the run's figures (speed against native, bytes loaded gzip'd, click
// to first frame with sound) and ends with "N passed, N failed".
//
// usage: node tests/web/web_test.mjs BUILD_WEB_DIR NATIVE_BUILD_DIR
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { nativeFrame as nativeFrameOf } from './native-frames.mjs';
import { insecureBase, launchChromium, listenToMusic, musicPeak, pageGlobals, serveSite,
         viewerFiles } from './harness.mjs';

const [webDir, nativeDir] = process.argv.slice(2).map((p) => path.resolve(p));
const require = createRequire(path.join(webDir, 'node', 'package.json'));
const puppeteer = require('puppeteer-core');

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'lumora-web-test-'));
const site = path.join(scratch, 'site');
fs.mkdirSync(site);
for (const f of viewerFiles)
  fs.copyFileSync(path.join(webDir, f), path.join(site, f));
// The second show, which the site carries beside the first.
fs.copyFileSync(path.join(webDir, 'orbit.bigfile'), path.join(site, 'orbit.bigfile'));

let passed = 0, failed = 0;
function check(name, ok, detail) {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
}

// ---- the small archive: a script of a few effects with the generated music --

function packTestArchive() {
  const dir = path.join(scratch, 'small');
  fs.mkdirSync(path.join(dir, 'intro'), { recursive: true });
  fs.copyFileSync(path.join(nativeDir, 'data-gen/intro/velmor.mod'), path.join(dir, 'intro/velmor.mod'));
  // Effects whose pictures come from sines and square roots: the routines
  // the C library computes.
  const script = [
    '[EFFECTS]', '1 SinPlasma', '2 Dots2', '3 Plasma', '',
    '[EVENT]', 'TIME', '0', '1 1', '1 2', '',
    '[EVENT]', 'TIME', '1', '2 1', '1 3', '',
    '[EVENT]', 'TIME', '1', '99', ''].join('\r\n');
  fs.writeFileSync(path.join(dir, 'velmor.script'), script);
  execFileSync(path.join(nativeDir, 'bigpack'),
    ['create', path.join(site, 'small.bigfile'), '-C', dir, 'velmor.script', 'intro/velmor.mod']);
  return path.join(site, 'small.bigfile');
}

// ---- native reference frames ------------------------------------------------

const nativeFrame = (archive, index) => nativeFrameOf(nativeDir, scratch, archive, index);

function nativeShowSeconds(archive, frames) {
  const start = process.hrtime.bigint();
  execFileSync(path.join(nativeDir, 'lumora'), ['--headless', '--archive', archive, '--frames', String(frames)],
    { cwd: scratch, stdio: 'ignore' });
  return Number(process.hrtime.bigint() - start) / 1e9;
}

// ---- the page server and the browser ----------------------------------------

const { server, base } = await serveSite(site, 'index.html');
const browser = await launchChromium(puppeteer, scratch);

async function hookTitle(query, timeout = 600000) {
  const page = await browser.newPage();
  try {
    await page.goto(base + 'index.html' + query);
    await page.waitForFunction(() => /^(frame|fatal)/.test(document.title), { timeout, polling: 200 });
    const title = await page.title();
    const ms = await page.evaluate(() => Number(document.body.dataset.hookMs || 0));
    return { title, ms };
  } finally {
    await page.close();
  }
}

try {
  const showArchive = path.join(site, 'velmorquenta.bigfile');
  const small = packTestArchive();

  // The small archive: a few frames around its change of effects.
  for (const n of [1, 71, 140]) {
    const web = await hookTitle(`?frames=${n}&archive=small.bigfile`);
    check(`small archive, ?frames=${n}`, web.title === nativeFrame(small, n - 1),
      `${web.title} / native ${nativeFrame(small, n - 1)}`);
  }

  // The real show: its first frame, one of the water object's ripple (its
  // phases come from cosh, where the C libraries differ), one in the middle
  // and the whole show.
  const whole = 12899;
  for (const n of [1, 4415, 6000]) {
    const web = await hookTitle(`?frames=${n}`);
    const native = nativeFrame(showArchive, n - 1);
    check(`show, ?frames=${n}`, web.title === native, `${web.title} / native ${native}`);
  }
  const wholeWeb = await hookTitle(`?frames=${whole}`);
  const wholeNative = nativeFrame(showArchive, whole - 1);
  check(`show, ?frames=${whole}`, wholeWeb.title === wholeNative, `${wholeWeb.title} / native ${wholeNative}`);

  // The second show, Orbit, shipped beside it: its tracks at work (the kick's
  // flash, the camera's swing, the plasma's ramp) and its last frame.
  const orbitArchive = path.join(site, 'orbit.bigfile');
  for (const n of [526, 1700, 2900, 4192]) {
    const web = await hookTitle(`?frames=${n}&archive=orbit.bigfile`);
    const native = nativeFrame(orbitArchive, n - 1);
    check(`Orbit, ?frames=${n}`, web.title === native, `${web.title} / native ${native}`);
  }

  const fault = await hookTitle('?frames=1&archive=missing.bigfile', 60000);
  check('a missing archive is named in the title', /^fatal: Can't load missing\.bigfile: 404/.test(fault.title), fault.title);
  // The music's settings come from the address; a bad one is named, and the
  // picture does not depend on them.
  const badSetting = await hookTitle('?frames=1&stereo=300', 60000);
  check('a bad sound setting is named in the title', /^fatal: The stereo value "300"/.test(badSetting.title),
    badSetting.title);
  // A damaged module: libopenmpt refuses it (it is built with WebAssembly
  // exceptions, as the program is) and the run ends quietly with no frame,
  // as the native program's does; played, the page offers to play again.
  const damaged = path.join(scratch, 'damaged');
  fs.mkdirSync(path.join(damaged, 'intro'), { recursive: true });
  fs.writeFileSync(path.join(damaged, 'velmor.script'), '[EFFECTS]\r\n1 Plasma\r\n[EVENT]\r\nTIME\r\n0\r\n1 1\r\n');
  fs.writeFileSync(path.join(damaged, 'intro/velmor.mod'), 'no module at all '.repeat(40));
  execFileSync(path.join(nativeDir, 'bigpack'), ['create', path.join(site, 'damaged.bigfile'), '-C', damaged, '.'],
    { stdio: 'ignore' });
  const refused = await hookTitle('?frames=3&archive=damaged.bigfile', 60000);
  const refusedPage = await browser.newPage();
  const refusedErrors = [];
  refusedPage.on('pageerror', (e) => refusedErrors.push(e.message));
  await refusedPage.goto(base + 'index.html?archive=damaged.bigfile');
  await refusedPage.waitForFunction(() => /play again/.test(document.body.innerText), { timeout: 60000 });
  const refusedTitle = await refusedPage.title();
  await refusedPage.close();
  const nativeRecord = path.join(scratch, 'damaged-frames');
  execFileSync(path.join(nativeDir, 'lumora'), ['--headless', '--frames', '3', '--record', nativeRecord, '--archive',
    path.join(site, 'damaged.bigfile')], { cwd: scratch, stdio: 'ignore' });
  const nativeCount = fs.readdirSync(nativeRecord).length;
  check('a damaged module is refused, the run ends quietly as natively',
    refused.title === 'frame -1 crc32 00000000' && nativeCount === 0 && !/fatal/.test(refusedTitle) &&
    refusedErrors.length === 0, `${refused.title} (native: ${nativeCount} frames), played: ${refusedTitle} ${refusedErrors.join('; ')}`);
  const withSettings = await hookTitle('?frames=6000&stereo=0&interpolation=2&amiga=a500');
  check('sound settings leave the frames alone', withSettings.title === nativeFrame(showArchive, 5999),
    withSettings.title);

  // Played: the first frame waits under "click to start"; the click starts the
  // show and its music. `site` is the address the site is served at.
  async function play(site, kind) {
    const page = await browser.newPage();
    await listenToMusic(page);
    await page.goto(site + 'index.html');
    await page.waitForFunction(() => document.getElementById('overlay').textContent.includes('click to start'),
      { timeout: 60000 });
    await page.click('#overlay');
    await new Promise((resolve) => setTimeout(resolve, 3000));
    const facts = () => page.evaluate(() => ({ ...document.body.dataset }));
    const played = await facts();
    const peak = await musicPeak(page);
    check(`played (${kind}), the show advances`, Number(played.framesShown) > 30, `${played.framesShown} frames shown in 3 s`);
    check(`played (${kind}), the music sounds through the ${kind}`,
      played.audioOut === kind && played.audioState === 'running' && Number(played.musicSeconds) > 1 && peak > 0.01,
      `${played.audioOut}, ${played.audioState}, ${played.musicSeconds} s of music, peak ${peak.toFixed(3)}`);
    return { page, played, facts };
  }

  const worklet = await play(base, 'worklet');
  const globals = await pageGlobals(worklet.page);
  check('the page adds no names to the window', globals.length === 0, JSON.stringify(globals));
  // A stall of the page shorter than the worklet's queue (the studio
  // replaying a long edit) does not break the sound.
  const beforeStall = await worklet.facts();
  await worklet.page.evaluate(() => {
    const end = performance.now() + 200;
    while (performance.now() < end) {}
  });
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const afterStall = await worklet.facts();
  check('a 200 ms stall of the page: the worklet never runs dry',
    beforeStall.audioUnderruns === '0' && afterStall.audioUnderruns === '0' &&
    Number(afterStall.musicSeconds) > Number(beforeStall.musicSeconds) + 0.9,
    `underruns ${beforeStall.audioUnderruns} -> ${afterStall.audioUnderruns}, ` +
    `music ${beforeStall.musicSeconds} -> ${afterStall.musicSeconds} s`);
  await worklet.page.close();
  const script = await play(insecureBase(base), 'script');
  await script.page.close();

  // A link to a moment: ?t=60 opens under "click to start" on the first frame
  // at or after 60 s (4200), run up as --start does it; the seek bar's
  // release starts again on exactly the frame it names.
  const moment = await browser.newPage();
  await moment.goto(base + 'index.html?t=60');
  await moment.waitForFunction(() => document.body.dataset.firstShown, { timeout: 120000 });
  const opened = await moment.evaluate(() => document.body.dataset.firstShown);
  check('?t=60 opens on frame 4200', opened === nativeFrame(showArchive, 4200), opened);
  await moment.click('#overlay');
  await moment.evaluate(() => {
    document.body.dataset.firstShown = '';
    const seek = document.getElementById('seek');
    seek.value = '9001';
    seek.dispatchEvent(new Event('change'));
  });
  await moment.waitForFunction(() => document.body.dataset.firstShown, { timeout: 120000 });
  const landed = await moment.evaluate(() => document.body.dataset.firstShown);
  check('the seek bar lands on frame 9001', landed === nativeFrame(showArchive, 9001), landed);
  await moment.close();

  // Figures (one run each, on this machine as it is).
  const nativeSeconds = nativeShowSeconds(showArchive, whole);
  let gzipped = 0;
  for (const f of viewerFiles)
    gzipped += zlib.gzipSync(fs.readFileSync(path.join(site, f)), { level: 9 }).length;
  console.log(`figure: whole show unpaced, browser ${(wholeWeb.ms / 1000).toFixed(1)} s, native ` +
    `${nativeSeconds.toFixed(1)} s: ${(nativeSeconds / (wholeWeb.ms / 1000)).toFixed(2)} of native speed`);
  console.log(`figure: the page loads ${(gzipped / 1e6).toFixed(2)} MB gzip-compressed`);
  console.log(`figure: click to first frame with sound ${worklet.played.clickToSoundMs} ms (AudioWorklet), ` +
    `${script.played.clickToSoundMs} ms (ScriptProcessorNode)`);
} catch (e) {
  check('the web test ran to its end', false, e.stack || String(e));
} finally {
  await browser.close();
  server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}
console.log(`web: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
