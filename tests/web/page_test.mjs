// The web page opened from disk in Debian's Chromium, headless, as a user
// drives it: photos through the file chooser, the selection with real
// mouse events, the controls; every download compared byte for byte with
// parvolin-batch's file, the decoded pixels with the programs' decoder and
// the pictures with scrview's PNGs. One browser for the whole run.
//
// Paths come from the environment (tests/web/CMakeLists.txt sets them):
// WEB_PAGE, CHROMIUM, BATCH_PROGRAM, SCRVIEW_PROGRAM, DECODED_WORDS,
// SAMPLES.

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const env = (name) => {
  assert.ok(process.env[name], `${name} is not set`);
  return process.env[name];
};
const samples = env('SAMPLES');
const photos = ['astronaut.jpg', 'chelsea.jpg', 'coffee.jpg', 'rocket.jpg'].map((name) => path.join(samples, name));
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'parvolin-web-'));
const downloads = path.join(scratch, 'downloads');

let browser;
let page;

// Photos made from the samples: progressive, grey, CMYK, and a file that is
// no JPEG at all.
const made = {
  progressive: path.join(scratch, 'progressive.jpg'),
  grey: path.join(scratch, 'grey.jpg'),
  cmyk: path.join(scratch, 'cmyk.jpg'),
  text: path.join(scratch, 'notes.jpg'),
};

function batch(args, folder) {
  fs.mkdirSync(folder, { recursive: true });
  execFileSync(env('BATCH_PROGRAM'), args, { cwd: folder, stdio: 'pipe' });
  return folder;
}

// The RGB bytes ImageMagick reads from a file.
function rgbOf(file) {
  return execFileSync('convert', [file, '-depth', '8', 'rgb:-'], { maxBuffer: 1 << 26 });
}

function rgbOfRgba(rgba) {
  const rgb = Buffer.alloc((rgba.length / 4) * 3);
  for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
    rgb[j] = rgba[i];
    rgb[j + 1] = rgba[i + 1];
    rgb[j + 2] = rgba[i + 2];
  }
  return rgb;
}

// The page's controls set as a user sets them, then the page left to
// convert by itself.
async function setText(id, value) {
  await page.click(`#${id}`, { clickCount: 3 });
  await page.keyboard.press('Backspace');
  if (value !== '') await page.type(`#${id}`, value);
}

async function setSwitches({ machine = 'zx', cellHeight = '8', palette = '0', bright = '', grey = false,
  dark = false, colours = '', penalty = '', minSat = '0', maxSat = '255', mix = 'light' } = {}) {
  await page.select('#machine', machine);
  await page.select('#mix', mix);
  await setText('cell-height', cellHeight);
  await setText('min-sat', minSat);
  await setText('max-sat', maxSat);
  await setText('palette', palette);
  await setText('bright-ratio', bright);
  await setText('penalty', penalty);
  await setText('colours', colours);
  for (const [id, on] of [['grey', grey], ['dark', dark]]) {
    if (await page.$eval(`#${id}`, (box) => box.checked) !== on) await page.click(`#${id}`);
  }
  await settled();
}

async function settled() {
  await page.waitForFunction(() => window.parvolinPage.idle(), { timeout: 120000, polling: 50 });
  // A change may have started its conversion only now.
  await new Promise((resolve) => { setTimeout(resolve, 100); });
  await page.waitForFunction(() => window.parvolinPage.idle(), { timeout: 120000, polling: 50 });
}

// Converted, with the Convert button where the page no longer converts
// by itself (after a conversion of half a second or more).
async function converted() {
  await settled();
  if (await page.evaluate(() => window.parvolinPage.upToDate())) return;
  await page.click('#convert');
  await settled();
  assert.ok(await page.evaluate(() => window.parvolinPage.upToDate()), 'the picture shown is not converted');
}

// Opens the files through the file chooser; returns once the page has
// taken or refused every one.
async function openPhotos(files) {
  const answered = await page.evaluate(() => window.parvolinPage.state.answered);
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#photos')]);
  await chooser.accept(files);
  await page.waitForFunction((count) => window.parvolinPage.state.answered >= count, { timeout: 60000 },
    answered + files.length);
  await settled();
}

async function choose(name) {
  await page.evaluate((wanted) => {
    const item = [...document.querySelectorAll('#photo-list li')].find((li) => li.textContent.startsWith(wanted));
    item.click();
  }, name);
  await settled();
}

async function downloaded(buttonId, name) {
  const file = path.join(downloads, name);
  fs.rmSync(file, { force: true });
  await page.click(`#${buttonId}`);
  for (let waited = 0; waited < 20000; waited += 50) {
    if (fs.existsSync(file)) {
      const bytes = fs.readFileSync(file);
      if (bytes.length > 0) return bytes;
    }
    await new Promise((resolve) => { setTimeout(resolve, 50); });
  }
  assert.fail(`no download ${name}`);
}

async function region() {
  return page.evaluate(() => ({ ...window.parvolinPage.state.current.region }));
}

before(async () => {
  fs.mkdirSync(downloads);
  execFileSync('convert', [photos[0], '-interlace', 'JPEG', made.progressive]);
  execFileSync('convert', [photos[1], '-colorspace', 'Gray', made.grey]);
  execFileSync('convert', [photos[2], '-colorspace', 'CMYK', made.cmyk]);
  fs.writeFileSync(made.text, 'not a photo\n');
  browser = await puppeteer.launch({
    executablePath: env('CHROMIUM'),
    headless: true,
    args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
  });
  page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 2400 });
  const session = await browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error));
  await page.goto(`file://${env('WEB_PAGE')}`);
  assert.deepEqual(errors, []);
});

after(async () => {
  if (browser) await browser.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

describe('decoding', () => {
  test('the browser decodes every photo to the pixels libjpeg gives parvolin', async () => {
    const files = [...photos, made.progressive, made.grey];
    await openPhotos(files);
    const opened = await page.evaluate(() => window.parvolinPage.state.photos.map((p) => p.id));
    assert.equal(opened.length, files.length);
    for (const [index, file] of files.entries()) {
      const reference = path.join(scratch, 'reference.rgb');
      execFileSync(env('DECODED_WORDS'), [file, reference]);
      const bytes = fs.readFileSync(reference);
      const headerEnd = bytes.indexOf(10);
      const [width, height] = bytes.subarray(0, headerEnd).toString().split(' ').map(Number);
      const expected = bytes.subarray(headerEnd + 1);
      const words = await page.evaluate((id) => window.parvolinPage.decodedWords(id).then((w) => Array.from(w)),
        opened[index]);
      assert.equal(words.length, width * height, path.basename(file));
      let differing = 0;
      for (let i = 0; i < words.length; i += 1) {
        const word = words[i];
        if (((word >>> 16) & 255) !== expected[3 * i] || ((word >>> 8) & 255) !== expected[3 * i + 1]
          || (word & 255) !== expected[3 * i + 2]) differing += 1;
      }
      assert.equal(differing, 0, `${path.basename(file)}: ${differing} of ${words.length} pixels differ`);
    }
  });

  test('a photo dropped on the drop zone opens as one chosen does', async () => {
    const before = await page.evaluate(() => window.parvolinPage.state.photos.length);
    const bytes = Array.from(fs.readFileSync(photos[1]));
    await page.evaluate((content) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(content)], 'dropped.jpg', { type: 'image/jpeg' }));
      document.getElementById('drop').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true }));
    }, bytes);
    await page.waitForFunction((count) => window.parvolinPage.state.photos.length > count, {}, before);
    await settled();
    assert.equal(await page.evaluate(() => window.parvolinPage.state.current.name), 'dropped.jpg');
    assert.deepEqual(await page.evaluate(() => window.parvolinPage.state.current.region), { x: 25, y: 0, w: 400 });
  });

  test('what is no JPEG, or CMYK, says so, and the photos opened stay', async () => {
    const before = await page.evaluate(() => window.parvolinPage.state.photos.length);
    await openPhotos([made.text]);
    assert.equal(await page.$eval('#photo-message', (o) => o.textContent), 'Not a JPEG photo: notes.jpg');
    assert.equal(await page.evaluate(() => window.parvolinPage.state.photos.length), before);
    await openPhotos([made.cmyk]);
    assert.match(await page.$eval('#photo-message', (o) => o.textContent), /may differ from the programs'/);
    assert.equal(await page.evaluate(() => window.parvolinPage.state.photos.length), before + 1);
  });
});

describe('conversion', () => {
  // Every sample photo in its fitted region, added in order: the file is
  // parvolin-batch's for the same photos and switches.
  const cases = [
    { name: 'ZX, default switches', switches: {}, args: [], photos: 4, screenFiles: ['scr', 'img'] },
    { name: 'ZX, cells of 2 lines, per-cell bright 50, dark, colours 16..240',
      switches: { cellHeight: '2', bright: '50', dark: true, minSat: '16', maxSat: '240' },
      args: ['-a2', '-b50', '-d', '-l16', '-h240'], photos: 1, screenFiles: ['ifl'] },
    { name: 'ZX, grey, palette 1, fixed colours', switches: { grey: true, palette: '1', colours: '0,7,1,6' },
      args: ['-g', '-m1', '-c0,7,1,6'], photos: 1 },
    { name: 'ZX, parvolin\'s mixes, cells of 4 lines', switches: { mix: 'average', cellHeight: '4' },
      args: ['--mix', 'average', '-a4'], photos: 1 },
    { name: 'C-64, default switches', switches: { machine: 'c64' }, args: ['-v'], photos: 2, screenFiles: ['art'] },
    { name: 'C-64, cells of 4 lines, grey, penalty 50', switches: { machine: 'c64', cellHeight: '4', grey: true,
      penalty: '50' }, args: ['-v', '-a4', '-g', '-p50'], photos: 1 },
  ];
  for (const { name, switches, args, photos: count, screenFiles = [] } of cases) {
    test(`${name}: the downloaded file is parvolin-batch's`, async () => {
      await page.reload();
      await setSwitches(switches);
      const chosen = photos.slice(0, count);
      await openPhotos(chosen);
      for (const file of chosen) {
        await choose(path.basename(file));
        await converted();
        await page.click('#add');
      }
      const vic = args.includes('-v');
      const output = vic ? 'parvolin.vic' : 'parvolin.tap';
      const bytes = await downloaded('download-file', output);
      const folder = batch([...args, ...chosen], path.join(scratch, `batch-${args.join('')}`));
      assert.ok(bytes.equals(fs.readFileSync(path.join(folder, output))), `${output} differs from parvolin-batch's`);
      if (!vic && args.some((a) => a.startsWith('-a'))) {
        await page.click('#download-slideshow');
        await page.waitForFunction(() => document.getElementById('slideshow-message').textContent !== '');
        assert.equal(await page.$eval('#slideshow-message', (o) => o.textContent),
          'no ZX Spectrum picture with cells of 8 lines; no slideshow written');
      } else if (!vic) {
        // The slideshow tape of the same pictures, as scrview makes it.
        const tape = await downloaded('download-slideshow', 'parvolin-slideshow.tap');
        const shows = path.join(folder, 'slideshow');
        execFileSync(env('SCRVIEW_PROGRAM'), ['--export', 'slideshow', '-o', shows, path.join(folder, output)]);
        assert.ok(tape.equals(fs.readFileSync(path.join(shows, 'parvolin-slideshow.tap'))), 'slideshow differs');
      }
      // The last picture's screen files are scrview's exports of it.
      const exported = path.join(folder, 'exports');
      const scrviewArgs = ['--export', screenFiles.join(','), '-o', exported, path.join(folder, output)];
      if (screenFiles.length > 0) execFileSync(env('SCRVIEW_PROGRAM'), vic ? ['--c64', ...scrviewArgs] : scrviewArgs);
      const stem = path.basename(chosen[count - 1], '.jpg');
      const number = String(count).padStart(3, '0');
      for (const form of screenFiles) {
        const names = form === 'img' ? [['img', `${stem}.img`, `parvolin-${number}.img`]]
          : ['even', 'odd'].map((screen) => [screen, `${stem}-${screen}.${form}`, `parvolin-${number}-${screen}.${form}`]);
        for (const [button, download, scrviewName] of names) {
          const file = await downloaded(`download-${button}`, download);
          assert.ok(file.equals(fs.readFileSync(path.join(exported, scrviewName))), `${download} differs from scrview's`);
        }
      }
    });
  }
});

describe('selection and views', () => {
  test('a dragged and resized frame converts the region parvolin-batch --region converts', async () => {
    await page.reload();
    await setSwitches({});
    await openPhotos([photos[3]]);
    assert.deepEqual(await region(), { x: 35, y: 0, w: 569 });
    // Smaller with the handle, then moved: real presses, moves and releases.
    const handle = await (await page.$('#frame-handle')).boundingBox();
    await page.mouse.move(handle.x + 6, handle.y + 6);
    await page.mouse.down();
    await page.mouse.move(handle.x - 200, handle.y - 150, { steps: 8 });
    await page.mouse.up();
    const frame = await (await page.$('#frame')).boundingBox();
    await page.mouse.move(frame.x + 40, frame.y + 40);
    await page.mouse.down();
    await page.mouse.move(frame.x + 40 + 25, frame.y + 40 + 31, { steps: 5 });
    await page.mouse.up();
    await converted();
    // Every one of the 24 cell rows was reported as it was matched.
    assert.deepEqual(await page.$eval('#progress', (bar) => [bar.value, bar.max]), [24, 24]);
    const { x, y, w } = await region();
    // As parvolin's right button: across to 569 - 206, or down to
    // (426 - 156) x 256 / 192 = 360, whichever is larger.
    assert.equal(w, 363);
    assert.deepEqual([x, y], [60, 31]);
    assert.deepEqual(await page.evaluate(() => ['region-x', 'region-y', 'region-w']
      .map((id) => Number(document.getElementById(id).value))), [x, y, w]);
    await page.click('#add');
    const bytes = await downloaded('download-file', 'parvolin.tap');
    const folder = batch(['--region', `${x},${y},${w}`, photos[3]], path.join(scratch, 'dragged'));
    assert.ok(bytes.equals(fs.readFileSync(path.join(folder, 'parvolin.tap'))));
    // The wheel and the numbers, never narrower than the target.
    const moved = await (await page.$('#frame')).boundingBox();
    await page.mouse.move(moved.x + 20, moved.y + 20);
    await page.mouse.wheel({ deltaY: 100 });
    await settled();
    assert.equal((await region()).w, 355);
    await setText('region-w', '100');
    await page.keyboard.press('Enter');
    await settled();
    assert.equal((await region()).w, 256);
    await page.click('#fit');
    await settled();
    assert.deepEqual(await region(), { x: 35, y: 0, w: 569 });
  });

  test('the screens, the blend and its PNG are what scrview draws from the file', async () => {
    await converted();
    const tap = await page.evaluate(() => Array.from(window.parvolinPage.state.result.file));
    fs.writeFileSync(path.join(scratch, 'view.tap'), Buffer.from(tap));
    const out = path.join(scratch, 'scrview');
    execFileSync(env('SCRVIEW_PROGRAM'), ['-o', out, path.join(scratch, 'view.tap')]);
    const averaged = path.join(scratch, 'scrview-average');
    execFileSync(env('SCRVIEW_PROGRAM'), ['--blend', 'average', '-o', averaged, path.join(scratch, 'view.tap')]);
    const result = await page.evaluate(() => {
      const r = window.parvolinPage.state.result;
      return { even: Array.from(r.even), odd: Array.from(r.odd), blend: Array.from(r.blend) };
    });
    // parvolin's "Even VRAM" and "Odd VRAM" previews are what scrview draws
    // of the screens; its "Average VRAM" mixes as the conversion does: the
    // light, as scrview blends by default, or with --mix average the mean
    // of the numbers, which scrview draws with --blend average.
    const previews = await page.evaluate(() => window.parvolinPage.state.result.previews.map((p) => Array.from(p)));
    assert.deepEqual(previews[0], result.even);
    assert.deepEqual(previews[1], result.odd);
    const mixed = (await page.$eval('#mix', (select) => select.value)) === 'light' ? out : averaged;
    const mixedBlend = fs.readdirSync(mixed).find((name) => name.endsWith('-blend.png'));
    assert.ok(rgbOfRgba(previews[5]).equals(rgbOf(path.join(mixed, mixedBlend))), 'Average VRAM differs');
    for (const screen of ['even', 'odd', 'blend']) {
      const png = fs.readdirSync(out).find((name) => name.endsWith(`-${screen}.png`));
      assert.ok(png, `scrview wrote no ${screen} PNG`);
      assert.ok(rgbOfRgba(result[screen]).equals(rgbOf(path.join(out, png))), `${screen} differs from scrview's`);
    }
    const blendPng = await downloaded('download-png', 'rocket.png');
    fs.writeFileSync(path.join(scratch, 'blend.png'), blendPng);
    assert.ok(rgbOf(path.join(scratch, 'blend.png')).equals(rgbOfRgba(result.blend)));
  });

  test('each view draws its picture, at every zoom', async () => {
    const views = await page.$$eval('#view option', (options) => options.map((o) => o.value));
    for (const view of views.filter((v) => v !== 'flicker')) {
      await page.select('#view', view);
      const drawn = await page.evaluate(() => {
        const canvas = document.getElementById('result');
        return Array.from(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data);
      });
      const expected = await page.evaluate((v) => {
        const r = window.parvolinPage.state.result;
        const pixels = v.startsWith('preview-') ? r.previews[Number(v.slice(8))] : r[v];
        return Array.from(pixels);
      }, view);
      assert.deepEqual(drawn, expected, view);
    }
    // Flicker: the even and the odd screen in turn, a display frame each.
    await page.select('#view', 'flicker');
    const frames = await page.evaluate(async () => {
      const canvas = document.getElementById('result');
      const context = canvas.getContext('2d');
      const { even, odd } = window.parvolinPage.state.result;
      const same = (pixels) => {
        const drawn = context.getImageData(0, 0, canvas.width, canvas.height).data;
        return drawn.every((value, i) => value === pixels[i]);
      };
      const seen = [];
      for (let frame = 0; frame < 4; frame += 1) {
        await new Promise((resolve) => { requestAnimationFrame(() => setTimeout(resolve, 0)); });
        seen.push(same(even) ? 'even' : same(odd) ? 'odd' : 'other');
      }
      return seen;
    });
    assert.ok(frames.every((frame, i) => frame !== 'other' && (i === 0 || frame !== frames[i - 1])),
      `flicker frames: ${frames.join(', ')}`);
    await page.select('#zoom', '3');
    const size = await page.$eval('#result', (c) => [c.getBoundingClientRect().width, c.width]);
    assert.deepEqual(size, [768, 256]);
  });
});

describe('switch messages', () => {
  test('each control shows the programs\' own message and converts again once it is right', async () => {
    const table = [
      ['cell-height', '3', 'Bad attribut height in -a switch'],
      ['bright-ratio', '101', 'Bad bright ratio in -b switch'],
      ['palette', '2', 'Undefined ZX palette variation'],
      ['palette', '-1', 'Negative model number'],
      ['colours', '1,2,3', 'Bad number of colors in -c switch'],
      ['colours', '0,7,1,9', 'Color out of palette range in -c switch'],
    ];
    for (const [id, value, message] of table) {
      await setSwitches({});
      await setText(id, value);
      await settled();
      assert.equal(await page.$eval(`#${id}-message`, (o) => o.textContent), message, `${id} ${value}`);
    }
    await setSwitches({ machine: 'c64', palette: '2' });
    assert.equal(await page.$eval('#palette-message', (o) => o.textContent), 'Undefined C-64 palette variation');
    await setSwitches({});
    assert.equal(await page.$eval('#palette-message', (o) => o.textContent), '');
    // A photo opened while a switch is refused gets its region once the
    // switch is right.
    await setSwitches({ cellHeight: '3' });
    await openPhotos([photos[1]]);
    assert.equal(await page.evaluate(() => window.parvolinPage.state.current.region), null);
    await setText('cell-height', '8');
    await converted();
    assert.deepEqual(await region(), { x: 25, y: 0, w: 400 });
  });
});
