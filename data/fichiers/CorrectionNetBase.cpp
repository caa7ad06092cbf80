/*
 * Repairs a base in three passes: it is read from its files under the correction states, written
 * whole to a memory stream, and read back from that stream under the reloading states. The two
 * reads are each bracketed by a scope object that sets the states and takes them away again, so
 * they do not overlap and an exception cannot leave them set. The results of both reads end up in
 * the one returned.
 */
#include "data/fichiers/CorrectionNetBase.h"

#include <initializer_list>

#include "data/fichiers/EcritureNetBase.h"
#include "data/fichiers/FichierNetBase.h"
#include "data/fichiers/OuvertureNetBase.h"
#include "data/netbase/NetBase.h"
#include "data/netdonnees/I_InfosNetBase.h"
#include "framework/base/Flux.h"
#include "framework/systeme/QLPatience.h"

namespace ql {

namespace {

// Includes its states at construction and excludes them, in the given
// order, when it goes.
class TEtatsCorrectionNetBase {
 public:
  TEtatsCorrectionNetBase(TNetBase& ABase, std::initializer_list<int32_t> AInclus,
                          std::initializer_list<int32_t> AExclus)
      : FBase(ABase), FExclus(AExclus) {
    for (int32_t etat : AInclus) FBase.InclureEtat(etat);
  }
  // Also runs when the read under these states raises, so the base does not stay marked as being
  // corrected.
  ~TEtatsCorrectionNetBase() {
    for (int32_t etat : FExclus) FBase.ExclureEtat(etat);
  }
  TEtatsCorrectionNetBase(const TEtatsCorrectionNetBase&) = delete;
  TEtatsCorrectionNetBase& operator=(const TEtatsCorrectionNetBase&) = delete;

 private:
  TNetBase& FBase;
  // A copy of the values, because the array behind an initializer list does not live as long as
  // this object.
  std::vector<int32_t> FExclus;
};

}  // namespace

IPtr<IResultat> CorrigerNetBaseApresConflit(TNetBase& ABase, TFichierNetBase& AFichier, const String& ANom,
                                            const std::vector<TypeModeOuvertureFichier>& AModes,
                                            bool AEnteteAlternative, IProgression* AProgression) {
  IPtr<IResultat> resultat;
  {
    // The block ends these states before the base is written and before those of the reloading
    // begin.
    TEtatsCorrectionNetBase etats(ABase,
                                  {kEtatNetBaseLectureCorrection, kEtatNetBaseOuvertureCorrection,
                                   kEtatNetBaseCorrectionEnCours},
                                  {kEtatNetBaseOuvertureCorrection, kEtatNetBaseLectureCorrection,
                                   kEtatNetBaseCorrectionEnCours});
    if (AProgression != nullptr) {
      AProgression->SetTexteInfo(ChargerChaineRessource(CorrectionNetBase_RS_Chargement));
      // The options are changed in a local object, so they have to be handed back with SetOptions.
      TQLPatienceOptions options = AProgression->GetOptions();
      options.Inclure(QLPOInfoSecondaire);
      AProgression->SetOptions(options);
      AProgression->SetChangeTitre(ChargerChaineRessource(CorrectionNetBase_RS_Detection));
    }
    resultat = LireBaseDepuisFichiers(ABase, AFichier, ANom, AModes, AEnteteAlternative, AProgression);
  }
  // The corrected base goes through memory, not through a temporary file.
  TMemoryStream flux;
  if (AProgression != nullptr) AProgression->SetTexteInfo(ChargerChaineRessource(CorrectionNetBase_RS_Ecriture));
  EcrireNetBaseDansFlux(ABase, AFichier, flux, 0, 2, 0, nullptr);
  // Writing leaves the position at the end of what was written; the read has to start from the
  // beginning.
  flux.SetPosition(0);
  if (AProgression != nullptr) AProgression->SetTexteInfo(ChargerChaineRessource(CorrectionNetBase_RS_Chargement));
  TEtatsCorrectionNetBase etats(ABase,
                                {kEtatNetBaseRechargementCorrection, kEtatNetBaseRechargementInterne,
                                 kEtatNetBaseRechargementCorrige},
                                {kEtatNetBaseRechargementCorrige, kEtatNetBaseRechargementInterne,
                                 kEtatNetBaseRechargementCorrection});
  // Reads from the local stream, which is declared earlier and so outlives this reader.
  const IPtr<IFormatter> source = TFichierReseau::CreateSurFlux(&flux, false);
  const IPtr<IResultat> charge = LireNetBase(ABase, AFichier, source, 0, AProgression);
  // Without a result from the first read there is nothing to gather, and that of the reload is
  // returned alone.
  if (!resultat) return charge;
  AjouterErreur(charge, resultat, String());
  return resultat;
}

}  // namespace ql
