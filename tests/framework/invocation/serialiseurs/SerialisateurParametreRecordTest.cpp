#include "framework/invocation/serialiseurs/SerialisateurParametreRecord.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "framework/invocation/serialiseurs/I_EcritureDepuisStockage.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreFlottant.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreObject.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreOctets.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreRaw.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreString.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreTableauDynamique.h"
#include "framework/serialisation/formateurs/FormateurXml.h"
#include "tests/commun/FluxPlein.h"
#include "tests/framework/invocation/serialiseurs/OutilsSerialiseurs.h"

// The test records hold texts: not standard layout, yet laid out by the
// compiler as offsetof reports.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace ql::test_SerialisateurParametreRecord {
namespace {

using test::LireOctets;
using test::OctetsEcrits;
using test::TConteneurTenu;
using test::TObjetTestBase;

struct TFiche {
  int32_t N = 0;
  String Texte;
  TObject* Objet = nullptr;
};

class SerialisateurParametreRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    test::DeclarerObjetsTest();
    Ajouter(u"N", Creer<TSerialisateurParametreRaw>(4, 4));
    Ajouter(u"Texte", Creer<TSerialisateurParametreString>(true));
    Ajouter(u"Objet", Creer<TSerialisateurParametreObject>(TObjetTestBase::ClassInfo()));
    FRecord->CalculerDisposition();
  }
  void TearDown() override { EXPECT_EQ(TObjetTestBase::FVivants, 0); }

  void Ajouter(StringView ANom, const IPtr<ISerialisateurParametre>& ASerialisateur) {
    TInfoParametreServiceInvocable* champ = FRecord->GetChamp(FRecord->AjouterChamps(1));
    champ->Nom = String(ANom);
    champ->DefinirSerialisateur(ASerialisateur);
  }

  IPtr<TSerialisateurParametreRecord> FRecord = Creer<TSerialisateurParametreRecord>(true);
};

TEST_F(SerialisateurParametreRecord, LaysFieldsOutAsTheCompilerDoes) {
  EXPECT_EQ(FRecord->GetChamp(0)->Offset, static_cast<int32_t>(offsetof(TFiche, N)));
  EXPECT_EQ(FRecord->GetChamp(1)->Offset, static_cast<int32_t>(offsetof(TFiche, Texte)));
  EXPECT_EQ(FRecord->GetChamp(2)->Offset, static_cast<int32_t>(offsetof(TFiche, Objet)));
  EXPECT_EQ(FRecord->Taille(), static_cast<int32_t>(sizeof(TFiche)));
  EXPECT_EQ(FRecord->Alignement(), static_cast<int32_t>(alignof(TFiche)));
  EXPECT_TRUE(FRecord->EstGere());

  FRecord->SetEstCompacte(true);
  FRecord->CalculerDisposition();
  EXPECT_EQ(FRecord->GetChamp(1)->Offset, 4);
  EXPECT_EQ(FRecord->GetChamp(2)->Offset, 4 + static_cast<int32_t>(sizeof(String)));
  EXPECT_EQ(FRecord->Taille(), 12 + static_cast<int32_t>(sizeof(String)));
  EXPECT_EQ(FRecord->Alignement(), 1);
}

// Sizes add up past 32 bits: refused against the bound of a value read.
TEST(SerialisateurParametreRecordTaille, RecordLargerThanAValueMayBeIsRefused) {
  struct {
    int32_t NombreChamps;
    bool Refuse;
  } const cas[] = {{1, false}, {2, true}, {40, true}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.NombreChamps);
    auto record = Creer<TSerialisateurParametreRecord>(true);
    record->AjouterChamps(c.NombreChamps);
    for (int32_t i = 0; i < c.NombreChamps; ++i)
      record->GetChamp(i)->DefinirSerialisateur(
          Creer<TSerialisateurParametreRaw>(static_cast<int32_t>(kTailleMaxValeurLue), 1));
    if (c.Refuse) {
      EXPECT_THROW(record->CalculerDisposition(), Exception);
    } else {
      record->CalculerDisposition();
      EXPECT_EQ(record->Taille(), kTailleMaxValeurLue);
    }
  }
}

TEST_F(SerialisateurParametreRecord, WritesAndReadsFieldByField) {
  TObjetTestBase* objet = Nouveau<TObjetTestBase>(false);
  objet->FValeur = 9;
  TFiche fiche{5, u"nom", objet};
  const std::vector<uint8_t> octets = OctetsEcrits(FRecord, &fiche);
  objet->Free();

  TConteneurTenu conteneur(FRecord, true);
  LireOctets(FRecord, conteneur.Get(), octets);
  const TFiche& lue = conteneur.Comme<TFiche>();
  EXPECT_EQ(lue.N, 5);
  EXPECT_EQ(lue.Texte, u"nom");
  ASSERT_NE(lue.Objet, nullptr);
  EXPECT_EQ(dynamic_cast<TObjetTestBase*>(lue.Objet)->FValeur, 9);
  // Released with the container, once.
}

TEST_F(SerialisateurParametreRecord, ReleasingTheContainerFreesAFieldObjectOnlyWhenAsked) {
  for (bool liberer : {true, false}) {
    TObject* objet = Nouveau<TObjetTestBase>(false);
    TFiche fiche{1, u"x", objet};
    TConteneurTenu conteneur(FRecord, liberer);
    FRecord->CopierValeur(&fiche, conteneur.Valeur(), false);
    conteneur.Liberer();
    EXPECT_EQ(TObjetTestBase::FVivants, liberer ? 0 : 1);
    if (!liberer) LibererObjetParametre(objet);
  }
}

TEST_F(SerialisateurParametreRecord, OwnFormKeepsTheFields) {
  IPtr<ISerialisateurParametre> copie = test::CopieParFlux(FRecord);
  ASSERT_TRUE(copie);
  EXPECT_EQ(copie->Taille(), FRecord->Taille());
  IPtr<ISerialisateurAvecSousParametres> avec;
  ASSERT_TRUE(Supports<ISerialisateurAvecSousParametres>(copie, avec));
  const auto champs = avec->GetSousParametres();
  ASSERT_EQ(champs.size(), 3u);
  EXPECT_EQ(champs[1]->Nom, u"Texte");
  EXPECT_EQ(champs[2]->Offset, static_cast<int32_t>(offsetof(TFiche, Objet)));
}

// Runs of fields carried as their bytes (a 3-byte value held in 4, a
// double, a flag, then after a text a short) are read at once from a binary
// stream: each lands at its offset, the bytes past the useful ones cleared.
struct TFicheBrute {
  uint8_t Trois[4];
  int32_t N;
  double D;
  bool B;
  String Texte;
  int16_t Court;
};

class SerialisateurParametreRecordBruts : public ::testing::Test {
 protected:
  void SetUp() override {
    Ajouter(Creer<TSerialisateurParametreRaw>(3, 1));
    Ajouter(Creer<TSerialisateurParametreRaw>(4, 4));
    Ajouter(Creer<TSerialisateurParametreFlottant>(8, 8));
    Ajouter(Creer<TSerialisateurParametreRaw>(1, 1));
    Ajouter(Creer<TSerialisateurParametreString>(true));
    Ajouter(Creer<TSerialisateurParametreRaw>(2, 2));
    FRecord->CalculerDisposition();
  }
  void Ajouter(const IPtr<ISerialisateurParametre>& ASerialisateur) {
    FRecord->GetChamp(FRecord->AjouterChamps(1))->DefinirSerialisateur(ASerialisateur);
  }
  static TFicheBrute Fiche() {
    TFicheBrute fiche{{1, 2, 3, 0}, -7, 2.5, true, u"é", 300};
    return fiche;
  }
  static void VerifierLue(const TFicheBrute& ALue) {
    EXPECT_EQ(std::memcmp(ALue.Trois, "\x01\x02\x03\x00", 4), 0);
    EXPECT_EQ(ALue.N, -7);
    EXPECT_EQ(ALue.D, 2.5);
    EXPECT_TRUE(ALue.B);
    EXPECT_EQ(ALue.Texte, u"é");
    EXPECT_EQ(ALue.Court, 300);
  }

  IPtr<TSerialisateurParametreRecord> FRecord = Creer<TSerialisateurParametreRecord>(true);
};

TEST_F(SerialisateurParametreRecordBruts, BinaryStreamReadsEachFieldAtItsPlace) {
  ASSERT_EQ(FRecord->GetChamp(3)->Offset, static_cast<int32_t>(offsetof(TFicheBrute, B)));
  const TFicheBrute fiche = Fiche();
  const std::vector<uint8_t> octets = OctetsEcrits(FRecord, &fiche);
  // The stored bytes: each field's useful bytes one after another.
  ASSERT_EQ(octets.size(), 3u + 4 + 8 + 1 + 4 + 2 + 2);
  EXPECT_EQ(std::vector<uint8_t>(octets.begin(), octets.begin() + 4), (std::vector<uint8_t>{1, 2, 3, 0xF9}));

  TConteneurTenu conteneur(FRecord, true);
  // Whatever the storage held before: the padding byte is cleared too.
  std::memset(conteneur.Comme<TFicheBrute>().Trois, 0xAA, 4);
  LireOctets(FRecord, conteneur.Get(), octets);
  VerifierLue(conteneur.Comme<TFicheBrute>());

  // A short stream raises, as a field read alone does.
  TConteneurTenu court(FRecord, true);
  EXPECT_THROW(LireOctets(FRecord, court.Get(), std::vector<uint8_t>(octets.begin(), octets.begin() + 10)),
               Exception);
}

// A serializer put in place after the layout reads through its own
// sub-container; an XML formatter reads each field's own element.
TEST_F(SerialisateurParametreRecordBruts, ChangedSerializerAndXmlFormatterReadFieldByField) {
  const TFicheBrute fiche = Fiche();
  FRecord->GetChamp(1)->DefinirSerialisateur(Creer<TSerialisateurParametreRaw>(4, 4));
  {
    TConteneurTenu conteneur(FRecord, true);
    LireOctets(FRecord, conteneur.Get(), OctetsEcrits(FRecord, &fiche));
    VerifierLue(conteneur.Comme<TFicheBrute>());
  }
  IPtr<TFormateurXml> ecrivain = Creer<TFormateurXml>();
  {
    TConteneurTenu source(FRecord, false);
    FRecord->CopierValeur(&fiche, source.Valeur(), false);
    ecrivain->EcrireDebutSection(u"Fiche");
    FRecord->Ecrire(source.Get(), *ecrivain, TFSTout::Classe(), false);
    ecrivain->EcrireFinSection();
  }
  TConteneurTenu conteneur(FRecord, true);
  auto lecteur =
      Creer<TFormateurXml>(new TBytesStream(static_cast<TMemoryStream*>(ecrivain->GetFlux())->Bytes()), true);
  lecteur->LireDebutSection(u"Fiche");
  FRecord->Lire(conteneur.Get(), *lecteur, TFSTout::Classe(), false);
  lecteur->LireFinSection();
  VerifierLue(conteneur.Comme<TFicheBrute>());
}

// A text written straight from the record gives the bytes its
// sub-container gives: with its serializer replaced after the layout, and
// with a field coupled to another (both write every field from its
// sub-container).
TEST_F(SerialisateurParametreRecordBruts, TextsWrittenFromTheRecordGiveTheirSubContainersBytes) {
  TFicheBrute fiche = Fiche();
  fiche.Texte = u"un texte plus long que la place d'une chaîne courte";
  const std::vector<uint8_t> direct = OctetsEcrits(FRecord, &fiche);
  const auto ecrireCouple = [&] {
    TConteneurTenu conteneur(FRecord, false);
    FRecord->CopierValeur(&fiche, conteneur.Valeur(), false);
    conteneur->GetSousConteneurs(5)->CouplerAvec(conteneur->GetSousConteneurs(4));
    TBytesStream flux;
    IPtr<IBinaryFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
    FRecord->Ecrire(conteneur.Get(), *formateur, TFSTout::Classe(), false);
    // The coupled field's sub-container holds the text it may read.
    EXPECT_EQ(*static_cast<const String*>(conteneur->GetSousConteneurs(4)->GetAdresseValeur()), fiche.Texte);
    return flux.Bytes();
  };
  EXPECT_EQ(ecrireCouple(), direct);
  FRecord->GetChamp(4)->DefinirSerialisateur(Creer<TSerialisateurParametreString>(true));
  EXPECT_EQ(OctetsEcrits(FRecord, &fiche), direct);
  TConteneurTenu conteneur(FRecord, true);
  LireOctets(FRecord, conteneur.Get(), direct);
  EXPECT_EQ(conteneur.Comme<TFicheBrute>().Texte, fiche.Texte);
}

// A record within a record is written from the outer one's storage: the
// same bytes as through its sub-container (its serializer replaced after
// the layout), and read back whole.
struct TFicheInterne {
  String Texte;
  int32_t M;
};
struct TFicheExterne {
  int32_t N;
  TFicheInterne Interne;
  String Fin;
};

TEST(SerialisateurParametreRecordImbrique, ARecordFieldIsWrittenAsThroughItsSubContainer) {
  const auto interne = [] {
    auto record = Creer<TSerialisateurParametreRecord>(true);
    record->GetChamp(record->AjouterChamps(1))->DefinirSerialisateur(Creer<TSerialisateurParametreString>(true));
    record->GetChamp(record->AjouterChamps(1))->DefinirSerialisateur(Creer<TSerialisateurParametreRaw>(4, 4));
    record->CalculerDisposition();
    return record;
  };
  auto externe = Creer<TSerialisateurParametreRecord>(true);
  externe->GetChamp(externe->AjouterChamps(1))->DefinirSerialisateur(Creer<TSerialisateurParametreRaw>(4, 4));
  externe->GetChamp(externe->AjouterChamps(1))->DefinirSerialisateur(interne());
  externe->GetChamp(externe->AjouterChamps(1))->DefinirSerialisateur(Creer<TSerialisateurParametreString>(true));
  externe->CalculerDisposition();
  ASSERT_EQ(externe->GetChamp(1)->Offset, static_cast<int32_t>(offsetof(TFicheExterne, Interne)));
  ASSERT_EQ(externe->Taille(), static_cast<int32_t>(sizeof(TFicheExterne)));

  const TFicheExterne fiche{7, {u"un texte intérieur plus long qu'une chaîne courte", -3}, u"fin"};
  const std::vector<uint8_t> direct = OctetsEcrits(externe, &fiche);
  externe->GetChamp(1)->DefinirSerialisateur(interne());
  EXPECT_EQ(OctetsEcrits(externe, &fiche), direct);
  TConteneurTenu conteneur(externe, true);
  LireOctets(externe, conteneur.Get(), direct);
  const TFicheExterne& lue = conteneur.Comme<TFicheExterne>();
  EXPECT_EQ(lue.N, 7);
  EXPECT_EQ(lue.Interne.Texte, fiche.Interne.Texte);
  EXPECT_EQ(lue.Interne.M, -3);
  EXPECT_EQ(lue.Fin, u"fin");
}

// Over a stream that is not in memory, a run of raw fields is copied out of
// one buffer read: the same values, the same error on a short stream.
TEST_F(SerialisateurParametreRecordBruts, StreamNotInMemoryReadsTheSameFields) {
  const TFicheBrute fiche = Fiche();
  const std::vector<uint8_t> octets = OctetsEcrits(FRecord, &fiche);
  const auto lire = [&](size_t ANombreOctets, TConteneurParametre* AConteneur) {
    TFluxPlein flux(1 << 20);
    flux.WriteBuffer(octets.data(), static_cast<int64_t>(ANombreOctets));
    flux.SetPosition(0);
    IPtr<IBinaryFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
    FRecord->Lire(AConteneur, *formateur, TFSTout::Classe(), false);
  };
  TConteneurTenu conteneur(FRecord, true);
  std::memset(conteneur.Comme<TFicheBrute>().Trois, 0xAA, 4);
  lire(octets.size(), conteneur.Get());
  VerifierLue(conteneur.Comme<TFicheBrute>());
  TConteneurTenu court(FRecord, true);
  EXPECT_THROW(lire(10, court.Get()), Exception);
}

// Runs of raw fields larger than the copy buffer (two 200-byte values) are
// read in place from memory, field by field from another stream; two texts
// in a row, the second's serializer replaced after the layout: the first
// is still read directly, the second through its sub-container.
struct TFicheLarge {
  uint8_t A[200];
  uint8_t B[200];
  int32_t N;
  String Texte1;
  String Texte2;
};

TEST(SerialisateurParametreRecordLarge, LargeRunsAndAReplacedTextReadTheSameFields) {
  auto record = Creer<TSerialisateurParametreRecord>(true);
  const auto ajouter = [&](const IPtr<ISerialisateurParametre>& ASerialisateur) {
    record->GetChamp(record->AjouterChamps(1))->DefinirSerialisateur(ASerialisateur);
  };
  ajouter(Creer<TSerialisateurParametreRaw>(200, 1));
  ajouter(Creer<TSerialisateurParametreRaw>(200, 1));
  ajouter(Creer<TSerialisateurParametreRaw>(4, 4));
  ajouter(Creer<TSerialisateurParametreString>(true));
  ajouter(Creer<TSerialisateurParametreString>(true));
  record->CalculerDisposition();
  ASSERT_EQ(record->GetChamp(4)->Offset, static_cast<int32_t>(offsetof(TFicheLarge, Texte2)));
  record->GetChamp(4)->DefinirSerialisateur(Creer<TSerialisateurParametreString>(true));

  TFicheLarge fiche{};
  for (size_t i = 0; i < 200; ++i) {
    fiche.A[i] = static_cast<uint8_t>(i);
    fiche.B[i] = static_cast<uint8_t>(255 - i);
  }
  fiche.N = -42;
  fiche.Texte1 = u"première, plus longue qu'un texte court";
  fiche.Texte2 = u"seconde";
  const std::vector<uint8_t> octets = OctetsEcrits(record, &fiche);
  const auto verifier = [&](const TFicheLarge& ALue) {
    EXPECT_EQ(std::memcmp(ALue.A, fiche.A, sizeof fiche.A), 0);
    EXPECT_EQ(std::memcmp(ALue.B, fiche.B, sizeof fiche.B), 0);
    EXPECT_EQ(ALue.N, -42);
    EXPECT_EQ(ALue.Texte1, fiche.Texte1);
    EXPECT_EQ(ALue.Texte2, fiche.Texte2);
  };
  {
    TConteneurTenu conteneur(record, true);
    LireOctets(record, conteneur.Get(), octets);
    verifier(conteneur.Comme<TFicheLarge>());
  }
  TFluxPlein flux(1 << 20);
  flux.WriteBuffer(octets.data(), static_cast<int64_t>(octets.size()));
  flux.SetPosition(0);
  IPtr<IBinaryFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
  TConteneurTenu conteneur(record, true);
  record->Lire(conteneur.Get(), *formateur, TFSTout::Classe(), false);
  verifier(conteneur.Comme<TFicheLarge>());
}

// A run of three texts, one of them (or none) given another serializer
// after the layout: each text lands in its field, the others still read
// straight, whatever their place around the replaced one; texts of every
// kind (empty, short, long, accented, ill-formed) at the end of the stream
// too, where fewer bytes follow them than a block of the decoding.
struct TFicheTextes {
  String A;
  String B;
  String C;
};

TEST(SerialisateurParametreRecordTextes, ReplacedTextAtEachPlaceOfARun) {
  const TFicheTextes fiches[] = {
      {u"", u"court", u"un texte plus long qu'un bloc de seize octets"},
      {u"Prénom", u"12 rue des Écoles", u"é"},
      {u"\uFFFD", u"\U0001F600 après", u""},
  };
  for (int remplace = -1; remplace < 3; ++remplace) {
    auto record = Creer<TSerialisateurParametreRecord>(true);
    for (int i = 0; i < 3; ++i)
      record->GetChamp(record->AjouterChamps(1))->DefinirSerialisateur(Creer<TSerialisateurParametreString>(true));
    record->CalculerDisposition();
    if (remplace >= 0) record->GetChamp(remplace)->DefinirSerialisateur(Creer<TSerialisateurParametreString>(true));
    for (const TFicheTextes& fiche : fiches) {
      TConteneurTenu conteneur(record, true);
      conteneur.Comme<TFicheTextes>().B = u"ce qui était là avant, plus long que le texte lu";
      LireOctets(record, conteneur.Get(), OctetsEcrits(record, &fiche));
      const TFicheTextes& lue = conteneur.Comme<TFicheTextes>();
      EXPECT_EQ(lue.A, fiche.A) << remplace;
      EXPECT_EQ(lue.B, fiche.B) << remplace;
      EXPECT_EQ(lue.C, fiche.C) << remplace;
    }
  }
}

// A record standing alone (a table's stored record) is written from its
// storage: the same bytes as Ecrire through its sub-containers, into a
// binary formatter and an XML one, with serializers replaced after the
// layout; and its release empties every field as the fields' own releases
// do. Its fields: a run of raw ones, a text, a byte vector, a dynamic array
// of bytes, a nested record, a field whose serializer writes from the
// storage, an object written through its sub-container, a short.
struct TFicheSeule {
  int32_t N;
  uint8_t Trois[4];
  double D;
  String Texte;
  std::vector<uint8_t> Octets;
  void* Tableau;
  TFicheInterne Interne;
  std::vector<uint8_t> Marque;
  TObject* Objet;
  int16_t Court;
};

// Byte vectors written from the storage, counted, in a form of their own.
class TMarqueDepuisStockage : public TSerialisateurParametreOctets, public IEcritureDepuisStockage {
  QL_CLASSE(TMarqueDepuisStockage, TSerialisateurParametreOctets)

 public:
  TMarqueDepuisStockage() : TSerialisateurParametreOctets(true) {}
  void Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation,
              bool) override {
    AFormateur.EcrireBytes(ValeurDe(AConteneur));
  }
  void EcrireDepuisStockage(const void* AAdresse, IFormatter& AFormateur) override {
    ++Appels;
    AFormateur.EcrireBytes(ValeurTypee(AAdresse));
  }
  int32_t Appels = 0;
};

class SerialisateurParametreRecordSeul : public ::testing::Test {
 protected:
  void SetUp() override {
    test::DeclarerObjetsTest();
    FTableau->DefinirSerialisateurElements(Creer<TSerialisateurParametreRaw>(1, 1));
    Ajouter(Creer<TSerialisateurParametreRaw>(4, 4));
    Ajouter(Creer<TSerialisateurParametreRaw>(3, 1));
    Ajouter(Creer<TSerialisateurParametreFlottant>(8, 8));
    Ajouter(Creer<TSerialisateurParametreString>(true));
    Ajouter(Creer<TSerialisateurParametreOctets>(true));
    Ajouter(FTableau);
    Ajouter(Interne());
    Ajouter(FMarque);
    Ajouter(SerialisateurObjet());
    Ajouter(Creer<TSerialisateurParametreRaw>(2, 2));
    FRecord->CalculerDisposition();
    void* bloc = FTableau->AllouerTableau(5);
    std::memcpy(bloc, "abcde", 5);
    FFiche = TFicheSeule{-7, {1, 2, 3, 0},
                         2.5, u"un texte plus long que la place d'une chaîne courte",
                         {9, 8, 7}, bloc,
                         {u"intérieur", 12}, {0xFE, 0xFF},
                         nullptr, 300};
  }
  void TearDown() override {
    FRecord->LibererValeur(&FFiche, true);
    EXPECT_EQ(TObjetTestBase::FVivants, 0);
  }
  // The object's field: through its sub-container.
  virtual IPtr<ISerialisateurParametre> SerialisateurObjet() {
    return Creer<TSerialisateurParametreObject>(TObjetTestBase::ClassInfo());
  }
  static IPtr<TSerialisateurParametreRecord> Interne() {
    auto record = Creer<TSerialisateurParametreRecord>(true);
    record->GetChamp(record->AjouterChamps(1))->DefinirSerialisateur(Creer<TSerialisateurParametreString>(true));
    record->GetChamp(record->AjouterChamps(1))->DefinirSerialisateur(Creer<TSerialisateurParametreRaw>(4, 4));
    record->CalculerDisposition();
    return record;
  }
  void Ajouter(const IPtr<ISerialisateurParametre>& ASerialisateur) {
    FRecord->GetChamp(FRecord->AjouterChamps(1))->DefinirSerialisateur(ASerialisateur);
  }
  // The fiche written by Ecrire or by EcrireSansCouplage, within a section.
  std::vector<uint8_t> Ecrits(bool ASeul, bool AXml) {
    TConteneurTenu conteneur(FRecord, true);
    FRecord->CopierValeur(&FFiche, conteneur.Valeur(), false);
    IPtr<IFormatter> formateur;
    TBytesStream* flux = nullptr;
    if (AXml) {
      formateur = Creer<TFormateurXml>();
    } else {
      flux = new TBytesStream;
      formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), flux, true);
    }
    formateur->EcrireDebutSection(u"Fiche");
    if (ASeul)
      FRecord->EcrireSansCouplage(conteneur.Get(), *formateur, TFSTout::Classe(), false);
    else
      FRecord->Ecrire(conteneur.Get(), *formateur, TFSTout::Classe(), false);
    formateur->EcrireFinSection();
    return static_cast<TMemoryStream*>(formateur->GetFlux())->Bytes();
  }
  void VerifierEcritsSeul(const char* ACas) {
    for (const bool xml : {false, true}) {
      const int32_t avant = FMarque->Appels;
      EXPECT_EQ(Ecrits(true, xml), Ecrits(false, xml)) << ACas << (xml ? " XML" : " binaire");
      EXPECT_EQ(FMarque->Appels, avant + 1) << ACas;
    }
  }

  IPtr<TSerialisateurParametreRecord> FRecord = Creer<TSerialisateurParametreRecord>(true);
  IPtr<TSerialisateurParametreTableauDynamique> FTableau = Creer<TSerialisateurParametreTableauDynamique>(true);
  IPtr<TMarqueDepuisStockage> FMarque = Creer<TMarqueDepuisStockage>();
  TFicheSeule FFiche{};
};

TEST_F(SerialisateurParametreRecordSeul, WritesFromTheStorageTheBytesOfEcrire) {
  ASSERT_EQ(FRecord->GetChamp(6)->Offset, static_cast<int32_t>(offsetof(TFicheSeule, Interne)));
  ASSERT_EQ(FRecord->GetChamp(9)->Offset, static_cast<int32_t>(offsetof(TFicheSeule, Court)));
  ASSERT_EQ(FRecord->Taille(), static_cast<int32_t>(sizeof(TFicheSeule)));
  VerifierEcritsSeul("tel quel");
  // Read back whole.
  TConteneurTenu conteneur(FRecord, true);
  LireOctets(FRecord, conteneur.Get(), OctetsEcrits(FRecord, &FFiche));
  const TFicheSeule& lue = conteneur.Comme<TFicheSeule>();
  EXPECT_EQ(lue.N, -7);
  EXPECT_EQ(lue.Texte, FFiche.Texte);
  EXPECT_EQ(lue.Octets, FFiche.Octets);
  ASSERT_EQ(NombreElementsTableauDynamique(lue.Tableau), 5);
  EXPECT_EQ(std::memcmp(lue.Tableau, "abcde", 5), 0);
  EXPECT_EQ(lue.Interne.Texte, u"intérieur");
  EXPECT_EQ(lue.Marque, FFiche.Marque);
  EXPECT_EQ(lue.Court, 300);

  // Empty values, and serializers replaced after the layout: a raw field of
  // the run, the nested record, the array's elements.
  FFiche.Texte.clear();
  FFiche.Octets.clear();
  FTableau->LibererValeur(&FFiche.Tableau, true);
  VerifierEcritsSeul("vides");
  FRecord->GetChamp(1)->DefinirSerialisateur(Creer<TSerialisateurParametreRaw>(3, 1));
  FRecord->GetChamp(6)->DefinirSerialisateur(Interne());
  FTableau->DefinirSerialisateurElements(Creer<TSerialisateurParametreRaw>(1, 1));
  FFiche.Tableau = FTableau->AllouerTableau(2);
  VerifierEcritsSeul("remplacés");
}

TEST_F(SerialisateurParametreRecordSeul, ReleaseEmptiesEveryField) {
  for (const bool remplace : {false, true}) {
    if (remplace) {
      FRecord->GetChamp(1)->DefinirSerialisateur(Creer<TSerialisateurParametreRaw>(3, 1));
      FRecord->GetChamp(3)->DefinirSerialisateur(Creer<TSerialisateurParametreString>(true));
    }
    TConteneurTenu conteneur(FRecord, true);
    FRecord->CopierValeur(&FFiche, conteneur.Valeur(), false);
    TFicheSeule& copie = conteneur.Comme<TFicheSeule>();
    copie.Trois[3] = 0xAA;
    FRecord->LibererValeur(conteneur.Valeur(), true);
    EXPECT_EQ(copie.N, 0) << remplace;
    EXPECT_EQ(std::memcmp(copie.Trois, "\0\0\0\0", 4), 0) << remplace;
    EXPECT_EQ(copie.D, 0.0) << remplace;
    EXPECT_TRUE(copie.Texte.empty()) << remplace;
    EXPECT_TRUE(copie.Octets.empty()) << remplace;
    EXPECT_EQ(copie.Tableau, nullptr) << remplace;
    EXPECT_TRUE(copie.Interne.Texte.empty()) << remplace;
    EXPECT_EQ(copie.Interne.M, 0) << remplace;
    EXPECT_TRUE(copie.Marque.empty()) << remplace;
    EXPECT_EQ(copie.Court, 0) << remplace;
    // The fiche's own array keeps its reference.
    EXPECT_EQ(std::memcmp(FFiche.Tableau, "abcde", 5), 0);
  }
}

// Without the object (its place a raw pointer), every field of the fiche and
// of its nested record is written from the storage by one flat plan: the
// bytes of Ecrire still, and still once the plan no longer holds (a field of
// the nested record given another serializer; the nested record given one
// more field, in its padding, and laid out again alone; the array's elements
// replaced), and once the fiche is laid out anew.
class SerialisateurParametreRecordAplati : public SerialisateurParametreRecordSeul {
 protected:
  IPtr<ISerialisateurParametre> SerialisateurObjet() override { return Creer<TSerialisateurParametreRaw>(8, 8); }
};

TEST_F(SerialisateurParametreRecordAplati, WritesTheBytesOfEcrireWhileThePlanHoldsAndAfter) {
  ASSERT_EQ(FRecord->Taille(), static_cast<int32_t>(sizeof(TFicheSeule)));
  VerifierEcritsSeul("tel quel");
  auto* interne = dynamic_cast<TSerialisateurParametreRecord*>(FRecord->GetChamp(6)->Serialisateur.Get());
  ASSERT_NE(interne, nullptr);
  interne->GetChamp(1)->DefinirSerialisateur(Creer<TSerialisateurParametreRaw>(3, 4));
  VerifierEcritsSeul("champ interne remplacé");
  interne->CalculerDisposition();
  FRecord->CalculerDisposition();
  VerifierEcritsSeul("disposé à nouveau");
  interne->GetChamp(interne->AjouterChamps(1))->DefinirSerialisateur(Creer<TSerialisateurParametreRaw>(1, 1));
  interne->CalculerDisposition();
  ASSERT_EQ(interne->Taille(), static_cast<int32_t>(sizeof(TFicheInterne)));
  VerifierEcritsSeul("interne disposé à nouveau seul");
  FRecord->CalculerDisposition();
  VerifierEcritsSeul("disposé à nouveau avec l'interne");
  FTableau->DefinirSerialisateurElements(Creer<TSerialisateurParametreRaw>(1, 1));
  VerifierEcritsSeul("éléments remplacés");
}

}  // namespace
}  // namespace ql::test_SerialisateurParametreRecord
