// The build's generator of the WSDL templates of the controller's SOAP
// services (controller/CMakeLists.txt runs it):
//
//   generateur_wsdl <output>
//
// It declares the port of every service of the controller's table whose port
// is declared (controller/soap/ServicesSoapControleur.h) to the run time's
// registries, then writes into <output>, as UTF-8 with a byte-order mark:
//   <WSDL name>.wsdl      one template per declared service;
//   AdminControleur.wsdl  the combined template of all of them;
//   ressources_wsdl.tsv   the manifest of program resources ("<name> TAB
//       <file>", cmake/QlRessourcesProgramme.cmake) naming each template
//       "WSDL" + its name in upper case.
// Every file is written at each run, from the declarations alone: the same
// sources give the same bytes. A template that cannot be written (two
// definitions of one name) or a file that cannot be written fail the step
// (exit 1) with the reason; 2 on a wrong command line. Never installed.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "controller/soap/ServicesSoapControleur.h"
#include "framework/base/Chaine.h"
#include "framework/base/Exception.h"
#include "platform/fichiers/Fichier.h"
#include "web/http/soap/GenerationWsdl.h"

namespace ql::outils {
namespace {

namespace fs = std::filesystem;

constexpr int kSortieEchecWsdl = 1;
constexpr int kSortieUsageWsdl = 2;

void EcrireFichierWsdl(const fs::path& AChemin, std::string_view AContenu) {
  platform::RemplacerFichier(AChemin.string(), AContenu.data(), static_cast<int64_t>(AContenu.size()));
}

// The resource name of a template: "WSDL" and its name in upper case.
std::string NomRessourceWsdl(std::u16string_view ANom) {
  std::string nom = "WSDL";
  for (const char16_t c : ANom) nom += static_cast<char>(c >= u'a' && c <= u'z' ? c - 32 : c);
  return nom;
}

int Generer(const fs::path& ASortie) {
  fs::create_directories(ASortie);
  const TypeRecensementServiceSoap recensement{kEspaceDeNomsServicesSoap, kPrefixeActionSoapServices,
                                               kOptionsInvocationServicesSoap};
  std::vector<const TInterfaceSoap*> interfaces;
  std::string manifeste =
      "# The WSDL templates of the controller's SOAP services, written by generateur_wsdl: do not edit.\n";
  for (const TypeServiceSoapControleur& service : ServicesSoapControleur()) {
    if (service.DeclarerPort == nullptr) continue;
    const TInterfaceSoap* interface = &service.DeclarerPort(service.NomPort, recensement);
    interfaces.push_back(interface);
    const std::string fichier = StringVersUtf8(service.NomWsdl) + ".wsdl";
    EcrireFichierWsdl(ASortie / fichier, GenererModeleWsdl(std::span(&interface, 1), RegistreTypesSoap()));
    manifeste += NomRessourceWsdl(service.NomWsdl) + "\t" + fichier + "\n";
  }
  const std::string combine = StringVersUtf8(kNomWsdlAdminControleur) + ".wsdl";
  EcrireFichierWsdl(ASortie / combine, GenererModeleWsdl(interfaces, RegistreTypesSoap()));
  manifeste += NomRessourceWsdl(kNomWsdlAdminControleur) + "\t" + combine + "\n";
  EcrireFichierWsdl(ASortie / "ressources_wsdl.tsv", manifeste);
  return 0;
}

}  // namespace
}  // namespace ql::outils

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: generateur_wsdl <output>\n";
    return ql::outils::kSortieUsageWsdl;
  }
  try {
    return ql::outils::Generer(argv[1]);
  } catch (const ql::Exception& erreur) {
    std::cerr << "generateur_wsdl: " << ql::StringVersUtf8(erreur.Message()) << "\n";
  } catch (const std::exception& erreur) {
    std::cerr << "generateur_wsdl: " << erreur.what() << "\n";
  }
  return ql::outils::kSortieEchecWsdl;
}
