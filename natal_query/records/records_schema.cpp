// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/records_schema.h"

namespace natal {

namespace {
using Kind = ResultColumn::Kind;
} // namespace

// The babies have no key of their own; their names tell the rows apart for
// a reader.
const std::vector<SchemaTable>& recordTables()
{
    // Holds the table and column names for both editions and turns a column's kind into the type
    // name each engine uses. The list is built on the first call and shared by later callers, so a
    // reference to it stays valid while the program runs. The order of tables and columns is part
    // of the data.
    static const std::vector<SchemaTable> tables = {
        {{"Dokters", "Doctors"},
         {{{"PraktykNom", "PracNum"}, Kind::Text, true},
          {{"Dokter", "Doctor"}, Kind::Text},
          {{"Tarief", "Tariff"}, Kind::Money}}},
        {{"Ouers", "Parents"},
         {{{"RekNom", "AccNom"}, Kind::Integer, true},
          {{"Van", "Surname"}, Kind::Text},
          {{"Woonbuurt", "Suburb"}, Kind::Text}}},
        {{"Babas", "Babies"},
         {{{"Van", "Surname"}, Kind::Text, true},
          {{"Voornaam", "FirstName"}, Kind::Text, true},
          {{"Geb", "DOB"}, Kind::Date},
          {{"Gewig", "Weight"}, Kind::Real},
          {{"Geslag", "Gender"}, Kind::Text},
          {{"DaeInHosp", "DaysInHosp"}, Kind::Integer},
          {{"DokterID", "DoctorID"}, Kind::Text},
          {{"RekNom", "AccNom"}, Kind::Integer}}},
    };
    return tables;
}

// ResultColumn::kindOf() reads each of these names back as the same kind, so the two must change
// together: CURRENCY gives Money again, and INTEGER contains INT and gives Integer.
QString fileTypeOf(ResultColumn::Kind kind)
{
    switch (kind) {
    case Kind::Integer:
        return QStringLiteral("INTEGER");
    case Kind::Real:
        return QStringLiteral("REAL");
    case Kind::Money:
        return QStringLiteral("CURRENCY");
    case Kind::Date:
        return QStringLiteral("DATE");
    case Kind::Text:
        break;
    }
    // Text leaves the switch by its break and ends here.
    return QStringLiteral("TEXT");
}

QString serverTypeOf(ResultColumn::Kind kind)
{
    switch (kind) {
    case Kind::Integer:
        return QStringLiteral("integer");
    case Kind::Real:
        return QStringLiteral("double precision");
    case Kind::Money:
        // The constants give numeric(19,4), which leaves 15 digits before the point.
        return QStringLiteral("numeric(%1,%2)").arg(kMoneyDigits).arg(kMoneyScale);
    case Kind::Date:
        return QStringLiteral("date");
    case Kind::Text:
        break;
    }
    return QStringLiteral("text");
}

} // namespace natal
