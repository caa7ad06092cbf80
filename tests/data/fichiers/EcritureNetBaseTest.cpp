/*
 * Exercises saving a base to its own file and copying it elsewhere, against real files in
 * temporary folders. A small fixture ties together a base, a file object and a one-table content,
 * and a subscriber notes the base's states at each event, since the states raised during a write
 * are gone once it ends. The tests then compare file sizes, event order, states and the session's
 * modified flag before and after a save, a failed save or a copy. The later tests show the
 * contents to an observer and read a finished copy back into a second base.
 */
#include "data/fichiers/EcritureNetBase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "data/fichiers/CreationNetBase.h"
#include "data/fichiers/FichierNetBase.h"
#include "data/fichiers/OuvertureNetBase.h"
#include "data/format/ListeNetFormatterClass.h"
#include "data/netbase/NetBase.h"
#include "data/netdonnees/NetException.h"
#include "framework/base/Flux.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/data/bases/BaseXiVide.h"
#include "tests/data/fichiers/FichierNetBaseDeTest.h"
#include "tests/data/fichiers/NetBaseSurFichierDeTest.h"
#include "tests/data/transactions/NetBaseTransDeTest.h"

namespace ql::test_EcritureNetBase {
namespace {

namespace fs = std::filesystem;
using Lignes = std::vector<std::string>;

// Records each event with the states the base had then.
struct TAbonneEtats {
  // The states are read here, inside the event, because a test that asked the base after the save
  // would see only the final ones.
  void SurEvenement(TNetBase* ABase, TypeEvenementNetBase AEvenement) {
    Recus.emplace_back(AEvenement, ABase->GetEtatsNumerotes());
  }
  std::vector<TypeEvenementNetBase> Evenements() const {
    std::vector<TypeEvenementNetBase> evenements;
    for (const auto& [evenement, etats] : Recus) evenements.push_back(evenement);
    return evenements;
  }
  // Gives the states of the first matching event, so a test that saves twice must clear Recus in
  // between. A missing event marks the test as failed but lets it run on with 0.
  uint32_t EtatsA(TypeEvenementNetBase AEvenement) const {
    for (const auto& [evenement, etats] : Recus)
      if (evenement == AEvenement) return etats;
    ADD_FAILURE() << "event not raised";
    return 0;
  }
  std::vector<std::pair<TypeEvenementNetBase, uint32_t>> Recus;
};

// Turns a state number into its mask, for instance 3 into 8. The number must lie between 0 and 31.
constexpr uint32_t Bit(int32_t AEtat) { return 1u << AEtat; }

// A NetBase whose events are recorded, and a file object on a file of a
// temporary folder writing one table of integers.
struct TBaseEcrite {
  TBaseEcrite() {
    netBase->GetEvenements()->AjouterAbonne(TEvenementNetBase::De<&TAbonneEtats::SurEvenement>(&abonne));
    // Items holds plain pointers; the table itself stays owned by the fixture.
    base->Items = {table.get()};
    IPtr<IContexteSerialisation> contexte = Creer<TContexteSerialisation>();
    contexte->SetInterface(kNomContexteNetBase, IPtr<IListeNetDonnees>(base));
    fichier = Creer<TFichierNetBase>(
        base.Get(), tests::ListeNetFormatterClassDeTest(),
        contexte, u".ndb");
    // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used in a
    // constructor. Naming the file does not create it: each test that needs it open calls
    // CreerFichier.
    EXPECT_EQ(fichier->SetNomFichier(Utf8VersString((dossier.Chemin() / "base.ndb").string()), true), nullptr);
    fichier->InscrireNetDonnee(table.get());
  }

  TDossierTemporaireTest dossier;
  TAbonneEtats abonne;  // before the base, which announces its destruction
  IPtr<tests::TPersonnalisationTrans> personnalisation = Creer<tests::TPersonnalisationTrans>();
  // Uses personnalisation in its initialiser, so it must stay declared after it.
  IPtr<TNetBase> netBase = CreerNetBase<TNetBase>(0, CreerBaseXi<TBaseXiVide>(0), false, personnalisation, nullptr);
  IPtr<tests::TFichierNetBaseDeTest> base = Creer<tests::TFichierNetBaseDeTest>();
  TObjetPossede<tests::TNetTableEntiersDeTest> table =
      CreerPossede<tests::TNetTableEntiersDeTest>(u"Eleves", std::vector<int32_t>{3, 1, 4});
  // Declared last so that the fixture lets go of it first, while the base and the table it was
  // built on still exist.
  IPtr<TFichierNetBase> fichier;
};

TEST(EcritureNetBase, SavingTheOwnFileCompactsTheJournalWithItsStatesAndEvents) {
  TBaseEcrite b;
  ASSERT_EQ(b.fichier->CreerFichier(GOF_LectureEcriture), nullptr);
  EnregistrerNetBase(*b.netBase, *b.fichier, 2, nullptr);
  // Size with no commands after the data, the reference that the second save must come back to.
  const int64_t tailleComplete = b.fichier->Taille();
  TypeCommandeSerialisee commande;
  commande.Flux = {1, 2, 3, 4, 5, 6, 7, 8};
  commande.Actions.Inclure(ACS_EcritureDansFichier);
  b.fichier->EcrireCommandes({commande, commande});
  // Proves that the commands did lengthen the file; without this the later size check could pass
  // with nothing to compact.
  ASSERT_GT(b.fichier->Taille(), tailleComplete);
  b.netBase->InclureEtat(kEtatNetBaseJournalDepuisEcriture);
  b.netBase->SetVersionDonnees(TypeVersion::Create({2, 1}), false);
  b.personnalisation->Session->Modifiee = true;
  // Drops the events of the first save, otherwise EtatsA would return the states of that one.
  b.abonne.Recus.clear();

  EnregistrerNetBase(*b.netBase, *b.fichier, 2, nullptr);
  EXPECT_EQ(b.fichier->Taille(), tailleComplete);  // the journal is gone
  EXPECT_EQ(b.abonne.Evenements(), (std::vector<TypeEvenementNetBase>{evt_DebutEnregistrer, evt_AvantEcritureBase,
                                                                      evt_ReussiteEcritureBase, evt_FinEnregistrer}));
  const uint32_t pendant = b.abonne.EtatsA(evt_AvantEcritureBase);
  // Compares four bits only: writing and own file must be set, journal and copy must be clear, and
  // other states are ignored. The journal bit is thus already gone when the write is announced.
  EXPECT_EQ(pendant & (Bit(kEtatNetBaseEcritureEnCours) | Bit(kEtatNetBaseEcritureFichierPropre) |
                       Bit(kEtatNetBaseJournalDepuisEcriture) | Bit(kEtatNetBaseEcritureCopie)),
            Bit(kEtatNetBaseEcritureEnCours) | Bit(kEtatNetBaseEcritureFichierPropre));
  EXPECT_EQ(b.netBase->GetEtatsNumerotes(), 0u);
  EXPECT_EQ(b.netBase->GetVersionDerniereEcriture(), TypeVersion::Create({2, 1}));
  EXPECT_FALSE(b.personnalisation->Session->Modifiee);
}

TEST(EcritureNetBase, AFailedWriteRaisesWithItsGatheredErrorsAfterEvent18) {
  TBaseEcrite b;  // no file open: the write of the own file fails
  b.netBase->InclureEtat(kEtatNetBaseJournalDepuisEcriture);
  b.personnalisation->Session->Modifiee = true;
  try {
    EnregistrerNetBase(*b.netBase, *b.fichier, 2, nullptr);
    // Reached only if the call returns normally. A hand-written try is used so that the nested
    // results of the exception can be examined.
    ADD_FAILURE() << "nothing raised";
  } catch (EExceptionEcritureFichier& e) {
    EXPECT_EQ(e.Message(), u"Erreur écriture base");
    // ASSERT stops here on a null result, and the next one on a wrong count, before the first
    // sub-result is dereferenced.
    ASSERT_TRUE(e.GetResultat());
    ASSERT_EQ(e.GetResultat()->NombreSousResultats(), 1);
    EXPECT_EQ(e.GetResultat()->GetSousResultats()[0]->GetTexte(), u"RéOuverture fichier impossible");
  }
  // The failure event takes the place of the success event, and evt_FinEnregistrer does not
  // follow.
  EXPECT_EQ(b.abonne.Evenements(),
            (std::vector<TypeEvenementNetBase>{evt_DebutEnregistrer, evt_AvantEcritureBase, evt_EchecEcritureBase}));
  EXPECT_EQ(b.netBase->GetEtatsNumerotes(), 0u);  // state 14 was cleared before the write
  // Nothing reached the file, so the session must still count as modified.
  EXPECT_TRUE(b.personnalisation->Session->Modifiee);
}

TEST(EcritureNetBase, ACopyIntoAFormatterLeavesTheOwnFileAndTheSessionAlone) {
  struct TCas {
    const char* Nom;
    uint8_t Options;
  };
  // Both cases ask for a copy with the session unchanged; the second adds the one-block option,
  // and the same checks must hold.
  for (const TCas& c : {TCas{"bytes", kOptionEcritureCopie | kOptionEcritureSessionInchangee},
                        TCas{"one block", kOptionEcritureCopie | kOptionEcritureSessionInchangee | kOptionEcritureEnBloc}}) {
    SCOPED_TRACE(c.Nom);
    TBaseEcrite b;
    b.netBase->SetIdentifiant(u"{id}");
    b.netBase->InclureEtat(kEtatNetBaseJournalDepuisEcriture);
    b.personnalisation->Session->Modifiee = true;
    // The starting value differs from the expected empty text, so a handler that is never called
    // makes the check fail.
    String identifiantPendant = u"?";
    struct TLecteurIdentifiant {
      void SurEvenement(TNetBase* ABase, TypeEvenementNetBase AEvenement) {
        if (AEvenement == evt_AvantEcritureBase) *Identifiant = ABase->GetIdentifiant();
      }
      String* Identifiant;
    } lecteur{&identifiantPendant};
    b.netBase->GetEvenements()->AjouterAbonne(TEvenementNetBase::De<&TLecteurIdentifiant::SurEvenement>(&lecteur));
    TMemoryStream flux;
    IPtr<IContexteSerialisation> contexte = Creer<TContexteSerialisation>();
    TFormateurBinaireLocal formateur(flux, contexte);
    // The formatter passed here sends the output to the memory stream, which is why base.ndb must
    // not exist afterwards.
    EcrireNetBase(*b.netBase, *b.fichier, &formateur, c.Options, 2, 0, nullptr);
    EXPECT_GT(flux.GetSize(), 0);
    EXPECT_EQ(identifiantPendant, u"");  // a copy is written without the identifier
    EXPECT_EQ(b.abonne.EtatsA(evt_AvantEcritureBase) & Bit(kEtatNetBaseEcritureCopie), Bit(kEtatNetBaseEcritureCopie));
    EXPECT_EQ(b.netBase->GetEtatsNumerotes(), Bit(kEtatNetBaseJournalDepuisEcriture));  // kept: not the own file
    EXPECT_TRUE(b.personnalisation->Session->Modifiee);
    EXPECT_FALSE(fs::exists(b.dossier.Chemin() / "base.ndb"));
    // lecteur is destroyed before b, and the base raises an event on its own destruction, which
    // would otherwise reach a dead object.
    b.netBase->GetEvenements()->RetirerAbonne(TEvenementNetBase::De<&TLecteurIdentifiant::SurEvenement>(&lecteur));
  }
}

}  // namespace
}  // namespace ql::test_EcritureNetBase

namespace ql::test_EcritureNetBase {
namespace {

// Records the sizes of the contents it is shown.
class TObservateurTailles : public TImplemente<TObjetInterfacable, IObservateurContenuNetBase> {
  QL_CLASSE(TObservateurTailles, TObjetInterfacable)

 public:
  TObservateurTailles() : TImplemente(true) {}
  // Keeps only the size, in call order, which is enough to tell the old content from the new.
  void Contenu(TStream& AContenu) override { Tailles.push_back(AContenu.GetSize()); }
  void CommandesAjoutees(TStream&, TStream&) override {}
  std::vector<int64_t> Tailles;
};

TEST(EcritureNetBase, OptionBits4And5ShowTheObserverTheOldThenTheNewContent) {
  struct TCas {
    const char* Nom;
    uint8_t Options;
    bool Ancien;
    bool Nouveau;
  };
  const TCas cas[] = {
      {"none", 0, false, false},
      {"old", kOptionEcritureObserverAncienContenu, true, false},
      {"new", kOptionEcritureObserverNouveauContenu, false, true},
      {"both", kOptionEcritureObserverAncienContenu | kOptionEcritureObserverNouveauContenu, true, true},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TBaseEcrite b;
    ASSERT_EQ(b.fichier->CreerFichier(GOF_LectureEcriture), nullptr);
    EnregistrerNetBase(*b.netBase, *b.fichier, 2, nullptr);
    const int64_t ancien = b.fichier->Taille();
    // Makes the new content differ from the old: one more integer adds 4 bytes, while the count
    // before the values keeps its width.
    b.table->Valeurs.push_back(5);
    const IPtr<TObservateurTailles> observateur = Creer<TObservateurTailles>();
    // Attached after the first save, so that only the write under test is recorded.
    b.fichier->SetObservateurContenu(observateur);
    EcrireNetBase(*b.netBase, *b.fichier, nullptr, c.Options, 2, 0, nullptr);
    // Built in the order the observer must be called. With both options and an old size of 500, it
    // would be 500 then 504.
    std::vector<int64_t> attendu;
    if (c.Ancien) attendu.push_back(ancien);
    if (c.Nouveau) attendu.push_back(ancien + 4);
    EXPECT_EQ(observateur->Tailles, attendu);
  }
}

}  // namespace
}  // namespace ql::test_EcritureNetBase

namespace ql::test_EcritureNetBase {
namespace {

TEST(EcritureNetBase, ACopyIsWrittenUnderAnotherNameOnlyAndLeavesTheBaseAsItWas) {
  tests::TNetBaseFichierDeTest t;
  CreerNetBaseNeuve(*t.NetBase, t.Fichier(), t.Nom, {}, nullptr, nullptr, false);
  const uint32_t etats = t.NetBase->GetEtatsNumerotes();
  const int64_t taille = t.Fichier().Taille();
  const fs::path copie = t.Dossier.Chemin() / "copie.profil";

  // The own name, in another letter case.
  const String nomMajuscules = Utf8VersString((t.Dossier.Chemin() / "BASE.Profil").string());
  const IPtr<IResultat> refus = EnregistrerCopieNetBase(*t.NetBase, t.Fichier(), nomMajuscules, 2, 0);
  ASSERT_TRUE(refus);
  EXPECT_EQ(refus->GetTexte(), u"Il est impossible de créer une copie de la base courante sous le nom de la base "
                               u"d'origine (" + nomMajuscules + u")");
  // The refusal must come before anything is written to the own file.
  EXPECT_EQ(t.Fichier().Taille(), taille);

  // Another name, twice: an existing copy is replaced.
  std::ofstream(copie) << "ancien contenu";
  // Discards what creating the base logged, leaving one AvantEcriture and one Controler12 for each
  // of the two copies.
  t.Journal.Lignes.clear();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(EnregistrerCopieNetBase(*t.NetBase, t.Fichier(), Utf8VersString(copie.string()), 2, 0), nullptr);
  }
  EXPECT_EQ(t.Journal.Lignes, (Lignes{"AvantEcriture", "Controler12", "AvantEcriture", "Controler12"}));
  EXPECT_EQ(t.NetBase->GetEtatsNumerotes(), etats);
  EXPECT_EQ(t.NetBase->GetNomFichier(), t.Nom);
  EXPECT_EQ(t.Fichier().GetNomFichier(), t.Nom);
  // The own file must still be open after the copies, not merely named as before.
  ASSERT_NE(t.Fichier().GetFichierReseau(), nullptr);
  EXPECT_EQ(static_cast<int64_t>(fs::file_size(copie)), taille);
  // Starts with an empty table, so the values 3, 1, 4 checked below can only come from the copy.
  tests::TNetBaseFichierDeTest lue(std::vector<int32_t>{});
  fs::copy_file(copie, lue.Dossier.Chemin() / "base.profil");
  EXPECT_EQ(LireBaseDepuisFichiers(*lue.NetBase, lue.Fichier(), lue.Nom, {}, false), nullptr);
  EXPECT_EQ(lue.Fichiers.table->Valeurs, (std::vector<int32_t>{3, 1, 4}));

  // A target that cannot be created: its error, nothing left behind.
  fs::create_directory(t.Dossier.Chemin() / "dossier.profil");
  // The target name belongs to a directory, so no file can be created there. The directory must
  // survive the failed attempt.
  const IPtr<IResultat> echec = EnregistrerCopieNetBase(
      *t.NetBase, t.Fichier(), Utf8VersString((t.Dossier.Chemin() / "dossier.profil").string()), 2, 0);
  ASSERT_TRUE(echec);
  EXPECT_TRUE(echec->EstErreur());
  EXPECT_TRUE(fs::is_directory(t.Dossier.Chemin() / "dossier.profil"));
  EXPECT_EQ(t.NetBase->GetEtatsNumerotes(), etats);
}

// Runs the same copy with JumeauPourClone off. The own file object must end with its name, its
// open file and its size unchanged, or later saves would go to the wrong place.
TEST(EcritureNetBase, ACopyThroughACloneGivenTheBasesOwnFileObjectLeavesThatFileAsItWas) {
  tests::TNetBaseFichierDeTest t;
  t.Personnalisation->JumeauPourClone = false;
  CreerNetBaseNeuve(*t.NetBase, t.Fichier(), t.Nom, {}, nullptr, nullptr, false);
  const int64_t taille = t.Fichier().Taille();
  const fs::path copie = t.Dossier.Chemin() / "copie.profil";
  EXPECT_EQ(EnregistrerCopieNetBase(*t.NetBase, t.Fichier(), Utf8VersString(copie.string()), 2, 0), nullptr);
  EXPECT_EQ(t.NetBase->GetNomFichier(), t.Nom);
  EXPECT_EQ(t.Fichier().GetNomFichier(), t.Nom);
  ASSERT_NE(t.Fichier().GetFichierReseau(), nullptr);
  EXPECT_EQ(static_cast<int64_t>(fs::file_size(copie)), taille);
  EXPECT_EQ(t.Fichier().Taille(), taille);
}

}  // namespace
}  // namespace ql::test_EcritureNetBase
