/*
 * Turns the bytes a client sent for a CAS, WS-Federation or SAML login into typed login data, and
 * gathers a client's connection parameters into one record. The CAS and WS-Federation forms share
 * one raw layout, a 16-byte GUID followed by the token up to the end, and differ in the byte order
 * of the GUID. The SAML form is instead a serialized sequence read field by field. Malformed input
 * raises an exception, so a caller never receives a half-filled structure.
 */
#include "security/login/Type_DonneesLogin.h"

#include <algorithm>
#include <array>

#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/serialisation/BinaryFormatter.h"

namespace ql {
namespace {

constexpr size_t kTailleIdDataLogin = 16;
// The products whose clients are of the school-life trade: the first has an
// ordinal of this system's enumeration, the second comes from clients of a
// later product range.
constexpr uint8_t kOrdinalProduitVieScolairePrimaire = 11;

// Reads exactly 16 bytes without testing the size: both callers reject shorter input first. Bytes
// after the sixteenth are ignored.
TGUID GuidDataLogin(std::span<const uint8_t> AOctets) {
  std::array<uint8_t, kTailleIdDataLogin> octets{};
  std::copy_n(AOctets.begin(), kTailleIdDataLogin, octets.begin());
  return TGUID::DepuisOctets(octets);
}

// The GUID of 16 bytes in network order (RFC 4122): the first three groups
// big-endian.
TGUID GuidGrosBoutisteDataLogin(std::span<const uint8_t> AOctets) {
  std::array<uint8_t, kTailleIdDataLogin> octets{};
  std::copy_n(AOctets.begin(), kTailleIdDataLogin, octets.begin());
  // Reverses groups of 4, 2 and 2 bytes and leaves the last eight alone: 00 11 22 33 44 55 66 77
  // becomes 33 22 11 00 55 44 77 66.
  std::reverse(octets.begin(), octets.begin() + 4);
  std::reverse(octets.begin() + 4, octets.begin() + 6);
  std::reverse(octets.begin() + 6, octets.begin() + 8);
  return TGUID::DepuisOctets(octets);
}

// The GUID and the obfuscated ticket of a CAS or WS-Federation login.
template <class TData, TypeLoginOffusque TData::*AJeton, TGUID (*ALireGuid)(std::span<const uint8_t>)>
TData DataLoginAvecJeton(std::span<const uint8_t> AOctets) {
  // The lower bound comes first because the subtraction is unsigned: 15 - 16 would wrap to a huge
  // number. Input of 16 bytes passes with an empty token, 20 bytes give a token of 4, and a token
  // of exactly the maximum length is accepted.
  if (AOctets.size() < kTailleIdDataLogin || AOctets.size() - kTailleIdDataLogin > kTailleMaxJetonDataLogin)
    throw EArgumentOutOfRangeException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentHorsLimites));
  TData resultat;
  resultat.IdParametresDelegation = ALireGuid(AOctets);
  (resultat.*AJeton).ValeurOffusquee.assign(AOctets.begin() + kTailleIdDataLogin, AOctets.end());
  return resultat;
}

}  // namespace

TypeDataLoginCas TypeDataLoginCas::Create(std::span<const uint8_t> AOctets) {
  // CAS data carry their GUID in network order, hence another reader than for WS-Federation;
  // swapping the two would give a different delegation GUID without any error.
  return DataLoginAvecJeton<TypeDataLoginCas, &TypeDataLoginCas::TicketCas, GuidGrosBoutisteDataLogin>(AOctets);
}

TypeDataLoginWsFed TypeDataLoginWsFed::Create(std::span<const uint8_t> AOctets) {
  return DataLoginAvecJeton<TypeDataLoginWsFed, &TypeDataLoginWsFed::JetonSaml, GuidDataLogin>(AOctets);
}

TypeDataLoginSaml TypeDataLoginSaml::Create(std::span<const uint8_t> AOctets) {
  TFluxLectureOctets flux(AOctets.data(), static_cast<int64_t>(AOctets.size()));
  TFormateurBinaireLocal formateur(flux, nullptr);
  TypeDataLoginSaml resultat;
  // The reads must follow the order in which the fields were written: identifier, response,
  // signature, then algorithm.
  const std::vector<uint8_t> id = formateur.LireBytes();
  // Must precede GuidDataLogin, which copies 16 bytes unconditionally.
  if (id.size() < kTailleIdDataLogin)
    throw EArgumentException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentNonValide));
  resultat.IdParametresDelegation = GuidDataLogin(id);
  formateur.LireStringDans(resultat.Reponse);
  formateur.LireStringDans(resultat.Signature);
  formateur.LireStringDans(resultat.SigAlg);
  // The four fields must use up the input: a single byte left over makes the whole message
  // invalid.
  if (flux.GetPosition() != flux.GetSize())
    throw EReadError(ChargerChaineRessource(TextesBibliotheque_RS_ErreurLectureFlux));
  return resultat;
}

TypeDonneesClientLogin TypeDonneesClientLogin::Create(const String& ANomCanal, const TGUID& AIdPasserelle,
                                                      const TGUID& AIdSource, TypeGenreApplicationQuorlane AGenreClient,
                                                      TypeProduitQuorlane AGenreProduit, const String& AGUIDService,
                                                      TypeModeDeLogin AModeDeLogin, TypeMethodeDeLogin AMethodeDeLogin,
                                                      TypeGenreBaseDemandee AGenreBaseDemandee,
                                                      const String& AIdentifiantBase, uint32_t AIdentServeurDonnees) {
  TypeDonneesClientLogin donnees;
  donnees.NomCanal = ANomCanal;
  donnees.IdPasserelle = AIdPasserelle;
  donnees.IdSource = AIdSource;
  donnees.GenreClient = AGenreClient;
  donnees.GenreProduit = AGenreProduit;
  // Derives the trade from the product. The second product is compared by its number, so ordinal
  // 11 gives GCM_VIESCOLAIRE like PQL_Reserve3, and the remaining products give GCM_ZTB.
  const bool vieScolaire = AGenreProduit == PQL_Reserve3 ||
                           static_cast<uint8_t>(AGenreProduit) == kOrdinalProduitVieScolairePrimaire;
  donnees.GenreClientMetier = vieScolaire ? GCM_VIESCOLAIRE : GCM_ZTB;
  donnees.GUIDService = AGUIDService;
  donnees.ModeDeLogin = AModeDeLogin;
  donnees.MethodeDeLogin = AMethodeDeLogin;
  donnees.GenreBaseDemandee = AGenreBaseDemandee;
  donnees.IdentifiantBase = AIdentifiantBase;
  donnees.IdentServeurDonnees = AIdentServeurDonnees;
  return donnees;
}

}  // namespace ql
