// scale_icon.mjs ICON.png PREFIX SIZE...: the icon enlarged by whole
// factors, nearest neighbour, as PREFIX-SIZE.png for each SIZE (a whole
// multiple of the icon's own size), so its square cells stay sharp. Run at
// build time on Node.js; reads the 8-bit RGB PNG that the icon maker writes.
import fs from 'node:fs';

import { decodePng, encodePng } from './png_image.mjs';

const [input, prefix, ...sizes] = process.argv.slice(2);
if (!input || !prefix || sizes.length === 0) {
  console.error('usage: scale_icon.mjs ICON.png PREFIX SIZE...');
  process.exit(2);
}

const icon = decodePng(fs.readFileSync(input), input);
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
  fs.writeFileSync(`${prefix}-${size}.png`, encodePng(size, size, rgb, { level: 9 }));
}
