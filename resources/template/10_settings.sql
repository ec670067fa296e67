INSERT INTO tblSettings (ID, Sprache, ComPort, ComSettings, Handshaking, Reserve, ComIndicator, Version)
VALUES (1, 0, 1, '9600,N,8,1', 0, NULL, 1, '2.0.1');

-- Models as the chooser and the model box list them, per language (0 German, 1 English).
INSERT INTO tblLevel_1 (Level_0_ID, Level_1_ID, Feld_1, Feld_6) VALUES
    (0, 10, 'Tolva', -1), (1, 11, 'Tolva', -1),
    (0, 20, 'Meridal', -1), (1, 21, 'Meridal', -1),
    (0, 30, 'Quintor', -1), (1, 31, 'Quintor', -1),
    (0, 40, 'Sarvent', -1), (1, 41, 'Sarvent', -1);
