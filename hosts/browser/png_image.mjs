// PNG images as pixels and back, in plain Node.js (zlib, no npm package):
// the build's icon enlarger (scale_icon.mjs) and the web tests' reader of
// Chromium's screenshots (tests/web/chromium.mjs) both read and write
// through here.
//
// An image is { width, height, rgb }: 3 bytes a pixel, row by row.
import zlib from 'node:zlib';

const signature = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);

// The pixels of an 8-bit RGB or RGBA PNG that is not interlaced, with any of
// the row filters (Chromium uses them all); an alpha channel is dropped.
// Anything else throws, naming `what` (the file or the shot it came from).
export function decodePng(buffer, what = 'PNG') {
  if (buffer.length < signature.length || !buffer.subarray(0, signature.length).equals(signature)) {
    throw new Error(`${what}: not a PNG`);
  }
  let pos = signature.length, width = 0, height = 0, colourType = 0;
  const idat = [];
  while (pos + 8 <= buffer.length) {
    const length = buffer.readUInt32BE(pos);
    const type = buffer.toString('latin1', pos + 4, pos + 8);
    const data = buffer.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      colourType = data[9];
      if (data[8] !== 8 || data[12] !== 0 || (colourType !== 2 && colourType !== 6)) {
        throw new Error(`${what}: not an 8-bit RGB or RGBA PNG without interlacing`);
      }
    } else if (type === 'IDAT') idat.push(data);
    pos += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const bpp = colourType === 6 ? 4 : 3, stride = width * bpp;
  if (raw.length < height * (stride + 1)) throw new Error(`${what}: its pixels are cut short`);
  const rgb = Buffer.alloc(width * height * 3);
  let prev = Buffer.alloc(stride), line = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    unfilterRow(raw[y * (stride + 1)], raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)), prev, line, bpp);
    for (let x = 0; x < width; x++) line.copy(rgb, (y * width + x) * 3, x * bpp, x * bpp + 3);
    [prev, line] = [line, prev];
  }
  return { width, height, rgb };
}

// One row back from its filter: src as stored, prev the row above as
// unfiltered, line the row's bytes out.
function unfilterRow(filter, src, prev, line, bpp) {
  if (filter > 4) throw new Error(`PNG: unknown row filter ${filter}`);
  for (let i = 0; i < src.length; i++) {
    const a = i >= bpp ? line[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
    let v = src[i];
    if (filter === 1) v += a;
    else if (filter === 2) v += b;
    else if (filter === 3) v += (a + b) >> 1;
    else if (filter === 4) {
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
    }
    line[i] = v & 255;
  }
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = crcTable[(c ^ byte) & 255] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const out = Buffer.alloc(body.length + 8);
  out.writeUInt32BE(data.length, 0);
  body.copy(out, 4);
  out.writeUInt32BE(crc32(body), body.length + 4);
  return out;
}

// The bytes of an 8-bit RGB PNG of the pixels, rows unfiltered. level is
// zlib's (0 to 9); the page's icons take 9, being made once and fetched by
// every visitor, the tests' copies of shots zlib's default.
export function encodePng(width, height, rgb, { level = zlib.constants.Z_DEFAULT_COMPRESSION } = {}) {
  if (rgb.length !== width * height * 3) throw new Error(`PNG: ${rgb.length} bytes are no ${width}x${height} RGB image`);
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;  // bits a sample
  header[9] = 2;  // RGB
  const raw = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; y++) rgb.copy(raw, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
  return Buffer.concat([signature, chunk('IHDR', header), chunk('IDAT', zlib.deflateSync(raw, { level })),
    chunk('IEND', Buffer.alloc(0))]);
}
