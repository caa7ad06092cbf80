/*
 * Builds and decodes the frames that carry orders over TCP. An outgoing order becomes a block with
 * its own head, deflated unless it is a network order, behind an outer head giving the length. On
 * receipt, DecoderSuivant takes one frame at a time from the buffer, rewinds it while bytes are
 * missing, and passes orders to DecoderBlocOrdre; channel frames are handed back raw. Malformed
 * frames empty the buffer and raise. The connection request helpers only handle a parameter block,
 * not a frame.
 */
#include "comm/TramesOrdresTcp.h"

#include <climits>
#include <cstring>
#include <string>
#include <new>
#include <utility>

#include "data/CompressionOctets.h"
#include "framework/base/AccesNonAligne.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/reseau/VCLBufferDynamique.h"
#include "platform/CompressionZlib.h"

namespace ql {

namespace {

// The IPv4 socket address as it travels: family, port, address, padding.
constexpr size_t kTailleAdresseDemandeIdent = 16;

// Lowest byte first, whatever the host's order. The unsigned copy keeps the shifts well defined
// for negative values: -2 gives FE FF FF FF.
void AjouterEntier32Ordre(std::vector<uint8_t>& ASortie, int32_t AValeur) {
  const auto v = static_cast<uint32_t>(AValeur);
  for (int i = 0; i < 4; ++i) ASortie.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Lowest byte first, which puts the version in the first byte, where the decoder looks for it.
void AjouterMotTeteOrdre(std::vector<uint8_t>& ASortie, uint8_t AVersion) {
  const uint64_t mot = SignatureTrame(AVersion);
  for (int i = 0; i < 8; ++i) ASortie.push_back(static_cast<uint8_t>(mot >> (8 * i)));
}

// zlib stream at zlib's default level, in one call over a buffer of zlib's
// bound.
std::vector<uint8_t> DeflaterBlocOrdre(const std::vector<uint8_t>& ABloc) {
  platform::TDeflationBrute deflation(-1, platform::TFormatFluxZlib::Zlib);
  std::vector<uint8_t> sortie(deflation.Borne(ABloc.size()));
  deflation.Fournir(ABloc.data(), ABloc.size());
  bool termine = false;
  const size_t produits = deflation.Produire(sortie.data(), sortie.size(), true, termine);
  // The buffer has zlib's bound, so one finishing call should end the stream; anything else counts
  // as a compression error.
  if (!termine) throw Exception(ChargerChaineRessource(CompressionOctets_RS_ErreurCompression));
  sortie.resize(produits);
  return sortie;
}

// A short stream raises EReadError, which LireDemandeIdentConnexion turns into a false result.
int32_t LireEntier32Flux(TStream& AFlux) {
  uint8_t octets[4];
  AFlux.ReadBuffer(octets, 4);
  return static_cast<int32_t>(LirePetitBoutiste32(octets));
}

[[noreturn]] void LeverErreurTrame(String ARaison) { throw EErreurTrameOrdresTcp(std::move(ARaison)); }

}  // namespace

EMauvaiseVersionPaquet::EMauvaiseVersionPaquet()
    : Exception(ChargerChaineRessource(TramesOrdresTcp_RS_MauvaisFormatPaquet)) {}

EMauvaisFormatEchangeDonneesException::EMauvaisFormatEchangeDonneesException(int32_t AIdentConnexion,
                                                                             bool AConnexionPrete,
                                                                             String ANomCanal, StringView ARaison)
    : Exception(Format(ChargerChaineRessource(TramesOrdresTcp_RS_FormatIncorrect), {ARaison})),
      FIdentConnexion(AIdentConnexion),
      FConnexionPrete(AConnexionPrete),
      FNomCanal(std::move(ANomCanal)) {}

// Writes the client's number (4 bytes), the raw address (16), the name's length (4) and the name.
// The length counts UTF-8 bytes, not characters: "abc" gives a block of 27 bytes, and "é" alone
// counts for 2.
std::vector<uint8_t> EcrireDemandeIdentConnexion(const TypeParametresDemandeIdentConnexionAvecCanal& ADemande) {
  const std::string nom = StringVersUtf8(ADemande.NomCanal);
  std::vector<uint8_t> octets;
  octets.reserve(8 + kTailleAdresseDemandeIdent + nom.size());
  AjouterEntier32Ordre(octets, ADemande.IdentConnexionClient);
  const size_t position = octets.size();
  octets.resize(position + kTailleAdresseDemandeIdent);
  std::memcpy(octets.data() + position, ADemande.AdresseIpClient.Octets.data(), kTailleAdresseDemandeIdent);
  AjouterEntier32Ordre(octets, static_cast<int32_t>(nom.size()));
  octets.insert(octets.end(), nom.begin(), nom.end());
  return octets;
}

// Returns false for a truncated block or a wrong name length. The length must equal the remainder
// exactly, so trailing bytes are refused too: in a 27-byte block the name starts at 24 and its
// length must be 3.
bool LireDemandeIdentConnexion(const std::vector<uint8_t>& AParametres,
                               TypeParametresDemandeIdentConnexionAvecCanal& ADemande) {
  TFluxLectureOctets flux(AParametres);
  try {
    TypeParametresDemandeIdentConnexionAvecCanal demande;
    demande.IdentConnexionClient = LireEntier32Flux(flux);
    flux.ReadBuffer(demande.AdresseIpClient.Octets.data(), kTailleAdresseDemandeIdent);
    const int32_t taille = LireEntier32Flux(flux);
    // The count is checked against what remains before the name is made.
    if (taille < 0 || taille != static_cast<int64_t>(AParametres.size()) - flux.GetPosition()) return false;
    const auto* debut = reinterpret_cast<const char*>(AParametres.data() + flux.GetPosition());
    demande.NomCanal = Utf8VersString(std::string_view(debut, static_cast<size_t>(taille)));
    // Assigned last, so a refused block leaves the caller's ADemande untouched.
    ADemande = std::move(demande);
    return true;
  } catch (const EReadError&) {
    return false;
  }
}

// A head of 14 bytes: two single bytes, then three integers. It must be the last block added to
// the list given to ConstruireTrameOrdre, which sends the last block first.
std::vector<uint8_t> TeteOrdreReseau(int32_t AIdentConnexion, int32_t ATailleDonnees) {
  std::vector<uint8_t> tete{kVersionOrdresTcp, 0};
  AjouterEntier32Ordre(tete, AIdentConnexion);
  AjouterEntier32Ordre(tete, 0);
  AjouterEntier32Ordre(tete, ATailleDonnees);
  return tete;
}

std::vector<uint8_t> ConstruireTrameOrdre(int32_t AIdentConnexion, int32_t AOrdreId,
                                          std::vector<std::vector<uint8_t>>& AParametres) {
  // Network orders travel as they are and all others deflated; the sub-version tells the receiver
  // which.
  const uint8_t sousVersion =
      AOrdreId == CM_ENVOYER_OrdreReseau ? kSousVersionOrdreReseau : kSousVersionOrdreCompresse;
  // The total is checked before anything is assembled, with the block's head counted in the limit;
  // a refusal leaves AParametres intact.
  size_t tailleParametres = 0;
  for (const auto& bloc : AParametres) tailleParametres += bloc.size();
  if (tailleParametres > static_cast<size_t>(kTailleMaxTrameOrdresTcp - kTailleTeteBlocOrdre))
    throw Exception(ChargerChaineRessource(TramesOrdresTcp_RS_TailleErronee));

  std::vector<uint8_t> bloc;
  bloc.reserve(kTailleTeteBlocOrdre + tailleParametres);
  // The inner head takes 8 + 1 + 4 + 4 + 4 = 21 bytes, in the order DecoderBlocOrdre reads them.
  AjouterMotTeteOrdre(bloc, kVersionOrdresTcp);
  bloc.push_back(sousVersion);
  AjouterEntier32Ordre(bloc, AOrdreId);
  AjouterEntier32Ordre(bloc, AIdentConnexion);
  AjouterEntier32Ordre(bloc, static_cast<int32_t>(tailleParametres));
  // The head is the last block of the list, and the list goes out from its
  // last block to its first.
  for (auto it = AParametres.rbegin(); it != AParametres.rend(); ++it) bloc.insert(bloc.end(), it->begin(), it->end());
  // The caller's list is consumed, even if the compression below then fails.
  AParametres.clear();

  // The inner head is compressed with the parameters, so the sub-version is repeated in clear in
  // the outer head.
  if (sousVersion == kSousVersionOrdreCompresse) bloc = DeflaterBlocOrdre(bloc);
  std::vector<uint8_t> trame;
  // The outer head is 8 bytes of signature, 1 of sub-version and 4 of length, the length being
  // that after compression. Ten bytes of parameters in a network order make a block of 31 and a
  // frame of 44.
  trame.reserve(13 + bloc.size());
  AjouterMotTeteOrdre(trame, kVersionOrdresTcp);
  trame.push_back(sousVersion);
  AjouterEntier32Ordre(trame, static_cast<int32_t>(bloc.size()));
  trame.insert(trame.end(), bloc.begin(), bloc.end());
  return trame;
}

// Inflates APayload in place when ADrapeau asks for it, with FLimiteInflation as the bound, then
// reads the inner head. False means an order to drop; malformed content raises, and DecoderSuivant
// turns that into a frame error. AOrdre is complete only when true is returned.
bool TDecodeurTramesOrdresTcp::DecoderBlocOrdre(std::vector<uint8_t>& APayload, uint8_t ADrapeau,
                                                TOrdreTcpDecode& AOrdre) {
  if (ADrapeau == kSousVersionOrdreCompresse) DecompresserOctets(APayload, fcoZlib, FLimiteInflation);
  TFluxLectureOctets flux(APayload);
  uint8_t tete[9];
  flux.ReadBuffer(tete, 9);
  const uint8_t version = tete[0];
  if (LirePetitBoutiste64(tete) != SignatureTrame(version)) throw EMauvaiseVersionPaquet();
  const uint8_t sousVersion = tete[8];
  const int32_t ordreId = LireEntier32Flux(flux);
  // A network order with another sub-version is only dropped, while the other mismatches raise.
  if (sousVersion != 0) {
    if (ordreId == CM_ENVOYER_OrdreReseau) {
      if (version != kVersionOrdresTcp) throw EMauvaiseVersionPaquet();
      if (sousVersion != kSousVersionOrdreReseau) return false;
    } else if (version != kVersionOrdresTcp || sousVersion != kSousVersionOrdreCompresse) {
      throw EMauvaiseVersionPaquet();
    }
  }
  AOrdre.OrdreId = ordreId;
  AOrdre.IdentConnexion = LireEntier32Flux(flux);
  const int32_t taille = LireEntier32Flux(flux);
  // What remains must hold the announced size: a block of 31 bytes leaves 10 after its head, so 12
  // raises. Bytes beyond the announced size are ignored.
  const int64_t reste = static_cast<int64_t>(APayload.size()) - flux.GetPosition();
  if (taille < 0 || taille > reste)
    throw EReadError(ChargerChaineRessource(TextesBibliotheque_RS_ErreurLectureFlux));
  const auto debut = APayload.begin() + flux.GetPosition();
  AOrdre.Parametres.assign(debut, debut + taille);
  return true;
}

// Handles at most one frame per call, so queued orders take several calls. Each Incomplet result
// first rewinds to the saved position, and the next call rereads the frame from its signature once
// more bytes have come. AOrdre is meaningful only with Ordre, ATrameCanal only with TrameCanal.
TResultatDecodageTcp TDecodeurTramesOrdresTcp::DecoderSuivant(TBufferDynamique& ABuffer, TOrdreTcpDecode& AOrdre,
                                                              std::vector<uint8_t>& ATrameCanal) {
  ABuffer.Sauver();
  uint8_t tete[8];
  if (!ABuffer.Get(tete, 8)) {
    ABuffer.Restaurer();
    return TResultatDecodageTcp::Incomplet;
  }
  const uint64_t mot = LirePetitBoutiste64(tete);
  // The low byte is the version and is masked out. With an unknown signature there is no length to
  // skip by, so the whole buffer goes.
  if ((mot & ~uint64_t{0xFF}) != kSignatureTrameBase) {
    ABuffer.Clear();
    LeverErreurTrame(Format(ChargerChaineRessource(TramesOrdresTcp_RS_SignatureInconnue), {mot}));
  }
  const uint8_t version = tete[0];
  if (version == kVersionOrdresTcp) {
    uint8_t enTete[5];
    if (!ABuffer.Get(enTete, 5)) {
      ABuffer.Restaurer();
      return TResultatDecodageTcp::Incomplet;
    }
    // The first of the five bytes is the sub-version, the other four the length of the block that
    // follows.
    const auto longueur = static_cast<int32_t>(LirePetitBoutiste32(enTete + 1));
    try {
      if (longueur < 0 || longueur > kTailleMaxTrameOrdresTcp)
        throw Exception(ChargerChaineRessource(TramesOrdresTcp_RS_TailleErronee));
      if (ABuffer.GetSize() < longueur) {
        ABuffer.Restaurer();
        return TResultatDecodageTcp::Incomplet;
      }
      std::vector<uint8_t> payload(static_cast<size_t>(longueur));
      ABuffer.Get(payload.data(), longueur);
      ABuffer.ReInitSauvegarde();
      // The frame has already left the buffer, so an abandoned order does not hold up those behind
      // it.
      return DecoderBlocOrdre(payload, enTete[0], AOrdre) ? TResultatDecodageTcp::Ordre
                                                          : TResultatDecodageTcp::OrdreAbandonne;
    } catch (const std::bad_alloc&) {
      // Rethrown as it is, so that a lack of memory is not reported as a frame error.
      ABuffer.Clear();
      throw;
    } catch (const Exception& e) {
      // Whatever the decoding raised, EMauvaiseVersionPaquet included, reaches the caller as
      // EErreurTrameOrdresTcp with the first message inside.
      ABuffer.Clear();
      LeverErreurTrame(Format(ChargerChaineRessource(TramesOrdresTcp_RS_ExceptionDecodage), {e.Message()}));
    }
  }
  if (version == kDrapeauTrameCanal) {
    uint8_t octetsLongueur[8];
    if (!ABuffer.Get(octetsLongueur, 8)) {
      ABuffer.Restaurer();
      return TResultatDecodageTcp::Incomplet;
    }
    const auto deguisee = static_cast<int64_t>(LirePetitBoutiste64(octetsLongueur));
    const auto facteur = static_cast<int64_t>(kFacteurLongueurTrame);
    // The length travels multiplied by the factor, so only an exact multiple is valid: if the
    // factor were 7, 700 would mean 100 bytes and 701 would be refused. The quotient must fit the
    // 32-bit count that Get takes.
    if (deguisee < 0 || deguisee % facteur != 0 || deguisee / facteur > INT32_MAX) {
      ABuffer.Clear();
      LeverErreurTrame(ChargerChaineRessource(TramesOrdresTcp_RS_TailleOffusqueeIncorrecte) +
                       Utf8VersString(std::to_string(deguisee)));
    }
    const int64_t longueur = deguisee / facteur;
    if (ABuffer.GetSize() < longueur) {
      ABuffer.Restaurer();
      return TResultatDecodageTcp::Incomplet;
    }
    ATrameCanal.resize(static_cast<size_t>(longueur));
    ABuffer.Get(ATrameCanal.data(), static_cast<int32_t>(longueur));
    // What followed the channel frame is dropped with it.
    ABuffer.Clear();
    return TResultatDecodageTcp::TrameCanal;
  }
  // The signature is right but the version has no known layout, so the frame's end cannot be
  // found.
  ABuffer.Clear();
  LeverErreurTrame(Format(ChargerChaineRessource(TramesOrdresTcp_RS_VersionNonSupportee), {int32_t{version}}));
}

}  // namespace ql
