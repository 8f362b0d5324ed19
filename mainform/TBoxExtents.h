#pragma once

#include "Idee.h"

#include <QSize>

#include <cstdint>
#include <vector>

class TCanvas;
class TDynaArray;

// The measured size of each box's text, kept with what it was measured
// for: the box's revision (its text and font), the target's resolution and
// the zoom. A paint then shapes only the texts of boxes where one of these
// changed (a typed character shapes one) and reads no text or font to know
// it, however large the document. Entries go by box index; a box that
// moved to another index simply measures again.
class TBoxExtents
{
public:
    struct TMeasured
    {
        QSize extent;    // pixels on the target
        double widthMm;  // the same in mm, without border and margins
        double heightMm;
    };

    // What a pass over all boxes measured for: the target's resolution,
    // the zoom, the frame around the text (mm) and the box array.
    struct TScale
    {
        int dpi = 0;
        double zoom = 0;
        double frameMm = 0;
        std::uint64_t array = 0;
        bool operator==(const TScale &) const = default;
    };
    // The box array's generation at the last pass for `scale`, 0 when the
    // last pass was for another one (then every box is measured again).
    std::uint64_t PassedAt(const TScale &scale) const;
    void Passed(const TScale &scale, std::uint64_t generation);
    // Whether box `index` holds what measuring it now would give.
    bool Holds(std::uint32_t index, const TIdee &idee, int dpi, double zoom) const;

    // Box `index` as `canvas` measures it with the box's font at `dpi` and
    // `zoom`; sets that font on the canvas only when it has to measure.
    TMeasured Measure(TCanvas &canvas, std::uint32_t index, const TIdee &idee, int dpi, double zoom);
    // Every box of `ideen` measured as Measure measures it, on several
    // threads where there are many: the blocks of kBlock boxes (box i in
    // block i / kBlock) where a stored size differs from that, the frame of
    // `frameMm` around the text added; in no order, a block on the border
    // of two threads' ranges perhaps twice.
    std::vector<std::uint32_t> MeasureAll(const TDynaArray &ideen, int dpi, double zoom, double frameMm);
    static constexpr std::uint32_t kBlock = 16;
    // What the last measuring of box `index` gave, at `dpi` and `zoom`.
    TMeasured Measured(std::uint32_t index, int dpi, double zoom);
    // Fewer boxes are measured on one thread: starting a thread and its
    // fonts costs about what measuring this many does (tests lower it).
    static inline std::uint32_t leastPerThread = 20000;
    // The extent the last Measure of box `index` gave.
    QSize Extent(std::uint32_t index) const { return entries[index].extent; }
    // Forgets the boxes from `count` on (the document shrank).
    void Truncate(std::uint32_t count);
    // Boxes were deleted; `renumber` gives each old index its new one, -1
    // for a deleted box: the others keep what was measured for them.
    void BoxesDeleted(const std::vector<std::int32_t> &renumber);

private:
    // The sizes in mm follow from the extent, so a million entries keep
    // only it (32 bytes each, not 48).
    struct TEntry
    {
        std::uint64_t revision = 0;
        int dpi = 0; // 0: nothing measured yet
        double zoom = 0;
        QSize extent;
    };
    // Pixels in mm at one scale, for the widths met so far.
    struct TMillimetres
    {
        double Of(int pixels, int dpi, double zoom);
        int dpi = 0;
        double zoom = 0;
        static constexpr double kUnknown = -1; // no width in pixels gives it
        std::vector<double> mm = std::vector<double>(4096, kUnknown);
    };

    static TMeasured MeasuredOf(QSize extent, TMillimetres &millimetres, int dpi, double zoom);
    TMeasured MeasureEntry(TEntry &entry, TCanvas &canvas, TMillimetres &millimetres, const TIdee &idee, int dpi,
                           double zoom) const;
    // `newText`: the box's text or font changed since its last measuring,
    // so the text is not looked up among the remembered ones.
    static QSize MeasureNow(TCanvas &canvas, const TIdee &idee, int dpi, double zoom, bool newText);

    // What the last deletion removed, by revision: its undo gives the boxes
    // back with their revisions, and they are not shaped again.
    const TEntry *SetAside(std::uint64_t revision) const;

    std::vector<TEntry> entries;
    TMillimetres millimetres;
    std::vector<TEntry> setAside; // sorted by revision
    TScale lastPass;
    std::uint64_t lastPassGeneration = 0;
};
