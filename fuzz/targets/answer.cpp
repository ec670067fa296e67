#include "core/link/ParameterAccess.h"
#include "core/link/Transport.h"
#include "core/link/Validation.h"
#include "core/link/WireCodec.h"
#include "fuzz/targets/FuzzTargets.h"

#include <QByteArray>

#include <cstdlib>

namespace sv::fuzz {

int answer(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = link::fromWire(bytes);
    // The wire is one byte per character both ways.
    if (text.size() != bytes.size() || link::toWire(text) != bytes)
        std::abort();

    const link::ReadAnswer judged = link::judgeReadAnswer(text);
    if (judged.status == link::StOk && judged.value.size() + 8 != text.size())
        std::abort();

    for (int mode = link::GsrCmdAck; mode <= link::GsrRaw; ++mode) {
        for (const QString &frame :
             {QStringLiteral("<KL0005>"), QStringLiteral("<KS00050004>"), QStringLiteral("<KB19>")}) {
            int lengthField = 0;
            link::completionOf(mode, frame, text, lengthField);
        }
    }
    // The range check of every data type, on the judged value or on the raw text (a load's value).
    const QString value = judged.status == link::StOk ? judged.value : text;
    for (int dataType = link::DtNone; dataType <= link::DtZeroIfE7; ++dataType)
        link::ValidateValue(value, QStringLiteral("-5"), QStringLiteral("100"), QStringLiteral("5"),
                            QStringLiteral("Cap"), link::OpLoadCheck, dataType);
    return 0;
}

} // namespace sv::fuzz
