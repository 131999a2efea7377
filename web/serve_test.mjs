// The page's server (tools/web/serve.mjs) on a small folder: which copy of a file goes out for
// which Accept-Encoding, with which headers, and that nothing outside the folder is served.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { kRequestMs, servePage } from '../tools/web/serve.mjs';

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

// The same, the body as bytes.
function getBytes(port, path, headers = {}) {
  return new Promise((ok, fail) => {
    request({ host: '127.0.0.1', port, path, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => ok({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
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


test('a byte range of a file goes out as that part of it (206)', async (t) => {
  const dir = mkdtempSync(join(tmpdir(), 'storygame-serve-'));
  const data = Buffer.from(Array.from({ length: 1000 }, (_, i) => i % 251));
  writeFileSync(join(dir, 'index.data'), data);
  const { server, port } = await servePage(dir);
  t.after(() => {
    server.close();
    rmSync(dir, { recursive: true, force: true });
  });
  const whole = await getBytes(port, '/index.data');
  assert.equal(whole.status, 200);
  assert.equal(whole.headers['accept-ranges'], 'bytes');
  const tag = whole.headers.etag;
  const cases = [
    // Range, If-Range, status, first byte, last byte (or the whole)
    ['bytes=10-19', undefined, 206, 10, 19],
    ['bytes=990-', undefined, 206, 990, 999],
    ['bytes=-5', undefined, 206, 995, 999],
    ['bytes=900-5000', undefined, 206, 900, 999],
    ['bytes=10-19', tag, 206, 10, 19],
    ['bytes=10-19', '"another"', 200],
    ['bytes=0-1,5-6', undefined, 200],
    ['pages=1-2', undefined, 200],
    ['bytes=1000-', undefined, 416],
    ['bytes=20-10', undefined, 416],
  ];
  for (const [range, ifRange, status, first, last] of cases) {
    const what = `${range} if-range ${ifRange}`;
    const res = await getBytes(port, '/index.data', { Range: range, ...(ifRange ? { 'If-Range': ifRange } : {}) });
    assert.equal(res.status, status, what);
    if (status === 206) {
      assert.deepEqual(res.body, data.subarray(first, last + 1), what);
      assert.equal(res.headers['content-range'], `bytes ${first}-${last}/1000`, what);
      assert.equal(Number(res.headers['content-length']), last - first + 1, what);
    } else if (status === 200) {
      assert.deepEqual(res.body, data, what);
    } else {
      assert.equal(res.headers['content-range'], 'bytes */1000', what);
    }
  }
});

// A connection that sends nothing, or half a request, holds nothing open for long.
test('a connection with no whole request within 10 s is dropped', async (t) => {
  const dir = mkdtempSync(join(tmpdir(), 'storygame-serve-'));
  writeFileSync(join(dir, 'index.html'), 'page');
  const { server, port } = await servePage(dir);
  t.after(() => {
    server.close();
    rmSync(dir, { recursive: true, force: true });
  });
  const began = Date.now();
  const held = (send) =>
    new Promise((ok) => {
      const socket = connect(port, '127.0.0.1', () => send && socket.write(send));
      socket.on('error', () => {});
      let heard = 0;
      socket.on('data', (d) => (heard += d.length)); // and sees it close
      socket.on('close', () => ok([Date.now() - began, heard]));
      setTimeout(() => socket.destroy(), 30_000).unref();
    });
  const [[silent, said], [half]] = await Promise.all([held(''), held('GET / HTTP/1.1\r\nHost: page\r\n')]);
  // Closed without a word: a browser's spare connection, never used, costs no bytes.
  assert.equal(said, 0, 'the silent connection was answered');
  for (const [what, ms] of [['silent', silent], ['half a request', half]]) {
    assert.ok(ms >= kRequestMs - 500, `${what}: dropped after ${ms} ms, before the 10 s`);
    assert.ok(ms <= kRequestMs + 2000, `${what}: held for ${ms} ms`);
  }
  assert.equal((await get(port, '/index.html')).status, 200, 'and the page is still served');
});
