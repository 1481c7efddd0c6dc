"""The generalised Procrustes normalisation of MeshScaler done in memory with numpy, as a reference
for speed and result: reads the model list (path,scale), the template and the models (binary STL,
coincident corners merged and vertices numbered by first appearance), fits every model to the
template by a similarity transform and applies its scale about the origin, fits the template onto
every aligned model, then runs the rigid iterations against the vertex-wise average. Writes the
aligned models, aligned templates and the average as binary STL and prints its times.

  gpa_reference.py <modellist> <template.stl> <outdir> <average.stl> [iterations] [--compare other.stl]
"""
import os
import sys
import time

import numpy as np

RECORD = np.dtype([("normal", "<f4", 3), ("corners", "<f4", (3, 3)), ("attribute", "<u2")])


def read_stl(path):
    data = np.fromfile(path, dtype=np.uint8)
    count = int(np.frombuffer(data[80:84], dtype="<u4")[0])
    corners = np.ascontiguousarray(np.frombuffer(data[84:84 + 50 * count], dtype=RECORD)["corners"].reshape(-1, 3))
    keys = corners.view(np.dtype((np.void, 12))).ravel()
    _, first, inverse = np.unique(keys, return_index=True, return_inverse=True)
    order = np.argsort(first)
    rank = np.empty_like(order)
    rank[order] = np.arange(order.size)
    return corners[first[order]].astype(np.float64), rank[inverse].reshape(-1, 3)


def write_stl(path, points, faces):
    corners = points.astype(np.float32)[faces]
    normals = np.cross(corners[:, 1] - corners[:, 0], corners[:, 2] - corners[:, 0])
    lengths = np.linalg.norm(normals, axis=1, keepdims=True)
    records = np.zeros(len(faces), dtype=RECORD)
    records["normal"] = normals / np.where(lengths > 0, lengths, 1)
    records["corners"] = corners
    with open(path, "wb") as out:
        out.write(b"numpy reference".ljust(80, b" "))
        out.write(np.uint32(len(faces)).tobytes())
        records.tofile(out)


def fit(source, target, similarity):
    """Best rotation (proper), scale and translation mapping source onto target, batched over the
    leading axis. The centred target joined by a column of ones gives, in one product with the
    source, the cross-covariance (the target's centred points sum to zero, so the source needs no
    centring) and the source's coordinate sums."""
    count = source.shape[-2]
    target_centre = target.mean(axis=-2, keepdims=True)
    b = target - target_centre
    b = np.concatenate([b, np.ones(b.shape[:-1] + (1,))], axis=-1)
    product = np.swapaxes(source, -1, -2) @ b
    h = product[..., :3]
    source_centre = np.swapaxes(product[..., 3:], -1, -2) / count
    u, _, vt = np.linalg.svd(h)
    v = np.swapaxes(vt, -1, -2)
    d = np.sign(np.linalg.det(v @ np.swapaxes(u, -1, -2)))
    v[..., :, 2] *= d[..., None]
    rotation = v @ np.swapaxes(u, -1, -2)
    scale = np.ones(rotation.shape[:-2])
    if similarity:
        source_spread = (source * source).sum(axis=(-1, -2)) - count * (source_centre * source_centre).sum(axis=(-1, -2))
        scale = np.sqrt((b[..., :3] * b[..., :3]).sum(axis=(-1, -2)) / source_spread)
    linear = scale[..., None, None] * rotation
    translation = target_centre - source_centre @ np.swapaxes(linear, -1, -2)
    return linear, translation


def apply(points, linear, translation, out=None):
    out = np.matmul(points, np.swapaxes(linear, -1, -2), out=out)
    out += translation
    return out


def main():
    arguments = [a for a in sys.argv[1:]]
    compare = None
    if "--compare" in arguments:
        at = arguments.index("--compare")
        compare = arguments[at + 1]
        del arguments[at:at + 2]
    list_path, template_path, out_dir, average_path = arguments[:4]
    iterations = int(arguments[4]) if len(arguments) > 4 else 100

    start = time.perf_counter()
    entries = []
    with open(list_path) as listing:
        for line in listing:
            fields = line.rstrip("\r\n").split(",")
            if len(fields) >= 2:
                entries.append((fields[0], float(fields[1])))
    template, template_faces = read_stl(template_path)
    read = [read_stl(path) for path, _ in entries]
    models = np.stack([points for points, _ in read])
    faces = [f for _, f in read]
    scales = np.array([scale for _, scale in entries])
    ids = [os.path.basename(path).split(".")[0] for path, _ in entries]
    read_done = time.perf_counter()

    linear, translation = fit(models, template, True)
    models = apply(models, linear * scales[:, None, None], translation * scales[:, None, None])
    back_linear, back_translation = fit(np.broadcast_to(template, models.shape), models, True)
    aligned_templates = apply(template, back_linear, back_translation)
    average = models.mean(axis=0)
    spare = np.empty_like(models)
    for _ in range(iterations):
        linear, translation = fit(models, average, False)
        models, spare = apply(models, linear, translation, out=spare), models
        average = models.mean(axis=0)
    gpa_done = time.perf_counter()

    os.makedirs(out_dir, exist_ok=True)
    for k, identifier in enumerate(ids):
        write_stl(os.path.join(out_dir, "Aligned_" + identifier + ".stl"), models[k], faces[k])
        write_stl(os.path.join(out_dir, "Aligned_Template_" + identifier + ".stl"), aligned_templates[k],
                  template_faces)
    write_stl(average_path, average, faces[0])
    end = time.perf_counter()

    print("numpy reference: read %.3f s, gpa %.3f s, write %.3f s, total %.3f s"
          % (read_done - start, gpa_done - read_done, end - gpa_done, end - start))
    if compare:
        other, _ = read_stl(compare)
        size = np.sqrt(((average - average.mean(axis=0)) ** 2).sum(axis=1).mean())
        rms = np.sqrt(((other - average) ** 2).sum(axis=1).mean())
        print("average against %s: RMS difference %.3g (%.3g of the model size)" % (compare, rms, rms / size))


if __name__ == "__main__":
    main()
