/*
 * Registers substitutes for Arial with Qt, in order of preference, the one for Chinese texts last.
 */
#include "shell/window_fonts.h"

#include <QFont>
#include <QStringList>

namespace lumora {

void InstallWindowFonts() {
  QFont::insertSubstitutions(QStringLiteral("Arial"),
                             {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"),
                              QStringLiteral("WenQuanYi Micro Hei")});
}

}  // namespace lumora
