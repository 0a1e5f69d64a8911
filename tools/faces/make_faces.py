#!/usr/bin/env python3
"""Writes the player's SVG button faces into Resources/.

Every face is one glyph on one button shape, drawn once per state from a shared
palette, so all buttons stay consistent on the dark skin (#1b252d / #2a3742)
with orange (#ffa500) as the only accent.

Usage: python3 tools/faces/make_faces.py [RESOURCES_FOLDER]
"""
import pathlib
import sys

ACCENT = "#ffa500"
DARK = "#1b252d"

# state suffix -> (gradient top, gradient bottom, ring, glyph colour)
PALETTE = {
    "":           ("#3a4a57", "#26323c", "#4e5f6c", "#dfe4e8"),
    "_over":      ("#46596a", "#2e3d49", ACCENT,    "#ffffff"),
    "_down":      ("#1b252d", "#223039", ACCENT,    ACCENT),
    "_over_down": ("#222e38", "#2a3742", "#ffc85e", "#ffc85e"),
    "_on":        ("#ffbb3d", "#e08f00", ACCENT,    DARK),
    "_on_over":   ("#ffc85e", "#eb9a00", "#ffd68a", DARK),
    "_on_down":   ("#d98b00", "#c07a00", ACCENT,    DARK),
}

PUSH_STATES = ["", "_over", "_down"]
TOGGLE_STATES = PUSH_STATES + ["_on", "_on_over", "_on_down"]
ARROW_STATES = ["", "_over", "_down", "_over_down"]


def stroke(d, width=6):
    return (f'<path d="{d}" fill="none" stroke="{{g}}" stroke-width="{width}" '
            'stroke-linecap="round" stroke-linejoin="round"/>')


def solid(d):
    return (f'<path d="{d}" fill="{{g}}" stroke="{{g}}" stroke-width="3" '
            'stroke-linejoin="round"/>')


# Glyphs on a 100 x 100 canvas, centred on (50, 50); "{g}" is the state's glyph colour.
LIST_LINES = stroke("M28 36 H58 M28 50 H58 M28 64 H46")
GLYPHS = {
    "play": solid("M40 30 L72 50 L40 70 Z"),
    "pause": '<rect x="35" y="31" width="11" height="38" rx="2" fill="{g}"/>'
             '<rect x="54" y="31" width="11" height="38" rx="2" fill="{g}"/>',
    "stop": '<rect x="33" y="33" width="34" height="34" rx="4" fill="{g}"/>',
    "previous": '<rect x="30" y="32" width="7" height="36" rx="2" fill="{g}"/>' + solid("M69 32 L42 50 L69 68 Z"),
    "next": '<rect x="63" y="32" width="7" height="36" rx="2" fill="{g}"/>' + solid("M31 32 L58 50 L31 68 Z"),
    "repeat": stroke("M32 56 V46 A10 10 0 0 1 42 36 H64") + solid("M62 28 L71 36 L62 44 Z")
              + stroke("M68 44 V54 A10 10 0 0 1 58 64 H36") + solid("M38 56 L29 64 L38 72 Z"),
    "rate_down": stroke("M52 34 L36 50 L52 66 M68 34 L52 50 L68 66", 7),
    "rate_up": stroke("M32 34 L48 50 L32 66 M48 34 L64 50 L48 66", 7),
    "pitch_down": stroke("M33 40 L50 57 L67 40", 8),
    "pitch_up": stroke("M33 60 L50 43 L67 60", 8),
    "volume_down": stroke("M32 50 H68", 8),
    "volume_up": stroke("M32 50 H68 M50 32 V68", 8),
    "speaker": solid("M27 42 H37 L51 31 V69 L37 58 H27 Z")
               + stroke("M60 41 A13 13 0 0 1 60 59", 5) + stroke("M66 34 A22 22 0 0 1 66 66", 5),
    "speaker_muted": solid("M27 42 H37 L51 31 V69 L37 58 H27 Z") + stroke("M60 41 L74 59 M74 41 L60 59", 6),
    "letter_m": stroke("M32 68 V32 L50 54 L68 32 V68", 8),
    "letter_s": stroke("M65 37 C60 28 36 29 37 41 C38 52 63 48 63 60 C63 72 40 72 34 63", 8),
    "clear_list": LIST_LINES + stroke("M60 56 L72 68 M72 56 L60 68", 6),
    "add_to_list": LIST_LINES + stroke("M66 52 V72 M56 62 H76", 6),
    "reset": stroke("M50 32 A18 18 0 1 1 34.4 41", 6) + solid("M38.4 33.1 L40.5 44.5 L28.3 37.5 Z"),
    "save": stroke("M30 28 H62 L72 38 V72 H30 Z", 5)
            + '<rect x="38" y="28" width="20" height="12" fill="{g}"/>' + stroke("M40 72 V56 H62 V72", 5),
    "search": '<circle cx="45" cy="45" r="14" fill="none" stroke="{g}" stroke-width="6"/>' + stroke("M55 55 L69 69", 8),
    "download": stroke("M50 28 V56 M38 46 L50 58 L62 46", 6) + stroke("M30 62 V70 H70 V62", 6),
    "downloading": '<circle cx="50" cy="50" r="18" fill="none" stroke="{g}" stroke-opacity="0.3" stroke-width="6"/>'
                   + stroke("M50 32 A18 18 0 0 1 68 50", 6),
    "ready": stroke("M33 51 L45 63 L67 38", 7),
    "view": stroke("M25 50 Q50 24 75 50 Q50 76 25 50 Z", 5) + '<circle cx="50" cy="50" r="7" fill="{g}"/>',
    "delete": stroke("M32 36 H68 M44 36 V30 H56 V36 M38 36 L40 70 H60 L62 36", 5) + stroke("M46 44 V62 M54 44 V62", 4),
    "locked": '<rect x="34" y="46" width="32" height="25" rx="4" fill="{g}"/>' + stroke("M41 46 V39 A9 9 0 0 1 59 39 V46", 6),
    "chevron_left": stroke("M25 36 L13 50 L25 64", 6),
    "chevron_right": stroke("M15 36 L27 50 L15 64", 6),
    "none": "",
}


def svg(width, height, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">\n{body}\n</svg>\n')


def gradient(top, bottom, height):
    return (f'<defs><linearGradient id="face" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="{height}">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient></defs>')


def shape_round(ring):
    return f'<circle cx="50" cy="50" r="46" fill="url(#face)" stroke="{ring}" stroke-width="3"/>'


def shape_square(ring):
    return f'<rect x="4" y="4" width="92" height="92" rx="18" fill="url(#face)" stroke="{ring}" stroke-width="3"/>'


def shape_tab(ring):
    return f'<rect x="3" y="3" width="34" height="94" rx="10" fill="url(#face)" stroke="{ring}" stroke-width="3"/>'


SHAPES = {"round": (100, 100, shape_round), "square": (100, 100, shape_square), "tab": (40, 100, shape_tab)}


def face(shape, glyph, state):
    width, height, draw = SHAPES[shape]
    top, bottom, ring, ink = PALETTE[state]
    return svg(width, height, gradient(top, bottom, height) + "\n" + draw(ring) + "\n" + GLYPHS[glyph].replace("{g}", ink))


def toggle_glyph(glyph, state):
    """A toggle may change its glyph when on (a speaker gets its cross)."""
    if isinstance(glyph, tuple):
        return glyph[1] if state.startswith("_on") else glyph[0]
    return glyph


# name -> (shape, glyph or (off glyph, on glyph), states)
BUTTONS = {
    "play": ("round", "play", PUSH_STATES),
    "pause": ("round", "pause", PUSH_STATES),
    "stop": ("round", "stop", PUSH_STATES),
    "previous": ("round", "previous", PUSH_STATES),
    "next": ("round", "next", PUSH_STATES),
    "repeat": ("round", "repeat", TOGGLE_STATES),
    "rate_down": ("round", "rate_down", PUSH_STATES),
    "rate_up": ("round", "rate_up", PUSH_STATES),
    "pitch_down": ("round", "pitch_down", PUSH_STATES),
    "pitch_up": ("round", "pitch_up", PUSH_STATES),
    "volume_down": ("square", "volume_down", PUSH_STATES),
    "volume_up": ("square", "volume_up", PUSH_STATES),
    "master_mute": ("round", ("speaker", "speaker_muted"), TOGGLE_STATES),
    "stem_mute": ("square", "letter_m", TOGGLE_STATES),
    "stem_solo": ("square", "letter_s", TOGGLE_STATES),
    "clear_setlist": ("square", "clear_list", PUSH_STATES),
    "add_songs": ("square", "add_to_list", PUSH_STATES),
    "reset_song": ("square", "reset", PUSH_STATES),
    "save_mix": ("square", "save", PUSH_STATES),
    "search": ("square", "search", PUSH_STATES),
    "cell_download": ("square", "download", PUSH_STATES),
    "cell_downloading": ("square", "downloading", PUSH_STATES),
    "cell_ready": ("square", "ready", PUSH_STATES),
    "cell_add": ("square", "add_to_list", PUSH_STATES),
    "cell_view": ("square", "view", PUSH_STATES),
    "cell_play": ("square", "play", PUSH_STATES),
    "cell_pause": ("square", "pause", PUSH_STATES),
    "cell_delete": ("square", "delete", PUSH_STATES),
    "cell_locked": ("square", "locked", PUSH_STATES),
    "arrow_left": ("tab", "chevron_left", ARROW_STATES),
    "arrow_right": ("tab", "chevron_right", ARROW_STATES),
    "string": ("round", "none", TOGGLE_STATES),
}


def caption_panel(caption):
    """The rate and pitch displays: a panel with a caption; the value label sits on it."""
    return svg(100, 100, gradient("#2f3d49", "#1f2a33", 100)
               + '<rect x="3" y="3" width="94" height="94" rx="14" fill="url(#face)" stroke="#4e5f6c" stroke-width="3"/>'
               + '<rect x="14" y="38" width="72" height="44" rx="8" fill="#152731" stroke="#3a4752" stroke-width="2"/>'
               + f'<text x="50" y="27" text-anchor="middle" font-size="15" font-weight="bold" fill="{ACCENT}">{caption}</text>')


Q_MARK = (f'<circle cx="30" cy="30" r="19" fill="none" stroke="{ACCENT}" stroke-width="6"/>'
          f'<path d="M39 39 L51 51" stroke="{ACCENT}" stroke-width="7" stroke-linecap="round"/>'
          '<path d="M19 30 L23 30 L26 22 L30 38 L34 26 L37 30 L41 30" fill="none" stroke="#ffffff" '
          'stroke-width="3" stroke-linecap="round" stroke-linejoin="round"/>')

LOGOS = {
    "logo_product": svg(240, 60, Q_MARK
                        + '<text x="62" y="41" font-size="30" font-weight="bold" fill="#ffffff">Quorvane</text>'),
    "logo_maker": svg(240, 60, f'<rect x="3" y="8" width="92" height="44" rx="8" fill="{ACCENT}"/>'
                      + f'<text x="49" y="40" text-anchor="middle" font-size="24" font-weight="bold" fill="{DARK}">ZORL</text>'
                      + '<text x="106" y="40" font-size="24" fill="#dfe4e8">Quorvane</text>'),
    "logo_web": svg(280, 60, f'<circle cx="30" cy="30" r="20" fill="none" stroke="{ACCENT}" stroke-width="4"/>'
                    + f'<path d="M10 30 H50 M30 10 C18 22 18 38 30 50 M30 10 C42 22 42 38 30 50" fill="none" stroke="{ACCENT}" stroke-width="3"/>'
                    + '<text x="60" y="39" font-size="24" fill="#ffffff">Quorvane</text>'
                    + f'<text x="192" y="39" font-size="24" font-weight="bold" fill="{ACCENT}">online</text>'),
    "rate_panel": caption_panel("TEMPO"),
    "pitch_panel": caption_panel("PITCH"),
}


def all_faces():
    faces = dict(LOGOS)
    for name, (shape, glyph, states) in BUTTONS.items():
        for state in states:
            faces[name + state] = face(shape, toggle_glyph(glyph, state), state)
    return faces


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2] / "Resources"
    for name, text in sorted(all_faces().items()):
        (out / f"{name}.svg").write_text(text)
    print(f"wrote {len(all_faces())} faces to {out}")


if __name__ == "__main__":
    main()
