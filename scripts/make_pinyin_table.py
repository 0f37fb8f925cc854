#!/usr/bin/env python3
"""Writes the pinyin readings table as C++ source, from the readings dictionary of go-pinyin.

Usage: make_pinyin_table.py <pinyin_dict.go> <output.cpp>

The dictionary maps a code point to its readings with tone marks ("0x4E50: "lè,yuè""). The table keeps
every reading of a character with the tones removed and ü written as v ("lǜ" → "lv"); readings that
differ only in tone become one. Layout (read by src/phraselist/portable/pinyin_table.cpp):
  syllables      every distinct toneless syllable, sorted, as one text with start offsets
  reading sets   each distinct set of syllable ids; set 0 is "no reading"
  dense          a set id for every code point from U+3400 to U+9FFF (Extension A, the URO)
  sparse         (code point << 14 | set id) for every other character, sorted by code point
"""
import re
import sys
import unicodedata

DENSE_FIRST, DENSE_LAST = 0x3400, 0x9FFF
SET_BITS = 14
MAX_CODE_POINT = 0x3FFFF  # 18 bits, so a sparse entry fits 32 bits

NOTICE = """\
Pinyin readings from go-pinyin's pinyin_dict.go (Debian package golang-github-mozillazg-go-pinyin-dev),
derived from the Unicode Han Database (Unihan) readings via mozillazg/pinyin-data.

Copyright (c) 2016 mozillazg

Permission is hereby granted, free of charge, to any person obtaining a copy
of this software and associated documentation files (the "Software"), to deal
in the Software without restriction, including without limitation the rights
to use, copy, modify, merge, publish, distribute, sublicense, and/or sell
copies of the Software, and to permit persons to whom the Software is
furnished to do so, subject to the following conditions:

The above copyright notice and this permission notice shall be included in all
copies or substantial portions of the Software.

THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE
AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER
LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM,
OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE
SOFTWARE."""


def toneless(reading):
    """'lǜ' → 'lv', 'zhāng' → 'zhang', 'ê̄' → 'e'."""
    out = []
    for ch in unicodedata.normalize("NFD", reading):
        if ch == "\u0308":  # diaeresis: ü is written v, as pinyin keyboards do
            if not out or out[-1] != "u":
                raise ValueError(f"diaeresis not on u in {reading!r}")
            out[-1] = "v"
        elif not unicodedata.combining(ch):
            out.append(ch)
    syllable = "".join(out)
    if not re.fullmatch(r"[a-z]{1,6}", syllable):
        raise ValueError(f"unexpected reading {reading!r}")
    return syllable


def read_dictionary(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    entries = {}
    for match in re.finditer(r'0x([0-9A-Fa-f]+):\s*"([^"]*)"', text):
        code_point = int(match.group(1), 16)
        syllables = []
        for reading in match.group(2).split(","):
            syllable = toneless(reading.strip())
            if syllable not in syllables:
                syllables.append(syllable)
        if code_point > MAX_CODE_POINT:
            raise ValueError(f"code point U+{code_point:X} beyond the table's range")
        entries[code_point] = syllables
    if len(entries) < 20000:
        raise ValueError(f"only {len(entries)} entries read from {path}: not the dictionary expected")
    return entries


def c_array(type_name, name, values, per_line=16):
    lines = []
    for i in range(0, len(values), per_line):
        lines.append("    " + ", ".join(str(v) for v in values[i:i + per_line]) + ",")
    body = "\n".join(lines)
    return (f"static const {type_name} {name}Data[] = {{\n{body}\n}};\n"
            f"const std::span<const {type_name}> {name}({name}Data);\n")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    entries = read_dictionary(sys.argv[1])

    syllables = sorted({s for readings in entries.values() for s in readings})
    syllable_id = {s: i for i, s in enumerate(syllables)}
    syllable_starts = [0]
    for s in syllables:
        syllable_starts.append(syllable_starts[-1] + len(s))

    set_id = {(): 0}
    set_starts = [0, 0]  # set 0, "no reading", is empty
    set_members = []
    dense = [0] * (DENSE_LAST - DENSE_FIRST + 1)
    sparse = []
    for code_point in sorted(entries):
        key = tuple(syllable_id[s] for s in entries[code_point])
        if key not in set_id:
            set_id[key] = len(set_id)
            set_members.extend(key)
            set_starts.append(len(set_members))
        sid = set_id[key]
        if DENSE_FIRST <= code_point <= DENSE_LAST:
            dense[code_point - DENSE_FIRST] = sid
        else:
            sparse.append(code_point << SET_BITS | sid)
    if len(set_id) >= 1 << SET_BITS:
        raise ValueError(f"{len(set_id)} reading sets do not fit {SET_BITS} bits")

    notice = "\n".join(("// " + line).rstrip() for line in NOTICE.splitlines())
    out = [
        "// Generated by scripts/make_pinyin_table.py at build time. Do not edit.\n//\n",
        notice,
        "\n\n#include \"phraselist/portable/pinyin_table_data.h\"\n\nnamespace pinyin_data {\n\n",
        f'const std::string_view kSyllableText =\n    "{"".join(syllables)}";\n',
        c_array("uint16_t", "kSyllableStarts", syllable_starts),
        c_array("uint16_t", "kSetStarts", set_starts),
        c_array("uint16_t", "kSetSyllables", set_members),
        c_array("uint16_t", "kDenseSets", dense),
        c_array("uint32_t", "kSparseEntries", sparse, per_line=8),
        "\n}  // namespace pinyin_data\n",
    ]
    with open(sys.argv[2], "w", encoding="utf-8", newline="\n") as f:
        f.write("".join(out))


if __name__ == "__main__":
    main()
