// The check of an address the controller fetches on an administrator's word
// (an identity provider's metadata): https only; the host, read as curl and
// the system's resolver read it, must give only public unicast addresses,
// unless an address lies in the allow-list of blocks (a setting, empty by
// default). The caller connects to the address that was checked, so that a
// second resolution cannot lead elsewhere.
//
// ControlerUrlSortante asks no one (numeric hosts and the loopback's names
// only), so that a request handler may call it; ResoudreUrlSortante resolves
// a name, once, for the thread that then connects.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/reseau/AdresseIp.h"
#include "platform/boucle/AnnotationsThreads.h"

namespace ql {

QL_RESOURCESTRING(ControleUrlSortante_RS_UrlRefusee_S, u"Adresse refusée : %s (seule une adresse https est admise)")
QL_RESOURCESTRING(ControleUrlSortante_RS_AdresseRefusee_SS,
                  u"Adresse refusée : %0:s (%1:s n'est pas une adresse publique ; pour l'admettre, ajoutez son "
                  u"bloc à AdressesMetadataAutorisees dans castellan.xcfg puis redémarrez le contrôleur)")
QL_RESOURCESTRING(ControleUrlSortante_RS_NomSansAdresse_S, u"Adresse refusée : %s (le nom ne donne aucune adresse : vérifiez-le et le "
                  u"serveur DNS du contrôleur)")

// Neither unspecified, loopback, private (10/8, 172.16/12, 192.168/16),
// shared (100.64/10), link-local (169.254/16, fe80::/10), unique-local
// (fc00::/7), multicast, reserved (240/4, broadcast included), nor the
// IPv4-mapped form of one of them.
[[nodiscard]] bool EstAdresseIpPubliqueUnicast(const TAdresseIp& AAdresse);
// Public unicast, or in one of ABlocs (an IPv4-mapped address is tested as
// IPv4).
[[nodiscard]] bool AdresseIpAdmise(const TAdresseIp& AAdresse, std::span<const TypeBlocIp> ABlocs);
// The blocks of a text "a/n; b/m" (";", "," or blanks between them, none
// for an empty text); raises EConvertError AdresseIp_RS_BlocInvalide_S for
// a part that is not a block.
std::vector<TypeBlocIp> ChaineEnBlocsIpAutorises(StringView ATexte);

// The process's allow-list, empty until the settings give it; any thread.
class TBlocsIpAutorises {
 public:
  void Definir(std::vector<TypeBlocIp> ABlocs);
  [[nodiscard]] std::vector<TypeBlocIp> Copie() const;

 private:
  mutable platform::TMutex FVerrou;
  std::vector<TypeBlocIp> FBlocs QL_GARDE_PAR(FVerrou);
};
TBlocsIpAutorises& BlocsIpAutorisesUrlSortantes();

// Where a checked address leads.
struct TypeCibleUrlSortante {
  String Hote;     // as curl reads it: an IPv6 address without brackets
  uint16_t Port = 0;
  // The addresses the host's text gives by itself; empty for a name the
  // resolver must be asked about.
  std::vector<TAdresseIp> Adresses;
};

// What can be checked of AUrl without asking anyone: https, a host, and a
// numeric host or a name of the loopback ("localhost", "….localhost")
// admitted. Raises Exception naming AUrl (and the address refused).
TypeCibleUrlSortante ControlerUrlSortante(StringView AUrl, std::span<const TypeBlocIp> ABlocs);
// The same, then a name resolved once and every address it gives
// admitted: Adresses holds the one address to connect to, the first the
// resolver gave. Raises Exception naming AUrl when refused or when the name
// does not resolve.
TypeCibleUrlSortante ResoudreUrlSortante(StringView AUrl, std::span<const TypeBlocIp> ABlocs);

}  // namespace ql
