#pragma once

#include "desktop/commandline.h"

/// The prints of the command line, without a window: the picture is previewed unseen for its
/// row estimate, as a click in the window's list does, and printed by the same commands on a
/// printer surface of its own, into the PDF file given or on the default printer; a print for
/// the printer that finds none fails rather than saving a PDF the script did not ask for.
namespace CommandPrinter {

/// Runs `job` and writes its German messages to stderr: 0 where the PDF file is complete or
/// the job was handed to the printer, 1 otherwise. Needs a QGuiApplication, on any platform.
int run(const CommandLine::CommandPrint& job);

}  // namespace CommandPrinter
