#pragma once

#include "support/recordingprintersurface.h"

#include <QString>

/// A recording printer that fails from its n-th Print on (counted from 1 over the surface's
/// life), as a printer that jams in the middle of a page. Later documents print again.
class JammingPrinterSurface : public RecordingPrinterSurface {
public:
    explicit JammingPrinterSurface(int failingPrint,
                                   QString message = QStringLiteral("Papierstau."));

    void Print(const QString& text) override;

private:
    int failingPrint_;
    QString message_;
    int prints_ = 0;
};
