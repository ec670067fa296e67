-- Factory defaults ("Default") and working copy ("@@@@@@") of every model, dated 2001-12-31 12:00:00.
-- The Konfig_ID date part is the program's fixed date text (dd.MM.yyyy HH:mm:ss).
CREATE TEMP TABLE special (model INTEGER, fabrik TEXT, name TEXT);
INSERT INTO special VALUES
    (1, 'Default', 'Tolva'), (1, '@@@@@@', 'Tolva'),
    (2, 'Default', 'Meridal'), (2, '@@@@@@', 'Meridal'),
    (3, 'Default', 'Quintor'), (3, '@@@@@@', 'Quintor'),
    (4, 'Default', 'Sarvent'), (4, '@@@@@@', 'Sarvent');

INSERT INTO tblKonfigurationen (Konfig_ID, Indicator_ID, Name, Fabrik_Nr, Datum_2, Datum_1, Bearbeiter, Vorgang,
    Bemerkungen, Platinen_ID, Firmware, Schreibschutz, Freigabe, Original, ProgrammVersion, USER_ID, PC_ID)
SELECT model || fabrik || '31.12.2001 12:00:00', model, name, fabrik, '2001-12-31 12:00:00', '2001-12-31 12:00:00',
    'strUser', 'Vorgang1', '', '000000', '', 0, 0, 0, '2.0.1', '', ''
FROM special;

-- Area rows for the models the save writes them for (a test keeps this in step with the save).
-- Parameter defaults of these rows are set by the area files that follow.
INSERT INTO tblKon_WBJustage (Konfig_ID, IndicatorID, Fabrik_Nr, konDate, konReserve)
    SELECT model || fabrik || '31.12.2001 12:00:00', model, fabrik, '2001-12-31 12:00:00', 0 FROM special WHERE model IN (1,2,3,4);
INSERT INTO tblKon_WBEinstellungen (Konfig_ID, IndicatorID, Fabrik_Nr, konDate, konReserve)
    SELECT model || fabrik || '31.12.2001 12:00:00', model, fabrik, '2001-12-31 12:00:00', 0 FROM special WHERE model IN (1,2,3,4);
INSERT INTO tblKon_Tier (Konfig_ID, IndicatorID, Fabrik_Nr, konDate, konReserve)
    SELECT model || fabrik || '31.12.2001 12:00:00', model, fabrik, '2001-12-31 12:00:00', 0 FROM special WHERE model IN (1,2,3,4);
INSERT INTO tblKon_Summieren (Konfig_ID, IndicatorID, Fabrik_Nr, konDate, konReserve)
    SELECT model || fabrik || '31.12.2001 12:00:00', model, fabrik, '2001-12-31 12:00:00', 0 FROM special WHERE model IN (2,4);
INSERT INTO tblKon_Statistik (Konfig_ID, IndicatorID, Fabrik_Nr, konDate, konReserve)
    SELECT model || fabrik || '31.12.2001 12:00:00', model, fabrik, '2001-12-31 12:00:00', 0 FROM special WHERE model IN (2);
INSERT INTO tblKon_Tarieren (Konfig_ID, IndicatorID, Fabrik_Nr, konDate, konReserve)
    SELECT model || fabrik || '31.12.2001 12:00:00', model, fabrik, '2001-12-31 12:00:00', 0 FROM special WHERE model IN (1,2,4);
INSERT INTO tblKon_TastenSperre (Konfig_ID, IndicatorID, Fabrik_Nr, konDate, konReserve)
    SELECT model || fabrik || '31.12.2001 12:00:00', model, fabrik, '2001-12-31 12:00:00', 0 FROM special WHERE model IN (1,2,4);
INSERT INTO tblKon_Variablen (Konfig_ID, IndicatorID, Fabrik_Nr, konDate, konReserve)
    SELECT model || fabrik || '31.12.2001 12:00:00', model, fabrik, '2001-12-31 12:00:00', 0 FROM special WHERE model IN (1,2,4);
INSERT INTO tblKon_Licht (Konfig_ID, IndicatorID, Fabrik_Nr, konDate, konReserve)
    SELECT model || fabrik || '31.12.2001 12:00:00', model, fabrik, '2001-12-31 12:00:00', 0 FROM special WHERE model IN (1,2,4);
INSERT INTO tblKon_AnalogAusgang (Konfig_ID, IndicatorID, Fabrik_Nr, konDate, konReserve)
    SELECT model || fabrik || '31.12.2001 12:00:00', model, fabrik, '2001-12-31 12:00:00', 0 FROM special WHERE model IN (1,2,4);
INSERT INTO tblKon_DigitalIO (Konfig_ID, IndicatorID, Fabrik_Nr, konDate, konReserve)
    SELECT model || fabrik || '31.12.2001 12:00:00', model, fabrik, '2001-12-31 12:00:00', 0 FROM special WHERE model IN (1,2);
INSERT INTO tblKon_Batterie (Konfig_ID, IndicatorID, Fabrik_Nr, konDate, konReserve)
    SELECT model || fabrik || '31.12.2001 12:00:00', model, fabrik, '2001-12-31 12:00:00', 0 FROM special WHERE model IN (1,2,3,4);
INSERT INTO tblKon_Schnittstellen (Konfig_ID, IndicatorID, Fabrik_Nr, konDate, konReserve)
    SELECT model || fabrik || '31.12.2001 12:00:00', model, fabrik, '2001-12-31 12:00:00', 0 FROM special WHERE model IN (1,2,3,4);
INSERT INTO tblKon_Makros (Konfig_ID, IndicatorID, Fabrik_Nr, konDate, konReserve)
    SELECT model || fabrik || '31.12.2001 12:00:00', model, fabrik, '2001-12-31 12:00:00', 0 FROM special WHERE model IN (1,2,3,4);
INSERT INTO tblKon_KopfFusstexte (Konfig_ID, IndicatorID, Fabrik_Nr, konDate, konReserve)
    SELECT model || fabrik || '31.12.2001 12:00:00', model, fabrik, '2001-12-31 12:00:00', 0 FROM special WHERE model IN (1,2,3,4);
INSERT INTO tblKon_Information (Konfig_ID, IndicatorID, Fabrik_Nr, konDate, konReserve)
    SELECT model || fabrik || '31.12.2001 12:00:00', model, fabrik, '2001-12-31 12:00:00', 0 FROM special WHERE model IN (1,2,3,4);
INSERT INTO tblKon_DruckerEinstellungen (Konfig_ID, IndicatorID, Fabrik_Nr, konDate, konReserve)
    SELECT model || fabrik || '31.12.2001 12:00:00', model, fabrik, '2001-12-31 12:00:00', 0 FROM special WHERE model IN (1,2,3,4);
INSERT INTO tblKon_Uhr (Konfig_ID, IndicatorID, Fabrik_Nr, konDate, konReserve)
    SELECT model || fabrik || '31.12.2001 12:00:00', model, fabrik, '2001-12-31 12:00:00', 0 FROM special WHERE model IN (1,2,3,4);
INSERT INTO tblKon_AutoAusgabe (Konfig_ID, IndicatorID, Fabrik_Nr, konDate, konReserve)
    SELECT model || fabrik || '31.12.2001 12:00:00', model, fabrik, '2001-12-31 12:00:00', 0 FROM special WHERE model IN (1,2,3,4);
INSERT INTO tblKon_Allgemein (Konfig_ID, IndicatorID, Fabrik_Nr, konDate, konReserve)
    SELECT model || fabrik || '31.12.2001 12:00:00', model, fabrik, '2001-12-31 12:00:00', 0 FROM special WHERE model IN (1,2,3,4);
INSERT INTO tblKon_AlibiSpeicher (Konfig_ID, IndicatorID, Fabrik_Nr, konDate, konReserve)
    SELECT model || fabrik || '31.12.2001 12:00:00', model, fabrik, '2001-12-31 12:00:00', 0 FROM special WHERE model IN (1,2,3,4);
DROP TABLE special;
