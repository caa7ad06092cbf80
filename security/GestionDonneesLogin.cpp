/*
 * Turns a login request into an enciphered byte block and back, keeping no table of the blocks
 * made. CreerDonneesOpaques writes an expiry, the request's fields and random bytes to a memory
 * stream, then enciphers the whole; LireDonneesOpaques deciphers, tests the expiry and reads the
 * fields back. Both share the store's cipher and clock. Their formatter calls pair up one by one,
 * so a field added, moved or retyped in one must be changed likewise in the other.
 */
#include "security/GestionDonneesLogin.h"

#include <cstdint>

#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/chiffrement/ChiffreurAesGcm.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "security/chiffrement/ChiffreurSymetrique.h"

namespace ql {
namespace {

// Random bytes at the end of a block's content.
constexpr int64_t kTailleAleaDonneesLogin = 16;

// T comes from the field itself, so the write and the read of one field use the same type info
// without naming it.
template <class T>
void EcrireEnumerationDonneesLogin(TBinaryFormatter& AFormateur, const T& AValeur) {
  AFormateur.EcrireValeur(&AValeur, 0, TypeInfo<T>());
}

// Raises for an ordinal outside T.
template <class T>
void LireEnumerationDonneesLogin(TBinaryFormatter& AFormateur, T& AValeur) {
  AFormateur.LireValeur(&AValeur, 0, TypeInfo<T>());
}

}  // namespace

TGestionDonneesLogin::TGestionDonneesLogin(IPtr<IHorlogeTicks> AHorloge)
    : TImplemente(true), FChiffreur(Creer<TChiffreurAesGcm>()), FHorloge(HorlogeTicksOuSysteme(std::move(AHorloge))) {}

std::vector<uint8_t> TGestionDonneesLogin::CreerDonneesOpaques(const TypeDonneesClientLogin& ADonnees) {
  TMemoryStream flux;
  TFormateurBinaireLocal formateur(flux, nullptr);
  // The expiry is stored rather than the creation time: a block made at tick 1000 carries 31000,
  // is still accepted at 31000 and is refused at 31001.
  formateur.EcrireInt64(FHorloge->GetTickCountMs() + kDureeValiditeDonneesLoginMs);
  formateur.EcrireString(ADonnees.NomCanal);
  formateur.EcrireGUID(ADonnees.IdPasserelle);
  formateur.EcrireGUID(ADonnees.IdSource);
  EcrireEnumerationDonneesLogin(formateur, ADonnees.GenreClient);
  EcrireEnumerationDonneesLogin(formateur, ADonnees.GenreProduit);
  EcrireEnumerationDonneesLogin(formateur, ADonnees.GenreClientMetier);
  formateur.EcrireString(ADonnees.GUIDService);
  EcrireEnumerationDonneesLogin(formateur, ADonnees.ModeDeLogin);
  EcrireEnumerationDonneesLogin(formateur, ADonnees.MethodeDeLogin);
  EcrireEnumerationDonneesLogin(formateur, ADonnees.GenreBaseDemandee);
  formateur.EcrireString(ADonnees.IdentifiantBase);
  formateur.EcrireByte(ADonnees.GenreUtilisateur);
  formateur.EcrireCardinal(ADonnees.IdentUtilisateur);
  formateur.EcrireCardinal(ADonnees.IdentUtilisateurAnneePublication);
  formateur.EcrireCardinal(ADonnees.IdentServeurDonnees);
  formateur.EcrireCardinal(ADonnees.IdChiffreurDefiAuth);
  formateur.EcrireByte(ADonnees.Authentifie ? 1 : 0);
  const std::vector<uint8_t> alea = OctetsAleatoires(kTailleAleaDonneesLogin);
  formateur.EcrireOctetsBruts(alea.data(), kTailleAleaDonneesLogin);
  std::vector<uint8_t> clair = flux.ExtraireBytes();
  std::vector<uint8_t> bloc = FChiffreur->Chiffrer(clair);
  // The plaintext holds the user numbers, so it is wiped as soon as the block exists.
  EffacerOctets(clair);
  return bloc;
}

bool TGestionDonneesLogin::LireDonneesOpaques(std::span<const uint8_t> AOctets, TypeDonneesClientLogin& ADonnees) {
  ADonnees = TypeDonneesClientLogin{};
  // The cipher takes a 32-bit length; a larger size would not survive the cast below.
  if (AOctets.size() > static_cast<size_t>(INT32_MAX)) return false;
  std::vector<uint8_t> clair;
  // The tag is checked here: nothing of a block this store did not make, or
  // that was changed, is read.
  if (!FChiffreur->EssayerDechiffrerTampon(AOctets.data(), static_cast<int32_t>(AOctets.size()), clair)) return false;
  // Filled apart from ADonnees, so that a read that fails halfway leaves the caller with the
  // emptied request.
  TypeDonneesClientLogin lues;
  bool lu = false;
  try {
    TFluxLectureOctets flux(clair);
    TFormateurBinaireLocal formateur(flux, nullptr);
    // Read first, as it was written first: an expired block skips the fields and leaves lu false
    // without raising.
    if (formateur.LireInt64() >= FHorloge->GetTickCountMs()) {
      formateur.LireStringDans(lues.NomCanal);
      lues.IdPasserelle = formateur.LireGUID();
      lues.IdSource = formateur.LireGUID();
      LireEnumerationDonneesLogin(formateur, lues.GenreClient);
      LireEnumerationDonneesLogin(formateur, lues.GenreProduit);
      LireEnumerationDonneesLogin(formateur, lues.GenreClientMetier);
      formateur.LireStringDans(lues.GUIDService);
      LireEnumerationDonneesLogin(formateur, lues.ModeDeLogin);
      LireEnumerationDonneesLogin(formateur, lues.MethodeDeLogin);
      LireEnumerationDonneesLogin(formateur, lues.GenreBaseDemandee);
      formateur.LireStringDans(lues.IdentifiantBase);
      lues.GenreUtilisateur = formateur.LireByte();
      lues.IdentUtilisateur = formateur.LireCardinal();
      lues.IdentUtilisateurAnneePublication = formateur.LireCardinal();
      lues.IdentServeurDonnees = formateur.LireCardinal();
      lues.IdChiffreurDefiAuth = formateur.LireCardinal();
      const uint8_t authentifie = formateur.LireByte();
      // Written as 0 or 1 only; a 2 gives false here and makes the whole read fail below.
      lues.Authentifie = authentifie == 1;
      // The random bytes are not read, but must be all that is left.
      lu = authentifie <= 1 && flux.GetSize() - flux.GetPosition() == kTailleAleaDonneesLogin;
    }
  } catch (const Exception&) {
    lu = false;
  }
  // After the catch, so that the plaintext is wiped whether the fields were read, expired or
  // malformed.
  EffacerOctets(clair);
  if (lu) ADonnees = std::move(lues);
  return lu;
}

}  // namespace ql
