#pragma once

#include <QString>

// The folder that holds every file the program keeps, and how it is laid
// out: the Tasks folder, Config.cfg and the extracted branding block. The
// program makes one for its own folder (forThisProgram) and hands it to the
// parts that read and write there; tests make theirs anywhere.
class DataFolder {
public:
    // The names inside the folder. Letter case is the files' own; readers
    // match Config.cfg without regard to it.
    static constexpr char kTasksName[] = "Tasks";
    static constexpr char kConfigName[] = "Config.cfg";
    static constexpr char kBrandingName[] = "i.ini";

    explicit DataFolder(const QString &path);

    // Where this copy of the program keeps its files. A portable copy, a lone
    // executable in a folder of its own as a distributor ships it, keeps them
    // beside itself. An installed copy (under /usr, or in a bin/ folder whose
    // prefix holds the program's desktop entry) keeps them in the user's data
    // folder (under XDG_DATA_HOME), for root too; so does a portable copy
    // whose folder cannot be written. The application's name must be set.
    static DataFolder forThisProgram();
    // The folder a copy keeps its files in, given the executable's folder and
    // the per-user folder, as forThisProgram() describes.
    static QString choose(const QString &executableFolder, const QString &perUserFolder);

    // The folder, ending in "/".
    const QString &path() const { return path_; }
    // The Tasks folder (without a final "/") and the extracted branding block.
    QString tasksFolder() const;
    QString brandingFile() const;

    // Full path of the running executable, and its folder (ending in "/").
    static QString programFile();
    static QString programFolder();
    // Test seam: the executable the program takes itself for; empty restores it.
    static void setProgramFileForTesting(const QString &file);

    // The folder with a "/" at its end.
    static QString withSlash(const QString &folder);

private:
    QString path_;
};
