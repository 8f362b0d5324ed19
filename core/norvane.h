#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// The one container of the program: fixed-size plain records in a single
// zero-filled block that grows and shrinks in steps of 100 records, with a
// cursor that is mirrored into a current-record variable of the owner
// (`aidee`, `alink`, `aundo` of the main window).
//
// Records are treated as plain bytes: the array creates zeroed records,
// moves and swaps them byte-wise and never looks inside. Whatever a record
// points to belongs to the array's user.
class TDynaArray
{
public:
    // Block allocation with the contract of std::realloc (null `block` takes
    // a new one; on failure null is returned and `block` is untouched).
    // Replaceable so that tests can simulate exhaustion.
    using Allocator = void *(*)(void *block, std::size_t bytes);
    // Receives the English out-of-memory message; the platform layer shows it.
    using MemoryErrorHandler = std::function<void(const std::string &message)>;

    static void SetAllocator(Allocator allocator);
    static void SetMemoryErrorHandler(MemoryErrorHandler handler);

    TDynaArray(std::uint32_t thesize, std::nullptr_t);
    template <class Record>
    TDynaArray(std::uint32_t thesize, Record **typpoi)
        : outeraobj(typpoi)
        , mirror([](void *variable, void *record) {
            *static_cast<Record **>(variable) = static_cast<Record *>(record);
        })
        , size(thesize)
    {
    }
    virtual ~TDynaArray();

    TDynaArray(const TDynaArray &) = delete;
    TDynaArray &operator=(const TDynaArray &) = delete;

    void *GetObject(std::uint32_t Index);
    void *Add();
    // Appends `n` zeroed records with one growth of the block, where n calls
    // of Add would grow it n / 100 times. Returns the first of them, with
    // the cursor on the last; null, with nothing appended, where the memory
    // cannot be had.
    void *AddRecords(std::uint32_t n);
    void *Insert(std::int32_t nr);
    void Delete(std::int32_t nr);
    // Deletes every record i with gone[i] set, keeping the others in their
    // order, in one pass; the block then shrinks once to what is left (or
    // stays as it is where no smaller one can be had). `gone` holds Count()
    // flags.
    void DeleteMarked(const std::vector<bool> &gone);
    void Change(std::int32_t nr1, std::int32_t nr2);
    void Clear();
    void First();
    bool Next();
    bool WhileNext();

    // Read-only views of the state users look at directly.
    std::uint32_t Count() const { return count; }
    std::int32_t ObjNr() const { return aobjnr; }
    void *Current() const { return aobj; }
    std::uint32_t MemSize() const { return amemsize; }
    std::uint32_t RecordSize() const { return size; }
    // Record i without moving the cursor (for readers such as the file writer).
    const void *At(std::uint32_t Index) const { return poi + std::size_t(Index) * size; }
    // Record i for writing: its block is marked changed (see below).
    void *At(std::uint32_t Index)
    {
        MarkChanged(Index);
        return poi + std::size_t(Index) * size;
    }

    // Change marks. Every record handed out for writing (At, the cursor,
    // Add, Insert) and every record a deletion or an exchange moves marks
    // its block of kChangeBlock records with the current generation. A
    // reader that saw all records as they were during generation g knows
    // that a block marked below g has not changed since, without looking
    // at it: the history and the paint pass over such blocks.
    //
    //   generation:   1 1 1 2 2 2 2 3 3 ...   ended by EndGeneration()
    //   block marks:  [3][1][0][2]...         the last generation each was handed out in
    //
    // A record handed out for writing in the generation a reader saw is
    // looked at again, so a pointer taken just before the reader and
    // written just after it is still seen.
    static constexpr std::uint32_t kChangeBlock = 16;
    std::uint64_t Generation() const { return generation; }
    // Ends the current generation; the next mark is newer than every one so far.
    void EndGeneration() { ++generation; }
    // The generation the history last took the records in (0: never); see
    // TSnapshot. Kept here so that it is one for every snapshot of the array.
    std::uint64_t LastTaken() const { return lastTaken; }
    void Taken() { lastTaken = generation; }
    // Whether no record in [first, end) was handed out for writing or
    // moved since generation `since` began (false for since 0).
    bool UnchangedSince(std::uint32_t first, std::uint32_t end, std::uint64_t since) const;
    // The first record from `from` on whose block changed since generation
    // `since` began, Count() when there is none.
    std::uint32_t NextChanged(std::uint32_t from, std::uint64_t since) const;
    // Which array the marks belong to: they say nothing about another one.
    std::uint64_t Identity() const { return identity; }

    // Puts back a cursor saved by a caller that walks another array in between.
    void SetCursor(std::int32_t nr, void *record);

    // Exchanges the records of two arrays of the same record size and owner
    // variable; used to swap a freshly loaded document in.
    void SwapContents(TDynaArray &other);

private:
    bool AllocMoreMem();
    void AllocLessMem();
    std::uint32_t BytesFor(std::uint32_t c) const;
    std::uint32_t WithReserve(std::uint32_t bytes) const;
    void MakeCurrent(std::int32_t k);
    void ResetCursor();
    void WriteOwner(void *record);
    unsigned char *Record(std::uint32_t i) const { return poi + std::size_t(i) * size; }
    void MarkChanged(std::uint32_t index)
    {
        const std::size_t block = index / kChangeBlock;
        if (block >= marks.size())
            GrowMarks(block);
        marks[block] = generation;
        groupMarks[block / kGroupBlocks] = generation;
    }
    void MarkChangedFrom(std::uint32_t first);
    static std::uint64_t NewIdentity();
    void GrowMarks(std::size_t block);

    // A group of kGroupBlocks blocks carries the newest mark among them, so
    // that a large unchanged range is answered from few entries.
    static constexpr std::size_t kGroupBlocks = 256;

    void *outeraobj = nullptr;
    void (*mirror)(void *variable, void *record) = nullptr;
    void *aobj = nullptr;
    unsigned char *poi = nullptr;
    std::uint32_t count = 0;
    std::int32_t aobjnr = -1;
    std::uint32_t amemsize = 0;
    // Bytes taken from the system: amemsize, and for a large block a reserve
    // beyond it that the next hundred records take without a new block.
    std::uint32_t reserved = 0;
    std::uint32_t buffersize = 100;
    std::uint32_t size = 0;
    std::uint64_t generation = 1;
    std::uint64_t lastTaken = 0;
    std::uint64_t identity = NewIdentity();
    std::vector<std::uint64_t> marks;      // per block
    std::vector<std::uint64_t> groupMarks; // per group of blocks
};
