/*
 * Translates between the program's structures and lines of JSON, one object a line with its kind
 * under "t". Going out, small fixed messages are built as a QJsonObject, while batches and
 * selections are streamed through TJsonWriter in call order. Coming in, Read picks a branch by
 * kind and hands nested parts to readers built on checks such as NumberWithin and TextFrom, which
 * answer with nothing for a value that does not fit. A box, link or setting that fails is dropped
 * alone and counted in leftOut, so the rest of its batch still arrives.
 */
#include "TShareJson.h"

#include "TJsonWriter.h"
#include "TShareLimits.h"
#include "TShareText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Compact JSON holds no raw line break, since those inside strings are escaped; the one added here
// therefore ends the message.
QByteArray Line(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// Ids travel as strings because a JSON number is commonly read as a double, exact only up to 2^53:
// a counter of 2097152 (2^21) in the high half already reaches that.
QString IdValue(TShareId id)
{
    return QString::fromStdString(ShareIdText(id));
}

// The keys are those FontFrom reads, so a key renamed on one side has to be renamed on the other.
void WriteFont(TJsonWriter &out, const TFont &font)
{
    out.BeginObject();
    out.Key("n");
    out.String(MadeWellFormed(font.Name));
    out.Key("cs");
    out.Integer(font.Charset);
    out.Key("c");
    out.Integer(font.Color);
    out.Key("p");
    out.Integer(font.Pitch);
    out.Key("s");
    out.Integer(font.Style);
    out.Key("ppi");
    out.Integer(font.PixelsPerInch());
    out.Key("sz");
    out.Integer(font.Size());
    out.EndObject();
}

// Writes only the parts whose bits are set: 5 (Place and Style) gives "p" and "st" but no "tx".
// BoxFrom, in contrast, needs all three, as boxes coming in are whole.
void WriteBox(TJsonWriter &out, const TSharedBox &box, std::uint8_t parts)
{
    out.BeginObject();
    if (parts & TShareBatch::Place) {
        out.Key("p");
        out.BeginArray();
        out.Number(box.x);
        out.Number(box.y);
        out.EndArray();
    }
    if (parts & TShareBatch::Text) {
        out.Key("tx");
        out.String(box.text);
    }
    if (parts & TShareBatch::Style) {
        out.Key("st");
        out.BeginObject();
        out.Key("lc");
        out.Integer(box.linecolor);
        out.Key("fc");
        out.Integer(box.fillcolor);
        out.Key("f");
        WriteFont(out, box.font);
        out.EndObject();
    }
    out.EndObject();
}

// Writes every setting, not just the changed ones. The names must match those ReadSettings knows,
// or it counts them as left out.
void WriteSettings(TJsonWriter &out, const TOdxSettings &s)
{
    const std::pair<const char *, double> lengths[] = {
        {"PfeilSpitze", s.PfeilSpitze}, {"PfeilStark", s.PfeilStark}, {"Linienstark", s.Linienstark},
        {"Winkel", s.Winkel},           {"Abstand", s.Abstand},       {"Rand", s.Rand},
        {"Rundung", s.Rundung}};
    out.BeginObject();
    for (const auto &[name, value] : lengths) {
        out.Key(name);
        out.Number(value);
    }
    out.Key("PfeilFarbe");
    out.Integer(s.PfeilFarbe);
    out.Key("ShowPaper");
    out.Bool(s.ShowPaper);
    out.EndObject();
}

// Reading: every check answers with a value or nothing.

std::optional<TShareId> IdFrom(const QString &text)
{
    return ParseShareId(text.toStdString());
}

// Both bounds are allowed values. A missing member or a number sent as a string is not a double
// here and gives nothing, so callers need no separate check for presence.
std::optional<double> NumberWithin(const QJsonValue &value, double low, double high)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || number < low || number > high)
        return std::nullopt;
    return number;
}

// Takes 2.0 but not 2.5. The bounds must themselves fit 32 bits, since the result is narrowed
// without a further check.
std::optional<std::int32_t> IntegerWithin(const QJsonValue &value, std::int64_t low, std::int64_t high)
{
    const auto number = NumberWithin(value, double(low), double(high));
    if (!number || std::trunc(*number) != *number)
        return std::nullopt;
    return std::int32_t(std::int64_t(*number));
}

// An RGB colour 0x00BBGGRR or a system colour 0xFF0000nn.
std::optional<TColor> ColourFrom(const QJsonValue &value)
{
    const auto colour = IntegerWithin(value, INT32_MIN, INT32_MAX);
    if (!colour)
        return std::nullopt;
    // The number is signed, so a system colour arrives negative: -16777211 is 0xFF000005 and
    // passes, as 5 is below 0x40. 0x01000000 has neither of the two allowed high bytes and is
    // refused.
    const auto bits = std::uint32_t(*colour);
    if ((bits & 0xFF000000u) == 0 || ((bits & 0xFF000000u) == 0xFF000000u && (bits & 0x00FFFFFFu) < 0x40))
        return colour;
    return std::nullopt;
}

// `longest` counts UTF-16 code units, so a character outside the basic plane uses two. An empty
// text passes; a caller that needs one filled, as FontFrom does for the name, checks that itself.
std::optional<std::u16string> TextFrom(const QJsonValue &value, std::size_t longest)
{
    if (!value.isString())
        return std::nullopt;
    std::u16string text = value.toString().toStdU16String();
    if (text.size() > longest || !IsWellFormed(text) || text.find(u'\0') != std::u16string::npos)
        return std::nullopt;
    return text;
}

std::optional<TFont> FontFrom(const QJsonObject &object)
{
    using namespace TShareLimits;
    const auto name = TextFrom(object.value("n"), kFontName);
    const auto charset = IntegerWithin(object.value("cs"), 0, 255);
    const auto colour = ColourFrom(object.value("c"));
    const auto pitch = IntegerWithin(object.value("p"), 0, 2);
    const auto style = IntegerWithin(object.value("s"), 0, 15);
    const auto ppi = IntegerWithin(object.value("ppi"), 1, kFontPixelsPerInch);
    const auto size = IntegerWithin(object.value("sz"), 1, kFontPoints);
    if (!name || name->empty() || !charset || !colour || !pitch || !style || !ppi || !size)
        return std::nullopt;
    TFont font;
    font.Name = *name;
    font.Charset = std::uint8_t(*charset);
    font.Color = *colour;
    font.Pitch = std::uint8_t(*pitch);
    font.Style = std::uint8_t(*style);
    font.SetPixelsPerInch(*ppi); // the resolution before the size, as a project file gives them
    font.SetSize(*size);
    return font;
}

// A box the room gives whole: its place, text and style.
std::optional<TSharedBox> BoxFrom(const QJsonObject &object)
{
    using namespace TShareLimits;
    // A missing or mistyped member becomes an empty array or object here, and its values then fail
    // their own checks below. That is why no step before the final test has to return early.
    const QJsonArray place = object.value("p").toArray();
    const QJsonObject style = object.value("st").toObject();
    const auto x = NumberWithin(place.at(0), -kCoordinate, kCoordinate);
    const auto y = NumberWithin(place.at(1), -kCoordinate, kCoordinate);
    const auto text = TextFrom(object.value("tx"), kText);
    const auto line = ColourFrom(style.value("lc"));
    const auto fill = ColourFrom(style.value("fc"));
    const auto font = FontFrom(style.value("f").toObject());
    // The size is tested as well because at() would pass over a third number in silence.
    if (place.size() != 2 || !x || !y || !text || !line || !fill || !font)
        return std::nullopt;
    return TSharedBox{*x, *y, *text, *line, *fill, *font};
}

void ReadBoxes(const QJsonObject &boxes, TShareMessage &message)
{
    for (auto entry = boxes.begin(); entry != boxes.end(); ++entry) {
        const auto id = IdFrom(entry.key());
        std::optional<TSharedBox> box;
        // Null is a valid value and leaves `box` empty, which in a batch means the box is gone.
        // Anything else must read as a whole box, so a damaged one is never taken for a removal.
        if (id && !entry->isNull())
            box = BoxFrom(entry->toObject());
        if (!id || (!entry->isNull() && !box)) {
            ++message.leftOut;
            continue;
        }
        message.batch.boxes.push_back({*id, std::move(box), TShareBatch::Whole});
    }
    // QJsonObject runs through its keys as text, where "10" comes before "9", but a batch promises
    // ascending ids. No two are equal, because ParseShareId takes just one spelling of each id.
    std::sort(message.batch.boxes.begin(), message.batch.boxes.end(),
              [](const TShareBatch::TBoxChange &a, const TShareBatch::TBoxChange &b) { return a.id < b.id; });
}

void ReadLinks(const QJsonObject &links, TShareMessage &message)
{
    for (auto entry = links.begin(); entry != links.end(); ++entry) {
        // A key is two ids with one space between, the smaller first: "5 9" is taken, while "9 5",
        // "5 5" and "5  9" (three parts) are left out.
        const QStringList ends = entry.key().split(u' ');
        // 0 stands for an end that is no id: no id is 0.
        const TShareId a = ends.size() == 2 ? IdFrom(ends[0]).value_or(0) : 0;
        const TShareId b = ends.size() == 2 ? IdFrom(ends[1]).value_or(0) : 0;
        // Null means the link is gone, and 0 is a link that stays without heads. `arrows` is empty
        // both for null and for a bad value, so the test below asks for null again.
        const auto arrows = entry->isNull() ? std::nullopt : IntegerWithin(*entry, 0, 3);
        if (a == 0 || b == 0 || a >= b || (!entry->isNull() && !arrows)) {
            ++message.leftOut;
            continue;
        }
        message.batch.links.push_back({a, b, arrows});
    }
}

// The room's settings that came, each checked against what the side
// panel takes; one that fails is left out.
void ReadSettings(const QJsonObject &object, TShareMessage &message)
{
    using namespace TShareLimits;
    const std::pair<const char *, double> lengths[] = {
        {"PfeilSpitze", kSettingMillimetres}, {"PfeilStark", kSettingMillimetres}, {"Linienstark", kSettingMillimetres},
        {"Winkel", kSettingAngle},           {"Abstand", kSettingMillimetres},    {"Rand", kSettingMillimetres},
        {"Rundung", kSettingMillimetres}};
    for (auto entry = object.begin(); entry != object.end(); ++entry) {
        const std::string key = entry.key().toStdString();
        // Stays empty for an unknown name as well as for a bad value, and both are counted as left
        // out. ShowPaper must be a real true or false; a 1 in its place does not pass.
        std::optional<double> value;
        for (const auto &[name, highest] : lengths)
            if (key == name)
                value = NumberWithin(*entry, 0, highest);
        if (key == "PfeilFarbe")
            value = ColourFrom(*entry);
        if (key == "ShowPaper" && entry->isBool())
            value = entry->toBool() ? 1 : 0;
        if (value)
            message.batch.settingValues.emplace_back(key, *value);
        else
            ++message.leftOut;
    }
}

// Entries that are no id are skipped without being counted; the others keep their order.
std::vector<TShareId> IdsFrom(const QJsonArray &array)
{
    std::vector<TShareId> ids;
    for (const QJsonValue &value : array)
        if (const auto id = IdFrom(value.toString()))
            ids.push_back(*id);
    return ids;
}

std::vector<TSharePeer> PeersFrom(const QJsonArray &list)
{
    std::vector<TSharePeer> peers;
    for (const QJsonValue &value : list) {
        const QJsonObject object = value.toObject();
        TSharePeer peer;
        peer.client = std::uint32_t(object.value("client").toDouble());
        // A name is shown in the status bar and over frames: one short line.
        peer.name = object.value("name").toString().left(64).simplified();
        const QString colour = object.value("color").toString();
        peer.color = colour.size() == 7 && colour.startsWith(u'#') ? colour : QStringLiteral("#808080");
        peer.selected = IdsFrom(object.value("sel").toArray());
        // 0 stands for no current box; the null that AwareLine writes for it would read back as 0
        // here.
        peer.current = IdFrom(object.value("cur").toString()).value_or(0);
        if (peer.name.isEmpty())
            peer.name = QStringLiteral("Gast");
        peers.push_back(std::move(peer));
    }
    return peers;
}

} // namespace

namespace TShareJson {

QByteArray OpenLine(const QStringList &urls, const QString &room, const QString &key, const QString &name, bool seed)
{
    QJsonObject open{{"t", "open"}, {"url", urls.value(0)}, {"room", room}, {"key", key}, {"name", name}, {"seed", seed}};
    // The first server is in "url" in any case; "urls" repeats it at the head of the full list.
    // With an empty list value(0) gives an empty string instead of failing.
    if (urls.size() > 1)
        open.insert("urls", QJsonArray::fromStringList(urls));
    return Line(open);
}

// With box 4294967297 (counter 1, client 1) gone, ack 3 and step true, the line is
// {"t":"batch","ack":3,"step":true,"boxes":{"4294967297":null},"links":{}}. "boxes" and "links"
// are there even when empty, "seed" and "settings" only when they apply. settingValues is not
// written, as it serves batches coming in.
QByteArray BatchLine(const TShareBatch &batch, std::int64_t ack, bool step, bool seed)
{
    TJsonWriter out;
    out.BeginObject();
    out.Key("t");
    out.String(QStringLiteral("batch"));
    out.Key("ack");
    out.Integer(ack);
    out.Key("step");
    out.Bool(step);
    if (seed) {
        out.Key("seed");
        out.Bool(true);
    }
    out.Key("boxes");
    out.BeginObject();
    for (const TShareBatch::TBoxChange &change : batch.boxes) {
        out.Key(ShareIdText(change.id));
        if (change.box)
            WriteBox(out, *change.box, change.parts);
        else
            out.Null();
    }
    out.EndObject();
    out.Key("links");
    out.BeginObject();
    for (const TShareBatch::TLinkChange &change : batch.links) {
        // Key() writes a name without escaping it, which suits digits and a space. ReadLinks
        // splits at that same space.
        out.Key(ShareIdText(change.a) + ' ' + ShareIdText(change.b));
        if (change.arrows)
            out.Integer(*change.arrows);
        else
            out.Null();
    }
    out.EndObject();
    if (batch.settings) {
        out.Key("settings");
        WriteSettings(out, *batch.settings);
    }
    out.EndObject();
    return out.Line();
}

QByteArray UndoLine(bool redo)
{
    return Line({{"t", redo ? "redo" : "undo"}});
}

QByteArray AwareLine(const std::vector<TShareId> &selected, TShareId current)
{
    TJsonWriter out;
    out.BeginObject();
    out.Key("t");
    out.String(QStringLiteral("aware"));
    out.Key("sel");
    out.BeginArray();
    for (const TShareId id : selected)
        out.String(IdValue(id));
    out.EndArray();
    out.Key("cur");
    if (current)
        out.String(IdValue(current));
    else
        out.Null();
    out.EndObject();
    return out.Line();
}

QByteArray CloseLine()
{
    return Line({{"t", "close"}});
}

// A line that is no JSON object gives an empty object and so an empty type; like an unknown type
// it matches no branch, and the message keeps its initial kind. Missing members read as false, 0
// or empty text.
TShareMessage Read(const QByteArray &line)
{
    TShareMessage message;
    const QJsonObject object = QJsonDocument::fromJson(line).object();
    const QString type = object.value("t").toString();
    using TKind = TShareMessage::TKind;
    if (type == u"ready") {
        message.kind = TKind::Ready;
        message.client = std::uint32_t(object.value("client").toDouble());
        message.color = object.value("color").toString();
        message.seeded = object.value("seeded").toBool();
    } else if (type == u"remote") {
        message.kind = TKind::Remote;
        message.seq = std::int64_t(object.value("seq").toDouble());
        message.full = object.value("full").toBool();
        message.own = object.value("own").toBool();
        message.by = object.value("by").toString().left(64).simplified();
        // The three readers fill the same batch and add to one leftOut count. A part that is
        // absent is an empty object to them and adds nothing.
        ReadBoxes(object.value("boxes").toObject(), message);
        ReadLinks(object.value("links").toObject(), message);
        ReadSettings(object.value("settings").toObject(), message);
    } else if (type == u"peers") {
        message.kind = TKind::Peers;
        message.peers = PeersFrom(object.value("list").toArray());
    } else if (type == u"status") {
        message.kind = TKind::Status;
        message.connected = object.value("connected").toBool();
    } else if (type == u"undoState") {
        message.kind = TKind::UndoState;
        message.canUndo = object.value("undo").toBool();
        message.canRedo = object.value("redo").toBool();
    } else if (type == u"unsynced") {
        message.kind = TKind::Unsynced;
        // Clamped before the cast, because converting a double outside the target's range is
        // undefined: -1 becomes 0 and 5e9 becomes 1e9, which fits 32 bits.
        message.unsynced = std::uint32_t(std::clamp(object.value("count").toDouble(), 0.0, 1e9));
    } else if (type == u"refused") {
        message.kind = TKind::Refused;
        message.text = object.value("reason").toString();
    } else if (type == u"error") {
        message.kind = TKind::Error;
        message.text = object.value("text").toString().left(500);
    }
    return message;
}

} // namespace TShareJson
