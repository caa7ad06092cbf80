// Test helpers of the SOAP handler and run time:
// - WsdlCalculDeTest, the description of the test service "Calcul"
//   (tests/fixtures/web/soap/Calcul.wsdl, a template whose placeholders are
//   filled here as the WSDL handler fills them), and TraitementWsdlCalculDeTest,
//   the WSDL handler serving it;
// - TAppelsCalculDeTest and EnregistrerCalculDeTest, its two operations
//   (Additionner, Saluer) on the least run time, counting their calls;
// - TInvocateurSoapDeTest, a run time that records what it was given and
//   answers a set text (or raises);
// - TControleAccesSoapDeTest, an access check that allows everything,
//   refuses with a set message, or asks for the super-administrator's
//   session of TSessionsJournauxServeurDeTest;
// - EnveloppeSoap12DeTest, a request envelope around a body;
// - PosterSoapDeTest, a POST of a body by curl.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/texte/Chaine.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/web/http/gestion/ServeurHttpGereDeTest.h"
#include "web/http/soap/I_ControleAccesSoap.h"
#include "web/http/soap/InvocateurSoapSimple.h"
#include "web/http/soap/TraitementRequeteWsdl.h"

namespace ql::test {

inline constexpr char16_t kEspaceNomsCalculDeTest[] = u"urn:SvcAdminControleur";
inline constexpr char16_t kActionAdditionnerDeTest[] = u"urn:SvcAdminControleur-PortCalcul#Additionner";
inline constexpr char16_t kActionSaluerDeTest[] = u"urn:SvcAdminControleur-PortCalcul#Saluer";

// The raw template of the test service's description.
inline std::string ModeleWsdlCalculDeTest() {
  std::ifstream lecture(DossierFixtures() / "web" / "soap" / "Calcul.wsdl", std::ios::binary);
  EXPECT_TRUE(lecture.good()) << "tests/fixtures/web/soap/Calcul.wsdl";
  return std::string(std::istreambuf_iterator<char>(lecture), std::istreambuf_iterator<char>());
}

// The description as served from AUrlPublique.
inline std::string WsdlCalculDeTest(const std::string& AUrlPublique = "http://127.0.0.1/kx") {
  String texte = Utf8VersString(ModeleWsdlCalculDeTest());
  texte = RemplacerTout(texte, kMarqueNomServiceWsdl, u"Calcul");
  texte = RemplacerTout(texte, kMarqueEspaceDeNomsWsdl, kEspaceNomsCalculDeTest);
  texte = RemplacerTout(texte, kMarquePrefixeActionSoapWsdl, kEspaceNomsCalculDeTest);
  texte = RemplacerTout(texte, kMarqueUrlPubliqueWsdl, Utf8VersString(AUrlPublique));
  return StringVersUtf8(texte);
}

// The WSDL handler of the test service, from its template.
inline std::unique_ptr<TTraitementRequeteWsdl> TraitementWsdlCalculDeTest() {
  const std::string modele = ModeleWsdlCalculDeTest();
  TFluxLectureOctets flux(reinterpret_cast<const uint8_t*>(modele.data()), static_cast<int64_t>(modele.size()));
  return std::make_unique<TTraitementRequeteWsdl>(flux, u"Calcul", kEspaceNomsCalculDeTest, kEspaceNomsCalculDeTest);
}

// The calls the test service's operations received.
struct TAppelsCalculDeTest {
  int Additions = 0;
  int Saluts = 0;
};

// Additionner (A + B as "return") and Saluer ("Bonjour " + Nom; a name
// "erreur" raises an Exception whose message holds the name) on ARunTime.
inline void EnregistrerCalculDeTest(TInvocateurSoapSimple& AInvocateur, TAppelsCalculDeTest& AAppels) {
  const std::string espace = StringVersUtf8(kEspaceNomsCalculDeTest);
  AInvocateur.Enregistrer(kActionAdditionnerDeTest, kEspaceNomsCalculDeTest, u"Additionner",
                          [&AAppels, espace](const platform::TNoeudXml& AParametres, platform::TNoeudXml AReponse) {
                            ++AAppels.Additions;
                            int64_t somme = 0;
                            for (const char* nom : {"A", "B"}) {
                              int32_t valeur = 0;
                              const std::string texte = AParametres.EvaluerTexte(
                                  std::string("string(*[local-name()='") + nom + "'])");
                              if (!TryChaineEnEntier(Utf8VersString(texte), valeur))
                                throw Exception(u"Opérande non entier : " + Utf8VersString(texte));
                              somme += valeur;
                            }
                            platform::TNoeudXml resultat = AReponse.Document().CreerElement("tns:return", espace);
                            resultat.SetTexte(std::to_string(somme));
                            AReponse.AjouterEnfant(resultat);
                          });
  AInvocateur.Enregistrer(kActionSaluerDeTest, kEspaceNomsCalculDeTest, u"Saluer",
                          [&AAppels, espace](const platform::TNoeudXml& AParametres, platform::TNoeudXml AReponse) {
                            ++AAppels.Saluts;
                            const std::string nom = AParametres.EvaluerTexte("string(*[local-name()='Nom'])");
                            if (nom.rfind("erreur", 0) == 0) throw Exception(u"Salut refusé à " + Utf8VersString(nom));
                            platform::TNoeudXml resultat = AReponse.Document().CreerElement("tns:return", espace);
                            resultat.SetTexte("Bonjour " + nom);
                            AReponse.AjouterEnfant(resultat);
                          });
}

// A run time that records each dispatch and answers Reponse (or raises
// Exception Erreur when it is set).
class TInvocateurSoapDeTest final : public TImplemente<TObjetInterfacable, IInvocateurSoap> {
 public:
  TInvocateurSoapDeTest() : TImplemente(true) {}

  struct TAppel {
    String Chemin;
    String Action;
    std::string Requete;
  };

  void SetEncodage(StringView AEncodage) override { Encodage = String(AEncodage); }
  void SetOptionsConvertisseur(TypeOptionsConvertisseurSoap AOptions) override { Options = AOptions; }
  void Dispatcher(const String& AChemin, const String& AAction, TStream& ARequete, TStream& AReponse) override {
    std::string requete(static_cast<size_t>(ARequete.GetSize() - ARequete.GetPosition()), '\0');
    if (!requete.empty()) ARequete.ReadBuffer(requete.data(), static_cast<int64_t>(requete.size()));
    Appels.push_back({AChemin, AAction, requete});
    if (!Erreur.empty()) throw Exception(Erreur);
    AReponse.WriteBuffer(Reponse.data(), static_cast<int64_t>(Reponse.size()));
  }

  String Encodage;
  TypeOptionsConvertisseurSoap Options;
  std::vector<TAppel> Appels;
  std::string Reponse = "<reponse/>";
  String Erreur;
};

// Allows every action (Regle::Tout), refuses each with Message
// (Regle::Refus), or allows only under the session "super" of ASessions and
// refuses otherwise with Message (Regle::SuperAdministrateur). Notes the
// actions it was asked about and the session current then.
class TControleAccesSoapDeTest final : public TImplemente<TObjetInterfacable, IControleAccesSoap> {
 public:
  enum class Regle { Tout, Refus, SuperAdministrateur };

  TControleAccesSoapDeTest(Regle ARegle, String AMessage = {}, IPtr<TSessionsJournauxServeurDeTest> ASessions = nullptr)
      : TImplemente(true), FRegle(ARegle), FMessage(std::move(AMessage)), FSessions(std::move(ASessions)) {}

  bool AutoriserAction(TEchangeConnexionHttp&, const String& AAction, String& AMessage) override {
    const String session = FSessions ? FSessions->Courante : String();
    Demandes.push_back(AAction + u"|" + session);
    const bool autorise = FRegle == Regle::Tout || (FRegle == Regle::SuperAdministrateur && session == u"super");
    if (!autorise) AMessage = FMessage;
    return autorise;
  }

  // "action|session" of each question, in order.
  std::vector<String> Demandes;

 private:
  const Regle FRegle;
  const String FMessage;
  const IPtr<TSessionsJournauxServeurDeTest> FSessions;
};

// POST of ACorps to AUrl served by ABanc, with the headers given
// ("Nom: valeur"); the body goes through a file of the bench.
inline TReponseCurl PosterSoapDeTest(TBancServeurHttpGere& ABanc, const std::string& AUrl, const std::string& ACorps,
                                     const std::vector<std::string>& AEntetes) {
  const std::string fichier = ABanc.Chemin("requete.xml");
  std::ofstream(fichier, std::ios::binary) << ACorps;
  std::vector<std::string> arguments = {"--data-binary", "@" + fichier};
  for (const std::string& entete : AEntetes) arguments.insert(arguments.end(), {"-H", entete});
  return ABanc.Demander(AUrl, arguments);
}

// A SOAP 1.2 request envelope whose body holds ACorps.
inline std::string EnveloppeSoap12DeTest(const std::string& ACorps) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body>" +
         ACorps + "</env:Body></env:Envelope>";
}

// The body of a call of Additionner.
inline std::string AdditionDeTest(const std::string& AA, const std::string& AB) {
  return "<c:Additionner xmlns:c=\"urn:SvcAdminControleur\"><c:A>" + AA + "</c:A><c:B>" + AB +
         "</c:B></c:Additionner>";
}

}  // namespace ql::test
