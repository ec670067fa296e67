// The program's shared state: one typed home for every value that windows, pages and the core
// share. Names follow the rest of the program (gint..., gstr..., gbln...). A null QVariant is Null,
// kept apart from the empty text.
#pragma once

#include "core/PartValues.h"
#include "core/db/Database.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <array>
#include <map>

namespace sv {

using ValueArray = QVector<QVariant>;

enum ExImMode : int {
    ExImExportFile = 0,
    ExImImportFile = 1,
    ExImExportReplica = 2,
    ExImImportReplica = 3,
    ExImImportPrevious = 4,
};

enum DupChoice : int {
    DupKeep = 0,
    DupKeepAll = 1,
    DupOverwrite = 2,
    DupOverwriteAll = 3,
    DupCancel = 4,
};

struct SharedState {
    // Model, language and settings
    int gintIndicatorID = 0;
    int gintLanguageNr = 0;
    int gintComPort = 0;
    QString gstrComSettings;
    int gintHandshaking = 0;
    int gintComIndicator = 0;
    bool gblnShowRTFEditor = false;
    int gbytReplication = 0;
    QString gstrReplicaPath;
    // The replica's connection, opened by the first save that replicates and kept while the program
    // runs: every open of a keyed file derives its key, which costs more than the save itself.
    db::Database gconReplica;
    std::array<QString, 2> gstrDecSep{QStringLiteral(","), QStringLiteral(".")};
    db::Database gconDB;
    QString gstrDbVersion;
    QString gstrOldDbPath;
    bool gblnTreeReady = false;

    // Current configuration
    QString gstrFabrikNr;
    QString gstrKonfigDatum;
    qint64 glngKonfigFirmware = 0;
    bool gblnLoadChosen = false;
    bool gblnOriginal = false;
    bool gblnFreshFromDevice = false;

    // Identified indicator
    qint64 glngFirmwareNr = 0;
    QString gstrFirmware;
    QString gstrDeviceFabrikNr;
    QString gstrPlatinenNr;
    int gbytRevision = 0;
    bool gblnSealClosed = false;
    bool gblnSealKnown = true; // false: 114 was not answered; the seal then counts as closed
    int gbytOptClock = 0;
    int gbytOptAlibi = 0;
    int gbytOptEthernet = 0;
    int gbytOptProfibus = 0;
    int gbytOptAnalog = 0;
    bool gblnOnline = false;
    bool gblnLinkOpen = false;
    bool gblnPasswordOk = false;
    // The line went away under an exchange (peer closed, port lost). Set by the link layer, cleared
    // when a new line becomes active; a transfer stops at once when it sees it.
    bool gblnLineLost = false;
    QString gstrDevicePassword;

    // Transfers
    QVariant gvarStatus = 0;
    bool gblnBusy = false;
    int gblnDirectWrite = 0;
    std::array<int, 6> gintSkipArea{};
    bool gblnSendComplete = false;
    QByteArray gstrRxBuffer;
    QString gstrAdrAdresse;
    QString gstrAdrMin;
    QString gstrAdrMax;
    QString gstrAdrDefault;
    bool gblnAdrEichsiegelschutz = false;
    qint64 glngAdrFirmware = 0;

    // Exchange and dialogs
    QString gstrExImFile;
    bool gblnExImImport = false;
    int gbytExImMode = ExImExportFile;
    int gbytDupChoice = DupKeep;
    QString gstrDupKonfigID;
    bool gblnInfoFromMenu = false;
    int gintWarnAnswer = 0;
    // The program is being left: the pages are unloaded and no field check may show a box any more.
    bool gblnUnloading = false;

    // Area value arrays, one per area table, keyed by the array's name (gvarKonWBEinstellungen ...).
    // They live here, not in the pages, so they outlive a rebuild of the area tree.
    std::map<QString, ValueArray> areaValues;

    ValueArray &gvarKon(const QString &arrayName) { return areaValues[arrayName]; }
    // The parts of the values the pages keep part by part (PartValues.h), by array and column, as the
    // pages know them now: what a save keeps of a column its array holds Null while a part is not
    // known.
    std::map<QString, std::map<int, PartValues>> areaParts;
};

SharedState &state();
// Back to the values of a fresh start (closes the database connection); for tests.
void resetSharedState();

} // namespace sv
