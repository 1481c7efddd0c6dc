"""XNAT schema types and the "is a" relation that the "xsiType" filter of listings follows."""

_PARENTS = {
    "xnat:subjectAssessorData": "xnat:experimentData",
    "xnat:imageSessionData": "xnat:subjectAssessorData",
    "xnat:subjectVariablesData": "xnat:subjectAssessorData",
    "xnat:derivedData": "xnat:experimentData",
    "xnat:imageAssessorData": "xnat:derivedData",
    "xnat:qcAssessmentData": "xnat:imageAssessorData",
    "xnat:qcManualAssessorData": "xnat:imageAssessorData",
    "xnat:imageScanData": None,
    "xnat:reconstructedImageData": None,
    "xnat:abstractResource": None,
    "xnat:resource": "xnat:abstractResource",
    "xnat:resourceCatalog": "xnat:resource",
}

# Every concrete session type (xnat:mrSessionData, xnat:ctSessionData, ...) is an image session,
# and every concrete scan type (xnat:mrScanData, ...) an image scan.
_SUFFIX_PARENTS = (("SessionData", "xnat:imageSessionData"), ("ScanData", "xnat:imageScanData"))


def parent_type(xsi_type):
    if xsi_type in _PARENTS:
        return _PARENTS[xsi_type]
    for suffix, parent in _SUFFIX_PARENTS:
        if xsi_type.endswith(suffix) and xsi_type != parent:
            return parent
    return None


def is_a(xsi_type, wanted):
    """True when xsi_type is wanted or derives from it."""
    seen = set()
    while xsi_type and xsi_type not in seen:
        if xsi_type == wanted:
            return True
        seen.add(xsi_type)
        xsi_type = parent_type(xsi_type)
    return False


def is_experiment_type(xsi_type):
    return is_a(xsi_type, "xnat:experimentData")
