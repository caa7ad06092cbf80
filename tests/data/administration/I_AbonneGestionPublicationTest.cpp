#include "data/administration/I_AbonneGestionPublication.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/base/Exception.h"
#include "framework/objets/ObjetInterfacable.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_I_AbonneGestionPublication {
namespace {

class TParticipant : public TImplemente<TObjetInterfacable, IAbonneGestionPublication> {
 public:
  TParticipant(std::vector<int>& AJournal, int ANumero) : TImplemente(true), FJournal(AJournal), FNumero(ANumero) {}
  void SurPreMiseEnService() override {
    FJournal.push_back(FNumero);
    if (Lever) throw Exception(u"paramètres incorrects");
  }
  void QueryActivation(const TypeContexteActivation& AContexte) override {
    FJournal.push_back(AContexte.VerifierArchiveSauvegarde ? 100 + FNumero : FNumero);
  }
  void QueryDesactivation(const TypeContexteDesactivation& AContexte) override {
    FJournal.push_back(static_cast<int>(AContexte.Motif));
  }
  void SurChangementPublication(bool) override {}
  bool Lever = false;

 private:
  std::vector<int>& FJournal;
  int FNumero;
};

// The list calls its participants in registration order, with the context,
// and the first exception stops the broadcast and reaches the caller.
TEST(ListeAbonnesGestionPublication, CallsInOrderAndStopsAtTheFirstException) {
  std::vector<int> journal;
  const IPtr<IInvocateurMultipleInterface> liste = ListeAbonnesGestionPublication();
  const IPtr<TParticipant> premier = Creer<TParticipant>(journal, 1);
  const IPtr<TParticipant> second = Creer<TParticipant>(journal, 2);
  liste->AjouterAbonne(IPtr<IInterface>(premier));
  liste->AjouterAbonne(IPtr<IInterface>(second));
  const IPtr<IAbonneGestionPublication> tous = liste->InvocateurDe<IAbonneGestionPublication>();

  tous->QueryActivation(TypeContexteActivation::Create(false, true));
  tous->QueryDesactivation(TypeContexteDesactivation::Create(MDA_AdresseIpBlacklistee, true));
  tous->SurPreMiseEnService();
  EXPECT_EQ(journal, (std::vector<int>{101, 102, 5, 5, 1, 2}));

  journal.clear();
  premier->Lever = true;
  EXPECT_EQ(MessageLeve([&] { tous->SurPreMiseEnService(); }), u"paramètres incorrects");
  EXPECT_EQ(journal, std::vector<int>{1});

  EXPECT_TRUE(liste->RetirerAbonne(IPtr<IInterface>(premier)));
  EXPECT_EQ(liste->NombreAbonnes(), 1);
}

}  // namespace
}  // namespace ql::test_I_AbonneGestionPublication
