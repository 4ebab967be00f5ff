#!/usr/bin/env bash
# generate.sh EDITION OUT.mdb [BABIES]: a birth-records database of BABIES
# babies (default 1,000,000) with the sample's doctors and parents plus
# 200 doctors and 100,000 parents' accounts more. Deterministic.
set -euo pipefail
edition=$1; out=$2; babies=${3:-1000000}
here=$(cd "$(dirname "$0")" && pwd)
src=$here/../../natal_query/sql
if [ "$edition" = af ]; then
  sql=$src/babainfo.sql; D=Dokters; P=Ouers; B=Babas; PN=PraktykNom; DN=Dokter; T=Tarief; AN=RekNom; SN=Van; SB=Woonbuurt
  FN=Voornaam; DOB=Geb; W=Gewig; G=Geslag; DH=DaeInHosp; DID=DokterID
else
  sql=$src/babiesinfo.sql; D=Doctors; P=Parents; B=Babies; PN=PracNum; DN=Doctor; T=Tariff; AN=AccNom; SN=Surname; SB=Suburb
  FN=FirstName; DOB=DOB; W=Weight; G=Gender; DH=DaysInHosp; DID=DoctorID
fi
rm -f "$out"
sqlite3 -bail "$out" ".read $sql"
sqlite3 -bail "$out" <<SQL
CREATE TEMP TABLE surnames(i INTEGER PRIMARY KEY, s TEXT);
INSERT INTO surnames(s) VALUES ('Frost'),('Pike'),('Botha'),('Dlamini'),('Naidoo'),('Coetzee'),('Venter'),
 ('Mahlangu'),('Pretorius'),('Jacobs'),('Khumalo'),('Steyn'),('Olivier'),('Nkosi'),('Smit'),('Fourie'),('Meyer'),
 ('Ndlovu'),('Kruger'),('Pillay'),('Zulu'),('Swart'),('Moodley'),('Erasmus'),('Mokoena'),('Visser'),('Louw'),
 ('Sithole'),('Marais'),('Hendricks'),('Govender'),('Bester');
CREATE TEMP TABLE names(i INTEGER PRIMARY KEY, s TEXT);
INSERT INTO names(s) VALUES ('Emma'),('Liam'),('Noah'),('Anri'),('Ruben'),('Thandi'),('Sipho'),('Ayanda'),('Priya'),
 ('Kavya'),('Ravi'),('Marike'),('Ru'),('Lerato'),('Bongani'),('Elize'),('Ruan'),('Carla'),('Rudolph'),('Ruth'),
 ('Pieter'),('Nadia'),('Kyle'),('Zanele'),('Sizwe'),('Mia'),('Jan'),('Lwazi'),('Annika'),('Dewald');
CREATE TEMP TABLE suburbs(i INTEGER PRIMARY KEY, s TEXT);
INSERT INTO suburbs(s) VALUES ('Sinoville'),('Rooihuiskraal'),('Montana'),('Wonderboom'),('Centurion'),('Arcadia'),
 ('Mamelodi'),('Hatfield'),('Garsfontein'),('Lynnwood');
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)
INSERT INTO $D ($PN, $DN, $T) SELECT printf('GEN%03d', i), printf('DOCTOR %03d', i), 400 + (i * 37) % 300 FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)
INSERT INTO $P ($AN, $SN, $SB)
 SELECT 2000 + i, (SELECT s FROM surnames WHERE i = 1 + (n.i * 7) % 32), (SELECT s FROM suburbs WHERE i = 1 + (n.i * 13) % 10) FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $babies - 28)
INSERT INTO $B ($SN, $FN, $DOB, $W, $G, $DH, $DID, $AN)
 SELECT (SELECT s FROM surnames WHERE i = 1 + (n.i * 11) % 32),
        (SELECT s FROM names WHERE i = 1 + (n.i * 17) % 30),
        date('2000-01-01', '+' || ((n.i * 7919) % 5844) || ' days'),
        round(2.0 + ((n.i * 31) % 250) / 100.0, 2),
        CASE n.i % 2 WHEN 0 THEN 'F' ELSE 'M' END,
        1 + (n.i * 3) % 10,
        CASE WHEN n.i % 1000 = 0 THEN 'XYZ999' ELSE printf('GEN%03d', 1 + (n.i * 13) % 200) END,
        2001 + (n.i * 101) % 100000
 FROM n;
COMMIT;
SQL
echo "generated $out: $(sqlite3 "$out" "SELECT count(*) FROM $B") babies"
