// A SOAP server of the controller for tests: one port's generated WSDL
// (placeholders filled) as the handler's description, the controller's
// access table in front of the run time, and the hosting-console
// impersonation making the session of "X-IdSessionAdministrateur" current,
// served on the bench's URL under ARacine (GET and POST); and a call of one
// of its operations posted by curl, its answer loaded for XPath.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "controller/administration/ImpersonnalisationUtilisateurConsoleHeb.h"
#include "controller/soap/ControleAccesSoapControleur.h"
#include "controller/soap/ServicesSoapControleur.h"
#include "framework/texte/Chaine.h"
#include "platform/xml/XmlDocument.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/web/http/gestion/ServeurHttpGereDeTest.h"
#include "tests/commun/ClientCurlDeTest.h"
#include "web/http/ServeurConnexionHttp.h"
#include "web/http/soap/GenerationWsdl.h"
#include "web/http/soap/InvocateurSoap.h"
#include "web/http/soap/TraitementRequeteSoap.h"
#include "web/http/soap/TraitementRequeteWsdl.h"

namespace ql::test {

// The combined template of the registered ports AInterfaces (each one's
// definitions and one port each), with the services' namespace and
// SOAPAction prefix in place.
inline std::string ModeleWsdlServicesSoap(std::span<const TGUID> AInterfaces) {
  std::vector<const TInterfaceSoap*> interfaces;
  for (const TGUID& guid : AInterfaces) interfaces.push_back(RegistreInvocationSoap().Chercher(guid));
  String wsdl = Utf8VersString(GenererModeleWsdl(interfaces, RegistreTypesSoap()));
  wsdl = RemplacerTout(wsdl, kMarqueEspaceDeNomsWsdl, kEspaceDeNomsServicesSoap);
  wsdl = RemplacerTout(wsdl, kMarquePrefixeActionSoapWsdl, kPrefixeActionSoapServices);
  return StringVersUtf8(wsdl);
}

// The generated template of the registered port AInterface, with the
// services' namespace and SOAPAction prefix in place.
inline std::string ModeleWsdlServiceSoap(const TGUID& AInterface) {
  return ModeleWsdlServicesSoap(std::span(&AInterface, 1));
}

// Links the generated template of the registered port AInterface to the GET
// of ANomWsdl + ".wsdl" under the server's root, as the administration
// server publishes its documents (placeholders filled, the public URL per
// request): what an outside client loads.
inline void AjouterWsdlServiceSoapControleur(TAiguilleurHttp& AAiguilleur, const TGUID& AInterface,
                                             StringView ANomWsdl) {
  const TInterfaceSoap* interface = RegistreInvocationSoap().Chercher(AInterface);
  const std::string octets = GenererModeleWsdl(std::span(&interface, 1), RegistreTypesSoap());
  TFluxLectureOctets flux(reinterpret_cast<const uint8_t*>(octets.data()), static_cast<int64_t>(octets.size()));
  AjouterLienWsdl(AAiguilleur, ANomWsdl,
                  std::make_unique<TTraitementRequeteWsdl>(flux, ANomWsdl, kEspaceDeNomsServicesSoap,
                                                           kPrefixeActionSoapServices));
}

// Serves the port AInterface, already registered, through AAiguilleur's
// default POST handler behind AControle; the caller closes the server.
inline IPtr<TServeurConnexionHttp> DemarrerServeurSoapControleur(TBancServeurHttpGere& ABanc,
                                                                  TAiguilleurHttp& AAiguilleur,
                                                                  TSessionsControleurDeTest& ASessions,
                                                                  const TGUID& AInterface,
                                                                  IPtr<TControleAccesSoapControleur> AControle,
                                                                  StringView ARacine) {
  const std::string octets = ModeleWsdlServiceSoap(AInterface);
  TFluxLectureOctets flux(reinterpret_cast<const uint8_t*>(octets.data()), static_cast<int64_t>(octets.size()));
  AAiguilleur.SetTraitementParDefaut(
      GRH_Post, std::make_unique<TTraitementRequeteSoap>(flux, Creer<TInvocateurSoap>(), std::move(AControle)));
  const auto impersonnalisation = Creer<TImpersonnalisationUtilisateurConsoleHeb>(
      ASessions.Gestion, Utf8VersString(ABanc.Chemin("journaux")), nullptr);
  IPtr<TServeurConnexionHttp> serveur = Creer<TServeurConnexionHttp>(
      Utf8VersString(ABanc.Url("/")), &AAiguilleur, nullptr, nullptr,
      IPtr<IImpersonnalisationUtilisateur>(impersonnalisation), nullptr,
      EnsembleVerbesHttp({kVerbeHttpGet, kVerbeHttpPost}), ABanc.Configuration().ParametresServeur);
  serveur->SetRacine(String(ARacine));
  serveur->SetActif(true);
  return serveur;
}

// What a call answered: the fault's reason ("?" when it has none), or the
// loaded answer ("env:" the envelope's namespace, "r:" the services' one).
struct TReponseSoapControleur {
  std::string Faute;
  std::string Corps;
  platform::TDocumentXml Document;

  bool EstFaute() const { return !Faute.empty(); }
  // The text of the first node AXPath selects; "<absent>" when none.
  std::string Texte(const std::string& AXPath) const {
    const platform::TNoeudXml noeud = Document.SelectionnerNoeud(AXPath);
    return noeud ? noeud.Texte() : std::string("<absent>");
  }
  std::vector<std::string> Textes(const std::string& AXPath) const {
    std::vector<std::string> textes;
    for (const platform::TNoeudXml& noeud : Document.SelectionnerNoeuds(AXPath)) textes.push_back(noeud.Texte());
    return textes;
  }
};

// APort's operation AOperation posted with AParametres (the wrapper's
// children, "s:" the services' namespace) to the server of
// DemarrerServeurSoapControleur under ARacine, naming the administration
// session AIdSession (none when empty), the action in Content-Type. The
// request passes through a file of the bench's folder, removed after.
inline TReponseSoapControleur AppelerSoapControleur(TBancServeurHttpGere& ABanc, const std::string& ARacine,
                                                    const std::string& APort, const std::string& AOperation,
                                                    const std::string& AParametres, const std::string& AIdSession) {
  const std::string ns = StringVersUtf8(kEspaceDeNomsServicesSoap);
  const std::string requete =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><env:Envelope "
      "xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body><s:" +
      AOperation + " xmlns:s=\"" + ns + "\">" + AParametres + "</s:" + AOperation + "></env:Body></env:Envelope>";
  const std::string fichier = ABanc.Chemin("requete.xml");
  std::ofstream(fichier, std::ios::binary) << requete;
  std::vector<std::string> arguments = {"--data-binary", "@" + fichier, "-H",
                                        "Content-Type: application/soap+xml; charset=utf-8; action=\"" +
                                            StringVersUtf8(kPrefixeActionSoapServices) + "-Port" + APort + "#" +
                                            AOperation + "\""};
  if (!AIdSession.empty()) arguments.insert(arguments.end(), {"-H", "X-IdSessionAdministrateur: " + AIdSession});
  const TReponseCurl reponse = ABanc.Demander(ABanc.Url(ARacine + "/" + APort), arguments);
  std::filesystem::remove(fichier);
  TReponseSoapControleur resultat;
  resultat.Corps = reponse.Corps;
  EXPECT_TRUE(resultat.Document.ChargerTexte(reponse.Corps)) << reponse.Corps;
  resultat.Document.EspacesNomsSelection().Declarer("env", "http://www.w3.org/2003/05/soap-envelope");
  resultat.Document.EspacesNomsSelection().Declarer("r", ns);
  if (resultat.Document.SelectionnerNoeud("//env:Fault")) {
    resultat.Faute = resultat.Document.SelectionnerNoeud("//env:Reason/env:Text").Texte();
    if (resultat.Faute.empty()) resultat.Faute = "?";
  }
  return resultat;
}

// The same under ASession (none when nil).
inline TReponseSoapControleur AppelerSoapControleur(TBancServeurHttpGere& ABanc, const std::string& ARacine,
                                                    const std::string& APort, const std::string& AOperation,
                                                    const std::string& AParametres,
                                                    const IPtr<ISessionUtilisateur>& ASession) {
  return AppelerSoapControleur(ABanc, ARacine, APort, AOperation, AParametres,
                               ASession ? StringVersUtf8(ASession->GetIdSession().EnTexte()) : std::string());
}

// One port a server of several serves: the WSDL name its document is
// published under ("<name>.wsdl" under the root) and its interface,
// already registered.
struct TypePortServiDeTest {
  StringView NomWsdl;
  TGUID Interface;
};

// Serves the ports APorts (at least one) as DemarrerServeurSoapControleur
// serves one, the SOAP handler's description then being their combined
// template; each port's own WSDL is published, as a client reads it, under
// its WSDL name. The caller closes the server.
inline IPtr<TServeurConnexionHttp> DemarrerServeurSoapControleurPorts(TBancServeurHttpGere& ABanc,
                                                                       TAiguilleurHttp& AAiguilleur,
                                                                       TSessionsControleurDeTest& ASessions,
                                                                       std::span<const TypePortServiDeTest> APorts,
                                                                       IPtr<TControleAccesSoapControleur> AControle,
                                                                       StringView ARacine) {
  std::vector<TGUID> interfaces;
  for (const TypePortServiDeTest& port : APorts) {
    interfaces.push_back(port.Interface);
    AjouterLienWsdl(AAiguilleur, port.NomWsdl,
                    std::make_unique<TTraitementRequeteWsdl>(Utf8VersString(ModeleWsdlServiceSoap(port.Interface)),
                                                             port.NomWsdl, kEspaceDeNomsServicesSoap,
                                                             kPrefixeActionSoapServices));
  }
  IPtr<TServeurConnexionHttp> serveur =
      DemarrerServeurSoapControleur(ABanc, AAiguilleur, ASessions, interfaces.front(), AControle, ARacine);
  // Before any request: the handler of all the ports in place of the
  // first one's.
  const std::string octets = ModeleWsdlServicesSoap(interfaces);
  TFluxLectureOctets flux(reinterpret_cast<const uint8_t*>(octets.data()), static_cast<int64_t>(octets.size()));
  AAiguilleur.SetTraitementParDefaut(
      GRH_Post, std::make_unique<TTraitementRequeteSoap>(flux, Creer<TInvocateurSoap>(), std::move(AControle)));
  return serveur;
}

// The row of the services' table of the port APort with T registered as
// I's class (the table may declare the port only).
template <class I, class T>
TypeServiceSoapControleur ServiceSoapAvecClasse(std::u16string_view APort) {
  for (TypeServiceSoapControleur service : ServicesSoapControleur())
    if (service.NomPort == APort) {
      service.EnregistrerClasse = &EnregistrerClasseSoap<I, T>;
      service.LibererClassVar = &T::LibererClassVar;
      return service;
    }
  ADD_FAILURE() << "no port " << StringVersUtf8(String(APort));
  return {};
}

// The fixture users of the administration ports' tests, written into the
// base of ASessions' manager before it opens: the Idents of "Super" (super
// administrator), "Potentiel" (potential administrator, not super) and
// "Simple" (no administration role), in that order.
inline std::tuple<int32_t, int32_t, int32_t> CreerUtilisateursAdministrationDeTest(
    TSessionsControleurDeTest& ASessions) {
  const int32_t super =
      ASessions.Utilisateur(u"Super", {FU_UtilisateurBase, FU_SuperAdministrateur, FU_AdminBasePotentiel});
  const int32_t potentiel = ASessions.Utilisateur(u"Potentiel", {FU_UtilisateurBase, FU_AdminBasePotentiel});
  const int32_t simple = ASessions.Utilisateur(u"Simple", {FU_UtilisateurBase});
  return {super, potentiel, simple};
}

}  // namespace ql::test
