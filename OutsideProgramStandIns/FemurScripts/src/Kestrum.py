"""Pre-processing of the femur segmentation.

    python src/Kestrum.py <case folder>

Every NIfTI image directly in the case folder (<name>.nii.gz or <name>.nii) is written to
<case folder>/Preprocessing/Zero_<name>.nii.gz with its intensities clipped to the bone window
(BONE_WINDOW_HU), on the same grid and with the same header, as 16-bit integers.
"""

import os
import sys

import numpy

from femur_images import ScriptError, load_image, nifti_files_in, nifti_stem, require_folder, run, save_like

BONE_WINDOW_HU = (-500, 2500)
USAGE = "usage: python src/Kestrum.py <case folder>"


def main():
    if len(sys.argv) != 2:
        raise ScriptError(USAGE)
    case_folder = sys.argv[1]
    require_folder(case_folder, "case folder")
    names = nifti_files_in(case_folder)
    if not names:
        raise ScriptError(f"no NIfTI image (.nii.gz or .nii) in the case folder \"{case_folder}\"")
    output_folder = os.path.join(case_folder, "Preprocessing")
    os.makedirs(output_folder, exist_ok=True)
    for name in names:
        image, values = load_image(os.path.join(case_folder, name), "CT image")
        clipped = numpy.clip(numpy.round(values), *BONE_WINDOW_HU)
        output = os.path.join(output_folder, "Zero_" + nifti_stem(name) + ".nii.gz")
        save_like(clipped, image, output, numpy.int16)
        print(f"Kestrum: {name}: intensities clipped to [{BONE_WINDOW_HU[0]}, {BONE_WINDOW_HU[1]}] HU, "
              f"written to {output}", flush=True)


if __name__ == "__main__":
    run("Kestrum", main)
