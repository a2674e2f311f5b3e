"""Loads the system's plot files the way their viewers do and checks that what loads is what the files
declare. Usage: read_outputs.py vtk|stl|tecplot|oogl|xgraph FILE...

vtk      legacy VTK frames, loaded by VTK's reader; the points, the cells of every kind and the point,
         cell and field data tuples it gives equal the counts the file declares.
stl      facet files ("facet normal ... endfacet"), loaded by VTK's STL reader: one triangle per facet.
         The system writes the facets without the "solid"/"endsolid" lines around them; the reader
         gets a copy with those two lines added.
tecplot  ASCII tecplot files, parsed here (Debian has no Tecplot, and VTK's Tecplot reader drops
         ordered zones written without F=POINT and does not check corner numbers): every zone holds
         the rows of values and the elements of in-range corners its header declares.
oogl     geomview OOGL files (LIST, OFF, VECT, SKEL, QUAD, SPHERE, appearance blocks), parsed here:
         every count in an object's header matches what follows it, and every index is in range.
xgraph   xgraph files, parsed here: option lines, quoted data-set names, "move" lines and coordinate
         lines of one width throughout the file.

Prints one line per file and exits with 1 when any file fails.
"""

import os
import re
import sys
import tempfile


class Bad(Exception):
    pass


def number(token, what):
    try:
        return float(token)
    except ValueError:
        raise Bad(f"{what}: '{token}' is not a number")


def count(token, what):
    try:
        value = int(token)
    except ValueError:
        raise Bad(f"{what}: '{token}' is not a count")
    if value < 0:
        raise Bad(f"{what}: negative count {value}")
    return value


# --- VTK --------------------------------------------------------------------------------------------

SIZES = {"bit": 1, "unsigned_char": 1, "char": 1, "unsigned_short": 2, "short": 2, "unsigned_int": 4,
         "int": 4, "unsigned_long": 8, "long": 8, "vtktypeint64": 8, "vtktypeuint64": 8, "float": 4,
         "double": 8}


class LegacyWalk:
    """Walks a legacy VTK file keyword by keyword, stepping over ASCII or binary value blocks."""

    def __init__(self, data):
        self.data = data
        self.at = 0
        lines = [self.line() for _ in range(4)]
        if not lines[0].startswith("# vtk DataFile Version"):
            raise Bad("no '# vtk DataFile Version' line")
        self.binary = lines[2].strip().upper() == "BINARY"
        if not self.binary and lines[2].strip().upper() != "ASCII":
            raise Bad(f"third line is '{lines[2].strip()}', not ASCII or BINARY")
        words = lines[3].split()
        if len(words) != 2 or words[0].upper() != "DATASET":
            raise Bad(f"fourth line is '{lines[3].strip()}', not DATASET <type>")
        self.dataset = words[1].upper()

    def line(self):
        end = self.data.find(b"\n", self.at)
        if end < 0:
            end = len(self.data)
        text = self.data[self.at:end].decode("latin-1")
        self.at = end + 1
        return text

    def words(self):
        """The next non-blank line's words, or None at the end."""
        while self.at < len(self.data):
            words = self.line().split()
            if words:
                return words
        return None

    def skip(self, n, kind, what):
        """Steps over n values of the given type."""
        if self.binary:
            size = SIZES.get(kind.lower())
            if size is None:
                raise Bad(f"{what}: unknown type {kind}")
            end = self.at + n * size
            if end > len(self.data):
                raise Bad(f"{what}: {n} {kind} values declared, the file ends first")
            self.at = end
            if self.at < len(self.data) and self.data[self.at:self.at + 1] == b"\n":
                self.at += 1
            return
        left = n
        while left > 0:
            words = self.words()
            if words is None:
                raise Bad(f"{what}: {n} values declared, {n - left} found")
            for w in words:
                number(w, what)
            left -= len(words)
        if left < 0:
            raise Bad(f"{what}: {n} values declared, more on the last line")


def declared_vtk(data):
    """The counts the file declares: dataset type, points, cells by kind, data tuples."""
    walk = LegacyWalk(data)
    declared = {"dataset": walk.dataset, "fields": {}}
    attached = None  # "point" or "cell" once POINT_DATA or CELL_DATA was met
    while True:
        words = walk.words()
        if words is None:
            return declared
        key = words[0].upper()
        if key == "FIELD":
            arrays = count(words[2], "FIELD")
            for _ in range(arrays):
                name, comps, tuples, kind = walk.words()[:4]
                declared["fields"][(attached, name)] = count(tuples, name)
                walk.skip(count(comps, name) * count(tuples, name), kind, name)
        elif key == "POINTS":
            declared["points"] = count(words[1], "POINTS")
            walk.skip(3 * declared["points"], words[2], "POINTS")
        elif key in ("VERTICES", "LINES", "POLYGONS", "TRIANGLE_STRIPS", "CELLS"):
            declared[key] = count(words[1], key)
            walk.skip(count(words[2], key), "int", key)
        elif key == "CELL_TYPES":
            walk.skip(count(words[1], key), "int", key)
        elif key == "DIMENSIONS":
            dims = [count(w, key) for w in words[1:4]]
            declared["points"] = dims[0] * dims[1] * dims[2]
        elif key in ("ORIGIN", "SPACING", "ASPECT_RATIO"):
            pass
        elif key in ("X_COORDINATES", "Y_COORDINATES", "Z_COORDINATES"):
            walk.skip(count(words[1], key), words[2], key)
        elif key in ("POINT_DATA", "CELL_DATA"):
            attached = key.split("_")[0].lower()
            declared[attached + "_data"] = count(words[1], key)
        elif key in ("SCALARS", "VECTORS", "NORMALS", "TENSORS", "TEXTURE_COORDINATES", "COLOR_SCALARS"):
            if attached is None:
                raise Bad(f"{key} before POINT_DATA or CELL_DATA")
            n = declared[attached + "_data"]
            if key == "SCALARS":
                comps = count(words[3], key) if len(words) > 3 else 1
                lookup = walk.words()
                if not lookup or lookup[0].upper() != "LOOKUP_TABLE":
                    raise Bad(f"SCALARS {words[1]} without LOOKUP_TABLE")
                walk.skip(n * comps, words[2], words[1])
            elif key == "TEXTURE_COORDINATES":
                walk.skip(n * count(words[2], key), words[3], words[1])
            elif key == "COLOR_SCALARS":
                walk.skip(n * count(words[2], key), "unsigned_char" if walk.binary else "float", words[1])
            else:
                walk.skip(n * (9 if key == "TENSORS" else 3), words[2], words[1])
            declared["fields"][(attached, words[1])] = n
        elif key == "LOOKUP_TABLE":
            walk.skip(4 * count(words[2], key), "unsigned_char" if walk.binary else "float", key)
        else:
            raise Bad(f"unknown keyword {words[0]}")


def vtk_messages():
    """Collects VTK's error and warning texts instead of letting them go to the terminal."""
    from vtkmodules.vtkCommonCore import vtkOutputWindow, vtkStringOutputWindow
    window = vtkStringOutputWindow()
    vtkOutputWindow.SetInstance(window)
    return window


def check_vtk(path):
    from vtkmodules.vtkIOLegacy import vtkGenericDataObjectReader
    with open(path, "rb") as f:
        declared = declared_vtk(f.read())
    messages = vtk_messages()
    reader = vtkGenericDataObjectReader()
    reader.SetFileName(path)
    reader.Update()
    if reader.GetErrorCode() or messages.GetOutput().strip():
        raise Bad(f"VTK's reader reports: {messages.GetOutput().strip() or reader.GetErrorCode()}")
    data = reader.GetOutput()
    if data is None:
        raise Bad("VTK's reader gives no data set")
    found = {"points": data.GetNumberOfPoints()}
    kinds = {"VERTICES": "GetNumberOfVerts", "LINES": "GetNumberOfLines", "POLYGONS": "GetNumberOfPolys",
             "TRIANGLE_STRIPS": "GetNumberOfStrips"}
    for key, getter in kinds.items():
        if key in declared or hasattr(data, getter):
            found[key] = getattr(data, getter)() if hasattr(data, getter) else None
    if "CELLS" in declared:
        found["CELLS"] = data.GetNumberOfCells()
    for (attached, name), n in declared["fields"].items():
        holder = {"point": data.GetPointData(), "cell": data.GetCellData(), None: data.GetFieldData()}[attached]
        array = holder.GetAbstractArray(name)
        got = array.GetNumberOfTuples() if array is not None else None
        if got != n:
            raise Bad(f"{attached or 'field'} data {name}: {n} tuples declared, the reader gives {got}")
    for key, got in found.items():
        want = declared.get(key, 0)
        if got != want:
            raise Bad(f"{key}: {want} declared, the reader gives {got}")
    return ", ".join(f"{k.lower()} {v}" for k, v in found.items() if v or k == "points")


def check_stl(path):
    from vtkmodules.vtkIOGeometry import vtkSTLReader
    with open(path, "rb") as f:
        text = f.read()
    facets = len(re.findall(rb"^\s*facet\s+normal\b", text, re.M))
    ends = len(re.findall(rb"^\s*endfacet\b", text, re.M))
    if facets != ends:
        raise Bad(f"{facets} facets begun, {ends} ended")
    with tempfile.NamedTemporaryFile(suffix=".stl") as copy:
        if not text.lstrip().startswith(b"solid"):
            text = b"solid surfaces\n" + text + b"endsolid surfaces\n"
        copy.write(text)
        copy.flush()
        messages = vtk_messages()
        reader = vtkSTLReader()
        reader.MergingOff()
        reader.SetFileName(copy.name)
        reader.Update()
    if reader.GetErrorCode() or messages.GetOutput().strip():
        raise Bad(f"VTK's STL reader reports: {messages.GetOutput().strip() or reader.GetErrorCode()}")
    got = reader.GetOutput().GetNumberOfPolys()
    if got != facets:
        raise Bad(f"{facets} facets, the STL reader gives {got} triangles")
    return f"{facets} facets"


CORNERS = {"TRIANGLE": 3, "FETRIANGLE": 3, "QUADRILATERAL": 4, "FEQUADRILATERAL": 4, "TETRAHEDRON": 4,
           "FETETRAHEDRON": 4, "BRICK": 8, "FEBRICK": 8}


def check_tecplot(path):
    """Zones of an ASCII tecplot file: each ordered zone (I, J, K) holds I*J*K rows of values, each
    finite-element zone (N, E) N rows of values and E elements of in-range corners."""
    with open(path, encoding="latin-1") as f:
        lines = f.read().splitlines()
    nvars = 3
    zones = []  # (header, [tokens])
    for number_, line in enumerate(lines, 1):
        text = line.strip()
        if not text:
            continue
        key = re.match(r"([A-Za-z]+)\s*=", text)
        if key and key.group(1).upper() == "TITLE" and not zones:
            continue
        if key and key.group(1).upper() == "VARIABLES" and not zones:
            nvars = len(re.findall(r'"[^"]*"', text)) or len(text.split("=", 1)[1].replace(",", " ").split())
            continue
        if re.match(r"ZONE\b", text, re.I):
            zones.append(([number_, text], []))
            continue
        if not zones:
            raise Bad(f"line {number_}: data before the first ZONE")
        header, values = zones[-1]
        if key and not values:
            header.append(text)  # a continued zone header: F=..., ET=...
            continue
        values.extend(text.replace(",", " ").split())
    if not zones:
        raise Bad("no ZONE")
    for header, values in zones:
        where = f"zone at line {header[0]}"
        attrs = dict((k.upper(), v.upper())
                     for k, v in re.findall(r"\b([A-Za-z]+)\s*=\s*([A-Za-z0-9]+)", " ".join(header[1:])))
        if "N" in attrs and "E" in attrs:
            points, elements = count(attrs["N"], where), count(attrs["E"], where)
            kind = attrs.get("ET", attrs.get("ZONETYPE", ""))
            corners = CORNERS.get(kind)
            if corners is None:
                raise Bad(f"{where}: element type '{kind}'")
        elif "I" in attrs:
            points = 1
            for axis in "IJK":
                points *= count(attrs.get(axis, "1"), where)
            elements, corners = 0, 0
        else:
            raise Bad(f"{where}: no sizes (I, or N and E)")
        want = points * nvars + elements * corners
        if len(values) != want:
            raise Bad(f"{where}: {points} points of {nvars} values and {elements} elements of {corners} "
                      f"corners declared ({want} values), {len(values)} values follow")
        for v in values[:points * nvars]:
            number(v, where)
        for v in values[points * nvars:]:
            corner = count(v, where)
            if not 1 <= corner <= points:
                raise Bad(f"{where}: corner {corner} of {points} points")
    return f"{len(zones)} zones"


# --- geomview OOGL ------------------------------------------------------------------------------------

class Tokens:
    """Whitespace-separated tokens with their line numbers; braces are tokens of their own."""

    def __init__(self, text):
        self.items = []
        for number_, line in enumerate(text.splitlines(), 1):
            line = line.split("#", 1)[0]
            for token in re.findall(r"[{}]|[^\s{}]+", line):
                self.items.append((token, number_))
        self.at = 0

    def peek(self):
        return self.items[self.at][0] if self.at < len(self.items) else None

    def take(self, what):
        if self.at >= len(self.items):
            raise Bad(f"{what}: the file ends")
        self.at += 1
        return self.items[self.at - 1][0]

    def line(self):
        return self.items[self.at - 1][1] if self.at else 0

    def rest_of_line(self, line):
        """The tokens left on the given line (not braces)."""
        taken = []
        while self.at < len(self.items) and self.items[self.at][1] == line and self.peek() not in "{}":
            taken.append(self.take("line"))
        return taken

    def numbers(self, n, what):
        return [number(self.take(what), what) for _ in range(n)]


OOGL_PREFIX = re.compile(r"^(ST|C|N|4|U)*")


def indexed(tokens, nverts, what):
    """A face or polyline line: a vertex count, that many vertex indices below nverts, and an optional
    colour of at most 4 values on the rest of the line."""
    n = count(tokens.take(what), what)
    line = tokens.line()
    for _ in range(n):
        index = count(tokens.take(what), what)
        if index >= nverts:
            raise Bad(f"{what}: vertex {index} of {nverts}")
    colour = [number(t, what) for t in tokens.rest_of_line(line)]
    if len(colour) > 4:
        raise Bad(f"{what}: {len(colour)} colour values")


def oogl_object(tokens, counts, depth=0):
    """Parses one object: braced or bare, with an optional appearance block."""
    if depth > 64:
        raise Bad("objects nested too deep")
    braced = tokens.peek() == "{"
    if braced:
        tokens.take("object")
    keyword = tokens.take("object keyword")
    while keyword == "appearance":
        appearance(tokens)
        keyword = tokens.take("object keyword")
    base = OOGL_PREFIX.sub("", keyword)
    what = f"{keyword} at line {tokens.line()}"
    if keyword == "LIST":
        while tokens.peek() not in ("}", None):
            oogl_object(tokens, counts, depth + 1)
    elif base == "OFF":
        header = tokens.take(what)
        nverts, nfaces = count(header, what), count(tokens.take(what), what)
        count(tokens.take(what), what)  # edges, unused
        tokens.numbers((4 if "4" in keyword else 3) * nverts + (4 if "C" in keyword else 0) * nverts
                       + (3 if "N" in keyword else 0) * nverts, what)
        for face in range(nfaces):
            indexed(tokens, nverts, f"{what}, face {face}")
    elif base == "VECT":
        nlines, nverts, ncolours = (count(tokens.take(what), what) for _ in range(3))
        per_line = [abs(int(number(tokens.take(what), what))) for _ in range(nlines)]
        colours = [count(tokens.take(what), what) for _ in range(nlines)]
        if sum(per_line) != nverts:
            raise Bad(f"{what}: {nverts} vertices declared, the polylines hold {sum(per_line)}")
        if sum(colours) != ncolours:
            raise Bad(f"{what}: {ncolours} colours declared, the polylines use {sum(colours)}")
        tokens.numbers((4 if "4" in keyword else 3) * nverts + 4 * ncolours, what)
    elif base == "SKEL":
        nverts, nlines = count(tokens.take(what), what), count(tokens.take(what), what)
        tokens.numbers((4 if "4" in keyword else 3) * nverts, what)
        for polyline in range(nlines):
            indexed(tokens, nverts, f"{what}, polyline {polyline}")
    elif base == "QUAD":
        values = []
        while tokens.peek() not in ("}", None):
            values.append(number(tokens.take(what), what))
        per_vertex = 3 + (4 if "C" in keyword else 0) + (3 if "N" in keyword else 0)
        if len(values) % (4 * per_vertex):
            raise Bad(f"{what}: {len(values)} values, not whole quadrilaterals")
    elif base == "SPHERE":
        tokens.numbers(4, what)
    else:
        raise Bad(f"unknown object {keyword} at line {tokens.line()}")
    counts[base or keyword] = counts.get(base or keyword, 0) + 1
    if braced and tokens.take(f"end of {what}") != "}":
        raise Bad(f"{what}: more values than declared before line {tokens.line()}")


def appearance(tokens):
    if tokens.take("appearance") != "{":
        raise Bad(f"appearance without a block at line {tokens.line()}")
    depth = 1
    while depth:
        token = tokens.take("appearance block")
        depth += {"{": 1, "}": -1}.get(token, 0)


def check_oogl(path):
    with open(path, encoding="latin-1") as f:
        tokens = Tokens(f.read())
    counts = {}
    if tokens.peek() is None:
        raise Bad("empty file")
    while tokens.peek() is not None:
        oogl_object(tokens, counts)
    return ", ".join(f"{n} {k}" for k, n in sorted(counts.items()))


# --- xgraph -------------------------------------------------------------------------------------------

def check_xgraph(path):
    width = None
    sets = points = 0
    with open(path, encoding="latin-1") as f:
        lines = f.read().splitlines()
    for number_, line in enumerate(lines, 1):
        text = line.strip()
        if not text:
            continue
        if re.match(r"^[A-Za-z][A-Za-z.]*:\s", text + " "):
            continue  # an option line of the header
        if text.startswith('"'):
            if not text.endswith('"') or len(text) < 2:
                raise Bad(f"line {number_}: unterminated data-set name")
            sets += 1
            continue
        words = text.split()
        if words[0] == "move" or words[0] == "draw":
            words = words[1:]
        values = [number(w, f"line {number_}") for w in words]
        if len(values) not in (2, 3):
            raise Bad(f"line {number_}: {len(values)} coordinates")
        if width is None:
            width = len(values)
        elif len(values) != width:
            raise Bad(f"line {number_}: {len(values)} coordinates where earlier lines have {width}")
        points += 1
    return f"{sets} named data sets, {points} points"


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    check = {"vtk": check_vtk, "stl": check_stl, "tecplot": check_tecplot, "oogl": check_oogl,
             "xgraph": check_xgraph}.get(sys.argv[1])
    if check is None:
        sys.exit(f"unknown kind {sys.argv[1]}")
    status = 0
    for path in sys.argv[2:]:
        try:
            print(f"{path}: {check(path)}")
        except (Bad, OSError, UnicodeError) as e:
            print(f"FAIL: {path}: {e}", file=sys.stderr)
            status = 1
    sys.exit(status)


if __name__ == "__main__":
    main()
