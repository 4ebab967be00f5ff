-- Sample birth records of the Afrikaans edition (BABAINFO.mdb).
-- Dates are stored as yyyy-mm-dd text so that Year, Month and ORDER BY work.
-- Tariffs are money amounts (declared CURRENCY, shown as money in the grid).
PRAGMA foreign_keys = OFF;
BEGIN;

CREATE TABLE Dokters (
  PraktykNom TEXT PRIMARY KEY NOT NULL,   -- a second doctor with the same number is refused
  Dokter  TEXT NOT NULL,
  Tarief  CURRENCY NOT NULL
);

CREATE TABLE Ouers (
  RekNom  INTEGER PRIMARY KEY NOT NULL,
  Van TEXT NOT NULL,
  Woonbuurt  TEXT NOT NULL
);

-- DokterID is deliberately not a foreign key: a baby may name a doctor the
-- hospital no longer lists.
CREATE TABLE Babas (
  Van    TEXT NOT NULL,
  Voornaam  TEXT NOT NULL,
  Geb        DATE NOT NULL,
  Gewig     REAL NOT NULL,
  Geslag     TEXT NOT NULL CHECK (Geslag IN ('M', 'F')),
  DaeInHosp INTEGER NOT NULL,
  DokterID   TEXT,
  RekNom     INTEGER
);

INSERT INTO Dokters (PraktykNom, Dokter, Tarief) VALUES
  ('ABR112', 'ABRAHAMS J', 480.00),
  ('NEL405', 'NEL M', 520.00),
  ('VDM230', 'VAN DER MERWE P', 610.00),
  ('MOK518', 'MOKOENA T', 450.00),
  ('SMI907', 'SMITH R', 505.50);

INSERT INTO Ouers (RekNom, Van, Woonbuurt) VALUES
  (1001, 'Frost', 'Montana'),
  (1002, 'Pike', 'Wonderboom'),
  (1003, 'Botha', 'Sinoville'),
  (1004, 'Dlamini', 'Rooihuiskraal'),
  (1005, 'Naidoo', 'Sinoville'),
  (1006, 'Coetzee', 'Rooihuiskraal'),
  (1007, 'Venter', 'Centurion'),
  (1008, 'Mahlangu', 'Sinoville'),
  (1009, 'Pretorius', 'Rooihuiskraal'),
  (1010, 'Jacobs', 'Arcadia'),
  (1011, 'Khumalo', 'Centurion'),
  (1012, 'Steyn', 'Sinoville'),
  (1013, 'Olivier', 'Wonderboom');

INSERT INTO Babas (Van, Voornaam, Geb, Gewig, Geslag, DaeInHosp, DokterID, RekNom) VALUES
  ('Frost', 'Emma', '2008-03-02', 3.20, 'F', 4, 'NEL405', 1001),
  ('Frost', 'Liam', '2006-11-19', 3.85, 'M', 3, 'SMI907', 1001),
  ('Frost', 'Noah', '2009-07-08', 3.05, 'M', 6, 'XYZ999', 1001),
  ('Pike', 'Wilfred', '2007-06-06', 3.60, 'M', 2, 'ABR112', 1002),
  ('Botha', 'Anri', '2008-01-14', 3.10, 'F', 3, 'VDM230', 1003),
  ('Botha', 'Ruben', '2008-01-22', 3.70, 'M', 2, 'VDM230', 1003),
  ('Dlamini', 'Thandi', '2008-05-30', 2.95, 'F', 7, 'MOK518', 1004),
  ('Dlamini', 'Sipho', '2008-01-05', 3.40, 'M', 4, 'MOK518', 1004),
  ('Dlamini', 'Ayanda', '2009-09-14', 3.20, 'F', 3, 'MOK518', 1004),
  ('Naidoo', 'Priya', '2007-09-12', 3.25, 'F', 2, 'NEL405', 1005),
  ('Naidoo', 'Kavya', '2008-02-29', 3.10, 'F', 5, 'NEL405', 1005),
  ('Naidoo', 'Ravi', '2009-02-17', 3.90, 'M', 2, 'NEL405', 1005),
  ('Coetzee', 'Marike', '2008-08-08', 3.55, 'F', 3, 'ABR112', 1006),
  ('Coetzee', 'Ru', '2009-04-01', 3.30, 'M', 5, 'ABR112', 1006),
  ('Mahlangu', 'Lerato', '2008-11-23', 3.15, 'F', 4, 'MOK518', 1008),
  ('Mahlangu', 'Bongani', '2008-01-30', 4.05, 'M', 2, 'MOK518', 1008),
  ('Pretorius', 'Elize', '2006-02-27', 3.45, 'F', 3, 'SMI907', 1009),
  ('Pretorius', 'Ruan', '2008-06-15', 3.35, 'M', 3, 'SMI907', 1009),
  ('Steyn', 'Carla', '2009-10-09', 3.00, 'F', 6, 'VDM230', 1012),
  ('Steyn', 'Rudolph', '2008-12-03', 3.80, 'M', 2, 'VDM230', 1012),
  ('Venter', 'Ruth', '2008-01-09', 3.05, 'F', 3, 'NEL405', 1007),
  ('Venter', 'Pieter', '2007-03-18', 3.65, 'M', 2, 'NEL405', 1007),
  ('Jacobs', 'Nadia', '2008-01-17', 2.85, 'F', 8, 'ABR112', 1010),
  ('Jacobs', 'Kyle', '2008-04-11', 3.95, 'M', 2, 'ABR112', 1010),
  ('Khumalo', 'Zanele', '2008-07-04', 3.30, 'F', 5, 'MOK518', 1011),
  ('Khumalo', 'Sizwe', '2007-12-28', 3.75, 'M', 2, 'MOK518', 1011),
  ('Olivier', 'Mia', '2009-01-21', 3.40, 'F', 3, 'SMI907', 1013),
  ('Olivier', 'Jan', '2008-01-26', 3.50, 'M', 3, 'SMI907', 1013);

COMMIT;
