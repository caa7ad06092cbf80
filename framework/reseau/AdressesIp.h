// IP addresses and socket addresses as the console's settings handle them:
// texts, families, address bytes and loopback.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "platform/AdresseSocket.h"

namespace ql {

QL_RESOURCESTRING(AdressesIp_RS_AdresseInvalide_DS, u"Adresse invalide (WSAAddressToString, %0:d) : %1:s")
QL_RESOURCESTRING(AdressesIp_RS_FamilleIncorrecte, u"L'adresse n'est pas une adresse valide pour ce protocole.")

// The address's text ("10.0.0.1", "[::1]:443": the port shows when it is not
// 0); raises Exception with AdressesIp_RS_AdresseInvalide_DS for another
// family than IPv4 and IPv6.
String SockAddrEnChaine(const platform::TAdresseSocket& AAdresse);
// The address when it is IPv4, resp. IPv6; raises Exception with
// AdressesIp_RS_FamilleIncorrecte otherwise.
const platform::TAdresseSocket& VerifierFamilleIPv4(const platform::TAdresseSocket& AAdresse);
const platform::TAdresseSocket& VerifierFamilleIPv6(const platform::TAdresseSocket& AAdresse);
// True with the address bytes (4 or 16) when the text is an IPv4 or IPv6
// address in digits.
bool TryChaineEnAdresseIp(StringView ATexte, std::vector<uint8_t>& AOctets);
// True for 127.0.0.0 to 127.255.255.255 and for ::1.
bool EstAdresseBoucleLocale(const std::vector<uint8_t>& AOctets);
// The address bytes (4 or 16) of an IPv4 or IPv6 address; another family
// raises Exception with AdressesIp_RS_FamilleIncorrecte.
std::vector<uint8_t> SockAddrEnOctets(const platform::TAdresseSocket& AAdresse);

}  // namespace ql
