// Serves the built page on 127.0.0.1 for `./run web` and for the browser test, so that the test
// measures what a player's browser gets. Each file goes out as its precompressed brotli or gzip
// copy when the browser accepts one (the build writes them beside the file), with its own type,
// an ETag for revalidation and no-cache: the names carry no hash, so the browser must ask each
// time, and the service worker is what keeps the page for offline and quick starts. A request
// for a byte range (a download resumed, a media reader) gets that part of the copy sent (206),
// and a connection that has not sent a whole request within 10 s is dropped, so that half-open
// connections cannot pile up.
//
//   node tools/web/serve.mjs DIR [PORT]
import { createServer } from 'node:http';
import { createReadStream, existsSync, readFileSync, statSync } from 'node:fs';
import { extname, isAbsolute, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};
// Best first: what the build writes beside each file, by the suffix it gives them.
const kEncodings = [['br', '.br'], ['gzip', '.gz']];

// The encodings a request's Accept-Encoding takes (a q of 0 refuses one).
function accepted(header) {
  const taken = new Set();
  for (const part of (header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) taken.add(name);
  }
  return taken;
}

// A connection has this long to send a whole request (its headers and body).
export const kRequestMs = 10_000;

// The one range of bytes=FIRST-LAST, bytes=FIRST- or bytes=-COUNT within a body of `size`:
// { start, end } (inclusive), 'unsatisfiable', or null to send the whole (no range, a list of
// ranges, or a header it cannot read, which the standard lets a server ignore).
function rangeOf(header, size) {
  const m = /^bytes=(\d*)-(\d*)$/.exec((header || '').trim());
  if (!m || (m[1] === '' && m[2] === '')) return null;
  let start, end;
  if (m[1] === '') {
    start = Math.max(0, size - Number(m[2]));
    end = size - 1;
  } else {
    start = Number(m[1]);
    end = m[2] === '' ? size - 1 : Math.min(Number(m[2]), size - 1);
  }
  if (start >= size || start > end) return 'unsatisfiable';
  return { start, end };
}

// The file a request path names inside dir, or null for anything outside it or missing.
function fileFor(dir, urlPath) {
  let path;
  try {
    path = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (path.endsWith('/')) path += 'index.html';
  const full = resolve(dir, '.' + path);
  const rel = relative(dir, full);
  if (rel.startsWith('..') || isAbsolute(rel) || !existsSync(full) || !statSync(full).isFile()) return null;
  return full;
}

// Starts the server; resolves to { server, port, sent() } where sent() is the bytes written to
// every connection so far, headers included: what went over the wire.
export function servePage(dir, port = 0) {
  const root = resolve(dir);
  let closedBytes = 0;
  const sockets = new Set();
  // A request it cannot read (a malformed path) or a file that goes while it is sent (a rebuild)
  // fails that request alone, never the server.
  // A connection waiting for a request (new, or between requests) has kRequestMs to send a whole
  // one, and is then dropped without a word: a browser's spare connections that never ask are
  // closed, not answered. Node's own timeouts, which answer 408, only stand behind it.
  const timeouts = { headersTimeout: 2 * kRequestMs, requestTimeout: 2 * kRequestMs, connectionsCheckingInterval: 1000 };
  const waiting = new WeakMap();
  const wait = (socket) => {
    clearTimeout(waiting.get(socket));
    waiting.set(socket, setTimeout(() => socket.destroy(), kRequestMs));
  };
  const server = createServer(timeouts, (req, res) => {
    clearTimeout(waiting.get(req.socket));
    res.on('finish', () => !req.socket.destroyed && wait(req.socket));
    try {
      answer(req, res);
    } catch {
      if (!res.headersSent) res.writeHead(404);
      res.end();
    }
  });
  const answer = (req, res) => {
    const file = fileFor(root, new URL(req.url, 'http://page').pathname);
    if (!file || (req.method !== 'GET' && req.method !== 'HEAD')) {
      res.writeHead(file ? 405 : 404).end();
      return;
    }
    const type = kTypes[extname(file)] || 'application/octet-stream';
    const takes = accepted(req.headers['accept-encoding']);
    const [encoding, suffix] = kEncodings.find(([name, ext]) => takes.has(name) && existsSync(file + ext)) || [];
    const body = encoding ? file + suffix : file;
    const { size, mtimeMs } = statSync(body);
    const tag = `"${size.toString(16)}-${Math.floor(mtimeMs).toString(16)}${encoding ? '-' + encoding : ''}"`;
    const headers = { 'Content-Type': type, 'Cache-Control': 'no-cache', ETag: tag, 'X-Content-Type-Options': 'nosniff' };
    if (kEncodings.some(([, ext]) => existsSync(file + ext))) headers.Vary = 'Accept-Encoding';
    if (encoding) headers['Content-Encoding'] = encoding;
    if (req.headers['if-none-match'] === tag) {
      res.writeHead(304, headers).end();
      return;
    }
    headers['Accept-Ranges'] = 'bytes';
    // A range of a copy other than the one the browser had (If-Range names its tag) is no use.
    const ifRange = req.headers['if-range'];
    const range = ifRange === undefined || ifRange === tag ? rangeOf(req.headers.range, size) : null;
    if (range === 'unsatisfiable') {
      res.writeHead(416, { ...headers, 'Content-Range': `bytes */${size}` }).end();
      return;
    }
    if (range) {
      headers['Content-Range'] = `bytes ${range.start}-${range.end}/${size}`;
      headers['Content-Length'] = range.end - range.start + 1;
      res.writeHead(206, headers);
      if (req.method === 'HEAD') res.end();
      else createReadStream(body, range).on('error', () => res.destroy()).pipe(res);
      return;
    }
    headers['Content-Length'] = size;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : readFileSync(body));
  };
  server.on('connection', (socket) => {
    sockets.add(socket);
    wait(socket);
    socket.on('close', () => {
      clearTimeout(waiting.get(socket));
      closedBytes += socket.bytesWritten;
      sockets.delete(socket);
    });
  });
  const sent = () => closedBytes + [...sockets].reduce((sum, s) => sum + s.bytesWritten, 0);
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => ok({ server, port: server.address().port, sent }));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [dir, port = '8080'] = process.argv.slice(2);
  if (!dir || !existsSync(resolve(dir, 'index.html'))) {
    console.error(`serve.mjs: no page in ${dir || '(no folder given)'}; build it with tools/web/build.sh`);
    process.exit(2);
  }
  if (!/^\d+$/.test(port) || Number(port) > 65535) {
    console.error(`serve.mjs: the port must be a number up to 65535, not ${port}`);
    process.exit(2);
  }
  servePage(dir, Number(port)).catch((e) => {
    console.error(`serve.mjs: cannot serve on 127.0.0.1:${port}: ${e.message}`);
    process.exit(1);
  });
}
