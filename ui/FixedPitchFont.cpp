/*
 * Finds a font in which a narrow and a wide letter measure the same, and hands it out at the size
 * of the system's fixed font. The search runs once, on the first request, and only the family name
 * it ends with is kept; each call builds a new font around that name.
 */
#include "ui/FixedPitchFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QStringList>

namespace sv {

namespace {

QFont chooseFont()
{
    const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (hasOneWidth(system))
        return system;
    for (const char *family : {"DejaVu Sans Mono", "Liberation Mono", "Noto Mono", "Courier"}) {
        QFont candidate = system;
        candidate.setFamilies({QString::fromLatin1(family)});
        candidate.setStyleHint(QFont::TypeWriter);
        if (hasOneWidth(candidate))
            return candidate;
    }
    QFont typewriter = system;
    typewriter.setFamilies({});
    typewriter.setStyleHint(QFont::TypeWriter);
    typewriter.setFixedPitch(true);
    // If even the typewriter style measures uneven, the system font is returned, so a caller gets
    // a font but no promise of aligned columns.
    return hasOneWidth(typewriter) ? typewriter : system;
}

} // namespace

bool hasOneWidth(const QFont &font)
{
    const QFontMetricsF metrics(font);
    return qFuzzyCompare(metrics.horizontalAdvance(QLatin1Char('i')),
                         metrics.horizontalAdvance(QLatin1Char('W')));
}

QFont fixedPitchFont()
{
    // Chosen once, by the family the font database resolved it to: the fonts installed do not
    // change while the program runs.
    static const QString family = QFontInfo(chooseFont()).family();
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFamilies({family});
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

} // namespace sv
