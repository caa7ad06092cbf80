/*
 * Checks the link between a parameter set and the transactional base that stores it, from a change
 * on one base to its replay on another. The fixture builds a loaded base whose item holds one
 * persistence object per set name. A change enters through the set's persistence object, leaves as
 * bytes in a recording writer, and those bytes are given to the command reader of a second base.
 * Other cases cover a persistence object without a base, the check of the stored name, writing
 * turned off, and sets that are not attached or are detached when their base goes.
 */
#include "data/transactions/NetParametresBase.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "data/netbase/LectureEcritureCommandesModifications.h"
#include "data/netdonnees/NetException.h"
#include "data/transactions/NetBaseTrans.h"
#include "framework/base/Flux.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "tests/commun/MessageLeve.h"
#include "tests/data/bases/BaseXiVide.h"
#include "tests/data/transactions/NetBaseTransDeTest.h"

namespace ql::test_NetParametresBase {
namespace {

// A parameter set recording the modifications replayed on it.
class TParametresEssai : public TParametresBase {
  QL_CLASSE(TParametresEssai, TParametresBase)

 public:
  void Serialiser(IFormatter&, TypeClasseFormatSerialisation) override {}
  void Deserialiser(IFormatter&, TypeClasseFormatSerialisation) override {}
  void AppliquerModification(int32_t AValeur, const TDictionnaireParametres& AParametres) override {
    // Both vectors grow by one per replayed modification, so the same index in each describes the
    // same call.
    Valeurs.push_back(AValeur);
    NombresParametres.push_back(AParametres.Count());
  }
  std::vector<int32_t> Valeurs;
  std::vector<int32_t> NombresParametres;
};

// A loaded transactional base whose "PARAMBASE" item declares the sets
// ANoms, each with its parameter object; command writer and broadcaster
// attached, writing active.
struct TBaseParametres {
  explicit TBaseParametres(std::vector<String> ANoms, uint8_t AOptions = 0) {
    Base = CreerNetBase<TNetBaseTrans>(0, CreerBaseXi<TBaseXiVide>(0), false, Personnalisation, nullptr);
    // The options are in place before a set is declared, so a detached base is already known as
    // one when its sets are added.
    Base->SetOptionsOuverture(AOptions);
    auto item = CreerPossede<TNetDonneeParametresBase>(Base.Get());
    // The raw pointer is taken here because the owning pointer is moved into the base below.
    Item = item.get();
    for (String& nom : ANoms) {
      const IPtr<TParametresEssai> parametres = ql::Creer<TParametresEssai>();
      Item->AjouterParametres(ql::Creer<TNetParametresBase>(Base.Get(), nom, parametres.Get()));
      // The fixture keeps its own reference to each set, in the order of ANoms, so Parametres[0]
      // belongs to the first name.
      Parametres.push_back(parametres);
    }
    Base->AjouterNetDonnee(std::move(item));
    // No load runs in this fixture: the loaded state is set by hand, once the item is in place,
    // and BaseChargee answers from it.
    Base->InclureEtat(kEtatNetBaseChargee);
    Base->SetEcrivainDirect(Ecrivain, Notifiant);
    Base->SetEcritureCommandesActive(true);
  }

  IPtr<tests::TPersonnalisationTrans> Personnalisation = ql::Creer<tests::TPersonnalisationTrans>();
  IPtr<tests::TEcrivainTrans> Ecrivain = ql::Creer<tests::TEcrivainTrans>();
  IPtr<tests::TNotifiantTrans> Notifiant = ql::Creer<tests::TNotifiantTrans>();
  std::vector<IPtr<TParametresEssai>> Parametres;
  // Declared after the objects it is given: members are destroyed in reverse order, so this
  // reference to the base is dropped while the writer, the broadcaster and the sets are still
  // held.
  IPtr<TNetBaseTrans> Base;
  // Not owned; valid as long as the base keeps the item.
  TNetDonneeParametresBase* Item = nullptr;
};

// Searches for the text as consecutive bytes at any offset, so a match proves that the text is
// present, not where or in which field.
bool Contient(const std::vector<uint8_t>& AOctets, std::string_view APartie) {
  return std::search(AOctets.begin(), AOctets.end(), APartie.begin(), APartie.end()) != AOctets.end();
}

TEST(NetParametresBase, APersistenceWithoutBaseAnswersNotJournalledKindZeroNoNameNotLoaded) {
  const IPtr<TParametresEssai> parametres = Creer<TParametresEssai>();
  const IPtr<TNetParametresBase> persistance = Creer<TNetParametresBase>(nullptr, u"PSM", parametres.Get());
  EXPECT_TRUE(persistance->ModificationNonJournalisee());
  EXPECT_EQ(persistance->GetGenreBase(), 0);
  EXPECT_EQ(persistance->GetNomBase(), u"");
  EXPECT_FALSE(persistance->BaseChargee());
  persistance->EnregistrerModification(1, {}, true);
  // Without base the set is not attached to it.
  EXPECT_FALSE(parametres->GetPersistance());
}

TEST(NetParametresBase, TheStoredNameIsCheckedRegardlessOfCase) {
  const IPtr<TNetParametresBase> persistance = Creer<TNetParametresBase>(nullptr, u"PSM", nullptr);
  struct TCas {
    const char16_t* Stocke;
    bool Accepte;
  };
  // "PSX" has the right length and the right start, so neither a length check nor a prefix check
  // would be enough to refuse it.
  for (const TCas& cas : {TCas{u"PSM", true}, TCas{u"psm", true}, TCas{u"PsM", true}, TCas{u"PSX", false},
                          TCas{u"", false}}) {
    TMemoryStream flux;
    const IPtr<IContexteSerialisation> contexte;
    {
      TFormateurBinaireLocal ecrivain(flux, contexte);
      ecrivain.EcrireString(cas.Stocke);
    }
    // Writing leaves the position at the end of the stream; without the rewind the reader would
    // find nothing.
    flux.SetPosition(0);
    TFormateurBinaireLocal lecteur(flux, contexte);
    if (cas.Accepte) {
      EXPECT_NO_THROW(persistance->Lire(lecteur)) << StringVersUtf8(cas.Stocke);
    } else {
      EXPECT_EQ(MessageLeve<EExceptionLectureFichier>([&] { persistance->Lire(lecteur); }),
                u"Nom de paramètres de base incorrect (décalage ?)")
          << StringVersUtf8(cas.Stocke);
    }
  }
  // What Ecrire writes, Lire reads.
  TMemoryStream flux;
  const IPtr<IContexteSerialisation> contexte;
  TFormateurBinaireLocal formateur(flux, contexte);
  persistance->Ecrire(formateur);
  flux.SetPosition(0);
  EXPECT_NO_THROW(persistance->Lire(formateur));
}

TEST(NetParametresBase, AChangedSetIsJournalledAsMPAndPlayedOnTheSetOfThatNameElsewhere) {
  // The second set exists to produce a command whose name the copy below does not know.
  TBaseParametres source({u"PSM", u"Ancien"});
  const IPtr<TParametresEssai>& psm = source.Parametres[0];
  ASSERT_TRUE(psm->GetPersistance());
  EXPECT_TRUE(psm->GetBaseTransactionnelle());
  EXPECT_FALSE(psm->GetPersistance()->ModificationNonJournalisee());
  EXPECT_TRUE(psm->GetPersistance()->BaseChargee());
  // 7 and 8 mark the origin of each change, so that the values replayed on the copy tell which set
  // they came from.
  psm->GetPersistance()->EnregistrerModification(7, {}, false);
  source.Parametres[1]->GetPersistance()->EnregistrerModification(8, {}, false);
  ASSERT_EQ(source.Ecrivain->Ecritures.size(), 2u);
  // A reference into the source's recording writer: source must record nothing more before the
  // replay below.
  const std::vector<uint8_t>& commande = source.Ecrivain->Ecritures[0][0].Flux;
  EXPECT_TRUE(Contient(commande, "MP"));
  EXPECT_TRUE(Contient(commande, "PARAMBASE"));
  EXPECT_TRUE(Contient(commande, "PSM"));

  // Another copy of the base declares "PSM" but no longer "Ancien".
  TBaseParametres copie({u"PSM"});
  TLectureEcritureCommandesModifications* lecteur = copie.Base->GetLectureEcritureCommandes();
  ASSERT_NE(lecteur, nullptr);
  lecteur->LireCommandes(commande, nullptr, false);
  // The command for "Ancien" has no set to go to. It must neither raise nor fall on "PSM", whose
  // values stay {7} and do not become {7, 8}.
  lecteur->LireCommandes(source.Ecrivain->Ecritures[1][0].Flux, nullptr, false);
  EXPECT_EQ(copie.Parametres[0]->Valeurs, (std::vector<int32_t>{7}));
  EXPECT_EQ(copie.Parametres[0]->NombresParametres, (std::vector<int32_t>{0}));
}

TEST(NetParametresBase, WithWritingOffTheChangeIsNotJournalledAndMarksTheBaseModifiedUnlessLoading) {
  TBaseParametres b({u"PSM"});
  b.Base->SetEcritureCommandesActive(false);
  const IPtr<IPersistanceParametresBase> persistance = b.Parametres[0]->GetPersistance();
  // The question has a side effect that depends on this state: during content loading it answers
  // true and changes nothing, and once the state is cleared the same call also marks the session
  // modified.
  b.Base->InclureEtat(kEtatNetBaseChargementContenu);
  EXPECT_TRUE(persistance->ModificationNonJournalisee());
  EXPECT_FALSE(b.Personnalisation->Session->Modifiee);
  b.Base->ExclureEtat(kEtatNetBaseChargementContenu);
  EXPECT_TRUE(persistance->ModificationNonJournalisee());
  EXPECT_TRUE(b.Personnalisation->Session->Modifiee);
  // Even when the caller skips the question and records directly, nothing reaches the writer while
  // writing is off.
  persistance->EnregistrerModification(1, {}, false);
  EXPECT_TRUE(b.Ecrivain->Ecritures.empty());
}

TEST(NetParametresBase, ADetachedCopyLeavesTheSetAloneAndTheItemDetachesItsSetsWhenItGoes) {
  TBaseParametres detachee({u"PSM"}, kOptionOuvertureDetachee);
  EXPECT_FALSE(detachee.Parametres[0]->GetPersistance());

  // Held outside the block so that the set outlives its base; both of its links back must then
  // read as null instead of pointing to a destroyed base.
  IPtr<TParametresEssai> parametres;
  {
    TBaseParametres b({u"PSM"});
    parametres = b.Parametres[0];
    ASSERT_TRUE(parametres->GetPersistance());
  }
  EXPECT_FALSE(parametres->GetPersistance());
  EXPECT_FALSE(parametres->GetBaseTransactionnelle());
}

}  // namespace
}  // namespace ql::test_NetParametresBase
