#!/usr/bin/env python3
"""The page's words in every language of assets/lang: the shell with them inlined, and a
manifest per language.

    page_texts.py SOURCE_ROOT PAGE_FOLDER SHELL_OUT

Writes SHELL_OUT from web/shell.html with @PAGE_TEXTS@ replaced by a table of each language's
title, short name, loading word, turn hint and direction, and PAGE_FOLDER/manifest-CODE.webmanifest
from web/manifest.webmanifest with that language's name, short name, description, lang and dir.
"""
import json
import os
import sys


def main(root, page, shell_out):
    lang = os.path.join(root, "assets/lang")
    codes = json.load(open(os.path.join(lang, "languages.json"), encoding="utf-8"))
    english = json.load(open(os.path.join(lang, codes[0] + ".json"), encoding="utf-8"))["texts"]
    manifest = json.load(open(os.path.join(root, "web/manifest.webmanifest"), encoding="utf-8"))
    os.makedirs(page, exist_ok=True)
    table = {}
    for code in codes:
        t = json.load(open(os.path.join(lang, code + ".json"), encoding="utf-8"))
        texts = dict(english, **t["texts"])
        table[code] = {"title": texts["title"], "loading": texts["loading"], "turn": texts["page.turn"],
                       "dir": t["direction"]}
        m = dict(manifest, name=texts["title"], short_name=texts["page.short"],
                 description=texts["page.description"], lang=code, dir=t["direction"])
        with open(os.path.join(page, f"manifest-{code}.webmanifest"), "w", encoding="utf-8") as f:
            json.dump(m, f, ensure_ascii=False, indent=2)
            f.write("\n")
    shell = open(os.path.join(root, "web/shell.html"), encoding="utf-8").read()
    shell = shell.replace("@PAGE_TEXTS@", json.dumps(table, ensure_ascii=False, separators=(",", ":")))
    with open(shell_out, "w", encoding="utf-8") as f:
        f.write(shell)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
