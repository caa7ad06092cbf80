// TCP ports as a user types them (a number or a service name): categories,
// checks with their French messages.
#pragma once

#include <cstdint>
#include <span>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

QL_RESOURCESTRING(PortsTcp_RS_PortInvalide_S, u"%s n'est pas un numéro de port valide.")
QL_RESOURCESTRING(PortsTcp_RS_NumeroPortInvalide_D, u"%d n'est pas un numéro de port valide.")
QL_RESOURCESTRING(PortsTcp_RS_PortReserve_D,
                  u"%d est un numéro de port TCP réservé. Il est possible que cela pose des problèmes de "
                  u"compatibilité avec d'autres applications.")
QL_RESOURCESTRING(PortsTcp_RS_PortInterdit_D, u"Le port %d n'est pas autorisé dans ce contexte")
QL_RESOURCESTRING(PortsTcp_RS_ServiceIntrouvable_S,
                  u"Impossible de trouver le service %s. Vérifier l'orthographe ou définir le service.")

// Port categories; 3, 4 and 5 are valid ports.
using TypeCategoriePortTcp = uint8_t;
inline constexpr TypeCategoriePortTcp kPortTcpServiceInconnu = 0;  // neither a number nor a TCP service
inline constexpr TypeCategoriePortTcp kPortTcpHorsLimites = 1;     // a number outside 0..65535
inline constexpr TypeCategoriePortTcp kPortTcpNul = 2;             // 0, or an empty text
inline constexpr TypeCategoriePortTcp kPortTcpReserve = 3;         // 1 to 1023
inline constexpr TypeCategoriePortTcp kPortTcpEnregistre = 4;      // 1024 to 49151
inline constexpr TypeCategoriePortTcp kPortTcpDynamique = 5;       // 49152 to 65535

TypeCategoriePortTcp CategoriePortTcp(uint16_t APort);
// The category of a typed text (a number, or a service name looked up for
// TCP), and its port (0 when none).
TypeCategoriePortTcp LirePortTcp(StringView ATexte, uint16_t& APort);
// The port of a typed text; raises Exception PortsTcp_RS_PortInvalide_S
// unless it is a valid port.
uint16_t PortTcpDepuisChaine(StringView ATexte);
// The decimal text; empty for port 0.
String PortEnChaine(uint16_t APort);
// True when the port may be used; AMessage explains a refusal, or warns
// about a reserved port unless ASansAvertissement (empty otherwise).
bool VerifierPortTcp(uint16_t APort, bool ASansAvertissement, std::span<const uint16_t> APortsInterdits,
                     String& AMessage);
// The same from typed text, with the port read.
bool VerifierSaisiePortTcp(StringView ATexte, bool ASansAvertissement, std::span<const uint16_t> APortsInterdits,
                           uint16_t& APort, String& AMessage);

}  // namespace ql
