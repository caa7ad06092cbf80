#include "framework/reseau/UtilitairesWinsock.h"

#include <string>

#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "platform/AdresseSocket.h"
#include "platform/ErreurPlateforme.h"

namespace ql {

String GetNomDNSPoste() {
  std::string hote;
  std::string domaine;
  try {
    hote = platform::NomMachine();
    domaine = platform::DomaineDnsMachine();
  } catch (const platform::ErreurPlateforme& e) {
    throw Exception(Format(UtilitairesWinsock_RS_ParametresReseauInaccessibles, e.Code(), MessageSystemeErreur(e.Code())));
  }
  // A host name set with its domain gives its first label as the host and
  // the rest as the domain when the resolver names none.
  const size_t point = hote.find('.');
  if (point != std::string::npos) {
    if (domaine.empty()) domaine = hote.substr(point + 1);
    hote.resize(point);
  }
  return Utf8VersString(domaine.empty() ? hote : hote + "." + domaine);
}

}  // namespace ql
