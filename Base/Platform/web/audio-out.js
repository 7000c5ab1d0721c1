// The music's way out of the page, shared by the viewer and the studio. The
// program renders the module on the page's thread (_lumora_audio_render,
// interleaved 16-bit stereo) and this plays it:
//
//  - through an AudioWorkletNode where the page has one (a secure context:
//    https or localhost). The page posts the samples to the worklet as
//    messages (no shared memory: that needs response headers a plain static
//    site cannot promise), keeping about 370 ms queued there, so that a
//    stall of the page shorter than that (the studio replaying a long edit)
//    does not break the sound. The worklet tells how many samples it has
//    played, and that is the picture's clock;
//  - else (plain http) through a ScriptProcessorNode that pulls a buffer of
//    4096 samples (about 93 ms) from the program as it needs it.
//
// The worklet's code is a Blob made from processorMain's text below rather
// than a file of the site: the site keeps its few files, and the page loads
// the code without another fetch.

export const kQueueFrames = 16384;      // the worklet's queue is topped up to this (about 370 ms)
export const kReportFrames = 1024;      // the worklet reports every this many frames (about 23 ms)
const kScriptBlock = 4096;              // the fallback's buffer (about 93 ms)

// The worklet's processor (run in the AudioWorkletGlobalScope, from its text:
// it may use nothing from this file). Messages in: {type: 'start',
// generation} (new music from here: the queue is dropped and the count
// starts at 0), {type: 'samples', generation, samples: Int16Array}
// (interleaved stereo), {type: 'flush'} (silence at once; the music goes on
// from what comes next), {type: 'end'} (play out what is queued, then
// silence). Out, every kReportFrames frames: {generation, taken, at,
// underruns}: `taken` frames since the start have been played or dropped;
// the music's first frame was heard at context time `at` (< 0: none yet);
// `underruns` counts the quanta the queue ran dry while music was due.
export function processorMain(reportFrames) {
  class LumoraMusic extends AudioWorkletProcessor {
    constructor() {
      super();
      this.blocks = [];     // Int16Array blocks, interleaved stereo
      this.offset = 0;      // frames of blocks[0] already played
      this.queued = 0;      // frames in the blocks not yet played
      this.generation = 0;
      this.taken = 0;       // frames since the start played or dropped: the music's place
      this.at = -1;
      this.due = false;     // music is expected: a dry queue is an underrun
      this.underruns = 0;
      this.sinceReport = 0;
      this.port.onmessage = (event) => this.take(event.data);
    }

    drop() {
      this.taken += this.queued;
      this.blocks = [];
      this.offset = 0;
      this.queued = 0;
    }

    take(message) {
      if (message.type === 'start') {
        this.drop();
        this.generation = message.generation;
        this.taken = 0;
        this.at = -1;
        this.due = false;
      } else if (message.type === 'samples') {
        if (message.generation !== this.generation) return;
        this.blocks.push(message.samples);
        this.queued += message.samples.length / 2;
        this.due = true;
      } else if (message.type === 'flush') {
        this.drop();
      } else if (message.type === 'end') {
        this.due = false;
      }
    }

    process(inputs, outputs) {
      const left = outputs[0][0], right = outputs[0][1] || outputs[0][0];
      const n = left.length;
      let done = 0;
      if (this.queued > 0) {
        // The music's frame `taken` is heard at currentTime: the clock's anchor.
        this.at = currentTime - this.taken / sampleRate;
      }
      while (done < n && this.blocks.length) {
        const block = this.blocks[0];
        const frames = Math.min(n - done, block.length / 2 - this.offset);
        for (let i = 0; i < frames; i++) {
          const s = 2 * (this.offset + i);
          left[done + i] = block[s] / 32768;
          right[done + i] = block[s + 1] / 32768;
        }
        done += frames;
        this.offset += frames;
        if (this.offset * 2 >= block.length) {
          this.blocks.shift();
          this.offset = 0;
        }
      }
      for (let i = done; i < n; i++) left[i] = right[i] = 0;
      this.queued -= done;
      this.taken += done;
      if (done < n && this.due) this.underruns++;
      this.sinceReport += n;
      if (this.sinceReport >= reportFrames) {
        this.sinceReport = 0;
        this.port.postMessage({ generation: this.generation, taken: this.taken, at: this.at,
                                underruns: this.underruns });
      }
      return true;
    }
  }
  registerProcessor('lumora-music', LumoraMusic);
}

export const processorSource = '(' + processorMain.toString() + ')(' + kReportFrames + ');\n';

// The page's music out. Its calls come from the program (Module.page, see
// shared.js): open for each run, play when the music starts (or moves),
// pause(hold) for the studio's silence, close at the run's end. seconds() is
// the program's clock; suspend() and resume() are the viewer's P.
// onChange(), when set, is told when the state or the underruns change.
export function createAudioOut() {
  const out = {
    context: null,
    kind: null,          // 'worklet' or 'script' once a context exists
    underruns: 0,
    onChange: null,
  };
  let program = null;    // () => the program's instance
  let node = null;       // the worklet's node (one for the context), or the run's script node
  let open = false;
  let started = false;   // the run's music has started (play)
  let generation = 0;    // counts the starts, over every run: the worklet's reports name theirs
  let posted = 0;        // frames posted since the start
  let taken = 0;         // frames the worklet last said it played or dropped
  let pendingStart = false;  // the fallback: the next buffer with music starts the clock
  // Seconds of music heard: the context time now at the speakers less the
  // context time the music's first frame was heard at (startAt), held while
  // suspended (pausedAt), never going back within one start (last).
  const clock = { startAt: null, pausedAt: null, last: 0 };

  const changed = () => { if (out.onChange) out.onChange(); };

  // The program's next frames of music, or null when it has no sound open.
  function render(frames) {
    const module = program && program();
    const pointer = module && module._lumora_audio_render ? module._lumora_audio_render(frames) : 0;
    return pointer ? module.HEAP16.subarray(pointer >> 1, (pointer >> 1) + 2 * frames) : null;
  }

  // The worklet: its queue topped up to kQueueFrames.
  function topUp() {
    if (!open || !started || !node || out.kind !== 'worklet') return;
    let wanted = kQueueFrames - (posted - taken);
    while (wanted > 0) {
      const frames = Math.min(wanted, 4096);
      const samples = render(frames);
      if (!samples) return;
      const copy = samples.slice();
      node.port.postMessage({ type: 'samples', generation, samples: copy }, [copy.buffer]);
      posted += frames;
      wanted -= frames;
    }
  }

  // After the program's call has returned: a play comes with its pause
  // setting (the studio), and the queue gets what follows both.
  let topUpDue = false;
  function topUpSoon() {
    if (topUpDue) return;
    topUpDue = true;
    queueMicrotask(() => {
      topUpDue = false;
      topUp();
    });
  }

  function onReport(report) {
    if (report.underruns !== out.underruns) {
      out.underruns = report.underruns;
      changed();
    }
    if (report.generation !== generation) return;
    taken = report.taken;
    if (report.at >= 0) clock.startAt = report.at;
    topUp();
  }

  function startWorklet(context) {
    const url = URL.createObjectURL(new Blob([processorSource], { type: 'text/javascript' }));
    context.audioWorklet.addModule(url).then(() => {
      URL.revokeObjectURL(url);
      node = new AudioWorkletNode(context, 'lumora-music', { numberOfInputs: 0, outputChannelCount: [2] });
      node.port.onmessage = (event) => onReport(event.data);
      node.connect(context.destination);
      if (started) node.port.postMessage({ type: 'start', generation });
      topUp();
    }, (e) => console.error(e));
  }

  // The fallback: a buffer the node asks for, pulled from the program.
  function fill(event) {
    const left = event.outputBuffer.getChannelData(0);
    const right = event.outputBuffer.getChannelData(1);
    const n = left.length;
    const samples = render(n);
    if (!samples) {
      left.fill(0);
      right.fill(0);
      return;
    }
    if (pendingStart) {
      clock.startAt = event.playbackTime;
      pendingStart = false;
    }
    for (let i = 0; i < n; i++) {
      left[i] = samples[2 * i] / 32768;
      right[i] = samples[2 * i + 1] / 32768;
    }
  }

  // A new run; false where the browser has no Web Audio.
  out.open = function (sampleRate, programOf) {
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (!AudioContext) return false;
    program = programOf;
    try {
      if (!out.context) {
        const context = new AudioContext({ sampleRate, latencyHint: 'interactive' });
        out.context = context;
        out.kind = window.isSecureContext && context.audioWorklet && window.AudioWorkletNode ? 'worklet' : 'script';
        context.addEventListener('statechange', changed);
        if (out.kind === 'worklet') startWorklet(context);
        changed();
      }
      if (out.kind === 'script') {
        node = out.context.createScriptProcessor(kScriptBlock, 0, 2);
        node.onaudioprocess = fill;
        node.connect(out.context.destination);
      }
    } catch (e) {
      console.error(e);
      return false;
    }
    open = true;
    started = false;
    clock.startAt = null;
    clock.pausedAt = null;
    return true;
  };

  // The music starts (or moves): what is queued is dropped, the clock
  // starts again from the first frame heard.
  out.play = function () {
    if (!open) return;
    started = true;
    generation++;
    posted = 0;
    taken = 0;
    clock.startAt = null;
    clock.last = 0;
    if (out.kind === 'script') {
      pendingStart = true;
      return;
    }
    if (node) node.port.postMessage({ type: 'start', generation });
    topUpSoon();
  };

  // The studio's pause and play: the program renders silence (or the music
  // again) from now on, and what the worklet holds goes at once.
  out.pause = function () {
    if (!open || !started || out.kind !== 'worklet' || !node) return;
    node.port.postMessage({ type: 'flush' });
    taken = posted;
    topUpSoon();
  };

  // The run's end: what is queued plays out (the fade's tail); the context
  // stays for the next run.
  out.close = function () {
    if (!open) return;
    open = false;
    pendingStart = false;
    clock.startAt = null;
    clock.pausedAt = null;
    if (out.kind === 'worklet') {
      if (node) node.port.postMessage({ type: 'end' });
    } else if (node) {
      node.onaudioprocess = null;
      node.disconnect();
      node = null;
    }
    if (out.context && out.context.state === 'suspended') out.context.resume().catch(() => {});
  };

  // The context's time of the sample now leaving the speakers.
  function heardTime() {
    const context = out.context;
    if (context.getOutputTimestamp) {
      const stamp = context.getOutputTimestamp();
      if (stamp.performanceTime > 0)
        return stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
    }
    return context.currentTime;
  }

  // Seconds of music heard so far: 0 until it starts; held while suspended.
  out.seconds = function () {
    if (clock.pausedAt !== null) return clock.pausedAt;
    if (!out.context || clock.startAt === null) return 0;
    clock.last = Math.max(clock.last, heardTime() - clock.startAt);
    return clock.last;
  };

  // The viewer's P: the music and with it the clock stop and go on.
  out.suspend = function () {
    if (!out.context || clock.startAt === null || clock.pausedAt !== null) return false;
    clock.pausedAt = out.seconds();
    out.context.suspend();
    return true;
  };
  out.resume = function () {
    if (!out.context) return;
    if (clock.pausedAt === null) {
      if (out.context.state === 'suspended') out.context.resume().catch(() => {});
      return;
    }
    const held = clock.pausedAt;
    out.context.resume().then(() => {
      // The clock goes on from where it stood.
      clock.startAt = heardTime() - held;
      clock.last = held;
      clock.pausedAt = null;
    });
  };
  out.paused = () => clock.pausedAt !== null;

  return out;
}
