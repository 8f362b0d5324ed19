#pragma once

#include "OdxFile.h"
#include "TFont.h"
#include "TShareId.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What a shared room holds of a box: its place, its text and its style.
// Sizes, selection and the rest stay with each copy.
struct TSharedBox
{
    double x = 0;
    double y = 0;
    std::u16string text;
    TColor linecolor = clBlack;
    TColor fillcolor = clWhite;
    TFont font;
};

// One batch of changes between the program and its room: what one command
// changed, going out, or what others changed, coming in.
struct TShareBatch
{
    // The parts of a box a change names.
    enum TPart : std::uint8_t { Place = 1, Text = 2, Style = 4, Whole = 7 };

    struct TBoxChange
    {
        TShareId id = 0;
        std::optional<TSharedBox> box; // none: the box is gone
        std::uint8_t parts = Whole;    // going out: the parts that changed
    };
    // A connection between boxes a < b, its arrows seen from a to b
    // (1: head at a, 2: head at b, 3: both); none: gone.
    struct TLinkChange
    {
        TShareId a = 0;
        TShareId b = 0;
        std::optional<std::int32_t> arrows;
    };

    std::vector<TBoxChange> boxes; // ascending ids
    std::vector<TLinkChange> links;
    // Going out: the document's settings where any changed. Coming in: the
    // settings the room changed, each checked, by their names in the
    // project file ("Rand", "ShowPaper" as 0 or 1, ...).
    std::optional<TOdxSettings> settings;
    std::vector<std::pair<std::string, double>> settingValues;

    bool Empty() const { return boxes.empty() && links.empty() && !settings && settingValues.empty(); }
};
