#include "norvane.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

namespace {

void *Reallocate(void *block, std::size_t bytes)
{
    return std::realloc(block, bytes);
}

TDynaArray::Allocator allocator = Reallocate;
TDynaArray::MemoryErrorHandler memoryErrorHandler;

void ReportMemoryError(int kind, std::uint64_t bytes, bool withLastError)
{
    std::string message = "Error " + std::to_string(kind) + " while trying to allocate "
        + std::to_string(bytes) + " bytes of RAM. Not enough memory.";
    if (withLastError)
        message += std::to_string(errno);
    if (memoryErrorHandler)
        memoryErrorHandler(message);
    else
        std::fprintf(stderr, "%s\n", message.c_str());
}

} // namespace

void TDynaArray::SetAllocator(Allocator newAllocator)
{
    allocator = newAllocator ? newAllocator : Reallocate;
}

void TDynaArray::SetMemoryErrorHandler(MemoryErrorHandler handler)
{
    memoryErrorHandler = std::move(handler);
}

TDynaArray::TDynaArray(std::uint32_t thesize, std::nullptr_t)
    : size(thesize)
{
}

TDynaArray::~TDynaArray()
{
    std::free(poi);
}

// Block size for c >= 1 records, in whole steps of `buffersize` records.
// Computed wide: a size beyond 32 bits is reported as a failed allocation
// instead of silently wrapping to a block that is too small.
std::uint32_t TDynaArray::BytesFor(std::uint32_t c) const
{
    const std::uint64_t bytes = (std::uint64_t(c - 1) / buffersize + 1) * buffersize * size;
    return bytes > std::numeric_limits<std::uint32_t>::max() ? 0 : std::uint32_t(bytes);
}

void TDynaArray::WriteOwner(void *record)
{
    if (outeraobj)
        mirror(outeraobj, record);
}

std::uint64_t TDynaArray::NewIdentity()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

void TDynaArray::GrowMarks(std::size_t block)
{
    marks.resize(block + 1, 0);
    groupMarks.resize(block / kGroupBlocks + 1, 0);
}

// Records from `first` on moved or went: all of them count as changed.
void TDynaArray::MarkChangedFrom(std::uint32_t first)
{
    const std::uint32_t last = std::max(count, first + 1) - 1;
    for (std::uint32_t block = first / kChangeBlock; block <= last / kChangeBlock; ++block)
        MarkChanged(block * kChangeBlock);
}

bool TDynaArray::UnchangedSince(std::uint32_t first, std::uint32_t end, std::uint64_t since) const
{
    if (first >= end)
        return true;
    const std::size_t last = (end - 1) / kChangeBlock;
    std::size_t block = first / kChangeBlock;
    if (last >= marks.size())
        return false; // never marked: nothing is known of it
    while (block <= last) {
        if (block % kGroupBlocks == 0 && block + kGroupBlocks - 1 <= last) {
            if (groupMarks[block / kGroupBlocks] >= since)
                return false;
            block += kGroupBlocks;
        } else {
            if (marks[block] >= since)
                return false;
            ++block;
        }
    }
    return true;
}

std::uint32_t TDynaArray::NextChanged(std::uint32_t from, std::uint64_t since) const
{
    for (std::size_t block = from / kChangeBlock; block * kChangeBlock < count;) {
        if (block >= marks.size())
            return std::max<std::uint32_t>(from, std::uint32_t(block * kChangeBlock)); // never marked: unknown
        if (groupMarks[block / kGroupBlocks] < since) {
            block = (block / kGroupBlocks + 1) * kGroupBlocks;
            continue;
        }
        if (marks[block] >= since)
            return std::max<std::uint32_t>(from, std::uint32_t(block * kChangeBlock));
        ++block;
    }
    return count;
}

void TDynaArray::MakeCurrent(std::int32_t k)
{
    MarkChanged(std::uint32_t(k));
    aobjnr = k;
    aobj = Record(std::uint32_t(k));
    WriteOwner(aobj);
}

void TDynaArray::ResetCursor()
{
    aobjnr = -1;
    aobj = nullptr;
    WriteOwner(nullptr);
}

void TDynaArray::SetCursor(std::int32_t nr, void *record)
{
    if (record && nr >= 0 && std::uint32_t(nr) < count)
        MarkChanged(std::uint32_t(nr));
    aobjnr = nr;
    aobj = record;
    WriteOwner(record);
}

// Called after `count` has been raised. The larger block keeps the old
// bytes and is zero beyond them; realloc lets the system move large blocks
// without copying them. On failure the message is shown, `count` is put
// back and the caller abandons the operation.
bool TDynaArray::AllocMoreMem()
{
    const std::uint32_t bytes = BytesFor(count);
    if (bytes != 0 && bytes == amemsize)
        return false;
    const bool first = count == 1 || poi == nullptr;
    if (!first && bytes <= reserved) {
        std::memset(poi + amemsize, 0, bytes - amemsize);
        amemsize = bytes;
        return true;
    }
    std::uint32_t taken = bytes == 0 ? 0 : WithReserve(bytes);
    void *block = taken != 0 ? allocator(first ? nullptr : poi, taken) : nullptr;
    if (!block && taken > bytes) { // the reserve is not to be had: the block alone
        taken = bytes;
        block = allocator(first ? nullptr : poi, bytes);
    }
    if (!block) {
        const std::uint64_t wanted = (std::uint64_t(count - 1) / buffersize + 1) * buffersize * size;
        ReportMemoryError(first ? 1 : 2, wanted, !first);
        --count;
        return false;
    }
    const std::uint32_t kept = first ? 0 : amemsize;
    std::memset(static_cast<unsigned char *>(block) + kept, 0, bytes - kept);
    poi = static_cast<unsigned char *>(block);
    amemsize = bytes;
    reserved = taken;
    return true;
}

// A block of some megabytes grows by half as much again at once: a hundred
// records at a time, the system moved the whole block every hundred
// records, and a paste of a million boxes spent seconds there. What the
// array holds and reports (its records, amemsize) is the same either way.
std::uint32_t TDynaArray::WithReserve(std::uint32_t bytes) const
{
    constexpr std::uint32_t kReserveFrom = std::uint32_t(1) << 22;
    if (bytes < kReserveFrom)
        return bytes;
    const std::uint64_t step = std::uint64_t(buffersize) * size;
    const std::uint64_t most = std::numeric_limits<std::uint32_t>::max() / step * step;
    const std::uint64_t wanted = (std::uint64_t(bytes) * 3 / 2 + step - 1) / step * step;
    return std::uint32_t(std::max<std::uint64_t>(bytes, std::min(wanted, most)));
}

// Called after `count` has been lowered and the records have been moved.
void TDynaArray::AllocLessMem()
{
    if (count == 0) {
        std::free(poi);
        poi = nullptr;
        amemsize = 0;
        reserved = 0;
    }
}

void *TDynaArray::GetObject(std::uint32_t Index)
{
    MakeCurrent(std::int32_t(Index));
    return aobj;
}

void *TDynaArray::Add()
{
    const std::uint32_t before = count;
    ++count;
    const bool grown = AllocMoreMem();
    if (count == before)
        return nullptr;
    if (!grown)
        std::memset(Record(count - 1), 0, size);
    MakeCurrent(std::int32_t(count - 1));
    return aobj;
}

void *TDynaArray::AddRecords(std::uint32_t n)
{
    const std::uint32_t before = count;
    if (n == 0 || n > std::numeric_limits<std::uint32_t>::max() - count)
        return nullptr;
    count += n;
    AllocMoreMem();
    if (count != before + n) {
        count = before;
        return nullptr;
    }
    // Bytes between the old count and the old block's end may be stale.
    std::memset(Record(before), 0, std::size_t(n) * size);
    MarkChangedFrom(before);
    MakeCurrent(std::int32_t(count - 1));
    return Record(before);
}

void *TDynaArray::Insert(std::int32_t nr)
{
    if (nr < 0 || std::uint32_t(nr) > count)
        return nullptr;
    const std::uint32_t before = count;
    ++count;
    AllocMoreMem();
    if (count == before)
        return nullptr;
    std::memmove(Record(std::uint32_t(nr) + 1), Record(std::uint32_t(nr)),
                 std::size_t(count - std::uint32_t(nr) - 1) * size);
    MarkChangedFrom(std::uint32_t(nr));
    std::memset(Record(std::uint32_t(nr)), 0, size);
    MakeCurrent(nr);
    return aobj;
}

// The smaller block is taken before anything moves, so that a failed
// allocation leaves the array exactly as it was.
void TDynaArray::Delete(std::int32_t nr)
{
    if (nr < 0 || std::uint32_t(nr) >= count)
        return;
    const std::uint32_t index = std::uint32_t(nr);
    const std::uint32_t remaining = count - 1;
    const std::uint32_t bytes = remaining == 0 ? 0 : BytesFor(remaining);
    if (remaining != 0 && bytes != amemsize) {
        void *block = allocator(nullptr, bytes);
        if (!block) {
            ReportMemoryError(3, bytes, false);
            return;
        }
        auto *target = static_cast<unsigned char *>(block);
        std::memcpy(target, poi, std::size_t(index) * size);
        std::memcpy(target + std::size_t(index) * size, Record(index + 1),
                    std::size_t(remaining - index) * size);
        std::memset(target + std::size_t(remaining) * size, 0, bytes - std::size_t(remaining) * size);
        std::free(poi);
        poi = target;
        amemsize = bytes;
        reserved = bytes;
    } else {
        for (std::uint32_t i = index; i + 1 < count; ++i)
            std::memcpy(Record(i), Record(i + 1), size);
    }
    count = remaining;
    MarkChangedFrom(index);
    AllocLessMem();
    ResetCursor();
}

void TDynaArray::DeleteMarked(const std::vector<bool> &gone)
{
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < count; ++i)
        if (i >= gone.size() || !gone[i]) {
            if (kept != i)
                std::memcpy(Record(kept), Record(i), size);
            ++kept;
        }
    if (kept == count)
        return;
    const auto firstGone = std::uint32_t(std::find(gone.begin(), gone.end(), true) - gone.begin());
    MarkChangedFrom(firstGone);
    const std::uint32_t bytes = kept == 0 ? 0 : BytesFor(kept);
    count = kept;
    if (kept != 0 && bytes != amemsize) {
        if (void *block = allocator(poi, bytes)) {
            poi = static_cast<unsigned char *>(block);
            amemsize = bytes;
            reserved = bytes;
        }
    }
    if (poi)
        std::memset(Record(count), 0, amemsize - std::size_t(count) * size);
    AllocLessMem();
    ResetCursor();
}

void TDynaArray::Change(std::int32_t nr1, std::int32_t nr2)
{
    if (nr1 < 0 || nr2 < 0 || std::uint32_t(nr1) >= count || std::uint32_t(nr2) >= count)
        return;
    if (nr1 != nr2) {
        unsigned char *a = Record(std::uint32_t(nr1));
        unsigned char *b = Record(std::uint32_t(nr2));
        for (std::uint32_t i = 0; i < size; ++i)
            std::swap(a[i], b[i]);
        MarkChanged(std::uint32_t(nr1));
    }
    MakeCurrent(nr2);
}

void TDynaArray::Clear()
{
    count = 0;
    std::free(poi);
    poi = nullptr;
    amemsize = 0;
    reserved = 0;
    ResetCursor();
}

void TDynaArray::First()
{
    if (count > 0)
        MakeCurrent(0);
}

bool TDynaArray::Next()
{
    if (count == 0 || aobjnr < -1 || aobjnr >= std::int32_t(count) - 1)
        return false;
    MakeCurrent(aobjnr + 1);
    return true;
}

bool TDynaArray::WhileNext()
{
    if (count == 0 || aobjnr < 0 || aobjnr > std::int32_t(count) - 1)
        return false;
    MakeCurrent(aobjnr);
    ++aobjnr;
    return true;
}

void TDynaArray::SwapContents(TDynaArray &other)
{
    std::swap(poi, other.poi);
    std::swap(count, other.count);
    std::swap(amemsize, other.amemsize);
    std::swap(reserved, other.reserved);
    MarkChangedFrom(0);
    other.MarkChangedFrom(0);
    ResetCursor();
    other.ResetCursor();
}
