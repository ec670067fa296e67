// The interface page without a line: tabs and lists by model, loading a stored configuration (the
// octet forms, the Xon/Xoff replacement, the seal marks, a missing row, values the controls cannot
// show), and the field rules: octets, the subnet check, the port check and the script editor.
#include "core/ConfigSave.h"
#include "core/Texts.h"
#include "pages/common/MiddleDotEdit.h"
#include "pages/interfaces/SSTParameters.h"
#include "pages/interfaces/frmSchnittstellen.h"
#include "tests/pages/WorkingCopySave.h"
#include "tests/pages/io/PageOnLine.h"
#include "ui/ControlMarks.h"

#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>

#include <QCheckBox>

#include <gtest/gtest.h>

using namespace sv;

namespace {

const QString kTable = QStringLiteral("tblKon_Schnittstellen");

class SstPage : public ::testing::Test, public test::PageOffline<frmSchnittstellen> {
protected:
    void open(int model)
    {
        page.reset();
        createPage(model, QStringLiteral("Schnittstellen"));
        ui.messages.clear();
    }
    void loadWorkingCopyWith(const QString &assignments, const QVariantList &values = {})
    {
        loadWorkingCopy(kTable, assignments, values);
    }
    void sealProtect(const char *id)
    {
        state().gconDB.run(
            QStringLiteral("UPDATE tblAdressen SET Eichsiegelschutz = -1 WHERE ID = ? AND IndicatorID = ?"),
            QString::fromLatin1(id), state().gintIndicatorID);
    }
    MiddleDotEdit *script() const { return w<MiddleDotEdit>("txtFIFO"); }
    QList<qint64> entries(const char *name) const
    {
        QList<qint64> codes;
        for (int i = 0; i < list(name)->count(); ++i)
            codes << list(name)->itemData(i).toLongLong();
        return codes;
    }
};

} // namespace

TEST_F(SstPage, TabsAndListsFollowTheModel)
{
    struct Case {
        int model;
        std::vector<int> pictures;
        QList<qint64> handshake1, handshake2, type2;
        bool sealFrames;
    };
    const Case cases[] = {
        {1, {0, 2, 3, 4, 5}, {0, 2}, {}, {}, true},
        {2, {0, 1, 2, 3, 4, 5}, {0, 2}, {0, 1, 2}, {0}, true},
        {3, {0, 2, 5}, {0, 1, 2}, {}, {}, false},
        {4, {0, 1, 2, 3, 4, 5}, {0, 2}, {0, 1, 2}, {0}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        open(c.model);
        EXPECT_EQ(page->tabPictures(), c.pictures);
        EXPECT_EQ(entries("cboHandshak_0"), c.handshake1);
        EXPECT_EQ(entries("cboHandshak_1"), c.handshake2);
        EXPECT_EQ(entries("cboComTyp_1"), c.type2);
        EXPECT_FALSE(w("cboComTyp_1")->isEnabled());
        EXPECT_EQ(entries("cboSpeed_1").size(), 7); // the fixed lists on every model
        EXPECT_EQ(!w("fraComSchutz_0")->isHidden(), c.sealFrames);
        EXPECT_TRUE(isSealMarked(w("chkComSchutz_1")));
        EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    }
}

TEST_F(SstPage, AddressesLoadIntoTheirOctetsOnlyInTheirOwnLength)
{
    open(2);
    struct Case {
        const char *ip, *mask;
        QStringList ipBoxes, maskBoxes;
    };
    const Case cases[] = {
        {"192168001010", "255255000", {"192", "168", "001", "010"}, {"255", "255", "255", "000"}},
        // Another length: the boxes stay empty (the mask's 255 too), the column keeps the value.
        {"19216800101", "2552550", {"", "", "", ""}, {"", "", "", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ip);
        loadWorkingCopyWith(QStringLiteral("sstIPAdresse = ?, sstSubMaske = ?"),
                            {QString::fromLatin1(c.ip), QString::fromLatin1(c.mask)});
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(box(QStringLiteral("txtIP_%1").arg(i).toLatin1())->text(), c.ipBoxes.at(i));
            EXPECT_EQ(box(QStringLiteral("txtSubMaske_%1").arg(i).toLatin1())->text(), c.maskBoxes.at(i));
        }
        EXPECT_EQ(column(sst::IpColumn).toString(), QString::fromLatin1(c.ip));
        EXPECT_EQ(column(sst::SubnetColumn).toString(), QString::fromLatin1(c.mask));
        EXPECT_TRUE(page->protocolText().isEmpty()) << page->protocolText().toStdString();
    }
}

TEST_F(SstPage, XonXoffOnInterface1IsReplacedWhereTheModelNoLongerOffersIt)
{
    for (int model : {1, 2, 3, 4}) {
        SCOPED_TRACE(model);
        open(model);
        state().gblnOriginal = true;
        loadWorkingCopyWith(QStringLiteral("sstHandshake1 = 1, sstHandshake2 = 1"));
        const bool replaced = model != 3;
        EXPECT_EQ(column(sst::HandshakeColumn).toInt(), replaced ? 0 : 1);
        EXPECT_EQ(list("cboHandshak_0")->currentData().toInt(), replaced ? 0 : 1);
        EXPECT_EQ(w("lblXonXoff")->isHidden(), !replaced);
        EXPECT_EQ(page->protocolText().startsWith(QStringLiteral("Vorgang:      Parameter-Laden\n")),
                  replaced)
            << page->protocolText().toStdString();
        EXPECT_EQ(column(16).toInt(), 1);  // interface 2 keeps it
        EXPECT_TRUE(state().gblnOriginal); // the replacement is no edit

        // The next load with the hardware handshake takes the note away.
        loadWorkingCopyWith(QStringLiteral("sstHandshake1 = 0"));
        EXPECT_TRUE(w("lblXonXoff")->isHidden());
        EXPECT_TRUE(w<QLabel>("lblXonXoff")->text().isEmpty());
    }
}

TEST_F(SstPage, ValuesTheControlsCannotShowAreKeptThroughLoadAndSave)
{
    // Mended: a value a control refuses loses only its own display; the array keeps what was stored,
    // so the working copy saved on leaving never writes Null over it.
    open(2);
    loadWorkingCopyWith(
        QStringLiteral("sstDatenbits1 = 9, sstSiegelschutz1 = 5, sstIPAdresse = '1921680010', "
                       "sstPortNr = 'abc', sstSkript = 'A B', sstSkriptBemerkung = 'Waage 2'"));
    auto rowText = [] {
        QStringList fields;
        auto st =
            state().gconDB.prepare(QStringLiteral("SELECT * FROM tblKon_Schnittstellen WHERE Fabrik_Nr = "
                                                  "'@@@@@@' AND IndicatorID = 2"));
        st.next();
        for (int i = 5; i < st.columnCount(); ++i)
            fields << st.value(i).toString();
        return fields;
    };
    const QStringList before = rowText();
    EXPECT_EQ(list("cboDataBits_0")->currentIndex(), -1);
    EXPECT_FALSE(w<QCheckBox>("chkComSchutz_0")->isChecked());
    EXPECT_EQ(script()->toPlainText(), QStringLiteral("A\u00B7B"));
    EXPECT_EQ(w<MiddleDotEdit>("txtFIFOBemerkung")->text(), QStringLiteral("Waage 2"));
    // The port number is checked against its limits; the rest have none.
    EXPECT_EQ(page->protocolText().count(QStringLiteral("Port-Nr.")), 1)
        << page->protocolText().toStdString();

    const auto result = test::saveOverWorkingCopy();
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(rowText(), before);
}

TEST_F(SstPage, SealMarksFollowEachAddressAndNeverTheScript)
{
    open(2);
    sealProtect("183");
    sealProtect("188");
    page->LoadKonfig(LkWorkingCopy);
    for (const char *name : {"txtIP_0", "txtIP_3", "txtProfibusID"})
        EXPECT_TRUE(isSealMarked(w(name))) << name;
    EXPECT_FALSE(isSealMarked(w("txtGetway_0")));
    // Mended: script and remark have no address of their own, so no seal mark from the column before.
    EXPECT_FALSE(isSealMarked(w("txtFIFO")));
    EXPECT_FALSE(isSealMarked(w("txtFIFOBemerkung")));
    EXPECT_TRUE(page->sealData());
}

TEST_F(SstPage, AMissingRowEmptiesEverythingAndNamesTheArea)
{
    open(4);
    state().gstrFabrikNr = QStringLiteral("999999");
    state().gstrKonfigDatum = QStringLiteral("01.01.2020 10:00:00");
    page->LoadKonfig(LkCurrent);
    EXPECT_EQ(page->protocolText(), QString(ExpandText(uiText(130)) + QStringLiteral("  Schnittstellen\r\n") +
                                            ExpandText(uiText(140)))
                                        .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_TRUE(box("txtSubMaske_0")->text().isEmpty());
    EXPECT_TRUE(script()->toPlainText().isEmpty());
    EXPECT_EQ(foreColor(w("fraBaudrate1")), QColor(Qt::red));
    for (const QVariant &v : page->values())
        EXPECT_TRUE(v.isNull());
}

TEST_F(SstPage, OctetEditsStoreOnlyAWholeAddress)
{
    open(2);
    test::showActive(page.get());
    state().gblnOriginal = true;
    type("txtIP_1", QStringLiteral("300")); // more than an octet holds
    EXPECT_EQ(box("txtIP_1")->text(), QStringLiteral("255"));
    EXPECT_EQ(column(sst::IpColumn).toString(), QStringLiteral("192255000100"));
    EXPECT_FALSE(state().gblnOriginal);
    type("txtIP_3", QStringLiteral("5"));
    EXPECT_EQ(column(sst::IpColumn).toString(), QStringLiteral("192255000005"));
    // Mended: an emptied box leaves no address (the specified edit stored 000 in its place).
    type("txtGetway_2", QString());
    EXPECT_TRUE(column(sst::GatewayColumn).isNull());
    type("txtSubMaske_3", QStringLiteral("128"));
    EXPECT_EQ(column(sst::SubnetColumn).toString(), QStringLiteral("255255128"));
}

TEST_F(SstPage, LeavingASubnetBoxChecksItsBitsAgainstTheOctetBefore)
{
    open(2);
    // A known mask: one the page does not know takes no typing into its boxes.
    loadWorkingCopyWith(QStringLiteral("sstSubMaske = '255255000'"));
    test::showActive(page.get());
    struct Case {
        const char *b1, *b2, *b3;
        int left;             // the box left
        const char *message;  // nullptr: passes
        const char *leftText; // what the box left shows afterwards
    };
    const Case cases[] = {
        {"255", "255", "0", 3, nullptr, "0"},
        {"255", "192", "128", 3, nullptr, "128"},
        {"255", "0", "255", 3, "Falscher Parameter!: Dez.'0'\tBin.'00000000'\r\nDez:'255'\tBin:'11111111'",
         "255"},
        {"255", "128", "192", 3,
         "Falscher Parameter!: Dez.'128'\tBin.'10000000'\r\nDez:'192'\tBin:'11000000'", "192"},
        {"255", "", "", 2, nullptr, "255"}, // an empty box becomes 255, which follows 255
        // Mended: box 1 is compared with the fixed 255, even when the first box shows nothing.
        {"254", "0", "0", 1, nullptr, "254"},
        {"", "", "255", 3, "13Typen unverträglich", "255"}, // no number before it: the check cannot run
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + ": " + c.b1 + "." + c.b2 + "." + c.b3);
        box("txtSubMaske_0")->clear(); // as a load without a mask leaves it
        box("txtSubMaske_1")->setText(QString::fromLatin1(c.b1));
        box("txtSubMaske_2")->setText(QString::fromLatin1(c.b2));
        box("txtSubMaske_3")->setText(QString::fromLatin1(c.b3));
        box("txtPortNr")->setFocus();
        QApplication::processEvents();
        QLineEdit *left = box(QStringLiteral("txtSubMaske_%1").arg(c.left).toLatin1());
        left->setFocus();
        QApplication::processEvents();
        ui.messages.clear();
        box("txtPortNr")->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(left->text(), QString::fromLatin1(c.leftText));
        if (!c.message) {
            EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(box("txtPortNr")->hasFocus());
            continue;
        }
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_EQ(ui.messages.first(), QString::fromUtf8(c.message));
        // A failed rule keeps the focus in the box; a check that could not run lets it go.
        EXPECT_EQ(left->hasFocus(), c.message[0] == 'F');
        box("txtSubMaske_1")->setText(QStringLiteral("255"));
        box("txtSubMaske_2")->setText(QStringLiteral("255"));
        box("txtSubMaske_3")->setText(QStringLiteral("0"));
    }
}

// An address the page does not know takes no typing into its boxes, and passing through them is no
// edit: a mask stored without a value is not filled with 255 when its empty box is left (that 255
// would be refused as a part of it), nor checked; an address of another length, kept as it came, is
// not known in its empty boxes either.
TEST_F(SstPage, AnAddressThePageDoesNotKnowTakesNoTypingAndLeavingItChecksNothing)
{
    open(2);
    loadWorkingCopyWith(QStringLiteral("sstSubMaske = NULL, sstIPAdresse = '19216800101'"));
    test::showActive(page.get());
    ASSERT_FALSE(page->knows(sst::SubnetColumn));
    ASSERT_FALSE(page->knows(sst::IpColumn));

    for (const char *name : {"txtSubMaske_1", "txtSubMaske_2", "txtSubMaske_3"}) {
        SCOPED_TRACE(name);
        box(name)->setFocus();
        QApplication::processEvents();
        ui.messages.clear();
        box("txtPortNr")->setFocus();
        QApplication::processEvents();
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(box(name)->text().isEmpty());
        EXPECT_TRUE(column(sst::SubnetColumn).isNull());
    }

    ui.messages.clear();
    type("txtIP_1", QStringLiteral("7"));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages.first().contains(QStringLiteral("ist nicht bekannt")))
        << ui.messages.first().toStdString();
    EXPECT_TRUE(box("txtIP_1")->text().isEmpty());
    // Kept as it came, for the save; still not known, so not written.
    EXPECT_EQ(column(sst::IpColumn).toString(), QStringLiteral("19216800101"));
    EXPECT_FALSE(page->knows(sst::IpColumn));
}

TEST_F(SstPage, PortAndProfibusAreCheckedAgainstTheirLimitsWhenLeft)
{
    open(1);
    test::showActive(page.get());
    struct Case {
        const char *box, *frame, *typed;
        int column;
        bool valid;
    };
    const Case cases[] = {
        {"txtPortNr", "fraPortNr", "12345678", 20, false},
        {"txtPortNr", "fraPortNr", "502", 20, true},
        {"txtProfibusID", "fraProfiBusID", "127", 24, false},
        {"txtProfibusID", "fraProfiBusID", "126", 24, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        ui.messages.clear();
        box(c.box)->setFocus();
        type(c.box, QString::fromLatin1(c.typed));
        box("txtIP_0")->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(foreColor(w(c.frame)), c.valid ? QColor(Qt::black) : QColor(Qt::red));
        EXPECT_EQ(ui.messages.size(), c.valid ? 0 : 1);
        // Reported, not refused: the value stays typed and stored.
        EXPECT_EQ(column(c.column).toString(), QString::fromLatin1(c.typed));
    }
    // Letters never get in.
    type("txtPortNr", QStringLiteral("8a0"));
    EXPECT_EQ(box("txtPortNr")->text(), QStringLiteral("80"));
}

TEST_F(SstPage, TheScriptEditorShowsBlanksAsDotsCountsAndStopsAt196)
{
    open(4);
    test::showActive(page.get());
    MiddleDotEdit *fifo = script();
    fifo->setFocus();
    QTest::keyClicks(fifo, QStringLiteral("A B"));
    EXPECT_EQ(fifo->toPlainText(), QStringLiteral("A\u00B7B"));
    EXPECT_EQ(column(sst::ScriptColumn).toString(), QStringLiteral("A B"));
    EXPECT_EQ(w<QLabel>("lblCharCounter")->text(), QStringLiteral("3 von 196 Bytes aufgebraucht."));
    EXPECT_EQ(w<QLabel>("lblCursorPosition")->text(), QStringLiteral("Pos.: 3"));

    // A pasted blank arrives without a key press and stays a blank; a dot entered any way is stored
    // as a blank, so the column holds the same text.
    QApplication::clipboard()->setText(QStringLiteral(" C\u00B7"));
    fifo->paste();
    EXPECT_EQ(fifo->toPlainText(), QStringLiteral("A\u00B7B C\u00B7"));
    EXPECT_EQ(column(sst::ScriptColumn).toString(), QStringLiteral("A B C "));

    // Full at 196: no more keys, and a paste that would pass it is refused whole (cut, the
    // converter would run another script than the one pasted).
    fifo->setText(QString(195, QLatin1Char('x')));
    fifo->moveCursor(QTextCursor::End);
    QTest::keyClicks(fifo, QStringLiteral("yz"));
    EXPECT_EQ(fifo->length(), 196);
    EXPECT_TRUE(fifo->toPlainText().endsWith(QStringLiteral("xy")));
    QTest::keyClick(fifo, Qt::Key_Backspace);
    QTest::keyClick(fifo, Qt::Key_Backspace);
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    fifo->paste();
    EXPECT_EQ(column(sst::ScriptColumn).toString(), QString(194, QLatin1Char('x')));
    QApplication::clipboard()->setText(QStringLiteral("ab"));
    fifo->paste();
    EXPECT_EQ(column(sst::ScriptColumn).toString(), QString(194, QLatin1Char('x')) + QStringLiteral("ab"));

    // Emptied by the user: an empty script, no Null.
    fifo->selectAll();
    QTest::keyClick(fifo, Qt::Key_Delete);
    EXPECT_EQ(column(sst::ScriptColumn).toString(), QString());
    EXPECT_FALSE(column(sst::ScriptColumn).isNull());
    EXPECT_EQ(w<QLabel>("lblCharCounter")->text(), QStringLiteral("0 von 196 Bytes aufgebraucht."));

    // Leaving shows the position without a number.
    box("txtPortNr")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w<QLabel>("lblCursorPosition")->text(), QStringLiteral("Pos.: "));
}

TEST_F(SstPage, LoadingIsNoEditButAUserChoiceIs)
{
    open(2);
    state().gblnOriginal = true;
    loadWorkingCopyWith(QStringLiteral("sstSkript = 'AB'"));
    EXPECT_TRUE(state().gblnOriginal);
    EXPECT_TRUE(column(sst::ScriptColumn).toString() == QStringLiteral("AB"));
    // The counter follows a load too.
    EXPECT_EQ(w<QLabel>("lblCharCounter")->text(), QStringLiteral("2 von 196 Bytes aufgebraucht."));
    choose("cboParity_1", 2);
    EXPECT_EQ(column(14).toLongLong(), 2);
    w<QCheckBox>("chkComSchutz_1")->click();
    EXPECT_EQ(column(18).toInt(), 1);
    EXPECT_FALSE(state().gblnOriginal);
}

TEST(SstRules, TheScriptIsFramedBy234And235)
{
    EXPECT_EQ(sst::framedScript(QStringLiteral("A B")), QStringLiteral("\u00EAA B\u00EB"));
    EXPECT_EQ(sst::framedScript(QString()), QStringLiteral("\u00EA\u00EB"));
}

TEST(SstRules, OnlyXonXoffOnModelsWithoutItIsReplaced)
{
    struct Case {
        QVariant value;
        int model;
        bool replaced;
    };
    const Case cases[] = {
        {1, 1, true},           {QStringLiteral("1"), 2, true},
        {1, 4, true},           {1, 3, false},
        {0, 2, false},          {2, 2, false},
        {QVariant(), 2, false}, {QStringLiteral("x"), 2, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sst::replacesXonXoff(c.value, c.model), c.replaced)
            << c.value.toString().toStdString() << c.model;
}
