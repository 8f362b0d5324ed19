// Loading and saving a large project: 100,000 boxes and 100,000 connections.
// Target: at least 1,000,000 boxes per second each way, file in the page cache.

#include "Idee.h"
#include "OdxFile.h"
#include "norvane.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Times a project's way to disk and back, with kBoxes boxes and as many links. Both benchmarks
// fill a Document, serialize it and write the bytes to one file in the temporary directory.
// Loading writes that file itself, so it does not depend on the saving benchmark having run, and
// removes it at the end.
constexpr int kBoxes = 100000;

struct Document
{
    // The arrays below are given the addresses of these pointers, so the pointers come first:
    // initialised before the arrays and destroyed after them.
    TIdee *aidee = nullptr;
    TLink *alink = nullptr;
    TDynaArray ideen{sizeof(TIdee), &aidee};
    TDynaArray links{sizeof(TLink), &alink};
    TOdxSettings settings;
    ~Document() { ReleaseAllIdeen(ideen); }
};

void FillLarge(Document &doc)
{
    const TFont font = DefaultIdeeFont(96);
    for (int i = 0; i < kBoxes; ++i) {
        auto *idee = static_cast<TIdee *>(doc.ideen.Add());
        InitIdee(*idee, font);
        const std::string text = "Idee Nummer " + std::to_string(i);
        AssignIdeeText(*idee, std::u16string(text.begin(), text.end()));
        // Rows of 100 boxes: box 250 lands at x = 50 * 30 = 1500, y = 2 * 10 = 20.
        idee->x = (i % 100) * 30.0;
        idee->y = (i / 100) * 10.0;
        idee->width = 25;
        idee->height = 7;
        auto *link = static_cast<TLink *>(doc.links.Add());
        link->nr1 = i;
        // The links form a ring; the last box, 99999, leads back to box 0.
        link->nr2 = (i + 1) % kBoxes;
        link->arrows = i % 4;
    }
}

std::string BenchFile()
{
    return (std::filesystem::temp_directory_path() / "ordanix_bench.odx").string();
}

void BM_SaveProject(benchmark::State &state)
{
    Document doc;
    FillLarge(doc);
    const std::string path = BenchFile();
    for (auto _ : state) {
        const std::string bytes = SerializeOdx(doc.ideen, doc.links, doc.settings);
        // The temporary stream closes at the end of the statement, so flushing to the file is
        // timed too.
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    }
    state.SetItemsProcessed(state.iterations() * kBoxes);
}

void BM_LoadProject(benchmark::State &state)
{
    const std::string path = BenchFile();
    {
        // The inner scope releases this document before the timing starts.
        Document doc;
        FillLarge(doc);
        const std::string bytes = SerializeOdx(doc.ideen, doc.links, doc.settings);
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    }
    for (auto _ : state) {
        // Each pass loads into an empty document; building and releasing it counts towards the
        // time.
        Document doc;
        const TOdxLoadResult result = LoadOdxFile(path, doc.ideen, doc.links, doc.settings);
        if (result.status != TOdxLoadStatus::Loaded || doc.ideen.Count() != kBoxes)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(doc.ideen.Count());
    }
    state.SetItemsProcessed(state.iterations() * kBoxes);
    std::remove(path.c_str());
}

} // namespace

BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
