// A value the line withdraws (its answer came doubled or with stray bytes behind it, so it cannot be
// proven its frame's) on every page, against the simulator over both lines: the page shows it as a
// failed read of it shows it (control, column, views built from it), marks it red with one protocol
// block, and its write sends nothing for it, so the indicator keeps its value. Which other values go
// with it is the line's business; each of them is either what an undisturbed read took or unknown,
// and none is written wrong.
#include "core/images/VariablesImage.h"
#include "core/link/ParameterAccess.h"
#include "pages/common/MiddleDotEdit.h"
#include "pages/common/ValueBinding.h"
#include "tests/pages/RegisteredPageFixture.h"
#include "ui/ControlMarks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace sv::test {
namespace {

// Twice: the answer again a sixth of a turnaround behind it, in the next exchange as a rule (a busy
// program may still be looking at the line for the value's own). TwiceAtOnce: right behind it,
// inside the value's own exchange wherever the line hands both over together (the serial line).
enum class Disturbance { Twice, TwiceAtOnce, Stray };

struct WithdrawnRow {
    const char *form;
    int model;
    // The parameter (or command) whose answer is disturbed, in the middle of the page's read.
    const char *id;
    Disturbance disturbance;
    // What the indicator holds beyond its defaults: the value (where its default shows as the reset
    // leaves the control), or a memory's entries.
    std::function<void(sim::Simulator &)> seed = {};
    // What the page shows of the value where no binding shows it (a memory's lists and editors).
    std::function<QString(AreaPage &)> view = {};
    // Further parameters whose frames must not go out for it (a memory's clear).
    QStringList alsoNotWritten = {};
    // Parameters whose value changes between two reads or that the write takes from elsewhere.
    QStringList varying = {};
};

void PrintTo(const WithdrawnRow &row, std::ostream *os)
{
    *os << row.form << " model " << row.model << " ID " << row.id;
}

std::string disturbanceName(Disturbance d)
{
    switch (d) {
    case Disturbance::Twice:
        return "Twice";
    case Disturbance::TwiceAtOnce:
        return "TwiceAtOnce";
    case Disturbance::Stray:
        return "Stray";
    }
    return {};
}

std::string withdrawnRowName(const ::testing::TestParamInfo<std::tuple<WithdrawnRow, Line>> &info)
{
    const auto &[row, line] = info.param;
    return std::string(row.form) + "Model" + std::to_string(row.model) + "Id" +
           QString::fromLatin1(row.id).remove(QLatin1Char('_')).toStdString() +
           disturbanceName(row.disturbance) + (line == Line::Tcp ? "Tcp" : "Pty");
}

// What a control shows of a value; empty when it stands as the page's reset leaves it.
QString shownBy(const QWidget *w)
{
    if (const auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    if (const auto *c = qobject_cast<const QComboBox *>(w))
        return c->currentIndex() < 0 ? QString() : c->currentText();
    if (const auto *b = qobject_cast<const QCheckBox *>(w)) {
        const Qt::CheckState reset =
            b->property(kGreyWhenEmpty).toBool() ? Qt::PartiallyChecked : Qt::Unchecked;
        return b->checkState() == reset ? QString() : QStringLiteral("state %1").arg(int(b->checkState()));
    }
    if (const auto *r = qobject_cast<const QRadioButton *>(w))
        return r->isChecked() ? QStringLiteral("on") : QString();
    if (const auto *m = qobject_cast<const MiddleDotEdit *>(w))
        return m->text();
    return QString();
}

QString listText(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts.join(QLatin1Char('|'));
}

// The memories' pages: what their lists and editors show.
QString variablesView(AreaPage &page)
{
    return listText(page.control<QListWidget>("lstVariablen")) + QLatin1Char('/') +
           page.control<QLineEdit>("txtVarName")->text();
}

QString blocksView(AreaPage &page)
{
    const auto *name = page.control<QLineEdit>("txtMakroName");
    const auto *editor = page.control<MiddleDotEdit>("txtMakroDaten");
    return listText(page.control<QListWidget>("lstMakroName")) + QLatin1Char('/') + name->text() +
           (name->isEnabled() ? "/on/" : "/off/") + editor->text() +
           (editor->isEnabled() ? "/on/" : "/off/") + page.control<MiddleDotEdit>("txtCopyMakro")->text() +
           (page.control<QLabel>("lblVersiegelung")->isHidden() ? "" : "/sealed");
}

QString printTextsView(AreaPage &page)
{
    return listText(page.control<QListWidget>("lstKuF_Texte"));
}

std::function<void(sim::Simulator &)> holding(const char *id, const char *value)
{
    return [id, value](sim::Simulator &sim) {
        sim.setValue(QString::fromLatin1(id), QString::fromLatin1(value));
    };
}

// One block "12" with a sealed copy, as the technician met it.
void seedBlocks(sim::Simulator &sim)
{
    auto block = [](const QString &flag, const QString &content) {
        const QString body = flag + QStringLiteral("12").leftJustified(6, QChar(0)) + content;
        return QStringLiteral("01%1").arg(body.size(), 4, 10, QLatin1Char('0')) + body;
    };
    sim.setValue(QStringLiteral("48"), block(QStringLiteral("0"), QStringLiteral("A B")));
    sim.setValue(QStringLiteral("113"), block(QString(), QStringLiteral("A")));
}

// A header text of kind 3 and a footer text of kind 1.
void seedPrintTexts(sim::Simulator &sim)
{
    sim.setValue(QStringLiteral("41"), QStringLiteral("010007103Kopf"));
    sim.setValue(QStringLiteral("43"), QStringLiteral("010007101Fuss"));
}

void seedVariables(sim::Simulator &sim)
{
    const QString record = images::buildRecord(
        1, {QStringLiteral("Art.1"), QStringLiteral("Artikel"), QStringLiteral("\\013\\010"),
            QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("1"), QString(), QStringLiteral("1"),
            QStringLiteral("6"), QStringLiteral("2"), QString(), QStringLiteral("6"), QStringLiteral("0"),
            QStringLiteral("0"), QStringLiteral("0")});
    sim.setValue(QStringLiteral("45"), QStringLiteral("001") + record);
}

const WithdrawnRow kWithdrawnRows[] = {
    {"frmWBEinstellungen", 2, "13", Disturbance::Twice},
    {"frmWBEinstellungen", 3, "159", Disturbance::Stray},
    {"frmWBJustage", 2, "25", Disturbance::Twice},
    {"frmTarieren", 2, "51", Disturbance::Stray},
    {"frmSummieren", 2, "55", Disturbance::Twice},
    {"frmAllgemein", 2, "1", Disturbance::Stray},
    {"frmTier", 2, "167", Disturbance::Twice},
    {"frmDigitalIO", 2, "96", Disturbance::Twice},
    {"frmDigitalIO", 2, "87", Disturbance::Stray},
    {"frmAnalogAusgang", 2, "121", Disturbance::Twice},
    {"frmAutoAusgabe", 2, "110", Disturbance::Stray},
    {"frmAutoAusgabeOld", 3, "106", Disturbance::Twice, holding("106", "3")},
    {"frmLicht", 2, "165", Disturbance::Stray},
    {"frmBatteriebetrieb", 2, "82", Disturbance::Stray},
    // The indicator's clock stands still, so that the reads on each side of a minute's turn agree.
    {"frmClock",
     2,
     "84",
     Disturbance::Stray,
     [](sim::Simulator &s) {
         s.setCommandData(QStringLiteral("B48"), QStringLiteral("12.12.2026"));
         s.setCommandData(QStringLiteral("B49"), QStringLiteral("10:30"));
     },
     {},
     {},
     {"84", "85"}},
    {"frmTastenSperre", 2, "135", Disturbance::Stray, holding("135", "005064")},
    {"frmInformation", 2, "B43", Disturbance::Stray},
    {"frmInformation", 2, "B31", Disturbance::Twice},
    {"frmInformation", 2, "B31", Disturbance::TwiceAtOnce},
    {"frmAlibiSp", 2, "B31", Disturbance::Stray},
    {"frmAlibiSp", 2, "154", Disturbance::Twice},
    {"frmStatistik", 2, "146", Disturbance::Twice},
    {"frmSchnittstellen", 2, "38", Disturbance::Stray},
    {"frmSchnittstellen", 2, "184", Disturbance::Twice},
    {"frmDruckEinstellungen", 2, "73", Disturbance::Twice},
    {"frmVariablen", 2, "45", Disturbance::Twice, seedVariables, variablesView, {"46"}},
    {"frmMakros", 2, "48", Disturbance::Stray, seedBlocks, blocksView, {"49", "48_S"}},
    {"frmKopfFusstexte", 2, "41", Disturbance::Twice, seedPrintTexts, printTextsView, {"42"}},
};

class WithdrawnValue : public ::testing::TestWithParam<std::tuple<WithdrawnRow, Line>>,
                       public RegisteredPageFixture {
protected:
    void SetUp() override
    {
        const auto &[row, line] = GetParam();
        setUpPage(row.form, row.model, line);
        if (HasFatalFailure())
            return;
        param = page->definition().paramForAddress(QString::fromLatin1(row.id));
        ASSERT_TRUE(param);
        if (row.seed)
            row.seed(*sim);
    }
    void TearDown() override { tearDownPage(); }
    const WithdrawnRow &row() const { return std::get<0>(GetParam()); }

    // What the page shows of the disturbed value: its controls, or the row's view of a memory.
    QString view() const
    {
        if (row().view)
            return row().view(*page);
        QStringList shown;
        if (ValueBinding *b = page->binding(*param))
            for (QWidget *w : b->widgets())
                shown << shownBy(w);
        return shown.join(QLatin1Char('|'));
    }
    // The view of controls the page's reset left empty.
    QString emptyView() const
    {
        ValueBinding *b = row().view ? nullptr : page->binding(*param);
        return b ? QStringList(b->widgets().size(), QString()).join(QLatin1Char('|')) : QString();
    }
    QWidget *mark() const
    {
        const QString &name = param->stateControl.isEmpty() ? param->valueControl : param->stateControl;
        return name.isEmpty() ? nullptr : page->named<QWidget>(name);
    }
    // The caption the protocol names the value by: the last field of the first block's second line.
    static QString captionIn(const QString &protocol)
    {
        const QStringList lines = protocol.split(QLatin1Char('\n'));
        return lines.size() > 1 ? lines[1].section(QLatin1Char('\t'), -1).trimmed() : QString();
    }
    static int blocksNaming(const QString &protocol, const QString &caption)
    {
        int count = 0;
        for (const QString &block : protocol.split(link::protocolRule()))
            for (const QString &line : block.split(QLatin1Char('\n')))
                if (line.section(QLatin1Char('\t'), -1).trimmed() == caption) {
                    ++count;
                    break;
                }
        return count;
    }

    const ParamDefinition *param = nullptr;
};

TEST_P(WithdrawnValue, LeavesThePageAsAFailedReadAndIsNotWritten)
{
    const QString id = QString::fromLatin1(row().id);
    const QString frame = frameOf(id);
    const auto before = indicator();

    page->KonfigRead();
    ASSERT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    const ValueArray undisturbed = page->values();
    const QString shownUndisturbed = view();

    // What a failed read of it leaves: a refusal is a whole answer, so nothing else goes with it.
    sim->addFault({sim::Fault::Refuse, frame, 0, {}, 1});
    page->KonfigRead();
    const QVariant failedValue = page->values().value(param->column);
    const QString shownFailed = view();
    const bool failedRed = mark() && foreColor(mark()) == colorFromBgr(link::ColorRed);
    const QString caption = captionIn(page->protocolText());
    ASSERT_FALSE(caption.isEmpty()) << page->protocolText().toStdString()
                                    << "\nframes: " << sim->log().join(QLatin1Char(' ')).toStdString();
    EXPECT_NE(shownFailed, shownUndisturbed) << "the row's value must show";

    if (row().disturbance == Disturbance::Twice)
        answerTwice(frame);
    else if (row().disturbance == Disturbance::TwiceAtOnce)
        answerTwice(frame, 0);
    else
        sim->addFault({sim::Fault::Stray, frame, 0, QStringLiteral("xy"), 1});
    sim->clearLog();
    page->KonfigRead();
    answerAtOnce();
    const QString protocol = page->protocolText();
    SCOPED_TRACE(protocol.toStdString());
    SCOPED_TRACE("disturbed read: " + sim->log().join(QLatin1Char(' ')).toStdString());

    // Nothing of it shows: as a failed read of it leaves the page, or (where values it depends on
    // went with it) as the reset before the read left its controls.
    const QString shown = view();
    EXPECT_TRUE(shown == shownFailed || shown == emptyView()) << shown.toStdString();
    const QVariant held = page->values().value(param->column);
    EXPECT_TRUE(link::isNullValue(held) || held == failedValue) << held.toString().toStdString();
    // Red as a failed read leaves it, and red wherever a value was withdrawn (a command's answer too,
    // whose failure marks nothing). A copy inside the value's own exchange fails that exchange as a
    // refusal does, and the value stands as a failed read leaves it.
    const bool withdrawn = page->unknownWhy(param->column) == Unknown::Withdrawn;
    if (row().disturbance != Disturbance::Stray && !failedRed) {
        EXPECT_TRUE(withdrawn || shown == shownFailed) << shown.toStdString();
    }
    if (QWidget *w = mark(); w && (failedRed || withdrawn)) {
        EXPECT_EQ(foreColor(w), colorFromBgr(link::ColorRed)) << w->objectName().toStdString();
    } else if (w) {
        EXPECT_NE(foreColor(w), colorFromBgr(link::ColorRed)) << w->objectName().toStdString();
    }
    // Its block (a sign withdraws every value taken since the line last proved its step, so other
    // parameters of the same caption may have theirs too).
    EXPECT_GE(blocksNaming(protocol, caption), 1) << caption.toStdString();
    // Every other value is what the undisturbed read took, or unknown as the reset left it.
    const ValueArray disturbed = page->values();
    const bool keepsControlState = page->definition().policy.refusedAnswer == RefusedAnswer::ControlState;
    for (qsizetype c = 5; c < disturbed.size(); ++c) {
        const ParamDefinition *other = page->definition().paramForColumn(int(c));
        if (c == param->column || (other && row().varying.contains(other->addressId)))
            continue;
        if (!link::isNullValue(disturbed.at(c)) && !keepsControlState) {
            EXPECT_EQ(disturbed.at(c), undisturbed.value(c)) << "column " << c;
        }
    }

    if (page->definition().policy.readOnly)
        return;
    sim->clearLog();
    page->KonfigWrite();
    const QStringList wire = sim->framesIn();
    SCOPED_TRACE("frames: " + wire.join(QLatin1Char(' ')).toStdString());
    for (const QString &notWritten : QStringList{id} + row().alsoNotWritten)
        EXPECT_TRUE(declarationsOf(notWritten).isEmpty()) << notWritten.toStdString();
    const auto after = indicator();
    for (const auto &[key, value] : before)
        if (!row().varying.contains(key)) {
            EXPECT_EQ(after.at(key), value) << "parameter " << key.toStdString();
        }
}

INSTANTIATE_TEST_SUITE_P(Pages, WithdrawnValue,
                         ::testing::Combine(::testing::ValuesIn(kWithdrawnRows), bothLines()),
                         withdrawnRowName);

} // namespace
} // namespace sv::test

namespace sv::test {
namespace {

// A value out of its limits is named with its range check; withdrawn later (the line could not
// prove the answer was its parameter's), the check goes with it: a block never names as the
// parameter's value what may have been another frame's answer.
class WithdrawnRangeCheck : public ::testing::TestWithParam<Line>, public RegisteredPageFixture {
protected:
    void SetUp() override { setUpPage("frmWBEinstellungen", 2, GetParam()); }
    void TearDown() override { tearDownPage(); }
};

TEST_P(WithdrawnRangeCheck, GoesWithTheValue)
{
    sim->setValue(QStringLiteral("8"), QStringLiteral("500"));
    answerTwice(frameOf(QStringLiteral("8")));
    page->KonfigRead();
    answerAtOnce();
    const QString protocol = page->protocolText();
    SCOPED_TRACE(protocol.toStdString());
    EXPECT_FALSE(protocol.contains(QStringLiteral("Wert:\t\t500")));
    EXPECT_FALSE(protocol.contains(QStringLiteral("Min:")));
    // As a rule the copy comes in the next exchange and the 500 taken is withdrawn: its block names the
    // answer. A program that looks at the line late finds both copies inside the read's own exchange:
    // that read takes nothing, and its block names the answer with the other frame's in it.
    const ParamDefinition *param = page->definition().paramForAddress(QStringLiteral("8"));
    ASSERT_NE(param, nullptr);
    if (page->unknownWhy(param->column) == Unknown::Withdrawn) {
        EXPECT_TRUE(protocol.contains(QStringLiteral("Antwort:\t500")));
    } else {
        EXPECT_TRUE(protocol.contains(QStringLiteral("enthält die Antwort eines anderen Telegramms")));
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, WithdrawnRangeCheck, ::testing::Values(Line::Tcp, Line::Pty), lineName);

} // namespace
} // namespace sv::test
