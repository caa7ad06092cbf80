/*
 * Tests the skeleton of a base file, a map of where its blocks begin and end that is built without
 * loading the tables, and the copies made from it. TBaseSquelette writes a small base to bytes,
 * TFormateurSquelette puts a database formatter over them, and ConstruireSquelette returns
 * elements with name, kind, start and size. CopierElements then needs that skeleton and the same
 * source stream to write chosen elements elsewhere. Building and copying must put the source
 * position back, even when they fail. Small helpers cut out or rebuild the expected bytes, and two
 * test classes record the calls to a cutter and limit a destination.
 */
#include "data/format/SqueletteNetFichier.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "framework/base/Flux.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/MessageLeve.h"
#include "tests/data/fichiers/FichierNetBaseDeTest.h"

namespace ql::test_SqueletteNetFichier {
namespace {

using TOctets = std::vector<uint8_t>;
using tests::TFichierNetBaseDeTest;
using tests::TNetParametresDeTest;
using tests::TNetTableEntiersDeTest;

// A base of two tables and a parameter set, and the item its commands go to.
struct TBaseSquelette {
  // The members below have their initialisers, so the tables exist before this body runs. The file
  // receives plain pointers, while the TObjetPossede members remain the owners. The order of Items
  // is the order in which the tests expect the blocks.
  TBaseSquelette() {
    fichier->Items = {eleves.get(), notes.get(), parametres.get()};
    fichier->Autres = {notifications.get()};
  }
  // The file, with ANombreCommandes commands appended.
  TOctets Octets(int ANombreCommandes = 0) {
    // Keeps a reference to each command until the file is written, as pointeurs holds only raw
    // pointers to them.
    std::vector<IPtr<TCommandeNotification>> commandes;
    std::vector<TCommandeModification*> pointeurs;
    for (int i = 0; i < ANombreCommandes; ++i) {
      // Each command is recognisable: for three commands the one-byte parameters are 0, 1, 2 and
      // the call numbers 1, 2, 3.
      commandes.push_back(Creer<TCommandeNotification>(notifications.get(), TGUID{}, 3, TOctets{static_cast<uint8_t>(i)},
                                                       TOctets{}, 0x10, std::vector<TGUID>{}, i + 1));
      pointeurs.push_back(commandes.back().Get());
    }
    return tests::EcrireFichierNetDeTest(*fichier, pointeurs);
  }
  // Empties the values but keeps the tables and their names, so the base can receive a read.
  // Whatever is found in it afterwards came from the bytes and not from the initialisers.
  void Vider() {
    eleves->Valeurs.clear();
    notes->Valeurs.clear();
    parametres->Valeurs.clear();
  }

  IPtr<TFichierNetBaseDeTest> fichier = Creer<TFichierNetBaseDeTest>();
  // The sizes and names of the two integer tables differ, so that exchanged blocks show up.
  TObjetPossede<TNetTableEntiersDeTest> eleves = CreerPossede<TNetTableEntiersDeTest>(u"Eleves", std::vector<int32_t>{3, 1, 4});
  TObjetPossede<TNetTableEntiersDeTest> notes = CreerPossede<TNetTableEntiersDeTest>(u"Notes", std::vector<int32_t>{15, 9});
  TObjetPossede<TNetParametresDeTest> parametres =
      CreerPossede<TNetParametresDeTest>(u"ParametresBase", std::map<String, String>{{u"a", u"1"}});
  TObjetPossede<TNetDonneeNotification> notifications = CreerPossede<TNetDonneeNotification>(nullptr, nullptr);
};

// A database formatter of the test class over AFlux, without file object.
struct TFormateurSquelette {
  // Members are built in the order of their declaration, not of this list: Contexte is passed to
  // Base, and Base to the formatter created over it, so the three declarations must keep their
  // order. AFlux must outlive the object.
  explicit TFormateurSquelette(TStream& AFlux)
      : Base(AFlux, Contexte), Formateur(tests::TClasseNetFormatterDeTest::Classe().CreerSurFormatter(Base, nullptr)) {}
  // An unchecked downcast: it holds only as long as the test class creates a formatter derived
  // from TNetDatabaseFormatter.
  TNetDatabaseFormatter& operator*() { return static_cast<TNetDatabaseFormatter&>(*Formateur); }

  IPtr<IContexteSerialisation> Contexte = Creer<TContexteSerialisation>();
  TNetFormatter Base;
  std::unique_ptr<TNetFormatter> Formateur;
};

// The stream and the formatter end with the call while the skeleton is returned. Callers use its
// starts and sizes as offsets into their own AOctets.
std::unique_ptr<TSqueletteNetFichier> Squelette(const TOctets& AOctets, IDecoupeurDonneesBrutes* ADecoupeur = nullptr) {
  TFluxLectureOctets flux(AOctets);
  TFormateurSquelette f(flux);
  return (*f).ConstruireSquelette(ADecoupeur);
}

// The copy of AOctets's elements of kinds AGenres, without AExclus.
TOctets Copie(const TOctets& AOctets, const std::vector<String>& AExclus, TypeGenresElementSquelette AGenres) {
  // One formatter serves both steps: it maps the source, then copies from it by that map. The
  // position needs no rewinding in between.
  TFluxLectureOctets source(AOctets);
  TFormateurSquelette f(source);
  const auto squelette = (*f).ConstruireSquelette(nullptr);
  TMemoryStream destination;
  // The destination has a context of its own, so nothing is shared with the reading side through
  // it.
  TNetFormatter ecrivain(destination, Creer<TContexteSerialisation>());
  (*f).CopierElements(*squelette, ecrivain, AExclus, AGenres);
  return destination.Bytes();
}

// No bounds are checked: AElement must come from a skeleton of these same bytes, or the iterators
// leave the vector.
TOctets Morceau(const TOctets& AOctets, const TElementSquelette& AElement) {
  return TOctets(AOctets.begin() + AElement.GetDebut(), AOctets.begin() + AElement.GetDebut() + AElement.GetTaille());
}

// The text tag ATag and, when given, the text ANom after it, as written.
TOctets DebutBloc(std::string_view ATag, std::string_view ANom = {}) {
  // Builds the expected bytes by hand, so the check does not depend on the writer under test.
  // "DATA" with "Eleves" gives 4,0,0,0, four letters, 6,0,0,0, six letters: 18 bytes.
  TOctets octets;
  for (std::string_view texte : {ATag, ANom}) {
    // An absent name adds nothing, not even a zero length, which lets a tag be checked alone.
    if (texte.empty()) continue;
    const auto longueur = static_cast<uint32_t>(texte.size());
    // Only the low byte of the length is kept, so a text has to be shorter than 256 bytes; one of
    // 256 would be announced as 0.
    octets.insert(octets.end(), {static_cast<uint8_t>(longueur), 0, 0, 0});
    octets.insert(octets.end(), texte.begin(), texte.end());
  }
  return octets;
}

// The size comes first because std::equal reads as many bytes from AOctets as ADebut has, and
// would run past a shorter vector.
bool CommencePar(const TOctets& AOctets, const TOctets& ADebut) {
  return AOctets.size() >= ADebut.size() && std::equal(ADebut.begin(), ADebut.end(), AOctets.begin());
}

TEST(SqueletteNetFichier, AFileWithoutJournalGivesItsParametersAndOneElementPerTableBackToBack) {
  TBaseSquelette base;
  const TOctets octets = base.Octets();
  TFluxLectureOctets flux(octets);
  // An arbitrary place that is not the start: the map must be built from the beginning of the file
  // all the same, and the position be 17 again afterwards.
  flux.SetPosition(17);
  TFormateurSquelette f(flux);
  const auto squelette = (*f).ConstruireSquelette(nullptr);
  EXPECT_EQ(flux.GetPosition(), 17);

  // The header as read.
  EXPECT_EQ(squelette->GetEnteteNetFichier().Signature, 341);
  EXPECT_EQ(squelette->GetEnteteNetFichier().VersionFichier, 1);
  EXPECT_EQ(squelette->GetEnteteNetFichier().SousVersionFichier, 6);
  EXPECT_TRUE(squelette->GetGestionEnteteNetBase());
  EXPECT_EQ(squelette->GetProduitEcrivain(), 5);
  EXPECT_EQ(squelette->GetTypeLogicielEcrivain(), KAP_Controleur);
  EXPECT_EQ(squelette->GetVersionBase(), TypeVersion::Create({3, 1, 7}));
  EXPECT_EQ(squelette->GetEnteteNetBase().NombreNetDonnees, 3);
  EXPECT_EQ(squelette->GetEnteteNetBase().GetIdentifiant(), base.fichier->Identifiant);
  // ASSERT, since the next line uses the object to reach the secret.
  ASSERT_TRUE(squelette->GetGestionSecretChiffrement());
  EXPECT_EQ(TSecretNetBaseScelle::De(squelette->GetGestionSecretChiffrement())->GetSecret(), (TOctets{1, 2, 3, 4, 5, 6, 7, 8}));

  // One parameter block and three tables; without commands there is no journal element, not even
  // an empty one.
  ASSERT_EQ(squelette->GetNombreElements(), 4);
  EXPECT_EQ(squelette->GetNombreElements({GES_NetDonnee}), 3);
  EXPECT_EQ(squelette->GetNombreElements({GES_Commandes}), 0);
  // A set of kinds gives the sum over its kinds: one parameter block plus no journal makes 1.
  EXPECT_EQ(squelette->GetNombreElements({GES_ParametresBase, GES_Commandes}), 1);
  const struct {
    const char16_t* Nom;
    TypeGenreElementSquelette Genre;
    TOctets Debut;
  } attendus[] = {{u"PARAMETRES", GES_ParametresBase, DebutBloc("PARAM")},
                  {u"Eleves", GES_NetDonnee, DebutBloc("DATA", "Eleves")},
                  {u"Notes", GES_NetDonnee, DebutBloc("DATA", "Notes")},
                  {u"ParametresBase", GES_NetDonnee, DebutBloc("DATA", "ParametresBase")}};
  // Taken from the first element instead of a fixed number, so the test does not depend on the
  // length of the header.
  int64_t fin = squelette->GetElement(0).GetDebut();
  for (int32_t i = 0; i < 4; ++i) {
    const TElementSquelette& element = squelette->GetElement(i);
    SCOPED_TRACE(testing::Message() << i);
    EXPECT_EQ(element.GetNom(), attendus[i].Nom);
    EXPECT_EQ(element.GetGenre(), attendus[i].Genre);
    // Each element must start where the one before it ended, with neither gap nor overlap.
    EXPECT_EQ(element.GetDebut(), fin);
    EXPECT_TRUE(CommencePar(Morceau(octets, element), attendus[i].Debut));
    // No cutter was given, so the elements carry no description of their raw data.
    EXPECT_TRUE(element.GetInfosDonneesBrute().empty());
    fin = element.GetDebut() + element.GetTaille();
  }
  // The empty parameter block: its tag and its size 0.
  EXPECT_EQ(squelette->GetElement(0).GetTaille(), 4 + 5 + 4);
  // Together with the chain above, the elements cover everything from the end of the header to the
  // last byte.
  EXPECT_EQ(fin, static_cast<int64_t>(octets.size()));

  // Valid indexes are 0 to 3, so 4 and -1 are the nearest wrong ones on each side, and the message
  // repeats the index asked for.
  EXPECT_EQ(MessageLeve<ERangeError>([&] { squelette->GetElement(4); }), u"Index hors limites (4)");
  EXPECT_EQ(MessageLeve<ERangeError>([&] { squelette->GetElement(-1); }), u"Index hors limites (-1)");
}

TEST(SqueletteNetFichier, CommandBlocksMakeOneElementSpanningThemAll) {
  TBaseSquelette base;
  // The same base without commands: its length is the offset where the journal must begin in the
  // longer file.
  const TOctets sansJournal = base.Octets();
  const TOctets octets = base.Octets(3);
  const auto squelette = Squelette(octets);
  // Three commands add one element, not three: 4 + 1 = 5.
  ASSERT_EQ(squelette->GetNombreElements(), 5);
  EXPECT_EQ(squelette->GetNombreElements({GES_Commandes}), 1);
  const TElementSquelette& commandes = squelette->GetElement(4);
  EXPECT_EQ(commandes.GetNom(), u"COMMANDES");
  EXPECT_EQ(commandes.GetGenre(), GES_Commandes);
  EXPECT_EQ(commandes.GetDebut(), static_cast<int64_t>(sansJournal.size()));
  EXPECT_EQ(commandes.GetDebut() + commandes.GetTaille(), static_cast<int64_t>(octets.size()));
  EXPECT_TRUE(CommencePar(Morceau(octets, commandes), DebutBloc("CMD")));

  // Bytes after the last complete block end the journal, as in a read.
  TOctets suivi = octets;
  // A marker cut short: its length announces 3 letters and only 'C' follows.
  suivi.insert(suivi.end(), {3, 0, 0, 0, 'C'});
  // The five extra bytes neither raise an error nor lengthen the journal element.
  EXPECT_EQ(Squelette(suivi)->GetElement(4).GetTaille(), commandes.GetTaille());
}

TEST(SqueletteNetFichier, TheGoldenFileOnDiskMapsWithoutLoading) {
  // Its commands' class need not be known: their payloads are skipped.
  TFileStream flux((DossierFixtures() / "netbase_petite_base.bin").u16string(), fmOpenRead | fmShareDenyNone);
  TFormateurSquelette f(flux);
  const auto squelette = (*f).ConstruireSquelette(nullptr);
  // The parameter block, two tables and the journal; the names of the last three are checked
  // below.
  ASSERT_EQ(squelette->GetNombreElements(), 4);
  EXPECT_EQ(squelette->GetElement(1).GetNom(), u"Eleves");
  EXPECT_EQ(squelette->GetElement(2).GetNom(), u"ParametresBase");
  EXPECT_EQ(squelette->GetElement(3).GetNom(), u"COMMANDES");
  // The journal reaches the end of the file, so every command block was stepped over and none was
  // taken for an unfinished tail.
  EXPECT_EQ(squelette->GetElement(3).GetDebut() + squelette->GetElement(3).GetTaille(), flux.GetSize());
}

TEST(SqueletteNetFichier, CopyingDataKindsOnlyWritesTheBlocksBackToBackWithoutHeader) {
  TBaseSquelette base;
  const TOctets octets = base.Octets(2);
  const auto squelette = Squelette(octets);
  TOctets attendu;
  // Element 0 is the parameter block and element 4 the journal, so 1 to 3 are the tables.
  for (int32_t i = 1; i <= 3; ++i) {
    const TOctets bloc = Morceau(octets, squelette->GetElement(i));
    attendu.insert(attendu.end(), bloc.begin(), bloc.end());
  }
  // Equality of the whole vector also proves that no header precedes the blocks when kinds are
  // given.
  EXPECT_EQ(Copie(octets, {}, {GES_NetDonnee}), attendu);

  // The journal alone, and the parameters with it.
  const TOctets journal = Morceau(octets, squelette->GetElement(4));
  EXPECT_EQ(Copie(octets, {}, {GES_Commandes}), journal);
  TOctets parametresEtJournal = Morceau(octets, squelette->GetElement(0));
  parametresEtJournal.insert(parametresEtJournal.end(), journal.begin(), journal.end());
  // Excluding "Eleves" changes nothing here, because tables are not among the kinds asked for.
  EXPECT_EQ(Copie(octets, {u"Eleves"}, {GES_ParametresBase, GES_Commandes}), parametresEtJournal);
}

TEST(SqueletteNetFichier, FullCopiesReadBackWithTheirTablesAndJournal) {
  struct TCas {
    std::vector<String> Exclus;
    int32_t NombreNetDonnees;
    bool NotesCopiees;
  };
  // Each case gives the excluded names, the number of tables the copy must announce and whether
  // "Notes" is still there. In the last one the names of the parameter block and of the journal
  // are excluded too, yet only "Notes" goes: exclusion applies to tables.
  const TCas cas[] = {
      {{}, 3, true},
      {{u"Notes"}, 2, false},
      // A name that is no table of the file leaves the count as it is, so
      // that the copy still reads back.
      {{u"Absente"}, 3, true},
      {{u"Notes", u"Absente", u"PARAMETRES", u"COMMANDES"}, 2, false},
  };
  TBaseSquelette source;
  const TOctets octets = source.Octets(3);
  for (const TCas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.Exclus.size() << " " << c.NombreNetDonnees);
    // An empty set of kinds asks for the full copy, header included, which is what makes it
    // readable as a file.
    const TOctets copie = Copie(octets, c.Exclus, {});
    const auto squelette = Squelette(copie);
    EXPECT_EQ(squelette->GetEnteteNetBase().NombreNetDonnees, c.NombreNetDonnees);
    // The tables plus the parameter block and the journal: 5 elements when all are copied, 4
    // without "Notes".
    EXPECT_EQ(squelette->GetNombreElements(), c.NombreNetDonnees + 2);

    TBaseSquelette lue;
    // Needed because a new base already holds the expected values; without it the comparisons
    // would succeed even if nothing were read.
    lue.Vider();
    const tests::TLectureNetDeTest lecture = tests::LireFichierNetDeTest(copie, *lue.fichier);
    EXPECT_TRUE(lecture.Resultats.empty());
    EXPECT_EQ(lue.eleves->Valeurs, source.eleves->Valeurs);
    // When "Notes" was left out, the table stays as empty as Vider made it.
    EXPECT_EQ(lue.notes->Valeurs, c.NotesCopiees ? source.notes->Valeurs : std::vector<int32_t>{});
    EXPECT_EQ(lue.parametres->Valeurs, source.parametres->Valeurs);
    EXPECT_EQ(lecture.Commandes.size(), 3u);
    EXPECT_EQ(lecture.Fin.LongueurQueue, 0);
    // The identity, flags, version and secret must come through the copy unchanged; of the header
    // values checked here, only the number of tables depends on the exclusions.
    const TypeEnteteLuNetBase& entete = lue.fichier->EnteteRecu;
    EXPECT_EQ(entete.IdentifiantBase, source.fichier->Identifiant);
    EXPECT_EQ(entete.Flags, source.fichier->Drapeaux);
    EXPECT_EQ(entete.VersionDonnees, source.fichier->Version);
    ASSERT_TRUE(entete.GestionSecret);
    EXPECT_EQ(TSecretNetBaseScelle::De(entete.GestionSecret)->GetSecret(), (TOctets{1, 2, 3, 4, 5, 6, 7, 8}));
  }
}

TEST(SqueletteNetFichier, AnOlderSubVersionIsCopiedInTheCurrentLayout) {
  TBaseSquelette source;
  const TOctets actuel = source.Octets(1);
  // Sub-version 4: product, writer kind and country, version, base header,
  // no secret block; the blocks from "PARAM" on are the same.
  TMemoryStream flux;
  TFormateurBinaireLocal f(flux, Creer<TContexteSerialisation>());
  // The fields are written one by one because the order and width of each make up the layout: a
  // word for the signature, then one byte each for version and sub-version.
  f.EcrireWord(341);
  f.EcrireByte(1);
  f.EcrireByte(4);
  f.EcrireInteger(5);
  f.EcrireInteger(KAP_Client);
  f.EcrireInteger(2);
  TypeVersion::Create({3, 1, 7}).Serialiser(f);
  TypeEnteteNetBase entete;
  // Must match the three tables appended below: a higher count than the tables present makes the
  // reading fail, as the last test shows.
  entete.NombreNetDonnees = 3;
  entete.SetIdentifiant(u"{ANCIENNE}");
  f.EcrireBuffer(&entete, sizeof entete);
  TOctets ancien = flux.Bytes();
  // The start of the first element is also the length of the current header. All bytes from there
  // on are blocks, and they can be put behind the older header as they are.
  const int64_t blocs = Squelette(actuel)->GetElement(0).GetDebut();
  ancien.insert(ancien.end(), actuel.begin() + blocs, actuel.end());

  const TOctets copie = Copie(ancien, {}, {});
  const auto squelette = Squelette(copie);
  // The source says 4 and the copy 6: a full copy writes a new header and does not carry the old
  // bytes over.
  EXPECT_EQ(squelette->GetEnteteNetFichier().SousVersionFichier, 6);
  // Writer kind and country come from the older header. KAP_Client differs from the KAP_Controleur
  // of the current file, so a default taken from there would be noticed.
  EXPECT_EQ(squelette->GetTypeLogicielEcrivain(), KAP_Client);
  EXPECT_EQ(squelette->GetPaysDistribution(), 2);
  TBaseSquelette lue;
  lue.Vider();
  const tests::TLectureNetDeTest lecture = tests::LireFichierNetDeTest(copie, *lue.fichier);
  EXPECT_TRUE(lecture.Resultats.empty());
  EXPECT_EQ(lue.notes->Valeurs, source.notes->Valeurs);
  EXPECT_EQ(lue.fichier->EnteteRecu.IdentifiantBase, u"{ANCIENNE}");
  // The built-in secret of the older file travels into the copy.
  const auto ancienSquelette = Squelette(ancien);
  ASSERT_TRUE(lue.fichier->EnteteRecu.GestionSecret);
  // The older header has no secret block, so the expected value is taken from its own skeleton and
  // compared with what a reader receives from the copy.
  EXPECT_EQ(TSecretNetBaseScelle::De(lue.fichier->EnteteRecu.GestionSecret)->GetSecret(), TSecretNetBaseScelle::De(ancienSquelette->GetGestionSecretChiffrement())->GetSecret());
  EXPECT_EQ(lecture.Commandes.size(), 1u);
}

// Records what it is asked; "Eleves" is cut in the client-infos mode.
class TDecoupeurEnregistreur : public TImplemente<TObjetInterfacable, IDecoupeurDonneesBrutes> {
 public:
  TDecoupeurEnregistreur() : TImplemente(true) {}
  // One request as it was received, with its own copy of the bytes, so it can be compared once the
  // skeleton is built.
  struct TAppel {
    TypeGenreElementSquelette Genre;
    String Nom;
    int64_t Debut;
    TOctets Octets;
  };
  std::vector<TAppel> Appels;
  // Names of the elements whose descriptions were handed back, in the order of the calls.
  std::vector<String> Rendus;

  // Only one element gets the other mode, so the test can tell whether the mode is asked for and
  // kept per element.
  TypeModeDecoupage GetModeDecoupage(TypeGenreElementSquelette, const String& ANom) override {
    return ANom == u"Eleves" ? MD_FonctionInfosClient : MD_Statique;
  }
  int32_t GetTailleEmpreinte() override { return 16; }
  // Replaces AInfos with a single description covering the whole element. The request is recorded
  // first, so Ordre counts from 1: the first element gets 1, the fourth 4.
  void GetInfosDonneesBrutes(std::vector<TypeInfosDonneesBrute>& AInfos, TypeGenreElementSquelette AGenre,
                             const String& ANom, int64_t ADebut, const TOctets& AOctets) override {
    Appels.push_back({AGenre, ANom, ADebut, AOctets});
    TypeInfosDonneesBrute infos;
    infos.Ordre = static_cast<int32_t>(Appels.size());
    infos.Debut = ADebut;
    infos.Taille = static_cast<int64_t>(AOctets.size());
    AInfos = {infos};
  }
  void RendreInfosDonneesBrutes(TypeGenreElementSquelette, const String& ANom,
                                const std::vector<TypeInfosDonneesBrute>& AInfos) override {
    // A name is noted only if the list comes back with the one description given above. An empty
    // list would leave the name out, and the check on Rendus would fail.
    if (AInfos.size() == 1) Rendus.push_back(ANom);
  }
};

TEST(SqueletteNetFichier, ACutterDescribesEveryElementButTheJournal) {
  TBaseSquelette base;
  const TOctets octets = base.Octets(2);
  IPtr<TDecoupeurEnregistreur> decoupeur = Creer<TDecoupeurEnregistreur>();
  TFluxLectureOctets flux(octets);
  flux.SetPosition(3);
  TFormateurSquelette f(flux);
  const auto squelette = (*f).ConstruireSquelette(decoupeur.Get());
  EXPECT_EQ(flux.GetPosition(), 3);
  EXPECT_EQ(squelette->GetTailleEmpreinte(), 16);
  // Five elements but four requests: the journal is not submitted to the cutter.
  ASSERT_EQ(decoupeur->Appels.size(), 4u);
  for (int32_t i = 0; i < 4; ++i) {
    const TElementSquelette& element = squelette->GetElement(i);
    SCOPED_TRACE(testing::Message() << i);
    EXPECT_EQ(decoupeur->Appels[i].Nom, element.GetNom());
    EXPECT_EQ(decoupeur->Appels[i].Genre, element.GetGenre());
    EXPECT_EQ(decoupeur->Appels[i].Debut, element.GetDebut());
    // The cutter must receive the complete bytes of the element, tag included, and not only its
    // content.
    EXPECT_EQ(decoupeur->Appels[i].Octets, Morceau(octets, element));
    // ASSERT, because the next line reads entry 0.
    ASSERT_EQ(element.GetInfosDonneesBrute().size(), 1u);
    EXPECT_EQ(element.GetInfosDonneesBrute()[0].Ordre, i + 1);
    EXPECT_EQ(element.GetModeDecoupage(), element.GetNom() == u"Eleves" ? MD_FonctionInfosClient : MD_Statique);
  }
  EXPECT_TRUE(squelette->GetElement(4).GetInfosDonneesBrute().empty());
  // Only the element in the client-infos mode has its descriptions handed back; the three static
  // ones do not.
  EXPECT_EQ(decoupeur->Rendus, std::vector<String>{u"Eleves"});
}

// A stream that takes at most Limite bytes.
class TFluxBorne : public TStream {
 public:
  explicit TFluxBorne(int64_t ALimite) : Limite(ALimite) {}
  int64_t Read(void* ABuffer, int64_t ACount) override { return FMemoire.Read(ABuffer, ACount); }
  // Cuts the request to the room left and returns the shorter count without throwing, so noticing
  // it is up to the caller. With a limit of 10 and the position at 8, a write of 5 bytes stores 2.
  // The max keeps the room at 0 when the position is beyond the limit.
  int64_t Write(const void* ABuffer, int64_t ACount) override {
    return FMemoire.Write(ABuffer, std::min(ACount, std::max<int64_t>(0, Limite - FMemoire.GetPosition())));
  }
  int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) override { return FMemoire.Seek(AOffset, AOrigin); }
  void SetSize(int64_t ATaille) override { FMemoire.SetSize(ATaille); }
  int64_t Limite;

 private:
  TMemoryStream FMemoire;
};

TEST(SqueletteNetFichier, FailuresLeaveThePositionAndNothingBehind) {
  TBaseSquelette base;
  // Announces four tables while three are written, so the header and the blocks disagree.
  base.fichier->NombreAnnonce = 4;
  const TOctets faux = base.Octets(1);
  TFluxLectureOctets flux(faux);
  flux.SetPosition(5);
  TFormateurSquelette f(flux);
  EXPECT_EQ(MessageLeve<EExceptionLectureStream>([&] { (*f).ConstruireSquelette(nullptr); }),
            u"Nombre de tables lues inférieur au nombre de tables écrites");
  // The position must be restored on the way out of the exception too, not only after success.
  EXPECT_EQ(flux.GetPosition(), 5);

  // A destination that cannot take a whole element.
  base.fichier->NombreAnnonce = -1;
  // Written again with -1, which brings the announced count back in line with the tables, since
  // this skeleton is built without error.
  const TOctets octets = base.Octets();
  TFluxLectureOctets source(octets);
  TFormateurSquelette lecteur(source);
  const auto squelette = (*lecteur).ConstruireSquelette(nullptr);
  source.SetPosition(9);
  // Room for the whole of "Eleves" and 3 bytes more. Only tables are copied and no header comes
  // first, so the write falls short inside "Notes", the second element copied.
  TFluxBorne borne(squelette->GetElement(1).GetTaille() + 3);
  TNetFormatter ecrivain(borne, Creer<TContexteSerialisation>());
  EXPECT_EQ(MessageLeve<EExceptionEcritureFichier>([&] { (*lecteur).CopierElements(*squelette, ecrivain, {}, {GES_NetDonnee}); }),
            u"Taille écrite non valide");
  // The failure occurs on the destination side, yet the source has to be back at 9, where it stood
  // before the copy.
  EXPECT_EQ(source.GetPosition(), 9);
}

}  // namespace
}  // namespace ql::test_SqueletteNetFichier
