#include "TBoxExtents.h"

#include "DisplayText.h"
#include "MainUnit.h"
#include "TCanvas.h"

#include <algorithm>

TBoxExtents::TMeasured TBoxExtents::MeasureNow(TCanvas &canvas, const TIdee &idee, int dpi, double zoom,
                                               bool newText)
{
    canvas.SetFont(*idee.font, dpi, TMainForm::BoxPointSize(idee.font->Size(), zoom));
    std::u16string storage;
    const std::u16string_view text = DisplayText(IdeeText(idee), storage);
    return MeasuredOf(newText ? canvas.NewTextExtent(text) : canvas.TextExtent(text), dpi, zoom);
}

TBoxExtents::TMeasured TBoxExtents::MeasuredOf(QSize extent, int dpi, double zoom)
{
    return {extent, TMainForm::PixeltoMM(extent.width(), zoom, 0, dpi),
            TMainForm::PixeltoMM(extent.height(), zoom, 0, dpi)};
}

TBoxExtents::TMeasured TBoxExtents::Measure(TCanvas &canvas, std::uint32_t index, const TIdee &idee, int dpi,
                                            double zoom)
{
    if (index >= entries.size())
        entries.resize(std::size_t(index) + 1);
    TEntry &entry = entries[index];
    if (!TCanvas::ExtentCacheEnabled()) {
        const TMeasured measured = MeasureNow(canvas, idee, dpi, zoom, false);
        entry.extent = measured.extent;
        entry.dpi = 0; // measured afresh next time too
        return measured;
    }
    if (entry.revision != idee.revision && !setAside.empty()) {
        const TEntry *before = SetAside(idee.revision);
        if (before && before->dpi == dpi && before->zoom == zoom)
            entry = *before;
    }
    if (entry.revision != idee.revision || entry.dpi != dpi || entry.zoom != zoom) {
        const TMeasured measured = MeasureNow(canvas, idee, dpi, zoom, entry.revision != idee.revision);
        entry = {idee.revision, dpi, zoom, measured.extent};
        return measured;
    }
    return MeasuredOf(entry.extent, dpi, zoom);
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
