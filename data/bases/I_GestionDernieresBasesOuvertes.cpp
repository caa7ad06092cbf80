/*
 * Fetches the list of recent bases and derives a starting path for a new base from its first
 * entry, or from the documents folder when the list is absent or empty.
 */
#include "data/bases/I_GestionDernieresBasesOuvertes.h"

#include "framework/application/DossiersApplication.h"
#include "framework/base/Comparaisons.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/systeme/QLDirectory.h"
#include "framework/systeme/QLPath.h"

namespace ql {

IPtr<IGestionDernieresBasesOuvertes> GetGestionDernieresBasesOuvertes() {
  return TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Get<IGestionDernieresBasesOuvertes>(true);
}

void ProposerCheminNouvelleBase(String& AChemin, StringView AExtension, StringView ANomDossier, bool AVider) {
  const String nomGenerique = u"*" + String(AExtension);
  bool propose = false;
  const IPtr<IGestionDernieresBasesOuvertes> dernieres = GetGestionDernieresBasesOuvertes();
  if (dernieres && dernieres->GetNombre() > 0) {
    AChemin = dernieres->GetChemin(0);
    // Both tests must fail to replace the name: with AExtension ".abc", a missing "a.old" becomes
    // "*.abc" in the same folder, while a missing "a.abc" or an existing "a.old" is kept.
    if (!MemeTexte(TPath::ExtensionDe(AChemin), AExtension) && !TPath::Exists(AChemin)) {
      AChemin = TPath::DossierDe(AChemin) + nomGenerique;
      propose = true;
    }
  } else {
    AChemin = AvecSeparateurFinal(DossierDocumentsUtilisateur()) + String(ANomDossier) + nomGenerique;
    propose = true;
  }
  // Checked after both branches, because even a path kept from the list may point to a folder that
  // has since gone.
  const String dossier = TPath::DossierDe(AChemin);
  if (dossier.empty() || !TDirectory::Exists(dossier)) {
    AChemin = nomGenerique;
    propose = true;
  }
  if (AVider && propose) AChemin.clear();
}

}  // namespace ql
