// The network addresses under which a data server or a secondary server
// publishes itself over HTTP, as the user base stores them in its server
// records, and their older form, whose ports were texts, converted when old
// records are read.
//
// The local and public URLs are split and composed by the URL layer
// (TypeUrlDecomposee), whose EExceptionWinhttp a text that is not a URL
// raises; the listen prefix is the HTTP server's form ("+" for every
// address, the port always written).
//
//   TypeParametresPublication parametres = static_cast<TypeParametresPublication>(ancien);
//   parametres.SetAdressePublique(u"https://Exemple.fr/kx");  // "https://exemple.fr/kx/"
//   const String url = parametres.GetUrlPublique();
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

  // "http://" or "https://", the listen address ("+" when empty or
  // "0.0.0.0"; an IPv6 address in brackets), ":", the port and "/", then the
  // root and "/" when there is one, as it stands.
  String GetUrlEcoute() const;
  // Empty without a local machine name; otherwise the URL of that name in
  // lower case, the listen port (80 when 0, https too) and "/root/" when
  // there is a root. Raises EExceptionWinhttp for a name that is no host.
  String GetUrlLocale() const;
  // AdressePublique, or the local URL when it is empty.
  String GetUrlPublique() const;
  // An empty text clears the public address. Otherwise the trimmed text is
  // read as a URL (EExceptionWinhttp when it is none), its host lower-cased
  // and its path ended by "/"; the result is stored, or the address cleared
  // when it is exactly the local URL.
  void SetAdressePublique(StringView AAdresse);
  // The station hosting the server: nothing without a station name;
  // otherwise the local addresses, followed by the listen address when that
  // is one concrete IP address (not empty, every address or broadcast), and
  // the station name.
  void AffecterPosteHote(const std::vector<String>& AAdressesIPLocales, StringView ANomPosteHote);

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
