// The reconnection tokens given to devices that passed the two-factor
// securing, kept for a short delay so that the same device reconnecting at
// once is not asked for its PIN again. A token is known once: checking it
// forgets it. The key of a token is "<user key>-<the token's hexadecimal
// storage form>", so a token is recognised only in the stored form it was
// issued in.
//
// The tokens live across a restart in "JRDA.bin" in the data folder: written
// when the store goes, read (each token getting the whole delay again, since
// ticks do not survive a restart) and deleted when the next one is made. The
// file holds, with the binary formatter over UTF-8, a 32-bit count then each
// key as the hexadecimal storage form of an obfuscated value; it is written
// through a replacement file with mode 0600. A damaged file is ignored.
// Main-thread class.
//
//   auto jetons = std::make_unique<TMemorisationJetonReconnexionAutoDoubleAuth>(60, dossiers);
//   jetons->AjouterJeton(u"12", jeton);
//   if (jetons->EstUnJetonConnu(u"12", jeton)) ...   // true once
#pragma once

#include <cstdint>
#include <map>

#include "framework/application/I_DossiersApplication.h"
#include "framework/base/Chaine.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "framework/valeurs/HorlogeTicks.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

inline constexpr char16_t kNomFichierJetonsReconnexion[] = u"JRDA.bin";

class TMemorisationJetonReconnexionAutoDoubleAuth {
 public:
  // Loads then deletes the file of ADossierSpecial's data folder (no file
  // without a folder service). AHorloge nil: the system's tick count.
  TMemorisationJetonReconnexionAutoDoubleAuth(int32_t ADelaiConservationSecondes,
                                              IPtr<IDossierSpecial> ADossierSpecial,
                                              IPtr<IHorlogeTicks> AHorloge = nullptr);
  // Saves the tokens still valid; any failure is ignored.
  ~TMemorisationJetonReconnexionAutoDoubleAuth();
  TMemorisationJetonReconnexionAutoDoubleAuth(const TMemorisationJetonReconnexionAutoDoubleAuth&) = delete;
  TMemorisationJetonReconnexionAutoDoubleAuth& operator=(const TMemorisationJetonReconnexionAutoDoubleAuth&) = delete;

  // Keeps the token for the delay from now, replacing an older entry.
  void AjouterJeton(StringView ACleUniqueUtilisateur, const TypeMotDePasseOffusque& AJetonReconnexionDoubleAuth);
  // Forgets the expired tokens, then whether this one is kept; a kept token
  // is forgotten, so it is known once.
  [[nodiscard]] bool EstUnJetonConnu(StringView ACleUniqueUtilisateur,
                                     const TypeMotDePasseOffusque& AJetonReconnexionDoubleAuth);

  // The file's full path; empty without a folder service.
  String CheminFichier() const;
  int64_t GetDelaiConservationMs() const { return FDelaiConservation; }

 private:
  static String Cle(StringView ACleUniqueUtilisateur, const TypeMotDePasseOffusque& AJeton);
  void RetirerExpires();
  void Charger();
  void Sauvegarder();

  IPtr<IDossierSpecial> FDossierSpecial;
  std::map<String, int64_t> FMemorisation;
  int64_t FDelaiConservation;
  IPtr<IHorlogeTicks> FHorloge;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
