#include "data/OuvertureNetBase.h"

#include "data/FichierNetBase.h"
#include "data/I_ListeNetFormatterClass.h"
#include "data/NetBase.h"
#include "data/NetException.h"
#include "framework/serialisation/resultats/Resultat.h"

namespace ql {

String MessageCodeEnteteNetBase(int32_t ACode) {
  switch (ACode) {
    case kEnteteNetBaseValide:
    case kEnteteNetBaseInvalide:
      return ChargerChaineRessource(OuvertureNetBase_RS_FichierInvalide);
    case kEnteteNetBaseNonOuvert:
      return ChargerChaineRessource(OuvertureNetBase_RS_FichierNonOuvert);
    case kEnteteNetBaseAbsent:
      return ChargerChaineRessource(OuvertureNetBase_RS_FichierAbsent);
    case kEnteteNetBaseSAVPerimee:
      return ChargerChaineRessource(OuvertureNetBase_RS_DateLimiteSAVDepassee);
    default:
      return String();
  }
}

void ControlerEnteteNetBase(TNetBase& ABase, int32_t ACode, const TypeVersion& AVersionFichier) {
  String erreur;
  const int32_t verdict = ABase.VerifierEntete(ACode, AVersionFichier, erreur);
  if (verdict == 0) erreur = MessageCodeEnteteNetBase(ACode);
  else if (verdict != -1) return;
  if (!erreur.empty()) throw EExceptionNet(Creer<TErreur>(erreur));
}

namespace {

// One mode of the loop: whether it worked.
bool EssayerModeOuvertureNetBase(TFichierNetBase& AFichier, TypeModeOuvertureFichier AMode, bool ACreerSiAbsent,
                                 bool ACreerPourEcriture) {
  const bool existe = AFichier.FichierExiste();
  if (ACreerSiAbsent) {
    try {
      return (existe ? AFichier.OuvrirFichier(AMode, false) : AFichier.CreerFichier(AMode)) == nullptr;
    } catch (const Exception&) {
      return false;
    }
  }
  if (existe) return AFichier.OuvrirFichier(AMode, false) == nullptr;
  if (!ACreerPourEcriture) return true;
  try {
    return AFichier.CreerFichier(AMode) == nullptr;
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace

TypeModeOuvertureFichier OuvrirFichierSelonModes(TFichierNetBase& AFichier,
                                                 const std::vector<TypeModeOuvertureFichier>& AModes,
                                                 bool ACreerSiAbsent, bool ACreerPourEcriture) {
  for (TypeModeOuvertureFichier mode : AModes) {
    AFichier.FermerFichier();
    if (EssayerModeOuvertureNetBase(AFichier, mode, ACreerSiAbsent, ACreerPourEcriture)) return mode;
    AFichier.FermerFichier();
  }
  return GOF_Aucun;
}

TypeModeOuvertureFichier OuvrirFichierNetBaseSelonModes(TNetBase& ABase, TFichierNetBase& AFichier,
                                                        std::vector<TypeModeOuvertureFichier> AModes) {
  if (AModes.empty()) AModes = ABase.GetPersonnalisation()->GetModesOuverture();
  return OuvrirFichierSelonModes(
      AFichier, AModes, ABase.EtatInclus(kEtatNetBaseCreationFichier) || ABase.EtatInclus(kEtatNetBaseCreationSiAbsent),
      ABase.EtatInclus(kEtatNetBaseEcritureFichierPropre));
}

}  // namespace ql
