// The calibration page of one model on a copy of the template: offline (database only) or with the
// indicator simulator of the same model behind the TCP line or the pseudo-terminal. Numbers are
// written the German way (decimal comma) unless a test says otherwise.
#pragma once

#include "pages/calibration/frmWBJustage.h"
#include "tests/link/LinkFixture.h"
#include "tests/pages/PageTestSupport.h"
#include "tests/pages/weighing_range/WBFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace sv::test {

class JustageControls {
public:
    static constexpr const char *areaTable = "tblKon_WBJustage";
    void createPage(int model)
    {
        useGermanNumbers();
        state().gintIndicatorID = model;
        page = std::make_unique<frmWBJustage>();
        page->setWindowTitle(QStringLiteral("Justage"));
        page->initialize();
        // A capture as it runs, only quicker: a short start, short windows, a short stop.
        page->setCaptureTiming({.startTimeout = 0.1, .windowMs = 100, .stopTimeout = 0.1});
    }

    template <class T = QWidget> T *w(const QString &name) const { return page->findChild<T *>(name); }
    QLineEdit *weight(int i) const { return w<QLineEdit>(QStringLiteral("txtGewichtswert_%1").arg(i)); }
    QLineEdit *ad(int i) const { return w<QLineEdit>(QStringLiteral("txtADWert_%1").arg(i)); }
    QLineEdit *value(int k) const { return w<QLineEdit>(QStringLiteral("txtKennwert_%1").arg(k)); }
    QPushButton *adButton(int i) const { return w<QPushButton>(QStringLiteral("cmdADWerte_%1").arg(i)); }
    QComboBox *points() const { return w<QComboBox>(QStringLiteral("cboJustagepunkte")); }
    QVariant column(int c) const { return page->values().value(c); }

    // The five weights and AD values as texts, to fill the boxes at once.
    void setPoints(const QStringList &weights, const QStringList &ads)
    {
        for (int i = 0; i < 5; ++i) {
            weight(i)->setText(weights.value(i));
            ad(i)->setText(ads.value(i));
        }
    }
    // The user's choice of the number of points.
    void choosePoints(int n) { chooseData(points(), n); }
    // Which AD buttons are enabled, as "11000".
    QString enabledButtons() const
    {
        QString s;
        for (int i = 0; i < 5; ++i)
            s += adButton(i)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }

    std::unique_ptr<frmWBJustage> page;
};

// With the simulator behind the line.
class JustagePageBase : public LinkFixture, public JustageControls {
public:
    using JustageControls::page;
    void setUpPage(int model, Line line)
    {
        setUpLink(line, model);
        if (::testing::Test::HasFatalFailure())
            return;
        sim->config().adStreamIntervalMs = 20;
        createPage(model);
        sim->clearLog();
        host.messages.clear();
    }
    void tearDownPage()
    {
        page.reset();
        QLocale::setDefault(QLocale::c());
        tearDownLink();
    }
};

// Without a line.
using JustageOfflineBase = OfflinePageBase<JustageControls>;

} // namespace sv::test
