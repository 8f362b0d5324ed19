#pragma once

#include "OdxFile.h"
#include "TDiagram.h"
#include "TFont.h"

#include <functional>

class TDynaArray;

// A colour of the document as red, green and blue (0xRRGGBB): system
// colours as the screen shows them.
using TRgbOf = std::function<std::uint32_t(TColor)>;

// The document's boxes (sizes as last drawn) and connections as a diagram
// to write, with the project's looks.
TDiagram DiagramOfDocument(const TDynaArray &ideen, const TDynaArray &links, const TOdxSettings &settings,
                           const TRgbOf &rgbOf);

// What new boxes get where a file does not say.
struct TBoxDefaults
{
    TFont font;
    TColor line, fill;
};

// The diagram's boxes and connections appended to the (empty) arrays, each
// box with its own text and font; boxes without a place at (0, 0). False
// when an array could not grow (the record array has reported it).
bool AppendDiagram(TDynaArray &ideen, TDynaArray &links, const TDiagram &diagram, const TBoxDefaults &defaults);

// 0xRRGGBB and the document's 0x00BBGGRR.
TColor ColorOfRgb(std::uint32_t rgb);
