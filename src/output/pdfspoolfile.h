#pragma once

#include "format/result.h"
#include "printing/printnote.h"

#include <QIODevice>
#include <QString>

#include <memory>
#include <optional>

/// The file a print for a printer is written into before it is sent: a new file in the folder
/// for temporary files (TMPDIR), which checks every write, so that a document cut short by a
/// full disk is never taken for a whole one. The file is removed with the object.
class PdfSpoolFile : public QIODevice {
public:
    /// The folder for temporary files: TMPDIR as the environment gives it (also one that is
    /// not there, which create() then names), else /tmp.
    static QString folder();
    /// A new, empty spool file open for writing in `folder`, or why none can be made there.
    static Result<std::unique_ptr<PdfSpoolFile>, PrintNote> create(const QString& folder);
    ~PdfSpoolFile() override;

    bool isSequential() const override { return true; }

    /// After the document has ended: why the file is not a whole PDF (a write that failed, an
    /// end that is missing); nothing when it is.
    std::optional<PrintNote> check();
    /// Up to `size` bytes written from `offset` on, read back; empty where they cannot be.
    QByteArray readAt(qint64 offset, qint64 size) const;
    /// Where the file lies while it is written.
    const QString& path() const { return path_; }
    /// The file's size once it is complete.
    qint64 written() const { return written_; }
    /// A descriptor that reads the file from its start; the file's name is removed, so the
    /// data goes once the descriptor is closed. -1 with errno set where it cannot be opened.
    int takeForReading();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    PdfSpoolFile(QString path, int fd);

    QString path_;
    int fd_;
    qint64 written_ = 0;
    /// The errno of the first write that failed; 0 while none did.
    int failure_ = 0;
};
