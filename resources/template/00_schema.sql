-- The configuration database. Dates are ISO text (yyyy-MM-dd HH:mm:ss), Booleans -1 / 0.
-- Every area table starts with the same five key columns; its parameters follow from column 5 on,
-- in the order its page keeps them (added by the area's manifest, kept in tblManifest).

CREATE TABLE tblKonfigurationen (
    Konfig_ID       TEXT NOT NULL UNIQUE,
    Indicator_ID    INTEGER,
    Name            TEXT,
    Fabrik_Nr       TEXT,
    Datum_2         DATETIME,
    Datum_1         DATETIME,
    Bearbeiter      TEXT,
    Vorgang         TEXT,
    Bemerkungen     TEXT,
    Platinen_ID     TEXT,
    Firmware        TEXT,
    Schreibschutz   BOOLEAN DEFAULT 0,
    Freigabe        BOOLEAN DEFAULT 0,
    Original        BOOLEAN DEFAULT 0,
    ProgrammVersion TEXT,
    USER_ID         TEXT,
    PC_ID           TEXT
);
CREATE UNIQUE INDEX ixKonfigurationenKey ON tblKonfigurationen (Fabrik_Nr, Datum_2, Indicator_ID);

CREATE TABLE tblKon_WBJustage (Konfig_ID TEXT, IndicatorID INTEGER, Fabrik_Nr TEXT, konDate DATETIME, konReserve INTEGER DEFAULT 0);
CREATE TABLE tblKon_WBEinstellungen (Konfig_ID TEXT, IndicatorID INTEGER, Fabrik_Nr TEXT, konDate DATETIME, konReserve INTEGER DEFAULT 0);
CREATE TABLE tblKon_Tier (Konfig_ID TEXT, IndicatorID INTEGER, Fabrik_Nr TEXT, konDate DATETIME, konReserve INTEGER DEFAULT 0);
CREATE TABLE tblKon_Summieren (Konfig_ID TEXT, IndicatorID INTEGER, Fabrik_Nr TEXT, konDate DATETIME, konReserve INTEGER DEFAULT 0);
CREATE TABLE tblKon_Statistik (Konfig_ID TEXT, IndicatorID INTEGER, Fabrik_Nr TEXT, konDate DATETIME, konReserve INTEGER DEFAULT 0);
CREATE TABLE tblKon_Tarieren (Konfig_ID TEXT, IndicatorID INTEGER, Fabrik_Nr TEXT, konDate DATETIME, konReserve INTEGER DEFAULT 0);
CREATE TABLE tblKon_TastenSperre (Konfig_ID TEXT, IndicatorID INTEGER, Fabrik_Nr TEXT, konDate DATETIME, konReserve INTEGER DEFAULT 0);
CREATE TABLE tblKon_Variablen (Konfig_ID TEXT, IndicatorID INTEGER, Fabrik_Nr TEXT, konDate DATETIME, konReserve INTEGER DEFAULT 0);
CREATE TABLE tblKon_Licht (Konfig_ID TEXT, IndicatorID INTEGER, Fabrik_Nr TEXT, konDate DATETIME, konReserve INTEGER DEFAULT 0);
CREATE TABLE tblKon_AnalogAusgang (Konfig_ID TEXT, IndicatorID INTEGER, Fabrik_Nr TEXT, konDate DATETIME, konReserve INTEGER DEFAULT 0);
CREATE TABLE tblKon_DigitalIO (Konfig_ID TEXT, IndicatorID INTEGER, Fabrik_Nr TEXT, konDate DATETIME, konReserve INTEGER DEFAULT 0);
CREATE TABLE tblKon_Batterie (Konfig_ID TEXT, IndicatorID INTEGER, Fabrik_Nr TEXT, konDate DATETIME, konReserve INTEGER DEFAULT 0);
CREATE TABLE tblKon_Schnittstellen (Konfig_ID TEXT, IndicatorID INTEGER, Fabrik_Nr TEXT, konDate DATETIME, konReserve INTEGER DEFAULT 0);
CREATE TABLE tblKon_Makros (Konfig_ID TEXT, IndicatorID INTEGER, Fabrik_Nr TEXT, konDate DATETIME, konReserve INTEGER DEFAULT 0);
CREATE TABLE tblKon_KopfFusstexte (Konfig_ID TEXT, IndicatorID INTEGER, Fabrik_Nr TEXT, konDate DATETIME, konReserve INTEGER DEFAULT 0);
CREATE TABLE tblKon_Information (Konfig_ID TEXT, IndicatorID INTEGER, Fabrik_Nr TEXT, konDate DATETIME, konReserve INTEGER DEFAULT 0);
CREATE TABLE tblKon_DruckerEinstellungen (Konfig_ID TEXT, IndicatorID INTEGER, Fabrik_Nr TEXT, konDate DATETIME, konReserve INTEGER DEFAULT 0);
CREATE TABLE tblKon_Uhr (Konfig_ID TEXT, IndicatorID INTEGER, Fabrik_Nr TEXT, konDate DATETIME, konReserve INTEGER DEFAULT 0);
CREATE TABLE tblKon_AutoAusgabe (Konfig_ID TEXT, IndicatorID INTEGER, Fabrik_Nr TEXT, konDate DATETIME, konReserve INTEGER DEFAULT 0);
CREATE TABLE tblKon_Allgemein (Konfig_ID TEXT, IndicatorID INTEGER, Fabrik_Nr TEXT, konDate DATETIME, konReserve INTEGER DEFAULT 0);
CREATE TABLE tblKon_AlibiSpeicher (Konfig_ID TEXT, IndicatorID INTEGER, Fabrik_Nr TEXT, konDate DATETIME, konReserve INTEGER DEFAULT 0);

-- One stored configuration has at most one row per area table.
CREATE UNIQUE INDEX ixKon_WBJustage ON tblKon_WBJustage (Fabrik_Nr, konDate, IndicatorID);
CREATE UNIQUE INDEX ixKon_WBEinstellungen ON tblKon_WBEinstellungen (Fabrik_Nr, konDate, IndicatorID);
CREATE UNIQUE INDEX ixKon_Tier ON tblKon_Tier (Fabrik_Nr, konDate, IndicatorID);
CREATE UNIQUE INDEX ixKon_Summieren ON tblKon_Summieren (Fabrik_Nr, konDate, IndicatorID);
CREATE UNIQUE INDEX ixKon_Statistik ON tblKon_Statistik (Fabrik_Nr, konDate, IndicatorID);
CREATE UNIQUE INDEX ixKon_Tarieren ON tblKon_Tarieren (Fabrik_Nr, konDate, IndicatorID);
CREATE UNIQUE INDEX ixKon_TastenSperre ON tblKon_TastenSperre (Fabrik_Nr, konDate, IndicatorID);
CREATE UNIQUE INDEX ixKon_Variablen ON tblKon_Variablen (Fabrik_Nr, konDate, IndicatorID);
CREATE UNIQUE INDEX ixKon_Licht ON tblKon_Licht (Fabrik_Nr, konDate, IndicatorID);
CREATE UNIQUE INDEX ixKon_AnalogAusgang ON tblKon_AnalogAusgang (Fabrik_Nr, konDate, IndicatorID);
CREATE UNIQUE INDEX ixKon_DigitalIO ON tblKon_DigitalIO (Fabrik_Nr, konDate, IndicatorID);
CREATE UNIQUE INDEX ixKon_Batterie ON tblKon_Batterie (Fabrik_Nr, konDate, IndicatorID);
CREATE UNIQUE INDEX ixKon_Schnittstellen ON tblKon_Schnittstellen (Fabrik_Nr, konDate, IndicatorID);
CREATE UNIQUE INDEX ixKon_Makros ON tblKon_Makros (Fabrik_Nr, konDate, IndicatorID);
CREATE UNIQUE INDEX ixKon_KopfFusstexte ON tblKon_KopfFusstexte (Fabrik_Nr, konDate, IndicatorID);
CREATE UNIQUE INDEX ixKon_Information ON tblKon_Information (Fabrik_Nr, konDate, IndicatorID);
CREATE UNIQUE INDEX ixKon_DruckerEinstellungen ON tblKon_DruckerEinstellungen (Fabrik_Nr, konDate, IndicatorID);
CREATE UNIQUE INDEX ixKon_Uhr ON tblKon_Uhr (Fabrik_Nr, konDate, IndicatorID);
CREATE UNIQUE INDEX ixKon_AutoAusgabe ON tblKon_AutoAusgabe (Fabrik_Nr, konDate, IndicatorID);
CREATE UNIQUE INDEX ixKon_Allgemein ON tblKon_Allgemein (Fabrik_Nr, konDate, IndicatorID);
CREATE UNIQUE INDEX ixKon_AlibiSpeicher ON tblKon_AlibiSpeicher (Fabrik_Nr, konDate, IndicatorID);

-- The parameter columns of the area tables as their manifests declare them: which parameter
-- (AddressID in tblAdressen) each column holds; no AddressID: a column the page keeps unsent.
CREATE TABLE tblManifest (
    Tabelle   TEXT NOT NULL,
    Position  INTEGER NOT NULL,
    Spalte    TEXT NOT NULL,
    AddressID TEXT,
    PRIMARY KEY (Tabelle, Position)
);

-- Device parameter addresses, one row per parameter or command and model.
CREATE TABLE tblAdressen (
    ID               TEXT NOT NULL,
    IndicatorID      INTEGER NOT NULL,
    Adresse          TEXT,
    Min              TEXT,
    Max              TEXT,
    "Default"        TEXT,
    Eichsiegelschutz BOOLEAN DEFAULT 0,
    Beschreibung     TEXT,
    Firmware         TEXT,
    PRIMARY KEY (ID, IndicatorID)
);

-- Entries of the pages' selection lists.
CREATE TABLE tblKonstanten (
    FormName    TEXT NOT NULL,
    ControlName TEXT NOT NULL,
    IndiactorID INTEGER NOT NULL,
    LanguageNr  INTEGER NOT NULL,
    WertName    TEXT,
    WertID      INTEGER,
    Sort        INTEGER
);
CREATE INDEX ixKonstanten ON tblKonstanten (FormName, ControlName, IndiactorID, LanguageNr);

-- The area tree: models (level 1) and nodes (levels 2 to 6).
CREATE TABLE tblLevel_1 (Level_0_ID INTEGER, Level_1_ID INTEGER PRIMARY KEY, Feld_1 TEXT, Feld_6 BOOLEAN DEFAULT -1);
CREATE TABLE tblLevel_2 (Level_2_ID INTEGER PRIMARY KEY, Level_1_ID INTEGER, Feld_1 TEXT, Feld_2 BOOLEAN DEFAULT -1, Feld_3 TEXT, Feld_4 TEXT, Feld_5 TEXT);
CREATE TABLE tblLevel_3 (Level_3_ID INTEGER PRIMARY KEY, Level_2_ID INTEGER, Feld_1 TEXT, Feld_2 BOOLEAN DEFAULT -1, Feld_3 TEXT, Feld_4 TEXT, Feld_5 TEXT);
CREATE TABLE tblLevel_4 (Level_4_ID INTEGER PRIMARY KEY, Level_3_ID INTEGER, Feld_1 TEXT, Feld_2 BOOLEAN DEFAULT -1, Feld_3 TEXT, Feld_4 TEXT, Feld_5 TEXT);
CREATE TABLE tblLevel_5 (Level_5_ID INTEGER PRIMARY KEY, Level_4_ID INTEGER, Feld_1 TEXT, Feld_2 BOOLEAN DEFAULT -1, Feld_3 TEXT, Feld_4 TEXT, Feld_5 TEXT);
CREATE TABLE tblLevel_6 (Level_6_ID INTEGER PRIMARY KEY, Level_5_ID INTEGER, Feld_1 TEXT, Feld_2 BOOLEAN DEFAULT -1, Feld_3 TEXT, Feld_4 TEXT, Feld_5 TEXT);

-- Start-up defaults, read by position: 1 language, 2 serial port (0 = TCP/IP), 3 line settings,
-- 4 handshake, 6 device-side port, 7 database version.
CREATE TABLE tblSettings (
    ID           INTEGER PRIMARY KEY,
    Sprache      INTEGER,
    ComPort      INTEGER,
    ComSettings  TEXT,
    Handshaking  INTEGER,
    Reserve      TEXT,
    ComIndicator INTEGER,
    Version      TEXT
);
