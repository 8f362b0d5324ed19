/*
 * Writes a key sequence the way German Windows menus do. Each combination of the sequence is put
 * together from its modifiers, tested as flags, and its key, whose portable Qt name is looked up
 * in a table of German names.
 */
#include "TKeyNames.h"

#include <QHash>
#include <QStringList>

namespace {

// Qt's portable names of the keys and modifiers German Windows names
// otherwise; the rest (letters, F2, Tab) are written alike.
const QHash<QString, QString> &GermanNames()
{
    // Built on the first call and shared by later ones; the lookup is by exact spelling, so the
    // left column must match Qt's portable names.
    static const QHash<QString, QString> names{
        {QStringLiteral("Ctrl"), QStringLiteral("Strg")},
        {QStringLiteral("Shift"), QStringLiteral("Umschalt")},
        {QStringLiteral("Return"), QStringLiteral("Eingabe")},
        {QStringLiteral("Enter"), QStringLiteral("Eingabe")},
        {QStringLiteral("Ins"), QStringLiteral("Einfg")},
        {QStringLiteral("Del"), QStringLiteral("Entf")},
        {QStringLiteral("Backspace"), QStringLiteral("Rücktaste")},
        {QStringLiteral("Esc"), QStringLiteral("Esc")},
        {QStringLiteral("Space"), QStringLiteral("Leertaste")},
        {QStringLiteral("Home"), QStringLiteral("Pos1")},
        {QStringLiteral("End"), QStringLiteral("Ende")},
        {QStringLiteral("PgUp"), QStringLiteral("Bild auf")},
        {QStringLiteral("PgDown"), QStringLiteral("Bild ab")},
        {QStringLiteral("Left"), QStringLiteral("Nach-links")},
        {QStringLiteral("Right"), QStringLiteral("Nach-rechts")},
        {QStringLiteral("Up"), QStringLiteral("Nach-oben")},
        {QStringLiteral("Down"), QStringLiteral("Nach-unten")},
    };
    return names;
}

// The modifiers come in a fixed order, Strg, Alt, Umschalt, then the key: Ctrl+Shift+Ins gives
// "Strg+Umschalt+Einfg".
QString GermanCombination(QKeyCombination combination)
{
    QStringList parts;
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    if (modifiers & Qt::ControlModifier)
        parts << QStringLiteral("Strg");
    if (modifiers & Qt::AltModifier)
        parts << QStringLiteral("Alt");
    if (modifiers & Qt::ShiftModifier)
        parts << QStringLiteral("Umschalt");
    // The key alone, as Qt names it portably ("Return", "Ins", "K", "+").
    const QString key = QKeySequence(combination.key()).toString(QKeySequence::PortableText);
    // A key missing from the table keeps Qt's name, so "K" and "F2" pass through unchanged.
    parts << GermanNames().value(key, key);
    return parts.join(u'+');
}

} // namespace

// An empty sequence gives an empty string. Combinations pressed one after the other are parted by
// a comma: Ctrl+K then Ctrl+Return gives "Strg+K, Strg+Eingabe".
QString GermanKeys(const QKeySequence &keys)
{
    QStringList combinations;
    for (int i = 0; i < keys.count(); ++i)
        combinations << GermanCombination(keys[i]);
    return combinations.join(QStringLiteral(", "));
}
