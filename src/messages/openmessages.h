#pragma once

#include <QString>

struct OpenTarget;

/// The German sentences about what the program opens.
namespace OpenMessages {

/// The extensions of the files the list shows: ".dov, .arb, .sty, .kle und .kif".
QString listedKinds();

/// Why the list does not show `target` (an UnlistedFile), naming it, and what it does show.
QString unlisted(const OpenTarget& target);

}  // namespace OpenMessages
