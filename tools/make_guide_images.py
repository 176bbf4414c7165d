#!/usr/bin/env python3
"""Draws the pictures of the illustrated PokerCraft check (three steps).

Each picture is drawn here as SVG (a plain browser window with a hand-history
portal sketched in simple shapes, no words, so it reads the same in every
language), rendered to PNG by rsvg-convert (Debian package librsvg2-bin) and
encoded as WebP by cwebp (Debian package webp). Every picture is written at
1200 x 749 with a thumbnail beside it. Run once when a drawing changes; the
WebP files are committed:

    tools/make_guide_images.py [output folder]

The default output folder is web/src/screens/collect/guide.
"""

from __future__ import annotations

import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

WIDTH, HEIGHT = 1200, 749
# (name, thumbnail width, thumbnail height)
PICTURES = (
    ("refresh", 720, 450),
    ("open-tournament", 720, 450),
    ("hand-history", 517, 323),
)

FRAME = "#d9dce1"
TOOLBAR = "#eceef1"
FIELD = "#ffffff"
INK_SOFT = "#9aa1ab"
PAGE = "#17202b"
PANEL = "#222d3a"
ROW = "#2b3747"
ROW_SOFT = "#334155"
LINE = "#4b5a6d"
TEXT_BAR = "#6b7a8e"
TEXT_BAR_LIGHT = "#a9b4c2"
ACCENT = "#d6453d"
HIGHLIGHT = "#f29d38"
FELT = "#1f6a4a"
FELT_EDGE = "#3b2a1a"
CARD = "#fbfaf7"
RED_SUIT = "#c63a32"
BLACK_SUIT = "#1d232b"

TOOLBAR_H = 64


def rect(x, y, w, h, fill, r=0, extra=""):
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="{fill}" {extra}/>'


def bar(x, y, w, fill=TEXT_BAR, h=10):
    """A line of text, drawn as a rounded bar."""
    return rect(x, y, w, h, fill, h / 2)


def ring(x, y, w, h, r=14):
    """The orange outline that points at what the step is about."""
    return (
        f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="none" '
        f'stroke="{HIGHLIGHT}" stroke-width="6"/>'
    )


def window(content: str, refresh_ring: bool = False) -> str:
    """A browser window whose page shows `content` below the toolbar."""
    parts = [
        rect(0, 0, WIDTH, HEIGHT, FRAME),
        rect(0, 0, WIDTH, TOOLBAR_H, TOOLBAR),
        f'<line x1="0" y1="{TOOLBAR_H}" x2="{WIDTH}" y2="{TOOLBAR_H}" stroke="#c4c8ce" stroke-width="2"/>',
    ]
    for i in range(3):
        parts.append(f'<circle cx="{28 + i * 24}" cy="32" r="7" fill="#b9bec6"/>')
    # back and forward arrows
    parts.append(
        f'<path d="M122 32 l10 -9 M122 32 l10 9 M156 23 l10 9 l-10 9" stroke="{INK_SOFT}" '
        'stroke-width="3" fill="none" stroke-linecap="round"/>'
    )
    # address field with a padlock and the page address as a bar
    parts.append(rect(300, 16, 600, 32, FIELD, 9, 'stroke="#cfd3d9" stroke-width="1.5"'))
    parts.append(rect(468, 29, 9, 8, INK_SOFT, 1.5))
    parts.append(f'<path d="M470 29 v-3 a2.5 2.5 0 0 1 5 0 v3" stroke="{INK_SOFT}" stroke-width="2" fill="none"/>')
    parts.append(bar(486, 27, 246, "#c3c8cf"))
    # the refresh arrow at the right end of the address field
    parts.append(
        f'<path d="M880 24 a9 9 0 1 0 3 7" stroke="{INK_SOFT}" stroke-width="3" fill="none" stroke-linecap="round"/>'
        f'<path d="M876 19 l6 5 l-6 4" stroke="{INK_SOFT}" stroke-width="3" fill="none" '
        'stroke-linecap="round" stroke-linejoin="round"/>'
    )
    parts.append(f'<g transform="translate(0 {TOOLBAR_H})">{content}</g>')
    if refresh_ring:
        parts.append(ring(856, 8, 50, 48, 12))
        # call-out with the key combination
        parts.append(rect(830, 86, 128, 58, HIGHLIGHT, 12))
        parts.append(f'<path d="M872 86 l9 -14 l9 14 z" fill="{HIGHLIGHT}"/>')
        parts.append(
            '<text x="894" y="126" text-anchor="middle" font-family="DejaVu Sans, sans-serif" '
            'font-size="30" font-weight="bold" fill="#ffffff">⌘R</text>'
        )
    return "".join(parts)


def portal_header() -> str:
    """The portal's own top bar: a logo block, menu entries and an avatar."""
    parts = [rect(0, 0, WIDTH, 62, PANEL)]
    parts.append(rect(28, 18, 30, 26, ACCENT, 6))
    parts.append(bar(70, 26, 110, TEXT_BAR_LIGHT, 12))
    for i, width in enumerate((96, 120, 84)):
        parts.append(bar(260 + i * 150, 26, width, TEXT_BAR, 10))
    parts.append(f'<circle cx="1160" cy="31" r="15" fill="{ROW_SOFT}"/>')
    return "".join(parts)


def tournament_list(selected: int | None) -> str:
    """The left column: a date picker and the tournaments of that day."""
    parts = [rect(24, 86, 420, 576, PANEL, 12)]
    parts.append(rect(44, 106, 180, 34, ROW, 8))
    parts.append(bar(58, 118, 110, TEXT_BAR_LIGHT))
    for i in range(8):
        y = 160 + i * 60
        fill = ROW_SOFT if i == selected else ROW
        parts.append(rect(44, y, 380, 48, fill, 8))
        parts.append(bar(62, y + 12, 170 - (i % 3) * 24, TEXT_BAR_LIGHT))
        parts.append(bar(62, y + 30, 90, TEXT_BAR, 7))
        parts.append(bar(350, y + 19, 52, TEXT_BAR))
    return "".join(parts)


def hand_rows(x: int, y: int, count: int) -> str:
    parts = []
    for i in range(count):
        top = y + i * 46
        parts.append(rect(x, top, 660, 38, ROW if i % 2 == 0 else PANEL, 6))
        parts.append(bar(x + 16, top + 14, 70, TEXT_BAR))
        for c in range(2):
            parts.append(rect(x + 112 + c * 26, top + 5, 22, 28, CARD, 3))
        parts.append(bar(x + 200, top + 14, 160 - (i % 4) * 20, TEXT_BAR_LIGHT))
        parts.append(bar(x + 560, top + 14, 70, TEXT_BAR))
    return "".join(parts)


def refresh() -> str:
    content = [rect(0, 0, WIDTH, HEIGHT - TOOLBAR_H, PAGE), portal_header(), tournament_list(None)]
    content.append(rect(468, 86, 708, 576, PANEL, 12))
    for i in range(6):
        content.append(bar(500, 130 + i * 34, 420 - (i % 3) * 80, TEXT_BAR))
    return window("".join(content), refresh_ring=True)


def open_tournament() -> str:
    content = [rect(0, 0, WIDTH, HEIGHT - TOOLBAR_H, PAGE), portal_header(), tournament_list(2)]
    content.append(ring(38, 274, 392, 60, 10))
    content.append(rect(468, 86, 708, 576, PANEL, 12))
    content.append(bar(492, 110, 260, TEXT_BAR_LIGHT, 14))
    content.append(bar(492, 136, 150, TEXT_BAR, 9))
    content.append(hand_rows(492, 170, 10))
    content.append(ring(482, 162, 682, 470, 12))
    return window("".join(content))


def card(x: int, y: int, rank: str, suit: str, red: bool) -> str:
    colour = RED_SUIT if red else BLACK_SUIT
    return (
        rect(x, y, 50, 70, CARD, 6, 'stroke="#cfc8b8" stroke-width="1.5"')
        + f'<text x="{x + 25}" y="{y + 32}" text-anchor="middle" font-family="DejaVu Sans, sans-serif" '
        f'font-size="26" font-weight="bold" fill="{colour}">{rank}</text>'
        + f'<text x="{x + 25}" y="{y + 60}" text-anchor="middle" font-family="DejaVu Sans, sans-serif" '
        f'font-size="24" fill="{colour}">{suit}</text>'
    )


def hand_history() -> str:
    content = [rect(0, 0, WIDTH, HEIGHT - TOOLBAR_H, PAGE), portal_header(), tournament_list(2)]
    content.append(rect(468, 86, 708, 576, PANEL, 12))
    content.append(hand_rows(492, 110, 11))
    # the hand history picture, opened over the list
    content.append(rect(0, 62, WIDTH, HEIGHT - TOOLBAR_H - 62, "#000000", 0, 'opacity="0.45"'))
    box_x, box_y, box_w, box_h = 250, 100, 700, 540
    content.append(rect(box_x, box_y, box_w, box_h, "#10161e", 16))
    cx, cy = box_x + box_w / 2, box_y + 250
    content.append(f'<ellipse cx="{cx}" cy="{cy}" rx="300" ry="160" fill="{FELT_EDGE}"/>')
    content.append(f'<ellipse cx="{cx}" cy="{cy}" rx="282" ry="144" fill="{FELT}"/>')
    board = (("A", "♠", False), ("K", "♥", True), ("7", "♦", True), ("7", "♣", False), ("2", "♠", False))
    for i, (rank, suit, red) in enumerate(board):
        content.append(card(int(cx - 140 + i * 56), int(cy - 36), rank, suit, red))
    seats = (
        (cx, cy + 160),
        (cx - 280, cy + 70),
        (cx - 280, cy - 70),
        (cx, cy - 160),
        (cx + 280, cy - 70),
        (cx + 280, cy + 70),
    )
    for sx, sy in seats:
        content.append(f'<circle cx="{sx}" cy="{sy}" r="30" fill="{ROW_SOFT}" stroke="{LINE}" stroke-width="3"/>')
    content.append(card(int(cx - 54), int(cy + 104), "Q", "♥", True))
    content.append(card(int(cx + 4), int(cy + 104), "Q", "♠", False))
    # chips of the pot
    for i in range(4):
        content.append(
            f'<circle cx="{cx - 30 + i * 20}" cy="{cy + 60}" r="9" fill="#e7c45a" stroke="#9c7a22" stroke-width="2"/>'
        )
    for i in range(4):
        content.append(bar(box_x + 40, box_y + 450 + i * 20, 560 - i * 90, TEXT_BAR))
    content.append(ring(box_x - 8, box_y - 8, box_w + 16, box_h + 16, 20))
    return window("".join(content))


DRAWINGS = {"refresh": refresh, "open-tournament": open_tournament, "hand-history": hand_history}


def svg(body: str) -> str:
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" '
        f'viewBox="0 0 {WIDTH} {HEIGHT}">{body}</svg>'
    )


def render(svg_path: Path, width: int, height: int, out: Path, work: Path) -> None:
    png = work / (out.stem + ".png")
    subprocess.run(
        ["rsvg-convert", "--width", str(width), "--height", str(height), "--output", str(png), str(svg_path)],
        check=True,
    )
    subprocess.run(["cwebp", "-quiet", "-q", "82", "-m", "6", str(png), "-o", str(out)], check=True)


def main(argv: list[str]) -> int:
    for tool in ("rsvg-convert", "cwebp"):
        if shutil.which(tool) is None:
            print(f"{tool} is missing: install the Debian packages librsvg2-bin and webp", file=sys.stderr)
            return 1
    root = Path(__file__).resolve().parent.parent
    out_dir = Path(argv[1]) if len(argv) > 1 else root / "web" / "src" / "screens" / "collect" / "guide"
    out_dir.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as temp:
        work = Path(temp)
        for name, thumb_w, thumb_h in PICTURES:
            source = work / f"{name}.svg"
            source.write_text(svg(DRAWINGS[name]()), encoding="utf-8")
            render(source, WIDTH, HEIGHT, out_dir / f"{name}.webp", work)
            render(source, thumb_w, thumb_h, out_dir / f"{name}-thumb.webp", work)
            print(f"wrote {name}.webp and {name}-thumb.webp")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
