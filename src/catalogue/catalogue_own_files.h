#pragma once

#include <QString>

// The files that belong to an open catalogue: the catalogue itself (under any name that reaches
// it), its rollback journal (or the write-ahead log and its index), the damaged originals a repair
// kept beside it, and the temporary files of a catalogue or backup being written in its folder.
// Nothing that deletes or registers files may take them for documents.
class CatalogueOwnFiles {
  public:
    explicit CatalogueOwnFiles(const QString& cataloguePath);

    // What `path` is to the catalogue. The last part of the path is not followed when it is a
    // symbolic link: a link elsewhere is a file of its own, only the name the catalogue was
    // opened by counts as the catalogue whatever it is.
    enum class Kind { None, Catalogue, Companion };
    Kind kindOf(const QString& path) const;
    bool contains(const QString& path) const { return kindOf(path) != Kind::None; }

  private:
    // The catalogue's folder (links in it resolved) and its file name there: as it was given,
    // and with every link resolved, for the journal lies beside the one or the other.
    struct Place {
        QString folder;
        QString name;
    };
    Place given_;
    Place real_;
    bool known_ = false;
    unsigned long long device_ = 0;
    unsigned long long inode_ = 0;
};
