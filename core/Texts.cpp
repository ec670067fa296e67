/*
 * Loads a tab-separated resource into one hash keyed by text number and answers lookups from it.
 * The first lookup fills the hash and later ones reuse it; uiText goes through textEntry and takes
 * the language from the shared state when the caller names none.
 */
#include "core/Texts.h"

#include "core/SharedState.h"

#include <QFile>
#include <QHash>

namespace sv {

namespace {

QHash<int, QString> load()
{
    QHash<int, QString> table;
    QFile file(QStringLiteral(":/texts/uitexts.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        return table;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &raw : lines) {
        if (raw.isEmpty() || raw.startsWith('#'))
            continue;
        const QStringList fields = QString::fromUtf8(raw).split(QLatin1Char('\t'));
        bool ok = false;
        const int base = fields.value(0).toInt(&ok);
        if (!ok)
            continue;
        // A row 100 with three texts fills 100, 101 and 102; fields past the third text are
        // ignored.
        for (int lang = 0; lang < 3 && lang + 1 < fields.size(); ++lang) {
            // An empty field is "no entry" (the groups without a Polish text).
            if (!fields.at(lang + 1).isEmpty())
                table.insert(base + lang, fields.at(lang + 1));
        }
    }
    return table;
}

const QHash<int, QString> &table()
{
    // A failed open leaves the table empty for the rest of the run, as load is not tried again.
    static const QHash<int, QString> t = load();
    return t;
}

} // namespace

std::optional<QString> textEntry(int number)
{
    const auto it = table().constFind(number);
    if (it == table().constEnd())
        return std::nullopt;
    return *it;
}

QString uiText(int base, int language)
{
    // With 102 missing, uiText(100, 2) returns entry 100.
    if (auto entry = textEntry(base + language))
        return *entry;
    return textEntry(base).value_or(QString());
}

QString uiText(int base)
{
    return uiText(base, state().gintLanguageNr);
}

QString textFor(const QString &german, const QString &english)
{
    return state().gintLanguageNr == 0 ? german : english;
}

QString ExpandText(const QString &text)
{
    QString result = text;
    result.replace(QLatin1String("vbCrLf"), QLatin1String("\r\n"));
    result.replace(QLatin1String("vbTab"), QLatin1String("\t"));
    return result;
}

} // namespace sv
