"""Every line the four characters say, and how each of them sounds.

Texts are kana only: the synthesizer's Japanese voice reads kana reliably but
not kanji. A chained time-signal word ends in "、" so that it is spoken with a
continuing rather than a falling tone; the closing word carries the fall.
"""

# Time-signal words 01..35; the closing word 35 is each character's own ending.
TIME_WORDS = [
    "ただいま、ごぜん",   # 01 hours 1-12
    "ただいま、ごご",     # 02 hours 0 and 13-23 (0:00 is ごご じゅうにじ)
    "いちじ", "にじ", "さんじ", "よじ", "ごじ", "ろくじ",
    "しちじ", "はちじ", "くじ", "じゅうじ", "じゅういちじ", "じゅうにじ",  # 03-14
    "じゅう", "にじゅう", "さんじゅう", "よんじゅう", "ごじゅう",            # 15-19 tens before units
    "ちょうど",                                                             # 20 minute 0
    "いっぷん", "にふん", "さんぷん", "よんぷん", "ごふん",
    "ろっぷん", "ななふん", "はっぷん", "きゅうふん",                       # 21-29 units
    "じゅっぷん", "にじゅっぷん", "さんじゅっぷん", "よんじゅっぷん", "ごじゅっぷん",  # 30-34 whole tens
]
assert len(TIME_WORDS) == 34

# prefix: resource folder + file prefix. voice: espeak-ng voice+variant;
# pitch: -p 0..99; speed: -s words per minute.
# Avoid っ before ぱ/ぺ/ぽ: the synthesizer reads it as "hp" (っぷ is fine).
CHARACTERS = [
    {
        "prefix": "Char_vne/vne",
        "name": "ヴィオネ",
        "ending": "だぞ",
        "voice": "ja+f4",
        "pitch": 42,
        "speed": 165,
        "alarm": [
            "おきろ! あさだぞ。 いつまで ねている つもりだ。",
            "ほら、さっさと おきるんだぞ。 わたしが わざわざ おこしに きてやったんだからな。",
            "もう じかんだぞ! ぐずぐず しないで、したくを はじめるんだぞ。",
            "いつまで ねてるんだ。 ちこくしても、しらないぞ。",
            "おはよう! きょうも いちにち、わたしに ついてくるんだぞ。",
        ],
        "birthday": "おたんじょうび、おめでとう! きょうは とくべつに、わたしが いわってやるんだぞ。",
        "touch": [  # face, arm, breast, waist, leg
            "こら、かおを つつくな。",
            "な、なんだ? うでを つかむなって。",
            "ちょっ、どこを さわってるんだ!",
            "ひゃっ、くすぐったいぞ!",
            "あしは だめだぞ、もう。",
        ],
        "luck_start": "きょうの うんせいを、わたしが うらなってやるぞ。",
        "luck": [  # one star (worst) .. five stars (best)
            "ほし ひとつ か。 でも しんぱいするな、わたしが ついてるんだぞ。",
            "ほし ふたつ。 きょうは むりを しないことだぞ。",
            "ほし みっつ。 まあまあ だな。 ちょうしに のるなよ。",
            "ほし よっつ! なかなか いいじゃないか。",
            "ほし いつつ! さいこうの いちにちに なるぞ!",
        ],
        "luck_end": "また あした、うらなってやるぞ。",
    },
    {
        "prefix": "Char_slm/slm",
        "name": "セルマ",
        "ending": "だよ",
        "voice": "ja+f2",
        "pitch": 62,
        "speed": 140,
        "alarm": [
            "おはよう。 あさだよ、そろそろ おきようね。",
            "ねえ、もう じかんだよ。 ゆっくりで いいから、めを あけて。",
            "おきて、おきて。 きょうも いい てんきだよ。",
            "まだ ねむいの? あさごはん、いっしょに たべようよ。",
            "おはよう。 きょうも いちにち、がんばろうね。",
        ],
        "birthday": "おたんじょうび、おめでとう。 あなたが うまれてきてくれて、うれしいよ。",
        "touch": [
            "ふふっ、かおに なにか ついてた?",
            "うでを つかんで、どこに いくの?",
            "もう、どこ さわってるの。",
            "ひゃっ、くすぐったいよ。",
            "あしは、だめだよ。",
        ],
        "luck_start": "きょうの うんせいを、うらなうよ。",
        "luck": [
            "ほし ひとつ。 でも、わたしが そばに いるからね。",
            "ほし ふたつ。 きょうは ゆっくり すごそうね。",
            "ほし みっつ。 おだやかな いちにちに なりそうだよ。",
            "ほし よっつ。 いいこと、ありそうだよ。",
            "ほし いつつ! すてきな いちにちに なるよ。",
        ],
        "luck_end": "また あした、うらなおうね。",
    },
    {
        "prefix": "Char_tlk/tlk",
        "name": "ティルカ",
        "ending": "だね",
        "voice": "ja+f5",
        "pitch": 78,
        "speed": 185,
        "alarm": [
            "あさだよー! ほらほら、おきて おきて!",
            "おっはよー! きょうも げんきに いこうね!",
            "じかんだね! いっしょに、はしって いこう!",
            "まだ ねてるの? はやく おきないと、おいていっちゃうよ!",
            "おきたら、たくさん あそぼうね! ほら、おきて!",
        ],
        "birthday": "おたんじょうび、おめでとう! きょうは たくさん おいわい しようね!",
        "touch": [
            "わっ、かお つつかないでよー!",
            "なになに? あくしゅ するの?",
            "こら! どこ さわってるの!",
            "きゃはは、くすぐったいってば!",
            "あし? もう、ころんじゃうよー!",
        ],
        "luck_start": "きょうの うんせい、うらなっちゃうよ!",
        "luck": [
            "ほし ひとつ…… でも、へいきへいき! げんき だそうね!",
            "ほし ふたつ。 きを つけて いこうね!",
            "ほし みっつ! ふつうが いちばん だね!",
            "ほし よっつ! やったね、いい かんじ!",
            "ほし いつつ! すごい すごい、さいこう だね!",
        ],
        "luck_end": "また あしたも、うらなおうね!",
    },
    {
        "prefix": "Char_yrn/yrn",
        "name": "ユルネ",
        "ending": "よ",
        "voice": "ja+f1",
        "pitch": 50,
        "speed": 130,
        "alarm": [
            "おはようございます。 おめざめの じかんですよ。",
            "あさですよ。 そろそろ、おきてくださいね。",
            "おじかんです。 あさの したくを、はじめましょう。",
            "まだ おやすみですか? ちこく してしまいますよ。",
            "おはようございます。 きょうも、よい いちにちに なりますように。",
        ],
        "birthday": "おたんじょうび、おめでとうございます。 こころから、おいわい もうしあげますよ。",
        "touch": [
            "あら、かおに なにか ついていますか?",
            "うでを、どうか なさいましたか?",
            "もう、どこを さわっているんですか。",
            "ひゃっ、くすぐったいです。",
            "あしは、おやめくださいね。",
        ],
        "luck_start": "きょうの うんせいを、うらないますよ。",
        "luck": [
            "ほし ひとつ です。 きょうは、おだやかに すごしましょう。",
            "ほし ふたつ です。 すこしだけ、ちゅういして くださいね。",
            "ほし みっつ です。 いつもどおりが、いちばん ですよ。",
            "ほし よっつ です。 よいことが、ありそうですね。",
            "ほし いつつ です。 すばらしい いちにちに なりますよ。",
        ],
        "luck_end": "また あした、おまちしていますね。",
    },
]


def voice_lines(char):
    """(clip name, text, chained) for every clip of one character; chained
    clips are time-signal words that are followed by another word."""
    lines = []
    for number, word in enumerate(TIME_WORDS, start=1):
        lines.append((f"time_{number:02d}", word, True))
    lines.append(("time_35", char["ending"], False))
    for number, text in enumerate(char["alarm"] + [char["birthday"]], start=1):
        lines.append((f"alarm_{number:02d}", text, False))
    for number, text in enumerate(char["touch"], start=1):
        lines.append((f"touch_{number:02d}", text, False))
    lines.append(("luck_start", char["luck_start"], False))
    for number, text in enumerate(char["luck"], start=1):
        lines.append((f"luck_{number:02d}", text, False))
    lines.append(("luck_end", char["luck_end"], False))
    return lines
