#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The README and the pages in docs/ point only where something is: every
relative link and picture names a file of the tree, every #anchor a heading
of its page (as GitHub spells headings as anchors), and every "kep-plot(1),
SECTION" a section of that manual page.

    doc_links_test.py SOURCE_DIR
"""

import re
import sys
from pathlib import Path

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")
MANUAL_SECTION = re.compile(r"(kep-plot|kep-storm-viewer|kep-archive-plotter)\(1\), ([A-Z][A-Z ]*[A-Z])\b")
MANUALS = {
    "kep-plot": "batch/kep-plot.1",
    "kep-storm-viewer": "app/viewer/kep-storm-viewer.1",
    "kep-archive-plotter": "app/plotter/kep-archive-plotter.1",
}


def prose_lines(text):
    """The lines outside fenced code blocks."""
    fenced = False
    for line in text.split("\n"):
        if line.startswith("```"):
            fenced = not fenced
            continue
        if not fenced:
            yield line


def anchors(text):
    """The anchors GitHub gives the page's headings."""
    seen = {}
    found = set()
    for line in prose_lines(text):
        heading = re.match(r"#{1,6} (.*)", line)
        if not heading:
            continue
        slug = re.sub(r"[^\w\- ]", "", heading.group(1).strip().lower()).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        found.add(slug if count == 0 else f"{slug}-{count}")
    return found


def manual_sections(path):
    sections = set()
    for line in path.read_text(encoding="utf-8").split("\n"):
        match = re.match(r'\.SH "?([^"]*)"?$', line)
        if match:
            sections.add(match.group(1))
    return sections


def faults_of(page, source):
    """The broken references of the page, and how many it holds."""
    text = page.read_text(encoding="utf-8")
    name = page.relative_to(source)
    faults = []
    references = 0
    # Inline code is no link: `a](b)` in it is text. A link's text may run
    # over lines.
    prose = re.sub(r"`[^`\n]*`", "``", "\n".join(prose_lines(text)))
    for target in LINK.findall(prose):
        if re.match(r"[a-z]+:", target):
            continue
        references += 1
        path, _, anchor = target.partition("#")
        linked = (page.parent / path).resolve() if path else page
        if not linked.exists():
            faults.append(f"{name}: {target} names no file")
        elif anchor and linked.suffix == ".md" and anchor not in anchors(linked.read_text(encoding="utf-8")):
            faults.append(f"{name}: {target} names no heading of {linked.name}")
    for program, section in MANUAL_SECTION.findall(text):
        references += 1
        if section not in manual_sections(source / MANUALS[program]):
            faults.append(f"{name}: {program}(1) has no section {section}")
    return faults, references


def main():
    source = Path(sys.argv[1]).resolve()
    pages = [source / "README.md"] + sorted((source / "docs").glob("*.md"))
    faults = []
    references = 0
    for page in pages:
        page_faults, page_references = faults_of(page, source)
        faults += page_faults
        references += page_references
    for fault in faults:
        print(fault)
    print(f"{len(pages)} pages, {references} references, {len(faults)} broken")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
