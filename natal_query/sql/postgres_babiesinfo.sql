-- The English edition's tables (Doctors, Parents, Babies) on a PostgreSQL server.
-- Load it once into the hospital's database, as a role that may create tables:
--   psql -v ON_ERROR_STOP=1 -h HOST -d DATABASE -U OWNER -f postgres_babiesinfo.sql
-- It runs as one transaction: either all three tables are made or none.
--
-- The names are quoted because the program's statements spell them in mixed
-- case. Text sorts byte-wise (COLLATE "C") as it does in the file, money is an
-- exact decimal and dates are dates. DoctorID is deliberately not a foreign
-- key: a baby may name a doctor the hospital no longer lists.
BEGIN;

CREATE TABLE "Doctors" (
  "PracNum" text COLLATE "C" PRIMARY KEY NOT NULL,
  "Doctor"  text COLLATE "C" NOT NULL,
  "Tariff"  numeric(19, 4) NOT NULL
);

CREATE TABLE "Parents" (
  "AccNom"  integer PRIMARY KEY NOT NULL,
  "Surname" text COLLATE "C" NOT NULL,
  "Suburb"  text COLLATE "C" NOT NULL
);

CREATE TABLE "Babies" (
  "Surname"    text COLLATE "C" NOT NULL,
  "FirstName"  text COLLATE "C" NOT NULL,
  "DOB"        date NOT NULL,
  "Weight"     double precision NOT NULL,
  "Gender"     text COLLATE "C" NOT NULL CHECK ("Gender" IN ('M', 'F')),
  "DaysInHosp" integer NOT NULL,
  "DoctorID"   text COLLATE "C",
  "AccNom"     integer
);

COMMIT;
