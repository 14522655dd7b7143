/*
 * Loads libcups at run time and binds its functions to the member pointers. load() does the work
 * and makes a new object on each call, while get() keeps the outcome of one such call, good or
 * bad, for the whole process. load() hands an object out only when every lookup succeeded, so its
 * users can call the pointers without testing them.
 */
#include "output/cupslibrary.h"

#include <QByteArray>

#include <dlfcn.h>

#include <mutex>

namespace {

// The function type is deduced from the member, so the signature comes from the CUPS headers and
// need not be repeated here.
template <typename Function>
bool resolve(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    return function != nullptr;
}

/// `missingFunction`: the library loaded, but lacks a function.
PrintNote cannotLoad(const QString& why, bool missingFunction = false) {
    PrintNote note(missingFunction ? PrintNote::Kind::LibraryIncomplete
                                   : PrintNote::Kind::NoLibrary);
    note.detail = why;
    return note;
}

}  // namespace

Result<const CupsLibrary*, PrintNote> CupsLibrary::get() {
    // Loaded once; a library that failed to load is not tried again in this run.
    static std::once_flag once;
    static const Result<const CupsLibrary*, PrintNote>* loaded = nullptr;
    // Threads that arrive during the first load wait for it and then share its result.
    std::call_once(once, [] { loaded = new Result<const CupsLibrary*, PrintNote>(load(kName)); });
    return *loaded;
}

Result<const CupsLibrary*, PrintNote> CupsLibrary::load(const char* name) {
    // Local: its symbols never stand in for another library's.
    void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    // RTLD_NOW binds the library's own references at once, so a missing dependency shows up here
    // and not in the middle of a print.
    if (handle == nullptr) {
        // dlerror() forgets its message once read, so it is called once and kept.
        const char* error = ::dlerror();
        return cannotLoad(error ? QString::fromLocal8Bit(error) : QString::fromUtf8(name));
    }
    // Kept for the life of the process, like the library.
    auto* cups = new CupsLibrary;
    // The chain stops at the first name not found, so the dlerror() below speaks of that function.
    const bool complete = resolve(handle, "cupsServer", cups->server) &&
                          resolve(handle, "cupsSetServer", cups->setServer) &&
                          resolve(handle, "ippPort", cups->port) &&
                          resolve(handle, "cupsEncryption", cups->encryption) &&
                          resolve(handle, "httpConnect2", cups->connect) &&
                          resolve(handle, "httpClose", cups->close) &&
                          resolve(handle, "httpSetTimeout", cups->setTimeout) &&
                          resolve(handle, "cupsGetDests2", cups->getDests) &&
                          resolve(handle, "cupsGetNamedDest", cups->getNamedDest) &&
                          resolve(handle, "cupsFreeDests", cups->freeDests) &&
                          resolve(handle, "cupsGetOption", cups->getOption) &&
                          resolve(handle, "cupsAddOption", cups->addOption) &&
                          resolve(handle, "cupsFreeOptions", cups->freeOptions) &&
                          resolve(handle, "cupsCreateJob", cups->createJob) &&
                          resolve(handle, "cupsStartDocument", cups->startDocument) &&
                          resolve(handle, "cupsWriteRequestData", cups->writeRequestData) &&
                          resolve(handle, "cupsFinishDocument", cups->finishDocument) &&
                          resolve(handle, "cupsCancelJob2", cups->cancelJob) &&
                          resolve(handle, "cupsLastError", cups->lastError) &&
                          resolve(handle, "cupsLastErrorString", cups->lastErrorString);
    if (!complete) {
        const char* error = ::dlerror();
        delete cups;
        return cannotLoad(error ? QString::fromLocal8Bit(error) : QString(), true);
    }
    return static_cast<const CupsLibrary*>(cups);
}

QString CupsLibrary::lastErrorText() const {
    // Trimmed first, since a trailing blank would hide the full stop; several stops go too, so
    // "Busy... " becomes "Busy".
    QString text = QString::fromUtf8(lastErrorString()).trimmed();
    while (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

// With a null library both ends do nothing, so an object can be made even where loading failed.
CupsLibrary::Unreachable::Unreachable(const CupsLibrary* cups) : cups_(cups) {
    // A socket that cannot exist: connecting fails at once, without waiting for anyone.
    if (cups_ != nullptr)
        cups_->setServer("/nonexistent/bildbetrachter-ohne-druckdienst.sock");
}

// Must run on the thread that made the object, since CUPS keeps the server name per thread. An
// earlier name is not restored, so with nested objects the inner one's end already lifts the
// effect.
CupsLibrary::Unreachable::~Unreachable() {
    // Back to the server the environment and the configuration name.
    if (cups_ != nullptr)
        cups_->setServer(nullptr);
}
