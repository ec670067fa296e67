#include "pages/common/ImagePage.h"

#include "core/MemoryBudget.h"
#include "core/Texts.h"
#include "core/UiHost.h"
#include "core/link/ParameterAccess.h"
#include "core/link/TakenValues.h"
#include "core/link/Validation.h"
#include "pages/common/PageAction.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace sv {

namespace {

// The page activated last, for pages that live outside a page area.
QPointer<ImagePage> g_lastActivated;

QString head(const char *text)
{
    return QString::fromUtf8(text).leftJustified(14, QLatin1Char(' '));
}

} // namespace

bool ImagePage::isActivePage() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w))
            return sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub;
    }
    return g_lastActivated == this;
}

void ImagePage::onActivated()
{
    g_lastActivated = this;
    AreaPage::onActivated();
    reportMemoryShare();
}

void ImagePage::onDeactivated()
{
    AreaPage::onDeactivated();
    uiHost().setStatusText(QStringLiteral("Status: "));
}

QString ImagePage::ownProtocolBlock(const QString &operation, const QString &parameter, const QString &value,
                                    const QString &description)
{
    const QString crLf = QStringLiteral("\r\n");
    return head("Vorgang:") + operation + crLf + head("Parameter:") + parameter + crLf + head("Wert:") +
           value + crLf + head("Beschreibung:") + description + crLf + link::protocolRule() + crLf;
}

QString ImagePage::malformedImageBlock(const QString &parameter, const QString &rest)
{
    return ownProtocolBlock(QStringLiteral("Parameter-Split"), parameter, rest,
                            QStringLiteral("Die String-Struktur ist felerhaft"));
}

QVariant ImagePage::shareMemory(int kind, QVariant a, QVariant b, QVariant c, QVariant d)
{
    return UpdateFreeMemory(kind, a, b, c, d);
}

QVariant ImagePage::imageField(int column, int from, int count) const
{
    const QVariant image = this->column(column);
    if (link::isNullValue(image))
        return {};
    return image.toString().mid(from, count);
}

bool ImagePage::frameTakenAsValue(const QString &addressId)
{
    if (!appendsEntries(addressId))
        return false;
    m_extraEntries.insert(addressId);
    return true;
}

bool ImagePage::takeExtraEntry(const QString &addressId)
{
    return m_extraEntries.remove(addressId);
}

QString ImagePage::extraEntryBlock(const QString &caption)
{
    return ownProtocolBlock(
        QStringLiteral("Parameter-schreiben"), caption, QString(),
        textFor(QStringLiteral("Das Gerät hat ein Telegramm als zusätzlichen Eintrag in diesen Speicher "
                               "übernommen; der Speicher muss noch einmal geschrieben werden."),
                QStringLiteral("The indicator took a frame as an extra entry into this memory; the memory "
                               "has to be written again.")));
}

bool ImagePage::beforeWrite()
{
    m_failedClears.clear();
    return AreaPage::beforeWrite();
}

bool ImagePage::clearMemory(const QString &clearId, const QString &caption, double timeout)
{
    // The access reports nothing itself: a clear that failed is named once, by what it means here.
    const QVariant answer =
        access(link::OpWrite, clearId, QString(), caption, nullptr, timeout, link::DtNone, false);
    if (answer.toString() == QLatin1String("<KS>")) {
        m_failedClears.remove(clearId);
        return true;
    }
    m_failedClears.insert(clearId);
    appendProtocol(notClearedBlock(caption));
    return false;
}

// A protocol block that names a memory and says what became of it.
static QString memoryBlock(const QString &caption, const QString &description)
{
    auto line = [](int text) { return ExpandText(uiText(text)); };
    return protocolBlock({line(4070), line(3990) + caption, line(4000), description});
}

QString ImagePage::notClearedBlock(const QString &caption)
{
    return memoryBlock(
        caption,
        textFor(
            QStringLiteral("Beschreibung:\tDas Gerät hat das Löschen nicht bestätigt: der Speicher gilt als "
                           "nicht gelöscht, und seine Einträge wurden nicht geschrieben."),
            QStringLiteral("Description:\tThe indicator did not acknowledge the clear: the memory counts as "
                           "not cleared, and its entries were not written.")));
}

void ImagePage::sendEntriesAfterClear(const QString &memoryId, const QString &clearId, const QString &caption,
                                      const std::function<bool()> &clear,
                                      const std::function<void()> &sendEntries)
{
    sendEntries();
    if (state().gblnLineLost) {
        link::noteFailed(memoryId, link::StLineLost);
        appendProtocol(memoryBlock(
            caption,
            textFor(
                QStringLiteral("Beschreibung:\tDie Verbindung ging verloren, nachdem der Speicher gelöscht "
                               "war: er hält nur die Einträge, die bis dahin geschrieben waren, und muss "
                               "neu geschrieben werden."),
                QStringLiteral("Description:\tThe line was lost after the memory was cleared: it holds "
                               "only the entries written until then, and has to be written again."))));
        return;
    }
    if (!takeExtraEntry(memoryId))
        return;
    if (clear())
        sendEntries();
    if (state().gblnLineLost || clearFailed(clearId) || takeExtraEntry(memoryId))
        appendProtocol(extraEntryBlock(caption));
}

bool ImagePage::refusesUnknownMemory(int column, const QString &caption)
{
    if (!link::isNullValue(this->column(column)))
        return false;
    uiHost().messageBox(unknownMemoryText(caption), MsgButtons::Ok, MsgIcon::Warning);
    return true;
}

QString ImagePage::unknownMemoryText(const QString &caption)
{
    return textFor(
        QStringLiteral("Der Inhalt von „%1“ im Auswertegerät ist nicht bekannt: er wurde "
                       "nicht gelesen. Lesen Sie ihn zuerst (READ), oder laden Sie eine "
                       "Konfiguration (OPEN, Undo) oder die Standardwerte (STANDARD). Bis dahin wird "
                       "dieser Speicher beim Schreiben weder gelöscht noch geschrieben.")
            .arg(caption),
        QStringLiteral("The content of \"%1\" in the indicator is not known: it was not read. Read "
                       "it first (READ), or load a configuration (OPEN, Undo) or the standard "
                       "values (STANDARD). Until then a write neither clears nor writes this "
                       "memory.")
            .arg(caption));
}

void ImagePage::beginPhase(const QString &status, int maximum)
{
    uiHost().setStatusText(status);
    uiHost().setProgressRange(0, maximum);
    uiHost().setProgressValue(0);
    uiHost().setProgressVisible(true);
}

QVariant ImagePage::writeRecord(const QString &addressId, const QVariant &value, const QString &caption,
                                double timeout)
{
    return access(link::OpWrite, addressId, value, caption, nullptr, timeout, link::DtNone);
}

void ImagePage::writeFromToolbar()
{
    m_ownWrite = true;
    AreaPage::writeFromToolbar();
    m_ownWrite = false;
}

} // namespace sv
