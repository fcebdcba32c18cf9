// The browser build played in headless Chromium, as a phone would: the page
// loads from a local server and draws the level, a finger dragged on the left
// half walks the player, and goes on walking it while a second finger holds
// the right half, a tap on the pause button pauses, a stored setting
// survives a reload, a screen of pixel ratio 3 is drawn at 2, and the
// leaderboard panel shows a scores server's board when one answers (this
// browser's own times until then, and when none does).
//   node tests/web/page_test.mjs SITE_FOLDER
// Prints one line per check and a closing "N passed, N failed".
import fs from 'node:fs';
import os from 'node:os';
import http from 'node:http';
import path from 'node:path';
import { createRequire } from 'node:module';
import { serve } from '../../web/serve.mjs';

const site = path.resolve(process.argv[2] || 'build-web/site');
const modules = process.env.MAZE_WEB_NODE_MODULES || path.resolve('build-web/npm/node_modules');
const require = createRequire(path.join(modules, 'x.js'));
const puppeteer = require('puppeteer-core');
const chromium = process.env.CHROMIUM || ['/usr/bin/chromium', '/usr/bin/chromium-browser']
  .find((p) => fs.existsSync(p));

let passed = 0, failed = 0;
function check(name, ok, detail = '') {
  if (ok) passed++; else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const server = await serve(site, 0);
const base = `http://127.0.0.1:${server.address().port}/`;
// The run's own folder: the browser's profile and the screenshots, gone at the end.
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'maze-web-'));
const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
              '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic',
              '--autoplay-policy=no-user-gesture-required', `--user-data-dir=${profile}`];
// Chromium refuses to start as root with its sandbox; our users are not root.
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args });

async function open(query) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 720, hasTouch: true, isMobile: false });
  page.logs = [];
  page.on('console', (m) => page.logs.push(m.text()));
  page.on('pageerror', (e) => page.logs.push('page error: ' + e.message));
  const started = Date.now();
  await page.goto(base + query);
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun, { timeout: 90000 });
  page.startedIn = Date.now() - started;
  return page;
}
const probe = (page) => page.evaluate(() => JSON.parse(Module.ccall('maze_probe', 'string', [], [])));
// The state once `test` holds, or the last state seen after `seconds`:
// the caller checks it.
async function waitFor(page, what, test, seconds) {
  for (let t = 0; t < seconds * 10; t++) {
    const state = await probe(page);
    if (test(state)) return state;
    await sleep(100);
  }
  return probe(page);
}

try {
  // The laid-out level: drawn, with the maze's colours on screen. Practice
  // has no enemy, so no catch moves the player back to the start while
  // the fingers below walk it.
  const page = await open('?scene=2&seed=7&difficulty=practice');
  // Started: the program ran, and its player stands in a cell of the maze.
  const first = await waitFor(page, 'a cell', (s) => s.cell !== null, 20);
  check('the page starts the game', first.cell !== null,
        `${page.startedIn} ms to the first frame, the player in cell ${JSON.stringify(first.cell)}`);
  await sleep(1500);
  const picture = Buffer.from(await page.screenshot({ path: path.join(profile, 'maze-web-level.png') }));
  // The picture as the screen shows it, measured in the page itself.
  const lit = await page.evaluate(async (png) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + png;
    await img.decode();
    const copy = document.createElement('canvas');
    copy.width = 160; copy.height = 90;
    const g = copy.getContext('2d');
    g.drawImage(img, 0, 0, 160, 90);
    const d = g.getImageData(0, 0, 160, 90).data;
    let lit = 0, warm = 0;
    for (let i = 0; i < d.length; i += 4) {
      const sum = d[i] + d[i + 1] + d[i + 2];
      if (sum > 60) lit++;
      if (d[i] > d[i + 2] + 10 && sum > 60) warm++;
    }
    return { lit: lit / (160 * 90), warm: warm / (160 * 90) };
  }, picture.toString('base64'));
  check('the level is drawn', picture.length > 0 && lit.lit > 0.1 && lit.warm > 0.05,
        `${(100 * lit.lit).toFixed(0)} % lit, ${(100 * lit.warm).toFixed(0)} % in the rooms' warm colours`);

  // Frames a second, for the figures.
  const fps = await page.evaluate(() => new Promise((done) => {
    let n = 0; const t = performance.now();
    const f = () => { n++; if (performance.now() - t < 3000) requestAnimationFrame(f); else done(n / 3); };
    requestAnimationFrame(f);
  }));
  console.log(`figures: first frame after ${page.startedIn} ms, ${fps.toFixed(1)} frames a second while playing`);

  // Every program the renderer may ask for compiles on WebGL 2.
  const programs = await page.evaluate(() => JSON.parse(Module.ccall('maze_compile_every_program', 'string', [], [])));
  check('every scene and finishing program compiles on WebGL 2', programs.failed === 0,
        programs.failed ? `${programs.failed} failed, the first: ${programs.first}` : '32 scene and 16 finishing programs');

  // A finger on the left half drags the joystick and walks the player.
  const before = await probe(page);
  const cdp = await page.createCDPSession();
  const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1, radiusX: 8, radiusY: 8, force: 1 }] });
  await touch('touchStart', 300, 500);
  for (let i = 1; i <= 10; i++) { await touch('touchMove', 300, 500 - 12 * i); await sleep(30); }
  const walked = await waitFor(page, 'another cell', (s) => s.cell && before.cell &&
    (s.cell[0] !== before.cell[0] || s.cell[1] !== before.cell[1]), 8);
  await touch('touchEnd', 300, 380);
  check('a finger drag walks the player', walked.cell && before.cell &&
        (walked.cell[0] !== before.cell[0] || walked.cell[1] !== before.cell[1]),
        `from ${JSON.stringify(before.cell)} to ${JSON.stringify(walked.cell)}`);

  // Two thumbs: one drags the joystick, the other lands on the right half
  // (where the USE button shows) and holds; the player walks on under both,
  // and lifting the second leaves the joystick with the first.
  const thumbs = (type, points) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y, id]) => ({ x, y, id, radiusX: 8, radiusY: 8, force: 1 })) });
  const left = [300, 500, 1], right = [1133, 560, 2];
  await thumbs('touchStart', [left]);
  await sleep(100);
  const start = await probe(page);
  let both = null, moved = null;
  // A wall may stand in one direction: the thumb tries the four in turn.
  for (const [dx, dy] of [[0, -60], [60, 0], [0, 60], [-60, 0]]) {
    const held = [left[0] + dx, left[1] + dy, 1];
    await thumbs('touchMove', [held]);
    if (!both) {
      await sleep(60);
      await thumbs('touchStart', [held, right]);
      await sleep(200);
      both = await probe(page);
    }
    moved = await waitFor(page, 'another cell', (s) => s.cell && start.cell &&
      (s.cell[0] !== start.cell[0] || s.cell[1] !== start.cell[1]), 4);
    if (moved.cell[0] !== start.cell[0] || moved.cell[1] !== start.cell[1]) {
      left[0] = held[0]; left[1] = held[1];
      break;
    }
  }
  const underBoth = await probe(page);
  check('two fingers reach the game at once', JSON.stringify(both.pointers) === '[0,1]' && both.joystick &&
        JSON.stringify(underBoth.pointers) === '[0,1]', `pointers ${JSON.stringify(both.pointers)}, joystick ${both.joystick}`);
  check('the player walks on while the second finger holds', underBoth.joystick && moved.cell && start.cell &&
        (moved.cell[0] !== start.cell[0] || moved.cell[1] !== start.cell[1]),
        `from ${JSON.stringify(start.cell)} to ${JSON.stringify(moved.cell)}`);
  await thumbs('touchEnd', [right]);  // the second lifts alone
  await sleep(200);
  const afterSecond = await probe(page);
  check('lifting the second finger leaves the joystick held', afterSecond.joystick &&
        JSON.stringify(afterSecond.pointers) === '[0]', JSON.stringify(afterSecond));
  await thumbs('touchEnd', []);
  await sleep(200);
  const afterBoth = await probe(page);
  check('lifting the first lets the joystick go', !afterBoth.joystick && afterBoth.pointers.length === 0,
        JSON.stringify(afterBoth));

  // A tap on the pause button (top right of the HUD) pauses.
  const pauseAt = JSON.parse(process.env.MAZE_WEB_PAUSE_BUTTON || '[1212, 68]');
  await touch('touchStart', pauseAt[0], pauseAt[1]);
  await sleep(120);
  await touch('touchEnd', pauseAt[0], pauseAt[1]);
  const paused = await waitFor(page, 'the pause', (s) => s.paused, 5);
  check('a tap on the pause button pauses', paused.paused);
  await page.screenshot({ path: path.join(profile, 'maze-web-paused.png') });

  const errors = page.logs.filter((l) => /page error|Aborted|exception/i.test(l));
  check('no errors in the page', errors.length === 0, errors.slice(0, 3).join(' | '));
  await page.close();

  // A stored setting survives a reload: set in one visit, read in the next.
  const writer = await open('?set-setting=web-check%3D42&headless&frames=5');
  await sleep(1500);
  await writer.close();
  const reader = await open('?get-setting=web-check');
  await sleep(1000);
  const line = reader.logs.find((l) => l.startsWith('web-check'));
  check('a stored setting survives a reload', line === 'web-check=42', line || reader.logs.slice(-3).join(' | '));
  await reader.close();

  // A phone of pixel ratio 3 draws at 2: the canvas holds at most twice the
  // CSS pixels across, and the game sees the capped ratio.
  const sharp = await browser.newPage();
  await sharp.setViewport({ width: 640, height: 360, deviceScaleFactor: 3, hasTouch: true, isMobile: false });
  await sharp.goto(base + '?scene=2&seed=7');
  await sharp.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun, { timeout: 90000 });
  await sleep(1500);
  const ratio = await sharp.evaluate(() => {
    const c = document.getElementById('canvas');
    return { seen: window.devicePixelRatio, across: c.width / c.clientWidth, width: c.width };
  });
  check('a pixel ratio of 3 is drawn at 2', ratio.seen === 2 && Math.abs(ratio.across - 2) < 0.01,
        `ratio ${ratio.seen}, canvas ${ratio.width} pixels for ${640} across`);
  await sharp.close();

  // A phone goes full screen on its first tap, asked once: a second tap
  // while the first one's request is on its way must not ask again and be
  // refused.
  const phone = await browser.newPage();
  await phone.setViewport({ width: 844, height: 390, hasTouch: true, isMobile: true });
  const phoneLogs = [];
  phone.on('console', (m) => phoneLogs.push(m.text()));
  await phone.goto(base + '?scene=2&seed=7&difficulty=practice');
  await phone.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun, { timeout: 90000 });
  const phoneCdp = await phone.createCDPSession();
  const finger = async (type) => phoneCdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x: 600, y: 200, id: 1, radiusX: 8, radiusY: 8, force: 1 }] });
  for (let i = 0; i < 2; i++) {
    await finger('touchStart');
    await sleep(40);
    await finger('touchEnd');
  }
  await sleep(500);
  const refused = phoneLogs.filter((l) => /requestFullscreen/.test(l));
  check('the first tap goes full screen, asked once', await phone.evaluate(() => document.fullscreenElement !== null) &&
        refused.length === 0, refused.join(' | '));
  await phone.close();

  // The leaderboard panel with a scores server: a stand-in answers the
  // board's read as the real one does (its JSON, the CORS headers for the
  // page's origin), a second and a half late, so the panel shows this
  // browser's board first and the online one once it comes.
  const pageOrigin = base.replace(/\/$/, '');
  const reads = [];
  const boards = http.createServer((req, res) => {
    reads.push({ url: req.url, origin: req.headers.origin || '' });
    const cors = req.headers.origin === pageOrigin
      ? { 'Access-Control-Allow-Origin': pageOrigin, 'Vary': 'Origin' } : {};
    if (req.method !== 'GET' || !req.url.startsWith('/v1/boards/')) {
      res.writeHead(404, { 'Content-Type': 'application/json', ...cors });
      res.end(JSON.stringify({ error: 'no such thing' }));
      return;
    }
    const board = decodeURIComponent(req.url.slice('/v1/boards/'.length).split('?')[0]);
    setTimeout(() => {
      res.writeHead(200, { 'Content-Type': 'application/json', ...cors });
      res.end(JSON.stringify({ board, players: 2, player: null, entries: [
        { rank: 1, player: 'Night Owl', escape_ms: 83250, run: 'r-owl' },
        { rank: 2, player: 'Moth', escape_ms: 91000, run: 'r-moth' }] }));
    }, 1500);
  });
  await new Promise((done) => boards.listen(0, '127.0.0.1', done));
  const boardsUrl = `http://127.0.0.1:${boards.address().port}`;
  // The menu's Leaderboard button, on a 1280 x 720 screen (the menu is laid
  // out on 1920 x 1080): tapped until the panel shows (the first tap may
  // only sign in).
  async function openBoard(p) {
    const menuCdp = await p.createCDPSession();
    const at = JSON.parse(process.env.MAZE_WEB_LEADERBOARD_BUTTON || '[207, 500]');
    for (let i = 0; i < 3; i++) {
      await menuCdp.send('Input.dispatchTouchEvent', { type: 'touchStart',
        touchPoints: [{ x: at[0], y: at[1], id: 1, radiusX: 8, radiusY: 8, force: 1 }] });
      await sleep(80);
      await menuCdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      const shown = await waitFor(p, 'the panel', (s) => s.board !== null, 3);
      if (shown.board) return shown;
    }
    return probe(p);
  }
  try {
    const online = await open(`?leaderboard-url=${encodeURIComponent(boardsUrl)}`);
    await waitFor(online, 'the menu', () => false, 2);
    const early = await openBoard(online);
    check('the panel shows this browser\'s board while the server has not answered',
          early.board && early.board.source === 'On this machine', JSON.stringify(early.board));
    const late = await waitFor(online, 'the online board',
                               (s) => s.board && s.board.source.startsWith('Online:'), 10);
    const read = reads.find((r) => r.url.startsWith('/v1/boards/')) || {};
    const query = new URLSearchParams((read.url || '').split('?')[1] || '');
    check('the panel shows the online board once the server answers',
          late.board && late.board.source.startsWith(`Online: ${boardsUrl} (`) && late.board.first === 'Night Owl',
          `${JSON.stringify(late.board)}; read ${read.url}`);
    check('the board is read from the page\'s origin, with a limit and the player',
          read.origin === pageOrigin && query.get('limit') === '10' && (query.get('player') || '') !== '',
          JSON.stringify(read));
    const pageErrors = online.logs.filter((l) => /page error|Aborted|exception/i.test(l));
    check('no errors in the page with a scores server', pageErrors.length === 0, pageErrors.slice(0, 3).join(' | '));
    await online.close();

    // No server at the address (a port just freed): the read fails and the
    // panel keeps this browser's board.
    const freed = http.createServer();
    await new Promise((done) => freed.listen(0, '127.0.0.1', done));
    const deadUrl = `http://127.0.0.1:${freed.address().port}`;
    await new Promise((done) => freed.close(done));
    const away = await open(`?leaderboard-url=${encodeURIComponent(deadUrl)}`);
    await waitFor(away, 'the menu', () => false, 2);
    await openBoard(away);
    const failedRead = async () => away.logs.some((l) => l.includes(`${deadUrl}:`) && l.includes('this browser'));
    for (let t = 0; t < 50 && !(await failedRead()); t++) await sleep(100);
    await sleep(300);
    const local = await probe(away);
    check('with no server answering the panel shows this browser\'s board',
          (await failedRead()) && local.board && local.board.source === 'On this machine',
          `${JSON.stringify(local.board)}; ${away.logs.filter((l) => l.includes('scores server')).join(' | ')}`);
    await away.close();
  } finally {
    boards.close();
  }
} catch (e) {
  check('the browser run', false, e.stack || String(e));
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
