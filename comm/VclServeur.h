// The TCP server's side of the network communicants. For now: the message
// the server announces on the local network, which the UDP announcement
// sends back to every discovery datagram (wrapped by EncapsulerAvecCrc).
#pragma once

#include <cstdint>
#include <vector>

namespace ql {

struct IInformationApplication;  // framework/application/I_InformationApplication.h

// The announcement message of a server listening on TCP port APortTcp, as
// UTF-8 bytes: an XML "Root" naming the product and application kinds, the
// process kind, the version's first three numbers and its text, the
// distribution country (all from AInformation), this machine's DNS name and
// the port. Lines end with CR LF, none after the closing tag. Raises as
// GetNomDNSPoste when the host name cannot be read.
std::vector<uint8_t> GetMessageSignalement(IInformationApplication& AInformation, uint16_t APortTcp);

}  // namespace ql
