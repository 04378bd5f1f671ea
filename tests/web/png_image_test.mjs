// The page's PNG reader and writer (hosts/browser/png_image.mjs) against
// ImageMagick: every PNG that ImageMagick writes of a test picture, RGB and
// RGBA, with each row filter and with them mixed, reads back as the
// picture's pixels; what the writer makes, ImageMagick reads as the same
// pixels, at every compression level used; PNGs it cannot read are refused
// with a reason, never read as wrong pixels.
//
// usage: node png_image_test.mjs --convert PATH --out DIR
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { decodePng, encodePng } from '../../hosts/browser/png_image.mjs';

const args = Object.fromEntries(process.argv.slice(2).join(' ').split('--').filter(Boolean)
  .map((a) => a.trim().split(/ (.*)/s).slice(0, 2)));
if (!args.convert || !args.out) {
  console.error('usage: node png_image_test.mjs --convert PATH --out DIR');
  process.exit(2);
}
const out = path.join(args.out, 'png_image');
fs.mkdirSync(out, { recursive: true });

let failures = 0;
function check(ok, what) {
  if (!ok) {
    failures++;
    console.error(`FAIL: ${what}`);
  }
}

// ImageMagick's convert, with a deadline of its own.
function convert(...convertArgs) {
  const run = spawnSync(args.convert, convertArgs, { timeout: 30000, maxBuffer: 1 << 26 });
  if (run.error || run.status !== 0) {
    throw new Error(`convert ${convertArgs.join(' ')} failed (${run.error?.message ?? `exit ${run.status}`}): ${run.stderr}`);
  }
  return run.stdout;
}

// A picture in which neighbouring pixels differ by varied amounts, so that
// each filter has work to do, with odd sides so rows do not line up with
// anything.
const width = 41, height = 23;
const rgb = Buffer.alloc(width * height * 3);
for (let y = 0; y < height; y++) {
  for (let x = 0; x < width; x++) {
    const at = (y * width + x) * 3;
    rgb[at] = (x * 19 + y * 7) & 255;
    rgb[at + 1] = (x * y * 5 + (x > 20 ? 200 : 0)) & 255;
    rgb[at + 2] = ((x ^ y) * 31 + 3) & 255;
  }
}
const source = path.join(out, 'source.ppm');
fs.writeFileSync(source, Buffer.concat([Buffer.from(`P6 ${width} ${height} 255\n`, 'latin1'), rgb]));

// ---- PNGs of every row filter, the module reads ----
// Files of each filter on every row, and of the five in turn, made here by
// the filters' own definitions; ImageMagick reading each as the picture
// shows the file is right before the module reads it.
function filteredPng(colourType, filterOfRow) {
  const bpp = colourType === 6 ? 4 : 3, stride = width * bpp;
  const pixels = Buffer.alloc(stride * height);
  for (let i = 0; i < width * height; i++) {
    rgb.copy(pixels, i * bpp, i * 3, i * 3 + 3);
    if (bpp === 4) pixels[i * 4 + 3] = 255;
  }
  const raw = Buffer.alloc((stride + 1) * height);
  for (let y = 0; y < height; y++) {
    const filter = filterOfRow(y);
    raw[y * (stride + 1)] = filter;
    for (let i = 0; i < stride; i++) {
      const at = (n) => (n < 0 ? 0 : pixels[n]);
      const a = i >= bpp ? at(y * stride + i - bpp) : 0;
      const b = y > 0 ? at((y - 1) * stride + i) : 0;
      const c = i >= bpp && y > 0 ? at((y - 1) * stride + i - bpp) : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predicted = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      raw[y * (stride + 1) + 1 + i] = (pixels[y * stride + i] - predicted) & 255;
    }
  }
  // The header and the end as the module writes them, the pixels made here.
  const plain = encodePng(width, height, rgb);
  const header = Buffer.from(plain.subarray(12, 29));  // IHDR and its 13 bytes
  header[4 + 9] = colourType;
  return Buffer.concat([plain.subarray(0, 8), withCrc(header), idatOf(zlib.deflateSync(raw)), plain.subarray(-12)]);
}

const cases = [];
for (const colourType of [2, 6]) {
  for (const filter of [0, 1, 2, 3, 4]) cases.push([`type${colourType}-filter${filter}`, colourType, () => filter]);
  cases.push([`type${colourType}-filters-in-turn`, colourType, (y) => y % 5]);
}
for (const [name, colourType, filterOfRow] of cases) {
  const file = path.join(out, `${name}.png`);
  fs.writeFileSync(file, filteredPng(colourType, filterOfRow));
  check(convert(file, '-depth', '8', 'rgb:-').equals(rgb), `${name}: the test's own file is not the picture`);
  try {
    const image = decodePng(fs.readFileSync(file), name);
    check(image.width === width && image.height === height, `${name}: read as ${image.width}x${image.height}`);
    check(image.rgb.equals(rgb), `${name}: the pixels read are not the picture's`);
  } catch (error) {
    check(false, `${name}: ${error.message}`);
  }
}
// And as ImageMagick writes them, choosing a filter for each row.
for (const colourType of [2, 6]) {
  const name = `magick-type${colourType}`;
  const file = path.join(out, `${name}.png`);
  convert(source, '-define', `png:color-type=${colourType}`, '-define', 'png:bit-depth=8', file);
  const png = fs.readFileSync(file);
  check(png[25] === colourType, `${name}: ImageMagick wrote colour type ${png[25]}`);
  check(decodePng(png, name).rgb.equals(rgb), `${name}: the pixels read are not the picture's`);
  cases.push([name]);
}

// ---- the module writes, ImageMagick reads ----
for (const level of [undefined, 0, 9]) {
  const name = `module-level${level ?? 'default'}`;
  const file = path.join(out, `${name}.png`);
  fs.writeFileSync(file, encodePng(width, height, rgb, level === undefined ? {} : { level }));
  const read = convert(file, '-depth', '8', 'rgb:-');
  check(read.equals(rgb), `${name}: ImageMagick reads other pixels (${read.length} bytes)`);
  check(decodePng(fs.readFileSync(file), name).rgb.equals(rgb), `${name}: the module does not read back its own`);
}
try {
  encodePng(width, height, rgb.subarray(3));
  check(false, 'a picture three bytes short was written');
} catch (error) {
  check(/no 41x23 RGB image/.test(error.message), `a picture three bytes short: ${error.message}`);
}

// ---- what it refuses ----
const deep = path.join(out, 'sixteen-bit.png');
convert(source, '-define', 'png:bit-depth=16', '-depth', '16', deep);
const interlaced = path.join(out, 'interlaced.png');
convert(source, '-interlace', 'PNG', interlaced);
const good = encodePng(width, height, rgb);
const refusals = [
  ['sixteen bits a sample', fs.readFileSync(deep), /not an 8-bit RGB or RGBA PNG without interlacing/],
  ['interlaced', fs.readFileSync(interlaced), /not an 8-bit RGB or RGBA PNG without interlacing/],
  ['no PNG at all', Buffer.from('GIF89a and more bytes'), /not a PNG/],
  // The signature and the header of a 41x23 picture, then the pixels of
  // one row of it, then the end.
  ['cut in its pixels', Buffer.concat([good.subarray(0, 33), idatOf(zlib.deflateSync(Buffer.alloc(width * 3 + 1))),
    good.subarray(-12)]), /cut short/],
];
for (const [name, bytes, reason] of refusals) {
  try {
    decodePng(bytes, name);
    check(false, `${name}: read without complaint`);
  } catch (error) {
    check(reason.test(error.message), `${name}: refused with "${error.message}"`);
  }
}

// A chunk (its type and data given) with its CRC, zlib's own.
function withCrc(typeAndData) {
  const chunk = Buffer.alloc(typeAndData.length + 8);
  chunk.writeUInt32BE(typeAndData.length - 4, 0);
  typeAndData.copy(chunk, 4);
  chunk.writeUInt32BE(zlib.crc32 ? zlib.crc32(typeAndData) : crc32(typeAndData), typeAndData.length + 4);
  return chunk;
}
function crc32(bytes) {
  let c = ~0;
  for (const byte of bytes) {
    c ^= byte;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  }
  return ~c >>> 0;
}
function idatOf(data) { return withCrc(Buffer.concat([Buffer.from('IDAT', 'latin1'), data])); }

if (failures) {
  console.error(`${failures} check(s) failed; the files are in ${out}`);
  process.exit(1);
}
console.log(`PNG reader and writer: ${cases.length} PNGs read, 3 written and read back, ${refusals.length} refused`);
