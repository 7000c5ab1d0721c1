// What the web tests share: the site served on a free loopback port, and
// Debian's chromium driven headless through puppeteer-core, with sound
// allowed to start without a click, and a way to hear what the page plays.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// The files of each page in build-web/, as a site serves them.
export const viewerFiles = ['index.html', 'page.js', 'lumora.js', 'lumora.wasm', 'velmorquenta.bigfile'];
export const studioFiles = ['studio.html', 'studio.js', 'lumora-studio.js', 'lumora-studio.wasm',
                            'velmorquenta.bigfile'];

// A name the browser resolves to the loopback address (see launchChromium)
// but does not count as a secure context, as a plain http site elsewhere is
// not: the page has no AudioWorklet there.
const kInsecureHost = 'insecure.lumora.test';
export const insecureBase = (base) => base.replace('127.0.0.1', kInsecureHost);

// Serves the files of `site` (its top folder only); a missing one is a 404.
// Resolves to { server, base } once it listens.
export async function serveSite(site, defaultPage) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '') || defaultPage;
    const file = path.join(site, path.basename(name));
    if (!fs.existsSync(file)) {
      response.writeHead(404, 'Not Found');
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, base: `http://127.0.0.1:${server.address().port}/` };
}

// A new chromium with a profile of its own in scratch.
export function launchChromium(puppeteer, scratch) {
  const profile = fs.mkdtempSync(path.join(scratch, 'chromium-'));
  return puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
           '--autoplay-policy=no-user-gesture-required', `--host-resolver-rules=MAP ${kInsecureHost} 127.0.0.1`],
  });
}

// From the page's start on, what its audio nodes send to the speakers also
// goes through an analyser; musicPeak(page) is the largest sample of the
// last 2048 (about 46 ms), or -1 before any sound.
export function listenToMusic(page) {
  return page.evaluateOnNewDocument(() => {
    const connect = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function (target, ...rest) {
      if (!(target instanceof AudioDestinationNode) || this instanceof AnalyserNode) return connect.call(this, target, ...rest);
      const analyser = this.context.createAnalyser();
      analyser.fftSize = 2048;
      connect.call(analyser, target);
      window.testMusicAnalyser = analyser;
      return connect.call(this, analyser, ...rest);
    };
  });
}
export function musicPeak(page) {
  return page.evaluate(() => {
    const analyser = window.testMusicAnalyser;
    if (!analyser) return -1;
    const samples = new Float32Array(analyser.fftSize);
    analyser.getFloatTimeDomainData(samples);
    return samples.reduce((m, v) => Math.max(m, Math.abs(v)), 0);
  });
}

// The names a page has added to its window (beyond those of a blank one and
// the tests' own).
export function pageGlobals(page) {
  return page.evaluate(() => {
    const frame = document.createElement('iframe');
    document.body.appendChild(frame);
    const blank = new Set(Object.getOwnPropertyNames(frame.contentWindow));
    frame.remove();
    return Object.getOwnPropertyNames(window).filter((n) => !blank.has(n) && !/^(test|__|puppeteer_)/.test(n));
  });
}
