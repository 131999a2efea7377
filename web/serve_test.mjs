// The page's server (tools/web/serve.mjs) on a small folder: which copy of a file goes out for
// which Accept-Encoding, with which headers, and that nothing outside the folder is served.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { servePage } from '../tools/web/serve.mjs';

// One raw request (no decoding, as it went over the wire): { status, headers, body }.
function get(port, path, headers = {}) {
  return new Promise((ok, fail) => {
    request({ host: '127.0.0.1', port, path, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => ok({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks).toString() }));
    }).on('error', fail).end();
  });
}

test('each file goes out as the best copy the browser takes, with its type', async (t) => {
  const root = mkdtempSync(join(tmpdir(), 'storygame-serve-'));
  const dir = join(root, 'page');
  mkdirSync(dir);
  writeFileSync(join(root, 'secret.txt'), 'outside');
  for (const [name, body] of [['index.wasm', 'plain'], ['index.wasm.br', 'brotli'], ['index.wasm.gz', 'gzip'],
    ['index.js', 'plain'], ['index.js.gz', 'gzip'], ['index.html', 'page'], ['icon-192.png', 'png']])
    writeFileSync(join(dir, name), body);
  const { server, port } = await servePage(dir);
  t.after(() => {
    server.close();
    rmSync(root, { recursive: true, force: true });
  });

  const cases = [
    // path, Accept-Encoding, body sent, Content-Encoding, Content-Type
    ['/index.wasm', 'gzip, deflate, br, zstd', 'brotli', 'br', 'application/wasm'],
    ['/index.wasm', 'gzip', 'gzip', 'gzip', 'application/wasm'],
    ['/index.wasm', 'br;q=0, gzip;q=0.5', 'gzip', 'gzip', 'application/wasm'],
    ['/index.wasm', '', 'plain', undefined, 'application/wasm'],
    ['/index.js', 'br, gzip', 'gzip', 'gzip', 'text/javascript; charset=utf-8'],
    ['/index.js?trace=1', 'identity', 'plain', undefined, 'text/javascript; charset=utf-8'],
    ['/', 'br', 'page', undefined, 'text/html; charset=utf-8'],
    ['/icon-192.png', 'br', 'png', undefined, 'image/png'],
  ];
  for (const [path, accept, body, encoding, type] of cases) {
    const res = await get(port, path, { 'Accept-Encoding': accept });
    const what = `${path} with "${accept}"`;
    assert.equal(res.status, 200, what);
    assert.equal(res.body, body, what);
    assert.equal(res.headers['content-encoding'], encoding, what);
    assert.equal(res.headers['content-type'], type, what);
    assert.equal(res.headers['cache-control'], 'no-cache', what);
    assert.equal(res.headers.vary, path.startsWith('/index.') ? 'Accept-Encoding' : undefined, what);
  }

  // A copy the browser has is only confirmed, and the tag tells the two encodings apart.
  const first = await get(port, '/index.wasm', { 'Accept-Encoding': 'br' });
  const again = await get(port, '/index.wasm', { 'Accept-Encoding': 'br', 'If-None-Match': first.headers.etag });
  assert.equal(again.status, 304);
  assert.equal(again.body, '');
  const other = await get(port, '/index.wasm', { 'Accept-Encoding': 'gzip', 'If-None-Match': first.headers.etag });
  assert.equal(other.status, 200);
  assert.equal(other.body, 'gzip');

  for (const path of ['/../secret.txt', '/%2e%2e/secret.txt', '/..%2fsecret.txt', '/missing.js', '/%zz', '//['])
    assert.equal((await get(port, path)).status, 404, path);
  // A request it cannot make sense of costs that request only: the page is still served.
  assert.equal((await get(port, '/index.html')).status, 200);
});

