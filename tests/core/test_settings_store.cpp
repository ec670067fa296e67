#include "core/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sv;

namespace {

// Reads are remembered between changes of the file; whatever changes the file (the program, another
// process, a technician's editor, its removal) shows in the next read.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SettingsStore::setLocation(dir.path());
    }
    // Writes the file the way another program would, past the store.
    void writeBehindTheStore(const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(SettingsStore::filePath()).absolutePath());
        QFile file(SettingsStore::filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    QTemporaryDir dir;
};

TEST_F(SettingsStoreTest, EveryChangeOfTheFileShowsInTheNextRead)
{
    EXPECT_EQ(SettingsStore::value(QStringLiteral("RecordCommunication"), QStringLiteral("0")),
              QStringLiteral("0"));
    EXPECT_FALSE(SettingsStore::contains(QStringLiteral("RecordCommunication")));

    SettingsStore::setValue(QStringLiteral("RecordCommunication"), QStringLiteral("1"));
    EXPECT_EQ(SettingsStore::value(QStringLiteral("RecordCommunication"), QStringLiteral("0")),
              QStringLiteral("1"));
    EXPECT_TRUE(SettingsStore::contains(QStringLiteral("RecordCommunication")));

    // Two edits right after each other (Qt's own reading of the file, under the store, tells an edit
    // within the same tick of the file clock only by the file's size).
    writeBehindTheStore("[Settings]\nRecordCommunication=12\n");
    EXPECT_EQ(SettingsStore::value(QStringLiteral("RecordCommunication")), QStringLiteral("12"));
    writeBehindTheStore("[Settings]\nRecordCommunication=345\n");
    EXPECT_EQ(SettingsStore::value(QStringLiteral("RecordCommunication")), QStringLiteral("345"));

    ASSERT_TRUE(QFile::remove(SettingsStore::filePath()));
    EXPECT_EQ(SettingsStore::value(QStringLiteral("RecordCommunication"), QStringLiteral("0")),
              QStringLiteral("0"));
    EXPECT_FALSE(SettingsStore::contains(QStringLiteral("RecordCommunication")));
}

// Every value is text: one a technician types into the file with commas and without quotes is read as
// typed (the settings file's own form would make it a list), as is the quoted form the store writes.
TEST_F(SettingsStoreTest, AValueTypedWithCommasIsReadAsTyped)
{
    const struct {
        const char *line;
        const char *value;
    } cases[] = {{"ComSettings=9600,N,8,1", "9600,N,8,1"},
                 {"ComSettings=\"19200,E,8,2\"", "19200,E,8,2"},
                 {"ComSettings=127.000.000.001:10001", "127.000.000.001:10001"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        writeBehindTheStore(QByteArray("[Settings]\n") + c.line + "\n");
        EXPECT_EQ(SettingsStore::value(QStringLiteral("ComSettings")), QString::fromLatin1(c.value));
    }
}

TEST_F(SettingsStoreTest, AnotherFolderIsReadAfresh)
{
    SettingsStore::setValue(QStringLiteral("ComPort"), QStringLiteral("3"));
    EXPECT_EQ(SettingsStore::value(QStringLiteral("ComPort")), QStringLiteral("3"));
    QTemporaryDir other;
    SettingsStore::setLocation(other.path());
    EXPECT_EQ(SettingsStore::value(QStringLiteral("ComPort"), QStringLiteral("1")), QStringLiteral("1"));
    SettingsStore::setLocation(dir.path());
    EXPECT_EQ(SettingsStore::value(QStringLiteral("ComPort")), QStringLiteral("3"));
}

} // namespace
