// What the viewer (page.js) and the studio (studio/studio.js) share: fetching
// the archive, starting the program, the page's side of the program
// (Module.page), the picture on the canvas, downloads and the checks of the
// address. Nothing here touches the page until it is called, so node's tests
// import it as it is (tests/web/unit/).

export const kShowArchive = 'velmorquenta.bigfile';

// ---- the address ---------------------------------------------------------------

// ?archive=NAME: a plain file name in the page's folder, so that nothing else
// is fetched; the show's archive when there is none.
export function archiveFromAddress(params) {
  const name = params.get('archive');
  if (name === null) return kShowArchive;
  if (!/^[A-Za-z0-9._-]{1,200}$/.test(name) || name.startsWith('.'))
    throw new Error('The archive name "' + name + '" is not a plain file name');
  return name;
}

// ---- bytes -------------------------------------------------------------------------

// zlib's CRC-32.
const crcTable = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

export function crc32(bytes) {
  let c = 0xFFFFFFFF;
  for (let i = 0; i < bytes.length; i++) c = crcTable[(c ^ bytes[i]) & 0xFF] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
}

// A frame named as the test hook names it: "frame K crc32 XXXXXXXX" of its
// RGBA bytes.
export function frameName(frame, rgba) {
  return 'frame ' + frame + ' crc32 ' + crc32(rgba).toString(16).padStart(8, '0');
}

// A file of the page's folder, or an error that names it.
export async function fetchBytes(name) {
  let response;
  try {
    response = await fetch(name);
  } catch (e) {
    throw new Error("Can't load " + name + ': ' + e.message);
  }
  if (!response.ok) throw new Error("Can't load " + name + ': ' + response.status + ' ' + response.statusText);
  return new Uint8Array(await response.arrayBuffer());
}

// Saves bytes (or a Blob) as a file of that name.
export function download(data, name) {
  const blob = data instanceof Blob ? data : new Blob([data], { type: 'application/octet-stream' });
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

// ---- the picture ---------------------------------------------------------------------

// The program's frames on a canvas: put() copies RGBA bytes from the
// program's memory; pixels() are the bytes on the canvas now.
export function createPicture(canvas) {
  const context2d = canvas.getContext('2d');
  let image = null;
  return {
    put(rgba, width, height) {
      if (!image || image.width !== width || image.height !== height) image = context2d.createImageData(width, height);
      image.data.set(rgba);
      context2d.putImageData(image, 0, 0);
    },
    pixels: () => (image ? image.data : new Uint8ClampedArray(0)),
  };
}

// ---- the program -------------------------------------------------------------------------

// Fetches and compiles a program of the build (lumora, lumora-studio): NAME.wasm
// and its start-up code NAME.js, an ES module whose default export makes an
// instance. The compiled module serves every instance.
export async function loadProgram(name) {
  const [wasm, glue] = await Promise.all([
    fetchBytes(name + '.wasm').then((bytes) => WebAssembly.compile(bytes)),
    import(new URL(name + '.js', document.baseURI).href).catch(() => { throw new Error("Can't load " + name + '.js'); }),
  ]);
  return { wasm, create: glue.default };
}

// A fresh instance of the program over an archive (written into its file
// system as "/NAME" before main runs), with `page` as Module.page. Resolves
// to the instance once main has returned; a fault before that goes to
// page.fault and resolves to null.
export async function startProgram(program, page, archiveName, archiveBytes) {
  const module = {
    page,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    instantiateWasm: (imports, done) => {
      WebAssembly.instantiate(program.wasm, imports)
        .then((instance) => done(instance, program.wasm), (e) => page.fault(String(e)));
      return {};
    },
    preRun: [(m) => m.FS.writeFile('/' + archiveName, archiveBytes)],
  };
  page.program = module;
  try {
    const instance = await program.create(module);
    page.program = instance;
    return instance;
  } catch (e) {
    if (!/ExitStatus/.test(String(e))) page.fault(String(e));
    return null;
  }
}

// Module.page: everything the program calls in the page, written once. The
// C++ side is web-page.cpp (the address, the overlays, the seek bar, the
// test hook), display-web.cpp (putPicture), sound-web.cpp (the audio*
// calls) and, in the studio, studio-page.cpp (studio). `audio` is the page's
// music out (audio-out.js); `parts` gives the rest; a page leaves out the
// calls its program never makes.
export function programPage(audio, parts) {
  const page = {
    program: null,  // the running instance (set by startProgram)
    // What the address asks for (web-page.cpp, ReadPageRequest).
    frames: 0,            // > 0: the test hook
    archive: kShowArchive,
    sound: [100, 8, 0],   // stereo %, interpolation taps, Amiga mode index
    start: 0,             // seconds
    startFrame: -1,       // >= 0: exactly this frame
    // The picture (display-web.cpp): RGBA bytes in the program's memory.
    putPicture: (rgba, width, height) => {},
    // The music (sound-web.cpp). audioOpen returns whether there is sound.
    audioOpen: (sampleRate) => audio.open(sampleRate, () => page.program),
    audioPlay: () => audio.play(),
    audioPause: (hold) => audio.pause(hold),  // the studio's: silence (hold) or the music again
    audioClose: () => audio.close(),
    audioSeconds: () => audio.seconds(),
    // The viewer's page (web-page.cpp).
    showLayout: (frames, patternFrames) => {},
    shown: (frame) => {},
    startOverlay: () => {},
    againOverlay: () => {},
    hookFrame: (frame) => {},
    downloadPng: (name) => {},
    // A fault that ends the run: the program's own words.
    fault: (message) => {},
    // The studio's page (studio-page.cpp).
    studio: null,
  };
  return Object.assign(page, parts);
}

// The show's frames per second, as the program counts them.
export function framesPerSecond(instance) {
  return instance._lumora_frames_per_second();
}
