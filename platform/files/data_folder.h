// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/errors/app_error.h"
#include "platform/text/edition.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// Lays one sample as the new folder gets it (e.g. in the user's separators).
using SampleTransform = std::function<QByteArray(const QString& fileName, const QByteArray& bytes)>;

// The folder an installed program keeps its data files in, outside the
// installation. It is made on the first start with copies of the installed
// sample files; once it holds anything it is the user's, and nothing in it is
// ever replaced or added back.
class DataFolder
{
public:
    // Makes `folder` ready for use. A folder that is missing or empty gets a
    // copy of every file in `samples` (none when `samples` is empty), readable
    // and writable by its owner only; an empty folder shared through its group
    // (setgid, group-writable) gets none and, when the program has samples
    // (it works on the hospital's files, which the samples stand in for),
    // raises FolderError naming it. A missing folder appears whole or not at
    // all, so a failed start leaves nothing behind and the next one tries
    // again (sweeping the scratch folder of one that was killed). An empty
    // folder is marked unfinished while its copy is made, so a start killed
    // or cut off by a power cut in the middle is finished by the next one.
    // Raises FolderError naming the folder when it cannot be created,
    // filled or written. A `transform`, when given, lays each copy. The
    // messages are in `edition`'s language.
    static void prepare(const QString& folder, const QString& samples, const SampleTransform& transform = {},
                        Edition edition = Edition::English);
    // A folder the hospital gives through the environment `variable` is made
    // beforehand, so one of `folders` that is not there is a share not yet
    // mounted or a mistyped name, never a folder to make and fill with
    // samples: raises FolderError naming it and the variable.
    static void requireGiven(const QStringList& folders, const QString& variable, Edition edition);
    // A hospital's folder (one that HOSPITAL_DATA_HOME names) is used by a
    // group of users: unless it is setgid and group-writable, the first
    // user's files end up in that user's own group, and the next user of the
    // ward cannot change them. Raises FolderError naming the folder and the
    // chmod that mends it.
    static void requireShareable(const QString& folder, Edition edition);
    // Makes a hospital's folder ready for use, whatever its mode: it is never
    // given samples, since invented patients do not belong among the
    // hospital's files. An empty one, when the program has samples (it works
    // on files the hospital has yet to put in), raises FolderError naming it.
    static void prepareHospital(const QString& folder, bool programHasSamples, Edition edition = Edition::English);

    static QString cannotCreateText(const QString& folder, const QString& reason, Edition edition = Edition::English);
    static QString cannotWriteText(const QString& folder, const QString& reason, Edition edition = Edition::English);
    static QString sharedEmptyText(const QString& folder, Edition edition = Edition::English);
    static QString cannotCopyText(const QString& file, const QString& folder, const QString& reason,
                                  Edition edition = Edition::English);
    static QString strandsText(const QString& folder, Edition edition = Edition::English);
    // The command that makes `folder` setgid and group-writable.
    static QString shareCommand(const QString& folder);
    static QString missingText(const QString& folder, const QString& variable, Edition edition = Edition::English);
};

// A data folder that cannot be created, filled or written; the message names
// the folder and the reason.
class FolderError : public AppError
{
public:
    explicit FolderError(QString message);
};

} // namespace platform
