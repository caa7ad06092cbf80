/*
 * Carries calls between the framework's UTF-16 strings and the platform's UTF-8 functions for file
 * ownership and SDDL text; when reading SDDL, a platform exception becomes the returned code,
 * raised before the descriptor is assigned.
 */
#include "framework/systeme/DroitsDossiers.h"

#include "platform/base/ErreurPlateforme.h"
#include "platform/fichiers/DroitsFichiers.h"

namespace ql {

int32_t AccorderControleTotalUtilisateurs(const String& AChemin, bool AForcer) {
  return platform::ReserverAuProprietaire(StringVersUtf8(AChemin), AForcer);
}

int32_t SddlEnDescripteur(const String& ASddl, platform::TDescripteurSddl& ADescripteur) {
  try {
    ADescripteur = platform::LireSddl(StringVersUtf8(ASddl));
    return platform::ERROR_SUCCESS;
  } catch (const platform::ErreurPlateforme& e) {
    return e.Code();
  }
}

String DescripteurEnSddl(const platform::TDescripteurSddl& ADescripteur) {
  return Utf8VersString(platform::EcrireSddl(ADescripteur));
}

}  // namespace ql
