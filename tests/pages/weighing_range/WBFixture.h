// The weighing range page of one model on a copy of the template, with the indicator simulator of
// the same model behind the TCP line or the pseudo-terminal. Numbers are written the German way
// (decimal comma) unless a test says otherwise.
#pragma once

#include "pages/weighing_range/frmWBEinstellungen.h"
#include "tests/link/LinkFixture.h"
#include "tests/pages/PageTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>

#include <memory>

namespace sv::test {

// The weighing range settings a model lacks have no address: Quintor has no scale type, no drag
// indicator and no counting, Tolva no counting.
inline bool wbHasAddress(int model, const char *id)
{
    const QString i = QString::fromLatin1(id);
    const bool counting = i == QLatin1String("115") || i == QLatin1String("116") || i == QLatin1String("117");
    const bool drag = i == QLatin1String("169") || i == QLatin1String("170") || i == QLatin1String("171") ||
                      i == QLatin1String("172");
    if (model == 3)
        return !counting && !drag && i != QLatin1String("156");
    if (model == 1)
        return !counting;
    return true;
}

inline void useGermanNumbers()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    state().gstrDecSep = {QStringLiteral(","), QStringLiteral(".")};
}

// The page and short ways to its controls.
class WbControls {
public:
    static constexpr const char *areaTable = "tblKon_WBEinstellungen";
    void createPage(int model)
    {
        useGermanNumbers();
        state().gintIndicatorID = model;
        page = std::make_unique<frmWBEinstellungen>();
        page->setWindowTitle(QStringLiteral("Wägebereich"));
        page->initialize();
    }

    template <class T = QWidget> T *w(const char *name) const { return page->control<T>(name); }
    QLineEdit *box(const char *name) const { return w<QLineEdit>(name); }
    QComboBox *list(const char *name) const { return w<QComboBox>(name); }
    QCheckBox *check(const char *name) const { return w<QCheckBox>(name); }
    QVariant column(int c) const { return page->values().value(c); }

    // A choice the user makes in a list (the user-only signal the page listens to).
    void choose(const char *name, int itemData) { chooseData(list(name), itemData); }

    std::unique_ptr<frmWBEinstellungen> page;
};

// With the simulator behind the line.
class WbPageBase : public LinkFixture, public WbControls {
public:
    using WbControls::page;
    void setUpPage(int model, Line line)
    {
        setUpLink(line);
        if (::testing::Test::HasFatalFailure())
            return;
        sim->config().model = model;
        QString error;
        ASSERT_TRUE(sim->load(&error)) << error.toStdString();
        // The simulator keeps the tests' probe frame whatever its model.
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
using WbOfflineBase = OfflinePageBase<WbControls>;

} // namespace sv::test
