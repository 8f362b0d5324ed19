/*
 * Gives each distinct name a number and finds it again through a hash table of numbers. NumberOf
 * probes the table, compares candidates through At and appends a new name to the shared buffer;
 * names are not removed, so numbers stay valid.
 */
#include "TNameNumbers.h"

#include <QHashFunctions>

namespace {

std::size_t HashOf(QStringView name)
{
    // The process's own seed: a file cannot choose names that all collide.
    return qHash(name, QHashSeed::globalSeed());
}

} // namespace

QStringView TNameNumbers::At(std::uint32_t number) const
{
    return QStringView(chars.data() + starts[number], qsizetype(starts[number + 1] - starts[number]));
}

QString TNameNumbers::NameOf(std::uint32_t number) const
{
    return At(number).toString();
}

void TNameNumbers::Grow()
{
    // Sizes run 64, 128, 256: the mask works only for powers of two. The 33rd name brings the
    // first doubling, as 33 * 2 exceeds 64.
    std::vector<std::uint32_t> larger(std::max<std::size_t>(64, table.size() * 2), 0);
    const std::size_t mask = larger.size() - 1;
    for (const std::uint32_t entry : table) {
        if (entry == 0)
            continue;
        std::size_t slot = HashOf(At(entry - 1)) & mask;
        while (larger[slot] != 0)
            slot = (slot + 1) & mask;
        larger[slot] = entry;
    }
    table = std::move(larger);
}

std::uint32_t TNameNumbers::NumberOf(QStringView name)
{
    if ((Count() + 1) * 2 > table.size()) // at most half full: the probes stay short
        Grow();
    const std::size_t mask = table.size() - 1;
    std::size_t slot = HashOf(name) & mask;
    for (; table[slot] != 0; slot = (slot + 1) & mask)
        if (At(table[slot] - 1) == name)
            return table[slot] - 1;
    const auto number = std::uint32_t(Count());
    if (!name.isEmpty())
        chars.append(reinterpret_cast<const char16_t *>(name.utf16()), std::size_t(name.size()));
    // An empty name adds only this end mark, equal to its start, and still has its own number.
    starts.push_back(std::uint32_t(chars.size()));
    table[slot] = number + 1;
    return number;
}
