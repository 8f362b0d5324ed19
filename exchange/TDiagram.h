#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A diagram as the exchange formats see it, apart from the window and the
// project file: boxes with what the formats can carry of them, and the
// connections between them. What a file does not say stays empty and is
// filled in from the window's defaults when it becomes a project.
struct TDiagramBox
{
    std::u16string text; // one line
    bool placed = false; // whether x and y come from the file
    double x = 0, y = 0; // mm, top-left corner
    double width = 0, height = 0; // mm, 0 where not known
    std::optional<std::uint32_t> line, fill, textColour; // 0xRRGGBB
    std::optional<std::u16string> fontName;
    std::optional<int> fontSize; // points
    std::optional<std::uint8_t> fontStyle; // TFontStyle bits
};

// Arrowheads as the project file counts them: none, at `from`, at `to`, both.
enum class THeads : std::uint8_t { None = 0, AtFrom = 1, AtTo = 2, Both = 3 };

// The heads from whether each end has one, and back.
inline THeads HeadsOf(bool atFrom, bool atTo)
{
    return THeads(int(atFrom) | (int(atTo) << 1));
}
inline bool HeadAtFrom(THeads heads)
{
    return heads == THeads::AtFrom || heads == THeads::Both;
}
inline bool HeadAtTo(THeads heads)
{
    return heads == THeads::AtTo || heads == THeads::Both;
}

struct TDiagramLink
{
    std::uint32_t from, to; // box indices
    THeads heads;
};

// The looks the project sets for all boxes and connectors (mm), where known.
struct TDiagramLooks
{
    std::optional<double> borderWidth, connectorWidth, rounding;
    std::optional<std::uint32_t> connectorColour; // 0xRRGGBB
};

struct TDiagram
{
    std::vector<TDiagramBox> boxes;
    std::vector<TDiagramLink> links;
    TDiagramLooks looks;
};

// What reading a file gave: the diagram, or the German reason it was
// refused (never a part of it).
struct TDiagramRead
{
    std::optional<TDiagram> diagram;
    QString error;
    int joinedLineBreaks = 0; // labels of several lines made one
    int cutLabels = 0;        // labels cut to kMaxImportLabel characters
    int leftOutSelfLinks = 0; // connections of a box with itself, which a project cannot hold
    int leftOutLinkTexts = 0; // texts on connections (Mermaid's "-- ja -->"), which a connection cannot hold
    bool mindMap = false;     // a mind map in a format of other diagrams too (Mermaid's mindmap), laid out as one
};
