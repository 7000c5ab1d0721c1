// The studio's lanes' figures in headless Chromium (build-web/ from
// scripts/web), on the shipped show with three tracks added (a colour track,
// a number track with keys around 90 s, HITS on the first channel):
//  - the timeline's redraw with every lane open (the note lanes unfolded);
//  - a key at 90 s dragged for two seconds: how many times a second the
//    picture follows (a reload per text);
//  - a reload that keeps the module, with and without the note lanes shown.
// Each figure is the median of a few runs on this machine as it is.
//
// usage: node bench/lanes.mjs [BUILD_WEB_DIR]   (default build-web)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { launchChromium, serveSite, studioFiles } from '../tests/web/harness.mjs';

const webDir = path.resolve(process.argv[2] || 'build-web');
const require = createRequire(path.join(webDir, 'node', 'package.json'));
const puppeteer = require('puppeteer-core');
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'lumora-lanes-bench-'));
const site = path.join(scratch, 'site');
fs.mkdirSync(site);
for (const f of studioFiles) fs.copyFileSync(path.join(webDir, f), path.join(site, f));
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

const { server, base } = await serveSite(site, 'studio.html');
const browser = await launchChromium(puppeteer, scratch);
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1600, height: 1200 });
  await page.goto(base + 'studio.html');
  await page.waitForFunction(() => window.lumoraStudio, { timeout: 60000 });
  await page.evaluate(() => lumoraStudio.ready);
  await page.evaluate(() => lumoraStudio.pause());
  const original = await page.evaluate(() => lumoraStudio.script());
  const script = original.replace(/^4 1 Color: .*\n/gm, '') +
    '\n[TRACKS]\nSky @0:0 #000000 linear\nSky @4:0 #FF0000 smooth\nSky @20:0 #0000FF\n' +
    'Zoom @0:0 10 smooth\nZoom @11:0 40 step\nZoom @11:40 5 ramp\nZoom @12:32 30\n' +
    'Kick HITS 1 0 1 0.3\nFOLLOW 1 Color Sky\n';
  const set = await page.evaluate((t) => lumoraStudio.setScript(t), script);
  if (set.fault) throw new Error(set.fault);
  await page.evaluate(() => lumoraStudio.seek(90 * 70));

  // The redraw (the page redraws on a resize), with what the canvas then
  // draws into its pixels: the whole timeline (its still part dropped
  // first, as a new timeline or a moved key does; the curves' layers of
  // the tracks that did not change kept), the same with nothing kept (as
  // a new width or the first drawing), and a frame's (the still part
  // copied, the playhead drawn).
  const redraw = (whole) => page.evaluate((all) => {
    const canvas = document.getElementById('timeline');
    const times = [];
    for (let i = 0; i < 30; i++) {
      if (all === 'cold') canvas.laneCache = null;
      else if (all && canvas.laneCache) canvas.laneCache.model = null;
      const start = performance.now();
      window.dispatchEvent(new Event('resize'));
      // Reading a pixel back makes the canvas draw what it was told now
      // (it would at the next paint), so the time is the whole drawing's.
      canvas.getContext('2d').getImageData(0, 0, 1, 1);
      times.push(performance.now() - start);
    }
    times.sort((a, b) => a - b);
    return { median: times[15], most: times[29], notes: lumoraStudio.notes().length };
  }, whole);
  // As an author's next edit finds it: the page idle for a moment since the last.
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 500)));
  const whole = await redraw(true), cold = await redraw('cold'), frame = await redraw(false);
  console.log(`figure: timeline redraw, every lane open (${whole.notes} notes): the whole timeline median ` +
    `${whole.median.toFixed(2)} ms (most ${whole.most.toFixed(2)} ms), with nothing kept ${cold.median.toFixed(2)} ms ` +
    `(most ${cold.most.toFixed(2)} ms), a frame's ${frame.median.toFixed(2)} ms (most ${frame.most.toFixed(2)} ms)`);

  // Drag the key at 11:40 (89.6 s) back and forth for two seconds.
  const at = await page.evaluate(() => {
    const model = lumoraStudio.timeline();
    const canvas = document.getElementById('timeline');
    canvas.scrollIntoView();
    const box = canvas.getBoundingClientRect();
    const track = model.tracks.findIndex((t) => t.name === 'Zoom');
    const key = model.layout.items.find((i) => i.kind === 'key' && i.owner === track && i.index === 2);
    return { x: box.left + (key.x0 / model.frames) * canvas.clientWidth, y: box.top + 44 + (key.y0 - 2) * 16 };
  });
  await page.mouse.move(at.x, at.y);
  await page.mouse.down();
  const before = await page.evaluate(() => ({ shown: Number(document.body.dataset.picturesShown), at: performance.now() }));
  const start = Date.now();
  for (let i = 0; Date.now() - start < 2000; i++) {
    await page.mouse.move(at.x + 10 * Math.sin(i / 5), at.y + 6 * Math.cos(i / 7));
    await new Promise((resolve) => setTimeout(resolve, 16));
  }
  const after = await page.evaluate(() => ({ shown: Number(document.body.dataset.picturesShown), at: performance.now() }));
  await page.mouse.up();
  const rate = ((after.shown - before.shown) * 1000) / (after.at - before.at);
  console.log(`figure: a key dragged at 90 s: the picture follows ${rate.toFixed(1)} times a second`);

  // A reload that keeps the module: the timeline message with and without
  // the note lanes (their notes are not in it; folding shows whether the
  // lanes cost the reload anything).
  async function reloads() {
    const times = [];
    for (let i = 0; i < 5; i++) {
      times.push(await page.evaluate(async (k) => {
        const text = lumoraStudio.script();
        const start = performance.now();
        await lumoraStudio.setScript(text.replace('\n', ` ${k}\n`));
        return performance.now() - start;
      }, i));
    }
    return median(times);
  }
  const open = await reloads();
  await page.click('#fold-notes');
  const folded = await reloads();
  console.log(`figure: a reload keeping the module at 90 s (100 ms quiet wait included): ` +
    `${open.toFixed(0)} ms with the note lanes open, ${folded.toFixed(0)} ms folded`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}
