"""Post-processing of a femur label.

    python src/Ambrith.py <CT image> <label image> <output label image>

Keeps the largest connected piece of the label (every non-zero voxel counts as inside), fills its
holes (enclosed cavities, and holes within each axial slice) and writes it as a binary 8-bit label
on the label's grid to the output path, which may be the label image itself. The CT must lie on the
label's grid.
"""

import sys

import numpy
from scipy import ndimage

from femur_images import RasView, ScriptError, load_image, run, save_like

USAGE = "usage: python src/Ambrith.py <CT image> <label image> <output label image>"


def clean(mask):
    pieces, count = ndimage.label(mask)
    if count > 1:
        sizes = ndimage.sum_labels(mask, pieces, numpy.arange(1, count + 1))
        mask = pieces == 1 + int(numpy.argmax(sizes))
    mask = ndimage.binary_fill_holes(mask)
    for k in numpy.flatnonzero(mask.any(axis=(0, 1))):
        mask[:, :, k] = ndimage.binary_fill_holes(mask[:, :, k])
    return mask, count


def main():
    if len(sys.argv) != 4:
        raise ScriptError(USAGE)
    ct_path, label_path, output_path = sys.argv[1:]
    ct_image, _ = load_image(ct_path, "CT image")
    label_image, label = load_image(label_path, "label image")
    if ct_image.shape[:3] != label_image.shape[:3] or not numpy.allclose(ct_image.affine, label_image.affine, atol=1e-3):
        raise ScriptError(f"the CT image \"{ct_path}\" and the label image \"{label_path}\" are not on one grid")
    inside = label != 0
    if not inside.any():
        raise ScriptError(f"the label image \"{label_path}\" is empty (no voxel is non-zero)")
    view = RasView(label_image)
    cleaned, pieces = clean(view.to_ras(inside))
    cleaned = view.from_ras(cleaned)
    save_like(cleaned, label_image, output_path, numpy.uint8)
    print(f"Ambrith: {label_path}: kept the largest of {pieces} piece(s) and filled its holes: "
          f"{int(inside.sum())} -> {int(cleaned.sum())} voxels, written to {output_path}", flush=True)


if __name__ == "__main__":
    run("Ambrith", main)
