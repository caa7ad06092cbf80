/*
 * Exercises a network base through its numbered states, file object, versions, events, opening,
 * closing and cloning. TPersonnalisationEssai supplies the file object and notes the hooks it
 * receives, while test tables and subscribers log their calls into vectors that are compared
 * whole, so order counts as much as content. A base announces its own destruction, so a subscriber
 * has to live until the base is gone. Later tests replace the doubles with real files where
 * deletion, renaming or copying must be seen on disk or in the file object, and others check the
 * work session's modified flag and the provider of services.
 */
#include "data/netbase/NetBase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "data/bases/ChiffreurBase.h"
#include "data/bases/I_BaseTrans.h"
#include "data/fichiers/FichierNetBase.h"
#include "data/format/I_OperationsFichierNetBase.h"
#include "data/netdonnees/NetException.h"
#include "data/netbase/NetXiTrans.h"
#include "framework/application/InformationApplication.h"
#include "framework/base/TypeInfoArticle.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/data/bases/BaseXiVide.h"
#include "tests/data/netbase/InterlocuteurEnregistreur.h"
#include "tests/data/transactions/NetBaseTransFichierDeTest.h"

namespace ql::test_NetBase {
namespace {

struct TEtatNet {
  uint32_t Ident = 0;
};
QL_ARTICLE(TEtatNet, Ident)

// What the tables were asked, in order, as "+n" / "-n", with whether the
// base had state n at that moment ("+n*" / "-n*").
using TJournalEtats = std::vector<std::string>;

// A table body that records the state changes it is told of.
class TTableEtats : public TNetXiType<TNetXiTrans, TEtatNet, TEtatNet> {
  QL_CLASSE(TTableEtats, TNetXiTrans)

 public:
  // Everything the table needs comes from ANetBase, which must already have its Xi base when the
  // table is built. AReponse is fixed here and becomes the answer to each exclusion, whatever the
  // state.
  TTableEtats(TNetBase* ANetBase, String ANom, TJournalEtats* AJournal, bool AReponse)
      : TNetXiType(static_cast<IInfosNetBase*>(ANetBase), ANetBase->GetBase(), nullptr, std::move(ANom), nullptr,
                   std::vector<uint32_t>{1}, 40, false,
                   TypeInfosArticle{ql::Creer<TChiffreurBaseNetBase>(), false, SD_Normale}),
        FNetBase(ANetBase),
        FJournal(AJournal),
        FReponse(AReponse) {}

  void InclureEtat(int32_t AEtat) override { Noter('+', AEtat); }
  bool ExclureEtat(int32_t AEtat) override {
    Noter('-', AEtat);
    return FReponse;
  }

 protected:
  IPtr<IResultat> NetEnArticle(const TEtatNet&, TEtatNet&) override { return nullptr; }
  IPtr<IResultat> ArticleEnNet(const TEtatNet&, TEtatNet&, uint32_t) override { return nullptr; }

 private:
  // Asking the base during the call reveals on which side of the bit change the tables are told.
  // If the bit were set before the tables heard of state 3, the entry would be "+3*" instead of
  // "+3".
  void Noter(char ASens, int32_t AEtat) {
    FJournal->push_back(ASens + std::to_string(AEtat) + (FNetBase->EtatInclus(AEtat) ? "*" : ""));
  }

  TNetBase* FNetBase;
  // Not owned: the vector belongs to the test or to the base that registers the table.
  TJournalEtats* FJournal;
  bool FReponse;
};

// A file object with partial sending and a flush that records its calls
// (and fails at will).
class TFichierEssai : public TImplemente<TObjetInterfacable, INetEnvoiPartiel, IOperationsFichierNetBase> {
  QL_CLASSE(TFichierEssai, TObjetInterfacable)

 public:
  TFichierEssai() : TImplemente(true) {}
  void ActiverEnvoiPartiel() override { Appels.push_back("activer"); }
  void DesactiverEnvoiPartiel() override { Appels.push_back("desactiver"); }
  bool GetEnvoiPartiel() override { return false; }
  void SetEnvoiPartiel(bool) override {}
  bool GetCommandesAjoutees() override { return CommandesAjoutees; }
  // Answers that nothing was deleted, which the deletion test relies on to check that the user
  // files are then left in place.
  bool SupprimerFichier() override { return false; }
  IPtr<IResultat> SetNomFichier(const String&, bool) override { return nullptr; }
  void SetObservateurContenu(IPtr<IObservateurContenuNetBase> AObservateur) override {
    Observateur = std::move(AObservateur);
  }
  String GetExtension() override { return Extension; }
  // The call is logged even when the extension is the same, so a needless assignment by the base
  // is visible.
  void SetExtension(const String& AExtension) override {
    Appels.push_back("extension");
    Extension = AExtension;
  }
  // The call is logged before a possible failure, so a refused check still counts. Otherwise only
  // read-only mode is answered with true.
  bool VerifierValiditeFichiersOuverts(IFormatter*, TypeModeOuvertureFichier AMode) override {
    Appels.push_back("validite");
    if (FichierInvalide) throw EExceptionEcritureFichier(Creer<TErreur>(u"Fichier ouvert invalide"));
    return AMode == GOF_LectureSeule;
  }
  bool FichierInvalide = false;
  // A refused write raises before CommandesAjoutees is cleared, so the commands remain marked as
  // waiting. After a successful flush a test must set the flag again to provoke another one.
  void Flush() override {
    Appels.push_back("flush");
    if (PanneDisque) throw EExceptionEcritureFichierPhysique(Creer<TErreur>(u"disque"));
    CommandesAjoutees = false;
  }
  std::vector<std::string> Appels;
  bool CommandesAjoutees = false;
  bool PanneDisque = false;
  IPtr<IObservateurContenuNetBase> Observateur;
  String Extension = u".profil";
};

// Gives the base its file object and records the dispatcher its work
// session is made with; every other hook answers nothing.
class TPersonnalisationEssai : public TImplemente<TObjetInterfacable, IPersonnalisationNetBase> {
 public:
  TPersonnalisationEssai() : TImplemente(true) {}
  IPtr<IContexteSerialisation> CreerContexteSerialisation(TNetBase*) override { return nullptr; }
  // FichierReel takes precedence over the recording double. Leaving it null does not mean "no file
  // object": the base then receives Fichier.
  IPtr<IInterface> CreerFichierNetBase(TNetBase*) override {
    return FichierReel ? FichierReel : IPtr<IInterface>(Fichier);
  }
  std::vector<TypeModeOuvertureFichier> GetModesOuverture() override { return {}; }
  // No session is made; only the dispatcher's address is kept, so that a test can compare it with
  // the base's own.
  IPtr<ISessionDeTravail> CreerSessionDeTravail(TGestionnaireInvocateursMultiples* AGestionnaire, TNetBase*,
                                                IInterface*, int32_t) override {
    GestionnaireSession = AGestionnaire;
    return nullptr;
  }
  IPtr<IInterface> GetFournisseurPatchsCorrectifs() override { return nullptr; }
  // Hooks logs numbers rather than names, and only three hooks write to it: 6 here, 8 on closing
  // and 13 before a reinitialisation.
  void ActiverNetBase(TNetBase*) override { Hooks.push_back(6); }
  void ApresLectureNetBase(TNetBase*) override {}
  void FermetureNetBase(TNetBase*) override { Hooks.push_back(8); }
  void AvantFermetureNetBase(TNetBase*) override {}
  IPtr<IListeNetFormatterClass> GetListeNetFormatterClass() override { return nullptr; }
  IPtr<IInterface> GetObjetAInstaller(TNetBase*) override { return nullptr; }
  bool GetReponseBooleenne() override { return false; }
  void AvantReinitialisationNetBase(TNetBase*) override { Hooks.push_back(13); }
  IPtr<IInterface> GetObjetFichier() override { return ObjetFichier; }
  void RelierContexteSeulement(TNetBase*) override {}

  IPtr<IInterface> ObjetFichier;
  IPtr<TFichierEssai> Fichier = ql::Creer<TFichierEssai>();
  IPtr<IInterface> FichierReel;  // when set, the file object instead
  TGestionnaireInvocateursMultiples* GestionnaireSession = nullptr;
  // Hooks 6, 8 and 13, in call order.
  std::vector<int> Hooks;
};

// AGenre goes both to the Xi base and to the network base, so the two agree. No application
// information is given, which leaves the current version empty.
IPtr<TNetBase> NouvelleNetBase(const IPtr<TPersonnalisationEssai>& APersonnalisation, int32_t AGenre = 0) {
  return CreerNetBase<TNetBase>(AGenre, CreerBaseXi<TBaseXiVide>(AGenre), false, APersonnalisation, nullptr);
}

class NetBaseEtats : public ::testing::Test {
 protected:
  // Registers tables A and B, answering AReponseA and AReponseB to exclusions.
  void AjouterTables(bool AReponseA, bool AReponseB) {
    Base->AjouterNetDonnee(CreerPossede<TTableEtats>(Base.Get(), String(u"A"), &Journal, AReponseA));
    Base->AjouterNetDonnee(CreerPossede<TTableEtats>(Base.Get(), String(u"B"), &Journal, AReponseB));
  }
  // Returns the entries and empties the journal in one step, so each check sees only the calls
  // made since the previous one.
  TJournalEtats Relever() { return std::exchange(Journal, {}); }

  // Declared before Base because the tables registered in the base hold its address: members are
  // destroyed in reverse order, so the journal goes after the base.
  TJournalEtats Journal;
  IPtr<TPersonnalisationEssai> Personnalisation = ql::Creer<TPersonnalisationEssai>();
  IPtr<TNetBase> Base = NouvelleNetBase(Personnalisation);
};

TEST_F(NetBaseEtats, StatesAreAskedOfEveryTableAroundTheBitAndOnlyOnChange) {
  AjouterTables(true, false);
  EXPECT_EQ(Base->GetNombreTables(), 2);

  // Included: the tables first, in order, then the bit.
  Base->InclureEtat(3);
  // Neither entry has a star: the base did not yet have state 3 when A and B were told.
  EXPECT_EQ(Relever(), (TJournalEtats{"+3", "+3"}));
  EXPECT_EQ(Base->GetEtatsNumerotes(), 1u << 3);
  // The state is already present, so the tables are not asked again.
  Base->InclureEtat(3);
  EXPECT_TRUE(Relever().empty());

  // Excluded: the bit first, then the tables; the last table answers.
  EXPECT_FALSE(Base->ExclureEtat(3));
  // Again no star, but for the opposite reason: the bit had been cleared before the tables were
  // told.
  EXPECT_EQ(Relever(), (TJournalEtats{"-3", "-3"}));
  EXPECT_EQ(Base->GetEtatsNumerotes(), 0u);
  EXPECT_FALSE(Base->ExclureEtat(3));
  EXPECT_TRUE(Relever().empty());

  // Out of the word: reaches the tables, is not kept.
  for (const int32_t hors : {32, 40}) {
    // The word has bits 0 to 31, so 32 and 40 cannot be stored. The inclusion still reaches both
    // tables, but since the state never counts as included, the exclusion that follows finds
    // nothing to change and asks no one.
    Base->InclureEtat(hors);
    EXPECT_EQ(Relever(), (TJournalEtats{"+" + std::to_string(hors), "+" + std::to_string(hors)}));
    EXPECT_EQ(Base->GetEtatsNumerotes(), 0u);
    EXPECT_FALSE(Base->ExclureEtat(hors));
    EXPECT_TRUE(Relever().empty());
  }

  // Highest bit of the word.
  Base->InclureEtat(31);
  // The literal is unsigned because bit 31 gives 2147483648, one more than a signed 32-bit integer
  // can hold.
  EXPECT_EQ(Base->GetEtatsNumerotes(), 1u << 31);
}

TEST_F(NetBaseEtats, ExcludingAnswersTheLastTableOrFalseWithoutTable) {
  // Without a table the state is still set and cleared, but there is no answer to pass on, hence
  // false.
  Base->InclureEtat(2);
  EXPECT_FALSE(Base->ExclureEtat(2));

  AjouterTables(false, true);
  Base->InclureEtat(2);
  // A answers false and B true. The result is B's, the last registered, not a combination of the
  // two.
  EXPECT_TRUE(Base->ExclureEtat(2));

  // Forgotten tables are asked nothing.
  Base->ViderNetDonnees();
  // Drops the entries left by the calls made before the tables were forgotten, so the last check
  // on the journal concerns only what follows.
  Relever();
  Base->InclureEtat(2);
  EXPECT_FALSE(Base->ExclureEtat(2));
  EXPECT_TRUE(Journal.empty());
}

TEST_F(NetBaseEtats, StateFiveSwitchesThePartialSendingOfTheFileObject) {
  // Four calls give two entries: the file object is told only when the state changes, as the
  // tables are.
  Base->InclureEtat(kEtatNetBaseEnvoiPartiel);
  Base->InclureEtat(kEtatNetBaseEnvoiPartiel);
  Base->ExclureEtat(kEtatNetBaseEnvoiPartiel);
  Base->ExclureEtat(kEtatNetBaseEnvoiPartiel);
  EXPECT_EQ(Personnalisation->Fichier->Appels, (std::vector<std::string>{"activer", "desactiver"}));
}

TEST_F(NetBaseEtats, FlushWritesAppendedCommandsAndStopsTheServiceWhenTheDiskRefuses) {
  TFichierEssai& fichier = *Personnalisation->Fichier;
  // The reservation is taken by hand to show that Flush releases it even when there is nothing to
  // write; otherwise the second reservation would answer false.
  EXPECT_TRUE(Base->ReserverFlush());
  Base->Flush();  // nothing appended: nothing asked of the file
  EXPECT_TRUE(fichier.Appels.empty());
  EXPECT_TRUE(Base->ReserverFlush());  // the flush released the reservation

  fichier.CommandesAjoutees = true;
  Base->Flush();
  EXPECT_EQ(fichier.Appels, std::vector<std::string>{"flush"});

  // The base is marked as loaded first, so that the final check proves the failed flush took that
  // state away.
  Base->InclureEtat(kEtatNetBaseChargee);
  fichier.CommandesAjoutees = true;
  fichier.PanneDisque = true;
  // The file object's physical write exception comes out as one that stops the server, with the
  // base's own message in place of "disque".
  EXPECT_EQ(MessageLeve<EExceptionArretServeurNecessaire>([&] { Base->Flush(); }), u"Erreur écriture fichier : Flush");
  EXPECT_FALSE(Base->EstChargee());
}

TEST(NetBaseFichiers, DeletingTheFilesTakesTheUserFilesButNotTheirFolders) {
  TDossierTemporaireTest dossier;
  // The user files live in a folder named after the base file without its extension: "base.profil"
  // goes with "base/UTILISATEURS".
  const std::filesystem::path utilisateurs = dossier.Chemin() / "base" / "UTILISATEURS";
  std::filesystem::create_directories(utilisateurs / "garde");
  for (const auto& chemin : {dossier.Chemin() / "base.profil", utilisateurs / "a.xml", utilisateurs / "b"})
    std::ofstream(chemin) << "x";
  // The real file object is used here because the recording double always answers that it deleted
  // nothing.
  IPtr<TPersonnalisationEssai> personnalisation = ql::Creer<TPersonnalisationEssai>();
  IPtr<TFichierNetBase> fichier = ql::Creer<TFichierNetBase>(nullptr, nullptr, nullptr, u".profil");
  EXPECT_EQ(fichier->SetNomFichier(Utf8VersString((dossier.Chemin() / "base.profil").string()), false), nullptr);
  personnalisation->FichierReel = fichier;
  IPtr<TNetBase> base = NouvelleNetBase(personnalisation);
  EXPECT_TRUE(base->SupprimerFichiers());
  EXPECT_FALSE(std::filesystem::exists(dossier.Chemin() / "base.profil"));
  EXPECT_FALSE(std::filesystem::exists(utilisateurs / "a.xml"));
  EXPECT_FALSE(std::filesystem::exists(utilisateurs / "b"));
  // Only the files directly in the folder are removed; a subfolder, even an empty one, stays.
  EXPECT_TRUE(std::filesystem::exists(utilisateurs / "garde"));
  EXPECT_TRUE(base->SupprimerFichiers());  // nothing left: still gone

  // A file object that cannot delete leaves the user files.
  std::ofstream(utilisateurs / "c") << "x";
  EXPECT_FALSE(NouvelleNetBase(ql::Creer<TPersonnalisationEssai>())->SupprimerFichiers());
  EXPECT_TRUE(std::filesystem::exists(utilisateurs / "c"));
}

TEST_F(NetBaseEtats, ReplayPredicate) {
  struct TCas {
    std::vector<int32_t> Etats;
    bool Journal, Rejeu;
  };
  // The rows fit two rules. A journal stream is being read when state 7 is set without 8. A replay
  // is in progress when 17 is set, whatever the others, or when 7 is set without 8, 16 or 18. So
  // {7, 16} reads a journal without replaying, and adding 17 turns the replay back on.
  const TCas cas[] = {
      {{}, false, false},
      {{7}, true, true},
      {{7, 8}, false, false},
      {{7, 16}, true, false},
      {{7, 18}, true, false},
      {{17}, false, true},
      {{7, 8, 17}, false, true},
      {{7, 16, 17}, true, true},
      {{8}, false, false},
      {{16, 18}, false, false},
  };
  for (const TCas& c : cas) {
    // A new base for each row keeps the states of one case out of the next.
    const IPtr<TNetBase> base = NouvelleNetBase(Personnalisation);
    for (const int32_t etat : c.Etats) base->InclureEtat(etat);
    // On a failure the trace shows the state word as a number: {7, 16} appears as 128 + 65536 =
    // 65664.
    SCOPED_TRACE(base->GetEtatsNumerotes());
    EXPECT_EQ(base->LectureFluxJournal(), c.Journal);
    EXPECT_EQ(base->RejeuCommandesEnCours(), c.Rejeu);
  }
}

// Records the events it is told of; the first one may raise.
struct TAbonneEvenements {
  // The event is recorded before the exception is raised, so a failing subscriber still shows what
  // it received. Lever stays set, which makes it fail at each event and not just once.
  void SurEvenement(TNetBase* ABase, TypeEvenementNetBase AEvenement) {
    Recus.emplace_back(ABase, AEvenement);
    if (Lever) throw std::runtime_error("abonné en échec");
  }
  std::vector<std::pair<TNetBase*, TypeEvenementNetBase>> Recus;
  bool Lever = false;
};

TEST_F(NetBaseEtats, EventsReachEverySubscriberAndDestructionIsAnnouncedLast) {
  TAbonneEvenements premier, second;
  // The subscriber that raises is registered first, so the second one hears an event only if the
  // failure does not interrupt the distribution.
  premier.Lever = true;
  AjouterTables(false, false);
  // Kept for comparison only: Base is null when the last events are checked, and this address must
  // not be followed by then.
  TNetBase* const adresse = Base.Get();
  Base->GetEvenements()->AjouterAbonne(TEvenementNetBase::De<&TAbonneEvenements::SurEvenement>(&premier));
  Base->GetEvenements()->AjouterAbonne(TEvenementNetBase::De<&TAbonneEvenements::SurEvenement>(&second));

  // The work session is made with the base's event dispatcher.
  EXPECT_EQ(Personnalisation->GestionnaireSession, &Base->GetGestionnaireEvenements());

  Base->EcrireParametresUtilisateurs();
  using TRecu = std::pair<TNetBase*, TypeEvenementNetBase>;
  EXPECT_EQ(second.Recus, (std::vector<TRecu>{{adresse, evt_DebutEnregistrerParametresUtilisateur}}));

  // Base is a fixture member and would outlive the two local subscribers. Releasing it here
  // provokes the announcement while they still exist.
  Base = nullptr;
  const std::vector<TRecu> attendus{{adresse, evt_DebutEnregistrerParametresUtilisateur},
                                    {adresse, evt_DestructionBase}};
  EXPECT_EQ(premier.Recus, attendus);
  EXPECT_EQ(second.Recus, attendus);
}

// A file object that refuses names holding "refus".
class TFichierNetBaseRefus : public TFichierNetBase {
 public:
  using TFichierNetBase::TFichierNetBase;
  // The new name is taken first and refused afterwards, so at the time of the refusal the file
  // object already holds the wrong name. It gets the right one back only if the base sets the
  // previous name again, a call that passes here because that name lacks "refus".
  IPtr<IResultat> SetNomFichier(const String& ANom, bool APrendreExtension) override {
    EXPECT_EQ(TFichierNetBase::SetNomFichier(ANom, APrendreExtension), nullptr);
    return ANom.find(u"refus") == String::npos ? nullptr : IPtr<IResultat>(ql::Creer<TErreur>(u"refusé"));
  }
};

TEST(NetBaseFichiers, RenamingGivesTheFileObjectItsPreviousNameBackOnRefusal) {
  TAbonneEvenements abonne;  // before the base, which announces its destruction
  IPtr<TPersonnalisationEssai> personnalisation = ql::Creer<TPersonnalisationEssai>();
  IPtr<TFichierNetBaseRefus> fichier = ql::Creer<TFichierNetBaseRefus>(nullptr, nullptr, nullptr, u".profil");
  personnalisation->FichierReel = fichier;
  IPtr<TNetBase> base = NouvelleNetBase(personnalisation);
  base->GetEvenements()->AjouterAbonne(TEvenementNetBase::De<&TAbonneEvenements::SurEvenement>(&abonne));

  EXPECT_TRUE(base->Renommer(u"/donnees/base.ndb", false));
  EXPECT_EQ(fichier->GetNomFichier(), u"/donnees/base.ndb");
  // The extension was ".profil" at construction and follows the one in the new name.
  EXPECT_EQ(fichier->GetExtension(), u".ndb");
  EXPECT_EQ(base->GetNomFichier(), u"/donnees/base.ndb");
  EXPECT_TRUE(base->Renommer(u"/donnees/base.ndb", false));  // no change: no event
  // A refusal gives false, and the base and its file object must still agree on the earlier name.
  EXPECT_FALSE(base->Renommer(u"/donnees/refus.ndb", false));
  EXPECT_EQ(fichier->GetNomFichier(), u"/donnees/base.ndb");
  EXPECT_EQ(base->GetNomFichier(), u"/donnees/base.ndb");
  EXPECT_TRUE(base->Renommer(u"", true));  // expand only: stored, the file object untouched
  EXPECT_EQ(base->GetNomFichier(), u"");
  EXPECT_EQ(fichier->GetNomFichier(), u"/donnees/base.ndb");
  using TRecu = std::pair<TNetBase*, TypeEvenementNetBase>;
  // Five calls give two events: the first renaming and the change to an empty name. Repeating the
  // same name and being refused announce nothing.
  EXPECT_EQ(abonne.Recus, (std::vector<TRecu>{{base.Get(), evt_NomBaseChange}, {base.Get(), evt_NomBaseChange}}));
}

class TObservateurEssai : public TImplemente<TObjetInterfacable, IObservateurContenuNetBase> {
 public:
  TObservateurEssai() : TImplemente(true) {}
  void Contenu(TStream&) override {}
  void CommandesAjoutees(TStream&, TStream&) override {}
};

TEST(NetBaseFichiers, TheFileObjectIsGivenTheContentObserverOfHook14) {
  // An object that observes nothing is not given.
  IPtr<TPersonnalisationEssai> sans = ql::Creer<TPersonnalisationEssai>();
  // This object exists but does not implement the observer interface, so the file object's
  // Observateur stays null.
  sans->ObjetFichier = IPtr<IInterface>(ql::Creer<TFichierEssai>());
  IPtr<TNetBase> base = NouvelleNetBase(sans);
  EXPECT_FALSE(sans->Fichier->Observateur);

  IPtr<TPersonnalisationEssai> avec = ql::Creer<TPersonnalisationEssai>();
  IPtr<TObservateurEssai> observateur = ql::Creer<TObservateurEssai>();
  avec->ObjetFichier = observateur;
  base = NouvelleNetBase(avec);
  // The cast compares like with like: the stored pointer is the object's observer interface, whose
  // address may differ from that of the object itself.
  EXPECT_EQ(avec->Fichier->Observateur.Get(), static_cast<IObservateurContenuNetBase*>(observateur.Get()));
}

TEST(NetBaseFichiers, ACopyTakesTheSourceFormatByteCipherAndFileExtensionOnlyWhenItDiffers) {
  IPtr<TPersonnalisationEssai> personnalisationSource = ql::Creer<TPersonnalisationEssai>();
  IPtr<TPersonnalisationEssai> personnalisationCopie = ql::Creer<TPersonnalisationEssai>();
  IPtr<TNetBase> source = NouvelleNetBase(personnalisationSource);
  IPtr<TNetBase> copie = NouvelleNetBase(personnalisationCopie);
  source->SetOctetFormatEntete(7);
  copie->CopierDepuis(*source);
  EXPECT_EQ(copie->GetOctetFormatEntete(), 7);
  // Both file objects start with ".profil", so the first copy has no extension to pass on,
  // although the format byte was copied.
  EXPECT_TRUE(personnalisationCopie->Fichier->Appels.empty());
  // Now the extensions differ, and the second copy makes exactly one call to the copy's file
  // object.
  personnalisationSource->Fichier->Extension = u".ndb";
  copie->CopierDepuis(*source);
  EXPECT_EQ(personnalisationCopie->Fichier->Appels, std::vector<std::string>{"extension"});
  EXPECT_EQ(personnalisationCopie->Fichier->Extension, u".ndb");
  EXPECT_EQ(copie->GetChiffreurBase(), source->GetChiffreurBase());
  EXPECT_EQ(copie->Controler(TNetBase::kMomentControleApresLecture), nullptr);
}

TEST_F(NetBaseEtats, CommandTargetsAreKeptByTheBaseAndForgottenWithTheirImage) {
  const TGUID a = QL_GUID("{00000001-0000-0000-0000-00000000000A}");
  const TGUID b = QL_GUID("{00000002-0000-0000-0000-00000000000B}");
  // Four additions leave two targets: the empty identifier is ignored, the second b adds nothing,
  // and the list comes back sorted with a before b.
  for (const TGUID& id : {b, a, TGUID{}, b}) Base->AjouterCibleCommandes(id);
  EXPECT_EQ(Base->GetCiblesCommandes(), (std::vector<TGUID>{a, b}));
  // Removing an identifier that is not in the list changes nothing.
  Base->RetirerCibleCommandes(QL_GUID("{00000009-0000-0000-0000-000000000000}"));
  EXPECT_EQ(Base->GetCiblesCommandes().size(), 2u);
  IPtr<TFiltreCiblesCommandesModification> filtre = Base->CreerFiltreCiblesCommandes();
  // The filter acts on the base's own list: when the image behind a is deleted, a stops being a
  // target of the base.
  filtre->SurSuppressionIdentifiantImage(a);
  EXPECT_FALSE(Base->EstCibleCommandes(a));
  // The flag is both input and output. The filter leaves it at true for b, still a target, and
  // lowers it to false for a, which has just been forgotten.
  bool autoriser = true;
  filtre->SurEnvoiNotification(nullptr, b, kAutorisationCommandesModification, autoriser);
  EXPECT_TRUE(autoriser);
  filtre->SurEnvoiNotification(nullptr, a, kAutorisationCommandesModification, autoriser);
  EXPECT_FALSE(autoriser);
}

TEST_F(NetBaseEtats, DataItemsAreFoundByNameReplacedAndForgotten) {
  AjouterTables(false, false);
  TCustomNetDonnee* const a = Base->ChercherNetDonnee(u"A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetNom(), u"A");
  EXPECT_EQ(Base->ChercherNetDonnee(u"C"), nullptr);

  // Same name: the new item replaces the old one, as item and as table.
  Base->AjouterNetDonnee(CreerPossede<TTableEtats>(Base.Get(), String(u"A"), &Journal, true));
  // The count stays at two for items and tables alike. If the old A had stayed among the tables,
  // the inclusion below would leave three entries instead of two.
  EXPECT_EQ(Base->GetNombreNetDonnees(), 2);
  EXPECT_EQ(Base->GetNombreTables(), 2);
  EXPECT_NE(Base->ChercherNetDonnee(u"A"), nullptr);
  Base->InclureEtat(1);
  EXPECT_EQ(Relever(), (TJournalEtats{"+1", "+1"}));

  Base->ViderNetDonnees();
  EXPECT_EQ(Base->GetNombreNetDonnees(), 0);
  EXPECT_EQ(Base->ChercherNetDonnee(u"A"), nullptr);
}

TEST_F(NetBaseEtats, LoadedJournallingAndFlushReservation) {
  EXPECT_FALSE(Base->EstChargee());
  Base->InclureEtat(kEtatNetBaseChargee);
  EXPECT_TRUE(Base->EstChargee());

  EXPECT_FALSE(Base->JournalisationSuspendue());
  // Genre 1 starts with journalling suspended, unlike genre 0, and needs the authorising state to
  // lift it.
  const IPtr<TNetBase> autre = NouvelleNetBase(Personnalisation, 1);
  EXPECT_TRUE(autre->JournalisationSuspendue());
  autre->InclureEtat(kEtatNetBaseJournalisationAutorisee);
  EXPECT_FALSE(autre->JournalisationSuspendue());

  EXPECT_TRUE(Base->ReserverFlush());
  // The reservation is exclusive: a second request is refused until LibererFlush gives it back.
  EXPECT_FALSE(Base->ReserverFlush());
  Base->LibererFlush();
  EXPECT_TRUE(Base->ReserverFlush());

  // These are the answers of a plain TNetBase with nothing configured.
  EXPECT_FALSE(Base->AUneTransactionEnCours());
  EXPECT_FALSE(Base->GereParametresUtilisateurs());
  EXPECT_FALSE(Base->AccepteCommandesSurConversion());
  EXPECT_TRUE(Base->ListerFichiers().empty());
}

// Records the command destinations it is given, as a transactional base does.
class TNetBaseDestinataires : public TNetBase {
  QL_CLASSE(TNetBaseDestinataires, TNetBase)

 public:
  using TNetBase::TNetBase;
  // Keeps the writer for the test, then hands both arguments to the parent so that the base's
  // normal handling still takes place.
  void DefinirDestinatairesCommandes(const IPtr<IEcrivainDirectCommandesModifications>& AEcrivain,
                                     const IPtr<INotifiantCommandesModifications>& ANotifiant) override {
    Ecrivain = AEcrivain;
    TNetBase::DefinirDestinatairesCommandes(AEcrivain, ANotifiant);
  }
  IPtr<IEcrivainDirectCommandesModifications> Ecrivain;
};

class TEcrivainEssai : public TImplemente<TObjetInterfacable, IEcrivainDirectCommandesModifications> {
 public:
  TEcrivainEssai() : TImplemente(true) {}
  void EcrireCommandes(const std::vector<TypeCommandeSerialisee>&) override {}
};

class TEcouteurEssai : public TImplemente<TObjetInterfacable, IEcouteurEcritureCommandes> {
 public:
  TEcouteurEssai() : TImplemente(true) {}
  void SurActivationEcritureCommandes() override { ++Appels; }
  int Appels = 0;
};

TEST_F(NetBaseEtats, TheInformationSideAnswersThroughItsInterface) {
  const IPtr<IInformationApplication> information =
      ql::Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({18, 0, 2, 5}),
                                         win64, FRANCE, seAucune);
  const IPtr<TNetBase> base =
      CreerNetBase<TNetBase>(3, CreerBaseXi<TBaseXiVide>(3), false, Personnalisation, information);
  base->AjouterNetDonnee(CreerPossede<TTableEtats>(base.Get(), String(u"A"), &Journal, true));
  base->SetOptionsOuverture(kOptionOuvertureConserverIdentifiant);
  base->SetOctetEntete2(0x5A);
  const IPtr<IInfosNetBase> infos = Interroger<IInfosNetBase>(IPtr<IInterface>(base));

  EXPECT_EQ(infos->GetInformation().Get(), information.Get());
  EXPECT_EQ(infos->GetVersionCourante(), TypeVersion::Create({18, 0, 2, 5}));
  EXPECT_EQ(infos->GetGenre(), 3);
  EXPECT_EQ(infos->GetOptionsOuverture(), kOptionOuvertureConserverIdentifiant);
  EXPECT_EQ(infos->GetOctetEntete2(), 0x5A);
  // The version of the data and that of the file read are still empty: having application
  // information does not fill them.
  EXPECT_TRUE(infos->GetVersionDonnees().EstVide());
  EXPECT_TRUE(infos->GetVersionFichierLu().EstVide());
  // Without application context the current version is empty.
  EXPECT_TRUE(Interroger<IInfosNetBase>(IPtr<IInterface>(Base))->GetVersionCourante().EstVide());

  // States through the interface reach the tables as the base's own do.
  infos->InclureEtat(kEtatNetBaseLectureFlux);
  // The constant is state 7, as the journal entries below confirm. Set alone, it is enough for a
  // replay to be in progress.
  EXPECT_EQ(infos->GetEtatsNumerotes(), 1u << kEtatNetBaseLectureFlux);
  EXPECT_TRUE(infos->RejeuCommandesEnCours());
  // True is the answer of the only table, built with true, passed on through the interface.
  EXPECT_TRUE(infos->ExclureEtat(kEtatNetBaseLectureFlux));
  EXPECT_EQ(Relever(), (TJournalEtats{"+7", "-7"}));

  // Header flag bits 0 and 1, each on its own.
  infos->SetDrapeauEntete1(true);
  EXPECT_FALSE(infos->GetDrapeauEntete0());
  EXPECT_TRUE(infos->GetDrapeauEntete1());
  // Bit 1 alone gives 2. Once bit 0 is set and bit 1 cleared, the value is 1, so neither call
  // disturbs the other's bit.
  EXPECT_EQ(base->GetDrapeauxEntete(), 2u);
  infos->SetDrapeauEntete0(true);
  infos->SetDrapeauEntete1(false);
  EXPECT_TRUE(infos->GetDrapeauEntete0());
  EXPECT_EQ(base->GetDrapeauxEntete(), 1u);
}

TEST_F(NetBaseEtats, TheControlSideGoesThroughTheCommandDestinations) {
  // The derived class is needed to see that a writer set through the control interface goes
  // through the virtual method and does not bypass it.
  const IPtr<TNetBaseDestinataires> base = CreerNetBase<TNetBaseDestinataires>(
      0, CreerBaseXi<TBaseXiVide>(0), false, Personnalisation, nullptr);
  const IPtr<IControleBase> controle = Interroger<IControleBase>(IPtr<IInterface>(base));
  EXPECT_FALSE(controle->EcrivainDirectInstalle());
  EXPECT_FALSE(controle->EcritureCommandesActive());

  // The writer reaches the overridden destinations.
  const IPtr<IEcrivainDirectCommandesModifications> ecrivain = ql::Creer<TEcrivainEssai>();
  controle->SetEcrivainDirect(ecrivain, nullptr);
  EXPECT_TRUE(controle->EcrivainDirectInstalle());
  EXPECT_EQ(base->Ecrivain, ecrivain);
  // Passing null uninstalls the writer, and the override is told of that too.
  controle->SetEcrivainDirect(nullptr, nullptr);
  EXPECT_FALSE(controle->EcrivainDirectInstalle());
  EXPECT_FALSE(base->Ecrivain);

  // The listener hears the switching on, once per change.
  const IPtr<TEcouteurEssai> ecouteur = ql::Creer<TEcouteurEssai>();
  base->GetControle().SetEcouteur(ecouteur);
  controle->SetEcritureCommandesActive(true);
  // The second activation changes nothing, so the listener's count stays at 1.
  controle->SetEcritureCommandesActive(true);
  EXPECT_TRUE(controle->EcritureCommandesActive());
  EXPECT_EQ(ecouteur->Appels, 1);
}

// Counts the instantiations of its data items, registering one table each time.
class TNetBaseVersions : public TNetBase {
  QL_CLASSE(TNetBaseVersions, TNetBase)

 public:
  using TNetBase::TNetBase;
  // The table has the same name each time, so a new instantiation replaces the item instead of
  // adding one. The number of items therefore stays at 1, and only the counter shows how often
  // this ran.
  void CreerNetDonnees() override {
    ++Instanciations;
    AjouterNetDonnee(CreerPossede<TTableEtats>(this, String(u"T"), &Journal, false));
  }
  int32_t Instanciations = 0;
  TJournalEtats Journal;
};

TypeVersion V(std::initializer_list<uint32_t> ANumeros) { return TypeVersion::Create(ANumeros); }

TEST(NetBaseVersions, AnUpgradeOfThePrincipalVersionGivesANewAnnouncedIdentifier) {
  struct TCas {
    const char* Nom;
    uint8_t Options;
    TypeVersion Depart, Arrivee;
    bool NouvelIdentifiant;
    int32_t Instanciations;
  };
  // A new identifier needs a rise of the principal version and no option to keep the old one. In
  // the third row both second parts have 2 as their high byte, 512 being 2 x 256 and 600 being 2 x
  // 256 + 88, in line with the shared form 1.2. The items are made again when the first or second
  // part changes, in either direction, but not for the third part alone.
  const TCas cas[] = {
      {"1.512 to 2.0", 0, V({1, 512}), V({2, 0}), true, 1},
      {"kept by option bit 1", kOptionOuvertureConserverIdentifiant, V({1, 512}), V({2, 0}), false, 1},
      {"same principal form 1.2", 0, V({1, 512}), V({1, 600}), false, 1},
      {"third part alone", 0, V({2, 0, 1}), V({2, 0, 7}), false, 0},
      {"downgrade", 0, V({2, 0}), V({1, 512}), false, 1},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // Outlives the base, which announces its destruction.
    TAbonneEvenements abonne;
    const IPtr<TPersonnalisationEssai> personnalisation = ql::Creer<TPersonnalisationEssai>();
    const IPtr<TNetBaseVersions> base = CreerNetBase<TNetBaseVersions>(0, CreerBaseXi<TBaseXiVide>(0), false,
                                                                       personnalisation, nullptr);
    base->SetOptionsOuverture(c.Options);
    // Reading the starting version also creates converters. They are freed on the next line so
    // that the null found at the end concerns the upgrade only.
    base->SetVersionDonnees(c.Depart, true);
    base->LibererConvertisseurs();
    // The identifier, the counter and the subscription are put in place after the starting
    // version, so that nothing from this preparation enters the results.
    base->SetIdentifiant(u"{ANCIEN}");
    base->Instanciations = 0;
    base->GetEvenements()->AjouterAbonne(TEvenementNetBase::De<&TAbonneEvenements::SurEvenement>(&abonne));

    base->SetVersionDonnees(c.Arrivee, false);
    EXPECT_EQ(base->GetVersionDonnees(), c.Arrivee);
    // The version read from the file keeps the starting value: setting a version without reading
    // does not touch it.
    EXPECT_EQ(base->GetVersionFichierLu(), c.Depart);
    EXPECT_EQ(base->Instanciations, c.Instanciations);
    EXPECT_EQ(base->GetNombreNetDonnees(), 1);
    EXPECT_EQ(base->GetIdentifiant() != u"{ANCIEN}", c.NouvelIdentifiant);
    EXPECT_EQ(abonne.Recus.size(), c.NouvelIdentifiant ? 1u : 0u);
    if (c.NouvelIdentifiant) {
      EXPECT_EQ(abonne.Recus[0].second, evt_ChangementIdentifiantBase);
      // A GUID in braces takes 38 characters: 32 hexadecimal digits, 4 dashes and 2 braces.
      EXPECT_EQ(base->GetIdentifiant().size(), 38u);
    }
    EXPECT_EQ(base->GetConvertisseurs(), nullptr);
  }
}

TEST(NetBaseVersions, AReadVersionThatDiffersGetsConvertersAndZeroClearsTheReadVersions) {
  const IPtr<TPersonnalisationEssai> personnalisation = ql::Creer<TPersonnalisationEssai>();
  const IPtr<TNetBaseVersions> base =
      CreerNetBase<TNetBaseVersions>(0, CreerBaseXi<TBaseXiVide>(0), false, personnalisation, nullptr);
  // A fresh base always gets converters for its first load.
  base->SetVersionDonnees(V({3, 1}), true);
  EXPECT_NE(base->GetConvertisseurs(), nullptr);
  EXPECT_EQ(base->GetVersionDerniereEcriture(), V({3, 1}));
  EXPECT_EQ(base->Instanciations, 1);
  // Freed so that the null checks further down show that no new converters were made, rather than
  // finding these.
  base->LibererConvertisseurs();

  // The same version read again, or a version set without reading: none.
  base->SetVersionDonnees(V({3, 1}), true);
  // The version does change here, from 3.1 to 3.2, but the second argument says it was not read
  // from a file, so there is nothing to convert.
  base->SetVersionDonnees(V({3, 2}), false);
  EXPECT_EQ(base->GetConvertisseurs(), nullptr);
  // While a journal stream is read: none.
  base->InclureEtat(kEtatNetBaseLectureFlux);
  base->SetVersionDonnees(V({3, 3}), true);
  EXPECT_EQ(base->GetConvertisseurs(), nullptr);
  // The state is removed so that the zero version is then tried on a base in its ordinary
  // condition.
  base->ExclureEtat(kEtatNetBaseLectureFlux);

  base->SetVersionDonnees(V({0, 0}), false);
  // The current version really becomes 0.0, while the versions of the file read and of the last
  // writing become empty and the items are forgotten.
  EXPECT_EQ(base->GetVersionDonnees(), V({0, 0}));
  EXPECT_TRUE(base->GetVersionFichierLu().EstVide());
  EXPECT_TRUE(base->GetVersionDerniereEcriture().EstVide());
  EXPECT_EQ(base->GetNombreNetDonnees(), 0);
}

TEST(NetBaseEntete, IdentifierHeaderFlagsAndTheSupportBaseCheck) {
  const IPtr<TPersonnalisationEssai> personnalisation = ql::Creer<TPersonnalisationEssai>();
  const IPtr<TNetBase> base = NouvelleNetBase(personnalisation);
  base->NouvelIdentifiant(false);
  const String identifiant = base->GetIdentifiant();
  EXPECT_EQ(identifiant.size(), 38u);
  // The state hides the identifier without erasing it: the getter answers an empty string while it
  // is set, and the same identifier returns when it is removed.
  base->InclureEtat(kEtatNetBaseEcritureCopie);
  EXPECT_TRUE(base->GetIdentifiant().empty());
  base->ExclureEtat(kEtatNetBaseEcritureCopie);
  EXPECT_EQ(base->GetIdentifiant(), identifiant);

  // No flag is set yet, and that is what the check refuses. Either bit alone is enough to satisfy
  // it.
  EXPECT_EQ(MessageLeve([&] { base->VerifierDrapeauxEntete(); }),
            u"Impossible de rétrograder une base SAV en base Client");
  for (const int32_t bit : {0, 1}) {
    base->SetDrapeauEntete(bit, true);
    EXPECT_EQ(base->GetDrapeauxEntete(), 1u << bit);
    EXPECT_NO_THROW(base->VerifierDrapeauxEntete());
    // Cleared at the end of each turn so that bit 1 is tried without bit 0.
    base->SetDrapeauEntete(bit, false);
  }
}

}  // namespace
}  // namespace ql::test_NetBase

namespace ql::test_NetBase {
namespace {

// A transactional database whose journalling the test suspends.
class TBaseTransEssai : public TImplemente<TObjetInterfacable, IBaseTrans, IJournalisationSuspendue> {
  QL_CLASSE(TBaseTransEssai, TObjetInterfacable)

 public:
  TBaseTransEssai() : TImplemente(true) {}
  IPtr<ITransactionBase> DemarrerTransaction(bool) override { return nullptr; }
  bool NotificationRetenue() override { return false; }
  IPtr<ITransactionBase> GetTransactionCourante() override { return nullptr; }
  void SetTransactionCourante(IPtr<ITransactionBase>) override {}
  TGestionnaireInvocateursMultiples& GetGestionnaireEvenements() override { return Evenements; }
  // The session reaches this answer through the transactional base attached to its Xi base, so
  // changing Suspendue takes effect on a session already made.
  bool JournalisationSuspendue() override { return Suspendue; }
  bool Suspendue = false;
  TGestionnaireInvocateursMultiples Evenements{geiPoursuivre};
};

struct TAbonneSession {
  // The flag is read during the announcement, so an entry also shows that the session had changed
  // before it told its subscribers.
  void SurChangement(ISessionDeTravail* ASession) { Etats.push_back(ASession->EstModifie()); }
  std::vector<bool> Etats;
};

TEST(NetSessionDeTravail, OnlyChangesOfTheFlagAreAnnouncedAndSuspendedJournallingKeepsItClear) {
  TGestionnaireInvocateursMultiples gestionnaire(geiPoursuivre);
  TAbonneSession abonne;
  gestionnaire.GetInvocateur<TSessionDeTravailChangeEvent>()->AjouterAbonne(
      TSessionDeTravailChangeEvent::De<&TAbonneSession::SurChangement>(&abonne));
  const std::unique_ptr<TBaseXiVide> base = CreerBaseXi<TBaseXiVide>(0);
  const IPtr<TBaseTransEssai> trans = ql::Creer<TBaseTransEssai>();
  TSetupBaseXi::SetBaseTrans(*base, trans);
  // The session receives plain pointers to the base and the dispatcher, both declared earlier and
  // therefore destroyed after it.
  const IPtr<TNetSessionDeTravail> session = ql::Creer<TNetSessionDeTravail>(base.get(), &gestionnaire, nullptr, 0);

  // The flag is already clear, so there is no change and no announcement.
  session->MarquerEnregistre();
  EXPECT_TRUE(abonne.Etats.empty());
  session->MarquerModifie();
  session->MarquerModifie();
  EXPECT_TRUE(session->EstModifie());
  EXPECT_EQ(abonne.Etats, (std::vector<bool>{true}));
  session->MarquerEnregistre();
  session->MarquerEnregistre();
  EXPECT_FALSE(session->EstModifie());
  EXPECT_EQ(abonne.Etats, (std::vector<bool>{true, false}));

  // With journalling suspended a modification is dropped, not postponed: the flag stays clear and
  // the number of announcements stays at 2. Once the suspension ends, a new mark is needed to set
  // it.
  trans->Suspendue = true;
  session->MarquerModifie();
  EXPECT_FALSE(session->EstModifie());
  EXPECT_EQ(abonne.Etats.size(), 2u);
  trans->Suspendue = false;
  session->MarquerModifie();
  EXPECT_TRUE(session->EstModifie());

  // Without a transactional database, or without dispatcher, modifications
  // are possible and nothing is announced.
  TSetupBaseXi::SetBaseTrans(*base, nullptr);
  // The null dispatcher is accepted, and with no transactional base to ask, the modification goes
  // through.
  const IPtr<TNetSessionDeTravail> seule = ql::Creer<TNetSessionDeTravail>(base.get(), nullptr, nullptr, 0);
  seule->MarquerModifie();
  EXPECT_TRUE(seule->EstModifie());
}

}  // namespace
}  // namespace ql::test_NetBase

namespace ql::test_NetBase {
namespace {

struct TArticleEssai {
  uint32_t Ident = 0;
  int32_t Valeur = 0;
};
QL_ARTICLE(TArticleEssai, Ident, Valeur)

class TXiEssai : public TXiClientServeur<TArticleEssai> {
  QL_CLASSE(TXiEssai, TXiClientServeur_)
};

class TBaseUneTable : public TBaseXi {
  QL_CLASSE(TBaseUneTable, TBaseXi)

 public:
  using TBaseXi::TBaseXi;

 protected:
  // A single table, so that the factory tests have one known type to look up.
  void CreerTables() override { AjouterTable(ql::Creer<TXiEssai>()); }
};

TEST(NetBaseDonnees, CreerNetDonneeCreatesFromTheFactorysVersionOnly) {
  const IPtr<TPersonnalisationEssai> personnalisation = ql::Creer<TPersonnalisationEssai>();
  const IPtr<TNetBase> base =
      CreerNetBase<TNetBase>(0, CreerBaseXi<TBaseUneTable>(0), false, personnalisation, nullptr);
  // Sets the base at 2.0, the version against which the factories' minimum versions 2.1 and 2.0
  // are compared below.
  base->SetVersionDonnees(TypeVersion::Create({2, 0}), true);
  TXiEssai* const table = base->GetBase()->GetTable<TXiEssai>();
  ASSERT_NE(table, nullptr);
  TJournalEtats journal;
  int32_t fabrications = 0;
  // The factory checks that it is given the table found by type, the Xi base and its cipher, and
  // counts its calls so that a refused creation can be told from one that returned nothing.
  const TNetBase::TFabriqueNetDonnee fabrique = [&](const TNetBase::TCreationNetDonnee& ACreation) {
    ++fabrications;
    EXPECT_EQ(ACreation.Table, table);
    EXPECT_EQ(ACreation.BaseXi, base->GetBase());
    // The cipher of the base is the Xi base's.
    EXPECT_NE(ACreation.Chiffreur, nullptr);
    EXPECT_EQ(ACreation.Chiffreur, base->GetBase()->GetChiffreurBase().Get());
    return TObjetPossede<TCustomNetDonnee>(Nouveau<TTableEtats>(ACreation.NetBase, String(u"Essais"), &journal, false));
  };

  // Below the factory's version: nothing, and the table gives Idents alone.
  EXPECT_EQ(base->CreerNetDonnee(fabrique, typeid(TXiEssai), {2, 1}), nullptr);
  // At 2.0 the base is below the required 2.1, so the factory is not even called. The table still
  // receives a persistence named after its class with "_tmp", and that is enough to create
  // articles.
  EXPECT_EQ(fabrications, 0);
  EXPECT_EQ(base->GetNombreNetDonnees(), 0);
  ASSERT_NE(table->GetPersistance(), nullptr);
  EXPECT_EQ(table->GetPersistance()->GetNom(), u"TXiEssai_tmp");
  // The article is given with Ident 0 and comes back with a number of its own.
  const uint32_t ident = table->CreerArticle(TArticleEssai{0, 4});
  EXPECT_NE(ident, 0u);
  EXPECT_EQ(table->GetNbArticles(), 1);

  // No factory: nothing either.
  EXPECT_EQ(base->CreerNetDonnee(nullptr, typeid(TXiEssai), {1}), nullptr);

  // A minimum equal to the base's version is enough. The item is then registered under the name
  // the factory gave it, not the table's.
  TCustomNetDonnee* const item = base->CreerNetDonnee(fabrique, typeid(TXiEssai), {2, 0});
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(fabrications, 1);
  EXPECT_EQ(base->ChercherNetDonnee(u"Essais"), item);
  EXPECT_EQ(base->GetNombreTables(), 1);
}

}  // namespace
}  // namespace ql::test_NetBase

namespace ql::test_NetBase {
namespace {

TEST(NetBaseInterlocuteur, TheServicesProviderFollowsTheSessionInterlocutorAndTheRequestCounter) {
  const auto journal = std::make_shared<TJournalInterlocuteurs>();
  const IPtr<IInterlocuteur> principal = ql::Creer<TInterlocuteurEnregistreur>("base", 1u, journal);
  const IPtr<IInterlocuteur> session = ql::Creer<TInterlocuteurEnregistreur>("session", 1u, journal);
  for (const bool detachee : {false, true}) {
    SCOPED_TRACE(detachee ? "detached" : "attached");
    const IPtr<TPersonnalisationEssai> personnalisation = ql::Creer<TPersonnalisationEssai>();
    const IPtr<TNetBase> base = NouvelleNetBase(personnalisation);
    // The option is set before the interlocutor, so the provider is already governed by it when
    // SetInterlocuteur runs.
    if (detachee) base->SetOptionsOuverture(kOptionOuvertureDetachee);
    // A detached base leaves its Xi base without a provider at every step, whichever interlocutor
    // is chosen.
    const IPtr<IInterlocuteur> attendu = detachee ? nullptr : principal;
    base->SetInterlocuteur(principal);
    EXPECT_EQ(base->GetBase()->GetFournisseurServices(), attendu);
    base->SelectionnerInterlocuteurSession(session);
    EXPECT_EQ(base->GetBase()->GetFournisseurServices(), detachee ? nullptr : session);
    // While this request is open the base's interlocutor takes precedence over the session's.
    // Giving it back restores the session's without a new selection, so the two calls must be
    // paired.
    base->DemanderInterlocuteurBase();
    EXPECT_EQ(base->GetBase()->GetFournisseurServices(), attendu);
    base->RendreInterlocuteurBase();
    EXPECT_EQ(base->GetBase()->GetFournisseurServices(), detachee ? nullptr : session);
    // With no session selected, the provider falls back to the base's interlocutor.
    base->SelectionnerInterlocuteurSession(nullptr);
    EXPECT_EQ(base->GetBase()->GetFournisseurServices(), attendu);
  }
}

}  // namespace
}  // namespace ql::test_NetBase

namespace ql::test_NetBase {
namespace {

TEST(NetBaseCycle, LoadingAndClosingMarkTheBaseAndAnnounceIt) {
  TAbonneEvenements abonne;
  const IPtr<TPersonnalisationEssai> personnalisation = ql::Creer<TPersonnalisationEssai>();
  const IPtr<TNetBase> base = NouvelleNetBase(personnalisation);
  base->GetEvenements()->AjouterAbonne(TEvenementNetBase::De<&TAbonneEvenements::SurEvenement>(&abonne));
  base->LireBase();
  EXPECT_TRUE(base->EstChargee());
  base->Fermer();
  EXPECT_FALSE(base->EstChargee());
  std::vector<TypeEvenementNetBase> evenements;
  // Only the kind of event is kept, since a single base is involved and the order is what matters.
  for (const auto& recu : abonne.Recus) evenements.push_back(recu.second);
  // The change of loading appears twice, once for the reading and once for the closing, where it
  // falls between the announcements made before and after.
  EXPECT_EQ(evenements, (std::vector<TypeEvenementNetBase>{evt_ChargementBaseChange, evt_AvantFermetureBase,
                                                            evt_ChargementBaseChange, evt_ApresFermetureBase}));
}


TEST_F(NetBaseEtats, TheFileObjectChecksItsOpenFilesAndAFailedCheckIsAWriteError) {
  TFichierEssai& fichier = *Personnalisation->Fichier;
  EXPECT_TRUE(Base->VerifierValiditeFichiersOuverts(nullptr, GOF_LectureSeule));
  EXPECT_FALSE(Base->VerifierValiditeFichiersOuverts(nullptr, GOF_LectureEcriture));
  fichier.FichierInvalide = true;
  // The file object's own message, "Fichier ouvert invalide", is replaced by the base's, while the
  // type of exception stays the same.
  EXPECT_EQ(MessageLeve<EExceptionEcritureFichier>([&] { Base->VerifierValiditeFichiersOuverts(nullptr, GOF_LectureSeule); }),
            u"Echec VerifierValiditeFichiersOuverts");
  EXPECT_EQ(fichier.Appels, (std::vector<std::string>{"validite", "validite", "validite"}));
  // Without file object nothing open is valid.
  const IPtr<TPersonnalisationEssai> sansFichier = ql::Creer<TPersonnalisationEssai>();
  // A null FichierReel would bring back the recording double, so an object without the file
  // operations is given instead; the base treats it as having no file object.
  sansFichier->FichierReel = IPtr<IInterface>(ql::Creer<TObservateurEssai>());
  EXPECT_FALSE(NouvelleNetBase(sansFichier)->VerifierValiditeFichiersOuverts(nullptr, GOF_LectureSeule));
}

// A Xi base that records whether its publisher's events were inhibited
// while it prepared itself after being emptied.
class TBaseXiPreparation : public TBaseXiVide {
  QL_CLASSE(TBaseXiPreparation, TBaseXiVide)

 public:
  using TBaseXiVide::TBaseXiVide;
  // The counter is read at this precise moment, because it is back to 0 by the time the caller can
  // look at it.
  void ApresVidage() override { Inhibitions.push_back(GetPublisher().GetCompteurInhibition()); }
  std::vector<int32_t> Inhibitions;
};

TEST(NetBaseCycle, PreparingAnOpeningEmptiesTheXiBaseAndReactivatesTheInterlocutorsUnlessState9) {
  TAbonneEvenements abonne;
  const IPtr<TPersonnalisationEssai> personnalisation = ql::Creer<TPersonnalisationEssai>();
  auto baseXi = CreerBaseXi<TBaseXiPreparation>(0);
  // The plain pointer is taken before ownership moves into the network base, which then keeps the
  // object alive.
  TBaseXiPreparation* const xi = baseXi.get();
  const IPtr<TNetBase> base = CreerNetBase<TNetBase>(0, std::move(baseXi), false, personnalisation, nullptr);
  base->GetEvenements()->AjouterAbonne(TEvenementNetBase::De<&TAbonneEvenements::SurEvenement>(&abonne));
  base->PreparerOuverture();
  // The order is 13 for the reinitialisation, 8 to close the old interlocutors and 6 to activate
  // them again.
  EXPECT_EQ(personnalisation->Hooks, (std::vector<int>{13, 8, 6}));
  EXPECT_EQ(xi->Inhibitions, std::vector<int32_t>{1});
  EXPECT_EQ(xi->GetPublisher().GetCompteurInhibition(), 0);
  ASSERT_EQ(abonne.Recus.size(), 1u);
  EXPECT_EQ(abonne.Recus[0].second, evt_GestionProxiesSurOuvertureBase);

  // State 9 keeps the interlocutors: neither hook 8 nor 6, no event.
  personnalisation->Hooks.clear();
  base->InclureEtat(kEtatNetBaseInterlocuteursConserves);
  base->PreparerOuverture();
  EXPECT_EQ(personnalisation->Hooks, std::vector<int>{13});
  // The second 1 shows that the Xi base is emptied all the same: state 9 spares the interlocutors
  // only.
  EXPECT_EQ(xi->Inhibitions, (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(abonne.Recus.size(), 1u);
}

TEST(NetBaseClone, ACloneIsADetachedBaseOfTheSameClassThatSharesTheXiBaseAndLeavesItAlone) {
  TDossierTemporaireTest dossier;
  const String nom = Utf8VersString((dossier.Chemin() / "arts.ndb").string());
  tests::TBaseTransSurFichier b(nom);
  b.Creer();
  b.CreerArt(u"A");
  b.CreerArt(u"B");
  b.Base->SetIdentifiant(u"{11111111-2222-3333-4444-555555555555}");
  // An identifier, a flag value of 2 and the open mark are set by hand so that the clone's copies
  // can be recognised and a wrongful closing noticed.
  b.Base->SetDrapeauxEntete(2);
  b.Base->GetBase()->SetOuverte(true);
  // Taken before the cloning, these three are the links a new base could replace in the shared Xi
  // base. They are compared while the clone lives, and the two persistences again after it is
  // gone.
  const IPtr<IBaseTrans> baseTrans = b.Base->GetBase()->GetBaseTrans();
  const IPtr<IPersistanceXi> persistanceTable = b.Table->GetPersistance();
  const IPtr<IPersistanceParametresBase> persistanceParametres = b.Psm->GetPersistance();
  {
    const IPtr<TNetBase> clone = b.Base->Cloner();
    ASSERT_TRUE(clone);
    EXPECT_NE(dynamic_cast<tests::TNetBaseTransFichierDeTest*>(clone.Get()), nullptr);
    EXPECT_EQ(clone->GetSourceClone(), IPtr<TNetBase>(b.Base));
    EXPECT_EQ(clone->GetBase(), b.Base->GetBase());
    // The clone borrows the Xi base, so it carries the detached option and has no interlocutor of
    // its own.
    EXPECT_NE(clone->GetOptionsOuverture() & kOptionOuvertureDetachee, 0);
    EXPECT_FALSE(clone->GetInterlocuteur());
    EXPECT_EQ(clone->GetIdentifiant(), u"{11111111-2222-3333-4444-555555555555}");
    EXPECT_EQ(clone->GetDrapeauxEntete(), 2u);
    EXPECT_EQ(clone->GetVersionDonnees(), b.Base->GetVersionDonnees());
    EXPECT_FALSE(clone->EtatInclus(kEtatNetBaseEcritureCopie));
    // Its own items, which are neither the table's persistence nor the set's,
    // nor the Xi base's transactional base.
    EXPECT_NE(clone->ChercherNetDonnee(u"Arts"), b.Base->ChercherNetDonnee(u"Arts"));
    EXPECT_EQ(b.Base->GetBase()->GetBaseTrans(), baseTrans);
    EXPECT_EQ(b.Table->GetPersistance(), persistanceTable);
    EXPECT_EQ(b.Psm->GetPersistance(), persistanceParametres);

    // Its file object writes a copy of the base, which opens with the articles.
    auto& copieur = dynamic_cast<tests::TNetBaseTransFichierDeTest&>(*clone.Get());
    const String nomCopie = Utf8VersString((dossier.Chemin() / "copie.ndb").string());
    ASSERT_EQ(copieur.Fichier->SetNomFichier(nomCopie, true), nullptr);
    ASSERT_EQ(copieur.Fichier->CreerFichier(GOF_LectureEcriture), nullptr);
    ASSERT_EQ(copieur.Fichier->EcrireBase(nullptr, 0, 0, 0, false), nullptr);
    // The copy is closed here because it is opened again under the same name at the end, by
    // another base.
    copieur.Fichier->FermerFichier();

    // Closing or preparing the clone leaves the shared Xi base as it was.
    clone->PreparerOuverture();
    // Closing an ordinary base would affect its Xi base, but this one still serves the source. The
    // open mark and both articles must therefore survive.
    clone->Fermer();
    EXPECT_TRUE(b.Base->GetBase()->GetOuverte());
    EXPECT_EQ(b.Noms(), (std::vector<String>{u"A", u"B"}));
  }
  // The clone was released at the end of the block, so these two checks cover its destruction as
  // well.
  EXPECT_EQ(b.Table->GetPersistance(), persistanceTable);
  EXPECT_EQ(b.Psm->GetPersistance(), persistanceParametres);
  tests::TBaseTransSurFichier copie(Utf8VersString((dossier.Chemin() / "copie.ndb").string()));
  // The copy is read by an independent base, which proves that the clone wrote a complete file and
  // not just a header.
  EXPECT_EQ(copie.Ouvrir(), nullptr);
  EXPECT_EQ(copie.Noms(), (std::vector<String>{u"A", u"B"}));

  // Written as a copy (state 10): the clone carries state 10, without identifier.
  b.Base->InclureEtat(kEtatNetBaseEcritureCopie);
  const IPtr<TNetBase> clone = b.Base->Cloner();
  EXPECT_TRUE(clone->EtatInclus(kEtatNetBaseEcritureCopie));
  // The source still has its identifier, hidden by state 10, and the clone answers an empty one in
  // the same way.
  EXPECT_EQ(clone->GetIdentifiant(), u"");
}

TEST(NetBaseClone, AnOwnerlessCloneKeepsItsSourceAndAClassThatDoesNotCloneItselfIsRefused) {
  const IPtr<TPersonnalisationEssai> personnalisation = ql::Creer<TPersonnalisationEssai>();
  IPtr<TNetBase> source = NouvelleNetBase(personnalisation);
  TBaseXi* const baseXi = source->GetBase();
  const IPtr<TNetBase> clone = source->Cloner();
  // The test drops its only reference to the source. The clone holds another, without which the Xi
  // base it borrows would have lost its owner.
  source = nullptr;
  // The source lives on with the Xi base the clone borrows.
  ASSERT_TRUE(clone->GetSourceClone());
  EXPECT_EQ(clone->GetBase(), baseXi);
  EXPECT_EQ(clone->GetBase()->GetNbTables(), 0);

  const IPtr<TNetBase> versions =
      CreerNetBase<TNetBaseVersions>(0, CreerBaseXi<TBaseXiVide>(0), false, personnalisation, nullptr);
  // TNetBaseVersions inherits cloning without providing its own, and a clone of the parent class
  // would silently lose its behaviour. The refusal names the class concerned.
  EXPECT_EQ(MessageLeve([&] { versions->Cloner(); }), u"Erreur interne : la classe TNetBaseVersions ne crée pas ses clones.");
}

}  // namespace
}  // namespace ql::test_NetBase
