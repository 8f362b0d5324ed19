#include "TBoxExtents.h"

#include "DisplayText.h"
#include "MainUnit.h"
#include "TCanvas.h"
#include "TNullCanvas.h"
#include "TParallel.h"
#include "norvane.h"

#include <algorithm>
#include <mutex>

QSize TBoxExtents::MeasureNow(TCanvas &canvas, const TIdee &idee, int dpi, double zoom, bool newText)
{
    canvas.SetFont(*idee.font, dpi, TMainForm::BoxPointSize(idee.font->Size(), zoom));
    const std::u16string_view raw = IdeeText(idee);
    // A text of the letter table's characters shows as it stands.
    if (const std::optional<QSize> extent = canvas.LetterExtent(raw))
        return *extent;
    std::u16string storage;
    const std::u16string_view text = DisplayText(raw, storage);
    return newText ? canvas.NewTextExtent(text) : canvas.TextExtent(text);
}

TBoxExtents::TMeasured TBoxExtents::MeasuredOf(QSize extent, TMillimetres &millimetres, int dpi, double zoom)
{
    return {extent, millimetres.Of(extent.width(), dpi, zoom), millimetres.Of(extent.height(), dpi, zoom)};
}

// Widths are few in pixels: each is turned into mm once per scale, by the
// same sum as every other conversion.
double TBoxExtents::TMillimetres::Of(int pixels, int dpi, double zoom)
{
    if (dpi != this->dpi || zoom != this->zoom) {
        this->dpi = dpi;
        this->zoom = zoom;
        mm.assign(mm.size(), kUnknown);
    }
    if (pixels < 0 || std::size_t(pixels) >= mm.size())
        return TMainForm::PixeltoMM(pixels, zoom, 0, dpi);
    double &known = mm[std::size_t(pixels)];
    if (known == kUnknown)
        known = TMainForm::PixeltoMM(pixels, zoom, 0, dpi);
    return known;
}

TBoxExtents::TMeasured TBoxExtents::Measure(TCanvas &canvas, std::uint32_t index, const TIdee &idee, int dpi,
                                            double zoom)
{
    if (index >= entries.size())
        entries.resize(std::size_t(index) + 1);
    return MeasureEntry(entries[index], canvas, millimetres, idee, dpi, zoom);
}

// Writes only `entry` and `millimetres`: threads measure side by side, each
// with its own entries, canvas and table.
TBoxExtents::TMeasured TBoxExtents::MeasureEntry(TEntry &entry, TCanvas &canvas, TMillimetres &millimetres,
                                                 const TIdee &idee, int dpi, double zoom) const
{
    if (!TCanvas::ExtentCacheEnabled()) {
        entry.extent = MeasureNow(canvas, idee, dpi, zoom, false);
        entry.dpi = 0; // measured afresh next time too
        return MeasuredOf(entry.extent, millimetres, dpi, zoom);
    }
    if (entry.revision != idee.revision && !setAside.empty()) {
        const TEntry *before = SetAside(idee.revision);
        if (before && before->dpi == dpi && before->zoom == zoom)
            entry = *before;
    }
    if (entry.revision != idee.revision || entry.dpi != dpi || entry.zoom != zoom)
        entry = {idee.revision, dpi, zoom, MeasureNow(canvas, idee, dpi, zoom, entry.revision != idee.revision)};
    return MeasuredOf(entry.extent, millimetres, dpi, zoom);
}

// Measuring is most of a paint at a new zoom: a million texts take a
// fifth of a second on one core. The stored sizes are compared on the
// threads as well, so that a pass that changes none (a selection) leaves
// the window's thread nothing to do; what they hand back is small (a list
// of sizes for a million boxes cost more in fresh memory than measuring).
std::vector<std::uint32_t> TBoxExtents::MeasureAll(const TDynaArray &ideen, int dpi, double zoom, double frameMm)
{
    const std::uint32_t count = ideen.Count();
    if (entries.size() < count)
        entries.resize(count);
    std::vector<std::uint32_t> changed;
    std::mutex joining;
    ForRangesInParallel(count, leastPerThread, [&](std::size_t begin, std::size_t end) {
        TNullCanvas canvas;
        TMillimetres millimetresHere;
        std::vector<std::uint32_t> here;
        for (std::size_t i = begin; i < end; ++i) {
            const TIdee &idee = *static_cast<const TIdee *>(ideen.At(std::uint32_t(i)));
            const TMeasured measured = MeasureEntry(entries[i], canvas, millimetresHere, idee, dpi, zoom);
            const auto block = std::uint32_t(i / kBlock);
            if ((idee.width != measured.widthMm + frameMm || idee.height != measured.heightMm + frameMm)
                && (here.empty() || here.back() != block))
                here.push_back(block);
        }
        const std::lock_guard lock(joining);
        changed.insert(changed.end(), here.begin(), here.end());
    });
    return changed;
}

TBoxExtents::TMeasured TBoxExtents::Measured(std::uint32_t index, int dpi, double zoom)
{
    return MeasuredOf(entries[index].extent, millimetres, dpi, zoom);
}

void TBoxExtents::BoxesDeleted(const std::vector<std::int32_t> &renumber)
{
    // Only the boxes measured so far have entries; the kept ones among them
    // move down, and what lies beyond them was measured for others.
    std::size_t kept = 0;
    setAside.clear();
    for (std::size_t i = 0; i < entries.size() && i < renumber.size(); ++i) {
        if (renumber[i] >= 0)
            entries[kept++] = entries[i];
        else if (entries[i].dpi != 0)
            setAside.push_back(entries[i]);
    }
    entries.resize(kept);
    std::sort(setAside.begin(), setAside.end(),
              [](const TEntry &a, const TEntry &b) { return a.revision < b.revision; });
}

const TBoxExtents::TEntry *TBoxExtents::SetAside(std::uint64_t revision) const
{
    const auto at = std::lower_bound(setAside.begin(), setAside.end(), revision,
                                     [](const TEntry &entry, std::uint64_t r) { return entry.revision < r; });
    return at != setAside.end() && at->revision == revision ? &*at : nullptr;
}

void TBoxExtents::Truncate(std::uint32_t count)
{
    if (count < entries.size())
        entries.resize(count);
}

std::uint64_t TBoxExtents::PassedAt(const TScale &scale) const
{
    return TCanvas::ExtentCacheEnabled() && scale == lastPass ? lastPassGeneration : 0;
}

void TBoxExtents::Passed(const TScale &scale, std::uint64_t generation)
{
    lastPass = scale;
    lastPassGeneration = generation;
}

bool TBoxExtents::Holds(std::uint32_t index, const TIdee &idee, int dpi, double zoom) const
{
    if (!TCanvas::ExtentCacheEnabled())
        return true;
    if (index >= entries.size())
        return false;
    const TEntry &entry = entries[index];
    return entry.revision == idee.revision && entry.dpi == dpi && entry.zoom == zoom;
}
