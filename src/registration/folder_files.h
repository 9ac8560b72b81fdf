#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <memory>
#include <vector>

// One plain file of a folder, by the name the file system gives it. A name is any run of bytes:
// one that is not UTF-8 text cannot be written as a path that reaches the file again, so it is
// shown with its undecodable bytes as "\uFFFD" and " (invalid encoding)" after it, as file
// managers show it, and is never taken for a file of its shown name.
struct FolderFile {
    QString name;  // the name as text, or as shown where it is no text
    bool nameIsText = true;
};

// The name with every run of digits written with leading zeros to one width, so that names
// ordered by their text come in the order of their numbers ("file 2" before "file 10").
QString NumbersPadded(const QString& name);

// What a file name not of UTF-8 text is shown as.
QString ShownNameOfBytes(const QByteArray& name);

// Reads the plain files of a folder (links to files included, hidden ones left out), a slice at
// a time, so that a folder of many thousand files can be read between other work.
class FolderFileReader {
  public:
    explicit FolderFileReader(const QString& folder);
    ~FolderFileReader();
    FolderFileReader(const FolderFileReader&) = delete;
    FolderFileReader& operator=(const FolderFileReader&) = delete;

    // Reads on for about `slice`, adding the files found; false once the folder is read.
    bool readFor(std::chrono::milliseconds slice, std::vector<FolderFile>& found);

  private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
    QByteArray folder_;
};
