/*
 * Checks the parameter classes, objects that carry a name, a release flag and a typed value. Typed
 * tests put each class through the general and elements forms, through assignment, and through the
 * metadata links between class and value type, with samples taken from TCas. A probe class over
 * recording value methods shows when a value is emptied and with which flag. The probe shares two
 * globals with its tests, the call log and the metadata entry, which the ParametreSonde fixture
 * resets. The entry must be set before the probe's value type is asked for.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/base/Exception.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/parametres/CustomParametre.h"
#include "framework/serialisation/parametres/ParametreBooleen.h"
#include "framework/serialisation/parametres/ParametreByte.h"
#include "framework/serialisation/parametres/ParametreBytes.h"
#include "framework/serialisation/parametres/ParametreCardinal.h"
#include "framework/serialisation/parametres/ParametreDateTime.h"
#include "framework/serialisation/parametres/ParametreDouble.h"
#include "framework/serialisation/parametres/ParametreInt64.h"
#include "framework/serialisation/parametres/ParametreInteger.h"
#include "framework/serialisation/parametres/ParametreIntegerDynArray.h"
#include "framework/serialisation/parametres/ParametreString.h"

namespace ql::test_CustomParametre {
namespace {

// ---- Probes ----

// The calls of Vider that a probe parameter makes: (value emptied, flag).
std::vector<std::pair<int32_t, bool>> AppelsVider;
// The value type's entry that the probe declares, set by each test.
IPtr<IMetaInfo> MetaInfoSonde;

// Integer value methods that record their Vider calls.
class TMethodesSonde : public TCustomMethodes {
 public:
  using TValeur = int32_t;
  static void Vider(int32_t& AValeur, bool ALiberer) {
    // Recorded before the value is cleared, so the log shows what was emptied.
    AppelsVider.emplace_back(AValeur, ALiberer);
    AValeur = 0;
  }
  static void Serialiser(int32_t AValeur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
    TMethodesInteger::Serialiser(AValeur, AFormateur, AFormat);
  }
  static int32_t Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
    return TMethodesInteger::Deserialiser(AFormateur, AFormat);
  }
  // Hands out whatever entry the test has set, null otherwise. The probe's link is thus never put
  // on the shared entry of the integers.
  static IPtr<IMetaInfo> DeclarerMetaInfo() { return MetaInfoSonde; }
};

// A parameter of the integer kind over the probe's methods.
class TParametreSonde : public TParametreValeur<TMethodesSonde, IParametreInteger> {
  // The macro is given TCustomParametre as parent, not the template in between. As the probe
  // implements IParametreInteger, it can be assigned from a TParametreInteger.
  QL_CLASSE(TParametreSonde, TCustomParametre)

 public:
  using TParametreValeur::TParametreValeur;
};

// A second parameter class for strings, declared after TParametreString.
class TParametreChaineBis : public TParametreValeur<TMethodesString, IParametreString> {
  // Shares its value type with TParametreString, which makes two classes compete for the link of
  // one entry.
  QL_CLASSE(TParametreChaineBis, TCustomParametre)

 public:
  using TParametreValeur::TParametreValeur;
};

using TOctets = std::vector<uint8_t>;

// The left operand is taken by value and extended, so the caller's operands stay unchanged and
// expected texts can be chained.
TOctets operator+(TOctets a, const TOctets& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

IPtr<IBinaryFormatter> Ecrivain() { return Creer<TBinaryFormatter>(TEncoding::UTF8(), nullptr, true); }
IPtr<IBinaryFormatter> Lecteur(const TOctets& AOctets) {
  return Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(AOctets), true);
}
TOctets Octets(const IPtr<IBinaryFormatter>& AFormateur) {
  return static_cast<TMemoryStream*>(AFormateur->GetFlux())->Bytes();
}
// A text in the binary form: its byte count, then its (ASCII) bytes.
TOctets Texte(const std::string& ATexte) {
  // Only the low byte of the count is computed, so the text must be shorter than 256 bytes.
  return TOctets{static_cast<uint8_t>(ATexte.size()), 0, 0, 0} + TOctets(ATexte.begin(), ATexte.end());
}
IPtr<IInterface> CommeInterface(const IPtr<ICustomParametre>& AParametre) { return IPtr<IInterface>(AParametre.Get()); }

// ---- Every kind ----

// Per class: its interface, a value and another one, the value's bytes.
template <class TParametre>
struct TCas;
// The general template has no body: a class listed in TParametres without a case does not compile.
template <>
struct TCas<TParametreBooleen> {
  using I = IParametreBooleen;
  static bool Valeur() { return true; }
  // Differs from Valeur() so that a replaced value shows. It is never serialised, hence no bytes
  // for it.
  static bool Autre() { return false; }
  static TOctets Octets() { return {1}; }
};
template <>
struct TCas<TParametreByte> {
  using I = IParametreByte;
  static uint8_t Valeur() { return 0xC8; }
  static uint8_t Autre() { return 1; }
  static TOctets Octets() { return {0xC8, 0, 0, 0}; }
};
template <>
struct TCas<TParametreBytes> {
  using I = IParametreBytes;
  static std::vector<uint8_t> Valeur() { return {1, 2, 3}; }
  static std::vector<uint8_t> Autre() { return {9}; }
  static TOctets Octets() { return {3, 0, 0, 0, 1, 2, 3}; }
};
template <>
struct TCas<TParametreCardinal> {
  using I = IParametreCardinal;
  // Its four bytes all differ, so a wrong byte order cannot go unnoticed.
  static uint32_t Valeur() { return 0x12345678; }
  static uint32_t Autre() { return 1; }
  static TOctets Octets() { return {0x78, 0x56, 0x34, 0x12}; }
};
template <>
struct TCas<TParametreDateTime> {
  using I = IParametreDateTime;
  static TDateTime Valeur() { return 2.5; }
  static TDateTime Autre() { return 1.0; }
  // 2.5 is the IEEE double 0x4004000000000000, low byte first.
  static TOctets Octets() { return {0, 0, 0, 0, 0, 0, 4, 0x40}; }
};
template <>
struct TCas<TParametreDouble> {
  using I = IParametreDouble;
  static double Valeur() { return 1.0; }
  static double Autre() { return -0.5; }
  static TOctets Octets() { return {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}; }
};
template <>
struct TCas<TParametreInt64> {
  using I = IParametreInt64;
  static int64_t Valeur() { return -2; }
  static int64_t Autre() { return 1; }
  static TOctets Octets() { return {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}; }
};
template <>
struct TCas<TParametreInteger> {
  using I = IParametreInteger;
  static int32_t Valeur() { return 5; }
  static int32_t Autre() { return -1; }
  static TOctets Octets() { return {5, 0, 0, 0}; }
};
template <>
struct TCas<TParametreIntegerDynArray> {
  using I = IParametreIntegerDynArray;
  static std::vector<int32_t> Valeur() { return {1, -1}; }
  // Empty on purpose: replacing a filled array by an empty one has to work too.
  static std::vector<int32_t> Autre() { return {}; }
  static TOctets Octets() { return {2, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}; }
};
template <>
struct TCas<TParametreString> {
  using I = IParametreString;
  static String Valeur() { return u"abc"; }
  static String Autre() { return u"é"; }
  static TOctets Octets() { return {3, 0, 0, 0, 0x61, 0x62, 0x63}; }
};

template <class TParametre>
class ParametreTypeTest : public ::testing::Test {
 protected:
  using I = typename TCas<TParametre>::I;

  // The class's metadata name as the binary form writes it.
  static TOctets NomMetaInfo() { return Texte(StringVersUtf8(CleNomMetaInfo(TParametre::ClassInfo()->ClassName()))); }
  // Passes the expected class and the typed interface to the reader, then queries that interface.
  // Callers check the result for null before using it.
  static IPtr<I> Lire(const TOctets& AOctets, TypeClasseFormatSerialisation AFormat) {
    IPtr<IInterface> lu = Lecteur(AOctets)->LireObjet(AFormat, TParametre::ClassInfo(), I::IID);
    return Interroger<I>(lu);
  }
};

using TParametres =
    ::testing::Types<TParametreBooleen, TParametreByte, TParametreBytes, TParametreCardinal, TParametreDateTime,
                     TParametreDouble, TParametreInt64, TParametreInteger, TParametreIntegerDynArray, TParametreString>;
TYPED_TEST_SUITE(ParametreTypeTest, TParametres);

TYPED_TEST(ParametreTypeTest, EverythingFormCarriesNameFlagAndValue) {
  using TCasParametre = TCas<TypeParam>;
  IPtr<IBinaryFormatter> f = Ecrivain();
  f->EcrireObjet(CommeInterface(Creer<TypeParam>(u"X", TCasParametre::Valeur(), true)), TFSTout::Classe());
  // Class name, then the text X (count 1, byte 0x58), the flag on one byte, and the value. For an
  // integer of 5 the part after the class name is 01 00 00 00 58 01 05 00 00 00.
  const TOctets attendu = this->NomMetaInfo() + TOctets{1, 0, 0, 0, 0x58, 1} + TCasParametre::Octets();
  EXPECT_EQ(Octets(f), attendu);

  // Reads the expected bytes, not those just written, so reader and writer are checked apart.
  auto relu = this->Lire(attendu, TFSTout::Classe());
  ASSERT_TRUE(relu);
  EXPECT_EQ(relu->GetNom(), u"X");
  EXPECT_TRUE(relu->GetLibererValeur());
  EXPECT_EQ(relu->GetValeur(), TCasParametre::Valeur());
}

TYPED_TEST(ParametreTypeTest, ElementsFormCarriesTheValueAlone) {
  using TCasParametre = TCas<TypeParam>;
  IPtr<IBinaryFormatter> f = Ecrivain();
  // The object has a name and a true flag, yet this form drops both.
  f->EcrireObjet(CommeInterface(Creer<TypeParam>(u"X", TCasParametre::Valeur(), true)), TFSElements::Classe());
  const TOctets attendu = this->NomMetaInfo() + TCasParametre::Octets();
  EXPECT_EQ(Octets(f), attendu);

  auto relu = this->Lire(attendu, TFSElements::Classe());
  ASSERT_TRUE(relu);
  // The new object keeps its defaults, an empty name and a false flag, since the stream carries
  // neither.
  EXPECT_EQ(relu->GetNom(), u"");
  EXPECT_FALSE(relu->GetLibererValeur());
  EXPECT_EQ(relu->GetValeur(), TCasParametre::Valeur());
}

TYPED_TEST(ParametreTypeTest, SetValeurAndAssignerFromTheSameKind) {
  using TCasParametre = TCas<TypeParam>;
  IPtr<TypeParam> source = Creer<TypeParam>(u"Source", TCasParametre::Valeur(), true);
  source->SetValeur(TCasParametre::Autre());
  EXPECT_EQ(source->GetValeur(), TCasParametre::Autre());

  // Name, flag and value all differ from the source, so each of the three checks below needs a
  // real copy.
  IPtr<TypeParam> cible = Creer<TypeParam>(u"Cible", TCasParametre::Valeur(), false);
  cible->Assigner(IPtr<ICustomParametre>(source.Get()));
  EXPECT_EQ(cible->GetNom(), u"Source");
  EXPECT_TRUE(cible->GetLibererValeur());
  EXPECT_EQ(cible->GetValeur(), TCasParametre::Autre());
}

TYPED_TEST(ParametreTypeTest, ClassAndValueTypeAreLinkedBothWays) {
  using I = typename TestFixture::I;
  // The template keyword is required because TypeParam is a dependent type.
  IPtr<IMetaInfoClasse> entree = TypeParam::template DeclarerMetaInfoClasse<TypeParam>();
  ASSERT_TRUE(entree);
  // Declared by the unit already: declaring again answers the same entry.
  EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoClasse(TypeParam::ClassInfo()), entree);
  EXPECT_TRUE(Supports<IInstanciateur>(entree));
  EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoParNom(CleNomMetaInfo(TypeParam::ClassInfo()->ClassName())),
            IPtr<IMetaInfo>(entree));

  // From the class entry to the value type's entry, then back. The way back holds because each of
  // these classes was the first one declared for its value type.
  IPtr<IAvecMetaInfoTypeDonnee> typeDonnee = Interroger<IAvecMetaInfoTypeDonnee>(entree);
  ASSERT_TRUE(typeDonnee);
  IPtr<IMetaInfo> valeur = TypeParam::GetMetaInfoTypeDonnee();
  EXPECT_EQ(typeDonnee->GetMetaInfoTypeDonnee(), valeur);
  IPtr<IAvecClasseParametre> classe = Interroger<IAvecClasseParametre>(valeur);
  ASSERT_TRUE(classe);
  EXPECT_EQ(classe->GetMetaInfoClasseParametre(), entree);

  // The typed interface is registered under its own name.
  const String nomInterface = u"I" + TypeParam::ClassInfo()->ClassName().substr(1);
  // The leading T gives way to I: TParametreString becomes IParametreString.
  IPtr<ICacheGuid> cache = Interroger<ICacheGuid>(TSingletonMetaInfo::GetMetaInfoParNom(nomInterface));
  ASSERT_TRUE(cache) << StringVersUtf8(nomInterface);
  EXPECT_EQ(cache->GetGuid(), I::IID);
}

// ---- Shared behaviour ----

TEST(ParametreString, WireFormsOfTheStringExample) {
  IPtr<ICustomParametre> parametre(Creer<TParametreString>(u"X", u"abc", true).Get());
  // Spelled out byte by byte, 0x10 being the 16 letters, so the check does not depend on
  // CleNomMetaInfo.
  const TOctets nom{0x10, 0, 0, 0, 'T', 'P', 'A', 'R', 'A', 'M', 'E', 'T', 'R', 'E', 'S', 'T', 'R', 'I', 'N', 'G'};
  const TOctets valeur{3, 0, 0, 0, 0x61, 0x62, 0x63};

  IPtr<IBinaryFormatter> tout = Ecrivain();
  tout->EcrireObjet(CommeInterface(parametre), TFSTout::Classe());
  EXPECT_EQ(Octets(tout), nom + TOctets({1, 0, 0, 0, 0x58, 1}) + valeur);

  IPtr<IBinaryFormatter> elements = Ecrivain();
  elements->EcrireObjet(CommeInterface(parametre), TFSElements::Classe());
  // Only the value follows the class name; X and the flag are gone.
  EXPECT_EQ(Octets(elements), nom + valeur);
}

// Parameters go with their last reference: read as a class, the object would
// be gone before the caller got it, so that form is refused (and the instance
// freed: the sanitizer sees no leak).
TEST(ParametreString, ReadAsAClassIsRefused) {
  IPtr<ICustomParametre> parametre(Creer<TParametreString>(u"X", u"abc", true).Get());
  IPtr<IBinaryFormatter> tout = Ecrivain();
  tout->EcrireObjet(CommeInterface(parametre), TFSTout::Classe());
  try {
    // The result is not kept, as the call must throw. The catch is there to compare the message,
    // which names the class.
    Lecteur(Octets(tout))->LireObjetClasse(TFSTout::Classe());
    FAIL() << "lu comme une classe";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"La classe TParametreString se libère à sa dernière référence : elle se lit par interface");
  }
}

// A binary formatter that records the sections it is asked for.
class TFormateurSections : public TBinaryFormatter {
 public:
  using TBinaryFormatter::TBinaryFormatter;
  // Records the call in place of the base behaviour. Starts are kept as "<Name" and ends as ">",
  // so the list shows the nesting as well as the order.
  void EcrireDebutSection(StringView ANom) override { Sections.push_back(u"<" + String(ANom)); }
  void EcrireFinSection() override { Sections.push_back(u">"); }
  std::vector<String> Sections;
};

TEST(ParametreString, TraceFormWritesThreeSections) {
  IPtr<TFormateurSections> f = Creer<TFormateurSections>(TEncoding::UTF8(), nullptr, true);
  f->EcrireObjet(CommeInterface(Creer<TParametreString>(u"X", u"abc").Get()), TFSPourTrace::Classe());
  // The three sections of the trace form are Nom, LibererValeur and Valeur. Objet and NomMetaInfo
  // enclose or precede them.
  EXPECT_EQ(f->Sections, (std::vector<String>{u"<Objet", u"<NomMetaInfo", u">", u"<Nom", u">", u"<LibererValeur", u">",
                                              u"<Valeur", u">", u">"}));
  // The sections leave no bytes in the binary form: only the values do, with 0 for the flag, which
  // was left at its default.
  const TOctets attendu = Texte("TPARAMETRESTRING") + Texte("X") + TOctets{0} + Texte("abc");
  EXPECT_EQ(static_cast<TMemoryStream*>(f->GetFlux())->Bytes(), attendu);
}

TEST(ParametreString, ElementsReadingKeepsTheName) {
  IPtr<TParametreString> parametre = Creer<TParametreString>(u"Garde", u"ancien", true);
  // Reads into an existing object, so the bytes start with the value and hold no class name. The
  // elements form sets the value alone, which leaves name and flag as they were.
  TFSElements::Classe()->Deserialiser(CommeInterface(parametre.Get()), *Lecteur(Texte("neuf")));
  EXPECT_EQ(parametre->GetNom(), u"Garde");
  EXPECT_TRUE(parametre->GetLibererValeur());
  EXPECT_EQ(parametre->GetValeur(), u"neuf");
}

TEST(CustomParametre, AssignerFromAnotherKindFailsAfterNameAndFlag) {
  IPtr<TParametreInteger> cible = Creer<TParametreInteger>(u"Cible", 7, false);
  IPtr<ICustomParametre> source(Creer<TParametreString>(u"Source", u"abc", true).Get());
  try {
    // Name and flag are copied before the typed interface of the source is asked for. When that
    // fails the target is partly changed: name Source, flag true, value still 7.
    cible->Assigner(source);
    ADD_FAILURE() << "no error";
  } catch (const EInvalidCast& e) {
    EXPECT_EQ(e.Message(), u"Interface non supportée");
  }
  EXPECT_EQ(cible->GetNom(), u"Source");
  EXPECT_TRUE(cible->GetLibererValeur());
  EXPECT_EQ(cible->GetValeur(), 7);
  // A date-time is a double too, but not of the Double kind.
  EXPECT_THROW(Creer<TParametreDouble>()->Assigner(IPtr<ICustomParametre>(Creer<TParametreDateTime>().Get())),
               EInvalidCast);
  // A null source raises a different error from a source of another kind.
  EXPECT_THROW(cible->Assigner(nullptr), EArgumentException);
}

class ParametreSonde : public ::testing::Test {
 protected:
  // The log is global, so calls from an earlier test would otherwise be counted here.
  void SetUp() override { AppelsVider.clear(); }
  void TearDown() override {
    AppelsVider.clear();
    // Drops the reference held by the global, so an entry made for one test does not reach the
    // next.
    MetaInfoSonde = nullptr;
  }
};

TEST_F(ParametreSonde, ValueIsEmptiedWithTheFlagOnReplacementAndDestruction) {
  IPtr<TParametreSonde> parametre = Creer<TParametreSonde>(u"P", 1, true);
  parametre->SetValeur(2);
  parametre->SetLibererValeur(false);
  parametre->SetValeur(3);
  // SetValeur(2) empties 1 while the flag is still true; SetValeur(3) empties 2 after it was set
  // to false. SetLibererValeur itself empties nothing.
  EXPECT_EQ(AppelsVider, (std::vector<std::pair<int32_t, bool>>{{1, true}, {2, false}}));

  // Reading replaces the value without emptying it.
  AppelsVider.clear();
  // The value 3 is overwritten by 4, and the log stays empty.
  parametre->DeserialiserValeur(*Lecteur({4, 0, 0, 0}), TFSTout::Classe());
  EXPECT_EQ(parametre->GetValeur(), 4);
  EXPECT_TRUE(AppelsVider.empty());

  // Assigning goes through SetValeur: the flag copied first is the one used.
  IPtr<ICustomParametre> source(Creer<TParametreInteger>(u"S", 9, true).Get());
  parametre->Assigner(source);
  // The flag was false before the call. A value replaced ahead of the flag would have logged {4,
  // false}.
  EXPECT_EQ(AppelsVider, (std::vector<std::pair<int32_t, bool>>{{4, true}}));
  EXPECT_EQ(parametre->GetValeur(), 9);

  AppelsVider.clear();
  // This was the last reference, so the object is destroyed and empties its value 9 with the flag
  // copied from the source.
  parametre = nullptr;
  EXPECT_EQ(AppelsVider, (std::vector<std::pair<int32_t, bool>>{{9, true}}));
}

TEST_F(ParametreSonde, CreatedToBeOwnedItStillGoesAtItsLastRelease) {
  // A raw pointer with no reference counted yet. The scoped reference below is the first and last
  // one, so brut must not be used after that block.
  TParametreSonde* brut = Nouveau<TParametreSonde>(false);
  brut->SetValeur(5);
  { IPtr<IParametreInteger> reference(brut); }
  // The initial 0 is emptied by SetValeur(5), then 5 by the destruction. The flag was never set
  // and is false.
  EXPECT_EQ(AppelsVider, (std::vector<std::pair<int32_t, bool>>{{0, false}, {5, false}}));
}

TEST_F(ParametreSonde, LinkOfTheValueTypeClearedWhenTheClassEntryGoes) {
  // Must come before the link is made, since the probe's value type is whatever this global holds.
  MetaInfoSonde = IPtr<IMetaInfo>(Creer<TMetaInfo>(QL_GUID("{6F0E2A10-5B7C-4D3E-8A9F-112233445501}"), 1, u"SONDE"));
  // Created by hand rather than through the class declaration, so that the local pointer can be
  // its last owner.
  IPtr<IMetaInfoClasse> entree(Creer<TMetaInfoClasse>(TParametreSonde::ClassInfo(), nullptr));
  TCustomParametre::LierMetaInfoTypeDonnee(entree, &TParametreSonde::GetMetaInfoTypeDonnee);
  IPtr<IAvecClasseParametre> lien = Interroger<IAvecClasseParametre>(MetaInfoSonde);
  ASSERT_TRUE(lien);
  EXPECT_EQ(lien->GetMetaInfoClasseParametre(), entree);
  // The queried interface is a temporary, released at the end of the statement, so it does not
  // keep the class entry alive.
  EXPECT_EQ(Interroger<IAvecMetaInfoTypeDonnee>(entree)->GetMetaInfoTypeDonnee(), MetaInfoSonde);

  // The value type's entry does not keep the class entry alive. Once that goes, the link reads as
  // null instead of pointing to a destroyed object.
  entree = nullptr;
  EXPECT_FALSE(lien->GetMetaInfoClasseParametre());
}

TEST(CustomParametre, FirstClassDeclaredForAValueTypeStaysItsClass) {
  IPtr<IMetaInfoClasse> premiere = TSingletonMetaInfo::GetMetaInfoClasse(TParametreString::ClassInfo());
  IPtr<IMetaInfoClasse> seconde = TParametreChaineBis::DeclarerMetaInfoClasse<TParametreChaineBis>();
  IPtr<IMetaInfo> chaine = TMethodesString::DeclarerMetaInfo();
  // The second class does point to the string type, but the way back stays with the first, so the
  // two links need not mirror each other.
  EXPECT_EQ(Interroger<IAvecMetaInfoTypeDonnee>(seconde)->GetMetaInfoTypeDonnee(), chaine);
  EXPECT_EQ(Interroger<IAvecClasseParametre>(chaine)->GetMetaInfoClasseParametre(), premiere);
}

}  // namespace
}  // namespace ql::test_CustomParametre
