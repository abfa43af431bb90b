// The worker: decodes the photos and runs parvolin's conversion (the
// WebAssembly module parvolin_core.js, which the build puts before this
// file in worker_bundle.js) so that the page never waits. The messages it
// takes and sends are listed in web/README.md.

const output = {
  message: 0, file: 1, report: 2, dithered: 3, previewFirst: 4,
  even: 10, odd: 11, blend: 12, evenScreen: 13, oddScreen: 14, img: 15, artEven: 16, artOdd: 17,
  slideshow: 18,
};

let core = null;
const ready = parvolin_core({
  onRowsMatched(done, rows) { postMessage({ type: 'progress', done, rows }); },
}).then((module) => { core = module; });

// Decoded photos by the page's id: width, height and 0x00RRGGBB words.
const photos = new Map();
// The photo whose words are in the core's memory.
let photoInCore = null;

// The number of colour components a JPEG's frame header names, or 0
// when the bytes are not a JPEG (no start-of-image marker) or name none.
function jpegComponents(bytes) {
  if (bytes.length < 4 || bytes[0] !== 0xff || bytes[1] !== 0xd8 || bytes[2] !== 0xff) return 0;
  let at = 2;
  while (at + 4 <= bytes.length) {
    if (bytes[at] !== 0xff) { at += 1; continue; }
    const marker = bytes[at + 1];
    if (marker === 0xff) { at += 1; continue; }
    if (marker === 0xd8 || (marker >= 0xd0 && marker <= 0xd7) || marker === 0x01) { at += 2; continue; }
    const length = (bytes[at + 2] << 8) | bytes[at + 3];
    const startOfFrame = marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc;
    if (startOfFrame) return at + 9 < bytes.length ? bytes[at + 9] : 0;
    if (marker === 0xda) return 0;
    at += 2 + length;
  }
  return 0;
}

// The browser's own JPEG decoder, with no colour management and no turn
// from the Exif orientation, which libjpeg does not apply either.
async function decodePixels(blob) {
  const bitmap = await createImageBitmap(blob, {
    colorSpaceConversion: 'none', imageOrientation: 'from-image', premultiplyAlpha: 'none',
  });
  const { width, height } = bitmap;
  const canvas = new OffscreenCanvas(width, height);
  const context = canvas.getContext('2d', { colorSpace: 'srgb', willReadFrequently: true });
  context.drawImage(bitmap, 0, 0);
  bitmap.close();
  const rgba = context.getImageData(0, 0, width, height, { colorSpace: 'srgb' }).data;
  const words = new Uint32Array(width * height);
  for (let i = 0, j = 0; i < words.length; i += 1, j += 4) {
    words[i] = (rgba[j] << 16) | (rgba[j + 1] << 8) | rgba[j + 2];
  }
  return { width, height, words };
}

async function decode({ id, name, blob }) {
  const head = new Uint8Array(await blob.slice(0, 65536).arrayBuffer());
  const components = jpegComponents(head);
  if (components === 0) return { type: 'failed', id, message: `Not a JPEG photo: ${name}` };
  let photo;
  try {
    photo = await decodePixels(blob);
  } catch (error) {
    const reason = error instanceof RangeError ? 'too large for memory' : 'the browser cannot decode it';
    return { type: 'failed', id, message: `Cannot decode image: ${name} (${reason})` };
  }
  photos.set(id, photo);
  // CMYK photos: parvolin takes the first three components as red, green
  // and blue; the browser converts them.
  const warning = components === 4 ? 'This photo has four colour components (CMYK): the page converts '
    + 'the colours, parvolin takes three of them as they are, so the result may differ from the programs\'.' : '';
  return { type: 'decoded', id, width: photo.width, height: photo.height, warning };
}

function text(kind) {
  return new TextDecoder().decode(bytes(kind));
}

function bytes(kind) {
  const start = core._web_output(kind);
  return core.HEAPU8.slice(start, start + core._web_output_size(kind));
}

// Reads the switches as the programs do: one argument a line, a picture
// name last. Returns the target's size or the programs' message.
function readCommandLine(args) {
  const lines = [...args, 'photo.jpg'].join('\n');
  const length = lines.length * 3 + 1;
  const at = core._malloc(length);
  core.stringToUTF8(lines, at, length);
  const status = core._web_read_command_line(at);
  core._free(at);
  return {
    ok: status === 0,
    printed: text(output.message),
    width: core._web_target_width(),
    height: core._web_target_height(),
    cellHeight: core._web_cell_height(),
  };
}

function putPhotoInCore(id) {
  if (photoInCore === id) return true;
  const photo = photos.get(id);
  photoInCore = null;
  const at = core._web_picture_words(photo.width, photo.height);
  if (at === 0) return false;
  core.HEAPU32.set(photo.words, at >>> 2);
  photoInCore = id;
  return true;
}

function fittedRegion(id) {
  const photo = photos.get(id);
  const at = core._malloc(12);
  core._web_fitted_region(photo.width, photo.height, at);
  const region = Array.from(core.HEAP32.subarray(at >>> 2, (at >>> 2) + 3));
  core._free(at);
  return { x: region[0], y: region[1], w: region[2] };
}

function convert({ id, args, region }) {
  const line = readCommandLine(args);
  if (!line.ok) return { type: 'refused', id, ...line };
  if (!photos.has(id)) return { type: 'refused', id, ...line, printed: 'No such photo' };
  if (!putPhotoInCore(id)) return { type: 'refused', id, ...line, printed: 'Not enough memory for viewing' };
  const started = performance.now();
  const status = core._web_convert(region.x, region.y, region.w);
  const milliseconds = performance.now() - started;
  if (status !== 0) return { type: 'refused', id, ...line, printed: line.printed + text(output.message) };
  const previews = [];
  for (let mode = 0; mode < 6; mode += 1) previews.push(bytes(output.previewFirst + mode));
  return {
    type: 'converted', id, ...line, region, milliseconds,
    report: text(output.report),
    file: bytes(output.file),
    dithered: bytes(output.dithered),
    previews,
    even: bytes(output.even),
    odd: bytes(output.odd),
    blend: bytes(output.blend),
    evenScreen: bytes(output.evenScreen),
    oddScreen: bytes(output.oddScreen),
    img: bytes(output.img),
    artEven: bytes(output.artEven),
    artOdd: bytes(output.artOdd),
  };
}

// The slideshow tape of the pictures given: each its cell height, then
// its even and its odd screen, laid out for the core one after the other.
function slideshow({ pictures }) {
  const size = pictures.reduce((sum, p) => sum + 1 + p.evenScreen.length + p.oddScreen.length, 0);
  const at = core._malloc(Math.max(size, 1));
  let offset = at;
  for (const picture of pictures) {
    core.HEAPU8[offset] = picture.cellHeight;
    core.HEAPU8.set(picture.evenScreen, offset + 1);
    core.HEAPU8.set(picture.oddScreen, offset + 1 + picture.evenScreen.length);
    offset += 1 + picture.evenScreen.length + picture.oddScreen.length;
  }
  const shown = core._web_slideshow(at, size, pictures.length);
  core._free(at);
  return { type: 'slideshow', shown, bytes: bytes(output.slideshow) };
}

const handlers = {
  slideshow,
  decode,
  check: ({ args }) => ({ type: 'checked', ...readCommandLine(args) }),
  fit({ id, args }) {
    const line = readCommandLine(args);
    if (!line.ok || !photos.has(id)) return { type: 'fitted', id, ...line, region: null };
    return { type: 'fitted', id, ...line, region: fittedRegion(id) };
  },
  convert,
  forget({ id }) {
    photos.delete(id);
    if (photoInCore === id) photoInCore = null;
    return null;
  },
  // For tests: the decoded words, as the programs' decoder gives them.
  pixels: ({ id }) => ({ type: 'pixels', id, words: photos.get(id)?.words ?? null }),
};

onmessage = async ({ data }) => {
  await ready;
  let reply;
  try {
    reply = await handlers[data.type](data);
  } catch (error) {
    reply = { type: 'failed', id: data.id, message: String(error && error.message ? error.message : error) };
  }
  if (reply) postMessage({ ...reply, request: data.request });
};
