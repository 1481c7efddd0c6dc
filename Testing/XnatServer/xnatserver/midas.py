"""A small Midas JSON web interface beside the XNAT one: GET /api/json?method=<name>&... answers
{"stat": "ok", "code": "0", "message": "", "data": ...} or, for a method it does not know,
{"stat": "fail", "code": "-1", "message": "...", "data": ""}. No login is needed."""

import json

from .responses import json_body

VERSION = "3.4.2"
COMMUNITIES = [
    {"community_id": "1", "name": "Kidney study", "description": "Left and right kidney masks", "privacy": "0"},
    {"community_id": "2", "name": "Femur study", "description": "CT femur segmentations", "privacy": "1"},
]


def _reply(stat, data, code="0", message=""):
    return json_body(json.dumps({"stat": stat, "code": code, "message": message, "data": data}).encode("utf-8"))


def handle(request):
    if request.method not in ("GET", "POST"):
        return _reply("fail", "", "-1", "Only GET and POST are answered")
    method = request.query.get("method", "")
    if method == "midas.version":
        return _reply("ok", {"version": VERSION})
    if method == "midas.community.list":
        return _reply("ok", COMMUNITIES)
    if method == "midas.community.search":
        # Communities whose name holds the "search" parameter (an empty list when none does).
        wanted = request.query.get("search", "").lower()
        return _reply("ok", [community for community in COMMUNITIES if wanted in community["name"].lower()])
    if method == "midas.echo":
        # The parameters as received (the method itself aside), for checking what a client sends.
        return _reply("ok", {key: value for key, value in request.query_pairs if key != "method"})
    if not method:
        return _reply("fail", "", "-1", "No method given")
    return _reply("fail", "", "-1", "Unknown method " + method)
