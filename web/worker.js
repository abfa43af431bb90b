// The worker: decodes the photos and runs parvolin's conversion (the
// WebAssembly module parvolin_core.js, which the build puts before this
// file in worker_bundle.js) so that the page never waits. The messages it
// takes and sends are listed in web/README.md.

let core = null;
const ready = parvolin_core({
  onRowsMatched(done, rows) { postMessage({ type: 'progress', done, rows }); },
}).then((module) => { core = module; });

// The opened photos by the page's number: their size and where their
// words lie in the core's memory, the one decoded copy of each.
const photos = new Map();

// The longest side of the picture the page shows of a photo: enough for
// its pane on a large screen, a small share of a large photo's memory.
const shownSide = 2048;

// Reads a JPEG's markers from a Blob, a window of it at a time, so that a
// frame header behind a large Exif block is found without reading the
// whole file.
class markerReader {
  constructor(blob) {
    this.blob = blob;
    this.start = 0;
    this.bytes = new Uint8Array(0);
  }

  async at(offset, length) {
    if (offset < this.start || offset + length > this.start + this.bytes.length) {
      this.start = offset;
      this.bytes = new Uint8Array(await this.blob.slice(offset, offset + Math.max(length, 65536)).arrayBuffer());
    }
    return this.bytes.subarray(offset - this.start, offset - this.start + length);
  }
}

// The Exif orientation (1 to 8) of an APP1 segment's body, or 1 when it
// names none.
function exifOrientation(body) {
  const exif = [0x45, 0x78, 0x69, 0x66, 0, 0];
  if (body.length < 14 || exif.some((byte, i) => body[i] !== byte)) return 1;
  const tiff = body.subarray(6);
  const little = tiff[0] === 0x49 && tiff[1] === 0x49;
  if (!little && !(tiff[0] === 0x4d && tiff[1] === 0x4d)) return 1;
  const word = (at) => (little ? tiff[at] | (tiff[at + 1] << 8) : (tiff[at] << 8) | tiff[at + 1]);
  const long = (at) => (little ? word(at) + word(at + 2) * 65536 : word(at) * 65536 + word(at + 2));
  const directory = long(4);
  if (directory + 2 > tiff.length) return 1;
  const entries = word(directory);
  for (let entry = 0; entry < entries; entry += 1) {
    const at = directory + 2 + 12 * entry;
    if (at + 12 > tiff.length) return 1;
    if (word(at) === 0x0112) {
      const value = word(at + 8);
      return value >= 1 && value <= 8 ? value : 1;
    }
  }
  return 1;
}

// What the frame header says of a JPEG (components, width, height) and
// the Exif orientation before it; null when the bytes are not a JPEG (no
// start-of-image marker) or no frame comes before the first scan.
async function jpegHeader(blob) {
  const reader = new markerReader(blob);
  const start = await reader.at(0, 3);
  if (start.length < 3 || start[0] !== 0xff || start[1] !== 0xd8 || start[2] !== 0xff) return null;
  let orientation = 1;
  let at = 2;
  while (at + 4 <= blob.size) {
    const [fill, marker, high, low] = await reader.at(at, 4);
    if (fill !== 0xff) { at += 1; continue; }
    if (marker === 0xff) { at += 1; continue; }
    if (marker === 0xd8 || (marker >= 0xd0 && marker <= 0xd7) || marker === 0x01) { at += 2; continue; }
    const length = (high << 8) | low;
    const startOfFrame = marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc;
    if (startOfFrame) {
      const frame = await reader.at(at + 4, 6);
      if (frame.length < 6) return null;
      return { height: (frame[1] << 8) | frame[2], width: (frame[3] << 8) | frame[4], components: frame[5], orientation };
    }
    if (marker === 0xda) return null;
    if (marker === 0xe1 && orientation === 1) orientation = exifOrientation(await reader.at(at + 4, Math.max(length - 2, 0)));
    at += 2 + length;
  }
  return null;
}

// Where the pixel (x, y) of the upright picture the browser decodes lies
// in the photo as stored, for each Exif orientation: stored x = ax x + bx y
// + cx, stored y = ay x + by y + cy, with the stored width and height.
function storedPlace(orientation, width, height) {
  const w = width - 1;
  const h = height - 1;
  return {
    1: [1, 0, 0, 0, 1, 0], 2: [-1, 0, w, 0, 1, 0], 3: [-1, 0, w, 0, -1, h], 4: [1, 0, 0, 0, -1, h],
    5: [0, 1, 0, 1, 0, 0], 6: [0, 1, 0, -1, 0, h], 7: [0, -1, w, -1, 0, h], 8: [0, -1, w, 1, 0, 0],
  }[orientation];
}

// The browser's own JPEG decoder, with no colour management. Chromium
// turns a photo upright as its Exif orientation says, whatever it is
// asked; libjpeg does not, so the caller turns the pixels back. A file
// that ends early is decoded as libjpeg decodes it (libjpeg: "Premature
// end of JPEG file"): an end-of-image marker where the data stops.
async function decodeBitmap(blob) {
  const options = { colorSpaceConversion: 'none', imageOrientation: 'from-image', premultiplyAlpha: 'none' };
  try {
    return { bitmap: await createImageBitmap(blob, options), ended: true };
  } catch (error) {
    const tail = new Uint8Array(await blob.slice(Math.max(blob.size - 2, 0)).arrayBuffer());
    if (tail[0] === 0xff && tail[1] === 0xd9) throw error;
    const mended = new Blob([blob, new Uint8Array([0xff, 0xd9])]);
    return { bitmap: await createImageBitmap(mended, options), ended: false };
  }
}

// Copies the upright picture into the photo's words as stored. The
// canvas holds a second copy for a moment; its bytes are read a strip of
// rows at a time, so that no third one is made.
function copyWords(bitmap, orientation, width, height, at) {
  const rows = Math.max(1, Math.min(256, Math.floor((1 << 22) / bitmap.width)));
  const whole = new OffscreenCanvas(bitmap.width, bitmap.height);
  const context = whole.getContext('2d', { colorSpace: 'srgb', willReadFrequently: true });
  context.drawImage(bitmap, 0, 0);
  const words = core.HEAPU32.subarray(at >>> 2, (at >>> 2) + width * height);
  const [ax, bx, cx, ay, by, cy] = storedPlace(orientation, width, height);
  for (let top = 0; top < bitmap.height; top += rows) {
    const count = Math.min(rows, bitmap.height - top);
    const rgba = context.getImageData(0, top, bitmap.width, count, { colorSpace: 'srgb' }).data;
    const pixels = new Uint32Array(rgba.buffer, rgba.byteOffset, rgba.length >>> 2);
    copyRows(pixels, bitmap.width, top, count, words, width, [ax, bx, cx, ay, by, cy]);
  }
}

// Each pixel's bytes R, G, B, A read as one little-endian word, into its
// 0x00RRGGBB word at its stored place.
function copyRows(pixels, uprightWidth, top, count, words, width, [ax, bx, cx, ay, by, cy]) {
  for (let y = 0, i = 0; y < count; y += 1) {
    const upright = top + y;
    let index = (by * upright + cy) * width + bx * upright + cx;
    const step = ay * width + ax;
    for (let x = 0; x < uprightWidth; x += 1, i += 1, index += step) {
      const pixel = pixels[i];
      words[index] = ((pixel & 0xff) << 16) | (pixel & 0xff00) | ((pixel >>> 16) & 0xff);
    }
  }
}

// The photo as stored, small enough to show: what the page draws.
function shownPicture(bitmap, orientation, width, height) {
  const scale = Math.min(1, shownSide / Math.max(width, height));
  const shownWidth = Math.max(1, Math.round(width * scale));
  const shownHeight = Math.max(1, Math.round(height * scale));
  const canvas = new OffscreenCanvas(shownWidth, shownHeight);
  const context = canvas.getContext('2d');
  context.imageSmoothingQuality = 'medium';
  // Drawn through the same turn, on whole pixels: a turned axis starts
  // at the far edge of the stored photo.
  const [ax, bx, , ay, by] = storedPlace(orientation, width, height);
  const left = ax < 0 || bx < 0 ? width : 0;
  const top = ay < 0 || by < 0 ? height : 0;
  context.setTransform(ax * scale, ay * scale, bx * scale, by * scale, left * scale, top * scale);
  context.drawImage(bitmap, 0, 0);
  return canvas.transferToImageBitmap();
}

function megapixels(pixels) {
  // Rounded up: a photo above the budget never reads as the budget.
  return String(Math.ceil(pixels / 1e4) / 100);
}

const orientationWords = {
  2: 'mirrored', 3: 'turned half round', 4: 'mirrored upside down', 5: 'mirrored and turned',
  6: 'turned a quarter clockwise', 7: 'mirrored and turned', 8: 'turned a quarter anticlockwise',
};

async function decode({ id, name, blob, budget }) {
  const header = await jpegHeader(blob);
  if (!header) return { type: 'failed', id, message: `Not a JPEG photo: ${name}` };
  const { width, height, components, orientation } = header;
  // Refused on the header's word, before any memory is taken.
  if (width * height > budget) {
    return {
      type: 'failed', id, message: `Too large: ${name} (${width} x ${height}, ${megapixels(width * height)} `
        + `megapixels); the page opens photos of up to ${megapixels(budget)} megapixels`,
    };
  }
  let decoded;
  try {
    decoded = await decodeBitmap(blob);
  } catch (error) {
    const reason = error instanceof RangeError ? 'too large for memory' : 'the browser cannot decode it';
    return { type: 'failed', id, message: `Cannot decode image: ${name} (${reason})` };
  }
  const { bitmap } = decoded;
  try {
    const turned = orientation >= 5;
    if (bitmap.width !== (turned ? height : width) || bitmap.height !== (turned ? width : height)) {
      return { type: 'failed', id, message: `Cannot decode image: ${name} (the browser decodes another size)` };
    }
    const noMemory = { type: 'failed', id, message: `Not enough memory for viewing: ${name}` };
    const at = core._web_picture_words(id, width, height) >>> 0;
    if (at === 0) return noMemory;
    let shown;
    try {
      copyWords(bitmap, orientation, width, height, at);
      shown = shownPicture(bitmap, orientation, width, height);
    } catch (error) {
      // The canvases a large photo needs for a moment may not be had.
      core._web_forget_picture(id);
      return noMemory;
    }
    photos.set(id, { width, height, at });
    const notes = [];
    if (!decoded.ended) {
      notes.push(`Premature end of JPEG file: ${name} is cut short; its missing part is decoded as parvolin `
        + 'decodes it.');
    }
    if (orientation !== 1) {
      notes.push(`${name} asks by its Exif orientation to be shown ${orientationWords[orientation]}; parvolin `
        + 'converts it as stored, and so does the page.');
    }
    // CMYK photos: parvolin takes the first three components as red,
    // green and blue; the browser converts them.
    if (components === 4) {
      notes.push('This photo has four colour components (CMYK): the page converts the colours, parvolin takes '
        + 'three of them as they are, so the result may differ from the programs\'.');
    }
    return { type: 'decoded', id, width, height, warning: notes.join(' '), shown, transfer: [shown] };
  } finally {
    bitmap.close();
  }
}

function text(name) {
  return new TextDecoder().decode(bytes(name));
}

// Addresses from the core are unsigned: above 2 GB they come as negative
// numbers.
function copied(start, size) {
  return core.HEAPU8.slice(start >>> 0, (start >>> 0) + size);
}

// The core's output of that name (web/parvolin_web.cpp lists them).
function bytes(name) {
  return withText(name, (at) => copied(core._web_output(at), core._web_output_size(at)));
}

// The picture files that hold the converted picture, as the core lists
// them: each its extension, its screen ('even', 'odd', or '' for both) and
// its bytes.
function downloads() {
  const files = [];
  for (let i = 0; i < core._web_download_count(); i += 1) {
    files.push({
      extension: core.UTF8ToString(core._web_download_extension(i)),
      screen: core.UTF8ToString(core._web_download_screen(i)),
      bytes: copied(core._web_download(i), core._web_download_size(i)),
    });
  }
  return files;
}

// Calls `use` with the text in the core's memory as a C string.
function withText(value, use) {
  const length = value.length * 3 + 1;
  const at = core._malloc(length) >>> 0;
  try {
    core.stringToUTF8(value, at, length);
    return use(at);
  } finally {
    core._free(at);
  }
}

// Reads the switches as the programs do: one argument a line, a picture
// name last. Returns the target's size or the programs' message.
function readCommandLine(args) {
  const status = withText([...args, 'photo.jpg'].join('\n'), (at) => core._web_read_command_line(at));
  return {
    ok: status === 0,
    printed: text('message'),
    messageId: text('message-id'),
    width: core._web_target_width(),
    height: core._web_target_height(),
    cellHeight: core._web_cell_height(),
  };
}

function fittedRegion(id) {
  const photo = photos.get(id);
  const at = core._malloc(12) >>> 0;
  core._web_fitted_region(photo.width, photo.height, at);
  const region = Array.from(core.HEAP32.subarray(at >>> 2, (at >>> 2) + 3));
  core._free(at);
  return { x: region[0], y: region[1], w: region[2] };
}

function convert({ id, args, region }) {
  const line = readCommandLine(args);
  if (!line.ok) return { type: 'refused', id, ...line };
  if (!photos.has(id)) return { type: 'refused', id, ...line, printed: 'No such photo' };
  const started = performance.now();
  // parvolin-batch's --region reads the numbers, so the page says what it says.
  const status = withText(`${region.x},${region.y},${region.w}`, (at) => core._web_convert(id, at));
  const milliseconds = performance.now() - started;
  if (status !== 0) return { type: 'refused', id, ...line, printed: line.printed + text('message') };
  const previews = [];
  for (let mode = 0; mode < 6; mode += 1) previews.push(bytes(`preview-${mode}`));
  return {
    type: 'converted', id, ...line, region, milliseconds,
    report: text('report'),
    file: bytes('file'),
    dithered: bytes('dithered'),
    previews,
    even: bytes('even'),
    odd: bytes('odd'),
    blend: bytes('blend'),
    evenScreen: bytes('even-screen'),
    oddScreen: bytes('odd-screen'),
    downloads: downloads(),
    noDownloads: text('no-downloads'),
  };
}

// The slideshow tape of the pictures given: each its cell height, then
// its even and its odd screen, laid out for the core one after the other.
function slideshow({ pictures }) {
  const size = pictures.reduce((sum, p) => sum + 1 + p.evenScreen.length + p.oddScreen.length, 0);
  const at = core._malloc(Math.max(size, 1)) >>> 0;
  let offset = at;
  for (const picture of pictures) {
    core.HEAPU8[offset] = picture.cellHeight;
    core.HEAPU8.set(picture.evenScreen, offset + 1);
    core.HEAPU8.set(picture.oddScreen, offset + 1 + picture.evenScreen.length);
    offset += 1 + picture.evenScreen.length + picture.oddScreen.length;
  }
  const shown = core._web_slideshow(at, size, pictures.length);
  core._free(at);
  return { type: 'slideshow', shown, bytes: bytes('slideshow') };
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
    core._web_forget_picture(id);
    return { type: 'forgotten', id };
  },
  // For tests: the core's memory, and the decoded words, as the programs'
  // decoder gives them.
  memory: () => ({ type: 'memory', bytes: core.HEAPU8.length }),
  pixels({ id }) {
    const photo = photos.get(id);
    const words = photo ? core.HEAPU32.slice(photo.at >>> 2, (photo.at >>> 2) + photo.width * photo.height) : null;
    return { type: 'pixels', id, words };
  },
};

onmessage = async ({ data }) => {
  await ready;
  let reply;
  try {
    reply = await handlers[data.type](data);
  } catch (error) {
    reply = { type: 'failed', id: data.id, message: String(error && error.message ? error.message : error) };
  }
  if (!reply) return;
  const { transfer = [], ...message } = reply;
  postMessage({ ...message, request: data.request }, transfer);
};
