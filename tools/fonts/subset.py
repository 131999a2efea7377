#!/usr/bin/env python3
"""Cuts each face of tools/fonts/faces.json down to the letters the language tables use.

Each face keeps the letters of the languages drawn in it (their texts and their own names), the
printable ASCII it has (store addresses, digits) and, for the Latin face, the accented letters of
the reviewers' pseudo-language; every layout feature stays, so that Arabic still joins and
Devanagari still forms its conjuncts. A face other than the Latin one gets line metrics that
reach exactly as high and as low as its kept letters do: Noto's Arabic allows for marks stacked
far above and below that the game's words never use, which would space its lines twice as far
apart as the Latin ones. Writes <face>.ttf (or .otf for CFF outlines) into the output folder and
a list of what it wrote.

    subset.py SOURCE_ROOT OUTPUT_FOLDER
"""
import json
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

# The pseudo-language's letters (engine/texts.cpp) and its brackets.
PSEUDO = "ÅÇĐËĜĤÎĴĶĻÑÖÞŔŠŢÛŴÝŽåçđéƒĝĥîĵķļñöþŕšţûŵýžŀ[]"
ASCII = "".join(chr(c) for c in range(0x20, 0x7F))


def main(root, out):
    faces = json.load(open(os.path.join(root, "tools/fonts/faces.json"), encoding="utf-8"))
    lang = os.path.join(root, "assets/lang")
    wanted = {name: set(ASCII) for name in faces}
    wanted["latin"] |= set(PSEUDO)
    for code in json.load(open(os.path.join(lang, "languages.json"), encoding="utf-8")):
        table = json.load(open(os.path.join(lang, code + ".json"), encoding="utf-8"))
        face = table["font"]
        if face not in faces:
            sys.exit(f"subset.py: {lang}/{code}.json: no face named {face!r} in tools/fonts/faces.json")
        letters = wanted[face]
        letters |= set(table["name"])
        for text in table["texts"].values():
            letters |= set(text.replace("\n", ""))
    os.makedirs(out, exist_ok=True)
    written = []
    for name, face in faces.items():
        path = face["file"] if os.path.isabs(face["file"]) else os.path.join(root, face["file"])
        if not os.path.isfile(path):
            package = face.get("package", "")
            sys.exit(f"subset.py: {path} is missing" + (f" (Debian package {package})" if package else ""))
        font = TTFont(path, fontNumber=face.get("index", -1), lazy=False)
        options = subset.Options()
        options.layout_features = ["*"]
        options.name_IDs = ["*"]
        options.name_languages = ["*"]
        options.notdef_outline = True
        options.hinting = False
        options.desubroutinize = True
        sub = subset.Subsetter(options)
        cmap = font.getBestCmap()
        sub.populate(unicodes=[ord(c) for c in wanted[name] if ord(c) in cmap])
        sub.subset(font)
        file = name + (".otf" if "CFF " in font else ".ttf")
        target = os.path.join(out, file)
        font.save(target + ".part")
        if name != "latin":
            font = TTFont(target + ".part", recalcBBoxes=True)
            high, low = font["head"].yMax, font["head"].yMin
            font["hhea"].ascent, font["hhea"].descent, font["hhea"].lineGap = high, low, 0
            os2 = font["OS/2"]
            os2.sTypoAscender, os2.sTypoDescender, os2.sTypoLineGap = high, low, 0
            os2.usWinAscent, os2.usWinDescent = high, -low
            font.save(target + ".part")
        os.replace(target + ".part", target)
        written.append(file)
    with open(os.path.join(out, "faces.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(written) + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
