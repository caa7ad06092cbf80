// Test helper of the two-process tests of the user base: the server's
// instantiator whose base is served by the process's own TCP end (the
// interlocutor it is given), its commands journalled and broadcast over
// that end, its file enciphered with the fixed keys every process of these
// tests uses (bench/BaseUTIClesFixes.h), opened for reading and writing.
//
//   const auto instanciateur = Creer<test::TInstanciateurBaseUTIServieDeTest>(sessions, serveur.Interlocuteur);
//   instanciateur->InstancierBase(0, base, netBase);
#pragma once

#include <vector>

#include "bench/BaseUTIClesFixes.h"
#include "comm/interlocuteurs/TypeClientAppelant.h"
#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/baseutilisateurs/fichier/NetFormatterBaseUtilisateurs.h"
#include "controller/servicesuti/InstanciateurBaseUTIServeur.h"
#include "data/transactions/NotifiantCommandesModificationsNotificationsCS.h"

namespace ql::test {

class TInstanciateurBaseUTIServieDeTest : public TInstanciateurBaseUTIServeur {
 public:
  TInstanciateurBaseUTIServieDeTest(IPtr<IGestionSessionsUtilisateurs> ASessions, IPtr<IInterlocuteur> AInterlocuteur)
      : TInstanciateurBaseUTIServeur(nullptr, std::move(ASessions), nullptr, kGenreBaseUTIServeur,
                                     kTypeClientControleur, nullptr),
        FInterlocuteur(std::move(AInterlocuteur)) {}
  void InstancierBase(int32_t AGenre, TBaseXi*& ABase, IPtr<TNetBase>& ANetBase) override {
    TBaseXiUTI* base = nullptr;
    IPtr<TNetBaseUTI> netBase;
    InstancierBase(static_cast<uint32_t>(AGenre), kOptionsBaseUTIControleur, kOptionServeursDonneesControleur,
                   Creer<TInstanciateurNotifiantCommandesModificationsNotificationsCS>(), base, netBase);
    TNetBaseUTI::DefinirProduitEtVersion(*netBase, PQL_KX, 1, 0);
    // Served by the process's TCP end: the commands' broadcaster is made
    // again over that end's notifications.
    netBase->SetInterlocuteur(FInterlocuteur);
    InstallerJournalisationCommandes(*netBase, netBase->CreerEcrivainCommandesFichier(),
                                     Creer<TInstanciateurNotifiantCommandesModificationsNotificationsCS>());
    PublierBaseCreee(*netBase);
    ABase = base;
    ANetBase = netBase;
  }
  using TInstanciateurBaseUTIServeur::InstancierBase;
  IPtr<IListeNetFormatterClass> GetListeNetFormatterClass() override {
    return TListeNetFormatterClass::Creer<TListeNetFormatterClassBaseUtilisateurs>(
        IPtr<IInterface>(Creer<bench::TEnveloppeClesFixes>()));
  }
  std::vector<TypeModeOuvertureFichier> GetModesOuverture() override { return {GOF_LectureEcriture}; }

 private:
  IPtr<IInterlocuteur> FInterlocuteur;
};

}  // namespace ql::test
