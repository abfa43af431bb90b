// The conversion in the web page against the native parvolin-batch on one
// processor, photo by photo, in the main modes of both machines, printed
// side by side. The page's time is the worker's call of the core (scaling,
// matching, dithering, reordering, the output bytes and the previews); the
// native time is a whole parvolin-batch run under `taskset -c 0`
// (start-up and decoding included). Of `ROUNDS` runs (default 3) the
// fastest counts; the page converts once more before, so that the browser
// has compiled the core's busy functions fully. `MODES` picks modes by
// name, separated by commas (default all).
//
// Paths from the environment, as the page's tests take them: WEB_PAGE,
// CHROMIUM, BATCH_PROGRAM, SAMPLES.

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const rounds = Number(process.env.ROUNDS || 3);
const samples = process.env.SAMPLES;
const photos = fs.readdirSync(samples).filter((name) => name.endsWith('.jpg')).sort();
// Each mode as the page's controls take it and as parvolin-batch's switches.
const allModes = [
  { name: 'ZX', controls: {}, args: [] },
  { name: 'ZX-flat', controls: { 'min-sat': '200', 'max-sat': '100' }, args: ['-l200', '-h100'] },
  { name: 'C-64', controls: { machine: 'c64' }, args: ['-v'] },
  { name: 'C-64-g', controls: { machine: 'c64', grey: true }, args: ['-v', '-g'] },
  { name: 'C-64-a4-p50', controls: { machine: 'c64', 'cell-height': '4', penalty: '50' }, args: ['-v', '-a4', '-p50'] },
];
const wanted = process.env.MODES ? process.env.MODES.split(',') : null;
const modes = allModes.filter((mode) => !wanted || wanted.includes(mode.name));
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'parvolin-web-bench-'));

function nativeMilliseconds(args, photo) {
  let best = Infinity;
  for (let round = 0; round < rounds; round += 1) {
    const output = path.join(scratch, 'out');
    const started = process.hrtime.bigint();
    execFileSync('taskset', ['-c', '0', process.env.BATCH_PROGRAM, ...args, `-o${output}`, photo], { stdio: 'pipe' });
    best = Math.min(best, Number(process.hrtime.bigint() - started) / 1e6);
    fs.rmSync(output, { force: true });
  }
  return best;
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM,
  headless: true,
  args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
});
const page = await browser.newPage();
await page.goto(`file://${process.env.WEB_PAGE}`);
const idle = () => page.waitForFunction(() => window.parvolinPage.idle(), { polling: 20, timeout: 600000 });

async function pageMilliseconds() {
  let best = Infinity;
  for (let round = -1; round < rounds; round += 1) {
    await page.click('#convert');
    await idle();
    const milliseconds = await page.evaluate(() => window.parvolinPage.state.result.milliseconds);
    if (round >= 0) best = Math.min(best, milliseconds);
  }
  return best;
}

const simd = await page.evaluate(() => WebAssembly.validate(new Uint8Array([
  0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11])));
console.log(`${os.cpus()[0].model}, load ${os.loadavg()[0].toFixed(1)}; WebAssembly SIMD in this browser: ${simd}`);
console.log('photo            mode        page (ms)  native, 1 core (ms)  page / native');
for (const mode of modes) {
  await page.reload();
  for (const [id, value] of Object.entries(mode.controls)) {
    if (id === 'machine') {
      await page.select('#machine', value);
    } else if (value === true) {
      await page.click(`#${id}`);
    } else {
      await page.click(`#${id}`, { clickCount: 3 });
      await page.type(`#${id}`, value);
    }
  }
  await idle();
  for (const name of photos) {
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#photos')]);
    await chooser.accept([path.join(samples, name)]);
    await page.waitForFunction((wanted) => window.parvolinPage.state.current?.name === wanted, {}, name);
    await idle();
    const inPage = await pageMilliseconds();
    const native = nativeMilliseconds(mode.args, path.join(samples, name));
    console.log(`${name.padEnd(16)} ${mode.name.padEnd(11)} ${inPage.toFixed(0).padStart(9)}  `
      + `${native.toFixed(0).padStart(19)}  ${(inPage / native).toFixed(1).padStart(13)}`);
  }
}
await browser.close();
fs.rmSync(scratch, { recursive: true, force: true });
