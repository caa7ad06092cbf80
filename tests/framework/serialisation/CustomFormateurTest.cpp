/*
 * Checks how objects, enumerations, sets, class references and arrays pass through a formatter,
 * using the binary encoding so that results can be compared byte for byte. A test usually writes
 * with Ecrivain, takes the bytes with Octets and gives them to a fresh Lecteur, or builds the
 * input by hand with Chaine. Objects are found again by metadata name, so the test classes must be
 * registered by InitialisationTest before a test runs. Their static instance counters show whether
 * failed reads leave objects behind. A second formatter, TFormateurNoyau, checks instead which
 * scalar call each typed operation makes.
 */
#include "framework/serialisation/CustomFormateur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/ObjetSerialisable.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_CustomFormateur {

// The order matters: cfRouge comes first and is what a tolerant read yields for an unknown name,
// and sets are written in declaration order.
QL_ENUMERATION(TypeCouleurFormateur, cfRouge, cfVert, cfBleu, cfNoir)

namespace {

using TOctets = std::vector<uint8_t>;

// A string as the binary formatter writes it (ASCII text).
TOctets Chaine(std::string_view ATexte) {
  // Sized at once: g++ 12 warns wrongly (-Warray-bounds) on an insert
  // after a list-initialised vector.
  TOctets o(4 + ATexte.size());
  // The length prefix takes four bytes, lowest first. The vector starts zeroed and only its first
  // byte is set, so the text must stay under 256 characters: "cfVert" gives 6, 0, 0, 0 and then
  // its six letters.
  o[0] = static_cast<uint8_t>(ATexte.size());
  std::copy(ATexte.begin(), ATexte.end(), o.begin() + 4);
  return o;
}
// The left operand is taken by value, so joining pieces into an expected stream changes neither of
// them.
TOctets operator+(TOctets a, const TOctets& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A binary formatter that also records its sections: "+Nom" opens, "-" closes.
class TFormateurJournal : public TBinaryFormatter {
 public:
  using TBinaryFormatter::TBinaryFormatter;
  // The base method is not called; only the journal records the section. Reading and writing leave
  // the same entries, so one expected list serves both directions.
  void EcrireDebutSection(StringView ANom) override { FJournal.push_back(u"+" + String(ANom)); }
  void LireDebutSection(StringView ANom) override { FJournal.push_back(u"+" + String(ANom)); }
  void EcrireFinSection() override { FJournal.push_back(u"-"); }
  void LireFinSection() override { FJournal.push_back(u"-"); }
  std::vector<String> FJournal;
};

// Throws in both directions, which lets the tests see what the formatter does with an open section
// and with an instance it has just made. The count rises in the constructor and falls in the
// destructor, so zero means that all were freed.
class TEchec : public TObjetSerialisable {
  QL_CLASSE(TEchec, TObjetSerialisable)

 public:
  explicit TEchec(bool ALiberer) : TObjetSerialisable(ALiberer) { ++FVivants; }
  void Serialiser(IFormatter&, TypeClasseFormatSerialisation) override { throw Exception(u"écriture refusée"); }
  void Deserialiser(IFormatter&, TypeClasseFormatSerialisation) override { throw Exception(u"lecture refusée"); }
  static inline int FVivants = 0;

 protected:
  // Protected, so a test cannot put one on the stack or delete it directly: it goes through Free
  // or through its last reference.
  ~TEchec() override { --FVivants; }
};

// Created with false by its instantiator; counts its instances.
class TPossede : public TObjetSerialisable {
  QL_CLASSE(TPossede, TObjetSerialisable)

 public:
  // FCrees only grows and FVivants falls again. An object made and freed at once would leave
  // FVivants unchanged, but FCrees would still betray it.
  explicit TPossede(bool ALiberer) : TObjetSerialisable(ALiberer) { ++FCrees; ++FVivants; }
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    // The inherited part comes before the value here and in Deserialiser; the two orders must stay
    // the same or the value would be read from the wrong place.
    TObjetSerialisable::Serialiser(AFormateur, AFormat);
    AFormateur.EcrireInteger(FValeur);
  }
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    TObjetSerialisable::Deserialiser(AFormateur, AFormat);
    FValeur = AFormateur.LireInteger();
  }
  int32_t FValeur = 0;
  static inline int FCrees = 0;
  static inline int FVivants = 0;

 protected:
  ~TPossede() override { --FVivants; }
};

// Keep this class out of the list in TInitialisationTest: a test reads it by name and expects to
// find an entry without an instantiator.
class TAncetreSansInstanciateur : public TObjetSerialisable {
  QL_CLASSE(TAncetreSansInstanciateur, TObjetSerialisable)

 public:
  using TObjetSerialisable::TObjetSerialisable;
};
class TFilleDeclaree : public TAncetreSansInstanciateur {
  QL_CLASSE(TFilleDeclaree, TAncetreSansInstanciateur)

 public:
  using TAncetreSansInstanciateur::TAncetreSansInstanciateur;
};

// A class whose instantiator makes an object without interfaces.
class TSimple : public TObject {
  QL_CLASSE(TSimple, TObject)
};
// Attached by hand in TInitialisationTest. It lets a read of TSimple get past instantiation, as
// far as the check that the object has interfaces.
class TInstanciateurSimple : public TCustomInstanciateur {
 public:
  TInstanciateurSimple() : TCustomInstanciateur(TSimple::ClassInfo()) {}
  TObject* Instancier() override { return new TSimple(); }
};

// The constant below is built during static initialisation, so the names are registered before the
// test bodies run.
struct TInitialisationTest {
  TInitialisationTest() {
    QL_DECLARER_META_INFO_CLASSE(TEchec);
    QL_DECLARER_META_INFO_CLASSE(TPossede);
    QL_DECLARER_META_INFO_CLASSE(TFilleDeclaree);
    // The IPtr is a temporary that ends with this statement, while the instantiator is needed
    // later, so this relies on the metadata keeping its own reference.
    TSingletonMetaInfo::GetMetaInfoClasse(TSimple::ClassInfo())
        ->AttacherExtension(IInstanciateur::IID, Creer<TInstanciateurSimple>().Get());
  }
} const InitialisationTest;

class CustomFormateur : public ::testing::Test {
 protected:
  IPtr<TFormateurJournal> Ecrivain() { return Creer<TFormateurJournal>(TEncoding::UTF8(), nullptr, true); }
  // The formatter is told to free its stream, so nobody else may delete the TBytesStream. Each
  // call starts again at the first byte with an empty journal.
  IPtr<TFormateurJournal> Lecteur(const TOctets& AOctets) {
    return Creer<TFormateurJournal>(TEncoding::UTF8(), new TBytesStream(AOctets), true);
  }
  // The cast holds only for a formatter working on a memory stream, as those from Ecrivain do.
  static TOctets Octets(const IPtr<TFormateurJournal>& AFormateur) {
    return static_cast<TMemoryStream*>(AFormateur->GetFlux())->Bytes();
  }
};

TEST_F(CustomFormateur, NoObjectIsFramedAsNil) {
  IPtr<TFormateurJournal> ecrivain = Ecrivain();
  ecrivain->EcrireObjet(nullptr, TFSTout::Classe());
  // The name section opens inside the object section, so the first "-" closes the name and the
  // second the object.
  EXPECT_EQ(ecrivain->FJournal, (std::vector<String>{u"+Objet", u"+NomMetaInfo", u"-", u"-"}));
  EXPECT_EQ(Octets(ecrivain), Chaine("NIL"));

  IPtr<TFormateurJournal> lecteur = Lecteur(Chaine("NIL"));
  EXPECT_FALSE(lecteur->LireObjet(TFSTout::Classe()));
  EXPECT_EQ(lecteur->FJournal, (std::vector<String>{u"+Objet", u"+NomMetaInfo", u"-", u"-"}));
  EXPECT_EQ(Lecteur(Chaine("NIL"))->LireObjetClasse(TFSTout::Classe()), nullptr);
}

TEST_F(CustomFormateur, ObjectSectionIsClosedWhenWritingFails) {
  IPtr<TFormateurJournal> ecrivain = Ecrivain();
  IPtr<TEchec> objet = Creer<TEchec>(true);
  // TEchec throws as soon as its content is asked for, after the name section has been opened.
  EXPECT_EQ(MessageLeve([&] { ecrivain->EcrireObjet(IPtr<IInterface>(static_cast<IFSTout*>(objet.Get())), TFSTout::Classe()); }),
            
            u"écriture refusée");
  // The same journal as for nil: the last "-" is still there although the exception cut the
  // writing short.
  EXPECT_EQ(ecrivain->FJournal, (std::vector<String>{u"+Objet", u"+NomMetaInfo", u"-", u"-"}));
}

TEST_F(CustomFormateur, ObjectsRoundTripAndFailedReadsFreeTheInstance) {
  IPtr<TFormateurJournal> ecrivain = Ecrivain();
  // Made with false, so it is not left to a reference count and the test must call Free itself.
  TPossede* source = Nouveau<TPossede>(false);
  source->FValeur = 42;
  ecrivain->EcrireObjetClasse(source, TFSTout::Classe());
  source->Free();
  // The name is written in capitals: 4 bytes of length, 8 letters and 4 bytes for the value make
  // 16 bytes.
  EXPECT_EQ(Octets(ecrivain), Chaine("TPOSSEDE") + TOctets({42, 0, 0, 0}));

  // The instance is the caller's.
  TObject* lu = Lecteur(Octets(ecrivain))->LireObjetClasse(TFSTout::Classe());
  ASSERT_NE(dynamic_cast<TPossede*>(lu), nullptr);
  EXPECT_EQ(dynamic_cast<TPossede*>(lu)->FValeur, 42);
  dynamic_cast<TPossede*>(lu)->Free();

  // Read as an interface, it goes with its last reference.
  IPtr<IInterface> interface = Lecteur(Octets(ecrivain))->LireObjet(TFSTout::Classe());
  // Exactly one, because source and lu have both been freed above.
  EXPECT_EQ(TPossede::FVivants, 1);
  interface = nullptr;
  EXPECT_EQ(TPossede::FVivants, 0);

  // Content cut short: the instance made is freed again.
  EXPECT_EQ(MessageLeve([&] { Lecteur(Chaine("TPOSSEDE") + TOctets({42}))->LireObjetClasse(TFSTout::Classe()); }),
            u"Erreur de lecture du flux");
  EXPECT_EQ(MessageLeve([&] { Lecteur(Chaine("TPOSSEDE"))->LireObjet(TFSTout::Classe()); }),
            u"Erreur de lecture du flux");
  EXPECT_EQ(TPossede::FVivants, 0);
  // The name alone is enough, since TEchec throws before reading anything. Its own message must
  // come through unchanged.
  EXPECT_EQ(MessageLeve([&] { Lecteur(Chaine("TECHEC"))->LireObjetClasse(TFSTout::Classe()); }), u"lecture refusée");
  EXPECT_EQ(TEchec::FVivants, 0);
}

// The first three names each get one step further: INCONNU has no usable entry, the ancestor has
// an entry but no instantiator, and TSimple can be made but offers no interface to return.
TEST_F(CustomFormateur, ReadingErrorsNameTheMetadata) {
  EXPECT_EQ(MessageLeve([&] { Lecteur(Chaine("INCONNU"))->LireObjet(TFSTout::Classe()); }),
            u"Les méta-informations de nom \"INCONNU\" sont incomplètes ou manquantes.");
  // An ancestor gets an entry when its descendant is declared, but no instantiator.
  EXPECT_EQ(MessageLeve([&] { Lecteur(Chaine("TANCETRESANSINSTANCIATEUR"))->LireObjet(TFSTout::Classe()); }),
            u"Pas d'instanciateur pour les méta-informations de nom TANCETRESANSINSTANCIATEUR");
  EXPECT_EQ(MessageLeve([&] { Lecteur(Chaine("TSIMPLE"))->LireObjet(TFSTout::Classe()); }),
            u"On ne sait desérialiser que des objets interfaçables");
  // Here the name is known, but it belongs to an interface and LireMetaInfoClasse accepts only
  // classes.
  EXPECT_EQ(MessageLeve([&] { Lecteur(Chaine("IFSTout"))->LireMetaInfoClasse(); }),
            u"Le type IFSTout n'est pas une classe");
}

TEST_F(CustomFormateur, WritingErrorsNameTheObject) {
  IPtr<TFormateurJournal> ecrivain = Ecrivain();
  // A context is a valid interface that cannot tell its metadata class, so the formatter has no
  // name to write for it.
  IPtr<IInterface> sansMetaInfo(static_cast<IInterface*>(static_cast<IContexteSerialisation*>(Creer<TContexteSerialisation>().Get())));
  EXPECT_EQ(MessageLeve([&] { ecrivain->EcrireObjet(sansMetaInfo, TFSTout::Classe()); }),
            u"L'interface ne supporte pas IAvecMetaInfoClasse");
  // A local object will do, as the write is refused. EcrireObjetClasse takes a plain object but
  // still requires IInterface of it.
  TSimple simple;
  EXPECT_EQ(MessageLeve([&] { ecrivain->EcrireObjetClasse(&simple, TFSTout::Classe()); }),
            u"La classe TSimple n'implémente pas IInterface");
}

TEST_F(CustomFormateur, ExpectedClassIsCheckedBeforeAnythingIsCreated) {
  const TOctets octets = Chaine("TPOSSEDE") + TOctets({7, 0, 0, 0});
  // The counter is static and keeps what earlier tests added, so the test compares with a starting
  // value rather than with zero.
  const int crees = TPossede::FCrees;
  EXPECT_EQ(MessageLeve([&] { Lecteur(octets)->LireObjet(TFSTout::Classe(), TEchec::ClassInfo()); }),
            u"Les méta-informations de nom TPOSSEDE ne désignent pas une classe TEchec attendue");
  // IFSTout is not a class at all, yet with an expected class given the message is the one for a
  // mismatch.
  EXPECT_EQ(MessageLeve([&] { Lecteur(Chaine("IFSTout"))->LireObjetClasse(TFSTout::Classe(), TEchec::ClassInfo()); }),
            u"Les méta-informations de nom IFSTout ne désignent pas une classe TEchec attendue");
  EXPECT_EQ(TPossede::FCrees, crees);

  // An ancestor, or the class itself, is accepted.
  EXPECT_TRUE(Lecteur(octets)->LireObjet(TFSTout::Classe(), TObjetSerialisable::ClassInfo()));
  // An interface the class lacks: refused before the content is read, the instance freed.
  EXPECT_EQ(MessageLeve([&] { Lecteur(octets)->LireObjet(TFSTout::Classe(), nullptr, IFSElements::IID); }),
            u"La classe TPossede n'implémente pas l'interface attendue " + IFSElements::IID.EnTexte());
  EXPECT_TRUE(Lecteur(octets)->LireObjet(TFSTout::Classe(), nullptr, IFSTout::IID));
  // Covers the accepted reads too: their temporary references ended with their statements.
  EXPECT_EQ(TPossede::FVivants, 0);
}

TEST_F(CustomFormateur, EnumerationsAndSetsByName) {
  IPtr<TFormateurJournal> ecrivain = Ecrivain();
  const bool vrai = true;
  // With ofParNom a bool travels as the text "True"; EcrireBooleen without options writes the
  // single byte 1.
  ecrivain->EcrireValeur(&vrai, ofParNom, TypeInfo<bool>());
  ecrivain->EcrireBooleen(true);
  EXPECT_EQ(Octets(ecrivain), Chaine("True") + TOctets({1}));

  IPtr<TFormateurJournal> ensembles = Ecrivain();
  TSetOf<TypeCouleurFormateur> vide;
  const TSetOf<TypeCouleurFormateur> deux{cfVert, cfNoir};
  ensembles->EcrireValeur(&vide, ofParNom, TypeInfo<TSetOf<TypeCouleurFormateur>>());
  ensembles->EcrireValeur(&deux, ofParNom, TypeInfo<TSetOf<TypeCouleurFormateur>>());
  // A set by name is a four-byte count followed by its names. The empty set is four zero bytes;
  // the second is the count 2 and two names of 4 + 6 bytes, 28 bytes in all.
  EXPECT_EQ(Octets(ensembles), TOctets({0, 0, 0, 0, 2, 0, 0, 0}) + Chaine("cfVert") + Chaine("cfNoir"));

  IPtr<TFormateurJournal> lecteur = Lecteur(Octets(ensembles));
  // Starts with two members that are not in deux, so leftovers would spoil both comparisons.
  TSetOf<TypeCouleurFormateur> lu{cfRouge, cfBleu};
  lecteur->LireValeur(&lu, ofParNom, TypeInfo<TSetOf<TypeCouleurFormateur>>());
  EXPECT_TRUE(lu.EstVide());  // the whole storage is cleared
  // The same reader goes on where the first set ended, at byte 4.
  lecteur->LireValeur(&lu, ofParNom, TypeInfo<TSetOf<TypeCouleurFormateur>>());
  EXPECT_EQ(lu, deux);
}

TEST_F(CustomFormateur, UnknownNamesAreToleratedOnlyWhenAsked) {
  const TOctets octets = Chaine("cfViolet");
  // Starts as cfBleu, so finding cfRouge shows that the tolerant read assigned the first value
  // instead of leaving the variable alone.
  TypeCouleurFormateur couleur = cfBleu;
  Lecteur(octets)->LireValeur(&couleur, ofParNom | ofLectureTolerante, TypeInfo<TypeCouleurFormateur>());
  EXPECT_EQ(couleur, cfRouge);
  // A try block is used because both the exception type and its message matter here.
  try {
    Lecteur(octets)->LireValeur(&couleur, ofParNom, TypeInfo<TypeCouleurFormateur>());
    FAIL();
  } catch (const ERangeError& e) {
    EXPECT_EQ(e.Message(), u"Erreur de lecture du flux");
  }

  TSetOf<TypeCouleurFormateur> ensemble;
  // The unknown name comes first: it must be read and dropped so that CFBLEU is found after it. In
  // a set it is left out, not turned into cfRouge as for a single value.
  const TOctets ensembleInconnu = TOctets({2, 0, 0, 0}) + Chaine("cfViolet") + Chaine("CFBLEU");
  Lecteur(ensembleInconnu)->LireValeur(&ensemble, ofParNom | ofLectureTolerante, TypeInfo<TSetOf<TypeCouleurFormateur>>());
  EXPECT_EQ(ensemble, (TSetOf<TypeCouleurFormateur>{cfBleu}));  // names compared without case
  EXPECT_THROW(Lecteur(ensembleInconnu)->LireValeur(&ensemble, ofParNom, TypeInfo<TSetOf<TypeCouleurFormateur>>()),
               ERangeError);
}

TEST_F(CustomFormateur, KindsWithoutGenericEncodingAreRefused) {
  IPtr<TFormateurJournal> ecrivain = Ecrivain();
  TGUID guid{};
  char16_t caractere = u'x';
  // Only the generic path refuses these kinds; EcrireGUID and EcrireChar handle them in the last
  // test. The message says TBinaryFormatter although the writer is a TFormateurJournal.
  EXPECT_EQ(MessageLeve([&] { ecrivain->EcrireValeur(&guid, 0, TypeInfo<TGUID>()); }),
            u"TBinaryFormatter.Write () ne sait pas écrire une donnée de type tkRecord");
  EXPECT_EQ(MessageLeve([&] { ecrivain->EcrireValeur(&caractere, 0, TypeInfo<char16_t>()); }),
            u"TBinaryFormatter.Write () ne sait pas écrire une donnée de type tkWChar");
  // The input is empty, yet the error is about the kind and not about the stream: the kind is
  // refused first.
  EXPECT_EQ(MessageLeve([&] { Lecteur({})->LireValeur(&guid, 0, TypeInfo<TGUID>()); }),
            u"TBinaryFormatter.Read () ne sait pas lire une donnée de type tkRecord");
}

TEST_F(CustomFormateur, ClassReferencesTravelByMetadataName) {
  IPtr<TFormateurJournal> ecrivain = Ecrivain();
  TClasse classe = TPossede::ClassInfo();
  TClasse aucune = nullptr;
  // A class reference goes out as its metadata name alone, without content, and a null one as the
  // same "NIL" that stands for a missing object.
  ecrivain->GetMethodesParametrees()->Ecrire(&classe, 0, TypeInfo<TClasse>());
  ecrivain->GetMethodesParametrees()->Ecrire(&aucune, 0, TypeInfo<TClasse>());
  EXPECT_EQ(Octets(ecrivain), Chaine("TPOSSEDE") + Chaine("NIL"));

  IPtr<TFormateurJournal> lecteur = Lecteur(Octets(ecrivain));
  TClasse lue = nullptr;
  // Starts non-null, so the nullptr expected below must come from the read.
  TClasse nulle = classe;
  lecteur->GetMethodesParametrees()->Lire(&lue, 0, TypeInfo<TClasse>());
  lecteur->GetMethodesParametrees()->Lire(&nulle, 0, TypeInfo<TClasse>());
  EXPECT_EQ(lue, TPossede::ClassInfo());
  EXPECT_EQ(nulle, nullptr);
}

TEST_F(CustomFormateur, ArraysOfIntegersAndCardinals) {
  IPtr<TFormateurJournal> ecrivain = Ecrivain();
  ecrivain->EcrireTableauCardinals({});
  ecrivain->EcrireTableauIntegers({-1, 2});
  ecrivain->EcrireTableauCardinals({0xFFFFFFFFu});
  // Each array is a four-byte count and then four bytes an element: 4 + 12 + 8 = 24 bytes. -1 and
  // 0xFFFFFFFF have the same bytes, so the sign depends on the method that reads them.
  const TOctets attendu{0, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(Octets(ecrivain), attendu);

  IPtr<TFormateurJournal> lecteur = Lecteur(attendu);
  EXPECT_TRUE(lecteur->LireTableauCardinals().empty());
  EXPECT_EQ(lecteur->LireTableauIntegers(), (std::vector<int32_t>{-1, 2}));
  EXPECT_EQ(lecteur->LireTableauCardinals(), (std::vector<uint32_t>{0xFFFFFFFFu}));
}

TEST_F(CustomFormateur, StreamOwnershipAndCapacity) {
  // Without a stream the formatter owns one, even when told not to free it
  // (the sanitizer's leak check sees the difference).
  IPtr<IFormatter> sansFlux = Creer<TBinaryFormatter>(TEncoding::UTF8(), nullptr, false);
  ASSERT_NE(sansFlux->GetFlux(), nullptr);
  sansFlux->EcrireInteger(1);

  TMemoryStream flux;
  flux.WriteBuffer("ab", 2);
  {
    IPtr<IFormatter> emprunte = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
    emprunte->ReserverCapacite(5000);
    // The 5000 bytes are reserved beyond the 2 already written, hence 5002. Only the capacity
    // grows; size and position stay at 2, so the next write still follows "ab".
    EXPECT_GE(flux.Capacite(), 5002);
    EXPECT_EQ(flux.GetSize(), 2);
    EXPECT_EQ(flux.GetPosition(), 2);
  }
  EXPECT_EQ(flux.GetSize(), 2);  // still alive: borrowed

  IPtr<IFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), nullptr, true);
  IPtr<IContexteSerialisation> contexte = Creer<TContexteSerialisation>();
  formateur->SetContexteSerialisation(contexte);
  EXPECT_EQ(formateur->GetContexteSerialisation(), contexte);
  EXPECT_EQ(formateur->GetEncodage(), TEncoding::UTF8());
}

// A binary formatter that records what its core is asked for fixed-size
// values: the kind, the options and the type information.
class TFormateurNoyau : public TBinaryFormatter {
 public:
  TFormateurNoyau(const TEncoding* AEncodage, TStream* AFlux, bool ALibererFlux)
      : TBinaryFormatter(AEncodage, AFlux, ALibererFlux) {
    // Called before the formatter is used, so that the typed operations go through the two
    // overrides below, which do the recording.
    ScalairesParLeNoyau();
  }
  struct TAppel {
    TGenreScalaire Genre;
    TOptionsFormateur Options;
    const TTypeInfo* Info;
    // Info is compared as a pointer: the very same type information must arrive, not an equal
    // copy. The value itself is not recorded; reading it back checks that.
    bool operator==(const TAppel&) const = default;
  };
  std::vector<TAppel> Appels;

 protected:
  void EcrireScalaire(TGenreScalaire AGenre, const void* AValeur, TOptionsFormateur AOptions,
                      const TTypeInfo* AInfo) override {
    // Recorded before the base call, so an operation that fails there still leaves its trace. The
    // base then does the real encoding, which gives the reader its bytes.
    Appels.push_back({AGenre, AOptions, AInfo});
    TBinaryFormatter::EcrireScalaire(AGenre, AValeur, AOptions, AInfo);
  }
  void LireScalaire(TGenreScalaire AGenre, void* ADestination, TOptionsFormateur AOptions,
                    const TTypeInfo* AInfo) override {
    Appels.push_back({AGenre, AOptions, AInfo});
    TBinaryFormatter::LireScalaire(AGenre, ADestination, AOptions, AInfo);
  }
};

// GoogleTest finds this by argument-dependent lookup and uses it to print mismatches, so it must
// stay in the namespace of the type.
void PrintTo(const TFormateurNoyau::TAppel& AAppel, std::ostream* ASortie) {
  *ASortie << "{genre " << static_cast<int>(AAppel.Genre) << ", options " << AAppel.Options << ", info "
           << AAppel.Info << "}";
}

// Each typed operation is one call of the core, with the options and type
// information given (0 and nil when left out), and the value gets there and
// back unchanged.
TEST(FormateurNoyau, EachTypedOperationIsOneCoreCallOfItsKind) {
  // Passed with all the values, even the bool and the GUID: it serves only as a marker that must
  // reach the core unchanged.
  const TTypeInfo* info = TypeInfo<int32_t>();
  constexpr TOptionsFormateur kOptions = ofParNom | ofLectureTolerante;
  const TGUID guid = QL_GUID("{01020304-0506-0708-090A-0B0C0D0E0F10}");
  using G = TGenreScalaire;
  // Must follow the order of the calls below, in writing and in reading. gsLongInt appears twice,
  // for LongInt and Integer, and gsLongWord twice, for LongWord and Cardinal.
  const std::vector<G> genres = {G::gsBooleen,  G::gsShortInt, G::gsSmallInt, G::gsLongInt,      G::gsInt64,
                                 G::gsLongInt,  G::gsByte,     G::gsWord,     G::gsLongWord,     G::gsUInt64,
                                 G::gsLongWord, G::gsSingle,   G::gsDouble,   G::gsDateTimeUtc,  G::gsDateTime,
                                 G::gsChar,     G::gsGUID};
  IPtr<TFormateurNoyau> ecrivain = Creer<TFormateurNoyau>(TEncoding::UTF8(), nullptr, true);
  IFormatter& e = *ecrivain;
  e.EcrireBooleen(true, kOptions, info);
  e.EcrireShortInt(-8, kOptions, info);
  e.EcrireSmallInt(-16, kOptions, info);
  e.EcrireLongInt(-32, kOptions, info);
  e.EcrireInt64(-64, kOptions, info);
  e.EcrireInteger(-33, kOptions, info);
  e.EcrireByte(8, kOptions, info);
  e.EcrireWord(16, kOptions, info);
  e.EcrireLongWord(32, kOptions, info);
  e.EcrireUInt64(64, kOptions, info);
  e.EcrireCardinal(33, kOptions, info);
  // Fractions such as 0.5 and 0.25 are exact in binary, so they can be compared with plain
  // equality after the round trip.
  e.EcrireSingle(0.5f, kOptions, info);
  e.EcrireDouble(0.25, kOptions, info);
  // The flag selects the kind: true gives gsDateTimeUtc and false gives gsDateTime. The reads
  // below must pass the same flags in the same order.
  e.EcrireDateTime(2.5, true, kOptions, info);
  e.EcrireDateTime(3.5, false, kOptions, info);
  e.EcrireChar(u'é', kOptions, info);
  e.EcrireGUID(guid, kOptions, info);
  std::vector<TFormateurNoyau::TAppel> attendus;
  for (G genre : genres) attendus.push_back({genre, kOptions, info});
  EXPECT_EQ(ecrivain->Appels, attendus);

  // The bytes are copied into a new stream, which starts at the beginning and belongs to the
  // reader.
  IPtr<TFormateurNoyau> lecteur = Creer<TFormateurNoyau>(
      TEncoding::UTF8(), new TBytesStream(static_cast<TMemoryStream*>(ecrivain->GetFlux())->Bytes()), true);
  IFormatter& l = *lecteur;
  // The reads leave out options and type information although the writes gave both. The values
  // still match, so neither changes how these are encoded.
  EXPECT_TRUE(l.LireBooleen());
  EXPECT_EQ(l.LireShortInt(), -8);
  EXPECT_EQ(l.LireSmallInt(), -16);
  EXPECT_EQ(l.LireLongInt(), -32);
  EXPECT_EQ(l.LireInt64(), -64);
  EXPECT_EQ(l.LireInteger(), -33);
  EXPECT_EQ(l.LireByte(), 8);
  EXPECT_EQ(l.LireWord(), 16);
  EXPECT_EQ(l.LireLongWord(), 32u);
  EXPECT_EQ(l.LireUInt64(), 64u);
  EXPECT_EQ(l.LireCardinal(), 33u);
  EXPECT_EQ(l.LireSingle(), 0.5f);
  EXPECT_EQ(l.LireDouble(), 0.25);
  EXPECT_EQ(l.LireDateTime(true), 2.5);
  EXPECT_EQ(l.LireDateTime(false), 3.5);
  EXPECT_EQ(l.LireChar(), u'é');
  EXPECT_EQ(l.LireGUID(), guid);
  attendus.clear();
  // The same kinds in the same order, now with the defaults 0 and nullptr.
  for (G genre : genres) attendus.push_back({genre, 0, nullptr});
  EXPECT_EQ(lecteur->Appels, attendus);
}

}  // namespace
}  // namespace ql::test_CustomFormateur
