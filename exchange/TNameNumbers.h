#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

// Names (a file's element ids) numbered in the order they first come, so
// that what refers to them keeps a number instead of a string. The names
// lie one after another in one buffer: a hash of strings took about 90
// bytes a name, which at millions of them was most of an import's memory.
class TNameNumbers
{
public:
    // The number of `name`; a new one, the count so far, where it is new.
    std::uint32_t NumberOf(QStringView name);
    QString NameOf(std::uint32_t number) const;
    std::size_t Count() const { return starts.size() - 1; }

private:
    QStringView At(std::uint32_t number) const;
    void Grow();

    std::u16string chars;                  // every name, one after another
    std::vector<std::uint32_t> starts{0};  // where each name begins, the last where the last ends (files of
                                           // at most 512 MB, unpacked too, hold fewer than 4 G characters)
    std::vector<std::uint32_t> table;      // by hash, open addressing: a number + 1, or 0 where free
};
