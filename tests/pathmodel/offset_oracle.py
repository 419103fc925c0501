"""Checks offsets and pockets against GEOS (shapely's buffer with round joins).

Reads one case per line (JSON) from the file named as the first argument:
  {"name": ..., "closed": bool, "offset": d, "stepover": s, "pocket": bool,
   "contour": [segments], "rings": [{"pass": k, "from": i, "segments": [...]}]}
"simpleOnly" (optional) leaves a closed contour that crosses itself
uncompared. "limit" (optional) is the farthest a ring may lie from GEOS's,
in place of the default. A segment is ["L", x0, y0, x1, y1] or ["A", cx, cy, r, a0, a1] (degrees, the
arc running from a0 to a1, counter-clockwise when a1 > a0). "from" is the
index of the ring a pocket ring was made from, -1 for the contour.

Exit status 0 when every case agrees, 1 when one does not, 3 when shapely is
missing.
"""

import json
import math
import sys

try:
    from shapely.geometry import LineString, MultiLineString, Polygon
except ImportError:
    sys.exit(3)

HAUSDORFF_LIMIT = 0.05
# GEOS simplifies a buffer's input within a hundredth of the distance, so for
# large distances its own rings stray that far.
GEOS_SIMPLIFY_FACTOR = 0.01
GOUGE_SLACK = 0.0005
# A closed contour whose region is no larger than this encloses nothing.
WITHOUT_AREA = 1e-9
# Straight stretches are divided this finely, so that the vertex-based
# Hausdorff distance of GEOS sees their middles too.
SPACING = 0.25


def segment_points(seg, arc_step_deg, divide=True):
    if seg[0] == "L":
        (x0, y0, x1, y1) = seg[1:]
        n = max(1, int(math.ceil(math.hypot(x1 - x0, y1 - y0) / SPACING))) if divide else 1
        return [(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n) for i in range(n + 1)]
    _, cx, cy, r, a0, a1 = seg
    n = max(2, int(math.ceil(abs(a1 - a0) / arc_step_deg)) + 1)
    return [
        (cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / (n - 1))),
         cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / (n - 1))))
        for i in range(n)
    ]


def polyline(segments, arc_step_deg=0.5, divide=True):
    pts = []
    for seg in segments:
        p = segment_points(seg, arc_step_deg, divide)
        if pts and math.dist(pts[-1], p[0]) < 1e-9:
            p = p[1:]
        pts.extend(p)
    if len(pts) == 1:
        pts.append(pts[0])
    return pts


def signed_area(pts):
    return 0.5 * sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(pts[:-1], pts[1:]))


def rings_of(geometry):
    geoms = getattr(geometry, "geoms", [geometry])
    rings = []
    for g in geoms:
        if g.is_empty:
            continue
        rings.append(LineString(g.exterior.coords))
        for hole in g.interiors:
            rings.append(LineString(hole.coords))
    return rings


def compare(polygon, distance, outward, ours, limit=None):
    return compare_with(polygon.buffer(distance if outward else -distance, 64), distance, ours,
                        limit)


def compare_with(expected, distance, ours, limit=None):
    geos = [r for r in rings_of(expected) if r.length > 1e-3]
    if len(geos) != len(ours):
        return [f"GEOS has {len(geos)} rings, the offset {len(ours)}"]
    problems = []
    if limit is None:
        limit = max(HAUSDORFF_LIMIT, GEOS_SIMPLIFY_FACTOR * distance)
    unmatched = list(range(len(geos)))
    for i, ring in enumerate(ours):
        score, j = min((ring.hausdorff_distance(geos[j]), j) for j in unmatched)
        if score > limit:
            problems.append(f"ring {i}: {score:.4f} from the nearest GEOS ring")
        unmatched.remove(j)
    return problems


def check_closed(case, contour_pts, problems):
    # Straight sides are not divided here: GEOS would simplify them again.
    polygon = Polygon(polyline(case["contour"], 0.5, divide=False))
    if not polygon.is_valid:
        polygon = polygon.buffer(0)
    offset = case["offset"]
    if polygon.area <= WITHOUT_AREA:
        check_without_area(case, contour_pts, problems)
        return
    ccw = signed_area(contour_pts) > 0
    outward = (offset > 0) == ccw
    by_pass = {}
    for ring in case["rings"]:
        by_pass.setdefault(ring["pass"], []).append(ring)
    passes = sorted(by_pass) or [0]
    if case["pocket"]:
        # The pass after the last one found nothing: GEOS must agree.
        passes = list(range(0, max(passes) + 2))
    for k in passes:
        distance = abs(offset) + k * abs(case["stepover"])
        ours = [LineString(polyline(r["segments"], 1.0)) for r in by_pass.get(k, [])]
        # Where the offset is exactly half a width, GEOS may answer either
        # side of the tie; the offset must agree with one of them.
        found = []
        for tie in (0.0, -1e-6, 1e-6):
            found = compare(polygon, distance + tie, outward, ours, case.get("limit"))
            if not found:
                break
        problems.extend(f"pass {k}: {p}" for p in found)


def check_without_area(case, contour_pts, problems):
    # A closed contour that runs out and back over itself encloses nothing:
    # its outline is the ring round its path at either sign, and a pocket
    # has nothing to clear.
    if case["pocket"]:
        if case["rings"]:
            problems.append(f"{len(case['rings'])} pocket rings where nothing is enclosed")
        return
    distance = abs(case["offset"])
    ours = [LineString(polyline(r["segments"], 1.0)) for r in case["rings"]]
    expected = LineString(contour_pts).buffer(distance, 64)
    problems.extend(compare_with(expected, distance, ours))


def check_open(case, contour_pts, problems):
    offset = case["offset"]
    source = LineString(contour_pts)
    # shapely puts a positive single-sided buffer on the left of travel.
    region = source.buffer(-offset, 64, single_sided=True)
    far = region.boundary.difference(source.buffer(abs(offset) - 1e-3, 64))
    ours = [LineString(polyline(r["segments"], 1.0)) for r in case["rings"]]
    if not ours:
        if far.length > 1e-3:
            problems.append("no offset where GEOS has one")
        return
    score = MultiLineString(ours).hausdorff_distance(far)
    if score > HAUSDORFF_LIMIT:
        problems.append(f"runs {score:.4f} from the GEOS outline")


def crosses_itself(outline):
    return not Polygon(outline).is_valid


def check_case(case):
    problems = []
    outline = polyline(case["contour"], 0.5)
    if case.get("simpleOnly") and case["closed"] and crosses_itself(outline):
        return None
    if case["closed"]:
        check_closed(case, outline, problems)
    else:
        check_open(case, outline, problems)
    contour = LineString(polyline(case["contour"], 0.25))
    for i, ring in enumerate(case["rings"]):
        # No point nearer the contour than the offset allows.
        allowed = abs(case["offset"]) + ring["pass"] * abs(case["stepover"])
        nearest = LineString(polyline(ring["segments"], 0.5)).distance(contour)
        if nearest < allowed - GOUGE_SLACK:
            problems.append(f"ring {i} comes {nearest:.5f} near the contour, allowed {allowed}")
        # Pocket rings never grow.
        src = ring["from"]
        inner_pts = polyline(ring["segments"])
        outer_pts = polyline(case["rings"][src]["segments"]) if src >= 0 else []
        if src >= 0 and len(inner_pts) >= 4 and len(outer_pts) >= 4:
            inner = Polygon(inner_pts)
            outer = Polygon(outer_pts)
            if inner.is_valid and outer.is_valid and \
                    inner.difference(outer.buffer(1e-4)).area > 1e-6:
                problems.append(f"ring {i} grows beyond ring {src}")
    return problems


def main():
    failures = 0
    cases = 0
    rings = 0
    skipped = 0
    with open(sys.argv[1]) as f:
        for text in f:
            if not text.strip():
                continue
            case = json.loads(text)
            cases += 1
            rings += len(case["rings"])
            problems = check_case(case)
            if problems is None:
                skipped += 1
            elif problems:
                failures += 1
                print(case["name"] + ": " + "; ".join(problems))
    print(f"{cases} cases, {rings} rings, {failures} disagreeing, "
          f"{skipped} contours crossing themselves not compared")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
