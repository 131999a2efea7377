#!/usr/bin/env python3
"""Draws the hero into assets/art/: standing (chr.svg) and the two walking drawings
(chr_walk1.svg, chr_walk2.svg), from one skeleton so the three always match.

    python3 tools/draw_boy.py

The boy faces right in a three-quarter view. Both legs show, a hand's width apart under the
shorts; the arms hang at his sides, the far one behind the shirt, the near one in front of its
edge, so that whatever a scene puts in his near hand (about (+0.34, -0.6) world units from the
drawing's centre) sits there. Walking, the legs scissor and each arm swings against its leg, and
the upper body dips a little as the stride opens. The far limbs are a shade darker, for depth.
Coordinates are viewBox units (100 to a world unit) in a 160 x 260 frame, feet on its bottom.
"""
import math
import os

OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'assets', 'art')

INK = '#3D3A5C'
SKIN, SKIN_FAR = '#F8C9A0', '#E2B898'
SHIRT, SHIRT_FAR = '#FFD740', '#E2BF44'
SHORTS = '#4A9DF0'
SHOE, SHOE_FAR = '#EF5350', '#CF4E52'
ROUND = 'stroke-linecap="round" stroke-linejoin="round"'

# The head and cap, unchanged from the first drawing of the boy, so he stays recognisable.
HEAD = (
    f'<circle cx="78" cy="82.12" r="50" fill="{INK}" stroke="{INK}" stroke-width="8" {ROUND}/>'
    f'<circle cx="126" cy="102.12" r="7" fill="{INK}" stroke="{INK}" stroke-width="8" {ROUND}/>'
    f'<circle cx="78" cy="82.12" r="50" fill="{SKIN}"/>'
    f'<circle cx="126" cy="102.12" r="7" fill="{SKIN}"/>'
    '<path d="M28,78.12 Q24,102.12 40,112.12 Q38,96.12 50,92.12 Q52,82.12 64,78.12 Z" fill="#B97A4E"/>'
    f'<ellipse cx="60" cy="96.12" rx="8" ry="11" fill="{SKIN}" stroke="{INK}" stroke-width="3.5" {ROUND}/>'
    f'<path d="M62,90.12 Q56,96.12 62,102.12" fill="none" stroke="#B79788" stroke-width="3" {ROUND}/>'
    f'<ellipse cx="94" cy="94.12" rx="5" ry="7" fill="{INK}"/>'
    '<circle cx="95.5" cy="91.12" r="1.8" fill="#FFFFFF"/>'
    f'<ellipse cx="116" cy="92.12" rx="5" ry="7" fill="{INK}"/>'
    '<circle cx="117.5" cy="89.12" r="1.8" fill="#FFFFFF"/>'
    '<ellipse cx="102" cy="112.12" rx="8" ry="5.5" fill="#F7A9A8" opacity="0.8"/>'
    f'<path d="M100,115.12 Q110,124.12 120,114.12" fill="none" stroke="{INK}" stroke-width="3.5" {ROUND}/>'
    f'<path d="M98,68.12 Q138,62.12 156,76.12 Q158,83.12 144,84.12 Q122,80.12 98,80.12 Z" fill="{INK}" '
    f'stroke="{INK}" stroke-width="8" {ROUND}/>'
    '<path d="M98,68.12 Q138,62.12 156,76.12 Q158,83.12 144,84.12 Q122,80.12 98,80.12 Z" fill="#CF4E52"/>'
    f'<path d="M26,84.12 A52 52 0 0 1 128,76.12 Q78,74.12 26,84.12 Z" fill="{INK}" stroke="{INK}" '
    f'stroke-width="8" {ROUND}/>'
    f'<circle cx="74" cy="30.12" r="7" fill="{INK}" stroke="{INK}" stroke-width="8" {ROUND}/>'
    '<path d="M26,84.12 A52 52 0 0 1 128,76.12 Q78,74.12 26,84.12 Z" fill="#EF5350"/>'
    '<circle cx="74" cy="30.12" r="7" fill="#EF5350"/>'
    f'<path d="M48,44.12 Q68,32.12 92,36.12" fill="none" stroke="#FFFFFF" stroke-width="5" {ROUND} opacity="0.45"/>'
    '<polygon points="64,51.12 66.91,58.11 74.46,58.72 68.71,63.65 70.47,71.02 64,67.07 57.53,71.02 59.29,63.65 '
    f'53.54,58.72 61.09,58.11" fill="#FFD740" stroke="#FFD740" stroke-width="2.5" {ROUND}/>'
)
SHIRT_PATH = 'M52,140.12 C54,128.12 102,128.12 104,140.12 L110,198.12 Q78,206.12 46,198.12 Z'

FOOT_Y = 242  # where a leg ends; the shoe's centre is 5 lower, its sole on the frame's bottom
HIP_Y = 204
LEG = math.hypot(0, FOOT_Y - HIP_Y)
ARM = 45


def n(v):
    return f'{v:.2f}'.rstrip('0').rstrip('.')


def limb(x0, y0, x1, y1, width, colour):
    """An outlined rounded stroke: ink 8 wider underneath, then the colour."""
    line = f'x1="{n(x0)}" y1="{n(y0)}" x2="{n(x1)}" y2="{n(y1)}" fill="none"'
    return (f'<line {line} stroke="{INK}" stroke-width="{width + 8}" {ROUND}/>'
            f'<line {line} stroke="{colour}" stroke-width="{width}" {ROUND}/>')


def leg(hip_x, hip_y, foot_x, skin, shoe):
    cx = foot_x + 5  # the shoe points the way he faces
    return (limb(hip_x, hip_y, foot_x, FOOT_Y, 16, skin)
            + f'<ellipse cx="{n(cx)}" cy="247" rx="15" ry="8.5" fill="{INK}" stroke="{INK}" stroke-width="8" {ROUND}/>'
            + f'<ellipse cx="{n(cx)}" cy="247" rx="15" ry="8.5" fill="{shoe}"/>'
            + f'<ellipse cx="{n(cx + 3)}" cy="244" rx="6" ry="2.5" fill="#FFFFFF" opacity="0.45"/>')


def arm(shoulder_x, shoulder_y, degrees, skin, sleeve):
    """Hangs from the shoulder, `degrees` forward (towards +x) of straight down."""
    a = math.radians(degrees)
    hx, hy = shoulder_x + ARM * math.sin(a), shoulder_y + ARM * math.cos(a)
    sx, sy = shoulder_x + 13 * math.sin(a), shoulder_y + 13 * math.cos(a)
    return (limb(shoulder_x, shoulder_y, hx, hy, 12, skin)
            + f'<circle cx="{n(hx)}" cy="{n(hy)}" r="8" fill="{INK}" stroke="{INK}" stroke-width="8" {ROUND}/>'
            + f'<circle cx="{n(hx)}" cy="{n(hy)}" r="8" fill="{skin}"/>'
            + limb(shoulder_x, shoulder_y, sx, sy, 19, sleeve))


def boy(hips, feet, arms, dip):
    """Hips and feet: x of the far and the near leg at the top and where each meets the ground.
    Arms: the far and the near arm's swing in degrees. Dip: how far the upper body drops."""
    hip_y = HIP_Y + dip
    parts = [
        f'<g transform="translate(0 {n(dip)})">',
        arm(56, 146, arms[0], SKIN_FAR, SHIRT_FAR),
        '</g>',
        leg(hips[0], hip_y, feet[0], SKIN_FAR, SHOE_FAR),
        leg(hips[1], hip_y, feet[1], SKIN, SHOE),
        f'<g transform="translate(0 {n(dip)})">',
        f'<path d="{SHIRT_PATH}" fill="{INK}" stroke="{INK}" stroke-width="8" {ROUND}/>',
        f'<path d="{SHIRT_PATH}" fill="{SHIRT}"/>',
        f'<rect x="50" y="190.12" width="56" height="24" rx="10" ry="10" fill="{INK}" stroke="{INK}" '
        f'stroke-width="8" {ROUND}/>',
        f'<rect x="50" y="190.12" width="56" height="24" rx="10" ry="10" fill="{SHORTS}"/>',
        HEAD,
        arm(101, 146, arms[1], SKIN, SHIRT),
        '</g>',
    ]
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="256" height="416" viewBox="0 0 160 260">'
            + ''.join(parts) + '</svg>\n')


def dip(reach):
    """How far the hips drop when a leg of fixed length reaches this far forward or back."""
    return LEG - math.sqrt(LEG * LEG - reach * reach)


# Walking, the legs open into an upside-down V from hips close together under the shorts, the
# leading leg always the right-hand one, so that they never cross; the far leg leads in the second
# drawing. Each arm swings against its own leg; the far arm forward is hidden by the shirt.
DRAWINGS = {
    'chr.svg': dict(hips=(62, 94), feet=(61, 96), arms=(-14, 16), dip=0),
    'chr_walk1.svg': dict(hips=(74, 82), feet=(56, 100), arms=(10, 6), dip=dip(18)),
    'chr_walk2.svg': dict(hips=(82, 74), feet=(100, 56), arms=(-34, 34), dip=dip(18)),
}


def main():
    for name, pose in DRAWINGS.items():
        with open(os.path.join(OUT_DIR, name), 'w') as f:
            f.write(boy(**pose))
        print(name)


if __name__ == '__main__':
    main()
