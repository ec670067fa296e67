// A stored configuration that holds no value (NULL) in any column of a page, on every page the tree of
// each model shows, against the simulator over both lines: the load leaves every column unknown
// (Null), every text box empty (never the empty text as a value, never a box's default), its protocol
// names every parameter shown in a text box; the user passes through every control of the page
// without typing or choosing (no check on leaving gives a value one, or calls the empty box invalid),
// and a write then sends nothing at all: the indicator keeps every value of its own. Leaving the empty
// running number once put 1 into it, and the empty tare 0, both then written. A text without a stored value
// used to load as the empty text (the printer's emphasis strings, the command blocks of the automatic
// output), which the write then sent over the indicator's own; the special ticket and the statistics' command
// blocks loaded without a word.
#include "core/Texts.h"
#include "pages/common/MiddleDotEdit.h"
#include "tests/pages/RegisteredPageFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>

#include <gtest/gtest.h>

#include <set>

namespace sv::test {
namespace {

// The pages the area tree of the model shows.
QStringList formsOf(int model)
{
    QStringList forms;
    for (int level = 2; level <= 6; ++level) {
        try {
            auto st = state().gconDB.prepare(
                QStringLiteral("SELECT Feld_3 FROM tblLevel_%1 WHERE Level_%1_ID BETWEEN ? AND ?")
                    .arg(level));
            st.bindAll(model * 100000, model * 100000 + 9999);
            while (st.next())
                forms << st.value(0).toString();
        } catch (const db::DbError &) {
            // A level the tree does not use.
        }
    }
    forms.removeDuplicates();
    return forms;
}

// Columns a page gives a value of its own on every load, by design: the clock shows the PC's date and
// time, the main automatic output page always the first interface (it does not transfer it), and a
// Quintor's alibi memory always overwrites.
bool givenByThePage(const QString &form, int model, int column)
{
    if (form == QLatin1String("frmClock"))
        return column == 5 || column == 6;
    if (form == QLatin1String("frmAutoAusgabe"))
        return column == 8;
    if (form == QLatin1String("frmAlibiSp"))
        return model == 3 && column == 9;
    return false;
}

// A Quintor's battery page hides its standby time and never checks or sends it.
bool neverChecked(const QString &form, int model, int column)
{
    return form == QLatin1String("frmBatteriebetrieb") && model == 3 && column == 6;
}

class NullRow : public ::testing::TestWithParam<std::tuple<int, Line>>, public RegisteredPageFixture {
protected:
    void SetUp() override
    {
        const auto &[model, line] = GetParam();
        setUpLink(line, model);
        if (HasFatalFailure())
            return;
        setNumberLocale(QLocale(QLocale::German, QLocale::Germany));
        state().gbytRevision = 3;
        registerAreaPages();
    }
    void TearDown() override { tearDownPage(); }

    // The text boxes a parameter's value shows in.
    QList<QWidget *> textBoxes(const ParamDefinition &p) const
    {
        QList<QWidget *> boxes;
        if (ValueBinding *b = page->binding(p))
            for (QWidget *w : b->widgets())
                if ((qobject_cast<QLineEdit *>(w) && !qobject_cast<QComboBox *>(w->parentWidget())) ||
                    qobject_cast<MiddleDotEdit *>(w))
                    boxes << w;
        return boxes;
    }
    // The user gives every control of the page the focus in turn, tab by tab, as the Tab key or a
    // click would, and takes it from the last one: every check on leaving runs. The names passed.
    QStringList passThroughEveryControl()
    {
        QStringList passed;
        showActive(page.get());
        for (int tab = 0; tab + 1 < page->tbsBereich->count(); ++tab) {
            page->tbsBereich->setCurrentIndex(tab);
            QApplication::processEvents();
            for (QWidget *w : page->findChildren<QWidget *>()) {
                const bool control =
                    (qobject_cast<QLineEdit *>(w) && !qobject_cast<QComboBox *>(w->parentWidget())) ||
                    qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QComboBox *>(w) ||
                    qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w);
                if (!control || w->objectName().isEmpty() || !w->isVisible() || !w->isEnabled() ||
                    w->focusPolicy() == Qt::NoFocus)
                    continue;
                w->setFocus(Qt::TabFocusReason);
                QApplication::processEvents();
                passed << w->objectName();
            }
        }
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
        QApplication::processEvents();
        return passed;
    }
    // The caption the protocol names a parameter by; empty when nothing sends it to this model.
    QString namedAs(const ParamDefinition &p) const
    {
        const int model = std::get<0>(GetParam());
        if (p.addressId.isEmpty()) {
            // A text the page sends without an address row of its own is named by its step.
            for (const TransferStep &step : page->writePlan())
                if (step.column == p.column && step.forModel(model) && !step.stateControl.isEmpty())
                    return widgetCaption(page->findChild<QWidget *>(step.stateControl));
            return {};
        }
        const QVariant adresse = state().gconDB.scalar(
            QStringLiteral("SELECT Adresse FROM tblAdressen WHERE ID = ? AND IndicatorID = ?"), p.addressId,
            model);
        if (adresse.isNull() || adresse.toString().isEmpty())
            return {};
        // The data line is named as a whole.
        if (page->objectName() == QLatin1String("frmDruckEinstellungen") && p.column == 25)
            return uiText(4200);
        QString caption = widgetCaption(
            page->findChild<QWidget *>(p.stateControl.isEmpty() ? p.valueControl : p.stateControl));
        if (!p.captionPrefix.isEmpty())
            caption = page->findChild<QGroupBox *>(p.captionPrefix)->title() + QLatin1Char(' ') + caption;
        return caption;
    }
};

TEST_P(NullRow, LoadsUnknownOnEveryPageAndAWriteSendsNothing)
{
    const int model = std::get<0>(GetParam());
    const QStringList forms = formsOf(model);
    ASSERT_FALSE(forms.isEmpty());
    for (const QString &form : forms) {
        page.reset(createPage(form));
        if (!page || page->definition().areaTable.isEmpty())
            continue;
        SCOPED_TRACE(form.toStdString());
        const QString table = page->definition().areaTable;
        auto st = state().gconDB.prepare(QStringLiteral("SELECT * FROM %1 LIMIT 1").arg(table));
        QStringList assignments;
        for (int c = 5; c < st.columnCount(); ++c)
            assignments << st.columnName(c) + QStringLiteral(" = NULL");
        updateWorkingCopy(table, assignments.join(QStringLiteral(", ")));
        page->LoadKonfig(LkWorkingCopy);
        const QString protocol = page->protocolText();
        SCOPED_TRACE("load: " + protocol.toStdString());

        for (int c = 5; c < st.columnCount(); ++c) {
            if (!givenByThePage(form, model, c)) {
                EXPECT_TRUE(link::isNullValue(page->values().value(c)))
                    << "column " << c << " " << page->values().value(c).toString().toStdString();
            }
        }
        for (const ParamDefinition &p : page->definition().params) {
            const QList<QWidget *> boxes = textBoxes(p);
            if (boxes.isEmpty() || givenByThePage(form, model, p.column))
                continue;
            for (QWidget *w : boxes) {
                const QString text = qobject_cast<QLineEdit *>(w) ? static_cast<QLineEdit *>(w)->text()
                                                                  : static_cast<MiddleDotEdit *>(w)->text();
                EXPECT_TRUE(text.isEmpty()) << w->objectName().toStdString() << " " << text.toStdString();
            }
            if (neverChecked(form, model, p.column))
                continue;
            const QString caption = namedAs(p);
            if (!caption.isEmpty()) {
                EXPECT_TRUE(protocol.contains(caption))
                    << "column " << p.column << " named " << caption.toStdString();
            }
        }

        host.messages.clear();
        const QStringList passed = passThroughEveryControl();
        SCOPED_TRACE("passed through " + passed.join(QStringLiteral(", ")).toStdString());
        for (const ParamDefinition &p : page->definition().params) {
            if (givenByThePage(form, model, p.column))
                continue;
            EXPECT_FALSE(page->knows(p.column)) << "column " << p.column;
            EXPECT_TRUE(link::isNullValue(page->values().value(p.column)))
                << "column " << p.column << " " << page->values().value(p.column).toString().toStdString();
        }
        EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join(QLatin1Char('|')).toStdString();

        const auto before = indicator();
        sim->clearLog();
        page->KonfigWrite();
        SCOPED_TRACE("write: " + page->protocolText().toStdString());
        const QStringList declarations =
            sim->framesIn().filter(QRegularExpression(QStringLiteral("^<K[Ss]")));
        EXPECT_TRUE(declarations.isEmpty()) << declarations.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(indicator(), before);
        page.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Models, NullRow, ::testing::Combine(::testing::Values(1, 2, 3, 4), bothLines()),
                         modelLineName);

} // namespace
} // namespace sv::test
