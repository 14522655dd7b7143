#include "format/filelisting.h"

#include "format/kindtag.h"
#include "format/pagebuffer.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

FileError folderError(int errnoValue) {
    return FileError::fromErrno(FileError::Kind::FolderUnreadable, errnoValue);
}

// Only looks at the entry: a link counts when it leads to a regular file. The folder tells
// most entries' types itself; the entry is asked for only where it does not, and for links.
bool isRegularFile(int folderFd, const dirent64& entry) {
    switch (entry.d_type) {
        case DT_REG:
            return true;
        case DT_LNK:
        case DT_UNKNOWN:
            break;
        default:
            return false;
    }
    struct stat info {};
    if (entry.d_type == DT_UNKNOWN) {
        if (::fstatat(folderFd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            return false;
        }
        if (!S_ISLNK(info.st_mode)) {
            return S_ISREG(info.st_mode);
        }
    }
    return ::fstatat(folderFd, entry.d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// An entry to sort. For a name of plain ASCII, its first 16 bytes with the letters lowered,
/// packed into two numbers (zeros after a shorter name): two such names compare without case
/// as these numbers do where they differ, which is what lessByName finds for them at a
/// fraction of its cost. Other pairs go through lessByName itself.
struct Sortable {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    bool ascii = true;
    FileListEntry* entry = nullptr;

    explicit Sortable(FileListEntry* sorted) : entry(sorted) {
        const QByteArray& name = entry->nativeName;
        for (qsizetype i = 0; i < name.size(); ++i) {
            const auto byte = static_cast<unsigned char>(name[i]);
            if (byte >= 0x80) {
                ascii = false;
                break;
            }
            if (i < 16) {
                const auto lowered = static_cast<std::uint64_t>(
                    static_cast<unsigned char>(asciiLower(static_cast<char>(byte))));
                std::uint64_t& word = i < 8 ? high : low;
                word |= lowered << (8 * (7 - i % 8));
            }
        }
    }
};

bool asciiLessIgnoringCase(const QByteArray& x, const QByteArray& y) {
    const qsizetype common = std::min(x.size(), y.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char lowerX = asciiLower(x[i]);
        const char lowerY = asciiLower(y[i]);
        if (lowerX != lowerY) {
            return lowerX < lowerY;
        }
    }
    return x.size() != y.size() ? x.size() < y.size() : x < y;
}

bool lessSortable(const Sortable& a, const Sortable& b) {
    if (!a.ascii || !b.ascii) {
        return FileListing::lessByName(*a.entry, *b.entry);
    }
    if (a.high != b.high) {
        return a.high < b.high;
    }
    if (a.low != b.low) {
        return a.low < b.low;
    }
    return asciiLessIgnoringCase(a.entry->nativeName, b.entry->nativeName);
}

/// The entries in lessByName's order.
std::vector<FileListEntry> sortedByName(std::vector<FileListEntry> entries) {
    std::vector<Sortable> order;
    order.reserve(entries.size());
    for (FileListEntry& entry : entries) {
        order.emplace_back(&entry);
    }
    std::sort(order.begin(), order.end(), &lessSortable);
    std::vector<FileListEntry> sorted;
    sorted.reserve(entries.size());
    for (const Sortable& item : order) {
        sorted.push_back(std::move(*item.entry));
    }
    return sorted;
}

/// Closes the folder on every way out.
struct OpenFolder {
    int fd;
    ~OpenFolder() { ::close(fd); }
};

Result<std::vector<FileListEntry>, FileError> readFolder(const QByteArray& nativeFolder) {
    const int folderFd =
        ::open(nativeFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (folderFd < 0) {
        return folderError(errno);
    }
    const OpenFolder open{folderFd};
    // Read in large steps, fewer than readdir's 32 KiB ones: a step costs the file system
    // more than the entries it hands over (10,000 entries: 3.4 ms instead of 4.5).
    PageBuffer buffer(256 << 10);
    std::vector<FileListEntry> entries;
    while (true) {
        const ssize_t got = ::getdents64(folderFd, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return folderError(errno);
        }
        if (got == 0) {
            break;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer.data() + at);
            at += entry->d_reclen;
            const QByteArray name(entry->d_name);
            if (FileListing::matchesPattern(name) && isRegularFile(folderFd, *entry)) {
                // Plain ASCII reads the same in every encoding the system may use, and quicker.
                const bool ascii = std::all_of(name.begin(), name.end(), [](char c) {
                    return static_cast<unsigned char>(c) < 0x80;
                });
                entries.push_back(
                    {ascii ? QString::fromLatin1(name) : QFile::decodeName(name), name});
            }
        }
    }
    return sortedByName(std::move(entries));
}

}  // namespace

namespace FileListing {

QByteArray currentFolder() {
    std::unique_ptr<char, decltype(&std::free)> path(::getcwd(nullptr, 0), &std::free);
    if (!path) {
        return QByteArrayLiteral(".");
    }
    return QByteArray(path.get());
}

bool matchesPattern(const QByteArray& nativeName) {
    if (nativeName.isEmpty() || nativeName.startsWith('.')) {
        return false;
    }
    const auto& extensions = KindTag::kListedExtensions;
    return std::any_of(extensions.begin(), extensions.end(), [&](const char* extension) {
        const qsizetype length = static_cast<qsizetype>(std::strlen(extension));
        const qsizetype dot = nativeName.size() - length - 1;
        return dot >= 0 && nativeName.at(dot) == '.' &&
               qstrnicmp(nativeName.constData() + dot + 1, extension, length) == 0;
    });
}

bool lessByName(const FileListEntry& a, const FileListEntry& b) {
    const int byName = QString::compare(a.displayName, b.displayName, Qt::CaseInsensitive);
    if (byName != 0) {
        return byName < 0;
    }
    return a.nativeName < b.nativeName;
}

Result<std::vector<FileListEntry>, FileError> list(const QByteArray& nativeFolder) {
    return readFolder(nativeFolder);
}

}  // namespace FileListing
