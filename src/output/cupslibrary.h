#pragma once

#include "format/result.h"
#include "printing/printnote.h"

// For the types only: the functions are reached through the pointers below.
#include <cups/cups.h>

#include <QString>

/// libcups, loaded when a print first needs the print system rather than when the program
/// starts: linking it would load it and some twenty libraries it needs with every start. The
/// functions the printer layer uses are looked up once; the library then stays loaded for the
/// rest of the process.
class CupsLibrary {
public:
    /// The library's name as the system's loader finds it.
    static constexpr const char* kName = "libcups.so.2";

    /// The print system's library, loaded on the first call; or, where it cannot be loaded, why
    /// (a NoLibrary note), which the printer layer treats as "no print system".
    static Result<const CupsLibrary*, PrintNote> get();
    /// The library of that name, loaded afresh (for the tests: a name that does not exist).
    static Result<const CupsLibrary*, PrintNote> load(const char* name);

    decltype(&::cupsServer) server = nullptr;
    decltype(&::cupsSetServer) setServer = nullptr;
    decltype(&::ippPort) port = nullptr;
    decltype(&::cupsEncryption) encryption = nullptr;
    decltype(&::httpConnect2) connect = nullptr;
    decltype(&::httpClose) close = nullptr;
    decltype(&::httpSetTimeout) setTimeout = nullptr;
    decltype(&::cupsGetDests2) getDests = nullptr;
    decltype(&::cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&::cupsFreeDests) freeDests = nullptr;
    decltype(&::cupsGetOption) getOption = nullptr;
    decltype(&::cupsAddOption) addOption = nullptr;
    decltype(&::cupsFreeOptions) freeOptions = nullptr;
    decltype(&::cupsCreateJob) createJob = nullptr;
    decltype(&::cupsStartDocument) startDocument = nullptr;
    decltype(&::cupsWriteRequestData) writeRequestData = nullptr;
    decltype(&::cupsFinishDocument) finishDocument = nullptr;
    decltype(&::cupsCancelJob2) cancelJob = nullptr;
    decltype(&::cupsLastError) lastError = nullptr;
    decltype(&::cupsLastErrorString) lastErrorString = nullptr;

    /// The last request's error on this thread as a sentence part without a closing full stop,
    /// e.g. "The printer or class does not exist"; empty when there is none.
    QString lastErrorText() const;

    /// Makes this thread's requests through the default connection fail at once, for as long
    /// as the object lives: Qt's printer support asks the print system when a QPrinter is
    /// made, and a scheduler that hangs would hang that question too.
    class Unreachable {
    public:
        explicit Unreachable(const CupsLibrary* cups);
        ~Unreachable();
        Unreachable(const Unreachable&) = delete;
        Unreachable& operator=(const Unreachable&) = delete;

    private:
        const CupsLibrary* cups_;
    };
};
