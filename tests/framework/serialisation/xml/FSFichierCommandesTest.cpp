#include "framework/serialisation/xml/FSFichierCommandes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/base/Flux.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/ObjetSerialisable.h"

namespace ql::test_FSFichierCommandes {
namespace {

// A journalled command: its command form is shorter than its whole form.
class TCommandeEssai : public TImplemente<TObjetSerialisable, IFSFichierCommandes> {
  QL_CLASSE(TCommandeEssai, TObjetSerialisable)

 public:
  explicit TCommandeEssai(bool ALiberer = true) : TImplemente(ALiberer) {}

  // The leading "tout" marks the whole form: were it used in place of the command form, the bytes
  // would no longer match those the first test expects.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    FFormats.push_back(AFormat);
    AFormateur.EcrireString(u"tout");
    AFormateur.EcrireString(Cible);
    AFormateur.EcrireInteger(Valeur);
  }
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    FFormats.push_back(AFormat);
    // The marker is read and dropped, otherwise Cible would receive "tout" and Valeur would be
    // read from the wrong place.
    AFormateur.LireString();
    Cible = AFormateur.LireString();
    Valeur = AFormateur.LireInteger();
  }
  void SerialiserFichierCommandes(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    FFormats.push_back(AFormat);
    // Counted on writing and on reading alike, so an object that has been through just one of the
    // two holds 1.
    ++FParCommande;
    AFormateur.EcrireString(Cible);
    AFormateur.EcrireInteger(Valeur);
  }
  void DeserialiserFichierCommandes(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    FFormats.push_back(AFormat);
    ++FParCommande;
    Cible = AFormateur.LireString();
    Valeur = AFormateur.LireInteger();
  }

  String Cible;
  int32_t Valeur = 0;
  int FParCommande = 0;
  // One entry per call of any of the four operations, so a second or stray call shows up as an
  // extra element.
  std::vector<TypeClasseFormatSerialisation> FFormats;
};

// An object that knows only the general format.
class TObjetToutSeul : public TObjetSerialisable {
  QL_CLASSE(TObjetToutSeul, TObjetSerialisable)

 public:
  explicit TObjetToutSeul(bool ALiberer = true) : TObjetSerialisable(ALiberer) {}
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    FFormat = AFormat;
    AFormateur.EcrireInteger(Valeur);
  }
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    FFormat = AFormat;
    Valeur = AFormateur.LireInteger();
  }
  int32_t Valeur = 0;
  // Stays null until an operation has run, so equality with kFormat also proves that a call took
  // place.
  TypeClasseFormatSerialisation FFormat = nullptr;
};

// No format interface at all.
class TMuet : public TObjetInterfacable {
 public:
  TMuet() : TObjetInterfacable(true) {}
};

// The constructor does the declaring as a side effect of building the constant below, during
// static initialisation.
struct TDeclarations {
  TDeclarations() {
    QL_DECLARER_META_INFO_CLASSE(TCommandeEssai);
    QL_DECLARER_META_INFO_CLASSE(TObjetToutSeul);
  }
} const Declarations;

const TypeClasseFormatSerialisation kFormat = TFSFichierCommandes::Classe();

// With no stream given, the formatter supplies its own; the unchecked cast relies on that one
// being a TMemoryStream. The bytes are returned by value, so they outlive the formatter.
std::vector<uint8_t> Ecrire(const IPtr<IInterface>& AObjet) {
  IPtr<IBinaryFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), nullptr, true);
  formateur->EcrireObjet(AObjet, kFormat);
  return static_cast<TMemoryStream*>(formateur->GetFlux())->Bytes();
}

IPtr<IInterface> Lire(const std::vector<uint8_t>& AOctets) {
  IPtr<IBinaryFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(AOctets), true);
  IPtr<IInterface> objet = formateur->LireObjet(kFormat);
  // The reading must use up exactly what was written; a leftover byte means the two directions
  // disagree. EXPECT and not ASSERT, which cannot be used in a function that returns a value.
  EXPECT_EQ(formateur->GetFlux()->GetPosition(), formateur->GetFlux()->GetSize());
  return objet;
}

// The expected bytes of a string: a four-byte length, low byte first, then the UTF-8 text. Only
// the low byte is filled in, so the text must stay under 256 bytes. "Élèves" has six letters but
// eight bytes, giving 08 00 00 00 and then the text.
std::vector<uint8_t> Chaine(const char* ATexte) {
  const std::string texte(ATexte);
  // Sized at once: g++ 12 warns wrongly (-Warray-bounds) on an insert
  // after a list-initialised vector.
  std::vector<uint8_t> octets(4 + texte.size());
  octets[0] = static_cast<uint8_t>(texte.size());
  std::copy(texte.begin(), texte.end(), octets.begin() + 4);
  return octets;
}

TEST(FSFichierCommandes, UneCommandeSEcritEtSeRelitParSesPropresOperations) {
  IPtr<TCommandeEssai> commande = Creer<TCommandeEssai>();
  commande->Cible = u"Élèves";
  commande->Valeur = 258;
  const std::vector<uint8_t> octets = Ecrire(IPtr<IInterface>(commande));

  // The class's name, then the command form only (no "tout").
  std::vector<uint8_t> attendu = Chaine("TCOMMANDEESSAI");
  for (uint8_t o : Chaine("Élèves")) attendu.push_back(o);
  // 258 is 0x0102, so its two low bytes differ and the order 02 01 00 00 is really tested.
  for (uint8_t o : {0x02, 0x01, 0x00, 0x00}) attendu.push_back(o);
  EXPECT_EQ(octets, attendu);
  EXPECT_EQ(commande->FParCommande, 1);
  EXPECT_EQ(commande->FFormats, std::vector<TypeClasseFormatSerialisation>{kFormat});

  IPtr<IFSFichierCommandes> lue;
  // lue keeps the object alive after the temporary returned by Lire is gone; the plain pointer
  // below is only valid as long as lue is.
  ASSERT_TRUE(Supports<IFSFichierCommandes>(Lire(octets), lue));
  auto* objet = dynamic_cast<TCommandeEssai*>(lue.Get());
  ASSERT_NE(objet, nullptr);
  EXPECT_EQ(objet->Cible, u"Élèves");
  EXPECT_EQ(objet->Valeur, 258);
  // This is a new object whose count began at 0, so the 1 comes from the reading alone.
  EXPECT_EQ(objet->FParCommande, 1);
  EXPECT_EQ(objet->FFormats, std::vector<TypeClasseFormatSerialisation>{kFormat});
}

TEST(FSFichierCommandes, LesAutresObjetsSontTraitesCommeParLeFormatGeneral) {
  IPtr<TObjetToutSeul> objet = Creer<TObjetToutSeul>();
  objet->Valeur = -5;
  const std::vector<uint8_t> octets = Ecrire(IPtr<IInterface>(objet));
  // The general operation is called, yet it is told of the command-file format and not of the
  // general one.
  EXPECT_EQ(objet->FFormat, kFormat);

  IPtr<IFSTout> lu;
  ASSERT_TRUE(Supports<IFSTout>(Lire(octets), lu));
  auto* relu = dynamic_cast<TObjetToutSeul*>(lu.Get());
  ASSERT_NE(relu, nullptr);
  EXPECT_EQ(relu->Valeur, -5);
  EXPECT_EQ(relu->FFormat, kFormat);

  // Neither interface: nothing written, nothing read.
  IPtr<IBinaryFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), nullptr, true);
  IPtr<IInterface> muet(Creer<TMuet>());
  // Called on the format directly, because EcrireObjet puts the class's name in the stream and the
  // size could not then be 0.
  kFormat->Serialiser(muet, *formateur);
  kFormat->Deserialiser(muet, *formateur);
  EXPECT_EQ(formateur->GetFlux()->GetSize(), 0);
}

TEST(FSFichierCommandes, UnFichierDeCommandesTronqueEstRefuse) {
  IPtr<TCommandeEssai> commande = Creer<TCommandeEssai>();
  commande->Cible = u"abc";
  std::vector<uint8_t> octets = Ecrire(IPtr<IInterface>(commande));
  // The stream has 29 bytes: 4 + 14 for the name, 4 + 3 for "abc", 4 for Valeur. Cutting two
  // leaves the name and Cible whole, so the failure comes in the middle of the integer, inside the
  // command's own reading.
  octets.resize(octets.size() - 2);
  IPtr<IBinaryFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(octets), true);
  EXPECT_THROW(formateur->LireObjet(kFormat), EReadError);
}

TEST(FSFichierCommandes, LInterfaceEstConnueParSonNom) {
  IPtr<ICacheGuid> entree;
  // TDeclarations does not declare the interface, so its entry has to come from the framework's
  // own registration.
  ASSERT_TRUE(Supports<ICacheGuid>(TSingletonMetaInfo::GetMetaInfoParNom(u"IFSFichierCommandes"), entree));
  EXPECT_EQ(entree->GetGuid(), IFSFichierCommandes::IID);
}

}  // namespace
}  // namespace ql::test_FSFichierCommandes
