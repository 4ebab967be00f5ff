// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/text/edition.h"

#include <array>

namespace natal {

using platform::EditionText;
using platform::PerEdition;

// One of the eight commands of the left-hand panel. A select command has only
// `select`; a change command runs `change` first and then `select`.
struct CommandTexts
{
    const char* buttonName;
    EditionText caption;
    EditionText change;
    EditionText select;
};

struct GridFonts
{
    int cellPixels; // 0: the window's font
    int titlePixels;
};

// The settings file's texts (connection_settings.h): why it cannot be used,
// and what --show-connection prints. Faults of the connection string itself
// are ServerTexts.
struct SettingsTexts
{
    EditionText fault;      // %1 the file, %2 the reason
    EditionText cannotRead; // %1 the system's reason
    EditionText isFolder;
    EditionText notRegular;
    EditionText notUtf8;
    EditionText otherSection;   // %1 the section
    EditionText textAfterQuote; // %1 the line's number, as in the next two
    EditionText openQuote;
    EditionText singleQuoted; // %1 the line
    EditionText notAnEntry;
    EditionText otherKey;        // %1 the key, %2 the only key
    EditionText keyTwice;        // %1 the key
    EditionText noKey;           // %1 the key
    EditionText password;        // %1 the key that holds it
    EditionText fileProviderKey; // %1 the key, %2 the provider
    EditionText noDataSource;
    EditionText unknownProvider; // %1 the provider named, %2 the program's own

    EditionText showOption;    // --help's line for --show-connection
    EditionText noFile;        // %1 the files looked for
    EditionText file;          // %1 the file
    EditionText connectsTo;    // %1 where
    EditionText answerTimeout; // %1 the seconds
    EditionText databaseFile;  // %1 the file, %2 notThere or nothing
    EditionText notThere;
};

// A connection string's faults (connection_string.h, server_address.h), as a
// settings file's reasons, and where a server setting connects, as
// --show-connection says it. The database layer's own messages keep them in
// English, beside the engine's.
struct ServerTexts
{
    EditionText openQuote;
    EditionText textAfterQuote;   // %1 the key
    EditionText loneQuote;        // %1 the key
    EditionText partWithoutValue; // %1 the part
    EditionText keyTwice;         // %1 the key
    EditionText nulInValue;       // %1 the key
    EditionText notPostgres;      // %1 the provider
    EditionText unknownKey;       // %1 the key
    EditionText badAnswerTimeout; // %1 the value, %2 and %3 the least and most seconds
    EditionText badPort;          // %1 the port
    EditionText portList;         // %1 the ports
    EditionText badTargetSession; // %1 the value
    EditionText badSslMode;       // %1 the mode
    EditionText badDatabase;      // %1 the database
    EditionText relativeCa;       // %1 the file
    EditionText verifyWithoutCa;  // %1 the host, %2 the mode

    EditionText onSocket; // %1 the socket's folder
    EditionText onHost;   // %1 the host
    EditionText onDefaultSocket;
    EditionText onService;
    EditionText port;      // before the port, without a host
    EditionText then;      // between the hosts of a list
    EditionText ofService; // %1 the service
    EditionText noTlsLocal;
    EditionText tlsOff;
    EditionText tls;    // %1 the mode
    EditionText withCa; // %1 the file
    EditionText notVerified;
    EditionText serviceCa;
    EditionText overTcp;
    EditionText address;   // %1 where, %2 the database, %3 the user, %4 TLS
    EditionText serviceOr; // before the next two, with a service
    EditionText userName;  // %1 serviceOr or nothing
    EditionText fromLogin; // %1 serviceOr or nothing
};

// What --check says of the query program's own points (query_check.h,
// server_check.h).
struct QueryCheckTexts
{
    EditionText builtIn;
    EditionText settingsFile; // %1 the file
    EditionText database;     // %1 the file
    EditionText missing;
    EditionText otherEditionsFile; // %1 the other edition's file, there in its place
    EditionText hospitalsFile;     // in the mend: the file to copy in
    EditionText notDatabase;
    EditionText server; // %1 where
    EditionText tls;    // %1 the host
    EditionText noTls;
    EditionText notVerified; // %1 the SSL mode
    EditionText tlsMend;
    EditionText rights;        // %1 the role, %2 the tables
    EditionText rightsMissing; // %1 the rights
    EditionText asOwner;
};

// Everything in which the two editions differ, side by side, Afrikaans first.
struct NatalTexts
{
    EditionText windowName;
    EditionText caption;
    EditionText databaseFile;
    // The provider name the program's own engine answers to.
    const char* provider;
    EditionText connectionString;
    EditionText connected;
    EditionText notConnected;
    EditionText yearTitle;
    EditionText yearPrompt;
    const char* yearPreset;
    EditionText yearParameter;
    std::array<CommandTexts, 8> commands;
    EditionText gridName; // what a screen reader calls the result grid
    PerEdition<GridFonts> gridFonts;
    EditionText summary; // what --help says the program does
    SettingsTexts settings;
    ServerTexts server;
    QueryCheckTexts check;
};

extern const NatalTexts kTexts;

} // namespace natal
