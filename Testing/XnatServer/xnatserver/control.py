"""The control interface below /_control/: scopes, knobs, request logs, sessions, shutdown.

    GET    /_control/info                          ports, process id, CA bundle, scope keys
    PUT    /_control/scopes/<key>                  {"archive": "default"}: a fresh scope
    DELETE /_control/scopes/<key>                  forget the scope and its data
    PUT    /_control/scopes/<key>/knobs            replace the scope's knobs (GET reads them back)
    GET    /_control/scopes/<key>/log              the scope's request log (DELETE clears it)
    GET    /_control/scopes/<key>/sessions         {"count": live sessions}
    POST   /_control/scopes/<key>/expire-sessions  end every session of the scope now
    POST   /_control/scopes/<key>/clock/stop       the scope's sessions no longer age by themselves
    POST   /_control/scopes/<key>/clock/advance    they age by ?ms=N milliseconds at once
    POST   /_control/scopes/<key>/held/next        the next request a rule holds, once it has arrived
                                                   (?waitMs=N, at most 60000): {"request": entry or null}
    POST   /_control/scopes/<key>/held/<n>/release let the held request of sequence n go on
    POST   /_control/shutdown                      stop the server
"""

import json

from .knobs import Knobs, KnobError
from .responses import Response

# The longest a test may wait in one request for the next held request.
MAX_HELD_WAIT_MS = 60000


def _json(value, status=200):
    return Response(status, json.dumps(value).encode("utf-8"), "application/json")


def _problem(status, message):
    return _json({"error": message}, status)


def handle(request, server):
    steps = [step for step in request.path.split("/") if step][1:]
    method = request.method
    if steps == ["info"] and method == "GET":
        return _json(server.info())
    if steps == ["shutdown"] and method == "POST":
        server.request_shutdown()
        return _json({"stopping": True})
    if len(steps) < 2 or steps[0] != "scopes":
        return _problem(404, "unknown control request")
    registry = server.registry
    key = steps[1]
    if len(steps) == 2:
        if method == "PUT":
            try:
                settings = _body_json(request) or {}
                scope = registry.create(key, settings.get("archive", "default"))
            except (ValueError, OSError) as error:
                return _problem(400, str(error))
            return _json({"key": scope.key, "archive": scope.archive_name}, 201)
        if method == "DELETE":
            return _json({"deleted": registry.delete(key)})
        return _problem(405, "PUT or DELETE a scope")
    scope = registry.get(key)
    if scope is None:
        return _problem(404, "no scope " + key)
    what = steps[2]
    if what == "knobs" and method == "PUT":
        try:
            settings = _body_json(request) or {}
            knobs = Knobs(settings)
        except (ValueError, KnobError, TypeError) as error:
            return _problem(400, str(error))
        with scope.lock:
            scope.knobs = knobs
            scope.knob_settings = settings
        return _json(settings)
    if what == "knobs" and method == "GET":
        with scope.lock:
            return _json(scope.knob_settings)
    if what == "log" and method == "GET":
        return _json(scope.log())
    if what == "log" and method == "DELETE":
        scope.clear_log()
        return _json({"cleared": True})
    if what == "sessions" and method == "GET":
        with scope.lock:
            return _json({"count": scope.sessions.count()})
    if what == "held" and method == "POST":
        return _held(request, scope, steps[3:])
    if what == "expire-sessions" and method == "POST":
        with scope.lock:
            scope.sessions.expire_all()
        return _json({"expired": True})
    if what == "clock" and method == "POST":
        return _clock(request, scope, steps[3:])
    return _problem(404, "unknown control request")


def _held(request, scope, steps):
    if steps == ["next"]:
        try:
            wait_ms = min(int(request.query.get("waitMs", "10000")), MAX_HELD_WAIT_MS)
        except ValueError:
            return _problem(400, "waitMs is a number of milliseconds")
        return _json({"request": scope.next_held(max(wait_ms, 0) / 1000.0)})
    if len(steps) == 2 and steps[1] == "release" and steps[0].isdigit():
        if not scope.release_held(int(steps[0])):
            return _problem(404, "no request %s is held" % steps[0])
        return _json({"released": True})
    return _problem(404, "unknown control request")


def _clock(request, scope, steps):
    if steps == ["stop"]:
        with scope.lock:
            scope.sessions.stop_clock()
        return _json({"stopped": True})
    if steps == ["advance"]:
        try:
            milliseconds = int(request.query.get("ms", ""))
        except ValueError:
            return _problem(400, "ms is a number of milliseconds")
        if milliseconds < 0:
            return _problem(400, "the clock only moves on")
        with scope.lock:
            scope.sessions.advance_clock(milliseconds)
        return _json({"advanced": milliseconds})
    return _problem(404, "unknown control request")


def _body_json(request):
    data = request.body.read_all()
    if not data.strip():
        return None
    value = json.loads(data.decode("utf-8"))
    if not isinstance(value, dict):
        raise ValueError("a JSON object is expected")
    return value
