/*
 * Hands the embedded font's bytes to Qt and keeps the identifier between calls: a failure leaves
 * it at -1, so the next call tries again, while a success is never loaded twice.
 */
#include "gui/dessin/PoliceTabula.h"

#include <QByteArray>
#include <QFontDatabase>

#include "framework/ressources/RessourcesProgramme.h"
#include "gui/base/ConversionsQt.h"

namespace ql {

bool EnregistrerPoliceTabula() {
  static int identifiant = -1;
  if (identifiant < 0) {
    const std::span<const uint8_t> octets = RessourceProgramme(u"TabulaFont");
    identifiant = QFontDatabase::addApplicationFontFromData(
        QByteArray(reinterpret_cast<const char*>(octets.data()), static_cast<qsizetype>(octets.size())));
  }
  return identifiant >= 0 && QFontDatabase::applicationFontFamilies(identifiant).contains(VersQString(kFamillePoliceTabula));
}

}  // namespace ql
