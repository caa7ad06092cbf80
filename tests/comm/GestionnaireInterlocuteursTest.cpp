/*
 * Checks a registry of interlocutors that finds one by a mask of role bits and closes them all in
 * the order of publication. The fake interlocutors write each activation or closing to a journal
 * owned by the test, and some then throw, which shows what a failed closing does to the others and
 * to the caller.
 */
#include "comm/GestionnaireInterlocuteurs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/invocation/InterlocuteurSansRoutage.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_GestionnaireInterlocuteurs {
namespace {

class TInterlocuteurEssai : public TInterlocuteurSansRoutage {
 public:
  // AJournal is kept by reference, so it must outlive the interlocutor.
  TInterlocuteurEssai(std::string ANom, uint32_t ARoles, std::vector<std::string>& AJournal, bool ALever = false)
      : TInterlocuteurSansRoutage(true), FNom(std::move(ANom)), FJournal(AJournal), FLever(ALever) {
    SetRoles(ARoles);
  }
  IPtr<IGestionnaireReponsesServicesInvocables> GetGestionnaireReponses() override { return nullptr; }
  IPtr<IInvocateurService> CreerInvocateurCallback(int32_t) override { return nullptr; }
  IPtr<IGestionDonneesAnnexes> GetGestionDonneesAnnexes() override { return nullptr; }
  TListeProxiesServicesInvocables* GetServices() override { return nullptr; }
  void Activer(bool AActif) override {
    // Written before the throw, so a closing that fails still appears in the journal.
    FJournal.push_back(FNom + (AActif ? "+" : "-"));
    if (FLever) throw Exception(u"fermeture impossible");
  }

 private:
  std::string FNom;
  std::vector<std::string>& FJournal;
  bool FLever;
};

TEST(GestionnaireInterlocuteurs, TrouveParRoleEtFermeToutDansLOrdre) {
  std::vector<std::string> journal;
  const IPtr<IGestionnaireInterlocuteurs> gestionnaire = Creer<TGestionnaireInterlocuteurs>();
  const IPtr<IInterlocuteur> sansRole = Creer<TInterlocuteurEssai>("zero", 0, journal);
  const IPtr<IInterlocuteur> service = Creer<TInterlocuteurEssai>("service", 0xA000A8, journal, true);
  const IPtr<IInterlocuteur> autre = Creer<TInterlocuteurEssai>("autre", 0x2000, journal);
  gestionnaire->Publier(sansRole);
  gestionnaire->Publier(service);
  gestionnaire->Publier(autre);

  EXPECT_EQ(gestionnaire->Trouver(0xFFFFFFFF), service);  // a mask of 0 is never found
  // 0xA000A8 and 0x2000 share no bit, so the search passes over the service published earlier.
  EXPECT_EQ(gestionnaire->Trouver(0x2000), autre);
  EXPECT_EQ(gestionnaire->Trouver(0x1), nullptr);

  // Closing one fails: the others are closed all the same, the registry is
  // empty and the failure reaches the caller.
  EXPECT_EQ(MessageLeve<Exception>([&] { gestionnaire->FermerTout(); }), u"fermeture impossible");
  // The entry after "service-" shows that the exception was held back until the last interlocutor
  // had been closed.
  EXPECT_EQ(journal, (std::vector<std::string>{"zero-", "service-", "autre-"}));
  EXPECT_EQ(gestionnaire->Trouver(0xFFFFFFFF), nullptr);
}

TEST(GestionnaireInterlocuteurs, SaDestructionFermeCeQuiResteSansLever) {
  std::vector<std::string> journal;
  {
    // The inner block drops the registry's last reference while the journal is still alive. The
    // interlocutor throws as it closes, and an exception leaving a destructor would end the
    // process, so the registry has to absorb it.
    const IPtr<IGestionnaireInterlocuteurs> gestionnaire = Creer<TGestionnaireInterlocuteurs>();
    gestionnaire->Publier(Creer<TInterlocuteurEssai>("a", 1, journal, true));
  }
  EXPECT_EQ(journal, std::vector<std::string>{"a-"});
}

}  // namespace
}  // namespace ql::test_GestionnaireInterlocuteurs
