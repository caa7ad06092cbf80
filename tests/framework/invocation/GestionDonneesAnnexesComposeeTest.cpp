#include "framework/invocation/GestionDonneesAnnexesComposee.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "framework/base/Encodage.h"
#include "framework/base/Flux.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/CustomFormateur.h"
#include "framework/serialisation/MetaInfo.h"
#include "tests/commun/MessageLeve.h"
#include "tests/framework/serialisation/resultats/OctetsBinaires.h"

namespace ql::test_GestionDonneesAnnexesComposee {
namespace {

using TJournal = std::vector<std::string>;

// What the test objects did, in order (the managers read back from a stream
// are made by the class registry, so the journal is shared).
TJournal& JournalAnnexes() {
  static TJournal journal;
  return journal;
}

class TTransactionEssai : public TImplemente<TObjetInterfacable, ITransactionBackendServices> {
 public:
  explicit TTransactionEssai(std::string ANom, bool AEchecAuDebut = false)
      : TImplemente(true), FNom(std::move(ANom)), FEchecAuDebut(AEchecAuDebut) {}

  int32_t Commencer(const IPtr<IJournalInvocationsServices>&) override {
    JournalAnnexes().push_back(FNom + " commence");
    if (FEchecAuDebut) throw Exception(u"base indisponible");
    return 1;
  }
  void Terminer(bool ASucces) override { JournalAnnexes().push_back(FNom + (ASucces ? " reussi" : " echoue")); }

 private:
  std::string FNom;
  bool FEchecAuDebut;
};

// An annex-data manager that sends its name with each call and, on the
// serving side, answers a transaction named after what it read.
class TGestionAnnexesEssai : public TImplemente<TObjetSerialisable, IGestionDonneesAnnexes> {
  QL_CLASSE(TGestionAnnexesEssai, TObjetSerialisable)

 public:
  explicit TGestionAnnexesEssai(bool ALibererALaDerniereReference) : TImplemente(ALibererALaDerniereReference) {}
  explicit TGestionAnnexesEssai(String ANom) : TImplemente(true), Nom(std::move(ANom)) {}

  void Ecrire(IFormatter& AFormateur, uint32_t) override { AFormateur.EcrireString(Nom); }
  IPtr<ITransactionBackendServices> Lire(IFormatter& AFormateur, uint32_t) override {
    const std::string lu = StringVersUtf8(AFormateur.LireString());
    JournalAnnexes().push_back(StringVersUtf8(Nom) + " lit " + lu);
    return Creer<TTransactionEssai>(lu);
  }

  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    TObjetSerialisable::Serialiser(AFormateur, AFormat);
    AFormateur.EcrireString(Nom);
  }
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    TObjetSerialisable::Deserialiser(AFormateur, AFormat);
    Nom = AFormateur.LireString();
  }

  String Nom;
};

// A serializable object that is no annex-data manager.
class TObjetSansAnnexesEssai : public TObjetSerialisable {
  QL_CLASSE(TObjetSansAnnexesEssai, TObjetSerialisable)

 public:
  using TObjetSerialisable::TObjetSerialisable;
};

struct TDeclarationsEssai {
  TDeclarationsEssai() {
    QL_DECLARER_META_INFO_CLASSE(TGestionAnnexesEssai);
    QL_DECLARER_META_INFO_CLASSE(TObjetSansAnnexesEssai);
  }
} const DeclarationsEssai;

IPtr<IGestionDonneesAnnexes> Gestion(String ANom) { return Creer<TGestionAnnexesEssai>(std::move(ANom)); }

IPtr<IBinaryFormatter> Ecrivain() { return Creer<TBinaryFormatter>(TEncoding::UTF8(), nullptr, true); }

IPtr<IBinaryFormatter> LecteurDe(const IPtr<IBinaryFormatter>& AEcrivain) {
  const auto octets = static_cast<TMemoryStream*>(AEcrivain->GetFlux())->Bytes();
  return Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(octets), true);
}

class GestionDonneesAnnexes : public ::testing::Test {
 protected:
  void SetUp() override { JournalAnnexes().clear(); }
};

TEST_F(GestionDonneesAnnexes, ComposerGardeNilOuLUniqueElement) {
  const auto m = Gestion(u"M");
  EXPECT_EQ(ComposerGestionsDonneesAnnexes({nullptr, m, nullptr}), m);
  EXPECT_EQ(ComposerGestionsDonneesAnnexes({nullptr, nullptr}), nullptr);
  EXPECT_EQ(ComposerGestionsDonneesAnnexes({}), nullptr);

  const IPtr<ITransactionBackendServices> t = Creer<TTransactionEssai>("T");
  EXPECT_EQ(ComposerTransactionsBackend({nullptr, t}), t);
  EXPECT_EQ(ComposerTransactionsBackend({nullptr}), nullptr);

  const auto composee = ComposerGestionsDonneesAnnexes({Gestion(u"A"), nullptr, Gestion(u"B")});
  auto* objet = dynamic_cast<TGestionDonneesAnnexesComposee*>(composee.Get());
  ASSERT_NE(objet, nullptr);
  EXPECT_EQ(objet->Gestions().size(), 2u);
}

TEST_F(GestionDonneesAnnexes, TransactionQuiNeCommencePasTermineLesPrecedentesEnEchec) {
  const auto composee = ComposerTransactionsBackend(
      {Creer<TTransactionEssai>("t1"), Creer<TTransactionEssai>("t2", true), Creer<TTransactionEssai>("t3")});
  EXPECT_THROW(composee->Commencer(nullptr), Exception);
  EXPECT_EQ(JournalAnnexes(), (TJournal{"t1 commence", "t2 commence", "t1 echoue"}));
}

TEST_F(GestionDonneesAnnexes, TransactionsCommenceesDansLOrdreTermineesALEnvers) {
  const auto composee = ComposerTransactionsBackend(
      {Creer<TTransactionEssai>("t1"), Creer<TTransactionEssai>("t2"), Creer<TTransactionEssai>("t3")});
  EXPECT_EQ(composee->Commencer(nullptr), 3);
  composee->Terminer(true);
  EXPECT_EQ(JournalAnnexes(),
            (TJournal{"t1 commence", "t2 commence", "t3 commence", "t3 reussi", "t2 reussi", "t1 reussi"}));
}

TEST_F(GestionDonneesAnnexes, CompositeEnvoyeAuClientPuisDonneesDUnAppelAllerRetour) {
  // The serving side's composite travels to the client...
  const IPtr<IInterface> serveur(Creer<TGestionDonneesAnnexesComposee>(
      std::vector<IPtr<IGestionDonneesAnnexes>>{Gestion(u"session"), Gestion(u"base")}));
  auto ecrivain = Ecrivain();
  ecrivain->EcrireObjet(serveur, TFSTout::Classe());
  auto lecteur = LecteurDe(ecrivain);
  const IPtr<IGestionDonneesAnnexes> client =
      Interroger<IGestionDonneesAnnexes>(lecteur->LireObjet(TFSTout::Classe()));
  ASSERT_TRUE(client);
  EXPECT_EQ(lecteur->GetFlux()->GetPosition(), lecteur->GetFlux()->GetSize());
  const auto& gestions = dynamic_cast<TGestionDonneesAnnexesComposee&>(*client).Gestions();
  ASSERT_EQ(gestions.size(), 2u);
  EXPECT_EQ(dynamic_cast<TGestionAnnexesEssai&>(*gestions[0]).Nom, u"session");
  EXPECT_EQ(dynamic_cast<TGestionAnnexesEssai&>(*gestions[1]).Nom, u"base");

  // ...which writes the annex data of a call in the order the server reads it.
  auto donnees = Ecrivain();
  client->Ecrire(*donnees, 0);
  auto lecture = LecteurDe(donnees);
  const auto transaction = Interroger<IGestionDonneesAnnexes>(serveur)->Lire(*lecture, 0);
  ASSERT_TRUE(transaction);
  transaction->Commencer(nullptr);
  EXPECT_EQ(JournalAnnexes(), (TJournal{"session lit session", "base lit base", "session commence", "base commence"}));
}

TEST_F(GestionDonneesAnnexes, LectureRefuseUnObjetEtrangerOuUnNombreImpossible) {
  auto composee = Creer<TGestionDonneesAnnexesComposee>(std::vector<IPtr<IGestionDonneesAnnexes>>{Gestion(u"x")});

  auto etranger = Ecrivain();
  etranger->EcrireInteger(1);
  etranger->EcrireObjet(IPtr<IInterface>(Creer<TObjetSansAnnexesEssai>(true)), TFSTout::Classe());
  EXPECT_THROW(composee->Deserialiser(*LecteurDe(etranger), TFSTout::Classe()), Exception);

  auto tropGrand = Ecrivain();
  tropGrand->EcrireInteger(1000000);
  EXPECT_THROW(composee->Deserialiser(*LecteurDe(tropGrand), TFSTout::Classe()), EReadError);
  auto negatif = Ecrivain();
  negatif->EcrireInteger(-1);
  EXPECT_THROW(composee->Deserialiser(*LecteurDe(negatif), TFSTout::Classe()), EReadError);

  // A refused read leaves the managers as they were.
  ASSERT_EQ(composee->Gestions().size(), 1u);
  EXPECT_EQ(dynamic_cast<TGestionAnnexesEssai&>(*composee->Gestions()[0]).Nom, u"x");
}

}  // namespace
}  // namespace ql::test_GestionDonneesAnnexesComposee

namespace ql::test_GestionDonneesAnnexesComposee {
namespace {

using tests::Lecteur;
using tests::TOctets;
using tests::operator+;

TOctets CompositesImbriques(int32_t AProfondeur) {
  return tests::ObjetsImbriques("TGESTIONDONNEESANNEXESCOMPOSEE", AProfondeur);
}

IPtr<IInterface> LireGestion(const TOctets& AOctets) {
  return Lecteur(AOctets)->LireObjet(TFSTout::Classe(), nullptr, IGestionDonneesAnnexes::IID);
}

TEST(GestionDonneesAnnexesImbriquees, NestingIsRefusedBeyondTheFormattersDepthOnEveryThread) {
  EXPECT_TRUE(LireGestion(CompositesImbriques(kProfondeurMaxObjetsLus)));
  EXPECT_EQ(MessageLeve<EReadError>([] { LireGestion(CompositesImbriques(kProfondeurMaxObjetsLus + 1)); }),
            u"Erreur de lecture du flux");
  // Deep enough to overflow any stack if each level were read.
  EXPECT_EQ(MessageLeve<EReadError>([] { LireGestion(CompositesImbriques(100000)); }), u"Erreur de lecture du flux");
  // The depth counts nesting, not objects read one after another.
  EXPECT_TRUE(LireGestion(CompositesImbriques(kProfondeurMaxObjetsLus)));

  // A secondary thread has the same bound, and its own count.
  String message;
  std::thread([&] {
    EXPECT_TRUE(LireGestion(CompositesImbriques(kProfondeurMaxObjetsLus)));
    message = MessageLeve<EReadError>([] { LireGestion(CompositesImbriques(100000)); });
  }).join();
  EXPECT_EQ(message, u"Erreur de lecture du flux");
}

}  // namespace
}  // namespace ql::test_GestionDonneesAnnexesComposee
