// The libFuzzer entry of one target (FUZZ_ENTRY names it). Qt's text classes want an application
// object; the offscreen platform needs no display.
#include "fuzz/targets/FuzzTargets.h"

#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return sv::fuzz::FUZZ_ENTRY(data, size);
}
