#!/usr/bin/env python3
"""Reads the grid export files back with independent readers and prints
what it found as one JSON object, for the C++ tests to compare.

  read_xls.py xls FILE             the workbook through xlrd, plus our own
                                   checks of the compound file and records
  read_xls.py cfb FILE NAME DATA   the stream NAME through xlrd's compound
                                   file reader, compared with the bytes of
                                   the file DATA, plus the container checks
  read_xls.py xlsx FILE            the .xlsx workbook through openpyxl, in the
                                   shape of the xls mode, plus its document
                                   creation time and the zip entries' dates
  read_xls.py csv FILE             the rows through the csv module (";")
  read_xls.py html FILE            the page through html.parser

Every mode reports "problems": a list of sentences, empty when all is well.
"""
import csv
import html.parser
import io
import json
import struct
import sys

ENDOFCHAIN, FREESECT, FATSECT, DIFSECT = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD, 0xFFFFFFFC


def upper(name):
    return "".join(chr(ord(c) - 32) if ("a" <= c <= "z" or (0xE0 <= ord(c) <= 0xFE and ord(c) != 0xF7)) else c
                   for c in name)


def check_compound_file(mem, problems):
    """Checks the container the way a strict reader would; returns
    {name: (data, in_mini_stream)} for the streams of the root storage."""
    if mem[:8] != b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1":
        problems.append("no compound file signature")
        return {}
    (minor, major, order, shift, mini_shift) = struct.unpack_from("<HHHHH", mem, 24)
    if (major, order, shift, mini_shift) != (3, 0xFFFE, 9, 6):
        problems.append("header: version %d, order %x, shifts %d/%d" % (major, order, shift, mini_shift))
    (dir_count, fat_count, dir_start, _, cutoff, minifat_start, minifat_count, difat_start,
     difat_count) = struct.unpack_from("<9I", mem, 40)
    if dir_count != 0 or cutoff != 4096:
        problems.append("header: directory sector count %d, cutoff %d" % (dir_count, cutoff))
    if (len(mem) - 512) % 512:
        problems.append("file size %d is not a whole number of sectors" % len(mem))
    sectors = (len(mem) - 512) // 512

    def sector(n):
        return mem[512 + 512 * n: 1024 + 512 * n]

    # The sector list of the allocation table: header, then extension sectors.
    fat_sectors = list(struct.unpack_from("<109I", mem, 76))
    difat_sectors = []
    s = difat_start
    while s != ENDOFCHAIN and len(difat_sectors) <= sectors:
        if s >= sectors:
            problems.append("DIFAT sector %d outside the file" % s)
            break
        difat_sectors.append(s)
        entries = struct.unpack("<128I", sector(s))
        fat_sectors.extend(entries[:127])
        s = entries[127]
    if len(difat_sectors) != difat_count:
        problems.append("header says %d DIFAT sectors, chain has %d" % (difat_count, len(difat_sectors)))
    listed = [x for x in fat_sectors if x != FREESECT]
    if fat_sectors[len(listed):] != [FREESECT] * (len(fat_sectors) - len(listed)):
        problems.append("DIFAT: free entries between FAT sectors")
    if len(listed) != fat_count:
        problems.append("header says %d FAT sectors, DIFAT lists %d" % (fat_count, len(listed)))
    fat = []
    for s in listed:
        if s >= sectors:
            problems.append("FAT sector %d outside the file" % s)
            return {}
        fat.extend(struct.unpack("<128I", sector(s)))
    if len(fat) < sectors:
        problems.append("FAT has %d entries for %d sectors" % (len(fat), sectors))
        return {}
    if any(x != FREESECT for x in fat[sectors:]):
        problems.append("FAT entries past the end of the file are not free")
    owner = [None] * sectors
    for s in listed:
        owner[s] = "FAT"
        if fat[s] != FATSECT:
            problems.append("FAT sector %d is not marked FATSECT" % s)
    for s in difat_sectors:
        owner[s] = "DIFAT"
        if fat[s] != DIFSECT:
            problems.append("DIFAT sector %d is not marked DIFSECT" % s)

    def chain(table, start, what, mark):
        out, s = [], start
        while s != ENDOFCHAIN:
            if s >= len(table) or (mark is not None and s >= sectors):
                problems.append("%s: chain leaves the table at %d" % (what, s))
                break
            if mark is not None:
                if owner[s] is not None:
                    problems.append("%s: sector %d already used by %s" % (what, s, owner[s]))
                    break
                owner[s] = what
            out.append(s)
            s = table[s]
        return out

    directory = b"".join(sector(s) for s in chain(fat, dir_start, "directory", True))
    entries = [directory[i:i + 128] for i in range(0, len(directory), 128)]
    if not entries:
        return {}

    def entry(i):
        e = entries[i]
        name_len, etype, colour, left, right, child = struct.unpack_from("<HBBIII", e, 64)
        start, size, size_high = struct.unpack_from("<III", e, 116)
        name = e[:max(name_len - 2, 0)].decode("utf-16-le")
        if name_len and e[name_len - 2:name_len] != b"\0\0":
            problems.append("entry %d: name not zero-terminated" % i)
        if size_high:
            problems.append("entry %d: size above 4 GB in a version 3 file" % i)
        return dict(name=name, type=etype, colour=colour, left=left, right=right, child=child, start=start,
                    size=size)

    root = entry(0)
    if root["name"] != "Root Entry" or root["type"] != 5:
        problems.append("entry 0 is %r of type %d, not the root" % (root["name"], root["type"]))
    minifat = []
    for s in chain(fat, minifat_start, "mini FAT", True):
        minifat.extend(struct.unpack("<128I", sector(s)))
    if len(minifat) // 128 != minifat_count:
        problems.append("header says %d mini FAT sectors, chain has %d" % (minifat_count, len(minifat) // 128))
    mini_stream_sectors = chain(fat, root["start"], "mini stream", True) if root["size"] else []
    if len(mini_stream_sectors) != (root["size"] + 511) // 512:
        problems.append("mini stream: %d sectors for %d bytes" % (len(mini_stream_sectors), root["size"]))
    mini_stream = b"".join(sector(s) for s in mini_stream_sectors)
    mini_owner = [None] * (root["size"] // 64)

    # Walk the tree under the root: each name once, in the format's order.
    streams, seen = {}, set()

    def key(name):
        return (len(name), upper(name))

    def walk(i, low, high):
        if i == 0xFFFFFFFF:
            return
        if i in seen or i >= len(entries):
            problems.append("directory tree revisits or leaves at %d" % i)
            return
        seen.add(i)
        e = entry(i)
        if e["colour"] not in (0, 1):
            problems.append("entry %d: colour %d" % (i, e["colour"]))
        if (low is not None and key(e["name"]) <= low) or (high is not None and key(e["name"]) >= high):
            problems.append("entry %r is out of order in the directory tree" % e["name"])
        if e["type"] != 2:
            problems.append("entry %r is of type %d, not a stream" % (e["name"], e["type"]))
        if e["size"] < cutoff:
            sids = chain(minifat, e["start"], "mini %r" % e["name"], None) if e["size"] else []
            for m in sids:
                if m >= len(mini_owner) or mini_owner[m] is not None:
                    problems.append("%r: mini sector %d outside or used twice" % (e["name"], m))
                    continue
                mini_owner[m] = e["name"]
            if len(sids) != (e["size"] + 63) // 64:
                problems.append("%r: %d mini sectors for %d bytes" % (e["name"], len(sids), e["size"]))
            data = b"".join(mini_stream[64 * m:64 * m + 64] for m in sids)[:e["size"]]
        else:
            sids = chain(fat, e["start"], e["name"], True)
            if len(sids) != (e["size"] + 511) // 512:
                problems.append("%r: %d sectors for %d bytes" % (e["name"], len(sids), e["size"]))
            data = b"".join(sector(s) for s in sids)[:e["size"]]
        streams[e["name"]] = (data, e["size"] < cutoff)
        walk(e["left"], low, key(e["name"]))
        walk(e["right"], key(e["name"]), high)

    walk(root["child"], None, None)
    for i in range(1, len(entries)):
        if i not in seen and entries[i] != b"\0" * 64 + b"\0" * 4 + b"\xff" * 12 + b"\0" * 48:
            problems.append("directory entry %d is neither in the tree nor free" % i)
    unused = [s for s in range(sectors) if owner[s] is None]
    if unused:
        problems.append("%d sectors belong to nothing (first %d)" % (len(unused), unused[0]))
    if any(m is None for m in mini_owner):
        problems.append("mini sectors belong to nothing")
    return streams


def records(stream, problems):
    out, pos = [], 0
    while pos + 4 <= len(stream):
        rtype, length = struct.unpack_from("<HH", stream, pos)
        if length > 8224:
            problems.append("record %04x at %d holds %d bytes" % (rtype, pos, length))
        out.append((rtype, pos, stream[pos + 4:pos + 4 + length]))
        pos += 4 + length
    if pos != len(stream):
        problems.append("the stream does not end with a whole record")
    return out


def check_string_table(recs, problems):
    """Parses SST and its CONTINUE records on its own and checks EXTSST."""
    at = next((i for i, r in enumerate(recs) if r[0] == 0x00FC), None)
    if at is None:
        problems.append("no SST")
        return 0
    parts = [recs[at]]
    for r in recs[at + 1:]:
        if r[0] != 0x003C:
            break
        parts.append(r)
    total, unique = struct.unpack_from("<II", parts[0][2], 0)
    part, off = 0, 8
    starts = []
    for k in range(unique):
        data = parts[part][2]
        if off == len(data):
            part, off = part + 1, 0
            data = parts[part][2]
        if off + 3 > len(data):
            problems.append("string %d: header cut by a record end" % k)
            return 0
        starts.append((parts[part][1] + 4 + off, 4 + off))
        cch, flags = struct.unpack_from("<HB", data, off)
        off += 3
        left = cch
        while left:
            if off == len(data):
                part, off = part + 1, 0
                data = parts[part][2]
                flags = data[0]
                off = 1
            size = 2 if flags & 1 else 1
            n = min(left, (len(data) - off) // size)
            if n == 0:
                problems.append("string %d: a character cut by a record end" % k)
                return 0
            off += n * size
            left -= n
    if part != len(parts) - 1 or off != len(parts[part][2]):
        problems.append("SST has bytes after its last string")
    ext = recs[at + len(parts)]
    if ext[0] != 0x00FF:
        problems.append("SST is not followed by EXTSST")
        return len(parts) - 1
    dsst = struct.unpack_from("<H", ext[2], 0)[0]
    buckets = [struct.unpack_from("<IHH", ext[2], 2 + 8 * i) for i in range((len(ext[2]) - 2) // 8)]
    expected = [starts[i] for i in range(0, unique, dsst)] if dsst >= 8 else None
    if expected is None or [(ib, cb) for ib, cb, _ in buckets] != expected:
        problems.append("EXTSST does not point at the string starts")
    return len(parts) - 1


def check_workbook_records(stream, problems):
    recs = records(stream, problems)
    if not recs or recs[0][0] != 0x0809 or recs[0][2][:4] != b"\x00\x06\x05\x00":
        problems.append("the stream does not start with a BIFF8 globals BOF")
        return {}
    kinds = [r[0] for r in recs]
    info = {"fonts": kinds.count(0x0031), "xfs": kinds.count(0x00E0), "continues": 0}
    code_page = [struct.unpack_from("<H", r[2])[0] for r in recs if r[0] == 0x0042]
    if code_page != [1200]:
        problems.append("CODEPAGE is %r" % code_page)
    for r in recs:
        if r[0] == 0x0085:
            offset = struct.unpack_from("<I", r[2])[0]
            if stream[offset:offset + 2] != b"\x09\x08" or stream[offset + 6:offset + 8] != b"\x10\x00":
                problems.append("BOUNDSHEET points at %d, which is no worksheet BOF" % offset)
    if recs[-1][0] != 0x000A:
        problems.append("the stream does not end with EOF")
    info["continues"] = check_string_table(recs, problems)
    return info


def read_xls(path):
    import xlrd
    problems = []
    with open(path, "rb") as f:
        mem = f.read()
    streams = check_compound_file(mem, problems)
    result = {"problems": problems}
    if "Workbook" not in streams:
        problems.append("no Workbook stream")
        return result
    stream, in_mini = streams["Workbook"]
    result["workbook_size"] = len(stream)
    result["in_mini_stream"] = in_mini
    result["records"] = check_workbook_records(stream, problems)
    log = io.StringIO()
    book = xlrd.open_workbook(file_contents=mem, formatting_info=True, logfile=log)
    sheets = []
    for sheet in book.sheets():
        rows = []
        for r in range(sheet.nrows):
            row = []
            for cell in sheet.row(r):
                if cell.ctype == xlrd.XL_CELL_TEXT:
                    row.append(cell.value)
                elif cell.ctype == xlrd.XL_CELL_NUMBER:
                    row.append(float(cell.value))
                elif cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    row.append(None)
                else:
                    row.append({"ctype": cell.ctype, "value": repr(cell.value)})
            rows.append(row)
        def bold(r, c):
            font = book.font_list[book.xf_list[sheet.cell_xf_index(r, c)].font_index]
            return bool(font.bold) and font.weight == 700
        bold = [[bold(r, c) for c in range(sheet.row_len(r))] for r in range(min(sheet.nrows, 3))]
        sheets.append({
            "name": sheet.name,
            "rows": rows,
            "merged": [list(m) for m in sheet.merged_cells],
            "widths": {str(c): info.width for c, info in sheet.colinfo_map.items()},
            "hidden": [c for c, info in sheet.colinfo_map.items() if info.hidden],
            "frozen_rows": sheet.horz_split_pos if sheet.panes_are_frozen else 0,
            "bold": bold,
        })
    result["sheets"] = sheets
    if log.getvalue():
        problems.append("xlrd: " + log.getvalue())
    return result


def read_stream(path, name, data_path):
    from xlrd import compdoc
    problems = []
    with open(path, "rb") as f:
        mem = f.read()
    with open(data_path, "rb") as f:
        expected = f.read()
    streams = check_compound_file(mem, problems)
    ours = streams.get(name)
    log = io.StringIO()
    theirs = compdoc.CompDoc(mem, logfile=log).get_named_stream(name)
    if log.getvalue():
        problems.append("xlrd: " + log.getvalue())
    return {"problems": problems, "streams": sorted(streams),
            "equal": ours is not None and ours[0] == expected and bytes(theirs or b"") == expected,
            "in_mini_stream": ours is not None and ours[1]}


def read_xlsx(path):
    import openpyxl
    import zipfile
    from openpyxl.utils import column_index_from_string
    problems = []
    book = openpyxl.load_workbook(path)
    sheets = []
    for sheet in book.worksheets:
        rows = []
        for row in sheet.iter_rows(min_row=1, max_row=sheet.max_row):
            cells = []
            for cell in row:
                value = cell.value
                if isinstance(value, bool) or not (value is None or isinstance(value, (int, float, str))):
                    cells.append({"type": type(value).__name__, "value": repr(value)})
                elif isinstance(value, (int, float)):
                    cells.append(float(value))
                else:
                    cells.append(value)
            while cells and cells[-1] is None:
                cells.pop()
            rows.append(cells)
        frozen = 0
        if sheet.freeze_panes:
            frozen = sheet[sheet.freeze_panes].row - 1
        merged = sorted([m.min_row - 1, m.max_row, m.min_col - 1, m.max_col] for m in sheet.merged_cells.ranges)
        widths, hidden = {}, []
        for letter, dim in sheet.column_dimensions.items():
            for c in range(dim.min or column_index_from_string(letter), (dim.max or column_index_from_string(letter)) + 1):
                if dim.customWidth:
                    widths[str(c - 1)] = dim.width
                if dim.hidden:
                    hidden.append(c - 1)
        header = [[bool(sheet.cell(r, c).font.b) for c in range(1, sheet.max_column + 1)] for r in (1, 2)]
        fill = sheet.cell(2, 1).fill
        sheets.append({
            "name": sheet.title,
            "rows": rows,
            "merged": merged,
            "widths": widths,
            "hidden": sorted(hidden),
            "frozen_rows": frozen,
            "bold": header,
            "header_fill": fill.fgColor.rgb if fill.fill_type == "solid" else None,
        })
    with zipfile.ZipFile(path) as z:
        dates = sorted({"%04d-%02d-%02d %02d:%02d:%02d" % i.date_time for i in z.infolist()})
    created = book.properties.created
    return {"problems": problems, "sheets": sheets, "created": created.isoformat() if created else None,
            "zip_dates": dates}


def read_csv(path):
    with open(path, "rb") as f:
        raw = f.read()
    text = raw.decode("utf-8-sig")
    rows = list(csv.reader(io.StringIO(text, newline=""), delimiter=";"))
    return {"problems": [], "bom": raw.startswith(b"\xEF\xBB\xBF"), "rows": rows}


class PageReader(html.parser.HTMLParser):
    VOID = {"meta", "br", "col", "link"}

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.problems, self.open, self.rows, self.title, self.charset = [], [], [], None, None
        self.cell, self.text = None, None

    def handle_decl(self, decl):
        self.doctype = decl

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "meta" and "charset" in attrs:
            self.charset = attrs["charset"]
        if tag not in self.VOID:
            self.open.append(tag)
        if tag == "tr":
            self.rows.append([])
        if tag in ("td", "th"):
            self.cell = {"tag": tag, "colspan": int(attrs.get("colspan", "1")), "class": attrs.get("class")}
            self.text = ""
        if tag == "title":
            self.text = ""

    def handle_endtag(self, tag):
        if not self.open or self.open[-1] != tag:
            self.problems.append("</%s> closes %r" % (tag, self.open[-1] if self.open else None))
            return
        self.open.pop()
        if tag in ("td", "th"):
            self.cell["text"] = self.text
            self.rows[-1].append(self.cell)
            self.text = None
        if tag == "title":
            self.title, self.text = self.text, None

    def handle_data(self, data):
        if self.text is not None:
            self.text += data


def read_html(path):
    with open(path, "rb") as f:
        text = f.read().decode("utf-8")
    page = PageReader()
    page.doctype = None
    page.feed(text)
    page.close()
    if page.open:
        page.problems.append("tags left open: %r" % page.open)
    return {"problems": page.problems, "doctype": page.doctype, "charset": page.charset, "title": page.title,
            "rows": page.rows}


def main():
    mode = sys.argv[1]
    if mode == "xls":
        result = read_xls(sys.argv[2])
    elif mode == "cfb":
        result = read_stream(sys.argv[2], sys.argv[3], sys.argv[4])
    elif mode == "xlsx":
        result = read_xlsx(sys.argv[2])
    elif mode == "csv":
        result = read_csv(sys.argv[2])
    elif mode == "html":
        result = read_html(sys.argv[2])
    else:
        sys.exit("unknown mode " + mode)
    json.dump(result, sys.stdout)


if __name__ == "__main__":
    main()
