"""Femur segmentation of pre-processed CT images.

    python src/Dovrel.py --train=False --deploy_data_dir=<folder> --deploy_output_dir=<folder>

For every NIfTI image <file> directly in the data folder, writes the patient's left and right femur
as binary label images (1 inside, 0 outside, 8-bit, on the CT's grid) to
<output folder>/<file>_Left0.nii.gz and <output folder>/<file>_Right0.nii.gz; the output folder is
created when missing. Left and right are the patient's, read from the image's orientation.
Only deployment is offered: --train=True is refused.
"""

import argparse
import os

import numpy

from femur_images import RasView, ScriptError, load_image, nifti_files_in, require_folder, run, save_like
from femur_segmentation import SegmentationError, segment_femurs


class ArgumentParser(argparse.ArgumentParser):
    def error(self, message):
        raise ScriptError(f"{message}\n{self.format_usage().strip()}")


def parse_switch(text):
    if text.lower() in ("false", "0", "no"):
        return False
    if text.lower() in ("true", "1", "yes"):
        return True
    raise argparse.ArgumentTypeError(f"expected True or False, not \"{text}\"")


def main():
    parser = ArgumentParser(prog="python src/Dovrel.py", description="Segments the two femurs of CT images.")
    parser.add_argument("--train", type=parse_switch, default=False, help="must be False: only deployment is offered")
    parser.add_argument("--deploy_data_dir", required=True, help="folder of the pre-processed CT images")
    parser.add_argument("--deploy_output_dir", required=True, help="folder that receives the femur labels")
    arguments = parser.parse_args()
    if arguments.train:
        raise ScriptError("--train=True: training is not offered, only deployment (--train=False)")

    require_folder(arguments.deploy_data_dir, "data folder")
    names = nifti_files_in(arguments.deploy_data_dir)
    if not names:
        raise ScriptError(f"no NIfTI image (.nii.gz or .nii) in the data folder \"{arguments.deploy_data_dir}\"")
    os.makedirs(arguments.deploy_output_dir, exist_ok=True)
    for name in names:
        image, values = load_image(os.path.join(arguments.deploy_data_dir, name), "CT image")
        view = RasView(image)
        hu = view.to_ras(values.astype(numpy.float32))
        try:
            left, right = segment_femurs(hu, view.spacing, view.world_x(hu.shape))
        except SegmentationError as error:
            raise ScriptError(f"{name}: {error}") from error
        for side, mask in (("Left", left), ("Right", right)):
            output = os.path.join(arguments.deploy_output_dir, f"{name}_{side}0.nii.gz")
            save_like(view.from_ras(mask), image, output, numpy.uint8)
            print(f"Dovrel: {name}: {side.lower()} femur, {int(mask.sum())} voxels, written to {output}", flush=True)


if __name__ == "__main__":
    run("Dovrel", main)
