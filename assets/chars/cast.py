"""The four heroines: body, hair, eyes and their four clothes each."""
from outfits import (cloth, WHITE, outfit, sleeve, skirt, legs, shoes, sailor_collar, chest_bow, buttons, belt, centre_line,
                     chestplate, pauldrons, cape_back, emblem, strap, quiver, capelet, jacket, hood_strings, swim_details, frill,
                     shorts, tone)

NAVY = cloth("#2c3a6e", 0.78, 0.45)
LOAFER = cloth("#6a3a24", 0.8, 0.5)
GOLD = cloth("#e6c060", 0.8, 0.5)


def uniform(scarf, legwear):
    return outfit(WHITE, neck="v", hem=566, sleeve=sleeve(WHITE, cuff=NAVY["fill"]),
                  skirt=skirt(NAVY, hem=800, flare=34, waves=8, pleats=8), legwear=legwear, shoes=shoes("loafer", LOAFER),
                  details=[sailor_collar(NAVY, "#ffffff", cloth(scarf))])


def swimsuit(c, trim, bow=None):
    col = cloth(c)
    return outfit(col, neck="scoop", hem=664, outset=1.0, bare_shoulders=True, skirt=None, legwear=None,
                  shoes=shoes("sandal", cloth(trim)), details=[swim_details(trim, cloth(bow) if bow else None),
                                                               frill(col, 604, 692)])


def _hair(light, base, base2, shade, line):
    return dict(light=light, base=base, base2=base2, shade=shade, line=line)


def _iris(dark, base, light, pupil):
    return dict(dark=dark, base=base, light=light, pupil=pupil)


CAST = [
    dict(key="vne", name="Vione", scale=0.98,
         body=dict(shoulder=86, waist=52, hip=82),
         hair=_hair("#c9a6f4", "#9d6ddc", "#7f50c4", "#6a3ca8", "#3a1f66"),
         iris=_iris("#8a3e06", "#e49a1c", "#ffe07a", "#3a1400"),
         bangs="swept", locks="long", back="twintails", volume=6, eye_shape=dict(sharp=True),
         clothes=[
             uniform("#d8344a", legs("knee", cloth("#2a2632", 0.75, 0.4))),
             outfit(cloth("#3a2a5a"), neck="high", hem=580, sleeve=sleeve(cloth("#2a2038"), cuff=GOLD["fill"]),
                    skirt=skirt(cloth("#4a2a7a"), hem=790, flare=42, waves=0, trim=GOLD["fill"]),
                    legwear=legs("tights", cloth("#2a2038", 0.75, 0.4)), shoes=shoes("boot", cloth("#2a2430", 0.7, 0.4), "#c8d0e0"),
                    details=[belt(566, cloth("#1e1a26"), "#e6c060"), chestplate(cloth("#cdd5e4", 0.78, 0.4), GOLD)],
                    arm_details=[pauldrons(cloth("#cdd5e4", 0.78, 0.4))], back=[cape_back(cloth("#8a1a3a"), 1060)]),
             outfit(cloth("#e8dcff"), neck="round", hem=570, sleeve=sleeve(cloth("#2c2834", 0.75, 0.35)),
                    skirt=skirt(cloth("#b0283a"), hem=790, flare=36, waves=6, pleats=6),
                    legwear=legs("tights", cloth("#302838", 0.75, 0.4)), shoes=shoes("boot", cloth("#2a2430", 0.7, 0.4)),
                    details=[jacket(cloth("#2c2834", 0.75, 0.35))]),
             swimsuit("#7a4ad0", "#2a2038"),
         ]),
    dict(key="slm", name="Selma", scale=0.95,
         body=dict(shoulder=84, waist=50, hip=80),
         hair=_hair("#f2f7ff", "#c8d8ec", "#aabed8", "#90a6c6", "#4a5a7c"),
         iris=_iris("#183888", "#3a7ae0", "#9ad0ff", "#0a1a4a"),
         bangs="soft", locks="bob", back="bob", volume=8, eye_shape=dict(droop=True),
         clothes=[
             uniform("#4a8ae0", legs("knee", WHITE)),
             outfit(cloth("#fbfbff", 0.84, 0.4), neck="high", hem=600,
                    sleeve=sleeve(cloth("#fbfbff", 0.84, 0.4), cuff="#4a7ad8", wadd=16),
                    skirt=skirt(cloth("#fbfbff", 0.84, 0.4), hem=1150, flare=70, waves=0, trim="#4a7ad8"),
                    shoes=shoes("flat", cloth("#4a7ad8")),
                    details=[centre_line(304, 600, "#4a7ad8", 10), belt(548, GOLD, None, 10), emblem("#ffe27a", "#a07a20", 420)]),
             outfit(cloth("#bfe0f8", 0.84, 0.42), neck="round", hem=560,
                    sleeve=sleeve(cloth("#bfe0f8", 0.84, 0.42), t1=0.26, puff=True),
                    skirt=skirt(cloth("#bfe0f8", 0.84, 0.42), hem=1000, flare=54, waves=0, trim="#ffffff"),
                    legwear=legs("short", WHITE), shoes=shoes("strap", cloth("#34406e")),
                    details=[chest_bow(WHITE, 326, 0.8), buttons([390, 430, 470, 510])]),
             swimsuit("#8ad0f0", "#ffffff", "#ffffff"),
         ]),
    dict(key="tlk", name="Tilka", scale=0.88,
         body=dict(shoulder=82, waist=50, hip=78),
         hair=_hair("#ffd08c", "#fa9a40", "#ec7a2c", "#d05e1a", "#7a3210"),
         iris=_iris("#166224", "#38ae48", "#aaf08c", "#0a3010"),
         bangs="spiky", locks="short", back="ponytail", volume=9, eye_shape={},
         clothes=[
             uniform("#f0b820", legs("short", WHITE)),
             outfit(cloth("#4a9a4a"), neck="v", hem=600, flare=10, sleeve=sleeve(cloth("#f4ecd8", 0.84, 0.4), cuff="#7a4a2a"),
                    skirt=skirt(cloth("#4a9a4a"), hem=770, flare=30, waves=5, trim="#e0c060"),
                    legwear=legs("tights", cloth("#5a3a2a", 0.75, 0.4)), shoes=shoes("boot", cloth("#7a4a2a"), "#e0c060"),
                    details=[belt(566, cloth("#7a4a2a")), strap(cloth("#7a4a2a"))], back=[quiver(cloth("#8a5a32"))]),
             outfit(cloth("#ffd04a"), neck="round", hem=600, flare=8, sleeve=sleeve(cloth("#ffd04a"), cuff=tone("#ffd04a", 0.85)),
                    skirt=None, legwear=legs("knee", WHITE, band="#f08a30"), shoes=shoes("sneaker", cloth("#e84a3a"), "#ffffff"),
                    details=[hood_strings(cloth("#ffd04a"))], lower=[shorts(cloth("#4a6ab0"))]),
             swimsuit("#ff9a3a", "#3ab04a"),
         ]),
    dict(key="yrn", name="Yurne", scale=1.04,
         body=dict(shoulder=86, waist=51, hip=82),
         hair=_hair("#6c6c8c", "#363442", "#282630", "#18161e", "#08080c"),
         iris=_iris("#6a0818", "#d02a3a", "#ff8a8a", "#300008"),
         bangs="blunt", locks="hime", back="long", volume=6, eye_shape={},
         clothes=[
             uniform("#9a1a3a", legs("tights", cloth("#2a2632", 0.75, 0.4))),
             outfit(cloth("#25223c", 0.75, 0.35), neck="high", hem=600,
                    sleeve=sleeve(cloth("#25223c", 0.75, 0.35), cuff="#c0283a", wadd=18),
                    skirt=skirt(cloth("#25223c", 0.75, 0.35), hem=1160, flare=80, waves=0, trim="#c0283a"),
                    shoes=shoes("flat", cloth("#1a1822")),
                    details=[belt(560, cloth("#c0283a"), "#e6c060", 12), capelet(cloth("#3a2a5a"), "#e6c060", "#d02a3a")]),
             outfit(cloth("#f4ead8", 0.84, 0.42), neck="high", hem=580, sleeve=sleeve(cloth("#f4ead8", 0.84, 0.42)),
                    skirt=skirt(cloth("#8a2a3a"), hem=1120, flare=60, waves=0, top=540), skirt_over=False,
                    shoes=shoes("flat", cloth("#1a1822")), details=[buttons([330, 370, 410, 450, 490], "#8a2a3a", "#4a0a1a")]),
             swimsuit("#b8203a", "#ffffff", "#ffffff"),
         ]),
]
