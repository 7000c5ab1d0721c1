// The studio's figures in headless Chromium (build-web/ from scripts/web):
//  - a keystroke in the editor to the reloaded frame on screen, the 100 ms
//    quiet wait included, at 90 s into the show and at its last frame;
//  - a click on the timeline to the frame on screen;
//  - 200 edits in a row: how much the WebAssembly memory grows;
//  - what the studio page loads, gzip-compressed.
// Each figure is the median of a few runs on this machine as it is.
//
// usage: node bench/studio.mjs [BUILD_WEB_DIR]   (default build-web)
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { createRequire } from 'node:module';
import { studioFiles } from '../tests/web/harness.mjs';

const webDir = path.resolve(process.argv[2] || 'build-web');
const require = createRequire(path.join(webDir, 'node', 'package.json'));
const puppeteer = require('puppeteer-core');
const files = studioFiles;

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = http.createServer((request, response) => {
  const name = path.basename(new URL(request.url, 'http://x').pathname) || 'studio.html';
  const file = path.join(webDir, name);
  if (!files.includes(name) || !fs.existsSync(file)) {
    response.writeHead(404);
    response.end();
    return;
  }
  response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  response.end(fs.readFileSync(file));
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lumora-studio-bench-'));
const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run', `--user-data-dir=${profile}`,
         '--autoplay-policy=no-user-gesture-required'],
});
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1600, height: 1000 });
  await page.goto(`http://127.0.0.1:${server.address().port}/studio.html`);
  await page.waitForFunction(() => window.lumoraStudio, { timeout: 60000 });
  await page.evaluate(() => lumoraStudio.ready);
  await page.evaluate(() => lumoraStudio.pause());
  // The end of the first comment line is a place to type at that changes
  // the script's bytes but not the show.
  const lastFrame = await page.evaluate(() => lumoraStudio.timeline().frames - 1);

  // Types a character at the end of line 1 and waits for the reloaded frame
  // on screen (the display refresh after the picture went to the canvas).
  async function keystroke(character) {
    await page.evaluate(() => {
      const line = document.querySelector('.cm-content .cm-line');
      const range = document.createRange();
      range.selectNodeContents(line);
      range.collapse(false);
      getSelection().removeAllRanges();
      getSelection().addRange(range);
      document.querySelector('.cm-content').focus();
      window.benchPictures = Number(document.body.dataset.picturesShown || 0);
    });
    const start = await page.evaluate(() => performance.now());
    await page.keyboard.type(character);
    await page.waitForFunction(() => Number(document.body.dataset.picturesShown) > window.benchPictures,
      { timeout: 20000, polling: 'raf' });
    return (await page.evaluate(() => Number(document.body.dataset.pictureOnScreenAt))) - start;
  }
  async function keystrokeAt(frame) {
    await page.evaluate((f) => lumoraStudio.seek(f), frame);
    const times = [];
    for (let i = 0; i < 5; i++) times.push(await keystroke(i % 2 ? 'y' : 'x'));
    return median(times);
  }
  const at90 = await keystrokeAt(90 * 70);
  const atLast = await keystrokeAt(lastFrame);
  console.log(`figure: keystroke to frame on screen, 100 ms quiet wait included: ${at90.toFixed(0)} ms at 90 s, ` +
    `${atLast.toFixed(0)} ms at the last frame (${lastFrame})`);

  // Timeline clicks at spread places.
  const box = await page.evaluate(() => {
    document.getElementById('timeline').scrollIntoView();
    const r = document.getElementById('timeline').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const clicks = [];
  for (const part of [0.1, 0.3, 0.5, 0.7, 0.95]) {
    await page.evaluate(() => { window.benchPictures = Number(document.body.dataset.picturesShown || 0); });
    const start = await page.evaluate(() => performance.now());
    await page.mouse.click(box.left + part * box.width, box.top + box.height - 3);
    await page.waitForFunction(() => Number(document.body.dataset.picturesShown) > window.benchPictures,
      { timeout: 20000, polling: 'raf' });
    clicks.push((await page.evaluate(() => Number(document.body.dataset.pictureOnScreenAt))) - start);
  }
  console.log(`figure: timeline click to frame on screen: median ${median(clicks).toFixed(0)} ms, ` +
    `most ${Math.max(...clicks).toFixed(0)} ms`);

  // 200 edits in a row at 90 s, each reloaded.
  await page.evaluate(() => lumoraStudio.seek(90 * 70));
  const heap = await page.evaluate(async () => {
    const text = lumoraStudio.script();
    const before = lumoraStudio.state().heapBytes;
    let faults = 0;
    for (let i = 0; i < 200; i++) {
      const r = await lumoraStudio.setScript(text.replace('\n', ` edit ${i}\n`));
      if (r.fault) faults++;
    }
    await lumoraStudio.setScript(text);
    return { before, after: lumoraStudio.state().heapBytes, faults, frame: lumoraStudio.state().frame };
  });
  console.log(`figure: 200 edits: heapBytes ${(heap.before / 1048576).toFixed(1)} MiB -> ` +
    `${(heap.after / 1048576).toFixed(1)} MiB (+${((heap.after - heap.before) / 1048576).toFixed(1)} MiB), ` +
    `${heap.faults} faults, still at frame ${heap.frame}`);
  await page.close();

  let gzipped = 0;
  for (const f of files) gzipped += zlib.gzipSync(fs.readFileSync(path.join(webDir, f)), { level: 9 }).length;
  console.log(`figure: the studio page loads ${(gzipped / 1e6).toFixed(2)} MB gzip-compressed`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
