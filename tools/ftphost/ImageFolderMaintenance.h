#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace ftphost {

// One clearing run over the image folders, with the choices of the window taken when it started. It runs on a
// worker thread: it touches only the file system and reports what it did.
struct ClearingRequest {
    QString servedFolder; // the folder the server serves (with date saving: today's day folder)
    bool dateSaving = false;
    bool byNumber = false; // false: by age
    int keep = 30;         // days (by age) or images (by number)
    QDateTime now;
    QString homeFolder; // never cleared, nor any folder above it
};

struct ClearingReport {
    bool refused = false; // the folder to clear is a file system root, the home folder or above it
    QStringList deletedFiles;
    QStringList removedFolders;
    QStringList log; // debug lines
};

// When a file came to be: its birth time where the file system records one, else its modification time. Links
// are not followed.
QDateTime fileCreationTime(const QString& path);
using CreationTime = std::function<QDateTime(const QString& path)>;

// Whether a folder may never be cleared: "/", the home folder or one that holds it.
bool isProtectedFolder(const QString& folder, const QString& homeFolder);

// The clearing:
//  - without date saving, images below the served folder; with it, images below the date-named folders of the
//    base folder (the served folder's parent), and nothing else there;
//  - by age: images older than `keep` days are deleted; by number: all but the newest `keep` images are;
//  - with date saving, old day folders (neither today's nor the served one) that hold no file at all are removed;
//  - empty folders named as a time stamp or a date below the served folder are removed, two levels per run.
// Hidden names and symbolic links are neither followed nor deleted; a folder holding anything, hidden files
// (such as an upload in progress) included, is never removed.
ClearingReport runClearing(const ClearingRequest& request, const CreationTime& creationTime = fileCreationTime);

} // namespace ftphost
