/*
 * Answers whether a user may change other users' passwords, by fetching the rights manager anew
 * and reading one field of the rights it gives for that data server.
 */
#include "controller/logins/GestionnaireDroitModifMdPUtilisateurKX.h"

#include "controller/logins/I_GestionDroitsFonctionnelsAdmin.h"
#include "framework/objets/DictionnaireExtensions.h"

namespace ql {

TGestionnaireDroitModifMdPUtilisateurKX::TGestionnaireDroitModifMdPUtilisateurKX(
    const TDictionnaireExtensions& ADictionnaire)
    : TImplemente(true), FDictionnaire(ADictionnaire) {}

bool TGestionnaireDroitModifMdPUtilisateurKX::PeutModifierMotDePasse(uint32_t AUtilisateur,
                                                                     uint32_t AServeurDonnees) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const IPtr<IGestionDroitsFonctionnelsAdmin> droits = FDictionnaire.Get<IGestionDroitsFonctionnelsAdmin>(true);
  // The pointer is tested first, so the rights are read only once a manager was found.
  return droits && droits->GetDroitsUtilisateur(AUtilisateur, AServeurDonnees)[kChampDroitModifMdPUtilisateurs];
}

}  // namespace ql
