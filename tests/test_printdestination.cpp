// Where a print goes after the printer dialog: what the dialog chose holds for later prints,
// and a dialog left with "Abbrechen" changes nothing that an earlier one chose.
#include "format/picturefile.h"
#include "messages/printmessages.h"
#include "output/qtprintersurface.h"
#include "printing/printcommand.h"
#include "printing/printrequest.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/hangguard.h"
#include "support/printers.h"

#include <poppler-qt6.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <utility>

namespace {

using testcases::PrintTo;

using Status = PrinterSurface::Outcome::Status;

QString textOf(const QString& pdf) {
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdf);
    if (!document || document->numPages() < 1)
        return QStringLiteral("<no readable PDF>");
    return document->page(0)->text(QRectF());
}

void printWord(QtPrinterSurface& surface, const QString& word) {
    surface.FontName(QStringLiteral("DejaVu Sans"));
    surface.FontSize(12);
    surface.Scale(0, 0, 40, 42);
    surface.CurrentX(1);
    surface.CurrentY(1);
    surface.Print(word);
}

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

/// Answers each printer dialog that opens while it lives with `answer`, given the dialog and
/// how many dialogs it answered before.
class DialogAnswers {
public:
    template <typename Answer>
    explicit DialogAnswers(Answer answer) {
        QObject::connect(&timer_, &QTimer::timeout, [this, answer] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog == nullptr || dialog == answered_ || qobject_cast<QMessageBox*>(dialog))
                return;
            answered_ = dialog;
            answer(dialog, count_++);
        });
        timer_.start(10);
    }
    int count() const { return count_; }

private:
    QTimer timer_;
    /// Cleared when the dialog goes: the next may be made at the same address.
    QPointer<QWidget> answered_;
    int count_ = 0;
};

/// Types `path` into the dialog's file name field and takes the dialog; false where it has none.
bool acceptWithFile(QWidget* dialog, const QString& path) {
    // The list's last entry prints to a PDF file.
    if (auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers")))
        printers->setCurrentIndex(printers->count() - 1);
    auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    if (fileName == nullptr)
        return false;
    fileName->setText(path);
    QMetaObject::invokeMethod(dialog, "accept");
    return true;
}

/// Picks the first real printer in the dialog's list, as a user going back to the printer
/// would before thinking better of it.
void pickAPrinter(QWidget* dialog) {
    if (auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers")))
        printers->setCurrentIndex(0);
}

struct CancelledCase {
    const char* name;
    /// What the user does in the second dialog before "Abbrechen".
    bool picksAPrinter;
    bool typesAnotherFile;
};

// The first dialog chose a file; a second one, changed and then left with "Abbrechen", keeps
// it: the next print goes to that file's next free name.
void cancelledDialogKeepsTheChosenFile(const CancelledCase& c,
                                       QtPrinterSurface::Destination destination) {
    FixtureFolder pictures;
    FixtureFolder chosenFolder;
    const QString target = chosenFolder.filePath(QStringLiteral("target.pdf"));
    const QString other = chosenFolder.filePath(QStringLiteral("anders.pdf"));
    QtPrinterSurface surface(std::move(destination));
    surface.DocumentName(pictures.filePath(QStringLiteral("bbtest-bild.dov")));
    bool typed = false;
    DialogAnswers answers([&](QWidget* dialog, int before) {
        if (before == 0) {
            typed = acceptWithFile(dialog, target);
            return;
        }
        if (c.picksAPrinter)
            pickAPrinter(dialog);
        if (auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
            fileName != nullptr && c.typesAnotherFile)
            fileName->setText(other);
        QMetaObject::invokeMethod(dialog, "reject");
    });
    ASSERT_TRUE(surface.ShowPrinter());
    ASSERT_TRUE(typed) << "the dialog has no file name field";
    printWord(surface, QStringLiteral("Eins"));
    ASSERT_EQ(surface.EndDoc().status, Status::SavedAsPdf);

    EXPECT_FALSE(surface.ShowPrinter());
    EXPECT_EQ(answers.count(), 2);
    // As the print command ends a print cancelled in the dialog.
    surface.KillDoc();
    printWord(surface, QStringLiteral("Zwei"));
    const auto outcome = surface.EndDoc();

    const QString second = chosenFolder.filePath(QStringLiteral("target (2).pdf"));
    EXPECT_EQ(outcome.status, Status::SavedAsPdf) << PrintMessages::outcome(outcome).toStdString();
    EXPECT_TRUE(PrintMessages::outcome(outcome).contains(QStringLiteral("„%1“").arg(second)))
        << PrintMessages::outcome(outcome).toStdString();
    EXPECT_EQ(entriesOf(chosenFolder.path()),
              (QStringList{QStringLiteral("target (2).pdf"), QStringLiteral("target.pdf")}));
    EXPECT_TRUE(textOf(second).contains(QStringLiteral("Zwei"))) << textOf(second).toStdString();
    EXPECT_EQ(entriesOf(pictures.path()), QStringList());
}

const auto kCancelledCases = testing::Values(CancelledCase{"nothingChanged", false, false},
                                             CancelledCase{"aPrinterPicked", true, false},
                                             CancelledCase{"anotherFileTyped", false, true});

class PrintDestinationCancelled : public testing::TestWithParam<CancelledCase> {};

TEST_P(PrintDestinationCancelled, aCancelledDialogKeepsTheFileAnEarlierOneChose) {
    cancelledDialogKeepsTheChosenFile(GetParam(), QtPrinterSurface::Destination::noPrinter());
}

INSTANTIATE_TEST_SUITE_P(Changes, PrintDestinationCancelled, kCancelledCases, testcases::caseName);

/// The names in `folder` as the system spells them.
QByteArrayList nativeEntriesOf(const QByteArray& folder) {
    QByteArrayList names;
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names << name;
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct NativeNameCase {
    const char* name;
    QByteArray picture;
};

class PrintDestinationNativeName : public testing::TestWithParam<NativeNameCase> {};

// Without a printer the print is saved beside the picture under the picture's own bytes, also
// where they are no UTF-8: not under a name with replacement characters.
TEST_P(PrintDestinationNativeName, thePdfKeepsThePicturesBytes) {
    const NativeNameCase& c = GetParam();
    FixtureFolder folder;
    const QByteArray picture = folder.writeNative(
        c.picture, GraphicBytes::header(16) + GraphicBytes::data(16, {{0, 0x81}}));
    QtPrinterSurface surface(QtPrinterSurface::Destination::noPrinter());
    const PrintRequest request{QStringLiteral("AB"), QStringLiteral("DejaVu Sans"),
                               QStringLiteral("10"), QStringLiteral("normal")};
    const PictureFile file = PictureFile::join(folder.path(), QFile::decodeName(c.picture),
                                               folder.nativePath(), c.picture);
    const auto result =
        PrintCommand::run(PrintKind::SingleSheet, request, {file, 1}, false, surface);
    ASSERT_TRUE(result);
    EXPECT_EQ(result.value().status, Status::SavedAsPdf)
        << PrintMessages::outcome(result.value()).toStdString();
    EXPECT_EQ(nativeEntriesOf(folder.nativePath()),
              (QByteArrayList{c.picture, c.picture + ".pdf"}));
    EXPECT_TRUE(PrintMessages::outcome(result.value())
                    .contains(QStringLiteral("„%1“").arg(QFile::decodeName(picture + ".pdf"))))
        << PrintMessages::outcome(result.value()).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Names, PrintDestinationNativeName,
                         testing::Values(NativeNameCase{"notUtf8", "bad\xff\xfe.dov"},
                                         NativeNameCase{"latin1", "K\xe4se.dov"}),
                         testcases::caseName);

// Tests against a real queue run only under tests/e2e/with-private-cups, whose scheduler has
// the default queue "bb-pdf"; pictures they print are named "bbtest-...".
bool privateScheduler() {
    return !qEnvironmentVariableIsEmpty("PRIVATE_CUPS_DIR") &&
           !qEnvironmentVariableIsEmpty("CUPS_SERVER");
}

class PrivateCupsCancelled : public testing::TestWithParam<CancelledCase> {
protected:
    void SetUp() override {
        if (!privateScheduler())
            GTEST_SKIP() << "needs the private CUPS scheduler (tests/e2e/with-private-cups)";
    }
};

// With a default queue, which a cancelled dialog must not bring back either.
TEST_P(PrivateCupsCancelled, aCancelledDialogKeepsTheFileAnEarlierOneChose) {
    cancelledDialogKeepsTheChosenFile(GetParam(), QtPrinterSurface::Destination::systemPrinter());
}

INSTANTIATE_TEST_SUITE_P(Changes, PrivateCupsCancelled, kCancelledCases, testcases::caseName);

/// Pauses (SIGSTOP: it takes connections and answers nothing) or resumes the private scheduler.
void scheduler(const char* what) {
    const QString control = qEnvironmentVariable("PRIVATE_CUPS_SCHEDULER");
    ASSERT_FALSE(control.isEmpty()) << "with-private-cups gives no scheduler control";
    ASSERT_EQ(QProcess::execute(control, {QString::fromUtf8(what)}), 0) << what;
}

class PrivateCupsDialog : public testing::Test {
protected:
    void SetUp() override {
        if (!privateScheduler())
            GTEST_SKIP() << "needs the private CUPS scheduler (tests/e2e/with-private-cups)";
    }
    void TearDown() override {
        if (privateScheduler())
            scheduler("resume");
    }
};

// The dialog showed the queue while the scheduler answered; it stops answering before
// "Drucken" is pressed. Taking the dialog waits only with the progress running, gives up after
// a few seconds, and the print says why nothing was printed.
TEST_F(PrivateCupsDialog, aSchedulerThatStopsWhileTheDialogIsOpenIsNotWaitedFor) {
    // Qt's own question would wait three minutes: the program ends as a failure long before.
    const HangGuard guard(60);
    FixtureFolder pictures;
    QtPrinterSurface surface;
    surface.DocumentName(pictures.filePath(QStringLiteral("bbtest-bild.dov")));
    int asked = 0;
    surface.setProgress([&](std::int64_t, std::int64_t) {
        ++asked;
        return true;
    });
    QString shownPrinter;
    DialogAnswers answers([&](QWidget* dialog, int) {
        if (auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers")))
            shownPrinter = printers->currentText();
        scheduler("pause");
        asked = 0;
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const bool goOn = surface.ShowPrinter();
    const int askedWhileTaken = asked;
    printWord(surface, QStringLiteral("Still"));
    const auto outcome = surface.EndDoc();
    surface.setProgress({});
    scheduler("resume");

    EXPECT_EQ(answers.count(), 1);
    EXPECT_EQ(shownPrinter, QStringLiteral("bb-pdf"));
    EXPECT_TRUE(goOn);
    EXPECT_GT(askedWhileTaken, 5) << "the wait did not keep the progress running";
    EXPECT_EQ(outcome.status, Status::Failed) << PrintMessages::outcome(outcome).toStdString();
    EXPECT_EQ(PrintMessages::outcome(outcome),
              QStringLiteral("Der Druckdienst CUPS antwortet nicht („%1“, 5 "
                             "Sekunden ohne Antwort). Es wurde nichts gedruckt.")
                  .arg(qEnvironmentVariable("CUPS_SERVER")));
    EXPECT_EQ(entriesOf(pictures.path()), QStringList());
}

}  // namespace
