/*
 * Builds the bytes of an incremental PDF update that turns groups of pages into single pages,
 * leaving what the file already holds untouched. Objects reads the cross-reference table at the
 * file's end and fetches objects by number; update() follows the references from the trailer to
 * the pages. Per group it merges the resources, strings the content streams together and rewrites
 * the first page under its old number. The changed and new objects get a table of their own that
 * points back to the old one.
 */
#include "output/pdfpagejoin.h"

#include <QByteArrayView>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <string>
#include <utility>

namespace {

/// An object's dictionary, as written between "N 0 obj" and "endobj" (no streams are read).
class Objects {
public:
    Objects(const PdfPageJoin::ReadAt& read, qint64 size) : read_(read), size_(size) {}

    // Must succeed before the other methods are used: it fills the offsets, the table's position
    // and the trailer they rely on.
    bool readTable() {
        const qint64 tailFrom = std::max<qint64>(0, size_ - 64);
        const QByteArray tail = read_(tailFrom, size_ - tailFrom);
        const qsizetype at = tail.lastIndexOf("startxref");
        if (at < 0)
            return false;
        bool ok = false;
        xref_ = tail.mid(at + 9).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
        if (!ok || xref_ <= 0 || xref_ >= size_)
            return false;
        const QByteArray table = read_(xref_, size_ - xref_);
        const QList<QByteArray> lines = table.split('\n');
        if (lines.size() < 2 || lines[0].trimmed() != "xref")
            return false;
        // One section from object 0 on, as the writer writes it.
        const QList<QByteArray> head = lines[1].trimmed().split(' ');
        if (head.size() != 2 || head[0] != "0")
            return false;
        const int count = head[1].toInt(&ok);
        if (!ok || count <= 0 || lines.size() < count + 3)
            return false;
        for (int i = 0; i < count; ++i) {
            const QByteArray& entry = lines[2 + i];
            // An entry in use, such as "0000000015 00000 n ", gives its first ten digits, here 15.
            // Free ones become -1, which text() treats as no object.
            offsets_.push_back(entry.endsWith(" n ") || entry.trimmed().endsWith('n')
                                   ? entry.left(10).toLongLong()
                                   : -1);
        }
        const qsizetype trailer = table.indexOf("trailer");
        if (trailer < 0)
            return false;
        trailer_ = table.mid(trailer, table.indexOf(">>", trailer) - trailer);
        return true;
    }

    /// The text of object `number` up to its "endobj"; empty where there is none.
    QByteArray text(int number) const {
        if (number <= 0 || number >= static_cast<int>(offsets_.size()) || offsets_[number] < 0)
            return {};
        QByteArray text;
        // Reads 4 KiB first and four times as much each round, up to 16 MiB, until "endobj" turns
        // up; each round starts again at the object's beginning.
        for (qint64 step = 4096; step <= (qint64{1} << 24); step *= 4) {
            text = read_(offsets_[number], std::min(step, size_ - offsets_[number]));
            const qsizetype end = text.indexOf("endobj");
            const QByteArray head = QByteArray::number(number) + " 0 obj";
            if (!text.startsWith(head))
                return {};
            if (end >= 0)
                return text.mid(head.size(), end - head.size());
            if (offsets_[number] + step >= size_)
                break;
        }
        return {};
    }

    qint64 xref() const { return xref_; }
    int count() const { return static_cast<int>(offsets_.size()); }
    const QByteArray& trailer() const { return trailer_; }

private:
    const PdfPageJoin::ReadAt& read_;
    qint64 size_;
    qint64 xref_ = 0;
    std::vector<qint64> offsets_;
    QByteArray trailer_;
};

/// The number of the object that `key` refers to in `text` ("/Key N 0 R"); 0 where none.
int reference(const QByteArray& text, const char* key) {
    // Takes the first match anywhere in the text, and only generation 0: "/Root 12 0 R" gives 12.
    // Since 0 stands for none and text(0) is empty, a failed lookup passes through a chain of
    // calls as 0.
    const QRegularExpression pattern(QLatin1String(key) + QStringLiteral("\\s+(\\d+)\\s+0\\s+R"));
    const auto match = pattern.match(QString::fromLatin1(text));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

/// A resource dictionary: per kind (/Font, /ExtGState, …) its names and their values, as written.
using Resources = std::map<QByteArray, std::map<QByteArray, QByteArray>>;

/// Adds the entries of the resource dictionary `text` to `into`; false where it is not one.
bool addResources(const QByteArray& text, Resources& into) {
    // Tokens: names, numbers, R, << >> [ ].
    QList<QByteArray> tokens;
    for (qsizetype i = 0; i < text.size();) {
        const char c = text[i];
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            ++i;
        } else if ((c == '<' || c == '>') && i + 1 < text.size() && text[i + 1] == c) {
            tokens.push_back(text.mid(i, 2));
            i += 2;
        } else if (c == '[' || c == ']') {
            tokens.push_back(text.mid(i, 1));
            ++i;
        } else {
            // Starts one past the first character so that a name keeps its slash: "/F7 12 0 R"
            // splits into "/F7", "12", "0" and "R".
            qsizetype end = i + 1;
            while (end < text.size() && !QByteArrayView(" \n\r\t/<>[]").contains(text[end]))
                ++end;
            tokens.push_back(text.mid(i, end - i));
            i = end;
        }
    }
    qsizetype at = 0;
    if (tokens.value(at++) != "<<")
        return false;
    while (at < tokens.size() && tokens[at] != ">>") {
        const QByteArray kind = tokens[at++];
        if (!kind.startsWith('/') || tokens.value(at++) != "<<")
            return false;
        auto& entries = into[kind];
        while (at < tokens.size() && tokens[at] != ">>") {
            const QByteArray name = tokens[at++];
            if (!name.startsWith('/') || at >= tokens.size())
                return false;
            QByteArray value = tokens[at++];
            if (!value.startsWith('/')) {
                // An indirect reference: "N 0 R".
                if (tokens.value(at + 1) != "R")
                    return false;
                // After the object number, `at` stands on the generation and `at + 1` on "R": the
                // tokens "12", "0", "R" become "12 0 R", and the last two are stepped over.
                value += ' ' + tokens[at] + " R";
                at += 2;
            }
            // A name seen before keeps its first value, so the pages of one sheet must mean the
            // same object by the same name.
            entries.emplace(name, value);
        }
        ++at;
    }
    return at < tokens.size();
}

QByteArray written(const Resources& resources) {
    QByteArray text = "<<\n";
    for (const auto& [kind, entries] : resources) {
        text += kind + " <<\n";
        for (const auto& [name, value] : entries)
            text += name + ' ' + value + '\n';
        text += ">>\n";
    }
    return text + ">>";
}

}  // namespace

std::optional<QByteArray> PdfPageJoin::update(const ReadAt& read, qint64 size,
                                              const std::vector<int>& pagesPerSheet) {
    Objects objects(read, size);
    if (!objects.readTable())
        return std::nullopt;
    const int root = reference(objects.trailer(), "/Root");
    const int info = reference(objects.trailer(), "/Info");
    // A missing link gives 0 or an empty text here, so the one check below covers the whole chain.
    const int pageRoot = reference(objects.text(root), "/Pages");
    const QByteArray pagesText = objects.text(pageRoot);
    const qsizetype kidsAt = pagesText.indexOf("/Kids");
    if (root == 0 || pageRoot == 0 || kidsAt < 0)
        return std::nullopt;
    const QByteArray kidsText = pagesText.mid(kidsAt, pagesText.indexOf(']', kidsAt) - kidsAt);
    std::vector<int> pages;
    static const QRegularExpression kid(QStringLiteral("(\\d+)\\s+0\\s+R"));
    for (auto it = kid.globalMatch(QString::fromLatin1(kidsText)); it.hasNext();)
        pages.push_back(it.next().captured(1).toInt());
    int total = 0;
    for (const int n : pagesPerSheet) {
        if (n <= 0)
            return std::nullopt;
        total += n;
    }
    // Besides matching the request to the file, this keeps pages[first] and pages[i] in range
    // below: groups of 2 and 1 need exactly three kids.
    if (total != static_cast<int>(pages.size()))
        return std::nullopt;

    // New objects are numbered from the end of the table on: one stream that saves the graphics
    // state and one that restores it, then a resource dictionary per sheet.
    int next = objects.count();
    // With a table of 40 objects, numbered 0 to 39, these become 40 and 41, and the first sheet's
    // resources 42.
    const int save = next++;
    const int restore = next++;
    std::vector<std::pair<int, QByteArray>> changed;
    // /Length counts the operator and its newline; the second newline only sets off "endstream".
    changed.emplace_back(save, "<<\n/Length 2\n>>\nstream\nq\n\nendstream");
    changed.emplace_back(restore, "<<\n/Length 2\n>>\nstream\nQ\n\nendstream");
    QByteArray kids;
    std::size_t first = 0;
    for (const int count : pagesPerSheet) {
        const int sheet = pages[first];
        QByteArray pageText = objects.text(sheet);
        QByteArray contents = "[";
        Resources resources;
        for (std::size_t i = first; i < first + static_cast<std::size_t>(count); ++i) {
            const QByteArray text = i == first ? pageText : objects.text(pages[i]);
            const int content = reference(text, "/Contents");
            const int resourceObject = reference(text, "/Resources");
            if (content == 0 || resourceObject == 0 ||
                !addResources(objects.text(resourceObject).trimmed(), resources))
                return std::nullopt;
            // Wraps each page's stream in save and restore, since the streams of one array run as
            // a single one: without that, a page's clip and transformation would carry over into
            // the next.
            contents += QByteArray::number(save) + " 0 R " + QByteArray::number(content) + " 0 R " +
                        QByteArray::number(restore) + " 0 R\n";
        }
        contents += ']';
        const int resourceObject = next++;
        changed.emplace_back(resourceObject, written(resources));
        static const QRegularExpression contentsEntry(
            QStringLiteral("/Contents\\s+\\d+\\s+0\\s+R"));
        static const QRegularExpression resourcesEntry(
            QStringLiteral("/Resources\\s+\\d+\\s+0\\s+R"));
        QString page = QString::fromLatin1(pageText.trimmed());
        page.replace(contentsEntry, QStringLiteral("/Contents ") + QString::fromLatin1(contents));
        page.replace(resourcesEntry, QStringLiteral("/Resources %1 0 R").arg(resourceObject));
        changed.emplace_back(sheet, page.toLatin1());
        kids += QByteArray::number(sheet) + " 0 R\n";
        first += static_cast<std::size_t>(count);
    }
    // The later pages of a group stay in the file but are no longer reached, as only the first of
    // each group is a kid now.
    changed.emplace_back(pageRoot, "<<\n/Type /Pages\n/Kids\n[\n" + kids + "]\n/Count " +
                                       QByteArray::number(pagesPerSheet.size()) + "\n>>");

    QByteArray out;
    std::map<int, qint64> offsets;
    for (const auto& [number, body] : changed) {
        // Offsets count from the start of the whole file, so the update must be appended right at
        // `size`, with nothing between.
        offsets[number] = size + out.size();
        out += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    const qint64 xref = size + out.size();
    out += "xref\n";
    // Groups runs of consecutive numbers, for which the map's order is needed: objects 2, 5, 40,
    // 41 and 42 give the section heads "2 1", "5 1" and "40 3".
    for (auto it = offsets.begin(); it != offsets.end();) {
        auto end = it;
        int last = it->first;
        while (std::next(end) != offsets.end() && std::next(end)->first == last + 1) {
            ++end;
            ++last;
        }
        ++end;
        out +=
            QByteArray::number(it->first) + ' ' + QByteArray::number(last - it->first + 1) + '\n';
        // The format requires 20 bytes an entry: ten digits, padded with zeros, and the ten
        // characters after them.
        for (; it != end; ++it)
            out += QByteArray::number(it->second).rightJustified(10, '0') + " 00000 n \n";
    }
    // /Size is one more than the highest number given out; /Prev leads readers to the old table
    // for the objects left unchanged.
    out += "trailer\n<<\n/Size " + QByteArray::number(next) + "\n";
    if (info != 0)
        out += "/Info " + QByteArray::number(info) + " 0 R\n";
    out += "/Root " + QByteArray::number(root) + " 0 R\n/Prev " +
           QByteArray::number(objects.xref()) + "\n>>\nstartxref\n" + QByteArray::number(xref) +
           "\n%%EOF\n";
    return out;
}
