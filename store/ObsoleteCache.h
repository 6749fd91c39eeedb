#pragma once

#include <QString>

// What earlier versions kept in the user's cache folder: a copy of the task
// files' bytes per data folder ("<40 hex digits>.snapshot" in the folder
// "todolist"), which is of no use now and outlived the tasks it copied.
// Only files of exactly that name and that begin as those did go, with
// what an interrupted write of one left; then the folder, if it is empty.
// Everything else there stays, links and folders included.
namespace ObsoleteCache {

// The folder the copies were kept in, under the user's cache folder.
QString folder();
void removeFrom(const QString &folder);

} // namespace ObsoleteCache
