// scale_icon.mjs ICON.png PREFIX SIZE...: the icon enlarged by whole
// factors, nearest neighbour, as PREFIX-SIZE.png for each SIZE (a whole
// multiple of the icon's own size), so its square cells stay sharp. Run at
// build time on Node.js; reads the 8-bit RGB PNG that the icon maker writes.
import fs from 'node:fs';
import zlib from 'node:zlib';

const [input, prefix, ...sizes] = process.argv.slice(2);
if (!input || !prefix || sizes.length === 0) {
  console.error('usage: scale_icon.mjs ICON.png PREFIX SIZE...');
  process.exit(2);
}

function readPng(buffer) {
  let pos = 8, width = 0, height = 0;
  const idat = [];
  while (pos < buffer.length) {
    const length = buffer.readUInt32BE(pos);
    const type = buffer.toString('latin1', pos + 4, pos + 8);
    const data = buffer.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[9] !== 2 || data[12] !== 0) throw new Error(`${input}: not an 8-bit RGB PNG`);
    } else if (type === 'IDAT') idat.push(data);
    pos += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; y++) {
    if (raw[y * (width * 3 + 1)] !== 0) throw new Error(`${input}: rows must be unfiltered`);
    raw.copy(rgb, y * width * 3, y * (width * 3 + 1) + 1, (y + 1) * (width * 3 + 1));
  }
  return { width, height, rgb };
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(buffer) {
  let c = 0xffffffff;
  for (const byte of buffer) c = crcTable[(c ^ byte) & 255] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}
function writePng(file, width, height, rgb) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;  // bits
  header[9] = 2;  // RGB
  const raw = Buffer.alloc(height * (width * 3 + 1));
  for (let y = 0; y < height; y++) rgb.copy(raw, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
  fs.writeFileSync(file, Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(raw, { level: 9 })), chunk('IEND', Buffer.alloc(0))]));
}

const icon = readPng(fs.readFileSync(input));
for (const size of sizes.map(Number)) {
  const factor = size / icon.width;
  if (!Number.isInteger(factor) || icon.height * factor !== size) {
    console.error(`scale_icon: ${size} is no whole multiple of the icon's ${icon.width}x${icon.height}`);
    process.exit(1);
  }
  const rgb = Buffer.alloc(size * size * 3);
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      icon.rgb.copy(rgb, (y * size + x) * 3, (Math.floor(y / factor) * icon.width + Math.floor(x / factor)) * 3,
        (Math.floor(y / factor) * icon.width + Math.floor(x / factor)) * 3 + 3);
    }
  }
  writePng(`${prefix}-${size}.png`, size, size, rgb);
}
