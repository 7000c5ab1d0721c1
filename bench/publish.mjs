// The published site against the built one, in headless Chromium (build-web/
// from scripts/web): the studio publishes the shipped show as it is (its
// archive packed by the page), the zip is unpacked (Info-ZIP's unzip) and
// served; then each site's index.html is opened in a fresh page, without the
// browser's cache, runs alternating, and the time from the navigation to the
// show's first frame on screen (the display refresh after the first picture
// reached the canvas) is taken. Prints each site's median and the archives'
// sizes.
//
// usage: node bench/publish.mjs [BUILD_WEB_DIR] [RUNS]   (defaults: build-web, 7)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { launchChromium, serveSite, studioFiles, viewerFiles } from '../tests/web/harness.mjs';

const webDir = path.resolve(process.argv[2] || 'build-web');
const runs = Number(process.argv[3] || 7);
const require = createRequire(path.join(webDir, 'node', 'package.json'));
const puppeteer = require('puppeteer-core');
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'lumora-publish-bench-'));
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The built site: the viewer's files and, for "publish", the studio's.
const built = path.join(scratch, 'built');
fs.mkdirSync(built);
for (const f of new Set([...viewerFiles, ...studioFiles])) fs.copyFileSync(path.join(webDir, f), path.join(built, f));

const builtSite = await serveSite(built, 'index.html');
const browser = await launchChromium(puppeteer, scratch);
let publishedSite = null;
try {
  const studio = await browser.newPage();
  await studio.goto(builtSite.base + 'studio.html');
  await studio.waitForFunction(() => window.lumoraStudio, { timeout: 60000 });
  await studio.evaluate(() => lumoraStudio.ready);
  const zip = Buffer.from(await studio.evaluate(async () => Array.from(await lumoraStudio.publish())));
  await studio.close();
  fs.writeFileSync(path.join(scratch, 'site.zip'), zip);
  const published = path.join(scratch, 'published');
  execFileSync('unzip', ['-q', path.join(scratch, 'site.zip'), '-d', published]);
  publishedSite = await serveSite(published, 'index.html');

  // Milliseconds from the navigation's start to the first frame on screen.
  async function firstFrame(base) {
    const page = await browser.newPage();
    await page.setCacheEnabled(false);
    await page.evaluateOnNewDocument(() => {
      new MutationObserver((_, observer) => {
        if (!document.body || !document.body.dataset.framesShown) return;
        observer.disconnect();
        requestAnimationFrame(() => { window.testFirstOnScreen = performance.now(); });
      }).observe(document, { attributes: true, subtree: true, attributeFilter: ['data-frames-shown'] });
    });
    await page.goto(base + 'index.html');
    await page.waitForFunction(() => window.testFirstOnScreen, { timeout: 60000 });
    const ms = await page.evaluate(() => window.testFirstOnScreen);
    await page.close();
    return ms;
  }
  const times = { built: [], published: [] };
  for (let i = 0; i < runs; i++) {
    times.built.push(await firstFrame(builtSite.base));
    times.published.push(await firstFrame(publishedSite.base));
  }
  const size = (folder) => fs.statSync(path.join(folder, 'velmorquenta.bigfile')).size;
  console.log(`figure: first frame on screen, ${runs} runs each, alternating: built site median ` +
    `${median(times.built).toFixed(0)} ms (${times.built.map((t) => t.toFixed(0)).join(' ')}), published site ` +
    `median ${median(times.published).toFixed(0)} ms (${times.published.map((t) => t.toFixed(0)).join(' ')}); ` +
    `archives ${size(built)} and ${size(published)} bytes`);
} finally {
  await browser.close();
  builtSite.server.close();
  if (publishedSite) publishedSite.server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}
