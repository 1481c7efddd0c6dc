"""The XNAT REST interface of one scope: login and session, version, listings, objects, resource
catalogues, file downloads and zip downloads, creation, upload and deletion."""

import mimetypes
from urllib.parse import unquote

from . import addressing, listings, midas, xsitypes
from .archive import Node, DEFAULT_TYPES, now_text
from .catalog import catalog_xml
from .content import SpooledContent, BytesContent
from .responses import Response, error_page, text, json_body
from .sessions import basic_credentials, cookie_value
from .zips import build_zip

# Query keys that steer a request rather than set a field of the object.
_CONTROL_PARAMETERS = {"xsiType", "xsi:type", "inbody", "overwrite", "format", "event_reason", "event_type",
                       "event_action", "req_format", "content", "tags", "file_upload", "extract"}

_CREATED_KINDS = ("projects", "subjects", "experiments", "scans", "reconstructions", "assessors")
# The type every type of a created kind derives from.
_KIND_BASE_TYPES = {"project": "xnat:projectData", "subject": "xnat:subjectData", "experiment": "xnat:experimentData",
                    "scan": "xnat:imageScanData", "reconstruction": "xnat:reconstructedImageData",
                    "assessor": "xnat:imageAssessorData"}


def _service_path(request):
    path = request.path
    if path.startswith("/REST/"):
        path = "/data/" + path[len("/REST/"):]
    return path


def admit(request):
    """Lets a request of the data service in as it arrives, as a servlet container does: the
    session of its cookie is looked up (and renewed) now, so that a request the server then holds
    or delays is answered as its session stood when it came. (Basic credentials open a session only
    when the request is answered.)"""
    path = _service_path(request)
    if path.rstrip("/") == "/data/JSESSION" or not (path == "/data" or path.startswith("/data/")):
        return
    with request.scope.lock:
        session = _cookie_session(request)
        if session is not None:
            request.admitted = (session, False)


def handle(request):
    path = _service_path(request)
    if path.rstrip("/") == "/data/JSESSION":
        return _session_request(request)
    if path.rstrip("/") == "/api/json":
        return midas.handle(request)
    if not (path == "/data" or path.startswith("/data/")):
        return error_page(404, "No such service")
    scope = request.scope
    with scope.lock:
        session, new_session = request.admitted if request.admitted is not None else _authenticate(request)
        if session is None:
            return _unauthorized()
        expiration = session.expiration_cookie(scope.knobs.expiration_cookie)
        date_form = scope.knobs.last_modified
    response = _data_request(request, path)
    if date_form != "rfc1123":
        response.restyle_last_modified(date_form)
    if expiration:
        response.add_header("Set-Cookie", expiration)
    if new_session:
        response.add_header("Set-Cookie", "JSESSIONID=%s; Path=/; HttpOnly" % session.id)
    return response


# Sessions ------------------------------------------------------------------------------------------
def _cookie_session(request):
    """The live session of the request's cookie, renewed; None without one."""
    session_id = cookie_value("; ".join(request.headers.get_all("Cookie") or []), "JSESSIONID")
    return request.scope.sessions.find(session_id) if session_id else None


def _authenticate(request):
    """(session, made now) for the request's cookie or Basic credentials; (None, False) when neither."""
    scope = request.scope
    session = _cookie_session(request)
    if session is not None:
        return session, False
    credentials = basic_credentials(request.headers.get("Authorization"))
    if credentials is not None and scope.archive.users.get(credentials[0]) == credentials[1]:
        return scope.sessions.open(credentials[0], scope.knobs.session_validity_ms), True
    return None, False


def _unauthorized():
    return error_page(401, "Login required").add_header("WWW-Authenticate", 'Basic realm="XNAT", charset="UTF-8"')


def _session_request(request):
    scope = request.scope
    with scope.lock:
        if request.method == "DELETE":
            session_id = cookie_value("; ".join(request.headers.get_all("Cookie") or []), "JSESSIONID")
            if session_id:
                scope.sessions.close(session_id)
            return text("")
        if request.method not in ("GET", "POST", "HEAD"):
            return error_page(405)
        credentials = basic_credentials(request.headers.get("Authorization"))
        if credentials is not None:
            if scope.archive.users.get(credentials[0]) != credentials[1]:
                return _unauthorized()
            session = scope.sessions.open(credentials[0], scope.knobs.session_validity_ms)
        else:
            session, _ = _authenticate(request)
            if session is None:
                return _unauthorized()
        response = text(session.id)
        response.add_header("Set-Cookie", "JSESSIONID=%s; Path=/; HttpOnly" % session.id)
        expiration = session.expiration_cookie(scope.knobs.expiration_cookie)
        if expiration:
            response.add_header("Set-Cookie", expiration)
        return response


# Data ----------------------------------------------------------------------------------------------
def _data_request(request, path):
    steps = [unquote(step) for step in path.split("/")[2:] if step != ""]
    if steps == ["version"]:
        return text(request.scope.archive.version)
    if steps == ["auth"]:
        return text("")
    if steps[:1] == ["archive"]:
        steps = steps[1:]
    method = request.method
    if method in ("GET", "HEAD"):
        return _read(request, steps)
    if method in ("PUT", "POST"):
        return _write(request, steps)
    if method == "DELETE":
        return _delete(request, steps)
    return error_page(405)


def _read(request, steps):
    scope = request.scope
    wanted_format = request.query.get("format", "json").lower()
    with scope.lock:
        target = addressing.resolve(scope.archive, steps)
        if target is None or target.kind == "missing":
            return error_page(404, "No such object: /" + "/".join(steps))
        if target.kind == "files" or (target.kind == "listing" and target.collection == "files"):
            files = target.files if target.kind == "files" else [
                member for parent in target.parents for member in parent.children["files"]]
            if wanted_format == "zip":
                return _zip_reply(files)
            return _listing_reply(files, request, "Files", target.parents)
        if target.kind == "listing":
            members = [member for parent in target.parents
                       for member in scope.archive.members(parent, target.collection)]
            return _listing_reply(members, request, target.collection.capitalize(), target.parents)
        node = target.node
        if node.kind == "root":
            return error_page(404)
        if node.kind == "file":
            content_type = mimetypes.guess_type(node.id)[0] or "application/octet-stream"
            return Response(200, node.content, content_type).set_last_modified(node.last_modified)
        if node.kind == "resource":
            if wanted_format == "zip":
                return _zip_reply(list(node.walk("file")))
            body = catalog_xml(node, scope.knobs.digest)
            return Response(200, body, "text/xml;charset=UTF-8").set_last_modified(node.last_modified)
        return json_body(listings.item_json(node)).set_last_modified(node.last_modified)


def _listing_reply(nodes, request, title, parents):
    rows = listings.listing_rows(nodes, request.query, request.scope.knobs.digest)
    if request.query.get("format", "json").lower() == "csv":
        response = Response(200, listings.csv_text(rows), "text/csv")
    else:
        response = json_body(listings.result_set(rows, title))
    stamps = [parent.last_modified for parent in parents]
    return response.set_last_modified(max(stamps)) if stamps else response


def _zip_reply(files):
    spool = build_zip(files)
    return Response(200, spool, "application/zip")


def _fields_from_query(query, kind):
    fields = {}
    for key, value in query.items():
        if key in _CONTROL_PARAMETERS or key == "ID":
            continue
        fields[key.rsplit("/", 1)[-1]] = value
    if kind in ("resource", "file"):
        prefix = "file_" if kind == "file" else ""
        for key in ("format", "content", "tags"):
            if key in query:
                fields[prefix + key] = query[key]
    return fields


def _write(request, steps):
    scope = request.scope
    with scope.lock:
        target = addressing.resolve(scope.archive, steps)
        if target is None:
            return error_page(404, "No such object: /" + "/".join(steps))
        if target.kind == "node" and target.node.kind == "file":
            if request.query.get("overwrite", "").lower() != "true":
                return error_page(409, "File already exists: " + target.node.id)
            return _receive_file(request, target.node.parent, target.node.id)
        if target.kind == "node":
            node = target.node
            if node.kind == "root":
                return error_page(405)
            node.fields.update(_fields_from_query(request.query, node.kind))
            node.touch()
            return text(node.id)
        if target.kind != "missing" or len(target.parents) != 1:
            return error_page(400, "Cannot create here")
        parent = target.parents[0]
        if target.collection == "files":
            return _receive_file(request, parent, target.name)
        if target.collection == "resources":
            resource = _create_resource(scope.archive, parent, target.name, request.query)
            if target.rest[:1] == ["files"] and len(target.rest) > 1:
                return _receive_file(request, resource, "/".join(target.rest[1:]))
            if target.rest:
                return error_page(404)
            return text(resource.id, 200)
        if target.collection in _CREATED_KINDS and not target.rest:
            return _create_object(scope.archive, parent, target.collection, target.name, request.query)
        return error_page(404)


def _create_resource(archive, parent, name, query):
    resource = Node("resource", _fields_from_query(query, "resource"))
    resource.fields["label"] = name
    resource.fields["xnat_abstractresource_id"] = archive.next_id("resource")
    return parent.add("resources", resource)


def _create_object(archive, parent, collection, name, query):
    kind = collection[:-1]
    if (parent.kind, collection) not in {("root", "projects"), ("project", "subjects"), ("subject", "experiments"),
                                         ("experiment", "scans"), ("experiment", "reconstructions"),
                                         ("experiment", "assessors")}:
        return error_page(400, "Cannot create a %s below a %s" % (kind, parent.kind))
    xsi_type = query.get("xsiType") or query.get("xsi:type") or ""
    if kind == "experiment" and not xsitypes.is_experiment_type(xsi_type):
        return error_page(400, "An experiment needs an experiment xsiType")
    # As a real server does: a type given must be one of the kind made (no project as a subject).
    if xsi_type and not xsitypes.is_a(xsi_type, _KIND_BASE_TYPES[kind]):
        return error_page(400, "%s is not a type of %s" % (xsi_type, kind))
    node = Node(kind, _fields_from_query(query, kind))
    node.fields["xsiType"] = xsi_type or DEFAULT_TYPES[kind]
    if kind in ("subject", "experiment", "assessor"):
        node.fields["ID"] = archive.next_id("experiment" if kind == "assessor" else kind)
        node.fields.setdefault("label", name)
    else:
        node.fields["ID"] = name
    if kind == "subject":
        node.fields["project"] = parent.id
    if kind == "experiment":
        node.fields["project"] = parent.fields.get("project", "")
        node.fields["subject_ID"] = parent.id
    if kind in ("subject", "experiment"):
        node.fields.setdefault("insert_date", now_text())
    parent.add(collection, node)
    return text(node.id, 201)


def _receive_file(request, resource, name):
    """Stores the request body as file `name` of `resource` (the caller holds the scope's lock,
    which is let go while the body arrives)."""
    scope = request.scope
    query = request.query
    scope.lock.release()
    try:
        content = _read_upload(request)
    finally:
        scope.lock.acquire()
    if content is None:
        return error_page(400, "Unreadable upload body")
    existing = scope.archive.find(resource, "files", name)
    if existing is not None:
        if query.get("overwrite", "").lower() != "true":
            content.release()
            return error_page(409, "File already exists: " + name)
        resource.remove(existing)
    node = Node("file", _fields_from_query(query, "file"))
    node.fields["Name"] = name
    node.content = content
    resource.add("files", node)
    return text("", 200)


def _read_upload(request):
    content_type = request.headers.get("Content-Type", "")
    if request.query.get("inbody", "").lower() != "true" and content_type.startswith("multipart/form-data"):
        data = _first_multipart_file(request.body.read_all(), content_type)
        return BytesContent(data) if data is not None else None
    content = SpooledContent(request.spool_dir)
    request.body.receive(content.write)
    return content.finish()


def _first_multipart_file(body, content_type):
    boundary = None
    for part in content_type.split(";")[1:]:
        key, _, value = part.strip().partition("=")
        if key.lower() == "boundary":
            boundary = value.strip('"')
    if not boundary:
        return None
    for part in body.split(b"--" + boundary.encode("latin-1"))[1:]:
        if part.startswith(b"--"):
            break
        head, separator, data = part.partition(b"\r\n\r\n")
        if separator:
            return data[:-2] if data.endswith(b"\r\n") else data
    return None


def _delete(request, steps):
    scope = request.scope
    with scope.lock:
        target = addressing.resolve(scope.archive, steps)
        if target is None or target.kind != "node" or target.node.kind == "root":
            return error_page(404, "No such object: /" + "/".join(steps))
        node = target.node
        node.parent.remove(node)
        return text("")
