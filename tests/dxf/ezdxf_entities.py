"""Lists the entities of a DXF file as ezdxf reads them, for comparing the
importer with an independent reader.

Usage: ezdxf_entities.py FILE

One record a line, fields separated by tabs:
  BLOCK name             the drawing's own entities first (name ""), then
                         every block definition of the file
  LINE, CIRCLE, ARC, ELLIPSE, LWPOLYLINE, POINT, POLYLINE, INSERT, SPLINE
                         an entity the importer understands, with its values
  SKIP kind              an entity the importer must refuse and report
Exit code 3 when ezdxf is not available.
"""
import io
import sys

try:
    import ezdxf
    from ezdxf import recover
    from ezdxf.math import BSpline, arc_angle_span_deg, ellipse_param_span
except ImportError:
    sys.exit(3)

SEGMENTS_PER_CONTROL_POINT = 24
MAX_DEGREE = 25
MESH_FLAGS = 16 | 64


def load(path):
    with open(path, "rb") as f:
        data = f.read()
    if b"$ACADVER" in data:
        try:
            return ezdxf.readfile(path)
        except ezdxf.DXFStructureError:
            return recover.readfile(path)[0]
    # Without a header ezdxf takes the file for R12, which has no splines or
    # ellipses; the entities themselves are those of a later version.
    header = b"  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n"
    data = header + data.replace(b"\r\n", b"\n")
    try:
        return ezdxf.read(io.StringIO(data.decode("cp1252")))
    except ezdxf.DXFStructureError:
        return recover.read(io.BytesIO(data))[0]


def num(value):
    return repr(float(value))


def vec(v):
    return [num(v[0]), num(v[1]), num(v[2])]


def spline_record(e):
    degree = e.dxf.degree
    points = list(e.control_points)
    knots = list(e.knots)
    n = len(points)
    if not points or degree < 1 or degree > MAX_DEGREE or len(knots) != n + degree + 1:
        return None
    first, last = knots[degree], knots[n]
    if not last > first:
        return None
    # ezdxf evaluates knot vectors that start at 0; a B-spline does not change
    # when its knots and parameters move together.
    shift = knots[0]
    weights = list(e.weights)
    curve = BSpline([(p[0], p[1], 0.0) for p in points], order=degree + 1,
                    knots=[k - shift for k in knots],
                    weights=weights if len(weights) == n else None)
    steps = SEGMENTS_PER_CONTROL_POINT * n
    step = (last - first) / steps
    params = [first + k * step for k in range(steps)] + [last]
    fields = [str(degree), str(n)]
    for u in params:
        p = curve.point(u - shift)
        fields += [num(p[0]), num(p[1])]
    return fields


def records(entities):
    out = []
    for e in entities:
        kind = e.dxftype()
        d = e.dxf
        ext = vec(d.get("extrusion", (0, 0, 1))) if d.is_supported("extrusion") else None
        if kind == "LINE":
            out.append([kind] + vec(d.start) + vec(d.end))
        elif kind == "POINT":
            out.append([kind] + vec(d.location))
        elif kind == "CIRCLE":
            out.append([kind] + vec(d.center) + [num(d.radius)] + ext)
        elif kind == "ARC":
            span = arc_angle_span_deg(d.start_angle, d.end_angle)
            out.append([kind] + vec(d.center) + [num(d.radius), num(d.start_angle % 360.0),
                                                  num(span)] + ext)
        elif kind == "ELLIPSE":
            span = ellipse_param_span(d.start_param, d.end_param)
            out.append([kind] + vec(d.center) + vec(d.major_axis) +
                       [num(d.ratio), num(d.start_param), num(span)] + ext)
        elif kind == "LWPOLYLINE":
            fields = [kind, "1" if e.closed else "0", str(len(e))]
            for x, y, b in e.get_points("xyb"):
                fields += [num(x), num(y), num(b)]
            out.append(fields + ext)
        elif kind == "POLYLINE":
            if d.flags & MESH_FLAGS:
                out.append(["SKIP", kind])
                continue
            fields = [kind, "1" if d.flags & 1 else "0", str(len(e.vertices))]
            for v in e.vertices:
                # Bit value 4 of a vertex is not kept by the importer.
                fields += vec(v.dxf.location) + [num(v.dxf.get("bulge", 0.0)),
                                                 str(v.dxf.flags & ~4)]
            out.append(fields + ext)
        elif kind == "INSERT":
            out.append([kind, d.name] + vec(d.insert) +
                       [num(d.get("xscale", 1)), num(d.get("yscale", 1)),
                        num(d.get("zscale", 1)), num(d.get("rotation", 0)),
                        str(d.get("column_count", 1)), str(d.get("row_count", 1)),
                        num(d.get("column_spacing", 0)), num(d.get("row_spacing", 0))] + ext)
        elif kind == "SPLINE":
            fields = spline_record(e)
            out.append(["SKIP", kind] if fields is None else [kind] + fields)
    return out


def main():
    doc = load(sys.argv[1])
    with open(sys.argv[1], "rb") as f:
        lines_of_file = {line.strip() for line in f.read().decode("cp1252").splitlines()}
    model = doc.modelspace()
    paper = doc.layouts.active_layout()
    layout_blocks = {model.block_record.dxf.name.lower(), paper.block_record.dxf.name.lower()}
    lines = [["BLOCK", ""]] + records(list(model) + list(paper))
    for block in doc.blocks:
        # ezdxf adds blocks of its own (arrow heads of dimension styles).
        if block.name.lower() in layout_blocks or block.name not in lines_of_file:
            continue
        lines.append(["BLOCK", block.name])
        lines += records(block)
    sys.stdout.write("".join("\t".join(fields) + "\n" for fields in lines))


if __name__ == "__main__":
    main()
