// A weighing-function page (taring, totalising, general settings, animal weighing) of one model on a
// copy of the template, with the indicator simulator of the same model behind the TCP line or the
// pseudo-terminal. Numbers are written the German way (decimal comma).
#pragma once

#include "core/ConfigDatabase.h"
#include "core/Texts.h"
#include "pages/calibration/frmAllgemein.h"
#include "pages/calibration/frmSummieren.h"
#include "pages/calibration/frmTarieren.h"
#include "pages/calibration/frmTier.h"
#include "tests/link/LinkFixture.h"
#include "tests/pages/PageTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

#include <functional>
#include <memory>

namespace sv::test::wf {

using PageMaker = std::function<std::unique_ptr<AreaPage>()>;

template <class Page> PageMaker maker()
{
    return [] { return std::make_unique<Page>(); };
}

// The key of the row a load mode reads; the current configuration is 777777 of 1 February 2024.
inline const QString CurrentFabrik = QStringLiteral("777777");
inline const QString CurrentDate = QStringLiteral("01.02.2024 10:00:00");

inline std::string modeName(int mode)
{
    const char *names[] = {"Defaults", "WorkingCopy", "Current"};
    return names[mode];
}

// The protocol text as the page shows it, for comparing with expanded texts.
inline QString plain(const QString &text)
{
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

class WfPageBase : public LinkFixture {
public:
    void setUpPage(const PageMaker &make, int model, Line line)
    {
        m_make = make;
        setUpLink(line, model);
        if (::testing::Test::HasFatalFailure())
            return;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        state().gstrDecSep = {QStringLiteral(","), QStringLiteral(".")};
        recreatePage();
    }
    // A new page on the database as it is now (after a test changed address rows or lists).
    void recreatePage()
    {
        page.reset();
        page = m_make();
        page->setWindowTitle(QStringLiteral("Seite"));
        page->initialize();
        sim->clearLog();
        host.messages.clear();
    }
    void tearDownPage()
    {
        page.reset();
        QLocale::setDefault(QLocale::c());
        tearDownLink();
    }

    template <class T = QWidget> T *w(const char *name) const { return page->control<T>(name); }
    QLineEdit *box(const char *name) const { return w<QLineEdit>(name); }
    QComboBox *list(const char *name) const { return w<QComboBox>(name); }
    QCheckBox *check(const char *name) const { return w<QCheckBox>(name); }
    QVariant column(int c) const { return page->values().value(c); }
    const QString &table() const { return page->definition().areaTable; }

    // The row a load mode reads, with the given columns set (the others keep the factory values).
    void storeRow(int mode, const std::vector<std::pair<int, QVariant>> &columns)
    {
        auto &d = state().gconDB;
        const int model = state().gintIndicatorID;
        const auto names = d.columns(table());
        QString fabrik = mode == LkDefaults ? RowFactoryDefault : RowWorkingCopy;
        QString date = SqlDateFormat(RowSpecialDate());
        if (mode == LkCurrent) {
            // A copy of the factory row under the current configuration's key.
            state().gstrFabrikNr = fabrik = CurrentFabrik;
            state().gstrKonfigDatum = CurrentDate;
            date = SqlDateFormat(CurrentDate);
            QStringList all, picked;
            for (const auto &c : names) {
                all << c.name;
                picked << (c.name == QLatin1String("Fabrik_Nr") || c.name == QLatin1String("konDate")
                               ? QStringLiteral("?")
                               : c.name);
            }
            d.run(QStringLiteral("DELETE FROM %1 WHERE Fabrik_Nr = ? AND IndicatorID = ?").arg(table()),
                  fabrik, model);
            d.run(QStringLiteral(
                      "INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE Fabrik_Nr = ? AND IndicatorID = ?")
                      .arg(table(), all.join(QLatin1Char(',')), picked.join(QLatin1Char(','))),
                  fabrik, date, RowFactoryDefault, model);
        }
        for (const auto &[index, value] : columns)
            d.run(
                QStringLiteral("UPDATE %1 SET %2 = ? WHERE Fabrik_Nr = ? AND konDate = ? AND IndicatorID = ?")
                    .arg(table(), names.at(size_t(index)).name),
                value, fabrik, date, model);
    }
    // Marks an address of the current model seal-protected (or not).
    void setSeal(const char *addressId, bool on)
    {
        state().gconDB.run(
            QStringLiteral("UPDATE tblAdressen SET Eichsiegelschutz = ? WHERE ID = ? AND IndicatorID = ?"),
            on ? -1 : 0, QString::fromLatin1(addressId), state().gintIndicatorID);
    }
    // The indicator refuses the read: it yields no value (and, a complete answer, leaves the line in
    // step, so the values read before it stand).
    void failRead(const char *addressId)
    {
        sim::Fault bad;
        bad.kind = sim::Fault::Refuse;
        bad.match =
            QStringLiteral("<KL%1>").arg(QString::fromLatin1(addressId).rightJustified(4, QLatin1Char('0')));
        sim->addFault(bad);
    }
    void leave(QWidget *widget) { leaveField(widget); }
    void type(const char *name, const QString &text) { typeInto(box(name), text); }
    void choose(const char *name, int itemData) { chooseData(list(name), itemData); }

    std::unique_ptr<AreaPage> page;

private:
    PageMaker m_make;
};

} // namespace sv::test::wf
