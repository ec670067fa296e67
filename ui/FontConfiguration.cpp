#include "ui/FontConfiguration.h"

#include <future>
#include <mutex>

#ifdef SURTAVEL_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace sv {

namespace {

std::mutex &readingMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Waits at the program's end if nobody has: a worker must not outlive the process's own teardown.
std::future<void> &reading()
{
    static std::future<void> future;
    return future;
}

} // namespace

void beginReadingFontConfiguration()
{
#ifdef SURTAVEL_HAVE_FONTCONFIG
    const std::lock_guard<std::mutex> lock(readingMutex());
    if (!reading().valid())
        reading() = std::async(std::launch::async, [] { FcInit(); });
#endif
}

void waitForFontConfiguration()
{
    const std::lock_guard<std::mutex> lock(readingMutex());
    if (reading().valid())
        reading().wait();
}

} // namespace sv
