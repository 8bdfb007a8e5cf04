/*
 * Gives each chooser answer a fixed English name; a value outside the enum reads Unavailable.
 */
#include "platform/engine/picture_chooser.h"

const char* ChooserAnswerName(ChooserAnswer answer) {
    switch (answer) {
    case ChooserAnswer::Chosen: return "Chosen";
    case ChooserAnswer::Cancelled: return "Cancelled";
    case ChooserAnswer::Unavailable: return "Unavailable";
    }
    return "Unavailable";
}
