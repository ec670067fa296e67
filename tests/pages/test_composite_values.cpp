// Values a page makes of several controls (bits over check boxes, an address over octet boxes, the
// data line over three boxes, a state or a command block over options and a list or a box, the
// print key over options and a name), against the simulator over both lines. While the page does
// not know such a value (its read refused, its answer withdrawn, a loaded row without it), its
// controls show that it is not known (grey, empty, nothing chosen), a click, a choice or a key on
// any of its controls is refused with the message and leaves it unknown, and a write sends nothing
// for it: the indicator keeps its own, and the protocol names it. A gesture on one part used to make
// a whole of guesses (a count of 1, an empty command block, the standard ticket, "not locked") that
// the write then sent over the indicator's value.
#include "core/link/ParameterAccess.h"
#include "tests/pages/RegisteredPageFixture.h"
#include "tests/pages/WorkingCopySave.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace sv::test {
namespace {

enum class Loss { Refused, Withdrawn, NullLoad };

struct CompositeRow {
    const char *name;
    const char *form;
    int model;
    QStringList ids;          // the parameters of the value: their reads are lost, their writes watched
    std::vector<int> columns; // their columns on the page
    // What the indicator holds (before anything is read); the rest as the simulator starts.
    std::vector<std::pair<const char *, const char *>> indicator;
    // Columns of the loaded row besides the value's (set; the value's are NULL): the page as a user
    // meets it (the data line switched on, the other side of the state known).
    const char *rowAssignments;
    // Controls of the value the page handles itself (options beside the binding's own controls):
    // each click on one is refused.
    std::vector<const char *> options;
    // Those of them that show the value not chosen, and those that show it grey (an on/off switch
    // whose other side is known to be on shows that).
    std::vector<const char *> unchosen;
    std::vector<const char *> grey;
    // The control whose text names the value in a load's protocol, where it is not the caption the
    // refusal names it by.
    const char *loadCaption = nullptr;
};

const CompositeRow kCompositeRows[] = {
    {"KeyLock", "frmTastenSperre", 2, {"135"}, {5}, {{"135", "003001"}}, nullptr, {}, {}, {}},
    {"DataLine",
     "frmDruckEinstellungen",
     2,
     {"190"},
     {25},
     {{"190", "02;12;34"}, {"192", "1"}},
     "konEDVComAktiv = 1",
     {},
     {},
     {}},
    {"IpAddress", "frmSchnittstellen", 2, {"183"}, {19}, {{"183", "192168001020"}}, nullptr, {}, {}, {}},
    {"SubnetMask", "frmSchnittstellen", 2, {"185"}, {21}, {{"185", "255255000"}}, nullptr, {}, {}, {}},
    {"Gateway", "frmSchnittstellen", 2, {"186"}, {22}, {{"186", "192168001001"}}, nullptr, {}, {}, {}},
    {"StableState",
     "frmAutoAusgabe",
     2,
     {"106"},
     {6},
     {{"105", "255"}, {"106", "3"}},
     "konUnruhe = 255",
     {"optStateAAR_0", "optStateAAR_1", "optStateAA_0", "optStateAA_1"},
     {"optStateAAR_0", "optStateAAR_1"},
     {}},
    {"StableCommandBlock",
     "frmAutoAusgabe",
     2,
     {"107"},
     {7},
     {{"105", "255"}, {"106", "3"}, {"107", "12"}},
     "konUnruhe = 255, konRuhe = 3",
     {"optAusgabeAAR_0", "optAusgabeAAR_1"},
     {"optAusgabeAAR_0", "optAusgabeAAR_1"},
     {}},
    {"UnstableCommandBlock",
     "frmAutoAusgabe",
     2,
     {"193"},
     {13},
     {{"105", "255"}, {"106", "3"}, {"193", "7"}},
     "konUnruhe = 255, konRuhe = 3",
     {"optAusgabeAAU_0", "optAusgabeAAU_1"},
     {"optAusgabeAAU_0", "optAusgabeAAU_1"},
     {}},
    {"SingleState",
     "frmAutoAusgabeOld",
     3,
     {"106"},
     {6},
     {{"105", "0"}, {"106", "4"}},
     "konUnruhe = 0",
     {"chktOnOff_AA", "optType_AA_0", "optType_AA_1"},
     {"optType_AA_0", "optType_AA_1"},
     {"chktOnOff_AA"},
     "lblCounter_AA"},
    {"SingleCommandBlock",
     "frmAutoAusgabeOld",
     3,
     {"107"},
     {7},
     {{"105", "0"}, {"106", "4"}, {"107", "12"}},
     "konUnruhe = 0, konRuhe = 4",
     {"optMacroType_AA_0", "optMacroType_AA_1"},
     {"optMacroType_AA_0", "optMacroType_AA_1"},
     {}},
    {"PrintKey",
     "frmDruckEinstellungen",
     2,
     {"125"},
     {24},
     {{"125", "7"}},
     nullptr,
     {"optDruckTaste_0", "optDruckTaste_1"},
     {"optDruckTaste_0", "optDruckTaste_1"},
     {}},
};

void PrintTo(const CompositeRow &row, std::ostream *os)
{
    *os << row.name;
}

std::string compositeName(const ::testing::TestParamInfo<std::tuple<CompositeRow, Loss, Line>> &info)
{
    const auto &[row, loss, line] = info.param;
    static const char *const losses[] = {"Refused", "Withdrawn", "NullLoad"};
    return std::string(row.name) + losses[int(loss)] + (line == Line::Tcp ? "Tcp" : "Pty");
}

const QString kRefusal = QStringLiteral("ist nicht bekannt");

class CompositeValue : public ::testing::TestWithParam<std::tuple<CompositeRow, Loss, Line>>,
                       public RegisteredPageFixture {
protected:
    void SetUp() override
    {
        setUpPage(row().form, row().model, std::get<2>(GetParam()));
        if (HasFatalFailure())
            return;
        for (const auto &[id, value] : row().indicator)
            sim->setValue(QString::fromLatin1(id), QString::fromLatin1(value));
    }
    void TearDown() override { tearDownPage(); }
    const CompositeRow &row() const { return std::get<0>(GetParam()); }
    Loss loss() const { return std::get<1>(GetParam()); }

    template <class T> T *control(const char *name) const
    {
        T *found = page->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The controls the value's binding drives: the parts of the value.
    QList<QWidget *> boundControls() const
    {
        QList<QWidget *> list;
        for (int c : row().columns)
            if (const ParamDefinition *p = page->definition().paramForColumn(c))
                if (ValueBinding *b = page->binding(*p))
                    list << b->widgets();
        return list;
    }

    // The page no longer knows the value, as the row's loss leaves it.
    void loseValue()
    {
        switch (loss()) {
        case Loss::Refused:
            for (const QString &id : row().ids)
                sim->addFault({sim::Fault::Refuse, frameOf(id), 0, {}, 1});
            page->KonfigRead();
            break;
        case Loss::Withdrawn:
            // A good read first: the page knew the value, and the withdrawal takes it back.
            page->KonfigRead();
            ASSERT_TRUE(page->knows(row().columns.front())) << page->protocolText().toStdString();
            for (const QString &id : row().ids)
                answerTwice(frameOf(id));
            page->KonfigRead();
            answerAtOnce();
            break;
        case Loss::NullLoad: {
            const QString table = page->definition().areaTable;
            auto st = state().gconDB.prepare(QStringLiteral("SELECT * FROM %1 LIMIT 1").arg(table));
            QStringList assignments;
            for (int c : row().columns)
                assignments << st.columnName(c) + QStringLiteral(" = NULL");
            if (row().rowAssignments)
                assignments << QString::fromLatin1(row().rowAssignments);
            updateWorkingCopy(table, assignments.join(QStringLiteral(", ")));
            page->LoadKonfig(LkWorkingCopy);
            break;
        }
        }
    }

    // Every control of the value shows that it is not known.
    void expectShownUnknown(const char *when) const
    {
        SCOPED_TRACE(when);
        for (QWidget *w : boundControls()) {
            const std::string name = w->objectName().toStdString();
            if (auto *box = qobject_cast<QCheckBox *>(w)) {
                EXPECT_EQ(box->checkState(), Qt::PartiallyChecked) << name;
            } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
                if (!edit->isReadOnly()) { // a fixed part (the mask's 255) is no part of the value
                    EXPECT_TRUE(edit->text().isEmpty()) << name << " " << edit->text().toStdString();
                }
            } else if (auto *list = qobject_cast<QComboBox *>(w)) {
                EXPECT_EQ(list->currentIndex(), -1) << name;
            } else if (auto *option = qobject_cast<QRadioButton *>(w)) {
                EXPECT_FALSE(option->isChecked()) << name;
            }
        }
        for (const char *name : row().unchosen)
            EXPECT_FALSE(control<QRadioButton>(name)->isChecked()) << name;
        for (const char *name : row().grey)
            EXPECT_EQ(control<QCheckBox>(name)->checkState(), Qt::PartiallyChecked) << name;
        for (int c : row().columns)
            EXPECT_FALSE(page->knows(c)) << "column " << c;
    }

    // A click, a choice or a key on one control, as a user gives it.
    static void touch(QWidget *w)
    {
        if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            button->click();
        } else if (auto *list = qobject_cast<QComboBox *>(w)) {
            ASSERT_GT(list->count(), 0) << w->objectName().toStdString();
            list->setCurrentIndex(list->count() - 1);
            emit list->activated(list->count() - 1);
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            QTest::keyClicks(edit, QStringLiteral("1"));
        }
    }
    // Every control a user can change.
    QList<QWidget *> parts() const
    {
        QList<QWidget *> list;
        for (QWidget *w : boundControls())
            if (auto *edit = qobject_cast<QLineEdit *>(w); !edit || !edit->isReadOnly())
                list << w;
        for (const char *name : row().options)
            list << control<QWidget>(name);
        return list;
    }
};

TEST_P(CompositeValue, IsShownUnknownRefusesEveryPartAndIsNotWritten)
{
    ASSERT_NO_FATAL_FAILURE(loseValue());
    const QString lossProtocol = page->protocolText();
    SCOPED_TRACE("loss: " + lossProtocol.toStdString());
    expectShownUnknown("after the loss");

    // Each part refused with the message, the value still unknown and shown so.
    QString caption;
    for (QWidget *w : parts()) {
        SCOPED_TRACE(w->objectName().toStdString());
        ASSERT_TRUE(w->isEnabled());
        host.messages.clear();
        touch(w);
        ASSERT_EQ(host.messages.size(), 1) << host.messages.join('\n').toStdString();
        EXPECT_TRUE(host.messages.first().contains(kRefusal)) << host.messages.first().toStdString();
        const QString message = host.messages.first();
        caption = message.section(QStringLiteral("„"), 1).section(QStringLiteral("“"), 0, 0);
        expectShownUnknown("after the refused gesture");
    }
    ASSERT_FALSE(caption.isEmpty());

    // The protocol of the loss names the value.
    const QString named = loss() == Loss::NullLoad && row().loadCaption
                              ? widgetCaption(control<QWidget>(row().loadCaption))
                              : caption;
    EXPECT_TRUE(lossProtocol.contains(named)) << named.toStdString();

    // The write sends nothing for it; the indicator keeps its own, and the protocol says so.
    std::map<QString, QString> held;
    for (const QString &id : row().ids)
        held[id] = sim->value(id);
    sim->clearLog();
    page->KonfigWrite();
    const QString writeProtocol = page->protocolText();
    SCOPED_TRACE("write: " + writeProtocol.toStdString());
    SCOPED_TRACE("frames: " + sim->framesIn().join(QLatin1Char(' ')).toStdString());
    for (const QString &id : row().ids) {
        EXPECT_TRUE(declarationsOf(id).isEmpty()) << id.toStdString();
        EXPECT_EQ(sim->value(id), held[id]) << id.toStdString();
    }
    EXPECT_TRUE(writeProtocol.contains(caption)) << caption.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Values, CompositeValue,
                         ::testing::Combine(::testing::ValuesIn(kCompositeRows),
                                            ::testing::Values(Loss::Refused, Loss::Withdrawn, Loss::NullLoad),
                                            bothLines()),
                         compositeName);

// ------------------------------------------------------------------ saved unknown

std::string rowLineName(const ::testing::TestParamInfo<std::tuple<CompositeRow, Line>> &info)
{
    const auto &[row, line] = info.param;
    return std::string(row.name) + (line == Line::Tcp ? "Tcp" : "Pty");
}

// A value the page did not know is saved as no value (or as it came, not known), loads again as not
// known, and a write after that load sends nothing for it.
class CompositeSavedUnknown : public ::testing::TestWithParam<std::tuple<CompositeRow, Line>>,
                              public RegisteredPageFixture {
protected:
    void SetUp() override
    {
        const auto &[row, line] = GetParam();
        setUpPage(row.form, row.model, line);
        if (HasFatalFailure())
            return;
        for (const auto &[id, value] : row.indicator)
            sim->setValue(QString::fromLatin1(id), QString::fromLatin1(value));
    }
    void TearDown() override { tearDownPage(); }
};

TEST_P(CompositeSavedUnknown, LoadsUnknownAgainAndIsNotWritten)
{
    const CompositeRow &row = std::get<0>(GetParam());
    for (const QString &id : row.ids)
        sim->addFault({sim::Fault::Refuse, frameOf(id), 0, {}, 1});
    page->KonfigRead();
    ASSERT_TRUE(saveOverWorkingCopy().ok);
    page->LoadKonfig(LkWorkingCopy);
    const QString load = page->protocolText();
    for (int c : row.columns)
        EXPECT_FALSE(page->knows(c)) << "column " << c << " " << load.toStdString();

    std::map<QString, QString> held;
    for (const QString &id : row.ids)
        held[id] = sim->value(id);
    sim->clearLog();
    page->KonfigWrite();
    SCOPED_TRACE("write: " + page->protocolText().toStdString());
    for (const QString &id : row.ids) {
        EXPECT_TRUE(declarationsOf(id).isEmpty()) << id.toStdString();
        EXPECT_EQ(sim->value(id), held[id]) << id.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Values, CompositeSavedUnknown,
                         ::testing::Combine(::testing::ValuesIn(kCompositeRows), bothLines()), rowLineName);

// ------------------------------------------------------------------ known again

// A read makes the value known: every part takes the user's edit again, and the write sends it.
class CompositeKnownAgain : public ::testing::TestWithParam<std::tuple<CompositeRow, Line>>,
                            public RegisteredPageFixture {
protected:
    void SetUp() override
    {
        const auto &[row, line] = GetParam();
        setUpPage(row.form, row.model, line);
        if (HasFatalFailure())
            return;
        for (const auto &[id, value] : row.indicator)
            sim->setValue(QString::fromLatin1(id), QString::fromLatin1(value));
    }
    void TearDown() override { tearDownPage(); }
};

TEST_P(CompositeKnownAgain, ARefusedReadThenAGoodOneTakesEdits)
{
    const CompositeRow &row = std::get<0>(GetParam());
    for (const QString &id : row.ids)
        sim->addFault({sim::Fault::Refuse, frameOf(id), 0, {}, 1});
    page->KonfigRead();
    page->KonfigRead();
    for (int c : row.columns)
        EXPECT_TRUE(page->knows(c)) << "column " << c << " " << page->protocolText().toStdString();
    host.messages.clear();
    // One part: the value is the user's from now on.
    const ParamDefinition *p = page->definition().paramForColumn(row.columns.front());
    ASSERT_NE(p, nullptr);
    const QList<QWidget *> controls = page->binding(*p)->widgets();
    QWidget *part = nullptr;
    for (QWidget *w : controls)
        if (auto *edit = qobject_cast<QLineEdit *>(w); w->isEnabled() && (!edit || !edit->isReadOnly()))
            part = w;
    ASSERT_NE(part, nullptr);
    if (auto *edit = qobject_cast<QLineEdit *>(part)) {
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("9"));
    } else if (auto *box = qobject_cast<QAbstractButton *>(part)) {
        box->click();
    } else if (auto *list = qobject_cast<QComboBox *>(part)) {
        list->setCurrentIndex(0);
        emit list->activated(0);
    }
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join('\n').toStdString();
    sim->clearLog();
    page->KonfigWrite();
    for (const QString &id : row.ids)
        EXPECT_FALSE(declarationsOf(id).isEmpty())
            << id.toStdString() << " " << page->protocolText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Values, CompositeKnownAgain,
                         ::testing::Combine(::testing::ValuesIn(kCompositeRows), bothLines()), rowLineName);

} // namespace
} // namespace sv::test
