// The page: opens photos, shows the selection frame and the controls,
// asks the worker to decode and convert, and draws what it answers. It
// holds no picture arithmetic of its own. A classic script: Chromium runs
// no JavaScript module from a file:// address.
'use strict';

const $ = (id) => document.getElementById(id);

const worker = new Worker(URL.createObjectURL(
  new Blob([`(${parvolinWorker.toString()})()`], { type: 'text/javascript' })));

// The most pixels a photo may have. The worker keeps one copy of each
// opened photo, 4 bytes a pixel, and decoding takes as much again for a
// moment: at 50 million pixels (200 MB) two photos and the decoding of a
// third fit in the memory a browser tab usually has (1 to 2 GB). A photo
// above it is refused from its header, before it is decoded.
const pixelBudget = 50e6;

// A change of region or switch converts again by itself while a
// conversion takes under a second; otherwise the Convert button does.
const autoConvertMilliseconds = 1000;

// Pictures of the page's own: the opened photos, the current one, the last
// conversion and the pictures added to each output file.
const state = {
  photos: [],            // { id, name, width, height, shown (ImageBitmap), region }
  answered: 0,           // files opened so far, taken or refused
  current: null,
  nextId: 1,
  result: null,          // the worker's 'converted' message, with the photo's name and the switches
  target: { width: 256, height: 192 },
  lastMilliseconds: 0,
  converting: false,
  pending: false,
  switchesAccepted: true,
  regionRefused: false,
  files: new Map(),      // output name -> [{ file, cellHeight, evenScreen, oddScreen }] of the added pictures
  flicker: null,
  photoScale: 1,         // shown pixels (CSS) per photo pixel
};

// Requests to the worker, answered in order of the request number.
let nextRequest = 1;
const waiting = new Map();
function ask(message, transfer = []) {
  const request = nextRequest++;
  return new Promise((resolve) => {
    waiting.set(request, resolve);
    worker.postMessage({ ...message, request }, transfer);
  });
}
worker.onmessage = ({ data }) => {
  if (data.type === 'progress') {
    $('progress').max = data.rows;
    $('progress').value = data.done;
    return;
  }
  const resolve = waiting.get(data.request);
  waiting.delete(data.request);
  if (resolve) resolve(data);
};

// The switches as parvolin's command line: each control gives its letter
// and its text as typed, so that the programs read and check it.
function switchArguments() {
  const args = [];
  if ($('machine').value === 'c64') args.push('-v');
  args.push(`-a${$('cell-height').value}`);
  args.push(`-m${$('palette').value}`);
  if ($('bright-ratio').value !== '') args.push(`-b${$('bright-ratio').value}`);
  args.push(`-l${$('min-sat').value}`);
  args.push(`-h${$('max-sat').value}`);
  if ($('penalty').value !== '') args.push(`-p${$('penalty').value}`);
  if ($('grey').checked) args.push('-g');
  if ($('dark').checked) args.push('-d');
  if ($('colours').value !== '') args.push(`-c${$('colours').value}`);
  // parvolin-batch's --mix; its default, the light, needs none.
  if ($('mix').value !== 'light') args.push(`--mix=${$('mix').value}`);
  return args;
}

// Which control each of the programs' refusals is about, by the message
// catalogue's name for it; any other refusal goes under the switches.
const messageControls = new Map([
  ['bad_cell_height_switch', 'cell-height'],
  ['bad_bright_ratio_switch', 'bright-ratio'],
  ['negative_model', 'palette'],
  ['undefined_c64_palette', 'palette'],
  ['undefined_zx_palette', 'palette'],
  ['bad_colour_count_switch', 'colours'],
  ['colour_outside_palette_switch', 'colours'],
]);
const messageOutputs = ['cell-height', 'palette', 'bright-ratio', 'min-sat', 'max-sat', 'penalty', 'colours'];

function showSwitchMessages(line) {
  for (const id of messageOutputs) $(`${id}-message`).textContent = '';
  $('switches-message').textContent = '';
  state.switchesAccepted = line.ok;
  if (line.ok) return true;
  const error = (line.printed.match(/ERROR: (.*)/) || [null, line.printed.trim()])[1];
  const control = messageControls.get(line.messageId);
  $(control ? `${control}-message` : 'switches-message').textContent = error;
  return false;
}

// Room for a pane's picture: on a screen the window's height below the
// pane's top, so that picture and controls are seen together; stacked,
// most of the window.
function roomBelow(element) {
  if (!window.matchMedia('(min-width: 900px)').matches) return Math.max(150, window.innerHeight * 0.75);
  return Math.max(150, window.innerHeight - element.getBoundingClientRect().top - 12);
}

// The selection: the region in photo pixels, drawn as the frame.
function regionHeight(w) {
  return Math.trunc((w * state.target.height) / state.target.width);
}

// The photo scaled to its pane, the frame over it. A region past the
// photo's right or bottom edge shows its part there in black, as the
// conversion takes it, as far as the photo's own size again; the pane
// clips the rest, so the frame never leaves the photo's pane.
function drawStage() {
  const photo = state.current;
  const canvas = $('source');
  const frame = $('frame');
  const stage = $('stage');
  frame.hidden = !photo || !photo.region;
  if (!photo) {
    canvas.width = 0;
    canvas.height = 0;
    stage.style.width = stage.style.height = '0px';
    return;
  }
  const region = photo.region || { x: 0, y: 0, w: 0 };
  const height = regionHeight(region.w);
  const worldWidth = Math.min(Math.max(photo.width, region.x + region.w), 2 * photo.width);
  const worldHeight = Math.min(Math.max(photo.height, region.y + height), 2 * photo.height);
  const pane = $('photo-pane');
  const scale = Math.min(pane.clientWidth / worldWidth, roomBelow(pane) / worldHeight);
  state.photoScale = scale;
  const shownWidth = Math.max(1, Math.floor(worldWidth * scale));
  const shownHeight = Math.max(1, Math.floor(worldHeight * scale));
  stage.style.width = `${shownWidth}px`;
  stage.style.height = `${shownHeight}px`;
  canvas.style.width = `${shownWidth}px`;
  canvas.style.height = `${shownHeight}px`;
  const ratio = window.devicePixelRatio || 1;
  canvas.width = Math.round(shownWidth * ratio);
  canvas.height = Math.round(shownHeight * ratio);
  const context = canvas.getContext('2d');
  context.setTransform(scale * ratio, 0, 0, scale * ratio, 0, 0);
  context.imageSmoothingQuality = 'medium';
  if (photo.region) {
    context.fillStyle = '#000';
    context.fillRect(region.x, region.y, Math.min(region.w, worldWidth), Math.min(height, worldHeight));
  }
  context.drawImage(photo.shown, 0, 0, photo.width, photo.height);
  // Lengths far beyond the pane are cut to just past it.
  const cut = (value, limit) => `${Math.min(value * scale, limit + 16)}px`;
  frame.style.left = cut(region.x, shownWidth);
  frame.style.top = cut(region.y, shownHeight);
  frame.style.width = cut(region.w, shownWidth);
  frame.style.height = cut(height, shownHeight);
}

function showRegion() {
  const photo = state.current;
  if (!photo || !photo.region) return;
  const { x, y, w } = photo.region;
  $('region-x').value = x;
  $('region-y').value = y;
  $('region-w').value = w;
  drawStage();
}

// The corner stays on the photo and the width never below the target's,
// as with parvolin's mouse.
function setRegion(x, y, w) {
  const photo = state.current;
  if (!photo) return;
  const clamp = (value, low, high) => Math.min(Math.max(Math.trunc(value) || 0, low), high);
  photo.region = {
    x: clamp(x, 0, photo.width - 1),
    y: clamp(y, 0, photo.height - 1),
    w: Math.max(Math.trunc(w) || 0, state.target.width),
  };
  showRegion();
  changed();
}

async function fit() {
  const photo = state.current;
  if (!photo) return;
  const answer = await ask({ type: 'fit', id: photo.id, args: switchArguments() });
  if (!showSwitchMessages(answer) || !answer.region) {
    refreshActions();
    return;
  }
  state.target = { width: answer.width, height: answer.height };
  photo.region = answer.region;
  showRegion();
  changed();
}

// Mouse: drag the frame to move it, its handle to size it; the wheel
// sizes it by one cell column a notch. Moves on the screen are taken back
// to photo pixels.
function dragFrom(event, move) {
  event.preventDefault();
  const start = { mouseX: event.clientX, mouseY: event.clientY, ...state.current.region };
  const scale = state.photoScale;
  const onMove = (e) => move(start, Math.round((e.clientX - start.mouseX) / scale),
    Math.round((e.clientY - start.mouseY) / scale));
  const onUp = () => {
    window.removeEventListener('mousemove', onMove);
    window.removeEventListener('mouseup', onUp);
  };
  window.addEventListener('mousemove', onMove);
  window.addEventListener('mouseup', onUp);
}

// As parvolin's right button: the frame reaches the pointer across or
// down, whichever needs the larger frame.
function sizeTo(start, dx, dy) {
  const across = start.w + dx;
  const down = Math.trunc(((regionHeight(start.w) + dy) * state.target.width) / state.target.height);
  setRegion(start.x, start.y, Math.max(across, down));
}

$('frame').addEventListener('mousedown', (event) => {
  if (!state.current) return;
  $('frame').focus();
  if (event.target === $('frame-handle')) {
    dragFrom(event, sizeTo);
  } else {
    dragFrom(event, (start, dx, dy) => setRegion(start.x + dx, start.y + dy, start.w));
  }
});

$('frame').addEventListener('wheel', (event) => {
  if (!state.current) return;
  event.preventDefault();
  const { x, y, w } = state.current.region;
  setRegion(x, y, w + (event.deltaY < 0 ? 8 : -8));
}, { passive: false });

// Keys on the focused frame: arrows move it a pixel (with Shift a cell
// column), + and - size it by a cell column.
$('frame').addEventListener('keydown', (event) => {
  if (!state.current || !state.current.region) return;
  const { x, y, w } = state.current.region;
  const step = event.shiftKey ? 8 : 1;
  const moves = {
    ArrowLeft: [x - step, y, w], ArrowRight: [x + step, y, w], ArrowUp: [x, y - step, w], ArrowDown: [x, y + step, w],
    '+': [x, y, w + 8], '=': [x, y, w + 8], '-': [x, y, w - 8],
  };
  if (!moves[event.key]) return;
  event.preventDefault();
  setRegion(...moves[event.key]);
});

for (const id of ['region-x', 'region-y', 'region-w']) {
  $(id).addEventListener('change', () => setRegion($('region-x').value, $('region-y').value, $('region-w').value));
}
$('fit').addEventListener('click', fit);

// Photos: each decoded by the worker, which keeps its pixels and hands
// back a picture small enough to show; a photo that fails says why and
// leaves the others as they are.
async function openFiles(files) {
  for (const file of files) {
    const id = state.nextId++;
    const answer = await ask({ type: 'decode', id, name: file.name, blob: file, budget: pixelBudget });
    if (answer.type !== 'decoded') {
      $('photo-message').textContent = answer.message;
      state.answered += 1;
      continue;
    }
    $('photo-message').textContent = answer.warning;
    const photo = { id, name: file.name, width: answer.width, height: answer.height, shown: answer.shown, region: null };
    state.photos.push(photo);
    $('photo-list').appendChild(photoItem(photo));
    await choosePhoto(photo);
    state.answered += 1;
  }
}

function photoItem(photo) {
  const item = document.createElement('li');
  item.dataset.photo = String(photo.id);
  const choose = document.createElement('button');
  choose.type = 'button';
  choose.className = 'choose';
  choose.textContent = `${photo.name} (${photo.width} x ${photo.height})`;
  const close = document.createElement('button');
  close.type = 'button';
  close.className = 'close';
  close.textContent = '\u00d7';
  close.title = `Close ${photo.name}`;
  close.setAttribute('aria-label', `Close ${photo.name}`);
  item.append(choose, close);
  item.addEventListener('click', (event) => {
    if (event.target === close) {
      closePhoto(photo);
    } else {
      choosePhoto(photo);
    }
  });
  return item;
}

// Closing gives the photo's memory back; the pictures added stay.
function closePhoto(photo) {
  ask({ type: 'forget', id: photo.id });
  photo.shown.close();
  state.photos = state.photos.filter((p) => p !== photo);
  $('photo-list').querySelector(`li[data-photo="${photo.id}"]`).remove();
  if (state.current !== photo) return;
  const next = state.photos[state.photos.length - 1];
  if (next) {
    choosePhoto(next);
  } else {
    state.current = null;
    drawStage();
    refreshActions();
  }
}

async function choosePhoto(photo) {
  state.current = photo;
  for (const item of $('photo-list').children) {
    item.classList.toggle('current', item.dataset.photo === String(photo.id));
  }
  drawStage();
  if (photo.region) {
    showRegion();
    changed();
  } else {
    await fit();
  }
}

$('photos').addEventListener('change', (event) => {
  const files = [...event.target.files];
  // So that choosing the same file again, once closed, opens it again.
  event.target.value = '';
  openFiles(files);
});
$('drop').addEventListener('dragover', (event) => { event.preventDefault(); $('drop').classList.add('over'); });
$('drop').addEventListener('dragleave', () => $('drop').classList.remove('over'));
$('drop').addEventListener('drop', (event) => {
  event.preventDefault();
  $('drop').classList.remove('over');
  openFiles([...event.dataTransfer.files]);
});

async function changed() {
  refreshActions();
  const line = await ask({ type: 'check', args: switchArguments() });
  if (!showSwitchMessages(line)) {
    refreshActions();
    return;
  }
  // A photo opened while the switches were refused has no region yet.
  if (state.current && !state.current.region) {
    await fit();
    return;
  }
  if (line.width !== state.target.width) {
    state.target = { width: line.width, height: line.height };
    if (state.current) {
      const { x, y, w } = state.current.region || { x: 0, y: 0, w: 0 };
      state.current.region = { x, y, w: Math.max(w, line.width) };
      showRegion();
    }
  }
  if (state.lastMilliseconds < autoConvertMilliseconds) {
    convert();
  } else {
    $('status').textContent = 'Press Convert to see the change';
    refreshActions();
  }
}

async function convert() {
  const photo = state.current;
  if (!photo || !photo.region) return;
  if (state.converting) {
    state.pending = true;
    return;
  }
  state.converting = true;
  refreshActions();
  $('status').textContent = 'Converting...';
  $('progress').value = 0;
  const args = switchArguments();
  const answer = await ask({ type: 'convert', id: photo.id, args, region: photo.region });
  state.converting = false;
  if (answer.type === 'converted') {
    state.result = { ...answer, name: photo.name, args, saved: false };
    state.lastMilliseconds = answer.milliseconds;
    state.regionRefused = false;
    $('status').textContent = `Converted in ${Math.round(answer.milliseconds)} ms`;
    $('region-message').textContent = '';
    showReport();
    showResult();
  } else if (showSwitchMessages(answer)) {
    state.regionRefused = true;
    $('region-message').textContent = answer.printed.replace(/^\s*ERROR: /, '').trim();
    $('status').textContent = '';
  }
  refreshActions();
  if (state.pending) {
    state.pending = false;
    convert();
  }
}

$('convert').addEventListener('click', () => convert());
for (const id of ['machine', 'grey', 'dark', 'mix']) $(id).addEventListener('change', changed);
for (const id of messageOutputs) $(id).addEventListener('input', changed);

// The picture shown is that of the current photo, region and switches.
function upToDate() {
  const { result, current } = state;
  return result !== null && current !== null && result.id === current.id
    && JSON.stringify(result.region) === JSON.stringify(current.region)
    && JSON.stringify(result.args) === JSON.stringify(switchArguments());
}

// Add and the downloads of the picture shown wait while it is not what
// the switches, the region and the photo now ask for; the page says why.
function waitReason() {
  if (!state.current) return state.result ? 'Add waits: the photo of the picture shown is closed.' : '';
  if (!state.switchesAccepted) return 'Add waits: a switch is refused (see its message).';
  if (state.regionRefused) return 'Add waits: the region is refused (see the message above the photo).';
  if (state.converting || state.pending) return 'Add waits for the conversion.';
  if (!upToDate()) return 'Add waits: the picture shown is from before the last change; press Convert.';
  return '';
}

function refreshActions() {
  const ready = !state.converting && !state.pending && upToDate();
  $('add').disabled = !ready;
  $('download-png').disabled = !ready;
  for (const button of $('screen-files').querySelectorAll('button.picture-file')) button.disabled = !ready;
  $('add-message').textContent = ready ? '' : waitReason();
  showFileCount();
}

// The report as the programs print it for the picture: parvolin ends its
// last line with "saved." once Return has saved the picture, as the page
// does once the picture is added.
function showReport() {
  const result = state.result;
  $('report').textContent = `Image: ${result.name}\n${result.report}${result.saved ? 'saved.\n' : ''}`;
}

// Views: the converted picture, the two screens and their blend as the
// machine shows them, parvolin's six previews, and the two screens in
// turn on every display frame.
function viewPixels(view) {
  const result = state.result;
  if (view === 'dithered') return result.dithered;
  if (view === 'even' || view === 'odd' || view === 'blend') return result[view];
  return result.previews[Number(view.slice('preview-'.length))];
}

function drawPixels(pixels) {
  const canvas = $('result');
  const image = new ImageData(new Uint8ClampedArray(pixels), state.result.width, state.result.height);
  canvas.getContext('2d').putImageData(image, 0, 0);
}

// The result's size on the page: a zoom of 1 to 4, or as large as its
// pane and the window allow.
function sizeResult() {
  if (!state.result) return;
  const canvas = $('result');
  const { width, height } = state.result;
  let zoom = Number($('zoom').value);
  if ($('zoom').value === 'fit') {
    const pane = $('result-pane');
    zoom = Math.min(pane.clientWidth / width, roomBelow(pane) / height);
  }
  canvas.style.width = `${Math.floor(width * zoom)}px`;
  canvas.style.height = `${Math.floor(height * zoom)}px`;
}

function showResult() {
  if (!state.result) return;
  showScreenFiles();
  const canvas = $('result');
  canvas.width = state.result.width;
  canvas.height = state.result.height;
  sizeResult();
  if (state.flicker) cancelAnimationFrame(state.flicker);
  state.flicker = null;
  const view = $('view').value;
  if (view !== 'flicker') {
    drawPixels(viewPixels(view));
    return;
  }
  let odd = false;
  const frame = () => {
    drawPixels(odd ? state.result.odd : state.result.even);
    odd = !odd;
    state.flicker = requestAnimationFrame(frame);
  };
  frame();
}

$('view').addEventListener('change', showResult);
$('zoom').addEventListener('change', showResult);

function layOut() {
  document.documentElement.style.setProperty('--header-height', `${document.querySelector('header').offsetHeight}px`);
  drawStage();
  sizeResult();
}
window.addEventListener('resize', layOut);

// Downloads, made in the page from the bytes the worker gave. The output
// file is the machine's: parvolin.vic for the C-64, parvolin.tap else.
function outputName() {
  return $('machine').value === 'c64' ? 'parvolin.vic' : 'parvolin.tap';
}

function download(name, blob) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

const slideshowWaits = 'Add ZX Spectrum pictures to parvolin.tap for their slideshow tape.';

function showFileCount() {
  const name = outputName();
  const pictures = state.files.get(name) || [];
  $('download-file').textContent = `Download ${name}`;
  $('download-file').disabled = pictures.length === 0;
  $('file-count').textContent = `${pictures.length} picture${pictures.length === 1 ? '' : 's'} in ${name}`;
  const noTape = (state.files.get('parvolin.tap') || []).length === 0;
  $('download-slideshow').disabled = noTape;
  if (noTape) {
    $('slideshow-message').textContent = slideshowWaits;
  } else if ($('slideshow-message').textContent === slideshowWaits) {
    $('slideshow-message').textContent = '';
  }
}

// As parvolin-batch appends them: each added picture's odd and even
// screen after those added before. Only the picture the switches, the
// region and the photo now ask for goes in.
$('add').addEventListener('click', () => {
  if (state.converting || state.pending || !upToDate()) {
    refreshActions();
    return;
  }
  const name = outputName();
  if (!state.files.has(name)) state.files.set(name, []);
  const { file, cellHeight, evenScreen, oddScreen } = state.result;
  state.files.get(name).push({ file, cellHeight, evenScreen, oddScreen });
  state.result.saved = true;
  showReport();
  showFileCount();
});
$('download-file').addEventListener('click', () => {
  const name = outputName();
  const pictures = (state.files.get(name) || []).map((picture) => picture.file);
  download(name, new Blob(pictures, { type: 'application/octet-stream' }));
});

// The slideshow tape of the pictures in parvolin.tap, as scrview makes it
// from that file.
$('download-slideshow').addEventListener('click', async () => {
  const pictures = state.files.get('parvolin.tap') || [];
  const answer = await ask({ type: 'slideshow', pictures });
  if (answer.shown === 0) {
    $('slideshow-message').textContent = 'no ZX Spectrum picture with cells of 8, 4 or 2 lines; no slideshow written';
    return;
  }
  const left = pictures.length - answer.shown;
  $('slideshow-message').textContent = left === 0 ? ''
    : `${left} picture${left === 1 ? '' : 's'} with cells of 1 line left out of the slideshow`;
  download('parvolin-slideshow.tap', new Blob([answer.bytes], { type: 'application/octet-stream' }));
});
$('download-png').addEventListener('click', () => {
  const canvas = document.createElement('canvas');
  canvas.width = state.result.width;
  canvas.height = state.result.height;
  canvas.getContext('2d').putImageData(
    new ImageData(new Uint8ClampedArray(state.result.blend), state.result.width, state.result.height), 0, 0);
  canvas.toBlob((blob) => download(`${stem()}.png`, blob), 'image/png');
});

// The machines' picture files that hold the picture, as the core lists
// them (those whose cells are the picture's), each a button of its own:
// a file of one screen is named NAME-even.EXT or NAME-odd.EXT, a file of
// both NAME.EXT, as scrview names its exports.
function downloadName(file) {
  return file.screen ? `${stem()}-${file.screen}.${file.extension}` : `${stem()}.${file.extension}`;
}

function downloadButton(file) {
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'picture-file';
  button.id = file.screen ? `download-${file.extension}-${file.screen}` : `download-${file.extension}`;
  const screen = file.screen ? `${file.screen[0].toUpperCase()}${file.screen.slice(1)} screen` : 'Both screens';
  button.textContent = `${screen} (.${file.extension})`;
  button.addEventListener('click', () => {
    download(downloadName(file), new Blob([file.bytes], { type: 'application/octet-stream' }));
  });
  return button;
}

function showScreenFiles() {
  for (const button of $('screen-files').querySelectorAll('button.picture-file')) button.remove();
  const result = state.result;
  if (!result) return;
  $('screen-files-message').before(...result.downloads.map(downloadButton));
  $('screen-files-message').textContent = result.noDownloads;
}

function stem() {
  return state.result.name.replace(/\.[^.]*$/, '');
}

$('photo-limits').textContent = `Photos of up to ${pixelBudget / 1e6} megapixels (${pixelBudget / 1e6 * 4} MB `
  + 'decoded), so that two of them fit in a browser tab\'s memory.';
layOut();
refreshActions();

// For tests and other tools that drive the page.
window.parvolinPage = {
  state,
  pixelBudget,
  decodedWords: (id) => ask({ type: 'pixels', id }).then((answer) => answer.words),
  coreMemory: () => ask({ type: 'memory' }).then((answer) => answer.bytes),
  idle: () => !state.converting && !state.pending && waiting.size === 0,
  upToDate,
};
