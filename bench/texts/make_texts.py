#!/usr/bin/env python3
"""Makes the bench texts of real words, one file a script (bench/texts/NAME.txt.gz,
a paragraph a line): the translated messages Debian's office-suite language
packs ship (libreoffice-l10n-*) and, for Urdu, which has none, the browser's
(firefox-esr-l10n-ur; Persian takes both), the messages in a fixed shuffled
order, each once, their words kept in order and cut into paragraphs of 30 to 50 words, 20,000 words a script. The packages are
fetched with `apt-get download` (not installed) into a scratch folder.

    bench/texts/make_texts.py [scratch-dir]

Words are the tokens between spaces; in Chinese and Japanese, written without
spaces, a word is counted as two characters of the script, and in Thai the
words are libthai's (the dictionary Qt breaks Thai lines with). A token is
kept only if every letter in it is of the script (untranslated English,
product names, placeholders and markup go), so each text is of one script.
"""

import ctypes
import gettext
import glob
import gzip
import os
import random
import re
import subprocess
import sys
import unicodedata
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
WORDS = 20000

# name: (package, language folder, letters of the script, full stop, no spaces)
SCRIPTS = {
    "latin": ("libreoffice-l10n-vi", None, "latin-ascii", ".", False),
    "vietnamese": ("libreoffice-l10n-vi", "vi", "latin", ".", False),
    "urdu": ("firefox-esr-l10n-ur", "ur", "arabic", "۔", False),
    "hindi": ("libreoffice-l10n-hi", "hi", "devanagari", "।", False),
    "bengali": ("libreoffice-l10n-bn", "bn", "bengali", "।", False),
    "arabic": ("libreoffice-l10n-ar", "ar", "arabic", ".", False),
    "tamil": ("libreoffice-l10n-ta", "ta", "tamil", ".", False),
    "japanese": ("libreoffice-l10n-ja", "ja", "japanese", "。", True),
    "thai": ("libreoffice-l10n-th", "th", "thai", "", False),
    "greek": ("libreoffice-l10n-el", "el", "greek", ".", False),
    "chinese": ("libreoffice-l10n-zh-cn", "zh-CN", "han", "。", True),
    "hebrew": ("libreoffice-l10n-he", "he", "hebrew", ".", False),
    "korean": ("libreoffice-l10n-ko", "ko", "korean", ".", False),
    "persian": ("libreoffice-l10n-fa firefox-esr-l10n-fa", "fa", "arabic", ".", False),
    "russian": ("libreoffice-l10n-ru", "ru", "cyrillic", ".", False),
    "ethiopic": ("libreoffice-l10n-am", "am", "ethiopic", "።", False),
}

RANGES = {
    "arabic": [(0x0600, 0x06FF), (0x0750, 0x077F), (0xFB50, 0xFDFF), (0xFE70, 0xFEFF)],
    "devanagari": [(0x0900, 0x097F)],
    "bengali": [(0x0980, 0x09FF)],
    "tamil": [(0x0B80, 0x0BFF)],
    "thai": [(0x0E00, 0x0E7F)],
    "greek": [(0x0370, 0x03FF), (0x1F00, 0x1FFF)],
    "hebrew": [(0x0590, 0x05FF)],
    "korean": [(0xAC00, 0xD7AF), (0x1100, 0x11FF), (0x3130, 0x318F)],
    "cyrillic": [(0x0400, 0x04FF)],
    "japanese": [(0x3040, 0x30FF), (0x3400, 0x4DBF), (0x4E00, 0x9FFF), (0x31F0, 0x31FF)],
    "han": [(0x3400, 0x4DBF), (0x4E00, 0x9FFF)],
    "ethiopic": [(0x1200, 0x139F), (0x2D80, 0x2DDF)],
    "latin": [(0x41, 0x5A), (0x61, 0x7A), (0xC0, 0x24F), (0x1E00, 0x1EFF), (0x0300, 0x036F)],
    "latin-ascii": [(0x41, 0x5A), (0x61, 0x7A)],
}

# Punctuation a token may carry besides its letters.
PUNCTUATION = set(".,;:!?()«»\"'-–—،؛؟۔।፣፤።、。，：；！？（）「」『』・")
# Joiners and marks that belong to the letters of several scripts.
JOINERS = {0x200C, 0x200D, 0x0640}


def of_script(ch, script):
    cp = ord(ch)
    return cp in JOINERS or any(lo <= cp <= hi for lo, hi in RANGES[script])


def clean(message):
    """A message without markup, placeholders and mnemonics."""
    m = re.sub(r"<[^>]*>", " ", message)
    m = re.sub(r"\{[^}]*\}", " ", m)  # Fluent placeables
    m = re.sub(r"\$\([A-Z0-9_]+\)|%[A-Z0-9_]+%?|%\d*\$?[sdSuif]|%\d|\$\w+\$?|&\w+;", " ", m)
    m = m.replace("~", "").replace("_", "").replace("&", "").replace("\\n", " ")
    return m


def tokens_of(message, script, no_spaces):
    message = clean(message)
    if no_spaces:
        # Written without spaces: the runs of the script, whatever stands between them.
        pieces = []
        run = ""
        for ch in message:
            if of_script(ch, script) or (run and ch in PUNCTUATION):
                run += ch
            else:
                if run:
                    pieces.append(run)
                run = ""
        if run:
            pieces.append(run)
        return [p.strip("".join(PUNCTUATION)) + (p[-1] if p[-1] in "、，" else "") for p in pieces if
                any(of_script(c, script) for c in p)]
    kept = []
    for token in message.split():
        letters = [c for c in token if unicodedata.category(c)[0] in "LM" or ord(c) in JOINERS]
        if not letters or any(not of_script(c, script) for c in letters):
            continue
        if any(unicodedata.category(c)[0] not in "LM" and c not in PUNCTUATION and ord(c) not in JOINERS
               for c in token):
            continue
        kept.append(token)
    return kept


def messages_of(folder, package, language):
    """The package's messages, translated (or, without a language, the English originals)."""
    out = []
    if package.startswith("firefox"):
        for xpi in sorted(glob.glob(os.path.join(folder, "**", "*.xpi"), recursive=True)):
            with zipfile.ZipFile(xpi) as z:
                for name in sorted(z.namelist()):
                    if not (name.endswith(".ftl") or name.endswith(".properties")):
                        continue
                    for line in z.read(name).decode("utf-8", "replace").splitlines():
                        line = line.strip()
                        if not line or line.startswith("#"):
                            continue
                        m = re.match(r"^\.?[A-Za-z0-9_.-]+\s*[=:]\s*(.*)$", line)
                        value = m.group(1) if m else line
                        if value:
                            out.append(value)
        return out
    for mo in sorted(glob.glob(os.path.join(folder, "usr/lib/libreoffice/program/resource/*/LC_MESSAGES/*.mo"))):
        with open(mo, "rb") as f:
            catalog = gettext.GNUTranslations(f)._catalog
        for key in sorted(catalog, key=str):
            original = key[1] if isinstance(key, tuple) else key
            if isinstance(original, str) and "\x04" in original:
                original = original.split("\x04", 1)[1]
            if not original:
                continue
            if language is None:
                out.append(original)
            elif catalog[key] != original:
                out.append(catalog[key])
    return out


class ThaiWords:
    """libthai's word breaks, as Qt finds them."""

    def __init__(self):
        self.lib = ctypes.CDLL("libthai.so.0")
        self.lib.th_brk_new.restype = ctypes.c_void_p
        self.lib.th_brk_new.argtypes = [ctypes.c_char_p]
        self.lib.th_brk_find_breaks.restype = ctypes.c_int
        self.lib.th_brk_find_breaks.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.POINTER(ctypes.c_int),
                                                ctypes.c_size_t]
        self.brk = self.lib.th_brk_new(None)

    def split(self, token):
        data = token.encode("tis_620", "replace")
        pos = (ctypes.c_int * (len(data) + 1))()
        n = self.lib.th_brk_find_breaks(self.brk, data, pos, len(data) + 1)
        cuts = [0] + [pos[i] for i in range(n)] + [len(data)]
        return [data[a:b].decode("tis_620") for a, b in zip(cuts, cuts[1:]) if b > a]


def main():
    scratch = sys.argv[1] if len(sys.argv) > 1 else "/tmp/velorin-bench-texts"
    os.makedirs(scratch, exist_ok=True)
    packages = sorted({p for ps, *_ in SCRIPTS.values() for p in ps.split()})
    subprocess.run(["apt-get", "download", *packages], cwd=scratch, check=True)
    folders = {}
    for package in packages:
        deb = sorted(glob.glob(os.path.join(scratch, package + "_*.deb")))[-1]
        folder = os.path.join(scratch, package)
        subprocess.run(["dpkg-deb", "-x", deb, folder], check=True)
        folders[package] = folder
    thai = ThaiWords()
    for name, (package, language, script, stop, no_spaces) in SCRIPTS.items():
        seen = set()
        # The words of the messages in turn, each message once; Thai words are
        # libthai's within a phrase, Chinese and Japanese words two characters.
        words = []  # (text, weight in words, joins the previous without a space)
        messages = [m for p in package.split() for m in messages_of(folders[p], p, language)]
        # Drawn from all the messages in a fixed order, not the first few
        # files', so that the words are as varied as the packs'.
        random.Random(name + "-order").shuffle(messages)
        for message in messages:
            tokens = tokens_of(message, script, no_spaces)
            key = " ".join(tokens)
            if not tokens or key in seen:
                continue
            seen.add(key)
            for i, t in enumerate(tokens):
                if script == "thai":
                    parts = thai.split(t)
                    words.extend((p, 1, k > 0) for k, p in enumerate(parts))
                elif no_spaces:
                    words.append((t + ("" if t[-1] in "、，" or i < len(tokens) - 1 else "、"),
                                  max(1, round(sum(of_script(c, script) for c in t) / 2)), True))
                else:
                    words.append((t, 1, False))
        rng = random.Random(name)
        paragraphs = []
        at = 0
        done = 0
        while done < WORDS and at < len(words):
            want = min(WORDS - done, rng.randint(30, 50))
            text = ""
            got = 0
            while got < want and at < len(words):
                w, weight, joined = words[at]
                at += 1
                text += w if (joined or not text) else " " + w
                got += weight
            text = text.rstrip("".join(PUNCTUATION) + " ") + stop
            paragraphs.append(text)
            done += got
        distinct = {w.strip("".join(PUNCTUATION)).lower() for p in paragraphs for w in
                    (p.split() if not no_spaces and script != "thai" else [])}
        if script == "thai":
            distinct = {w for w, _, _ in words[:at]}
        elif no_spaces:
            distinct = {w for w, _, _ in words[:at]}
        out = os.path.join(HERE, name + ".txt.gz")
        body = ("\n".join(paragraphs) + "\n").encode("utf-8")
        with open(out, "wb") as raw, gzip.GzipFile(fileobj=raw, mode="wb", mtime=0, filename="") as z:
            z.write(body)
        print(f"{name:11s} {package:24s} paragraphs {len(paragraphs):4d} words {done:6d} "
              f"distinct {len(distinct):6d} characters {len(body.decode('utf-8')):7d} "
              f"gz {os.path.getsize(out) // 1024} KB{'' if done >= WORDS else '  (the messages ran out)'}")


if __name__ == "__main__":
    main()
