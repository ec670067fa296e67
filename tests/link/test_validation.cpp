// Value validation, the rejected-value box and log, and the operations of Get_VLCSRE that need no
// device (load check, field check, lookup failures, protocol blocks).
#include "core/link/TakenValues.h"
#include "tests/link/LinkFixture.h"

#include <QDirIterator>
#include <QFileInfo>

using namespace sv;
using namespace sv::link;

namespace {

// Mixes the shared link fixture into a gtest fixture, so each test gets a fresh link. The
// simulator is connected even for checks that need no device, which lets a test assert that no
// frame reached it.
class Validation : public ::testing::Test, public test::LinkFixture {
protected:
    void SetUp() override { setUpLink(test::Line::Tcp); }
    void TearDown() override { tearDownLink(); }
};

// Closes each protocol block on the page. The rejected-value log has its own, shorter rule of 43
// dashes.
const QString kRule = QString(59, QLatin1Char('-')) + QStringLiteral("\r\n");

} // namespace

TEST_F(Validation, ScalingByDataType)
{
    // Limits are in the device's unit, so the value is scaled before it is compared: "1,5" with
    // DtTimes100 becomes 150 and lies within 100 to 200, while "2,5" becomes 250 and fails. With
    // DtTimesMinus100, -1 becomes 100. DtZeroIfE7 takes exactly 10000000 as 0, but 9999999 keeps
    // its value and exceeds the limit. DtNone and the unknown type 9 let even null and plain text
    // through.
    struct Case {
        QVariant value;
        const char *min, *max;
        int dataType;
        bool valid;
    } cases[] = {
        {QStringLiteral("1,5"), "100", "200", DtTimes100, true},
        {QStringLiteral("2,5"), "100", "200", DtTimes100, false},
        {QStringLiteral("-1"), "50", "150", DtTimesMinus100, true},
        {QStringLiteral("1500"), "1", "2", DtPer1000, true},
        {QStringLiteral("0,002"), "1", "2", DtTimes1000, true},
        {QStringLiteral("61;abc"), "0", "100", DtList, true},
        {QStringLiteral("10000000"), "0", "0", DtZeroIfE7, true},
        {QStringLiteral("9999999"), "0", "0", DtZeroIfE7, false},
        {QStringLiteral("10"), "10", "20", DtPlain, true}, // both limits inside
        {QStringLiteral("20"), "10", "20", DtPlain, true},
        {QStringLiteral("abc"), "0", "1", DtPlain, false},
        {QStringLiteral("5"), "", "10", DtPlain, false}, // an empty limit rejects everything
        {QVariant(), "0", "1", DtNone, true},
        {QStringLiteral("text"), "0", "1", 9, true},
        {QString(""), "0", "100", DtList, false},
    };
    for (const auto &c : cases) {
        // The default "9" lies outside several of these ranges and the valid cases still pass: it
        // does not take part in the verdict.
        EXPECT_EQ(ValidateValue(c.value, c.min, c.max, "9", "Cap", OpLoadCheck, c.dataType), c.valid)
            << c.value.toString().toStdString() << " type " << c.dataType;
    }
    EXPECT_TRUE(host.messages.isEmpty()); // no box for loaded values
}

TEST_F(Validation, BoxForFieldChecksAndWritesShowsTheScaledValue)
{
    // The box shows 2,5 as 250, the number that was compared, so that it can be read against the
    // limits, which appear as passed in.
    EXPECT_FALSE(ValidateValue(QStringLiteral("2,5"), "100", "200", "150", "Cap", OpValidate, DtTimes100));
    EXPECT_FALSE(ValidateValue(QVariant(), "0", "1", "0", "Leer", OpWrite, DtPlain));
    // A value refused during a read raises no box, hence three refusals but only two expected
    // messages.
    EXPECT_FALSE(ValidateValue(QStringLiteral("150"), "0", "100", "0", "Cap", OpRead, DtPlain));
    EXPECT_EQ(host.messages,
              (QStringList{"Unzulässiger Wert: Cap = 250\r\n\r\nMin = 100\r\nMax = 200\r\nStandard = 150",
                           "Unzulässiger Wert: Leer = \r\n\r\nMin = 0\r\nMax = 1\r\nStandard = 0"}));
}

TEST_F(Validation, ListEntrySixtyIsRefusedSilently)
{
    // With logging switched on, the missing file below proves that this refusal is not logged;
    // with it off, the check would prove nothing.
    SettingsStore::setValue(QStringLiteral("RecordError"), QStringLiteral("1"));
    // 60 lies within 0 to 100, so the refusal comes from the list type's own rule and not from the
    // range; 61 passes with the same limits.
    EXPECT_FALSE(ValidateValue(QStringLiteral("60;abc"), "0", "100", "0", "Cap", OpValidate, DtList));
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_FALSE(fileExists(QStringLiteral("Protokoll.txt")));
}

TEST_F(Validation, RejectedValueLogFollowsItsSetting)
{
    // The value is refused here too, but RecordError has not been set yet, so no file may appear.
    ValidateValue(QStringLiteral("150"), "0", "100", "50", "Cap", OpRead, DtPlain);
    EXPECT_FALSE(fileExists(QStringLiteral("Protokoll.txt")));

    SettingsStore::setValue(QStringLiteral("RecordError"), QStringLiteral("1"));
    state().gstrDeviceFabrikNr = QStringLiteral("4711");
    // 1,5 scales to 150 and exceeds 100. Unlike the box, the log records the value as it was
    // handed in, "1,5".
    ValidateValue(QStringLiteral("1,5"), "0", "100", "50", "Cap", OpRead, DtTimes100);
    const QString log = fileText(QStringLiteral("Protokoll.txt"));
    const QStringList lines = log.split(QStringLiteral("\r\n"));
    // Seven pieces: the header, four lines of values, the rule, and the empty rest behind the
    // final line break.
    ASSERT_EQ(lines.size(), 7) << log.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("F4711, Read: "))) << lines[0].toStdString();
    EXPECT_EQ(lines.mid(1),
              (QStringList{"Cap = 1,5", "Min = 0", "Max = 100", "Standard = 50", QString(43, '-'), ""}));

    // A setting that is not a number makes the logging itself fail. A refused read shows no box of
    // its own, so the single message must come from there.
    SettingsStore::setValue(QStringLiteral("RecordError"), QStringLiteral("ja"));
    ValidateValue(QStringLiteral("150"), "0", "100", "50", "Cap", OpRead, DtPlain);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages.first().endsWith(QStringLiteral(" SaveErro")));
}

TEST_F(Validation, CheckRangeLetsANumberBeingTypedPass)
{
    // Empty text and a lone minus sign are no numbers yet, but they are stages of typing one;
    // refusing them would raise a box at the first keystroke.
    EXPECT_TRUE(CheckRange(QStringLiteral("5"), 0, 10, 0, "Cap"));
    EXPECT_TRUE(CheckRange(QString(""), 0, 10, 0, "Cap"));
    EXPECT_TRUE(CheckRange(QStringLiteral("-"), 0, 10, 0, "Cap"));
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_FALSE(CheckRange(QStringLiteral("abc"), 0, 10, 0, "Cap"));
    EXPECT_FALSE(CheckRange(QStringLiteral("11"), 0, 10, 0, "Cap"));
    EXPECT_EQ(host.messages,
              (QStringList{"Unzulässiger Wert: Cap = abc\r\n\r\nMin = 0\r\nMax = 10\r\nStandard = 0",
                           "Unzulässiger Wert: Cap = 11\r\n\r\nMin = 0\r\nMax = 10\r\nStandard = 0"}));
    EXPECT_FALSE(fileExists(QStringLiteral("Protokoll.txt")));
}

TEST_F(Validation, LoadCheckMarksNullAndInvalidValuesAndReturnsThem)
{
    // Null has a status of its own, separate from a value out of range. No control index is
    // passed, so the red mark is found under -1.
    EXPECT_FALSE(call("900", {}, OpLoadCheck).isValid());
    EXPECT_EQ(status(), StNullValue);
    EXPECT_EQ(page.text,
              QStringLiteral("Vorgang:\tParameter-Laden\r\nParameter:\tCap\r\nWert:\t\tNull\r\n"
                             "Beschreibung:\tFür diesen Parameter wurde kein Wert\r\n\t\tgespeichert.\r\n") +
                  kRule);
    EXPECT_EQ(mark.color.value(-1), ColorRed);

    page.text.clear();
    // The refused value is still returned, so the caller has to look at the status to learn that
    // it is invalid.
    EXPECT_EQ(call("900", QStringLiteral("150"), OpLoadCheck, 2, DtPlain), QVariant(QStringLiteral("150")));
    EXPECT_EQ(status(), StLoadInvalid);
    EXPECT_TRUE(page.text.startsWith(
        QStringLiteral("Vorgang:\tParameter-Laden\r\nParameter:\tCap\r\nWert:\t\t150\r\n")));
    // Two failures, two blocks, each closed by its rule.
    EXPECT_FALSE(call("900", {}, OpLoadCheck).isValid());
    // The text was cleared after the first null, so the two rules belong to the refused 150 and
    // the second null.
    EXPECT_EQ(page.text.count(kRule), 2);
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_TRUE(sim->framesIn().isEmpty());
}

TEST_F(Validation, LoadCheckWritesANumberWithTheLocalSeparator)
{
    // A number loaded as a double comes back as text with the first entry of gstrDecSep as its
    // separator; swapping the entries turns "12,5" into "12.5".
    EXPECT_EQ(call("903", 12.5, OpLoadCheck, 2, DtPlain), QVariant(QStringLiteral("12,5")));
    state().gstrDecSep = {QStringLiteral("."), QStringLiteral(",")};
    EXPECT_EQ(call("903", 12.5, OpLoadCheck, 2, DtPlain), QVariant(QStringLiteral("12.5")));
    // Other data types leave the value as it is.
    EXPECT_EQ(call("903", 12.5, OpLoadCheck, 2, DtNone), QVariant(12.5));
}

TEST_F(Validation, FieldCheckSetsBlackOrRedAndRepaintsThePage)
{
    // A field check returns no value even on success; the verdict lies in the status and in the
    // colour of control 3.
    EXPECT_FALSE(call("900", QStringLiteral("42"), OpValidate, 2, DtPlain, 3).isValid());
    EXPECT_EQ(status(), StOk);
    EXPECT_EQ(mark.color.value(3), ColorBlack);
    EXPECT_FALSE(call("900", QStringLiteral("142"), OpValidate, 2, DtPlain, 3).isValid());
    EXPECT_EQ(status(), StInvalid);
    EXPECT_EQ(mark.color.value(3), ColorRed);
    // Both outcomes repaint the page, but only the refused value raises a box.
    EXPECT_EQ(page.refreshes, 2);
    EXPECT_TRUE(page.text.isEmpty());
    EXPECT_EQ(host.messages.size(), 1);
}

TEST_F(Validation, LookupFailuresSendNothingAndWriteNoBlock)
{
    // B77 has no row at all, whereas B99 further down has a row without an address; the two cases
    // report different statuses.
    EXPECT_FALSE(call("B77", {}, OpCommand).isValid());
    EXPECT_EQ(status(), StNoAddressRow);
    state().gintIndicatorID = 2; // the test rows exist for model 1 only
    EXPECT_FALSE(call("900", {}, OpRead).isValid());
    EXPECT_EQ(status(), StNoAddressRow);
    // Back to model 1, or B99 would fail for want of a row and never get as far as its missing
    // address.
    state().gintIndicatorID = 1;
    EXPECT_FALSE(call("B99", {}, OpCommand).isValid());
    EXPECT_EQ(status(), StNoAddress);
    EXPECT_TRUE(page.text.isEmpty());
    // Lets pending socket events run first, so that an empty list means nothing was sent and not
    // that nothing has arrived yet.
    QCoreApplication::processEvents();
    EXPECT_TRUE(sim->framesIn().isEmpty());
}

namespace {
// How many of this process's file descriptors point at the file.
int descriptorsOn(const QString &path)
{
    // The links under /proc/self/fd hold resolved paths, so a path that leads through a symbolic
    // link would never match unresolved.
    const QString file = QFileInfo(path).canonicalFilePath();
    int n = 0;
    QDirIterator it(QStringLiteral("/proc/self/fd"), QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext())
        if (QFile::symLinkTarget(it.next()) == file)
            ++n;
    return n;
}
} // namespace

// The lookup keeps one prepared statement for the open database. It must see changes to the table,
// hold no read lock between calls, follow the database when it is replaced, keep the rows it read
// when the database is closed (the line never needs the database), and never keep a closed file open.
TEST_F(Validation, TheKeptAddressLookupFollowsTheDatabase)
{
    // A load check needs the row's limits but not the line, so its status reveals which version of
    // the row the lookup used.
    auto limitCheck = [this](const char *id, const char *value) {
        call(QString::fromLatin1(id), QString::fromLatin1(value), OpLoadCheck, 2, DtPlain);
        return status();
    };
    EXPECT_EQ(limitCheck("900", "150"), StLoadInvalid); // Max 100

    // Another connection changes the row between two calls: no lock stands in its way.
    {
        auto other = db::Database::open(dbPath);
        EXPECT_NO_THROW(other.run(QStringLiteral("UPDATE tblAdressen SET Max = '200' WHERE ID = '900'")));
    }
    // 150 passes only if the new maximum of 200 was read; limits kept from the first call would
    // still refuse it.
    EXPECT_EQ(limitCheck("900", "150"), StOk);
    state().gconDB.run(QStringLiteral("INSERT INTO tblAdressen (ID, IndicatorID, Adresse, Min, Max, "
                                      "\"Default\", Eichsiegelschutz) VALUES ('907', 1, '0907', '0', '5', "
                                      "'1', 0)"));
    EXPECT_EQ(limitCheck("907", "6"), StLoadInvalid);

    state().gconDB.close();
    // A prepared statement that outlived the close could hold the file open, which the descriptor
    // count would show.
    EXPECT_EQ(descriptorsOn(dbPath), 0);
    EXPECT_EQ(limitCheck("900", "150"), StOk);
    EXPECT_EQ(limitCheck("900", "250"), StLoadInvalid); // Max 200, as read before the close
    // Counted again because the two checks just made must be answered from the kept rows, without
    // reopening the file.
    EXPECT_EQ(descriptorsOn(dbPath), 0);

    // Another file in its place: its rows count, not the old ones.
    const QString otherPath = test::copyTemplate(dir, QStringLiteral("Other.mdb"));
    state().gconDB = db::Database::open(otherPath);
    state().gconDB.run(QStringLiteral("INSERT INTO tblAdressen (ID, IndicatorID, Adresse, Min, Max, "
                                      "\"Default\", Eichsiegelschutz) VALUES ('900', 1, '0900', '0', '300', "
                                      "'1', 0)"));
    // 250 tells the files apart: the old row allows 200, the new one 300.
    EXPECT_EQ(limitCheck("900", "250"), StOk);
    // Row 907 was inserted into the first file only, so finding it here would mean that rows kept
    // from the old database had survived the change.
    EXPECT_EQ(limitCheck("907", "1"), StNoAddressRow);
    EXPECT_EQ(descriptorsOn(dbPath), 0);
}

TEST_F(Validation, WithoutAPageTheStatusIsSetAll)
{
    sim::Fault silence;
    silence.kind = sim::Fault::Silence;
    sim->config().faults = {silence};
    // Page and control are both null. The simulator stays silent, so the command runs into its 0.1
    // s time-out and the failure can show only in the status.
    EXPECT_FALSE(
        Get_VLCSRE(state().gvarStatus, "B44", {}, OpCommand, "Firmware", nullptr, nullptr, -1, 0.1, 0)
            .isValid());
    EXPECT_EQ(status(), StCmdNak);
}

TEST_F(Validation, EnglishBlocks)
{
    state().gintLanguageNr = 1;
    // Firmware 0 is below the 20000 that parameter 905 asks for, which is what the block reports.
    state().glngFirmwareNr = 0;
    call("905", {}, OpRead);
    EXPECT_EQ(page.text,
              QStringLiteral(
                  "Process:\tRead parameters\r\nParameter:\tCap\r\nDescription:\tfrom firmware 20000\r\n") +
                  kRule);
}

// A value whose range check wrote the rejected-value log and which the line then withdraws (its answer
// could not be proven its own) takes its entry back with an entry of its own: the log only grows.
TEST_F(Validation, AWithdrawnValueTakesItsLogEntryBack)
{
    SettingsStore::setValue(QStringLiteral("RecordError"), QStringLiteral("1"));
    state().gstrDeviceFabrikNr = QStringLiteral("4711");
    // 150 is above the maximum of 100 for this parameter, so the read logs it as rejected and
    // still returns it.
    sim->setValue(QStringLiteral("900"), QStringLiteral("150"));
    EXPECT_EQ(call("900", {}, OpRead, 2, DtPlain), QVariant(QStringLiteral("150")));
    const QString read = fileText(QStringLiteral("Protokoll.txt"));
    ASSERT_TRUE(read.startsWith(QStringLiteral("F4711, Read: "))) << read.toStdString();
    // Called directly, so the test needs no line that has really fallen out of step.
    link::withdrawTakenValues();
    const QString log = fileText(QStringLiteral("Protokoll.txt"));
    // The earlier text must still stand unchanged at the start; the withdrawal is only appended.
    ASSERT_TRUE(log.startsWith(read)) << log.toStdString();
    const QStringList lines = log.mid(read.size()).split(QStringLiteral("\r\n"));
    // Header, value, one line whose content is not checked here, the rule, and the empty rest
    // behind the last line break.
    ASSERT_EQ(lines.size(), 5) << log.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("F4711, Withdrawn: "))) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("Cap = 150"));
    EXPECT_EQ(lines[3], QString(43, '-'));
}
