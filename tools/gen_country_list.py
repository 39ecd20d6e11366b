#!/usr/bin/env python3
"""Writes data/country.json from the ISO 3166-1 list of Debian's iso-codes package.

Each element holds the country's "name" and its two-letter "code", sorted by name.
Non-ASCII characters are written as \\u escapes so the file is plain ASCII.
Usage: tools/gen_country_list.py [source.json] [output.json]
"""
import json
import sys

src = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/iso-codes/json/iso_3166-1.json"
out = sys.argv[2] if len(sys.argv) > 2 else "data/country.json"

with open(src, encoding="utf-8") as f:
    entries = json.load(f)["3166-1"]
countries = sorted(({"name": e["name"], "code": e["alpha_2"]} for e in entries),
                   key=lambda c: c["name"].casefold())
with open(out, "w", encoding="ascii") as f:
    f.write(json.dumps(countries, ensure_ascii=True, separators=(", ", ": ")))
print(f"{len(countries)} countries written to {out}")
