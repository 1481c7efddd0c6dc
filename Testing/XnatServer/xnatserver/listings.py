"""Listings (JSON result sets, as XNAT sends them) and single-object descriptions."""

import json

from . import xsitypes
from .catalog import digest_text

# Columns of a listing without a "columns" parameter, per member kind.
DEFAULT_COLUMNS = {
    "project": ["ID", "secondary_ID", "name", "description", "pi_firstname", "pi_lastname", "URI"],
    "subject": ["ID", "project", "label", "insert_date", "insert_user", "URI"],
    "experiment": ["ID", "project", "subject_ID", "label", "xsiType", "date", "insert_date", "URI"],
    "scan": ["ID", "xsiType", "type", "quality", "series_description", "note", "URI", "xnat_imagescandata_id"],
    "reconstruction": ["ID", "type", "baseScanType", "xsiType", "URI"],
    "assessor": ["ID", "label", "xsiType", "insert_date", "project", "session_ID", "URI"],
    "resource": ["xnat_abstractresource_id", "label", "element_name", "category", "cat_id", "cat_desc",
                 "file_count", "file_size", "tags", "content", "format"],
    "file": ["Name", "Size", "URI", "collection", "file_tags", "file_format", "file_content", "cat_ID", "digest"],
}

# The column every row keeps, whatever "columns" asks for (besides "URI").
PRIMARY = {"resource": "xnat_abstractresource_id", "file": "Name"}


def row(node, digest_mode="lower"):
    """Every column a listing can show for a node, as texts (a file's digest as the "digest" knob
    says)."""
    values = dict(node.fields)
    values["URI"] = node.uri()
    if node.kind in ("project", "subject", "experiment", "scan", "reconstruction", "assessor"):
        values["xsiType"] = node.xsi_type
    if node.kind == "scan":
        values.setdefault("xnat_imagescandata_id", node.id)
    if node.kind == "assessor":
        experiment = node.ancestor("experiment")
        values["session_ID"] = experiment.id
        values["project"] = experiment.fields.get("project", "")
    if node.kind == "resource":
        files = list(node.walk("file"))
        values.setdefault("label", "")
        values["element_name"] = "xnat:resourceCatalog"
        values["category"] = node.parent.kind if node.parent is not None else ""
        values["cat_id"] = node.parent.id if node.parent is not None else ""
        values["file_count"] = str(len(files))
        values["file_size"] = str(sum(file_node.content.size for file_node in files))
    if node.kind == "file":
        values["Size"] = str(node.content.size)
        values["path"] = node.id
        values["collection"] = node.parent.fields.get("label", "")
        values["cat_ID"] = node.parent.id
        md5 = node.content.md5() if node.content.size < (64 << 20) else ""
        values["digest"] = digest_text(md5, digest_mode) or ""
    return values


def select_columns(node, values, columns):
    if columns is None:
        wanted = DEFAULT_COLUMNS[node.kind]
    else:
        primary = PRIMARY.get(node.kind, "ID")
        wanted = [primary] + [column for column in columns if column != primary]
        if "URI" not in wanted:
            wanted.append("URI")
    return {column: values.get(column, "") for column in wanted}


def listing_rows(nodes, parameters, digest_mode="lower"):
    """Rows of the listed nodes after the "xsiType" filter, with the asked columns."""
    wanted_type = parameters.get("xsiType")
    columns_text = parameters.get("columns")
    columns = [column for column in columns_text.split(",") if column] if columns_text is not None else None
    rows = []
    for node in nodes:
        if wanted_type and not xsitypes.is_a(node.xsi_type, wanted_type):
            continue
        rows.append(select_columns(node, row(node, digest_mode), columns))
    return rows


def result_set(rows, title):
    body = {"ResultSet": {"Result": rows, "totalRecords": str(len(rows)), "title": title}}
    return json.dumps(body).encode("utf-8")


def csv_text(rows):
    import csv
    import io
    stream = io.StringIO()
    if rows:
        writer = csv.DictWriter(stream, fieldnames=list(rows[0].keys()), lineterminator="\n")
        writer.writeheader()
        writer.writerows(rows)
    return stream.getvalue().encode("utf-8")


def item_json(node):
    """A single object as XNAT describes it with format=json (no result set)."""
    fields = dict(node.fields)
    meta = {"xsi:type": node.xsi_type, "isHistory": False}
    body = {"items": [{"children": [], "meta": meta, "data_fields": fields}]}
    return json.dumps(body).encode("utf-8")
