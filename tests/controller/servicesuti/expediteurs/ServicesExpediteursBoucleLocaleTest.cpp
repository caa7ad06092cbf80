// The sender services called as a client calls them, through the proxies a
// connection loads, over the in-process connection: whole articles cross
// with their references, and neither the invocation journal of the serving
// side nor the debug output ever shows an address or a recovery key, on
// success or on failure.
#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "framework/base/Exception.h"
#include "framework/invocation/services/I_JournalInvocationsServices.h"
#include "framework/texte/Chaine.h"
#include "tests/commun/JournalMemoire.h"
#include "tests/controller/servicesuti/expediteurs/ServicesExpediteursDeTest.h"

namespace ql::test_ServicesExpediteursBoucleLocale {
namespace {

using test::TBancExpediteursDeTest;
using test::TypeCompteClairDeTest;

// The serving side's invocation journal, its lines kept in a memory journal
// as the journal file would hold them.
class TJournalInvocationsExpediteursDeTest : public TImplemente<TObjetInterfacable, IJournalInvocationsServices> {
 public:
  explicit TJournalInvocationsExpediteursDeTest(IPtr<tests::TJournalMemoire> AJournal)
      : TImplemente(true), FJournal(std::move(AJournal)) {}
  // Writes the service and method names alone, joined by a dot, as in
  // "IServiceInformationsExpediteurAsync.AjouterAsync"; the signature receives no argument of the
  // call.
  void TracerInvocation(StringView ANomService, StringView ANomMethode) override {
    FJournal->Ecrire(String(ANomService) + u"." + String(ANomMethode));
  }
  void TracerException(const std::exception& AException, const TGUID& AGuidService, int32_t AIndiceMethode,
                       uint32_t) override {
    // The exception's message goes in whole, so an address or key quoted in an error text would
    // land in the journal and be found by the test's search.
    FJournal->Ecrire(NomClasseException(AException) + u" " + AGuidService.EnTexte() + u" " +
                     String(1, static_cast<char16_t>(u'0' + AIndiceMethode)) + u" " + MessageException(AException));
  }
  void TracerInformation(StringView AInformation) override { FJournal->Ecrire(AInformation); }

 private:
  // Shared with the fixture, which reads the recorded lines back through its own pointer.
  IPtr<tests::TJournalMemoire> FJournal;
};

// Builds the serving side on the bench's service list, then a client side whose proxies reach it
// through the in-process connection. Members are initialised in declaration order, so the bench
// exists before the connection that takes its services, and it is destroyed after it.
class ServicesExpediteursBoucleLocale : public ::testing::Test {
 protected:
  ServicesExpediteursBoucleLocale() {
    // The stored forms of the tables, by which whole articles cross.
    Banc.NetBase->SetVersionDonnees(TypeVersion::Create({10, 0, 0, 1}), false);
    // Registers the proxy management service only when the bench's list does not hold it already,
    // which avoids a second registration under the same identifier.
    if (!Banc.Services->ProxyRecense(IServiceGestionProxies::IID))
      CreerService<TServiceGestionProxies>(Banc.Services, IPtr<IGestionDonneesAnnexes>());
    Banc.Services->FJournalInvocations = Creer<TJournalInvocationsExpediteursDeTest>(Journal);
    // Both ends take the same serialisation context from the user base, so what one side writes
    // the other reads in the same form. This is done before the proxies are loaded and any article
    // crosses.
    Connexion->CoteAppelant().SetContexteSerialisation(Banc.NetBase->GetContexteSerialisation());
    Connexion->CoteServeur().SetContexteSerialisation(Banc.NetBase->GetContexteSerialisation());
    Connexion->ChargerProxies(Proxies);
    Informations = Proxies.GetService<IServiceInformationsExpediteur>();
    InformationsAsync = Proxies.GetService<IServiceInformationsExpediteurAsync>();
    ComptesAsync = Proxies.GetService<IServiceCompteExpediteurAsync>();
  }
  // Lets go of the service interfaces before emptying the list of proxies they came from, then
  // detaches the journal from the bench's services, which outlive this body and are emptied by the
  // bench's own destructor.
  ~ServicesExpediteursBoucleLocale() override {
    Informations = nullptr;
    InformationsAsync = nullptr;
    ComptesAsync = nullptr;
    Proxies.Vider();
    Banc.Services->FJournalInvocations = nullptr;
  }

  TBancExpediteursDeTest Banc;
  IPtr<tests::TJournalMemoire> Journal = Creer<tests::TJournalMemoire>();
  IPtr<TConnexionBoucleLocale> Connexion = Creer<TConnexionBoucleLocale>(0x4, Banc.Services);
  TListeProxiesServicesInvocables Proxies;
  IPtr<IServiceInformationsExpediteur> Informations;
  IPtr<IServiceInformationsExpediteurAsync> InformationsAsync;
  IPtr<IServiceCompteExpediteurAsync> ComptesAsync;
};

TEST_F(ServicesExpediteursBoucleLocale, WholeArticlesCrossWithTheirReferences) {
  // Fatal on purpose: every later step calls through these three pointers.
  ASSERT_TRUE(Informations && InformationsAsync && ComptesAsync);
  InformationsAsync->AjouterAsync(Banc.Dupont, TypeLoginOffusque(u"Dupont@Exemple.fr"), TypeMotDePasseOffusque(u"k"),
                                  false, Banc.Serveur);
  ASSERT_EQ(Banc.Comptes(), (std::vector<TypeCompteClairDeTest>{{1, u"", u"dupont@exemple.fr", u"k", false}}));

  TypeInformationsExpediteur informations = Banc.TableInformations().NouveauContenu();
  informations.NumeroUtilisateur = Banc.Martin;
  informations.NumeroCompteExpediteur = 1;
  informations.NumeroServeurDonnees = Banc.Serveur;
  informations.AdresseReponse = Banc.TableInformations().ChiffrerChaine(u"reponse@exemple.fr");
  uint32_t numero = 0;
  Informations->Creer(informations, numero);
  // The number is 2 because the earlier AjouterAsync already created information 1 along with
  // account 1.
  ASSERT_EQ(numero, 2u);
  const TypeInformationsExpediteur stockee = Banc.TableInformations().GetArticle(2);
  EXPECT_EQ(stockee.NumeroUtilisateur, Banc.Martin);
  EXPECT_EQ(stockee.NumeroCompteExpediteur, 1u);
  EXPECT_EQ(stockee.NumeroServeurDonnees, Banc.Serveur);
  EXPECT_EQ(Banc.TableInformations().DechiffrerChaine(stockee.AdresseReponse), u"reponse@exemple.fr");
  // The in-out article comes back as stored.
  EXPECT_EQ(informations.Ident, stockee.Ident);
  EXPECT_EQ(informations.NumeroUtilisateur, Banc.Martin);

  // Reuses the article returned by Creer, so the change starts from the stored contents and alters
  // one field.
  informations.Utilise = true;
  InformationsAsync->ModifierAsync(2, informations);
  EXPECT_TRUE(Banc.TableInformations().GetArticle(2).Utilise);

  TypeCompteExpediteur compte = Banc.TableComptes().GetArticle(1);
  compte.Nom = TypeLoginOffusque(u"Dupont");
  ComptesAsync->ModifierAsync(1, compte);
  // Only the name differs from the first check: the enciphered address and key made the round trip
  // with the article and still decipher to the same text.
  EXPECT_EQ(Banc.Comptes(), (std::vector<TypeCompteClairDeTest>{{1, u"Dupont", u"dupont@exemple.fr", u"k", false}}));
}

TEST_F(ServicesExpediteursBoucleLocale, NoAddressOrRecoveryKeyReachesTheJournalOrTheDebugOutput) {
  // Mixed case and accented letters are deliberate: they exercise the lower-casing of addresses
  // and the conversion between text encodings.
  const std::vector<String> secrets{u"Secret.Adresse@Exemple.fr", u"CléDeRécupération-9f3",
                                    u"deuxieme.secret@exemple.fr", u"AutreClé-77", u"reponse.secrete@exemple.fr"};
  // The twins' calls do not wait for their answer: their failures are seen
  // on the serving side only.
  const auto essayer = [](auto&& AAppel) {
    try {
      AAppel();
    } catch (const std::exception&) {
    }
  };
  // Capture starts before the first call that carries a secret, and the checks up to its end are
  // non-fatal, so the test always reaches the line that stops it.
  testing::internal::CaptureStderr();
  InformationsAsync->AjouterAsync(Banc.Dupont, TypeLoginOffusque(secrets[0]), TypeMotDePasseOffusque(secrets[1]),
                                  false, Banc.Serveur);
  InformationsAsync->AjouterPourUtilisateurDonneesAsync(QL_GUID("{0E7C1A52-4B3D-4F6E-9A81-D2C3B4A5F607}"), TypeLoginOffusque(u"Agent"),
                                                        TypeLoginOffusque(secrets[2]),
                                                        TypeMotDePasseOffusque(secrets[3]), true, Banc.Serveur);
  // Failures: an address another account holds, a reference to a missing
  // user, a session without the right.
  TypeCompteExpediteur compte = Banc.TableComptes().GetArticle(2);
  // Lower-cased to equal the form stored for account 1, so that the two addresses collide.
  compte.Adresse = Banc.TableComptes().ChiffrerChaine(EnMinuscules(secrets[0]));
  essayer([&] { ComptesAsync->ModifierAsync(2, compte); });
  TypeInformationsExpediteur informations = Banc.TableInformations().GetArticle(1);
  informations.AdresseReponse = Banc.TableInformations().ChiffrerChaine(secrets[4]);
  informations.NumeroServeurDonnees = 0;
  uint32_t numero = 0;
  EXPECT_ANY_THROW(Informations->Creer(informations, numero));
  // Replaces the session by one without IDroitBEE; the remaining calls run under it.
  Banc.OuvrirSession(false);
  EXPECT_ANY_THROW(Informations->Creer(informations, numero));
  essayer([&] {
    InformationsAsync->AjouterAsync(Banc.Martin, TypeLoginOffusque(secrets[0]), TypeMotDePasseOffusque(secrets[1]),
                                    false, Banc.Serveur);
  });
  const std::string sortieErreur = testing::internal::GetCapturedStderr();

  // Both accounts are exactly as first created: the refused change left account 2 its own address,
  // and the last refused call added no third account.
  EXPECT_EQ(Banc.Comptes(),
            (std::vector<TypeCompteClairDeTest>{{1, u"", EnMinuscules(secrets[0]), secrets[1], false},
                                                {2, u"Agent", EnMinuscules(secrets[2]), secrets[3], true}}));
  // One information for each successful addition; the three refused creations left none.
  EXPECT_EQ(Banc.Informations().size(), 2u);
  // The journal saw the calls and their failures.
  const std::vector<String>& lignes = Journal->Lignes;
  const auto contient = [&](StringView ATexte) {
    for (const String& ligne : lignes)
      if (ligne.find(ATexte) != String::npos) return true;
    return false;
  };
  // Proves that the journal was really recording; with an empty one, the searches below would
  // succeed without showing anything.
  EXPECT_TRUE(contient(u"IServiceInformationsExpediteurAsync.AjouterAsync"));
  EXPECT_TRUE(contient(u"Droits insuffisants"));
  const String erreurs = EnMinuscules(Utf8VersString(sortieErreur));
  for (const String& secret : secrets) {
    // Names the secret concerned when a check in this pass fails.
    SCOPED_TRACE(StringVersUtf8(secret));
    const String cherche = EnMinuscules(secret);
    for (const String& ligne : lignes) EXPECT_EQ(EnMinuscules(ligne).find(cherche), String::npos) << StringVersUtf8(ligne);
    EXPECT_EQ(erreurs.find(cherche), String::npos);
  }
}

}  // namespace
}  // namespace ql::test_ServicesExpediteursBoucleLocale
