// The interface page's parameters in one table (the two serial interfaces, Ethernet, Profibus, the
// converter script and its remark), its read and write plans with their gates (model, revision,
// the interface that carries the connection), and the rules that are plain functions: the framed
// script and the Xon/Xoff replacement.
#pragma once

#include "pages/common/PageDefinition.h"

#include <QString>
#include <QVariant>

namespace sv::sst {

inline constexpr int FirstColumn = 5;
inline constexpr int LastColumn = 26;
inline constexpr int HandshakeColumn = 9; // interface 1
inline constexpr int Type2Column = 17;    // interface 2: never read or written, always code 0
inline constexpr int IpColumn = 19;
inline constexpr int SubnetColumn = 21;
inline constexpr int GatewayColumn = 22;
inline constexpr int ScriptColumn = 25;
inline constexpr int RemarkColumn = 26;
inline constexpr int ScriptMaxLength = 196;
inline constexpr int ReadProgressMaximum = 26;
inline constexpr int WriteProgressMaximum = 29;

// The page's definition: parameters, read and write plans, B3 and B22.
const PageDefinition &definition();

// The script as the indicator takes it: between the characters 234 and 235 (Windows-1252).
QString framedScript(const QString &script);

// The handshake code 1 (Xon/Xoff) that interface 1 of Tolva, Meridal and Sarvent no longer offers;
// the hardware handshake (0) takes its place. Quintor keeps it.
inline constexpr int XonXoffCode = 1;
inline constexpr int HardwareHandshakeCode = 0;
bool replacesXonXoff(const QVariant &handshake, int model);
// The red note beside the handshake of interface 1, in every language.
QString xonXoffNote();
// The page's protocol block about the replacement; process is "Parameter-Laden" or "Parameter-Lesen".
QString xonXoffBlock(const QString &process, const QString &frameCaption);

// The message when the script cannot go to the indicator over this connection.
QString scriptOnlyOverInterface1();
// The protocol block of a script the write left out because the interface's answer was not proven.
QString scriptNotSentBlock();

} // namespace sv::sst
