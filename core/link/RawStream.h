// The indicator's raw stream of measured values: after "B53" it sends AD values separated by ";"
// until "B54" stops it. RawStream runs one capture over the active line, serial or TCP alike: it
// passes over what waits, starts the stream, hands the newest complete value to its caller whenever
// something arrives, and stops the stream again once its caller wants to end - always, also after
// a refused start. A whole answer of the indicator's among what arrives is no value of the stream:
// the line judges it as an answer owed from before or to no frame (Transport.h: takeStreamText), and
// the field it came in is never shown.
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace sv::link {

// Splits the stream into values. Only a field that ends with ";" counts; whatever stands between
// two separators is a value (nothing is converted or trimmed), but a field that holds a "<" (an
// answer of the indicator's came in it, or the start of one) holds none: what stands in it since the
// last separator went with the answer, and what follows the answer up to the next separator is no
// value either. After a separator the rest of the gathered text is dropped, so a field whose
// beginning was dropped shows only its end (never when an answer stood in the part dropped).
class RawValueParser {
public:
    // Adds a chunk as it arrived; returns the value to show (the last field ending with ";" in the
    // text gathered since the last separator), or nothing while no ";" has come or when that field
    // holds no value.
    std::optional<QString> feed(const QString &chunk);
    // Text that shows no value (what came before the first look): when an answer stood in its last
    // field, the field it leaves open is none.
    void passOver(const QString &text);
    QString gathered() const { return m_gathered; }

private:
    QString m_gathered;
};

// The start command's time-out (what arrives in it is thrown away), the length of one polling
// window (the end of a capture is noticed only at the end of a window) and the stop command's
// time-out.
struct RawStreamTiming {
    double startTimeout = 1.0;
    int windowMs = 2000;
    double stopTimeout = 2.0;
};

class RawStream {
public:
    using Timing = RawStreamTiming;
    // Sends a raw command ("B53", "B54") with its time-out on behalf of the caller and returns what
    // arrived in its wait; gvarStatus tells how it went.
    using SendCommand = std::function<QString(const QString &addressId, double timeOut)>;
    struct Handlers {
        std::function<bool()> finished;             // tested at the end of every window
        std::function<void(const QString &)> value; // a new value to show
        std::function<void()> startRefused;         // the firmware refused "B53"; runs before "B54"
    };
    enum class Outcome {
        Ended,        // started, ran until finished, stopped
        StartRefused, // the indicator's firmware is too old for the stream; "B54" was still sent
        LineClosed,   // no open line: nothing was sent
    };

    explicit RawStream(SendCommand send, Timing timing = {});

    Outcome capture(const Handlers &handlers);

    // The active line is open.
    static bool lineOpen();

private:
    void runWindow(RawValueParser &parser, const Handlers &handlers);

    SendCommand m_send;
    Timing m_timing;
};

} // namespace sv::link
