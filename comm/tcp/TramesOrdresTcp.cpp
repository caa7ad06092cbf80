/*
 * Builds and decodes the frames that carry orders between TCP peers. On the way out,
 * ConstruireTrameOrdre joins a block head and its parameters, deflates the block unless the order
 * is CM_ENVOYER_OrdreReseau, and puts a frame head before it. On the way in, DecoderSuivant is
 * called repeatedly on the receive buffer: LireTete finds the frame's kind and length, then the
 * block's bytes pass through DestinationBloc and AvancerBloc until TerminerBloc hands over the
 * order. The decoder keeps its place between calls in its fields, so one decoder serves one byte
 * stream.
 */
#include "comm/tcp/TramesOrdresTcp.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <new>
#include <utility>

#include "data/utilitaires/CompressionOctets.h"
#include "framework/base/AccesNonAligne.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/reseau/VCLBufferDynamique.h"
#include "platform/compression/CompressionZlib.h"

namespace ql {

namespace {

// The IPv4 socket address as it travels: family, port, address, padding.
constexpr size_t kTailleAdresseDemandeIdent = 16;

// Least significant byte first, whatever the machine: 258 goes out as 02 01 00 00. The shifts work
// on the unsigned value, so -1 gives four FF bytes.
void AjouterEntier32Ordre(std::vector<uint8_t>& ASortie, int32_t AValeur) {
  const auto v = static_cast<uint32_t>(AValeur);
  for (int i = 0; i < 4; ++i) ASortie.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The low byte goes first, which is why the reading side finds the version in byte 0 of the eight.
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
  // The output has room for zlib's worst case, so a stream that does not end in this one call is
  // an error, not a reason to loop.
  if (!termine) throw Exception(ChargerChaineRessource(CompressionOctets_RS_ErreurCompression));
  sortie.resize(produits);
  return sortie;
}

int32_t LireEntier32Flux(TStream& AFlux) {
  uint8_t octets[4];
  AFlux.ReadBuffer(octets, 4);
  return static_cast<int32_t>(LirePetitBoutiste32(octets));
}

// Being noreturn, it lets LireTete end on a call to it without a return value.
[[noreturn]] void LeverErreurTrame(String ARaison) { throw EErreurTrameOrdresTcp(std::move(ARaison)); }

}  // namespace

// LireTeteBloc raises this for a block head whose signature or versions do not fit. DecoderSuivant
// turns it into a frame error, while DecoderBlocOrdre lets it through as it is.
EMauvaiseVersionPaquet::EMauvaiseVersionPaquet()
    : Exception(ChargerChaineRessource(TramesOrdresTcp_RS_MauvaisFormatPaquet)) {}

// The reason goes into the message text; the connection's identifier, its readiness and the
// channel name stay apart as fields for whoever catches it.
EMauvaisFormatEchangeDonneesException::EMauvaisFormatEchangeDonneesException(int32_t AIdentConnexion,
                                                                             bool AConnexionPrete,
                                                                             String ANomCanal, StringView ARaison)
    : Exception(Format(TramesOrdresTcp_RS_FormatIncorrect, ARaison)),
      FIdentConnexion(AIdentConnexion),
      FConnexionPrete(AConnexionPrete),
      FNomCanal(std::move(ANomCanal)) {}

// Layout: client identifier (4 bytes), raw socket address (16), byte count of the name (4), then
// the name in UTF-8. The count is in bytes, not characters, so it is taken after the conversion.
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

// Reads what EcrireDemandeIdentConnexion writes. The name must fill the rest exactly: after the 24
// fixed bytes, a block of 30 needs a count of 6, and 5 or 7 is refused. Short input answers false
// through EReadError.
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
    // Assigned only once everything has been read, so a false answer leaves ADemande as it was.
    ADemande = std::move(demande);
    return true;
  } catch (const EReadError&) {
    return false;
  }
}

// Gives 14 bytes: the version, a zero byte, then the identifier, a zero and the data size as
// 32-bit integers.
std::vector<uint8_t> TeteOrdreReseau(int32_t AIdentConnexion, int32_t ATailleDonnees) {
  std::vector<uint8_t> tete{kVersionOrdresTcp, 0};
  AjouterEntier32Ordre(tete, AIdentConnexion);
  AjouterEntier32Ordre(tete, 0);
  AjouterEntier32Ordre(tete, ATailleDonnees);
  return tete;
}

// Consumes AParametres: blocks A, B, C are written as C, B, A and the list is then emptied. If the
// total is too large it throws before touching the list. The block head takes 21 bytes (signature
// 8, sub-version 1, order 4, connection 4, parameter size 4). The signature and sub-version are
// repeated in the frame head, which stays readable when the block is deflated.
std::vector<uint8_t> ConstruireTrameOrdre(int32_t AIdentConnexion, int32_t AOrdreId,
                                          std::vector<std::vector<uint8_t>>& AParametres) {
  const uint8_t sousVersion =
      AOrdreId == CM_ENVOYER_OrdreReseau ? kSousVersionOrdreReseau : kSousVersionOrdreCompresse;
  size_t tailleParametres = 0;
  for (const auto& bloc : AParametres) tailleParametres += bloc.size();
  if (tailleParametres > static_cast<size_t>(kTailleMaxTrameOrdresTcp - kTailleTeteBlocOrdre))
    throw Exception(ChargerChaineRessource(TramesOrdresTcp_RS_TailleErronee));

  std::vector<uint8_t> bloc;
  bloc.reserve(kTailleTeteBlocOrdre + tailleParametres);
  AjouterMotTeteOrdre(bloc, kVersionOrdresTcp);
  bloc.push_back(sousVersion);
  AjouterEntier32Ordre(bloc, AOrdreId);
  AjouterEntier32Ordre(bloc, AIdentConnexion);
  AjouterEntier32Ordre(bloc, static_cast<int32_t>(tailleParametres));
  // The head is the last block of the list, and the list goes out from its
  // last block to its first.
  for (auto it = AParametres.rbegin(); it != AParametres.rend(); ++it) bloc.insert(bloc.end(), it->begin(), it->end());
  AParametres.clear();

  if (sousVersion == kSousVersionOrdreCompresse) bloc = DeflaterBlocOrdre(bloc);
  std::vector<uint8_t> trame;
  // The frame head is 13 bytes: signature 8, sub-version 1, length 4. The length is that of the
  // block as sent, so after deflation, and leaves out the head itself.
  trame.reserve(13 + bloc.size());
  AjouterMotTeteOrdre(trame, kVersionOrdresTcp);
  trame.push_back(sousVersion);
  AjouterEntier32Ordre(trame, static_cast<int32_t>(bloc.size()));
  trame.insert(trame.end(), bloc.begin(), bloc.end());
  return trame;
}

namespace {

// How far ahead of the bytes received the parameters are grown: what a peer
// announces is reserved, never written, until its bytes come.
constexpr size_t kPasParametresOrdreTcp = 64 * 1024;
// The deflated bytes handed to the inflater at once.
constexpr size_t kMorceauEntreeInflationTcp = 16 * 1024;

[[noreturn]] void LeverErreurInflationOrdre() {
  throw Exception(ChargerChaineRessource(CompressionOctets_RS_ErreurDecompression));
}

[[noreturn]] void LeverErreurLectureBloc() {
  throw EReadError(ChargerChaineRessource(TextesBibliotheque_RS_ErreurLectureFlux));
}

}  // namespace

TDecodeurTramesOrdresTcp::TDecodeurTramesOrdresTcp(uint64_t ALimite)
    : FLimiteTrame(std::min<uint64_t>(ALimite, kTailleMaxTrameOrdresTcp)), FLimiteInflation(ALimite) {}
TDecodeurTramesOrdresTcp::~TDecodeurTramesOrdresTcp() = default;
TDecodeurTramesOrdresTcp::TDecodeurTramesOrdresTcp(TDecodeurTramesOrdresTcp&&) noexcept = default;
TDecodeurTramesOrdresTcp& TDecodeurTramesOrdresTcp::operator=(TDecodeurTramesOrdresTcp&&) noexcept = default;

// The limit is tested when LireTete reads a head, so a change does not affect a frame already
// begun. It is capped at kTailleMaxTrameOrdresTcp, whereas the inflation limit is not.
void TDecodeurTramesOrdresTcp::DefinirLimiteTrame(uint64_t ALimite) {
  FLimiteTrame = std::min<uint64_t>(ALimite, kTailleMaxTrameOrdresTcp);
}

void TDecodeurTramesOrdresTcp::DefinirLimites(uint64_t ALimite) {
  DefinirLimiteTrame(ALimite);
  DefinirLimiteInflation(ALimite);
}

// Returns to waiting for a frame head. Swapping with an empty vector gives the memory back, which
// clear() would not do, so an idle decoder does not hold on to its last large order. The limits
// and options are kept. FDrapeau, FOrdreId and FIdent need no reset, being set again before they
// are used.
void TDecodeurTramesOrdresTcp::Reinitialiser() {
  FEtape = TEtape::Tete;
  FResteTrame = 0;
  FTailleTrame = 0;
  FOctetsTeteBloc = 0;
  FAbandonne = false;
  FTailleParametres = 0;
  FParametresRecus = 0;
  std::vector<uint8_t>().swap(FParametres);
  FInflation.reset();
  std::vector<uint8_t>().swap(FEntree);
}

// Runs once per block, when its 21 head bytes are complete. Offsets: signature 0, sub-version 8,
// order 9, connection 13, parameter size 17.
void TDecodeurTramesOrdresTcp::LireTeteBloc() {
  const uint8_t version = FTeteBloc[0];
  if (LirePetitBoutiste64(FTeteBloc) != SignatureTrame(version)) throw EMauvaiseVersionPaquet();
  const uint8_t sousVersion = FTeteBloc[8];
  FOrdreId = static_cast<int32_t>(LirePetitBoutiste32(FTeteBloc + 9));
  // Sub-version 0 passes with whatever version the signature matched. Any other value requires
  // kVersionOrdresTcp, and then a network order with a foreign sub-version is dropped, while other
  // orders must carry the compressed one or raise.
  if (sousVersion != 0) {
    if (FOrdreId == CM_ENVOYER_OrdreReseau) {
      if (version != kVersionOrdresTcp) throw EMauvaiseVersionPaquet();
      // Dropped whole: the rest of the block is not looked at.
      if (sousVersion != kSousVersionOrdreReseau) {
        FAbandonne = true;
        return;
      }
    } else if (version != kVersionOrdresTcp || sousVersion != kSousVersionOrdreCompresse) {
      throw EMauvaiseVersionPaquet();
    }
  }
  FIdent = static_cast<int32_t>(LirePetitBoutiste32(FTeteBloc + 13));
  FTailleParametres = static_cast<int32_t>(LirePetitBoutiste32(FTeteBloc + 17));
  if (FTailleParametres < 0) LeverErreurLectureBloc();
  // Parameters that cannot fit what the block may hold are refused before
  // they come: past a block sent as it is, they cannot be read; past the
  // inflation limit, the block could not inflate whole.
  if (FDrapeau == kSousVersionOrdreCompresse) {
    // The size is known not to be negative here, so the cast keeps its value. With the 21-byte
    // head and a limit of 1000, 979 bytes of parameters pass and 980 are refused.
    if (static_cast<uint64_t>(FTailleParametres) + kTailleTeteBlocOrdre > FLimiteInflation)
      LeverErreurInflationOrdre();
  } else if (FTailleParametres > FTailleTrame - kTailleTeteBlocOrdre) {
    LeverErreurLectureBloc();
  }
  // With the full capacity reserved here, the step-by-step growth in DestinationBloc does not move
  // bytes already received.
  FParametres.reserve(static_cast<size_t>(FTailleParametres));
}

// Says where the next bytes of the block go and how many fit there: the head first, then the
// parameters, then the scrap area. ACapacite is at least 1, so the calling loops can advance. The
// caller must report what it wrote through AvancerBloc before asking again.
uint8_t* TDecodeurTramesOrdresTcp::DestinationBloc(size_t& ACapacite) {
  if (FOctetsTeteBloc < sizeof FTeteBloc) {
    ACapacite = sizeof FTeteBloc - FOctetsTeteBloc;
    return FTeteBloc + FOctetsTeteBloc;
  }
  const auto parametres = static_cast<size_t>(FTailleParametres);
  if (!FAbandonne && FParametresRecus < parametres) {
    // Grows only when the previous step is full: 100000 bytes of parameters get 65536 first, then
    // the remaining 34464.
    if (FParametresRecus == FParametres.size())
      FParametres.resize(std::min(parametres, FParametresRecus + kPasParametresOrdreTcp));
    ACapacite = FParametres.size() - FParametresRecus;
    return FParametres.data() + FParametresRecus;
  }
  // Past the parameters, or an order dropped: the bytes go nowhere.
  static thread_local uint8_t rebut[kMorceauEntreeInflationTcp];
  ACapacite = sizeof rebut;
  return rebut;
}

// ANombre must not exceed the capacity DestinationBloc just gave. The byte that completes the head
// triggers LireTeteBloc, which may throw and which decides where the following bytes go.
void TDecodeurTramesOrdresTcp::AvancerBloc(size_t ANombre) {
  if (ANombre == 0) return;
  if (FOctetsTeteBloc < sizeof FTeteBloc) {
    FOctetsTeteBloc += ANombre;
    if (FOctetsTeteBloc == sizeof FTeteBloc) LireTeteBloc();
    return;
  }
  if (!FAbandonne && FParametresRecus < static_cast<size_t>(FTailleParametres)) FParametresRecus += ANombre;
}

// Called when the frame or the deflated stream has ended. A block that stops inside its head or
// parameters raises a read error; a dropped order leaves AOrdre untouched.
TResultatDecodageTcp TDecodeurTramesOrdresTcp::TerminerBloc(TOrdreTcpDecode& AOrdre) {
  if (FOctetsTeteBloc < sizeof FTeteBloc) LeverErreurLectureBloc();
  if (FAbandonne) {
    Reinitialiser();
    return TResultatDecodageTcp::OrdreAbandonne;
  }
  if (FParametresRecus < static_cast<size_t>(FTailleParametres)) LeverErreurLectureBloc();
  AOrdre.OrdreId = FOrdreId;
  AOrdre.IdentConnexion = FIdent;
  AOrdre.Parametres = std::move(FParametres);
  // Must come after the parameters are moved out, since it discards FParametres.
  Reinitialiser();
  return TResultatDecodageTcp::Ordre;
}

// Takes what the buffer has and may stop anywhere. For a 50-byte frame of which 30 bytes have
// come, 21 fill the head, 9 go to the parameters, and FResteTrame stays at 20 for the next call. A
// frame of length 0 skips the loop and fails in TerminerBloc for want of a head.
TResultatDecodageTcp TDecodeurTramesOrdresTcp::LireTrameOrdre(TBufferDynamique& ABuffer, TOrdreTcpDecode& AOrdre) {
  if (FDrapeau == kSousVersionOrdreCompresse) return InflerTrameOrdre(ABuffer, AOrdre);
  // Sent as it is: the bytes go where they belong as they arrive, and the
  // buffer lets go of them.
  while (FResteTrame > 0 && ABuffer.GetSize() > 0) {
    size_t capacite = 0;
    uint8_t* destination = DestinationBloc(capacite);
    const auto pris = static_cast<int32_t>(
        std::min<int64_t>({static_cast<int64_t>(capacite), FResteTrame, ABuffer.GetSize()}));
    ABuffer.Get(destination, pris);
    FResteTrame -= pris;
    AvancerBloc(static_cast<size_t>(pris));
  }
  ABuffer.ReInitSauvegarde();
  if (FResteTrame > 0) return TResultatDecodageTcp::Incomplet;
  return TerminerBloc(AOrdre);
}

// Can be left and resumed: after TrancheFaite the inflater, the remaining input and the block
// position stay in the fields, and the next call goes on from there. An existing FInflation marks
// such a resumption, so the wait for the whole frame is not repeated.
TResultatDecodageTcp TDecodeurTramesOrdresTcp::InflerTrameOrdre(TBufferDynamique& ABuffer, TOrdreTcpDecode& AOrdre) {
  if (!FInflation) {
    // Inflated only once it is all there: a frame that never ends costs its
    // own bytes, not what they would inflate to.
    if (ABuffer.GetSize() < FResteTrame) return TResultatDecodageTcp::Incomplet;
    FInflation = std::make_unique<platform::TInflationBrute>(FLimiteInflation, platform::TFormatFluxZlib::Zlib);
  }
  size_t produitsAppel = 0;
  for (;;) {
    // FEntree is refilled only when the inflater has used up the previous piece, so no pending
    // input is overwritten.
    if (FInflation->EntreeRestante() == 0 && FResteTrame > 0) {
      const auto morceau = static_cast<size_t>(std::min<int64_t>(FResteTrame, kMorceauEntreeInflationTcp));
      FEntree.resize(morceau);
      ABuffer.Get(FEntree.data(), static_cast<int32_t>(morceau));
      ABuffer.ReInitSauvegarde();
      FResteTrame -= static_cast<int64_t>(morceau);
      FInflation->Fournir(FEntree.data(), morceau);
    }
    size_t capacite = 0;
    uint8_t* destination = DestinationBloc(capacite);
    // A slice of 0 means no cap. Otherwise the subtraction stays above 0, because the loop returns
    // as soon as the slice is reached: with a slice of 100, the head takes 21 and at most 79
    // remain for this call.
    if (FTrancheInflation != 0) capacite = std::min(capacite, FTrancheInflation - produitsAppel);
    size_t produits = 0;
    const platform::TEtatInflation etat = FInflation->Produire(destination, capacite, produits);
    AvancerBloc(produits);
    produitsAppel += produits;
    if (etat == platform::TEtatInflation::Fin) {
      // Deflated bytes left after the end of the stream are an error.
      if (FResteTrame > 0 || FInflation->EntreeRestante() > 0) LeverErreurInflationOrdre();
      return TerminerBloc(AOrdre);
    }
    if (etat != platform::TEtatInflation::Encore) LeverErreurInflationOrdre();
    // Nothing produced, no input left and no end: the stream is cut short.
    if (produits == 0 && FInflation->EntreeRestante() == 0 && FResteTrame == 0) LeverErreurInflationOrdre();
    if (FTrancheInflation != 0 && produitsAppel >= FTrancheInflation) return TResultatDecodageTcp::TrancheFaite;
  }
}

// Answers false when the head is not all there, after putting the buffer back. If 10 of the 13
// bytes have come, the signature is read again on the next call. Once a head is accepted, FEtape
// keeps later calls from looking for another.
bool TDecodeurTramesOrdresTcp::LireTete(TBufferDynamique& ABuffer) {
  ABuffer.Sauver();
  uint8_t tete[8];
  if (!ABuffer.Get(tete, 8)) {
    ABuffer.Restaurer();
    return false;
  }
  const uint64_t mot = LirePetitBoutiste64(tete);
  // The low byte is the version, so it is masked out of the comparison and examined separately
  // below.
  if ((mot & ~uint64_t{0xFF}) != kSignatureTrameBase)
    LeverErreurTrame(Format(TramesOrdresTcp_RS_SignatureInconnue, mot));
  const uint8_t version = tete[0];
  if (version == kVersionOrdresTcp) {
    uint8_t enTete[5];
    if (!ABuffer.Get(enTete, 5)) {
      ABuffer.Restaurer();
      return false;
    }
    const auto longueur = static_cast<int32_t>(LirePetitBoutiste32(enTete + 1));
    // Refused from its head: nothing of a frame past the limit is kept.
    if (longueur < 0 || static_cast<uint64_t>(longueur) > FLimiteTrame)
      LeverErreurTrame(
          Format(TramesOrdresTcp_RS_ExceptionDecodage, ChargerChaineRessource(TramesOrdresTcp_RS_TailleErronee)));
    ABuffer.ReInitSauvegarde();
    FEtape = TEtape::TrameOrdre;
    FDrapeau = enTete[0];
    FResteTrame = longueur;
    FTailleTrame = longueur;
    return true;
  }
  if (version == kDrapeauTrameCanal) {
    uint8_t octetsLongueur[8];
    if (!ABuffer.Get(octetsLongueur, 8)) {
      ABuffer.Restaurer();
      return false;
    }
    const auto deguisee = static_cast<int64_t>(LirePetitBoutiste64(octetsLongueur));
    const auto facteur = static_cast<int64_t>(kFacteurLongueurTrame);
    // A channel frame's length travels multiplied by kFacteurLongueurTrame, so a remainder betrays
    // a bad head. The INT32_MAX bound also keeps the later cast to int32_t exact. This test
    // precedes the refusal of channel frames, so a malformed length is reported as such.
    if (deguisee < 0 || deguisee % facteur != 0 || deguisee / facteur > INT32_MAX) {
      LeverErreurTrame(Format(TramesOrdresTcp_RS_TailleOffusqueeIncorrecte, deguisee));
    }
    if (FRefuserTramesCanal) LeverErreurTrame(ChargerChaineRessource(TramesOrdresTcp_RS_VersionPlusRecente));
    if (static_cast<uint64_t>(deguisee / facteur) > FLimiteTrame)
      LeverErreurTrame(ChargerChaineRessource(TramesOrdresTcp_RS_TailleErronee));
    ABuffer.ReInitSauvegarde();
    FEtape = TEtape::TrameCanal;
    FResteTrame = deguisee / facteur;
    return true;
  }
  LeverErreurTrame(Format(TramesOrdresTcp_RS_VersionNonSupportee, int32_t{version}));
}

// Gives at most one result per call. Incomplet asks for more bytes, TrancheFaite for another call
// with the same buffer. On an error the buffer is emptied and the decoder reset, so decoding does
// not resume in the middle of a bad frame. Frame errors and lack of memory pass unchanged; any
// other Exception becomes a frame error holding its message.
TResultatDecodageTcp TDecodeurTramesOrdresTcp::DecoderSuivant(TBufferDynamique& ABuffer, TOrdreTcpDecode& AOrdre,
                                                              std::vector<uint8_t>& ATrameCanal) {
  try {
    if (FEtape == TEtape::Tete && !LireTete(ABuffer)) return TResultatDecodageTcp::Incomplet;
    if (FEtape == TEtape::TrameCanal) {
      // A channel frame is taken in one go, so it stays in the buffer until its last byte has
      // come.
      if (ABuffer.GetSize() < FResteTrame) return TResultatDecodageTcp::Incomplet;
      ATrameCanal.resize(static_cast<size_t>(FResteTrame));
      ABuffer.Get(ATrameCanal.data(), static_cast<int32_t>(FResteTrame));
      // What followed the channel frame is dropped with it.
      ABuffer.Clear();
      Reinitialiser();
      return TResultatDecodageTcp::TrameCanal;
    }
    return LireTrameOrdre(ABuffer, AOrdre);
  } catch (const EErreurTrameOrdresTcp&) {
    ABuffer.Clear();
    Reinitialiser();
    throw;
  } catch (const std::bad_alloc&) {
    ABuffer.Clear();
    Reinitialiser();
    throw;
  } catch (const Exception& e) {
    ABuffer.Clear();
    Reinitialiser();
    LeverErreurTrame(Format(TramesOrdresTcp_RS_ExceptionDecodage, e.Message()));
  }
}

// Decodes a block already stripped of its 13-byte frame head, with ADrapeau standing for the
// sub-version that head carried. Any frame in progress is lost. It answers false for a dropped
// order, and errors come out as raised, without the wrapping DecoderSuivant does.
bool TDecodeurTramesOrdresTcp::DecoderBlocOrdre(const std::vector<uint8_t>& APayload, uint8_t ADrapeau,
                                                TOrdreTcpDecode& AOrdre) {
  Reinitialiser();
  TBufferDynamique* buffer = TBufferDynamique::Creer();
  struct TLiberation {
    TBufferDynamique* Buffer;
    // Releases the buffer on every way out, exceptions included.
    ~TLiberation() { Buffer->ReleaseRef(); }
  } liberation{buffer};
  buffer->Put(APayload.data(), static_cast<int32_t>(APayload.size()));
  FEtape = TEtape::TrameOrdre;
  FDrapeau = ADrapeau;
  FResteTrame = static_cast<int64_t>(APayload.size());
  FTailleTrame = FResteTrame;
  try {
    for (;;) {
      // The whole payload is already in the buffer, so slices are simply run one after another
      // until the block ends.
      const TResultatDecodageTcp resultat = LireTrameOrdre(*buffer, AOrdre);
      if (resultat != TResultatDecodageTcp::TrancheFaite) return resultat == TResultatDecodageTcp::Ordre;
    }
  } catch (...) {
    Reinitialiser();
    throw;
  }
}

}  // namespace ql
