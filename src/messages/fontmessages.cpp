/*
 * Words the sentence on a bold face that is drawn twice, with the family's name put in as given.
 */
#include "messages/fontmessages.h"

namespace FontMessages {

QString madeUpBold(const QString& family) {
    return QStringLiteral(
               "Die Schrift „%1“ hat keinen fetten Schnitt: Ihre Fettschrift wird "
               "nachgebildet, indem jedes Zeichen zweimal gezeichnet wird, und zählt "
               "deshalb doppelt.")
        .arg(family);
}

}  // namespace FontMessages
