"""Login sessions: JSESSIONID values, who owns them, and when they run out."""

import base64
import binascii
import secrets
import time


class Session:
    def __init__(self, user, validity_ms, now):
        self.id = secrets.token_hex(16).upper()
        self.user = user
        self.validity_ms = validity_ms
        self.last_access = now

    def expired(self, now):
        return (now - self.last_access) * 1000.0 > self.validity_ms

    def expiration_cookie(self, mode="quoted"):
        """The Set-Cookie value of SESSION_EXPIRATION_TIME, "<last access ms>,<validity ms>" quoted as
        XNAT sends it (mode "quoted"), without the quotes ("unquoted"), or None ("none")."""
        if mode == "none":
            return None
        value = "%d,%d" % (int(self.last_access * 1000), self.validity_ms)
        if mode == "quoted":
            value = '"%s"' % value
        return "SESSION_EXPIRATION_TIME=%s; Path=/" % value


class SessionStore:
    """The sessions of one scope. Callers hold the scope's lock.

    Sessions age by the store's clock: the system's time, unless a test has stopped it (then they
    age only when the test moves it on), plus every step the test moved it on."""

    def __init__(self):
        self._sessions = {}
        self._stopped_at = None
        self._advanced = 0.0

    def now(self):
        return (self._stopped_at if self._stopped_at is not None else time.time()) + self._advanced

    def stop_clock(self):
        if self._stopped_at is None:
            self._stopped_at = time.time()

    def advance_clock(self, milliseconds):
        self._advanced += milliseconds / 1000.0

    def open(self, user, validity_ms):
        session = Session(user, validity_ms, self.now())
        self._sessions[session.id] = session
        return session

    def find(self, session_id):
        """The live session of that id, renewed; None when unknown or run out."""
        session = self._sessions.get(session_id)
        if session is None:
            return None
        now = self.now()
        if session.expired(now):
            del self._sessions[session_id]
            return None
        session.last_access = now
        return session

    def close(self, session_id):
        self._sessions.pop(session_id, None)

    def expire_all(self):
        self._sessions.clear()

    def count(self):
        return len(self._sessions)


def basic_credentials(header_value):
    """(user, password) of a Basic Authorization header, or None. The credentials are UTF-8, the
    charset the server announces (RFC 7617); other bytes are no credentials."""
    if not header_value:
        return None
    scheme, _, encoded = header_value.partition(" ")
    if scheme.lower() != "basic":
        return None
    try:
        text = base64.b64decode(encoded.strip(), validate=True).decode("utf-8")
    except (binascii.Error, ValueError):  # UnicodeDecodeError is a ValueError
        return None
    user, separator, password = text.partition(":")
    return (user, password) if separator else None


def cookie_value(cookie_header, name):
    """The value of one cookie in a Cookie request header."""
    for part in (cookie_header or "").split(";"):
        key, _, value = part.strip().partition("=")
        if key == name:
            return value
    return None
