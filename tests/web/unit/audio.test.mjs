// The worklet's processor (audio-out.js), run from the text the page loads,
// in a stand-in for the AudioWorkletGlobalScope: the queue plays in order,
// the clock's anchor and the reports, a start or flush drops the queue, and
// a dry queue is an underrun only while music is due.
import assert from 'node:assert/strict';
import test from 'node:test';
import { kReportFrames, processorSource } from '../../../Base/Platform/web/audio-out.js';

function loadProcessor() {
  let Processor = null;
  const scope = {
    registerProcessor: (name, processor) => { assert.equal(name, 'lumora-music'); Processor = processor; },
    AudioWorkletProcessor: class { constructor() { this.port = { sent: [], postMessage(m) { this.sent.push(m); } }; } },
  };
  new Function(...Object.keys(scope), processorSource)(...Object.values(scope));
  // The scope's clock: globals the processor reads while it runs.
  globalThis.sampleRate = 44100;
  const processor = new Processor();
  const send = (message) => processor.port.onmessage({ data: message });
  // One render quantum of 128 frames at context time `time`.
  const quantum = (time) => {
    const left = new Float32Array(128), right = new Float32Array(128);
    globalThis.currentTime = time;
    processor.process([], [[left, right]]);
    return { left, right };
  };
  return { processor, send, quantum, reports: processor.port.sent };
}

// Interleaved stereo: left = frame index + 1, right = its negative.
const music = (from, frames) => Int16Array.from({ length: 2 * frames }, (_, i) => (i % 2 ? -1 : 1) * (from + (i >> 1) + 1));

test('the queue plays in order across blocks, and the reports carry the clock', () => {
  const { send, quantum, reports } = loadProcessor();
  send({ type: 'start', generation: 1 });
  send({ type: 'samples', generation: 1, samples: music(0, 100) });
  send({ type: 'samples', generation: 1, samples: music(100, 2000) });
  // Samples of an older start are dropped.
  send({ type: 'samples', generation: 0, samples: music(5000, 100) });
  const first = quantum(1.0);
  assert.equal(first.left[0], 1 / 32768);
  assert.equal(first.left[127], 128 / 32768);
  assert.equal(first.right[127], -128 / 32768);
  const second = quantum(1.0 + 128 / 44100);
  assert.equal(second.left[0], 129 / 32768);
  for (let q = 2; q < kReportFrames / 128; q++) quantum(1.0 + q * 128 / 44100);
  assert.equal(reports.length, 1);
  assert.equal(reports[0].generation, 1);
  assert.equal(reports[0].taken, kReportFrames);
  assert.ok(Math.abs(reports[0].at - 1.0) < 1e-9, String(reports[0].at));
  assert.equal(reports[0].underruns, 0);
});

test('underruns: a dry queue while music is due, not before it starts or after its end', () => {
  const { send, quantum, reports } = loadProcessor();
  quantum(0);                                  // nothing started: silence, no underrun
  send({ type: 'start', generation: 1 });
  quantum(0.1);                                // started, nothing posted yet
  send({ type: 'samples', generation: 1, samples: music(0, 200) });
  const partly = quantum(0.2);                 // 128 of 200
  const dry = quantum(0.3);                    // 72, then dry: an underrun
  assert.equal(partly.left[127], 128 / 32768);
  assert.equal(dry.left[71], 200 / 32768);
  assert.equal(dry.left[72], 0);
  send({ type: 'samples', generation: 1, samples: music(200, 128) });
  send({ type: 'end' });                       // the run's end: plays out, then quiet
  const tail = quantum(0.4);
  assert.equal(tail.left[0], 201 / 32768);
  quantum(0.5);
  quantum(0.6);
  for (let q = 0; q < kReportFrames / 128; q++) quantum(1 + q);
  assert.equal(reports.at(-1).underruns, 1);
  assert.equal(reports.at(-1).taken, 328);
});

test('a flush drops the queue at once; a new start counts from 0', () => {
  const { send, quantum, reports } = loadProcessor();
  send({ type: 'start', generation: 1 });
  send({ type: 'samples', generation: 1, samples: music(0, 1000) });
  quantum(2.0);
  send({ type: 'flush' });
  send({ type: 'samples', generation: 1, samples: music(0, 1000).fill(0) });
  assert.equal(quantum(2.1).left[0], 0);       // the silence posted after the flush
  send({ type: 'start', generation: 2 });
  send({ type: 'samples', generation: 2, samples: music(7000, 1000) });
  assert.equal(quantum(3.0).left[0], 7001 / 32768);
  for (let q = 1; q < kReportFrames / 128; q++) quantum(3.0 + q * 128 / 44100);
  const report = reports.at(-1);
  assert.equal(report.generation, 2);
  assert.ok(Math.abs(report.at - 3.0) < 1e-9, String(report.at));
  assert.equal(report.underruns, 0);
});
