/*
 * Exercises the path that takes a base from a file or a stream to the loaded state: judging the
 * header, choosing an open mode, reading, converting an older file, verifying, and clearing up
 * after a failure. The first tests drive single steps on a bare file object; later ones use a
 * fixture that ties a base, its file object and a journal together, and compare the journal's
 * events and hook names with an expected order. A successful read is prepared by writing the file
 * or stream with the same classes first. Subscribers are declared before the base they listen to,
 * because it still raises an event when destroyed. The list of translated names is static, so
 * tests that inspect it clear it first.
 */
#include "data/fichiers/OuvertureNetBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/bases/I_GestionnaireArticlesInitiaux.h"
#include "data/fichiers/CreationNetBase.h"
#include "data/fichiers/EcritureNetBase.h"
#include "data/fichiers/FichierNetBase.h"
#include "data/fichiers/I_GestionResultatVerrouillageFichier.h"
#include "data/format/I_ListeNetFormatterClass.h"
#include "data/format/ListeNetFormatterClass.h"
#include "data/format/NetDatabaseFormatter.h"
#include "data/netbase/NetBase.h"
#include "data/netdonnees/NetException.h"
#include "data/verification/RapporteurErreursVerification.h"
#include "data/verification/VerificateurBase.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/data/bases/BaseXiVide.h"
#include "tests/data/fichiers/FichierNetBaseDeTest.h"
#include "tests/data/fichiers/NetBaseSurFichierDeTest.h"
#include "tests/data/transactions/NetBaseTransDeTest.h"
#include "tests/data/transactions/NetBaseTransFichierDeTest.h"

namespace ql::test_OuvertureNetBase {
namespace {

namespace fs = std::filesystem;

// Shortens version literals. The empty list is used in the cases where the header yields no
// version, such as a missing file.
TypeVersion V(std::initializer_list<uint32_t> ANumeros) { return TypeVersion::Create(ANumeros); }

// States are numbered by bit position, so state 8 becomes 1 << 8 = 256 and can be compared with
// GetEtatsNumerotes(). AEtat must stay within 0 to 31, as a larger shift of a 32-bit value is
// undefined.
constexpr uint32_t Bit(int32_t AEtat) { return 1u << AEtat; }

// A base whose current version the test sets.
class TNetBaseVersionCourante : public TNetBase {
  QL_CLASSE(TNetBaseVersionCourante, TNetBase)

 public:
  using TNetBase::TNetBase;
  TypeVersion GetVersionCourante() override { return Courante; }
  // 2.5.3 is the reference for the header cases below. A test that needs another current version
  // assigns it before the open, since the override reads the field at each call.
  TypeVersion Courante = V({2, 5, 3});
};

// A base that opens files: it accepts what TNetBase leaves to the code.
class TNetBaseAcceptante : public TNetBaseVersionCourante {
  QL_CLASSE(TNetBaseAcceptante, TNetBaseVersionCourante)

 public:
  using TNetBaseVersionCourante::TNetBaseVersionCourante;
  // Hands the decision to the same function as TNetBaseSurFichier, so both kinds of test base
  // judge a header alike.
  int32_t VerifierEntete(int32_t ACode, const TypeVersion& AVersionFichier, String& AErreur) override {
    return tests::VerdictEnteteBaseSurFichier(*this, ACode, AVersionFichier, AErreur);
  }
};

// Gives the default open modes the test sets.
class TPersonnalisationModes : public tests::TPersonnalisationTrans {
  QL_CLASSE(TPersonnalisationModes, tests::TPersonnalisationTrans)

 public:
  std::vector<TypeModeOuvertureFichier> GetModesOuverture() override { return Modes; }
  IPtr<IListeNetFormatterClass> GetListeNetFormatterClass() override {
    return tests::ListeNetFormatterClassDeTest();
  }
  // GetModesOuverture returns a copy of this list when asked, so a test can still change it after
  // building the base, up to the open that needs it.
  std::vector<TypeModeOuvertureFichier> Modes{GOF_LectureEcriture};
};

// Builds the base over an empty TBaseXi, with publication allowed and no application information.
// T must inherit the TNetBase constructor, because the arguments are passed in that constructor's
// order.
template <class T>
IPtr<T> NouvelleBase(const IPtr<TPersonnalisationModes>& APersonnalisation) {
  return CreerNetBase<T>(0, CreerBaseXi<TBaseXiVide>(0), false, APersonnalisation, nullptr);
}

const String kVersionSuperieure = u"La base que vous souhaitez ouvrir a été enregistrée avec une version supérieure";

// Runs every header case through two bases with the same current version, 2.5.3. The plain one
// shows what TNetBase refuses by itself, the accepting one what remains refused once the subclass
// takes the decision: a version too new in its first two parts.
TEST(OuvertureNetBase, HeaderCodesAndVersionsAreJudged) {
  struct TCas {
    const char* Nom;
    int32_t Code;
    TypeVersion Version;
    String AttenduNetBase;    // empty: accepted
    String AttenduAcceptante;
  };
  // The parts are compared from the left. 1.512 is older than 2.5.3 although 512 exceeds 5, and
  // 2.5.9 is not too new because the third part does not count, while 2.6 and 3.0 are. An
  // unreadable header is judged by its code before its version: 3.0 with the invalid code gives
  // "Fichier invalide", not the version message. Code -4 has no message, and even the plain base
  // lets it through.
  const TCas cas[] = {
      {"same first two parts, higher third", kEnteteNetBaseValide, V({2, 5, 9}), u"Fichier invalide", u""},
      {"older", kEnteteNetBaseValide, V({1, 512}), u"Fichier invalide", u""},
      {"higher second part", kEnteteNetBaseValide, V({2, 6}), kVersionSuperieure, kVersionSuperieure},
      {"higher first part", kEnteteNetBaseValide, V({3, 0}), kVersionSuperieure, kVersionSuperieure},
      {"newer but unreadable", kEnteteNetBaseInvalide, V({3, 0}), u"Fichier invalide", u""},
      {"not opened", kEnteteNetBaseNonOuvert, V({}),
       u"La base est en cours d'utilisation ou vos droits sur le fichier sont insuffisants.", u""},
      {"missing", kEnteteNetBaseAbsent, V({}), u"Le fichier n'existe pas !", u""},
      {"support limit passed", kEnteteNetBaseSAVPerimee, V({}),
       u"La date limite d'accès à cette base client en contexte SAV est dépassée.", u""},
      {"code without message", -4, V({}), u"", u""},
  };
  const IPtr<TPersonnalisationModes> personnalisation = ql::Creer<TPersonnalisationModes>();
  const IPtr<TNetBase> netBase = NouvelleBase<TNetBaseVersionCourante>(personnalisation);
  const IPtr<TNetBase> acceptante = NouvelleBase<TNetBaseAcceptante>(personnalisation);
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // Turns both outcomes into one string: the message of the exception when the header is
    // refused, an empty string when the call returns. The table's empty expectations rely on this.
    const auto controler = [&](TNetBase& ABase) {
      try {
        ControlerEnteteNetBase(ABase, c.Code, c.Version);
        return String();
      } catch (const EExceptionNet& e) {
        return e.Message();
      }
    };
    EXPECT_EQ(controler(*netBase), c.AttenduNetBase);
    EXPECT_EQ(controler(*acceptante), c.AttenduAcceptante);
  }
}

// A file object on AChemin holding one table of integers.
struct TFichierModes {
  // Building the object names the file but neither opens nor creates it, which lets the tests
  // below check that a missing file stays missing.
  explicit TFichierModes(const fs::path& AChemin, std::vector<int32_t> AValeurs = {}) {
    // The table is owned by the member table, while base->Items and the file object are only given
    // its raw pointer. It must therefore live as long as anything reads or writes through them.
    table = CreerPossede<tests::TNetTableEntiersDeTest>(u"Eleves", std::move(AValeurs));
    base->Items = {table.get()};
    IPtr<IContexteSerialisation> contexte = Creer<TContexteSerialisation>();
    // The context receives the base as its IListeNetDonnees interface, under the name
    // kNomContexteNetBase, before the file object is built on that context.
    contexte->SetInterface(kNomContexteNetBase, IPtr<IListeNetDonnees>(base));
    fichier = Creer<TFichierNetBase>(
        base.Get(), tests::ListeNetFormatterClassDeTest(),
        contexte, u".ndb");
    // An EXPECT is used because the fatal ASSERT macros return from the enclosing function and
    // cannot be used in a constructor. A failure here is reported, but the test goes on.
    EXPECT_EQ(fichier->SetNomFichier(Utf8VersString(AChemin.string()), true), nullptr);
    fichier->InscrireNetDonnee(table.get());
  }
  // Members are destroyed in reverse order: fichier is released first, then table, then base. Keep
  // this order, so that the file object's reference goes before the table registered with it.
  IPtr<tests::TFichierNetBaseDeTest> base = Creer<tests::TFichierNetBaseDeTest>();
  TObjetPossede<tests::TNetTableEntiersDeTest> table;
  IPtr<TFichierNetBase> fichier;
};

// Checks three things for each case: the mode returned, whether the file is really open, and
// whether a file exists on disk afterwards.
TEST(OuvertureNetBase, ModesAreTriedInOrderWithTheCreationRulesOfTheStates) {
  struct TCas {
    const char* Nom;
    bool Existe;
    std::vector<int32_t> Etats;
    std::vector<TypeModeOuvertureFichier> Modes;
    TypeModeOuvertureFichier Attendu;
    bool Ouvert;
  };
  // In the second case the first mode is returned although nothing was opened, so the returned
  // mode alone does not prove success; GetFichierReseau() does. The three creation states are
  // tried one at a time to show that each is enough by itself. The last case expects a mode that
  // appears in no other row, so it can only have come from the personalisation's defaults.
  const TCas cas[] = {
      {"existing file, first mode", true, {}, {GOF_LectureSeule, GOF_LectureEcriture}, GOF_LectureSeule, true},
      {"missing file, no creation state: first mode, closed", false, {}, {GOF_LectureSeule}, GOF_LectureSeule, false},
      {"missing file, state 2 creates", false, {kEtatNetBaseCreationFichier}, {GOF_LectureEcriture},
       GOF_LectureEcriture, true},
      {"missing file, state 6 creates", false, {kEtatNetBaseCreationSiAbsent}, {GOF_LectureEcriture},
       GOF_LectureEcriture, true},
      {"missing file, state 12 creates", false, {kEtatNetBaseEcritureFichierPropre}, {GOF_LectureEcriture},
       GOF_LectureEcriture, true},
      {"empty list takes the default modes", true, {}, {}, GOF_LectureEcritureExclusive, true},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TDossierTemporaireTest dossier;
    const fs::path chemin = dossier.Chemin() / "base.ndb";
    // The temporary stream closes at the end of this statement. That matters for the last case,
    // which then opens the same file in an exclusive mode.
    if (c.Existe) std::ofstream(chemin) << "x";
    const IPtr<TPersonnalisationModes> personnalisation = ql::Creer<TPersonnalisationModes>();
    personnalisation->Modes = {GOF_LectureEcritureExclusive};
    const IPtr<TNetBase> netBase = NouvelleBase<TNetBaseVersionCourante>(personnalisation);
    // The states are included before the call because the open reads them to decide whether a
    // missing file may be created.
    for (int32_t etat : c.Etats) netBase->InclureEtat(etat);
    TFichierModes f(chemin);
    EXPECT_EQ(OuvrirFichierNetBaseSelonModes(*netBase, *f.fichier, c.Modes), c.Attendu);
    EXPECT_EQ(f.fichier->GetFichierReseau() != nullptr, c.Ouvert);
    if (c.Ouvert) {
      EXPECT_EQ(f.fichier->GetFichierReseau()->Mode(), c.Attendu);
    }
    // For the missing file without a creation state both flags are false, so the attempt must not
    // leave an empty file behind.
    EXPECT_EQ(fs::exists(chemin), c.Ouvert || c.Existe);
  }
}

// Needs a second process, because the refusal under test comes from a file held by someone else.
// The same mode list is tried while the holder lives and again once it has ended.
TEST(OuvertureNetBase, AFileHeldExclusivelyByAnotherProcessRefusesEveryModeAndStaysClosed) {
  TDossierTemporaireTest dossier;
  const fs::path chemin = dossier.Chemin() / "base.ndb";
  std::unique_ptr<platform::TProcessusEnfant> enfant;
  {
    // The exclusive holder of the file-layer tests.
    TVariableEnvironnementTemporaire variable("QL_TEST_FICHIER_RESEAU", chemin.string().c_str());
    // The child inherits the environment when it is started, so the variable naming the file is
    // needed just for this block and is put back as soon as it ends.
    enfant = test::LancerRoleEnfant("FichierReseau.DISABLED_RoleDetenteurExclusif");
  }
  // Reading this line waits until the child reports that it holds the file. Without the wait the
  // open below could come first and succeed.
  ASSERT_EQ(test::LigneRoleEnfant(*enfant), "ouvert");
  TFichierModes f(chemin);
  // Being allowed to create the file must not help: it exists but is held, so both passes end with
  // GOF_Aucun and no open file.
  for (bool creer : {false, true}) {
    EXPECT_EQ(OuvrirFichierSelonModes(*f.fichier, {GOF_LectureEcriture, GOF_LectureSeule}, creer, false), GOF_Aucun);
    EXPECT_EQ(f.fichier->GetFichierReseau(), nullptr);
  }
  // Closing its input tells the child to finish, and waiting for its end ensures that the file has
  // been released before the next attempt.
  enfant->FermerEntree();
  (void)enfant->Attendre();
  // With the holder gone the first mode of the list wins, so GOF_LectureSeule is not reached. The
  // same file object is used, which shows that the refused attempts left it usable.
  EXPECT_EQ(OuvrirFichierSelonModes(*f.fichier, {GOF_LectureEcriture, GOF_LectureSeule}, false, false),
            GOF_LectureEcriture);
}

// Records the events a base raises with its states then.
struct TAbonneOuverture {
  void SurEvenement(TNetBase* ABase, TypeEvenementNetBase AEvenement) {
    Recus.emplace_back(AEvenement, ABase->GetEtatsNumerotes());
  }
  std::vector<std::pair<TypeEvenementNetBase, uint32_t>> Recus;
};

// Goes through three situations on one path: a file that cannot be read as a base, a valid file
// too new for the base, and a successful read.
TEST(OuvertureNetBase, ABaseIsReadFromItsFileOrTheOpenFailsCleanly) {
  TDossierTemporaireTest dossier;
  const fs::path chemin = dossier.Chemin() / "base.ndb";
  const String nom = Utf8VersString(chemin.string());
  const auto ouvrir = [&](TNetBase& ABase, TFichierModes& AFichier) {
    // The empty mode list makes the open use the personalisation's default, GOF_LectureEcriture,
    // which is checked after the successful read.
    return LireBaseDepuisFichiers(ABase, *AFichier.fichier, nom, {}, false);
  };
  const IPtr<TPersonnalisationModes> personnalisation = ql::Creer<TPersonnalisationModes>();
  // A missing file and a file that is no base: TNetBase refuses them at the
  // header; a base that opens files goes on and its read fails.
  struct TCas {
    const char* Nom;
    const char* Contenu;  // none: no file
    String RefusEntete;
    String ResultatLecture;  // empty: any
  };
  const TCas cas[] = {
      {"missing", nullptr, u"Le fichier n'existe pas !", u"Fichier " + nom + u" non verrouillé"},
      {"not a base", "pas une base", u"Fichier invalide", u""},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    if (c.Contenu != nullptr) std::ofstream(chemin) << c.Contenu;
    TFichierModes f(chemin);
    const IPtr<TNetBaseVersionCourante> netBase = NouvelleBase<TNetBaseVersionCourante>(personnalisation);
    // The plain base stops at the header with an EExceptionNet carrying the header message. The
    // accepting base goes further, so its failure arrives as an EExceptionAbandonLecture with a
    // cause and a result.
    EXPECT_EQ(MessageLeve<EExceptionNet>([&] { (void)ouvrir(*netBase, f); }), c.RefusEntete);
    const IPtr<TNetBaseAcceptante> acceptante = NouvelleBase<TNetBaseAcceptante>(personnalisation);
    try {
      (void)ouvrir(*acceptante, f);
      // Needed because an open that wrongly succeeds would skip the catch block and let the test
      // pass.
      ADD_FAILURE() << "nothing raised";
    } catch (EExceptionAbandonLecture& e) {
      EXPECT_EQ(e.Cause(), ErreurInconnue);
      ASSERT_TRUE(e.GetResultat());
      if (!c.ResultatLecture.empty()) {
        EXPECT_EQ(e.GetResultat()->GetTexte(), c.ResultatLecture);
      }
    }
    // Both bases used the same file object, so this covers the two failures together: neither may
    // leave the file open.
    EXPECT_EQ(f.fichier->GetFichierReseau(), nullptr);
    EXPECT_FALSE(acceptante->EstChargee());
    EXPECT_FALSE(EtatNetBaseDans(acceptante->GetEtatsNumerotes(), kEtatNetBaseLectureFichier));
    EXPECT_EQ(fs::exists(chemin), c.Contenu != nullptr);  // a missing file is not created
  }
  {
    // Replaces the "pas une base" content left by the last case with a valid base. The inner scope
    // drops this writer before another file object opens the same path.
    TFichierModes ecrit(chemin, {3, 1, 4});
    ASSERT_EQ(ecrit.fichier->CreerFichier(GOF_LectureEcriture), nullptr);
    ASSERT_EQ(ecrit.fichier->EcrireBase(nullptr, 0, 0, false, false), nullptr);
  }
  TFichierModes f(chemin);
  // The file's version is 3.1.7: newer in its first two parts than 2.5.3.
  const IPtr<TNetBaseAcceptante> ancienne = NouvelleBase<TNetBaseAcceptante>(personnalisation);
  EXPECT_EQ(MessageLeve<EExceptionNet>([&] { (void)ouvrir(*ancienne, f); }), kVersionSuperieure);

  TAbonneOuverture abonne;  // before the base, which announces its destruction
  const IPtr<TNetBaseAcceptante> netBase = NouvelleBase<TNetBaseAcceptante>(personnalisation);
  netBase->Courante = V({3, 1, 2});  // a higher third part is accepted
  netBase->GetEvenements()->AjouterAbonne(TEvenementNetBase::De<&TAbonneOuverture::SurEvenement>(&abonne));
  // The file object is the one whose open was just refused for its version, so a refusal must
  // leave it ready for another attempt.
  EXPECT_EQ(ouvrir(*netBase, f), nullptr);
  EXPECT_EQ(f.table->Valeurs, (std::vector<int32_t>{3, 1, 4}));
  EXPECT_EQ(netBase->GetNomFichier(), nom);
  ASSERT_NE(f.fichier->GetFichierReseau(), nullptr);
  EXPECT_EQ(f.fichier->GetFichierReseau()->Mode(), GOF_LectureEcriture);
  // Two versions are kept apart: the one found in the file stays 3.1.7, while the loaded data
  // takes the base's current version, 3.1.2.
  EXPECT_EQ(netBase->GetVersionFichierLu(), V({3, 1, 7}));
  EXPECT_EQ(netBase->GetVersionDonnees(), V({3, 1, 2}));
  ASSERT_FALSE(abonne.Recus.empty());
  // The end-of-read event must come after everything else, and the state that marks a file read
  // must be cleared once the call has returned.
  EXPECT_EQ(abonne.Recus.back().first, evt_FinLectureBase);
  EXPECT_FALSE(EtatNetBaseDans(netBase->GetEtatsNumerotes(), kEtatNetBaseLectureFichier));
}

}  // namespace
}  // namespace ql::test_OuvertureNetBase

namespace ql::test_OuvertureNetBase {
namespace {

// Writes a base into memory and loads it into another one, in both layouts. The target starts with
// an empty table, so the values 2, 7, 1, 8 can only come from the stream.
TEST(OuvertureNetBase, ABaseIsLoadedFromAStreamWrittenAsBytesOrAsOneBlock) {
  struct TCas {
    const char* Nom;
    uint8_t OptionsEcriture;
    uint8_t OptionsLecture;
  };
  // The write and read options go in pairs: a stream written as one block has to be read with the
  // option that expects the length prefix.
  const TCas cas[] = {
      {"bytes", 0, 0},
      {"one length-prefixed block", kOptionEcritureEnBloc, kOptionLectureFluxAgglomere},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    tests::TNetBaseFichierDeTest source({2, 7, 1, 8});
    TMemoryStream flux;
    EcrireNetBaseDansFlux(*source.NetBase, source.Fichier(), flux, c.OptionsEcriture, 2, 0, nullptr);
    ASSERT_GT(flux.GetSize(), 0);
    // Writing leaves the position at the end of the stream, so it is rewound before the reader
    // starts.
    flux.SetPosition(0);

    tests::TNetBaseFichierDeTest cible(std::vector<int32_t>{});
    // The formatter works on flux through its address, so flux must outlive it; here it is
    // declared first and destroyed last.
    const IPtr<IFormatter> formateur = TFichierReseau::CreateSurFlux(&flux, false);
    EXPECT_EQ(LireNetBase(*cible.NetBase, cible.Fichier(), formateur, c.OptionsLecture, nullptr), nullptr);
    EXPECT_EQ(cible.Fichiers.table->Valeurs, (std::vector<int32_t>{2, 7, 1, 8}));
    // The stream's reader prepares the base as an opening does (e16).
    EXPECT_EQ(cible.Journal.Evenements(), (std::vector<std::string>{"e2", "e16", "e3", "e4", "e1", "e5"}));
    // These are states 7 and 8, so the expected value is 128 + 256 = 384. The comparison is exact:
    // any other state set at that moment fails the test.
    EXPECT_EQ(cible.Journal.EtatsA(evt_AvantLectureDonnees),
              Bit(kEtatNetBaseLectureFlux) | Bit(kEtatNetBaseFluxBaseComplete));
    // Again an exact comparison: the two stream states must be gone and the loaded state alone
    // remains.
    EXPECT_EQ(cible.NetBase->GetEtatsNumerotes(), Bit(kEtatNetBaseChargee));
    EXPECT_EQ(cible.Journal.Lignes.back(), "e5");
    EXPECT_EQ(cible.Journal.Lignes[cible.Journal.Lignes.size() - 2], "ApresLecture");
    EXPECT_EQ(cible.NetBase->GetOctetFormatEntete(), 5);  // the product code of the class that read it
  }
}

// Separates the two kinds of trouble a stream load can meet: an error that is collected in the
// result while the load completes, and one that ends it with an exception.
TEST(OuvertureNetBase, AStreamLoadGathersItsErrorsAndClearsItsStatesOnFailure) {
  tests::TNetBaseFichierDeTest source;
  TMemoryStream flux;
  EcrireNetBaseDansFlux(*source.NetBase, source.Fichier(), flux, 0, 2, 0, nullptr);
  {
    // An item the reader skips: an error that does not stop the load.
    tests::TNetBaseFichierDeTest cible(std::vector<int32_t>{});
    cible.Fichiers.base->Ignores = {u"ParametresBase"};
    const IPtr<IResultat> resultat =
        LireNetBase(*cible.NetBase, cible.Fichier(), TFichierReseau::CreateSurFlux(&flux, false), 0, nullptr);
    // A result that is not null does not mean that the load failed. The base below is marked as
    // loaded and its table is filled; the result just carries what went wrong on the way.
    ASSERT_TRUE(resultat);
    EXPECT_EQ(resultat->GetTexte(), u"Erreurs LireBaseDepuisStream");
    // The gathering result has a single child, the reading error. The assertion is fatal because
    // the next line takes element 0.
    ASSERT_EQ(resultat->NombreSousResultats(), 1);
    EXPECT_EQ(resultat->GetSousResultats()[0]->GetTexte(), u"Erreur lecture base");
    EXPECT_TRUE(cible.NetBase->EstChargee());
    EXPECT_EQ(cible.Fichiers.table->Valeurs, (std::vector<int32_t>{3, 1, 4}));
  }
  // Only a journal (option bit 0): state 8 is not set; a cut stream fails
  // and leaves states 7 and 8 cleared.
  TMemoryStream coupe;
  // Half of the bytes is enough to start the read but not to finish it: the event before the data
  // is still raised, as the states expected at that event show.
  coupe.Write(flux.Bytes().data(), flux.GetSize() / 2);
  for (uint8_t options : {uint8_t{0}, kOptionLectureJournalSeul}) {
    SCOPED_TRACE(options);
    tests::TNetBaseFichierDeTest cible(std::vector<int32_t>{});
    try {
      (void)LireNetBase(*cible.NetBase, cible.Fichier(), TFichierReseau::CreateSurFlux(&coupe, false), options, nullptr);
      ADD_FAILURE() << "nothing raised";
    } catch (const EExceptionAbandonLecture& e) {
      EXPECT_EQ(e.Cause(), ErreurInconnue);
    }
    // With options 0 both stream states are expected at the event, 128 + 256 = 384; with the
    // journal option just state 7, 128.
    const uint32_t flux8 = options == 0 ? Bit(kEtatNetBaseFluxBaseComplete) : 0u;
    // EtatsA gives 0 for an event that was not raised, so requiring state 7 here also proves that
    // the read got as far as the event before the data.
    EXPECT_EQ(cible.Journal.EtatsA(evt_AvantLectureDonnees) &
                  (Bit(kEtatNetBaseLectureFlux) | Bit(kEtatNetBaseFluxBaseComplete)),
              Bit(kEtatNetBaseLectureFlux) | flux8);
    EXPECT_EQ(cible.NetBase->GetEtatsNumerotes() & (Bit(kEtatNetBaseLectureFlux) | Bit(kEtatNetBaseFluxBaseComplete)), 0u);
  }
}

}  // namespace
}  // namespace ql::test_OuvertureNetBase

namespace ql::test_OuvertureNetBase {
namespace {

// Writes the file of AT whole with the test base's version AVersion, then
// appends ACommandes notification commands; the file is left closed.
void EcrireFichierDeTest(tests::TNetBaseFichierDeTest& AT, const TypeVersion& AVersion, int32_t ACommandes) {
  // This sets the version the writer puts in the file, not the current version of AT.NetBase,
  // which stays 3.1.7. Passing 2.5.0 therefore gives a file that is older than the base about to
  // open it.
  AT.Fichiers.base->Version = AVersion;
  // A fatal assertion in a helper ends the helper, not the test that called it; the failure is
  // recorded and the caller goes on.
  ASSERT_EQ(AT.Fichier().CreerFichier(GOF_LectureEcriture), nullptr);
  ASSERT_EQ(AT.Fichier().EcrireBase(nullptr, 2, 0, 0, false), nullptr);
  // Commands are numbered from 1, so ACommandes = 3 must later show up as {1, 2, 3} in the list of
  // applied notifications. With 0 the file holds no journal at all.
  for (int32_t i = 1; i <= ACommandes; ++i) AT.Fichier().EcrireCommandes({AT.Fichiers.Commande(i)});
  AT.Fichier().FermerFichier();
}

// Opens a current file that holds three journalled commands and checks the whole sequence, the
// states along the way and what the progress was told.
TEST(OuvertureNetBase, AnOpenRunsItsStepsInOrderAndReplaysTheJournal) {
  tests::TNetBaseFichierDeTest t;
  EcrireFichierDeTest(t, V({3, 1, 7}), 3);
  // The table still holds the values that were written. Emptying it makes the later comparison
  // prove that they came back from the file.
  t.Fichiers.table->Valeurs.clear();
  const IPtr<tests::TProgressionEnregistreuse> progression = Creer<tests::TProgressionEnregistreuse>();
  EXPECT_EQ(LireBaseDepuisFichiers(*t.NetBase, t.Fichier(), t.Nom, {}, false, progression.Get()), nullptr);
  // The full list is compared, hooks and events together, so an extra, missing or moved step fails
  // here. "Controler5" is the Controler hook called with moment 5.
  EXPECT_EQ(t.Journal.Lignes,
            (std::vector<std::string>{"e0", "e16", "AvantOuverture", "e2", "ControlerAvantLecture", "e3", "e4", "Controler5",
                                      "ControlerApresLecture", "e1", "e20", "InitialiserParametresUtilisateurs",
                                      "ApresOuverture", "ApresLecture", "e5"}));
  EXPECT_EQ(t.Journal.EtatsA(evt_AvantLectureDonnees), Bit(kEtatNetBaseLectureFichier));
  // The file has commands after its data block, so the journal state is already set when the data
  // has been read. The mask keeps this check to that one bit; the check on the final states below
  // is exact.
  EXPECT_EQ(t.Journal.EtatsA(evt_FinLectureDonnees) & Bit(kEtatNetBaseJournalDepuisEcriture),
            Bit(kEtatNetBaseJournalDepuisEcriture));
  EXPECT_EQ(t.NetBase->GetEtatsNumerotes(), Bit(kEtatNetBaseChargee) | Bit(kEtatNetBaseJournalDepuisEcriture));
  EXPECT_EQ(t.Fichiers.table->Valeurs, (std::vector<int32_t>{3, 1, 4}));
  EXPECT_EQ(t.Fichiers.notifications->Appliquees, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(t.NetBase->GetOctetFormatEntete(), 5);
  ASSERT_TRUE(t.NetBase->GetChiffreurBase());
  EXPECT_TRUE(t.NetBase->GetChiffreurBase()->GetGestionSecret());  // the header's secret manager
  EXPECT_EQ(progression->Textes, (std::vector<String>{u"Lecture de la base " + t.Nom}));
  EXPECT_EQ(progression->ValeurMax, t.NetBase->GetNombreTables() + 1);
  EXPECT_EQ(progression->Valeur, 1);
  EXPECT_FALSE(progression->EstAffichee());
  // Endless from the check after the load to the base's own check, then as
  // it was.
  EXPECT_EQ(t.NetBase->OptionsProgressionApresLecture, TQLPatienceOptions{QLPOInfinie});
  EXPECT_EQ(progression->Options, TQLPatienceOptions{});
}

// A lock-result handler that notes what it is told and refuses a failed lock.
class TGestionVerrouillageDeTest : public TImplemente<TObjetInterfacable, IGestionResultatVerrouillageFichier> {
 public:
  TGestionVerrouillageDeTest() : TImplemente(true) {}
  // The call is recorded before the exception is raised, so a test can still see the refusal after
  // the open has been abandoned.
  void TraiterResultatVerrouillage(bool ASucces, IFichierNetBase* AFichier) override {
    Recus.emplace_back(ASucces, AFichier);
    if (!ASucces) throw EExceptionVerrouillageFichier(Creer<TErreur>(u"verrou refusé"));
  }
  void TraiterResultatVerrouillageSecondaire() override {}
  std::vector<std::pair<bool, IFichierNetBase*>> Recus;
};

// The database tells its lock-result handler whether the lock of its file
// was taken, after the modes were tried, when it opens and when it creates;
// what the handler raises stops the open.
TEST(OuvertureNetBase, TheLockResultHandlerIsToldOfEachLockAndMayStopTheOpen) {
  // One handler serves two bases in turn, which is why its list is cleared between the steps: each
  // step then expects exactly one report.
  const IPtr<TGestionVerrouillageDeTest> gestion = Creer<TGestionVerrouillageDeTest>();
  {
    tests::TNetBaseFichierDeTest t;
    t.NetBase->SetGestionResultatVerrouillage(gestion);
    CreerNetBaseNeuve(*t.NetBase, t.Fichier(), t.Nom, {GOF_LectureEcriture}, nullptr, nullptr, false);
    ASSERT_EQ(gestion->Recus.size(), 1u);
    EXPECT_EQ(gestion->Recus[0], std::make_pair(true, static_cast<IFichierNetBase*>(&t.Fichier())));
  }
  gestion->Recus.clear();
  tests::TNetBaseFichierDeTest t;
  EcrireFichierDeTest(t, V({3, 1, 7}), 0);
  // The handler is set after the file has been written, so the single report counted below comes
  // from the open.
  t.NetBase->SetGestionResultatVerrouillage(gestion);
  EXPECT_EQ(LireBaseDepuisFichiers(*t.NetBase, t.Fichier(), t.Nom, {GOF_LectureEcriture}, false), nullptr);
  EXPECT_TRUE(t.NetBase->EstChargee());
  ASSERT_EQ(gestion->Recus.size(), 1u);
  EXPECT_EQ(gestion->Recus[0], std::make_pair(true, static_cast<IFichierNetBase*>(&t.Fichier())));
  t.NetBase->Fermer();
  t.Fichier().FermerFichier();

  // Read-only by its mode: no writing mode takes the lock.
  gestion->Recus.clear();
  // With mode 0444 a read-write open is refused to an ordinary user. The case depends on that: an
  // account that bypasses permission bits, such as root, would get the file.
  fs::permissions(StringVersUtf8(t.Nom), fs::perms(0444));
  // The exception that reaches the caller is the handler's own, with its text, and not the
  // EExceptionAbandonLecture that other failed opens raise.
  EXPECT_EQ(MessageLeve<EExceptionVerrouillageFichier>(
                [&] { (void)LireBaseDepuisFichiers(*t.NetBase, t.Fichier(), t.Nom, {GOF_LectureEcriture}, false); }),
            u"verrou refusé");
  ASSERT_EQ(gestion->Recus.size(), 1u);
  EXPECT_FALSE(gestion->Recus[0].first);
  EXPECT_FALSE(t.NetBase->EstChargee());
  // The handler interrupts the open from the inside, yet the file must still end up closed and the
  // base not loaded.
  EXPECT_EQ(t.Fichier().GetFichierReseau(), nullptr);
  fs::permissions(StringVersUtf8(t.Nom), fs::perms(0600));

  // Without a handler the read-only file opens in a reading mode as before.
  t.NetBase->SetGestionResultatVerrouillage(nullptr);
  fs::permissions(StringVersUtf8(t.Nom), fs::perms(0444));
  // The read-write mode fails as before, but without a handler the open moves on to
  // GOF_LectureSeule and returns no error.
  EXPECT_EQ(LireBaseDepuisFichiers(*t.NetBase, t.Fichier(), t.Nom, {GOF_LectureEcriture, GOF_LectureSeule}, false),
            nullptr);
  EXPECT_TRUE(t.NetBase->EstChargee());
  fs::permissions(StringVersUtf8(t.Nom), fs::perms(0600));
}

// Covers the three fates of an older file: converted when it holds no commands, refused when it
// does, and converted with its commands replayed when the base accepts that.
TEST(OuvertureNetBase, AnOlderFileIsConvertedUnlessItHoldsJournalledCommands) {
  struct TCas {
    const char* Nom;
    uint8_t OptionsOuverture;
    bool NouvelIdentifiant;
  };
  // 2.5 to 3.1: the principal version goes from 2.0 to 3.0.
  for (const TCas& c : {TCas{"new identifier", 0, true},
                        TCas{"identifier kept (open option bit 1)", kOptionOuvertureConserverIdentifiant, false}}) {
    SCOPED_TRACE(c.Nom);
    tests::TNetBaseFichierDeTest t;
    EcrireFichierDeTest(t, V({2, 5, 0}), 0);
    // The option has to be set before the open, which decides during the conversion whether the
    // base gets a new identifier.
    t.NetBase->SetOptionsOuverture(c.OptionsOuverture);
    const IPtr<tests::TProgressionEnregistreuse> progression = Creer<tests::TProgressionEnregistreuse>();
    EXPECT_EQ(LireBaseDepuisFichiers(*t.NetBase, t.Fichier(), t.Nom, {}, false, progression.Get()), nullptr);
    EXPECT_EQ(progression->Textes, (std::vector<String>{u"Conversion de la base de 2.5.0 en 3.1.7"}));
    // Endless during the converters, then during the checks.
    EXPECT_EQ(progression->OptionsDonnees,
              (std::vector<TQLPatienceOptions>{TQLPatienceOptions{QLPOInfinie}, TQLPatienceOptions{},
                                               TQLPatienceOptions{QLPOInfinie}, TQLPatienceOptions{}}));
    // After a conversion the version read still tells where the file came from, 2.5.0, while the
    // data version has moved to 3.1.7.
    EXPECT_EQ(t.NetBase->GetVersionFichierLu(), V({2, 5, 0}));
    EXPECT_EQ(t.NetBase->GetVersionDonnees(), V({3, 1, 7}));
    const std::vector<std::string> evenements = t.Journal.Evenements();
    // Event 19 goes with the new identifier: raised once when one is given, not at all when the
    // option keeps the old one.
    EXPECT_EQ(std::count(evenements.begin(), evenements.end(), "e19"), c.NouvelIdentifiant ? 1 : 0);
    // The identifier kept is the empty one this test base had, so empty() is expected to be true
    // exactly when no new identifier was given.
    EXPECT_EQ(t.NetBase->GetIdentifiant().empty(), !c.NouvelIdentifiant);
  }
  // With journalled commands the older file is refused, the base closed; once
  // written whole by the older program it opens.
  tests::TNetBaseFichierDeTest t;
  EcrireFichierDeTest(t, V({2, 5, 0}), 2);
  try {
    (void)LireBaseDepuisFichiers(*t.NetBase, t.Fichier(), t.Nom, {}, false);
    ADD_FAILURE() << "nothing raised";
  } catch (const EExceptionAbandonLecture& e) {
    EXPECT_EQ(e.Cause(), ErreurInconnue);
  }
  // The refusal must come before any command is replayed; a partial replay would leave its numbers
  // in this list.
  EXPECT_TRUE(t.Fichiers.notifications->Appliquees.empty());
  EXPECT_EQ(t.Journal.Lignes.back(), "ApresEchecOuverture");
  EXPECT_FALSE(t.NetBase->EstChargee());
  // All states are cleared, not just the reading one, so the same base can be opened again a few
  // lines below.
  EXPECT_EQ(t.NetBase->GetEtatsNumerotes(), 0u);
  EXPECT_EQ(t.Fichier().GetFichierReseau(), nullptr);
  // Rewrites the same file without commands. The version is still 2.5.0, so the success that
  // follows shows that the commands caused the refusal, not the age of the file.
  EcrireFichierDeTest(t, V({2, 5, 0}), 0);
  EXPECT_EQ(LireBaseDepuisFichiers(*t.NetBase, t.Fichier(), t.Nom, {}, false), nullptr);
  EXPECT_TRUE(t.NetBase->EstChargee());
  // A base accepting commands on conversion replays them.
  tests::TNetBaseFichierDeTest accepte;
  // Must be set before the open, which asks the base through AccepteCommandesSurConversion.
  // Commands 1 and 2 are then replayed in their order.
  accepte.NetBase->CommandesSurConversion = true;
  EcrireFichierDeTest(accepte, V({2, 5, 0}), 2);
  EXPECT_EQ(LireBaseDepuisFichiers(*accepte.NetBase, accepte.Fichier(), accepte.Nom, {}, false), nullptr);
  EXPECT_EQ(accepte.Fichiers.notifications->Appliquees, (std::vector<int32_t>{1, 2}));
}

// Reading 3.1.7 with a base of version 3.1.7 normally needs no conversion. With state 3 set
// beforehand the progress announces one all the same, with equal versions on both sides of the
// message.
TEST(OuvertureNetBase, StateThreeAnnouncesAConversionOfABaseOfTheCurrentVersion) {
  tests::TNetBaseFichierDeTest t;
  EcrireFichierDeTest(t, V({3, 1, 7}), 0);
  t.NetBase->InclureEtat(kEtatNetBaseConversionForcee);
  const IPtr<tests::TProgressionEnregistreuse> progression = Creer<tests::TProgressionEnregistreuse>();
  EXPECT_EQ(LireBaseDepuisFichiers(*t.NetBase, t.Fichier(), t.Nom, {}, false, progression.Get()), nullptr);
  EXPECT_EQ(progression->Textes, (std::vector<String>{u"Conversion de la base de 3.1.7 en 3.1.7"}));
  // The open consumes the request: the state is cleared, so it does not carry over to a later open
  // of the same base.
  EXPECT_FALSE(t.NetBase->EtatInclus(kEtatNetBaseConversionForcee));
}

}  // namespace
}  // namespace ql::test_OuvertureNetBase

namespace ql::test_OuvertureNetBase {
namespace {

// A global check of the loaded base that always fails.
class TGlobalEnErreur : public TVerificateurGlobal {
  QL_CLASSE(TGlobalEnErreur, TVerificateurGlobal)

 public:
  using TVerificateurGlobal::TVerificateurGlobal;
  IPtr<IResultat> Controler(TOptionsVerificationArticle&) override { return Creer<TErreur>(u"base incohérente"); }
  IPtr<IResultat> Corriger(TOptionsVerificationArticle&) override { return nullptr; }
};

// A verifier without table checks and with one global check that fails, so the texts it adds to
// the open's result are known exactly.
class TVerificateurEnErreur : public TVerificateurBase {
  QL_CLASSE(TVerificateurEnErreur, TVerificateurBase)

 public:
  using TVerificateurBase::TVerificateurBase;

 protected:
  void AjouterVerificateursTables() override {}
  void AjouterVerificateursGlobaux() override {
    // The check is built on the verifier's own base and its ownership moves to the verifier.
    AjouterVerificateurGlobal(std::make_unique<TGlobalEnErreur>(GetBaseXi()));
  }
};

// Records whether it was told of a conversion; its patch fails.
class TPatchsDeTest : public TImplemente<TObjetInterfacable, IFournisseurPatchsCorrectifs> {
  QL_CLASSE(TPatchsDeTest, TObjetInterfacable)

 public:
  TPatchsDeTest() : TImplemente(true) {}
  // Patches run before the base is marked as loaded, which the expectation inside checks at the
  // moment of the call. The error returned ends up in the open's result.
  IPtr<IResultat> AppliquerPatchs(TNetBase& ABase, bool AConversion) override {
    Conversions.push_back(AConversion);
    EXPECT_FALSE(ABase.EstChargee());
    return Creer<TErreur>(u"patch refusé");
  }
  // One entry per call. Comparing the list with a single value therefore checks both the flag and
  // that the patches were applied just once.
  std::vector<bool> Conversions;
};

// The texts of a result and of all its descendants, depth first.
std::vector<String> TextesResultat(const IPtr<IResultat>& AResultat) {
  // The result must not be null; the callers assert that first. GetTousLesSousResultats already
  // returns descendants at every depth, so no recursion is needed here.
  std::vector<String> textes{AResultat->GetTexte()};
  for (const IPtr<IResultat>& sous : AResultat->GetTousLesSousResultats()) textes.push_back(sous->GetTexte());
  return textes;
}

// Makes both a patch and a verification fail and shows that neither stops the open: the base is
// loaded and the errors come back as a tree of results.
TEST(OuvertureNetBase, ThePostLoadVerificationAndThePatchesReportInTheOpensResult) {
  for (const bool ancienne : {false, true}) {
    SCOPED_TRACE(ancienne ? "older file" : "current file");
    tests::TNetBaseFichierDeTest t;
    // 3.0.1 and 3.1.7 share their first part, so this also shows that a lower second part is
    // enough for the patches to be told of a conversion.
    EcrireFichierDeTest(t, ancienne ? V({3, 0, 1}) : V({3, 1, 7}), 0);
    const IPtr<TRapporteurErreursVerification> rapporteur = Creer<TRapporteurErreursVerification>();
    // Set before the open, which obtains its verifier from the personalisation. The lambda
    // captures rapporteur by reference, and both live within the same pass of the loop.
    t.Personnalisation->FabriqueVerificateur = [&](TNetBase& ABase) -> IPtr<TVerificateurBase> {
      return CreerVerificateurBase<TVerificateurEnErreur>(ABase.GetBase(), true, rapporteur);
    };
    const IPtr<TPatchsDeTest> patchs = Creer<TPatchsDeTest>();
    t.Personnalisation->Patchs = patchs;

    const IPtr<IResultat> resultat = LireBaseDepuisFichiers(*t.NetBase, t.Fichier(), t.Nom, {}, false);
    ASSERT_TRUE(resultat);
    EXPECT_EQ(TextesResultat(resultat),
              (std::vector<String>{u"Erreurs LireBaseDepuisFichiers",
                                   // from the content read
                                   u"Erreur lecture base", u"PATCHS CORRECTIFS", u"patch refusé",
                                   // from the verifier at the end of the open
                                   u"---------------------------------------\r\nERREURS VERIFICATIONS FIN LECTURE",
                                   u"DETECTION PROBLEMES VERIFICATIONS METIERS", u"base incohérente"}));
    EXPECT_EQ(patchs->Conversions, std::vector<bool>{ancienne});
    EXPECT_TRUE(t.NetBase->EstChargee());
    ASSERT_TRUE(t.NetBase->GetVerificateur());
    // Reports are stored under the identifier of the verifier that made them, so the lookup goes
    // through the verifier the base now holds.
    const TypeRapportErreursVerification* rapport = rapporteur->GetRapport(t.NetBase->GetVerificateur()->GetIdentifiant());
    ASSERT_NE(rapport, nullptr);
    EXPECT_EQ(rapport->Titre, u"Erreur Base de données");
    EXPECT_FALSE(rapport->Periodique);
  }
}

// Uses the reporter alone, with two verifier identifiers, {a} and {b}, to follow how reports are
// shown, replaced and dropped.
TEST(OuvertureNetBase, TheErrorReporterKeepsEachVerifiersLastReportUntilItGoes) {
  std::vector<String> affiches;
  const IPtr<TRapporteurErreursVerification> rapporteur = Creer<TRapporteurErreursVerification>(
      [&](const TypeRapportErreursVerification& ARapport) { affiches.push_back(ARapport.Resultat->GetTexte()); });
  rapporteur->SignalerErreurs(u"T", Creer<TErreur>(u"un"), u"{a}", true, false);
  rapporteur->SignalerErreurs(u"T", Creer<TErreur>(u"deux"), u"{a}", false, true);
  rapporteur->SignalerErreurs(u"T", Creer<TErreur>(u"trois"), u"{b}", true, false);
  // "deux" was signalled with its fourth argument false and so was not displayed, though it was
  // stored, as the next check shows.
  EXPECT_EQ(affiches, (std::vector<String>{u"un", u"trois"}));
  ASSERT_NE(rapporteur->GetRapport(u"{a}"), nullptr);
  // The second report for {a} took the place of the first, so there is one report per verifier and
  // not a history.
  EXPECT_EQ(rapporteur->GetRapport(u"{a}")->Resultat->GetTexte(), u"deux");
  EXPECT_TRUE(rapporteur->GetRapport(u"{a}")->Periodique);
  rapporteur->OublierVerificateur(u"{a}");
  EXPECT_EQ(rapporteur->GetRapport(u"{a}"), nullptr);
  // A null result means there is nothing left to report and removes the entry of {b}. As {a} was
  // forgotten just before, the count falls to 0.
  rapporteur->SignalerErreurs(u"T", nullptr, u"{b}", false, false);
  EXPECT_EQ(rapporteur->GetNombreRapports(), 0u);
}

}  // namespace
}  // namespace ql::test_OuvertureNetBase

namespace ql::test_OuvertureNetBase {
namespace {

using Lignes = std::vector<std::string>;

// The journal's lines; the journal emptied.
Lignes Vider(tests::TJournalNetBase& AJournal) {
  // A moved-from vector is valid but has no guaranteed content, hence the explicit clear. The
  // states are emptied together with the lines because EtatsA pairs them by counting event lines;
  // leftover states would shift every later lookup.
  Lignes lignes = std::move(AJournal.Lignes);
  AJournal.Lignes.clear();
  AJournal.EtatsEvenements.clear();
  return lignes;
}

// A base's whole life on a real file, as its subscriber sees it.
TEST(OuvertureNetBase, AWholeLifeOnARealFile) {
  // One base goes through creation, appended commands, reopening, saving, a round trip through a
  // stream and a failed write. Each stage starts from what the previous one left, so their order
  // matters.
  tests::TNetBaseFichierDeTest t;
  const fs::path chemin = t.Dossier.Chemin() / "base.profil";
  CreerNetBaseNeuve(*t.NetBase, t.Fichier(), t.Nom, {}, nullptr, nullptr, false);
  const Lignes creation = Vider(t.Journal);
  EXPECT_EQ(std::count(creation.begin(), creation.end(), "e17"), 2);  // written twice
  // The size of the file just after creation, without commands, is the yardstick for the later
  // check that a save removes the journal.
  const int64_t tailleComplete = static_cast<int64_t>(fs::file_size(chemin));

  // Commands appended; the file closed; a reopen replays them.
  t.Fichier().EcrireCommandes({t.Fichiers.Commande(1), t.Fichiers.Commande(2), t.Fichiers.Commande(3)});
  EXPECT_GT(static_cast<int64_t>(fs::file_size(chemin)), tailleComplete);
  t.NetBase->Fermer();
  t.Fichier().FermerFichier();
  // The values and the journal are emptied before the reopen, so what is found afterwards can only
  // come from it.
  t.Fichiers.table->Valeurs.clear();
  Vider(t.Journal);
  EXPECT_EQ(LireBaseDepuisFichiers(*t.NetBase, t.Fichier(), t.Nom, {}, false), nullptr);
  // The order matches that of a first open, except that e0 is absent: this base has already been
  // created on the same file.
  EXPECT_EQ(t.Journal.Lignes,
            (Lignes{"e16", "AvantOuverture", "e2", "ControlerAvantLecture", "e3", "e4", "Controler5", "ControlerApresLecture",
                    "e1", "e20", "InitialiserParametresUtilisateurs", "ApresOuverture", "ApresLecture", "e5"}));
  EXPECT_EQ(t.Fichiers.notifications->Appliquees, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(t.Fichiers.table->Valeurs, (std::vector<int32_t>{3, 1, 4}));
  EXPECT_TRUE(t.NetBase->EtatInclus(kEtatNetBaseJournalDepuisEcriture));

  // Saving compacts: no "CMD" block left, state 14 cleared.
  Vider(t.Journal);
  EnregistrerNetBase(*t.NetBase, t.Fichier(), 2, nullptr);
  EXPECT_EQ(t.Journal.Lignes, (Lignes{"e10", "AvantEcriture", "e12", "Controler12", "e17", "e11"}));
  EXPECT_EQ(t.Journal.EtatsA(evt_AvantEcritureBase),
            Bit(kEtatNetBaseChargee) | Bit(kEtatNetBaseEcritureEnCours) | Bit(kEtatNetBaseEcritureFichierPropre));
  // The file returns to exactly its size after creation, which shows that the three commands are
  // gone and the data block has not grown.
  EXPECT_EQ(static_cast<int64_t>(fs::file_size(chemin)), tailleComplete);
  EXPECT_FALSE(t.NetBase->EtatInclus(kEtatNetBaseJournalDepuisEcriture));
  // The list still holds 1, 2, 3 from the earlier open. Without this line the check for an empty
  // list after the next open would fail for the wrong reason.
  t.Fichiers.notifications->Appliquees.clear();
  t.NetBase->Fermer();
  t.Fichier().FermerFichier();
  EXPECT_EQ(LireBaseDepuisFichiers(*t.NetBase, t.Fichier(), t.Nom, {}, false), nullptr);
  EXPECT_TRUE(t.Fichiers.notifications->Appliquees.empty());

  // Into a stream and back, as bytes and as one length-prefixed block.
  for (const auto& [ecriture, lecture] : {std::pair<uint8_t, uint8_t>{0, 0},
                                          std::pair<uint8_t, uint8_t>{kOptionEcritureEnBloc, kOptionLectureFluxAgglomere}}) {
    TMemoryStream flux;
    EcrireNetBaseDansFlux(*t.NetBase, t.Fichier(), flux, ecriture, 2, 0, nullptr);
    flux.SetPosition(0);
    tests::TNetBaseFichierDeTest copie(std::vector<int32_t>{});
    EXPECT_EQ(LireNetBase(*copie.NetBase, copie.Fichier(), TFichierReseau::CreateSurFlux(&flux, false), lecture, nullptr),
              nullptr);
    EXPECT_EQ(copie.Fichiers.table->Valeurs, (std::vector<int32_t>{3, 1, 4}));
    EXPECT_TRUE(copie.NetBase->EstChargee());
  }

  // A write that fails: event 18, then EExceptionEcritureFichier.
  fs::remove(chemin);
  // A directory under the file's name makes the path impossible to write as a file, without
  // relying on permissions.
  fs::create_directory(chemin);
  t.Fichier().FermerFichier();
  Vider(t.Journal);
  try {
    EnregistrerNetBase(*t.NetBase, t.Fichier(), 2, nullptr);
    ADD_FAILURE() << "nothing raised";
  } catch (const EExceptionEcritureFichier& e) {
    EXPECT_EQ(e.Message(), u"Erreur écriture base");
  }
  // The sequence is that of a successful save up to the check of moment 12; then e18 takes the
  // place of e17 and e11.
  EXPECT_EQ(t.Journal.Lignes, (Lignes{"e10", "AvantEcriture", "e12", "Controler12", "e18"}));
  // A failed write concerns the file and not the memory: the base stays loaded.
  EXPECT_TRUE(t.NetBase->EstChargee());
}

// The same refusal as for the bare file object, seen this time through a whole open: the
// exception, its text, the failure hook, and a base that can be opened afterwards.
TEST(OuvertureNetBase, AFileHeldByAnotherProcessEndsTheOpenCleanlyWithTheBaseClosed) {
  tests::TNetBaseFichierDeTest t;
  CreerNetBaseNeuve(*t.NetBase, t.Fichier(), t.Nom, {}, nullptr, nullptr, false);
  t.NetBase->Fermer();
  // This process has to let go of the file first, or the child could not take it exclusively.
  t.Fichier().FermerFichier();
  std::unique_ptr<platform::TProcessusEnfant> enfant;
  {
    TVariableEnvironnementTemporaire variable("QL_TEST_FICHIER_RESEAU", StringVersUtf8(t.Nom).c_str());
    enfant = test::LancerRoleEnfant("FichierReseau.DISABLED_RoleDetenteurExclusif");
  }
  ASSERT_EQ(test::LigneRoleEnfant(*enfant), "ouvert");
  Vider(t.Journal);
  try {
    (void)LireBaseDepuisFichiers(*t.NetBase, t.Fichier(), t.Nom, {GOF_LectureEcriture, GOF_LectureSeule}, false);
    ADD_FAILURE() << "nothing raised";
  } catch (EExceptionAbandonLecture& e) {
    EXPECT_EQ(e.Cause(), ErreurInconnue);
    ASSERT_TRUE(e.GetResultat());
    // The text is the one a missing file gives to a base that accepts the header: in both cases no
    // mode could open the file.
    EXPECT_EQ(e.GetResultat()->GetTexte(), u"Fichier " + t.Nom + u" non verrouillé");
  }
  EXPECT_EQ(t.Fichier().GetFichierReseau(), nullptr);
  EXPECT_FALSE(t.NetBase->EstChargee());
  EXPECT_EQ(t.Journal.Lignes.back(), "ApresEchecOuverture");
  enfant->FermerEntree();
  // Waits for the holder to end before the next open, and checks that it ended normally.
  EXPECT_EQ(enfant->Attendre(), 0);
  // Once the other process let go, the base opens.
  EXPECT_EQ(LireBaseDepuisFichiers(*t.NetBase, t.Fichier(), t.Nom, {GOF_LectureEcriture}, false), nullptr);
  EXPECT_TRUE(t.NetBase->EstChargee());
}

}  // namespace
}  // namespace ql::test_OuvertureNetBase

namespace ql::test_OuvertureNetBase {
namespace {

// An Xi base with one table, used to see what an open does to the articles in memory as opposed to
// the items of the file.
class TBaseXiArticles : public TBaseXi {
  QL_CLASSE(TBaseXiArticles, TBaseXi)

 public:
  using TBaseXi::TBaseXi;

 protected:
  void CreerTables() override { AjouterTable(ql::Creer<tests::TXiArt>()); }
};

// Makes sure the table holds its one initial article.
class TArticlesInitiauxArt : public TGestionnaireArticlesInitiaux {
  QL_CLASSE(TArticlesInitiauxArt, TGestionnaireArticlesInitiaux)

 public:
  // The table belongs to the Xi base and is not owned here, so it must stay alive as long as this
  // manager is in use.
  explicit TArticlesInitiauxArt(tests::TXiArt* ATable) : FTable(ATable) {}
  void AssurerArticlesInitiaux(bool) override {
    // Adding an article just when the table is empty makes the call repeatable: a second call
    // finds one article and does nothing.
    if (FTable->GetNbArticles() == 0) (void)FTable->CreerArticle(tests::TArt{0, u"initial"});
  }

 private:
  tests::TXiArt* FTable;
};

// Creates the file, empties the base in memory, then opens the file, which has nothing for the
// table. The article present afterwards must have been made during the open.
TEST(OuvertureNetBase, ATableTheFileDoesNotHoldGetsItsInitialArticles) {
  tests::TNetBaseFichierDeTest t({3, 1, 4}, CreerBaseXi<TBaseXiArticles>(0));
  TBaseXi& baseXi = *t.NetBase->GetBase();
  tests::TXiArt& table = *baseXi.GetTable<tests::TXiArt>();
  // Declared before the base is created and opened, so that the manager is known when the initial
  // articles are wanted.
  baseXi.DeclarerGestionnaireArticlesInitiaux(typeid(tests::TXiArt), ql::Creer<TArticlesInitiauxArt>(&table));
  CreerNetBaseNeuve(*t.NetBase, t.Fichier(), t.Nom, {}, nullptr, nullptr, false);
  t.NetBase->FermerBase();
  t.Fichier().FermerFichier();
  // Guards the meaning of the test: if an article had survived the closing, finding one after the
  // open would prove nothing.
  ASSERT_EQ(table.GetNbArticles(), 0);
  // The file holds the test items only, no body of that table.
  EXPECT_EQ(LireBaseDepuisFichiers(*t.NetBase, t.Fichier(), t.Nom, {}, false), nullptr);
  // Exactly one article: the open filled the empty table and did not add a second.
  ASSERT_EQ(table.GetNbArticles(), 1);
  ASSERT_NE(baseXi.GetGestionArticlesInitiauxEtCommandes(), nullptr);
  // Once the open is over, the permission to create initial articles for this table is no longer
  // given.
  EXPECT_FALSE(baseXi.GetGestionArticlesInitiauxEtCommandes()->CreationAutorisee(typeid(tests::TXiArt)));
}

TEST(OuvertureNetBase, AFailedOpenLeavesTheXiBaseEmpty) {
  tests::TNetBaseFichierDeTest t({}, CreerBaseXi<TBaseXiArticles>(0));
  tests::TXiArt& table = *t.NetBase->GetBase()->GetTable<tests::TXiArt>();
  (void)table.CreerArticle(tests::TArt{0, u"reste d'une lecture"});
  // The leftover article stands for the remains of an earlier load. The open below must remove it
  // although it fails before reading anything.
  ASSERT_EQ(table.GetNbArticles(), 1);
  // No file: the read fails.
  EXPECT_THROW((void)LireBaseDepuisFichiers(*t.NetBase, t.Fichier(), t.Nom, {}, false), EExceptionAbandonLecture);
  EXPECT_EQ(table.GetNbArticles(), 0);
  EXPECT_FALSE(t.NetBase->EstChargee());
}

}  // namespace
}  // namespace ql::test_OuvertureNetBase

namespace ql::test_OuvertureNetBase {
namespace {

// Renames the stored item "Anciens" into "Arts", and records each name it
// is asked with the version read.
class TNetFormatterRenommeur : public TNetDatabaseFormatter {
  QL_CLASSE(TNetFormatterRenommeur, TNetDatabaseFormatter)

 public:
  using TNetDatabaseFormatter::TNetDatabaseFormatter;
  String TraduireNomNetDonnee(const String& ANom, const TypeVersion& AVersionLue) override {
    Traductions().push_back(ANom + u"@" + AVersionLue.EnChaine());
    return ANom == u"Anciens" ? String(u"Arts") : ANom;
  }
  // The formatters are created by the registry, out of the tests' reach, so what they record goes
  // into one list shared by all instances. It keeps its content from one test to the next until it
  // is cleared.
  static std::vector<String>& Traductions() {
    static std::vector<String> traductions;
    return traductions;
  }
};

// A registry whose single class is the renaming formatter, so that a read through it meets the
// translator.
IPtr<IListeNetFormatterClass> ListeRenommeur() {
  return TListeNetFormatterClass::Creer<
      TListeNetFormatterClassUnique<TClasseNetDatabaseFormatter<TNetFormatterRenommeur, 341, 5>>>(nullptr);
}

bool Contient(const std::vector<String>& AListe, const String& AValeur) {
  return std::find(AListe.begin(), AListe.end(), AValeur) != AListe.end();
}

// The translator was asked ANom, with whatever version.
bool NomTraduit(const String& ANom) {
  const std::vector<String>& traductions = TNetFormatterRenommeur::Traductions();
  // The "@" is part of the prefix compared, so a longer name that merely begins with ANom does not
  // match.
  return std::any_of(traductions.begin(), traductions.end(),
                     [&](const String& ATraduction) { return ATraduction.starts_with(ANom + u"@"); });
}

// A file whose table item was named "Anciens": "A" in its data block, "B"
// journalled after it.
String FichierAvecAnciens(const TDossierTemporaireTest& ADossier) {
  const String nom = tests::NomBaseTransDansDossier(ADossier);
  tests::TBaseTransSurFichier ecrite(nom, u"Anciens");
  // The position relative to Creer() decides where an article is stored: "A" exists when the file
  // is created and goes into its data block, while "B" comes later and goes into the journal.
  ecrite.CreerArt(u"A");
  ecrite.Creer();
  ecrite.CreerArt(u"B");
  // Sends the journalled command of "B" to the file before it is closed; the tests count on
  // finding both articles.
  ecrite.Base->Flush();
  ecrite.Fichier->FermerFichier();
  return nom;
}

// The same file is opened with the translator, then without it, then cut short. This shows what
// the translator makes possible and that it is taken back after success and failure alike.
TEST(OuvertureNetBase, ItemsAreLookedUpThroughTheReadingFormattersTranslatorForTheTimeOfTheRead) {
  TDossierTemporaireTest dossier;
  const String nom = FichierAvecAnciens(dossier);
  // Cleared after the file has been written, so the names found later come from the read.
  TNetFormatterRenommeur::Traductions().clear();
  {
    tests::TBaseTransSurFichier lue(nom, u"Arts", ListeRenommeur());
    EXPECT_EQ(lue.Ouvrir(), nullptr);
    // The data block and the journalled command both found "Arts".
    EXPECT_EQ(lue.Noms(), (std::vector<String>{u"A", u"B"}));
    // The version in the record is the one read from the file, so a translator can choose a name
    // according to the age of the file.
    EXPECT_TRUE(Contient(TNetFormatterRenommeur::Traductions(), u"Anciens@2.5.3"));
    EXPECT_TRUE(Contient(TNetFormatterRenommeur::Traductions(), u"PARAMBASE@2.5.3"));
    // The translator went with the read.
    EXPECT_EQ(lue.Base->GetTraducteurNomNetDonnee(), nullptr);
    // The old name is understood during the read alone; afterwards the item can no longer be found
    // under "Anciens".
    EXPECT_EQ(lue.Base->ChercherNetDonnee(u"Anciens"), nullptr);
  }
  // Without it the journal names an unknown item: the open fails.
  tests::TBaseTransSurFichier sansTraducteur(nom);
  EXPECT_THROW((void)sansTraducteur.Ouvrir(), EExceptionAbandonLecture);
  // A read that fails takes the translator back too.
  fs::resize_file(dossier.Chemin() / "arts.ndb", fs::file_size(dossier.Chemin() / "arts.ndb") / 2);
  // The file now has half its size, so the open fails even with the translator that made it work
  // before.
  tests::TBaseTransSurFichier coupee(nom, u"Arts", ListeRenommeur());
  EXPECT_THROW((void)coupee.Ouvrir(), EExceptionAbandonLecture);
  EXPECT_EQ(coupee.Base->GetTraducteurNomNetDonnee(), nullptr);
}

// Reads one stream twice, as a whole base and as a journal. The contents are the same, so the
// different outcome comes from the read option alone.
TEST(OuvertureNetBase, AJournalStreamIsReadWithoutTranslator) {
  TDossierTemporaireTest dossier;
  const String nom = FichierAvecAnciens(dossier);
  tests::TBaseTransSurFichier source(nom, u"Anciens");
  ASSERT_EQ(source.Ouvrir(), nullptr);
  TMemoryStream flux;
  EcrireNetBaseDansFlux(*source.Base, *source.Fichier, flux, 0, 2, 0, nullptr);
  for (uint8_t options : {uint8_t{0}, kOptionLectureJournalSeul}) {
    SCOPED_TRACE(options);
    TNetFormatterRenommeur::Traductions().clear();
    TDossierTemporaireTest autre;
    // Each pass gets its own folder and a new target, so articles loaded by the first pass cannot
    // appear in the second.
    tests::TBaseTransSurFichier cible(tests::NomBaseTransDansDossier(autre), u"Arts", ListeRenommeur());
    // The previous pass has read the stream, so it is rewound each time.
    flux.SetPosition(0);
    const IPtr<IResultat> resultat =
        LireNetBase(*cible.Base, *cible.Fichier, TFichierReseau::CreateSurFlux(&flux, false), options, nullptr);
    if (options == 0) {
      EXPECT_EQ(resultat, nullptr);
      EXPECT_TRUE(NomTraduit(u"Anciens"));
      EXPECT_EQ(cible.Noms(), (std::vector<String>{u"A", u"B"}));
    } else {
      // The stream's block keeps its stored name: an unknown item, skipped.
      EXPECT_TRUE(TNetFormatterRenommeur::Traductions().empty());
      // The unknown item is reported in the result instead of raising an exception, unlike the
      // unknown name in a file's journal, which makes the open fail.
      ASSERT_TRUE(resultat);
      EXPECT_TRUE(Contient(TextesResultat(resultat),
                           u"La netdonnee Anciens est écrite dans le fichier mais n'est plus connue (peut-être normal)"));
      EXPECT_TRUE(cible.Noms().empty());
    }
    EXPECT_EQ(cible.Base->GetTraducteurNomNetDonnee(), nullptr);
  }
}

// Compares a whole stream, a journal stream, and a journal stream read with state 9 set
// beforehand; the hook is expected in the second case alone.
TEST(OuvertureNetBase, HookSevenFollowsTheReadOfAJournalStreamUnlessStateNineIsSet) {
  tests::TNetBaseFichierDeTest source;
  TMemoryStream flux;
  EcrireNetBaseDansFlux(*source.NetBase, source.Fichier(), flux, 0, 2, 0, nullptr);
  struct TCas {
    const char* Nom;
    uint8_t Options;
    bool Etat9;
    bool Crochet;
  };
  for (const TCas& c : {TCas{"whole base", 0, false, false}, TCas{"journal", kOptionLectureJournalSeul, false, true},
                        TCas{"journal, state 9", kOptionLectureJournalSeul, true, false}}) {
    SCOPED_TRACE(c.Nom);
    tests::TNetBaseFichierDeTest cible(std::vector<int32_t>{});
    if (c.Etat9) cible.NetBase->InclureEtat(kEtatNetBaseInterlocuteursConserves);
    flux.SetPosition(0);
    (void)LireNetBase(*cible.NetBase, cible.Fichier(), TFichierReseau::CreateSurFlux(&flux, false), c.Options, nullptr);
    const std::vector<std::string>& lignes = cible.Journal.Lignes;
    const auto crochet = std::find(lignes.begin(), lignes.end(), "ApresLectureNetBase");
    // Fatal on purpose: the comparisons below use this iterator as a position in the list.
    ASSERT_EQ(crochet != lignes.end(), c.Crochet);
    // Where the hook is not expected the iterator is end(), and there is no order to check.
    if (!c.Crochet) continue;
    // After the content and before event 4.
    EXPECT_LT(std::find(lignes.begin(), lignes.end(), "e3"), crochet);
    // The iterators belong to one vector, so comparing them compares positions in the journal.
    EXPECT_LT(crochet, std::find(lignes.begin(), lignes.end(), "e4"));
  }
}

}  // namespace
}  // namespace ql::test_OuvertureNetBase
