// Every fuzz target over its stored corpus (fuzz/corpus/<target>) and over every input a fuzz run
// once found failing (fuzz/regressions/<target>): each must run through without a failure.
#include "fuzz/targets/FuzzTargets.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

struct Target {
    // Serves both as the folder name under corpus and regressions and as the suffix of the test's
    // name, so the two must stay in step.
    const char *name;
    // Takes the bytes and their count; 0 means the input ran through.
    int (*run)(const uint8_t *, size_t);
};

const Target kTargets[] = {
    {"answer", &sv::fuzz::answer},       {"comSettings", &sv::fuzz::comSettings},
    {"richText", &sv::fuzz::richText},   {"printTexts", &sv::fuzz::printTexts},
    {"variables", &sv::fuzz::variables}, {"commandBlocks", &sv::fuzz::commandBlocks},
};

class FuzzCorpora : public ::testing::TestWithParam<Target> {};

} // namespace

TEST_P(FuzzCorpora, EveryStoredInputRunsThrough)
{
    int inputs = 0;
    for (const char *folder : {"corpus", "regressions"}) {
        QDir dir(QStringLiteral(SURTAVEL_SOURCE_DIR "/fuzz/%1/%2")
                     .arg(QLatin1String(folder), QLatin1String(GetParam().name)));
        // A folder that does not exist lists as empty, so a target without regressions still
        // passes; hidden files are left out.
        for (const QString &file : dir.entryList(QDir::Files)) {
            QFile f(dir.filePath(file));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
            const QByteArray input = f.readAll();
            // A failing input is reported by its file name and the loop goes on to the next.
            EXPECT_EQ(
                GetParam().run(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size())), 0)
                << file.toStdString();
            ++inputs;
        }
    }
    // Counted over both folders together: a wrong path would otherwise pass without running
    // anything.
    EXPECT_GT(inputs, 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpora, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<Target> &info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // each name once.
                             return std::string(info.param.name);
                         });
