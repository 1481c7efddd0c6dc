"""A plain bone-threshold segmentation of the two proximal femurs in a CT of the pelvis.

The CT is expected to run from the pelvis down into the thighs, so that the femoral shafts are cut
by the lower end of the field of view. Steps, on a voxel grid ordered Right-Anterior-Superior:
1. bone is every voxel of at least BONE_HU; the body's mid-sagittal plane (mean world x of the
   body's voxels) splits it into the patient's left and right side;
2. on a side that holds a metal implant, a 3x3x3 opening removes the thin streaks of bright
   artefact around the metal;
3. in the lowest slab of the side's bone, the femoral shaft is the most lateral of the larger bone
   pieces; every other piece there (ischium, pubis) and the bone of the top slice compete with it;
4. the femur grows from its shaft through the bone by the brightest paths and the competitors
   likewise, so that the femoral head and the acetabulum part where the joint space is darkest;
5. the femur's largest connected component is kept and each axial slice of it is closed by its
   convex hull, which takes in the marrow inside the cortex.
Grids finer than WORKING_SPACING_MM are sampled down for the work and the labels brought back
onto the original grid.
"""

import heapq

import numpy
from scipy import ndimage
from scipy.spatial import Delaunay, QhullError

BONE_HU = 150.0
METAL_HU = 2500.0
METAL_VOLUME_MM3 = 1000.0
BODY_HU = -300.0
SEED_SLAB_MM = 9.0
WORKING_SPACING_MM = 2.0


class SegmentationError(Exception):
    pass


def segment_femurs(hu, spacing, world_x):
    """Left and right femur masks (boolean, same shape) of a RAS-ordered CT in Hounsfield units.

    spacing: voxel size along the three axes in mm; world_x: world x (towards the patient's
    right) of every voxel, in mm."""
    steps = [max(1, int(WORKING_SPACING_MM // s)) if s > 0 else 1 for s in spacing]
    work_hu, index = _sample_down(hu, steps)
    work_x = world_x[index]
    work_spacing = [s * f for s, f in zip(spacing, steps)]

    body = work_hu > BODY_HU
    if not body.any():
        raise SegmentationError(f"the image holds no body (no voxel above {BODY_HU:g} HU)")
    mid_plane = work_x[body].mean()
    bone = work_hu >= BONE_HU
    voxel_volume = float(numpy.prod(work_spacing))

    masks = []
    for side_name, side in (("left", work_x < mid_plane), ("right", work_x >= mid_plane)):
        domain = bone & side
        if numpy.count_nonzero((work_hu >= METAL_HU) & side) * voxel_volume >= METAL_VOLUME_MM3:
            domain = ndimage.binary_opening(domain, structure=numpy.ones((3, 3, 3), bool))
        femur = _grow_femur(work_hu, domain, work_x, mid_plane, work_spacing[2], side_name)
        masks.append(_sample_up(femur, index, hu.shape))
    return masks[0], masks[1]


def _sample_down(values, steps):
    """Local means on a coarser grid (every steps[a]-th voxel), and the index arrays that map each
    original voxel to its coarse voxel."""
    if all(step == 1 for step in steps):
        return values.astype(numpy.float32), numpy.ix_(*(numpy.arange(n) for n in values.shape))
    smooth = ndimage.uniform_filter(values.astype(numpy.float32), size=steps, mode="nearest")
    coarse = smooth[tuple(slice(step // 2, None, step) for step in steps)]
    # each original voxel takes the coarse voxel whose block holds it
    index = numpy.ix_(*(numpy.minimum(numpy.arange(n) // step, m - 1)
                        for n, step, m in zip(values.shape, steps, coarse.shape)))
    return coarse, index


def _sample_up(mask, index, shape):
    if mask.shape == shape:
        return mask
    return mask[index]


def _grow_femur(hu, domain, world_x, mid_plane, slice_spacing, side_name):
    if not domain.any():
        raise SegmentationError(f"no bone on the patient's {side_name} side (no voxel of {BONE_HU:g} HU or more)")
    slices = numpy.flatnonzero(domain.any(axis=(0, 1)))
    bottom = slices[0]
    slab_height = max(1, int(round(SEED_SLAB_MM / slice_spacing)))
    slab = domain[:, :, bottom:bottom + slab_height]
    pieces, count = ndimage.label(slab)
    sizes = ndimage.sum_labels(slab, pieces, numpy.arange(1, count + 1))
    lateral = ndimage.mean(numpy.abs(world_x[:, :, bottom:bottom + slab_height] - mid_plane), pieces,
                           numpy.arange(1, count + 1))
    candidates = [k for k in range(count) if sizes[k] >= 0.3 * sizes.max()]
    shaft = 1 + max(candidates, key=lambda k: lateral[k])

    markers = numpy.zeros(domain.shape, numpy.uint8)
    markers[:, :, bottom:bottom + slab_height][pieces > 0] = 2
    markers[:, :, bottom:bottom + slab_height][pieces == shaft] = 1
    top = slices[-1]
    if top >= bottom + slab_height:
        markers[:, :, top][domain[:, :, top]] = 2

    labels = _flood_brightest_paths(hu, markers, domain)
    femur = _largest_component(labels == 1)
    for k in numpy.flatnonzero(femur.any(axis=(0, 1))):
        femur[:, :, k] = _convex_hull_2d(femur[:, :, k])
    femur = _largest_component(femur)
    if not femur.any():
        raise SegmentationError(f"no femur found on the patient's {side_name} side")
    return femur


def _flood_brightest_paths(hu, markers, domain):
    """Labels every voxel of the domain with the marker it reaches by the path whose darkest voxel
    is brightest (a watershed from markers on the inverted intensities, inside the domain only)."""
    shape = domain.shape
    labels = markers.ravel().copy()
    cost = (-numpy.round(hu)).astype(numpy.int64).ravel()
    inside = domain.ravel()
    strides = (shape[1] * shape[2], shape[2], 1)
    heap = [(int(cost[i]), order, int(i)) for order, i in enumerate(numpy.flatnonzero(labels))]
    heapq.heapify(heap)
    order = len(heap)
    while heap:
        level, _, i = heapq.heappop(heap)
        position = (i // strides[0], (i // strides[1]) % shape[1], i % shape[2])
        for axis in range(3):
            for step in (-1, 1):
                if not 0 <= position[axis] + step < shape[axis]:
                    continue
                j = i + step * strides[axis]
                if inside[j] and labels[j] == 0:
                    labels[j] = labels[i]
                    order += 1
                    heapq.heappush(heap, (max(level, int(cost[j])), order, j))
    return labels.reshape(shape)


def _largest_component(mask):
    pieces, count = ndimage.label(mask)
    if count <= 1:
        return mask.copy()
    sizes = ndimage.sum_labels(mask, pieces, numpy.arange(1, count + 1))
    return pieces == 1 + int(numpy.argmax(sizes))


def _convex_hull_2d(section):
    points = numpy.argwhere(section)
    if len(points) < 3:
        return section
    low, high = points.min(axis=0), points.max(axis=0) + 1
    try:
        hull = Delaunay(points - low)
    except QhullError:  # all points on one line
        return section
    grid = numpy.indices(high - low).reshape(2, -1).T
    filled = section.copy()
    filled[low[0]:high[0], low[1]:high[1]] |= (hull.find_simplex(grid) >= 0).reshape(high - low)
    return filled
