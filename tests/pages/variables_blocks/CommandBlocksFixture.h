// The command blocks page over the simulator, with the blocks as the indicator and the page hold them.
#pragma once

#include "core/images/CommandBlockImage.h"
#include "pages/common/MiddleDotEdit.h"
#include "pages/common/TabMap.h"
#include "pages/variables_blocks/frmMakros.h"
#include "tests/pages/ImagePageFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace sv::test {

// One block as the indicator answers it: length, flag, the name padded with NULs, the content.
inline QString deviceBlock(const QString &flag, const QString &name, const QString &content)
{
    const QString body = flag + name.leftJustified(6, QChar(0)) + content;
    return QStringLiteral("%1").arg(body.size(), 4, 10, QLatin1Char('0')) + body;
}
// A sealed copy as the indicator answers it (no flag).
inline QString deviceCopy(const QString &name, const QString &content)
{
    return deviceBlock(QString(), name, content);
}
inline QString deviceMemory(const QStringList &entries)
{
    return QStringLiteral("%1").arg(entries.size(), 2, 10, QLatin1Char('0')) + entries.join(QString());
}
// A block as the page stores it (the stored image with blanks in the name).
inline images::BlockRow pageBlock(const QString &name, const QString &content, const QString &flag = "0")
{
    return {flag, images::paddedName(name), content};
}

class CommandBlocksPageBase : public ImagePageFixture<frmMakros> {
public:
    QListWidget *names() const { return w<QListWidget>("lstMakroName"); }
    QListWidget *conflicts() const { return w<QListWidget>("lstMakroK"); }
    QLineEdit *nameBox() const { return w<QLineEdit>("txtMakroName"); }
    MiddleDotEdit *editor() const { return w<MiddleDotEdit>("txtMakroDaten"); }
    QStringList entries(const QListWidget *list) const
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    void click(const char *name) { w<QAbstractButton>(name)->click(); }
    void loadBlocks(const images::BlockTable &blocks, const images::BlockTable &copies = {})
    {
        loadWorkingCopy(QStringLiteral("tblKon_Makros"), QStringLiteral("konMakros = ?, konCopyMakros = ?"),
                        images::buildBlockImage(blocks), images::buildCopyImage(copies));
    }
    void closeSeal()
    {
        state().gblnSealClosed = true;
        sim->config().sealClosed = true;
    }
    // The picture in front: 0 the editor, 1 the conflicts.
    int pictureInFront() const { return page->tabs().currentPicture(); }
};

} // namespace sv::test
