// The network addresses under which a data server or a secondary server
// publishes itself over HTTP, as the user base stores them in its server
// records, and their older form, whose ports were texts, converted when old
// records are read.
//
//   TypeParametresPublication parametres = static_cast<TypeParametresPublication>(ancien);
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/TypeInfo.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

struct TypeParametresPublication {
  String AdresseIPEcoute;  // empty or "0.0.0.0": every address
  uint16_t PortTcpEcoute = 0;
  String AdresseIPEcouteAdmin;
  uint16_t PortTcpAdmin = 0;
  bool Chiffre = false;  // https
  String Racine;         // without surrounding "/"
  std::vector<String> AdressesIPLocale;
  String NomMachineLocal;
  String AdressePublique;  // empty when it is the local URL
  uint16_t PortTcpPublic = 0;
  TDateTime DateDerniereUtilisation = 0;

  bool operator==(const TypeParametresPublication&) const = default;
};
QL_ARTICLE(TypeParametresPublication, AdresseIPEcoute, PortTcpEcoute, AdresseIPEcouteAdmin, PortTcpAdmin, Chiffre,
           Racine, AdressesIPLocale, NomMachineLocal, AdressePublique, PortTcpPublic, DateDerniereUtilisation)

// The older form: the same fields, the ports as texts.
struct TypeParametresPublicationV1 {
  String AdresseIPEcoute;
  String PortTcpEcoute;
  String AdresseIPEcouteAdmin;
  String PortTcpAdmin;
  bool Chiffre = false;
  String Racine;
  std::vector<String> AdressesIPLocale;
  String NomMachineLocal;
  String AdressePublique;
  String PortTcpPublic;
  TDateTime DateDerniereUtilisation = 0;

  // Every field copied; a port text that is not a decimal number from 0 to
  // 65535 gives the port 0.
  explicit operator TypeParametresPublication() const;
};
QL_ARTICLE(TypeParametresPublicationV1, AdresseIPEcoute, PortTcpEcoute, AdresseIPEcouteAdmin, PortTcpAdmin, Chiffre,
           Racine, AdressesIPLocale, NomMachineLocal, AdressePublique, PortTcpPublic, DateDerniereUtilisation)

}  // namespace ql
