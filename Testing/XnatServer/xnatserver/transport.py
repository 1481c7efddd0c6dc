"""HTTP/1.1 over TCP and TLS on 127.0.0.1: keep-alive connections, one thread per connection,
request bodies by length or chunked, replies by length or chunked, and the knobs that change how a
reply travels (hold, delay, hang, drop, status override, trickle, chunked)."""

import select
import socket
import ssl
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qsl, unquote, urlsplit

from . import control, xnatapi
from .knobs import Actions
from .responses import Response, error_page

CHUNK = 1 << 20
IDLE_CONNECTION_SECONDS = 120


class RequestBody:
    """The body of one request, read on demand by length or in chunks."""

    def __init__(self, rfile, headers):
        self._rfile = rfile
        self.chunked = "chunked" in headers.get("Transfer-Encoding", "").lower()
        self._remaining = 0 if self.chunked else int(headers.get("Content-Length", 0) or 0)
        self._chunk_left = 0
        self.finished = not self.chunked and self._remaining == 0
        self.received = 0

    def read(self, size=CHUNK):
        """Up to `size` bytes of the body; b"" at its end."""
        if self.finished:
            return b""
        if not self.chunked:
            data = self._rfile.read(min(size, self._remaining))
            if not data:
                raise ConnectionError("request body cut short")
            self._remaining -= len(data)
            self.finished = self._remaining == 0
        else:
            if self._chunk_left == 0:
                line = self._rfile.readline(1024)
                self._chunk_left = int(line.split(b";")[0].strip() or b"0", 16)
                if self._chunk_left == 0:
                    while self._rfile.readline(1024) not in (b"\r\n", b"\n", b""):
                        pass
                    self.finished = True
                    return b""
            data = self._rfile.read(min(size, self._chunk_left))
            if not data:
                raise ConnectionError("request body cut short")
            self._chunk_left -= len(data)
            if self._chunk_left == 0:
                self._rfile.readline(16)
        self.received += len(data)
        return data

    def receive(self, sink):
        while True:
            data = self.read()
            if not data:
                return
            sink(data)

    def read_all(self):
        parts = []
        self.receive(parts.append)
        return b"".join(parts)

    def drain(self):
        self.receive(lambda data: None)


class Request:
    """What the REST and control layers see of one request."""

    def __init__(self, method, path, query_pairs, headers, body, scope, spool_dir):
        self.method = method
        self.path = path                    # percent-encoded, below the scope
        self.query_pairs = query_pairs      # decoded, in the order sent
        self.query = dict(query_pairs)      # the last value of each key
        self.headers = headers
        self.body = body
        self.scope = scope
        self.spool_dir = spool_dir
        self.admitted = None                # (session, opened now) once let in on arrival


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "XnatStandIn/1.0"
    timeout = IDLE_CONNECTION_SECONDS

    def setup(self):
        self.handshake_failed = False
        if isinstance(self.request, ssl.SSLSocket):
            try:
                self.request.settimeout(10)
                self.request.do_handshake()
            except (ssl.SSLError, OSError):
                self.handshake_failed = True
        self.request.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        super().setup()

    def handle(self):
        if not self.handshake_failed:
            try:
                super().handle()
            except (ConnectionError, ssl.SSLError, socket.timeout, BrokenPipeError):
                pass

    def log_message(self, format, *args):
        self.server.state.write_log("%s %s" % (self.address_string(), format % args))

    def do_GET(self):
        self._dispatch()

    do_HEAD = do_PUT = do_POST = do_DELETE = do_PATCH = do_OPTIONS = do_GET

    # One request ------------------------------------------------------------------------------
    def _dispatch(self):
        state = self.server.state
        state.touch()
        split = urlsplit(self.path)
        query_pairs = parse_qsl(split.query, keep_blank_values=True)
        body = RequestBody(self.rfile, self.headers)
        if split.path == "/_control" or split.path.startswith("/_control/"):
            request = Request(self.command, split.path, query_pairs, self.headers, body, None, state.spool_dir)
            response = control.handle(request, state)
            body.drain()
            self._send(response, Actions())
            return
        scope, path = state.scope_for(split.path)
        if scope is None:
            body.drain()
            self._send(error_page(404, "No such scope"), Actions())
            return
        decoded_path = unquote(path)
        target = path + ("?" + split.query if split.query else "")
        entry = scope.record(self.command, target, decoded_path, query_pairs, self.headers.items(),
                             "%s:%d" % self.client_address[:2], self.server.tls)
        with scope.lock:
            refused = scope.knobs.encoded_slash == "reject" and "%2f" in path.lower()
            actions = Actions() if refused else scope.knobs.actions(self.command, decoded_path, dict(query_pairs))
        if refused:
            # The servlet container refuses it before XNAT sees it (Tomcat's default), whatever the
            # rules say.
            body.drain()
            entry["status"] = 400
            self._send(error_page(400, "Invalid URI: an encoded slash in the path"), actions, entry, scope)
            return
        request = Request(self.command, path, query_pairs, self.headers, body, scope, state.spool_dir)
        xnatapi.admit(request)
        if actions.hold:
            scope.hold(entry, state.stop_event)
            if state.stop_event.is_set():
                return
        if actions.delay_ms > 0 and state.stop_event.wait(actions.delay_ms / 1000.0):
            return
        if actions.hang:
            entry["status"] = "hung"
            self._hang()
            return
        if actions.drop:
            entry["status"] = "dropped"
            self.close_connection = True
            self.request.shutdown(socket.SHUT_RDWR)
            return
        if actions.status is not None:
            response = self._override(actions)
        else:
            try:
                response = xnatapi.handle(request)
            except Exception:  # a fault of the stand-in itself: say so instead of dropping the line
                state.write_log("error in %s %s" % (self.command, self.path), exception=True)
                response = error_page(500, "Stand-in server fault; see its log")
        entry["bodyBytes"] = body.received
        body.drain()
        entry["bodyBytes"] = body.received
        entry["status"] = response.status
        self._send(response, actions, entry, scope)

    @staticmethod
    def _override(actions):
        if actions.body is None:
            response = error_page(actions.status, "Status set by a test")
        else:
            response = Response(actions.status, actions.body.encode("utf-8"))
        for name, value in (actions.headers or {}).items():
            response.add_header(name, value)
        return response

    def _send(self, response, actions, entry=None, scope=None):
        """Sends the reply; the log entry, when given, counts the body bytes handed to the
        connection ("sentBytes"), so a test sees how much of a body went out before the client
        closed. A rule's "holdAfterBytes" holds the reply once that much of its body is out."""
        sent = 0
        if entry is not None:
            entry["sentBytes"] = 0
        try:
            self.send_response(response.status)
            for name, value in response.headers:
                self.send_header(name, value)
            chunked = actions.chunked and self.command != "HEAD"
            if chunked:
                self.send_header("Transfer-Encoding", "chunked")
            else:
                self.send_header("Content-Length", str(response.length))
            self.end_headers()
            if self.command == "HEAD":
                return
            piece_size = actions.trickle_bytes or CHUNK
            hold_at = actions.hold_after_bytes if scope is not None else None
            for piece in _held_at(response.chunks(piece_size), hold_at):
                if piece is None:
                    self.wfile.flush()
                    scope.hold(entry, self.server.state.stop_event)
                    if self.server.state.stop_event.is_set():
                        self.close_connection = True
                        return
                    continue
                if chunked:
                    self.wfile.write(b"%x\r\n" % len(piece))
                    self.wfile.write(piece)
                    self.wfile.write(b"\r\n")
                else:
                    self.wfile.write(piece)
                sent += len(piece)
                if entry is not None:
                    entry["sentBytes"] = sent
                if actions.trickle_bytes and self.server.state.stop_event.wait(actions.trickle_interval_ms / 1000.0):
                    self.close_connection = True
                    return
            if chunked:
                self.wfile.write(b"0\r\n\r\n")
        finally:
            response.close()

    def _hang(self):
        """Answers nothing until the client gives up (closes) or the server stops."""
        self.close_connection = True
        connection = self.request
        connection.settimeout(1)
        while not self.server.state.stop_event.is_set():
            readable, _, _ = select.select([connection], [], [], 0.1)
            if readable or (isinstance(connection, ssl.SSLSocket) and connection.pending()):
                try:
                    if not connection.recv(65536):
                        return
                except (OSError, ssl.SSLError):
                    return


def _held_at(pieces, hold_at):
    """The pieces, split so that one ends after `hold_at` bytes, with None (the hold) after it."""
    sent = 0
    for piece in pieces:
        if hold_at is not None and sent < hold_at <= sent + len(piece):
            cut = hold_at - sent
            yield piece[:cut]
            yield None
            piece = piece[cut:]
            sent = hold_at
            hold_at = None
            if not piece:
                continue
        sent += len(piece)
        yield piece


class Listener(ThreadingHTTPServer):
    """One listening socket on 127.0.0.1; TLS when given a context (the handshake runs in the
    connection's own thread, so a stalled client holds up nobody)."""

    daemon_threads = True
    block_on_close = False
    allow_reuse_address = True

    def __init__(self, state, port, tls_context=None):
        self.state = state
        self.tls = tls_context is not None
        self._tls_context = tls_context
        super().__init__(("127.0.0.1", port), Handler)

    def get_request(self):
        connection, address = self.socket.accept()
        if self._tls_context is not None:
            connection = self._tls_context.wrap_socket(connection, server_side=True, do_handshake_on_connect=False)
        return connection, address

    def handle_error(self, request, client_address):
        self.state.write_log("error while serving %s:%s" % client_address[:2], exception=True)


def tls_context(certificate, key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificate, key)
    return context

