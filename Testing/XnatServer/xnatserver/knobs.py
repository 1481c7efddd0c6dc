"""Knobs: what a test asks a scope of the server to do differently (README.md lists them)."""

import re
from dataclasses import dataclass
from typing import Optional

from .catalog import DIGEST_MODES

DEFAULT_SESSION_VALIDITY_MS = 15 * 60 * 1000

_RULE_KEYS = {"path", "method", "query", "times", "hold", "holdAfterBytes", "delayMs", "hang", "drop", "status", "body", "headers",
              "trickle", "chunked"}
_KNOB_KEYS = {"sessionValidityMs", "digest", "expirationCookie", "lastModified", "encodedSlash", "rules"}
# How replies carry SESSION_EXPIRATION_TIME: as XNAT does, without the quotes, or not at all.
EXPIRATION_COOKIE_MODES = ("quoted", "unquoted", "none")
# The date form of Last-Modified: RFC 1123 (what servers send today), RFC 850 or asctime, the
# older forms HTTP/1.1 clients must still read.
LAST_MODIFIED_FORMS = ("rfc1123", "rfc850", "asctime")
# What the servlet container does with "%2F" in a path: refuse the request with 400, as Tomcat does
# unless told otherwise, or decode it into a "/" that stays inside its step, as Tomcat does with
# encodedSolidusHandling="decode" (and this server always did).
ENCODED_SLASH_MODES = ("reject", "decode")


class KnobError(ValueError):
    pass


@dataclass
class Actions:
    """What the matching rules ask for one request."""
    hold: bool = False
    hold_after_bytes: Optional[int] = None
    delay_ms: int = 0
    hang: bool = False
    drop: bool = False
    status: Optional[int] = None
    body: Optional[str] = None
    headers: Optional[dict] = None
    trickle_bytes: int = 0
    trickle_interval_ms: int = 0
    chunked: bool = False


class Rule:
    def __init__(self, settings):
        if not isinstance(settings, dict):
            raise KnobError("a rule is a JSON object")
        unknown = set(settings) - _RULE_KEYS
        if unknown:
            raise KnobError("unknown rule keys: " + ", ".join(sorted(unknown)))
        self.settings = settings
        try:
            self.path = re.compile(settings.get("path", ""))
        except re.error as error:
            raise KnobError("bad path pattern: %s" % error)
        methods = settings.get("method")
        if isinstance(methods, str):
            methods = [methods]
        self.methods = {method.upper() for method in methods} if methods else None
        self.query = dict(settings.get("query", {}))
        self.remaining = settings.get("times")
        trickle = settings.get("trickle")
        if trickle is not None and not (isinstance(trickle, dict) and int(trickle.get("bytes", 0)) > 0):
            raise KnobError('"trickle" needs {"bytes": n > 0, "intervalMs": m}')
        hold_after = settings.get("holdAfterBytes")
        if hold_after is not None and not (isinstance(hold_after, int) and hold_after > 0):
            raise KnobError('"holdAfterBytes" is a number of bytes above 0')
        status = settings.get("status")
        if status is not None and not (100 <= int(status) <= 599):
            raise KnobError("status out of range")

    def matches(self, method, path, query):
        if self.remaining is not None and self.remaining <= 0:
            return False
        if self.methods is not None and method.upper() not in self.methods:
            return False
        if not self.path.search(path):
            return False
        return all(query.get(key) == value for key, value in self.query.items())

    def apply(self, actions):
        settings = self.settings
        if self.remaining is not None:
            self.remaining -= 1
        actions.hold = actions.hold or bool(settings.get("hold", False))
        if "holdAfterBytes" in settings:
            actions.hold_after_bytes = int(settings["holdAfterBytes"])
        actions.delay_ms += int(settings.get("delayMs", 0))
        actions.hang = actions.hang or bool(settings.get("hang", False))
        actions.drop = actions.drop or bool(settings.get("drop", False))
        if "status" in settings:
            actions.status = int(settings["status"])
            actions.body = settings.get("body")
            actions.headers = settings.get("headers")
        if "trickle" in settings:
            actions.trickle_bytes = int(settings["trickle"]["bytes"])
            actions.trickle_interval_ms = int(settings["trickle"].get("intervalMs", 10))
        actions.chunked = actions.chunked or bool(settings.get("chunked", False))


class Knobs:
    """The knobs of one scope. Callers hold the scope's lock."""

    def __init__(self, settings=None):
        settings = settings or {}
        if not isinstance(settings, dict):
            raise KnobError("knobs are a JSON object")
        unknown = set(settings) - _KNOB_KEYS
        if unknown:
            raise KnobError("unknown knobs: " + ", ".join(sorted(unknown)))
        self.session_validity_ms = int(settings.get("sessionValidityMs", DEFAULT_SESSION_VALIDITY_MS))
        self.digest = settings.get("digest", "lower")
        if self.digest not in DIGEST_MODES:
            raise KnobError("digest must be one of " + ", ".join(DIGEST_MODES))
        self.expiration_cookie = settings.get("expirationCookie", "quoted")
        if self.expiration_cookie not in EXPIRATION_COOKIE_MODES:
            raise KnobError("expirationCookie must be one of " + ", ".join(EXPIRATION_COOKIE_MODES))
        self.last_modified = settings.get("lastModified", "rfc1123")
        if self.last_modified not in LAST_MODIFIED_FORMS:
            raise KnobError("lastModified must be one of " + ", ".join(LAST_MODIFIED_FORMS))
        self.encoded_slash = settings.get("encodedSlash", "reject")
        if self.encoded_slash not in ENCODED_SLASH_MODES:
            raise KnobError("encodedSlash must be one of " + ", ".join(ENCODED_SLASH_MODES))
        self.rules = [Rule(rule) for rule in settings.get("rules", [])]

    def actions(self, method, path, query):
        actions = Actions()
        for rule in self.rules:
            if rule.matches(method, path, query):
                rule.apply(actions)
        return actions
