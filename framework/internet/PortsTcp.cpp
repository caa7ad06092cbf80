/*
 * Sorts a port, typed as a number or a service name, into a category and decides whether it may be
 * used. LirePortTcp reads the text and CategoriePortTcp ranks the number; the two checks add the
 * forbidden ports and the messages. The numeric order of the categories matters, since those below
 * kPortTcpReserve are not usable ports.
 */
#include "framework/internet/PortsTcp.h"

#include <algorithm>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/reseau/UtilitairesWinsock.h"
#include "framework/texte/Chaine.h"
#include "platform/base/ErreurPlateforme.h"

namespace ql {

TypeCategoriePortTcp CategoriePortTcp(uint16_t APort) {
  if (APort == 0) return kPortTcpNul;
  if (APort < 1024) return kPortTcpReserve;
  if (APort < 49152) return kPortTcpEnregistre;
  return kPortTcpDynamique;
}

TypeCategoriePortTcp LirePortTcp(StringView ATexte, uint16_t& APort) {
  APort = 0;
  if (ATexte.empty()) return kPortTcpNul;
  int32_t nombre = 0;
  if (TryChaineEnEntier(ATexte, nombre)) {
    // "70000" and "-1" end here with APort still 0; a text that reads as a number is never looked
    // up as a service.
    if (nombre < 0 || nombre > 65535) return kPortTcpHorsLimites;
    APort = static_cast<uint16_t>(nombre);
    return CategoriePortTcp(APort);
  }
  const std::string nom = StringVersUtf8(ATexte);
  std::optional<uint16_t> port = platform::PortService(nom, "tcp");
  if (!port) port = platform::PortService(nom, "6");
  if (!port) return kPortTcpServiceInconnu;
  APort = *port;
  return CategoriePortTcp(APort);
}

uint16_t PortTcpDepuisChaine(StringView ATexte) {
  uint16_t port = 0;
  const TypeCategoriePortTcp categorie = LirePortTcp(ATexte, port);
  // One comparison refuses an unknown service (0), a number out of range (1), and 0 or an empty
  // text (2).
  if (categorie < kPortTcpReserve) throw Exception(Format(PortsTcp_RS_PortInvalide_S, String(ATexte)));
  return port;
}

String PortEnChaine(uint16_t APort) { return APort == 0 ? String() : Format(u"%d", int32_t{APort}); }

bool VerifierPortTcp(uint16_t APort, bool ASansAvertissement, std::span<const uint16_t> APortsInterdits,
                     String& AMessage) {
  AMessage.clear();
  const TypeCategoriePortTcp categorie = CategoriePortTcp(APort);
  if (categorie == kPortTcpNul) {
    AMessage = Format(PortsTcp_RS_NumeroPortInvalide_D, int32_t{APort});
    return false;
  }
  // Only a warning, so true can come with a message. If the port is also forbidden, the refusal
  // below replaces this text.
  if (categorie == kPortTcpReserve && !ASansAvertissement) AMessage = Format(PortsTcp_RS_PortReserve_D, int32_t{APort});
  if (std::find(APortsInterdits.begin(), APortsInterdits.end(), APort) != APortsInterdits.end()) {
    AMessage = Format(PortsTcp_RS_PortInterdit_D, int32_t{APort});
    return false;
  }
  return true;
}

bool VerifierSaisiePortTcp(StringView ATexte, bool ASansAvertissement, std::span<const uint16_t> APortsInterdits,
                           uint16_t& APort, String& AMessage) {
  AMessage.clear();
  switch (LirePortTcp(ATexte, APort)) {
    case kPortTcpServiceInconnu:
      AMessage = Format(PortsTcp_RS_ServiceIntrouvable_S, String(ATexte));
      return false;
    case kPortTcpHorsLimites:
      AMessage = Format(PortsTcp_RS_PortInvalide_S, String(ATexte));
      return false;
    // An empty text arrives here with port 0 and is refused with the message for 0.
    default: return VerifierPortTcp(APort, ASansAvertissement, APortsInterdits, AMessage);
  }
}

}  // namespace ql
