#!/usr/bin/env python3
"""Compares the Linux build's exports (linux.pdf/.svg/.png) with the Windows
build's (windows.*) of the same project, in the folder given: the same words
in the PDF, the same SVG elements in the same order with the same texts, and
PNG pictures at the asked resolution (150 dpi) of about the same size. The
fonts' widths differ between the systems, so positions and sizes may too."""
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
from collections import Counter
from pathlib import Path

folder = Path(sys.argv[1])
problems = []


def pdf_words(name):
    text = subprocess.run(["pdftotext", "-enc", "UTF-8", str(folder / name), "-"],
                          check=True, capture_output=True, text=True).stdout
    return Counter(text.split())


def svg_outline(name):
    root = ElementTree.parse(folder / name).getroot()
    tags = [re.sub(r"^\{.*\}", "", element.tag) for element in root.iter()]
    texts = ["".join(element.itertext()).strip() for element in root.iter() if element.tag.endswith("text")]
    return tags, texts


def png_facts(name):
    data = (folder / name).read_bytes()
    width, height = struct.unpack(">II", data[16:24])
    at = data.find(b"pHYs")
    per_metre = struct.unpack(">I", data[at + 4:at + 8])[0] if at >= 0 else 0
    return width, height, round(per_metre * 0.0254)


linux_words, windows_words = pdf_words("linux.pdf"), pdf_words("windows.pdf")
if linux_words != windows_words:
    problems.append(f"PDF words: {linux_words} vs {windows_words}")
linux_svg, windows_svg = svg_outline("linux.svg"), svg_outline("windows.svg")
if linux_svg != windows_svg:
    problems.append(f"SVG elements or texts: {linux_svg} vs {windows_svg}")
linux_png, windows_png = png_facts("linux.png"), png_facts("windows.png")
if windows_png[2] != 150 or linux_png[2] != 150:
    problems.append(f"PNG resolution: {linux_png[2]} and {windows_png[2]} dpi")
if any(abs(a - b) > 0.1 * a for a, b in zip(linux_png[:2], windows_png[:2])):
    problems.append(f"PNG size: {linux_png[:2]} vs {windows_png[:2]}")

print(f"PDF: {sum(windows_words.values())} words alike; SVG: {len(windows_svg[0])} elements alike; "
      f"PNG: {linux_png[0]}x{linux_png[1]} (Linux) and {windows_png[0]}x{windows_png[1]} (Windows) at {windows_png[2]} dpi")
for problem in problems:
    print("DIFFERENT:", problem)
sys.exit(1 if problems else 0)
