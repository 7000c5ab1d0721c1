// What the web tests share: the site served on a free loopback port, and
// Debian's chromium driven headless through puppeteer-core, with sound
// allowed to start without a click.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// Serves the files of `site` (its top folder only); a missing one is a 404.
// Resolves to { server, base } once it listens.
// The files of each page in build-web/, as a site serves them.
export const viewerFiles = ['index.html', 'page.js', 'audio-out.js', 'lumora.js', 'lumora.wasm',
                            'velmorquenta.bigfile'];
export const studioFiles = ['studio.html', 'studio.js', 'audio-out.js', 'studio-editor.js', 'lumora-studio.js',
                            'lumora-studio.wasm', 'velmorquenta.bigfile'];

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
           '--autoplay-policy=no-user-gesture-required'],
  });
}
