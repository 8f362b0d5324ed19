// A small command-line tool for the Windows package's tests:
//   odxprobe compare A.odx B.odx   exit 0 when both projects are equal in every
//                                  field but the boxes' measured sizes (which
//                                  follow each system's fonts); else lists the
//                                  boxes, connections and settings of both
//   odxprobe dump A.odx            lists them
//   odxprobe empty OUT.odx         writes a project without boxes
//   odxprobe sample OUT.odx        writes a small project with umlauts, colours,
//                                  fonts and connections of each arrow kind
//   odxprobe rows N OUT.odx        writes N boxes "Idee 0" ... in rows of 100,
//                                  each joined to the next (the large-document
//                                  checks)
#include "Idee.h"
#include "OdxFile.h"
#include "norvane.h"
#include "TextLines.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// One project in memory: boxes, links and settings. The destructor body runs before the members
// are destroyed, so ReleaseAllIdeen still finds the box array intact. Links are plain numbers and
// need no such step.
struct TProject
{
    TDynaArray ideen{sizeof(TIdee), nullptr};
    TDynaArray links{sizeof(TLink), nullptr};
    TOdxSettings settings;
    ~TProject() { ReleaseAllIdeen(ideen); }
    TIdee &Box(std::uint32_t i) { return *static_cast<TIdee *>(ideen.At(i)); }
    TLink &Link(std::uint32_t i) { return *static_cast<TLink *>(links.At(i)); }
};

// Fills a project that the callers pass in fresh. Any status but Loaded counts as failure, and its
// message goes to stderr, so that stdout carries listings only.
bool Load(const char *path, TProject &project)
{
    const TOdxLoadResult result = LoadOdxFile(path, project.ideen, project.links, project.settings);
    if (result.status != TOdxLoadStatus::Loaded)
        std::fprintf(stderr, "odxprobe: %s: %s\n", path, result.error.empty() ? "not loaded" : result.error.c_str());
    return result.status == TOdxLoadStatus::Loaded;
}

std::string Listing(TProject &project)
{
    std::ostringstream out;
    for (std::uint32_t i = 0; i < project.ideen.Count(); ++i) {
        const TIdee &box = project.Box(i);
        const TFont &font = *box.font;
        // Style and selected are cast to int because a stream prints a byte-sized value as a
        // character, not as a number.
        out << "box " << i << ": x=" << box.x << " y=" << box.y << " w=" << box.width << " h=" << box.height
            << " text=\"" << ToUtf8(IdeeText(box)) << "\" line=" << box.linecolor << " fill=" << box.fillcolor
            << " font=" << ToUtf8(font.Name) << "/" << font.Size() << "pt/" << font.Height() << "px@"
            << font.PixelsPerInch() << " style=" << int(font.Style) << " colour=" << font.Color
            << " selected=" << int(box.selected) << "\n";
    }
    for (std::uint32_t i = 0; i < project.links.Count(); ++i) {
        const TLink &link = project.Link(i);
        out << "link " << i << ": " << link.nr1 << "->" << link.nr2 << " arrows=" << link.arrows << "\n";
    }
    const TOdxSettings &s = project.settings;
    out << "settings: head=" << s.PfeilSpitze << " connector=" << s.PfeilStark << " border=" << s.Linienstark
        << " angle=" << s.Winkel << " colour=" << s.PfeilFarbe << " paper=" << s.ShowPaper << " gap=" << s.Abstand
        << " margin=" << s.Rand << " rounding=" << s.Rundung << "\n";
    return out.str();
}

// The project's bytes with every measured size set to zero.
std::string WithoutSizes(TProject &project)
{
    // The zeros stay in the project: a listing made afterwards, as in Compare, shows w=0 h=0 for
    // each box.
    for (std::uint32_t i = 0; i < project.ideen.Count(); ++i)
        project.Box(i).width = project.Box(i).height = 0;
    return SerializeOdx(project.ideen, project.links, project.settings);
}

int Compare(const char *a, const char *b)
{
    TProject first, second;
    // Exit code 2 keeps a file that cannot be loaded apart from 1, a real difference. If the first
    // file fails, the second is not read.
    if (!Load(a, first) || !Load(b, second))
        return 2;
    // Comparing the serialized bytes covers whatever the file format stores, not just the fields
    // that Listing prints.
    const bool equal = WithoutSizes(first) == WithoutSizes(second);
    if (!equal)
        std::printf("%s:\n%s%s:\n%s", a, Listing(first).c_str(), b, Listing(second).c_str());
    return equal ? 0 : 1;
}

// Appends a box with a fixed size of 30 by 6, since nothing here measures its text.
void AddBox(TProject &project, std::u16string_view text, double x, double y, TColor fill, std::uint8_t style)
{
    auto &box = *static_cast<TIdee *>(project.ideen.Add());
    TFont font = DefaultIdeeFont(96);
    // The style goes into the font before InitIdee receives it, so the box starts out with it.
    font.Style = style;
    InitIdee(box, font);
    AssignIdeeText(box, text);
    box.x = x;
    box.y = y;
    box.width = 30;
    box.height = 6;
    box.linecolor = clBlack;
    box.fillcolor = fill;
}

int Sample(const char *path)
{
    TProject project;
    AddBox(project, u"Wurzel: Größe & Maß", 20, 20, clWhite, fsBold);
    AddBox(project, u"Äpfel, Öl, Übermut", 80, 20, 0x00C0FFFF, 0);
    AddBox(project, u"Kosten 12 € @ Büro", 20, 60, 0x00FFE0C0, fsItalic);
    AddBox(project, u"Ende", 80, 60, clWhite, fsUnderline);
    // Each row is nr1, nr2, arrows. The four links join the boxes in a ring, 0-1-3-2 and back to
    // 0, and use each arrows value from 0 to 3 once.
    const int links[][3] = {{0, 1, 0}, {0, 2, 1}, {1, 3, 2}, {2, 3, 3}};
    for (const auto &l : links) {
        auto &link = *static_cast<TLink *>(project.links.Add());
        link = TLink{l[0], l[1], l[2], 0, 0};
    }
    std::ofstream(path, std::ios::binary) << SerializeOdx(project.ideen, project.links, project.settings);
    return 0;
}

// Writes n boxes in a grid, 100 to a row, and as many links. Columns are 40 apart and rows 12,
// more than the 30 by 6 of a box, so none overlap: box 205 is in column 5 of row 2, at x=200,
// y=24.
int Rows(const char *count, const char *path)
{
    // strtol gives 0 for text without digits and the largest long for a number too big, so the
    // range check below turns both away with exit code 2.
    const long n = std::strtol(count, nullptr, 10);
    if (n <= 0 || n > 10000000)
        return 2;
    TProject project;
    for (long i = 0; i < n; ++i) {
        const std::string text = "Idee " + std::to_string(i);
        // The text is plain ASCII, so widening it byte by byte gives correct UTF-16; umlauts would
        // not survive this.
        AddBox(project, std::u16string(text.begin(), text.end()), double(i % 100) * 40, double(i / 100) * 12, clWhite,
               0);
        auto &link = *static_cast<TLink *>(project.links.Add());
        // The remainder closes the chain into a ring: with n = 3 the links are 0->1, 1->2 and
        // 2->0. A link may name a box that is added only in the next turn, because it holds an
        // index and not a pointer.
        link = TLink{std::int32_t(i), std::int32_t((i + 1) % n), 0, 0, 0};
    }
    std::ofstream(path, std::ios::binary) << SerializeOdx(project.ideen, project.links, project.settings);
    return 0;
}

} // namespace

// argc counts the program name too, so 3 means a command with one argument. A known command with
// the wrong number of arguments matches no branch and ends at the usage text with exit code 2, the
// same code as for a file that does not load; 1 comes only from compare.
int main(int argc, char *argv[])
{
    if (argc == 4 && std::strcmp(argv[1], "compare") == 0)
        return Compare(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "dump") == 0) {
        TProject project;
        if (!Load(argv[2], project))
            return 2;
        std::fputs(Listing(project).c_str(), stdout);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "sample") == 0)
        return Sample(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "rows") == 0)
        return Rows(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "empty") == 0) {
        TProject project;
        // Nothing is added to the project, so the file holds empty box and link arrays and the
        // settings a new TOdxSettings starts with.
        std::ofstream(argv[2], std::ios::binary) << SerializeOdx(project.ideen, project.links, project.settings);
        return 0;
    }
    std::fputs("usage: odxprobe compare A.odx B.odx | dump A.odx | empty OUT.odx | sample OUT.odx | rows N OUT.odx\n", stderr);
    return 2;
}
