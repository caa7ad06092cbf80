// The constants that open and check the frames of the communication layer:
// its named-pipe and TCP frames, its LAN discovery datagrams and the checked
// frames of EncapsulerAvecCrc. Writers and readers, controller and consoles,
// take them from here.
#pragma once

#include <cstdint>

namespace ql {

// "Quorlan" in the seven upper bytes; the lowest byte (the first one sent,
// frames being little-endian) is left free for a flag of the frame's kind.
inline constexpr uint64_t kSignatureTrameBase = 0x6E616C726F755100ull;

// The 8-byte signature of a frame of kind ADrapeau: 50 51 75 6F 72 6C 61 6E
// ("PQuorlan") on the wire for the flag 0x50.
constexpr uint64_t SignatureTrame(uint8_t ADrapeau) { return kSignatureTrameBase | ADrapeau; }

// The flag of the checked frames of EncapsulerAvecCrc (the replies of the
// network announcement).
inline constexpr uint8_t kDrapeauTrameAvecCrc = 0x50;

// The flag of the frames of the communication channels (pipes and TCP
// attach points), and of the TCP order frames.
inline constexpr uint8_t kDrapeauTrameCanal = 0xA0;
inline constexpr uint8_t kDrapeauTrameOrdresTcp = 5;

// A channel frame announces its payload length multiplied by this factor:
// a reader takes only an exact multiple, so a stray head rarely passes.
inline constexpr uint64_t kFacteurLongueurTrame = 47;

// Mixed (exclusive-or) into the CRC-32 of a frame's payload to give its
// check word, so that a stray CRC-32 of the same bytes does not pass.
inline constexpr uint32_t kConstanteControleTrame = 0x5A3C9E71u;

}  // namespace ql
