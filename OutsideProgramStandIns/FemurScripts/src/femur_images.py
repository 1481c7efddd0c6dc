"""Reading and writing the NIfTI images of the femur scripts, and the messages they print."""

import os
import sys

import nibabel
import numpy
from nibabel import orientations

NIFTI_SUFFIXES = (".nii.gz", ".nii")


class ScriptError(Exception):
    """A failure that ends the script with one message on standard error."""


def run(program, main):
    """Runs main(); a ScriptError (or any other failure) becomes one line on standard error and exit status 1."""
    try:
        main()
    except ScriptError as error:
        print(f"{program}: {error}", file=sys.stderr)
        sys.exit(1)
    except Exception as error:  # a fault of the input or of this script: still one clear line, still a failure
        print(f"{program}: failed: {type(error).__name__}: {error}", file=sys.stderr)
        sys.exit(1)


def require_file(path, what):
    if not os.path.isfile(path):
        raise ScriptError(f"{what} \"{path}\" does not exist")


def require_folder(path, what):
    if not os.path.isdir(path):
        raise ScriptError(f"{what} \"{path}\" is not a folder")


def load_image(path, what):
    """Loads a NIfTI image and its voxel values (scaling applied); a missing or unreadable file is a ScriptError."""
    require_file(path, what)
    try:
        image = nibabel.load(path)
        values = numpy.asanyarray(image.dataobj)
    except Exception as error:
        raise ScriptError(f"cannot read {what} \"{path}\": {error}") from error
    if values.ndim != 3:
        raise ScriptError(f"{what} \"{path}\" is not a 3-D image (it has {values.ndim} dimensions)")
    return image, values


def nifti_files_in(folder):
    """The NIfTI files directly in a folder, sorted by name."""
    return sorted(name for name in os.listdir(folder)
                  if name.endswith(NIFTI_SUFFIXES) and os.path.isfile(os.path.join(folder, name)))


def nifti_stem(name):
    for suffix in NIFTI_SUFFIXES:
        if name.endswith(suffix):
            return name[: -len(suffix)]
    return name


def save_like(values, reference, path, dtype):
    """Writes values on the grid of the reference image (same affine and header) as `dtype`.

    The image is written to a temporary name in the same folder and renamed when complete, so a
    failure never leaves a half-written file at `path`."""
    header = reference.header.copy()
    header.set_data_dtype(dtype)
    image = nibabel.Nifti1Image(numpy.asarray(values, dtype=dtype), reference.affine, header)
    image.header.set_slope_inter(1.0, 0.0)
    folder, name = os.path.split(path)
    suffix = ".nii.gz" if name.endswith(".nii.gz") else ".nii"
    temporary = os.path.join(folder, f".{name}.{os.getpid()}.partial{suffix}")
    try:
        nibabel.save(image, temporary)
        os.replace(temporary, path)
    except Exception as error:
        if os.path.exists(temporary):
            os.remove(temporary)
        raise ScriptError(f"cannot write \"{path}\": {error}") from error


class RasView:
    """The voxel values of an image reordered so that the axes run towards Right, Anterior and
    Superior (the closest axis permutation and flips; no resampling), and back again."""

    def __init__(self, image):
        self._to_ras = orientations.ornt_transform(orientations.io_orientation(image.affine),
                                                   orientations.axcodes2ornt("RAS"))
        self._from_ras = orientations.ornt_transform(orientations.axcodes2ornt("RAS"),
                                                     orientations.io_orientation(image.affine))
        self.affine = image.affine @ orientations.inv_ornt_aff(self._to_ras, image.shape[:3])
        self.spacing = numpy.sqrt((self.affine[:3, :3] ** 2).sum(axis=0))

    def to_ras(self, values):
        return orientations.apply_orientation(values, self._to_ras)

    def from_ras(self, values):
        return orientations.apply_orientation(values, self._from_ras)

    def world_x(self, shape):
        """World x (towards the patient's right, in mm) of every voxel of a RAS-ordered array."""
        i, j, k = (numpy.arange(n, dtype=numpy.float64) for n in shape)
        row = self.affine[0]
        return (row[0] * i[:, None, None] + row[1] * j[None, :, None] + row[2] * k[None, None, :] + row[3])
