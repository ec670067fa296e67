// The print texts page over the simulator, and short ways to what a technician does on it: choose a
// document kind, type into the editor or the name box.
#pragma once

#include "core/images/PrintTextImage.h"
#include "pages/common/MiddleDotEdit.h"
#include "pages/printing/frmKopfFusstexte.h"
#include "tests/pages/ImagePageFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

namespace sv::test {

class PrintTextsPageBase : public ImagePageFixture<frmKopfFusstexte> {
public:
    MiddleDotEdit *editor() const { return w<MiddleDotEdit>("txtDatensatz"); }
    QLineEdit *nameBox() const { return w<QLineEdit>("txtMacroName"); }
    QComboBox *kinds(int area) const
    {
        return w<QComboBox>(area == 1 ? "cboDruckbelegArtKt" : "cboDruckbelegArtFt");
    }
    QString cell(int area, int type, int kind) const { return page->texts().cell(area, type, kind); }
    void chooseKind(int area, int kind) { chooseData(kinds(area), kind); }
    void typeText(const QString &text) { QTest::keyClicks(editor(), text); }
    // Sets the working copy's two images (a null QVariant stores Null) and loads it.
    void loadWorkingCopy(const QVariant &header, const QVariant &footer)
    {
        ImagePageFixture::loadWorkingCopy(QStringLiteral("tblKon_KopfFusstexte"),
                                          QStringLiteral("konKopftexte = ?, konFusstexte = ?"), header,
                                          footer);
    }
};

} // namespace sv::test
