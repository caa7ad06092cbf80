/*
 * Checks the user base's file object first in memory, then through real files. Declaring a data
 * version with SetVersionDonnees creates the blocks of that version, which GetCorps then hands out
 * by table, while VerifierEntete and AccepteProduit judge a header's version and product. The file
 * tests write one base, patch product or version in the header bytes and open the result with a
 * newly made base, so that a refused file can be seen to leave no countries behind.
 */
#include "controller/baseutilisateurs/NetBaseUTI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "controller/baseutilisateurs/notifications/TablesNotificationsApplicatives.h"
#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"
#include "data/netbase/NetDonneeNotification.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/baseutilisateurs/fichier/FichierBaseUTIDeTest.h"

namespace ql::test_NetBaseUTI {
namespace {

using tests::TFichierProfilsDeTest;
using tests::TInstanciateurBaseUTIFichierDeTest;
using tests::TOctetsFichierUTI;

// Records the versions the base tells its interventions.
class TInterventionsEnregistreuses : public TInterventionsBaseUtilisateurs {
 public:
  TInterventionsEnregistreuses() : TInterventionsBaseUtilisateurs(nullptr, true) {}
  // Each call adds an entry, so the list shows how many times the base spoke as well as what it
  // said.
  void SurBaseOuverte(const TypeVersion& AVersion) override { Versions.push_back(AVersion.EnChaine()); }
  std::vector<String> Versions;
};

TEST(NetBaseUTI, ConstructionAndProductDefinition) {
  const IPtr<TNetBaseUTI> base = Creer<TInstanciateurBaseUTIFichierDeTest>()->Instancier();
  EXPECT_EQ(base->GetModesOuvertureFichier(), kModeOuvertureBaseUTILectureEcriture);
  ASSERT_TRUE(base->GetInterlocuteur());
  EXPECT_EQ(base->GetInterlocuteur()->GetRoles(), 8192u);
  EXPECT_EQ(base->GetProduit(), PQL_KX);
  EXPECT_EQ(base->GetVersionCourante().Numeros, (std::vector<uint32_t>{10, 0, 0, 1}));
  TNetBaseUTI::DefinirProduitEtVersion(*base, PQL_Reserve2, 7, 1u << 5);
  EXPECT_EQ(base->GetVersionCourante().Numeros, (std::vector<uint32_t>{10, 0, 0, 7}));
  EXPECT_EQ(base->GetProduit(), PQL_Reserve2);
  EXPECT_EQ(base->GetProduitsAcceptes(), 1u << 5);
  base->SetModesOuvertureFichier(kModeOuvertureBaseUTILectureEcriture | kModeOuvertureBaseUTILectureSeule);
  // The modes combine as bits, and the two together read back as 3.
  EXPECT_EQ(base->GetModesOuvertureFichier(), 3);
}

TEST(NetBaseUTI, ACloneTakesTheVersionToWrite) {
  const IPtr<TNetBaseUTI> base = Creer<TInstanciateurBaseUTIFichierDeTest>()->Instancier();
  TNetBaseUTI::DefinirProduitEtVersion(*base, PQL_KX, 3, 0);
  base->SetVersionDonnees(TypeVersion::Create({10, 0, 0, 3}), true);
  const IPtr<TNetBase> clone = base->Cloner();
  auto* cloneUTI = dynamic_cast<TNetBaseUTI*>(clone.Get());
  ASSERT_NE(cloneUTI, nullptr);
  EXPECT_EQ(cloneUTI->GetVersionCourante().Numeros, (std::vector<uint32_t>{10, 0, 0, 3}));
  // The clone points to the same table base as the original: the records are shared, not copied.
  EXPECT_EQ(cloneUTI->GetBaseUTI(), base->GetBaseUTI());
}

TEST(NetBaseUTI, AcceptsItsOwnProductAndThoseOfItsSet) {
  struct TCas {
    int32_t Produit;
    uint32_t Acceptes;
    bool Accepte;
  };
  // Product 4 is the base's own and passes with an empty set; the others need their bit, so 3
  // passes with 1 << 3 and 5 fails with 1 << 4. Product 31 uses the last bit. 32 and -1 have no
  // bit in a 32-bit set and are refused even when it is full; shifting by such a count would be
  // undefined behaviour.
  const TCas cas[] = {
      {4, 0, true},         {3, 0, false},           {3, 1u << 3, true},      {0, 0, false},
      {31, 1u << 31, true}, {32, 0xFFFFFFFFu, false}, {-1, 0xFFFFFFFFu, false}, {5, 1u << 4, false},
  };
  for (const TCas& c : cas) {
    const IPtr<TNetBaseUTI> base = Creer<TInstanciateurBaseUTIFichierDeTest>(c.Acceptes)->Instancier();
    EXPECT_EQ(base->AccepteProduit(c.Produit), c.Accepte) << c.Produit << " " << c.Acceptes;
  }
}

TEST(NetBaseUTI, OnlyTheFirstTwoNumbersOfANewerVersionAreJudged) {
  const IPtr<TNetBaseUTI> base = Creer<TInstanciateurBaseUTIFichierDeTest>()->Instancier();
  struct TCas {
    std::vector<uint32_t> Version;
    int32_t Verdict;
  };
  const TCas cas[] = {{{10, 1, 0, 0}, -1}, {{11}, -1}, {{10, 0, 5, 0}, 1}, {{10}, 1}, {{8, 0, 5}, 1}};
  for (const TCas& c : cas) {
    String erreur;
    EXPECT_EQ(base->VerifierEntete(kEnteteNetBaseValide, TypeVersion::Create(c.Version), erreur), c.Verdict)
        << StringVersUtf8(TypeVersion::Create(c.Version).EnChaine());
    // The error text is filled only for the verdict -1 and stays empty otherwise.
    EXPECT_EQ(erreur, c.Verdict == -1 ? u"La base que vous souhaitez ouvrir a été enregistrée avec une version supérieure"
                                      : u"");
  }
}

TEST(NetBaseUTI, DataOlderThanSixIsRefusedBeforeAnythingIsDeclared) {
  const IPtr<TNetBaseUTI> base = Creer<TInstanciateurBaseUTIFichierDeTest>()->Instancier();
  for (const std::vector<uint32_t>& version : {std::vector<uint32_t>{5, 9, 9, 9}, std::vector<uint32_t>{1}}) {
    // The refusal is an exception thrown by the declaration itself, and the lines below check that
    // it left the list of blocks empty.
    EXPECT_EQ(MessageLeve([&] { base->SetVersionDonnees(TypeVersion::Create(version), true); }),
              u"La version de la base utilisateurs est trop ancienne.");
    EXPECT_EQ(base->GetNombreNetDonnees(), 0);
    EXPECT_TRUE(tests::FichierProfils(*base).GetNetDonnees().empty());
  }
}

TEST(NetBaseUTI, TheDeclarationListsTheTablesOfTheVersionThenTheNotifications) {
  const IPtr<TNetBaseUTI> base = Creer<TInstanciateurBaseUTIFichierDeTest>()->Instancier();
  base->SetVersionDonnees(TypeVersion::Create({10, 0, 0, 1}), true);
  const std::vector<TCustomNetDonnee*>& items = tests::FichierProfils(*base).GetNetDonnees();
  ASSERT_FALSE(items.empty());
  EXPECT_NE(dynamic_cast<TNetDonneeNotification*>(items.back()), nullptr);
  EXPECT_EQ(static_cast<int32_t>(items.size()), base->GetNombreNetDonnees());
  // The file's blocks follow the order of the tables.
  std::vector<String> noms;
  // Stops before the last item, which is the notifications block and belongs to no table.
  for (size_t i = 0; i + 1 < items.size(); ++i) noms.push_back(items[i]->GetNom());
  // Walks the tables in the order of their enumeration. Here n counts the declared blocks and
  // moves on only when a table has a body, so a table absent from this version does not shift the
  // comparison.
  for (size_t i = 0, n = 0; i < kNombreTablesFichierUTI; ++i) {
    TNetXi* corps = base->GetCorps(static_cast<TypeTableFichierUTI>(i));
    if (corps == nullptr) continue;
    // Stops the test before the index below could run past the names.
    ASSERT_LT(n, noms.size());
    EXPECT_EQ(corps->GetNom(), noms[n++]);
  }
  ASSERT_NE(base->GetCorps(TFU_FamilleBU), nullptr);
  EXPECT_EQ(base->GetCorps(TFU_FamilleBU)->GetNom(), u"FAMILLEBU");
  EXPECT_EQ(base->GetCorps(TFU_RelationFamilleBU)->GetNom(), u"RELATIONFAMILLEBU");
}

TEST(NetBaseUTI, ABodyGoneIsNoLongerHandedOut) {
  const IPtr<TNetBaseUTI> base = Creer<TInstanciateurBaseUTIFichierDeTest>()->Instancier();
  base->SetVersionDonnees(TypeVersion::Create({10, 0, 0, 1}), true);
  ASSERT_NE(base->GetCorps(TFU_PaysBU), nullptr);
  base->ViderNetDonnees();
  // Once the blocks are emptied, GetCorps must answer null for every table, never a pointer to a
  // body from the earlier declaration.
  for (size_t i = 0; i < kNombreTablesFichierUTI; ++i)
    EXPECT_EQ(base->GetCorps(static_cast<TypeTableFichierUTI>(i)), nullptr) << i;
  // The same base can be declared again, even for another version, and hands out bodies once more.
  base->SetVersionDonnees(TypeVersion::Create({8, 0, 5, 0}), true);
  EXPECT_NE(base->GetCorps(TFU_PaysBU), nullptr);
}

TEST(NetBaseUTI, ASevenBaseHasNoLaterTablesYetTheirNewRecordsGetIdents) {
  const IPtr<TNetBaseUTI> base = Creer<TInstanciateurBaseUTIFichierDeTest>()->Instancier();
  base->SetVersionDonnees(TypeVersion::Create({7, 0, 1, 0}), true);
  // Absence is checked both ways: by the block's name here, and by the table's number below.
  for (const char16_t* nom :
       {u"POLITIQUESECURITE", u"NOTIFICATIONAPPLICATIVE", u"CIBLENOTIFICATIONAPPLICATIVE",
        u"CONTEXTENOTIFICATIONAPPLICATIVE"})
    EXPECT_EQ(base->ChercherNetDonnee(nom), nullptr) << StringVersUtf8(nom);
  for (const TypeTableFichierUTI table : {TFU_PolitiqueSecurite, TFU_NotificationApplicative,
                                          TFU_CibleNotificationApplicative, TFU_ContexteNotificationApplicative})
    EXPECT_EQ(base->GetCorps(table), nullptr) << table;
  EXPECT_NE(base->GetCorps(TFU_PaysBU), nullptr);

  // The tables exist in memory even though a 7.0.1 file has no block for them, so records can be
  // created there and must get their idents without one.
  TBaseXiUTI& xi = *base->GetBaseUTI();
  TypePolitiqueSecurite politique;
  politique.GenreIndividuAuthentifiable = GIAU_Professeur;
  const uint32_t numeroPolitique = xi.GetTable<TXiPolitiqueSecurite>()->CreerArticle(politique);
  // CreerArticle returns the record's number; its ident is a separate value, and 0 would mean that
  // none was given.
  EXPECT_NE(xi.GetTable<TXiPolitiqueSecurite>()->GetIdent(numeroPolitique), 0u);
  TypeNotificationApplicativeCP premiere, seconde;
  TXiNotificationApplicative& notifications = *xi.GetTable<TXiNotificationApplicative>();
  const uint32_t a = notifications.CreerArticle(premiere);
  const uint32_t b = notifications.CreerArticle(seconde);
  EXPECT_NE(notifications.GetIdent(a), 0u);
  EXPECT_NE(notifications.GetIdent(b), 0u);
  // Two records created from the same default content must still get different idents.
  EXPECT_NE(notifications.GetIdent(a), notifications.GetIdent(b));
}

TEST(NetBaseUTI, InterventionsAreToldTheVersionTheFileHad) {
  TFichierProfilsDeTest fichier;
  const IPtr<TNetBaseUTI> ecrite = Creer<TInstanciateurBaseUTIFichierDeTest>()->Instancier();
  fichier.Creer(*ecrite);
  TOctetsFichierUTI octets = fichier.Lire();
  // The file was written as 10.0.0.1. Only its header is changed, to a version that differs from
  // the current one but still loads, since its first two numbers are 10.0.
  tests::ChangerVersionEnteteUTI(octets, {10, 0, 5, 0});
  fichier.Ecrire(octets);

  const IPtr<TNetBaseUTI> lue = Creer<TInstanciateurBaseUTIFichierDeTest>()->Instancier();
  const IPtr<TInterventionsEnregistreuses> interventions = Creer<TInterventionsEnregistreuses>();
  // Must come before the opening, because the version is announced while the file loads.
  lue->SetInterventions(interventions);
  EXPECT_EQ(fichier.Ouvrir(*lue), nullptr);
  // A single entry, holding the header's version and not the current 10.0.0.1.
  EXPECT_EQ(interventions->Versions, (std::vector<String>{u"10.0.5.0"}));
}

// A user base written to Planning.profils, its header then patched.
class FichierBaseUTI : public ::testing::Test {
 protected:
  // Builds one country table in clear and one enciphered group table, enough to tell the two kinds
  // of block apart in the bytes. A fatal failure here keeps the test body from running.
  void SetUp() override {
    const IPtr<TNetBaseUTI> base = Creer<TInstanciateurBaseUTIFichierDeTest>()->Instancier();
    Fichier.Creer(*base);
    TBaseXiUTI& xi = *base->GetBaseUTI();
    const IPtr<ITransactionBase> transaction = base->DemarrerTransaction(false);
    xi.GetTable<TXiPaysBU>()->CreerArticle(TypePaysBU{0, u"FR", u"France", u"française"});
    xi.GetTable<TXiPaysBU>()->CreerArticle(TypePaysBU{0, u"BE", u"Belgique", u"belge"});
    TypeGroupeUtilisateurs groupe;
    // The record is prepared through its address, so its name is set afterwards.
    xi.GetTable<TXiGroupeUtilisateurs>()->PreparerNouvelArticle(&groupe);
    groupe.Nom = u"Secretariat";
    xi.GetTable<TXiGroupeUtilisateurs>()->CreerArticle(groupe);
    // The records are committed before the base is written to the file.
    transaction->Commit();
    // A null result means that nothing was reported while writing.
    ASSERT_EQ(FichierProfils(*base).EcrireBase(nullptr, 0, 0, 0, false), nullptr);
    Octets = Fichier.Lire();
  }
  static TNetFichierParametresUtilisateurs& FichierProfils(TNetBaseUTI& ABase) { return tests::FichierProfils(ABase); }
  // The countries of ABase, in number order.
  std::vector<String> Pays(const IPtr<TNetBaseUTI>& ABase) {
    std::vector<String> noms;
    const TXiPaysBU& pays = *ABase->GetBaseUTI()->GetTable<TXiPaysBU>();
    // The countries were created as France then Belgique, and the tests expect them back in that
    // order.
    for (const uint32_t numero : pays.GetNumerosArticles()) noms.push_back(pays.GetArticle(numero).Nom);
    return noms;
  }

  TFichierProfilsDeTest Fichier;
  // The file's bytes as first written. Tests that patch a header work on a copy, so each case
  // starts from the intact file.
  TOctetsFichierUTI Octets;
};

// Whether the bytes of the text ATexte appear in AOctets.
bool Contient(const TOctetsFichierUTI& AOctets, std::string_view ATexte) {
  // Matches byte by byte, so it finds a text stored with one byte for each character, as
  // "Belgique" is in the country block.
  return std::search(AOctets.begin(), AOctets.end(), ATexte.begin(), ATexte.end()) != AOctets.end();
}

TEST_F(FichierBaseUTI, ARealFileIsWrittenAsTenAndReadBack) {
  // The group block is enciphered, the country block is not.
  EXPECT_TRUE(Contient(Octets, "Belgique"));
  EXPECT_FALSE(Contient(Octets, "Secretariat"));
  // The signature takes the low 16 bits of the first 32-bit integer, hence the mask.
  EXPECT_EQ(tests::LireEntier32UTI(Octets, 0) & 0xFFFF, 341u);
  EXPECT_EQ(tests::LireEntier32UTI(Octets, tests::kPositionProduitEnteteUTI), 4u);
  // The four numbers start 4 bytes after the version's position, 4 bytes apart: number 0 is at +4
  // and number 3 at +16.
  for (uint32_t i = 0; i < 4; ++i)
    EXPECT_EQ(tests::LireEntier32UTI(Octets, tests::kPositionVersionEnteteUTI + 4 + 4 * i),
              (std::vector<uint32_t>{10, 0, 0, 1})[i]);
  const IPtr<TNetBaseUTI> lue = Creer<TInstanciateurBaseUTIFichierDeTest>()->Instancier();
  // Compared as text instead of a flag, so that a failure prints the reason the file did not open.
  EXPECT_EQ(StringVersUtf8(Fichier.EchecOuverture(*lue)), "");
  EXPECT_EQ(Pays(lue), (std::vector<String>{u"France", u"Belgique"}));
  EXPECT_EQ(lue->GetVersionFichierLu().Numeros, (std::vector<uint32_t>{10, 0, 0, 1}));
  const TXiGroupeUtilisateurs& groupes = *lue->GetBaseUTI()->GetTable<TXiGroupeUtilisateurs>();
  // Fatal, because the next line takes the first record number.
  ASSERT_EQ(groupes.GetNumerosArticles().size(), 1u);
  EXPECT_EQ(groupes.GetArticle(groupes.GetNumerosArticles()[0]).Nom, u"Secretariat");
}

TEST_F(FichierBaseUTI, TheWriterProductIsCheckedWhenLoadingNotWhenInspecting) {
  struct TCas {
    uint32_t Produit;
    uint32_t Acceptes;
    bool Lu;
  };
  // The same rule as AccepteProduit, this time reached through the header of a file: 3 is refused
  // with an empty set and read with 1 << 3.
  const TCas cas[] = {{4, 0, true}, {3, 0, false}, {3, 1u << 3, true}, {0, 0, false}};
  for (const TCas& c : cas) {
    TOctetsFichierUTI octets = Octets;
    tests::EcrireEntier32UTI(octets, tests::kPositionProduitEnteteUTI, c.Produit);
    Fichier.Ecrire(octets);
    TypeResultatVerificationEntete inspection;
    // Inspecting the header does not apply the product rule: it finds all four files valid, even
    // the two that the base then refuses to load.
    EXPECT_EQ(TListeNetFormatterClass::Creer<TListeNetFormatterClassBaseUtilisateurs>(nullptr)->VerifierEnteteFichier(
                  0, Fichier.Nom, inspection),
              kEnteteNetBaseValide);
    // Inspection reports 5 whatever product number was patched into the header.
    EXPECT_EQ(inspection.CodeProduit, 5);

    const IPtr<TNetBaseUTI> lue = Creer<TInstanciateurBaseUTIFichierDeTest>(c.Acceptes)->Instancier();
    if (c.Lu) {
      EXPECT_EQ(Fichier.Ouvrir(*lue), nullptr) << c.Produit;
      EXPECT_EQ(Pays(lue).size(), 2u);
      // The writer product, not the file kind, is what the base keeps.
      EXPECT_EQ(lue->GetProduitEcrivainLu(), static_cast<int32_t>(c.Produit));
    } else {
      // Looks for the reason inside the message, which may carry other text around it.
      const String message = Fichier.EchecOuverture(*lue);
      EXPECT_NE(message.find(u"Fichier profils avec mauvais nom de produit"), String::npos) << c.Produit << StringVersUtf8(message);
      EXPECT_TRUE(Pays(lue).empty());
    }
  }
}

TEST_F(FichierBaseUTI, VersionsOfTheHeaderDecideWhetherTheFileLoads) {
  struct TCas {
    std::vector<uint32_t> Version;
    const char16_t* Message;  // nil: loads
  };
  const TCas cas[] = {
      {{10, 1, 0, 0}, u"La base que vous souhaitez ouvrir a été enregistrée avec une version supérieure"},
      {{5, 0, 0, 0}, u"La version de la base utilisateurs est trop ancienne."},
      {{10, 0, 5, 0}, nullptr},
      {{10, 0, 0, 9}, nullptr},
  };
  for (const TCas& c : cas) {
    TOctetsFichierUTI octets = Octets;
    tests::ChangerVersionEnteteUTI(octets, c.Version);
    Fichier.Ecrire(octets);
    // A new base for each case, so that an empty country list after a refusal cannot depend on an
    // earlier load.
    const IPtr<TNetBaseUTI> lue = Creer<TInstanciateurBaseUTIFichierDeTest>()->Instancier();
    if (c.Message == nullptr) {
      EXPECT_EQ(Fichier.Ouvrir(*lue), nullptr);
      EXPECT_EQ(Pays(lue).size(), 2u);
      continue;
    }
    const String message = Fichier.EchecOuverture(*lue);
    EXPECT_NE(message.find(c.Message), String::npos) << StringVersUtf8(TypeVersion::Create(c.Version).EnChaine()) << " " << StringVersUtf8(message);
    EXPECT_TRUE(Pays(lue).empty());
  }
}

}  // namespace
}  // namespace ql::test_NetBaseUTI
