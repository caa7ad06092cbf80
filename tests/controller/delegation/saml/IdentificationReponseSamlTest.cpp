/*
 * Runs responses signed by a pysaml2 provider through IdentifierDepuisReponseSaml and checks who
 * is identified, what is thrown and what reaches the journal. TLogins holds the user base, the
 * journal and the two caches, and ties them together in one context. A test first issues a request
 * Id with Emettre, then presents a response through Refus, which turns the exception of a refusal
 * into its message. The caches carry state from one call to the next, so the order of the calls
 * within a test matters.
 */
#include "controller/delegation/saml/IdentificationReponseSaml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "controller/delegation/saml/MethodeIdentificationIdentifiantUnique.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/valeurs/Horodatage.h"
#include "security/login/IdentificationUtilisateur.h"
#include "tests/commun/JournalMemoire.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/delegation/saml/JetonsSamlDeTest.h"

namespace ql::test_IdentificationReponseSaml {
namespace {

using test::TJetonsSamlDeTest;
using tests::TJournalMemoire;

// A pysaml2 response for alice ("alice-transitoire" as NameID) answering
// ADemande.
std::string ReponsePysaml2(const std::string& ADemande) {
  return test::ReponseFournisseurPysaml2({"--demande", ADemande});
}

// Contexte points at the caches of this very object, so a TLogins must not be copied: the copy's
// context would go on using the caches of the first.
struct TLogins : TBaseUtilisateursDeTest {
  TLogins() {
    Alice = CreerUtilisateur(u"alice");
    // The Id of the row is kept so that a test can delete it and leave alice without a SAML
    // identifier.
    IdentifiantAlice = Base->GetTable<TXiIdSourceIdentifiant>()->CreerArticle(
        TypeIdSourceIdentifiant{0, Alice, SI_Saml, TypeLoginOffusque(u"alice-transitoire")});
    // Certificate, issuer, audience and destination have to agree with what the provider's script
    // signs and writes; change one alone and good responses are refused.
    Contexte.Parametres.CertificatsSignature = {TJetonsSamlDeTest::CertificatFournisseur()};
    Contexte.Parametres.EntityIdFournisseur = u"https://idp.example.org";
    Contexte.Parametres.EntityIdService = u"https://sp.example.org";
    Contexte.Parametres.Destinations = {u"https://sp.example.org/acs"};
    Contexte.Demandes = &Demandes;
    Contexte.AssertionsVues = &Vues;
    Contexte.Journal = Journal;
    // A single method, looking for SAML identifiers: when it finds no user nothing else can
    // identify one, and the result stays null.
    Contexte.Identification = Creer<TGestionnaireIdentification>(std::vector<IPtr<IMethodeIdentification>>{
        Creer<TMethodeIdentificationIdentifiantUniqueKX>(Journal, Gestion, u"", SI_Saml)});
  }
  // Stands for the sending of a request: its Id is accepted for 600000 ms, ten minutes, from now.
  // ASSERT_EQ needs a void method and leaves only this one, so the calling test goes on after a
  // failure.
  void Emettre(const std::string& ADemande) {
    const int64_t maintenant = GetHorodatageUtcMs();
    ASSERT_EQ(Demandes.Ajouter(ADemande, maintenant + 600000, maintenant), TCacheIdentifiantsSaml::TAjout::Ajoute);
  }
  // The message of the refusal, empty when the response was accepted.
  String Refus(const std::string& AReponse, IPtr<IResultatIdentification>& AResultat) {
    try {
      // AResultat is assigned only if the call returns. After a refusal it still holds the
      // caller's earlier value, so reset it before a call whose result must be null.
      AResultat = IdentifierDepuisReponseSaml(Contexte, AReponse, GetHorodatageUtcMs());
      // Empty says the response was valid, not that somebody was identified: AResultat may be
      // null.
      return String();
    } catch (const Exception& e) {
      return e.Message();
    }
  }

  uint32_t Alice = 0;
  uint32_t IdentifiantAlice = 0;
  IPtr<TGestionBaseUtilisateursDeTest> Gestion = Creer<TGestionBaseUtilisateursDeTest>(Base.get());
  IPtr<TJournalMemoire> Journal = Creer<TJournalMemoire>();
  TCacheIdentifiantsSaml Demandes{16};
  TCacheIdentifiantsSaml Vues{16};
  TContexteIdentificationSaml Contexte;
};

TEST(IdentificationReponseSaml, AValidatedResponseIdentifiesItsUserOnceAndRefusalsJournalNoToken) {
  TLogins l;
  const std::string reponse = ReponsePysaml2("_demande1");
  // Signed like the other, but its request Id is never given to Emettre.
  const std::string autre = ReponsePysaml2("_jamais_emise");
  l.Emettre("_demande1");

  IPtr<IResultatIdentification> resultat;
  ASSERT_EQ(l.Refus(reponse, resultat), u"");
  const IPtr<IResultatIdentificationSamlAssertion> saml = Interroger<IResultatIdentificationSamlAssertion>(resultat);
  ASSERT_NE(saml, nullptr);
  EXPECT_EQ(saml->GetIdentUtilisateurBasePubliee(), l.Alice);
  EXPECT_EQ(saml->GetResultatReponseLogin(), RRL_LoginOk);
  ASSERT_EQ(l.Journal->Lignes.size(), 1u);
  EXPECT_NE(l.Journal->Lignes[0].find(u"Identification réussie"), String::npos);

  // The same response again, one answering no request of ours, and one whose
  // signed identities no user recorded: nobody.
  for (const auto& [nom, texte] :
       {std::pair{"replayed", reponse}, std::pair{"answering no request of ours", autre}}) {
    SCOPED_TRACE(nom);
    // Both are reset for each response: the line count below must cover this one alone, and Refus
    // leaves resultat untouched when the call throws.
    l.Journal->Lignes.clear();
    resultat = nullptr;
    // The replayed text is exactly the one accepted above, so only the state left in the caches
    // can make it fail.
    const String refus = l.Refus(texte, resultat);
    EXPECT_NE(refus, u"");
    EXPECT_EQ(resultat, nullptr);
    // The validator's line, then ours: the message and the kind of error,
    // never the token's text.
    ASSERT_EQ(l.Journal->Lignes.size(), 2u);
    EXPECT_EQ(l.Journal->Lignes[1],
              Format(IdentificationReponseSaml_RS_EchecLecture_SS, refus, String(u"EReponseSamlRefusee")));
    for (const String& ligne : l.Journal->Lignes) {
      EXPECT_EQ(ligne.find(u'<'), String::npos) << StringVersUtf8(ligne);
      EXPECT_EQ(ligne.find(u"SignatureValue"), String::npos);
    }
  }

  // A valid response whose NameID no user recorded for SAML.
  l.Base->GetTable<TXiIdSourceIdentifiant>()->SupprimerArticle(l.IdentifiantAlice);
  // A new request is needed, since "_demande1" has already served.
  l.Emettre("_demande2");
  l.Journal->Lignes.clear();
  ASSERT_EQ(l.Refus(ReponsePysaml2("_demande2"), resultat), u"");
  EXPECT_EQ(resultat, nullptr);
  // An unknown user is no refusal: nothing is thrown, and the single line names the NameID that
  // was looked for.
  EXPECT_EQ(l.Journal->Lignes, std::vector<String>{Format(MethodeIdentificationIdentifiantUnique_RS_AucunUtilisateur_S,
                                                          String(u"alice-transitoire"))});
}

TEST(IdentificationReponseSaml, AConfigurationWithoutCertificateOrCachesIdentifiesNobody) {
  TLogins l;
  const std::string reponse = ReponsePysaml2("_demande1");
  l.Emettre("_demande1");
  IPtr<IResultatIdentification> resultat;
  // The copy shares the caches, as it holds their addresses, so restoring it brings back the
  // settings without resetting what the caches recorded.
  TContexteIdentificationSaml contexte = l.Contexte;
  l.Contexte.Parametres.CertificatsSignature.clear();
  EXPECT_NE(l.Refus(reponse, resultat), u"");
  l.Contexte = contexte;
  // Certificates are back, so the missing cache is the only reason left, and the exact message can
  // be expected.
  l.Contexte.AssertionsVues = nullptr;
  EXPECT_EQ(l.Refus(reponse, resultat), ChargerChaineRessource(IdentificationReponseSaml_RS_ContexteIncomplet));
  EXPECT_EQ(resultat, nullptr);
  // The request was not used up by the refusals.
  l.Contexte = contexte;
  // The first refusal was made with both caches in place, so this success also shows that it left
  // nothing behind that blocks the response.
  EXPECT_EQ(l.Refus(reponse, resultat), u"");
  EXPECT_NE(resultat, nullptr);
}

}  // namespace
}  // namespace ql::test_IdentificationReponseSaml
