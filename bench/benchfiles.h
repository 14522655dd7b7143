#pragma once

#include <QString>
#include <QTemporaryDir>

#include <cstdint>

/// The text-graphic files the benchmarks read, written at start into a temporary folder that
/// goes with the object. Nothing large is kept in the repository.
class BenchFiles {
public:
    /// How the data bytes of a file are filled.
    enum class Content {
        /// Every data byte random: most bytes ink dots.
        Dense,
        /// All zero but for a few inked bytes near the start, in the middle and near the end;
        /// the file is made with ftruncate, so it costs no disk.
        Sparse,
        /// A picture of 200 records with about half of its bytes inked.
        Typical,
        /// Every data byte has exactly four of its eight dots inked, in random places: half of
        /// all dots, exactly.
        HalfInked,
        /// 1 KiB of random data bytes, then a hole to the end: data that ends in a hole.
        DenseThenHole,
        /// 1 MiB of random data bytes, then zeros written to the end: the whole rest has to be
        /// looked through.
        DenseThenZeros,
        /// Random data bytes in the first and the last MiB, a hole between, different for every
        /// name: what a preview reads of a dense file, at no cost of disk.
        DenseEnds,
        /// Zeros written in blocks of kZeroBlock bytes, one at the start of every kZeroBlockStride,
        /// with holes between: a file of as many small extents as blocks. One byte in the first
        /// block is inked, so a look from the end has to go through all of them.
        ZeroBlocks,
        /// A hole but for the first data byte, which is inked; costs no disk.
        OneInkedByte,
    };

    static constexpr std::int64_t kZeroBlock = 4096;
    static constexpr std::int64_t kZeroBlockStride = 8192;

    BenchFiles();

    bool isValid() const { return dir_.isValid(); }
    const QString& folder() const { return folder_; }

    /// Writes `name` of `size` bytes (header included) with the given rowBytes and content and
    /// reads its data once (holes are skipped), so that it is in the page cache. Returns the
    /// file's name, or an empty text on failure.
    QString write(const QString& name, std::uint8_t rowBytes, std::int64_t size,
                  Content content) const;
    /// Gives an existing file a second name (a hard link): the same bytes read as another kind.
    QString link(const QString& existing, const QString& name) const;

    QString path(const QString& name) const { return folder_ + '/' + name; }

private:
    QTemporaryDir dir_;
    QString folder_;
};
