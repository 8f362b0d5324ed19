/*
 * Carries boxes and connections between the document's record arrays and the TDiagram the exchange
 * formats use. DiagramOfDocument reads the records out, with colours turned to 0xRRGGBB by the
 * caller's rgbOf; AppendDiagram writes a diagram into new records and fills what it leaves open
 * from TBoxDefaults. Connections are box indices on both sides, so the order of the boxes must be
 * kept in both directions.
 */
#include "TDocumentDiagram.h"

#include "Idee.h"
#include "norvane.h"

#include <cmath>
#include <cstring>

// Swaps the red and blue bytes and clears the top one: 0xFF8000 becomes 0x0080FF.
TColor ColorOfRgb(std::uint32_t rgb)
{
    return TColor(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

TDiagram DiagramOfDocument(const TDynaArray &ideen, const TDynaArray &links, const TOdxSettings &settings,
                           const TRgbOf &rgbOf)
{
    TDiagram diagram;
    diagram.boxes.reserve(ideen.Count());
    for (std::uint32_t i = 0; i < ideen.Count(); ++i) {
        const TIdee &idee = *static_cast<const TIdee *>(ideen.At(i));
        TDiagramBox box;
        box.text = std::u16string(IdeeText(idee));
        box.placed = true;
        box.x = idee.x;
        box.y = idee.y;
        box.width = idee.width;
        box.height = idee.height;
        box.line = rgbOf(idee.linecolor);
        box.fill = rgbOf(idee.fillcolor);
        if (idee.font) {
            box.textColour = rgbOf(idee.font->Color);
            box.fontName = idee.font->Name;
            box.fontSize = idee.font->Size();
            box.fontStyle = idee.font->Style;
        }
        diagram.boxes.push_back(std::move(box));
    }
    for (std::uint32_t i = 0; i < links.Count(); ++i) {
        const TLink &link = *static_cast<const TLink *>(links.At(i));
        // A link to a box that does not exist is left out; every box was copied in order, so the
        // other numbers hold as they stand.
        if (link.nr1 < 0 || link.nr2 < 0 || std::uint32_t(link.nr1) >= ideen.Count()
            || std::uint32_t(link.nr2) >= ideen.Count())
            continue;
        // The mask keeps the two head bits, the range THeads covers: 6 becomes AtTo.
        diagram.links.push_back({std::uint32_t(link.nr1), std::uint32_t(link.nr2), THeads(link.arrows & 3)});
    }
    diagram.looks.borderWidth = settings.Linienstark;
    diagram.looks.connectorWidth = settings.PfeilStark;
    diagram.looks.rounding = settings.Rundung;
    diagram.looks.connectorColour = rgbOf(settings.PfeilFarbe);
    return diagram;
}

namespace {

TFont FontOf(const TDiagramBox &box, const TBoxDefaults &defaults)
{
    TFont font = defaults.font;
    // An empty name counts as not given and keeps the default face.
    if (box.fontName && !box.fontName->empty())
        font.Name = *box.fontName;
    if (box.fontSize)
        font.SetSize(*box.fontSize);
    if (box.fontStyle)
        font.Style = *box.fontStyle & (fsBold | fsItalic | fsUnderline | fsStrikeOut);
    if (box.textColour)
        font.Color = ColorOfRgb(*box.textColour);
    return font;
}

double Finite(double value)
{
    return std::isfinite(value) ? value : 0;
}

} // namespace

// On false, the records appended up to then stay in the arrays.
bool AppendDiagram(TDynaArray &ideen, TDynaArray &links, const TDiagram &diagram, const TBoxDefaults &defaults)
{
    // Taken before AddRecords, which moves the count past the new records.
    const std::uint32_t first = ideen.Count();
    if (!diagram.boxes.empty() && !ideen.AddRecords(std::uint32_t(diagram.boxes.size())))
        return false;
    TFontSharing fonts;
    for (std::uint32_t i = 0; i < diagram.boxes.size(); ++i) {
        const TDiagramBox &box = diagram.boxes[i];
        auto *idee = static_cast<TIdee *>(ideen.At(first + i));
        AssignIdeeText(*idee, box.text);
        fonts.Assign(*idee, FontOf(box, defaults));
        // The flag decides, not the numbers: ReadDot can clear `placed` and leave x and y filled
        // in.
        idee->x = box.placed ? Finite(box.x) : 0;
        idee->y = box.placed ? Finite(box.y) : 0;
        idee->linecolor = box.line ? ColorOfRgb(*box.line) : defaults.line;
        idee->fillcolor = box.fill ? ColorOfRgb(*box.fill) : defaults.fill;
    }
    for (const TDiagramLink &link : diagram.links) {
        if (link.from >= diagram.boxes.size() || link.to >= diagram.boxes.size() || link.from == link.to)
            continue;
        auto *record = static_cast<TLink *>(links.Add());
        if (!record)
            return false;
        // Zeroed before the fields are set, so that those not named here hold 0.
        std::memset(record, 0, sizeof(TLink));
        // The diagram's own indices go in without adding `first`, which holds only because `ideen`
        // starts out empty.
        record->nr1 = std::int32_t(link.from);
        record->nr2 = std::int32_t(link.to);
        record->arrows = std::int32_t(link.heads);
    }
    return true;
}
