#include "pages/common/ImagePage.h"

#include "core/MemoryBudget.h"
#include "core/UiHost.h"
#include "core/link/ParameterAccess.h"
#include "core/link/Validation.h"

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
