// The music's way out of the page, shared by the viewer (page.js) and the
// studio (studio/studio.js), loaded before either: one audio context for the
// page (a browser starts it only from a click or key), and for each run a
// ScriptProcessorNode that pulls interleaved 16-bit stereo from the program
// through _lumora_audio_render.
'use strict';

const kAudioBlock = 4096;  // frames per audio buffer: about 93 ms at 44.1 kHz

// program() gives the running program, or null while there is none.
// onSamples(playbackTime), when set, is told of every buffer that carries
// music, before it is filled, with the context time it will be heard at.
function createAudioOut(program) {
  const out = { context: null, node: null, onSamples: null };

  function fill(event) {
    const left = event.outputBuffer.getChannelData(0);
    const right = event.outputBuffer.getChannelData(1);
    const n = left.length;
    const module = program();
    const pointer = module ? module._lumora_audio_render(n) : 0;
    if (!pointer) {
      left.fill(0);
      right.fill(0);
      return;
    }
    if (out.onSamples) out.onSamples(event.playbackTime);
    const samples = module.HEAP16.subarray(pointer >> 1, (pointer >> 1) + 2 * n);
    for (let i = 0; i < n; i++) {
      left[i] = samples[2 * i] / 32768;
      right[i] = samples[2 * i + 1] / 32768;
    }
  }

  // A node for a new run; false where the browser has no Web Audio.
  out.open = function (sampleRate) {
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (!AudioContext) return false;
    try {
      if (!out.context) out.context = new AudioContext({ sampleRate, latencyHint: 'interactive' });
      const node = out.context.createScriptProcessor(kAudioBlock, 0, 2);
      node.onaudioprocess = fill;
      node.connect(out.context.destination);
      out.node = node;
      return true;
    } catch (e) {
      console.error(e);
      return false;
    }
  };

  // The run's node goes; the context stays for the next run.
  out.close = function () {
    if (out.node) {
      out.node.onaudioprocess = null;
      out.node.disconnect();
    }
    out.node = null;
  };

  return out;
}
