#pragma once

#include "TReadingOrder.h"
#include "TSpatialGrid.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

class TDynaArray;

// What the sheet's questions need to know of the document without walking
// all of it: where the boxes and the spans of the connections lie (two
// spatial grids), which connections end at a box, and which boxes are
// selected. Brought up to the records by Update, which reads only what the
// arrays' change marks show as changed since it last looked, and then ends
// the arrays' generation.
class TSheetIndex
{
public:
    void Update(TDynaArray &ideen, TDynaArray &links);

    const TSpatialGrid &Boxes() const { return boxes; }
    const TSpatialGrid &Links() const { return links; }
    std::uint32_t SelectedCount() const { return selectedCount; }
    const TReadingOrder &Order() const { return order; }

    // The connections that end at `box` (after a deletion of boxes, also
    // some that no longer name a box of the document: callers read the
    // connection's ends).
    template <class Visit>
    void ForEachLinkOf(std::uint32_t box, const Visit &visit) const
    {
        if (box + 1 < linksStart.size())
            for (std::uint32_t k = linksStart[box]; k < linksStart[box + 1]; ++k)
                visit(linksByBox[k]);
        for (std::size_t a = 0; a < appendedEnds.size(); ++a)
            if (std::uint32_t(appendedEnds[a].first) == box || std::uint32_t(appendedEnds[a].second) == box)
                visit(std::uint32_t(builtLinks + a));
    }
    // The selected boxes, in index order.
    template <class Visit>
    void ForEachSelected(const Visit &visit) const
    {
        for (std::size_t block = 0; block < selectedInBlock.size(); ++block) {
            if (selectedInBlock[block] == 0)
                continue;
            const std::uint32_t end = std::min<std::uint32_t>(std::uint32_t((block + 1) * kBlock), boxCount);
            for (std::uint32_t i = std::uint32_t(block * kBlock); i < end; ++i)
                if (selected[i])
                    visit(i);
        }
    }

    // Whether the index says what the records say (the tests' build asks
    // this after every update).
    bool Holds(const TDynaArray &ideen, const TDynaArray &links) const;

    // Changed boxes are looked at on several threads where there are at
    // least twice this many (tests lower it).
    static inline std::size_t leastPerThread = 20000;

private:
    static constexpr std::uint32_t kBlock = 16;

    // Which of an array's change marks were seen.
    struct TWatch
    {
        std::uint64_t identity = 0;
        std::uint32_t count = 0;
        std::uint64_t since = 0; // 0: look at everything
        std::vector<std::uint32_t> Changed(const TDynaArray &records) const;
        void Saw(TDynaArray &records);
    };

    using TEnds = std::pair<std::int32_t, std::int32_t>;
    // Connections added since the connections by box were built are looked
    // through; beyond this many, they are built anew.
    static constexpr std::size_t kMostAppended = 4096;

    static TSpatialGrid::TCells BoxCells(const TDynaArray &ideen, std::uint32_t index);
    TSpatialGrid::TCells LinkCells(const TDynaArray &links, std::uint32_t index) const;
    // The boxes whose cells changed; `all` where so many did that every
    // connection is filed anew.
    struct TMoved
    {
        std::vector<std::uint32_t> boxes;
        bool all = false;
    };
    TMoved UpdateBoxes(TDynaArray &ideen);
    void UpdateSelected(const TDynaArray &ideen, std::uint32_t index);
    void UpdateOrder(const TDynaArray &ideen, const std::vector<std::uint32_t> &changed, std::uint32_t oldCount);
    void UpdateLinks(TDynaArray &links, const TMoved &moved, std::uint32_t oldBoxCount);
    void UpdateLinksByBox(const TDynaArray &links, const std::vector<std::uint32_t> &changed);
    void BuildLinksByBox(const TDynaArray &links);

    // Beyond this many boxes moved in the reading order, it is sorted anew.
    static constexpr std::size_t kMostOrderMoves = 64;

    TWatch boxWatch, linkWatch;
    TSpatialGrid boxes, links;
    std::uint32_t boxCount = 0;
    TReadingOrder order;
    std::vector<std::uint8_t> selected;
    std::vector<std::uint8_t> selectedInBlock;
    std::uint32_t selectedCount = 0;
    // Connections by box: those of box b are linksByBox[linksStart[b] ..
    // linksStart[b + 1]), built from the first builtLinks connections; the
    // ends of those added since are in appendedEnds.
    std::vector<std::uint32_t> linksStart{0};
    std::vector<std::uint32_t> linksByBox;
    std::uint32_t builtLinks = 0;
    // How many of those name no box (none in a document as read from a file).
    std::uint32_t builtNamingNoBox = 0;
    std::vector<TEnds> appendedEnds;
};
