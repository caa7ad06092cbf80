// The console's authentication and delegation-settings services over the
// in-process connection: their generated descriptions, a call of each
// method reaching a test implementation, and their exceptions raised again
// on the calling side.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "framework/authentification/I_ServiceASAuthentification.h"
#include "framework/authentification/I_ServiceASGestionDelegationsAuthentifications.h"
#include "framework/base/Encodage.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/SerialisationGenerique.h"

namespace ql::test_ServicesAuthentificationAS {
namespace {

using TOctets = std::vector<uint8_t>;
constexpr uint32_t kTypeClientConsoleEssai = 0x4;

// Each call writes its name and values here, as the test reads them back.
std::vector<std::string> GAppelsRecus;

// Brings the text to UTF-8 so that it can be joined to the std::string lines of the call log.
std::string Texte(const String& ATexte) { return StringVersUtf8(ATexte); }

// Server side of the authentication tests. Each method writes its log line before doing anything
// else, so the line is there even when the call ends in an exception, and it shows the parameters
// as they arrived, not as they were changed.
class TServiceAuthentificationEssai : public TImplemente<TServiceInvocable, IServiceASAuthentification> {
 public:
  using TImplemente::TImplemente;

  TOctets AuthentificationNecessaire(bool ACasHeberge, TOctets& ADonneesOpaques) override {
    GAppelsRecus.push_back(ACasHeberge ? "AuthentificationNecessaire heberge" : "AuthentificationNecessaire");
    // Replaces whatever the caller had in this output parameter: the test passes {7} and must read
    // back {9, 8}.
    ADonneesOpaques = {9, 8};
    return {1};
  }
  TOctets InitialiserLogin() override {
    GAppelsRecus.push_back("InitialiserLogin");
    return {0xA0, 0xA1};
  }
  TypeReponseIdentificationUtilisateur IdentifierUtilisateur(TOctets& ADonneesOpaquesLogin,
                                                             const TOctets& AReponseDefi) override {
    // Sizes are taken before the append below. With two opaque bytes and a three-byte answer the
    // line ends in "2 3", while the caller gets three opaque bytes back.
    GAppelsRecus.push_back("IdentifierUtilisateur " + std::to_string(ADonneesOpaquesLogin.size()) + " " +
                           std::to_string(AReponseDefi.size()));
    // Appending, rather than assigning, shows that the parameter travels in both directions: the
    // result holds the bytes received plus this one.
    ADonneesOpaquesLogin.push_back(0xA2);
    return {0b100, 0, u"alea"};
  }
  TOctets AuthentifierUtilisateur(TOctets& ADonneesOpaquesLogin, const TOctets& AReponseDefi) override {
    GAppelsRecus.push_back("AuthentifierUtilisateur " + std::to_string(ADonneesOpaquesLogin.size()) + " " +
                           std::to_string(AReponseDefi.size()));
    // The structure is returned as encoded bytes, so the caller must pass the result through
    // DecoderReponseAuthentification to compare it with 42, false and {0x5E}.
    return EncoderReponseAuthentification({42, false, {0x5E}});
  }
  // The incoming token selects the outcome: "echec" and "interdit" each raise their exception, and
  // other tokens succeed and come back with a "+" added, as "jeton" becomes "jeton+".
  bool SeLoguer(const TOctets& ADonneesOpaquesLogin, String& AJetonObtenu, String& AMessageRefus) override {
    GAppelsRecus.push_back("SeLoguer " + std::to_string(ADonneesOpaquesLogin.size()) + " " + Texte(AJetonObtenu));
    // Thrown with an empty message, yet the test expects a full sentence on the calling side; the
    // text does not come from this call.
    if (AJetonObtenu == u"echec") throw ESAEchecAuthentification(String());
    if (AJetonObtenu == u"interdit") throw ESANonAutorise();
    AJetonObtenu += u"+";
    AMessageRefus = u"aucun";
    return true;
  }
  TypeModeDeverrouillageSpecialHebergement GetModeDeverrouillageSpecialHebergement() override {
    GAppelsRecus.push_back("GetModeDeverrouillageSpecialHebergement");
    return MDSH_Academie;
  }
  TypeEtatBaseUtilisateurPrete BaseUtilisateursPrete() override {
    GAppelsRecus.push_back("BaseUtilisateursPrete");
    return EBUP_EnAttente;
  }

 protected:
  // The proxy is built from the description generated for the interface and declared for all
  // client kinds, which includes the kind used by the fixture. A method added to the interface
  // needs no line here.
  void DeclarerProxies() override {
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<IServiceASAuthentification>(), kTousTypesClients, false));
  }
};

// Returned by the three creation methods and passed back in by the tests, so one value is followed
// in both directions.
constexpr TGUID kIdParametresEssai = QL_GUID("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");

// Server side of the delegation-settings tests. Methods with simple parameters put them in one log
// line; the creation methods also return a fixed identifier, and GetInfos answers through its
// output parameters alone.
class TServiceDelegationsEssai
    : public TImplemente<TServiceInvocable, IServiceASGestionDelegationsAuthentifications> {
 public:
  using TImplemente::TImplemente;

  void GetInfos(TOctets& AEmpreinte, bool& AGereEntityIdForce,
                std::vector<IPtr<IDelegationAuthentificationAS>>& ADelegations) override {
    GAppelsRecus.push_back("GetInfos");
    AEmpreinte = {0x5A, 0x11};
    AGereEntityIdForce = true;
    TypeOrdinauxEspaces espaces;
    espaces.Inclure(255);
    // Builds one delegation that itself holds one set of parameters, so the answer tests objects
    // nested inside objects, not just a flat list. The inner object has its own empty login modes
    // and spaces, distinct from those of the delegation around it.
    ADelegations = {Creer<TDelegationAuthentificationAS>(
        TypeModesDeLogin{ML_ModeEnseignant}, espaces, true,
        std::vector<IPtr<IParametresASDelegation>>{Creer<TParametresASDelegationAuthentification>(
            kIdParametresEssai, u"ENT", true, false, TypeModesDeLogin{}, TypeOrdinauxEspaces{})})};
  }
  TGUID CreerParametresCas(const String& ANom, const String& AUrl, const TypeParamAuthCas& AParam) override {
    GAppelsRecus.push_back("CreerParametresCas " + Texte(ANom) + " " + Texte(AUrl) + " " +
                           Texte(AParam.UrlServeurCas) + " " + std::to_string(AParam.IDModeleConfig));
    return kIdParametresEssai;
  }
  void ModifierParametresCas(const TGUID& AId, const String& ANom, const String& AUrl,
                             const TypeParamAuthCas& AParam) override {
    // Pushes the start of the line first; the two loops below extend that same entry through
    // back(), so no other entry may be pushed in between.
    GAppelsRecus.push_back("ModifierParametresCas " + Texte(AId.EnTexte()) + " " + Texte(ANom) + " " +
                           Texte(AUrl) + " " + (AParam.LoginDirect ? "direct" : "cas"));
    // The filters and the mailed errors cross with the record.
    for (const String& valeur : AParam.FiltresCategories[pucPersonnelsTechniques].Valeurs)
      GAppelsRecus.back() += " " + Texte(valeur);
    // Probes three errors in a fixed order and appends the number of those present. The test sets
    // the last two, giving "30 36"; the first is left out on purpose, so that a set arriving with
    // extra members would show.
    for (const TypeErreurCAS erreur : {eCAS_IdentifiantSujet, eCAS_PersonnelVSEtDirection, eEduConnect_ErreurQuorlane})
      if (AParam.ErreursAEnvoyer.Contient(erreur)) GAppelsRecus.back() += " " + std::to_string(erreur);
  }
  TGUID CreerParametresWsFed(const String& ANom, const String& AUrl, const TypeParamAuthWsFed& AParam) override {
    GAppelsRecus.push_back("CreerParametresWsFed " + Texte(ANom) + " " + Texte(AUrl) + " " + Texte(AParam.FEntityId));
    return kIdParametresEssai;
  }
  void ModifierParametresWsFed(const TGUID& AId, const String& ANom, const String& AUrl,
                               const TypeParamAuthWsFed& AParam, bool AEstEntityIdForce) override {
    // The two booleans become words or "-", which keeps their positions in the line fixed: both
    // true gives "identite force".
    GAppelsRecus.push_back("ModifierParametresWsFed " + Texte(AId.EnTexte()) + " " + Texte(ANom) + " " +
                           Texte(AUrl) + " " + (AParam.RechercheParIdentite ? "identite" : "-") + " " +
                           (AEstEntityIdForce ? "force" : "-"));
  }
  TGUID CreerParametresSaml(const String& ANom, const String& AUrl, const String& AUrlMetadata,
                            const String& AIdentifiantUnique, bool ALoginDirect, bool ADirectToutLeTemps,
                            bool ADirectPasDeReponse) override {
    // The three flags are written side by side as digits, in parameter order: true, false, true
    // gives "101". A swap of two neighbouring flags therefore changes the text.
    GAppelsRecus.push_back("CreerParametresSaml " + Texte(ANom) + " " + Texte(AUrl) + " " + Texte(AUrlMetadata) +
                           " " + Texte(AIdentifiantUnique) + " " + std::to_string(ALoginDirect) +
                           std::to_string(ADirectToutLeTemps) + std::to_string(ADirectPasDeReponse));
    return kIdParametresEssai;
  }
  void ModifierParametresSaml(const TGUID& AId, const String& ANom, const String& AUrl, const String& AUrlMetadata,
                              const String& AIdentifiantUnique, bool ALoginDirect, bool ADirectToutLeTemps,
                              bool ADirectPasDeReponse) override {
    GAppelsRecus.push_back("ModifierParametresSaml " + Texte(AId.EnTexte()) + " " + Texte(ANom) + " " +
                           Texte(AUrl) + " " + Texte(AUrlMetadata) + " " + Texte(AIdentifiantUnique) + " " +
                           std::to_string(ALoginDirect) + std::to_string(ADirectToutLeTemps) +
                           std::to_string(ADirectPasDeReponse));
  }
  void AffecterEmpreinteCertificat(const TOctets& AEmpreinte) override {
    // Logs the length alone; the content of the fingerprint is not compared.
    GAppelsRecus.push_back("AffecterEmpreinteCertificat " + std::to_string(AEmpreinte.size()));
  }
  void AffecterActif(TypeDelegationAuthentification AProtocole, const TGUID& AId, bool AActif) override {
    GAppelsRecus.push_back("AffecterActif " + Texte(NomTypeDelegation(AProtocole)) + " " + Texte(AId.EnTexte()) +
                           " " + std::to_string(AActif));
  }
  // Makes one line for the whole list, with "protocol:mode bits:space 200 present" for each
  // element in order. An empty list would still leave the bare method name, so the call itself
  // stays visible.
  void AffecterModesDeLoginOuEspaces(const std::vector<TypeAffectationsProtocole>& AAffectations) override {
    std::string ligne = "AffecterModesDeLoginOuEspaces";
    for (const auto& a : AAffectations)
      ligne += " " + Texte(NomTypeDelegation(a.Protocole)) + ":" + std::to_string(a.ModesDeLogin.Bits) + ":" +
               std::to_string(a.Espaces.Contient(200));
    GAppelsRecus.push_back(ligne);
  }
  void SupprimerConfiguration(TypeDelegationAuthentification AProtocole, const TGUID& AId) override {
    GAppelsRecus.push_back("SupprimerConfiguration " + Texte(NomTypeDelegation(AProtocole)) + " " +
                           Texte(AId.EnTexte()));
  }
  String GetFederationMetadata() override {
    GAppelsRecus.push_back("GetFederationMetadata");
    return u"<EntityDescriptor/>";
  }

 protected:
  void DeclarerProxies() override {
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<IServiceASGestionDelegationsAuthentifications>(), kTousTypesClients, false));
  }
};

// A method as its description must list it: its name, then each declared
// parameter as "name:in", "name:out" or "name:inout".
struct TMethodeAttendue {
  const char16_t* Nom;
  std::vector<std::string> Parametres;
};

// Compares a generated description with the expected methods, slot by slot. An ASSERT here leaves
// this function but not the test that called it, so the descriptions checked afterwards are still
// examined.
void VerifierDescription(const IPtr<TInfoServiceInvocable>& ADescription,
                         const std::vector<TMethodeAttendue>& AAttendues) {
  // Three slots come before the interface's own methods, so seven expected methods mean a size of
  // ten. The check comes first because the loop indexes up to this size.
  ASSERT_EQ(ADescription->Methodes.size(), AAttendues.size() + 3);
  for (size_t i = 0; i < AAttendues.size(); ++i) {
    const TInfoMethodeServiceInvocable* methode = ADescription->Methodes[i + 3].Get();
    ASSERT_NE(methode, nullptr);
    // Position matters as well as presence: a method moved within the interface fails here, and
    // the message names its slot.
    EXPECT_EQ(methode->Nom, AAttendues[i].Nom) << "slot " << i + 3;
    std::vector<std::string> parametres;
    for (int32_t k = 0; k < methode->NombreParametres(); ++k) {
      const TInfoParametreServiceInvocable* p = methode->GetParametre(k);
      // When a method returns a value, that value occupies parameter 0. It is skipped so that the
      // expected lists hold declared parameters only, and InitialiserLogin is written with an
      // empty list.
      if (methode->AvecValeurRetour && k == 0) continue;  // "Result"
      const bool entrant = p->ModesAPriori.Contient(mpEntrant);
      const bool sortant = p->ModesAPriori.Contient(mpSortant);
      // Both modes are tested first, since a parameter with both would otherwise be reported as
      // plain output. What is not marked as output falls through to "in".
      parametres.push_back(Texte(p->Nom) + (entrant && sortant ? ":inout" : sortant ? ":out" : ":in"));
    }
    EXPECT_EQ(parametres, AAttendues[i].Parametres) << Texte(methode->Nom);
  }
}

TEST(DescriptionsServicesAuthentificationAS, MethodesDansLOrdreDepuisLaPosition3) {
  // The expected names are those of the description, which may be longer than the ones used by the
  // test classes above: AReponseDefiIdentification here, AReponseDefi there. Changing a name, a
  // direction or the order of methods in an interface means changing these lists too.
  VerifierDescription(
      TInfoServiceInvocableAuto::Create<IServiceASAuthentification>(),
      {{u"AuthentificationNecessaire", {"ACasHeberge:in", "ADonneesOpaques:out"}},
       {u"InitialiserLogin", {}},
       {u"IdentifierUtilisateur", {"ADonneesOpaquesLogin:inout", "AReponseDefiIdentification:in"}},
       {u"AuthentifierUtilisateur", {"ADonneesOpaquesLogin:inout", "AReponseDefiAuthentification:in"}},
       {u"SeLoguer", {"ADonneesOpaquesLogin:in", "AJetonObtenu:inout", "AMessageRefus:out"}},
       {u"GetModeDeverrouillageSpecialHebergement", {}},
       {u"BaseUtilisateursPrete", {}}});
  VerifierDescription(
      TInfoServiceInvocableAuto::Create<IServiceASGestionDelegationsAuthentifications>(),
      {{u"GetInfos", {"AEmpreinteCertificat:out", "AGereEntityIdForce:out", "ADelegationsAuthentification:out"}},
       {u"CreerParametresCas", {"ANom:in", "AUrlDeService:in", "AParamAuthCas:in"}},
       {u"ModifierParametresCas", {"AIdParametres:in", "ANom:in", "AUrlDeService:in", "AParamAuthCas:in"}},
       {u"CreerParametresWsFed", {"ANom:in", "AUrlDeService:in", "AParamAuthWsFed:in"}},
       {u"ModifierParametresWsFed",
        {"AIdParametres:in", "ANom:in", "AUrlDeService:in", "AParamAuthWsFed:in", "AEstEntityIdForce:in"}},
       {u"CreerParametresSaml",
        {"ANom:in", "AUrlDeService:in", "AUrlMetadataServeur:in", "AIdentifiantUnique:in", "ALoginDirect:in",
         "ADirectToutLeTemps:in", "ADirectPasDeReponse:in"}},
       {u"ModifierParametresSaml",
        {"AIdParametres:in", "ANom:in", "AUrlDeService:in", "AUrlMetadataServeur:in", "AIdentifiantUnique:in",
         "ALoginDirect:in", "ADirectToutLeTemps:in", "ADirectPasDeReponse:in"}},
       {u"AffecterEmpreinteCertificat", {"AEmpreinteSha1:in"}},
       {u"AffecterActif", {"AProtocole:in", "AIdParametres:in", "AActif:in"}},
       {u"AffecterModesDeLoginOuEspaces", {"AAffectations:in"}},
       {u"SupprimerConfiguration", {"AProtocole:in", "AIdParametres:in"}},
       {u"GetFederationMetadata", {}}});
  // A single method, so the description must hold four slots in all. This interface has its
  // description checked but is not called through the connection in these tests.
  VerifierDescription(TInfoServiceInvocableAuto::Create<IServiceASAuthentificationAsync>(), {{u"SeDeloguer", {}}});
}

// Sets up both ends in one process: the server's list holding the test services, a connection over
// it, and the client's own list, from which the tests take the interfaces they call.
class ServicesAuthentificationAS : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log is a global shared by the tests, so lines left by an earlier one would break the
    // comparisons of whole lists.
    GAppelsRecus.clear();
    CreerService<TServiceGestionProxies>(&services, IPtr<IGestionDonneesAnnexes>());
    CreerService<TServiceAuthentificationEssai>(&services);
    CreerService<TServiceDelegationsEssai>(&services);
    connexion = Creer<TConnexionBoucleLocale>(kTypeClientConsoleEssai, &services);
    // Comes after the services are created and before the interfaces are taken: it fills the
    // client's list from what the connection offers.
    connexion->ChargerProxies(proxies);
    // The tests assert this pointer before using it, so a proxy that failed to load gives a clear
    // failure instead of a null call.
    authentification = proxies.GetService<IServiceASAuthentification>();
    delegations = proxies.GetService<IServiceASGestionDelegationsAuthentifications>();
  }
  void TearDown() override {
    // Drops the interfaces before emptying the list they came from, while the connection and the
    // server's list still exist; members are destroyed only after this method.
    authentification = nullptr;
    delegations = nullptr;
    proxies.Vider();
  }

  TListeProxiesServicesInvocables services;  // the server's: outlives the rest
  // Members are destroyed in reverse order of declaration, so the connection goes after the
  // client's list and before the server's list, whose address it was given. Keep this order when
  // adding members.
  IPtr<TConnexionBoucleLocale> connexion;
  TListeProxiesServicesInvocables proxies;  // the client's
  IPtr<IServiceASAuthentification> authentification;
  IPtr<IServiceASGestionDelegationsAuthentifications> delegations;
};

TEST_F(ServicesAuthentificationAS, LaSequenceDeLoginAtteintLeServiceAvecSesValeurs) {
  ASSERT_TRUE(authentification);
  // Starts with a value the service does not return, so that an output left untouched would be
  // noticed.
  TOctets opaques{7};
  EXPECT_EQ(authentification->AuthentificationNecessaire(true, opaques), TOctets{1});
  EXPECT_EQ(opaques, (TOctets{9, 8}));

  // This buffer is carried through the following calls, as in a real login: two bytes here, three
  // after the identification, then passed on unchanged.
  TOctets login = authentification->InitialiserLogin();
  EXPECT_EQ(login, (TOctets{0xA0, 0xA1}));
  const TypeReponseIdentificationUtilisateur identification =
      authentification->IdentifierUtilisateur(login, TOctets{1, 2, 3});
  EXPECT_EQ(identification.ModeComparaisonLogin, 0b100u);
  EXPECT_EQ(identification.AleaPourEmpreinteMotDePasse, u"alea");
  EXPECT_EQ(login, (TOctets{0xA0, 0xA1, 0xA2}));

  TypeReponseAuthentificationASUtilisateur reponse;
  // Decoding is asserted because the comparison below means nothing if the bytes could not be
  // read.
  ASSERT_TRUE(DecoderReponseAuthentification(authentification->AuthentifierUtilisateur(login, TOctets{4}), reponse));
  EXPECT_EQ(reponse, (TypeReponseAuthentificationASUtilisateur{42, false, {0x5E}}));

  String jeton = u"jeton";
  String refus;
  EXPECT_TRUE(authentification->SeLoguer(login, jeton, refus));
  EXPECT_EQ(jeton, u"jeton+");
  EXPECT_EQ(refus, u"aucun");
  EXPECT_EQ(authentification->GetModeDeverrouillageSpecialHebergement(), MDSH_Academie);
  EXPECT_EQ(authentification->BaseUtilisateursPrete(), EBUP_EnAttente);

  // The sizes follow the buffer: two bytes before identification, three in the next two calls.
  // Comparing the full list also rules out missing, repeated or misplaced calls.
  EXPECT_EQ(GAppelsRecus, (std::vector<std::string>{
                              "AuthentificationNecessaire heberge", "InitialiserLogin", "IdentifierUtilisateur 2 3",
                              "AuthentifierUtilisateur 3 1", "SeLoguer 3 jeton",
                              "GetModeDeverrouillageSpecialHebergement", "BaseUtilisateursPrete"}));
}

TEST_F(ServicesAuthentificationAS, LesExceptionsRevientAvecLeurClasseEtLeurMessage) {
  ASSERT_TRUE(authentification);
  String refus;
  // The token needs a variable because the parameter is also an output and cannot bind to a
  // literal.
  String echec = u"echec";
  try {
    static_cast<void>(authentification->SeLoguer({}, echec, refus));
    // Reached only when the call returned normally. An exception of an unrelated class would pass
    // by the catch below and be reported by the test framework, so the class is checked along with
    // the message.
    ADD_FAILURE() << "ESAEchecAuthentification expected";
  } catch (const ESAEchecAuthentification& e) {
    EXPECT_EQ(e.Message(), u"Identifiant ou mot de passe incorrect");
  }
  String interdit = u"interdit";
  try {
    static_cast<void>(authentification->SeLoguer({}, interdit, refus));
    ADD_FAILURE() << "ESANonAutorise expected";
  } catch (const ESANonAutorise& e) {
    EXPECT_EQ(e.Message(), u"Vos droits sont insuffisants.");
  }
}

TEST_F(ServicesAuthentificationAS, ChaqueOperationDesDelegationsAtteintLeService) {
  ASSERT_TRUE(delegations);
  TOctets empreinte;
  bool gere = false;
  std::vector<IPtr<IDelegationAuthentificationAS>> descriptions;
  delegations->GetInfos(empreinte, gere, descriptions);
  EXPECT_EQ(empreinte, (TOctets{0x5A, 0x11}));
  EXPECT_TRUE(gere);
  // The size and the pointer are asserted before the element is used, so a wrong answer stops the
  // test instead of reading outside the list.
  ASSERT_EQ(descriptions.size(), 1u);
  ASSERT_TRUE(descriptions[0]);
  EXPECT_EQ(descriptions[0]->GetModesDeLogin(), TypeModesDeLogin{ML_ModeEnseignant});
  EXPECT_TRUE(descriptions[0]->GetEspaces().Contient(255));
  EXPECT_TRUE(descriptions[0]->GetIndicateurCreation());
  ASSERT_EQ(descriptions[0]->GetParametres().size(), 1u);
  EXPECT_EQ(descriptions[0]->GetParametres()[0]->GetIdentifiant(), kIdParametresEssai);
  EXPECT_EQ(descriptions[0]->GetParametres()[0]->GetNom(), u"ENT");

  TypeParamAuthCas cas;
  cas.IDModeleConfig = 12;
  cas.UrlServeurCas = u"https://cas.exemple/cas";
  EXPECT_EQ(delegations->CreerParametresCas(u"Cas", u"https://service", cas), kIdParametresEssai);
  // The record used for the creation is reused with more fields filled in, so the modification
  // also tests the direct login, the category filters and the set of errors.
  cas.LoginDirect = true;
  cas.FiltresCategories[pucPersonnelsTechniques].Valeurs = {u"National_9", u"Agent"};
  cas.ErreursAEnvoyer = {eCAS_PersonnelVSEtDirection, eEduConnect_ErreurQuorlane};
  delegations->ModifierParametresCas(kIdParametresEssai, u"Cas2", u"https://s2", cas);
  TypeParamAuthWsFed wsfed;
  wsfed.FEntityId = u"urn:entite";
  wsfed.RechercheParIdentite = true;
  EXPECT_EQ(delegations->CreerParametresWsFed(u"Fed", u"https://fed", wsfed), kIdParametresEssai);
  delegations->ModifierParametresWsFed(kIdParametresEssai, u"Fed2", u"https://fed2", wsfed, true);
  EXPECT_EQ(delegations->CreerParametresSaml(u"Saml", u"https://saml", u"https://meta", u"uid", true, false, true),
            kIdParametresEssai);
  // The flags are the opposite of those in the creation above, "010" after "101", so between the
  // two calls each flag crosses once as true and once as false.
  delegations->ModifierParametresSaml(kIdParametresEssai, u"Saml2", u"https://s", u"https://m", u"id", false, true,
                                      false);
  // Twenty bytes is the length of a SHA-1 digest, and the log line shows this count.
  delegations->AffecterEmpreinteCertificat(TOctets(20, 0x33));
  delegations->AffecterActif(daSAML, kIdParametresEssai, true);
  TypeAffectationsProtocole affectation;
  affectation.Protocole = daWsFed;
  affectation.ModesDeLogin = {ML_ModeAdministratif, ML_VieScolaire};
  affectation.Espaces.Inclure(200);
  // The second element is left at its defaults to show that an empty assignment keeps its place in
  // the list. The first gives "daWsFed:5:1", two mode bits and space 200 present; the second gives
  // "daAucune:0:0".
  delegations->AffecterModesDeLoginOuEspaces({affectation, TypeAffectationsProtocole{}});
  delegations->SupprimerConfiguration(daCAS, kIdParametresEssai);
  EXPECT_EQ(delegations->GetFederationMetadata(), u"<EntityDescriptor/>");

  // Produced with the same conversion the service uses for its log, so the expected lines do not
  // depend on how an identifier is written as text.
  const std::string id = Texte(kIdParametresEssai.EnTexte());
  EXPECT_EQ(GAppelsRecus,
            (std::vector<std::string>{
                "GetInfos",
                "CreerParametresCas Cas https://service https://cas.exemple/cas 12",
                "ModifierParametresCas " + id + " Cas2 https://s2 direct National_9 Agent 30 36",
                "CreerParametresWsFed Fed https://fed urn:entite",
                "ModifierParametresWsFed " + id + " Fed2 https://fed2 identite force",
                "CreerParametresSaml Saml https://saml https://meta uid 101",
                "ModifierParametresSaml " + id + " Saml2 https://s https://m id 010",
                "AffecterEmpreinteCertificat 20",
                "AffecterActif daSAML " + id + " 1",
                "AffecterModesDeLoginOuEspaces daWsFed:5:1 daAucune:0:0",
                "SupprimerConfiguration daCAS " + id,
                "GetFederationMetadata",
            }));
}

}  // namespace
}  // namespace ql::test_ServicesAuthentificationAS
