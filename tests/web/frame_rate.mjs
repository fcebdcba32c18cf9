// Frames a second of the browser build in headless Chromium drawing with
// SwiftShader, on a phone's screen held sideways: 844 x 390 CSS pixels at a
// pixel ratio of 3, which the page caps at 2 (a 1688 x 780 canvas). For the
// main menu and both levels it counts requestAnimationFrame calls over a
// stretch of play (10 s unless told otherwise), once the scene has settled.
//   node tests/web/frame_rate.mjs [SITE_FOLDER[,SITE_FOLDER...]] [SECONDS] [ROUNDS] [MORE_QUERY]
// Several folders (a build before a change and after it) are measured in
// turn, scene by scene, their order reversed every other round, so that
// the machine's load falls on both alike; medians per page come last.
// MORE_QUERY is added to each page's address, e.g.
// "set-setting=picture-quality%3Dlight" for the light picture.
// Run by hand (bench/README.md); prints one line per scene and round.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { serve } from '../../web/serve.mjs';

const sites = (process.argv[2] || 'build-web/site').split(',').map((s) => path.resolve(s));
const seconds = Number(process.argv[3] || 10);
const rounds = Number(process.argv[4] || 1);
const more = process.argv[5] ? '&' + process.argv[5] : '';
const modules = process.env.MAZE_WEB_NODE_MODULES || path.resolve('build-web/npm/node_modules');
const require = createRequire(path.join(modules, 'x.js'));
const puppeteer = require('puppeteer-core');
const chromium = process.env.CHROMIUM || ['/usr/bin/chromium', '/usr/bin/chromium-browser']
  .find((p) => fs.existsSync(p));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const servers = [];
for (const site of sites) servers.push({ site, server: await serve(site, 0) });
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'maze-fps-'));
const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
              '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic',
              '--autoplay-policy=no-user-gesture-required', `--user-data-dir=${profile}`];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args });

const scenes = [{ name: 'main menu', query: '?scene=0' }, { name: 'grown maze', query: '?scene=1&seed=3' },
                { name: 'laid-out house', query: '?scene=2&seed=7' }];
let code = 0;
const results = new Map();
try {
  for (let round = 1; round <= rounds; round++) {
    for (const scene of scenes) {
     for (const { site, server } of round % 2 ? servers : servers.slice().reverse()) {
      const base = `http://127.0.0.1:${server.address().port}/`;
      const page = await browser.newPage();
      await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, hasTouch: true, isMobile: false });
      await page.goto(base + scene.query + more);
      await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun, { timeout: 90000 });
      // The grown maze grows under the camera first; the house settles at once.
      const settle = scene.query.includes('scene=1') ? 12000 : 3000;
      await sleep(settle);
      const result = await page.evaluate((ms) => new Promise((done) => {
        let n = 0;
        const t = performance.now();
        const f = () => {
          n++;
          if (performance.now() - t < ms) requestAnimationFrame(f);
          else done({ frames: n, seconds: (performance.now() - t) / 1000 });
        };
        requestAnimationFrame(f);
      }), seconds * 1000);
      const canvas = await page.evaluate(() => {
        const c = document.getElementById('canvas');
        return `${c.width} x ${c.height}`;
      });
      const fps = result.frames / result.seconds;
      const name = sites.length > 1 ? `${scene.name}, ${site}` : scene.name;
      if (!results.has(name)) results.set(name, []);
      results.get(name).push(fps);
      console.log(`${name.padEnd(15)} round ${round}: ${fps.toFixed(1)} fps ` +
                  `(${result.frames} frames in ${result.seconds.toFixed(1)} s, canvas ${canvas})`);
      await page.close();
     }
    }
  }
  if (rounds > 1) {
    for (const [name, all] of results) {
      const sorted = all.slice().sort((a, b) => a - b);
      const mid = sorted.length >> 1;
      const median = sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
      console.log(`median of ${name}: ${median.toFixed(1)} fps`);
    }
  }
} catch (e) {
  console.error(e.stack || String(e));
  code = 1;
} finally {
  await browser.close();
  for (const { server } of servers) server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
process.exit(code);
