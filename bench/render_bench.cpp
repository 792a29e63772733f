// render_bench: how many bytes QUENDRAL.EXE sends to paint and update its
// setup screen, beside the least the screen shown needs; how fast it reacts
// to an arrow key and to ESC; what it uses while waiting; and the same
// figures for `dialog --menu` and `whiptail --menu` where they are installed.
// It prints figures and never fails on them.
//
//   render_bench [--runs N] [--term NAME[+own]]... [--dump DIRECTORY] [--no-menus]
//
// Each terminal type is one colour depth of the launcher's setup screen:
// direct colour (the VGA values), 256 colours (the nearest palette entries),
// 16 or 8 of the terminal's own; NAME+own runs the launcher with
// QUENDRAL_TERMINAL_COLOURS=1 (the terminal's own 16 colours where it has
// more). Every figure stands beside its own floor: the least bytes for the
// same screens on that terminal type with the same colours.
//
// --dump writes decoded logs of the output of the first run (first paint,
// one arrow move, one question change), one control sequence a line.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "demo_directory.h"
#include "escape_log.h"
#include "measure.h"

using namespace bench;

namespace {

// Printed once at the top of the report so that each table's "least" column can be read.
const char* const Explanation =
    "The least for a screen change is computed from the cells before and after it, as the terminal emulator\n"
    "shows them, with the lengths of the control sequences in the terminal's terminfo description:\n"
    "  least = positioning + attributes + text, where\n"
    "  positioning = the cheapest cursor move (cup, hpa, vpa, cuf/cub/cuu/cud, cr, home) before each run of\n"
    "                changed cells that does not follow on from the last one written (a run goes on past a\n"
    "                row's end where the terminal has automatic margins; a short gap of unchanged cells is\n"
    "                written over when that is cheaper), plus one move to the cursor's final place;\n"
    "  attributes  = the cheapest change of look (setaf, setab, op, bold, rev, sgr0) wherever the look of the\n"
    "                next written cell differs from the last, starting from the plain look;\n"
    "  text        = every changed cell's character in UTF-8 (3 bytes for a line-drawing glyph).\n"
    "Not counted: mode changes (alternate screen, keypad, cursor visibility), erasing (ed, el, ech), rep.\n"
    "The launcher shows each new backdrop alone for 140 ms before the box is drawn on it; \"as shown\" is the\n"
    "least for those two pictures in turn (blank or old screen -> backdrop -> backdrop and box).\n";

// runs, terms and the dump directory come from the command line; an empty dumpDirectory means no
// logs are written.
struct Options {
    int runs = 5;
    std::vector<std::string> terms;
    std::string dumpDirectory;
    bool menus = true;
};

// An option that takes a value matches only when a value follows it, so a trailing "--runs" gets
// the usage line; on false, main exits with 2.
bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--runs" && hasValue) {
            // At least one run: "--runs 0" or a non-number gives 1.
            options.runs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--term" && hasValue) {
            // --term can be repeated, and each terminal type gets its own report in the order
            // given.
            options.terms.push_back(argv[++i]);
        } else if (arg == "--dump" && hasValue) {
            options.dumpDirectory = argv[++i];
        } else if (arg == "--no-menus") {
            options.menus = false;
        } else {
            std::fprintf(stderr, "usage: %s [--runs N] [--term NAME[+own]]... [--dump DIRECTORY] [--no-menus]\n",
                         argv[0]);
            return false;
        }
    }
    // The default list is used only when no --term is given; the "+own" suffix is split off in
    // main.
    if (options.terms.empty())
        options.terms = {"xterm-direct", "xterm-256color", "xterm-256color+own", "xterm", "linux"};
    return true;
}

// True when `program` is found along PATH.
bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    // When PATH is unset, /usr/bin and /bin are searched.
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The loop runs while start <= size, so a trailing ':' gives an empty entry, which is tried as
    // "/" plus the program.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + program;
        // The file must be executable by this process, not merely present.
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// An 8-entry menu of `program` (dialog and whiptail take the same arguments).
Subject MenuSubject(const std::string& program) {
    Subject s;
    s.name = program + " --menu";
    s.launch.program = program;
    // --menu takes the text, height, width and menu height, then tag and item pairs appended
    // below.
    s.launch.arguments = {"--menu", "Pick one entry", "18", "50", "8"};
    const char* entries[] = {
        "The first entry of this menu", "The second entry", "The third entry of this menu",   "The fourth entry",
        "The fifth entry of this menu", "The sixth entry",  "The seventh entry of this menu", "The eighth entry"};
    int tag = 1;
    for (const char* entry : entries) {
        // Tags run from 1 to 8.
        s.launch.arguments.push_back(std::to_string(tag++));
        s.launch.arguments.push_back(entry);
    }
    s.readyText = "Pick one entry";
    // Longer than the default 150 ms before a pause counts as the end of a screen change.
    s.quietMs = 300;
    return s;
}

// Takes a copy so that sorting leaves the caller's values alone; an empty set gives -1, which
// Figure prints as "-". {3, 1, 2} gives 2 and {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
double Median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Everything measured of one subject on one terminal, over all runs.
struct Series {
    Subject subject;
    // Runs that reported a problem are only counted in failed.
    std::vector<RunResult> runs;  // the ones that went through
    int failed = 0;

    // The callback appends any number of values for each run, so the six arrow moves of each run
    // all go into one pooled median.
    template <typename F>
    double MedianOf(F value) const {
        std::vector<double> values;
        for (const RunResult& r : runs) value(r, values);
        return Median(values);
    }
};

std::string Figure(double value, int decimals = 0) {
    // Negative values mean "not measured" throughout (the -1 defaults of Update and RunResult).
    if (value < 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string Ratio(double sent, double least) {
    // Also "-" when least is 0, which avoids a division by zero; 300 sent against 120 least prints
    // "2.50x".
    if (sent < 0 || least <= 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2fx", sent / least);
    return text;
}

// One row of the comparison: sent, least and ratio per subject.
using Triple = std::vector<std::string>;

void PrintRow(const std::string& label, const std::vector<Triple>& cells) {
    std::printf("%-38s", label.c_str());
    for (const Triple& t : cells) {
        // A cell's size picks its layout: three values are sent, least and ratio; two are a value
        // and a note; one or none is a label.
        if (t.size() == 3) {
            std::printf("%8s %7s %6s    ", t[0].c_str(), t[1].c_str(), t[2].c_str());
        } else if (t.size() == 2) {
            std::printf("%8s %-14s    ", t[0].c_str(), t[1].c_str());
        } else {
            std::printf("%-27s    ", t.empty() ? "" : t[0].c_str());
        }
    }
    std::printf("\n");
}

enum class Which { Paint, Move, Change };

// Median bytes sent, median least (straight, or as shown through the backdrop) and their ratio.
Triple BytesTriple(const Series& s, Which which, bool asShown) {
    // Pointers into the run, valid only while that RunResult lives; a run without a question
    // change gives none.
    auto updates = [which](const RunResult& r) {
        std::vector<const Update*> out;
        if (which == Which::Paint) out.push_back(&r.paint);
        if (which == Which::Move)
            for (const Update& u : r.moves) out.push_back(&u);
        if (which == Which::Change && r.change) out.push_back(&*r.change);
        return out;
    };
    double sent = s.MedianOf([&](const RunResult& r, std::vector<double>& v) {
        for (const Update* u : updates(r)) v.push_back(static_cast<double>(u->bytes));
    });
    double least = s.MedianOf([&](const RunResult& r, std::vector<double>& v) {
        for (const Update* u : updates(r)) {
            // "As shown" uses only updates whose backdrop was seen, so sent and least can be
            // medians over different sets of updates.
            if (asShown && !u->backdropSeen) continue;
            v.push_back(static_cast<double>((asShown ? u->minimumAsShown : u->minimum).bytes.Total()));
        }
    });
    // A series with no values gets an empty cell, printed as a blank column.
    if (sent < 0) return {};
    // The ratio is of the two medians, not a median of ratios for each update.
    return {Figure(sent), Figure(least), Ratio(sent, least)};
}

// The empty second element makes PrintRow print the value with a blank note.
Triple Single(double value, int decimals) { return {Figure(value, decimals), ""}; }

void PrintComparison(const std::vector<Series>& all) {
    std::vector<Triple> head, sub;
    for (const Series& s : all) {
        std::string runs = std::to_string(s.runs.size());
        // A series with failures shows, for example, "3 of 5 runs".
        if (s.failed) runs += " of " + std::to_string(s.runs.size() + static_cast<size_t>(s.failed));
        head.push_back({s.subject.name + " (" + runs + " runs)"});
        sub.push_back({"sent", "least", "ratio"});
    }
    PrintRow("", head);
    PrintRow("", sub);
    // Builds one cell for each series from `make` and prints them as one row.
    auto rows = [&](const char* label, auto make) {
        std::vector<Triple> cells;
        for (const Series& s : all) cells.push_back(make(s));
        PrintRow(label, cells);
    };
    rows("first screen (bytes)", [](const Series& s) { return BytesTriple(s, Which::Paint, false); });
    rows("  as shown: backdrop, then box", [](const Series& s) {
        // Only the launcher shows a backdrop alone or changes questions; the menus get blank
        // cells.
        if (!s.subject.setupScreen) return Triple{};
        return BytesTriple(s, Which::Paint, true);
    });
    rows("arrow move (bytes)", [](const Series& s) { return BytesTriple(s, Which::Move, false); });
    rows("question change (bytes)", [](const Series& s) {
        if (!s.subject.setupScreen) return Triple{};
        return BytesTriple(s, Which::Change, false);
    });
    rows("  as shown: backdrop, then box", [](const Series& s) {
        if (!s.subject.setupScreen) return Triple{};
        return BytesTriple(s, Which::Change, true);
    });
    rows("arrow key to last byte (ms)", [](const Series& s) {
        // Only moves with a timed latency (0 or more) take part.
        return Single(s.MedianOf([](const RunResult& r, std::vector<double>& v) {
            for (const Update& u : r.moves)
                if (u.latencyMs >= 0) v.push_back(u.latencyMs);
        }),
                      2);
    });
    rows("ENTER to next question drawn (ms)", [](const Series& s) {
        if (!s.subject.setupScreen) return Triple{};
        return Single(s.MedianOf([](const RunResult& r, std::vector<double>& v) {
            if (r.change && r.change->latencyMs >= 0) v.push_back(r.change->latencyMs);
        }),
                      1);
    });
    rows("ESC to exit (ms)", [](const Series& s) {
        return Single(s.MedianOf([](const RunResult& r, std::vector<double>& v) { v.push_back(r.escToExitMs); }), 1);
    });
    rows("CPU while waiting 2 s (ms)", [](const Series& s) {
        return Single(s.MedianOf([](const RunResult& r, std::vector<double>& v) { v.push_back(r.waitCpuMs); }), 3);
    });
    rows("  wake-ups, bytes sent meanwhile", [](const Series& s) {
        double wakeups = s.MedianOf(
            [](const RunResult& r, std::vector<double>& v) { v.push_back(static_cast<double>(r.waitWakeups)); });
        double bytes = s.MedianOf(
            [](const RunResult& r, std::vector<double>& v) { v.push_back(static_cast<double>(r.waitBytes)); });
        // Two values, so PrintRow prints wake-ups and bytes side by side.
        return Triple{Figure(wakeups), Figure(bytes)};
    });
    rows("peak resident memory (KiB)", [](const Series& s) {
        return Single(
            s.MedianOf([](const RunResult& r, std::vector<double>& v) { v.push_back(static_cast<double>(r.peakKiB)); }),
            0);
    });
}

// Sent and least by kind for one update of run 1.
void PrintBreakdownRows(const char* label, const Update& u) {
    // The earlier output is passed in so that the pen is known at the start and idle SGR bytes are
    // judged correctly; the width is fixed at 80.
    std::vector<Token> tokens = Tokenize(u.output, u.start, 80, u.earlier);
    ByteCounts sent = CountByKind(tokens);
    int moves = 0, looks = 0;
    for (const Token& t : tokens) {
        // Every positioning token counts as a move, including cr, lf and bs.
        if (t.kind == Kind::Positioning) ++moves;
        // Only SGR sequences count as look changes, not charset designations.
        if (t.kind == Kind::Attributes && t.name == "SGR") ++looks;
    }
    auto row = [](const std::string& what, const ByteCounts& b, const std::string& counts) {
        std::printf("  %-34s %11llu %11llu %7llu %7llu %7llu   %s\n", what.c_str(),
                    static_cast<unsigned long long>(b.positioning), static_cast<unsigned long long>(b.attributes),
                    static_cast<unsigned long long>(b.text), static_cast<unsigned long long>(b.other),
                    static_cast<unsigned long long>(b.Total()), counts.c_str());
    };
    row(std::string(label) + ": sent", sent,
        std::to_string(moves) + " moves, " + std::to_string(looks) + " SGR sequences, " +
            std::to_string(IdleAttributeBytes(tokens)) + " attribute bytes changing nothing");
    row("  least, screen before to after", u.minimum.bytes,
        std::to_string(u.minimum.changedCells) + " cells, " + std::to_string(u.minimum.runs) + " moves, " +
            std::to_string(u.minimum.lookChanges) + " look changes");
    if (u.backdropSeen) {
        row("  least as shown (through backdrop)", u.minimumAsShown.bytes,
            std::to_string(u.minimumAsShown.changedCells) + " cells, " + std::to_string(u.minimumAsShown.runs) +
                " moves, " + std::to_string(u.minimumAsShown.lookChanges) + " look changes");
        // The bytes after the backdrop are the update's total minus those measured up to it.
        std::printf("  %-34s %11llu bytes up to the backdrop, %llu after it\n", "  sent, split",
                    static_cast<unsigned long long>(u.backdropBytes),
                    static_cast<unsigned long long>(u.bytes - u.backdropBytes));
    }
}

void PrintBreakdown(const Series& s) {
    if (s.runs.empty()) return;
    // Only the first successful run is broken down, and main calls this only for the launcher
    // series.
    const RunResult& r = s.runs.front();
    std::printf("\nWhere %s's bytes go (run 1):\n", s.subject.name.c_str());
    std::printf("  %-34s %11s %11s %7s %7s %7s\n", "", "positioning", "attributes", "text", "other", "total");
    PrintBreakdownRows("first screen", r.paint);
    if (!r.moves.empty()) PrintBreakdownRows("first arrow move (down)", r.moves.front());
    if (r.change) PrintBreakdownRows("question change", *r.change);
}

// Writes the decoded log of one update of run 1 into the dump directory.
void Dump(const std::string& directory, const std::string& name, const Update& u) {
    std::vector<Token> tokens = Tokenize(u.output, u.start, 80, u.earlier);
    ByteCounts sent = CountByKind(tokens);
    // One file for each update, named directory/name.log.
    std::ofstream out(directory + "/" + name + ".log");
    out << "# " << name << ": " << u.bytes << " bytes sent (positioning " << sent.positioning << ", attributes "
        << sent.attributes << " of which " << IdleAttributeBytes(tokens) << " change nothing, text " << sent.text
        << ", other " << sent.other << ")\n"
        << "# least " << u.minimum.bytes.Total() << " (positioning " << u.minimum.bytes.positioning << ", attributes "
        << u.minimum.bytes.attributes << ", text " << u.minimum.bytes.text << ")\n";
    if (u.backdropSeen) {
        out << "# least as shown " << u.minimumAsShown.bytes.Total() << "; sent up to the backdrop " << u.backdropBytes
            << "\n";
    }
    // The column header matches the layout of DecodedLog's lines.
    out << "# bytes kind  name         (column,row after)  bytes as sent\n" << DecodedLog(tokens);
}

void DumpRun(const std::string& directory, const Series& s, const std::string& term) {
    // Nothing is written without --dump or when no run of the series went through.
    if (directory.empty() || s.runs.empty()) return;
    mkdir(directory.c_str(), 0755);
    std::string base = s.subject.launch.program;
    // Keeps the part after the last '/', or the whole name when there is none: "/usr/bin/dialog"
    // on "xterm" gives "dialog-xterm". term keeps its "+own", so the own-colour runs get files of
    // their own.
    base = base.substr(base.rfind('/') + 1) + "-" + term;
    const RunResult& r = s.runs.front();
    Dump(directory, base + "-paint", r.paint);
    if (!r.moves.empty()) Dump(directory, base + "-move-down", r.moves.front());
    if (r.change) Dump(directory, base + "-question-change", *r.change);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    // Bad usage exits with 2; otherwise main returns 0 whatever the figures.
    if (!ParseOptions(argc, argv, options)) return 2;

    std::printf(
        "render_bench: QUENDRAL.EXE in an 80x25 pseudo-terminal read back through libvterm; medians of %d runs\n\n",
        options.runs);
    std::printf("%s", Explanation);

    e2e::DemoDirectory demo(QUENDRAL_PATH, FAKE_PLAYER_PATH);
    std::vector<std::string> menus;
    // The menu programs are looked for once, and the same columns are used for every terminal
    // type.
    if (options.menus) {
        for (const char* program : {"dialog", "whiptail"}) {
            if (OnPath(program)) {
                menus.push_back(program);
            } else {
                std::printf("\n(%s is not installed: its column is left out)\n", program);
            }
        }
    }

    for (const std::string& term : options.terms) {
        // NAME+own: the launcher keeps the terminal's own colours.
        const std::string own = "+own";
        // Only a name longer than "+own" that ends in it counts, so "+own" on its own is taken as
        // a terminal name.
        bool ownColours = term.size() > own.size() && term.compare(term.size() - own.size(), own.size(), own) == 0;
        const std::string type = ownColours ? term.substr(0, term.size() - own.size()) : term;
        TerminalCosts costs;
        std::string error;
        // A terminal type whose costs cannot be loaded is reported and skipped; the rest still
        // run.
        if (!costs.Load(type, 80, 25, &error)) {
            std::printf("\nTERM=%s: %s\n", term.c_str(), error.c_str());
            continue;
        }
        std::vector<Series> all;
        Subject launcher;
        launcher.name = "QUENDRAL.EXE";
        launcher.launch = demo.LaunchLauncher();
        launcher.readyText = "Select what sound card you would like to use";
        launcher.setupScreen = true;
        if (ownColours) launcher.launch.environment["QUENDRAL_TERMINAL_COLOURS"] = "1";
        // The launcher goes first so that all.front() is the series PrintBreakdown breaks down.
        all.push_back(Series{launcher, {}, 0});
        for (const std::string& program : menus) all.push_back(Series{MenuSubject(program), {}, 0});

        for (Series& s : all) {
            // TERM gets the name without "+own".
            s.subject.launch.environment["TERM"] = type;
            for (int run = 0; run < options.runs; ++run) {
                // Flushes the report so far, so that it appears before anything printed during the
                // run.
                std::fflush(stdout);
                RunResult r = RunOnce(s.subject, costs);
                if (r.problem.empty()) {
                    s.runs.push_back(std::move(r));
                } else {
                    // A failed run is counted and left out of every median, and the row header
                    // shows how many went through.
                    ++s.failed;
                    std::printf("(%s, TERM=%s, run %d left out: %s)\n", s.subject.name.c_str(), term.c_str(), run + 1,
                                r.problem.c_str());
                }
            }
        }

        const int colours = costs.Colours();
        // The label depends on the colour count loaded for the terminal type and on whether "+own"
        // was given.
        const char* depth =
            colours >= 0x1000000 ? (ownColours ? "the terminal's own 8 colours" : "direct colour: the VGA values")
            : colours >= 256
                ? (ownColours ? "the terminal's own 16 colours" : "256 colours: the entries nearest the VGA values")
            : colours >= 16 ? "the terminal's own 16 colours"
            : colours >= 8  ? "the terminal's own 8 colours, bright as bold"
                            : "monochrome";
        std::printf("\n==== TERM=%s%s: %s (%s)\n\n", type.c_str(), ownColours ? " QUENDRAL_TERMINAL_COLOURS=1" : "",
                    depth, costs.Describe().c_str());
        PrintComparison(all);
        PrintBreakdown(all.front());
        // Logs are written for each series on this terminal type, under names that include the
        // full --term value.
        for (const Series& s : all) DumpRun(options.dumpDirectory, s, term);
    }
    if (!options.dumpDirectory.empty())
        std::printf("\nDecoded logs of run 1 are in %s\n", options.dumpDirectory.c_str());
    return 0;
}
