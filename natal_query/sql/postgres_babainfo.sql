-- The Afrikaans edition's tables (Dokters, Ouers, Babas) on a PostgreSQL server.
-- Load it once into the hospital's database, as a role that may create tables:
--   psql -v ON_ERROR_STOP=1 -h HOST -d DATABASE -U OWNER -f postgres_babainfo.sql
-- It runs as one transaction: either all three tables are made or none.
--
-- The names are quoted because the program's statements spell them in mixed
-- case. Text sorts byte-wise (COLLATE "C") as it does in the file, money is an
-- exact decimal and dates are dates. DokterID is deliberately not a foreign
-- key: a baby may name a doctor the hospital no longer lists.
BEGIN;

CREATE TABLE "Dokters" (
  "PraktykNom" text COLLATE "C" PRIMARY KEY NOT NULL,
  "Dokter"     text COLLATE "C" NOT NULL,
  "Tarief"     numeric(19, 4) NOT NULL
);

CREATE TABLE "Ouers" (
  "RekNom"    integer PRIMARY KEY NOT NULL,
  "Van"       text COLLATE "C" NOT NULL,
  "Woonbuurt" text COLLATE "C" NOT NULL
);

CREATE TABLE "Babas" (
  "Van"       text COLLATE "C" NOT NULL,
  "Voornaam"  text COLLATE "C" NOT NULL,
  "Geb"       date NOT NULL,
  "Gewig"     double precision NOT NULL,
  "Geslag"    text COLLATE "C" NOT NULL CHECK ("Geslag" IN ('M', 'F')),
  "DaeInHosp" integer NOT NULL,
  "DokterID"  text COLLATE "C",
  "RekNom"    integer
);

COMMIT;
