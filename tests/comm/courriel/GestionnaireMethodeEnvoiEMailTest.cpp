/*
 * Tests the object that turns sender settings into a sending method, a converter and a protection,
 * together with the rule that says which addresses are protected. The settings come from
 * ParametresExpediteur, and the sender's address in them decides whether a protection is created.
 * Gestionnaire prepares a manager without builders, so the test on methods adds its own, and
 * Courriers turns plain lists of addresses into a batch for the protection and the converter. The
 * last test follows converted mails down to their header lines.
 */
#include "comm/courriel/GestionnaireMethodeEnvoiEMail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/courriel/CourrierHtml.h"
#include "framework/base/Exception.h"
#include "tests/comm/courriel/MethodeEnvoiDeTest.h"

namespace ql::test_GestionnaireMethodeEnvoiEMail {
namespace {

using test::ParametresExpediteur;
using test::TConstructeurDeTest;
using test::TMethodeEnvoiDeTest;

// With false the manager gets a null protection instantiator, and then creates no protection even
// for a protected sender.
IPtr<TGestionnaireMethodeEnvoiEMail> Gestionnaire(bool AAvecProtection = true) {
  return Creer<TGestionnaireMethodeEnvoiEMail>(
      Creer<TInstanciateurConvertisseurStandard>(),
      AAvecProtection ? IPtr<IInstanciateurProtectionEnvoi>(Creer<TInstanciateurProtectionEnvoi>()) : nullptr);
}

TEST(GestionnaireMethodeEnvoiEMail, TheFirstAcceptingBuilderInOrderBuildsTheMethod) {
  struct TCas {
    const char* Nom;
    std::vector<std::pair<bool, int>> Constructeurs;  // accepts, number of its method
    int Attendue;                                     // 0: no method
  };
  // The builders are asked in the order they were added and the first that accepts wins: with
  // {true, 1} and {true, 2} the method is number 1. The numbers start at 1 so that 0 can mean that
  // no method is expected.
  const TCas cas[] = {
      {"no builder", {}, 0},
      {"none accepting", {{false, 1}, {false, 2}}, 0},
      {"two accepting: the first added", {{true, 1}, {true, 2}}, 1},
      {"a refusal then an acceptance", {{false, 1}, {true, 2}}, 2},
  };
  const TypeParametresSmtp parametres = ParametresExpediteur(u"Secrétariat", u"secretariat@exemple.fr");
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    const IPtr<TGestionnaireMethodeEnvoiEMail> gestionnaire = Gestionnaire();
    for (const auto& [accepte, numero] : c.Constructeurs)
      gestionnaire->AjouterConstructeur(Creer<TConstructeurDeTest>(accepte, numero));
    TypeParametresEmail email;
    email.MethodeEnvoiEMail = gestionnaire->CreerMethodeEnvoi(parametres);
    // Only the method is filled in this bundle, so the answer depends on whether a builder
    // accepted the settings.
    EXPECT_EQ(email.ParametresIncomplets(), c.Attendue == 0);
    if (c.Attendue != 0) {
      ASSERT_TRUE(email.MethodeEnvoiEMail);
      // The number travels from the builder into the method it creates, which tells the builders
      // apart. The cast to a reference throws if the method is of another class.
      EXPECT_EQ(dynamic_cast<TMethodeEnvoiDeTest&>(*email.MethodeEnvoiEMail).Numero, c.Attendue);
    }
    // The converter does not depend on the builders: it is created even in the rows where no
    // method is.
    EXPECT_TRUE(gestionnaire->CreerConvertisseur(parametres));
  }
}

TEST(GestionnaireMethodeEnvoiEMail, ProtectedDomainsAreCaseSensitiveSubstrings) {
  struct TCas {
    const char16_t* Adresse;
    bool Protegee;
  };
  const TCas cas[] = {
      {u"support@quorlane.fr", true},   {u"x@quorlane.com", true},     {u"x@velmora.fr", true},
      {u"x@velmora-edu.fr", true},      {u"x@QUORLANE.fr", false},     {u"x@exemple.fr", false},
      {u"quorlane.fr@exemple.fr", false}, {u"x@quorlane.fr.exemple.com", true}, {u"", false},
  };
  for (const TCas& c : cas) EXPECT_EQ(EstAdresseDomaineProtege(c.Adresse), c.Protegee) << StringVersUtf8(c.Adresse);
}

// A batch of one mail per recipient list.
TListeCourriersHtml Courriers(const std::vector<std::vector<const char16_t*>>& ADestinataires) {
  TListeCourriersHtml courriers;
  for (const std::vector<const char16_t*>& liste : ADestinataires) {
    courriers.push_back(std::make_unique<TCourrierHtml>());
    // The first address of a list is the direct recipient and the following ones are in copy: {b,
    // c} gives b direct and c in copy. An empty list gives a mail without recipients.
    for (size_t i = 0; i < liste.size(); ++i)
      courriers.back()->AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"", liste[i]),
                                                   i == 0 ? gdeDirect : gdeEnCopie);
  }
  return courriers;
}

// Built with false, that is not strict, this protection asks for a confirmation instead of
// refusing. The override replaces the question to the user by a fixed answer and keeps the
// addresses it was asked about.
class TProtectionConfirmee : public TProtectionEnvoi {
 public:
  TProtectionConfirmee() : TProtectionEnvoi(false) {}
  // Overwritten at each question, so it holds the addresses of the last one only.
  std::vector<String> Demandees;
  bool Reponse = true;

 protected:
  bool ConfirmerEnvoi(const std::vector<String>& AAdresses) override {
    Demandees = AAdresses;
    return Reponse;
  }
};

TEST(GestionnaireMethodeEnvoiEMail, AProtectedSenderWritesOnlyInsideTheProtectedDomains) {
  // The protection exists only for a protected sender, and only with an
  // instantiator.
  EXPECT_TRUE(Gestionnaire()->CreerProtectionEnvoi(ParametresExpediteur(u"Support", u"support@quorlane.fr")));
  EXPECT_FALSE(Gestionnaire()->CreerProtectionEnvoi(ParametresExpediteur(u"Secrétariat", u"secretariat@exemple.fr")));
  EXPECT_FALSE(Gestionnaire(false)->CreerProtectionEnvoi(ParametresExpediteur(u"Support", u"support@quorlane.fr")));

  struct TCas {
    const char* Nom;
    std::vector<std::vector<const char16_t*>> Destinataires;
    bool Accepte;
  };
  const TCas cas[] = {
      {"all inside", {{u"a@quorlane.fr", u"b@velmora.fr"}, {u"c@quorlane.com"}}, true},
      {"one copy outside", {{u"a@quorlane.fr"}, {u"b@velmora.fr", u"zoe@exemple.fr"}}, false},
      {"upper-case domain", {{u"a@QUORLANE.FR"}}, false},
  };
  const IPtr<IProtectionEnvoi> protection =
      Gestionnaire()->CreerProtectionEnvoi(ParametresExpediteur(u"Support", u"support@quorlane.fr"));
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    const TListeCourriersHtml courriers = Courriers(c.Destinataires);
    protection->SetCourriers(&courriers);
    EXPECT_EQ(protection->Verifier(), c.Accepte);
    // The protection was given a pointer to a list that dies at the end of this iteration, so the
    // pointer is withdrawn first; the same protection serves the next row.
    protection->SetCourriers(nullptr);
  }

  // A protection that is not strict asks about the outside addresses, each
  // once.
  const IPtr<TProtectionConfirmee> confirmee = Creer<TProtectionConfirmee>();
  const TListeCourriersHtml courriers =
      Courriers({{u"zoe@exemple.fr", u"a@quorlane.fr"}, {u"zoe@exemple.fr", u"luc@exemple.fr"}});
  confirmee->SetCourriers(&courriers);
  EXPECT_TRUE(confirmee->Verifier());
  EXPECT_EQ(confirmee->Demandees, (std::vector<String>{u"luc@exemple.fr", u"zoe@exemple.fr"}));
  // The batch is unchanged, so only the answer makes the second check fail.
  confirmee->Reponse = false;
  EXPECT_FALSE(confirmee->Verifier());
}

TEST(GestionnaireMethodeEnvoiEMail, TheConverterAppliesTheImposedSender) {
  struct TCas {
    const char* Nom;
    TypeNomEtAdresseEMail Impose;
    const char16_t* NomAttendu;
    const char16_t* AdresseAttendue;
    const char* ReponseAttendue;  // the Reply-To line, empty without one
  };
  const TCas cas[] = {
      {"none", {}, u"Secrétariat", u"secretariat@exemple.fr", "Reply-To: reponses@exemple.fr\r\n"},
      {"name without address", {u"Robot", u""}, u"Secrétariat", u"secretariat@exemple.fr",
       "Reply-To: reponses@exemple.fr\r\n"},
      {"address only", {u"", u"robot@quorlane.fr"}, u"Secrétariat", u"robot@quorlane.fr",
       "Reply-To: secretariat@exemple.fr\r\n"},
      {"name and address", {u"Robot", u"robot@quorlane.fr"}, u"Secrétariat via Robot", u"robot@quorlane.fr",
       "Reply-To: secretariat@exemple.fr\r\n"},
  };
  TypeParametresSmtp parametres = ParametresExpediteur(u"Secrétariat", u"secretariat@exemple.fr");
  TypeInfoExpediteurSmtp expediteur = parametres.GetInfoExpediteur();
  expediteur.AdresseReponse = u"reponses@exemple.fr";
  // The profile was read, changed and is now added again. The Reply-To expected in the first row
  // shows that the conversion uses the changed profile.
  parametres.ComptesExpediteur.AjouterInfoExpediteur(expediteur);
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // Converting finalises the mails and empties them, so each row needs a fresh batch.
    TListeCourriersHtml courriers = Courriers({{u"a@exemple.fr"}, {u"b@exemple.fr", u"c@exemple.fr"}});
    courriers[1]->FObjet = u"Deuxième";
    courriers[1]->FIdentifiant = u"id-2";
    const TypeCourriersSmtp smtp = Gestionnaire()->CreerConvertisseur(parametres)->Convertir(courriers, c.Impose, true);
    ASSERT_EQ(smtp.size(), 2u);
    for (const TypeCourrierSmtp& courrier : smtp) {
      EXPECT_EQ(courrier.Expediteur.Nom, c.NomAttendu);
      EXPECT_EQ(courrier.Expediteur.Adresse, c.AdresseAttendue);
      EXPECT_NE(StringVersUtf8(courrier.Donnees).find(c.ReponseAttendue), std::string::npos)
          << StringVersUtf8(courrier.Donnees);
      EXPECT_TRUE(courrier.ComplErreur.empty());
    }
    // The subject and identifier were set on the second mail only, which shows that each converted
    // mail keeps the fields of its own source.
    EXPECT_EQ(smtp[1].Objet, u"Deuxième");
    EXPECT_EQ(smtp[1].Identifiant, u"id-2");
    EXPECT_EQ(smtp[1].Destinataires[gdeEnCopie][0].Adresse, u"c@exemple.fr");
    // One date for the batch; every mail emptied of its parts.
    EXPECT_TRUE(courriers[0]->EstFinalise());
    EXPECT_EQ(courriers[0]->GetDate(), courriers[1]->GetDate());
    // The date is taken from the first mail but searched for in the text of the second, so this
    // fails if each mail gets its own date.
    const std::string date = "Date: " + StringVersUtf8(courriers[0]->GetDate()) + "\r\n";
    EXPECT_NE(StringVersUtf8(smtp[1].Donnees).find(date), std::string::npos);
    // GetCorps throws once the parts are gone; a converted mail can no longer be read or composed
    // through its body.
    for (const std::unique_ptr<TCourrierHtml>& courrier : courriers) EXPECT_ANY_THROW(courrier->GetCorps());
  }
}

}  // namespace
}  // namespace ql::test_GestionnaireMethodeEnvoiEMail
