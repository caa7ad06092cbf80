// A SOAP server of the controller for tests: one port's generated WSDL
// (placeholders filled) as the handler's description, the controller's
// access table in front of the run time, and the hosting-console
// impersonation making the session of "X-IdSessionAdministrateur" current,
// served on the bench's URL under ARacine (GET and POST).
#pragma once

#include <memory>
#include <span>
#include <string>

#include "controller/administration/ImpersonnalisationUtilisateurConsoleHeb.h"
#include "controller/soap/ControleAccesSoapControleur.h"
#include "controller/soap/ServicesSoapControleur.h"
#include "framework/texte/Chaine.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/web/http/gestion/ServeurHttpGereDeTest.h"
#include "web/http/ServeurConnexionHttp.h"
#include "web/http/soap/GenerationWsdl.h"
#include "web/http/soap/InvocateurSoap.h"
#include "web/http/soap/TraitementRequeteSoap.h"
#include "web/http/soap/TraitementRequeteWsdl.h"

namespace ql::test {

// The generated template of the registered port AInterface, with the
// services' namespace and SOAPAction prefix in place.
inline std::string ModeleWsdlServiceSoap(const TGUID& AInterface) {
  const TInterfaceSoap* interface = RegistreInvocationSoap().Chercher(AInterface);
  String wsdl = Utf8VersString(GenererModeleWsdl(std::span(&interface, 1), RegistreTypesSoap()));
  wsdl = RemplacerTout(wsdl, kMarqueEspaceDeNomsWsdl, kEspaceDeNomsServicesSoap);
  wsdl = RemplacerTout(wsdl, kMarquePrefixeActionSoapWsdl, kPrefixeActionSoapServices);
  return StringVersUtf8(wsdl);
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

}  // namespace ql::test
