// The page: opens photos, shows the selection frame and the controls,
// asks the worker to decode and convert, and draws what it answers. It
// holds no picture arithmetic of its own. A classic script: Chromium runs
// no JavaScript module from a file:// address.
'use strict';

const $ = (id) => document.getElementById(id);

const worker = new Worker(URL.createObjectURL(
  new Blob([`(${parvolinWorker.toString()})()`], { type: 'text/javascript' })));

// Pictures of the page's own: the opened photos, the current one, the last
// conversion and the pictures added to each output file.
const state = {
  photos: [],            // { id, name, width, height, bitmap, region, warning }
  answered: 0,           // files opened so far, taken or refused
  current: null,
  nextId: 1,
  result: null,          // the worker's 'converted' message
  target: { width: 256, height: 192 },
  lastMilliseconds: 0,
  converting: false,
  pending: false,
  files: new Map(),      // output name -> [Uint8Array of each added picture]
  flicker: null,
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

// Which control each of the programs' messages is about.
const messageControls = [
  ['attribut height', 'cell-height'],
  ['bright ratio', 'bright-ratio'],
  ['model number', 'palette'],
  ['palette variation', 'palette'],
  ['-c switch', 'colours'],
];
const messageOutputs = ['cell-height', 'palette', 'bright-ratio', 'min-sat', 'max-sat', 'penalty', 'colours'];

function showSwitchMessages(line) {
  for (const id of messageOutputs) $(`${id}-message`).textContent = '';
  $('switches-message').textContent = '';
  if (line.ok) return true;
  const error = (line.printed.match(/ERROR: (.*)/) || [null, line.printed.trim()])[1];
  const control = messageControls.find(([words]) => error.includes(words));
  $(control ? `${control[1]}-message` : 'switches-message').textContent = error;
  return false;
}

// The selection: the region in photo pixels, drawn as the frame.
function regionHeight(w) {
  return Math.trunc((w * state.target.height) / state.target.width);
}

function showRegion() {
  const photo = state.current;
  if (!photo) return;
  const { x, y, w } = photo.region;
  const frame = $('frame');
  frame.style.left = `${x}px`;
  frame.style.top = `${y}px`;
  frame.style.width = `${w}px`;
  frame.style.height = `${regionHeight(w)}px`;
  $('region-x').value = x;
  $('region-y').value = y;
  $('region-w').value = w;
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
  if (!showSwitchMessages(answer) || !answer.region) return;
  state.target = { width: answer.width, height: answer.height };
  photo.region = answer.region;
  showRegion();
  changed();
}

// Mouse: drag the frame to move it, its handle to size it; the wheel
// sizes it by one cell column a notch.
function dragFrom(event, move) {
  event.preventDefault();
  const start = { mouseX: event.clientX, mouseY: event.clientY, ...state.current.region };
  const onMove = (e) => move(start, e.clientX - start.mouseX, e.clientY - start.mouseY);
  const onUp = () => {
    window.removeEventListener('mousemove', onMove);
    window.removeEventListener('mouseup', onUp);
  };
  window.addEventListener('mousemove', onMove);
  window.addEventListener('mouseup', onUp);
}

$('frame').addEventListener('mousedown', (event) => {
  if (!state.current) return;
  if (event.target === $('frame-handle')) {
    dragFrom(event, (start, dx, dy) => {
      // As parvolin's right button: the frame reaches the pointer across
      // or down, whichever needs the larger frame.
      const across = start.w + dx;
      const down = Math.trunc(((regionHeight(start.w) + dy) * state.target.width) / state.target.height);
      setRegion(start.x, start.y, Math.max(across, down));
    });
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

for (const id of ['region-x', 'region-y', 'region-w']) {
  $(id).addEventListener('change', () => setRegion($('region-x').value, $('region-y').value, $('region-w').value));
}
$('fit').addEventListener('click', fit);

// Photos: each decoded by the worker; a photo that fails says why and
// leaves the others as they are.
async function openFiles(files) {
  for (const file of files) {
    const id = state.nextId++;
    const answer = await ask({ type: 'decode', id, name: file.name, blob: file });
    if (answer.type !== 'decoded') {
      $('photo-message').textContent = answer.message;
      state.answered += 1;
      continue;
    }
    let bitmap;
    try {
      bitmap = await createImageBitmap(file, { colorSpaceConversion: 'none' });
    } catch (error) {
      $('photo-message').textContent = `Cannot show image: ${file.name}`;
      ask({ type: 'forget', id });
      state.answered += 1;
      continue;
    }
    $('photo-message').textContent = answer.warning;
    const photo = { id, name: file.name, width: answer.width, height: answer.height, bitmap, region: null };
    state.photos.push(photo);
    const item = document.createElement('li');
    item.textContent = `${file.name} (${answer.width} x ${answer.height})`;
    item.dataset.photo = String(id);
    item.addEventListener('click', () => choosePhoto(photo));
    $('photo-list').appendChild(item);
    await choosePhoto(photo);
    state.answered += 1;
  }
}

async function choosePhoto(photo) {
  state.current = photo;
  for (const item of $('photo-list').children) {
    item.classList.toggle('current', item.dataset.photo === String(photo.id));
  }
  const canvas = $('source');
  canvas.width = photo.width;
  canvas.height = photo.height;
  canvas.getContext('2d').drawImage(photo.bitmap, 0, 0);
  if (photo.region) {
    showRegion();
    changed();
  } else {
    await fit();
  }
}

$('photos').addEventListener('change', (event) => openFiles([...event.target.files]));
$('drop').addEventListener('dragover', (event) => { event.preventDefault(); $('drop').classList.add('over'); });
$('drop').addEventListener('dragleave', () => $('drop').classList.remove('over'));
$('drop').addEventListener('drop', (event) => {
  event.preventDefault();
  $('drop').classList.remove('over');
  openFiles([...event.dataTransfer.files]);
});

// A change of region or switch converts again by itself while a
// conversion takes under half a second; otherwise the Convert button does.
const autoConvertMilliseconds = 500;

async function changed() {
  const line = await ask({ type: 'check', args: switchArguments() });
  if (!showSwitchMessages(line)) return;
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
  $('status').textContent = 'Converting...';
  $('progress').value = 0;
  const args = switchArguments();
  const answer = await ask({ type: 'convert', id: photo.id, args, region: photo.region });
  state.converting = false;
  if (answer.type === 'converted') {
    state.result = { ...answer, name: photo.name, args };
    state.lastMilliseconds = answer.milliseconds;
    $('status').textContent = `Converted in ${Math.round(answer.milliseconds)} ms`;
    $('report').textContent = answer.report;
    $('region-message').textContent = '';
    showResult();
  } else if (showSwitchMessages(answer)) {
    $('region-message').textContent = answer.printed.replace(/^\s*ERROR: /, '').trim();
    $('status').textContent = '';
  }
  $('add').disabled = state.result === null;
  $('download-png').disabled = state.result === null;
  if (state.pending) {
    state.pending = false;
    convert();
  }
}

$('convert').addEventListener('click', () => convert());
for (const id of ['machine', 'grey', 'dark', 'mix']) $(id).addEventListener('change', changed);
for (const id of messageOutputs) $(id).addEventListener('input', changed);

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

function showResult() {
  if (!state.result) return;
  showFileCount();
  showScreenFiles();
  const canvas = $('result');
  const zoom = Number($('zoom').value);
  canvas.width = state.result.width;
  canvas.height = state.result.height;
  canvas.style.width = `${state.result.width * zoom}px`;
  canvas.style.height = `${state.result.height * zoom}px`;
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

// Downloads, made in the page from the bytes the worker gave.
function outputName() {
  return state.result && state.result.width === 320 ? 'parvolin.vic' : 'parvolin.tap';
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

function showFileCount() {
  const name = outputName();
  const pictures = state.files.get(name) || [];
  $('download-file').textContent = `Download ${name}`;
  $('download-file').disabled = pictures.length === 0;
  $('file-count').textContent = `${pictures.length} picture${pictures.length === 1 ? '' : 's'} in ${name}`;
  $('download-slideshow').disabled = (state.files.get('parvolin.tap') || []).length === 0;
}

// As parvolin-batch appends them: each added picture's odd and even
// screen after those added before.
$('add').addEventListener('click', () => {
  const name = outputName();
  if (!state.files.has(name)) state.files.set(name, []);
  const { file, cellHeight, evenScreen, oddScreen } = state.result;
  state.files.get(name).push({ file, cellHeight, evenScreen, oddScreen });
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
    $('slideshow-message').textContent = 'no ZX Spectrum picture with cells of 8 lines; no slideshow written';
    return;
  }
  const left = pictures.length - answer.shown;
  $('slideshow-message').textContent = left === 0 ? ''
    : `${left} picture${left === 1 ? '' : 's'} with other cells than 8 lines left out of the slideshow`;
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

// The screens as the files of the machines' editors and viewers take
// them, where the picture's cells fit the file: .scr (8 lines), .ifl (2),
// .mlt (1) and .img (both screens, 8 lines) for the ZX Spectrum, Art
// Studio's .art (8 lines) for the C-64.
function screenFiles() {
  const result = state.result;
  if (!result) return null;
  const c64 = result.width === 320;
  if (c64) return result.cellHeight === 8 ? { form: 'art', even: result.artEven, odd: result.artOdd } : null;
  const form = { 8: 'scr', 2: 'ifl', 1: 'mlt' }[result.cellHeight];
  return form ? { form, even: result.evenScreen, odd: result.oddScreen, img: result.img } : null;
}

function showScreenFiles() {
  const files = screenFiles();
  $('download-even').hidden = !files;
  $('download-odd').hidden = !files;
  $('download-img').hidden = !files || !files.img;
  if (files) {
    $('download-even').textContent = `Even screen (.${files.form})`;
    $('download-odd').textContent = `Odd screen (.${files.form})`;
  }
  $('screen-files-message').textContent = files || !state.result ? ''
    : `No screen file holds cells of ${state.result.cellHeight} line${state.result.cellHeight === 1 ? '' : 's'}`
      + (state.result.width === 320 ? ' on the C-64 (.art takes 8)' : ' on the ZX Spectrum (.scr 8, .ifl 2, .mlt 1)');
}

function stem() {
  return state.result.name.replace(/\.[^.]*$/, '');
}

for (const screen of ['even', 'odd']) {
  $(`download-${screen}`).addEventListener('click', () => {
    const files = screenFiles();
    download(`${stem()}-${screen}.${files.form}`, new Blob([files[screen]], { type: 'application/octet-stream' }));
  });
}
$('download-img').addEventListener('click', () => {
  download(`${stem()}.img`, new Blob([screenFiles().img], { type: 'application/octet-stream' }));
});

// For tests and other tools that drive the page.
window.parvolinPage = {
  state,
  decodedWords: (id) => ask({ type: 'pixels', id }).then((answer) => answer.words),
  idle: () => !state.converting && !state.pending && waiting.size === 0,
  // The picture shown is that of the current photo, region and switches.
  upToDate() {
    const { result, current } = state;
    return result !== null && current !== null && result.id === current.id
      && JSON.stringify(result.region) === JSON.stringify(current.region)
      && JSON.stringify(result.args) === JSON.stringify(switchArguments());
  },
};
