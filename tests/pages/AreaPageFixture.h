// One area page of one model on a copy of the template, with the indicator simulator of the same
// model behind the TCP line or the pseudo-terminal, and short ways to its controls, its value array
// and its rows. Numbers are written the German way (decimal comma) unless a test says otherwise.
#pragma once

#include "core/ConfigDatabase.h"
#include "tests/link/LinkFixture.h"
#include "tests/pages/PageTestSupport.h"

#include <QLocale>

#include <memory>

namespace sv::test {

inline void setNumberLocale(const QLocale &locale)
{
    QLocale::setDefault(locale);
    const QString separator = locale.decimalPoint();
    state().gstrDecSep = {separator,
                          separator == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(",")};
}

inline QString readFrame(const char *id)
{
    return QStringLiteral("<KL%1>").arg(QString::fromLatin1(id).rightJustified(4, QLatin1Char('0')));
}

template <class Page> class AreaPageFixture : public LinkFixture {
public:
    void setUpPage(int model, Line line)
    {
        setUpLink(line, model);
        if (::testing::Test::HasFatalFailure())
            return;
        setNumberLocale(QLocale(QLocale::German, QLocale::Germany));
        createPage();
    }
    // A new page of the current model (the working copy loaded), nothing sent or shown yet.
    void createPage()
    {
        page = std::make_unique<Page>();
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

    template <class T = QWidget> T *w(const char *name) const { return page->template control<T>(name); }
    QVariant column(int c) const { return page->values().value(c); }

    // Sets columns of the current model's row (the working copy unless another row is named).
    void setRow(const QString &assignments, const QVariantList &values = {},
                const QString &fabrik = RowWorkingCopy)
    {
        auto st =
            state().gconDB.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE Fabrik_Nr = ? AND IndicatorID = ?")
                                       .arg(page->definition().areaTable, assignments));
        int i = 1;
        for (const auto &v : values)
            st.bind(i++, v);
        st.bind(i++, fabrik);
        st.bind(i, state().gintIndicatorID);
        st.exec();
    }
    // The read of a parameter fails at once: the indicator refuses it (a complete answer, so the line
    // stays in step and the values read before it stand).
    void spoilRead(const char *id) { sim->addFault({sim::Fault::Refuse, readFrame(id)}); }
    std::unique_ptr<Page> page;
};

// A declaration and value of a write, as the simulator logs them.
inline QStringList writeFrames(const char *id, const QString &value)
{
    const QString adresse = QString::fromLatin1(id).rightJustified(4, QLatin1Char('0'));
    QStringList frames{QStringLiteral("<KS%1%2>").arg(adresse).arg(value.size(), 4, 10, QLatin1Char('0'))};
    if (!value.isEmpty()) // an empty value is declared and set in one
        frames << value;
    return frames;
}

} // namespace sv::test
