#!/usr/bin/python3
"""Lighthouse on what the highscore server gives a browser: the game at /spielen/ and the table
page at /, each as a phone sees it (Lighthouse's default: a small screen, a slow network and
CPU simulated) and as a desktop does (its desktop preset). The server runs on loopback with a
fresh database; Lighthouse drives Debian's Chromium, headless, and reaches nothing else.

Prints a Markdown table of the four category scores (0 to 100) for each page and form factor,
then what each run flagged (audits below 0.9), and keeps the reports in the work folder when
KEEP is given.

lighthouse.py WEB_DIR SERVER [KEEP_DIR]   (from the source directory)

Lighthouse itself is pinned in bench/web/lighthouse/ (package.json, package-lock.json) and
installed there by `npm ci` when it is missing.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "server"))
from server_processes import Server, free_port  # noqa: E402

LIGHTHOUSE_DIR = os.path.join(HERE, "lighthouse")
LIGHTHOUSE = os.path.join(LIGHTHOUSE_DIR, "node_modules", ".bin", "lighthouse")
CATEGORIES = ("performance", "accessibility", "best-practices", "seo")
PAGES = (("/spielen/", "the game"), ("/", "the table page"))
FORMS = ("mobile", "desktop")
# Software WebGL, as in the tests: the machine has no GPU.
CHROME_FLAGS = ("--headless=new --no-sandbox --use-angle=swiftshader --enable-unsafe-swiftshader "
                "--no-first-run --no-default-browser-check --mute-audio")


def install():
    if not os.path.exists(LIGHTHOUSE):
        subprocess.run(["npm", "ci", "--no-audit", "--no-fund"], cwd=LIGHTHOUSE_DIR, check=True,
                       stdout=subprocess.DEVNULL)


def run(url, form, out):
    arguments = [LIGHTHOUSE, url, "--output=json", f"--output-path={out}", "--quiet",
                 f"--chrome-flags={CHROME_FLAGS}",
                 "--only-categories=" + ",".join(CATEGORIES)]
    if form == "desktop":
        arguments.append("--preset=desktop")
    subprocess.run(arguments, check=True, env=dict(os.environ, CHROME_PATH="/usr/bin/chromium"))
    with open(out) as report:
        return json.load(report)


def flagged(report):
    """The audits that count towards a score and did not pass, with what they show."""
    counted = {ref["id"] for category in report["categories"].values()
               for ref in category["auditRefs"] if ref.get("weight", 0) > 0}
    found = []
    for audit in report["audits"].values():
        score = audit.get("score")
        if audit["id"] in counted and score is not None and score < 0.9:
            shown = audit.get("displayValue", "")
            found.append(f"{audit['id']} {score:.2f}" + (f" ({shown})" if shown else ""))
    return found


def main():
    web_dir, server_binary = sys.argv[1:3]
    keep = sys.argv[3] if len(sys.argv) > 3 else None
    install()
    work = tempfile.mkdtemp(prefix="glitzerpost-lighthouse-")
    port = free_port()
    server = Server(server_binary, os.path.join(work, "scores.sqlite"), port,
                    os.path.join(work, "server.log"), "--threads", "2",
                    "--web-game", web_dir).start()
    rows, notes = [], []
    try:
        for path, what in PAGES:
            for form in FORMS:
                name = ("spielen" if path != "/" else "tabelle") + "-" + form
                report = run(f"http://127.0.0.1:{port}{path}", form,
                             os.path.join(work, name + ".json"))
                scores = [report["categories"][c]["score"] for c in CATEGORIES]
                rows.append(f"| {what} (`{path}`), {form} | " + " | ".join(
                    "–" if s is None else f"{round(100 * s)}" for s in scores) + " |")
                notes.append(f"{what}, {form}: " + (", ".join(flagged(report)) or "nothing"))
    finally:
        server.terminate()
    print("| Page, form factor | " + " | ".join(CATEGORIES) + " |")
    print("|---|" + "---|" * len(CATEGORIES))
    print("\n".join(rows))
    print()
    print("\n".join(notes))
    if keep:
        os.makedirs(keep, exist_ok=True)
        for name in os.listdir(work):
            shutil.copy(os.path.join(work, name), keep)
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
