"""Writes NIfTI files with nibabel, and nibabel's own reading of each, for the image read tests.

    write_nifti_cases.py <folder>

Writes into <folder> the cases (NIfTI-2 files of every voxel type, transform and layout nibabel
writes, and NIfTI-1 files with a scaling slope of 0), and for each its values as nibabel reads them
(float64, little-endian, x fastest, the values of a voxel together) in <name>.values, and one line
of manifest.tsv:

    file  component  components  sizes  affine

- component: the ITK component type the file's values are to be read as ("unsigned_char",
  "float" ...); components: values per voxel;
- sizes: the sizes of the image's axes, comma-separated (axes beyond the third of size 1 left out);
- affine: the first three rows of nibabel's affine (RAS), twelve numbers comma-separated.
"""
import gzip
import os
import shutil
import struct
import sys

import nibabel as nib
import numpy as np

FOLDER = sys.argv[1]
ROWS = []

ITK_TYPES = {
    'uint8': 'unsigned_char', 'int8': 'char', 'uint16': 'unsigned_short', 'int16': 'short',
    'uint32': 'unsigned_int', 'int32': 'int', 'uint64': 'unsigned_long', 'int64': 'long',
    'float32': 'float', 'float64': 'double', 'complex64': 'float', 'complex128': 'double',
}


def rotated(spacing, angle, origin, flip=False):
    """An affine: a rotation about z by `angle`, then the spacing (the z axis turned where `flip`)."""
    c, s = np.cos(angle), np.sin(angle)
    rotation = np.array([[c, -s, 0], [s, c, 0], [0, 0, -1 if flip else 1]], float)
    affine = np.eye(4)
    affine[:3, :3] = rotation @ np.diag(spacing)
    affine[:3, 3] = origin
    return affine


def values_of(image):
    """nibabel's reading of the values, as float64 in ITK's order with the count per voxel."""
    data = np.asanyarray(image.dataobj)
    if data.dtype.names:  # RGB, RGBA
        data = np.stack([data[name] for name in data.dtype.names], axis=-1)
        components = data.shape[-1]
    elif np.iscomplexobj(data):
        data = np.stack([data.real, data.imag], axis=-1)
        components = 2
    else:
        components = 1
    if components > 1:
        flat = np.moveaxis(data, -1, 0).flatten(order='F')
    else:
        flat = data.flatten(order='F')
    return flat.astype('<f8'), components


def record(name, component):
    """Reads the written file back with nibabel and notes its reading."""
    path = os.path.join(FOLDER, name)
    image = nib.load(path)
    values, components = values_of(image)
    values.tofile(path + '.values')
    sizes = list(image.shape)
    while len(sizes) > 3 and sizes[-1] == 1:
        sizes.pop()
    affine = image.affine[:3, :].flatten()
    ROWS.append('\t'.join([name, component, str(components), ','.join(str(s) for s in sizes),
                           ','.join(repr(float(a)) for a in affine)]))


def grid(shape, dtype, low=0, high=5):
    """Values of a type that differ from voxel to voxel and along every axis."""
    count = int(np.prod(shape))
    data = (np.arange(count) * 7919 % (high - low + 1) + low).reshape(shape, order='F')
    return data.astype(dtype)


def save(image, name):
    nib.save(image, os.path.join(FOLDER, name))


def patch_scaling(name, slope, inter, nifti2):
    """Writes scl_slope and scl_inter into a saved file's header, as nibabel would never write them."""
    path = os.path.join(FOLDER, name)
    data = bytearray(open(path, 'rb').read())
    if nifti2:
        data[176:192] = struct.pack('<dd', slope, inter)
    else:
        data[112:120] = struct.pack('<ff', slope, inter)
    open(path, 'wb').write(bytes(data))


def gzip_copy(name, gz_name):
    with open(os.path.join(FOLDER, name), 'rb') as source, gzip.open(os.path.join(FOLDER, gz_name), 'wb') as target:
        shutil.copyfileobj(source, target)


tilted = rotated([0.8, 1.1, 2.5], 0.3, [12.5, -40.0, 7.25])

# Every voxel type, in .nii and .nii.gz, with nibabel's usual transform (sform, code 2).
for dtype in ['uint8', 'int8', 'uint16', 'int16', 'uint32', 'int32', 'uint64', 'int64', 'float32', 'float64']:
    low = -3 if dtype.startswith('int') or dtype.startswith('float') else 0
    data = grid((4, 3, 5), dtype, low=low, high=low + 9)
    for suffix in ['.nii', '.nii.gz']:
        name = 'n2_%s%s' % (dtype, suffix)
        save(nib.Nifti2Image(data, tilted, dtype=dtype), name)
        record(name, ITK_TYPES[dtype])

# Values near the ends of their types.
data = np.array([[[-2**62, 2**62 - 1], [-1, 0]]], dtype='int64')
save(nib.Nifti2Image(data, np.diag([1.0, 1.0, 1.0, 1.0]), dtype='int64'), 'n2_int64_extremes.nii')
record('n2_int64_extremes.nii', 'long')

# The transforms nibabel reads: the quaternion alone (with qfac -1), none (nibabel's base
# transform), both set and differing (nibabel takes the sform).
image = nib.Nifti2Image(grid((3, 4, 5), 'int16', -5, 5), None, dtype='int16')
image.set_qform(rotated([0.5, 0.75, 3.0], -0.7, [-10.0, 20.0, 30.0], flip=True), code=1)
image.set_sform(None, code=0)
save(image, 'n2_qform_only.nii')
record('n2_qform_only.nii', 'short')

image = nib.Nifti2Image(grid((3, 4, 5), 'uint8'), None, dtype='uint8')
image.header.set_zooms((1.5, 2.0, 2.5))
image.set_qform(None, code=0)
image.set_sform(None, code=0)
save(image, 'n2_no_transform.nii.gz')
record('n2_no_transform.nii.gz', 'unsigned_char')

image = nib.Nifti2Image(grid((3, 4, 5), 'float32', -2, 2), tilted, dtype='float32')
image.set_qform(np.diag([0.8, 1.1, 2.5, 1.0]), code=1)
image.set_sform(tilted, code=2)
save(image, 'n2_sform_and_qform.nii')
record('n2_sform_and_qform.nii', 'float')

# Scaled values: single precision, or double where stored so.
image = nib.Nifti2Image(grid((4, 3, 2), 'int16', -100, 100), tilted, dtype='int16')
image.header.set_slope_inter(0.25, -7.5)
save(image, 'n2_scaled_int16.nii.gz')
record('n2_scaled_int16.nii.gz', 'float')
image = nib.Nifti2Image(grid((4, 3, 2), 'float64', -4, 4), tilted, dtype='float64')
image.header.set_slope_inter(3.0, 0.125)
save(image, 'n2_scaled_float64.nii')
record('n2_scaled_float64.nii', 'double')

# A slope of 0: no scaling at all, the intercept unused.
save(nib.Nifti2Image(grid((4, 3, 2), 'uint8', 0, 1), tilted, dtype='uint8'), 'n2_slope0.nii')
patch_scaling('n2_slope0.nii', 0.0, 7.0, nifti2=True)
record('n2_slope0.nii', 'unsigned_char')
for dtype, component in [('uint8', 'unsigned_char'), ('float32', 'float')]:
    name = 'n1_slope0_%s.nii' % dtype
    save(nib.Nifti1Image(grid((4, 3, 2), dtype, 0, 1), tilted, dtype=dtype), name)
    patch_scaling(name, 0.0, 7.0, nifti2=False)
    record(name, component)
    gzip_copy(name, name + '.gz')
    record(name + '.gz', component)

# Big-endian, four dimensions, a header with its data file, two dimensions.
header = nib.Nifti2Header(endianness='>')
save(nib.Nifti2Image(grid((3, 4, 2), 'int32', -50, 50), tilted, header=header, dtype='int32'), 'n2_big_endian.nii')
record('n2_big_endian.nii', 'int')
save(nib.Nifti2Image(grid((3, 4, 2, 3), 'uint16', 0, 900), tilted, dtype='uint16'), 'n2_four_dimensions.nii.gz')
record('n2_four_dimensions.nii.gz', 'unsigned_short')
save(nib.Nifti2Image(grid((3, 4, 2, 1), 'uint8'), tilted, dtype='uint8'), 'n2_fourth_axis_of_one.nii')
record('n2_fourth_axis_of_one.nii', 'unsigned_char')
save(nib.Nifti2Pair(grid((3, 4, 2), 'int16', -9, 9), tilted, dtype='int16'), 'n2_pair.hdr')
record('n2_pair.hdr', 'short')
save(nib.Nifti2Image(grid((5, 4), 'uint8'), np.diag([0.5, 0.25, 1.0, 1.0]), dtype='uint8'), 'n2_two_dimensions.nii')
record('n2_two_dimensions.nii', 'unsigned_char')

# Colour and complex voxels.
rgb = np.zeros((3, 2, 2), dtype=[('R', 'u1'), ('G', 'u1'), ('B', 'u1')])
rgb['R'] = grid((3, 2, 2), 'uint8', 0, 255)
rgb['G'] = 255 - rgb['R']
rgb['B'] = 7
save(nib.Nifti2Image(rgb, tilted), 'n2_rgb.nii')
record('n2_rgb.nii', 'unsigned_char')
data = (grid((3, 2, 2), 'float32', -3, 3) + 1j * grid((3, 2, 2), 'float32', 0, 4)).astype('complex64')
save(nib.Nifti2Image(data, tilted, dtype='complex64'), 'n2_complex.nii')
record('n2_complex.nii', 'float')

with open(os.path.join(FOLDER, 'manifest.tsv'), 'w') as manifest:
    manifest.write('\n'.join(ROWS) + '\n')
