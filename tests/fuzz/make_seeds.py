#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into tests/fuzz/corpus/<name>/ (the two history
targets share "history").

Seeds are the small history fixtures of the tests plus a few generated histories, settings
files and request files. The seasonal and plot targets take their first bytes as the window's
boxes (see fuzz_input.h), so their seeds start with a few choice bytes.
Run again after changing it; the output is deterministic. With GENHISTORY set to the path of
corvane-genhistory, two histories from the generator are added as well (otherwise the ones
already in the corpus are kept).
"""
import os
import pathlib
import random
import shutil
import subprocess
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
CORPUS = ROOT / "tests" / "fuzz" / "corpus"
FIXTURES = ["core/history_mixed.txt", "core/history_field25.txt",
            "core/history_header_only.txt", "core/history_nasty_bytes.txt",
            "core/history_no_header.txt", "core/history_realign_overflow.txt",
            "core/history_trailing_blanks.txt", "graphs/small_history.txt",
            "graphs/blank_lines.txt", "graphs/fahrenheit_24h.txt", "graphs/wide_blanks.txt",
            "analysis/correc_mixed.txt"]
# Fixtures that also seed the seasonal and plot targets.
SMALL_FIXTURES = {"history_mixed", "correc_mixed", "small_history", "blank_lines"}
HEADER = ("  date       time      file          first  to  last    n   tpcor    ti    |   rf"
          "   tncor  slope  dpcor   dpo   |  mae  unit  pmae   |  rmae   |  nbl")


def record(rng, first, length, clock24, sep="  "):
    last = first + length - 1
    time = ["14:30:05"] if clock24 else ["2:30:05", "PM"]
    values = [f"{rng.uniform(-.3, .3):.5f}", f"{rng.uniform(-2, 2):.2f}", "|",
              f"{rng.uniform(.9, 1.1):.4f}", f"{rng.uniform(-.1, .1):.4f}",
              f"{rng.uniform(.9, 1.1):.4f}", f"{rng.uniform(-.1, .1):.4f}",
              f"{rng.uniform(-1, 1):.2f}", "|", f"{rng.uniform(1, 4):.2f}",
              rng.choice(["F", "C"]), f"{rng.uniform(1, 4):.2f}", "|",
              f"{rng.uniform(2, 5):.2f}", "|", str(rng.choice([0, 0, 35, 100]))]
    fields = ["6/15/2016"] + time + [f"fc{first}.nbf", str(first), "to", str(last),
                                     str(rng.randint(20, 90))] + values
    return sep.join(fields)


def history(seed, count, start, step, clock24_every=0, sep="  "):
    rng = random.Random(seed)
    lines = ["NUBRA correction history", HEADER]
    for i in range(count):
        clock24 = clock24_every and i % clock24_every == 0
        lines.append(record(rng, start + i * step, 90, clock24, sep))
    return ("\r\n".join(lines) + "\r\n").encode("latin-1")


def generated_histories():
    return {
        # Two years of weekly runs: the seasonal windows of mid-2016 find enough records.
        "gen_two_years": history(1, 60, 5300, 12),
        "gen_mixed_clock": history(2, 12, 5600, 30, clock24_every=3),
        "gen_wide_blanks": history(3, 6, 5800, 30, sep="      "),
        "gen_single_blank": history(4, 6, 5800, 30, sep=" "),
        "gen_lone_cr": history(5, 5, 5800, 30).replace(b"\r\n", b"\r"),
        "gen_lf_only": history(6, 5, 5800, 30).replace(b"\r\n", b"\n"),
        "gen_old_2010": history(7, 8, 3700, 45, clock24_every=2),
    }


def broken_histories():
    """Broken copies: no line end at all, and a long run of bytes before the header."""
    return {
        "gen_no_line_end": history(8, 40, 5300, 12).replace(b"\r\n", b" ")[:12000],
        "gen_long_before_header": b"y" * 3000 + b"\r\n" + history(9, 3, 5800, 30),
    }


def from_generator():
    """Histories from corvane-genhistory, when GENHISTORY names it; else the kept ones."""
    tool = os.environ.get("GENHISTORY")
    runs = {"genhistory_2016": ["--seed", "7", "--lines", "40", "--end-date", "2016-06-10"],
            "genhistory_2017": ["--seed", "8", "--lines", "25", "--end-date", "2017-05-01"]}
    found = {}
    for name, args in runs.items():
        if tool:
            with tempfile.TemporaryDirectory() as tmp:
                out = pathlib.Path(tmp) / "correc.txt"
                subprocess.run([tool, *args, "--out", str(out)], check=True)
                found[name] = out.read_bytes()
        elif (CORPUS / "history" / name).exists():
            found[name] = (CORPUS / "history" / name).read_bytes()
    return found


def write(target, name, data):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


# Choice bytes (see fuzz_input.h): year 2016, month 6, day 15, then flags.
SEASONAL_PREFIXES = [bytes([56, 5, 14, 1]), bytes([56, 5, 14, 2])]
# Days 720, year 2016, month 6, day 15, flags (bit 7: every series; bit 0: Fahrenheit), series.
PLOT_PREFIXES = [bytes([23, 56, 5, 14, 0x80, 0]), bytes([6, 56, 5, 14, 1, 0x55]),
                 bytes([1, 56, 5, 14, 0x80, 0])]

SETTINGS = {
    "seven_lines": b"0\r\nAtlanta\r\nc:\\nubra\r\n60\r\n1,1,1,1,1,0,0\r\n2\r\n30\r\n",
    "full": b"0\r\nAtlanta\r\nc:\\nubra\r\n90\r\n1,1,1,1,1,1,1\r\n14\r\n5\r\n1\r\n0\r\n"
            b"180,1,0,0,1,1,0,1,1,0,0\r\n1\r\n",
    "quoted_days": b"3.5\r\nMontr\xe9al, QC\r\n\"d:\\nubra\r\n30.5\r\n0,1,0,1,0,1,0\r\n23\r\n"
                   b"59\r\n0\r\n1\r\n\"365\",1,1,1,1,1,1,1,1,1,1\r\n0\r\n",
    "ten_commas": b"0\r\nX\r\nY\r\n15\r\n1,1,1,1,1,1,1\r\n0\r\n0\r\n0\r\n0\r\n,,,,,,,,,,\r\n0\r\n",
    "hour_24": b"0\r\nAtlanta\r\nc:\\nubra\r\n60\r\n1,1,1,1,1,0,0\r\n24\r\n30\r\n",
    "huge_numbers": b"1.7976931348623157e308\r\nA\r\nB\r\n32767.5\r\n1,1,1,1,1,1,1\r\n0\r\n"
                    b"1e300\r\n1\r\n1\r\n1e-300,1,1,1,1,1,1,1,1,1,1\r\n1\r\n",
    "lf_only": b"0\nAtlanta\nc:\\nubra\n60\n1,1,1,1,1,0,0\n2\n30\n\n\n",
    "quoted_numbers": b"\"0\"\r\nAtlanta\r\nc:\\nubra\r\n\"60\"\r\n\"1\",1,1,1,\"1\",0,0\r\n\"2\"\r\n"
                      b"\"30\"\r\n\"1\"\r\n\"1\"\r\n\"180\",1,0,0,1,1,0,1,1,0,0\r\n\"0\"\r\n",
    "close_flag_2": b"0\r\nAtlanta\r\nc:\\nubra\r\n60\r\n1,1,1,1,1,1,1\r\n2\r\n30\r\n0\r\n2\r\n"
                    b"180,1,0,0,1,1,0,1,1,0,0\r\n0\r\n",
}
REQUESTS = {"request": b"20\r\n", "done": b" 21 \r\n", "text": b"twenty\r\n",
            "spaced": b"   20   \r\n", "split": b"2 0\r\n", "items": b"20,7\r\n", "big": b"9" * 400,
            "second_line": b"\r\n20\r\n", "quoted": b"\"20\"\r\n"}


def main():
    generated = from_generator()
    if CORPUS.exists():
        shutil.rmtree(CORPUS)
    histories = {pathlib.Path(f).stem: (ROOT / "tests" / "data" / f).read_bytes()
                 for f in FIXTURES}
    histories.update(generated_histories())
    histories.update(generated)
    # Both history targets share one corpus.
    for name, data in histories.items():
        write("history", name, data)
    few = {name: data for name, data in histories.items()
           if name in generated_histories() or name in generated or name in SMALL_FIXTURES}
    for i, (name, data) in enumerate(sorted(few.items())):
        write("fuzz_seasonal", name, SEASONAL_PREFIXES[i % len(SEASONAL_PREFIXES)] + data)
        write("fuzz_plot", name, PLOT_PREFIXES[i % len(PLOT_PREFIXES)] + data)
    for name, data in broken_histories().items():
        write("history", name, data)
        write("fuzz_seasonal", name, SEASONAL_PREFIXES[0] + data)
        write("fuzz_plot", name, PLOT_PREFIXES[0] + data)
    for name, data in SETTINGS.items():
        write("fuzz_settings", name, data)
    for name, data in REQUESTS.items():
        write("fuzz_request", name, data)


if __name__ == "__main__":
    main()
