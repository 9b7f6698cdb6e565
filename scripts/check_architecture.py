#!/usr/bin/env python3
"""Checks that the table "Who may call whom" of docs/architecture.md says
what the CMake files declare: for each library, the libraries it links
(its calls) and the folders whose headers it uses without linking them;
and that the contract header of generated code declares, of the runtime,
only what routines use (exec/routine_services.h, which includes nothing of
the runtime).

usage: check_architecture.py [source directory]   (default: this tree)
Prints each difference and exits with 1 when there is one, else 0.
With --graph, prints the arrows between folders that the #include lines
draw, marking those that run up the layers."""
import os
import re
import sys

LIBRARY_DIRS = ["runtime", "recompiler", "generated"]


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def page_table(root):
    """{library: (links, header folders)} from the page's table."""
    text = read(os.path.join(root, "docs", "architecture.md"))
    section = text.split("## Who may call whom", 1)[1].split("\n## ", 1)[0]
    table = {}
    for line in section.splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 3 or not cells[0].startswith("`vsk_"):
            continue
        library = cells[0].strip("`")
        links = set(re.findall(r"`(vsk_\w+)`", cells[1]))
        headers = set(re.findall(r"`([a-z0-9]+)`", cells[2]))
        table[library] = (links, headers)
    return table


def declared(root):
    """{library: (links, header folders)} from the CMake files."""
    found = {}
    for top in LIBRARY_DIRS:
        for folder, _, files in os.walk(os.path.join(root, top)):
            if "CMakeLists.txt" not in files:
                continue
            text = re.sub(r"#[^\n]*", "", read(os.path.join(folder, "CMakeLists.txt")))
            for m in re.finditer(r"vsk_library\((\w+)\)", text):
                found.setdefault("vsk_" + m.group(1), (set(), set()))
            for m in re.finditer(r"add_library\((vsk_\w+)\s+STATIC", text):
                found.setdefault(m.group(1), (set(), set()))
            for m in re.finditer(r"vsk_headers_include\((\w+)([^)]*)\)", text):
                found.setdefault("vsk_" + m.group(1), (set(), set()))[1].update(m.group(2).split())
            for m in re.finditer(r"target_link_libraries\((vsk_\w+)([^)]*)\)", text):
                links, headers = found.setdefault(m.group(1), (set(), set()))
                for name in re.findall(r"\bvsk_\w+", m.group(2)):
                    if name.endswith("_headers"):
                        headers.add(name[len("vsk_"):-len("_headers")])
                    else:
                        links.add(name)
    return found


# The contract header and the runtime headers it may include.
CONTRACT = {"exec/recompiled.h": {"exec/routine_services.h"}, "exec/routine_services.h": set()}


def check_contract(root):
    problems = []
    for header, allowed in CONTRACT.items():
        if not os.path.isfile(os.path.join(root, "runtime", header)):
            problems.append(f"{header}: missing")
            continue
        includes = set(re.findall(r'^\s*#\s*include\s+"([^"]+)"', read(os.path.join(root, "runtime", header)), re.M))
        for extra in sorted(includes - allowed):
            problems.append(f"{header} includes {extra}: generated code would see more than the contract")
    return problems


def check(root):
    page, cmake = page_table(root), declared(root)
    problems = check_contract(root)
    for library in sorted(set(page) | set(cmake)):
        if library not in page:
            problems.append(f"docs/architecture.md: {library}: declared in CMake, missing from the page's table")
            continue
        if library not in cmake:
            problems.append(f"docs/architecture.md: {library}: in the page's table, declared nowhere in CMake")
            continue
        for what, said, real in (("links", page[library][0], cmake[library][0]),
                                 ("headers of", page[library][1], cmake[library][1])):
            if said != real:
                problems.append(f"docs/architecture.md: {library} {what}: the page says {sorted(said)}, "
                                f"CMake declares {sorted(real)}")
    return problems


# Layers from the top, as the page draws them; an include of a folder on a
# higher layer runs up.
RANK = {"recompiler": 0, "generated": 0, "core": 1, "exec": 2, "cpu68k": 3, "dasm68k": 3,
        "video": 4, "sound": 4, "host": 4, "opnb": 5, "text": 6, "path": 6}


def folder_of(parts):
    if parts[:2] == ["sound", "opnb"]:
        return "opnb"
    if parts[0] == "layouts":
        return "generated"
    return parts[0] if len(parts) > 1 else None


def graph(root):
    arrows = {}
    for top in LIBRARY_DIRS:
        for folder, _, files in os.walk(os.path.join(root, top)):
            rel = os.path.relpath(folder, root).split(os.sep)
            source = rel[0]
            if rel[0] == "runtime" and len(rel) > 1:
                source = "opnb" if rel[1:3] == ["sound", "opnb"] else rel[1]
            for name in files:
                if not name.endswith((".h", ".cpp", ".inc")):
                    continue
                for inc in re.findall(r'^\s*#\s*include\s+"([^"]+)"', read(os.path.join(folder, name)), re.M):
                    target = folder_of(inc.split("/"))
                    if target and target != source and source in RANK and target in RANK:
                        arrows.setdefault((source, target), 0)
                        arrows[(source, target)] += 1
    for (s, t), n in sorted(arrows.items(), key=lambda a: (RANK[a[0][0]], a[0][0], RANK[a[0][1]], a[0][1])):
        print(f"{s:10} -> {t:10} {'up' if RANK[t] < RANK[s] else '  '}  {n} include(s)")
    print(f"{len(arrows)} arrows, {sum(RANK[t] < RANK[s] for s, t in arrows)} up")


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    root = args[0] if args else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    if "--graph" in argv:
        graph(root)
        return 0
    problems = check(root)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
