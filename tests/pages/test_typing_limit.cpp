// A box's typing limit holds for what the user types, never for a value the program puts into the
// box: a value read from the indicator or loaded from the working copy after the user has typed into
// the box is shown whole and written whole, or refused by the field check, never cut. Every page's
// boxes over the simulator on both lines.
#include "core/ConfigDatabase.h"
#include "core/MemoryBudget.h"
#include "core/images/VariablesImage.h"
#include "pages/common/PageHost.h"
#include "pages/io/frmDigitalIO.h"
#include "pages/printing/frmDruckEinstellungen.h"
#include "pages/variables_blocks/frmVariablen.h"
#include "tests/pages/AreaPageFixture.h"

#include <QLineEdit>
#include <QTest>

#include <functional>

using namespace sv;

namespace {

// A variable whose input ends on the given end characters.
QString endCharacterVariable(const QString &endCharacters)
{
    return images::buildRecord(1, {QStringLiteral("Art"), QStringLiteral("Artikel"), QString(),
                                   QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("0"),
                                   endCharacters, QStringLiteral("1"), QStringLiteral("6"),
                                   QStringLiteral("2"), QString(), QStringLiteral("6"), QStringLiteral("0"),
                                   QStringLiteral("0"), QStringLiteral("0")});
}

enum class ValueSource { Read, Load };
enum After { Write, Leave };

struct Row {
    const char *page;
    std::function<std::unique_ptr<AreaPage>()> make;
    QList<std::pair<QString, QString>> first; // answers to the first read, which enables the box
    const char *box;
    const char *typedFirst;
    ValueSource source;
    const char *what;  // Read: the address; Load: what the working copy's row is set to
    QVariant value;    // the indicator's answer or the stored value
    const char *shown; // the box's text afterwards
    After after;
    const char *wireId;  // Write: the address whose value is looked at
    const char *onWire;  // Write: what goes out for it; nullptr: nothing (refused)
    const char *message; // part of the message the check shows; nullptr: none
};

template <class Page> std::unique_ptr<AreaPage> makePage()
{
    return std::make_unique<Page>();
}

class TypingLimitOnPages : public ::testing::TestWithParam<test::Line>, public test::LinkFixture {
protected:
    void SetUp() override
    {
        setUpLink(GetParam(), 2); // Meridal
        if (HasFatalFailure())
            return;
        test::setNumberLocale(QLocale(QLocale::German, QLocale::Germany));
        resetAreaMemory();
        pageServices().identifyIndicator = [] { return true; };
    }
    void TearDown() override
    {
        pageServices() = PageServices{};
        resetAreaMemory();
        QLocale::setDefault(QLocale::c());
        tearDownLink();
    }
    QString sentFor(const char *id) const
    {
        const QString head =
            QStringLiteral("<KS") + QString::fromLatin1(id).rightJustified(4, QLatin1Char('0'));
        const QStringList frames = sim->framesIn();
        for (int i = 0; i < frames.size(); ++i)
            if (frames.at(i).startsWith(head))
                return frames.at(i).endsWith(QStringLiteral("0000>")) ? QString() : frames.value(i + 1);
        return QStringLiteral("(not sent)");
    }
};

} // namespace

TEST_P(TypingLimitOnPages, AValueReadOrLoadedAfterTypingIsShownAndSentWhole)
{
    const QString longEnd = QStringLiteral("\\013\\010\\013"); // three characters, twelve to type
    // clang-format off
    const Row rows[] = {
        // A printer with three tickets has a wait time.
        {"printer", makePage<frmDruckEinstellungen>, {{"58", "3"}}, "txtWarteZeit_0", "7",
         ValueSource::Read, "60", QStringLiteral("2500"), "2,5", Write, "60", "2500", nullptr},
        {"printer", makePage<frmDruckEinstellungen>, {{"58", "3"}}, "txtWarteZeit_0", "7",
         ValueSource::Load, "druAnzahl1 = 3, druWarteZeit1 = ?", 1.25, "1,25", Write, "60", "1250", nullptr},
        // The data line switched on.
        {"printer", makePage<frmDruckEinstellungen>, {{"192", "1"}}, "txtEDV_0", "5",
         ValueSource::Read, "190", QStringLiteral("123;AB;CD"), "123", Write, "190", "123;AB;CD", nullptr},
        {"digital I/O", makePage<frmDigitalIO>, {}, "txtWert_0", "1",
         ValueSource::Read, "94", QStringLiteral("1234.56"), "1234,56", Write, "94", "1234.56", nullptr},
        // The field check refuses a display time above 99999 ms; cut, it would go out as 12345.
        {"variables", makePage<frmVariablen>, {}, "txtAnzeigeDauer", "9",
         ValueSource::Load, "konAnzeigeDauer = ?", QStringLiteral("123456"), "123456", Write, "47", nullptr, "123456"},
        // Cut to eight characters, the end characters would pass the check of their length.
        {"variables", makePage<frmVariablen>, {{"45", QStringLiteral("001") + endCharacterVariable(QStringLiteral("\\013"))}},
         "txtEndZeichen", "\\010",
         ValueSource::Read, "45", QStringLiteral("001") + endCharacterVariable(longEnd), "\\013\\010\\013", Leave, nullptr,
         nullptr, "Endzeichens"},
    };
    // clang-format on
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.page) + " " + r.box + " " + r.what);
        std::unique_ptr<AreaPage> page = r.make();
        page->setWindowTitle(QStringLiteral("Seite"));
        page->initialize();
        test::showActive(page.get());
        auto *box = page->control<QLineEdit>(r.box);
        ASSERT_NE(box, nullptr);
        for (const auto &[id, answer] : r.first)
            sim->setValue(id, answer);
        page->KonfigRead();
        test::typeInto(box, QString::fromLatin1(r.typedFirst));
        ASSERT_EQ(box->text(), QString::fromLatin1(r.typedFirst)) << "the user's typing";

        if (r.source == ValueSource::Read) {
            sim->setValue(QString::fromLatin1(r.what), r.value.toString());
            page->KonfigRead();
        } else {
            state().gconDB.run(QStringLiteral("UPDATE %1 SET %2 WHERE Fabrik_Nr = ? AND IndicatorID = 2")
                                   .arg(page->definition().areaTable, QString::fromLatin1(r.what)),
                               r.value, RowWorkingCopy);
            page->LoadKonfig(LkWorkingCopy);
        }
        EXPECT_EQ(box->text(), QString::fromLatin1(r.shown));

        host.messages.clear();
        sim->clearLog();
        if (r.after == Write) {
            page->KonfigWrite();
            EXPECT_EQ(sentFor(r.wireId),
                      r.onWire ? QString::fromLatin1(r.onWire) : QStringLiteral("(not sent)"));
        } else {
            // The array keeps the whole value, and the check judges what the box shows.
            EXPECT_TRUE(page->values().value(5).toString().contains(longEnd));
            box->setFocus();
            test::leaveField(box);
        }
        const QString said = host.messages.join(QLatin1Char('\n')) + page->protocolText();
        if (r.message)
            EXPECT_TRUE(said.contains(QString::fromLatin1(r.message))) << said.toStdString();
        else
            EXPECT_TRUE(host.messages.isEmpty()) << said.toStdString();
        page.reset();
        QApplication::processEvents();
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, TypingLimitOnPages, ::testing::Values(test::Line::Tcp, test::Line::Pty),
                         [](const ::testing::TestParamInfo<test::Line> &info) {
                             return std::string(info.param == test::Line::Tcp ? "Tcp" : "Pty");
                         });
