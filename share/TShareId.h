#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A box's name in a shared room: the high 32 bits a counter, the low 32 bits
// the room client that made the box. Every copy keeps its boxes ordered by
// id, and a new box takes a counter above every one seen, so it comes last
// everywhere and every copy holds the boxes in the same order.
using TShareId = std::uint64_t;

constexpr TShareId MakeShareId(std::uint32_t counter, std::uint32_t client)
{
    return TShareId(counter) << 32 | client;
}

constexpr std::uint32_t ShareIdCounter(TShareId id)
{
    return std::uint32_t(id >> 32);
}

// Its decimal digits, as the room keeps it (JavaScript numbers cannot hold it).
inline std::string ShareIdText(TShareId id)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, id).ptr;
    return std::string(digits, end);
}

// Only plain decimal digits of a nonzero id (no sign, space or leading zero).
inline std::optional<TShareId> ParseShareId(std::string_view text)
{
    if (text.empty() || text.size() > 20 || text.front() == '0')
        return std::nullopt;
    TShareId id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return id;
}
