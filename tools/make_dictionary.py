#!/usr/bin/env python3
"""Builds the term dictionary file DopZ/UA/d.dct from its readable source.

The source is a UTF-8 text of lines "Russian<TAB>Ukrainian"; empty lines and
lines starting with "#" are skipped. The dictionary file is a zip archive
with one entry, "DICTIONARY.xml": an Excel 2003 XML workbook whose first
worksheet's table has one row per term, the Russian text in the first cell
and the Ukrainian text in the second.

The output is reproducible: fixed entry time and attributes, rows in source
order, so rebuilding an unchanged source gives the same bytes.

Usage: tools/make_dictionary.py [SOURCE.tsv [OUTPUT.dct]]
"""

import pathlib
import sys
import zipfile
from xml.sax.saxutils import escape

ROOT = pathlib.Path(__file__).resolve().parent.parent
DEFAULT_SOURCE = ROOT / "data" / "DopZ" / "UA" / "d.dct.tsv"
DEFAULT_OUTPUT = ROOT / "data" / "DopZ" / "UA" / "d.dct"


def read_pairs(source):
    pairs = []
    for number, line in enumerate(source.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        parts = line.split("\t")
        if len(parts) != 2 or not parts[0].strip() or not parts[1].strip():
            raise SystemExit(f"{source}:{number}: expected 'Russian<TAB>Ukrainian'")
        pairs.append((parts[0].strip(), parts[1].strip()))
    return pairs


def workbook(pairs):
    cell = '<Cell><Data ss:Type="String">{}</Data></Cell>'
    rows = "\n".join(
        "   <Row>" + cell.format(escape(a)) + cell.format(escape(b)) + "</Row>" for a, b in pairs
    )
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<?mso-application progid="Excel.Sheet"?>\n'
        '<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet"\n'
        ' xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet">\n'
        ' <Worksheet ss:Name="DICTIONARY">\n'
        "  <Table>\n" + rows + "\n  </Table>\n"
        " </Worksheet>\n"
        "</Workbook>\n"
    )


def main(argv):
    source = pathlib.Path(argv[1]) if len(argv) > 1 else DEFAULT_SOURCE
    output = pathlib.Path(argv[2]) if len(argv) > 2 else DEFAULT_OUTPUT
    pairs = read_pairs(source)
    info = zipfile.ZipInfo("DICTIONARY.xml", date_time=(1980, 1, 1, 0, 0, 0))
    info.compress_type = zipfile.ZIP_DEFLATED
    info.external_attr = 0o644 << 16
    with zipfile.ZipFile(output, "w") as archive:
        archive.writestr(info, workbook(pairs).encode("utf-8"))
    print(f"{output}: {len(pairs)} terms")


if __name__ == "__main__":
    main(sys.argv)
