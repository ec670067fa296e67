// The identification of the connected indicator: switches it into configuration mode, reads who it
// is (firmware, type, revision, seal, factory and board number, option cards) into the shared device
// data, logs in with the device password and decides whether the program may work with it. Every
// transfer runs it first: the connect command, read-all and write-all, and each page's own READ and
// WRITE.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace sv {

// Asks the user for another device password after the indicator refused the one sent. It sends
// each password itself and leaves its outcome in gblnPasswordOk (and the password in
// gstrDevicePassword). The main window installs the password dialog; without a prompt a refused
// password stays refused.
using PasswordPrompt = std::function<void()>;
void setPasswordPrompt(PasswordPrompt prompt);

// The firmware number while an identification runs: it lets the sequence's own queries past every
// firmware gate, and tells that the indicator's firmware is not known yet.
inline constexpr qint64 kFirmwareWhileIdentifying = 99999;

// The type code an indicator of the model reports ("T1V", "M1R", "Q7N", "S1V"; empty for others).
QString expectedTypeCode(int model);

// The notice before a write under a closed seal; one the indicator did not tell counts as closed,
// and the notice says so instead of calling it closed.
QString sealNotice();

// True when the indicator answered as the chosen model and took the password (or asked for none).
// False after a failed firmware or type query or a wrong type code (with the box "Verbindung
// fehlgeschlagen."), after a refused password that the dialog did not replace (no box), or when
// another transfer holds the link, or when the line was lost on the way (no box of its own: the lost
// line has its message). A failure sends no closing commands; the connect command closes the line
// without them.
bool IdentifyIndicator();

// A later answer withdrew device data the identification had read (it was another frame's answer),
// or the proofs put the answer of a known frame in doubt: they are unknown now, and `reread` runs
// once nothing runs any more (the connection identifies the
// indicator again). Observers (the device properties window) hear of every change of the device
// data: such a withdrawal and every identification's end.
void setDeviceDataReread(std::function<void()> reread);
// Device data went unknown since the last identification (a later answer withdrew them, or the
// proofs put a known answer in doubt) and the indicator has not been identified again yet.
bool deviceDataInDoubt();
// An observer lives as long as its context.
void addDeviceDataObserver(QObject *context, std::function<void()> observer);

} // namespace sv
