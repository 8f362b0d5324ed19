/*
 * Converts between the bytes of a project file and the boxes, links and settings in memory.
 * Loading goes from LoadOdxFile or ParseOdx through Parse to ReadDocument, which takes boxes, then
 * links, then settings off one TOdxReader whose position only moves forward; a TStep carries the
 * reason for an early end back up. Saving walks the same order in SerializeOdx with a TOdxWriter,
 * into a string reserved to the size OdxFileSize counts. The layout thus stands in three places,
 * the read functions, the write functions and the size constants, and a changed field must change
 * in all of them.
 */
#include "OdxFile.h"

#include "Idee.h"
#include "Utf8Path.h"
#include "norvane.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>

namespace {

// Little-endian reads over the file's bytes. Every read checks what is left
// first, so a short file fails before anything is allocated for it.
class TOdxReader
{
public:
    explicit TOdxReader(std::string_view bytes)
        : data(bytes)
    {
    }

    // `pos` moves only after a check has passed, so it never exceeds the size and the subtraction
    // cannot wrap; `pos + n` could overflow for a huge n.
    bool Has(std::size_t n) const { return data.size() - pos >= n; }
    std::size_t Position() const { return pos; }
    std::size_t Size() const { return data.size(); }

    bool ReadU8(std::uint8_t &value)
    {
        if (!Has(1))
            return false;
        value = std::uint8_t(data[pos++]);
        return true;
    }

    bool ReadU32(std::uint32_t &value)
    {
        if (!Has(4))
            return false;
        value = 0;
        // The lowest byte comes first: 2C 01 00 00 gives 0x2C + 0x100 = 300.
        for (int i = 0; i < 4; ++i)
            value |= std::uint32_t(std::uint8_t(data[pos + i])) << (8 * i);
        pos += 4;
        return true;
    }

    bool ReadI32(std::int32_t &value)
    {
        std::uint32_t raw;
        if (!ReadU32(raw))
            return false;
        // Keeps the bit pattern, so FF FF FF FF reads as -1.
        value = std::int32_t(raw);
        return true;
    }

    bool ReadDouble(double &value)
    {
        if (!Has(8))
            return false;
        std::uint64_t raw = 0;
        // The bits are gathered in an integer first, which makes the result independent of the
        // machine's own byte order; the cast then reinterprets them without converting the number.
        for (int i = 0; i < 8; ++i)
            raw |= std::uint64_t(std::uint8_t(data[pos + i])) << (8 * i);
        pos += 8;
        value = std::bit_cast<double>(raw);
        return true;
    }

    bool ReadUnits(std::size_t n, std::u16string &out)
    {
        // Halving what is left avoids the overflow that doubling n could bring. With 7 bytes left,
        // 3 units pass and 4 fail, and a false length fails before the resize.
        if (n > (data.size() - pos) / 2)
            return false;
        out.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            out[i] = char16_t(std::uint8_t(data[pos + 2 * i]) | (std::uint8_t(data[pos + 2 * i + 1]) << 8));
        pos += 2 * n;
        return true;
    }

    bool ReadBool(bool &value)
    {
        std::uint8_t raw;
        if (!ReadU8(raw))
            return false;
        value = raw != 0;
        return true;
    }

private:
    std::string_view data;
    std::size_t pos = 0;
};

bool ReadWideString(TOdxReader &in, std::u16string &text)
{
    std::int32_t n;
    // The sign is tested before the cast, which would turn -1 into a huge count. Zero is valid and
    // gives an empty text.
    return in.ReadI32(n) && n >= 0 && in.ReadUnits(std::size_t(n), text);
}

bool ReadFont(TOdxReader &in, TFont &font)
{
    std::uint8_t faceLength, style;
    std::int32_t ppi, size;
    // The chain stops at the first short read, so a failure can leave `font` partly overwritten;
    // ReadDocument then gives up the whole document. Resolution and size go to locals because they
    // must pass through the setters.
    if (!in.ReadU8(font.Charset) || !in.ReadI32(font.Color) || !in.ReadU8(faceLength)
        || !in.ReadUnits(faceLength, font.Name) || !in.ReadU8(font.Pitch) || !in.ReadI32(ppi)
        || !in.ReadI32(size) || !in.ReadU8(style))
        return false;
    // SetPixelsPerInch keeps the pixel height and recomputes the size, so called last it would
    // spoil the size just read: size 9 at 96 ppi is 12 pixels high, which at 192 ppi would become
    // 4.5 points before rounding.
    font.SetPixelsPerInch(ppi); // the resolution before the size
    font.SetSize(size);
    font.Style = style;
    return true;
}

// Everything of a box after its text and font, in file order.
bool ReadIdeeFields(TOdxReader &in, TIdee &idee)
{
    return in.ReadU8(idee.selected) && in.ReadDouble(idee.x) && in.ReadDouble(idee.y)
        && in.ReadDouble(idee.width) && in.ReadDouble(idee.height) && in.ReadI32(idee.linecolor)
        && in.ReadI32(idee.fillcolor);
}

// Short covers a negative text length as well as missing bytes, NoMemory is a null from an array's
// Add, and Stopped is a false from the progress.
enum class TStep { Ok, Short, NoMemory, Stopped };

// Records between two reports of the progress.
constexpr std::int32_t kRecordsPerReport = 8192;

// Reports at records 0, 8192, 16384 and so on. An empty `progress` is tested first and never
// called. Boxes and links each count from 0, while the byte position runs on through both.
bool GoesOn(const TOdxReader &in, std::int32_t record, const TOdxProgress &progress)
{
    return !progress || record % kRecordsPerReport != 0 || progress(in.Position(), in.Size());
}

// `text` and `font` are the caller's, kept from box to box so that their
// buffers are reused; equal fonts of boxes in a row share one object.
TStep ReadIdee(TOdxReader &in, TDynaArray &ideen, std::u16string &text, TFont &font, TFontSharing &fonts)
{
    // Read into a local first, so that a short file adds no half-filled record to the array.
    TIdee fields{};
    if (!ReadWideString(in, text) || !ReadFont(in, font) || !ReadIdeeFields(in, fields))
        return TStep::Short;
    fields.selected = fields.selected != 0;
    auto *idee = static_cast<TIdee *>(ideen.Add());
    if (!idee)
        return TStep::NoMemory;
    *idee = fields;
    // Text and font come after the copy of `fields`, which overwrites the whole record and would
    // wipe them out.
    AssignIdeeText(*idee, text);
    fonts.Assign(*idee, font);
    return TStep::Ok;
}

TStep ReadLinks(TOdxReader &in, TDynaArray &links, std::int32_t boxCount, const TOdxProgress &progress)
{
    std::int32_t n;
    if (!in.ReadI32(n))
        return TStep::Short;
    // The count is not used to reserve anything: one that is too large ends as Short at the first
    // missing record, and a negative one runs no round.
    for (std::int32_t i = 0; i < n; ++i) {
        if (!GoesOn(in, i, progress))
            return TStep::Stopped;
        TLink link{};
        if (!in.ReadI32(link.nr1) || !in.ReadI32(link.nr2) || !in.ReadI32(link.arrows))
            return TStep::Short;
        // Drawing and editing index boxes by these numbers: a connection to
        // a box that is not there, or from a box to itself, cannot stay.
        const bool valid = link.nr1 >= 0 && link.nr2 >= 0 && link.nr1 < boxCount
            && link.nr2 < boxCount && link.nr1 != link.nr2;
        // The 12 bytes are already consumed, so skipping keeps the next link aligned. With 3
        // boxes, 0 to 2 stays, while 0 to 3 and 2 to 2 are dropped.
        if (!valid)
            continue;
        auto *record = links.Add();
        if (!record)
            return TStep::NoMemory;
        // Copies raw bytes into the untyped record, which holds only while TLink is trivially
        // copyable.
        std::memcpy(record, &link, sizeof link);
    }
    return TStep::Ok;
}

bool ReadSettings(TOdxReader &in, TOdxSettings &s)
{
    return in.ReadDouble(s.PfeilSpitze) && in.ReadDouble(s.PfeilStark)
        && in.ReadDouble(s.Linienstark) && in.ReadDouble(s.Winkel) && in.ReadI32(s.PfeilFarbe)
        && in.ReadBool(s.ShowPaper) && in.ReadDouble(s.Abstand) && in.ReadDouble(s.Rand)
        && in.ReadDouble(s.Rundung);
}

TStep ReadDocument(TOdxReader &in, TDynaArray &ideen, TDynaArray &links, TOdxSettings &settings,
                   const TOdxProgress &progress)
{
    std::int32_t boxes;
    if (!in.ReadI32(boxes))
        return TStep::Short;
    std::u16string text;
    TFont font;
    TFontSharing fonts;
    for (std::int32_t i = 0; i < boxes; ++i) {
        if (!GoesOn(in, i, progress))
            return TStep::Stopped;
        const TStep step = ReadIdee(in, ideen, text, font, fonts);
        if (step != TStep::Ok)
            return step;
    }
    // Links are checked against the boxes really in the array, so the boxes must be read first and
    // the array must have started empty.
    const TStep step = ReadLinks(in, links, std::int32_t(ideen.Count()), progress);
    if (step != TStep::Ok)
        return step;
    return ReadSettings(in, settings) ? TStep::Ok : TStep::Short;
}

// Little-endian writes into a growing byte string.
class TOdxWriter
{
public:
    explicit TOdxWriter(std::string &target)
        : out(target)
    {
    }

    void WriteU8(std::uint8_t value) { out.push_back(char(value)); }

    void WriteU32(std::uint32_t value)
    {
        char bytes[4];
        for (int i = 0; i < 4; ++i)
            bytes[i] = char((value >> (8 * i)) & 0xFF);
        out.append(bytes, 4);
    }

    void WriteI32(std::int32_t value) { WriteU32(std::uint32_t(value)); }

    void WriteDouble(double value)
    {
        const auto raw = std::bit_cast<std::uint64_t>(value);
        char bytes[8];
        for (int i = 0; i < 8; ++i)
            bytes[i] = char((raw >> (8 * i)) & 0xFF);
        out.append(bytes, 8);
    }

    void WriteUnits(std::u16string_view units)
    {
        for (char16_t unit : units) {
            // Low byte first, as ReadUnits expects: 0x20AC is written as AC 20.
            out.push_back(char(unit & 0xFF));
            out.push_back(char(unit >> 8));
        }
    }

private:
    std::string &out;
};

void WriteWideString(TOdxWriter &out, std::u16string_view text)
{
    // Counts UTF-16 units, not bytes: a text of 4 units is written as the number 4 and 8 bytes.
    out.WriteI32(std::int32_t(text.size()));
    out.WriteUnits(text);
}

void WriteFont(TOdxWriter &out, const TFont &font)
{
    // The face name's length is one byte: longer names are cut to 255 units.
    const std::u16string_view face = std::u16string_view(font.Name).substr(0, 255);
    out.WriteU8(font.Charset);
    out.WriteI32(font.Color);
    // Fits one byte only because of the cut above; an uncut 300 would be stored as 44, and the
    // reader would take the rest of the name for the next fields.
    out.WriteU8(std::uint8_t(face.size()));
    out.WriteUnits(face);
    out.WriteU8(font.Pitch);
    // The height is not written, since SetSize derives it again on reading.
    out.WriteI32(font.PixelsPerInch());
    out.WriteI32(font.Size());
    out.WriteU8(font.Style);
}

} // namespace

namespace {

TStep Parse(std::string_view bytes, TDynaArray &ideen, TDynaArray &links, TOdxSettings &settings,
            std::string &error, const TOdxProgress &progress)
{
    TOdxReader in(bytes);
    // Settings are read into a copy and handed over only when everything was read; the arrays are
    // filled directly and therefore have to be emptied on failure.
    TOdxSettings read = settings;
    const TStep step = ReadDocument(in, ideen, links, read, progress);
    if (step == TStep::Ok) {
        settings = read;
        return step;
    }
    ReleaseAllIdeen(ideen);
    links.Clear();
    error = step == TStep::Short ? kReadBeyondEndOfFile : "";
    return step;
}

} // namespace

bool ParseOdx(std::string_view bytes, TDynaArray &ideen, TDynaArray &links,
              TOdxSettings &settings, std::string &error)
{
    return Parse(bytes, ideen, links, settings, error, {}) == TStep::Ok;
}

TOdxLoadResult LoadOdxFile(const std::string &path, TDynaArray &ideen, TDynaArray &links,
                           TOdxSettings &settings, const TOdxProgress &progress)
{
    const std::filesystem::path name = PathFromUtf8(path);
    std::error_code ec;
    // Missing paths and directories both end here; the overload with an error code returns false
    // instead of throwing.
    if (!std::filesystem::is_regular_file(name, ec))
        return {TOdxLoadStatus::NotOpened, {}};
    std::ifstream file(name, std::ios::binary);
    if (!file)
        return {TOdxLoadStatus::NotOpened, {}};

    // Cleared so that an error text further down cannot come from an earlier, unrelated call.
    errno = 0;
    file.seekg(0, std::ios::end);
    const std::streamoff length = file.tellg();
    file.seekg(0, std::ios::beg);
    // tellg gives -1 on failure, so the sign is tested before the cast to unsigned. An empty file
    // skips the read and fails in Parse as short.
    if (length > 0 && std::uintmax_t(length) > kMaxOdxFileBytes)
        return {TOdxLoadStatus::TooLarge, kNotAProject};

    // A failed allocation leaves the arrays empty and the caller's document
    // as it was.
    try {
        std::string bytes;
        if (length > 0) {
            bytes.resize(std::size_t(length));
            file.read(bytes.data(), length);
            // A file that shrank while being read is simply short.
            bytes.resize(std::size_t(file.gcount()));
        }
        // Reading past the end sets both eof and fail, which is the shrunken file and goes on to
        // Parse; fail without eof is a real read error.
        if (file.bad() || (file.fail() && !file.eof()))
            return {TOdxLoadStatus::Failed, std::strerror(errno ? errno : EIO)};

        TOdxLoadResult result;
        const TStep step = Parse(bytes, ideen, links, settings, result.error, progress);
        // NoMemory from a record array becomes Failed with an empty error; OutOfMemory comes only
        // from the handler below.
        result.status = step == TStep::Ok        ? TOdxLoadStatus::Loaded
                        : step == TStep::Stopped ? TOdxLoadStatus::Stopped
                                                 : TOdxLoadStatus::Failed;
        return result;
    } catch (const std::bad_alloc &) {
        // The exception may have left Parse before its own clean-up, so the arrays are emptied
        // here too.
        ReleaseAllIdeen(ideen);
        links.Clear();
        return {TOdxLoadStatus::OutOfMemory, {}};
    }
}

std::uint64_t OdxFileSize(const TDynaArray &ideen, const TDynaArray &links)
{
    // The two counts and the settings; per box its text, the font's face
    // name (cut to 255 units) and the fields of fixed size; 12 bytes a link.
    constexpr std::uint64_t kFixed = 4 + 4 + 4 * 8 + 4 + 1 + 3 * 8;
    // The fixed parts come to 69 bytes a document and 61 a box. One box with 4 units of text in
    // Tahoma (6 units) and no links takes 69 + 61 + 2 * 10 = 150.
    constexpr std::uint64_t kBoxFixed = 4 + (1 + 4 + 1 + 1 + 4 + 4 + 1) + (1 + 4 * 8 + 4 + 4);
    std::uint64_t size = kFixed + std::uint64_t(links.Count()) * 12;
    for (std::uint32_t i = 0; i < ideen.Count(); ++i) {
        const auto &idee = *static_cast<const TIdee *>(ideen.At(i));
        const std::uint64_t units = IdeeText(idee).size() + std::min<std::size_t>(idee.font->Name.size(), 255);
        size += kBoxFixed + 2 * units;
    }
    return size;
}

std::string SerializeOdx(const TDynaArray &ideen, const TDynaArray &links,
                         const TOdxSettings &settings, const TOdxProgress &progress)
{
    constexpr std::uint32_t kBoxesPerStep = 65536;
    std::string bytes;
    // Reserving the whole size up front spares the appends from reallocating and copying a large
    // string.
    bytes.reserve(std::size_t(OdxFileSize(ideen, links)));
    TOdxWriter out(bytes);

    out.WriteU32(ideen.Count());
    for (std::uint32_t i = 0; i < ideen.Count(); ++i) {
        // Counts boxes, not bytes, and first reports at box 65536, so a smaller document never
        // calls `progress`. The empty result is unmistakable, as even a document without boxes
        // takes 69 bytes.
        if (progress && i % kBoxesPerStep == 0 && i > 0 && !progress(i, ideen.Count()))
            return {};
        const auto &idee = *static_cast<const TIdee *>(ideen.At(i));
        WriteWideString(out, IdeeText(idee));
        WriteFont(out, *idee.font);
        out.WriteU8(idee.selected ? 1 : 0);
        out.WriteDouble(idee.x);
        out.WriteDouble(idee.y);
        out.WriteDouble(idee.width);
        out.WriteDouble(idee.height);
        out.WriteI32(idee.linecolor);
        out.WriteI32(idee.fillcolor);
    }

    out.WriteU32(links.Count());
    for (std::uint32_t i = 0; i < links.Count(); ++i) {
        const auto &link = *static_cast<const TLink *>(links.At(i));
        out.WriteI32(link.nr1);
        out.WriteI32(link.nr2);
        out.WriteI32(link.arrows);
    }

    // The order must match ReadSettings, with the colour and the one-byte flag standing between
    // the doubles.
    out.WriteDouble(settings.PfeilSpitze);
    out.WriteDouble(settings.PfeilStark);
    out.WriteDouble(settings.Linienstark);
    out.WriteDouble(settings.Winkel);
    out.WriteI32(settings.PfeilFarbe);
    out.WriteU8(settings.ShowPaper ? 1 : 0);
    out.WriteDouble(settings.Abstand);
    out.WriteDouble(settings.Rand);
    out.WriteDouble(settings.Rundung);
    return bytes;
}
