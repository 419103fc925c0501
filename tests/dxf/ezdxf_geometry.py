"""Measures the geometry of every block of a DXF file as ezdxf reads it, for
comparing the importer's path primitives with an independent reader.

Usage: ezdxf_geometry.py FILE

One line per block, fields separated by tabs: the block's name ("" for the
drawing's own entities), then the number of pieces measured, the bounding box
in x and y (min x, min y, max x, max y) relative to the block's base point, the
total length of all pieces, and the length and the largest extent of the
ellipses and splines among them (curves the importer samples, so that a
comparison can allow for the sampling).

Measured are the entities the importer turns into geometry: lines, arcs,
circles, ellipses, light-weight and 2-D or 3-D polylines (with their bulges),
points and splines. Block instances are not followed. Entities the importer
refuses are left out: a plane other than (0, 0, 1) or (0, 0, -1), a mesh, a
light-weight polyline without two vertices, a spline that cannot be evaluated.
Exit code 3 when ezdxf is not available.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

try:
    import ezdxf  # noqa: F401
    from ezdxf.math import (BSpline, ConstructionEllipse, OCS, Vec3, arc_angle_span_deg,
                            bulge_to_arc)
    from ezdxf_entities import MAX_DEGREE, MESH_FLAGS, SEGMENTS_PER_CONTROL_POINT, load
except ImportError:
    sys.exit(3)

# Geometry the importer treats as a single point.
POINT_TOLERANCE = 0.00005
# Angles of an arc sampled for its box, besides its ends and quadrant points.
ARC_SAMPLES = 64
# The true curve of an ellipse or spline, sampled much finer than the
# importer does.
ELLIPSE_SAMPLES_PER_TURN = 8192
SPLINE_REFINEMENT = 16


class Measure:
    def __init__(self, base):
        self.base = base
        self.count = 0
        self.box = None
        self.length = 0.0
        self.curve_length = 0.0
        self.curve_extent = 0.0

    def add_points(self, points):
        xs = [p[0] - self.base[0] for p in points]
        ys = [p[1] - self.base[1] for p in points]
        box = (min(xs), min(ys), max(xs), max(ys))
        if self.box is None:
            self.box = box
        else:
            self.box = (min(self.box[0], box[0]), min(self.box[1], box[1]),
                        max(self.box[2], box[2]), max(self.box[3], box[3]))
        return box

    def piece(self, points, length):
        self.count += 1
        self.add_points(points)
        self.length += length

    def curve(self, points):
        length = sum((b - a).magnitude for a, b in zip(points, points[1:]))
        box = self.add_points(points)
        self.count += 1
        self.length += length
        self.curve_length += length
        self.curve_extent = max(self.curve_extent, box[2] - box[0], box[3] - box[1])


def plane_ocs(entity):
    """The entity's OCS, or None when its plane is not the XY plane."""
    n = Vec3(entity.dxf.get("extrusion", (0, 0, 1)))
    length = n.magnitude
    if length == 0 or abs(n.x / length) > 1e-9 or abs(n.y / length) > 1e-9:
        return None
    return OCS(n)


def arc_points(ocs, center, radius, start_deg, span_deg):
    angles = [start_deg + span_deg * k / ARC_SAMPLES for k in range(ARC_SAMPLES + 1)]
    quadrant = math.ceil(start_deg / 90.0) * 90.0
    while quadrant < start_deg + span_deg:
        angles.append(quadrant)
        quadrant += 90.0
    return [ocs.to_wcs(Vec3(center[0] + radius * math.cos(math.radians(a)),
                            center[1] + radius * math.sin(math.radians(a)), center[2]))
            for a in angles]


def add_arc(m, ocs, center, radius, start_deg, span_deg):
    if radius <= POINT_TOLERANCE or abs(span_deg) <= POINT_TOLERANCE:
        return
    m.piece(arc_points(ocs, center, radius, start_deg, span_deg),
            radius * math.radians(abs(span_deg)))


def add_polyline(m, ocs, points, closed):
    """points: (location in the OCS, bulge of the piece to the next point)."""
    segments = list(zip(points, points[1:]))
    if closed and points:
        segments.append((points[-1], points[0]))
    for (a, bulge), (b, _) in segments:
        a = Vec3(a)
        b = Vec3(b)
        if a.isclose(b, abs_tol=POINT_TOLERANCE):
            continue
        if bulge == 0:
            m.piece([ocs.to_wcs(a), ocs.to_wcs(b)], (b - a).vec2.magnitude)
            continue
        center, start, end, radius = bulge_to_arc(a, b, bulge)
        start_deg = math.degrees(start)
        span_deg = arc_angle_span_deg(start_deg, math.degrees(end))
        if abs(span_deg) <= POINT_TOLERANCE:
            m.piece([ocs.to_wcs(a), ocs.to_wcs(b)], (b - a).vec2.magnitude)
            continue
        m.piece(arc_points(ocs, Vec3(center.x, center.y, a.z), radius, start_deg, span_deg),
                radius * 4.0 * abs(math.atan(bulge)))


def add_ellipse(m, e):
    d = e.dxf
    start, end = d.start_param, d.end_param
    if abs(end - start) <= 1e-9:
        return
    span = (end - start) % math.tau
    if span <= 1e-9 or span >= math.tau - 1e-9:
        span = math.tau
    tool = ConstructionEllipse(center=d.center, major_axis=d.major_axis,
                               extrusion=d.get("extrusion", (0, 0, 1)), ratio=d.ratio,
                               start_param=start, end_param=start + span)
    n = max(64, int(span / math.tau * ELLIPSE_SAMPLES_PER_TURN))
    m.curve(list(tool.vertices(start + span * k / n for k in range(n + 1))))


def add_spline(m, e):
    degree = e.dxf.degree
    points = list(e.control_points)
    knots = list(e.knots)
    n = len(points)
    if not points or degree < 1 or degree > MAX_DEGREE or len(knots) != n + degree + 1:
        return
    first, last = knots[degree], knots[n]
    if not last > first:
        return
    shift = knots[0]
    weights = list(e.weights)
    curve = BSpline([(p[0], p[1], 0.0) for p in points], order=degree + 1,
                    knots=[k - shift for k in knots],
                    weights=weights if len(weights) == n else None)
    steps = SEGMENTS_PER_CONTROL_POINT * SPLINE_REFINEMENT * n
    m.curve([Vec3(curve.point(first + (last - first) * k / steps - shift))
             for k in range(steps + 1)])


def measure(entities, base):
    m = Measure(base)
    for e in entities:
        kind = e.dxftype()
        d = e.dxf
        if kind == "LINE":
            a, b = Vec3(d.start), Vec3(d.end)
            if not a.isclose(b, abs_tol=POINT_TOLERANCE):
                m.piece([a, b], (b - a).magnitude)
        elif kind == "POINT":
            m.piece([Vec3(d.location)], 0.0)
        elif kind in ("ARC", "CIRCLE"):
            ocs = plane_ocs(e)
            if ocs is None:
                continue
            if kind == "CIRCLE":
                add_arc(m, ocs, Vec3(d.center), abs(d.radius), 0.0, 360.0)
            else:
                span = arc_angle_span_deg(d.start_angle, d.end_angle)
                add_arc(m, ocs, Vec3(d.center), d.radius, d.start_angle % 360.0, span)
        elif kind == "ELLIPSE":
            if plane_ocs(e) is not None:
                add_ellipse(m, e)
        elif kind == "LWPOLYLINE":
            ocs = plane_ocs(e)
            if ocs is None or len(e) < 2:
                continue
            add_polyline(m, ocs, [((x, y, 0.0), b) for x, y, b in e.get_points("xyb")],
                         e.closed)
        elif kind == "POLYLINE":
            if d.flags & MESH_FLAGS:
                continue
            three_d = bool(d.flags & 8)
            ocs = OCS() if three_d else plane_ocs(e)
            if ocs is None:
                continue
            # Frame control points of a spline-fit polyline are no points of it.
            vertices = [v for v in e.vertices if not v.dxf.flags & 16]
            add_polyline(m, ocs, [(v.dxf.location, 0.0 if three_d else v.dxf.get("bulge", 0.0))
                                  for v in vertices], bool(d.flags & 1))
        elif kind == "SPLINE":
            add_spline(m, e)
    return m


def record(name, m):
    box = m.box or (0.0, 0.0, 0.0, 0.0)
    fields = [name, str(m.count)] + [repr(v) for v in box] + [
        repr(m.length), repr(m.curve_length), repr(m.curve_extent)]
    return "\t".join(fields) + "\n"


def main():
    doc = load(sys.argv[1])
    with open(sys.argv[1], "rb") as f:
        lines_of_file = {line.strip() for line in f.read().decode("cp1252").splitlines()}
    model = doc.modelspace()
    paper = doc.layouts.active_layout()
    layout_blocks = {model.block_record.dxf.name.lower(), paper.block_record.dxf.name.lower()}
    out = [record("", measure(list(model) + list(paper), (0.0, 0.0, 0.0)))]
    for block in doc.blocks:
        # ezdxf adds blocks of its own (arrow heads of dimension styles).
        if block.name.lower() in layout_blocks or block.name not in lines_of_file:
            continue
        out.append(record(block.name, measure(block, Vec3(block.block.dxf.base_point))))
    sys.stdout.write("".join(out))


if __name__ == "__main__":
    main()
