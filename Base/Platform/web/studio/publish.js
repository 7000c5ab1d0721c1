// "publish": the edited show as a static site in one zip. The viewer's own
// files (fetched from this folder, where scripts/web put them beside the
// studio) and the show's archive as the viewer's default archive, at the zip's
// root with relative paths only, so that any static host (or a game site's
// HTML upload) serves it as it is.
import { fetchBytes, kShowArchive } from '../shared.js';
import { makeZip } from './zip.js';

export const kViewerFiles = ['index.html', 'page.js', 'lumora.js', 'lumora.wasm'];

// archiveBytes: the packed archive of the show as edited now.
export async function publishSite(archiveBytes) {
  const entries = [];
  for (const name of kViewerFiles) entries.push({ name, bytes: await fetchBytes(name) });
  entries.push({ name: kShowArchive, bytes: archiveBytes });
  return makeZip(entries);
}
