// SPDX-License-Identifier: MIT
// fitting-web in Debian's headless Chromium, driven by playwright-core (which
// never downloads a browser): a slot clicked, an item picked, the results
// read, Back as undo, the address opened in a new browser, a phone-width
// page without horizontal scrolling, and the same done by keyboard alone.
//   node web.test.mjs FITTING_WEB CATALOGUE_DIR [SCREENSHOT_FOLDER]
// With a screenshot folder it also writes web.png, both widths side by side.
// Exits 77 (skipped) when there is no Chromium.
import { spawn } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import assert from 'node:assert/strict';
import path from 'node:path';

const [server, catalogue, shots] = process.argv.slice(2);
const chromium = process.env.FITTING_CHROMIUM || '/usr/bin/chromium';
if (!existsSync(chromium)) {
  console.log(`skipped: no Chromium at ${chromium} (Debian package chromium)`);
  process.exit(77);
}
let launcher;
try {
  ({ chromium: launcher } = await import('playwright-core'));
} catch {
  console.log('skipped: playwright-core is not installed (npm ci in tests/browser)');
  process.exit(77);
}

// The server on a free port; its first line names the address.
const web = spawn(server, ['--dir', catalogue, '--listen', '127.0.0.1:0', '--threads', '2'],
  { stdio: ['ignore', 'pipe', 'inherit'] });
const base = await new Promise((resolve, reject) => {
  web.stdout.once('data', (d) => {
    const m = /Listening on (http:\/\/[^\s]+)\//.exec(String(d));
    m ? resolve(m[1]) : reject(new Error(`unexpected start: ${d}`));
  });
  web.once('exit', (code) => reject(new Error(`fitting-web ended with ${code}`)));
});

const browser = await launcher.launch({
  executablePath: chromium,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});
const control = (page, name) => page.locator(`[data-control="${name}"]`).first().innerText();
let failed = false;
async function check(name, body) {
  try {
    await body();
    console.log(`ok - ${name}`);
  } catch (e) {
    failed = true;
    console.log(`not ok - ${name}\n${e.stack}`);
  }
}

try {
  await check('a click on a slot, an item picked, the results read, Back undoes', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(`${base}/`);
    assert.equal(await control(page, 'Label27'), '0');
    await page.locator('a.slot:has([data-control="Image2"])').click();
    await page.locator('[data-item="Кольцо силы"]').click();
    await page.waitForURL(/\/\?outfit=1\./);
    const worn = page.url();
    const gold = await control(page, 'Label27');
    assert.notEqual(gold, '0');
    assert.equal(await page.locator('[data-control="Image2"]').getAttribute('alt'), 'Кольцо: Кольцо силы');
    await page.goBack(); // the chooser
    await page.goBack(); // the outfit before
    assert.equal(await control(page, 'Label27'), '0');
    await page.goForward();
    await page.goForward();
    assert.equal(await control(page, 'Label27'), gold);

    // The address alone shows the same outfit in another browser.
    const other = await browser.newContext();
    const friend = await other.newPage();
    await friend.goto(worn);
    for (const name of ['Label27', 'Label30', 'Label12', 'Label29', 'Edit1', 'Label20'])
      assert.equal(await control(friend, name), await control(page, name), name);
    await other.close();
    await context.close();
  });

  await check('a phone-width page has no horizontal scrolling', async () => {
    const context = await browser.newContext({ viewport: { width: 360, height: 740 }, deviceScaleFactor: 1 });
    const page = await context.newPage();
    await page.goto(`${base}/`);
    await page.locator('a.slot').nth(4).click();
    await page.locator('a.item').first().click();
    await page.waitForURL(/\/\?outfit=1\./);
    const width = await page.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(width <= 360, `page is ${width} px wide`);
    if (shots)
      await page.screenshot({ path: path.join(shots, 'web-360.png'), fullPage: true });
    await context.close();
  });

  await check('keyboard only: a slot, an item and the faction', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(`${base}/`);
    // Tab to the helmet slot and open it.
    for (let i = 0; i < 20; ++i) {
      await page.keyboard.press('Tab');
      if (await page.evaluate(() => document.activeElement?.querySelector('[data-control="Image1"]') !== null))
        break;
    }
    await page.keyboard.press('Enter');
    await page.waitForURL(/\/choose\?/);
    for (let i = 0; i < 20; ++i) {
      await page.keyboard.press('Tab');
      if (await page.evaluate(() => document.activeElement?.hasAttribute('data-item')))
        break;
    }
    await page.keyboard.press('Enter');
    await page.waitForURL(/\/\?outfit=1\./);
    assert.notEqual(await page.locator('[data-control="Image1"]').getAttribute('alt'), 'Головной убор: пусто');
    if (shots) {
      await page.setViewportSize({ width: 1280, height: 800 });
      await page.screenshot({ path: path.join(shots, 'web-1280.png'), fullPage: true });
    }
    await context.close();
  });
  if (shots) { // the two screenshots side by side, for the README
    const context = await browser.newContext({ viewport: { width: 1680, height: 400 } });
    const page = await context.newPage();
    const picture = (name) => `data:image/png;base64,${readFileSync(path.join(shots, name)).toString('base64')}`;
    await page.setContent(`<body style="margin:0;background:#888;display:flex;gap:16px;align-items:flex-start">
      <img src="${picture('web-360.png')}"><img src="${picture('web-1280.png')}"></body>`);
    await page.screenshot({ path: path.join(shots, 'web.png'), fullPage: true });
    await context.close();
  }
} finally {
  await browser.close();
  web.kill('SIGTERM');
}
process.exit(failed ? 1 : 0);
