#!/usr/bin/env python3
"""Builds Resources/help.html from help.src.html: every {{picture:NAME}} becomes the screenshot
docs/screenshots/NAME-1160x770.png (a view at the design size) or else NAME.png (a window, a menu, the
remote's page), shrunk with ImageMagick and embedded as a data: address, so the guide is one
self-contained file.

    tools/help/build_help.py            (from the repository's root or anywhere)
"""
import base64
import pathlib
import re
import subprocess
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
SOURCE = ROOT / "tools/help/help.src.html"
TARGET = ROOT / "Resources/help.html"
WIDTH = 640


def picture(name):
    shots = ROOT / "docs/screenshots"
    shot = shots / f"{name}-1160x770.png"
    if not shot.exists():
        shot = shots / f"{name}.png"
    with tempfile.TemporaryDirectory() as folder:
        small = pathlib.Path(folder) / "small.png"
        subprocess.run(["convert", str(shot), "-resize", f"{WIDTH}x>", "-strip", f"PNG8:{small}"], check=True)
        return "data:image/png;base64," + base64.b64encode(small.read_bytes()).decode("ascii")


def main():
    text = SOURCE.read_text(encoding="utf-8")
    text = re.sub(r"\{\{picture:([a-z0-9-]+)\}\}", lambda m: picture(m.group(1)), text)
    TARGET.write_text(text, encoding="utf-8")
    print(f"{TARGET.relative_to(ROOT)}: {TARGET.stat().st_size} bytes")


if __name__ == "__main__":
    main()
