#include "core/ComPortProbe.h"

#include "core/SettingsKeys.h"
#include "core/link/SerialLink.h"

#include <QSerialPortInfo>
#include <QSet>

namespace sv {

namespace {

// Enough rounds for a driver to report its discarded output; a port that still holds output after
// them is not usable.
constexpr int kDrainRounds = 20;

bool portOpensAndDrains(link::SerialLink &line, const QString &device)
{
    if (!line.openDevice(device, QStringLiteral("9600,N,8,1"), 0))
        return false;
    bool drained = false;
    for (int round = 0; round < kDrainRounds && !drained; ++round) {
        line.clearOutput();
        drained = line.outBufferCount() == 0;
    }
    line.close();
    return drained;
}

} // namespace

std::vector<int> availableComPorts()
{
    // Probing every number blindly would open 246 device files at each opening of the dialog; the
    // system's list plus the mapped devices are the only ones that can answer.
    QSet<QString> listed;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        listed.insert(info.systemLocation());

    std::vector<int> ports;
    link::SerialLink line;
    for (int n = 1; n <= MaxComPort; ++n) {
        const bool mapped = !readSetting(comDeviceKey(n)).trimmed().isEmpty();
        const QString device = link::serialDevicePath(n);
        if (!mapped && !listed.contains(device))
            continue;
        if (portOpensAndDrains(line, device))
            ports.push_back(n);
    }
    return ports;
}

} // namespace sv
