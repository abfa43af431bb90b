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
import { execFile, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import puppeteer from 'puppeteer-core';

const execFileAsync = promisify(execFile);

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

// Photos made from the samples: progressive, grey, CMYK, cut short, a small
// one in each Exif orientation but upright, one just above the page's pixel
// budget, a large one, and a file that is no JPEG at all.
const made = {
  progressive: path.join(scratch, 'progressive.jpg'),
  grey: path.join(scratch, 'grey.jpg'),
  cmyk: path.join(scratch, 'cmyk.jpg'),
  truncated: path.join(scratch, 'cut-short.jpg'),
  small: path.join(scratch, 'small.jpg'),
  turned: [2, 3, 4, 5, 6, 7, 8].map((orientation) => path.join(scratch, `turned-${orientation}.jpg`)),
  overBudget: path.join(scratch, 'over-budget.jpg'),
  large: path.join(scratch, 'large.jpg'),
  text: path.join(scratch, 'notes.jpg'),
};
const overBudget = { width: 8000, height: 6251 };

// The JPEG with an Exif block after its start that asks for `orientation`
// (big-endian TIFF, one entry: tag 0x0112, a SHORT).
function withExifOrientation(jpeg, orientation) {
  const tiff = Buffer.from([0x4d, 0x4d, 0, 0x2a, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, orientation, 0, 0,
    0, 0, 0, 0]);
  const body = Buffer.concat([Buffer.from('Exif\0\0', 'latin1'), tiff]);
  const length = body.length + 2;
  return Buffer.concat([jpeg.subarray(0, 2), Buffer.from([0xff, 0xe1, length >> 8, length & 255]), body,
    jpeg.subarray(2)]);
}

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

// Only what differs is touched, as a person leaves a right field alone:
// each keystroke elsewhere would start a conversion of its own.
async function setSwitches({ machine = 'zx', cellHeight = '8', palette = '0', bright = '', grey = false,
  dark = false, colours = '', penalty = '', minSat = '0', maxSat = '255', mix = 'light' } = {}) {
  const fields = [['machine', machine], ['mix', mix], ['cell-height', cellHeight], ['min-sat', minSat],
    ['max-sat', maxSat], ['palette', palette], ['bright-ratio', bright], ['penalty', penalty], ['colours', colours]];
  for (const [id, value] of fields) {
    const [tag, now] = await page.$eval(`#${id}`, (control) => [control.tagName, control.value]);
    if (now === value) continue;
    if (tag === 'SELECT') await page.select(`#${id}`, value);
    else await setText(id, value);
  }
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

// In the page, for every page it loads: a typed array's bytes as base64
// text, far quicker to move out of the page than an array of numbers.
function defineBase64() {
  window.base64 = (array) => {
    const bytes = new Uint8Array(array.buffer, array.byteOffset, array.byteLength);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  };
}

before(async () => {
  fs.mkdirSync(downloads);
  // The photos made side by side, and the browser started meanwhile.
  const making = Promise.all([
    [photos[0], '-interlace', 'JPEG', made.progressive],
    [photos[1], '-colorspace', 'Gray', made.grey],
    [photos[2], '-colorspace', 'CMYK', made.cmyk],
    ['-size', `${overBudget.width}x${overBudget.height}`, 'xc:#808080', '-quality', '30', made.overBudget],
    ['-size', '4000x3000', 'gradient:#204060-#e0c0a0', '-quality', '50', made.large],
  ].map((args) => execFileAsync('convert', args)));
  fs.writeFileSync(made.truncated, fs.readFileSync(photos[3]).subarray(0, 60000));
  execFileSync('convert', [photos[1], '-resize', '61x40!', made.small]);
  for (const [index, file] of made.turned.entries()) {
    fs.writeFileSync(file, withExifOrientation(fs.readFileSync(made.small), index + 2));
  }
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
  await page.evaluateOnNewDocument(defineBase64);
  await page.goto(`file://${env('WEB_PAGE')}`);
  assert.deepEqual(errors, []);
  await making;
});

after(async () => {
  if (browser) await browser.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

describe('decoding', () => {
  // A photo cut short as libjpeg decodes it, and an Exif-turned one as
  // stored, as parvolin converts them.
  test('the browser decodes every photo to the pixels libjpeg gives parvolin', async () => {
    const files = [...photos, made.progressive, made.grey, made.truncated, made.small, ...made.turned];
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
      const words = Buffer.from(await page.evaluate((id) => window.parvolinPage.decodedWords(id).then(base64),
        opened[index]), 'base64');
      assert.equal(words.length, 4 * width * height, path.basename(file));
      // 0x00RRGGBB words, little-endian.
      const wanted = Buffer.alloc(words.length);
      for (let i = 0; i < width * height; i += 1) {
        wanted[4 * i] = expected[3 * i + 2];
        wanted[4 * i + 1] = expected[3 * i + 1];
        wanted[4 * i + 2] = expected[3 * i];
      }
      if (!words.equals(wanted)) {
        let differing = 0;
        for (let i = 0; i < words.length; i += 4) {
          if (words.readUInt32LE(i) !== wanted.readUInt32LE(i)) differing += 1;
        }
        assert.fail(`${path.basename(file)}: ${differing} of ${width * height} pixels differ`);
      }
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

  test('what is no JPEG, CMYK, cut short or Exif-turned says so, and the photos opened stay', async () => {
    const before = await page.evaluate(() => window.parvolinPage.state.photos.length);
    await openPhotos([made.text]);
    assert.equal(await page.$eval('#photo-message', (o) => o.textContent), 'Not a JPEG photo: notes.jpg');
    assert.equal(await page.evaluate(() => window.parvolinPage.state.photos.length), before);
    const said = [
      [made.cmyk, /may differ from the programs'/],
      [made.truncated, /^Premature end of JPEG file: cut-short.jpg is cut short/],
      [made.turned[4], /^turned-6.jpg asks by its Exif orientation to be shown turned a quarter clockwise; parvolin converts it as stored/],
    ];
    for (const [file, message] of said) {
      await openPhotos([file]);
      assert.match(await page.$eval('#photo-message', (o) => o.textContent), message);
    }
    assert.equal(await page.evaluate(() => window.parvolinPage.state.photos.length), before + said.length);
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
      args: ['-g', '-m1', '-c0,7,1,6'], photos: 1, screenFiles: ['scr', 'img'] },
    { name: 'ZX, parvolin\'s mixes, cells of 4 lines', switches: { mix: 'average', cellHeight: '4' },
      args: ['--mix', 'average', '-a4'], photos: 1 },
    { name: 'C-64, default switches', switches: { machine: 'c64' }, args: ['-v'], photos: 2,
      screenFiles: ['art', 'hle', 'hlf'] },
    { name: 'C-64, cells of 4 lines, grey, penalty 50', switches: { machine: 'c64', cellHeight: '4', grey: true,
      penalty: '50' }, args: ['-v', '-a4', '-g', '-p50'], photos: 1 },
  ];
  // The forms that hold both screens in one file.
  const pairForms = ['img', 'hle', 'hlf'];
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
      if (!vic && args.includes('-a1')) {
        await page.click('#download-slideshow');
        await page.waitForFunction(() => document.getElementById('slideshow-message').textContent !== '');
        assert.equal(await page.$eval('#slideshow-message', (o) => o.textContent),
          'no ZX Spectrum picture with cells of 8, 4 or 2 lines; no slideshow written');
      } else if (!vic) {
        // The slideshow tape of the same pictures, as scrview makes it.
        const tape = await downloaded('download-slideshow', 'parvolin-slideshow.tap');
        const shows = path.join(folder, 'slideshow');
        execFileSync(env('SCRVIEW_PROGRAM'), ['--export', 'slideshow', '-o', shows, path.join(folder, output)]);
        assert.ok(tape.equals(fs.readFileSync(path.join(shows, 'parvolin-slideshow.tap'))), 'slideshow differs');
      }
      // The last picture's screen files are scrview's exports of it: a
      // button for each file of every form whose cells are the picture's.
      const exported = path.join(folder, 'exports');
      const scrviewArgs = ['--export', screenFiles.join(','), '-o', exported, path.join(folder, output)];
      if (screenFiles.length > 0) execFileSync(env('SCRVIEW_PROGRAM'), vic ? ['--c64', ...scrviewArgs] : scrviewArgs);
      const stem = path.basename(chosen[count - 1], '.jpg');
      const number = String(count).padStart(3, '0');
      const files = screenFiles.flatMap((form) => (pairForms.includes(form)
        ? [[`download-${form}`, `${stem}.${form}`, `parvolin-${number}.${form}`]]
        : ['even', 'odd'].map((screen) => [`download-${form}-${screen}`, `${stem}-${screen}.${form}`,
          `parvolin-${number}-${screen}.${form}`])));
      assert.deepEqual(await page.$$eval('#screen-files button', (buttons) => buttons.map((b) => b.id)),
        files.map(([button]) => button));
      for (const [button, download, scrviewName] of files) {
        const file = await downloaded(button, download);
        assert.ok(file.equals(fs.readFileSync(path.join(exported, scrviewName))), `${download} differs from scrview's`);
      }
      const cells = args.find((a) => a.startsWith('-a'))?.slice(2) ?? '8';
      assert.equal(await page.$eval('#screen-files-message', (o) => o.textContent), screenFiles.length > 0 ? ''
        : `No screen file holds cells of ${cells} lines on the ${vic ? 'C-64 (.art 8, .hle 8, .hlf 8)'
          : 'ZX Spectrum (.scr 8, .img 8, .ifl 2, .mlt 1)'}`);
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
    // The photo is scaled to its pane; moves on the screen are taken back
    // to photo pixels. As parvolin's right button: across to 569 - 206, or
    // down to (426 - 156) x 256 / 192, whichever is larger, in photo pixels.
    const scale = await page.evaluate(() => window.parvolinPage.state.photoScale);
    const across = 569 + Math.round(-206 / scale);
    const down = Math.trunc(((426 + Math.round(-156 / scale)) * 256) / 192);
    assert.equal(w, Math.max(across, down));
    assert.deepEqual([x, y], [35 + Math.round(25 / scale), Math.round(31 / scale)]);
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
    assert.equal((await region()).w, w - 8);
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
    const tap = await page.evaluate(() => base64(window.parvolinPage.state.result.file));
    fs.writeFileSync(path.join(scratch, 'view.tap'), Buffer.from(tap, 'base64'));
    const out = path.join(scratch, 'scrview');
    execFileSync(env('SCRVIEW_PROGRAM'), ['-o', out, path.join(scratch, 'view.tap')]);
    const averaged = path.join(scratch, 'scrview-average');
    execFileSync(env('SCRVIEW_PROGRAM'), ['--blend', 'average', '-o', averaged, path.join(scratch, 'view.tap')]);
    const result = Object.fromEntries(Object.entries(await page.evaluate(() => {
      const r = window.parvolinPage.state.result;
      return { even: base64(r.even), odd: base64(r.odd), blend: base64(r.blend) };
    })).map(([screen, text]) => [screen, Buffer.from(text, 'base64')]));
    // parvolin's "Even VRAM" and "Odd VRAM" previews are what scrview draws
    // of the screens; its "Average VRAM" mixes as the conversion does: the
    // light, as scrview blends by default, or with --mix average the mean
    // of the numbers, which scrview draws with --blend average.
    const previews = (await page.evaluate(() => window.parvolinPage.state.result.previews.map(base64)))
      .map((text) => Buffer.from(text, 'base64'));
    assert.ok(previews[0].equals(result.even), 'Even VRAM differs from the even screen');
    assert.ok(previews[1].equals(result.odd), 'Odd VRAM differs from the odd screen');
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
      const [drawn, expected] = (await page.evaluate((v) => {
        const canvas = document.getElementById('result');
        const r = window.parvolinPage.state.result;
        const pixels = v.startsWith('preview-') ? r.previews[Number(v.slice(8))] : r[v];
        return [base64(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data), base64(pixels)];
      }, view)).map((text) => Buffer.from(text, 'base64'));
      assert.ok(drawn.length > 0 && drawn.equals(expected), view);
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
    // No photo open at first: the messages come without a conversion.
    await page.reload();
    await setSwitches({});
    for (const [id, value, message] of table) {
      const right = await page.$eval(`#${id}`, (input) => input.value);
      await setText(id, value);
      await settled();
      assert.equal(await page.$eval(`#${id}-message`, (o) => o.textContent), message, `${id} ${value}`);
      await setText(id, right);
      await settled();
      assert.equal(await page.$eval(`#${id}-message`, (o) => o.textContent), '', `${id} ${right}`);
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

describe('adding', () => {
  // The issue this guards: convert for the C-64, switch to the ZX
  // Spectrum, and Add took the C-64 picture while the page still asked for
  // Convert.
  test('Add waits while the picture shown is not what the switches and region ask for', async () => {
    await page.reload();
    await setSwitches({ machine: 'c64' });
    await openPhotos([photos[3]]);
    await converted();
    const report = () => page.$eval('#report', (pre) => pre.textContent);
    // As parvolin prints it: the line ends once the picture is saved.
    assert.match(await report(), /^Image: rocket.jpg\nSize: 640 x 427\n[^]*\nMapped, dithered, ordered, $/);
    await page.click('#add');
    assert.match(await report(), /\nMapped, dithered, ordered, saved\.\n$/);
    // A conversion that took long: the page converts no more by itself.
    const slow = () => page.evaluate(() => { window.parvolinPage.state.lastMilliseconds = 5000; });
    await slow();
    await page.select('#machine', 'zx');
    await settled();
    assert.equal(await page.$eval('#status', (o) => o.textContent), 'Press Convert to see the change');
    assert.ok(await page.$eval('#add', (button) => button.disabled));
    assert.match(await page.$eval('#add-message', (o) => o.textContent), /before the last change; press Convert/);
    await page.$eval('#add', (button) => button.click());
    assert.equal(await page.$eval('#file-count', (o) => o.textContent), '0 pictures in parvolin.tap');
    await page.click('#convert');
    await settled();
    await page.click('#add');
    // The region stays the C-64's, as the frame shows it.
    const added = await region();
    // So does a region typed anew.
    await slow();
    await setText('region-x', '40');
    await page.keyboard.press('Enter');
    await settled();
    assert.ok(await page.$eval('#add', (button) => button.disabled));
    assert.ok(await page.$eval('#download-scr-even', (button) => button.disabled));
    await page.click('#convert');
    await settled();
    assert.ok(!(await page.$eval('#add', (button) => button.disabled)));
    const tap = await downloaded('download-file', 'parvolin.tap');
    const zx = batch(['--region', `${added.x},${added.y},${added.w}`, photos[3]], path.join(scratch, 'add-zx'));
    assert.ok(tap.equals(fs.readFileSync(path.join(zx, 'parvolin.tap'))), 'parvolin.tap holds more than its picture');
    await page.select('#machine', 'c64');
    await settled();
    const vic = await downloaded('download-file', 'parvolin.vic');
    const c64 = batch(['-v', photos[3]], path.join(scratch, 'add-c64'));
    assert.ok(vic.equals(fs.readFileSync(path.join(c64, 'parvolin.vic'))), 'parvolin.vic holds more than its picture');
  });
});

describe('memory', () => {
  test('a photo above the pixel budget is refused from its header; what was opened and added stays', async () => {
    await page.reload();
    await setSwitches({});
    await openPhotos([photos[1]]);
    await converted();
    await page.click('#add');
    const before = await page.evaluate(() => window.parvolinPage.state.photos.map((p) => p.name));
    assert.equal(await page.evaluate(() => window.parvolinPage.pixelBudget), 50e6);
    await openPhotos([made.overBudget]);
    assert.equal(await page.$eval('#photo-message', (o) => o.textContent),
      'Too large: over-budget.jpg (8000 x 6251, 50.01 megapixels); the page opens photos of up to 50 megapixels');
    assert.deepEqual(await page.evaluate(() => window.parvolinPage.state.photos.map((p) => p.name)), before);
    assert.equal(await page.evaluate(() => window.parvolinPage.state.current.name), 'chelsea.jpg');
    const tap = await downloaded('download-file', 'parvolin.tap');
    assert.ok(tap.equals(fs.readFileSync(path.join(batch([photos[1]], path.join(scratch, 'budget')), 'parvolin.tap'))));
  });

  test('a photo closed gives its memory back to the next one', async () => {
    const openLarge = async () => {
      await openPhotos([made.large]);
      return page.evaluate(() => window.parvolinPage.state.current.id);
    };
    const first = await openLarge();
    await choose('chelsea.jpg');
    const memory = await page.evaluate(() => window.parvolinPage.coreMemory());
    await page.click(`#photo-list li[data-photo="${first}"] .close`);
    await settled();
    assert.equal(await page.evaluate((id) => window.parvolinPage.decodedWords(id), first), null);
    assert.deepEqual(await page.evaluate(() => window.parvolinPage.state.photos.map((p) => p.name)), ['chelsea.jpg']);
    await openLarge();
    // Its 48 MB of words again, in the memory the first copy gave back.
    assert.equal(await page.evaluate(() => window.parvolinPage.coreMemory()), memory);
  });
});

// Every control a person can press or type into: the element at its
// centre, once it is scrolled into view, is the control itself.
async function coveredControls({ withFrame }) {
  return page.evaluate((frame) => {
    const controls = [...document.querySelectorAll('input, select, button, summary, #drop')]
      .concat(frame ? [document.getElementById('frame')] : [])
      .filter((element) => !element.closest('[hidden]') && element.getClientRects().length > 0);
    const covered = [];
    for (const control of controls) {
      control.scrollIntoView({ block: 'center', inline: 'center' });
      const box = control.getBoundingClientRect();
      const hit = document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2);
      if (hit !== control && !control.contains(hit)) {
        covered.push(`${control.id || control.textContent} under ${hit ? hit.id || hit.tagName : 'nothing'}`);
      }
    }
    window.scrollTo(0, 0);
    document.getElementById('controls').scrollTop = 0;
    return covered;
  }, withFrame);
}

describe('layout', () => {
  const sizes = [
    { width: 1280, height: 800, allInView: true },
    { width: 1920, height: 1080, allInView: true },
    { width: 390, height: 844, allInView: false },
  ];
  // One conversion in each machine, then the window resized to each size:
  // the page lays itself out again on every resize.
  for (const machine of ['zx', 'c64']) {
    test(`${machine}: at ${sizes.map((s) => `${s.width} x ${s.height}`).join(', ')} nothing covers a control; at the `
      + 'first two the photo, frame, result and Convert are in view', async () => {
      await page.setViewport({ width: sizes[0].width, height: sizes[0].height });
      await page.reload();
      await setSwitches({ machine });
      await openPhotos([photos[3]]);
      await converted();
      for (const { width, height, allInView } of sizes) {
        await page.setViewport({ width, height });
        await page.evaluate(() => new Promise((resolve) => { requestAnimationFrame(() => setTimeout(resolve, 0)); }));
        if (process.env.WEB_SCREENSHOTS) {
          await page.screenshot({ path: path.join(process.env.WEB_SCREENSHOTS, `${width}x${height}-${machine}.png`) });
        }
        const where = `${machine} at ${width} x ${height}`;
        assert.deepEqual(await coveredControls({ withFrame: true }), [], where);
        if (!allInView) continue;
        const outside = await page.evaluate(() => ['source', 'frame', 'result', 'convert'].filter((id) => {
          const box = document.getElementById(id).getBoundingClientRect();
          return box.width === 0 || box.left < 0 || box.top < 0 || box.right > window.innerWidth
            || box.bottom > window.innerHeight;
        }));
        assert.deepEqual(outside, [], `${where}: out of view without scrolling`);
      }
    });
  }

  test('a region past the photo\'s edges shows black there and stays off the controls', async () => {
    await page.setViewport({ width: 1280, height: 800 });
    await page.reload();
    await setSwitches({});
    await openPhotos([photos[3]]);
    await setText('region-x', '600');
    await setText('region-w', '2000');
    await page.keyboard.press('Enter');
    await settled();
    assert.deepEqual(await coveredControls({ withFrame: false }), []);
    // Inside the region, past the photo's right edge (640 pixels): black.
    const past = await page.evaluate(() => {
      const { photoScale } = window.parvolinPage.state;
      const canvas = document.getElementById('source');
      const ratio = canvas.width / canvas.getBoundingClientRect().width;
      const at = (x, y) => Array.from(canvas.getContext('2d')
        .getImageData(Math.round(x * photoScale * ratio), Math.round(y * photoScale * ratio), 1, 1).data);
      return { past: at(700, 100), inside: at(300, 100) };
    });
    assert.deepEqual(past.past, [0, 0, 0, 255]);
    assert.notDeepEqual(past.inside, [0, 0, 0, 255]);
    // A width beyond the int range: parvolin-batch's word for --region.
    await setText('region-w', '1000000000000');
    await page.keyboard.press('Enter');
    await settled();
    assert.equal(await page.$eval('#region-message', (o) => o.textContent), 'Bad region in --region switch');
    assert.match(await page.$eval('#add-message', (o) => o.textContent), /the region is refused/);
    assert.deepEqual(await coveredControls({ withFrame: false }), []);
    // The keyboard moves and sizes the frame.
    await page.click('#fit');
    await settled();
    const fitted = await region();
    await page.focus('#frame');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('-');
    await settled();
    assert.deepEqual(await region(), { x: fitted.x + 1, y: fitted.y, w: fitted.w - 8 });
  });
});
