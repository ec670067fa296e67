// One page under test and short ways to its controls, with or without the simulator behind a line:
// the page of the given model is built as the tree build builds it (initialize() loads the working
// copy). Edits go through the signals a user's edits send.
#pragma once

#include "core/SharedState.h"
#include "tests/link/LinkFixture.h"
#include "tests/pages/PageTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QTabBar>
#include <QTest>

#include <memory>

namespace sv::test {

template <class Page> class PageControls {
public:
    void createPage(int model, const QString &title)
    {
        state().gintIndicatorID = model;
        page = std::make_unique<Page>();
        page->setWindowTitle(title);
        page->initialize();
    }

    template <class T = QWidget> T *w(const char *name) const { return page->template control<T>(name); }
    QLineEdit *box(const char *name) const { return w<QLineEdit>(name); }
    QComboBox *list(const char *name) const { return w<QComboBox>(name); }
    QCheckBox *check(const char *name) const { return w<QCheckBox>(name); }
    QVariant column(int c) const { return page->values().value(c); }

    // A choice the user makes in a list, and what the user types over a text box's text.
    void choose(const char *name, qint64 itemData) { chooseData(list(name), int(itemData)); }
    void type(const char *name, const QString &text) { typeInto(box(name), text); }
    // The page shown and active, so that focus moves and field checks happen as on screen.
    void showPage()
    {
        page->show();
        QApplication::setActiveWindow(page.get());
        QApplication::processEvents();
    }

    // Records the picture of every tab the page brings to the front from now on.
    void recordTabs()
    {
        QObject::connect(page->tbsBereich, &QTabBar::currentChanged, page.get(),
                         [this](int index) { tabsShown << page->tabPictures().at(size_t(index)); });
    }

    std::unique_ptr<Page> page;
    QList<int> tabsShown;
};

// A parameter's address as the frames carry it: its number in four digits.
inline QString adr(const char *id)
{
    return QString::fromLatin1(id).rightJustified(4, QLatin1Char('0'));
}

// The name of a case run for one model over one line ("Model3Pty").
inline std::string modelLineName(const ::testing::TestParamInfo<std::tuple<int, Line>> &info)
{
    return "Model" + std::to_string(std::get<0>(info.param)) +
           (std::get<1>(info.param) == Line::Tcp ? "Tcp" : "Pty");
}

// With the simulator of the page's model behind the TCP line or the pseudo-terminal.
template <class Page> class LinePage : public LinkFixture, public PageControls<Page> {
public:
    using PageControls<Page>::page; // not the link fixture's recording page
    void setUpPage(int model, Line line, const QString &title)
    {
        setUpLink(line, model);
        if (::testing::Test::HasFatalFailure())
            return;
        this->createPage(model, title);
        sim->clearLog();
        host.messages.clear();
    }
    void tearDownPage()
    {
        this->page.reset();
        QLocale::setDefault(QLocale::c());
        tearDownLink();
    }
};

// Without a line: load, lists and field handlers need only the database.
template <class Page> class OfflinePage : public PageFixture, public PageControls<Page> {
public:
    ~OfflinePage()
    {
        this->page.reset();
        QLocale::setDefault(QLocale::c());
    }
    // Sets columns of the working-copy row (or another special row) of the current model.
    void setRow(const QString &table, const QString &assignments, const QVariantList &values = {},
                const QString &fabrikNr = RowWorkingCopy)
    {
        auto st =
            state().gconDB.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE Fabrik_Nr = ? AND IndicatorID = ?")
                                       .arg(table, assignments));
        int i = 1;
        for (const auto &v : values)
            st.bind(i++, v);
        st.bind(i++, fabrikNr);
        st.bind(i, state().gintIndicatorID);
        st.exec();
    }
    // Sets a field of tblAdressen for the current model.
    void setAddressField(const QString &id, const QString &field, const QVariant &value)
    {
        state().gconDB.run(
            QStringLiteral("UPDATE tblAdressen SET %1 = ? WHERE ID = ? AND IndicatorID = ?").arg(field),
            value, id, state().gintIndicatorID);
    }
};

} // namespace sv::test
