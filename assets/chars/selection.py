"""The character's three selection tables: appearance settings -> part numbers.

Rows are tried in order; a selector of -1 matches anything; a row marked
multiple yields idx * multiple + offset, otherwise idx as it stands.
"""

# (character, pose, cloth, facial, facialOption, idx, multiple)
FACIAL = [
    (3, 2, 1, -1, 1, 3, True),
    (3, -1, 1, -1, 1, 2, True),
    (1, 0, 1, 6, -1, 36, False),
    (1, 1, 1, 6, -1, 36, False),
    (1, 2, 3, -1, -1, 3, True),
    (1, -1, 3, -1, -1, 2, True),
    (2, 2, 1, 0, -1, 19, False),
    (2, -1, 1, 0, -1, 18, False),
    (-1, 2, -1, -1, -1, 1, True),
    (-1, -1, -1, -1, -1, 0, True),
]

KABUSE = [
    (0, 1, -1, 6, -1, 2, True),
    (0, 1, -1, 7, -1, 2, True),
    (0, 0, -1, 6, -1, 2, True),
    (0, 0, -1, 7, -1, 2, True),
    (1, 2, 0, -1, -1, 2, True),
    (1, 2, 1, -1, -1, 3, True),
    (1, 2, 2, -1, -1, 4, True),
    (1, 2, 3, -1, -1, 5, True),
    (1, -1, 0, -1, -1, 0, True),
    (1, -1, 1, -1, -1, 1, True),
    (1, -1, 2, -1, -1, 0, True),
    (1, -1, 3, -1, -1, -1, True),
    (-1, 2, -1, -1, -1, 1, True),
    (-1, -1, -1, -1, -1, 0, True),
]

OPTION = [
    (3, 2, 1, -1, 0, 1, True),
    (3, -1, 1, -1, 0, 0, True),
    (-1, -1, -1, -1, -1, -1, True),
]

FACIAL_OPTION_MAX = [0, 0, 0, 1]
FACIAL_MAX = 9


def find(table, multiple, offset, character, pose, cloth, facial, facial_option):
    args = (character, pose, cloth, facial, facial_option)
    for row in table:
        if all(sel < 0 or sel == a for sel, a in zip(row[:5], args)):
            return row[5] * multiple + offset if row[6] else row[5]
    return 0


def face_index(ch, pose, cloth, facial, fo=0):
    return find(FACIAL, FACIAL_MAX, facial, ch, pose, cloth, facial, fo)


def kabuse_index(ch, pose, cloth, facial, fo=0):
    return find(KABUSE, 1, 0, ch, pose, cloth, facial, fo)


def option_index(ch, pose, cloth, facial, fo=0):
    return find(OPTION, 1, 0, ch, pose, cloth, facial, fo)


def every_look(ch):
    for pose in range(3):
        for cloth in range(4):
            for facial in range(FACIAL_MAX):
                for fo in range(FACIAL_OPTION_MAX[ch] + 1):
                    yield pose, cloth, facial, fo
